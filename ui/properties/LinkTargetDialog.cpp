/*
 * Lists the elements one end of a line may be tied to and hands the picked one back in m_pChosen.
 * OnInitDialog builds the columns, checks the three filters and calls FillList, which walks
 * m_pList and keeps what IsListed accepts; a click on a filter fills the list again. Each row
 * carries its element pointer as item data, null for the no-element row, and CompareRows and OnOK
 * work from that pointer. m_pChosen changes only in OnOK, so a cancelled dialog leaves it as the
 * caller set it.
 */
#include "ui/properties/LinkTargetDialog.h"

#include "framework/win/Button.h"
#include "framework/win/ComboBox.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/ImageList.h"
#include "framework/win/ListCtrl.h"
#include "framework/win/SystemMetrics.h"
#include "model/element/OlvoObject.h"
#include "resources/Program/DrawingToolTable.h"
#include "resources/Program/LinkDialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

IMPLEMENT_DYNAMIC(CLinkTargetDialog, CDialog)

namespace
{

constexpr UINT IDS_LINK_NONE = 40037;
constexpr UINT IDS_LINK_TARGET_COLUMNS = 40049;
constexpr UINT IDS_LINK_TARGET_START = 40050;
constexpr UINT IDS_LINK_TARGET_END = 40051;
constexpr UINT IDS_LINK_TARGET_TOP = 40052;
constexpr char kNoneRow[] = " ---";

struct SortOrder
{
    int nColumn;
    bool bAscending;
};

// Column 0 compares the ids as numbers, so 999 comes before 1000, which a comparison of the shown
// texts would reverse. The other column uses strcmp, so upper and lower case differ. Descending
// order negates the result, but only after the null rows have been dealt with.
int CompareRows(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort)
{
    auto* a = reinterpret_cast<COlvoObject*>(lParam1);
    auto* b = reinterpret_cast<COlvoObject*>(lParam2);
    // The no-element row heads the list in either direction.
    if (a == nullptr || b == nullptr)
        return a == b ? 0 : a == nullptr ? -1 : 1;
    const auto* order = reinterpret_cast<const SortOrder*>(lParamSort);
    int n = 0;
    if (order->nColumn == 0)
        n = a->GetID() < b->GetID() ? -1 : a->GetID() > b->GetID() ? 1 : 0;
    else
        n = std::strcmp(a->GetText(), b->GetText());
    return order->bAscending ? n : -n;
}

} // namespace

BEGIN_COMMAND_MAP(CLinkTargetDialog, CDialog)
ON_BN_CLICKED(IDC_LINK_TARGET_CARDS, &CLinkTargetDialog::OnFilter),
    ON_BN_CLICKED(IDC_LINK_TARGET_JUNCTIONS, &CLinkTargetDialog::OnFilter),
    ON_BN_CLICKED(IDC_LINK_TARGET_OTHERS, &CLinkTargetDialog::OnFilter),
    ON_NOTIFY(LVN_COLUMNCLICK, IDC_LINK_TARGET_LIST, &CLinkTargetDialog::OnColumnClick),
    ON_NOTIFY(NM_DBLCLK, IDC_LINK_TARGET_LIST, &CLinkTargetDialog::OnDoubleClick),
    END_COMMAND_MAP()

        CLinkTargetDialog::CLinkTargetDialog(CWnd* pParent)
    : CDialog(IDD_LINK_TARGET, pParent)
{
}

BOOL CLinkTargetDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    CString caption;
    caption.LoadString(m_nStart != 0 ? IDS_LINK_TARGET_START : IDS_LINK_TARGET_END);
    SetWindowText(caption);

    auto* pList = static_cast<CListCtrl*>(GetDlgItem(IDC_LINK_TARGET_LIST));
    pList->SetExtendedStyle(pList->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    pList->SetImageList(m_pImages, LVSIL_SMALL);
    CString titles;
    titles.LoadString(IDS_LINK_TARGET_COLUMNS);
    // One string holds both titles with a tab between them; without a tab it is all the first
    // title and the second stays empty.
    const int nTab = titles.Find('\t');
    const CString first = nTab >= 0 ? titles.Left(nTab) : titles;
    const CString second = nTab >= 0 ? titles.Mid(nTab + 1) : CString();
    // As wide as the no-element row's mark plus the picture, and never
    // narrower than three digits, which the dashes may be in this face.
    const int cxFirst = std::max(pList->GetStringWidth(kNoneRow), pList->GetStringWidth(" 000")) + 26;
    CRect client;
    pList->GetClientRect(&client);
    pList->InsertColumn(0, first, LVCFMT_LEFT, cxFirst);
    // The second column takes what is left, less a vertical scroll bar, so that a long list needs
    // no horizontal one. A client width of 300 with a first column of 50 and a bar of 17 gives
    // 233.
    pList->InsertColumn(1, second, LVCFMT_LEFT, client.Width() - cxFirst - GetSystemMetrics(SM_CXVSCROLL));

    // Must come before FillList: IsListed reads these boxes, and with all three clear only the
    // no-element row would appear.
    for (UINT nID : {IDC_LINK_TARGET_CARDS, IDC_LINK_TARGET_JUNCTIONS, IDC_LINK_TARGET_OTHERS})
        CheckDlgButton(static_cast<int>(nID), BST_CHECKED);
    FillList();

    auto* pTop = static_cast<CComboBox*>(GetDlgItem(IDC_LINK_TARGET_PARENT));
    CString top;
    top.LoadString(IDS_LINK_TARGET_TOP);
    pTop->AddString(top);
    if (m_pChosen == nullptr || m_pChosen->GetParent() == nullptr)
        pTop->SetCurSel(0);
    return TRUE;
}

bool CLinkTargetDialog::IsListed(COlvoObject& element) const
{
    // The line itself and the element at its other end are left out, so the line can neither join
    // itself nor have both ends on one element.
    if (&element == m_pLine || &element == m_pOther || element.IsDeleted() || !element.HasArea(false))
        return false;
    // The tests run in order and the first that fits decides, so each element obeys just one check
    // box; what is neither card, note nor junction falls to the last.
    if (element.IsThemeCardOrNote(true))
        return IsDlgButtonChecked(IDC_LINK_TARGET_CARDS) == BST_CHECKED;
    if (element.IsJunctionPoint())
        return IsDlgButtonChecked(IDC_LINK_TARGET_JUNCTIONS) == BST_CHECKED;
    return IsDlgButtonChecked(IDC_LINK_TARGET_OTHERS) == BST_CHECKED;
}

void CLinkTargetDialog::FillList()
{
    auto* pList = static_cast<CListCtrl*>(GetDlgItem(IDC_LINK_TARGET_LIST));
    pList->DeleteAllItems();
    const int nNoneImage = m_pImages != nullptr ? m_pImages->GetImageCount() - 1 : -1;
    CString none;
    none.LoadString(IDS_LINK_NONE);
    pList->InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, 0, kNoneRow, 0, 0, nNoneImage, 0);
    pList->SetItemText(0, 1, none);
    // Row 0 stays current when m_pChosen is null or filtered out, and OK then returns no element.
    int nCurrent = 0;
    for (COlvoObject* p = m_pList; p != nullptr; p = p->GetNext())
    {
        if (!IsListed(*p))
            continue;
        char id[16];
        // Pads to three digits without cutting longer ids: 7 becomes " 007" and 1234 becomes "
        // 1234".
        std::snprintf(id, sizeof id, " %03d", static_cast<int>(p->GetID()));
        const int n = pList->InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, pList->GetItemCount(), id, 0, 0,
                                        GetToolIconIndex(p->GetKind()), reinterpret_cast<LPARAM>(p));
        pList->SetItemText(n, 1, p->GetText());
        if (p == m_pChosen)
            nCurrent = n;
    }
    pList->SetItemState(nCurrent, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    pList->EnsureVisible(nCurrent, FALSE);
}

void CLinkTargetDialog::OnFilter()
{
    FillList();
}

void CLinkTargetDialog::Sort()
{
    // The order may live on the stack because SortItems finishes before it returns.
    SortOrder order{m_nSortColumn, m_nAscending != 0};
    auto* pList = static_cast<CListCtrl*>(GetDlgItem(IDC_LINK_TARGET_LIST));
    pList->SortItems(&CompareRows, reinterpret_cast<DWORD_PTR>(&order));
}

void CLinkTargetDialog::OnColumnClick(NMHDR* pNotify, LRESULT* pResult)
{
    const int nColumn = reinterpret_cast<NMLISTVIEW*>(pNotify)->iSubItem;
    // A second click on the same header turns the direction round; another header starts
    // ascending. As the members start at column 0 ascending, a first click on column 0 sorts
    // descending.
    if (nColumn == m_nSortColumn)
    {
        m_nAscending = m_nAscending != 0 ? 0 : 1;
    }
    else
    {
        m_nSortColumn = nColumn;
        m_nAscending = 1;
    }
    Sort();
    *pResult = 0;
}

void CLinkTargetDialog::OnDoubleClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    OnOK();
}

void CLinkTargetDialog::OnOK()
{
    auto* pList = static_cast<CListCtrl*>(GetDlgItem(IDC_LINK_TARGET_LIST));
    // Read before the base call, which ends the dialog. With no row selected m_pChosen keeps its
    // element; the no-element row stores null, its item data being 0.
    const int n = pList->GetNextItem(-1, LVNI_SELECTED);
    if (n >= 0)
        m_pChosen = reinterpret_cast<COlvoObject*>(pList->GetItemData(n));
    CDialog::OnOK();
}
