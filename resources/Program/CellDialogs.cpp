/*
 * Builds the templates of five pages and one free-standing dialog and adds them to the program's
 * table. CellItem and CellPage fill in what the pages have in common, while the split dialog calls
 * ProgramDialogTemplate itself because its style and size differ. The bracket page is the one that
 * is changed after it is built, to give a list its entries. The templates hold layout and fixed
 * text; empty texts, slider ranges and the other lists are left for code to fill once the dialog
 * exists.
 */
#include "resources/Program/CellDialogs.h"

#include "framework/core/CodePage.h"
#include "framework/win/ComboBox.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/ListCtrl.h"
#include "framework/win/Slider.h"
#include "framework/win/WinDefs.h"
#include "resources/Program/ProgramDialogItems.h"

#include <initializer_list>

namespace
{

using namespace ProgramDialogStyles;

// The height of an item with this style includes the opened list, so 90 is not the height of the
// closed box.
constexpr DWORD kCellList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// TBS_AUTOTICKS draws a tick for each step of the range, so the range set at run time also decides
// how dense the ticks are.
constexpr DWORD kCellTrack = TBS_AUTOTICKS | WS_TABSTOP;
// The page builders place their controls by hand for this size. Changing the width or height does
// not move them: the wide group boxes stay at 7 + 248 = 255.
constexpr int kCellPageWidth = 262;
constexpr int kCellPageHeight = 178;

CDialogItemTemplate CellItem(const char* cls, UINT id, const char* utf8, DWORD style, int x, int y, int cx, int cy)
{
    return ProgramDialogItem(cls, id, utf8, style, x, y, cx, cy);
}

CDialogTemplate CellPage(const char* caption, std::initializer_list<CDialogItemTemplate> items)
{
    return ProgramDialogTemplate(caption, kPageStyle, kCellPageWidth, kCellPageHeight, items);
}

// The three input-method radios form one set, which ends at the list because the list carries
// WS_GROUP.
CDialogTemplate TableCellTemplate()
{
    // LVS_SINGLESEL limits the buttons beside the list to one row at a time, and LVS_SHOWSELALWAYS
    // keeps that row marked while a button has the focus. The add button starts enabled; the other
    // four start with WS_DISABLED and stay unusable until code enables them. The buttons are 17
    // apart, from y 67 to 135, so the last ends at 149, inside the group box that ends at 154. The
    // two share labels below it start empty.
    return CellPage(
        "表セル",
        {
            CellItem("Button", kStatic, "入力方法", kGroup, 7, 4, 248, 48),
            CellItem("Button", IDC_CELL_TEXT_ONLY, "テキストのみ(&T)", kFirstRadio, 14, 15, 200, 10),
            CellItem("Button", IDC_CELL_TEXT_OR_MARK, "テキストと評価項目の選択(&B)", kRadio, 14, 27, 200, 10),
            CellItem("Button", IDC_CELL_MARK_ONLY, "評価項目の選択のみ(&E)", kRadio, 14, 39, 200, 10),
            CellItem("Button", kStatic, "評価項目", kGroup, 7, 56, 248, 98),
            CellItem("SysListView32", IDC_CELL_MARKS, "",
                     LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP | WS_GROUP, 14, 67, 120,
                     80),
            CellItem("Button", IDC_CELL_ADD, "追加(&A)...", kButton, 142, 67, 60, 14),
            CellItem("Button", IDC_CELL_MODIFY, "変更(&M)...", kButton | WS_DISABLED, 142, 84, 60, 14),
            CellItem("Button", IDC_CELL_MOVE_UP, "上へ移動(&U)", kButton | WS_DISABLED, 142, 101, 60, 14),
            CellItem("Button", IDC_CELL_MOVE_DOWN, "下へ移動(&D)", kButton | WS_DISABLED, 142, 118, 60, 14),
            CellItem("Button", IDC_CELL_DELETE, "削除(&D)", kButton | WS_DISABLED, 142, 135, 60, 14),
            CellItem("Static", IDC_CELL_WIDTH_SHARE, "", kLabel, 14, 158, 110, 8),
            CellItem("Static", IDC_CELL_HEIGHT_SHARE, "", kLabel, 130, 158, 110, 8),
        });
}

// This page has no input controls; its one label tells the user that table fonts are set cell by
// cell. The label has an id of its own, so code can still reach it.
CDialogTemplate TableSheetFontTemplate()
{
    return CellPage("　フォント　", {
                                        CellItem("Static", IDC_TABLE_FONT_NOTE,
                                                 "表のフォントは、セルごとに設定します。", kLabel, 14, 14, 234, 20),
                                    });
}

// Unlike the pages, this is a dialog in its own right, so it brings its own OK and Cancel buttons.
CDialogTemplate SplitCellsTemplate()
{
    // The WS_GROUP on OK ends the radio set before it. IDOK is the default button and answers
    // Enter, while IDCANCEL is also what Windows sends for Esc. Both buttons end at 149 + 50 =
    // 199, 7 short of the width of 206.
    return ProgramDialogTemplate(
        "セルの分割", kDialogStyle, 206, 92,
        {
            CellItem("Static", kStatic, "列数(&C):", kLabel, 7, 10, 40, 8),
            CellItem("Edit", IDC_SPLIT_COLUMNS, "", kEdit | WS_GROUP, 50, 8, 40, 12),
            CellItem("Static", kStatic, "行数(&R):", kLabel, 7, 28, 40, 8),
            CellItem("Edit", IDC_SPLIT_ROWS, "", kEdit | WS_GROUP, 50, 26, 40, 12),
            CellItem("Button", kStatic, "複数セル選択処理", kGroup, 7, 44, 136, 42),
            CellItem("Button", IDC_SPLIT_EACH, "それぞれのセルに対して実行(&U)", kFirstRadio, 14, 56, 124, 10),
            CellItem("Button", IDC_SPLIT_MERGE_FIRST, "最初に結合してから実行(&A)", kRadio, 14, 70, 124, 10),
            CellItem("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 149, 7, 50, 14),
            CellItem("Button", IDCANCEL, "キャンセル", kButton, 149, 25, 50, 14),
        });
}

// The three slider rows share one grid: the left text ends at 50 + 24 = 74, where the slider
// begins, and the slider ends at 194, just before the right text at 198.
CDialogTemplate InfluenceConfigTemplate()
{
    // The label and end texts of the transparency row have ids of their own, unlike those of the
    // two rows above, so code can address that whole row. The texts 0% and 90% do not set the
    // slider's range; code that sets the range has to agree with them.
    return CellPage("　構成　",
                    {
                        CellItem("Static", kStatic, "線幅(&W):", kLabel, 7, 9, 40, 8),
                        CellItem("ComboBox", IDC_RIPPLE_WIDTH, "", kCellList | WS_GROUP, 50, 7, 68, 90),
                        CellItem("Static", kStatic, "線色", kLabel, 130, 9, 24, 8),
                        CellItem("Button", IDC_RIPPLE_COLOR, "線色", kButton, 156, 6, 40, 14),
                        CellItem("Static", kStatic, "間隔(&G)", kLabel, 7, 30, 40, 8),
                        CellItem("Static", kStatic, "狭く", kLabel, 50, 30, 24, 8),
                        CellItem("msctls_trackbar32", IDC_RIPPLE_SPACING, "", kCellTrack, 74, 26, 120, 16),
                        CellItem("Static", kStatic, "広く", kLabel, 198, 30, 24, 8),
                        CellItem("Static", kStatic, "湾曲(&C)", kLabel, 7, 50, 40, 8),
                        CellItem("Static", kStatic, "小さく", kLabel, 50, 50, 24, 8),
                        CellItem("msctls_trackbar32", IDC_RIPPLE_CURVE, "", kCellTrack, 74, 46, 120, 16),
                        CellItem("Static", kStatic, "大きく", kLabel, 198, 50, 24, 8),
                        CellItem("Static", IDC_RIPPLE_TRANSPARENCY_LABEL, "透明度(&R):", kLabel, 7, 70, 40, 8),
                        CellItem("Static", IDC_RIPPLE_TRANSPARENCY_LOW, "0%", kLabel, 50, 70, 24, 8),
                        CellItem("msctls_trackbar32", IDC_CELL_PAGE_TRANSPARENCY, "", kCellTrack, 74, 66, 120, 16),
                        CellItem("Static", IDC_RIPPLE_TRANSPARENCY_HIGH, "90%", kLabel, 198, 70, 24, 8),
                        CellItem("Button", kStatic, "サンプル", kGroup, 7, 88, 248, 84),
                        CellItem("Static", IDC_CELL_PAGE_SAMPLE, "", kLabel, 14, 100, 234, 66),
                    });
}

// The page is kept in a variable rather than returned at once, because CellItem takes no list
// entries and they have to be added afterwards.
CDialogTemplate BracketConfigTemplate()
{
    CDialogTemplate t =
        CellPage("　　構成　　",
                 {
                     CellItem("Static", kStatic, "線幅(&W):", kLabel, 7, 9, 40, 8),
                     CellItem("ComboBox", IDC_BRACKET_WIDTH, "", kCellList | WS_GROUP, 50, 7, 68, 90),
                     CellItem("Static", kStatic, "線種(&T):", kLabel, 7, 27, 40, 8),
                     CellItem("ComboBox", IDC_BRACKET_STYLE, "", kCellList, 50, 25, 68, 90),
                     CellItem("Static", kStatic, "枠色", kLabel, 7, 45, 40, 8),
                     CellItem("Button", IDC_BRACKET_COLOR, "枠色", kButton, 50, 42, 40, 14),
                     CellItem("Static", kStatic, "丸み(&R)：", kLabel, 130, 9, 40, 8),
                     CellItem("Edit", IDC_BRACKET_ROUND, "", kEdit | WS_GROUP, 172, 7, 36, 12),
                     CellItem("ComboBox", IDC_BRACKET_ROUND_UNIT, "", kCellList | CBS_HASSTRINGS, 172, 25, 76, 60),
                     CellItem("Static", kStatic, "透明度(&R):", kLabel, 7, 66, 40, 8),
                     CellItem("msctls_trackbar32", IDC_CELL_PAGE_TRANSPARENCY, "", kCellTrack, 50, 62, 110, 16),
                     CellItem("Button", kStatic, "サンプル", kGroup, 7, 84, 248, 88),
                     CellItem("Static", IDC_CELL_PAGE_SAMPLE, "", kLabel, 14, 96, 234, 70),
                 });
    // Finds the unit list by id, so moving it among the items does no harm. The loop takes the
    // item by reference; a copy would lose the strings. The entries are converted to code page 932
    // and appended in order, percent first and pixel second, and as the list has no CBS_SORT those
    // become indexes 0 and 1. Code that reads the selection by index depends on this order.
    for (CDialogItemTemplate& item : t.items)
        if (item.nID == IDC_BRACKET_ROUND_UNIT)
            for (const char* unit : {"パーセント", "ピクセル"})
                item.initStrings.push_back(Utf8ToCp932(unit));
    return t;
}

// The pattern colour's label has its own id beside that of its button, so code can treat the two
// as a pair. The background colour's label has none.
CDialogTemplate BackgroundConfigTemplate()
{
    // The pattern drop list takes the place of its placeholder 1091.
    return CellPage("　　背景　　",
                    {
                        CellItem("Static", kStatic, "背景色(&B):", kLabel, 7, 9, 46, 8),
                        CellItem("Button", IDC_BACK_COLOR, "背景色", kButton | WS_GROUP, 56, 6, 40, 14),
                        CellItem("Static", kStatic, "パターン(&P):", kLabel, 7, 27, 46, 8),
                        CellItem("Static", IDC_BACK_PATTERN, "", kLabel | WS_BORDER, 56, 25, 58, 14),
                        CellItem("Static", IDC_BACK_PATTERN_COLOR_LABEL, "前景色(&F):", kLabel, 7, 45, 46, 8),
                        CellItem("Button", IDC_BACK_PATTERN_COLOR, "前景色", kButton, 56, 42, 40, 14),
                        CellItem("Button", kStatic, "サンプル", kGroup, 7, 64, 248, 108),
                        CellItem("Static", IDC_CELL_PAGE_SAMPLE, "", kLabel, 14, 76, 234, 90),
                    });
}

} // namespace

// The ids are added in ascending order, from 349 to 919.
void AddCellDialogTemplates(CDialogTemplateTable& table)
{
    table.Add(IDD_BRACKET_CONFIG, BracketConfigTemplate());
    table.Add(IDD_SPLIT_CELLS, SplitCellsTemplate());
    table.Add(IDD_TABLE_CELL, TableCellTemplate());
    table.Add(IDD_INFLUENCE_CONFIG, InfluenceConfigTemplate());
    table.Add(IDD_TABLE_SHEET_FONT, TableSheetFontTemplate());
    table.Add(IDD_BACKGROUND_CONFIG, BackgroundConfigTemplate());
}
