// The template of the icon dialog (561), with the ids its code names.
#pragma once

#include "framework/win/DialogTemplate.h"

enum : UINT
{
    IDD_SELECT_ICON = 561,

    IDC_SELECT_ICON_LIST = 1180,
    IDC_SELECT_ICON_FILE = 1391,
    IDC_SELECT_ICON_BROWSE = 1413,
};

void AddIconDialogTemplates(CDialogTemplateTable& table);
