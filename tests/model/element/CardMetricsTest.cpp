/*
 * Checks the sizes a card works out from its style and its character and line counts: text size,
 * frame margin and line-end size, plus the counts themselves. The fixture holds one card at a
 * time, and MakeCard rebuilds it with known values for each row of a table. Expected numbers
 * depend on integer division at each step, so the order of the arithmetic matters as much as the
 * factors. Two further tests cover the title style of an open island and the split between counts
 * and minimum.
 */
#include "ElementTestSupport.h"

#include <memory>

// This file's own names, apart from those of the files built with it.
namespace card_metrics_test
{

namespace
{

class CardMetricsTest : public ElementTest
{
protected:
    // A card with the given font size and outline, counts 20 x 4.
    COlvoObject& MakeCard(int nFontSize, int nShape = 0, int nWidth = 0)
    {
        // Assigning a new card destroys the one before it, so a reference from an earlier MakeCard
        // call must not be used after the next call.
        card = std::make_unique<COlvoObject>(ElementKind::Card, &styles);
        StyleData& s = card->m_ObjectData.DiagramStyle;
        s.FontSize = static_cast<SHORT>(nFontSize);
        s.Shape = nShape;
        // Width is a signed 16-bit field, so the code 0x8000 is stored as -32768 and not as a
        // large thickness.
        s.Width = static_cast<SHORT>(nWidth);
        card->SetCharLineCount(20, 4);
        return *card;
    }

    std::unique_ptr<COlvoObject> card;
};

TEST_F(CardMetricsTest, TextSizeFollowsFontSizeCountsAndZoom)
{
    struct Row
    {
        const char* name;
        int fontSize, chars, lines, zoom, cx, cy;
    } rows[] = {
        {"size 120 at 100", 120, 20, 4, 100, 180, 72},
        {"size 120 at 50", 120, 20, 4, 50, 90, 36},
        {"size 120 at 150", 120, 20, 4, 150, 270, 108},
        // 105 * 3 / 4 = 78 / 10 = 7 per char; 105 * 3 / 2 = 157 / 10 = 15 per line.
        {"truncation per step", 105, 10, 3, 100, 70, 45},
        {"scaled after the product", 105, 10, 3, 33, 23, 14},
        {"negative size truncates toward zero", -120, 2, 1, 100, -18, -18},
        {"empty card", 120, 0, 0, 100, 0, 0},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        COlvoObject& c = MakeCard(r.fontSize);
        c.SetCharLineCount(r.chars, r.lines);
        const CSize size = c.GetCardTextSize(r.zoom);
        EXPECT_EQ(size.cx, r.cx);
        EXPECT_EQ(size.cy, r.cy);
    }
}

TEST_F(CardMetricsTest, FrameMarginByShape)
{
    struct Row
    {
        const char* name;
        int fontSize, shape, zoom, margin;
    } rows[] = {
        {"no outline", 120, 0, 100, 4},
        {"rectangle", 120, 1, 100, 0},
        {"small round", 120, 2, 100, 4},
        {"medium round", 120, 3, 100, 64},
        {"large round", 120, 4, 100, 96},
        {"ellipse", 120, 5, 100, 128},
        {"large round at 50", 120, 4, 50, 48},
        {"no outline at 150", 120, 0, 150, 6},
        // 90 * 3 / 4 = 67 / 2 = 33 / 10 = 3.
        {"small font", 90, 0, 100, 3},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        // Size 120 without outline gives 90 / 2 = 45 / 10 = 4 on both axes; a plain rectangle
        // gives none.
        const CSize m = MakeCard(r.fontSize, r.shape).GetFrameMargin(r.zoom);
        EXPECT_EQ(m.cx, r.margin);
        EXPECT_EQ(m.cy, r.margin);
    }
}

TEST_F(CardMetricsTest, LineEndSizeByWidthCode)
{
    struct Row
    {
        const char* name;
        int width, zoom, size;
    } rows[] = {
        {"hairline", 0, 100, 11},       {"width 1", 1, 100, 11},     {"heavy code", 0x8000, 100, 13},
        {"width 1 at 200", 1, 200, 22}, {"width 5 at 33", 5, 33, 4}, {"width 2 at 100", 2, 100, 12},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        // The sizes fit 10 plus the width, then the zoom: (10 + 5) * 33 / 100 = 4. Width 0 counts
        // like 1, and 0x8000 like 3.
        EXPECT_EQ(MakeCard(120, 0, r.width).GetLineEndSize(r.zoom), r.size);
    }
}

TEST_F(CardMetricsTest, OpenIslandIsMeasuredWithItsTitleStyle)
{
    COlvoObject& c = MakeCard(120);
    COlvoObject child(ElementKind::Card, &styles);
    c.m_ObjectData.Property.Card.TitleStyle.FontSize = 240;
    c.m_ObjectData.Property.Card.TitleStyle.Width = 0x8000;
    EXPECT_EQ(c.GetCardTextSize(100).cx, 180);

    // A child makes the card an open island. The title size 240 then gives 18 per character, 20 *
    // 18 = 360, and a margin of 180 / 2 / 10 = 9.
    c.m_pChild = &child;
    EXPECT_EQ(c.GetCardTextSize(100).cx, 360);
    EXPECT_EQ(c.GetFrameMargin(100).cx, 9);
    EXPECT_EQ(c.GetLineEndSize(100), 13);

    // A closed island is an ordinary card again.
    c.SetStatusBits(ObjectData::StatusIslandClosed, true);
    EXPECT_EQ(c.GetCardTextSize(100).cx, 180);
    // The fixture's card outlives the local child, so the link is cut before the child goes away.
    c.m_pChild = nullptr;
}

TEST_F(CardMetricsTest, CountsAndMinimum)
{
    COlvoObject& c = MakeCard(120);
    c.SetCharLineCountAndMinimum(12, 3);
    EXPECT_EQ(c.GetCardCharLineCount(), CSize(12, 3));
    EXPECT_EQ(c.GetCardMinimumSize(), CSize(12, 3));

    // Only the counts: the card may go below its minimum this way.
    c.SetCharLineCount(8, 2);
    EXPECT_EQ(c.GetCardCharLineCount(), CSize(8, 2));
    EXPECT_EQ(c.GetCardMinimumSize(), CSize(12, 3));

    c.SetCardCharLineCount(30, 6);
    EXPECT_EQ(c.GetCardCharLineCount(), CSize(30, 6));
    // A smaller pair replaces the old minimum of 12 x 3; the minimum is not a running maximum.
    c.SetCharLineCountAndMinimum(5, 1);
    EXPECT_EQ(c.GetCardMinimumSize(), CSize(5, 1));
}

} // namespace

} // namespace card_metrics_test
