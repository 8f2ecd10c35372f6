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

inline bool UpdatingGolden()
{
    const char* v = std::getenv("TIVANE_UPDATE_GOLDEN");
    return v != nullptr && *v != '\0' && std::string(v) != "0";
}

// "<kind>/<shape>-<zoom>-<mode>", the file name without folder and extension.
inline std::string GoldenName(const std::string& kind, const std::string& shape, int zoom, const char* mode)
{
    return kind + "/" + shape + "-" + std::to_string(zoom) + "-" + mode;
}

inline std::filesystem::path GoldenPath(const std::string& name)
{
    return std::filesystem::path(TIVANE_FIXTURES) / "render-golden" / (name + ".png");
}

// Differing pixels in red over a faded copy of the expected picture.
inline QImage GoldenDiffImage(const QImage& expected, const QImage& actual)
{
    const int w = std::max(expected.width(), actual.width());
    const int h = std::max(expected.height(), actual.height());
    QImage diff(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const bool inE = x < expected.width() && y < expected.height();
            const bool inA = x < actual.width() && y < actual.height();
            const QRgb e = inE ? expected.pixel(x, y) & 0xFFFFFF : 0;
            const QRgb a = inA ? actual.pixel(x, y) & 0xFFFFFF : 0;
            if (!inE || !inA || e != a)
                diff.setPixel(x, y, qRgb(255, 0, 0));
            else
            {
                const int g = 192 + qGray(e) / 4;
                diff.setPixel(x, y, qRgb(g, g, g));
            }
        }
    return diff;
}

// Compares (or, when updating, writes) one golden picture.
inline ::testing::AssertionResult MatchesRenderGolden(const QImage& picture, const std::string& name)
{
    if (picture.isNull())
        return ::testing::AssertionFailure() << "no pixels for " << name;
    const QImage actual = picture.convertToFormat(QImage::Format_RGB32);
    const std::filesystem::path path = GoldenPath(name);
    if (UpdatingGolden())
    {
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        if (!actual.save(QString::fromStdString(path.string()), "PNG"))
            return ::testing::AssertionFailure() << "cannot write " << path;
        return ::testing::AssertionSuccess();
    }
    QImage expected(QString::fromStdString(path.string()));
    if (expected.isNull())
        return ::testing::AssertionFailure() << "missing golden " << path << " (TIVANE_UPDATE_GOLDEN=1 writes it)";
    expected = expected.convertToFormat(QImage::Format_RGB32);
    int diff = 0, firstX = -1, firstY = -1;
    if (expected.size() == actual.size())
    {
        for (int y = 0; y < actual.height(); ++y)
            for (int x = 0; x < actual.width(); ++x)
                if ((actual.pixel(x, y) & 0xFFFFFF) != (expected.pixel(x, y) & 0xFFFFFF) && diff++ == 0)
                {
                    firstX = x;
                    firstY = y;
                }
        if (diff == 0)
            return ::testing::AssertionSuccess();
    }
    const std::filesystem::path out = std::filesystem::path(TIVANE_BINARY_DIR) / "render-golden-failures" / name;
    std::error_code ec;
    std::filesystem::create_directories(out.parent_path(), ec);
    actual.save(QString::fromStdString(out.string() + "-actual.png"), "PNG");
    GoldenDiffImage(expected, actual).save(QString::fromStdString(out.string() + "-diff.png"), "PNG");
    auto failure = ::testing::AssertionFailure();
    if (diff == 0)
        failure << "size " << actual.width() << "x" << actual.height() << " differs from " << expected.width() << "x"
                << expected.height() << " of " << path;
    else
        failure << diff << " pixels differ from " << path << ", first at (" << firstX << ", " << firstY << ")";
    return failure << "; actual and diff in " << out.parent_path();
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
