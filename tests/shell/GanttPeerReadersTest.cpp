// The Gantt chart sample's exports as other programs read them, each export
// made by the program's own export mode: LibreOffice and Inkscape draw the
// enhanced metafile as the raster export has it (the bars' hatch, the
// calendar's shading, the header's texts), and poppler finds the chart's
// letter-spaced words in the PDF as words and reads its title.
#include "document/OlvoDoc.h"
#include "framework/core/CodePage.h"
#include "shell/ExportStartup.h"
#include "tests/shell/ExportImageProbe.h"
#include "tests/support/QtApp.h"
#include "tests/support/RunCommand.h"
#include "tests/support/ScratchFolder.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace gantt_peer_readers_test
{

namespace fs = std::filesystem;

namespace
{

const fs::path kSample = fs::path(TIVANE_SOURCE_DIR) / "samples" / "gantt-chart.tvx";
const std::string kTivanex = std::string(TIVANE_BINARY_DIR) + "/bin/Tivanex";

// The cells of a cols x rows grid over two pictures of one size whose mean
// colours differ by more than 24 in a channel: a line or a glyph drawn a
// pixel apart changes a cell a little; a fill or a text left out, or the
// shading of a day (a light tint) much.
int DifferingCells(const QImage& a, const QImage& b, int cols, int rows)
{
    int differ = 0;
    for (int cy = 0; cy < rows; ++cy)
        for (int cx = 0; cx < cols; ++cx)
        {
            const QRect cell(QPoint(a.width() * cx / cols, a.height() * cy / rows),
                             QPoint(a.width() * (cx + 1) / cols - 1, a.height() * (cy + 1) / rows - 1));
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
                bDiffers = bDiffers || std::abs(sum[0][c] - sum[1][c]) > 24 * n;
            differ += bDiffers ? 1 : 0;
        }
    return differ;
}

// The drawing of a picture: what lies inside its ink, at the size of the
// reference's drawing.
QImage Drawing(const QImage& image, const QSize& size)
{
    const QRect box = InkBox(image);
    if (box.isNull())
        return QImage();
    return image.copy(box).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

class GanttPeerReadersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        InstallProgramServices();
        ASSERT_TRUE(fs::exists(kTivanex)) << kTivanex << " is not built";
    }

    fs::path Out(const std::string& name) const { return scratch.Root() / name; }

    // The page of the document exported by the program's export mode.
    void Export(const fs::path& document, const fs::path& out)
    {
        const ProgramRun run = RunProgram({kTivanex, "/e", document.string(), out.string(), "0"});
        ASSERT_EQ(run.nStatus, 0) << run.err;
        ASSERT_TRUE(fs::exists(out));
    }

    CScratchFolder scratch;
};

TEST_F(GanttPeerReadersTest, PeersDrawTheMetafileAsTheRasterExport)
{
    ASSERT_TRUE(ToolWorks("test -x /usr/bin/inkscape", "inkscape"));
    const fs::path emf = Out("gantt.emf");
    const fs::path png = Out("gantt.png");
    ASSERT_NO_FATAL_FAILURE(Export(kSample, emf));
    ASSERT_NO_FATAL_FAILURE(Export(kSample, png));
    const QImage raster = ReadRgb(png);
    ASSERT_FALSE(raster.isNull());
    const QImage reference = raster.copy(InkBox(raster));

    const fs::path libreOffice = Out("libreoffice");
    ASSERT_TRUE(ConvertWithLibreOffice({emf}, "png", libreOffice));
    const fs::path inkscape = Out("inkscape.png");
    const fs::path home = Out("inkscape-home");
    fs::create_directories(home);
    std::string output;
    RunCommand("HOME=" + Quoted(home.string()) + " timeout 120 /usr/bin/inkscape " + Quoted(emf.string()) +
                   " --export-type=png --export-width=" + std::to_string(raster.width()) +
                   " --export-background=white --export-background-opacity=1 --export-filename=" +
                   Quoted(inkscape.string()) + " 2>&1",
               output);
    // Of the 768 cells, the readers' own faces and smoothing change a dozen
    // or so; without the bars' hatch LibreOffice differs in 24, Inkscape
    // without the calendar's shading and header in 137.
    struct Reader
    {
        const char* name;
        fs::path picture;
        int nMaxDiffering;
    };
    for (const Reader& r : {Reader{"LibreOffice", libreOffice / "gantt.png", 18}, Reader{"Inkscape", inkscape, 40}})
    {
        SCOPED_TRACE(r.name);
        const QImage image = ReadRgb(r.picture);
        ASSERT_FALSE(image.isNull()) << output;
        const QImage drawn = Drawing(image, reference.size());
        ASSERT_FALSE(drawn.isNull()) << "nothing drawn";
        EXPECT_LE(DifferingCells(drawn, reference, 48, 16), r.nMaxDiffering);
    }
}

TEST_F(GanttPeerReadersTest, PdfKeepsLetterSpacedWordsAndHasATitle)
{
    ASSERT_TRUE(ToolWorks("/usr/bin/pdftotext -v", "poppler-utils"));
    COlvoDoc sample;
    ASSERT_TRUE(sample.OnOpenDocument(kSample.c_str()));
    const std::string title = Cp932ToUtf8(sample.GetDocumentInfo().m_strTitle.GetString());
    ASSERT_FALSE(title.empty());
    // The same chart without a title of its own, under a name with spaces.
    const fs::path untitled = Out("weekly plan.tvx");
    sample.GetDocumentInfo().m_strTitle.Empty();
    ASSERT_TRUE(sample.OnSaveDocument(untitled.c_str()));
    struct Case
    {
        fs::path document;
        std::string title;
    };
    for (const Case& c : {Case{kSample, title}, Case{untitled, "weekly plan.tvx"}})
    {
        SCOPED_TRACE(c.document.string());
        const fs::path pdf = Out("chart.pdf");
        ASSERT_NO_FATAL_FAILURE(Export(c.document, pdf));
        std::string text;
        ASSERT_TRUE(RunCommand("/usr/bin/pdftotext -enc UTF-8 " + Quoted(pdf.string()) + " - 2>&1", text));
        for (const char* word : {"作業", "開始日", "終了日", "要件の整理", "26/04/20"})
            EXPECT_NE(text.find(word), std::string::npos) << word << " in:\n" << text;
        std::string info;
        ASSERT_TRUE(RunCommand("/usr/bin/pdfinfo -enc UTF-8 " + Quoted(pdf.string()) + " 2>&1", info));
        EXPECT_NE(info.find("Title:           " + c.title + "\n"), std::string::npos) << info;
    }
}

} // namespace gantt_peer_readers_test
