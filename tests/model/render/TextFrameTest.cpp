// Text frames through the drawing entry: golden images, the rule lines'
// places, the selected-cell colours, a duration's unit name and the retry
// at smaller font sizes.
#include "tests/model/render/TablePaintingSupport.h"

#include "foundation/textlayout/FontContext.h"
#include "model/render/GanttCellPainters.h"

// This file's own names, apart from those of the files built with it.
namespace text_frame_test
{

using namespace TablePaintingSamples;

namespace
{

constexpr SIZE kFramePage{220, 140};

} // namespace

class TextFrameTest : public TablePaintingTest
{
protected:
    // The line height of the frame's font at 100 %: the rule lines' pitch.
    int Pitch(COlvoObject& e)
    {
        RasterFixture fx(10, 10);
        CFontContext* p = e.GetFontContextEx(&fx.dc, 100, 0);
        const int h = p->m_nLineHeight;
        COlvoObject::ReleaseFontContext(p);
        return h;
    }
};

TEST_F(TextFrameTest, GoldenImages)
{
    ExpectGoldenShape("textframe", "ruled", kFramePage, [this] {
        return MakeRuledFrame(RECT{10, 10, 210, 130}, "Rule lines\r\nunder every line\r\nof the text");
    });
    ExpectGoldenShape("textframe", "ruled-bottom-dotted", kFramePage, [this] {
        auto e = MakeRuledFrame(RECT{10, 10, 210, 130}, "From the bottom", 3);
        e->GetStyle()->AlignVert = 2;
        return e;
    });
}

// Top-aligned horizontal text: a line every pitch from the top margin on,
// one pixel wide at 100 %, none within a pitch of the bottom.
TEST_F(TextFrameTest, RuleLinesFollowTheLinePitch)
{
    auto e = MakeRuledFrame(RECT{10, 10, 210, 130}, "");
    const int p = Pitch(*e);
    ASSERT_GT(p, 4);
    RasterFixture fx(kFramePage.cx, kFramePage.cy);
    e->Draw(&fx.dc, 100, DrawModeColor, true, nullptr, nullptr);
    const CRect B = e->GetBodyRect(100, true);
    const RECT M = e->GetTextMargin();
    const int x = (B.left + B.right) / 2;
    std::vector<int> want;
    for (int y = B.top + M.top + p - 1; y <= B.bottom - M.bottom - p; y += p)
        want.push_back(y);
    ASSERT_FALSE(want.empty());
    std::vector<int> got;
    for (int y = B.top; y < B.bottom; ++y)
        if (fx.At(x, y) == kRule)
            got.push_back(y);
    EXPECT_EQ(got, want);
}

// A table cell picked in selection feedback shows dark text on light blue.
TEST_F(TextFrameTest, SelectedCellInSelectionFeedback)
{
    COlvoObject& t = MakeSampleTable();
    COlvoObject& cell = *CellAt(t, 3, 3);
    const CRect r = cell.GetRect(100, true, false, false, true);
    RasterFixture fx(kTablePage.cx, kTablePage.cy);
    cell.Draw(&fx.dc, 100, DrawModeSelection, true, nullptr, nullptr);
    EXPECT_EQ(fx.At(r.left + 3, r.top + 3), kWhite);
    cell.SetSelect(true);
    cell.Draw(&fx.dc, 100, DrawModeSelection, true, nullptr, nullptr);
    EXPECT_EQ(fx.At(r.left + 3, r.top + 3), COLORREF(0xFFC0C0));
    // A free frame is not a cell: its fill stays.
    auto free = MakeRuledFrame(RECT{10, 10, 100, 60}, "x", 0);
    free->SetSelect(true);
    RasterFixture fx2(120, 80);
    free->Draw(&fx2.dc, 100, DrawModeSelection, true, nullptr, nullptr);
    EXPECT_EQ(fx2.At(14, 50), RGB(255, 255, 235));
}

// A number in the duration column of a chart is shown with the chart's unit
// name; any other text as it is.
TEST_F(TextFrameTest, DurationShowsTheUnitName)
{
    struct Case
    {
        const char* name;
        int unit;
        const char* text;
        bool withUnit;
    } cases[] = {
        {"3 weeks", 1, "3", true},         {"2.5 days", 0, "2.5", true}, {"hours", -1, "8", true},
        {"letters in it", 1, "3a", false}, {"empty", 1, "", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        COlvoObject& t = MakeSampleChart({2, 3}, {}, {});
        t.SetGanttTermUnit(c.unit);
        COlvoObject& cell = *t.GetCell(TermCol, TaskRow(1));
        cell.SetText(c.text);
        const CRect r = cell.GetRect(100, true, false, false, true);
        RasterFixture shown(r.right + 10, r.bottom + 10);
        cell.Draw(&shown.dc, 100, DrawModeColor, true, nullptr, nullptr);
        // The same cell outside a duration column, with the text it should show.
        const SHORT termCol = t.m_ObjectData.Property.TableSheet.TermCol;
        t.m_ObjectData.Property.TableSheet.TermCol = 0;
        CString want(c.text);
        if (c.withUnit)
            want += GetGanttUnitName(c.unit);
        cell.SetText(want);
        RasterFixture expected(r.right + 10, r.bottom + 10);
        cell.Draw(&expected.dc, 100, DrawModeColor, true, nullptr, nullptr);
        t.m_ObjectData.Property.TableSheet.TermCol = termCol;
        EXPECT_EQ(DifferingPixels(shown.Pixels(), expected.Pixels()), 0);
    }
    EXPECT_EQ(GetGanttUnitName(1), CString("\x8f\x54"));          // "週"
    EXPECT_EQ(GetGanttUnitName(-1), CString("\x8e\x9e\x8a\xd4")); // "時間"
    EXPECT_TRUE(GetGanttUnitName(7).IsEmpty());
}

// A Gantt cell whose text does not fit is drawn again at smaller sizes
// (100, 90, 81, ... 1, 0: a tenth off from 100 up, 5 below) until it fits
// or the size reaches 0; its own size comes back.
TEST_F(TextFrameTest, TextThatDoesNotFitIsRetriedSmaller)
{
    COlvoObject& t = MakeSampleChart({2}, {}, {}, RECT{10, 10, 610, 210});
    COlvoObject& cell = *t.GetCell(1, TaskRow(1));
    // Far more text than the cell holds at 10 points.
    const std::string word(200, 'W');
    cell.SetText(word.c_str());
    cell.GetStyle()->FontSize = 100;
    RecordingFixture fx;
    cell.Draw(&fx.dc, 100, DrawModeColor, true, nullptr, nullptr);
    EXPECT_EQ(cell.GetStyle()->FontSize, 100);
    // One frame for each size tried, at most the whole chain.
    const size_t tries = fx.Shapes(CDeviceShape::Rectangle).size();
    EXPECT_GT(tries, 1u);
    EXPECT_LE(tries, 19u);

    // Outside a chart only a clipboard metafile retries.
    auto free = MakeRuledFrame(RECT{10, 10, 30, 20}, word.c_str(), 0);
    free->GetStyle()->FontSize = 12;
    RecordingFixture once;
    free->Draw(&once.dc, 100, DrawModeColor, true, nullptr, nullptr);
    EXPECT_EQ(once.Shapes(CDeviceShape::Rectangle).size(), 1u);
    RecordingFixture again;
    free->Draw(&again.dc, 100, DrawFlag::ClipboardMetafile, true, nullptr, nullptr);
    EXPECT_EQ(again.Shapes(CDeviceShape::Rectangle).size(), 4u);
}

TEST(DateWithHour, KeepsTheDayAndSetsTheHour)
{
    const COleDateTime t(2026, 3, 14, 17, 45, 30);
    const COleDateTime h = DateWithHour(t, 9);
    EXPECT_EQ(h.GetYear(), 2026);
    EXPECT_EQ(h.GetMonth(), 3);
    EXPECT_EQ(h.GetDay(), 14);
    EXPECT_EQ(h.GetHour(), 9);
    EXPECT_EQ(h.GetMinute(), 0);
    EXPECT_EQ(h.GetSecond(), 0);
}

} // namespace text_frame_test
