// The clipboard's picture forms as another program puts them: the first
// byte picks the MIME type, the rest is its data. The paste readers take
// the bitmap, the DIB and the metafiles from it with the clipboard open,
// and the two image forms are also decoded directly; a DIB that decodes is
// put back into both forms and decoded again.
#include "foundation/image/ClipboardImage.h"
#include "foundation/window/ClipboardReaders.h"
#include "framework/win/Clipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <vector>

namespace
{

QString MimeOf(std::uint8_t pick)
{
    static const char* const kTypes[] = {"image/bmp", "image/png",   "image/emf", "image/x-emf",
                                         "image/wmf", "image/x-wmf", "image/gif", nullptr};
    const char* type = kTypes[pick % std::size(kTypes)];
    return type != nullptr ? QString::fromLatin1(type) : AfxMimeTypeOfFormat(CF_METAFILEPICT);
}

void DecodeAgain(const CPackedDib& dib)
{
    if (dib.empty())
        return;
    const std::vector<BYTE> png = DibToClipboardPng(dib.data(), dib.size());
    const std::vector<BYTE> bmp = DibToClipboardBmp(dib.data(), dib.size());
    if (png.empty() || bmp.empty())
        std::abort(); // a DIB the readers made is one the writers take
    if (DibFromClipboardImage(ClipboardMimePng, png.data(), png.size()).empty() ||
        DibFromClipboardImage(ClipboardMimeBmp, bmp.data(), bmp.size()).empty())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    new QGuiApplication(*argc, *argv); // the clipboard; lives as long as the run
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QString mime = MimeOf(data[0]);
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));

    if (mime == QLatin1String(ClipboardMimePng) || mime == QLatin1String(ClipboardMimeBmp))
        DecodeAgain(
            DibFromClipboardImage(mime.toLatin1().constData(), bytes.constData(), static_cast<size_t>(bytes.size())));

    auto* pData = new QMimeData;
    pData->setData(mime, bytes);
    QGuiApplication::clipboard()->setMimeData(pData);
    if (!OpenClipboard(nullptr))
        std::abort();
    DecodeAgain(GetClipboardDIB());
    DecodeAgain(GetClipboardBitmapDIB(false));
    (void)GetClipboardBitmapDIB(true);
    (void)GetClipboardEMFBits(true);
    (void)GetClipboardData(CF_METAFILEPICT);
    CloseClipboard();
    return 0;
}
