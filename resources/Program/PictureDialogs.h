// The templates of the picture pages and the mixed-selection pages: the
// metafile picture page (948), the frame-and-figure page (828), the lines
// page (829), the picture page (410) and the transparency dialog (866), with
// the ids their code names.
#pragma once

#include "framework/win/DialogTemplate.h"

enum : UINT
{
    IDD_PICTURE_CONFIG = 410,
    IDD_MULTI_FIGURE_CONFIG = 828,
    IDD_MULTI_LINE_CONFIG = 829,
    IDD_TRANSPARENCY = 866,
    IDD_METAFILE_CONFIG = 948,

    IDC_PIC_SAMPLE = 1047,
    IDC_PIC_BACK_COLOR = 1075,
    IDC_PIC_FRAME_COLOR = 1077,
    IDC_PIC_WIDTH = 1078,
    IDC_PIC_STYLE = 1079,
    IDC_PIC_FRAME_NONE = 1084,
    IDC_PIC_FRAME_SHOWN = 1087,
    IDC_PIC_TRANSPARENCY = 1885,

    IDC_PIC_TRIM_LEFT = 1107,
    IDC_PIC_TRIM_RIGHT = 1108,
    IDC_PIC_TRIM_BOTTOM = 1110,
    IDC_PIC_SCALE_WIDTH = 1276,
    IDC_PIC_TILE = 1287,
    IDC_PIC_SCALE_HEIGHT = 1288,
    IDC_PIC_SIZE_TEXT = 1289,
    IDC_PIC_TRIM_TOP = 1290,
    IDC_PIC_ANIMATION = 1291,
    IDC_PIC_TRANSPARENT_BUTTON = 1445,
    IDC_PIC_TYPE_TEXT = 1748,
    IDC_PIC_FLIP_HORZ = 1915,
    IDC_PIC_FLIP_VERT = 1916,
    IDC_PIC_ROTATE_0 = 2088,
    IDC_PIC_ROTATE_90 = 2089,
    IDC_PIC_ROTATE_180 = 2090,
    IDC_PIC_ROTATE_270 = 2091,

    IDC_TRANSPARENT_ON = 1445,
    IDC_TRANSPARENT_COLOR = 1179,
    IDC_TRANSPARENT_AREA = 1875,
    IDC_TRANSPARENT_PICTURE = 1158,
    IDC_TRANSPARENT_CURSOR = 868,
};

// Adds the five templates to the program's table.
void AddPictureDialogTemplates(CDialogTemplateTable& table);
