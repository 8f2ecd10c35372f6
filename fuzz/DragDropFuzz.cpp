// Another program's drop as the drop target's data object reads it: up to
// eight MIME entries of any bytes (texts, a page fragment, address lists, a
// browser's link, pictures, named formats) become the platform's forms
// (CF_TEXT, CF_OEMTEXT, CF_UNICODETEXT, CF_HDROP, CF_DIB, "HTML Format",
// "FileGroupDescriptor" and a named format). Also a DROPFILES block of any
// bytes read by DragQueryFile. What must hold: a form is given only when it
// is offered; texts end with their terminator; the header of "HTML Format"
// names the block it heads; a group descriptor's name ends inside its field
// on a whole character; every dropped name fits a path.
#include "framework/core/String.h"
#include "framework/win/Clipboard.h"
#include "framework/win/DragDrop.h"
#include "framework/win/GlobalMemory.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace
{

constexpr size_t kMaxPath = 260;

const char* const kTypes[] = {
    "text/plain",
    "text/plain;charset=utf-8",
    "text/html",
    "text/uri-list",
    "text/x-moz-url",
    "image/png",
    "image/bmp",
    "application/x-qt-windows-mime;value=\"FileGroupDescriptor\"",
    "application/x-qt-windows-mime;value=\"UniformResourceLocator\"",
    "application/x-qt-windows-mime;value=\"FileContents\"",
};

std::vector<BYTE> BytesOf(HGLOBAL h)
{
    std::vector<BYTE> bytes;
    const auto* p = static_cast<const BYTE*>(GlobalLock(h));
    if (p != nullptr)
    {
        bytes.assign(p, p + GlobalSize(h));
        GlobalUnlock(h);
    }
    return bytes;
}

// The number after "Key:" in the header; -1 when missing.
long HeaderNumber(const std::vector<BYTE>& block, const char* pszKey)
{
    const std::string head(block.begin(),
                           block.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(block.size(), 200)));
    const size_t at = head.find(pszKey);
    if (at == std::string::npos)
        return -1;
    return std::strtol(head.c_str() + at + std::strlen(pszKey), nullptr, 10);
}

void CheckHtmlFormat(const QMimeData& data, const std::vector<BYTE>& block)
{
    if (data.data(QStringLiteral("text/html")).startsWith("Version:"))
        return; // a block of our own programs goes as it came
    const long nStart = HeaderNumber(block, "StartHTML:");
    const long nEnd = HeaderNumber(block, "EndHTML:");
    if (block.empty() || block.back() != 0 || nStart < 0 || nStart > nEnd ||
        static_cast<size_t>(nEnd) + 1 != block.size() || HeaderNumber(block, "StartFragment:") != nStart ||
        HeaderNumber(block, "EndFragment:") != nEnd)
        std::abort();
}

void CheckGroupDescriptor(const std::vector<BYTE>& block)
{
    if (block.size() != 76 + kMaxPath || block[0] != 1)
        std::abort();
    const char* pszName = reinterpret_cast<const char*>(block.data() + 76);
    const void* pEnd = std::memchr(pszName, 0, kMaxPath);
    if (pEnd == nullptr)
        std::abort();
    const int n = static_cast<int>(static_cast<const char*>(pEnd) - pszName);
    // Code page 932 text from a title has no lone lead byte: one at the end
    // is half a character the cut left.
    int at = 0;
    int last = 0;
    while (at < n)
    {
        last = at;
        at = NextCharIndex(pszName, n, at);
    }
    if (n > 0 && at - last == 1 && IsLeadByte932(static_cast<BYTE>(pszName[last])))
        std::abort();
}

void CheckDropFiles(HGLOBAL h)
{
    const UINT nFiles = DragQueryFile(h, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < nFiles; ++i)
    {
        char name[kMaxPath];
        const UINT n = DragQueryFile(h, i, name, sizeof name);
        if (n >= kMaxPath || name[n] != '\0')
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    new QGuiApplication(*argc, *argv); // pictures and fonts; lives as long as the run
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    QMimeData mime;
    const int nEntries = input.ConsumeIntegralInRange(0, 8);
    for (int i = 0; i < nEntries && input.remaining_bytes() > 0; ++i)
    {
        const char* type = kTypes[input.ConsumeIntegralInRange<size_t>(0, std::size(kTypes) - 1)];
        const std::string bytes = input.ConsumeRandomLengthString(64 * 1024);
        mime.setData(QString::fromLatin1(type), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    }

    COleDataObject object;
    object.Attach(&mime);
    const UINT cfHtml = RegisterClipboardFormat("HTML Format");
    const UINT cfGroup = RegisterClipboardFormat("FileGroupDescriptor");
    const UINT cfUrl = RegisterClipboardFormat("UniformResourceLocator");
    const bool bOwnGroup = mime.hasFormat(QString::fromLatin1(kTypes[7]));
    for (UINT cf : {CF_TEXT, CF_OEMTEXT, CF_UNICODETEXT, CF_HDROP, CF_DIB, cfHtml, cfGroup, cfUrl})
    {
        const BOOL bOffered = object.IsDataAvailable(static_cast<CLIPFORMAT>(cf));
        HGLOBAL h = object.GetGlobalData(static_cast<CLIPFORMAT>(cf));
        if (h == nullptr)
        {
            // The texts and the file list come whenever offered.
            if (bOffered && (cf == CF_TEXT || cf == CF_OEMTEXT || cf == CF_UNICODETEXT || cf == CF_HDROP))
                std::abort();
            continue;
        }
        if (!bOffered)
            std::abort();
        const std::vector<BYTE> block = BytesOf(h);
        if (cf == CF_TEXT || cf == CF_OEMTEXT)
        {
            if (block.empty() || block.back() != 0)
                std::abort();
        }
        else if (cf == CF_UNICODETEXT)
        {
            if (block.size() < 2 || block.size() % 2 != 0 || block[block.size() - 1] != 0 ||
                block[block.size() - 2] != 0)
                std::abort();
        }
        else if (cf == CF_HDROP)
            CheckDropFiles(h);
        else if (cf == cfHtml)
            CheckHtmlFormat(mime, block);
        else if (cf == cfGroup && !bOwnGroup)
            CheckGroupDescriptor(block);
        GlobalFree(h);
    }
    object.Release();

    // A file list's block of any bytes, as DragQueryFile reads it.
    const std::string rest = input.ConsumeRemainingBytesAsString();
    if (HGLOBAL hDrop = AfxGlobalFromBytes(rest.data(), rest.size()))
    {
        CheckDropFiles(hDrop);
        POINT pt{};
        (void)DragQueryPoint(hDrop, &pt);
        DragFinish(hDrop);
    }
    return 0;
}
