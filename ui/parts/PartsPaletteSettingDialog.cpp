/*
 * Edits the palettes of the parts configuration in memory and writes them back when the user
 * confirms. The state is split in two: the list box holds names and order, while m_entries owns
 * the PaletteEntry objects and keeps its own order. Each row's item data is a raw pointer to one
 * of those objects, so a row must not outlive its entry. OnInitDialog fills both from the file,
 * the commands change them through EntryAt and PutLine, and OnOK walks the rows from top to bottom
 * to build what is written.
 */
#include "ui/parts/PartsPaletteSettingDialog.h"

#include "document/PartsConfig.h"
#include "document/PartsFile.h"
#include "foundation/window/MessageHelpers.h"
#include "framework/core/Exceptions.h"
#include "framework/os/FileAttributes.h"
#include "framework/os/TickCount.h"
#include "framework/win/Button.h"
#include "resources/Program/PartsDialogs.h"
#include "ui/parts/AddPaletteDialog.h"
#include "ui/parts/PartPreview.h"
#include "ui/parts/PartsPaletteDialog.h"

#include <algorithm>

namespace
{

constexpr UINT kAskDeletePalette = 40308;

} // namespace

CPartsPaletteSettingDialog::CPartsPaletteSettingDialog(CWnd* pParent) : CDialog(IDD_PARTS_PALETTE_SETTING, pParent) {}

CPartsPaletteSettingDialog::~CPartsPaletteSettingDialog() = default;

BEGIN_COMMAND_MAP(CPartsPaletteSettingDialog, CDialog)
ON_LBN_SELCHANGE(IDC_PARTS_LIST, &CPartsPaletteSettingDialog::OnSelChange),
    ON_LBN_DBLCLK(IDC_PARTS_LIST, &CPartsPaletteSettingDialog::OnSettings),
    ON_BN_CLICKED(IDC_PARTS_ADD, &CPartsPaletteSettingDialog::OnAdd),
    ON_BN_CLICKED(IDC_PARTS_SETTINGS, &CPartsPaletteSettingDialog::OnSettings),
    ON_BN_CLICKED(IDC_PARTS_DELETE, &CPartsPaletteSettingDialog::OnDelete),
    ON_BN_CLICKED(IDC_PARTS_UP, &CPartsPaletteSettingDialog::OnUp),
    ON_BN_CLICKED(IDC_PARTS_DOWN, &CPartsPaletteSettingDialog::OnDown),
    END_COMMAND_MAP()

        CListBox& CPartsPaletteSettingDialog::List()
{
    return *static_cast<CListBox*>(GetDlgItem(IDC_PARTS_LIST));
}

PaletteEntry* CPartsPaletteSettingDialog::EntryAt(int nLine)
{
    // GetCurSel gives a negative index when nothing is selected; that becomes a null entry here,
    // which OnSettings and OnDelete test for.
    return nLine >= 0 ? static_cast<PaletteEntry*>(List().GetItemDataPtr(nLine)) : nullptr;
}

BOOL CPartsPaletteSettingDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_strConfigPath = GetPartsConfigPath();
    ClearReadOnlyMark(m_strConfigPath);
    for (const PartsCategory& category : ReadPartsConfig(m_strConfigPath))
    {
        auto pEntry = std::make_unique<PaletteEntry>();
        pEntry->nNumber = category.nNumber;
        // The patterns go in as entry 0 even when they are empty, because front() and begin() + 1
        // elsewhere rely on that slot being there.
        pEntry->entries.push_back(category.strPatterns);
        pEntry->entries.insert(pEntry->entries.end(), category.fileNames.begin(), category.fileNames.end());
        const int nLine = List().AddString(category.strName);
        // The row's pointer stays good when m_entries grows, since the vector moves the
        // unique_ptrs and not the entries they own.
        List().SetItemDataPtr(nLine, pEntry.get());
        m_entries.push_back(std::move(pEntry));
    }
    return TRUE;
}

void CPartsPaletteSettingDialog::OnDestroy()
{
    // The rows' pointers dangle from here on, so EntryAt must not be used after this.
    m_entries.clear();
    CDialog::OnDestroy();
}

void CPartsPaletteSettingDialog::UpdateButtons()
{
    CListBox& list = List();
    const int nSel = list.GetCurSel();
    const int nCount = list.GetCount();
    GetDlgItem(IDC_PARTS_SETTINGS)->EnableWindow(nSel >= 0);
    GetDlgItem(IDC_PARTS_DELETE)->EnableWindow(nSel >= 0);
    GetDlgItem(IDC_PARTS_UP)->EnableWindow(nSel >= 0 && nCount >= 2 && nSel != 0);
    GetDlgItem(IDC_PARTS_DOWN)->EnableWindow(nSel >= 0 && nCount >= 2 && nSel != nCount - 1);
}

void CPartsPaletteSettingDialog::OnSelChange()
{
    UpdateButtons();
}

void CPartsPaletteSettingDialog::PutLine(int nLine, const CString& strName, PaletteEntry* pEntry)
{
    CListBox& list = List();
    // The returned index is used from here on, because nLine may be -1 for the end.
    const int n = list.InsertString(nLine, strName);
    list.SetItemDataPtr(n, pEntry);
    list.SetCurSel(n);
    UpdateButtons();
}

void CPartsPaletteSettingDialog::OnAdd()
{
    CAddPaletteDialog dialog(this);
    if (dialog.DoModal() != IDOK)
        return;
    // Numbers come from the tick count; one in use would merge two palettes.
    std::vector<LONG> used = ReadUsedCategoryNumbers(m_strConfigPath);
    // Palettes added since the dialog opened are not in the file yet, so their numbers are
    // collected from memory as well. A palette deleted here but still in the file keeps its number
    // taken.
    for (const auto& pEntry : m_entries)
        used.push_back(pEntry->nNumber);
    auto pEntry = std::make_unique<PaletteEntry>();
    pEntry->nNumber = MakeCategoryNumber(GetTickCount(), used);
    pEntry->entries.emplace_back();
    // The pointer goes to the row before the move below, which leaves pEntry empty.
    PutLine(-1, dialog.m_strName, pEntry.get());
    m_entries.push_back(std::move(pEntry));
}

void CPartsPaletteSettingDialog::OnSettings()
{
    CListBox& list = List();
    const int nSel = list.GetCurSel();
    PaletteEntry* pEntry = EntryAt(nSel);
    if (pEntry == nullptr)
        return;
    CString strName;
    list.GetText(nSel, strName);
    CPartsPaletteDialog dialog(strName, pEntry->entries.front(),
                               std::vector<CString>(pEntry->entries.begin() + 1, pEntry->entries.end()), this);
    if (dialog.DoModal() != IDOK)
        return;
    // Entry 0, the patterns, is kept; the names behind it are replaced by those the dialog hands
    // back.
    pEntry->entries.resize(1);
    pEntry->entries.insert(pEntry->entries.end(), dialog.m_fileNames.begin(), dialog.m_fileNames.end());
    // A row's text is changed by deleting the row and inserting it again at the same index. The
    // entry survives this, as m_entries owns it.
    list.DeleteString(static_cast<UINT>(nSel));
    PutLine(nSel, dialog.m_strName, pEntry);
}

void CPartsPaletteSettingDialog::OnDelete()
{
    CListBox& list = List();
    const int nSel = list.GetCurSel();
    PaletteEntry* pEntry = EntryAt(nSel);
    if (pEntry == nullptr)
        return;
    if (ShowMessageId(kAskDeletePalette, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, 0) != IDYES)
        return;
    // The row goes before its entry is freed, so no row is left with a dead pointer.
    list.DeleteString(static_cast<UINT>(nSel));
    // Moving rows does not reorder m_entries, so the entry is found by its address and not by
    // nSel.
    m_entries.erase(std::find_if(m_entries.begin(), m_entries.end(),
                                 [pEntry](const std::unique_ptr<PaletteEntry>& p) { return p.get() == pEntry; }));
    for (UINT nID : {IDC_PARTS_SETTINGS, IDC_PARTS_DELETE, IDC_PARTS_UP, IDC_PARTS_DOWN})
        GetDlgItem(nID)->EnableWindow(FALSE);
    // The focus left a disabled button: OK is the default again.
    static_cast<CButton*>(GetDlgItem(IDC_PARTS_DELETE))->SetButtonStyle(BS_PUSHBUTTON);
    SetDefID(IDOK);
}

void CPartsPaletteSettingDialog::Move(int nBy)
{
    CListBox& list = List();
    const int nSel = list.GetCurSel();
    const int nTo = nSel + nBy;
    // nSel needs its own test: with no selection it is -1, and moving down would give nTo 0, which
    // looks valid.
    if (nSel < 0 || nTo < 0 || nTo >= list.GetCount())
        return;
    PaletteEntry* pEntry = EntryAt(nSel);
    CString strName;
    list.GetText(nSel, strName);
    list.DeleteString(static_cast<UINT>(nSel));
    // nTo is right for the shortened list too: moving A down in A, B, C leaves B, C after the
    // delete, and inserting at 1 gives B, A, C.
    PutLine(nTo, strName, pEntry);
}

void CPartsPaletteSettingDialog::OnUp()
{
    Move(-1);
}

void CPartsPaletteSettingDialog::OnDown()
{
    Move(1);
}

void CPartsPaletteSettingDialog::OnOK()
{
    CListBox& list = List();
    std::vector<PartsCategory> categories;
    // Row order becomes file order, which is how moves made with Up and Down are saved.
    for (int i = 0; i < list.GetCount(); ++i)
    {
        const PaletteEntry* pEntry = EntryAt(i);
        PartsCategory category;
        list.GetText(i, category.strName);
        category.nNumber = pEntry->nNumber;
        category.strPatterns = pEntry->entries.front();
        category.fileNames.assign(pEntry->entries.begin() + 1, pEntry->entries.end());
        categories.push_back(category);
    }
    CFileException error;
    if (!WritePartsConfig(m_strConfigPath, categories, &error))
    {
        // The old file is whole; the user may try again or cancel.
        ReportPartsFileError(error);
        return;
    }
    EndDialog(IDOK);
}
