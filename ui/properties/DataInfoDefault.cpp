/*
 * Edits the default note items with the list control itself as the working copy. OnInitDialog
 * fills the list from ProgramSettings, the button handlers change only its rows, and the settings
 * stay as they were until OnOK writes the rows back. SetRow and its callers share one row layout:
 * name and line count as text, the kind as text and also as the row's item data. The button states
 * depend on the selection and the row count, so UpdateButtons has to follow a change of either.
 */
#include "ui/properties/DataInfoDefault.h"

#include "framework/win/PaintDc.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/SettingsProfile.h"
#include "resources/Program/NoteDialogs.h"
#include "ui/properties/DataInfoDialog.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{

// Has to name the same list as IDS_DATA_INFO_KINDS in DataInfoDialog.cpp: the index picked in that
// dialog's combo box is looked up here.
constexpr UINT IDS_DEFAULT_DATA_INFO_KINDS = 40003;
constexpr UINT IDS_DATA_INFO_COLUMNS = 40186;

// A kind outside the loaded list, negative ones included, gives an empty text, so the cell stays
// blank.
CString KindText(int nKind)
{
    const std::vector<CString> kinds = LoadStringList(IDS_DEFAULT_DATA_INFO_KINDS);
    return nKind >= 0 && static_cast<size_t>(nKind) < kinds.size() ? kinds[static_cast<size_t>(nKind)] : CString();
}

} // namespace

BEGIN_COMMAND_MAP(CDataInfoDefault, CPropertyPage)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_DATA_INFO_LIST, &CDataInfoDefault::OnItemChanged),
    ON_NOTIFY(NM_CLICK, IDC_DATA_INFO_LIST, &CDataInfoDefault::OnClickList),
    ON_BN_CLICKED(IDC_DATA_INFO_ADD, &CDataInfoDefault::OnAdd),
    ON_BN_CLICKED(IDC_DATA_INFO_MODIFY, &CDataInfoDefault::OnModify),
    ON_BN_CLICKED(IDC_DATA_INFO_DELETE, &CDataInfoDefault::OnDelete),
    ON_BN_CLICKED(IDC_DATA_INFO_UP, &CDataInfoDefault::OnMoveUp),
    ON_BN_CLICKED(IDC_DATA_INFO_DOWN, &CDataInfoDefault::OnMoveDown),
    END_COMMAND_MAP()

        CDataInfoDefault::CDataInfoDefault()
    : CPropertyPage(IDD_DATA_INFO_DEFAULT)
{
}

CDataInfoDefault::~CDataInfoDefault()
{
    DestroyWindow();
}

CListCtrl& CDataInfoDefault::List() const
{
    return *static_cast<CListCtrl*>(GetDlgItem(IDC_DATA_INFO_LIST));
}

BOOL CDataInfoDefault::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    CListCtrl& list = List();
    const std::vector<CString> columns = LoadStringList(IDS_DATA_INFO_COLUMNS);
    const int nNameWidth = list.GetStringWidth("123456789012") + 26;
    const int nLinesWidth = list.GetStringWidth("12345678") + 16;
    CRect rcClient;
    list.GetClientRect(&rcClient);
    // The kind column takes the width left over: a client width of 300 with 100 for names and 70
    // for lines leaves 300 - 100 - 70 - 42 = 88. In a narrow list the width stops at 0.
    const int nKindWidth = std::max(0, static_cast<int>(rcClient.Width()) - nNameWidth - nLinesWidth - 42);
    const int widths[] = {nNameWidth, nKindWidth, nLinesWidth};
    for (int i = 0; i < 3; ++i)
        list.InsertColumn(i, static_cast<size_t>(i) < columns.size() ? columns[static_cast<size_t>(i)] : CString(),
                          LVCFMT_LEFT, widths[i]);
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);

    const ProgramSettings& settings = GetProgramSettings();
    int nRow = 0;
    for (const DataInfoItem& item : settings.DataInfo)
    {
        // The first empty name ends the stored items; OnOK empties the names behind the last row
        // to mark that end.
        if (item.Item.IsEmpty())
            break;
        CString strLines;
        strLines.Format("%d", item.Lines);
        SetRow(nRow++, true, item.Item, item.Default, strLines);
    }
    UpdateButtons();
    SetDlgItemText(IDC_DATA_INFO_PLACE, settings.Place);
    SetDlgItemText(IDC_DATA_INFO_AUTHOR, settings.Author);
    return TRUE;
}

int CDataInfoDefault::SelectedRow() const
{
    return List().GetNextItem(-1, LVNI_SELECTED);
}

// The row has to be inserted before its other columns can be set. The kind goes into the item data
// as well, since the handlers and OnOK read the number back from there and not from the displayed
// text.
void CDataInfoDefault::SetRow(int nRow, bool bInsert, const CString& strName, int nKind, const CString& strLines)
{
    CListCtrl& list = List();
    if (bInsert)
        list.InsertItem(nRow, strName);
    else
        list.SetItemText(nRow, 0, strName);
    list.SetItemText(nRow, 1, KindText(nKind));
    list.SetItemText(nRow, 2, strLines);
    list.SetItemData(nRow, static_cast<DWORD_PTR>(nKind));
}

// Does not clear an earlier selection: OnAdd drops the old one first, and the move handlers have
// deleted the selected row by then.
void CDataInfoDefault::SelectRow(int nRow)
{
    List().SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    List().EnsureVisible(nRow, FALSE);
    UpdateButtons();
}

void CDataInfoDefault::UpdateButtons()
{
    const int nCount = List().GetItemCount();
    const int nRow = SelectedRow();
    auto enable = [this](int nID, bool bOn) {
        if (CWnd* pButton = GetDlgItem(nID))
            pButton->EnableWindow(bOn ? TRUE : FALSE);
    };
    // With three rows, row 0 can only go down, row 2 only up (2 + 1 < 3 fails), and row -1, no
    // selection, leaves only Add possible.
    enable(IDC_DATA_INFO_ADD, nCount < kDataInfoItemCount);
    enable(IDC_DATA_INFO_MODIFY, nRow >= 0);
    enable(IDC_DATA_INFO_DELETE, nRow >= 0);
    enable(IDC_DATA_INFO_UP, nRow > 0);
    enable(IDC_DATA_INFO_DOWN, nRow >= 0 && nRow + 1 < nCount);
}

// Also arrives for changes made by the code, such as a row being inserted, so it relies on the
// count and selection only and not on a finished row.
void CDataInfoDefault::OnItemChanged(NMHDR*, LRESULT* pResult)
{
    UpdateButtons();
    *pResult = 0;
}

void CDataInfoDefault::OnClickList(NMHDR*, LRESULT* pResult)
{
    UpdateButtons();
    *pResult = 0;
}

void CDataInfoDefault::OnAdd()
{
    // OnOK stores no more than kDataInfoItemCount rows, so a further one would be lost.
    if (List().GetItemCount() >= kDataInfoItemCount)
        return;
    CDataInfoItemDialog dlg(this);
    if (dlg.DoModal() != IDOK)
        return;
    const int nSelected = SelectedRow();
    // The new row goes in front of the selected one: A, B, C with B selected become A, new, B, C.
    // Without a selection it goes to the end.
    const int nRow = nSelected >= 0 ? nSelected : List().GetItemCount();
    if (nSelected >= 0)
        List().SetItemState(nSelected, 0, LVIS_SELECTED | LVIS_FOCUSED);
    SetRow(nRow, true, dlg.m_strName, dlg.m_nKind, dlg.m_strLines);
    SelectRow(nRow);
    List().SetFocus();
}

void CDataInfoDefault::OnModify()
{
    const int nRow = SelectedRow();
    if (nRow < 0)
        return;
    CDataInfoItemDialog dlg(this);
    dlg.m_strName = List().GetItemText(nRow, 0);
    dlg.m_nKind = static_cast<int>(List().GetItemData(nRow));
    dlg.m_strLines = List().GetItemText(nRow, 2);
    if (dlg.DoModal() != IDOK)
        return;
    SetRow(nRow, false, dlg.m_strName, dlg.m_nKind, dlg.m_strLines);
}

void CDataInfoDefault::OnDelete()
{
    const int nRow = SelectedRow();
    if (nRow < 0)
        return;
    List().DeleteItem(nRow);
    // Nothing is selected afterwards.
    for (int i = 0; i < List().GetItemCount(); ++i)
        List().SetItemState(i, 0, LVIS_SELECTED);
    UpdateButtons();
}

void CDataInfoDefault::OnMoveUp()
{
    const int nRow = SelectedRow();
    if (nRow <= 0)
        return;
    // The values are copied out first because DeleteItem discards the row together with its item
    // data.
    const CString strName = List().GetItemText(nRow, 0);
    const int nKind = static_cast<int>(List().GetItemData(nRow));
    const CString strLines = List().GetItemText(nRow, 2);
    List().DeleteItem(nRow);
    SetRow(nRow - 1, true, strName, nKind, strLines);
    SelectRow(nRow - 1);
    List().SetFocus();
}

void CDataInfoDefault::OnMoveDown()
{
    const int nRow = SelectedRow();
    if (nRow < 0 || nRow + 1 >= List().GetItemCount())
        return;
    const CString strName = List().GetItemText(nRow, 0);
    const int nKind = static_cast<int>(List().GetItemData(nRow));
    const CString strLines = List().GetItemText(nRow, 2);
    List().DeleteItem(nRow);
    // The deletion has moved the following row up, so inserting at nRow + 1 lands behind it: B of
    // A, B, C leaves A, C and returns at index 2 as A, C, B.
    SetRow(nRow + 1, true, strName, nKind, strLines);
    SelectRow(nRow + 1);
    List().SetFocus();
}

void CDataInfoDefault::OnOK()
{
    ProgramSettings& settings = GetProgramSettings();
    CListCtrl& list = List();
    for (int i = 0; i < kDataInfoItemCount; ++i)
    {
        DataInfoItem& item = settings.DataInfo[i];
        if (i < list.GetItemCount())
        {
            item.Item = list.GetItemText(i, 0);
            item.Default = static_cast<int>(list.GetItemData(i));
            int nLines = 1;
            // The count is stored as displayed, without the shift by one that
            // CDataInfoCustomizeDialog applies. A text that does not parse, such as an out of
            // range number loaded from the settings, becomes 1.
            item.Lines = ParseDataInfoLines(list.GetItemText(i, 2), nLines) ? nLines : 1;
        }
        else
        {
            item.Item.Empty();
            item.Default = 0;
        }
    }
    GetDlgItemText(IDC_DATA_INFO_PLACE, settings.Place);
    GetDlgItemText(IDC_DATA_INFO_AUTHOR, settings.Author);
    CPropertyPage::OnOK();
}
