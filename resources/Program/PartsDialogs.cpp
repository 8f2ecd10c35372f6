/*
 * Builds the templates for managing parts palettes and for showing, creating and deleting a part.
 * AddPartsDialogTemplates adds each builder's result to the caller's table under its dialog id.
 * Several dialogs reuse the same control ids, such as IDC_PARTS_NAME and IDC_PARTS_LIST, so an id
 * has a meaning only together with its dialog. Buttons that need a selection or a name start
 * disabled, and the code running the dialog must enable them.
 */
#include "resources/Program/PartsDialogs.h"

#include "framework/win/ComboBox.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/ListBox.h"
#include "framework/win/WinDefs.h"
#include "resources/Program/ProgramDialogItems.h"

#include <initializer_list>

namespace
{

using namespace ProgramDialogStyles;

// Leaves out WS_GROUP; a dialog whose buttons follow a radio group has to add it, as the delete
// dialog does.
constexpr DWORD kDefault = BS_DEFPUSHBUTTON | WS_TABSTOP;

CDialogItemTemplate PartsItem(const char* cls, UINT id, const char* utf8, DWORD style, int x, int y, int cx, int cy)
{
    return ProgramDialogItem(cls, id, utf8, style, x, y, cx, cy);
}

// Fixes the style to kDialogStyle, so a dialog that needs another style must call
// ProgramDialogTemplate itself.
CDialogTemplate Dialog(const char* caption, int cx, int cy, std::initializer_list<CDialogItemTemplate> items)
{
    return ProgramDialogTemplate(caption, kDialogStyle, cx, cy, items);
}

// The list has no LBS_SORT, so entries keep the order in which they are inserted, which the
// move-up and move-down buttons depend on. LBS_NOTIFY makes it report selection changes, the
// moment at which the four disabled buttons can be enabled or disabled again.
CDialogTemplate PaletteSettingTemplate()
{
    return Dialog(
        "パーツパレット設定", 220, 148,
        {
            PartsItem("Static", kStatic, "パーツパレット(&P):", kLabel, 7, 7, 100, 8),
            PartsItem("ListBox", IDC_PARTS_LIST, "", LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 7, 18, 148, 123),
            PartsItem("Button", IDOK, "OK", kDefault, 163, 7, 50, 14),
            PartsItem("Button", IDCANCEL, "キャンセル", kButton, 163, 25, 50, 14),
            PartsItem("Button", IDC_PARTS_ADD, "追加(&A)...", kButton, 163, 49, 50, 14),
            PartsItem("Button", IDC_PARTS_SETTINGS, "設定(&S)...", kButton | WS_DISABLED, 163, 67, 50, 14),
            PartsItem("Button", IDC_PARTS_DELETE, "削除(&R)", kButton | WS_DISABLED, 163, 85, 50, 14),
            PartsItem("Button", IDC_PARTS_UP, "上へ移動(&U)", kButton | WS_DISABLED, 163, 109, 50, 14),
            PartsItem("Button", IDC_PARTS_DOWN, "下へ移動(&D)", kButton | WS_DISABLED, 163, 127, 50, 14),
        });
}

// OK starts disabled, so Enter cannot accept the dialog until code enables it, for instance on a
// change in the name edit.
CDialogTemplate AddPaletteTemplate()
{
    return Dialog("パーツパレットの追加", 200, 48,
                  {
                      PartsItem("Static", kStatic, "名称(&N):", kLabel, 7, 9, 34, 8),
                      PartsItem("Edit", IDC_PARTS_NAME, "", kEdit, 42, 7, 94, 13),
                      PartsItem("Button", IDOK, "OK", kDefault | WS_DISABLED, 143, 7, 50, 14),
                      PartsItem("Button", IDCANCEL, "キャンセル", kButton, 143, 25, 50, 14),
                  });
}

// The list is drawn by its owner, yet LBS_HASSTRINGS makes it keep the text, so LBS_SORT can order
// entries itself instead of asking the owner to compare them. Because of the sorting, an entry's
// index is the one returned when it is added, not its turn of insertion, and later additions can
// shift it. LBS_NOINTEGRALHEIGHT keeps the full height of 126 instead of shrinking the box to
// whole rows.
CDialogTemplate PaletteTemplate()
{
    return Dialog(
        "パーツパレット", 300, 170,
        {
            PartsItem("Static", kStatic, "名称(&N):", kLabel, 7, 9, 34, 8),
            PartsItem("Edit", IDC_PARTS_NAME, "", kEdit, 42, 7, 125, 13),
            PartsItem("Static", kStatic, "パーツ(&P):", kLabel, 7, 26, 60, 8),
            PartsItem("ListBox", IDC_PARTS_LIST, "",
                      LBS_NOTIFY | LBS_SORT | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_USETABSTOPS |
                          LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP,
                      7, 37, 160, 126),
            PartsItem("Static", IDC_PARTS_PREVIEW, "", SS_SUNKEN, 175, 37, 62, 62),
            PartsItem("Button", IDOK, "OK", kDefault, 243, 7, 50, 14),
            PartsItem("Button", IDCANCEL, "キャンセル", kButton, 243, 25, 50, 14),
            PartsItem("Button", IDC_PARTS_ADD, "追加(&A)...", kButton, 243, 49, 50, 14),
            PartsItem("Button", IDC_PARTS_PROPERTY, "プロパティ(&P)...", kButton | WS_DISABLED, 243, 67, 50, 14),
            PartsItem("Button", IDC_PARTS_DELETE, "削除(&R)", kButton | WS_DISABLED, 243, 85, 50, 14),
        });
}

// The name alone can be edited; the other values are statics with their own ids, to be filled at
// run time. SS_NOPREFIX on the file name shows an ampersand as it is: without it, A&B would appear
// as AB with the B underlined.
CDialogTemplate PartPropertyTemplate()
{
    return Dialog("部品プロパティ", 220, 90,
                  {
                      PartsItem("Static", kStatic, "名称(&N):", kLabel, 7, 9, 40, 8),
                      PartsItem("Edit", IDC_PARTS_NAME, "", kEdit, 50, 7, 108, 13),
                      PartsItem("Static", kStatic, "サイズ:", kLabel, 7, 28, 40, 8),
                      PartsItem("Static", IDC_PARTS_SIZE, "", kLabel, 50, 28, 108, 8),
                      PartsItem("Static", kStatic, "バージョン:", kLabel, 7, 42, 40, 8),
                      PartsItem("Static", IDC_PARTS_VERSION, "", kLabel, 50, 42, 108, 8),
                      PartsItem("Static", kStatic, "種類:", kLabel, 7, 56, 40, 8),
                      PartsItem("Static", IDC_PARTS_KIND, "", kLabel, 50, 56, 108, 8),
                      PartsItem("Static", kStatic, "ファイル名:", kLabel, 7, 70, 40, 8),
                      PartsItem("Static", IDC_PARTS_FILE_NAME, "", kLabel | SS_NOPREFIX, 50, 70, 108, 8),
                      PartsItem("Button", IDOK, "OK", kDefault, 163, 7, 50, 14),
                      PartsItem("Button", IDCANCEL, "キャンセル", kButton, 163, 25, 50, 14),
                  });
}

// CBS_DROPDOWN lets the user type a category that is not in the list as well as pick one, so the
// text must be read from the box and not just the selected index. OK starts disabled here too.
CDialogTemplate CreatePartTemplate()
{
    return Dialog("部品作成", 220, 48,
                  {
                      PartsItem("Static", kStatic, "部品名(&N):", kLabel, 7, 9, 40, 8),
                      PartsItem("Edit", IDC_PARTS_NAME, "", kEdit, 50, 7, 108, 13),
                      PartsItem("Static", kStatic, "種別(&C):", kLabel, 7, 28, 40, 8),
                      PartsItem("ComboBox", IDC_PARTS_CATEGORY, "",
                                CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 50, 26, 108, 100),
                      PartsItem("Button", IDOK, "OK", kDefault | WS_DISABLED, 163, 7, 50, 14),
                      PartsItem("Button", IDCANCEL, "キャンセル", kButton, 163, 25, 50, 14),
                  });
}

// The message holds a %s that must be replaced with the part's name before it is shown, and
// SS_NOPREFIX keeps ampersands in that name visible. IDC_PARTS_NAME is this static here, not an
// edit as in the other dialogs. WS_GROUP on the first radio button and on OK bounds the choice
// between removing the part from the palette and deleting the part itself; code has to preselect
// one.
CDialogTemplate DeletePartTemplate()
{
    return Dialog(
        "パーツの削除", 236, 106,
        {
            PartsItem("Static", IDC_PARTS_ICON, "", SS_ICON, 10, 10, 21, 20),
            PartsItem("Static", IDC_PARTS_NAME, "「%s」 を削除しますか？", kLabel | SS_NOPREFIX, 40, 12, 188, 16),
            PartsItem("Button", IDC_PARTS_REMOVE_FROM_PALETTE, "現在のパーツパレットから削除する(&P)",
                      kRadio | WS_GROUP | WS_TABSTOP, 40, 32, 188, 10),
            PartsItem("Button", IDC_PARTS_DELETE_FILE, "パーツの実体を削除する(&S)", kRadio, 40, 46, 188, 10),
            PartsItem("Static", kStatic, "いずれのパレットにも登録されていない場合には、「その他」に登録されます",
                      kLabel, 52, 58, 176, 18),
            PartsItem("Button", IDOK, "OK", kDefault | WS_GROUP, 124, 85, 50, 14),
            PartsItem("Button", IDCANCEL, "キャンセル", kButton, 179, 85, 50, 14),
        });
}

} // namespace

// The ids passed here are the ones callers open the dialogs by, so each must stay matched to its
// builder; a swapped pair would still compile, since every builder returns the same type.
void AddPartsDialogTemplates(CDialogTemplateTable& table)
{
    table.Add(IDD_PARTS_PALETTE_SETTING, PaletteSettingTemplate());
    table.Add(IDD_ADD_PALETTE, AddPaletteTemplate());
    table.Add(IDD_PARTS_PALETTE, PaletteTemplate());
    table.Add(IDD_PART_PROPERTY, PartPropertyTemplate());
    table.Add(IDD_CREATE_PART, CreatePartTemplate());
    table.Add(IDD_DELETE_PART, DeletePartTemplate());
}
