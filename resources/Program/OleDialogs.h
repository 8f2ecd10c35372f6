// The templates of the insert-object pages (593 from a file, 594 from the
// clipboard) and of the change-icon dialog (597), with the ids their code
// names.
#pragma once

#include "framework/win/DialogTemplate.h"

enum : UINT
{
    IDD_OLE_FROM_FILE = 593,
    IDD_OLE_FROM_CLIPBOARD = 594,
    IDD_CHANGE_ICON = 597,

    // Both insert-object pages.
    IDC_OLE_RESULT_ICON = 1158,
    IDC_OLE_RESULT_TEXT = 1295,
    IDC_OLE_AS_ICON = 1383,
    IDC_OLE_LINK = 1432,
    IDC_OLE_ICON = 1605,
    IDC_OLE_ICON_LABEL = 1606,
    IDC_OLE_CHANGE_ICON = 1608,
    // The file page.
    IDC_OLE_FILE_NAME = 1391,
    IDC_OLE_BROWSE = 1265,
    // The clipboard page.
    IDC_OLE_CONTENTS = 1251,
    IDC_OLE_PICTURE = 1017,

    // The change-icon dialog; its preview is 1605 with 1606 under it.
    IDC_CHANGE_ICON_GROUP = 120,
    IDC_CHANGE_ICON_CURRENT = 121,
    IDC_CHANGE_ICON_CURRENT_ICON = 122,
    IDC_CHANGE_ICON_DEFAULT = 123,
    IDC_CHANGE_ICON_DEFAULT_ICON = 124,
    IDC_CHANGE_ICON_FROM_FILE = 125,
    IDC_CHANGE_ICON_FILE = 126,
    IDC_CHANGE_ICON_LIST = 127,
    IDC_CHANGE_ICON_CAPTION = 129,
    IDC_CHANGE_ICON_BROWSE = 130,
    IDC_CHANGE_ICON_HELP = 99,
};

void AddOleDialogTemplates(CDialogTemplateTable& table);
