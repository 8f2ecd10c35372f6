/*
 * Runs the two modal sheets of program-wide settings and the pages that belong to them. A page
 * defined here fills its controls from GetProgramSettings() in OnInitDialog, keeps edits in the
 * controls alone, and copies them to the settings in OnOK, so leaving a sheet by Cancel changes
 * nothing on these pages. Bad input is caught earlier, in OnKillActive on the general page and in
 * DoDataExchange on the work area page. The sheets own their pages and choose them by whether the
 * program was started embedded; the two COlvoApp commands at the end build a sheet and run it.
 */
#include "shell/app/SystemSheets.h"

#include "shell/app/OlvoApp.h"

#include "foundation/text/JapaneseText.h"
#include "foundation/window/MessageHelpers.h"
#include "framework/core/CodePage.h"
#include "framework/win/DataExchange.h"
#include "framework/win/MessageBox.h"
#include "model/element/ObjectData.h"
#include "resources/Program/SystemDialogs.h"
#include "ui/controls/ComboItemData.h"
#include "ui/dialogs/HeadingDialogs.h"
#include "ui/gantt/HolidaySetup.h"
#include "ui/pages/Background.h"
#include "ui/pages/HeaderFooter.h"
#include "ui/pages/PageSetup.h"
#include "ui/properties/AutoCreateObject.h"
#include "ui/properties/CardAlign.h"
#include "ui/properties/DataInfoDefault.h"
#include "ui/properties/GridDialog.h"
#include "ui/properties/ObjectCreate.h"
#include "ui/properties/ObjectDrop.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace
{

constexpr UINT IDS_SYSTEM_PROPERTY = 40163;
constexpr UINT IDS_SYSTEM_PREFERENCE = 40004;
constexpr UINT IDS_SAVE_INTERVAL_RANGE = 40388;
constexpr UINT IDS_UNDO_COUNT_RANGE = 40552;

constexpr int kMinSpace = 0;
constexpr int kMaxSpace = 999;
// The slider's position runs the other way from the stored interval.
constexpr int kMinScroll = 1;
constexpr int kMaxScroll = 9;
// Subtracting from this value converts both ways: an interval of 3 shows at position 7, and
// position 7 is stored as 3. With positions 1 to 9 the result also stays within 1 to 9.
constexpr int kScrollMirror = 10;

// The position in this list is what GridUnit stores and what is compared with
// CGridDialog::kPixelUnit, so the order must not change.
constexpr std::array<const char*, 4> kUnits{"ピクセル", "ミリメートル", "1/10 インチ", "ポイント"};
// The index in this table is the stored GridType. The table spells out the IDs, so they need not
// be consecutive.
constexpr std::array<UINT, 4> kShapes{IDC_WORK_GRID_DOT, IDC_WORK_GRID_CROSS, IDC_WORK_GRID_LINE, IDC_WORK_GRID_HIDDEN};
// The step and zoom buttons are reached as first ID plus index, so the IDs of a run must stay
// consecutive.
constexpr int kStepButtons = 5;
constexpr int kBasisButtons = 3;

// An element's name field must hold kNameLimit bytes and the terminator, 31 + 1 = 32. The build
// stops if either size changes alone.
static_assert(sizeof(OperationCardProperty{}.Name) == CStepName::kNameLimit + 1);

// The check boxes of the general page and their settings.
struct SwitchRow
{
    UINT nID;
    // A pointer to member lets OnInitDialog and OnOK walk the same table, so a new plain switch
    // needs one row and no further code. The wizard's switch is not in the table because it is
    // stored under a condition.
    BOOL SystemConfigSettings::*pValue;
};
constexpr SwitchRow kSwitches[] = {
    {IDC_SYSTEM_AUTO_SAVE, &SystemConfigSettings::AutoSave},
    {IDC_SYSTEM_AUTO_SCROLL, &SystemConfigSettings::AutoScroll},
    {IDC_SYSTEM_VIEW_MAP, &SystemConfigSettings::ViewMapWindow},
    {IDC_SYSTEM_DOCKING_MENU, &SystemConfigSettings::DockingMenu},
    {IDC_SYSTEM_EXPAND_TOOL_BUTTON, &SystemConfigSettings::ExpandToolButton},
    {IDC_SYSTEM_BACKGROUND_SAVE, &SystemConfigSettings::BackgroundSave},
    {IDC_SYSTEM_OVERLAY_FORM_FRAME, &SystemConfigSettings::OverlayFormFrame},
    {IDC_SYSTEM_DOUBLE_CLICK_LINK, &SystemConfigSettings::DisableOneClickHyperLink},
};

// The checked button of the run nFirst .. nFirst + nCount - 1 as an index;
// -1 when none is.
int CheckedIndex(const CDialog& page, UINT nFirst, int nCount)
{
    for (int i = 0; i < nCount; ++i)
        if (page.IsDlgButtonChecked(static_cast<int>(nFirst) + i) == BST_CHECKED)
            return i;
    return -1;
}

// Checks the nIndex-th button of the run; an index outside it checks none.
void CheckIndex(CDialog& page, UINT nFirst, int nCount, int nIndex)
{
    for (int i = 0; i < nCount; ++i)
        page.CheckDlgButton(static_cast<int>(nFirst) + i, i == nIndex ? BST_CHECKED : BST_UNCHECKED);
}

// Does for the grid shapes what CheckedIndex does for a run of buttons, but looks the IDs up in
// kShapes. It gives -1 when no shape is checked, which OnOK turns into 0.
int CheckedShape(const CDialog& page)
{
    for (size_t i = 0; i < kShapes.size(); ++i)
        if (page.IsDlgButtonChecked(static_cast<int>(kShapes[i])) == BST_CHECKED)
            return static_cast<int>(i);
    return -1;
}

// Binds a member to a control that must already exist, so the pages call this after the base
// OnInitDialog.
void SetNumber(CNumericEdit& edit, CWnd* pPage, UINT nID, int nLower, int nUpper, int nValue)
{
    AfxSubclassDlgItem(&edit, static_cast<int>(nID), pPage);
    edit.SetRange(nLower, nUpper);
    edit.SetValue(nValue);
}

} // namespace

// ---------------------------------------------------------------------------
// The general page

CSystemConfig::CSystemConfig(bool bWizardScript) : CPropertyPage(IDD_SYSTEM_CONFIG), m_bWizardScript(bWizardScript) {}

BOOL CSystemConfig::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    const SystemConfigSettings& c = GetProgramSettings().SystemConfig;
    for (const SwitchRow& row : kSwitches)
        CheckDlgButton(static_cast<int>(row.nID), c.*row.pValue ? BST_CHECKED : BST_UNCHECKED);
    SetNumber(m_interval, this, IDC_SYSTEM_SAVE_INTERVAL, kMinInterval, kMaxInterval, c.SaveInterval);
    SetNumber(m_undo, this, IDC_SYSTEM_UNDO_COUNT, kMinUndo, kMaxUndo, c.UndoCount);
    // A stored value other than 1 shows as the menu choice, and OnOK then writes it back as 0.
    CheckRadioButton(IDC_SYSTEM_ZOOM_MENU, IDC_SYSTEM_ZOOM_OUT,
                     c.RButtonInZoom == 1 ? IDC_SYSTEM_ZOOM_OUT : IDC_SYSTEM_ZOOM_MENU);
    AfxSubclassDlgItem(&m_scrollSpeed, IDC_SYSTEM_SCROLL_SPEED, this);
    m_scrollSpeed.SetRange(kMinScroll, kMaxScroll);
    m_scrollSpeed.SetTicFreq(1);
    m_scrollSpeed.SetPos(kScrollMirror - c.ScrollInterval);
    CheckDlgButton(IDC_SYSTEM_NEW_WIZARD, c.NewWizard ? BST_CHECKED : BST_UNCHECKED);
    if (!m_bWizardScript)
        GetDlgItem(IDC_SYSTEM_NEW_WIZARD)->EnableWindow(FALSE);
    return TRUE;
}

// Returning FALSE keeps the page active. The base class goes first, and only when it agrees are
// the two ranges tested, here 1 to 60 for the interval and 1 to 999 for the undo count. An
// interval of 61 brings the message and puts the user back in that field.
BOOL CSystemConfig::OnKillActive()
{
    if (!CPropertyPage::OnKillActive())
        return FALSE;
    const int nInterval = m_interval.GetValue();
    if (nInterval < kMinInterval || nInterval > kMaxInterval)
    {
        ShowMessageId(IDS_SAVE_INTERVAL_RANGE, MB_OK | MB_ICONEXCLAMATION, 0);
        GotoDlgCtrl(&m_interval);
        return FALSE;
    }
    const int nUndo = m_undo.GetValue();
    if (nUndo < kMinUndo || nUndo > kMaxUndo)
    {
        ShowMessageId(IDS_UNDO_COUNT_RANGE, MB_OK | MB_ICONEXCLAMATION, 0);
        GotoDlgCtrl(&m_undo);
        return FALSE;
    }
    return TRUE;
}

void CSystemConfig::OnOK()
{
    // If the exchange fails, nothing is stored and the base OnOK is not reached.
    if (!UpdateData(TRUE))
        return;
    SystemConfigSettings& c = GetProgramSettings().SystemConfig;
    for (const SwitchRow& row : kSwitches)
        c.*row.pValue = IsDlgButtonChecked(static_cast<int>(row.nID)) == BST_CHECKED ? TRUE : FALSE;
    // The page cannot be left with either out of range; kept in range anyway.
    c.SaveInterval = std::clamp(m_interval.GetValue(), kMinInterval, kMaxInterval);
    c.UndoCount = std::clamp(m_undo.GetValue(), kMinUndo, kMaxUndo);
    c.RButtonInZoom = IsDlgButtonChecked(IDC_SYSTEM_ZOOM_OUT) == BST_CHECKED ? 1 : 0;
    c.ScrollInterval = kScrollMirror - m_scrollSpeed.GetPos();
    if (m_bWizardScript)
        c.NewWizard = IsDlgButtonChecked(IDC_SYSTEM_NEW_WIZARD) == BST_CHECKED ? TRUE : FALSE;
    CPropertyPage::OnOK();
}

// ---------------------------------------------------------------------------
// The start-up screen

CInitialScreen::CInitialScreen() : CPropertyPage(IDD_INITIAL_SCREEN) {}

BOOL CInitialScreen::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // A stored value outside 0 to 3 leaves all four buttons clear.
    CheckIndex(*this, IDC_START_FOLDER, 4, GetProgramSettings().SystemConfig.InitialScreen);
    return TRUE;
}

void CInitialScreen::OnOK()
{
    const int nChosen = CheckedIndex(*this, IDC_START_FOLDER, 4);
    // With no button checked the stored choice stays as it was, including a value this page could
    // not show.
    if (nChosen >= 0)
        GetProgramSettings().SystemConfig.InitialScreen = nChosen;
    CPropertyPage::OnOK();
}

// ---------------------------------------------------------------------------
// The work area

CWorkSpace::CWorkSpace() : CPropertyPage(IDD_WORK_SPACE) {}

// Shape, step and colour choices share one handler that turns the grid on. Choosing a unit goes
// elsewhere: it swaps the step controls and leaves the grid's check box alone.
BEGIN_COMMAND_MAP(CWorkSpace, CPropertyPage)
ON_BN_CLICKED(IDC_WORK_GRID_DOT, &CWorkSpace::OnGridChoice),
    ON_BN_CLICKED(IDC_WORK_GRID_CROSS, &CWorkSpace::OnGridChoice),
    ON_BN_CLICKED(IDC_WORK_GRID_LINE, &CWorkSpace::OnGridChoice),
    ON_BN_CLICKED(IDC_WORK_GRID_HIDDEN, &CWorkSpace::OnGridChoice),
    ON_BN_CLICKED(IDC_WORK_GRID_STEP_4, &CWorkSpace::OnGridChoice),
    ON_BN_CLICKED(IDC_WORK_GRID_STEP_4 + 1, &CWorkSpace::OnGridChoice),
    ON_BN_CLICKED(IDC_WORK_GRID_STEP_4 + 2, &CWorkSpace::OnGridChoice),
    ON_BN_CLICKED(IDC_WORK_GRID_STEP_4 + 3, &CWorkSpace::OnGridChoice),
    ON_BN_CLICKED(IDC_WORK_GRID_STEP_64, &CWorkSpace::OnGridChoice),
    ON_CBN_SELCHANGE(IDC_WORK_GRID_COLOR, &CWorkSpace::OnGridChoice),
    ON_CBN_SELCHANGE(IDC_WORK_GRID_UNIT, &CWorkSpace::OnUnitChanged),
    END_COMMAND_MAP()

        BOOL CWorkSpace::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    const WorkSpaceSettings& w = GetProgramSettings().WorkSpace;
    // A minus sign may be typed: the margin keeps its size.
    for (CNumericEdit* pEdit : {&m_diagramHorz, &m_diagramVert, &m_documentHorz, &m_documentVert})
        pEdit->AllowSign(true);
    SetNumber(m_diagramHorz, this, IDC_WORK_DIAGRAM_HORZ, kMinSpace, kMaxSpace, w.DiagramHorzSpace);
    SetNumber(m_diagramVert, this, IDC_WORK_DIAGRAM_VERT, kMinSpace, kMaxSpace, w.DiagramVertSpace);
    SetNumber(m_documentHorz, this, IDC_WORK_DOCUMENT_HORZ, kMinSpace, kMaxSpace, w.DocumentHorzSpace);
    SetNumber(m_documentVert, this, IDC_WORK_DOCUMENT_VERT, kMinSpace, kMaxSpace, w.DocumentVertSpace);
    // The step is stored one lower than it is shown: a stored 4 appears as 5, and OnOK takes the 1
    // off again.
    SetNumber(m_step, this, IDC_WORK_GRID_STEP, CGridDialog::kMinStep, CGridDialog::kMaxStep, w.GridStep + 1);
    CheckDlgButton(IDC_WORK_GRID_ON, w.Grid != 0 ? BST_CHECKED : BST_UNCHECKED);
    AfxSubclassDlgItem(&m_unit, IDC_WORK_GRID_UNIT, this);
    for (const char* unit : kUnits)
        m_unit.AddString(Utf8ToCp932(unit));
    m_unit.SetCurSel(w.GridUnit);
    for (size_t i = 0; i < kShapes.size(); ++i)
        CheckDlgButton(static_cast<int>(kShapes[i]), static_cast<int>(i) == w.GridType ? BST_CHECKED : BST_UNCHECKED);
    CheckIndex(*this, IDC_WORK_GRID_STEP_4, kStepButtons, w.GridSize);
    AfxSubclassDlgItem(&m_color, IDC_WORK_GRID_COLOR, this);
    // A stored colour that the combo does not offer falls back to the first entry, and OK then
    // stores that entry's colour.
    if (SelectComboItemByData(m_color, static_cast<DWORD_PTR>(w.GridColor)) < 0)
        m_color.SetCurSel(0);
    CheckIndex(*this, IDC_WORK_DIAGRAM_ZOOM_100, kBasisButtons, w.DiagramInitDispBasis);
    CheckIndex(*this, IDC_WORK_DOCUMENT_ZOOM_100, kBasisButtons, w.DocumentInitDispBasis);
    // Must come after the unit is selected and the step field is attached, since it reads the one
    // and shows or hides the other.
    ShowStepControls();
    return TRUE;
}

void CWorkSpace::ShowStepControls()
{
    // The two sets of controls get opposite states from this one test, so one of them is visible
    // at a time.
    const bool bPixels = m_unit.GetCurSel() == CGridDialog::kPixelUnit;
    const int nButtons = bPixels ? SW_SHOW : SW_HIDE;
    const int nField = bPixels ? SW_HIDE : SW_SHOW;
    GetDlgItem(IDC_WORK_GRID_STEP_BOX)->ShowWindow(nButtons);
    for (int i = 0; i < kStepButtons; ++i)
        GetDlgItem(static_cast<int>(IDC_WORK_GRID_STEP_4) + i)->ShowWindow(nButtons);
    GetDlgItem(IDC_WORK_GRID_STEP_LABEL)->ShowWindow(nField);
    m_step.ShowWindow(nField);
}

void CWorkSpace::OnGridChoice()
{
    // Picking a detail of the grid implies wanting the grid. The box is checked here but not
    // cleared; clearing it is left to the user.
    CheckDlgButton(IDC_WORK_GRID_ON, BST_CHECKED);
}

void CWorkSpace::OnUnitChanged()
{
    ShowStepControls();
}

// Used on the way out to check the step, not to load or store it: OnInitDialog fills the field,
// OnOK reads it through m_step, and m_nStepValue serves the range test alone. The handle test
// keeps the combo from being asked before it is attached.
void CWorkSpace::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    // The step field counts only while it shows.
    if (pDX->m_bSaveAndValidate && m_unit.GetSafeHwnd() != nullptr && m_unit.GetCurSel() != CGridDialog::kPixelUnit)
    {
        DDX_Text(pDX, IDC_WORK_GRID_STEP, m_nStepValue);
        // Has to follow its DDX_Text directly, because the range check reports against the control
        // exchanged last.
        DDV_MinMaxInt(pDX, m_nStepValue, CGridDialog::kMinStep, CGridDialog::kMaxStep);
    }
}

void CWorkSpace::OnOK()
{
    WorkSpaceSettings& w = GetProgramSettings().WorkSpace;
    // The sign is dropped, so a typed -20 is stored as 20.
    w.DiagramHorzSpace = std::abs(m_diagramHorz.GetValue());
    w.DiagramVertSpace = std::abs(m_diagramVert.GetValue());
    w.DocumentHorzSpace = std::abs(m_documentHorz.GetValue());
    w.DocumentVertSpace = std::abs(m_documentVert.GetValue());
    w.Grid = IsDlgButtonChecked(IDC_WORK_GRID_ON) == BST_CHECKED ? 1 : 0;
    // A combo without a selection returns -1, which would not be a valid unit; it is stored as 0.
    // Shape and step size below are treated the same way.
    w.GridUnit = std::max(m_unit.GetCurSel(), 0);
    w.GridType = std::max(CheckedShape(*this), 0);
    w.GridSize = std::max(CheckedIndex(*this, IDC_WORK_GRID_STEP_4, kStepButtons), 0);
    // While the unit is pixels the field is hidden and DoDataExchange does not check it, so its
    // value is clamped before the 1 is taken off.
    w.GridStep = std::clamp(m_step.GetValue(), CGridDialog::kMinStep, CGridDialog::kMaxStep) - 1;
    w.GridColor = static_cast<int>(GetComboSelectedData(m_color));
    // Unlike the grid choices, a zoom run with nothing checked keeps its stored value and does not
    // fall back to 0.
    if (const int n = CheckedIndex(*this, IDC_WORK_DIAGRAM_ZOOM_100, kBasisButtons); n >= 0)
        w.DiagramInitDispBasis = n;
    if (const int n = CheckedIndex(*this, IDC_WORK_DOCUMENT_ZOOM_100, kBasisButtons); n >= 0)
        w.DocumentInitDispBasis = n;
    CPropertyPage::OnOK();
}

// ---------------------------------------------------------------------------
// The step names

CStepName::CStepName() : CPropertyPage(IDD_STEP_NAME) {}

BEGIN_COMMAND_MAP(CStepName, CPropertyPage)
ON_EN_CHANGE(IDC_STEP_NAME_TEXT, &CStepName::OnTextChanged),
    ON_LBN_SELCHANGE(IDC_STEP_NAME_LIST, &CStepName::OnSelChange), ON_BN_CLICKED(IDC_STEP_NAME_ADD, &CStepName::OnAdd),
    ON_BN_CLICKED(IDC_STEP_NAME_MODIFY, &CStepName::OnModify),
    ON_BN_CLICKED(IDC_STEP_NAME_DELETE, &CStepName::OnDelete), ON_BN_CLICKED(IDC_STEP_NAME_UP, &CStepName::OnUp),
    ON_BN_CLICKED(IDC_STEP_NAME_DOWN, &CStepName::OnDown),
    END_COMMAND_MAP()

        BOOL CStepName::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    AfxSubclassDlgItem(&m_list, IDC_STEP_NAME_LIST, this);
    static_cast<CEdit*>(GetDlgItem(IDC_STEP_NAME_TEXT))->LimitText(kNameLimit);
    for (const CString& name : GetProgramSettings().StepNames)
        m_list.AddString(name);
    // Nothing is selected yet, so the buttons wait for a selection or for typed text.
    EnableAll(false);
    return TRUE;
}

// The name is cut here as well as limited in the edit, since the limit that counts is the byte
// size of the buffer. A Japanese character takes two bytes in code page 932, so 31 bytes hold at
// most 15 of them. The buffer's last byte is for the terminator.
CString CStepName::TypedName() const
{
    CString text;
    GetDlgItem(IDC_STEP_NAME_TEXT)->GetWindowText(text);
    char name[kNameLimit + 1];
    CopyStringTruncated(name, text, kNameLimit);
    return CString(name);
}

void CStepName::EnableAll(bool bEnable)
{
    for (UINT nID :
         {IDC_STEP_NAME_ADD, IDC_STEP_NAME_MODIFY, IDC_STEP_NAME_DELETE, IDC_STEP_NAME_UP, IDC_STEP_NAME_DOWN})
        GetDlgItem(static_cast<int>(nID))->EnableWindow(bEnable);
}

// Reads the list's count, so it must run after entries have been added, removed or moved. With
// three entries, index 0 disables Up and index 2 disables Down; a single entry disables both.
void CStepName::EnableForSelection(int nSel)
{
    for (UINT nID : {IDC_STEP_NAME_ADD, IDC_STEP_NAME_MODIFY, IDC_STEP_NAME_DELETE})
        GetDlgItem(static_cast<int>(nID))->EnableWindow(TRUE);
    GetDlgItem(IDC_STEP_NAME_UP)->EnableWindow(nSel > 0);
    GetDlgItem(IDC_STEP_NAME_DOWN)->EnableWindow(nSel < m_list.GetCount() - 1);
}

// Add needs text, and Modify needs text and a selected entry. Delete, Up and Down do not depend on
// the text and are left alone.
void CStepName::OnTextChanged()
{
    const bool bText = GetDlgItem(IDC_STEP_NAME_TEXT)->GetWindowTextLength() > 0;
    GetDlgItem(IDC_STEP_NAME_ADD)->EnableWindow(bText);
    GetDlgItem(IDC_STEP_NAME_MODIFY)->EnableWindow(bText && m_list.GetCurSel() >= 0);
}

void CStepName::OnSelChange()
{
    const int nSel = m_list.GetCurSel();
    if (nSel < 0)
        return;
    CString name;
    m_list.GetText(nSel, name);
    SetDlgItemText(IDC_STEP_NAME_TEXT, name);
    // Comes after the text is set, so the button states for the selection stand whatever the
    // change of text did to them.
    EnableForSelection(nSel);
}

// An empty name or a full list gives a beep and changes nothing. A name that is already in the
// list is accepted again, as duplicates are not looked for.
void CStepName::OnAdd()
{
    const CString name = TypedName();
    // The list stays within what the settings read back.
    if (name.IsEmpty() || m_list.GetCount() >= MaxStepNames)
    {
        MessageBeep(MB_ICONEXCLAMATION);
        return;
    }
    const int nItem = m_list.AddString(name);
    m_list.SetCurSel(nItem);
    EnableForSelection(nItem);
}

void CStepName::OnModify()
{
    const int nSel = m_list.GetCurSel();
    const CString name = TypedName();
    if (nSel < 0 || name.IsEmpty())
        return;
    // The entry is replaced by deleting it and inserting the new name at the same index, so its
    // place in the order is kept. The deletion loses the selection, which is why it is set again.
    m_list.DeleteString(static_cast<UINT>(nSel));
    m_list.InsertString(nSel, name);
    m_list.SetCurSel(nSel);
    EnableForSelection(nSel);
}

void CStepName::OnDelete()
{
    const int nSel = m_list.GetCurSel();
    if (nSel < 0)
        return;
    m_list.DeleteString(static_cast<UINT>(nSel));
    m_list.SetCurSel(-1);
    // With no selection left all five buttons go off, until an entry is picked or the text is
    // changed.
    EnableAll(false);
}

// Moves the selected entry by nBy places and keeps it selected, so repeated clicks carry the same
// name along. A move past either end does nothing.
void CStepName::Move(int nBy)
{
    const int nSel = m_list.GetCurSel();
    const int nTo = nSel + nBy;
    // nSel needs its own test: with nothing selected, -1 + 1 gives a target of 0, which would pass
    // the other two.
    if (nSel < 0 || nTo < 0 || nTo >= m_list.GetCount())
        return;
    CString name;
    m_list.GetText(nSel, name);
    m_list.DeleteString(static_cast<UINT>(nSel));
    // The target index is right in both directions although the list is one shorter now. In A, B,
    // C, moving B down leaves A, C and inserts at 2 for A, C, B; moving it up inserts at 0 for B,
    // A, C.
    m_list.InsertString(nTo, name);
    m_list.SetCurSel(nTo);
    EnableForSelection(nTo);
}

void CStepName::OnUp()
{
    Move(-1);
}

void CStepName::OnDown()
{
    Move(1);
}

void CStepName::OnOK()
{
    std::vector<CString> names;
    const int nCount = m_list.GetCount();
    // A list box reports failure as a negative count, which would become a huge size when cast.
    names.reserve(static_cast<size_t>(std::max(nCount, 0)));
    for (int i = 0; i < nCount; ++i)
    {
        CString name;
        m_list.GetText(i, name);
        names.push_back(name);
    }
    // The stored names are replaced as a whole, in the order the list shows.
    GetProgramSettings().StepNames = std::move(names);
    CPropertyPage::OnOK();
}

// ---------------------------------------------------------------------------
// The document view's heading formats

CInitDocumentFormat::CInitDocumentFormat() : CPropertyPage(IDD_INIT_DOCUMENT_FORMAT) {}

BEGIN_COMMAND_MAP(CInitDocumentFormat, CPropertyPage)
ON_NOTIFY(NM_CLICK, IDC_DOCUMENT_FORMAT_LIST, &CInitDocumentFormat::OnClickList),
    ON_NOTIFY(NM_DBLCLK, IDC_DOCUMENT_FORMAT_LIST, &CInitDocumentFormat::OnDblClkList),
    ON_BN_CLICKED(IDC_DOCUMENT_FORMAT_CHANGE, &CInitDocumentFormat::OnChange),
    END_COMMAND_MAP()

        BOOL CInitDocumentFormat::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    AfxSubclassDlgItem(&m_list, IDC_DOCUMENT_FORMAT_LIST, this);
    FillHeadingFormatList(m_list, GetProgramSettings().Headings);
    return TRUE;
}

void CInitDocumentFormat::OnClickList(NMHDR*, LRESULT* pResult)
{
    // The change button follows the selection, so a click on empty space that clears it also
    // disables the button.
    GetDlgItem(IDC_DOCUMENT_FORMAT_CHANGE)->EnableWindow(m_list.GetSelectedCount() > 0);
    *pResult = 0;
}

void CInitDocumentFormat::OnDblClkList(NMHDR*, LRESULT* pResult)
{
    OnChange();
    *pResult = 0;
}

void CInitDocumentFormat::OnChange()
{
    // Works on the list's row; the settings receive the rows in OnOK.
    EditHeadingFormatRow(m_list, this);
}

void CInitDocumentFormat::OnOK()
{
    StoreHeadingFormatList(m_list, GetProgramSettings().Headings);
    CPropertyPage::OnOK();
}

// ---------------------------------------------------------------------------
// The sheets

CSystemProperty::CSystemProperty(bool bEmbedded, bool bWizardScript, CWnd* pParentWnd)
    : COlvoPropertySheet(IDS_SYSTEM_PROPERTY, pParentWnd)
{
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    // An embedded start would show its own general page; none is made here,
    // as nothing on this system starts the program for embedding.
    if (!bEmbedded)
    {
        m_pages.push_back(std::make_unique<CSystemConfig>(bWizardScript));
        m_pages.push_back(std::make_unique<CInitialScreen>());
        m_pages.push_back(std::make_unique<CWorkSpace>());
    }
    m_pages.push_back(std::make_unique<CObjectCreate>());
    m_pages.push_back(std::make_unique<CObjectDrop>());
    m_pages.push_back(std::make_unique<CStepName>());
    // The holidays, last: the program's calendar and its file (a sheet made
    // outside the program has no calendar to edit).
    if (COlvoApp* pApp = GetOlvoApp())
        m_pages.push_back(std::make_unique<CHolidaySetup>(pApp->GetHolidayCalendar()));
    // Pages are added in the order they were created. AddPage gets plain pointers while m_pages
    // keeps ownership, so the pages live as long as the sheet object.
    for (const auto& pPage : m_pages)
        AddPage(pPage.get());
}

CSystemProperty::~CSystemProperty() = default;

CSystemPreference::CSystemPreference(bool bEmbedded, CWnd* pParentWnd)
    : COlvoPropertySheet(IDS_SYSTEM_PREFERENCE, pParentWnd)
{
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    ProgramSettings& settings = GetProgramSettings();
    if (!bEmbedded)
    {
        // This page and the next two are given the same DiagramForm, so they work on one page form
        // and not on copies.
        m_pages.push_back(std::make_unique<CPageSetup>(&settings.DiagramForm));
        // Held by its own type until its form and first page number are set, because m_pages knows
        // its entries as CPropertyPage and does not offer those members.
        auto pHeaderFooter = std::make_unique<CHeaderFooter>();
        pHeaderFooter->m_pForm = &settings.DiagramForm;
        pHeaderFooter->SetFirstPageNumber(&settings.InitPageNo);
        m_pages.push_back(std::move(pHeaderFooter));
        auto pBackground = std::make_unique<CBackground>(nullptr);
        pBackground->m_pForm = &settings.DiagramForm;
        pBackground->m_pPicturePath = &settings.DiagramBackgroundFile;
        m_pages.push_back(std::move(pBackground));
        m_pages.push_back(std::make_unique<CAutoCreateObject>());
        m_pages.push_back(std::make_unique<CInitDocumentFormat>());
    }
    // The note defaults.
    m_pages.push_back(std::make_unique<CDataInfoDefault>());
    // The card defaults, like the note defaults, are there for an embedded start too, which leaves
    // two of the seven pages.
    m_pages.push_back(std::make_unique<CCardAlign>(nullptr));
    for (const auto& pPage : m_pages)
        AddPage(pPage.get());
}

CSystemPreference::~CSystemPreference() = default;

// ---------------------------------------------------------------------------
// The commands

void COlvoApp::OnSystemSettings()
{
    // A wizard data file name that is not empty counts as the script being present. The result of
    // DoModal is not needed, as the pages store their own values on OK.
    CSystemProperty sheet(IsEmbeddedOrAutomated(), !GetNewWizardDataFile().IsEmpty(), m_pMainWnd);
    sheet.DoModal();
}

void COlvoApp::OnInitialSettings()
{
    CSystemPreference sheet(IsEmbeddedOrAutomated(), m_pMainWnd);
    sheet.DoModal();
}
