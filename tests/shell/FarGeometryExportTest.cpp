// An older document whose relation symbols lie a billion units away (as one
// damaged byte in a zero run leaves them) or at the ends of the coordinate
// range exports its page as any other: the work the rasteriser does follows
// the picture's size, not the symbols'.
#include "document/OlvoDoc.h"
#include "framework/gdi/Rasterizer.h"
#include "framework/os/Profile.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/SettingsProfile.h"
#include "model/settings/StyleSettings.h"
#include "model/style/StyleTable.h"
#include "shell/ExportMode.h"
#include "shell/ExportStartup.h"
#include "shell/OlvoCommandLineInfo.h"
#include "tests/loader/DorvFixtures.h"
#include "tests/shell/ExportImageProbe.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScratchFolder.h"

#include <QImage>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace far_geometry_export_test
{

namespace fs = std::filesystem;

namespace
{

struct Symbol
{
    SHORT nOldKind; // 0 cause and effect, 1 opposition, 2 mutual relation
    LONG x0, y0, x1, y1, x3, y3;
    SHORT nLineWidth;
    BYTE nGradation; // 0 along the band, 2 over the outline
};

DorvBytes DocumentWith(const std::vector<Symbol>& symbols)
{
    std::vector<DorvObjectRecord> objects;
    SHORT nId = 1;
    for (const Symbol& s : symbols)
    {
        DorvObjectRecord r = DorvSampleObject(s.nOldKind, nId++);
        DorvSetText(r.Font.FaceName, "Face");
        r.Font.CharSet = 128;
        r.FontSize = 12;
        r.X[0] = s.x0;
        r.Y[0] = s.y0;
        r.X[1] = s.x1;
        r.Y[1] = s.y1;
        r.X[3] = s.x3;
        r.Y[3] = s.y3;
        r.LineWidth = s.nLineWidth;
        r.FillColor = 0x00336699;
        // A gradient: the fill that clips to the symbol's outline.
        r.FillColorCount = 2;
        r.ExtraFill1 = 0x00CC8844;
        r.ExtraFill2 = 0x0044CC88;
        r.Gradation = s.nGradation;
        objects.push_back(r);
    }
    DorvCardRecord card = DorvSampleCard(1, DorvCardRecord::TypeCard, "card");
    card.Left = 40;
    card.Top = 40;
    card.Width = 120;
    card.Height = 40;
    return DorvDocumentBytes({DorvRecordBytes(DorvSampleDocumentBlock(DorvDocumentBlock::LayoutDiagram)),
                              DorvCardBlockBytes({card}), DorvObjectBlockBytes(objects)});
}

constexpr LONG kFar = 1000000000;

} // namespace

class FarGeometryExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        InstallProgramServices();
        savedSettings = GetProgramSettings();
        savedStyles = GetAppStyleTable();
        fs::create_directory(scratch.Root() / "docs");
    }

    // Export mode in this process reads the scratch profile into the
    // program's settings; they are given back.
    void TearDown() override
    {
        CloseProfile();
        GetAppStyleTable() = savedStyles;
        GetProgramSettings() = savedSettings;
    }

    // Exports page 0 of the document as "/e" does; answers the status and
    // the rasteriser's work.
    int Export(const DorvBytes& bytes, const std::string& name, std::uint64_t& work)
    {
        const fs::path dvp = scratch.WriteFile("docs/" + name + ".dvp", bytes);
        const std::string out = (scratch.Root() / "docs" / (name + ".png")).string();
        COlvoCommandLineInfo info;
        const char* argv[] = {"Tivanex", "/e", dvp.c_str(), out.c_str(), "0"};
        info.ParseCommandLine(5, argv);
        std::FILE* pErr = std::tmpfile();
        EXPECT_NE(pErr, nullptr);
        const std::uint64_t before = Rasterizer::WorkDone();
        const int nStatus = RunExportProcess(info, DrawPageForExport, pErr);
        work = Rasterizer::WorkDone() - before;
        if (pErr != nullptr)
        {
            std::rewind(pErr);
            char line[512];
            while (std::fgets(line, sizeof line, pErr) != nullptr)
                messages += line;
            std::fclose(pErr);
        }
        return nStatus;
    }

    CScratchFolder scratch;
    std::string messages;
    ProgramSettings savedSettings;
    CStyleTable savedStyles;
};

TEST_F(FarGeometryExportTest, FarSymbolsCostNoMoreThanNearOnes)
{
    // The same three symbols near the card, as the reference.
    const std::vector<Symbol> near{{0, 200, 300, 500, 600, 230, 270, 1, 0},
                                   {1, 300, 200, 700, 200, 300, 260, 1, 2},
                                   {2, 100, 500, 100, 800, 140, 500, 1, 0}};
    std::uint64_t nearWork = 0;
    ASSERT_EQ(Export(DocumentWith(near), "near", nearWork), ExportWritten) << messages;
    const QImage reference = ReadRgb(scratch.Root() / "docs" / "near.png");
    ASSERT_FALSE(reference.isNull());

    // A symbol's axis runs from (x0, y0) to (x1, y1); (x3, y3) is the far
    // corner of its band, so its distance from (x0, y0) is the thickness.
    struct Case
    {
        const char* name;
        std::vector<Symbol> symbols;
    };
    const Case cases[] = {
        // From the page out to a billion.
        {"long",
         {{0, 200, 300, kFar, kFar, 230, 270, 1, 0},
          {1, 300, 200, kFar, 200, 300, 260, 1, 2},
          {2, 100, 500, 100, kFar, 140, 500, 1, 0}}},
        // Thick enough across the page to reach a billion.
        {"thick",
         {{0, 300, 200, 700, 200, 300, kFar / 4, 1, 0},
          {1, 300, 200, 700, 200, 300, 215000000, 1, 2},
          {2, 100, 500, 500, 500, 100, kFar, 1, 0}}},
        // Wholly a billion away, or across it.
        {"away",
         {{0, kFar, kFar, kFar + 60, kFar, kFar + 300, kFar + 900, 1, 0},
          {1, -kFar, kFar, kFar, -kFar, kFar, kFar, 1, 2},
          {2, kFar, -kFar, -kFar, kFar, -kFar, -kFar, 1, 0}}},
        // The ends of the coordinate range.
        {"extremes",
         {{0, INT_MIN, INT_MIN, INT_MAX, INT_MAX, INT_MAX, INT_MIN, SHRT_MAX, 0},
          {1, INT_MAX, INT_MIN, INT_MIN, INT_MAX, INT_MIN, INT_MIN, 1, 2},
          {2, 100, 100, INT_MAX, INT_MAX, INT_MIN, INT_MAX, SHRT_MAX, 0}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::uint64_t work = 0;
        EXPECT_EQ(Export(DocumentWith(c.symbols), c.name, work), ExportWritten) << messages;
        const QImage image = ReadRgb(scratch.Root() / "docs" / (std::string(c.name) + ".png"));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), reference.size());
        // A symbol crossing the page costs about what one on it does; each
        // row of the picture is met a bounded number of times.
        const std::uint64_t rows = static_cast<std::uint64_t>(image.height() + image.width());
        EXPECT_LE(work, nearWork + 64 * rows) << "near " << nearWork;
    }
}

} // namespace far_geometry_export_test
