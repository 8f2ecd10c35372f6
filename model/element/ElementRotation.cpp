// Rotate mode, point-edit mode and turning an element's stored geometry.
#include "model/element/ElementInternal.h"
#include "model/element/OlvoObject.h"

#include "foundation/draw/ToolGeometry.h"

#include <cmath>
#include <limits>
#include <numbers>

using namespace ElementKind;

namespace
{

// Keeps the rotate and point-edit switches as bits in an element's record and turns its geometry
// about a centre. RotateAboutCenter hands the element's own centre to RotateBy, which derives the
// turn from two drag positions and sends stored coordinates through RotatePointAbout. Polygons,
// polylines and Bezier curves have their points rewritten; other kinds get two turned corners and
// a stored angle.
constexpr DWORD EditModeRotate = 0x1;
constexpr DWORD EditModePoints = 0x2;

constexpr double TwoPi = 2 * std::numbers::pi;

using ElementInternal::ToCoord;

} // namespace

// Point-based shapes are excluded because RotateBy turns their points and returns before it
// reaches SetAngle.
bool COlvoObject::IsRotated(bool alone) const
{
    return AnswersAlone(alone) && CanRotate(alone) && !IsPolygonOrPolyline(true) && !IsBezierCurve(true) &&
           m_ObjectData.Property.Figure.Angle != 0;
}

bool COlvoObject::IsRotateMode(bool alone) const
{
    return CanRotate(alone) && (m_ObjectData.Property.Figure.EditMode & EditModeRotate);
}

void COlvoObject::SetRotateMode(bool bOn, bool alone)
{
    if (!CanRotate(alone))
        return;
    DWORD& mode = m_ObjectData.Property.Figure.EditMode;
    // Only bit 0x1 changes: mode 2 becomes 3 when switched on and 2 again when switched off.
    mode = bOn ? (mode | EditModeRotate) : (mode & ~EditModeRotate);
}

bool COlvoObject::HasEditablePoints() const
{
    const int nKind = GetKind();
    if (nKind == Island || nKind == Bridge || nKind == Ellipse || nKind == Rectangle || nKind == RoundRect)
        return true;
    return IsPolygonOrPolyline(true) || IsBezierCurve(true) || IsArcShape(true);
}

bool COlvoObject::IsPointEditMode() const
{
    if (!HasEditablePoints())
        return false;
    // An island keeps its mode in Card, other kinds in Figure; SetPointEditMode must pick the same
    // field.
    const DWORD mode =
        GetKind() == Island ? m_ObjectData.Property.Card.EditMode : m_ObjectData.Property.Figure.EditMode;
    return (mode & EditModePoints) != 0;
}

void COlvoObject::SetPointEditMode(bool bOn, bool alone)
{
    if (!HasEditablePoints())
        return;
    // Reaches only members after this one; passing true stops each from walking the rest of the
    // chain again.
    if (!alone)
        for (COlvoObject* p = m_pCombineNext; p; p = p->m_pCombineNext)
            p->SetPointEditMode(bOn, true);
    DWORD& mode = GetKind() == Island ? m_ObjectData.Property.Card.EditMode : m_ObjectData.Property.Figure.EditMode;
    mode = bOn ? (mode | EditModePoints) : (mode & ~EditModePoints);
}

CPoint COlvoObject::RotatePointAbout(int x, int y, int cx, int cy, double r)
{
    const double dx = static_cast<double>(x) - cx;
    const double dy = static_cast<double>(y) - cy;
    const double d = std::sqrt(dx * dx + dy * dy);
    // The direction toward the centre, turned back round by pi.
    const double b = ::GetAngle(cx - x, cy - y);
    // Adding pi makes the direction run from centre to point, so r = 0 keeps the point in place,
    // apart from the fraction the casts drop.
    return CPoint(ToCoord(cx + static_cast<long long>(d * std::sin(b + r + std::numbers::pi))),
                  ToCoord(cy + static_cast<long long>(d * std::cos(b + r + std::numbers::pi))));
}

void COlvoObject::RotateAboutCenter(POINT pt0, POINT pt1)
{
    RotateBy(pt0, pt1, GetCenter(true));
}

void COlvoObject::RotateBy(POINT pt0, POINT pt1, POINT ptCentre)
{
    // Both angles are taken toward the centre, so the shared half turn cancels in the difference.
    const double r =
        ::GetAngle(ptCentre.x - pt1.x, ptCentre.y - pt1.y) - ::GetAngle(ptCentre.x - pt0.x, ptCentre.y - pt0.y);
    const CPoint off = GetOriginOffset();
    if (IsPolygonOrPolyline(true) || IsBezierCurve(true))
    {
        // Points are in tenths, so the centre and the offset are too.
        const long long ox = 10LL * off.x;
        const long long oy = 10LL * off.y;
        const int cx = ToCoord(10LL * ptCentre.x);
        const int cy = ToCoord(10LL * ptCentre.y);
        auto* pts = reinterpret_cast<POINT*>(m_pInherentData);
        const int nCount = GetPointCount();
        for (int i = 0; i < nCount; ++i)
        {
            // With offset 12, a stored 380 becomes 500, level with a centre at 50; the offset
            // comes off again before storing.
            const CPoint p = RotatePointAbout(ToCoord(pts[i].x + ox), ToCoord(pts[i].y + oy), cx, cy, r);
            pts[i] = POINT{ToCoord(p.x - ox), ToCoord(p.y - oy)};
        }
        FreeKindData();
        return;
    }
    RECT& rc = m_ObjectData.Rect;
    const CPoint a = RotatePointAbout(ToCoord(static_cast<long long>(rc.left) + off.x),
                                      ToCoord(static_cast<long long>(rc.top) + off.y), ptCentre.x, ptCentre.y, r);
    const CPoint b = RotatePointAbout(ToCoord(static_cast<long long>(rc.right) + off.x),
                                      ToCoord(static_cast<long long>(rc.bottom) + off.y), ptCentre.x, ptCentre.y, r);
    // The corners are not reordered: a half turn leaves left greater than right.
    rc = RECT{ToCoord(static_cast<long long>(a.x) - off.x), ToCoord(static_cast<long long>(a.y) - off.y),
              ToCoord(static_cast<long long>(b.x) - off.x), ToCoord(static_cast<long long>(b.y) - off.y)};
    double angle = GetAngle() + r;
    // Infinity would never leave the loop below; finite values above the limit are reduced first,
    // so it runs fewer than 64 times. An angle of 7.0 ends near 0.717.
    if (!std::isfinite(angle))
        angle = 0;
    else if (angle >= 64 * TwoPi)
        angle = std::fmod(angle, TwoPi); // a damaged record, not a drag
    while (angle >= TwoPi)
        angle -= TwoPi;
    SetAngle(angle);
}
