// The diagram view's extension of the print dialog: monochrome printing,
// the method for a page whose paper is not the printer's (fitted or split,
// with the split settings of dialog 413), n-up printing with the settings
// of dialog 419 and a small preview. The hook edits a working copy of the
// view's PrintSettings (the dialog's lCustData) and takes over the OK
// button: its OK, and Enter too, stores every choice in the settings, sets
// accepted, hands over a copy of the printer setting and closes the dialog
// through Cancel, so that the view installs the choices itself.
#pragma once

#include "framework/win/GlobalMemory.h"
#include "framework/win/PrintDialog.h"

class CWnd;
struct PrintSettings;

// Controls the hook adds, and the commands it posts itself.
enum : int
{
    IDC_PRINT_HOOK_OK = 6, // the dialog's OK button, renumbered
    IDC_PRINT_SPLIT_SETTINGS = 1038,
    IDC_PRINT_NUP_SETTINGS = 1039,
    IDC_PRINT_MONOCHROME = 1054,
    IDC_PRINT_NUP = 1055,
    IDC_PRINT_FIT = 1070,
    IDC_PRINT_SPLIT = 1071,
    IDC_PRINT_METHOD = 1074,
    IDC_PRINT_PRINTER_CHANGED = 1116,
    IDC_PRINT_NUP_PREVIEW = 1117,
    IDC_PRINT_UPDATE = 1118,
    IDC_PRINT_SPLIT_COUNT = 1119, // also the posted command that redraws the preview
};

UINT_PTR PrintDialogHook(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);

// The copy of the printer setting the hook's OK handed over, now the
// caller's (null when there is none); the view takes it once.
HGLOBAL TakePrintDialogDevMode();

// True when the range edits each hold a page from 1 to nMax; otherwise,
// with bMessages, message 40481.
bool CheckPrintRange(CWnd* pDlg, int nMax, bool bMessages);
// True when the last page is not before the first; otherwise message 40484.
bool CheckRangeOrder(CWnd* pDlg);
