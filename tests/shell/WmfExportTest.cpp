// The ".wmf" export end to end: a placeable Windows metafile whose header
// describes the page, whose records play back through our player and
// through other programs' readers with the page's ink where the raster
// export has it.
#include "views/export/PageExport.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/EmfPlayer.h"
#include "framework/gdi/WmfPlayer.h"
#include "model/settings/SettingsProfile.h"
#include "shell/ExportStartup.h"
#include "tests/shell/ExportImageProbe.h"
#include "tests/shell/ExportTestDocument.h"
#include "tests/support/GdiTestSupport.h"
#include "tests/support/QtApp.h"
#include "tests/support/RunCommand.h"
#include "tests/support/ScratchFolder.h"

#include <QImage>
#include <QImageReader>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace wmf_export_test
{

namespace fs = std::filesystem;

namespace
{

const fs::path kSamples = fs::path(TIVANE_SOURCE_DIR) / "samples";

// The page with a black square at the printable area's corner over it.
void DrawPageAndMarker(CDC& dc, COlvoDoc& doc, int nPage, int nZoom, const RECT& rcPage)
{
    DrawPageForExport(dc, doc, nPage, nZoom, rcPage);
    const int n = 20 * nZoom / 100;
    dc.FillSolidRect(0, 0, n, n, RGB(0, 0, 0));
}

std::vector<BYTE> ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The placeable file played by our player onto a w x h white bitmap.
QImage PlayPlaceable(const std::vector<BYTE>& file, int w, int h)
{
    HENHMETAFILE hemf = PlaceableWmfToEnhMetaFile(file.data(), file.size());
    if (hemf == nullptr)
        return QImage();
    RasterFixture out(w, h);
    const RECT rc{0, 0, w, h};
    PlayEnhMetaFile(&out.dc, hemf, &rc);
    DeleteEnhMetaFile(hemf);
    return out.Pixels();
}

} // namespace

class WmfExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        InstallProgramServices();
        ASSERT_TRUE(doc.OnNewDocument());
        FillExportDocument(doc);
    }

    fs::path Out(const std::string& name) const { return scratch.Root() / name; }

    // Exports page 0 of d as ".wmf" and as ".png" (the reference picture);
    // checks the placeable header against the page's form.
    void Export(COlvoDoc& d, const std::string& stem)
    {
        wmf = Out(stem + ".wmf");
        png = Out(stem + ".png");
        CString strError;
        ASSERT_TRUE(ExportPageToFile(d, 0, wmf.c_str(), DrawPageAndMarker, &strError)) << strError.GetString();
        ASSERT_TRUE(ExportPageToFile(d, 0, png.c_str(), DrawPageAndMarker, &strError)) << strError.GetString();
        ASSERT_TRUE(GetPagePixelGeometry(d, 0, size, margin));
        file = ReadBytes(wmf);
        ASSERT_TRUE(ReadPlaceableHeader(file.data(), file.size(), header));
        EXPECT_EQ(header.hmf, 0);
        EXPECT_EQ(header.left, 0);
        EXPECT_EQ(header.top, 0);
        EXPECT_EQ(header.reserved, 0u);
        const FormData& form = d.GetPage(0)->GetForm()->Form;
        int nInch = 0;
        SHORT nRight = 0, nBottom = 0;
        ASSERT_TRUE(ComputeWmfBounds(form.Width, form.Height, nInch, nRight, nBottom));
        EXPECT_EQ(header.inch, nInch);
        EXPECT_EQ(header.right, nRight);
        EXPECT_EQ(header.bottom, nBottom);
        WORD sum = 0;
        for (int i = 0; i < 10; ++i)
        {
            WORD w;
            std::memcpy(&w, file.data() + 2 * i, 2);
            sum ^= w;
        }
        EXPECT_EQ(header.checksum, sum);
        // The metafile's own header counts the rest of the file.
        METAHEADER mh{};
        ASSERT_GE(file.size(), sizeof(PLACEABLEMETAHEADER) + sizeof(mh));
        std::memcpy(&mh, file.data() + sizeof(PLACEABLEMETAHEADER), sizeof(mh));
        EXPECT_EQ(mh.mtSize * 2u, file.size() - sizeof(PLACEABLEMETAHEADER));
        reference = ReadRgb(png);
        ASSERT_FALSE(reference.isNull());
    }

    // A picture of the page at any scale has the header's shape and its
    // ink where the raster export has it.
    void ExpectLikeTheRaster(const QImage& image, double slackShare) const
    {
        ASSERT_FALSE(image.isNull());
        const double ratio = static_cast<double>(header.right) / header.bottom;
        EXPECT_NEAR(static_cast<double>(image.width()) / image.height(), ratio, ratio * 0.02);
        const QRect expected = InkBox(reference);
        const QRect actual = InkBox(image);
        ASSERT_FALSE(expected.isNull());
        ASSERT_FALSE(actual.isNull()) << "no ink in the picture";
        const double sx = static_cast<double>(image.width()) / reference.width();
        const double sy = static_cast<double>(image.height()) / reference.height();
        const double slack = slackShare * std::max(image.width(), image.height());
        EXPECT_NEAR(actual.left(), expected.left() * sx, slack);
        EXPECT_NEAR(actual.top(), expected.top() * sy, slack);
        EXPECT_NEAR(actual.x() + actual.width(), (expected.x() + expected.width()) * sx, slack);
        EXPECT_NEAR(actual.y() + actual.height(), (expected.y() + expected.height()) * sy, slack);
        // Ink and paper agree cell by cell on a coarse grid.
        constexpr int kCells = 24;
        int disagree = 0;
        for (int cy = 0; cy < kCells; ++cy)
            for (int cx = 0; cx < kCells; ++cx)
            {
                auto inkIn = [&](const QImage& im) {
                    const int x0 = im.width() * cx / kCells, x1 = im.width() * (cx + 1) / kCells;
                    const int y0 = im.height() * cy / kCells, y1 = im.height() * (cy + 1) / kCells;
                    int n = 0;
                    for (int y = y0; y < y1; ++y)
                        for (int x = x0; x < x1; ++x)
                            n += IsInk(im.pixel(x, y)) ? 1 : 0;
                    return n * 50 > (x1 - x0) * (y1 - y0); // over 2 % of the cell
                };
                disagree += inkIn(image) != inkIn(reference) ? 1 : 0;
            }
        EXPECT_LE(disagree, kCells * kCells / 25) << "cells where one picture has ink and the other none";
        // The marker's square at the printable corner.
        const QRgb corner = image.pixel(static_cast<int>((margin.x + 8) * sx), static_cast<int>((margin.y + 8) * sy));
        EXPECT_LT(qGray(corner), 64);
    }

    CScratchFolder scratch;
    COlvoDoc doc;
    fs::path wmf, png;
    std::vector<BYTE> file;
    PLACEABLEMETAHEADER header{};
    QImage reference;
    SIZE size{};
    POINT margin{};
};

TEST_F(WmfExportTest, TestDocumentPlaysBackLikeTheRasterExport)
{
    ASSERT_NO_FATAL_FAILURE(Export(doc, "doc"));
    const QImage played = PlayPlaceable(file, size.cx, size.cy);
    ExpectLikeTheRaster(played, 0.01);
}

TEST_F(WmfExportTest, SamplePlaysBackLikeTheRasterExport)
{
    COlvoDoc sample;
    ASSERT_TRUE(sample.OnOpenDocument((kSamples / "affinity-diagram.tvx").c_str()));
    ASSERT_NO_FATAL_FAILURE(Export(sample, "sample"));
    ExpectLikeTheRaster(PlayPlaceable(file, size.cx, size.cy), 0.01);
}

// Other programs' readers of the format draw the same page.
TEST_F(WmfExportTest, OtherReadersDrawThePage)
{
    struct Reader
    {
        const char* name;
        const char* tool;
        const char* package;
        std::string (*command)(const fs::path& in, const fs::path& out, const fs::path& home, SIZE size);
    };
    const Reader readers[] = {
        {"libwmf", "/usr/bin/wmf2gd", "libwmf-bin",
         [](const fs::path& in, const fs::path& out, const fs::path&, SIZE size) {
             return "/usr/bin/wmf2gd --maxwidth=" + std::to_string(size.cx) +
                    " --maxheight=" + std::to_string(size.cy) + " --maxpect -t png -o " + Quoted(out) + " " +
                    Quoted(in) + " 2>&1";
         }},
        {"inkscape", "/usr/bin/inkscape", "inkscape",
         [](const fs::path& in, const fs::path& out, const fs::path& home, SIZE size) {
             return "HOME=" + Quoted(home) + " timeout 120 /usr/bin/inkscape " + Quoted(in) +
                    " --export-type=png --export-width=" + std::to_string(size.cx) +
                    " --export-background=white --export-background-opacity=1 --export-filename=" + Quoted(out) +
                    " 2>&1";
         }},
    };
    for (const Reader& r : readers)
        ASSERT_TRUE(ToolWorks(std::string("test -x ") + r.tool, r.package));
    for (const char* stem : {"doc", "sample"})
    {
        COlvoDoc sample;
        COlvoDoc* d = &doc;
        if (std::string(stem) == "sample")
        {
            ASSERT_TRUE(sample.OnOpenDocument((kSamples / "affinity-diagram.tvx").c_str()));
            d = &sample;
        }
        ASSERT_NO_FATAL_FAILURE(Export(*d, stem));
        for (const Reader& r : readers)
        {
            SCOPED_TRACE(std::string(stem) + " by " + r.name);
            // Inkscape copies a face name's bytes into its SVG as they are,
            // so a Japanese one (code page 932, as the sample's fonts have)
            // breaks its XML and it never finishes.
            if (std::string(r.name) == "inkscape" && std::string(stem) == "sample")
                continue;
            const fs::path out = Out(std::string(stem) + "-" + r.name + ".png");
            const fs::path home = Out(std::string("home-") + r.name);
            fs::create_directories(home);
            std::string output;
            RunCommand(r.command(wmf, out, home, size), output);
            // What the reader said tells why it drew nothing or the wrong
            // thing (missing fonts, say).
            SCOPED_TRACE(output);
            const QImage image = ReadRgb(out);
            ASSERT_FALSE(image.isNull());
            ExpectLikeTheRaster(image, 0.02);
        }
    }
}

TEST_F(WmfExportTest, UnwritablePlaceFailsWithAReason)
{
    const fs::path path = Out("missing/p.wmf");
    CString strError;
    EXPECT_FALSE(ExportPageToFile(doc, 0, path.c_str(), DrawPageAndMarker, &strError));
    EXPECT_FALSE(strError.IsEmpty());
    EXPECT_FALSE(fs::exists(path));
}

} // namespace wmf_export_test
