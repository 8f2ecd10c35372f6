// The templates of the split print dialog (413), the n-up print settings
// (419) and the print caution (902), with the ids their code names.
#pragma once

#include "framework/win/DialogTemplate.h"

enum : UINT
{
    IDD_SPLIT_PRINT = 413,
    IDD_NUP_PRINT = 419,
    IDD_PRINT_CAUTION = 902,

    IDC_PRINT_PORTRAIT = 1112,
    IDC_PRINT_LANDSCAPE = 1113,
    IDC_PRINT_SAMPLE = 1047,

    IDC_SPLIT_SHEETS = 1048, // the picture inside the frame 1047
    IDC_SPLIT_SCALE = 1137,
    IDC_SPLIT_ORIENT_ICON = 1158,
    IDC_SPLIT_PAPER = 1293,
    IDC_SPLIT_SOURCE = 1294,
    IDC_SPLIT_RESULT = 1295,

    IDC_NUP_PICTURE_2 = 1297,
    IDC_NUP_PICTURE_4 = 1298,
    IDC_NUP_PICTURE_8 = 1299,
    IDC_NUP_LAYOUT_2 = 1301,
    IDC_NUP_LAYOUT_4 = 1302,
    IDC_NUP_LAYOUT_8 = 1303,
    IDC_NUP_SEP_NONE = 1305,
    IDC_NUP_SEP_BOUNDARY = 1306,
    IDC_NUP_SEP_PARTITION = 1307,
    IDC_NUP_SEP_FRAME = 1308,
    IDC_NUP_SEP_SHADOW = 1309,
    IDC_NUP_MEMO = 1314,
    IDC_NUP_ORIENT_ICON = 1665,
    IDC_NUP_MARGIN_LEFT = 1140,
    IDC_NUP_MARGIN_TOP = 1161,
    IDC_NUP_MARGIN_RIGHT = 1147,
    IDC_NUP_MARGIN_BOTTOM = 1150,
    IDC_NUP_PAGE_HEADERS = 1995,
    IDC_NUP_HEADER_FOOTER = 1488,

    IDC_CAUTION_DONT_SHOW = 1996,
    IDC_CAUTION_ICON = 1997,
    IDC_CAUTION_TEXT = 1998,
};

// Adds the three templates to the program's table.
void AddPrintDialogTemplates(CDialogTemplateTable& table);
