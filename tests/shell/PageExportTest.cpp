#include "shell/PageExport.h"
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/image/BitmapDC.h"
#include "framework/core/Color.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/EmfPlayer.h"
#include "framework/gdi/WmfPlayer.h"
#include "model/settings/SettingsProfile.h"
#include "shell/ExportStartup.h"
#include "tests/shell/ExportTestDocument.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScratchFolder.h"
#include "views/PageDrawing.h"

#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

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

std::string RunCommand(const std::string& command)
{
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return out;
    std::array<char, 4096> buffer{};
    size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0)
        out.append(buffer.data(), n);
    return out;
}

bool IsDark(QRgb rgb)
{
    return qRed(rgb) < 64 && qGreen(rgb) < 64 && qBlue(rgb) < 64;
}
bool IsWhite(QRgb rgb)
{
    return qRed(rgb) > 224 && qGreen(rgb) > 224 && qBlue(rgb) > 224;
}
} // namespace

class PageExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        InstallProgramServices();
        previousHook = SetMessageBoxHook([this](const CString& text, const CString&, UINT) {
            messages.push_back(text.GetString());
            return IDOK;
        });
        ASSERT_TRUE(doc.OnNewDocument());
        FillExportDocument(doc);
        ASSERT_TRUE(GetPagePixelGeometry(doc, 0, size, margin));
    }
    void TearDown() override { SetMessageBoxHook(previousHook); }

    fs::path Out(const std::string& name) const { return scratch.Root() / name; }

    CScratchFolder scratch;
    MessageBoxHook previousHook;
    std::vector<std::string> messages;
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
    if (!fs::exists("/usr/bin/pdftotext"))
        GTEST_SKIP() << "poppler's pdftotext is not installed";
    const fs::path path = Out("p.pdf");
    CString strError;
    ASSERT_TRUE(ExportPageToFile(doc, 0, path.c_str(), DrawMarker, &strError)) << strError.GetString();
    EXPECT_EQ(ReadFile(path).substr(0, 5), "%PDF-");
    const std::string text = RunCommand("/usr/bin/pdftotext '" + path.string() + "' - 2>/dev/null");
    EXPECT_NE(text.find("MARKER 42"), std::string::npos) << text;
    // Nothing is left behind in the temporary folder.
    for (const auto& entry : fs::recursive_directory_iterator(scratch.Root() / "cache"))
        EXPECT_FALSE(entry.is_regular_file()) << entry.path();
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
    const Case cases[] = {
        {"unknown extension", "p.xyz", 2970, strUnknown.GetString()},
        {"no extension", "page", 2970, strUnknown.GetString()},
        {"zero-width page as wmf", "p.wmf", 0, "no size"},
        {"negative-width page as wmf", "p.wmf", -100, "no size"},
        {"wmf recording missing", "p.wmf", 2970, "not available"},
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
    if (!fs::exists("/usr/bin/python3"))
        GTEST_SKIP() << "python3 is not installed";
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
            RunCommand("/usr/bin/python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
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
