// Japanese text is written as code page 932 bytes. Characters whose trail
// byte is also an ASCII character are the ones that catch byte-wise code:
//   "ア" 83 41 ('A')   "ヂ" 83 61 ('a')   "ソ" 83 5C ('\')   "表" 95 5C ('\')
//   "ャ" 83 83 (trail equals a lead byte)  "　" 81 40 (full-width space, '@')
#include "framework/core/String.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace string_test
{

namespace
{

// These are macros so that they join with neighbouring literals. Keeping each in its own literal
// also ends the hex escape: in KA "A" the A is a separate character, not a further digit of \x41.
#define KA "\x83\x41"     // ア
#define KDI "\x83\x61"    // ヂ
#define KSO "\x83\x5C"    // ソ
#define HYO "\x95\x5C"    // 表
#define KYA "\x83\x83"    // ャ
#define ZSPACE "\x81\x40" // full-width space

// A table row's call, as written, and its result.
#define CALL(expr) #expr, expr

// Comparing as std::string covers the full length, including zero bytes, where a C string
// comparison would stop early.
std::string Bytes(const CString& s)
{
    return s.Str();
}

TEST(StringTest, ConstructionHandlesNullZerosAndRepeats)
{
    EXPECT_TRUE(CString(static_cast<const char*>(nullptr)).IsEmpty());
    // With an explicit length a zero byte is ordinary content; a negative length or repeat count
    // gives an empty string.
    EXPECT_EQ(CString("a\0b", 3).GetLength(), 3);
    EXPECT_EQ(CString("a\0b", 3).Str(), std::string("a\0b", 3));
    EXPECT_TRUE(CString("abc", -1).IsEmpty());
    EXPECT_EQ(Bytes(CString('x', 3)), "xxx");
    EXPECT_TRUE(CString('x', 0).IsEmpty());
    EXPECT_TRUE(CString('x', -2).IsEmpty());
    CString s;
    s = static_cast<const char*>(nullptr);
    EXPECT_TRUE(s.IsEmpty());
    s = 'q';
    EXPECT_EQ(Bytes(s), "q");
}

TEST(StringTest, ExtractionClampsCounts)
{
    const CString s("abcde");
    struct Case
    {
        // CALL fills the first two members, the source text for the trace and the result, which is
        // computed while the table is being built.
        const char* call;
        CString got;
        const char* expected;
    } cases[] = {
        {CALL(s.Left(-1)), ""},
        {CALL(s.Left(0)), ""},
        {CALL(s.Left(3)), "abc"},
        {CALL(s.Left(10)), "abcde"},
        {CALL(s.Mid(-2)), "abcde"},
        {CALL(s.Mid(2)), "cde"},
        {CALL(s.Mid(5)), ""},
        {CALL(s.Mid(9)), ""},
        {CALL(s.Mid(1, 2)), "bc"},
        {CALL(s.Mid(1, -1)), ""},
        {CALL(s.Mid(3, 10)), "de"},
        {CALL(s.Mid(-1, 2)), "ab"},
        {CALL(s.Mid(7, 2)), ""},
        {CALL(s.Right(-1)), ""},
        {CALL(s.Right(2)), "de"},
        {CALL(s.Right(9)), "abcde"},
        {CALL(CString().Left(2)), ""},
        {CALL(CString().Right(2)), ""},
        {CALL(CString().Mid(1, 1)), ""},
    };
    // Negative counts act as 0 and long ones stop at the end. A negative start moves to 0 without
    // shortening the count, so Mid(-1, 2) gives "ab" and not "a".
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(Bytes(c.got), c.expected);
    }
}

TEST(StringTest, GetAtAndSetAtCheckTheIndex)
{
    CString s("ab");
    EXPECT_EQ(s.GetAt(1), 'b');
    EXPECT_EQ(s[0], 'a');
    s.SetAt(0, 'z');
    EXPECT_EQ(Bytes(s), "zb");
    // The index equal to the length is already out of range, so the terminator cannot be read or
    // overwritten this way.
    EXPECT_THROW(s.GetAt(2), std::out_of_range);
    EXPECT_THROW(s.GetAt(-1), std::out_of_range);
    EXPECT_THROW(s.SetAt(2, 'x'), std::out_of_range);
    EXPECT_THROW(CString().GetAt(0), std::out_of_range);
}

TEST(StringTest, FindCharNeverMatchesATrailByte)
{
    // Indexes are in bytes, though matching is by character. In KSO "\\" the bytes are 83 5C 5C:
    // the 5C at index 1 belongs to the first character, so the answer is 2. A negative start
    // searches from 0, and a start at the end finds nothing.
    struct Case
    {
        const char* text;
        char ch;
        int start;
        int expected;
    } cases[] = {
        {KSO "\\", '\\', 0, 2},      {HYO "abc", '\\', 0, -1},   {KA "A", 'A', 0, 2},
        {KDI "a", 'a', 0, 2},        {"a" KSO "\\", '\\', 2, 3}, // start on a trail byte
        {"a" KSO "\\", '\\', 4, -1}, {"xAx", 'A', -5, 1},        {"xAx", 'A', 3, -1},
        {KYA KSO, '\\', 0, -1},      {"\x83", '\x83', 0, 0}, // a lone lead byte at the end is a character
        {KA, '\x83', 0, -1},                                 // a lead byte is not a character of its own
    };
    for (const Case& c : cases)
        EXPECT_EQ(CString(c.text).Find(c.ch, c.start), c.expected) << c.text << " / " << c.ch;
}

TEST(StringTest, FindSubstringStartsOnlyAtCharacterBoundaries)
{
    // In KA KA the bytes 41 83 do occur at index 1, but across two characters, so they are no
    // match. An empty substring matches at the start position itself up to and including the
    // length: for "abc", 3 gives 3 and 4 gives -1.
    struct Case
    {
        const char* text;
        const char* sub;
        int start;
        int expected;
    } cases[] = {
        {KA KA, "\x41\x83", 0, -1},
        {KA "A", "A", 0, 2},
        {KYA "\x5C", KSO, 0, -1}, // bytes 83 5C sit at index 1, inside "ャ"
        {HYO KSO, KSO, 0, 2},
        {"dir" HYO "\\file", "\\f", 0, 5},
        {"abcabc", "bc", 2, 4},
        {"abcabc", "bc", -3, 1},
        {"abc", "", 2, 2},
        {"abc", "", 3, 3},
        {"abc", "", 4, -1},
        {"abc", "abcd", 0, -1},
        {KA, KA, 1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CString(c.text).Find(c.sub, c.start), c.expected) << c.text << " / " << c.sub;
}

TEST(StringTest, ReverseFindAndFindOneOfAreCharacterAware)
{
    // The last byte is also 5C, but as the trail of HYO, so the search must settle on index 3.
    EXPECT_EQ(CString("dir\\" HYO).ReverseFind('\\'), 3);
    EXPECT_EQ(CString(HYO KSO).ReverseFind('\\'), -1);
    EXPECT_EQ(CString("a/b/c").ReverseFind('/'), 3);
    EXPECT_EQ(CString(HYO "/x").FindOneOf("\\/"), 2);
    // The set is read as characters too: KA in it stands for the pair 83 41, not for either byte.
    EXPECT_EQ(CString("ab" KA).FindOneOf(KA), 2);
    EXPECT_EQ(CString("abA").FindOneOf(KA), -1); // the set's trail byte is not 'A'
    EXPECT_EQ(CString(KA).FindOneOf("A"), -1);
    EXPECT_EQ(CString("abc").FindOneOf(""), -1);
}

TEST(StringTest, ReplaceCountsAndSkipsTrailBytes)
{
    // Matches are taken from left to right without overlap, so "aaa" with "aa" replaced by "b"
    // gives "ba". Inserted text is not searched again; otherwise replacing "a" by "aa" would never
    // end. An empty old substring replaces nothing.
    struct Case
    {
        const char* text;
        const char* oldSub;
        const char* newSub;
        int count;
        const char* expected;
    } cases[] = {
        {KSO "\\", "\\", "/", 1, KSO "/"}, {"aXbXc", "X", "YY", 2, "aYYbYYc"}, {"abc", "", "x", 0, "abc"},
        {"aaaa", "aa", "b", 2, "bb"},      {"aaa", "aa", "b", 1, "ba"},        {KYA "\x5C", KSO, "X", 0, KYA "\x5C"},
        {"ab", "a", "aa", 1, "aab"},       {"x-x-", "x", "", 2, "--"},         {KA "A" KA, KA, "k", 2, "kAk"},
        {HYO HYO, "\\", "/", 0, HYO HYO},
    };
    for (const Case& c : cases)
    {
        CString s(c.text);
        EXPECT_EQ(s.Replace(c.oldSub, c.newSub), c.count) << c.text;
        EXPECT_EQ(Bytes(s), c.expected) << c.text;
    }

    CString s(KSO "\\" HYO "a\\");
    EXPECT_EQ(s.Replace('\\', '/'), 2);
    EXPECT_EQ(Bytes(s), KSO "/" HYO "a/");
    // Replacing a character by itself reports 0, although the string does contain an 'a'.
    EXPECT_EQ(s.Replace('a', 'a'), 0);
    CString k(KA "A");
    EXPECT_EQ(k.Replace('A', 'B'), 1);
    EXPECT_EQ(Bytes(k), KA "B");
}

TEST(StringTest, RemoveInsertDelete)
{
    CString s(KSO "\\a\\" HYO);
    // The 5C bytes inside KSO and HYO must survive; removing them would leave lone lead bytes that
    // pair with whatever follows.
    EXPECT_EQ(s.Remove('\\'), 2);
    EXPECT_EQ(Bytes(s), KSO "a" HYO);

    // An index outside the string is moved to the nearer end, and null inserts nothing. The return
    // value is the new length, also when nothing was inserted.
    struct InsertCase
    {
        int index;
        const char* what;
        const char* expected;
    } inserts[] = {{-3, "x", "xabc"}, {99, "yz", "abcyz"}, {1, "", "abc"}, {1, nullptr, "abc"}, {3, "!", "abc!"}};
    for (const InsertCase& c : inserts)
    {
        SCOPED_TRACE(testing::Message() << "Insert(" << c.index << ", " << (c.what != nullptr ? c.what : "null")
                                        << ")");
        CString t("abc");
        EXPECT_EQ(t.Insert(c.index, c.what), static_cast<int>(std::strlen(c.expected)));
        EXPECT_EQ(Bytes(t), c.expected);
    }
    CString t("abc");
    EXPECT_EQ(t.Insert(-1, 'z'), 4);
    EXPECT_EQ(Bytes(t), "zabc");

    // A negative index acts as 0 with the count unchanged, so Delete(-1, 1) removes the 'a'. A
    // start past the end, or a count of 0 or less, changes nothing; a count that is too long stops
    // at the end.
    struct DeleteCase
    {
        int index;
        int count;
        const char* expected;
    } deletes[] = {{1, 2, "ade"},   {3, 100, "abc"},  {-1, 1, "bcde"}, {5, 1, "abcde"},
                   {1, 0, "abcde"}, {1, -2, "abcde"}, {0, 5, ""}};
    for (const DeleteCase& c : deletes)
    {
        SCOPED_TRACE(testing::Message() << "Delete(" << c.index << ", " << c.count << ")");
        CString d("abcde");
        EXPECT_EQ(d.Delete(c.index, c.count), static_cast<int>(std::strlen(c.expected)));
        EXPECT_EQ(Bytes(d), c.expected);
    }
}

TEST(StringTest, CaseFoldingTouchesSingleByteLettersOnly)
{
    // KDI ends in 61, the code of 'a'. Folding it to 41 would turn the character into KA, so only
    // characters of one byte may be folded.
    struct Case
    {
        const char* text;
        const char* upper;
        const char* lower;
    } cases[] = {
        {"ab" KDI, "AB" KDI, "ab" KDI},
        {KA "Z", KA "Z", KA "z"},
        {"\x82\x81\x82\x60", "\x82\x81\x82\x60", "\x82\x81\x82\x60"}, // full-width letters stay
        {"Mixed 123 \xB1", "MIXED 123 \xB1", "mixed 123 \xB1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        // Both calls change the string in place, so each direction starts from its own copy of the
        // text.
        CString u(c.text);
        u.MakeUpper();
        EXPECT_EQ(Bytes(u), c.upper);
        CString l(c.text);
        l.MakeLower();
        EXPECT_EQ(Bytes(l), c.lower);
    }
}

TEST(StringTest, CompareNoCaseFoldsAsciiButNotTrailBytes)
{
    // The expected values are exact: the result is -1, 0 or 1, not just any number of the right
    // sign.
    struct Case
    {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {KA, KDI, -1}, // 83 41 against 83 61: the trail 'A' must not fold to 'a'
        {KDI, KA, 1},     {"ABC" KA, "abc" KA, 0}, {"a", "B", -1}, {"B", "a", 1},
        {"abc", "ab", 1}, {"", "a", -1},           {"", "", 0},    {KA "x", KA "X", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CString(c.a).CompareNoCase(c.b), c.expected) << c.a << " / " << c.b;
}

// Against folding copies of both strings and comparing those, over random
// strings of letters, lead and trail bytes and zero bytes.
TEST(StringTest, CompareNoCaseOrdersAsTheFoldedStrings)
{
    // The reference folding steps by whole characters and lowers only those one byte long, which
    // leaves a trail byte such as 41 alone.
    auto fold = [](const std::string& s) {
        std::string r(s);
        const int n = static_cast<int>(r.size());
        for (int i = 0; i < n;)
        {
            const int next = NextCharIndex(r.data(), n, i);
            if (next - i == 1 && r[static_cast<size_t>(i)] >= 'A' && r[static_cast<size_t>(i)] <= 'Z')
                r[static_cast<size_t>(i)] = static_cast<char>(r[static_cast<size_t>(i)] - 'A' + 'a');
            i = next;
        }
        return r;
    };
    // Chosen around the edges: the neighbours of the letter ranges, the first and last lead bytes
    // of both ranges, bytes just outside them, and letters that can also serve as trail bytes.
    static const unsigned char kBytes[] = {'a',  'A',  'z',  'Z',  '@',  '[',  '`',  '{',  0x83, 0x81,
                                           0x9F, 0xE0, 0xFC, 0x5C, 0x41, 0x61, 0x80, 0xA0, 0xFD, 0};
    // A fixed seed, so a failure can be repeated by running the test again.
    std::mt19937 random(932);
    // Without bZero a drawn zero is skipped and the string comes out shorter. The right-hand
    // operand needs this because it is passed as a C string and would be cut at a zero.
    auto draw = [&](bool bZero) {
        std::string s;
        const int n = std::uniform_int_distribution<int>(0, 6)(random);
        for (int i = 0; i < n; ++i)
        {
            const unsigned char b = kBytes[std::uniform_int_distribution<size_t>(0, std::size(kBytes) - 1)(random)];
            if (b != 0 || bZero)
                s += static_cast<char>(b);
        }
        return s;
    };
    for (int k = 0; k < 20000; ++k)
    {
        const std::string a = draw(true); // a CString may hold zero bytes
        const std::string b = draw(false);
        // std::string compares its bytes as unsigned, the same order CompareNoCase must follow.
        // Only the sign of the result is used, reduced to -1, 0 or 1.
        const int r = fold(a).compare(fold(b));
        const CString ca(a.data(), static_cast<int>(a.size()));
        // ASSERT rather than EXPECT, so one wrong rule stops at its first example instead of
        // reporting up to 20000.
        ASSERT_EQ(ca.CompareNoCase(b.c_str()), (r > 0) - (r < 0))
            << testing::PrintToString(a) << " / " << testing::PrintToString(b);
    }
}

TEST(StringTest, CompareIsUnsignedByteOrder)
{
    // The lead byte 83 is negative as a signed char and would then sort before 'A'; as an unsigned
    // byte it comes after.
    EXPECT_GT(CString(KA).Compare("A"), 0);
    EXPECT_LT(CString("A").Compare(KA), 0);
    EXPECT_EQ(CString("x").Compare("x"), 0);
    EXPECT_LT(CString("A"), CString(KA));
    EXPECT_TRUE(CString("abc") == "abc");
    // Null is accepted and sorts below a string with text.
    EXPECT_EQ(CString("x").Compare(nullptr), 1);
}

TEST(StringTest, MakeReverseKeepsDoubleByteCharactersWhole)
{
    // Characters change places but the two bytes of a pair keep their order. In the last row the
    // lone 83 ends up before 'x', where the two bytes now read as one character, so reversing
    // twice need not restore such a string.
    struct Case
    {
        const char* text;
        const char* expected;
    } cases[] = {{"a" KA "b", "b" KA "a"}, {KSO HYO, HYO KSO}, {"", ""}, {"abc", "cba"}, {"x\x83", "\x83x"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        CString s(c.text);
        s.MakeReverse();
        EXPECT_EQ(Bytes(s), c.expected);
    }
}

TEST(StringTest, Trimming)
{
    // A trim set is a list of characters, and trimming from the right must still know where
    // characters begin. The bytes 83 81 40 are one pair followed by '@', so the set holding 81 40
    // removes nothing. Likewise the trim of "x" HYO "/\\" stops before the 5C that ends HYO.
    struct Case
    {
        const char* call;
        CString got;
        const char* expected;
    } cases[] = {
        {CALL(CString(" \t\r\n\v\fx ").TrimLeft()), "x "},
        {CALL(CString(" x \t\r\n\v\f").TrimRight()), " x"},
        {CALL(CString(" \t ").Trim()), ""},
        {CALL(CString(ZSPACE "x" ZSPACE).Trim()), ZSPACE "x" ZSPACE}, // ASCII white space only
        {CALL(CString(KSO).TrimRight('\\')), KSO},
        {CALL(CString(KSO "\\\\").TrimRight('\\')), KSO},
        {CALL(CString("\\\\" KSO).TrimLeft('\\')), KSO},
        {CALL(CString("x" HYO "/\\").TrimRight("\\/")), "x" HYO},
        {CALL(CString(ZSPACE ZSPACE " x").TrimLeft(ZSPACE " ")), "x"},
        {CALL(CString("x" ZSPACE).TrimRight(ZSPACE)), "x"},
        {CALL(CString("\x83\x81\x40").TrimRight(ZSPACE)), "\x83\x81\x40"}, // bytes 81 40 straddle a character
        {CALL(CString("@@x@").TrimLeft("@")), "x@"},
        {CALL(CString("abc").TrimLeft(static_cast<const char*>(nullptr))), "abc"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(Bytes(c.got), c.expected);
    }
}

TEST(StringTest, Spans)
{
    EXPECT_EQ(Bytes(CString("123abc").SpanIncluding("0123456789")), "123");
    // An empty set includes nothing, so SpanIncluding gives an empty string, while SpanExcluding
    // with an empty set gives the whole text.
    EXPECT_EQ(Bytes(CString("abc").SpanIncluding("")), "");
    EXPECT_EQ(Bytes(CString(KSO "\\x").SpanExcluding("\\")), KSO);
    EXPECT_EQ(Bytes(CString(KA KA "A").SpanIncluding(KA)), KA KA);
    // The set holds the pair 83 41, so a plain 'A' does not belong to it.
    EXPECT_EQ(Bytes(CString("AA").SpanIncluding(KA)), "");
    EXPECT_EQ(Bytes(CString("abc").SpanExcluding("")), "abc");
}

TEST(StringTest, FormatHandlesLongOutputAndItsOwnText)
{
    const std::string big(5000, 'x');
    CString s;
    s.Format("%s-%d", big.c_str(), 42);
    // 5000 characters plus "-42" make 5003, so long output must be neither cut nor limited by a
    // fixed buffer.
    EXPECT_EQ(s.GetLength(), 5003);
    EXPECT_EQ(Bytes(s.Right(3)), "-42");

    CString t("ab");
    // The arguments point into the string being assigned, so its old text must stay intact until
    // the new text is complete.
    t.Format("%s%s", t.GetString(), t.GetString());
    EXPECT_EQ(Bytes(t), "abab");
    t.AppendFormat("[%05.1f]", 2.25);
    // The width 5 counts the point and the decimal: 2.2 is padded with zeros to 002.2. The whole
    // text is then 11 characters, which the next length check relies on.
    EXPECT_EQ(Bytes(t), "abab[002.2]");
    t.AppendFormat("%s", big.c_str());
    EXPECT_EQ(t.GetLength(), 11 + 5000);

    CString e("old");
    e.Format("%s", "");
    // Empty output still replaces the old text.
    EXPECT_TRUE(e.IsEmpty());
    CString j;
    j.Format("%s=%u", KSO, 7u);
    EXPECT_EQ(Bytes(j), KSO "=7");
}

// GetBuffer hands out writable storage, and ReleaseBuffer must follow the writing to set the
// length again: without an argument it measures up to the first zero byte, with a count it takes
// that count.
TEST(StringTest, BufferRoundTrips)
{
    CString s("ab");
    char* p = s.GetBuffer(11);
    EXPECT_EQ(std::string(p, 2), "ab"); // the old text stays in the buffer
    std::strcpy(p, "hello world");
    s.ReleaseBuffer();
    EXPECT_EQ(Bytes(s), "hello world");

    char* q = s.GetBufferSetLength(3);
    EXPECT_EQ(s.GetLength(), 3);
    std::memcpy(q, "xyz", 3);
    // Only three bytes were written and no terminator, so the length is given instead of measured.
    s.ReleaseBuffer(3);
    EXPECT_EQ(Bytes(s), "xyz");

    // Asking for a size below the current length does not shorten the text.
    s.GetBuffer(0);
    s.ReleaseBuffer();
    EXPECT_EQ(Bytes(s), "xyz");

    s.GetBuffer(0);
    s.ReleaseBuffer(2);
    EXPECT_EQ(Bytes(s), "xy");

    // Five bytes are copied, but the zero at index 2 ends the measured text, so "cd" is dropped.
    std::memcpy(s.GetBuffer(8), "ab\0cd", 5);
    s.ReleaseBuffer(-1); // up to the first zero byte
    EXPECT_EQ(Bytes(s), "ab");

    CString longer("keep");
    // Writing starts at offset 4, over the old terminator, so this works only if growing the
    // buffer carried "keep" along.
    std::strcpy(longer.GetBuffer(1000) + 4, "+more");
    longer.ReleaseBuffer();
    EXPECT_EQ(Bytes(longer), "keep+more");

    CString empty;
    // A negative length is taken as 0.
    empty.GetBufferSetLength(-4);
    empty.ReleaseBuffer();
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(StringTest, ConcatenationOperators)
{
    CString a("a");
    // The binary operators build a new string; a must still be "a" for each of the following
    // lines.
    EXPECT_EQ(Bytes(a + CString("b")), "ab");
    EXPECT_EQ(Bytes(a + "c"), "ac");
    EXPECT_EQ(Bytes("d" + a), "da");
    EXPECT_EQ(Bytes(a + 'e'), "ae");
    EXPECT_EQ(Bytes('f' + a), "fa");
    // Appending null adds nothing, so the final text comes from the original "a" and the two later
    // appends.
    a += static_cast<const char*>(nullptr);
    a += 'g';
    a += CString(KA);
    EXPECT_EQ(Bytes(a), "ag" KA);
}

TEST(StringTest, NextCharIndexWalksCharacters)
{
    // The result is clamped to the range 0 to length: index 5 in a text of length 1 gives 1, and
    // -1 gives 0. A lead byte counts as one byte when it is last or when a zero follows, so a walk
    // cannot step over the end.
    struct Case
    {
        const char* text;
        int length;
        int index;
        int expected;
    } cases[] = {
        {KA, 2, 0, 2},
        {KA, 1, 0, 1},
        {"a", 1, 5, 1},
        {"a" KA, 3, 1, 3},
        {"\x83\0", 2, 0, 1},
        {"ab", 2, -1, 0},
        {"\xB1"
         "a",
         2, 0, 1},
        {"\xA0"
         "a",
         2, 0, 1},
        {"\xFC\x40", 2, 0, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextCharIndex(c.text, c.length, c.index), c.expected) << c.text << " @" << c.index;

    // Goes through all 256 byte values, so both lead ranges are checked at their edges and the
    // single-byte codes between them are shown to be excluded.
    for (int b = 0; b < 256; ++b)
    {
        const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        EXPECT_EQ(IsLeadByte932(static_cast<BYTE>(b)), lead) << b;
    }
}

// Random strings of whole characters, searched byte-wise by CString and
// character-wise by a reference that compares character lists.
class RandomText
{
public:
    explicit RandomText(unsigned seed) : m_rng(seed) {}

    // Returns from 0 to maxCount characters, each as its own string, so the reference can compare
    // list elements without having to decode bytes.
    std::vector<std::string> Chars(int maxCount)
    {
        std::vector<std::string> r(std::uniform_int_distribution<int>(0, maxCount)(m_rng));
        for (std::string& c : r)
            c = kAlphabet[std::uniform_int_distribution<size_t>(0, std::size(kAlphabet) - 1)(m_rng)];
        return r;
    }

private:
    // The single bytes repeat the trail bytes of the pairs: "A" with KA, "\\" with KSO and HYO,
    // "a" with KDI, "@" with ZSPACE. False matches are therefore frequent for a search that
    // ignores character boundaries.
    static constexpr const char* kAlphabet[] = {"A", "a", "\\", "@", "\x83", KA, KSO, KDI, HYO, ZSPACE, KYA};
    std::mt19937 m_rng;
};

// The bounds count characters, not bytes, and an end past the list is cut to its size, so the
// defaults join everything.
std::string Join(const std::vector<std::string>& chars, size_t from = 0, size_t to = std::string::npos)
{
    std::string r;
    for (size_t i = from; i < std::min(to, chars.size()); ++i)
        r += chars[i];
    return r;
}

TEST(StringTest, SearchAndReplaceAgreeWithACharacterWiseReference)
{
    RandomText gen(20240501);
    for (int round = 0; round < 3000; ++round)
    {
        std::vector<std::string> text = gen.Chars(12);
        // A lone lead byte is a character only at the end of the text.
        for (size_t i = 0; i + 1 < text.size(); ++i)
            if (text[i] == "\x83")
                text[i] = "A";
        std::vector<std::string> sub = gen.Chars(3);
        // A lone lead byte followed by another needle character would merge with it when joined,
        // and the bytes would no longer mean what the list says.
        for (std::string& c : sub)
            if (c == "\x83")
                c = "@";
        // Searching for an empty string has rules of its own, so the random rounds use a needle of
        // at least one character.
        if (sub.empty())
            sub.push_back("\\");

        // Reference: first character index where the character lists match.
        int expected = -1;
        int byteIndex = 0;
        // The loop counts characters while Find answers in bytes. The size of the current
        // character is added before i moves on: for KA, KSO, "A" a search for "A" matches at
        // character 2 and byte 4.
        for (size_t i = 0; i + sub.size() <= text.size(); byteIndex += static_cast<int>(text[i].size()), ++i)
        {
            if (std::equal(sub.begin(), sub.end(), text.begin() + static_cast<std::ptrdiff_t>(i)))
            {
                expected = byteIndex;
                break;
            }
        }
        const std::string s = Join(text);
        const std::string needle = Join(sub);
        EXPECT_EQ(CString(s.c_str()).Find(needle.c_str()), expected) << round;

        // Replace, compared with a character-wise rewrite.
        std::string rewritten;
        int count = 0;
        // A match is consumed whole and the search goes on behind it, which gives the same
        // left-to-right replacement without overlap that Replace must show.
        for (size_t i = 0; i < text.size();)
        {
            if (i + sub.size() <= text.size() &&
                std::equal(sub.begin(), sub.end(), text.begin() + static_cast<std::ptrdiff_t>(i)))
            {
                rewritten += "#";
                i += sub.size();
                ++count;
            }
            else
                rewritten += text[i++];
        }
        CString r(s.c_str());
        EXPECT_EQ(r.Replace(needle.c_str(), "#"), count) << round;
        EXPECT_EQ(Bytes(r), rewritten) << round;

        // Needles of one single byte also fit the overloads taking a char, so those are checked
        // against the same text.
        if (sub.size() == 1 && sub[0].size() == 1)
        {
            int first = -1;
            int last = -1;
            int at = 0;
            for (const std::string& c : text)
            {
                if (c == sub[0])
                {
                    if (first < 0)
                        first = at;
                    // Overwritten at each match, so it ends as the last position while first keeps
                    // the earliest; both stay -1 when nothing matches.
                    last = at;
                }
                at += static_cast<int>(c.size());
            }
            EXPECT_EQ(CString(s.c_str()).Find(sub[0][0]), first) << round;
            EXPECT_EQ(CString(s.c_str()).ReverseFind(sub[0][0]), last) << round;
        }
    }
}

} // namespace

} // namespace string_test
