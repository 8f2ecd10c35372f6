/*
 * Builds the templates of the Gantt task page and of the six chart wizard pages, and files them in
 * a shared table under their ids. Page makes the template itself; WizardPage puts the grey panel
 * and the instruction text in front of a page's own items and then goes through Page. LinkList
 * appends the label, list and two buttons for linked tasks, and serves both the task page and the
 * wizard's link page. Control ids are unique only within one page: 1870 is an edit field on the
 * task page but a check box on the wizard's item page.
 */
#include "resources/Program/GanttTaskDialogs.h"

#include "framework/win/ComboBox.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/ListBox.h"
#include "framework/win/ListCtrl.h"
#include "framework/win/WinDefs.h"
#include "resources/Program/ProgramDialogItems.h"

#include <vector>

namespace
{

using namespace ProgramDialogStyles;

using Items = std::vector<CDialogItemTemplate>;

// A closed list without CBS_SORT, so entries stay in the order in which they are added.
constexpr DWORD kDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// The rows are drawn by the parent window, which gets a draw request for each. LBS_HASSTRINGS
// still makes the list keep the texts, so they can be read back from it; without it only a value
// per row would be stored.
constexpr DWORD kLinkList = LBS_NOTIFY | LBS_USETABSTOPS | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT |
                            WS_VSCROLL | WS_BORDER | WS_TABSTOP;
// Looks like a push button but works as a check box: it stays pressed after a click until it is
// clicked again, so its state can be queried as checked or not.
constexpr DWORD kPushCheck = BS_AUTOCHECKBOX | BS_PUSHLIKE | WS_TABSTOP;
// Wizard pages are as wide as the sheet's page area; the grey panel runs
// down their left side.
constexpr int kWizardWidth = 317;
// Also the height of the grey panel, which thus fills the left side from top to bottom.
constexpr int kWizardHeight = 193;
// The left edge of the pages' own controls: the panel's width of 88 plus a gap of 8.
constexpr int kBody = 96;

// The single way items are made in this unit. The text is given as UTF-8.
CDialogItemTemplate Item(const char* cls, UINT id, const char* utf8, DWORD style, int x, int y, int cx, int cy)
{
    return ProgramDialogItem(cls, id, utf8, style, x, y, cx, cy);
}

// Takes a finished item by value and adds one style bit, leaving its other styles as they are. The
// control stays greyed until the page's code enables it.
CDialogItemTemplate Disabled(CDialogItemTemplate item)
{
    item.dwStyle |= WS_DISABLED;
    return item;
}

// All pages here get kPageStyle, so they carry no OK or Cancel of their own. The items are moved
// in after the template is made with an empty list.
CDialogTemplate Page(const char* caption, int cx, int cy, Items items)
{
    CDialogTemplate t = ProgramDialogTemplate(caption, kPageStyle, cx, cy, {});
    t.items = std::move(items);
    return t;
}

// The caller's items are placed in full page coordinates, not relative to the text, so cyText must
// leave room above the first of them. The text starts at y 4: with a height of 40 on the task list
// page it ends at 44, just above the first control at 46 or below.
CDialogTemplate WizardPage(const char* caption, const char* text, int cyText, Items items)
{
    Items all{
        Item("Static", IDC_GWIZ_PANEL, "", SS_GRAYRECT | SS_SUNKEN, 0, 0, 88, kWizardHeight),
        Item("Static", kStatic, text, kLabel, kBody, 4, kWizardWidth - kBody - 4, cyText),
    };
    // The page's own items follow the panel and the text, so the common parts come first in the
    // creation order.
    all.insert(all.end(), items.begin(), items.end());
    return Page(caption, kWizardWidth, kWizardHeight, std::move(all));
}

// A list of linked tasks with its add (push-like) and remove buttons.
void LinkList(Items& items, UINT nList, UINT nAdd, UINT nRemove, const char* label, int x, int y, int cx, int cy)
{
    // The label spans the whole width cx, while the list below gives up 24 units on the left: 20
    // for the buttons and 4 as a gap.
    items.push_back(Item("Static", kStatic, label, kLabel, x, y, cx, 10));
    // cy is the height of the list alone; the block is 11 units taller because of the label. With
    // y 110 and cy 60 the list runs from 121 to 181.
    items.push_back(Item("ListBox", nList, "", kLinkList, x + 24, y + 11, cx - 24, cy));
    // Both buttons start disabled, because the list starts empty and no task has been chosen to
    // link.
    items.push_back(Disabled(Item("Button", nAdd, "<-", kPushCheck, x, y + 11, 20, 14)));
    items.push_back(Disabled(Item("Button", nRemove, "->", kButton, x, y + 29, 20, 14)));
}

// The name, kind, amount and person can be edited, while the start and end fields are read-only
// and the slack is a plain label. ES_NUMBER keeps anything but digits from being typed as the
// amount. The kind box and the unit labels start empty.
CDialogTemplate GanttTaskTemplate()
{
    Items items{
        Item("Static", kStatic, "ID:", kLabel, 7, 9, 48, 10),
        Item("Static", IDC_GTASK_NUMBER, "", kLabel | SS_NOPREFIX, 58, 9, 40, 10),
        Item("Static", kStatic, "作業名(&N):", kLabel, 7, 25, 48, 10),
        Item("Edit", IDC_GTASK_NAME, "", kEdit, 58, 23, 180, 13),
        Item("Static", kStatic, "種別(&T):", kLabel, 7, 42, 48, 10),
        Item("ComboBox", IDC_GTASK_KIND, "", kDropList, 58, 40, 80, 60),
        Item("Static", kStatic, "工数(&S):", kLabel, 7, 59, 48, 10),
        Item("Edit", IDC_GTASK_TERM, "", kEdit | ES_NUMBER, 58, 57, 40, 13),
        Item("Static", IDC_GTASK_TERM_UNIT, "", kLabel, 102, 59, 30, 10),
        Item("Static", kStatic, "余裕工数:", kLabel, 140, 59, 40, 10),
        Item("Static", IDC_GTASK_SLACK, "", SS_RIGHT, 180, 59, 24, 10),
        Item("Static", IDC_GTASK_SLACK_UNIT, "", kLabel, 208, 59, 30, 10),
        Item("Static", kStatic, "担当者(&P):", kLabel, 7, 76, 48, 10),
        Item("Edit", IDC_GTASK_PERSON, "", kEdit, 58, 74, 180, 13),
        Item("Static", kStatic, "開始日(&R):", kLabel, 7, 93, 48, 10),
        Item("Edit", IDC_GTASK_START, "", kEdit | ES_READONLY, 58, 91, 80, 13),
        Item("Static", kStatic, "終了日(&E):", kLabel, 140, 93, 38, 10),
        Item("Edit", IDC_GTASK_END, "", kEdit | ES_READONLY, 180, 91, 80, 13),
    };
    // The two link blocks share y 110 and are 124 wide, so the first ends at 131 and the second
    // starts at 137. Their lists end at 181, above the check box at 186.
    LinkList(items, IDC_GLINK_PREV, IDC_GLINK_PREV_ADD, IDC_GLINK_PREV_REMOVE, "前の作業(&V):", 7, 110, 124, 60);
    LinkList(items, IDC_GLINK_NEXT, IDC_GLINK_NEXT_ADD, IDC_GLINK_NEXT_REMOVE, "後の作業(&X):", 137, 110, 124, 60);
    items.push_back(Item("Button", IDC_GTASK_CRITICAL, "強制クリティカル表示(&C)", kCheck, 7, 186, 120, 10));
    return Page("　　作業　　", 268, 202, std::move(items));
}

// The three radios are indented by 8 under their question and follow each other directly, which
// keeps them in one group.
CDialogTemplate PlaceTemplate()
{
    return WizardPage(
        "ページの選択", "ガントチャートを作成するページを選択してください。", 20,
        {
            Item("Static", kStatic, "どのページに作成しますか？", kLabel, kBody, 40, 200, 10),
            Item("Button", IDC_GWIZ_PLACE_CURRENT, "現在のページに作成する(&C)", kFirstRadio, kBody + 8, 56, 200, 10),
            Item("Button", IDC_GWIZ_PLACE_EMPTY, "空いているページを探して作成する(&E)", kRadio, kBody + 8, 70, 200,
                 10),
            Item("Button", IDC_GWIZ_PLACE_NEW, "ページを追加して作成する(&A)", kRadio, kBody + 8, 84, 200, 10),
        });
}

// The unit boxes get no entries here, unlike those on the chart's property pages, so the wizard's
// code must fill all five boxes before the user can choose anything.
CDialogTemplate UnitsTemplate()
{
    const int x = kBody;
    return WizardPage("単位の選択", "単位および書式を選択してください。", 20,
                      {
                          Item("Button", kStatic, "期間", kGroup, x, 28, 200, 30),
                          Item("Static", kStatic, "単位(&U):", kLabel, x + 8, 42, 40, 10),
                          Item("ComboBox", IDC_GWIZ_PERIOD_UNIT, "", kDropList, x + 50, 40, 80, 80),
                          Item("Button", kStatic, "中区分", kGroup, x, 62, 200, 46),
                          Item("Static", kStatic, "単位(&N):", kLabel, x + 8, 76, 40, 10),
                          Item("ComboBox", IDC_GWIZ_MIDDLE_UNIT, "", kDropList, x + 50, 74, 80, 80),
                          Item("Static", kStatic, "書式(&F):", kLabel, x + 8, 92, 40, 10),
                          Item("ComboBox", IDC_GWIZ_MIDDLE_FORMAT, "", kDropList, x + 50, 90, 140, 120),
                          Item("Button", kStatic, "小区分", kGroup, x, 112, 200, 46),
                          Item("Static", kStatic, "単位(&L):", kLabel, x + 8, 126, 40, 10),
                          Item("ComboBox", IDC_GWIZ_SMALL_UNIT, "", kDropList, x + 50, 124, 80, 80),
                          Item("Static", kStatic, "書式(&O):", kLabel, x + 8, 142, 40, 10),
                          Item("ComboBox", IDC_GWIZ_SMALL_FORMAT, "", kDropList, x + 50, 140, 140, 120),
                      });
}

// The sample frame fills the rest of the page: 317 - 96 - 6 gives a width of 215, and it ends at y
// 186. The last page uses the same id for its own, taller sample.
CDialogTemplate ItemsTemplate()
{
    const int x = kBody;
    return WizardPage("項目の選択", "ガントチャートに表示する項目を選択してください。", 20,
                      {
                          Item("Button", IDC_GWIZ_SHOW_PERSON, "担当者(&P)", kCheck | WS_GROUP, x, 30, 64, 10),
                          Item("Button", IDC_GWIZ_SHOW_TERM, "期間(&T)", kCheck, x, 44, 64, 10),
                          Item("Button", IDC_GWIZ_SHOW_START, "開始日(&S)", kCheck, x, 58, 64, 10),
                          Item("Button", IDC_GWIZ_SHOW_END, "終了日(&E)", kCheck, x + 72, 30, 64, 10),
                          Item("Button", IDC_GWIZ_SHOW_PREV, "先行作業(&R)", kCheck, x + 72, 44, 64, 10),
                          Item("Button", IDC_GWIZ_SHOW_ATTAIN, "達成率(&A)", kCheck, x + 72, 58, 64, 10),
                          Item("Static", IDC_GWIZ_SAMPLE, "", SS_BLACKFRAME, x, 76, kWizardWidth - x - 6, 110),
                      });
}

// The fields at the top describe one task and the list below collects them. Add and the four
// buttons beside the list start disabled, since there is no name and no row yet. The list lacks
// LVS_NOSORTHEADER, so its column headers can be clicked.
CDialogTemplate TasksTemplate()
{
    const int x = kBody;
    Items items{
        Item("Static", kStatic, "作業名(&N):", kLabel, x, 48, 44, 10),
        Item("Edit", IDC_GWIZ_TASK_NAME, "", kEdit, x + 46, 46, 120, 13),
        Item("Button", IDC_GWIZ_TASK_ADD, "追加(&A)", kButton | WS_DISABLED, x + 172, 45, 42, 14),
        Item("Static", kStatic, "種別(&T):", kLabel, x, 65, 44, 10),
        Item("ComboBox", IDC_GWIZ_TASK_KIND, "", kDropList, x + 46, 63, 64, 60),
        Item("Static", kStatic, "期間(&S):", kLabel, x + 116, 65, 34, 10),
        Item("Edit", IDC_GWIZ_TASK_TERM, "", kEdit | ES_NUMBER, x + 150, 63, 34, 13),
        Item("Static", IDC_GWIZ_TASK_UNIT, "", kLabel, x + 188, 65, 26, 10),
        Item("Static", kStatic, "担当者(&P):", kLabel, x, 82, 44, 10),
        Item("Edit", IDC_GWIZ_TASK_PERSON, "", kEdit, x + 46, 80, 120, 13),
        Item("SysListView32", IDC_GWIZ_TASK_LIST, "",
             LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, x, 98, 166, 88),
        Disabled(Item("Button", IDC_GWIZ_TASK_CHANGE, "変更(&M)", kButton, x + 172, 98, 42, 14)),
        Disabled(Item("Button", IDC_GWIZ_TASK_DELETE, "削除(&D)", kButton, x + 172, 116, 42, 14)),
        Disabled(Item("Button", IDC_GWIZ_TASK_UP, "上へ移動(&U)", kButton, x + 172, 140, 42, 14)),
        Disabled(Item("Button", IDC_GWIZ_TASK_DOWN, "下へ移動(&O)", kButton, x + 172, 158, 42, 14)),
    };
    return WizardPage(
        "作業の列挙",
        "ガントチャートを構成する作業をすべて列挙してください。\n\n"
        "追加した作業の内容を変更する場合には、作業を選択し内容を変更後[変更]ボタンをクリックしてください。",
        40, std::move(items));
}

// IDC_GWIZ_TASK_LIST is a plain list box here but a list view on the task list page. The two take
// different messages, so code for one page cannot drive the other's control.
CDialogTemplate LinksTemplate()
{
    const int x = kBody;
    Items items{
        Item("Static", kStatic, "作業一覧(&O):", kLabel, x, 20, 100, 10),
        Item("ListBox", IDC_GWIZ_TASK_LIST, "", kLinkList, x, 31, 100, 155),
    };
    // The two blocks are stacked beside the task list. The first list runs from y 31 to 101 and
    // the second from 116 to 186, where the task list ends too.
    LinkList(items, IDC_GLINK_PREV, IDC_GLINK_PREV_ADD, IDC_GLINK_PREV_REMOVE, "先行作業(&P):", x + 106, 20, 109, 70);
    LinkList(items, IDC_GLINK_NEXT, IDC_GLINK_NEXT_ADD, IDC_GLINK_NEXT_REMOVE, "後続作業(&N):", x + 106, 105, 109, 70);
    return WizardPage("作業の関係付け", "各作業の前後の作業を設定します。", 12, std::move(items));
}

// A summary with nothing to enter. SS_NOPREFIX shows an ampersand in the destination text as it is
// instead of turning it into an underline.
CDialogTemplate CreateTemplate()
{
    const int x = kBody;
    return WizardPage(
        "作成", "下記の内容でガントチャートを作成します。\n\n訂正がなければ、[完了]ボタンをクリックしてください。", 30,
        {
            Item("Static", kStatic, "作成先:", kLabel, x, 40, 34, 10),
            Item("Static", IDC_GWIZ_PLACE_TEXT, "", kLabel | SS_NOPREFIX, x + 36, 40, 170, 10),
            Item("Static", IDC_GWIZ_SAMPLE, "", SS_BLACKFRAME, x, 56, kWizardWidth - x - 6, 130),
        });
}

} // namespace

// Each id must be paired with the builder whose controls that page's code looks up; the compiler
// cannot notice a mix-up.
void AddGanttTaskDialogTemplates(CDialogTemplateTable& table)
{
    table.Add(IDD_GANTT_TASK, GanttTaskTemplate());
    table.Add(IDD_GANTT_WIZARD_PLACE, PlaceTemplate());
    table.Add(IDD_GANTT_WIZARD_UNITS, UnitsTemplate());
    table.Add(IDD_GANTT_WIZARD_ITEMS, ItemsTemplate());
    table.Add(IDD_GANTT_WIZARD_TASKS, TasksTemplate());
    table.Add(IDD_GANTT_WIZARD_LINKS, LinksTemplate());
    table.Add(IDD_GANTT_WIZARD_CREATE, CreateTemplate());
}
