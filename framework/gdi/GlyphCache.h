// Rendered glyphs for text on raster surfaces, kept so that a caption drawn
// again blends stored coverage instead of rasterising outlines.
//
// A glyph is kept by what decides its pixels exactly: its face, index and
// synthetic bold, and the 26.6 fixed-point points of its outline placed on
// the device, taken relative to the pixel cell where its outline starts. Two
// placements that give the same points (same size, slant, turn and sub-pixel
// position) share one mask, and a mask is the coverage the rasteriser gives
// for those points; nothing is approximated.
//
// Masks live within a fixed byte budget, the least recently used going
// first. Every call may come from any thread: the UI thread and a drawing
// thread share one cache under a lock, and a mask a caller holds stays valid
// after it leaves the cache.
#pragma once

#include "framework/gdi/CoverageRaster.h"

#include <QPainterPath>
#include <QTransform>
#include <cstddef>
#include <cstdint>
#include <memory>

class CFontFace;
struct CWholeGlyph;

// Coverage (0..255) of a w x h block of pixels, row after row.
struct CGlyphMask
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> coverage;
    size_t Bytes() const { return sizeof(CGlyphMask) + coverage.size(); }
};

// A glyph placed on the device: its outline in 26.6 fixed point relative to
// the cell (originX, originY) of its first point, and the cells it touches
// (right and bottom included).
struct CPlacedGlyph
{
    int originX = 0, originY = 0;
    int left = 0, top = 0, right = -1, bottom = -1;
    CFixedOutline outline;
    std::uint64_t hash = 0; // of the relative points
};

class CGlyphCache
{
public:
    // Above this many pixels a side, glyphs are drawn from their outlines each
    // time: large text is rare and its masks would crowd out the rest.
    static constexpr int kMaxSide = 160;

    explicit CGlyphCache(size_t budget);
    ~CGlyphCache();
    CGlyphCache(const CGlyphCache&) = delete;
    CGlyphCache& operator=(const CGlyphCache&) = delete;

    // The process's cache.
    static CGlyphCache& Instance();

    // Places an outline (font units) by toDevice, point for point as
    // RenderCoverage takes the mapped path. False when a point is not finite
    // or lies beyond maxCoord pixels (at most kMaxPlaceCoord).
    static constexpr double kMaxPlaceCoord = 1e6;
    static bool Place(const COutlineElements& outline, const QTransform& toDevice, double maxCoord, CPlacedGlyph& out);
    static bool Place(const QPainterPath& outline, const QTransform& toDevice, double maxCoord, CPlacedGlyph& out);

    // std::lround of a value within +-2^51, without the library call.
    static long RoundToFixed(double v)
    {
        long i = static_cast<long>(v);            // towards zero
        double frac = v - static_cast<double>(i); // exact
        return frac >= 0.5 ? i + 1 : (frac <= -0.5 ? i - 1 : i);
    }

    // The coverage of a placed glyph over its cells (from left, top),
    // rendered on first use.
    // Null when the glyph is larger than kMaxSide, when the rasteriser
    // refuses it, or when its coverage reaches beyond its cells (it cannot
    // then be drawn apart from its neighbours).
    std::shared_ptr<const CGlyphMask> Mask(const CFontFace* face, unsigned index, int embolden,
                                           const CPlacedGlyph& placed);

    // The whole pixels of a glyph placed by toDevice, in the frame of the
    // whole pixels its translation adds (see SplitWholeOffset), scanned on
    // first use. Glyphs whose transforms differ only in those whole pixels
    // share one.
    std::shared_ptr<const CWholeGlyph> WholeGlyph(const CFontFace* face, unsigned index, int embolden,
                                                  const QTransform& toDevice);

    // Bytes held and the number of masks.
    size_t Bytes() const;
    size_t Count() const;
    void Clear();

private:
    struct Impl;
    std::unique_ptr<Impl> m_p;
};
