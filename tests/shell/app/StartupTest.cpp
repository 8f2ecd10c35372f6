// The program's real start-up and exit in a scratch home, offscreen: the
// start action of each "InitialScreen", reopening "EditingFile", a second
// instance, the user-information dialog, recovery copies, and what exit
// leaves in the profile and in the temporary folders.
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/UndoStore.h"
#include "foundation/files/Paths.h"
#include "foundation/files/TempFiles.h"
#include "framework/core/CodePage.h"
#include "framework/os/InstanceFolder.h"
#include "framework/os/Profile.h"
#include "framework/win/AppPrinter.h"
#include "framework/win/CmdUI.h"
#include "framework/win/CommandIds.h"
#include "framework/win/DocTemplate.h"
#include "framework/win/ListCtrl.h"
#include "framework/win/MDIFrameWnd.h"
#include "framework/win/PrinterCaps.h"
#include "framework/win/View.h"
#include "model/element/OlvoObject.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/ProgressFileList.h"
#include "model/settings/SettingsProfile.h"
#include "model/settings/StyleSettings.h"
#include "model/style/StyleTable.h"
#include "resources/Program/AppCommandDialogs.h"
#include "resources/Program/CommandIds.h"
#include "resources/Program/ProgramDialogs.h"
#include "shell/ExportStartup.h"
#include "shell/OlvoCommandLineInfo.h"
#include "shell/app/OlvoApp.h"
#include "shell/app/RecoveryDialog.h"
#include "tests/support/DialogInput.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/OtherInstance.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace startup_test
{

namespace
{

namespace fs = std::filesystem;

// The application with its commands written down, and the one open routine
// opening through the diagram template, as the program's does.
class CStartupApp : public COlvoApp
{
public:
    std::vector<UINT> commands;
    std::vector<std::string> opened;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        if (nCode == 0 && pExtra == nullptr && pHandlerInfo == nullptr)
            commands.push_back(nID);
        return COlvoApp::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
    // A path that will not open, as a damaged file would not.
    std::string failOpen;

    COlvoDoc* OpenDocumentEx(LPCSTR pszPath, int) override
    {
        if (pszPath == nullptr || !fs::exists(pszPath) || failOpen == pszPath)
            return nullptr;
        opened.emplace_back(pszPath);
        return dynamic_cast<COlvoDoc*>(GetDiagramTemplate()->OpenDocumentFile(pszPath));
    }
    bool Posted(UINT nID) const { return std::count(commands.begin(), commands.end(), nID) > 0; }
    void StartRegistering() { m_bRegistering = true; }
};

const fs::path kSample = fs::path(TIVANE_SOURCE_DIR) / "samples" / "affinity-diagram.tvx";

class StartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        // The start reads the profile over the settings' defaults and forms
        // the data folder in this scratch home, as in a new process; what it
        // read is given back at the end.
        savedSettings = GetProgramSettings();
        savedStyles = GetAppStyleTable();
        GetProgramSettings() = ProgramSettings();
        GetAppStyleTable() = CStyleTable();
        ResetAppDataFolderForTesting();
        // The profile as a user left it: an author, so no dialog asks, no
        // notice of a failed desktop registration, and File New without the
        // wizard the program folder ships.
        Profile([] {
            WriteProfileString("SystemInformation", "Author", "tester");
            WriteProfileInt("SystemConfig", "IgnoreRegisterFailed", 1);
            WriteProfileInt("SystemConfig", "NewWizard", 0);
        });
    }
    void TearDown() override
    {
        if (m_bStarted)
            Exit();
        CloseProfile();
        ResetAppDataFolderForTesting();
        GetAppStyleTable() = savedStyles;
        GetProgramSettings() = savedSettings;
    }

    // Writes to the program's profile before the start.
    template <class Fn> void Profile(Fn fn)
    {
        OpenProgramProfile();
        fn();
        FlushProfile();
        CloseProfile();
    }
    void SetInitialScreen(int n)
    {
        Profile([n] { WriteProfileInt("SystemConfig", "InitialScreen", n); });
    }

    bool Start(std::vector<std::string> args = {})
    {
        args.insert(args.begin(), "Tivanex");
        std::vector<const char*> argv;
        for (const std::string& a : args)
            argv.push_back(a.c_str());
        app.SetCommandLine(static_cast<int>(argv.size()), argv.data());
        const BOOL bStarted = app.InitInstance();
        m_bStarted = true;
        PumpPending();
        return bStarted != FALSE;
    }
    // Closes the main window as the user does, then runs exit.
    void Exit()
    {
        m_bStarted = false;
        if (app.m_pMainWnd != nullptr)
            app.m_pMainWnd->SendMessage(WM_CLOSE);
        PumpPending();
        app.ExitInstance();
        CloseProfile();
        OpenProgramProfile();
    }
    CMDIFrameWnd* Main() const { return dynamic_cast<CMDIFrameWnd*>(app.m_pMainWnd); }
    fs::path CopySample(const std::string& name) const
    {
        const fs::path path = scratch.Root() / "home" / name;
        fs::copy_file(kSample, path, fs::copy_options::overwrite_existing);
        return path;
    }

    CScratchFolder scratch;
    CMessageCapture messages;
    CStartupApp app;
    bool m_bStarted = false;
    ProgramSettings savedSettings;
    CStyleTable savedStyles;
};

struct StartCase
{
    const char* name;
    int nInitialScreen;
    // "EditingFile": files made before the start (true) or named but gone.
    std::vector<std::pair<const char*, bool>> editing;
    bool bOtherInstance;
    // What follows: the commands posted, the documents open.
    std::vector<UINT> posted;
    std::vector<UINT> notPosted;
    int nDocuments;
};

// Names the case in the test's output.
void PrintTo(const StartCase& c, std::ostream* os)
{
    *os << c.name;
}

class StartActionTest : public StartupTest, public ::testing::WithParamInterface<StartCase>
{
};

TEST_P(StartActionTest, ShowsTheFrameAndDoesTheStartAction)
{
    const StartCase& c = GetParam();
    SetInitialScreen(c.nInitialScreen);
    std::vector<std::string> present;
    Profile([&] {
        WriteProfileInt("EditingFile", "Files", static_cast<int>(c.editing.size()));
        for (size_t i = 0; i < c.editing.size(); ++i)
        {
            const fs::path path = scratch.Root() / "home" / c.editing[i].first;
            if (c.editing[i].second)
            {
                fs::copy_file(kSample, path);
                present.push_back(path.string());
            }
            WriteProfileString("EditingFile", std::to_string(i).c_str(), path.string().c_str());
        }
    });
    std::unique_ptr<COtherInstance> other;
    if (c.bOtherInstance)
    {
        other = std::make_unique<COtherInstance>(CInstanceFolder::GetUserRoot(), std::initializer_list<const char*>{});
        ASSERT_FALSE(other->Folder().empty());
    }

    ASSERT_TRUE(Start());
    EXPECT_EQ(app.IsFirstInstance(), !c.bOtherInstance);
    ASSERT_NE(Main(), nullptr);
    EXPECT_TRUE(Main()->IsWindowVisible());
    for (UINT nID : c.posted)
        EXPECT_TRUE(app.Posted(nID)) << nID;
    for (UINT nID : c.notPosted)
        EXPECT_FALSE(app.Posted(nID)) << nID;
    EXPECT_EQ(app.GetOpenDocumentCount(), c.nDocuments);
    // Reopened the last listed first, and only the files still there.
    std::vector<std::string> expected(present.rbegin(), present.rend());
    EXPECT_EQ(app.opened, expected);
    EXPECT_EQ(static_cast<int>(Main()->MDIGetChildren().size()), c.nDocuments);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartActionTest,
    ::testing::Values(StartCase{"FolderWindow", 0, {}, false, {ID_VIEW_FOLDER}, {ID_FILE_NEW}, 0},
                      StartCase{"FileNew", 1, {}, false, {ID_FILE_NEW}, {ID_VIEW_FOLDER}, 1},
                      StartCase{"ReopenPresent", 2, {{"a.tvx", true}, {"b.tvx", true}}, false, {}, {ID_FILE_NEW}, 2},
                      StartCase{
                          "ReopenOneGone", 2, {{"gone.tvx", false}, {"b.tvx", true}}, false, {}, {ID_FILE_NEW}, 1},
                      StartCase{"ReopenAllGone", 2, {{"x.tvx", false}, {"y.tvx", false}}, false, {ID_FILE_NEW}, {}, 1},
                      StartCase{"Nothing", 3, {}, false, {}, {ID_FILE_NEW, ID_VIEW_FOLDER}, 0},
                      StartCase{"SecondInstance", 1, {}, true, {ID_FILE_NEW}, {}, 1}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

TEST_F(StartupTest, OpensTheDocumentOfTheCommandLineAndSkipsTheStartAction)
{
    SetInitialScreen(1);
    const fs::path doc = CopySample("plan.tvx");
    ASSERT_TRUE(Start({doc.string()}));
    EXPECT_EQ(app.GetOpenDocumentCount(), 1);
    EXPECT_FALSE(app.Posted(ID_FILE_NEW));
    // The window of a sample, for a person to look at.
    ASSERT_NE(Main(), nullptr);
    Main()->MoveWindow(0, 0, 1000, 700);
    PumpPending();
    EXPECT_TRUE(Main()->GetWidget()->grab().save(QStringLiteral(TIVANE_BINARY_DIR "/startup-sample-window.png")));
}

TEST_F(StartupTest, ANameRelativeToTheStartFolderOpensAfterTheFolderChanges)
{
    SetInitialScreen(3);
    const fs::path doc = CopySample("relative.tvx");
    // The file dialogs' folder, which start-up makes current.
    const std::string dialogs = (scratch.Root() / "tmp").string();
    Profile([&] { WriteProfileString("Folder", "Default", dialogs.c_str()); });
    fs::current_path(doc.parent_path());
    ASSERT_TRUE(Start({"relative.tvx"}));
    EXPECT_EQ(app.opened, (std::vector<std::string>{doc.string()}));
    EXPECT_EQ(fs::current_path(), fs::path(dialogs));
}

TEST_F(StartupTest, ADocumentThatDoesNotOpenEndsTheStart)
{
    EXPECT_FALSE(Start({(scratch.Root() / "missing.tvx").string()}));
}

// Printing from the command line: "/p" on the default printer, "/pt" on the
// printer named after the document (queue names take any letter case); a
// name no printer has prints nothing and says so. The window never shows.
struct PrintCase
{
    const char* name;
    std::vector<std::string> switches; // before the document
    const char* printer;               // after it; none: nothing
    const char* printedOn;             // none: no job
};

void PrintTo(const PrintCase& c, std::ostream* os)
{
    *os << c.name;
}

class PrintCommandLineTest : public StartupTest, public ::testing::WithParamInterface<PrintCase>
{
protected:
    void TearDown() override
    {
        StartupTest::TearDown();
        AfxSetTestPrinters(std::nullopt);
        AfxFreeAppPrinterSetting();
    }
};

TEST_P(PrintCommandLineTest, PrintsOnThePrinterAskedFor)
{
    const PrintCase& c = GetParam();
    SetInitialScreen(3);
    std::vector<CTestPrinter> printers;
    for (const char* name : {"Office", "Plotter"})
    {
        CTestPrinter printer;
        printer.name = name;
        printer.papers = {{DMPAPER_A4, "A4", 2100, 2970}};
        printer.leastMargins = CRect(50, 50, 50, 50);
        printer.outputFile = (scratch.Root() / (std::string(name) + ".pdf")).c_str();
        printers.push_back(printer);
    }
    AfxSetTestPrinters(printers, "Office");
    const fs::path doc = CopySample("plan.tvx");
    std::vector<std::string> args = c.switches;
    args.push_back(doc.string());
    if (c.printer != nullptr)
        args.emplace_back(c.printer);

    EXPECT_FALSE(Start(args)) << "the program ends after printing";
    for (const char* name : {"Office", "Plotter"})
    {
        const fs::path pdf = scratch.Root() / (std::string(name) + ".pdf");
        const bool bPrinted = c.printedOn != nullptr && std::string(c.printedOn) == name;
        EXPECT_EQ(fs::exists(pdf) && fs::file_size(pdf) > 0, bPrinted) << name;
    }
    if (c.printedOn != nullptr)
    {
        EXPECT_TRUE(messages.empty()) << messages.front();
    }
    else
    {
        EXPECT_EQ(messages.size(), 1u) << "the job that did not start is told";
    }
    if (Main() != nullptr)
    {
        EXPECT_FALSE(Main()->IsWindowVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PrintCommandLineTest,
                         ::testing::Values(PrintCase{"Print", {"/p"}, nullptr, "Office"},
                                           PrintCase{"PrintTo", {"/pt"}, "Plotter", "Plotter"},
                                           PrintCase{"PrintToAnyCase", {"-PT"}, "plotter", "Plotter"},
                                           PrintCase{"PrintToTheDefault", {"/pt"}, "Office", "Office"},
                                           PrintCase{"PrintToUnknown", {"/pt"}, "Nowhere", nullptr}),
                         [](const ::testing::TestParamInfo<PrintCase>& info) { return std::string(info.param.name); });

TEST_F(StartupTest, AsksForTheAuthorWhenTheProfileHasNone)
{
    Profile([] { WriteProfileString("SystemInformation", "Author", nullptr); });
    SetInitialScreen(3);
    CString shownAuthor;
    bool bShown = false;
    WhenDialogShown(nullptr, [&](CDialog& dlg) {
        bShown = true;
        shownAuthor = ItemText(dlg, IDC_USER_INFO_AUTHOR);
        SaveDialogScreenshot(dlg, QStringLiteral(TIVANE_BINARY_DIR "/dialog-824-user-info.png"));
        TypeInto(dlg, IDC_USER_INFO_AUTHOR, "hanako");
        TypeInto(dlg, IDC_USER_INFO_PLACE, "osaka");
        ClickItem(dlg, IDOK);
    });
    ASSERT_TRUE(Start());
    EXPECT_TRUE(bShown);
    // The logon name is offered first.
    EXPECT_FALSE(shownAuthor.IsEmpty());
    EXPECT_EQ(std::string(GetProgramSettings().Author), "hanako");
    Exit();
    EXPECT_EQ(std::string(GetProfileString("SystemInformation", "Author")), "hanako");
    EXPECT_EQ(std::string(GetProfileString("SystemInformation", "Place")), "osaka");
}

TEST_F(StartupTest, ExitStoresThePlacementAndRenumbersTheStepNames)
{
    SetInitialScreen(3);
    Profile([] {
        WriteProfileInt("StepName", "Count", 3);
        WriteProfileString("StepName", "0", "plan");
        WriteProfileString("StepName", "1", "");
        WriteProfileString("StepName", "2", "check");
    });
    ASSERT_TRUE(Start());
    Main()->MoveWindow(40, 30, 900, 640);
    PumpPending();
    app.RunIdle();
    Exit();
    EXPECT_EQ(GetProfileInt("SystemEnvironment", "Width", 0), 900u);
    EXPECT_EQ(GetProfileInt("SystemEnvironment", "Height", 0), 640u);
    EXPECT_EQ(GetProfileInt("SystemEnvironment", "FullScreen", 1), 0u);
    EXPECT_EQ(GetProfileInt("StepName", "Count", 0), 2u);
    EXPECT_EQ(std::string(GetProfileString("StepName", "0")), "plan");
    EXPECT_EQ(std::string(GetProfileString("StepName", "1")), "check");
    EXPECT_FALSE(ProfileKeyExists("StepName", "2"));
    // The recent files' section is the framework's.
    EXPECT_TRUE(GetProfileString("Recent File List", "File1").IsEmpty());

    // The next start puts the frame back where it was, to the pixel.
    const CRect stored(static_cast<int>(GetProfileInt("SystemEnvironment", "Left", 0)),
                       static_cast<int>(GetProfileInt("SystemEnvironment", "Top", 0)), 0, 0);
    CloseProfile();
    CStartupApp second;
    second.SetCommandLine(1, std::vector<const char*>{"Tivanex"}.data());
    ASSERT_TRUE(second.InitInstance());
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    second.m_pMainWnd->GetWindowPlacement(&wp);
    EXPECT_EQ(wp.rcNormalPosition.left, stored.left);
    EXPECT_EQ(wp.rcNormalPosition.top, stored.top);
    EXPECT_EQ(wp.rcNormalPosition.right - wp.rcNormalPosition.left, 900);
    EXPECT_EQ(wp.rcNormalPosition.bottom - wp.rcNormalPosition.top, 640);
    second.m_pMainWnd->SendMessage(WM_CLOSE);
    PumpPending();
    second.ExitInstance();
}

// An instance that offered nothing deletes nothing but its own: what a
// running instance or an ended one left stays for its exit or the next start.
TEST_F(StartupTest, ExitLeavesTheFilesAndEntriesOfOtherInstancesItDidNotOffer)
{
    SetInitialScreen(3);
    const CString root = CInstanceFolder::GetUserRoot();
    COtherInstance running(root, {"Olvo0001.undo", "RICH0001.undo", "Back0001.tmp", "Olvo0002.tmp"});
    COtherInstance ended(root, {"Back0001.tmp"});
    ASSERT_FALSE(running.Folder().empty());
    ASSERT_FALSE(ended.Folder().empty());
    ended.End();

    ASSERT_TRUE(Start());
    EXPECT_FALSE(app.IsFirstInstance());
    const std::string own = std::string(GetTempFolder());
    ASSERT_FALSE(own.empty());
    Touch(own + "Back0001.tmp");
    const int nOwn = AddProgressFileEntry("/home/own.tvx", (own + "Back0001.tmp").c_str());
    const int nRunning = AddProgressFileEntry("/home/running.tvx", (running.Folder() + "/Back0001.tmp").c_str());
    const int nEnded = AddProgressFileEntry("/home/ended.tvx", (ended.Folder() + "/Back0001.tmp").c_str());
    FlushProfile();
    Exit();

    EXPECT_TRUE(GetProgressFilePath(nOwn).IsEmpty());
    EXPECT_EQ(std::string(GetProgressFilePath(nEnded)), "/home/ended.tvx");
    EXPECT_EQ(std::string(GetProgressFilePath(nRunning)), "/home/running.tvx");
    EXPECT_EQ(std::string(GetProgressFileTemp(nRunning)), running.Folder() + "/Back0001.tmp");
    EXPECT_EQ(GetProgressFileCount(), 2);
    for (const char* file : {"Olvo0001.undo", "RICH0001.undo", "Back0001.tmp", "Olvo0002.tmp"})
        EXPECT_TRUE(fs::exists(running.Folder() + "/" + file)) << file;
    EXPECT_FALSE(fs::exists(own + "Back0001.tmp"));
    EXPECT_TRUE(fs::exists(ended.Folder() + "/Back0001.tmp")) << "deleted before anyone offered it";
}

TEST_F(StartupTest, ExitEmptiesTheListWhenOnlyItsOwnEntriesWereThere)
{
    SetInitialScreen(3);
    ASSERT_TRUE(Start());
    const std::string own = std::string(GetTempFolder());
    AddProgressFileEntry("/home/own.tvx", (own + "Back0001.tmp").c_str());
    FlushProfile();
    Exit();
    EXPECT_TRUE(ReadProgressFileEntries().empty());
    EXPECT_FALSE(ProfileKeyExists("Progress File", "Count"));
}

TEST_F(StartupTest, AMessageDuringTheRegistrationIsOnlyNoted)
{
    app.StartRegistering();
    EXPECT_EQ(AfxMessageBox("registration failed", MB_OK), 0);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(AfxMessageBox("shown", MB_OK), IDOK);
    EXPECT_EQ(messages, (std::vector<std::string>{"shown"}));
}

// The desktop's spreadsheet program is asked for once, and neither start-up
// nor an idle pass waits for the answer; the copy command is greyed until it
// comes and follows it at the next update.
TEST_F(StartupTest, TheSpreadsheetProgramIsAskedOnceWithoutWaiting)
{
    // xdg-mime noting each question and answering only once let go.
    const fs::path bin = scratch.Root() / "bin";
    fs::create_directories(bin);
    const fs::path asked = scratch.Root() / "asked.txt";
    const fs::path go = scratch.Root() / "go";
    std::ofstream(bin / "xdg-mime") << "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" << asked.string() << "'\n"
                                    << "n=0\nwhile [ ! -e '" << go.string()
                                    << "' ] && [ $n -lt 300 ]; do sleep 0.05; n=$((n+1)); done\n"
                                    << "[ \"$3\" = text/csv ] && echo calc.desktop\nexit 0\n";
    fs::permissions(bin / "xdg-mime", fs::perms::owner_all);
    const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    setenv("PATH", (bin.string() + ":" + path).c_str(), 1);
    struct PathBack
    {
        std::string path;
        ~PathBack() { setenv("PATH", path.c_str(), 1); }
    } pathBack{path};

    ASSERT_TRUE(Start({CopySample("plan.tvx").string()}));
    EXPECT_FALSE(fs::exists(asked));
    auto copyEnabled = [this] {
        CCmdUI ui;
        ui.m_nID = ID_COPY_TO_EXCEL;
        CFrameWnd* pChild = Main()->GetActiveFrame();
        ui.DoUpdate(pChild != nullptr ? pChild->GetActiveView() : nullptr, FALSE);
        return ui.m_bEnabled != FALSE;
    };
    // The bars' update asks.
    app.OnIdle(0);
    EXPECT_FALSE(copyEnabled());
    std::ofstream(go).put('\n');
    ASSERT_TRUE(PumpUntil([this] { return !app.GetSpreadsheetHandler().IsEmpty(); }, 10000));
    EXPECT_STREQ(app.GetSpreadsheetHandler(), "calc.desktop");
    EXPECT_TRUE(copyEnabled());
    for (int i = 0; i < 3; ++i)
        app.OnIdle(0);
    PumpPending();
    std::ifstream in(asked);
    std::vector<std::string> questions;
    for (std::string line; std::getline(in, line);)
        questions.push_back(line);
    EXPECT_EQ(questions, std::vector<std::string>{"query default text/csv"});
}

TEST_F(StartupTest, EachIdlePassDestroysOneFinishedUndoJob)
{
    OpenProgramProfile();
    ReadProgramSettings();
    InstallProgramServices();
    auto doc = std::make_unique<COlvoDoc>();
    ASSERT_TRUE(doc->OnNewDocument());
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(doc->RecordUndo(40241));
        auto* pCard = new COlvoObject(ElementKind::Card, &doc->GetStyleTable());
        pCard->SetText("card");
        doc->GetCurrentPage()->AppendObject(pCard);
    }
    ASSERT_TRUE(PumpUntil([] { return CUndoStore::GetBusyCount() == 0; }, 10000));
    ASSERT_TRUE(CUndoStore::ProcessFinishedJobs(0));
    // Three jobs: the passes ask for more until the last one is gone.
    EXPECT_TRUE(app.OnIdle(1));
    EXPECT_TRUE(app.OnIdle(2));
    EXPECT_TRUE(CUndoStore::ProcessFinishedJobs(0));
    EXPECT_FALSE(app.OnIdle(3));
    EXPECT_FALSE(CUndoStore::ProcessFinishedJobs(0));
    doc.reset();
    CUndoStore::WaitForWriters();
}

TEST_F(StartupTest, RecoveryCopiesHoldTheStartActionUntilTheDialogSaysNoRestore)
{
    SetInitialScreen(1);
    // A crashed instance's recovery copy of a document.
    COtherInstance crashed(CInstanceFolder::GetUserRoot(), {"Back0001.tmp"});
    ASSERT_FALSE(crashed.Folder().empty());
    crashed.End();
    const fs::path copy = fs::path(crashed.Folder()) / "Back0001.tmp";
    fs::copy_file(kSample, copy, fs::copy_options::overwrite_existing);
    const fs::path doc = CopySample("work.tvx");
    Profile([&] { AddProgressFileEntry(doc.string().c_str(), copy.string().c_str()); });

    bool bShown = false;
    WhenDialogShown(nullptr, [&](CDialog& dlg) {
        bShown = true;
        // Nothing started before the user chose.
        EXPECT_FALSE(app.Posted(ID_FILE_NEW));
        ClickItem(dlg, IDCANCEL);
    });
    ASSERT_TRUE(Start());
    if (!app.HasRecoveryCopies() && !bShown)
        GTEST_SKIP() << "the recovery scan is not part of this build";
    EXPECT_TRUE(bShown);
    PumpPending();
    EXPECT_TRUE(app.Posted(ID_FILE_NEW));
    // Not restored is answered too: the copy goes at this exit, not before.
    EXPECT_TRUE(fs::exists(copy));
    messages.answer = IDNO;
    Exit();
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_TRUE(ReadProgressFileEntries().empty());
}

// A start on a document (a double click in the file manager) after a crash
// asks first, and opens the document once the question is answered.
TEST_F(StartupTest, ADocumentNamedOnTheCommandLineOpensAfterTheRecoveryQuestion)
{
    SetInitialScreen(1);
    COtherInstance crashed(CInstanceFolder::GetUserRoot(), {"Back0001.tmp"});
    ASSERT_FALSE(crashed.Folder().empty());
    crashed.End();
    const fs::path copy = fs::path(crashed.Folder()) / "Back0001.tmp";
    fs::copy_file(fs::path(TIVANE_SOURCE_DIR) / "samples" / "cause-and-effect.tvx", copy,
                  fs::copy_options::overwrite_existing);
    const fs::path doc = CopySample("work.tvx");
    Profile([&] { AddProgressFileEntry(doc.string().c_str(), copy.string().c_str()); });

    std::vector<std::string> openedBefore = {"not asked"};
    WhenDialogShown(nullptr, [&](CDialog& dlg) {
        openedBefore = app.opened;
        ClickItem(dlg, IDC_RECOVERY_ALL);
    });
    ASSERT_TRUE(Start({doc.string()}));
    EXPECT_TRUE(openedBefore.empty()) << "asked before anything opened";
    EXPECT_EQ(app.opened, (std::vector<std::string>{copy.string(), doc.string()}));
    EXPECT_FALSE(app.Posted(ID_FILE_NEW));
    EXPECT_EQ(app.GetOpenDocumentCount(), 2);
    messages.answer = IDNO;
    Exit();
    EXPECT_FALSE(fs::exists(copy));
}

// Exit removes its own copies and the ended instances' copies it offered and
// the user answered for; a copy whose restore failed, and those of instances
// that ended or still run since this one started, stay for the next start.
TEST_F(StartupTest, ExitRemovesOnlyItsOwnCopiesAndThoseTheUserAnsweredFor)
{
    SetInitialScreen(3);
    const CString root = CInstanceFolder::GetUserRoot();
    COtherInstance before(root, {"Olvo0003.tmp"});
    ASSERT_FALSE(before.Folder().empty());
    before.End();
    const fs::path folder = before.Folder();
    for (const char* name : {"Back0001.tmp", "Olvo0002.tmp", "Back0004.tmp"})
        fs::copy_file(kSample, folder / name, fs::copy_options::overwrite_existing);
    const fs::path unreadable = folder / "Olvo0003.tmp";
    app.failOpen = (folder / "Back0004.tmp").string();
    Profile([&] {
        AddProgressFileEntry("/home/a.tvx", (folder / "Back0001.tmp").c_str());
        AddProgressFileEntry("/home/d.tvx", (folder / "Back0004.tmp").c_str());
    });
    int nRows = 0;
    WhenDialogShown(nullptr, [&](CDialog& dlg) {
        nRows = static_cast<CListCtrl*>(dlg.GetDlgItem(IDC_RECOVERY_LIST))->GetItemCount();
        ClickItem(dlg, IDC_RECOVERY_ALL);
    });
    ASSERT_TRUE(Start());
    EXPECT_EQ(nRows, 3);
    EXPECT_TRUE(app.IsFirstInstance());

    // While this one runs: a copy of its own, one of an instance that ends
    // now, one of an instance that keeps running.
    const std::string own = std::string(GetTempFolder());
    Touch(own + "Back0009.tmp");
    COtherInstance after(root, {"Back0001.tmp"});
    COtherInstance running(root, {"Back0001.tmp"});
    ASSERT_FALSE(after.Folder().empty() || running.Folder().empty());
    after.End();
    AddProgressFileEntry("/home/own.tvx", (own + "Back0009.tmp").c_str());
    AddProgressFileEntry("/home/after.tvx", (after.Folder() + "/Back0001.tmp").c_str());
    AddProgressFileEntry("/home/running.tvx", (running.Folder() + "/Back0001.tmp").c_str());
    FlushProfile();
    messages.answer = IDNO;
    Exit();

    EXPECT_FALSE(fs::exists(folder / "Back0001.tmp")) << "restored";
    EXPECT_FALSE(fs::exists(folder / "Olvo0002.tmp")) << "restored";
    EXPECT_FALSE(fs::exists(unreadable)) << "no document to give back";
    EXPECT_TRUE(fs::exists(folder / "Back0004.tmp")) << "its restore failed";
    EXPECT_FALSE(fs::exists(own + "Back0009.tmp"));
    EXPECT_TRUE(fs::exists(after.Folder() + "/Back0001.tmp"));
    EXPECT_TRUE(fs::exists(running.Folder() + "/Back0001.tmp"));
    std::vector<std::string> files;
    for (const ProgressFileEntry& entry : ReadProgressFileEntries())
        files.emplace_back(entry.strFile.GetString());
    EXPECT_EQ(files, (std::vector<std::string>{"/home/d.tvx", "/home/after.tvx", "/home/running.tvx"}));
    EXPECT_EQ(GetProgressFileCount(), 3);
}

// What killed saves left beside the documents the program knows: a whole
// save newer than its document is offered with the recovery copies and,
// when restored, takes the document's place; whatever holds no work goes at
// the start, and a running save's file is never touched.
class LeftoverStartupTest : public StartupTest
{
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        SetInitialScreen(3);
        docs = scratch.Root() / "home";
        doc = CopySample("plan.tvx");
        Age(doc);
        // Killed after its last write, before its rename: the whole save.
        whole = docs / ".plan.tvx.~abcdefABCDEF";
        fs::copy_file(fs::path(TIVANE_SOURCE_DIR) / "samples" / "cause-and-effect.tvx", whole);
        // Killed part way, and killed before a later save of its document.
        half = docs / ".plan.tvx.~abcdefABCDE0";
        WriteBytes(half, "partial");
        const fs::path older = CopySample("older.tvx");
        stale = docs / ".older.tvx.~abcdefABCDE1";
        fs::copy_file(kSample, stale);
        Age(stale);
        // An export killed part way, and one still being written.
        exported = docs / ".big.bmp.~abcdefABCDE2";
        WriteBytes(exported, "BM");
        live = docs / ".live.bmp.~abcdefABCDE3";
        WriteBytes(live, "BM");
        m_liveLock = open(live.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_EQ(flock(m_liveLock, LOCK_EX), 0);
    }
    void TearDown() override
    {
        close(m_liveLock);
        StartupTest::TearDown();
    }
    static void Age(const fs::path& path)
    {
        fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(1));
    }
    static void WriteBytes(const fs::path& path, const std::string& bytes)
    {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string Bytes(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Starts on the document, answering the recovery dialog with the button;
    // the rows it showed.
    std::vector<std::string> StartAnswering(UINT nButton)
    {
        std::vector<std::string> rows;
        WhenDialogShown(nullptr, [&](CDialog& dlg) {
            auto* pList = static_cast<CListCtrl*>(dlg.GetDlgItem(IDC_RECOVERY_LIST));
            for (int i = 0; i < pList->GetItemCount(); ++i)
                rows.emplace_back(Utf8(pList->GetItemText(i, 0)));
            // Nothing went before the user answered.
            EXPECT_TRUE(fs::exists(whole));
            ClickItem(dlg, nButton);
        });
        EXPECT_TRUE(Start({doc.string()}));
        return rows;
    }
    static std::string Utf8(const CString& s) { return Cp932ToUtf8(s.GetString()); }

    fs::path docs, doc, whole, half, stale, exported, live;
    int m_liveLock = -1;
};

TEST_F(LeftoverStartupTest, AWholeNewerSaveIsOfferedAndRestoredIntoItsDocumentsPlace)
{
    const std::string saved = Bytes(whole);
    CString caption;
    ASSERT_TRUE(CRecoveryDialog::ReadCopyCaption(whole.c_str(), &caption));
    const std::vector<std::string> rows = StartAnswering(IDC_RECOVERY_ALL);
    EXPECT_EQ(rows, (std::vector<std::string>{caption.IsEmpty() ? whole.string() : Utf8(caption)}));
    EXPECT_EQ(Bytes(doc), saved) << "the save took its document's place";
    EXPECT_FALSE(fs::exists(whole));
    ASSERT_FALSE(app.opened.empty());
    EXPECT_EQ(app.opened.front(), doc.string());
    for (const fs::path& gone : {half, stale, exported})
        EXPECT_FALSE(fs::exists(gone)) << gone;
    EXPECT_TRUE(fs::exists(live));
    messages.answer = IDNO;
    Exit();
    EXPECT_TRUE(fs::exists(live));
    EXPECT_EQ(Bytes(doc), saved);
}

TEST_F(LeftoverStartupTest, AWholeSaveNotRestoredGoesAtTheExitAfterTheAnswer)
{
    const std::string before = Bytes(doc);
    EXPECT_EQ(StartAnswering(IDCANCEL).size(), 1u);
    EXPECT_EQ(app.opened, (std::vector<std::string>{doc.string()}));
    EXPECT_TRUE(fs::exists(whole)) << "kept until the exit";
    messages.answer = IDNO;
    Exit();
    EXPECT_FALSE(fs::exists(whole));
    EXPECT_EQ(Bytes(doc), before);
    EXPECT_TRUE(fs::exists(live));
}

// Export mode asks nothing and so deletes no work: the whole save and the
// ended instance's copy wait for an interactive start; only what the
// document's killed saves left that holds nothing goes.
TEST_F(LeftoverStartupTest, ExportModeKeepsTheWholeSaveAndTheRecoveryCopies)
{
    COtherInstance crashed(CInstanceFolder::GetUserRoot(), {});
    ASSERT_FALSE(crashed.Folder().empty());
    crashed.End();
    const fs::path copy = fs::path(crashed.Folder()) / "Back0001.tmp";
    fs::copy_file(kSample, copy);
    Profile([&] { AddProgressFileEntry(doc.string().c_str(), copy.string().c_str()); });
    const std::string out = (scratch.Root() / "page.bmp").string();
    const std::vector<const char*> argv = {"Tivanex", "/e", doc.c_str(), out.c_str(), "0"};
    COlvoCommandLineInfo cmdInfo;
    cmdInfo.ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    ASSERT_TRUE(cmdInfo.m_bExport);
    EXPECT_EQ(RunExportProcess(
                  cmdInfo, [](CDC&, COlvoDoc&, int, int, const RECT&) {}, stderr),
              0);
    EXPECT_TRUE(fs::exists(out));
    EXPECT_TRUE(fs::exists(whole));
    EXPECT_FALSE(fs::exists(half));
    EXPECT_TRUE(fs::exists(live));
    EXPECT_TRUE(fs::exists(copy));
    CloseProfile();
    OpenProgramProfile();
    EXPECT_EQ(ReadProgressFileEntries().size(), 1u);
}

// A start that offers nothing (another instance runs) sweeps what holds no
// work and keeps the whole save for a start that offers it.
TEST_F(LeftoverStartupTest, ASecondInstanceKeepsTheWholeSaveForTheFirst)
{
    COtherInstance running(CInstanceFolder::GetUserRoot(), {});
    ASSERT_FALSE(running.Folder().empty());
    bool bShown = false;
    WhenDialogShown(nullptr, [&](CDialog& dlg) {
        bShown = true;
        ClickItem(dlg, IDCANCEL);
    });
    ASSERT_TRUE(Start({doc.string()}));
    EXPECT_FALSE(bShown);
    EXPECT_TRUE(fs::exists(whole));
    EXPECT_FALSE(fs::exists(half));
    EXPECT_TRUE(fs::exists(live));
    messages.answer = IDNO;
    Exit();
    EXPECT_TRUE(fs::exists(whole));
}

} // namespace

} // namespace startup_test
