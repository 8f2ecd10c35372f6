// Drawn text read structurally: in the fixed-metric face every character is
// one solid box, so ink boxes give each character's place and turn.
#include "foundation/textlayout/TextDraw.h"
#include "foundation/device/ColorUtil.h"
#include "foundation/textlayout/FontContext.h"
#include "tests/support/Japanese.h"
#include "tests/support/TextFixture.h"

#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <memory>

// This file's own names, apart from those of the files built with it.
namespace text_draw_test
{

namespace
{

struct TextDrawTest : ::testing::Test
{
    TextCanvas canvas{200, 120};
    CDC& dc = canvas.dc;

    std::unique_ptr<CFontContext> Context(StyleData s, int escapement = 0)
    {
        return std::make_unique<CFontContext>(&dc, &s, 100, false, false, escapement, 1);
    }
    std::string Boxes(COLORREF c = RGB(0, 0, 0)) const { return BoxesText(canvas.Boxes(c)); }
};

} // namespace

TEST(TextDirectionTest, CodesChooseEscapementAndFaces)
{
    const int esc[] = {0, 2700, 0, 1800, 2700, 900, 1800, 0};
    for (int d = 0; d < 8; ++d)
    {
        EXPECT_EQ(TextDirectionToEscapement(d), esc[d]) << d;
        EXPECT_EQ(IsVerticalTextDirection(d), d >= 1 && d <= 3) << d;
    }
}

TEST_F(TextDrawTest, SingleLineIsCentredWhateverTheVerticalAlignment)
{
    auto c = Context(TestStyle());
    CSize size;
    DrawTextEffects(&size, &dc, c.get(), 0, 0, 100, 40, "AB", 1, 0, true);
    // Baseline: top + ascent + 1 + (40 - 20) / 2 = 27.
    EXPECT_EQ(Boxes(), "(41,13)-(49,27) (51,13)-(59,27) ");
    EXPECT_EQ(size, CSize(20, 27));
    EXPECT_EQ(dc.GetTextAlign(), TA_BASELINE);
    EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
    DrawTextEffects(&size, &dc, c.get(), 0, 0, 100, 40, "", 1, 0, true);
    EXPECT_EQ(size, CSize(0, 0));
}

TEST_F(TextDrawTest, DistributedLineSpreadsTheSpare)
{
    auto c = Context(TestStyle());
    CSize size;
    // Five characters (50 units) over 60: 2 units per gap, the 2 left over
    // after the 2nd and the 4th character, the last one flush right.
    DrawTextEffects(&size, &dc, c.get(), 0, 0, 60, 20, "ABCDE", 3, 0, false);
    EXPECT_EQ(Boxes(), "(1,3)-(9,17) (13,3)-(21,17) (26,3)-(34,17) (38,3)-(46,17) (51,3)-(59,17) ");
}

TEST_F(TextDrawTest, DistributedLinesShareTheRemainder)
{
    auto c = Context(TestStyle());
    // Four lines in 112: pitch 30, remainder 2 to the gaps after lines 1 and 2.
    dc.SetTextAlign(TA_BASELINE);
    DrawTextLinesHorizontal(&dc, nullptr, c.get(), 0, 0, 100, 112, "A\nA\nA\nA", 0, 3);
    EXPECT_EQ(Boxes(), "(1,3)-(9,17) (1,33)-(9,47) (1,64)-(9,78) (1,95)-(9,109) ");
}

TEST_F(TextDrawTest, RightAlignedLineIsUnderlinedUnderItsText)
{
    StyleData s = TestStyle();
    s.Underline = 1;
    auto c = Context(s);
    CSize size;
    DrawTextEffects(&size, &dc, c.get(), 0, 0, 100, 20, "AB", 2, 0, false);
    // The underline runs on the baseline (17) from x + c - d to x + c.
    EXPECT_EQ(Boxes(), "(80,3)-(100,18) ");
    for (int x = 78; x < 102; ++x)
        EXPECT_EQ(canvas.Ink(x, 17, RGB(0, 0, 0)), x >= 80 && x < 100) << x;
}

TEST_F(TextDrawTest, UpsideDownLinesRunLeft)
{
    auto c = Context(TestStyle(), 1800);
    CSize size;
    DrawTextEffects(&size, &dc, c.get(), 0, 0, 100, 40, "AB", 0, 0, false);
    // The line keeps the cell an upright line has (y 11..31), turned about
    // its middle: read from the right, the glyphs hanging from the baseline.
    EXPECT_EQ(Boxes(), "(1,15)-(9,29) (11,15)-(19,29) ");
    canvas.Clear();
    DrawTextEffects(&size, &dc, c.get(), 0, 0, 100, 40, "AB", 2, 0, false);
    EXPECT_EQ(Boxes(), "(81,15)-(89,29) (91,15)-(99,29) ");
}

TEST_F(TextDrawTest, VerticalColumnsStandUprightRightToLeft)
{
    StyleData s = TestStyle("@TivaneTest");
    auto c = Context(s, 2700);
    CSize size;
    DrawTextEffects(&size, &dc, c.get(), 0, 0, 100, 100, J("あい\nう").GetString(), 0, 0, true);
    // Two columns of 20 against the left edge: the first at x 20..40, the
    // second at 0..20; characters upright (16 wide, 10 tall) from the top,
    // the last of a column set flush with its end less one.
    EXPECT_EQ(Boxes(), "(2,6)-(18,16) (22,6)-(38,16) (22,25)-(38,35) ");
}

TEST_F(TextDrawTest, UpwardColumnsRunFromTheBottom)
{
    auto c = Context(TestStyle(), 900);
    CSize size;
    DrawTextEffects(&size, &dc, c.get(), 0, 0, 100, 100, "AB", 0, 0, true);
    // One column, centred: cell x 40..60 (the ascent to the left of the
    // baseline at 56); read upwards, A below B, from the top of the box.
    EXPECT_EQ(Boxes(), "(42,1)-(56,9) (42,11)-(56,19) ");
}

TEST_F(TextDrawTest, ShadowOutlineAndRelief)
{
    StyleData s = TestStyle();
    s.Effect = 0x04;
    s.ShadowDepth = 2; // 3 units at 100 %
    s.ShadowColor = 1;
    auto shadow = Context(s);
    CSize size;
    DrawTextEffects(&size, &dc, shadow.get(), 0, 0, 100, 40, "A", 0, 0, false);
    EXPECT_EQ(Boxes(), "(1,13)-(9,27) ");
    EXPECT_EQ(BoxText(canvas.InkBox(GetGrayColor())), "(4,16)-(12,30)");

    canvas.Clear();
    s = TestStyle();
    s.Effect = 0x10; // outline in the back colour
    s.BackColor = RGB(255, 0, 0);
    auto outline = Context(s);
    DrawTextEffects(&size, &dc, outline.get(), 0, 0, 100, 40, "A", 0, 0, false);
    EXPECT_EQ(Boxes(), "(1,13)-(9,27) ");
    EXPECT_EQ(BoxText(canvas.InkBox(RGB(255, 0, 0))), "(0,12)-(10,28)");

    canvas.Clear();
    s.Effect = 0x20; // relief: dark edge above left, the colour below right
    auto relief = Context(s);
    DrawTextEffects(&size, &dc, relief.get(), 0, 0, 100, 40, "A", 0, 0, false);
    EXPECT_EQ(Boxes(), "(1,13)-(9,27) ");
    EXPECT_EQ(BoxText(canvas.InkBox(GetDarkEdgeColor(RGB(255, 0, 0)))), "(0,12)-(9,27)");
    // The second colour's copies start at (0, 0), under the text itself.
    EXPECT_EQ(BoxText(canvas.InkBox(RGB(255, 0, 0))), "(1,13)-(10,28)");
}

TEST_F(TextDrawTest, BackgroundBoxCoversTheText)
{
    StyleData s = TestStyle();
    s.Effect = 0x08;
    s.BackColor = RGB(0, 255, 0);
    auto c = Context(s);
    CSize size;
    DrawTextInRect(&size, &dc, c.get(), CRect(10, 10, 110, 50), "AB", 1, 1, false);
    EXPECT_EQ(BoxText(canvas.InkBox(RGB(0, 255, 0))), "(50,20)-(70,40)");
}

TEST_F(TextDrawTest, TabbedOutputStopsFromTheOrigin)
{
    auto c = Context(TestStyle());
    CFont* pOld = dc.SelectObject(c->m_pMainFont);
    TextOutTabbed(&dc, 5, 0, "A\tB", 40, 5);
    dc.SelectObject(pOld);
    EXPECT_EQ(Boxes(), "(6,2)-(14,16) (46,2)-(54,16) ");
}

TEST_F(TextDrawTest, TextAlongALineBreaksLongLines)
{
    TextCanvas wide(700, 80);
    StyleData s = TestStyle();
    s.FontSize = 67; // 10 units high
    CFontContext c(&wide.dc, &s, 100, false, false, 0, 1);
    std::string text(200, 'A');
    DrawTextAlongLine(&wide.dc, &c, 0, 30, 690, 30, text.c_str(), 0, 0);
    std::vector<CRect> boxes = wide.Boxes();
    ASSERT_EQ(boxes.size(), 200u);
    std::map<int, int> rows;
    for (const CRect& r : boxes)
        ++rows[r.top];
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows.begin()->second, 128);
    EXPECT_EQ(rows.rbegin()->second, 72);
    EXPECT_EQ(rows.rbegin()->first - rows.begin()->first, 10); // one line further on
}

TEST_F(TextDrawTest, PdfPagesTakeTheRecordedForm)
{
    QTemporaryDir dir;
    QPdfWriter writer(dir.filePath("t.pdf"));
    CDC pdf;
    ASSERT_TRUE(pdf.CreateForPdf(&writer));
    StyleData s = TestStyle();
    s.Effect = 0x04 | 0x10;
    CFontContext c(&pdf, &s, 100, true, false, 0, 1);
    CSize size;
    DrawTextEffects(&size, &pdf, &c, 100, 100, 400, 100, J("図表\nAB").GetString(), 1, 1, true);
    CFontContext screen(&dc, &s, 100, true, false, 0, 1);
    CSize onScreen;
    DrawTextEffects(&onScreen, &dc, &screen, 100, 100, 400, 100, J("図表\nAB").GetString(), 1, 1, true);
    EXPECT_EQ(size, onScreen);
    pdf.DeleteDC();
}

} // namespace text_draw_test
