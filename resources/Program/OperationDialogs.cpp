/*
 * Builds the dialog templates for inserting tables and Gantt charts, converting diagrams and
 * working on headings. AddOperationDialogTemplates runs each builder once and adds the result
 * under its dialog id. A builder fills a vector of items, with helpers appending the parts that
 * several dialogs share, and OperationDialog joins that vector to a caption and a size. The order
 * of the items matters as much as their positions: the dialog manager creates controls in template
 * order, which decides the tab order, where a WS_GROUP group ends and which edit a spin button
 * attaches to.
 */
#include "resources/Program/OperationDialogs.h"

#include "framework/win/ComboBox.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/ListCtrl.h"
#include "framework/win/SpinButton.h"
#include "framework/win/WinDefs.h"
#include "resources/Program/ProgramDialogItems.h"

#include <vector>

namespace
{

using namespace ProgramDialogStyles;

constexpr DWORD kGroupBox = BS_GROUPBOX;
// The height passed with this style covers the opened list, so 80 or 120 is room for the drop-down
// part; the closed box takes its height from the font.
constexpr DWORD kDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// UDS_AUTOBUDDY attaches the spin to the control created just before it, so a spin item must
// directly follow its edit. UDS_SETBUDDYINT then writes the position into that edit, and
// UDS_NOTHOUSANDS keeps it plain digits (1000, not 1,000) so that it can be read back as a number.
constexpr DWORD kSpin = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
// Without ES_WANTRETURN, Enter in such an edit presses the dialog's default button; a line break
// needs Ctrl+Enter.
constexpr DWORD kMultiLine = ES_MULTILINE | ES_AUTOVSCROLL | WS_BORDER | WS_TABSTOP;

using Items = std::vector<CDialogItemTemplate>;

CDialogItemTemplate OperationItem(const char* cls, UINT id, const char* utf8, DWORD style, int x, int y, int cx, int cy)
{
    return ProgramDialogItem(cls, id, utf8, style, x, y, cx, cy);
}

// Takes the items by value so that a builder can move its finished vector in. The template is
// first made with an empty item list, because the number of items here is not fixed in one braced
// list, and the vector is then moved into it.
CDialogTemplate OperationDialog(const char* caption, int cx, int cy, Items items)
{
    CDialogTemplate t = ProgramDialogTemplate(caption, kDialogStyle, cx, cy, {});
    t.items = std::move(items);
    return t;
}

// Appends the button column at the given left edge. The buttons are 50 wide and the callers leave
// a margin of 7, so x is the dialog width less 57: 201 gives 144 and 318 gives 261. Change both
// together.
void OkCancel(Items& items, int x)
{
    // WS_GROUP closes whatever group the caller's last items were in, so arrow keys do not run
    // from them into the buttons.
    items.push_back(OperationItem("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, x, 7, 50, 14));
    items.push_back(OperationItem("Button", IDCANCEL, "キャンセル", kButton, x, 25, 50, 14));
}

// ES_NUMBER refuses typed characters other than digits but sets no range and permits an empty
// field, so the code that reads the row and column counts has to check them itself.
CDialogTemplate TableTemplate()
{
    Items items{
        OperationItem("Static", kStatic, "行数(&R):", kLabel, 7, 9, 40, 10),
        OperationItem("Edit", IDC_TABLE_ROWS, "", kEdit | ES_NUMBER, 50, 7, 44, 13),
        OperationItem("Static", kStatic, "列数(&C):", kLabel, 7, 27, 40, 10),
        OperationItem("Edit", IDC_TABLE_COLUMNS, "", kEdit | ES_NUMBER, 50, 25, 44, 13),
        OperationItem("Button", kStatic, "サンプル", kGroupBox, 7, 44, 130, 84),
        OperationItem("Static", IDC_OPERATION_SAMPLE, "表のサンプル", SS_BLACKFRAME, 14, 56, 116, 64),
    };
    OkCancel(items, 144);
    return OperationDialog("表", 201, 136, std::move(items));
}

// The unit and format groups and the item check boxes the two Gantt
// dialogs share, from the given top.
void GanttGroups(Items& items, int y, const char* itemsCaption)
{
    // The three boxes on the left take 130 units from the top: 30, a gap of 4, 46, a gap of 4, and
    // 46. A caller places its next full-width item below y + 130.
    items.push_back(OperationItem("Button", kStatic, "期間", kGroupBox, 7, y, 120, 30));
    items.push_back(OperationItem("Static", kStatic, "単位(&U):", kLabel, 14, y + 14, 34, 10));
    items.push_back(OperationItem("ComboBox", IDC_GANTT_PERIOD_UNIT, "", kDropList, 50, y + 12, 70, 80));
    y += 34;
    items.push_back(OperationItem("Button", kStatic, "中区分", kGroupBox, 7, y, 120, 46));
    items.push_back(OperationItem("Static", kStatic, "単位(&N):", kLabel, 14, y + 14, 34, 10));
    items.push_back(OperationItem("ComboBox", IDC_GANTT_MIDDLE_UNIT, "", kDropList, 50, y + 12, 70, 80));
    items.push_back(OperationItem("Static", kStatic, "書式(&F):", kLabel, 14, y + 30, 34, 10));
    items.push_back(OperationItem("ComboBox", IDC_GANTT_MIDDLE_FORMAT, "", kDropList, 50, y + 28, 70, 120));
    y += 50;
    items.push_back(OperationItem("Button", kStatic, "小区分", kGroupBox, 7, y, 120, 46));
    items.push_back(OperationItem("Static", kStatic, "単位(&L):", kLabel, 14, y + 14, 34, 10));
    items.push_back(OperationItem("ComboBox", IDC_GANTT_SMALL_UNIT, "", kDropList, 50, y + 12, 70, 80));
    items.push_back(OperationItem("Static", kStatic, "書式(&O):", kLabel, 14, y + 30, 34, 10));
    items.push_back(OperationItem("ComboBox", IDC_GANTT_SMALL_FORMAT, "", kDropList, 50, y + 28, 70, 120));
    // Undoes the two steps of 34 and 50, so the item box starts level with the first box on the
    // left.
    y -= 84;
    items.push_back(OperationItem("Button", kStatic, itemsCaption, kGroupBox, 134, y, 120, 60));
    // WS_GROUP starts the group of check boxes, which fill the left column from top to bottom and
    // then the right one; arrow keys follow that order.
    items.push_back(OperationItem("Button", IDC_GANTT_PERSON, "担当者(&C)", kCheck | WS_GROUP, 140, y + 13, 54, 10));
    items.push_back(OperationItem("Button", IDC_GANTT_TERM, "期間(&T)", kCheck, 140, y + 28, 54, 10));
    items.push_back(OperationItem("Button", IDC_GANTT_START, "開始日(&S)", kCheck, 140, y + 43, 54, 10));
    items.push_back(OperationItem("Button", IDC_GANTT_END, "終了日(&E)", kCheck, 196, y + 13, 54, 10));
    items.push_back(OperationItem("Button", IDC_GANTT_PREDECESSOR, "先行作業(&R)", kCheck, 196, y + 28, 56, 10));
    items.push_back(OperationItem("Button", IDC_GANTT_PROGRESS, "達成率(&I)", kCheck, 196, y + 43, 54, 10));
}

// With the groups starting at 7, the left column ends at 137 and the sample box follows at 138.
// The task count and its hint fill the space under the item box, which ends at 67.
CDialogTemplate GanttChartTemplate()
{
    Items items;
    GanttGroups(items, 7, "表示する項目");
    items.push_back(OperationItem("Static", kStatic, "作業数(&W):", kLabel, 134, 76, 44, 10));
    items.push_back(OperationItem("Edit", IDC_GANTT_TASKS, "", kEdit | ES_NUMBER, 180, 74, 40, 13));
    // A template cannot carry a spin's range, so it has to be set at run time; the control's
    // default range of 100 down to 0 makes the up arrow count downwards.
    items.push_back(OperationItem("msctls_updown32", IDC_GANTT_TASKS_SPIN, "", kSpin, 220, 74, 10, 13));
    items.push_back(
        OperationItem("Static", kStatic, "実際の作業より多めに指定することをお勧めします。", kLabel, 134, 92, 120, 20));
    items.push_back(OperationItem("Button", kStatic, "サンプル", kGroupBox, 7, 138, 247, 84));
    items.push_back(OperationItem("Static", IDC_OPERATION_SAMPLE, "", SS_BLACKFRAME, 14, 150, 233, 64));
    OkCancel(items, 261);
    return OperationDialog("ガントチャート", 318, 229, std::move(items));
}

// Has a placement group of its own rather than PlacementItems: there is no page list, and the
// new-file choice uses the mnemonic W because GanttGroups already uses N for the middle unit.
CDialogTemplate ConvertToGanttTemplate()
{
    Items items{
        OperationItem("Button", kStatic, "変換後の図の配置方法:", kGroupBox, 7, 7, 247, 50),
        OperationItem("Button", IDC_PLACE_FREE_PAGE, "空いているページに配置する(&B)", kRadio | WS_GROUP | WS_TABSTOP,
                      14, 19, 230, 10),
        OperationItem("Button", IDC_PLACE_NEW_PAGE, "現在のファイルの最後にページを追加する(&A)", kRadio, 14, 31, 230,
                      10),
        OperationItem("Button", IDC_PLACE_NEW_FILE, "新規にファイルを作成する(&W)", kRadio, 14, 43, 230, 10),
    };
    // Starting at 62, below the placement box that ends at 57, the groups reach 192, so the sample
    // box can start at 193.
    GanttGroups(items, 62, "設定する項目");
    items.push_back(OperationItem("Button", kStatic, "サンプル", kGroupBox, 7, 193, 247, 84));
    // A black-frame static draws its frame but not its text, so the caption given here is not seen
    // on screen.
    items.push_back(OperationItem("Static", IDC_OPERATION_SAMPLE, "表のサンプル", SS_BLACKFRAME, 14, 205, 233, 64));
    OkCancel(items, 261);
    return OperationDialog("ガントチャートへ変換", 318, 284, std::move(items));
}

// The placement group of the conversion dialogs; the page list sits beside
// its last radio button.
Items PlacementItems(int cxGroup)
{
    // Widths derive from cxGroup so that the contents stop 7 short of the box's right edge: for
    // 200 the box ends at 207, while the radio buttons and the page list end at 200. WS_GROUP on
    // the list ends the radio group, so the four choices exclude each other and nothing after
    // them.
    return {
        OperationItem("Button", kStatic, "変換後の図の配置方法:", kGroupBox, 7, 7, cxGroup, 70),
        OperationItem("Button", IDC_PLACE_FREE_PAGE, "空いているページに配置する(&B)", kRadio | WS_GROUP | WS_TABSTOP,
                      14, 19, cxGroup - 14, 10),
        OperationItem("Button", IDC_PLACE_NEW_PAGE, "現在のファイルの最後にページを追加する(&A)", kRadio, 14, 31,
                      cxGroup - 14, 10),
        OperationItem("Button", IDC_PLACE_NEW_FILE, "新規にファイルを作成する(&N)", kRadio, 14, 43, cxGroup - 14, 10),
        OperationItem("Button", IDC_PLACE_CHOSEN_PAGE, "選択したページに作成する(&S)", kRadio, 14, 57, 112, 10),
        OperationItem("ComboBox", IDC_PLACE_PAGE_LIST, "", kDropList | WS_GROUP, 128, 55, cxGroup - 128, 100),
    };
}

// Appends one row whose edit starts at y; the check box and the unit text sit 2 lower to line up
// with the text in the edit.
void WrapItems(Items& items, int y)
{
    items.push_back(OperationItem("Button", IDC_CONVERT_WRAP, "指定した文字数で折り返す(&W)", kCheck | WS_GROUP, 14,
                                  y + 2, 120, 10));
    items.push_back(OperationItem("Edit", IDC_CONVERT_COUNT, "", kEdit | ES_NUMBER, 136, y, 34, 13));
    // UDS_ALIGNRIGHT moves the spin inside the right end of the edit, which ends at 170, so the
    // unit text at 174 stays clear of it despite the nominal position given here.
    items.push_back(OperationItem("msctls_updown32", IDC_CONVERT_COUNT_SPIN, "", kSpin, 170, y, 10, 13));
    items.push_back(OperationItem("Static", kStatic, "文字", kLabel, 174, y + 2, 20, 10));
}

// The basic form, with placement choices alone. Code that also serves the two longer forms must
// expect the wrap and uniform-size controls to be absent here, where GetDlgItem returns null for
// them.
CDialogTemplate ConvertDiagramTemplate()
{
    Items items = PlacementItems(200);
    OkCancel(items, 214);
    return OperationDialog("図法の変換", 271, 84, std::move(items));
}

// The wrap row at 82 clears the placement box, which ends at 77, and the height grows from 84 to
// 102 to hold it.
CDialogTemplate ConvertDiagramWrapTemplate()
{
    Items items = PlacementItems(200);
    WrapItems(items, 82);
    OkCancel(items, 214);
    return OperationDialog("図法の変換", 271, 102, std::move(items));
}

// Adds a further row at 100 under the wrap row, with the height growing to 118. The control ids
// match the other two forms, so shared code can find the common controls by id.
CDialogTemplate ConvertDiagramTreeTemplate()
{
    Items items = PlacementItems(200);
    WrapItems(items, 82);
    items.push_back(OperationItem("Button", IDC_CONVERT_UNIFORM, "テキスト枠のサイズを統一する(&U)", kCheck | WS_GROUP,
                                  14, 100, 150, 10));
    OkCancel(items, 214);
    return OperationDialog("図法の変換", 271, 118, std::move(items));
}

// Lays out from top to bottom with a running y: five questions from 62 to 202, the four slots, the
// joined heading at 260 and the buttons at 296. The dialog height comes from the final y, 296 + 21
// = 317, so an added question moves everything below it and enlarges the dialog.
CDialogTemplate HeadingAssistTemplate()
{
    struct Question
    {
        const char* text;
        const char* close;
    };
    // Each answer edit sits between an opening bracket in the fixed lead-in text and the closing
    // bracket that begins the second string here, so both must stay paired.
    static constexpr Question kQuestions[] = {
        {"&0番：なぜ集まったか、どんな感じか。（シンボルマーク的）", "】な感じ。"},
        {"&1番：何についていっているのか。（名詞的）", "】についていっている。"},
        {"&2番：それがどうだ、といっているのか。(動詞的）", "】だ、といっている。"},
        {"&3番：どういうふうに、どうだといってるのか。（修飾語的）", "】ふうに、といっている。"},
        {"&4番：他に洩れ落ちはないか。", "】。"},
    };
    Items items{
        OperationItem("Static", kStatic, "元カード(&C):", kLabel, 7, 7, 80, 10),
        OperationItem("Edit", IDC_ASSIST_SOURCE, "", kMultiLine | ES_READONLY | WS_VSCROLL, 7, 18, 386, 40),
    };
    int y = 62;
    UINT nAnswer = IDC_ASSIST_ANSWER0;
    for (const Question& q : kQuestions)
    {
        items.push_back(OperationItem("Static", kStatic, q.text, kLabel, 7, y, 300, 10));
        items.push_back(OperationItem("Static", kStatic, "要するに、一言でいうと、【", kLabel, 17, y + 13, 106, 10));
        // Answer ids are counted up from IDC_ASSIST_ANSWER0, so the ids of all five answers must
        // be consecutive.
        items.push_back(OperationItem("Edit", nAnswer++, "", kEdit, 124, y + 11, 170, 13));
        items.push_back(OperationItem("Static", kStatic, q.close, kLabel, 296, y + 13, 97, 10));
        y += 28;
    }
    // Each label is an etched frame round its slot; the number is painted in
    // the band above the slot.
    struct Slot
    {
        UINT label, slot;
    };
    // Frame and slot ids are paired explicitly, so these need not be consecutive, unlike the
    // answer and join ids.
    static constexpr Slot kSlots[] = {{IDC_ASSIST_LABEL1, IDC_ASSIST_SLOT1},
                                      {IDC_ASSIST_LABEL2, IDC_ASSIST_SLOT2},
                                      {IDC_ASSIST_LABEL3, IDC_ASSIST_SLOT3},
                                      {IDC_ASSIST_LABEL4, IDC_ASSIST_SLOT4}};
    int x = 7;
    for (int i = 0; i < 4; ++i)
    {
        items.push_back(OperationItem("Static", kSlots[i].label, "", SS_ETCHEDFRAME, x, y, 76, 52));
        items.push_back(OperationItem("Edit", kSlots[i].slot, "", kMultiLine | WS_VSCROLL, x + 4, y + 14, 68, 34));
        if (i < 3)
        {
            // Joining words go in the 26-unit gaps between neighbouring frames (a step of 102 less
            // a width of 76). Four slots have three gaps, hence none after the last. The ids are
            // IDC_ASSIST_JOIN1 plus 0 to 2 and must be consecutive.
            items.push_back(OperationItem("Static", kStatic, "接続詞", kLabel, x + 77, y + 16, 24, 10));
            items.push_back(OperationItem("Edit", IDC_ASSIST_JOIN1 + i, "", kEdit, x + 78, y + 28, 20, 13));
        }
        x += 102;
    }
    y += 58;
    items.push_back(
        OperationItem("Edit", IDC_ASSIST_HEADING, "", kMultiLine | ES_READONLY | WS_VSCROLL, 7, y, 386, 30));
    y += 36;
    items.push_back(OperationItem("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 289, y, 50, 14));
    items.push_back(OperationItem("Button", IDCANCEL, "キャンセル", kButton, 343, y, 50, 14));
    return OperationDialog("見出し作りアシスト", 400, y + 21, std::move(items));
}

CDialogTemplate HeadingFormatTemplate()
{
    Items items{
        OperationItem("Static", kStatic, "書式(&F):", kLabel, 7, 7, 60, 10),
        OperationItem("SysListView32", IDC_HEADING_LIST, "", LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 7,
                      18, 228, 134),
    };
    OkCancel(items, 242);
    // Starts disabled and stays so until code enables it.
    items.push_back(OperationItem("Button", IDC_HEADING_CHANGE, "変更(&S)...", kButton | WS_DISABLED, 242, 50, 50, 14));
    return OperationDialog("見出し書式", 299, 159, std::move(items));
}

// The indent accepts typed digits only, so no minus sign; the format text has no such limit.
CDialogTemplate FormatTemplate()
{
    Items items{
        OperationItem("Static", IDC_FORMAT_LEVEL, "", kLabel, 7, 7, 140, 10),
        OperationItem("Static", kStatic, "形式(&F):", kLabel, 7, 24, 56, 10),
        OperationItem("Edit", IDC_FORMAT_TEXT, "", kEdit, 64, 22, 90, 13),
        OperationItem("Static", kStatic, "番号の種類(&N):", kLabel, 7, 42, 56, 10),
        OperationItem("ComboBox", IDC_FORMAT_NUMBER_KIND, "", kDropList, 64, 40, 90, 110),
        OperationItem("Static", kStatic, "字下げ(&I):", kLabel, 7, 60, 56, 10),
        OperationItem("Edit", IDC_FORMAT_INDENT, "", kEdit | ES_NUMBER, 64, 58, 40, 13),
    };
    OkCancel(items, 161);
    return OperationDialog("書式設定", 218, 80, std::move(items));
}

} // namespace

// The three conversion forms are separate templates with the same caption, and the caller of a
// dialog picks one by id.
void AddOperationDialogTemplates(CDialogTemplateTable& table)
{
    table.Add(IDD_TABLE, TableTemplate());
    table.Add(IDD_GANTT_CHART, GanttChartTemplate());
    table.Add(IDD_CONVERT_TO_GANTT, ConvertToGanttTemplate());
    table.Add(IDD_CONVERT_DIAGRAM, ConvertDiagramTemplate());
    table.Add(IDD_CONVERT_DIAGRAM_WRAP, ConvertDiagramWrapTemplate());
    table.Add(IDD_CONVERT_DIAGRAM_TREE, ConvertDiagramTreeTemplate());
    table.Add(IDD_HEADING_ASSIST, HeadingAssistTemplate());
    table.Add(IDD_HEADING_FORMAT, HeadingFormatTemplate());
    table.Add(IDD_FORMAT, FormatTemplate());
}
