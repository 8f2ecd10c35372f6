// What the common dialogs share in building their Qt dialogs: the OK and
// Cancel buttons, and the paper and orientation boxes of the printer
// dialogs. Not for code above the framework.
#pragma once

#include "framework/core/String.h"
#include "framework/win/GlobalMemory.h"

#include <Qt>

class QComboBox;
class QDialog;
class QDialogButtonBox;
class QGroupBox;
class QRadioButton;
class QWidget;

// OK (the default button) and Cancel, ending the dialog with accept() /
// reject(); the caller places the box.
QDialogButtonBox* AfxOkCancelButtons(QDialog* pDialog, Qt::Orientation orientation = Qt::Horizontal);

// The paper box: the papers the dialogs offer (the combo "paperCombo",
// each item's data its DMPAPER code), paper chosen when it is one of them.
QGroupBox* AfxPaperBox(QWidget* pParent, short paper, QComboBox*& pCombo);
// The orientation box: "portrait" and "landscape" one above the other
// (bVertical) or side by side, the one orientation names checked.
QGroupBox* AfxOrientationBox(QWidget* pParent, bool bVertical, short orientation, QRadioButton*& pPortrait,
                             QRadioButton*& pLandscape);
// Makes hDevMode a whole DEVMODE block: one for the device when it is
// missing or too small (a small one is freed).
void AfxEnsureDevMode(HGLOBAL& hDevMode, const CString& device);
