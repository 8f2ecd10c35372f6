// Text on the raster device: glyph outlines blended with their coverage,
// cut to the visible region.
#include "framework/gdi/RasterDevice.h"

#include "framework/gdi/CoverageRaster.h"
#include "framework/gdi/RasterOps.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

using RasterOps::kOpaque;
using RasterOps::MonoOf;
using RasterOps::ToPixel;

namespace
{

// The ink laid over a pixel with a coverage of a / 255.
inline std::uint32_t Mix(std::uint32_t ink, std::uint32_t d, std::uint32_t a)
{
    auto mix = [a](std::uint32_t src, std::uint32_t dst) { return (src * a + dst * (255 - a) + 127) / 255; };
    return kOpaque | mix((ink >> 16) & 0xFF, (d >> 16) & 0xFF) << 16 | mix((ink >> 8) & 0xFF, (d >> 8) & 0xFF) << 8 |
           mix(ink & 0xFF, d & 0xFF);
}

struct CoverageTarget
{
    QImage* img;
    const std::vector<CRegionData::Band>* bands; // where the text may draw
    std::uint32_t ink;
};

void BlendCoverageRow(int y, const CCoverageSpan* spans, int count, void* user)
{
    auto* t = static_cast<CoverageTarget*>(user);
    const auto& bands = *t->bands;
    auto band =
        std::upper_bound(bands.begin(), bands.end(), y, [](int v, const CRegionData::Band& b) { return v < b.bottom; });
    if (band == bands.end() || y < band->top || y < 0 || y >= t->img->height())
        return;
    auto* row = reinterpret_cast<std::uint32_t*>(t->img->scanLine(y));
    const std::vector<int>& xs = band->xs;
    size_t k = 0;
    for (int i = 0; i < count; ++i)
    {
        int x0 = spans[i].x, x1 = spans[i].x + spans[i].len;
        std::uint32_t a = spans[i].coverage;
        while (k + 1 < xs.size() && xs[k + 1] <= x0)
            k += 2;
        for (size_t j = k; j + 1 < xs.size() && xs[j] < x1; j += 2)
        {
            int from = std::max(x0, xs[j]), to = std::min(x1, xs[j + 1]);
            for (int x = from; x < to; ++x)
                row[x] = a == 255 ? t->ink : Mix(t->ink, row[x], a);
        }
    }
}

} // namespace

void CRasterDevice::DrawText(const CDeviceText& text, const CDCState& st)
{
    QImage* img = Pixels(st);
    if (img == nullptr || text.path.isEmpty())
        return;
    CRegionData vis = VisibleRegion(st);
    // Cut to what can be seen before turning into whole pixels: text far
    // off the page has coordinates beyond the integer range.
    const CRect& vb = vis.Bounds();
    QRect visible(vb.left, vb.top, vb.right - vb.left, vb.bottom - vb.top);
    QRectF bounds = text.path.boundingRect();
    if (!std::isfinite(bounds.left()) || !std::isfinite(bounds.top()) || !std::isfinite(bounds.right()) ||
        !std::isfinite(bounds.bottom()))
        return;
    bounds = bounds.adjusted(-1, -1, 1, 1) & QRectF(visible);
    if (bounds.isEmpty())
        return;
    QRect box = bounds.toAlignedRect() & visible;
    if (box.isEmpty())
        return;
    CRegionData area = vis.Intersect(RECT{box.left(), box.top(), box.right() + 1, box.bottom() + 1});
    bool mono = IsMonochrome(st);
    std::uint32_t ink = ToPixel(text.color);
    if (mono)
        ink = MonoOf(ink);
    if (text.antialias && !mono)
    {
        CoverageTarget target{img, &area.Bands(), ink};
        if (RenderCoverage(text.path, box, BlendCoverageRow, &target))
            return;
    }
    QImage mask(box.size(), QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing, text.antialias);
        p.translate(-box.left(), -box.top());
        p.fillPath(text.path, QColor(0, 0, 0, 255));
    }
    for (const CRegionData::Band& band : area.Bands())
        for (int y = band.top; y < band.bottom; ++y)
        {
            auto* row = reinterpret_cast<std::uint32_t*>(img->scanLine(y));
            const uchar* cov = mask.constScanLine(y - box.top());
            for (size_t i = 0; i + 1 < band.xs.size(); i += 2)
                for (int x = band.xs[i]; x < band.xs[i + 1]; ++x)
                {
                    std::uint32_t a = cov[x - box.left()];
                    if (a == 0)
                        continue;
                    if (mono || !text.antialias || a == 255)
                    {
                        if (!mono || a >= 128)
                            row[x] = ink;
                        continue;
                    }
                    row[x] = Mix(ink, row[x], a);
                }
        }
}
