// The built Tivanex asked for its help and version, and started without a
// display, as from a terminal with no X server: the answers come on standard
// output with status 0 and touch nothing; a windowed start ends with one
// line and status 1 instead of the toolkit's abort. The manual page lists
// the same options as --help, each one the command line knows.
#include "shell/ProgramOptions.h"
#include "shell/OlvoCommandLineInfo.h"
#include "tests/support/RunCommand.h"
#include "tests/support/ScratchFolder.h"

#include "TivaneVersion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace program_options_test
{

namespace fs = std::filesystem;

namespace
{
const std::string kTivanex = std::string(TIVANE_BINARY_DIR) + "/bin/Tivanex";

struct Answer
{
    int nStatus = -1;
    std::string out;
    std::string err;
};

// Runs Tivanex in a terminal's environment without any display: no X or
// Wayland display, no platform chosen, the scratch home.
Answer RunWithoutDisplay(const CScratchFolder& scratch, const std::vector<std::string>& args,
                         const std::string& display = "")
{
    std::string command = "env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u DISPLAY ";
    if (!display.empty())
        command += "DISPLAY=" + Quoted(display) + " ";
    command += Quoted(kTivanex);
    for (const std::string& a : args)
        command += " " + Quoted(a);
    const fs::path out = scratch.Root() / "tmp/out.txt";
    const fs::path err = scratch.Root() / "tmp/err.txt";
    command += " </dev/null >" + Quoted(out) + " 2>" + Quoted(err);
    Answer answer;
    const int raw = std::system(command.c_str());
    // The shell reports a signal as 128 and its number (the toolkit's abort, 134).
    answer.nStatus = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream outIn(out, std::ios::binary);
    answer.out.assign(std::istreambuf_iterator<char>(outIn), std::istreambuf_iterator<char>());
    std::ifstream errIn(err, std::ios::binary);
    answer.err.assign(std::istreambuf_iterator<char>(errIn), std::istreambuf_iterator<char>());
    return answer;
}

bool FolderIsEmpty(const fs::path& folder)
{
    return fs::is_directory(folder) && fs::directory_iterator(folder) == fs::directory_iterator();
}

// The options of --help: the names at the start of its option lines
// ("  -h, --help     ..."), each up to its first blank.
std::set<std::string> HelpOptions(const std::string& help)
{
    std::set<std::string> options;
    std::istringstream lines(help);
    const std::regex optionLine(R"(^  ([-/][^ ,]*(, [-/][^ ,]*)*))");
    for (std::string line; std::getline(lines, line);)
    {
        std::smatch m;
        if (!std::regex_search(line, m, optionLine))
            continue;
        std::istringstream names(m[1].str());
        for (std::string name; std::getline(names, name, ',');)
            options.insert(name.substr(name.find_first_not_of(' ')));
    }
    return options;
}

// The options of the manual page: the tags of the paragraphs of its
// OPTIONS section (".TP", then the tag line), without font changes and
// arguments.
std::set<std::string> ManualOptions(const std::string& page)
{
    std::set<std::string> options;
    std::istringstream lines(page);
    bool bOptions = false;
    bool bTag = false;
    for (std::string line; std::getline(lines, line);)
    {
        if (line.rfind(".SH", 0) == 0)
            bOptions = line == ".SH OPTIONS";
        if (!bOptions)
            continue;
        if (line == ".TP")
        {
            bTag = true;
            continue;
        }
        if (!bTag)
            continue;
        bTag = false;
        // ".BR \-h ", " \-\-help" -> "-h, --help"; ".BI /e " document " ..." -> "/e".
        std::string text = std::regex_replace(line, std::regex(R"(^\.[A-Z]+ )"), "");
        text = std::regex_replace(text, std::regex(R"(\\f[BIRP])"), "");
        text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
        text = std::regex_replace(text, std::regex("\""), "");
        std::istringstream words(text);
        for (std::string word; words >> word;)
        {
            if (word.back() == ',')
                word.pop_back();
            if (word[0] == '-' || word[0] == '/')
                options.insert(word);
        }
    }
    return options;
}
} // namespace

TEST(ProgramOptionsTest, HelpAndVersionAnswerWithoutADisplay)
{
    ASSERT_TRUE(fs::exists(kTivanex)) << kTivanex << " is not built";
    CScratchFolder scratch;
    const std::string help = ProgramHelpText();
    const std::string version = ProgramVersionText();
    EXPECT_EQ(version, std::string("Tivanex (Tivane) ") + TIVANE_VERSION + "\n");
    const struct
    {
        std::vector<std::string> args;
        const std::string& expected;
    } cases[] = {
        {{"--help"}, help},
        {{"-h"}, help},
        {{"--version"}, version},
        {{"-V"}, version},
        // Anywhere on the line: the document is neither opened nor exported.
        {{"plan.tvx", "--help"}, help},
        {{"/e", "plan.tvx", "out.png", "-V"}, version},
    };
    for (const auto& c : cases)
    {
        const Answer answer = RunWithoutDisplay(scratch, c.args);
        EXPECT_EQ(answer.nStatus, 0) << c.args.back() << ": " << answer.err;
        EXPECT_EQ(answer.out, c.expected) << c.args.back();
        EXPECT_EQ(answer.err, "") << c.args.back();
    }
    // Nothing of the program's start: no settings, no data, no files.
    EXPECT_TRUE(FolderIsEmpty(scratch.Root() / "config"));
    EXPECT_TRUE(FolderIsEmpty(scratch.Root() / "data"));
    EXPECT_TRUE(FolderIsEmpty(scratch.Root() / "home"));
    EXPECT_FALSE(fs::exists(scratch.Root() / "tmp/out.png"));
}

TEST(ProgramOptionsTest, AWindowedStartWithoutADisplayEndsWithOneLine)
{
    ASSERT_TRUE(fs::exists(kTivanex)) << kTivanex << " is not built";
    CScratchFolder scratch;
    const struct
    {
        std::vector<std::string> args;
        const char* display;
    } cases[] = {
        {{}, ""},
        {{"plan.tvx"}, ""},
        {{"/nologo"}, ""},
        // A display named but not there.
        {{}, ":65000"},
    };
    for (const auto& c : cases)
    {
        const Answer answer = RunWithoutDisplay(scratch, c.args, c.display);
        const std::string what =
            std::string("display \"") + c.display + "\", " + std::to_string(c.args.size()) + " arguments";
        EXPECT_EQ(answer.nStatus, kNoDisplayExit) << what << ": " << answer.err;
        EXPECT_EQ(answer.out, "") << what;
        ASSERT_FALSE(answer.err.empty()) << what;
        EXPECT_EQ(answer.err.rfind("Tivanex: cannot open the display: ", 0), 0u) << what << ": " << answer.err;
        EXPECT_EQ(answer.err.find('\n'), answer.err.size() - 1) << what << ": " << answer.err;
    }
}

TEST(ProgramOptionsTest, TheManualPageListsTheOptionsOfHelpAndTheCommandLineKnowsThem)
{
    const std::set<std::string> helpOptions = HelpOptions(ProgramHelpText());
    const std::set<std::string> expected = {"/e", "/p", "/nologo", "-h", "--help", "-V", "--version"};
    EXPECT_EQ(helpOptions, expected);

    std::ifstream in(std::string(TIVANE_SOURCE_DIR) + "/shell/desktop/data/Tivanex.1");
    ASSERT_TRUE(in);
    const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(ManualOptions(page), helpOptions);

    // Each switch changes what the command line asks of the program, written
    // with "/" as with "-".
    const COlvoCommandLineInfo plain;
    for (const std::string& option : helpOptions)
    {
        if (option[0] != '/')
            continue;
        for (const std::string& written : {option, "-" + option.substr(1)})
        {
            EXPECT_TRUE(COlvoCommandLineInfo::IsSwitch(written.c_str())) << written;
            const char* argv[] = {"Tivanex", written.c_str(), "plan.tvx"};
            COlvoCommandLineInfo info;
            info.ParseCommandLine(3, argv);
            EXPECT_TRUE(info.m_bExport != plain.m_bExport || info.m_bShowSplash != plain.m_bShowSplash ||
                        info.m_nShellCommand != COlvoCommandLineInfo::FileOpen)
                << written << " is taken for nothing";
        }
    }
}

} // namespace program_options_test
