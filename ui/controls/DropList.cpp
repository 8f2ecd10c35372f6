/*
 * Implements a drop-down control whose list is a grid of values, drawn by the control's owner. The
 * control creates the popup on first use, and the popup holds the cells window that stores the
 * values. The popup never takes focus or mouse input: the control captures the mouse, maps points
 * to cells, and a keyboard hook turns Enter and Escape into commands. While the list is open the
 * cells carry the highlighted index and m_nCurSel the chosen one; a choice copies the first into
 * the second before CloseList, which compares it with the selection saved at opening. Drawing and
 * deletion messages travel from the cells through the popup to the control.
 */
#include "ui/controls/DropList.h"

#include "ui/controls/OwnerCombo.h"

#include "framework/gdi/Dc.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/ComboBox.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/Hooks.h"
#include "framework/win/Keys.h"
#include "framework/win/PaintDc.h"
#include "framework/win/SystemMetrics.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace
{

constexpr int kDropListEdge = 2; // the client edge, which the control draws itself

// One popup is open at a time, so these serve every drop list.
HHOOK g_hHook = nullptr;
// The selection when the list opened: Escape and loss of focus go back to it, and CloseList
// reports a change only against it.
int g_nSavedSel = -1;
// Set once the pointer has reached a cell or the opening press has been released; from then on a
// button release makes the choice.
bool g_bTracking = false;
// Set by F4 to drop one mouse move, so a move caused by the popup appearing under a resting
// pointer does not change the highlight.
bool g_bIgnoreMove = false;

// Enter and Esc go to the focused window as commands instead of reaching
// the dialog, which would otherwise take them for OK and Cancel.
LRESULT DropListKeyHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HC_ACTION && (wParam == VK_RETURN || wParam == VK_ESCAPE))
    {
        // Bit 31 of lParam is set when the key goes up. Only the press posts a command, but both
        // press and release are swallowed.
        const bool bDown = (static_cast<DWORD>(lParam) & 0x80000000u) == 0;
        if (bDown)
            if (CWnd* pFocus = CWnd::GetFocus())
                pFocus->PostMessage(WM_COMMAND, wParam, lParam);
        return 1;
    }
    return CallNextHookEx(g_hHook, nCode, wParam, lParam);
}

int ValidCount(int nCount, int nDefault)
{
    return nCount > 0 ? nCount : nDefault;
}

} // namespace

// ---- the cells

CDropListCells::CDropListCells(CDropList* pOwner, int nColumns, int nRows)
    : m_pOwner(pOwner), m_nColumns(nColumns), m_nRows(nRows)
{
}

int CDropListCells::AddValue(ULONG_PTR nValue)
{
    m_items.push_back(nValue);
    Invalidate();
    return GetCount() - 1;
}

ULONG_PTR CDropListCells::GetItemData(int nIndex) const
{
    // All bits set is also what DrawFace passes on as item data when nothing is selected, so a
    // stored value of -1 cannot be told from a missing one.
    if (nIndex < 0 || nIndex >= GetCount())
        return static_cast<ULONG_PTR>(-1);
    return m_items[static_cast<size_t>(nIndex)];
}

int CDropListCells::SetCurSel(int nIndex)
{
    if (nIndex < -1 || nIndex >= GetCount())
        nIndex = -1;
    if (nIndex == m_nCurSel)
        return nIndex;
    const int nOld = m_nCurSel;
    // The index changes before the redraws because DrawCell takes the selected state from
    // m_nCurSel; the old cell is then drawn plain and the new one highlighted.
    m_nCurSel = nIndex;
    if (GetSafeHwnd() != nullptr)
    {
        CClientDC dc(this);
        if (nOld >= 0)
            DrawCell(&dc, nOld, ODA_SELECT);
        if (nIndex >= 0)
            DrawCell(&dc, nIndex, ODA_SELECT);
    }
    return nIndex;
}

int CDropListCells::FindValue(int nStart, ULONG_PTR nValue) const
{
    // The search begins after nStart, so -1 covers the whole list. It does not wrap round to the
    // start.
    for (int i = std::max(0, nStart + 1); i < GetCount(); ++i)
        if (m_items[static_cast<size_t>(i)] == nValue)
            return i;
    return -1;
}

CRect CDropListCells::Inside() const
{
    CRect rc;
    GetClientRect(&rc);
    // The list's border.
    rc.DeflateRect(GetSystemMetrics(SM_CXBORDER), GetSystemMetrics(SM_CYBORDER));
    return rc;
}

CSize CDropListCells::GetCellSize() const
{
    const CRect rc = Inside();
    return CSize(std::max(1, rc.Width() / m_nColumns), std::max(1, rc.Height() / m_nRows));
}

CRect CDropListCells::GetItemRect(int nIndex) const
{
    const CRect rc = Inside();
    const CSize cell = GetCellSize();
    // Cells run down each column first. With 5 rows, index 7 is column 1, row 2.
    const int nColumn = nIndex / m_nRows;
    const int nRow = nIndex % m_nRows;
    const int x = rc.left + nColumn * cell.cx;
    const int y = rc.top + nRow * cell.cy;
    return CRect(x, y, x + cell.cx, y + cell.cy);
}

int CDropListCells::HitTest(CPoint point) const
{
    const CRect rc = Inside();
    const int x = point.x - rc.left;
    const int y = point.y - rc.top;
    if (x < 0 || y < 0 || x >= rc.Width() || y >= rc.Height())
        return -1;
    const CSize cell = GetCellSize();
    // The inverse of GetItemRect: with 5 rows, column 1 and row 2 give 5 * 1 + 2 = 7. It counts on
    // the whole-cell size set by CreatePopup. Grid places beyond the last value give -1.
    const int nIndex = m_nRows * (x / cell.cx) + y / cell.cy;
    return nIndex < GetCount() ? nIndex : -1;
}

void CDropListCells::DrawCell(CDC* pDC, int nIndex, UINT nAction)
{
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_LISTBOX;
    // The cells use the control's ID, so the owner can tell which drop list an item belongs to.
    // The structure lives on the stack, which works because the message is sent and not posted.
    dis.CtlID = static_cast<UINT>(m_pOwner->GetDlgCtrlID());
    dis.itemID = static_cast<UINT>(nIndex);
    dis.itemAction = nAction;
    dis.itemState = nIndex == m_nCurSel ? ODS_SELECTED : 0;
    dis.hwndItem = this;
    dis.hDC = pDC;
    dis.rcItem = GetItemRect(nIndex);
    dis.itemData = GetItemData(nIndex);
    if (CWnd* pPopup = GetParent())
        pPopup->SendMessage(WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

BOOL CDropListCells::OnEraseBkgnd(CDC*)
{
    // OnPaint fills the whole client area, so erasing first would only add flicker.
    return TRUE;
}

void CDropListCells::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, GetSysColor(COLOR_WINDOW));
    CBrush frame(GetSysColor(COLOR_WINDOWTEXT));
    dc.FrameRect(&rc, &frame);
    for (int i = 0; i < GetCount(); ++i)
        DrawCell(&dc, i, ODA_DRAWENTIRE);
}

// As a list box does, the owner hears of every item that goes.
void CDropListCells::OnDestroy()
{
    CWnd* pPopup = GetParent();
    // The values are still in m_items while the messages go out and are cleared only afterwards.
    // This needs a living control behind m_pOwner, which is why CDropList::OnDestroy deletes the
    // popup itself.
    for (int i = GetCount() - 1; i >= 0; --i)
    {
        DELETEITEMSTRUCT dis{};
        dis.CtlType = ODT_LISTBOX;
        dis.CtlID = static_cast<UINT>(m_pOwner->GetDlgCtrlID());
        dis.itemID = static_cast<UINT>(i);
        dis.hwndItem = this;
        dis.itemData = m_items[static_cast<size_t>(i)];
        if (pPopup != nullptr)
            pPopup->SendMessage(WM_DELETEITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    }
    m_items.clear();
    m_nCurSel = -1;
    CWnd::OnDestroy();
}

// ---- the popup

CDropListPopup::CDropListPopup(CDropList* pOwner, int nColumns, int nRows)
    : m_pOwner(pOwner), m_nColumns(nColumns), m_nRows(nRows), m_cells(pOwner, nColumns, nRows)
{
}

CDropListPopup::~CDropListPopup()
{
    // The window must go while m_cells still exists, since destroying it also destroys the cells
    // window and runs its OnDestroy.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

BOOL CDropListPopup::CreatePopup(CSize size)
{
    // Whole cells only, each at least one pixel.
    const int cxBorder = GetSystemMetrics(SM_CXBORDER);
    const int cyBorder = GetSystemMetrics(SM_CYBORDER);
    // A width of 100 with 1 pixel borders and 8 columns gives (100 - 2) / 8 = 12 per cell, and the
    // popup shrinks to 2 + 8 * 12 = 98.
    const int cxCell = std::max(1, (size.cx - 2 * cxBorder) / m_nColumns);
    const int cyCell = std::max(1, (size.cy - 2 * cyBorder) / m_nRows);
    const CRect rc(0, 0, 2 * cxBorder + m_nColumns * cxCell, 2 * cyBorder + m_nRows * cyCell);
    // Being disabled, the popup gets no mouse input of its own; the control handles it through its
    // capture and CellAt.
    if (!CreateEx(WS_EX_TOPMOST, nullptr, "", WS_POPUP | WS_DISABLED, rc, m_pOwner, 0))
        return FALSE;
    SetOwner(m_pOwner);
    // Never activated, so the control keeps the focus while the grid shows.
    if (QWidget* pWidget = GetWidget())
        pWidget->setWindowFlags(pWidget->windowFlags() | Qt::ToolTip | Qt::FramelessWindowHint);
    return m_cells.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_BORDER,
                          CRect(0, 0, rc.Width(), rc.Height()), this, 0);
}

void CDropListPopup::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (m_cells.GetSafeHwnd() != nullptr)
        m_cells.MoveWindow(0, 0, cx, cy);
}

// The cells' drawing goes to the control, which hands it to its owner.
LRESULT CDropListPopup::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if ((message == WM_DRAWITEM || message == WM_DELETEITEM) && m_pOwner != nullptr)
        return m_pOwner->SendMessage(message, wParam, lParam);
    return CWnd::DefWindowProc(message, wParam, lParam);
}

// ---- the control

CDropList::CDropList() = default;

CDropList::~CDropList()
{
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
    // With a window, OnDestroy has already deleted the popup and cleared the pointer, so this only
    // matters for a popup made without one.
    delete m_pPopup;
}

BOOL CDropList::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, CSize popupSize, CSize grid)
{
    // The default size applies only when both measures are 0. If just one is 0 it is kept, and
    // CreatePopup raises the cells to 1 pixel in that direction.
    const bool bDefaultSize = popupSize.cx == 0 && popupSize.cy == 0;
    m_popupSize = bDefaultSize ? CSize(kDefaultWidth, kDefaultHeight) : popupSize;
    // A grid count of 0 or less would divide the popup by nothing.
    m_nColumns = ValidCount(grid.cx, kDefaultColumns);
    m_nRows = ValidCount(grid.cy, kDefaultRows);
    return CreateEx(WS_EX_CLIENTEDGE, nullptr, nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

BOOL CDropList::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
    return CWnd::PreCreateWindow(cs);
}

CDropListPopup* CDropList::GetPopup()
{
    if (m_pPopup == nullptr)
        CreateList();
    return m_pPopup;
}

bool CDropList::IsDropped() const
{
    return m_pPopup != nullptr && m_pPopup->GetSafeHwnd() != nullptr && m_pPopup->IsWindowVisible();
}

void CDropList::CreateList()
{
    CRect rc;
    GetClientRect(&rc);
    rc.DeflateRect(kDropListEdge, kDropListEdge);
    m_rcButton = rc;
    // The button is as wide as a vertical scroll bar, but never reaches left of the inner area.
    m_rcButton.left = std::max(rc.left, rc.right - GetSystemMetrics(SM_CXVSCROLL));
    m_bPressed = false;
    m_pPopup = new CDropListPopup(this, m_nColumns, m_nRows);
    m_pPopup->CreatePopup(m_popupSize);
    // A new popup has no values, so no index can be valid yet. GetCurSel therefore asks for the
    // popup before it reads m_nCurSel.
    m_nCurSel = -1;
}

int CDropList::AddString(ULONG_PTR nValue)
{
    return GetPopup()->GetCells().AddValue(nValue);
}

ULONG_PTR CDropList::GetItemData(int nIndex)
{
    return GetPopup()->GetCells().GetItemData(nIndex);
}

int CDropList::GetCurSel()
{
    GetPopup();
    return m_nCurSel;
}

int CDropList::GetCount()
{
    return GetPopup()->GetCells().GetCount();
}

int CDropList::SetCurSel(int nIndex)
{
    m_nCurSel = GetPopup()->GetCells().SetCurSel(nIndex);
    Invalidate();
    UpdateWindow();
    return m_nCurSel;
}

int CDropList::SelectString(int nStartAfter, ULONG_PTR nValue)
{
    CDropListCells& cells = GetPopup()->GetCells();
    // A value that is not found gives -1, which clears the selection.
    m_nCurSel = cells.SetCurSel(cells.FindValue(nStartAfter, nValue));
    Invalidate();
    UpdateWindow();
    return m_nCurSel;
}

void CDropList::Notify(WORD nCode)
{
    // Posted, so the parent handles it after the current handler has finished and sees the
    // control's state at that later time.
    if (CWnd* pParent = GetParent())
        pParent->PostMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), nCode),
                             reinterpret_cast<LPARAM>(this));
}

void CDropList::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    SendToOwnerParent(*this, WM_DRAWITEM, lpDrawItemStruct);
}

void CDropList::DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct)
{
    SendToOwnerParent(*this, WM_DELETEITEM, lpDeleteItemStruct);
}

void CDropList::DrawFace(CDC* pDC, UINT nAction)
{
    CRect rc;
    GetClientRect(&rc);
    rc.DeflateRect(kDropListEdge, kDropListEdge);
    // The face ends where the button begins, so m_rcButton must already have been set by
    // CreateList.
    rc.right = m_rcButton.left;
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_COMBOBOX;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID());
    dis.itemID = static_cast<UINT>(m_nCurSel);
    dis.itemAction = nAction;
    dis.itemState = (IsWindowEnabled() ? 0 : ODS_DISABLED) | (GetFocus() == this ? ODS_FOCUS : 0);
    dis.hwndItem = this;
    dis.hDC = pDC;
    dis.rcItem = rc;
    dis.itemData = GetPopup()->GetCells().GetItemData(m_nCurSel);
    DrawItem(&dis);
}

void CDropList::DrawButton(CDC* pDC)
{
    pDC->FillSolidRect(&m_rcButton, GetSysColor(COLOR_BTNFACE));
    // The arrow: 5, 3 and 1 pixels in three rows, centred.
    const int nShift = m_bPressed ? 1 : 0;
    const int x0 = m_rcButton.left + (m_rcButton.Width() - 5) / 2 + nShift;
    const int y0 = m_rcButton.top + (m_rcButton.Height() - 3) / 2 + nShift;
    const COLORREF crArrow = GetSysColor(IsWindowEnabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    for (int row = 0; row < 3; ++row)
        for (int col = row; col < 5 - row; ++col)
            pDC->SetPixel(x0 + col, y0 + row, crArrow);
    CRect rcEdge = m_rcButton;
    if (m_bPressed)
        pDC->Draw3dRect(&rcEdge, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
    else
        pDC->DrawEdge(&rcEdge, EDGE_RAISED, BF_RECT);
}

void CDropList::SetPressed(bool bPressed)
{
    // Mouse moves call this repeatedly; the button is redrawn only when its state changes.
    if (m_bPressed == bPressed)
        return;
    m_bPressed = bPressed;
    CClientDC dc(this);
    DrawButton(&dc);
}

BOOL CDropList::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CDropList::OnPaint()
{
    // Creating the popup also lays out m_rcButton, which both drawing calls below use.
    GetPopup();
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.DrawEdge(&client, EDGE_SUNKEN, BF_RECT);
    DrawFace(&dc, ODA_DRAWENTIRE);
    DrawButton(&dc);
}

LRESULT CDropList::OnNcHitTest(CPoint)
{
    // The edge counts as client area because the control paints it itself, so presses there reach
    // the mouse handlers too.
    return HTCLIENT;
}

LRESULT CDropList::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    if (OwnerComboMessage(*this, message, lParam, lResult))
        return lResult;
    return CWnd::DefWindowProc(message, wParam, lParam);
}

BOOL CDropList::OnCommand(WPARAM wParam, LPARAM)
{
    if (IsDropped())
    {
        if (wParam == VK_RETURN)
        {
            // The highlight may have been moved by the mouse alone, so it is copied into m_nCurSel
            // before CloseList compares. With no highlight the earlier choice stays.
            const int nSel = m_pPopup->GetCells().GetCurSel();
            if (nSel != -1)
                m_nCurSel = nSel;
        }
        else if (wParam == VK_ESCAPE)
        {
            m_nCurSel = g_nSavedSel;
        }
        else
        {
            return TRUE;
        }
        CloseList();
        Invalidate();
    }
    return TRUE;
}

void CDropList::OpenList()
{
    CDropListPopup* pPopup = GetPopup();
    // With the capture, moves and presses over the popup or outside the control still arrive here,
    // in the control's client coordinates.
    SetCapture();
    CRect rcCtl;
    GetWindowRect(&rcCtl);
    CRect rcPopup;
    pPopup->GetWindowRect(&rcPopup);
    const int cx = rcPopup.Width();
    const int cy = rcPopup.Height();
    // Within the screen the control stands on.
    QRect screen(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    if (QWidget* pWidget = GetWidget(); pWidget != nullptr && pWidget->screen() != nullptr)
        screen = pWidget->screen()->geometry();
    int x = rcCtl.left;
    int y = rcCtl.bottom;
    // On a screen ending at 1920, a popup 150 wide at x = 1850 moves to 1770. At the bottom it
    // flips above the control instead of sliding up.
    if (x + cx > screen.x() + screen.width())
        x = screen.x() + screen.width() - cx;
    if (y + cy > screen.y() + screen.height())
        y = rcCtl.top - cy;
    pPopup->GetCells().SetCurSel(m_nCurSel);
    pPopup->SetWindowPos(nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
    pPopup->ShowWindow(SW_SHOWNOACTIVATE);
    Notify(CBN_DROPDOWN);
    g_nSavedSel = m_nCurSel;
    // The hook is installed only while a list is open, and the test keeps a second one from
    // replacing the handle needed to remove the first.
    if (g_hHook == nullptr)
        g_hHook = SetWindowsHookEx(WH_KEYBOARD, DropListKeyHook, nullptr, GetCurrentThreadId());
}

void CDropList::CloseList()
{
    if (g_hHook != nullptr)
    {
        UnhookWindowsHookEx(g_hHook);
        g_hHook = nullptr;
    }
    if (GetCapture() == this)
        ReleaseCapture();
    SetPressed(false);
    if (m_pPopup != nullptr && m_pPopup->GetSafeHwnd() != nullptr)
        m_pPopup->ShowWindow(SW_HIDE);
    // Callers must settle m_nCurSel before closing, as this comparison decides whether a change is
    // reported. The change is posted ahead of the close-up.
    if (m_nCurSel != g_nSavedSel)
        Notify(CBN_SELCHANGE);
    Notify(CBN_CLOSEUP);
}

int CDropList::CellAt(CPoint point)
{
    if (!IsDropped())
        return -1;
    // The captured point is relative to the control, so it goes through screen coordinates to
    // reach the cells.
    ClientToScreen(&point);
    CDropListCells& cells = m_pPopup->GetCells();
    cells.ScreenToClient(&point);
    return cells.HitTest(point);
}

void CDropList::OnSetFocus(CWnd* pOldWnd)
{
    CWnd::OnSetFocus(pOldWnd);
    {
        CClientDC dc(this);
        DrawFace(&dc, ODA_FOCUS);
    }
    Notify(CBN_SETFOCUS);
}

void CDropList::OnKillFocus(CWnd* pNewWnd)
{
    CWnd::OnKillFocus(pNewWnd);
    if (IsDropped())
    {
        // Losing the focus cancels: with the saved selection back in place, CloseList posts no
        // selection change.
        m_nCurSel = g_nSavedSel;
        CloseList();
    }
    {
        CClientDC dc(this);
        DrawFace(&dc, ODA_FOCUS);
    }
    Notify(CBN_KILLFOCUS);
}

void CDropList::OnLButtonDown(UINT, CPoint point)
{
    // The key hook posts Enter and Escape to the focused window, so the control needs the focus
    // before the list opens.
    if (GetFocus() != this)
        SetFocus();
    if (IsDropped())
    {
        // A press on a cell leaves the list open, and the release chooses. A press anywhere else
        // closes it.
        if (CellAt(point) == -1)
        {
            CloseList();
            Invalidate();
        }
        return;
    }
    g_bTracking = false;
    g_bIgnoreMove = false;
    if (m_rcButton.PtInRect(point))
        SetPressed(true);
    OpenList();
}

void CDropList::OnLButtonUp(UINT, CPoint)
{
    // A release after the grid closed (the press that closed it) has
    // nothing left to choose.
    if (!IsDropped())
        return;
    // A plain click opens the list and its release only arms tracking, so the list stays open for
    // a second click. Dragging from the press onto a cell arms it earlier, and that one release
    // chooses.
    if (g_bTracking)
    {
        const int nSel = m_pPopup->GetCells().GetCurSel();
        if (nSel != -1)
            m_nCurSel = nSel;
        CloseList();
        Invalidate();
        UpdateWindow();
        return;
    }
    SetPressed(false);
    g_bTracking = true;
}

void CDropList::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    Notify(CBN_DBLCLK);
    // The second press of a double click arrives as this message instead of a button down, so it
    // is passed on to be handled like any other press.
    OnLButtonDown(nFlags, point);
}

void CDropList::OnMouseMove(UINT nFlags, CPoint point)
{
    if (g_bIgnoreMove)
    {
        g_bIgnoreMove = false;
        return;
    }
    if (!IsDropped())
        return;
    const int nCell = CellAt(point);
    if (nCell != -1)
    {
        if (!g_bTracking)
        {
            g_bTracking = true;
            SetPressed(false);
        }
        // Only the highlight in the cells follows the pointer; m_nCurSel waits for the release or
        // Enter.
        m_pPopup->GetCells().SetCurSel(nCell);
    }
    else if (!g_bTracking && (nFlags & MK_LBUTTON) != 0)
    {
        SetPressed(m_rcButton.PtInRect(point) != FALSE);
    }
}

void CDropList::MoveSelection(int nIndex)
{
    m_nCurSel = GetPopup()->GetCells().SetCurSel(nIndex);
    Invalidate();
    UpdateWindow();
    Notify(CBN_SELCHANGE);
}

void CDropList::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    const bool bDropped = IsDropped();
    const int nCount = GetCount();
    switch (nChar)
    {
    case VK_UP:
    case VK_LEFT: {
        // In the open grid Left moves one column, which is m_nRows indices: with 5 rows, from 7 to
        // 2. In the closed control it moves by 1, like Up. A step past either end is ignored.
        const int nNext = m_nCurSel - (nChar == VK_LEFT && bDropped ? m_nRows : 1);
        if (nNext >= 0)
            MoveSelection(nNext);
        return;
    }
    case VK_DOWN:
    case VK_RIGHT: {
        const int nNext = m_nCurSel + (nChar == VK_RIGHT && bDropped ? m_nRows : 1);
        if (nNext < nCount)
            MoveSelection(nNext);
        return;
    }
    case VK_F4:
        g_bIgnoreMove = true;
        if (bDropped)
            CloseList();
        else
            OpenList();
        return;
    default:
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
    }
}

void CDropList::OnDestroy()
{
    // Closing first removes the keyboard hook and releases the capture while the window still
    // exists.
    if (IsDropped())
        CloseList();
    delete m_pPopup;
    m_pPopup = nullptr;
    CWnd::OnDestroy();
}
