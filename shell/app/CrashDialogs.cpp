/*
 * Runs three dialogs around a crash report: one collects the user's description, one shows
 * progress, and one offers the finished report. The last keeps the report's path, a first line and
 * the version text from its constructor, and its handlers work from these. OK mails the report
 * file as an attachment, while another button writes a .txt copy beside it and opens that on the
 * desktop.
 */
#include "shell/app/CrashDialogs.h"

#include "foundation/files/TempFiles.h"
#include "framework/core/FileBytes.h"
#include "framework/mail/Mail.h"
#include "framework/os/DesktopOpen.h"
#include "framework/os/SafeSaveFile.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/DataExchange.h"
#include "framework/win/Progress.h"
#include "framework/win/WinDefs.h"
#include "resources/Program/ShellDialogs.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "shell/app/CrashReport.h"

#include <vector>

namespace
{

constexpr ULONGLONG kMaxShownReportBytes = 16 * 1024 * 1024;
// Sizes both arrays in OnOK and is the limit passed to GetCrashMailRecipients, so the three stay
// in step.
constexpr int kMaxRecipients = 2;

} // namespace

CCrashReportDialog::CCrashReportDialog(CWnd* pParent) : CDialog(IDD_CRASH_REPORT, pParent) {}

void CCrashReportDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_CRASH_DESCRIPTION, m_strDescription);
}

CCrashProgressDialog::CCrashProgressDialog(CWnd* pParent) : CDialog(IDD_CRASH_PROGRESS, pParent) {}

BOOL CCrashProgressDialog::CreateCentred(CWnd* pParent)
{
    if (!CDialog::Create(IDD_CRASH_PROGRESS, pParent))
        return FALSE;
    AfxShowCenteredOnScreen(*this);
    return TRUE;
}

BOOL CCrashProgressDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CProgressCtrl* pProgress = Progress())
        pProgress->SetStep(1);
    return TRUE;
}

CProgressCtrl* CCrashProgressDialog::Progress() const
{
    return static_cast<CProgressCtrl*>(GetDlgItem(IDC_CRASH_PROGRESS));
}

CCrashFinishedDialog::CCrashFinishedDialog(const char* pszReportPath, const char* pszFirstLine,
                                           const char* pszVersionText, CWnd* pParent)
    : CDialog(IDD_CRASH_FINISHED, pParent), m_strReportPath(pszReportPath), m_strFirstLine(pszFirstLine),
      m_strVersionText(pszVersionText)
{
}

BEGIN_COMMAND_MAP(CCrashFinishedDialog, CDialog)
ON_BN_CLICKED(IDC_CRASH_NOTEPAD, &CCrashFinishedDialog::OnShowText), END_COMMAND_MAP()

                                                                         BOOL CCrashFinishedDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(IDC_CRASH_TEXT, m_strReportPath + LoadProgramString(40212));
    // Without a mail interface OK is disabled, and the focus goes to Cancel because a disabled
    // button cannot take it.
    const BOOL bMail = LoadMailApi();
    if (!bMail)
        GetDlgItem(IDOK)->EnableWindow(FALSE);
    // The focus on a button, so the text is not shown selected.
    GetDlgItem(bMail ? IDOK : IDCANCEL)->SetFocus();
    // FALSE keeps the focus set above; TRUE would let the dialog choose its own.
    return FALSE;
}

void CCrashFinishedDialog::OnOK()
{
    // The mail structures hold bare pointers into these strings, so the strings must outlive the
    // SendMail call and stay unchanged until it returns.
    CString recipients[kMaxRecipients];
    const int nRecipients = GetCrashMailRecipients(m_strVersionText, recipients, kMaxRecipients);
    MapiRecipDesc recips[kMaxRecipients];
    for (int i = 0; i < nRecipients; ++i)
    {
        recips[i].ulRecipClass = MAPI_TO;
        recips[i].lpszAddress = recipients[i].GetBuffer();
    }
    CString strSubject;
    strSubject.Format(LoadProgramString(40398), m_strVersionText.GetString());
    CString strPath = m_strReportPath;
    MapiFileDesc file;
    file.lpszPathName = strPath.GetBuffer();
    MapiMessage message;
    message.lpszSubject = strSubject.GetBuffer();
    message.lpszNoteText = m_strFirstLine.GetBuffer();
    message.nRecipCount = static_cast<ULONG>(nRecipients);
    message.lpRecips = recips;
    message.nFileCount = 1;
    message.lpFiles = &file;
    // The dialog closes only when SendMail reports success; otherwise it stays open, and the user
    // can try again or view the text.
    if (SendMail(this, message, MAPI_LOGON_UI | MAPI_DIALOG))
        CDialog::OnOK();
}

void CCrashFinishedDialog::OnShowText()
{
    std::vector<BYTE> bytes;
    if (!ReadFileBytes(m_strReportPath, bytes, kMaxShownReportBytes))
        return;
    CString strText = m_strReportPath;
    // A dot counts as an extension only after the last slash: "/tmp/r.dat" (dot 6, slash 4)
    // becomes "/tmp/r.txt", while "/tmp/a.b/rep" (dot 6, slash 8) becomes "/tmp/a.b/rep.txt".
    const int nDot = strText.ReverseFind('.');
    const int nSep = strText.ReverseFind('/');
    if (nDot > nSep)
        strText = strText.Left(nDot);
    strText += ".txt";
    // The copy is as private as the report.
    if (CreatePrivateFile(strText) < 0 || !SaveFileBytes(strText, bytes.data(), bytes.size()))
        return;
    OpenWithDesktop(strText);
}
