// The Gantt chart wizard driven as a person would: the place page's text
// without its access key, the unit page's scale rule, the shown columns, the
// task list (typed Japanese, kinds, change, delete, move), the link page's
// menus and both sides of every link, Finish and Cancel; the link
// candidates in a table of chains, full lists and cycles.
#include "ui/gantt/GanttWizard.h"

#include "framework/win/Button.h"
#include "framework/win/ListBox.h"
#include "framework/win/ListCtrl.h"
#include "resources/Program/GanttTaskDialogs.h"
#include "resources/Program/ProgramDialogs.h"
#include "resources/Program/ProgramResources.h"
#include "tests/support/DialogInput.h"
#include "tests/support/Japanese.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/PopupMenus.h"
#include "tests/support/WizardButtons.h"

#include <gtest/gtest.h>

#include <QDir>

#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace gantt_wizard_test
{

namespace
{

// Ends in a slash because Shot appends the bare file name to it.
const QString kShots = QStringLiteral(TIVANE_BINARY_DIR "/gantt-shots/");

// The wizard's buttons once what is pending has run.
std::string Buttons(CPropertySheet& sheet)
{
    PumpPending();
    return WizardButtons(sheet);
}

// An id that gives no button is skipped without an error, so a wrong id shows up later as a page
// that did not change. The pump afterwards lets the page change finish, so that a following Active
// call finds the new page.
void Press(CPropertySheet& sheet, UINT nID)
{
    if (auto* p = dynamic_cast<CButton*>(sheet.GetDlgItem(static_cast<int>(nID))))
        p->Click();
    PumpPending();
}

void Shot(CPropertySheet& sheet, const char* name)
{
    // mkpath also creates missing parent folders and succeeds when the folder is already there, so
    // no test has to prepare it.
    QDir().mkpath(kShots);
    SaveDialogScreenshot(sheet, kShots + QString::fromUtf8(name));
}

// Names are joined by one space with none in front, e.g. "A C" for two tasks. Task names used with
// this should hold no space themselves, or the result becomes ambiguous.
std::string Names(const std::vector<GanttWizardTask*>& tasks)
{
    std::string s;
    for (const GanttWizardTask* p : tasks)
        s += (s.empty() ? "" : " ") + U(p->TaskName);
    return s;
}

// The helpers work on real controls and pump pending messages after the actions, so that a test
// reads settled state. Results are copied into locals inside the modal run and mostly checked
// after it, when the wizard object still exists but its dialog has ended.
class GanttWizardGui : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The application and the two registrations come first, since the wizards built in the
        // test bodies take their dialogs and texts from them.
        EnsureQtApp();
        RegisterProgramResources();
        RegisterProgramDialogs();
    }
    // The answer changes with every Next and Back. A reference kept across a press still names the
    // earlier page, which the deletion test uses on purpose when it goes back to the task list.
    static CPropertyPage& Active(CPropertySheet& sheet) { return *sheet.GetActivePage(); }
    // Adds a task on the task list page as typed.
    static void AddTask(CPropertyPage& page, const char* name, int nKind, const char* term, const char* person)
    {
        TypeInto(page, IDC_GWIZ_TASK_NAME, name);
        // The kind is chosen before the length is typed because it sets the lowest length allowed:
        // 1 for kind 0 and 0 for kind 1. A milestone with length "0" depends on this order.
        ChooseItem(page, IDC_GWIZ_TASK_KIND, nKind);
        TypeInto(page, IDC_GWIZ_TASK_TERM, term);
        TypeInto(page, IDC_GWIZ_TASK_PERSON, person);
        ClickItem(page, IDC_GWIZ_TASK_ADD);
        PumpPending();
    }
    static CListCtrl& TaskList(CPropertyPage& page)
    {
        // The cast is unchecked and holds for the task list page alone. The link page uses the
        // same id for a list box, which is reached through SelectListEntry instead.
        return *static_cast<CListCtrl*>(page.GetDlgItem(IDC_GWIZ_TASK_LIST));
    }
    static std::string Row(CPropertyPage& page, int nItem)
    {
        CListCtrl& list = TaskList(page);
        std::string s;
        // Joins the five columns with bars: number, name, kind mark, length, person. Empty cells
        // keep their bar, so a milestone without a person reads "3|出荷|◆|0|".
        for (int c = 0; c < 5; ++c)
            s += (c ? "|" : "") + U(list.GetItemText(nItem, c));
        return s;
    }
    static void SelectRow(CPropertyPage& page, int nItem)
    {
        CListCtrl& list = TaskList(page);
        // State and mask name the same two bits, so selection and focus are both set and the row's
        // other state bits are left alone.
        list.SetItemState(nItem, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        PumpPending();
    }
    // The id must exist on the given page, as the control is used without a null check.
    static bool Enabled(CWnd& page, UINT nID) { return page.GetDlgItem(static_cast<int>(nID))->IsWindowEnabled(); }
    // Reads the entries from top to bottom as they are stored, tabs included, so a link entry
    // comes back as " 1:\tA".
    static std::vector<std::string> ListTexts(CWnd& page, UINT nID)
    {
        auto* pList = static_cast<CListBox*>(page.GetDlgItem(static_cast<int>(nID)));
        std::vector<std::string> v;
        for (int i = 0; i < pList->GetCount(); ++i)
        {
            CString s;
            pList->GetText(i, s);
            v.push_back(U(s));
        }
        return v;
    }
    static void SelectListEntry(CWnd& page, UINT nID, int nIndex)
    {
        auto* pList = static_cast<CListBox*>(page.GetDlgItem(static_cast<int>(nID)));
        pList->SetCurSel(nIndex);
        // SetCurSel does not send LBN_SELCHANGE by itself, so the notification a click would cause
        // is sent by hand. Without it the page would not learn of the new selection and would go
        // on working with the previous task.
        page.SendMessage(WM_COMMAND, MAKEWPARAM(nID, LBN_SELCHANGE), reinterpret_cast<LPARAM>(pList->GetSafeHwnd()));
        PumpPending();
    }
    // Opens the add menu of a link list and picks the entry of that task
    // number; answers the numbers the menu offered.
    static std::vector<UINT> AddLink(CWnd& page, UINT nButton, UINT nChoose)
    {
        std::vector<UINT> texts;
        // The handler is set up before the click because the menu opens as a result of it. It
        // writes to a local by reference, so the menu has to be over before this function returns.
        WhenPopupShown([&texts, nChoose](QMenu* pMenu) {
            QAction* pChosen = nullptr;
            for (QAction* a : pMenu->actions())
            {
                texts.push_back(a->data().toUInt());
                // The entries carry task numbers counted from 1. Passing 0 therefore picks no
                // task, and the menu is just read and closed again.
                if (a->data().toUInt() == nChoose)
                    pChosen = a;
            }
            if (pChosen != nullptr)
                pChosen->trigger();
            // Triggering an action from code does not close its menu, so it is closed here whether
            // or not an entry was picked.
            pMenu->close();
        });
        ClickItem(page, static_cast<int>(nButton));
        PumpPending();
        return texts;
    }
};

// Four presses of Next lead from the first of five pages to the last. In the expected strings the
// places stand for Back, Next and Finish: "E" is enabled, "d" disabled and "-" not there. So "dE-"
// is the first page and "E-E" the last, where Finish takes the place of Next.
TEST_F(GanttWizardGui, WithoutThePlacePageTheUnitPageLeadsAndTheLastPageNamesNoPlace)
{
    CGanttChartWizard wizard(false);
    std::vector<std::string> steps;
    // The expected text is empty, so a different start value is needed to prove that the last page
    // was really read.
    std::string place = "<unset>";
    const INT_PTR r = RunModal(wizard, [&] {
        steps.push_back(Buttons(wizard));
        Shot(wizard, "gantt-wizard-893-units.png");
        for (int i = 0; i < 4; ++i)
        {
            Press(wizard, ID_WIZNEXT);
            steps.push_back(Buttons(wizard));
        }
        place = U(ItemText(Active(wizard), IDC_GWIZ_PLACE_TEXT));
        // Going back from the last page has to bring Next back in place of Finish, which the sixth
        // recorded string "EE-" shows.
        Press(wizard, ID_WIZBACK);
        steps.push_back(Buttons(wizard));
        Press(wizard, ID_WIZNEXT);
        Press(wizard, ID_WIZFINISH);
    });
    // A finished wizard answers with the id of its Finish button, not with IDOK.
    EXPECT_EQ(r, static_cast<INT_PTR>(ID_WIZFINISH));
    EXPECT_EQ(steps, (std::vector<std::string>{"dE-", "EE-", "EE-", "EE-", "E-E", "EE-"}));
    EXPECT_EQ(place, "");
    EXPECT_EQ(wizard.GetPageCount(), 5);
    EXPECT_TRUE(wizard.GetData().PlaceText.IsEmpty());
    EXPECT_TRUE(wizard.GetData().Tasks.empty());
}

// With the place page in front there are six pages, so five presses of Next are needed to reach
// the last one. The button's text is compared in the data and on that last page.
TEST_F(GanttWizardGui, ThePlaceIsTheChosenButtonWithoutItsAccessKey)
{
    struct Case
    {
        UINT nButton;
        int nChoice;
        const char* text;
    };
    const Case cases[] = {
        {IDC_GWIZ_PLACE_CURRENT, 0, "現在のページに作成する"},
        {IDC_GWIZ_PLACE_EMPTY, 1, "空いているページを探して作成する"},
        {IDC_GWIZ_PLACE_NEW, 2, "ページを追加して作成する"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        CGanttChartWizard wizard(true);
        std::string first;
        std::string shown;
        RunModal(wizard, [&] {
            first = Buttons(wizard);
            // One picture is enough, so it is taken in a single case, before the radio button is
            // clicked.
            if (c.nChoice == 1)
                Shot(wizard, "gantt-wizard-878-place.png");
            ClickRadio(Active(wizard), static_cast<int>(c.nButton));
            PumpPending();
            for (int i = 0; i < 5; ++i)
                Press(wizard, ID_WIZNEXT);
            shown = U(ItemText(Active(wizard), IDC_GWIZ_PLACE_TEXT));
            // Cancelling does not clear what the pages handed over on Next, and the wizard object
            // outlives its dialog, so the data can be checked below.
            wizard.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(first, "dE-");
        EXPECT_EQ(wizard.GetData().PlaceChoice, c.nChoice);
        EXPECT_EQ(U(wizard.GetData().PlaceText), c.text);
        EXPECT_EQ(shown, c.text);
    }
    // Three forms checked directly: a key at the end, a key with a full-width letter in the middle
    // of the text, and brackets without an ampersand, which are part of the text and stay.
    EXPECT_EQ(U(CGanttChartWizardSelectPage::StripAccessKey(J("作成する(&E)"))), "作成する");
    EXPECT_EQ(U(CGanttChartWizardSelectPage::StripAccessKey(J("作成(&Ｅ)する"))), "作成する");
    EXPECT_EQ(U(CGanttChartWizardSelectPage::StripAccessKey(J("(作成)"))), "(作成)");
}

// Two rules work together. A small unit below the period is raised to it, and a small unit of
// index 3 or more asks for a middle unit of at least that index less 2. Choosing period 3 with the
// rest untouched thus raises small from 0 to 3 and then middle from 0 to 3 - 2 = 1.
TEST_F(GanttWizardGui, TheScaleRuleRaisesTheUnitsBelowTheChosenOnes)
{
    // Combo, index chosen, then period, middle and small unit shown.
    struct Case
    {
        const char* what;
        // The choices are made in this order, and the order matters: the second one meets the
        // state the first has left. Small 4 moves middle to 2, so a later choice of middle 0 is
        // pushed back to 2.
        std::vector<std::pair<UINT, int>> choices;
        int nPeriod, nMiddle, nSmall;
    };
    const Case cases[] = {
        {"small 月 moves middle 月 to 四半期", {{IDC_GWIZ_SMALL_UNIT, 3}}, 0, 1, 3},
        {"period 月 raises small to 月 and middle", {{IDC_GWIZ_PERIOD_UNIT, 3}}, 3, 1, 3},
        {"small 半期 asks for 年", {{IDC_GWIZ_SMALL_UNIT, 5}}, 0, 3, 5},
        {"middle 月 under small 四半期 goes back to 半期",
         {{IDC_GWIZ_SMALL_UNIT, 4}, {IDC_GWIZ_MIDDLE_UNIT, 0}},
         0,
         2,
         4},
        {"period 週 leaves a larger small unit", {{IDC_GWIZ_SMALL_UNIT, 2}, {IDC_GWIZ_PERIOD_UNIT, 1}}, 1, 0, 2},
        {"small unit below the period is raised", {{IDC_GWIZ_PERIOD_UNIT, 2}, {IDC_GWIZ_SMALL_UNIT, 0}}, 2, 0, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CGanttChartWizard wizard(false);
        int nSmallFormats = 0;
        RunModal(wizard, [&] {
            CPropertyPage& page = Active(wizard);
            for (auto [nID, nIndex] : c.choices)
                ChooseItem(page, static_cast<int>(nID), nIndex);
            // Counted while the page is still up. The formats belong to the small unit, so the
            // list must not be empty after the rule has changed that unit.
            nSmallFormats = static_cast<CComboBox*>(page.GetDlgItem(IDC_GWIZ_SMALL_FORMAT))->GetCount();
            // Next makes the page hand its units to the data. Ending the dialog straight away
            // would leave the choices unread.
            Press(wizard, ID_WIZNEXT);
            wizard.EndDialog(IDCANCEL);
        });
        const GanttWizardData& d = wizard.GetData();
        EXPECT_EQ(d.TermUnit, c.nPeriod);
        EXPECT_EQ(d.MiddleUnit, c.nMiddle);
        EXPECT_EQ(d.SmallUnit, c.nSmall);
        EXPECT_GT(nSmallFormats, 0);
    }
    // Goes through all 24 pairs of small and middle unit. For example small 5 with middle 1 gives
    // 3, small 3 with middle 1 stays at 1, and small units 0 to 2 leave the middle unit as it is.
    for (int s = 0; s < 6; ++s)
        for (int m = 0; m < 4; ++m)
            EXPECT_EQ(CGanttChartWizardSelectUnit::ApplyScaleRule(s, m), s >= 3 && m < s - 2 ? s - 2 : m);
}

TEST_F(GanttWizardGui, TheShownColumnsAreTakenWithNext)
{
    CGanttChartWizard wizard(false);
    RunModal(wizard, [&] {
        Press(wizard, ID_WIZNEXT);
        CPropertyPage& page = Active(wizard);
        // The boxes start checked, so one click each switches these two columns off and the other
        // four stay on.
        ClickItem(page, IDC_GWIZ_SHOW_PERSON);
        ClickItem(page, IDC_GWIZ_SHOW_ATTAIN);
        PumpPending();
        Shot(wizard, "gantt-wizard-879-items.png");
        Press(wizard, ID_WIZNEXT);
        wizard.EndDialog(IDCANCEL);
    });
    const GanttWizardData& d = wizard.GetData();
    EXPECT_EQ(std::vector<int>({d.ShowPerson, d.ShowTerm, d.ShowStart, d.ShowEnd, d.ShowPrevOpe, d.ShowAttain}),
              std::vector<int>({0, 1, 1, 1, 1, 0}));
}

// Follows one list through its whole life on the task page, from the first typed name to an edit
// that Next has to take over. The rows and button states are collected in order and compared as
// whole lists afterwards, so a new step in between shifts the expected values.
TEST_F(GanttWizardGui, TheTaskListAddsChangesMovesAndDeletes)
{
    CGanttChartWizard wizard(false);
    std::vector<std::string> rows;
    // The start values are the opposite of what is expected, or outside the valid range, so a step
    // that never ran cannot pass as a success.
    bool bAddAtStart = true;
    bool bAddWithName = false;
    int nMilestoneLow = -1;
    int nTaskLow = -1;
    std::string unit;
    std::vector<bool> buttons;
    RunModal(wizard, [&] {
        Press(wizard, ID_WIZNEXT);
        Press(wizard, ID_WIZNEXT);
        CPropertyPage& page = Active(wizard);
        unit = U(ItemText(page, IDC_GWIZ_TASK_UNIT));
        bAddAtStart = Enabled(page, IDC_GWIZ_TASK_ADD);
        TypeInto(page, IDC_GWIZ_TASK_NAME, "設計");
        bAddWithName = Enabled(page, IDC_GWIZ_TASK_ADD);
        // Added with nothing but a name. The row "1|設計||1|" shows the values the page starts with:
        // kind 0, length 1, no person.
        ClickItem(page, IDC_GWIZ_TASK_ADD);
        PumpPending();
        AddTask(page, "製造", 0, "5", "山田");
        ChooseItem(page, IDC_GWIZ_TASK_KIND, 1);
        auto& term = *static_cast<CNumericEdit*>(page.GetDlgItem(IDC_GWIZ_TASK_TERM));
        int nHigh = 0;
        // The lowest length is read once for each kind: 0 for a milestone and 1 for a task. The
        // upper bound is fetched because the call needs it, but it is not checked.
        term.GetRange(nMilestoneLow, nHigh);
        ChooseItem(page, IDC_GWIZ_TASK_KIND, 0);
        term.GetRange(nTaskLow, nHigh);
        // The kind has just been set back to 0, so this also shows that a length of 0 is accepted
        // once AddTask has chosen the milestone.
        AddTask(page, "出荷", 1, "0", "");
        Shot(wizard, "gantt-wizard-880-tasks.png");
        for (int i = 0; i < 3; ++i)
            rows.push_back(Row(page, i));
        // The second row changed: selected, edited, left with the change pending.
        SelectRow(page, 1);
        // Selecting a row fills the input fields from it, here "製造" and "5".
        rows.push_back(U(ItemText(page, IDC_GWIZ_TASK_NAME)) + "|" + U(ItemText(page, IDC_GWIZ_TASK_TERM)));
        // The row in the middle has a neighbour on both sides, so all four buttons are enabled.
        for (UINT nID : {IDC_GWIZ_TASK_CHANGE, IDC_GWIZ_TASK_DELETE, IDC_GWIZ_TASK_UP, IDC_GWIZ_TASK_DOWN})
            buttons.push_back(Enabled(page, nID));
        ClickItem(page, IDC_GWIZ_TASK_DOWN);
        PumpPending();
        // The moved task is renumbered from 2 to 3 and stays selected. As it is now the last row,
        // Down is disabled and Up remains enabled.
        rows.push_back(Row(page, 2));
        buttons.push_back(Enabled(page, IDC_GWIZ_TASK_DOWN));
        buttons.push_back(Enabled(page, IDC_GWIZ_TASK_UP));
        // The new name is typed without pressing the change button. Next has to write it to the
        // selected row, which is why the last task ends as "組立" while its length 5 and its person
        // stay.
        TypeInto(page, IDC_GWIZ_TASK_NAME, "組立");
        Press(wizard, ID_WIZNEXT);
        wizard.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(unit, "日");
    EXPECT_FALSE(bAddAtStart);
    EXPECT_TRUE(bAddWithName);
    EXPECT_EQ(nMilestoneLow, 0);
    EXPECT_EQ(nTaskLow, 1);
    EXPECT_EQ(rows,
              (std::vector<std::string>{"1|設計||1|", "2|製造||5|山田", "3|出荷|◆|0|", "製造|5", "3|製造||5|山田"}));
    EXPECT_EQ(buttons, (std::vector<bool>{true, true, true, true, false, true}));
    const GanttWizardData& d = wizard.GetData();
    EXPECT_EQ(Names(d.Tasks), "設計 出荷 組立");
    // Stops here on a wrong count, since the lines below index the list.
    ASSERT_EQ(d.Tasks.size(), 3u);
    EXPECT_EQ(d.Tasks[1]->TaskType, 1);
    EXPECT_EQ(d.Tasks[1]->TaskTerm, 0);
    EXPECT_EQ(d.Tasks[2]->TaskTerm, 5);
    EXPECT_EQ(U(d.Tasks[2]->TaskPerson), "山田");
}

// Builds the chain A, B, C from the link page and then takes its first link away again. The menus
// are recorded as task numbers: 1 to 4 for A to D.
TEST_F(GanttWizardGui, LinksAreWrittenAndRemovedOnBothSidesAndNeverCloseACycle)
{
    CGanttChartWizard wizard(false);
    std::vector<UINT> menu1;
    std::vector<UINT> menu2;
    std::vector<UINT> menu3;
    std::vector<UINT> menu4;
    bool bReleased = false;
    std::vector<std::string> prevOfB;
    bool bRemoveAfterAdd = false;
    RunModal(wizard, [&] {
        Press(wizard, ID_WIZNEXT);
        Press(wizard, ID_WIZNEXT);
        CPropertyPage& tasks = Active(wizard);
        for (const char* name : {"A", "B", "C", "D"})
            AddTask(tasks, name, 0, "2", "");
        Press(wizard, ID_WIZNEXT);
        CPropertyPage& links = Active(wizard);
        // B: A before it.
        SelectListEntry(links, IDC_GWIZ_TASK_LIST, 1);
        // B is selected, so every other task is offered: 1, 3 and 4. Picking 1 puts A before B.
        menu1 = AddLink(links, IDC_GLINK_PREV_ADD, 1);
        bRemoveAfterAdd = Enabled(links, IDC_GLINK_PREV_REMOVE);
        prevOfB = ListTexts(links, IDC_GLINK_PREV);
        // C: B before it.
        SelectListEntry(links, IDC_GWIZ_TASK_LIST, 2);
        menu2 = AddLink(links, IDC_GLINK_PREV_ADD, 2);
        // Read without picking anything. A successor of C must not already come before it, which
        // rules out A and B and leaves task 4.
        menu3 = AddLink(links, IDC_GLINK_NEXT_ADD, 0);
        // B is already a direct predecessor and A an indirect one, so this menu is left with task
        // 4 as well.
        menu4 = AddLink(links, IDC_GLINK_PREV_ADD, 0);
        // The add button stays pressed like a check box while its menu is open, and has to be
        // released once the menu has closed without a choice.
        bReleased = static_cast<CButton*>(links.GetDlgItem(IDC_GLINK_PREV_ADD))->GetCheck() == BST_UNCHECKED;
        Shot(wizard, "gantt-wizard-881-links.png");
        Press(wizard, ID_WIZNEXT);
        Shot(wizard, "gantt-wizard-882-create.png");
        Press(wizard, ID_WIZBACK);
        // B's predecessor A removed again: both sides.
        SelectListEntry(links, IDC_GWIZ_TASK_LIST, 1);
        // The predecessor list of B holds A alone, so index 0 is A. The entry has to be selected
        // first, since the remove button acts on the selection.
        SelectListEntry(links, IDC_GLINK_PREV, 0);
        ClickItem(links, IDC_GLINK_PREV_REMOVE);
        PumpPending();
        Press(wizard, ID_WIZNEXT);
        Press(wizard, ID_WIZFINISH);
    });
    EXPECT_EQ(menu1, (std::vector<UINT>{1, 3, 4}));
    EXPECT_TRUE(bRemoveAfterAdd);
    EXPECT_EQ(prevOfB, (std::vector<std::string>{" 1:\tA"}));
    EXPECT_EQ(menu2, (std::vector<UINT>{1, 2, 4}));
    // A now precedes C through B: offered to neither menu.
    EXPECT_EQ(menu3, (std::vector<UINT>{4}));
    EXPECT_EQ(menu4, (std::vector<UINT>{4}));
    // The number is padded to two places, so 1 becomes " 1:" while 12 needs no padding.
    EXPECT_EQ(U(FormatGanttLinkEntry(12, "X")), "12:\tX");
    EXPECT_TRUE(bReleased);
    const GanttWizardData& d = wizard.GetData();
    ASSERT_EQ(d.Tasks.size(), 4u);
    GanttWizardTask& a = *d.Tasks[0];
    GanttWizardTask& b = *d.Tasks[1];
    GanttWizardTask& c = *d.Tasks[2];
    // A and B have both forgotten each other, while the link between B and C is still there on
    // both sides. Removing a link does not join A to C.
    EXPECT_TRUE(a.NextTasks.empty());
    EXPECT_TRUE(b.PrevTasks.empty());
    EXPECT_EQ(b.NextTasks, std::vector<GanttWizardTask*>{&c});
    EXPECT_EQ(c.PrevTasks, std::vector<GanttWizardTask*>{&b});
}

// B stands between A and C when it is deleted. Both neighbours hold a pointer to it, so both lists
// must be emptied or they would point to a task no longer in the list. A and C are not linked to
// each other in its place.
TEST_F(GanttWizardGui, DeletingATaskTakesItsLinksFromTheOthers)
{
    CGanttChartWizard wizard(false);
    RunModal(wizard, [&] {
        Press(wizard, ID_WIZNEXT);
        Press(wizard, ID_WIZNEXT);
        CPropertyPage& tasks = Active(wizard);
        for (const char* name : {"A", "B", "C"})
            AddTask(tasks, name, 0, "1", "");
        Press(wizard, ID_WIZNEXT);
        CPropertyPage& links = Active(wizard);
        SelectListEntry(links, IDC_GWIZ_TASK_LIST, 1);
        AddLink(links, IDC_GLINK_PREV_ADD, 1);
        AddLink(links, IDC_GLINK_NEXT_ADD, 3);
        Press(wizard, ID_WIZBACK);
        // The row is selected again after coming back, as the delete button works on the selected
        // row.
        SelectRow(tasks, 1);
        ClickItem(tasks, IDC_GWIZ_TASK_DELETE);
        PumpPending();
        Press(wizard, ID_WIZNEXT);
        wizard.EndDialog(IDCANCEL);
    });
    const GanttWizardData& d = wizard.GetData();
    EXPECT_EQ(Names(d.Tasks), "A C");
    for (const GanttWizardTask* p : d.Tasks)
    {
        EXPECT_TRUE(p->PrevTasks.empty());
        EXPECT_TRUE(p->NextTasks.empty());
    }
}

// Works on the data without opening a dialog. Three tasks give eight names, the last five empty,
// while ten tasks give ten: the eight is a lower bound and does not cut the list.
TEST_F(GanttWizardGui, TheLastPageShowsEightRowsAtLeast)
{
    GanttWizardData data;
    for (const char* name : {"A", "B", "C"})
    {
        // NewTask alone does not place the task in the order shown; that comes from adding it to
        // Tasks. The tests do not delete the pointer they get.
        GanttWizardTask* p = data.NewTask();
        p->TaskName = name;
        data.Tasks.push_back(p);
    }
    const std::vector<CString> names = CGanttChartWizardCreate::SampleNames(data);
    ASSERT_EQ(names.size(), 8u);
    EXPECT_EQ(U(names[2]), "C");
    EXPECT_TRUE(names[3].IsEmpty() && names[7].IsEmpty());
    for (int i = 0; i < 7; ++i)
        data.Tasks.push_back(data.NewTask());
    EXPECT_EQ(CGanttChartWizardCreate::SampleNames(data).size(), 10u);
}

// The link candidates over hand-made task lists: a chain, a diamond, full
// lists on either side, and a stored cycle (which must still end).
TEST_F(GanttWizardGui, CandidatesFollowChainsFullListsAndRoom)
{
    struct Case
    {
        const char* what;
        int nTasks;
        std::vector<std::pair<int, int>> links; // before, after
        int nFor;
        std::vector<int> prev;
        std::vector<int> next;
    };
    // In the diamond, task 1 has 0 before it and 3 after it. Task 2 lies on the other branch,
    // neither before nor after 1, so it is offered in both directions together with the unlinked
    // task 4.
    const Case cases[] = {
        {"no links: everyone else", 3, {}, 0, {1, 2}, {1, 2}},
        {"a chain 0-1-2: 2 is 0's indirect successor", 3, {{0, 1}, {1, 2}}, 0, {}, {}},
        {"the middle of a chain has nobody left", 3, {{0, 1}, {1, 2}}, 1, {}, {}},
        {"a diamond: the side task is free", 5, {{0, 1}, {0, 2}, {1, 3}, {2, 3}}, 1, {2, 4}, {2, 4}},
        {"a stored cycle ends the walk", 4, {{0, 1}, {1, 2}, {2, 0}}, 0, {3}, {3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        GanttWizardData data;
        for (int i = 0; i < c.nTasks; ++i)
            data.Tasks.push_back(data.NewTask());
        // The first argument comes before the second, so the pair {0, 1} makes task 0 the
        // predecessor of task 1.
        for (auto [a, b] : c.links)
            LinkWizardTasks(data.Tasks[static_cast<size_t>(a)], data.Tasks[static_cast<size_t>(b)]);
        const GanttWizardCandidates got =
            FindWizardLinkCandidates(data.Tasks, *data.Tasks[static_cast<size_t>(c.nFor)]);
        // Turns pointers into positions so that a failure reads as numbers. A pointer that is not
        // in the list gives the list's size, which no expected list contains.
        auto indices = [&](const std::vector<GanttWizardTask*>& v) {
            std::vector<int> out;
            for (GanttWizardTask* p : v)
                out.push_back(
                    static_cast<int>(std::find(data.Tasks.begin(), data.Tasks.end(), p) - data.Tasks.begin()));
            return out;
        };
        EXPECT_EQ(indices(got.prev), c.prev);
        EXPECT_EQ(indices(got.next), c.next);
    }

    // 16 predecessors: nothing more for either menu.
    GanttWizardData data;
    for (int i = 0; i < 20; ++i)
        data.Tasks.push_back(data.NewTask());
    for (int i = 1; i <= 16; ++i)
        LinkWizardTasks(data.Tasks[static_cast<size_t>(i)], data.Tasks[0]);
    // Tasks 17 to 19 have no links at all, and still neither menu offers them once task 0 has its
    // 16 predecessors.
    GanttWizardCandidates got = FindWizardLinkCandidates(data.Tasks, *data.Tasks[0]);
    EXPECT_TRUE(got.prev.empty());
    EXPECT_TRUE(got.next.empty());
    // Task 17 already follows 16 others: offered as a successor only, since
    // a 17th predecessor link of its own would be lost.
    for (int i = 1; i <= 16; ++i)
        UnlinkWizardTasks(data.Tasks[static_cast<size_t>(i)], data.Tasks[0]);
    // The partners live in a list of their own. They fill up the links of task 17 without becoming
    // candidates in the list under test.
    GanttWizardData other;
    GanttWizardTask* pFull = data.Tasks[17];
    for (int i = 0; i < 16; ++i)
    {
        GanttWizardTask* p = other.NewTask();
        // Task 17 is the one that comes first here, so it is its successor side that gets 16
        // entries.
        LinkWizardTasks(pFull, p);
    }
    got = FindWizardLinkCandidates(data.Tasks, *data.Tasks[0]);
    // As a predecessor of task 0, task 17 would need a seventeenth successor entry, so it is not
    // offered there. As a successor it needs a predecessor entry, and that side is still empty.
    EXPECT_EQ(std::count(got.prev.begin(), got.prev.end(), pFull), 0);
    EXPECT_EQ(std::count(got.next.begin(), got.next.end(), pFull), 1);
}

} // namespace

} // namespace gantt_wizard_test
