/*
 * Checks how version texts are put together from a dotted file version, a special build name and a
 * printf-like format. One table drives FormatVersionText through full, short, empty and null
 * versions; the other tests cover the trademark output, which is written only when there is one,
 * and GetProgramVersionText, which does the same for the program's own version.
 */
#include "foundation/Version.h"

#include <gtest/gtest.h>

namespace
{

TEST(Version, FormatsTheFileVersion)
{
    const struct
    {
        const char* fileVersion;
        const char* specialBuild;
        const char* format;
        // Whether the fourth number is filled in. When false its placeholder becomes empty, so
        // "(%s)" ends as "()"; with no format given, the " - 4" part is left out altogether.
        bool fourth;
        const char* expected;
    } cases[] = {
        {"1.2.3.4", "", nullptr, false, "1.2.3"},
        {"1.2.3.4", "", nullptr, true, "1.2.3 - 4"},
        {"1.2.3.4", "", "%s.%s", false, "1.2"},
        {"1.2.3.4", "beta", "%s.%s.%s %s", false, "1.2.3 beta"},
        {"1.2.3.4", "", "%s.%s.%s %s", false, "1.2.3 "},
        {"1.2.3.4", "beta", "%s.%s.%s %s (%s)", true, "1.2.3 beta (4)"},
        {"1.2.3.4", "beta", "%s.%s.%s %s (%s)", false, "1.2.3 beta ()"},
        {"1.2", "", nullptr, true, "1.2. - "},
        {"", "", nullptr, true, ""},
        {nullptr, "", "%s", false, ""},
    };
    // Parts the version lacks become empty while the format's own characters stay: "1.2" with the
    // fourth number gives "1.2. - ". An empty or null version gives an empty text.
    for (const auto& c : cases)
    {
        EXPECT_EQ(FormatVersionText(c.fileVersion, c.specialBuild, nullptr, c.format, c.fourth, nullptr), c.expected)
            << (c.fileVersion ? c.fileVersion : "(null)") << " " << (c.format ? c.format : "(null)") << " " << c.fourth;
    }
}

// The same string goes through both calls, so the first shows that a null trademark leaves the
// caller's text alone.
TEST(Version, TrademarkIsCopiedOnlyWhenPresent)
{
    CString trademark = "unchanged";
    FormatVersionText("1.2.3.4", "", nullptr, nullptr, false, &trademark);
    EXPECT_EQ(trademark, "unchanged");
    FormatVersionText("1.2.3.4", "", "Mark", nullptr, false, &trademark);
    EXPECT_EQ(trademark, "Mark");
}

TEST(Version, ProgramVersionIsTheProjectVersion)
{
    EXPECT_EQ(GetProgramVersionText(), "0.1.0");
    EXPECT_EQ(GetProgramVersionText(nullptr, true), "0.1.0 - 0");
    EXPECT_EQ(GetProgramVersionText("%s.%s"), "0.1");
    EXPECT_EQ(GetProgramVersionText("%s.%s.%s %s"), "0.1.0 ");
    CString trademark = "unchanged";
    GetProgramVersionText(nullptr, false, &trademark);
    EXPECT_EQ(trademark, "unchanged");
}

} // namespace
