/*
 * Lists the document's pages as a strip of thumbnails and turns button presses and drags into page
 * operations on the view. Handlers that add, remove or move pages call the view first and then
 * make the same change in the strip, because an index in the strip is used directly as a page
 * index. They finish in AfterChange, which repaints the strip, sets the button states and marks
 * the document modified. The strip exists only once OnInitDialog has found the placeholder and a
 * document. The rest keeps the buttons, strip and sizing grip in place as the dialog is resized.
 */
#include "views/base/PageListDialog.h"

#include "document/OlvoDoc.h"
#include "foundation/draw/DrawingUtil.h"
#include "framework/gdi/GdiObject.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/Cursor.h"
#include "framework/win/GripSizing.h"
#include "framework/win/PaintDc.h"
#include "framework/win/SystemMetrics.h"
#include "resources/Program/PageDialogs.h"
#include "views/base/PageNameDialog.h"
#include "views/base/PageOperations.h"
#include "views/presentation/ThumbnailStrip.h"

#include <algorithm>

namespace
{

// The buttons that keep to the right edge.
constexpr UINT kButtons[] = {IDOK,
                             IDC_PAGE_LIST_INSERT,
                             IDC_PAGE_LIST_COPY,
                             IDC_PAGE_LIST_DELETE,
                             IDC_PAGE_LIST_RENAME,
                             IDC_PAGE_LIST_UP,
                             IDC_PAGE_LIST_DOWN,
                             IDCANCEL};
// The placeholder gives its id to the strip; it keeps this one.
constexpr UINT kHolderID = 0xFFFF;
constexpr UINT kGripID = 0xFFFE;

// The child's whole window, border included, in the parent's client coordinates, ready for
// MoveWindow.
CRect ChildRect(const CWnd* pParent, const CWnd* pChild)
{
    CRect rc;
    pChild->GetWindowRect(&rc);
    pParent->ScreenToClient(&rc);
    return rc;
}

// The placeholder's client area in the dialog's client coordinates.
CRect HolderClient(const CWnd* pParent, const CWnd* pHolder)
{
    CRect rc;
    pHolder->GetClientRect(&rc);
    pHolder->ClientToScreen(&rc);
    pParent->ScreenToClient(&rc);
    return rc;
}

} // namespace

// The view is only borrowed and has to outlive the dialog.
CPageListDialog::CPageListDialog(IPageOperations* pView, CWnd* pParent)
    : CDialog(IDD_PAGE_LIST, pParent), m_pView(pView)
{
}

// Defined here because the header only declares CThumbnailStrip, and unique_ptr needs the complete
// type to delete it.
CPageListDialog::~CPageListDialog() = default;

// The strip reports a new selection as control code 1 and a finished drag as notification code 0,
// both under the id it takes over from the placeholder.
BEGIN_COMMAND_MAP(CPageListDialog, CDialog)
ON_BN_CLICKED(IDC_PAGE_LIST_INSERT, &CPageListDialog::OnInsert),
    ON_BN_CLICKED(IDC_PAGE_LIST_COPY, &CPageListDialog::OnCopy),
    ON_BN_CLICKED(IDC_PAGE_LIST_DELETE, &CPageListDialog::OnDelete),
    ON_BN_CLICKED(IDC_PAGE_LIST_RENAME, &CPageListDialog::OnRename),
    ON_BN_CLICKED(IDC_PAGE_LIST_UP, &CPageListDialog::OnMoveUp),
    ON_BN_CLICKED(IDC_PAGE_LIST_DOWN, &CPageListDialog::OnMoveDown),
    ON_CONTROL(1, IDC_PAGE_LIST_STRIP, &CPageListDialog::OnStripSelChange),
    ON_NOTIFY(0, IDC_PAGE_LIST_STRIP, &CPageListDialog::OnStripDrop),
    END_COMMAND_MAP()

        BOOL CPageListDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    CWnd* pHolder = GetDlgItem(IDC_PAGE_LIST_STRIP);
    COlvoDoc* pDoc = m_pView != nullptr ? m_pView->GetPageDocument() : nullptr;
    // Without a placeholder or document no strip is made, and Layout and UpdateButtons then do
    // nothing.
    if (pHolder == nullptr || pDoc == nullptr)
        return TRUE;
    // The id must change before the strip is created, or two children would share it and
    // GetDlgItem could find the wrong one.
    pHolder->SetDlgCtrlID(kHolderID);
    m_pStrip = std::make_unique<CThumbnailStrip>(pDoc, 1, 0, false);
    m_pStrip->Create(HolderClient(this, pHolder), this, IDC_PAGE_LIST_STRIP);
    m_pStrip->SetCurSel(pDoc->GetCurrentPageIndex());
    m_pStrip->ShowWindow(SW_SHOW);
    m_pStrip->ScrollToPage(pDoc->GetCurrentPageIndex());

    CRect rcClient;
    GetClientRect(&rcClient);
    const CRect rcButton = ChildRect(this, GetDlgItem(IDOK));
    // The gap between the OK button and the right edge, as the template has it. Layout uses it
    // again between the strip and the buttons and below the strip.
    m_nRightMargin = rcClient.right - rcButton.right;
    // Small enough to show every button and a little of the strip.
    int nBottom = 0;
    for (UINT nID : kButtons)
        nBottom = std::max<int>(nBottom, ChildRect(this, GetDlgItem(nID)).bottom);
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    // OnWindowPosChanging deals in whole window sizes, so the border and caption are added to the
    // client size needed.
    const CSize frame(rcWindow.Width() - rcClient.Width(), rcWindow.Height() - rcClient.Height());
    // With a button 80 wide, a margin of 10 and a frame of 16, the least width is 160 + 30 + 16 =
    // 206.
    m_minSize = CSize(rcButton.Width() * 2 + m_nRightMargin * 3 + frame.cx, nBottom + m_nRightMargin + frame.cy);
    m_grip.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, GripClientRect(), this, kGripID);
    UpdateButtons();
    return TRUE;
}

CRect CPageListDialog::GripClientRect() const
{
    CRect rc = GetGripRect();
    ScreenToClient(&rc);
    return rc;
}

void CPageListDialog::OnDestroy()
{
    // Only the window goes here; the strip object stays in m_pStrip until the dialog object is
    // destroyed.
    if (m_pStrip != nullptr && m_pStrip->GetSafeHwnd() != nullptr)
        m_pStrip->DestroyWindow();
    CDialog::OnDestroy();
}

// Sets the buttons that depend on the selection and the page count. With three pages and the last
// one selected, Up and Delete are enabled and Down is grey. The move handlers still check the
// selection themselves.
void CPageListDialog::UpdateButtons()
{
    COlvoDoc* pDoc = m_pView->GetPageDocument();
    if (m_pStrip == nullptr || pDoc == nullptr)
        return;
    const int n = pDoc->GetPageCount();
    const int s = m_pStrip->GetCurSel();
    const struct
    {
        UINT nID;
        bool bEnable;
    } rules[] = {{IDC_PAGE_LIST_UP, s != 0}, {IDC_PAGE_LIST_DOWN, s != n - 1}, {IDC_PAGE_LIST_DELETE, n != 1}};
    for (const auto& rule : rules)
    {
        CWnd* pButton = GetDlgItem(rule.nID);
        if (pButton == nullptr)
            continue;
        // A button going grey must not keep the focus.
        if (!rule.bEnable && GetFocus() == pButton)
            GotoDlgCtrl(GetDlgItem(IDOK));
        pButton->EnableWindow(rule.bEnable);
    }
}

// The common end of the handlers that change pages; it comes after both the view and the strip
// have been changed, since the button states are read from both.
void CPageListDialog::AfterChange()
{
    m_pStrip->Invalidate();
    UpdateButtons();
    m_pView->GetPageDocument()->SetModified();
}

void CPageListDialog::OnInsert()
{
    COlvoDoc* pDoc = m_pView->GetPageDocument();
    // The -1 stands for no existing page, so the new name is compared with the name of each page.
    CPageNameDialog dlg(IDD_PAGE_INSERT, m_pView, -1, this);
    dlg.m_strName = m_pView->GetNewPageName();
    if (dlg.DoModal() != IDOK)
        return;
    const int s = m_pStrip->GetCurSel();
    // With page 2 of five selected, the new page goes to 2 (before), 3 (after) or 5 (at the end).
    // With nothing selected, before and after both give 0.
    const int nIndex = dlg.m_nPosition == CPageNameDialog::AtEnd        ? pDoc->GetPageCount()
                       : dlg.m_nPosition == CPageNameDialog::AfterShown ? s + 1
                                                                        : std::max(s, 0);
    m_pView->InsertPage(nIndex, dlg.m_strName);
    m_pStrip->InsertPage(nIndex, nullptr);
    m_pStrip->SetCurSel(nIndex);
    m_pStrip->ScrollToPage(nIndex);
    AfterChange();
}

void CPageListDialog::OnCopy()
{
    const int s = m_pStrip->GetCurSel();
    if (s < 0)
        return;
    m_pView->DuplicatePage(s, -1, TRUE);
    // The strip puts the copy directly after its source, so the view must place the duplicated
    // page there as well.
    m_pStrip->InsertPage(s + 1, nullptr);
    m_pStrip->SetCurSel(s + 1);
    m_pStrip->ScrollToPage(s + 1);
    AfterChange();
}

void CPageListDialog::OnDelete()
{
    const int s = m_pStrip->GetCurSel();
    // The view can refuse the deletion; the strip is then left as it was.
    if (s < 0 || !m_pView->DeletePage(s))
        return;
    // RemovePage hands over the thumbnail bitmap, which must be freed here as its page is gone.
    delete m_pStrip->RemovePage(s);
    // The view has chosen a new current page by now, and the strip follows it.
    m_pStrip->SetCurSel(m_pView->GetPageDocument()->GetCurrentPageIndex());
    AfterChange();
}

void CPageListDialog::OnRename()
{
    const int s = m_pStrip->GetCurSel();
    const char* pszName = m_pView->GetPageDocument()->GetPageName(s);
    if (pszName == nullptr)
        return;
    // The page's own index is passed along so that keeping its present name does not count as a
    // duplicate.
    CPageNameDialog dlg(IDD_PAGE_RENAME, m_pView, s, this);
    dlg.m_strName = pszName;
    if (dlg.DoModal() != IDOK)
        return;
    m_pView->RenamePage(s, dlg.m_strName);
    if (CWnd* pView = m_pView->GetPageWindow())
        pView->Invalidate();
    AfterChange();
}

void CPageListDialog::MoveThumbnail(int s, int t)
{
    // The bitmap is owned here between removal and insertion, then released to the strip, so the
    // thumbnail moves along with its page. The target t counts in the list with s already taken
    // out.
    std::unique_ptr<CBitmap> pThumb(m_pStrip->RemovePage(s));
    m_pStrip->InsertPage(t, pThumb.release());
    m_pStrip->SetCurSel(t);
    m_pStrip->ScrollToPage(t);
}

void CPageListDialog::OnMoveUp()
{
    const int s = m_pStrip->GetCurSel();
    if (s <= 0)
        return;
    // The pages are swapped first and the new index selected afterwards, so the view stays on the
    // page that moved.
    m_pView->SwapPages(s, s - 1);
    m_pView->SelectPage(s - 1);
    MoveThumbnail(s, s - 1);
    AfterChange();
}

void CPageListDialog::OnMoveDown()
{
    const int s = m_pStrip->GetCurSel();
    if (s < 0 || s >= m_pView->GetPageDocument()->GetPageCount() - 1)
        return;
    m_pView->SwapPages(s, s + 1);
    m_pView->SelectPage(s + 1);
    MoveThumbnail(s, s + 1);
    AfterChange();
}

void CPageListDialog::OnStripSelChange()
{
    UpdateButtons();
}

void CPageListDialog::OnStripDrop(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    const int s = m_pStrip->GetCurSel();
    const int n = m_pView->GetPageDocument()->GetPageCount();
    const int t = m_pStrip->GetDropPosition();
    // A drop position equal to the page count is valid and means behind the last page.
    if (s < 0 || s >= n || t < 0 || t > n)
        return;
    // The drop position is an insertion point in the old numbering, so a
    // page moving down lands one before it.
    int nTarget = t;
    if (s < t)
    {
        // Swapping neighbours step by step keeps the other pages in order. Moving page 1 to
        // position 4 swaps 1 with 2 and 2 with 3, and the page ends at 3.
        for (int i = s; i <= t - 2; ++i)
            m_pView->SwapPages(i, i + 1);
        nTarget = t - 1;
    }
    else
    {
        // Moving page 3 to position 1 swaps 3 with 2 and 2 with 1. A drop on its own position
        // swaps nothing.
        for (int i = s; i >= t + 1; --i)
            m_pView->SwapPages(i, i - 1);
    }
    m_pView->SelectPage(nTarget);
    MoveThumbnail(s, nTarget);
    AfterChange();
}

void CPageListDialog::OnOK()
{
    // The view changes to the page selected in the strip before the dialog closes.
    if (m_pStrip != nullptr && m_pStrip->GetCurSel() >= 0)
        m_pView->SelectPage(m_pStrip->GetCurSel());
    EndDialog(IDOK);
}

// Moves the buttons sideways with the right edge and stretches the placeholder over the room left
// of them. Calls before the strip exists or while the dialog is hidden are ignored.
void CPageListDialog::Layout(int cx, int cy)
{
    CWnd* pHolder = GetDlgItem(kHolderID);
    if (m_pStrip == nullptr || pHolder == nullptr || !IsWindowVisible())
        return;
    int nButtonLeft = cx;
    for (UINT nID : kButtons)
    {
        CWnd* pButton = GetDlgItem(nID);
        CRect rc = ChildRect(this, pButton);
        // Only the horizontal position changes. With a width of 500 and a margin of 10, each
        // button's right edge comes to 490.
        rc.OffsetRect(cx - m_nRightMargin - rc.right, 0);
        pButton->MoveWindow(&rc);
        nButtonLeft = std::min<int>(nButtonLeft, rc.left);
    }
    CRect rcHolder = ChildRect(this, pHolder);
    // The limits keep the rectangle from turning inside out when there is too little room.
    rcHolder.right = std::max<int>(rcHolder.left, nButtonLeft - m_nRightMargin);
    rcHolder.bottom = std::max<int>(rcHolder.top, cy - m_nRightMargin);
    pHolder->MoveWindow(&rcHolder);
    // The strip is placed from the placeholder's new client area, so the placeholder has to be
    // moved first.
    m_pStrip->MoveWindow(HolderClient(this, pHolder));
    m_pStrip->Invalidate();
    if (m_grip.GetSafeHwnd() != nullptr)
        m_grip.MoveWindow(GripClientRect());
    Invalidate();
}

void CPageListDialog::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    Layout(cx, cy);
}

void CPageListDialog::OnWindowPosChanging(WINDOWPOS* lpwndpos)
{
    CDialog::OnWindowPosChanging(lpwndpos);
    // Sizes are raised to the minimum only when this change really sets a size and OnInitDialog
    // has worked the minimum out.
    if ((lpwndpos->flags & SWP_NOSIZE) == 0 && m_minSize.cx > 0)
    {
        lpwndpos->cx = std::max<int>(lpwndpos->cx, m_minSize.cx);
        lpwndpos->cy = std::max<int>(lpwndpos->cy, m_minSize.cy);
    }
}

// A square as wide as a vertical scroll bar, given in screen coordinates because hit tests arrive
// in them.
CRect CPageListDialog::GetGripRect() const
{
    CRect rc;
    GetClientRect(&rc);
    const int nSize = GetSystemMetrics(SM_CXVSCROLL);
    rc.left = rc.right - nSize;
    rc.top = rc.bottom - nSize;
    ClientToScreen(&rc);
    return rc;
}

LRESULT CPageListDialog::OnNcHitTest(CPoint point)
{
    // Answering HTBOTTOMRIGHT makes Windows treat the square as the sizing corner of the frame.
    if (GetGripRect().PtInRect(point))
        return HTBOTTOMRIGHT;
    return CDialog::OnNcHitTest(point);
}

void CPageListDialog::CSizeGrip::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
    DrawSizeGrip(&dc, rc, 3);
}

LRESULT CPageListDialog::CSizeGrip::OnNcHitTest(CPoint)
{
    return HTBOTTOMRIGHT;
}

void CPageListDialog::CSizeGrip::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The grip lies in the client area, so a press there sizes the dialog
    // as a press on its corner would.
    if (!AfxSizeFrameFromGrip(this, point))
        CWnd::OnLButtonDown(nFlags, point);
}

BOOL CPageListDialog::CSizeGrip::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // The base class chooses the cursor only if the grip cursor was not set.
    return AfxSetGripCursor(this) || CWnd::OnSetCursor(pWnd, nHitTest, message);
}
