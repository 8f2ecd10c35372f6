// Golden images of the element painters: every shape drawn through
// COlvoObject::Draw at each zoom of kGoldenZooms in each mode of
// kGoldenModes, compared pixel for pixel with
// tests/fixtures/render-golden/<kind>/<shape>-<zoom>-<mode>.png.
// TIVANE_UPDATE_GOLDEN=1 writes the files instead (look at them before
// committing them). On a difference the actual picture and a diff picture
// (differing pixels red on a faded copy of the expected one) are written to
// <build>/render-golden-failures/<kind>/.
//
//   ExpectGoldenShape("rectangle", "solid", {80, 60},
//                     [] { return MakeFigure(ElementKind::Rectangle, {8, 8, 72, 52}, 0, RGB(255, 200, 0)); });
#pragma once

#include "model/element/OlvoObject.h"
#include "model/render/DrawFlags.h"
#include "tests/support/GdiTestSupport.h"
#include "tests/support/GoldenPicture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

struct GoldenMode
{
    const char* name;
    DWORD flags;
};

inline constexpr GoldenMode kGoldenModes[] = {
    {"color", DrawModeColor}, {"gray", DrawModeGray}, {"mono", DrawModeMonochrome}};
inline constexpr int kGoldenZooms[] = {50, 100, 200};

// "<kind>/<shape>-<zoom>-<mode>", the file name without folder and extension.
inline std::string GoldenName(const std::string& kind, const std::string& shape, int zoom, const char* mode)
{
    return kind + "/" + shape + "-" + std::to_string(zoom) + "-" + mode;
}

inline std::filesystem::path GoldenPath(const std::string& name)
{
    return std::filesystem::path(TIVANE_FIXTURES) / "render-golden" / (name + ".png");
}

// Compares (or, when updating, writes) one golden picture.
inline ::testing::AssertionResult MatchesRenderGolden(const QImage& picture, const std::string& name)
{
    return MatchesGoldenPicture(picture, GoldenPath(name), "render-golden-failures/" + name);
}

// The element drawn at the zoom with the flags on a white surface of
// page (at 100 %) scaled to the zoom.
inline QImage DrawGoldenPicture(COlvoObject& element, SIZE page, int zoom, DWORD flags, bool bContents = true)
{
    RasterFixture fx(std::max(1, static_cast<int>(page.cx) * zoom / 100),
                     std::max(1, static_cast<int>(page.cy) * zoom / 100), RGB(255, 255, 255));
    element.Draw(&fx.dc, zoom, flags, bContents, nullptr, nullptr);
    return fx.Pixels();
}

// Every zoom and mode of one shape: make() builds a fresh element (in page
// coordinates at 100 %, inside page) for each picture.
inline void ExpectGoldenShape(const std::string& kind, const std::string& shape, SIZE page,
                              const std::function<std::unique_ptr<COlvoObject>()>& make, bool bContents = true)
{
    for (const GoldenMode& mode : kGoldenModes)
        for (int zoom : kGoldenZooms)
        {
            const std::string name = GoldenName(kind, shape, zoom, mode.name);
            SCOPED_TRACE(name);
            std::unique_ptr<COlvoObject> e = make();
            ASSERT_NE(e, nullptr);
            EXPECT_TRUE(MatchesRenderGolden(DrawGoldenPicture(*e, page, zoom, mode.flags, bContents), name));
        }
}
