// Point lists of polygons, curves, bent lines and island outlines, and the
// conversion of fixed shapes into editable polygons.
#include "model/element/ElementInternal.h"
#include "model/element/ElementServices.h"
#include "model/element/OlvoObject.h"

#include "foundation/draw/ShapePoints.h"
#include "foundation/draw/ToolGeometry.h"
#include "framework/core/MulDiv.h"

#include <cstring>
#include <limits>

using namespace ElementKind;

namespace
{

// A list longer than this could not be addressed by the 32-bit size word.
constexpr int MaxPointCount = static_cast<int>(std::numeric_limits<LONG>::max() / sizeof(POINT)) - 1;

// Segments of the outline an arc shape becomes.
constexpr int ArcOutlineSteps = 40;

// Style applied to a converted shape ("標準").
constexpr UINT StandardStyleId = 40090;

POINT* PointsOf(BYTE* pData)
{
    return reinterpret_cast<POINT*>(pData);
}

using ElementInternal::ToCoord;

} // namespace

int COlvoObject::GetPointCount() const
{
    if (!m_pInherentData)
        return 0;
    return static_cast<int>(m_ObjectData.InherentDataSize / sizeof(POINT));
}

int COlvoObject::AddPoint(int x, int y, int nIndex)
{
    const int nCount = GetPointCount();
    if (nCount >= MaxPointCount)
        return nCount;
    const bool bIsland = IsIslandCard(true);
    if (bIsland)
    {
        m_ObjectData.Moved = 1;
        m_ObjectData.Property.Card.GroupLineCorrect = 0;
        m_ObjectData.Property.Card.AutoAdjust = 0;
        m_rcDisplayPosition = RECT{0, 0, 0, 0};
    }
    else
    {
        RECT& r = m_ObjectData.Rect;
        if (x < r.left)
            r.left = x;
        if (x > r.right)
            r.right = x;
        if (y < r.top)
            r.top = y;
        if (y > r.bottom)
            r.bottom = y;
        x = ToCoord(10LL * x);
        y = ToCoord(10LL * y);
    }

    auto* pNew = new BYTE[(static_cast<size_t>(nCount) + 1) * sizeof(POINT)];
    POINT* pDst = PointsOf(pNew);
    const int nAt = (nIndex < 0 || nIndex >= nCount) ? nCount : nIndex;
    if (m_pInherentData)
    {
        const POINT* pSrc = PointsOf(m_pInherentData);
        std::memcpy(pDst, pSrc, static_cast<size_t>(nAt) * sizeof(POINT));
        std::memcpy(pDst + nAt + 1, pSrc + nAt, static_cast<size_t>(nCount - nAt) * sizeof(POINT));
    }
    pDst[nAt] = POINT{x, y};
    delete[] m_pInherentData;
    m_pInherentData = pNew;
    m_ObjectData.InherentDataSize = static_cast<DWORD>((nCount + 1) * sizeof(POINT));
    FreeKindData();
    return nCount + 1;
}

int COlvoObject::RemovePoint(int nIndex)
{
    const int nCount = GetPointCount();
    if (nCount == 0)
        return 0;
    POINT* pts = PointsOf(m_pInherentData);
    if (nIndex >= 0 && nIndex + 1 < nCount)
        std::memmove(pts + nIndex, pts + nIndex + 1, static_cast<size_t>(nCount - nIndex - 1) * sizeof(POINT));
    m_ObjectData.InherentDataSize = static_cast<DWORD>((nCount - 1) * sizeof(POINT));
    FreeKindData();
    if (IsIslandCard(true))
    {
        m_ObjectData.Moved = 1;
        m_ObjectData.Property.Card.GroupLineCorrect = 0;
        m_ObjectData.Property.Card.AutoAdjust = 0;
        m_rcDisplayPosition = RECT{0, 0, 0, 0};
    }
    else
        RecalcRectFromPoints();
    return nCount - 1;
}

void COlvoObject::ClearPoints()
{
    // The block stays allocated until the element goes.
    m_ObjectData.InherentDataSize = 0;
    m_ObjectData.Rect.right = m_ObjectData.Rect.left;
    m_ObjectData.Rect.bottom = m_ObjectData.Rect.top;
    // A curve's cached points describe the list just emptied.
    if (!IsGrid(true))
        FreeKindData();
}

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
    const CPoint end = i == 0 ? GetStartPoint(100, false) : GetEndPoint(100, false);
    return CPoint(end.x + off.x, end.y + off.y);
}

std::vector<CPoint> COlvoObject::GetPointsAtZoom(int nZoom, bool bInPage) const
{
    const int nCount = GetPointCount();
    std::vector<CPoint> result;
    result.reserve(static_cast<size_t>(nCount));
    const POINT* pts = PointsOf(m_pInherentData);
    if (bInPage && !m_pLinkFrom && !m_pLinkTo && (IsPolygonOrPolyline(true) || IsBezierCurve(true) || IsBentLine(true)))
    {
        const CPoint off = GetOriginOffset();
        for (int i = 0; i < nCount; ++i)
            result.emplace_back(MulDiv(ToCoord(10LL * off.x + pts[i].x), nZoom, 1000),
                                MulDiv(ToCoord(10LL * off.y + pts[i].y), nZoom, 1000));
    }
    else
    {
        const int nDivisor = IsIslandCard(true) ? 100 : 1000;
        for (int i = 0; i < nCount; ++i)
            result.emplace_back(ToCoord(static_cast<long long>(pts[i].x) * nZoom / nDivisor),
                                ToCoord(static_cast<long long>(pts[i].y) * nZoom / nDivisor));
    }
    return result;
}

CRect COlvoObject::RecalcRectFromPoints()
{
    CRect r = GetPointsBoundingRect(PointsOf(m_pInherentData), GetPointCount());
    if (!IsIslandCard(true))
        r = CRect(r.left / 10, r.top / 10, r.right / 10, r.bottom / 10);
    m_ObjectData.Rect = r;
    m_rcDisplayPosition = r;
    return r;
}

void COlvoObject::MakeCorrelationPoints(const POINT* a, const POINT* b, POINT* pts)
{
    static constexpr int order[15][2] = {{0, 4}, {0, 5}, {0, 6}, {0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4},
                                         {1, 6}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}};
    for (int i = 0; i < 15; ++i)
        pts[i] = order[i][0] == 0 ? a[order[i][1]] : b[order[i][1]];
}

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
        const int n = MakeArcOutlinePoints(nullptr, 0, r.left, r.top, r.right, r.bottom, start.x, start.y, end.x, end.y,
                                           bPie, ArcOutlineSteps);
        if (n <= 0)
            return;
        outline.resize(static_cast<size_t>(n));
        MakeArcOutlinePoints(outline.data(), n, r.left, r.top, r.right, r.bottom, start.x, start.y, end.x, end.y, bPie,
                             ArcOutlineSteps);
        break;
    }
    default:
        // Relation symbols, the bridge symbol, ellipses, rectangles and
        // rounded rectangles take their outline from the shape painter,
        // which the rendering layer supplies; every other kind stays as it is.
        return;
    }

    m_ObjectData.Type = nKind == Arc ? Polyline : Polygon;
    SetStyleById(StandardStyleId, TRUE);
    SetDocumentStyleById(StandardStyleId, TRUE);
    m_ObjectData.DiagramStyle.Shape = 0;
    for (POINT& p : outline)
        p = POINT{ToCoord(10LL * p.x), ToCoord(10LL * p.y)};
    const size_t nBytes = outline.size() * sizeof(POINT);
    delete[] m_pInherentData;
    m_pInherentData = new BYTE[nBytes];
    std::memcpy(m_pInherentData, outline.data(), nBytes);
    m_ObjectData.InherentDataSize = static_cast<DWORD>(nBytes);
    FreeKindData();
    if (IElementServices* pServices = GetElementServices())
        pServices->FitToContent(*this);
}
