// Notes: their eight items stored in the record, the data block and the
// flag word; the two columns measured and drawn; golden images of a note.
#include "tests/model/render/GoldenImages.h"
#include "tests/model/render/IslandsTestSupport.h"

#include "framework/gdi/Dc.h"

#include <cstring>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace notes_test
{

using namespace ElementKind;
using namespace IslandsTestSupport;

namespace
{

class Notes : public ::testing::Test
{
protected:
    Notes() { RegisterKindPainters(); }
    StandInPainters m_clear;
};

struct Items
{
    char shown[8] = {};
    CString names[8];
    CString texts[8];
    int positions[8] = {};
};

Items Read(COlvoObject& e)
{
    Items it;
    EXPECT_EQ(e.GetDataInfoItems(it.shown, it.names, it.texts, it.positions), 8);
    return it;
}

} // namespace

TEST_F(Notes, ItemsRoundTripThroughRecordAndBlock)
{
    auto note = MakeNote();
    Items in;
    in.shown[1] = in.shown[7] = 1;
    in.names[0] = std::string(40, 'N').c_str();
    in.names[7] = "Last";
    in.texts[1] = "two\nlines";
    in.texts[7] = "end";
    in.positions[0] = 3;
    in.positions[7] = 2;
    note->SetDataInfoItems(in.shown, in.names, in.texts, in.positions);

    const Items out = Read(*note);
    EXPECT_EQ(std::string(out.names[0].GetString()), std::string(31, 'N')); // cut to 31
    EXPECT_EQ(std::string(out.names[7].GetString()), "Last");
    EXPECT_EQ(std::string(out.texts[1].GetString()), "two\nlines");
    EXPECT_EQ(std::string(out.texts[7].GetString()), "end");
    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(out.shown[i] != 0, in.shown[i] != 0);
        EXPECT_EQ(out.positions[i], in.positions[i]);
    }
    // Item 0's position in bits 31-30, item 7's in 17-16, shown bits below.
    EXPECT_EQ(static_cast<DWORD>(note->m_ObjectData.Property.TextBox.ListPercentage), 0xC0020082u);
    EXPECT_EQ(note->m_ObjectData.InherentDataSize, 6u + 10u + 4u); // 6 empty texts, "two\nlines", "end"

    // Without positions every position becomes 0; eight empty texts take 8 bytes.
    const Items empty;
    note->SetDataInfoItems(in.shown, in.names, empty.texts, nullptr);
    EXPECT_EQ(note->m_ObjectData.InherentDataSize, 8u);
    const Items again = Read(*note);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(again.positions[i], 0) << i;
}

// Only a note stores items; a damaged block without terminators is read up
// to its end.
TEST_F(Notes, OtherKindsAndDamagedBlocks)
{
    auto frame = MakeFigure(TextBox, RECT{0, 0, 50, 50}, kInk, kFill);
    frame->SetText("keep");
    Items in;
    in.names[0] = "x";
    frame->SetDataInfoItems(in.shown, in.names, in.texts, nullptr);
    EXPECT_STREQ(frame->GetText(false), "keep");
    EXPECT_EQ(frame->m_ObjectData.InherentDataSize, 0u);

    auto note = MakeNote();
    delete[] note->m_pInherentData;
    note->m_pInherentData = new BYTE[3]{'a', 'b', 'c'};
    note->m_ObjectData.InherentDataSize = 3;
    const Items out = Read(*note);
    EXPECT_EQ(std::string(out.texts[0].GetString()), "abc");
    EXPECT_TRUE(out.texts[1].IsEmpty());
}

// The measured size: both columns side by side with the gap of 4, as tall
// as the taller one (10 pixels a letter, 20 a line at 100 %).
TEST_F(Notes, MeasuresBothColumns)
{
    auto note = MakeNote();
    RasterFixture fx(10, 10, RGB(255, 255, 255));
    // "Source:" is the widest name (70), "Notes" / "book 2" / "12-15" the
    // widest texts (60); four lines (the two-line item adds one).
    const CSize size = note->MeasureDataInfo(&fx.dc, 100);
    EXPECT_EQ(size.cx, 70 + 60 + 4);
    EXPECT_EQ(size.cy, 4 * 20);
}

// The layout is made at 100 %: at 50 % the lines stand at half the
// distances.
TEST_F(Notes, LayoutDoesNotChangeWithZoom)
{
    auto rowsWithText = [](int zoom) {
        auto note = MakeNote();
        RasterFixture fx(230 * zoom / 100, 100 * zoom / 100, RGB(255, 255, 255));
        note->DrawNoteText(&fx.dc, *note->GetStyle(false), RECT{16, 16, 214, 84}, zoom, DrawModeColor);
        const QImage img = fx.Pixels();
        std::vector<int> starts;
        bool bPrev = false;
        for (int y = 0; y < img.height(); ++y)
        {
            bool b = false;
            for (int x = 0; x < img.width() && !b; ++x)
                b = (img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
            if (b && !bPrev)
                starts.push_back(y);
            bPrev = b;
        }
        return starts;
    };
    const std::vector<int> at100 = rowsWithText(100), at50 = rowsWithText(50);
    ASSERT_EQ(at100.size(), 4u);
    ASSERT_EQ(at50.size(), at100.size());
    for (size_t i = 1; i < at100.size(); ++i)
        EXPECT_NEAR(at50[i] - at50[0], (at100[i] - at100[0]) / 2, 1) << i;
}

TEST_F(Notes, GoldenImages)
{
    ExpectGoldenShape("note", "three-items", kNotePage, [] { return MakeNote(); });
}

} // namespace notes_test
