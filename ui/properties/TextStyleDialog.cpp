/*
 * Lets the user pick, add, change and delete named text styles in a list, and hands the result
 * back to a style table. On opening, each table entry is copied to the heap and its pointer kept
 * as the item data of a list row, so edits touch only the copies. OK and Apply pass through
 * WriteBack, which rewrites the table in list order; closing any other way leaves the table as it
 * was. Built-in styles fill the first m_nSystemCount rows and user styles follow sorted by name,
 * an order the insertion code relies on. The copies belong to the dialog and are freed on deletion
 * of a row or in OnDestroy.
 */
#include "ui/properties/TextStyleDialog.h"

#include "foundation/text/StringTokenizer.h"
#include "foundation/text/ToolText.h"
#include "foundation/window/MessageHelpers.h"
#include "framework/core/CodePage.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/win/DataExchange.h"
#include "framework/win/SystemMetrics.h"
#include "model/style/StyleTable.h"
#include "resources/Program/ProgramDialogs.h"
#include "resources/Program/ProgramResources.h"
#include "ui/controls/UnderlineComboBox.h"
#include "ui/properties/StyleProperty.h"

#include <algorithm>
#include <cstring>

namespace
{

constexpr UINT IDS_STYLE_DESCRIPTION = 40091;
constexpr UINT IDS_UNDERLINE_LABELS = 40095;
constexpr UINT IDS_DELETE_STYLE = 40098;
constexpr UINT IDS_STYLE_ORIGIN = 40109;
constexpr UINT IDB_STYLE_KINDS = 391;

// Entry n of a list of labels; empty past its end (values come from files).
CString LabelOf(CStringTokenizer& labels, long n)
{
    const char* psz = n >= 0 && n < labels.GetCount() ? labels.GetAt(static_cast<int>(n)) : nullptr;
    return psz != nullptr ? CString(psz) : CString();
}

CString LabelOf(const char* pszUtf8List, long n)
{
    // Splitting after the conversion is sound: in code page 932 the second byte of a double-byte
    // character is never a newline.
    CStringTokenizer labels(Utf8ToCp932(pszUtf8List), "\n");
    return LabelOf(labels, n);
}

void Join(CString& str, const char* pszUtf8)
{
    if (!str.IsEmpty())
        str += ", ";
    str += Utf8ToCp932(pszUtf8);
}

CString FaceOf(const FontRecord& font)
{
    // The length comes from the record, so the name is not read up to a terminator.
    return CString(font.Name, font.GetNameLength());
}

// Builds the description by filling the format string from the resources; its placeholders must
// match the arguments below in number, order and type.
CString Describe(const StyleEntry& entry)
{
    CStringTokenizer origins(IDS_STYLE_ORIGIN, "\n");
    CStringTokenizer underlines(IDS_UNDERLINE_LABELS, "\n");
    CString strDecoration;
    if (entry.Effect & 1)
        Join(strDecoration, "太字");
    if (entry.Effect & 2)
        Join(strDecoration, "斜体");
    CString strEffects;
    if (entry.Effect & 4)
        Join(strEffects, "影");
    // Only the first of these four bits that is set gets named, while bits 1, 2 and 4 are
    // independent. An Effect of 0x1D gives "太字" as decoration and "影, 矩形塗り潰し" as effects; its 0x10
    // bit goes unmentioned.
    if (entry.Effect & 8)
        Join(strEffects, "矩形塗り潰し");
    else if (entry.Effect & 0x10)
        Join(strEffects, "縁取り");
    else if (entry.Effect & 0x20)
        Join(strEffects, "沈み込み");
    else if (entry.Effect & 0x40)
        Join(strEffects, "浮き上がり");
    // The label stands where the code stands in the list's order.
    const auto* pCode = std::find(kUnderlineStyleCodes.begin(), kUnderlineStyleCodes.end(), entry.Underline);
    // An unknown code becomes -1, for which LabelOf returns an empty label.
    const long nUnderline = pCode != kUnderlineStyleCodes.end() ? pCode - kUnderlineStyleCodes.begin() : -1;
    CString strFormat;
    strFormat.LoadString(IDS_STYLE_DESCRIPTION);
    CString str;
    str.Format(strFormat.GetString(), LabelOf(origins, entry.UserDefine != 0 ? 1 : 0).GetString(),
               FaceOf(entry.Japan).GetString(), FaceOf(entry.AlNum).GetString(), FormatTenths(entry.FontSize),
               strDecoration.GetString(), strEffects.GetString(), LabelOf(underlines, nUnderline).GetString(),
               LabelOf("なし\n一重線\n二重線", entry.StrikeOut).GetString(),
               LabelOf("左揃え\n中央寄せ\n右揃え\n均等揃え", entry.AlignHorz).GetString(),
               LabelOf("上揃え\n中央揃え\n下揃え\n均等揃え", entry.AlignVert).GetString(),
               LabelOf("なし\n明るい\n普通\n暗い", entry.Shadow).GetString());
    return str;
}

} // namespace

BEGIN_COMMAND_MAP(CTextStyleDialog, CDialog)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_TEXT_STYLE_LIST, &CTextStyleDialog::OnItemChanged),
    ON_NOTIFY(NM_CLICK, IDC_TEXT_STYLE_LIST, &CTextStyleDialog::OnItemClick),
    ON_BN_CLICKED(IDC_TEXT_STYLE_ADD, &CTextStyleDialog::OnAdd),
    ON_BN_CLICKED(IDC_TEXT_STYLE_MODIFY, &CTextStyleDialog::OnModify),
    ON_BN_CLICKED(IDC_TEXT_STYLE_DELETE, &CTextStyleDialog::OnDelete),
    ON_BN_CLICKED(IDC_TEXT_STYLE_APPLY, &CTextStyleDialog::OnApply),
    END_COMMAND_MAP()

        CTextStyleDialog::CTextStyleDialog(CStyleTable* pTable, CString* pStyleName, CWnd* pParent)
    : CDialog(IDD_TEXT_STYLE, pParent), m_pTable(pTable), m_pStyleName(pStyleName)
{
}

CTextStyleDialog::~CTextStyleDialog() = default;

CListCtrl& CTextStyleDialog::List() const
{
    // Dereferences the control, so the dialog window must exist; EntryAt and GetStyleCount check
    // for it first.
    return *static_cast<CListCtrl*>(GetDlgItem(IDC_TEXT_STYLE_LIST));
}

StyleEntry* CTextStyleDialog::EntryAt(int nItem) const
{
    // Null comes back for a missing window, for an index out of range such as the -1 of an empty
    // selection, and for a row whose data was cleared to 0.
    if (GetSafeHwnd() == nullptr || nItem < 0 || nItem >= List().GetItemCount())
        return nullptr;
    return reinterpret_cast<StyleEntry*>(List().GetItemData(nItem));
}

int CTextStyleDialog::GetStyleCount() const
{
    return GetSafeHwnd() != nullptr ? List().GetItemCount() : 0;
}

const StyleEntry* CTextStyleDialog::GetStyleAt(int nItem) const
{
    return EntryAt(nItem);
}

// Finds a row by name, ignoring case. nExcept is passed over, so a style can be checked against
// the others without matching itself; -1 excludes no row.
int CTextStyleDialog::FindStyleName(const char* pszName, int nExcept) const
{
    for (int i = 0; i < GetStyleCount(); i++)
    {
        if (i != nExcept && List().GetItemText(i, 0).CompareNoCase(pszName) == 0)
            return i;
    }
    return -1;
}

int CTextStyleDialog::SelectedItem() const
{
    return List().GetNextItem(-1, LVNI_SELECTED);
}

void CTextStyleDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TEXT_STYLE_SAMPLE, m_sample);
}

BOOL CTextStyleDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    CListCtrl& list = List();
    CBitmap strip;
    if (strip.Attach(ProgramResources().LoadBitmap(MAKEINTRESOURCE(IDB_STYLE_KINDS))) &&
        m_images.Create(&strip, 16, 0, RGB(255, 255, 255)))
        list.SetImageList(&m_images, LVSIL_SMALL);
    CRect rc;
    list.GetClientRect(&rc);
    // Leaving room for the vertical scroll bar keeps its appearance from forcing a horizontal one.
    list.InsertColumn(0, "", LVCFMT_LEFT, rc.Width() - ::GetSystemMetrics(SM_CXVSCROLL));
    m_sample.ShowWindow(SW_HIDE);

    // Two passes put the built-in styles first in table order, then the user styles.
    // m_nSystemCount must be final before the second pass, as InsertUserStyle starts its search
    // there.
    m_nSystemCount = 0;
    for (int i = 0; i < m_pTable->GetCount(); i++)
    {
        const StyleEntry& entry = *m_pTable->GetAt(i);
        if (entry.UserDefine != 0)
            continue;
        list.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, m_nSystemCount, CString(entry.Name, entry.GetNameLength()),
                        0, 0, 0, reinterpret_cast<LPARAM>(new StyleEntry(entry)));
        m_nSystemCount++;
    }
    for (int i = 0; i < m_pTable->GetCount(); i++)
    {
        if (m_pTable->GetAt(i)->UserDefine != 0)
            InsertUserStyle(*m_pTable->GetAt(i));
    }

    // Without a name to fill in there is nothing to apply, so the button is hidden. The
    // preselection matches case exactly and takes the first row found.
    if (m_pStyleName != nullptr)
    {
        for (int i = 0; i < list.GetItemCount(); i++)
        {
            if (list.GetItemText(i, 0) == *m_pStyleName)
            {
                list.SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
                list.EnsureVisible(i, FALSE);
                break;
            }
        }
    }
    else if (CWnd* pApply = GetDlgItem(IDC_TEXT_STYLE_APPLY))
        pApply->ShowWindow(SW_HIDE);
    DescribeSelected();
    return TRUE;
}

// Inserts a copy of the entry at its sorted place and returns the row. With three built-in styles
// and Alpha, Beta and Gamma in rows 3 to 5, Delta passes the first two and lands in row 5.
int CTextStyleDialog::InsertUserStyle(const StyleEntry& entry)
{
    CListCtrl& list = List();
    const CString strName(entry.Name, entry.GetNameLength());
    int nItem = m_nSystemCount;
    // Past equal names too, so styles of one name keep their stored order.
    while (nItem < list.GetItemCount() && list.GetItemText(nItem, 0).CompareNoCase(strName) <= 0)
        nItem++;
    return list.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, nItem, strName, 0, 0, entry.UserDefine != 0 ? 1 : 0,
                           reinterpret_cast<LPARAM>(new StyleEntry(entry)));
}

// Brings buttons, description and sample in line with the selection. Delete also needs a
// user-defined style, which keeps built-in rows, and so m_nSystemCount, unchanged.
void CTextStyleDialog::DescribeSelected()
{
    const StyleEntry* pEntry = EntryAt(SelectedItem());
    for (UINT nID : {IDC_TEXT_STYLE_MODIFY, IDC_TEXT_STYLE_APPLY, IDC_TEXT_STYLE_DELETE})
    {
        const bool bEnable = pEntry != nullptr && (nID != IDC_TEXT_STYLE_DELETE || pEntry->UserDefine != 0);
        if (CWnd* pButton = GetDlgItem(static_cast<int>(nID)))
            pButton->EnableWindow(bEnable);
    }
    if (pEntry == nullptr)
    {
        m_sample.ShowWindow(SW_HIDE);
        SetDlgItemText(IDC_TEXT_STYLE_DESCRIPTION, "");
        return;
    }
    SetDlgItemText(IDC_TEXT_STYLE_DESCRIPTION, Describe(*pEntry));
    m_sample.SetStyle(*pEntry);
    m_sample.ShowWindow(SW_SHOW);
}

void CTextStyleDialog::OnItemChanged(NMHDR*, LRESULT* pResult)
{
    DescribeSelected();
    *pResult = 0;
}

void CTextStyleDialog::OnItemClick(NMHDR*, LRESULT* pResult)
{
    DescribeSelected();
    *pResult = 0;
}

void CTextStyleDialog::OnAdd()
{
    CStyleProperty sheet(this);
    if (sheet.DoModal() != IDOK)
        return;
    // Must be set before the insertion, which picks the icon from it; it also makes the new style
    // deletable.
    sheet.m_entry.UserDefine = 1;
    const int nItem = InsertUserStyle(sheet.m_entry);
    List().SetItemState(nItem, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    List().EnsureVisible(nItem, FALSE);
    DescribeSelected();
}

void CTextStyleDialog::OnModify()
{
    const int nItem = SelectedItem();
    StyleEntry* pEntry = EntryAt(nItem);
    if (pEntry == nullptr)
        return;
    CStyleProperty sheet(this);
    // The sheet edits its own copy, so cancelling leaves the row's entry untouched.
    sheet.m_entry.Copy(*pEntry);
    sheet.m_nEditedItem = nItem;
    if (sheet.DoModal() != IDOK)
        return;
    pEntry->Copy(sheet.m_entry);
    DescribeSelected();
}

void CTextStyleDialog::OnDelete()
{
    const int nItem = SelectedItem();
    StyleEntry* pEntry = EntryAt(nItem);
    if (pEntry == nullptr)
        return;
    if (ShowMessageId(IDS_DELETE_STYLE, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, 0) != IDYES)
        return;
    delete pEntry;
    // Cleared before the row goes, so a notification sent during the removal finds null through
    // EntryAt and not the freed entry.
    List().SetItemData(nItem, 0);
    List().DeleteItem(nItem);
    // DescribeSelected may disable the Delete button, which would strand the keyboard focus on it;
    // focus and default button are moved away first.
    List().SetFocus();
    SetDefID(IDOK);
    DescribeSelected();
}

// Resizes the table to the number of rows and copies each entry over. The table thus takes on the
// list's order, built-in styles first.
void CTextStyleDialog::WriteBack()
{
    const int nCount = GetStyleCount();
    m_pTable->SetCount(nCount);
    for (int i = 0; i < nCount; i++)
    {
        if (const StyleEntry* pEntry = EntryAt(i))
            m_pTable->GetAt(i)->Copy(*pEntry);
    }
}

void CTextStyleDialog::OnApply()
{
    const int nItem = SelectedItem();
    if (nItem < 0)
        return;
    // Has to happen while the window exists, since the entries are reached through the list.
    WriteBack();
    if (m_pStyleName != nullptr)
        *m_pStyleName = List().GetItemText(nItem, 0);
    // Ending with the button's own ID lets the caller tell Apply from OK.
    EndDialog(IDC_TEXT_STYLE_APPLY);
}

void CTextStyleDialog::OnOK()
{
    WriteBack();
    CDialog::OnOK();
}

void CTextStyleDialog::OnDestroy()
{
    // Done before the base class call, while the list control, a child window, still exists and
    // can give up its pointers. Zeroing each one keeps later lookups off freed memory.
    if (CListCtrl* pList = static_cast<CListCtrl*>(GetDlgItem(IDC_TEXT_STYLE_LIST)))
    {
        for (int i = 0; i < pList->GetItemCount(); i++)
        {
            delete reinterpret_cast<StyleEntry*>(pList->GetItemData(i));
            pList->SetItemData(i, 0);
        }
    }
    CDialog::OnDestroy();
}
