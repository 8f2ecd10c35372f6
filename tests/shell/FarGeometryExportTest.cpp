// An older document whose relation symbols lie a billion units away (as one
// damaged byte in a zero run leaves them) or at the ends of the coordinate
// range exports its page as any other: the work the rasteriser does follows
// the picture's size, not the symbols'.
#include "document/OlvoDoc.h"
#include "framework/gdi/Rasterizer.h"
#include "model/settings/SettingsProfile.h"
#include "shell/ExportMode.h"
#include "shell/ExportStartup.h"
#include "shell/OlvoCommandLineInfo.h"
#include "tests/shell/ExportImageProbe.h"
#include "tests/support/FarSymbolDocument.h"
#include "tests/support/InProcessExportTest.h"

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

constexpr LONG kFar = 1000000000;

} // namespace

class FarGeometryExportTest : public CInProcessExportTest
{
protected:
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

    std::string messages;
};

TEST_F(FarGeometryExportTest, FarSymbolsCostNoMoreThanNearOnes)
{
    // The same three symbols near the card, as the reference.
    const std::vector<FarSymbol> near{{0, 200, 300, 500, 600, 230, 270, 1, 0},
                                      {1, 300, 200, 700, 200, 300, 260, 1, 2},
                                      {2, 100, 500, 100, 800, 140, 500, 1, 0}};
    std::uint64_t nearWork = 0;
    ASSERT_EQ(Export(FarSymbolDocument(near), "near", nearWork), ExportWritten) << messages;
    const QImage reference = ReadRgb(scratch.Root() / "docs" / "near.png");
    ASSERT_FALSE(reference.isNull());

    // A symbol's axis runs from (x0, y0) to (x1, y1); (x3, y3) is the far
    // corner of its band, so its distance from (x0, y0) is the thickness.
    struct Case
    {
        const char* name;
        std::vector<FarSymbol> symbols;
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
        EXPECT_EQ(Export(FarSymbolDocument(c.symbols), c.name, work), ExportWritten) << messages;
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
