/*
 * Describes the crash, search, theme and system information dialogs as data. Each builder returns
 * a whole template made of item rows, and AddShellDialogTemplates files it under its id. Item
 * order matters, as it sets the tab order and decides which control a label's mnemonic reaches.
 */
#include "resources/Program/ShellDialogs.h"

#include "framework/win/ComboBox.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/ListCtrl.h"
#include "framework/win/Progress.h"
#include "framework/win/WinDefs.h"
#include "resources/Program/ProgramDialogItems.h"

namespace
{

using namespace ProgramDialogStyles;

// Enter presses this button when the focus is not on another one, so a template has at most one of
// them.
constexpr DWORD kDefButton = BS_DEFPUSHBUTTON | WS_TABSTOP;

// The last two numbers are a width and a height, not the right and bottom edges.
CDialogItemTemplate ShellItem(const char* cls, UINT id, const char* utf8, DWORD style, int x, int y, int cx, int cy)
{
    return ProgramDialogItem(cls, id, utf8, style, x, y, cx, cy);
}

// The description box has ES_WANTRETURN, so Enter starts a new line there instead of pressing the
// default button. Its label with &C must stay directly before it for Alt+C to reach it. The
// buttons end at the 7-unit margin: 95 + 84 = 179, a gap of 4, then 183 + 80 = 263 = 270 - 7.
CDialogTemplate CrashReportTemplate()
{
    return ProgramDialogTemplate(
        "Tivane", kDialogStyle, 270, 196,
        {
            ShellItem("Static", kStatic, "プログラム内部で重大なエラーが発生しました。", kLabel, 7, 7, 256, 10),
            ShellItem(
                "Static", kStatic,
                "　お手数ですが、発生した状況および再現手順を簡潔に箇条書きで入力し、「クラッシュ "
                "ダンプの採取」ボタンを押してください。\n"
                "　また、こちらからご連絡できるよう、お名前と連絡先(E-mail アドレスまたは電話番号)もご記入ください。",
                kLabel, 7, 22, 256, 44),
            ShellItem("Static", kStatic, "発生状況および再現手順(&C):", kLabel, 7, 70, 256, 10),
            ShellItem("Edit", IDC_CRASH_DESCRIPTION, "",
                      ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 7, 82, 256,
                      86),
            ShellItem("Button", IDOK, "クラッシュ ダンプの採取", kDefButton, 95, 175, 84, 14),
            ShellItem("Button", IDCANCEL, "何もせずに終了する", kButton, 183, 175, 80, 14),
        });
}

// The cancel button is a plain one, not the default, and the bar starts without a range or
// position of its own, which leaves both to the code that shows the dialog.
CDialogTemplate CrashProgressTemplate()
{
    // Shown while the report is written; it has no modal frame of its own.
    return ProgramDialogTemplate(
        "Tivane", DS_SETFONT | WS_POPUP | WS_CAPTION, 214, 82,
        {
            ShellItem("Static", kStatic, "クラッシュダンプを採取しています。\n\nしばらくお待ちください。", kLabel, 7, 7,
                      200, 30),
            ShellItem("msctls_progress32", IDC_CRASH_PROGRESS, "", WS_BORDER, 7, 42, 200, 10),
            ShellItem("Button", IDCANCEL, "キャンセル", kButton, 157, 61, 50, 14),
        });
}

// The report text is read-only but can still be selected and copied. ES_AUTOHSCROLL turns off word
// wrap, so long lines run past the right edge and are reached with the caret, as there is only a
// vertical scroll bar.
CDialogTemplate CrashFinishedTemplate()
{
    return ProgramDialogTemplate(
        "Tivane", kDialogStyle, 290, 196,
        {
            ShellItem(
                "Static", kStatic,
                "クラッシュ ダンプの採取が完了しました。\n\n収集した情報を下記のいずれかの方法でお知らせください。",
                kLabel, 7, 7, 276, 28),
            ShellItem(
                "Static", kStatic,
                "メールで自動送信するには、「メールを送信」ボタンを押します。\n"
                "手動でメール送信するには、下記のファイルを添付して送信してください。\n"
                "ファクシミリで送信するには、「メモ帳で表示」ボタンを押し、表示された内容を印刷してお送りください。",
                kLabel, 7, 40, 276, 42),
            ShellItem("Edit", IDC_CRASH_TEXT, "",
                      ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_READONLY | WS_VSCROLL | WS_BORDER |
                          WS_TABSTOP,
                      7, 86, 276, 60),
            ShellItem("Static", kStatic, "ご協力ありがとうございました。", kLabel, 7, 153, 276, 10),
            ShellItem("Button", IDOK, "メールを送信", kDefButton, 105, 175, 60, 14),
            ShellItem("Button", IDC_CRASH_NOTEPAD, "メモ帳で表示", kButton, 169, 175, 60, 14),
            ShellItem("Button", IDCANCEL, "終了", kButton, 233, 175, 50, 14),
        });
}

// Open and delete start disabled because the list starts empty, and they stay so until code
// enables them. A report view shows no rows until columns are added, which a template cannot do.
// LVS_SHOWSELALWAYS keeps the chosen row visible while the focus is on a button.
CDialogTemplate SearchResultsTemplate()
{
    return ProgramDialogTemplate(
        "検索結果", kDialogStyle, 330, 150,
        {
            ShellItem("SysListView32", IDC_SEARCH_RESULTS_LIST, "",
                      LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 7, 7, 260, 136),
            ShellItem("Button", IDOK, "開く", kDefButton | WS_DISABLED, 273, 7, 50, 14),
            ShellItem("Button", IDC_SEARCH_RESULTS_DELETE, "削除(&D)", kButton | WS_DISABLED, 273, 25, 50, 14),
            ShellItem("Button", IDCANCEL, "キャンセル", kButton, 273, 43, 50, 14),
        });
}

// The combo box height of 120 covers its dropped list, not just the closed field, which is why it
// may overlap the items below it. The theme box lacks ES_WANTRETURN, so Enter presses OK and
// Ctrl+Enter breaks a line.
CDialogTemplate ThemeTemplate()
{
    return ProgramDialogTemplate(
        "テーマ", kDialogStyle, 340, 118,
        {
            ShellItem("Static", kStatic, "ステップ名(&S):", kLabel, 7, 9, 60, 10),
            ShellItem("ComboBox", IDC_THEME_STEP_NAME, "", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 68,
                      7, 134, 120),
            ShellItem("Static", kStatic, "テーマ(&T):", kLabel, 7, 27, 60, 10),
            ShellItem("Edit", IDC_THEME_TEXT, "", ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER | WS_TABSTOP,
                      7, 39, 195, 72),
            ShellItem("Button", IDOK, "OK", kDefButton, 210, 7, 123, 14),
            ShellItem("Button", IDCANCEL, "キャンセル", kButton, 210, 24, 123, 14),
            ShellItem("Button", IDC_THEME_STEP_TO_PAGE, "ステップ名をページ名に設定(&P)", kButton, 210, 80, 123, 14),
            ShellItem("Button", IDC_THEME_TEXT_TO_PAGE, "テーマをページ名に設定(&E)", kButton, 210, 97, 123, 14),
        });
}

// The credits box and the number after the label are empty here and are filled by id at run time.
CDialogTemplate SystemInfoTemplate()
{
    return ProgramDialogTemplate(
        "システム情報", kDialogStyle, 260, 182,
        {
            ShellItem("Edit", IDC_SYSTEM_INFO_CREDITS, "",
                      ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 7, 7, 246,
                      142),
            ShellItem("Static", kStatic, "処理中のテーマ数:", kLabel, 7, 158, 70, 10),
            ShellItem("Static", IDC_SYSTEM_INFO_DOCUMENTS, "", kLabel, 78, 158, 40, 10),
            ShellItem("Button", IDOK, "OK", kDefButton, 203, 156, 50, 14),
        });
}

// SS_NOPREFIX shows an ampersand in a path as it is instead of underlining the next letter, and
// SS_LEFTNOWORDWRAP cuts a long path off at the edge. The cancel button carries IDOK, so code that
// watches for a cancel must look for that id too.
CDialogTemplate SearchProgressTemplate()
{
    // Modeless: the lookup that shows it goes on while it is up.
    return ProgramDialogTemplate(
        "検索", DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION, 200, 62,
        {
            ShellItem("Static", IDC_SEARCH_PROGRESS_PATH, "", SS_LEFTNOWORDWRAP | SS_NOPREFIX, 7, 7, 186, 10),
            ShellItem("Static", kStatic, "を検索中", kLabel, 7, 20, 186, 10),
            ShellItem("Button", IDOK, "キャンセル", kDefButton, 75, 41, 50, 14),
        });
}

} // namespace

// A builder's dialog can be found by id only through its line here. The builders do not depend on
// each other, so the order of the lines is free.
void AddShellDialogTemplates(CDialogTemplateTable& table)
{
    table.Add(IDD_SEARCH_RESULTS, SearchResultsTemplate());
    table.Add(IDD_CRASH_PROGRESS, CrashProgressTemplate());
    table.Add(IDD_CRASH_REPORT, CrashReportTemplate());
    table.Add(IDD_CRASH_FINISHED, CrashFinishedTemplate());
    table.Add(IDD_THEME, ThemeTemplate());
    table.Add(IDD_SYSTEM_INFO, SystemInfoTemplate());
    table.Add(IDD_SEARCH_PROGRESS, SearchProgressTemplate());
}
