// The readers of dropped bytes: each reads within the block it is given,
// whatever the block's offsets and lengths claim.
#include "views/editing/DropCommands.h"
#include "tests/support/Japanese.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace drop_commands_test
{

namespace
{

std::vector<BYTE> Bytes(const std::string& s)
{
    return std::vector<BYTE>(s.begin(), s.end());
}

TEST(DropCommandsTest, APageFragmentGivesItsPictureAddressOrItsSource)
{
    struct Row
    {
        std::string block;
        const char* address;
    };
    const Row rows[] = {
        {"<IMG class=a SRC='http://h/a.png?x=1&amp;y=2'>", "http://h/a.png?x=1&y=2"},
        {"Version:0.9\r\nSourceURL:https://site/dir/page.html\r\n<img src=\"pic/b.jpg\">",
         "https://site/dir/pic/b.jpg"},
        {"Version:0.9\r\nSourceURL:https://site/p.png\r\n<b>no picture</b>", "https://site/p.png"},
        // A relative source with no page address, and other schemes.
        {"<img src=\"b.png\">", ""},
        {"<img src=\"file:///etc/passwd\">", ""},
        {"<img src=\"javascript:x\">SourceURL:http://h/q.png", ""},
        {"Version:0.9\r\nSourceURL:ftp://h/q.png\r\n", ""},
        // A start offset past the block is not followed.
        {"Version:0.9\r\nStartHTML:99999999\r\n<img src=http://h/c.gif>", "http://h/c.gif"},
        {"", ""},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.block);
        EXPECT_EQ(std::string(PictureAddressOfHtml(Bytes(row.block)).GetString()), row.address);
    }
}

TEST(DropCommandsTest, DescriptorAndContentsAreReadWithinTheirBlocks)
{
    // A title 76 bytes in, cut by the block's end inside a character.
    std::vector<BYTE> group(76, 0);
    const CString title = J("題名");
    group.insert(group.end(), title.GetString(), title.GetString() + title.GetLength());
    EXPECT_EQ(FirstNameOfGroupDescriptor(group), title);
    group.pop_back();
    EXPECT_EQ(FirstNameOfGroupDescriptor(group), J("題"));
    EXPECT_EQ(FirstNameOfGroupDescriptor(std::vector<BYTE>(76, 0)), CString());
    EXPECT_EQ(FirstNameOfGroupDescriptor(std::vector<BYTE>(300, 'a')).GetLength(), 224);
    // A field filled to its end without a terminator keeps a file name's
    // length, and never a lead byte without its trail.
    std::vector<BYTE> full(76, 0);
    full.insert(full.end(), 300, 0xD2);
    EXPECT_EQ(FirstNameOfGroupDescriptor(full).GetLength(), 259);
    std::vector<BYTE> wide(76, 0);
    wide.insert(wide.end(), 258, 'a');
    wide.insert(wide.end(), {0x91, 0xE8, 0x96, 0xBC});
    EXPECT_EQ(FirstNameOfGroupDescriptor(wide).GetLength(), 258);

    // Contents 72 bytes in, line breaks left out, compared with the link's end.
    std::vector<BYTE> contents(72, 'z');
    const std::string tail = "example.com/\r\npic.png";
    contents.insert(contents.end(), tail.begin(), tail.end());
    EXPECT_TRUE(FileContentsEndsLink(contents, "https://example.com/pic.png"));
    EXPECT_FALSE(FileContentsEndsLink(contents, "https://example.com/other.png"));
    EXPECT_FALSE(FileContentsEndsLink(std::vector<BYTE>(72, 'z'), "https://example.com/pic.png"));
    EXPECT_FALSE(FileContentsEndsLink(std::vector<BYTE>(10, 'z'), "z"));
}

TEST(DropCommandsTest, DroppedTextIsUtf8Or932WithCrLf)
{
    struct Row
    {
        std::string bytes;
        DroppedTextResult result;
        CString text;
    };
    const Row rows[] = {
        {"\xEF\xBB\xBF"
         "a\nb",
         DroppedTextResult::Text, "a\r\nb"},
        {"\xE6\xBC\xA2\xE5\xAD\x97\r\n", DroppedTextResult::Text, J("漢字\r\n")},
        {std::string(J("漢字\nかな").GetString()), DroppedTextResult::Text, J("漢字\r\nかな")},
        {"\xF0\x9F\x98\x80", DroppedTextResult::Unrepresentable, ""},
        {"\xEF\xBB\xBF\xFF", DroppedTextResult::Undecodable, ""},
        {std::string("ab\0cd", 5), DroppedTextResult::Text, "ab"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.bytes);
        CString text;
        EXPECT_EQ(DecodeDroppedText(Bytes(row.bytes), text), row.result);
        if (row.result == DroppedTextResult::Text)
        {
            EXPECT_EQ(text, row.text);
        }
    }
}

} // namespace

} // namespace drop_commands_test
