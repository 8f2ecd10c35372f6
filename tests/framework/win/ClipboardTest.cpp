/*
 * Exercises the Win32-style clipboard calls against Qt's clipboard, which stands for the outside
 * world. Outgoing data is put between OpenClipboard and CloseClipboard and then read back through
 * QClipboard; incoming data is set on QClipboard directly, as another program would, and fetched
 * with GetClipboardData. The cases share the one system clipboard, so what one leaves there is
 * still present when the next starts, and those that put data empty it or replace its content
 * first.
 */
#include "framework/win/Clipboard.h"
#include "framework/gdi/Dib.h"
#include "framework/win/DragDrop.h"
#include "framework/win/Wnd.h"
#include "tests/support/GlobalBytes.h"
#include "tests/support/Japanese.h"
#include "tests/support/QtApp.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace clipboard_test
{

namespace
{

// Makes a global block to hand to SetClipboardData. Once that call succeeds the clipboard owns the
// block, so the tests free it only where the call is refused.
HGLOBAL BlockOf(const void* p, size_t n)
{
    return AfxGlobalFromBytes(p, n);
}

// Gives each test a window to open the clipboard with. Several tests end with the clipboard still
// open, and a failed ASSERT can leave any of them so; closing it in TearDown keeps the next test's
// OpenClipboard from being refused.
class ClipboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must come first: both the window and QGuiApplication::clipboard() need the application
        // object.
        EnsureQtApp();
        ASSERT_TRUE(m_wnd.CreateEx(0, nullptr, "clip", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0));
    }
    void TearDown() override { CloseClipboard(); }
    CWnd m_wnd;
};

TEST_F(ClipboardTest, TextWithKanaAndKanjiRoundTripsAsUnicodeAtTheEdge)
{
    const CString text = J("ｶﾀｶﾅと漢字\r\n二行目");
    ASSERT_TRUE(OpenClipboard(&m_wnd));
    ASSERT_TRUE(EmptyClipboard());
    // The extra byte is the terminating null, which CF_TEXT needs because the format carries no
    // length of its own.
    ASSERT_NE(SetClipboardData(CF_TEXT, BlockOf(text.GetString(), static_cast<size_t>(text.GetLength()) + 1)), nullptr);
    ASSERT_TRUE(CloseClipboard());

    // Other programs see Unicode text with LF line ends.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("ｶﾀｶﾅと漢字\n二行目"));
    // Closing ends the access but not the ownership: the window that put the data remains the
    // owner until the content is replaced.
    EXPECT_EQ(GetClipboardOwner(), &m_wnd);

    ASSERT_TRUE(OpenClipboard(&m_wnd));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    // Only CF_TEXT was put; the Unicode form is offered in addition to it.
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    HANDLE h = GetClipboardData(CF_TEXT);
    ASSERT_NE(h, nullptr);
    // Our own text comes back with its CR LF, although Qt was shown LF.
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(h)), text.GetString());
    GlobalUnlock(h);
    CloseClipboard();

    // Text another program put there arrives as code page 932 with CR LF.
    QGuiApplication::clipboard()->setText(QString::fromUtf8("ﾃｽﾄ\n漢"));
    ASSERT_TRUE(OpenClipboard(&m_wnd));
    // Content set from outside belongs to none of our windows, so the earlier owner is gone.
    EXPECT_EQ(GetClipboardOwner(), nullptr);
    h = GetClipboardData(CF_TEXT);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(U(CString(static_cast<const char*>(GlobalLock(h)))), "ﾃｽﾄ\r\n漢");
    GlobalUnlock(h);
    h = GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(QString::fromUtf16(static_cast<const char16_t*>(GlobalLock(h))), QString::fromUtf8("ﾃｽﾄ\r\n漢"));
    GlobalUnlock(h);
}

TEST_F(ClipboardTest, DibKeepsItsBytesAndOffersAnImage)
{
    // A 3 x 2 24-bit DIB, bottom-up.
    BITMAPINFOHEADER h{};
    Dib::FillHeader(h, 3, 2, 24);
    const int stride = Dib::Stride(3, 24);
    // Rows are padded to a multiple of 4 bytes: 3 pixels of 3 bytes make 9, so the stride is 12.
    // With the 40-byte header and two rows the block is 64 bytes.
    std::vector<BYTE> dib(sizeof(h) + static_cast<size_t>(stride) * 2, 0);
    std::memcpy(dib.data(), &h, sizeof(h));
    BYTE* bits = dib.data() + sizeof(h);
    bits[0] = 0xFF;                  // bottom-left pixel blue
    // Offset 12 + 6 + 2 = 20: the second stored row is the top one, its third pixel starts at 6,
    // and red is the last byte of a blue, green, red triple.
    bits[stride + 2 * 3 + 2] = 0xFF; // top-right pixel red
    ASSERT_TRUE(OpenClipboard(&m_wnd));
    EmptyClipboard();
    ASSERT_NE(SetClipboardData(CF_DIB, BlockOf(dib.data(), dib.size())), nullptr);
    CloseClipboard();

    const QImage image = qvariant_cast<QImage>(QGuiApplication::clipboard()->mimeData()->imageData());
    ASSERT_EQ(image.size(), QSize(3, 2));
    // QImage counts rows from the top, so the first stored row is y = 1 here.
    EXPECT_EQ(image.pixelColor(0, 1), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(2, 0), QColor(255, 0, 0));

    ASSERT_TRUE(OpenClipboard(&m_wnd));
    HANDLE hData = GetClipboardData(CF_DIB);
    ASSERT_NE(hData, nullptr);
    EXPECT_EQ(BytesOf(hData), dib);
    CloseClipboard();

    // An image from another program becomes a DIB.
    QImage other(4, 4, QImage::Format_RGB32);
    other.fill(QColor(0, 128, 0));
    QGuiApplication::clipboard()->setImage(other);
    ASSERT_TRUE(OpenClipboard(&m_wnd));
    hData = GetClipboardData(CF_DIB);
    ASSERT_NE(hData, nullptr);
    const std::vector<BYTE> got = BytesOf(hData);
    QImage decoded;
    // Decoded rather than compared byte by byte, so the test does not depend on which header or
    // bit depth the conversion chooses.
    ASSERT_TRUE(Dib::PackedToImage(got.data(), got.size(), decoded));
    EXPECT_EQ(decoded.size(), QSize(4, 4));
    EXPECT_EQ(decoded.pixelColor(3, 3), QColor(0, 128, 0));
}

TEST_F(ClipboardTest, RunLengthPicturesFarLargerThanTheirCodesAreNotMadeIntoBitmaps)
{
    // The fuzz seed: 16000 x 16000 pixels from the two bytes of end of bitmap.
    std::ifstream in(std::string(TIVANE_SOURCE_DIR) + "/fuzz/corpus/BmpFuzz/rle8_16000x16000_from_2_bytes.bmp",
                     std::ios::binary);
    const QByteArray seed =
        QByteArray::fromStdString(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    // Also catches a seed that could not be opened, which would read as empty. Of the 60 bytes, 14
    // are the file header and 40 the info header.
    ASSERT_EQ(seed.size(), 60);
    // 8000 x 8000 stays under the pixel cap: only the codes' length refuses it.
    QByteArray smaller = seed;
    const LONG side = 8000;
    // Width and height follow the 4-byte size field of the info header, at offsets 4 and 8. They
    // are copied bytewise because in the file they lie at 18 and 22, not aligned for a LONG.
    std::memcpy(smaller.data() + sizeof(BITMAPFILEHEADER) + 4, &side, 4);
    std::memcpy(smaller.data() + sizeof(BITMAPFILEHEADER) + 8, &side, 4);
    const std::pair<const char*, QByteArray> cases[] = {{"16000 square", seed}, {"8000 square", smaller}};
    for (const auto& [name, file] : cases)
    {
        SCOPED_TRACE(name);
        // Another program's BMP file gives neither a DIB nor a bitmap.
        auto* pForeign = new QMimeData;
        pForeign->setData(QStringLiteral("image/bmp"), file);
        // The clipboard takes ownership of the QMimeData, so it is not deleted here.
        QGuiApplication::clipboard()->setMimeData(pForeign);
        ASSERT_TRUE(OpenClipboard(&m_wnd));
        EXPECT_EQ(GetClipboardData(CF_DIB), nullptr);
        EXPECT_EQ(GetClipboardData(CF_BITMAP), nullptr);
        CloseClipboard();

        // Our own DIB of the same bytes is kept as put but not offered as a
        // picture.
        const QByteArray dib = file.mid(sizeof(BITMAPFILEHEADER));
        ASSERT_TRUE(OpenClipboard(&m_wnd));
        EmptyClipboard();
        // CF_DIB starts at the info header, hence the bytes without the 14 of the file header.
        HGLOBAL h = BlockOf(dib.constData(), static_cast<size_t>(dib.size()));
        ASSERT_NE(SetClipboardData(CF_DIB, h), nullptr);
        CloseClipboard();
        const QMimeData* pData = QGuiApplication::clipboard()->mimeData();
        EXPECT_FALSE(pData->hasFormat(QStringLiteral("image/bmp")));
        EXPECT_FALSE(pData->hasImage());
        ASSERT_TRUE(OpenClipboard(&m_wnd));
        // The very handle that was put comes back, not a converted copy.
        EXPECT_EQ(GetClipboardData(CF_DIB), h);
        EXPECT_EQ(GetClipboardData(CF_BITMAP), nullptr);
        CloseClipboard();
    }
}

TEST_F(ClipboardTest, RegisteredFormatsTravelByNameAndEnumerateInOrder)
{
    const UINT fmt = RegisterClipboardFormat(J("Tivane 要素"));
    EXPECT_GE(fmt, 0xC000u);
    // Names match without regard to the case of Latin letters; the spelling registered first is
    // the one reported below.
    EXPECT_EQ(RegisterClipboardFormat(J("TIVANE 要素")), fmt);
    char name[64] = {};
    EXPECT_GT(GetClipboardFormatName(fmt, name, sizeof(name)), 0);
    EXPECT_EQ(U(CString(name)), "Tivane 要素");

    // Zeros at both ends and bytes above 0x7F would show up any handling of the payload as a
    // string.
    const BYTE payload[] = {0, 1, 2, 0xFE, 0xFF, 0};
    const char text[] = "plain";
    ASSERT_TRUE(OpenClipboard(&m_wnd));
    EmptyClipboard();
    SetClipboardData(fmt, BlockOf(payload, sizeof(payload)));
    SetClipboardData(CF_TEXT, BlockOf(text, sizeof(text)));
    std::vector<UINT> formats;
    // Zero starts the enumeration, each format found is passed back to get the next, and zero ends
    // it.
    for (UINT f = EnumClipboardFormats(0); f != 0; f = EnumClipboardFormats(f))
        formats.push_back(f);
    // At least two, since formats derived from the text may follow those that were put.
    ASSERT_GE(formats.size(), 2u);
    // The order is that of the SetClipboardData calls, not of the numbers: fmt is 0xC000 or more,
    // yet precedes CF_TEXT.
    EXPECT_EQ(formats[0], fmt);
    EXPECT_EQ(formats[1], CF_TEXT);
    CloseClipboard();

    // Under the name's MIME type, with its bytes unchanged.
    const QMimeData* pData = QGuiApplication::clipboard()->mimeData();
    const QString mime =
        QStringLiteral("application/x-qt-windows-mime;value=\"%1\"").arg(QString::fromUtf8("Tivane 要素"));
    ASSERT_TRUE(pData->hasFormat(mime));
    EXPECT_EQ(pData->data(mime), QByteArray(reinterpret_cast<const char*>(payload), sizeof(payload)));

    // As another program's data, it is found by the name again.
    auto* pCopy = new QMimeData;
    // The bytes are taken out before setMimeData replaces the content, after which pData must no
    // longer be used.
    pCopy->setData(mime, pData->data(mime));
    QGuiApplication::clipboard()->setMimeData(pCopy);
    ASSERT_TRUE(OpenClipboard(&m_wnd));
    EXPECT_TRUE(IsClipboardFormatAvailable(fmt));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    HANDLE h = GetClipboardData(fmt);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(BytesOf(h), std::vector<BYTE>(payload, payload + sizeof(payload)));
}

TEST_F(ClipboardTest, ChangesNeedTheClipboardOpen)
{
    const char text[] = "x";
    HGLOBAL h = BlockOf(text, sizeof(text));
    // These three calls rely on the clipboard being closed at the start, as TearDown leaves it.
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_EQ(SetClipboardData(CF_TEXT, h), nullptr);
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    ASSERT_TRUE(OpenClipboard(&m_wnd));
    EXPECT_FALSE(OpenClipboard(&m_wnd)); // one opener at a time
    // The refused second attempt leaves the first opener in place.
    EXPECT_EQ(GetOpenClipboardWindow(), &m_wnd);
    CloseClipboard();
    // The refused SetClipboardData did not take the block, so it is still ours to free.
    GlobalFree(h);
}

} // namespace

namespace
{

TEST_F(ClipboardTest, CopiedFilesTravelAsFileUrlsBothWays)
{
    // Ours: a DROPFILES block goes out as file URLs and the file managers'
    // form, and comes back as the same block.
    const std::string names = std::string("/tmp/a b.txt") + '\0' + J("/tmp/漢字.png").GetString() + '\0' + '\0';
    std::string block(sizeof(DROPFILES), '\0');
    DROPFILES head{};
    // Tells where the names begin, directly after the header. The rest stays zero, which marks the
    // names as code page text rather than wide characters; the list ends with an empty name, thus
    // two nulls in a row.
    head.pFiles = sizeof(DROPFILES);
    std::memcpy(block.data(), &head, sizeof head);
    block += names;
    ASSERT_TRUE(OpenClipboard(&m_wnd));
    ASSERT_TRUE(EmptyClipboard());
    ASSERT_NE(SetClipboardData(CF_HDROP, BlockOf(block.data(), block.size())), nullptr);
    ASSERT_TRUE(CloseClipboard());
    const QMimeData* pOut = QGuiApplication::clipboard()->mimeData();
    ASSERT_EQ(pOut->urls().size(), 2);
    EXPECT_EQ(pOut->urls()[1].toLocalFile(), QString::fromUtf8("/tmp/漢字.png"));
    // The first line names the operation, then come the URLs one per line, with the space
    // percent-encoded.
    EXPECT_TRUE(pOut->data("x-special/gnome-copied-files").startsWith("copy\nfile:///tmp/a%20b.txt\n"));

    // Another program's: local files only, by whatever name.
    auto* pData = new QMimeData;
    pData->setUrls({QUrl::fromLocalFile("/tmp/one.txt"), QUrl("https://example.com/x.png"),
                    QUrl::fromLocalFile(QString::fromUtf8("/tmp/\xF0\x9F\x98\x80.txt")),
                    QUrl::fromLocalFile(QString::fromUtf8("/tmp/二.txt"))});
    QGuiApplication::clipboard()->setMimeData(pData);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_HDROP));
    ASSERT_TRUE(OpenClipboard(&m_wnd));
    auto hDrop = static_cast<HDROP>(GetClipboardData(CF_HDROP));
    ASSERT_NE(hDrop, nullptr);
    // The index 0xFFFFFFFF asks for the number of files. Four URLs went in and the https one is
    // dropped, so the emoji name is at index 1 and the kanji name at 2.
    ASSERT_EQ(DragQueryFile(hDrop, 0xFFFFFFFF, nullptr, 0), 3u);
    char name[MAX_PATH] = {};
    DragQueryFile(hDrop, 1, name, MAX_PATH);
    // Code page 932 has no emoji, yet the name must survive the trip through a char buffer.
    EXPECT_EQ(U(CString(name)), "/tmp/\xF0\x9F\x98\x80.txt");
    DragQueryFile(hDrop, 2, name, MAX_PATH);
    EXPECT_EQ(CString(name), J("/tmp/二.txt"));
    ASSERT_TRUE(CloseClipboard());

    QGuiApplication::clipboard()->setText("no files");
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_HDROP));
}

} // namespace

} // namespace clipboard_test
