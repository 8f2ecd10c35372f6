/*
 * Checks how a dotted version string is turned into display text through an optional format. The
 * first two tests pass the version parts to FormatVersionText directly, so odd input can be tried.
 * The last one goes through GetProgramVersionText and compares the result with the version macros
 * set by the build.
 */
#include "foundation/files/Version.h"

#include <gtest/gtest.h>

#include <string>

// This file's own names, apart from those of the files built with it.
namespace version_test
{

namespace
{

TEST(Version, FormatsTheFileVersion)
{
    // Parts missing from the version become empty text, so "1.2" with the default format and the
    // fourth part gives "1.2. - ". An empty version with the default format gives an empty result
    // instead. Where the fourth part is not asked for, its placeholder is filled with nothing, as
    // in "()".
    const struct
    {
        const char* fileVersion;
        const char* specialBuild;
        const char* format;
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
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.fileVersion ? c.fileVersion : "(null)") << " \"" << c.specialBuild
                                        << "\" " << (c.format ? c.format : "(null)") << (c.fourth ? " fourth" : ""));
        EXPECT_EQ(FormatVersionText(c.fileVersion, c.specialBuild, nullptr, c.format, c.fourth, nullptr), c.expected);
    }
}

TEST(Version, TrademarkIsCopiedOnlyWhenPresent)
{
    // A preset value tells "left alone" apart from "set to empty" when the trademark passed in is
    // null.
    CString trademark = "unchanged";
    FormatVersionText("1.2.3.4", "", nullptr, nullptr, false, &trademark);
    EXPECT_EQ(trademark, "unchanged");
    FormatVersionText("1.2.3.4", "", "Mark", nullptr, false, &trademark);
    EXPECT_EQ(trademark, "Mark");
}

TEST(Version, ProgramVersionIsTheProjectVersion)
{
    // TIVANE_VERSION is CMake's project version, "major.minor.patch".
    const std::string project = TIVANE_VERSION;
    const std::string file = TIVANE_FILE_VERSION;
    ASSERT_EQ(file.compare(0, project.size() + 1, project + "."), 0) << file;
    const std::string fourth = file.substr(project.size() + 1);
    EXPECT_EQ(GetProgramVersionText(), project.c_str());
    EXPECT_EQ(GetProgramVersionText(nullptr, true), (project + " - " + fourth).c_str());
    // Cutting at the last dot drops the patch number: "1.2.3" becomes "1.2".
    EXPECT_EQ(GetProgramVersionText("%s.%s"), project.substr(0, project.rfind('.')).c_str());
    // The trailing space stays because the program's special build text is empty.
    EXPECT_EQ(GetProgramVersionText("%s.%s.%s %s"), (project + " ").c_str());
    CString trademark = "unchanged";
    GetProgramVersionText(nullptr, false, &trademark);
    EXPECT_EQ(trademark, "unchanged");
}

} // namespace

} // namespace version_test
