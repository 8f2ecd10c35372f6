// What the dialog and control files of framework/win share: notifying the
// parent, mnemonics, the control classes a template may name, and the one
// event filter that dialogs and their controls carry besides the window's.
// Not for code above the framework.
#pragma once

#include "framework/core/String.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/Wnd.h"

#include <QColor>
#include <QString>
#include <Qt>

#include <functional>
#include <memory>

class QWidget;

// Sends the parent WM_COMMAND with the control's id and the code.
void AfxNotifyParent(CWnd* pCtl, WORD nCode);

// A control text for Qt: "&x" stays Qt's mnemonic, "&&" a literal "&"; with
// bNoPrefix every "&" is literal.
QString AfxControlText(const CString& strText, bool bNoPrefix);
// The mnemonic of a text ("&x"), upper-cased; 0 when it has none.
char AfxMnemonicOf(const CString& strText);

// The window object for a control class a template names ("Button",
// "Static", "Edit", "ScrollBar", or one registered); null when unknown.
std::unique_ptr<CWnd> AfxCreateDialogControl(const CString& strClass);
// Lets a later part of the layer add a control class (case does not matter).
void AfxRegisterDialogControlClass(const char* pszClass, std::function<std::unique_ptr<CWnd>()> factory);

// The keyboard modifiers of the key event being translated now (Shift+Tab),
// noted by an application-wide filter that AfxTrackDialogKeys installs once.
Qt::KeyboardModifiers AfxDialogKeyModifiers();
void AfxTrackDialogKeys();

// Puts the colouring filter on a control's widget (once): before each paint
// it asks the parent for the control's colours (WM_CTLCOLORxxx, nCtlColor
// picking the message) and puts them into the widget's palette.
void AfxInstallControlFilter(CWnd* pCtl, UINT nCtlColor);
// The colouring message the platform sends for a control of this class and style.
UINT AfxCtlColorOf(CWnd* pCtl);

// The dialog code of a window (WM_GETDLGCODE); 0 for plain windows.
UINT AfxGetDlgCode(CWnd* pWnd, const MSG* pMsg = nullptr);

// Fills the head of a common control's notification (the control, its id,
// the code) and sends it to the parent as WM_NOTIFY; 0 without a parent.
LRESULT AfxSendNotify(CWnd* pCtl, UINT nCode, NMHDR* pHeader);

// A COLORREF, and a system colour, as Qt's colour.
QColor AfxQColor(COLORREF cr);
QColor AfxSysQColor(int nIndex);

// Copies a text into a caller's buffer of cch bytes, never splitting a
// double-byte character.
void AfxCopyTextTruncated(const CString& str, LPSTR psz, int cch);
