/*
 * Moves header and footer settings, the page-number format and the first page number between
 * stored form data and the dialog's controls. Much of the work goes through m_controls, where
 * index 0 is the header and 1 the footer. OnInitDialog attaches the controls, sets the ranges,
 * settles which form is edited and shows it; CheckPages judges the entries when the page is left,
 * and OnOK writes them back. A template menu can overwrite the controls while it is open, so their
 * values are saved first and put back when no template applies. Templates change only the
 * controls; stored data changes in OnOK.
 */
#include "ui/pages/HeaderFooter.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/PageTemplates.h"
#include "foundation/window/MessageHelpers.h"
#include "framework/win/Button.h"
#include "framework/win/ComboBox.h"
#include "model/settings/PageRecord.h"
#include "resources/Program/ProgramDialogs.h"
#include "ui/pages/PageProperty.h"

#include <algorithm>

namespace
{

constexpr UINT kBadPages = 40472;
constexpr UINT kBadFirstPage = 40473;

// These three tables decide both what SaveControls reads and how RestoreValues writes it back. A
// control that ShowTemplate changes must be in the table of its kind, or its old value is lost
// when a template preview is undone.
constexpr int kSavedEdits[] = {IDC_HEADER_TEXT,       IDC_FOOTER_TEXT,     IDC_HEADER_START_PAGE, IDC_HEADER_END_PAGE,
                               IDC_FOOTER_START_PAGE, IDC_FOOTER_END_PAGE, IDC_FIRST_PAGE_NUMBER};
constexpr int kSavedLists[] = {IDC_HEADER_POSITION, IDC_FOOTER_POSITION, IDC_PAGE_NUMBER_FORMAT};
constexpr int kSavedChecks[] = {IDC_HEADER_SEPARATOR, IDC_FOOTER_SEPARATOR, IDC_HEADER_HAS_END_PAGE,
                                IDC_FOOTER_HAS_END_PAGE, IDC_HEADER_FIXED_POS};

} // namespace

IMPLEMENT_DYNCREATE(CHeaderFooter, CPropertyPage)

CHeaderFooter::CHeaderFooter(COlvoDoc* pDoc) : CPropertyPage(IDD_HEADER_FOOTER), m_pDoc(pDoc) {}

CHeaderFooter::~CHeaderFooter() = default;

// The template button is a child of the sheet, where OnTemplateButton looks it up, yet its click
// is handled here by the page.
BEGIN_COMMAND_MAP(CHeaderFooter, CPropertyPage)
ON_BN_CLICKED(IDC_HEADER_FONT, &CHeaderFooter::OnHeaderFont),
    ON_BN_CLICKED(IDC_FOOTER_FONT, &CHeaderFooter::OnFooterFont),
    ON_BN_CLICKED(IDC_HEADER_KEYWORD, &CHeaderFooter::OnHeaderKeyword),
    ON_BN_CLICKED(IDC_FOOTER_KEYWORD, &CHeaderFooter::OnFooterKeyword),
    ON_EN_CHANGE(IDC_HEADER_END_PAGE, &CHeaderFooter::OnHeaderEndPageTyped),
    ON_EN_CHANGE(IDC_FOOTER_END_PAGE, &CHeaderFooter::OnFooterEndPageTyped),
    ON_BN_CLICKED(IDC_PAGE_TEMPLATE_BUTTON, &CHeaderFooter::OnTemplateButton),
    END_COMMAND_MAP()

        BOOL CHeaderFooter::OnInitDialog()
{
    BeginWaitCursor();
    CPropertyPage::OnInitDialog();
    m_controls.Attach(this);
    if (m_pDoc != nullptr)
    {
        // The range starts at 1, so the upper end must not fall below it: a count of 0 still gives
        // 1 to 1. CheckPages later reads this upper end back from the boxes.
        const int nMax = std::clamp(m_pDoc->GetPageCount(), 1, CHeaderFooterControls::kMaxPage);
        for (int n = 0; n < 2; ++n)
        {
            m_controls.StartPage(n).SetRange(1, nMax);
            m_controls.EndPage(n).SetRange(1, nMax);
        }
        // Points into the document's own header, replacing a pointer given earlier through
        // SetFirstPageNumber. OnOK therefore writes straight into the document.
        m_pFirstPageNo = &m_pDoc->GetHeader().Reserved1;
    }
    else
    {
        for (int n = 0; n < 2; ++n)
        {
            m_controls.StartPage(n).SetRange(1, kMaxPageWithoutDocument);
            // Disabled end boxes also make CheckPages skip the end page when there is no document.
            m_controls.EndPage(n).EnableWindow(FALSE);
            GetDlgItem(static_cast<int>(m_controls.EndCheckId(n)))->EnableWindow(FALSE);
        }
        GetDlgItem(IDC_HEADER_FIXED_POS)->EnableWindow(FALSE);
    }
    // A form set by the caller before the dialog opens takes precedence over the document's
    // current one.
    if (m_pForm == nullptr && m_pDoc != nullptr && m_pDoc->GetPageForm() != nullptr)
        m_pForm = &m_pDoc->GetPageForm()->Form;
    if (m_pForm != nullptr)
        m_controls.Show(m_pForm->PageInfo);
    // The number is stored less one, so a stored 0 shows as 1. Without a place to store it the box
    // is disabled, and that state makes CheckPages and ShowTemplate pass it over.
    if (m_pFirstPageNo != nullptr)
        m_controls.Fill([&] { m_controls.FirstPage().SetValue(*m_pFirstPageNo + 1); });
    else
        m_controls.FirstPage().EnableWindow(FALSE);
    EndWaitCursor();
    return TRUE;
}

void CHeaderFooter::OnHeaderFont()
{
    m_controls.RunFont(0);
}

void CHeaderFooter::OnFooterFont()
{
    m_controls.RunFont(1);
}

void CHeaderFooter::OnHeaderKeyword()
{
    m_controls.RunKeywordMenu(0);
}

void CHeaderFooter::OnFooterKeyword()
{
    m_controls.RunKeywordMenu(1);
}

void CHeaderFooter::OnHeaderEndPageTyped()
{
    m_controls.OnEndPageTyped(0);
}

void CHeaderFooter::OnFooterEndPageTyped()
{
    m_controls.OnEndPageTyped(1);
}

BOOL CHeaderFooter::OnSetActive()
{
    // The page may sit in a parent of another type; the cast then gives null and no button is
    // touched.
    if (auto* pSheet = dynamic_cast<CPageProperty*>(GetParent()); pSheet != nullptr)
    {
        if (!ListHeaderFooterTemplates().empty())
            pSheet->ShowTemplateButton(TRUE);
    }
    return CPropertyPage::OnSetActive();
}

BOOL CHeaderFooter::OnKillActive()
{
    if (auto* pSheet = dynamic_cast<CPageProperty*>(GetParent()); pSheet != nullptr)
        pSheet->ShowTemplateButton(FALSE);
    if (!CheckPages())
        return FALSE;
    return CPropertyPage::OnKillActive();
}

// Checks the header, then the footer, and stops at the first failure with one message. With a
// range of 1 to 10 and the end box ticked, start 5 and end 8 pass, while end 3 (before the start)
// or end 12 (above the range) is refused.
BOOL CHeaderFooter::CheckPages()
{
    for (int n = 0; n < 2; ++n)
    {
        int nLower = 0, nUpper = 0;
        CNumericEdit& start = m_controls.StartPage(n);
        start.GetRange(nLower, nUpper);
        const int nStart = start.GetValue();
        bool bValid = nStart >= 1 && nStart <= nUpper;
        CNumericEdit& end = m_controls.EndPage(n);
        // The end page counts only while its box is enabled and its check box ticked; otherwise a
        // leftover number there must not block leaving the page.
        if (bValid && end.IsWindowEnabled() &&
            IsDlgButtonChecked(static_cast<int>(m_controls.EndCheckId(n))) == BST_CHECKED)
        {
            end.GetRange(nLower, nUpper);
            const int nEnd = end.GetValue();
            bValid = nEnd >= 1 && nEnd <= nUpper && nEnd >= nStart;
        }
        if (!bValid)
        {
            ShowMessageId(kBadPages, MB_ICONEXCLAMATION, 0);
            return FALSE;
        }
    }
    if (m_controls.FirstPage().IsWindowEnabled() && m_controls.FirstPage().GetValue() <= 0)
    {
        ShowMessageId(kBadFirstPage, MB_ICONEXCLAMATION, 0);
        return FALSE;
    }
    return TRUE;
}

// Changes only the PageInfo part of the form; the rest of it stays as it was.
void CHeaderFooter::StoreTo(FormData& form) const
{
    m_controls.Store(form.PageInfo);
}

void CHeaderFooter::OnOK()
{
    // View mode 0 of a document takes the other branch, which writes the same settings into each
    // page's form block and does not consult m_pForm.
    if (m_pDoc == nullptr || m_pDoc->GetViewMode() != 0)
    {
        if (m_pForm != nullptr)
            StoreTo(*m_pForm);
    }
    else
    {
        for (int i = 0; i < m_pDoc->GetPageCount(); ++i)
            StoreTo(m_pDoc->GetPage(i)->GetFormBlock().Form);
    }
    // Reverses the shift made for display: a shown 1 is stored as 0. CheckPages refuses values
    // below 1, so a number that passed it is never stored as negative.
    if (m_pFirstPageNo != nullptr)
        *m_pFirstPageNo = m_controls.FirstPage().GetValue() - 1;
    if (m_pDoc != nullptr)
        m_pDoc->SetModified();
    CPropertyPage::OnOK();
}

void CHeaderFooter::ApplyTemplate(UINT n)
{
    m_controls.Fill([&] { ShowTemplate(n); });
}

// Expects a 1-based number, since 0 means no template in the menu's callback. The list is read
// anew on each call, and a number outside it leaves the controls untouched.
void CHeaderFooter::ShowTemplate(UINT n)
{
    const std::vector<CString> names = ListHeaderFooterTemplates();
    if (n < 1 || n > names.size())
        return;
    PageInfoData block{};
    int nFirstPage = 0;
    ReadHeaderFooterTemplate(names[n - 1].GetString(), block, nFirstPage);
    const auto applyItem = [this](int k, const HeaderFooterData& item, UINT nText, UINT nPosition, UINT nSeparator) {
        // One char longer than the stored text and zeroed, so the string is terminated even when
        // the text fills its whole array.
        char text[sizeof item.Text + 1] = {};
        std::copy(std::begin(item.Text), std::end(item.Text), text);
        SetDlgItemText(static_cast<int>(nText), text);
        static_cast<CComboBox*>(GetDlgItem(static_cast<int>(nPosition)))->SetCurSel(item.Position);
        // Separator holds two independent flags: the line tested here and the presence of an end
        // page tested below.
        CheckDlgButton(static_cast<int>(nSeparator),
                       (item.Separator & HeaderFooterData::SeparatorLine) ? BST_CHECKED : BST_UNCHECKED);
        m_controls.StartPage(k).SetValue(item.StartPage + 1);
        CheckDlgButton(static_cast<int>(m_controls.EndCheckId(k)),
                       (item.Separator & HeaderFooterData::HasEndPage) ? BST_CHECKED : BST_UNCHECKED);
    };
    applyItem(0, block.Header, IDC_HEADER_TEXT, IDC_HEADER_POSITION, IDC_HEADER_SEPARATOR);
    applyItem(1, block.Footer, IDC_FOOTER_TEXT, IDC_FOOTER_POSITION, IDC_FOOTER_SEPARATOR);
    static_cast<CComboBox*>(GetDlgItem(IDC_PAGE_NUMBER_FORMAT))->SetCurSel(block.PageType);
    if (m_controls.FirstPage().IsWindowEnabled())
        m_controls.FirstPage().SetValue(nFirstPage + 1);
    CheckDlgButton(IDC_HEADER_FIXED_POS, block.FixedPos != 0 ? BST_CHECKED : BST_UNCHECKED);
}

std::vector<CHeaderFooter::SavedControl> CHeaderFooter::SaveControls() const
{
    std::vector<SavedControl> saved;
    for (int nID : kSavedEdits)
    {
        // Each entry fills only the field of its control's kind; the -1 and 0 are fillers that
        // RestoreValues does not read.
        SavedControl c{nID, {}, -1, 0};
        GetDlgItemText(nID, c.strText);
        saved.push_back(c);
    }
    for (int nID : kSavedLists)
        saved.push_back({nID, {}, static_cast<CComboBox*>(GetDlgItem(nID))->GetCurSel(), 0});
    for (int nID : kSavedChecks)
        saved.push_back({nID, {}, -1, IsDlgButtonChecked(nID)});
    return saved;
}

void CHeaderFooter::RestoreControls(const std::vector<SavedControl>& saved)
{
    m_controls.Fill([&] { RestoreValues(saved); });
}

void CHeaderFooter::RestoreValues(const std::vector<SavedControl>& saved)
{
    for (const SavedControl& c : saved)
    {
        // The entry carries no kind, so the table containing its ID selects the setter; an ID in
        // neither of the first two is treated as a check box.
        if (std::find(std::begin(kSavedEdits), std::end(kSavedEdits), c.nID) != std::end(kSavedEdits))
            SetDlgItemText(c.nID, c.strText);
        else if (std::find(std::begin(kSavedLists), std::end(kSavedLists), c.nID) != std::end(kSavedLists))
            static_cast<CComboBox*>(GetDlgItem(c.nID))->SetCurSel(c.nSel);
        else
            CheckDlgButton(c.nID, c.nCheck);
    }
}

void CHeaderFooter::OnTemplateButton()
{
    auto* pSheet = dynamic_cast<CPageProperty*>(GetParent());
    auto* pButton = pSheet != nullptr ? static_cast<CButton*>(pSheet->GetDlgItem(IDC_PAGE_TEMPLATE_BUTTON)) : nullptr;
    // Only the click that leaves the button checked opens the menu.
    if (pButton == nullptr || pButton->GetCheck() != BST_CHECKED)
        return;
    // Taken before the menu opens, while the controls still hold the user's entries. The callback
    // refers to this local, so it is valid only until this method returns.
    const std::vector<SavedControl> saved = SaveControls();
    const UINT nChosen = m_templateMenu.Track(this, pButton, ListHeaderFooterTemplates(), [this, &saved](UINT n) {
        if (n != 0)
            ApplyTemplate(n);
        else
            RestoreControls(saved);
    });
    // The callback may have put the saved values back before the menu closed, so the chosen
    // template is applied again. With 0 nothing was chosen and nothing more is applied.
    if (nChosen != 0)
        ApplyTemplate(nChosen);
}

BOOL CHeaderFooter::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The menu sees each message first; one it claims does not reach the base class.
    if (m_templateMenu.OnOwnerMessage(message, wParam, lParam, pResult))
        return TRUE;
    return CPropertyPage::OnWndMsg(message, wParam, lParam, pResult);
}
