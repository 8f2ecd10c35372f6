// The templates of the figure and line pages: the figure configuration page
// (144), its style-sheet form (845), the attribute page (141), the figure
// text page (867), the line configuration page (208), its style-sheet form
// (846) and the line text page (285), with the ids their code names.
#pragma once

#include "framework/win/DialogTemplate.h"

enum : UINT
{
    IDD_FIGURE_ATTRIBUTE = 141,
    IDD_FIGURE_CONFIG = 144,
    IDD_LINE_CONFIG = 208,
    IDD_LINE_TEXT_ALIGN = 285,
    IDD_FIGURE_CONFIG_PAGE = 845,
    IDD_LINE_CONFIG_PAGE = 846,
    IDD_FIGURE_TEXT_ALIGN = 867,

    IDC_FIG_SAMPLE = 1047,
    IDC_FIG_FILL_NONE = 1066,
    IDC_FIG_FILL_PLAIN = 1069,
    IDC_FIG_FILL_GRADIENT = 1071,
    IDC_FIG_GRADIENT = 1074,
    IDC_FIG_BACK_COLOR = 1075,
    IDC_FIG_FRAME_COLOR = 1077,
    IDC_FIG_WIDTH = 1078,
    IDC_FIG_STYLE = 1079,
    IDC_FIG_ROUND_CORNER = 1081,
    IDC_FIG_FRAME_NONE = 1084,
    IDC_FIG_FRAME_SHOWN = 1087,
    IDC_FIG_PATTERN = 1091,
    IDC_FIG_PATTERN_COLOR = 1278,
    IDC_FIG_FILL = 1286,
    IDC_FIG_TRANSPARENCY = 1885,

    IDC_ATTR_HIDE_ON_DOC = 1020,
    IDC_ATTR_TOP_LEFT = 1026,
    IDC_ATTR_TOP_RIGHT = 1029,
    IDC_ATTR_CENTRE = 1030,
    IDC_ATTR_BOTTOM_LEFT = 1031,
    IDC_ATTR_BOTTOM_RIGHT = 1032,
    IDC_ATTR_IGNORE_GRID = 1033,

    IDC_FIG_TEXT_VERTICAL = 1099,

    IDC_LINE_ARROW_POSITION = 1082,
    IDC_LINE_ARROW_SHAPE = 1085,
    IDC_LINE_HAS_COLOR = 1179,
    IDC_LINE_COLOR = 1717,

    IDC_LINE_TEXT_ANGLE = 1186,
    IDC_LINE_TEXT_START_GROUP = 1188,
    IDC_LINE_TEXT_ALIGN_GROUP = 1189,
    IDC_LINE_TEXT_FROM_LEFT = 1190,
    IDC_LINE_TEXT_FROM_START = 1191,
    IDC_LINE_TEXT_FROM_END = 1192,
    IDC_LINE_TEXT_FONT_GROUP = 1625,
    IDC_LINE_TEXT_FONT_NEVER = 1626,
    IDC_LINE_TEXT_FONT_BY_ANGLE = 1627,
    IDC_LINE_TEXT_FONT_ALWAYS = 1628,
};

// Adds the seven templates to the program's table.
void AddFigureDialogTemplates(CDialogTemplateTable& table);
