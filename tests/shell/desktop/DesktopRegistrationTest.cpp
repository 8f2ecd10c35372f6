// Start-up's registration with the desktop in a scratch data folder: what it
// writes (checked by desktop-file-validate and by the desktop's own type
// lookup), that a fresh registration is left alone and a stale one (another
// program path, a changed file) is rewritten, the Exec line's quoting, and
// the notice a failure shows, whose check box turns it off.
#include "shell/desktop/DesktopRegistration.h"

#include "framework/core/CodePage.h"
#include "model/settings/ProgramSettings.h"
#include "resources/Program/DesktopDialogs.h"
#include "resources/Program/ProgramDialogs.h"
#include "tests/support/DialogInput.h"
#include "tests/support/Japanese.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/RunCommand.h"
#include "tests/support/ScratchFolder.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace desktop_registration_test
{

namespace fs = std::filesystem;

namespace
{

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The Exec line of a menu entry.
std::string ExecLine(const fs::path& entry)
{
    std::istringstream in(ReadAll(entry));
    for (std::string line; std::getline(in, line);)
        if (line.rfind("Exec=", 0) == 0)
            return line;
    return {};
}

// What the desktop takes the file for, with only the scratch data folder and
// the system's types known.
std::string FileType(const fs::path& dataHome, const fs::path& file)
{
    std::string out;
    RunCommand("XDG_CURRENT_DESKTOP=GNOME XDG_DATA_HOME=" + Quoted(dataHome) +
                   " XDG_DATA_DIRS=/usr/share /usr/bin/xdg-mime query filetype " + Quoted(file) + " 2>/dev/null",
               out);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

// Runs fn; any modal dialog of ours that opens meanwhile is worked by act
// (or cancelled when act is empty). Whether one opened.
bool RunWatchingDialogs(const std::function<void()>& fn, const std::function<void(CDialog&)>& act = {})
{
    bool bSeen = false;
    QObject scope;
    auto* pTimer = new QTimer(&scope);
    QObject::connect(pTimer, &QTimer::timeout, [&] {
        QWidget* pModal = QApplication::activeModalWidget();
        auto* pDialog = pModal != nullptr ? dynamic_cast<CDialog*>(CWnd::FromWidget(pModal)) : nullptr;
        if (pDialog == nullptr || !pModal->isVisible() || bSeen)
            return;
        bSeen = true;
        if (act)
            act(*pDialog);
        else
            pDialog->EndDialog(IDCANCEL);
    });
    pTimer->start(10);
    fn();
    return bSeen;
}

class DesktopRegistrationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        RegisterProgramDialogs();
        GetProgramSettings().SystemConfig.IgnoreRegisterFailed = FALSE;
    }

    fs::path Data() const { return scratch.Root() / "data"; }
    fs::path Entry() const { return Data() / "applications/tivane.desktop"; }

    CScratchFolder scratch;
};

TEST_F(DesktopRegistrationTest, WritesAnEntryTheDesktopAcceptsAndTypesItKnows)
{
    const std::string program = "/opt/Tivane 2/Tivanex";
    CString failure;
    bool bWritten = false;
    ASSERT_TRUE(RegisterDesktopIntegration(program.c_str(), &failure, &bWritten)) << U(failure);
    EXPECT_TRUE(bWritten);

    for (const char* file :
         {"applications/tivane.desktop", "mime/packages/tivane.xml", "icons/hicolor/scalable/apps/tivane.svg",
          "icons/hicolor/scalable/mimetypes/application-x-tivane-document.svg",
          "icons/hicolor/scalable/mimetypes/text-x-dorv-outline.svg", "mime/mime.cache", "applications/mimeinfo.cache"})
        EXPECT_TRUE(fs::is_regular_file(Data() / file)) << file;
    EXPECT_EQ(ExecLine(Entry()), "Exec=\"/opt/Tivane 2/Tivanex\" %f");

    ASSERT_TRUE(ToolWorks("/usr/bin/desktop-file-validate --help", "desktop-file-utils"));
    std::string out;
    EXPECT_TRUE(RunCommand("/usr/bin/desktop-file-validate " + Quoted(Entry()) + " 2>&1", out)) << out;
    EXPECT_EQ(out, "");
    EXPECT_NE(ReadAll(Data() / "applications/mimeinfo.cache").find("application/x-tivane-document=tivane.desktop"),
              std::string::npos);

    ASSERT_TRUE(ToolWorks("/usr/bin/xdg-mime --version", "xdg-utils"));
    const fs::path doc = scratch.Root() / "tmp/plan.tvx";
    fs::copy_file(fs::path(TIVANE_SOURCE_DIR) / "samples/affinity-diagram.tvx", doc);
    EXPECT_EQ(FileType(Data(), doc), "application/x-tivane-document");
}

TEST_F(DesktopRegistrationTest, FreshIsLeftAloneStaleIsRewritten)
{
    CString failure;
    bool bWritten = false;
    ASSERT_TRUE(RegisterDesktopIntegration("/opt/a/Tivanex", &failure, &bWritten)) << U(failure);
    const auto entryTime = fs::last_write_time(Entry());
    const auto cacheTime = fs::last_write_time(Data() / "mime/mime.cache");

    ASSERT_TRUE(RegisterDesktopIntegration("/opt/a/Tivanex", &failure, &bWritten)) << U(failure);
    EXPECT_FALSE(bWritten);
    EXPECT_EQ(fs::last_write_time(Entry()), entryTime);
    EXPECT_EQ(fs::last_write_time(Data() / "mime/mime.cache"), cacheTime);

    // Another program path: the entry names the new one.
    ASSERT_TRUE(RegisterDesktopIntegration("/opt/b/Tivanex", &failure, &bWritten)) << U(failure);
    EXPECT_TRUE(bWritten);
    EXPECT_EQ(ExecLine(Entry()), "Exec=\"/opt/b/Tivanex\" %f");

    // A type file changed by someone else is put back, and the types rebuilt.
    const fs::path package = Data() / "mime/packages/tivane.xml";
    const std::string ours = ReadAll(package);
    std::ofstream(package, std::ios::trunc) << "<mime-info/>";
    fs::remove(Data() / "mime/mime.cache");
    ASSERT_TRUE(RegisterDesktopIntegration("/opt/b/Tivanex", &failure, &bWritten)) << U(failure);
    EXPECT_TRUE(bWritten);
    EXPECT_EQ(ReadAll(package), ours);
    EXPECT_TRUE(fs::is_regular_file(Data() / "mime/mime.cache"));
}

// The cache tools are optional; one that fails is reported, and the next
// start, finding the cache older than the types, runs it again.
TEST_F(DesktopRegistrationTest, CacheToolsAreOptionalAndAFailedOneIsRunAgain)
{
    const std::string path = std::getenv("PATH");
    const fs::path bin = scratch.Root() / "bin";
    fs::create_directory(bin);
    CString failure;

    setenv("PATH", bin.c_str(), 1); // neither tool there
    EXPECT_TRUE(RegisterDesktopIntegration("/opt/a/Tivanex", &failure)) << U(failure);
    EXPECT_TRUE(fs::is_regular_file(Entry()));
    EXPECT_FALSE(fs::exists(Data() / "mime/mime.cache"));

    std::ofstream(bin / "update-mime-database") << "#!/bin/sh\nexit 3\n";
    fs::permissions(bin / "update-mime-database", fs::perms::owner_all);
    EXPECT_FALSE(RegisterDesktopIntegration("/opt/a/Tivanex", &failure));
    EXPECT_NE(U(failure).find("update-mime-database"), std::string::npos) << U(failure);
    EXPECT_NE(U(failure).find("3"), std::string::npos) << U(failure);

    setenv("PATH", path.c_str(), 1);
    bool bWritten = false;
    EXPECT_TRUE(RegisterDesktopIntegration("/opt/a/Tivanex", &failure, &bWritten)) << U(failure);
    EXPECT_TRUE(bWritten);
    EXPECT_TRUE(fs::is_regular_file(Data() / "mime/mime.cache"));
}

// The Exec line for paths with the characters the entry quotes; each is
// checked by the desktop's own validator as well.
TEST_F(DesktopRegistrationTest, ExecLineQuoting)
{
    const struct
    {
        const char* path;
        const char* exec;
    } cases[] = {
        {"/usr/lib/tivane/Tivanex", R"("/usr/lib/tivane/Tivanex")"},
        {"/home/u/My Apps/Tivanex", R"("/home/u/My Apps/Tivanex")"},
        {"/a\"b/Tivanex", R"("/a\\"b/Tivanex")"},
        {"/a$b`c/Tivanex", R"("/a\\$b\\`c/Tivanex")"},
        {"/a\\b/Tivanex", R"("/a\\\\b/Tivanex")"},
        {"/100%/Tivanex", R"("/100%%/Tivanex")"},
    };
    ASSERT_TRUE(ToolWorks("/usr/bin/desktop-file-validate --help", "desktop-file-utils"));
    for (const auto& c : cases)
    {
        std::string quoted;
        ASSERT_TRUE(QuoteDesktopExec(c.path, quoted)) << c.path;
        EXPECT_EQ(quoted, c.exec) << c.path;

        std::vector<CDesktopFile> files;
        ASSERT_TRUE(MakeDesktopFiles(c.path, files, nullptr)) << c.path;
        const fs::path entry = scratch.Root() / "tmp/tivane.desktop";
        std::ofstream(entry, std::ios::binary | std::ios::trunc) << files.front().m_bytes;
        std::string out;
        EXPECT_TRUE(RunCommand("/usr/bin/desktop-file-validate " + Quoted(entry) + " 2>&1", out)) << c.path << out;
        EXPECT_EQ(out, "") << c.path;
    }
    std::string quoted;
    EXPECT_FALSE(QuoteDesktopExec("/a\nb/Tivanex", quoted));
    EXPECT_FALSE(QuoteDesktopExec("/a\tb/Tivanex", quoted));
    CString failure;
    EXPECT_FALSE(RegisterDesktopIntegration("Tivanex", &failure)); // not a full path
    EXPECT_FALSE(failure.IsEmpty());
}

// A data folder that cannot be made: the notice names what failed; its
// check box, ticked, turns it off for the next start.
TEST_F(DesktopRegistrationTest, FailureShowsTheNoticeWhoseCheckBoxTurnsItOff)
{
    const fs::path blocker = scratch.Root() / "tmp/blocker";
    std::ofstream(blocker) << "a file where a folder should be";
    setenv("XDG_DATA_HOME", (blocker / "data").c_str(), 1);

    CString failure;
    EXPECT_FALSE(RegisterDesktopIntegration("/opt/a/Tivanex", &failure));
    EXPECT_NE(U(failure).find((blocker / "data").string()), std::string::npos) << U(failure);

    CString shown;
    bool bShot = false;
    EXPECT_TRUE(RunWatchingDialogs([] { RegisterDesktopAtStartup("/opt/a/Tivanex"); },
                                   [&](CDialog& dlg) {
                                       shown = ItemText(dlg, IDC_REGISTRATION_FAILURE);
                                       ClickItem(dlg, IDC_REGISTRATION_DONT_SHOW);
                                       PumpPending();
                                       bShot = SaveDialogScreenshot(
                                           dlg, QStringLiteral(TIVANE_BINARY_DIR "/dialog-823-registration.png"));
                                       ClickItem(dlg, IDOK);
                                   }));
    EXPECT_EQ(shown, failure);
    EXPECT_TRUE(bShot);
    EXPECT_EQ(GetProgramSettings().SystemConfig.IgnoreRegisterFailed, TRUE);

    // Turned off: the next failing start shows nothing.
    EXPECT_FALSE(RunWatchingDialogs([] { RegisterDesktopAtStartup("/opt/a/Tivanex"); }));

    // Left unticked, the setting stays off and the notice comes again.
    GetProgramSettings().SystemConfig.IgnoreRegisterFailed = FALSE;
    EXPECT_TRUE(RunWatchingDialogs([] { RegisterDesktopAtStartup("/opt/a/Tivanex"); },
                                   [](CDialog& dlg) { ClickItem(dlg, IDOK); }));
    EXPECT_EQ(GetProgramSettings().SystemConfig.IgnoreRegisterFailed, FALSE);
}

} // namespace

} // namespace desktop_registration_test
