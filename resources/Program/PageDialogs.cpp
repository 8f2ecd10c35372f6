/*
 * Builds the templates for inserting, renaming and listing pages. AddPageDialogTemplates adds the
 * three results to the caller's table, each under its own dialog id. Every builder returns a
 * complete template from one item list, whose order is also the tab order.
 */
#include "resources/Program/PageDialogs.h"

#include "framework/win/ControlDefs.h"
#include "framework/win/WinDefs.h"
#include "resources/Program/ProgramDialogItems.h"

#include <initializer_list>

namespace
{

using namespace ProgramDialogStyles;

CDialogItemTemplate PageItem(const char* cls, UINT id, const char* utf8, DWORD style, int x, int y, int cx, int cy)
{
    return ProgramDialogItem(cls, id, utf8, style, x, y, cx, cy);
}

// The three positions form one radio group, opened by WS_GROUP on the first and closed by WS_GROUP
// on OK. A template cannot preselect a radio button, so code has to check one before the user sees
// the dialog. The ids are 1253, 1254 and 1666, so the choice cannot be had by subtracting the
// first id.
CDialogTemplate PageInsertTemplate()
{
    return ProgramDialogTemplate(
        "ページの挿入", kDialogStyle, 232, 92,
        {
            PageItem("Static", kStatic, "名前(&N):", kLabel, 7, 9, 36, 8),
            PageItem("Edit", IDC_PAGE_NAME, "", kEdit, 44, 7, 122, 13),
            PageItem("Button", kStatic, "挿入位置", BS_GROUPBOX, 7, 26, 159, 58),
            PageItem("Button", IDC_PAGE_BEFORE, "表示されているページの前へ(&F)", kRadio | WS_GROUP | WS_TABSTOP, 14,
                     39, 146, 10),
            PageItem("Button", IDC_PAGE_AFTER, "表示されているページの後ろへ(&R)", kRadio, 14, 53, 146, 10),
            PageItem("Button", IDC_PAGE_LAST, "最後へ(&B)", kRadio, 14, 67, 146, 10),
            PageItem("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 175, 7, 50, 14),
            PageItem("Button", IDCANCEL, "キャンセル", kButton, 175, 25, 50, 14),
        });
}

// The name edit has the same id and place as in the insert dialog, so code can treat it alike in
// both. The two extra buttons have ids of their own and do not close the dialog by themselves.
CDialogTemplate PageRenameTemplate()
{
    return ProgramDialogTemplate(
        "名前の変更", kDialogStyle, 232, 66,
        {
            PageItem("Static", kStatic, "名前(&N):", kLabel, 7, 9, 36, 8),
            PageItem("Edit", IDC_PAGE_NAME, "", kEdit, 44, 7, 122, 13),
            PageItem("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 175, 7, 50, 14),
            PageItem("Button", IDCANCEL, "キャンセル", kButton, 175, 25, 50, 14),
            PageItem("Button", IDC_PAGE_SET_STEP_NAME, "ステップ名に設定(&S)", kButton, 7, 45, 78, 14),
            PageItem("Button", IDC_PAGE_SET_THEME, "テーマに設定(&T)", kButton, 89, 45, 78, 14),
        });
}

CDialogTemplate PageListTemplate()
{
    // Resizable: the strip grows with the dialog and the buttons keep to
    // the right edge.
    constexpr int x = 166, cx = 62, cy = 14, dy = 18;
    // IDOK is labelled as the show command and IDCANCEL as the exit, so Enter shows a page and Esc
    // leaves. Button rows are 18 apart, with 6 more units before the insert button and again
    // before the move buttons: insert lands at 7 + 18 + 6 = 31 and move up at 7 + 90 + 12 = 109.
    // The last button ends at 189, level with the strip.
    return ProgramDialogTemplate(
        "ページ一覧", kDialogStyle | WS_THICKFRAME, 234, 196,
        {
            PageItem("Static", IDC_PAGE_LIST_STRIP, "", SS_SUNKEN, 7, 7, 152, 182),
            PageItem("Button", IDOK, "表示", BS_DEFPUSHBUTTON | WS_TABSTOP, x, 7, cx, cy),
            PageItem("Button", IDC_PAGE_LIST_INSERT, "挿入(&I)...", kButton, x, 7 + dy * 1 + 6, cx, cy),
            PageItem("Button", IDC_PAGE_LIST_COPY, "コピー(&C)", kButton, x, 7 + dy * 2 + 6, cx, cy),
            PageItem("Button", IDC_PAGE_LIST_DELETE, "削除(&D)", kButton, x, 7 + dy * 3 + 6, cx, cy),
            PageItem("Button", IDC_PAGE_LIST_RENAME, "名前の変更(&R)...", kButton, x, 7 + dy * 4 + 6, cx, cy),
            PageItem("Button", IDC_PAGE_LIST_UP, "前へ移動(&U)", kButton, x, 7 + dy * 5 + 12, cx, cy),
            PageItem("Button", IDC_PAGE_LIST_DOWN, "後へ移動(&O)", kButton, x, 7 + dy * 6 + 12, cx, cy),
            PageItem("Button", IDCANCEL, "終了", kButton, x, 175, cx, cy),
        });
}

} // namespace

void AddPageDialogTemplates(CDialogTemplateTable& table)
{
    table.Add(IDD_PAGE_INSERT, PageInsertTemplate());
    table.Add(IDD_PAGE_RENAME, PageRenameTemplate());
    table.Add(IDD_PAGE_LIST, PageListTemplate());
}
