// The framework's message box: a modal box over the active window with the
// platform's button, icon and default-button flags and its result codes.
//
// Kept from the platform: texts are code page 932; the box offers exactly the
// buttons of the type; Escape and the close button answer IDCANCEL when the
// box has a Cancel button and IDOK for a lone OK button, and do nothing
// otherwise; 0 means the box could not be shown.
// Where this differs: the modality flags all mean modal to the application.
#pragma once

#include "framework/core/MessageBoxCore.h"
#include "framework/core/String.h"
#include "framework/core/Types.h"

class QWidget;

// Shows the box over pParent, or over the application's active window when
// pParent is null, and returns the button pressed.
int MessageBox(QWidget* pParent, LPCSTR lpszText, LPCSTR lpszCaption, UINT nType);
