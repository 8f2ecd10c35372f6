/*
 * Drives a frame's status bar as a list of panes, one QLabel per pane. Create makes the QStatusBar
 * and hands it to the frame's main window; SetIndicators must follow, since it needs that bar and
 * builds the pane list that the index-based methods work on. During an update pass OnUpdateCmdUI
 * steps a CStatusCmdUI through the panes, and the handler's Enable, SetCheck and SetText come back
 * through SetPaneInfo and SetPaneText. A pane's stored text and its label can differ: a disabled
 * pane keeps its text while the label is blank.
 */
#include "framework/win/StatusBar.h"

#include "framework/core/CodePage.h"
#include "framework/win/CommandIds.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/WndPrivate.h"

#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

IMPLEMENT_DYNAMIC(CStatusBar, CWnd)

CStatusBar::CStatusBar() = default;

// The window is destroyed here, while this class is still whole; in the base destructor its
// overrides could no longer be reached.
CStatusBar::~CStatusBar()
{
    DestroyWindow();
}

QWidget* CStatusBar::CreateWidget(QWidget* pParentWidget)
{
    // m_pBar keeps the typed pointer, because the later calls need QStatusBar's own methods and
    // not just a QWidget.
    m_pBar = new QStatusBar(pParentWidget);
    m_pBar->setSizeGripEnabled(false);
    return m_pBar;
}

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    // The rectangle is empty because the main window's layout places the bar once it has been
    // handed over below.
    if (!CWnd::Create(nullptr, nullptr, dwStyle | WS_CHILD, CRect(0, 0, 0, 0), pParentWnd, nID))
        return FALSE;
    // The runtime class is tested first because the static_cast does no check of its own. Under
    // another kind of parent the bar is still created, but is not attached to a main window.
    if (pParentWnd != nullptr && pParentWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
    {
        auto* pFrame = static_cast<CFrameWnd*>(pParentWnd);
        // QMainWindow takes ownership of the bar it is given and puts it along its bottom edge.
        if (QMainWindow* pWindow = pFrame->GetMainWindow())
            pWindow->setStatusBar(m_pBar);
        pFrame->m_pStatusBar = this;
    }
    return TRUE;
}

// Replaces the panes as a whole, so texts, styles and widths set earlier are lost. A count of 0
// leaves the bar without panes. Fails only before the bar exists.
BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    if (m_pBar == nullptr)
        return FALSE;
    // The list holds plain pointers, so clearing it would leave the old labels on the bar.
    // Deleting a QWidget also takes it out of its parent.
    for (Pane& pane : m_panes)
        delete pane.pLabel;
    m_panes.clear();
    for (int i = 0; i < nIDCount; ++i)
    {
        Pane pane;
        // Without an array the count still holds, and the panes are all separators.
        pane.nID = lpIDArray != nullptr ? lpIDArray[i] : ID_SEPARATOR;
        pane.pLabel = new QLabel(m_pBar);
        // Pane 0 goes to the left side with stretch factor 1 and takes the spare width; the others
        // are permanent widgets, which Qt keeps at the right end.
        if (i == 0)
        {
            pane.nStyle = SBPS_NOBORDERS | SBPS_STRETCH;
            m_pBar->addWidget(pane.pLabel, 1);
        }
        else
        {
            // An indicator shows its string, and is as wide as it.
            if (pane.nID != ID_SEPARATOR)
                pane.strText.LoadString(pane.nID);
            pane.pLabel->setText(ToQString(pane.strText));
            // The size hint depends on the text, so the text has to be set first.
            pane.pLabel->setMinimumWidth(pane.pLabel->sizeHint().width());
            m_pBar->addPermanentWidget(pane.pLabel);
        }
        m_panes.push_back(pane);
    }
    return TRUE;
}

// The first match wins, so an id used by several panes, such as a repeated ID_SEPARATOR, gives the
// lowest index; -1 means no pane has it.
int CStatusBar::CommandToIndex(UINT nIDFind) const
{
    for (std::size_t i = 0; i < m_panes.size(); ++i)
    {
        if (m_panes[i].nID == nIDFind)
            return static_cast<int>(i);
    }
    return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const
{
    return nIndex >= 0 && static_cast<std::size_t>(nIndex) < m_panes.size()
               ? m_panes[static_cast<std::size_t>(nIndex)].nID
               : 0;
}

BOOL CStatusBar::SetPaneText(int nIndex, LPCSTR lpszNewText, BOOL)
{
    if (nIndex < 0 || static_cast<std::size_t>(nIndex) >= m_panes.size())
        return FALSE;
    Pane& pane = m_panes[static_cast<std::size_t>(nIndex)];
    const CString text(lpszNewText);
    // Update handlers may set the same text again and again, and this spares the label that work.
    // A disabled pane goes on to the code below, which keeps its label blank.
    if (pane.strText == text && pane.pLabel != nullptr && !(pane.nStyle & SBPS_DISABLED))
        return TRUE;
    pane.strText = text;
    if (pane.pLabel != nullptr)
        pane.pLabel->setText((pane.nStyle & SBPS_DISABLED) ? QString() : ToQString(text));
    return TRUE;
}

// Gives the stored text, also for a disabled pane whose label shows nothing.
CString CStatusBar::GetPaneText(int nIndex) const
{
    if (nIndex < 0 || static_cast<std::size_t>(nIndex) >= m_panes.size())
        return CString();
    return m_panes[static_cast<std::size_t>(nIndex)].strText;
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth)
{
    if (nIndex < 0 || static_cast<std::size_t>(nIndex) >= m_panes.size())
        return;
    Pane& pane = m_panes[static_cast<std::size_t>(nIndex)];
    pane.nID = nID;
    pane.nStyle = nStyle;
    pane.cxWidth = cxWidth;
    if (pane.pLabel != nullptr)
    {
        // A width of 0 or less leaves the label's minimum as it was. Panes from SetIndicators have
        // cxWidth 0, so switching one on or off keeps the width fitted to its string and its
        // neighbours stay put.
        if (cxWidth > 0)
            pane.pLabel->setMinimumWidth(cxWidth);
        pane.pLabel->setText((nStyle & SBPS_DISABLED) ? QString() : ToQString(pane.strText));
    }
}

// For an index out of range the three outputs are left untouched, so the caller should set them
// beforehand.
void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const
{
    if (nIndex < 0 || static_cast<std::size_t>(nIndex) >= m_panes.size())
        return;
    const Pane& pane = m_panes[static_cast<std::size_t>(nIndex)];
    nID = pane.nID;
    nStyle = pane.nStyle;
    cxWidth = pane.cxWidth;
}

void CStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    if (lpRect == nullptr)
        return;
    *lpRect = RECT{0, 0, 0, 0};
    if (QWidget* pPane = GetPaneWidget(nIndex))
    {
        // QRect::right() is the last pixel inside, while a RECT's right lies one past it. With
        // left 10 and width 50, right() is 59 but the RECT needs 60, hence left plus width.
        const QRect r = pPane->geometry();
        *lpRect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    }
}

QWidget* CStatusBar::GetPaneWidget(int nIndex) const
{
    if (nIndex < 0 || static_cast<std::size_t>(nIndex) >= m_panes.size())
        return nullptr;
    return m_panes[static_cast<std::size_t>(nIndex)].pLabel;
}

void CStatusBar::OnUpdateCmdUI(CCmdTarget* pTarget, BOOL)
{
    CStatusCmdUI state(this);
    // The count is unsigned and the loop starts at 1, so with no panes or just pane 0 it does not
    // run; with 4 panes it visits 1, 2 and 3.
    state.m_nIndexMax = static_cast<UINT>(m_panes.size());
    for (state.m_nIndex = 1; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex)
    {
        state.m_nID = m_panes[state.m_nIndex].nID;
        if (state.m_nID == ID_SEPARATOR)
            continue;
        // Indicators have no command; they are shown only when enabled.
        state.DoUpdate(pTarget, FALSE);
    }
}

// Changes just the SBPS_DISABLED bit and passes the pane's own id and width back, so SetPaneInfo
// blanks the label or brings the stored text back. m_bEnableChanged records that a handler has
// decided the state.
void CStatusCmdUI::Enable(BOOL bOn)
{
    m_bEnabled = bOn;
    m_bEnableChanged = TRUE;
    if (m_nIndex >= m_pBar->m_panes.size())
        return;
    CStatusBar::Pane& pane = m_pBar->m_panes[m_nIndex];
    const UINT nStyle = bOn ? (pane.nStyle & ~SBPS_DISABLED) : (pane.nStyle | SBPS_DISABLED);
    m_pBar->SetPaneInfo(static_cast<int>(m_nIndex), pane.nID, nStyle, pane.cxWidth);
}

// The check state is kept as SBPS_POPOUT in the pane's style, with the other bits unchanged.
// SetRadio ends up here too.
void CStatusCmdUI::SetCheck(int nCheck)
{
    m_nCheck = nCheck;
    if (m_nIndex >= m_pBar->m_panes.size())
        return;
    CStatusBar::Pane& pane = m_pBar->m_panes[m_nIndex];
    const UINT nStyle = nCheck != 0 ? (pane.nStyle | SBPS_POPOUT) : (pane.nStyle & ~SBPS_POPOUT);
    m_pBar->SetPaneInfo(static_cast<int>(m_nIndex), pane.nID, nStyle, pane.cxWidth);
}

void CStatusCmdUI::SetText(LPCSTR lpszText)
{
    m_strText = lpszText;
    m_bTextChanged = TRUE;
    // No range test is needed here, as SetPaneText refuses a bad index itself.
    m_pBar->SetPaneText(static_cast<int>(m_nIndex), lpszText);
}
