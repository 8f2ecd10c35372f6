// A forked child installs the handler and is ended by each fatal signal; the
// report it leaves is compared line by line with the varying fields masked,
// and a stand-in report program records how it was started.
#include "framework/crash/CrashHandler.h"

#include "foundation/text/Numbering.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace crash_handler_test
{

namespace
{

// These texts frame the memory block of the report: ExpectReportFormat looks for the three lines
// of kBefore right after the date and those of kAfter right after "Memory in use". Spaces at line
// ends count, since whole lines are matched.
const char kBefore[] = "User Name   : Tester\nCompany     : \nCPU         : Pentium Family 6 Model 85 Stepping 7\n";
const char kAfter[] = "OS          : Test OS\nDisplay     : 1920 x 1080 x 24 x 1\nTivanex     : 1.2.3.0 \n";

std::vector<std::string> Lines(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Splits the stub's record at its NUL bytes, so an argument with spaces or line breaks stays one
// entry. A missing file gives an empty list.
std::vector<std::string> RecordedArgs(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> args;
    for (std::string arg; std::getline(in, arg, '\0');)
        args.push_back(arg);
    return args;
}

// Volatile, so the compiler cannot work out the division, the bad address or the end of the
// recursion beforehand and drop the fault.
volatile int g_nZero = 0;

// Uses up the stack. The end test compares n with -1, which counting up from 0 does not meet
// before the stack is gone: each call holds at least 1024 bytes, so 8 MB last for fewer than 8192
// calls. Adding pad[0] after the call keeps the recursion from becoming a loop.
int Recurse(int n)
{
    volatile char pad[1024];
    pad[0] = static_cast<char>(n);
    if (n == g_nZero - 1)
        return 0;
    return Recurse(n + 1) + pad[0];
}

// Ends the process with the signal the way a real fault would where one can
// be made; the others are raised.
[[noreturn]] void Fault(int sig, const std::filesystem::path& scratch)
{
    switch (sig)
    {
    // The store goes to 0 + 16, that is 0x10, in a page that is not mapped; the report has to name
    // just this address.
    case SIGSEGV:
        *reinterpret_cast<volatile int*>(static_cast<uintptr_t>(g_nZero) + 16) = 1;
        break;
    case SIGBUS: {
        // A mapping past the end of its file.
        const std::string file = (scratch / "empty").string();
        // The new file has no bytes, yet mapping a page of it succeeds; only the store into that
        // page raises SIGBUS.
        const int fd = open(file.c_str(), O_RDWR | O_CREAT, 0600);
        auto* p = static_cast<volatile char*>(mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
        p[0] = 1;
        break;
    }
    case SIGFPE:
        g_nZero = 10 / g_nZero;
        break;
    case SIGABRT:
        std::abort();
    // SIGILL comes here. A raised signal carries code -6 on Linux and no fault address, so the
    // case table masks the address for it.
    default:
        raise(sig);
    }
    // Reached only if the signal did not end the process. The parent then sees a normal exit, and
    // its failed assertion prints the wait status 99 * 256 = 25344; a failed install shows as 98 *
    // 256 = 25088.
    _exit(99);
}

class CrashHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_report = scratch.Root() / "Tivanex.dmp";
        m_stub = scratch.Root() / "reporter";
        // The stub writes next to itself: its arguments, each closed by a NUL, then the line with
        // its parent's mask of caught signals. That line can be read only while the crashed
        // process still exists.
        std::ofstream(m_stub) << "#!/bin/sh\n"
                                 ": > \"$0.argv\"\n"
                                 "for a in \"$0\" \"$@\"; do printf '%s\\0' \"$a\" >> \"$0.argv\"; done\n"
                                 // What the crashed process still catches.
                                 "grep SigCgt /proc/$PPID/status > \"$0.caught\"\n";
        // A file made by a stream has no execute permission. The temporary stream is closed by
        // now, so the script is complete before a child starts it.
        chmod(m_stub.c_str(), 0755);
        m_record = m_stub.string() + ".argv";
    }

    // Runs a child that installs the handler and faults; its wait status.
    int CrashChild(int sig, bool bOverflow = false)
    {
        // Handler, texts and fault stay in the child, so the test process keeps its own signal
        // handling. The child leaves by _exit, which skips the exit handlers and unwritten buffers
        // copied from the parent.
        const pid_t pid = fork();
        if (pid == 0)
        {
            // The test's own stderr stays quiet.
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDERR_FILENO);
            SetCrashReportTexts(kBefore, kAfter);
            SetCrashReportUtcOffset(9 * 3600);
            CCrashSetup setup;
            setup.reportPath = m_report.string();
            setup.program = m_stub.string();
            setup.args = {"Tivanex", "--crash-report"};
            if (!InstallCrashHandler(setup))
                _exit(98);
            if (bOverflow)
                _exit(Recurse(0));
            Fault(sig, scratch.Root());
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    }

    CScratchFolder scratch;
    std::filesystem::path m_report;
    std::filesystem::path m_record;
    std::filesystem::path m_stub;
};

void ExpectReportFormat(const std::vector<std::string>& lines, const char* signalName)
{
    const std::string dashes(kCrashDashCount, '-');
    // "%12s" of a size text.
    const char* const kAmount = R"((?=.{12,}$) *\d[\d,]*K?B)";
    // Masked: the date, the memory amounts, the fault's address, the
    // registers and the frames.
    const std::vector<std::string> expected = {
        R"(\d{4}/\d\d/\d\d\((Sun|Mon|Tues|Wednes|Thurs|Fri|Satur)day\) \d\d:\d\d:\d\d)",
        R"(User Name   : Tester)",
        R"(Company     : )",
        R"(CPU         : Pentium Family 6 Model 85 Stepping 7)",
        R"(Memory      :)",
        std::string("              Total physical memory: ") + kAmount,
        std::string("              Free physical memory:  ") + kAmount,
        std::string("              Total paging file:     ") + kAmount,
        std::string("              Free paging file:      ") + kAmount,
        std::string("              Total virtual memory:  ") + kAmount,
        std::string("              Free virtual memory:   ") + kAmount,
        R"(              Memory in use:         [ \d]{9}\d%)",
        R"(OS          : Test OS)",
        R"(Display     : 1920 x 1080 x 24 x 1)",
        R"(Tivanex     : 1\.2\.3\.0 )",
        "",
        dashes,
        dashes,
        "",
        std::string("reporter caused ") + signalName + ".*",
        "",
        R"(RAX=[0-9A-F]{16}  RBX=[0-9A-F]{16}  RCX=[0-9A-F]{16}  RDX=[0-9A-F]{16})",
    };
    // The asserts guard the indexing below: expected has 22 entries, so at least 27 lines must be
    // there. A failed one leaves only this helper, not the calling test.
    ASSERT_GT(lines.size(), expected.size() + 4);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(std::regex_match(lines[i], std::regex(expected[i]))) << "line " << i << ": " << lines[i];
    // The registers end with an empty line; the frames follow, one a line.
    size_t i = expected.size();
    while (i < lines.size() && !lines[i].empty())
        ++i;
    ASSERT_LT(i + 1, lines.size());
    // Four more register lines follow the RAX line, at indexes 22 to 25, which puts the empty line
    // at 26 and the first frame at 27.
    EXPECT_EQ(i, expected.size() + 4);
    for (++i; i < lines.size(); ++i)
        EXPECT_TRUE(std::regex_match(lines[i], std::regex(R"(.*\[0x[0-9a-f]+\])"))) << lines[i];
}

TEST_F(CrashHandlerTest, EachSignalWritesTheReportStartsTheReporterAndEndsTheProcessWithIt)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "a sanitizer build takes the fatal signals itself";
#endif
    // Each name is spliced into a regular expression, hence the escaped parentheses.
    const struct
    {
        int sig;
        const char* name;
    } cases[] = {
        {SIGSEGV, "SIGSEGV \\(segmentation fault\\), code 1, at address 0000000000000010"},
        {SIGBUS, "SIGBUS \\(bus error\\), code 2, at address [0-9A-F]{16}"},
        {SIGFPE, "SIGFPE \\(arithmetic error\\), code 1, at address [0-9A-F]{16}"},
        {SIGILL, "SIGILL \\(illegal instruction\\), code -6, at address [0-9A-F]{16}"},
        {SIGABRT, "SIGABRT \\(abort\\), code -6"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sig);
        // The handler leaves a file that already has this name alone, so the report of the
        // previous case must go first; a stale record could pass for a new one.
        std::filesystem::remove(m_report);
        std::filesystem::remove(m_record);
        const int status = CrashChild(c.sig);
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(c.sig, WTERMSIG(status));
        ExpectReportFormat(Lines(m_report), c.name);
        struct stat st
        {
        };
        ASSERT_EQ(0, stat(m_report.c_str(), &st));
        EXPECT_EQ(0600u, st.st_mode & 0777);
        const std::vector<std::string> args = RecordedArgs(m_record);
        ASSERT_EQ(4u, args.size());
        // A script sees its own path as $0, whatever argv[0] was.
        EXPECT_EQ(m_stub.string(), args[0]);
        EXPECT_EQ("--crash-report", args[1]);
        EXPECT_EQ(m_report.string(), args[2]);
        EXPECT_TRUE(std::regex_match(args[3], std::regex(R"(\d+)")));
        // While the report process runs, a second fault would end the
        // crashed one: none of the five signals is caught any more.
        const std::vector<std::string> caught = Lines(m_stub.string() + ".caught");
        ASSERT_EQ(1u, caught.size());
        // The line reads "SigCgt:" and a hexadecimal mask in which bit sig - 1 stands for signal
        // sig: SIGSEGV, number 11, is 0x400.
        const unsigned long long mask = std::stoull(caught[0].substr(caught[0].find(':') + 1), nullptr, 16);
        for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
            EXPECT_EQ(0u, mask & (1ULL << (sig - 1))) << sig;
    }
}

// With the stack used up there is no room on it for a handler's frame, so the signal would end the
// process without a report unless the handler ran on a stack of its own. Code and address are left
// open here.
TEST_F(CrashHandlerTest, AStackOverflowIsReportedFromTheSpareStack)
{
    const int status = CrashChild(SIGSEGV, true);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(SIGSEGV, WTERMSIG(status));
    ExpectReportFormat(Lines(m_report), "SIGSEGV .*");
}

TEST_F(CrashHandlerTest, AFileOrLinkAtTheReportsNameIsNeitherWrittenNorFollowed)
{
    const auto target = scratch.Root() / "target";
    for (bool bLink : {false, true})
    {
        SCOPED_TRACE(bLink);
        std::filesystem::remove(m_report);
        std::filesystem::remove(m_record);
        std::filesystem::remove(target);
        // The link points at a file that does not exist, so following it while creating the report
        // would make the target appear.
        if (bLink)
            std::filesystem::create_symlink(target, m_report);
        else
            std::ofstream(m_report) << "earlier";
        const int status = CrashChild(SIGSEGV);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(SIGSEGV, WTERMSIG(status));
        EXPECT_FALSE(std::filesystem::exists(target));
        if (!bLink)
        {
            EXPECT_EQ(std::vector<std::string>{"earlier"}, Lines(m_report));
        }
        // No report, no reporter.
        EXPECT_FALSE(std::filesystem::exists(m_record));
    }
}

TEST(CrashReportFormat, MemoryAmountsReadAsTheFileListsSizesAndGoPastFourGigabytes)
{
    // Up to the largest 32-bit value the file list's own formatter supplies the expected text;
    // larger amounts are compared with fixed texts, such as 16699387904 / 1024 = 16,307,996.
    for (unsigned n : {0u, 1023u, 1024u, 5000u, 1023999u, 1024000u, 2000000u, 1048575999u, 4294967295u})
    {
        char buf[40];
        FormatCrashMemoryAmount(n, buf, sizeof(buf));
        EXPECT_EQ(std::string(FormatFileSize(n, false).GetString()), buf) << n;
    }
    const struct
    {
        unsigned long long n;
        const char* text;
    } wide[] = {
        {16699387904ULL, "16,307,996KB"},
        {1ULL << 47, "137,438,953,472KB"},
    };
    for (const auto& c : wide)
    {
        char buf[40];
        FormatCrashMemoryAmount(c.n, buf, sizeof(buf));
        EXPECT_STREQ(c.text, buf);
    }
    // 2^40 bytes are 1,073,741,824KB; six bytes hold the first five characters and the terminator.
    char small[6];
    FormatCrashMemoryAmount(1ULL << 40, small, sizeof(small));
    EXPECT_STREQ("1,073", small);
}

TEST(CrashReportFormat, DatesInLocalTimeWithEnglishWeekdays)
{
    // The offset is added before the date is split, so it can change day and weekday: midnight UTC
    // on 29 February 2000 less 3600 seconds is Monday the 28th, 23:00. The year 2000 has a leap
    // day and 2100 has none.
    const struct
    {
        long long t;
        long offset;
        const char* text;
    } cases[] = {
        {0, 0, "1970/01/01(Thursday) 00:00:00"},           {951782400, 9 * 3600, "2000/02/29(Tuesday) 09:00:00"},
        {951782400, -3600, "2000/02/28(Monday) 23:00:00"}, {1798761599, 0, "2026/12/31(Thursday) 23:59:59"},
        {4107542400, 0, "2100/03/01(Monday) 00:00:00"},
    };
    for (const auto& c : cases)
    {
        char buf[64];
        FormatCrashDate(c.t, c.offset, buf, sizeof(buf));
        EXPECT_STREQ(c.text, buf) << c.t;
    }
}

} // namespace

} // namespace crash_handler_test
