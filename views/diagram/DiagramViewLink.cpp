// Link targets of line ends and the work card a line takes.
#include "document/OlvoDoc.h"
#include "foundation/image/BitmapDC.h"
#include "framework/gdi/GdiObject.h"
#include "framework/win/Keys.h"
#include "model/element/OlvoObject.h"
#include "model/render/DrawFlags.h"
#include "resources/Program/DrawingToolTable.h"
#include "views/diagram/DiagramView.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

namespace
{

// Half the width of every link zone's band.
constexpr int kBand = 8;
// Far more elements or nesting than a page holds: only a looping chain of a
// damaged document gets this far.
constexpr int kMaxWalk = 1 << 22;
constexpr int kMaxDepth = 1000;

// The band is half open: for a line at 100 it takes 92 up to and including 107, so it is 16 units
// wide.
bool InBand(int v, int line)
{
    return v >= line - kBand && v < line + kBand;
}

// Works on a copy, so the caller's rectangle stays as it was. A line drawn leftwards or upwards
// can have its sides swapped, and the fit test in AttachWorkCardToLine compares sides and needs
// left <= right and top <= bottom.
CRect Normalized(CRect rc)
{
    rc.NormalizeRect();
    return rc;
}

// A work card that a line may take: shown, and not kept by a shown owner.
bool IsFreeWorkCard(const COlvoObject* p)
{
    return p->IsWorkCard() && p->IsVisible() && (p->GetOwner() == nullptr || !p->GetOwner()->IsVisible());
}

// The X mark of a centre link: white halo first, so it shows on any fill.
void DrawCentreMark(CDC* pDC, CPoint c)
{
    constexpr int kSize = 4;
    // LineTo leaves out its end point, hence the extra 1 on each far end: both strokes then cover
    // offsets -4 to +4, nine pixels, around the centre.
    auto cross = [pDC](int x, int y) {
        pDC->MoveTo(x - kSize, y - kSize);
        pDC->LineTo(x + kSize + 1, y + kSize + 1);
        pDC->MoveTo(x + kSize, y - kSize);
        pDC->LineTo(x - kSize - 1, y + kSize + 1);
    };
    CPen white;
    white.CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    CPen* pOld = pDC->SelectObject(&white);
    // The halo is the same cross drawn four times, shifted by one pixel to each side.
    cross(c.x - 1, c.y);
    cross(c.x + 1, c.y);
    cross(c.x, c.y - 1);
    cross(c.x, c.y + 1);
    // Puts the caller's pen back before the white one is destroyed, and draws the mark itself in
    // whatever colour the caller had selected.
    pDC->SelectObject(pOld);
    cross(c.x, c.y);
}

} // namespace

// Turns a link position, as LinkPositionInRect and LinkPositionInJunction number them, into a
// cursor resource. Any other number, including the -1 that stands for no target, gives -1, and
// UpdateLinkTarget then shows the current tool's cursor.
int CDiagramView::LinkPositionCursor(int nPos)
{
    switch (nPos)
    {
    case 0:
        return 586;
    case 1:
        return 303;
    case 2:
        return 302;
    case 3:
        return 262;
    case 4:
        return 215;
    case 5:
        return 234;
    case 6:
        return 248;
    case 7:
        return 298;
    case 8:
        return 300;
    case 9:
        return 299;
    case 10:
        return 301;
    case 15:
        return 219;
    default:
        return -1;
    }
}

// The width is tested exactly and the height with the band's tolerance, so a point slightly above
// the rectangle still counts while one beside it does not.
bool CDiagramView::IsNearTopEdge(const RECT& rc, int x, int y)
{
    return x >= rc.left && x < rc.right && InBand(y, rc.top);
}

bool CDiagramView::IsNearBottomEdge(const RECT& rc, int x, int y)
{
    return x >= rc.left && x < rc.right && InBand(y, rc.bottom);
}

// The order of the tests settles overlaps: left and right sides with their corners, top and bottom
// edges, the centre, then the two middle lines. In a rectangle from (0,0) to (100,60), (3,2) gives
// 7, (3,30) gives 5, (50,2) gives 3, (52,31) gives 15, (80,33) gives 2, (50,15) gives 1 and
// (80,15) gives 0.
int CDiagramView::LinkPositionInRect(const RECT& rc, int x, int y)
{
    const bool bInHeight = y >= rc.top && y < rc.bottom;
    if (bInHeight && InBand(x, rc.left))
    {
        if (InBand(y, rc.top))
            return 7;
        return InBand(y, rc.bottom) ? 8 : 5;
    }
    if (bInHeight && InBand(x, rc.right))
    {
        if (InBand(y, rc.top))
            return 9;
        return InBand(y, rc.bottom) ? 10 : 6;
    }
    if (IsNearTopEdge(rc, x, y))
        return 3;
    if (IsNearBottomEdge(rc, x, y))
        return 4;
    const int cx = rc.left + (rc.right - rc.left) / 2;
    const int cy = rc.top + (rc.bottom - rc.top) / 2;
    // The inner 8 by 8 square is reported as 15 here without condition; UpdateLinkTarget turns it
    // into 0 where a centre link is not offered.
    if (CRect(cx - 4, cy - 4, cx + 4, cy + 4).PtInRect(CPoint(x, y)))
        return 15;
    // A ring around the centre that belongs to no side. Without it a point such as (56,30) in the
    // example would fall into the middle line's band and give 2.
    if (CRect(cx - kBand, cy - kBand, cx + kBand, cy + kBand).PtInRect(CPoint(x, y)))
        return 0;
    if (x >= rc.left && x < rc.right && InBand(y, cy))
        return 2;
    if (bInHeight && InBand(x, cx))
        return 1;
    return 0;
}

// The lines from the corners to the centre cut the rectangle into four triangles: left 5, top 3,
// right 6 and the rest 4, so a junction never yields 0. In a rectangle from (0,0) to (40,40),
// (5,20) gives 5 and (20,35) gives 4. A point on a shared border goes to the triangle tested
// first.
int CDiagramView::LinkPositionInJunction(const RECT& rc, int x, int y)
{
    const CPoint c(rc.left + (rc.right - rc.left) / 2, rc.top + (rc.bottom - rc.top) / 2);
    const POINT tl{rc.left, rc.top}, tr{rc.right, rc.top}, bl{rc.left, rc.bottom}, br{rc.right, rc.bottom};
    if (PtInTriangle(tl, c, bl, x, y))
        return 5;
    if (PtInTriangle(tl, tr, c, x, y))
        return 3;
    if (PtInTriangle(tr, br, c, x, y))
        return 6;
    return 4;
}

// Leaves the hit test to a GDI region. If the region cannot be created the point counts as
// outside, which in LinkPositionInJunction leads on to the next triangle and at last to 4.
bool CDiagramView::PtInTriangle(POINT a, POINT b, POINT c, int x, int y)
{
    const POINT pts[3] = {a, b, c};
    CRgn rgn;
    if (!rgn.CreatePolygonRgn(pts, 3, WINDING))
        return false;
    return rgn.PtInRegion(x, y) != FALSE;
}

// Finds what the end that is not being dragged is linked to. On a relation symbol handle 3 is the
// "to" end; on other lines handle 0 is the "from" end and any other handle is taken as the "to"
// end. Null when the opposite end is free.
COlvoObject* CDiagramView::OtherEndElement(COlvoObject* pLine, int nHandle)
{
    if (pLine->IsRelationSymbol())
        return nHandle == 3 ? pLine->GetLinkFromObject() : pLine->GetLinkToObject();
    return nHandle != 0 ? pLine->GetLinkFromObject() : pLine->GetLinkToObject();
}

// Decides whether the line end being dragged may link to this element at this point. Hidden and
// selected elements and those without an area are refused, and protected ones too unless
// m_bIgnoreProtect is set. The point is in the same zoomed page coordinates as GetRect.
bool CDiagramView::IsLinkTargetAt(COlvoObject* pElement, int nZoom, int x, int y)
{
    if (pElement == nullptr || !pElement->IsVisible() || pElement->IsSelected() || !pElement->HasArea())
        return false;
    if (!m_bIgnoreProtect && pElement->IsProtected())
        return false;
    const PointerState& ps = Pointer();
    if (COlvoObject* pPlaced = ps.pPlaced)
    {
        if (COlvoObject* pOther = OtherEndElement(pPlaced, ps.nHandle))
        {
            // Both ends on one element, or on an island and a card inside it,
            // make a line that cannot be drawn.
            if (pOther == pElement || pElement->IsAncestorOf(pOther))
                return false;
        }
        // Siblings of the placed line pass, and so do elements under another root. What is refused
        // is an element of the line's own tree that has a different parent.
        if (pElement->GetParent() != pPlaced->GetParent() && pElement->IsSameRoot(pPlaced))
            return false;
    }
    return pElement->GetRect(nZoom, true, false, true, true).PtInRect(CPoint(x, y)) != FALSE;
}

// Goes down from an element that was already hit, at each level into the first child that
// IsLinkTargetAt accepts, and returns the deepest one, or the start element if no child fits. A
// child that is refused, for instance a hidden one, also closes the way to the cards inside it.
COlvoObject* CDiagramView::FindInnermostLinkTarget(COlvoObject* pElement, int nZoom, int x, int y)
{
    for (int nDepth = 0; pElement != nullptr && nDepth < kMaxDepth; ++nDepth)
    {
        COlvoObject* pInner = nullptr;
        int n = 0;
        for (COlvoObject* p = pElement->GetChild(); p != nullptr && n < kMaxWalk; p = p->GetYounger(), ++n)
        {
            if (IsLinkTargetAt(p, nZoom, x, y))
            {
                pInner = p;
                break;
            }
        }
        if (pInner == nullptr)
            break;
        pElement = pInner;
    }
    return pElement;
}

// Both ways of showing the highlight, straight into the work buffer and through the overlay
// painter, end here, so they look the same.
void CDiagramView::DrawLinkFeedback(CDC* pDC, COlvoObject* pTarget, int nZoom, bool bCentreMark)
{
    pTarget->Draw(pDC, nZoom, DrawModeHighlight, true, nullptr, nullptr);
    if (bCentreMark && !pTarget->IsJunctionPoint())
        DrawCentreMark(pDC, pTarget->GetRect(nZoom, true, false, true, true).CenterPoint());
}

// If pDC is the shared work buffer the highlight is drawn into it at once; otherwise it becomes an
// overlay that is painted later. A null target just removes the standing overlay.
void CDiagramView::ShowLinkFeedback(CDC* pDC, COlvoObject* pTarget, bool bCentreMark)
{
    const int nZoom = GetZoom();
    CDiagramDrawState& state = CDiagramDrawState::Get();
    const bool bWorkBuffer = pDC != nullptr && state.pWork != nullptr && pDC == state.pWork.get();
    if (!bWorkBuffer)
        ClearOverlay(OverlayItem::LinkTarget);
    if (pTarget == nullptr)
        return;
    if (bWorkBuffer)
    {
        // The work buffer starts at the drawing area's corner.
        const CPoint scroll = GetScrollPosition();
        // Moves the origin so that page coordinates land in the right place of the buffer. The old
        // origin must come back, because others draw into the same buffer.
        const CPoint oldOrg = pDC->SetWindowOrg(scroll.x, scroll.y);
        DrawLinkFeedback(pDC, pTarget, nZoom, bCentreMark);
        pDC->SetWindowOrg(oldOrg);
        return;
    }
    CRect rc = pTarget->GetUpdateRect(nZoom);
    rc.UnionRect(&rc, pTarget->GetRect(nZoom, true, false, true, true));
    rc.InflateRect(kBand, kBand);
    // The painter finds its element again by number, so an element deleted
    // while its highlight stands is simply not drawn.
    const DWORD dwID = pTarget->GetID();
    // Zoom and mark are captured by value, so the painter draws with the values that rc was
    // computed from. An ID of 0 is not looked up, and nothing is drawn for it.
    SetOverlay(OverlayItem::LinkTarget, rc, [this, dwID, nZoom, bCentreMark](CDC* pPaintDC) {
        COlvoDoc* pDoc = GetDocument();
        COlvoObject* pFirst = pDoc != nullptr ? pDoc->GetFirstObject() : nullptr;
        if (COlvoObject* p = pFirst != nullptr && dwID != 0 ? pFirst->FindByID(dwID) : nullptr)
            DrawLinkFeedback(pPaintDC, p, nZoom, bCentreMark);
    });
}

// Finds the element under the pointer while a line end moves and keeps it in pLinkTarget, with its
// zone in nLinkPos; ConnectLineEnd later links to that pLinkTarget. The walk starts at the
// document's last object, so where elements overlap the later one wins, and
// FindInnermostLinkTarget then looks inside it.
void CDiagramView::UpdateLinkTarget(CDC* pDC, int x, int y, bool bCentreMark)
{
    PointerState& ps = Pointer();
    const int nZoom = GetZoom();
    COlvoDoc* pDoc = GetDocument();
    COlvoObject* pTarget = nullptr;
    int nPos = -1;
    int n = 0;
    for (COlvoObject* p = pDoc != nullptr ? pDoc->GetLastObject() : nullptr; p != nullptr && n < kMaxWalk;
         p = p->GetPrev(), ++n)
    {
        if (!IsLinkTargetAt(p, nZoom, x, y))
            continue;
        pTarget = FindInnermostLinkTarget(p, nZoom, x, y);
        const CRect rc = pTarget->GetRect(nZoom, true, false, true, true);
        nPos = pTarget->IsJunctionPoint() ? LinkPositionInJunction(rc, x, y) : LinkPositionInRect(rc, x, y);
        break;
    }
    // While the view holds the mouse capture the feedback is shown again on each call, even over
    // the same target; otherwise just when the target changes.
    if (pTarget != ps.pLinkTarget || GetCapture() == this)
    {
        ps.pLinkTarget = pTarget;
        ShowLinkFeedback(pDC, pTarget, bCentreMark);
    }
    // Position 15 can only come from a found target, so pTarget is not null here. The centre link
    // stands just for a plain shape while the centre mark is asked for.
    if (nPos == 15 && !(bCentreMark && pTarget->IsPlainShape()))
        nPos = 0;
    ps.nLinkPos = nPos;
    const int nCursor = LinkPositionCursor(nPos);
    SetViewCursor(nCursor >= 0 ? nCursor : GetToolCursor(static_cast<int>(m_nCurrentTool)));
}

// Marks the element's place in the drawing area for repainting, with page coordinates turned into
// view coordinates by the scroll position. It uses where the element is now, so whoever moves one
// calls this both before and after the move.
void CDiagramView::InvalidateLinkElement(COlvoObject* pElement)
{
    const int nZoom = GetZoom();
    CRect rc = pElement->GetUpdateRect(nZoom);
    rc.UnionRect(&rc, pElement->GetRect(nZoom, true, false, false, true));
    // The handles stand outside the element.
    const int nHandle = CDiagramDrawState::Get().nHandleSize;
    rc.InflateRect(nHandle + 1, nHandle + 1);
    rc.OffsetRect(-GetScrollPosition());
    CDiagramDrawState::Get().bRecompose = true;
    InvalidateDrawingRect(&rc, false);
}

// Links the dragged end of the line to the current link target, then settles the line's route and
// its work card. The handle tells which end it is: the last point of a line with point data is the
// "to" end, 0 or 7 the "from" end, 1 or 3 the "to" end. With no target the end is set to null and
// the rest of the line is left alone.
void CDiagramView::ConnectLineEnd(COlvoObject* pLine, int nPos)
{
    if (pLine == nullptr)
        return;
    PointerState& ps = Pointer();
    COlvoObject* pTarget = ps.pLinkTarget;
    const int nHandle = ps.nHandle;
    const int nPoints = pLine->HasLineData() ? pLine->GetPointCount() : 0;
    if (nPoints > 0 && nHandle == nPoints - 1)
        pLine->SetLinkTo(pTarget, nPos);
    else if (nHandle == 0 || nHandle == 7)
        pLine->SetLinkFrom(pTarget, nPos);
    else if (nHandle == 1 || nHandle == 3)
        pLine->SetLinkTo(pTarget, nPos);
    if (pTarget == nullptr)
        return;

    ClearOverlay(OverlayItem::LinkTarget);
    // The card is released first because AttachWorkCardToLine takes free cards only; a card still
    // kept by this shown line could not be taken again on the new route.
    if (COlvoObject* pCard = pLine->FindWorkCard())
        pCard->SetOwner(nullptr);
    // The line is routed as type 1 before a card is sought, since the search reads the line's
    // points. An old type of 3, say, stays replaced by 1 if a card was taken or the target is a
    // junction, and returns to 3 otherwise.
    const int nOldType = pLine->GetLinkType();
    pLine->SetLinkType(1, false);
    pLine->RecalcLinkLine();
    if (AttachWorkCardToLine(pLine) == nullptr && nOldType != 1 && !pTarget->IsJunctionPoint())
        pLine->SetLinkType(nOldType, false);
    // The type may just have changed back and a card may have joined, so the route is worked out
    // again.
    pLine->RecalcLinkLine();
    if (pTarget->IsJunctionPoint())
    {
        pLine->SetFigureBrush(2);
        pLine->SetFigureWidth(2);
    }
    InvalidateLinkElement(pLine);
}

// Gives the line a free work card that lies on it and returns the card, or null if none fits.
// Lines of more than two points go to AttachWorkCardToPolyline. Everything is measured at zoom
// 100, so the view's zoom does not affect the result.
COlvoObject* CDiagramView::AttachWorkCardToLine(COlvoObject* pLine)
{
    if (pLine == nullptr)
        return nullptr;
    if (pLine->GetPointCount() > 2)
    {
        const std::vector<CPoint> points = pLine->GetPointsAtZoom(100, true);
        std::vector<POINT> raw(points.begin(), points.end());
        return AttachWorkCardToPolyline(pLine, raw.data(), static_cast<int>(raw.size()));
    }
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return nullptr;
    const CRect rcLine = Normalized(pLine->GetRect(100, true, false, false, true));
    int n = 0;
    for (COlvoObject* p = pDoc->GetFirstObject(); p != nullptr && n < kMaxWalk; p = p->GetNext(), ++n)
    {
        if (!IsFreeWorkCard(p))
            continue;
        const CRect rc = p->GetRect(100, true, false, false, true);
        // The card must lie within the line's width and cover its height. A line from (100,50) to
        // (300,50) takes a card from (150,40) to (220,70); an upright line has no width for a card
        // to lie in. The first match in document order wins.
        if (rc.left < rcLine.left || rc.right > rcLine.right || rc.top > rcLine.top || rc.bottom < rcLine.bottom)
            continue;
        p->SetOwner(pLine);
        InvalidateLinkElement(p);
        // Centre is moved onto centre: in that example from (185,55) to (200,50), an offset of
        // (15,-5).
        const CPoint to = rcLine.CenterPoint(), from = rc.CenterPoint();
        p->OffsetBy(to.x - from.x, to.y - from.y);
        InvalidateLinkElement(p);
        return p;
    }
    return nullptr;
}

// Looks for a card in three steps, each tried only if the one before found none: a card lying on a
// level segment, a card between the two ends that covers every point's height, and the nearest
// card on the side where the links leave and arrive. Only the first step moves the card. Points
// are expected at zoom 100.
COlvoObject* CDiagramView::AttachWorkCardToPolyline(COlvoObject* pLine, const POINT* pPoints, int nCount)
{
    COlvoDoc* pDoc = GetDocument();
    if (pLine == nullptr || pPoints == nullptr || nCount <= 0 || pDoc == nullptr)
        return nullptr;

    // A card lying on a level segment sits centred on it.
    for (int i = 0; i + 1 < nCount; ++i)
    {
        const POINT a = pPoints[i], b = pPoints[i + 1];
        if (a.y != b.y)
            continue;
        const int x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
        int n = 0;
        for (COlvoObject* p = pDoc->GetFirstObject(); p != nullptr && n < kMaxWalk; p = p->GetNext(), ++n)
        {
            if (!IsFreeWorkCard(p))
                continue;
            const CRect rc = p->GetRect(100, true, false, false, true);
            // The card must fit between the segment's ends and be crossed by it, touching
            // included.
            if (rc.left < x0 || rc.right > x1 || a.y < rc.top || a.y > rc.bottom)
                continue;
            p->SetOwner(pLine);
            InvalidateLinkElement(p);
            // Moves the card up or down only. With the segment at y 100 and a card from 90 to 120,
            // the offset is 100 - 15 - 90 = -5, so the card ends up from 85 to 115.
            p->OffsetBy(0, a.y - rc.Height() / 2 - rc.top);
            InvalidateLinkElement(p);
            return p;
        }
    }

    const int xFirst = std::min(pPoints[0].x, pPoints[nCount - 1].x);
    const int xLast = std::max(pPoints[0].x, pPoints[nCount - 1].x);
    std::vector<COlvoObject*> candidates;
    int n = 0;
    for (COlvoObject* p = pDoc->GetFirstObject(); p != nullptr && n < kMaxWalk; p = p->GetNext(), ++n)
    {
        if (!IsFreeWorkCard(p))
            continue;
        const CRect rc = p->GetRect(100, true, false, false, true);
        if (rc.left < xFirst || rc.right > xLast)
            continue;
        bool bHoldsAll = true;
        for (int i = 0; i < nCount && bHoldsAll; ++i)
            bHoldsAll = pPoints[i].y >= rc.top && pPoints[i].y <= rc.bottom;
        if (bHoldsAll)
        {
            p->SetOwner(pLine);
            return p;
        }
        // Cards that lie between the ends but miss the height of some point are kept for the last
        // step.
        candidates.push_back(p);
    }
    // The last step reads the sides the line is linked to, so it needs an element at both ends.
    if (candidates.empty() || pLine->GetLinkFromObject() == nullptr || pLine->GetLinkToObject() == nullptr)
        return nullptr;

    // The numbers are those of LinkPositionInRect: 3 top, 4 bottom, 5 left, 6 right. Pairs not
    // handled below leave the line without a card.
    const int nFrom = pLine->GetLinkFromPos(), nTo = pLine->GetLinkToPos();
    const int yMin = std::min(pPoints[0].y, pPoints[nCount - 1].y);
    const int yMax = std::max(pPoints[0].y, pPoints[nCount - 1].y);
    auto centreY = [](COlvoObject* p) { return p->GetRect(100, true, false, false, true).CenterPoint().y; };
    COlvoObject* pChosen = nullptr;
    long long nBest = LLONG_MAX;
    // Takes the card whose centre is nearest above both ends. With the upper end at 200, centres
    // at 150 and 180 are 50 and 20 away, so 180 is chosen; at equal distance the later card wins.
    if ((nFrom == 3 && (nTo == 3 || nTo == 5)) || (nFrom == 6 && nTo == 3))
    {
        for (COlvoObject* p : candidates)
        {
            const int c = centreY(p);
            if (c < yMin && yMin - c <= nBest)
            {
                nBest = yMin - c;
                pChosen = p;
            }
        }
    }
    else if ((nFrom == 6 && nTo == 4) || (nFrom == 4 && (nTo == 4 || nTo == 5)))
    {
        // The mirror case: the nearest centre below the lower end.
        for (COlvoObject* p : candidates)
        {
            const int c = centreY(p);
            if (c > yMax && c - yMax <= nBest)
            {
                nBest = c - yMax;
                pChosen = p;
            }
        }
    }
    else if (nFrom == 6 && nTo == 5)
    {
        // From right to left, a card must be within the best distance of both ends, and the
        // smaller of its two distances becomes the new limit. With ends at 100 and 200, a centre
        // at 150 sets the limit to 50; one at 140 is then refused, being 60 from the lower end.
        nBest = INT_MAX;
        for (COlvoObject* p : candidates)
        {
            const int c = centreY(p);
            const long long d0 = std::llabs(static_cast<long long>(c) - yMin);
            const long long d1 = std::llabs(static_cast<long long>(c) - yMax);
            if (d0 <= nBest && d1 <= nBest)
            {
                nBest = std::min(d0, d1);
                pChosen = p;
            }
        }
    }
    if (pChosen != nullptr)
        pChosen->SetOwner(pLine);
    return pChosen;
}
