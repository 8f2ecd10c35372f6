/*
 * Builds and runs the inside of the affinity wizard page: a theme edit, tab controls for
 * categories, islands and pages, and two card panes laid over the first two tab controls. The
 * page's window procedure offers messages to OnPageMessage first, which handles sizing, tab
 * changes and the splitter drag. Sizes flow from RelayoutPanes through PlacePaneInTab to the
 * panes, and a finished drag only stores a new split and lays out again. A null source pane means
 * that Create has not got that far, and many methods then return early. A filter on the
 * application object catches Escape and the wheel.
 */
#include "wizards/affinity/AffinityPageWnd.h"

#include "document/OlvoPage.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiDefs.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/Messages.h"
#include "framework/win/SystemMetrics.h"
#include "framework/win/TabCtrl.h"
#include "framework/win/WinApp.h"
#include "ui/controls/OlvoTabCtrl.h"
#include "wizards/affinity/AffinityModel.h"
#include "wizards/affinity/IslandPane.h"
#include "wizards/affinity/SourceCardPane.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>

namespace
{

// The label is the toolkit's own widget, so its text is the toolkit's too.
constexpr char kThemeLabelUtf8[] = "\u30c6\u30fc\u30de(&T):";
constexpr int kMargin = 8;
constexpr int kThemeTop = 8;
constexpr int kThemeHeight = 22;
constexpr int kLabelWidth = 72;
constexpr int kPaneInset = 4;

// Counts a widget as within itself, which isAncestorOf alone does not, and answers false for null
// on either side.
bool IsWithin(const QWidget* pWidget, const QWidget* pAncestor)
{
    return pWidget != nullptr && pAncestor != nullptr && (pWidget == pAncestor || pAncestor->isAncestorOf(pWidget));
}

// The framework's edit that a focused widget belongs to, if any.
CEdit* EditOf(QWidget* pWidget)
{
    // Climbs to the nearest widget that has a CWnd and stops there: a widget inside an edit finds
    // the edit, while one inside another kind of window gives null even if an edit lies further
    // up.
    for (QWidget* p = pWidget; p != nullptr; p = p->parentWidget())
        if (CWnd* pWnd = CWnd::FromWidget(p))
            return dynamic_cast<CEdit*>(pWnd);
    return nullptr;
}

} // namespace

// ---- the page's own parts

void CCreate::CreatePageWindow()
{
    if (GetSafeHwnd() == nullptr)
        return;
    auto pWnd = std::make_unique<CAffinityPageWnd>(*this);
    // The page learns of the panes before Create runs, so messages sent while the children are
    // made already reach OnPageMessage. It gets a raw pointer; m_pPageWnd is the owner.
    SetPanes(pWnd.get());
    m_pPageWnd = std::move(pWnd);
    static_cast<CAffinityPageWnd*>(m_pPageWnd.get())->Create();
}

// A TRUE from OnPageMessage ends the message here with its lResult, which is 0 unless the handler
// sets it; after a FALSE the base class decides the answer.
LRESULT CCreate::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    if (m_pPanes->OnPageMessage(message, wParam, lParam, &lResult))
        return lResult;
    return CPropertyPage::WindowProc(message, wParam, lParam);
}

// ---- CAffinityPageWnd

CAffinityPageWnd::CAffinityPageWnd(CCreate& page) : m_page(page) {}

CAffinityPageWnd::~CAffinityPageWnd()
{
    // Messages of the windows going now find the page without panes.
    m_page.SetPanes(nullptr);
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeEventFilter(this);
    delete m_pSplitLine.data();
    // The panes and edits before the tab controls they stand over.
    m_pSourcePane.reset();
    m_pIslandPane.reset();
    if (m_themeEdit.GetSafeHwnd() != nullptr)
        m_themeEdit.DestroyWindow();
    // The slots are null when Create never ran, and a control may have lost its window earlier;
    // both are passed over.
    for (auto& pTabs : m_pOwnedTabs)
        if (pTabs != nullptr && pTabs->GetSafeHwnd() != nullptr)
            pTabs->DestroyWindow();
}

// The scroll bar's width is the unit, so the minimum follows the system setting: a bar of 17
// pixels gives 238.
int CAffinityPageWnd::GetMinPaneWidth() const
{
    return 14 * GetSystemMetrics(SM_CXVSCROLL);
}

// Makes the tab controls and panes with placeholder rectangles, fills the tabs from the page
// states and only then lays everything out, so the layout measures real tab rows. The theme edit
// is the exception: the top and height it gets here stay, and RelayoutPanes places the panes below
// them.
void CAffinityPageWnd::Create()
{
    CRect rc;
    m_page.GetClientRect(&rc);
    m_rcLabel = CRect(kMargin, kThemeTop + 4, kMargin + kLabelWidth, kThemeTop + kThemeHeight);
    m_themeEdit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL,
                       CRect(m_rcLabel.right, kThemeTop, rc.right - kMargin, kThemeTop + kThemeHeight), &m_page,
                       kThemeEditId);
    if (QWidget* pPage = m_page.GetWidget())
    {
        // The page is the window's colour inside; the panes paint their own.
        QPalette palette = pPage->palette();
        // COLORREF keeps red in its lowest byte, unlike QColor's integer form, so the channels are
        // passed one by one.
        palette.setColor(QPalette::Window,
                         QColor(GetRValue(GetSysColor(COLOR_WINDOW)), GetGValue(GetSysColor(COLOR_WINDOW)),
                                GetBValue(GetSysColor(COLOR_WINDOW))));
        pPage->setPalette(palette);
        // A child widget does not fill itself with its palette's Window colour unless this is set,
        // and the WM_ERASEBKGND case in OnPageMessage paints nothing.
        pPage->setAutoFillBackground(true);
        // The page's widget owns the label as its child, so the destructor has nothing to delete
        // for it.
        auto* pLabel = new QLabel(QString::fromUtf8(kThemeLabelUtf8), pPage);
        pLabel->setObjectName("AffinityThemeLabel");
        pLabel->setGeometry(m_rcLabel.left, m_rcLabel.top, m_rcLabel.Width(), m_rcLabel.Height());
        // The buddy lets the label's mnemonic, Alt+T, move the focus to the edit.
        if (QWidget* pEdit = m_themeEdit.GetWidget())
            pLabel->setBuddy(pEdit);
        pLabel->show();
    }
    const UINT ids[3] = {kSourceTabId, kIslandTabId, kPageTabId};
    for (int i = 0; i < 3; ++i)
    {
        m_pOwnedTabs[i] = std::make_unique<COlvoTabCtrl>();
        m_pOwnedTabs[i]->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 100, 100), &m_page, ids[i]);
    }
    // Plain pointers into m_pOwnedTabs, in the order of ids; the array keeps the controls alive.
    m_pSourceTabs = m_pOwnedTabs[0].get();
    m_pIslandTabs = m_pOwnedTabs[1].get();
    m_pPageTabs = m_pOwnedTabs[2].get();
    const COLORREF crWindow = GetSysColor(COLOR_WINDOW);
    for (COlvoTabCtrl* pTabs : {m_pSourceTabs, m_pIslandTabs})
    {
        pTabs->SetBkColor(crWindow);
        pTabs->ModifyStyleEx(0, COlvoTabCtrl::kRowAreaStyle);
    }
    if (m_page.m_nModeLeftAlign != 0)
        m_pIslandTabs->ModifyStyle(0, COlvoTabCtrl::kLeftAlignStyle);

    // Panes over their tab controls' page areas, made after them so they
    // stand in front.
    m_pSourcePane = std::make_unique<CSourceCardPane>(&m_page);
    m_pSourcePane->Create(CRect(0, 0, 100, 100), &m_page, kSourcePaneId);
    m_pIslandPane = std::make_unique<CIslandPane>(&m_page);
    m_pIslandPane->Create(CRect(0, 0, 100, 100), &m_page, kIslandPaneId);

    for (int i = 0; i < m_page.GetPageCount(); ++i)
    {
        CAffinityPage* pState = m_page.GetPageState(i);
        // A page without a state still gets a tab, with an empty name, so tab index and page index
        // stay equal; SelectPage is given the tab index as the page.
        CString strName = pState != nullptr ? CString(pState->szPageName) : CString();
        TCITEM item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<LPSTR>(strName.GetString());
        m_pPageTabs->InsertItem(i, &item);
    }
    m_pPageTabs->SetCurSel(m_page.GetCurrentPage());

    // Covers each page at stage 1, not just the current one, and runs before the source pane loads
    // its tabs and cards below.
    for (int i = 0; i < m_page.GetPageCount(); ++i)
    {
        CAffinityPage* pState = m_page.GetPageState(i);
        if (pState != nullptr && pState->nStage == 1)
            m_page.PackCategory(*pState);
    }
    if (CAffinityPage* pState = m_page.GetCurrentPageState())
        m_themeEdit.SetWindowText(pState->szTheme);

    m_pSourcePane->BindTabControl(m_pSourceTabs);
    m_pSourcePane->ReloadCategoryTabs();
    m_pIslandPane->BindTabControl(m_pIslandTabs);
    if (CAffinityPage* pState = m_page.GetCurrentPageState())
        m_pIslandPane->ShowIslands(*pState);

    // LayoutPanes gives the pane its real size first; until then it has the 100 by 100
    // placeholder, which Layout would have to work with.
    LayoutPanes();
    m_pSourcePane->Layout();
    SelectIsland(0);
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->installEventFilter(this);
}

// ---- layout

void CAffinityPageWnd::LayoutPanes()
{
    if (m_pSourcePane == nullptr)
        return;
    CRect rc;
    m_page.GetClientRect(&rc);
    RelayoutPanes(rc.Width(), rc.Height());
}

// Puts the page tabs along the bottom, stretches the theme edit and shares the rest between the
// two tab controls, or gives it to the source tabs alone while collecting. A tab control must be
// moved before PlacePaneInTab is called for it, since the pane's rectangle is measured from it.
void CAffinityPageWnd::RelayoutPanes(int w, int h)
{
    if (m_pSourcePane == nullptr)
        return;
    const int t = std::max(m_pPageTabs->GetRowHeight() + 4, 22);
    m_pPageTabs->MoveWindow(0, h - t, w, t);
    CRect rcTheme;
    m_themeEdit.GetWindowRect(&rcTheme);
    m_page.ScreenToClient(&rcTheme);
    m_themeEdit.MoveWindow(rcTheme.left, rcTheme.top, std::max<int>(w - rcTheme.left - kMargin, 1), rcTheme.Height());
    const int top = rcTheme.bottom + 12;
    // With the theme edit ending at 30, h = 500 and t = 24, top is 42 and height 426, so the tab
    // controls end at 468, 8 above the page tabs at 476.
    const int height = std::max<int>(h - (rcTheme.bottom + t + 20), 1);
    const int nMin = GetMinPaneWidth() - 8;
    if (!m_page.IsCollecting())
    {
        // The 18 is a margin of 8 on each side and the gap of 2 between the controls. With w = 818
        // and a split of 500, u is 800 and both get 400: the left one spans 8 to 408, the right
        // one 410 to 810.
        const int u = w - 18;
        int left = std::max(m_page.GetSplitPerMille() * u / 1000, nMin);
        int right = u - left;
        if (right < nMin)
        {
            // The right side gets its minimum at the left's cost, and if that leaves the left
            // short, both get half. With nMin = 230, u = 400 and a split of 500, left goes from
            // 230 to 170, then both become 200.
            left = u - nMin;
            right = nMin;
            if (left < nMin)
            {
                left = u / 2;
                right = u - left;
            }
        }
        m_pSourceTabs->MoveWindow(8, top, std::max(left, 1), height);
        m_pIslandTabs->MoveWindow(left + 10, top, std::max(right, 1), height);
        m_pIslandTabs->ShowWindow(SW_SHOW);
        m_pIslandPane->ShowWindow(SW_SHOW);
        PlacePaneInTab(*m_pIslandTabs, *m_pIslandPane);
    }
    else
    {
        // Hiding the island tabs also switches the splitter off, as SplitterRect is empty while
        // they are not visible.
        m_pIslandTabs->ShowWindow(SW_HIDE);
        m_pIslandPane->ShowWindow(SW_HIDE);
        m_pSourceTabs->MoveWindow(8, top, std::max(w - 16, 1), height);
    }
    PlacePaneInTab(*m_pSourceTabs, *m_pSourcePane);
    m_page.UpdateWizardButtons();
    m_page.Invalidate();
}

// Covers the tab control's page area: its rectangle in page coordinates, less the visible tab rows
// at the top, less the inset all round. Tabs at (8, 42, 408, 468) with one row of 20 put the pane
// at (12, 66, 404, 464).
void CAffinityPageWnd::PlacePaneInTab(COlvoTabCtrl& tabs, CWnd& pane)
{
    CRect rc;
    tabs.GetWindowRect(&rc);
    m_page.ScreenToClient(&rc);
    rc.top += tabs.GetVisibleRowCount() * tabs.GetRowHeight();
    rc.DeflateRect(kPaneInset, kPaneInset);
    // A control smaller than its rows and insets would give an empty or reversed rectangle, so
    // width and height are kept to at least 1.
    if (rc.Width() < 1)
        rc.right = rc.left + 1;
    if (rc.Height() < 1)
        rc.bottom = rc.top + 1;
    CRect rcOld;
    pane.GetWindowRect(&rcOld);
    m_page.ScreenToClient(&rcOld);
    if (rcOld != rc)
        pane.MoveWindow(&rc);
}

// The gap between the tab controls, widened by a pixel on each side: with edges at 408 and 410 it
// runs from 407 up to, but not including, 411. While collecting it is empty, so no point hits it.
CRect CAffinityPageWnd::SplitterRect() const
{
    if (m_pSourceTabs == nullptr || !m_pIslandTabs->IsWindowVisible())
        return CRect();
    CRect rcLeft, rcRight;
    m_pSourceTabs->GetWindowRect(&rcLeft);
    m_pIslandTabs->GetWindowRect(&rcRight);
    m_page.ScreenToClient(&rcLeft);
    m_page.ScreenToClient(&rcRight);
    return CRect(rcLeft.right - 1, rcLeft.top, rcRight.left + 1, rcLeft.bottom);
}

// Leaves each side its minimum, or splits in the middle when the page has no room for two. With a
// minimum of 238, a width of 800 allows 238 to 562. The early return also keeps the bounds of
// std::clamp in order, which it requires.
int CAffinityPageWnd::ClampSplitX(int x) const
{
    CRect rc;
    m_page.GetClientRect(&rc);
    const int nMin = GetMinPaneWidth();
    if (rc.Width() <= 2 * nMin)
        return rc.Width() / 2;
    return std::clamp(x, nMin, rc.Width() - nMin);
}

// Null before the first drag and also between drags, when the line is kept but hidden.
QWidget* CAffinityPageWnd::GetSplitterLine() const
{
    return m_pSplitLine != nullptr && m_pSplitLine->isVisible() ? m_pSplitLine.data() : nullptr;
}

void CAffinityPageWnd::ShowSplitterLine(int x)
{
    QWidget* pPage = m_page.GetWidget();
    if (pPage == nullptr)
        return;
    if (m_pSplitLine == nullptr)
    {
        // An overlay over the page and its children: nothing under it is
        // painted over.
        m_pSplitLine = new QWidget(pPage);
        m_pSplitLine->setObjectName("AffinitySplitterLine");
        // The line lies under the pointer during a drag; mouse events pass through it to the page.
        m_pSplitLine->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_pSplitLine->setAutoFillBackground(true);
        QPalette palette = m_pSplitLine->palette();
        palette.setColor(QPalette::Window, Qt::black);
        m_pSplitLine->setPalette(palette);
    }
    CRect rcTabs;
    m_pPageTabs->GetWindowRect(&rcTabs);
    m_page.ScreenToClient(&rcTabs);
    m_pSplitLine->setGeometry(x - 1, 0, 2, std::max<int>(rcTabs.top, 1));
    m_pSplitLine->raise();
    m_pSplitLine->show();
}

// ---- what the page asks

void CAffinityPageWnd::CommitCellEdits()
{
    if (m_pSourcePane != nullptr)
        m_pSourcePane->CommitCellEdits();
}

// Calls come in pairs, off and then on: changes made between them show at the second call, which
// repaints the page and its children at once.
void CAffinityPageWnd::SetRedraw(bool bOn)
{
    m_page.SetRedraw(bOn ? TRUE : FALSE);
    if (bOn)
        m_page.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void CAffinityPageWnd::RefillSourceCards()
{
    if (m_pSourcePane == nullptr)
        return;
    m_pSourcePane->ReloadCategoryTabs();
    m_pSourcePane->Layout();
}

void CAffinityPageWnd::ShowIslands(const CAffinityPage& page)
{
    m_themeEdit.SetWindowText(page.szTheme);
    if (m_pIslandPane != nullptr)
        m_pIslandPane->ShowIslands(page);
}

void CAffinityPageWnd::UpdateIslandTab(int nIsland)
{
    if (m_pIslandPane != nullptr)
        m_pIslandPane->UpdateIslandTab(nIsland);
}

void CAffinityPageWnd::SelectIsland(int nIsland)
{
    if (m_pIslandPane != nullptr)
        m_pIslandPane->SelectIsland(nIsland);
}

void CAffinityPageWnd::InsertCategoryTab(const CString& strName)
{
    if (m_pSourcePane != nullptr)
        m_pSourcePane->InsertCategoryTab(strName, 0);
}

void CAffinityPageWnd::HideCellEdits()
{
    if (m_pSourcePane == nullptr)
        return;
    // The null that GetCellEdit gives past the last cell is what ends the loop.
    for (int j = 0; CCardCellEdit* pCell = m_pSourcePane->GetCellEdit(j); ++j)
        pCell->ShowWindow(SW_HIDE);
}

// ---- switching

void CAffinityPageWnd::SelectPage(int nPage)
{
    if (nPage < 0 || nPage >= m_page.GetPageCount() || nPage == m_page.GetCurrentPage())
        return;
    // Open cells belong to the page being left, so their text is committed before SetCurrentPage
    // changes which page that is.
    if (!m_page.IsCollecting())
        m_pSourcePane->CommitCellEdits();
    m_page.SetCurrentPage(nPage);
    SetRedraw(false);
    m_page.ShowIslands();
    // The new page's categories may need another number of tab rows, which PlacePaneInTab
    // subtracts, so the tabs are reloaded before LayoutPanes; the cards are laid out last, in the
    // pane's final size.
    m_pSourcePane->ReloadCategoryTabs();
    LayoutPanes();
    m_pSourcePane->Layout();
    SetRedraw(true);
    ShowHeadings(m_page.GetCurrentPageState()->headings);
}

void CAffinityPageWnd::OnTabSelected(UINT nID)
{
    CAffinityPage* pState = m_page.GetCurrentPageState();
    if (pState == nullptr)
        return;
    if (nID == kPageTabId)
    {
        if (AfxGetApp() != nullptr)
            AfxGetApp()->RunIdle();
        SelectPage(m_pPageTabs->GetCurSel());
        return;
    }
    // The page tabs' branch leaves committing to SelectPage. For the other two it happens here,
    // while nCurrentCategory still names the category the open cells belong to.
    m_pSourcePane->CommitCellEdits();
    if (nID == kSourceTabId)
    {
        const int nSel = m_pSourceTabs->GetCurSel();
        if (nSel < 0 || nSel >= pState->GetCategoryCount())
            return;
        pState->nCurrentCategory = nSel;
        m_pSourcePane->Refill();
        m_pSourcePane->ShowCellEdits(m_page.GetTextEditMode());
        m_pSourcePane->Invalidate();
    }
    else if (nID == kIslandTabId)
        SelectIsland(m_pIslandTabs->GetCurSel());
}

// ---- the page's messages

BOOL CAffinityPageWnd::OnPageMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Create makes the tab controls before the source pane, so all three exist once this test is
    // passed.
    if (m_pSourcePane == nullptr)
        return FALSE;
    switch (message)
    {
    case WM_SIZE:
        // The base class does its own sizing first. It is called directly because the TRUE below
        // keeps WindowProc from passing the message on.
        m_page.CPropertyPage::WindowProc(message, wParam, lParam);
        RelayoutPanes(LOWORD(lParam), HIWORD(lParam));
        *pResult = 0;
        return TRUE;
    case WM_ERASEBKGND:
        *pResult = 1;
        return TRUE;
    case WM_NOTIFY: {
        const auto* pHdr = reinterpret_cast<const NMHDR*>(lParam);
        if (pHdr == nullptr)
            return FALSE;
        const UINT nID = static_cast<UINT>(pHdr->idFrom);
        if (pHdr->code == TCN_SELCHANGE && (nID == kSourceTabId || nID == kIslandTabId || nID == kPageTabId))
        {
            OnTabSelected(nID);
            *pResult = 0;
            return TRUE;
        }
        // PlacePaneInTab reads the visible row count afresh, so the pane moves down or up with the
        // tab rows.
        if (pHdr->code == COlvoTabCtrl::kRowAreaChangedNotify)
        {
            if (nID == kSourceTabId)
                PlacePaneInTab(*m_pSourceTabs, *m_pSourcePane);
            else if (nID == kIslandTabId)
                PlacePaneInTab(*m_pIslandTabs, *m_pIslandPane);
            *pResult = 0;
            return TRUE;
        }
        return FALSE;
    }
    case WM_LBUTTONDOWN: {
        const CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        if (SplitterRect().PtInRect(pt))
        {
            m_bSplitting = true;
            // With the capture, moves and the release reach the page even when the pointer is over
            // a pane.
            m_page.SetCapture();
            ShowSplitterLine(ClampSplitX(pt.x));
        }
        else
            HideCellEdits();
        *pResult = 0;
        return TRUE;
    }
    case WM_MOUSEMOVE: {
        // GET_X_LPARAM keeps the sign: a drag past the page's left edge gives a negative x, which
        // clamps to the left minimum, where an unsigned reading would jump to the right one.
        const CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        if (m_bSplitting)
            ShowSplitterLine(ClampSplitX(pt.x));
        else if (QWidget* pPage = m_page.GetWidget())
        {
            if (SplitterRect().PtInRect(pt))
                pPage->setCursor(Qt::SplitHCursor);
            else
                pPage->unsetCursor();
        }
        *pResult = 0;
        return TRUE;
    }
    case WM_LBUTTONUP: {
        if (!m_bSplitting)
            return FALSE;
        // Cleared first, so a message sent while the capture is let go finds no drag running.
        m_bSplitting = false;
        if (QWidget* pPage = m_page.GetWidget())
            pPage->releaseMouse();
        if (CWnd::GetCapture() == &m_page)
            m_page.SendMessage(WM_CANCELMODE);
        if (m_pSplitLine != nullptr)
            m_pSplitLine->hide();
        const int x = ClampSplitX(GET_X_LPARAM(lParam));
        CRect rc;
        m_page.GetClientRect(&rc);
        // The split is stored in thousandths of the page width, so it keeps its proportion when
        // the page is resized. In a page 800 wide, x = 300 gives 375; RelayoutPanes turns that
        // into 375 * 782 / 1000 = 293, and the left control ends at 301.
        if (rc.Width() > 0)
            m_page.SetSplitPerMille(x * 1000 / rc.Width());
        LayoutPanes();
        m_page.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        *pResult = 0;
        return TRUE;
    }
    case WM_SYSCOLORCHANGE:
        m_pSourceTabs->SetBkColor(GetSysColor(COLOR_WINDOW));
        m_pIslandTabs->SetBkColor(GetSysColor(COLOR_WINDOW));
        return FALSE;
    // The destructor removes the filter too; removing one that is no longer installed does
    // nothing.
    case WM_DESTROY:
        if (QCoreApplication::instance() != nullptr)
            QCoreApplication::instance()->removeEventFilter(this);
        return FALSE;
    default:
        return FALSE;
    }
}

// Sees events of the whole application, so each branch first checks that the event concerns the
// page's window. True swallows an event, false lets it go on.
bool CAffinityPageWnd::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    QWidget* pPage = m_page.GetWidget();
    if (pPage == nullptr || m_pSourcePane == nullptr)
        return false;
    if (pEvent->type() == QEvent::KeyPress || pEvent->type() == QEvent::ShortcutOverride)
    {
        auto* pKey = static_cast<QKeyEvent*>(pEvent);
        // While another window is active, such as a dialog in front of the wizard, Escape is left
        // to it.
        if (pKey->key() != Qt::Key_Escape || QApplication::activeWindow() != pPage->window())
            return false;
        QWidget* pFocus = QApplication::focusWidget();
        CEdit* pEdit = EditOf(pFocus);
        // During composition Escape belongs to the input method.
        if (pEdit != nullptr && pEdit->IsImeComposing())
            return false;
        // Qt sends ShortcutOverride ahead of the key press; once accepted, the key comes back here
        // as a KeyPress and reaches the hiding below.
        if (pEvent->type() == QEvent::ShortcutOverride)
        {
            // Taken here, so no shortcut of the sheet sees it either.
            pEvent->accept();
            return true;
        }
        if (pEdit == nullptr && !m_page.IsCollecting())
            HideCellEdits();
        return true;
    }
    if (pEvent->type() == QEvent::Wheel)
    {
        auto* pWheel = static_cast<QWheelEvent*>(pEvent);
        auto* pTarget = qobject_cast<QWidget*>(pWatched);
        if (pTarget == nullptr || !IsWithin(pTarget, pPage->window()))
            return false;
        const QPoint ptGlobal = pWheel->globalPosition().toPoint();
        // The pane under the pointer gets the wheel, wherever the focus was. A hidden pane is
        // skipped, as the island pane is while collecting.
        for (CWnd* pPane : {static_cast<CWnd*>(m_pSourcePane.get()), static_cast<CWnd*>(m_pIslandPane.get())})
        {
            QWidget* pPaneWidget = pPane->GetWidget();
            if (pPaneWidget == nullptr || !pPaneWidget->isVisible())
                continue;
            if (!pPaneWidget->rect().contains(pPaneWidget->mapFromGlobal(ptGlobal)))
                continue;
            const int nDelta = pWheel->angleDelta().y();
            // A purely horizontal movement has y = 0; it is swallowed without moving the focus.
            if (nDelta == 0)
                return true;
            pPane->SetFocus();
            // The delta travels as 16 bits in the high word: -120 becomes 0xFF88 and reads as -120
            // again when taken as a signed short. The position is in screen coordinates, as
            // WM_MOUSEWHEEL expects.
            pPane->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(nDelta))),
                               MAKELPARAM(ptGlobal.x(), ptGlobal.y()));
            return true;
        }
    }
    return false;
}
