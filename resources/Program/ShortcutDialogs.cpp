#include "resources/Program/ShortcutDialogs.h"

#include "framework/win/ControlDefs.h"
#include "framework/win/WinDefs.h"
#include "resources/Program/ProgramDialogItems.h"

namespace
{

using namespace ProgramDialogStyles;

// Names come from the disk: an "&" in them is no mnemonic, and a long path
// is cut at the edge rather than run into the row below.
constexpr DWORD kValue = SS_LEFTNOWORDWRAP | SS_NOPREFIX;

// As wide as the general page beside it, so the sheet fits both.
CDialogTemplate ShortcutPropertyTemplate()
{
    const auto item = ProgramDialogItem;
    return ProgramDialogTemplate(
        "ショートカット", kPageStyle, 240, 208,
        {
            item("Static", IDC_SHORTCUT_ICON, "", SS_ICON, 10, 8, 20, 20),
            item("Static", IDC_SHORTCUT_NAME, "", kValue, 50, 14, 183, 10),
            item("Static", kStatic, "", SS_GRAYFRAME, 7, 36, 226, 1),
            item("Static", kStatic, "種類:", kLabel, 7, 44, 55, 10),
            item("Static", IDC_SHORTCUT_TYPE, "", kValue, 70, 44, 163, 10),
            item("Static", kStatic, "場所:", kLabel, 7, 58, 55, 10),
            item("Static", IDC_SHORTCUT_LOCATION, "", kValue, 70, 58, 163, 10),
            item("Static", kStatic, "", SS_GRAYFRAME, 7, 76, 226, 1),
            item("Static", kStatic, "リンク先(&L):", kLabel, 7, 86, 55, 10),
            item("Edit", IDC_SHORTCUT_TARGET, "", kEdit, 70, 84, 163, 13),
            item("Button", IDC_SHORTCUT_FIND_TARGET, "リンク先を探す(&F)...", kButton, 133, 102, 100, 14),
            item("Static", kStatic, "", SS_GRAYFRAME, 7, 124, 226, 1),
            item("Button", IDC_SHORTCUT_CHANGE_ICON, "アイコンの変更(&C)...", kButton, 29, 132, 100, 14),
            item("Button", IDC_SHORTCUT_DEFAULT_ICON, "標準アイコンに戻す(&R)", kButton, 133, 132, 100, 14),
        });
}

// The size of the wizard's other pages.
CDialogTemplate SelectLinkFileTemplate()
{
    const auto item = ProgramDialogItem;
    return ProgramDialogTemplate(
        "ショートカットの作成", kPageStyle, 276, 140,
        {
            item("Static", kStatic,
                 "ショートカットを作成するファイルの場所と名前を入力するか、[参照]をクリックして検索してください。",
                 kLabel, 14, 14, 248, 20),
            item("Static", kStatic, "ファイル名(&F):", kLabel, 14, 46, 248, 10),
            item("Edit", IDC_SELECT_LINK_FILE, "", kEdit, 14, 58, 194, 13),
            item("Button", IDC_SELECT_LINK_BROWSE, "参照(&B)...", kButton, 212, 57, 50, 14),
        });
}

} // namespace

void AddShortcutDialogTemplates(CDialogTemplateTable& table)
{
    table.Add(IDD_SHORTCUT_PROPERTY, ShortcutPropertyTemplate());
    table.Add(IDD_SELECT_LINK_FILE, SelectLinkFileTemplate());
}
