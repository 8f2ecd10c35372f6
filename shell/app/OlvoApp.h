// COlvoApp: the one application object of Tivanex. It orders start-up and
// exit, does the idle work, owns the one open routine every way of opening
// a document goes through, and carries the commands that belong to no
// document or view.
#pragma once

#include "foundation/calendar/Holiday.h"
#include "framework/core/Geometry.h"
#include "framework/core/String.h"
#include "framework/os/DesktopOpen.h"
#include "framework/os/FileHold.h"
#include "framework/os/ProcessStart.h"
#include "framework/win/WinApp.h"
#include "shell/OlvoCommandLineInfo.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class COlvoDoc;
class CCmdUI;
class CMultiDocTemplate;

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
    // Asked of the printing system on first use: the question takes a while
    // and start-up need not wait for it.
    bool HasDefaultPrinter() const;

    // The command line start-up parses (step 10); main hands it over, code
    // page 932, the program's name first.
    void SetCommandLine(int argc, const char* const* argv);
    const COlvoCommandLineInfo& GetCommandLineInfo() const { return m_cmdInfo; }
    // "<system> <release> <machine>" of the running kernel.
    const CString& GetSystemDescription() const { return m_strSystemDescription; }
    const CString& GetRegisteredOwner() const { return m_strRegisteredOwner; }
    const CString& GetRegisteredCompany() const { return m_strRegisteredCompany; }
    CMultiDocTemplate* GetDiagramTemplate() const { return m_pDiagramTemplate; }
    // The holiday calendar of the user's "Holiday.dat".
    const CHolidayCalendar& GetHolidayCalendar() const { return m_holidays; }
    // The holiday page rewrites it.
    CHolidayCalendar& GetHolidayCalendar() { return m_holidays; }
    // The program's element format and the five standard forms, in the
    // order of ClipboardFormat.
    enum ClipboardFormat
    {
        FormatElements,
        FormatRichText,
        FormatHtml,
        FormatObjectDescriptor,
        FormatFileContents,
        FormatFileGroupDescriptor,
        FormatCount
    };
    UINT GetClipboardFormat(ClipboardFormat n) const { return m_cfFormats[n]; }
    // Data files found at start-up: "" when missing.
    const CString& GetNewWizardDataFile() const { return m_strNewWizardData; }
    const CString& GetTemplateDataFile() const { return m_strTemplateData; }
    bool IsTheoryPdfPresent() const { return m_bTheoryPdf; }
    bool IsWizardPresent(int n) const { return n >= 0 && n < kWizardCount && m_bWizardPresent[n]; }
    static constexpr int kWizardCount = 8;
    // The desktop's programs for RTF and CSV files (what the word processor
    // and spreadsheet were), "" when none. Each is asked for on first use
    // without waiting: "" until the answer is in, which then brings an idle
    // pass so that the commands that depend on it are updated.
    const CString& GetWordProcessorHandler();
    const CString& GetSpreadsheetHandler();
    // The diagram background's picture read at start-up (empty when none).
    const std::vector<BYTE>& GetBackgroundPicture() const { return m_backgroundPicture; }
    // Does the start action of "InitialScreen": 0 the folder window, 1 File
    // New, 2 the documents open at the last exit, else nothing.
    void DoStartAction();
    // Takes the main frame's normal rectangle and maximised state for exit
    // to store; a full-screen frame keeps what it had before.
    void RememberMainPlacement();

    // ---- Application commands and the open routine (AppCommands.cpp) ----
    CDocument* OpenDocumentFile(LPCSTR lpszFileName) override;
    // The one open routine: every way of opening a document comes here.
    virtual COlvoDoc* OpenDocumentEx(LPCSTR pszPath, int nMode);
    // Adds the path to the recent-file list unless it ends in ".tmp".
    void AddToRecentFileList(LPCSTR pszPath) override;
    // Whether a path may enter the recent-file list.
    static bool IsRecentFileCandidate(LPCSTR pszPath);
    COlvoDoc* NewDocumentFrom(LPCSTR pszPath, BOOL bTemplate);
    int MessageBoxWithRedraw(LPCSTR pszText, UINT nType);
    void ShowHelp(UINT nCommand, DWORD_PTR dwData);
    // The guide shipped with the program ("" when it is not installed).
    static CString GetHelpFilePath();
    // Whether the guide is installed, for the greying of its commands that
    // runs in every idle pass: the disk is asked again only after
    // ForgetHelpFile (a menu opening).
    static bool HasHelpFile();
    static void ForgetHelpFile();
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

    // ---- The settings sheets (SystemSheets.cpp) ----
    void OnSystemSettings();
    void OnInitialSettings();

    // ---- Recovery (Recovery.cpp) ----
    // The start-up scan; true when copies were found. Besides the copies of
    // ended instances it offers the whole saves that killed processes left
    // beside documents (LeftoverSweep.h) and sweeps what they left that holds
    // no work.
    bool CollectRecoveryCopies();
    // The sweep alone, for a start that offers nothing: what holds work is
    // kept for a start that does.
    void SweepLeftovers();
    // The folders the sweep looks in: the ended instances' folders, the
    // per-user data and profile folders, and the folders of the document
    // named on the command line, the recent files, the documents "Progress
    // File" and "EditingFile" name and the file dialogs' folder.
    std::vector<CString> GetLeftoverFolders() const;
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
    // titled with its current page's theme. A save left beside a document
    // is put in the document's place and the document opened (as a copy
    // when that document is open or its name unknown). Null when it did not
    // open; the copy is then not answered for and stays.
    COlvoDoc* RestoreRecoveryCopy(const CString& strPath);
    // The copies the user answered for in the recovery dialog, restored or
    // not, which this instance's exit removes.
    const std::vector<CString>& GetAnsweredCopies() const { return m_answeredCopies; }
    bool IsAnsweredCopy(const CString& strPath) const;
    // The copies found at start-up and their last-access times as text.
    const std::vector<CString>& GetRecoveryPaths() const { return m_recoveryPaths; }
    const std::vector<CString>& GetRecoveryTimes() const { return m_recoveryTimes; }

protected:
    // Start-up state (OlvoApp.cpp).
    CString m_strStartFolder;
    bool m_bHeadingAssistant = false;
    bool m_bEmbedded = false;
    bool m_bFirstInstance = true;
    mutable int m_nDefaultPrinter = -1; // -1 not asked yet
    bool m_bRegistering = false;
    std::vector<std::string> m_args;
    COlvoCommandLineInfo m_cmdInfo;
    CString m_strSystemDescription;
    CString m_strRegisteredOwner;
    CString m_strRegisteredCompany;
    CMultiDocTemplate* m_pDiagramTemplate = nullptr;
    CHolidayCalendar m_holidays;
    UINT m_cfFormats[FormatCount] = {};
    CString m_strNewWizardData;
    CString m_strTemplateData;
    CString m_strPageTemplateData;
    CString m_strHeaderFooterData;
    CString m_strBackgroundTemplateData;
    bool m_bTheoryPdf = false;
    bool m_bWizardPresent[kWizardCount] = {};
    struct DesktopHandler
    {
        explicit DesktopHandler(const char* pszMimeType) : query(pszMimeType) {}
        CDesktopHandlerQuery query;
        bool bKnown = false;
        CString strName;
    };
    DesktopHandler m_wordProcessor{"text/rtf"};
    DesktopHandler m_spreadsheet{"text/csv"};
    const CString& AskDesktopHandler(DesktopHandler& handler);
    std::vector<BYTE> m_backgroundPicture;
    // The main frame's normal rectangle and maximised state, kept while it
    // lives for exit to store.
    CRect m_rectMainNormal;
    bool m_bMainMaximized = false;
    bool m_bRecoveryPending = false;
    // Start-up's steps that stand alone (AppStartup.cpp) and exit's (AppExit.cpp).
    void BuildSystemDescription();
    void CopyFirstRunData();
    bool FindOtherInstance() const;
    void SetDialogStartFolder();
    void CheckBackgroundPicture();
    void FindDataFiles();
    void RegisterClipboardFormats();
    void PlaceMainFrame();
    void AskUserInformation();
    void OfferTips();
    void DeleteTemporaryFiles();
    void RemoveProgressEntries();
    // Exit's part in recovery: the copies of ended instances and the left
    // saves the user answered for, and no other.
    void RemoveAnsweredCopies();

    // Command state (AppCommands.cpp).
    // Passes a path the filter let through to the framework's recent-file
    // list.
    virtual void AddToFrameworkRecentFileList(LPCSTR pszPath);
    // The new-document wizard's place in File New: with "NewWizard" on it
    // runs here and answers true when it dealt with the command; false
    // (no wizard file) goes on with the framework's File New.
    virtual bool RunNewDocumentWizard();
    // Ends the in-place edit of the active view, if any.
    void EndActiveInPlaceEdit();
    // The documents this routine made or opened and the holds on their
    // files; a document that no template lists any more is dropped.
    void ForgetClosedDocuments() const;
    mutable std::vector<CDocument*> m_countedDocs;
    mutable std::map<CDocument*, std::unique_ptr<CFileHold>> m_holds;
    int m_nThemeCounter = 0;
    // ---- the new-document wizard (AppCommands.cpp)
    // A copy of a native template made ready as a new theme.
    void StartFromWizardTemplate(COlvoDoc& doc);
    // A new document with the paper of the page-template entry named.
    void ApplyWizardPageTemplate(COlvoDoc& doc, const char* pszEntry);
    // The command the wizard named, sent to the main frame shortly after.
    void SendWizardCommandLater(UINT nCommand, LPARAM nExtraInfo);

public:
    // The extra information of the command the wizard named, while it is
    // being sent (the Gantt chart wizard hears 1 from it); 0 otherwise.
    LPARAM GetWizardCommandExtraInfo() const { return m_nWizardExtraInfo; }

protected:
    LPARAM m_nWizardExtraInfo = 0;
    // The printer setting print setup chose, handed to the next setup.
    HANDLE m_hPrintDevMode = nullptr;
    HANDLE m_hPrintDevNames = nullptr;

    // Recovery state (Recovery.cpp).
    std::vector<CString> m_recoveryPaths;
    std::vector<CString> m_recoveryTimes;
    // The saves left beside documents among the paths, by path.
    std::map<std::string, CString> m_leftoverTargets;
    std::vector<CString> m_answeredCopies;
    // The copies whose restore failed while the dialog showed.
    std::vector<CString> m_failedRestores;
    COlvoDoc* RestoreLeftoverSave(const CString& strPath, const CString& strTarget);
    // A recovery copy just opened: tied to its "Progress File" entry, or made
    // untitled.
    COlvoDoc* TakeRecoveredDocument(COlvoDoc* pDoc, const CString& strPath);

    DECLARE_COMMAND_MAP()
};

// The application object, or null outside the program (export mode, most
// tests).
COlvoApp* GetOlvoApp();
