// The templates of the element sheet's text pages: the text frame's page
// (145), the island heading's (284), the note's (861), the rich-text box's
// (805) and the theme frame's (857), with the ids their code names.
#pragma once

#include "framework/win/DialogTemplate.h"

enum : UINT
{
    IDD_TEXT_FRAME_ALIGN = 145,
    IDD_TITLE_ALIGN = 284,
    IDD_TEXT_MARGIN = 805,
    IDD_THEME_BOX_TEXT = 857,
    IDD_DATA_INFO_ALIGN = 861,

    IDC_TA_EXPAND = 1023,
    IDC_TA_SAMPLE = 1047,
    IDC_TA_VERTICAL = 1099,
    // The direction buttons, by the code each selects: 0, 2, 3, 1, 4, 5, 6.
    IDC_TA_DIR_NORMAL = 1126,
    IDC_TA_DIR_VERT = 1127,
    IDC_TA_DIR_VERT_TURNED = 1128,
    IDC_TA_DIR_VERT_DOWN = 1129,
    IDC_TA_DIR_DOWN = 1130,
    IDC_TA_DIR_UP = 1131,
    IDC_TA_DIR_TURNED = 1132,
    IDC_TA_MARGIN_LEFT = 1136,
    IDC_TA_MARGIN_RIGHT = 1139,
    IDC_TA_MARGIN_TOP = 1143,
    IDC_TA_MARGIN_BOTTOM = 1146,
    IDC_TA_RULE_COLOR = 1179,
    IDC_TA_RULE_LINE = 1266,
    IDC_TA_NUMBER_STYLE = 1315,
    IDC_TA_BULLET = 1316,
    IDC_TA_EXPAND_LABEL = 1673,
    IDC_TA_RULE_LABEL = 1860,
    IDC_TA_BULLET_GROUP = 2022,
    IDC_TA_BULLET_LABEL = 2023,
    IDC_TA_BULLET_HINT = 2024,
    IDC_TA_NUMBER_LABEL = 2025,
};

// Adds the five templates to the program's table.
void AddTextAlignDialogTemplates(CDialogTemplateTable& table);
