/*
 * Checks how the program's arguments are read and how an export's output path is built from them.
 * Parse runs a fresh COlvoCommandLineInfo over one argument list, and the first two tests compare
 * the fields it leaves with tables of expected values. The later tests call IsSwitch and
 * BuildExportOutputPath directly, so a wrong split into switches and names shows apart from a
 * wrong path. Nothing here opens a document or writes a file, and the tests share no state, so
 * their order does not matter.
 */
#include "shell/ExportMode.h"
#include "shell/OlvoCommandLineInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace command_line_test
{

namespace
{
// 予, 定 and 表 in code page 932: 予 and 表 end in the byte "\".
#define YO "\x97\x5C"
// Neither byte of this character is 0x5C, so it sits between the other two as an ordinary
// double-byte character.
#define TEI "\x92\xE8"
// The macros stay separate literals because a hex escape takes in as many hex digits as follow it.
// Escapes are read before adjacent literals are joined, so text put after the macro cannot
// lengthen "\x5C".
#define HYO "\x95\x5C"

// Puts a program name in front, as main would receive it, so the rows list only what the user
// types. Without it the first argument would stand in the program's place. The count is passed
// separately and the array has no closing null pointer.
COlvoCommandLineInfo Parse(const std::vector<const char*>& args)
{
    std::vector<const char*> argv{"Tivanex"};
    argv.insert(argv.end(), args.begin(), args.end());
    COlvoCommandLineInfo info;
    info.ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    return info;
}
} // namespace

// One command line and the fields it must leave. An absent name is expected as "" and an absent
// page as 0, so a row cannot tell a missing page from a given 0.
struct CommandLineCase
{
    const char* name;
    std::vector<const char*> args;
    bool bExport;
    const char* pszFile;
    const char* pszOutput;
    int nPage;
    int nShellCommand;
    bool bSplash;
};

TEST(CommandLineTest, ParsesExportAndFrameworkArguments)
{
    using C = COlvoCommandLineInfo;
    // In the export rows the shell command is FileOpen and the splash is off. "012" must give 12,
    // which rules out reading it as octal 10. "/plan.tvx" and "/epic" begin with the letters of
    // "/p" and "/e", so a switch has to match as a whole word. In the last row "x.bmp" lands in
    // the page's place and the index stays 0.
    const CommandLineCase cases[] = {
        {"upper-case switch, document only", {"/E", "plan.tvx"}, true, "plan.tvx", "", 0, C::FileOpen, false},
        {"dash switch with output and page",
         {"-e", "plan.tvx", "out.png", "2"},
         true,
         "plan.tvx",
         "out.png",
         2,
         C::FileOpen,
         false},
        {"absolute output path is a name",
         {"/e", "plan.tvx", "/tmp/p.pdf"},
         true,
         "plan.tvx",
         "/tmp/p.pdf",
         0,
         C::FileOpen,
         false},
        {"windows output path",
         {"/e", "plan.tvx", "C:\\tmp\\p.pdf"},
         true,
         "plan.tvx",
         "C:\\tmp\\p.pdf",
         0,
         C::FileOpen,
         false},
        {"fourth parameter ignored",
         {"/e", "plan.tvx", "out.png", "3", "9"},
         true,
         "plan.tvx",
         "out.png",
         3,
         C::FileOpen,
         false},
        {"page with leading zeros", {"-E", "a.tvx", "b.gif", "012"}, true, "a.tvx", "b.gif", 12, C::FileOpen, false},
        {"no switch opens the document", {"plan.tvx"}, false, "plan.tvx", "", 0, C::FileOpen, true},
        {"absolute document without switch", {"/home/u/plan.tvx"}, false, "/home/u/plan.tvx", "", 0, C::FileOpen, true},
        // "/" starts a switch only when a switch the program knows follows.
        {"document in the root folder", {"/plan.tvx"}, false, "/plan.tvx", "", 0, C::FileOpen, true},
        {"output in the root folder",
         {"/e", "plan.tvx", "/out.png"},
         true,
         "plan.tvx",
         "/out.png",
         0,
         C::FileOpen,
         false},
        {"export of a document in the root folder",
         {"/e", "/plan.tvx", "/out.png", "1"},
         true,
         "/plan.tvx",
         "/out.png",
         1,
         C::FileOpen,
         false},
        {"a name like a switch", {"/epic"}, false, "/epic", "", 0, C::FileOpen, true},
        {"dde switch in any case", {"/DDE"}, false, "", "", 0, C::FileDDE, true},
        {"print-to switch in any case", {"/PT", "plan.tvx", "printer"}, false, "plan.tvx", "", 0, C::FilePrintTo, true},
        {"unregister switch", {"/UnRegister"}, false, "", "", 0, C::AppUnregister, true},
        {"embedding switch hides the splash", {"/EMBEDDING"}, false, "", "", 0, C::FileNew, false},
        {"a dash always starts a switch", {"-plan.tvx"}, false, "", "", 0, C::FileNew, true},
        {"nothing at all", {}, false, "", "", 0, C::FileNew, true},
        {"nologo only hides the splash", {"/nologo"}, false, "", "", 0, C::FileNew, false},
        {"print switch", {"/p", "plan.tvx"}, false, "plan.tvx", "", 0, C::FilePrint, true},
        // The first parameter after the switch is the framework's even when it
        // is a switch, so the names move up one place.
        {"switch in the document's place",
         {"/e", "/nologo", "plan.tvx", "x.bmp"},
         true,
         "",
         "plan.tvx",
         0,
         C::FileOpen,
         false},
    };
    for (const CommandLineCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const COlvoCommandLineInfo info = Parse(c.args);
        EXPECT_EQ(info.m_bExport, c.bExport);
        // EXPECT_STREQ tells a null pointer from "", so an unset name must convert to an empty
        // string and not to null.
        EXPECT_STREQ(info.m_strFileName, c.pszFile);
        EXPECT_STREQ(info.m_strOutputName, c.pszOutput);
        EXPECT_EQ(info.m_nPageIndex, c.nPage);
        EXPECT_EQ(info.m_nShellCommand, c.nShellCommand);
        EXPECT_EQ(info.m_bShowSplash, c.bSplash);
    }
}

// The page index is a decimal number and nothing else; anything else is
// kept as it was given, for the refusal to name it.
TEST(CommandLineTest, PageIndexThatIsNoNumberIsKeptAsGiven)
{
    // 2147483647 is the largest 32-bit int and is accepted; 2147483648 is one more and must be
    // refused, not wrapped or clamped. Signs, blanks, trailing letters and an empty argument are
    // refused too.
    const struct
    {
        const char* arg;
        bool bValid;
        int nPage;
    } cases[] = {
        {"0", true, 0},   {"7", true, 7},           {"2147483647", true, 0x7FFFFFFF},
        {"-5", false, 0}, {"abc", false, 0},        {"12x", false, 0},
        {"x1", false, 0}, {"+3", false, 0},         {" 3", false, 0},
        {"", false, 0},   {"2147483648", false, 0}, {"99999999999999999999", false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.arg);
        const COlvoCommandLineInfo info = Parse({"/e", "a.tvx", "b.png", c.arg});
        // A refused index also leaves 0 in m_nPageIndex, so only this flag tells it from a real
        // page 0.
        EXPECT_EQ(info.m_bPageIndexValid, c.bValid);
        EXPECT_EQ(info.m_nPageIndex, c.nPage);
        EXPECT_STREQ(info.m_strPageIndex, c.arg);
    }
    // No index at all is page 0.
    const COlvoCommandLineInfo none = Parse({"/e", "a.tvx", "b.png"});
    EXPECT_TRUE(none.m_bPageIndexValid);
    EXPECT_EQ(none.m_nPageIndex, 0);
}

TEST(CommandLineTest, SwitchesAreTold)
{
    // A slash needs a whole known word after it, in either case, so "/e.png" and "/ept" are names
    // although "/e" is a switch. A dash needs only some text after it. A lone "/" or "-", an empty
    // string and null are no switches.
    const struct
    {
        const char* arg;
        bool bSwitch;
    } cases[] = {
        {"/e", true},         {"-E", true},        {"/Embedding", true},    {"/automation", true},
        {"/p", true},         {"/Pt", true},       {"/dde", true},          {"/UNREGISTER", true},
        {"/nologo", true},    {"-anything", true}, {"/tmp/out.png", false}, {"/out.png", false},
        {"/plan.tvx", false}, {"/e.png", false},   {"/ept", false},         {"/", false},
        {"-", false},         {"", false},         {"plan.tvx", false},     {nullptr, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(COlvoCommandLineInfo::IsSwitch(c.arg), c.bSwitch) << (c.arg != nullptr ? c.arg : "(null)");
}

TEST(CommandLineTest, OutputPathFollowsTheDocument)
{
    struct Case
    {
        const char* name;
        const char* pszDocument;
        const char* pszOutput;
        const char* pszExpected;
    };
    // An output that has a folder is kept, a bare name joins the document's folder, and an empty
    // one takes the document's name with ".jpg". In "/d/v1.2/plan" the last dot belongs to the
    // folder, so nothing is cut and ".jpg" is added. For the document 予定表.tvx, a plain byte search
    // would take the end of 表 for a separator and give "docs/予定表out.png".
    const Case cases[] = {
        {"default name beside the document", "/d/plan.tvx", "", "/d/plan.jpg"},
        {"default name in the current folder", "plan.tvx", "", "plan.jpg"},
        {"dotted folder name left alone", "/d/v1.2/plan", "", "/d/v1.2/plan.jpg"},
        {"dotted folder, dotted name", "/d/v1.2/plan.tvx", "", "/d/v1.2/plan.jpg"},
        {"only the last extension goes", "/d/a.b.tvx", "", "/d/a.b.jpg"},
        {"name without folder goes beside the document", "/d/plan.tvx", "out.png", "/d/out.png"},
        {"relative document folder", "samples/plan.tvx", "out.png", "samples/out.png"},
        {"document without folder", "plan.tvx", "out.png", "out.png"},
        {"backslash folder of the document", "C:\\d\\plan.tvx", "out.png", "C:\\d\\out.png"},
        {"output with folder unchanged", "/d/plan.tvx", "/tmp/p.pdf", "/tmp/p.pdf"},
        {"output in the root folder unchanged", "/d/plan.tvx", "/p.pdf", "/p.pdf"},
        // The trail bytes of 予 and 表 are "\" bytes, never separators.
        {"document name with trail bytes", "docs/" YO TEI HYO ".tvx", "out.png", "docs/out.png"},
        {"output name with a trail byte", "docs/plan.tvx", YO TEI ".png", "docs/" YO TEI ".png"},
        {"default name of a document with trail bytes", "docs/" YO TEI HYO ".tvx", "", "docs/" YO TEI HYO ".jpg"},
        {"folder ending in a trail byte", "/d/" HYO "/plan.tvx", "out.png", "/d/" HYO "/out.png"},
        {"output in a folder named with a trail byte", "/d/plan.tvx", HYO "/p.png", HYO "/p.png"},
        {"relative output with folder unchanged", "/d/plan.tvx", "sub/p.pdf", "sub/p.pdf"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CString strPath;
        // A failed build ends the test here, since strPath would hold no result worth comparing.
        ASSERT_TRUE(BuildExportOutputPath(c.pszDocument, c.pszOutput, strPath));
        EXPECT_STREQ(strPath, c.pszExpected);
    }
}

TEST(CommandLineTest, OutputPathOverTheLimitIsRefused)
{
    // 252 bytes with both slashes. The default "p.jpg" brings the path to 257, "abc.png" to 259,
    // and "abcd.png" to 260, the first length refused.
    const std::string folder = "/" + std::string(250, 'f') + "/";
    CString strPath;
    CString strError;
    // 259 bytes still fit; 260 do not.
    EXPECT_TRUE(BuildExportOutputPath((folder + "p.tvx").c_str(), "", strPath, &strError));
    EXPECT_EQ(strPath.GetLength(), 257);
    EXPECT_TRUE(BuildExportOutputPath((folder + "p.tvx").c_str(), "abc.png", strPath, &strError));
    EXPECT_EQ(strPath.GetLength(), 259);
    EXPECT_FALSE(BuildExportOutputPath((folder + "p.tvx").c_str(), "abcd.png", strPath, &strError));
    EXPECT_NE(std::string(strError).find("limit"), std::string::npos) << strError.GetString();
    // The limit also holds for an output that brings its own folder, and the call must fail
    // cleanly when no error string is passed.
    EXPECT_FALSE(BuildExportOutputPath("/d/p.tvx", (std::string(5000, 'x') + "/a.png").c_str(), strPath));
}

} // namespace command_line_test
