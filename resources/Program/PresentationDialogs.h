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
