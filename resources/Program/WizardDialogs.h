// The template of the new-document wizard (619), with the ids its code
// names. Everything but Back, Cancel and the line above them is made at run
// time.
#pragma once

#include "framework/win/DialogTemplate.h"

enum : UINT
{
    IDD_NEW_WIZARD = 619,
    IDC_NEW_WIZARD_BACK = 1489,
    IDC_NEW_WIZARD_LINE = 1689,
};

// Adds the templates to the program's table.
void AddWizardDialogTemplates(CDialogTemplateTable& table);
