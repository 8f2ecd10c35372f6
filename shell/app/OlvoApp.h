// COlvoApp: the one application object of Tivanex. It orders start-up and
// exit, does the idle work, owns the one open routine every way of opening
// a document goes through, and carries the commands that belong to no
// document or view.
#pragma once

#include "framework/core/String.h"
#include "framework/os/FileHold.h"
#include "framework/win/WinApp.h"

#include <map>
#include <memory>
#include <vector>

class COlvoDoc;
class CCmdUI;

// Open modes of OpenDocumentEx.
enum AppOpenMode
{
    AppOpenNormal = 0,
    AppOpenReadOnly = 1,
    AppOpenCopy = 2, // an untitled copy
};

class COlvoApp : public CWinApp
{
    DECLARE_DYNAMIC(COlvoApp)
public:
    COlvoApp();
    ~COlvoApp() override;

    // ---- Start-up, exit and idle work (OlvoApp.cpp) ----
    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL OnIdle(LONG lCount) override;
    int DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT nIDPrompt) override;

    // The folder start-up began in, taken as the program folder.
    const CString& GetStartFolder() const { return m_strStartFolder; }
    // Ctrl was held when start-up began: the heading assistant is offered.
    bool HeadingAssistantEnabled() const { return m_bHeadingAssistant; }
    bool IsEmbeddedOrAutomated() const { return m_bEmbedded; }
    bool IsFirstInstance() const { return m_bFirstInstance; }
    bool HasDefaultPrinter() const { return m_bDefaultPrinter; }

    // ---- Application commands and the open routine (AppCommands.cpp) ----
    CDocument* OpenDocumentFile(LPCSTR lpszFileName) override;
    // The one open routine: every way of opening a document comes here.
    virtual COlvoDoc* OpenDocumentEx(LPCSTR pszPath, int nMode);
    // Adds the path to the recent-file list unless it ends in ".tmp".
    void AddToRecentFileList(LPCSTR pszPath);
    // Whether a path may enter the recent-file list.
    static bool IsRecentFileCandidate(LPCSTR pszPath);
    COlvoDoc* NewDocumentFrom(LPCSTR pszPath, BOOL bTemplate);
    int MessageBoxWithRedraw(LPCSTR pszText, UINT nType);
    void ShowHelp(UINT nCommand, DWORD_PTR dwData);
    // The guide shipped with the program ("" when it is not installed).
    static CString GetHelpFilePath();
    // Open documents counted against the limit of nine; a closing document
    // gives its place back (DocumentClosed, from the document template).
    int CountedDocuments() const;
    void DocumentClosed(CDocument* pDoc);
    static constexpr int kMaxOpenDocuments = 9;
    // The document of this path a view already shows (compared without
    // regard to case), or null.
    COlvoDoc* FindOpenDocument(LPCSTR pszPath) const;

    // Scroll Lock is the window layer's toggle of the key (the views read
    // it with GetKeyState); the command presses and releases the key once,
    // and start-up switches it off with SetScrollLock(false).
    static bool IsScrollLockOn();
    static void SetScrollLock(bool bOn);

    void OnAppFileNew();
    void OnAppFileOpen();
    void OnFilePrintSetup();
    void OnUpdateFilePrintSetup(CCmdUI* pCmdUI);
    void OnHelpContents();
    void OnHelpSearch();
    void OnUpdateHelp(CCmdUI* pCmdUI);
    void OnAppAbout();
    void OnScrollLock();
    void OnUpdateScrollLock(CCmdUI* pCmdUI);

    // ---- Recovery (Recovery.cpp) ----
    // The start-up scan; true when copies were found.
    bool CollectRecoveryCopies();
    bool HasRecoveryCopies() const;
    // Shows the recovery dialog over the lists found at start-up; the
    // dialog's result.
    int ShowRecoveryDialog();
    void OnRecoveryFiles();
    // Puts a native document that has a path into "Progress File" and lets
    // it write its recovery copy.
    void RegisterRecoveryEntry(COlvoDoc* pDoc);
    // Opens a copy of the lists through the open routine; a copy no
    // "Progress File" entry names becomes an untitled, modified document
    // titled with its current page's theme. Null when it did not open.
    COlvoDoc* RestoreRecoveryCopy(const CString& strPath);
    // The copies found at start-up and their last-access times as text.
    const std::vector<CString>& GetRecoveryPaths() const { return m_recoveryPaths; }
    const std::vector<CString>& GetRecoveryTimes() const { return m_recoveryTimes; }

protected:
    // Start-up state (OlvoApp.cpp).
    CString m_strStartFolder;
    bool m_bHeadingAssistant = false;
    bool m_bEmbedded = false;
    bool m_bFirstInstance = true;
    bool m_bDefaultPrinter = false;
    bool m_bRegistering = false;

    // Command state (AppCommands.cpp).
    // Passes a path the filter let through to the framework's recent-file
    // list.
    virtual void AddToFrameworkRecentFileList(LPCSTR pszPath);
    // The new-document wizard's place in File New: with "NewWizard" on it
    // runs here and answers true when it dealt with the command (the
    // wizard's issue fills it); false goes on with the framework's File New.
    virtual bool RunNewDocumentWizard() { return false; }
    // Ends the in-place edit of the active view, if any.
    void EndActiveInPlaceEdit();
    // The documents this routine made or opened and the holds on their
    // files; a document that no template lists any more is dropped.
    void ForgetClosedDocuments() const;
    mutable std::vector<CDocument*> m_countedDocs;
    mutable std::map<CDocument*, std::unique_ptr<CFileHold>> m_holds;
    int m_nThemeCounter = 0;
    // The printer setting print setup chose, handed to the next setup.
    HANDLE m_hPrintDevMode = nullptr;
    HANDLE m_hPrintDevNames = nullptr;

    // Recovery state (Recovery.cpp).
    std::vector<CString> m_recoveryPaths;
    std::vector<CString> m_recoveryTimes;

    DECLARE_COMMAND_MAP()
};

// The application object, or null outside the program (export mode, most
// tests).
COlvoApp* GetOlvoApp();
