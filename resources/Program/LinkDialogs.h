// The templates of the link page (304), its target list (308) and its
// attachment-position picker (309), with the ids their code names.
#pragma once

#include "framework/core/String.h"
#include "framework/win/DialogTemplate.h"

#include <vector>

enum : UINT
{
    IDD_LINK_OBJECT = 304,
    IDD_LINK_TARGET = 308,
    IDD_LINK_POSITION = 309,

    IDC_LINK_FROM_AUTO = 1204,
    IDC_LINK_FROM_OBJECT = 1205,
    IDC_LINK_FROM_POS = 1206,
    IDC_LINK_TO_AUTO = 1209,
    IDC_LINK_TO_OBJECT = 1210,
    IDC_LINK_TO_POS = 1211,
    IDC_LINK_FROM_POS_LABEL = 1233,
    IDC_LINK_TO_POS_LABEL = 1234,
    IDC_LINK_METHOD_LABEL = 1235,
    IDC_LINK_FROM_LABEL = 1238,
    IDC_LINK_TO_LABEL = 1239,
    IDC_LINK_KEEP_POINTS = 1713,
    IDC_LINK_METHOD = 1800,

    IDC_LINK_TARGET_PARENT = 1216,
    IDC_LINK_TARGET_CARDS = 1228,
    IDC_LINK_TARGET_OTHERS = 1230,
    IDC_LINK_TARGET_LIST = 1231,
    IDC_LINK_TARGET_JUNCTIONS = 1232,

    IDC_LINK_POS_TOP_LEFT = 1217,
    IDC_LINK_POS_TOP = 1218,
    IDC_LINK_POS_TOP_RIGHT = 1219,
    IDC_LINK_POS_AUTO_VERT = 1220,
    IDC_LINK_POS_AUTO = 1221,
    IDC_LINK_POS_AUTO_HORZ = 1222,
    IDC_LINK_POS_LEFT = 1223,
    IDC_LINK_POS_RIGHT = 1224,
    IDC_LINK_POS_BOTTOM_LEFT = 1225,
    IDC_LINK_POS_BOTTOM = 1226,
    IDC_LINK_POS_BOTTOM_RIGHT = 1227,
    IDC_LINK_POS_CENTRE = 1638,
};

// The link-method combo's items in method order (code page 932): what the
// page's template gives the combo at its start.
std::vector<CString> LinkMethodItems();

// Adds the three templates to the program's table.
void AddLinkDialogTemplates(CDialogTemplateTable& table);
