/*
 * Builds the four toolbar dialogs as templates in code and puts them in the program's template
 * table. AddToolBarDialogTemplates is the entry point: it calls one builder per dialog and stores
 * the result under that dialog's IDD number. The builders pass each control through ToolBarItem
 * and share the button and list styles below. Controls follow one another in the order they are
 * listed, which also sets the order the Tab key takes.
 */
#include "resources/Program/ToolBarDialogs.h"

#include "framework/win/ControlDefs.h"
#include "framework/win/ListBox.h"
#include "framework/win/ListCtrl.h"
#include "framework/win/WinDefs.h"
#include "resources/Program/ProgramDialogItems.h"

namespace
{

using namespace ProgramDialogStyles;

constexpr DWORD kDefButton = BS_DEFPUSHBUTTON | WS_TABSTOP;
// Check boxes are an extended list view style, which this style word cannot carry, so the dialog's
// code has to switch them on. A report view also shows no rows until a column has been inserted,
// even with the header hidden.
constexpr DWORD kCheckList =
    LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP;

CDialogItemTemplate ToolBarItem(const char* cls, UINT id, const char* utf8, DWORD style, int x, int y, int cx, int cy)
{
    return ProgramDialogItem(cls, id, utf8, style, x, y, cx, cy);
}

// Leaving is the only way out here: the default button carries IDCANCEL and there is no IDOK
// button. Reset, Change and Delete start disabled, so the dialog's code must enable them once they
// apply.
CDialogTemplate ToolBarConfigTemplate()
{
    return ProgramDialogTemplate(
        "ツールバー設定", kDialogStyle, 246, 200,
        {
            ToolBarItem("Static", kStatic, "システム定義ツールバー(&S):", kLabel, 7, 7, 160, 9),
            ToolBarItem("SysListView32", IDC_CONFIG_SYSTEM_LIST, "", kCheckList, 7, 18, 160, 84),
            ToolBarItem("Static", kStatic, "ユーザ定義ツールバー(&U):", kLabel, 7, 107, 160, 9),
            ToolBarItem("SysListView32", IDC_CONFIG_USER_LIST, "", kCheckList, 7, 118, 160, 58),
            ToolBarItem("Button", IDC_CONFIG_LARGE, "ボタンを拡大(&L)", BS_AUTOCHECKBOX | WS_TABSTOP, 7, 182, 100, 10),
            ToolBarItem("Button", IDCANCEL, "終了", kDefButton, 176, 7, 63, 14),
            ToolBarItem("Button", IDC_CONFIG_COMMANDS, "コマンド設定(&C)...", kButton, 176, 25, 63, 14),
            ToolBarItem("Button", IDC_CONFIG_RESET, "リセット(&R)", kButton | WS_DISABLED, 176, 88, 63, 14),
            ToolBarItem("Button", IDC_CONFIG_ADD, "追加(&A)...", kButton, 176, 118, 63, 14),
            ToolBarItem("Button", IDC_CONFIG_CHANGE, "変更(&M)...", kButton | WS_DISABLED, 176, 136, 63, 14),
            ToolBarItem("Button", IDC_CONFIG_DELETE, "削除(&D)", kButton | WS_DISABLED, 176, 154, 63, 14),
        });
}

// The command list is owner-drawn, yet LBS_HASSTRINGS makes it keep the text of its rows, so they
// can still be read back as strings. SS_NOTIFY lets the separator picture report mouse clicks to
// the dialog, which a static control otherwise does not. The picture itself has to be set at run
// time.
CDialogTemplate CommandListTemplate()
{
    return ProgramDialogTemplate(
        "コマンド一覧", kDialogStyle, 300, 196,
        {
            ToolBarItem("Static", kStatic, "分類(&G):", kLabel, 7, 7, 90, 9),
            ToolBarItem("ListBox", IDC_COMMAND_CATEGORIES, "", LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 7, 18,
                        90, 126),
            ToolBarItem("Static", kStatic, "コマンド(&O):", kLabel, 104, 7, 130, 9),
            ToolBarItem("ListBox", IDC_COMMAND_LIST, "",
                        LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 104, 18,
                        130, 126),
            ToolBarItem("Static", IDC_COMMAND_SEPARATOR, "", SS_BITMAP | SS_NOTIFY, 242, 22, 24, 16),
            ToolBarItem("Static", kStatic, "セパレータ", kLabel, 242, 42, 52, 9),
            ToolBarItem("Button", kStatic, "説明", BS_GROUPBOX, 7, 148, 286, 30),
            ToolBarItem("Static", IDC_COMMAND_DESCRIPTION, "", kLabel, 14, 160, 272, 12),
            ToolBarItem("Button", IDOK, "終了", kDefButton, 242, 180, 51, 14),
        });
}

CDialogTemplate UserToolBarNameTemplate()
{
    return ProgramDialogTemplate(
        "ユーザ定義ツールバー", kDialogStyle, 200, 58,
        {
            ToolBarItem("Static", kStatic, "ツールバー名(&N):", kLabel, 7, 9, 60, 9),
            ToolBarItem("Edit", IDC_USER_TOOLBAR_NAME, "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 68, 7, 125, 12),
            ToolBarItem("Button", IDOK, "OK", kDefButton, 88, 37, 50, 14),
            ToolBarItem("Button", IDCANCEL, "キャンセル", kButton, 143, 37, 50, 14),
        });
}

CDialogTemplate ToolBarSettingsTemplate()
{
    return ProgramDialogTemplate(
        "ツールバーの設定", kDialogStyle, 196, 130,
        {
            ToolBarItem("Static", kStatic, "ツールバー(&T):", kLabel, 7, 7, 120, 9),
            ToolBarItem("SysListView32", IDC_TOOLBAR_SETTINGS_LIST, "", kCheckList, 7, 18, 124, 105),
            ToolBarItem("Button", IDOK, "OK", kDefButton, 139, 18, 50, 14),
            ToolBarItem("Button", IDCANCEL, "キャンセル", kButton, 139, 36, 50, 14),
        });
}

} // namespace

void AddToolBarDialogTemplates(CDialogTemplateTable& table)
{
    table.Add(IDD_TOOLBAR_CONFIG, ToolBarConfigTemplate());
    table.Add(IDD_COMMAND_LIST, CommandListTemplate());
    table.Add(IDD_USER_TOOLBAR_NAME, UserToolBarNameTemplate());
    table.Add(IDD_TOOLBAR_SETTINGS, ToolBarSettingsTemplate());
}
