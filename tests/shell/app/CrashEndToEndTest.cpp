// A crash from start to end: a forked child installs the program's crash
// reporting and faults; the handler starts this test program again as the
// report process, where the probe below works its dialogs as a user would
// (a description, then 終了), and the report it leaves is read here.
#include "shell/app/CrashReport.h"

#include "TivaneVersion.h"
#include "framework/crash/CrashHandler.h"
#include "resources/Program/ProgramDialogs.h"
#include "resources/Program/ShellDialogs.h"
#include "tests/support/DialogInput.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace crash_end_to_end_test
{

namespace
{

std::vector<std::string> OwnCommandLine()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::vector<std::string> args;
    for (std::string arg; std::getline(in, arg, '\0');)
        args.push_back(arg);
    return args;
}

volatile int* g_pNowhere = nullptr;

// The report process: runs only when the handler started this program.
TEST(CrashReporterProbe, WorksTheDialogsWhenStartedByTheHandler)
{
    std::vector<std::string> args = OwnCommandLine();
    if (args.size() < 4 || args[1] != "--crash-report")
        GTEST_SKIP() << "started by CrashEndToEnd";
    EnsureQtApp();
    RegisterProgramDialogs();
    WhenDialogShown(nullptr, [](CDialog& report) {
        report.SetDlgItemText(IDC_CRASH_DESCRIPTION, "  probe line  \n");
        WhenDialogShown(&report, [](CDialog& finished) { ClickItem(finished, IDCANCEL); });
        ClickItem(report, IDOK);
    });
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    int nExit = 0;
    const bool bAsked = RunCrashReporterIfAsked(static_cast<int>(args.size()), argv.data(), &nExit);
    std::ofstream(std::getenv("CRASH_PROBE_MARKER")) << bAsked << " " << nExit;
}

TEST(CrashEndToEnd, TheReportHoldsTheSystemTheDescriptionTheFaultAndTheStack)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "a sanitizer build takes the fatal signals itself";
#endif
    CScratchFolder scratch;
    const auto marker = scratch.Root() / "marker";
    setenv("CRASH_PROBE_MARKER", marker.c_str(), 1);
    setenv("GTEST_FILTER", "CrashReporterProbe.*", 1);
    // The report process runs the probe whichever shard of this program
    // this test fell to.
    unsetenv("GTEST_TOTAL_SHARDS");
    unsetenv("GTEST_SHARD_INDEX");
    const pid_t pid = fork();
    if (pid == 0)
    {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        InstallCrashReporting("Tivanex");
        *g_pNowhere = 1;
        _exit(99);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    unsetenv("GTEST_FILTER");
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(SIGSEGV, WTERMSIG(status));
    for (int i = 0; i < 300 && !std::filesystem::exists(marker); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::ifstream in(marker);
    std::string result((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ("1 -1", result);

    // The report waits in the report process's folder; the crashed one's
    // is left empty.
    std::vector<std::filesystem::path> reports;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(scratch.Root() / "cache"))
        if (entry.path().extension() == ".dmp")
            reports.push_back(entry.path());
    ASSERT_EQ(1u, reports.size());
    EXPECT_EQ("test_shell_app.dmp", reports[0].filename());
    // A copy for a person to read.
    std::filesystem::copy_file(reports[0], TIVANE_BINARY_DIR "/crash-report-sample.dmp",
                               std::filesystem::copy_options::overwrite_existing);
    std::ifstream report(reports[0]);
    std::vector<std::string> lines;
    for (std::string line; std::getline(report, line);)
        lines.push_back(line);
    const std::string dashes(kCrashDashCount, '-');
    const auto firstDashes = std::find(lines.begin(), lines.end(), dashes);
    ASSERT_NE(lines.end(), firstDashes);
    ASSERT_LT(firstDashes + 5, lines.end());
    EXPECT_EQ("probe line", firstDashes[1]);
    EXPECT_EQ(dashes, firstDashes[2]);
    EXPECT_EQ("", firstDashes[3]);
    EXPECT_TRUE(std::regex_match(firstDashes[4], std::regex("test_shell_app caused SIGSEGV .*"))) << firstDashes[4];
    EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(\d{4}/\d\d/\d\d\([A-Za-z]+\) \d\d:\d\d:\d\d)")));
    EXPECT_TRUE(std::regex_match(lines[3], std::regex(R"(CPU         : .*)")));
    EXPECT_NE(lines.end(),
              std::find(lines.begin(), lines.end(), "test_shell_app: " + std::string(TIVANE_FILE_VERSION) + " "));
    EXPECT_TRUE(std::regex_search(lines.back(), std::regex(R"(\[0x[0-9a-f]+\]$)"))) << lines.back();
}

} // namespace

} // namespace crash_end_to_end_test
