// The property-set stream, built by hand from its documented layout: what
// we write, what we read from other writers, and what we refuse.
#include "framework/storage/Storage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace property_set_test
{

namespace
{

// Fields are appended by shifting, low byte first, so the layout is the same whatever the
// machine's own byte order: U16(0xFFFE) appends FE, then FF. Nothing is aligned unless Pad is
// called.
struct Builder
{
    std::vector<BYTE> b;
    void U16(unsigned v)
    {
        b.push_back(static_cast<BYTE>(v));
        b.push_back(static_cast<BYTE>(v >> 8));
    }
    void U32(DWORD v)
    {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<BYTE>(v >> (8 * i)));
    }
    // The first three fields of a GUID are numbers and go out low byte first; the last eight are
    // plain bytes and keep their order.
    void Guid(const GUID& g)
    {
        U32(g.Data1);
        U16(g.Data2);
        U16(g.Data3);
        b.insert(b.end(), g.Data4, g.Data4 + 8);
    }
    void Bytes(const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }
    // Counts from this builder's own start. A value padded here stays aligned in the stream
    // because the sections and values around it begin at multiples of four too.
    void Pad()
    {
        while (b.size() % 4)
            b.push_back(0);
    }
};

struct Value
{
    DWORD id;
    std::vector<BYTE> bytes; // type word onwards
};

// Puts together type, count, text with its terminating zero, and padding: Lpstr(2, "Title") is 4 +
// 4 + 6 + 2 = 16 bytes. The default nCount means that the count is taken from the text, 6 in this
// example.
Value Lpstr(DWORD id, const std::string& s, DWORD nCount = 0xFFFFFFFF)
{
    Builder v;
    v.U16(30);
    v.U16(0);
    v.U32(nCount == 0xFFFFFFFF ? static_cast<DWORD>(s.size() + 1) : nCount);
    v.Bytes(s);
    v.b.push_back(0);
    v.Pad();
    return {id, v.b};
}

// The count is in 16-bit units with the terminating zero, not in bytes: two characters give a
// count of 3, six bytes of text and, once padded, 16 bytes in all.
Value Lpwstr(DWORD id, const std::u16string& s)
{
    Builder v;
    v.U16(31);
    v.U16(0);
    v.U32(static_cast<DWORD>(s.size() + 1));
    for (char16_t c : s)
        v.U16(c);
    v.U16(0);
    v.Pad();
    return {id, v.b};
}

Value I2(DWORD id, unsigned n)
{
    Builder v;
    v.U16(2);
    v.U16(0);
    v.U16(n);
    // The number takes two bytes; this word fills the value up to eight, so that the next one
    // starts aligned.
    v.U16(0);
    return {id, v.b};
}

// Offsets in the table count from the section's start, and the first value follows the table. With
// a code page and "Title" the table ends at 8 + 2 * 8 = 24, the values lie at 24 and 32, and the
// section is 48 bytes long.
std::vector<BYTE> Section(const std::vector<Value>& values)
{
    Builder s;
    // Holds the place of the section's size, which is known only once the values are in.
    s.U32(0);
    s.U32(static_cast<DWORD>(values.size()));
    DWORD offset = static_cast<DWORD>(8 + 8 * values.size());
    for (const Value& v : values)
    {
        s.U32(v.id);
        s.U32(offset);
        offset += static_cast<DWORD>(v.bytes.size());
    }
    for (const Value& v : values)
        s.b.insert(s.b.end(), v.bytes.begin(), v.bytes.end());
    const DWORD size = static_cast<DWORD>(s.b.size());
    std::memcpy(s.b.data(), &size, 4);
    return s.b;
}

// The header takes 28 bytes and each section 20 more for its id and offset, so the first section
// lies at 48 when there is one and at 68 when there are two. These offsets count from the stream's
// start.
std::vector<BYTE> Stream(const std::vector<std::pair<FMTID, std::vector<BYTE>>>& sections)
{
    Builder h;
    h.U16(0xFFFE);
    h.U16(0);
    h.U32(0x00020006);
    h.Guid(GUID_NULL);
    h.U32(static_cast<DWORD>(sections.size()));
    DWORD offset = static_cast<DWORD>(28 + 20 * sections.size());
    for (const auto& [fmtid, bytes] : sections)
    {
        h.Guid(fmtid);
        h.U32(offset);
        offset += static_cast<DWORD>(bytes.size());
    }
    for (const auto& section : sections)
        h.b.insert(h.b.end(), section.second.begin(), section.second.end());
    return h.b;
}

// Copies the bytes in the machine's own order, so the expected numbers hold on a little-endian
// machine. The range is not checked here.
DWORD Get32(const std::vector<BYTE>& b, size_t at)
{
    DWORD v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

const FMTID kUserDefined = {0xD5CDD505, 0x2E9C, 0x101B, {0x93, 0x97, 0x08, 0x00, 0x2B, 0x2C, 0xF9, 0xAE}};

TEST(PropertySetTest, WritesTheDocumentedLayout)
{
    CPropertySet set(FMTID_SummaryInformation);
    set.SetString(CPropertySet::PIDSI_TITLE, "\x83\x5E"); // "タ"
    const std::vector<BYTE> b = set.Serialize();
    ASSERT_GE(b.size(), 48u + 8u);
    EXPECT_EQ(b[0], 0xFE);
    EXPECT_EQ(b[1], 0xFF);
    EXPECT_EQ(Get32(b, 24), 1u) << "one section";
    EXPECT_EQ(std::memcmp(b.data() + 28, "\xE0\x85\x9F\xF2\xF9\x4F\x68\x10\xAB\x91\x08\x00\x2B\x27\xB3\xD9", 16), 0);
    ASSERT_EQ(Get32(b, 44), 48u);
    EXPECT_EQ(Get32(b, 48), b.size() - 48) << "section size";
    ASSERT_EQ(Get32(b, 52), 2u) << "code page and title";
    EXPECT_EQ(Get32(b, 56), 1u);
    // The table's offsets are relative to the section, hence the 48 added to each before it is
    // used as an index.
    const DWORD cp = 48 + Get32(b, 60);
    EXPECT_EQ(b[cp], 2) << "VT_I2";
    // 932 is 0x03A4, stored as A4 03.
    EXPECT_EQ(b[cp + 4] | b[cp + 5] << 8, 932);
    EXPECT_EQ(Get32(b, 64), 2u);
    const DWORD title = 48 + Get32(b, 68);
    EXPECT_EQ(title % 4, 0u);
    EXPECT_EQ(b[title], 30) << "VT_LPSTR";
    EXPECT_EQ(Get32(b, title + 4), 3u) << "the terminating zero counts";
    // The length of 3 is given on both sides so that the terminating zero takes part in the
    // comparison.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[title + 8]), 3), std::string("\x83\x5E\0", 3));
    EXPECT_EQ(b.size() % 4, 0u);
}

TEST(PropertySetTest, ReadsOtherWritersAndKeepsWhatItDoesNotKnow)
{
    // A document summary with a user-defined section beside it, a property of
    // another type, and a Unicode string.
    Builder time;
    time.U16(64); // VT_FILETIME
    time.U16(0);
    time.U32(0x11223344);
    time.U32(0x55667788);
    // This section has another id and a code page of its own, and is compared as raw bytes after
    // the save.
    const std::vector<BYTE> userDefined = Section({I2(1, 1252), Lpstr(2, "user")});
    const std::vector<BYTE> stream =
        Stream({{FMTID_DocSummaryInformation,
                 Section({I2(1, 932), Lpstr(14, "Mgr"), Lpwstr(15, u"\u682A\u5F0F"), {0x20, time.b}})},
                {kUserDefined, userDefined}});
    CPropertySet set(FMTID_DocSummaryInformation);
    ASSERT_TRUE(set.Parse(stream.data(), stream.size()));
    EXPECT_EQ(set.GetString(CPropertySet::PIDDSI_MANAGER), CString("Mgr"));
    EXPECT_EQ(set.GetString(CPropertySet::PIDDSI_COMPANY), CString("\x8A\x94\x8E\xAE")) << "株式 in code page 932";
    EXPECT_TRUE(set.HasProperty(0x20));
    // A value that is there but is no string reads as an empty one; HasProperty tells it from a
    // missing one.
    EXPECT_EQ(set.GetString(0x20), CString(""));

    // The category is new to the set, so the written section cannot be a mere copy of the one
    // read.
    set.SetString(CPropertySet::PIDDSI_CATEGORY, "cat");
    const std::vector<BYTE> written = set.Serialize();
    CPropertySet again(FMTID_DocSummaryInformation);
    ASSERT_TRUE(again.Parse(written.data(), written.size()));
    EXPECT_EQ(again.GetString(CPropertySet::PIDDSI_CATEGORY), CString("cat"));
    EXPECT_EQ(again.GetString(CPropertySet::PIDDSI_COMPANY), CString("\x8A\x94\x8E\xAE"));
    // The other section and the unknown value come through unchanged.
    ASSERT_EQ(Get32(written, 24), 2u);
    // Passes the 28-byte header, the first table entry and the second entry's 16-byte id to reach
    // the second section's offset.
    const DWORD second = Get32(written, 28 + 20 + 16);
    ASSERT_LE(second + userDefined.size(), written.size());
    EXPECT_EQ(std::vector<BYTE>(written.begin() + second, written.begin() + second + userDefined.size()), userDefined);
    const std::string raw(time.b.begin(), time.b.end());
    EXPECT_NE(std::string(written.begin(), written.end()).find(raw), std::string::npos);
}

TEST(PropertySetTest, StringsOfOtherCodePagesBecomeCodePage932)
{
    // Whatever is stored, the text comes out in code page 932. An accented e has no place there
    // and becomes a question mark. The UTF-16 text brings its own two-byte zero.
    const struct
    {
        const char* name;
        unsigned codePage;
        std::string stored;
        const char* expected;
    } cases[] = {
        {"932", 932, "\x83\x5E", "\x83\x5E"},
        {"UTF-8", 65001, "\xE3\x82\xBF", "\x83\x5E"},
        {"Latin-1", 1252, "caf\xE9", "caf?"},
        {"UTF-16", 1200, std::string("\xBF\x30\0\0", 4), "\x83\x5E"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<BYTE> stream =
            Stream({{FMTID_SummaryInformation, Section({I2(1, c.codePage), Lpstr(2, c.stored)})}});
        CPropertySet set(FMTID_SummaryInformation);
        ASSERT_TRUE(set.Parse(stream.data(), stream.size()));
        // 65001 is 0xFDE9, too large for a signed 16-bit number, so it has to be read as unsigned;
        // otherwise it would be -535.
        EXPECT_EQ(set.GetCodePage(), c.codePage);
        EXPECT_EQ(set.GetString(CPropertySet::PIDSI_TITLE), CString(c.expected));
    }
}

TEST(PropertySetTest, DamagedSetsAreRefused)
{
    // The stream is 96 bytes long: 48 of header and table, then a section of 48 with the code page
    // at 24 and the title at 32. The cases below find the field to damage by these places.
    const std::vector<BYTE> good = Stream({{FMTID_SummaryInformation, Section({I2(1, 932), Lpstr(2, "Title")})}});
    const size_t section = 48;
    auto with32 = [&](size_t at, DWORD v) {
        std::vector<BYTE> b = good;
        std::memcpy(b.data() + at, &v, 4);
        return b;
    };
    const struct
    {
        const char* name;
        std::vector<BYTE> bytes;
    } cases[] = {
        {"empty", {}},
        {"header cut", std::vector<BYTE>(good.begin(), good.begin() + 20)},
        {"byte order", with32(0, 0x0000FEFF)},
        {"no sections", with32(24, 0)},
        {"section count past the stream", with32(24, 0x10000000)},
        {"section offset past the stream", with32(44, 0xFFFFFFF0)},
        {"section size past the stream", with32(section, static_cast<DWORD>(good.size()))},
        {"section size too small", with32(section, 4)},
        {"property count past the section", with32(section + 4, 0x20000000)},
        {"property offset past the section", with32(section + 8 + 8 + 4, 0x7FFFFFFF)},
        {"property offset inside the table", with32(section + 8 + 4, 8)},
        {"string length past the section", with32(section + 32 + 4, 0xFFFFFF00)},
        {"cut inside the section", std::vector<BYTE>(good.begin(), good.end() - 6)},
        {"other set only", Stream({{FMTID_DocSummaryInformation, Section({Lpstr(2, "x")})}})},
    };
    CPropertySet check(FMTID_SummaryInformation);
    // The undamaged stream has to parse first, or the refusals below would say nothing about the
    // damage.
    ASSERT_TRUE(check.Parse(good.data(), good.size()));
    ASSERT_EQ(check.GetString(2), CString("Title"));
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CPropertySet set(FMTID_SummaryInformation);
        set.SetString(CPropertySet::PIDSI_SUBJECT, "before");
        EXPECT_FALSE(set.Parse(c.bytes.data(), c.bytes.size()));
        EXPECT_FALSE(set.HasProperty(CPropertySet::PIDSI_TITLE));
        EXPECT_FALSE(set.HasProperty(CPropertySet::PIDSI_SUBJECT)) << "a refused set leaves nothing behind";
    }
}

// Values may overlap: a string whose bytes hold another property's offset
// (the code page's here) is still a string, and what we write of it reads
// back. Found by the fuzzer.
TEST(PropertySetTest, OverlappingValuesReadAndWriteBack)
{
    Builder section;
    section.U32(0); // the size, set below
    section.U32(3);
    section.U32(6), section.U32(32);    // comments
    // Offset 37 falls within the string's count, which takes bytes 36 to 39 of the section; 33
    // falls within its type.
    section.U32(1), section.U32(37);    // the code page, inside the comments
    section.U32(0x20), section.U32(33); // and another one
    section.U16(30), section.U16(0), section.U32(2), section.Bytes(std::string("c\0\0\0", 4));
    section.b.resize(36 + 8);
    // The section is 44 bytes long, so its size fits in the lowest byte.
    section.b[0] = static_cast<BYTE>(section.b.size());
    const std::vector<BYTE> stream = Stream({{FMTID_SummaryInformation, section.b}});
    CPropertySet set(FMTID_SummaryInformation);
    ASSERT_TRUE(set.Parse(stream.data(), stream.size()));
    EXPECT_EQ(set.GetString(CPropertySet::PIDSI_COMMENTS), CString("c"));
    const std::vector<BYTE> written = set.Serialize();
    CPropertySet again(FMTID_SummaryInformation);
    ASSERT_TRUE(again.Parse(written.data(), written.size()));
    EXPECT_EQ(again.GetString(CPropertySet::PIDSI_COMMENTS), CString("c"));
}

TEST(PropertySetTest, LongStringsAreCutWithoutSplittingACharacter)
{
    // The limit falls between the two bytes of the first double-byte character, so the cut has to
    // go back by one and leave only the letters.
    std::string text(CPropertySet::kMaxString - 1, 'a');
    text += "\x83\x5E\x83\x5E";
    CPropertySet set(FMTID_SummaryInformation);
    set.SetString(CPropertySet::PIDSI_COMMENTS, CString(text));
    EXPECT_EQ(set.GetString(CPropertySet::PIDSI_COMMENTS).GetLength(), static_cast<int>(CPropertySet::kMaxString - 1));

    // The same limit holds for text that is read. These are single-byte letters, so the cut comes
    // exactly at kMaxString.
    const std::vector<BYTE> stream =
        Stream({{FMTID_SummaryInformation, Section({Lpstr(6, std::string(CPropertySet::kMaxString + 10, 'b'))})}});
    ASSERT_TRUE(set.Parse(stream.data(), stream.size()));
    EXPECT_EQ(set.GetString(CPropertySet::PIDSI_COMMENTS).GetLength(), static_cast<int>(CPropertySet::kMaxString));
}

} // namespace

} // namespace property_set_test
