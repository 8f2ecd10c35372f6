#include "framework/os/ProcessArguments.h"
#include "framework/core/CodePage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace process_arguments_test
{

TEST(ProcessArgumentsTest, ArgumentsBecomeCodePage932)
{
    const char* argv[] = {"Tivanex", "/e", "/home/山田/計画.tvx", "out.png", nullptr};
    const CProcessArguments args(4, argv);
    ASSERT_EQ(args.Count(), 4);
    EXPECT_EQ(args.FirstUnrepresentable(), -1);
    EXPECT_STREQ(args.Argv()[1], "/e");
    EXPECT_EQ(std::string(args.Argv()[2]), std::string(Utf8ToCp932("/home/山田/計画.tvx").GetString()));
    EXPECT_EQ(Cp932ToUtf8(args.Argv()[2]), "/home/山田/計画.tvx");
    EXPECT_EQ(args.Argv()[4], nullptr);
}

TEST(ProcessArgumentsTest, NamesOfAnyCharacterComeThroughAndOnlyInvalidUtf8IsRefused)
{
    // Hangul and an emoji have no code page 932 form but are names all the
    // same; bytes that are not UTF-8 are no name at all.
    const char* argv[] = {"Tivanex", "ok", "한국.tvx", "😀", "\xff"};
    const CProcessArguments args(5, argv);
    EXPECT_EQ(args.FirstUnrepresentable(), 4);
    EXPECT_EQ(Cp932ToUtf8(args.Argv()[2]), "한국.tvx");
    EXPECT_EQ(Cp932ToUtf8(args.Argv()[3]), "😀");
    EXPECT_EQ(CProcessArguments(4, argv).FirstUnrepresentable(), -1);
}

TEST(ProcessArgumentsTest, ConsoleLinesAreUtf8)
{
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    WriteConsoleLine(f, Utf8ToCp932("指定されたファイル形式"));
    WriteConsoleLine(f, nullptr);
    std::rewind(f);
    char buffer[128] = {};
    const size_t n = std::fread(buffer, 1, sizeof(buffer) - 1, f);
    std::fclose(f);
    EXPECT_EQ(std::string(buffer, n), "指定されたファイル形式\n\n");
}

} // namespace process_arguments_test
