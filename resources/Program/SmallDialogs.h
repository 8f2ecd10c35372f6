// The templates of the page jump dialog (541) and the evaluation mark
// dialog (547), with the ids their code names.
#pragma once

#include "framework/win/DialogTemplate.h"

enum : UINT
{
    IDD_PAGE_SELECT = 541,
    IDD_MARK_POINT = 547,

    IDC_PAGE_SELECT_PAGE = 1396,
    IDC_MARK_POINT_MARK = 1408,
    IDC_MARK_POINT_POINTS = 1409,
};

// Adds the two templates to the program's table.
void AddSmallDialogTemplates(CDialogTemplateTable& table);
