#include "foundation/textlayout/TextBlock.h"
#include "foundation/text/Numbering.h"
#include "foundation/textlayout/FontContext.h"
#include "tests/support/TextFixture.h"

#include <QPdfWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <memory>

// This file's own names, apart from those of the files built with it.
namespace text_block_test
{

namespace
{

struct TextBlockTest : ::testing::Test
{
    TextCanvas canvas{120, 120};
    CDC& dc = canvas.dc;

    std::unique_ptr<CFontContext> Context(int escapement = 0)
    {
        StyleData s = TestStyle();
        return std::make_unique<CFontContext>(&dc, &s, 100, false, false, escapement, 1);
    }
    bool Draw(const CFontContext* c, const RECT& r, const char* text, int ah = 0, int av = 0,
              const TextNumbering* numbering = nullptr, int first = 0, int last = 1000)
    {
        auto draw =
            c->m_nEscapement == 900 || c->m_nEscapement == 2700 ? DrawTextBlockVertical : DrawTextBlockHorizontal;
        return draw(&dc, c, r, text, ah, av, 0, numbering, RGB(0, 0, 0), static_cast<COLORREF>(-1), 100, first, last);
    }
    std::string Boxes() const { return BoxesText(canvas.Boxes()); }
};

} // namespace

TEST_F(TextBlockTest, EmptyTextOrBoxDrawsNothing)
{
    auto c = Context();
    EXPECT_TRUE(Draw(c.get(), CRect(0, 0, 100, 100), ""));
    EXPECT_TRUE(Draw(c.get(), CRect(0, 0, 0, 100), "AB"));
    EXPECT_TRUE(Draw(c.get(), CRect(0, 0, 100, 0), "AB"));
    EXPECT_EQ(Boxes(), "");
}

TEST_F(TextBlockTest, WrapsAndStacksLines)
{
    auto c = Context();
    EXPECT_TRUE(Draw(c.get(), CRect(0, 0, 50, 100), "AA BB CC"));
    // A line broken after a space keeps it ("AA BB "); each line is spread
    // over its measured extent + 1, so its last character ends one unit on.
    EXPECT_EQ(Boxes(), "(1,2)-(9,16) (1,22)-(9,36) (11,2)-(19,16) (12,22)-(20,36) (31,2)-(39,16) (41,2)-(49,16) ");
}

TEST_F(TextBlockTest, BoxLowerThanALineDrawsTheFirstLineClipped)
{
    auto c = Context();
    EXPECT_FALSE(Draw(c.get(), CRect(0, 0, 100, 10), "AB\nCD"));
    EXPECT_EQ(Boxes(), "(1,2)-(9,10) (12,2)-(20,10) ");
    // Narrower than its first character as well: nothing is drawn.
    canvas.Clear();
    EXPECT_FALSE(Draw(c.get(), CRect(0, 0, 5, 10), "AB"));
    EXPECT_EQ(Boxes(), "");
}

TEST_F(TextBlockTest, NumberingLabelsFirstLinesOfParagraphs)
{
    auto c = Context();
    TextNumbering numbering{"(#)", NUMBERING_DECIMAL};
    // Labels "(1)" are 30 wide: the text starts half a space (5) further on.
    EXPECT_TRUE(Draw(c.get(), CRect(0, 0, 85, 120), "A\nBBBBBBBBB\nC", 0, 0, &numbering));
    std::map<int, int> labelsPerRow, textPerRow;
    for (const CRect& r : canvas.Boxes())
        ++(r.left < 35 ? labelsPerRow : textPerRow)[r.top];
    EXPECT_EQ(labelsPerRow, (std::map<int, int>{{2, 3}, {22, 3}, {62, 3}}));
    EXPECT_EQ(textPerRow, (std::map<int, int>{{2, 1}, {22, 5}, {42, 4}, {62, 1}}));
    int textLeft = 1000;
    for (const CRect& r : canvas.Boxes())
        if (r.left >= 35)
            textLeft = std::min<int>(textLeft, r.left);
    EXPECT_EQ(textLeft, 36);
}

TEST_F(TextBlockTest, ParagraphRangeKeepsItsPlace)
{
    auto c = Context();
    EXPECT_TRUE(Draw(c.get(), CRect(0, 0, 100, 100), "A\nB\nC", 0, 0, nullptr, 1, 1));
    EXPECT_EQ(Boxes(), "(1,22)-(9,36) ");
}

TEST_F(TextBlockTest, VerticalAlignments)
{
    auto c = Context();
    EXPECT_TRUE(Draw(c.get(), CRect(0, 0, 100, 100), "A", 0, 3)); // spread with one line: centred
    EXPECT_EQ(Boxes(), "(1,42)-(9,56) ");
    canvas.Clear();
    EXPECT_TRUE(Draw(c.get(), CRect(0, 0, 100, 100), "A\nB", 2, 2));
    EXPECT_EQ(Boxes(), "(91,62)-(99,76) (91,82)-(99,96) ");
    canvas.Clear();
    EXPECT_TRUE(Draw(c.get(), CRect(0, 0, 100, 100), "A\nB", 0, 3)); // the spare goes between the lines
    EXPECT_EQ(Boxes(), "(1,2)-(9,16) (1,82)-(9,96) ");
}

TEST_F(TextBlockTest, UpsideDownBlockStandsAgainstTheTop)
{
    auto c = Context(1800);
    EXPECT_TRUE(Draw(c.get(), CRect(0, 0, 100, 100), "A\nB", 0, 0));
    // Lines go upwards: A in the lower line (y 20..40), B above it.
    EXPECT_EQ(Boxes(), "(2,4)-(10,18) (2,24)-(10,38) ");
}

TEST_F(TextBlockTest, ColumnsFromTheRightEdge)
{
    auto c = Context(2700);
    EXPECT_TRUE(Draw(c.get(), CRect(0, 0, 100, 100), "A\nB", 2, 0));
    // The first column at x 80..100, the next to its left.
    EXPECT_EQ(Boxes(), "(64,1)-(78,9) (84,1)-(98,9) ");
    canvas.Clear();
    auto up = Context(900);
    EXPECT_TRUE(Draw(up.get(), CRect(0, 0, 100, 100), "A\nB", 0, 2));
    // Upward columns from the left edge, at the bottom of the box.
    EXPECT_EQ(Boxes(), "(2,92)-(16,100) (22,92)-(36,100) ");
}

TEST_F(TextBlockTest, ParagraphEndPositions)
{
    auto c = Context();
    const char* text = "A\nBBBBBBBBB\nC";
    CRect box(0, 10, 50, 210);
    EXPECT_EQ(GetParagraphEndPosition(c.get(), box, text, 0, 0, 0, 0, nullptr, 100), 30);
    EXPECT_EQ(GetParagraphEndPosition(c.get(), box, text, 1, 0, 0, 0, nullptr, 100), 70);
    EXPECT_EQ(GetParagraphEndPosition(c.get(), box, text, 2, 0, 0, 0, nullptr, 100), 90);
    EXPECT_EQ(GetParagraphEndPosition(c.get(), box, text, 0, 0, 1, 0, nullptr, 100), 70 + 20);
    EXPECT_EQ(GetParagraphEndPosition(c.get(), box, "", 0, 0, 0, 0, nullptr, 100), 0);
    EXPECT_EQ(GetParagraphEndPosition(c.get(), CRect(0, 0, 0, 10), text, 0, 0, 0, 0, nullptr, 100), -1);
    StyleData s = TestStyle();
    CFontContext slanted(&dc, &s, 100, false, false, 450, 1);
    EXPECT_EQ(GetParagraphEndPosition(&slanted, box, text, 0, 0, 0, 0, nullptr, 100), -1);
    auto v = Context(2700);
    EXPECT_EQ(GetParagraphEndPosition(v.get(), CRect(0, 0, 100, 50), text, 1, 2, 0, 0, nullptr, 100), 40);
}

TEST_F(TextBlockTest, LayoutIsTheSameAtEveryZoomAndOnPdf)
{
    StyleData s = TestStyle();
    CFontContext z200(&dc, &s, 200, false, false, 0, 1);
    TextCanvas big(240, 240);
    EXPECT_TRUE(DrawTextBlockHorizontal(&big.dc, &z200, CRect(0, 0, 50, 100), "AA BB CC", 0, 0, 0, nullptr,
                                        RGB(0, 0, 0), static_cast<COLORREF>(-1), 200, 0, 1000));
    // The same two lines, twice as large.
    EXPECT_EQ(BoxesText(big.Boxes()),
              "(2,4)-(18,32) (2,44)-(18,72) (22,4)-(38,32) (24,44)-(40,72) (63,4)-(79,32) (83,4)-(99,32) ");

    QTemporaryDir dir;
    QPdfWriter writer(dir.filePath("b.pdf"));
    CDC pdf;
    ASSERT_TRUE(pdf.CreateForPdf(&writer));
    CFontContext onPdf(&pdf, &s, 100, false, false, 0, 1);
    EXPECT_TRUE(DrawTextBlockHorizontal(&pdf, &onPdf, CRect(0, 0, 50, 100), "AA BB CC", 0, 0, 0, nullptr, RGB(0, 0, 0),
                                        RGB(255, 255, 0), 100, 0, 1000));
    EXPECT_EQ(pdf.GetBkMode(), OPAQUE); // restored along with the saved state
    pdf.DeleteDC();
}

TEST_F(TextBlockTest, NumberingLabelsStandOnTheLinesTheyNumber)
{
    // Label and text glyphs are the same box in the test face, so a label
    // that stands where its line's text stands (its top toward the same
    // side as the text's top) covers exactly the text's rows, or its columns
    // in vertical writing. The label column is at the left for 0, the right
    // for 1800, the bottom for 900 and the top for 2700.
    const struct
    {
        const char* name;
        int escapement;
        int ah, av;
    } cases[] = {
        {"upright", 0, 0, 0},          {"upright, low", 0, 0, 2},
        {"upside down", 1800, 0, 0},   {"upside down, low", 1800, 0, 2},
        {"up the page", 900, 0, 0},    {"up the page, right", 900, 2, 0},
        {"down the page", 2700, 0, 0}, {"down the page, left", 2700, 2, 0},
    };
    TextNumbering numbering{"#", NUMBERING_DECIMAL};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto context = Context(c.escapement);
        canvas.Clear();
        EXPECT_TRUE(Draw(context.get(), CRect(10, 10, 110, 110), "A", c.ah, c.av, &numbering));
        std::vector<CRect> boxes = canvas.Boxes();
        ASSERT_EQ(boxes.size(), 2u) << Boxes();
        // Boxes come ordered by left, then top; columns are read by top.
        const bool labelFirst = c.escapement == 0 || c.escapement == 2700;
        if (c.escapement == 900 || c.escapement == 2700)
            std::sort(boxes.begin(), boxes.end(), [](const CRect& a, const CRect& b) { return a.top < b.top; });
        const CRect label = labelFirst ? boxes[0] : boxes[1];
        const CRect text = labelFirst ? boxes[1] : boxes[0];
        if (c.escapement == 900 || c.escapement == 2700)
        {
            EXPECT_EQ(label.left, text.left) << Boxes();
            EXPECT_EQ(label.right, text.right) << Boxes();
        }
        else
        {
            EXPECT_EQ(label.top, text.top) << Boxes();
            EXPECT_EQ(label.bottom, text.bottom) << Boxes();
        }
    }

    // Upside down, the first paragraph is the lower line and its label "I"
    // stands on it; "II" on the line above.
    auto turned = Context(1800);
    TextNumbering roman{"#", NUMBERING_ROMAN_UPPER};
    canvas.Clear();
    EXPECT_TRUE(Draw(turned.get(), CRect(10, 10, 110, 110), "A\nB", 0, 0, &roman));
    EXPECT_EQ(Boxes(), "(12,14)-(20,28) (12,34)-(20,48) (91,14)-(99,28) (101,14)-(109,28) (101,34)-(109,48) ");
}

} // namespace text_block_test
