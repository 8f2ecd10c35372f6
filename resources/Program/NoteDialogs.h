// The templates of the note dialogs (458 items, 459 customise, 461 one
// default item), the note defaults page (460) and the record information
// page (374), with the ids their code names.
#pragma once

#include "framework/win/DialogTemplate.h"

enum : UINT
{
    IDD_OBJECT_INFORMATION = 374,
    IDD_DATA_INFO = 458,
    IDD_DATA_INFO_CUSTOMIZE = 459,
    IDD_DATA_INFO_DEFAULT = 460,
    IDD_DATA_INFO_ITEM = 461,

    // 458: the two template rows (label, edit); 459: the first row's name
    // box and check box, the next rows two ids on.
    IDC_DATA_INFO_LABEL1 = 1335,
    IDC_DATA_INFO_EDIT1 = 1336,
    IDC_DATA_INFO_LABEL2 = 1337,
    IDC_DATA_INFO_EDIT2 = 1338,
    IDC_DATA_INFO_NAME1 = 1335,
    IDC_DATA_INFO_SHOWN1 = 1336,
    IDC_DATA_INFO_LINES1 = 2092,
    IDC_DATA_INFO_SPIN1 = 2100,
    // 458 "項目設定(&C)...", 459 "標準に設定(&S)".
    IDC_DATA_INFO_BUTTON = 1265,

    IDC_DATA_INFO_LIST = 1180,
    IDC_DATA_INFO_ADD = 1351,
    IDC_DATA_INFO_MODIFY = 1352,
    IDC_DATA_INFO_DELETE = 1007,
    IDC_DATA_INFO_UP = 1105,
    IDC_DATA_INFO_DOWN = 1109,
    IDC_DATA_INFO_PLACE = 1279,
    IDC_DATA_INFO_AUTHOR = 1585,

    IDC_DATA_ITEM_NAME = 1353,
    IDC_DATA_ITEM_KIND = 1180,
    IDC_DATA_ITEM_LINES = 2094,
    IDC_DATA_ITEM_SPIN = 1183,

    IDC_INFO_ELEMENTS = 1180,
    IDC_INFO_ADDRESS = 2004,
    IDC_INFO_OWNER = 1260,
    IDC_INFO_PARENT = 1256,
    IDC_INFO_CHILD = 1257,
    IDC_INFO_ELDER = 1258,
    IDC_INFO_YOUNGER = 1259,
    IDC_INFO_CALL_OWNER = 1265,
    IDC_INFO_CALL_PARENT = 1261,
    IDC_INFO_CALL_CHILD = 1262,
    IDC_INFO_CALL_ELDER = 1263,
    IDC_INFO_CALL_YOUNGER = 1106,
    IDC_INFO_TREE = 1255,
    IDC_INFO_BOOL_LIST = 1264,
};

// Adds the five templates to the program's table.
void AddNoteDialogTemplates(CDialogTemplateTable& table);
