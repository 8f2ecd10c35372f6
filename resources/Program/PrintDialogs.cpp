/*
 * Builds the templates of three print dialogs, for split printing, for several pages on a sheet
 * and for a warning before a slow print, and adds them to the program's template table. Each is
 * one list of items at absolute positions, in tab order. The first two share the ids for portrait,
 * landscape and the sample, which works because ids need to be unique just within one dialog.
 */
#include "resources/Program/PrintDialogs.h"

#include "framework/win/ComboBox.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/WinDefs.h"
#include "resources/Program/ProgramDialogItems.h"

namespace
{

using namespace ProgramDialogStyles;

// Passes its arguments on unchanged; the short name keeps the long item lists below readable.
CDialogItemTemplate PrintItem(const char* cls, UINT id, const char* utf8, DWORD style, int x, int y, int cx, int cy)
{
    return ProgramDialogItem(cls, id, utf8, style, x, y, cx, cy);
}

// Pick-only lists with no CBS_SORT, so entries stay in the order in which code adds them. The
// templates here give them no entries.
constexpr DWORD kPrintList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;

CDialogTemplate SplitPrintTemplate()
{
    // The sheets picture lies inside the group box around it: x = 196 to 325 in 194 to 327, and y
    // = 16 to 115 in 7 to 117, with more room at the top for the caption. IDC_PRINT_SAMPLE is that
    // group box here, while in the n-up dialog the same id is a static control. WS_GROUP on the
    // scale edit ends the radio group of the two orientations.
    return ProgramDialogTemplate(
        "分割印刷設定", kDialogStyle, 334, 170,
        {
            PrintItem("Button", kStatic, "用紙", kGroup, 7, 7, 180, 52),
            PrintItem("Static", kStatic, "サイズ(&Z):", kLabel, 14, 21, 44, 8),
            PrintItem("ComboBox", IDC_SPLIT_PAPER, "", kPrintList | WS_GROUP, 62, 19, 118, 160),
            PrintItem("Static", kStatic, "給紙方法(&S):", kLabel, 14, 39, 46, 8),
            PrintItem("ComboBox", IDC_SPLIT_SOURCE, "", kPrintList | WS_GROUP, 62, 37, 118, 160),
            PrintItem("Button", kStatic, "用紙の向き", kGroup, 7, 63, 180, 40),
            PrintItem("Static", IDC_SPLIT_ORIENT_ICON, "", SS_ICON | SS_CENTERIMAGE, 14, 73, 24, 24),
            PrintItem("Button", IDC_PRINT_PORTRAIT, "縦(&O)", kFirstRadio, 50, 73, 50, 10),
            PrintItem("Button", IDC_PRINT_LANDSCAPE, "横(&A)", kRadio, 50, 87, 50, 10),
            PrintItem("Static", kStatic, "印刷倍率(&P):", kLabel, 7, 112, 50, 8),
            PrintItem("Edit", IDC_SPLIT_SCALE, "", kEdit | WS_GROUP, 62, 110, 40, 12),
            PrintItem("Static", kStatic, "%", kLabel, 106, 112, 10, 8),
            PrintItem("Static", kStatic,
                      "用紙に収まらない部分は、指定した印刷倍率のまま複数の用紙に分けて印刷されます。", kLabel, 7, 128,
                      180, 24),
            PrintItem("Button", IDC_PRINT_SAMPLE, "状態", kGroup, 194, 7, 133, 110),
            PrintItem("Static", IDC_SPLIT_SHEETS, "", SS_LEFT, 196, 16, 129, 99),
            PrintItem("Static", IDC_SPLIT_RESULT, "", kLabel, 194, 121, 133, 18),
            PrintItem("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 221, 149, 50, 14),
            PrintItem("Button", IDCANCEL, "キャンセル", kButton, 277, 149, 50, 14),
        });
}

CDialogTemplate NupPrintTemplate()
{
    // Holds three separate radio groups, for layout, orientation and separator, each begun by
    // kFirstRadio; a button added without care for its place in the list would join the group
    // before it. WS_GROUP on the memo check closes the layout group, and on the left margin edit
    // it closes the separators. The ids inside a group run without a gap (1301 to 1303, 1112 to
    // 1113, 1305 to 1309), so a range call such as CheckRadioButton can take them. The layout
    // pictures and their buttons share a column step of 64: 14, 78, 142 and 18, 82, 146. All
    // mnemonics in this dialog differ, so a new control needs an unused letter.
    return ProgramDialogTemplate(
        "詰め込み印刷設定", kDialogStyle, 354, 246,
        {
            PrintItem("Button", kStatic, "レイアウト", kGroup, 7, 7, 200, 76),
            PrintItem("Static", IDC_NUP_PICTURE_2, "", SS_ICON | SS_CENTERIMAGE, 14, 18, 56, 30),
            PrintItem("Static", IDC_NUP_PICTURE_4, "", SS_ICON | SS_CENTERIMAGE, 78, 18, 56, 30),
            PrintItem("Static", IDC_NUP_PICTURE_8, "", SS_ICON | SS_CENTERIMAGE, 142, 18, 56, 30),
            PrintItem("Button", IDC_NUP_LAYOUT_2, "２ページ(&2)", kFirstRadio, 18, 52, 52, 10),
            PrintItem("Button", IDC_NUP_LAYOUT_4, "４ページ(&4)", kRadio, 82, 52, 52, 10),
            PrintItem("Button", IDC_NUP_LAYOUT_8, "８ページ(&8)", kRadio, 146, 52, 52, 10),
            PrintItem("Button", IDC_NUP_MEMO, "メモ欄を付ける(&M)", kCheck | WS_GROUP, 14, 68, 120, 10),
            PrintItem("Button", kStatic, "印刷の向き", kGroup, 7, 87, 200, 34),
            PrintItem("Static", IDC_NUP_ORIENT_ICON, "", SS_ICON | SS_CENTERIMAGE, 14, 96, 22, 22),
            PrintItem("Button", IDC_PRINT_PORTRAIT, "縦(&P)", kFirstRadio, 46, 102, 44, 10),
            PrintItem("Button", IDC_PRINT_LANDSCAPE, "横(&L)", kRadio, 96, 102, 44, 10),
            PrintItem("Button", kStatic, "区切り", kGroup, 7, 125, 200, 38),
            PrintItem("Button", IDC_NUP_SEP_NONE, "なし(&N)", kFirstRadio, 14, 137, 40, 10),
            PrintItem("Button", IDC_NUP_SEP_BOUNDARY, "境界線(&I)", kRadio, 58, 137, 50, 10),
            PrintItem("Button", IDC_NUP_SEP_PARTITION, "区画線(&O)", kRadio, 112, 137, 50, 10),
            PrintItem("Button", IDC_NUP_SEP_FRAME, "枠(&A)", kRadio, 14, 150, 40, 10),
            PrintItem("Button", IDC_NUP_SEP_SHADOW, "影付き(&S)", kRadio, 58, 150, 50, 10),
            PrintItem("Button", kStatic, "余白", kGroup, 7, 167, 200, 42),
            PrintItem("Static", kStatic, "左(&F):", kLabel, 14, 181, 24, 8),
            PrintItem("Edit", IDC_NUP_MARGIN_LEFT, "", kEdit | WS_GROUP, 40, 179, 30, 12),
            PrintItem("Static", kStatic, "mm", kLabel, 72, 181, 14, 8),
            PrintItem("Static", kStatic, "上(&T):", kLabel, 106, 181, 24, 8),
            PrintItem("Edit", IDC_NUP_MARGIN_TOP, "", kEdit | WS_GROUP, 132, 179, 30, 12),
            PrintItem("Static", kStatic, "mm", kLabel, 164, 181, 14, 8),
            PrintItem("Static", kStatic, "右(&R):", kLabel, 14, 195, 24, 8),
            PrintItem("Edit", IDC_NUP_MARGIN_RIGHT, "", kEdit | WS_GROUP, 40, 193, 30, 12),
            PrintItem("Static", kStatic, "mm", kLabel, 72, 195, 14, 8),
            PrintItem("Static", kStatic, "下(&B):", kLabel, 106, 195, 24, 8),
            PrintItem("Edit", IDC_NUP_MARGIN_BOTTOM, "", kEdit | WS_GROUP, 132, 193, 30, 12),
            PrintItem("Static", kStatic, "mm", kLabel, 164, 195, 14, 8),
            PrintItem("Button", IDC_NUP_PAGE_HEADERS, "内容のヘッダおよびフッタも印刷する(&C)", kCheck | WS_GROUP, 7,
                      213, 200, 10),
            PrintItem("Button", IDC_NUP_HEADER_FOOTER, "ヘッダおよびフッタの設定(&H)...", kButton | WS_GROUP, 7, 227,
                      120, 14),
            PrintItem("Static", IDC_PRINT_SAMPLE, "サンプル表示域", SS_LEFT, 214, 7, 133, 196),
            PrintItem("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 241, 227, 50, 14),
            PrintItem("Button", IDCANCEL, "キャンセル", kButton, 297, 227, 50, 14),
        });
}

CDialogTemplate PrintCautionTemplate()
{
    // The answers use the standard ids: yes is IDOK and the default button, so Enter continues the
    // print, and no is IDCANCEL, which Esc also sends. The text has four lines, one of them blank,
    // and its height of 48 leaves room for the first sentence to wrap. The check box is
    // independent of the answer, so it can be set with either button.
    return ProgramDialogTemplate(
        "注意", kDialogStyle, 250, 96,
        {
            PrintItem("Static", IDC_CAUTION_ICON, "", SS_ICON, 10, 10, 21, 20),
            PrintItem(
                "Static", IDC_CAUTION_TEXT,
                "印刷に時間の掛かる半透明または影が設定されているオブジェクトが含まれています。\n印刷に数分から数十分"
                "掛かる場合があります。\n\n印刷を継続しますか？",
                kLabel, 40, 10, 203, 48),
            PrintItem("Button", IDC_CAUTION_DONT_SHOW, "今後このダイアログを表示しない(&C)", kCheck, 40, 60, 180, 10),
            PrintItem("Button", IDOK, "はい", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 70, 76, 50, 14),
            PrintItem("Button", IDCANCEL, "いいえ", kButton, 128, 76, 50, 14),
        });
}

} // namespace

// The sole function here that other code can call; the builders above stay private to this source.
void AddPrintDialogTemplates(CDialogTemplateTable& table)
{
    // The ids come from the header, and code that opens a dialog has to use the same ones to find
    // its template.
    table.Add(IDD_SPLIT_PRINT, SplitPrintTemplate());
    table.Add(IDD_NUP_PRINT, NupPrintTemplate());
    table.Add(IDD_PRINT_CAUTION, PrintCautionTemplate());
}
