/*
 * Edits the input type and the list of marks with points for the selected cells of an object list.
 * Opening the page folds the cells' values into one display, where differing types or lists show
 * as unset. The buttons then change only the list control and set a flag, and OK writes to the
 * cells what was chosen or changed. Adding and modifying rows depend on an editor function
 * installed from outside, and the share display is a switch common to all pages of this class.
 */
#include "ui/properties/TableCellProperty.h"

#include "foundation/text/StringTokenizer.h"
#include "foundation/window/WindowUtil.h"
#include "framework/core/CodePage.h"
#include "framework/win/Keys.h"
#include "model/element/OlvoObject.h"
#include "resources/Program/CellDialogs.h"
#include "ui/properties/PropertyPageFactory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(CTableCellProperty, COlvoObjectPropertyPage)

namespace
{

constexpr UINT IDS_MARK_COLUMNS = 40269;
// Shares are held in hundredths of a percent.
constexpr int kShareScale = 100;
// The radio buttons by input type.
constexpr UINT kTypeButtons[] = {IDC_CELL_TEXT_ONLY, IDC_CELL_TEXT_OR_MARK, IDC_CELL_MARK_ONLY};
constexpr int kTypeCount = 3;

// While this is null, OnAdd and OnModify return without doing anything.
MarkPointEditor s_markPointEditor = nullptr;
// Once set it stays on for pages opened later, until ResetShareDisplay clears it.
bool s_bShowShares = false;

COlvoObjectPropertyPage* MakeTableCellProperty(const PropertyPageArgs& args)
{
    return new CTableCellProperty(args.pList);
}

// Registers the maker during static initialisation, so the factory can build this page by its
// kind.
const PropertyPageRegistration s_tableCellPropertyRegistration(PropertyPageKind::TableCellProperty,
                                                               &MakeTableCellProperty);

// The list text as the cell holds it: up to its NUL, never past its block.
CString StoredListText(const COlvoObject& cell)
{
    const BYTE* p = cell.m_pInherentData;
    const DWORD n = cell.m_ObjectData.InherentDataSize;
    if (p == nullptr || n == 0)
        return CString();
    const void* pEnd = std::memchr(p, '\0', n);
    const size_t nLength = pEnd != nullptr ? static_cast<size_t>(static_cast<const BYTE*>(pEnd) - p) : n;
    return CString(reinterpret_cast<const char*>(p), static_cast<int>(nLength));
}

// Each line is cut at its first tab, so "A\t10" gives the mark A with points 10 and any further
// tab stays in the points. A line without a tab becomes a mark with empty points.
std::vector<std::pair<CString, CString>> SplitListText(const CString& text)
{
    std::vector<std::pair<CString, CString>> items;
    if (text.IsEmpty())
        return items;
    CStringTokenizer lines(text, "\n");
    while (lines.HasMore())
    {
        const CString line = lines.GetNext();
        const int nTab = line.Find('\t');
        if (nTab < 0)
            items.emplace_back(line, CString());
        else
            items.emplace_back(line.Left(nTab), line.Mid(nTab + 1));
    }
    return items;
}

bool SameText(const CString& a, const CString& b)
{
    return a.GetLength() == b.GetLength() && std::memcmp(a.GetString(), b.GetString(), a.GetLength()) == 0;
}

} // namespace

// Returns the editor that was installed before, so a caller can put it back.
MarkPointEditor SetMarkPointEditor(MarkPointEditor editor)
{
    const MarkPointEditor previous = s_markPointEditor;
    s_markPointEditor = editor;
    return previous;
}

std::vector<std::pair<CString, CString>> ReadEvaluationList(const COlvoObject& cell)
{
    return SplitListText(StoredListText(cell));
}

// Writes the form SplitListText reads: a tab in each row even when the points are empty, and a
// line break between rows but not after the last.
CString JoinEvaluationList(const std::vector<std::pair<CString, CString>>& items)
{
    CString text;
    for (size_t i = 0; i < items.size(); ++i)
    {
        if (i > 0)
            text += '\n';
        text += items[i].first;
        text += '\t';
        text += items[i].second;
    }
    return text;
}

CString FormatSharePercent(int nShare)
{
    CString text;
    // 3325 gives "33.25" and 5 gives "0.05". The remainder's sign is dropped so that -250 gives
    // "-2.50" without a second minus.
    text.Format("%d.%02d", nShare / kShareScale, std::abs(nShare % kShareScale));
    return text;
}

// ---------------------------------------------------------------------------

BEGIN_COMMAND_MAP(CTableCellProperty, COlvoObjectPropertyPage)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_CELL_MARKS, &CTableCellProperty::OnItemChanged),
    ON_BN_CLICKED(IDC_CELL_ADD, &CTableCellProperty::OnAdd),
    ON_BN_CLICKED(IDC_CELL_MODIFY, &CTableCellProperty::OnModify),
    ON_BN_CLICKED(IDC_CELL_MOVE_UP, &CTableCellProperty::OnMoveUp),
    ON_BN_CLICKED(IDC_CELL_MOVE_DOWN, &CTableCellProperty::OnMoveDown),
    ON_BN_CLICKED(IDC_CELL_DELETE, &CTableCellProperty::OnDelete),
    END_COMMAND_MAP()

        CTableCellProperty::CTableCellProperty(COlvoObject* pList)
    : COlvoObjectPropertyPage(IDD_TABLE_CELL), m_pList(pList)
{
}

CTableCellProperty::~CTableCellProperty()
{
    DestroyWindow();
}

bool CTableCellProperty::IsShareDisplayOn()
{
    return s_bShowShares;
}

void CTableCellProperty::ResetShareDisplay()
{
    s_bShowShares = false;
}

// Walks the list from m_pList at each call, so the result follows the selection at that moment.
// OnInitDialog and OnOK each make their own walk.
std::vector<COlvoObject*> CTableCellProperty::Cells() const
{
    std::vector<COlvoObject*> cells;
    for (COlvoObject* p = m_pList; p != nullptr; p = p->GetNext())
        if (p->IsSelected())
            cells.push_back(p);
    return cells;
}

// Needs the page's window and its list control to exist, as the result is dereferenced unchecked.
CListCtrl& CTableCellProperty::Marks() const
{
    return *static_cast<CListCtrl*>(GetDlgItem(IDC_CELL_MARKS));
}

BOOL CTableCellProperty::OnInitDialog()
{
    COlvoObjectPropertyPage::OnInitDialog();
    // Holding Ctrl while the page opens turns the share display on.
    if (GetKeyState(VK_CONTROL) & 0x8000)
        s_bShowShares = true;
    SetListColumnsFromString(&Marks(), IDS_MARK_COLUMNS);

    const std::vector<COlvoObject*> cells = Cells();
    CString strList;
    bool bFirst = true;
    // The first cell sets the values and the others are compared with it. Types 0, 0 and 2 end as
    // -1, which checks no button. Lists that differ leave the text empty, and it stays empty
    // through the rest of the loop. m_pSingle survives only when exactly one cell is selected.
    for (COlvoObject* p : cells)
    {
        const int nType = static_cast<int>(p->GetAutoExpandRaw());
        const CString strText = StoredListText(*p);
        if (bFirst)
        {
            m_nType = nType;
            strList = strText;
            m_pSingle = p;
            bFirst = false;
            continue;
        }
        if (m_nType != nType)
            m_nType = -1;
        if (!SameText(strList, strText))
            strList.Empty();
        m_pSingle = nullptr;
    }
    for (int i = 0; i < kTypeCount; ++i)
        CheckDlgButton(static_cast<int>(kTypeButtons[i]), m_nType == i ? BST_CHECKED : BST_UNCHECKED);

    int nRow = 0;
    for (const auto& [mark, points] : SplitListText(strList))
        InsertRow(nRow++, mark, points);
    EnableRowButtons();
    ShowShares();
    return TRUE;
}

// Leaves the two labels untouched unless the switch is on and a single cell can be found in its
// parent table.
void CTableCellProperty::ShowShares()
{
    if (!s_bShowShares || m_pSingle == nullptr)
        return;
    const COlvoObject* pTable = m_pSingle->GetParent();
    int nCol = -1;
    int nRow = -1;
    if (pTable == nullptr || !pTable->FindCell(*m_pSingle, nCol, nRow))
        return;
    // Entries are indexed row by row: in a table 4 columns wide, row 2 and column 1 give entry 9.
    const TableCellEntry* pEntry = pTable->GetCellEntry(nRow * pTable->GetTableSize().cx + nCol);
    if (pEntry == nullptr)
        return;
    CString strWidth;
    strWidth.Format(Utf8ToCp932("幅　: %s %%"), FormatSharePercent(pEntry->WidthShare).GetString());
    CString strHeight;
    strHeight.Format(Utf8ToCp932("高さ: %s %%"), FormatSharePercent(pEntry->HeightShare).GetString());
    SetDlgItemText(IDC_CELL_WIDTH_SHARE, strWidth);
    SetDlgItemText(IDC_CELL_HEIGHT_SHARE, strHeight);
}

int CTableCellProperty::SelectedRow() const
{
    // The search starts before the first row and gives -1 when no row is selected.
    return Marks().GetNextItem(-1, LVNI_SELECTED);
}

void CTableCellProperty::InsertRow(int nRow, const CString& strMark, const CString& strPoints)
{
    Marks().InsertItem(nRow, strMark);
    Marks().SetItemText(nRow, 1, strPoints);
}

void CTableCellProperty::SelectRow(int nRow)
{
    Marks().SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EnableRowButtons();
}

void CTableCellProperty::EnableRowButtons()
{
    const BOOL bRow = SelectedRow() >= 0 ? TRUE : FALSE;
    for (int nID : {IDC_CELL_MODIFY, IDC_CELL_MOVE_UP, IDC_CELL_MOVE_DOWN, IDC_CELL_DELETE})
        if (CWnd* pButton = GetDlgItem(nID))
            pButton->EnableWindow(bRow);
}

// Keeps the row buttons in step when the user changes the selection in the list.
void CTableCellProperty::OnItemChanged(NMHDR*, LRESULT* pResult)
{
    EnableRowButtons();
    *pResult = 0;
}

// The editor gets the two strings by reference and its false result means no row is added. The new
// row goes to the end and is selected.
void CTableCellProperty::OnAdd()
{
    if (s_markPointEditor == nullptr)
        return;
    CString strMark;
    CString strPoints = "0";
    if (!s_markPointEditor(this, strMark, strPoints))
        return;
    const int nRow = Marks().GetItemCount();
    InsertRow(nRow, strMark, strPoints);
    SelectRow(nRow);
    // Without this flag OnOK leaves the cells' lists as they are.
    m_bListChanged = true;
    // A list to choose from: the cell takes marks only.
    for (int i = 0; i < kTypeCount; ++i)
        CheckDlgButton(static_cast<int>(kTypeButtons[i]), i == 2 ? BST_CHECKED : BST_UNCHECKED);
}

void CTableCellProperty::OnModify()
{
    const int nRow = SelectedRow();
    if (nRow < 0 || s_markPointEditor == nullptr)
        return;
    CString strMark = Marks().GetItemText(nRow, 0);
    CString strPoints = Marks().GetItemText(nRow, 1);
    if (!s_markPointEditor(this, strMark, strPoints))
        return;
    Marks().SetItemText(nRow, 0, strMark);
    Marks().SetItemText(nRow, 1, strPoints);
    m_bListChanged = true;
}

// The target counts rows after the deletion. Moving row 1 to 2 in a list of three deletes it,
// leaving two rows, and inserts it as the last. OnMoveUp and OnMoveDown check that the target lies
// inside the list.
void CTableCellProperty::MoveRow(int nFrom, int nTo)
{
    const CString strMark = Marks().GetItemText(nFrom, 0);
    const CString strPoints = Marks().GetItemText(nFrom, 1);
    Marks().DeleteItem(nFrom);
    InsertRow(nTo, strMark, strPoints);
    SelectRow(nTo);
    m_bListChanged = true;
}

void CTableCellProperty::OnMoveUp()
{
    const int nRow = SelectedRow();
    if (nRow > 0)
        MoveRow(nRow, nRow - 1);
}

void CTableCellProperty::OnMoveDown()
{
    const int nRow = SelectedRow();
    if (nRow >= 0 && nRow + 1 < Marks().GetItemCount())
        MoveRow(nRow, nRow + 1);
}

void CTableCellProperty::OnDelete()
{
    const int nRow = SelectedRow();
    if (nRow < 0)
        return;
    Marks().DeleteItem(nRow);
    m_bListChanged = true;
    // The deletion can leave no row selected, and the buttons must then be disabled.
    EnableRowButtons();
}

// Writes only what was decided. If no type button is checked, each cell keeps its own type, and if
// the rows were not touched, each keeps its own list. This matters for a mixed selection, where
// the empty list on display is not the cells' real content. Once a row has changed, all selected
// cells get the same list.
void CTableCellProperty::OnOK()
{
    int nType = -1;
    for (int i = 0; i < kTypeCount; ++i)
        if (IsDlgButtonChecked(static_cast<int>(kTypeButtons[i])) == BST_CHECKED)
            nType = i;
    CString strList;
    if (m_bListChanged)
    {
        std::vector<std::pair<CString, CString>> items;
        for (int i = 0; i < Marks().GetItemCount(); ++i)
            items.emplace_back(Marks().GetItemText(i, 0), Marks().GetItemText(i, 1));
        strList = JoinEvaluationList(items);
    }
    for (COlvoObject* p : Cells())
    {
        if (nType != -1)
            p->SetAutoExpandResetSums(static_cast<DWORD>(nType));
        if (m_bListChanged)
        {
            // The text with its NUL; the cell takes the block.
            const auto nLength = static_cast<DWORD>(strList.GetLength()) + 1;
            // Each cell needs a block of its own, since each takes over the one it is given.
            // "A\t10" has 4 bytes and makes a block of 5; an emptied list is stored as a single
            // NUL, which StoredListText reads back as empty.
            auto* pBytes = new BYTE[nLength];
            std::memcpy(pBytes, strList.GetString(), nLength - 1);
            pBytes[nLength - 1] = '\0';
            p->SetInherentData(pBytes, nLength, false);
        }
    }
    // The base class's OK comes after the cells have their new values.
    COlvoObjectPropertyPage::OnOK();
}
