// The templates of the folder-link wizard's pages (566 name, 567 folder,
// 570 colour, 568 icon) and of the folder-link property page (569), with the
// ids their code names.
#pragma once

#include "framework/win/DialogTemplate.h"

enum : UINT
{
    IDD_ENTRY_FOLDER_NAME = 566,
    IDD_SETUP_FOLDER_FOLDER = 567,
    IDD_SETUP_FOLDER_ICON = 568,
    IDD_FOLDER_LINK_PROPERTY = 569,
    IDD_SELECT_FOLDER_COLOR = 570,

    IDC_FOLDER_LINK_COLOR_CHECK = 1179,
    IDC_FOLDER_AUTOMATIC = 1200,
    IDC_FOLDER_MANUAL = 1201,
    IDC_FOLDER_LINK_NAME = 1252,
    IDC_FOLDER_LINK_COLOR = 1265,
    IDC_FOLDER_LINK_NONE = 1282,
    IDC_FOLDER_LINK_SET = 1284,
    IDC_ENTRY_FOLDER_NAME = 1391,
    IDC_FOLDER_LINK_ICON = 1402,
    IDC_SETUP_FOLDER_BROWSE = 1413,
    IDC_FOLDER_LINK_TARGET = 1432,
    IDC_FOLDER_LINK_BROWSE = 1433,
    IDC_FOLDER_LINK_CHANGE_ICON = 1434,
    IDC_SETUP_FOLDER_SELECT_ICON = 1436,
    IDC_SETUP_FOLDER_PATH = 1437,
    IDC_FOLDER_LINK_ICON_GROUP = 1438,
};

void AddFolderLinkDialogTemplates(CDialogTemplateTable& table);
