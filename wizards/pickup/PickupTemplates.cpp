/*
 * Builds the wizard's two dialogs, the page and the notice, as templates in code. A builder for
 * each fills in caption, style, size and controls. The first call of the accessor runs both
 * builders and files the results under their dialog ids; later calls hand back the same table.
 */
#include "wizards/pickup/PickupTemplates.h"

#include "framework/win/ControlDefs.h"
#include "framework/win/DialogItem.h"
#include "framework/win/ListCtrl.h"
#include "framework/win/WinDefs.h"
#include "wizards/pickup/PickupStrings.h"

namespace
{

// Texts come from the wizard's string table, already in code page 932: the
// module has no converter of its own.

constexpr UINT kUnaddressed = 0xFFFF;

CDialogTemplate PageTemplate()
{
    CDialogTemplate t;
    t.strCaption = PickupString(IDS_PICKUP_PAGE);
    t.dwStyle = DS_SETFONT | WS_CHILD | WS_CAPTION | WS_DISABLED | DS_3DLOOK;
    t.cx = 300;
    t.cy = 200;
    // Positions are x, y, width, height. The label starts at 7 and the edit ends at 50 + 243 =
    // 293, just where the static over them ends (7 + 286), so only one of the two sets may be
    // visible at a time. The list ends at 24 + 169 = 193, leaving 7 of the height of 200.
    t.items = {
        MakeDialogItem("Static", IDC_PICKUP_THEME_LABEL, PickupString(IDS_PICKUP_THEME_LABEL), SS_LEFT, 7, 9, 40, 9),
        MakeDialogItem("Edit", IDC_PICKUP_THEME, "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 50, 7, 243, 13),
        // Stands where the label and the edit stand; the second entry shows it instead.
        MakeDialogItem("Static", IDC_PICKUP_THEME_STATIC, PickupString(IDS_PICKUP_THEME_STATIC), SS_LEFT | SS_NOPREFIX,
                       7, 9, 286, 11),
        MakeDialogItem("SysListView32", IDC_PICKUP_LIST, "",
                       LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_EDITLABELS |
                           WS_BORDER | WS_TABSTOP,
                       7, 24, 286, 169),
    };
    return t;
}

CDialogTemplate NoticeTemplate()
{
    CDialogTemplate t;
    t.strCaption = PickupString(IDS_PICKUP_NOTICE_CAPTION);
    t.dwStyle = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.cx = 300;
    t.cy = 82;
    t.items = {
        MakeDialogItem("Static", IDC_PICKUP_NOTICE_ICON, "", SS_ICON, 10, 10, 21, 20),
        MakeDialogItem("Static", kUnaddressed, PickupString(IDS_PICKUP_NOTICE_TEXT), SS_LEFT | SS_NOPREFIX, 40, 10, 253,
                       36),
        MakeDialogItem("Button", IDC_PICKUP_NOTICE_HIDE, PickupString(IDS_PICKUP_NOTICE_HIDE),
                       BS_AUTOCHECKBOX | WS_TABSTOP, 40, 58, 160, 10),
        MakeDialogItem("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 243, 56, 50, 14),
    };
    return t;
}

} // namespace

const CDialogTemplateTable& PickupDialogTemplates()
{
    // Built once, on first use, so the captions and labels are looked up then and not again. The
    // returned reference stays good until the static is destroyed at program exit.
    static const CDialogTemplateTable table = [] {
        CDialogTemplateTable t;
        t.Add(IDD_PICKUP_PAGE, PageTemplate());
        t.Add(IDD_PICKUP_NOTICE, NoticeTemplate());
        return t;
    }();
    return table;
}
