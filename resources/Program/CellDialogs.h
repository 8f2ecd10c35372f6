// The templates of the table cell page (546), the table font page (827), the
// split-cells dialog (477), the ripple-symbol page (787), the bracket page
// (349) and the background page (919), with the ids their code names.
#pragma once

#include "framework/win/DialogTemplate.h"

enum : UINT
{
    IDD_BRACKET_CONFIG = 349,
    IDD_SPLIT_CELLS = 477,
    IDD_TABLE_CELL = 546,
    IDD_INFLUENCE_CONFIG = 787,
    IDD_TABLE_SHEET_FONT = 827,
    IDD_BACKGROUND_CONFIG = 919,

    IDC_CELL_DELETE = 1007,
    IDC_CELL_MODIFY = 1008,
    IDC_CELL_MARKS = 1180,
    IDC_CELL_MOVE_UP = 1105,
    IDC_CELL_MOVE_DOWN = 1109,
    IDC_CELL_TEXT_ONLY = 1251,
    IDC_CELL_ADD = 1351,
    IDC_CELL_TEXT_OR_MARK = 1406,
    IDC_CELL_MARK_ONLY = 1407,
    IDC_CELL_WIDTH_SHARE = 1836,
    IDC_CELL_HEIGHT_SHARE = 1837,

    IDC_TABLE_FONT_NOTE = 1045,

    IDC_SPLIT_ROWS = 1358,
    IDC_SPLIT_COLUMNS = 1359,
    IDC_SPLIT_EACH = 1360,
    IDC_SPLIT_MERGE_FIRST = 1361,

    IDC_RIPPLE_SPACING = 1699,
    IDC_RIPPLE_WIDTH = 1700,
    IDC_RIPPLE_CURVE = 1701,
    IDC_RIPPLE_COLOR = 1702,
    IDC_RIPPLE_TRANSPARENCY_LABEL = 2006,
    IDC_RIPPLE_TRANSPARENCY_LOW = 2007,
    IDC_RIPPLE_TRANSPARENCY_HIGH = 2008,

    IDC_BRACKET_COLOR = 1077,
    IDC_BRACKET_WIDTH = 1078,
    IDC_BRACKET_STYLE = 1079,
    IDC_BRACKET_ROUND = 1240,
    IDC_BRACKET_ROUND_UNIT = 1241,

    IDC_BACK_PATTERN = 1091,
    IDC_BACK_PATTERN_COLOR = 1278,
    IDC_BACK_COLOR = 1280,
    IDC_BACK_PATTERN_COLOR_LABEL = 2027,

    // The sample and transparency of 787, 349 and 919.
    IDC_CELL_PAGE_SAMPLE = 1047,
    IDC_CELL_PAGE_TRANSPARENCY = 1885,
};

// Adds the six templates to the program's table.
void AddCellDialogTemplates(CDialogTemplateTable& table);
