// The whole pixels of one glyph, made to be kept and drawn again at any
// whole-pixel offset in place of filling the caption's outlines.
//
// The caption's fill works in floating point on the device coordinates:
// the outline mapped as the toolkit maps a path, its curves flattened as the
// toolkit flattens them, and the scan lines through pixel centres crossed
// and sorted. A glyph moved by whole pixels gives the same pixels only when
// no rounding that differs with the offset can tip a decision. So the glyph
// is scanned in its own frame (the translation's whole pixels taken off),
// every value carries a bound on how far it can lie from the value the
// caption's fill computes at any offset, and the pixels are kept only when
// every decision stands clear of that bound, or is exact at every offset.
// Crossings that meet exactly, whose order the fill's sort leaves open,
// must give the same pixels in every order.
#pragma once

#include "framework/gdi/CoverageRaster.h"
#include "framework/gdi/DrawDevice.h"
#include "framework/gdi/GlyphCache.h"

#include <QPolygonF>
#include <QRect>
#include <QTransform>
#include <memory>
#include <vector>

struct CWholeGlyph
{
    // False when some decision could go another way at another offset: the
    // caption then fills its outlines.
    bool kept = false;
    bool empty = true; // no polygon: nothing to draw, nothing to meet
    // Scanned at its place on the device: the pixels hold there only, and
    // only while the fill's frame starts at most twice as far from the
    // device's origin as the outline (see WholeGlyphServes).
    bool absolute = false;
    // Bounds of the flattened outline in the glyph's frame.
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    // Where each scan line through pixel centres meets the outline, first
    // to last crossing: lines first .. first + size - 1 of rows (y = line +
    // 0.5) and of columns, in the glyph's frame.
    struct Reach
    {
        double lo, hi;
    };
    int firstRow = 0, firstColumn = 0;
    std::vector<Reach> rows, columns;
    int left = 0, top = 0; // the mask's first cell in the glyph's frame
    CGlyphMask mask;       // 0 or 255
    size_t Bytes() const
    {
        return sizeof(CWholeGlyph) + mask.coverage.size() + (rows.size() + columns.size()) * sizeof(Reach);
    }
};

// Device coordinates beyond which glyphs take the caption's fill: the
// bounds on rounding hold while the fill's coordinates, taken from a frame
// within the surface, and sums of two of them stay below 2^16.
constexpr double kWholePixelMaxCoord = 16000;

// A glyph's transform split into the whole pixels its translation adds and
// what remains of it. False when the translation is not finite or lies
// beyond the device coordinates kept glyphs serve.
struct CWholeOffset
{
    int x = 0, y = 0;
    double tx = 0, ty = 0;
};
bool SplitWholeOffset(const QTransform& toDevice, CWholeOffset& out);

// Scans the outline (font units) mapped by the toolkit's formula for the
// transform's type with the linear part of toDevice and the translation
// (tx, ty): stripped of the whole pixels it adds, for pixels that hold at
// every offset, or the device's own (bAbsolute), for pixels that hold at
// that place only. Some glyphs have decisions that tip with the offset
// (a flattened point that lies on a pixel centre in exact arithmetic) yet
// stand at any one place.
void ScanWholeGlyph(const COutlineElements& outline, const QTransform& toDevice, double tx, double ty, bool bAbsolute,
                    CWholeGlyph& out);

// The polygons the toolkit makes of the outline mapped by toDevice (as it
// maps a path and flattens it into subpath polygons), which the scan
// computes on its own.
std::vector<QPolygonF> ToolkitPolygons(const COutlineElements& outline, const QTransform& toDevice);

// Whether a glyph's pixels, its frame placed at (x, y), are the caption's
// fill's under the visible region's bounds (left, top): a glyph scanned at
// its place needs the fill's frame, which starts within those bounds, to
// take its coordinates without rounding.
bool WholeGlyphServes(const CWholeGlyph& g, int x, int y, int visibleLeft, int visibleTop);

// A caption's glyphs (and bars) as kept whole pixels.
struct CWholeCaption
{
    struct Item
    {
        const CWholeGlyph* glyph;
        int x, y;                      // where the glyph's frame lies on the device
        double minX, minY, maxX, maxY; // device bounds of its outline
    };
    std::vector<std::shared_ptr<const CWholeGlyph>> kept;
    std::vector<Item> items;
    QRect cells; // of every mask
    COutlineElements barElements;
    CWholeGlyph bars;
};

// The caption's pixels from the glyph cache, under a visible region with
// these bounds; false when the caption must fill its outlines instead. A
// pixel's fate along a scan line turns on every crossing of that line, so
// kept glyphs serve only when no line meets two outlines at places that
// come near each other: then each line meets them one after another, each
// leaving the winding where it found it, and the caption's pixels are each
// glyph's.
bool PlaceWholeCaption(const CDeviceText& text, const CRect& visible, CWholeCaption& out);
