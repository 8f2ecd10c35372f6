// CWinApp: the application object. There is one per process; it holds the
// main window and the document templates, routes commands last (after the
// view, document and frames), runs the idle work when the event loop has
// nothing to do (OnIdle: command updates of the main window's bars, then
// the program's own idle work), and carries out the framework's File New,
// File Open and Exit commands.
// Where this differs: the application object does not start the event loop
// itself in main: Run() runs Qt's loop; a QApplication must exist first.
#pragma once

#include "framework/core/List.h"
#include "framework/core/String.h"
#include "framework/win/CmdTarget.h"
#include "framework/win/Wnd.h"

#include <vector>

class CCmdUI;
class CDocTemplate;
class CDocument;
class CRecentFileList;

class TIVANE_MODULE_API CWinApp : public CCmdTarget
{
    DECLARE_DYNAMIC(CWinApp)
public:
    explicit CWinApp(LPCSTR lpszAppName = nullptr);
    ~CWinApp() override;

    // The application's name: given, or the string AFX_IDS_APP_TITLE.
    CString m_strAppName;
    const char* m_pszAppName = nullptr;
    CWnd* m_pMainWnd = nullptr;
    // How the main window is first shown (SW_SHOWNORMAL, SW_HIDE, ...).
    int m_nCmdShow = 1;
    // The File menu's recent files; made by LoadStdProfileSettings.
    CRecentFileList* m_pRecentFileList = nullptr;

    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // Runs the event loop until WM_QUIT; returns ExitInstance's result.
    virtual int Run();
    // The same loop with its idle work, without ExitInstance: for a loop
    // that ends while the process goes on (a module's window).
    void RunMessageLoop();
    // Idle work: lCount counts the calls since the last input or posted
    // message. Return TRUE to be called again before the loop waits; after
    // FALSE it is not called until the next input or posted message.
    virtual BOOL OnIdle(LONG lCount);
    // Runs OnIdle until it asks no more (for a loop that is not Run's).
    void RunIdle();
    virtual BOOL PreTranslateMessage(MSG* pMsg);

    void AddDocTemplate(CDocTemplate* pTemplate);
    POSITION GetFirstDocTemplatePosition() const;
    CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
    virtual CDocument* OpenDocumentFile(LPCSTR lpszFileName);
    // Asks every template's documents to save their changes.
    virtual BOOL SaveAllModified();
    void CloseAllDocuments(BOOL bEndSession);
    int GetOpenDocumentCount() const;
    // The path for "Save As" and "Open": false when the user cancels.
    virtual BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                  CDocTemplate* pTemplate);
    virtual int DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT nIDPrompt);

    // The recent-file list of nMaxMRU entries (at most 16, none with 0),
    // read from the profile's "Recent File List"; ExitInstance writes it back.
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    void SaveStdProfileSettings();
    virtual void AddToRecentFileList(LPCSTR lpszPathName);

    // The shell commands of a parsed command line.
    enum ShellCommand
    {
        ShellFileNew = 0,
        ShellFileOpen = 1,
        ShellFilePrint = 2,
        ShellFilePrintTo = 3,
        ShellFileDDE = 4,
        ShellAppAutomation = 5,
        ShellAppEmbedding = 6,
        ShellAppUnregister = 7,
    };
    // Carries out the command line's shell command: a new document, the
    // named document opened, or opened and printed (print-to: on the named
    // printer, which becomes the application's; an unknown name prints
    // nothing and says so). False when the program is to end: the document
    // did not open, it was printed, or the command (unregistering) has
    // nothing further to do.
    BOOL ProcessShellCommand(int nShellCommand, LPCSTR lpszFileName, LPCSTR lpszPrinterName = nullptr);

    HCURSOR LoadStandardCursor(LPCSTR lpszCursorName) const;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    void OnFileNew();
    void OnFileOpen();
    void OnAppExit();
    BOOL OnOpenRecentFile(UINT nID);
    void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);

protected:
    std::vector<CDocTemplate*> m_templateList;

    DECLARE_COMMAND_MAP()
};

TIVANE_MODULE_API CWinApp* AfxGetApp();
// Makes another application object the process's for a while (a module's,
// while its entry runs); answers the one before.
CWinApp* AfxSetApp(CWinApp* pApp);
CWnd* AfxGetMainWnd();
LPCSTR AfxGetAppName();
// A message box over the main window with the application's name as caption.
int AfxMessageBox(LPCSTR lpszText, UINT nType = 0, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = 0, UINT nIDHelp = (UINT)-1);
// Replaces "%1" (and "%2") in the string of an id; the text of the id
// itself when it has none.
void AfxFormatString1(CString& rString, UINT nIDS, LPCSTR lpsz1);
void AfxFormatString2(CString& rString, UINT nIDS, LPCSTR lpsz1, LPCSTR lpsz2);
