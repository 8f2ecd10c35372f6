// The templates of the toolbar dialogs: the toolbar configuration (620),
// the command list (623), the user toolbar name (621) and the toolbar
// settings (271), with the ids their code names.
#pragma once

#include "framework/win/DialogTemplate.h"

enum : UINT
{
    IDD_TOOLBAR_SETTINGS = 271,
    IDD_TOOLBAR_CONFIG = 620,
    IDD_USER_TOOLBAR_NAME = 621,
    IDD_COMMAND_LIST = 623,

    IDC_TOOLBAR_SETTINGS_LIST = 1180,

    IDC_CONFIG_DELETE = 1007,
    IDC_CONFIG_CHANGE = 1009,
    IDC_CONFIG_USER_LIST = 1181,
    IDC_CONFIG_RESET = 1185,
    IDC_CONFIG_COMMANDS = 1265,
    IDC_CONFIG_ADD = 1351,
    IDC_CONFIG_SYSTEM_LIST = 1400,
    IDC_CONFIG_LARGE = 1693,

    IDC_USER_TOOLBAR_NAME = 1252,

    IDC_COMMAND_DESCRIPTION = 1048,
    IDC_COMMAND_CATEGORIES = 1395,
    IDC_COMMAND_LIST = 1685,
    IDC_COMMAND_SEPARATOR = 1689,

    // The separator's picture in the command list.
    IDB_COMMAND_SEPARATOR = 624,
};

// Adds the four templates to the program's table.
void AddToolBarDialogTemplates(CDialogTemplateTable& table);
