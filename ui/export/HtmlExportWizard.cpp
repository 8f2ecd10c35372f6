/*
 * Collects the answers for an HTML presentation export, one page at a time. The sheet is itself
 * the settings object, and its six pages keep a reference to it, so their controls exchange data
 * straight with the fields that the confirmation dialog and the config file use. On becoming
 * active, each page sets the sheet's shared Back, Next and Finish buttons for itself; on Next, a
 * result of -1 keeps the user where he is. The folder page must come first, because an existing
 * folder can bring saved answers that the later pages then show.
 */
#include "ui/export/HtmlExportWizard.h"

#include "document/OlvoDoc.h"
#include "foundation/files/Paths.h"
#include "framework/core/Color.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/Icon.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/DataExchange.h"
#include "framework/win/FolderDialog.h"
#include "framework/win/WinApp.h"
#include "resources/Program/HtmlExportDialogs.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "resources/Tamble/Tamble.h"
#include "ui/filedialogs/ImportImageDialog.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CHtmlExportPage, CPropertyPage)
IMPLEMENT_DYNAMIC(CSelectHTMLFolder, CHtmlExportPage)
IMPLEMENT_DYNAMIC(CSelectExportPage, CHtmlExportPage)
IMPLEMENT_DYNAMIC(CSelectImageType, CHtmlExportPage)
IMPLEMENT_DYNAMIC(CSetupBackground, CHtmlExportPage)
IMPLEMENT_DYNAMIC(CSetupActionType, CHtmlExportPage)
IMPLEMENT_DYNAMIC(CSetupActionItem, CHtmlExportPage)
IMPLEMENT_DYNAMIC(CExportHTML, CPropertySheet)

namespace
{
constexpr COLORREF kWhite = RGB(255, 255, 255);
// RGB leaves the top byte zero, so no colour made with it can equal this all-ones value.
constexpr COLORREF kNone = static_cast<COLORREF>(-1);

// The picture dialog of the background and item pages; the chosen file, or
// empty when cancelled.
CString ChoosePicture(CWnd* pParent, const CString& strCurrent)
{
    const CString strTitle = LoadProgramString(40078);
    const CString strFilter = LoadProgramString(40077);
    CImportImageDialog dlg(strTitle, strFilter, strCurrent, pParent);
    // Cancel gives an empty string, which the callers take as "keep the text already in the edit".
    return dlg.DoModal() == IDOK ? dlg.GetPathName() : CString();
}

// Selects the whole text after moving the focus, so that typing replaces the rejected entry. A
// control that is not on the page is passed over.
void FocusEdit(CDialog& page, UINT nID)
{
    if (CWnd* pEdit = page.GetDlgItem(static_cast<int>(nID)))
    {
        page.GotoDlgCtrl(pEdit);
        pEdit->SendMessage(EM_SETSEL, 0, -1);
    }
}

// An empty string, a missing path and a folder all count as no file. The link kind page relies on
// this to tell a picture path from a link text.
bool IsExistingFile(const CString& strPath)
{
    return !strPath.IsEmpty() && FileExists(strPath) && !IsDirectoryPath(strPath);
}
} // namespace

// ---- the page base

CHtmlExportPage::CHtmlExportPage(UINT nIDTemplate, CExportHTML& sheet) : CPropertyPage(nIDTemplate), m_sheet(sheet) {}

CHtmlExportPage::~CHtmlExportPage()
{
    DestroyWindow();
}

// The buttons belong to the sheet, so the request goes to the parent window. The flags replace the
// whole button state: a flag left out means that button is disabled. Without a parent nothing
// happens.
void CHtmlExportPage::SetButtons(DWORD dwFlags)
{
    if (CWnd* pSheet = GetParent())
        pSheet->SendMessage(PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(dwFlags));
}

// Gives the folder page's message boxes their caption; empty when the page has no parent.
CString CHtmlExportPage::PageTitle() const
{
    CString strTitle;
    if (CWnd* pSheet = GetParent())
        pSheet->GetWindowText(strTitle);
    return strTitle;
}

// ---- 571: the folder

BEGIN_COMMAND_MAP(CSelectHTMLFolder, CHtmlExportPage)
ON_EN_CHANGE(IDC_HTML_FOLDER, &CSelectHTMLFolder::OnChangeFolder),
    ON_BN_CLICKED(IDC_HTML_BROWSE, &CSelectHTMLFolder::OnBrowse),
    END_COMMAND_MAP()

        CSelectHTMLFolder::CSelectHTMLFolder(CExportHTML& sheet)
    : CHtmlExportPage(IDD_HTML_FOLDER, sheet)
{
}

void CSelectHTMLFolder::DoDataExchange(CDataExchange* pDX)
{
    CHtmlExportPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_HTML_FOLDER, m_sheet.m_strFolder);
}

BOOL CSelectHTMLFolder::OnSetActive()
{
    if (!CHtmlExportPage::OnSetActive())
        return FALSE;
    OnChangeFolder();
    return TRUE;
}

// Next is available only while the edit holds some text. Back is never offered here, since this is
// the first page.
void CSelectHTMLFolder::OnChangeFolder()
{
    CString text;
    GetDlgItemText(IDC_HTML_FOLDER, text);
    SetButtons(text.IsEmpty() ? 0 : PSWIZB_NEXT);
}

void CSelectHTMLFolder::OnBrowse()
{
    CString strCurrent;
    GetDlgItemText(IDC_HTML_FOLDER, strCurrent);
    CFolderDialog dlg(nullptr, strCurrent, this);
    if (dlg.DoModal() != IDOK)
        return;
    SetDlgItemText(IDC_HTML_FOLDER, dlg.GetFolderPath());
    // Brings Next up to date with the new text directly, without depending on a change
    // notification from the edit.
    OnChangeFolder();
}

// Checks the form of the name first, then whether the folder exists. An existing folder has its
// saved answers loaded into the sheet before the next page is shown; a new one needs the user's
// consent, with No as the default button.
LRESULT CSelectHTMLFolder::OnWizardNext()
{
    if (!UpdateData(TRUE))
        return -1;
    // The separators are cut from a copy used only for the name check; the setting keeps the text
    // as typed. "C:\Out\" would end in an empty name, but becomes "C:\Out" and is checked as
    // "Out". The length test keeps a lone separator from being cut down to nothing.
    CString strFolder = m_sheet.m_strFolder;
    while (strFolder.GetLength() > 1 && EndsWithSeparator(strFolder))
        strFolder = strFolder.Left(strFolder.GetLength() - 1);
    if (!IsValidFileName(ExtractFileName(strFolder)))
    {
        MessageBox(LoadProgramString(40268), PageTitle(), MB_ICONERROR);
        FocusEdit(*this, IDC_HTML_FOLDER);
        return -1;
    }
    // ReadHtmlConfig makes the folder it reads from, so it is called only for one that is already
    // there. Otherwise a folder would appear before the user had agreed to it.
    if (IsDirectoryPath(m_sheet.m_strFolder))
    {
        ReadHtmlConfig(m_sheet);
        return 0;
    }
    CString strQuestion;
    strQuestion.Format(LoadProgramString(40289), m_sheet.m_strFolder.GetString());
    // Yes only moves on. The folder itself is made later, when the confirmation dialog writes the
    // config file.
    return MessageBox(strQuestion, PageTitle(), MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) == IDYES ? 0 : -1;
}

// ---- 572: the pages

BEGIN_COMMAND_MAP(CSelectExportPage, CHtmlExportPage)
ON_EN_CHANGE(IDC_HTML_FIRST_PAGE, &CSelectExportPage::OnChangePage),
    ON_EN_CHANGE(IDC_HTML_LAST_PAGE, &CSelectExportPage::OnChangePage),
    END_COMMAND_MAP()

        CSelectExportPage::CSelectExportPage(CExportHTML& sheet)
    : CHtmlExportPage(IDD_HTML_PAGES, sheet)
{
}

void CSelectExportPage::DoDataExchange(CDataExchange* pDX)
{
    CHtmlExportPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_HTML_FIRST_PAGE, m_sheet.m_StartPage);
    DDX_Text(pDX, IDC_HTML_LAST_PAGE, m_sheet.m_EndPage);
}

// The base call fills the edits from the settings, which can raise their change notifications. The
// guard keeps OnChangePage from taking that for typing and switching to "some pages". The edits
// are attached and given their range before they are filled.
BOOL CSelectExportPage::OnInitDialog()
{
    AfxSubclassDlgItem(&m_first, IDC_HTML_FIRST_PAGE, this);
    AfxSubclassDlgItem(&m_last, IDC_HTML_LAST_PAGE, this);
    m_first.SetRange(1, m_sheet.m_nUsedPages);
    m_last.SetRange(1, m_sheet.m_nUsedPages);
    m_bLoading = true;
    CHtmlExportPage::OnInitDialog();
    m_bLoading = false;
    return TRUE;
}

BOOL CSelectExportPage::OnSetActive()
{
    // The numbers may have come from the folder's settings meanwhile.
    m_bLoading = true;
    const BOOL bShown = CHtmlExportPage::OnSetActive();
    m_bLoading = false;
    if (!bShown)
        return FALSE;
    // The radio choice is not stored but worked out from the numbers. With 5 used pages, 1 to 5
    // selects "all" and 2 to 5 selects "some"; with a single used page, 1 to 1 is "all".
    const bool bAll = m_sheet.m_StartPage == 1 && m_sheet.m_EndPage == m_sheet.m_nUsedPages;
    CheckRadioButton(IDC_HTML_ALL_PAGES, IDC_HTML_SOME_PAGES, bAll ? IDC_HTML_ALL_PAGES : IDC_HTML_SOME_PAGES);
    SetButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return TRUE;
}

// Typing a number implies that the user wants a range, so the radio follows. Updates made by the
// page itself are kept out by m_bLoading.
void CSelectExportPage::OnChangePage()
{
    if (!m_bLoading)
        CheckRadioButton(IDC_HTML_ALL_PAGES, IDC_HTML_SOME_PAGES, IDC_HTML_SOME_PAGES);
}

// Ends with 1 <= m_StartPage <= m_EndPage <= m_nUsedPages whenever it returns 0.
LRESULT CSelectExportPage::OnWizardNext()
{
    const int nUsed = m_sheet.m_nUsedPages;
    m_bLoading = true;
    if (IsDlgButtonChecked(IDC_HTML_ALL_PAGES) == BST_CHECKED)
    {
        // "All pages" means all of them, whatever the edits still hold.
        m_sheet.m_StartPage = 1;
        m_sheet.m_EndPage = nUsed;
        // The edits must be rewritten before the read below, which would otherwise put their old
        // numbers back over the full range.
        UpdateData(FALSE);
    }
    const BOOL bRead = UpdateData(TRUE);
    m_bLoading = false;
    if (!bRead)
        return -1;
    const auto inRange = [nUsed](int n) { return n >= 1 && n <= nUsed; };
    // Both ends are checked before any swap. With 5 used pages, 4 to 2 passes and becomes 2 to 4,
    // while 0 to 3 brings the message and stays on the page.
    if (!inRange(m_sheet.m_StartPage) || !inRange(m_sheet.m_EndPage))
    {
        CString text;
        text.Format(LoadProgramString(40294), 1, nUsed);
        AfxMessageBox(text, MB_ICONEXCLAMATION);
        return -1;
    }
    if (m_sheet.m_StartPage > m_sheet.m_EndPage)
    {
        // A range given backwards is the same pages; shown as taken.
        std::swap(m_sheet.m_StartPage, m_sheet.m_EndPage);
        m_bLoading = true;
        UpdateData(FALSE);
        m_bLoading = false;
    }
    return 0;
}

// ---- 573: the image

BEGIN_COMMAND_MAP(CSelectImageType, CHtmlExportPage)
ON_BN_CLICKED(IDC_HTML_JPEG, &CSelectImageType::OnImageType),
    ON_BN_CLICKED(IDC_HTML_GIF, &CSelectImageType::OnImageType),
    ON_BN_CLICKED(IDC_HTML_PNG, &CSelectImageType::OnImageType),
    END_COMMAND_MAP()

        CSelectImageType::CSelectImageType(CExportHTML& sheet)
    : CHtmlExportPage(IDD_HTML_IMAGE, sheet)
{
}

// DDX_Radio stores the position within the group that starts at the JPEG button, so the buttons'
// order must match the m_ImageType values: choosing GIF stores 1. Each range check has to follow
// its own DDX_Text directly, because a failed check returns the focus to the edit exchanged last.
void CSelectImageType::DoDataExchange(CDataExchange* pDX)
{
    CHtmlExportPage::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_HTML_JPEG, m_sheet.m_ImageType);
    DDX_Check(pDX, IDC_HTML_TRANSPARENT, m_sheet.m_Transparent);
    DDX_Text(pDX, IDC_HTML_WIDTH, m_sheet.m_ImageWidth);
    DDV_MinMaxInt(pDX, m_sheet.m_ImageWidth, CHtmlExportSettings::kMinImageWidth, CHtmlExportSettings::kMaxImageWidth);
    DDX_Text(pDX, IDC_HTML_HEIGHT, m_sheet.m_ImageHeight);
    DDV_MinMaxInt(pDX, m_sheet.m_ImageHeight, CHtmlExportSettings::kMinImageHeight,
                  CHtmlExportSettings::kMaxImageHeight);
}

BOOL CSelectImageType::OnInitDialog()
{
    AfxSubclassDlgItem(&m_width, IDC_HTML_WIDTH, this);
    AfxSubclassDlgItem(&m_height, IDC_HTML_HEIGHT, this);
    m_width.SetRange(CHtmlExportSettings::kMinImageWidth, CHtmlExportSettings::kMaxImageWidth);
    m_height.SetRange(CHtmlExportSettings::kMinImageHeight, CHtmlExportSettings::kMaxImageHeight);
    CHtmlExportPage::OnInitDialog();
    return TRUE;
}

BOOL CSelectImageType::OnSetActive()
{
    if (!CHtmlExportPage::OnSetActive())
        return FALSE;
    // The radio buttons may have been set from saved answers, which raises no click, so the
    // transparency box is brought into line here.
    OnImageType();
    SetButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return TRUE;
}

// Disabling the box does not clear its tick, so m_Transparent can still be 1 with a JPEG or PNG.
// The value has a meaning only together with the image type.
void CSelectImageType::OnImageType()
{
    // Only a GIF has a transparent colour.
    if (CWnd* pCheck = GetDlgItem(IDC_HTML_TRANSPARENT))
        pCheck->EnableWindow(IsDlgButtonChecked(IDC_HTML_GIF) == BST_CHECKED);
}

// ---- 574: the background

BEGIN_COMMAND_MAP(CSetupBackground, CHtmlExportPage)
ON_BN_CLICKED(IDC_HTML_COLOR, &CSetupBackground::OnColor),
    ON_BN_CLICKED(IDC_HTML_USE_COLOR, &CSetupBackground::OnUseColor),
    ON_BN_CLICKED(IDC_HTML_BROWSE, &CSetupBackground::OnBrowse),
    END_COMMAND_MAP()

        CSetupBackground::CSetupBackground(CExportHTML& sheet)
    : CHtmlExportPage(IDD_HTML_BACKGROUND, sheet)
{
}

// Only the picture path goes through the exchange. The colour is loaded in OnSetActive and stored
// in OnWizardNext.
void CSetupBackground::DoDataExchange(CDataExchange* pDX)
{
    CHtmlExportPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_HTML_BACK_IMAGE, m_sheet.m_BackImage);
}

BOOL CSetupBackground::OnInitDialog()
{
    AfxSubclassDlgItem(&m_color, IDC_HTML_COLOR, this);
    CHtmlExportPage::OnInitDialog();
    return TRUE;
}

BOOL CSetupBackground::OnSetActive()
{
    if (!CHtmlExportPage::OnSetActive())
        return FALSE;
    const bool bColor = m_sheet.m_Background != kNone;
    // Without a colour the button is given white but shows none, so ticking the box later starts
    // from white.
    m_color.SetColor(bColor ? m_sheet.m_Background : kWhite);
    m_color.ShowColor(bColor);
    CheckDlgButton(IDC_HTML_USE_COLOR, bColor ? BST_CHECKED : BST_UNCHECKED);
    SetButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return TRUE;
}

void CSetupBackground::OnColor()
{
    // Only a colour chosen with OK reaches here.
    CheckDlgButton(IDC_HTML_USE_COLOR, BST_CHECKED);
    m_color.ShowColor(true);
}

// The button keeps its colour while it is hidden, so clearing the box and ticking it again brings
// the same colour back.
void CSetupBackground::OnUseColor()
{
    m_color.ShowColor(IsDlgButtonChecked(IDC_HTML_USE_COLOR) == BST_CHECKED);
}

void CSetupBackground::OnBrowse()
{
    CString strCurrent;
    GetDlgItemText(IDC_HTML_BACK_IMAGE, strCurrent);
    const CString strChosen = ChoosePicture(this, strCurrent);
    if (!strChosen.IsEmpty())
        SetDlgItemText(IDC_HTML_BACK_IMAGE, strChosen);
}

// The picture is optional: an empty path passes, but a path that is given must name an existing
// file. The colour is stored only after that check has passed.
LRESULT CSetupBackground::OnWizardNext()
{
    if (!UpdateData(TRUE))
        return -1;
    if (!m_sheet.m_BackImage.IsEmpty() && !IsExistingFile(m_sheet.m_BackImage))
    {
        AfxMessageBox(LoadProgramString(40082), MB_ICONINFORMATION);
        FocusEdit(*this, IDC_HTML_BACK_IMAGE);
        return -1;
    }
    // The button's shown state stands for the tick box, since OnSetActive, OnColor and OnUseColor
    // keep the two in step.
    m_sheet.m_Background = m_color.IsColorShown() ? m_color.GetColor() : kNone;
    return 0;
}

// ---- 575: the link kind

CSetupActionType::CSetupActionType(CExportHTML& sheet) : CHtmlExportPage(IDD_HTML_ACTION_TYPE, sheet) {}

void CSetupActionType::DoDataExchange(CDataExchange* pDX)
{
    CHtmlExportPage::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_HTML_ACTION_TEXT, m_sheet.m_ActionType);
}

BOOL CSetupActionType::OnInitDialog()
{
    // The order follows the m_ActionType values: 0 text, 1 images, 2 buttons.
    const UINT ids[3] = {IDC_HTML_SAMPLE_TEXT, IDC_HTML_SAMPLE_IMAGE, IDC_HTML_SAMPLE_BUTTON};
    for (int i = 0; i < 3; ++i)
        AfxSubclassDlgItem(&m_samples[i], ids[i], this);
    const CString strBack = LoadProgramString(40080);
    const CString strNext = LoadProgramString(40079);
    // The painters run at each paint, long after this method has returned, so they hold their own
    // copies of the two strings.
    m_samples[0].SetPainter(
        [strBack, strNext](CDC* pDC, const CRect& rc) { DrawActionSampleText(pDC, rc, strBack, strNext); });
    m_samples[1].SetPainter([](CDC* pDC, const CRect& rc) {
        // The two pictures' icons, left edges 40 apart, the pair centred.
        const int x = rc.left + (rc.Width() - 72) / 2;
        const int y = rc.top + (rc.Height() - 32) / 2;
        DrawIcon(*pDC, x, y, TambleResources().LoadIcon(MAKEINTRESOURCE(2036)));
        DrawIcon(*pDC, x + 40, y, TambleResources().LoadIcon(MAKEINTRESOURCE(2035)));
    });
    m_samples[2].SetPainter(
        [strBack, strNext](CDC* pDC, const CRect& rc) { DrawActionSampleButtons(pDC, rc, strBack, strNext); });
    CHtmlExportPage::OnInitDialog();
    return TRUE;
}

BOOL CSetupActionType::OnSetActive()
{
    if (!CHtmlExportPage::OnSetActive())
        return FALSE;
    SetButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return TRUE;
}

LRESULT CSetupActionType::OnWizardNext()
{
    if (!UpdateData(TRUE))
        return -1;
    // Image links take files; the other kinds take texts, never a leftover path.
    const bool bImages = m_sheet.m_ActionType == 1;
    // An item is cleared when it does not suit the chosen kind. Going to image links, the text
    // "Next" is no file and is emptied; going back to texts, the path of an existing picture is
    // emptied. A suitable item survives, so passing through this page again loses nothing.
    for (CString* pItem : {&m_sheet.m_NextItem, &m_sheet.m_BackItem})
        if (IsExistingFile(*pItem) != bImages)
            pItem->Empty();
    return 0;
}

// ---- 576: the link items

BEGIN_COMMAND_MAP(CSetupActionItem, CHtmlExportPage)
ON_EN_CHANGE(IDC_HTML_NEXT_ITEM, &CSetupActionItem::OnChangeItem),
    ON_EN_CHANGE(IDC_HTML_BACK_ITEM, &CSetupActionItem::OnChangeItem),
    ON_BN_CLICKED(IDC_HTML_NEXT_BROWSE, &CSetupActionItem::OnBrowseNext),
    ON_BN_CLICKED(IDC_HTML_BACK_BROWSE, &CSetupActionItem::OnBrowseBack),
    END_COMMAND_MAP()

        CSetupActionItem::CSetupActionItem(CExportHTML& sheet)
    : CHtmlExportPage(IDD_HTML_ACTION_ITEM, sheet)
{
}

void CSetupActionItem::DoDataExchange(CDataExchange* pDX)
{
    CHtmlExportPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_HTML_NEXT_ITEM, m_sheet.m_NextItem);
    DDX_Text(pDX, IDC_HTML_BACK_ITEM, m_sheet.m_BackItem);
}

// Both kinds use the same two edits; only the labels, group frames and browse buttons around them
// change. This is done at each activation, because the user can go back and choose another link
// kind.
BOOL CSetupActionItem::OnSetActive()
{
    if (!CHtmlExportPage::OnSetActive())
        return FALSE;
    const bool bImages = m_sheet.m_ActionType == 1;
    for (UINT nID : {IDC_HTML_IMAGE_GROUP, IDC_HTML_NEXT_IMAGE_LABEL, IDC_HTML_BACK_IMAGE_LABEL, IDC_HTML_NEXT_BROWSE,
                     IDC_HTML_BACK_BROWSE})
        if (CWnd* p = GetDlgItem(static_cast<int>(nID)))
            p->ShowWindow(bImages ? SW_SHOW : SW_HIDE);
    for (UINT nID : {IDC_HTML_TEXT_GROUP, IDC_HTML_NEXT_TEXT_LABEL, IDC_HTML_BACK_TEXT_LABEL})
        if (CWnd* p = GetDlgItem(static_cast<int>(nID)))
            p->ShowWindow(bImages ? SW_HIDE : SW_SHOW);
    UpdateButtons();
    return TRUE;
}

// Finish needs both items. It is shown disabled rather than left out while one is empty, so the
// last page keeps its Finish button.
void CSetupActionItem::UpdateButtons()
{
    CString strNext, strBack;
    GetDlgItemText(IDC_HTML_NEXT_ITEM, strNext);
    GetDlgItemText(IDC_HTML_BACK_ITEM, strBack);
    SetButtons(strNext.IsEmpty() || strBack.IsEmpty() ? PSWIZB_BACK | PSWIZB_DISABLEDFINISH
                                                      : PSWIZB_BACK | PSWIZB_FINISH);
}

void CSetupActionItem::OnChangeItem()
{
    UpdateButtons();
}

void CSetupActionItem::Browse(UINT nIDEdit)
{
    CString strCurrent;
    GetDlgItemText(nIDEdit, strCurrent);
    const CString strChosen = ChoosePicture(this, strCurrent);
    if (!strChosen.IsEmpty())
        SetDlgItemText(nIDEdit, strChosen);
}

void CSetupActionItem::OnBrowseNext()
{
    Browse(IDC_HTML_NEXT_ITEM);
}

void CSetupActionItem::OnBrowseBack()
{
    Browse(IDC_HTML_BACK_ITEM);
}

// Only image links need files that exist; texts are taken as they are. The next item is checked
// first, and the focus goes to the edit that failed.
BOOL CSetupActionItem::OnWizardFinish()
{
    if (m_sheet.m_ActionType == 1)
    {
        if (!IsExistingFile(m_sheet.m_NextItem))
        {
            AfxMessageBox(LoadProgramString(40295), MB_ICONINFORMATION);
            FocusEdit(*this, IDC_HTML_NEXT_ITEM);
            return FALSE;
        }
        if (!IsExistingFile(m_sheet.m_BackItem))
        {
            AfxMessageBox(LoadProgramString(40296), MB_ICONINFORMATION);
            FocusEdit(*this, IDC_HTML_BACK_ITEM);
            return FALSE;
        }
    }
    // The sheet is passed twice, as the settings to confirm and as the parent window. Cancelling
    // the dialog returns FALSE, which leaves the wizard open on this page.
    CHtmlPresentationConfirmDialog dlg(m_sheet, &m_sheet);
    return dlg.DoModal() == IDOK;
}

// ---- the sheet

int CExportHTML::CountUsedPages(const COlvoDoc* pDoc)
{
    // No document, or a last used page of 0, still counts as one page, so the range 1 to
    // m_nUsedPages is never empty.
    return pDoc != nullptr ? std::max(1, pDoc->GetLastUsedPage()) : 1;
}

// The start values are the full page range and the standard link texts; an existing folder's
// config file may replace them later. AddPage gets plain pointers while the unique_ptr members
// keep ownership, and the order of the calls is the order of the wizard's steps.
CExportHTML::CExportHTML(COlvoDoc* pDoc, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(LoadProgramString(40291), pParentWnd, iSelectPage)
{
    m_nUsedPages = CountUsedPages(pDoc);
    m_StartPage = 1;
    m_EndPage = m_nUsedPages;
    m_NextItem = LoadProgramString(40079);
    m_BackItem = LoadProgramString(40080);
    m_pFolder = std::make_unique<CSelectHTMLFolder>(*this);
    m_pRange = std::make_unique<CSelectExportPage>(*this);
    m_pImage = std::make_unique<CSelectImageType>(*this);
    m_pBackground = std::make_unique<CSetupBackground>(*this);
    m_pActionType = std::make_unique<CSetupActionType>(*this);
    m_pActionItem = std::make_unique<CSetupActionItem>(*this);
    AddPage(m_pFolder.get());
    AddPage(m_pRange.get());
    AddPage(m_pImage.get());
    AddPage(m_pBackground.get());
    AddPage(m_pActionType.get());
    AddPage(m_pActionItem.get());
    SetWizardMode();
}

// The body runs before the members are destroyed, so the sheet's window goes while the page
// objects still exist.
CExportHTML::~CExportHTML()
{
    DestroyWindow();
}
