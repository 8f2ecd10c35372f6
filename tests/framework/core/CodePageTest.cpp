#include "framework/core/CodePage.h"

#include <gtest/gtest.h>

#include <QList>

#include <string>
#include <thread>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace code_page_test
{

namespace
{

const std::string kReplacement = "\xEF\xBF\xBD"; // U+FFFD in UTF-8

TEST(CodePageTest, LeadByteTables)
{
    struct Range
    {
        int lo;
        int hi;
    };
    struct Case
    {
        UINT codePage;
        std::vector<Range> leads;
    } cases[] = {
        {932, {{0x81, 0x9F}, {0xE0, 0xFC}}},
        {CP_ACP, {{0x81, 0x9F}, {0xE0, 0xFC}}},
        {936, {{0x81, 0xFE}}},
        {949, {{0x81, 0xFE}}},
        {950, {{0x81, 0xFE}}},
        {437, {}},
        {1252, {}},
    };
    for (const Case& c : cases)
    {
        for (int b = 0; b < 256; ++b)
        {
            bool lead = false;
            for (const Range& r : c.leads)
                lead = lead || (b >= r.lo && b <= r.hi);
            EXPECT_EQ(IsDBCSLeadByteEx(c.codePage, static_cast<BYTE>(b)), lead) << c.codePage << " " << b;
            if (c.codePage == 932)
            {
                EXPECT_EQ(IsDBCSLeadByte(static_cast<BYTE>(b)), lead) << b;
            }
        }
    }
}

TEST(CodePageTest, PinnedMappings)
{
    struct Case
    {
        const char* cp932;
        const char* utf8;
    } cases[] = {
        {"\xFB\xFC", "\xE9\xAB\x99"},                     // 髙 U+9AD9
        {"\x81\x60", "\xEF\xBD\x9E"},                     // ～ U+FF5E
        {"\xB1", "\xEF\xBD\xB1"},                         // ｱ U+FF71
        {"\x83\x5C", "\xE3\x82\xBD"},                     // ソ U+30BD
        {"\\~", "\\~"},                                   // 0x5C and 0x7E stay ASCII
        {"\x8A\xBF\x8E\x9A", "\xE6\xBC\xA2\xE5\xAD\x97"}, // 漢字
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(Cp932ToUtf8(c.cp932), c.utf8);
        bool lossless = false;
        EXPECT_EQ(Utf8ToCp932(c.utf8, &lossless).Str(), c.cp932);
        EXPECT_TRUE(lossless);
    }
    EXPECT_EQ(ToQString(CString("\xFB\xFC")), QString(QChar(0x9AD9)));
    EXPECT_EQ(ToQString(CString("\x81\x60")), QString(QChar(0xFF5E)));
    EXPECT_EQ(ToQString(CString("\xB1")), QString(QChar(0xFF71)));
    EXPECT_EQ(FromQString(QString(QChar(0x9AD9))).Str(), "\xFB\xFC");
}

std::string CodePoint(char32_t u)
{
    return QString::fromUcs4(&u, 1).toUtf8().toStdString();
}

// Every code of the table: cp932 -> Unicode -> cp932 -> Unicode is stable, and
// where the way back gives another code (the duplicated NEC and IBM rows), that
// code is the one iconv chooses and maps to the same character.
TEST(CodePageTest, EveryCodeRoundTripsThroughUnicode)
{
    int mapped = 0;
    int duplicates = 0;
    auto check = [&](const std::string& code) {
        const std::string u = Cp932ToUtf8(code);
        if (u.find(kReplacement) != std::string::npos)
            return;
        const QString q = QString::fromStdString(u);
        ASSERT_EQ(q.toUcs4().size(), 1) << std::hex << static_cast<int>(static_cast<BYTE>(code[0]));
        ++mapped;
        bool lossless = false;
        const CString back = Utf8ToCp932(u, &lossless);
        ASSERT_TRUE(lossless) << u;
        ASSERT_EQ(Cp932ToUtf8(back.Str()), u) << u;
        if (back.Str() != code)
        {
            ++duplicates;
            EXPECT_EQ(Utf8ToCp932(Cp932ToUtf8(back.Str())).Str(), back.Str());
        }
        EXPECT_EQ(ToQString(back), q);
        EXPECT_EQ(FromQString(q).Str(), back.Str());
    };
    for (int b = 0; b < 256; ++b)
    {
        if (!IsLeadByte932(static_cast<BYTE>(b)))
            check(std::string(1, static_cast<char>(b)));
    }
    for (int lead = 0; lead < 256; ++lead)
    {
        if (!IsLeadByte932(static_cast<BYTE>(lead)))
            continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail)
        {
            if (trail != 0x7F)
                check(std::string{static_cast<char>(lead), static_cast<char>(trail)});
        }
    }
    // JIS X 0208 with the NEC and IBM rows and the user-defined area; the
    // exact figure is iconv's, the bound catches a missing table.
    EXPECT_GT(mapped, 9000);
    EXPECT_GT(duplicates, 300);
}

TEST(CodePageTest, CompatibilityMappingsTowardsCp932)
{
    struct Case
    {
        char32_t u;
        const char* cp932;
        bool lossless;
    } cases[] = {
        {0x301C, "\x81\x60", true}, // wave dash, as input methods type "～"
        {0x2212, "\x81\x7C", true}, // minus sign
        {0x2016, "\x81\x61", true}, // double vertical line
        {0x00A5, "?", false},       // yen sign would become the path separator 0x5C
        {0x203E, "?", false},       // overline would become '~'
        {0x00A6, "?", false},       // broken bar: no code
        {0x1F600, "?", false},      // outside the table
        {0xD55C, "?", false},       // hangul
        {0xFFFD, "?", false},
    };
    for (const Case& c : cases)
    {
        bool lossless = !c.lossless;
        EXPECT_EQ(Utf8ToCp932(CodePoint(c.u), &lossless).Str(), c.cp932) << std::hex << static_cast<unsigned>(c.u);
        EXPECT_EQ(lossless, c.lossless) << std::hex << static_cast<unsigned>(c.u);
        EXPECT_EQ(CanRepresentIn932(QString::fromStdString(CodePoint(c.u))), c.lossless)
            << std::hex << static_cast<unsigned>(c.u);
    }
}

TEST(CodePageTest, InvalidCp932BecomesReplacementCharacters)
{
    const std::string R = kReplacement;
    struct Case
    {
        std::string cp932;
        std::string utf8;
    } cases[] = {
        {"\x80", R},
        {"\xA0", R},
        {"\xFD\xFE\xFF", R + R + R},
        {"a\x83", "a" + R},       // truncated at the end
        {"\x85\x40x", R + "x"},   // unassigned code: one character
        {"\x81 x", R + " x"},     // invalid trail: the space survives
        {"\x81\x7F", R + "\x7F"}, // 0x7F is no trail byte
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.cp932));
        EXPECT_EQ(Cp932ToUtf8(c.cp932), c.utf8);
    }

    // The length given is all that is read.
    const char pair[] = "\x83\x41";
    EXPECT_EQ(Cp932ToQString(pair, 1), QString(QChar(0xFFFD)));
    EXPECT_EQ(Cp932ToQString(pair, 0), QString());
    EXPECT_EQ(Cp932ToQString(pair), QString(QChar(0x30A2)));
    EXPECT_EQ(Cp932ToQString(nullptr, 3), QString());
}

TEST(CodePageTest, IllFormedUnicodeIsUnconvertible)
{
    struct Case
    {
        std::string utf8;
        const char* cp932;
    } cases[] = {
        {"a\xFF"
         "b",
         "a?b"},
        {"\xE3\x81", "?"},            // truncated
        {"\xE3\x81x", "?x"},          // broken sequence: the next character survives
        {"\xED\xA0\x80", "???"},      // encoded surrogate
        {"\xC0\xAF", "??"},           // overlong '/' must not become '/'
        {"\xE0\x80\xAF", "???"},      // overlong '/' again
        {"\xF4\x90\x80\x80", "????"}, // beyond U+10FFFF
        {"x\xC2\xA5y\xE2\x80\xBE", "x?y?"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.utf8));
        bool lossless = true;
        EXPECT_EQ(Utf8ToCp932(c.utf8, &lossless).Str(), c.cp932);
        EXPECT_FALSE(lossless);
    }

    bool lossless = true;
    const QString lone = QString(QChar(u'a')) + QChar(0xD800) + QChar(u'b');
    FromQString(lone, &lossless);
    EXPECT_FALSE(lossless);
    EXPECT_FALSE(CanRepresentIn932(QString(QChar(0xDC00))));
    EXPECT_TRUE(CanRepresentIn932(QString()));
    EXPECT_TRUE(CanRepresentIn932(QString::fromUtf8("Tivane 図表 ｱ ～")));
    EXPECT_EQ(Utf8ToCp932("").Str(), "");
}

TEST(CodePageTest, LongTextConvertsWhole)
{
    std::string cp932;
    for (int i = 0; i < 20000; ++i)
        cp932 += (i % 3 == 0) ? "\x83\x5C" : ((i % 3 == 1) ? "\xB1" : "z");
    const std::string utf8 = Cp932ToUtf8(cp932);
    bool lossless = false;
    EXPECT_EQ(Utf8ToCp932(utf8, &lossless).Str(), cp932);
    EXPECT_TRUE(lossless);

    std::string bad(10000, '\xFF');
    EXPECT_EQ(Cp932ToUtf8(bad).size(), bad.size() * 3);
    EXPECT_EQ(Utf8ToCp932(bad).Str(), std::string(10000, '?'));
}

TEST(CodePageTest, ThreadsConvertIndependently)
{
    const std::string cp932 = "\x8A\xBF\x8E\x9A \xFB\xFC \xB1 \xFF abc";
    const std::string utf8 = Cp932ToUtf8(cp932);
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i)
            {
                if (Cp932ToUtf8(cp932) != utf8)
                    ++failures[t];
                if (Utf8ToCp932(utf8).Str() != "\x8A\xBF\x8E\x9A \xFB\xFC \xB1 ? abc")
                    ++failures[t];
            }
        });
    }
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0)); // failures of each thread
}

} // namespace

} // namespace code_page_test
