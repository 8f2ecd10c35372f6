/*
 * Provides the platform's clipboard calls on top of Qt's clipboard. Handles that this process puts
 * are kept in one shared state, and each put publishes the whole set again as MIME data, so that
 * other programs can read it. A read looks first among those handles, as long as the clipboard
 * still holds our data, then among handles already made for readers, and last makes one from the
 * MIME data. Putting, reading and emptying need OpenClipboard first, and closing frees the handles
 * made for readers. Asking which formats there are works without opening, except for the
 * enumeration.
 */
#include "framework/win/Clipboard.h"

#include "framework/core/CodePage.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/Dib.h"
#include "framework/gdi/EmfPlayer.h"
#include "framework/gdi/GdiDefs.h"
#include "framework/gdi/GdiObject.h"
#include "framework/gdi/GdiObjectData.h"
#include "framework/gdi/WmfPlayer.h"
#include "framework/win/Atoms.h"
#include "framework/win/ClipboardPrivate.h"
#include "framework/win/WndPrivate.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace
{

// A bitmap made on first request; what readers are handed until the
// clipboard lets it go.
struct LaterBitmap
{
    // Set until the first request or until Drop; an empty function means that there is nothing
    // left to make.
    std::function<HBITMAP()> render;
    HBITMAP hBitmap = nullptr;

    HBITMAP Get()
    {
        if (render)
        {
            // Once, even when it fails: a reader asks again and again.
            const std::function<HBITMAP()> make = std::move(render);
            // A moved-from function may still hold something, so it is emptied explicitly. This
            // comes before the call, so that a request made while the bitmap is being rendered
            // gets null instead of starting a second rendering.
            render = nullptr;
            hBitmap = make();
        }
        return hBitmap;
    }
    // Afterwards Get gives null without rendering, also for others who still share this object.
    void Drop()
    {
        render = nullptr;
        if (hBitmap != nullptr)
            DeleteObject(hBitmap);
        hBitmap = nullptr;
    }
};

struct Entry
{
    UINT format;
    // Owned by the list the entry is in and freed through FreeHandle.
    HANDLE handle;
    // A bitmap put while a wrapper still held it: the clipboard keeps a
    // reference of its own, so that the wrapper's deletion leaves it intact.
    bool bOwnReference = false;
    // Set for a bitmap rendered late (the handle is then null); shared with
    // the published forms made from it.
    std::shared_ptr<LaterBitmap> pLater = nullptr;

    // May run the program's rendering function, so readers of our own entries use it in place of
    // the plain field.
    HANDLE Handle() const { return pLater ? pLater->Get() : handle; }
};

struct ClipboardState
{
    bool bOpen = false;
    // The window given to OpenClipboard, possibly null; EmptyClipboard makes it the owner.
    HWND hOpener = nullptr;
    HWND hOwner = nullptr;
    // What this process put on the clipboard since it last emptied it.
    std::vector<Entry> ours;
    // Qt owns the published object and deletes it when the clipboard gets other data; the guarded
    // pointer then turns null by itself, which StillOurs relies on.
    QPointer<QMimeData> pPublished;
    // Handles made for readers, freed when the clipboard closes.
    std::vector<Entry> cache;
};

// What the clipboard holds stays valid until the process ends, as on the
// platform; the state is never destroyed, so no exit-time destructor frees
// blocks or drawing objects after the tables that own them are gone.
ClipboardState& ClipboardData()
{
    static ClipboardState* s_pState = new ClipboardState;
    return *s_pState;
}

QClipboard* SystemClipboard()
{
    // Without an application object there is no clipboard; callers take the null as a failure.
    return QGuiApplication::instance() != nullptr ? QGuiApplication::clipboard() : nullptr;
}

const QString& MimeBmp()
{
    static const QString s = QStringLiteral("image/bmp");
    return s;
}

// Where QMimeData keeps its image.
const QString& MimeQtImage()
{
    static const QString s_mime = QStringLiteral("application/x-qt-image");
    return s_mime;
}

const QString& MimePng()
{
    static const QString s = QStringLiteral("image/png");
    return s;
}

const QStringList& MimesEmf()
{
    static const QStringList s = {QStringLiteral("image/emf"), QStringLiteral("image/x-emf")};
    return s;
}

const QStringList& MimesWmf()
{
    static const QStringList s = {QStringLiteral("image/wmf"), QStringLiteral("image/x-wmf")};
    return s;
}

// Copies the structure out of its memory block. A block that is too small or does not lock gives
// false and leaves mfp as it was.
bool ReadPict(HGLOBAL h, METAFILEPICT& mfp)
{
    if (GlobalSize(h) < sizeof(METAFILEPICT))
        return false;
    const void* p = GlobalLock(h);
    if (p == nullptr)
        return false;
    std::memcpy(&mfp, p, sizeof(mfp));
    GlobalUnlock(h);
    return true;
}

// The block carries only the metafile's handle, not its records, so freeing the block alone would
// leave the metafile behind; FreeHandle deletes both.
HGLOBAL PictBlock(const METAFILEPICT& mfp)
{
    return AfxGlobalFromBytes(&mfp, sizeof(mfp));
}

void FreeHandle(const Entry& entry)
{
    // Tested first: such an entry has a null handle, and the bitmap, if one was made, belongs to
    // the shared object.
    if (entry.pLater)
    {
        entry.pLater->Drop();
        return;
    }
    switch (entry.format)
    {
    case CF_BITMAP:
        // With its own reference the clipboard gives up just that one and the wrapper's bitmap
        // lives on; otherwise the clipboard is the owner and deletes it.
        if (entry.bOwnReference)
            static_cast<HGDIOBJ>(entry.handle)->Release();
        else
            DeleteObject(static_cast<HGDIOBJ>(entry.handle));
        break;
    case CF_ENHMETAFILE:
        DeleteEnhMetaFile(static_cast<HENHMETAFILE>(entry.handle));
        break;
    case CF_METAFILEPICT: {
        // The metafile has to go first, because its handle can be read only while the block
        // exists.
        METAFILEPICT mfp{};
        if (ReadPict(entry.handle, mfp))
            DeleteMetaFile(mfp.hMF);
        GlobalFree(entry.handle);
        break;
    }
    default:
        GlobalFree(entry.handle);
        break;
    }
}

void FreeAll(std::vector<Entry>& entries)
{
    for (const Entry& entry : entries)
        FreeHandle(entry);
    entries.clear();
}

// Whether a handle is of the kind the format carries.
bool FitsFormat(UINT uFormat, HANDLE h)
{
    switch (uFormat)
    {
    case CF_BITMAP:
        // A memory block is told apart first: it is no drawing object to look into.
        if (GlobalLock(h) != nullptr)
        {
            GlobalUnlock(h);
            return false;
        }
        return GetObjectType(static_cast<HGDIOBJ>(h)) == OBJ_BITMAP;
    case CF_METAFILEPICT: {
        METAFILEPICT mfp{};
        return ReadPict(h, mfp) && mfp.hMF != nullptr;
    }
    case CF_ENHMETAFILE:
        return true;
    // Registered formats, text, DIBs and file lists are memory blocks, and a handle that does not
    // lock is none.
    default:
        if (GlobalLock(h) == nullptr)
            return false;
        GlobalUnlock(h);
        return true;
    }
}

// Whether the clipboard still holds what this process published.
bool StillOurs()
{
    ClipboardState& s = ClipboardData();
    QClipboard* pClip = SystemClipboard();
    // Compares object identity, not content: once another program has copied something, Qt hands
    // out a different object even if the data is the same.
    return pClip != nullptr && !s.pPublished.isNull() && pClip->mimeData() == s.pPublished.data();
}

const QMimeData* CurrentMime()
{
    QClipboard* pClip = SystemClipboard();
    return pClip != nullptr ? pClip->mimeData() : nullptr;
}

QString MimeOfName(const CString& name)
{
    // The text exports' rich forms go under the types other programs read.
    if (name.CompareNoCase("Rich Text Format") == 0)
        return QStringLiteral("text/rtf");
    if (name.CompareNoCase("HTML Format") == 0)
        return QStringLiteral("text/html");
    // A format named Foo becomes application/x-qt-windows-mime;value="Foo", the form that
    // ForeignFormats takes apart again.
    return QStringLiteral("application/x-qt-windows-mime;value=\"%1\"").arg(ToQString(name));
}

QString WithCrLf(const QString& text)
{
    QString s = text;
    // Pairs are reduced first so that they are not doubled: "a\r\nb\n" becomes "a\nb\n" and then
    // "a\r\nb\r\n".
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return s;
}

// ---- pictures ---------------------------------------------------------------

QByteArray BmpFileOfDib(const QByteArray& dib)
{
    // A packed DIB is a BMP file without its file header. One whose header does not read gives an
    // empty array, since the place of its bits could not be told.
    Dib::Info info;
    if (!Dib::ReadInfo(dib.constData(), static_cast<size_t>(dib.size()), info))
        return QByteArray();
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42; // "BM"
    fh.bfSize = static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + dib.size());
    // The bits follow the two headers and the colour table: 14 + 40 + 0 = 54 for a plain 24-bit
    // picture, 14 + 40 + 8 = 62 for one with two colours.
    fh.bfOffBits = static_cast<DWORD>(sizeof(BITMAPFILEHEADER) + info.headerSize + info.tableBytes);
    QByteArray file(reinterpret_cast<const char*>(&fh), sizeof(fh));
    file += dib;
    return file;
}

// The packed DIB of a BMP file; empty when its header does not read. Bits
// that the file header places further on are moved up behind the table.
QByteArray DibOfBmpFile(const QByteArray& file)
{
    if (file.size() <= static_cast<qsizetype>(sizeof(BITMAPFILEHEADER)) || !file.startsWith("BM"))
        return QByteArray();
    BITMAPFILEHEADER fh;
    std::memcpy(&fh, file.constData(), sizeof(fh));
    QByteArray dib = file.mid(sizeof(BITMAPFILEHEADER));
    Dib::Info info;
    if (!Dib::ReadInfo(dib.constData(), static_cast<size_t>(dib.size()), info))
        return QByteArray();
    // Counted from the start of the file. With a 40-byte header and no table it is 54, so bits
    // said to be at 70 lose the 16 bytes between. An offset that lies before the table's end or
    // past the file's end is ignored, and the bits are taken from right behind the table.
    const qsizetype tableEnd = static_cast<qsizetype>(sizeof(BITMAPFILEHEADER)) + info.headerSize + info.tableBytes;
    if (fh.bfOffBits > tableEnd && fh.bfOffBits < file.size())
        dib = file.mid(sizeof(BITMAPFILEHEADER), tableEnd - static_cast<qsizetype>(sizeof(BITMAPFILEHEADER))) +
              file.mid(fh.bfOffBits);
    // Run-length codes far too few for the picture are refused here already.
    const qsizetype bitsAt = static_cast<qsizetype>(info.headerSize) + info.tableBytes;
    if (!Dib::RunLengthFits(info, static_cast<size_t>(dib.size() - bitsAt)))
        return QByteArray();
    return dib;
}

// A bottom-up packed DIB of an image: 1 bit (black and white) or 24 bits.
QByteArray DibOfImage(const QImage& image, int bitCount)
{
    // No larger than a DIB may be, to be read again.
    if (static_cast<long long>(image.width()) * image.height() > Dib::kMaxPixels)
        return QByteArray();
    // The result is null for an empty image and also when memory runs out; both end as an empty
    // array.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    if (rgb.isNull())
        return QByteArray();
    // A table entry takes four bytes. With two colours the table is 8 bytes, so the rows begin at
    // 40 + 8 = 48.
    const qsizetype table = static_cast<qsizetype>(Dib::GetPaletteSize(bitCount)) * 4;
    const qsizetype offBits = static_cast<qsizetype>(sizeof(BITMAPINFOHEADER)) + table;
    const qsizetype rows = static_cast<qsizetype>(Dib::Stride(rgb.width(), bitCount)) * rgb.height();
    BITMAPINFOHEADER h{};
    Dib::FillHeader(h, rgb.width(), rgb.height(), bitCount);
    // Filled with zeros, so the padding at the end of the rows has a definite value.
    QByteArray dib(offBits + rows, 0);
    std::memcpy(dib.data(), &h, sizeof(h));
    Dib::FromImage(rgb, bitCount == 1, reinterpret_cast<BITMAPINFO*>(dib.data()), dib.data() + offBits, 0,
                   static_cast<UINT>(rgb.height()));
    return dib;
}

QByteArray PngOfImage(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return QByteArray();
    return png;
}

// Image types of other programs that Qt can read (not the metafiles).
bool IsReadableImageMime(const QString& mime)
{
    // Metafiles are left out here because they have clipboard formats of their own.
    if (!mime.startsWith(QLatin1String("image/")) || MimesEmf().contains(mime) || MimesWmf().contains(mime))
        return false;
    // Asked of Qt once and kept, since this runs for each type in an offer.
    static const QList<QByteArray> s_types = QImageReader::supportedMimeTypes();
    return s_types.contains(mime.toLatin1());
}

// Looks at the type names only and decodes nothing, so an offer can be listed as a picture and
// still fail to read later.
bool HasPicture(const QMimeData* pData)
{
    if (pData->hasFormat(MimeBmp()) || pData->hasImage())
        return true;
    const QStringList formats = pData->formats();
    return std::any_of(formats.begin(), formats.end(), IsReadableImageMime);
}

// The picture of the MIME data as a packed DIB: a BMP file's own bytes when
// there is one, else an image of any type Qt reads as 24 bits.
QByteArray DibOfMime(const QMimeData* pData)
{
    // The file's own bytes come first because they keep the bit depth and the colour table, which
    // the way through an image turns into 24 bits. A file that does not read falls through to the
    // other types.
    if (pData->hasFormat(MimeBmp()))
    {
        QByteArray dib = DibOfBmpFile(pData->data(MimeBmp()));
        if (!dib.isEmpty())
            return dib;
    }
    QImage image;
    if (pData->hasImage())
        image = qvariant_cast<QImage>(pData->imageData());
    if (image.isNull())
    {
        // A BMP file is read by our own decoder only (above).
        for (const QString& mime : pData->formats())
        {
            if (!IsReadableImageMime(mime) || mime == MimeBmp())
                continue;
            // Types are tried in the order of the offer until one decodes.
            image = QImage::fromData(pData->data(mime));
            if (!image.isNull())
                break;
        }
    }
    return image.isNull() ? QByteArray() : DibOfImage(image, 24);
}

HBITMAP BitmapOfImage(const QImage& image)
{
    CBitmap bitmap;
    if (!bitmap.CreateFromImage(image))
        return nullptr;
    // Detached so that the wrapper's destructor does not delete the bitmap; the caller owns it
    // from here.
    return static_cast<HBITMAP>(bitmap.Detach());
}

// ---- Windows metafiles --------------------------------------------------------

constexpr WORD kMetaSetWindowOrg = 0x020B;
constexpr WORD kMetaSetWindowExt = 0x020C;

// The window the metafile sets first; false when it sets no extent.
bool WindowOfWmf(const BYTE* p, size_t n, POINT& org, SIZE& ext)
{
    // Set first so that the caller gets zeros on failure, and an origin of 0, 0 when the metafile
    // sets an extent only.
    org = POINT{0, 0};
    ext = SIZE{0, 0};
    if (p == nullptr || n < sizeof(METAHEADER))
        return false;
    bool bOrg = false, bExt = false;
    size_t at = sizeof(METAHEADER);
    // A record needs at least six bytes, four for its size and two for its function. The position
    // never passes n, because a record's size is checked against what is left, so the subtraction
    // cannot wrap.
    while (n - at >= 6 && !(bOrg && bExt))
    {
        DWORD words;
        WORD fn;
        std::memcpy(&words, p + at, 4);
        std::memcpy(&fn, p + at + 4, 2);
        // Sizes count 16-bit words, so a record of 5 words takes 10 bytes. A size below 3 would
        // not cover the record's own head and could stop the walk from moving on; function 0 marks
        // the end of the metafile.
        if (words < 3 || words > (n - at) / 2 || fn == 0)
            break;
        // Two coordinates after the head make 5 words; a shorter record has no room for them.
        if ((fn == kMetaSetWindowOrg || fn == kMetaSetWindowExt) && words >= 5)
        {
            SHORT y, x; // stored in reverse order
            std::memcpy(&y, p + at + 6, 2);
            std::memcpy(&x, p + at + 8, 2);
            if (fn == kMetaSetWindowOrg && !bOrg)
            {
                org = POINT{x, y};
                bOrg = true;
            }
            else if (fn == kMetaSetWindowExt && !bExt)
            {
                ext = SIZE{x, y};
                bExt = true;
            }
        }
        at += static_cast<size_t>(words) * 2;
    }
    // An origin alone does not count, since it gives no size.
    return bExt;
}

// The first call asks for the size and the second fills the buffer; a handle that gives no bits
// ends as an empty vector.
std::vector<BYTE> MetaBits(HMETAFILE hmf)
{
    std::vector<BYTE> bits(GetMetaFileBitsEx(hmf, 0, nullptr));
    GetMetaFileBitsEx(hmf, static_cast<UINT>(bits.size()), bits.data());
    return bits;
}

// A placeable metafile file of a METAFILEPICT, as other programs read
// metafiles: its bounding box is the metafile's window, its units per inch
// follow from the picture's size. Empty when the metafile sets no window.
QByteArray PlaceableFileOf(const METAFILEPICT& mfp)
{
    const std::vector<BYTE> bits = MetaBits(mfp.hMF);
    POINT org;
    SIZE ext;
    if (!WindowOfWmf(bits.data(), bits.size(), org, ext) || ext.cx == 0 || ext.cy == 0)
        return QByteArray();
    // The file header stores the box in 16-bit fields, so an origin of 30000 with an extent of
    // 5000 is refused: 35000 does not fit.
    const LONG right = org.x + ext.cx, bottom = org.y + ext.cy;
    if (right < -32768 || right > 32767 || bottom < -32768 || bottom > 32767)
        return QByteArray();
    // Without a size (an aspect ratio only) the units are taken as pixels.
    double inch = 96;
    // The picture's size is in hundredths of a millimetre, 2540 to the inch: a window 1000 units
    // wide shown at 5080 gives 1000 * 2540 / 5080 = 500 units per inch. The extent may be negative
    // in a mirrored window, hence the absolute value.
    if (mfp.xExt > 0)
        inch = std::abs(ext.cx) * 2540.0 / mfp.xExt;
    else if (mfp.yExt > 0)
        inch = std::abs(ext.cy) * 2540.0 / mfp.yExt;
    PLACEABLEMETAHEADER ph{};
    ph.key = PLACEABLE_WMF_KEY;
    ph.left = static_cast<SHORT>(org.x);
    ph.top = static_cast<SHORT>(org.y);
    ph.right = static_cast<SHORT>(right);
    ph.bottom = static_cast<SHORT>(bottom);
    // Kept within a 16-bit field and above zero, because a reader divides by it; PictOfWmfFile
    // refuses a zero.
    ph.inch = static_cast<WORD>(std::clamp(std::lround(inch), 1L, 0xFFFFL));
    // The checksum is the XOR of the ten words before it, and it starts from the zero that the
    // initialisation gave it.
    WORD words[10];
    std::memcpy(words, &ph, sizeof(words));
    for (WORD w : words)
        ph.checksum ^= w;
    QByteArray file(reinterpret_cast<const char*>(&ph), sizeof(ph));
    file.append(reinterpret_cast<const char*>(bits.data()), static_cast<qsizetype>(bits.size()));
    return file;
}

// Adds one record of 10 bytes: the size of 5 words, the function, then y before x as metafiles
// store them.
void AppendWindowRecord(std::vector<BYTE>& out, WORD fn, SHORT x, SHORT y)
{
    const DWORD words = 5;
    const size_t at = out.size();
    out.resize(at + 10);
    std::memcpy(out.data() + at, &words, 4);
    std::memcpy(out.data() + at + 4, &fn, 2);
    std::memcpy(out.data() + at + 6, &y, 2);
    std::memcpy(out.data() + at + 8, &x, 2);
}

// The metafile of a placeable file. A METAFILEPICT carries no bounding box,
// so a metafile that sets no window gets the box as its window.
std::vector<BYTE> MetaBitsOfPlaceable(const BYTE* p, size_t n, const PLACEABLEMETAHEADER& ph)
{
    // Leaves the placeable header off; what remains is a plain metafile.
    std::vector<BYTE> bits(p + sizeof(ph), p + n);
    POINT org;
    SIZE ext;
    if (bits.size() < sizeof(METAHEADER) || WindowOfWmf(bits.data(), bits.size(), org, ext))
        return bits;
    METAHEADER mh;
    std::memcpy(&mh, bits.data(), sizeof(mh));
    // Two records of 5 words each are added below. The header counts in words and has to agree
    // with the data, and its largest record is at least one of these.
    mh.mtSize += 10;
    mh.mtMaxRecord = std::max<DWORD>(mh.mtMaxRecord, 5);
    std::vector<BYTE> out(sizeof(mh));
    std::memcpy(out.data(), &mh, sizeof(mh));
    AppendWindowRecord(out, kMetaSetWindowOrg, ph.left, ph.top);
    AppendWindowRecord(out, kMetaSetWindowExt, static_cast<SHORT>(ph.right - ph.left),
                       static_cast<SHORT>(ph.bottom - ph.top));
    // The window records go in front of the original ones, so the window is set before anything is
    // drawn.
    out.insert(out.end(), bits.begin() + sizeof(mh), bits.end());
    return out;
}

// The METAFILEPICT of another program's metafile file (placeable or plain);
// false when it does not read.
bool PictOfWmfFile(const QByteArray& file, METAFILEPICT& mfp)
{
    const auto* p = reinterpret_cast<const BYTE*>(file.constData());
    const auto n = static_cast<size_t>(file.size());
    PLACEABLEMETAHEADER ph;
    if (ReadPlaceableHeader(p, n, ph))
    {
        // The units per inch are the divisor below, so a file with none cannot be sized.
        if (ph.inch == 0)
            return false;
        const std::vector<BYTE> bits = MetaBitsOfPlaceable(p, n, ph);
        const int inch = ph.inch;
        // Box units become hundredths of a millimetre: 720 units at 1440 to the inch give 720 *
        // 2540 / 1440 = 1270, half an inch. The box may run backwards, so its width and height are
        // taken without sign.
        mfp = METAFILEPICT{MM_ANISOTROPIC, MulDiv(std::abs(ph.right - ph.left), 2540, inch),
                           MulDiv(std::abs(ph.bottom - ph.top), 2540, inch),
                           SetMetaFileBitsEx(static_cast<UINT>(bits.size()), bits.data())};
    }
    else
        // No size given: the player sizes it from its window.
        mfp = METAFILEPICT{MM_ANISOTROPIC, 0, 0, SetMetaFileBitsEx(static_cast<UINT>(n), p)};
    return mfp.hMF != nullptr;
}

// ---- publishing -------------------------------------------------------------

// What this process offers: bytes, and forms made only when another program
// asks for them (from copies, so that they outlive the handles).
class CPublishedData : public QMimeData
{
public:
    // Names a form without making it. The function may run much later, so what it captures has to
    // stay valid until then.
    void SetLater(const QString& mime, std::function<QByteArray()> make)
    {
        m_later.push_back(Later{mime, std::move(make), {}, false});
    }
    bool HasLater(const QString& mime) const
    {
        return std::any_of(m_later.begin(), m_later.end(), [&mime](const Later& l) { return l.mime == mime; });
    }
    // The picture readers within Qt take as an image, made when asked.
    void SetLaterImage(std::function<QImage()> make) { m_laterImage = std::move(make); }

    // Includes the late forms, so that they are announced to other programs before any of them
    // exists.
    QStringList formats() const override
    {
        QStringList list = QMimeData::formats();
        for (const Later& l : m_later)
        {
            if (!list.contains(l.mime))
                list << l.mime;
        }
        if (m_laterImage && !list.contains(MimeQtImage()))
            list << MimeQtImage();
        return list;
    }
    bool hasFormat(const QString& mime) const override { return formats().contains(mime); }

protected:
    // Qt calls this when someone reads the data. A late form is made at the first request and its
    // result kept, an empty one as well, so a failed rendering is not repeated.
    QVariant retrieveData(const QString& mime, QMetaType type) const override
    {
        if (m_laterImage && mime == MimeQtImage())
        {
            if (!m_bImageMade)
            {
                m_image = m_laterImage();
                m_bImageMade = true;
            }
            return m_image;
        }
        for (Later& l : m_later)
        {
            if (l.mime != mime)
                continue;
            if (!l.bMade)
            {
                l.bytes = l.make();
                l.bMade = true;
            }
            return l.bytes;
        }
        return QMimeData::retrieveData(mime, type);
    }

private:
    struct Later
    {
        QString mime;
        std::function<QByteArray()> make;
        QByteArray bytes;
        bool bMade;
    };
    // Mutable, as are the image fields, because the reading function is const and still has to
    // keep what it made.
    mutable std::vector<Later> m_later;
    std::function<QImage()> m_laterImage;
    mutable QImage m_image;
    mutable bool m_bImageMade = false;
};

// Builds the offer anew from all our entries, since Qt's clipboard takes one complete object and a
// single form could not be added to the old one. The entries and their handles are left as they
// are.
void Publish()
{
    ClipboardState& s = ClipboardData();
    QClipboard* pClip = SystemClipboard();
    if (pClip == nullptr)
        return;
    auto* pData = new CPublishedData;
    QImage picture;       // of a DIB
    QImage bitmapPicture; // of a bitmap
    bool bMonoBitmap = false;
    std::shared_ptr<LaterBitmap> pLaterBitmap;
    for (const Entry& entry : s.ours)
    {
        switch (entry.format)
        {
        case CF_TEXT:
        case CF_OEMTEXT:
            // The text formats share one MIME text, so when several were put, the last one in the
            // list is what other programs see.
            pData->setText(AfxTextOfBlock(AfxBlockBytes(entry.handle), false));
            break;
        case CF_UNICODETEXT:
            pData->setText(AfxTextOfBlock(AfxBlockBytes(entry.handle), true));
            break;
        case CF_HDROP: {
            // Copied files as file managers paste them.
            QList<QUrl> urls;
            // This type holds the word "copy" and then one encoded URL on each line, which tells
            // the file manager to copy and not to move.
            QByteArray gnome("copy");
            for (const QByteArray& name : AfxNamesOfDropFiles(AfxBlockBytes(entry.handle)))
            {
                QString path = Cp932ToQString(name.constData(), static_cast<int>(name.size()));
                // The names come with the platform's separators, while a local file URL needs
                // slashes.
                path.replace(QLatin1Char('\\'), QLatin1Char('/'));
                const QUrl url = QUrl::fromLocalFile(path);
                urls << url;
                gnome += '\n' + url.toEncoded();
            }
            pData->setUrls(urls);
            pData->setData(QStringLiteral("x-special/gnome-copied-files"), gnome);
            break;
        }
        case CF_DIB: {
            // Offered only when it reads, so that no broken file goes out.
            const QByteArray bytes = AfxBlockBytes(entry.handle);
            QImage image;
            if (!Dib::PackedToImage(bytes.constData(), static_cast<size_t>(bytes.size()), image))
                break;
            pData->setData(MimeBmp(), BmpFileOfDib(bytes));
            picture = image;
            break;
        }
        case CF_BITMAP:
            if (entry.pLater)
                pLaterBitmap = entry.pLater;
            else if (BitmapData* pBitmap = BitmapOf(static_cast<HGDIOBJ>(entry.handle)))
            {
                // Shared, not copied: every writer of a bitmap's pixels
                // goes through the image, which then detaches its own.
                bitmapPicture = pBitmap->m_image;
                bMonoBitmap = pBitmap->m_bMono;
            }
            break;
        case CF_ENHMETAFILE: {
            auto hemf = static_cast<HENHMETAFILE>(entry.handle);
            QByteArray bytes(static_cast<qsizetype>(GetEnhMetaFileBits(hemf, 0, nullptr)), '\0');
            GetEnhMetaFileBits(hemf, static_cast<UINT>(bytes.size()), reinterpret_cast<BYTE*>(bytes.data()));
            for (const QString& mime : MimesEmf())
                pData->setData(mime, bytes);
            break;
        }
        case CF_METAFILEPICT: {
            METAFILEPICT mfp{};
            if (!ReadPict(entry.handle, mfp))
                break;
            // Two forms go out: this block keeps the mapping mode and both extents for programs
            // that know it, and the placeable file below serves those that read ordinary
            // metafiles.
            const std::vector<BYTE> block = MakeMetafilePictBlock(mfp);
            pData->setData(AfxMimeTypeOfFormat(CF_METAFILEPICT), QByteArray(reinterpret_cast<const char*>(block.data()),
                                                                            static_cast<qsizetype>(block.size())));
            const QByteArray file = PlaceableFileOf(mfp);
            if (!file.isEmpty())
            {
                for (const QString& mime : MimesWmf())
                    pData->setData(mime, file);
            }
            break;
        }
        default:
            pData->setData(AfxMimeTypeOfFormat(entry.format), AfxBlockBytes(entry.handle));
            break;
        }
    }
    // The BMP made from a DIB wins over one made from a bitmap, because it carries the very bytes
    // that were put.
    if (!bitmapPicture.isNull() && !pData->hasFormat(MimeBmp()))
    {
        pData->SetLater(MimeBmp(), [bitmapPicture, bMonoBitmap] {
            return BmpFileOfDib(DibOfImage(bitmapPicture, bMonoBitmap ? 1 : 24));
        });
    }
    // The DIB's picture is preferred and the bitmap stands in for it, so the image and the PNG
    // show the same picture.
    if (picture.isNull())
        picture = bitmapPicture;
    if (!picture.isNull())
    {
        pData->setImageData(picture);
        // Compressing takes time and often nobody asks for it, so it waits for a request. The
        // captured image shares its pixels and stays valid when the handle is freed.
        pData->SetLater(MimePng(), [picture] { return PngOfImage(picture); });
    }
    else if (pLaterBitmap)
    {
        // Every form waits for the one rendering; a clipboard that has let
        // the bitmap go gives nothing.
        std::weak_ptr<LaterBitmap> weak = pLaterBitmap;
        // Held weakly, so the published object does not keep the bitmap alive. Once the entry is
        // gone, lock gives null and each form comes out empty.
        auto image = [weak](bool* pMono) {
            const std::shared_ptr<LaterBitmap> p = weak.lock();
            BitmapData* pBitmap = p ? BitmapOf(p->Get()) : nullptr;
            if (pBitmap == nullptr)
                return QImage();
            if (pMono != nullptr)
                *pMono = pBitmap->m_bMono;
            return pBitmap->m_image;
        };
        if (!pData->hasFormat(MimeBmp()))
        {
            pData->SetLater(MimeBmp(), [image] {
                bool bMono = false;
                const QImage picture = image(&bMono);
                return picture.isNull() ? QByteArray() : BmpFileOfDib(DibOfImage(picture, bMono ? 1 : 24));
            });
        }
        pData->SetLaterImage([image] { return image(nullptr); });
        pData->SetLater(MimePng(), [image] {
            const QImage picture = image(nullptr);
            return picture.isNull() ? QByteArray() : PngOfImage(picture);
        });
    }
    // Qt takes ownership here and deletes the object published before, so our own pointer is set
    // again afterwards.
    pClip->setMimeData(pData);
    s.pPublished = pData;
}

// ---- reading ----------------------------------------------------------------

// The bytes of a memory-block format as the clipboard's MIME data holds it.
bool ReadFormat(UINT uFormat, QByteArray& out)
{
    const QMimeData* pData = CurrentMime();
    if (pData == nullptr)
        return false;
    switch (uFormat)
    {
    case CF_TEXT:
    case CF_OEMTEXT: {
        if (!pData->hasText())
            return false;
        // Assigning from a C string copies the bytes up to the first zero, without counting it, so
        // the terminator is appended as part of the block.
        out = FromQString(WithCrLf(pData->text())).Str().c_str();
        out.append('\0');
        return true;
    }
    case CF_UNICODETEXT: {
        if (!pData->hasText())
            return false;
        const QString text = WithCrLf(pData->text());
        // UTF-16 takes two bytes a unit: "ab" gives 4 bytes, and 6 with the two zero bytes added
        // below.
        out = QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        out.append('\0');
        out.append('\0');
        return true;
    }
    case CF_DIB:
        out = DibOfMime(pData);
        return !out.isEmpty();
    case CF_HDROP: {
        const std::vector<QByteArray> names = AfxLocalFileNamesOf(pData);
        if (names.empty())
            return false;
        HGLOBAL h = AfxDropFilesOfNames(names);
        // The bytes are copied out, so the temporary block can be freed at once; Render makes a
        // new block for the reader.
        out = AfxBlockBytes(h);
        GlobalFree(h);
        return !out.isEmpty();
    }
    default: {
        const QString mime = AfxMimeTypeOfFormat(uFormat);
        if (!pData->hasFormat(mime))
            return false;
        out = pData->data(mime);
        return true;
    }
    }
}

HANDLE MakeBitmap()
{
    // Reads the DIB through the public call, so it may come from our own entries or be made and
    // cached. Either way it belongs to the clipboard and is not freed here.
    HANDLE hDib = GetClipboardData(CF_DIB);
    if (hDib == nullptr)
        return nullptr;
    const QByteArray dib = AfxBlockBytes(hDib);
    QImage image;
    if (!Dib::PackedToImage(dib.constData(), static_cast<size_t>(dib.size()), image))
        return nullptr;
    return BitmapOfImage(image);
}

HANDLE MakeEnhMetaFile()
{
    // A real enhanced metafile is preferred. Failing that, one is converted from the older kind,
    // with the METAFILEPICT supplying the mapping mode and the size.
    if (const QMimeData* pData = CurrentMime())
    {
        for (const QString& mime : MimesEmf())
        {
            if (!pData->hasFormat(mime))
                continue;
            const QByteArray bytes = pData->data(mime);
            HENHMETAFILE hemf =
                SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), reinterpret_cast<const BYTE*>(bytes.constData()));
            if (hemf != nullptr)
                return hemf;
        }
    }
    METAFILEPICT mfp{};
    HANDLE hPict = GetClipboardData(CF_METAFILEPICT);
    if (hPict == nullptr || !ReadPict(hPict, mfp) || mfp.hMF == nullptr)
        return nullptr;
    const std::vector<BYTE> bits = MetaBits(mfp.hMF);
    return SetWinMetaFileBits(static_cast<UINT>(bits.size()), bits.data(), nullptr, &mfp);
}

HANDLE MakeMetafilePict()
{
    const QMimeData* pData = CurrentMime();
    if (pData == nullptr)
        return nullptr;
    METAFILEPICT mfp{};
    const QString exact = AfxMimeTypeOfFormat(CF_METAFILEPICT);
    // Our own form comes first because it carries the extents and the mapping mode unchanged; the
    // common metafile types are tried only when it gave nothing.
    if (pData->hasFormat(exact))
    {
        const QByteArray block = pData->data(exact);
        METAFILEPICT32 h;
        std::vector<BYTE> bits;
        if (ReadMetafilePictBlock(reinterpret_cast<const BYTE*>(block.constData()), static_cast<size_t>(block.size()),
                                  h, bits))
            mfp = METAFILEPICT{h.mm, h.xExt, h.yExt, SetMetaFileBitsEx(static_cast<UINT>(bits.size()), bits.data())};
    }
    for (const QString& mime : MimesWmf())
    {
        if (mfp.hMF == nullptr && pData->hasFormat(mime))
            PictOfWmfFile(pData->data(mime), mfp);
    }
    if (mfp.hMF == nullptr)
        return nullptr;
    HGLOBAL h = PictBlock(mfp);
    // The block would have owned the metafile, so without a block it is deleted here.
    if (h == nullptr)
        DeleteMetaFile(mfp.hMF);
    return h;
}

// A handle of a format that was not put as such: made from another format,
// or read from another program's data.
HANDLE Render(UINT uFormat)
{
    // Pictures and metafiles are drawing objects and need makers of their own; the rest is bytes
    // copied into a new memory block. The caller owns the result, and null means that the format
    // cannot be had.
    switch (uFormat)
    {
    case CF_BITMAP:
        return MakeBitmap();
    case CF_ENHMETAFILE:
        return MakeEnhMetaFile();
    case CF_METAFILEPICT:
        return MakeMetafilePict();
    default: {
        QByteArray bytes;
        if (!ReadFormat(uFormat, bytes))
            return nullptr;
        return AfxGlobalFromBytes(bytes.constData(), static_cast<SIZE_T>(bytes.size()));
    }
    }
}

// The formats another program's clipboard data offers.
std::vector<UINT> ForeignFormats(const QMimeData* pData)
{
    std::vector<UINT> formats;
    // The first mention decides a format's place and later ones are dropped. EnumClipboardFormats
    // depends on this: it looks up a format's position to find the next one.
    auto add = [&formats](UINT f) {
        if (std::find(formats.begin(), formats.end(), f) == formats.end())
            formats.push_back(f);
    };
    if (pData == nullptr)
        return formats;
    const QStringList mimes = pData->formats();
    for (const QString& mime : mimes)
    {
        static const QString prefix = QStringLiteral("application/x-qt-windows-mime;value=\"");
        if (mime.startsWith(prefix) && mime.endsWith(QLatin1Char('"')))
        {
            // Takes what stands between the prefix and the closing quote; the 1 is for that quote.
            const QString name = mime.mid(prefix.size(), mime.size() - prefix.size() - 1);
            add(RegisterClipboardFormat(FromQString(name)));
        }
    }
    if (pData->hasText())
    {
        // One text can be read as any of the three, since ReadFormat converts it.
        add(CF_UNICODETEXT);
        add(CF_TEXT);
        add(CF_OEMTEXT);
    }
    // The rich forms other programs put under the types they read.
    if (mimes.contains(QStringLiteral("text/rtf")))
        add(RegisterClipboardFormat("Rich Text Format"));
    if (mimes.contains(QStringLiteral("text/html")))
        add(RegisterClipboardFormat("HTML Format"));
    if (!AfxLocalFileNamesOf(pData).empty())
        add(CF_HDROP);
    if (HasPicture(pData))
    {
        add(CF_DIB);
        add(CF_BITMAP);
    }
    auto hasAny = [&mimes](const QStringList& list) {
        return std::any_of(list.begin(), list.end(), [&mimes](const QString& m) { return mimes.contains(m); });
    };
    if (hasAny(MimesEmf()))
        add(CF_ENHMETAFILE);
    if (mimes.contains(AfxMimeTypeOfFormat(CF_METAFILEPICT)) || hasAny(MimesWmf()))
    {
        // An older metafile can also be read as an enhanced one, by way of MakeEnhMetaFile.
        add(CF_METAFILEPICT);
        add(CF_ENHMETAFILE);
    }
    return formats;
}

// The formats the clipboard offers now, in the platform's order: those put,
// then those made from them.
std::vector<UINT> AvailableFormats()
{
    std::vector<UINT> formats;
    auto add = [&formats](UINT f) {
        if (std::find(formats.begin(), formats.end(), f) == formats.end())
            formats.push_back(f);
    };
    if (StillOurs())
    {
        const std::vector<Entry>& ours = ClipboardData().ours;
        // Two passes keep the formats that were put ahead of the derived ones: a DIB followed by a
        // private format gives CF_DIB, the private one, then CF_BITMAP.
        for (const Entry& entry : ours)
            add(entry.format);
        for (const Entry& entry : ours)
        {
            switch (entry.format)
            {
            case CF_TEXT:
            case CF_OEMTEXT:
            case CF_UNICODETEXT:
                add(CF_UNICODETEXT);
                add(CF_TEXT);
                add(CF_OEMTEXT);
                break;
            case CF_DIB:
                add(CF_BITMAP);
                break;
            case CF_BITMAP:
                add(CF_DIB);
                break;
            case CF_METAFILEPICT:
                add(CF_ENHMETAFILE);
                break;
            default:
                break;
            }
        }
        return formats;
    }
    // Another program's offer is asked of the window system, round trips
    // to the X server each time; it changes only with the clipboard, and the
    // command updates of every idle pass ask for it.
    static std::vector<UINT> s_foreign;
    // Cleared by the clipboard's change signal; while it is set, s_foreign is used without asking
    // again.
    static bool s_bForeignKnown = false;
    static QPointer<QClipboard> s_pWatched;
    QClipboard* pClip = SystemClipboard();
    if (pClip == nullptr)
        return formats;
    // Connects once for each clipboard object. If the application object and its clipboard are
    // replaced, the new one has to be watched as well and the old list no longer counts.
    if (s_pWatched != pClip)
    {
        s_pWatched = pClip;
        s_bForeignKnown = false;
        QObject::connect(pClip, &QClipboard::dataChanged, pClip, [] { s_bForeignKnown = false; });
    }
    if (!s_bForeignKnown)
    {
        s_foreign = ForeignFormats(CurrentMime());
        s_bForeignKnown = true;
    }
    for (UINT f : s_foreign)
        add(f);
    return formats;
}

} // namespace

BOOL OpenClipboard(HWND hWndNewOwner)
{
    ClipboardState& s = ClipboardData();
    // Opening does not nest: a second call fails until CloseClipboard, even for the same window.
    if (s.bOpen || SystemClipboard() == nullptr)
        return FALSE;
    s.bOpen = true;
    s.hOpener = hWndNewOwner;
    return TRUE;
}

BOOL CloseClipboard()
{
    ClipboardState& s = ClipboardData();
    if (!s.bOpen)
        return FALSE;
    s.bOpen = false;
    s.hOpener = nullptr;
    // Handles that GetClipboardData made for readers end here, so a reader has to copy what it
    // needs before closing. Those the program put stay.
    FreeAll(s.cache);
    return TRUE;
}

BOOL EmptyClipboard()
{
    ClipboardState& s = ClipboardData();
    if (!s.bOpen)
        return FALSE;
    // Sent before anything is freed, so the old owner can still tidy up. It is skipped when the
    // owner is the one emptying, or when another program has replaced the contents already.
    if (AfxIsLiveWindow(s.hOwner) && s.hOwner != s.hOpener && StillOurs())
        ::SendMessage(s.hOwner, WM_DESTROYCLIPBOARD, 0, 0);
    FreeAll(s.ours);
    FreeAll(s.cache);
    // Ownership comes from emptying and not from opening, so a program that only opens to read
    // leaves the owner unchanged.
    s.hOwner = s.hOpener;
    if (QClipboard* pClip = SystemClipboard())
        pClip->clear();
    s.pPublished = nullptr;
    return TRUE;
}

// On success the handle belongs to the clipboard, and the caller must not free it; on null it
// stays with the caller. A bitmap that a wrapper still holds is shared by both.
HANDLE SetClipboardData(UINT uFormat, HANDLE hMem)
{
    ClipboardState& s = ClipboardData();
    if (!s.bOpen || hMem == nullptr || uFormat == 0)
        return nullptr;
    if (!FitsFormat(uFormat, hMem))
        return nullptr;
    // Another program has copied since, so our old entries are void; if kept, they would be
    // published again beside the new one.
    if (!StillOurs())
        FreeAll(s.ours);
    // Forms made from the old contents are stale now.
    FreeAll(s.cache);
    auto found = std::find_if(s.ours.begin(), s.ours.end(), [uFormat](const Entry& e) { return e.format == uFormat; });
    // The same handle put again must not be freed, as it would be on the way below. Its contents
    // may have changed, so it is only published anew.
    if (found != s.ours.end() && found->handle == hMem)
    {
        Publish();
        return hMem;
    }
    Entry added{uFormat, hMem};
    if (uFormat == CF_BITMAP && static_cast<HGDIOBJ>(hMem)->m_pWrapper.load() != nullptr)
    {
        static_cast<HGDIOBJ>(hMem)->AddRef();
        added.bOwnReference = true;
    }
    if (found != s.ours.end())
    {
        // The old handle is freed and the new one takes its place in the list, so the order of the
        // formats stays.
        FreeHandle(*found);
        *found = added;
    }
    else
        s.ours.push_back(added);
    Publish();
    return hMem;
}

// The result belongs to the clipboard: the caller may use it until the clipboard is closed or
// changed and must not free it. Asking twice for a format gives the same handle.
HANDLE GetClipboardData(UINT uFormat)
{
    ClipboardState& s = ClipboardData();
    if (!s.bOpen)
        return nullptr;
    if (StillOurs())
    {
        for (const Entry& entry : s.ours)
        {
            if (entry.format == uFormat)
                return entry.Handle();
        }
    }
    for (const Entry& entry : s.cache)
    {
        if (entry.format == uFormat)
            return entry.handle;
    }
    // Making one format may ask for another through this function and so add to the cache. That is
    // why it happens after the loop over the cache has ended and the new entry is appended last.
    HANDLE h = Render(uFormat);
    if (h != nullptr)
        s.cache.push_back(Entry{uFormat, h});
    return h;
}

// Puts a bitmap that is made only when someone asks for it. FALSE means that nothing was taken
// over: the clipboard is not open, the format is not CF_BITMAP or the function is empty.
BOOL AfxSetClipboardDataLater(UINT uFormat, std::function<HBITMAP()> render)
{
    ClipboardState& s = ClipboardData();
    if (!s.bOpen || uFormat != CF_BITMAP || !render)
        return FALSE;
    if (!StillOurs())
        FreeAll(s.ours);
    FreeAll(s.cache);
    auto found = std::find_if(s.ours.begin(), s.ours.end(), [uFormat](const Entry& e) { return e.format == uFormat; });
    Entry added{uFormat, nullptr};
    added.pLater = std::make_shared<LaterBitmap>();
    // Filled in before Publish, which shares the object with the published forms but does not call
    // the function.
    added.pLater->render = std::move(render);
    if (found != s.ours.end())
    {
        FreeHandle(*found);
        *found = added;
    }
    else
        s.ours.push_back(added);
    Publish();
    return TRUE;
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

// Start with 0 and pass each result back in to get the next; 0 marks the end, a format that is not
// on offer or a closed clipboard.
UINT EnumClipboardFormats(UINT format)
{
    if (!ClipboardData().bOpen)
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

// Returns the length without the terminator. The name is cut at a whole character: with room for 4
// bytes, 3 can be used, so a name of two-byte characters gives 2 bytes and no half character.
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
    ClipboardState& s = ClipboardData();
    // Emptied by a window of ours and not taken by anyone since.
    const bool bOurs = StillOurs() || (s.pPublished.isNull() && s.ours.empty());
    return bOurs && AfxIsLiveWindow(s.hOwner) ? s.hOwner : nullptr;
}

HWND GetOpenClipboardWindow()
{
    // Null can also mean that the clipboard was opened without a window, so it does not prove that
    // the clipboard is closed.
    return ClipboardData().bOpen ? ClipboardData().hOpener : nullptr;
}

bool AfxHasPicture(const QMimeData* pData)
{
    return pData != nullptr && HasPicture(pData);
}

QByteArray AfxDibOfMime(const QMimeData* pData)
{
    return pData != nullptr ? DibOfMime(pData) : QByteArray();
}

// A registered format goes by its name, since its number need not be the same in another process.
// Formats without a name have their number written into the type.
QString AfxMimeTypeOfFormat(UINT cfFormat)
{
    CString name;
    if (AfxGetAtomName(cfFormat, name))
        return MimeOfName(name);
    return QStringLiteral("application/x-tivane-clipboard-format;value=%1").arg(cfFormat);
}

// Copies the whole block, whose size may exceed what the program asked for, so text has to be cut
// at its terminator afterwards. A handle that does not lock gives an empty array.
QByteArray AfxBlockBytes(HGLOBAL h)
{
    const SIZE_T n = GlobalSize(h);
    const auto* p = static_cast<const char*>(GlobalLock(h));
    if (p == nullptr)
        return {};
    QByteArray bytes(p, static_cast<qsizetype>(n));
    GlobalUnlock(h);
    return bytes;
}

// Steps in whole units from the start position, so the wide text 41 00 00 00 ends after two bytes
// and not at the first zero byte. Without a terminator it runs to the last whole unit: 5 bytes in
// units of 2 give 4.
QByteArray AfxUntilZero(const QByteArray& bytes, int unit, qsizetype at)
{
    qsizetype n = at;
    while (n + unit <= bytes.size())
    {
        bool bZero = true;
        for (int i = 0; i < unit; ++i)
            bZero = bZero && bytes[n + i] == '\0';
        if (bZero)
            break;
        n += unit;
    }
    return bytes.mid(at, n - at);
}

QString AfxTextOfBlock(const QByteArray& bytes, bool bWide)
{
    const QByteArray text = AfxUntilZero(bytes, bWide ? 2 : 1);
    QString s = bWide ? QString::fromUtf16(reinterpret_cast<const char16_t*>(text.constData()), text.size() / 2)
                      : Cp932ToQString(text.constData(), static_cast<int>(text.size()));
    // Inside the program's MIME text a line ends with "\n" alone; WithCrLf puts the pairs back
    // when the text is read as a clipboard block.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}
