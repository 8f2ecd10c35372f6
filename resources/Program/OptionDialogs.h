// The templates of the division dialog (430) and page (933), the automatic
// creation page (482), the creation and editing page (445), the drop page
// (811) and the combined text editing page (810), with the ids their code
// names.
#pragma once

#include "framework/win/DialogTemplate.h"

enum : UINT
{
    IDD_DIVIDE_LINE = 430,
    IDD_DIVIDE_LINE_PAGE = 933,
    IDD_AUTO_CREATE_OBJECT = 482,
    IDD_OBJECT_CREATE = 445,
    IDD_OBJECT_DROP = 811,
    IDD_COMBINE_TEXT_EDIT = 810,

    IDC_DIVIDE_HORZ = 1171,
    IDC_DIVIDE_VERT = 1172,
    IDC_DIVIDE_HORZ_WIDTH = 1276,
    IDC_DIVIDE_VERT_WIDTH = 1288,
    IDC_DIVIDE_REPEAT = 1962,
    IDC_DIVIDE_PREVIEW = 1047,

    IDC_AUTO_CREATE_THEME = 1356,
    IDC_AUTO_CREATE_NOTE = 1333,

    IDC_CREATE_ENTRY_THEME = 1354,
    IDC_CREATE_ENTRY_NOTE = 1355,
    IDC_CREATE_ENTRY_CARD = 1322,
    IDC_CREATE_ENTRY_LINK = 1326,
    IDC_CREATE_ENTRY_TEXT = 1324,
    IDC_CREATE_ENTRY_WORK_CARD = 1327,
    IDC_CREATE_ENTRY_OTHER = 1328,
    IDC_CREATE_RETURN_KEEP = 1582, // text editing and selection follow
    IDC_CREATE_RETURN_SELECT = 1584,
    IDC_CREATE_SELECT_INSIDE = 1732,
    IDC_CREATE_SELECT_FRAME = 1733,
    IDC_CREATE_DBLCLK_TEXT = 1404,
    IDC_CREATE_DBLCLK_MEMO = 1405,
    IDC_CREATE_HYPERLINK = 1595,
    IDC_CREATE_REAL_SIZE = 1357,

    IDC_DROP_WORD_WRAP = 1711,
    IDC_DROP_CHAR_COUNT = 1712,
    IDC_DROP_CONTENT = 1465,
    IDC_DROP_ICON = 1466,

    IDC_COMBINE_TOP_ONLY = 1709,
    IDC_COMBINE_ALL = 1710,
};

// Adds the six templates to the program's table.
void AddOptionDialogTemplates(CDialogTemplateTable& table);
