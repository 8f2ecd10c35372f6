/*
 * Paints GDI primitives, region fills and block transfers in software onto a 32-bit QImage, either
 * a fixed target or the bitmap selected into the DC state. Each drawing call finds the surface,
 * works out the visible area from surface and clip, turns pen or brush into a repeating Source of
 * ready-made pixels, and then combines runs of pixels with a ROP2 or ROP3 code. The run painters
 * check no bounds, so clipping has to come first. Monochrome bitmaps are also held as 32-bit
 * pixels, reduced to black or white as they are written.
 */
#include "framework/gdi/RasterDevice.h"

#include "framework/gdi/PenGeometry.h"
#include "framework/gdi/RasterOps.h"
#include "framework/gdi/Rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

using RasterOps::kOpaque;
using RasterOps::MonoOf;
using RasterOps::ToPixel;

namespace
{

// The remainder that stays in 0 .. m-1 for negative a too, where C++'s % would go negative and
// index before the tile: Mod(-3, 8) is 5. m must be positive.
inline int Mod(int a, int m)
{
    int r = a % m;
    return r < 0 ? r + m : r;
}

// A colour source repeated over the device from an origin; mask entries of 0
// leave the pixel alone (the background of hatches in transparent mode).
struct Source
{
    // Size of the tile in pixels; px, and mask when present, hold w * h entries row by row.
    int w = 1, h = 1;
    // The device position where the tile's top left pixel falls; the tile repeats from there in
    // all directions, so neighbouring fills line up.
    int orgX = 0, orgY = 0;
    std::vector<std::uint32_t> px{kOpaque};
    // Empty means that every pixel of the tile paints; otherwise an entry belongs to the px entry
    // of the same index.
    std::vector<std::uint8_t> mask;

    // A 1x1 tile with a mask does not count as solid, because the fast paths that ask this look
    // only at px[0].
    bool Solid() const { return w == 1 && h == 1 && mask.empty(); }
};

// Reduces the colour before painting, so that the painters need not know whether the surface is
// monochrome.
Source SolidSource(COLORREF c, bool mono)
{
    Source s;
    std::uint32_t p = ToPixel(c);
    s.px[0] = mono ? MonoOf(p) : p;
    return s;
}

const BYTE kHatchRows[6][8] = {
    {0, 0, 0, 0, 0, 0, 0, 0xFF},                      // horizontal
    {1, 1, 1, 1, 1, 1, 1, 1},                         // vertical (bit 0 = column 7)
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01}, // forward diagonal
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}, // backward diagonal
    {1, 1, 1, 1, 1, 1, 1, 0xFF},                      // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}, // diagonal cross
};

// Resolves a brush against the DC state into final pixels: colours are looked up and reduced here
// once, not per painted pixel. bOpaqueHatch forces the gaps of a hatch to take the background
// colour whatever the background mode; PatBlt and StretchBlt need that, since they read px and
// never the mask.
Source BrushSource(const BrushData* b, const CDCState& st, bool mono, bool bOpaqueHatch)
{
    if (b == nullptr)
        return SolidSource(0, mono);
    Source s;
    s.orgX = st.brushOrg.x;
    s.orgY = st.brushOrg.y;
    // Pattern pixels may carry any top byte; setting the opaque bits gives them the same form as
    // the colours from ToPixel.
    auto conv = [mono](std::uint32_t p) { return mono ? MonoOf(p) : (p | kOpaque); };
    switch (b->m_style)
    {
    case BS_HATCHED: {
        s.w = s.h = 8;
        s.px.assign(64, 0);
        bool opaque = bOpaqueHatch || st.bkMode == OPAQUE;
        if (!opaque)
            s.mask.assign(64, 0);
        std::uint32_t fg = conv(ToPixel(b->m_color)), bg = conv(ToPixel(st.bkColor));
        // An out-of-range hatch style takes the nearest valid one, which keeps the index inside
        // the six rows of the table.
        int hatch = std::clamp(b->m_hatch, 0, 5);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
            {
                // The highest bit of a row is its leftmost pixel, hence the shift by 7 - x.
                bool on = (kHatchRows[hatch][y] >> (7 - x)) & 1;
                s.px[static_cast<size_t>(y * 8 + x)] = on ? fg : bg;
                // In transparent mode the gaps still get a colour in px, but their mask entry of 0
                // keeps it from being painted.
                if (!opaque)
                    s.mask[static_cast<size_t>(y * 8 + x)] = on ? 1 : 0;
            }
        return s;
    }
    case BS_PATTERN:
    case BS_DIBPATTERN:
    case BS_DIBPATTERNPT: {
        const QImage& t = b->m_pattern;
        if (t.isNull())
            return SolidSource(0, mono);
        s.w = t.width();
        s.h = t.height();
        s.px.resize(static_cast<size_t>(s.w * s.h));
        std::uint32_t fg = ToPixel(st.textColor), bg = ToPixel(st.bkColor);
        for (int y = 0; y < s.h; ++y)
        {
            // The pattern is read as 32-bit words, so m_pattern must hold a 32-bit format.
            auto* row = reinterpret_cast<const std::uint32_t*>(t.constScanLine(y));
            for (int x = 0; x < s.w; ++x)
            {
                std::uint32_t p = row[x];
                // A monochrome pattern has no colours of its own: its black pixels take the DC's
                // text colour and all others the background colour, as they are when the brush is
                // used. The top byte is left out of the test.
                if (b->m_bMonoPattern)
                    p = (p & 0xFFFFFF) != 0 ? bg : fg;
                s.px[static_cast<size_t>(y * s.w + x)] = conv(p);
            }
        }
        return s;
    }
    // BS_NULL is not set apart here and would come out as the brush's colour, so a caller that
    // must paint nothing for it has to test the style first.
    default:
        return SolidSource(b->m_color, mono);
    }
}

// Paints [x0, x1) of a row of the surface.
inline void PaintRun(std::uint32_t* row, int y, int x0, int x1, const Source& src, int rop2)
{
    // With a plain colour there is no tile to walk, and R2_COPYPEN does not depend on the old
    // pixel, so the run becomes a simple fill.
    if (src.Solid())
    {
        std::uint32_t p = src.px[0];
        if (rop2 == R2_COPYPEN)
            std::fill(row + x0, row + x1, p);
        else
            for (int x = x0; x < x1; ++x)
                row[x] = RasterOps::Rop2(rop2, p, row[x]);
        return;
    }
    // Only the starting tile position needs a division; after that tx is stepped and wrapped. With
    // orgX 5, w 8 and x0 2 the run starts at tile column 5.
    int ty = Mod(y - src.orgY, src.h);
    const std::uint32_t* srow = src.px.data() + static_cast<size_t>(ty * src.w);
    const std::uint8_t* mrow = src.mask.empty() ? nullptr : src.mask.data() + static_cast<size_t>(ty * src.w);
    int tx = Mod(x0 - src.orgX, src.w);
    for (int x = x0; x < x1; ++x)
    {
        if (mrow == nullptr || mrow[tx])
            row[x] = RasterOps::Rop2(rop2, srow[tx], row[x]);
        if (++tx == src.w)
            tx = 0;
    }
}

// Paints a region without testing it against the image: the caller must have intersected it with
// the surface, or the writes leave the pixel buffer. Each band holds the same pairs of x values
// [xs[i], xs[i+1]) for all of its rows.
void PaintRegion(QImage& img, const CRegionData& rgn, const Source& src, int rop2)
{
    if (rop2 == R2_NOP || rgn.IsEmpty())
        return;
    uchar* bits = img.bits();
    qsizetype stride = img.bytesPerLine();
    for (const CRegionData::Band& b : rgn.Bands())
        for (int y = b.top; y < b.bottom; ++y)
        {
            auto* row = reinterpret_cast<std::uint32_t*>(bits + y * stride);
            for (size_t i = 0; i + 1 < b.xs.size(); i += 2)
                PaintRun(row, y, b.xs[i], b.xs[i + 1], src, rop2);
        }
}

// Where a primitive may paint: a box, or a region within it.
struct Visible
{
    CRect box;
    const CRegionData* pRegion = nullptr; // null: all of the box
};

// Paints the spans where they can be seen.
void PaintSpans(QImage& img, const CSpanList& spans, const Visible& vis, const Source& src, int rop2)
{
    if (rop2 == R2_NOP || spans.IsEmpty())
        return;
    const CSpanList* list = &spans;
    // Kept per thread between calls, so that clipping one primitive after another can reuse its
    // storage.
    thread_local CSpanList clipped;
    if (vis.pRegion != nullptr)
    {
        CSpanList::Intersect(spans, *vis.pRegion, clipped);
        list = &clipped;
    }
    uchar* bits = img.bits();
    qsizetype stride = img.bytesPerLine();
    const CRect& box = vis.box;
    for (const CSpanList::Span& s : list->Spans())
    {
        // Spans may reach beyond the box, because DrawShape computes the coverage under a limit
        // wider than what can be seen. Without this test and the clamping below, rows and columns
        // outside the surface would be written.
        if (s.y < box.top || s.y >= box.bottom)
            continue;
        int x0 = std::max<int>(s.x0, box.left), x1 = std::min<int>(s.x1, box.right);
        if (x0 < x1)
            PaintRun(reinterpret_cast<std::uint32_t*>(bits + s.y * stride), s.y, x0, x1, src, rop2);
    }
    if (list == &clipped)
        clipped.Trim();
}

// v + d, kept inside the coordinate range.
inline int Moved(int v, int d)
{
    // Adds in 64 bits and clamps: a shape edge already at INT32_MAX stays there instead of
    // overflowing, which would be undefined.
    return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{v} + d, INT32_MIN, INT32_MAX));
}

// A rectangle with a solid one-pixel pen (or none) and its brush, painted
// row by row straight onto the surface: the pixels and their order per pixel
// are those of the spans PenGeometry::Cover makes, without building them.
// ink null: the null pen, whose area leaves out the last column and row.
void PaintThinRectangle(QImage& img, const RECT& b, const CRect& vis, const Source* fill, const Source* ink,
                        bool inkOver, int rop2)
{
    if (rop2 == R2_NOP || b.left >= b.right || b.top >= b.bottom)
        return;
    // The box without its one-pixel frame. For b = (2, 2, 6, 5) it is (3, 3, 5, 4): rows 2 and 4
    // are frame throughout, and row 3 has frame pixels only at columns 2 and 5.
    const RECT in{Moved(b.left, 1), Moved(b.top, 1), Moved(b.right, -1), Moved(b.bottom, -1)};
    // A box up to two pixels wide or high has no inside; every row is then painted as a full run
    // of ink, which also keeps a pixel from being inked twice when left and right column coincide.
    const bool hollow = in.left < in.right && in.top < in.bottom;
    RECT area = b;
    if (ink == nullptr)
        area = RECT{b.left, b.top, in.right, in.bottom};
    else if (!inkOver)
        area = hollow ? in : RECT{0, 0, 0, 0};
    const int top = std::max<int>(b.top, vis.top), bottom = std::min<int>(b.bottom, vis.bottom);
    // Brush and ink get separate clipped ranges, as their areas differ. Either may come out
    // reversed when the box lies beside the visible part, so each use has to allow for x0 > x1.
    const int fx0 = std::max<int>(area.left, vis.left), fx1 = std::min<int>(area.right, vis.right);
    const int x0 = std::max<int>(b.left, vis.left), x1 = std::min<int>(b.right, vis.right);
    // The side columns are written singly and not as clipped runs, so each needs its own test
    // against the visible box.
    const bool leftSeen = b.left >= vis.left && b.left < vis.right;
    const int rightEdge = in.right; // the last column, when hollow
    const bool rightSeen = rightEdge >= vis.left && rightEdge < vis.right;
    uchar* bits = img.bits();
    const qsizetype stride = img.bytesPerLine();
    // A plain colour copied: the sides are single stores.
    const bool store = rop2 == R2_COPYPEN && ink != nullptr && ink->Solid();
    // Read only where store holds, as ink may be null or a tile otherwise.
    const std::uint32_t inkPixel = store ? ink->px[0] : 0;
    if (rop2 == R2_COPYPEN && (fill == nullptr || fill->Solid()) && (ink == nullptr || store))
    {
        // Plain colours only: every row is stores, whatever lay below.
        const bool bFill = fill != nullptr && fx0 < fx1;
        const std::uint32_t fillPixel = bFill ? fill->px[0] : 0;
        for (int y = top; y < bottom; ++y)
        {
            auto* row = reinterpret_cast<std::uint32_t*>(bits + y * stride);
            if (bFill && y >= area.top && y < area.bottom)
                std::fill(row + fx0, row + fx1, fillPixel);
            if (ink == nullptr)
                continue;
            // The max turns a reversed range into an empty one; std::fill must not be given an end
            // before its start.
            if (!hollow || y < in.top || y >= in.bottom)
                std::fill(row + x0, row + std::max(x0, x1), inkPixel);
            else
            {
                if (leftSeen)
                    row[b.left] = inkPixel;
                if (rightSeen)
                    row[rightEdge] = inkPixel;
            }
        }
        return;
    }
    // The general case, with tiles or operations that read the surface. Brush before ink matters
    // within a row only: no pixel is touched from another row, so going row by row gives the same
    // picture as painting the whole fill first.
    for (int y = top; y < bottom; ++y)
    {
        auto* row = reinterpret_cast<std::uint32_t*>(bits + y * stride);
        if (fill != nullptr && fx0 < fx1 && y >= area.top && y < area.bottom)
            PaintRun(row, y, fx0, fx1, *fill, rop2);
        if (ink == nullptr)
            continue;
        if (!hollow || y < in.top || y >= in.bottom)
        {
            if (x0 < x1)
                PaintRun(row, y, x0, x1, *ink, rop2);
        }
        else if (store)
        {
            if (leftSeen)
                row[b.left] = inkPixel;
            if (rightSeen)
                row[rightEdge] = inkPixel;
        }
        else
        {
            if (leftSeen)
                PaintRun(row, y, b.left, b.left + 1, *ink, rop2);
            if (rightSeen)
                PaintRun(row, y, rightEdge, rightEdge + 1, *ink, rop2);
        }
    }
}

} // namespace

// ---- device ---------------------------------------------------------------

COLORREF CDrawDevice::GetNearestColor(COLORREF c, const CDCState&) const
{
    return c & 0x00FFFFFF;
}

// The one place that decides where pixels live: a fixed target wins over the bitmap selected in
// the DC state. Null when there is neither, which the drawing calls take as nothing to do.
const QImage* CRasterDevice::Surface(const CDCState& st) const
{
    if (m_pTarget != nullptr)
        return m_pTarget;
    BitmapData* b = BitmapOf(st.bitmap.Get());
    return b != nullptr ? &b->m_image : nullptr;
}

// Goes through Surface, so that reading and writing cannot disagree about the image.
QImage* CRasterDevice::Pixels(const CDCState& st)
{
    return const_cast<QImage*>(Surface(st));
}

// Only a selected bitmap can be monochrome; a fixed target is treated as colour even if a
// monochrome bitmap is selected in the state.
bool CRasterDevice::IsMonochrome(const CDCState& st) const
{
    if (m_pTarget != nullptr)
        return false;
    BitmapData* b = BitmapOf(st.bitmap.Get());
    return b != nullptr && b->m_bMono;
}

// Empty without a surface, so that clipping against it leaves nothing to paint.
CRect CRasterDevice::SurfaceRect(const CDCState& st) const
{
    const QImage* img = Surface(st);
    return img != nullptr ? CRect(0, 0, img->width(), img->height()) : CRect();
}

// The answers describe the screen and not the current surface: a DC with a small or monochrome
// bitmap gives the same values.
int CRasterDevice::GetDeviceCaps(int nIndex, const CDCState&) const
{
    switch (nIndex)
    {
    case DRIVERVERSION:
        return 0x400;
    case TECHNOLOGY:
        return DT_RASDISPLAY;
    case HORZSIZE:
        // Millimetres by integer arithmetic, with 25.4 mm to the inch written as 254 / 10. For
        // instance, 1920 pixels at 96 dpi give 1920 * 254 / 960 = 508.
        return kScreenWidth * 254 / (kScreenDpi * 10);
    case VERTSIZE:
        return kScreenHeight * 254 / (kScreenDpi * 10);
    case HORZRES:
        return kScreenWidth;
    case VERTRES:
        return kScreenHeight;
    case BITSPIXEL:
        return 32;
    case PLANES:
        return 1;
    case NUMBRUSHES:
    case NUMPENS:
    case NUMCOLORS:
        return -1;
    case RASTERCAPS:
        return RC_BITBLT | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return kScreenDpi;
    case COLORRES:
        return 24;
    default:
        return 0;
    }
}

// The region that pixel loops may write to without further tests. Even without a clip it is
// bounded by the surface, and a clip reaching past the surface is cut to it.
CRegionData CRasterDevice::VisibleRegion(const CDCState& st) const
{
    CRect surf = SurfaceRect(st);
    if (!st.hasClip)
        return CRegionData(surf);
    return st.clip.Intersect(surf);
}

COLORREF CRasterDevice::GetNearestColor(COLORREF c, const CDCState& st) const
{
    // Answers what SetPixel would leave on a monochrome surface: MonoOf yields either kOpaque,
    // which is black, or white.
    if (IsMonochrome(st))
        return MonoOf(ToPixel(c)) == kOpaque ? 0 : 0xFFFFFF;
    return c & 0x00FFFFFF;
}

// Draws one primitive with the state's pen and brush. It settles the visible area, then the pen's
// ink and whether the brush may run under it, and then takes either the direct path for simple
// rectangles or the spans of PenGeometry::Cover. The order on the surface is brush, gaps, ink.
void CRasterDevice::DrawShape(const CDeviceShape& shape, const CDCState& st)
{
    QImage* img = Pixels(st);
    if (img == nullptr)
        return;
    bool mono = IsMonochrome(st);
    // The clip region is read where it lies, not copied, unless the surface
    // cuts it; a rectangle needs no region at all.
    Visible vis;
    vis.box = SurfaceRect(st);
    CRegionData cut;
    if (st.hasClip)
    {
        // pRegion may point at st.clip or at the local cut, so cut is declared outside the branch
        // and must outlive all painting below.
        const CRect& cb = st.clip.Bounds();
        if (cb.left >= vis.box.left && cb.top >= vis.box.top && cb.right <= vis.box.right &&
            cb.bottom <= vis.box.bottom)
            vis.pRegion = &st.clip;
        else
        {
            cut = st.clip.Intersect(vis.box);
            vis.pRegion = &cut;
        }
        // The box shrinks to the clip's bounds; if the clip is just one rectangle, the box says it
        // all and the region is dropped, which opens the direct path for rectangles.
        vis.box = vis.pRegion->Bounds();
        if (vis.pRegion->Type() != COMPLEXREGION)
            vis.pRegion = nullptr;
    }
    if (vis.box.IsRectEmpty())
        return;
    // Outlines are found as the edge of a filled area, so the limit stays a
    // few pixels outside what can be seen; no edge of its own then shows.
    CRect limit = vis.box;
    limit.InflateRect(16, 16);
    Rasterizer::CScanLimit scanLimit(limit);
    const PenData* pen = PenOf(st.pen.Get());
    const BrushData* brush = BrushOf(st.brush.Get());
    bool nullPen = pen == nullptr || pen->Kind() == PS_NULL;
    // Open lines and arcs have no inside, so the brush is not used for them.
    bool closed = shape.kind != CDeviceShape::Polyline && shape.kind != CDeviceShape::PolyBezier &&
                  shape.kind != CDeviceShape::Arc;
    bool fill = closed && brush != nullptr && brush->m_style != BS_NULL;
    Source ink;
    if (!nullPen)
        ink = pen->m_pBrushPattern != nullptr ? BrushSource(pen->m_pBrushPattern, st, mono, false)
                                              : SolidSource(pen->m_color, mono);
    // Where the pen paints every pixel of its own without reading the
    // surface, the brush may paint under it first: no need to cut the
    // outline out of the area.
    int rop2 = st.rop2;
    // These four operations give a result that does not depend on the old pixel. A mask rules this
    // out, since the brush would show through the ink's unpainted holes.
    bool inkOver =
        ink.mask.empty() && (rop2 == R2_COPYPEN || rop2 == R2_NOTCOPYPEN || rop2 == R2_BLACK || rop2 == R2_WHITE);
    // Width 0 counts as one pixel, and an empty dash pattern means a solid line.
    const bool thinSolid = !nullPen && std::max(shape.penWidth, 1) <= 1 && PenGeometry::DashPattern(pen, 1).empty();
    // PaintThinRectangle clips to a box only, so a complex clip region has to take the way through
    // spans.
    if (shape.kind == CDeviceShape::Rectangle && vis.pRegion == nullptr && (nullPen || thinSolid))
    {
        Source paint;
        if (fill)
            paint = BrushSource(brush, st, mono, false);
        PaintThinRectangle(*img, shape.box, vis.box, fill ? &paint : nullptr, nullPen ? nullptr : &ink, inkOver, rop2);
        return;
    }
    // Kept per thread to reuse its storage. Cover fills it anew for each shape, and the lists are
    // trimmed after the last use.
    thread_local PenGeometry::Coverage cover;
    PenGeometry::Cover(shape, pen, fill, st.polyFillMode, inkOver, cover);
    if (fill)
        PaintSpans(*img, cover.fill, vis, BrushSource(brush, st, mono, false), rop2);
    if (!nullPen)
    {
        // Gaps of a styled pen get the background colour in opaque mode only; in transparent mode
        // they keep what is there.
        if (!cover.gap.IsEmpty() && st.bkMode == OPAQUE)
            PaintSpans(*img, cover.gap, vis, SolidSource(st.bkColor, mono), rop2);
        PaintSpans(*img, cover.ink, vis, ink, rop2);
    }
    cover.fill.Trim();
    cover.ink.Trim();
    cover.gap.Trim();
}

// Fills with the given brush instead of the state's, but the state still supplies brush origin,
// background mode and colours. A rop2 of 0 means a plain copy.
void CRasterDevice::FillRegion(const CRegionData& rgn, HBRUSH hBrush, int rop2, const CDCState& st)
{
    QImage* img = Pixels(st);
    BrushData* b = BrushOf(hBrush);
    if (img == nullptr || b == nullptr || b->m_style == BS_NULL)
        return;
    PaintRegion(*img, rgn.Intersect(VisibleRegion(st)), BrushSource(b, st, IsMonochrome(st), false),
                rop2 == 0 ? R2_COPYPEN : rop2);
}

void CRasterDevice::InvertRegion(const CRegionData& rgn, const CDCState& st)
{
    QImage* img = Pixels(st);
    if (img == nullptr)
        return;
    // R2_NOT works on the old pixel alone; the source is there only because PaintRegion takes one.
    PaintRegion(*img, rgn.Intersect(VisibleRegion(st)), SolidSource(0, false), R2_NOT);
}

void CRasterDevice::PatBlt(const RECT& rc, DWORD rop, const CDCState& st)
{
    QImage* img = Pixels(st);
    if (img == nullptr)
        return;
    CRegionData area = VisibleRegion(st).Intersect(rc);
    if (area.IsEmpty())
        return;
    BrushData* b = BrushOf(st.brush.Get());
    bool usesPattern = RasterOps::Rop3UsesPattern(rop);
    if (usesPattern && (b == nullptr || b->m_style == BS_NULL))
        return; // no pattern to combine
    // The opaque hatch leaves no mask, which matters because the loop below copies px only. An
    // operation without a pattern gets a solid dummy and so takes the short way.
    Source src = usesPattern ? BrushSource(b, st, IsMonochrome(st), true) : SolidSource(0, false);
    std::vector<std::uint32_t> patRow;
    for (const CRegionData::Band& band : area.Bands())
        for (int y = band.top; y < band.bottom; ++y)
        {
            auto* row = reinterpret_cast<std::uint32_t*>(img->scanLine(y));
            int ty = Mod(y - src.orgY, src.h);
            for (size_t i = 0; i + 1 < band.xs.size(); i += 2)
            {
                int x0 = band.xs[i], n = band.xs[i + 1] - x0;
                if (src.Solid())
                {
                    // A plain pattern goes in as a value with a null row pointer; a tile is first
                    // unrolled into patRow to match the run pixel by pixel.
                    RasterOps::Rop3Row(rop, row + x0, nullptr, nullptr, src.px[0], n);
                    continue;
                }
                patRow.resize(static_cast<size_t>(n));
                int tx = Mod(x0 - src.orgX, src.w);
                for (int k = 0; k < n; ++k)
                {
                    patRow[static_cast<size_t>(k)] = src.px[static_cast<size_t>(ty * src.w + tx)];
                    if (++tx == src.w)
                        tx = 0;
                }
                RasterOps::Rop3Row(rop, row + x0, nullptr, patRow.data(), 0, n);
            }
        }
}

// Copies a source rectangle with mirroring, scaling, conversion between monochrome and colour, and
// any ROP3. After normalising both rectangles it converts the source if needed, then takes a
// whole-row path for unscaled copies or a mapped path for the rest. Operations that use no source
// also go through the mapped path, with a null source row.
void CRasterDevice::StretchBlt(int x, int y, int w, int h, const CBltSource& src, int sx, int sy, int sw, int sh,
                               DWORD rop, const CDCState& st)
{
    QImage* img = Pixels(st);
    if (img == nullptr || w == 0 || h == 0)
        return;
    bool usesSource = RasterOps::Rop3UsesSource(rop);
    if (usesSource && (src.image == nullptr || src.image->isNull() || sw == 0 || sh == 0))
        return;
    // Mirroring: a negative extent on one side only flips the copy.
    // A negative extent runs from the given pixel towards smaller
    // coordinates, that pixel included: (x, -w) covers x - w + 1 .. x.
    bool flipX = (w < 0) != (sw < 0), flipY = (h < 0) != (sh < 0);
    // Turns either sign into a normal half-open rectangle: x = 10 with w = -4 gives 7 .. 11, that
    // is pixels 7, 8, 9 and 10.
    CRect dst(w < 0 ? x + w + 1 : x, h < 0 ? y + h + 1 : y, w < 0 ? x + 1 : x + w, h < 0 ? y + 1 : y + h);
    int srcL = sw < 0 ? sx + sw + 1 : sx, srcT = sh < 0 ? sy + sh + 1 : sy;
    int aw = std::abs(sw), ah = std::abs(sh);
    int dw = dst.Width(), dh = dst.Height();
    CRegionData area = VisibleRegion(st).Intersect(dst);
    if (area.IsEmpty())
        return;
    bool dstMono = IsMonochrome(st);
    BrushData* b = BrushOf(st.brush.Get());
    bool usesPattern = RasterOps::Rop3UsesPattern(rop);
    // Unlike PatBlt, a missing brush does not stop the call; the pattern is then the solid colour
    // 0.
    if (usesPattern && (b == nullptr || b->m_style == BS_NULL))
        usesPattern = false;
    Source pat = usesPattern ? BrushSource(b, st, dstMono, true) : SolidSource(0, false);

    // Source converted to the target's kind once, over the rows and columns used.
    QImage conv;
    const QImage* s = src.image;
    // Copying within one surface needs a private copy even without conversion, or overlapping
    // rectangles would read pixels that this call has already written.
    bool same = usesSource && s == img;
    if (usesSource && (src.mono != dstMono || same))
    {
        // Only the part the copy reads, clipped to the surface: an image
        // list draws one small image at a time out of a long strip.
        const QRect used = QRect(srcL, srcT, aw, ah).intersected(s->rect());
        conv = used.isEmpty() ? QImage() : s->copy(used);
        if (!used.isEmpty())
        {
            // Moves the origin into the cut-out. A start of 100 inside the source becomes 0, while
            // a start of -3 stays -3, so the three columns before the source still count as
            // outside.
            srcL -= used.x();
            srcT -= used.y();
        }
        const int cw = conv.width(), ch = conv.height();
        if (src.mono && !dstMono)
        {
            // Monochrome to colour uses the target's state: black becomes the text colour,
            // everything else the background colour.
            std::uint32_t fg = ToPixel(st.textColor), bg = ToPixel(st.bkColor);
            for (int yy = 0; yy < ch; ++yy)
            {
                auto* r = reinterpret_cast<std::uint32_t*>(conv.scanLine(yy));
                for (int xx = 0; xx < cw; ++xx)
                    r[xx] = (r[xx] & 0xFFFFFF) != 0 ? bg : fg;
            }
        }
        else if (!src.mono && dstMono)
        {
            // Colour to monochrome uses the source's background colour: pixels equal to it become
            // white and all others black. The top byte is ignored on both sides.
            std::uint32_t key = ToPixel(src.bkColor) & 0xFFFFFF;
            for (int yy = 0; yy < ch; ++yy)
            {
                auto* r = reinterpret_cast<std::uint32_t*>(conv.scanLine(yy));
                for (int xx = 0; xx < cw; ++xx)
                    r[xx] = (r[xx] & 0xFFFFFF) == key ? 0xFFFFFFFFu : kOpaque;
            }
        }
        s = &conv;
    }
    int sWidth = s != nullptr ? s->width() : 0, sHeight = s != nullptr ? s->height() : 0;
    // Extents are compared without sign, so a copy mirrored on both rectangles still takes the
    // plain path.
    bool unscaled = aw == dw && ah == dh && !flipX && !flipY;
    // Source column of each target column (relative), -1 outside the source.
    std::vector<int> colMap(static_cast<size_t>(dw)), colEnd(static_cast<size_t>(dw));
    for (int i = 0; i < dw; ++i)
    {
        int k = flipX ? dw - 1 - i : i;
        // Pixel k covers source columns a up to e, at least one; colMap takes the column at the
        // middle of the pixel. For aw = 10 and dw = 4 the blocks start at 0, 2, 5, 7 with widths
        // 2, 3, 2, 3, and the middles are 1, 3, 6, 8. The 64-bit products keep large extents from
        // overflowing.
        long long a = static_cast<long long>(k) * aw / dw, e = static_cast<long long>(k + 1) * aw / dw;
        int c = static_cast<int>(unscaled ? k : (static_cast<long long>(2 * k + 1) * aw) / (2LL * dw));
        colMap[static_cast<size_t>(i)] = srcL + c;
        colEnd[static_cast<size_t>(i)] = static_cast<int>(std::max(e, a + 1) - a);
    }
    int mode = st.stretchMode;
    if (unscaled && usesSource)
    {
        // Plain copies: whole source rows, clipped to the source surface.
        const std::uint32_t* pp = nullptr;
        std::vector<std::uint32_t> patRow;
        for (const CRegionData::Band& band : area.Bands())
            for (int yy = band.top; yy < band.bottom; ++yy)
            {
                int sr = srcT + (yy - dst.top);
                if (sr < 0 || sr >= s->height())
                    continue;
                auto* srow = reinterpret_cast<const std::uint32_t*>(s->constScanLine(sr));
                auto* drow = reinterpret_cast<std::uint32_t*>(img->scanLine(yy));
                for (size_t si = 0; si + 1 < band.xs.size(); si += 2)
                {
                    // dst.left - srcL is the target column where source column 0 lands. With
                    // dst.left 50, srcL -3 and a source 10 wide, the run is limited to 53 .. 63,
                    // and reading starts at source column 0.
                    int from = std::max(band.xs[si], dst.left - srcL);
                    int to = std::min(band.xs[si + 1], dst.left - srcL + s->width());
                    if (to <= from)
                        continue;
                    int n = to - from;
                    // For a solid pattern pp stays null and the value pat.px[0] is used instead.
                    if (usesPattern && !pat.Solid())
                    {
                        patRow.resize(static_cast<size_t>(n));
                        int ty = Mod(yy - pat.orgY, pat.h);
                        for (int xx = from; xx < to; ++xx)
                            patRow[static_cast<size_t>(xx - from)] =
                                pat.px[static_cast<size_t>(ty * pat.w + Mod(xx - pat.orgX, pat.w))];
                        pp = patRow.data();
                    }
                    RasterOps::Rop3Row(rop, drow + from, srow + (srcL + from - dst.left), pp, pat.px[0], n);
                    // The operation may mix in colours, so the result is brought back to black or
                    // white on a monochrome target.
                    if (dstMono)
                        for (int xx = from; xx < to; ++xx)
                            drow[xx] = MonoOf(drow[xx]);
                }
            }
        return;
    }
    // Only these two stretch modes merge the source pixels that fall on one target pixel, and only
    // if at least one axis shrinks; in other cases one source pixel is picked.
    bool combine = usesSource && !unscaled && (aw > dw || ah > dh) && (mode == BLACKONWHITE || mode == WHITEONBLACK);
    std::vector<std::uint32_t> srcRow, patRow;
    for (const CRegionData::Band& band : area.Bands())
        for (int yy = band.top; yy < band.bottom; ++yy)
        {
            int j = yy - dst.top;
            int k = flipY ? dh - 1 - j : j;
            int r0 = srcT + static_cast<int>(unscaled ? k : (static_cast<long long>(2 * k + 1) * ah) / (2LL * dh));
            int rCount = 1;
            if (combine)
            {
                // The same split as for columns: the row starts at its block's first source row
                // and not at the middle one.
                long long a = static_cast<long long>(k) * ah / dh, e = static_cast<long long>(k + 1) * ah / dh;
                r0 = srcT + static_cast<int>(a);
                rCount = static_cast<int>(std::max(e, a + 1) - a);
            }
            auto* drow = reinterpret_cast<std::uint32_t*>(img->scanLine(yy));
            for (size_t si = 0; si + 1 < band.xs.size(); si += 2)
            {
                int x0 = band.xs[si], x1 = band.xs[si + 1];
                // Pixels whose source lies outside the source surface stay as they are.
                int runStart = x0;
                // Combines one run [from, to) of the current row; empty runs, as between two
                // skipped pixels, do nothing. It relies on r0, rCount and drow of the enclosing
                // row.
                auto flush = [&](int from, int to) {
                    int n = to - from;
                    if (n <= 0)
                        return;
                    const std::uint32_t* sp = nullptr;
                    if (usesSource)
                    {
                        srcRow.resize(static_cast<size_t>(n));
                        for (int xx = from; xx < to; ++xx)
                        {
                            size_t i = static_cast<size_t>(xx - dst.left);
                            int c = colMap[i];
                            if (!combine)
                            {
                                srcRow[static_cast<size_t>(xx - from)] =
                                    reinterpret_cast<const std::uint32_t*>(s->constScanLine(r0))[c];
                                continue;
                            }
                            // Merging starts at the block's first column, so the middle column in
                            // colMap does not serve here. The mirrored index matches the one
                            // colEnd was computed with.
                            if (flipX)
                                c = srcL +
                                    static_cast<int>(static_cast<long long>(dw - 1 - static_cast<int>(i)) * aw / dw);
                            else
                                c = srcL + static_cast<int>(static_cast<long long>(i) * aw / dw);
                            // Each mode starts from its neutral value: all ones for AND, where
                            // black wins, and black for OR, where white wins.
                            std::uint32_t acc = mode == BLACKONWHITE ? 0xFFFFFFFFu : kOpaque;
                            // A block at the source's edge may reach past it: only its
                            // pixels inside are combined.
                            for (int rr = std::max(r0, 0); rr < r0 + rCount && rr < sHeight; ++rr)
                            {
                                auto* sr = reinterpret_cast<const std::uint32_t*>(s->constScanLine(rr));
                                for (int cc = std::max(c, 0); cc < c + colEnd[i] && cc < sWidth; ++cc)
                                    acc = mode == BLACKONWHITE ? (acc & sr[cc]) : (acc | sr[cc]);
                            }
                            srcRow[static_cast<size_t>(xx - from)] = acc;
                        }
                        sp = srcRow.data();
                    }
                    const std::uint32_t* pp = nullptr;
                    if (usesPattern && !pat.Solid())
                    {
                        patRow.resize(static_cast<size_t>(n));
                        int ty = Mod(yy - pat.orgY, pat.h);
                        for (int xx = from; xx < to; ++xx)
                            patRow[static_cast<size_t>(xx - from)] =
                                pat.px[static_cast<size_t>(ty * pat.w + Mod(xx - pat.orgX, pat.w))];
                        pp = patRow.data();
                    }
                    RasterOps::Rop3Row(rop, drow + from, sp, pp, pat.px[0], n);
                    if (dstMono)
                        for (int xx = from; xx < to; ++xx)
                            drow[xx] = MonoOf(drow[xx]);
                };
                // Rows whose source row lies outside the source are left as they are; without a
                // source there is nothing to test.
                if (!usesSource || (r0 >= 0 && r0 < sHeight))
                {
                    for (int xx = x0; xx < x1; ++xx)
                    {
                        bool inside = true;
                        if (usesSource)
                        {
                            int c = colMap[static_cast<size_t>(xx - dst.left)];
                            inside = c >= 0 && c < sWidth;
                        }
                        // A pixel without a source column ends the run before it, and the next run
                        // starts just after it. The flush behind the loop paints the last run.
                        if (!inside)
                        {
                            flush(runStart, xx);
                            runStart = xx + 1;
                        }
                    }
                    flush(runStart, x1);
                }
            }
        }
}

// Returns the colour actually stored, which on a monochrome surface is black or white and may
// differ from c. Without a surface, or outside it or the clip, nothing is written and CLR_INVALID
// comes back.
COLORREF CRasterDevice::SetPixel(int x, int y, COLORREF c, const CDCState& st)
{
    QImage* img = Pixels(st);
    if (img == nullptr || x < 0 || y < 0 || x >= img->width() || y >= img->height())
        return CLR_INVALID;
    if (st.hasClip && !st.clip.Contains(x, y))
        return CLR_INVALID;
    std::uint32_t p = ToPixel(c);
    if (IsMonochrome(st))
        p = MonoOf(p);
    reinterpret_cast<std::uint32_t*>(img->scanLine(y))[x] = p;
    return RasterOps::ToColorRef(p);
}

COLORREF CRasterDevice::GetPixel(int x, int y, const CDCState& st)
{
    const QImage* img = Surface(st);
    if (img == nullptr || x < 0 || y < 0 || x >= img->width() || y >= img->height())
        return CLR_INVALID;
    // A pixel hidden by the clip cannot be read either, just as SetPixel will not write it.
    if (st.hasClip && !st.clip.Contains(x, y))
        return CLR_INVALID;
    return RasterOps::ToColorRef(reinterpret_cast<const std::uint32_t*>(img->constScanLine(y))[x]);
}
