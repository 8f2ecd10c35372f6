#include "foundation/text/StringTokenizer.h"
#include "framework/core/ResourceStrings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace string_tokenizer_test
{

namespace
{
std::vector<std::string> Tokens(CStringTokenizer& t)
{
    std::vector<std::string> out;
    while (t.HasMore())
        out.emplace_back(t.GetNext());
    return out;
}
} // namespace

TEST(StringTokenizer, SplitsEveryDelimiterIntoOneMoreToken)
{
    struct Case
    {
        const char* text;
        const char* delimiter;
        std::vector<std::string> tokens;
    };
    const Case cases[] = {
        {"a,,b", ",", {"a", "", "b"}},
        {"a,", ",", {"a", ""}},
        {",", ",", {"", ""}},
        {"whole", ",", {"whole"}},
        {"a, b, c", ", ", {"a", "b", "c"}},
        {"1.2.3.4", ".", {"1", "2", "3", "4"}},
        {"name\n100\nwidth", "\n", {"name", "100", "width"}},
        // The trail byte of ソ (0x83 0x5C) is a backslash: it must not split.
        {"\x83\x5C\\x", "\\", {"\x83\x5C", "x"}},
    };
    for (const Case& c : cases)
    {
        CStringTokenizer t(c.text, c.delimiter);
        EXPECT_EQ(t.GetCount(), static_cast<int>(c.tokens.size())) << c.text;
        EXPECT_EQ(Tokens(t), c.tokens) << c.text;
    }
}

TEST(StringTokenizer, EmptyTextGivesNoToken)
{
    CStringTokenizer t("", ",");
    EXPECT_EQ(t.GetCount(), 0);
    EXPECT_FALSE(t.HasMore());
    EXPECT_EQ(t.GetNext(), nullptr);
    CStringTokenizer none;
    EXPECT_EQ(none.GetNext(), nullptr);
    EXPECT_EQ(none.Split(","), 0);
}

TEST(StringTokenizer, PositionMovesOnlyWithGetNextAndBack)
{
    CStringTokenizer t(CString("x,y,z"), ",");
    EXPECT_STREQ(t.GetNext(), "x");
    EXPECT_EQ(t.GetAt(3), nullptr); // index equal to the count: nothing, position kept
    EXPECT_STREQ(t.GetAt(2), "z");
    EXPECT_STREQ(t.GetNext(), "y");
    EXPECT_STREQ(t.GetNext(), "z");
    EXPECT_EQ(t.GetNext(), nullptr);
    t.Back();
    EXPECT_STREQ(t.GetNext(), "z");
    EXPECT_EQ(t.SplitText("p;q", ";"), 2);
    EXPECT_STREQ(t.GetNext(), "p");
}

TEST(StringTokenizer, SplitsStringTableEntriesFromTheResourceChain)
{
    static const CStringTableEntry program[] = {{61001, "Name\n120\nSize\n80"}};
    static const CStringTableEntry library[] = {{61001, "library,text"}, {61002, "a,b,c"}};
    CStringTable own(program), shared(library);
    AfxAddResourceTable(&own);
    AfxAddResourceTable(&shared);

    CStringTokenizer columns(61001u, "\n"); // the program's own table wins
    EXPECT_EQ(columns.GetCount(), 4);
    EXPECT_STREQ(columns.GetAt(2), "Size");
    CStringTokenizer items(61002u, ","); // falls back to the library's
    EXPECT_EQ(items.GetCount(), 3);
    CStringTokenizer missing(61003u, ","); // no such id: an empty text
    EXPECT_EQ(missing.GetCount(), 0);

    AfxRemoveResourceTable(&shared);
    AfxRemoveResourceTable(&own);
}

} // namespace string_tokenizer_test
