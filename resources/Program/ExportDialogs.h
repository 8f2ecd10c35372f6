// The template of the PDF export dialog (956), with the ids its code names.
#pragma once

#include "framework/win/DialogTemplate.h"

enum : UINT
{
    IDD_PDF_EXPORT = 956,

    IDC_PDF_ALL = 1742,
    IDC_PDF_RANGE = 1743,
    IDC_PDF_CURRENT = 1744,
    IDC_PDF_FROM = 1745,
    IDC_PDF_TO = 1746,
};

// Adds the template to the program's table.
void AddExportDialogTemplates(CDialogTemplateTable& table);
