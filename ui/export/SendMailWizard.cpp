/*
 * Runs the choice of a mail attachment as a property sheet in wizard mode. Each page keeps its
 * choice in public members that the data exchange fills; the sheet's constructor puts the page
 * limits into the second page before anything is shown, and the sheet's getters read the members
 * back afterwards. The first page's choice decides which wizard button is offered, so the document
 * forms end the wizard without the second page being opened. The second page checks a typed range
 * before it lets the wizard finish.
 */
#include "ui/export/SendMailWizard.h"

#include "framework/core/String.h"
#include "framework/win/Button.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/DataExchange.h"
#include "framework/win/WinApp.h"
#include "resources/Program/MailDialogs.h"

IMPLEMENT_DYNAMIC(CSelectAttachmentFileType, CPropertyPage)
IMPLEMENT_DYNAMIC(CSelectAttachmentPage, CPropertyPage)
IMPLEMENT_DYNAMIC(CSendMailWizard, CPropertySheet)

namespace
{

constexpr UINT IDS_MAIL_CAPTION = 40412;
constexpr UINT IDS_PAGE_RANGE_WARNING = 40294;

// Null when the parent is missing or is no property sheet, so callers test the result before they
// touch the buttons.
CPropertySheet* SheetOf(const CWnd* pPage)
{
    return dynamic_cast<CPropertySheet*>(pPage->GetParent());
}

} // namespace

// ---------------------------------------------------------------------------
// the attachment's form

CSelectAttachmentFileType::CSelectAttachmentFileType() : CPropertyPage(IDD_MAIL_ATTACHMENT_TYPE) {}

// clang-format off
BEGIN_COMMAND_MAP(CSelectAttachmentFileType, CPropertyPage)
    ON_BN_CLICKED(IDC_MAIL_TYPE_DOCUMENT, &CSelectAttachmentFileType::OnChooseType),
    ON_BN_CLICKED(IDC_MAIL_TYPE_OLDER, &CSelectAttachmentFileType::OnChooseType),
    ON_BN_CLICKED(IDC_MAIL_TYPE_JPEG, &CSelectAttachmentFileType::OnChooseType),
    ON_BN_CLICKED(IDC_MAIL_TYPE_GIF, &CSelectAttachmentFileType::OnChooseType),
    ON_BN_CLICKED(IDC_MAIL_TYPE_PNG, &CSelectAttachmentFileType::OnChooseType),
END_COMMAND_MAP()
    // clang-format on

    void CSelectAttachmentFileType::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    // The index of the checked button goes into m_nType, so the buttons' order in the template has
    // to match AttachmentType: the third button gives 2, AttachJpeg.
    DDX_Radio(pDX, IDC_MAIL_TYPE_DOCUMENT, m_nType);
}

BOOL CSelectAttachmentFileType::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    CheckRadioButton(IDC_MAIL_TYPE_DOCUMENT, IDC_MAIL_TYPE_PNG, IDC_MAIL_TYPE_DOCUMENT);
    return TRUE;
}

BOOL CSelectAttachmentFileType::OnSetActive()
{
    const BOOL bResult = CPropertyPage::OnSetActive();
    // The check set in OnInitDialog goes past m_nType, so the member is read back here before
    // SetButtons relies on it.
    UpdateData(TRUE);
    SetButtons();
    return bResult;
}

// One handler serves the whole group: it reads from the group which button is checked and so needs
// no button id.
void CSelectAttachmentFileType::OnChooseType()
{
    UpdateData(TRUE);
    SetButtons();
}

void CSelectAttachmentFileType::SetButtons()
{
    if (CPropertySheet* pSheet = SheetOf(this))
    {
        const bool bDocument =
            m_nType == CSendMailWizard::AttachDocument || m_nType == CSendMailWizard::AttachOlderDocument;
        pSheet->SetWizardButtons(bDocument ? PSWIZB_FINISH : PSWIZB_NEXT);
    }
}

// ---------------------------------------------------------------------------
// the pages

CSelectAttachmentPage::CSelectAttachmentPage() : CPropertyPage(IDD_MAIL_ATTACHMENT_PAGES) {}

// clang-format off
BEGIN_COMMAND_MAP(CSelectAttachmentPage, CPropertyPage)
    ON_BN_CLICKED(IDC_MAIL_PAGES_ALL, &CSelectAttachmentPage::OnChooseAll),
    ON_BN_CLICKED(IDC_MAIL_PAGES_RANGE, &CSelectAttachmentPage::OnChooseRange),
    ON_BN_CLICKED(IDC_MAIL_PAGES_CURRENT, &CSelectAttachmentPage::OnChooseCurrent),
END_COMMAND_MAP()
    // clang-format on

    void CSelectAttachmentPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MAIL_PAGE_FROM, m_first);
    DDX_Control(pDX, IDC_MAIL_PAGE_TO, m_last);
    DDX_Radio(pDX, IDC_MAIL_PAGES_ALL, m_nChoice);
    DDX_Text(pDX, IDC_MAIL_PAGE_FROM, m_nFirstPage);
    DDX_Text(pDX, IDC_MAIL_PAGE_TO, m_nLastPage);
}

BOOL CSelectAttachmentPage::OnInitDialog()
{
    // Set before the base call, whose data exchange copies these members into the controls.
    m_nChoice = 0;
    m_nFirstPage = m_nLowest;
    m_nLastPage = m_nHighest;
    CPropertyPage::OnInitDialog();
    // The edits are attached by the data exchange in the base OnInitDialog, so ranges and enabling
    // have to come after it.
    m_first.SetRange(m_nLowest, m_nHighest);
    m_last.SetRange(m_nLowest, m_nHighest);
    EnableEdits(FALSE);
    return TRUE;
}

BOOL CSelectAttachmentPage::OnSetActive()
{
    const BOOL bResult = CPropertyPage::OnSetActive();
    // Finish is offered at once, as the page starts with all pages chosen and needs no further
    // input.
    if (CPropertySheet* pSheet = SheetOf(this))
        pSheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    return bResult;
}

void CSelectAttachmentPage::EnableEdits(BOOL bEnable)
{
    m_first.EnableWindow(bEnable);
    m_last.EnableWindow(bEnable);
}

void CSelectAttachmentPage::OnChooseAll()
{
    EnableEdits(FALSE);
}

void CSelectAttachmentPage::OnChooseRange()
{
    EnableEdits(TRUE);
}

void CSelectAttachmentPage::OnChooseCurrent()
{
    EnableEdits(FALSE);
}

// Returning FALSE keeps the wizard open. Only the typed range is checked: with limits 1 and 8, 3
// to 5 passes, while 0 to 5 or 3 to 9 brings the warning.
BOOL CSelectAttachmentPage::OnWizardFinish()
{
    // The sheet has taken the page's data out already.
    if (m_nChoice == 1)
    {
        const bool bIn = m_nFirstPage >= m_nLowest && m_nFirstPage <= m_nHighest && m_nLastPage >= m_nLowest &&
                         m_nLastPage <= m_nHighest;
        if (!bIn)
        {
            CString strFormat;
            strFormat.LoadString(IDS_PAGE_RANGE_WARNING);
            CString strText;
            strText.Format(strFormat, m_nLowest, m_nHighest);
            AfxMessageBox(strText, MB_ICONEXCLAMATION);
            return FALSE;
        }
    }
    return CPropertyPage::OnWizardFinish();
}

// ---------------------------------------------------------------------------
// the wizard

CSendMailWizard::CSendMailWizard(int nLowest, int nHighest, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(IDS_MAIL_CAPTION, pParentWnd, iSelectPage)
{
    // The pages are members of the sheet, so their choices can still be read after the dialog has
    // closed.
    AddPage(&m_typePage);
    AddPage(&m_pagePage);
    // The page copies the limits into its range when its window is created. If the user finishes
    // on the first page that never happens, and the members set here still describe all pages.
    m_pagePage.m_nLowest = nLowest;
    m_pagePage.m_nHighest = nHighest;
    m_pagePage.m_nFirstPage = nLowest;
    m_pagePage.m_nLastPage = nHighest;
    SetWizardMode();
}

CSendMailWizard::~CSendMailWizard() = default;

int CSendMailWizard::GetAttachmentType() const
{
    return m_typePage.m_nType;
}

void CSendMailWizard::GetPageRange(int& nFirst, int& nLast) const
{
    switch (m_pagePage.m_nChoice)
    {
    case 0:
        nFirst = m_pagePage.m_nLowest;
        nLast = m_pagePage.m_nHighest;
        break;
    case 1:
        nFirst = m_pagePage.m_nFirstPage;
        nLast = m_pagePage.m_nLastPage;
        break;
    // The wizard is not told which page is current, so 0 and 0 leave it to the caller to find out.
    default:
        nFirst = 0;
        nLast = 0;
        break;
    }
}
