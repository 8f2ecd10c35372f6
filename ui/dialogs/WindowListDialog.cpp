/*
 * Lists the main frame's MDI child windows and runs window commands on the selected rows. Each row
 * carries its window's pointer as item data, which is how rows and windows are matched in both
 * directions. Showing, saving and tiling end the dialog, while closing keeps it open as long as
 * rows remain.
 */
#include "ui/dialogs/WindowListDialog.h"

#include "framework/win/Document.h"
#include "framework/win/MDIFrameWnd.h"
#include "framework/win/View.h"
#include "resources/Program/ProgramDialogs.h"

#include <algorithm>

CWindowListDialog::CWindowListDialog(CMDIFrameWnd* pMainFrame, CWnd* pParent)
    : CDialog(IDD_WINDOW_LIST, pParent), m_pMainFrame(pMainFrame)
{
}

BEGIN_COMMAND_MAP(CWindowListDialog, CDialog)
ON_LBN_SELCHANGE(IDC_WINDOW_LIST, &CWindowListDialog::OnSelChange),
    ON_BN_CLICKED(IDC_WINDOW_SAVE, &CWindowListDialog::OnSave),
    ON_BN_CLICKED(IDC_WINDOW_CLOSE, &CWindowListDialog::OnCloseWindows),
    ON_BN_CLICKED(IDC_WINDOW_TILE_HORZ, &CWindowListDialog::OnTileHorz),
    ON_BN_CLICKED(IDC_WINDOW_TILE_VERT, &CWindowListDialog::OnTileVert),
    END_COMMAND_MAP()

        CListBox& CWindowListDialog::List()
{
    return *static_cast<CListBox*>(GetDlgItem(IDC_WINDOW_LIST));
}

BOOL CWindowListDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    CListBox& list = List();
    for (CMDIChildWnd* pChild : m_pMainFrame->MDIGetChildren())
    {
        CString strTitle;
        pChild->GetWindowText(strTitle);
        // The pointer goes to the row AddString returns, since a sorted list picks the position
        // itself; a negative result means the row was not added.
        const int nRow = list.AddString(strTitle);
        if (nRow >= 0)
            list.SetItemDataPtr(nRow, pChild);
    }
    if (const int nActive = RowOf(m_pMainFrame->MDIGetActive()); nActive >= 0)
        list.SetSel(nActive);
    UpdateButtons();
    return TRUE;
}

// Returns -1 for a window without a row and for null, which the loop condition rejects at once, so
// callers can pass MDIGetActive() unchecked.
int CWindowListDialog::RowOf(const CWnd* pWnd)
{
    CListBox& list = List();
    for (int i = 0; pWnd != nullptr && i < list.GetCount(); ++i)
    {
        if (list.GetItemDataPtr(i) == pWnd)
            return i;
    }
    return -1;
}

std::vector<CWnd*> CWindowListDialog::SelectedWindows()
{
    CListBox& list = List();
    std::vector<CWnd*> windows;
    for (int i = 0; i < list.GetCount(); ++i)
    {
        // GetSel returns LB_ERR, a negative value, on failure, so a plain truth test would count
        // an error as selected.
        if (list.GetSel(i) > 0)
            windows.push_back(static_cast<CWnd*>(list.GetItemDataPtr(i)));
    }
    return windows;
}

// Showing needs exactly one row, saving and closing at least one, tiling at least two: with three
// selected, OK is disabled and the other four are enabled.
void CWindowListDialog::UpdateButtons()
{
    const int nSelected = List().GetSelCount();
    GetDlgItem(IDOK)->EnableWindow(nSelected == 1);
    GetDlgItem(IDC_WINDOW_SAVE)->EnableWindow(nSelected >= 1);
    GetDlgItem(IDC_WINDOW_CLOSE)->EnableWindow(nSelected >= 1);
    GetDlgItem(IDC_WINDOW_TILE_HORZ)->EnableWindow(nSelected >= 2);
    GetDlgItem(IDC_WINDOW_TILE_VERT)->EnableWindow(nSelected >= 2);
}

void CWindowListDialog::OnSelChange()
{
    UpdateButtons();
}

void CWindowListDialog::OnOK()
{
    const std::vector<CWnd*> selected = SelectedWindows();
    if (selected.size() != 1)
        return;
    // A disabled window takes no input, so the children are enabled before one is activated.
    for (CMDIChildWnd* pChild : m_pMainFrame->MDIGetChildren())
        pChild->EnableWindow(TRUE);
    m_pMainFrame->MDIActivate(selected.front());
    EndDialog(IDOK);
}

void CWindowListDialog::OnSave()
{
    // The selection is copied out of the list before the dialog ends; the saving then works from
    // the copy.
    const std::vector<CWnd*> selected = SelectedWindows();
    EndDialog(IDOK);
    for (CWnd* pWnd : selected)
    {
        // Rows hold plain CWnd pointers, so the kind is checked before the cast to a frame.
        if (!IsWindow(pWnd) || !pWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
            continue;
        CView* pView = static_cast<CFrameWnd*>(pWnd)->GetActiveView();
        CDocument* pDoc = pView != nullptr ? pView->GetDocument() : nullptr;
        if (pDoc != nullptr && pDoc->IsModified())
            pDoc->DoFileSave();
    }
}

void CWindowListDialog::OnCloseWindows()
{
    CListBox& list = List();
    // The loop runs over a copy of the selection, so deleting rows does not disturb it. RowOf
    // looks each row up afresh because later rows move up: once row 1 is deleted, the old row 2 is
    // row 1.
    for (CWnd* pWnd : SelectedWindows())
    {
        // SendMessage returns only after the close has been handled, so IsWindow can tell the
        // outcome.
        pWnd->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
        // A window that refused to close keeps its row.
        if (IsWindow(pWnd))
            continue;
        if (const int nRow = RowOf(pWnd); nRow >= 0)
            list.DeleteString(static_cast<UINT>(nRow));
    }
    if (list.GetCount() == 0)
    {
        EndDialog(IDCANCEL);
        return;
    }
    // Row -1 addresses all rows, so this clears the selection before the active window is
    // selected, as at opening.
    list.SetSel(-1, FALSE);
    if (const int nActive = RowOf(m_pMainFrame->MDIGetActive()); nActive >= 0)
        list.SetSel(nActive);
    UpdateButtons();
}

void CWindowListDialog::OnTileHorz()
{
    Tile(MDITILE_HORIZONTAL);
}

void CWindowListDialog::OnTileVert()
{
    Tile(MDITILE_VERTICAL);
}

void CWindowListDialog::Tile(int nType)
{
    const std::vector<CWnd*> selected = SelectedWindows();
    EndDialog(IDOK);
    const std::vector<CMDIChildWnd*> children = m_pMainFrame->MDIGetChildren();
    auto isSelected = [&](const CWnd* p) { return std::find(selected.begin(), selected.end(), p) != selected.end(); };
    // MDI tiling passes over minimized windows, so the chosen ones are restored first.
    for (CWnd* pWnd : selected)
        m_pMainFrame->MDIRestore(pWnd);
    // The others step aside only for the tiling: none stays disabled.
    for (CMDIChildWnd* pChild : children)
        pChild->EnableWindow(isSelected(pChild));
    // The enabled state serves as the filter: with five children and two selected, three are
    // disabled and skipped.
    m_pMainFrame->MDITile(nType | MDITILE_SKIPDISABLED);
    for (CMDIChildWnd* pChild : children)
        pChild->EnableWindow(TRUE);
    // Each activation brings a chosen window to the front; the last one in list order ends up
    // active.
    for (CWnd* pWnd : selected)
        m_pMainFrame->MDIActivate(pWnd);
}
