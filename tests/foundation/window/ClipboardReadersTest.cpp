// The paste commands' readers of the clipboard's pictures.
#include "foundation/window/ClipboardReaders.h"

#include "framework/gdi/Dib.h"
#include "framework/gdi/EmfPlayer.h"
#include "framework/gdi/MetaFileDC.h"
#include "framework/gdi/WmfPlayer.h"
#include "framework/win/Clipboard.h"

#include "tests/support/ImageFixtures.h"
#include "tests/support/Metafiles.h"
#include "tests/support/QtApp.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace clipboard_readers_test
{

namespace
{

// A bottom-up 16-bit BI_RGB DIB (5-5-5, no masks) of two pixels per row.
std::vector<BYTE> Dib16()
{
    BITMAPINFOHEADER h{};
    Dib::FillHeader(h, 2, 2, 16);
    // Two pixels of two bytes make a 4-byte row, already a multiple of four as DIB rows must be,
    // so the two rows take exactly 8 bytes without padding.
    std::vector<BYTE> dib(sizeof(h) + 8, 0);
    std::memcpy(dib.data(), &h, sizeof(h));
    const WORD px[4] = {0x7C00, 0x03E0, 0x001F, 0x7FFF}; // bottom: red, green; top: blue, white
    std::memcpy(dib.data() + sizeof(h), px, sizeof(px));
    return dib;
}

// A top-down 32-bit BI_BITFIELDS DIB with its three masks after the header.
std::vector<BYTE> Dib32Bitfields()
{
    BITMAPINFOHEADER h{};
    // The negative height is what makes the DIB top-down; it has a single row.
    Dib::FillHeader(h, 2, -1, 32);
    h.biCompression = BI_BITFIELDS;
    // The masks differ from the usual 32-bit layout on purpose: a reader that ignored them would
    // take 0x0000FF00 for green instead of red.
    const DWORD masks[3] = {0x0000FF00, 0x00FF0000, 0xFF000000}; // red, green, blue
    const DWORD px[2] = {0x0000FF00, 0xFF000000};                // red, blue
    // The order is fixed: 40 bytes of header, 12 of masks, then 8 of pixels. A reader that started
    // right after the header would take the masks for pixels.
    std::vector<BYTE> dib(sizeof(h) + sizeof(masks) + sizeof(px));
    std::memcpy(dib.data(), &h, sizeof(h));
    std::memcpy(dib.data() + sizeof(h), masks, sizeof(masks));
    std::memcpy(dib.data() + sizeof(h) + sizeof(masks), px, sizeof(px));
    return dib;
}

// The caller owns the returned handle and must either give it to the clipboard or delete it.
HENHMETAFILE RecordPicture()
{
    return RecordMetafile([](CDC& dc) { dc.FillSolidRect(2, 2, 10, 8, RGB(255, 0, 0)); });
}

// Fixture for tests that share one clipboard. Each test fills it through one of the two helpers,
// which leave it open for the reader, and TearDown empties it so that no data reaches the next
// test.
class ClipboardReadersTest : public ::testing::Test
{
protected:
    void SetUp() override { EnsureQtApp(); }
    void TearDown() override
    {
        // Some tests end with the clipboard still open, and a failed ASSERT may also leave it so.
        // It is closed first and then opened afresh for emptying.
        CloseClipboard();
        if (OpenClipboard(nullptr))
        {
            EmptyClipboard();
            CloseClipboard();
        }
    }
    // Puts the handle and leaves the clipboard open, as the paste commands read it.
    void PutAndOpen(UINT format, HANDLE h)
    {
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        // On success the clipboard owns the handle, so callers must not free it afterwards.
        ASSERT_NE(SetClipboardData(format, h), nullptr);
        CloseClipboard();
        ASSERT_TRUE(OpenClipboard(nullptr));
    }
    // Puts raw bytes under a MIME name through Qt, as another program would. No metafile function
    // sees them on the way in, which lets a test offer damaged data.
    void ForeignAndOpen(const char* mime, const QByteArray& bytes)
    {
        auto* pData = new QMimeData;
        pData->setData(mime, bytes);
        // The clipboard takes ownership of the QMimeData, so it is not deleted here.
        QGuiApplication::clipboard()->setMimeData(pData);
        ASSERT_TRUE(OpenClipboard(nullptr));
    }
};

TEST_F(ClipboardReadersTest, BitmapBecomesADibOrABmpFile)
{
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateFromImage(Corners()));
    // Detach keeps the CBitmap destructor from deleting a bitmap that now belongs to the
    // clipboard.
    PutAndOpen(CF_BITMAP, bitmap.Detach());

    const CPackedDib dib = GetClipboardBitmapDIB(false);
    const BITMAPINFOHEADER h = HeaderOf(dib);
    EXPECT_EQ(h.biBitCount, 24);
    EXPECT_EQ(h.biHeight, 4);
    EXPECT_EQ(DibImage(dib), Corners());

    const CPackedDib file = GetClipboardBitmapDIB(true);
    // The argument true adds only the 14-byte file header; the DIB behind it must be byte for byte
    // the one read with false, as checked below.
    ASSERT_EQ(file.size(), sizeof(BITMAPFILEHEADER) + dib.size());
    BITMAPFILEHEADER fh;
    std::memcpy(&fh, file.data(), sizeof(fh));
    // The braces make copies, because EXPECT_EQ binds its arguments by reference and the members
    // of this packed structure may be misaligned.
    EXPECT_EQ(WORD{fh.bfType}, 0x4D42);
    EXPECT_EQ(DWORD{fh.bfSize}, file.size());
    // At 24 bits there is no colour table, so the pixels start at 14 + 40 = 54.
    EXPECT_EQ(DWORD{fh.bfOffBits}, sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER));
    EXPECT_TRUE(std::equal(dib.begin(), dib.end(), file.begin() + sizeof(BITMAPFILEHEADER)));
    EXPECT_EQ(QtImage(file), Corners());
    CloseClipboard();

    // A monochrome bitmap gives 1 bit and its two colours.
    const BYTE rows[4] = {0xA0, 0, 0x50, 0};
    CBitmap mono;
    // CreateBitmap rows are padded to two bytes, so the four bytes are two rows. 0xA0 begins with
    // bits 1010, which gives white, black, white, black in the top row.
    ASSERT_TRUE(mono.CreateBitmap(4, 2, 1, 1, rows));
    PutAndOpen(CF_BITMAP, mono.Detach());
    const CPackedDib monoFile = GetClipboardBitmapDIB(true);
    std::memcpy(&fh, monoFile.data(), sizeof(fh));
    EXPECT_EQ(HeaderOf(monoFile, sizeof(fh)).biBitCount, 1);
    // One bit per pixel needs a table of two 4-byte colours before the pixels: 14 + 40 + 8 = 62.
    EXPECT_EQ(DWORD{fh.bfOffBits}, sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD));
    const QImage monoImage = QtImage(monoFile);
    ASSERT_EQ(monoImage.size(), QSize(4, 2));
    EXPECT_EQ(monoImage.pixelColor(0, 0), QColor(255, 255, 255));
    EXPECT_EQ(monoImage.pixelColor(1, 0), QColor(0, 0, 0));
}

TEST_F(ClipboardReadersTest, BitmapReaderTakesADibThatWasPut)
{
    const std::vector<BYTE> src = ReadImageFixture("bmp4.bmp");
    // A packed DIB is a BMP file without its file header, which is the form CF_DIB holds.
    const std::vector<BYTE> dib(src.begin() + sizeof(BITMAPFILEHEADER), src.end());
    PutAndOpen(CF_DIB, AfxGlobalFromBytes(dib.data(), dib.size()));
    const CPackedDib got = GetClipboardBitmapDIB(false);
    EXPECT_EQ(HeaderOf(got).biBitCount, 24);
    // Decoded pictures are compared rather than bytes, since the reader answers in 24 bits
    // whatever the source's layout.
    EXPECT_EQ(DibImage(got), DibImage(dib));
}

TEST_F(ClipboardReadersTest, DibIsReadAs24Bits)
{
    // The bits start where the header says: right after it for 16 bits
    // without masks, after the masks for BI_BITFIELDS.
    struct Case
    {
        const char* name;
        std::vector<BYTE> dib;
    };
    const std::vector<BYTE> bmp8 = ReadImageFixture("bmp8_topdown.bmp");
    const std::vector<BYTE> core = ReadImageFixture("core4.dib");
    const std::vector<Case> cases = {
        {"16-bit", Dib16()},
        {"32-bit bitfields", Dib32Bitfields()},
        {"8-bit top-down", std::vector<BYTE>(bmp8.begin() + sizeof(BITMAPFILEHEADER), bmp8.end())},
        {"core header", core},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const QImage expected = DibImage(c.dib);
        // Without this check two null images would compare equal and a case that failed to decode
        // would pass.
        ASSERT_FALSE(expected.isNull());
        PutAndOpen(CF_DIB, AfxGlobalFromBytes(c.dib.data(), c.dib.size()));
        const CPackedDib got = GetClipboardDIB();
        const BITMAPINFOHEADER h = HeaderOf(got);
        EXPECT_EQ(h.biBitCount, 24);
        // Top-down sources, such as the bitfields case with height -1, must come out bottom-up, so
        // the reader has to reorder rows and not just copy the header.
        EXPECT_GT(h.biHeight, 0);
        EXPECT_EQ(DibImage(got), expected);
        // Closed here because PutAndOpen opens the clipboard again for the next case.
        CloseClipboard();
    }
    // Fixes the expected side by known pixels, so that a mistake in DibImage could not cancel out
    // in the comparisons above. The first stored word, red, belongs to the bottom row.
    EXPECT_EQ(DibImage(Dib16()).pixelColor(0, 1), QColor(255, 0, 0));
    EXPECT_EQ(DibImage(Dib16()).pixelColor(0, 0), QColor(0, 0, 255));
}

TEST_F(ClipboardReadersTest, DamagedDibGivesNothing)
{
    const std::vector<BYTE> good = Dib16();
    std::vector<BYTE> lyingCount = good;
    // Byte 32 is the low byte of biClrUsed. 255 colours of 4 bytes would need 1020 bytes, while
    // the whole block has 48.
    lyingCount[32] = 0xFF; // biClrUsed 255: a table the block does not hold
    std::vector<BYTE> tall = good;
    // Bytes 8 and 9 are the low half of biHeight, so 2 becomes 0x0100. At 4 bytes a row that asks
    // for 1024 bytes where 8 are present.
    tall[8] = 0x00;
    tall[9] = 0x01; // 256 rows
    const struct
    {
        const char* name;
        std::vector<BYTE> dib;
    } damaged[] = {{"cut inside the header", std::vector<BYTE>(good.begin(), good.begin() + 30)},
                   {"cut inside the bits", std::vector<BYTE>(good.begin(), good.end() - 2)},
                   {"a table the block does not hold", lyingCount},
                   {"more rows than the block holds", tall}};
    for (const auto& [name, dib] : damaged)
    {
        SCOPED_TRACE(name);
        PutAndOpen(CF_DIB, AfxGlobalFromBytes(dib.data(), dib.size()));
        // Both readers must measure the block before they trust its header, and answer with an
        // empty result instead of a partial picture.
        EXPECT_TRUE(GetClipboardDIB().empty());
        EXPECT_TRUE(GetClipboardBitmapDIB(false).empty());
        CloseClipboard();
    }
}

TEST_F(ClipboardReadersTest, MissingFormsOrAClosedClipboardGiveNothing)
{
    EXPECT_TRUE(GetClipboardDIB().empty()); // not open
    const char text[] = "text";
    // With text alone on the clipboard, every reader below has to find no form it can use and
    // return empty.
    PutAndOpen(CF_TEXT, AfxGlobalFromBytes(text, sizeof(text)));
    EXPECT_TRUE(GetClipboardBitmapDIB(true).empty());
    EXPECT_TRUE(GetClipboardDIB().empty());
    EXPECT_TRUE(GetClipboardEMFBits(true).empty());
}

TEST_F(ClipboardReadersTest, MetafileBitsAreCopiedOnlyWhenAsked)
{
    HENHMETAFILE hemf = RecordPicture();
    ASSERT_NE(hemf, nullptr);
    // The bytes are taken while the test still owns the handle; after PutAndOpen it belongs to the
    // clipboard.
    const std::vector<BYTE> bits = EmfBits(hemf);
    PutAndOpen(CF_ENHMETAFILE, hemf);
    EXPECT_EQ(GetClipboardEMFBits(true), bits);
    // With false the block has the right size but stays zero-filled, so a caller can learn the
    // length without the contents.
    const std::vector<BYTE> sized = GetClipboardEMFBits(false);
    EXPECT_EQ(sized.size(), bits.size());
    EXPECT_EQ(sized, std::vector<BYTE>(bits.size(), 0));
}

TEST_F(ClipboardReadersTest, MetafileBitsComeFromAMetafilePictToo)
{
    const std::vector<BYTE> file = ReadMetafileFixture("hand.wmf");
    ASSERT_GT(file.size(), sizeof(PLACEABLEMETAHEADER));
    // The placeable header is a file prefix and no part of the metafile proper, so
    // SetMetaFileBitsEx must get the bytes behind it.
    const BYTE* wmf = file.data() + sizeof(PLACEABLEMETAHEADER);
    HMETAFILE hmf = SetMetaFileBitsEx(static_cast<UINT>(file.size() - sizeof(PLACEABLEMETAHEADER)), wmf);
    ASSERT_NE(hmf, nullptr);
    // For MM_ANISOTROPIC the extents are in hundredths of a millimetre, the unit of rclFrame too,
    // so 1058 and 794 must reappear unchanged in the converted header.
    METAFILEPICT mfp{MM_ANISOTROPIC, 1058, 794, hmf};
    PutAndOpen(CF_METAFILEPICT, AfxGlobalFromBytes(&mfp, sizeof(mfp)));

    const std::vector<BYTE> bits = GetClipboardEMFBits(true);
    HENHMETAFILE back = SetEnhMetaFileBits(static_cast<UINT>(bits.size()), bits.data());
    ASSERT_NE(back, nullptr);
    // With a null buffer the call only reports the size needed, which shows that the whole result
    // was accepted as one metafile.
    EXPECT_EQ(GetEnhMetaFileBits(back, 0, nullptr), bits.size());
    ENHMETAHEADER eh{};
    GetEnhMetaFileHeader(back, sizeof(eh), &eh);
    EXPECT_EQ(eh.rclFrame.right, 1058);
    EXPECT_EQ(eh.rclFrame.bottom, 794);
    DeleteEnhMetaFile(back);
}

TEST_F(ClipboardReadersTest, MetafileWhoseHeaderLiesGivesOnlyItsWholeRecords)
{
    HENHMETAFILE hemf = RecordPicture();
    ASSERT_NE(hemf, nullptr);
    const std::vector<BYTE> bits = EmfBits(hemf);
    DeleteEnhMetaFile(hemf);
    ENHMETAHEADER eh;
    std::memcpy(&eh, bits.data(), sizeof(eh));

    // A header claiming more bytes and records than there are.
    std::vector<BYTE> claimsMore = bits;
    eh.nBytes = 0x7FFFFFF0;
    eh.nRecords = 100000;
    std::memcpy(claimsMore.data(), &eh, sizeof(eh));
    ForeignAndOpen("image/emf", QByteArray(reinterpret_cast<const char*>(claimsMore.data()),
                                           static_cast<qsizetype>(claimsMore.size())));
    // All records are whole, so nothing is cut, and the false counts in the header are handed on
    // as they came.
    EXPECT_EQ(GetClipboardEMFBits(true), claimsMore);
    CloseClipboard();

    // Cut inside the last record: the records before it.
    const size_t eofSize = 20;
    // Drops 10 of the closing record's 20 bytes. The reader must then leave out that record
    // entirely, so the expected result is 20 bytes shorter than the original.
    const std::vector<BYTE> cut(bits.begin(), bits.end() - eofSize / 2);
    ForeignAndOpen("image/x-emf",
                   QByteArray(reinterpret_cast<const char*>(cut.data()), static_cast<qsizetype>(cut.size())));
    EXPECT_EQ(GetClipboardEMFBits(true), std::vector<BYTE>(bits.begin(), bits.end() - eofSize));
    CloseClipboard();

    // A header record longer than the bytes: nothing.
    std::vector<BYTE> longHeader(bits.begin(), bits.begin() + 100);
    const DWORD headerSize = 4096;
    // The second DWORD of a record is its size. 4096 against 100 bytes means that not even the
    // first record is whole.
    std::memcpy(longHeader.data() + 4, &headerSize, 4);
    ForeignAndOpen("image/emf", QByteArray(reinterpret_cast<const char*>(longHeader.data()),
                                           static_cast<qsizetype>(longHeader.size())));
    EXPECT_TRUE(GetClipboardEMFBits(true).empty());
}

} // namespace

} // namespace clipboard_readers_test
