/*
 * Builds the page setup sheet, owns its pages and, when the document's view mode is 0, adds a
 * column of scope controls. The constructor adds the pages, OnInitDialog makes the column once the
 * sheet has its buttons, and OnCommand keeps m_nScope in step with the radio buttons for pages to
 * read through GetScope. Pages turn the template button on and off through ShowTemplateButton,
 * which remembers a request that comes before the button exists. A click on that button is handed
 * to the active page.
 */
#include "ui/pages/PageProperty.h"

#include "document/OlvoDoc.h"
#include "framework/win/PaintDc.h"
#include "framework/win/SystemMetrics.h"
#include "resources/Program/ProgramDialogs.h"
#include "ui/pages/Background.h"
#include "ui/pages/DivideLine.h"
#include "ui/pages/HeaderFooter.h"

#include <algorithm>

namespace
{

constexpr UINT kCaption = 40021;
constexpr UINT kRetryTimer = 1;
constexpr UINT kRetryMs = 10;
constexpr UINT kScopeTexts[] = {40191, 40192, 40193};
// Entry i goes with text i above. CheckRadioButton and OnCommand treat these ids as one unbroken
// range from IDC_SCOPE_ALL to IDC_SCOPE_THIS, so they must stay consecutive.
constexpr int kScopeIds[] = {IDC_SCOPE_ALL, IDC_SCOPE_FOLLOWING, IDC_SCOPE_THIS};

CString LoadText(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}

// Window rectangles come in screen coordinates; new child controls are placed in the parent's
// client coordinates.
CRect ChildRect(CWnd* pParent, CWnd* pChild)
{
    CRect rc;
    pChild->GetWindowRect(&rc);
    pParent->ScreenToClient(&rc);
    return rc;
}

} // namespace

IMPLEMENT_DYNAMIC(CPageProperty, COlvoPropertySheet)

CPageProperty::CPageProperty(COlvoDoc* pDoc, CWnd* pParentWnd, UINT iSelectPage)
    : COlvoPropertySheet(kCaption, pParentWnd, iSelectPage), m_pDoc(pDoc)
{
    // The flag is read when the sheet is created, so it has to be set before that.
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    m_pPaperPage = new CPageSetup;
    m_pPaperPage->m_pDoc = pDoc;
    AddPage(m_pPaperPage);
    m_pHeaderFooterPage = new CHeaderFooter(pDoc);
    AddPage(m_pHeaderFooterPage);
    // The background and partition pages are the diagram mode's.
    if (pDoc != nullptr && pDoc->GetViewMode() == 0)
    {
        m_pBackgroundPage = new CBackground(pDoc);
        AddPage(m_pBackgroundPage);
        m_pPartitionPage = new CDivideLinePage(pDoc);
        AddPage(m_pPartitionPage);
    }
}

CPageProperty::~CPageProperty()
{
    // The pages were allocated in the constructor, and RemovePage does not free them. The pointer
    // is fetched before the removal, and index 0 is right each time because the remaining pages
    // move down.
    while (GetPageCount() > 0)
    {
        CPropertyPage* pPage = GetPage(0);
        RemovePage(0);
        delete pPage;
    }
}

BOOL CPageProperty::OnInitDialog()
{
    const BOOL bResult = COlvoPropertySheet::OnInitDialog();
    if (m_pDoc != nullptr && m_pDoc->GetViewMode() == 0)
        CreateScopeControls();
    return bResult;
}

// The controls stand in a column under the OK and Cancel buttons, as wide
// as the buttons or as their texts need; the sheet grows to hold them.
void CPageProperty::CreateScopeControls()
{
    CWnd* pOK = GetDlgItem(IDOK);
    CWnd* pCancel = GetDlgItem(IDCANCEL);
    // Without both buttons there is nothing to align to. No controls are made then, and m_nScope
    // stays 0.
    if (pOK == nullptr || pCancel == nullptr)
        return;
    const CRect rcOK = ChildRect(this, pOK);
    const CRect rcCancel = ChildRect(this, pCancel);
    const int nRow = rcOK.Height();
    const int nGap = nRow / 2;
    CFont* pFont = GetFont();

    CString strNote = LoadText(40405);
    CString strGroup = LoadText(40170);
    // With the buttons side by side this spans both; with one above the other it is the width of
    // one button.
    int nWidth = std::max(rcOK.Width(), rcCancel.right - rcOK.left);
    int nTextHeight = nRow;
    {
        CClientDC dc(this);
        // Texts are measured in the sheet's own font, the one the controls get below. The old font
        // goes back before the device context is released.
        CFont* pOld = pFont != nullptr ? dc.SelectObject(pFont) : nullptr;
        const int nCheck = GetSystemMetrics(SM_CXMENUCHECK) + 6;
        // A scope text also needs room for its radio mark and for the gap by which the buttons are
        // inset on both sides.
        for (UINT nText : kScopeTexts)
            nWidth = std::max<int>(nWidth, dc.GetTextExtent(LoadText(nText)).cx + nCheck + 2 * nGap);
        nTextHeight = dc.GetTextExtent("H", 1).cy;
        // The note wraps to the column's width.
        const int nNoteWidth = dc.GetTextExtent(strNote).cx;
        // Rounds up and adds a line, since wrapping at words leaves lines short. A note 250 wide
        // in a column of 100 gives 349 / 100 + 1 = 4 lines.
        const int nLines = std::max(1, (nNoteWidth + nWidth - 1) / nWidth + 1);
        nTextHeight *= nLines;
        if (pOld != nullptr)
            dc.SelectObject(pOld);
    }
    const int x = rcOK.left;
    int y = std::max(rcOK.bottom, rcCancel.bottom) + nGap;
    // Made without WS_VISIBLE, so it stays hidden until a page asks for it through
    // ShowTemplateButton.
    m_templateButton.Create(LoadText(40496), WS_CHILD | WS_TABSTOP | BS_AUTOCHECKBOX | BS_PUSHLIKE,
                            CRect(x, y, x + rcOK.Width(), y + nRow), this, IDC_PAGE_TEMPLATE_BUTTON);
    y += nRow + nGap;
    m_note.Create(strNote, WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(x, y, x + nWidth, y + nTextHeight), this);
    y += nTextHeight + nGap;
    // Four rows: one for the group's caption and three for the radio buttons, with a gap below.
    const CRect rcGroup(x, y, x + nWidth, y + nRow * 4 + nGap);
    m_scopeGroup.Create(strGroup, WS_CHILD | WS_VISIBLE | BS_GROUPBOX, rcGroup, this, 0xFFFF);
    y += nRow;
    for (int i = 0; i < 3; ++i)
    {
        // These are not auto radio buttons, so OnCommand has to move the mark. WS_GROUP on the
        // first one makes the three a single group for the arrow keys.
        m_scopeButtons[i].Create(
            LoadText(kScopeTexts[i]), WS_CHILD | WS_VISIBLE | BS_RADIOBUTTON | (i == 0 ? WS_GROUP | WS_TABSTOP : 0),
            CRect(x + nGap, y, x + nWidth - nGap, y + nRow), this, static_cast<UINT>(kScopeIds[i]));
        y += nRow;
    }
    for (CWnd* pMade : std::initializer_list<CWnd*>{&m_templateButton, &m_note, &m_scopeGroup, &m_scopeButtons[0],
                                                    &m_scopeButtons[1], &m_scopeButtons[2]})
    {
        if (pFont != nullptr)
            pMade->SetFont(pFont, FALSE);
    }
    m_nScope = IDC_SCOPE_THIS;
    CheckRadioButton(IDC_SCOPE_ALL, IDC_SCOPE_THIS, m_nScope);

    CRect rcClient;
    GetClientRect(&rcClient);
    // Keeps the same margin right of the column as right of the OK button. With a client width of
    // 400, OK from 315 to 390 and a column of 100, 315 + 100 + 10 - 400 = 25 is missing.
    const int nMissingWidth = std::max(0, x + nWidth + (rcClient.right - rcOK.right) - rcClient.right);
    const int nMissingHeight = std::max(0, rcGroup.bottom + nGap * 2 - rcClient.bottom);
    if (nMissingWidth > 0 || nMissingHeight > 0)
    {
        CRect rcWindow;
        GetWindowRect(&rcWindow);
        MoveWindow(rcWindow.left, rcWindow.top, rcClient.Width() + nMissingWidth, rcClient.Height() + nMissingHeight);
    }
}

void CPageProperty::ShowTemplateButton(BOOL bShow)
{
    // No button yet: a request to show is remembered and a timer started if the sheet has a
    // window, while a request to hide cancels one still waiting.
    if (m_templateButton.GetSafeHwnd() == nullptr)
    {
        if (bShow && GetSafeHwnd() != nullptr)
            SetTimer(kRetryTimer, kRetryMs);
        m_bShowPending = bShow != FALSE;
        return;
    }
    m_bShowPending = false;
    m_templateButton.ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

void CPageProperty::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kRetryTimer)
    {
        COlvoPropertySheet::OnTimer(nIDEvent);
        return;
    }
    // The timer repeats by itself, so it is stopped at the first tick. The request is dropped
    // afterwards even if the button is still not there, which leaves it at a single retry.
    KillTimer(kRetryTimer);
    if (m_bShowPending && m_templateButton.GetSafeHwnd() != nullptr)
        ShowTemplateButton(TRUE);
    m_bShowPending = false;
}

BOOL CPageProperty::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nID = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && nID >= static_cast<int>(IDC_SCOPE_ALL) &&
        nID <= static_cast<int>(IDC_SCOPE_THIS))
    {
        m_nScope = nID;
        // Moves the mark by hand to the button clicked; m_nScope is what GetScope reports.
        CheckRadioButton(IDC_SCOPE_ALL, IDC_SCOPE_THIS, nID);
        return TRUE;
    }
    // The click counts as handled even when no page is there to take it.
    if (nID == IDC_PAGE_TEMPLATE_BUTTON)
    {
        // The active page answers with its template menu.
        if (CPropertyPage* pPage = GetActivePage(); pPage != nullptr && pPage->GetSafeHwnd() != nullptr)
            pPage->SendMessage(WM_COMMAND, wParam, lParam);
        return TRUE;
    }
    return COlvoPropertySheet::OnCommand(wParam, lParam);
}
