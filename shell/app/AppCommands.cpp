/*
 * Carries out the application's commands for opening, creating and printing documents, for help,
 * printer setup and Scroll Lock. Existing files go through COlvoApp::OpenDocumentEx, which checks
 * the path before it builds a document and loads it; new documents come from the first template,
 * with the wizard in front when it is switched on. m_countedDocs backs the limit on open documents
 * and m_holds keeps a file hold per document; both are cleared of closed documents. OpenDocumentEx
 * counts what it opens, while NewDocumentFrom leaves that to its caller.
 */
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/OpenDocument.h"
#include "document/PageTemplates.h"
#include "folders/dialogs/PlaceBar.h"
#include "foundation/files/FileTypes.h"
#include "foundation/files/Paths.h"
#include "foundation/files/Shortcut.h"
#include "foundation/text/JapaneseText.h"
#include "framework/core/CodePage.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/os/DesktopOpen.h"
#include "framework/win/CmdUI.h"
#include "framework/win/CommandIds.h"
#include "framework/win/DocTemplate.h"
#include "framework/win/FileDialog.h"
#include "framework/win/Keys.h"
#include "framework/win/MDIFrameWnd.h"
#include "framework/win/PrintDialog.h"
#include "model/element/OlvoObject.h"
#include "model/settings/ProgramSettings.h"
#include "resources/Program/CommandIds.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "shell/app/AboutDialog.h"
#include "shell/app/NewWizardDialog.h"
#include "shell/app/OlvoApp.h"
#include "ui/filedialogs/OlvoFileDialog.h"
#include "views/base/FrameServices.h"
#include "views/base/OlvoView.h"

#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <optional>
#include <sys/stat.h>

namespace
{

constexpr UINT IDS_TOO_MANY_DOCUMENTS = 40373;
constexpr UINT IDS_HELD_ELSEWHERE = 40407;
constexpr UINT IDS_OPEN_FAILED = 40408;
constexpr UINT IDS_LOADING = 40159;
constexpr UINT IDS_UNREADABLE_KIND = 40365;
constexpr UINT IDS_UNPROCESSABLE = 40199;
constexpr UINT IDS_OPEN_FILTER = 40054;
constexpr UINT IDS_DEFAULT_EXTENSION = 40056;
// The loader's kind for a file it cannot process at all.
constexpr int kLoadErrorUnprocessable = 4;
// The guide shipped beside the program.
constexpr char kHelpFileName[] = "Tivane.html";
// What the disk last said about the guide (unset: ask it).
std::optional<bool> g_bHelpFileInstalled;

// A null path is shown as an empty one, since "%s" must not be given a null pointer.
CString FormatPath(UINT nID, const char* pszPath)
{
    CString strText;
    strText.Format(LoadProgramString(nID), pszPath != nullptr ? pszPath : "");
    return strText;
}

CString LoadErrorMessage(int nKind, const char* pszPath)
{
    if (nKind == kLoadErrorUnprocessable)
        return FormatPath(IDS_UNPROCESSABLE, pszPath);
    return COlvoDoc::FormatLoadErrorMessage(nKind, pszPath);
}

// Message boxes answered OK unseen while it lives.
class CQuietMessages
{
public:
    // SetMessageBoxHook hands back the hook it replaces, and the destructor puts that one back, so
    // these objects may be nested. A copy would restore the hook a second time, which is why
    // copying is ruled out.
    CQuietMessages() : m_previous(SetMessageBoxHook([](const CString&, const CString&, UINT) { return IDOK; })) {}
    ~CQuietMessages() { SetMessageBoxHook(m_previous); }
    CQuietMessages(const CQuietMessages&) = delete;
    CQuietMessages& operator=(const CQuietMessages&) = delete;

private:
    MessageBoxHook m_previous;
};

CFrameWnd* MainFrame()
{
    return dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
}

// Null whenever a link is missing: no main frame, no window behind it, no active frame or no view
// in it.
CView* ActiveView()
{
    CFrameWnd* pMain = MainFrame();
    if (pMain == nullptr || pMain->GetSafeHwnd() == nullptr)
        return nullptr;
    CFrameWnd* pFrame = pMain->GetActiveFrame();
    return pFrame != nullptr ? pFrame->GetActiveView() : nullptr;
}

// Goes by the document's first view; a document without views has no frame.
CFrameWnd* FrameOf(CDocument* pDoc)
{
    POSITION pos = pDoc->GetFirstViewPosition();
    CView* pView = pos != nullptr ? pDoc->GetNextView(pos) : nullptr;
    return pView != nullptr ? pView->GetParentFrame() : nullptr;
}

// A native document file of zero bytes, as a desktop's "new file" leaves.
bool IsEmptyFile(const char* pszPath)
{
    struct stat st
    {
    };
    // The path is held in code page 932 and converted for the file system. S_ISREG keeps folders
    // and devices out, whose size may be 0 as well.
    return stat(Cp932ToUtf8(pszPath).c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0;
}

} // namespace

BEGIN_COMMAND_MAP(COlvoApp, CWinApp)
ON_COMMAND(ID_FILE_NEW, &COlvoApp::OnAppFileNew), ON_COMMAND(ID_FILE_OPEN, &COlvoApp::OnAppFileOpen),
    ON_COMMAND(ID_FILE_PRINT_SETUP, &COlvoApp::OnFilePrintSetup),
    ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_SETUP, &COlvoApp::OnUpdateFilePrintSetup),
    ON_COMMAND(ID_HELP_INDEX, &COlvoApp::OnHelpContents), ON_COMMAND(ID_HELP_FINDER, &COlvoApp::OnHelpSearch),
    ON_UPDATE_COMMAND_UI(ID_HELP_INDEX, &COlvoApp::OnUpdateHelp),
    ON_UPDATE_COMMAND_UI(ID_HELP_FINDER, &COlvoApp::OnUpdateHelp), ON_COMMAND(ID_APP_ABOUT, &COlvoApp::OnAppAbout),
    ON_COMMAND(ID_SCROLL_LOCK, &COlvoApp::OnScrollLock),
    ON_UPDATE_COMMAND_UI(ID_SCROLL_LOCK, &COlvoApp::OnUpdateScrollLock),
    ON_COMMAND(ID_RECOVERY_FILES, &COlvoApp::OnRecoveryFiles),
    // the settings sheets
    ON_COMMAND(ID_SYSTEM_SETTINGS, &COlvoApp::OnSystemSettings),
    ON_COMMAND(ID_INITIAL_SETTINGS, &COlvoApp::OnInitialSettings),
    END_COMMAND_MAP()

        CDocument* COlvoApp::OpenDocumentFile(LPCSTR lpszFileName)
{
    // Sends the framework's open call down the same path as the program's own, so the limit, the
    // file tests and the hold apply here too.
    return static_cast<CDocument*>(OpenDocumentEx(lpszFileName, AppOpenNormal));
}

void COlvoApp::EndActiveInPlaceEdit()
{
    if (auto* pView = dynamic_cast<COlvoView*>(ActiveView()))
        pView->EndInPlaceEdit();
}

// Collects the documents the templates still list, then drops every entry not among them. The
// stored pointers are only compared, never followed, because a closed document may be deleted
// already.
void COlvoApp::ForgetClosedDocuments() const
{
    std::vector<CDocument*> live;
    for (CDocTemplate* pTemplate : m_templateList)
    {
        POSITION pos = pTemplate->GetFirstDocPosition();
        while (pos != nullptr)
            live.push_back(pTemplate->GetNextDoc(pos));
    }
    const auto gone = [&live](CDocument* p) { return std::find(live.begin(), live.end(), p) == live.end(); };
    m_countedDocs.erase(std::remove_if(m_countedDocs.begin(), m_countedDocs.end(), gone), m_countedDocs.end());
    // erase returns the entry after the removed one, so the loop steps on only when nothing was
    // erased.
    for (auto it = m_holds.begin(); it != m_holds.end();)
        it = gone(it->first) ? m_holds.erase(it) : std::next(it);
}

int COlvoApp::CountedDocuments() const
{
    // Cleared first, so a document that closed without a call to DocumentClosed does not use up a
    // place under the limit.
    ForgetClosedDocuments();
    return static_cast<int>(m_countedDocs.size());
}

void COlvoApp::DocumentClosed(CDocument* pDoc)
{
    m_countedDocs.erase(std::remove(m_countedDocs.begin(), m_countedDocs.end(), pDoc), m_countedDocs.end());
    // Dropping the entry destroys its CFileHold. A document that was never counted or held passes
    // through without effect.
    m_holds.erase(pDoc);
}

COlvoDoc* COlvoApp::FindOpenDocument(LPCSTR pszPath) const
{
    if (pszPath == nullptr || *pszPath == '\0')
        return nullptr;
    for (CDocTemplate* pTemplate : m_templateList)
    {
        POSITION pos = pTemplate->GetFirstDocPosition();
        while (pos != nullptr)
        {
            auto* pDoc = dynamic_cast<COlvoDoc*>(pTemplate->GetNextDoc(pos));
            // Letter case is ignored. A document with no path yet, or with no view to bring
            // forward, does not count as open.
            if (pDoc != nullptr && !pDoc->GetPathName().IsEmpty() && pDoc->GetPathName().CompareNoCase(pszPath) == 0 &&
                pDoc->GetFirstViewPosition() != nullptr)
                return pDoc;
        }
    }
    return nullptr;
}

COlvoDoc* COlvoApp::OpenDocumentEx(LPCSTR pszPath, int nMode)
{
    EndActiveInPlaceEdit();
    CString strPath = pszPath != nullptr ? pszPath : "";

    // A document a view already shows is brought forward instead.
    const auto activateOpen = [&](const CString& strOpenPath) -> COlvoDoc* {
        // A copy skips the search, so a file that is open already can still be opened beside
        // itself as a copy.
        COlvoDoc* pOpen = nMode != AppOpenCopy ? FindOpenDocument(strOpenPath) : nullptr;
        if (pOpen == nullptr)
            return nullptr;
        if (CFrameWnd* pFrame = FrameOf(pOpen))
        {
            if (!pFrame->IsWindowEnabled())
                pFrame->EnableWindow(TRUE);
            if (pFrame->IsIconic())
                pFrame->ShowWindow(SW_RESTORE);
            pFrame->ActivateFrame();
        }
        // A read-only request also makes the open document read-only; a normal one leaves its
        // state as it is.
        if (nMode == AppOpenReadOnly)
            pOpen->SetReadOnly(true);
        return pOpen;
    };
    // Comes before the limit test, so an open document can be brought forward even when no further
    // one may be opened.
    if (COlvoDoc* pOpen = activateOpen(strPath))
        return pOpen;

    if (IsShortcutFile(strPath))
    {
        ShortcutInfo info;
        // A shortcut that cannot be read, or names no target, goes on under its own path and meets
        // the tests below.
        if (ReadShortcut(strPath, info) && !info.m_strTargetPath.IsEmpty())
            strPath = info.m_strTargetPath;
        // The target may be open already, under its own name.
        if (COlvoDoc* pOpen = activateOpen(strPath))
            return pOpen;
    }

    if (CountedDocuments() >= kMaxOpenDocuments)
    {
        MessageBoxWithRedraw(LoadProgramString(IDS_TOO_MANY_DOCUMENTS), MB_OK | MB_ICONWARNING);
        return nullptr;
    }

    if (nMode == AppOpenNormal)
    {
        // Only a normal open needs the file to itself. When it is held elsewhere and the user
        // agrees, nMode changes to read-only and the later steps follow the new mode; a refusal
        // ends the open.
        switch (TestFileExclusive(strPath))
        {
        case FileExclusiveFree:
            break;
        case FileExclusiveHeld:
            if (AfxMessageBox(FormatPath(IDS_HELD_ELSEWHERE, strPath), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
                return nullptr;
            nMode = AppOpenReadOnly;
            break;
        default:
            AfxMessageBox(FormatPath(IDS_OPEN_FAILED, strPath), MB_OK | MB_ICONERROR);
            return nullptr;
        }
    }
    else if (!FileExists(strPath))
    {
        AfxMessageBox(FormatPath(IDS_OPEN_FAILED, strPath), MB_OK | MB_ICONERROR);
        return nullptr;
    }

    const bool bNative = IsDocumentOrBackupFile(strPath);
    const bool bImport = !bNative && (IsDvpFile(strPath) || IsDvtFile(strPath));
    // Other kinds are turned away here, before a document or a frame exists that would have to be
    // taken down again.
    if (!bNative && !bImport)
    {
        AfxMessageBox(FormatPath(IDS_UNREADABLE_KIND, strPath), MB_OK | MB_ICONWARNING);
        return nullptr;
    }
    CDocTemplate* pTemplate = m_templateList.empty() ? nullptr : m_templateList.front();
    if (pTemplate == nullptr)
        return nullptr;

    // From here on each way out has to call EndWaitCursor, the failing ones included.
    BeginWaitCursor();
    if (CFrameWnd* pMain = MainFrame(); pMain != nullptr && pMain->GetSafeHwnd() != nullptr)
        pMain->SetMessageText(FormatPath(IDS_LOADING, ExtractFileName(strPath)));

    auto* pDoc = dynamic_cast<COlvoDoc*>(pTemplate->CreateNewDocument());
    if (pDoc == nullptr)
    {
        EndWaitCursor();
        return nullptr;
    }
    // Made while the frame is built, the document must not close itself.
    const BOOL bAutoDelete = pDoc->m_bAutoDelete;
    pDoc->m_bAutoDelete = FALSE;
    CFrameWnd* pFrame = pTemplate->CreateNewFrame(pDoc, nullptr);
    pDoc->m_bAutoDelete = bAutoDelete;
    if (pFrame == nullptr)
    {
        // The document could not delete itself while the frame was built, so without a frame it
        // has to be deleted here.
        delete pDoc;
        EndWaitCursor();
        return nullptr;
    }

    const bool bEmptyNative = bNative && IsEmptyFile(strPath);
    BOOL bOpened = FALSE;
    if (bEmptyNative)
        bOpened = pDoc->OnNewDocument();
    else if (bNative)
    {
        // The framework would report the load's exception first; the load
        // error kind says why it failed, and the one message below tells it.
        COlvoDoc::SetLoadErrorKind(COlvoDoc::LoadErrorNone);
        // Ends with this branch, so the failure message further down is shown again and not
        // answered unseen.
        const CQuietMessages quiet;
        bOpened = ::OpenDocumentEx(*pDoc, strPath, OpenDocumentNormal);
    }
    else
    {
        // The messages of a failed import are the import's own.
        bOpened = ::OpenDocumentEx(*pDoc, strPath, OpenDocumentNormal);
    }
    EndWaitCursor();
    if (!bOpened)
    {
        // Read before the frame is destroyed, as that runs other code.
        const int nKind = COlvoDoc::GetLoadErrorKind();
        pFrame->DestroyWindow();
        if (bNative)
            AfxMessageBox(LoadErrorMessage(nKind, strPath), MB_OK | MB_ICONWARNING);
        return nullptr;
    }

    if (bNative)
    {
        pDoc->SetPathName(strPath);
        AddToRecentFileList(strPath);
    }
    else
        AddToRecentFileList(strPath);
    if (bEmptyNative)
    {
        const CString strName = ExtractFileTitle(strPath);
        pDoc->SetTitle(strName);
        // An empty file brings no caption of its own: the name is it, as far
        // as a document may store it.
        DocumentSettings& header = pDoc->GetHeader();
        // The length passed is one byte less than the field holds, which leaves room for the
        // closing zero.
        CopyStringTruncated(header.Caption, WithoutMappedNameCodes(strName, '_'),
                            static_cast<int>(sizeof header.Caption) - 1);
    }
    // The mode is applied after loading and before the views' first update, so they start with the
    // final read-only state.
    if (nMode == AppOpenCopy)
    {
        pDoc->SetReadOnly(false);
        pDoc->ResetStorage();
    }
    else if (nMode == AppOpenReadOnly)
        pDoc->SetReadOnly(true);

    pTemplate->InitialUpdateFrame(pFrame, pDoc, TRUE);
    // Counted only now that nothing can fail any more; the early returns above leave no entry
    // behind.
    m_countedDocs.push_back(pDoc);
    // The hold is kept only when it was obtained, and a failure does not undo the open. A copy
    // takes none, as it is no longer tied to the file.
    if (bNative && nMode != AppOpenCopy)
    {
        auto hold = std::make_unique<CFileHold>();
        if (hold->Hold(strPath))
            m_holds[pDoc] = std::move(hold);
    }
    if (nMode != AppOpenCopy && IsTvxFile(strPath))
        RegisterRecoveryEntry(pDoc);
    return pDoc;
}

bool COlvoApp::IsRecentFileCandidate(LPCSTR pszPath)
{
    if (pszPath == nullptr || *pszPath == '\0')
        return false;
    const CString strPath(pszPath);
    // A name under 4 characters cannot end in ".tmp", and the length test comes first so Right(4)
    // sees enough text. "a.TMP" is refused, "tmp" is accepted.
    return strPath.GetLength() < 4 || strPath.Right(4).CompareNoCase(".tmp") != 0;
}

void COlvoApp::AddToRecentFileList(LPCSTR pszPath)
{
    if (IsRecentFileCandidate(pszPath))
        AddToFrameworkRecentFileList(pszPath);
}

// Does not test the path itself; callers that want temporary files left out go through
// AddToRecentFileList.
void COlvoApp::AddToFrameworkRecentFileList(LPCSTR pszPath)
{
    CWinApp::AddToRecentFileList(pszPath);
    // The file dialogs' place of recent documents lists it as well.
    CPlaceBar::AddRecentDocument(pszPath);
}

// The template builds the new document from the program's settings, so a page file's document gets
// its plain background by changing DiagramForm for the length of that call. With bTemplate the set
// background stays. Without a path bTemplate makes no difference, as the function returns before
// it matters.
COlvoDoc* COlvoApp::NewDocumentFrom(LPCSTR pszPath, BOOL bTemplate)
{
    ProgramSettings& settings = GetProgramSettings();
    const FormData savedForm = settings.DiagramForm;
    const bool bWithFile = pszPath != nullptr && *pszPath != '\0';
    if (bWithFile && !bTemplate)
    {
        settings.DiagramForm.Background = PageBackgroundNone;
        std::memset(&settings.DiagramForm.BackgroundProperty, 0, sizeof settings.DiagramForm.BackgroundProperty);
        settings.DiagramForm.BackgroundSize = 0;
        settings.DiagramForm.BackgroundData = 0;
    }
    CDocTemplate* pTemplate = m_templateList.empty() ? nullptr : m_templateList.front();
    auto* pDoc = pTemplate != nullptr ? dynamic_cast<COlvoDoc*>(pTemplate->OpenDocumentFile(nullptr)) : nullptr;
    // Put back before the first return, so the cleared background does not stay in the program's
    // settings.
    settings.DiagramForm = savedForm;
    if (pDoc == nullptr || !bWithFile)
        return pDoc;
    try
    {
        // A failed import is reported, but the new document stays open and is still returned.
        pDoc->ImportPageFile(pDoc->GetCurrentPageIndex(), pszPath);
    }
    catch (CException* e)
    {
        e->Delete();
        AfxMessageBox(LoadProgramString(40369), MB_OK | MB_ICONWARNING);
    }
    if (bTemplate)
    {
        if (COlvoObject* pNote = FirstVisibleNote(*pDoc))
            ApplyDataInfoItems(pNote);
    }
    return pDoc;
}

// Drawing is switched on while the box is up, since a main window with updates off would not
// repaint behind it. Its earlier state returns afterwards.
int COlvoApp::MessageBoxWithRedraw(LPCSTR pszText, UINT nType)
{
    CWnd* pMain = AfxGetMainWnd();
    QWidget* pWidget = pMain != nullptr && pMain->GetSafeHwnd() != nullptr ? pMain->GetWidget() : nullptr;
    const bool bWasOn = pWidget == nullptr || pWidget->updatesEnabled();
    if (pWidget != nullptr)
        pMain->SetRedraw(TRUE);
    const int nResult = AfxMessageBox(pszText, nType);
    // The handle is tested again because the box handles messages while it waits, and the window
    // may be gone by then.
    if (pWidget != nullptr && pMain->GetSafeHwnd() != nullptr)
        pMain->SetRedraw(bWasOn);
    return nResult;
}

CString COlvoApp::GetHelpFilePath()
{
    const CString strPath = GetProgramFolderFile(kHelpFileName);
    return !strPath.IsEmpty() && FileExists(strPath) ? strPath : CString();
}

bool COlvoApp::HasHelpFile()
{
    // The disk is asked once and the answer kept, as the menu's update handler calls this again
    // and again. ForgetHelpFile or ShowHelp renews it.
    if (!g_bHelpFileInstalled.has_value())
        g_bHelpFileInstalled = !GetHelpFilePath().IsEmpty();
    return *g_bHelpFileInstalled;
}

void COlvoApp::ForgetHelpFile()
{
    g_bHelpFileInstalled.reset();
}

// The guide is a page the desktop's browser shows: the browser keeps its
// own window, so there is no help window to find again or to place. The
// search page is the guide's index.
void COlvoApp::ShowHelp(UINT, DWORD_PTR)
{
    // Asks the disk anew instead of using the stored answer, and stores the result, so a guide
    // removed since then also greys its commands.
    const CString strPath = GetHelpFilePath();
    g_bHelpFileInstalled = !strPath.IsEmpty();
    if (!strPath.IsEmpty())
        OpenWithDesktop(strPath);
}

void COlvoApp::OnAppFileNew()
{
    if (CountedDocuments() >= kMaxOpenDocuments)
    {
        AfxMessageBox(LoadProgramString(IDS_TOO_MANY_DOCUMENTS), MB_OK | MB_ICONWARNING);
        return;
    }
    EndActiveInPlaceEdit();
    // True means the wizard has dealt with the command, a cancel included; false goes on to the
    // plain new document.
    if (GetProgramSettings().SystemConfig.NewWizard && RunNewDocumentWizard())
        return;
    CDocTemplate* pTemplate = m_templateList.empty() ? nullptr : m_templateList.front();
    CDocument* pDoc = pTemplate != nullptr ? pTemplate->OpenDocumentFile(nullptr) : nullptr;
    if (pDoc != nullptr)
        m_countedDocs.push_back(pDoc);
}

// ---- the new-document wizard's branch of File New

bool COlvoApp::RunNewDocumentWizard()
{
    // Returns whether File New is dealt with. The result picks the way: a document file is opened
    // as a copy, any other existing file is imported as a page, a name that is no file is read as
    // a page template, and a result other than OK or cancel starts a blank document.
    if (m_strNewWizardData.IsEmpty() || !FileExists(m_strNewWizardData))
        return false;
    CWnd* pMain = AfxGetMainWnd();
    const bool bMain = pMain != nullptr && pMain->GetSafeHwnd() != nullptr;
    // The wizard waits for the main window to show.
    if (bMain && !pMain->IsWindowVisible())
    {
        // Posted, not sent, so the command comes back through the message queue and the wizard
        // gets another try then.
        pMain->PostMessage(WM_COMMAND, ID_FILE_NEW);
        return true;
    }
    CNewWizardDialog dlg(m_strNewWizardData, bMain ? pMain : nullptr);
    const INT_PTR nResult = dlg.DoModal();
    // A wizard that could not be shown leaves File New as it is without it.
    if (nResult == -1)
        return false;
    if (nResult == IDCANCEL || nResult < 0)
        return true;
    const CString strTemplate = dlg.GetTemplatePath();
    COlvoDoc* pDoc = nullptr;
    if (nResult == IDOK && FileExists(strTemplate) && IsDocumentOrBackupFile(strTemplate))
    {
        // The routine counts the copy itself.
        pDoc = OpenDocumentEx(strTemplate, AppOpenCopy);
        // No plain document takes the place of a template that failed to open.
        if (pDoc == nullptr)
            return true;
        if (auto* pServices = dynamic_cast<IMainFrameServices*>(AfxGetMainWnd()))
            pServices->ShowWizardChoice(dlg.GetToolBoxTitle(), dlg.GetPartsPaletteCategory());
        StartFromWizardTemplate(*pDoc);
        return true;
    }
    if (nResult == IDOK && !FileExists(strTemplate))
    {
        pDoc = NewDocumentFrom(nullptr, TRUE);
        if (pDoc != nullptr)
            ApplyWizardPageTemplate(*pDoc, strTemplate);
    }
    else if (nResult == IDOK)
        pDoc = NewDocumentFrom(strTemplate, TRUE);
    else
    {
        pDoc = NewDocumentFrom(nullptr, TRUE);
        // Any end other than kEndBlank is itself the number of the command to send once the
        // document stands.
        if (nResult != CNewWizardDialog::kEndBlank)
            SendWizardCommandLater(static_cast<UINT>(nResult), dlg.GetExtraInfo());
    }
    // The documents in these branches come from NewDocumentFrom and are counted here.
    if (pDoc != nullptr)
        m_countedDocs.push_back(pDoc);
    if (auto* pServices = dynamic_cast<IMainFrameServices*>(AfxGetMainWnd()))
        pServices->ShowWizardChoice(dlg.GetToolBoxTitle(), dlg.GetPartsPaletteCategory());
    return true;
}

void COlvoApp::StartFromWizardTemplate(COlvoDoc& doc)
{
    doc.ResetDocumentInfo();
    doc.ApplyDefaultBackground();
    CString strTitle;
    // The counter moves on with each title: at 3 the text of string 40022 gets a "3", and the next
    // document a "4".
    strTitle.Format("%s%d", static_cast<const char*>(LoadProgramString(40022)), m_nThemeCounter++);
    doc.SetTitle(strTitle);
    const int nBasis = GetProgramSettings().WorkSpace.DiagramInitDispBasis;
    for (int i = 0; i < doc.GetPageCount(); ++i)
    {
        if (COlvoPage* pPage = doc.GetPage(i))
        {
            pPage->SetDisplayBasis(nBasis);
            // Basis 0 goes with a fixed 100 percent; any other basis stores 0.
            pPage->SetPercentage(nBasis == 0 ? 100 : 0);
        }
    }
    POSITION pos = doc.GetFirstViewPosition();
    // Comes after the loop, so the view picks up the basis and percentage just set.
    if (auto* pView = dynamic_cast<COlvoView*>(pos != nullptr ? doc.GetNextView(pos) : nullptr))
        pView->ApplyZoomMode();
    if (COlvoObject* pNote = FirstVisibleNote(doc))
        ApplyDataInfoItems(pNote);
}

void COlvoApp::ApplyWizardPageTemplate(COlvoDoc& doc, const char* pszEntry)
{
    COlvoPage* pPage = doc.GetCurrentPage();
    if (pPage == nullptr)
        return;
    // Works on a copy, so a template that cannot be read leaves the page's form untouched.
    FormData form = pPage->GetFormBlock().Form;
    if (!ReadPaperForm(pszEntry, form))
        return;
    pPage->GetFormBlock().Form = form;
    POSITION pos = doc.GetFirstViewPosition();
    if (auto* pView = dynamic_cast<COlvoView*>(pos != nullptr ? doc.GetNextView(pos) : nullptr))
    {
        pView->ApplyPageForm();
        pView->SetZoom(2, 0, nullptr);
    }
}

void COlvoApp::SendWizardCommandLater(UINT nCommand, LPARAM nExtraInfo)
{
    CWnd* pMain = AfxGetMainWnd();
    QWidget* pWidget = pMain != nullptr && pMain->GetSafeHwnd() != nullptr ? pMain->GetWidget() : nullptr;
    if (pWidget == nullptr)
        return;
    // The main window's widget holds the timer: gone with the window, it
    // never fires.
    QTimer::singleShot(100, pWidget, [this, nCommand, nExtraInfo] {
        CWnd* pTarget = AfxGetMainWnd();
        if (pTarget == nullptr || pTarget->GetSafeHwnd() == nullptr)
            return;
        // Set only while the command runs. SendMessage returns after the handler is done, so the
        // handler can read the value; a posted command would find it 0 again.
        m_nWizardExtraInfo = nExtraInfo;
        pTarget->SendMessage(WM_COMMAND, nCommand);
        m_nWizardExtraInfo = 0;
    });
}

void COlvoApp::OnAppFileOpen()
{
    if (CountedDocuments() >= kMaxOpenDocuments)
    {
        AfxMessageBox(LoadProgramString(IDS_TOO_MANY_DOCUMENTS), MB_OK | MB_ICONWARNING);
        return;
    }
    EndActiveInPlaceEdit();
    const CString strFilter = LoadProgramString(IDS_OPEN_FILTER);
    COlvoFileDialog dlg(TRUE, LoadProgramString(IDS_DEFAULT_EXTENSION), nullptr, OFN_ENABLESIZING | OFN_FILEMUSTEXIST,
                        strFilter, AfxGetMainWnd());
    if (dlg.DoModal() != IDOK)
        return;
    CWnd* pMain = AfxGetMainWnd();
    const bool bMain = pMain != nullptr && pMain->GetSafeHwnd() != nullptr;
    // Repaints what the closed dialog covered before the load keeps the program busy.
    if (bMain)
        pMain->UpdateWindow();
    const CString strPath = dlg.GetPathName();
    if (!dlg.IsPrint())
    {
        // Read-only wins when both choices are set.
        OpenDocumentEx(strPath, dlg.GetReadOnlyPref() ? AppOpenReadOnly
                                : dlg.IsOpenAsCopy()  ? AppOpenCopy
                                                      : AppOpenNormal);
        return;
    }
    // Printing from the dialog: a document shown already prints from its
    // view; any other opens read-only, prints directly and closes again.
    BeginWaitCursor();
    // Keeps the document from showing while it is opened, printed and closed. The limit message in
    // OpenDocumentEx turns drawing on for itself.
    if (bMain)
        pMain->SetRedraw(FALSE);
    if (COlvoDoc* pOpen = FindOpenDocument(strPath))
    {
        POSITION pos = pOpen->GetFirstViewPosition();
        if (CView* pView = pos != nullptr ? pOpen->GetNextView(pos) : nullptr)
            pView->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    }
    else if (OpenDocumentEx(strPath, AppOpenReadOnly) != nullptr && bMain)
    {
        // Both are sent, not posted, so the close starts only after the print command has
        // returned.
        pMain->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT);
        pMain->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
    }
    // The window may have gone during the commands. Invalidate brings back what was not drawn
    // meanwhile.
    if (bMain && pMain->GetSafeHwnd() != nullptr)
    {
        pMain->SetRedraw(TRUE);
        pMain->Invalidate();
    }
    EndWaitCursor();
}

void COlvoApp::OnFilePrintSetup()
{
    EndActiveInPlaceEdit();
    CPrintDialog dlg(TRUE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                     AfxGetMainWnd());
    // The dialog starts from the program's current printer and settings, not from the system's
    // defaults.
    dlg.m_pd.hDevMode = m_hPrintDevMode;
    dlg.m_pd.hDevNames = m_hPrintDevNames;
    const INT_PTR nResult = dlg.DoModal();
    // The dialog may have replaced the handles; they stay the program's.
    m_hPrintDevMode = dlg.m_pd.hDevMode;
    m_hPrintDevNames = dlg.m_pd.hDevNames;
    if (nResult != IDOK)
        return;
    // Only an accepted choice reaches the view, whose display mode is then set again.
    if (auto* pView = dynamic_cast<COlvoView*>(ActiveView()))
        pView->UpdateDisplayMode();
}

void COlvoApp::OnUpdateFilePrintSetup(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(HasDefaultPrinter());
}

void COlvoApp::OnHelpContents()
{
    ShowHelp(ID_HELP_INDEX, 0);
}

void COlvoApp::OnHelpSearch()
{
    ShowHelp(ID_HELP_FINDER, 0);
}

void COlvoApp::OnUpdateHelp(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(HasHelpFile());
}

void COlvoApp::OnAppAbout()
{
    EndActiveInPlaceEdit();
    CAboutDialog dlg(AfxGetMainWnd());
    dlg.DoModal();
}

bool COlvoApp::IsScrollLockOn()
{
    // The lowest bit is the key's toggle state; the sign would tell whether it is held down.
    return (GetKeyState(VK_SCROLL) & 1) != 0;
}

void COlvoApp::SetScrollLock(bool bOn)
{
    // A press flips the state, whatever it is, so it is recorded only when the state differs from
    // the one wanted.
    if (IsScrollLockOn() != bOn)
    {
        AfxRecordKey(VK_SCROLL, true);
        AfxRecordKey(VK_SCROLL, false);
    }
}

void COlvoApp::OnScrollLock()
{
    // Press and release are recorded as a pair, so the key does not stay down; the command flips
    // the state without looking at it.
    AfxRecordKey(VK_SCROLL, true);
    AfxRecordKey(VK_SCROLL, false);
}

void COlvoApp::OnUpdateScrollLock(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(IsScrollLockOn() ? 1 : 0);
}
