// The templates of the application's own dialogs: the version dialog (100)
// and the recovery dialog (898), with the ids their code names.
#pragma once

#include "framework/win/DialogTemplate.h"

enum : UINT
{
    IDD_ABOUT = 100,
    IDD_RECOVERY = 898,

    IDC_ABOUT_BITMAP = 1184,
    IDC_ABOUT_VERSION = 1236,
    IDC_ABOUT_PRODUCT = 1237,
    IDC_ABOUT_SYSTEM_INFO = 1487,
    IDC_ABOUT_PICTURE = 1694,

    IDC_RECOVERY_LIST = 1180,
    // "すべて復元(&A)" ends the dialog with this result.
    IDC_RECOVERY_ALL = 6,
};

void AddAppCommandDialogTemplates(CDialogTemplateTable& table);
