// A font given to a control with WM_SETFONT, shown by its Qt widget. Not for
// code above the framework.
#pragma once

#include "framework/gdi/GdiDefs.h"
#include "framework/win/WinDefs.h"

#include <QFont>

class QWidget;

// The Qt font of a LOGFONT's face, height, weight and style, at 96 dpi;
// base for a null or unknown handle.
QFont AfxQFontOf(HFONT hFont, const QFont& base);
// WM_SETFONT for a control over a Qt widget: the widget shows the font (a
// null handle gives it back its parent's); lParam non-zero repaints.
void AfxSetWidgetFont(QWidget* pWidget, WPARAM wParam, LPARAM lParam);
