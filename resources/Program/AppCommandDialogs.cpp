/*
 * Builds the about box and the prompt that offers to restore themes after an abnormal end as
 * in-memory dialog templates, and enters both in a caller's table under their dialog IDs. Each
 * template is a list of items made through one helper, and nothing is kept here between calls.
 */
#include "resources/Program/AppCommandDialogs.h"

#include "framework/win/ControlDefs.h"
#include "framework/win/ListCtrl.h"
#include "framework/win/WinDefs.h"
#include "resources/Program/ProgramDialogItems.h"

namespace
{

using namespace ProgramDialogStyles;

CDialogItemTemplate AppCommandItem(const char* cls, UINT id, const char* utf8, DWORD style, int x, int y, int cx,
                                   int cy)
{
    return ProgramDialogItem(cls, id, utf8, style, x, y, cx, cy);
}

// The version text is a format with five %s fields, so whoever fills it must pass five strings in
// that order. Items keep a margin of 7: the OK button ends at 179 + 50 = 229, which is 236 - 7.
CDialogTemplate AboutTemplate()
{
    // The picture is painted into its placeholder; the product name and
    // the bitmap are hidden when the dialog opens.
    return ProgramDialogTemplate(
        "バージョン情報", kDialogStyle, 236, 118,
        {
            AppCommandItem("Static", IDC_ABOUT_PICTURE, "", kLabel, 7, 7, 222, 70),
            AppCommandItem("Static", IDC_ABOUT_PRODUCT, "", SS_CENTER, 60, 12, 116, 20),
            AppCommandItem("Static", IDC_ABOUT_BITMAP, "", SS_BITMAP, 60, 12, 20, 20),
            AppCommandItem("Static", IDC_ABOUT_VERSION, "Version %s.%s.%s %s - %s", SS_CENTER, 7, 80, 222, 10),
            AppCommandItem("Button", IDC_ABOUT_SYSTEM_INFO, "システム情報(&S)...", kButton, 7, 97, 80, 14),
            AppCommandItem("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 179, 97, 50, 14),
        });
}

// Item order matters: a label's mnemonic moves the focus to the next control that takes it, so the
// (&T) label must stay directly before the list. Escape also sends IDCANCEL, the same answer as
// the button that declines to restore.
CDialogTemplate RecoveryTemplate()
{
    return ProgramDialogTemplate(
        "復元の確認", kDialogStyle, 300, 190,
        {
            AppCommandItem("Static", kStatic, "プログラムが異常終了しました。", kLabel, 7, 7, 286, 10),
            AppCommandItem("Static", kStatic,
                           "下記のテーマが作業中でした。\n復元したいテーマを選択しOKをクリックしてください。\n"
                           "復元しなかったテーマは削除されます。注意してください。",
                           kLabel, 7, 20, 286, 28),
            AppCommandItem("Static", kStatic, "作業中だったテーマ(&T):", kLabel, 7, 52, 200, 10),
            AppCommandItem("SysListView32", IDC_RECOVERY_LIST, "",
                           LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 7, 63, 286, 100),
            AppCommandItem("Button", IDOK, "復元", BS_DEFPUSHBUTTON | WS_TABSTOP, 103, 169, 60, 14),
            AppCommandItem("Button", IDC_RECOVERY_ALL, "すべて復元(&A)", kButton, 168, 169, 60, 14),
            AppCommandItem("Button", IDCANCEL, "復元しない", kButton, 233, 169, 60, 14),
        });
}

} // namespace

// Both templates are built anew on each call and passed on as temporaries.
void AddAppCommandDialogTemplates(CDialogTemplateTable& table)
{
    table.Add(IDD_ABOUT, AboutTemplate());
    table.Add(IDD_RECOVERY, RecoveryTemplate());
}
