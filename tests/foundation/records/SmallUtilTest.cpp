/*
 * Checks removing a value from a counted WORD array and printf-style formatting of one integer.
 */
#include "foundation/records/SmallUtil.h"

#include <gtest/gtest.h>

#include <vector>

// This file's own names, apart from those of the files built with it.
namespace small_util_test
{

namespace
{

TEST(SmallUtil, RemoveWordValue)
{
    const struct
    {
        std::vector<WORD> values;
        int count;
        // Compared at full int width: 3 + 65536 has the low word 3 and -1 has the low word 65535,
        // yet neither removes anything.
        int remove;
        // Kept values move down in order and the freed places become 0, while entries from count
        // on stay untouched.
        std::vector<WORD> expected; // the whole array afterwards
        int expectedCount;
    } cases[] = {
        {{3, 5, 3, 7}, 4, 3, {5, 7, 0, 0}, 2},
        {{3, 5, 3, 7}, 4, 3 + 65536, {3, 5, 3, 7}, 4},
        {{65535, 1}, 2, -1, {65535, 1}, 2},
        {{65535, 1}, 2, 65535, {1, 0}, 1},
        {{4, 4, 4}, 3, 4, {0, 0, 0}, 0},
        {{9, 3, 9, 3}, 2, 3, {9, 0, 9, 3}, 1}, // only the first count entries
        {{1, 2}, 0, 1, {1, 2}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << testing::PrintToString(c.values) << " count " << c.count << " remove "
                                        << c.remove);
        std::vector<WORD> values = c.values;
        int count = c.count;
        RemoveWordValue(values.data(), &count, c.remove);
        EXPECT_EQ(values, c.expected);
        EXPECT_EQ(count, c.expectedCount);
    }
}

TEST(SmallUtil, FormatInt)
{
    EXPECT_EQ(FormatInt(5, "%02d"), "05");
    EXPECT_EQ(FormatInt(-12, "%d"), "-12");
    // The expected text is split because a hex escape swallows every hex digit after it, here the
    // 7.
    EXPECT_EQ(FormatInt(7, "\x91\xE6%d\x92\x69\x8A\x4B"), "\x91\xE6"
                                                          "7\x92\x69\x8A\x4B"); // 第7段階
}

} // namespace

} // namespace small_util_test
