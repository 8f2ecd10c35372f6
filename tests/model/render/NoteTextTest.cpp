#include "model/render/NoteText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace note_text_test
{

namespace
{

struct Item
{
    int index;
    const char* name;
    const char* text;
};

struct NoteCase
{
    const char* label;
    std::vector<Item> shown;
    std::vector<Item> hidden;
    const char* heading;
    const char* text;
    int lines;
};

const NoteCase kCases[] = {
    {"nothing shown", {}, {{0, "date", "2026/12/14"}}, "", "", 0},
    {"one item", {{2, "source", "minutes"}}, {}, "source:", "minutes", 1},
    // The second name moves down past the first item's second line.
    {"two lines then one", {{0, "A", "a1\na2"}, {1, "B", "b"}}, {}, "A:\n\nB:", "a1\na2\nb", 3},
    {"hidden items leave no line", {{1, "B", "b"}, {6, "G", "g"}}, {{3, "D", "d"}}, "B:\nG:", "b\ng", 2},
    {"empty text still takes a line", {{0, "A", ""}, {7, "H", "h"}}, {}, "A:\nH:", "\nh", 2},
    // A trailing line feed is a line of its own, so the heading keeps pace.
    {"last text ends with a line feed", {{4, "E", "e\n"}}, {}, "E:\n", "e\n", 2},
    // Code-page-932 texts ("表", "予", "ソ" end in the byte of a backslash)
    // are copied whole; only line feeds count.
    {"double-byte text",
     {{0, "\x8f\xea\x8f\x8a", "\x95\x5c\n\x97\x5c"}, {5, "X", "\x83\x5c"}},
     {},
     "\x8f\xea\x8f\x8a:\n\nX:",
     "\x95\x5c\n\x97\x5c\n\x83\x5c",
     3},
};

} // namespace

TEST(NoteTextTest, ComposesShownItemsIntoAlignedColumns)
{
    for (const NoteCase& c : kCases)
    {
        SCOPED_TRACE(c.label);
        char shown[NoteItemCount] = {};
        CString names[NoteItemCount];
        CString texts[NoteItemCount];
        for (const Item& it : c.shown)
        {
            shown[it.index] = 1;
            names[it.index] = it.name;
            texts[it.index] = it.text;
        }
        for (const Item& it : c.hidden)
        {
            names[it.index] = it.name;
            texts[it.index] = it.text;
        }
        // Whatever the outputs held before is replaced.
        CString heading = "old";
        CString text = "old";
        EXPECT_EQ(c.lines, BuildDataInfoText(shown, names, texts, heading, text));
        EXPECT_EQ(std::string(c.heading), heading.GetString());
        EXPECT_EQ(std::string(c.text), text.GetString());
    }
}

} // namespace note_text_test
