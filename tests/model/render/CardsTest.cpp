// Cards and theme frames: golden images of every card style at 50, 100 and
// 200 % in colour, grey and black and white, the double frame's widths, the
// sketch mode, the placement of the text lines, the memo mark and where it
// is left out.
#include "tests/model/render/CardsTestSupport.h"
#include "tests/model/render/GoldenImages.h"
#include "tests/model/render/RenderTestSupport.h"
#include "tests/support/DrawingTestSupport.h"
#include "tests/support/TextFixture.h"

#include "model/render/CardStyle.h"

#include <cstring>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace cards_test
{

using namespace ElementKind;

using namespace CardsTestSupport;

class CardPainting : public ::testing::Test
{
protected:
    CardPainting() { RegisterKindPainters(); }
    StandInPainters m_clear; // empties the table afterwards
};

namespace
{

QImage DrawCard(COlvoObject& e, int zoom, DWORD flags, SIZE page = kPage)
{
    return DrawGoldenPicture(e, page, zoom, flags);
}

int CountColor(const QImage& img, COLORREF c)
{
    const QRgb want = qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += (img.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF);
    return n;
}

// Rows of the picture holding a pixel of the colour.
std::vector<int> RowsWith(const QImage& img, COLORREF c)
{
    const QRgb want = qRgb(GetRValue(c), GetGValue(c), GetBValue(c)) & 0xFFFFFF;
    std::vector<int> rows;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == want)
            {
                rows.push_back(y);
                break;
            }
    return rows;
}

} // namespace

TEST_F(CardPainting, GoldenImages)
{
    for (const CardCase& c : CardCases())
        ExpectGoldenShape("card", c.name, kPage, c.make);
    // Flag 0x8000 (a metafile for the clipboard) makes the shadow solid;
    // the sketch mode (4) draws a thin dotted outline only.
    const struct
    {
        const char* name;
        DWORD flags;
    } variants[] = {{"shadow-solid", DrawFlag::ClipboardMetafile}, {"sketch", DrawModeSketch}};
    for (const auto& v : variants)
        for (const GoldenMode& mode : kGoldenModes)
            for (int zoom : kGoldenZooms)
            {
                if (v.flags == DrawModeSketch && mode.flags != DrawModeColor)
                    continue; // the sketch has no colours to map
                const std::string name = GoldenName("card", v.name, zoom, mode.name);
                SCOPED_TRACE(name);
                auto e = MakeCard("Shadow");
                e->m_ObjectData.DiagramStyle.Shadow = 3;
                e->m_ObjectData.DiagramStyle.Depth = 8;
                const DWORD flags = v.flags == DrawModeSketch ? v.flags : (mode.flags | v.flags);
                EXPECT_TRUE(MatchesRenderGolden(DrawGoldenPicture(*e, kPage, zoom, flags), name));
            }
    // The pile's children must outlive its drawing.
    for (const GoldenMode& mode : kGoldenModes)
        for (int zoom : kGoldenZooms)
        {
            const std::string name = GoldenName("card", "pile", zoom, mode.name);
            SCOPED_TRACE(name);
            PileCard pile;
            EXPECT_TRUE(MatchesRenderGolden(DrawGoldenPicture(*pile.card, kPage, zoom, mode.flags), name));
        }
}

TEST_F(CardPainting, ThemeFrameGoldenImages)
{
    auto make = [](LONG shape, SHORT width) {
        auto e = MakeFigure(Theme, {15, 15, 135, 95}, kInk, kFill, width);
        StyleData& s = e->m_ObjectData.DiagramStyle;
        const StyleData face = TestStyle();
        s.Japan = face.Japan;
        s.AlNum = face.AlNum;
        s.FontSize = face.FontSize;
        s.Shape = shape;
        s.TextColor = kText;
        s.BackColor = CLR_NONE;
        s.AlignHorz = 1;
        s.AlignVert = 1;
        e->SetText("Theme");
        // Setting the text fits the frame to it; the test wants a larger one.
        e->m_ObjectData.Rect = RECT{15, 15, 135, 95};
        return e;
    };
    ExpectGoldenShape("theme-frame", "rounded", kPage, [&] { return make(StyleData::ShapeRoundMedium, 2); });
    ExpectGoldenShape("theme-frame", "double", kPage,
                      [&] { return make(StyleData::ShapeRectangle, static_cast<SHORT>(0x8000)); });
}

// The outline widths: a plain line, and the double frame at 200 %: a 6-unit
// pen with a 2-unit inner line in the DC's background colour.
TEST_F(CardPainting, FrameWidths)
{
    struct Case
    {
        const char* name;
        SHORT width;
        int zoom;
        std::string pattern; // along the middle row from the frame's left edge: i ink, w white
    } cases[] = {
        {"width 1 at 100", 1, 100, "iF"},
        {"width 0 at 200", 0, 200, "iF"},
        {"width 3 at 200", 3, 200, "iiiiiiF"},
        {"double at 200", static_cast<SHORT>(0x8000), 200, "iiwwiiF"},
        {"double at 100", static_cast<SHORT>(0x8000), 100, "iwiF"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto e = MakeCard("");
        e->m_ObjectData.DiagramStyle.Width = c.width;
        const QImage img = DrawCard(*e, c.zoom, DrawModeColor);
        const int y = 50 * c.zoom / 100;
        int x = 0;
        while (x < img.width() && (img.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF)
            ++x;
        std::string seen;
        for (; x < img.width() && seen.size() < c.pattern.size(); ++x)
        {
            const QRgb p = img.pixel(x, y) & 0xFFFFFF;
            seen += p == (qRgb(0, 0, 160) & 0xFFFFFF)       ? 'i'
                    : p == 0xFFFFFF                         ? 'w'
                    : p == (qRgb(255, 240, 170) & 0xFFFFFF) ? 'F'
                                                            : '?';
        }
        EXPECT_EQ(seen, c.pattern);
    }
}

// Mode 4 draws a thin black dotted outline and fills nothing, whatever the
// style says; the element's style is untouched.
TEST_F(CardPainting, SketchModeIsAThinOutline)
{
    auto e = MakeCard("");
    e->m_ObjectData.DiagramStyle.Width = 5;
    e->m_ObjectData.DiagramStyle.Shadow = 3;
    e->m_ObjectData.DiagramStyle.Depth = 8;
    const StyleData before = e->m_ObjectData.DiagramStyle;
    const QImage img = DrawCard(*e, 100, DrawModeSketch);
    EXPECT_EQ(CountColor(img, kFill), 0);
    EXPECT_EQ(CountColor(img, kInk), 0);
    const int black = CountColor(img, RGB(0, 0, 0));
    EXPECT_GT(black, 100);
    // Dotted, one pixel wide: about half of a 1-pixel outline's length.
    EXPECT_LT(black, 2 * (106 + 66));
    EXPECT_EQ(std::memcmp(&before, &e->m_ObjectData.DiagramStyle, sizeof before), 0);
}

// Lines land on the card's line positions: 20 units a line, from 20.
TEST_F(CardPainting, VerticalPlacementOfLines)
{
    struct Case
    {
        const char* name;
        int vert;
        const char* text;
        std::vector<int> lines; // line positions that hold text
    } cases[] = {
        {"top", 0, "A\nB", {0, 1}},
        {"bottom", 2, "A\nB", {1, 2}},
        {"spread over the card", 3, "A\nB", {0, 2}},
        {"spread single line is centred", 3, "A", {1}},
        {"middle", 1, "A", {1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto e = MakeCard(c.text, 0, c.vert);
        e->m_ObjectData.DiagramStyle.Background = kWhite;
        const std::vector<int> rows = RowsWith(DrawCard(*e, 100, DrawModeColor), kText);
        ASSERT_FALSE(rows.empty());
        std::vector<int> lines;
        for (int y : rows)
        {
            const int line = (y - 20) / 20;
            if (lines.empty() || lines.back() != line)
                lines.push_back(line);
        }
        EXPECT_EQ(lines, c.lines);
    }
}

// A line takes its share of the columns and is placed in the row by the
// horizontal alignment.
TEST_F(CardPainting, HorizontalPlacementOfALine)
{
    struct Case
    {
        const char* name;
        int align;
        int left, right; // the area the text's pixels lie in
    } cases[] = {
        {"left", 0, 25, 45},
        {"centre", 1, 65, 85},
        {"right", 2, 105, 125},
        {"spread", 3, 25, 125},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto e = MakeCard("AB", c.align, 0);
        const QImage img = DrawCard(*e, 100, DrawModeColor);
        int lo = img.width(), hi = -1;
        const QRgb want = qRgb(200, 0, 0) & 0xFFFFFF;
        for (int y = 20; y < 40; ++y)
            for (int x = 0; x < img.width(); ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) == want)
                {
                    lo = std::min(lo, x);
                    hi = std::max(hi, x);
                }
        ASSERT_GE(hi, 0);
        EXPECT_GE(lo, c.left);
        EXPECT_LT(hi, c.right);
        if (c.align == 3)
        {
            EXPECT_GT(hi - lo, 60); // the two letters at both ends
        }
    }
}

// The memo mark shows on screens only.
TEST_F(CardPainting, MemoMarkOnDisplaysOnly)
{
    struct Case
    {
        const char* name;
        int technology;
        size_t polylines;
    } cases[] = {
        {"display", DT_RASDISPLAY, 1},
        {"printer", DT_RASPRINTER, 0},
        {"metafile", DT_METAFILE, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto e = MakeFigure(Rectangle, {10, 10, 110, 60}, kInk, kFill);
        GiveMemo(*e);
        RecordingFixture fx(c.technology);
        e->DrawMemoMark(&fx.dc, 100, nullptr);
        const auto lines = fx.Shapes(CDeviceShape::Polyline);
        ASSERT_EQ(lines.size(), c.polylines);
        if (c.polylines != 0)
        {
            // b = 4: from (x, y + 4) round the fold to (x - 3, y + 5).
            const std::vector<POINT>& p = lines[0].shape.points;
            ASSERT_EQ(p.size(), 8u);
            EXPECT_EQ(p[0].x, 110);
            EXPECT_EQ(p[0].y, 14);
            EXPECT_EQ(p[4].x, 100);
            EXPECT_EQ(p[4].y, 18);
            EXPECT_EQ(p[7].x, 107);
            EXPECT_EQ(p[7].y, 15);
        }
    }
    // Without a memo nothing is drawn.
    auto plain = MakeFigure(Rectangle, {10, 10, 110, 60}, kInk, kFill);
    RecordingFixture fx;
    plain->DrawMemoMark(&fx.dc, 100, nullptr);
    EXPECT_TRUE(fx.Shapes(CDeviceShape::Polyline).empty());
}

TEST(LabelValue, CopiesTextAndValue)
{
    char text[] = "label";
    const LabelValue v(text, 7);
    text[0] = 'X';
    EXPECT_STREQ(v.strText.GetString(), "label");
    EXPECT_EQ(v.nValue, 7);
    EXPECT_TRUE(LabelValue::Empty().strText.IsEmpty());
    EXPECT_EQ(LabelValue::Empty().nValue, 0);
}

// Away from its place (thumbnails, drag images) the card's frame starts at
// the DC's origin; a pen and brush handed in replace the style's.
TEST_F(CardPainting, AtOriginWithGivenPenAndBrush)
{
    auto e = MakeCard("");
    CPen pen(PS_SOLID, 1, RGB(0, 160, 0));
    CBrush brush(RGB(0, 0, 255));
    RasterFixture fx(120, 80, kWhite);
    e->DrawCard(&fx.dc, false, 100, DrawModeColor, false, nullptr, &pen, &brush);
    const QImage img = fx.Pixels();
    // The frame runs from (0, 0) to (106, 66) with corners of 10.
    EXPECT_EQ(img.pixel(0, 33) & 0xFFFFFF, qRgb(0, 160, 0) & 0xFFFFFF);
    EXPECT_EQ(img.pixel(53, 0) & 0xFFFFFF, qRgb(0, 160, 0) & 0xFFFFFF);
    EXPECT_EQ(img.pixel(53, 33) & 0xFFFFFF, qRgb(0, 0, 255) & 0xFFFFFF);
    EXPECT_EQ(CountColor(img, kInk), 0);
    EXPECT_EQ(CountColor(img, kFill), 0);
}

} // namespace cards_test
