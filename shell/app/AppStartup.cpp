// COlvoApp's start-up, step by step in its fixed order.
#include "document/OlvoDoc.h"
#include "document/UndoStore.h"
#include "foundation/animation/AnimationEffect.h"
#include "foundation/draw/PageBackground.h"
#include "foundation/files/FileFindEx.h"
#include "foundation/files/Paths.h"
#include "foundation/files/TempFiles.h"
#include "framework/core/CodePage.h"
#include "framework/gdi/RealFont.h"
#include "framework/os/FileCopy.h"
#include "framework/os/InstanceFolder.h"
#include "framework/os/ProcessStart.h"
#include "framework/os/Profile.h"
#include "framework/os/SpecialFolders.h"
#include "framework/os/UserName.h"
#include "framework/win/Clipboard.h"
#include "framework/win/CmdUI.h"
#include "framework/win/DocTemplate.h"
#include "framework/win/Keys.h"
#include "framework/win/MDIFrameWnd.h"
#include "framework/win/PrintDialog.h"
#include "framework/win/PrintStatus.h"
#include "framework/win/SystemMetrics.h"
#include "framework/win/WinDefs.h"
#include "model/element/OlvoObject.h"
#include "model/render/ElementPaint.h"
#include "model/richtext/RichTextBox.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/SettingsProfile.h"
#include "resources/Program/CommandIds.h"
#include "resources/Program/ProgramResources.h"
#include "resources/Tamble/Tamble.h"
#include "shell/ExportMode.h"
#include "shell/ExportStartup.h"
#include "shell/app/CrashReport.h"
#include "shell/app/DocumentMailSetup.h"
#include "shell/app/MainFrameFactory.h"
#include "shell/app/OlvoApp.h"
#include "shell/app/OlvoDocTemplate.h"
#include "shell/app/ProgramDiagramDialogs.h"
#include "shell/app/ShellUtil.h"
#include "shell/app/SplashWnd.h"
#include "shell/desktop/DesktopRegistration.h"
#include "ui/dialogs/OnePointDialog.h"
#include "ui/dialogs/UserInfoDialog.h"
#include "ui/filedialogs/OlvoFileDialog.h"
#include "views/diagram/DiagramView.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/utsname.h>
#include <unistd.h>

namespace
{
MainFrameFactory g_pfnMainFrameFactory = nullptr;
const CRuntimeClass* g_pChildFrameClass = nullptr;
} // namespace

void SetMainFrameFactory(MainFrameFactory pfnFactory)
{
    g_pfnMainFrameFactory = pfnFactory;
}

CMDIFrameWnd* CreateMainFrameObject()
{
    return g_pfnMainFrameFactory != nullptr ? g_pfnMainFrameFactory() : new CMDIFrameWnd;
}

void SetChildFrameClass(const CRuntimeClass* pClass)
{
    g_pChildFrameClass = pClass;
}

const CRuntimeClass* GetChildFrameClass()
{
    return g_pChildFrameClass != nullptr ? g_pChildFrameClass : RUNTIME_CLASS(CMDIChildWnd);
}

namespace
{

constexpr UINT IDR_MAINFRAME = 128;
constexpr UINT IDR_DIAGRAM = 129;
constexpr UINT IDS_APP_NAME = 128;
constexpr UINT IDS_APP_TITLE = 57344;
constexpr UINT IDS_SECTION_SYSTEM_ENVIRONMENT = 40089;
constexpr UINT IDS_ELEMENT_FORMAT = 40006;
constexpr UINT IDS_PICTURE_NOT_FOUND = 40148;
constexpr UINT IDS_PICTURE_BROKEN = 40149;
constexpr UINT IDS_PICTURE_UNREADABLE = 40150;
constexpr int kMaxRegisteredText = 127;
constexpr DWORD kMaxBackgroundPicture = 256u << 20;

// What a first run copies from the program folder into the user's data
// folder; only what ships is there to copy. The Parts folder, whose
// presence marks the first run as done, comes last and appears whole, so a
// first run cut short is done again.
constexpr const char* kFirstRunItems[] = {
    "Main.exe.manifest", "Holiday.dat", "PageTemplate.dat", "HeaderFooterTemplate.dat", "BackgroundTemplate.dat",
    "Parts.cfg",         "Parts",
};
constexpr const char* kWizardModules[] = {"Grouvel.dll", "Harvel.dll"};

CString CurrentFolder()
{
    char buffer[PATH_MAX];
    if (getcwd(buffer, sizeof buffer) == nullptr)
        return CString();
    bool bLossless = true;
    CString folder = NameFromUtf8(buffer, &bLossless);
    return bLossless && folder.GetLength() < MAX_PATH ? folder : CString();
}

bool MakeCurrent(const CString& folder)
{
    return !folder.IsEmpty() && chdir(Cp932ToUtf8(folder.GetString()).c_str()) == 0;
}

CString Cut(const CString& text, int nMax)
{
    return text.GetLength() <= nMax ? text : CString(text.Left(nMax));
}

} // namespace

void COlvoApp::SetCommandLine(int argc, const char* const* argv)
{
    m_args.clear();
    for (int i = 0; i < argc && argv != nullptr; ++i)
        m_args.emplace_back(argv[i] != nullptr ? argv[i] : "");
}

bool COlvoApp::HasDefaultPrinter() const
{
    if (m_nDefaultPrinter < 0)
        m_nDefaultPrinter = AfxDefaultPrinterName().IsEmpty() ? 0 : 1;
    return m_nDefaultPrinter == 1;
}

void COlvoApp::BuildSystemDescription()
{
    utsname name{};
    if (uname(&name) != 0)
        return;
    CString text;
    text.Format("%s %s %s", name.sysname, name.release, name.machine);
    m_strSystemDescription = text;
}

void COlvoApp::CopyFirstRunData()
{
    // What the user may change is copied only when missing, so a changed
    // holiday list or template survives every later start.
    if (FileExists(GetAppDataFilePath("Parts")))
        return;
    for (const char* pszItem : kFirstRunItems)
    {
        const CString strFrom = GetProgramFolderFile(pszItem);
        const CString strTo = GetAppDataFilePath(pszItem);
        if (strFrom.IsEmpty() || strTo.IsEmpty() || !FileExists(strFrom) || FileExists(strTo))
            continue;
        if (IsDirectoryPath(strFrom))
            CopyFolder(strFrom, strTo);
        else
            CopyFile(strFrom, strTo, TRUE);
    }
}

bool COlvoApp::FindOtherInstance() const
{
    const CString strRoot = CInstanceFolder::GetUserRoot();
    CString strOwn = GetTempFolder();
    if (strRoot.IsEmpty() || strOwn.IsEmpty())
        return false;
    strOwn = strOwn.Left(strOwn.GetLength() - 1);
    std::error_code ec;
    const std::filesystem::path root(Cp932ToUtf8(strRoot.GetString()));
    int nSeen = 0;
    for (auto it = std::filesystem::directory_iterator(root, ec);
         !ec && it != std::filesystem::directory_iterator() && nSeen < 4096; it.increment(ec), ++nSeen)
    {
        if (!it->is_directory(ec) || it->is_symlink(ec))
            continue;
        const CString strFolder = NameFromUtf8(it->path().string());
        if (strFolder != strOwn && CInstanceFolder::IsHeld(strFolder))
            return true;
    }
    return false;
}

void COlvoApp::SetDialogStartFolder()
{
    if (MakeCurrent(GetProgramSettings().DefaultFolder))
        return;
    if (MakeCurrent(GetShellFolderPath("Personal")))
        return;
    MakeCurrent(NameFromUtf8(GetHomeFolderNative()));
}

void COlvoApp::CheckBackgroundPicture()
{
    ProgramSettings& settings = GetProgramSettings();
    m_backgroundPicture.clear();
    if (settings.DiagramForm.Background != PageBackgroundPicture)
        return;
    UINT nError = 0;
    const CString& strFile = settings.DiagramBackgroundFile;
    DWORD nLength = 0;
    if (strFile.IsEmpty() || !FileExists(strFile) || IsDirectoryPath(strFile))
        nError = IDS_PICTURE_NOT_FOUND;
    else
    {
        std::error_code ec;
        const auto nSize = std::filesystem::file_size(Cp932ToUtf8(strFile.GetString()), ec);
        if (!ec && nSize == 0)
            nError = IDS_PICTURE_BROKEN;
        else if (ec || nSize > kMaxBackgroundPicture)
            nError = IDS_PICTURE_UNREADABLE;
        else if (auto data = ReadFileToBuffer(strFile, &nLength); data == nullptr || nLength != nSize)
            nError = IDS_PICTURE_UNREADABLE;
        else
            m_backgroundPicture.assign(data.get(), data.get() + nLength);
    }
    if (nError != 0)
    {
        ErrMsgBox(nError, MB_ICONEXCLAMATION);
        settings.DiagramForm.Background = 0;
    }
}

void COlvoApp::FindDataFiles()
{
    for (size_t i = 0; i < std::size(kWizardModules); ++i)
        m_bWizardPresent[i] = IsWizardDllPresent(kWizardModules[i]);

    auto present = [](const CString& strPath) { return FileExists(strPath) ? strPath : CString(); };
    m_strNewWizardData = present(GetProgramFolderFile("NewWizrd.dat"));
    m_strTemplateData = present(GetProgramFolderFile("Template.dat"));
    m_strPageTemplateData = GetAppDataFilePath("PageTemplate.dat");
    m_strHeaderFooterData = GetAppDataFilePath("HeaderFooterTemplate.dat");
    m_strBackgroundTemplateData = GetAppDataFilePath("BackgroundTemplate.dat");
    const CString strHolidays = GetAppDataFilePath("Holiday.dat");
    m_holidays.RemoveAll();
    if (!strHolidays.IsEmpty() && strHolidays.GetLength() <= CHolidayCalendar::kMaxPath)
    {
        m_holidays.SetFileName(strHolidays);
        m_holidays.Load();
    }
}

void COlvoApp::RegisterClipboardFormats()
{
    m_cfFormats[FormatElements] = ::RegisterClipboardFormat(LoadProgramString(IDS_ELEMENT_FORMAT));
    m_cfFormats[FormatRichText] = ::RegisterClipboardFormat("Rich Text Format");
    m_cfFormats[FormatHtml] = ::RegisterClipboardFormat("HTML Format");
    m_cfFormats[FormatObjectDescriptor] = ::RegisterClipboardFormat("Object Descriptor");
    m_cfFormats[FormatFileContents] = ::RegisterClipboardFormat("FileContents");
    m_cfFormats[FormatFileGroupDescriptor] = ::RegisterClipboardFormat("FileGroupDescriptor");
}

const CString& COlvoApp::AskDesktopHandler(DesktopHandler& handler)
{
    if (handler.bKnown)
        return handler.strName;
    handler.query.SetNotify([this] {
        // The bars show what the answer changed at the next idle pass.
        if (m_pMainWnd != nullptr)
            m_pMainWnd->PostMessage(WM_NULL);
    });
    std::string name;
    if (handler.query.Answer(name))
    {
        handler.bKnown = true;
        bool bLossless = true;
        const CString strName = NameFromUtf8(name, &bLossless);
        if (bLossless && strName.GetLength() < MAX_PATH)
            handler.strName = strName;
    }
    return handler.strName;
}

const CString& COlvoApp::GetWordProcessorHandler()
{
    return AskDesktopHandler(m_wordProcessor);
}

const CString& COlvoApp::GetSpreadsheetHandler()
{
    return AskDesktopHandler(m_spreadsheet);
}

void COlvoApp::PlaceMainFrame()
{
    CRect rect;
    m_pMainWnd->GetWindowRect(&rect);
    // The first start's frame: three quarters of the work area, centred.
    CRect work;
    if (SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0) && work.Width() > 0 && work.Height() > 0)
    {
        const int cx = work.Width() * 3 / 4, cy = work.Height() * 3 / 4;
        rect = CRect(work.left + (work.Width() - cx) / 2, work.top + (work.Height() - cy) / 2, 0, 0);
        rect.right = rect.left + cx;
        rect.bottom = rect.top + cy;
    }
    if (ReadWindowPlacement(IDS_SECTION_SYSTEM_ENVIRONMENT, rect))
        m_nCmdShow = SW_SHOWMAXIMIZED;
    // A stored size too small to use is the frame's own.
    if (rect.Width() < 100 || rect.Height() < 100)
    {
        WINDOWPLACEMENT now{};
        now.length = sizeof now;
        m_pMainWnd->GetWindowPlacement(&now);
        rect = now.rcNormalPosition;
    }
    // The placement's own rectangle, which the frame reports back at exit.
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    wp.showCmd = SW_HIDE;
    wp.rcNormalPosition = rect;
    m_pMainWnd->SetWindowPlacement(&wp);
    m_rectMainNormal = rect;
}

void COlvoApp::AskUserInformation()
{
    ProgramSettings& settings = GetProgramSettings();
    if (!settings.Author.IsEmpty())
        return;
    CString strAuthor = Cut(GetLogonUserName(), 256);
    if (strAuthor.IsEmpty())
        strAuthor = m_strRegisteredOwner;
    settings.Author = strAuthor;
    CWnd* pSplash = CSplashWnd::Get();
    CUserInfoDialog dlg(pSplash != nullptr && pSplash->GetSafeHwnd() != nullptr ? pSplash : nullptr);
    dlg.DoModal();
}

void COlvoApp::OfferTips()
{
    if (COnePointDialog::IsDueAtStartup(GetProgramFolderFile("OnePoint.txt")) && m_pMainWnd != nullptr)
        m_pMainWnd->PostMessage(WM_COMMAND, ID_HELP_ONE_POINT);
}

void COlvoApp::DoStartAction()
{
    if (m_pMainWnd == nullptr)
        return;
    switch (GetProgramSettings().SystemConfig.InitialScreen)
    {
    case 0:
        m_pMainWnd->PostMessage(WM_COMMAND, ID_VIEW_FOLDER);
        break;
    case 1:
        m_pMainWnd->PostMessage(WM_COMMAND, ID_FILE_NEW);
        break;
    case 2: {
        // The last one first, as they were listed at exit.
        const std::vector<CString> files = ReadEditingFiles();
        bool bOpened = false;
        for (auto it = files.rbegin(); it != files.rend(); ++it)
        {
            if (OpenDocumentEx(*it, AppOpenNormal) != nullptr)
                bOpened = true;
        }
        if (!bOpened)
            m_pMainWnd->PostMessage(WM_COMMAND, ID_FILE_NEW);
        break;
    }
    default:
        break;
    }
}

BOOL COlvoApp::InitInstance()
{
    // What the program has before start-up runs: its resources and the
    // services its documents and painters use.
    RegisterProgramResources();
    InstallProgramServices();
    // Documents written out of file icons open through the one open routine.
    CDiagramView::SetDocumentOpener(
        [this](const char* pszPath) { return OpenDocumentEx(pszPath, AppOpenNormal) != nullptr; });
    // The dialogs the diagram view opens on its elements.
    CDiagramView::SetDialogs(&ProgramDiagramDialogs());
    CDiagramView::SetSpreadsheetHandlerQuery([this] { return !GetSpreadsheetHandler().IsEmpty(); });
    // New Gantt charts copy the program's holidays.
    CDiagramView::SetHolidayCalendar(&m_holidays);
    // The mail command's wizard and page pictures.
    InstallDocumentMail();
    // A page being printed stops at the status window's Cancel.
    static const DrawEnvironment environment = [] {
        DrawEnvironment e;
        e.IsPrintAborted = [] { return AfxGetUserAbort() != FALSE; };
        // A presentation leaves out the members that wait for their turn.
        e.IsHiddenUntilAnimated = [](const COlvoObject& c) { return c.IsHiddenUntilAnimated(); };
        return e;
    }();
    SetDrawEnvironment(&environment);
    // The program's file dialog, with its preview of the documents open.
    AfxSetFileDialogFactory(&COlvoFileDialog::CreateProgramDialog);
    COlvoFileDialog::SetOpenDocumentFinder([](const char* pszPath) -> COlvoDoc* {
        const COlvoApp* pApp = GetOlvoApp();
        return pApp != nullptr ? pApp->FindOpenDocument(pszPath) : nullptr;
    });

    // 1-3: the system, the start folder, the heading assistant.
    BuildSystemDescription();
    m_strStartFolder = CurrentFolder();
    m_bHeadingAssistant = GetKeyState(VK_CONTROL) < 0;
    CDiagramView::SetHeadingAssistantOffered(m_bHeadingAssistant);
    // 4: fatal signals write a report.
    InstallCrashReporting(m_args.empty() ? "Tivanex" : m_args.front().c_str());
    // 5-6: the name and the profile.
    m_strAppName = LoadProgramString(IDS_APP_NAME);
    m_pszAppName = m_strAppName.GetString();
    OpenProgramProfile();
    // 7: how animation frames reach the screen, measured at the first start.
    CAnimationEffect::MeasureMachineSpeed();
    // 8-9: the owner and company, then the settings (every section is read
    // at once; "Place" defaults to the company).
    m_strRegisteredOwner = Cut(GetUserFullName(), kMaxRegisteredText);
    m_strRegisteredCompany.Empty();
    ReadProgramSettings(m_strRegisteredCompany);
    // 10-12: the command line, the splash, an embedded start.
    {
        std::vector<const char*> argv;
        for (const std::string& arg : m_args)
            argv.push_back(arg.c_str());
        m_cmdInfo = COlvoCommandLineInfo();
        m_cmdInfo.ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    }
    // Step 22 changes the current folder: a name relative to the start
    // folder is made whole first.
    if (!m_cmdInfo.m_strFileName.IsEmpty() && m_cmdInfo.m_strFileName[0] != '/' && !m_strStartFolder.IsEmpty())
    {
        const CString strWhole = JoinPath(m_strStartFolder, m_cmdInfo.m_strFileName);
        if (!strWhole.IsEmpty())
            m_cmdInfo.m_strFileName = strWhole;
    }
    // Text on the screen is smoothed as the desktop smooths its own; an
    // export without windows draws nothing the desktop shows.
    if (!m_cmdInfo.m_bExport)
        CRealFont::FollowDesktopSmoothing(true);
    if (m_cmdInfo.m_bShowSplash && !m_cmdInfo.m_bExport)
        CSplashWnd::Create(LoadProgramString(IDS_APP_TITLE));
    m_bEmbedded = m_cmdInfo.m_bRunEmbedded || m_cmdInfo.m_bRunAutomated;
    // 13: every listing goes through the folder helper, which is reached (or
    // started) now; an export lists nothing and starts none.
    if (!m_cmdInfo.m_bExport)
    {
        static CHelperFolderFinder s_helperFinder;
        SetFolderFinder(&s_helperFinder);
        CFileFindEx::OpenHelper();
    }
    // 14-15: a first run's data; stale temporary files of ended instances.
    // The sweeps read their folders directly, not through the helper: they
    // guard other running instances' files by their locks.
    CopyFirstRunData();
    CUndoStore::DeleteSnapshotFiles();
    DeleteRichTextUndoFiles();
    DeleteTempFiles("afx", "tmp");
    SweepAbandonedProfileWrites();
    // 16: the first instance is the one no other running instance precedes.
    m_bFirstInstance = !FindOtherInstance();
    // 19 is asked on first use (HasDefaultPrinter). 20-21: Scroll Lock, the
    // recent files.
    {
        CCmdUI state;
        state.m_nID = ID_SCROLL_LOCK;
        OnUpdateScrollLock(&state);
        if (state.m_nCheck == 1)
            OnScrollLock();
    }
    LoadStdProfileSettings(4);
    // 22: the file dialogs' folder.
    if (!m_bEmbedded)
        SetDialogStartFolder();
    // 25: the diagram background's picture.
    CheckBackgroundPicture();
    // 29-31: wizards, data files, clipboard formats.
    FindDataFiles();
    RegisterClipboardFormats();
    m_bTheoryPdf = FileExists(GetProgramFolderFile("Theory.pdf"));
    // 34: the diagram template.
    if (m_pDiagramTemplate == nullptr)
    {
        m_pDiagramTemplate = new COlvoDocTemplate(IDR_DIAGRAM, RUNTIME_CLASS(COlvoDoc), GetChildFrameClass(),
                                                  RUNTIME_CLASS(CDiagramView));
        AddDocTemplate(m_pDiagramTemplate);
    }
    // 35-36: the main frame, hidden for an export.
    if (m_cmdInfo.m_bExport)
        m_nCmdShow = SW_HIDE;
    CMDIFrameWnd* pMainFrame = CreateMainFrameObject();
    if (!pMainFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE))
    {
        delete pMainFrame;
        CSplashWnd::Destroy();
        return FALSE;
    }
    m_pMainWnd = pMainFrame;
    // 38: who writes the notes.
    AskUserInformation();
    // 39: nothing here can serve embedded objects or automation, so such a
    // start ends instead of waiting hidden for good.
    if (m_bEmbedded)
    {
        CSplashWnd::Destroy();
        return FALSE;
    }
    // 40-41: the frame's place; the desktop's entries.
    PlaceMainFrame();
    const CString strProgram = GetExecutablePath();
    if (!m_strStartFolder.IsEmpty() && strProgram.GetLength() > m_strStartFolder.GetLength() &&
        strncmp(strProgram, m_strStartFolder, static_cast<size_t>(m_strStartFolder.GetLength())) == 0 &&
        strProgram[m_strStartFolder.GetLength()] == '/')
    {
        m_bRegistering = true;
        RegisterDesktopAtStartup(strProgram);
        m_bRegistering = false;
    }
    // 42-43: the command line's document, or the start action. Every start
    // that shows the window offers the recovery copies first, whether or not
    // it names a document: a start on a document (a double click in the file
    // manager) is the usual start after a crash. The named document opens
    // once they are answered. Printing and export show no window and offer
    // nothing; neither deletes what it did not offer.
    m_bRecoveryPending = false;
    if (m_cmdInfo.m_bExport)
    {
        m_nCmdShow = SW_HIDE;
        RunExportMode(m_cmdInfo, DrawPageForExport, stderr);
        CSplashWnd::Destroy();
        return FALSE;
    }
    const bool bWindowStart = m_cmdInfo.m_nShellCommand == COlvoCommandLineInfo::FileNew ||
                              m_cmdInfo.m_nShellCommand == COlvoCommandLineInfo::FileOpen ||
                              m_cmdInfo.m_nShellCommand == COlvoCommandLineInfo::FileDDE;
    {
        // The recovery list's count and the opened document's entry reach
        // the profile file in one store: every store rewrites the whole file.
        CProfileWriteBatch profileWrites;
        if (bWindowStart && m_bFirstInstance)
            m_bRecoveryPending = CollectRecoveryCopies();
        else
            SweepLeftovers();
        if (m_cmdInfo.m_nShellCommand != COlvoCommandLineInfo::FileNew)
        {
            if (!m_bRecoveryPending &&
                !ProcessShellCommand(m_cmdInfo.m_nShellCommand, m_cmdInfo.m_strFileName, m_cmdInfo.m_strPrinterName))
            {
                CSplashWnd::Destroy();
                return FALSE;
            }
        }
        else if (!m_bRecoveryPending)
            DoStartAction();
    }
    // 44: shown and painted.
    if (m_pMainWnd == nullptr)
        return FALSE;
    m_pMainWnd->ShowWindow(m_nCmdShow);
    pMainFrame->RecalcLayout();
    m_pMainWnd->UpdateWindow();
    m_pMainWnd->SetActiveWindow();
    RememberMainPlacement();
    ShowLowDiskWarning();
    // 45: recovery, else the tips.
    if (m_bRecoveryPending)
    {
        m_bRecoveryPending = false;
        const int nAnswer = ShowRecoveryDialog();
        if (m_cmdInfo.m_nShellCommand == COlvoCommandLineInfo::FileNew)
        {
            if (nAnswer == IDCANCEL)
                DoStartAction();
        }
        // The open routine has told why the document did not open; what was
        // restored stays open in the window instead of ending with the
        // process.
        else if (!ProcessShellCommand(m_cmdInfo.m_nShellCommand, m_cmdInfo.m_strFileName, m_cmdInfo.m_strPrinterName) &&
                 CountedDocuments() == 0)
        {
            CSplashWnd::Destroy();
            return FALSE;
        }
    }
    else if (m_cmdInfo.m_nShellCommand == COlvoCommandLineInfo::FileNew)
        OfferTips();
    // 49.
    CSplashWnd::Destroy();
    return TRUE;
}
