// Whether a point lies on an element. Cheap rectangle and region tests come
// first; lines, curves and whatever has no region are painted through Draw
// into the one pixel under the point, so that what can be hit is exactly
// what is drawn.
#include "foundation/draw/ToolGeometry.h"
#include "foundation/image/BitmapDC.h"
#include "framework/core/Exceptions.h"
#include "framework/gdi/GdiObject.h"
#include "framework/gdi/Rasterizer.h"
#include "model/element/OlvoObject.h"
#include "model/render/DrawFlags.h"
#include "model/render/SelectionShape.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <new>
#include <numbers>
#include <vector>

using namespace ElementKind;

namespace
{

constexpr WORD kDoubleLine = 0x8000;
// The double line counts as this wide where a line is widened.
constexpr int kDoubleLineWidth = 3;
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

CRect Grown(CRect r, int t)
{
    r.InflateRect(t, t);
    return r;
}

bool Contains(const RECT& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// A line width code widened by 2t pixels: the double line counts as 3, and
// the result stays a width code (never the double-line code).
SHORT WidenedWidth(SHORT nWidth, int t)
{
    const WORD code = static_cast<WORD>(nWidth);
    long long w = (code == kDoubleLine ? kDoubleLineWidth : code) + 2LL * t;
    if (w < 0)
        w = 0;
    if (w > 0x7FFF)
        w = 0x7FFF;
    return static_cast<SHORT>(w);
}

// The element's style block and Property block (which holds a card's title
// style and a figure's fill settings) put back byte for byte, on every path.
class CStyleAside
{
public:
    explicit CStyleAside(COlvoObject& e) : m_e(e), m_style(*e.GetStyle()), m_property(e.m_ObjectData.Property)
    {
        m_pStyle = e.GetStyle();
    }
    ~CStyleAside()
    {
        m_e.m_ObjectData.Property = m_property;
        *m_pStyle = m_style;
    }
    CStyleAside(const CStyleAside&) = delete;
    CStyleAside& operator=(const CStyleAside&) = delete;

private:
    COlvoObject& m_e;
    StyleData m_style;
    ElementProperty m_property;
    StyleData* m_pStyle = nullptr;
};

// A gradient or pattern fill would leave dark pixels inside a shape whose
// fill the paint tests make white; they ask for a plain fill.
void PlainFill(COlvoObject& e)
{
    if (!e.IsLine(true))
    {
        e.m_ObjectData.Property.Figure.Brush = 1;
        e.m_ObjectData.Property.Figure.SubColorCount = 0;
    }
}

// The element drawn in plain mode into a one-pixel surface of colour
// background whose pixel stands for (x, y); answers the pixel.
COLORREF PaintPixel(COlvoObject& e, int nZoom, int x, int y, COLORREF background)
{
    CBitmapDC dc;
    if (!dc.CreateFilled(nullptr, 1, 1, background))
        return background;
    dc.SetWindowOrg(x, y);
    try
    {
        e.Draw(&dc, nZoom, DrawModeColor, false, nullptr, nullptr);
    }
    catch (CException* ex)
    {
        ex->Delete();
    }
    dc.SetWindowOrg(0, 0);
    return dc.GetPixel(0, 0) & 0xFFFFFF;
}

bool IsDark(COLORREF c)
{
    return (GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3 < 128;
}

bool InRegion(CRgn* pRgn, int x, int y)
{
    std::unique_ptr<CRgn> rgn(pRgn);
    return rgn->PtInRegion(x, y) != FALSE;
}

// While alive, regions are made only near the point tested: a far-reaching
// outline would otherwise cost all its rows for one point. The reach covers
// the widest margin an outline is grown by.
class CNearPoint
{
public:
    CNearPoint(int x, int y, int nReach)
        : m_limit(RECT{Move(x, -nReach), Move(y, -nReach), Move(x, nReach + 1), Move(y, nReach + 1)})
    {
    }

private:
    static int Move(int v, int d)
    {
        return static_cast<int>(std::clamp<long long>(static_cast<long long>(v) + d, INT_MIN, INT_MAX));
    }
    Rasterizer::CScanLimit m_limit;
};

// A polygon region with the winding rule; a miss when it cannot be made.
bool InPolygon(const POINT* pts, int n, int x, int y)
{
    if (n < 3)
        return false;
    const CNearPoint nearby(x, y, 2);
    CRgn rgn;
    if (!rgn.CreatePolygonRgn(pts, n, WINDING))
        return false;
    return rgn.PtInRegion(x, y) != FALSE;
}

bool IsFrameLikeKind(int nKind)
{
    return (nKind >= Theme && nKind <= Note) || nKind == TextBox || nKind == PictureBox ||
           (nKind >= FileIcon && nKind <= SealFrame) || (nKind >= Table && nKind <= RichTextBox) || nKind == Grid ||
           nKind == PageView;
}

bool HasPictureData(const COlvoObject& e)
{
    return e.IsPictureBox() && e.m_ObjectData.InherentDataSize != 0;
}

} // namespace

bool COlvoObject::HitTest(int nZoom, int x, int y, int nTolerance)
{
    const int t = nTolerance;
    if (IsIsland())
        return Contains(Grown(GetIslandTitleRect(nZoom, false), t), x, y);
    if (IsFileIcon() || IsQRCode() || HasPictureData(*this))
        return Contains(Grown(GetRect(nZoom, true, false, true, true), t), x, y);
    if (!IsPolygonOrPolyline())
    {
        const CNearPoint nearby(x, y, 512);
        if (CRgn* pRgn = CreateOutlineRegion(nZoom, t, false))
            return InRegion(pRgn, x, y);
    }
    if (!Contains(Grown(GetRect(nZoom, true, false, false, true), t), x, y))
        return false;

    CStyleAside aside(*this);
    StyleData& style = *GetStyle();
    style.Width = WidenedWidth(style.Width, t);
    style.Style = 0;
    style.TransparentRate = 0;
    style.Foreground = kWhite;
    style.Background = kWhite;
    PlainFill(*this);
    return PaintPixel(*this, nZoom, x, y, kBlack) != kBlack;
}

bool COlvoObject::HitTestText(int nZoom, int x, int y, int nTolerance)
{
    const bool bPicture = IsPictureBox();
    if (!bPicture && !HasText())
        return false;
    const CRect r = bPicture && HasPictureData(*this) ? GetRect(nZoom, true, false, true, true) : GetTextRect(nZoom);
    return Contains(Grown(r, nTolerance), x, y);
}

bool COlvoObject::HitTestUnfilledOutline(int nZoom, int x, int y, int nTolerance)
{
    const int t = nTolerance;
    const StyleData& current = *GetStyle();
    if (IsIsland() || IsTable() || IsTableCell() || current.Background != CLR_NONE ||
        (GetType() == TextBox && ShowsRuleLines()))
        return HitTest(nZoom, x, y, t);
    if ((IsFrameLikeKind(GetKind()) && current.Shape == 0) || current.Foreground == CLR_NONE)
        return false;

    CStyleAside aside(*this);
    StyleData& style = *GetStyle();
    style.Style = 0;
    style.Width = WidenedWidth(style.Width, t);
    style.TransparentRate = 0;
    style.Foreground = kBlack;
    style.Background = kWhite;
    PlainFill(*this);
    // Only the widened outline comes out dark; the white inside does not.
    return IsDark(PaintPixel(*this, nZoom, x, y, kWhite));
}

bool COlvoObject::HitTestByPainting(int nZoom, int x, int y, int nWidth)
{
    SaveBackup(false);
    struct Restore
    {
        COlvoObject& e;
        ~Restore() { e.RestoreBackup(); }
    } restore{*this};
    StyleData& style = *GetStyle();
    style.Foreground = kBlack;
    style.Width = static_cast<SHORT>(std::clamp(nWidth, 0, 0x7FFF));
    return PaintPixel(*this, nZoom, x, y, kWhite) != kWhite;
}

bool COlvoObject::HitTestBounds(int nZoom, int x, int y, int nTolerance)
{
    const int t = nTolerance;
    if (IsLinkType3() || IsBezierCurve() || IsPolyline())
        return HitTestByPainting(nZoom, x, y, t) || HitTestHandle(nZoom, x, y, t) != -1;
    if (IsRelationSymbol() || IsLine())
    {
        try
        {
            SelectionShape shape;
            GetSelectionShape(nZoom, t, shape, false);
            const int n = IsRelationSymbol() ? std::min<int>(4, static_cast<int>(shape.Outline.GetSize()))
                                             : static_cast<int>(shape.Outline.GetSize());
            return InPolygon(shape.Outline.GetData(), n, x, y);
        }
        catch (CException* ex)
        {
            ex->Delete();
        }
        catch (const std::bad_alloc&)
        {
        }
        return false;
    }
    if (IsIsland())
    {
        if (IsPointEditMode())
            return Contains(Grown(GetRect(nZoom, true, false, true, true), t * 3 / 2), x, y);
        return Contains(Grown(GetIslandTitleRect(nZoom, false), t), x, y);
    }
    if (IsRotated())
    {
        POINT c[4];
        GetLineBandPoints(c, nZoom, true);
        const double a = ::GetAngle(c[1].x - c[0].x, c[1].y - c[0].y) - std::numbers::pi / 4;
        const double d = std::sqrt(2.0 * t * t);
        const double sa = std::sin(a), ca = std::cos(a);
        const POINT band[4] = {
            {c[0].x + static_cast<LONG>(-d * sa), c[0].y + static_cast<LONG>(-d * ca)},
            {c[1].x + static_cast<LONG>(d * ca), c[1].y + static_cast<LONG>(-d * sa)},
            {c[2].x + static_cast<LONG>(d * sa), c[2].y + static_cast<LONG>(d * ca)},
            {c[3].x + static_cast<LONG>(-d * ca), c[3].y + static_cast<LONG>(d * sa)},
        };
        return InPolygon(band, 4, x, y);
    }
    CRect r = Grown(GetRect(nZoom, true, false, true, true), t);
    if (IsPointEditMode())
        r.InflateRect(t / 2, t / 2);
    return Contains(r, x, y);
}

int COlvoObject::HitTestHandle(int nZoom, int x, int y, int nTolerance)
{
    SelectionShape shape;
    GetSelectionShape(nZoom, nTolerance, shape, false);
    const bool bQR = IsQRCode();
    for (int i = 0; i < shape.GetHandleCount(); ++i)
    {
        // A QR code keeps its square: it is resized by its corners only.
        if (bQR && i % 2 == 1)
            continue;
        POINT q[4];
        shape.GetHandle(i, q);
        if (InPolygon(q, 4, x, y))
            return i;
    }
    return -1;
}

bool COlvoObject::IsInsideRect(int nZoom, const RECT& rc)
{
    const CRect r = IsIsland() ? GetIslandTitleRect(nZoom, false) : GetRect(nZoom, true, false, true, true);
    return r.left >= rc.left && r.top >= rc.top && r.right <= rc.right && r.bottom <= rc.bottom;
}
