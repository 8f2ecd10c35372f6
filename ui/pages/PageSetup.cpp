/*
 * Edits one paper form through m_paper, either in the page setup sheet or in a wizard; the type
 * and mode of the parent window decide which. OnInitDialog settles which form is edited and shows
 * it. Typing, turning the paper and choosing a template change the controls, and the form itself
 * is written through ApplyTo, from OnOK in the sheet or OnWizardNext in the wizard.
 */
#include "ui/pages/PageSetup.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/PageTemplates.h"
#include "framework/win/Button.h"
#include "framework/win/ComboBox.h"
#include "framework/win/PropertySheet.h"
#include "framework/win/Static.h"
#include "model/settings/PageRecord.h"
#include "resources/Program/ProgramDialogs.h"
#include "ui/pages/DivideLine.h"
#include "ui/pages/PageProperty.h"

#include <cstring>
#include <vector>

namespace
{

// The wizard's picture frame stands where the controls were; they move right.
constexpr int kWizardShift = 151;
// The frame takes the first control's old place. Being 135 wide against a shift of 151, it leaves
// 16 pixels before that control's new position.
constexpr int kWizardFrameWidth = 135;
constexpr int kWizardFrameHeight = 311;

} // namespace

IMPLEMENT_DYNAMIC(CPageSetup, CPropertyPage)

CPageSetup::CPageSetup(FormData* pForm) : CPropertyPage(IDD_PAGE_SETUP), m_pForm(pForm) {}

CPageSetup::~CPageSetup() = default;

BEGIN_COMMAND_MAP(CPageSetup, CPropertyPage)
ON_CBN_SELCHANGE(IDC_PAPER_KIND, &CPageSetup::OnKindChanged), ON_EN_CHANGE(IDC_PAPER_WIDTH, &CPageSetup::OnSizeTyped),
    ON_EN_CHANGE(IDC_PAPER_LENGTH, &CPageSetup::OnSizeTyped),
    ON_BN_CLICKED(IDC_PAPER_PORTRAIT, &CPageSetup::OnPortrait),
    ON_BN_CLICKED(IDC_PAPER_LANDSCAPE, &CPageSetup::OnLandscape),
    ON_BN_CLICKED(IDC_PAGE_TEMPLATE_BUTTON, &CPageSetup::OnTemplateButton),
    END_COMMAND_MAP()

        bool CPageSetup::IsWizardPage() const
{
    const auto* pSheet = dynamic_cast<const CPropertySheet*>(GetParent());
    return pSheet != nullptr && pSheet->IsWizard();
}

void CPageSetup::ShiftForWizard()
{
    // The children are listed before the frame is created, so the frame is not moved along with
    // them.
    std::vector<CWnd*> children;
    for (CWnd* pChild = GetWindow(GW_CHILD); pChild != nullptr; pChild = pChild->GetWindow(GW_HWNDNEXT))
        children.push_back(pChild);
    if (children.empty())
        return;
    // The first control's place is noted before the loop moves it, since the frame goes there.
    CRect rcFirst;
    children.front()->GetWindowRect(&rcFirst);
    ScreenToClient(&rcFirst);
    for (CWnd* pChild : children)
    {
        CRect rc;
        pChild->GetWindowRect(&rc);
        ScreenToClient(&rc);
        rc.OffsetRect(kWizardShift, 0);
        pChild->MoveWindow(&rc);
    }
    m_wizardFrame.Create("", WS_CHILD | WS_VISIBLE | SS_GRAYRECT | SS_SUNKEN,
                         CRect(rcFirst.TopLeft(), CSize(kWizardFrameWidth, kWizardFrameHeight)), this,
                         IDC_WIZARD_FRAME);
}

BOOL CPageSetup::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    if (IsWizardPage())
        ShiftForWizard();
    m_paper.Attach(this);
    // A form given from outside is kept. Otherwise m_pForm points straight into the document's
    // page form, so ApplyTo on it changes the document.
    if (m_pForm == nullptr && m_pDoc != nullptr && m_pDoc->GetPageForm() != nullptr)
        m_pForm = &m_pDoc->GetPageForm()->Form;
    if (m_pForm != nullptr)
        m_paper.ShowForm(*m_pForm);
    return TRUE;
}

void CPageSetup::OnKindChanged()
{
    m_paper.OnKindChanged();
}

void CPageSetup::OnSizeTyped()
{
    m_paper.OnSizeTyped();
}

void CPageSetup::OnPortrait()
{
    // The partition page is turned only when OnOrientation returns true.
    if (m_paper.OnOrientation(true, true))
        TurnPartitions();
}

void CPageSetup::OnLandscape()
{
    if (m_paper.OnOrientation(false, true))
        TurnPartitions();
}

void CPageSetup::TurnPartitions()
{
    // Does nothing under another kind of parent, such as a wizard, or in a sheet without a
    // partition page.
    if (auto* pSheet = dynamic_cast<CPageProperty*>(GetParent()); pSheet != nullptr)
    {
        if (CDivideLinePage* pPage = pSheet->GetPartitionPage())
            pPage->SwapDirections();
    }
}

BOOL CPageSetup::OnSetActive()
{
    // Posted rather than sent, so the wizard handles it after this activation has finished.
    if (IsWizardPage())
        GetParent()->PostMessage(WM_PAGESETUP_WIZARD, 0, 2);
    else if (auto* pSheet = dynamic_cast<CPageProperty*>(GetParent()); pSheet != nullptr)
    {
        // The template button is offered only when there is at least one paper template to list.
        if (!ListPaperTemplates().empty())
            pSheet->ShowTemplateButton(TRUE);
    }
    return CPropertyPage::OnSetActive();
}

BOOL CPageSetup::OnKillActive()
{
    // Invalid values keep this page active. The check comes first, so a refused change neither
    // hides the template button nor tells the wizard that the page has gone.
    if (!m_paper.Validate())
        return FALSE;
    if (IsWizardPage())
        GetParent()->PostMessage(WM_PAGESETUP_WIZARD, 0, 3);
    else if (auto* pSheet = dynamic_cast<CPageProperty*>(GetParent()); pSheet != nullptr)
        pSheet->ShowTemplateButton(FALSE);
    return CPropertyPage::OnKillActive();
}

void CPageSetup::ApplyTo(FormData& form) const
{
    // The values have to be stored first: the Original fields are copied from what StoreTo has
    // just written.
    m_paper.StoreTo(form);
    form.OriginalWidth = form.Width;
    form.OriginalHeight = form.Height;
    form.OriginalMargin = form.Margin;
    form.Percentage = 100;
}

void CPageSetup::OnOK()
{
    const auto* pSheet = dynamic_cast<const CPageProperty*>(GetParent());
    if (m_pDoc != nullptr && m_pDoc->GetViewMode() == 0)
    {
        const int nScope = pSheet != nullptr ? pSheet->GetScope() : 0;
        if (nScope == IDC_SCOPE_ALL || nScope == IDC_SCOPE_FOLLOWING)
        {
            // With five pages and the third one current (index 2), the scope of all pages writes 0
            // to 4 and the following scope writes 2 to 4.
            const int nFirst = nScope == IDC_SCOPE_ALL ? 0 : m_pDoc->GetCurrentPageIndex();
            for (int i = nFirst; i < m_pDoc->GetPageCount(); ++i)
                ApplyTo(m_pDoc->GetPage(i)->GetFormBlock().Form);
        }
        // Covers the scope of this page only, and also scope 0, when the sheet made no choice.
        // With all pages chosen the loop has already written each page's form.
        if (nScope != IDC_SCOPE_ALL && m_pForm != nullptr)
            ApplyTo(*m_pForm);
    }
    else if (m_pForm != nullptr)
        ApplyTo(*m_pForm);
    // The document is marked as modified on OK whether or not a value differs from before.
    if (m_pDoc != nullptr)
        m_pDoc->SetModified();
    CPropertyPage::OnOK();
}

LRESULT CPageSetup::OnWizardNext()
{
    // Stored before the base handler runs, so the wizard's form is up to date when it decides on
    // the next page.
    if (m_pForm != nullptr)
        ApplyTo(*m_pForm);
    return CPropertyPage::OnWizardNext();
}

void CPageSetup::SelectForm(const char* pszTemplateName)
{
    // Only the controls take the template's values; m_pForm stays as it was until OK or Next.
    FormData form;
    std::memset(&form, 0, sizeof form);
    ReadPaperForm(pszTemplateName, form);
    m_paper.ShowForm(form);
}

void CPageSetup::SelectTemplate(UINT n)
{
    // The names are listed afresh on each call, so n counts in the list as it is now. 1 means
    // names[0]; 0 and numbers past the end are ignored.
    const std::vector<CString> names = ListPaperTemplates();
    if (n >= 1 && n <= names.size())
        SelectForm(names[n - 1].GetString());
}

void CPageSetup::OnTemplateButton()
{
    auto* pSheet = dynamic_cast<CPageProperty*>(GetParent());
    auto* pButton = pSheet != nullptr ? static_cast<CButton*>(pSheet->GetDlgItem(IDC_PAGE_TEMPLATE_BUTTON)) : nullptr;
    // A click that leaves the button unticked opens no menu.
    if (pButton == nullptr || pButton->GetCheck() != BST_CHECKED)
        return;
    // The shown values are saved before the menu opens, because its callback overwrites the
    // controls: an entry number shows that template, and 0 puts the saved values back.
    const CPaperControls::Values saved = m_paper.Save();
    const std::vector<CString> names = ListPaperTemplates();
    const UINT nChosen = m_templateMenu.Track(this, pButton, names, [this, &saved](UINT n) {
        if (n != 0)
            SelectTemplate(n);
        else
            m_paper.Restore(saved);
    });
    // The choice is set once more after the menu has closed, so the result does not depend on what
    // the last callback showed.
    if (nChosen != 0)
        SelectTemplate(nChosen);
}

BOOL CPageSetup::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The template menu sees each message before the page does; one it reports as handled goes no
    // further.
    if (m_templateMenu.OnOwnerMessage(message, wParam, lParam, pResult))
        return TRUE;
    return CPropertyPage::OnWndMsg(message, wParam, lParam, pResult);
}
