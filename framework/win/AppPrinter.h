// The application's printer: the printer, paper and orientation that print
// setup chose and that the views print with, one setting per process (the
// platform's application device-mode and device-names blocks), carried by
// one QPrinter.
//
// Kept: the setting is made from the default printer the first time it is
// asked for; without a printer there is none, the routines that write it do
// nothing and the printer counts as monochrome.
// Where this differs: a printer device context's planes and bits cannot be
// asked here, so a printer is monochrome only by its setting (colour field
// DMCOLOR_MONOCHROME) or a grey-scale QPrinter.
#pragma once

#include "framework/win/PrintDialog.h"

class QPrinter;

constexpr short DMCOLOR_MONOCHROME = 1;
constexpr short DMCOLOR_COLOR = 2;

// Fills the setting from the default printer when none is held; false when
// there is no printer.
bool AfxGetPrinterDeviceDefaults();
// The setting's blocks (null while there is none); they stay the
// application's. Print setup hands them to its dialog.
HGLOBAL AfxGetAppDevNames();
HGLOBAL AfxGetAppDevMode();
// Takes over a setting (print setup's result, either may be null); the
// blocks held before are freed unless they are the same.
void AfxSetAppPrinterSetting(HGLOBAL hDevNames, HGLOBAL hDevMode);
// Frees the setting (exit, tests).
void AfxFreeAppPrinterSetting();
// The one QPrinter, set up from the setting at every call.
QPrinter& AfxGetAppPrinter();

// Writes the orientation (DMORIENT_PORTRAIT, DMORIENT_LANDSCAPE).
void SetPrinterOrientation(short nOrientation);
// Writes paper size, source and orientation, marks the three as set and
// clears the marks of paper length and width.
void SetPrinterPaper(short nPaperSize, short nPaperSource, short nOrientation);
// The setting locked, or null without one; UnlockPrinterSettings ends it.
LPDEVMODE LockPrinterSettings();
void UnlockPrinterSettings();
bool IsPrinterMonochrome();
// Makes the printer of that index in the printer list the application's,
// without a dialog (the platform ran an unseen print-setup dialog for it).
// False for an index outside the list.
bool ApplyPrinterSettingSilently(int nIndex);
// The same for the printer of that name (letter case aside, as the printing
// system takes queue names); false when no printer has it.
bool ApplyPrinterSettingByName(LPCSTR lpszDevice);
