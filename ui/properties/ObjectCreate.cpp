/*
 * Loads the system settings of element creation into check boxes and runs of radio buttons, and
 * writes them back on OK. The kinds in AutoEntry pass through one table in both directions, while
 * each of the three radio settings is the index of its button counted from the first ID of its
 * run. That needs the control IDs of a run to be consecutive and in the order of the stored
 * values.
 */
#include "ui/properties/ObjectCreate.h"

#include "model/settings/ProgramSettings.h"
#include "resources/Program/OptionDialogs.h"

#include <algorithm>
#include <vector>

namespace
{

// Stands for every kind no other box names.
constexpr WORD kOtherKinds = 0xFFFF;

// A box writes its kinds and is checked by them; the link box is also
// checked by a kind it does not write.
struct EntryBox
{
    UINT nID;
    std::vector<WORD> written;
    std::vector<WORD> checking;
};
// One stored kind is enough to check a box, but a checked box writes its whole list: a stored {15}
// shows the text box checked and is saved as {15, 30}. The box for other kinds has no checking
// list, since OnInitDialog works its state out separately.
const EntryBox kEntryBoxes[] = {
    {IDC_CREATE_ENTRY_THEME, {1}, {1}},          {IDC_CREATE_ENTRY_NOTE, {4}, {4}},
    {IDC_CREATE_ENTRY_CARD, {2}, {2}},           {IDC_CREATE_ENTRY_LINK, {5, 6, 7, 35}, {5, 6, 7, 35, 36}},
    {IDC_CREATE_ENTRY_TEXT, {15, 30}, {15, 30}}, {IDC_CREATE_ENTRY_WORK_CARD, {28}, {28}},
    {IDC_CREATE_ENTRY_OTHER, {kOtherKinds}, {}},
};

// The checked button of the run as its index; -1 when none is.
int CheckedIndex(const CDialog& page, UINT nFirst, int nCount)
{
    for (int i = 0; i < nCount; ++i)
        if (page.IsDlgButtonChecked(static_cast<int>(nFirst) + i) == BST_CHECKED)
            return i;
    return -1;
}

// A value that names no button of the run checks none.
void CheckIndex(CDialog& page, UINT nFirst, int nCount, int nIndex)
{
    for (int i = 0; i < nCount; ++i)
        page.CheckDlgButton(static_cast<int>(nFirst) + i, i == nIndex ? BST_CHECKED : BST_UNCHECKED);
}

constexpr int kReturnCount = 3;
constexpr int kPairCount = 2;

} // namespace

CObjectCreate::CObjectCreate() : CPropertyPage(IDD_OBJECT_CREATE) {}

BOOL CObjectCreate::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    const SystemInformationSettings& s = GetProgramSettings().SystemInformation;
    // Becomes true once a stored kind stands in no checking list. 0xFFFF is in none, so the value
    // OnOK writes for this box checks it again next time.
    bool bOther = false;
    for (WORD nKind : s.AutoEntry)
    {
        bool bNamed = false;
        for (const EntryBox& box : kEntryBoxes)
            bNamed = bNamed || std::find(box.checking.begin(), box.checking.end(), nKind) != box.checking.end();
        bOther = bOther || !bNamed;
    }
    for (const EntryBox& box : kEntryBoxes)
    {
        bool bChecked = box.nID == IDC_CREATE_ENTRY_OTHER && bOther;
        for (WORD nKind : box.checking)
            bChecked = bChecked || std::find(s.AutoEntry.begin(), s.AutoEntry.end(), nKind) != s.AutoEntry.end();
        CheckDlgButton(static_cast<int>(box.nID), bChecked ? BST_CHECKED : BST_UNCHECKED);
    }
    CheckIndex(*this, IDC_CREATE_RETURN_KEEP, kReturnCount, s.AutoReturn);
    CheckIndex(*this, IDC_CREATE_SELECT_INSIDE, kPairCount, s.SelectMode);
    CheckIndex(*this, IDC_CREATE_DBLCLK_TEXT, kPairCount, s.DblclkOperation);
    CheckDlgButton(IDC_CREATE_HYPERLINK, s.HyperLink ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_CREATE_REAL_SIZE, s.RealSizeEdit ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void CObjectCreate::OnOK()
{
    SystemInformationSettings& s = GetProgramSettings().SystemInformation;
    std::vector<WORD> kinds;
    for (const EntryBox& box : kEntryBoxes)
    {
        if (IsDlgButtonChecked(static_cast<int>(box.nID)) == BST_CHECKED)
            kinds.insert(kinds.end(), box.written.begin(), box.written.end());
    }
    s.AutoEntry = std::move(kinds);
    // With no button checked the stored value stays, so one that CheckIndex could not show, such
    // as 5 in a run of three, survives OK.
    if (const int n = CheckedIndex(*this, IDC_CREATE_RETURN_KEEP, kReturnCount); n >= 0)
        s.AutoReturn = n;
    if (const int n = CheckedIndex(*this, IDC_CREATE_SELECT_INSIDE, kPairCount); n >= 0)
        s.SelectMode = n;
    if (const int n = CheckedIndex(*this, IDC_CREATE_DBLCLK_TEXT, kPairCount); n >= 0)
        s.DblclkOperation = n;
    s.HyperLink = IsDlgButtonChecked(IDC_CREATE_HYPERLINK) == BST_CHECKED;
    s.RealSizeEdit = IsDlgButtonChecked(IDC_CREATE_REAL_SIZE) == BST_CHECKED;
    CPropertyPage::OnOK();
}
