// The templates of the general page of the file and folder property sheet:
// one item (542) and several (543), with the ids their code names.
#pragma once

#include "framework/win/DialogTemplate.h"

enum : UINT
{
    IDD_FOLDER_PROPERTY = 542,
    IDD_FOLDER_PROPERTY_MULTI = 543,

    IDC_FOLDER_PROPERTY_NAME = 1252,
    IDC_FOLDER_PROPERTY_TYPE = 1277,
    IDC_FOLDER_PROPERTY_LOCATION = 1279,
    IDC_FOLDER_PROPERTY_SIZE = 1281,
    IDC_FOLDER_PROPERTY_CONTENTS = 1283,
    IDC_FOLDER_PROPERTY_CREATED = 1285,
    IDC_FOLDER_PROPERTY_READONLY = 1397,
    IDC_FOLDER_PROPERTY_HIDDEN = 1398,
    IDC_FOLDER_PROPERTY_ARCHIVE = 1399,
    IDC_FOLDER_PROPERTY_SYSTEM = 1400,
    IDC_FOLDER_PROPERTY_COMPRESSED = 1401,
    IDC_FOLDER_PROPERTY_ICON = 1402,
    IDC_FOLDER_PROPERTY_SHORTNAME = 1403,
};

void AddFolderPropertyDialogTemplates(CDialogTemplateTable& table);
