// The slide show's resources: the notice shown while it prepares (909), its
// menu and toolbar (429), its strings, the pen cursor, and the commands of its
// pen and magnifier.
#pragma once

#include "framework/win/DialogTemplate.h"

enum : UINT
{
    IDD_SLIDE_SHOW_PREPARING = 909,
    IDC_SLIDE_SHOW_PREPARING_ICON = 2009,
    IDR_SLIDE_SHOW = 429,
    IDS_SLIDE_SHOW_TITLE = 429,
    IDS_SLIDE_SHOW_LAST_PAGE = 40485,
    IDC_SLIDE_SHOW_PEN = 242,
    IDC_SLIDE_SHOW_MAGNIFICATION = 32997,

    ID_MAGNIFIER = 32773,
    ID_MAGNIFY_50 = 32807,
    ID_MAGNIFY_200 = 32812,
    ID_MAGNIFY_LARGER = 33214,
    ID_MAGNIFY_SMALLER = 33215,
    ID_PEN_ERASE = 33060,
    ID_PEN_BLACK = 33135,
    ID_PEN_GREEN = 33137,
    ID_PEN_RED = 33144,
    ID_PEN_YELLOW = 33146,
    ID_PEN_BLUE = 33147,
    ID_PEN_WHITE = 33150,
    ID_PEN_THIN = 33068,
    ID_PEN_MEDIUM = 33069,
    ID_PEN_THICK = 33070,
    ID_SLIDE_SHOW_END = 33059,
    ID_SLIDE_SHOW_NEXT = 33418,
    ID_SLIDE_SHOW_PREVIOUS = 33419,
    ID_SLIDE_SHOW_STRIP = 33498,
};

// The colour of a pen-colour command; CLR_INVALID for another id.
COLORREF PenColorOf(UINT nID);
// The pen-colour command of a colour; 0 for a colour that has none.
UINT PenColorCommand(COLORREF cr);
// The pen-width command of a width in pixels; 0 for another width.
UINT PenWidthCommand(int nWidth);

// Adds the notice 909 to the program's table.
void AddSlideShowDialogTemplates(CDialogTemplateTable& table);
