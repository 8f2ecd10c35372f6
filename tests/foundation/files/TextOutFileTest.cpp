// The text output file: one line-break conversion for file and memory,
// Flush's zero byte in memory only, and a file that is either the old one or
// the whole new text.
#include "foundation/files/TextOutFile.h"

#include "framework/core/Exceptions.h"
#include "tests/support/ProgramStrings.h"
#include "tests/support/SaveChecks.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>

// This file's own names, apart from those of the files built with it.
namespace text_out_file_test
{

namespace
{

using SaveChecks::ReadAll;
using SaveChecks::WriteAll;

// One row of the table that both the file test and the memory test run. The expected bytes are the
// same for the two; only the memory test adds a zero byte to them.
struct TextCase
{
    // Also the stem of the file written in the scratch folder, so it must be usable as a file
    // name.
    const char* name;
    // Gets an open file and only writes to it; the tests call Flush and Close themselves.
    std::function<void(CTextOutFile&)> write;
    std::string expected; // without Flush's zero byte
};

const std::vector<TextCase>& TextCases()
{
    // Each LF gains a CR in front, even after an existing CR, so "a\r\nb" becomes "a\r\r\nb",
    // while Write passes its bytes through unchanged. The expected text of the program string is
    // split before "4)" because the hex escape \x70 would otherwise take the 4 as a further digit.
    static const std::vector<TextCase> cases{
        {"lf_becomes_crlf", [](CTextOutFile& f) { f.WriteString("a\nb"); }, "a\r\nb"},
        {"only_lf_is_looked_at", [](CTextOutFile& f) { f.WriteString("a\r\nb\r"); }, "a\r\r\nb\r"},
        {"lines_only", [](CTextOutFile& f) { f.WriteString("\n\n"); }, "\r\n\r\n"},
        {"nothing", [](CTextOutFile&) {}, ""},
        {"empty_string", [](CTextOutFile& f) { f.WriteString(""); }, ""},
        {"format", [](CTextOutFile& f) { f.Format("%s\t%d\n", "x", 42); }, "x\t42\r\n"},
        {"program_string_as_format", [](CTextOutFile& f) { f.FormatRes(40034, 3, 4); },
         "3 (\x91\x53\x8a\x70"
         "4)"},
        {"bytes_go_as_they_are", [](CTextOutFile& f) { f.Write("p\nq", 3); }, "p\nq"},
        {"double_byte_text_kept",
         [](CTextOutFile& f) {
             f.WriteString("\x8a\xbf\x8e\x9a\n"); // 漢字
             f.WriteString("\x83\x5c\n");         // ソ, whose trail byte is a backslash
         },
         "\x8a\xbf\x8e\x9a\r\n\x83\x5c\r\n"},
    };
    return cases;
}

class TextOutFileTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so files from one test are not met by the
    // next.
    CScratchFolder scratch;
    ProgramStrings strings;
};

TEST_F(TextOutFileTest, FileHoldsExactlyTheConvertedText)
{
    for (const TextCase& c : TextCases())
    {
        SCOPED_TRACE(c.name);
        const std::filesystem::path path = scratch.Root() / (std::string(c.name) + ".txt");
        CTextOutFile file(path.c_str());
        EXPECT_TRUE(file.IsFile());
        EXPECT_FALSE(file.IsMemory());
        c.write(file);
        file.Flush();
        file.Close();
        // Read only after Close, because the text does not reach the target path before that. An
        // exact match also shows that Flush put no zero byte into the file.
        EXPECT_EQ(ReadAll(path), c.expected);
    }
}

TEST_F(TextOutFileTest, MemoryHoldsTheConvertedTextAndOneZeroAfterFlush)
{
    for (const TextCase& c : TextCases())
    {
        SCOPED_TRACE(c.name);
        CTextOutFile file;
        EXPECT_TRUE(file.IsMemory());
        EXPECT_FALSE(file.IsFile());
        c.write(file);
        file.Flush();
        // The appended zero counts in size(): "a\nb" is held as "a\r\nb" plus the zero, 5 bytes,
        // and the case that writes nothing still ends at position 1.
        const std::string expected = c.expected + '\0';
        ASSERT_EQ(file.GetPosition(), expected.size());
        // Prefilled with 'x' so that a zero byte that was never read cannot pass for the one Flush
        // wrote.
        std::string held(expected.size(), 'x');
        file.SeekToBegin();
        ASSERT_EQ(file.Read(held.data(), static_cast<UINT>(held.size())), held.size());
        EXPECT_EQ(held, expected);
        file.Close();
    }
}

TEST_F(TextOutFileTest, TextLongerThanOneGrowthStep)
{
    std::string text, expected;
    // 3000 lines of 5 bytes grow to 6 bytes each, so 18000 bytes are held, and the position after
    // Flush is 18001.
    for (int i = 0; i < 3000; ++i)
    {
        text += "line\n";
        expected += "line\r\n";
    }
    CTextOutFile file;
    file.WriteString(text.c_str());
    file.Flush();
    EXPECT_EQ(file.GetPosition(), expected.size() + 1);
}

// The old file stays whole until Close, and stays for good when the writer
// never gets there.
TEST_F(TextOutFileTest, OldFileStaysUntilCloseAndWhenTheExportFails)
{
    const std::filesystem::path path = scratch.Root() / "out.dvt";
    WriteAll(path, "old\r\n");
    {
        CTextOutFile file(path.c_str());
        file.WriteString("new\n");
        file.Flush();
        EXPECT_EQ(ReadAll(path), "old\r\n"); // not truncated first
        // An exception leaving the writer destroys the file unclosed.
    }
    EXPECT_EQ(ReadAll(path), "old\r\n");
    // The target already exists at this point, so a save that replaces it must leave the number of
    // entries as it is.
    size_t nFiles = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(scratch.Root()))
        ++nFiles;
    {
        CTextOutFile file(path.c_str());
        file.WriteString("new\n");
        file.Flush();
        file.Close();
    }
    EXPECT_EQ(ReadAll(path), "new\r\n");
    size_t nAfter = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(scratch.Root()))
        ++nAfter;
    EXPECT_EQ(nAfter, nFiles); // nothing left beside it
}

TEST_F(TextOutFileTest, ATargetThatCannotBeWrittenFailsAtConstructionAndIsKept)
{
    const std::filesystem::path locked = scratch.Root() / "locked.txt";
    WriteAll(locked, "keep");
    ASSERT_EQ(chmod(locked.c_str(), 0444), 0);
    const std::filesystem::path missing = scratch.Root() / "no-such-folder" / "a.txt";
    // One target exists but is read-only, the other lies in a folder that does not exist; both
    // must throw from the constructor, before any text is written.
    for (const std::filesystem::path& path : {locked, missing})
    {
        SCOPED_TRACE(path.string());
        bool bThrown = false;
        try
        {
            CTextOutFile file(path.c_str());
        }
        catch (CFileException* e)
        {
            // The exception is thrown as a pointer, so the handler has to release it with Delete.
            bThrown = true;
            e->Delete();
        }
        EXPECT_TRUE(bThrown);
    }
    EXPECT_EQ(ReadAll(locked), "keep");
    EXPECT_FALSE(std::filesystem::exists(missing));
}

} // namespace

} // namespace text_out_file_test
