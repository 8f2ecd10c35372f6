// The templates of the application shell's small dialogs: the crash report's
// three (818, 819, 820), the saved-search list (558), the theme dialog (457),
// the system information dialog (812) and the folder lookup's progress
// window (817), with the ids their code names.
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

    IDD_THEME = 457,
    IDC_THEME_STEP_NAME = 1330,
    IDC_THEME_TEXT = 1331,
    IDC_THEME_STEP_TO_PAGE = 1410,
    IDC_THEME_TEXT_TO_PAGE = 1411,

    IDD_SYSTEM_INFO = 812,
    IDC_SYSTEM_INFO_DOCUMENTS = 1712,
    IDC_SYSTEM_INFO_CREDITS = 1714,

    // The credits text that 812 shows, a resource of type "TEXT_FILE".
    IDR_CREDITS_TEXT = 813,

    IDD_SEARCH_PROGRESS = 817,
    IDC_SEARCH_PROGRESS_PATH = 1252,
};

// Adds the templates to the program's table.
void AddShellDialogTemplates(CDialogTemplateTable& table);
