// The raster export draws on a bitmap filled once and encodes a PNG from the
// surface's own rows straight into the file. Its files must be the ones the
// earlier way made (a black bitmap filled white twice through the brush, the
// page drawn, copied out as a DIB and encoded from the copy): byte for byte,
// but for the PNG, written for speed, whose 24-bit pixels must be the same.
#include "views/export/PageExport.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/image/BitmapDC.h"
#include "foundation/image/ImageWriters.h"
#include "framework/core/Color.h"
#include "framework/core/Exceptions.h"
#include "framework/core/MulDiv.h"
#include "model/element/ObjectData.h"
#include "model/element/OlvoObject.h"
#include "shell/ExportStartup.h"
#include "tests/shell/ExportTestDocument.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/Japanese.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/StreamedPng.h"
#include "tests/support/WholeImagePng.h"
#include "views/PageDrawing.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <sys/resource.h>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace raster_export_bytes_test
{

namespace fs = std::filesystem;

namespace
{

std::vector<BYTE> ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file the export wrote before, for a ".png", ".bmp", ".gif" or ".jpg"
// path; empty when the page has no paper.
std::vector<BYTE> RasterAsBefore(COlvoDoc& doc, const std::string& path, int cx, int cy)
{
    SIZE size{};
    POINT margin{};
    if (!GetPagePixelGeometry(doc, 0, size, margin))
        return {};
    int nZoom = 100;
    if (cx > 0 && cy > 0)
        nZoom = std::min(MulDiv(cx, 100, size.cx), MulDiv(cy, 100, size.cy));
    const PagePixels px = CPageDrawing::MeasurePage(*doc.GetPage(0), nZoom);
    const int nWidth = px.nPaperWidth, nHeight = px.nPaperHeight;
    CDC screen;
    screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    CBitmap bitmap;
    if (!bitmap.CreateCompatibleBitmap(&screen, nWidth, nHeight))
        return {};
    std::vector<BYTE> bytes;
    {
        CBitmapDC dc(nullptr, &bitmap);
        const RECT rc{0, 0, nWidth, nHeight};
        CBrush white(RGB(255, 255, 255));
        dc.FillRect(&rc, &white);
        dc.FillRect(&rc, &white);
        dc.SetWindowOrg(-px.nLeft, -px.nTop);
        DrawPageForExport(dc, doc, 0, nZoom, rc);
        dc.SetWindowOrg(0, 0);
        const std::string ext = path.substr(path.rfind('.') + 1);
        const bool bGif = ext == "gif";
        const CPackedDib dib = dc.GetDIB(bGif ? 8 : 24, ext != "bmp");
        if (dib.size() < 40)
            return {};
        BITMAP bm{};
        bm.bmWidth = nWidth;
        bm.bmHeight = nHeight;
        bm.bmPlanes = 1;
        bm.bmBitsPixel = static_cast<WORD>(bGif ? 8 : 24);
        bm.bmWidthBytes = ((nWidth * bm.bmBitsPixel + 31) / 32) * 4;
        const BYTE* pColorsAndBits = dib.data() + 40;
        if (ext == "png")
            bytes = WholeImagePng(pColorsAndBits, bm);
        else if (ext == "bmp")
            EncodeBmp(dib.data(), dib.size(), bytes);
        else if (bGif)
            EncodeGif(pColorsAndBits, bm, -1, bytes);
        else
            EncodeJpeg(pColorsAndBits, bm, DefaultJpegQuality, bytes);
    }
    return bytes;
}

// A picture of soft noise, for rows no filter predicts well.
std::vector<BYTE> NoisePng(std::mt19937& rng, int w, int h)
{
    return StreamedPng(w, h, [&](int x, int y) {
        auto channel = [&](int v) { return static_cast<BYTE>(v + static_cast<int>(rng() % 40)); };
        return RGB(channel(x * 200 / w), channel(y * 200 / h), channel(100));
    });
}

// A page of random size holding random cards (some in Japanese), figures
// of random fill colours, lines and a picture.
void FillRandomPage(COlvoDoc& doc, std::mt19937& rng)
{
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    PageModeData* pForm = doc.GetPageFormAt(0);
    pForm->Form.Width = pick(600, 2400);
    pForm->Form.Height = pick(600, 2400);
    const int nRight = pForm->Form.Width * 96 / 254, nBottom = pForm->Form.Height * 96 / 254;
    const char* const texts[] = {"Plan", "Review the budget", "日本語のカード", "締め切り\n確認", "A"};
    const int kinds[] = {ElementKind::Rectangle, ElementKind::Ellipse, ElementKind::RoundRect};
    std::vector<COlvoObject*> cards;
    for (int i = pick(3, 12); i > 0; --i)
    {
        const int x = pick(0, nRight), y = pick(0, nBottom);
        const char* pszText = texts[pick(0, 4)];
        if (pick(0, 1) == 0)
            cards.push_back(
                AddElement(doc, ElementKind::Card, J(pszText), {x, y, x + pick(40, 200), y + pick(20, 80)}));
        else
        {
            COlvoObject* p = AddElement(doc, kinds[pick(0, 2)], pick(0, 1) ? J(pszText).GetString() : nullptr,
                                        {x, y, x + pick(10, 300), y + pick(10, 200)});
            p->SetFillColor(0, RGB(pick(0, 255), pick(0, 255), pick(0, 255)));
        }
    }
    for (size_t i = 1; i < cards.size(); i += 2)
    {
        COlvoObject* pLine = AddElement(doc, ElementKind::Line, nullptr, {0, 0, 10, 10});
        pLine->SetLinkFrom(cards[i - 1], FigureProperty::LinkPosAuto);
        pLine->SetLinkTo(cards[i], FigureProperty::LinkPosAuto);
        pLine->RecalcLinkLine();
    }
    const int x = pick(0, nRight), y = pick(0, nBottom);
    COlvoObject* pPicture =
        AddElement(doc, ElementKind::PictureBox, nullptr, {x, y, x + pick(20, 200), y + pick(20, 200)});
    std::vector<BYTE> png = NoisePng(rng, pick(8, 120), pick(8, 90));
    pPicture->SetPictureData(png.data(), static_cast<DWORD>(png.size()), true);
}

class RasterExportBytesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        InstallProgramServices();
    }
    fs::path Out(const std::string& name) const { return scratch.Root() / name; }

    CScratchFolder scratch;
    CMessageCapture messages;
};

} // namespace

// Random pages at random sizes: every raster format's file is the earlier
// one, byte for byte; the PNG holds the earlier one's pixels, as Qt's reader
// sees them.
TEST_F(RasterExportBytesTest, FilesMatchTheCopyingExport)
{
    std::mt19937 rng(45);
    for (int nPage = 0; nPage < 8; ++nPage)
    {
        COlvoDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        FillRandomPage(doc, rng);
        SIZE size{};
        POINT margin{};
        ASSERT_TRUE(GetPagePixelGeometry(doc, 0, size, margin));
        // The page's own size, or fitted into a random box (zoom 30 to 160).
        int cx = 0, cy = 0;
        if (nPage % 3 != 0)
        {
            cx = MulDiv(size.cx, std::uniform_int_distribution<int>(30, 160)(rng), 100);
            cy = MulDiv(size.cy, std::uniform_int_distribution<int>(30, 250)(rng), 100);
        }
        for (const char* pszExt : {"png", "bmp", "gif", "jpg"})
        {
            SCOPED_TRACE("page " + std::to_string(nPage) + " (" + std::to_string(size.cx) + " x " +
                         std::to_string(size.cy) + ", fitted to " + std::to_string(cx) + " x " + std::to_string(cy) +
                         ") as " + pszExt);
            const fs::path path = Out("page" + std::to_string(nPage) + "." + pszExt);
            CString strError;
            ASSERT_TRUE(
                ExportPage(doc, 0, path.c_str(), cx, cy, static_cast<COLORREF>(-1), DrawPageForExport, &strError))
                << strError.GetString();
            const std::vector<BYTE> before = RasterAsBefore(doc, path.string(), cx, cy);
            ASSERT_FALSE(before.empty());
            const std::vector<BYTE> written = ReadBytes(path);
            if (std::string(pszExt) != "png")
            {
                EXPECT_TRUE(written == before);
                continue;
            }
            // 8-bit RGB, no alpha, as before.
            ASSERT_GT(written.size(), 26u);
            EXPECT_EQ(written[24], 8);
            EXPECT_EQ(written[25], 2);
            const QImage now = QtImage(written);
            ASSERT_FALSE(now.isNull());
            EXPECT_TRUE(now == QtImage(before));
        }
    }
    EXPECT_TRUE(messages.empty());
}

// A PNG whose writing fails part way (the file-size limit stops it, as a
// full disk would) is reported with the system's reason and leaves the old
// file as it was, with nothing beside it.
TEST_F(RasterExportBytesTest, PngWriteFailingPartWayKeepsTheOldFile)
{
    COlvoDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    std::mt19937 rng(7);
    FillRandomPage(doc, rng);
    const fs::path path = Out("p.png");
    const std::string old(64, 'x');
    std::ofstream(path, std::ios::binary) << old;
    auto entries = [&] { return std::distance(fs::directory_iterator(scratch.Root()), {}); };
    const auto before = entries();

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 5000; // the page's file is larger
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    CString strError;
    const bool bWritten =
        ExportPage(doc, 0, path.c_str(), 0, 0, static_cast<COLORREF>(-1), DrawPageForExport, &strError);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(bWritten);
    EXPECT_FALSE(strError.IsEmpty());
    // The limit, not a full disk, is named, with the file.
    EXPECT_EQ(strError, CFileException(CFileException::diskFull, EFBIG, path.c_str()).GetErrorMessage());
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), old);
    EXPECT_EQ(entries(), before);
    EXPECT_TRUE(messages.empty());
}

} // namespace raster_export_bytes_test
