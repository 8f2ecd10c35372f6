#include "framework/os/PrivateProfile.h"
#include "tests/support/SaveChecks.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>

// This file's own names, apart from those of the files built with it.
namespace private_profile_test
{

namespace
{

class PrivateProfileTest : public ::testing::Test
{
protected:
    void WriteFile(const std::string& text) { std::ofstream(m_file.Str(), std::ios::binary) << text; }
    std::string ReadFile() const
    {
        std::ifstream in(m_file.Str(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string Get(const char* section, const char* key, const char* def = "<none>", DWORD size = 256)
    {
        char buf[256] = {};
        const DWORD n = GetPrivateProfileString(section, key, def, buf, size, m_file);
        EXPECT_EQ(n, std::string(buf).size());
        return buf;
    }

    CScratchFolder m_scratch;
    CString m_file = m_scratch.Path("test.ini");
};

TEST_F(PrivateProfileTest, ReadsValuesWithTheProfileSyntax)
{
    WriteFile("orphan=before any section\r\n"
              "; comment=not a key\r\n"
              "[Main]\r\n"
              "Count=3\r\n"
              "  Spaced Key  =  spaced value  \r\n"
              "Quoted=\"  kept blanks  \"\r\n"
              "Single='x'\r\n"
              "Half=\"x\r\n"
              "Empty=\r\n"
              "count=second one loses\r\n"
              "Eq=a=b\r\n"
              "no equals sign\r\n"
              "[ Other ]\n"
              "Count=7\n"
              "[\x83\x5D]\n" // a double-byte name whose trail byte is ']'
              "Key=dbcs\n"
              "[main]\n"
              "Late=in a second section of the same name\n");
    const struct
    {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"Main", "Count", "3"},
        {"MAIN", "COUNT", "3"},
        {"Main", "Spaced Key", "spaced value"},
        {"Main", "Quoted", "  kept blanks  "},
        {"Main", "Single", "x"},
        {"Main", "Half", "\"x"},
        {"Main", "Empty", ""},
        {"Main", "Eq", "a=b"},
        {"Main", "orphan", "<none>"},
        {"Main", "; comment", "<none>"},
        {"Main", "no equals sign", "<none>"},
        {"Main", "Late", "<none>"},
        {"Other", "Count", "7"},
        {"\x83\x5D", "Key", "dbcs"},
        {"Missing", "Count", "<none>"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.section << "/" << c.key); // Get checks the length too
        EXPECT_EQ(Get(c.section, c.key), c.expected);
    }
}

TEST_F(PrivateProfileTest, DefaultsAndTruncation)
{
    // A missing file reads as the default, trailing blanks dropped.
    EXPECT_EQ(Get("S", "K", "dflt  "), "dflt");
    EXPECT_EQ(Get("S", "K", nullptr), "");

    WriteFile("[S]\r\nK=abcdef\r\nJ=a\x95\x5C"
              "b\r\n");
    EXPECT_EQ(Get("S", "K", "", 4), "abc");
    // Cutting after one byte of a double-byte character keeps it out whole.
    EXPECT_EQ(Get("S", "J", "", 3), "a");
    EXPECT_EQ(Get("S", "J", "", 4), "a\x95\x5C");
    char buf[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(GetPrivateProfileString("S", "K", "", buf, 0, m_file), 0u);
    EXPECT_EQ(buf[0], 'x');
}

TEST_F(PrivateProfileTest, WritesNewFileAndSection)
{
    ASSERT_TRUE(WritePrivateProfileString("Main", "Count", "3", m_file));
    EXPECT_EQ(ReadFile(), "[Main]\r\nCount=3\r\n");
    ASSERT_TRUE(WritePrivateProfileString("Other", "Key", "v", m_file));
    EXPECT_EQ(ReadFile(), "[Main]\r\nCount=3\r\n[Other]\r\nKey=v\r\n");
    EXPECT_EQ(Get("Other", "Key"), "v");
}

TEST_F(PrivateProfileTest, UpdatesInPlaceAndKeepsEverythingElse)
{
    WriteFile("; settings\n[Main]\nCount=3\nName=x\n\n[Other]\r\nKey=v\r\n");
    ASSERT_TRUE(WritePrivateProfileString("main", "count", "12", m_file));
    EXPECT_EQ(ReadFile(), "; settings\n[Main]\ncount=12\nName=x\n\n[Other]\r\nKey=v\r\n");

    // A new key goes after the section's last line, before the blank line.
    ASSERT_TRUE(WritePrivateProfileString("Main", "Added", "1", m_file));
    EXPECT_EQ(ReadFile(), "; settings\n[Main]\ncount=12\nName=x\nAdded=1\n\n[Other]\r\nKey=v\r\n");

    // A file without a final line break gets one before a new section.
    WriteFile("[A]\r\nK=1");
    ASSERT_TRUE(WritePrivateProfileString("A", "K", "2", m_file));
    EXPECT_EQ(ReadFile(), "[A]\r\nK=2");
    ASSERT_TRUE(WritePrivateProfileString("B", "K", "3", m_file));
    EXPECT_EQ(ReadFile(), "[A]\r\nK=2\r\n[B]\r\nK=3\r\n");
}

TEST_F(PrivateProfileTest, NullValueDeletesKeyAndNullKeyDeletesSection)
{
    WriteFile("[A]\r\nK=1\r\nL=2\r\n[B]\r\nM=3\r\n[C]\r\nN=4\r\n");
    ASSERT_TRUE(WritePrivateProfileString("A", "K", nullptr, m_file));
    EXPECT_EQ(ReadFile(), "[A]\r\nL=2\r\n[B]\r\nM=3\r\n[C]\r\nN=4\r\n");
    ASSERT_TRUE(WritePrivateProfileString("B", nullptr, nullptr, m_file));
    EXPECT_EQ(ReadFile(), "[A]\r\nL=2\r\n[C]\r\nN=4\r\n");
    // Deleting what is not there changes nothing and succeeds.
    EXPECT_TRUE(WritePrivateProfileString("A", "Gone", nullptr, m_file));
    EXPECT_TRUE(WritePrivateProfileString("Gone", nullptr, nullptr, m_file));
    EXPECT_EQ(ReadFile(), "[A]\r\nL=2\r\n[C]\r\nN=4\r\n");
}

TEST_F(PrivateProfileTest, RefusesWritesThatWouldBreakTheFile)
{
    WriteFile("[A]\r\nK=1\r\n");
    const struct
    {
        const char* section;
        const char* key;
        const char* value;
    } bad[] = {
        {"A", "K", "two\r\nlines"},
        {"A", "K=", "v"},
        {"A]", "K", "v"},
        {"A\n[B", "K", "v"},
        {"A", "K\n", "v"},
        {nullptr, "K", "v"},
        {"A", "  ", "v"},
        // Keys the reader would take for a section header or a comment.
        {"A", "[B]", "v"},
        {"A", "  [B", "v"},
        {"A", ";K", "v"},
        {"A", " ;K", "v"},
        // A lead byte at the end would swallow the "=" or "]" after it.
        {"A", "K\x83", "v"},
        {"A", "K\x83  ", "v"},
        {"A\x83", "K", "v"},
        {" A\x83 ", "K", "v"},
    };
    for (const auto& b : bad)
    {
        SCOPED_TRACE(
            testing::Message() << (b.section != nullptr ? testing::PrintToString(std::string(b.section)) : "null")
                               << " " << testing::PrintToString(std::string(b.key)) << " = "
                               << testing::PrintToString(std::string(b.value)));
        EXPECT_FALSE(WritePrivateProfileString(b.section, b.key, b.value, m_file));
    }
    EXPECT_EQ(ReadFile(), "[A]\r\nK=1\r\n");
}

TEST_F(PrivateProfileTest, AcceptedWritesReadBackAndUpdateInPlace)
{
    // Names near the refused ones: a bracket or semicolon not in front, a
    // double-byte character whose trail byte is "]" or a lead-byte value.
    const struct
    {
        const char* section;
        const char* key;
    } names[] = {
        {"A", "K["},        {"A", "a;b"},      {"B;", "K"},         {"[B", "K"}, {"\x83\x5D", "\x83\x5D"},
        {"A", "K\x83\x83"}, {"A", "\x83\x40"}, {" Spaced ", " K "},
    };
    for (const auto& n : names)
    {
        SCOPED_TRACE(testing::Message() << testing::PrintToString(std::string(n.section)) << " "
                                        << testing::PrintToString(std::string(n.key)));
        WriteFile("[A]\r\nOld=1\r\n");
        ASSERT_TRUE(WritePrivateProfileString(n.section, n.key, "first", m_file));
        EXPECT_EQ(Get(n.section, n.key), "first");
        const std::string once = ReadFile();
        ASSERT_TRUE(WritePrivateProfileString(n.section, n.key, "again", m_file));
        EXPECT_EQ(Get(n.section, n.key), "again");
        EXPECT_EQ(ReadFile().size(), once.size()) << "a second write replaces the line, adds none";
        EXPECT_EQ(Get("A", "Old"), "1");
    }
}

TEST_F(PrivateProfileTest, AZeroByteEndsTheValue)
{
    // Get checks that the count is the length of the text handed back.
    using namespace std::string_literals;
    WriteFile("[S]\r\nK=ab\0cd\r\nQ=\"x\0y\"\r\nZ=\0\r\n"s);
    EXPECT_EQ(Get("S", "K"), "ab");
    EXPECT_EQ(Get("S", "K", "", 2), "a");
    EXPECT_EQ(Get("S", "Q"), "x");
    EXPECT_EQ(Get("S", "Z"), "");
}

TEST_F(PrivateProfileTest, SectionNamesAreListedOnceInFileOrder)
{
    using namespace std::string_literals;
    // "\x95\x5C" is a double-byte character whose trail byte is a
    // backslash; "[x]" under it is no header, "[  ]" an empty name, "ab\0c"
    // ends at the zero byte and then names "ab" again.
    WriteFile("[Alpha]\r\nK=1\r\n[  ]\r\n[\x95\x5C]\r\nV=[x]\r\n[alpha]\r\n[ Beta ]\r\n[ab\0c]\r\n[AB]\r\n"s);
    const std::vector<CString> names = GetPrivateProfileSectionNames(m_file);
    std::vector<std::string> got;
    for (const CString& name : names)
        got.emplace_back(name.GetString(), static_cast<size_t>(name.GetLength()));
    EXPECT_EQ(got, (std::vector<std::string>{"Alpha", "\x95\x5C", "Beta", "ab"}));
    EXPECT_TRUE(GetPrivateProfileSectionNames(m_scratch.Path("missing.ini")).empty());
}

TEST_F(PrivateProfileTest, FailedWritesLeaveTheFileAlone)
{
    WriteFile("[A]\r\nK=1\r\n");
    chmod(m_file, 0444);
    EXPECT_FALSE(WritePrivateProfileString("A", "K", "2", m_file));
    EXPECT_EQ(ReadFile(), "[A]\r\nK=1\r\n");

    EXPECT_FALSE(WritePrivateProfileString("A", "K", "2", m_scratch.Path("no/such/folder.ini")));

    // A successful write keeps the file's permissions.
    chmod(m_file, 0640);
    ASSERT_TRUE(WritePrivateProfileString("A", "K", "2", m_file));
    struct stat st
    {
    };
    ASSERT_EQ(stat(m_file, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// Each write reads the file under the save's lock: two processes adding keys
// to one file at once lose none of them.
TEST_F(PrivateProfileTest, WritersInTwoProcessesLoseNoKeys)
{
    constexpr int kKeys = 50;
    auto writer = [this](const char* prefix) {
        return [this, prefix]() {
            for (int i = 0; i < kKeys; ++i)
            {
                const std::string key = prefix + std::to_string(i);
                if (!WritePrivateProfileString("Keys", key.c_str(), "1", m_file))
                    return 10;
            }
            return 0;
        };
    };
    WriteFile("[Keys]\n");
    EXPECT_EQ(SaveChecks::RunInChildren({writer("a"), writer("b")}), (std::vector<int>{0, 0}));
    for (const char* prefix : {"a", "b"})
        for (int i = 0; i < kKeys; ++i)
        {
            const std::string key = prefix + std::to_string(i);
            EXPECT_EQ(Get("Keys", key.c_str()), "1") << key;
        }
}

} // namespace

} // namespace private_profile_test
