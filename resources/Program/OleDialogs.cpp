/*
 * Builds the templates of two object pages and of the icon-change dialog, and files them under
 * their ids in the caller's table. Each page is made in two steps: its own controls first, then a
 * block both have in common, computed from one y value and appended. The icon dialog is written
 * out whole but uses the same two ids for its icon and label as that block.
 */
#include "resources/Program/OleDialogs.h"

#include "framework/win/ComboBox.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/ListBox.h"
#include "framework/win/WinDefs.h"
#include "resources/Program/ProgramDialogItems.h"

#include <vector>

namespace
{

using namespace ProgramDialogStyles;

// The controls both pages share below their own: the two check boxes, the
// icon with its label and button, and the result.
std::vector<CDialogItemTemplate> CommonPageItems(int yChecks)
{
    // Everything hangs on yChecks: with 42, the check boxes are at 42 and 56, the icon at 38, its
    // label at 61 and the result box from 84 to 140, inside a page 150 high. SS_NOPREFIX keeps an
    // ampersand in a shown name from being taken as an access key.
    const auto item = ProgramDialogItem;
    return {
        item("Button", IDC_OLE_LINK, "リンク(&K)", kCheck, 7, yChecks, 90, 10),
        item("Button", IDC_OLE_AS_ICON, "アイコンで表示(&A)", kCheck, 7, yChecks + 14, 90, 10),
        item("Static", IDC_OLE_ICON, "", SS_ICON | SS_CENTERIMAGE, 120, yChecks - 4, 60, 22),
        item("Static", IDC_OLE_ICON_LABEL, "", SS_CENTER | SS_NOPREFIX, 104, yChecks + 19, 92, 18),
        item("Button", IDC_OLE_CHANGE_ICON, "アイコンの変更(&I)...", kButton, 202, yChecks + 2, 74, 14),
        item("Button", kStatic, "結果", kGroup, 7, yChecks + 42, 269, 56),
        item("Static", IDC_OLE_RESULT_ICON, "", SS_ICON | SS_CENTERIMAGE, 14, yChecks + 54, 32, 32),
        item("Static", IDC_OLE_RESULT_TEXT, "", SS_LEFT | SS_NOPREFIX, 52, yChecks + 54, 218, 40),
    };
}

// Works on its own copy of the template. The shared items go at the end, so Tab reaches the page's
// own controls first.
CDialogTemplate WithItems(CDialogTemplate t, const std::vector<CDialogItemTemplate>& items)
{
    t.items.insert(t.items.end(), items.begin(), items.end());
    return t;
}

CDialogTemplate FromFileTemplate()
{
    const auto item = ProgramDialogItem;
    return WithItems(ProgramDialogTemplate("　ファイルから　", kPageStyle, 283, 150,
                                           {
                                               item("Static", kStatic, "ファイル名(&N):", kLabel, 7, 7, 100, 10),
                                               item("Edit", IDC_OLE_FILE_NAME, "", kEdit, 7, 18, 200, 13),
                                               item("Button", IDC_OLE_BROWSE, "参照(&B)...", kButton, 212, 17, 64, 14),
                                           }),
                     CommonPageItems(42));
}

// The text and the picture frame start at the same point, 7, 18, and both end at 38, exactly where
// the shared icon begins, so neither can grow downward without a larger yChecks.
CDialogTemplate FromClipboardTemplate()
{
    const auto item = ProgramDialogItem;
    return WithItems(
        ProgramDialogTemplate("　クリップボードから　", kPageStyle, 283, 150,
                              {
                                  item("Static", kStatic, "クリップボードの内容:", kLabel, 7, 7, 100, 10),
                                  item("Static", IDC_OLE_CONTENTS, "", SS_LEFT | SS_NOPREFIX, 7, 18, 269, 20),
                                  // Where a picture on the clipboard is painted.
                                  item("Static", IDC_OLE_PICTURE, "", SS_BLACKFRAME, 7, 18, 180, 20),
                              }),
        CommonPageItems(42));
}

// The three radio buttons form one group although icons stand between them: a group runs until the
// next control with WS_GROUP, here the file combo. The icon statics must therefore stay without
// that style.
CDialogTemplate ChangeIconTemplate()
{
    const auto item = ProgramDialogItem;
    return ProgramDialogTemplate(
        "アイコンの変更", kDialogStyle, 262, 172,
        {
            item("Button", IDC_CHANGE_ICON_GROUP, "アイコン", kGroup, 7, 7, 186, 130),
            item("Button", IDC_CHANGE_ICON_CURRENT, "現在のアイコン(&C)", kFirstRadio, 14, 22, 90, 10),
            item("Static", IDC_CHANGE_ICON_CURRENT_ICON, "", SS_ICON | SS_CENTERIMAGE, 110, 16, 24, 22),
            item("Button", IDC_CHANGE_ICON_DEFAULT, "標準のアイコン(&D)", kRadio, 14, 46, 90, 10),
            item("Static", IDC_CHANGE_ICON_DEFAULT_ICON, "", SS_ICON | SS_CENTERIMAGE, 110, 40, 24, 22),
            item("Button", IDC_CHANGE_ICON_FROM_FILE, "ファイルから選択(&F):", kRadio, 14, 68, 90, 10),
            item("ComboBox", IDC_CHANGE_ICON_FILE, "",
                 CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 24, 80, 116, 80),
            item("Button", IDC_CHANGE_ICON_BROWSE, "参照(&B)...", kButton, 144, 79, 44, 14),
            item("ListBox", IDC_CHANGE_ICON_LIST, "",
                 LBS_OWNERDRAWFIXED | LBS_MULTICOLUMN | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_HSCROLL | WS_BORDER |
                     WS_TABSTOP,
                 24, 98, 164, 34),
            item("Static", kStatic, "タイトル(L):", kLabel, 7, 146, 50, 10),
            item("Edit", IDC_CHANGE_ICON_CAPTION, "", kEdit, 58, 144, 135, 13),
            item("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 205, 7, 50, 14),
            item("Button", IDCANCEL, "キャンセル", kButton, 205, 24, 50, 14),
            item("Button", IDC_CHANGE_ICON_HELP, "ヘルプ(&H)", kButton, 205, 41, 50, 14),
            item("Static", IDC_OLE_ICON, "", SS_ICON | SS_CENTERIMAGE, 212, 70, 36, 24),
            item("Static", IDC_OLE_ICON_LABEL, "", SS_CENTER | SS_NOPREFIX, 199, 96, 62, 26),
            // The file-icon page's sample is made over it.
            [&] {
                // The number equals IDC_CHANGE_ICON_SAMPLE_PLACE in LinkPageDialogs.h, which is
                // not included here, so a change has to be made in both. The place, 199 to 261
                // across and 66 to 126 down, covers the icon and label listed just before it.
                CDialogItemTemplate place = item("Static", 1047, "", SS_LEFT, 199, 66, 62, 60);
                place.dwStyle &= ~WS_VISIBLE;
                return place;
            }(),
        });
}

} // namespace

void AddOleDialogTemplates(CDialogTemplateTable& table)
{
    table.Add(IDD_OLE_FROM_FILE, FromFileTemplate());
    table.Add(IDD_OLE_FROM_CLIPBOARD, FromClipboardTemplate());
    table.Add(IDD_CHANGE_ICON, ChangeIconTemplate());
}
