// Antialiased filling of outlines (text) through FreeType's smooth
// rasteriser: coverage spans row by row, without an intermediate mask image.
// The toolkit's painter spreads large fills over a thread pool, which costs
// more than it saves for the many small fills text makes.
#pragma once

#include <QPainterPath>
#include <QRect>
#include <cstdint>
#include <vector>

struct CCoverageSpan
{
    int x;
    int len;
    unsigned char coverage; // 0..255
};

// Called for each row with its spans in increasing x.
using CoverageRowFn = void (*)(int y, const CCoverageSpan* spans, int count, void* user);

// Fills the path (its own fill rule) within the clip box, in device pixels
// with y growing downwards. False when the path or box is out of the
// rasteriser's range; nothing was drawn then.
bool RenderCoverage(const QPainterPath& path, const QRect& clip, CoverageRowFn fn, void* user);

// An outline as the rasteriser takes it: points in 26.6 fixed point (device
// pixels times 64), each on the curve or a cubic control point, and the
// index of each contour's last point. RenderCoverage turns a path into this
// form one element to one point, so an outline made the same way renders to
// the same coverage.
struct CFixedPoint
{
    long x;
    long y;
};
struct CFixedOutline
{
    std::vector<CFixedPoint> points;
    std::vector<char> tags; // kOnCurve or kCubic per point
    std::vector<int> contourEnds;
    static constexpr char kOnCurve = 1;
    static constexpr char kCubic = 2;
    // Points one outline may hold.
    static constexpr size_t kMaxPoints = 32767 - 4;

    void Clear()
    {
        points.clear();
        tags.clear();
        contourEnds.clear();
    }
};

// A path's elements with the tag each point takes in the outline
// RenderCoverage makes of it, and where its contours end. Not fillable when
// the path does not start with a move or ends inside a curve.
struct COutlineElements
{
    std::vector<QPainterPath::Element> elements;
    std::vector<char> tags;
    std::vector<int> contourEnds;
    bool fillable = true;

    void Assign(const QPainterPath& path);
};

// Fills the outline (non-zero winding) within the clip box. False when the
// rasteriser refuses it; nothing was drawn then.
bool RenderFixedOutline(const CFixedOutline& outline, const QRect& clip, CoverageRowFn fn, void* user);

// An RGB32 pixel d under the colour ink at a coverage of a / 255: each
// channel (ink * a + d * (255 - a) + 127) / 255, the division done as a
// multiply and shift that gives the same quotient for every input.
inline std::uint32_t BlendCoverage(std::uint32_t ink, std::uint32_t d, std::uint32_t a)
{
    auto mix = [a](std::uint32_t src, std::uint32_t dst) {
        return ((src * a + dst * (255 - a) + 127) * 0x8081u) >> 23;
    };
    return 0xFF000000u | mix((ink >> 16) & 0xFF, (d >> 16) & 0xFF) << 16 |
           mix((ink >> 8) & 0xFF, (d >> 8) & 0xFF) << 8 | mix(ink & 0xFF, d & 0xFF);
}
