// The templates of the presentation setup pages (860 the range and
// automatic presentation, 844 the page transition with its sample) and of
// the page-view settings dialog (947), with the ids their code names.
#pragma once

#include "framework/win/DialogTemplate.h"

enum : UINT
{
    IDD_PRESENTATION_EFFECT = 844,
    IDD_PRESENTATION_CONFIG = 860,
    IDD_PAGE_VIEW_SETTING = 947,

    IDC_PRESENTATION_SAMPLE = 1047,
    IDC_PRESENTATION_INTERVAL = 1369,
    IDC_PRESENTATION_FIRST = 1421,
    IDC_PRESENTATION_LAST = 1422,
    IDC_PRESENTATION_ALL = 1428,
    IDC_PRESENTATION_EFFECT = 1640,
    IDC_PRESENTATION_RANGE = 1839,
    IDC_PRESENTATION_LOOP = 1843,
    IDC_PRESENTATION_NO_ANIMATION = 1844,
    IDC_PRESENTATION_AUTOMATIC = 1845,
    IDC_PRESENTATION_SPEED = 1865,
    IDC_PRESENTATION_SLOWER = 1867,
    IDC_PRESENTATION_FASTER = 1868,

    IDC_PAGE_VIEW_PAGES = 1396,
};

// Adds the three templates to the program's table.
void AddPresentationDialogTemplates(CDialogTemplateTable& table);

// ---- the animation settings dialog (858)
enum : UINT
{
    IDD_ANIMATION_SETTINGS = 858,

    IDC_ANIMATION_SAMPLE = 1047,
    IDC_ANIMATION_MINIATURE = 1048,
    IDC_ANIMATION_UP = 1105,
    IDC_ANIMATION_DOWN = 1109,
    IDC_ANIMATION_LIST = 1180,
    IDC_ANIMATION_AUTO = 1200,
    IDC_ANIMATION_TEXT_MODE = 1323,
    IDC_ANIMATION_INTERVAL = 1369,
    IDC_ANIMATION_PREVIEW = 1637,
    IDC_ANIMATION_EFFECT = 1640,
    IDC_ANIMATION_CONFIG = 1641,
    IDC_ANIMATION_CONFIG_LABEL = 1828,
    IDC_ANIMATION_TEXT_MODE_LABEL = 1829,
    IDC_ANIMATION_MOTION_LABEL = 1831,
    IDC_ANIMATION_INTERVAL_LABEL = 1832,
    IDC_ANIMATION_SECONDS_LABEL = 1833,
    IDC_ANIMATION_EFFECT_LABEL = 1834,
    IDC_ANIMATION_GROUP = 1835,
    IDC_ANIMATION_MOTION = 1859,
    IDC_ANIMATION_ISLAND_MODE_LABEL = 1879,
    IDC_ANIMATION_ISLAND_MODE = 1880,
    IDC_ANIMATION_OPTION_LABEL = 1970,
};

// Adds template 858 to the program's table.
void AddAnimationSettingsTemplate(CDialogTemplateTable& table);
// ---- end of the animation settings dialog
