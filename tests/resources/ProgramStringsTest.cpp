#include "resources/Program/ProgramResources.h"

#include "framework/core/ResourceStrings.h"
#include "resources/Tamble/Tamble.h"
#include "resources/Tamble/TambleStringTable.h"
#include "tests/support/Japanese.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iconv.h>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

// This file's own names, apart from those of the files built with it.
namespace program_strings_test
{

namespace fs = std::filesystem;

namespace
{

constexpr UINT kMaxId = 65535;

// Converts with the C library's own CP932 table, not the program's code-page
// functions, so that a fault shared by the generator and the program shows.
// ok is false when the bytes do not convert.
std::string Iconv(const char* to, const char* from, const std::string& in, bool& ok)
{
    ok = false;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    std::string out(in.size() * 4 + 16, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    if (r == static_cast<size_t>(-1) || srcLeft != 0)
        return {};
    out.resize(out.size() - dstLeft);
    ok = true;
    return out;
}

// Every id the table holds, with its text.
std::vector<std::pair<UINT, CString>> AllTexts(const CStringTable& table)
{
    std::vector<std::pair<UINT, CString>> all;
    for (UINT id = 1; id <= kMaxId; ++id)
    {
        CString s;
        if (table.Lookup(id, s))
            all.emplace_back(id, s);
    }
    return all;
}

// Puts the program's table and Tamble's into the chain for one test.
class ProgramChain
{
public:
    ProgramChain() { RegisterProgramStringTables(); }
    ~ProgramChain()
    {
        AfxRemoveResourceTable(&ProgramStringTable());
        AfxRemoveResourceTable(TambleResources().GetStringTable());
    }
};

std::vector<std::string> Lines(const CString& text)
{
    std::vector<std::string> items;
    const std::string s = U(text);
    size_t start = 0;
    for (;;)
    {
        const size_t end = s.find('\n', start);
        items.push_back(s.substr(start, end - start));
        if (end == std::string::npos)
            return items;
        start = end + 1;
    }
}

TEST(ProgramStrings, EveryTextRoundTripsThroughCodePage932)
{
    const auto all = AllTexts(ProgramStringTable());
    ASSERT_EQ(static_cast<int>(all.size()), ProgramStringTable().GetCount());
    EXPECT_GT(all.size(), 400u);
    for (const auto& [id, text] : all)
    {
        SCOPED_TRACE(id);
        const std::string bytes = text.Str();
        EXPECT_FALSE(bytes.empty());
        bool ok = false;
        const std::string utf8 = Iconv("UTF-8", "CP932", bytes, ok);
        ASSERT_TRUE(ok) << "not code page 932";
        EXPECT_EQ(Iconv("CP932", "UTF-8", utf8, ok), bytes);
        EXPECT_TRUE(ok);
        // The program's own converter agrees with the C library's.
        EXPECT_EQ(Cp932ToUtf8(bytes), utf8);
        for (const char c : utf8)
        {
            const auto b = static_cast<unsigned char>(c);
            EXPECT_TRUE(b >= 0x20 || c == '\n' || c == '\r' || c == '\t') << "control byte " << int(b);
        }
    }
}

TEST(ProgramStrings, TextsTheProgramReadsByNumber)
{
    ProgramChain chain;
    struct Row
    {
        UINT id;
        const char* utf8;
    };
    const Row rows[] = {
        {128, "Tivane"},
        {40066, "コピー ～ "},
        {40067, "コピー (%d) ～ "},
        {40068, "へのショートカット"},
        {40400, "へのショートカット (%d)"},
        {40255, "午前"},
        {40256, "午後"},
        {40057, "tvx"},
        {40005, "DataInfo\\%d"},
        {40268,
         "下の文字は、フォルダおよびファイルの名前には使用できません。\n\n                    \\ / : , ; * ? \" < > |"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.id);
        CString s;
        EXPECT_TRUE(s.LoadString(row.id));
        EXPECT_EQ(U(s), row.utf8);
    }
}

// Lists are one text with their items joined by line feeds: the count and
// the ends show a list that lost or gained an item.
TEST(ProgramStrings, ListsKeepTheirItems)
{
    struct Row
    {
        UINT id;
        size_t count;
        const char* first;
        const char* last;
    };
    const Row rows[] = {
        {40198, 19, "AutoSave", "AutoUpdateGanttChart"},
        {40165, 27, "Type", "InitPageNo"},
        {40099, 21, "スタイル名", "文書時非表示"},
        {40393, 9, "", "Reserved[2]"}, // the face name's key is the label alone
        {40173, 3, "Pattern", "Color2"},
        {40174, 7, "Count", "VertPos"},
        {40175, 3, "BackgroundColor", "FileName"},
        {40184, 12, "S1) 問題把握", "S12) スパイラル問題提起"},
        {40232, 8, "1 2 3 4 ...", ""}, // ends with a line break
        {40272, 12, "名前", "128"},
        {40519, 34, "5", "D3, D2, D1, ... (終了日から)"}, // the default index first
        {40533, 33, "%%A", "D%%ed"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.id);
        CString s;
        ASSERT_TRUE(ProgramStringTable().Lookup(row.id, s));
        const auto items = Lines(s);
        EXPECT_EQ(items.size(), row.count);
        EXPECT_EQ(items.front(), row.first);
        EXPECT_EQ(items.back(), row.last);
    }
}

// Many numbers name one text in Tamble's table and another in the program's.
// The chain gives the program's; Tamble's exports keep giving Tamble's.
TEST(ProgramStrings, SharedIdsAreReadFromTheirOwnTable)
{
    ProgramChain chain;
    int shared = 0;
    for (const auto& [id, tamble] : AllTexts(TambleStringTable()))
    {
        CString own;
        if (!ProgramStringTable().Lookup(id, own))
            continue;
        SCOPED_TRACE(id);
        ++shared;
        CString chained;
        EXPECT_TRUE(chained.LoadString(id));
        EXPECT_EQ(chained, own);
        EXPECT_EQ(OlvoLoadString(id), tamble);
    }
    EXPECT_GT(shared, 20);

    // Tamble's exports that read shared numbers.
    CString own;
    for (const UINT id : {40012u, 40013u, 40015u, 40089u, 40014u})
        EXPECT_TRUE(ProgramStringTable().Lookup(id, own)) << id;
    EXPECT_EQ(GetRegistryKeyName(), CString("Selvark"));
    EXPECT_EQ(U(GetDefaultNormalFont()), "ＭＳ Ｐゴシック");
    EXPECT_EQ(U(GetDefaultFixedFont()), "ＭＳ ゴシック");
    EXPECT_EQ(U(GetCharSetString(99)), "不明");
    EXPECT_EQ(U(OlvoLoadString(40014)), "第%d段階");
}

// The one reader of program texts works before anyone has set up the
// chain: the program's text wins over Tamble's for a shared number, a number
// only Tamble has comes from Tamble, and a number neither has is empty.
TEST(ProgramStrings, LoadProgramStringSetsUpTheChainItself)
{
    const ProgramChain cleanup; // takes the tables away again at the end
    AfxRemoveResourceTable(&ProgramStringTable());
    AfxRemoveResourceTable(TambleResources().GetStringTable());
    CString tambleOnly;
    ASSERT_FALSE(ProgramStringTable().Lookup(40132, tambleOnly));
    ASSERT_FALSE(OlvoLoadString(40132).IsEmpty());
    const struct
    {
        UINT id;
        std::string expected;
    } cases[] = {
        {128, "Tivane"},
        {40112, "Olvo"}, // Tamble names another text with this number
        {40132, U(OlvoLoadString(40132))},
        {65535, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(U(LoadProgramString(c.id)), c.expected);
    }
}

// The generator run on small data files in a scratch folder.
class ProgramStringsGenerator : public ::testing::Test
{
protected:
    struct Result
    {
        int status = -1;
        std::string errors;
        std::string output;
    };

    static std::string ReadAll(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Runs the generator over the files (name, contents), in that order.
    Result Run(const std::vector<std::pair<std::string, std::string>>& files)
    {
        const fs::path out = m_scratch.Root() / "out.cpp";
        const fs::path err = m_scratch.Root() / "err.txt";
        fs::remove(out);
        std::vector<std::string> args = {TIVANE_STRINGTABLEGEN};
        for (const auto& [name, data] : files)
        {
            std::ofstream(m_scratch.Root() / name, std::ios::binary) << data;
            args.push_back((m_scratch.Root() / name).string());
            if (args.size() == 2)
            {
                args.push_back(out.string());
                args.push_back("Some/Header.h");
                args.push_back("SomeTable");
                args.push_back("4095");
            }
        }
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        Result r;
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(spawned, 0);
        int status = 0;
        if (spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
            r.status = WEXITSTATUS(status);
        r.errors = ReadAll(err);
        if (fs::exists(out))
            r.output = ReadAll(out);
        return r;
    }

    CScratchFolder m_scratch;
};

TEST_F(ProgramStringsGenerator, EscapesBecomeTheirCharacters)
{
    const Result r = Run({{"a.txt", "1\tone\\ntwo\\tthree\\r\\\\\n2\tends in a backslash\\\\\n"}});
    ASSERT_EQ(r.status, 0) << r.errors;
    EXPECT_NE(r.output.find(R"({1, "one\x0Atwo\x09three\x0D\x5C"})"), std::string::npos) << r.output;
    // The comment beside a literal shows the escapes and cannot be spliced
    // into the next line by a final backslash.
    EXPECT_NE(r.output.find(R"(// "ends in a backslash\\")"), std::string::npos) << r.output;
}

TEST_F(ProgramStringsGenerator, FaultsNameTheFileAndLine)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        std::string where;
    };
    const Case cases[] = {
        {"unknown escape", {{"a.txt", "1\tC:\\dir\n"}}, "a.txt:1: "},
        {"backslash at the end", {{"a.txt", "1\tok\n2\tno\\\n"}}, "a.txt:2: "},
        {"raw tab in the text", {{"a.txt", "1\ta\tb\n"}}, "a.txt:1: "},
        {"id in both files", {{"a.txt", "1\ta\n7\tb\n"}, {"b.txt", "# commands\n7\tc\n"}}, "b.txt:2: "},
        {"fault in the second file", {{"a.txt", "1\ta\n"}, {"b.txt", "2\t한\n"}}, "b.txt:1: "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Result r = Run(c.files);
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.status, -1) << "did not exit";
        EXPECT_NE(r.errors.find(c.where), std::string::npos) << r.errors;
        EXPECT_TRUE(r.output.empty());
    }
    // The repeated id names where it was first given.
    const Result r = Run({{"a.txt", "1\ta\n7\tb\n"}, {"b.txt", "7\tc\n"}});
    EXPECT_NE(r.errors.find("a.txt:2"), std::string::npos) << r.errors;
}

TEST_F(ProgramStringsGenerator, TwoFilesMakeOneSortedTable)
{
    const Result r = Run({{"a.txt", "5\tfive\n1\tone\n"}, {"b.txt", "3\tthree\n"}});
    ASSERT_EQ(r.status, 0) << r.errors;
    const size_t one = r.output.find(R"({1, "one"})");
    const size_t three = r.output.find(R"({3, "three"})");
    const size_t five = r.output.find(R"({5, "five"})");
    ASSERT_NE(one, std::string::npos);
    ASSERT_NE(three, std::string::npos);
    ASSERT_NE(five, std::string::npos);
    EXPECT_LT(one, three);
    EXPECT_LT(three, five);
}

} // namespace

} // namespace program_strings_test
