// The two settings sheets driven offscreen as a user works them: each page
// shows the program-wide values, stores what was changed on OK and nothing
// on Cancel, and what it stored comes back from the profile after the exit's
// write. The range messages of the general page, the wizard switch without
// its script, the unit rule and grid ticking of the work area, the step-name
// buttons through a sequence of edits, and the commands that open the
// sheets through the main window.
#include "shell/app/SystemSheets.h"

#include "framework/win/Slider.h"
#include "framework/win/TabCtrl.h"
#include "resources/Program/CardDialogs.h"
#include "resources/Program/OperationDialogs.h"
#include "resources/Program/ProgramDialogs.h"
#include "resources/Program/SystemDialogs.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "tests/shell/app/AppCommandsHarness.h"
#include "tests/support/Japanese.h"
#include "tests/support/KeyInput.h"
#include "tests/support/RunCommand.h"
#include "ui/dialogs/HeadingDialogs.h"
#include "ui/properties/OlvoPropertySheet.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace system_sheets_test
{

namespace
{

// The cast is not checked at run time, so page must really be a dialog. A box in the indeterminate
// state counts as not checked, because the state is compared with BST_CHECKED alone.
bool Checked(const CWnd& page, int nID)
{
    return static_cast<const CDialog&>(page).IsDlgButtonChecked(nID) == BST_CHECKED;
}

// The control is used without a null test, so nID must exist on this very page. An id from another
// page of the sheet would end the test run rather than fail one check.
bool Enabled(const CWnd& page, int nID)
{
    return page.GetDlgItem(nID)->IsWindowEnabled() != FALSE;
}

// Used for the grid step of the work area, where a row of buttons and an edit field take each
// other's place according to the unit. As in Enabled, the control must exist on the page.
bool Shown(const CWnd& page, int nID)
{
    return page.GetDlgItem(nID)->IsWindowVisible() != FALSE;
}

// U gives the control's text as a std::string, so it compares directly with the literals in the
// tests, Japanese ones included.
std::string Text(const CWnd& page, int nID)
{
    return U(ItemText(page, nID));
}

// A check box or radio button clicked where its box is.
void Tick(CWnd& page, int nID)
{
    ClickRadio(page, nID);
    // What the click has queued is run here, so a check on the next line already sees its effect.
    // Calls that go through Tick need no pump of their own.
    PumpPending();
}

// page may also be the sheet itself: OK and Cancel belong to the sheet, while buttons such as Add
// or Delete belong to a page.
void ClickButton(CWnd& page, int nID)
{
    ClickItem(page, nID);
    PumpPending();
}

// A click on the entry of a list box or a report list.
void ClickRow(CWnd& list, int nIndex, bool bReport)
{
    // The two list classes have separate GetItemRect functions with different parameters, so the
    // caller says which kind it is. bReport must match the real class, since the static_cast does
    // not test it: the step names are a list box (false), the heading formats a report list
    // (true).
    CRect rc;
    if (bReport)
        static_cast<CListCtrl&>(list).GetItemRect(nIndex, &rc, LVIR_BOUNDS);
    else
        static_cast<CListBox&>(list).GetItemRect(nIndex, &rc);
    QWidget* w = list.GetWidget();
    // Qt gives the inner area of a scrolling widget this object name, and mouse input on the rows
    // belongs to that viewport rather than to the frame around it. A list without such a child is
    // clicked directly.
    QWidget* view = w->findChild<QWidget*>(QStringLiteral("qt_scrollarea_viewport"));
    QWidget* target = view != nullptr ? view : w;
    // The row's rectangle is taken as relative to the list, so the point is carried over to the
    // viewport's coordinates before the click. It lies 10 pixels in from the row's left edge and
    // halfway down its height; without a viewport the mapping leaves it as it is.
    const QPoint at = target->mapFrom(w, QPoint(rc.left + 10, rc.CenterPoint().y));
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, at);
    PumpPending();
}

// Characters typed one at a time at the end of the edit's text, those the
// keys cannot type committed by the input method.
void TypeOneByOne(CWnd& page, int nID, const std::string& utf8)
{
    // The edit gets the focus first, and its present text is not cleared, so a caller that wants
    // only the new text must empty it beforehand.
    QWidget* w = ItemWidget(page, nID);
    w->setFocus();
    // Each character is sent as its own event, so a length limit in the edit meets them one after
    // another, as with a real user. The loop goes by UTF-16 units, which is one per character for
    // the ASCII and kana used here.
    for (QChar ch : QString::fromStdString(utf8))
    {
        if (ch.unicode() < 0x80)
            QTest::keyClick(w, static_cast<char>(ch.unicode()));
        else
        {
            // A key click built from a char carries ASCII only. Anything from 0x80 up is therefore
            // delivered as committed input-method text, the way Japanese reaches an edit.
            QInputMethodEvent commit;
            commit.setCommitString(QString(ch));
            QCoreApplication::sendEvent(w, &commit);
        }
    }
    PumpPending();
}

// Reads the step list from top to bottom, so the result checks the order as well as the contents.
// The page must be the step-name page, as the list is used without a null test.
std::vector<std::string> Entries(CWnd& page)
{
    auto& list = *static_cast<CListBox*>(page.GetDlgItem(IDC_STEP_NAME_LIST));
    std::vector<std::string> out;
    for (int i = 0; i < list.GetCount(); ++i)
    {
        CString s;
        list.GetText(i, s);
        out.push_back(U(s));
    }
    return out;
}

// Brings the stored names to the same form that Entries gives for the list, so both can be held
// against the same literals.
std::vector<std::string> Names(const std::vector<CString>& names)
{
    std::vector<std::string> out;
    for (const CString& s : names)
        out.push_back(U(s));
    return out;
}

// Add, Modify, Delete, Up, Down: '1' enabled, '0' disabled.
std::string StepButtons(const CWnd& page)
{
    // Builds one character per button in a fixed order, so a whole state compares as one string:
    // with the first of several rows selected it is "11101", everything enabled but Up.
    std::string out;
    for (int nID :
         {IDC_STEP_NAME_ADD, IDC_STEP_NAME_MODIFY, IDC_STEP_NAME_DELETE, IDC_STEP_NAME_UP, IDC_STEP_NAME_DOWN})
        out += Enabled(page, nID) ? '1' : '0';
    return out;
}

} // namespace

// The fixture puts a sheet through its modal loop and its settings through the profile. Settings
// are program-wide, so each test sets the values it depends on before it opens a sheet.
class SystemSheetsTest : public AppCommandsHarness
{
protected:
    void SetUp() override
    {
        // The harness is set up before anything of the sheets is touched, and TearDown goes the
        // other way round. The page memory is cleared at both ends, so neither an earlier test nor
        // a later one is affected by where a sheet closed.
        AppCommandsHarness::SetUp();
        // A sheet opens on the page a sheet of its caption last closed on.
        COlvoPropertySheet::FreeSheetPageMemory();
    }
    void TearDown() override
    {
        COlvoPropertySheet::FreeSheetPageMemory();
        AppCommandsHarness::TearDown();
    }
    // The sheet opened on page nPage; act works it and presses a button.
    static INT_PTR Run(CPropertySheet& sheet, int nPage, const std::function<void(CPropertyPage&)>& act)
    {
        // The sheet opens on the page it last closed on; each test picks its
        // own.
        return RunModal(sheet, [&] {
            // The sheet's opening is finished before the page is switched, and the switch before
            // act is called, so act gets a page that is already up. The result of Run is the id of
            // the button that closed the sheet.
            PumpPending();
            sheet.SetActivePage(nPage);
            PumpPending();
            // act receives the page that is active now. A test that moves on to another page must
            // ask the sheet for its active page again, because this reference stays with the first
            // one.
            act(*sheet.GetActivePage());
        });
    }
    // The exit's write and the next start's read.
    static void ThroughProfile()
    {
        WriteProgramSettings(0, nullptr, nullptr);
        // The settings in memory go back to their defaults between the write and the read. Without
        // this a value that never reached the profile would still be found in memory and the check
        // after it would pass. The object is assigned in place, so references to it stay usable.
        GetProgramSettings() = ProgramSettings();
        ReadProgramSettings();
    }
    // The profile as a file on disk, below the test's scratch directory, for the check that reads
    // it without the program's own code.
    std::filesystem::path Profile() const { return scratch.Root() / "config" / "Selvark" / "Tivane.ini"; }
};

// ---------------------------------------------------------------------------
// The general page

TEST_F(SystemSheetsTest, TheGeneralPageShowsAndStoresEverySetting)
{
    // c refers to the live settings, so these assignments are what the sheet will show. Every
    // value is given here, so the test does not lean on the defaults.
    SystemConfigSettings& c = GetProgramSettings().SystemConfig;
    c.AutoSave = FALSE;
    c.SaveInterval = 20;
    c.UndoCount = 100;
    // 1 is shown as the zoom-out button and 0 as the zoom-menu button, which is what the test
    // clicks later.
    c.RButtonInZoom = 1;
    c.AutoScroll = TRUE;
    c.ScrollInterval = 5;
    c.ViewMapWindow = FALSE;
    c.NewWizard = FALSE;
    c.DockingMenu = TRUE;
    c.ExpandToolButton = FALSE;
    c.BackgroundSave = TRUE;
    c.OverlayFormFrame = FALSE;
    c.DisableOneClickHyperLink = TRUE;
    // This is a copy, not a reference: it keeps the starting values, is then changed by hand to
    // what OK should store, and so also covers the fields the test leaves alone.
    SystemConfigSettings want = c;

    // The second argument says whether the wizard's script is there. With true the wizard switch
    // can be used, which this test needs in order to change it.
    CSystemProperty sheet(false, true);
    EXPECT_EQ(Run(sheet, 0,
                  [&](CPropertyPage& page) {
                      EXPECT_FALSE(Checked(page, IDC_SYSTEM_AUTO_SAVE));
                      EXPECT_EQ(Text(page, IDC_SYSTEM_SAVE_INTERVAL), "20");
                      EXPECT_EQ(Text(page, IDC_SYSTEM_UNDO_COUNT), "100");
                      EXPECT_FALSE(Checked(page, IDC_SYSTEM_ZOOM_MENU));
                      EXPECT_TRUE(Checked(page, IDC_SYSTEM_ZOOM_OUT));
                      EXPECT_TRUE(Checked(page, IDC_SYSTEM_AUTO_SCROLL));
                      // The slider runs against the stored interval: a longer interval means
                      // slower scrolling. The stored 5 stands in the middle of 1 to 9 and reads 5
                      // either way, so the direction shows only at the end, where position 9
                      // stores 1.
                      auto* pSlider = static_cast<CSliderCtrl*>(page.GetDlgItem(IDC_SYSTEM_SCROLL_SPEED));
                      EXPECT_EQ(pSlider->GetRangeMin(), 1);
                      EXPECT_EQ(pSlider->GetRangeMax(), 9);
                      EXPECT_EQ(pSlider->GetPos(), 5);
                      EXPECT_FALSE(Checked(page, IDC_SYSTEM_VIEW_MAP));
                      EXPECT_FALSE(Checked(page, IDC_SYSTEM_NEW_WIZARD));
                      EXPECT_TRUE(Enabled(page, IDC_SYSTEM_NEW_WIZARD));
                      EXPECT_TRUE(Checked(page, IDC_SYSTEM_DOCKING_MENU));
                      EXPECT_FALSE(Checked(page, IDC_SYSTEM_EXPAND_TOOL_BUTTON));
                      EXPECT_TRUE(Checked(page, IDC_SYSTEM_BACKGROUND_SAVE));
                      EXPECT_FALSE(Checked(page, IDC_SYSTEM_OVERLAY_FORM_FRAME));
                      EXPECT_TRUE(Checked(page, IDC_SYSTEM_DOUBLE_CLICK_LINK));
                      // The Apply button may be missing or merely hidden; either way the condition
                      // is false. The null test comes first so that a missing button is not
                      // dereferenced.
                      EXPECT_EQ(sheet.GetDlgItem(static_cast<int>(ID_APPLY_NOW)) != nullptr &&
                                    sheet.GetDlgItem(static_cast<int>(ID_APPLY_NOW))->IsWindowVisible(),
                                false);

                      Tick(page, IDC_SYSTEM_AUTO_SAVE);
                      TypeInto(page, IDC_SYSTEM_SAVE_INTERVAL, "30");
                      TypeInto(page, IDC_SYSTEM_UNDO_COUNT, "500");
                      Tick(page, IDC_SYSTEM_ZOOM_MENU);
                      // The fast end.
                      QWidget* slider = ItemWidget(page, IDC_SYSTEM_SCROLL_SPEED);
                      // The slider needs the focus to take the key. End moves it from 5 to its
                      // maximum, 9.
                      slider->setFocus();
                      SendKey(slider, Qt::Key_End);
                      PumpPending();
                      EXPECT_EQ(pSlider->GetPos(), 9);
                      Tick(page, IDC_SYSTEM_VIEW_MAP);
                      Tick(page, IDC_SYSTEM_NEW_WIZARD);
                      Tick(page, IDC_SYSTEM_DOCKING_MENU);
                      Tick(page, IDC_SYSTEM_EXPAND_TOOL_BUTTON);
                      Tick(page, IDC_SYSTEM_DOUBLE_CLICK_LINK);
                      // OK is pressed on the sheet, not on the page. It ends the modal loop, and
                      // its id becomes the result of Run.
                      ClickButton(sheet, IDOK);
                  }),
              IDOK);
    // Only the fields changed on the page are rewritten here. AutoScroll, BackgroundSave and
    // OverlayFormFrame keep their starting values in want, so the comparison also fails if OK
    // disturbs a setting nobody touched.
    want.AutoSave = TRUE;
    want.SaveInterval = 30;
    want.UndoCount = 500;
    want.RButtonInZoom = 0;
    // The slider was left at 9, the fast end, which is stored as the shortest interval, 1.
    want.ScrollInterval = 1;
    want.ViewMapWindow = TRUE;
    want.NewWizard = TRUE;
    want.DockingMenu = FALSE;
    want.ExpandToolButton = TRUE;
    want.DisableOneClickHyperLink = FALSE;
    EXPECT_EQ(GetProgramSettings().SystemConfig, want);
    // 30 and 500 are accepted values, so no range warning may have come up on the way out.
    EXPECT_TRUE(messages.empty());

    ThroughProfile();
    EXPECT_EQ(GetProgramSettings().SystemConfig, want);
    // As another program reads the profile.
    const std::string script = R"(import configparser, sys
c = configparser.ConfigParser(interpolation=None, strict=False)
c.optionxform = str
c.read(sys.argv[1], encoding='utf-8')
s = c['SystemConfig']
print(s['SaveInterval'], s['UndoCount'], s['ScrollInterval'], s['RButtonInZoom'])
)";
    // The four numbers are the values typed or chosen above, in their stored form: interval 30,
    // undo count 500, scroll interval 1 for slider position 9, and 0 for the zoom menu.
    EXPECT_EQ(RunScript(scratch.Root(), Python(), script, "'" + Profile().string() + "'"), "30 500 1 0\n");
}

// Leaving the page, to another tab or with OK, with the interval or the
// undo count out of range warns, puts the focus on the field and stays;
// nothing is stored.
TEST_F(SystemSheetsTest, OutOfRangeCountsKeepTheGeneralPage)
{
    struct Case
    {
        int nID;
        const char* typed;
        UINT nMessage;
    };
    // The interval is tried below its range, above it and empty, the undo count with 0 and empty.
    // The last number is the string id of the warning, one for each field, so a warning about the
    // wrong field is noticed.
    const Case cases[] = {
        {IDC_SYSTEM_SAVE_INTERVAL, "0", 40388}, {IDC_SYSTEM_SAVE_INTERVAL, "61", 40388},
        {IDC_SYSTEM_SAVE_INTERVAL, "", 40388},  {IDC_SYSTEM_UNDO_COUNT, "0", 40552},
        {IDC_SYSTEM_UNDO_COUNT, "", 40552},
    };
    const ProgramSettings before = GetProgramSettings();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.nID) + " '" + c.typed + "'");
        // The warnings are counted per case, so those of the case before must be gone.
        messages.clear();
        CSystemProperty sheet(false, true);
        EXPECT_EQ(Run(sheet, 0,
                      [&](CPropertyPage& page) {
                          // A second, valid change is made along with the bad number. If the page
                          // stored its fields before it tested the range, AutoSave would already
                          // differ in the comparison below.
                          Tick(page, IDC_SYSTEM_AUTO_SAVE);
                          TypeInto(page, c.nID, c.typed);
                          // First attempt to leave, by changing the tab. It must be refused with a
                          // warning, so the active page is still the same object.
                          sheet.SetActivePage(1);
                          PumpPending();
                          EXPECT_EQ(sheet.GetActivePage(), &page);
                          // The focus may lie on the field itself or on a child widget inside it,
                          // so both are accepted. The null test guards the look at the parent when
                          // nothing has the focus.
                          QWidget* focus = QApplication::focusWidget();
                          EXPECT_TRUE(focus == ItemWidget(page, c.nID) ||
                                      (focus != nullptr && focus->parentWidget() == ItemWidget(page, c.nID)));
                          // Second attempt to leave, with OK. The sheet must still have its window
                          // afterwards, and the settings must be as before.
                          ClickButton(sheet, IDOK);
                          EXPECT_NE(sheet.GetSafeHwnd(), nullptr);
                          EXPECT_EQ(GetProgramSettings().SystemConfig, before.SystemConfig);
                          // The number in the field is still out of range, yet Cancel closes the
                          // sheet. Run would otherwise not return IDCANCEL.
                          ClickButton(sheet, IDCANCEL);
                      }),
                  IDCANCEL);
        // One warning for the tab and one for OK; Cancel adds none. ASSERT stops here when the
        // count is wrong, because the next lines index the vector.
        ASSERT_EQ(messages.size(), 2U);
        EXPECT_EQ(messages[0], std::string(LoadProgramString(c.nMessage).GetString()));
        EXPECT_EQ(messages[1], messages[0]);
        EXPECT_EQ(GetProgramSettings().SystemConfig, before.SystemConfig);
    }
}

// Without the wizard's script the switch is greyed and OK keeps the value.
TEST_F(SystemSheetsTest, WithoutTheWizardScriptTheWizardSwitchIsKept)
{
    // Both values are tried, since a switch that was always stored as off, or always as on, would
    // pass with one of them.
    for (BOOL bOn : {TRUE, FALSE})
    {
        SCOPED_TRACE(bOn);
        GetProgramSettings().SystemConfig.NewWizard = bOn;
        CSystemProperty sheet(false, false);
        EXPECT_EQ(Run(sheet, 0,
                      [&](CPropertyPage& page) {
                          EXPECT_FALSE(Enabled(page, IDC_SYSTEM_NEW_WIZARD));
                          EXPECT_EQ(Checked(page, IDC_SYSTEM_NEW_WIZARD), bOn != FALSE);
                          // The click goes to a greyed box and must have no effect. The value
                          // checked after OK would show it if the click had toggled the switch.
                          Tick(page, IDC_SYSTEM_NEW_WIZARD);
                          ClickButton(sheet, IDOK);
                      }),
                  IDOK);
        EXPECT_EQ(GetProgramSettings().SystemConfig.NewWizard, bOn);
    }
}

// ---------------------------------------------------------------------------
// The start-up screen

TEST_F(SystemSheetsTest, TheStartupPageShowsAndStoresTheChoice)
{
    // The position in this array is the stored value: 0 for the folder, 1 for a new diagram, 2 for
    // the last themes, 3 for nothing.
    constexpr int kButtons[] = {IDC_START_FOLDER, IDC_START_NEW_DIAGRAM, IDC_START_LAST_THEMES, IDC_START_NOTHING};
    struct Case
    {
        int nStored;
        int nShown; // -1: none checked
        // 0 means that no button is clicked, so OK has to store what was there on opening.
        int nClicked;
        int nWant;
    };
    // A value outside the group shows no choice and is kept unless one is made.
    const Case cases[] = {{0, 0, IDC_START_NOTHING, 3},
                          {3, 3, IDC_START_LAST_THEMES, 2},
                          {2, 2, 0, 2},
                          {7, -1, 0, 7},
                          {-1, -1, IDC_START_NEW_DIAGRAM, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nStored);
        GetProgramSettings().SystemConfig.InitialScreen = c.nStored;
        CSystemProperty sheet(false, true);
        EXPECT_EQ(Run(sheet, 1,
                      [&](CPropertyPage& page) {
                          // All four buttons are checked against nShown, so with -1 none of them
                          // may be on and otherwise exactly one.
                          for (int i = 0; i < 4; ++i)
                              EXPECT_EQ(Checked(page, kButtons[i]), i == c.nShown) << i;
                          if (c.nClicked != 0)
                              Tick(page, c.nClicked);
                          ClickButton(sheet, IDOK);
                      }),
                  IDOK);
        EXPECT_EQ(GetProgramSettings().SystemConfig.InitialScreen, c.nWant);
    }
    // The settings still hold the result of the last case, 1, and that is what goes out and comes
    // back.
    ThroughProfile();
    EXPECT_EQ(GetProgramSettings().SystemConfig.InitialScreen, 1);
}

// ---------------------------------------------------------------------------
// The work area

TEST_F(SystemSheetsTest, TheWorkAreaPageShowsAndStoresItsSettings)
{
    // w refers to the live settings. The four distances all differ, so two fields that were mixed
    // up would be noticed.
    WorkSpaceSettings& w = GetProgramSettings().WorkSpace;
    w.DiagramHorzSpace = 8;
    w.DiagramVertSpace = 10;
    w.DocumentHorzSpace = 12;
    w.DocumentVertSpace = 14;
    w.Grid = 0;
    w.GridUnit = 0;
    w.GridType = 1;
    // The step buttons are chosen by index: 2 is the third one, IDC_WORK_GRID_STEP_4 + 2. The
    // check relies on their ids being consecutive.
    w.GridSize = 2;
    // The stored step is one less than the number in the field: 4 is shown as 5, and a typed 1 is
    // stored as 0. It shows only after the unit is changed from pixels.
    w.GridStep = 4;
    w.GridColor = 0x123456; // no named colour
    w.DiagramInitDispBasis = 2;
    w.DocumentInitDispBasis = 5; // outside its group
    // Copied after the starting values are set and before the sheet opens. GridSize is not changed
    // below and must still be 2 after OK, although its buttons were hidden by then.
    WorkSpaceSettings want = w;

    CSystemProperty sheet(false, true);
    EXPECT_EQ(Run(sheet, 2,
                  [&](CPropertyPage& page) {
                      EXPECT_EQ(Text(page, IDC_WORK_DIAGRAM_HORZ), "8");
                      EXPECT_EQ(Text(page, IDC_WORK_DIAGRAM_VERT), "10");
                      EXPECT_EQ(Text(page, IDC_WORK_DOCUMENT_HORZ), "12");
                      EXPECT_EQ(Text(page, IDC_WORK_DOCUMENT_VERT), "14");
                      EXPECT_FALSE(Checked(page, IDC_WORK_GRID_ON));
                      auto& unit = *static_cast<CComboBox*>(page.GetDlgItem(IDC_WORK_GRID_UNIT));
                      EXPECT_EQ(unit.GetCount(), 4);
                      EXPECT_EQ(unit.GetCurSel(), 0);
                      EXPECT_TRUE(Checked(page, IDC_WORK_GRID_CROSS));
                      EXPECT_TRUE(Checked(page, IDC_WORK_GRID_STEP_4 + 2));
                      // Pixels: the step buttons, not the field.
                      EXPECT_TRUE(Shown(page, IDC_WORK_GRID_STEP_4));
                      EXPECT_TRUE(Shown(page, IDC_WORK_GRID_STEP_BOX));
                      EXPECT_FALSE(Shown(page, IDC_WORK_GRID_STEP));
                      EXPECT_FALSE(Shown(page, IDC_WORK_GRID_STEP_LABEL));
                      auto& color = *static_cast<CComboBox*>(page.GetDlgItem(IDC_WORK_GRID_COLOR));
                      // A colour that is not in the list is shown as the first entry.
                      EXPECT_EQ(color.GetCurSel(), 0);
                      EXPECT_TRUE(Checked(page, IDC_WORK_DIAGRAM_ZOOM_100 + 2));
                      for (int i = 0; i < 3; ++i)
                          EXPECT_FALSE(Checked(page, IDC_WORK_DOCUMENT_ZOOM_100 + i)) << i;

                      // The minus sign does not survive: -20 is stored as 20 and -3 as 3, so a
                      // distance is not stored as negative.
                      TypeInto(page, IDC_WORK_DIAGRAM_HORZ, "-20");
                      TypeInto(page, IDC_WORK_DOCUMENT_VERT, "-3");
                      // Leaving pixels swaps the step buttons and their box for the field and its
                      // label. The grid stays off, because choosing a unit is not by itself a wish
                      // to see the grid.
                      ChooseItem(page, IDC_WORK_GRID_UNIT, 1);
                      PumpPending();
                      EXPECT_FALSE(Checked(page, IDC_WORK_GRID_ON));
                      EXPECT_FALSE(Shown(page, IDC_WORK_GRID_STEP_4));
                      EXPECT_FALSE(Shown(page, IDC_WORK_GRID_STEP_BOX));
                      EXPECT_TRUE(Shown(page, IDC_WORK_GRID_STEP));
                      EXPECT_TRUE(Shown(page, IDC_WORK_GRID_STEP_LABEL));
                      EXPECT_EQ(Text(page, IDC_WORK_GRID_STEP), "5");
                      TypeInto(page, IDC_WORK_GRID_STEP, "1");
                      // Choosing the line shape ticks the grid box as a side effect; nothing in
                      // this test clicks that box directly.
                      Tick(page, IDC_WORK_GRID_LINE);
                      EXPECT_TRUE(Checked(page, IDC_WORK_GRID_ON));
                      ChooseItem(page, IDC_WORK_GRID_COLOR, 3);
                      Tick(page, IDC_WORK_DOCUMENT_ZOOM_100 + 1);
                      ClickButton(sheet, IDOK);
                  }),
              IDOK);
    want.DiagramHorzSpace = 20;
    want.DocumentVertSpace = 3;
    want.Grid = 1;
    want.GridUnit = 1;
    want.GridType = 2;
    want.GridStep = 0;
    // The expected colour is asked from the combo box class by the same index that was chosen, so
    // the test does not repeat the colour's value.
    want.GridColor = static_cast<int>(CColorComboBox::ColorValue(3));
    want.DocumentInitDispBasis = 1;
    EXPECT_EQ(GetProgramSettings().WorkSpace, want);
    ThroughProfile();
    EXPECT_EQ(GetProgramSettings().WorkSpace, want);
}

// Choosing a shape, a step or a colour turns the grid on; the unit alone
// does not. Groups without a choice store 0 for the shape and step and
// leave the display bases as they were. Cancel stores nothing.
TEST_F(SystemSheetsTest, GridChoicesTickTheGridAndEmptyGroupsStoreTheirRules)
{
    // bTicks says whether the choice alone must turn the grid on. Each choice is made by itself on
    // a freshly opened page, so it is clear which one did it.
    struct Case
    {
        const char* name;
        std::function<void(CPropertyPage&)> choose;
        bool bTicks;
    };
    const std::vector<Case> cases = {
        {"shape", [](CPropertyPage& p) { Tick(p, IDC_WORK_GRID_DOT); }, true},
        {"step", [](CPropertyPage& p) { Tick(p, IDC_WORK_GRID_STEP_64); }, true},
        {"colour", [](CPropertyPage& p) { ChooseItem(p, IDC_WORK_GRID_COLOR, 2); }, true},
        {"unit", [](CPropertyPage& p) { ChooseItem(p, IDC_WORK_GRID_UNIT, 3); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WorkSpaceSettings& w = GetProgramSettings().WorkSpace;
        // The assignment resets the live settings through the reference, so nothing stored by the
        // previous case remains. The values that follow lie outside their groups, which makes the
        // page open with no button checked in them.
        w = WorkSpaceSettings();
        w.Grid = 0;
        w.GridType = 9;
        w.GridSize = -1;
        w.DiagramInitDispBasis = 4;
        w.DocumentInitDispBasis = -2;
        const WorkSpaceSettings before = w;
        // Cancel is run first and OK second from the same starting values. That works because
        // Cancel must leave the settings untouched, which is checked before the OK round begins.
        for (int nButton : {IDCANCEL, IDOK})
        {
            CSystemProperty sheet(false, true);
            EXPECT_EQ(Run(sheet, 2,
                          [&](CPropertyPage& page) {
                              // The loop relies on the step buttons having consecutive ids from
                              // first to last. A GridSize of -1 must check none of them.
                              for (int nID = IDC_WORK_GRID_STEP_4; nID <= static_cast<int>(IDC_WORK_GRID_STEP_64);
                                   ++nID)
                                  EXPECT_FALSE(Checked(page, nID)) << nID;
                              c.choose(page);
                              PumpPending();
                              EXPECT_EQ(Checked(page, IDC_WORK_GRID_ON), c.bTicks);
                              ClickButton(sheet, nButton);
                          }),
                      nButton);
            if (nButton == IDCANCEL)
            {
                EXPECT_EQ(GetProgramSettings().WorkSpace, before);
            }
        }
        // w still refers to the live settings, so this reads what the OK round has stored.
        EXPECT_EQ(w.Grid, c.bTicks ? 1 : 0);
        // 0 in all four cases: in the shape case because the dot button stands for 0, in the
        // others because a group without a choice stores 0 in place of the 9.
        EXPECT_EQ(w.GridType, 0);
        // The last step button has index 4; without a click the -1 becomes 0. The name is turned
        // into a std::string so that its text is compared and not the pointer.
        EXPECT_EQ(w.GridSize, std::string(c.name) == "step" ? 4 : 0);
        // Unlike shape and step, the two display bases keep their out-of-range values when no
        // button was chosen.
        EXPECT_EQ(w.DiagramInitDispBasis, 4);
        EXPECT_EQ(w.DocumentInitDispBasis, -2);
    }
}

// A step of 0 in a unit other than pixels is refused where it is typed, so
// no step below one is stored.
TEST_F(SystemSheetsTest, AZeroGridStepKeepsTheWorkAreaPage)
{
    const WorkSpaceSettings before = GetProgramSettings().WorkSpace;
    CSystemProperty sheet(false, true);
    EXPECT_EQ(Run(sheet, 2,
                  [&](CPropertyPage& page) {
                      // Any unit other than pixels brings up the edit field, without which a step
                      // could not be typed.
                      ChooseItem(page, IDC_WORK_GRID_UNIT, 1);
                      TypeInto(page, IDC_WORK_GRID_STEP, "0");
                      // OK is refused: the sheet keeps its window, stays on this page and stores
                      // nothing, not even the unit, which was valid.
                      ClickButton(sheet, IDOK);
                      EXPECT_NE(sheet.GetSafeHwnd(), nullptr);
                      EXPECT_EQ(sheet.GetActivePage(), &page);
                      EXPECT_EQ(GetProgramSettings().WorkSpace, before);
                      // The same sheet goes on after the refusal. The corrected 2 is accepted and
                      // stored as 1, one less than typed; a typed 0 would have come out as -1.
                      TypeInto(page, IDC_WORK_GRID_STEP, "2");
                      ClickButton(sheet, IDOK);
                  }),
              IDOK);
    // Just the refused OK gave a message; the second one went through without any.
    EXPECT_EQ(messages.size(), 1U);
    EXPECT_EQ(GetProgramSettings().WorkSpace.GridUnit, 1);
    EXPECT_EQ(GetProgramSettings().WorkSpace.GridStep, 1);
}

// ---------------------------------------------------------------------------
// The step names

// The buttons after each step of an edit, the list in its order, and what
// OK stores.
TEST_F(SystemSheetsTest, TheStepNameButtonsFollowTheEdits)
{
    // J turns the literal into the program's own string form, the counterpart of U, which the
    // checks use on the way back.
    GetProgramSettings().StepNames = {J("計画"), J("実行"), J("評価")};
    struct Step
    {
        const char* what;
        std::function<void(CPropertyPage&)> act;
        const char* buttons;
        std::vector<std::string> list;
        const char* text; // the edit's text afterwards
    };
    // The steps build on each other in one open sheet, so their order matters. Typed text alone
    // gives "10000", Add only. The first row selected gives "11101" without Up, the last "11110"
    // without Down, a middle one "11111". After Delete the text stays in the edit but no button is
    // enabled until something new is typed. A name just added is selected at the end of the list.
    const std::vector<Step> steps = {
        {"opened", [](CPropertyPage&) {}, "00000", {"計画", "実行", "評価"}, ""},
        {"typed",
         [](CPropertyPage& p) { TypeInto(p, IDC_STEP_NAME_TEXT, "確認"); },
         "10000",
         {"計画", "実行", "評価"},
         "確認"},
        {"first selected",
         [](CPropertyPage& p) { ClickRow(*p.GetDlgItem(IDC_STEP_NAME_LIST), 0, false); },
         "11101",
         {"計画", "実行", "評価"},
         "計画"},
        {"down",
         [](CPropertyPage& p) { ClickButton(p, IDC_STEP_NAME_DOWN); },
         "11111",
         {"実行", "計画", "評価"},
         "計画"},
        {"down to the end",
         [](CPropertyPage& p) { ClickButton(p, IDC_STEP_NAME_DOWN); },
         "11110",
         {"実行", "評価", "計画"},
         "計画"},
        {"up", [](CPropertyPage& p) { ClickButton(p, IDC_STEP_NAME_UP); }, "11111", {"実行", "計画", "評価"}, "計画"},
        {"modified",
         [](CPropertyPage& p) {
             // Modify puts the edit's text in the place of the selected row. The row keeps its
             // position in the middle, so both Up and Down stay enabled.
             TypeInto(p, IDC_STEP_NAME_TEXT, "改善");
             ClickButton(p, IDC_STEP_NAME_MODIFY);
         },
         "11111",
         {"実行", "改善", "評価"},
         "改善"},
        {"deleted", [](CPropertyPage& p) { ClickButton(p, IDC_STEP_NAME_DELETE); }, "00000", {"実行", "評価"}, "改善"},
        {"emptied", [](CPropertyPage& p) { TypeInto(p, IDC_STEP_NAME_TEXT, ""); }, "00000", {"実行", "評価"}, ""},
        {"typed again",
         [](CPropertyPage& p) { TypeInto(p, IDC_STEP_NAME_TEXT, "報告"); },
         "10000",
         {"実行", "評価"},
         "報告"},
        {"added",
         [](CPropertyPage& p) { ClickButton(p, IDC_STEP_NAME_ADD); },
         "11110",
         {"実行", "評価", "報告"},
         "報告"},
        {"top selected",
         [](CPropertyPage& p) { ClickRow(*p.GetDlgItem(IDC_STEP_NAME_LIST), 0, false); },
         "11101",
         {"実行", "評価", "報告"},
         "実行"},
    };
    CSystemProperty sheet(false, true);
    EXPECT_EQ(Run(sheet, 5,
                  [&](CPropertyPage& page) {
                      for (const Step& step : steps)
                      {
                          // The trace names the step in a failure. As each step starts from the
                          // state the one before left, the first failing step is the one to look
                          // at.
                          SCOPED_TRACE(step.what);
                          step.act(page);
                          EXPECT_EQ(StepButtons(page), step.buttons);
                          EXPECT_EQ(Entries(page), step.list);
                          EXPECT_EQ(Text(page, IDC_STEP_NAME_TEXT), step.text);
                      }
                      ClickButton(sheet, IDOK);
                  }),
              IDOK);
    // Both the deleted name and the changed order must have reached the settings: the first entry
    // was moved down, renamed and removed, and the new one stands last.
    const std::vector<std::string> want = {"実行", "評価", "報告"};
    EXPECT_EQ(Names(GetProgramSettings().StepNames), want);
    ThroughProfile();
    EXPECT_EQ(Names(GetProgramSettings().StepNames), want);
}

// A name is held to the 31 bytes an element keeps, never splitting a
// double-byte character, whether added or put in place of another: what
// goes past the limit is not taken.
TEST_F(SystemSheetsTest, StepNamesAreHeldToWholeCharactersOf31Bytes)
{
    struct Case
    {
        const char* name;
        std::string typed;
        int nModifyRow; // -1: added
        std::string want;
    };
    // Twenty double-byte characters take 40 bytes in the program's strings, well past the limit of
    // 31.
    std::string wide, mixed = "a";
    for (int i = 0; i < 20; ++i)
        wide += "あ";
    mixed += wide;
    // The literal is UTF-8, where this character takes three bytes, so fifteen of them are 45
    // bytes here. In the program's strings they take two bytes each.
    const std::string fifteen = wide.substr(0, 15 * 3);
    // Worked against 31 bytes: 40 single-byte letters are cut to 31. Of the wide ones 15 fit, 30
    // bytes, because a sixteenth would need 32. In the mixed case one letter and 15 wide ones make
    // exactly 31. The last case uses Modify on row 0, so the limit is tried on that way in as
    // well.
    const std::vector<Case> cases = {
        {"single-byte", std::string(40, 'k'), -1, std::string(31, 'k')},
        {"double-byte", wide, -1, fifteen},
        {"mixed", mixed, -1, "a" + fifteen},
        {"modified", wide, 0, fifteen},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GetProgramSettings().StepNames = {J("計画")};
        CSystemProperty sheet(false, true);
        EXPECT_EQ(Run(sheet, 5,
                      [&](CPropertyPage& page) {
                          if (c.nModifyRow >= 0)
                              ClickRow(*page.GetDlgItem(IDC_STEP_NAME_LIST), c.nModifyRow, false);
                          // Selecting a row puts its name into the edit, and TypeOneByOne does not
                          // clear it, so the edit is emptied first. Otherwise the old name would
                          // use up part of the 31 bytes.
                          TypeInto(page, IDC_STEP_NAME_TEXT, "");
                          TypeOneByOne(page, IDC_STEP_NAME_TEXT, c.typed);
                          ClickButton(page, c.nModifyRow >= 0 ? IDC_STEP_NAME_MODIFY : IDC_STEP_NAME_ADD);
                          ClickButton(sheet, IDOK);
                      }),
                  IDOK);
        const std::vector<CString>& names = GetProgramSettings().StepNames;
        // Modify replaces the one name there is, Add puts a second behind it. In both cases the
        // name under test is the last, which is why back() serves for all.
        ASSERT_EQ(names.size(), c.nModifyRow >= 0 ? 1U : 2U);
        const CString& stored = names.back();
        // GetLength counts bytes, not characters, so this is the limit in the unit in which names
        // are stored.
        EXPECT_LE(stored.GetLength(), CStepName::kNameLimit);
        EXPECT_EQ(U(stored), c.want);
    }
}

// ---------------------------------------------------------------------------
// The initial settings

// The joined pages edit the defaults of new diagrams; the heading page the
// document view's formats; the card page the card defaults.
TEST_F(SystemSheetsTest, TheInitialSettingsPagesShowAndStoreTheDefaults)
{
    // The reference is used again after the sheet has closed, to read what OK stored in the live
    // settings.
    ProgramSettings& s = GetProgramSettings();
    // The first page number is stored counting from zero: 4 is shown as 5, and the typed 3 is
    // stored as 2.
    s.InitPageNo = 4;
    // The test turns the paper from landscape to portrait, so it proves something only if the
    // defaults start out as landscape.
    ASSERT_FALSE(s.DiagramForm.Portrait);
    std::strcpy(s.DiagramForm.PageInfo.Header.Text, "");
    std::strcpy(s.Headings[1].Format, "#.");
    s.Headings[1].Type = 0;
    s.Headings[1].Indent = 2;
    s.SystemInformation.CardLineCount = 4;
    // A copy of the level next to the one being edited, to show later that the change stayed
    // within its own level.
    const HeadingFormat third = s.Headings[2];

    CSystemPreference sheet(false);
    // The pages are reached by number below, so a different count stops the test before it works
    // on the wrong page.
    ASSERT_EQ(sheet.GetPageCount(), 7);
    EXPECT_EQ(Run(sheet, 0,
                  [&](CPropertyPage& paper) {
                      EXPECT_TRUE(Checked(paper, IDC_PAPER_LANDSCAPE));
                      Tick(paper, IDC_PAPER_PORTRAIT);
                      sheet.SetActivePage(1);
                      PumpPending();
                      // The active page is fetched again after the switch, as paper still refers
                      // to the first one.
                      CPropertyPage& headerFooter = *sheet.GetActivePage();
                      EXPECT_EQ(Text(headerFooter, IDC_FIRST_PAGE_NUMBER), "5");
                      EXPECT_TRUE(Enabled(headerFooter, IDC_FIRST_PAGE_NUMBER));
                      TypeInto(headerFooter, IDC_FIRST_PAGE_NUMBER, "3");
                      TypeInto(headerFooter, IDC_HEADER_TEXT, "plan");

                      sheet.SetActivePage(4);
                      PumpPending();
                      CPropertyPage& headings = *sheet.GetActivePage();
                      auto& list = *static_cast<CListCtrl*>(headings.GetDlgItem(IDC_DOCUMENT_FORMAT_LIST));
                      EXPECT_EQ(list.GetItemCount(), HeadingLevelCount);
                      // Row 1 is the second heading level. The columns are name, format, kind of
                      // number and indent, and they show the values set at the top of the test.
                      EXPECT_EQ(U(list.GetItemText(1, 0)), "見出し2");
                      EXPECT_EQ(U(list.GetItemText(1, 1)), "#.");
                      EXPECT_EQ(U(list.GetItemText(1, 2)), "1 2 3 4 ...");
                      EXPECT_EQ(U(list.GetItemText(1, 3)), "2");
                      // The button needs a selected row to act on, so it is greyed until one is
                      // clicked.
                      EXPECT_FALSE(Enabled(headings, IDC_DOCUMENT_FORMAT_CHANGE));
                      ClickRow(list, 1, true);
                      EXPECT_TRUE(Enabled(headings, IDC_DOCUMENT_FORMAT_CHANGE));
                      // The format dialog is modal, so the click that opens it does not return
                      // until it has closed. Its handling must therefore be queued beforehand; it
                      // runs from the dialog's own event loop, when the dialog is the active modal
                      // window.
                      QTimer::singleShot(0, [&] {
                          auto* pFormat =
                              dynamic_cast<CFormatDialog*>(CWnd::FromWidget(QApplication::activeModalWidget()));
                          // Inside the lambda ASSERT leaves the lambda only, but it keeps the
                          // lines below from using a null pointer.
                          ASSERT_NE(pFormat, nullptr);
                          TypeInto(*pFormat, IDC_FORMAT_TEXT, "(#)");
                          // One press of Down moves the kind from the first entry to the second,
                          // from 0 to 1, which the list then shows as full-width digits.
                          QWidget* kinds = ItemWidget(*pFormat, IDC_FORMAT_NUMBER_KIND);
                          kinds->setFocus();
                          SendKey(kinds, Qt::Key_Down);
                          TypeInto(*pFormat, IDC_FORMAT_INDENT, "6");
                          ClickItem(*pFormat, IDOK);
                      });
                      ClickItem(headings, IDC_DOCUMENT_FORMAT_CHANGE);
                      PumpPending();
                      // The list must show the new format as soon as the dialog has closed, before
                      // OK is pressed on the sheet.
                      EXPECT_EQ(U(list.GetItemText(1, 1)), "(#)");
                      EXPECT_EQ(U(list.GetItemText(1, 2)), "１ ２ ３ ４ ...");

                      sheet.SetActivePage(6);
                      PumpPending();
                      CPropertyPage& cards = *sheet.GetActivePage();
                      EXPECT_EQ(Text(cards, IDC_CARD_LINES), "4");
                      TypeInto(cards, IDC_CARD_LINES, "6");
                      ClickButton(sheet, IDOK);
                  }),
              IDOK);
    EXPECT_TRUE(messages.empty());
    // One OK has to store the changes of all the pages visited, not just those of the page that is
    // in front when it is pressed.
    EXPECT_TRUE(s.DiagramForm.Portrait);
    EXPECT_EQ(s.DiagramForm.Width, 2100);
    EXPECT_EQ(s.InitPageNo, 2);
    EXPECT_STREQ(s.DiagramForm.PageInfo.Header.Text, "plan");
    EXPECT_STREQ(s.Headings[1].Format, "(#)");
    EXPECT_EQ(s.Headings[1].Type, 1);
    EXPECT_EQ(s.Headings[1].Indent, 6);
    // The whole structure is compared byte for byte, so any change to the neighbouring level
    // shows, whichever field it is in.
    EXPECT_EQ(std::memcmp(&s.Headings[2], &third, sizeof third), 0);
    EXPECT_EQ(s.SystemInformation.CardLineCount, 6);

    ThroughProfile();
    // Read after the settings were reset and loaded again, so these values come from the profile.
    ProgramSettings& back = GetProgramSettings();
    EXPECT_TRUE(back.DiagramForm.Portrait);
    EXPECT_EQ(back.InitPageNo, 2);
    EXPECT_STREQ(back.DiagramForm.PageInfo.Header.Text, "plan");
    EXPECT_STREQ(back.Headings[1].Format, "(#)");
    EXPECT_EQ(back.Headings[1].Type, 1);
    EXPECT_EQ(back.Headings[1].Indent, 6);
    EXPECT_EQ(back.SystemInformation.CardLineCount, 6);
}

// Cancel after changes on every page of both sheets keeps every setting.
TEST_F(SystemSheetsTest, CancelKeepsEverySetting)
{
    // One name is needed so that there is a row to select and delete.
    GetProgramSettings().StepNames = {J("計画")};
    // A full copy, so later changes to the live settings cannot reach it.
    const ProgramSettings before = GetProgramSettings();
    CSystemProperty system(false, true);
    EXPECT_EQ(Run(system, 0,
                  [&](CPropertyPage& general) {
                      Tick(general, IDC_SYSTEM_AUTO_SAVE);
                      system.SetActivePage(1);
                      PumpPending();
                      // The active page is asked for anew after each switch, since general stays
                      // the page the sheet was opened on.
                      Tick(*system.GetActivePage(), IDC_START_NOTHING);
                      system.SetActivePage(2);
                      PumpPending();
                      TypeInto(*system.GetActivePage(), IDC_WORK_DIAGRAM_HORZ, "40");
                      system.SetActivePage(5);
                      PumpPending();
                      // Delete is enabled only with a row selected. The deletion changes the
                      // page's list at once, so this shows that the list is separate from the
                      // stored names until OK.
                      ClickRow(*system.GetActivePage()->GetDlgItem(IDC_STEP_NAME_LIST), 0, false);
                      ClickButton(*system.GetActivePage(), IDC_STEP_NAME_DELETE);
                      ClickButton(system, IDCANCEL);
                  }),
              IDCANCEL);
    CSystemPreference preference(false);
    EXPECT_EQ(Run(preference, 1,
                  [&](CPropertyPage& headerFooter) {
                      TypeInto(headerFooter, IDC_FIRST_PAGE_NUMBER, "9");
                      preference.SetActivePage(6);
                      PumpPending();
                      TypeInto(*preference.GetActivePage(), IDC_CARD_LINES, "7");
                      ClickButton(preference, IDCANCEL);
                  }),
              IDCANCEL);
    // The comparison comes after both sheets were cancelled and covers the groups of settings that
    // the edits above belong to.
    const ProgramSettings& after = GetProgramSettings();
    EXPECT_EQ(after.SystemConfig, before.SystemConfig);
    EXPECT_EQ(after.WorkSpace, before.WorkSpace);
    EXPECT_EQ(after.StepNames, before.StepNames);
    EXPECT_EQ(after.InitPageNo, before.InitPageNo);
    EXPECT_EQ(after.SystemInformation, before.SystemInformation);
}

// ---------------------------------------------------------------------------
// The commands

// The tools menu's two commands open the sheets over the main window, with
// their captions and pages in order and no Apply button. Started without
// the wizard's script, the wizard switch is greyed.
TEST_F(SystemSheetsTest, TheCommandsOpenTheSheetsWithTheirPages)
{
    struct Case
    {
        UINT nCommand;
        const char* caption;
        std::vector<std::string> tabs;
    };
    // The tab names are given in page order. The wide spaces around some of them are part of the
    // caption and must match as well.
    const Case cases[] = {
        {ID_SYSTEM_SETTINGS,
         "システム設定",
         {"一般", "初期画面", "作業領域", "オブジェクトの作成と編集", "オブジェクトのドロップ", "ステップ名",
          "　休日　"}},
        {ID_INITIAL_SETTINGS,
         "初期設定",
         {"用紙サイズと余白", "ヘッダとフッタ", "　背景　", "自動生成オブジェクト", "文書見出し", "注記",
          "カードテキスト"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.caption);
        // The checks stand in a callback that would simply not run if no sheet came up. This flag
        // turns that into a failure.
        bool bSeen = false;
        // The handler is registered before the command is sent, because the command runs the sheet
        // modally and comes back only after it has closed.
        WhenDialogShown(m_pMain, [&](CDialog& dlg) {
            auto* pSheet = dynamic_cast<CPropertySheet*>(&dlg);
            ASSERT_NE(pSheet, nullptr);
            bSeen = true;
            CString caption;
            pSheet->GetWindowText(caption);
            EXPECT_EQ(U(caption), c.caption);
            EXPECT_EQ(pSheet->GetParent(), m_pMain);
            std::vector<std::string> tabs;
            for (int i = 0; i < pSheet->GetPageCount(); ++i)
            {
                // Each page is brought to the front before its title is read, so every page is
                // also opened once through the command.
                pSheet->SetActivePage(i);
                PumpPending();
                char title[64] = {};
                TCITEM item{};
                // The tab control writes the title into the caller's buffer, so the mask, the
                // buffer and its size must be set before the call.
                item.mask = TCIF_TEXT;
                item.pszText = title;
                item.cchTextMax = sizeof title;
                pSheet->GetTabControl()->GetItem(i, &item);
                tabs.push_back(U(CString(title)));
            }
            EXPECT_EQ(tabs, c.tabs);
            CWnd* pApply = pSheet->GetDlgItem(static_cast<int>(ID_APPLY_NOW));
            EXPECT_TRUE(pApply == nullptr || !pApply->IsWindowVisible());
            if (c.nCommand == ID_SYSTEM_SETTINGS)
            {
                // The loop above ended on the last page, so the general page is brought back
                // before its switch is looked at.
                pSheet->SetActivePage(0);
                PumpPending();
                EXPECT_FALSE(Enabled(*pSheet->GetActivePage(), IDC_SYSTEM_NEW_WIZARD));
            }
            // The sheet must be closed from here, as the SendMessage below is still waiting for
            // it.
            ClickButton(*pSheet, IDCANCEL);
        });
        m_pMain->SendMessage(WM_COMMAND, c.nCommand);
        PumpPending();
        EXPECT_TRUE(bSeen);
    }
}

// Pictures of every page of both sheets, for a person to look at.
TEST_F(SystemSheetsTest, EveryPageIsPictured)
{
    // Unit 0 is pixels, so the picture of the work area shows the step buttons rather than the
    // edit field.
    GetProgramSettings().WorkSpace.GridUnit = 0;
    CSystemProperty system(false, true);
    CSystemPreference preference(false);
    const std::pair<CPropertySheet*, const char*> sheets[] = {{&system, "system-settings"},
                                                              {&preference, "initial-settings"}};
    for (const auto& [pSheet, name] : sheets)
    {
        // pSheet and name come from a structured binding, which a lambda cannot capture by name
        // before C++20, so they are copied into captures of their own.
        EXPECT_EQ(Run(*pSheet, 0,
                      [&, pSheet = pSheet, name = name](CPropertyPage&) {
                          for (int i = 0; i < pSheet->GetPageCount(); ++i)
                          {
                              pSheet->SetActivePage(i);
                              PumpPending();
                              // File numbers start at 1 while pages count from 0: the first page
                              // of the system settings becomes shell-app-system-settings-1.
                              const std::string file = std::string("shell-app-") + name + "-" + std::to_string(i + 1);
                              SaveAppShot(*pSheet, file.c_str());
                              EXPECT_TRUE(
                                  std::filesystem::exists(std::filesystem::path(TIVANE_BINARY_DIR) / (file + ".png")));
                          }
                          // The sheet is closed with Cancel, so taking the pictures stores
                          // nothing.
                          ClickButton(*pSheet, IDCANCEL);
                      }),
                  IDCANCEL);
    }
}

} // namespace system_sheets_test
