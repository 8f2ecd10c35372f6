#include "framework/win/Clipboard.h"

#include "framework/core/CodePage.h"
#include "framework/gdi/Dib.h"
#include "framework/gdi/GdiDefs.h"
#include "framework/win/Atoms.h"
#include "framework/win/WndPrivate.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPointer>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace
{

struct ClipboardState
{
    bool bOpen = false;
    HWND hOpener = nullptr;
    HWND hOwner = nullptr;
    // What this process put on the clipboard since it last emptied it.
    std::vector<std::pair<UINT, HGLOBAL>> ours;
    QPointer<QMimeData> pPublished;
    // Blocks made for readers, freed when the clipboard closes.
    std::vector<std::pair<UINT, HGLOBAL>> cache;
};

ClipboardState& State()
{
    static ClipboardState s_state;
    return s_state;
}

QClipboard* SystemClipboard()
{
    return QGuiApplication::instance() != nullptr ? QGuiApplication::clipboard() : nullptr;
}

void FreeAll(std::vector<std::pair<UINT, HGLOBAL>>& blocks)
{
    for (auto& entry : blocks)
        GlobalFree(entry.second);
    blocks.clear();
}

// Whether the clipboard still holds what this process published.
bool StillOurs()
{
    ClipboardState& s = State();
    QClipboard* pClip = SystemClipboard();
    return pClip != nullptr && !s.pPublished.isNull() && pClip->mimeData() == s.pPublished.data();
}

QByteArray BlockBytes(HGLOBAL h)
{
    const SIZE_T n = GlobalSize(h);
    const auto* p = static_cast<const char*>(GlobalLock(h));
    QByteArray bytes(p, static_cast<qsizetype>(n));
    GlobalUnlock(h);
    return bytes;
}

QString MimeOfName(const CString& name)
{
    return QStringLiteral("application/x-qt-windows-mime;value=\"%1\"").arg(ToQString(name));
}

QString MimeOfFormat(UINT uFormat)
{
    CString name;
    if (AfxGetAtomName(uFormat, name))
        return MimeOfName(name);
    return QStringLiteral("application/x-tivane-clipboard-format;value=%1").arg(uFormat);
}

// Text up to its terminator (or the block's end).
QByteArray UntilZero(const QByteArray& bytes, int unit)
{
    int n = 0;
    while (n + unit <= bytes.size())
    {
        bool bZero = true;
        for (int i = 0; i < unit; ++i)
            bZero = bZero && bytes[n + i] == '\0';
        if (bZero)
            break;
        n += unit;
    }
    return bytes.left(n);
}

QString TextFromAnsi(const QByteArray& bytes)
{
    const QByteArray text = UntilZero(bytes, 1);
    QString s = Cp932ToQString(text.constData(), static_cast<int>(text.size()));
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}

QString TextFromUnicode(const QByteArray& bytes)
{
    const QByteArray text = UntilZero(bytes, 2);
    QString s = QString::fromUtf16(reinterpret_cast<const char16_t*>(text.constData()), text.size() / 2);
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}

QString WithCrLf(const QString& text)
{
    QString s = text;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return s;
}

QByteArray BmpFileOfDib(const QByteArray& dib)
{
    Dib::Info info;
    if (!Dib::ReadInfo(dib.constData(), static_cast<size_t>(dib.size()), info))
        return QByteArray();
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42; // "BM"
    fh.bfSize = static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + dib.size());
    fh.bfOffBits = static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + info.headerSize + info.tableBytes);
    QByteArray file(reinterpret_cast<const char*>(&fh), sizeof(fh));
    file += dib;
    return file;
}

QByteArray DibOfImage(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    BITMAPINFOHEADER h{};
    Dib::FillHeader(h, rgb.width(), rgb.height(), 24);
    const int stride = Dib::Stride(rgb.width(), 24);
    QByteArray dib(static_cast<qsizetype>(sizeof(BITMAPINFOHEADER) + static_cast<size_t>(stride) * rgb.height()), 0);
    std::memcpy(dib.data(), &h, sizeof(h));
    Dib::FromImage(rgb, false, reinterpret_cast<BITMAPINFO*>(dib.data()), dib.data() + sizeof(BITMAPINFOHEADER), 0,
                   static_cast<UINT>(rgb.height()));
    return dib;
}

// The bytes of a format as the clipboard holds it now; empty when missing.
bool ReadFormat(UINT uFormat, QByteArray& out)
{
    QClipboard* pClip = SystemClipboard();
    const QMimeData* pData = pClip != nullptr ? pClip->mimeData() : nullptr;
    if (pData == nullptr)
        return false;
    switch (uFormat)
    {
    case CF_TEXT:
    case CF_OEMTEXT: {
        if (!pData->hasText())
            return false;
        out = FromQString(WithCrLf(pData->text())).Str().c_str();
        out.append('\0');
        return true;
    }
    case CF_UNICODETEXT: {
        if (!pData->hasText())
            return false;
        const QString text = WithCrLf(pData->text());
        out = QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        out.append('\0');
        out.append('\0');
        return true;
    }
    case CF_DIB: {
        if (pData->hasFormat(QStringLiteral("image/bmp")))
        {
            const QByteArray file = pData->data(QStringLiteral("image/bmp"));
            if (file.size() > static_cast<qsizetype>(sizeof(BITMAPFILEHEADER)) && file.startsWith("BM"))
            {
                out = file.mid(sizeof(BITMAPFILEHEADER));
                return true;
            }
        }
        if (!pData->hasImage())
            return false;
        const QImage image = qvariant_cast<QImage>(pData->imageData());
        if (image.isNull())
            return false;
        out = DibOfImage(image);
        return true;
    }
    default: {
        const QString mime = MimeOfFormat(uFormat);
        if (!pData->hasFormat(mime))
            return false;
        out = pData->data(mime);
        return true;
    }
    }
}

// The formats the clipboard offers now, in the platform's order.
std::vector<UINT> AvailableFormats()
{
    std::vector<UINT> formats;
    auto add = [&formats](UINT f) {
        if (std::find(formats.begin(), formats.end(), f) == formats.end())
            formats.push_back(f);
    };
    if (StillOurs())
    {
        for (const auto& entry : State().ours)
        {
            add(entry.first);
            // Text in one form is there in the others too.
            if (entry.first == CF_TEXT || entry.first == CF_UNICODETEXT)
            {
                add(CF_UNICODETEXT);
                add(CF_TEXT);
                add(CF_OEMTEXT);
            }
        }
        return formats;
    }
    QClipboard* pClip = SystemClipboard();
    const QMimeData* pData = pClip != nullptr ? pClip->mimeData() : nullptr;
    if (pData == nullptr)
        return formats;
    for (const QString& mime : pData->formats())
    {
        static const QString prefix = QStringLiteral("application/x-qt-windows-mime;value=\"");
        if (mime.startsWith(prefix) && mime.endsWith(QLatin1Char('"')))
        {
            const QString name = mime.mid(prefix.size(), mime.size() - prefix.size() - 1);
            add(RegisterClipboardFormat(FromQString(name)));
        }
    }
    if (pData->hasText())
    {
        add(CF_UNICODETEXT);
        add(CF_TEXT);
        add(CF_OEMTEXT);
    }
    if (pData->hasImage() || pData->hasFormat(QStringLiteral("image/bmp")))
        add(CF_DIB);
    return formats;
}

void Publish()
{
    ClipboardState& s = State();
    QClipboard* pClip = SystemClipboard();
    if (pClip == nullptr)
        return;
    auto* pData = new QMimeData;
    for (const auto& [uFormat, hMem] : s.ours)
    {
        const QByteArray bytes = BlockBytes(hMem);
        switch (uFormat)
        {
        case CF_TEXT:
        case CF_OEMTEXT:
            pData->setText(TextFromAnsi(bytes));
            break;
        case CF_UNICODETEXT:
            pData->setText(TextFromUnicode(bytes));
            break;
        case CF_DIB: {
            const QByteArray file = BmpFileOfDib(bytes);
            if (!file.isEmpty())
                pData->setData(QStringLiteral("image/bmp"), file);
            QImage image;
            if (Dib::PackedToImage(bytes.constData(), static_cast<size_t>(bytes.size()), image))
                pData->setImageData(image);
            break;
        }
        default:
            pData->setData(MimeOfFormat(uFormat), bytes);
            break;
        }
    }
    pClip->setMimeData(pData);
    s.pPublished = pData;
}

} // namespace

BOOL OpenClipboard(HWND hWndNewOwner)
{
    ClipboardState& s = State();
    if (s.bOpen || SystemClipboard() == nullptr)
        return FALSE;
    s.bOpen = true;
    s.hOpener = hWndNewOwner;
    return TRUE;
}

BOOL CloseClipboard()
{
    ClipboardState& s = State();
    if (!s.bOpen)
        return FALSE;
    s.bOpen = false;
    s.hOpener = nullptr;
    FreeAll(s.cache);
    return TRUE;
}

BOOL EmptyClipboard()
{
    ClipboardState& s = State();
    if (!s.bOpen)
        return FALSE;
    if (AfxIsLiveWindow(s.hOwner) && s.hOwner != s.hOpener && StillOurs())
        ::SendMessage(s.hOwner, WM_DESTROYCLIPBOARD, 0, 0);
    FreeAll(s.ours);
    FreeAll(s.cache);
    s.hOwner = s.hOpener;
    if (QClipboard* pClip = SystemClipboard())
        pClip->clear();
    s.pPublished = nullptr;
    return TRUE;
}

HANDLE SetClipboardData(UINT uFormat, HANDLE hMem)
{
    ClipboardState& s = State();
    if (!s.bOpen || hMem == nullptr || uFormat == 0)
        return nullptr;
    // Formats whose handles are not memory blocks are not carried.
    if (uFormat == CF_BITMAP || uFormat == CF_ENHMETAFILE || uFormat == CF_METAFILEPICT)
        return nullptr;
    if (!StillOurs())
        FreeAll(s.ours);
    for (auto& entry : s.ours)
    {
        if (entry.first == uFormat)
        {
            if (entry.second != hMem)
                GlobalFree(entry.second);
            entry.second = hMem;
            Publish();
            return hMem;
        }
    }
    s.ours.emplace_back(uFormat, hMem);
    Publish();
    return hMem;
}

HANDLE GetClipboardData(UINT uFormat)
{
    ClipboardState& s = State();
    if (!s.bOpen)
        return nullptr;
    if (StillOurs())
    {
        for (const auto& entry : s.ours)
        {
            if (entry.first == uFormat)
                return entry.second;
        }
    }
    for (const auto& entry : s.cache)
    {
        if (entry.first == uFormat)
            return entry.second;
    }
    QByteArray bytes;
    if (!ReadFormat(uFormat, bytes))
        return nullptr;
    HGLOBAL h = AfxGlobalFromBytes(bytes.constData(), static_cast<SIZE_T>(bytes.size()));
    s.cache.emplace_back(uFormat, h);
    return h;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    const std::vector<UINT> formats = AvailableFormats();
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

int CountClipboardFormats()
{
    return static_cast<int>(AvailableFormats().size());
}

UINT EnumClipboardFormats(UINT format)
{
    if (!State().bOpen)
        return 0;
    const std::vector<UINT> formats = AvailableFormats();
    if (format == 0)
        return formats.empty() ? 0 : formats.front();
    auto it = std::find(formats.begin(), formats.end(), format);
    if (it == formats.end() || ++it == formats.end())
        return 0;
    return *it;
}

UINT RegisterClipboardFormat(LPCSTR lpszFormat)
{
    return AfxRegisterAtom(lpszFormat);
}

int GetClipboardFormatName(UINT format, LPSTR lpszFormatName, int cchMaxCount)
{
    CString name;
    if (lpszFormatName == nullptr || cchMaxCount <= 0 || !AfxGetAtomName(format, name))
        return 0;
    int n = 0;
    while (n < name.GetLength())
    {
        const int next = NextCharIndex(name, name.GetLength(), n);
        if (next > cchMaxCount - 1)
            break;
        n = next;
    }
    std::memcpy(lpszFormatName, name.GetString(), static_cast<size_t>(n));
    lpszFormatName[n] = '\0';
    return n;
}

HWND GetClipboardOwner()
{
    ClipboardState& s = State();
    // Emptied by a window of ours and not taken by anyone since.
    const bool bOurs = StillOurs() || (s.pPublished.isNull() && s.ours.empty());
    return bOurs && AfxIsLiveWindow(s.hOwner) ? s.hOwner : nullptr;
}

HWND GetOpenClipboardWindow()
{
    return State().bOpen ? State().hOpener : nullptr;
}
