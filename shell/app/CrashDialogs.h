// The crash report's dialogs. CCrashReportDialog (819) asks what the user was
// doing; CCrashProgressDialog (818, modeless) shows the report being
// written; CCrashFinishedDialog (820) offers to mail the report, to show it,
// or to end.
//
// Where this differs: "メモ帳で表示" shows a text copy of the report
// ("<name>.txt" beside it) with the desktop's handler for text, as the
// desktop takes ".dmp" files for packet captures.
#pragma once

#include "framework/core/String.h"
#include "framework/win/Dialog.h"

class CProgressCtrl;

class CCrashReportDialog : public CDialog
{
public:
    explicit CCrashReportDialog(CWnd* pParent = nullptr);
    void DoDataExchange(CDataExchange* pDX) override;

    // What the user typed (control 1591).
    CString m_strDescription;
};

class CCrashProgressDialog : public CDialog
{
public:
    explicit CCrashProgressDialog(CWnd* pParent = nullptr);
    // Creates and shows it centred on the screen.
    BOOL CreateCentred(CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    // Writing the report is not stopped halfway.
    void OnCancel() override {}
    CProgressCtrl* Progress() const;
};

class CCrashFinishedDialog : public CDialog
{
public:
    // pszVersionText is the program's version text ("%s.%s.%s %s"), which
    // picks the recipients and fills the subject.
    CCrashFinishedDialog(const char* pszReportPath, const char* pszFirstLine, const char* pszVersionText,
                         CWnd* pParent = nullptr);
    BOOL OnInitDialog() override;
    // "メールを送信": the dialog ends when the mail program took the message.
    void OnOK() override;
    void OnShowText();

protected:
    DECLARE_COMMAND_MAP()

private:
    CString m_strReportPath;
    CString m_strFirstLine;
    CString m_strVersionText;
};
