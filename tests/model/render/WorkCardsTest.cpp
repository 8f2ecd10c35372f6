// Work cards and man-hours labels: the man-hours text by the completion
// bits, the operation number and person by the drawing flags, the
// alignment left behind, each label line drawn whole and L + 2 below the
// one before, DrawStringInBox on an empty text, and golden images.
#include "tests/model/render/GoldenImages.h"
#include "tests/model/render/IslandsTestSupport.h"

#include <cstring>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace work_cards_test
{

using namespace ElementKind;
using namespace IslandsTestSupport;

namespace
{

class WorkCards : public ::testing::Test
{
protected:
    WorkCards() { RegisterKindPainters(); }
    StandInPainters m_clear;
};

// What DrawStringInBox draws for the text in the card's lower half with
// centred alignment and no letter spacing.
QImage LowerHalfText(const char* pszText, RECT card)
{
    auto ref = MakeWorkCard(0, 0, 0, "");
    ref->m_ObjectData.Rect = RECT{card.left, card.top + (card.bottom - card.top) / 2, card.right, card.bottom};
    ref->SetAlignment(1, 1);
    ref->GetStyle()->FontSpace = 0;
    RasterFixture fx(kWorkPage.cx, kWorkPage.cy, RGB(255, 255, 255));
    ref->DrawStringInBox(&fx.dc, pszText, 100, DrawModeColor, 0, 32767);
    return fx.Pixels();
}

QImage DrawTexts(COlvoObject& e, DWORD flags)
{
    RasterFixture fx(kWorkPage.cx, kWorkPage.cy, RGB(255, 255, 255));
    e.DrawWorkCard(&fx.dc, 100, flags);
    return fx.Pixels();
}

} // namespace

TEST_F(WorkCards, ManHoursTextByCompletionBits)
{
    struct Case
    {
        const char* name;
        int volume, margin, complete;
        const char* expected;
    } cases[] = {
        {"tenths shown", 125, 0, 0, "12.5"},
        {"whole number", 120, 0, 0, "12"},
        {"margin", 125, 30, 1, "12 ( 3 )"},
        {"margin with tenths", 125, 30, 3, "12.5 ( 3.0 )"},
        {"negative tenths", -5, 0, 0, "-0.5"},
        {"negative with tenths", -125, 0, 0, "-12.5"},
        {"negative margin with tenths", -5, -15, 3, "-0.5 ( -1.5 )"},
        {"negative whole margin with tenths", -120, -30, 3, "-12.0 ( -3.0 )"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto card = MakeWorkCard(c.volume, c.margin, c.complete, "");
        const QImage drawn = DrawTexts(*card, DrawModeColor);
        EXPECT_EQ(DifferingPixels(drawn, LowerHalfText(c.expected, card->m_ObjectData.Rect)), 0);
    }
}

// The person in charge under flag 0x800; the number only under 0x400 and
// in the stock grey; the record's rectangle comes back and the alignment
// stays (1, 1).
TEST_F(WorkCards, FlagsRectangleAndAlignment)
{
    auto card = MakeWorkCard(120, 0, 0, "");
    const RECT rc = card->m_ObjectData.Rect;
    EXPECT_EQ(
        DifferingPixels(DrawTexts(*card, DrawModeColor | DrawFlag::WorkCardPerson), LowerHalfText("12\r\nSato", rc)),
        0);
    EXPECT_EQ(DifferingPixels(DrawTexts(*card, DrawModeColor), LowerHalfText("12", rc)), 0);

    const QImage numbered = DrawTexts(*card, DrawModeColor | DrawFlag::WorkCardNumber);
    EXPECT_GT(DifferingPixels(numbered, LowerHalfText("12", rc)), 0);
    card->SetOperationID(0);
    EXPECT_EQ(DifferingPixels(DrawTexts(*card, DrawModeColor | DrawFlag::WorkCardNumber), LowerHalfText("12", rc)), 0);

    EXPECT_EQ(card->m_ObjectData.Rect.top, rc.top);
    EXPECT_EQ(card->m_ObjectData.Rect.bottom, rc.bottom);
    int h = -1, v = -1;
    card->GetAlignment(h, v);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(v, 1);
}

TEST_F(WorkCards, EmptyTextDrawsNothingAndAnswersTrue)
{
    auto card = MakeWorkCard();
    RasterFixture fx(kWorkPage.cx, kWorkPage.cy, RGB(255, 255, 255));
    EXPECT_TRUE(card->DrawStringInBox(&fx.dc, "", 100, DrawModeColor, 0, 32767));
    EXPECT_TRUE(card->DrawStringInBox(&fx.dc, nullptr, 100, DrawModeColor, 0, 32767));
    EXPECT_EQ(fx.Count(kText, kWorkPage.cx, kWorkPage.cy), 0);
}

// Each line whole however long (23 letters here), the second L + 2 below
// the first, L being half the height less 3.
TEST_F(WorkCards, ManHoursLinesWholeAndSpaced)
{
    auto label = MakeManHours("AAAAAAAAAAAAAAAAAAAAAAA\nAAAA");
    RasterFixture fx(kManHoursPage.cx, kManHoursPage.cy, RGB(255, 255, 255));
    label->DrawManHoursLabel(&fx.dc, 100, DrawModeColor);
    const QImage img = fx.Pixels();
    int right = -1;
    std::vector<int> starts;
    bool bPrev = false;
    for (int y = 0; y < img.height(); ++y)
    {
        bool b = false;
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == (qRgb(200, 0, 0) & 0xFFFFFF))
            {
                b = true;
                right = std::max(right, x);
            }
        if (b && !bPrev)
            starts.push_back(y);
        bPrev = b;
    }
    const int L = (110 - 10) / 2 - 3;
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1] - starts[0], L + 2);
    // 23 letters of 10 from the text area's left edge (about 11).
    EXPECT_GT(right, 10 + 22 * 10);
}

TEST_F(WorkCards, GoldenImages)
{
    for (const GoldenMode& mode : kGoldenModes)
        for (int zoom : kGoldenZooms)
        {
            SCOPED_TRACE(mode.name + std::to_string(zoom));
            auto card = MakeWorkCard();
            EXPECT_TRUE(
                MatchesRenderGolden(DrawGoldenPicture(*card, kWorkPage, zoom,
                                                      mode.flags | DrawFlag::WorkCardNumber | DrawFlag::WorkCardPerson),
                                    GoldenName("work-card", "numbered", zoom, mode.name)));
        }
    ExpectGoldenShape("man-hours", "long-line", kManHoursPage, [] { return MakeManHours(); });
}

} // namespace work_cards_test
