/*
 * Adds the template of the registration notice: an icon, fixed advice, a line for the actual
 * failure, a check box to suppress the notice and an OK button.
 */
#include "resources/Program/DesktopDialogs.h"
#include "resources/Program/ProgramDialogItems.h"

#include "framework/win/ControlDefs.h"
#include "framework/win/DialogItem.h"
#include "framework/win/WinDefs.h"

void AddDesktopDialogTemplates(CDialogTemplateTable& table)
{
    // WS_SYSMENU gives a close button, which reaches the dialog as IDCANCEL although the template
    // has no such button.
    constexpr DWORD kDialogStyle = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    // SS_NOPREFIX keeps an ampersand in the failure text visible. OK is centred: (264 - 50) / 2 =
    // 107.
    table.Add(
        IDD_REGISTRATION_NOTICE,
        ProgramDialogTemplate(
            "OLEサーバ登録", kDialogStyle, 264, 150,
            {
                ProgramDialogItem("Static", IDC_REGISTRATION_ICON, "", SS_ICON, 10, 10, 21, 20),
                ProgramDialogItem("Static", 0xFFFF,
                                  "OLEサーバの登録に失敗しました。\n\nTivaneをOLEサーバとして使用するには、"
                                  "アドミニストレータ権限のあるユーザでログインしてからTivaneを起動してください。\n\n"
                                  "Windows Vista 以降のOSで実行している場合には、最初の実行時だけTivaneを右クリックし"
                                  "「管理者として実行...」を選択してください。",
                                  SS_LEFT | SS_NOPREFIX, 40, 10, 216, 66),
                ProgramDialogItem("Static", IDC_REGISTRATION_FAILURE, "", SS_LEFT | SS_NOPREFIX, 40, 80, 216, 30),
                ProgramDialogItem("Button", IDC_REGISTRATION_DONT_SHOW, "次回からこのメッセージを表示しない",
                                  BS_AUTOCHECKBOX | WS_TABSTOP, 40, 112, 216, 10),
                ProgramDialogItem("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 107, 129, 50, 14),
            }));
}
