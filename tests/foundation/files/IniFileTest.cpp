/*
 * Lays out small ini files in a scratch folder and checks what the readers make of them, then
 * checks the exact text that the writers leave behind. Reading and writing meet in the middle
 * test, where values written in one form are read back. The test framework builds a new fixture
 * object for each test, and within a test a plain output stream truncates the settings file before
 * the next read.
 */
#include "foundation/files/IniFile.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

// This file's own names, apart from those of the files built with it.
namespace ini_file_test
{

namespace
{

class IniFileTest : public ::testing::Test
{
protected:
    // Takes the raw content, line ends included, so that a test can compare whole files. A file
    // that cannot be opened gives an empty text, the same as an empty file.
    std::string FileText() const
    {
        std::ifstream in(m_file.Str(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    CScratchFolder m_scratch;
    // Members are initialised in the order of their declaration, so m_scratch has to stay above
    // this line, which asks it for a path.
    CString m_file = m_scratch.Path("settings.ini");
};

TEST_F(IniFileTest, ReadsNumbersWithAutomaticBase)
{
    std::ofstream(m_file.Str(), std::ios::binary) << "[Colors]\r\n"
                                                     "green=0x00FF00\r\n"
                                                     "dec=255\r\n"
                                                     "oct=010\r\n"
                                                     "neg=-5\r\n"
                                                     "big=4294967296\r\n"
                                                     "max=0xFFFFFFFF\r\n"
                                                     "junk=abc\r\n"
                                                     "tail=12abc\r\n"
                                                     "empty=\r\n"
                                                     "badoct=09\r\n";
    // A leading 0 selects octal: "010" is 8, while "09" stops at the 9 and leaves 0. "12abc"
    // likewise stops at 12. 4294967296 is one more than a DWORD holds and is held at 0xFFFFFFFF;
    // -5 wraps to 0xFFFFFFFB.
    const struct
    {
        const char* key;
        DWORD expected;
    } cases[] = {
        {"green", 0x00FF00}, {"dec", 255}, {"oct", 8},   {"neg", 0xFFFFFFFB}, {"big", 0xFFFFFFFF},
        {"max", 0xFFFFFFFF}, {"junk", 0},  {"tail", 12}, {"empty", 0},        {"badoct", 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(ReadIniColor("Colors", c.key, 0x123456, m_file), c.expected) << c.key;
        // The same 32 bits seen as signed: 0xFFFFFFFB is -5 again. Keys with junk or empty values
        // give 0, not the default, since the key is there.
        EXPECT_EQ(ReadIniInt("Colors", c.key, 77, m_file), static_cast<int>(c.expected)) << c.key;
    }
    EXPECT_EQ(ReadIniColor("Colors", "missing", 0x123456, m_file), 0x123456u);
    EXPECT_EQ(ReadIniColor("Colors", "missing", 0xFFFFFFFF, m_file), 0xFFFFFFFFu) << "no colour passes through";
    EXPECT_EQ(ReadIniInt("Colors", "missing", -3, m_file), -3);
    EXPECT_EQ(ReadIniInt("Nowhere", "dec", 4, m_scratch.Path("none.ini")), 4);
}

TEST_F(IniFileTest, WritesIntegersAndColoursInTheirForms)
{
    ASSERT_TRUE(WriteIniColor("S", "a", 0xABCDEF, m_file));
    ASSERT_TRUE(WriteIniColor("S", "b", 255, m_file));
    ASSERT_TRUE(WriteIniColor("S", "none", 0xFFFFFFFF, m_file));
    ASSERT_TRUE(WriteIniInt("S", "n", -7, m_file));
    ASSERT_TRUE(WriteIniInt("S", "z", 0, m_file));
    // A colour is padded to six digits, so 255 becomes 0x0000FF, while 0xFFFFFFFF keeps its eight.
    EXPECT_EQ(FileText(), "[S]\r\na=0xABCDEF\r\nb=0x0000FF\r\nnone=0xFFFFFFFF\r\nn=-7\r\nz=0\r\n");
    EXPECT_EQ(ReadIniColor("S", "a", 0, m_file), 0xABCDEFu);
    EXPECT_EQ(ReadIniColor("S", "none", 0, m_file), 0xFFFFFFFFu);
    EXPECT_EQ(ReadIniInt("S", "n", 0, m_file), -7);
    EXPECT_FALSE(WriteIniInt("S", "n", 1, m_scratch.Path("missing/settings.ini")));
}

TEST_F(IniFileTest, ReadsTextsUpTo255Bytes)
{
    const std::string longValue(300, 'v');
    std::ofstream(m_file.Str(), std::ios::binary)
        << "[T]\r\nname=\x83\x65\x81\x5B\x83\x7D\r\nlong=" << longValue << "\r\n";
    EXPECT_EQ(ReadIniString("T", "name", "", m_file), "\x83\x65\x81\x5B\x83\x7D");
    EXPECT_EQ(ReadIniString("T", "long", "", m_file), CString(std::string(255, 'v')));
    EXPECT_EQ(ReadIniString("T", "missing", "dflt", m_file), "dflt");
    EXPECT_EQ(ReadIniString("T", "missing", nullptr, m_file), "");

    // A zero byte in the file ends the text; nothing after it comes along.
    std::ofstream(m_file.Str(), std::ios::binary) << std::string("[T]\r\nname=ab\0cd\r\n", 17);
    // The count of 17 covers the bytes around the zero as well; without it the literal would end
    // at "ab" and the rest would not reach the file.
    const CString cut = ReadIniString("T", "name", "", m_file);
    EXPECT_EQ(cut.GetLength(), 2);
    EXPECT_EQ(cut, "ab");
}

} // namespace

} // namespace ini_file_test
