/*
 * Runs a set of pages as a tabbed dialog or a wizard. SheetTemplate describes the button row,
 * OnInitDialog adds Qt's tabs and sizes the sheet with Layout, and Activate makes a page's window
 * when it is first needed. Clicks, keys and PSM_xxx messages end in DefWindowProc or OnButton,
 * which question the pages through Notify. A change of page is KillActive, then Activate, then
 * ShowActive, which records the page in m_nActive; SyncTabs then brings Qt's tabs into line with
 * it.
 */
#include "framework/win/PropertySheet.h"

#include "framework/core/CodePage.h"
#include "framework/core/MulDiv.h"
#include "framework/win/Button.h"
#include "framework/win/ControlFont.h"
#include "framework/win/ControlPrivate.h"
#include "framework/win/Keys.h"
#include "framework/win/TabCtrl.h"
#include "framework/win/WinApp.h"
#include "framework/win/WndPrivate.h"

#include <QApplication>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>

IMPLEMENT_DYNAMIC(CPropertySheet, CDialog)

namespace
{

constexpr UINT IDC_WIZLINE = 0xFFFF;

// The sheet's own texts, as the platform's Japanese edition shows them.
struct SheetTexts
{
    CString ok = "OK";
    CString cancel = Utf8ToCp932("キャンセル");
    CString apply = Utf8ToCp932("適用(&A)");
    CString help = Utf8ToCp932("ヘルプ");
    CString back = Utf8ToCp932("< 戻る(&B)");
    CString next = Utf8ToCp932("次へ(&N) >");
    CString finish = Utf8ToCp932("完了");
    CString close = Utf8ToCp932("閉じる");
};

// Built at the first call rather than at program start, so the conversions do not depend on the
// order in which other statics are set up. Callers share the one copy.
const SheetTexts& Texts()
{
    static const SheetTexts s_texts;
    return s_texts;
}

// The 50 by 14 dialog units are the size Layout gives the buttons later. WS_VISIBLE is left to the
// caller, so a button made without it starts out hidden.
CDialogItemTemplate ButtonItem(UINT nID, const CString& text, DWORD dwStyle)
{
    CDialogItemTemplate item;
    item.strClass = "Button";
    item.nID = nID;
    item.strText = text;
    item.dwStyle = WS_CHILD | WS_TABSTOP | dwStyle;
    item.cx = 50;
    item.cy = 14;
    return item;
}

// Goes by the style bits and not by what is on the screen, so it also answers for a sheet that has
// not been shown yet.
bool IsUsable(const CWnd* pWnd)
{
    return AfxIsLiveWindow(pWnd) && (pWnd->GetStyle() & WS_VISIBLE) && !(pWnd->GetStyle() & WS_DISABLED);
}

// The child of pParent that holds pWnd (pWnd itself for a child).
CWnd* ChildHolding(const CWnd* pParent, CWnd* pWnd)
{
    // Climbs parent by parent: for an edit field inside a combo box on pParent the combo box comes
    // back. A window without WS_CHILD ends the climb, as what it has above it is an owner and not
    // a container.
    for (CWnd* p = pWnd; AfxIsLiveWindow(p); p = p->GetParent())
    {
        if (p->GetParent() == pParent)
            return p;
        if (!(p->GetStyle() & WS_CHILD))
            return nullptr;
    }
    return nullptr;
}

// The place in window order, which HandleSheetKey compares to see whether Tab has run round; -1
// when pChild is not among the children.
int IndexIn(const CWnd* pParent, const CWnd* pChild)
{
    const std::vector<CWnd*> children = AfxChildWindows(pParent->GetWidget());
    auto it = std::find(children.begin(), children.end(), pChild);
    return it != children.end() ? static_cast<int>(it - children.begin()) : -1;
}

// Where the keyboard enters a dialog: its first (or last) tab stop, and in
// a radio group the checked button.
CWnd* EntryOf(CDialog* pDialog, bool bLast)
{
    CWnd* pCtl = pDialog->GetNextDlgTabItem(nullptr, bLast ? TRUE : FALSE);
    // Checked once more, so that callers get null rather than a control the keyboard cannot use;
    // they then fall back on the default button or leave the focus where it is.
    if (pCtl == nullptr || !IsUsable(pCtl) || !(pCtl->GetStyle() & WS_TABSTOP))
        return nullptr;
    if (!(AfxGetDlgCode(pCtl) & DLGC_RADIOBUTTON))
        return pCtl;
    CWnd* p = pCtl;
    // The walk ends when it is back at pCtl; the child count bounds it too, in case the group does
    // not lead back to its start. With no button checked, pCtl itself is the entry.
    const size_t guard = AfxChildWindows(pDialog->GetWidget()).size();
    for (size_t i = 0; i <= guard && p != nullptr; ++i)
    {
        if ((AfxGetDlgCode(p) & DLGC_RADIOBUTTON) && ::SendMessage(p, BM_GETCHECK, 0, 0) == BST_CHECKED)
            return p;
        p = pDialog->GetNextDlgGroupItem(p, FALSE);
        if (p == pCtl)
            break;
    }
    return pCtl;
}

// Whether the window's focus (also while it is not the active window) is in pWnd.
bool FocusIsIn(const CWnd* pWnd)
{
    if (pWnd == nullptr || pWnd->GetWidget() == nullptr)
        return false;
    QWidget* pFocus = pWnd->GetWidget()->window()->focusWidget();
    return pFocus != nullptr && pWnd->GetWidget()->isAncestorOf(pFocus);
}

} // namespace

CPropertySheet::CPropertySheet() = default;

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
{
    Construct(nIDCaption, pParentWnd, iSelectPage);
}

CPropertySheet::CPropertySheet(LPCSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
{
    Construct(pszCaption, pParentWnd, iSelectPage);
}

// The sheet's tabs as a tab control: a see-through window over Qt's tab
// row that answers the tab control's messages from Qt's tabs.
class CSheetTabCtrl : public CTabCtrl
{
public:
    explicit CSheetTabCtrl(CPropertySheet* pSheet) : m_pSheet(pSheet) {}
    ~CSheetTabCtrl() override { DestroyWindow(); }

    // The sheet's page list stays the master here: questions are answered from Qt's tabs, a tab's
    // text and parameter can be changed, but the number of tabs cannot.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        QTabWidget* pTabs = m_pSheet->m_pTabs;
        // The sheet's OnNcDestroy clears m_pTabs, and messages may still come to this window after
        // that.
        if (pTabs == nullptr)
            return CWnd::DefWindowProc(message, wParam, lParam);
        QTabBar* pBar = pTabs->tabBar();
        const int count = pTabs->count();
        const auto nItem = static_cast<int>(wParam);
        switch (message)
        {
        case TCM_GETITEMCOUNT:
            return count;
        case TCM_GETROWCOUNT:
            return 1;
        case TCM_GETCURSEL:
            return pTabs->currentIndex();
        // Answers the tab selected before, or -1 for an index out of range. As the currentChanged
        // handler does not run, no page is asked, and the tab can differ from m_nActive until
        // SyncTabs next sets it.
        case TCM_SETCURSEL: {
            if (nItem < 0 || nItem >= count)
                return -1;
            const int old = pTabs->currentIndex();
            // The tab moves, the page stays.
            const QSignalBlocker block(pTabs);
            pTabs->setCurrentIndex(nItem);
            return old;
        }
        case TCM_GETITEM: {
            auto* pItem = reinterpret_cast<TCITEM*>(lParam);
            if (pItem == nullptr || nItem < 0 || nItem >= count)
                return FALSE;
            if ((pItem->mask & TCIF_TEXT) && pItem->pszText != nullptr)
                AfxCopyTextTruncated(FromQString(pTabs->tabText(nItem)), pItem->pszText, pItem->cchTextMax);
            if (pItem->mask & TCIF_IMAGE)
                pItem->iImage = -1;
            // The program's parameter lives in Qt's tab data as a 64-bit integer, put there by
            // TCM_SETITEM; a tab that was given none reads as 0.
            if (pItem->mask & TCIF_PARAM)
                pItem->lParam = static_cast<LPARAM>(pBar->tabData(nItem).toLongLong());
            if (pItem->mask & TCIF_STATE)
                pItem->dwState = 0;
            return TRUE;
        }
        case TCM_SETITEM: {
            const auto* pItem = reinterpret_cast<const TCITEM*>(lParam);
            if (pItem == nullptr || nItem < 0 || nItem >= count)
                return FALSE;
            if ((pItem->mask & TCIF_TEXT) && pItem->pszText != nullptr)
                pTabs->setTabText(nItem, AfxControlText(CString(pItem->pszText), true));
            if (pItem->mask & TCIF_PARAM)
                pBar->setTabData(nItem, QVariant::fromValue(static_cast<qlonglong>(pItem->lParam)));
            return TRUE;
        }
        // Tabs follow the page list, which AddPage and RemovePage change and SyncTabs copies to
        // Qt. A tab added or dropped here would have no page to match it.
        case TCM_INSERTITEM:
            return -1;
        case TCM_DELETEITEM:
        case TCM_DELETEALLITEMS:
            return FALSE;
        case TCM_GETITEMRECT: {
            auto* pRect = reinterpret_cast<RECT*>(lParam);
            if (pRect == nullptr || nItem < 0 || nItem >= count || GetWidget() == nullptr)
                return FALSE;
            const QRect r = pBar->tabRect(nItem);
            // Neither widget lies inside the other and mapTo needs an ancestor, so both corners
            // are taken in the top window and subtracted. A tab at (60, 12) there, with this
            // window at (14, 12), gives (46, 0).
            const QPoint at = pBar->mapTo(GetWidget()->window(), r.topLeft()) -
                              GetWidget()->mapTo(GetWidget()->window(), QPoint(0, 0));
            *pRect = RECT{at.x(), at.y(), at.x() + r.width(), at.y() + r.height()};
            return TRUE;
        }
        case TCM_HITTEST: {
            auto* pHit = reinterpret_cast<TCHITTESTINFO*>(lParam);
            if (pHit == nullptr || GetWidget() == nullptr)
                return -1;
            // The reverse of TCM_GETITEMRECT: the point goes up to the top window and down into
            // the tab bar. tabAt answers -1 beside the tabs, which is also the message's answer
            // for a miss.
            const QPoint at = pBar->mapFrom(GetWidget()->window(),
                                            GetWidget()->mapTo(GetWidget()->window(), QPoint(pHit->pt.x, pHit->pt.y)));
            const int hit = pBar->tabAt(at);
            pHit->flags = hit >= 0 ? TCHT_ONITEM : TCHT_NOWHERE;
            return hit;
        }
        case TCM_ADJUSTRECT: {
            // The row of tabs over a pane with a two-pixel edge.
            auto* pRect = reinterpret_cast<RECT*>(lParam);
            if (pRect == nullptr)
                return 0;
            const int top = pBar->sizeHint().height();
            // wParam 0 shrinks a window rectangle to its pane, non-zero grows a pane to the window
            // around it. With tabs 20 high, (0, 0, 200, 100) becomes (2, 22, 198, 98), and the
            // other way turns that back.
            const int sign = wParam != 0 ? -1 : 1;
            pRect->left += sign * 2;
            pRect->right -= sign * 2;
            pRect->top += sign * (top + 2);
            pRect->bottom -= sign * 2;
            return 0;
        }
        case TCM_GETIMAGELIST:
        case TCM_SETIMAGELIST:
            return 0;
        case WM_SETFONT:
            // Qt's tabs draw the text, so they need the font; the base gets it as well because
            // WM_GETFONT is answered there.
            AfxSetWidgetFont(pTabs, wParam, lParam);
            return CTabCtrl::DefWindowProc(message, wParam, lParam);
        case WM_GETFONT:
        case WM_GETDLGCODE:
            return CTabCtrl::DefWindowProc(message, wParam, lParam);
        case WM_WINDOWPOSCHANGED: {
            // Pages are placed by the tab control, so a sheet that moves its
            // tab control moves the tabs and where its pages go with it.
            const QPoint delta = GetWidget() != nullptr ? GetWidget()->pos() - pTabs->pos() : QPoint();
            // Layout puts both widgets at the same corner, so its own placing leaves no difference
            // here. A program's move from (14, 14) to (14, 40) shifts the tabs and m_rcPage down
            // by 26; ShowActive uses the new rectangle when it next places a page.
            if (!delta.isNull())
            {
                pTabs->move(pTabs->pos() + delta);
                m_pSheet->m_rcPage.OffsetRect(delta.x(), delta.y());
            }
            return CWnd::DefWindowProc(message, wParam, lParam);
        }
        default:
            return CWnd::DefWindowProc(message, wParam, lParam);
        }
    }

protected:
    QWidget* CreateWidget(QWidget* pParentWidget) override
    {
        auto* pWidget = new QWidget(pParentWidget);
        // Clicks have to fall through to Qt's tabs beneath, whose currentChanged starts the change
        // of page; this window would otherwise swallow them.
        pWidget->setAttribute(Qt::WA_TransparentForMouseEvents);
        pWidget->setFocusPolicy(Qt::NoFocus);
        return pWidget;
    }

private:
    CPropertySheet* m_pSheet;
};

// DestroyWindow has to run here, while OnNcDestroy still reaches this class's override and the
// members it uses still exist.
CPropertySheet::~CPropertySheet()
{
    DestroyWindow();
}

// Null for a wizard and for a sheet that is not open. The object is kept when its window goes, so
// OnInitDialog can give it a new window at the next opening.
CTabCtrl* CPropertySheet::GetTabControl() const
{
    return m_pTabCtrl != nullptr && m_pTabCtrl->GetSafeHwnd() != nullptr ? m_pTabCtrl.get() : nullptr;
}

// Notes caption, parent and first page without checking the index, since pages are added later;
// OnInitDialog brings it into range.
void CPropertySheet::Construct(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
{
    m_strCaption.Empty();
    if (nIDCaption != 0)
        m_strCaption.LoadString(nIDCaption);
    m_pParentWnd = pParentWnd;
    m_psh.nStartPage = iSelectPage;
}

void CPropertySheet::Construct(LPCSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
{
    m_strCaption = pszCaption != nullptr ? pszCaption : "";
    m_pParentWnd = pParentWnd;
    m_psh.nStartPage = iSelectPage;
}

// ---------------------------------------------------------------------------
// opening

CDialogTemplate CPropertySheet::SheetTemplate(DWORD dwStyle, DWORD dwExStyle) const
{
    const SheetTexts& texts = Texts();
    CDialogTemplate t;
    t.strCaption = m_strCaption;
    t.dwStyle = dwStyle;
    t.dwExStyle = dwExStyle;
    // Layout gives the real size once the pages are known.
    t.cx = 100;
    t.cy = 60;
    // The buttons a mode may need are made at once, shown or not, because later code finds them by
    // id and just shows, hides or enables them. Apply starts disabled until UpdateApply finds a
    // modified page.
    if (IsWizard())
    {
        t.items = {
            ButtonItem(ID_WIZBACK, texts.back, BS_PUSHBUTTON | WS_GROUP | WS_VISIBLE),
            ButtonItem(ID_WIZNEXT, texts.next, BS_DEFPUSHBUTTON | WS_VISIBLE),
            ButtonItem(ID_WIZFINISH, texts.finish, BS_PUSHBUTTON),
            ButtonItem(IDCANCEL, texts.cancel, BS_PUSHBUTTON | WS_VISIBLE),
            ButtonItem(IDHELP, texts.help, BS_PUSHBUTTON),
        };
        CDialogItemTemplate line;
        line.strClass = "Static";
        line.nID = IDC_WIZLINE;
        line.dwStyle = WS_CHILD | WS_VISIBLE | SS_ETCHEDFRAME;
        t.items.push_back(line);
    }
    else
    {
        // PSH_NOAPPLYNOW hides the button but does not leave it out; Layout then gives it a place
        // beyond the visible ones.
        const DWORD applyShown = (m_psh.dwFlags & PSH_NOAPPLYNOW) ? 0 : WS_VISIBLE;
        t.items = {
            ButtonItem(IDOK, texts.ok, BS_DEFPUSHBUTTON | WS_GROUP | WS_VISIBLE),
            ButtonItem(IDCANCEL, texts.cancel, BS_PUSHBUTTON | WS_VISIBLE),
            ButtonItem(ID_APPLY_NOW, texts.apply, BS_PUSHBUTTON | WS_DISABLED | applyShown),
            ButtonItem(IDHELP, texts.help, BS_PUSHBUTTON),
        };
    }
    return t;
}

// Asked before anything is created, so that a sheet without pages, or with a page whose template
// is missing, fails without leaving a half-made window.
bool CPropertySheet::CanOpen() const
{
    if (m_pages.empty())
        return false;
    return std::all_of(m_pages.begin(), m_pages.end(), [](const CPropertyPage* p) {
        return p != nullptr && AfxFindDialogTemplate(p->m_nIDTemplate) != nullptr;
    });
}

// Answers -1 when nothing was opened, because the sheet already has a window or CanOpen refused.
// OnInitDialog ends the dialog with the same -1 when no page is willing to show.
INT_PTR CPropertySheet::DoModal()
{
    if (GetSafeHwnd() != nullptr || !CanOpen())
        return -1;
    InitModalIndirect(SheetTemplate(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0), m_pParentWnd);
    return CDialog::DoModal();
}

BOOL CPropertySheet::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle)
{
    // All bits set stands for the usual frame. WS_VISIBLE is part of it here, while DoModal's
    // template goes without.
    if (dwStyle == static_cast<DWORD>(-1))
        dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
    if (GetSafeHwnd() != nullptr || !CanOpen())
        return FALSE;
    // Set before the window is made, because OnInitDialog reads it to centre the sheet.
    m_pParentWnd = pParentWnd;
    return CreateIndirect(SheetTemplate(dwStyle, dwExStyle), pParentWnd);
}

BOOL CPropertySheet::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Has to come before SyncTabs and Activate: a stale index would select a tab and name a page
    // to be hidden. The wizard flags are reset this early too, so that what the first page sets in
    // its OnSetActive is kept.
    m_nActive = -1;
    m_bCancelToClose = false;
    m_bFinishText = false;
    m_dwWizButtons = PSWIZB_BACK | PSWIZB_NEXT;
    if (!IsWizard())
    {
        m_pTabs = new QTabWidget(GetWidget());
        m_pTabs->setFocusPolicy(Qt::NoFocus);
        m_pTabs->tabBar()->setFocusPolicy(Qt::NoFocus);
        // Beneath the pages, which lie over its pane.
        m_pTabs->lower();
        // Qt has already moved the tab when this runs, so the page is asked afterwards, and
        // SyncTabs puts the tab back if it refused. m_bSyncingTabs keeps SyncTabs' own changes
        // from being taken for clicks. With m_pTabs as context the connection ends together with
        // the tabs.
        QObject::connect(m_pTabs, &QTabWidget::currentChanged, m_pTabs, [this](int nIndex) {
            if (m_bSyncingTabs || !AfxIsLiveWindow(this) || nIndex == m_nActive)
                return;
            // A page that will not go keeps its tab.
            ::SendMessage(this, PSM_SETCURSEL, static_cast<WPARAM>(nIndex), 0);
            SyncTabs();
        });
        SyncTabs();
        m_pTabs->show();
        // After the pages and the buttons, so Qt's tab row lies beneath it.
        if (m_pTabCtrl == nullptr)
            m_pTabCtrl = std::make_unique<CSheetTabCtrl>(this);
        if (m_pTabCtrl->GetSafeHwnd() == nullptr &&
            m_pTabCtrl->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, AFX_IDC_TAB_CONTROL))
        {
            if (GetFont() != nullptr)
                m_pTabCtrl->SetFont(GetFont(), FALSE);
        }
    }
    // Buttons made without WS_VISIBLE stay hidden when the sheet shows.
    for (CWnd* pChild : AfxChildWindows(GetWidget()))
    {
        if (!(pChild->GetStyle() & WS_VISIBLE))
            pChild->ShowWindow(SW_HIDE);
    }
    // Runs once the tabs are filled, since it measures their row, and before Activate, which
    // places the page in m_rcPage.
    Layout();
    if (!(GetStyle() & WS_CHILD))
    {
        // Centred over the owner, as the dialog was before it had its size.
        CRect rc;
        GetClientRect(&rc);
        CWnd* pOwner = m_pParentWnd != nullptr ? m_pParentWnd : AfxGetMainWnd();
        QRect over;
        if (pOwner != nullptr && pOwner != this && pOwner->GetWidget() != nullptr)
            over = pOwner->GetWidget()->window()->frameGeometry();
        else if (QScreen* pScreen = QApplication::primaryScreen())
            over = pScreen->availableGeometry();
        // Half the size is taken off the centre: an owner centred at 960 and a sheet 400 wide give
        // a left edge of 760. A child sheet skips this and stays where it was put.
        MoveWindow(over.center().x() - rc.Width() / 2, over.center().y() - rc.Height() / 2, rc.Width(), rc.Height());
    }
    if (IsWizard())
        UpdateWizardButtons();
    // A start page past the end becomes the last one: 9 with three pages gives 2. The +1 passes
    // over pages that decline towards the later ones; if none takes it, the sheet closes with -1.
    const int nStart = std::min<int>(static_cast<int>(m_psh.nStartPage), GetPageCount() - 1);
    if (!Activate(std::max(nStart, 0), +1))
    {
        EndDialog(-1);
        return FALSE;
    }
    CPropertyPage* pPage = GetActivePage();
    if (CWnd* pFirst = EntryOf(pPage, false))
        pPage->GotoDlgCtrl(pFirst);
    else if (CWnd* pDefault = GetDlgItem(LOWORD(GetDefID())))
        GotoDlgCtrl(pDefault);
    // The focus has been placed above; as on the platform, FALSE keeps the dialog from moving it
    // to its first control.
    return FALSE;
}

void CPropertySheet::OnNcDestroy()
{
    // A sheet opened again opens on the page that was active.
    if (m_nActive >= 0)
        m_psh.nStartPage = static_cast<UINT>(m_nActive);
    m_nActive = -1;
    // The tabs are children of the sheet's widget and go with it. The null pointer is what
    // SyncTabs, Layout and CSheetTabCtrl test before they touch them.
    m_pTabs = nullptr;
    CDialog::OnNcDestroy();
}

// ---------------------------------------------------------------------------
// pages

void CPropertySheet::AddPage(CPropertyPage* pPage)
{
    if (pPage == nullptr || GetPageIndex(pPage) >= 0)
        return;
    m_pages.push_back(pPage);
    // An open sheet shows the new tab at once and may grow, as PageSize takes in pages without a
    // window too. The page's own window waits until Activate first needs it.
    if (GetSafeHwnd() != nullptr)
    {
        SyncTabs();
        Layout();
    }
}

void CPropertySheet::RemovePage(CPropertyPage* pPage)
{
    const int nPage = GetPageIndex(pPage);
    if (nPage >= 0)
        RemovePage(nPage);
}

void CPropertySheet::RemovePage(int nPage)
{
    if (nPage < 0 || nPage >= GetPageCount())
        return;
    CPropertyPage* pPage = m_pages[static_cast<size_t>(nPage)];
    if (GetSafeHwnd() == nullptr)
    {
        m_pages.erase(m_pages.begin() + nPage);
        // Keeps the start on the same page when an earlier one goes: start 2 with page 1 removed
        // becomes 1. Removing the start page itself picks the one before it, or leaves 0.
        if (m_psh.nStartPage > 0 && static_cast<int>(m_psh.nStartPage) >= nPage)
            --m_psh.nStartPage;
        return;
    }
    const bool bWasActive = nPage == m_nActive;
    // Read while the page still has its window, as the focus is lost with it. m_nActive is also
    // put right before DestroyWindow, so that code called meanwhile finds the right page: with 2
    // active, removing page 0 makes it 1.
    const bool bHadFocus = FocusIsIn(pPage);
    m_pages.erase(m_pages.begin() + nPage);
    if (m_nActive > nPage)
        --m_nActive;
    else if (bWasActive)
        m_nActive = -1;
    // The platform destroys a removed page's window; the object stays the program's.
    if (pPage->GetSafeHwnd() != nullptr)
        pPage->DestroyWindow();
    if (bWasActive && !m_pages.empty())
    {
        // The page that took its place, else the one before it; it is not
        // asked whether the removed page may go.
        const int nNext = std::min(nPage, GetPageCount() - 1);
        // Searches forward from the page that moved into the gap. If the last page was removed
        // there is none, and the search runs backward: of three pages, removing 2 tries 1 and then
        // 0. The focus is placed again only if it was lost with the removed page.
        if (Activate(nNext, nNext == nPage ? +1 : -1) && bHadFocus)
        {
            if (CWnd* pFirst = EntryOf(GetActivePage(), false))
                GetActivePage()->GotoDlgCtrl(pFirst);
        }
    }
    SyncTabs();
    UpdateApply();
}

int CPropertySheet::GetPageCount() const
{
    return static_cast<int>(m_pages.size());
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const
{
    return nPage >= 0 && nPage < GetPageCount() ? m_pages[static_cast<size_t>(nPage)] : nullptr;
}

// Compares the pointers without following them, which is why Apply and PSM_CHANGED ask it before
// they touch a page.
int CPropertySheet::GetPageIndex(const CPropertyPage* pPage) const
{
    auto it = std::find(m_pages.begin(), m_pages.end(), pPage);
    return it != m_pages.end() ? static_cast<int>(it - m_pages.begin()) : -1;
}

CPropertyPage* CPropertySheet::GetActivePage() const
{
    return GetPage(GetActiveIndex());
}

// m_nActive counts while there is a window. Otherwise the start page answers; it may lie outside
// the list, and GetPage then gives null.
int CPropertySheet::GetActiveIndex() const
{
    if (GetSafeHwnd() != nullptr)
        return m_nActive;
    return static_cast<int>(m_psh.nStartPage);
}

// A closed sheet just notes where to open. An open one goes through PSM_SETCURSEL, so the active
// page may refuse to go and the answer is then FALSE.
BOOL CPropertySheet::SetActivePage(int nPage)
{
    if (nPage < 0 || nPage >= GetPageCount())
        return FALSE;
    if (GetSafeHwnd() == nullptr)
    {
        m_psh.nStartPage = static_cast<UINT>(nPage);
        return TRUE;
    }
    return static_cast<BOOL>(::SendMessage(this, PSM_SETCURSEL, static_cast<WPARAM>(nPage), 0));
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage)
{
    return SetActivePage(GetPageIndex(pPage));
}

// The first page made from the template wins. With -1 for an unknown id, Activate and WizardStep
// give up.
int CPropertySheet::IndexOfTemplate(UINT nIDTemplate) const
{
    for (int i = 0; i < GetPageCount(); ++i)
    {
        if (m_pages[static_cast<size_t>(i)]->m_nIDTemplate == nIDTemplate)
            return i;
    }
    return -1;
}

LRESULT CPropertySheet::Notify(CPropertyPage* pPage, UINT nCode, LPARAM lParam)
{
    // A page without a window cannot be asked and counts as agreeing, since 0 means yes.
    if (!AfxIsLiveWindow(pPage))
        return 0;
    PSHNOTIFY notify{};
    // CPropertyPage::OnNotify compares this with its parent; with another value it would take the
    // message for one of its controls'. The structure may live on the stack because SendMessage
    // returns after the page has answered.
    notify.hdr.hwndFrom = this;
    notify.hdr.idFrom = 0;
    notify.hdr.code = nCode;
    notify.lParam = lParam;
    return ::SendMessage(pPage, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
}

bool CPropertySheet::CreatePage(CPropertyPage* pPage)
{
    // Pages keep their windows while others are shown, so what was typed into them stays.
    if (pPage->GetSafeHwnd() != nullptr)
        return true;
    const CDialogTemplate* pTemplate = AfxFindDialogTemplate(pPage->m_nIDTemplate);
    // CanOpen looked at the pages when the sheet opened, but one may have been added since.
    if (pTemplate == nullptr)
        return false;
    // The page is a control-like child of the sheet, whatever its template says.
    CDialogTemplate page = *pTemplate;
    // The bits cleared here would give the page a frame or a top-level window of its own, disable
    // it, or show it before OnSetActive has agreed.
    page.dwStyle &= ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_VISIBLE | WS_DISABLED | DS_MODALFRAME);
    page.dwStyle |= WS_CHILD | DS_CONTROL;
    page.x = 0;
    page.y = 0;
    if (!pPage->CreateIndirect(page, this))
        return false;
    // Hidden until it is the active page, also when the sheet shows first.
    pPage->ShowWindow(SW_HIDE);
    // Before the buttons in window order, so the tab order runs page, buttons.
    const std::vector<CWnd*> children = AfxChildWindows(GetWidget());
    // The first child that is not a page marks where the buttons begin; the new page goes just
    // before it, after pages made earlier. HandleSheetKey counts on this order when Tab leaves the
    // page.
    auto first = std::find_if(children.begin(), children.end(),
                              [](const CWnd* p) { return !p->IsKindOf(RUNTIME_CLASS(CPropertyPage)); });
    if (first != children.end() && (*first)->GetWidget() != nullptr)
        pPage->GetWidget()->stackUnder((*first)->GetWidget());
    pPage->MoveWindow(&m_rcPage);
    return true;
}

// True when the active page may go, or when there is none. The base page takes its data out of the
// controls during this call, so Apply and Finish make it before they ask for anything else.
bool CPropertySheet::KillActive()
{
    CPropertyPage* pActive = m_nActive >= 0 ? GetPage(m_nActive) : nullptr;
    return pActive == nullptr || Notify(pActive, PSN_KILLACTIVE) == 0;
}

// Looks for a page willing to show, starting at nNew. An answer of -1 goes on by nDir, or gives up
// if that is 0; another number is the template id of the page to try. Going on from page 0 of
// three, a -1 from page 1 leads to 2; if that declines too, there is no page 3 and the result is
// false. m_nActive changes in ShowActive alone, so after a failure the old page is still on show.
// Pages passed over keep the windows made for them and hear PSN_RESET on Cancel.
bool CPropertySheet::Activate(int nNew, int nDir)
{
    // Each page may send the sheet on once; more steps than pages is a loop.
    for (int step = 0; step <= GetPageCount(); ++step)
    {
        CPropertyPage* pPage = GetPage(nNew);
        if (pPage == nullptr || !CreatePage(pPage))
            return false;
        const LRESULT r = Notify(pPage, PSN_SETACTIVE);
        if (r == 0)
        {
            ShowActive(nNew);
            return true;
        }
        if (r == -1)
        {
            if (nDir == 0)
                return false;
            nNew += nDir;
            continue;
        }
        nNew = IndexOfTemplate(static_cast<UINT>(r));
    }
    return false;
}

// Expects an index whose page has its window, as Activate sees to; pNew is used without a check.
void CPropertySheet::ShowActive(int nNew)
{
    CPropertyPage* pOld = GetPage(m_nActive);
    CPropertyPage* pNew = GetPage(nNew);
    // Has to be read before the old page is hidden. If the focus is on a button of the sheet, such
    // as Next, it stays there and the user can press it again.
    const bool bFocusInOld = pOld != nullptr && pOld != pNew && FocusIsIn(pOld);
    m_nActive = nNew;
    m_psh.nStartPage = static_cast<UINT>(nNew);
    pNew->MoveWindow(&m_rcPage);
    // The new page appears before the old one goes, so the pane is not bare in between. When
    // WizardStep brings back the page it left, old and new are the same and nothing is hidden.
    pNew->ShowWindow(SW_SHOW);
    if (pOld != nullptr && pOld != pNew && pOld->GetSafeHwnd() != nullptr)
        pOld->ShowWindow(SW_HIDE);
    SyncTabs();
    if (IsWizard())
    {
        const CString title = pNew->Title();
        SetWindowText(title.IsEmpty() ? m_strCaption : title);
    }
    if (bFocusInOld)
    {
        if (CWnd* pFirst = EntryOf(pNew, false))
            pNew->GotoDlgCtrl(pFirst);
        else if (CWnd* pDefault = GetDlgItem(LOWORD(GetDefID())))
            GotoDlgCtrl(pDefault);
    }
}

// ---------------------------------------------------------------------------
// layout

CSize CPropertySheet::PageSize() const
{
    // Takes the greatest width and the greatest height separately, over pages with and without
    // windows, so the sheet keeps its size as pages change: 200 by 150 and 180 by 170 give 200 by
    // 170. Without pages it stays 1 by 1.
    CSize size(1, 1);
    for (const CPropertyPage* pPage : m_pages)
    {
        const CDialogTemplate* pTemplate = AfxFindDialogTemplate(pPage->m_nIDTemplate);
        if (pTemplate == nullptr)
            continue;
        // Dialog units depend on the font, so each page is measured with its own template's and
        // not with the sheet's.
        const CDialogBaseUnits units = DialogBaseUnits(pTemplate->strFaceName, pTemplate->nPointSize);
        // Bounded, as a template is data from outside.
        const CRect rc =
            MapDialogUnits(units, 0, 0, std::clamp(pTemplate->cx, 0, 2000), std::clamp(pTemplate->cy, 0, 2000));
        size.cx = std::max<LONG>(size.cx, rc.Width());
        size.cy = std::max<LONG>(size.cy, rc.Height());
    }
    return size;
}

// Works outward from the page size: the tabs or the bare page, the row of buttons, then the window
// itself. It sets m_rcPage, which CreatePage and ShowActive use, so it has to run before a page is
// placed.
void CPropertySheet::Layout()
{
    const CDialogBaseUnits& units = GetBaseUnits();
    // A dialog unit is a quarter of the character width across and an eighth of its height down:
    // with characters 8 by 16, dx(7) is 14 and dy(14) is 28.
    auto dx = [&units](int n) { return MulDiv(n, units.cxChar, 4); };
    auto dy = [&units](int n) { return MulDiv(n, units.cyChar, 8); };
    const CSize page = PageSize();
    const int mx = dx(7);
    const int my = dy(7);
    int contentRight = 0;
    int contentBottom = 0;
    if (m_pTabs != nullptr)
    {
        const int tabHeight = m_pTabs->tabBar()->sizeHint().height();
        const int pad = dx(4);
        const CRect tabs(mx, my, mx + page.cx + 2 * pad, my + tabHeight + page.cy + 2 * pad);
        m_pTabs->setGeometry(tabs.left, tabs.top, tabs.Width(), tabs.Height());
        if (m_pTabCtrl != nullptr && m_pTabCtrl->GetWidget() != nullptr)
        {
            // The see-through window covers the row of tabs alone and shares the corner of
            // m_pTabs, so WM_WINDOWPOSCHANGED finds nothing to shift.
            m_pTabCtrl->GetWidget()->setGeometry(tabs.left, tabs.top, tabs.Width(), tabHeight);
            m_pTabCtrl->GetWidget()->raise();
        }
        m_rcPage = CRect(tabs.left + pad, tabs.top + tabHeight + pad, tabs.left + pad + page.cx,
                         tabs.top + tabHeight + pad + page.cy);
        contentRight = tabs.right;
        contentBottom = tabs.bottom;
    }
    else
    {
        m_rcPage = CRect(mx, my, mx + page.cx, my + page.cy);
        contentRight = m_rcPage.right;
        contentBottom = m_rcPage.bottom;
    }
    const int bw = dx(50);
    const int bh = dy(14);
    const int gap = dx(4);
    // The visible buttons from left to right, each with the gap before it;
    // Finish shares Next's place.
    struct Slot
    {
        UINT nID;
        int gapBefore;
    };
    std::vector<Slot> buttons;
    int lineY = 0;
    int buttonsY = 0;
    if (IsWizard())
    {
        buttons = {{ID_WIZBACK, 0}, {ID_WIZNEXT, 0}, {IDCANCEL, dx(7)}};
        lineY = contentBottom + dy(5);
        // The 2 is the height of the etched line, the same as in the MoveWindow that places it
        // below.
        buttonsY = lineY + 2 + dy(5);
    }
    else
    {
        buttons = {{IDOK, 0}, {IDCANCEL, gap}};
        if (!(m_psh.dwFlags & PSH_NOAPPLYNOW))
            buttons.push_back({ID_APPLY_NOW, gap});
        buttonsY = contentBottom + dy(7);
    }
    int total = 0;
    for (const Slot& slot : buttons)
        total += slot.gapBefore + bw;
    // The wider of content and buttons sets the width, and the buttons end at the right margin.
    // With characters 8 wide and pages 400 wide, the tabs end at 430 and OK, Cancel and Apply need
    // 316, so the width is 444 and they start at 114, 222 and 330, the last ending at 430 as well.
    const int width = std::max(contentRight + mx, total + 2 * mx);
    const int height = buttonsY + bh + my;
    int x = width - mx - total;
    for (const Slot& slot : buttons)
    {
        x += slot.gapBefore;
        if (CWnd* pButton = GetDlgItem(static_cast<int>(slot.nID)))
            pButton->MoveWindow(x, buttonsY, bw, bh);
        if (slot.nID == ID_WIZNEXT)
        {
            if (CWnd* pFinish = GetDlgItem(ID_WIZFINISH))
                pFinish->MoveWindow(x, buttonsY, bw, bh);
        }
        x += bw;
    }
    const int lastRight = x;
    // The hidden buttons keep a place after the last one.
    for (UINT nID : {ID_APPLY_NOW, IDHELP})
    {
        CWnd* pButton = GetDlgItem(static_cast<int>(nID));
        const bool bShown =
            std::any_of(buttons.begin(), buttons.end(), [nID](const Slot& slot) { return slot.nID == nID; });
        if (pButton != nullptr && !bShown)
            pButton->MoveWindow(lastRight + gap, buttonsY, bw, bh);
    }
    if (CWnd* pLine = GetDlgItem(IDC_WIZLINE))
        pLine->MoveWindow(mx, lineY, width - 2 * mx, 2);
    for (CPropertyPage* pPage : m_pages)
    {
        if (pPage->GetSafeHwnd() != nullptr)
            pPage->MoveWindow(&m_rcPage);
    }
    // The top left corner stays and the size changes. MoveWindow wants a child's place in its
    // parent's coordinates, so the screen rectangle is turned into those first.
    CRect rc;
    GetWindowRect(&rc);
    if (GetStyle() & WS_CHILD)
        GetParent()->ScreenToClient(&rc);
    MoveWindow(rc.left, rc.top, width, height);
}

void CPropertySheet::SyncTabs()
{
    if (m_pTabs == nullptr)
        return;
    // Adding, dropping and selecting tabs raise currentChanged. The flag makes the handler in
    // OnInitDialog ignore them; a page would otherwise be asked to go while the list is being
    // rebuilt.
    m_bSyncingTabs = true;
    while (m_pTabs->count() > GetPageCount())
    {
        // removeTab leaves the widget alive, so the empty placeholder is deleted here. Tabs are
        // dropped from the end and the texts written again below: after A is removed from A, B, C
        // the third tab goes and the other two become B and C.
        QWidget* pPlaceholder = m_pTabs->widget(m_pTabs->count() - 1);
        m_pTabs->removeTab(m_pTabs->count() - 1);
        delete pPlaceholder;
    }
    for (int i = 0; i < GetPageCount(); ++i)
    {
        const QString title = AfxControlText(m_pages[static_cast<size_t>(i)]->Title(), true);
        if (i >= m_pTabs->count())
            m_pTabs->addTab(new QWidget, title);
        else
            m_pTabs->setTabText(i, title);
    }
    if (m_nActive >= 0 && m_nActive < m_pTabs->count())
        m_pTabs->setCurrentIndex(m_nActive);
    m_bSyncingTabs = false;
}

// ---------------------------------------------------------------------------
// buttons

void CPropertySheet::UpdateApply()
{
    // Run after a page's mark or the page list has changed: one modified page is enough to keep
    // Apply enabled. A wizard has no such button, and the call ends here.
    CWnd* pApply = GetDlgItem(ID_APPLY_NOW);
    if (pApply == nullptr)
        return;
    const bool bAny =
        std::any_of(m_pages.begin(), m_pages.end(), [](const CPropertyPage* p) { return p->m_bModified; });
    pApply->EnableWindow(bAny ? TRUE : FALSE);
}

void CPropertySheet::UpdateWizardButtons()
{
    auto* pBack = dynamic_cast<CButton*>(GetDlgItem(ID_WIZBACK));
    auto* pNext = dynamic_cast<CButton*>(GetDlgItem(ID_WIZNEXT));
    auto* pFinish = dynamic_cast<CButton*>(GetDlgItem(ID_WIZFINISH));
    if (pBack == nullptr || pNext == nullptr || pFinish == nullptr)
        return;
    const DWORD flags = m_dwWizButtons;
    // Next and Finish lie on the same spot, so one is hidden whenever the other shows. PSWIZB_BACK
    // with PSWIZB_FINISH gives Back and an enabled Finish; with PSWIZB_DISABLEDFINISH instead,
    // Finish shows grey. A finish text overrules the flags: Back disappears and Finish can be
    // pressed.
    const bool bFinish = m_bFinishText || (flags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) != 0;
    pBack->ShowWindow(m_bFinishText ? SW_HIDE : SW_SHOW);
    pBack->EnableWindow((flags & PSWIZB_BACK) ? TRUE : FALSE);
    pNext->ShowWindow(bFinish ? SW_HIDE : SW_SHOW);
    pNext->EnableWindow((flags & PSWIZB_NEXT) ? TRUE : FALSE);
    pFinish->ShowWindow(bFinish ? SW_SHOW : SW_HIDE);
    pFinish->EnableWindow(m_bFinishText || (flags & PSWIZB_FINISH) ? TRUE : FALSE);
    if (m_bFinishText)
        pFinish->SetWindowText(m_strFinishText);
    // Enter goes on: Finish when it can be pressed, else Next.
    CButton* pDefault = bFinish && IsUsable(pFinish) ? pFinish : pNext;
    for (CButton* p : {pBack, pNext, pFinish})
        p->SetButtonStyle(p == pDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    // The default id has to go along with the button style, since OnInitDialog and ShowActive put
    // the focus on GetDefID's button when a page has no tab stop.
    SetDefID(static_cast<UINT>(pDefault->GetDlgCtrlID()));
    // A button that went away takes the focus with it; it moves to the default.
    for (CButton* p : {pBack, pNext, pFinish})
    {
        if (!IsUsable(p) && FocusIsIn(p))
        {
            if (IsUsable(pDefault))
                GotoDlgCtrl(pDefault);
            else if (CWnd* pCancel = GetDlgItem(IDCANCEL))
                GotoDlgCtrl(pCancel);
            break;
        }
    }
}

// Has to come before DoModal or Create, because the buttons and the tabs are chosen while the
// sheet is being made.
void CPropertySheet::SetWizardMode()
{
    m_psh.dwFlags |= PSH_WIZARD;
}

// Goes by message, so a direct call and a page's posted PSM_SETWIZBUTTONS take the same way.
// OnInitDialog resets the flags to Back and Next, so a choice made in a page's OnSetActive holds.
void CPropertySheet::SetWizardButtons(DWORD dwFlags)
{
    ::SendMessage(this, PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(dwFlags));
}

// Once a text is set, the wizard stays in its finishing state, with no Back or Next, until
// OnInitDialog runs again for a new opening.
void CPropertySheet::SetFinishText(LPCSTR lpszText)
{
    ::SendMessage(this, PSM_SETFINISHTEXT, 0, reinterpret_cast<LPARAM>(lpszText));
}

// TRUE says that the click was sent, not that a page agreed to what followed. Help and numbers
// outside the table give FALSE; a negative number becomes a huge WPARAM and is refused with them.
BOOL CPropertySheet::PressButton(int nButton)
{
    return static_cast<BOOL>(::SendMessage(this, PSM_PRESSBUTTON, static_cast<WPARAM>(nButton), 0));
}

// The dialog's own OnOK would close the sheet without asking the pages.
void CPropertySheet::OnOK()
{
    OnButton(IDOK);
}

void CPropertySheet::OnCancel()
{
    OnButton(IDCANCEL);
}

// OK and Apply do nothing in a wizard, which has neither button. In a tabbed sheet OK closes it
// once Apply(true) has succeeded; a refusal leaves it open.
void CPropertySheet::OnButton(UINT nID)
{
    switch (nID)
    {
    case IDOK:
        if (!IsWizard() && Apply(true))
            EndDialog(IDOK);
        break;
    case ID_APPLY_NOW:
        if (!IsWizard())
            Apply(false);
        break;
    case IDCANCEL:
        Cancel();
        break;
    case ID_WIZBACK:
        WizardStep(-1);
        break;
    case ID_WIZNEXT:
        WizardStep(+1);
        break;
    case ID_WIZFINISH:
        Finish();
        break;
    default:
        break;
    }
}

// Lets the active page hand over its data, then sends PSN_APPLY to the pages that have windows, on
// Apply just to the modified ones. The first refusal stops the round, but pages before it stay
// applied: if the second of three modified pages refuses, the first loses its mark, the other two
// keep theirs and Apply stays enabled. After each answer the page is looked up again before its
// mark is cleared.
bool CPropertySheet::Apply(bool bOK)
{
    if (!KillActive())
        return false;
    for (int i = 0; i < GetPageCount(); ++i)
    {
        CPropertyPage* pPage = m_pages[static_cast<size_t>(i)];
        if (pPage->GetSafeHwnd() == nullptr || (!bOK && !pPage->m_bModified))
            continue;
        const LRESULT r = Notify(pPage, PSN_APPLY, bOK ? TRUE : FALSE);
        // Both values mean failure, and they differ in whether the refusing page is brought
        // forward. The base page answers the one that changes nothing.
        if (r == PSNRET_INVALID || r == PSNRET_INVALID_NOCHANGEPAGE)
        {
            // PSNRET_INVALID shows the page that refused.
            if (r == PSNRET_INVALID && i != m_nActive)
                Activate(i, 0);
            UpdateApply();
            return false;
        }
        // A page may have gone meanwhile (the program removed it).
        if (GetPageIndex(pPage) >= 0)
            pPage->m_bModified = false;
    }
    UpdateApply();
    return true;
}

void CPropertySheet::Cancel()
{
    CPropertyPage* pActive = GetPage(m_nActive);
    // Just the active page is asked; the others are told afterwards through PSN_RESET and have no
    // say.
    if (pActive != nullptr && Notify(pActive, PSN_QUERYCANCEL) != 0)
        return;
    // A copy, because a page may change the list while it handles PSN_RESET.
    const std::vector<CPropertyPage*> pages = m_pages;
    for (CPropertyPage* pPage : pages)
    {
        if (pPage->GetSafeHwnd() != nullptr)
            Notify(pPage, PSN_RESET);
    }
    EndDialog(IDCANCEL);
}

// Three steps in a fixed order: the page says where to go, the target is checked, and then the
// page gives up its data. On the last page an answer of 0 to Next points past the end, so nothing
// happens and KillActive is not called.
void CPropertySheet::WizardStep(int nDir)
{
    CPropertyPage* pActive = GetPage(m_nActive);
    if (pActive == nullptr)
        return;
    const LRESULT r = Notify(pActive, nDir < 0 ? PSN_WIZBACK : PSN_WIZNEXT);
    if (r == -1)
        return;
    const int nTarget = r == 0 ? m_nActive + nDir : IndexOfTemplate(static_cast<UINT>(r));
    if (nTarget < 0 || nTarget >= GetPageCount() || nTarget == m_nActive)
        return;
    if (!KillActive())
        return;
    // nDir goes along, so a target that declines is passed over in the direction of travel, also
    // when it was chosen by template id.
    if (!Activate(nTarget, nDir))
    {
        // Nowhere to go: the page that was left comes back.
        Activate(m_nActive, 0);
    }
}

void CPropertySheet::Finish()
{
    CPropertyPage* pActive = GetPage(m_nActive);
    if (pActive == nullptr)
        return;
    // The page's data is taken out first, so Finish loses nothing.
    if (!KillActive())
        return;
    // Non-zero keeps the wizard open. The other pages are not asked here; they handed over their
    // data in KillActive when they were left.
    if (Notify(pActive, PSN_WIZFINISH) != 0)
        return;
    EndDialog(ID_WIZFINISH);
}

// ---------------------------------------------------------------------------
// messages

LRESULT CPropertySheet::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_COMMAND:
        // The command table has let it pass: the sheet's own buttons.
        if (HIWORD(wParam) == BN_CLICKED)
        {
            const UINT nID = LOWORD(wParam);
            if (nID == ID_APPLY_NOW || nID == ID_WIZBACK || nID == ID_WIZNEXT || nID == ID_WIZFINISH)
            {
                OnButton(nID);
                return 0;
            }
        }
        return CDialog::DefWindowProc(message, wParam, lParam);
    case PSM_SETCURSEL: {
        int nPage = static_cast<int>(wParam);
        // A page pointer in lParam goes before the index in wParam; a page the sheet does not have
        // gives -1 and so FALSE.
        if (lParam != 0)
            nPage = GetPageIndex(reinterpret_cast<CPropertyPage*>(lParam));
        if (nPage < 0 || nPage >= GetPageCount())
            return FALSE;
        // Already there: the page is neither asked to go nor activated again.
        if (nPage == m_nActive)
            return TRUE;
        if (!KillActive())
            return FALSE;
        return Activate(nPage, 0) ? TRUE : FALSE;
    }
    case PSM_CHANGED:
    case PSM_UNCHANGED: {
        // wParam is a page pointer and is looked up before use, so a message from a page that has
        // been removed changes nothing.
        const int nPage = GetPageIndex(reinterpret_cast<CPropertyPage*>(wParam));
        if (nPage >= 0)
        {
            m_pages[static_cast<size_t>(nPage)]->m_bModified = message == PSM_CHANGED;
            UpdateApply();
        }
        return 0;
    }
    case PSM_CANCELTOCLOSE:
        m_bCancelToClose = true;
        if (CWnd* pOK = GetDlgItem(IDOK))
            pOK->SetWindowText(Texts().close);
        if (CWnd* pCancel = GetDlgItem(IDCANCEL))
            pCancel->EnableWindow(FALSE);
        return 0;
    case PSM_QUERYSIBLINGS: {
        // A copy, because a page may change the list while it answers. The page that asks is among
        // those asked, and the first non-zero answer ends the round.
        const std::vector<CPropertyPage*> pages = m_pages;
        for (CPropertyPage* pPage : pages)
        {
            if (pPage->GetSafeHwnd() == nullptr)
                continue;
            if (const LRESULT r = ::SendMessage(pPage, PSM_QUERYSIBLINGS, wParam, lParam))
                return r;
        }
        return 0;
    }
    case PSM_SETWIZBUTTONS:
        m_dwWizButtons = static_cast<DWORD>(lParam);
        if (IsWizard())
            UpdateWizardButtons();
        return 0;
    case PSM_SETFINISHTEXT:
        m_bFinishText = true;
        m_strFinishText = lParam != 0 ? reinterpret_cast<LPCSTR>(lParam) : "";
        if (IsWizard())
            UpdateWizardButtons();
        return 0;
    case PSM_PRESSBUTTON: {
        // Indexed by the PSBTN_xxx constants, so the order has to match theirs: PSBTN_APPLYNOW is
        // 4 and gives ID_APPLY_NOW.
        static constexpr UINT kButtons[] = {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH, IDOK, ID_APPLY_NOW, IDCANCEL, IDHELP};
        if (wParam >= std::size(kButtons) || kButtons[wParam] == IDHELP)
            return FALSE;
        const UINT nID = kButtons[wParam];
        // Through the command table, as a click would go.
        ::SendMessage(this, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(nID), BN_CLICKED),
                      reinterpret_cast<LPARAM>(GetDlgItem(static_cast<int>(nID))));
        return TRUE;
    }
    case PSM_GETCURRENTPAGEHWND:
        return reinterpret_cast<LRESULT>(GetPage(m_nActive));
    default:
        return CDialog::DefWindowProc(message, wParam, lParam);
    }
}

// ---------------------------------------------------------------------------
// keyboard

BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg)
{
    // CWnd's version and not CDialog's: the dialog's key handling would run before HandleSheetKey
    // and keep Tab within the buttons.
    if (CWnd::PreTranslateMessage(pMsg))
        return TRUE;
    if (pMsg == nullptr || pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST)
        return FALSE;
    if (pMsg->hwnd != this && !IsChild(pMsg->hwnd))
        return FALSE;
    return HandleSheetKey(pMsg) ? TRUE : FALSE;
}

// Decides whether the page or the sheet, two dialogs one inside the other, handles a key, so that
// together they feel like one. True means that the key is used up.
bool CPropertySheet::HandleSheetKey(MSG* pMsg)
{
    CPropertyPage* pPage = GetPage(m_nActive);
    if (pPage != nullptr && pPage->GetSafeHwnd() == nullptr)
        pPage = nullptr;
    const bool bInPage = pPage != nullptr && (pMsg->hwnd == pPage || pPage->IsChild(pMsg->hwnd));
    // What the control with the focus wants of the keyboard; 0 when the message is for the sheet
    // itself.
    const UINT code = pMsg->hwnd != this ? AfxGetDlgCode(pMsg->hwnd, pMsg) : 0;
    if (pMsg->message == WM_KEYDOWN)
    {
        const bool bCtrl = (AfxDialogKeyModifiers() & Qt::ControlModifier) != 0;
        const bool bShift = (AfxDialogKeyModifiers() & Qt::ShiftModifier) != 0;
        const int key = static_cast<int>(pMsg->wParam);
        if (!IsWizard() && bCtrl && (key == VK_TAB || key == VK_PRIOR || key == VK_NEXT) && GetPageCount() > 1)
        {
            const int n = GetPageCount();
            const int nDir = (key == VK_PRIOR || (key == VK_TAB && bShift)) ? -1 : +1;
            // Adding n before the second remainder keeps the result from going negative: of three
            // pages, back from 0 gives (-1 + 3) % 3 = 2, and on from 2 gives 0. The key is used up
            // even if the page refuses to go.
            SetActivePage(((m_nActive + nDir) % n + n) % n);
            return true;
        }
        if (key == VK_TAB && !(code & (DLGC_WANTTAB | DLGC_WANTMESSAGE)))
        {
            if (bInPage)
            {
                CWnd* pCtl = ChildHolding(pPage, pMsg->hwnd);
                CWnd* pNext = pPage->GetNextDlgTabItem(pCtl, bShift ? TRUE : FALSE);
                const int at = IndexIn(pPage, pCtl);
                const int to = IndexIn(pPage, pNext);
                // GetNextDlgTabItem runs round in a circle, so a step that does not lead further
                // on in window order has passed the end. With the focus on control 4 of 0 to 4,
                // Tab finds 0, and 0 <= 4 means leaving the page.
                const bool bWraps = pNext == nullptr || pNext == pCtl || at < 0 || (bShift ? to >= at : to <= at);
                if (!bWraps)
                    return pPage->IsDialogMessage(pMsg) != FALSE;
                // Past the page's last (or first) control: the buttons.
                CWnd* pButton = GetNextDlgTabItem(pPage, bShift ? TRUE : FALSE);
                if (pButton != nullptr && pButton != pPage)
                {
                    GotoDlgCtrl(pButton);
                    return true;
                }
                return pPage->IsDialogMessage(pMsg) != FALSE;
            }
            CWnd* pCtl = ChildHolding(this, pMsg->hwnd);
            CWnd* pNext = GetNextDlgTabItem(pCtl, bShift ? TRUE : FALSE);
            const int at = IndexIn(this, pCtl);
            const int to = IndexIn(this, pNext);
            // The same test among the sheet's own children. Tab past the last button enters the
            // page at its first tab stop, Shift+Tab before the first one at the page's last.
            const bool bWraps = pNext == nullptr || pNext == pCtl || at < 0 || (bShift ? to >= at : to <= at);
            if (bWraps && pPage != nullptr)
            {
                // Round the buttons into the page, which comes first.
                if (CWnd* pEntry = EntryOf(pPage, bShift))
                {
                    pPage->GotoDlgCtrl(pEntry);
                    return true;
                }
            }
            return IsDialogMessage(pMsg) != FALSE;
        }
        if (key == VK_RETURN && bInPage)
        {
            // A push button of the page is pressed by the page; anything
            // else presses the sheet's default button.
            CWnd* pCtl = ChildHolding(pPage, pMsg->hwnd);
            if (pCtl != nullptr && (AfxGetDlgCode(pCtl) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
                return pPage->IsDialogMessage(pMsg) != FALSE;
            return IsDialogMessage(pMsg) != FALSE;
        }
        // Goes to the sheet even from within the page: the page's own OnCancel does nothing, so
        // the sheet would stay open.
        if (key == VK_ESCAPE)
            return IsDialogMessage(pMsg) != FALSE;
        if (bInPage)
            return pPage->IsDialogMessage(pMsg) != FALSE;
        return IsDialogMessage(pMsg) != FALSE;
    }
    if (pMsg->message == WM_CHAR || pMsg->message == WM_SYSCHAR)
    {
        // Mnemonics: where the focus is first, then the rest of the sheet.
        if (bInPage)
            return pPage->IsDialogMessage(pMsg) || IsDialogMessage(pMsg);
        if (IsDialogMessage(pMsg))
            return true;
        // A control that takes characters keeps a plain letter as typed text. With Alt the letter
        // arrives as WM_SYSCHAR and goes on to the page's mnemonics.
        if (pPage == nullptr || (pMsg->message == WM_CHAR && (code & DLGC_WANTCHARS)))
            return false;
        // The focus is on one of the sheet's buttons, so a copy of the message is addressed to the
        // page; its dialog code then looks for the letter among its own controls.
        MSG inPage = *pMsg;
        inPage.hwnd = pPage;
        return pPage->IsDialogMessage(&inPage) != FALSE;
    }
    return bInPage ? pPage->IsDialogMessage(pMsg) != FALSE : IsDialogMessage(pMsg) != FALSE;
}
