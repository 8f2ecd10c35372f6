#include "framework/core/CodePage.h"

#include <gtest/gtest.h>

#include <QString>

#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace name_code_table_test
{

namespace
{

std::string Utf8Of(char32_t ch)
{
    return QString::fromUcs4(&ch, 1).toStdString();
}

// Whether every byte pair of a converted name is a code page 932 character
// and no byte outside one is a path separator the name did not have.
bool OnlyWholeCharacters(const std::string& cp932, const std::string& utf8)
{
    size_t slashes = 0;
    for (size_t i = 0; i < cp932.size(); ++i)
    {
        const auto b = static_cast<BYTE>(cp932[i]);
        if (IsLeadByte932(b))
        {
            if (i + 1 >= cp932.size())
                return false;
            ++i;
        }
        else if (b == '/' || b == '\\')
            ++slashes;
    }
    size_t expected = 0;
    for (const char c : utf8)
        expected += c == '/' || c == '\\';
    return slashes == expected;
}

TEST(NameCodeTable, NamesOutsideCodePage932RoundTrip)
{
    const char* const names[] = {
        "café.tvx",
        "/home/josé/Größe/naïve ü.tvx",
        "회의 자료/메모.tvx",
        "予定😀.tvx",
        "🏴\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F flag", // tag characters
        "¥100 ‾ ¢ £ ¬ — ‖ − 〜",                                                 // folded by iconv
        "\uE000\uE757 private",                                                  // iconv's user-defined codes
        "表示 ソ 能 – ASCII/plain",
    };
    for (const char* name : names)
    {
        bool lossless = false;
        const CString cp = NameFromUtf8(name, &lossless);
        EXPECT_TRUE(lossless) << name;
        EXPECT_EQ(Cp932ToUtf8(cp.Str()), name);
        EXPECT_TRUE(OnlyWholeCharacters(cp.Str(), name)) << name;
        EXPECT_EQ(NameFromUtf8(name).Str(), cp.Str()) << "a second conversion gives the same codes";
        const QString q = QString::fromUtf8(name);
        EXPECT_EQ(NameFromQString(q).Str(), cp.Str()) << name;
        EXPECT_EQ(ToQString(cp), q) << name;
        EXPECT_EQ(HasMappedNameCode(cp), Utf8ToCp932(name).Str() != cp.Str()) << name;
    }
}

TEST(NameCodeTable, TextStaysStrict)
{
    // Document text is not a name: what code page 932 lacks is still refused.
    NameFromUtf8("café");
    bool lossless = true;
    EXPECT_EQ(Utf8ToCp932("café", &lossless).Str(), "caf?");
    EXPECT_FALSE(lossless);
    EXPECT_FALSE(CanRepresentIn932(QStringLiteral("café")));
    EXPECT_EQ(FromQString(QStringLiteral("x\u00A5")).Str(), "x?");
    // Unassigned user-defined codes of a document keep iconv's characters.
    EXPECT_EQ(Cp932ToUtf8("\xF9\xFC"), "\uE757");
    EXPECT_FALSE(HasMappedNameCode(CString("\xF9\xFC")));
    // A trail byte that looks like a mapped code's lead is not one.
    const std::string mapped = NameFromUtf8("é").Str();
    EXPECT_FALSE(HasMappedNameCode(CString(std::string("\x81") + mapped[0] + "x")));
}

TEST(NameCodeTable, IllFormedNamesAreLossy)
{
    for (const std::string& bad :
         {std::string("a\xC3"), std::string("\xED\xA0\x80"), std::string("\xFF"), std::string("\xC0\xAF")})
    {
        bool lossless = true;
        NameFromUtf8(bad, &lossless);
        EXPECT_FALSE(lossless) << bad.size();
    }
    bool lossless = true;
    NameFromQString(QString(QChar(0xD800)) + "x", &lossless);
    EXPECT_FALSE(lossless);
}

TEST(NameCodeTable, ThreadsShareOneTable)
{
    std::vector<std::string> names;
    for (char32_t ch = 0x0100; ch < 0x0100 + 64; ++ch)
        names.push_back("n" + Utf8Of(ch) + Utf8Of(ch + 0x10000));
    std::vector<std::vector<std::string>> seen(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&, t] {
            for (size_t i = 0; i < names.size(); ++i)
            {
                const std::string& name = names[(i + static_cast<size_t>(t) * 16) % names.size()];
                const std::string cp = NameFromUtf8(name).Str();
                seen[t].push_back(Cp932ToUtf8(cp) == name ? cp : std::string("lost"));
            }
        });
    }
    for (std::thread& th : threads)
        th.join();
    for (size_t i = 0; i < names.size(); ++i)
    {
        const std::string cp = NameFromUtf8(names[i]).Str();
        EXPECT_EQ(Cp932ToUtf8(cp), names[i]);
        for (int t = 0; t < 4; ++t)
            EXPECT_EQ(seen[t][(i + names.size() - static_cast<size_t>(t) * 16) % names.size()], cp) << i;
    }
}

// Every one of the 1,880 codes round-trips, they are all different and all in
// the user-defined area, and the character after the last is refused while
// those already mapped still convert.
TEST(NameCodeTable, EveryCodeRoundTripsAndAFullTableRefuses)
{
    // A fresh process: the codes the other tests took stay out of the count.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int failures = 0;
            auto fail = [&](const char* what, unsigned ch) {
                std::fprintf(stderr, "%s U+%04X\n", what, ch);
                ++failures;
            };
            std::vector<bool> used(0x10000, false);
            int assigned = 0;
            char32_t ch = 0x0400; // Cyrillic onwards: mostly missing from code page 932
            std::string first;
            for (; assigned < kMappedNameCodes && ch < 0x10FFFF; ++ch)
            {
                if (ch >= 0xD800 && ch <= 0xDFFF)
                    continue;
                const std::string name = Utf8Of(ch);
                bool strict = true;
                Utf8ToCp932(name, &strict);
                if (!strict)
                {
                    bool lossless = false;
                    const std::string cp = NameFromUtf8(name, &lossless).Str();
                    const auto lead = cp.size() == 2 ? static_cast<BYTE>(cp[0]) : 0;
                    const auto trail = cp.size() == 2 ? static_cast<BYTE>(cp[1]) : 0;
                    if (!lossless || lead < 0xF0 || lead > 0xF9 || trail < 0x40 || trail == 0x7F || trail > 0xFC)
                        fail("outside the area", ch);
                    else if (used[lead << 8 | trail])
                        fail("code given twice", ch);
                    else
                        used[lead << 8 | trail] = true;
                    if (Cp932ToUtf8(cp) != name || !HasMappedNameCode(CString(cp)))
                        fail("lost", ch);
                    if (first.empty())
                        first = name;
                    ++assigned;
                }
            }
            if (assigned != kMappedNameCodes)
                fail("too few characters", ch);
            // Nothing is left: a new character gives '?' and says so.
            bool lossless = true;
            if (NameFromUtf8("x" + Utf8Of(0x1F600 + 40) + "\U0010FFFD", &lossless).Str() != "x??" || lossless)
                fail("full table", 0x1F600);
            // The ones already mapped keep working.
            if (Cp932ToUtf8(NameFromUtf8(first, &lossless).Str()) != first || !lossless)
                fail("first after full", 0);
            _exit(failures == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace

} // namespace name_code_table_test
