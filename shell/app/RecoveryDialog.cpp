/*
 * Offers recovery copies for restoring and hands the chosen ones to the application. CollectRows
 * first narrows the given paths to the copies whose caption can be read; DoModal uses that result
 * to decide whether a window is needed at all, and OnInitDialog turns the rows into list items.
 * Each item carries the index of its path, which is how RestoreItem gets from a list row back to
 * the right file. OnOK and OnRestoreAll both hide the window, restore row by row and close with
 * IDOK.
 */
#include "shell/app/RecoveryDialog.h"

#include "document/DocumentProbe.h"
#include "framework/win/ListCtrl.h"
#include "resources/Program/AppCommandDialogs.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "shell/app/OlvoApp.h"

#include <algorithm>

namespace
{

constexpr UINT IDS_COLUMN_THEME = 40597;
constexpr UINT IDS_COLUMN_TIME = 40598;

} // namespace

// Both vectors are kept by reference, not copied, and the rows hold indexes into them, so the
// caller must keep them alive and in the same order for as long as the dialog is used.
CRecoveryDialog::CRecoveryDialog(COlvoApp* pApp, const std::vector<CString>& paths, const std::vector<CString>& times,
                                 CWnd* pParent)
    : CDialog(IDD_RECOVERY, pParent), m_pApp(pApp), m_paths(paths), m_times(times)
{
}

CRecoveryDialog::~CRecoveryDialog() = default;

BEGIN_COMMAND_MAP(CRecoveryDialog, CDialog)
ON_BN_CLICKED(IDC_RECOVERY_ALL, &CRecoveryDialog::OnRestoreAll),
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_RECOVERY_LIST, &CRecoveryDialog::OnItemChanged),
    END_COMMAND_MAP()

        bool CRecoveryDialog::ReadCopyCaption(const char* pszPath, CString* pCaption)
{
    return ReadDocumentCaption(pszPath, pCaption);
}

void CRecoveryDialog::CollectRows()
{
    m_rows.clear();
    // Set even when no copy turns out readable, so that an empty result is not taken for a missing
    // one and the files are not read again.
    m_bRowsCollected = true;
    for (size_t i = 0; i < m_paths.size(); ++i)
    {
        CString strCaption;
        if (!ReadCopyCaption(m_paths[i], &strCaption))
            continue;
        // Skipped copies make row and index drift apart: with three paths of which the second
        // cannot be read, row 1 holds index 2. A copy with an empty caption is shown by its path.
        m_rows.push_back({i, strCaption.IsEmpty() ? m_paths[i] : strCaption});
    }
}

INT_PTR CRecoveryDialog::DoModal()
{
    if (!m_bRowsCollected)
        CollectRows();
    if (m_rows.empty())
        return IDCANCEL;
    return CDialog::DoModal();
}

CListCtrl* CRecoveryDialog::List()
{
    return static_cast<CListCtrl*>(GetDlgItem(IDC_RECOVERY_LIST));
}

BOOL CRecoveryDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Fills the rows when the window was created without going through DoModal.
    if (!m_bRowsCollected)
        CollectRows();
    CListCtrl* pList = List();
    if (pList != nullptr)
    {
        pList->SetExtendedStyle(pList->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
        pList->InsertColumn(0, LoadProgramString(IDS_COLUMN_THEME), LVCFMT_LEFT, 280);
        pList->InsertColumn(1, LoadProgramString(IDS_COLUMN_TIME), LVCFMT_LEFT, 120);
        // The time column's 120 pixels are widened when this system's font
        // would cut the time short.
        int nTimeWidth = 120;
        // With the 16 pixels of margin, a time 130 pixels wide gives a column of 146, while one of
        // 90 leaves it at 120.
        for (const Row& row : m_rows)
            if (row.nIndex < m_times.size())
                nTimeWidth = std::max(nTimeWidth, pList->GetStringWidth(m_times[row.nIndex]) + 16);
        pList->SetColumnWidth(1, nTimeWidth);
        for (const Row& row : m_rows)
        {
            const int nItem = pList->InsertItem(pList->GetItemCount(), row.strCaption);
            if (nItem < 0)
                continue;
            pList->SetItemText(nItem, 1, row.nIndex < m_times.size() ? m_times[row.nIndex] : CString());
            pList->SetItemData(nItem, static_cast<DWORD_PTR>(row.nIndex));
        }
    }
    UpdateOkButton();
    return TRUE;
}

void CRecoveryDialog::UpdateOkButton()
{
    CListCtrl* pList = List();
    if (CWnd* pOk = GetDlgItem(IDOK))
        pOk->EnableWindow(pList != nullptr && pList->GetSelectedCount() > 0);
}

void CRecoveryDialog::OnItemChanged(NMHDR*, LRESULT* pResult)
{
    UpdateOkButton();
    if (pResult != nullptr)
        *pResult = 0;
}

bool CRecoveryDialog::RestoreItem(int nRow)
{
    CListCtrl* pList = List();
    if (pList == nullptr || nRow < 0 || nRow >= pList->GetItemCount() || m_pApp == nullptr)
        return false;
    const auto nIndex = static_cast<size_t>(pList->GetItemData(nRow));
    if (nIndex >= m_paths.size())
        return false;
    return m_pApp->RestoreRecoveryCopy(m_paths[nIndex]) != nullptr;
}

void CRecoveryDialog::OnOK()
{
    CListCtrl* pList = List();
    if (pList == nullptr || pList->GetSelectedCount() == 0)
        return;
    // The selection is noted before the window is hidden and any copy is opened, so the restoring
    // loop does not depend on the selection staying as it is.
    std::vector<int> selected;
    for (int i = 0; i < pList->GetItemCount(); ++i)
        if ((pList->GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) != 0)
            selected.push_back(i);
    ShowWindow(SW_HIDE);
    BeginWaitCursor();
    for (int nRow : selected)
        RestoreItem(nRow);
    EndWaitCursor();
    EndDialog(IDOK);
}

void CRecoveryDialog::OnRestoreAll()
{
    CListCtrl* pList = List();
    ShowWindow(SW_HIDE);
    BeginWaitCursor();
    for (int i = 0; pList != nullptr && i < pList->GetItemCount(); ++i)
        RestoreItem(i);
    EndWaitCursor();
    EndDialog(IDOK);
}
