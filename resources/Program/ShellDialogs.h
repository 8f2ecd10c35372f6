// The templates of the application shell's small dialogs: the crash report's
// three (818, 819, 820) and the saved-search list (558), with the ids their
// code names.
#pragma once

#include "framework/win/DialogTemplate.h"

enum : UINT
{
    IDD_SEARCH_RESULTS = 558,
    IDD_CRASH_PROGRESS = 818,
    IDD_CRASH_REPORT = 819,
    IDD_CRASH_FINISHED = 820,

    IDC_CRASH_NOTEPAD = 6,
    IDC_CRASH_DESCRIPTION = 1591,
    IDC_CRASH_TEXT = 1724,
    IDC_CRASH_PROGRESS = 1725,

    IDC_SEARCH_RESULTS_DELETE = 1007,
    IDC_SEARCH_RESULTS_LIST = 1180,
};

// Adds the four templates to the program's table.
void AddShellDialogTemplates(CDialogTemplateTable& table);
