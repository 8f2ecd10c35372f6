// The clipboard's picture forms: metafiles and bitmaps put, taken back,
// made from each other, and exchanged with other programs as MIME data.
#include "framework/win/Clipboard.h"

#include "framework/core/MulDiv.h"
#include "framework/gdi/Dib.h"
#include "framework/gdi/EmfPlayer.h"
#include "framework/gdi/MetaFileDC.h"
#include "framework/gdi/WmfPlayer.h"
#include "framework/win/Wnd.h"
#include "tests/support/GdiTestSupport.h"
#include "tests/support/GlobalBytes.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/Metafiles.h"
#include "tests/support/QtApp.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace clipboard_picture_test
{

namespace
{

// Both picture sources have this size: RecordPicture draws a W x H page, and the placeable fixture
// has a 40 x 30 window. Changing either number means a new fixture file as well, since its window
// is checked against W and H.
constexpr int W = 40;
constexpr int H = 30;

std::vector<BYTE> ToVector(const QByteArray& b)
{
    return std::vector<BYTE>(b.begin(), b.end());
}

QByteArray ToBytes(const std::vector<BYTE>& v)
{
    return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

// A W x H picture: a red block and a blue bar on white.
HENHMETAFILE RecordPicture()
{
    // The frame is handed to the recorder rather than left to the drawing, so that Played can
    // stretch the whole page onto W x H pixels and the blocks land at the coordinates used here.
    const RECT frame = ScreenPageFrame(W, H);
    return RecordMetafile(
        [](CDC& dc) {
            dc.FillSolidRect(0, 0, W, H, RGB(255, 255, 255));
            // The block covers x 4 to 13 and y 3 to 10, the bar below x 20 to 34 and y 20 to 23.
            // The tests probe (5, 5) and (25, 21), which must stay inside them.
            dc.FillSolidRect(4, 3, 10, 8, RGB(255, 0, 0));
            dc.FillSolidRect(20, 20, 15, 4, RGB(0, 0, 255));
        },
        &frame);
}

// The placeable fixture: a 40 x 30 window at 96 units per inch.
std::vector<BYTE> PlaceableWmf()
{
    std::vector<BYTE> b = ReadMetafileFixture("hand.wmf");
    EXPECT_FALSE(b.empty());
    return b;
}

// The fixture's metafile without its window records (its first two).
std::vector<BYTE> PlaceableWmfWithoutWindow()
{
    std::vector<BYTE> b = PlaceableWmf();
    // The two records follow both headers directly and take 10 bytes each, hence the 20 bytes cut
    // from here.
    const size_t at = sizeof(PLACEABLEMETAHEADER) + sizeof(METAHEADER);
    b.erase(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + 20));
    METAHEADER mh;
    std::memcpy(&mh, b.data() + sizeof(PLACEABLEMETAHEADER), sizeof(mh));
    // mtSize counts 16-bit words, so 20 bytes less are 10 words less. The placeable header needs
    // no change, because its checksum covers only its own fields. The header is copied out and
    // back with memcpy since it lies at an arbitrary place in a byte buffer.
    mh.mtSize -= 10;
    std::memcpy(b.data() + sizeof(PLACEABLEMETAHEADER), &mh, sizeof(mh));
    return b;
}

// SetMetaFileBitsEx wants bytes that begin with the METAHEADER, so the placeable header is skipped
// and its size and scale are lost here. A caller that needs them passes them to PictBlock. The
// input must be at least as long as a placeable header.
HMETAFILE MetaFileOf(const std::vector<BYTE>& placeable)
{
    return SetMetaFileBitsEx(static_cast<UINT>(placeable.size() - sizeof(PLACEABLEMETAHEADER)),
                             placeable.data() + sizeof(PLACEABLEMETAHEADER));
}

// The block holds only the metafile's handle, not its bytes. Both belong together from here on:
// once the clipboard has accepted the block, the test frees neither.
HGLOBAL PictBlock(LONG mm, LONG x, LONG y, HMETAFILE hmf)
{
    METAFILEPICT mfp{mm, x, y, hmf};
    return AfxGlobalFromBytes(&mfp, sizeof(mfp));
}

// Returns a copy of the fields, so the block is unlocked again before they are used. The hMF in
// the copy is still the one the block refers to, and the caller must not delete it.
METAFILEPICT PictOf(HANDLE h)
{
    METAFILEPICT mfp{};
    EXPECT_GE(GlobalSize(h), sizeof(mfp));
    std::memcpy(&mfp, GlobalLock(h), sizeof(mfp));
    GlobalUnlock(h);
    return mfp;
}

// Plays into a fresh raster of fixed size, stretching the metafile's frame to the whole of it. Two
// metafiles can thus be compared pixel by pixel whatever their own frames are. The handle stays
// with its owner.
QImage Played(HENHMETAFILE h)
{
    RasterFixture f(W, H);
    RECT rc{0, 0, W, H};
    EXPECT_TRUE(PlayEnhMetaFile(&f.dc, h, &rc));
    return f.Pixels();
}

// A bottom-up 8-bit DIB of a 3 x 2 picture with a four-colour table.
std::vector<BYTE> PaletteDib()
{
    BITMAPINFOHEADER h{};
    Dib::FillHeader(h, 3, 2, 8);
    // With 8 bits a count of 0 would mean a full table of 256 colours, so the four entries have to
    // be declared. RGBQUAD stores blue first, which makes {0, 0, 255, 0} red.
    h.biClrUsed = 4;
    const RGBQUAD table[4] = {{0, 0, 0, 0}, {0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}};
    // Rows are padded to 32 bits, so 3 pixels of 8 bits take 4 bytes. The whole block is 40 + 16 +
    // 2 * 4 = 64 bytes, and the damaged variants further down are cut relative to that layout.
    const int stride = Dib::Stride(3, 8);
    std::vector<BYTE> dib(sizeof(h) + sizeof(table) + static_cast<size_t>(stride) * 2, 0);
    std::memcpy(dib.data(), &h, sizeof(h));
    std::memcpy(dib.data() + sizeof(h), table, sizeof(table));
    BYTE* bits = dib.data() + sizeof(h) + sizeof(table);
    bits[0] = 1;          // bottom-left red
    bits[2] = 2;          // bottom-right green
    bits[stride + 1] = 3; // top-middle blue
    return dib;
}

// A handle that is no bitmap gives a null image, so a comparison with the expected picture fails
// instead of following a null pointer.
QImage BitmapImage(HANDLE h)
{
    CBitmap* pBitmap = CBitmap::FromHandle(static_cast<HBITMAP>(h));
    return pBitmap != nullptr ? pBitmap->ToImage() : QImage();
}

// Each call takes the format found before it, beginning with 0, and 0 also marks the end. The
// clipboard must be open. The order is part of what the tests check: formats that were put come
// before those made from them.
std::vector<UINT> Enumerated()
{
    std::vector<UINT> formats;
    for (UINT f = EnumClipboardFormats(0); f != 0; f = EnumClipboardFormats(f))
        formats.push_back(f);
    return formats;
}

// Another program's data: the given MIME types of what is there now, or
// the given bytes.
void PutForeign(const QString& mime, const QByteArray& bytes)
{
    // The clipboard takes ownership of the object, so it is not deleted here. Setting it replaces
    // whatever the framework had published, which makes the next read go by the MIME bytes alone.
    auto* pData = new QMimeData;
    pData->setData(mime, bytes);
    QGuiApplication::clipboard()->setMimeData(pData);
}

// Reads through Qt and not through the framework's clipboard functions, so it sees what another
// program would see and needs no OpenClipboard. A missing format gives an empty array.
QByteArray Published(const QString& mime)
{
    const QMimeData* pData = QGuiApplication::clipboard()->mimeData();
    return pData != nullptr && pData->hasFormat(mime) ? pData->data(mime) : QByteArray();
}

// Gives each test a window to open the clipboard with, and an empty clipboard afterwards. Tests
// may therefore end, or stop at a failed assertion, with the clipboard still open.
class ClipboardPictureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The application object has to exist before a window is made. If the window fails, the
        // assertion keeps the test body from running.
        EnsureQtApp();
        ASSERT_TRUE(m_wnd.CreateEx(0, nullptr, "clip", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0));
    }
    void TearDown() override
    {
        // Several tests end with the clipboard open, so it is closed first and then opened anew
        // for m_wnd. Emptying it releases the handles that the test gave away.
        CloseClipboard();
        // Leave nothing of ours behind for the next test.
        if (OpenClipboard(&m_wnd))
        {
            EmptyClipboard();
            CloseClipboard();
        }
    }
    // Replaces the whole contents with one format. On success the handle belongs to the clipboard;
    // on failure it is still the caller's, although the earlier contents may already be gone. The
    // clipboard is closed again whether or not the format was taken.
    bool Put(UINT format, HANDLE h)
    {
        if (!OpenClipboard(&m_wnd))
            return false;
        EmptyClipboard();
        const bool bPut = SetClipboardData(format, h) != nullptr;
        CloseClipboard();
        return bPut;
    }
    CWnd m_wnd;
};

TEST_F(ClipboardPictureTest, EnhancedMetafileRoundTripsAndTravelsAsEmfBytes)
{
    HENHMETAFILE hemf = RecordPicture();
    ASSERT_NE(hemf, nullptr);
    // The bytes and the pixels are taken before Put, while the handle is still the test's own. All
    // later comparisons go against these two copies.
    const std::vector<BYTE> bits = EmfBits(hemf);
    const QImage expected = Played(hemf);
    ASSERT_EQ(expected.pixelColor(5, 5), QColor(255, 0, 0));
    ASSERT_EQ(expected.pixelColor(25, 21), QColor(0, 0, 255));
    ASSERT_TRUE(Put(CF_ENHMETAFILE, hemf)); // the clipboard owns it now

    EXPECT_EQ(ToVector(Published("image/emf")), bits);
    EXPECT_EQ(ToVector(Published("image/x-emf")), bits);

    ASSERT_TRUE(OpenClipboard(&m_wnd));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_ENHMETAFILE));
    // No Windows metafile can be made from an enhanced one here.
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_METAFILEPICT));
    EXPECT_EQ(GetClipboardData(CF_METAFILEPICT), nullptr);
    // While the data is our own, the very handle that was put comes back, not a copy, so it must
    // not be deleted here.
    EXPECT_EQ(GetClipboardData(CF_ENHMETAFILE), static_cast<HANDLE>(hemf));
    CloseClipboard();

    // The bytes as another program offers them play to the same pixels.
    for (const char* mime : {"image/emf", "image/x-emf"})
    {
        SCOPED_TRACE(mime);
        PutForeign(mime, ToBytes(bits));
        ASSERT_TRUE(OpenClipboard(&m_wnd));
        // A foreign metafile is offered in this one form only, just as our own is.
        EXPECT_EQ(Enumerated(), std::vector<UINT>{CF_ENHMETAFILE});
        auto hBack = static_cast<HENHMETAFILE>(GetClipboardData(CF_ENHMETAFILE));
        ASSERT_NE(hBack, nullptr);
        EXPECT_EQ(EmfBits(hBack), bits);
        EXPECT_EQ(Played(hBack), expected);
        EXPECT_EQ(GetClipboardData(CF_ENHMETAFILE), static_cast<HANDLE>(hBack)); // kept while open
        CloseClipboard();
    }

    // Bytes that are no metafile give nothing.
    PutForeign("image/emf", QByteArray(200, 'x'));
    ASSERT_TRUE(OpenClipboard(&m_wnd));
    // The format is offered on the strength of the MIME type, and the bytes are looked at only
    // when the handle is asked for. That is why the two answers differ, and why callers must still
    // check for null.
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_ENHMETAFILE));
    EXPECT_EQ(GetClipboardData(CF_ENHMETAFILE), nullptr);
}

TEST_F(ClipboardPictureTest, MetafilePictRoundTripsAndGivesAnEnhancedMetafile)
{
    const std::vector<BYTE> file = PlaceableWmf();
    HMETAFILE hmf = MetaFileOf(file);
    ASSERT_NE(hmf, nullptr);
    // The extents are in hundredths of a millimetre and describe the same 40 x 30 window at 96
    // units per inch that the fixture's own header gives.
    HGLOBAL hPict = PictBlock(MM_ANISOTROPIC, 1058, 794, hmf);
    ASSERT_TRUE(Put(CF_METAFILEPICT, hPict));

    // Other programs get a placeable file of the metafile's window.
    const QByteArray wmf = Published("image/wmf");
    EXPECT_EQ(Published("image/x-wmf"), wmf);
    PLACEABLEMETAHEADER ph;
    ASSERT_TRUE(ReadPlaceableHeader(reinterpret_cast<const BYTE*>(wmf.constData()), wmf.size(), ph));
    EXPECT_EQ(ph.left, 0);
    EXPECT_EQ(ph.top, 0);
    EXPECT_EQ(ph.right, W);
    EXPECT_EQ(ph.bottom, H);
    EXPECT_EQ(ph.inch, 96);
    WORD sum = 0;
    // The checksum of a placeable header is the exclusive or of the ten 16-bit words before it,
    // that is of its first 20 bytes.
    for (int i = 0; i < 10; ++i)
        sum ^= reinterpret_cast<const WORD*>(wmf.constData())[i];
    EXPECT_EQ(ph.checksum, sum);
    // Past the placeable header the published file must be the metafile byte for byte; only the
    // header is written anew.
    EXPECT_EQ(wmf.mid(sizeof(PLACEABLEMETAHEADER)), ToBytes(file).mid(sizeof(PLACEABLEMETAHEADER)));

    // A reference picture is made without the clipboard. The handle field is 0 because the
    // metafile's bytes follow the structure directly in the block.
    METAFILEPICT32 stored{MM_ANISOTROPIC, 1058, 794, 0};
    std::vector<BYTE> block(sizeof(stored));
    std::memcpy(block.data(), &stored, sizeof(stored));
    block.insert(block.end(), file.begin() + sizeof(PLACEABLEMETAHEADER), file.end());
    HENHMETAFILE hDirect = MetafilePictBlockToEnhMetaFile(block.data(), block.size());
    ASSERT_NE(hDirect, nullptr);
    const QImage expected = Played(hDirect);
    // This metafile never went to the clipboard, so the test deletes it, after its pixels have
    // been taken.
    DeleteEnhMetaFile(hDirect);
    // A known pixel shows that the reference is not blank; otherwise two empty pictures would
    // compare as equal below.
    EXPECT_EQ(expected.pixelColor(5, 5), QColor(0, 0, 255));

    ASSERT_TRUE(OpenClipboard(&m_wnd));
    EXPECT_EQ(Enumerated(), (std::vector<UINT>{CF_METAFILEPICT, CF_ENHMETAFILE}));
    EXPECT_EQ(GetClipboardData(CF_METAFILEPICT), hPict);
    auto hemf = static_cast<HENHMETAFILE>(GetClipboardData(CF_ENHMETAFILE));
    ASSERT_NE(hemf, nullptr);
    ENHMETAHEADER eh{};
    GetEnhMetaFileHeader(hemf, sizeof(eh), &eh);
    // The frame is in hundredths of a millimetre too, so the extents of the METAFILEPICT must
    // arrive in it unchanged.
    EXPECT_EQ(eh.rclFrame.right, 1058);
    EXPECT_EQ(eh.rclFrame.bottom, 794);
    EXPECT_EQ(Played(hemf), expected);
    CloseClipboard();

    // Another program's placeable file, with or without the window records.
    const struct
    {
        const char* name;
        std::vector<BYTE> bytes;
    } foreignFiles[] = {{"with the window records", file}, {"without them", PlaceableWmfWithoutWindow()}};
    for (const auto& foreign : foreignFiles)
    {
        SCOPED_TRACE(foreign.name);
        PutForeign("image/x-wmf", ToBytes(foreign.bytes));
        ASSERT_TRUE(OpenClipboard(&m_wnd));
        EXPECT_EQ(Enumerated(), (std::vector<UINT>{CF_METAFILEPICT, CF_ENHMETAFILE}));
        HANDLE hBack = GetClipboardData(CF_METAFILEPICT);
        ASSERT_NE(hBack, nullptr);
        const METAFILEPICT mfp = PictOf(hBack);
        EXPECT_EQ(mfp.mm, MM_ANISOTROPIC);
        // The extents are worked out from the placeable header: 40 / 96 inch * 2540 = 1058.33
        // gives 1058, and 30 / 96 * 2540 = 793.75 gives 794, so the result is rounded and not cut
        // off. The file without window records must give the same, as the header is all it has to
        // tell its size.
        EXPECT_EQ(mfp.xExt, 1058);
        EXPECT_EQ(mfp.yExt, 794);
        ASSERT_NE(mfp.hMF, nullptr);
        auto hBackEmf = static_cast<HENHMETAFILE>(GetClipboardData(CF_ENHMETAFILE));
        ASSERT_NE(hBackEmf, nullptr);
        EXPECT_EQ(Played(hBackEmf), expected);
        CloseClipboard();
    }

    // Damaged files give nothing.
    std::vector<BYTE> zeroInch = file;
    // Bytes 14 and 15 hold the units per inch, after the key, the handle and the four edges. The
    // picture's size is its edges divided by this number, so 0 leaves it without a size.
    zeroInch[14] = zeroInch[15] = 0;
    const struct
    {
        const char* name;
        QByteArray bytes;
    } damaged[] = {{"zero units per inch", ToBytes(zeroInch)},
                   {"cut after 30 bytes", ToBytes(file).left(30)},
                   {"not a metafile", QByteArray("not a metafile")}};
    // The cut file keeps the 22 bytes of the placeable header and 8 of the 18 bytes of the
    // METAHEADER. The enhanced form is asked for as well, since it would have to be made from the
    // same bytes.
    for (const auto& bad : damaged)
    {
        SCOPED_TRACE(bad.name);
        PutForeign("image/wmf", bad.bytes);
        ASSERT_TRUE(OpenClipboard(&m_wnd));
        EXPECT_EQ(GetClipboardData(CF_METAFILEPICT), nullptr);
        EXPECT_EQ(GetClipboardData(CF_ENHMETAFILE), nullptr);
        CloseClipboard();
    }
}

TEST_F(ClipboardPictureTest, MetafilePictComesBackExactlyToOurOwnPrograms)
{
    // An aspect ratio only: no placeable header can say this.
    const std::vector<BYTE> file = PlaceableWmf();
    HMETAFILE hmf = MetaFileOf(file);
    ASSERT_TRUE(Put(CF_METAFILEPICT, PictBlock(MM_ISOTROPIC, -400, -300, hmf)));

    // Everything we published, as another instance of the program sees it.
    const QMimeData* pOurs = QGuiApplication::clipboard()->mimeData();
    // The copy is filled completely before it is set, because setting it replaces the object that
    // pOurs points to. After that pOurs must not be used.
    auto* pCopy = new QMimeData;
    for (const QString& mime : pOurs->formats())
        pCopy->setData(mime, pOurs->data(mime));
    QGuiApplication::clipboard()->setMimeData(pCopy);

    ASSERT_TRUE(OpenClipboard(&m_wnd));
    // No owner means that the clipboard no longer counts as ours. What follows is then rebuilt
    // from the published bytes and not taken from the handle that was put.
    EXPECT_EQ(GetClipboardOwner(), nullptr);
    HANDLE h = GetClipboardData(CF_METAFILEPICT);
    ASSERT_NE(h, nullptr);
    const METAFILEPICT mfp = PictOf(h);
    EXPECT_EQ(mfp.mm, MM_ISOTROPIC);
    EXPECT_EQ(mfp.xExt, -400);
    EXPECT_EQ(mfp.yExt, -300);
    // The first call, without a buffer, only returns the size; the second fills the bytes.
    std::vector<BYTE> bits(GetMetaFileBitsEx(mfp.hMF, 0, nullptr));
    GetMetaFileBitsEx(mfp.hMF, static_cast<UINT>(bits.size()), bits.data());
    EXPECT_EQ(bits, std::vector<BYTE>(file.begin() + sizeof(PLACEABLEMETAHEADER), file.end()));
}

TEST_F(ClipboardPictureTest, BitmapIsReadAsBitmapAndAsDibAndTravelsAsPng)
{
    const QImage image = Corners();
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateFromImage(image));
    // Detach takes the handle away from the wrapper, whose destructor would otherwise delete it.
    // After Put the clipboard owns it.
    HBITMAP hBitmap = static_cast<HBITMAP>(bitmap.Detach());
    ASSERT_TRUE(Put(CF_BITMAP, hBitmap));

    ASSERT_TRUE(OpenClipboard(&m_wnd));
    EXPECT_EQ(Enumerated(), (std::vector<UINT>{CF_BITMAP, CF_DIB}));
    EXPECT_EQ(GetClipboardData(CF_BITMAP), static_cast<HANDLE>(hBitmap));
    HANDLE hDib = GetClipboardData(CF_DIB);
    ASSERT_NE(hDib, nullptr);
    const std::vector<BYTE> dib = BytesOf(hDib);
    BITMAPINFOHEADER bih;
    ASSERT_GE(dib.size(), sizeof(bih));
    std::memcpy(&bih, dib.data(), sizeof(bih));
    EXPECT_EQ(bih.biBitCount, 24);
    EXPECT_EQ(bih.biHeight, 4); // bottom-up
    EXPECT_EQ(DibImage(dib), image);
    CloseClipboard();

    // Other programs find PNG, a BMP file and an image.
    QImage png;
    ASSERT_TRUE(png.loadFromData(Published("image/png"), "PNG"));
    // The image loaders pick a pixel format of their own, and QImage compares images of different
    // formats as unequal, so each is converted to the format of the original first.
    EXPECT_EQ(png.convertToFormat(QImage::Format_RGB32), image);
    QImage bmp;
    ASSERT_TRUE(bmp.loadFromData(Published("image/bmp"), "BMP"));
    EXPECT_EQ(bmp.convertToFormat(QImage::Format_RGB32), image);
    EXPECT_EQ(qvariant_cast<QImage>(QGuiApplication::clipboard()->mimeData()->imageData()), image);

    // A monochrome bitmap makes a 1-bit DIB.
    const BYTE rows[4] = {0xA0, 0, 0x50, 0}; // 4 x 2, rows padded to 16 bits
    CBitmap mono;
    ASSERT_TRUE(mono.CreateBitmap(4, 2, 1, 1, rows));
    ASSERT_TRUE(Put(CF_BITMAP, mono.Detach()));
    ASSERT_TRUE(OpenClipboard(&m_wnd));
    hDib = GetClipboardData(CF_DIB);
    ASSERT_NE(hDib, nullptr);
    const std::vector<BYTE> monoDib = BytesOf(hDib);
    std::memcpy(&bih, monoDib.data(), sizeof(bih));
    EXPECT_EQ(bih.biBitCount, 1);
    const QImage monoImage = DibImage(monoDib);
    ASSERT_EQ(monoImage.size(), QSize(4, 2));
    // A set bit is white. The first row, 0xA0, begins 1010, so pixel 0 is white and pixel 1 black;
    // the second, 0x50, begins 0101, so its pixel 1 is white. Checking both rows also shows that
    // they were not swapped in the bottom-up DIB.
    EXPECT_EQ(monoImage.pixelColor(0, 0), QColor(255, 255, 255));
    EXPECT_EQ(monoImage.pixelColor(1, 0), QColor(0, 0, 0));
    EXPECT_EQ(monoImage.pixelColor(1, 1), QColor(255, 255, 255));
}

TEST_F(ClipboardPictureTest, BitmapPutWithoutDetachingOutlivesItsWrapper)
{
    HANDLE hPut = nullptr;
    {
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.CreateFromImage(Corners()));
        ASSERT_TRUE(OpenClipboard(&m_wnd));
        EmptyClipboard();
        // Without Detach the wrapper still owns the bitmap and will delete it. The clipboard has
        // to hold a reference of its own for the handle to remain valid after the block ends.
        hPut = SetClipboardData(CF_BITMAP, bitmap.m_hObject);
        ASSERT_NE(hPut, nullptr);
        // Put again: still one reference of the clipboard's own.
        EXPECT_EQ(SetClipboardData(CF_BITMAP, bitmap.m_hObject), hPut);
        CloseClipboard();
    } // the wrapper deletes its bitmap here
    ASSERT_TRUE(OpenClipboard(&m_wnd));
    HANDLE h = GetClipboardData(CF_BITMAP);
    // The same handle value comes back although its wrapper is gone, and the pixels read next show
    // that the bitmap behind it is still there.
    EXPECT_EQ(h, hPut);
    EXPECT_EQ(BitmapImage(h), Corners());
    HANDLE hDib = GetClipboardData(CF_DIB);
    ASSERT_NE(hDib, nullptr);
    EXPECT_EQ(DibImage(BytesOf(hDib)), Corners());
    EmptyClipboard(); // lets the last reference go
}

// The picture other programs get is the bitmap as it was put: the pixels
// are shared, not copied, so a later drawing into the bitmap must not reach it.
TEST_F(ClipboardPictureTest, DrawingIntoAPutBitmapLeavesThePublishedPicture)
{
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateFromImage(Corners()));
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* pOld = dc.SelectObject(&bitmap);
    ASSERT_TRUE(OpenClipboard(&m_wnd));
    EmptyClipboard();
    ASSERT_NE(SetClipboardData(CF_BITMAP, bitmap.m_hObject), nullptr);
    CloseClipboard();
    // The bitmap was selected into this DC before it was put, so the fill goes straight into its
    // pixels. It is larger than the picture, so nothing of the corners would survive if it reached
    // the published image.
    dc.PatBlt(0, 0, 64, 64, BLACKNESS);
    dc.SelectObject(pOld);
    EXPECT_EQ(qvariant_cast<QImage>(QGuiApplication::clipboard()->mimeData()->imageData()), Corners());
    ASSERT_TRUE(OpenClipboard(&m_wnd));
    EmptyClipboard();
    CloseClipboard();
}

// A bitmap rendered late is made once, on the first request from here or
// from another program, and never once the clipboard has let it go.
TEST_F(ClipboardPictureTest, BitmapRenderedLateIsMadeOnceWhenFirstAsked)
{
    struct Case
    {
        const char* name;
        bool bAskHere; // this process reads CF_BITMAP first, else another program reads PNG
    };
    // The two cases differ in who triggers the rendering: a framework read, or a MIME request
    // through Qt. The requests after it are the same for both, and must be served from the bitmap
    // already made.
    const Case cases[] = {{"read here", true}, {"read by another program", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        int nRendered = 0;
        ASSERT_TRUE(OpenClipboard(&m_wnd));
        EmptyClipboard();
        // The callback refers to nRendered, which lives for one pass of the loop, so it has to be
        // run or dropped before the pass ends. It detaches the bitmap because the handle passes to
        // the clipboard; the wrapper would delete it on return.
        ASSERT_TRUE(AfxSetClipboardDataLater(CF_BITMAP, [&nRendered] {
            ++nRendered;
            CBitmap bitmap;
            bitmap.CreateFromImage(Corners());
            return static_cast<HBITMAP>(bitmap.Detach());
        }));
        // Both formats are listed before any bitmap exists. Neither listing them nor closing the
        // clipboard may call the callback, as the count of 0 below shows.
        EXPECT_EQ(Enumerated(), (std::vector<UINT>{CF_BITMAP, CF_DIB}));
        CloseClipboard();
        EXPECT_EQ(nRendered, 0);
        EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasImage());

        if (c.bAskHere)
        {
            ASSERT_TRUE(OpenClipboard(&m_wnd));
            HANDLE h = GetClipboardData(CF_BITMAP);
            EXPECT_EQ(BitmapImage(h), Corners());
            EXPECT_EQ(GetClipboardData(CF_BITMAP), h);
            EXPECT_EQ(DibImage(BytesOf(GetClipboardData(CF_DIB))), Corners());
            CloseClipboard();
        }
        QImage png;
        ASSERT_TRUE(png.loadFromData(Published("image/png"), "PNG"));
        EXPECT_EQ(png.convertToFormat(QImage::Format_RGB32), Corners());
        QImage bmp;
        ASSERT_TRUE(bmp.loadFromData(Published("image/bmp"), "BMP"));
        EXPECT_EQ(bmp.convertToFormat(QImage::Format_RGB32), Corners());
        EXPECT_EQ(qvariant_cast<QImage>(QGuiApplication::clipboard()->mimeData()->imageData()), Corners());
        // One call has served the framework reads, if there were any, and the PNG, the BMP and the
        // image.
        EXPECT_EQ(nRendered, 1);
    }

    // Let go before anyone asked: never rendered.
    int nRendered = 0;
    ASSERT_TRUE(OpenClipboard(&m_wnd));
    EmptyClipboard();
    ASSERT_TRUE(AfxSetClipboardDataLater(CF_BITMAP, [&nRendered] {
        ++nRendered;
        return static_cast<HBITMAP>(nullptr);
    }));
    // Emptying drops the callback along with the promised format, so the read after it finds
    // nothing and the count stays at 0.
    EmptyClipboard();
    EXPECT_EQ(GetClipboardData(CF_BITMAP), nullptr);
    // Only bitmaps, and only with the clipboard open.
    EXPECT_FALSE(AfxSetClipboardDataLater(CF_DIB, [] { return static_cast<HBITMAP>(nullptr); }));
    CloseClipboard();
    EXPECT_FALSE(AfxSetClipboardDataLater(CF_BITMAP, [] { return static_cast<HBITMAP>(nullptr); }));
    EXPECT_EQ(nRendered, 0);

    // A render that fails offers nothing and is not tried again.
    ASSERT_TRUE(OpenClipboard(&m_wnd));
    EmptyClipboard();
    ASSERT_TRUE(AfxSetClipboardDataLater(CF_BITMAP, [&nRendered] {
        ++nRendered;
        return static_cast<HBITMAP>(nullptr);
    }));
    // The first request calls the callback and gets null. The second must not call it again, so
    // the count goes from 0 to 1 and stays there.
    EXPECT_EQ(GetClipboardData(CF_BITMAP), nullptr);
    EXPECT_EQ(GetClipboardData(CF_BITMAP), nullptr);
    EXPECT_EQ(nRendered, 1);
    EmptyClipboard();
    CloseClipboard();
}

TEST_F(ClipboardPictureTest, DibIsReadAsBitmap)
{
    const std::vector<BYTE> dib = PaletteDib();
    HGLOBAL hDib = AfxGlobalFromBytes(dib.data(), dib.size());
    ASSERT_TRUE(Put(CF_DIB, hDib));

    ASSERT_TRUE(OpenClipboard(&m_wnd));
    EXPECT_EQ(Enumerated(), (std::vector<UINT>{CF_DIB, CF_BITMAP}));
    EXPECT_EQ(GetClipboardData(CF_DIB), hDib);
    HANDLE hBitmap = GetClipboardData(CF_BITMAP);
    ASSERT_NE(hBitmap, nullptr);
    EXPECT_EQ(GetObjectType(static_cast<HGDIOBJ>(hBitmap)), static_cast<DWORD>(OBJ_BITMAP));
    // The bitmap made from the DIB is kept, so asking again gives the same handle and not a second
    // bitmap.
    EXPECT_EQ(GetClipboardData(CF_BITMAP), hBitmap);
    const QImage image = BitmapImage(hBitmap);
    ASSERT_EQ(image.size(), QSize(3, 2));
    // The DIB's first row is the bottom one, so bits[0] shows at (0, 1) and bits[2] at (2, 1),
    // while bits[stride + 1] shows at (1, 0). Index 0, left everywhere else, is the black entry of
    // the table.
    EXPECT_EQ(image.pixelColor(0, 1), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(2, 1), QColor(0, 255, 0));
    EXPECT_EQ(image.pixelColor(1, 0), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(0, 0, 0));
    CloseClipboard();

    // Both forms put: each comes back as it was put, nothing is made.
    CBitmap other;
    ASSERT_TRUE(other.CreateFromImage(Corners()));
    HBITMAP hOther = static_cast<HBITMAP>(other.Detach());
    ASSERT_TRUE(OpenClipboard(&m_wnd));
    EmptyClipboard();
    HGLOBAL hDib2 = AfxGlobalFromBytes(dib.data(), dib.size());
    // The two handles hold different pictures, so a form made from the other could not pass for
    // the one that was put. The order of these calls is the order in which the formats are listed.
    SetClipboardData(CF_DIB, hDib2);
    SetClipboardData(CF_BITMAP, hOther);
    EXPECT_EQ(Enumerated(), (std::vector<UINT>{CF_DIB, CF_BITMAP}));
    EXPECT_EQ(GetClipboardData(CF_DIB), hDib2);
    EXPECT_EQ(GetClipboardData(CF_BITMAP), static_cast<HANDLE>(hOther));
    CloseClipboard();
    // The DIB's own bytes go out as the BMP file.
    const QByteArray file = Published("image/bmp");
    // Past the file header come the DIB's bytes unchanged, with its short table, and not a file
    // made from the other bitmap.
    EXPECT_EQ(file.mid(sizeof(BITMAPFILEHEADER)), ToBytes(dib));
}

TEST_F(ClipboardPictureTest, AnotherProgramsPngIsReadAsDibAndAsBitmap)
{
    const QImage image = Corners();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "PNG"));
    PutForeign("image/png", png);

    ASSERT_TRUE(OpenClipboard(&m_wnd));
    // A foreign picture is listed as a DIB first and a bitmap second, the reverse of the order for
    // a bitmap put by ourselves.
    EXPECT_EQ(Enumerated(), (std::vector<UINT>{CF_DIB, CF_BITMAP}));
    HANDLE hDib = GetClipboardData(CF_DIB);
    ASSERT_NE(hDib, nullptr);
    EXPECT_EQ(DibImage(BytesOf(hDib)), image);
    HANDLE hBitmap = GetClipboardData(CF_BITMAP);
    ASSERT_NE(hBitmap, nullptr);
    EXPECT_EQ(BitmapImage(hBitmap), image);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_ENHMETAFILE));
    CloseClipboard();

    // A BMP file whose bits start further on than its table ends.
    const std::vector<BYTE> dib = PaletteDib();
    const size_t table = sizeof(BITMAPINFOHEADER) + 4 * sizeof(RGBQUAD);
    // The table ends 40 + 16 = 56 bytes into the DIB, so with the 14 bytes of the file header and
    // the 6 of the gap the bits start at 76.
    BITMAPFILEHEADER fh{0x4D42, 0, 0, 0, static_cast<DWORD>(sizeof(fh) + table + 6)};
    QByteArray file(reinterpret_cast<const char*>(&fh), sizeof(fh));
    file += ToBytes(dib).left(static_cast<qsizetype>(table));
    // The filler is not zero, so a reader that took the bits from right after the table would get
    // wrong pixels. The DIB handed out must have the gap closed, as it has no field to tell of
    // one.
    file += QByteArray(6, '\x7F');
    file += ToBytes(dib).mid(static_cast<qsizetype>(table));
    PutForeign("image/bmp", file);
    ASSERT_TRUE(OpenClipboard(&m_wnd));
    hDib = GetClipboardData(CF_DIB);
    ASSERT_NE(hDib, nullptr);
    EXPECT_EQ(BytesOf(hDib), dib);
}

TEST_F(ClipboardPictureTest, DamagedDibsAreNotMadeIntoBitmapsNorOffered)
{
    const std::vector<BYTE> good = PaletteDib();
    std::vector<BYTE> hugeTable = good;
    // The count is stored low byte first in bytes 32 to 35. At 4 bytes an entry such a table would
    // take 262144 bytes, in a block of 64.
    hugeTable[32] = 0x00; // biClrUsed 0x10000: the table runs past the block
    hugeTable[33] = 0x00;
    hugeTable[34] = 0x01;
    std::vector<BYTE> wide = good;
    // Two rows of 64 bytes need 128 bytes, but only 8 follow the table.
    wide[4] = 0x40; // width 64: the rows run past the block
    std::vector<BYTE> bitfields(good.begin(), good.begin() + sizeof(BITMAPINFOHEADER));
    bitfields[14] = 16; // 16 bits with masks that are not there
    bitfields[16] = BI_BITFIELDS;
    // The cuts leave 20 of the 40 header bytes, 6 of the 16 table bytes, and all but the last byte
    // of the bits. That last byte is only padding of the top row, yet a block without it still
    // counts as too short.
    const struct
    {
        const char* name;
        std::vector<BYTE> dib;
    } damaged[] = {
        {"cut inside the header", std::vector<BYTE>(good.begin(), good.begin() + 20)},
        {"cut inside the table", std::vector<BYTE>(good.begin(), good.begin() + sizeof(BITMAPINFOHEADER) + 6)},
        {"cut inside the bits", std::vector<BYTE>(good.begin(), good.end() - 1)},
        {"huge table", hugeTable},
        {"too wide", wide},
        {"missing masks", bitfields},
    };
    for (const auto& c : damaged)
    {
        SCOPED_TRACE(c.name);
        const std::vector<BYTE>& dib = c.dib;
        HGLOBAL h = AfxGlobalFromBytes(dib.data(), dib.size());
        ASSERT_TRUE(Put(CF_DIB, h));
        const QMimeData* pData = QGuiApplication::clipboard()->mimeData();
        // A damaged DIB is accepted and handed back as it is within the program, but no picture is
        // published for others, since it would have to be made from the block.
        EXPECT_FALSE(pData->hasFormat("image/bmp"));
        EXPECT_FALSE(pData->hasImage());
        ASSERT_TRUE(OpenClipboard(&m_wnd));
        EXPECT_EQ(GetClipboardData(CF_DIB), h); // kept as put
        EXPECT_EQ(GetClipboardData(CF_BITMAP), nullptr);
        CloseClipboard();

        // The same as another program's BMP file.
        BITMAPFILEHEADER fh{0x4D42, 0, 0, 0, 0};
        PutForeign("image/bmp", QByteArray(reinterpret_cast<const char*>(&fh), sizeof(fh)) + ToBytes(dib));
        ASSERT_TRUE(OpenClipboard(&m_wnd));
        EXPECT_EQ(GetClipboardData(CF_BITMAP), nullptr);
        CloseClipboard();
    }
}

TEST_F(ClipboardPictureTest, HandlesOfAnotherKindAreRefused)
{
    const std::vector<BYTE> dib = PaletteDib();
    HGLOBAL hBlock = AfxGlobalFromBytes(dib.data(), dib.size());
    METAFILEPICT noMetafile{MM_ANISOTROPIC, 100, 100, nullptr};
    HGLOBAL hNoMetafile = AfxGlobalFromBytes(&noMetafile, sizeof(noMetafile));
    // 8 bytes are fewer than a METAFILEPICT needs, so the size must be checked before its fields
    // are read.
    HGLOBAL hShort = AfxGlobalFromBytes(dib.data(), 8);
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));

    ASSERT_TRUE(OpenClipboard(&m_wnd));
    EmptyClipboard();
    // The block holds a valid DIB but is no GDI object, while the pen is a GDI object of the wrong
    // kind. Each format thus has to check what sort of handle it is given, and a refusal must
    // leave no format behind.
    EXPECT_EQ(SetClipboardData(CF_BITMAP, hBlock), nullptr);
    EXPECT_EQ(SetClipboardData(CF_BITMAP, static_cast<HGDIOBJ>(pen.m_hObject)), nullptr);
    EXPECT_EQ(SetClipboardData(CF_METAFILEPICT, hNoMetafile), nullptr);
    EXPECT_EQ(SetClipboardData(CF_METAFILEPICT, hShort), nullptr);
    EXPECT_EQ(SetClipboardData(CF_DIB, static_cast<HGDIOBJ>(pen.m_hObject)), nullptr);
    EXPECT_EQ(CountClipboardFormats(), 0);
    CloseClipboard();
    // Refused handles stay the caller's.
    EXPECT_EQ(GlobalFree(hBlock), nullptr);
    EXPECT_EQ(GlobalFree(hNoMetafile), nullptr);
    EXPECT_EQ(GlobalFree(hShort), nullptr);
}

TEST_F(ClipboardPictureTest, PuttingAFormatAgainReplacesItsHandle)
{
    // Both record the same picture, so only the handle values tell which of them the clipboard
    // holds.
    HENHMETAFILE first = RecordPicture();
    HENHMETAFILE second = RecordPicture();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(OpenClipboard(&m_wnd));
    EmptyClipboard();
    EXPECT_EQ(SetClipboardData(CF_ENHMETAFILE, first), static_cast<HANDLE>(first));
    // The test must not use or delete the first handle after this. The second is released when
    // TearDown empties the clipboard.
    EXPECT_EQ(SetClipboardData(CF_ENHMETAFILE, second), static_cast<HANDLE>(second)); // first is deleted
    EXPECT_EQ(CountClipboardFormats(), 1);
    EXPECT_EQ(GetClipboardData(CF_ENHMETAFILE), static_cast<HANDLE>(second));
}

} // namespace

} // namespace clipboard_picture_test
