// The templates of a shortcut's property page (560) and of the first page of
// the create-shortcut wizard (563), with the ids their code names.
#pragma once

#include "framework/win/DialogTemplate.h"

enum : UINT
{
    IDD_SHORTCUT_PROPERTY = 560,
    IDD_SELECT_LINK_FILE = 563,

    IDC_SHORTCUT_NAME = 1252,
    IDC_SHORTCUT_TYPE = 1277,
    IDC_SHORTCUT_LOCATION = 1279,
    IDC_SHORTCUT_ICON = 1402,
    IDC_SHORTCUT_TARGET = 1432,
    IDC_SHORTCUT_FIND_TARGET = 1433,
    IDC_SHORTCUT_CHANGE_ICON = 1434,
    IDC_SHORTCUT_DEFAULT_ICON = 1435,

    IDC_SELECT_LINK_FILE = 1391,
    IDC_SELECT_LINK_BROWSE = 1413,
};

void AddShortcutDialogTemplates(CDialogTemplateTable& table);
