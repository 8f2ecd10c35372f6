/*
 * Shows a colour as a bitmap on a push button and lets the user change it. SetColor stores the
 * colour and repaints the swatch, which it creates when first called with a window. A click comes
 * in through OnChildNotify, which runs the dialog before the parent hears of it.
 */
#include "ui/controls/ColorButton.h"

#include "framework/gdi/Dc.h"
#include "framework/win/ColorDialog.h"
#include "framework/win/PaintDc.h"

#include <algorithm>

namespace
{

COLORREF s_customColors[16] = {
    RGB(236, 213, 157), RGB(168, 152, 144), RGB(194, 191, 165), RGB(216, 216, 176),
    RGB(213, 204, 187), RGB(205, 172, 180), RGB(192, 136, 184), RGB(174, 168, 217),
    RGB(162, 244, 162), RGB(136, 192, 184), RGB(157, 185, 200), RGB(144, 152, 168),
    RGB(184, 192, 136), RGB(162, 200, 169), RGB(187, 204, 213), RGB(157, 213, 236),
};

} // namespace

CColorButton::CColorButton() = default;
CColorButton::~CColorButton() = default;

COLORREF* CColorButton::GetCustomColors()
{
    return s_customColors;
}

BOOL CColorButton::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style |= BS_BITMAP;
    return CButton::PreCreateWindow(cs);
}

void CColorButton::SetColor(COLORREF clr)
{
    // Stored even without a window, so GetColor answers it; the swatch then waits for a later
    // call.
    m_clr = clr;
    if (GetSafeHwnd() == nullptr)
        return;
    if (m_swatch.GetSafeHandle() == nullptr)
    {
        CRect rc;
        GetClientRect(&rc);
        CClientDC dc(this);
        // A client area of 40 by 20 gives a swatch of 33 by 13, which later calls reuse.
        if (!m_swatch.CreateCompatibleBitmap(&dc, std::max(rc.Width() - 7, 1), std::max(rc.Height() - 7, 1)))
            return;
    }
    PaintSwatch();
    if (m_bShow && IsWindowEnabled())
        SetBitmap(m_swatch);
    Invalidate();
}

void CColorButton::PaintSwatch()
{
    BITMAP bm{};
    m_swatch.GetBitmap(&bm);
    CClientDC screen(this);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap* pOld = dc.SelectObject(&m_swatch);
    CRect rc(0, 0, bm.bmWidth, bm.bmHeight);
    dc.DrawEdge(&rc, EDGE_SUNKEN, BF_RECT);
    CRect inside = rc;
    // The sunken edge is two pixels wide, so 33 by 13 leaves 29 by 9 for the colour.
    inside.DeflateRect(2, 2);
    if (!inside.IsRectEmpty())
        dc.FillSolidRect(&inside, m_clr);
    // A bitmap can be selected into only one DC at a time, so it is released before the button
    // draws it.
    dc.SelectObject(pOld);
}

void CColorButton::ShowColor(bool bShow)
{
    m_bShow = bShow;
    if (GetSafeHwnd() != nullptr)
        SetBitmap(bShow && m_swatch.GetSafeHandle() != nullptr ? static_cast<HBITMAP>(m_swatch) : nullptr);
}

void CColorButton::OnEnable(BOOL bEnable)
{
    CButton::OnEnable(bEnable);
    // Disabling takes the bitmap off but leaves m_bShow alone, so enabling can bring it back.
    if (!bEnable)
        SetBitmap(nullptr);
    else if (m_bShow && m_swatch.GetSafeHandle() != nullptr)
        SetBitmap(m_swatch);
}

BOOL CColorButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED)
        return CButton::OnChildNotify(message, wParam, lParam, pResult);
    CColorDialog dlg(m_clr, CC_FULLOPEN | CC_RGBINIT, this);
    dlg.m_cc.lpCustColors = s_customColors;
    if (dlg.DoModal() != IDOK)
        return TRUE; // cancelled: the parent hears nothing
    // The new colour is in place before FALSE lets the click go on, so the parent already reads it
    // from GetColor.
    SetColor(dlg.GetColor());
    ShowColor(true);
    return FALSE;
}
