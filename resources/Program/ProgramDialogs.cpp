/*
 * Builds dialog templates in code and hands them to the framework as one table. Each template
 * function returns its template by value, made of ProgramItem calls for the controls and a Dialog
 * call for the caption, size and frame style. ProgramDialogTemplates collects these, together with
 * what the Add functions from the other headers put in, into a static table on its first call and
 * returns that same table afterwards. RegisterProgramDialogs passes the table's address to the
 * framework. The order of the items within a template matters: it sets the tab order, the extent
 * of the radio groups and the control a label's access key leads to.
 */
#include "resources/Program/ProgramDialogs.h"
#include "resources/Program/AppCommandDialogs.h"
#include "resources/Program/CardDialogs.h"
#include "resources/Program/CellDialogs.h"
#include "resources/Program/DesktopDialogs.h"
#include "resources/Program/ExportDialogs.h"
#include "resources/Program/FigureDialogs.h"
#include "resources/Program/FolderLinkDialogs.h"
#include "resources/Program/FolderPropertyDialogs.h"
#include "resources/Program/FontDialogs.h"
#include "resources/Program/FrameDialogs.h"
#include "resources/Program/HtmlExportDialogs.h"
#include "resources/Program/IconDialogs.h"
#include "resources/Program/LinkDialogs.h"
#include "resources/Program/MailDialogs.h"
#include "resources/Program/NoteDialogs.h"
#include "resources/Program/OleDialogs.h"
#include "resources/Program/OperationDialogs.h"
#include "resources/Program/OptionDialogs.h"
#include "resources/Program/PageDialogs.h"
#include "resources/Program/PartsDialogs.h"
#include "resources/Program/PictureDialogs.h"
#include "resources/Program/PrintDialogs.h"
#include "resources/Program/ProgramDialogItems.h"
#include "resources/Program/ShellDialogs.h"
#include "resources/Program/ShortcutDialogs.h"
#include "resources/Program/SmallDialogs.h"
// the presentation setup pages and the page-view settings
#include "resources/Program/PresentationDialogs.h"
#include "resources/Program/SlideShowResources.h"
#include "resources/Program/SystemDialogs.h"
#include "resources/Program/TextAlignDialogs.h"
#include "resources/Program/ToolBarDialogs.h"
#include "resources/Program/ValueDialogs.h"
#include "resources/Program/WizardDialogs.h"

#include "framework/core/CodePage.h"
#include "framework/win/ComboBox.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/DialogItem.h"
#include "framework/win/ListBox.h"
#include "framework/win/ListCtrl.h"
#include "framework/win/WinDefs.h"
#include "resources/Program/GanttDialogs.h"
#include "resources/Program/GanttTaskDialogs.h"
#include "resources/Program/LinkPageDialogs.h"

#include <initializer_list>

namespace
{

using namespace ProgramDialogStyles;

// The place and size are in dialog units, which scale with the dialog's font, not in pixels. An
// ampersand in the text marks the access key, and an empty text is given where the control has no
// caption or gets its content later.
CDialogItemTemplate ProgramItem(const char* cls, UINT id, const char* utf8, DWORD style, int x, int y, int cx, int cy)
{
    return ProgramDialogItem(cls, id, utf8, style, x, y, cx, cy);
}

// Fixes the style to kDialogStyle, a captioned popup with a modal frame, so a template that needs
// kPageStyle or another style has to call ProgramDialogTemplate itself. The items are copied into
// the template in the order given, so the list may be a temporary, and an empty list is fine when
// the caller appends the items afterwards.
CDialogTemplate Dialog(const char* caption, int cx, int cy, std::initializer_list<CDialogItemTemplate> items)
{
    return ProgramDialogTemplate(caption, kDialogStyle, cx, cy, items);
}

// All twelve radios form one group. Only the first has WS_GROUP, and the group runs in item order,
// across both columns and the three wide rows, until the percent edit's own WS_GROUP ends it. A
// radio added after the edit would fall outside, and choosing it would not clear the others. The
// edit follows the last radio directly and stands on its row, two units higher (110 against 112)
// so that the texts line up.
CDialogTemplate ZoomTemplate()
{
    // The fit radio's text is chosen when the dialog opens.
    return Dialog("表示倍率", 196, 128,
                  {
                      ProgramItem("Button", IDC_ZOOM_25, "２５％(&1)", kRadio | WS_GROUP | WS_TABSTOP, 10, 10, 56, 10),
                      ProgramItem("Button", IDC_ZOOM_50, "５０％(&2)", kRadio, 10, 24, 56, 10),
                      ProgramItem("Button", IDC_ZOOM_75, "７５％(&3)", kRadio, 10, 38, 56, 10),
                      ProgramItem("Button", IDC_ZOOM_100, "１００％(&N)", kRadio, 10, 52, 56, 10),
                      ProgramItem("Button", IDC_ZOOM_150, "１５０％(&4)", kRadio, 10, 66, 56, 10),
                      ProgramItem("Button", IDC_ZOOM_200, "２００％(&5)", kRadio, 72, 10, 56, 10),
                      ProgramItem("Button", IDC_ZOOM_400, "４００％(&6)", kRadio, 72, 24, 56, 10),
                      ProgramItem("Button", IDC_ZOOM_600, "６００％(&7)", kRadio, 72, 38, 56, 10),
                      ProgramItem("Button", IDC_ZOOM_800, "８００％(&8)", kRadio, 72, 52, 56, 10),
                      ProgramItem("Button", IDC_ZOOM_FIT, "ページの横に合わせる(&S)", kRadio, 10, 84, 118, 10),
                      ProgramItem("Button", IDC_ZOOM_WHOLE, "ページ全体を表示する(&A)", kRadio, 10, 98, 118, 10),
                      ProgramItem("Button", IDC_ZOOM_OTHER, "その他(&O)", kRadio, 10, 112, 54, 10),
                      ProgramItem("Edit", IDC_ZOOM_PERCENT, "", kEdit | WS_GROUP, 66, 110, 44, 13),
                      ProgramItem("Static", kStatic, "％", kLabel, 112, 112, 12, 10),
                      ProgramItem("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 138, 8, 50, 14),
                      ProgramItem("Button", IDCANCEL, "キャンセル", kButton, 138, 26, 50, 14),
                  });
}

// The nine label and edit pairs come from one row helper, so the columns and the spacing are set
// in a single place. The check box and the buttons below them have fixed positions and do not move
// when a row is added or the last one grows.
CDialogTemplate FileInfoTemplate()
{
    // Rows are 18 units apart. The edits are 13 high, which leaves 5 units between two of them.
    constexpr int xLabel = 7, cxLabel = 52, xEdit = 62, cxEdit = 190, dy = 18;
    // Returns the label and the edit of row n as a pair. The label stands two units lower than the
    // edit to line up with the text in it: row 2 has its label at 9 + 2 * 18 = 45 and its edit at
    // 43. The style is added to kEdit, so a row can add flags but not drop the border, the tab
    // stop or the horizontal scrolling.
    auto row = [&](int n, UINT id, const char* label, DWORD style = 0, int cy = 13) {
        return std::pair{ProgramItem("Static", kStatic, label, kLabel, xLabel, 9 + n * dy, cxLabel, 10),
                         ProgramItem("Edit", id, "", kEdit | style, xEdit, 7 + n * dy, cxEdit, cy)};
    };
    // Read-only rather than disabled, so the name can still be selected and copied.
    const auto name = row(0, IDC_INFO_FILE_NAME, "ファイル名:", ES_READONLY);
    const auto theme = row(1, IDC_INFO_THEME, "テーマ(&T):");
    const auto subject = row(2, IDC_INFO_SUBJECT, "説明(&S):");
    const auto author = row(3, IDC_INFO_AUTHOR, "作成者(&A):");
    const auto manager = row(4, IDC_INFO_MANAGER, "管理者(&M):");
    const auto company = row(5, IDC_INFO_COMPANY, "会社名(&O):");
    const auto category = row(6, IDC_INFO_CATEGORY, "カテゴリ(&E):");
    const auto keywords = row(7, IDC_INFO_KEYWORDS, "キーワード(K):");
    // ES_WANTRETURN lets Enter start a new line here instead of pressing the default OK button.
    // The edit starts at 7 + 8 * 18 = 151 and is 40 high, so it ends at 191, three units above the
    // check box at 194. A taller edit would run into it.
    const auto comments =
        row(8, IDC_INFO_COMMENTS, "コメント(C):", ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL, 40);
    // Each label has to stand right before its edit: a static cannot take the focus, so its access
    // key moves on to the next control in item order that can. Swapping a pair, or putting another
    // control between, would send the key to the wrong field.
    return Dialog(
        "ファイル情報", 260, 228,
        {
            name.first,
            name.second,
            theme.first,
            theme.second,
            subject.first,
            subject.second,
            author.first,
            author.second,
            manager.first,
            manager.second,
            company.first,
            company.second,
            category.first,
            category.second,
            keywords.first,
            keywords.second,
            comments.first,
            comments.second,
            ProgramItem("Button", IDC_INFO_COMPRESS, "圧縮保存(&P)", BS_AUTOCHECKBOX | WS_TABSTOP, xEdit, 194, 80, 10),
            ProgramItem("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 148, 208, 50, 14),
            ProgramItem("Button", IDCANCEL, "キャンセル", kButton, 202, 208, 50, 14),
        });
}

// The parts fill the frame exactly, one unit inside its line. The frame covers 7 to 199 across and
// 7 to 119 down; the icon takes 8 to 44 across, and the two back panels 44 to 198, meeting at 34
// down. Resizing one part means adjusting its neighbours. The two text controls carry texts of
// their own, which show unless the dialog replaces them; the longer one says that no data was
// found.
CDialogTemplate OnePointTemplate()
{
    // The panels come first so the texts and the icon paint over them.
    return Dialog("ワンポイント", 262, 146,
                  {
                      ProgramItem("Static", IDC_ONE_POINT_FRAME, "", SS_BLACKFRAME, 7, 7, 192, 112),
                      ProgramItem("Static", IDC_ONE_POINT_TITLE_BACK, "", kLabel, 44, 8, 154, 26),
                      ProgramItem("Static", IDC_ONE_POINT_TEXT_BACK, "", kLabel, 44, 34, 154, 84),
                      ProgramItem("Static", IDC_ONE_POINT_ICON, "", SS_ICON | SS_CENTERIMAGE, 8, 8, 36, 110),
                      ProgramItem("Static", IDC_ONE_POINT_TITLE, "便利な使い方．．．", kLabel, 52, 14, 140, 16),
                      ProgramItem("Static", IDC_ONE_POINT_TEXT,
                                  "ワンポイントのデータが見つかりません。\nワンポイントは使用できません。", kLabel, 52,
                                  38, 140, 76),
                      ProgramItem("Button", IDC_ONE_POINT_SHOW, "起動時にワンポイントを表示する(&S)",
                                  BS_AUTOCHECKBOX | WS_TABSTOP, 7, 126, 150, 10),
                      ProgramItem("Button", IDOK, "閉じる", BS_DEFPUSHBUTTON | WS_TABSTOP, 206, 7, 50, 14),
                      ProgramItem("Button", IDC_ONE_POINT_NEXT, "次を表示(&N)", kButton, 206, 25, 50, 14),
                  });
}

// The dialog has an OK button but no cancel button. The labels use kStatic because nothing
// addresses them, while the two edits need ids of their own so that their texts can be read.
CDialogTemplate UserInfoTemplate()
{
    // The explanation, both edits and the button all end at 225 across (for example 58 + 167 and
    // 175 + 50), which leaves the same 7 units at the right edge as at the left.
    return Dialog(
        "Tivane", 232, 92,
        {
            ProgramItem(
                "Static", kStatic,
                "ここで入力された情報が注記に設定されます。\n後で修正する場合には、初期設定の注記タブで修正します。",
                kLabel, 7, 7, 218, 24),
            ProgramItem("Static", kStatic, "作成者(&A):", kLabel, 7, 40, 48, 10),
            ProgramItem("Edit", IDC_USER_INFO_AUTHOR, "", kEdit, 58, 38, 167, 13),
            ProgramItem("Static", kStatic, "場所(&P):", kLabel, 7, 58, 48, 10),
            ProgramItem("Edit", IDC_USER_INFO_PLACE, "", kEdit, 58, 56, 167, 13),
            ProgramItem("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 175, 74, 50, 14),
        });
}

// The command buttons act on the list beside them, and the usual ids have other captions here:
// IDOK carries the caption for showing a window and is the default button, so Enter presses it,
// while IDCANCEL carries the caption for ending the dialog.
CDialogTemplate WindowListTemplate()
{
    // LBS_EXTENDEDSEL allows several rows to be selected with Shift and Ctrl, so the selection has
    // to be read as a set and not as one current row. LBS_SORT orders the rows by text, so a row's
    // index does not tell which window was added first; the link from row to window has to be kept
    // with the row. LBS_NOTIFY makes the list report selection changes and double clicks to the
    // dialog.
    return Dialog(
        "ウィンドウの一覧", 274, 140,
        {
            ProgramItem("Static", kStatic, "ウィンドウの選択(&W):", kLabel, 7, 7, 170, 10),
            ProgramItem("ListBox", IDC_WINDOW_LIST, "",
                        LBS_NOTIFY | LBS_SORT | LBS_EXTENDEDSEL | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 7, 18, 170, 115),
            ProgramItem("Button", IDOK, "表示", BS_DEFPUSHBUTTON | WS_TABSTOP, 184, 18, 82, 14),
            ProgramItem("Button", IDC_WINDOW_SAVE, "上書き保存(&S)", kButton, 184, 36, 82, 14),
            ProgramItem("Button", IDC_WINDOW_CLOSE, "ウィンドウを閉じる(&C)", kButton, 184, 54, 82, 14),
            ProgramItem("Button", IDC_WINDOW_TILE_HORZ, "上下に表示(&H)", kButton, 184, 72, 82, 14),
            ProgramItem("Button", IDC_WINDOW_TILE_VERT, "左右に表示(&V)", kButton, 184, 90, 82, 14),
            ProgramItem("Button", IDCANCEL, "終了", kButton, 184, 119, 82, 14),
        });
}

// The list is a report view without a header, so it still needs a column inserted at run time
// before its rows can show. LVS_SHOWSELALWAYS keeps the chosen style marked while the focus is on
// one of the buttons, and LVS_SINGLESEL limits the choice to one style at a time. The list and the
// sample both end at 179 down (7 + 172 and 136 + 43).
CDialogTemplate TextStyleTemplate()
{
    // The description's tabs line up its values; the sample is drawn by
    // the dialog.
    return Dialog(
        "スタイル", 318, 186,
        {
            ProgramItem("SysListView32", IDC_TEXT_STYLE_LIST, "",
                        LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER | WS_BORDER | WS_TABSTOP, 7,
                        7, 110, 172),
            ProgramItem("Static", IDC_TEXT_STYLE_DESCRIPTION, "", kLabel, 124, 7, 128, 124),
            ProgramItem("Static", IDC_TEXT_STYLE_SAMPLE, "Aa亜あア", kLabel | WS_BORDER, 124, 136, 128, 43),
            ProgramItem("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 260, 7, 50, 14),
            ProgramItem("Button", IDCANCEL, "キャンセル", kButton, 260, 24, 50, 14),
            ProgramItem("Button", IDC_TEXT_STYLE_APPLY, "適用(&A)", kButton, 260, 41, 50, 14),
            ProgramItem("Button", IDC_TEXT_STYLE_ADD, "追加(&A)...", kButton, 260, 66, 50, 14),
            ProgramItem("Button", IDC_TEXT_STYLE_MODIFY, "変更(&M)...", kButton, 260, 83, 50, 14),
            ProgramItem("Button", IDC_TEXT_STYLE_DELETE, "削除(&D)", kButton, 260, 100, 50, 14),
        });
}

// Two independent radio groups, one for each direction. Without WS_GROUP on the first vertical
// radio and on the box before it, all eight radios would be one group, and choosing a vertical
// alignment would clear the horizontal one.
CDialogTemplate TextAlignTemplate()
{
    // The sample's WS_GROUP closes the vertical group, so radios added for that direction have to
    // go before it. The two boxes are 96 wide at 7 and 109, and the sample below spans both, from
    // 7 to 205.
    return Dialog(
        "テキスト", 212, 150,
        {
            ProgramItem("Button", kStatic, "横方向", BS_GROUPBOX, 7, 7, 96, 70),
            ProgramItem("Button", IDC_TEXT_ALIGN_LEFT, "左揃え(&L)", kRadio | WS_GROUP | WS_TABSTOP, 15, 20, 80, 10),
            ProgramItem("Button", IDC_TEXT_ALIGN_CENTER, "中央揃え(&C)", kRadio, 15, 34, 80, 10),
            ProgramItem("Button", IDC_TEXT_ALIGN_RIGHT, "右揃え(&R)", kRadio, 15, 48, 80, 10),
            ProgramItem("Button", IDC_TEXT_ALIGN_JUSTIFY, "均等揃え(&J)", kRadio, 15, 62, 80, 10),
            ProgramItem("Button", kStatic, "縦方向", BS_GROUPBOX | WS_GROUP, 109, 7, 96, 70),
            ProgramItem("Button", IDC_TEXT_ALIGN_TOP, "上揃え(&T)", kRadio | WS_GROUP | WS_TABSTOP, 117, 20, 80, 10),
            ProgramItem("Button", IDC_TEXT_ALIGN_MIDDLE, "中央揃え(&E)", kRadio, 117, 34, 80, 10),
            ProgramItem("Button", IDC_TEXT_ALIGN_BOTTOM, "下揃え(&B)", kRadio, 117, 48, 80, 10),
            ProgramItem("Button", IDC_TEXT_ALIGN_VJUSTIFY, "均等揃え(&I)", kRadio, 117, 62, 80, 10),
            ProgramItem("Static", IDC_TEXT_ALIGN_SAMPLE, "あいうえお\nかきくけこ\nABCDE abcde", kLabel | WS_GROUP, 7,
                        84, 198, 59),
        });
}

// Holds two radio groups, the number of colours and the direction. The first colour button's
// WS_GROUP ends the former, and the first arrow's WS_GROUP ends the latter, so the colour buttons
// have to stay between the two sets or the sets would merge unless the first direction radio kept
// its own WS_GROUP.
CDialogTemplate GradientTemplate()
{
    // The arrow buttons show icons, set when the dialog opens.
    constexpr DWORD kArrow = BS_PUSHBUTTON | BS_BITMAP | WS_TABSTOP;
    // The arrows have an empty text because BS_BITMAP makes a button show an image in place of its
    // caption. They stand in a row under the preview, 11 wide and 12 apart, from 142 to 189, which
    // is about the preview's width of 46.
    return Dialog(
        "グラデーションの設定", 250, 100,
        {
            ProgramItem("Button", IDC_GRADIENT_TWO, "２色(&T)", kRadio | WS_GROUP | WS_TABSTOP, 7, 7, 44, 10),
            ProgramItem("Button", IDC_GRADIENT_THREE, "３色(&R)", kRadio, 54, 7, 44, 10),
            ProgramItem("Button", IDC_GRADIENT_COLOR1, "第１色", kButton | WS_GROUP, 7, 21, 40, 16),
            ProgramItem("Button", IDC_GRADIENT_COLOR2, "第２色", kButton, 51, 21, 40, 16),
            ProgramItem("Button", IDC_GRADIENT_COLOR3, "第３色", kButton, 95, 21, 40, 16),
            ProgramItem("Button", IDC_GRADIENT_VERT, "上から下へ(&V)", kRadio | WS_GROUP | WS_TABSTOP, 7, 45, 90, 10),
            ProgramItem("Button", IDC_GRADIENT_HORZ, "左から右へ(&H)", kRadio, 7, 59, 90, 10),
            ProgramItem("Button", IDC_GRADIENT_CENTRE, "中から外へ(&C)", kRadio, 7, 73, 90, 10),
            ProgramItem("Static", IDC_GRADIENT_PREVIEW, "", kLabel, 142, 7, 46, 66),
            ProgramItem("Button", IDC_GRADIENT_UP, "", kArrow | WS_GROUP, 142, 77, 11, 14),
            ProgramItem("Button", IDC_GRADIENT_DOWN, "", kArrow, 154, 77, 11, 14),
            ProgramItem("Button", IDC_GRADIENT_LEFT, "", kArrow, 166, 77, 11, 14),
            ProgramItem("Button", IDC_GRADIENT_RIGHT, "", kArrow, 178, 77, 11, 14),
            ProgramItem("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 194, 7, 50, 14),
            ProgramItem("Button", IDCANCEL, "キャンセル", kButton, 194, 25, 50, 14),
        });
}

// The unit radios say how the two numbers are to be read, so the same edits serve pixels and
// percentages.
CDialogTemplate RoundRectTemplate()
{
    // The horizontal edit's WS_GROUP ends the radio group. Each label comes directly before its
    // edit so that its access key reaches it, as in the other templates.
    return Dialog(
        "角丸矩形の設定", 186, 60,
        {
            ProgramItem("Button", IDC_ROUND_PIXELS, "ピクセル(&X)", kRadio | WS_GROUP | WS_TABSTOP, 7, 7, 70, 10),
            ProgramItem("Button", IDC_ROUND_PERCENT, "パーセンテージ(&P)", kRadio, 7, 21, 80, 10),
            ProgramItem("Static", kStatic, "横(&H):", kLabel, 7, 41, 26, 10),
            ProgramItem("Edit", IDC_ROUND_HORZ, "", kEdit | WS_GROUP, 34, 39, 30, 13),
            ProgramItem("Static", kStatic, "縦(&V):", kLabel, 70, 41, 26, 10),
            ProgramItem("Edit", IDC_ROUND_VERT, "", kEdit | WS_GROUP, 97, 39, 30, 13),
            ProgramItem("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 130, 7, 50, 14),
            ProgramItem("Button", IDCANCEL, "キャンセル", kButton, 130, 25, 50, 14),
        });
}

// Both forms of the step control are in the template, each with ids of its own including the box
// and the label, so that the dialog can show one set and hide the other. A control added to either
// set needs its own id too; with kStatic it could not be picked out.
CDialogTemplate GridTemplate()
{
    // The step radios and the step edit share one place: the unit shows one
    // of them.
    constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP;
    // The step box's WS_GROUP ends the dot, cross, line and hidden radios, and the step label's
    // WS_GROUP ends the step radios, which keeps the two choices apart. The five step captions
    // start with different digits (4, 8, 1, 3, 6), so each has its own access key. A drop-down
    // combo box's height includes its opened list, which is why the unit list is 70 high although
    // the next row starts 20 units below it. CBS_HASSTRINGS keeps the colour rows' strings in the
    // combo box while the drawing is left to the owner.
    return Dialog(
        "格子の設定", 216, 112,
        {
            ProgramItem("Button", IDC_GRID_ON, "格子を設定(&G)", BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 7, 7, 100,
                        10),
            ProgramItem("ComboBox", IDC_GRID_UNIT, "", kList, 7, 21, 80, 70),
            ProgramItem("Button", IDC_GRID_DOT, "点(&D)", kRadio | WS_GROUP | WS_TABSTOP, 7, 41, 34, 10),
            ProgramItem("Button", IDC_GRID_CROSS, "十字(&C)", kRadio, 43, 41, 40, 10),
            ProgramItem("Button", IDC_GRID_LINE, "線(&L)", kRadio, 85, 41, 34, 10),
            ProgramItem("Button", IDC_GRID_HIDDEN, "非表示(&N)", kRadio, 121, 41, 54, 10),
            ProgramItem("Button", IDC_GRID_STEP_BOX, "間隔", BS_GROUPBOX | WS_GROUP, 7, 55, 150, 26),
            ProgramItem("Button", IDC_GRID_STEP_4, "&4", kRadio | WS_GROUP | WS_TABSTOP, 14, 66, 24, 10),
            ProgramItem("Button", IDC_GRID_STEP_8, "&8", kRadio, 42, 66, 24, 10),
            ProgramItem("Button", IDC_GRID_STEP_16, "&16", kRadio, 70, 66, 26, 10),
            ProgramItem("Button", IDC_GRID_STEP_32, "&32", kRadio, 98, 66, 26, 10),
            ProgramItem("Button", IDC_GRID_STEP_64, "&64", kRadio, 126, 66, 26, 10),
            ProgramItem("Static", IDC_GRID_STEP_LABEL, "間隔(&S):", kLabel | WS_GROUP, 7, 63, 40, 10),
            ProgramItem("Edit", IDC_GRID_STEP, "", kEdit | WS_GROUP, 50, 61, 40, 13),
            ProgramItem("ComboBox", IDC_GRID_COLOR, "", kList | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 7, 89, 90, 100),
            ProgramItem("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 160, 7, 50, 14),
            ProgramItem("Button", IDCANCEL, "キャンセル", kButton, 160, 25, 50, 14),
        });
}

// ---- the page setup page and the page template editor

constexpr DWORD kGroupBox = BS_GROUPBOX;
// Unlike kList in GridTemplate this has no WS_GROUP, so a combo box that has to end a radio group
// adds it where it is used.
constexpr DWORD kDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;

// The paper kinds are filled in by the page; the edits' spins are their own.
CDialogTemplate PageSetupTemplate()
{
    // The unit label stands behind a number edit. The calls below place it 4 units past the edit's
    // right end and 2 below its top: the paper width edit covers 64 to 116 at 35, so its label is
    // at 120, 37.
    auto mm = [](int x, int y) { return ProgramItem("Static", kStatic, "mm", kLabel, x, y, 14, 8); };
    // The portrait and landscape radios are the only radio group here. It lasts until the top
    // margin edit, whose WS_GROUP ends it; the box and the label in between belong to the group
    // but do no harm, as they are not radios. The picture static is empty and has an id, so that
    // its icon can be set at run time. The paper list's height of 150 is that of the opened list,
    // so it may reach past its box.
    return Dialog(
        "用紙サイズと余白", 224, 190,
        {
            ProgramItem("Button", kStatic, "用紙サイズ(&Z)", kGroupBox, 7, 4, 210, 72),
            ProgramItem("ComboBox", IDC_PAPER_KIND, "", kDropList | WS_GROUP, 14, 16, 196, 150),
            ProgramItem("Static", kStatic, "用紙幅(&W):", kLabel, 14, 37, 48, 8),
            ProgramItem("Edit", IDC_PAPER_WIDTH, "", kEdit, 64, 35, 52, 12),
            mm(120, 37),
            ProgramItem("Static", kStatic, "用紙長(&L):", kLabel, 14, 55, 48, 8),
            ProgramItem("Edit", IDC_PAPER_LENGTH, "", kEdit, 64, 53, 52, 12),
            mm(120, 55),
            ProgramItem("Static", IDC_PAPER_PICTURE, "", SS_ICON, 144, 36, 20, 20),
            ProgramItem("Button", IDC_PAPER_PORTRAIT, "縦(&P)", kRadio | WS_GROUP | WS_TABSTOP, 172, 36, 40, 10),
            ProgramItem("Button", IDC_PAPER_LANDSCAPE, "横(&A)", kRadio, 172, 52, 40, 10),
            ProgramItem("Button", kStatic, "余白", kGroupBox, 7, 80, 210, 50),
            ProgramItem("Static", kStatic, "上(&T):", kLabel, 14, 94, 24, 8),
            ProgramItem("Edit", IDC_MARGIN_TOP, "", kEdit | WS_GROUP, 40, 92, 46, 12),
            mm(90, 94),
            ProgramItem("Static", kStatic, "下(&B):", kLabel, 116, 94, 24, 8),
            ProgramItem("Edit", IDC_MARGIN_BOTTOM, "", kEdit, 142, 92, 46, 12),
            mm(192, 94),
            ProgramItem("Static", kStatic, "左(&F):", kLabel, 14, 112, 24, 8),
            ProgramItem("Edit", IDC_MARGIN_LEFT, "", kEdit, 40, 110, 46, 12),
            mm(90, 112),
            ProgramItem("Static", kStatic, "右(&R):", kLabel, 116, 112, 24, 8),
            ProgramItem("Edit", IDC_MARGIN_RIGHT, "", kEdit, 142, 110, 46, 12),
            mm(192, 112),
            ProgramItem("Button", kStatic, "ヘッダとフッタの位置", kGroupBox, 7, 134, 210, 50),
            ProgramItem("Static", kStatic, "上からのヘッダ位置(&H):", kLabel, 14, 148, 92, 8),
            ProgramItem("Edit", IDC_HEADER_POS, "", kEdit, 108, 146, 46, 12),
            mm(158, 148),
            ProgramItem("Static", kStatic, "下からのフッタ位置(&O):", kLabel, 14, 166, 92, 8),
            ProgramItem("Edit", IDC_FOOTER_POS, "", kEdit, 108, 164, 46, 12),
            mm(158, 166),
        });
}

// The header and the footer have the same eleven controls, so one loop body makes both and only
// the ids and texts differ. The controls that serve both are appended after the loop.
CDialogTemplate HeaderFooterTemplate()
{
    // One group per item; the footer's controls stand 76 units below the header's.
    struct Ids
    {
        // The ids of the eight controls in a block that the dialog addresses. The block's box and
        // its two labels have no entry, as they use kStatic.
        UINT text, keyword, position, separator, font, start, hasEnd, end;
        // The captions. A name with a trailing underscore is the text that goes with the id of the
        // same name, or with the label before that control, as for position_ and start_.
        const char *group, *keywordText, *position_, *separator_, *font_, *start_, *hasEnd_;
    };
    // The values are matched to the members by position alone: eight ids, then seven texts. Two
    // ids in the wrong order would still compile, as they share one type, and would give a control
    // the other's id.
    const Ids header{IDC_HEADER_TEXT,
                     IDC_HEADER_KEYWORD,
                     IDC_HEADER_POSITION,
                     IDC_HEADER_SEPARATOR,
                     IDC_HEADER_FONT,
                     IDC_HEADER_START_PAGE,
                     IDC_HEADER_HAS_END_PAGE,
                     IDC_HEADER_END_PAGE,
                     "ヘッダ(&H)",
                     "&<-",
                     "位置(&S):",
                     "分割線(&R)",
                     "フォント(&O)...",
                     "開始ページ(&A):",
                     "終了ページを指定する(&P):"};
    // The access keys have to differ from the header's because both blocks are in the same dialog:
    // the header uses H, S, R, O, A and P, the footer F, I, T, N, E and D. The keyword buttons use
    // the two different characters of the same arrow, and the shared controls below take M, L and
    // G.
    const Ids footer{IDC_FOOTER_TEXT,
                     IDC_FOOTER_KEYWORD,
                     IDC_FOOTER_POSITION,
                     IDC_FOOTER_SEPARATOR,
                     IDC_FOOTER_FONT,
                     IDC_FOOTER_START_PAGE,
                     IDC_FOOTER_HAS_END_PAGE,
                     IDC_FOOTER_END_PAGE,
                     "フッタ(&F)",
                     "<&-",
                     "位置(&I):",
                     "分割線(&T)",
                     "フォント(&N)...",
                     "開始ページ(&E):",
                     "終了ページを指定する(&D):"};
    // Starts with no items, since the loop and the list after it append them in tab order.
    CDialogTemplate t = Dialog("ヘッダとフッタ", 262, 194, {});
    // The header goes first, so Tab passes through all its controls before the footer's.
    for (int n = 0; n < 2; ++n)
    {
        const Ids& c = n == 0 ? header : footer;
        // Gives 4 for the header and 80 for the footer. A block is 72 high, so the first ends at
        // 76, four units above the second, and the second ends at 152.
        const int y = 4 + n * 76;
        // The braced list lives until the loop ends, and push_back copies each item out of it, so
        // nothing in the template refers to the list afterwards.
        for (const CDialogItemTemplate& item : {
                 // The positions down are relative to y, so changing one moves the control in both
                 // blocks. BS_PUSHLIKE makes the keyword check box look like a push button that
                 // stays down while it is checked. The start label comes directly before its edit
                 // for the access key, whereas the end page edit has no label and follows the
                 // check box that names it.
                 ProgramItem("Button", kStatic, c.group, kGroupBox, 7, y, 248, 72),
                 ProgramItem("Edit", c.text, "", kEdit | WS_GROUP, 14, y + 12, 204, 13),
                 ProgramItem("Button", c.keyword, c.keywordText, kCheck | BS_PUSHLIKE, 222, y + 12, 26, 13),
                 ProgramItem("Static", kStatic, c.position_, kLabel, 14, y + 32, 30, 8),
                 ProgramItem("ComboBox", c.position, "", kDropList, 46, y + 30, 44, 60),
                 ProgramItem("Button", c.separator, c.separator_, kCheck, 100, y + 31, 60, 10),
                 ProgramItem("Button", c.font, c.font_, kButton, 188, y + 29, 60, 14),
                 ProgramItem("Static", kStatic, c.start_, kLabel, 14, y + 52, 62, 8),
                 ProgramItem("Edit", c.start, "", kEdit, 78, y + 50, 30, 12),
                 ProgramItem("Button", c.hasEnd, c.hasEnd_, kCheck, 114, y + 51, 100, 10),
                 ProgramItem("Edit", c.end, "", kEdit, 216, y + 50, 32, 12),
             })
            t.items.push_back(item);
    }
    // The shared controls start at 158, just below the footer block's end at 152, and the last
    // ends at 188 in a dialog 194 high. Adding a row to the blocks means moving these down and
    // raising the height.
    for (const CDialogItemTemplate& item : {
             ProgramItem("Static", kStatic, "ページ番号形式(&M):", kLabel, 7, 160, 70, 8),
             ProgramItem("ComboBox", IDC_PAGE_NUMBER_FORMAT, "", kDropList | WS_GROUP, 80, 158, 80, 100),
             ProgramItem("Static", kStatic, "初期値(&L):", kLabel, 170, 160, 40, 8),
             ProgramItem("Edit", IDC_FIRST_PAGE_NUMBER, "", kEdit, 212, 158, 42, 12),
             ProgramItem("Button", IDC_HEADER_FIXED_POS, "用紙方向が混在していても常に上下方向に配置する(&G)", kCheck,
                         7, 178, 248, 10),
         })
        t.items.push_back(item);
    return t;
}

// The gradient and picture groups stand below the dialog's bottom; the
// dialog moves them up into the place of the pattern group.
CDialogTemplate BackgroundTemplate()
{
    // The settings box covers 26 to 136 down and the dialog is 144 high, so the gradient controls,
    // from 180, and the picture controls, from 260, start out of sight. Moved up by 140 and 220
    // they would begin at 40, level with the pattern static, and end at 94, within the box. Their
    // labels have ids instead of kStatic because they have to be moved and shown along with their
    // controls. The picture layout list's WS_GROUP ends the direction radios.
    return Dialog(
        "　背景　", 262, 144,
        {
            ProgramItem("Static", kStatic, "背景のスタイル(&S):", kLabel, 7, 9, 70, 8),
            ProgramItem("ComboBox", IDC_BACKGROUND_STYLE, "", kDropList | WS_GROUP, 80, 7, 95, 80),
            ProgramItem("Button", IDC_BACKGROUND_SETTINGS, "設定", kGroupBox, 7, 26, 168, 110),
            ProgramItem("Static", IDC_PATTERN_LABEL, "パターン(&P):", kLabel, 14, 42, 50, 8),
            ProgramItem("Static", IDC_BACKGROUND_PATTERN, "ここにパターンCBが出る", kLabel | WS_BORDER, 66, 40, 90, 14),
            ProgramItem("Static", IDC_PATTERN_FORE_LABEL, "前景色(&F):", kLabel, 14, 62, 50, 8),
            ProgramItem("Button", IDC_PATTERN_FORE, "", kButton, 66, 60, 40, 14),
            ProgramItem("Static", IDC_PATTERN_BACK_LABEL, "背景色(&B):", kLabel, 14, 80, 50, 8),
            ProgramItem("Button", IDC_PATTERN_BACK, "", kButton, 66, 78, 40, 14),
            ProgramItem("Static", IDC_BACKGROUND_GRADIENT_COLOR1_LABEL, "色1(&1):", kLabel, 14, 184, 32, 8),
            ProgramItem("Button", IDC_BACKGROUND_GRADIENT_COLOR1, "", kButton, 48, 182, 40, 14),
            ProgramItem("Static", IDC_BACKGROUND_GRADIENT_COLOR2_LABEL, "色2(&2):", kLabel, 14, 202, 32, 8),
            ProgramItem("Button", IDC_BACKGROUND_GRADIENT_COLOR2, "", kButton, 48, 200, 40, 14),
            ProgramItem("Button", IDC_BACKGROUND_GRADIENT_HAS_COLOR3, "色3(&3):", kCheck, 14, 220, 34, 10),
            ProgramItem("Button", IDC_BACKGROUND_GRADIENT_COLOR3, "", kButton, 48, 218, 40, 14),
            ProgramItem("Button", IDC_BACKGROUND_GRADIENT_DIRECTION, "方向", kGroupBox, 94, 180, 76, 54),
            ProgramItem("Button", IDC_BACKGROUND_GRADIENT_DOWN, "上から下へ(&C)", kRadio | WS_GROUP | WS_TABSTOP, 100,
                        192, 66, 10),
            ProgramItem("Button", IDC_BACKGROUND_GRADIENT_ACROSS, "左から右へ(&A)", kRadio, 100, 205, 66, 10),
            ProgramItem("Button", IDC_BACKGROUND_GRADIENT_OUTWARD, "中から外へ(&R)", kRadio, 100, 218, 66, 10),
            ProgramItem("Static", IDC_PICTURE_LAYOUT_LABEL, "表示方法(&D):", kLabel, 14, 262, 50, 8),
            ProgramItem("ComboBox", IDC_PICTURE_LAYOUT, "", kDropList | WS_GROUP, 66, 260, 104, 60),
            ProgramItem("Static", IDC_PICTURE_COLOR_LABEL, "GIFの背景色(&G):", kLabel, 14, 282, 60, 8),
            ProgramItem("Button", IDC_PICTURE_COLOR, "", kButton, 76, 280, 40, 14),
            ProgramItem("Button", IDC_PICTURE_LOAD, "読み込み(&I)...", kButton, 14, 300, 64, 14),
            ProgramItem("Static", IDC_BACKGROUND_SAMPLE, "", SS_SUNKEN, 182, 30, 73, 56),
        });
}

// The edit and delete buttons start disabled and stay so until the dialog's code enables them. The
// list has no LBS_SORT, so its rows keep the order in which they are added. It covers 14 to 190
// across and 37 to 157 down, within the tab control's 7 to 197 and 7 to 163, with room above for
// the tabs and the label.
CDialogTemplate PageTemplateListTemplate()
{
    // The tabs come first, so the list and its label paint over them.
    return Dialog(
        "ページテンプレート", 262, 170,
        {
            ProgramItem("SysTabControl32", IDC_PAGE_TEMPLATE_TABS, "", WS_TABSTOP, 7, 7, 190, 156),
            ProgramItem("Static", kStatic, "一覧(&L):", kLabel, 14, 26, 60, 8),
            ProgramItem("ListBox", IDC_PAGE_TEMPLATE_LIST, "", LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 14, 37,
                        176, 120),
            ProgramItem("Button", IDC_PAGE_TEMPLATE_ADD, "追加(&A)...", kButton, 205, 7, 50, 14),
            ProgramItem("Button", IDC_PAGE_TEMPLATE_EDIT, "編集(&M)...", kButton | WS_DISABLED, 205, 25, 50, 14),
            ProgramItem("Button", IDC_PAGE_TEMPLATE_DELETE, "削除(&D)", kButton | WS_DISABLED, 205, 43, 50, 14),
            ProgramItem("Button", IDOK, "終了", BS_DEFPUSHBUTTON | WS_TABSTOP, 205, 149, 50, 14),
        });
}

} // namespace

// Returns the same object on each call, so its address can be used to identify it;
// RegisterProgramDialogs depends on that. The table is const to callers, so a new template has to
// be added in the function below.
const CDialogTemplateTable& ProgramDialogTemplates()
{
    // The lambda runs once, on the first call, and C++ makes other threads that arrive meanwhile
    // wait for it. Building the table in a lambda lets it be filled step by step and still be
    // const.
    static const CDialogTemplateTable table = [] {
        CDialogTemplateTable t;
        // A template function only makes a value; it can be found by its id only once it is added
        // here, so a new dialog needs both the function and an Add line.
        t.Add(IDD_WINDOW_LIST, WindowListTemplate());
        t.Add(IDD_ZOOM, ZoomTemplate());
        t.Add(IDD_ONE_POINT, OnePointTemplate());
        t.Add(IDD_FILE_INFO, FileInfoTemplate());
        t.Add(IDD_USER_INFO, UserInfoTemplate());
        t.Add(IDD_TEXT_STYLE, TextStyleTemplate());
        t.Add(IDD_TEXT_ALIGN, TextAlignTemplate());
        t.Add(IDD_GRADIENT, GradientTemplate());
        t.Add(IDD_ROUND_RECT, RoundRectTemplate());
        t.Add(IDD_GRID, GridTemplate());
        // The Add functions from the included headers take the table by reference and put in their
        // own templates, so they have to run before it is returned below.
        AddFontDialogTemplates(t);
        t.Add(IDD_PAGE_SETUP, PageSetupTemplate());
        t.Add(IDD_HEADER_FOOTER, HeaderFooterTemplate());
        t.Add(IDD_BACKGROUND, BackgroundTemplate());
        AddFigureDialogTemplates(t);
        t.Add(IDD_PAGE_TEMPLATE, PageTemplateListTemplate());
        AddValueDialogTemplates(t);
        AddLinkDialogTemplates(t);
        AddFrameDialogTemplates(t);
        AddPartsDialogTemplates(t);
        AddPageDialogTemplates(t);
        AddOperationDialogTemplates(t);
        AddShellDialogTemplates(t);
        AddAppCommandDialogTemplates(t);
        AddDesktopDialogTemplates(t);
        AddExportDialogTemplates(t);
        AddIconDialogTemplates(t);
        AddOleDialogTemplates(t);
        AddToolBarDialogTemplates(t);
        AddSmallDialogTemplates(t);
        AddPictureDialogTemplates(t);
        AddCellDialogTemplates(t);
        AddCardDialogTemplates(t);
        // The print dialogs.
        AddPrintDialogTemplates(t);
        // Separate from TextAlignTemplate, which is added above under IDD_TEXT_ALIGN.
        AddTextAlignDialogTemplates(t);
        // the program-wide settings pages
        AddSystemDialogTemplates(t);
        AddWizardDialogTemplates(t);
        // the note dialogs and the record page
        AddNoteDialogTemplates(t);
        AddOptionDialogTemplates(t);
        AddLinkPageDialogTemplates(t);
        // the presentation setup pages and the page-view settings
        AddPresentationDialogTemplates(t);
        // the Gantt chart's pages and dialogs
        AddGanttDialogTemplates(t);
        // the Gantt task page and the Gantt chart wizard
        AddGanttTaskDialogTemplates(t);
        // the HTML presentation wizard and its confirmation
        AddHtmlExportDialogTemplates(t);
        // the send-mail wizard's pages
        AddMailDialogTemplates(t);
        // the slide show's notice
        AddSlideShowDialogTemplates(t);
        // the general page of the file and folder properties
        AddFolderPropertyDialogTemplates(t);
        // the folder-link wizard's pages and the folder-link page
        AddFolderLinkDialogTemplates(t);
        // the shortcut page and the create-shortcut wizard's first page
        AddShortcutDialogTemplates(t);
        // The local table becomes the static one here. Pointers to the local must not be kept by
        // an Add function, as only the static table lasts.
        return t;
    }();
    return table;
}

// Can be called again: the table is taken out before it is put in, so a repeated call does not
// list it twice. On the first call there is nothing to take out yet.
void RegisterProgramDialogs()
{
    // This call also builds the table if nothing has asked for it before. Both lines get the same
    // address, which is what lets the removal match an earlier registration.
    AfxRemoveDialogTemplateTable(&ProgramDialogTemplates());
    // The framework gets a pointer, not a value, which works because the static table lasts until
    // the program exits.
    AfxAddDialogTemplateTable(&ProgramDialogTemplates());
}
