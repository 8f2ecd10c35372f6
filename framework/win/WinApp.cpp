/*
 * Keeps the current application object and drives the program through it: the object owns the
 * document templates and the recent file list, answers the file commands and runs the message loop
 * with its idle work. The Open command, the recent list and the start command all lead to
 * CWinApp::OpenDocumentFile, which picks a template or activates a document already open. The free
 * functions reach the application through g_pApp and have a fallback for when it is null. Run
 * calls ExitInstance after the loop, and that is where the recent list is saved.
 */
#include "framework/win/WinApp.h"

#include "framework/core/CodePage.h"
#include "framework/win/AppPrinter.h"
#include "framework/win/CmdUI.h"
#include "framework/win/CommandIds.h"
#include "framework/win/Cursor.h"
#include "framework/win/DocTemplate.h"
#include "framework/win/Document.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/FrameworkStrings.h"
#include "framework/win/MessageBox.h"
#include "framework/win/RecentFileList.h"
#include "framework/win/WndPrivate.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QTimer>

#include <utility>

#include <algorithm>

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_COMMAND_MAP(CWinApp, CCmdTarget)
ON_COMMAND(ID_FILE_NEW, &CWinApp::OnFileNew), ON_COMMAND(ID_FILE_OPEN, &CWinApp::OnFileOpen),
    ON_COMMAND(ID_APP_EXIT, &CWinApp::OnAppExit),
    CCmdEntry{CCmdEntry::Command,
              ID_FILE_MRU_FIRST,
              ID_FILE_MRU_LAST,
              0,
              nullptr,
              [](CCmdTarget* p, UINT nID, void*, LRESULT*) { return static_cast<CWinApp*>(p)->OnOpenRecentFile(nID); }},
    ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FIRST, &CWinApp::OnUpdateRecentFileMenu),
    END_COMMAND_MAP()

        namespace
{
    // The application constructed last, or the one AfxSetApp put in its place; it owns nothing.
    CWinApp* g_pApp = nullptr;
} // namespace

CWinApp::CWinApp(LPCSTR lpszAppName)
{
    if (lpszAppName != nullptr)
        m_strAppName = lpszAppName;
    else if (!m_strAppName.LoadString(AFX_IDS_APP_TITLE))
        m_strAppName.Empty();
    // Points into m_strAppName, so it has to be set again whenever that string changes.
    m_pszAppName = m_strAppName.GetString();
    g_pApp = this;
}

CWinApp::~CWinApp()
{
    // Templates passed to AddDocTemplate belong to the application from then on: they must come
    // from new and must not be deleted elsewhere.
    for (CDocTemplate* pTemplate : m_templateList)
        delete pTemplate;
    m_templateList.clear();
    delete m_pRecentFileList;
    m_pRecentFileList = nullptr;
    // AfxSetApp may have made another application current, and that one must stay.
    if (g_pApp == this)
    {
        g_pApp = nullptr;
        // A quit its main window asked for ends with it, not with the loops
        // of whatever runs next.
        AfxDiscardPendingQuit();
    }
}

CWinApp* AfxGetApp()
{
    return g_pApp;
}

CWinApp* AfxSetApp(CWinApp* pApp)
{
    // Returns the previous application, so a caller can put it back later.
    return std::exchange(g_pApp, pApp);
}

CWnd* AfxGetMainWnd()
{
    return g_pApp != nullptr ? g_pApp->m_pMainWnd : nullptr;
}

LPCSTR AfxGetAppName()
{
    return g_pApp != nullptr ? g_pApp->m_pszAppName : "";
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::ExitInstance()
{
    SaveStdProfileSettings();
    return 0;
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU)
{
    // An earlier list is dropped without being written. With nMaxMRU 0 the pointer stays null,
    // which the other methods test for.
    delete m_pRecentFileList;
    m_pRecentFileList = nullptr;
    if (nMaxMRU == 0)
        return;
    // The list is no longer than the range of menu ids reserved for it, because OnOpenRecentFile
    // turns an id back into an index by subtracting the first one.
    m_pRecentFileList =
        new CRecentFileList(ID_FILE_MRU_FIRST, "Recent File List", "File%d",
                            static_cast<int>(std::min<UINT>(nMaxMRU, ID_FILE_MRU_LAST - ID_FILE_MRU_FIRST + 1)));
    m_pRecentFileList->ReadList();
}

void CWinApp::SaveStdProfileSettings()
{
    if (m_pRecentFileList != nullptr)
        m_pRecentFileList->WriteList();
}

void CWinApp::AddToRecentFileList(LPCSTR lpszPathName)
{
    if (m_pRecentFileList != nullptr)
        m_pRecentFileList->Add(lpszPathName);
}

BOOL CWinApp::OnOpenRecentFile(UINT nID)
{
    if (m_pRecentFileList == nullptr)
        return FALSE;
    const int nIndex = static_cast<int>(nID - ID_FILE_MRU_FIRST);
    const CString strPath = m_pRecentFileList->GetAt(nIndex);
    if (strPath.IsEmpty())
        return FALSE;
    // A file that no longer opens leaves the list.
    if (OpenDocumentFile(strPath) == nullptr)
        m_pRecentFileList->Remove(nIndex);
    // TRUE even if the file did not open, since the command has been dealt with; FALSE is for a
    // missing list or an empty slot.
    return TRUE;
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI)
{
    if (m_pRecentFileList == nullptr)
        pCmdUI->Enable(FALSE);
    else
        m_pRecentFileList->UpdateMenu(pCmdUI);
}

// The result tells the caller whether to go on running, not whether the command worked: the print
// cases return FALSE even after a successful job.
BOOL CWinApp::ProcessShellCommand(int nShellCommand, LPCSTR lpszFileName, LPCSTR lpszPrinterName)
{
    switch (nShellCommand)
    {
    case ShellFileNew:
        OnCmdMsg(ID_FILE_NEW, 0, nullptr, nullptr);
        return m_pMainWnd != nullptr;
    case ShellFileOpen:
        return OpenDocumentFile(lpszFileName) != nullptr;
    case ShellFilePrint:
    // Without a printer name this case acts like ShellFilePrint and keeps the application's
    // present printer.
    case ShellFilePrintTo:
        // Printed without a window; the process then ends.
        m_nCmdShow = SW_HIDE;
        // The job goes to the printer asked for, never to another one.
        if (nShellCommand == ShellFilePrintTo && lpszPrinterName != nullptr && *lpszPrinterName != '\0' &&
            !ApplyPrinterSettingByName(lpszPrinterName))
        {
            AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT);
            return FALSE;
        }
        // SendMessage returns only when the command has been handled, so the job is over before
        // FALSE lets the program end.
        if (OpenDocumentFile(lpszFileName) != nullptr && m_pMainWnd != nullptr)
            m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
        return FALSE;
    case ShellFileDDE:
        // No other program talks to this one through DDE here: the window
        // shows as for a start without a document.
        return TRUE;
    case ShellAppUnregister:
        // Nothing is kept in a system registry to take back.
        return FALSE;
    default:
        return TRUE;
    }
}

int CWinApp::Run()
{
    // Without a Qt application there is no loop to run; -1 is returned and ExitInstance is
    // skipped.
    if (QCoreApplication::instance() == nullptr)
        return -1;
    RunMessageLoop();
    return ExitInstance();
}

void CWinApp::RunMessageLoop()
{
    if (QCoreApplication::instance() == nullptr)
        return;
    // Idle work runs once the queue has run dry, OnIdle(0), OnIdle(1)...
    // while it asks for more, and then waits for the next input, posted
    // message or timer tick: the loop's other wake-ups (paints, replies of
    // the window system) do not start it again, so an untouched program
    // sleeps.
    AfxWatchInput();
    // lIdleCount numbers the passes, bIdle says whether another pass is due, and nSerial is the
    // last input serial seen. The lambdas hold all three by reference, so they must outlive the
    // AfxRunApplicationLoop call at the end.
    LONG lIdleCount = 0;
    bool bIdle = true;
    unsigned long nSerial = AfxIdleSerial();
    // With the base OnIdle, pass 0 asks for more and pass 1 does not, so bIdle turns false. Only a
    // changed serial sets it again and restarts the count at 0.
    auto restartOnInput = [&lIdleCount, &bIdle, &nSerial]() {
        if (AfxIdleSerial() == nSerial)
            return;
        nSerial = AfxIdleSerial();
        bIdle = true;
        lIdleCount = 0;
    };
    QTimer idle;
    // Each timeout runs a single pass and then restarts the timer if needed, so waiting events get
    // their turn between passes.
    idle.setSingleShot(true);
    idle.setInterval(0);
    QObject::connect(&idle, &QTimer::timeout, [this, &idle, &lIdleCount, &bIdle, &nSerial, &restartOnInput]() {
        restartOnInput();
        if (!bIdle)
            return;
        if (!OnIdle(lIdleCount++))
            bIdle = false;
        // What the pass itself set off while it ran is no new input.
        nSerial = AfxIdleSerial();
        if (bIdle)
            idle.start();
    });
    if (QAbstractEventDispatcher* pDispatcher = QAbstractEventDispatcher::instance())
    {
        // aboutToBlock comes when the loop has nothing left to do and is about to wait; starting
        // the timer there wakes it for the idle pass. With idle as context object the connection
        // ends with the timer, before the captured locals can be used after their end.
        QObject::connect(pDispatcher, &QAbstractEventDispatcher::aboutToBlock, &idle,
                         [&idle, &bIdle, &restartOnInput]() {
                             restartOnInput();
                             if (bIdle && !idle.isActive())
                                 idle.start();
                         });
    }
    AfxRunApplicationLoop();
}

// TRUE asks for another pass. Pass 0 does the updates and pass 1 only ends the round, so an
// override should call this one with the same count.
BOOL CWinApp::OnIdle(LONG lCount)
{
    if (lCount <= 0)
    {
        // Command updates of the main window's bars and title.
        if (m_pMainWnd != nullptr && AfxIsLiveWindow(m_pMainWnd) && m_pMainWnd->IsWindowVisible())
        {
            ::SendMessage(m_pMainWnd, WM_IDLEUPDATECMDUI, TRUE, 0);
            // Handlers of the first message may have destroyed the main window, so it is tested
            // again.
            if (AfxIsLiveWindow(m_pMainWnd))
                m_pMainWnd->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE);
        }
        return TRUE;
    }
    return FALSE;
}

void CWinApp::RunIdle()
{
    LONG lCount = 0;
    // Runs until OnIdle returns FALSE, which is two calls with the base version; an override that
    // always returns TRUE would never let this end.
    while (OnIdle(lCount++))
    {
    }
}

BOOL CWinApp::PreTranslateMessage(MSG*)
{
    return FALSE;
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    if (pTemplate != nullptr)
        m_templateList.push_back(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const
{
    // A POSITION here is the index plus one, so that null can mean the end: two templates give 1,
    // then 2, then null.
    return m_templateList.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<UINT_PTR>(1));
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const
{
    // A null position wraps round to the largest value, fails the range test below and yields
    // null.
    const auto i = static_cast<std::size_t>(reinterpret_cast<UINT_PTR>(pos)) - 1;
    if (i >= m_templateList.size())
    {
        pos = nullptr;
        return nullptr;
    }
    pos = i + 1 < m_templateList.size() ? reinterpret_cast<POSITION>(static_cast<UINT_PTR>(i + 2)) : nullptr;
    return m_templateList[i];
}

CDocument* CWinApp::OpenDocumentFile(LPCSTR lpszFileName)
{
    // The template that knows the file best; one already open is activated.
    CDocTemplate* pBest = nullptr;
    CDocTemplate::Confidence best = CDocTemplate::noAttempt;
    CDocument* pOpen = nullptr;
    for (CDocTemplate* pTemplate : m_templateList)
    {
        CDocument* pMatch = nullptr;
        const CDocTemplate::Confidence c = pTemplate->MatchDocType(lpszFileName, pMatch);
        // The strict comparison lets the earlier of two equal templates win, and a template
        // answering noAttempt is never chosen. pOpen is taken along with the best match, so it
        // belongs to that template.
        if (c > best)
        {
            best = c;
            pBest = pTemplate;
            pOpen = pMatch;
        }
        if (c == CDocTemplate::yesAlreadyOpen)
            break;
    }
    if (pOpen != nullptr)
    {
        POSITION pos = pOpen->GetFirstViewPosition();
        if (pos != nullptr)
        {
            // The cast holds because CWnd is the first and only base of CView.
            CWnd* pView = reinterpret_cast<CWnd*>(pOpen->GetNextView(pos));
            if (CFrameWnd* pFrame = pView->GetParentFrame())
                pFrame->ActivateFrame();
        }
        // The open document is returned without being read again, even if it has no view to
        // activate.
        return pOpen;
    }
    return pBest != nullptr ? pBest->OpenDocumentFile(lpszFileName) : nullptr;
}

BOOL CWinApp::SaveAllModified()
{
    for (CDocTemplate* pTemplate : m_templateList)
    {
        // The first refusal ends the round, so the templates after it are not asked.
        if (!pTemplate->SaveAllModified())
            return FALSE;
    }
    return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL bEndSession)
{
    for (CDocTemplate* pTemplate : m_templateList)
        pTemplate->CloseAllDocuments(bEndSession);
}

int CWinApp::GetOpenDocumentCount() const
{
    int n = 0;
    for (CDocTemplate* pTemplate : m_templateList)
    {
        POSITION pos = pTemplate->GetFirstDocPosition();
        while (pos != nullptr)
        {
            pTemplate->GetNextDoc(pos);
            ++n;
        }
    }
    return n;
}

BOOL CWinApp::DoPromptFileName(CString&, UINT, DWORD, BOOL, CDocTemplate*)
{
    // FALSE reads as a cancelled dialog, so OnFileOpen does nothing until a derived class
    // overrides this.
    return FALSE;
}

int CWinApp::DoMessageBox(LPCSTR lpszPrompt, UINT nType, UINT)
{
    CWnd* pMain = AfxGetMainWnd();
    // A main window that is gone must not become the parent; the box then opens without one.
    QWidget* pParent = pMain != nullptr && AfxIsLiveWindow(pMain) ? pMain->GetWidget() : nullptr;
    return ::MessageBox(pParent, lpszPrompt, m_pszAppName != nullptr ? m_pszAppName : "", nType);
}

HCURSOR CWinApp::LoadStandardCursor(LPCSTR lpszCursorName) const
{
    return ::LoadCursor(nullptr, lpszCursorName);
}

BOOL CWinApp::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// The null path given to the template stands for a new document instead of a file.
void CWinApp::OnFileNew()
{
    if (m_templateList.empty())
        return;
    // With several templates the program chooses; the first one here.
    m_templateList.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen()
{
    CString path;
    if (!DoPromptFileName(path, 0, 0, TRUE, nullptr))
        return;
    OpenDocumentFile(path);
}

void CWinApp::OnAppExit()
{
    // Exit goes through WM_CLOSE, so the main window's own close handling still decides whether it
    // closes.
    if (m_pMainWnd != nullptr && AfxIsLiveWindow(m_pMainWnd))
        m_pMainWnd->SendMessage(WM_CLOSE);
}

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT nIDHelp)
{
    CWinApp* pApp = AfxGetApp();
    if (pApp != nullptr)
        return pApp->DoMessageBox(lpszText, nType, nIDHelp);
    return ::MessageBox(nullptr, lpszText, "", nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
    CString text;
    AfxLoadFrameworkString(nIDPrompt, text);
    // A help id of -1 means none was given, and the prompt's own id takes its place.
    return AfxMessageBox(text, nType, nIDHelp == static_cast<UINT>(-1) ? nIDPrompt : nIDHelp);
}

// Replaces %1 and %2 in the loaded string: "%1 in %2" with "a" and "b" gives "a in b". A null
// argument inserts nothing, any other '%' is copied as it is, and inserted text is not searched
// for more marks. rString is emptied before the arguments are read, so they must not point into
// it.
void AfxFormatString2(CString& rString, UINT nIDS, LPCSTR lpsz1, LPCSTR lpsz2)
{
    CString format;
    AfxLoadFrameworkString(nIDS, format);
    rString.Empty();
    for (int i = 0; i < format.GetLength(); ++i)
    {
        const char c = format[i];
        if (c == '%' && i + 1 < format.GetLength() && (format[i + 1] == '1' || format[i + 1] == '2'))
        {
            const LPCSTR arg = format[i + 1] == '1' ? lpsz1 : lpsz2;
            rString += arg != nullptr ? arg : "";
            ++i;
            continue;
        }
        rString += c;
        // Copy a double-byte character whole, so its trail byte is never read as '%'.
        if (IsLeadByte932(static_cast<BYTE>(c)) && i + 1 < format.GetLength())
            rString += format[++i];
    }
}

void AfxFormatString1(CString& rString, UINT nIDS, LPCSTR lpsz1)
{
    // The null second argument makes a %2 in the string vanish.
    AfxFormatString2(rString, nIDS, lpsz1, nullptr);
}
