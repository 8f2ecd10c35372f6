/*
 * Pins down the byte layout of point and rectangle arrays in an archive and their behaviour on
 * damaged input. Arrays are stored to a byte vector, compared with hand-computed bytes or sizes,
 * then loaded into a second array. The last case looks the classes up by name through their
 * runtime class records.
 */
#include "foundation/records/PointArray.h"
#include "framework/core/Exceptions.h"
#include "tests/support/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <cstring>

// This file's own names, apart from those of the files built with it.
namespace point_array_test
{

TEST(PointArray, SmallArrayStoresCountThenPoints)
{
    CPointArray points;
    points.Add(CPoint(1, -2));
    points.AddByRef(CPoint(0x01020304, 0));
    points.Add(CPoint(-1, 7));
    const auto bytes = StoreToBytes([&](CArchive& ar) { points.Serialize(ar); });
    // Numbers are little-endian: a 2-byte count, then x and y as 4 bytes each, so -2 becomes FE FF
    // FF FF.
    const std::vector<BYTE> expected = {3,    0,                                        // count
                                        1,    0,    0,    0,    0xFE, 0xFF, 0xFF, 0xFF, // (1, -2)
                                        4,    3,    2,    1,    0,    0,    0,    0,    // (0x01020304, 0)
                                        0xFF, 0xFF, 0xFF, 0xFF, 7,    0,    0,    0};   // (-1, 7)
    EXPECT_EQ(bytes, expected);

    CPointArray back;
    back.Add(CPoint(99, 99)); // reading replaces what was there
    LoadFromBytes(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    ASSERT_EQ(back.GetSize(), 3);
    EXPECT_EQ(back[1], CPoint(0x01020304, 0));
    EXPECT_EQ(back[2], CPoint(-1, 7));
}

TEST(PointArray, LargeArrayUsesTheLongCountForm)
{
    CPointArray points;
    // 70000 is above 65535, the largest number a 2-byte count can hold.
    points.SetSize(70000);
    for (int i = 0; i < 70000; i++)
        points[i] = CPoint(i, -i);
    const auto bytes = StoreToBytes([&](CArchive& ar) { points.Serialize(ar); });
    // The marker FF FF takes 2 bytes, the real count 4, and 70000 points of 8 bytes make 560000.
    ASSERT_EQ(bytes.size(), 2u + 4u + 560000u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFF);
    DWORD count = 0;
    std::memcpy(&count, &bytes[2], 4);
    EXPECT_EQ(count, 70000u);

    CPointArray back;
    LoadFromBytes(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    ASSERT_EQ(back.GetSize(), 70000);
    EXPECT_EQ(back[69999], CPoint(69999, -69999));
}

TEST(PointArray, RectanglesRoundTripAndTruncationFails)
{
    CRectArray rects;
    rects.Add(CRect(1, 2, 3, 4));
    // Two copies go in front of (1, 2, 3, 4), and removing index 1 drops the second copy, leaving
    // one of each rectangle.
    rects.InsertAt(0, CRect(-5, -6, 7, 8), 2);
    rects.RemoveAt(1, 1);
    ASSERT_EQ(rects.GetSize(), 2);
    auto bytes = StoreToBytes([&](CArchive& ar) { rects.Serialize(ar); });
    EXPECT_EQ(bytes.size(), 2u + 32u);

    CRectArray back;
    LoadFromBytes(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    ASSERT_EQ(back.GetSize(), 2);
    EXPECT_EQ(back[0], CRect(-5, -6, 7, 8));
    EXPECT_EQ(back[1], CRect(1, 2, 3, 4));

    // A count far beyond the data must fail cleanly, not allocate it all.
    std::vector<BYTE> damaged = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3};
    bool failed = false;
    // After the marker the count reads 0x7FFFFFFF, yet only three bytes follow, less than one
    // 16-byte rectangle.
    LoadFromBytes(damaged, [&](CArchive& ar) {
        try
        {
            back.Serialize(ar);
        }
        catch (CArchiveException* e)
        {
            // Only the end-of-file cause counts, so another archive error still fails the test.
            failed = e->m_cause == CArchiveException::endOfFile;
            e->Delete();
        }
    });
    EXPECT_TRUE(failed);
}

TEST(PointArray, ClassesAreCreatableByName)
{
    const CRuntimeClass* cls = CRuntimeClass::FromName("CPointArray");
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(cls->m_wSchema, 0u);
    // The caller owns the new object, so the smart pointer deletes it.
    std::unique_ptr<CObject> obj(cls->CreateObject());
    EXPECT_TRUE(obj->IsKindOf(RUNTIME_CLASS(CPointArray)));
    EXPECT_NE(CRuntimeClass::FromName("CRectArray"), nullptr);
}

} // namespace point_array_test
