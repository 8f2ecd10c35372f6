// CViewOverlay: the diagram view's transient feedback (rubber bands, rubber
// segments of point input, arc radii, elements drawn with XOR while an arc
// is placed, the frame-cell hatch, link and card targets, centre marks, the
// table guide line). The window image is the composition or work buffer
// blitted; the overlay items are painted over it after every blit with the
// raster operations they were drawn with, so erasing one is repairing its
// rectangle from the buffer and painting the others that meet it again.
#pragma once

#include "framework/core/Geometry.h"

#include <array>
#include <functional>

class CDC;

enum class OverlayItem
{
    Band,       // rubber band of the selection and zoom tools
    RubberLine, // the segment of polygon and polyline input
    Curve,      // the curve of Bezier input
    ArcRadius,  // the radius line of arc input
    XorElement, // the arc being placed, drawn with XOR
    FrameCell,  // the hatched target cell of a nine-cell frame drag
    LinkTarget, // highlight and centre mark of a link target
    CardTarget, // a card a drag would drop into
    CrossMark,  // the centre of a rotated element being resized
    TableGuide, // where a table border would go
    Count
};

class CViewOverlay
{
public:
    // Draws the item on a DC whose window origin is the scroll position
    // (page pixels).
    using Painter = std::function<void(CDC* pDC)>;

    // Sets or replaces an item; rcPage bounds what it paints (page pixels;
    // kept grown by a pixel, so a flat line's bounds are not empty).
    void Set(OverlayItem item, const CRect& rcPage, Painter painter);
    void Clear(OverlayItem item);
    void ClearAll();
    bool Has(OverlayItem item) const;
    CRect GetBounds(OverlayItem item) const;
    bool IsEmpty() const;
    // The union of every item's bounds (page pixels).
    CRect GetAllBounds() const;
    // Paints every item (in the enum's order) that meets rcPage.
    void Paint(CDC* pDC, const CRect& rcPage) const;

private:
    struct Entry
    {
        bool bSet = false;
        CRect rc;
        Painter painter;
    };
    std::array<Entry, static_cast<size_t>(OverlayItem::Count)> m_items;
};
