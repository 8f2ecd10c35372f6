// The print job's status window (the framework's dialog 30722): the
// document's name, the printer and its port, the page being printed, and
// Cancel, which sets the user-abort flag the abort procedure reads. It shows
// centred over the main window with the application's name as its title;
// the main window is disabled while it shows.
#pragma once

#include "framework/core/String.h"
#include "framework/core/Types.h"

#include <memory>

class QDialog;
class CWnd;

// The framework's user-abort flag of the running print job.
BOOL AfxGetUserAbort();
void AfxSetUserAbort(BOOL bAbort);
// The standard abort procedure: lets the status window's Cancel be pressed
// and answers whether the job may go on.
BOOL AfxPrintAbortProc();

class CPrintStatus
{
public:
    CPrintStatus(CWnd* pOwner, const CString& strDocName, const CString& strPrinter, const CString& strPort);
    ~CPrintStatus();
    CPrintStatus(const CPrintStatus&) = delete;
    CPrintStatus& operator=(const CPrintStatus&) = delete;

    void SetPage(UINT nPage);
    // The window while the job runs (tests drive its Cancel).
    QDialog* GetDialog() const { return m_pDialog; }
    // The status window of the running job, else null.
    static CPrintStatus* Current();

private:
    QDialog* m_pDialog = nullptr;
    CWnd* m_pDisabled = nullptr;
};
