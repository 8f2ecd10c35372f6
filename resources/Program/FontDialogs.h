// The templates of the font page (388), the special-effects dialog (611) and
// the rich-text frame's font page (806), with the ids their code names.
#pragma once

#include "framework/win/DialogTemplate.h"

enum : UINT
{
    IDD_FONT_PAGE = 388,
    IDD_SPECIAL_EFFECTS = 611,
    IDD_RICHTEXT_FONT_PAGE = 806,

    IDC_FONT_SIZE = 1035,
    IDC_FONT_BOLD = 1036,
    IDC_FONT_ITALIC = 1037,
    IDC_FONT_JAPAN = 1038,
    IDC_FONT_ALNUM = 1039,
    IDC_FONT_NOTE = 1045,
    IDC_FONT_SAMPLE = 1047,
    IDC_FONT_COLOR = 1050,
    IDC_FONT_UNDERLINE = 1266,
    IDC_FONT_STRIKEOUT = 1267,
    IDC_FONT_EFFECTS = 1640,
    IDC_FONT_SPACE = 1807,
    IDC_FONT_SPACE_LABEL = 1808,
    IDC_FONT_SPACE_UNIT = 1809,
    IDC_FONT_WIDTH_LABEL = 2013,
    IDC_FONT_WIDTH = 2016,

    IDC_EFFECT_SHADOW = 1114,
    IDC_EFFECT_BACK_COLOR = 1115,
    IDC_EFFECT_DEPTH = 1631,
    IDC_EFFECT_EDGE_WIDTH = 1632,
    IDC_EFFECT_TONE = 1639,
    IDC_EFFECT_NONE = 1643,
    IDC_EFFECT_RECT = 1644,
    IDC_EFFECT_EDGED = 1645,
    IDC_EFFECT_SUNKEN = 1646,
    IDC_EFFECT_RAISED = 1647,

    IDC_RICHTEXT_FONT_NOTE = 1045,
};

// Adds the three templates to the program's table.
void AddFontDialogTemplates(CDialogTemplateTable& table);
