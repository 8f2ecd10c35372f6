// COlvoApp: the one application object of Tivanex. It orders start-up and
// exit, does the idle work, owns the one open routine every way of opening
// a document goes through, and carries the commands that belong to no
// document or view.
#pragma once

#include "framework/core/String.h"
#include "framework/win/WinApp.h"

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
    void AddToRecentFileList(LPCSTR pszPath);
    COlvoDoc* NewDocumentFrom(LPCSTR pszPath, BOOL bTemplate);
    int MessageBoxWithRedraw(LPCSTR pszText, UINT nType);
    void ShowHelp(UINT nCommand, DWORD_PTR dwData);
    // Open documents counted against the limit of nine; a closing document
    // gives its place back.
    int CountedDocuments() const { return m_nOpenDocuments; }
    void DocumentClosed();
    static constexpr int kMaxOpenDocuments = 9;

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

protected:
    // Start-up state (OlvoApp.cpp).
    CString m_strStartFolder;
    bool m_bHeadingAssistant = false;
    bool m_bEmbedded = false;
    bool m_bFirstInstance = true;
    bool m_bDefaultPrinter = false;
    bool m_bRegistering = false;

    // Command state (AppCommands.cpp).
    int m_nOpenDocuments = 0;
    int m_nThemeCounter = 0;

    DECLARE_COMMAND_MAP()
};

// The application object, or null outside the program (export mode, most
// tests).
COlvoApp* GetOlvoApp();
