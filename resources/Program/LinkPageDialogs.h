// The templates of the shortcut wizard's name (564) and icon (565) pages,
// the hyperlink page (591) and the embedded-object page (595), with the ids
// their code names.
#pragma once

#include "framework/win/DialogTemplate.h"

enum : UINT
{
    IDD_ENTRY_LINK_NAME = 564,
    IDD_SELECT_LINK_ICON = 565,
    IDD_HYPER_LINK = 591,
    IDD_OLE_OBJECT_PROPERTY = 595,

    IDC_ENTRY_LINK_NAME = 1391,

    IDC_SELECT_LINK_ICON = 1402,
    IDC_SELECT_LINK_DEFAULT = 1435,
    IDC_SELECT_LINK_CHANGE = 1436,

    IDC_HYPER_LINK_EDIT = 1432,
    IDC_HYPER_LINK_FILE = 1593,
    IDC_HYPER_LINK_WEB = 1594,
    IDC_HYPER_LINK_BUFFER = 1596,

    IDC_OLE_PROPERTY_BROWSE = 1265,
    IDC_OLE_PROPERTY_CONTENT = 1465,
    IDC_OLE_PROPERTY_ICON = 1466,
    IDC_OLE_PROPERTY_PICTURE = 1605,

    // The file-icon page's sample, over the hidden static of template 597.
    IDC_CHANGE_ICON_SAMPLE_PLACE = 1047,
    IDC_CHANGE_ICON_SAMPLE = 131,
};

void AddLinkPageDialogTemplates(CDialogTemplateTable& table);
