/*
 * Builds, in code, the dialog templates for the work card, the holidays and the Gantt chart's
 * property pages, and files them in a shared table under their ids. Each builder gathers its
 * controls in a vector, and Dialog joins that vector to a caption, a style and a size. OkCancel
 * and HolidayListItems append ready-made sets to a vector the caller owns, so they have to run
 * before it is moved into Dialog. Positions are dialog units from the page's own top left corner,
 * and the order of the items is also the tab order. No state is kept between calls.
 */
#include "resources/Program/GanttDialogs.h"

#include "framework/win/ComboBox.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/ListBox.h"
#include "framework/win/ListCtrl.h"
#include "framework/win/WinDefs.h"
#include "resources/Program/ProgramDialogItems.h"

#include <initializer_list>
#include <vector>

namespace
{

using namespace ProgramDialogStyles;

// A closed list: the user can pick an entry but not type one. There is no CBS_SORT, so entries
// keep the order in which they are added and an index can stand for a meaning.
constexpr DWORD kGanttDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// Unlike kGanttDropList this one has an edit field, so a date can be typed as well as picked.
constexpr DWORD kDateBox = CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP;
// LBS_NOTIFY makes the list report selection changes to its parent, and LBS_NOINTEGRALHEIGHT keeps
// the height given here instead of rounding it down to whole rows.
constexpr DWORD kList = LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
// One row at a time can be selected, and the row stays marked when the focus moves on to a button.
// LVS_NOSORTHEADER keeps the column headers from acting as buttons.
constexpr DWORD kReport = LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER | WS_BORDER | WS_TABSTOP;
// The tabs are made as children of their page whatever they say here.
constexpr DWORD kTabStyle = DS_SETFONT | DS_3DLOOK | WS_CHILD;

using GanttItems = std::vector<CDialogItemTemplate>;

// All items in this unit pass through here, so a change meant for every control has one place to
// go. The text is given as UTF-8.
CDialogItemTemplate GanttItem(const char* cls, UINT id, const char* utf8, DWORD style, int x, int y, int cx, int cy)
{
    return ProgramDialogItem(cls, id, utf8, style, x, y, cx, cy);
}

// Makes a closed drop-down list that already holds its entries when the dialog opens. The order of
// the entries fixes their indexes, so code that reads the selection by index depends on it.
CDialogItemTemplate Combo(UINT id, int x, int y, int cx, std::initializer_list<const char*> entries)
{
    // For a combo box the height 100 covers the dropped list as well, not just the closed field.
    // It may therefore run past the dialog's edge: the holiday week box at y 155 reaches 255 in a
    // dialog 240 high.
    CDialogItemTemplate item = GanttItem("ComboBox", id, "", kGanttDropList, x, y, cx, 100);
    // Entries bypass the item's own text, so they are converted to code page 932 one by one here.
    for (const char* entry : entries)
        item.initStrings.push_back(Utf8ToCp932(entry));
    return item;
}

// Makes the template with an empty item list and then moves the finished vector in, which lets
// builders assemble their items step by step before the call.
CDialogTemplate Dialog(const char* caption, DWORD style, int cx, int cy, GanttItems items)
{
    CDialogTemplate t = ProgramDialogTemplate(caption, style, cx, cy, {});
    t.items = std::move(items);
    return t;
}

// Puts OK and Cancel in a column whose top left corner is x, y. Callers choose x so that the 50
// wide buttons end 7 units from the right edge: the work card is 248 wide and passes 191, since
// 191 + 50 + 7 = 248.
void OkCancel(GanttItems& items, int x, int y)
{
    // WS_GROUP starts a new group, so the arrow keys do not run from the controls before it into
    // the buttons.
    items.push_back(GanttItem("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, x, y, 50, 14));
    // 18 is the button height of 14 plus a gap of 4.
    items.push_back(GanttItem("Button", IDCANCEL, "キャンセル", kButton, x, y + 18, 50, 14));
}

// The three label and edit rows stand 18 units apart, and each label sits 2 units below the top of
// its edit field so that the texts line up.
CDialogTemplate WorkCardTemplate()
{
    GanttItems items{
        GanttItem("Static", kStatic, "作業名(&N):", kLabel, 7, 9, 44, 10),
        GanttItem("Edit", IDC_WORK_CARD_NAME, "", kEdit, 54, 7, 130, 13),
        GanttItem("Static", kStatic, "工数(&V):", kLabel, 7, 27, 44, 10),
        GanttItem("Edit", IDC_WORK_CARD_VOLUME, "", kEdit, 54, 25, 50, 13),
        GanttItem("Static", kStatic, "担当者(&P):", kLabel, 7, 45, 44, 10),
        GanttItem("Edit", IDC_WORK_CARD_PERSON, "", kEdit, 54, 43, 130, 13),
    };
    OkCancel(items, 191, 7);
    return Dialog("作業カード", kDialogStyle, 248, 64, std::move(items));
}

// The holiday list with its three buttons, as both places show it.
void HolidayListItems(GanttItems& items, int y, int cx, int cy)
{
    // The list takes what is left between y and the button row. On the 250 by 200 page with y 19
    // it is 236 wide and 156 high, so it ends at 175 and leaves 4 units above the buttons at 179.
    items.push_back(GanttItem("SysListView32", IDC_HOLIDAY_LIST, "", kReport, 7, y, cx - 14, cy - y - 25));
    // The 14 high buttons end 7 units above the bottom edge.
    const int yButtons = cy - 21;
    // The buttons are placed from the right edge in steps of 57, a width of 50 and a gap of 7. At
    // a width of 250 they start at 79, 136 and 193, and the last ends at 243.
    items.push_back(GanttItem("Button", IDC_HOLIDAY_ADD, "追加(&A)...", kButton, cx - 171, yButtons, 50, 14));
    // Edit and Delete start disabled because a list view gets no rows from a template, so nothing
    // can be selected yet. The page's code has to enable them.
    items.push_back(
        GanttItem("Button", IDC_HOLIDAY_EDIT, "編集(&M)...", kButton | WS_DISABLED, cx - 114, yButtons, 50, 14));
    items.push_back(
        GanttItem("Button", IDC_HOLIDAY_DELETE, "削除(&R)", kButton | WS_DISABLED, cx - 57, yButtons, 50, 14));
}

// The size given to HolidayListItems must be the size given to Dialog, since the list and buttons
// are laid out from the page's edges.
CDialogTemplate HolidaySetupTemplate()
{
    GanttItems items{GanttItem("Static", kStatic, "休日一覧(&L):", kLabel, 7, 7, 80, 10)};
    HolidayListItems(items, 19, 250, 200);
    return Dialog("　休日　", kPageStyle, 250, 200, std::move(items));
}

// Three ways to define a holiday, each a radio button followed by its own controls. The radios
// form one group across those controls, so giving WS_GROUP to a control between them would split
// the group and let two radios be checked at once.
CDialogTemplate HolidayEntryTemplate()
{
    GanttItems items{
        GanttItem("Static", kStatic, "説明(&N):", kLabel, 7, 9, 40, 10),
        GanttItem("Edit", IDC_HOLIDAY_NAME, "", kEdit, 50, 7, 160, 13),
        GanttItem("Button", IDC_HOLIDAY_FIXED, "固定月日(&D)", kFirstRadio, 7, 28, 70, 10),
        GanttItem("SysMonthCal32", IDC_HOLIDAY_CALENDAR, "", WS_BORDER | WS_TABSTOP, 17, 41, 130, 94),
        GanttItem("Button", IDC_HOLIDAY_NTH_WEEKDAY, "固定曜日(&W)", kRadio, 7, 142, 70, 10),
        Combo(IDC_HOLIDAY_MONTH, 17, 155, 32, {" 1", " 2", " 3", " 4", " 5", " 6", " 7", " 8", " 9", "10", "11", "12"}),
        GanttItem("Static", kStatic, "月 第", kLabel, 52, 157, 20, 10),
        Combo(IDC_HOLIDAY_WEEK, 73, 155, 28, {"1", "2", "3", "4"}),
        Combo(IDC_HOLIDAY_WEEKDAY, 104, 155, 32, {"日", "月", "火", "水", "木", "金", "土"}),
        GanttItem("Static", kStatic, "曜日", kLabel, 139, 157, 20, 10),
        GanttItem("Button", IDC_HOLIDAY_AUTO, "自動計算(&A)", kRadio, 7, 176, 70, 10),
        GanttItem(
            "Static", IDC_HOLIDAY_AUTO_NOTE,
            "春分の日および秋分の日を自動計算します。\n計算で得られた日と実際の日にちが異なる場合もあります。その場合"
            "には"
            "、[固定月日]を選択し、手動で設定してください。",
            kLabel, 17, 189, 193, 44),
    };
    OkCancel(items, 217, 7);
    return Dialog("休日", kDialogStyle, 274, 240, std::move(items));
}

// The frame around the tab pages. The tab control is created without tabs, as a template cannot
// describe them, and it is 246 by 150 so that a page of 232 by 124 fits inside with 7 units left
// and right. WS_GROUP on the date box ends the start/end radio group.
CDialogTemplate ChartPropertyTemplate()
{
    GanttItems items{
        GanttItem("Static", kStatic, "期間単位(&U):", kLabel, 7, 9, 50, 10),
        Combo(IDC_CHART_PERIOD_UNIT, 60, 7, 50, {"日", "週", "旬", "月"}),
        GanttItem("Button", kStatic, "開始または終了日", kGroup, 7, 25, 246, 30),
        GanttItem("Button", IDC_CHART_START, "開始(&S)", kFirstRadio, 14, 38, 40, 10),
        GanttItem("Button", IDC_CHART_END, "終了(&E)", kRadio, 58, 38, 40, 10),
        GanttItem("Static", kStatic, "日付(&B):", kLabel, 110, 38, 34, 10),
        GanttItem("ComboBox", IDC_CHART_DATE, "", kDateBox | WS_GROUP, 146, 36, 100, 100),
        GanttItem("SysTabControl32", IDC_CHART_TABS, "", WS_TABSTOP | WS_GROUP, 7, 60, 246, 150),
    };
    return Dialog("ガントチャート", kPageStyle, 260, 217, std::move(items));
}

// Both the format list and the weekday box start empty here and have to be filled at run time.
CDialogTemplate DateFormatTabTemplate()
{
    return Dialog("日付形式", kTabStyle, 232, 124,
                  {
                      GanttItem("Static", kStatic, "日付(&D):", kLabel, 7, 7, 60, 10),
                      GanttItem("ListBox", IDC_CHART_DATE_FORMAT, "", kList, 7, 19, 120, 98),
                      GanttItem("Static", kStatic, "曜日(&W):", kLabel, 136, 7, 60, 10),
                      GanttItem("ComboBox", IDC_CHART_WEEKDAY, "", kGanttDropList, 136, 19, 88, 100),
                  });
}

// The six check boxes stand in two columns of three, listed column by column, so Tab goes down the
// left one first. The black frame below only marks out the sample's area; the template gives it no
// content.
CDialogTemplate ItemsTabTemplate()
{
    return Dialog("表示項目", kTabStyle, 232, 124,
                  {
                      GanttItem("Button", IDC_CHART_PERSON, "担当者(&P)", kCheck | WS_GROUP, 7, 9, 60, 10),
                      GanttItem("Button", IDC_CHART_TERM, "期間(&T)", kCheck, 7, 23, 60, 10),
                      GanttItem("Button", IDC_CHART_START_DATE, "開始日(&R)", kCheck, 7, 37, 60, 10),
                      GanttItem("Button", IDC_CHART_END_DATE, "終了日(&D)", kCheck, 80, 9, 60, 10),
                      GanttItem("Button", IDC_CHART_PREDECESSOR, "先行作業(&V)", kCheck, 80, 23, 60, 10),
                      GanttItem("Button", IDC_CHART_ATTAIN, "達成率(&A)", kCheck, 80, 37, 60, 10),
                      GanttItem("Static", IDC_CHART_SAMPLE, "", SS_BLACKFRAME, 7, 54, 218, 63),
                  });
}

// The two unit lists share entries but not indexes: 月 is index 0 in the middle list and index 3 in
// the small one. An index read from one must not be used for the other. The format boxes start
// empty.
CDialogTemplate ScaleTabTemplate()
{
    return Dialog("スケール", kTabStyle, 232, 124,
                  {
                      GanttItem("Button", kStatic, "中区分", kGroup, 7, 7, 218, 48),
                      GanttItem("Static", kStatic, "単位(&N):", kLabel, 14, 21, 34, 10),
                      Combo(IDC_CHART_MIDDLE_UNIT, 50, 19, 70, {"月", "四半期", "半期", "年"}),
                      GanttItem("Static", kStatic, "書式(&F):", kLabel, 14, 37, 34, 10),
                      GanttItem("ComboBox", IDC_CHART_MIDDLE_FORMAT, "", kGanttDropList, 50, 35, 168, 150),
                      GanttItem("Button", kStatic, "小区分", kGroup, 7, 61, 218, 48),
                      GanttItem("Static", kStatic, "単位(&L):", kLabel, 14, 75, 34, 10),
                      Combo(IDC_CHART_SMALL_UNIT, 50, 73, 70, {"日", "週", "旬", "月", "四半期", "半期"}),
                      GanttItem("Static", kStatic, "書式(&O):", kLabel, 14, 91, 34, 10),
                      GanttItem("ComboBox", IDC_CHART_SMALL_FORMAT, "", kGanttDropList, 50, 89, 168, 150),
                  });
}

// Two lists of exceptions side by side, days to add and days to take out. The right set repeats
// the left one 112 units further on: lists at 7 and 119, buttons at 71 and 183. The Delete buttons
// start disabled, as their lists start empty.
CDialogTemplate NonWorkingTabTemplate()
{
    return Dialog(
        "非稼動日", kTabStyle, 232, 124,
        {
            GanttItem("Button", IDC_CHART_SATURDAY, "土曜日(&A)", kCheck | WS_GROUP, 7, 7, 50, 10),
            GanttItem("Button", IDC_CHART_SUNDAY, "日曜日(&N)", kCheck, 60, 7, 50, 10),
            GanttItem("Button", IDC_CHART_HOLIDAY, "休日(&H)", kCheck, 113, 7, 50, 10),
            GanttItem("Button", IDC_CHART_HIDE_OFF_DAYS, "非稼働日をチャートに表示しない(&T)", kCheck, 7, 20, 160, 10),
            GanttItem("Static", kStatic, "非稼働日に追加する日(&X):", kLabel, 7, 35, 105, 10),
            GanttItem("ListBox", IDC_CHART_EXTRA_OFF, "", kList, 7, 47, 60, 70),
            GanttItem("Button", IDC_CHART_EXTRA_OFF_ADD, "追加(&L)...", kButton, 71, 47, 42, 14),
            GanttItem("Button", IDC_CHART_EXTRA_OFF_DELETE, "削除(&R)", kButton | WS_DISABLED, 71, 64, 42, 14),
            GanttItem("Static", kStatic, "非稼働日から除外する日(&I):", kLabel, 119, 35, 110, 10),
            GanttItem("ListBox", IDC_CHART_EXTRA_ON, "", kList, 119, 47, 60, 70),
            GanttItem("Button", IDC_CHART_EXTRA_ON_ADD, "追加(&C)...", kButton, 183, 47, 42, 14),
            GanttItem("Button", IDC_CHART_EXTRA_ON_DELETE, "削除(&V)", kButton | WS_DISABLED, 183, 64, 42, 14),
        });
}

// Shows the same controls with the same ids as the holiday setup page, but without the label, so
// the list starts at y 7 and gets a height of 92.
CDialogTemplate HolidaysTabTemplate()
{
    GanttItems items;
    HolidayListItems(items, 7, 232, 124);
    return Dialog("　休日　", kTabStyle, 232, 124, std::move(items));
}

CDialogTemplate StyleTemplate()
{
    GanttItems items;
    // One line of the page: the id of its button and the UTF-8 label to the left of it.
    struct Row
    {
        UINT nID;
        const char* label;
    };
    const Row rows[] = {
        {IDC_STYLE_NORMAL, "通常作業の色(&N)"}, {IDC_STYLE_CRITICAL, "クリティカルの色(&C)"},
        {IDC_STYLE_SLACK, "余裕色(&M)"},        {IDC_STYLE_PROGRESS, "進捗の色(&A)"},
        {IDC_STYLE_PATH, "パスの色(&P)"},       {IDC_STYLE_MILESTONE, "マイルストーンの色(&M)"},
    };
    // Rows start at 9 and advance by 20, so the sixth button lies at 109 and ends at 123, well
    // inside the height of 217.
    int y = 9;
    for (const Row& row : rows)
    {
        items.push_back(GanttItem("Static", kStatic, row.label, kLabel, 7, y + 2, 90, 10));
        items.push_back(GanttItem("Button", row.nID, "", kButton, 100, y, 50, 14));
        // Only the critical row has a third control, the bold check box, placed right of the
        // button at the label's height.
        if (row.nID == IDC_STYLE_CRITICAL)
            items.push_back(GanttItem("Button", IDC_STYLE_CRITICAL_BOLD, "太字(&B)", kCheck, 158, y + 2, 50, 10));
        y += 20;
    }
    return Dialog("　スタイル　", kPageStyle, 260, 217, std::move(items));
}

} // namespace

// Nothing but these lines ties an id to its builder. A swapped pair would still compile and would
// open the wrong dialog under each id.
void AddGanttDialogTemplates(CDialogTemplateTable& table)
{
    table.Add(IDD_WORK_CARD, WorkCardTemplate());
    table.Add(IDD_GANTT_CHART_PROPERTY, ChartPropertyTemplate());
    table.Add(IDD_HOLIDAY_SETUP, HolidaySetupTemplate());
    table.Add(IDD_HOLIDAY_ENTRY, HolidayEntryTemplate());
    table.Add(IDD_GANTT_TAB_DATE_FORMAT, DateFormatTabTemplate());
    table.Add(IDD_GANTT_TAB_NON_WORKING, NonWorkingTabTemplate());
    table.Add(IDD_GANTT_TAB_ITEMS, ItemsTabTemplate());
    table.Add(IDD_GANTT_TAB_SCALE, ScaleTabTemplate());
    table.Add(IDD_GANTT_TAB_HOLIDAYS, HolidaysTabTemplate());
    table.Add(IDD_GANTT_STYLE, StyleTemplate());
}
