#include "views/export/PageExport.h"
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/draw/PageBackground.h"
#include "foundation/files/TempFiles.h"
#include "foundation/image/BitmapDC.h"
#include "foundation/office/PptxWriter.h"
#include "framework/core/CodePage.h"
#include "framework/core/Color.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/EmfPlayer.h"
#include "framework/gdi/EmfRecords.h"
#include "framework/gdi/WmfPlayer.h"
#include "model/settings/SettingsProfile.h"
#include "shell/ExportStartup.h"
#include "tests/shell/ExportImageProbe.h"
#include "tests/shell/ExportTestDocument.h"
#include "tests/support/Japanese.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/QtApp.h"
#include "tests/support/RunCommand.h"
#include "tests/support/ScratchFolder.h"
#include "views/PageDrawing.h"
#include "views/base/PageOutline.h"

#include <QImage>
#include <QImageReader>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace page_export_test
{

namespace fs = std::filesystem;

namespace
{
// A black square at the printable area's top-left corner (page coordinates
// 0..20 at 100 %) and a line of text below it.
void DrawMarker(CDC& dc, COlvoDoc&, int, int nZoom, const RECT&)
{
    const int n = 20 * nZoom / 100;
    dc.FillSolidRect(0, 0, n, n, RGB(0, 0, 0));
    dc.TextOut(0, n + 4, "MARKER 42");
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the command printed, whether or not it succeeded.
std::string CommandOutput(const std::string& command)
{
    std::string out;
    RunCommand(command, out);
    return out;
}

// The marker with a line of Japanese under it.
const char* const kJapaneseLine = "日本語の図形";
void DrawMarkerAndJapanese(CDC& dc, COlvoDoc& doc, int nPage, int nZoom, const RECT& rcPage)
{
    DrawMarker(dc, doc, nPage, nZoom, rcPage);
    LOGFONT lf{};
    lf.lfHeight = -16 * nZoom / 100;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    std::strcpy(lf.lfFaceName, J("ＭＳ ゴシック").GetString());
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* pOld = dc.SelectObject(&font);
    const int nOldMode = dc.SetBkMode(TRANSPARENT);
    dc.TextOut(300 * nZoom / 100, 400 * nZoom / 100, J(kJapaneseLine));
    dc.SetBkMode(nOldMode);
    dc.SelectObject(pOld);
}

// The page as export mode draws it with the marker over it: the paper is
// white, so a metafile's bounds are the paper's.
void DrawPageAndMarker(CDC& dc, COlvoDoc& doc, int nPage, int nZoom, const RECT& rcPage)
{
    DrawPageForExport(dc, doc, nPage, nZoom, rcPage);
    DrawMarker(dc, doc, nPage, nZoom, rcPage);
}
void DrawPageMarkerAndJapanese(CDC& dc, COlvoDoc& doc, int nPage, int nZoom, const RECT& rcPage)
{
    DrawPageForExport(dc, doc, nPage, nZoom, rcPage);
    DrawMarkerAndJapanese(dc, doc, nPage, nZoom, rcPage);
}

// The strings of an enhanced metafile's text records, in UTF-8 and in order.
std::string RecordedText(HENHMETAFILE hemf)
{
    std::vector<BYTE> bits(GetEnhMetaFileBits(hemf, 0, nullptr));
    GetEnhMetaFileBits(hemf, static_cast<UINT>(bits.size()), bits.data());
    std::string text;
    for (size_t at = 0; at + sizeof(EMR) <= bits.size();)
    {
        EMR e;
        std::memcpy(&e, bits.data() + at, sizeof(e));
        if (e.nSize < sizeof(EMR) || e.nSize > bits.size() - at)
            break;
        EMREXTTEXTOUT t;
        if (e.iType == Emr::EXTTEXTOUTW && e.nSize >= sizeof(t))
        {
            std::memcpy(&t, bits.data() + at, sizeof(t));
            std::u16string w(t.nChars, u'\0');
            std::memcpy(w.data(), bits.data() + at + t.offString, 2 * w.size());
            text += QString::fromStdU16String(w).toStdString();
        }
        at += e.nSize;
    }
    return text;
}

// The text of an SVG file's text elements, in order, markup left out.
std::string SvgText(const std::string& svg)
{
    std::string text;
    for (size_t at = svg.find("<text"); at != std::string::npos; at = svg.find("<text", at))
    {
        const size_t end = svg.find("</text>", at);
        if (end == std::string::npos)
            break;
        bool inTag = false;
        for (size_t i = svg.find('>', at) + 1; i < end; ++i)
        {
            if (svg[i] == '<')
                inTag = true;
            else if (svg[i] == '>')
                inTag = false;
            else if (!inTag && svg[i] != '\n')
                text += svg[i];
        }
        at = end;
    }
    return text;
}

// Pillow's reading of an image: its format, mode, width and height, the box
// of its ink (left top right bottom, right and bottom exclusive), then the
// RGB of each point given as x y pairs after the file.
constexpr const char* kPillowProbe = R"(import sys
from PIL import Image, ImageChops
im = Image.open(sys.argv[1])
rgb = im.convert('RGB')
r, g, b = rgb.split()
ink = ImageChops.darker(ImageChops.darker(r, g), b).point(lambda v: 255 if v < 200 else 0)
print(im.format, im.mode, im.width, im.height, *(ink.getbbox() or (0, 0, 0, 0)))
for i in range(2, len(sys.argv), 2):
    print(*rgb.getpixel((int(sys.argv[i]), int(sys.argv[i + 1]))))
)";

bool IsDark(QRgb rgb)
{
    return qRed(rgb) < 64 && qGreen(rgb) < 64 && qBlue(rgb) < 64;
}
bool IsWhite(QRgb rgb)
{
    return qRed(rgb) > 224 && qGreen(rgb) > 224 && qBlue(rgb) > 224;
}

// A black edge along the paper's sides, over the page and the marker: it
// shows where another program puts the picture's paper.
void DrawPageMarkerAndEdge(CDC& dc, COlvoDoc& doc, int nPage, int nZoom, const RECT& rcPage)
{
    DrawPageAndMarker(dc, doc, nPage, nZoom, rcPage);
    const CPoint org = dc.GetWindowOrg();
    const RECT paper{org.x, org.y, org.x + rcPage.right, org.y + rcPage.bottom};
    const int n = std::max(3, 6 * nZoom / 100);
    CBrush black(RGB(0, 0, 0));
    CBrush* pOldBrush = dc.SelectObject(&black);
    dc.Rectangle(paper.left, paper.top, paper.right, paper.top + n);
    dc.Rectangle(paper.left, paper.bottom - n, paper.right, paper.bottom);
    dc.Rectangle(paper.left, paper.top, paper.left + n, paper.bottom);
    dc.Rectangle(paper.right - n, paper.top, paper.right, paper.bottom);
    dc.SelectObject(pOldBrush);
}

// Colours another reader must show: a pale page (a fill of the whole paper)
// and a gradient from blue to white in the filled box (bands of colour).
void ColourExportDocument(COlvoDoc& doc)
{
    PageModeData* pForm = doc.GetPageFormAt(0);
    pForm->Form.Background = PageBackgroundFill;
    pForm->Form.BackgroundProperty.Fill = BackgroundFill{RGB(255, 236, 190), RGB(255, 236, 190), 1};
    for (COlvoObject* p = doc.GetFirstObjectOf(0); p != nullptr; p = p->GetNext())
        if (p->GetKind() == ElementKind::Rectangle)
        {
            p->m_ObjectData.DiagramStyle.Background = RGB(0, 60, 200);
            p->m_ObjectData.Property.Figure.SubColorCount = 1;
            p->m_ObjectData.Property.Figure.SubColor0 = RGB(255, 255, 255);
            p->m_ObjectData.Property.Figure.GradationEffect = 1;
        }
}

// The cells of a grid of kCells x kCells over two pictures of one size whose
// mean colours differ by more than 40 in a channel: text drawn in another
// face, or seams a smoothing reader leaves between bands, change a cell a
// little; a fill left out or in another colour, or outlined, much.
constexpr int kCells = 32;
int DifferingCells(const QImage& a, const QImage& b)
{
    int differ = 0;
    for (int cy = 0; cy < kCells; ++cy)
        for (int cx = 0; cx < kCells; ++cx)
        {
            const QRect cell(QPoint(a.width() * cx / kCells, a.height() * cy / kCells),
                             QPoint(a.width() * (cx + 1) / kCells - 1, a.height() * (cy + 1) / kCells - 1));
            long long sum[2][3] = {};
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                for (int x = cell.left(); x <= cell.right(); ++x)
                    for (int i = 0; i < 2; ++i)
                    {
                        const QRgb p = (i == 0 ? a : b).pixel(x, y);
                        sum[i][0] += qRed(p);
                        sum[i][1] += qGreen(p);
                        sum[i][2] += qBlue(p);
                    }
            const long long n = static_cast<long long>(cell.width()) * cell.height();
            bool bDiffers = false;
            for (int c = 0; c < 3; ++c)
                bDiffers = bDiffers || std::abs(sum[0][c] - sum[1][c]) > 40 * n;
            differ += bDiffers ? 1 : 0;
        }
    return differ;
}
} // namespace

// The process forms its private temporary folder once (the PDF writer's
// metafiles go there), so it lives in a scratch folder of its own for the
// whole run rather than in the first test's.
class TempFolderEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        m_pScratch = std::make_unique<CScratchFolder>();
        GetTempFolder();
    }
    void TearDown() override { m_pScratch.reset(); }

private:
    std::unique_ptr<CScratchFolder> m_pScratch;
};
const auto* g_tempFolder = ::testing::AddGlobalTestEnvironment(new TempFolderEnvironment);

class PageExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        InstallProgramServices();
        ASSERT_TRUE(doc.OnNewDocument());
        FillExportDocument(doc);
        ASSERT_TRUE(GetPagePixelGeometry(doc, 0, size, margin));
    }

    fs::path Out(const std::string& name) const { return scratch.Root() / name; }

    // Another program's picture of the page (at any scale) has paper,
    // figures, text and the marker's square (a solid fill) where the raster
    // export of the page has them, so its whole ink lies where the raster's
    // does.
    void ExpectInkAsInRaster(const QImage& image, const QImage& page) const
    {
        ASSERT_FALSE(page.isNull());
        ASSERT_FALSE(image.isNull());
        const double sx = static_cast<double>(image.width()) / page.width();
        const double sy = static_cast<double>(image.height()) / page.height();
        auto at = [&](int x, int y) { return image.pixel(static_cast<int>(x * sx), static_cast<int>(y * sy)); };
        EXPECT_TRUE(IsInk(at(margin.x + 450, margin.y + 140))) << "inside the filled box";
        EXPECT_TRUE(IsWhite(at(margin.x + 450, margin.y + 200))) << "below the filled box";
        EXPECT_TRUE(IsWhite(at(margin.x / 2, margin.y / 2))) << "the top margin";
        EXPECT_TRUE(IsWhite(at(size.cx - 10, size.cy - 10))) << "the paper's far corner";
        EXPECT_TRUE(IsDark(at(margin.x + 10, margin.y + 10))) << "the marker's square";
        const QRect expected = InkBox(page);
        const QRect actual = InkBox(image);
        ASSERT_FALSE(actual.isNull()) << "no ink in the picture";
        const double slack = 0.02 * std::max(image.width(), image.height());
        EXPECT_NEAR(actual.left(), expected.left() * sx, slack);
        EXPECT_NEAR(actual.top(), expected.top() * sy, slack);
        EXPECT_NEAR(actual.right(), expected.right() * sx, slack);
        EXPECT_NEAR(actual.bottom(), expected.bottom() * sy, slack);
    }

    CScratchFolder scratch;
    CMessageCapture messages;
    COlvoDoc doc;
    SIZE size{};
    POINT margin{};
};

TEST_F(PageExportTest, RasterFormatsReadBackWithPageSizeAndOrigin)
{
    ASSERT_GT(size.cx, 0);
    ASSERT_GT(margin.x, 1);
    for (const char* pszName : {"p.png", "p.bmp", "p.gif", "p.jpg", "P.JPEG", "q.Png"})
    {
        SCOPED_TRACE(pszName);
        const fs::path path = Out(pszName);
        CString strError;
        ASSERT_TRUE(ExportPageToFile(doc, 0, path.c_str(), DrawMarker, &strError)) << strError.GetString();
        QImageReader reader(QString::fromStdString(path.string()));
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(image.width(), size.cx);
        EXPECT_EQ(image.height(), size.cy);
        // The square sits at the margins; the margin itself stays paper.
        EXPECT_TRUE(IsDark(image.pixel(margin.x + 10, margin.y + 10)));
        EXPECT_TRUE(IsWhite(image.pixel(margin.x / 2, margin.y / 2)));
        EXPECT_TRUE(IsWhite(image.pixel(size.cx - 3, size.cy - 3)));
    }
    // Upper-case ".JPEG" was written by the JPEG writer.
    EXPECT_EQ(ReadFile(Out("P.JPEG")).substr(0, 3), std::string("\xFF\xD8\xFF"));
    EXPECT_EQ(ReadFile(Out("p.gif")).substr(0, 3), "GIF");
    EXPECT_EQ(ReadFile(Out("p.bmp")).substr(0, 2), "BM");
}

TEST_F(PageExportTest, GivenSizeFitsTheRasterImage)
{
    const fs::path path = Out("small.png");
    // Half the width and plenty of height: the width decides the zoom.
    ASSERT_TRUE(ExportPage(doc, 0, path.c_str(), size.cx / 2, size.cy * 4, static_cast<COLORREF>(-1), DrawMarker));
    const QImage image(QString::fromStdString(path.string()));
    const int nZoom = std::min(MulDiv(size.cx / 2, 100, size.cx), MulDiv(size.cy * 4, 100, size.cy));
    const PagePixels px = CPageDrawing::MeasurePage(*doc.GetPage(0), nZoom);
    EXPECT_EQ(image.width(), px.nPaperWidth);
    EXPECT_EQ(image.height(), px.nPaperHeight);
    EXPECT_TRUE(IsDark(image.pixel(px.nLeft + 4, px.nTop + 4)));
}

TEST_F(PageExportTest, EnhancedMetafilePlaysBackAtZoom112)
{
    const fs::path path = Out("p.emf");
    CString strError;
    ASSERT_TRUE(ExportPageToFile(doc, 0, path.c_str(), DrawMarker, &strError)) << strError.GetString();
    HENHMETAFILE hemf = GetEnhMetaFile(path.c_str());
    ASSERT_NE(hemf, nullptr);
    ENHMETAHEADER header{};
    ASSERT_GT(GetEnhMetaFileHeader(hemf, sizeof(header), &header), 0u);
    // The description names the program.
    EXPECT_GT(header.nDescription, 0u);
    // Played at its own device size.
    const int cx = header.rclBounds.right - header.rclBounds.left + 1;
    const int cy = header.rclBounds.bottom - header.rclBounds.top + 1;
    ASSERT_GT(cx, 0);
    CBitmapDC dc;
    ASSERT_TRUE(dc.CreateFilled(nullptr, cx, cy, RGB(255, 255, 255)));
    const RECT rc{0, 0, cx, cy};
    ASSERT_TRUE(PlayEnhMetaFile(dc.GetSafeHdc(), hemf, &rc));
    DeleteEnhMetaFile(hemf);
    // The bounds start at the square, the first thing drawn.
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(0, 0, 0));
}

TEST_F(PageExportTest, PdfKeepsTextAsText)
{
    ASSERT_TRUE(ToolWorks("/usr/bin/pdftotext -v", "poppler-utils"));
    const fs::path path = Out("p.pdf");
    CString strError;
    ASSERT_TRUE(ExportPageToFile(doc, 0, path.c_str(), DrawMarkerAndJapanese, &strError)) << strError.GetString();
    EXPECT_EQ(ReadFile(path).substr(0, 5), "%PDF-");
    const std::string text = CommandOutput("/usr/bin/pdftotext '" + path.string() + "' - 2>/dev/null");
    EXPECT_NE(text.find("MARKER 42"), std::string::npos) << text;
    EXPECT_NE(text.find(kJapaneseLine), std::string::npos) << text;
    // Nothing is left behind in the temporary folder.
    const CString strTemp = GetTempFolder();
    ASSERT_FALSE(strTemp.IsEmpty());
    for (const auto& entry : fs::recursive_directory_iterator(strTemp.GetString()))
        EXPECT_FALSE(entry.is_regular_file()) << entry.path();
}

// Another reader of the raster files: Pillow names each file's format by
// its bytes (an upper-case ".JPEG" included) and reads the same size, ink
// and pixels as Qt. JPEG decoders may round differently, so its pixels and
// ink get a small margin.
TEST_F(PageExportTest, RasterExportsReadAlikeByPillowAndQt)
{
    ASSERT_TRUE(ToolWorks("/usr/bin/python3 -c 'import PIL'", "python3-pil"));
    const fs::path probe = Out("probe.py");
    std::ofstream(probe) << kPillowProbe;
    struct Case
    {
        const char* file;
        const char* format;
        const char* mode;
        int nTolerance;
    };
    const Case cases[] = {{"r.png", "PNG", "RGB", 0},
                          {"r.bmp", "BMP", "RGB", 0},
                          {"r.gif", "GIF", "P", 0},
                          {"r.jpg", "JPEG", "RGB", 8},
                          {"R.JPEG", "JPEG", "RGB", 8}};
    // The marker's square, the top margin, the paper's far corner, the
    // filled box and a card.
    const std::vector<QPoint> points = {{margin.x + 10, margin.y + 10},
                                        {margin.x / 2, margin.y / 2},
                                        {size.cx - 3, size.cy - 3},
                                        {margin.x + 450, margin.y + 140},
                                        {margin.x + 260, margin.y + 220}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        const fs::path path = Out(c.file);
        CString strError;
        ASSERT_TRUE(ExportPageToFile(doc, 0, path.c_str(), DrawPageAndMarker, &strError)) << strError.GetString();
        const QImage qt = ReadRgb(path);
        ASSERT_FALSE(qt.isNull());
        std::string command = "/usr/bin/python3 " + Quoted(probe) + " " + Quoted(path);
        for (const QPoint& p : points)
            command += " " + std::to_string(p.x()) + " " + std::to_string(p.y());
        std::string output;
        ASSERT_TRUE(RunCommand(command + " 2>&1", output)) << output;
        std::istringstream in(output);
        std::string format, mode;
        int width = 0, height = 0, left = 0, top = 0, right = 0, bottom = 0;
        in >> format >> mode >> width >> height >> left >> top >> right >> bottom;
        EXPECT_EQ(format, c.format) << output;
        EXPECT_EQ(mode, c.mode);
        EXPECT_EQ(width, size.cx);
        EXPECT_EQ(height, size.cy);
        EXPECT_EQ(qt.size(), QSize(width, height));
        const QRect qtInk = InkBox(qt);
        ASSERT_FALSE(qtInk.isNull());
        const int nBoxSlack = c.nTolerance == 0 ? 0 : 2;
        EXPECT_NEAR(left, qtInk.left(), nBoxSlack);
        EXPECT_NEAR(top, qtInk.top(), nBoxSlack);
        EXPECT_NEAR(right, qtInk.right() + 1, nBoxSlack);
        EXPECT_NEAR(bottom, qtInk.bottom() + 1, nBoxSlack);
        for (const QPoint& p : points)
        {
            SCOPED_TRACE("at " + std::to_string(p.x()) + ", " + std::to_string(p.y()));
            int r = -1, g = -1, b = -1;
            in >> r >> g >> b;
            const QRgb q = qt.pixel(p);
            EXPECT_NEAR(r, qRed(q), c.nTolerance);
            EXPECT_NEAR(g, qGreen(q), c.nTolerance);
            EXPECT_NEAR(b, qBlue(q), c.nTolerance);
        }
        // Ink and paper where the page has them.
        EXPECT_TRUE(IsDark(qt.pixel(points[0])));
        EXPECT_TRUE(IsWhite(qt.pixel(points[1])));
        EXPECT_TRUE(IsWhite(qt.pixel(points[2])));
        EXPECT_TRUE(IsInk(qt.pixel(points[3])));
    }
}

// Another player of the enhanced metafile: Inkscape draws the picture of the
// header's frame, the page's paper, with the figures and the marker's square
// (a solid fill) where the raster export has them, and reads the text as
// recorded, Japanese included (and no stray characters). A line of text
// standing apart lies where ours does; the rest of its text drawing differs
// from GDI's and our player's (it joins consecutive lines into one block laid
// out by its own line height), so the page's text ink is left to our own
// player's tests.
TEST_F(PageExportTest, EnhancedMetafileRenderedByInkscape)
{
    ASSERT_TRUE(ToolWorks("test -x /usr/bin/inkscape", "inkscape"));
    const fs::path emf = Out("i.emf");
    const fs::path png = Out("i.png");
    const fs::path raster = Out("i-raster.png");
    CString strError;
    ASSERT_TRUE(ExportPageToFile(doc, 0, emf.c_str(), DrawPageMarkerAndJapanese, &strError)) << strError.GetString();
    ASSERT_TRUE(ExportPageToFile(doc, 0, raster.c_str(), DrawPageMarkerAndJapanese, &strError)) << strError.GetString();
    HENHMETAFILE hemf = GetEnhMetaFile(emf.c_str());
    ASSERT_NE(hemf, nullptr);
    ENHMETAHEADER header{};
    ASSERT_GT(GetEnhMetaFileHeader(hemf, sizeof(header), &header), 0u);
    const std::string recorded = RecordedText(hemf);
    DeleteEnhMetaFile(hemf);
    ASSERT_NE(recorded.find(kJapaneseLine), std::string::npos) << recorded;
    const double frameRatio = static_cast<double>(header.rclFrame.right - header.rclFrame.left + 1) /
                              (header.rclFrame.bottom - header.rclFrame.top + 1);
    // The bounds are the paper at 112 %.
    EXPECT_NEAR(header.rclBounds.right - header.rclBounds.left + 1, MulDiv(size.cx, 112, 100), 2);
    EXPECT_NEAR(header.rclBounds.bottom - header.rclBounds.top + 1, MulDiv(size.cy, 112, 100), 2);

    // Inkscape keeps its preferences under HOME.
    const fs::path home = Out("inkscape-home");
    fs::create_directory(home);
    std::string output;
    RunCommand("HOME=" + Quoted(home) + " /usr/bin/inkscape " + Quoted(emf) +
                   " --export-type=png --export-background=white --export-background-opacity=1 --export-filename=" +
                   Quoted(png) + " 2>&1",
               output);
    const QImage image = ReadRgb(png);
    ASSERT_FALSE(image.isNull()) << output;
    EXPECT_NEAR(static_cast<double>(image.width()) / image.height(), frameRatio, frameRatio * 0.01);

    const QImage page = ReadRgb(raster);
    ExpectInkAsInRaster(image, page);

    // A line standing apart from other text lies where the raster has it.
    const double sx = static_cast<double>(image.width()) / page.width();
    const double sy = static_cast<double>(image.height()) / page.height();
    const QRect lineArea(margin.x + 250, margin.y + 340, 300, 100);
    const QRect expected = InkBox(page.copy(lineArea));
    ASSERT_FALSE(expected.isNull());
    const QRect actual = InkBox(
        image.copy(QRect(QPoint(static_cast<int>(lineArea.left() * sx), static_cast<int>(lineArea.top() * sy)),
                         QPoint(static_cast<int>(lineArea.right() * sx), static_cast<int>(lineArea.bottom() * sy)))));
    ASSERT_FALSE(actual.isNull()) << "no Japanese line";
    const double slack = 0.01 * std::max(image.width(), image.height());
    EXPECT_NEAR(actual.left(), expected.left() * sx, slack);
    EXPECT_NEAR(actual.top(), expected.top() * sy, slack);
    EXPECT_NEAR(actual.right(), expected.right() * sx, slack);
    EXPECT_NEAR(actual.bottom(), expected.bottom() * sy, slack);

    const fs::path svg = Out("i.svg");
    RunCommand("HOME=" + Quoted(home) + " /usr/bin/inkscape " + Quoted(emf) +
                   " --export-type=svg --export-plain-svg --export-filename=" + Quoted(svg) + " 2>&1",
               output);
    const std::string text = SvgText(ReadFile(svg));
    EXPECT_EQ(text, recorded) << output;
}

// Poppler draws the PDF page: the paper's shape with the ink where the
// raster export has it.
TEST_F(PageExportTest, PdfRenderedByPoppler)
{
    ASSERT_TRUE(ToolWorks("/usr/bin/pdftoppm -v", "poppler-utils"));
    const fs::path pdf = Out("r.pdf");
    const fs::path raster = Out("r-raster.png");
    CString strError;
    ASSERT_TRUE(ExportPageToFile(doc, 0, pdf.c_str(), DrawPageAndMarker, &strError)) << strError.GetString();
    ASSERT_TRUE(ExportPageToFile(doc, 0, raster.c_str(), DrawPageAndMarker, &strError)) << strError.GetString();
    std::string output;
    ASSERT_TRUE(RunCommand(
        "/usr/bin/pdftoppm -r 96 -png -singlefile " + Quoted(pdf) + " " + Quoted(Out("r-poppler")) + " 2>&1", output))
        << output;
    const QImage image = ReadRgb(Out("r-poppler.png"));
    ASSERT_FALSE(image.isNull()) << output;
    const double ratio = static_cast<double>(size.cx) / size.cy;
    EXPECT_NEAR(static_cast<double>(image.width()) / image.height(), ratio, ratio * 0.01);

    ExpectInkAsInRaster(image, ReadRgb(raster));
}

// LibreOffice, the common reader of both, shows the exported page whole: the
// ".emf" with its page fill and gradient bands as our own picture of the
// page has them, and each slide of the ".pptx" with the whole page fitted
// and centred on it, whatever zoom the display gave the recording.
TEST_F(PageExportTest, LibreOfficeShowsTheExportedPageWhole)
{
    ColourExportDocument(doc);
    const fs::path emf = Out("lo-page.emf");
    const fs::path pptx = Out("lo-deck.pptx");
    const fs::path raster = Out("lo-raster.png");
    CString strError;
    for (const fs::path& path : {emf, pptx, raster})
        ASSERT_TRUE(ExportPageToFile(doc, 0, path.c_str(), DrawPageMarkerAndEdge, &strError)) << strError.GetString();
    const fs::path out = Out("libreoffice");
    ASSERT_TRUE(ConvertWithLibreOffice({emf, pptx}, "png", out));
    const QImage page = ReadRgb(raster);
    ASSERT_FALSE(page.isNull());

    {
        SCOPED_TRACE("the enhanced metafile");
        // The edge marks the paper; inside it the picture is ours.
        const QImage image = ReadRgb(out / "lo-page.png");
        ASSERT_FALSE(image.isNull());
        const QRect paper = InkBox(image);
        ASSERT_FALSE(paper.isNull()) << "nothing drawn";
        const double ratio = static_cast<double>(size.cx) / size.cy;
        EXPECT_NEAR(static_cast<double>(paper.width()) / paper.height(), ratio, ratio * 0.01);
        const QImage drawn = image.copy(paper).scaled(page.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // A line of text in another face may tip a cell or two.
        EXPECT_LE(DifferingCells(drawn, page), 3) << "of " << kCells * kCells;
    }
    {
        SCOPED_TRACE("the presentation");
        // The slide's picture: its frame is the paper drawn, at whatever
        // zoom the display gave the recording.
        const fs::path media = Out("lo-deck-page.emf");
        std::string output;
        ASSERT_TRUE(RunCommand("/usr/bin/python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
                               "open(sys.argv[2], 'wb').write(z.read(sorted(n for n in z.namelist() "
                               "if n.startswith('ppt/media/'))[0]))\" " +
                                   Quoted(pptx) + " " + Quoted(media) + " 2>&1",
                               output))
            << output;
        HENHMETAFILE hemf = GetEnhMetaFile(media.c_str());
        ASSERT_NE(hemf, nullptr);
        ENHMETAHEADER header{};
        GetEnhMetaFileHeader(hemf, sizeof(header), &header);
        DeleteEnhMetaFile(hemf);
        const CRect frame = EnhMetaFileFrameInPixels(header);
        // (A pen may reach a pixel past the paper.)
        EXPECT_NEAR(frame.left, header.rclBounds.left, 1);
        EXPECT_NEAR(frame.top, header.rclBounds.top, 1);
        EXPECT_NEAR(frame.right, header.rclBounds.right + 1, 1);
        EXPECT_NEAR(frame.bottom, header.rclBounds.bottom + 1, 1);

        const QImage slide = ReadRgb(out / "lo-deck.png");
        ASSERT_FALSE(slide.isNull());
        // The picture's place on the slide, in the slide picture's pixels.
        const CPptxPlacement place =
            FitPictureOnSlide(CPptxWriter::kDefaultSlideWidth, CPptxWriter::kDefaultSlideHeight, size.cx, size.cy);
        const double sx = static_cast<double>(slide.width()) / CPptxWriter::kDefaultSlideWidth;
        const double sy = static_cast<double>(slide.height()) / CPptxWriter::kDefaultSlideHeight;
        const QRect ink = InkBox(slide);
        ASSERT_FALSE(ink.isNull()) << "nothing drawn";
        const double slack = 0.01 * slide.width();
        EXPECT_NEAR(ink.left(), place.x * sx, slack);
        EXPECT_NEAR(ink.top(), place.y * sy, slack);
        EXPECT_NEAR(ink.right() + 1, (place.x + place.cx) * sx, slack);
        EXPECT_NEAR(ink.bottom() + 1, (place.y + place.cy) * sy, slack);
    }
}

TEST_F(PageExportTest, TemplateImportsAsTheSamePage)
{
    const fs::path path = Out("p.dvm");
    CString strError;
    ASSERT_TRUE(ExportPageToFile(doc, 0, path.c_str(), DrawMarker, &strError)) << strError.GetString();
    const std::string bytes = ReadFile(path);
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("ODVM\x02\0\0\0", 8));

    COlvoDoc other;
    ASSERT_TRUE(other.OnNewDocument());
    ASSERT_TRUE(other.ImportPageFile(0, path.c_str()));
    std::vector<std::string> expected;
    std::vector<std::string> imported;
    for (COlvoObject* p = doc.GetFirstObjectOf(0); p != nullptr; p = p->GetNext())
        expected.push_back(p->GetText());
    for (COlvoObject* p = other.GetFirstObjectOf(0); p != nullptr; p = p->GetNext())
        imported.push_back(p->GetText());
    EXPECT_EQ(imported, expected);
}

TEST_F(PageExportTest, OutlineListsThemeIslandsAndCards)
{
    const fs::path path = Out("p.DVT");
    CString strError;
    ASSERT_TRUE(ExportPageToFile(doc, 0, path.c_str(), DrawMarker, &strError)) << strError.GetString();
    EXPECT_EQ(ReadFile(path), "Plan\r\nStep1\r\nHead\r\n\tChild\r\n\t\tDeep\r\nline\r\nLoose\r\n");
}

// Every break a card's text may hold comes out as one CR LF, and a second
// export replaces the first whole.
TEST_F(PageExportTest, OutlineLineBreaksOfEveryKindBecomeOneCrLf)
{
    const fs::path path = Out("breaks.dvt");
    for (const char* pszText : {"a\rb", "a\nb", "a\r\nb"})
    {
        SCOPED_TRACE(pszText);
        COlvoDoc one;
        ASSERT_TRUE(one.OnNewDocument());
        AddElement(one, ElementKind::Card, pszText, {20, 20, 140, 60});
        ASSERT_TRUE(WritePageOutline(one, 0, path.c_str()));
        EXPECT_EQ(ReadFile(path), "\r\n\r\na\r\nb\r\n");
    }
}

TEST_F(PageExportTest, FailuresExplainAndWriteNothing)
{
    struct Case
    {
        const char* name;
        const char* pszFile;
        LONG nWidth;
        const char* pszMessagePart;
    };
    const CString strUnknown = LoadProgramString(40411);
    const CString strNoSize = Utf8ToCp932("大きさがない");
    const Case cases[] = {
        {"unknown extension", "p.xyz", 2970, strUnknown.GetString()},
        {"no extension", "page", 2970, strUnknown.GetString()},
        {"zero-width page as wmf", "p.wmf", 0, strNoSize.GetString()},
        {"negative-width page as wmf", "p.wmf", -100, strNoSize.GetString()},
        {"missing folder", "missing/p.png", 2970, ""},
    };
    PageModeData* pForm = doc.GetPageFormAt(0);
    ASSERT_NE(pForm, nullptr);
    const LONG nWidth = pForm->Form.Width;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        pForm->Form.Width = c.nWidth;
        const fs::path path = Out(c.pszFile);
        CString strError;
        EXPECT_FALSE(ExportPageToFile(doc, 0, path.c_str(), DrawMarker, &strError));
        EXPECT_FALSE(strError.IsEmpty());
        EXPECT_NE(std::string(strError).find(c.pszMessagePart), std::string::npos) << strError.GetString();
        EXPECT_FALSE(fs::exists(path));
    }
    pForm->Form.Width = nWidth;
    // A page outside the document is no page.
    CString strError;
    EXPECT_FALSE(ExportPageToFile(doc, 99, Out("x.png").c_str(), DrawMarker, &strError));
    EXPECT_FALSE(fs::exists(Out("x.png")));
    // No message box was shown by any of them.
    EXPECT_TRUE(messages.empty());
}

TEST_F(PageExportTest, PowerPointHoldsEveryPageAsAPicture)
{
    ASSERT_TRUE(ToolWorks("/usr/bin/python3 -c 'import zipfile'", "python3"));
    // ".ppt" is written as ".pptx"; both hold a slide per page.
    for (const char* pszName : {"deck.pptx", "old.ppt"})
    {
        SCOPED_TRACE(pszName);
        CString strError;
        ASSERT_TRUE(ExportPageToFile(doc, 0, Out(pszName).c_str(), DrawMarker, &strError)) << strError.GetString();
    }
    EXPECT_FALSE(fs::exists(Out("old.ppt")));
    for (const char* pszName : {"deck.pptx", "old.pptx"})
    {
        SCOPED_TRACE(pszName);
        // Python's zip reader lists the package: slides and their pictures.
        const std::string listing =
            CommandOutput("/usr/bin/python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
                          "assert z.testzip() is None; n = z.namelist(); "
                          "print(sum(1 for x in n if x.startswith('ppt/slides/slide') and x.endswith('.xml')), "
                          "sum(1 for x in n if x.startswith('ppt/media/') and z.read(x)[40:44] == b' EMF'))\" '" +
                          Out(pszName).string() + "'");
        const std::string expected =
            std::to_string(doc.GetPageCount()) + " " + std::to_string(doc.GetPageCount()) + "\n";
        EXPECT_EQ(listing, expected);
    }
}

TEST(WmfBoundsTest, UnitsShrinkUntilTheBoxFits)
{
    struct Case
    {
        const char* name;
        LONG nWidth;
        LONG nHeight;
        int nInch;
    };
    const Case cases[] = {
        {"A4 landscape", 2970, 2100, 576}, {"still 576", 14000, 2100, 576},  {"one step", 15000, 2100, 518},
        {"two steps", 17000, 2100, 466},   {"four steps", 20000, 2100, 377}, {"height decides", 2100, 20000, 377},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        int nInch = 0;
        SHORT nRight = 0;
        SHORT nBottom = 0;
        ASSERT_TRUE(ComputeWmfBounds(c.nWidth, c.nHeight, nInch, nRight, nBottom));
        EXPECT_EQ(nInch, c.nInch);
        EXPECT_EQ(nRight, MulDiv(c.nWidth, nInch, 254));
        EXPECT_EQ(nBottom, MulDiv(c.nHeight, nInch, 254));
    }
    int nInch = 0;
    SHORT nRight = 0;
    SHORT nBottom = 0;
    EXPECT_FALSE(ComputeWmfBounds(0, 2100, nInch, nRight, nBottom));
    EXPECT_FALSE(ComputeWmfBounds(2970, -1, nInch, nRight, nBottom));
    // No units per inch make a page of 2^31 tenths of a millimetre fit; the
    // search ends at 1 instead of looping.
    EXPECT_FALSE(ComputeWmfBounds(0x7FFFFFFF, 2100, nInch, nRight, nBottom));
}

TEST(WmfBoundsTest, PlaceableHeaderReadsBack)
{
    int nInch = 0;
    SHORT nRight = 0;
    SHORT nBottom = 0;
    ASSERT_TRUE(ComputeWmfBounds(20000, 2100, nInch, nRight, nBottom));
    const std::vector<BYTE> header = BuildPlaceableHeader(nRight, nBottom, nInch);
    ASSERT_EQ(header.size(), sizeof(PLACEABLEMETAHEADER));
    PLACEABLEMETAHEADER read{};
    std::memcpy(&read, header.data(), header.size());
    EXPECT_EQ(read.key, PLACEABLE_WMF_KEY);
    EXPECT_EQ(read.hmf, 0);
    EXPECT_EQ(read.left, 0);
    EXPECT_EQ(read.top, 0);
    EXPECT_EQ(read.right, nRight);
    EXPECT_EQ(read.bottom, nBottom);
    EXPECT_EQ(read.inch, 377);
    EXPECT_EQ(read.reserved, 0u);
    WORD checksum = 0;
    for (size_t i = 0; i < 20; i += 2)
        checksum ^= static_cast<WORD>(header[i] | header[i + 1] << 8);
    EXPECT_EQ(read.checksum, checksum);
    // Our player takes it as a placeable header (with an empty metafile after it).
    std::vector<BYTE> file = header;
    const BYTE emptyMetafile[] = {1, 0, 9, 0, 0, 3, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0};
    file.insert(file.end(), std::begin(emptyMetafile), std::end(emptyMetafile));
    PLACEABLEMETAHEADER parsed{};
    EXPECT_TRUE(ReadPlaceableHeader(file.data(), file.size(), parsed));
    EXPECT_EQ(parsed.inch, 377);
}

} // namespace page_export_test
