// The templates of the frame pages: the element sheet's frame page (181)
// and island page (290), the style sheet's frame page (389), with the ids
// their code names.
#pragma once

#include "framework/core/String.h"
#include "framework/win/DialogTemplate.h"

#include <vector>

enum : UINT
{
    IDD_FRAME_CONFIG = 181,
    IDD_GROUP_CONFIG = 290,
    IDD_STYLE_FRAME_CONFIG = 389,

    IDC_FRAME_SHAPE = 1063,
    IDC_FRAME_COLOR = 1077,
    IDC_FRAME_WIDTH = 1078,
    IDC_FRAME_STYLE = 1079,
    IDC_FRAME_NONE = 1084,
    IDC_FRAME_SHOWN = 1087,
    IDC_SHADOW_NONE = 1089,
    IDC_SHADOW_SHOWN = 1090,
    IDC_SHADOW_SHADE = 1114,
    IDC_FILL_COLOR = 1115,
    IDC_FILL_LABEL = 1179,
    IDC_FILL = 1202,
    IDC_SHADOW_DEPTH = 1273,
    IDC_TRANSPARENCY = 1885,

    IDC_ISLAND_LINE_AUTO = 1200,
    IDC_ISLAND_LINE_SET = 1201,
    IDC_ISLAND_CORRECTION = 1634,
    IDC_ISLAND_NEAR_RECT = 1296,

    IDC_STYLE_SHAPE = 1275,
    IDC_STYLE_WIDTH = 1276,
    IDC_STYLE_LINE_STYLE = 1277,
    IDC_STYLE_FRAME_COLOR = 1278,
    IDC_STYLE_FILL_COLOR = 1280,
    IDC_STYLE_FRAME_AUTO = 1282,
    IDC_STYLE_FRAME_SET = 1284,
    IDC_STYLE_FILL = 1286,
};

// The island page's line-correction items in index order (code page 932):
// what its template gives combo 1634 at its start.
std::vector<CString> GroupLineCorrectItems();

// Adds the three templates to the program's table.
void AddFrameDialogTemplates(CDialogTemplateTable& table);
