// The template of the registration notice that start-up shows when the
// program could not be registered with the desktop.
#pragma once

#include "framework/win/DialogTemplate.h"

enum : UINT
{
    IDD_REGISTRATION_NOTICE = 823,
    IDC_REGISTRATION_ICON = 1383,
    IDC_REGISTRATION_DONT_SHOW = 1727,
    // Says what failed; the template's own text cannot.
    IDC_REGISTRATION_FAILURE = 1728,
};

void AddDesktopDialogTemplates(CDialogTemplateTable& table);
