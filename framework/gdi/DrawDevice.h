// What a device context draws on. CDC keeps the state and maps logical to
// device coordinates; a device receives primitives in device coordinates
// together with the state (pen, brush, modes, clip) and puts them on its
// surface. Devices: the raster device (QImage; the only one where raster
// operations combine bits), the painter devices (PDF, printer) and the
// metafile recorder, which records the same calls.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/gdi/DcState.h"

#include <QImage>
#include <QPainterPath>
#include <QTransform>
#include <vector>

// A primitive in device coordinates.
struct CDeviceShape
{
    enum Kind
    {
        Polyline,   // points; the last pixel is left out
        PolyBezier, // points: start, then three per curve
        Polygon,    // points split into counts; filled with the state's fill mode
        Rectangle,
        RoundRect,
        Ellipse,
        Arc,
        Pie,
        Chord
    };
    Kind kind = Polyline;
    RECT box{};           // ordered; right and bottom exclusive
    SIZE corner{0, 0};    // round rectangles
    POINT start{}, end{}; // radial points of arcs, pies and chords
    bool clockwise = false;
    std::vector<POINT> points;
    std::vector<int> counts; // polygons
    int penWidth = 1;        // pen width in device pixels (0 or 1: one pixel)
};

// Pixels to copy from: an image with the colours of its device context (a
// monochrome source turns into the target's text and background colours; a
// colour source turns into a monochrome target by its background colour).
struct CBltSource
{
    const QImage* image = nullptr;
    bool mono = false;
    COLORREF bkColor = 0xFFFFFF;
};

class CFontFace;

// One character as a glyph of a font file: the glyph's outline is in font
// units with y growing downwards (baseline at 0), and toDevice places it.
struct CDeviceGlyph
{
    const CFontFace* face = nullptr;
    unsigned index = 0;
    // The glyph that stands for the character in text: a vertical form is
    // not in the face's character map, so its horizontal form tells which
    // character it is. Equal to index otherwise.
    unsigned textIndex = 0;
    int embolden = 0; // synthetic bold, in font units (0: none)
    QTransform toDevice;
};

// Text in one colour, in device coordinates. Devices that keep text as
// text (KeepsTextAsText) and devices with pixels (raster devices, which
// blend rendered glyphs) get its glyphs and, in path, the underline and
// strike-out bars; the others get every outline filled in path. Text is not
// mixed by the ROP2, as on the platform; the clip applies.
struct CDeviceText
{
    QPainterPath path;
    std::vector<CDeviceGlyph> glyphs;
    COLORREF color = 0;
    bool antialias = true;
    // Shown on the screen: smoothed glyphs may each blend on their own, as
    // the desktop's toolkit draws them, instead of overlapping neighbours
    // taking the coverage of their outlines filled together.
    bool shown = false;
};

class CDrawDevice
{
public:
    virtual ~CDrawDevice() = default;

    virtual int GetDeviceCaps(int nIndex, const CDCState& st) const = 0;
    // Device pixels that can be drawn on.
    virtual CRect SurfaceRect(const CDCState& st) const = 0;
    virtual bool IsMonochrome(const CDCState&) const { return false; }
    // The pixels, for devices that can give them back (raster devices).
    virtual QImage* Pixels(const CDCState&) { return nullptr; }

    virtual void DrawShape(const CDeviceShape& shape, const CDCState& st) = 0;
    // Fills a region with a brush; rop2 0 means the brush replaces the pixels.
    virtual void FillRegion(const CRegionData& rgn, HBRUSH hBrush, int rop2, const CDCState& st) = 0;
    virtual void InvertRegion(const CRegionData& rgn, const CDCState& st) = 0;
    virtual void PatBlt(const RECT& rc, DWORD rop, const CDCState& st) = 0;
    // dst and src may have negative widths or heights (mirrored copies); a
    // negative extent covers the pixels from x + w + 1 up to x included.
    virtual void StretchBlt(int x, int y, int w, int h, const CBltSource& src, int sx, int sy, int sw, int sh,
                            DWORD rop, const CDCState& st) = 0;
    virtual COLORREF SetPixel(int x, int y, COLORREF c, const CDCState& st) = 0;
    virtual COLORREF GetPixel(int, int, const CDCState&) { return CLR_INVALID; }
    virtual COLORREF GetNearestColor(COLORREF c, const CDCState& st) const;
    virtual void DrawText(const CDeviceText&, const CDCState&) {}
    // True when DrawText wants glyphs rather than outlines (pages whose text
    // must stay selectable and searchable).
    virtual bool KeepsTextAsText() const { return false; }
    // Ends output (painter devices finish their page painter).
    virtual void Flush() {}
};
