// The field rows and GetDataTable's refill of the count tables, and one
// field's value shown and stored by its type code within its sizes.
#include "foundation/records/FieldDescriptor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace field_descriptor_test
{

namespace
{

// The five linked tables that a refill works on. The root's StyleTable row points to styleArray,
// whose rows point to styleData, and the rows of pageArray point to page. These are pointers to
// members, so an object must not be copied or moved while they are in use.
struct Tables
{
    CObArray root, styleArray, styleData, pageArray, page;
    Tables()
    {
        AppendField(styleData, "Name", FIELD_STRING, 32, nullptr);
        AppendField(root, "StyleTable", FIELD_RECORD, kStyleRecordSize, &styleArray);
        AppendField(root, "m_ObjectData", FIELD_RECORD, kObjectDataRecordSize, nullptr);
        AppendField(root, "m_rcDisplayPosition", FIELD_RECT, kDisplayRectSize, nullptr);
    }
    ~Tables()
    {
        // CObArray does not delete the objects its pointers refer to, so the rows have to be freed
        // explicitly, including those a refill added.
        for (CObArray* t : {&root, &styleArray, &styleData, &pageArray, &page})
            FreeFieldTable(*t);
    }
    // The set holds only addresses into this object, so it must not outlive it.
    DataTableSet Set() { return {&root, &styleArray, &styleData, &pageArray, &page}; }
};

std::vector<std::string> Names(const CObArray& t)
{
    std::vector<std::string> names;
    for (int i = 0; i < t.GetSize(); ++i)
        names.emplace_back(FieldAt(t, i)->m_strName.GetString());
    return names;
}

} // namespace

TEST(FieldDescriptor, RefillReplacesTheCountTablesAndKeepsTheRoot)
{
    Tables t;
    struct Case
    {
        int nStyles, nPages;
        std::vector<std::string> styles;
        size_t nPageRows;
    };
    // The rows run in order on the same tables: from empty to three styles, down to one, then
    // negative counts, which are treated as 0. Rows left from an earlier call would show as extra
    // names.
    const Case cases[] = {
        {0, 0, {}, 0},
        {3, 2, {"Style[0]", "Style[1]", "Style[2]"}, 2},
        {1, 0, {"Style[0]"}, 0},
        {-4, -1, {}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.nStyles << " styles, " << c.nPages << " pages");
        // The returned pointer is the caller's own root table, not a new one.
        ASSERT_EQ(RefillDataTables(t.Set(), c.nStyles, c.nPages), &t.root);
        EXPECT_EQ(Names(t.root), (std::vector<std::string>{"StyleTable", "m_ObjectData", "m_rcDisplayPosition"}));
        EXPECT_EQ(Names(t.styleArray), c.styles);
        ASSERT_EQ(static_cast<size_t>(t.pageArray.GetSize()), c.nPageRows);
        for (int i = 0; i < t.styleArray.GetSize(); ++i)
        {
            const FieldDescriptor* p = FieldAt(t.styleArray, i);
            EXPECT_EQ(p->m_nType, FIELD_RECORD);
            // Written as a plain number, so a change in the record size is noticed here.
            EXPECT_EQ(p->m_nSize, 308);
            // All style rows share one child table.
            EXPECT_EQ(p->m_pChildren, &t.styleData);
            // The second case marks its first row as modified at the end of the pass; the third
            // case then expects 0 in Style[0], which proves the row was replaced and not reused.
            EXPECT_EQ(p->m_bModified, 0);
        }
        for (int i = 0; i < t.pageArray.GetSize(); ++i)
        {
            EXPECT_EQ(FieldAt(t.pageArray, i)->m_nSize, 3004);
            EXPECT_EQ(FieldAt(t.pageArray, i)->m_pChildren, &t.page);
        }
        // A mark set now is gone with the rows the next call replaces.
        if (t.styleArray.GetSize() > 0)
            FieldAt(t.styleArray, 0)->m_bModified = 1;
    }
}

TEST(FieldDescriptor, ShowsEachTypeCode)
{
    // Holds -7 at offset 0, 200 at 4, 0x00FF8040 at 8, -7 again at 12, and zeros from 16 on.
    BYTE mem[32] = {};
    const int32_t a = -7, b = 200, c = 0x00FF8040;
    std::memcpy(mem, &a, 4);
    std::memcpy(mem + 4, &b, 4);
    std::memcpy(mem + 8, &c, 4);
    std::memcpy(mem + 12, &a, 4);
    CObArray child;
    struct Case
    {
        int32_t nType;
        int32_t nSize;
        CObArray* pChildren;
        size_t nOffset;
        const char* shown;
    };
    // The same bytes shown under different types: -7 read unsigned is 4294967289, and 0x00FF8040
    // is 16744512 as the rectangle's right edge. Word and double give an empty text. The last
    // rectangle starts at 20, which leaves 12 of the 16 bytes it needs.
    const Case cases[] = {
        {FIELD_BYTE, 1, nullptr, 4, "200"},
        {FIELD_SHORT, 2, nullptr, 0, "-7"},
        {FIELD_INT, 4, nullptr, 0, "-7"},
        {FIELD_UINT, 4, nullptr, 0, "4294967289"},
        {FIELD_WORD, 4, nullptr, 0, ""},
        {FIELD_LONG, 4, nullptr, 4, "200"},
        {FIELD_DWORD, 4, nullptr, 4, "200"},
        {FIELD_DOUBLE, 8, nullptr, 0, ""},
        {FIELD_BOOL, 4, nullptr, 4, "TRUE"},
        {FIELD_BOOL, 4, nullptr, 28, "FALSE"},
        {FIELD_COLOR, 4, nullptr, 8, "0xFF8040"},
        {FIELD_POINT, 8, nullptr, 0, "x=-7, y=200"},
        {FIELD_RECT, 16, nullptr, 0, "left=-7, top=200, right=16744512, bottom=-7"},
        {FIELD_RECORD, 16, &child, 0, "{...}"},
        {FIELD_UNION, 16, &child, 0, "{...}"},
        // Past the readable bytes: nothing.
        {FIELD_RECT, 16, nullptr, 20, ""},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << k.nType << " at " << k.nOffset);
        const FieldDescriptor f("f", k.nType, k.nSize, k.pChildren);
        // The readable length shrinks with the offset, so it ends at the end of mem.
        EXPECT_STREQ(FormatFieldValue(f, mem + k.nOffset, sizeof mem - k.nOffset), k.shown);
    }
    const FieldDescriptor opaque("f", FIELD_RECORD, 4, nullptr);
    // rfind with position 0 tests only whether the text starts with 0x; the digits after it are
    // not checked.
    EXPECT_EQ(std::string(FormatFieldValue(opaque, mem, 4)).rfind("0x", 0), 0u);
    EXPECT_STREQ(FormatFieldValue(opaque, nullptr, 0), "NULL");
    // A string without its NUL ends at the field's end.
    BYTE text[4] = {'a', 'b', 'c', 'd'};
    EXPECT_STREQ(FormatFieldValue(FieldDescriptor("t", FIELD_STRING, 4, nullptr), text, 4), "\"abcd\"");
}

TEST(FieldDescriptor, StoresWithinTheFieldAndTheMemory)
{
    struct Case
    {
        const char* what;
        int32_t nType;
        int32_t nSize;
        size_t nAvail;
        const char* text;
        bool bStored;
        // A value of 0xEE means the byte was not touched.
        std::vector<BYTE> bytes; // the field's bytes after
    };
    // 258 is 0x102, so a byte field keeps 2. A string field of 4 holds three characters and the
    // NUL, and the rest of the field is cleared. With a size of 3 there is room for two bytes, but
    // after 'a' the two-byte character does not fit and is dropped whole. Quotes are removed only
    // as a pair. A string field larger than the memory is refused even if the text would fit.
    const Case cases[] = {
        {"byte", FIELD_BYTE, 1, 8, "258", true, {2, 0xEE, 0xEE, 0xEE}},
        {"int", FIELD_INT, 4, 8, "-2", true, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"uint by atoi", FIELD_UINT, 4, 8, "12abc", true, {12, 0, 0, 0}},
        {"colour in hex", FIELD_COLOR, 4, 8, "0X00ff00", true, {0, 0xFF, 0, 0}},
        {"colour in decimal", FIELD_COLOR, 4, 8, "65280", true, {0, 0xFF, 0, 0}},
        {"bool exactly TRUE", FIELD_BOOL, 4, 8, "TRUE", true, {1, 0, 0, 0}},
        {"bool otherwise", FIELD_BOOL, 4, 8, "true", true, {0, 0, 0, 0}},
        {"quoted string", FIELD_STRING, 4, 8, "\"ab\"", true, {'a', 'b', 0, 0}},
        {"unquoted string whole", FIELD_STRING, 4, 8, "\"ab", true, {'"', 'a', 'b', 0}},
        {"string cut to the field", FIELD_STRING, 4, 8, "\"abcdef\"", true, {'a', 'b', 'c', 0}},
        // Never half of a double-byte character: "aあ" is a, 0x82 0xA0.
        {"string cut at a whole character", FIELD_STRING, 3, 8, "\"a\x82\xA0\"", true, {'a', 0, 0, 0xEE}},
        {"16-bit refused", FIELD_SHORT, 2, 8, "5", false, {0xEE, 0xEE, 0xEE, 0xEE}},
        {"double refused", FIELD_DOUBLE, 8, 8, "5", false, {0xEE, 0xEE, 0xEE, 0xEE}},
        {"rect refused", FIELD_RECT, 16, 16, "5", false, {0xEE, 0xEE, 0xEE, 0xEE}},
        {"past the memory", FIELD_INT, 4, 3, "5", false, {0xEE, 0xEE, 0xEE, 0xEE}},
        {"wider than its size", FIELD_INT, 2, 8, "5", false, {0xEE, 0xEE, 0xEE, 0xEE}},
        {"string past the memory", FIELD_STRING, 8, 4, "\"a\"", false, {0xEE, 0xEE, 0xEE, 0xEE}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The filler 0xEE tells an untouched byte from one set to zero. The buffer is larger than
        // the size passed in, so a write past that size stays inside it.
        std::vector<BYTE> mem(16, 0xEE);
        EXPECT_EQ(StoreFieldValue(FieldDescriptor("f", c.nType, c.nSize, nullptr), mem.data(), c.nAvail, c.text),
                  c.bStored);
        // Only the first four bytes are compared, also for the wider fields.
        EXPECT_EQ(std::vector<BYTE>(mem.begin(), mem.begin() + 4), c.bytes);
    }
    CObArray child;
    BYTE mem[4] = {};
    // The same type and size without children is stored in the "int" case, so the child table
    // alone causes the refusal.
    EXPECT_FALSE(StoreFieldValue(FieldDescriptor("r", FIELD_INT, 4, &child), mem, 4, "1"));
}

} // namespace field_descriptor_test
