// The templates of the card pages (card text 288, card configuration 180)
// and of the protection (143) and position-and-size (837) pages, with the
// ids their code names.
#pragma once

#include "framework/win/DialogTemplate.h"

enum : UINT
{
    IDD_OBJECT_PROTECT = 143,
    IDD_CARD_CONFIG = 180,
    IDD_CARD_ALIGN = 288,
    IDD_OBJECT_SIZE = 837,

    IDC_PROTECT_OBJECT = 1014,
    IDC_PROTECT_CONTENT = 1017,

    IDC_CARD_SAMPLE = 1047,
    IDC_CARD_LINES = 1194,
    IDC_CARD_CHARS = 1197,
    IDC_CARD_TOTAL = 1199,
    IDC_CARD_FRAME_AUTO = 1200,
    IDC_CARD_FRAME_SET = 1201,
    IDC_CARD_EXPAND_NONE = 1317,
    IDC_CARD_EXPAND_BOTH = 1318,
    IDC_CARD_EXPAND_DOWN = 1319,
    IDC_CARD_EXPAND_RIGHT = 1320,

    IDC_SIZE_WIDTH = 1276,
    IDC_SIZE_HEIGHT = 1288,
    IDC_SIZE_PIXEL = 1750,
    IDC_SIZE_MILLIMETER = 1751,
    IDC_SIZE_TENTH_INCH = 1752,
    IDC_SIZE_POINT = 1753,
    IDC_SIZE_X = 1763,
    IDC_SIZE_Y = 1764,
};

// Adds the four templates to the program's table.
void AddCardDialogTemplates(CDialogTemplateTable& table);
