// Text output read structurally: with the fixed-metric face every character
// is one solid box, so the boxes of ink give each character's place.
#include "tests/support/Japanese.h"
#include "tests/support/TextTestSupport.h"

#include <gtest/gtest.h>
#include <limits>

// This file's own names, apart from those of the files built with it.
namespace text_out_test
{

namespace
{

struct TextOutTest : ::testing::Test
{
    TextCanvas c{200, 100};
    CFont font;
    CFont* pOld = nullptr;

    void SetUp() override { Use(TestLogFont(-20)); }
    void TearDown() override { c.dc.SelectObject(pOld); }
    void Use(const LOGFONT& lf)
    {
        if (pOld != nullptr)
            c.dc.SelectObject(pOld);
        font.DeleteObject();
        font.CreateFontIndirect(&lf);
        pOld = c.dc.SelectObject(&font);
    }
    std::string Boxes() const { return BoxesText(c.Boxes()); }
};

const CString kABa = J("ABあ");

} // namespace

TEST_F(TextOutTest, PlacesEachCharacterByItsAdvance)
{
    c.dc.TextOut(10, 10, kABa);
    // Top alignment: the baseline lies the ascent (16) below y.
    EXPECT_EQ(Boxes(), "(11,12)-(19,26) (21,12)-(29,26) (32,16)-(48,26) ");
}

TEST_F(TextOutTest, AlignmentMovesTheReferencePoint)
{
    c.dc.SetTextAlign(TA_RIGHT | TA_BASELINE);
    c.dc.TextOut(100, 50, kABa);
    EXPECT_EQ(Boxes(), "(61,36)-(69,50) (71,36)-(79,50) (82,40)-(98,50) ");
    c.Clear();
    c.dc.SetTextAlign(TA_CENTER | TA_BOTTOM);
    c.dc.TextOut(100, 50, "AB", 2);
    EXPECT_EQ(Boxes(), "(91,32)-(99,46) (101,32)-(109,46) ");
}

TEST_F(TextOutTest, UpdateCurrentPositionRunsOn)
{
    c.dc.MoveTo(10, 60);
    c.dc.SetTextAlign(TA_UPDATECP | TA_BASELINE);
    c.dc.TextOut(0, 0, "AB", 2);
    c.dc.TextOut(0, 0, "A", 1);
    EXPECT_EQ(c.dc.GetCurrentPosition(), CPoint(40, 60));
    EXPECT_EQ(Boxes(), "(11,46)-(19,60) (21,46)-(29,60) (31,46)-(39,60) ");
}

TEST_F(TextOutTest, AdvancesAndPositionsBeyondTheRangeStayInRange)
{
    Use(TestLogFont(-20));
    constexpr int kMax = std::numeric_limits<int>::max();
    // Advances that add up beyond the integer range: the first character
    // is drawn where it belongs, the others are far off the page.
    int dx[3] = {kMax, kMax, 10};
    c.dc.SetTextAlign(TA_BASELINE);
    c.dc.ExtTextOut(10, 50, 0, nullptr, "ABC", 3, dx);
    EXPECT_EQ(Boxes(), "(11,36)-(19,50) ");

    // The current position saturates instead of wrapping round.
    c.Clear();
    c.dc.SetTextAlign(TA_UPDATECP | TA_BASELINE);
    c.dc.MoveTo(kMax - 15, 50);
    c.dc.TextOut(0, 0, "AB", 2);
    EXPECT_EQ(c.dc.GetCurrentPosition(), CPoint(kMax, 50));
    c.dc.SetTextAlign(TA_BASELINE);
    c.dc.TextOut(kMax - 5, 50, "AB", 2);
    c.dc.TextOut(std::numeric_limits<int>::min() + 5, 50, "AB", 2);
    EXPECT_EQ(Boxes(), "");
}

TEST_F(TextOutTest, EscapementTurnsTheLine)
{
    LOGFONT lf = TestLogFont(-20);
    lf.lfEscapement = 1800; // upside down, running left
    Use(lf);
    c.dc.SetTextAlign(TA_BASELINE);
    c.dc.TextOut(100, 50, "AB", 2);
    EXPECT_EQ(Boxes(), "(81,50)-(89,64) (91,50)-(99,64) ");

    c.Clear();
    lf.lfEscapement = 900; // running up the page
    Use(lf);
    c.dc.TextOut(50, 80, "AB", 2);
    EXPECT_EQ(Boxes(), "(36,61)-(50,69) (36,71)-(50,79) ");

    c.Clear();
    lf.lfEscapement = 2700; // running down the page
    Use(lf);
    c.dc.TextOut(60, 10, "AB", 2);
    EXPECT_EQ(Boxes(), "(60,11)-(74,19) (60,21)-(74,29) ");
}

TEST_F(TextOutTest, VerticalFaceKeepsFullWidthCharactersUpright)
{
    LOGFONT lf = TestLogFont(-20, (CString("@") + TestFontFace()).GetString());
    lf.lfEscapement = 2700;
    Use(lf);
    c.dc.SetTextAlign(TA_BASELINE);
    c.dc.TextOut(60, 10, J("あA"));
    // The full-width box stays wider than tall (upright, centred on the
    // column x 56..76); the Latin letter turns with the line.
    EXPECT_EQ(Boxes(), "(58,16)-(74,26) (60,31)-(74,39) ");

    // Vertical forms: the full stop moves to the column's upper right, the
    // long vowel mark becomes a bar along the column.
    c.Clear();
    c.dc.TextOut(60, 10, J("。ー"));
    EXPECT_EQ(Boxes(), "(65,31)-(67,49) (68,10)-(74,16) ");

    // The same characters in the horizontal face turn with the line.
    c.Clear();
    lf = TestLogFont(-20);
    lf.lfEscapement = 2700;
    Use(lf);
    c.dc.TextOut(60, 10, J("あ。"));
    EXPECT_EQ(Boxes(), "(60,12)-(70,28) (60,32)-(66,38) ");
}

TEST_F(TextOutTest, ExtTextOutClipsFillsAndSpaces)
{
    RECT clip{0, 0, 15, 100};
    c.dc.ExtTextOut(10, 10, ETO_CLIPPED, &clip, "AB", 2, nullptr);
    EXPECT_EQ(Boxes(), "(11,12)-(15,26) ");

    c.Clear();
    int dx[4] = {15, 15, 10, 10};
    c.dc.ExtTextOut(10, 10, 0, nullptr, kABa.GetString(), 4, dx);
    EXPECT_EQ(Boxes(), "(11,12)-(19,26) (26,12)-(34,26) (42,16)-(58,26) ");

    c.Clear();
    c.dc.SetBkColor(RGB(255, 0, 0));
    RECT box{100, 0, 120, 10};
    c.dc.ExtTextOut(0, 0, ETO_OPAQUE, &box, nullptr, 0, nullptr);
    EXPECT_EQ(BoxesText(c.Boxes(RGB(255, 0, 0))), "(100,0)-(120,10) ");
}

TEST_F(TextOutTest, OpaqueModeFillsTheCells)
{
    c.dc.SetBkMode(OPAQUE);
    c.dc.SetBkColor(RGB(255, 0, 0));
    c.dc.SetTextColor(RGB(0, 0, 255));
    c.dc.TextOut(10, 10, "A ", 2);
    EXPECT_EQ(BoxText(c.InkBox(RGB(255, 0, 0))), BoxText(CRect(10, 10, 30, 30)));
    EXPECT_EQ(BoxesText(c.Boxes(RGB(0, 0, 255))), "(11,12)-(19,26) ");
    EXPECT_EQ(c.Count(RGB(255, 0, 0), c.w, c.h), 400 - 8 * 14);
}

TEST_F(TextOutTest, ClipRegionAndMonochromeSurfaces)
{
    c.dc.IntersectClipRect(0, 0, 25, 100);
    c.dc.TextOut(10, 10, "AB", 2);
    EXPECT_EQ(Boxes(), "(11,12)-(19,26) (21,12)-(25,26) ");

    CDC mono;
    mono.CreateCompatibleDC(nullptr); // holds a monochrome bitmap
    CBitmap bits;
    bits.CreateBitmap(40, 30, 1, 1, nullptr);
    CBitmap* pOldBits = mono.SelectObject(&bits);
    mono.PatBlt(0, 0, 40, 30, WHITENESS);
    CFont* pOldFont = mono.SelectObject(&font);
    mono.SetTextColor(RGB(40, 40, 40)); // dark: black on a monochrome bitmap
    mono.TextOut(0, 0, "A", 1);
    EXPECT_EQ(mono.GetPixel(5, 10), RGB(0, 0, 0));
    EXPECT_EQ(mono.GetPixel(0, 10), RGB(255, 255, 255));
    mono.SelectObject(pOldFont);
    mono.SelectObject(pOldBits);
}

TEST_F(TextOutTest, QualityChoosesAntialiasing)
{
    auto levels = [&](BYTE quality) {
        c.Clear();
        Use(TestLogFont(-15, Utf8ToCp932("ＭＳ 明朝").GetString(), quality));
        c.dc.TextOut(5, 5, J("永あ"));
        std::set<COLORREF> seen;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                seen.insert(c.At(x, y));
        return seen.size();
    };
    EXPECT_EQ(levels(DRAFT_QUALITY), 2u);
    EXPECT_GT(levels(ANTIALIASED_QUALITY), 4u);
}

TEST_F(TextOutTest, UnderlineAndStrikeOutComeWithTheFont)
{
    LOGFONT lf = TestLogFont(-20);
    lf.lfUnderline = TRUE;
    Use(lf);
    c.dc.TextOut(10, 10, "AB", 2);
    // Two units below the baseline (26), across the whole advance.
    EXPECT_EQ(Boxes(), "(10,28)-(30,29) (11,12)-(19,26) (21,12)-(29,26) ");
    c.Clear();
    lf.lfUnderline = FALSE;
    lf.lfStrikeOut = TRUE;
    Use(lf);
    c.dc.TextOut(10, 10, "AB", 2);
    EXPECT_EQ(BoxText(c.InkBox()), BoxText(CRect(10, 12, 30, 26)));
    EXPECT_TRUE(c.Ink(20, 20, RGB(0, 0, 0)));
    EXPECT_FALSE(c.Ink(20, 19, RGB(0, 0, 0)));
}

TEST_F(TextOutTest, TabbedTextOutStopsAtTabs)
{
    EXPECT_EQ(c.dc.TabbedTextOut(10, 10, "A\tB", 3, 0, nullptr, 10), CSize(90, 20));
    EXPECT_EQ(Boxes(), "(11,12)-(19,26) (91,12)-(99,26) ");
    c.Clear();
    int stops[1] = {30};
    c.dc.TabbedTextOut(10, 10, "AB\tA\tA", 6, 1, stops, 10);
    // Stops from the origin 10: the first tab ends at 40; a tab right on a stop goes to the next.
    EXPECT_EQ(Boxes(), "(11,12)-(19,26) (21,12)-(29,26) (41,12)-(49,26) (71,12)-(79,26) ");
}

TEST_F(TextOutTest, DrawTextAlignsSingleLines)
{
    RECT rc{0, 0, 100, 40};
    EXPECT_EQ(c.dc.DrawText("AB", 2, &rc, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX), 30);
    EXPECT_EQ(Boxes(), "(41,12)-(49,26) (51,12)-(59,26) ");
    c.Clear();
    c.dc.DrawText("AB", 2, &rc, DT_SINGLELINE | DT_RIGHT | DT_BOTTOM);
    EXPECT_EQ(Boxes(), "(81,22)-(89,36) (91,22)-(99,36) ");
}

TEST_F(TextOutTest, DrawTextBreaksWordsAndMeasures)
{
    RECT rc{0, 0, 50, 100};
    EXPECT_EQ(c.dc.DrawText("AA BB CC", -1, &rc, DT_WORDBREAK), 40);
    EXPECT_EQ(BoxText(c.InkBox()), BoxText(CRect(1, 2, 49, 36)));
    RECT calc{0, 0, 50, 0};
    c.dc.DrawText("AA BB CC", -1, &calc, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(calc, CRect(0, 0, 50, 40));
    // Double-byte characters break anywhere.
    calc = RECT{0, 0, 50, 0};
    EXPECT_EQ(c.dc.DrawText(J("あいうえ"), &calc, DT_WORDBREAK | DT_CALCRECT), 40);
    EXPECT_EQ(calc.right, 40);
    // Line ends of every kind; the empty line after the last one counts.
    calc = RECT{0, 0, 50, 0};
    EXPECT_EQ(c.dc.DrawText("A\r\nB\rC\n", -1, &calc, DT_CALCRECT), 80);
    // A word longer than the line runs on and is clipped.
    c.Clear();
    RECT narrow{0, 0, 30, 100};
    c.dc.DrawText("AAAAAAAA", -1, &narrow, DT_WORDBREAK);
    EXPECT_EQ(BoxText(c.InkBox()), BoxText(CRect(1, 2, 29, 16)));
    c.Clear();
    c.dc.DrawText("AAAAAAAA", -1, &narrow, DT_WORDBREAK | DT_NOCLIP);
    EXPECT_EQ(BoxText(c.InkBox()), BoxText(CRect(1, 2, 79, 16)));
}

TEST_F(TextOutTest, DrawTextEllipsisAndPrefix)
{
    RECT rc{0, 0, 55, 20};
    c.dc.DrawText("ABCDEFGH", -1, &rc, DT_SINGLELINE | DT_END_ELLIPSIS);
    EXPECT_EQ(c.Boxes().size(), 5u); // "AB..."
    EXPECT_EQ(BoxText(c.InkBox()), BoxText(CRect(1, 2, 49, 16)));

    c.Clear();
    RECT all{0, 0, 100, 20};
    c.dc.DrawText("&AB", -1, &all, DT_SINGLELINE);
    EXPECT_EQ(Boxes(), "(0,17)-(10,18) (1,2)-(9,16) (11,2)-(19,16) ");
    c.Clear();
    c.dc.DrawText("&&AB", -1, &all, DT_SINGLELINE);
    EXPECT_EQ(c.Boxes().size(), 3u);
    c.Clear();
    c.dc.DrawText("&AB", -1, &all, DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(c.Boxes().size(), 3u);
}

TEST_F(TextOutTest, GrayStringDrawsInTheGreyTextColour)
{
    CBrush grey(RGB(128, 128, 128));
    c.dc.GrayString(&grey, nullptr, reinterpret_cast<LPARAM>("AB"), 0, 10, 10, 0, 0);
    EXPECT_EQ(BoxesText(c.Boxes(RGB(128, 128, 128))), "(11,12)-(19,26) (21,12)-(29,26) ");
    EXPECT_EQ(c.dc.GetTextColor(), RGB(0, 0, 0));
}

} // namespace text_out_test
