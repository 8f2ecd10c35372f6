/*
 * Builds the pages on which a folder link gets its name, folder, colour and icon, and enters them
 * in a template table. Each page comes from its own function as a plain value: caption, size and a
 * list of controls, with no state kept between calls. The order within a list matters, because
 * Windows takes the tab order and the extent of each radio group from it. Some control ids recur
 * on several pages, so an id identifies a control only within its page.
 */
#include "resources/Program/FolderLinkDialogs.h"

#include "framework/win/ControlDefs.h"
#include "framework/win/WinDefs.h"
#include "resources/Program/ProgramDialogItems.h"

namespace
{

using namespace ProgramDialogStyles;

// The wizard pages' size, that of the shortcut wizard's pages.
constexpr int kFolderWizardPageWidth = 276;
constexpr int kFolderWizardPageHeight = 140;

// A control that ends the radio group above it.
CDialogItemTemplate EndRadioGroup(CDialogItemTemplate item)
{
    // Windows treats the controls from one WS_GROUP up to the next as one group. The flag
    // therefore goes on the first control after the last radio; without it the arrow keys could
    // run on past the radios.
    item.dwStyle |= WS_GROUP;
    return item;
}

// The label must stand directly before the edit box: a static control hands its mnemonic, here &F,
// to the next control that can take the focus.
CDialogTemplate EntryFolderNameTemplate()
{
    const auto item = ProgramDialogItem;
    return ProgramDialogTemplate(
        "フォルダの作成", kPageStyle, kFolderWizardPageWidth, kFolderWizardPageHeight,
        {
            item("Static", kStatic,
                 "フォルダの名前を入力してください。なるべく分かり易い名前を付けることをお勧めします。\n"
                 "あまり長い名前を付けると、タブの幅が広くなり画面が見ずらくなりますので気を付けてください。",
                 kLabel, 14, 10, 248, 50),
            item("Static", kStatic, "フォルダ名(&F):", kLabel, 14, 70, 248, 10),
            item("Edit", IDC_ENTRY_FOLDER_NAME, "", kEdit, 14, 82, 248, 13),
        });
}

// The label closes the radio group, not the edit box, because it is the first control after the
// second radio. Box and button keep the right margin of 14: 26 + 180 = 206, a gap of 6, then 212 +
// 50 = 262 of 276.
CDialogTemplate SetupFolderFolderTemplate()
{
    const auto item = ProgramDialogItem;
    return ProgramDialogTemplate(
        "Windowsフォルダの設定", kPageStyle, kFolderWizardPageWidth, kFolderWizardPageHeight,
        {
            item("Static", kStatic, "内容を表示する Windows のフォルダを設定してください。", kLabel, 14, 10, 248, 20),
            item("Button", IDC_FOLDER_AUTOMATIC, "システムに自動的に設定させる(&A)", kFirstRadio, 14, 36, 200, 10),
            item("Button", IDC_FOLDER_MANUAL, "指定したフォルダを設定する(&M)", kRadio, 14, 52, 200, 10),
            EndRadioGroup(item("Static", kStatic, "フォルダ(&F):", kLabel, 26, 70, 180, 10)),
            item("Edit", IDC_SETUP_FOLDER_PATH, "", kEdit, 26, 82, 180, 13),
            item("Button", IDC_SETUP_FOLDER_BROWSE, "参照(&B)...", kButton, 212, 81, 50, 14),
        });
}

// The two radios carry the same ids as those of the icon page. The button is centred on the second
// one: 51 + 8 = 59 and 54 + 5 = 59.
CDialogTemplate SelectFolderColorTemplate()
{
    const auto item = ProgramDialogItem;
    return ProgramDialogTemplate(
        "色の設定", kPageStyle, kFolderWizardPageWidth, kFolderWizardPageHeight,
        {
            item("Static", kStatic, "タブの色を設定してください。", kLabel, 14, 10, 248, 20),
            item("Button", IDC_FOLDER_LINK_NONE, "色を設定しない(&N)", kFirstRadio, 14, 36, 120, 10),
            item("Button", IDC_FOLDER_LINK_SET, "色を設定する(&C)", kRadio, 14, 54, 120, 10),
            EndRadioGroup(item("Button", IDC_FOLDER_LINK_COLOR, "色の選択", kButton, 140, 51, 60, 16)),
        });
}

// SS_CENTERIMAGE keeps the icon area at its 24 by 22 size and centres the picture in it; otherwise
// the control would take the size of the icon.
CDialogTemplate SetupFolderIconTemplate()
{
    const auto item = ProgramDialogItem;
    return ProgramDialogTemplate(
        "アイコンの設定", kPageStyle, kFolderWizardPageWidth, kFolderWizardPageHeight,
        {
            item("Static", kStatic, "アイコンを設定する場合には、[アイコンの選択]をクリックしてください。", kLabel, 14,
                 10, 248, 20),
            item("Button", IDC_FOLDER_LINK_NONE, "アイコンを設定しない(&N)", kFirstRadio, 14, 36, 140, 10),
            item("Button", IDC_FOLDER_LINK_SET, "アイコンを設定する(&I)", kRadio, 14, 52, 140, 10),
            EndRadioGroup(item("Static", kStatic, "現在のアイコン:", kLabel, 26, 76, 70, 10)),
            item("Static", IDC_FOLDER_LINK_ICON, "", SS_ICON | SS_CENTERIMAGE, 100, 70, 24, 22),
            item("Button", IDC_SETUP_FOLDER_SELECT_ICON, "アイコンの選択(&C)...", kButton, 26, 104, 90, 14),
        });
}

// Colour and icon share this page, so the none/set radio ids can serve only one of them. Here they
// belong to the icon, while the colour is switched by a check box with its own id.
CDialogTemplate FolderLinkPropertyTemplate()
{
    const auto item = ProgramDialogItem;
    return ProgramDialogTemplate(
        "フォルダ", kPageStyle, 240, 176,
        {
            item("Static", kStatic, "名前(&N):", kLabel, 7, 10, 55, 10),
            item("Edit", IDC_FOLDER_LINK_NAME, "", kEdit, 65, 8, 168, 13),
            item("Static", kStatic, "リンク先(&L):", kLabel, 7, 30, 55, 10),
            item("Edit", IDC_FOLDER_LINK_TARGET, "", kEdit, 65, 28, 168, 13),
            item("Button", IDC_FOLDER_LINK_BROWSE, "リンク先を探す(&F)...", kButton, 143, 45, 90, 14),
            item("Static", kStatic, "色:", kLabel, 7, 70, 55, 10),
            item("Button", IDC_FOLDER_LINK_COLOR_CHECK, "色を設定する(&C)", kCheck, 65, 70, 75, 10),
            item("Button", IDC_FOLDER_LINK_COLOR, "色の設定", kButton, 143, 67, 90, 16),
            item("Button", IDC_FOLDER_LINK_ICON_GROUP, "アイコン:", kGroup, 7, 92, 226, 76),
            item("Button", IDC_FOLDER_LINK_NONE, "アイコンを設定しない(&O)", kFirstRadio, 16, 106, 120, 10),
            item("Button", IDC_FOLDER_LINK_SET, "アイコンを設定する(&I)", kRadio, 16, 122, 120, 10),
            EndRadioGroup(item("Static", IDC_FOLDER_LINK_ICON, "", SS_ICON | SS_CENTERIMAGE, 180, 104, 24, 22)),
            item("Button", IDC_FOLDER_LINK_CHANGE_ICON, "アイコンの変更(&C)...", kButton, 143, 146, 84, 14),
        });
}

} // namespace

void AddFolderLinkDialogTemplates(CDialogTemplateTable& table)
{
    table.Add(IDD_ENTRY_FOLDER_NAME, EntryFolderNameTemplate());
    table.Add(IDD_SETUP_FOLDER_FOLDER, SetupFolderFolderTemplate());
    table.Add(IDD_SETUP_FOLDER_ICON, SetupFolderIconTemplate());
    table.Add(IDD_FOLDER_LINK_PROPERTY, FolderLinkPropertyTemplate());
    table.Add(IDD_SELECT_FOLDER_COLOR, SelectFolderColorTemplate());
}
