// The report process's side of a crash: a report left in an instance folder
// is taken, described, mailed or shown through stand-ins for xdg-email and
// xdg-open first on PATH (each records its argument vector), or deleted on
// Cancel. Also the system report's lines and the module versions.
#include "shell/app/CrashReport.h"

#include "TivaneVersion.h"
#include "foundation/files/TempFiles.h"
#include "foundation/files/Version.h"
#include "framework/core/CodePage.h"
#include "framework/crash/CrashHandler.h"
#include "framework/mail/Mail.h"
#include "framework/os/InstanceFolder.h"
#include "framework/win/Progress.h"
#include "resources/Program/ProgramDialogs.h"
#include "resources/Program/ShellDialogs.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "shell/app/CrashDialogs.h"
#include "tests/support/DialogInput.h"
#include "tests/support/Japanese.h"
#include "tests/support/QtApp.h"
#include "tests/support/RunCommand.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace crash_report_test
{

namespace
{

// Built from the handler's own dash count, so the fixture's report and the expected texts follow
// that count.
const std::string kDashes(kCrashDashCount, '-');

// Reads the raw bytes, so the zero bytes in a stub's record survive. A file that can't be opened
// gives an empty string, not a failure.
std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A closing newline adds no empty last line, while blank lines inside the text are kept:
// "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (std::istringstream in(text); std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// MakeReport puts a report into the folder of m_crashed, then RunReporter or a dialog built by the
// test works on it, and Recorded tells what the stubs were given. The scratch folder is declared
// first and is therefore destroyed last, after m_crashed.
class CrashReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        RegisterProgramDialogs();
        // getenv returns null for an unset variable, and a std::string can't be made from that.
        const char* path = std::getenv("PATH");
        m_savedPath = path != nullptr ? path : "";
        m_bin = scratch.Root() / "bin";
        std::filesystem::create_directory(m_bin);
        // One script serves both tools, since it names its record after the name it was started
        // by, such as xdg-open.argv. It empties the record on each start, so only the latest call
        // is kept, and ends each argument with a zero byte, so spaces and line breaks inside an
        // argument survive.
        for (const char* tool : {"xdg-email", "xdg-open"})
        {
            const auto stub = m_bin / tool;
            std::ofstream(stub)
                << "#!/bin/sh\n"
                   ": > \"$STUB_DIR/$(basename \"$0\").argv\"\n"
                   "for a in \"$@\"; do printf '%s\\0' \"$a\" >> \"$STUB_DIR/$(basename \"$0\").argv\"; "
                   "done\n";
            // A file made by ofstream has no execute permission, and the shell lookup would pass
            // it over. The stream above was a temporary, so the script is already written and
            // closed here.
            chmod(stub.c_str(), 0755);
        }
        setenv("STUB_DIR", scratch.Root().c_str(), 1);
        // The stubs' folder comes first and hides installed tools of the same names. The system
        // folders stay behind it because the script itself needs basename.
        setenv("PATH", (m_bin.string() + ":/usr/bin:/bin").c_str(), 1);
        // Follows the change of PATH here and in TearDown, so that the mail code starts afresh
        // under the new value.
        UnloadMailApi();
    }
    void TearDown() override
    {
        setenv("PATH", m_savedPath.c_str(), 1);
        UnloadMailApi();
    }

    // The zero byte after each argument ends it, so an empty argument is kept and nothing extra
    // follows the last one. Before the stub has run there is no record, and the result is empty; a
    // test can poll on that.
    std::vector<std::string> Recorded(const char* tool) const
    {
        std::vector<std::string> args;
        std::istringstream in(ReadAll(scratch.Root() / (std::string(tool) + ".argv")));
        for (std::string arg; std::getline(in, arg, '\0');)
            args.push_back(arg);
        return args;
    }

    // A report as the handler leaves it, in the folder of an instance that
    // crashed.
    std::string MakeReport()
    {
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and this
        // function has to return a path.
        EXPECT_TRUE(m_crashed.Create(CInstanceFolder::GetUserRoot()));
        const std::string path = m_crashed.GetPath().GetString() + std::string("/Tivanex.dmp");
        // The two dash lines stand directly together because no description has been put in yet.
        // The temporary stream closes at the end of the statement, so the whole report is on disk
        // before anyone opens it.
        std::ofstream(path, std::ios::binary) << "2026/12/16(Wednesday) 07:00:00\nUser Name   : Tester\n"
                                              << "\n"
                                              << kDashes << "\n"
                                              << kDashes << "\n\n"
                                              << "Tivanex caused SIGSEGV (segmentation fault).\n\n"
                                              << "RAX=0000000000000000\n\n"
                                              << "Tivanex(main+0x10)[0x1000]\n"
                                              << "libc.so.6(+0x2000)[0x2000]\n";
        chmod(path.c_str(), 0600);
        return path;
    }

    // Runs the report process's part in this process; its exit status.
    int RunReporter(const std::string& path, int* pnAck = nullptr)
    {
        // The reporter gets the write end as a number in its last argument. It runs in this same
        // process, so the number is valid there without any inheriting.
        int ack[2] = {-1, -1};
        EXPECT_EQ(0, pipe(ack));
        const std::string fd = std::to_string(ack[1]);
        // The strings own the characters that argv points at, so this vector must stay unchanged
        // until the reporter has returned.
        std::vector<std::string> args = {"Tivanex", "--crash-report", path, fd};
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        // Ends the array as main's argv ends; the count passed on is args.size(), 4, and leaves
        // this entry out.
        argv.push_back(nullptr);
        int nExit = 0;
        EXPECT_TRUE(RunCrashReporterIfAsked(static_cast<int>(args.size()), argv.data(), &nExit));
        char byte = 0;
        // The reporter closed its end; a byte came first when it took the
        // report.
        close(ack[1]);
        // With the write end closed the read has nothing to wait for: a byte sent earlier is still
        // in the pipe and gives 1, and a reporter that sent none gives 0.
        const ssize_t n = read(ack[0], &byte, 1);
        close(ack[0]);
        if (pnAck != nullptr)
            *pnAck = static_cast<int>(n);
        return nExit;
    }

    CScratchFolder scratch;
    // Stands for the crashed process's folder. It differs from GetTempFolder(), the reporter's
    // own, which lets the tests see the report move from one to the other.
    CInstanceFolder m_crashed;
    std::filesystem::path m_bin;
    std::string m_savedPath;
};

TEST_F(CrashReportTest, CancelEndsWithoutAReport)
{
    const std::string path = MakeReport();
    // Set up before the reporter runs, because RunReporter returns only once the dialog has been
    // closed from in here.
    WhenDialogShown(nullptr, [](CDialog& dlg) {
        EXPECT_TRUE(SaveDialogScreenshot(dlg, QStringLiteral(TIVANE_BINARY_DIR "/dialog-819-crash-report.png")));
        ClickItem(dlg, IDCANCEL);
    });
    int nAck = 0;
    EXPECT_EQ(-1, RunReporter(path, &nAck));
    EXPECT_EQ(1, nAck);
    EXPECT_FALSE(std::filesystem::exists(path));
    // The program's paths are code page 932 bytes, while the file system calls here take UTF-8.
    // The folder's path already ends in a separator, so the file name is simply appended.
    const std::string own = Cp932ToUtf8(GetTempFolder().GetString());
    EXPECT_FALSE(std::filesystem::exists(own + "Tivanex.dmp"));
}

TEST_F(CrashReportTest, TheDescriptionLandsTrimmedBetweenTheDashLinesAndTheReportIsMailed)
{
    const std::string path = MakeReport();
    const std::string own = Cp932ToUtf8(GetTempFolder().GetString()) + "Tivanex.dmp";
    CString strShown;
    WhenDialogShown(nullptr, [&](CDialog& report) {
        // Mixes spaces and tabs at both ends of the lines with a last line break that has nothing
        // after it. Three clean lines must come out, with no blank fourth.
        report.SetDlgItemText(IDC_CRASH_DESCRIPTION,
                              J("  カードを三枚選んで  \r\n\tグループ化した\t\r\n 落ちました \r\n"));
        // The wait for the second dialog has to be in place before OK is clicked below, since that
        // click brings the dialog up.
        WhenDialogShown(&report, [&](CDialog& finished) {
            strShown = ItemText(finished, IDC_CRASH_TEXT);
            EXPECT_TRUE(finished.GetDlgItem(IDOK)->IsWindowEnabled());
            EXPECT_TRUE(
                SaveDialogScreenshot(finished, QStringLiteral(TIVANE_BINARY_DIR "/dialog-820-crash-finished.png")));
            ClickItem(finished, IDOK);
        });
        ClickItem(report, IDOK);
    });
    // Mailing ends with the same status as Cancel, so only the files and the recorded mail tell
    // the two apart.
    EXPECT_EQ(-1, RunReporter(path));

    // The report moved into the reporter's own folder.
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_TRUE(std::filesystem::exists(own));
    EXPECT_EQ(CString(own.c_str()) + LoadProgramString(40212), strShown);
    EXPECT_EQ(std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
              std::filesystem::status(own).permissions());
    const std::vector<std::string> lines = SplitLines(ReadAll(own));
    // Only the three description lines are new, between the two dash lines; everything before and
    // after must be as MakeReport wrote it.
    const std::vector<std::string> expected = {"2026/12/16(Wednesday) 07:00:00",
                                               "User Name   : Tester",
                                               "",
                                               kDashes,
                                               Cp932ToUtf8(J("カードを三枚選んで").GetString()),
                                               Cp932ToUtf8(J("グループ化した").GetString()),
                                               Cp932ToUtf8(J("落ちました").GetString()),
                                               kDashes,
                                               "",
                                               "Tivanex caused SIGSEGV (segmentation fault).",
                                               "",
                                               "RAX=0000000000000000",
                                               "",
                                               "Tivanex(main+0x10)[0x1000]",
                                               "libc.so.6(+0x2000)[0x2000]"};
    // The report is stored in code page 932. Splitting it before the conversion is sound, since a
    // newline byte can't be the second half of a character there.
    std::vector<std::string> utf8;
    for (const std::string& line : lines)
        utf8.push_back(Cp932ToUtf8(line));
    EXPECT_EQ(expected, utf8);

    const std::vector<std::string> mail = Recorded("xdg-email");
    const std::string version = Cp932ToUtf8(GetProgramVersionText("%s.%s.%s %s").GetString());
    // The body is only the first line of the description; the rest travels in the attached report.
    // The attachment is the moved file, not the path the reporter was started with.
    const std::vector<std::string> expectedMail = {
        "--utf8",   "--subject", "Tivane問題報告： " + version, "--body", "カードを三枚選んで",
        "--attach", own,         "support@selvark.example"};
    EXPECT_EQ(expectedMail, mail);
}

// Return would normally press a dialog's default button. Here it has to reach the edit field, so
// the dialog must still be open after the second word is typed.
TEST_F(CrashReportTest, EnterInTheDescriptionStartsANewLine)
{
    CCrashReportDialog dlg;
    bool bStillOpen = false;
    const INT_PTR nResult = RunModal(dlg, [&] {
        QWidget* w = ItemWidget(dlg, IDC_CRASH_DESCRIPTION);
        w->setFocus();
        QTest::keyClicks(w, "one");
        QTest::keyClick(w, Qt::Key_Return);
        QTest::keyClicks(w, "two");
        PumpPending();
        bStillOpen = dlg.GetWidget()->isVisible();
        ClickItem(dlg, IDOK);
    });
    EXPECT_TRUE(bStillOpen);
    EXPECT_EQ(IDOK, nResult);
    CString text = dlg.m_strDescription;
    // Lets the comparison hold whichever of the two line ends the edit field hands back.
    text.Replace("\r\n", "\n");
    EXPECT_EQ(CString("one\ntwo"), text);
}

TEST_F(CrashReportTest, ATrialVersionMailsTheDevelopersToo)
{
    const std::string path = MakeReport();
    // What follows the space in the version decides: with nothing there the mail goes to one
    // address, with "RC2" or "β1" to two.
    const struct
    {
        const char* version;
        std::vector<std::string> to;
    } cases[] = {
        {"1.2.3 ", {"support@selvark.example"}},
        {"1.2.3 RC2", {"support@selvark.example", "develop@selvark.example"}},
        {"1.2.3 β1", {"support@selvark.example", "develop@selvark.example"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.version);
        // The version is passed in directly, so the cases don't depend on the version this program
        // was built with.
        CCrashFinishedDialog dlg(path.c_str(), "first", J(c.version));
        EXPECT_EQ(IDOK, RunModal(dlg, [&] { ClickItem(dlg, IDOK); }));
        const std::vector<std::string> mail = Recorded("xdg-email");
        // Guards the step back from end() below, which would leave the vector if fewer arguments
        // had been recorded.
        ASSERT_GE(mail.size(), c.to.size());
        // The addresses are the last arguments. In the first case only the last one is taken, so a
        // second address added by mistake would stand there and fail the comparison.
        EXPECT_EQ(c.to, std::vector<std::string>(mail.end() - static_cast<long>(c.to.size()), mail.end()));
        // Index 2 is the subject's text, after --utf8 and --subject.
        EXPECT_EQ(std::string("Tivane問題報告： ") + c.version, mail[2]);
    }
}

TEST_F(CrashReportTest, WithoutAMailProgramTheMailButtonIsOff)
{
    // The system's own xdg-email stays out of reach too.
    std::filesystem::remove(m_bin / "xdg-email");
    setenv("PATH", m_bin.c_str(), 1);
    const std::string path = MakeReport();
    CCrashFinishedDialog dlg(path.c_str(), "", "1.2.3 ");
    // Starts as true, so the test also fails if the dialog was never shown.
    bool bEnabled = true;
    RunModal(dlg, [&] {
        bEnabled = dlg.GetDlgItem(IDOK)->IsWindowEnabled();
        ClickItem(dlg, IDCANCEL);
    });
    EXPECT_FALSE(bEnabled);
}

TEST_F(CrashReportTest, ShowingTheReportOpensAPrivateTextCopy)
{
    const std::string path = MakeReport();
    CCrashFinishedDialog dlg(path.c_str(), "", "1.2.3 ");
    const std::string copy = m_crashed.GetPath().GetString() + std::string("/Tivanex.txt");
    RunModal(dlg, [&] {
        ClickItem(dlg, IDC_CRASH_NOTEPAD);
        // The click may return before the stub has finished, so events are pumped until its one
        // argument is on record.
        PumpUntil([&] { return Recorded("xdg-open").size() == 1; });
        ClickItem(dlg, IDCANCEL);
    });
    EXPECT_EQ(std::vector<std::string>{copy}, Recorded("xdg-open"));
    EXPECT_EQ(ReadAll(path), ReadAll(copy));
    // The desktop's own reading of the copy: text, which it opens in an
    // editor.
    std::string type;
    ASSERT_TRUE(RunCommand("/usr/bin/xdg-mime query filetype '" + copy + "'", type)) << type;
    EXPECT_EQ("text/plain\n", type);
    EXPECT_EQ(std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
              std::filesystem::status(copy).permissions());
}

// Three paths are refused: a report outside, a link inside that leads to it, and a file inside
// with another extension. Each still gives a byte on the pipe, so it is the status 2 that tells a
// refusal.
TEST_F(CrashReportTest, OnlyReportsInAnInstanceFolderAreTaken)
{
    const std::string inside = MakeReport();
    const auto outside = scratch.Root() / "Tivanex.dmp";
    std::ofstream(outside) << "not ours";
    const auto link = std::filesystem::path(m_crashed.GetPath().GetString()) / "Link.dmp";
    std::filesystem::create_symlink(outside, link);
    const auto text = std::filesystem::path(m_crashed.GetPath().GetString()) / "Notes.txt";
    std::ofstream(text) << "not a report";
    for (const std::filesystem::path& given : {outside, link, text})
    {
        SCOPED_TRACE(given);
        int nAck = 0;
        EXPECT_EQ(2, RunReporter(given.string(), &nAck));
        EXPECT_EQ(1, nAck);
    }
    EXPECT_EQ("not ours", ReadAll(outside));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(std::filesystem::exists(text));
    EXPECT_TRUE(std::filesystem::exists(inside));

    // Any other command line is not the reporter's.
    char name[] = "Tivanex", arg[] = "plan.tvx";
    char* argv[] = {name, arg, nullptr};
    // A value the reporter wouldn't set by chance, to show that the status is left alone when the
    // function returns false.
    int nExit = 7;
    EXPECT_FALSE(RunCrashReporterIfAsked(2, argv, &nExit));
    EXPECT_EQ(7, nExit);
}

TEST_F(CrashReportTest, TheProgressDialogCountsTheLines)
{
    // This dialog isn't modal: it is stepped from here while on screen and has to be destroyed by
    // hand. Two single steps in a range of 0 to 4 must give position 2.
    CCrashProgressDialog dlg;
    ASSERT_TRUE(dlg.CreateCentred());
    dlg.Progress()->SetRange32(0, 4);
    dlg.Progress()->StepIt();
    dlg.Progress()->StepIt();
    EXPECT_EQ(2, dlg.Progress()->GetPos());
    EXPECT_TRUE(dlg.GetWidget()->isVisible());
    EXPECT_TRUE(SaveDialogScreenshot(dlg, QStringLiteral(TIVANE_BINARY_DIR "/dialog-818-crash-progress.png")));
    dlg.DestroyWindow();
}

// A lone carriage return ends a line too, so "a\r\rb" keeps its blank middle line, whereas a line
// break at the very end adds none.
TEST(CrashDescription, LinesAreTrimmedAndPutAfterTheFirstDashLine)
{
    const std::string report = "head\n\n" + kDashes + "\n" + kDashes + "\n\ntail\n";
    const struct
    {
        const char* description;
        const char* lines;
    } cases[] = {
        {"", ""},
        {"one", "one\n"},
        {"  a  \r\n\tb\n c \n", "a\nb\nc\n"},
        {"a\r\rb", "a\n\nb\n"},
    };
    for (const auto& c : cases)
    {
        const CString out = InsertCrashDescription(CString(report.c_str()), c.description);
        EXPECT_EQ("head\n\n" + kDashes + "\n" + c.lines + kDashes + "\n\ntail\n", out.GetString()) << c.description;
    }
    // With no dash line there is no place for the description, and the report comes back
    // unchanged.
    EXPECT_EQ(CString("no dash line\n"), InsertCrashDescription("no dash line\n", "text"));
}

TEST(SystemReport, LinesInTheReportsFormats)
{
    EnsureQtApp();
    std::FILE* pFile = std::tmpfile();
    ASSERT_NE(nullptr, pFile);
    WriteSystemReport(pFile);
    // A stream switched from writing to reading must be repositioned in between; this also starts
    // the reading at the first line.
    std::rewind(pFile);
    std::string text;
    // An int, so that the end of the file differs from a byte of value 255.
    for (int c; (c = std::fgetc(pFile)) != EOF;)
        text += static_cast<char>(c);
    std::fclose(pFile);
    const std::vector<std::string> lines = SplitLines(text);
    // Guards the indexing below: 15 lines have a fixed form, and at least two library lines must
    // follow them.
    ASSERT_GT(lines.size(), 16u);
    // The lookahead asks for at least 12 characters up to the end of the line, so short numbers
    // must be padded: " 8,192,000KB" is exactly 12.
    const char* const amount = R"((?=.{12,}$) *\d[\d,]*K?B)";
    const std::vector<std::string> expected = {
        R"(\d{4}/\d\d/\d\d\([A-Z][a-z]+day\) \d\d:\d\d:\d\d)",
        R"(User Name   : .*)",
        R"(Company     : )",
        R"(CPU         : (Pentium|x86) Family \d+ Model \d+ Stepping \d+)",
        R"(Memory      :)",
        std::string("              Total physical memory: ") + amount,
        std::string("              Free physical memory:  ") + amount,
        std::string("              Total paging file:     ") + amount,
        std::string("              Free paging file:      ") + amount,
        std::string("              Total virtual memory:  ") + amount,
        std::string("              Free virtual memory:   ") + amount,
        R"(              Memory in use:         [ \d]{9}\d%)",
        R"(OS          : .+)",
        R"(Display     : \d+ x \d+ x \d+ x 1)",
        // The program first, with its own version.
        std::string(R"(test_shell_app *: )") + TIVANE_FILE_VERSION + " ",
    };
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(std::regex_match(lines[i], std::regex(expected[i]))) << i << ": " << lines[i];
    // Every loaded library has a line; a system library shows its number.
    bool bQt = false;
    // Goes on where the fixed lines stop. The text after the colon may be empty, for a library
    // whose version isn't known.
    for (size_t i = expected.size(); i < lines.size(); ++i)
    {
        EXPECT_TRUE(std::regex_match(lines[i], std::regex(R"([^ ]+ *: .*)"))) << lines[i];
        bQt = bQt || std::regex_match(lines[i], std::regex(R"(libQt6Core\.so\.6 *: 6\.\d+\.\d+ )"));
    }
    EXPECT_TRUE(bQt);
}

// A null name means the program itself. A version ends in a space because its fourth part is
// empty, while a library that can't be found gives an empty text, with or without a folder in its
// name.
TEST(SystemReport, ModuleVersions)
{
    const CString own = CString(TIVANE_FILE_VERSION) + " ";
    EXPECT_EQ(own, GetModuleVersionText(nullptr));
    EXPECT_EQ(own, GetModuleVersionText("libWendro.so"));
    EXPECT_TRUE(std::regex_match(GetModuleVersionText("libQt6Core.so.6").GetString(), std::regex(R"(6\.\d+\.\d+ )")));
    EXPECT_EQ(CString(), GetModuleVersionText("libNotThere.so"));
    EXPECT_EQ(CString(), GetModuleVersionText("/usr/lib/libNotThere.so"));
}

} // namespace

} // namespace crash_report_test
