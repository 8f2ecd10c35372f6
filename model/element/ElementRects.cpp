// Where an element lies: the per-kind rectangles at a zoom, the coordinate
// frames (page or relative to the ancestors), angles and arc end points.
#include "model/element/ElementInternal.h"
#include "model/element/OlvoObject.h"

#include "foundation/draw/LineGeometry.h"
#include "foundation/draw/OutlineRects.h"
#include "foundation/draw/ToolGeometry.h"
#include "framework/core/MulDiv.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

using namespace ElementKind;

namespace
{
// The system's icon size; seal frames and file icons are never smaller.
constexpr int IconCx = 32;
constexpr int IconCy = 32;
// Room around the children of an island, and the extra above them.
constexpr int IslandMargin = 6;
// Trees and chains come from documents: never follow more links than this.
constexpr int MaxLinkWalk = 100000;
// Rasterising a huge ellipse would take forever; such an outline holds no
// point anyone could have placed.
constexpr int MaxEllipseRadius = 1 << 16;

constexpr double RectsPi = 3.14159265358979323846;

// The product is formed in 64 bits, so a large coordinate can't overflow before the division. The
// result is truncated toward zero: 15 at zoom 50 gives 7.
int Scale(int v, int nZoom)
{
    return nZoom == 100 ? v : static_cast<int>(static_cast<long long>(nZoom) * v / 100);
}

// The outline width code with the heavy line counted as 3.
int WidthCode(const StyleData& style)
{
    // Width is a signed 16-bit field, so the code 0x8000 would read as a negative number without
    // this cast.
    const WORD w = static_cast<WORD>(style.Width);
    return w == 0x8000 ? 3 : w;
}

// Grows r by the outline as drawn: the double line's code is a mark, not a
// width of some 32000 units.
void InflateForOutline(CRect& r, const StyleData& style, int nZoom)
{
    // The substitution is made on a copy, which leaves the element's own width code unchanged.
    StyleData drawn = style;
    drawn.Width = static_cast<SHORT>(WidthCode(style));
    InflateRectForLine(r, drawn, false, nZoom);
}

// Stored rectangles can have their edges swapped, for example when a shape runs from right to
// left; callers get an ordered copy.
CRect Normalized(const RECT& rc)
{
    CRect r(rc);
    r.NormalizeRect();
    return r;
}

void Unite(CRect& r, const RECT& other)
{
    BoundingUnion(&r, r, other);
}

// At least one whole point is required, so a block with a few stray bytes counts as having no
// list.
bool HasPointList(const COlvoObject& e)
{
    return e.m_pInherentData && e.m_ObjectData.InherentDataSize >= sizeof(POINT);
}

int PointCount(const COlvoObject& e)
{
    return e.m_pInherentData ? static_cast<int>(e.m_ObjectData.InherentDataSize / sizeof(POINT)) : 0;
}

const POINT* RectPointsOf(const COlvoObject& e)
{
    return reinterpret_cast<const POINT*>(e.m_pInherentData);
}

// Leaves below the card that are shown; a closed island's card is drawn
// thicker by them.
int CountShownLeaves(const COlvoObject& e, int nLevel, ElementInternal::CTreeWalk& walk)
{
    int n = 0;
    // walk.Enter refuses an element it has already met, which ends the chain if siblings loop
    // back. The nesting is held to 1000 levels.
    for (const COlvoObject* c = e.m_pChild; c && nLevel < MaxLinkWalk / 100 && walk.Enter(*c); c = c->m_pYounger)
    {
        if (c->m_ObjectData.Status & (ObjectData::StatusRemoved | ObjectData::StatusHidden))
            continue;
        // A card with children stands for its leaves and is not counted itself: two plain children
        // and one holding three give 5. A hidden or removed child is skipped with everything below
        // it.
        n += c->m_pChild ? CountShownLeaves(*c, nLevel + 1, walk) : 1;
    }
    return n;
}

// A curve whose extent is what its painter covers, kept in its own frame.
bool HasPaintedExtent(const COlvoObject& e)
{
    // These are the elements for which m_rcDisplayPosition is read in the element's own frame, so
    // CalcRect has to shift it separately.
    if (e.IsBezierCurve(true))
        return true;
    return e.GetType() == ConnectLine && HasPointList(e) && e.m_ObjectData.Property.Figure.LinkType == 3;
}

// The quadrant of p around the centre, numbered in the arc's running order:
// 0 upper right, 1 upper left, 2 lower left, 3 lower right.
int Quadrant(POINT p, POINT c, bool bAboveInclusive)
{
    // A point exactly above or below the centre counts as right. One level with the centre is
    // decided by bAboveInclusive: for centre (50, 50), the point (100, 50) is in quadrant 0 when
    // inclusive and in 3 otherwise.
    const bool left = p.x < c.x;
    const bool above = bAboveInclusive ? p.y <= c.y : p.y < c.y;
    if (above)
        return left ? 1 : 0;
    return left ? 2 : 3;
}

// Within one quadrant the arc runs toward the quadrant's extreme point; the
// end lies the short way when it is strictly further along in y.
bool ShortWay(int q, POINT start, POINT end)
{
    // The arc runs counterclockwise on the screen: up through the right half, where y falls, and
    // down through the left half, where y grows. Equal y is not further along and so means the
    // long way round.
    return (q == 0 || q == 3) ? end.y < start.y : end.y > start.y;
}

// Starts with the box around the two ends and adds the extreme point of each quadrant the arc
// leaves on its way. In the box (0, 0, 100, 100), an arc from (100, 50) to (0, 50) starts in
// quadrant 0 and ends in 2. It adds the top (50, 0) and the left (0, 50), giving (0, 0, 100, 50).
CRect ArcExtent(const COlvoObject& e, const CRect& rc)
{
    const POINT start = e.m_ObjectData.Property.Figure.Start;
    const POINT end = e.m_ObjectData.Property.Figure.End;
    const CPoint c = rc.CenterPoint();
    // The two calls treat the horizontal axis differently on purpose: a start on it belongs to the
    // quadrant above, an end on it to the one below.
    const int qs = Quadrant(start, c, true);
    const int qe = Quadrant(end, c, false);
    // With both ends in one quadrant and the end behind the start, the arc passes all four
    // extremes, so the whole box is covered.
    if (qs == qe && !ShortWay(qs, start, end))
        return rc;
    // The extreme point each quadrant runs into: top, left, bottom, right.
    const POINT extremes[4] = {{c.x, rc.top}, {rc.left, c.y}, {c.x, rc.bottom}, {rc.right, c.y}};
    CRect r(start.x, start.y, start.x, start.y);
    auto add = [&r](POINT p) {
        r.left = std::min<LONG>(r.left, p.x);
        r.top = std::min<LONG>(r.top, p.y);
        r.right = std::max<LONG>(r.right, p.x);
        r.bottom = std::max<LONG>(r.bottom, p.y);
    };
    add(end);
    for (int q = qs; q != qe; q = (q + 1) % 4)
        add(extremes[q]);
    // The sides of a sector meet in the centre, which can lie outside the box around the curve
    // alone.
    if (e.GetType() == Sector)
        add(c);
    return r;
}
// Halfway from a to b, truncated toward zero as int arithmetic does, at any
// coordinates.
int Midpoint(int a, int b)
{
    return static_cast<int>((static_cast<long long>(a) + b) / 2);
}

int Saturate(long long v)
{
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

// The points of the ellipse inscribed in rc as the midpoint circle method
// draws it on the larger semi-axis, the other axis scaled; sorted. Empty for
// an ellipse too large to hold any point placed on a page.
std::vector<std::pair<int, int>> EllipseRaster(const RECT& rc)
{
    std::vector<std::pair<int, int>> pts;
    const long long a = std::abs((static_cast<long long>(rc.right) - rc.left) / 2);
    const long long b = std::abs((static_cast<long long>(rc.bottom) - rc.top) / 2);
    const long long R = std::max(a, b);
    // The empty list makes every later lookup fail, so callers see a too large ellipse as one with
    // no points.
    if (R > MaxEllipseRadius)
        return pts;
    const int cx = Midpoint(rc.left, rc.right);
    const int cy = Midpoint(rc.top, rc.bottom);
    const bool wide = a >= b;
    const int ra = static_cast<int>(a);
    const int rb = static_cast<int>(b);
    const int nR = static_cast<int>(R);
    // Takes a point of the circle around the larger semi-axis, squeezes the shorter direction and
    // records it in all four mirror positions. In a box of 100 by 50, circle point (30, 40)
    // becomes (30, 40 * 25 / 50) = (30, 20). A radius of 0 would divide by zero and gives the
    // centre instead.
    auto plot = [&](int u, int v) {
        const int x = wide ? u : (nR ? MulDiv(u, ra, nR) : 0);
        const int y = wide ? (nR ? MulDiv(v, rb, nR) : 0) : v;
        pts.emplace_back(cx + x, cy + y);
        pts.emplace_back(cx - x, cy + y);
        pts.emplace_back(cx + x, cy - y);
        pts.emplace_back(cx - x, cy - y);
    };
    int x = 0;
    int y = nR;
    int d = 1 - nR;
    // One eighth of the circle is walked; plotting (x, y) and (y, x) with their mirror images
    // supplies the rest. For radius 2, d starts at -1 and the loop plots (0, 2) and (1, 2) before
    // x passes y.
    while (x <= y)
    {
        plot(x, y);
        plot(y, x);
        ++x;
        if (d < 0)
            d += 2 * x + 1;
        else
        {
            --y;
            d += 2 * (x - y) + 1;
        }
    }
    // Callers use binary search, which needs this order. The mirror images of points on the axes
    // coincide, and scaling can merge more, hence the removal of duplicates.
    std::sort(pts.begin(), pts.end());
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    return pts;
}
} // namespace

// Plain cards, lines and relation symbols each form one family whose members match each other;
// outside these the kind codes must be equal.
bool COlvoObject::IsSameKind(const COlvoObject& other) const
{
    return (IsPlainCard() && other.IsPlainCard()) || (IsLine() && other.IsLine()) ||
           (IsRelationSymbol() && other.IsRelationSymbol()) || GetKind() == other.GetKind();
}

bool COlvoObject::HasArcGap() const
{
    const int nType = GetType();
    // The range test relies on the arc kinds having consecutive type numbers from Sector to Arc.
    // For other types the start and end points are not looked at.
    if (nType < Sector || nType > Arc)
        return true;
    const FigureProperty& fig = m_ObjectData.Property.Figure;
    // Equal ends describe a closed ellipse. CalcRect then keeps the full box instead of asking
    // ArcExtent, which would have no direction to go by.
    return fig.Start.x != fig.End.x || fig.Start.y != fig.End.y;
}

CRect COlvoObject::GetRect(int nZoom, bool bInPage, bool bWithText, bool bWithCombination, bool bUseCache)
{
    CRect r = CalcRect(nZoom, bInPage, bWithText, bUseCache);
    // Combined elements form a chain that normally leads back to this one. A null link ends the
    // walk early, and the counter ends it if the chain loops without returning here. A single
    // selected element answers for itself alone.
    if (bWithCombination && !m_bSingleSelect)
    {
        int n = 0;
        for (COlvoObject* p = m_pCombineNext; p && p != this && n < MaxLinkWalk; p = p->m_pCombineNext, ++n)
            Unite(r, p->CalcRect(nZoom, bInPage, bWithText, bUseCache));
    }
    return r;
}

// Code 0 is half a unit wide, so it gives 0 at zoom 100 and 2 at zoom 400; code 0x8000 counts as 3
// units, giving 6 at zoom 200. The result is raised to at least 1, since callers need a line that
// is visible.
int COlvoObject::GetPenAtZoom(int nZoom) const
{
    const WORD w = static_cast<WORD>(GetStyle()->Width);
    int p;
    if (w == 0)
        p = (nZoom / 2) / 100;
    else if (w == 0x8000)
        p = 3 * nZoom / 100;
    else
        p = w * nZoom / 100;
    const WORD pen = static_cast<WORD>(p);
    return pen == 0 ? 1 : pen;
}

void COlvoObject::InflateForPen(RECT& rc, int nZoom) const
{
    const int p = GetPenAtZoom(nZoom);
    ::InflateRect(&rc, p / 2, p / 2);
    // A line grows evenly on all sides, while a box puts the odd pixel on the right and bottom.
    // With a pen of 3, a line gets 1 + 2 = 3 on each side, and a box gets 1 on each side plus 1
    // more at right and bottom.
    if (IsLine())
    {
        const int extra = 2 * (p % 2);
        ::InflateRect(&rc, extra, extra);
        // A non-zero Figure.Width on a line reserves a further 5 units all round, scaled with the
        // zoom.
        if (m_ObjectData.Property.Figure.Width != 0)
            ::InflateRect(&rc, nZoom * 5 / 100, nZoom * 5 / 100);
    }
    else
    {
        rc.right += p % 2;
        rc.bottom += p % 2;
    }
}

// Each branch finds the rectangle at zoom 100; the common end then moves it to the page, scales it
// and adds pen and text. Themes, notes, cards, islands and file icons return early because they do
// these steps in their own way.
CRect COlvoObject::CalcRect(int nZoom, bool bInPage, bool bWithText, bool bUseCache)
{
    const StyleData& style = *GetStyle();
    const ObjectData& d = m_ObjectData;
    const int nKind = GetKind();
    CRect r;
    bool bPageFrame = bInPage;

    if (IsRelationSymbol(true))
    {
        // The move to the page comes before normalising, because ToPageRect shifts the two ends
        // separately and needs to know which is which.
        r = bInPage ? ToPageRect(d.Rect) : CRect(d.Rect);
        r.NormalizeRect();
        const int h = GetHeightTenths();
        const double a = GetAngle();
        // The height is in tenths, so the factor 0.05 gives half of it in units: 200 tenths are 20
        // units, and 10 go to each side, split over both axes by the angle.
        r.InflateRect(std::abs(static_cast<int>(h * std::cos(a) * 0.05)),
                      std::abs(static_cast<int>(h * std::sin(a) * 0.05)));
        // The rectangle was already moved to the page above and must not be shifted a second time.
        bPageFrame = false;
    }
    else if (CanRotate(true) && !IsPolygonOrPolyline(true) && !IsBezierCurve(true))
    {
        const int h = GetHeightTenths();
        r = d.Rect;
        // Rect holds one edge of these shapes and the height is kept apart in tenths. Unrotated,
        // the box simply extends downward by it.
        if (!IsRotated(true))
        {
            r.bottom += h / 10;
            r.NormalizeRect();
        }
        else if (r.top == r.bottom && r.left > r.right)
        {
            // An edge running straight from right to left has its height on the other side, so the
            // box extends upward.
            r.top -= h / 10;
            r.NormalizeRect();
        }
        else
        {
            // The top edge and the same edge moved across by the height.
            POINT band[4];
            GetSegmentBand(CPoint(d.Rect.left, d.Rect.top), CPoint(d.Rect.right, d.Rect.bottom), h / 10, band);
            r = GetPointsBoundingRect(band, 4);
        }
    }
    else if (bUseCache && HasPaintedExtent(*this) && !::IsRectEmpty(&m_rcDisplayPosition))
    {
        r = m_rcDisplayPosition;
    }
    else if ((IsLine(true) || IsBezierCurve(true)) && HasPointList(*this))
    {
        r = GetPointsBoundingRect(RectPointsOf(*this), PointCount(*this));
        r.left /= 10;
        r.top /= 10;
        // Right and bottom lie just past the last unit, so points reaching from 0 to 155 tenths
        // give an extent of 0 to 16.
        r.right = r.right / 10 + 1;
        r.bottom = r.bottom / 10 + 1;
    }
    else if (IsLine(true) || IsBezierCurve(true))
    {
        // Left/top and right/bottom are the two ends here, not ordered edges. Normalising waits
        // until ToPageRect has shifted them.
        r = d.Rect;
    }
    else if (IsArcShape(true))
    {
        r = Normalized(d.Rect);
        // While points are being edited the full ellipse is shown, so its full box is needed;
        // otherwise only the part the arc covers counts.
        if (HasArcGap() && !IsPointEditMode())
            r = ArcExtent(*this, r);
    }
    else if (nKind == Theme || nKind == Note)
    {
        r = d.Rect;
        if (bInPage)
            r.OffsetRect(GetOriginOffset());
        r = ScaleRect(r, nZoom);
        InflateForOutline(r, style, nZoom);
        return r;
    }
    else if (nKind == Card)
    {
        r = GetCardOuterRect(bInPage);
        const int n = m_nThicknessCount;
        if (n > 0)
        {
            ElementInternal::CTreeWalk walk;
            // Twice the number of leaves divided by m_nThicknessCount, rounded up: 7 leaves and a
            // count of 3 give 2 * 3 = 6 units at right and bottom.
            const int grow = 2 * ((CountShownLeaves(*this, 0, walk) + n - 1) / n);
            r.right += grow;
            r.bottom += grow;
        }
        r = ScaleRect(r, nZoom);
        const int half = static_cast<WORD>(GetPenAtZoom(nZoom)) / 2;
        r.InflateRect(half, half);
        if (style.Shadow)
        {
            r.right += ScaleBounded(style.Depth, nZoom);
            r.bottom += ScaleBounded(style.Depth, nZoom);
        }
        return r;
    }
    else if (nKind == Island)
    {
        // GetIslandRect works in page coordinates, and that is the frame returned here whichever
        // one was asked for.
        return GetIslandRect(nZoom, true, false);
    }
    else if (nKind == FileIcon)
    {
        r = GetBodyRect(100, true);
        // GetBodyRect was asked for the page position, so the offset is taken off again for a
        // caller wanting the element's own frame.
        if (!bInPage && IsParentRelative())
        {
            const CPoint off = GetOriginOffset();
            r.OffsetRect(-off.x, -off.y);
        }
        r = ScaleRect(r, nZoom);
        InflateForOutline(r, style, nZoom);
        return r;
    }
    else
    {
        r = Normalized(d.Rect);
    }

    if (bPageFrame)
    {
        // ToPageRect leaves shapes with a point list unshifted, because IsParentRelativeEx says no
        // for them. Their offset therefore has to be added directly.
        if (HasPaintedExtent(*this))
            r.OffsetRect(GetOriginOffset());
        else
        {
            r = ToPageRect(r);
            if (IsLine(true) || IsBezierCurve(true))
                r.NormalizeRect();
        }
    }
    r = ScaleRect(r, nZoom);
    // Only the unshifted frame includes the pen. Code working with page rectangles adds its own
    // margin, as GetUpdateRect does.
    if (!bInPage)
        InflateForPen(r, nZoom);

    if (bWithText && nKind != PictureBox && nKind != TextBox && nKind != WorkCard && nKind != ManHours &&
        nKind != RichTextBox)
    {
        if (nKind == SealFrame)
        {
            const int iw = nZoom * IconCx / 100;
            int ih = nZoom * IconCy / 100;
            // A non-zero EditMode adds a sixth of the icon's height: at zoom 100 the minimum
            // becomes 32 + 5 = 37.
            if (d.Property.Figure.EditMode != 0)
                ih += nZoom * IconCy / 600;
            // The missing size is split over both sides and rounded up by 1, so a width of 10
            // grows by 12 on each side to 34, just over the required 32.
            if (r.Width() < iw)
                r.InflateRect((iw - r.Width()) / 2 + 1, 0);
            if (r.Height() < ih)
                r.InflateRect(0, (ih - r.Height()) / 2 + 1);
        }
        else
            Unite(r, GetTextRect(nZoom));
    }
    return r;
}

// The area inside the border and shadow, where the content goes. For a card this is its text box,
// for the other kinds Rect itself, reduced for framed kinds except themes, notes and file icons.
CRect COlvoObject::GetBodyRect(int nZoom, bool bInPage)
{
    if (GetKind() == Card)
        return ScaleRect(GetCardRect(true), nZoom);
    // Embedded items are shown by their stored picture only, so a file icon's
    // body is its Rect like any other frame's.
    CRect r = m_ObjectData.Rect;
    if (bInPage)
        r = ToPageRect(r);
    const int nType = GetType();
    if (IsFrameKind(true) && nType != Theme && nType != Note && nType != FileIcon)
    {
        const StyleData& style = *GetStyle();
        GetInnerRectEx(r, style.Shape, WidthCode(style), style.Shadow, style.Depth, nullptr, true, 100);
    }
    return ScaleRect(r, nZoom);
}

// The frame around all children is measured at zoom 100 only when the kept one can't be used.
// Margin, heading, shadow and zoom are applied afterwards on every call, so one kept frame serves
// all combinations of arguments. A child at (100, 100, 200, 150) gives a frame with top 94, and
// with the margin (94, 88, 206, 156).
CRect COlvoObject::GetIslandRect(int nZoom, bool bWithTitle, bool bNoShadow)
{
    if (!ElementInternal::IsFrameCacheUsable(*this))
    {
        // Nested islands are measured inside one walk, so a damaged tree
        // whose children loop back to an ancestor ends instead of recursing.
        thread_local ElementInternal::CTreeWalk* t_pWalk = nullptr;
        std::optional<ElementInternal::CTreeWalk> ownWalk;
        if (!t_pWalk)
            t_pWalk = &ownWalk.emplace();
        // The outermost call owns the walk and clears the shared pointer on every way out,
        // including the early returns below. It is declared after ownWalk so that the pointer is
        // cleared before the walk it points to is destroyed.
        struct EndWalk
        {
            bool bOwner;
            ~EndWalk()
            {
                if (bOwner)
                    t_pWalk = nullptr;
            }
        } endWalk{ownWalk.has_value()};
        if (!t_pWalk->Enter(*this))
            return CRect();
        // The edges start the wrong way round so that no area is claimed yet; still finding them
        // crossed after the loop shows that nothing was added.
        CRect frame(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
        // Hand-edited points are only the starting extent: the children are still added, so the
        // frame can't become smaller than its contents.
        if (m_ObjectData.Moved && HasPointList(*this))
        {
            frame = GetPointsBoundingRect(RectPointsOf(*this), PointCount(*this));
            frame.OffsetRect(GetOriginOffset());
        }
        int n = 0;
        for (COlvoObject* c = m_pChild; c && n < MaxLinkWalk; c = c->m_pYounger, ++n)
        {
            // One removed or hidden child makes the whole result empty, and the method leaves
            // before a frame is kept.
            if (c->m_ObjectData.Status & (ObjectData::StatusRemoved | ObjectData::StatusHidden))
                return CRect();
            CRect rc;
            if (c->GetKind() == Island)
                rc = c->GetIslandRect(100, true, false);
            else
            {
                // A selected child would answer without its combined partners. The flag is cleared
                // for the call and restored, so the frame doesn't depend on the selection.
                const BYTE bSingle = c->m_bSingleSelect;
                c->m_bSingleSelect = 0;
                rc = c->GetRect(100, true, true, true, true);
                c->m_bSingleSelect = bSingle;
            }
            Unite(frame, rc);
        }
        // Nothing under it (a damaged file can store the island kind itself):
        // the frame is the heading's own place rather than the empty start.
        if (frame.left > frame.right || frame.top > frame.bottom)
        {
            frame = CRect(m_ObjectData.Rect);
            frame.OffsetRect(GetOriginOffset());
        }
        if (IsPointEditMode() && !m_ObjectData.Moved)
            frame.InflateRect(IslandMargin, IslandMargin);
        frame.top -= IslandMargin;
        ElementInternal::KeepFrameCache(*this, frame,
                                        ElementInternal::ActiveAssembly() ? GetOriginOffset() : CPoint(0, 0));
    }
    // From here on the work is done on a copy; the kept frame must stay free of margin and shadow
    // or they would add up with each call.
    CRect r = m_rcDisplayPosition;
    r.InflateRect(IslandMargin, IslandMargin);
    // The heading method calls back into this one, but with bWithTitle false, so the two don't
    // recurse endlessly.
    if (bWithTitle)
        r.top = GetIslandTitleRect(100, false).top;
    if (!bNoShadow)
    {
        const StyleData& title = m_ObjectData.Property.Card.TitleStyle;
        // The shadow settings come from the card's TitleStyle, not from the style GetStyle
        // returns.
        if (title.Shadow)
        {
            r.right += title.Depth;
            r.bottom += title.Depth;
        }
    }
    return ScaleRect(r, nZoom);
}

// Places the heading on top of the frame, its size taken from the element's own Rect. With
// bFitToText and some text it is as wide as that Rect and aligned within the frame; otherwise it
// spans the whole frame.
CRect COlvoObject::GetIslandTitleRect(int nZoom, bool bFitToText)
{
    const CRect frame = GetIslandRect(100, false, true);
    const StyleData& style = *GetStyle();
    const CRect& own = static_cast<const CRect&>(m_ObjectData.Rect);
    CRect r = frame;
    if (bFitToText && m_ObjectData.Text[0] != '\0')
    {
        const int cw = own.Width();
        switch (style.AlignHorz)
        {
        case 0:
            r.left = frame.left;
            r.right = r.left + cw;
            break;
        case 1:
            r.left = frame.left + (frame.Width() - cw) / 2;
            r.right = r.left + cw;
            break;
        case 2:
            r.left = frame.right - cw;
            r.right = frame.right;
            break;
        default:
            break;
        }
    }
    // The heading overlaps the frame by the width of the border, so the two outlines share one
    // line. With frame top 88, width 2 and height 20, it runs from 70 to 90.
    r.bottom = frame.top + WidthCode(style);
    r.top = r.bottom - own.Height();
    return ScaleRect(r, nZoom);
}

// A card with children sits in the middle of its island and is returned in page coordinates
// whatever bInPage says. A leaf takes its corner from Rect and its size from the text.
CRect COlvoObject::GetCardRect(bool bInPage)
{
    const CSize size = GetCardTextSize(100);
    if (m_pChild)
    {
        const CRect frame = GetIslandRect(100, true, false);
        const int left = frame.left + (frame.Width() - size.cx) / 2;
        const int top = frame.top + (frame.Height() - size.cy) / 2;
        return CRect(left, top, left + size.cx, top + size.cy);
    }
    const RECT& rc = m_ObjectData.Rect;
    CRect box(rc.left, rc.top, rc.left + size.cx, rc.top + size.cy);
    if (bInPage && m_pParent)
    {
        // The shifted box is kept together with the origin it was computed for; later calls return
        // it from m_rcDisplayPosition as long as it is usable.
        if (!ElementInternal::IsFrameCacheUsable(*this))
        {
            const CPoint origin = GetOriginOffset();
            box.OffsetRect(origin);
            ElementInternal::KeepFrameCache(*this, box, origin);
        }
        return m_rcDisplayPosition;
    }
    return box;
}

CRect COlvoObject::GetCardOuterRect(bool bInPage)
{
    CRect r = GetCardRect(bInPage);
    const CSize m = GetFrameMargin(100);
    r.InflateRect(m.cx / 4 + 2, m.cy / 4 + 2);
    const WORD w = static_cast<WORD>(GetStyle()->Width);
    const int b = w == 0 ? 1 : (w == 0x8000 ? 3 : w);
    // The larger half of the border goes to the left and top: a border of 3 adds 2 there and 1 at
    // right and bottom.
    r.InflateRect(b / 2 + 1, b / 2 + 1, b / 2, b / 2);
    return r;
}

// Cards and islands use their own boxes. Other shapes place the stored text size around the
// centre, beside an icon, turned with the shape, or aligned in the body. The body is always asked
// for without text, since CalcRect calls this method when text is wanted.
CRect COlvoObject::GetTextRect(int nZoom)
{
    if (IsPlainCard())
        return ScaleRect(GetCardRect(true), nZoom);
    if (IsIsland())
        return GetIslandTitleRect(nZoom, true);
    const CPoint c = GetCenter(true);
    const CSize size = GetFigureTextSize();
    const int w = size.cx;
    const int h = size.cy;
    const StyleData& style = *GetStyle();
    CRect r;
    if (GetType() == FileIcon)
    {
        // With a stored picture not shown as an icon, the text is centred over the picture;
        // otherwise it goes beside the icon.
        if (m_ObjectData.InherentDataSize != 0 && m_ObjectData.Property.Figure.Width != FigureProperty::AspectIcon)
            r = CRect(c.x - w / 2, c.y - h / 2, c.x - w / 2 + w, c.y - h / 2 + h);
        else
        {
            const CRect R = GetRect(100, true, false, true, true);
            int left = R.left;
            int top = R.top;
            // The vertical alignment picks the side here: 0 above, 1 below, 2 left and 3 right of
            // the icon, with a gap of 4 units.
            switch (style.AlignVert)
            {
            case 0:
                left = c.x - w / 2;
                top = R.top - h - 4;
                break;
            case 1:
                left = c.x - w / 2;
                top = R.top + IconCy + 4;
                break;
            case 2:
                left = R.left - w - 4;
                top = c.y - h / 2;
                break;
            case 3:
                left = R.left + IconCx + 4;
                top = c.y - h / 2;
                break;
            default:
                break;
            }
            r = CRect(left, top, left + w, top + h);
        }
    }
    else if (HasEditMode())
    {
        const double a = GetAngle();
        // The box around the turned text. GetAngle includes a quarter turn, so an unrotated shape
        // has sine 1 and cosine 0, and W and H are then just the text's width and height.
        const int W = std::abs(static_cast<int>(std::sin(a) * w)) + std::abs(static_cast<int>(std::cos(a) * h));
        const int H = std::abs(static_cast<int>(std::sin(a) * h)) + std::abs(static_cast<int>(std::cos(a) * w));
        r.left = c.x - W / 2;
        r.right = r.left + W;
        r.top = c.y - H / 2;
        r.bottom = r.top + H;
        r.NormalizeRect();
    }
    else
    {
        CRect R = GetRect(100, true, false, false, true);
        R.DeflateRect(2, 1, 0, 2);
        if (style.AlignHorz == 0)
            r.left = R.left;
        else if (style.AlignHorz == 2)
            r.left = R.right - w;
        else
            r.left = c.x - w / 2;
        if (style.AlignVert == 0)
            r.top = R.top;
        else if (style.AlignVert == 2)
            r.top = R.bottom - h;
        else
            r.top = c.y - h / 2;
        // The size is not limited to the body, so long text reaches past the shape. That is why
        // CalcRect and GetUpdateRect unite the two rectangles.
        r.right = r.left + w;
        r.bottom = r.top + h;
    }
    return ScaleRect(r, nZoom);
}

CSize COlvoObject::GetFigureTextSize() const
{
    if (IsFrameKind(true))
        return CSize(0, 0);
    // Read as stored, so a damaged record's size is held to what a page can
    // hold twice over: the text rectangle is summed from it in 32 bits.
    auto held = [](LONG v) {
        return std::clamp<LONG>(v, -2 * ElementInternal::MaxCoordinate, 2 * ElementInternal::MaxCoordinate);
    };
    return CSize(held(m_ObjectData.Property.Figure.TextWidth), held(m_ObjectData.Property.Figure.TextHeight));
}

// The result is relative to the element's own top-left corner, with the shadow depth already taken
// off the width and height.
CRect COlvoObject::GetInnerRect() const
{
    const StyleData& style = m_ObjectData.DiagramStyle;
    const CRect& rc = static_cast<const CRect&>(m_ObjectData.Rect);
    int W = rc.Width();
    int H = rc.Height();
    if (style.Shadow)
    {
        W -= style.Depth;
        H -= style.Depth;
    }
    int ix = 0;
    int iy = 0;
    if (style.Shape == 5)
    {
        ix = W / 6;
        iy = H / 6;
    }
    else if (style.Shape != 0)
    {
        // An even width code sits half a unit off the grid; code 0 gains the
        // unit back.
        const int b = static_cast<WORD>(style.Width);
        // Code 2 gives 1 and takes a unit off, code 3 gives 0, and code 0 gives -1, which adds
        // one.
        W -= (b - 1) % 2;
        H -= (b - 1) % 2;
        // Shape 3 insets by 4 units and shape 4 by 8; the upper bound keeps an extreme shape
        // number within int.
        if (style.Shape >= 3)
            ix = iy = static_cast<int>(std::min<long long>((style.Shape - 2LL) * 16 / 4, 1 << 29));
        else if (style.Shape == 2)
            ix = iy = 8 / 4;
    }
    return CRect(ix, iy, W - ix, H - iy);
}

// The area to repaint: the body with its combined partners, widened by the line width, the line
// ends and the text. The width is added here because a page rectangle from GetRect carries no pen,
// and at least 1 is used for the thinnest lines.
CRect COlvoObject::GetUpdateRect(int nZoom)
{
    CRect r = GetRect(nZoom, true, false, true, true);
    if (IsBezierCurve(true))
    {
        r.right += 1;
        r.bottom += 1;
    }
    int g = nZoom * WidthCode(*GetStyle()) / 100;
    if (g < 1)
        g = 1;
    r.InflateRect(g, g);
    const int nType = GetType();
    if ((IsLine(true) || nType == Arc || IsPolyline(true) || IsBezierCurve(true)) &&
        (m_ObjectData.Property.Figure.Width & 3) != 0)
    {
        const int e = GetLineEndSize(nZoom);
        r.InflateRect(e, e);
    }
    Unite(r, GetTextRect(nZoom));
    return r;
}

CPoint COlvoObject::GetCenter(bool bInPage)
{
    // Text is left out because GetTextRect itself starts from this centre; asking for it would
    // never end.
    const CRect R = GetRect(100, bInPage, false, false, true);
    long long w = static_cast<long long>(R.right) - R.left;
    long long h = static_cast<long long>(R.bottom) - R.top;
    if (GetType() == FileIcon &&
        (m_ObjectData.Property.Figure.Width == FigureProperty::AspectIcon || m_ObjectData.InherentDataSize == 0))
    {
        // An icon is drawn at the top-left corner with its fixed size, so the centre is that of
        // the icon and not of the stored Rect.
        w = IconCx;
        h = IconCy;
    }
    return CPoint(Saturate(R.left + w / 2), Saturate(R.top + h / 2));
}

// Tells whether Rect is measured from the ancestors' corners. Shapes with a point list say no, and
// so do shapes with a linked end unless bIgnoreLinks is set; ToPageRect sets it and then judges
// each end by itself.
bool COlvoObject::IsParentRelativeEx(bool bIgnoreLinks) const
{
    if ((IsLine(true) || IsBezierCurve(true)) && HasPointList(*this))
        return false;
    if (!bIgnoreLinks && (m_pLinkFrom || m_pLinkTo))
        return false;
    // A combined element is placed where its head is, so the head's parent decides.
    const COlvoObject* head = m_pCombineHead ? m_pCombineHead : this;
    if (head->IsTableCell())
        return true;
    if (m_pParent && m_pParent->GetType() == Grid)
        return true;
    return head->m_pParent && head->m_pParent->GetType() == Card;
}

CPoint COlvoObject::GetOriginOffset() const
{
    // Summed wide: a damaged file's deep chain of far corners would pass the
    // int range, and no page reaches past a few of its own sizes.
    long long x = 0, y = 0;
    const COlvoObject* start = m_pCombineHead ? m_pCombineHead : this;
    // A cell of a combined table adds the table's own corner first and then goes on from the
    // parent of the table's head, because the combination hangs in the tree by its head.
    if (IsTableCell() && m_pParent && m_pParent->m_pCombineHead)
    {
        x += m_pParent->m_ObjectData.Rect.left;
        y += m_pParent->m_ObjectData.Rect.top;
        start = m_pParent->m_pCombineHead;
    }
    int n = 0;
    // The sum starts at the parent, so the element's own corner is not included. A parent at (100,
    // 50) inside one at (20, 10) gives (120, 60).
    for (const COlvoObject* p = start->m_pParent; p && n < MaxLinkWalk; p = p->m_pParent, ++n)
    {
        x += p->m_ObjectData.Rect.left;
        y += p->m_ObjectData.Rect.top;
    }
    constexpr long long kReach = 4LL * ElementInternal::MaxCoordinate;
    return CPoint(static_cast<int>(std::clamp(x, -kReach, kReach)), static_cast<int>(std::clamp(y, -kReach, kReach)));
}

CRect COlvoObject::ToPageRect(const RECT& rc) const
{
    CRect r(rc);
    if (IsParentRelativeEx(true))
    {
        const CPoint off = GetOriginOffset();
        // A linked end is left as stored and only a free end is shifted, so a line with one link
        // has just one corner moved. Edges may be swapped afterwards, hence the normalising in the
        // callers.
        if (!m_pLinkFrom)
        {
            r.left += off.x;
            r.top += off.y;
        }
        if (!m_pLinkTo)
        {
            r.right += off.x;
            r.bottom += off.y;
        }
    }
    return r;
}

double COlvoObject::GetAngle() const
{
    if (!CanRotate(true) || IsPolygonOrPolyline(true))
    {
        const RECT& rc = m_ObjectData.Rect;
        return ::GetAngle(rc.right - rc.left, rc.bottom - rc.top);
    }
    // The stored angle is a quarter turn behind the one used here; SetAngle takes the same amount
    // off again, so the pair must be changed together. SetAngle does nothing for shapes whose
    // angle follows from Rect.
    return m_ObjectData.Property.Figure.Angle + RectsPi / 2;
}

void COlvoObject::SetAngle(double dAngle)
{
    if (CanRotate(true) && !IsPolygonOrPolyline(true))
        m_ObjectData.Property.Figure.Angle = dAngle - RectsPi / 2;
}

CPoint COlvoObject::GetStartPoint(int nZoom, bool bInPage) const
{
    CPoint p = m_ObjectData.Property.Figure.Start;
    // The offset is in units at zoom 100 and so has to be added before scaling.
    if (bInPage && IsParentRelative())
        p += GetOriginOffset();
    return CPoint(Scale(p.x, nZoom), Scale(p.y, nZoom));
}

CPoint COlvoObject::GetEndPoint(int nZoom, bool bInPage) const
{
    CPoint p = m_ObjectData.Property.Figure.End;
    if (bInPage && IsParentRelative())
        p += GetOriginOffset();
    return CPoint(Scale(p.x, nZoom), Scale(p.y, nZoom));
}

// With bMakeRelative the point is given on the page and the ancestors' offset is removed before
// storing; without it the point is taken as already in the element's frame.
void COlvoObject::SetStartPoint(POINT pt, bool bMakeRelative)
{
    if (bMakeRelative)
    {
        const CPoint off = GetOriginOffset();
        pt.x -= off.x;
        pt.y -= off.y;
    }
    m_ObjectData.Property.Figure.Start = pt;
}

void COlvoObject::SetEndPoint(POINT pt, bool bMakeRelative)
{
    if (bMakeRelative)
    {
        const CPoint off = GetOriginOffset();
        pt.x -= off.x;
        pt.y -= off.y;
    }
    m_ObjectData.Property.Figure.End = pt;
}

void COlvoObject::FitEndPoints()
{
    FigureProperty& fig = m_ObjectData.Property.Figure;
    fig.Start = ProjectToEllipse(m_ObjectData.Rect, fig.Start);
    fig.End = ProjectToEllipse(m_ObjectData.Rect, fig.End);
}

// Finds where the ray from the centre through pt meets the ellipse. It walks inward one unit at a
// time from just outside the box and tests each position against the rastered outline. In the box
// (0, 0, 100, 100), the point (90, 50) starts the walk at x = 101 and is answered with (100, 50).
CPoint COlvoObject::ProjectToEllipse(const RECT& rc, POINT pt)
{
    const int gx = Midpoint(rc.left, rc.right);
    const int gy = Midpoint(rc.top, rc.bottom);
    long long dx = static_cast<long long>(pt.x) - gx;
    long long dy = static_cast<long long>(pt.y) - gy;
    // A point on the centre names no direction.
    if (dx == 0 && dy == 0)
        return pt;
    // For such a box the point is handed back unchanged, as there would be no raster to search.
    if (std::abs(static_cast<long long>(rc.right) - rc.left) > 2LL * MaxEllipseRadius ||
        std::abs(static_cast<long long>(rc.bottom) - rc.top) > 2LL * MaxEllipseRadius)
        return pt;
    // Only the direction counts: a point far out comes within int range.
    while (std::llabs(dx) > INT_MAX / 2 || std::llabs(dy) > INT_MAX / 2)
    {
        dx /= 2;
        dy /= 2;
    }
    const std::vector<std::pair<int, int>> raster = EllipseRaster(rc);
    auto onEllipse = [&raster](POINT p) {
        return std::binary_search(raster.begin(), raster.end(), std::make_pair(p.x, p.y));
    };
    // Stepping along the longer direction keeps the ratio for the other axis at 1 or less, so each
    // step moves that axis by at most about one unit.
    const bool alongY = std::llabs(dx) < std::llabs(dy);
    const long long major = alongY ? dy : dx;
    const int sign = major > 0 ? 1 : -1;
    long long from;
    if (alongY)
        from = dy > 0 ? rc.bottom + 1LL : rc.top - 1LL;
    else
        from = dx > 0 ? rc.right + 1LL : rc.left - 1LL;
    const int centre = alongY ? gy : gx;
    const int ndx = static_cast<int>(dx), ndy = static_cast<int>(dy);
    auto at = [&](long long m, int otherAdjust) {
        // The ratio is at most 1, so the offset is within the box's size.
        const int off = static_cast<int>(m - centre);
        if (alongY)
            return CPoint(Saturate(static_cast<long long>(gx) + MulDiv(off, ndx, ndy) + otherAdjust), Saturate(m));
        return CPoint(Saturate(m), Saturate(static_cast<long long>(gy) + MulDiv(off, ndy, ndx) + otherAdjust));
    };
    // Walk inward from just outside the box until the centre is passed.
    const auto steps = std::llabs(from - centre);
    CPoint last = pt;
    for (long long i = 0; i <= steps; ++i)
    {
        const long long m = from - sign * i;
        last = at(m, 0);
        if (onEllipse(last))
            return last;
    }
    // A slanted ray can slip between two raster points without hitting either. The second walk
    // therefore also tries the neighbour one unit lower on the other axis at each step.
    for (long long i = 0; i <= steps; ++i)
    {
        const long long m = from - sign * i;
        const CPoint below = at(m, -1);
        if (onEllipse(below))
            return below;
        last = at(m, 0);
        if (onEllipse(last))
            return last;
    }
    return last;
}

bool COlvoObject::IsOnEllipse(const RECT& rc, POINT pt)
{
    // A box too large for the raster gives an empty list, and the answer is then false for every
    // point.
    const std::vector<std::pair<int, int>> raster = EllipseRaster(rc);
    return std::binary_search(raster.begin(), raster.end(), std::make_pair(pt.x, pt.y));
}

// Counts the levels below this element: 0 without children, 1 with childless children. Levels are
// cut off at 1000 and siblings at MaxLinkWalk, so a looping tree still ends.
int COlvoObject::GetTreeDepth() const
{
    struct Walk
    {
        static int Depth(const COlvoObject* e, int nLevel)
        {
            if (!e->m_pChild || nLevel >= MaxLinkWalk / 100)
                return 0;
            int best = 0;
            int n = 0;
            for (const COlvoObject* c = e->m_pChild; c && n < MaxLinkWalk; c = c->m_pYounger, ++n)
                best = std::max(best, Depth(c, nLevel + 1));
            return best + 1;
        }
    };
    return Walk::Depth(this, 0);
}

// Adds up the height and one spacing for every descendant, and for the element itself if asked.
// With a height of 20, two children of 15 and a spacing of 5, the sum is 25 + 20 + 20 = 65.
int COlvoObject::GetDocumentHeight(bool bWithSelf, int nSpacing) const
{
    struct Walk
    {
        static int Children(const COlvoObject* e, int nSpacing, int nLevel)
        {
            // A collapsed element still counts with its own height, added by its parent's loop,
            // but nothing below it does.
            if ((e->m_ObjectData.Status & ObjectData::StatusCollapsed) || nLevel >= MaxLinkWalk / 100)
                return 0;
            int sum = 0;
            int n = 0;
            for (const COlvoObject* c = e->m_pChild; c && n < MaxLinkWalk; c = c->m_pYounger, ++n)
            {
                const RECT& pos = c->m_ObjectData.DocumentDispPos;
                sum += pos.bottom - pos.top + nSpacing + Children(c, nSpacing, nLevel + 1);
            }
            return sum;
        }
    };
    int sum = 0;
    if (bWithSelf)
        sum = m_ObjectData.DocumentDispPos.bottom - m_ObjectData.DocumentDispPos.top + nSpacing;
    return sum + Walk::Children(this, nSpacing, 0);
}
