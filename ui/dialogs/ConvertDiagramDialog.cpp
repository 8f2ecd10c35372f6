/*
 * Asks where a converted diagram is to be placed, with radio buttons and a page list, and lets
 * derived dialogs add wrapping, a count and a uniform option. Picking a page also picks its radio
 * button, and a quick second click on the same placement button accepts the dialog. Each derived
 * class calls its base first in OnInitDialog and DoDataExchange, then handles its own controls.
 */
#include "ui/dialogs/ConvertDiagramDialog.h"

#include "document/OlvoPageList.h"
#include "framework/os/TickCount.h"
#include "framework/win/Button.h"
#include "framework/win/ComboBox.h"
#include "framework/win/DataExchange.h"
#include "framework/win/SpinButton.h"
#include "resources/Program/OperationDialogs.h"

#include <QApplication>

namespace
{

// Program-wide, as the user's double click does not care which dialog it is.
UINT g_nLastButton = 0;
DWORD g_dwLastClick = 0;

} // namespace

CConvertDiagramDialog::CConvertDiagramDialog(UINT nIDTemplate, int nPlacement, const COlvoPageList* pPages,
                                             CWnd* pParent)
    : CDialog(nIDTemplate, pParent), m_nPlacement(nPlacement), m_pPages(pPages)
{
}

// The last click is shared by all these dialogs, so without this reset a click in one could pair
// with a click in the next.
void CConvertDiagramDialog::ForgetLastClick()
{
    g_nLastButton = 0;
    g_dwLastClick = 0;
}

BEGIN_COMMAND_MAP(CConvertDiagramDialog, CDialog)
ON_CBN_SELCHANGE(IDC_PLACE_PAGE_LIST, &CConvertDiagramDialog::OnPageChosen),
    CCmdEntry{CCmdEntry::Command,
              IDC_PLACE_NEW_PAGE,
              IDC_PLACE_FREE_PAGE,
              BN_CLICKED,
              nullptr,
              [](CCmdTarget* p, UINT nID, void*, LRESULT*) {
                  static_cast<CConvertDiagramDialog*>(p)->OnPlacementClicked(nID);
                  return TRUE;
              }},
    END_COMMAND_MAP()

        BOOL CConvertDiagramDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    auto* pList = static_cast<CComboBox*>(GetDlgItem(IDC_PLACE_PAGE_LIST));
    if (m_pPages != nullptr && pList != nullptr)
    {
        for (int i = 0; i < m_pPages->GetCount(); ++i)
            pList->AddString(m_pPages->GetPage(i)->GetName());
        // The list is filled after the base call, so the first page is preselected whatever
        // m_nPage held.
        pList->SetCurSel(0);
    }
    else
    {
        if (CWnd* pButton = GetDlgItem(IDC_PLACE_CHOSEN_PAGE))
            pButton->EnableWindow(FALSE);
        if (pList != nullptr)
            pList->EnableWindow(FALSE);
    }
    m_bReady = true;
    return TRUE;
}

void CConvertDiagramDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_PLACE_FREE_PAGE, m_nPlacement);
    DDX_CBIndex(pDX, IDC_PLACE_PAGE_LIST, m_nPage);
}

void CConvertDiagramDialog::OnPageChosen()
{
    // Checking this button clears the others in the id range, so a page picked from the list is
    // also the placement used.
    CheckRadioButton(IDC_PLACE_NEW_PAGE, IDC_PLACE_CHOSEN_PAGE, IDC_PLACE_CHOSEN_PAGE);
}

void CConvertDiagramDialog::OnPlacementClicked(UINT nID)
{
    const DWORD dwNow = GetTickCount();
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 0x20,
    // or 32 milliseconds.
    const bool bDouble =
        nID == g_nLastButton && dwNow - g_dwLastClick <= static_cast<DWORD>(QApplication::doubleClickInterval());
    // After a double click the button is forgotten, so a third quick click starts a new pair.
    g_nLastButton = bDouble ? 0 : nID;
    g_dwLastClick = dwNow;
    if (bDouble)
        OnOK();
}

CConvertDiagramDialog949::CConvertDiagramDialog949(int nPlacement, const COlvoPageList* pPages, CWnd* pParent)
    : CConvertDiagramDialog949(IDD_CONVERT_DIAGRAM_WRAP, nPlacement, pPages, pParent)
{
}

CConvertDiagramDialog949::CConvertDiagramDialog949(UINT nIDTemplate, int nPlacement, const COlvoPageList* pPages,
                                                   CWnd* pParent)
    : CConvertDiagramDialog(nIDTemplate, nPlacement, pPages, pParent)
{
}

BEGIN_COMMAND_MAP(CConvertDiagramDialog949, CConvertDiagramDialog)
ON_EN_CHANGE(IDC_CONVERT_COUNT, &CConvertDiagramDialog949::OnChangeCount),
    END_COMMAND_MAP()

        BOOL CConvertDiagramDialog949::OnInitDialog()
{
    CConvertDiagramDialog::OnInitDialog();
    // The range bounds the spin arrows; a typed count is checked in DoDataExchange when
    // m_bCheckCount is set.
    if (auto* pSpin = static_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_CONVERT_COUNT_SPIN)))
        pSpin->SetRange32(kMinCount, kMaxCount);
    return TRUE;
}

void CConvertDiagramDialog949::DoDataExchange(CDataExchange* pDX)
{
    CConvertDiagramDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_CONVERT_WRAP, m_bWrap);
    DDX_Text(pDX, IDC_CONVERT_COUNT, m_nCount);
    if (m_bCheckCount)
        DDV_MinMaxInt(pDX, m_nCount, kMinCount, kMaxCount);
}

void CConvertDiagramDialog949::OnChangeCount()
{
    // Loading the count at start-up can also raise the change notification; until m_bReady is set
    // it must not tick the wrap box.
    if (m_bReady)
        CheckDlgButton(IDC_CONVERT_WRAP, BST_CHECKED);
}

CConvertDiagramDialog871::CConvertDiagramDialog871(int nPlacement, const COlvoPageList* pPages, CWnd* pParent)
    : CConvertDiagramDialog949(IDD_CONVERT_DIAGRAM_TREE, nPlacement, pPages, pParent)
{
    // The inherited DoDataExchange reads this flag, so a count outside kMinCount to kMaxCount is
    // refused on saving.
    m_bCheckCount = true;
}

void CConvertDiagramDialog871::DoDataExchange(CDataExchange* pDX)
{
    CConvertDiagramDialog949::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_CONVERT_UNIFORM, m_bUniform);
}
