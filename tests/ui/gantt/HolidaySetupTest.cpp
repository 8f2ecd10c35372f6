// The holiday entry dialog and the holiday page driven through their real
// controls: the automatic choice following the description, a new rule
// starting from the selected one, equal dates (the later one above), the
// file rewritten in this year's order as another program reads it, deleting
// every rule, a file that cannot be written (the message, the page kept,
// calendar and file unchanged), Cancel, and the rule limit.
#include "ui/gantt/HolidaySetup.h"

#include "framework/win/Button.h"
#include "framework/win/ListCtrl.h"
#include "framework/win/MonthCalCtrl.h"
#include "framework/win/PropertySheet.h"
#include "resources/Program/GanttDialogs.h"
#include "tests/support/RunCommand.h"
#include "tests/ui/gantt/GanttPagesTestSupport.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace holiday_setup_test
{

namespace
{

// Reads the rows in the order shown, which lets a test check sorting and contents at once. Column
// 0 holds the date and column 1 the name.
std::vector<std::string> Column(CListCtrl& list, int nCol)
{
    std::vector<std::string> texts;
    for (int i = 0; i < list.GetItemCount(); ++i)
        texts.push_back(U(list.GetItemText(i, nCol)));
    return texts;
}

bool Enabled(CWnd& dlg, int nID)
{
    return dlg.GetDlgItem(nID)->IsWindowEnabled() != FALSE;
}

// Each row is set or cleared explicitly, so nothing selected earlier remains. The pump lets the
// page enable or disable its buttons before the caller looks at them.
void SelectOnly(CListCtrl& list, int nItem)
{
    for (int i = 0; i < list.GetItemCount(); ++i)
        list.SetItemState(i, i == nItem ? LVIS_SELECTED | LVIS_FOCUSED : 0, LVIS_SELECTED | LVIS_FOCUSED);
    PumpPending();
}

// Binary mode keeps the line ends as they are on disk. A file that cannot be opened gives an empty
// string, so comparing before and after also works for a path where no file can exist.
std::string FileText(const CString& path)
{
    std::ifstream in(path.GetString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

// The base class supplies the scratch folder, the recorded messages and the screenshot paths. Each
// RunPage call builds a new page over the same calendar, so a test can open the settings several
// times and see what the previous round has left.
class HolidaySetupGui : public CGanttPagesTest
{
protected:
    // Runs the page in a sheet over the calendar; the action works it and
    // ends the sheet.
    INT_PTR RunPage(CHolidayCalendar& calendar, const std::function<void(CPropertySheet&, CHolidaySetup&)>& action)
    {
        // Declared before the sheet, so the page is destroyed after the sheet that refers to it.
        CHolidaySetup page(calendar);
        CPropertySheet sheet("settings");
        sheet.AddPage(&page);
        return RunModal(
            sheet,
            [&] {
                PumpPending();
                action(sheet, page);
            },
            20000);
    }
    static CListCtrl& List(CHolidaySetup& page) { return *static_cast<CListCtrl*>(page.GetDlgItem(IDC_HOLIDAY_LIST)); }
};

// Each case starts on the fixed date with the automatic choice disabled. The cases without an
// equinox word show that the dialog's start date, 2/19, is kept, and that an empty name is
// accepted.
TEST_F(HolidaySetupGui, TheEntryDialogOffersTheAutomaticChoiceOnlyForEquinoxDays)
{
    struct Case
    {
        const char* name;
        const char* typed;
        int nRadio;
        int nKind;
        int nMonth;
        const char* column;
    };
    const Case cases[] = {
        {"spring", "春分の日", IDC_HOLIDAY_AUTO, CHoliday::kindAuto, 3, "3/自動"},
        {"autumn", "秋分の日", IDC_HOLIDAY_AUTO, CHoliday::kindAuto, 9, "9/自動"},
        {"fixed", "創立記念日", IDC_HOLIDAY_FIXED, CHoliday::kindFixed, 2, "2/19"},
        {"nth weekday", "海の日", IDC_HOLIDAY_NTH_WEEKDAY, CHoliday::kindWeekday, 7, "7/第3月曜"},
        {"empty name", "", IDC_HOLIDAY_FIXED, CHoliday::kindFixed, 2, "2/19"},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        CHolidayEntryDialog dlg;
        const INT_PTR nResult = RunModal(dlg, [&] {
            PumpPending();
            EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_HOLIDAY_FIXED, IDC_HOLIDAY_AUTO), IDC_HOLIDAY_FIXED);
            EXPECT_FALSE(Enabled(dlg, IDC_HOLIDAY_AUTO)) << "no equinox word yet";
            // The name is typed before the radio button is clicked, because the automatic choice
            // becomes available through the equinox word in it.
            TypeInto(dlg, IDC_HOLIDAY_NAME, k.typed);
            if (k.nRadio == IDC_HOLIDAY_NTH_WEEKDAY)
            {
                // The lists count from 0: month index 6 is July and week index 2 the third week.
                // Weekday index 1 is Monday, as Sunday comes first. Together they give "7/第3月曜".
                ChooseItem(dlg, IDC_HOLIDAY_MONTH, 6);
                ChooseItem(dlg, IDC_HOLIDAY_WEEK, 2);
                ChooseItem(dlg, IDC_HOLIDAY_WEEKDAY, 1);
            }
            if (k.nRadio != IDC_HOLIDAY_FIXED)
                ClickRadio(dlg, k.nRadio);
            ClickItem(dlg, IDOK);
        });
        EXPECT_EQ(nResult, IDOK);
        EXPECT_EQ(dlg.m_Holiday.m_Kind, k.nKind);
        // For the automatic kind nothing was chosen in the month list. The 3 or 9 follows from the
        // word for spring or autumn in the name.
        EXPECT_EQ(dlg.m_Holiday.m_Month, k.nMonth);
        EXPECT_EQ(U(dlg.m_Holiday.m_Name), k.typed);
        EXPECT_EQ(U(dlg.m_Holiday.Format()), k.column);
    }

    // Removing the word while the automatic choice is made falls back to
    // the fixed date, and typing it again enables the choice again.
    CHolidayEntryDialog dlg;
    RunModal(dlg, [&] {
        PumpPending();
        TypeInto(dlg, IDC_HOLIDAY_NAME, "秋分の日");
        ClickRadio(dlg, IDC_HOLIDAY_AUTO);
        EXPECT_TRUE(Enabled(dlg, IDC_HOLIDAY_AUTO_NOTE));
        SaveDialogScreenshot(dlg, Shot("ui-gantt-holiday-entry-851.png"));
        // The typed text replaces the old one, so the equinox word is gone. The choice can then no
        // longer stand and the dialog has to move it to the fixed date itself.
        TypeInto(dlg, IDC_HOLIDAY_NAME, "祝日");
        EXPECT_FALSE(Enabled(dlg, IDC_HOLIDAY_AUTO));
        EXPECT_FALSE(Enabled(dlg, IDC_HOLIDAY_AUTO_NOTE));
        EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_HOLIDAY_FIXED, IDC_HOLIDAY_AUTO), IDC_HOLIDAY_FIXED);
        // The short word without "の日" is enough to enable the choice.
        TypeInto(dlg, IDC_HOLIDAY_NAME, "春分");
        EXPECT_TRUE(Enabled(dlg, IDC_HOLIDAY_AUTO));
        ClickItem(dlg, IDCANCEL);
    });
}

TEST_F(HolidaySetupGui, AddStartsFromTheSelectedRuleAndEqualDatesPutTheNewOneAbove)
{
    CHolidayCalendar calendar;
    // The numbers are month, day and weekday, with -1 for a fixed date. With a weekday given, the
    // middle number counts weeks, so 1, 2, 1 is the second Monday of January. The rules are added
    // out of date order on purpose.
    calendar.Add(new CHoliday(J("憲法記念日"), 5, 3, -1));
    calendar.Add(new CHoliday(J("成人の日"), 1, 2, 1));
    const INT_PTR nResult = RunPage(calendar, [&](CPropertySheet& sheet, CHolidaySetup& page) {
        CListCtrl& list = List(page);
        // The page sorts its own list by date, although the calendar holds the May rule first.
        EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"1/第2月曜", "5/3"}));
        EXPECT_FALSE(Enabled(page, IDC_HOLIDAY_EDIT));
        EXPECT_FALSE(Enabled(page, IDC_HOLIDAY_DELETE));
        SelectOnly(list, 0);
        EXPECT_TRUE(Enabled(page, IDC_HOLIDAY_EDIT));
        EXPECT_TRUE(Enabled(page, IDC_HOLIDAY_DELETE));
        SaveDialogScreenshot(sheet, Shot("ui-gantt-holiday-setup-850.png"));

        // The new rule starts as the selected one, without its name.
        WhenDialogShown(&sheet, [&](CDialog& entry) {
            // This handler is set up before the add button is clicked, because the entry dialog
            // opens during that click and has to be operated from here.
            PumpPending();
            EXPECT_EQ(U(ItemText(entry, IDC_HOLIDAY_NAME)), "");
            EXPECT_EQ(entry.GetCheckedRadioButton(IDC_HOLIDAY_FIXED, IDC_HOLIDAY_AUTO), IDC_HOLIDAY_NTH_WEEKDAY);
            // Indexes 0, 1 and 1 are January, the second week and Monday, the same as the selected
            // rule "1/第2月曜".
            EXPECT_EQ(static_cast<CComboBox*>(entry.GetDlgItem(IDC_HOLIDAY_MONTH))->GetCurSel(), 0);
            EXPECT_EQ(static_cast<CComboBox*>(entry.GetDlgItem(IDC_HOLIDAY_WEEK))->GetCurSel(), 1);
            EXPECT_EQ(static_cast<CComboBox*>(entry.GetDlgItem(IDC_HOLIDAY_WEEKDAY))->GetCurSel(), 1);
            TypeInto(entry, IDC_HOLIDAY_NAME, "同じ日");
            ClickItem(entry, IDOK);
        });
        ClickItem(page, IDC_HOLIDAY_ADD);
        // Waits for the row itself, as the rule is added after the entry dialog has closed.
        PumpUntil([&] { return list.GetItemCount() == 3; });
        EXPECT_EQ(Column(list, 1), (std::vector<std::string>{"同じ日", "成人の日", "憲法記念日"}));
        EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 0) << "the new rule is selected";

        // Edit moves a rule to its new date.
        SelectOnly(list, 1);
        WhenDialogShown(&sheet, [&](CDialog& entry) {
            PumpPending();
            // Only the month changes, to December at index 11. Week and weekday stay, so the rule
            // becomes "12/第2月曜" and moves from the second row to the last.
            ChooseItem(entry, IDC_HOLIDAY_MONTH, 11);
            ClickItem(entry, IDOK);
        });
        ClickItem(page, IDC_HOLIDAY_EDIT);
        PumpUntil([&] { return U(list.GetItemText(2, 1)) == "成人の日"; });
        EXPECT_EQ(Column(list, 0), (std::vector<std::string>{"1/第2月曜", "5/3", "12/第2月曜"}));
        ClickItem(sheet, IDCANCEL);
    });
    EXPECT_EQ(nResult, IDCANCEL);
    ASSERT_EQ(calendar.GetCount(), 2) << "nothing reaches the calendar on Cancel";
    // The May rule is still first, so the page has not sorted the calendar itself either.
    EXPECT_EQ(U(calendar.GetAt(0)->m_Name), "憲法記念日");
}

TEST_F(HolidaySetupGui, OkRewritesTheFileInThisYearsOrderAsAnotherProgramReadsIt)
{
    // Works on a copy, since the test rewrites the file and later empties it.
    const CString path = scratch.Path("Holiday.dat");
    std::filesystem::copy_file(TIVANE_FIXTURES "/gantt/HolidayMixed.dat", path.GetString());
    CHolidayCalendar calendar(path);
    calendar.Load();
    ASSERT_EQ(calendar.GetCount(), 6);

    // Cancel leaves the file byte for byte.
    const std::string before = FileText(path);
    // The page is opened and left without a change, so any difference would come from the page
    // merely being shown.
    RunPage(calendar, [&](CPropertySheet& sheet, CHolidaySetup&) { ClickItem(sheet, IDCANCEL); });
    EXPECT_EQ(FileText(path), before);

    EXPECT_EQ(RunPage(calendar, [&](CPropertySheet& sheet, CHolidaySetup&) { ClickItem(sheet, IDOK); }), IDOK);
    std::string out;
    // Reads the file without any of the program's own code. It insists on CRLF after every line
    // including the last, on no lone line feed, on text that decodes as cp932 and on exactly three
    // fields separated by tabs. A failed assertion makes the command fail and its output appears
    // in the message.
    const std::string script = "import sys\n"
                               "data = open(sys.argv[1], 'rb').read()\n"
                               "assert data.endswith(b'\\r\\n') and b'\\n' not in data.replace(b'\\r\\n', b'')\n"
                               "for line in data.decode('cp932').split('\\r\\n')[:-1]:\n"
                               "    f = line.split('\\t')\n"
                               "    assert len(f) == 3, f\n"
                               "    print('|'.join(f))\n";
    ASSERT_TRUE(RunCommand("python3 -c " + Quoted(script) + " " + Quoted(path.GetString()), out)) << out;
    // The second field depends on the kind: a day for a fixed date, week and weekday such as "2月"
    // for the second Monday, or "自動" for an equinox.
    EXPECT_EQ(out, "1|1|元日\n"
                   "1|2月|成人の日\n"
                   "3|自動|春分の日\n"
                   "5|3|憲法記念日\n"
                   "9|自動|秋分の日\n"
                   "11|3|文化の日\n");
    ASSERT_EQ(calendar.GetCount(), 6);
    EXPECT_EQ(calendar.GetAt(2)->m_Kind, CHoliday::kindAuto) << "an equinox rule stays automatic";

    // Deleting every rule leaves an empty file and an empty calendar.
    RunPage(calendar, [&](CPropertySheet& sheet, CHolidaySetup& page) {
        CListCtrl& list = List(page);
        // The list selects one rule at a time.
        while (list.GetItemCount() > 0)
        {
            // Deleting moves the remaining rows up, so the first row is selected anew in each
            // round until none is left.
            SelectOnly(list, 0);
            ClickItem(page, IDC_HOLIDAY_DELETE);
        }
        EXPECT_FALSE(Enabled(page, IDC_HOLIDAY_DELETE));
        ClickItem(sheet, IDOK);
    });
    EXPECT_EQ(calendar.GetCount(), 0);
    EXPECT_TRUE(std::filesystem::exists(path.GetString()));
    // An empty list is still written. The file must exist with no content, so the old rules do not
    // come back on the next load.
    EXPECT_EQ(std::filesystem::file_size(path.GetString()), 0u);
}

// The order of events matters: the rule is deleted on the page, OK fails to write, and Cancel then
// closes the sheet. The calendar must not have taken over the deletion before the write succeeded.
TEST_F(HolidaySetupGui, AFileThatCannotBeWrittenKeepsThePageTheCalendarAndTheFile)
{
    // As root every folder is writable, so the file's folder is a file then.
    std::filesystem::create_directories(scratch.Root() / "locked");
    const bool bRoot = geteuid() == 0;
    CString path;
    if (bRoot)
    {
        // A path that leads through an ordinary file cannot be opened by any user, root included.
        std::ofstream(scratch.Root() / "plain").put('x');
        path = scratch.Path("plain/Holiday.dat");
    }
    else
    {
        path = scratch.Path("locked/Holiday.dat");
        // Written while the folder still allows it; the permissions are taken away afterwards.
        std::ofstream(path.GetString(), std::ios::binary) << "1\t1\told\r\n";
        // The folder can still be read and entered, but nothing in it can be created, renamed or
        // removed. The mode of the file itself is not changed, so the test relies on saving
        // needing write access to the folder.
        std::filesystem::permissions(scratch.Root() / "locked",
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    }
    const std::string before = FileText(path);
    CHolidayCalendar calendar(path);
    // Filled by hand and not loaded, since in the root case there is no file to load from.
    calendar.Add(new CHoliday("old", 1, 1, -1));
    bool bStayed = false;
    RunPage(calendar, [&](CPropertySheet& sheet, CHolidaySetup& page) {
        CListCtrl& list = List(page);
        SelectOnly(list, 0);
        ClickItem(page, IDC_HOLIDAY_DELETE);
        ClickItem(sheet, IDOK);
        PumpPending();
        // Noted before Cancel closes the sheet, to prove that OK alone did not.
        bStayed = sheet.IsWindowVisible() != FALSE;
        ClickItem(sheet, IDCANCEL);
    });
    EXPECT_TRUE(bStayed) << "the sheet stays open";
    ASSERT_EQ(messages.size(), 1u);
    ASSERT_EQ(calendar.GetCount(), 1) << "the calendar keeps its rules";
    EXPECT_EQ(U(calendar.GetAt(0)->m_Name), "old");
    EXPECT_EQ(FileText(path), before);
    // Gives the owner full access again, without which the folder's contents could not be removed.
    std::filesystem::permissions(scratch.Root() / "locked", std::filesystem::perms::owner_all);
}

TEST_F(HolidaySetupGui, AddStopsAtTheLargestNumberOfRulesAChartStores)
{
    CHolidayCalendar calendar;
    // Leaves room for exactly one more rule, so a single addition reaches the limit and both
    // states of the add button can be seen.
    for (int i = 0; i < CHolidayCalendar::kMaxHolidays - 1; ++i)
        calendar.Add(new CHoliday("x", 1, 1, -1));
    RunPage(calendar, [&](CPropertySheet& sheet, CHolidaySetup& page) {
        CListCtrl& list = List(page);
        EXPECT_TRUE(Enabled(page, IDC_HOLIDAY_ADD));
        // The entry dialog is confirmed as it opens, which works because an empty name is
        // accepted.
        WhenDialogShown(&sheet, [&](CDialog& entry) { ClickItem(entry, IDOK); });
        ClickItem(page, IDC_HOLIDAY_ADD);
        PumpUntil([&] { return list.GetItemCount() == CHolidayCalendar::kMaxHolidays; });
        EXPECT_EQ(list.GetItemCount(), CHolidayCalendar::kMaxHolidays);
        EXPECT_FALSE(Enabled(page, IDC_HOLIDAY_ADD));
        // Calls the handler without the button, so the limit must be kept by the handler too and
        // not just by the disabled control.
        page.GetListEditor().OnAdd(); // even asked directly
        EXPECT_EQ(list.GetItemCount(), CHolidayCalendar::kMaxHolidays);
        // The rule just added is the selected one, so it can be deleted at once. That brings the
        // list below the limit and enables the add button again.
        ClickItem(page, IDC_HOLIDAY_DELETE);
        EXPECT_TRUE(Enabled(page, IDC_HOLIDAY_ADD));
        ClickItem(sheet, IDCANCEL);
    });
}

} // namespace holiday_setup_test
