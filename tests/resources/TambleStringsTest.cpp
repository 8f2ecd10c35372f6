/*
 * Checks Tamble's string table from three sides: its contents against the data file, what the
 * loading functions return from it, and how the generator program treats good and faulty input.
 * The data file is parsed again here, and its UTF-8 texts are converted to code page 932 for
 * comparison with the built bytes. The generated source is also read as plain text to check its
 * order. The generator tests start the real executable on files in a scratch folder, then read its
 * exit status, error text and output file.
 */
#include "resources/Tamble/Tamble.h"

#include "framework/core/CodePage.h"
#include "framework/core/ResourceStrings.h"
#include "resources/Program/ProgramResources.h"
#include "resources/Tamble/TambleStringTable.h"

#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// This file's own names, apart from those of the files built with it.
namespace tamble_strings_test
{

namespace
{

namespace fs = std::filesystem;

// The number of texts in the data file: a dropped or doubled line changes it.
constexpr int kTextCount = 94;

struct Text
{
    UINT id;
    std::string utf8;
};

// Binary mode keeps each byte as stored, carriage returns included. A file that can't be opened
// gives an empty string and no error, so callers notice it only through a later check such as the
// text count.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The texts of Tamble's data file, in file order.
std::vector<Text> DataFileTexts()
{
    std::vector<Text> texts;
    std::istringstream lines(ReadFile(fs::path(TIVANE_SOURCE_DIR) / "resources/Tamble/TambleStrings.txt"));
    std::string line;
    while (std::getline(lines, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        const size_t tab = line.find('\t');
        // A line without a tab marks the running test as failed but doesn't stop the parse, so one
        // run reports each such line.
        if (tab == std::string::npos)
        {
            ADD_FAILURE() << "no tab: " << line;
            continue;
        }
        // Only the first tab separates; later ones stay in the text. std::stoul throws when the
        // line doesn't start with a number, which ends the test with an exception.
        texts.push_back({static_cast<UINT>(std::stoul(line.substr(0, tab))), line.substr(tab + 1)});
    }
    return texts;
}

// Converts an expected literal to code page 932. A character that doesn't survive fails the test
// here, so a lossy expectation can't go unnoticed; the string is returned even then, because a
// function with a result can't use ASSERT.
CString Cp932(const char* utf8)
{
    bool lossless = false;
    CString s = Utf8ToCp932(utf8, &lossless);
    EXPECT_TRUE(lossless) << utf8;
    return s;
}

TEST(TambleStrings, TableHoldsTheDataFileTexts)
{
    const std::vector<Text> texts = DataFileTexts();
    ASSERT_EQ(static_cast<int>(texts.size()), kTextCount);
    EXPECT_EQ(TambleStringTable().GetCount(), kTextCount);
    EXPECT_EQ(TambleResources().GetStringTable(), &TambleStringTable());

    std::set<UINT> ids;
    for (const Text& t : texts)
    {
        SCOPED_TRACE(t.id);
        EXPECT_TRUE(ids.insert(t.id).second) << "repeated id";
        CString built;
        ASSERT_TRUE(TambleStringTable().Lookup(t.id, built));
        const std::string bytes = built.Str();
        // The bytes are the data file's text, and survive a trip through
        // Unicode unchanged.
        bool lossless = false;
        EXPECT_EQ(Utf8ToCp932(t.utf8, &lossless).Str(), bytes);
        EXPECT_TRUE(lossless);
        EXPECT_EQ(Cp932ToUtf8(bytes), t.utf8);
        EXPECT_EQ(Utf8ToCp932(Cp932ToUtf8(bytes)).Str(), bytes);

        // Every text fits the loader's buffer whole.
        EXPECT_LE(built.GetLength(), 255);
        EXPECT_EQ(OlvoLoadString(t.id).Str(), bytes);
        char buffer[256];
        // The filler leaves no zero byte behind, so the string read back below equals the text
        // only if the loader wrote the terminator right after it. A text of 255 bytes plus the
        // terminator fills the 256 exactly.
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(OlvoLoadString(t.id, buffer, sizeof buffer), built.GetLength());
        EXPECT_EQ(std::string(buffer), bytes);
    }
}

TEST(TambleStrings, GeneratedTableIsSortedById)
{
    const std::string source = ReadFile(fs::path(TIVANE_BINARY_DIR) / "generated/resources/TambleStringTable.cpp");
    static const std::regex entry(R"re(^\s*\{(\d+), ")re");
    std::vector<UINT> ids;
    std::istringstream lines(source);
    std::string line;
    std::smatch m;
    while (std::getline(lines, line))
    {
        if (std::regex_search(line, m, entry))
            ids.push_back(static_cast<UINT>(std::stoul(m[1].str())));
    }
    EXPECT_EQ(static_cast<int>(ids.size()), kTextCount);
    // adjacent_find stops at the first id that is not smaller than its successor, so both a wrong
    // order (8, 7) and a repeat (7, 7) fail.
    EXPECT_TRUE(std::adjacent_find(ids.begin(), ids.end(), std::greater_equal<UINT>()) == ids.end());
}

TEST(TambleStrings, TableHoldsNothingElse)
{
    for (UINT id : {0u, 1u, 128u, 40000u, 40019u, 40069u, 40094u, 40516u, 40522u, 57345u})
    {
        EXPECT_TRUE(OlvoLoadString(id).IsEmpty()) << id;
        // Starts with text in it, so the empty string expected below proves that a failed lookup
        // still writes a terminator.
        char buffer[16] = "unchanged";
        EXPECT_EQ(OlvoLoadString(id, buffer, sizeof buffer), 0) << id;
        EXPECT_STREQ(buffer, "") << id;
    }
}

TEST(TambleStrings, BufferFormCutsToTheBufferWithoutSplittingCharacters)
{
    // "Tivane ファイル:" is 6 + 1 ASCII bytes, then double-byte characters.
    const CString full = Cp932("Tivane ファイル:");
    struct Case
    {
        // The size includes the terminator. Size 9 leaves 8 bytes: the 7 ASCII bytes fit, but the
        // eighth would be half a character, so 7 are copied. Size 10 leaves 9 and takes the first
        // double-byte character whole.
        int size;
        int copied;
    } cases[] = {{1, 0}, {7, 6}, {8, 7}, {9, 7}, {10, 9}, {11, 9}, {100, full.GetLength()}};
    for (const Case& c : cases)
    {
        char buffer[128];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(OlvoLoadString(40151, buffer, c.size), c.copied) << c.size;
        EXPECT_EQ(buffer[c.copied], '\0') << c.size;
        EXPECT_EQ(std::string(buffer), full.Left(c.copied).Str()) << c.size;
    }
    // With size 0 there is no room even for a terminator, so this single byte must stay as it was.
    char untouched = 'x';
    EXPECT_EQ(OlvoLoadString(40151, &untouched, 0), 0);
    EXPECT_EQ(untouched, 'x');
    EXPECT_EQ(OlvoLoadString(40151, nullptr, 10), 0);
}

TEST(TambleStrings, CharacterSetNames)
{
    // Character-set number -> the id of its name.
    struct Case
    {
        int charset;
        UINT id;
    } cases[] = {{0, 40070},   {1, 40071},   {2, 40086},   {77, 40087},  {128, 40072}, {129, 40073},
                 {130, 40074}, {134, 40075}, {136, 40076}, {161, 40077}, {162, 40078}, {163, 40079},
                 {177, 40080}, {178, 40081}, {186, 40082}, {204, 40083}, {222, 40084}, {238, 40085},
                 {255, 40088}, {3, 40089},   {-1, 40089},  {76, 40089},  {256, 40089}, {0x10080, 40089}};
    // Numbers without a name of their own share 40089. The whole number counts, not its low byte:
    // 0x10080 ends in 0x80, which is 128, yet must not give 40072, and 256 must not pass for 0.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.charset);
        // Without this check, two empty strings would compare equal below and hide a missing text.
        EXPECT_FALSE(OlvoLoadString(c.id).IsEmpty());
        EXPECT_EQ(GetCharSetString(c.charset).Str(), OlvoLoadString(c.id).Str());
    }
    EXPECT_EQ(GetCharSetString(3).Str(), Cp932("不明").Str());
}

TEST(TambleStrings, KeyNameAndDefaultFaces)
{
    EXPECT_EQ(GetRegistryKeyName(), CString("Selvark"));
    EXPECT_EQ(GetDefaultNormalFont().Str(), Cp932("ＭＳ Ｐゴシック").Str());
    EXPECT_EQ(GetDefaultFixedFont().Str(), Cp932("ＭＳ ゴシック").Str());
    // Each call hands out its own copy.
    CString key = GetRegistryKeyName();
    key.MakeLower();
    EXPECT_EQ(GetRegistryKeyName(), CString("Selvark"));
}

TEST(TambleStrings, ProgramChainPutsItsOwnTableBeforeTamble)
{
    RegisterProgramStringTables();
    RegisterProgramStringTables();
    // An id both tables use gives the program's text; Tamble's loader still
    // gives Tamble's. An id the program lacks falls back to Tamble's table.
    CString s;
    EXPECT_TRUE(ProgramStringTable().Lookup(40012, s));
    CString chained;
    EXPECT_TRUE(chained.LoadString(40012));
    EXPECT_EQ(chained, s);
    EXPECT_EQ(OlvoLoadString(40012), CString("Selvark"));
    EXPECT_FALSE(ProgramStringTable().Lookup(40132, s));
    EXPECT_TRUE(chained.LoadString(40132));
    EXPECT_EQ(chained, CString("Recent"));
    EXPECT_EQ(ProgramResources().GetStringTable(), &ProgramStringTable());
    // Undoes the registration so that later tests in the same process don't find these tables. The
    // checks above are EXPECTs, so a failed one still lets control reach this point.
    AfxRemoveResourceTable(&ProgramStringTable());
    AfxRemoveResourceTable(TambleResources().GetStringTable());
}

// The generator run on small data files in a scratch folder.
class TambleStringsGenerator : public ::testing::Test
{
protected:
    struct Result
    {
        int status = -1; // the exit status, -1 when it did not exit
        std::string errors;
        std::string output; // the generated file, empty when none was written
    };

    // Writes the data, runs the generator to its end and collects what it left. Runs within one
    // test share the folder and file names.
    Result Run(const std::string& data)
    {
        const fs::path in = m_scratch.Root() / "strings.txt";
        const fs::path out = m_scratch.Root() / "out.cpp";
        const fs::path err = m_scratch.Root() / "err.txt";
        // Removes an earlier run's output, which would otherwise be taken for this run's.
        fs::remove(out);
        // The temporary stream closes at the end of this statement, so the data is on disk before
        // the generator starts.
        std::ofstream(in, std::ios::binary) << data;

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // argv points into these strings, so they must stay alive and unchanged until the spawn
        // call returns.
        std::string args[] = {TIVANE_STRINGTABLEGEN, in.string(), out.string(), "Some/Header.h", "SomeTable", "255"};
        char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(),
                        args[4].data(), args[5].data(), nullptr};
        Result r;
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(spawned, 0);
        int status = 0;
        // A process ended by a signal has no exit status, so the result keeps -1 and differs from
        // an ordinary failure.
        if (spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
            r.status = WEXITSTATUS(status);
        r.errors = ReadFile(err);
        if (fs::exists(out))
            r.output = ReadFile(out);
        return r;
    }

    CScratchFolder m_scratch;
};

TEST_F(TambleStringsGenerator, FaultsFailNamingTheLine)
{
    struct Case
    {
        const char* name;
        std::string data;
        int line;
    };
    std::string tooLong = "1\t";
    for (int i = 0; i < 128; ++i)
        tooLong += "あ"; // 256 bytes in code page 932
    const Case cases[] = {
        {"no code in 932", "1\tok\n2\t한국\n", 2},
        {"yen sign", "1\t¥100\n", 1},
        {"wave dash comes back as fullwidth tilde", "1\t〜\n", 1},
        {"invalid UTF-8", "1\ta\xFF\n", 1},
        {"repeated id", "# heading\n7\ta\n8\tb\n7\tc\n", 4},
        {"id 0", "0\ta\n", 1},
        {"id 65536", "65535\ta\n65536\tb\n", 2},
        {"id past 64 bits", "99999999999999999999999\ta\n", 1},
        {"negative id", "-1\ta\n", 1},
        {"id not a number", "abc\ta\n", 1},
        {"empty id", "\ta\n", 1},
        {"no tab", "1 a\n", 1},
        {"empty text", "1\tok\n\n2\t\n", 3},
        {"carriage return", "1\ta\r\n", 1},
        {"backslash", "1\tC:\\dir\n", 1},
        {"over 255 bytes", tooLong + "\n", 1},
        {"line over the line bound", "1\t" + std::string(5000, 'a') + "\n", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Result r = Run(c.data);
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.status, -1) << "did not exit";
        EXPECT_NE(r.errors.find("strings.txt:" + std::to_string(c.line) + ": "), std::string::npos) << r.errors;
        EXPECT_TRUE(r.output.empty());
    }
}

TEST_F(TambleStringsGenerator, WritesTheTableSortedById)
{
    // The limit counts code page 932 bytes: 127 characters of two bytes plus one "a" make 255,
    // although the same text takes 382 bytes in UTF-8.
    std::string longest = "255\t";
    for (int i = 0; i < 127; ++i)
        longest += "あ";
    longest += "a"; // 255 bytes
    const Result r = Run("# heading\n\n65535\tlast\n1\tfirst\n" + longest + "\n40\tテ0\n2\tno final newline");
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_NE(r.output.find("#include \"Some/Header.h\""), std::string::npos);
    EXPECT_NE(r.output.find("const CStringTable& SomeTable()"), std::string::npos);
    // A hex escape followed by a hex digit splits the literal.
    EXPECT_NE(r.output.find(R"({40, "\x83\x65" "0"})"), std::string::npos) << r.output;
    std::vector<size_t> at;
    for (const char* id : {"{1, \"first\"}", "{2, \"no final newline\"}", "{40, ", "{255, ", "{65535, \"last\"}"})
    {
        at.push_back(r.output.find(id));
        // npos is the largest size_t, so a missing last entry would still pass the order check
        // below; this line catches it.
        EXPECT_NE(at.back(), std::string::npos) << id;
    }
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
    // The same input gives the same file.
    EXPECT_EQ(Run("# heading\n\n65535\tlast\n1\tfirst\n" + longest + "\n40\tテ0\n2\tno final newline").output,
              r.output);
}

} // namespace

} // namespace tamble_strings_test
