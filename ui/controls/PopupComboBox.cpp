/*
 * Paints a window as a closed drop-down list box and turns mouse, F4 and focus events into notices
 * to its parent. DropDown and CloseUp flip m_bDropped and then post the notice, so the parent
 * reacts after the input handler has finished with its own state. Two flags shared by all
 * instances tell a click, which leaves the box dropped, from a press, move and release, which
 * closes it. Painting fills one draw record and runs it through DrawItem, which ends by sending
 * the same record to the parent.
 */
#include "ui/controls/PopupComboBox.h"

#include "ui/controls/OwnerCombo.h"

#include "framework/core/MessageBoxCore.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/Keys.h"
#include "framework/win/PaintDc.h"

#include <QApplication>
#include <QStyle>

#include <algorithm>

IMPLEMENT_DYNAMIC(CPopupComboBox, CWnd)

namespace
{

// Shared by every popup combo; only one is in use at a time.
bool g_bKeyboardDrop = false;
// True once the press that dropped the box is spent, by a mouse move or by letting go of the
// button; a button-up that finds it true closes the box.
bool g_bRelease = false;

constexpr int kEdge = 2; // the client edge, which this window draws itself

int ScrollBarWidth()
{
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

} // namespace

CPopupComboBox::CPopupComboBox() = default;

CPopupComboBox::~CPopupComboBox()
{
    // The window goes while this class's overrides are still in force; once this destructor ends,
    // virtual calls would reach CWnd's handlers instead.
    if (m_hWnd != nullptr)
        DestroyWindow();
}

BOOL CPopupComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateEx(WS_EX_CLIENTEDGE, nullptr, nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

BOOL CPopupComboBox::PreCreateWindow(CREATESTRUCT& cs)
{
    // Set here too, so that windows made through the inherited Create also get the style.
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
    return CWnd::PreCreateWindow(cs);
}

// Runs once, at the first paint, and adopts the parent's font unless the box already has one. A
// font change of the parent after that is not picked up.
void CPopupComboBox::Measure()
{
    if (m_bMeasured)
        return;
    m_bMeasured = true;
    if (CWnd* pParent = GetParent())
    {
        m_pParentFont = pParent->GetFont();
        if (m_pParentFont != nullptr && GetFont() == nullptr)
            SetFont(m_pParentFont, FALSE);
    }
}

CRect CPopupComboBox::InnerRect() const
{
    CRect rc;
    GetClientRect(&rc);
    rc.DeflateRect(kEdge, kEdge);
    return rc;
}

// The drop button takes the right end of the inner area, and the clamp keeps it inside a box
// narrower than a scroll bar. With a client area 100 wide and a scroll bar of 16, the inner area
// runs from 2 to 98, the button from 82 to 98 and the text from 2 to 82.
CRect CPopupComboBox::ButtonRect() const
{
    CRect rc = InnerRect();
    rc.left = std::max(rc.left, rc.right - ScrollBarWidth());
    return rc;
}

CRect CPopupComboBox::TextRect() const
{
    CRect rc = InnerRect();
    rc.right = ButtonRect().left;
    return rc;
}

void CPopupComboBox::NotifyParent(WORD nCode)
{
    // The message is posted, so it is handled after the caller returns. Its lParam holds this
    // object's pointer, not a window handle.
    if (CWnd* pParent = GetParent())
        pParent->PostMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), nCode),
                             reinterpret_cast<LPARAM>(this));
}

void CPopupComboBox::EnableBox(BOOL bEnable)
{
    Invalidate();
    EnableWindow(bEnable);
}

void CPopupComboBox::SetText(LPCSTR lpszText)
{
    SetWindowText(lpszText);
    Invalidate();
}

void CPopupComboBox::SetCurrentItem(int nData)
{
    m_nCurrentItem = nData;
    Invalidate();
}

void CPopupComboBox::SetPressed(BOOL bPressed)
{
    if (m_bPressed == bPressed)
        return;
    m_bPressed = bPressed;
    Invalidate();
}

void CPopupComboBox::DropDown()
{
    m_bDropped = TRUE;
    NotifyParent(PCN_DROPDOWN);
}

// The ok flag goes unused here and PCN_CLOSEUP does not carry it, so an override is the place to
// tell a confirmed choice from a cancelled one.
void CPopupComboBox::CloseUp(BOOL)
{
    m_bDropped = FALSE;
    SetPressed(FALSE);
    NotifyParent(PCN_CLOSEUP);
}

void CPopupComboBox::DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct)
{
    SendToOwnerParent(*this, WM_DELETEITEM, lpDeleteItemStruct);
}

void CPopupComboBox::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    if (pDC == nullptr)
        return;
    const bool bDisabled = (lpDIS->itemState & ODS_DISABLED) != 0;
    CRect rc(lpDIS->rcItem);
    pDC->FillSolidRect(&rc, GetSysColor(bDisabled ? COLOR_BTNFACE : COLOR_WINDOW));
    // A focus-only action is judged by the focus bit, any other action by the selected bit.
    const bool bSelected =
        lpDIS->itemAction == ODA_FOCUS ? (lpDIS->itemState & ODS_FOCUS) != 0 : (lpDIS->itemState & ODS_SELECTED) != 0;
    CRect rcFill = rc;
    rcFill.DeflateRect(1, 1);
    if (!bDisabled)
        pDC->FillSolidRect(&rcFill, GetSysColor(bSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    CRect rcText = rcFill;
    rcText.DeflateRect(1, 1);
    CString text;
    GetWindowText(text);
    // Saving and restoring the context undoes the font, background mode and text colour, so the
    // focus rectangle and the owner's drawing start from the original state.
    const int nSaved = pDC->SaveDC();
    if (CFont* pFont = GetFont())
        pDC->SelectObject(pFont);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(GetSysColor(bDisabled ? COLOR_BTNSHADOW : bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    pDC->DrawText(text, &rcText, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    pDC->RestoreDC(nSaved);
    if ((lpDIS->itemState & ODS_FOCUS) != 0)
        pDC->DrawFocusRect(&rcFill);
    // The owner may draw its own picture over it.
    SendToOwnerParent(*this, WM_DRAWITEM, lpDIS);
}

BOOL CPopupComboBox::OnEraseBkgnd(CDC*)
{
    // OnPaint covers the whole client area with edge, text field and button, so erasing first
    // would only add flicker.
    return TRUE;
}

void CPopupComboBox::OnPaint()
{
    Measure();
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.DrawEdge(&client, EDGE_SUNKEN, BF_RECT);
    const CRect rcButton = ButtonRect();
    dc.FillSolidRect(&rcButton, GetSysColor(COLOR_BTNFACE));

    const bool bEnabled = IsWindowEnabled() != FALSE;
    // A focused box shows its text highlighted, as a drop-down list does.
    const bool bFocused = GetFocus() == this;
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_COMBOBOX;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID());
    // An item id of -1 means the closed face rather than a list row; the owner finds the current
    // item in itemData.
    dis.itemID = static_cast<UINT>(-1);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = (bEnabled ? 0 : ODS_DISABLED) | (bFocused ? ODS_FOCUS | ODS_SELECTED : 0);
    dis.hwndItem = this;
    dis.hDC = &dc;
    dis.rcItem = TextRect();
    // Widening through the signed type keeps a negative item negative: -1 still reads as -1 after
    // a cast back to int.
    dis.itemData = static_cast<ULONG_PTR>(static_cast<LONG_PTR>(m_nCurrentItem));
    DrawItem(&dis);

    // The arrow: 5, 3 and 1 pixels in rows 0 to 2 of a 7 x 4 image.
    const int nShift = m_bPressed ? 1 : 0;
    // Centres the arrow and moves it one pixel right and down while pressed. In a button 16 wide,
    // x0 is left + (16 - 6) / 2 = left + 5, so the top row covers pixels 6 to 10.
    const int x0 = rcButton.left + (rcButton.Width() - 7 + 1) / 2 + nShift;
    const int y0 = rcButton.top + (rcButton.Height() - 4 + 2) / 2 + nShift;
    const COLORREF crArrow = GetSysColor(bEnabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    for (int row = 0; row < 3; ++row)
        for (int col = 1 + row; col <= 5 - row; ++col)
            dc.SetPixel(x0 + col, y0 + row, crArrow);
    if (!bEnabled)
    {
        const COLORREF crLight = GetSysColor(COLOR_BTNHIGHLIGHT);
        // These five pixels are the arrow moved by one right and one down, less those the arrow
        // itself covers: row 1 of the copy spans 2 to 6, the arrow holds 2 to 4, and 5 and 6
        // remain. That gives the engraved look of a disabled button.
        for (const POINT pt : {POINT{5, 1}, POINT{6, 1}, POINT{4, 2}, POINT{5, 2}, POINT{4, 3}})
            dc.SetPixel(x0 + pt.x, y0 + pt.y, crLight);
    }
    CRect rcEdge = rcButton;
    if (m_bPressed)
        dc.Draw3dRect(&rcEdge, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
    else
        dc.DrawEdge(&rcEdge, EDGE_RAISED, BF_RECT);
}

void CPopupComboBox::OnSetFocus(CWnd* pOldWnd)
{
    CWnd::OnSetFocus(pOldWnd);
    InvalidateRect(TextRect());
    NotifyParent(PCN_SETFOCUS);
}

void CPopupComboBox::OnKillFocus(CWnd* pNewWnd)
{
    CWnd::OnKillFocus(pNewWnd);
    // Losing the focus closes the box, so a popup that takes the focus ends the dropped state. The
    // parent gets PCN_CLOSEUP before PCN_KILLFOCUS.
    if (m_bDropped)
        CloseUp(FALSE);
    InvalidateRect(TextRect());
    NotifyParent(PCN_KILLFOCUS);
}

void CPopupComboBox::OnLButtonDown(UINT, CPoint point)
{
    // Taking the focus first puts PCN_SETFOCUS ahead of PCN_DROPDOWN in the parent's queue.
    if (GetFocus() != this)
        SetFocus();
    if (m_bDropped)
    {
        CloseUp(FALSE);
        return;
    }
    g_bKeyboardDrop = false;
    g_bRelease = false;
    if (ButtonRect().PtInRect(point))
        SetPressed(TRUE);
    DropDown();
}

void CPopupComboBox::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    NotifyParent(PCN_DBLCLK);
    // Windows sends the double-click in place of the second button-down, so it must also act as a
    // press; here it closes the box that the first press dropped.
    OnLButtonDown(nFlags, point);
}

void CPopupComboBox::OnMouseMove(UINT, CPoint)
{
    // The first move after an F4 drop is swallowed and leaves g_bRelease alone; the next one
    // counts.
    if (g_bKeyboardDrop)
    {
        g_bKeyboardDrop = false;
        return;
    }
    // The first move after a press raises the button and marks the press as spent, so the release
    // that follows closes the box. Later moves change nothing.
    if (!g_bRelease)
    {
        g_bRelease = true;
        SetPressed(FALSE);
    }
}

void CPopupComboBox::OnLButtonUp(UINT, CPoint)
{
    if (g_bRelease)
    {
        if (m_bDropped)
            CloseUp(FALSE);
        return;
    }
    // Released without a move: a plain click, so the box stays dropped and only the button comes
    // up.
    SetPressed(FALSE);
    g_bRelease = true;
}

void CPopupComboBox::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_F4)
    {
        if (m_bDropped)
        {
            CloseUp(TRUE);
        }
        else
        {
            g_bKeyboardDrop = true;
            DropDown();
        }
        return;
    }
    CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

BOOL CPopupComboBox::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const WORD nId = LOWORD(wParam);
    if (m_bDropped && (nId == IDOK || nId == IDCANCEL))
    {
        CloseUp(nId == IDOK);
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}

LRESULT CPopupComboBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    if (OwnerComboMessage(*this, message, lParam, lResult))
        return lResult;
    return CWnd::DefWindowProc(message, wParam, lParam);
}
