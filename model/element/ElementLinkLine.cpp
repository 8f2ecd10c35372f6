// Connecting lines: where each end of a linked line or relation symbol meets
// the element it is attached to, and the orthogonal route of a connecting
// line, laid with fixed clearances around both boxes.
#include "model/element/ElementInternal.h"
#include "model/element/OlvoObject.h"

#include "foundation/draw/LineGeometry.h"
#include "foundation/draw/ShapePoints.h"
#include "foundation/draw/ToolGeometry.h"
#include "framework/core/Exceptions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

using namespace ElementKind;
using ElementInternal::ToCoord;

namespace
{
// Trees come from documents: never climb more parents than this.
constexpr int MaxLinkWalk = 100000;
// Room a route keeps from the boxes it runs around.
constexpr long long Clearance = 16;
// A relation symbol stops this far short of the element it points at.
constexpr int SymbolBoxMargin = 3;
// The outline generators answer with counts that grow with the element's
// size; a damaged record must not make us allocate without limit.
constexpr int MaxOutlinePoints = 1 << 16;

// Directions a routed line leaves its start or enters its end.
enum Side
{
    NoSide = -1,
    SideLeft = 0,
    SideUp = 1,
    SideRight = 2,
    SideDown = 3
};

// Coordinates are carried wide so that the turns and clearances of a hostile
// record cannot overflow; they are brought back to int when stored.
struct Pt
{
    long long x;
    long long y;
};

struct Box
{
    long long l;
    long long t;
    long long r;
    long long b;
};

Pt CentreOf(const Box& b)
{
    return {b.l + (b.r - b.l) / 2, b.t + (b.b - b.t) / 2};
}

POINT ToPoint(Pt p)
{
    return POINT{ToCoord(p.x), ToCoord(p.y)};
}

Box BoxFromRect(const RECT& rc)
{
    return {std::min(rc.left, rc.right), std::min(rc.top, rc.bottom), std::max(rc.left, rc.right),
            std::max(rc.top, rc.bottom)};
}

// One end of the line as the computation sees it.
struct LinkEnd
{
    COlvoObject* pObject = nullptr; // null: not attached
    int nPos = 0;
    Box box{};
    Pt centre{};
    Pt pt{};
    int side = NoSide;
};

// The element an end really attaches to: a card hidden inside closed
// islands hands the end to the outermost of them. Removed elements hold no
// line.
COlvoObject* ResolveAttached(COlvoObject* pObject)
{
    if (!pObject || pObject->TestStatusBits(ObjectData::StatusRemoved))
        return nullptr;
    int n = 0;
    for (COlvoObject* p = pObject->m_pParent; p && n < MaxLinkWalk; p = p->m_pParent, ++n)
    {
        if (!p->TestStatusBits(ObjectData::StatusIslandClosed))
            break;
        pObject = p;
    }
    return pObject->TestStatusBits(ObjectData::StatusRemoved) ? nullptr : pObject;
}

// Positions 0, 1 and 2 pick a side from where the other end lies; (dx, dy)
// is the start box's centre minus the end box's.
int ResolvePosition(int nPos, bool bStart, long long dx, long long dy, const Box& box)
{
    if (nPos == 0)
    {
        const long long w = box.r - box.l;
        const long long h = box.b - box.t;
        const double rx = w != 0 ? static_cast<double>(std::llabs(dx)) / static_cast<double>(w) : 0.0;
        const double ry = h != 0 ? static_cast<double>(std::llabs(dy)) / static_cast<double>(h) : 0.0;
        nPos = rx >= ry ? 2 : 1;
    }
    if (nPos == 1)
        return bStart ? (dy < 0 ? 4 : 3) : (dy < 1 ? 3 : 4);
    if (nPos == 2)
        return bStart ? (dx < 0 ? 6 : 5) : (dx < 1 ? 5 : 6);
    return nPos;
}

void Attach(LinkEnd& end, Pt origin)
{
    const Box& b = end.box;
    const Pt c = end.centre;
    end.side = NoSide;
    switch (end.nPos)
    {
    case 3:
        end.pt = {c.x, b.t};
        end.side = SideUp;
        break;
    case 4:
        end.pt = {c.x, b.b};
        end.side = SideDown;
        break;
    case 5:
        end.pt = {b.l, c.y};
        end.side = SideLeft;
        break;
    case 6:
        end.pt = {b.r, c.y};
        end.side = SideRight;
        break;
    case 7:
        end.pt = {b.l, b.t};
        break;
    case 8:
        end.pt = {b.l, b.b};
        break;
    case 9:
        end.pt = {b.r, b.t};
        break;
    case 10:
        end.pt = {b.r, b.b};
        break;
    case FigureProperty::LinkPosAuto:
        end.pt = c;
        break;
    default:
        end.pt = origin;
        break;
    }
}

// The end pushed onto its element's outline: along the line for an
// automatic end, else from the middle of its box out through its point.
Pt OnOutline(const LinkEnd& end, const LinkEnd& other)
{
    POINT a;
    POINT b;
    if (end.nPos == FigureProperty::LinkPosAuto)
    {
        a = ToPoint(end.pt);
        b = ToPoint(other.pt);
    }
    else
    {
        a = ToPoint(end.centre);
        b = ToPoint(end.pt);
    }
    POINT out;
    end.pObject->GetOutlinePoint(out, a, b);
    return {out.x, out.y};
}

// Turns p about (L, M) so that a line leaving by side code leaves to the
// left; TurnBack undoes it.
Pt Turn(Pt p, int code, long long L, long long M)
{
    switch (code)
    {
    case SideUp:
        return {p.y + L - M, M + L - p.x};
    case SideRight:
        return {2 * L - p.x, 2 * M - p.y};
    case SideDown:
        return {M + L - p.y, p.x + M - L};
    default:
        return p;
    }
}

Pt TurnBack(Pt p, int code, long long L, long long M)
{
    if (code == SideUp)
        return Turn(p, SideDown, L, M);
    if (code == SideDown)
        return Turn(p, SideUp, L, M);
    return Turn(p, code, L, M);
}

Box TurnBox(const Box& b, int code, long long L, long long M)
{
    const Pt p = Turn({b.l, b.t}, code, L, M);
    const Pt q = Turn({b.r, b.b}, code, L, M);
    return {std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
}

// The route in normal form: the start leaves to the left, and the end's side
// code is relative to that. Horizontal runs come first.
std::vector<Pt> NormalRoute(Pt s, Pt e, const Box& S, const Box& E, int nEndSide)
{
    const long long x0 = s.x, y0 = s.y, xe = e.x, ye = e.y;
    const long long C = Clearance;
    std::vector<Pt> r{s};
    auto add = [&r](long long x, long long y) { r.push_back({x, y}); };
    switch (nEndSide)
    {
    case SideLeft:
        if (ye >= S.b + C || ye <= S.t - C || (E.l <= S.r && E.r > S.l) || (S.l <= E.r && S.r > E.l))
        {
            const long long x1 = std::min(x0, xe) - C;
            add(x1, y0);
            add(x1, ye);
        }
        else if (xe < x0)
        {
            const long long xm = x0 + (E.r - x0) / 2;
            const long long yb = y0 < ye ? E.t - C : E.b + C;
            add(xm, y0);
            add(xm, yb);
            add(xe - C, yb);
            add(xe - C, ye);
        }
        else
        {
            const long long yb = y0 > ye ? S.t - C : S.b + C;
            const long long xm = S.r + (E.l - S.r) / 2;
            add(x0 - C, y0);
            add(x0 - C, yb);
            add(xm, yb);
            add(xm, ye);
        }
        break;
    case SideUp:
        if (xe < x0 && ye > y0)
            add(xe, y0);
        else
        {
            const long long xv =
                ((x0 - E.r < C && x0 - E.r < y0 - E.b) || ye > y0) ? std::min(x0, E.l) - C : x0 + (E.r - x0) / 2;
            const long long yh = ((xe < x0 && ye < y0) || (E.r >= x0 && E.t - S.b < xe - S.r)) ? std::min(S.t, E.t) - C
                                                                                               : S.b + (E.t - S.b) / 2;
            add(xv, y0);
            add(xv, yh);
            add(xe, yh);
        }
        break;
    case SideRight:
        if (xe < x0)
        {
            if (ye != y0)
            {
                const long long xm = x0 + (xe - x0) / 2;
                add(xm, y0);
                add(xm, ye);
            }
        }
        else
        {
            long long x1 = x0 - C;
            long long yb;
            if (E.b < S.t - 2 * C)
                yb = S.t + (E.b - S.t) / 2;
            else if (S.b + 2 * C < E.t)
                yb = S.b + (E.t - S.b) / 2;
            else
            {
                x1 = std::min(x0, E.l) - C;
                yb = y0 >= ye ? std::min(S.t, E.t) - C : std::max(E.b, S.b) + C;
            }
            add(x1, y0);
            add(x1, yb);
            add(xe + C, yb);
            add(xe + C, ye);
        }
        break;
    case SideDown:
        if (xe < x0 && ye < y0)
            add(xe, y0);
        else
        {
            const long long xv =
                ((x0 - E.r < C && x0 - E.r < E.t - y0) || ye < y0) ? std::min(x0, E.l) - C : x0 + (E.r - x0) / 2;
            const long long yh = ((xe < x0 && ye > y0) || (E.r >= x0 && S.t - E.b < xe - S.r)) ? std::max(E.b, S.b) + C
                                                                                               : S.t + (E.b - S.t) / 2;
            add(xv, y0);
            add(xv, yh);
            add(xe, yh);
        }
        break;
    default:
        if (xe < x0)
            add(xe, y0);
        else if (ye < S.t - C || ye > S.b + C)
        {
            add(x0 - C, y0);
            add(x0 - C, ye);
        }
        else
        {
            const long long yb = ye < y0 ? S.t - C : S.b + C;
            add(x0 - C, y0);
            add(x0 - C, yb);
            add(xe, yb);
        }
        break;
    }
    r.push_back(e);
    return r;
}

// Bends a route (page coordinates, from the routing start) through the
// middle height of the work card the line owns. s is the start's side, e
// the end's side relative to it (0 the same, 2 facing).
void BendThroughCard(std::vector<Pt>& r, int s, int e, const CRect& card)
{
    const size_t n = r.size();
    if (n < 2)
        return;
    const long long cl = card.left;
    const long long cr = card.right;
    const long long cm = card.top + card.Height() / 2;
    const Pt p0 = r.front();
    const Pt pe = r.back();
    const long long xm = p0.x + (cl - p0.x) / 2;
    const long long xn = pe.x - (pe.x - cr) / 2;
    if (s == SideRight && (e == SideUp || e == SideDown))
        r = {p0, {xm, p0.y}, {xm, cm}, {pe.x, cm}, pe};
    else if (s == SideRight && e == SideRight)
    {
        if (cm != p0.y && cm != pe.y)
            r = {p0, {xm, p0.y}, {xm, cm}, {xn, cm}, {xn, pe.y}, pe};
        else if (n == 4)
            r[1].x = r[2].x = cm == p0.y ? xn : xm;
    }
    else if ((s == SideUp && e == SideDown) || (s == SideDown && e == SideUp))
    {
        if (n == 3 || n == 5)
            r = {p0, {r[1].x, cm}, {xn, cm}, {xn, pe.y}, pe};
    }
    else if ((s == SideUp && e == SideLeft) || (s == SideDown && (e == SideLeft || e == SideRight)))
    {
        if (n == 4)
            r[1].y = r[2].y = cm;
        else if (n == 6)
        {
            if (p0.y < cm - Clearance)
            {
                r[1].y = r[2].y = cm;
                r[2].x = r[3].x = xn;
            }
            else if (pe.y > card.bottom + Clearance)
            {
                const long long xq = r[1].x + (cl - r[1].x) / 2;
                r[3].y = r[4].y = cm;
                r[2].x = r[3].x = xq;
            }
            else if (cm != r[1].y && cm != pe.y)
            {
                // The card's middle lies near both ends: the middle run
                // crosses at that height, the rest of the route stays.
                r[1].y = r[2].y = cm;
            }
        }
        else if (n == 2 && s == SideDown && e == SideRight && (cm < std::min(p0.y, pe.y) || cm > std::max(p0.y, pe.y)))
        {
            // A straight drop that misses the card's middle steps out half
            // way to the card, runs to its middle height, and comes back to
            // the end's column.
            r = {p0, {xm, p0.y}, {xm, cm}, {pe.x, cm}, pe};
        }
    }
}

// The route between the two ends, stored from the line's start to its end;
// at least one end has a side code.
std::vector<Pt> LayRoute(LinkEnd s, LinkEnd e, COlvoObject* pWorkCard)
{
    // Routing begins at an end with a side; some pairs are laid from the
    // other end so that both directions of a line give the same route.
    bool bExchanged = false;
    if (s.side == NoSide || (s.side == SideUp && e.side == SideDown && e.pt.y < s.pt.y) ||
        (s.side == SideLeft && e.side == SideRight && e.pt.x < s.pt.x))
    {
        std::swap(s, e);
        bExchanged = true;
    }
    const long long L = s.centre.x;
    const long long M = s.centre.y;
    const int code = s.side;
    const int nEndSide = e.side == NoSide ? NoSide : (e.side - code + 4) % 4;
    std::vector<Pt> route = NormalRoute(Turn(s.pt, code, L, M), Turn(e.pt, code, L, M), TurnBox(s.box, code, L, M),
                                        TurnBox(e.box, code, L, M), nEndSide);
    for (Pt& p : route)
        p = TurnBack(p, code, L, M);
    if (pWorkCard)
        BendThroughCard(route, code, nEndSide, pWorkCard->GetRect(100, false, false, true, true));
    if (bExchanged)
        std::reverse(route.begin(), route.end());
    // A corner that falls on its neighbour (an end level with the start, a
    // card straddling the line) would leave a run of no length, which has
    // no direction for an arrow head.
    auto same = [](const Pt& p, const Pt& q) { return p.x == q.x && p.y == q.y; };
    route.erase(std::unique(route.begin(), route.end(), same), route.end());
    if (route.size() < 2)
        route.push_back(route.front());
    return route;
}

void SetPointList(COlvoObject& e, const std::vector<Pt>& route)
{
    const size_t n = route.size();
    auto* pData = new BYTE[n * sizeof(POINT)];
    auto* pts = reinterpret_cast<POINT*>(pData);
    for (size_t i = 0; i < n; ++i)
        pts[i] = POINT{ToCoord(10 * route[i].x), ToCoord(10 * route[i].y)};
    delete[] e.m_pInherentData;
    e.m_pInherentData = pData;
    e.m_ObjectData.InherentDataSize = static_cast<DWORD>(n * sizeof(POINT));
    e.FreeKindData();
}

void FreePointList(COlvoObject& e)
{
    delete[] e.m_pInherentData;
    e.m_pInherentData = nullptr;
    e.m_ObjectData.InherentDataSize = 0;
    e.FreeKindData();
}

// Rect's ends from page points: an end kept relative to the parent frame
// gets that frame's origin taken off.
void SetEnds(COlvoObject& e, Pt start, Pt end)
{
    const CRect off = e.ToPageRect(RECT{0, 0, 0, 0});
    e.m_ObjectData.Rect = RECT{ToCoord(start.x - off.left), ToCoord(start.y - off.top), ToCoord(end.x - off.right),
                               ToCoord(end.y - off.bottom)};
}

// The outline corners of a box in the order the scan expects.
void AddCorners(std::vector<POINT>& pts, const RECT& r)
{
    pts = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
}

// A generator's answer for "how many points", kept within bounds: a huge
// outline is followed with fewer, longer edges.
int BoundedCount(int n)
{
    return std::clamp(n, 0, MaxOutlinePoints);
}

bool AnswerAxisRay(const RECT& r, POINT a, POINT b, POINT& hit)
{
    if (a.x == b.x)
    {
        hit = POINT{a.x, a.y < b.y ? r.bottom : r.top};
        return true;
    }
    if (a.y == b.y)
    {
        hit = POINT{a.x < b.x ? r.right : r.left, a.y};
        return true;
    }
    return false;
}

double DirectionFrom(POINT a, POINT p)
{
    return GetVectorAngle(ToCoord(static_cast<long long>(p.x) - a.x), ToCoord(static_cast<long long>(p.y) - a.y));
}
} // namespace

void COlvoObject::GetOutlinePoint(POINT& ptOut, POINT a, POINT b)
{
    const StyleData& style = *GetStyle();
    const WORD code = static_cast<WORD>(style.Width);
    const int pen = code == 0 ? 1 : (code == 0x8000 ? 3 : code);
    const double t = DirectionFrom(a, b);
    auto finish = [&](POINT hit) {
        ptOut = POINT{ToCoord(hit.x + static_cast<long long>(pen * std::sin(t))),
                      ToCoord(hit.y + static_cast<long long>(pen * std::cos(t)))};
    };

    const CRect R = GetRect(100, true, false, true, true);
    const RECT& rc = m_ObjectData.Rect;
    POINT hit;
    const bool bEdgeShape = CanRotate(true) && !IsPolygonOrPolyline(true) && !IsBezierCurve(true) && !IsLine(true);
    if (bEdgeShape && (rc.top == rc.bottom || rc.left == rc.right) && AnswerAxisRay(R, a, b, hit))
    {
        finish(hit);
        return;
    }

    std::vector<POINT> pts;
    switch (GetKind())
    {
    case Theme:
    case Card:
    case Note:
    case TextBox:
    case PictureBox:
    case RichTextBox:
    case PageView: {
        CRect F = R;
        if (style.Shape != 0)
        {
            F.right += 1;
            F.bottom += 1;
        }
        if (style.Shadow != 0)
        {
            F.right = ToCoord(static_cast<long long>(F.right) - style.Depth);
            F.bottom = ToCoord(static_cast<long long>(F.bottom) - style.Depth);
        }
        if (AnswerAxisRay(F, a, b, hit))
        {
            finish(hit);
            return;
        }
        const RECT top = {F.left, F.top, F.right, F.top};
        const int h10 = ToCoord(10LL * (static_cast<long long>(F.bottom) - F.top));
        const double cx = F.left + (static_cast<long long>(F.right) - F.left) / 2;
        const double cy = F.top + (static_cast<long long>(F.bottom) - F.top) / 2;
        if (style.Shape == 5)
        {
            const int n = BoundedCount(MakeEllipsePointsForRect(nullptr, 0, top, h10, cx, cy, 100));
            pts.resize(n);
            if (n > 0)
                MakeEllipsePointsForRect(pts.data(), n, top, h10, cx, cy, 100);
        }
        else if (style.Shape >= 2)
        {
            const long long corner = style.Shape == 2 ? 16 : 48LL * style.Shape - 96;
            const int c = ToCoord(corner);
            const int n = BoundedCount(MakeRoundRectPointsForSegment(nullptr, 0, F.left, F.top, F.right, F.top, h10, cx,
                                                                     cy, c, c, false, 100));
            pts.resize(n);
            if (n > 0)
                MakeRoundRectPointsForSegment(pts.data(), n, F.left, F.top, F.right, F.top, h10, cx, cy, c, c, false,
                                              100);
        }
        else
            AddCorners(pts, F);
        break;
    }
    case Bridge: {
        const int n = BoundedCount(GetHexagonPoints(nullptr, 100, true));
        pts.resize(n);
        if (n > 0)
            GetHexagonPoints(pts.data(), 100, true);
        break;
    }
    case Ellipse: {
        const int n = BoundedCount(GetEllipsePoints(nullptr, 0, 100, true));
        pts.resize(n);
        if (n > 0)
            GetEllipsePoints(pts.data(), n, 100, true);
        break;
    }
    case Rectangle: {
        pts.resize(4);
        GetLineBandPoints(pts.data(), 100, true);
        break;
    }
    case RoundRect: {
        const int n = BoundedCount(GetRoundRectPoints(nullptr, 0, 100, true));
        pts.resize(n);
        if (n > 0)
            GetRoundRectPoints(pts.data(), n, 100, true);
        break;
    }
    default:
        AddCorners(pts, R);
        break;
    }
    // A shape too small to have an outline of its own is met at its box.
    if (pts.size() < 3)
        AddCorners(pts, R);

    // The outline runs with falling directions seen from a, once round; the
    // edge the ray crosses ends where the directions pass t or wrap.
    const int n = static_cast<int>(pts.size());
    pts.push_back(pts.front());
    const double d0 = DirectionFrom(a, pts[0]);
    POINT e1;
    POINT e2;
    double last = d0;
    if (d0 <= t)
    {
        int k = n - 1;
        for (; k > 0; --k)
        {
            const double d = DirectionFrom(a, pts[k]);
            if (d < last || d > t)
                break;
            last = d;
        }
        e1 = pts[k + 1];
        e2 = pts[k];
    }
    else
    {
        int k = 1;
        for (; k < n; ++k)
        {
            const double d = DirectionFrom(a, pts[k]);
            if (d > last || d < t)
                break;
            last = d;
        }
        e1 = pts[k - 1];
        e2 = pts[k];
    }
    try
    {
        IntersectLines(&hit, a, b, e1, e2);
    }
    catch (CUserException* ex)
    {
        // The ray runs along the edge: its end is where the outline is left.
        ex->Delete();
        hit = e2;
    }
    finish(hit);
}

void COlvoObject::RecalcLinkLine()
{
    if (!AnswersAlone(false) || !IsLinkableLine(true))
        return;
    LinkEnd s;
    LinkEnd e;
    s.pObject = ResolveAttached(m_pLinkFrom);
    e.pObject = ResolveAttached(m_pLinkTo);
    if (!s.pObject && !e.pObject)
        return;
    FigureProperty& fig = m_ObjectData.Property.Figure;
    const bool bSymbol = IsRelationSymbol(true);

    // An end that is not attached stays where it lies.
    Pt ptStart;
    Pt ptEnd;
    if (IsBentLine(true))
    {
        const auto* pts = reinterpret_cast<const POINT*>(m_pInherentData);
        const int n = GetPointCount();
        ptStart = {pts[0].x / 10, pts[0].y / 10};
        ptEnd = {pts[n - 1].x / 10, pts[n - 1].y / 10};
    }
    else
    {
        const CRect page = ToPageRect(m_ObjectData.Rect);
        ptStart = {page.left, page.top};
        ptEnd = {page.right, page.bottom};
    }
    auto boxOf = [&](LinkEnd& end, Pt pt) {
        if (!end.pObject)
            end.box = {pt.x, pt.y, pt.x, pt.y};
        else
        {
            end.box = BoxFromRect(end.pObject->GetRect(100, true, false, true, true));
            if (bSymbol)
                end.box = {end.box.l - SymbolBoxMargin, end.box.t - SymbolBoxMargin, end.box.r + SymbolBoxMargin,
                           end.box.b + SymbolBoxMargin};
        }
        end.centre = CentreOf(end.box);
    };
    boxOf(s, ptStart);
    boxOf(e, ptEnd);
    const long long dx = s.centre.x - e.centre.x;
    const long long dy = s.centre.y - e.centre.y;
    const CPoint origin = GetOriginOffset();
    for (LinkEnd* end : {&s, &e})
    {
        const bool bStart = end == &s;
        if (!end->pObject)
        {
            end->pt = bStart ? ptStart : ptEnd;
            end->side = NoSide;
            continue;
        }
        end->nPos = ResolvePosition(bStart ? fig.LinkFromPos : fig.LinkToPos, bStart, dx, dy, end->box);
        Attach(*end, Pt{origin.x, origin.y});
    }

    if (bSymbol)
    {
        const Pt start = s.pObject ? OnOutline(s, e) : s.pt;
        const Pt end = e.pObject ? OnOutline(e, s) : e.pt;
        SetEnds(*this, start, end);
        // The symbol's thickness pulls its tips in along its axis, the flat
        // ends of the opposition symbol less than the arrow heads.
        const double a = GetAngle();
        const int h = GetHeightTenths();
        const int nType = GetType();
        Pt adjStart = start;
        Pt adjEnd = end;
        if (s.pObject)
        {
            const int k = nType == Opposition ? h / 320 : h / 40;
            adjStart.x += static_cast<long long>(k * std::sin(a));
            adjStart.y += static_cast<long long>(k * std::cos(a));
        }
        if (e.pObject)
        {
            const int k = (nType == CauseEffect || nType == Opposition) ? h / 320 : h / 40;
            adjEnd.x -= static_cast<long long>(k * std::sin(a));
            adjEnd.y -= static_cast<long long>(k * std::cos(a));
        }
        SetEnds(*this, adjStart, adjEnd);
    }
    else if (m_ObjectData.Moved && IsBentLine(true))
    {
        // A route shaped by hand keeps its inner points.
        auto* pts = reinterpret_cast<POINT*>(m_pInherentData);
        const int n = GetPointCount();
        if (s.pObject)
            pts[0] = POINT{ToCoord(10 * s.pt.x), ToCoord(10 * s.pt.y)};
        if (e.pObject)
            pts[n - 1] = POINT{ToCoord(10 * e.pt.x), ToCoord(10 * e.pt.y)};
        SetEnds(*this, s.pt, e.pt);
        FreeKindData();
    }
    else
    {
        const Pt start = s.pObject ? OnOutline(s, e) : s.pt;
        const Pt end = e.pObject ? OnOutline(e, s) : e.pt;
        // Done before the ends are written: going straight rebuilds Rect
        // from the old route.
        if ((s.pObject && s.nPos == FigureProperty::LinkPosAuto) ||
            (e.pObject && e.nPos == FigureProperty::LinkPosAuto))
            SetLinkType(0, true);
        s.pt = start;
        e.pt = end;
        if (fig.LinkType != 0 && (s.side != NoSide || e.side != NoSide))
            SetPointList(*this, LayRoute(s, e, FindWorkCard()));
        else if (m_pInherentData || m_ObjectData.InherentDataSize != 0)
            FreePointList(*this);
        SetEnds(*this, start, end);
    }
    ::SetRectEmpty(&m_rcDisplayPosition);

    if (!bSymbol)
        FitToContent();
    COlvoObject* pRoot = GetRoot();
    if (pRoot != this)
        pRoot->FitToContent();
}
