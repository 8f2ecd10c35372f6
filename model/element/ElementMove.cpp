// Moving and resizing: moves that carry the combination and the attached
// lines along, handle drags that snap to the grid and treat each family of
// element in its own way, and the plain position and size setters.
#include "model/element/ElementServices.h"
#include "model/element/OlvoObject.h"

#include "foundation/draw/OutlineRects.h"
#include "foundation/draw/ToolGeometry.h"
#include "framework/core/MulDiv.h"

#include <cmath>
#include <cstdlib>
#include <utility>

using namespace ElementKind;

namespace
{
constexpr double MovePi = 3.14159265358979323846;
// Chains and trees come from documents: never follow more links than this.
constexpr int MaxMoveLinkWalk = 100000;

void UpdateLayoutOf(COlvoObject& e, int nFlag)
{
    if (IElementServices* pServices = GetElementServices())
        pServices->UpdateLayout(e, nFlag);
}

// Reads the inherent block as points. This is right only for kinds that keep points there, so
// callers test the kind first.
POINT* MovablePointsOf(COlvoObject& e)
{
    return reinterpret_cast<POINT*>(e.m_pInherentData);
}

// Derived from the block's size: 40 bytes are 5 points of 8 bytes, and no block gives 0. It does
// not check that the block really holds points.
int PointCountOf(const COlvoObject& e)
{
    return e.m_pInherentData ? static_cast<int>(e.m_ObjectData.InherentDataSize / sizeof(POINT)) : 0;
}

// Takes dx and dy in the unit of the points, which differs by kind: free shapes and bent lines
// keep tenths, moved cards and islands whole units.
void OffsetPointList(COlvoObject& e, int dx, int dy)
{
    POINT* pts = MovablePointsOf(e);
    const int n = PointCountOf(e);
    for (int i = 0; i < n; ++i)
    {
        pts[i].x += dx;
        pts[i].y += dy;
    }
}

bool IsFreeShape(const COlvoObject& e)
{
    return e.IsPolygonOrPolyline(true) || e.IsBezierCurve(true);
}

// A shape stored as its top edge and a height. Lines can turn inside a
// combination, but their Rect is their two ends and their Width word the
// arrow heads.
bool IsEdgeShape(const COlvoObject& e)
{
    return e.CanRotate(true) && !IsFreeShape(e) && !e.IsLine(true);
}

int Snap(int v, int nUnit, int nStep)
{
    return SnapToGrid(v, nUnit, nStep);
}

CPoint SnapPoint(POINT p, int nUnit, int nStep)
{
    return CPoint(Snap(p.x, nUnit, nStep), Snap(p.y, nUnit, nStep));
}

// The product is formed in 64 bits and the quotient drops its fraction toward zero: 50 scaled by
// 150 / 100 gives 75. den must not be 0.
int ScaleBy(int v, int num, int den)
{
    return static_cast<int>(static_cast<long long>(v) * num / den);
}

// The grid step in units; at least 1 so that steps can be counted in it.
int GridStepUnits(int nUnit, int nStep)
{
    // With unit 1 a step of 10 becomes 8600 / 254 = 33. A step of 0 stays 0 through the divisions
    // and is raised to 1 at the end, because ResizeByHandle divides by the result.
    int f = nStep;
    if (nUnit == 1)
        f = nStep * 860 / 254;
    else if (nUnit == 2)
        f = nStep * 86 / 10;
    else if (nUnit == 3)
        f = nStep * 86 / 72;
    return f > 0 ? f : 1;
}

double Length(double x, double y)
{
    return std::sqrt(x * x + y * y);
}

// The pointer moved onto the line through p along the angle a.
CPoint ProjectOnAxis(POINT p, double a, POINT ptr)
{
    // Angles in this file run from the downward y axis: 0 points down and a quarter turn points
    // right, hence the sine for x and the cosine for y.
    const double ux = std::sin(a);
    const double uy = std::cos(a);
    // The signed distance along the axis. From (10, 10) with the axis pointing right, a pointer at
    // (30, 50) gives t = 20 and the result (30, 10).
    const double t = (ptr.x - p.x) * ux + (ptr.y - p.y) * uy;
    return CPoint(p.x + static_cast<int>(t * ux), p.y + static_cast<int>(t * uy));
}

// What ToPageRect adds to each end of the element's Rect.
void EndOffsets(const COlvoObject& e, CPoint& start, CPoint& end)
{
    // Callers add these offsets to get an end in page coordinates, where the pointer is, and
    // subtract them before storing it. With an offset of 100, an end dropped at page 150 is stored
    // as 50.
    const RECT& rc = e.m_ObjectData.Rect;
    const CRect page = e.ToPageRect(rc);
    start = CPoint(page.left - rc.left, page.top - rc.top);
    end = CPoint(page.right - rc.right, page.bottom - rc.bottom);
}
} // namespace

// Moves this element's own coordinates only, without the combination, children, cached bounds or
// layout. ResizeByHandle relies on that to shift a shape to the frame's corner and back.
void COlvoObject::OffsetSelf(int dx, int dy)
{
    ::OffsetRect(&m_ObjectData.Rect, dx, dy);
    // These points are in tenths of the Rect's unit, so a move by 3 shifts them by 30.
    if (IsFreeShape(*this) || IsBentLine(true))
        OffsetPointList(*this, 10 * dx, 10 * dy);
    else if (IsArcShape(true) && HasArcGap())
    {
        // The end points of an open arc are stored beside the Rect in the same unit, and would
        // stay behind if only the Rect moved.
        FigureProperty& fig = m_ObjectData.Property.Figure;
        fig.Start.x += dx;
        fig.Start.y += dy;
        fig.End.x += dx;
        fig.End.y += dy;
    }
    else if (GetType() == Card && m_ObjectData.Moved)
        OffsetPointList(*this, dx, dy);
}

// Moves this element, then the rest of the combination by recursion, then the lines hanging from
// it. The recursion ends at a null link or one that points to itself. Every member deals with its
// own children, so the order of the steps holds for each of them.
void COlvoObject::OffsetBy(int dx, int dy)
{
    OffsetSelf(dx, dy);
    if (m_pCombineNext && m_pCombineNext != this)
        m_pCombineNext->OffsetBy(dx, dy);
    // Linked lines are re-routed below against the moved boxes, not the
    // cached ones.
    InvalidateBounds();
    // Clearing again is needed only when a child was moved or re-routed in
    // between, which may have measured (and cached) the moved boxes.
    bool bMeasured = false;
    int n = 0;
    for (COlvoObject* c = m_pChild; c && n < MaxMoveLinkWalk; c = c->m_pYounger, ++n)
    {
        // Such lines are kept in page coordinates, so they do not follow
        // their parent by themselves.
        if (c->IsBentLine(true))
        {
            c->OffsetBy(dx, dy);
            bMeasured = true;
        }
        // Separate from the test above: a bent line with linked ends is first carried along and
        // then routed again.
        if (c->HasLinkedEnds(true))
        {
            c->RecalcLinkLine();
            bMeasured = true;
        }
    }
    if (bMeasured)
        InvalidateBounds();
    UpdateLayoutOf(*this, 1);
}

void COlvoObject::MoveTo(int x, int y)
{
    // Cleared first so that the distance is measured from where the element is now.
    InvalidateBounds();
    const CRect r = GetRect(100, true, false, true, true);
    // Only the difference is applied, so the whole combination keeps its arrangement. From (40,
    // 60) to (100, 50) everything moves by 60 and -10.
    OffsetBy(x - r.left, y - r.top);
}

void COlvoObject::SetBounds(int x, int y, int w, int h)
{
    RECT& rc = m_ObjectData.Rect;
    if (IsLineShape(true))
    {
        ::SetRect(&rc, x, y, w, h);
        UpdateLayoutOf(*this, 1);
        return;
    }
    const bool bArc = IsArcShape(true);
    double aStart = 0;
    double aEnd = 0;
    FigureProperty& fig = m_ObjectData.Property.Figure;
    if (bArc)
    {
        const CPoint c = static_cast<CRect&>(rc).CenterPoint();
        // The angle from the point to the centre plus half a turn is the angle from the centre to
        // the point. It has to be taken now, while the old Rect still fits the points.
        aStart = ::GetAngle(c.x - fig.Start.x, c.y - fig.Start.y) + MovePi;
        aEnd = ::GetAngle(c.x - fig.End.x, c.y - fig.End.y) + MovePi;
    }
    MoveTo(x, y);
    // Measured from where MoveTo left the Rect, not from x and y: MoveTo places the box GetRect
    // reports, which need not have the same corner as the stored Rect.
    rc.right = rc.left + w;
    rc.bottom = rc.top + h;
    if (bArc)
    {
        const CPoint c = static_cast<CRect&>(rc).CenterPoint();
        // Each point goes back in its old direction from the new centre, at distance w on both
        // axes. With w = 100 and an angle of 0 it lies 100 straight below the centre.
        fig.Start = CPoint(c.x + static_cast<int>(w * std::sin(aStart)), c.y + static_cast<int>(w * std::cos(aStart)));
        fig.End = CPoint(c.x + static_cast<int>(w * std::sin(aEnd)), c.y + static_cast<int>(w * std::cos(aEnd)));
    }
    UpdateLayoutOf(*this, 1);
}

// Combined or turned elements are resized through a handle drag and then moved; the rest get their
// coordinates set directly, in the form their family stores.
void COlvoObject::SetRect(const RECT& rcNew)
{
    if (!AnswersAlone(false) || IsRotated(true))
    {
        const CRect R = GetRect(100, false, false, true, true);
        const bool bRotate = IsRotateMode(true);
        // With rotate mode on, a drag at corner 4 would turn the element instead of sizing it. The
        // mode is put back at the end.
        SetRotateMode(false, true);
        HandleDrag drag;
        drag.nHandle = 4;
        // The drag is the difference in size: from 100 wide to 150 wide it is 50.
        drag.dx = (rcNew.right - rcNew.left) - R.Width();
        drag.dy = (rcNew.bottom - rcNew.top) - R.Height();
        drag.bFinish = true;
        ApplyHandleDrag(drag);
        // Moved after sizing, so that the top left corner ends on the requested place whatever the
        // resize did to it.
        MoveTo(rcNew.left, rcNew.top);
        SetRotateMode(bRotate, true);
        return;
    }
    RECT& rc = m_ObjectData.Rect;
    if (IsEdgeShape(*this))
    {
        rc.left = std::min(rcNew.left, rcNew.right);
        rc.right = std::max(rcNew.left, rcNew.right);
        // The edge lies flat along the top and the rest goes into the height: a rectangle 80 by 30
        // at the origin gives an edge from 0 to 80 and a height of 300 tenths.
        rc.top = rc.bottom = std::min(rcNew.top, rcNew.bottom);
        SetHeightTenths(std::abs(rcNew.bottom - rcNew.top) * 10);
    }
    else if (!IsRelationSymbol(true) && !IsLine(true) && !IsPolyline(true) && !IsBezierCurve(true))
    {
        // Lines and relation symbols must not come through here, because sorting their corners
        // could reverse or mirror them; the last branch stores the rectangle as given.
        CRect r(rcNew);
        r.NormalizeRect();
        SetBounds(r.left, r.top, r.Width(), r.Height());
    }
    else
        rc = rcNew;
}

// Takes the outer size and stores the inner one that is left after outline, shadow, depth and
// margins. Only right and bottom change, and neither the layout nor the combination is updated.
void COlvoObject::SetSize(int w, int h)
{
    const StyleData& style = *GetStyle();
    const WORD code = static_cast<WORD>(style.Width);
    // Two width codes are not widths: 0 counts as 1 and 0x8000 as 3. Other codes are used as they
    // are.
    const DWORD width = code == 0 ? 1 : (code == 0x8000 ? 3 : code);
    const RECT margin = GetTextMargin();
    // Laid at the origin because only its size is used: if it comes back as 2, 2, 98, 48, the Rect
    // becomes 96 by 46.
    RECT frame = {0, 0, w, h};
    GetInnerRectEx(frame, style.Shape, width, style.Shadow, style.Depth, &margin, false, 100);
    RECT& rc = m_ObjectData.Rect;
    rc.right = rc.left + (frame.right - frame.left);
    rc.bottom = rc.top + (frame.bottom - frame.top);
}

// For a box, mode 0 copies the width, 1 the height and other values both. For a line or symbol the
// length goes with modes 1 and 2, and the symbol's thickness with 0 and 2.
void COlvoObject::CopySizeFrom(COlvoObject& other, int nMode)
{
    const RECT& o = other.m_ObjectData.Rect;
    const bool bOtherAxis = other.IsRelationSymbol(true) || other.IsLine(true);
    // The length of a line or symbol stands in for a width: ends 30 and 40 apart give 50.
    const double axis = Length(o.right - o.left, o.bottom - o.top);
    // Boxes are compared as they are drawn, pen included, so that equal
    // sizes come out equal whatever the outlines.
    const CRect otherBox = other.GetRect(100, false, false, true, true);
    if (IsRelationSymbol(true) || IsLine(true))
    {
        const double length = bOtherAxis ? axis : static_cast<double>(otherBox.Width());
        if (nMode == 1 || nMode == 2)
        {
            // Only the far end is placed anew, so the start and the direction stay.
            const double a = GetAngle();
            RECT& rc = m_ObjectData.Rect;
            rc.right = rc.left + static_cast<int>(length * std::sin(a));
            rc.bottom = rc.top + static_cast<int>(length * std::cos(a));
        }
        if (IsRelationSymbol(true) && (nMode == 0 || nMode == 2))
        {
            // In tenths. A line has no thickness to give, so the symbol keeps its own.
            int h;
            if (other.IsRelationSymbol(true))
                h = other.GetHeightTenths();
            else if (other.IsLine(true))
                h = GetHeightTenths();
            else
                h = otherBox.Height() * 10;
            SetHeightTenths(h);
        }
        return;
    }
    const CRect R = GetRect(100, false, false, true, true);
    const int w = bOtherAxis ? static_cast<int>(axis) : otherBox.Width();
    int h;
    if (other.IsRelationSymbol(true))
        h = other.GetHeightTenths() / 10;
    else if (other.IsLine(true))
        h = R.Height();
    else
        h = otherBox.Height();
    // Done as a finished drag so that a combination is resized as a whole: handle 3 is the right
    // side, 5 the bottom and 4 the corner between them.
    HandleDrag drag;
    drag.bFinish = true;
    if (nMode == 0)
    {
        drag.nHandle = 3;
        drag.dx = w - R.Width();
    }
    else if (nMode == 1)
    {
        drag.nHandle = 5;
        drag.dy = h - R.Height();
    }
    else
    {
        drag.nHandle = 4;
        drag.dx = w - R.Width();
        drag.dy = h - R.Height();
    }
    ApplyHandleDrag(drag);
    if (IsTextBox(true))
        SetAutoExpand(0);
}

// Handles 0 to 7 run clockwise from the top left corner, so the even ones are corners and the odd
// ones sides. From 8 on they mean the points of a free shape or the two ends of an arc. For
// islands and lines with points the handle is the point's index itself. This method picks the
// family and prepares the step; ResizeByHandle does most of the work.
void COlvoObject::ApplyHandleDrag(const HandleDrag& drag)
{
    const int nHandle = drag.nHandle;
    const bool bCorner = nHandle == 0 || nHandle == 2 || nHandle == 4 || nHandle == 6;
    // A given frame always means sizing, so it rules out turning even in rotate mode.
    if (!drag.pRect && IsRotateMode() && bCorner)
    {
        if (AnswersAlone(false))
            RotateAboutCenter(drag.ptStart, drag.ptNow);
        else
        {
            // Measured once before the first member turns; measured again in the loop, the centre
            // would drift as members change.
            const CPoint c = GetRect(100, false, false, true, true).CenterPoint();
            int n = 0;
            for (COlvoObject* p = this; p && n < MaxMoveLinkWalk; p = p->m_pCombineNext, ++n)
            {
                p->RotateBy(drag.ptStart, drag.ptNow, c);
                if (p != this)
                    p->FitToContent();
            }
            ::SetRectEmpty(&m_rcDisplayPosition);
        }
        UpdateLayoutOf(*this, drag.nLayout);
        return;
    }

    if (!AnswersAlone(false) || drag.bUseRect)
    {
        // One frame for the whole combination, so that every member is scaled by the same ratio.
        const CRect G = drag.bUseRect && drag.pRect ? CRect(*drag.pRect) : GetRect(100, false, false, true, true);
        int dx = drag.dx;
        int dy = drag.dy;
        const int unit = drag.nGridUnit;
        const int step = drag.nGridStep;
        // The moved edge lands on the grid; crossing the opposite edge keeps
        // the frame's pixel of overlap.
        auto nearEdge = [&](int edge, int d, int opposite) {
            // Returns the step to the snapped position, not the position. If edge 103 and d 20
            // snap to 120, s is 17; with the opposite edge at 110 it has been crossed and becomes
            // 18.
            int s = Snap(edge + d, unit, step) - edge;
            if (edge + s > opposite)
                s += 1;
            return s;
        };
        auto farEdge = [&](int edge, int d, int opposite) {
            // If edge 200 and d 14 snap to 210 with the opposite edge at 100, s is 10 + 2 = 12.
            // Crossing takes 1 off instead, and landing exactly on the opposite edge changes
            // nothing.
            int s = Snap(edge + d, unit, step) - edge;
            if (edge + s > opposite)
                s += 2;
            else if (edge + s < opposite)
                s -= 1;
            return s;
        };
        if (nHandle == 0 || nHandle == 7)
            dx = nearEdge(G.left, dx, G.right);
        if (nHandle == 0 || nHandle == 1)
            dy = nearEdge(G.top, dy, G.bottom);
        if (nHandle == 3 || nHandle == 4)
            dx = farEdge(G.right, dx, G.left);
        if (nHandle == 4 || nHandle == 5)
            dy = farEdge(G.bottom, dy, G.top);
        ResizeByHandle(nHandle, dx, dy, drag.ptNow.x, drag.ptNow.y, unit, step, drag.dwFlags, &G, drag.bUseRect,
                       drag.nLayout, drag.bFinish);
    }
    else if (IsFreeShape(*this))
    {
        if (nHandle >= 8)
        {
            const int i = nHandle - 8;
            // A handle beyond the last point is ignored.
            if (i < PointCountOf(*this))
            {
                POINT& p = MovablePointsOf(*this)[i];
                // The points are in tenths, so both the drag and the grid step are multiplied by
                // 10: a drag of 3 adds 30 before snapping.
                p.x = Snap(p.x + 10 * drag.dx, drag.nGridUnit, drag.nGridStep * 10);
                p.y = Snap(p.y + 10 * drag.dy, drag.nGridUnit, drag.nGridStep * 10);
                RecalcRectFromPoints();
            }
        }
        else
        {
            // With a frame passed, ResizeByHandle scales by the raw step and does no snapping, so
            // the points keep their proportions.
            const CRect G = GetRect(100, false, false, true, false);
            ResizeByHandle(nHandle, drag.dx, drag.dy, drag.ptNow.x, drag.ptNow.y, drag.nGridUnit, drag.nGridStep,
                           drag.dwFlags, &G, false, drag.nLayout, drag.bFinish);
        }
    }
    else if (IsArcShape(true))
    {
        if (nHandle < 8)
        {
            const CRect G = GetRect(100, false, false, true, true);
            ResizeByHandle(nHandle, drag.dx, drag.dy, drag.ptNow.x, drag.ptNow.y, drag.nGridUnit, drag.nGridStep,
                           drag.dwFlags, &G, false, drag.nLayout, drag.bFinish);
        }
        else if (nHandle == 8 || nHandle == 9)
        {
            // An end of the arc follows the pointer itself, not dx and dy. With the constrain flag
            // it keeps to eighths of a turn around the body's centre.
            CPoint p = drag.ptNow;
            if (drag.dwFlags & DragConstrainAngle)
                p = SnapPointToAngleStep(GetBodyRect(100, true).CenterPoint(), p, MovePi / 4);
            if (nHandle == 8)
                SetStartPoint(p, true);
            else
                SetEndPoint(p, true);
        }
    }
    else if (GetKind() == Island && nHandle >= 0 && nHandle < PointCountOf(*this) && PointCountOf(*this) >= 2)
    {
        // From here on the points are placed by hand, so the automatic adjustments are switched
        // off with the mark.
        m_ObjectData.Moved = 1;
        SetGroupLineCorrect(0);
        SetAutoAdjust(0);
        POINT* pts = MovablePointsOf(*this);
        const int n = PointCountOf(*this);
        const int i = nHandle;
        POINT& p = pts[i];
        p.x = Snap(p.x + drag.dx, drag.nGridUnit, drag.nGridStep);
        p.y = Snap(p.y + drag.dy, drag.nGridUnit, drag.nGridStep);
        // The first and last points are one point of the closed outline.
        const POINT prev = pts[i == 0 ? n - 2 : i - 1];
        const POINT next = pts[i == n - 1 ? 0 : i + 1];
        // A side that is within 4 units of upright or level is straightened: with a neighbour at x
        // = 200, a point dropped at 203 goes to 200.
        for (const POINT& q : {prev, next})
        {
            if (std::abs(p.x - q.x) <= 4)
                p.x = q.x;
            if (std::abs(p.y - q.y) <= 4)
                p.y = q.y;
        }
        // Keeps the outline closed by copying whichever of the two was dragged onto the other.
        if (i == 0)
            pts[n - 1] = pts[0];
        else if (i == n - 1)
            pts[0] = pts[n - 1];
        ::SetRectEmpty(&m_rcDisplayPosition);
    }
    else
        ResizeByHandle(nHandle, drag.dx, drag.dy, drag.ptNow.x, drag.ptNow.y, drag.nGridUnit, drag.nGridStep,
                       drag.dwFlags, nullptr, drag.bUseRect, drag.nLayout, drag.bFinish);
    UpdateLayoutOf(*this, drag.nLayout);
}

// With pGroup the element is scaled in proportion to that frame; without it each family is changed
// in its own terms. dx and dy are the step, while x and y are the pointer on the page, used for
// the ends of lines and symbols. The same arguments go on to the rest of the combination, so a
// group frame must stay unchanged until the recursion returns.
void COlvoObject::ResizeByHandle(int nHandle, int dx, int dy, int x, int y, int nGridUnit, int nGridStep, DWORD dwFlags,
                                 const RECT* pGroup, bool bUseRect, int nLayout, bool bFinish)
{
    RECT& rc = m_ObjectData.Rect;
    FigureProperty& fig = m_ObjectData.Property.Figure;
    const int unit = nGridUnit;
    const int step = nGridStep;
    if (pGroup)
    {
        const CRect G(*pGroup);
        // An empty frame counts as 1 wide or high, because W and H are divisors below.
        const int W = G.Width() == 0 ? 1 : G.Width();
        const int H = G.Height() == 0 ? 1 : G.Height();
        int W2 = W;
        int H2 = H;
        // Follows the frame's top left corner. Handle 0 dragged by 10, 5 on a frame of 100 by 50
        // gives 90 by 45 and shifts the origin by 10, 5, so the opposite corner stays put.
        CPoint origin = G.TopLeft();
        switch (nHandle)
        {
        case 0:
            W2 = W - dx;
            H2 = H - dy;
            origin.Offset(dx, dy);
            break;
        case 1:
            H2 = H - dy;
            origin.y += dy;
            break;
        case 2:
            W2 = W + dx;
            H2 = H - dy;
            origin.y += dy;
            break;
        case 3:
            W2 = W + dx;
            break;
        case 4:
            W2 = W + dx;
            H2 = H + dy;
            break;
        case 5:
            H2 = H + dy;
            break;
        case 6:
            W2 = W - dx;
            H2 = H + dy;
            origin.x += dx;
            break;
        case 7:
            W2 = W - dx;
            origin.x += dx;
            break;
        default:
            break;
        }
        // A new size below zero means the handle was pulled across the opposite side, which
        // mirrors the content on that axis.
        const bool flipX = (W2 < 0) != (W < 0);
        const bool flipY = (H2 < 0) != (H < 0);
        const int h = GetHeightTenths();
        const bool bEdgeShape = IsEdgeShape(*this);
        const bool bRotated = bEdgeShape && IsRotated(true);
        const bool bLeftToRight = rc.left <= rc.right;
        // Scaling has to start from the frame's corner. In a frame at 100 that grows from 100 to
        // 150 wide, a left edge at 130 becomes 30, then 45, and ends at 145 once the origin is
        // added back.
        OffsetSelf(-G.left, -G.top);
        // Kept because the turned shapes below need the edge as it was before scaling.
        const RECT before = rc;
        rc.left = ScaleBy(rc.left, W2, W);
        rc.right = ScaleBy(rc.right, W2, W);
        rc.top = ScaleBy(rc.top, H2, H);
        rc.bottom = ScaleBy(rc.bottom, H2, H);
        const double edge = Length(before.right - before.left, before.bottom - before.top);
        // h is in tenths, hence the factor 10 on the edge.
        if (bRotated && h >= 10 * edge)
        {
            // A tall, narrow shape: its height line from the middle of the
            // top edge decides the new angle; the edge keeps its length.
            const double a = GetAngle();
            const double mx = (before.left + before.right) / 2.0;
            const double my = (before.top + before.bottom) / 2.0;
            // The foot lies h / 10 from the middle at a right angle to the edge; for an edge
            // running right that is straight down.
            const double fx = mx - h / 10.0 * std::cos(a);
            const double fy = my + h / 10.0 * std::sin(a);
            const double mx2 = mx * W2 / W;
            const double my2 = my * H2 / H;
            const double fx2 = fx * W2 / W;
            const double fy2 = fy * H2 / H;
            const double c = ::GetAngle(static_cast<int>(fx2 - mx2), static_cast<int>(fy2 - my2));
            // The edge runs a quarter turn ahead of the height line: with the foot straight below,
            // c is 0 and the edge points right.
            const double a2 = c + MovePi / 2;
            const double half = edge / 2;
            rc.left = static_cast<int>(mx2 - half * std::sin(a2));
            rc.top = static_cast<int>(my2 - half * std::cos(a2));
            rc.right = static_cast<int>(mx2 + half * std::sin(a2));
            rc.bottom = static_cast<int>(my2 + half * std::cos(a2));
            SetAngle(a2);
            SetHeightTenths(static_cast<int>(10 * Length(fx2 - mx2, fy2 - my2)));
        }
        else if (bRotated)
        {
            // Mirroring on one axis alone would put the body on the other side of its edge;
            // exchanging the ends keeps it on the right side. Mirrored on both axes it needs no
            // exchange.
            if (flipX != flipY)
            {
                std::swap(rc.left, rc.right);
                std::swap(rc.top, rc.bottom);
            }
            const double a = GetAngle();
            SetAngle(::GetAngle(rc.right - rc.left, rc.bottom - rc.top));
            // The height line is split into its x and y parts, and each is scaled by its own axis.
            // For an edge running right, only H2 / H counts.
            const double nh = Length(h * std::cos(a) * W2 / W, h * std::sin(a) * H2 / H);
            SetHeightTenths(static_cast<int>(nh));
        }
        else if (bEdgeShape)
        {
            int nh = MulDiv(h, H2, H);
            // The order of the ends decides on which side the body lies, so a mirrored edge gets
            // its old order back.
            if ((rc.left <= rc.right) != bLeftToRight)
                std::swap(rc.left, rc.right);
            // Turned upside down, the body lies above the edge: at -300 the edge goes up by 30 and
            // the height becomes 300, covering the same area.
            if (nh < 0)
            {
                rc.top -= std::abs(nh) / 10;
                rc.bottom -= std::abs(nh) / 10;
                nh = -nh;
            }
            SetHeightTenths(nh);
        }
        if (IsTextBox(true) && !AnswersAlone(false))
            SetAutoExpand(0);
        // The points are in tenths, but OffsetSelf shifted them in tenths as well, so the plain
        // ratio fits.
        if (IsFreeShape(*this) || IsBentLine(true))
        {
            POINT* pts = MovablePointsOf(*this);
            const int n = PointCountOf(*this);
            for (int i = 0; i < n; ++i)
            {
                pts[i].x = ScaleBy(pts[i].x, W2, W);
                pts[i].y = ScaleBy(pts[i].y, H2, H);
            }
        }
        if (IsArcShape(true))
        {
            fig.Start = CPoint(MulDiv(fig.Start.x, W2, W), MulDiv(fig.Start.y, H2, H));
            fig.End = CPoint(MulDiv(fig.End.x, W2, W), MulDiv(fig.End.y, H2, H));
        }
        // Takes the scaled shape from the frame's corner to where the frame now begins.
        OffsetSelf(origin.x, origin.y);
        if (IsArcShape(true))
        {
            static_cast<CRect&>(rc).NormalizeRect();
            FitEndPoints();
            // Mirrored on one axis, the arc runs the other way round, so its ends change places to
            // keep the same part drawn.
            if (flipX != flipY)
                std::swap(fig.Start, fig.End);
        }
    }
    else if (IsRelationSymbol(true))
    {
        const double a = GetAngle();
        const double b = ::GetAngle(dx, dy);
        const double d = Length(dx, dy);
        // The drag is split along the axis and across it. For a symbol running right, a drag of 10
        // straight down gives along 0 and across 10.
        const double along = d * std::cos(a - b);
        const double across = d * std::sin(a - b);
        const int h = GetHeightTenths();
        // The axis stays in the middle, so both sides move and the thickness changes by twice the
        // drag: 5 outward adds 10 units, which is 100 tenths. Handles below 4 are on the other
        // side, hence the sign.
        const int t = static_cast<int>(nHandle >= 4 ? 20 * across : -20 * across);
        const int ax = static_cast<int>(along * std::sin(a));
        const int ay = static_cast<int>(along * std::cos(a));
        CPoint offStart;
        CPoint offEnd;
        EndOffsets(*this, offStart, offEnd);
        switch (nHandle)
        {
        case 0:
        case 6:
            rc.left += ax;
            rc.top += ay;
            // Pulled through the axis, the thickness grows again instead of going below zero.
            SetHeightTenths(std::abs(h + t));
            break;
        case 1:
        case 5:
            if (!(dwFlags & DragKeepDirection))
                SetHeightTenths(std::abs(h + t));
            else
            {
                // Only the dragged side moves: the axis follows it half way.
                const int sx = static_cast<int>(across / 2 * -std::cos(a));
                const int sy = static_cast<int>(across / 2 * std::sin(a));
                ::OffsetRect(&rc, sx, sy);
                // Once the drag, not twice, since one side stays: with handle 5 on a symbol
                // running right, 10 down shifts the axis by 5 and adds 100 tenths.
                const int q10 = static_cast<int>(10 * across);
                SetHeightTenths(std::abs(nHandle == 1 ? h - q10 : h + q10));
            }
            break;
        case 3:
        case 7: {
            const bool bEnd = nHandle == 3;
            const CPoint start(rc.left + offStart.x, rc.top + offStart.y);
            const CPoint end(rc.right + offEnd.x, rc.bottom + offEnd.y);
            // The opposite end is the fixed point for the angle steps and for keeping the
            // direction. If both flags are set, the angle steps win.
            const CPoint other = bEnd ? start : end;
            const CPoint ptr(x, y);
            CPoint p;
            if (dwFlags & DragConstrainAngle)
                p = SnapPointToAngleStep(other, ptr, MovePi / 4);
            else if (!(dwFlags & DragKeepDirection))
                p = SnapPoint(ptr, unit, step);
            else
                p = ProjectOnAxis(other, a, ptr);
            if (bEnd)
            {
                // Back from page coordinates to those of the Rect.
                rc.right = p.x - offEnd.x;
                rc.bottom = p.y - offEnd.y;
            }
            else
            {
                rc.left = p.x - offStart.x;
                rc.top = p.y - offStart.y;
            }
            break;
        }
        default:
            rc.right += ax;
            rc.bottom += ay;
            SetHeightTenths(std::abs(h + t));
            break;
        }
    }
    else if (IsEdgeShape(*this) && (rc.top == rc.bottom || rc.left == rc.right) && !IsRotated(true))
    {
        // Work on a horizontal edge; a vertical one has its axes exchanged.
        const bool bVertical = rc.top != rc.bottom;
        // l and r are the ends along the edge and e is its position across; the height is held in
        // whole units until it is stored.
        int l = bVertical ? rc.top : rc.left;
        int r = bVertical ? rc.bottom : rc.right;
        int e = bVertical ? rc.left : rc.top;
        const int du = bVertical ? dy : dx;
        const int dv = bVertical ? dx : dy;
        int height = GetHeightTenths() / 10;
        const bool bLeftToRight = l <= r;
        auto growHeight = [&] {
            // On an edge that runs backwards the body lies on the other side, so the same drag has
            // the opposite effect on the height.
            const int d = bLeftToRight ? dv : -dv;
            // The far side is what lands on the grid, not the height. With e = 100, height 50 and
            // d = 13, a snap of 163 to 160 gives a height of 60.
            height = Snap(height + e + d, unit, step) - e;
        };
        switch (nHandle)
        {
        case 0:
            l = Snap(l + du, unit, step);
            e = Snap(e + dv, unit, step);
            break;
        case 1:
            e = Snap(e + dv, unit, step);
            break;
        case 2:
            r = Snap(r + du, unit, step);
            e = Snap(e + dv, unit, step);
            break;
        case 3:
            r = Snap(r + du, unit, step);
            break;
        case 4:
            r = Snap(r + du, unit, step);
            growHeight();
            break;
        case 5:
            growHeight();
            break;
        case 6:
            l = Snap(l + du, unit, step);
            growHeight();
            break;
        case 7:
            l = Snap(l + du, unit, step);
            break;
        default:
            break;
        }
        // An end pulled past the other would reverse the edge and turn the body over: l dragged
        // from 0 to 130 with r at 100 is stored as 100 to 130.
        if ((l <= r) != bLeftToRight)
            std::swap(l, r);
        // The far side was pulled over the edge. An edge at 100 with height -20 becomes one at 80
        // with height 20, the same area.
        if (height < 0)
        {
            e += height;
            height = -height;
        }
        if (bVertical)
        {
            rc.top = l;
            rc.bottom = r;
            rc.left = rc.right = e;
        }
        else
        {
            rc.left = l;
            rc.right = r;
            rc.top = rc.bottom = e;
        }
        SetHeightTenths(height * 10);
    }
    else if (IsEdgeShape(*this))
    {
        // A turned shape: steps split along and across its top edge, and
        // both parts go by whole grid steps.
        const double a = GetAngle();
        const double b = ::GetAngle(dx, dy);
        const double d = Length(dx, dy);
        const int f = GridStepUnits(unit, step);
        const int h = GetHeightTenths();
        // The cast drops the unfinished step: with f = 8 a drag of 20 along the edge counts as 2
        // steps, or 16.
        const int along = f * static_cast<int>(d * std::cos(a - b) / f);
        int t = static_cast<int>(10 * d * std::sin(a - b));
        // These handles lie on the edge's side, where pulling away from the body makes it higher.
        if (nHandle >= 0 && nHandle <= 3)
            t = -t;
        // The divisions must stay in this order to round to whole steps. With h = 300, t = 50 and
        // f = 8, 35 units are 4 steps, giving 320 tenths.
        int height = f * ((h + t) / 10 / f) * 10;
        const int ax = static_cast<int>(along * std::sin(a));
        const int ay = static_cast<int>(along * std::cos(a));
        bool bSetHeight = false;
        if (nHandle >= 0 && nHandle <= 2)
        {
            // The edge moves out by what the height gains, so the opposite side stays where it is.
            const int change = (height - h) / 10;
            ::OffsetRect(&rc, static_cast<int>(change * std::cos(a)), static_cast<int>(change * -std::sin(a)));
            bSetHeight = true;
            if (nHandle == 0)
            {
                rc.left += ax;
                rc.top += ay;
            }
            else if (nHandle == 2)
            {
                rc.right += ax;
                rc.bottom += ay;
            }
        }
        else if (nHandle == 3 || nHandle == 4)
        {
            rc.right += ax;
            rc.bottom += ay;
            // Handle 3 changes only the length, handle 4 the height as well.
            bSetHeight = nHandle == 4;
        }
        else if (nHandle == 6 || nHandle == 7)
        {
            rc.left += ax;
            rc.top += ay;
            bSetHeight = nHandle == 6;
        }
        else if (nHandle == 5)
            bSetHeight = true;
        const double aNew = ::GetAngle(rc.right - rc.left, rc.bottom - rc.top);
        double turn = std::fabs(aNew - a);
        // Folds the difference into half a turn: 350 and 10 degrees differ by 20, not 340.
        if (turn > MovePi)
            turn = 2 * MovePi - turn;
        // More than a quarter turn means that one end passed the other, so they are exchanged to
        // keep the body on its side.
        if (turn > MovePi / 2)
        {
            std::swap(rc.left, rc.right);
            std::swap(rc.top, rc.bottom);
        }
        if (bSetHeight)
        {
            // Pulled past its edge, the body lies on the other side: the edge moves there and the
            // height turns positive.
            if (height < 0)
            {
                ::OffsetRect(&rc, static_cast<int>(0.1 * height * -std::cos(a)),
                             static_cast<int>(0.1 * height * std::sin(a)));
                height = -height;
            }
            SetHeightTenths(height);
        }
    }
    else if ((IsLine(true) || IsPolyline(true) || IsBezierCurve(true)) && !bUseRect)
    {
        const int n = PointCountOf(*this);
        if (n > 0)
        {
            if (nHandle >= 0 && nHandle < n)
            {
                POINT& p = MovablePointsOf(*this)[nHandle];
                p.x = Snap(p.x + 10 * dx, unit, step * 10);
                p.y = Snap(p.y + 10 * dy, unit, step * 10);
                RecalcRectFromPoints();
                // Moving an inner point marks the line as shaped by hand; moving one of its two
                // ends does not.
                if (nHandle != 0 && nHandle != n - 1)
                    m_ObjectData.Moved = 1;
            }
        }
        else
        {
            // A line without points has two ends: handle 0 is the start, and other numbers mean
            // the end.
            const bool bStart = nHandle == 0;
            CPoint offStart;
            CPoint offEnd;
            EndOffsets(*this, offStart, offEnd);
            const CPoint start(rc.left + offStart.x, rc.top + offStart.y);
            const CPoint end(rc.right + offEnd.x, rc.bottom + offEnd.y);
            const CPoint other = bStart ? end : start;
            const CPoint ptr(x, y);
            // The constrain flag works the other way round for a factor line: it keeps to steps of
            // 22.5 degrees unless the flag is set. Other lines keep to 45 degrees only when it is
            // set.
            const bool bFactor = IsFactorLine(true);
            CPoint p;
            if (bFactor != ((dwFlags & DragConstrainAngle) != 0))
                p = SnapPointToAngleStep(other, ptr, bFactor ? MovePi / 8 : MovePi / 4);
            else if (!(dwFlags & DragKeepDirection))
                p = SnapPoint(ptr, unit, step);
            else
                p = ProjectOnAxis(other, ::GetAngle(end.x - start.x, end.y - start.y), ptr);
            if (bStart)
            {
                rc.left = p.x - offStart.x;
                rc.top = p.y - offStart.y;
            }
            else
            {
                rc.right = p.x - offEnd.x;
                rc.bottom = p.y - offEnd.y;
            }
        }
    }
    else
    {
        // Each handle moves the side it is drawn on, whichever coordinate
        // holds that side (a bracket or line may run backwards).
        LONG& left = rc.left <= rc.right ? rc.left : rc.right;
        // The same comparison picks both sides, so they are different fields even when the two are
        // equal. The references are bound before anything moves, so a side dragged past the other
        // keeps its field.
        LONG& right = rc.left <= rc.right ? rc.right : rc.left;
        LONG& top = rc.top <= rc.bottom ? rc.top : rc.bottom;
        LONG& bottom = rc.top <= rc.bottom ? rc.bottom : rc.top;
        const bool moveLeft = nHandle == 0 || nHandle == 6 || nHandle == 7;
        const bool moveRight = nHandle == 2 || nHandle == 3 || nHandle == 4;
        const bool moveTop = nHandle == 0 || nHandle == 1 || nHandle == 2;
        const bool moveBottom = nHandle == 4 || nHandle == 5 || nHandle == 6;
        if (moveLeft)
            left = Snap(left + dx, unit, step);
        if (moveRight)
            right = Snap(right + dx, unit, step);
        if (moveTop)
            top = Snap(top + dy, unit, step);
        if (moveBottom)
            bottom = Snap(bottom + dy, unit, step);
    }

    // Left until the drag is finished: sorting the sides earlier would make the handle take hold
    // of the opposite side once they had crossed.
    if (bFinish)
    {
        // Brackets open toward their direction; lines, symbols and edge
        // shapes keep their direction in the order of their coordinates.
        if (!IsBracket(true) && !IsLineShape(true) && !IsRelationSymbol(true) && !IsEdgeShape(*this))
            static_cast<CRect&>(rc).NormalizeRect();
        ::SetRectEmpty(&m_rcDisplayPosition);
    }
    // The arguments go on unchanged, so each member works from the same frame. The recursion ends
    // at a null link or one that points to itself, and the layouts are then updated from the last
    // member back.
    if (!AnswersAlone(false) && m_pCombineNext && m_pCombineNext != this)
        m_pCombineNext->ResizeByHandle(nHandle, dx, dy, x, y, nGridUnit, nGridStep, dwFlags, pGroup, bUseRect, nLayout,
                                       bFinish);
    UpdateLayoutOf(*this, nLayout);
}
