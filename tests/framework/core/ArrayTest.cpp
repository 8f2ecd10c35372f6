/*
 * Pins how the array classes grow, keep their elements, check indices and serialize. Values turns
 * a numeric array into a vector, so that a test compares the whole content after a step.
 * Allocation sizes are checked as exact numbers, because the growth rule is part of what is
 * tested. Serialized forms go through StoreToBytes and LoadFromBytes; a bad index in a direct call
 * gives std::out_of_range, while bad stream data gives an archive exception.
 */
#include "framework/core/Array.h"
#include "framework/core/Archive.h"
#include "framework/core/Geometry.h"
#include "tests/support/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace array_test
{

using Bytes = std::vector<BYTE>;

namespace
{

// Widens or converts each element to DWORD, so that one helper serves byte, word and double word
// arrays. Signed elements would come out as large unsigned numbers.
template <class A> std::vector<DWORD> Values(const A& a)
{
    std::vector<DWORD> v;
    for (int i = 0; i < a.GetSize(); ++i)
        v.push_back(static_cast<DWORD>(a[i]));
    return v;
}

} // namespace

// A serial class for the object array; outside the unnamed namespace so its
// typed extraction is not an unused internal function.
class CArrayItem : public CObject
{
    DECLARE_SERIAL(CArrayItem)
public:
    CArrayItem() = default;
    explicit CArrayItem(LONG n) : m_n(n) {}
    // Four bytes, with no call to the base class.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << m_n;
        else
            ar >> m_n;
    }
    LONG m_n = 0;
};

IMPLEMENT_SERIAL(CArrayItem, CObject, 1)

TEST(ArrayTest, GrowthRuleWithoutGrowBy)
{
    CDWordArray a;
    // The first allocation is exact; then the array grows by size / 8,
    // at least 4 and at most 1024, beyond what it had allocated.
    const int expected[] = {1, 5, 5, 5, 5, 9, 9, 9, 9, 13};
    // The first add allocates 1. The second needs more and steps by 4, since 1 / 8 is below the
    // minimum, giving 5; the sixth add gives 9 and the tenth 13.
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ(a.Add(static_cast<DWORD>(i)), i) << i;
        EXPECT_EQ(a.GetUpperBound(), i) << i;
        EXPECT_EQ(a.GetAllocSize(), expected[i]) << "after " << i + 1 << " adds";
    }

    CByteArray b;
    b.SetSize(100);
    EXPECT_EQ(b.GetAllocSize(), 100);
    b.SetSize(101);
    EXPECT_EQ(b.GetAllocSize(), 112); // 100 / 8 = 12 beyond 100
    b.SetSize(200);
    EXPECT_EQ(b.GetAllocSize(), 200); // the request exceeds 112 + 12
    // Far beyond 200 plus its step of 25, so the allocation is exactly 20000. An eighth of that is
    // 2500, which the next call cuts to 1024.
    b.SetSize(20000);
    b.SetSize(20001);
    EXPECT_EQ(b.GetAllocSize(), 20000 + 1024);
    b.SetSize(64);
    EXPECT_EQ(b.GetAllocSize(), 20000 + 1024); // shrinking keeps the memory
    b.SetSize(20000 + 1025);
    EXPECT_EQ(b.GetAllocSize(), 20000 + 1024 + 8); // the step follows the size before growing: 64 / 8
}

TEST(ArrayTest, GrowthRuleWithGrowBy)
{
    CWordArray a;
    // Sets the grow-by count and allocates nothing, so the first add is still exact; the second
    // goes from 1 to 1 + 10.
    a.SetSize(0, 10);
    a.Add(1);
    EXPECT_EQ(a.GetAllocSize(), 1);
    a.Add(2);
    EXPECT_EQ(a.GetAllocSize(), 11);
    a.SetSize(12, -1); // -1 keeps the grow-by count
    EXPECT_EQ(a.GetAllocSize(), 21);
    // The size before the call is 12, and 12 / 8 = 1 is raised to the minimum of 4, so 21 becomes
    // 25.
    a.SetSize(22, 0); // back to the automatic rule: 22 > 21 + 4? no
    EXPECT_EQ(a.GetAllocSize(), 25);
}

TEST(ArrayTest, SetSizeZeroFillsAndFrees)
{
    CDWordArray a;
    a.SetSize(5);
    EXPECT_EQ(Values(a), (std::vector<DWORD>{0, 0, 0, 0, 0}));
    for (int i = 0; i < 5; ++i)
        a[i] = 0xAAAA0000u + static_cast<DWORD>(i);
    // Keeps the memory, in which the old values may still stand; growing again has to clear them.
    a.SetSize(2);
    a.SetSize(5); // within the allocation: new elements are zero again
    EXPECT_EQ(Values(a), (std::vector<DWORD>{0xAAAA0000u, 0xAAAA0001u, 0, 0, 0}));
    a.SetSize(3);
    // Reduces the allocation to the size and keeps the elements; RemoveAll below gives up the
    // memory as well, so GetData is null.
    a.FreeExtra();
    EXPECT_EQ(a.GetAllocSize(), 3);
    EXPECT_EQ(Values(a), (std::vector<DWORD>{0xAAAA0000u, 0xAAAA0001u, 0}));
    a.RemoveAll();
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(a.GetAllocSize(), 0);
    EXPECT_EQ(a.GetData(), nullptr);
    EXPECT_EQ(a.GetUpperBound(), -1);

    CArray<CRect, const CRect&> rects;
    rects.SetSize(2);
    EXPECT_TRUE(rects[1].IsRectNull());
    CStringArray strings;
    // Index 3 in an empty array makes the size 4; the three skipped elements are empty strings.
    strings.SetAtGrow(3, "d");
    EXPECT_EQ(strings.GetSize(), 4);
    EXPECT_TRUE(strings[0].IsEmpty());
    EXPECT_EQ(strings[3], "d");
}

TEST(ArrayTest, InsertAndRemove)
{
    CUIntArray a;
    for (UINT v : {1u, 2u, 3u})
        a.Add(v);
    a.InsertAt(1, 9, 2);
    EXPECT_EQ(Values(a), (std::vector<DWORD>{1, 9, 9, 2, 3}));
    a.InsertAt(5, 7); // at the end
    // The size is 6, so elements 6 and 7 are filled with zero and the new one lands at 8.
    a.InsertAt(8, 8); // past the end: the gap is zero-filled
    EXPECT_EQ(Values(a), (std::vector<DWORD>{1, 9, 9, 2, 3, 7, 0, 0, 8}));
    a.RemoveAt(1, 2);
    EXPECT_EQ(Values(a), (std::vector<DWORD>{1, 2, 3, 7, 0, 0, 8}));
    // Index 4 and count 3 reach exactly the end of the seven elements, which is still allowed.
    a.RemoveAt(4, 3);
    EXPECT_EQ(Values(a), (std::vector<DWORD>{1, 2, 3, 7}));
    a.RemoveAt(0);
    EXPECT_EQ(Values(a), (std::vector<DWORD>{2, 3, 7}));

    CUIntArray b;
    b.Add(40);
    b.Add(50);
    a.InsertAt(1, &b);
    EXPECT_EQ(Values(a), (std::vector<DWORD>{2, 40, 50, 3, 7}));
    // The source is the array being enlarged and shifted, so its elements have to be taken before
    // they move.
    a.InsertAt(0, &a); // inserting an array into itself
    EXPECT_EQ(Values(a), (std::vector<DWORD>{2, 40, 50, 3, 7, 2, 40, 50, 3, 7}));
    // The result is the index of the first appended element, which is the old size.
    EXPECT_EQ(b.Append(b), 2);
    EXPECT_EQ(Values(b), (std::vector<DWORD>{40, 50, 40, 50}));
    b.Copy(a);
    EXPECT_EQ(Values(b), Values(a));
}

TEST(ArrayTest, BadIndicesThrowAndLeaveTheArrayAlone)
{
    CDWordArray a;
    a.Add(1);
    a.Add(2);
    // Two adds have allocated five elements, so index 2 lies inside the memory and must still
    // fail: the check is against the size.
    EXPECT_THROW(a.GetAt(2), std::out_of_range);
    EXPECT_THROW(a.GetAt(-1), std::out_of_range);
    EXPECT_THROW(a[2] = 5, std::out_of_range);
    EXPECT_THROW(a.SetAt(2, 5), std::out_of_range);
    EXPECT_THROW(a.ElementAt(-1), std::out_of_range);
    // The start is valid, but the range of two runs one element past the end.
    EXPECT_THROW(a.RemoveAt(1, 2), std::out_of_range);
    EXPECT_THROW(a.RemoveAt(-1), std::out_of_range);
    EXPECT_THROW(a.InsertAt(-1, 5), std::out_of_range);
    EXPECT_THROW(a.SetAtGrow(-1, 5), std::out_of_range);
    EXPECT_THROW(a.SetSize(-1), std::out_of_range);
    EXPECT_EQ(Values(a), (std::vector<DWORD>{1, 2}));
}

TEST(ArrayTest, ElementsOfTheArrayItselfSurviveGrowth)
{
    CStringArray a;
    a.Add("a fairly long string that does not fit a small-string buffer");
    // a[0] lives in the storage that growth replaces, so its value must be taken before the old
    // memory goes. The 40 adds pass through several growths.
    for (int i = 0; i < 40; ++i)
        a.Add(a[0]);
    a.InsertAt(1, a[0], 3);
    EXPECT_EQ(a.GetSize(), 44);
    for (int i = 0; i < a.GetSize(); ++i)
        EXPECT_EQ(a[i], a[0]) << i;
    CString last;
    for (int i = 0; i < 100; ++i)
    {
        CString s;
        s.Format("item %d with enough text to live on the heap", i);
        a.Add(s);
        last = s;
    }
    EXPECT_EQ(a[a.GetUpperBound()], last);
    // The first 44 elements are the copies, so index 44 is the first formatted text.
    EXPECT_EQ(a[44], "item 0 with enough text to live on the heap");
}

TEST(ArrayTest, SerializeWordsAsCountThenLittleEndianValues)
{
    CDWordArray dw;
    dw.Add(0x04030201u);
    dw.Add(0xA0B0C0D0u);
    // The elements follow the count with no tags or padding: 2 + 2 * 4 bytes.
    const Bytes stored = StoreToBytes([&](CArchive& ar) { dw.Serialize(ar); });
    EXPECT_EQ(stored, (Bytes{0x02, 0x00, 0x01, 0x02, 0x03, 0x04, 0xD0, 0xC0, 0xB0, 0xA0}));

    CWordArray w;
    w.Add(0x1234);
    EXPECT_EQ(StoreToBytes([&](CArchive& ar) { w.Serialize(ar); }), (Bytes{0x01, 0x00, 0x34, 0x12}));

    CArray<CPoint, CPoint> points;
    // A point is its two 32-bit coordinates, x first; -2 is FE FF FF FF.
    points.Add(CPoint(1, -2));
    EXPECT_EQ(StoreToBytes([&](CArchive& ar) { points.Serialize(ar); }),
              (Bytes{0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0xFE, 0xFF, 0xFF, 0xFF}));

    CDWordArray back;
    back.Add(99); // loading replaces what was there
    back.Add(98);
    back.Add(97);
    LoadFromBytes(stored, [&](CArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(Values(back), Values(dw));

    // A count of 0xFFFF or more goes as 0xFFFF and a 32-bit count.
    CByteArray big;
    big.SetSize(0x10005);
    for (int i = 0; i < big.GetSize(); ++i)
        big[i] = static_cast<BYTE>(i * 7);
    const Bytes bigStored = StoreToBytes([&](CArchive& ar) { big.Serialize(ar); });
    ASSERT_EQ(bigStored.size(), 6u + 0x10005u);
    EXPECT_EQ(Bytes(bigStored.begin(), bigStored.begin() + 6), (Bytes{0xFF, 0xFF, 0x05, 0x00, 0x01, 0x00}));
    CByteArray bigBack;
    LoadFromBytes(bigStored, [&](CArchive& ar) { bigBack.Serialize(ar); });
    EXPECT_EQ(Values(bigBack), Values(big));
}

TEST(ArrayTest, SerializeStringsAndObjects)
{
    CStringArray s;
    s.Add("ab");
    s.Add("");
    s.Add("\x93\xfa\x96\x7b"); // 日本 in code page 932
    const Bytes stored = StoreToBytes([&](CArchive& ar) { s.Serialize(ar); });
    // Each string brings its own length, so the empty one is a single zero byte.
    EXPECT_EQ(stored, (Bytes{0x03, 0x00, 0x02, 'a', 'b', 0x00, 0x04, 0x93, 0xfa, 0x96, 0x7b}));
    CStringArray sBack;
    LoadFromBytes(stored, [&](CArchive& ar) { sBack.Serialize(ar); });
    ASSERT_EQ(sBack.GetSize(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(sBack[i], s[i]) << i;

    CArrayItem first(7), second(-3);
    // The array does not own its elements, which is why it may hold objects from the stack and the
    // same one twice.
    CObArray obs;
    obs.Add(&first);
    obs.Add(nullptr);
    obs.Add(&second);
    obs.Add(&first); // stored once, then referred to
    const Bytes obStored = StoreToBytes([&](CArchive& ar) { obs.Serialize(ar); });
    CObArray obBack;
    LoadFromBytes(obStored, [&](CArchive& ar) { obBack.Serialize(ar); });
    ASSERT_EQ(obBack.GetSize(), 4);
    auto* p0 = dynamic_cast<CArrayItem*>(obBack[0]);
    auto* p2 = dynamic_cast<CArrayItem*>(obBack[2]);
    ASSERT_NE(p0, nullptr);
    ASSERT_NE(p2, nullptr);
    EXPECT_EQ(p0->m_n, 7);
    EXPECT_EQ(p2->m_n, -3);
    EXPECT_EQ(obBack[1], nullptr);
    EXPECT_EQ(obBack[3], obBack[0]);
    // Four slots hold two objects and a null. The loaded objects belong to the test, and the last
    // slot repeats the first, so it is not deleted.
    delete p0;
    delete p2;
}

TEST(ArrayTest, HostileCountsFailWithoutTrustingThem)
{
    // Claims 0x7FFFFFFF values but holds one.
    const Bytes huge{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x01, 0x02, 0x03, 0x04};
    CDWordArray a;
    EXPECT_EQ(ArchiveCause([&] { LoadFromBytes(huge, [&](CArchive& ar) { a.Serialize(ar); }); }),
              CArchiveException::endOfFile);
    EXPECT_LE(a.GetAllocSize(), 0x20000);

    // A count that cannot be an array size at all.
    const Bytes tooBig{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    CByteArray b;
    EXPECT_EQ(ArchiveCause([&] { LoadFromBytes(tooBig, [&](CArchive& ar) { b.Serialize(ar); }); }),
              CArchiveException::badIndex);

    // Short element data.
    const Bytes shortData{0x02, 0x00, 0x01, 0x00, 0x00};
    CDWordArray c;
    EXPECT_EQ(ArchiveCause([&] { LoadFromBytes(shortData, [&](CArchive& ar) { c.Serialize(ar); }); }),
              CArchiveException::endOfFile);
}

TEST(ArrayTest, RuntimeClasses)
{
    // Object pointers can be stored as tagged objects; plain pointers have no form that would mean
    // anything in a stream.
    CObArray obs;
    CPtrArray ptrs;
    EXPECT_TRUE(obs.IsKindOf(RUNTIME_CLASS(CObArray)));
    EXPECT_TRUE(obs.IsSerializable());
    EXPECT_FALSE(ptrs.IsSerializable());
    EXPECT_STREQ(CStringArray().GetRuntimeClass()->m_lpszClassName, "CStringArray");
}

} // namespace array_test
