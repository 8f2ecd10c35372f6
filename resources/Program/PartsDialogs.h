// The templates of the parts palette's dialogs: the palette settings (599),
// a new palette's name (600), one palette (601), a part's properties (539),
// making a part (540) and deleting one (912), with the ids their code names.
#pragma once

#include "framework/win/DialogTemplate.h"

enum : UINT
{
    IDD_PART_PROPERTY = 539,
    IDD_CREATE_PART = 540,
    IDD_PARTS_PALETTE_SETTING = 599,
    IDD_ADD_PALETTE = 600,
    IDD_PARTS_PALETTE = 601,
    IDD_DELETE_PART = 912,

    IDC_PARTS_DELETE = 1007,
    IDC_PARTS_UP = 1105,
    IDC_PARTS_DOWN = 1109,
    IDC_PARTS_LIST = 1180,
    IDC_PARTS_VERSION = 1236,
    IDC_PARTS_NAME = 1252,
    IDC_PARTS_SETTINGS = 1265,
    IDC_PARTS_KIND = 1277,
    IDC_PARTS_ADD = 1351,
    IDC_PARTS_PROPERTY = 1352,
    IDC_PARTS_SIZE = 1390,
    IDC_PARTS_FILE_NAME = 1391,
    IDC_PARTS_CATEGORY = 1395,
    IDC_PARTS_PREVIEW = 1637,
    IDC_PARTS_ICON = 2009,
    IDC_PARTS_REMOVE_FROM_PALETTE = 2011,
    IDC_PARTS_DELETE_FILE = 2012,
};

// Adds the six templates to the program's table.
void AddPartsDialogTemplates(CDialogTemplateTable& table);
