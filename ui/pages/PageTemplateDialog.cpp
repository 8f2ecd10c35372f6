/*
 * Lets the user manage the stored templates of three files, one tab per file. The selected tab
 * decides which file is read or written, and the list selection names the template to act on.
 * Adding and editing share one path: load into local data, run the matching edit dialog on it,
 * write it back, then refill the list from the file. Edit and Delete stay enabled just while a
 * template is selected, so code that changes the selection must also set the buttons.
 */
#include "ui/pages/PageTemplateDialog.h"

#include "framework/gdi/Dc.h"
#include "framework/win/ListBox.h"
#include "framework/win/TabCtrl.h"
#include "framework/win/WinApp.h"
#include "resources/Program/ProgramDialogs.h"
#include "ui/pages/BackgroundTemplateDialog.h"
#include "ui/pages/HeaderFooterTemplateDialog.h"
#include "ui/pages/PaperTemplateDialog.h"

#include <cstring>

namespace
{

constexpr UINT kTabTexts = 40497;
constexpr UINT kAskDelete = 40363;
constexpr UINT kNotStored = 40620;

std::vector<CString> ListOf(PageTemplateFile file)
{
    switch (file)
    {
    case PageTemplateFile::HeaderFooter:
        return ListHeaderFooterTemplates();
    case PageTemplateFile::Background:
        return ListBackgroundTemplates();
    default:
        return ListPaperTemplates();
    }
}

} // namespace

CPageTemplateDialog::CPageTemplateDialog() : CDialog(IDD_PAGE_TEMPLATE, nullptr)
{
    // Created once and kept as a member, because OnCtlColor hands out its handle and the brush
    // must outlive that painting.
    m_white.CreateSolidBrush(RGB(255, 255, 255));
}

CPageTemplateDialog::~CPageTemplateDialog() = default;

BEGIN_COMMAND_MAP(CPageTemplateDialog, CDialog)
ON_NOTIFY(TCN_SELCHANGE, IDC_PAGE_TEMPLATE_TABS, &CPageTemplateDialog::OnTabChanged),
    ON_LBN_SELCHANGE(IDC_PAGE_TEMPLATE_LIST, &CPageTemplateDialog::OnListChanged),
    ON_BN_CLICKED(IDC_PAGE_TEMPLATE_ADD, &CPageTemplateDialog::OnAdd),
    ON_BN_CLICKED(IDC_PAGE_TEMPLATE_EDIT, &CPageTemplateDialog::OnEdit),
    ON_BN_CLICKED(IDC_PAGE_TEMPLATE_DELETE, &CPageTemplateDialog::OnDelete),
    END_COMMAND_MAP()

        BOOL CPageTemplateDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    auto* pTabs = static_cast<CTabCtrl*>(GetDlgItem(IDC_PAGE_TEMPLATE_TABS));
    CString strTabs;
    strTabs.LoadString(kTabTexts);
    int nTab = 0;
    // The text holds one label per line. With "A\nB" the first pass inserts "A" and moves nStart
    // to 2; the second finds no break, takes the rest as "B" and sets nStart to 4, past the length
    // of 3. The labels' order must match the indices in GetSelectedFile.
    for (int nStart = 0; nStart <= strTabs.GetLength();)
    {
        int nEnd = strTabs.Find('\n', nStart);
        if (nEnd < 0)
            nEnd = strTabs.GetLength();
        pTabs->InsertItem(nTab++, strTabs.Mid(nStart, nEnd - nStart));
        nStart = nEnd + 1;
    }
    FillList();
    return TRUE;
}

HBRUSH CPageTemplateDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (nCtlColor == CTLCOLOR_STATIC)
    {
        // Without this the text would paint its own background colour over the white brush.
        pDC->SetBkMode(TRANSPARENT);
        return static_cast<HBRUSH>(m_white.GetSafeHandle());
    }
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

PageTemplateFile CPageTemplateDialog::GetSelectedFile() const
{
    // Tab 0 and "no tab selected" (-1) both fall to the paper file, so callers get a usable file
    // even then.
    switch (static_cast<CTabCtrl*>(GetDlgItem(IDC_PAGE_TEMPLATE_TABS))->GetCurSel())
    {
    case 1:
        return PageTemplateFile::HeaderFooter;
    case 2:
        return PageTemplateFile::Background;
    default:
        return PageTemplateFile::Paper;
    }
}

void CPageTemplateDialog::EnableItemButtons(bool bEnable)
{
    GetDlgItem(IDC_PAGE_TEMPLATE_EDIT)->EnableWindow(bEnable);
    GetDlgItem(IDC_PAGE_TEMPLATE_DELETE)->EnableWindow(bEnable);
}

void CPageTemplateDialog::FillList(const char* pszSelect)
{
    auto* pList = static_cast<CListBox*>(GetDlgItem(IDC_PAGE_TEMPLATE_LIST));
    pList->ResetContent();
    int nSelect = -1;
    for (const CString& name : ListOf(GetSelectedFile()))
    {
        // The index comes from the list itself, so it holds even if the list orders its rows
        // differently from the file. The first match wins.
        const int nIndex = pList->AddString(name);
        if (pszSelect != nullptr && nSelect < 0 && name.CompareNoCase(pszSelect) == 0)
            nSelect = nIndex;
    }
    // An index of -1 clears the selection. Selecting from code sends no LBN_SELCHANGE, so the
    // buttons must be set here as well.
    pList->SetCurSel(nSelect);
    EnableItemButtons(nSelect >= 0);
}

void CPageTemplateDialog::OnTabChanged(NMHDR*, LRESULT* pResult)
{
    FillList();
    *pResult = 0;
}

void CPageTemplateDialog::OnListChanged()
{
    EnableItemButtons(static_cast<CListBox*>(GetDlgItem(IDC_PAGE_TEMPLATE_LIST))->GetCurSel() >= 0);
}

void CPageTemplateDialog::OnAdd()
{
    // An empty name is what tells EditTemplate that the template is new.
    EditTemplate(CString());
}

bool CPageTemplateDialog::GetSelectedName(CString& strName) const
{
    auto* pList = static_cast<CListBox*>(GetDlgItem(IDC_PAGE_TEMPLATE_LIST));
    const int nSel = pList->GetCurSel();
    if (nSel < 0)
        return false;
    pList->GetText(nSel, strName);
    return true;
}

void CPageTemplateDialog::OnEdit()
{
    CString strName;
    if (GetSelectedName(strName))
        EditTemplate(strName);
}

void CPageTemplateDialog::EditTemplate(const CString& strOld)
{
    const PageTemplateFile file = GetSelectedFile();
    const bool bEditing = !strOld.IsEmpty();
    CString strName;
    BOOL bWritten = FALSE;
    bool bExisted = false;
    // Runs the edit dialog on the template; true when it gave a name back.
    auto run = [&](CTemplateEditDialog& dialog) {
        // Must be set before DoModal: the paper dialog checks for an empty name while it
        // initialises, to decide whether to fill in defaults.
        dialog.m_strName = strOld;
        if (dialog.DoModal() != IDOK)
            return false;
        strName = dialog.m_strName;
        // Checked before anything is written, as afterwards the name would be found in any case.
        // When a template is edited under its own name this finds that template, which keeps the
        // clean-up after a failed write from deleting it.
        for (const CString& held : ListOf(file))
            bExisted = bExisted || held.CompareNoCase(strName) == 0;
        return true;
    };
    switch (file)
    {
    case PageTemplateFile::Paper: {
        FormData form;
        // A new template starts from zeros. The dialog works on these locals through pointers, so
        // cancelling leaves the file untouched.
        std::memset(&form, 0, sizeof form);
        CPaperTemplateDialog::Partitions parts;
        if (bEditing)
            ReadPaperTemplate(strOld, form, parts.nHorz, parts.nVert, parts.nHorzWidth, parts.nVertWidth,
                              parts.nRepeat);
        CPaperTemplateDialog dialog(&form, &parts, this);
        if (!run(dialog))
            return;
        bWritten = WritePaperTemplate(strName, form, parts.nHorz, parts.nVert, parts.nHorzWidth, parts.nVertWidth,
                                      parts.nRepeat);
        break;
    }
    case PageTemplateFile::HeaderFooter: {
        PageInfoData block;
        std::memset(&block, 0, sizeof block);
        int nFirstPage = 0;
        if (bEditing)
            ReadHeaderFooterTemplate(strOld, block, nFirstPage);
        CHeaderFooterTemplateDialog dialog(&block, &nFirstPage, this);
        if (!run(dialog))
            return;
        bWritten = WriteHeaderFooterTemplate(strName, block, nFirstPage);
        break;
    }
    case PageTemplateFile::Background: {
        FormData form;
        std::memset(&form, 0, sizeof form);
        CString strPicture;
        if (bEditing)
            ReadBackgroundTemplate(strOld, form, strPicture);
        CBackgroundTemplateDialog dialog(&form, &strPicture, this);
        if (!run(dialog))
            return;
        bWritten = WriteBackgroundTemplate(strName, form, strPicture);
        break;
    }
    }
    // The old section goes only once the new one stands, and not when the
    // file takes both names for one.
    if (bWritten && bEditing && strOld.CompareNoCase(strName) != 0)
        bWritten = DeleteTemplate(file, strOld);
    // Reached when the write failed or when the old name could not be removed after a rename. In
    // the second case the new section is taken out again if its name was new, so the template
    // isn't left under two names.
    if (!bWritten)
    {
        // A half-written section of a new name is no template.
        if (!bExisted)
            DeleteTemplate(file, strName);
        CString strFormat, strMessage;
        strFormat.LoadString(kNotStored);
        strMessage.Format(strFormat.GetString(), strName.GetString());
        AfxMessageBox(strMessage, MB_ICONEXCLAMATION);
    }
    FillList(strName);
}

void CPageTemplateDialog::OnDelete()
{
    CString strName;
    if (!GetSelectedName(strName))
        return;
    CString strFormat, strMessage;
    strFormat.LoadString(kAskDelete);
    strMessage.Format(strFormat.GetString(), strName.GetString());
    if (AfxMessageBox(strMessage, MB_YESNO) != IDYES)
        return;
    auto* pList = static_cast<CListBox*>(GetDlgItem(IDC_PAGE_TEMPLATE_LIST));
    pList->DeleteString(static_cast<UINT>(pList->GetCurSel()));
    DeleteTemplate(GetSelectedFile(), strName);
    // Deleting the selected row leaves the list without a selection, and no notification arrives
    // to disable the buttons.
    EnableItemButtons(false);
}
