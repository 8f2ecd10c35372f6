/*
 * Shows the raw fields of one element as a tree of names and values and lets them be edited in
 * place. The rows come from descriptor tables that a library function returns, and each row
 * carries its descriptor as the item kind. ShowElement walks the tree in step with the element's
 * memory to fill in the values. Edits live only as cell text plus a set of marked rows until OnOK
 * makes the same walk and stores the marked ones. FillValues and StoreValues must therefore
 * compute offsets alike, or an edit would land in a different field from the one shown.
 */
#include "ui/properties/ObjectInformation.h"

#include "framework/core/CodePage.h"
#include "framework/os/Library.h"
#include "framework/win/Button.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/Cursor.h"
#include "framework/win/Edit.h"
#include "framework/win/HeaderCtrl.h"
#include "framework/win/ImageList.h"
#include "framework/win/PaintDc.h"
#include "model/element/OlvoObject.h"
#include "model/settings/StyleSettings.h"
#include "model/style/StyleTable.h"
#include "resources/Program/DrawingToolTable.h"
#include "resources/Program/KindImageList.h"
#include "resources/Program/NoteDialogs.h"
#include "resources/Program/ProgramResources.h"
#include "ui/properties/PropertyPageFactory.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

IMPLEMENT_DYNAMIC(CObjectInformation, COlvoObjectPropertyPage)

namespace
{

// The library's tables may share a child table; a chain deeper than this is
// taken as a loop.
constexpr int kMaxDepth = 16;
// Depth alone does not bound the tree: a table whose ten fields each led back to it would reach
// 10^17 rows at the deepest level.
constexpr int kMaxRows = 20000;
// The pointing hand over the buttons.
constexpr UINT kButtonCursor = 229;

// Both arrays run in the order of Relative's index: 0 owner, 1 parent, 2 child, 3 elder, 4
// younger. A change to one needs the same change in the other two.
constexpr UINT kRelativeLabels[5] = {IDC_INFO_OWNER, IDC_INFO_PARENT, IDC_INFO_CHILD, IDC_INFO_ELDER, IDC_INFO_YOUNGER};
constexpr UINT kRelativeButtons[5] = {IDC_INFO_CALL_OWNER, IDC_INFO_CALL_PARENT, IDC_INFO_CALL_CHILD,
                                      IDC_INFO_CALL_ELDER, IDC_INFO_CALL_YOUNGER};

// Fields whose value is the size of a block the element owns: a changed
// size would make the element read or free past its block.
bool SizesOwnedMemory(const FieldDescriptor& field)
{
    return field.m_strName == "InherentDataSize" || field.m_strName == "MemoBuffSize";
}

COlvoObjectPropertyPage* MakeObjectInformation(const PropertyPageArgs& args)
{
    return new CObjectInformation(args.pList, args.hLibrary);
}

const PropertyPageRegistration s_objectInformation(PropertyPageKind::ObjectInformation, &MakeObjectInformation);

} // namespace

BEGIN_COMMAND_MAP(CObjectInformation, COlvoObjectPropertyPage)
ON_CBN_SELCHANGE(IDC_INFO_ELEMENTS, &CObjectInformation::OnSelChangeElement),
    ON_BN_CLICKED(IDC_INFO_CALL_OWNER, &CObjectInformation::OnCallOwner),
    ON_BN_CLICKED(IDC_INFO_CALL_PARENT, &CObjectInformation::OnCallParent),
    ON_BN_CLICKED(IDC_INFO_CALL_CHILD, &CObjectInformation::OnCallChild),
    ON_BN_CLICKED(IDC_INFO_CALL_ELDER, &CObjectInformation::OnCallElder),
    ON_BN_CLICKED(IDC_INFO_CALL_YOUNGER, &CObjectInformation::OnCallYounger),
    ON_LBN_KILLFOCUS(IDC_INFO_BOOL_LIST, &CObjectInformation::OnKillFocusBoolList),
    END_COMMAND_MAP()

        CObjectInformation::CObjectInformation(COlvoObject* pList, void* hLibrary)
    : COlvoObjectPropertyPage(IDD_OBJECT_INFORMATION), m_pList(pList)
{
    if (hLibrary != nullptr)
        BindFunction(hLibrary, kGetDataTableName, m_pfnGetDataTable);
}

CObjectInformation::~CObjectInformation()
{
    // The window goes while the control members attached to its children still exist; they are
    // destroyed only after this body has run.
    DestroyWindow();
}

FieldDescriptor* CObjectInformation::Field(HTREEITEM hItem)
{
    // The item kind is the descriptor pointer AddRows put there, so the tables must outlive the
    // rows.
    return hItem != nullptr ? reinterpret_cast<FieldDescriptor*>(m_tree.GetItemKind(hItem)) : nullptr;
}

BOOL CObjectInformation::OnInitDialog()
{
    COlvoObjectPropertyPage::OnInitDialog();
    BeginWaitCursor();
    AfxSubclassDlgItem(&m_elements, IDC_INFO_ELEMENTS, this);
    AfxSubclassDlgItem(&m_tree, IDC_INFO_TREE, this);
    AfxSubclassDlgItem(&m_boolList, IDC_INFO_BOOL_LIST, this);
    m_boolList.ShowWindow(SW_HIDE);
    m_boolList.ResetContent();
    m_boolList.AddString("TRUE");
    m_boolList.AddString("FALSE");

    m_elements.SetImageList(&GetKindImageList());
    int nIndex = 0;
    for (COlvoObject* p = m_pList; p != nullptr; p = p->GetNext())
    {
        CString strText = p->FormatIdLabel(0, ' ');
        COMBOBOXEXITEM item{};
        item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_LPARAM;
        item.iItem = nIndex++;
        item.pszText = strText.GetBuffer();
        item.iImage = item.iSelectedImage = GetToolIconIndex(p->GetKind());
        // The element itself is the item data, which ShowElement searches and OnSelChangeElement
        // reads back.
        item.lParam = reinterpret_cast<LPARAM>(p);
        m_elements.InsertItem(&item);
    }

    CRect rcTree;
    m_tree.GetClientRect(&rcTree);
    const char* heads[] = {"Name", "Value"};
    // The value column takes what the name column leaves: a tree 400 wide gives it 240, and one
    // narrower than 160 gives it 0 instead of a negative width.
    const int widths[] = {160, std::max(0, static_cast<int>(rcTree.Width()) - 160)};
    for (int i = 0; i < 2; ++i)
    {
        HDITEM hdi{};
        hdi.mask = HDI_TEXT | HDI_WIDTH;
        hdi.pszText = const_cast<LPSTR>(heads[i]);
        hdi.cxy = widths[i];
        m_tree.InsertColumn(i, &hdi);
    }

    // With no function or no table the tree stays empty, and the page still shows the address and
    // the relatives.
    if (m_pfnGetDataTable != nullptr)
        m_pRoot = m_pfnGetDataTable(GetAppStyleTable().GetCount(), 0);
    if (m_pRoot != nullptr)
        AddRows(*m_pRoot, TVI_ROOT, 0);

    // The first selected element is shown, or the head of the list when none is selected.
    COlvoObject* pFirst = nullptr;
    for (COlvoObject* p = m_pList; p != nullptr && pFirst == nullptr; p = p->GetNext())
        if (p->IsSelected())
            pFirst = p;
    ShowElement(pFirst != nullptr ? pFirst : m_pList);
    EndWaitCursor();
    // ShowElement has put the focus on the element list, and TRUE would let the dialog move it to
    // its default control.
    return FALSE;
}

// Adds a row for each descriptor and then, below it, the rows of its child table. The values stay
// blank here, because the rows are made once and refilled for each element shown.
void CObjectInformation::AddRows(const CObArray& table, HTREEITEM hParent, int nDepth)
{
    if (nDepth > kMaxDepth)
        return;
    for (int i = 0; i < table.GetSize(); ++i)
    {
        FieldDescriptor* pField = FieldAt(table, i);
        if (pField == nullptr)
            continue;
        // The count is that of the whole tree, so once it is full the outer calls stop at their
        // next field too.
        if (m_tree.GetTree()->GetCount() >= static_cast<UINT>(kMaxRows))
            return;
        HTREEITEM hItem = m_tree.InsertItem(pField->m_strName, hParent);
        m_tree.AddColumnText(hItem, "");
        m_tree.SetItemKind(hItem, reinterpret_cast<DWORD_PTR>(pField));
        if (pField->m_pChildren != nullptr)
            AddRows(*pField->m_pChildren, hItem, nDepth + 1);
    }
}

COlvoObject* CObjectInformation::Relative(COlvoObject* pElement, int nRelative)
{
    switch (nRelative)
    {
    case 0:
        return pElement->GetOwner();
    case 1:
        return pElement->GetParent();
    case 2:
        return pElement->GetChild();
    case 3:
        return pElement->GetElder();
    default:
        return pElement->GetYounger();
    }
}

void CObjectInformation::ShowElement(COlvoObject* pElement)
{
    // Set before the null test, so that with no element OnOK and the relative buttons find nothing
    // to work on.
    m_pShown = pElement;
    if (pElement == nullptr)
        return;
    // Needed when a relative button brought the element here; selecting by code sends no
    // CBN_SELCHANGE, so this does not come back through OnSelChangeElement.
    for (int i = 0; i < m_elements.GetCount(); ++i)
        if (reinterpret_cast<COlvoObject*>(m_elements.GetItemData(i)) == pElement)
            m_elements.SetCurSel(i);
    CString strAddress;
    // Pads to at least eight digits, so 0x1a2b3c shows as 0x001a2b3c, while a longer address shows
    // in full.
    strAddress.Format("0x%08llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(pElement)));
    SetDlgItemText(IDC_INFO_ADDRESS, strAddress);

    for (int i = 0; i < 5; ++i)
    {
        COlvoObject* pRelative = Relative(pElement, i);
        CWnd* pLabel = GetDlgItem(static_cast<int>(kRelativeLabels[i]));
        CWnd* pButton = GetDlgItem(static_cast<int>(kRelativeButtons[i]));
        if (pLabel == nullptr || pButton == nullptr)
            continue;
        if (pRelative != nullptr)
        {
            pLabel->SetWindowText(CString(" ") + pRelative->FormatIdLabel(0, ' '));
            // The sunken style is also the mark by which OnCtlColor picks out an existing relative
            // and colours its text.
            pLabel->ModifyStyle(0, SS_SUNKEN);
        }
        else
        {
            pLabel->SetWindowText(CString(" ") + Utf8ToCp932("なし"));
            pLabel->ModifyStyle(SS_SUNKEN, 0);
        }
        pButton->EnableWindow(pRelative != nullptr ? TRUE : FALSE);
    }
    // The labels need repainting, since their edge and colour follow the style bits just changed.
    Invalidate();

    // The style table's entries lie one after another.
    CStyleTable& styles = GetAppStyleTable();
    const BYTE* pStyles = reinterpret_cast<const BYTE*>(styles.GetEntries());
    const size_t nStyleBytes = static_cast<size_t>(styles.GetCount()) * sizeof(StyleEntry);
    // Only three top rows are given values, each starting at offset 0 of its own block. The style
    // table is for display: OnOK stores the other two blocks only.
    for (HTREEITEM h = m_tree.GetTree()->GetRootItem(); h != nullptr; h = m_tree.GetTree()->GetNextSiblingItem(h))
    {
        const FieldDescriptor* pField = Field(h);
        if (pField == nullptr)
            continue;
        if (pField->m_strName == "StyleTable")
            FillValues(h, pStyles, 0, nStyleBytes, 0);
        else if (pField->m_strName == "m_ObjectData")
            FillValues(h, reinterpret_cast<const BYTE*>(&pElement->m_ObjectData), 0, sizeof pElement->m_ObjectData, 0);
        else if (pField->m_strName == "m_rcDisplayPosition")
            FillValues(h, reinterpret_cast<const BYTE*>(&pElement->m_rcDisplayPosition), 0,
                       sizeof pElement->m_rcDisplayPosition, 0);
    }
    m_elements.SetFocus();
}

// Writes the value of a row and its descendants and returns the offset of the next sibling. A row
// of size 12 at offset 8 with children of 4, 2 and 4 bytes reads them at 8, 12 and 14, and its
// sibling starts at 20: the row's own size counts, not the sum of its children.
size_t CObjectInformation::FillValues(HTREEITEM hItem, const BYTE* pBase, size_t nOffset, size_t nAvail, int nDepth)
{
    const FieldDescriptor* pField = Field(hItem);
    if (pField == nullptr || nDepth > kMaxDepth)
        return nOffset;
    CString text;
    // The offset is compared before the subtraction because the sizes are unsigned, and a field
    // beyond the block would otherwise seem to have a huge space left. Such a field shows blank.
    if (pBase == nullptr)
        text = "NULL";
    else if (nOffset <= nAvail)
        text = FormatFieldValue(*pField, pBase + nOffset, nAvail - nOffset);
    m_tree.SetColumnText(hItem, 0, text);
    size_t nChild = nOffset;
    for (HTREEITEM h = m_tree.GetTree()->GetChildItem(hItem); h != nullptr; h = m_tree.GetTree()->GetNextSiblingItem(h))
    {
        // Members of a union all start where the union does.
        if (pField->m_nType == FIELD_UNION)
            FillValues(h, pBase, nOffset, nAvail, nDepth + 1);
        else
            nChild = FillValues(h, pBase, nChild, nAvail, nDepth + 1);
    }
    // A negative size counts as zero, so the walk never moves backwards.
    return nOffset + static_cast<size_t>(std::max(0, pField->m_nSize));
}

// Follows the offsets of FillValues but writes only rows in m_edited. Unmarked rows are still
// walked, since a marked one may lie below them and the offsets depend on them.
size_t CObjectInformation::StoreValues(HTREEITEM hItem, BYTE* pBase, size_t nOffset, size_t nAvail, int nDepth)
{
    FieldDescriptor* pField = Field(hItem);
    if (pField == nullptr || nDepth > kMaxDepth)
        return nOffset;
    // Erasing tests and clears the mark in one step, so a second OK does not store the row again.
    // The mark goes even when the value is not written, as for a field that sizes owned memory.
    if (m_edited.erase(hItem) > 0)
    {
        pField->m_bModified = 0;
        CString text = m_tree.GetColumnText(hItem, 0);
        text.Trim();
        if (pBase != nullptr && nOffset <= nAvail && !SizesOwnedMemory(*pField))
            StoreFieldValue(*pField, pBase + nOffset, nAvail - nOffset, text);
    }
    size_t nChild = nOffset;
    for (HTREEITEM h = m_tree.GetTree()->GetChildItem(hItem); h != nullptr; h = m_tree.GetTree()->GetNextSiblingItem(h))
    {
        // Two edited members of one union write the same bytes, and the later row wins.
        if (pField->m_nType == FIELD_UNION)
            StoreValues(h, pBase, nOffset, nAvail, nDepth + 1);
        else
            nChild = StoreValues(h, pBase, nChild, nAvail, nDepth + 1);
    }
    return nOffset + static_cast<size_t>(std::max(0, pField->m_nSize));
}

// The modified flag sits in the library's descriptor, not in the page, so emptying m_edited does
// not reset it.
void CObjectInformation::ClearMarks(HTREEITEM hItem, int nDepth)
{
    if (nDepth > kMaxDepth)
        return;
    if (FieldDescriptor* pField = Field(hItem))
        pField->m_bModified = 0;
    for (HTREEITEM h = m_tree.GetTree()->GetChildItem(hItem); h != nullptr; h = m_tree.GetTree()->GetNextSiblingItem(h))
        ClearMarks(h, nDepth + 1);
}

HTREEITEM CObjectInformation::FindTopItem(const char* pszName)
{
    for (HTREEITEM h = m_tree.GetTree()->GetRootItem(); h != nullptr; h = m_tree.GetTree()->GetNextSiblingItem(h))
        if (const FieldDescriptor* pField = Field(h); pField != nullptr && pField->m_strName == pszName)
            return h;
    return nullptr;
}

// Goes down one level for each name, taking the first match among the siblings and never turning
// back to try another. An empty path or a missing name gives null.
HTREEITEM CObjectInformation::FindItem(std::initializer_list<const char*> path)
{
    HTREEITEM hItem = nullptr;
    for (const char* pszName : path)
    {
        HTREEITEM h = hItem == nullptr ? m_tree.GetTree()->GetRootItem() : m_tree.GetTree()->GetChildItem(hItem);
        while (h != nullptr && (Field(h) == nullptr || Field(h)->m_strName != pszName))
            h = m_tree.GetTree()->GetNextSiblingItem(h);
        if (h == nullptr)
            return nullptr;
        hItem = h;
    }
    return hItem;
}

void CObjectInformation::OnSelChangeElement()
{
    const int nSel = m_elements.GetCurSel();
    if (nSel >= 0)
        ShowElement(reinterpret_cast<COlvoObject*>(m_elements.GetItemData(nSel)));
}

void CObjectInformation::OnCallRelative(int nRelative)
{
    if (m_pShown == nullptr || m_pList == nullptr)
        return;
    COlvoObject* pRelative = Relative(m_pShown, nRelative);
    if (pRelative == nullptr)
        return;
    // The relative is looked up again by its ID through the page's list, and the view stays as it
    // is when that finds nothing.
    if (COlvoObject* pFound = m_pList->FindByID(pRelative->GetID()))
        ShowElement(pFound);
}

// Returns true when the tree is to open its own editor. False means either that the field may not
// be edited or that the TRUE/FALSE list has taken the editor's place.
bool CObjectInformation::BeginEdit(HTREEITEM hItem, int nColumn)
{
    FieldDescriptor* pField = Field(hItem);
    if (pField == nullptr || !IsFieldEditable(*pField) || SizesOwnedMemory(*pField))
        return false;
    // The mark is set on opening, not on a change: a row opened and left alone is still stored
    // from its text on OK.
    pField->m_bModified = 1;
    m_edited.insert(hItem);
    m_hEditItem = hItem;
    // Columns count from the name here, but the tree's text calls count from the first value, so
    // column 1 is read and written as text 0.
    m_nEditColumn = nColumn;
    CEdit* pEditor = m_tree.GetEditWindow();
    if (pField->m_nType == FIELD_BOOL)
    {
        // A choice of the two values over the cell, in place of the editor.
        CRect rc;
        if (pEditor != nullptr)
        {
            pEditor->GetWindowRect(&rc);
            ScreenToClient(&rc);
        }
        const CString text = m_tree.GetColumnText(hItem, nColumn - 1);
        CRect rcList;
        m_boolList.GetWindowRect(&rcList);
        m_boolList.MoveWindow(rc.left - 1, rc.top - 1, std::max(static_cast<int>(rc.Width()), 60), rcList.Height());
        // A cell holding neither word, such as a blank one, makes the search return -1 and selects
        // the first entry, TRUE.
        m_boolList.SetCurSel(std::max(0, m_boolList.FindStringExact(-1, text)));
        m_boolList.ShowWindow(SW_SHOW);
        m_boolList.BringWindowToTop();
        m_bListEditing = true;
        m_boolList.SetFocus();
        return false;
    }
    if (pField->m_nType == FIELD_STRING && pEditor != nullptr)
    {
        // The text is edited without its quotes, "abc" as abc. The editor is then moved right by
        // the width of one quote, measured in its own font, so the letters stay where the cell
        // showed them.
        CString text = m_tree.GetColumnText(hItem, nColumn - 1);
        if (text.GetLength() >= 2 && text[0] == '"' && text[text.GetLength() - 1] == '"')
            text = text.Mid(1, text.GetLength() - 2);
        pEditor->SetWindowText(text);
        CRect rc;
        pEditor->GetWindowRect(&rc);
        m_tree.GetTree()->ScreenToClient(&rc);
        CClientDC dc(pEditor);
        CFont* pOld = pEditor->GetFont() != nullptr ? dc.SelectObject(pEditor->GetFont()) : nullptr;
        const int nQuote = dc.GetTextExtent("\"", 1).cx;
        if (pOld != nullptr)
            dc.SelectObject(pOld);
        rc.OffsetRect(nQuote, 0);
        pEditor->MoveWindow(&rc);
    }
    return true;
}

// Closes either kind of edit. The list passes null and its choice is read below; a text that
// begins with the escape character marks an abandoned edit and leaves the cell as it was.
void CObjectInformation::EndEdit(HTREEITEM hItem, int nColumn, const char* pszText)
{
    const FieldDescriptor* pField = Field(hItem);
    if (pField != nullptr && pszText != nullptr && pszText[0] != '\x1b')
    {
        if (pField->m_nType == FIELD_STRING)
            m_tree.SetColumnText(hItem, nColumn - 1, CString("\"") + pszText + "\"");
        else
            m_tree.SetColumnText(hItem, nColumn - 1, pszText);
    }
    if (m_bListEditing)
    {
        CString text;
        const int nSel = m_boolList.GetCurSel();
        if (nSel >= 0)
            m_boolList.GetText(nSel, text);
        m_tree.SetColumnText(hItem, nColumn - 1, text);
        m_boolList.ShowWindow(SW_HIDE);
        m_bListEditing = false;
    }
    m_hEditItem = nullptr;
    m_nEditColumn = 0;
}

// Ends an open edit and keeps its text. The list is closed directly, while the tree's editor hands
// over its text through TLN_ENDCELLEDIT, which OnNotify passes to EndEdit.
void CObjectInformation::FinishEdit()
{
    if (m_hEditItem == nullptr)
        return;
    if (m_bListEditing)
        EndEdit(m_hEditItem, m_nEditColumn, nullptr);
    else
        m_tree.GetTree()->EndCellEdit();
    m_hEditItem = nullptr;
}

void CObjectInformation::OnKillFocusBoolList()
{
    // Leaving the list accepts the choice. The test keeps a loss of focus after the edit has ended
    // from writing to a cell again.
    if (m_bListEditing && m_hEditItem != nullptr)
        EndEdit(m_hEditItem, m_nEditColumn, nullptr);
}

BOOL CObjectInformation::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* pHeader = reinterpret_cast<NMHDR*>(lParam);
    if (pHeader != nullptr && pHeader->idFrom == IDC_INFO_TREE)
    {
        auto* pCell = reinterpret_cast<NMTREELISTCELL*>(lParam);
        switch (pHeader->code)
        {
        // Zero lets the tree open its editor and 1 refuses, which is also the answer when the
        // TRUE/FALSE list is already showing.
        case TLN_BEGINCELLEDIT:
            *pResult = BeginEdit(pCell->item.hItem, pCell->iColumn) ? 0 : 1;
            return TRUE;
        case TLN_CELLTEXTCHANGED:
            // A string shows its quotes while it is typed.
            if (const FieldDescriptor* pField = Field(pCell->item.hItem);
                pField != nullptr && pField->m_nType == FIELD_STRING && pCell->item.pszText != nullptr)
                m_tree.SetColumnText(pCell->item.hItem, pCell->iColumn - 1, CString("\"") + pCell->item.pszText + "\"");
            *pResult = 0;
            return TRUE;
        case TLN_ENDCELLEDIT:
            EndEdit(pCell->item.hItem, pCell->iColumn, pCell->item.pszText);
            *pResult = 0;
            return TRUE;
        default:
            break;
        }
    }
    // The sheet's own notifications carry id 0 as well; they have their
    // handlers (a Cancel abandons the edit rather than ending it).
    if (pHeader != nullptr && pHeader->idFrom == 0 && pHeader->hwndFrom != GetParent() && m_hEditItem != nullptr)
        FinishEdit();
    return COlvoObjectPropertyPage::OnNotify(wParam, lParam, pResult);
}

HBRUSH CObjectInformation::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // The base goes first, so that a text colour it sets does not replace the green below.
    HBRUSH hBrush = COlvoObjectPropertyPage::OnCtlColor(pDC, pWnd, nCtlColor);
    if (pWnd != nullptr && nCtlColor == CTLCOLOR_STATIC && (pWnd->GetStyle() & SS_SUNKEN) != 0)
        pDC->SetTextColor(RGB(0, 128, 0));
    return hBrush;
}

BOOL CObjectInformation::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // A cursor that cannot be loaded leaves the choice to the base class.
    if (dynamic_cast<CButton*>(pWnd) != nullptr)
        if (HCURSOR hCursor = ProgramResources().LoadCursor(MAKEINTRESOURCE(kButtonCursor)))
        {
            ::SetCursor(hCursor);
            return TRUE;
        }
    return COlvoObjectPropertyPage::OnSetCursor(pWnd, nHitTest, message);
}

// The sheet asks this on a change of page and on OK. With a cell open, the first request only
// accepts the cell and is refused; the next one goes through.
BOOL CObjectInformation::OnKillActive()
{
    if (m_hEditItem != nullptr)
    {
        FinishEdit();
        return FALSE;
    }
    return COlvoObjectPropertyPage::OnKillActive();
}

// With a cell open, Cancel drops that edit only, and a second Cancel closes the sheet.
BOOL CObjectInformation::OnQueryCancel()
{
    if (m_hEditItem != nullptr)
    {
        // The edit is abandoned; the sheet stays.
        if (m_bListEditing)
        {
            m_boolList.ShowWindow(SW_HIDE);
            m_bListEditing = false;
        }
        else
        {
            // EndEdit recognises this character as an abandoned edit, so it must be in the editor
            // before EndCellEdit takes the text.
            if (CEdit* pEditor = m_tree.GetEditWindow())
                pEditor->SetWindowText("\x1b");
            m_tree.GetTree()->EndCellEdit();
        }
        m_hEditItem = nullptr;
        return FALSE;
    }
    return COlvoObjectPropertyPage::OnQueryCancel();
}

void CObjectInformation::OnOK()
{
    // The open cell's text has to be in the tree before the rows are read.
    FinishEdit();
    if (m_pShown != nullptr)
    {
        for (HTREEITEM h = m_tree.GetTree()->GetRootItem(); h != nullptr; h = m_tree.GetTree()->GetNextSiblingItem(h))
        {
            const FieldDescriptor* pField = Field(h);
            if (pField == nullptr)
                continue;
            // The same blocks and starting offsets as in ShowElement, so each value returns to the
            // bytes it was read from. Only the element now shown is written.
            if (pField->m_strName == "m_ObjectData")
                StoreValues(h, reinterpret_cast<BYTE*>(&m_pShown->m_ObjectData), 0, sizeof m_pShown->m_ObjectData, 0);
            else if (pField->m_strName == "m_rcDisplayPosition")
                StoreValues(h, reinterpret_cast<BYTE*>(&m_pShown->m_rcDisplayPosition), 0,
                            sizeof m_pShown->m_rcDisplayPosition, 0);
        }
    }
    COlvoObjectPropertyPage::OnOK();
}

void CObjectInformation::OnCancel()
{
    // Nothing typed survives a Cancel, not even as a mark for the next OK.
    m_edited.clear();
    // A page that was never opened has no tree to walk.
    if (m_tree.GetSafeHwnd() != nullptr)
        for (HTREEITEM h = m_tree.GetTree()->GetRootItem(); h != nullptr; h = m_tree.GetTree()->GetNextSiblingItem(h))
            ClearMarks(h, 0);
    COlvoObjectPropertyPage::OnCancel();
}
