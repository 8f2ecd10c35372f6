#include "foundation/files/ResString.h"

#include "tests/support/Japanese.h"

#include <gtest/gtest.h>

// This file's own names, apart from those of the files built with it.
namespace res_string_test
{

namespace
{
TEST(ResString, LoadsTheResourceLibrarysTexts)
{
    const struct
    {
        UINT id;
        const char* expected;
    } cases[] = {
        {40134, "Desktop"},
        {40140, "ブリーフケース"},
        {40012, "Selvark"},
        {57344, "Tivane"},
        {1, ""}, // no such string
        {0, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(U(LoadResString(c.id)), c.expected);
    }
}

} // namespace

} // namespace res_string_test
