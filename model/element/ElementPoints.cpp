// Point lists of polygons, curves, bent lines and island outlines, and the
// conversion of fixed shapes into editable polygons.
#include "model/element/ElementInternal.h"
#include "model/element/ElementServices.h"
#include "model/element/OlvoObject.h"

#include "foundation/draw/ShapePoints.h"
#include "foundation/draw/ToolGeometry.h"
#include "foundation/image/BitmapDC.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/Dib.h"

#include <algorithm>
#include <cstring>
#include <limits>

using namespace ElementKind;

namespace
{

// A list longer than this could not be addressed by the 32-bit size word.
constexpr int MaxPointCount = static_cast<int>(std::numeric_limits<LONG>::max() / sizeof(POINT)) - 1;

// Segments of the outline an arc shape becomes, and the points an ellipse
// and a rounded rectangle become.
constexpr int ArcOutlineSteps = 40;
constexpr int EllipseOutlineCount = 40;
constexpr int RoundRectOutlineCount = 32;
// The longest relation-symbol outline is the correlation's 15 points.
constexpr size_t RelationOutlineMaxCount = 64;

// The largest off-screen picture a curve is measured on; a larger extent
// (only a hostile record has one) is measured by its points alone.
constexpr long long MaxMeasurePixels = 1LL << 25;

// Style applied to a converted shape ("標準").
constexpr UINT StandardStyleId = 40090;

// The inherent data is a raw byte block that these shapes read as an array of POINT; the callers
// keep their indexes below GetPointCount.
POINT* PointsOf(BYTE* pData)
{
    return reinterpret_cast<POINT*>(pData);
}

using ElementInternal::ToCoord;

} // namespace

// The count is not stored but derived from the byte size, so code that changes InherentDataSize
// changes the number of points. With 8-byte points, 24 bytes give 3, and a trailing partial point
// is dropped by the division. A null block counts as empty whatever size is recorded.
int COlvoObject::GetPointCount() const
{
    if (!m_pInherentData)
        return 0;
    return static_cast<int>(m_ObjectData.InherentDataSize / sizeof(POINT));
}

// Inserts before nIndex, or appends when nIndex is negative or past the end, and returns the new
// count. A full list is left untouched and its old count is returned, so a caller can tell failure
// by comparing counts. Island points are stored in whole units as given, those of the other shapes
// in tenths.
int COlvoObject::AddPoint(int x, int y, int nIndex)
{
    const int nCount = GetPointCount();
    if (nCount >= MaxPointCount)
        return nCount;
    const bool bIsland = IsIslandCard(true);
    if (bIsland)
    {
        // Moved makes GetIslandRect start its frame from this point list, and emptying the display
        // rectangle discards the extent measured before the change.
        m_ObjectData.Moved = 1;
        m_ObjectData.Property.Card.GroupLineCorrect = 0;
        m_ObjectData.Property.Card.AutoAdjust = 0;
        m_rcDisplayPosition = RECT{0, 0, 0, 0};
    }
    else
    {
        // Rect is kept in whole units, so it has to be widened before x and y are turned into
        // tenths below. It can only grow here; RemovePoint is where it is measured afresh.
        RECT& r = m_ObjectData.Rect;
        if (x < r.left)
            r.left = x;
        if (x > r.right)
            r.right = x;
        if (y < r.top)
            r.top = y;
        if (y > r.bottom)
            r.bottom = y;
        // Tenths of a unit are what the readers of this list divide out again, so x = 12 is stored
        // as 120 and GetPoint gives 12 back.
        x = ToCoord(10LL * x);
        y = ToCoord(10LL * y);
    }

    auto* pNew = new BYTE[(static_cast<size_t>(nCount) + 1) * sizeof(POINT)];
    POINT* pDst = PointsOf(pNew);
    // With 3 points and nIndex 1, nAt is 1: one point is copied in front, slot 1 is left free for
    // the new one, and the remaining two go to slots 2 and 3.
    const int nAt = (nIndex < 0 || nIndex >= nCount) ? nCount : nIndex;
    if (m_pInherentData)
    {
        const POINT* pSrc = PointsOf(m_pInherentData);
        std::memcpy(pDst, pSrc, static_cast<size_t>(nAt) * sizeof(POINT));
        std::memcpy(pDst + nAt + 1, pSrc + nAt, static_cast<size_t>(nCount - nAt) * sizeof(POINT));
    }
    pDst[nAt] = POINT{x, y};
    // The old block is the source of both copies, so it can be released only after them.
    delete[] m_pInherentData;
    m_pInherentData = pNew;
    m_ObjectData.InherentDataSize = static_cast<DWORD>((nCount + 1) * sizeof(POINT));
    // Whatever was worked out from the former list no longer matches it, just as when the list is
    // emptied.
    FreeKindData();
    return nCount + 1;
}

// Closes the gap in place and lowers the recorded size; the block itself is not reallocated. An
// index that is negative or past the end moves nothing, so the last point is the one that goes. An
// empty list returns 0 without touching the element.
int COlvoObject::RemovePoint(int nIndex)
{
    const int nCount = GetPointCount();
    if (nCount == 0)
        return 0;
    POINT* pts = PointsOf(m_pInherentData);
    // Removing index 1 of 4 moves two points down by one. For the last index there is nothing
    // behind it to move, and the smaller size alone drops it.
    if (nIndex >= 0 && nIndex + 1 < nCount)
        std::memmove(pts + nIndex, pts + nIndex + 1, static_cast<size_t>(nCount - nIndex - 1) * sizeof(POINT));
    m_ObjectData.InherentDataSize = static_cast<DWORD>((nCount - 1) * sizeof(POINT));
    FreeKindData();
    if (IsIslandCard(true))
    {
        // These are the same resets as in AddPoint: an island's frame is measured again from its
        // points on demand, while the other shapes get their Rect recomputed at once, since the
        // removed point may have been the one holding an edge out.
        m_ObjectData.Moved = 1;
        m_ObjectData.Property.Card.GroupLineCorrect = 0;
        m_ObjectData.Property.Card.AutoAdjust = 0;
        m_rcDisplayPosition = RECT{0, 0, 0, 0};
    }
    else
        RecalcRectFromPoints();
    return nCount - 1;
}

// Only the recorded size drops to zero, which is enough for GetPointCount to report an empty list.
// The next AddPoint copies nothing from the old block and replaces it.
void COlvoObject::ClearPoints()
{
    // The block stays allocated until the element goes.
    m_ObjectData.InherentDataSize = 0;
    // Rect shrinks to its own top-left corner, so the element keeps its place although it has no
    // extent.
    m_ObjectData.Rect.right = m_ObjectData.Rect.left;
    m_ObjectData.Rect.bottom = m_ObjectData.Rect.top;
    // A curve's cached points describe the list just emptied.
    if (!IsGrid(true))
        FreeKindData();
}

// Gives point i in whole units. Polygons, curves and bent lines divide their tenths by 10,
// truncating toward zero, and add the ancestors' offset; an island's points come back exactly as
// stored. An index outside the list yields (0, 0) for these, which can't be told from a real point
// there.
CPoint COlvoObject::GetPoint(int i) const
{
    if (IsIslandCard(true))
    {
        if (i < 0 || i >= GetPointCount())
            return CPoint(0, 0);
        return CPoint(PointsOf(m_pInherentData)[i]);
    }
    const CPoint off = GetOriginOffset();
    if (IsPolygonOrPolyline(true) || IsBezierCurve(true) || IsBentLine(true))
    {
        if (i < 0 || i >= GetPointCount())
            return CPoint(0, 0);
        const POINT& p = PointsOf(m_pInherentData)[i];
        return CPoint(p.x / 10 + off.x, p.y / 10 + off.y);
    }
    // Shapes without a point list have just two ends: index 0 is the start and every other index
    // is the end.
    const CPoint end = i == 0 ? GetStartPoint(100, false) : GetEndPoint(100, false);
    return CPoint(end.x + off.x, end.y + off.y);
}

std::vector<CPoint> COlvoObject::GetPointsAtZoom(int nZoom, bool bInPage) const
{
    const int nCount = GetPointCount();
    std::vector<CPoint> result;
    result.reserve(static_cast<size_t>(nCount));
    const POINT* pts = PointsOf(m_pInherentData);
    // The page offset is applied only to a shape with neither end linked; in the other cases
    // bInPage has no effect and the stored coordinates are merely scaled.
    if (bInPage && !m_pLinkFrom && !m_pLinkTo && (IsPolygonOrPolyline(true) || IsBezierCurve(true) || IsBentLine(true)))
    {
        const CPoint off = GetOriginOffset();
        // The offset is raised to tenths before adding, so a single division by 1000 undoes both
        // the tenths and the percent. Offset 20 and stored 155 at zoom 200 give (200 + 155) * 200
        // / 1000 = 71.
        for (int i = 0; i < nCount; ++i)
            result.emplace_back(MulDiv(ToCoord(10LL * off.x + pts[i].x), nZoom, 1000),
                                MulDiv(ToCoord(10LL * off.y + pts[i].y), nZoom, 1000));
    }
    else
    {
        // Island points are whole units and need just the percent removed; the others are tenths
        // as well. A stored 155 at zoom 200 becomes 310 for an island and 31 for a polygon.
        const int nDivisor = IsIslandCard(true) ? 100 : 1000;
        for (int i = 0; i < nCount; ++i)
            result.emplace_back(ToCoord(static_cast<long long>(pts[i].x) * nZoom / nDivisor),
                                ToCoord(static_cast<long long>(pts[i].y) * nZoom / nDivisor));
    }
    return result;
}

// Writes the extent of the points to both Rect and the display rectangle, so a painted extent kept
// there by CalcDrawnBounds is lost and has to be measured again.
CRect COlvoObject::RecalcRectFromPoints()
{
    CRect r = GetPointsBoundingRect(PointsOf(m_pInherentData), GetPointCount());
    if (!IsIslandCard(true))
        r = CRect(r.left / 10, r.top / 10, r.right / 10, r.bottom / 10);
    m_ObjectData.Rect = r;
    m_rcDisplayPosition = r;
    return r;
}

// Measures what is really painted: the points' extent is moved to the page, the element is drawn
// on a white bitmap of that size, and blank margins are trimmed off. The first and last points are
// then added and the result is moved back to the element's own frame. If the bitmap can't be used,
// the points' extent takes its place.
CRect COlvoObject::CalcDrawnBounds()
{
    const CPoint off = GetOriginOffset();
    // This must run before the final assignment to m_rcDisplayPosition, because it overwrites that
    // field with the unpainted extent.
    const CRect rcPoints = RecalcRectFromPoints();
    const CRect rcPage(ToCoord(static_cast<long long>(rcPoints.left) + off.x),
                       ToCoord(static_cast<long long>(rcPoints.top) + off.y),
                       ToCoord(static_cast<long long>(rcPoints.right) + off.x),
                       ToCoord(static_cast<long long>(rcPoints.bottom) + off.y));
    // Without the drawing layer nothing can be painted: the extent is then
    // that of the points alone.
    CRect r = rcPage;
    const long long w = static_cast<long long>(rcPage.right) - rcPage.left;
    const long long h = static_cast<long long>(rcPage.bottom) - rcPage.top;
    IElementServices* pServices = GetElementServices();
    // The limit is on the area, not on the sides: 8192 by 4096 is just allowed, 8192 by 4097 is
    // not. A flat extent has no pixels to scan and is skipped too.
    if (pServices && w > 0 && h > 0 && w * h <= MaxMeasurePixels)
    {
        CPackedDib dib;
        {
            // Everything the element paints must come out as ink: black
            // outline, solid line, fully opaque; put back even if painting
            // throws.
            StyleData& style = m_ObjectData.DiagramStyle;
            // The initialisers copy the three values while the guard is being built, so it has to
            // exist before the style is changed. The bitmap DC is declared later and is therefore
            // destroyed before the style is put back.
            struct StyleGuard
            {
                StyleData& style;
                COLORREF foreground = style.Foreground;
                LONG lineStyle = style.Style;
                LONG transparency = style.TransparentRate;
                ~StyleGuard()
                {
                    style.Foreground = foreground;
                    style.Style = lineStyle;
                    style.TransparentRate = transparency;
                }
            } guard{style};
            style.Foreground = RGB(0, 0, 0);
            style.Style = 0;
            style.TransparentRate = 0;

            CBitmapDC dc(nullptr, rcPage, RGB(255, 255, 255));
            pServices->DrawCombined(*this, &dc, 100, 0, true);
            dib = dc.GetDIB(24, true);
        }
        Dib::Info info;
        // The scan below indexes the pixels without further checks. It relies on the picture
        // having exactly the requested size and on the buffer being long enough for the header,
        // the table and all rows.
        if (!dib.empty() && Dib::ReadInfo(dib.data(), dib.size(), info) && info.bitCount == 24 &&
            info.width == static_cast<int>(w) && info.height == static_cast<int>(h) &&
            static_cast<size_t>(info.headerSize + info.tableBytes) + static_cast<size_t>(info.stride) * info.height <=
                dib.size())
        {
            // Rows top first; a pixel is ink when its blue byte is 0.
            const BYTE* bits = dib.data() + info.headerSize + info.tableBytes;
            // Each pixel takes three bytes with blue first. On white paper the byte is 255, and
            // any value other than 0 counts as paper.
            auto isInk = [&](int x, int y) { return bits[static_cast<size_t>(y) * info.stride + 3 * x] == 0; };
            int top = 0;
            int bottom = info.height - 1;
            int left = 0;
            int right = info.width - 1;
            // Both helpers read the edges by reference, so the column scan looks only at the rows
            // left after top and bottom have been moved in.
            auto rowHasInk = [&](int y) {
                for (int x = left; x <= right; ++x)
                    if (isInk(x, y))
                        return true;
                return false;
            };
            auto columnHasInk = [&](int x) {
                for (int y = top; y <= bottom; ++y)
                    if (isInk(x, y))
                        return true;
                return false;
            };
            // Each loop stops while one row or column is left, so the edges can't cross even on a
            // blank picture.
            while (top < bottom && !rowHasInk(top))
                ++top;
            while (bottom > top && !rowHasInk(bottom))
                --bottom;
            while (left < right && !columnHasInk(left))
                ++left;
            while (right > left && !columnHasInk(right))
                --right;
            // Nothing painted leaves the edges on one blank pixel, which says
            // nothing about the curve: keep the points' extent then.
            if (rowHasInk(top))
                r = CRect(rcPage.left + left, rcPage.top + top, rcPage.left + right, rcPage.top + bottom);
        }
    }

    const int nCount = GetPointCount();
    if (nCount > 0)
    {
        // The ends belong to the extent even if no ink was found at them. GetPoint answers in page
        // coordinates, the frame r is still in here.
        for (const CPoint& p : {GetPoint(0), GetPoint(nCount - 1)})
        {
            r.left = std::min(r.left, p.x);
            r.top = std::min(r.top, p.y);
            r.right = std::max(r.right, p.x);
            r.bottom = std::max(r.bottom, p.y);
        }
    }

    // Right and bottom are the last inked pixels, so they are pushed out by 2 to lie beyond the
    // ink. A right edge of 157 with an offset of 40 becomes 119.
    const CRect result(ToCoord(static_cast<long long>(r.left) - off.x), ToCoord(static_cast<long long>(r.top) - off.y),
                       ToCoord(static_cast<long long>(r.right) - off.x + 2),
                       ToCoord(static_cast<long long>(r.bottom) - off.y + 2));
    // CalcRect reads this rectangle for curves and adds the origin offset itself, which is why it
    // has to be stored without that offset.
    m_rcDisplayPosition = result;
    return result;
}

// Joins two seven-point outlines into one path of 15 points; a and b must each hold 7 points and
// pts must have room for 15.
void COlvoObject::MakeCorrelationPoints(const POINT* a, const POINT* b, POINT* pts)
{
    // Each pair names the list (0 for a, 1 for b) and the index in it. The path goes once round a
    // from point 4 back to point 4, then crosses to b and runs from 6 round to 5.
    static constexpr int order[15][2] = {{0, 4}, {0, 5}, {0, 6}, {0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4},
                                         {1, 6}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}};
    for (int i = 0; i < 15; ++i)
        pts[i] = order[i][0] == 0 ? a[order[i][1]] : b[order[i][1]];
}

// Every kind first produces its outline in whole units, then the common end of the method swaps
// type, style and data. All early returns come before the first change, so a shape that can't be
// converted stays as it was.
void COlvoObject::ConvertToPolygon()
{
    const int nKind = GetKind();
    std::vector<POINT> outline;
    switch (nKind)
    {
    case Sector:
    case Bow:
    case Arc: {
        // The whole ellipse in the element's own frame, as point-edit mode
        // shows it, rather than the arc's cut-down extent.
        CRect r(m_ObjectData.Rect);
        r.NormalizeRect();
        const CPoint start = GetStartPoint(100, false);
        const CPoint end = GetEndPoint(100, false);
        const bool bPie = nKind == Sector;
        // The first call, without a buffer, asks for the number of points; the second one must get
        // the same arguments to fill exactly that many.
        const int n = MakeArcOutlinePoints(nullptr, 0, r.left, r.top, r.right, r.bottom, start.x, start.y, end.x, end.y,
                                           bPie, ArcOutlineSteps);
        if (n <= 0)
            return;
        outline.resize(static_cast<size_t>(n));
        MakeArcOutlinePoints(outline.data(), n, r.left, r.top, r.right, r.bottom, start.x, start.y, end.x, end.y, bPie,
                             ArcOutlineSteps);
        break;
    }
    case ElementKind::Bridge:
        // As with the arcs, a call with a null buffer gives the count that sizes the outline.
        outline.resize(static_cast<size_t>(GetHexagonPoints(nullptr, 100, false)));
        GetHexagonPoints(outline.data(), 100, false);
        break;
    case ElementKind::Ellipse:
        outline.resize(EllipseOutlineCount);
        GetEllipsePoints(outline.data(), EllipseOutlineCount, 100, false);
        break;
    case ElementKind::Rectangle:
        outline.resize(static_cast<size_t>(GetLineBandPoints(nullptr, 100, false)));
        GetLineBandPoints(outline.data(), 100, false);
        break;
    case ElementKind::RoundRect:
        outline.resize(RoundRectOutlineCount);
        GetRoundRectPoints(outline.data(), RoundRectOutlineCount, 100, false);
        break;
    case CauseEffect:
    case Opposition:
    case MutualRelation:
    case Correlation: {
        // The arrow outlines belong to the drawing layer; without it the
        // symbol stays as it is.
        IElementServices* pServices = GetElementServices();
        if (pServices == nullptr)
            return;
        if (!pServices->GetRelationSymbolOutline(*this, outline) || outline.empty() ||
            outline.size() > RelationOutlineMaxCount)
            return;
        // A polygon is tied to nothing.
        SetLinkFromObject(nullptr);
        SetLinkToObject(nullptr);
        break;
    }
    default:
        return;
    }

    // The type may change only after the outline is built, since the code above works on the shape
    // as its old kind. An arc is an open line and becomes a polyline; the others are closed.
    m_ObjectData.Type = nKind == Arc ? Polyline : Polygon;
    SetStyleById(StandardStyleId, TRUE);
    SetDocumentStyleById(StandardStyleId, TRUE);
    m_ObjectData.DiagramStyle.Shape = 0;
    // The outline came in whole units, while the point list of a polygon holds tenths.
    for (POINT& p : outline)
        p = POINT{ToCoord(10LL * p.x), ToCoord(10LL * p.y)};
    const size_t nBytes = outline.size() * sizeof(POINT);
    delete[] m_pInherentData;
    m_pInherentData = new BYTE[nBytes];
    std::memcpy(m_pInherentData, outline.data(), nBytes);
    m_ObjectData.InherentDataSize = static_cast<DWORD>(nBytes);
    FreeKindData();
    FitToContent();
}
