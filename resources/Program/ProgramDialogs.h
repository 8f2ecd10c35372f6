// The program's own dialog templates, registered in the window layer's
// template chain so that a dialog made with a template id finds them.
#pragma once

#include "framework/win/DialogTemplate.h"

// The ids of the controls that the program's dialogs name in code.
enum : UINT
{
    IDD_WINDOW_LIST = 207,
    IDD_ZOOM = 275,
    IDD_ONE_POINT = 351,
    IDD_FILE_INFO = 588,

    IDC_ONE_POINT_NEXT = 1000,

    IDC_WINDOW_SAVE = 1107,
    IDC_WINDOW_CLOSE = 1108,
    IDC_WINDOW_TILE_HORZ = 1109,
    IDC_WINDOW_TILE_VERT = 1110,
    IDC_WINDOW_LIST = 1180,

    IDC_ZOOM_25 = 1135,
    IDC_ZOOM_50 = 1142,
    IDC_ZOOM_75 = 1145,
    IDC_ZOOM_100 = 1149,
    IDC_ZOOM_150 = 1151,
    IDC_ZOOM_200 = 1153,
    IDC_ZOOM_400 = 1155,
    IDC_ZOOM_600 = 1157,
    IDC_ZOOM_800 = 1159,
    IDC_ZOOM_FIT = 1160,
    IDC_ZOOM_PERCENT = 1182,
    IDC_ZOOM_WHOLE = 1193,
    IDC_ZOOM_OTHER = 1195,

    IDC_ONE_POINT_SHOW = 1245,
    IDC_ONE_POINT_TITLE_BACK = 1246,
    IDC_ONE_POINT_TEXT_BACK = 1247,
    IDC_ONE_POINT_FRAME = 1248,
    IDC_ONE_POINT_ICON = 1249,
    IDC_ONE_POINT_TITLE = 1250,
    IDC_ONE_POINT_TEXT = 1251,

    IDC_INFO_THEME = 1331,
    IDC_INFO_FILE_NAME = 1391,
    IDC_INFO_CATEGORY = 1395,
    IDC_INFO_COMPRESS = 1401,
    IDC_INFO_AUTHOR = 1585,
    IDC_INFO_MANAGER = 1586,
    IDC_INFO_COMPANY = 1587,
    IDC_INFO_KEYWORDS = 1590,
    IDC_INFO_COMMENTS = 1591,
    IDC_INFO_SUBJECT = 1592,
};

// The text-style dialog and the text alignment page.
enum : UINT
{
    IDD_TEXT_STYLE = 385,
    IDD_TEXT_ALIGN = 387,

    IDC_TEXT_STYLE_ADD = 1004,
    IDC_TEXT_STYLE_DELETE = 1007,
    IDC_TEXT_STYLE_MODIFY = 1008,
    IDC_TEXT_STYLE_SAMPLE = 1047,
    IDC_TEXT_STYLE_DESCRIPTION = 1048,
    IDC_TEXT_STYLE_LIST = 1180,
    IDC_TEXT_STYLE_APPLY = 12321,

    IDC_TEXT_ALIGN_SAMPLE = 1047,
    IDC_TEXT_ALIGN_LEFT = 1116,
    IDC_TEXT_ALIGN_CENTER = 1117,
    IDC_TEXT_ALIGN_RIGHT = 1118,
    IDC_TEXT_ALIGN_JUSTIFY = 1119,
    IDC_TEXT_ALIGN_TOP = 1121,
    IDC_TEXT_ALIGN_MIDDLE = 1122,
    IDC_TEXT_ALIGN_BOTTOM = 1123,
    IDC_TEXT_ALIGN_VJUSTIFY = 1124,
};

// The table of the program's templates; its texts are code page 932.
const CDialogTemplateTable& ProgramDialogTemplates();

// Adds the table to the chain once.
void RegisterProgramDialogs();
