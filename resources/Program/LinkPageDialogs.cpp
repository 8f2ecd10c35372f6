/*
 * Builds the templates of four wizard and property pages, each in a function that takes nothing
 * and returns a new value, and files them under their ids in the caller's table. Controls that a
 * page should start without go through one helper that hides them in the template. They exist from
 * the start, and it takes the page's code to make them visible.
 */
#include "resources/Program/LinkPageDialogs.h"

#include "framework/win/ControlDefs.h"
#include "framework/win/WinDefs.h"
#include "resources/Program/ProgramDialogItems.h"

namespace
{

using namespace ProgramDialogStyles;

// Takes its item by value, so only the returned copy is changed. A hidden control is still created
// and answers to its id; it is just not drawn and gets no focus by Tab.
CDialogItemTemplate Hidden(CDialogItemTemplate item)
{
    item.dwStyle &= ~WS_VISIBLE;
    return item;
}

CDialogTemplate EntryLinkNameTemplate()
{
    const auto item = ProgramDialogItem;
    return ProgramDialogTemplate(
        "名前の指定", kPageStyle, 276, 140,
        {
            item("Static", kStatic, "ショートカットの名前を指定してください(&S):", kLabel, 14, 20, 248, 10),
            item("Edit", IDC_ENTRY_LINK_NAME, "", kEdit, 14, 34, 248, 13),
        });
}

// SS_CENTERIMAGE holds the icon's static at its 24 by 22 units; a plain SS_ICON control takes the
// size of its icon.
CDialogTemplate SelectLinkIconTemplate()
{
    const auto item = ProgramDialogItem;
    return ProgramDialogTemplate(
        "アイコンの設定", kPageStyle, 276, 140,
        {
            item("Static", kStatic, "アイコンを変更する場合には、[アイコンの変更]をクリックしてください。", kLabel, 14,
                 14, 248, 20),
            item("Static", kStatic, "現在のアイコン:", kLabel, 14, 46, 70, 10),
            item("Static", IDC_SELECT_LINK_ICON, "", SS_ICON | SS_CENTERIMAGE, 90, 40, 24, 22),
            item("Button", IDC_SELECT_LINK_DEFAULT, "標準アイコンに戻す(&R)", kButton, 14, 80, 100, 14),
            item("Button", IDC_SELECT_LINK_CHANGE, "アイコンの変更(&C)...", kButton, 122, 80, 90, 14),
        });
}

CDialogTemplate HyperLinkTemplate()
{
    const auto item = ProgramDialogItem;
    return ProgramDialogTemplate("ハイパーリンク", kPageStyle, 250, 90,
                                 {
                                     item("Static", kStatic, "リンク先(&L):", kLabel, 7, 10, 236, 10),
                                     item("Edit", IDC_HYPER_LINK_EDIT, "", kEdit, 7, 22, 236, 13),
                                     item("Button", IDC_HYPER_LINK_WEB, "Webページ(&W)...", kButton, 109, 42, 70, 14),
                                     item("Button", IDC_HYPER_LINK_FILE, "ファイル(&F)...", kButton, 183, 42, 60, 14),
                                     // Where a copied address passes through.
                                     Hidden(item("Edit", IDC_HYPER_LINK_BUFFER, "", ES_AUTOHSCROLL, 7, 70, 40, 13)),
                                 });
}

// The two radio buttons come one after the other so that the arrow keys move between them as one
// group. The hidden picture starts at x 140, just right of the radios, which end at 16 + 120 =
// 136, and stays inside the group box: 20 + 70 = 90 against its bottom at 103.
CDialogTemplate OleObjectPropertyTemplate()
{
    const auto item = ProgramDialogItem;
    return ProgramDialogTemplate(
        "OLEオブジェクト", kPageStyle, 250, 110,
        {
            item("Button", kStatic, "表示", kGroup, 7, 7, 236, 96),
            item("Button", IDC_OLE_PROPERTY_CONTENT, "編集可能な状態で表示(&E)", kFirstRadio, 16, 22, 120, 10),
            item("Button", IDC_OLE_PROPERTY_ICON, "アイコンで表示(&I)", kRadio, 16, 38, 120, 10),
            // Other programs' objects keep the icon they were stored with.
            Hidden(item("Button", IDC_OLE_PROPERTY_BROWSE, "アイコンの変更(&C)...", kButton, 16, 80, 80, 14)),
            // Where the icon picture is painted.
            Hidden(item("Static", IDC_OLE_PROPERTY_PICTURE, "", SS_LEFT, 140, 20, 96, 70)),
        });
}

} // namespace

void AddLinkPageDialogTemplates(CDialogTemplateTable& table)
{
    table.Add(IDD_ENTRY_LINK_NAME, EntryLinkNameTemplate());
    table.Add(IDD_SELECT_LINK_ICON, SelectLinkIconTemplate());
    table.Add(IDD_HYPER_LINK, HyperLinkTemplate());
    table.Add(IDD_OLE_OBJECT_PROPERTY, OleObjectPropertyTemplate());
}
