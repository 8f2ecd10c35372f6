/*
 * Builds two small dialogs, one asking for a page number and one for a mark with its points, and
 * adds them to the caller's table. Both take their OK and Cancel buttons from shared helpers,
 * which fix the size, the ids and the default button.
 */
#include "resources/Program/SmallDialogs.h"

#include "framework/core/CodePage.h"
#include "framework/win/ComboBox.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/WinDefs.h"
#include "resources/Program/ProgramDialogItems.h"

namespace
{

using namespace ProgramDialogStyles;

CDialogItemTemplate Item(const char* cls, UINT id, const char* utf8, DWORD style, int x, int y, int cx, int cy)
{
    return ProgramDialogItem(cls, id, utf8, style, x, y, cx, cy);
}

CDialogItemTemplate OkButton(int x, int y)
{
    return Item("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, x, y, 50, 14);
}

CDialogItemTemplate CancelButton(int x, int y)
{
    return Item("Button", IDCANCEL, "キャンセル", BS_PUSHBUTTON | WS_TABSTOP, x, y, 50, 14);
}

CDialogTemplate PageSelectTemplate()
{
    return ProgramDialogTemplate("ページ指定", kDialogStyle, 186, 46,
                                 {
                                     Item("Static", kStatic, "ジャンプ先ページ(&P):", kLabel, 7, 10, 74, 8),
                                     Item("Edit", IDC_PAGE_SELECT_PAGE, "", kEdit | WS_GROUP, 84, 8, 40, 12),
                                     OkButton(129, 7),
                                     CancelButton(129, 25),
                                 });
}

CDialogTemplate MarkPointTemplate()
{
    // Kept in a variable because the combo box's entries are filled in after the items are built.
    CDialogTemplate t = ProgramDialogTemplate(
        "評価項目", kDialogStyle, 166, 52,
        {
            Item("Static", kStatic, "マーク(&M):", kLabel, 7, 10, 40, 8),
            Item("ComboBox", IDC_MARK_POINT_MARK, "",
                 CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 50, 8, 52, 70),
            Item("Static", kStatic, "点数(&P):", kLabel, 7, 30, 40, 8),
            Item("Edit", IDC_MARK_POINT_POINTS, "", kEdit | WS_GROUP, 50, 28, 40, 12),
            OkButton(109, 7),
            CancelButton(109, 25),
        });
    // Index 1 is the combo box, second in the list above; an item inserted before it would receive
    // the marks instead. These strings don't pass through Item, so they are converted to code page
    // 932 here.
    for (const char* mark : {"◎", "○", "△", "×"})
        t.items[1].initStrings.push_back(Utf8ToCp932(mark));
    return t;
}

} // namespace

void AddSmallDialogTemplates(CDialogTemplateTable& table)
{
    table.Add(IDD_PAGE_SELECT, PageSelectTemplate());
    table.Add(IDD_MARK_POINT, MarkPointTemplate());
}
