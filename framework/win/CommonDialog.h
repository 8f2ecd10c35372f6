// CCommonDialog: the base of the common dialogs (file, colour, font, print,
// page setup, folder). As on the platform it is a CDialog, so a subclass
// overrides OnInitDialog, has a command table and reaches its window, but
// the window is not made from a template: each dialog builds a Qt dialog of
// its own (CreateQtDialog), which the object takes over for the time of
// DoModal. OnInitDialog runs once the dialog and its controls exist, before
// it shows; after it closes the dialog reads its answers back (OnDialogClosed)
// and the window goes, so the results live in the object, as on the
// platform.
//
// Where this differs: the dialogs keep Qt's own keyboard (Tab, Enter,
// Escape) instead of the template dialogs' IsDialogMessage, since their
// controls are Qt's; an extended error is kept per process as on the
// platform (CommDlgExtendedError).
//
// Tests reach a running dialog through GetWidget() (the Qt dialog) from a
// timer started before DoModal, and end it through the Qt dialog's
// accept() / reject() or its buttons, as a person would.
#pragma once

#include "framework/win/Dialog.h"

class QDialog;
class QWidget;

// Extended errors of the common dialogs.
constexpr DWORD CDERR_GENERALCODES = 0x0000;
constexpr DWORD CDERR_INITIALIZATION = 0x0002;
constexpr DWORD PDERR_NODEFAULTPRN = 0x1008;
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;
constexpr DWORD FNERR_INVALIDFILENAME = 0x3002;

// The error of the last common dialog that failed (0 after a dialog that
// ended normally, or was cancelled).
DWORD CommDlgExtendedError();

class CCommonDialog : public CDialog
{
    DECLARE_DYNAMIC(CCommonDialog)
public:
    explicit CCommonDialog(CWnd* pParentWnd);
    ~CCommonDialog() override;

    // IDOK or IDCANCEL; -1 when the dialog could not be made.
    INT_PTR DoModal() override;
    // OK and Cancel end the Qt dialog (a subclass may refuse first).
    void OnOK() override;
    void OnCancel() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The Qt dialog while DoModal runs, else null.
    QDialog* GetQtDialog() const { return m_pQtDialog; }

protected:
    // Builds the Qt dialog (not yet shown) with its controls.
    virtual QDialog* CreateQtDialog(QWidget* pParentWidget) = 0;
    // Reads the answers back while the controls still exist; bAccepted is
    // FALSE when the dialog was cancelled. Returning FALSE turns an accepted
    // dialog into a failure (DoModal returns IDCANCEL; CommDlgExtendedError
    // says why).
    virtual BOOL OnDialogClosed(BOOL bAccepted);
    // The window the dialog is over: the parent given, else the active one.
    QWidget* OwnerWidget() const;
    // Sets the error CommDlgExtendedError reports.
    static void SetExtendedError(DWORD dwError);

private:
    QDialog* m_pQtDialog = nullptr;
};
