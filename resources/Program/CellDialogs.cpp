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

constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kTrack = TBS_AUTOTICKS | WS_TABSTOP;
constexpr int kPageWidth = 262;
constexpr int kPageHeight = 178;

CDialogItemTemplate Item(const char* cls, UINT id, const char* utf8, DWORD style, int x, int y, int cx, int cy)
{
    return ProgramDialogItem(cls, id, utf8, style, x, y, cx, cy);
}

CDialogTemplate Page(const char* caption, std::initializer_list<CDialogItemTemplate> items)
{
    return ProgramDialogTemplate(caption, kPageStyle, kPageWidth, kPageHeight, items);
}

CDialogTemplate TableCellTemplate()
{
    return Page(
        "表セル",
        {
            Item("Button", kStatic, "入力方法", kGroup, 7, 4, 248, 48),
            Item("Button", IDC_CELL_TEXT_ONLY, "テキストのみ(&T)", kFirstRadio, 14, 15, 200, 10),
            Item("Button", IDC_CELL_TEXT_OR_MARK, "テキストと評価項目の選択(&B)", kRadio, 14, 27, 200, 10),
            Item("Button", IDC_CELL_MARK_ONLY, "評価項目の選択のみ(&E)", kRadio, 14, 39, 200, 10),
            Item("Button", kStatic, "評価項目", kGroup, 7, 56, 248, 98),
            Item("SysListView32", IDC_CELL_MARKS, "",
                 LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP | WS_GROUP, 14, 67, 120, 80),
            Item("Button", IDC_CELL_ADD, "追加(&A)...", kButton, 142, 67, 60, 14),
            Item("Button", IDC_CELL_MODIFY, "変更(&M)...", kButton | WS_DISABLED, 142, 84, 60, 14),
            Item("Button", IDC_CELL_MOVE_UP, "上へ移動(&U)", kButton | WS_DISABLED, 142, 101, 60, 14),
            Item("Button", IDC_CELL_MOVE_DOWN, "下へ移動(&D)", kButton | WS_DISABLED, 142, 118, 60, 14),
            Item("Button", IDC_CELL_DELETE, "削除(&D)", kButton | WS_DISABLED, 142, 135, 60, 14),
            Item("Static", IDC_CELL_WIDTH_SHARE, "", kLabel, 14, 158, 110, 8),
            Item("Static", IDC_CELL_HEIGHT_SHARE, "", kLabel, 130, 158, 110, 8),
        });
}

CDialogTemplate TableSheetFontTemplate()
{
    return Page("　フォント　", {
                                    Item("Static", IDC_TABLE_FONT_NOTE, "表のフォントは、セルごとに設定します。",
                                         kLabel, 14, 14, 234, 20),
                                });
}

CDialogTemplate SplitCellsTemplate()
{
    return ProgramDialogTemplate(
        "セルの分割", kDialogStyle, 206, 92,
        {
            Item("Static", kStatic, "列数(&C):", kLabel, 7, 10, 40, 8),
            Item("Edit", IDC_SPLIT_COLUMNS, "", kEdit | WS_GROUP, 50, 8, 40, 12),
            Item("Static", kStatic, "行数(&R):", kLabel, 7, 28, 40, 8),
            Item("Edit", IDC_SPLIT_ROWS, "", kEdit | WS_GROUP, 50, 26, 40, 12),
            Item("Button", kStatic, "複数セル選択処理", kGroup, 7, 44, 136, 42),
            Item("Button", IDC_SPLIT_EACH, "それぞれのセルに対して実行(&U)", kFirstRadio, 14, 56, 124, 10),
            Item("Button", IDC_SPLIT_MERGE_FIRST, "最初に結合してから実行(&A)", kRadio, 14, 70, 124, 10),
            Item("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 149, 7, 50, 14),
            Item("Button", IDCANCEL, "キャンセル", kButton, 149, 25, 50, 14),
        });
}

CDialogTemplate InfluenceConfigTemplate()
{
    return Page("　構成　", {
                                Item("Static", kStatic, "線幅(&W):", kLabel, 7, 9, 40, 8),
                                Item("ComboBox", IDC_RIPPLE_WIDTH, "", kList | WS_GROUP, 50, 7, 68, 90),
                                Item("Static", kStatic, "線色", kLabel, 130, 9, 24, 8),
                                Item("Button", IDC_RIPPLE_COLOR, "線色", kButton, 156, 6, 40, 14),
                                Item("Static", kStatic, "間隔(&G)", kLabel, 7, 30, 40, 8),
                                Item("Static", kStatic, "狭く", kLabel, 50, 30, 24, 8),
                                Item("msctls_trackbar32", IDC_RIPPLE_SPACING, "", kTrack, 74, 26, 120, 16),
                                Item("Static", kStatic, "広く", kLabel, 198, 30, 24, 8),
                                Item("Static", kStatic, "湾曲(&C)", kLabel, 7, 50, 40, 8),
                                Item("Static", kStatic, "小さく", kLabel, 50, 50, 24, 8),
                                Item("msctls_trackbar32", IDC_RIPPLE_CURVE, "", kTrack, 74, 46, 120, 16),
                                Item("Static", kStatic, "大きく", kLabel, 198, 50, 24, 8),
                                Item("Static", IDC_RIPPLE_TRANSPARENCY_LABEL, "透明度(&R):", kLabel, 7, 70, 40, 8),
                                Item("Static", IDC_RIPPLE_TRANSPARENCY_LOW, "0%", kLabel, 50, 70, 24, 8),
                                Item("msctls_trackbar32", IDC_CELL_PAGE_TRANSPARENCY, "", kTrack, 74, 66, 120, 16),
                                Item("Static", IDC_RIPPLE_TRANSPARENCY_HIGH, "90%", kLabel, 198, 70, 24, 8),
                                Item("Button", kStatic, "サンプル", kGroup, 7, 88, 248, 84),
                                Item("Static", IDC_CELL_PAGE_SAMPLE, "", kLabel, 14, 100, 234, 66),
                            });
}

CDialogTemplate BracketConfigTemplate()
{
    CDialogTemplate t =
        Page("　　構成　　", {
                                 Item("Static", kStatic, "線幅(&W):", kLabel, 7, 9, 40, 8),
                                 Item("ComboBox", IDC_BRACKET_WIDTH, "", kList | WS_GROUP, 50, 7, 68, 90),
                                 Item("Static", kStatic, "線種(&T):", kLabel, 7, 27, 40, 8),
                                 Item("ComboBox", IDC_BRACKET_STYLE, "", kList, 50, 25, 68, 90),
                                 Item("Static", kStatic, "枠色", kLabel, 7, 45, 40, 8),
                                 Item("Button", IDC_BRACKET_COLOR, "枠色", kButton, 50, 42, 40, 14),
                                 Item("Static", kStatic, "丸み(&R)：", kLabel, 130, 9, 40, 8),
                                 Item("Edit", IDC_BRACKET_ROUND, "", kEdit | WS_GROUP, 172, 7, 36, 12),
                                 Item("ComboBox", IDC_BRACKET_ROUND_UNIT, "", kList | CBS_HASSTRINGS, 172, 25, 76, 60),
                                 Item("Static", kStatic, "透明度(&R):", kLabel, 7, 66, 40, 8),
                                 Item("msctls_trackbar32", IDC_CELL_PAGE_TRANSPARENCY, "", kTrack, 50, 62, 110, 16),
                                 Item("Button", kStatic, "サンプル", kGroup, 7, 84, 248, 88),
                                 Item("Static", IDC_CELL_PAGE_SAMPLE, "", kLabel, 14, 96, 234, 70),
                             });
    for (CDialogItemTemplate& item : t.items)
        if (item.nID == IDC_BRACKET_ROUND_UNIT)
            for (const char* unit : {"パーセント", "ピクセル"})
                item.initStrings.push_back(Utf8ToCp932(unit));
    return t;
}

CDialogTemplate BackgroundConfigTemplate()
{
    // The pattern drop list takes the place of its placeholder 1091.
    return Page("　　背景　　", {
                                    Item("Static", kStatic, "背景色(&B):", kLabel, 7, 9, 46, 8),
                                    Item("Button", IDC_BACK_COLOR, "背景色", kButton | WS_GROUP, 56, 6, 40, 14),
                                    Item("Static", kStatic, "パターン(&P):", kLabel, 7, 27, 46, 8),
                                    Item("Static", IDC_BACK_PATTERN, "", kLabel | WS_BORDER, 56, 25, 58, 14),
                                    Item("Static", IDC_BACK_PATTERN_COLOR_LABEL, "前景色(&F):", kLabel, 7, 45, 46, 8),
                                    Item("Button", IDC_BACK_PATTERN_COLOR, "前景色", kButton, 56, 42, 40, 14),
                                    Item("Button", kStatic, "サンプル", kGroup, 7, 64, 248, 108),
                                    Item("Static", IDC_CELL_PAGE_SAMPLE, "", kLabel, 14, 76, 234, 90),
                                });
}

} // namespace

void AddCellDialogTemplates(CDialogTemplateTable& table)
{
    table.Add(IDD_BRACKET_CONFIG, BracketConfigTemplate());
    table.Add(IDD_SPLIT_CELLS, SplitCellsTemplate());
    table.Add(IDD_TABLE_CELL, TableCellTemplate());
    table.Add(IDD_INFLUENCE_CONFIG, InfluenceConfigTemplate());
    table.Add(IDD_TABLE_SHEET_FONT, TableSheetFontTemplate());
    table.Add(IDD_BACKGROUND_CONFIG, BackgroundConfigTemplate());
}
