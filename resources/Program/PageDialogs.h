// The templates of the page name dialogs (361 insert, 362 rename) and the
// page list dialog (363), with the ids their code names.
#pragma once

#include "framework/win/DialogTemplate.h"

enum : UINT
{
    IDD_PAGE_INSERT = 361,
    IDD_PAGE_RENAME = 362,
    IDD_PAGE_LIST = 363,

    IDC_PAGE_NAME = 1252,
    IDC_PAGE_BEFORE = 1253,
    IDC_PAGE_AFTER = 1254,
    IDC_PAGE_LAST = 1666,
    IDC_PAGE_SET_STEP_NAME = 1410,
    IDC_PAGE_SET_THEME = 1411,

    IDC_PAGE_LIST_INSERT = 1003,
    IDC_PAGE_LIST_DELETE = 1007,
    IDC_PAGE_LIST_RENAME = 1009,
    IDC_PAGE_LIST_UP = 1105,
    IDC_PAGE_LIST_DOWN = 1109,
    IDC_PAGE_LIST_STRIP = 1908,
    IDC_PAGE_LIST_COPY = 1969,
};

// Adds the three templates to the program's table.
void AddPageDialogTemplates(CDialogTemplateTable& table);
