/*
 * Builds the template of the icon chooser in code, a file combo box with a browse button above an
 * owner-drawn icon list, and files it under its id in the table the caller passes.
 */
#include "resources/Program/IconDialogs.h"

#include "framework/core/CodePage.h"
#include "framework/win/ComboBox.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/ListBox.h"
#include "framework/win/WinDefs.h"
#include "resources/Program/ProgramDialogItems.h"

namespace
{

using namespace ProgramDialogStyles;

CDialogTemplate SelectIconTemplate()
{
    const auto item = ProgramDialogItem;
    // Made ahead of the control list because its start strings are set on the item itself, and in
    // code page 932, so they are converted here. The height of 80 takes in the drop-down part,
    // which is why it reaches past the list box's top at 49.
    CDialogItemTemplate file = item("ComboBox", IDC_SELECT_ICON_FILE, "",
                                    CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 7, 18, 160, 80);
    // The entries stand for the program's and the system's icon libraries.
    file.initStrings = {Utf8ToCp932("システム定義アイコン"), Utf8ToCp932("Windows標準アイコン")};
    return ProgramDialogTemplate(
        "アイコンの変更", DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU, 230, 140,
        {
            item("Static", kStatic, "ファイル名(&F):", SS_LEFT, 7, 7, 80, 10),
            file,
            item("Button", IDC_SELECT_ICON_BROWSE, "参照(&B)...", BS_PUSHBUTTON | WS_TABSTOP, 173, 17, 50, 14),
            item("Static", kStatic, "アイコン一覧(&I):", SS_LEFT, 7, 38, 80, 10),
            item("ListBox", IDC_SELECT_ICON_LIST, "",
                 LBS_OWNERDRAWFIXED | LBS_MULTICOLUMN | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_HSCROLL | WS_BORDER |
                     WS_TABSTOP,
                 7, 49, 216, 64),
            item("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 119, 119, 50, 14),
            item("Button", IDCANCEL, "キャンセル", BS_PUSHBUTTON | WS_TABSTOP, 173, 119, 50, 14),
        });
}

} // namespace

void AddIconDialogTemplates(CDialogTemplateTable& table)
{
    table.Add(IDD_SELECT_ICON, SelectIconTemplate());
}
