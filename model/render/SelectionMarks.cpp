// The feedback of a selected element, painted after the element itself: a
// checkered band along its selection shape (along the stroke itself for
// lines and curves) and, for the only selection, its handles. Everything
// drawn comes from GetSelectionShape, so what is shown is what the handle
// hit test finds.
#include "foundation/draw/Marks.h"
#include "foundation/image/BitmapDC.h"
#include "framework/gdi/DcSelection.h"
#include "framework/gdi/GdiObject.h"
#include "model/element/OlvoObject.h"
#include "model/render/DrawFlags.h"
#include "model/render/LinePainters.h"
#include "model/render/SelectionShape.h"
#include "model/render/ShapePainter.h"
#include "resources/Tamble/Tamble.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace ElementKind;

namespace
{

// Checkered 8 x 8 tiles of the resource library: navy for the selection,
// silver for a secondary selection and for islands.
constexpr UINT kBandPrimary = 135;
constexpr UINT kBandSecondary = 136;
constexpr COLORREF kHandleInk = 0x800000;
constexpr COLORREF kRotateHandleFill = 0x00FF00;
constexpr COLORREF kCurveFrameInk = 0xFF0000;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr int kCrossHalfSize = 8;
// A band bitmap larger than this is not made (a damaged rectangle).
constexpr long long kMaxBandPixels = 1LL << 26;

bool MakeBandBrush(CBrush& brush, UINT nID)
{
    CBitmap tile;
    if (!tile.Attach(OlvoLoadBitmap(nID)))
        return false;
    return brush.CreatePatternBrush(&tile);
}

// The line's stroke and its ends with the DC's current pen and brush, as
// the line painter draws them, selecting nothing of its own.
void TraceStroke(COlvoObject& e, CDC* pDC, int nZoom)
{
    CShapePainter sp(&e, nZoom, pDC, false, 0, 0);
    const int shape = e.GetFigureBrush(), ends = e.GetFigureWidth(), size = e.GetLineEndSize(nZoom);
    if (e.IsPolyline(true) || e.IsBezierCurve(true) || e.IsBentLine(true))
    {
        int curve = 0;
        if (e.IsCurveLine() != 0)
            curve = nZoom * 8 / 100;
        else if (e.IsBezierCurve(true))
            curve = -1;
        if (e.IsLine(true) && e.GetLinkType() == 3)
            curve = -1;
        DrawPolylineWithEnds(sp, false, shape, ends, size, curve);
        return;
    }
    const double a = NormalizeLineAngle(sp.GetAngle());
    const POINT start = sp.GetPoint(0), end = sp.GetPoint(1);
    POINT pts[2] = {start, end};
    if (shape == LineEndShape::Reversed)
    {
        const double u = std::cos(std::numbers::pi / 8) * size;
        const POINT d{static_cast<LONG>(u * std::sin(a)), static_cast<LONG>(u * std::cos(a))};
        if (ends & LineEndAtStart)
        {
            pts[0].x += d.x;
            pts[0].y += d.y;
        }
        if (ends & LineEndAtEnd)
        {
            pts[1].x -= d.x;
            pts[1].y -= d.y;
        }
    }
    pDC->Polyline(pts, 2);
    if (ends & LineEndAtStart)
        DrawLineEnd(sp, start, a, size, shape);
    if (ends & LineEndAtEnd)
        DrawLineEnd(sp, end, NormalizeLineAngle(a + std::numbers::pi), size, shape);
}

// The checkered band laid on the line's stroke only, t pixels wide: the
// stroke traced white into a mask, the pattern kept where the mask is
// white, then the stroke cut black into the target and the pattern laid in.
void DrawLineBand(COlvoObject& e, CDC* pDC, int nZoom, int t, UINT nBand)
{
    CRect R = e.GetRect(nZoom, true, false, false, true);
    R.InflateRect(t, t);
    // Only the part that can show: a long line at a high zoom would
    // otherwise ask for bitmaps far larger than the surface.
    CRect clip;
    const int nClip = pDC->GetClipBox(&clip);
    if (nClip == NULLREGION)
        return;
    if (nClip != ERROR && !R.IntersectRect(&R, &clip))
        return;
    const int w = R.Width(), h = R.Height();
    if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > kMaxBandPixels)
        return;
    CBitmapDC mask(pDC, w, h, RGB(0, 0, 0));
    CBitmapDC band(pDC, w, h, kWhite);
    if (mask.GetBitmap() == nullptr || band.GetBitmap() == nullptr)
        return;
    CBrush pattern;
    if (!MakeBandBrush(pattern, nBand))
        return;
    // The checks line up with those of the other bands on the target.
    POINT dev{R.left, R.top};
    pDC->LPtoDP(&dev);
    band.SetBrushOrg(((-dev.x) % 8 + 8) % 8, ((-dev.y) % 8 + 8) % 8);
    const CRect all(0, 0, w, h);
    band.FillRect(&all, &pattern);

    LOGBRUSH lb{BS_SOLID, kWhite, 0};
    CPen pen(PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_SOLID, std::max(t, 1), &lb);
    CBrush fill(kWhite); // the line ends are traced solid too
    {
        CDCSelection sel(&mask, &pen, &fill);
        const CPoint org = mask.SetWindowOrg(R.left, R.top);
        TraceStroke(e, &mask, nZoom);
        mask.SetWindowOrg(org);
    }
    band.BitBlt(0, 0, w, h, &mask, 0, 0, SRCAND);
    {
        CDCSelection sel(pDC, &pen, &fill);
        TraceStroke(e, pDC, nZoom);
    }
    pDC->BitBlt(R.left, R.top, w, h, &mask, 0, 0, SRCINVERT);
    pDC->BitBlt(R.left, R.top, w, h, &band, 0, 0, SRCPAINT);
}

void FillOutline(CDC* pDC, const SelectionShape& shape, UINT nBand)
{
    const int n = static_cast<int>(shape.Outline.GetSize());
    if (n < 3)
        return;
    CBrush pattern;
    if (!MakeBandBrush(pattern, nBand))
        return;
    CDCSelection sel(pDC, &pattern);
    sel.SelectStock(NULL_PEN);
    const int nOldMode = pDC->SetPolyFillMode(WINDING);
    pDC->Polygon(shape.Outline.GetData(), n);
    pDC->SetPolyFillMode(nOldMode);
}

CRect QuadBounds(const POINT q[4])
{
    CRect r(q[0].x, q[0].y, q[0].x, q[0].y);
    for (int i = 1; i < 4; ++i)
    {
        r.left = std::min<LONG>(r.left, q[i].x);
        r.top = std::min<LONG>(r.top, q[i].y);
        r.right = std::max<LONG>(r.right, q[i].x);
        r.bottom = std::max<LONG>(r.bottom, q[i].y);
    }
    return r;
}

void DrawHandles(COlvoObject& e, CDC* pDC, int nZoom, const SelectionShape& shape)
{
    CPen ink(PS_SOLID, 1, kHandleInk);
    CBrush white(kWhite);
    CDCSelection sel(pDC, &ink, &white);
    const int n = shape.GetHandleCount();
    if (e.IsRotateMode())
    {
        CBrush green(kRotateHandleFill);
        for (int i = 0; i < n; ++i)
        {
            POINT q[4];
            shape.GetHandle(i, q);
            if (i < 8 && i % 2 == 0)
            {
                CRect r = QuadBounds(q);
                r.right += 1;
                r.bottom += 1;
                CDCSelection g(pDC, &green);
                pDC->Ellipse(&r);
            }
            else
                pDC->Polygon(q, 4);
        }
        // The centre the element turns about.
        const CRect r = e.GetRect(100, false, false, true, true);
        const CPoint off = e.GetOriginOffset();
        const int cx = (r.left + r.Width() / 2 + off.x) * nZoom / 100;
        const int cy = (r.top + r.Height() / 2 + off.y) * nZoom / 100;
        {
            CPen halo(PS_SOLID, 3, kWhite);
            CDCSelection h(pDC, &halo);
            DrawCrossMark(pDC, cx, cy, kCrossHalfSize);
        }
        DrawCrossMark(pDC, cx, cy, kCrossHalfSize);
        return;
    }
    const bool bQR = e.IsQRCode();
    for (int i = 0; i < n; ++i)
    {
        if (bQR && i % 2 == 1)
            continue;
        POINT q[4];
        shape.GetHandle(i, q);
        pDC->Polygon(q, 4);
    }
}

} // namespace

void COlvoObject::DrawSelectionMarks(CDC* pDC, int nZoom, int nTolerance, bool bInteractive, bool bSecondary)
{
    if (pDC == nullptr)
        return;
    const int t = nTolerance;
    const int nSaved = pDC->SaveDC();
    struct RestoreDC
    {
        CDC* pDC;
        int nSaved;
        ~RestoreDC() { pDC->RestoreDC(nSaved); }
    } restore{pDC, nSaved};

    SelectionShape shape;
    if (!bInteractive && IsPointEditMode())
    {
        // A band that is no editing feedback shows no point handles.
        SetPointEditMode(false, true);
        struct EditBack
        {
            COlvoObject& e;
            ~EditBack() { e.SetPointEditMode(true, true); }
        } editBack{*this};
        GetSelectionShape(nZoom, t, shape, false);
    }
    else
        GetSelectionShape(nZoom, t, shape, false);

    const bool bIslandBand = IsIsland() && !IsPointEditMode();
    if (IsLine() || IsPolyline() || IsBezierCurve())
    {
        if (bInteractive && !IsLine())
        {
            const int nInner = pDC->SaveDC();
            CRect r = GetRect(nZoom, true, false, false, !IsPointEditMode());
            r.InflateRect(m_nHandleSize, m_nHandleSize);
            CPen dotted(PS_DOT, 1, kCurveFrameInk);
            {
                CDCSelection sel(pDC, &dotted);
                sel.SelectStock(HOLLOW_BRUSH);
                pDC->Rectangle(&r);
            }
            pDC->RestoreDC(nInner);
        }
        DrawLineBand(*this, pDC, nZoom, t, bSecondary ? kBandSecondary : kBandPrimary);
    }
    else
        FillOutline(pDC, shape, bSecondary || bIslandBand ? kBandSecondary : kBandPrimary);

    if (bIslandBand)
    {
        SelectionShape title;
        GetSelectionShape(nZoom, t, title, true);
        FillOutline(pDC, title, bSecondary ? kBandSecondary : kBandPrimary);
    }

    if (bInteractive && (IsResizable() || IsPointEditMode()))
        DrawHandles(*this, pDC, nZoom, shape);

    if (IsTable())
    {
        const CSize size = GetTableSize();
        const long long nCells =
            static_cast<long long>(std::max(0, static_cast<int>(size.cx))) * std::max(0, static_cast<int>(size.cy));
        for (long long i = 0; i < nCells && i < GetTableEntryCount(); ++i)
        {
            COlvoObject* pCell = GetCellAt(static_cast<int>(i));
            if (pCell != nullptr && pCell->IsSelected())
                pCell->DrawCombined(pDC, nZoom, DrawModeSelection, true, nullptr, nullptr, true);
        }
    }
}
