// Islands: the outline that follows the cards (straightened sides, snapped
// edges, the cache in the heading card's data block), the heading and the
// frame drawn from the title style (widths, level colours, fill, the
// layered shadow and when it is left out), golden images of a three-level
// island, and the contact sheet of this drawing issue's islands, notes and
// work cards.
#include "tests/model/render/GoldenImages.h"
#include "tests/model/render/IslandsTestSupport.h"
#include "tests/support/Metafiles.h"

#include "framework/gdi/GdiObject.h"

#include <QPainter>

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>

#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace islands_test
{

using namespace ElementKind;
using namespace IslandsTestSupport;

namespace
{

class Islands : public ::testing::Test
{
protected:
    Islands() { RegisterKindPainters(); }
    StandInPainters m_clear; // empties the table afterwards
};

std::string Str(const std::vector<POINT>& pts)
{
    std::string s;
    for (const POINT& p : pts)
        s += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    return s;
}

std::vector<POINT> Outline(COlvoObject& card, bool bUseCache = false)
{
    std::vector<POINT> pts;
    card.GetIslandOutline(pts, true, 6, bUseCache);
    return pts;
}

QRgb Rgb(COLORREF c)
{
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)) & 0xFFFFFF;
}

QRgb At(const QImage& img, int x, int y)
{
    return img.pixel(x, y) & 0xFFFFFF;
}

// The run of pixels of colour c on row y from x on, to the right.
int RunOf(const QImage& img, int x, int y, COLORREF c)
{
    int n = 0;
    while (x + n < img.width() && At(img, x + n, y) == Rgb(c))
        ++n;
    return n;
}

// The first pixel of colour c on row y from the left; -1 when none.
int FirstOf(const QImage& img, int y, COLORREF c)
{
    for (int x = 0; x < img.width(); ++x)
        if (At(img, x, y) == Rgb(c))
            return x;
    return -1;
}

} // namespace

// The hull of the cards grown by the margin, straightened and snapped as
// the heading card asks.
TEST_F(Islands, OutlineOfKnownArrangements)
{
    struct Case
    {
        const char* name;
        std::initializer_list<RECT> rects;
        int correct;
        BOOL adjust;
        const char* expected;
    } cases[] = {
        {"one card", {{10, 10, 50, 40}}, 0, FALSE, "(4,4)(56,4)(56,46)(4,46)(4,4)"},
        // A shorter card beside a tall one: the hull steps down to it.
        {"stepped",
         {{0, 0, 40, 40}, {60, 10, 100, 30}},
         0,
         FALSE,
         "(-6,-6)(46,-6)(106,4)(106,36)(46,46)(-6,46)(-6,-6)"},
        {"top straightened",
         {{0, 0, 40, 40}, {60, 10, 100, 30}},
         1,
         FALSE,
         "(-6,-6)(106,-6)(106,36)(46,46)(-6,46)(-6,-6)"},
        {"all sides straightened",
         {{0, 0, 40, 40}, {60, 10, 100, 30}},
         15,
         FALSE,
         "(-6,-6)(106,-6)(106,46)(-6,46)(-6,-6)"},
        // 4 inside the leftmost edge: pulled onto it.
        {"snapped", {{0, 0, 40, 40}, {4, 60, 40, 80}}, 0, TRUE, "(-6,-6)(46,-6)(46,86)(-6,86)(-6,-6)"},
        {"not snapped without AutoAdjust",
         {{0, 0, 40, 40}, {4, 60, 40, 80}},
         0,
         FALSE,
         "(-6,-6)(46,-6)(46,86)(-2,86)(-6,46)(-6,-6)"},
        // 6 inside: it stays.
        {"6 inside stays", {{0, 0, 40, 40}, {6, 60, 40, 80}}, 0, TRUE, "(-6,-6)(46,-6)(46,86)(0,86)(-6,46)(-6,-6)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FlatIsland island(c.rects);
        island.card->SetGroupLineCorrect(c.correct);
        island.card->SetAutoAdjust(c.adjust);
        ASSERT_EQ(island.card->GetKind(), Island);
        EXPECT_EQ(Str(Outline(*island.card)), c.expected);
    }
}

// Nested islands widen the margin: the inner island's cards get 12, its
// title band 6; the outline grows with the island (no fixed buffer).
TEST_F(Islands, NestedMarginsAndManyCards)
{
    ThreeLevelIsland t;
    const std::vector<POINT> pts = Outline(*t.outer);
    ASSERT_GE(pts.size(), 5u);
    CRect box(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    for (const POINT& p : pts)
    {
        box.left = std::min<LONG>(box.left, p.x);
        box.top = std::min<LONG>(box.top, p.y);
        box.right = std::max<LONG>(box.right, p.x);
        box.bottom = std::max<LONG>(box.bottom, p.y);
    }
    // The innermost card (170, 140)-(230, 165) lies three frames deep: 18.
    EXPECT_EQ(box.bottom, 165 + 18);
    EXPECT_EQ(box.left, 30 - 6);

    // Cards on a circle: every one is a corner of the hull.
    std::vector<RECT> ring;
    for (int i = 0; i < 120; ++i)
    {
        const double a = i * 2 * 3.14159265358979 / 120;
        const int x = static_cast<int>(1000 + 900 * std::cos(a)), y = static_cast<int>(1000 + 900 * std::sin(a));
        ring.push_back(RECT{x, y, x + 10, y + 10});
    }
    FlatIsland big(std::initializer_list<RECT>{});
    for (const RECT& r : ring)
    {
        big.members.push_back(MakeFigure(Rectangle, r, kInk, kFill));
        Adopt(*big.card, *big.members.back());
    }
    const std::vector<POINT> hull = Outline(*big.card, true);
    EXPECT_GT(hull.size(), 100u);
    EXPECT_EQ(hull.front().x, hull.back().x);
    EXPECT_EQ(big.card->m_ObjectData.InherentDataSize, hull.size() * sizeof(POINT));
}

// The outline is kept in the heading card's data block and served from it
// until whoever changes the island empties the block.
TEST_F(Islands, OutlineCachedInHeadingCard)
{
    FlatIsland island({{10, 10, 50, 40}});
    const std::vector<POINT> first = Outline(*island.card, true);
    ASSERT_EQ(first.size(), 5u);
    ASSERT_NE(island.card->m_pInherentData, nullptr);
    ASSERT_EQ(island.card->m_ObjectData.InherentDataSize, 5 * sizeof(POINT));
    EXPECT_EQ(std::memcmp(island.card->m_pInherentData, first.data(), 5 * sizeof(POINT)), 0);

    // Moved: the cached outline is returned unchanged...
    island.members[0]->m_ObjectData.Rect = RECT{30, 10, 90, 40};
    EXPECT_EQ(Str(Outline(*island.card, true)), Str(first));
    // ...a fresh one follows the card without touching the cache...
    EXPECT_EQ(Str(Outline(*island.card, false)), "(24,4)(96,4)(96,46)(24,46)(24,4)");
    EXPECT_EQ(Str(Outline(*island.card, true)), Str(first));
    // ...and once the island's caches are emptied it is built again.
    island.members[0]->InvalidateBounds();
    EXPECT_EQ(island.card->m_ObjectData.InherentDataSize, 0u);
    EXPECT_EQ(Str(Outline(*island.card, true)), "(24,4)(96,4)(96,46)(24,46)(24,4)");
    EXPECT_EQ(island.card->m_ObjectData.InherentDataSize, 5 * sizeof(POINT));
}

// A reshaped island inside a parent keeps its outline relative to the
// parent and reads it back in page coordinates.
TEST_F(Islands, MovedNestedIslandCachesRelativeToParent)
{
    ThreeLevelIsland t;
    t.outer->m_ObjectData.Rect = RECT{7, 3, 87, 23};
    t.middle->m_ObjectData.Moved = 1;
    const std::vector<POINT> fresh = Outline(*t.middle, false);
    ASSERT_GE(fresh.size(), 5u);
    EXPECT_EQ(Str(Outline(*t.middle, true)), Str(fresh));
    ASSERT_EQ(t.middle->m_ObjectData.InherentDataSize, fresh.size() * sizeof(POINT));
    const auto* stored = reinterpret_cast<const POINT*>(t.middle->m_pInherentData);
    EXPECT_EQ(stored[0].x, fresh[0].x - 7);
    EXPECT_EQ(stored[0].y, fresh[0].y - 3);
    EXPECT_EQ(Str(Outline(*t.middle, true)), Str(fresh));
}

// Drawing stores the outline, except the property page's preview of a
// straightened or snapped island, which builds it afresh each time.
TEST_F(Islands, PreviewDoesNotStoreOutline)
{
    struct Case
    {
        const char* name;
        DWORD flags;
        int correct;
        bool stored;
    } cases[] = {
        {"colour", DrawModeColor, 1, true},
        {"preview, straightened", DrawModePropertyPreview, 1, false},
        {"preview, plain", DrawModePropertyPreview, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FlatIsland island({{40, 60, 140, 120}, {150, 70, 180, 90}});
        island.card->SetGroupLineCorrect(c.correct);
        RasterFixture fx(200, 160, RGB(255, 255, 255));
        island.card->DrawIslandFrame(&fx.dc, 100, c.flags);
        EXPECT_EQ(island.card->m_ObjectData.InherentDataSize != 0, c.stored);
    }
}

// The frame region follows the stepped outline, not the island's
// rectangle, and moves outward by the offset.
TEST_F(Islands, FrameRegionFollowsOutline)
{
    FlatIsland island({{0, 0, 40, 40}, {60, 10, 100, 30}});
    std::unique_ptr<CRgn> rgn(island.card->CreateIslandFrameRegion(100, 0));
    ASSERT_NE(rgn, nullptr);
    EXPECT_TRUE(rgn->PtInRegion(60, 20));
    EXPECT_TRUE(rgn->PtInRegion(100, 20));
    // Inside the bounding rectangle but above the slanted edge from
    // (46, -6) to (106, 4).
    EXPECT_FALSE(rgn->PtInRegion(100, -3));
    EXPECT_FALSE(rgn->PtInRegion(100, 42));

    std::unique_ptr<CRgn> wider(island.card->CreateIslandFrameRegion(100, 3));
    ASSERT_NE(wider, nullptr);
    EXPECT_TRUE(wider->PtInRegion(-8, 20));
    EXPECT_FALSE(wider->PtInRegion(-10, 20));
    std::unique_ptr<CRgn> narrower(island.card->CreateIslandFrameRegion(100, -3));
    ASSERT_NE(narrower, nullptr);
    EXPECT_TRUE(narrower->PtInRegion(-3, 20));
    EXPECT_FALSE(narrower->PtInRegion(-4, 20));
}

// With the island-text flag the region holds the heading's ink, each inked
// pixel grown to 2 x 2, and nothing else of the heading's band; the
// heading's own colour does not matter and is put back.
TEST_F(Islands, RegionHoldsTheHeadingsInkNotItsBand)
{
    for (int zoom : {100, 200})
    {
        SCOPED_TRACE(zoom);
        FlatIsland island({{20, 60, 120, 100}});
        island.card->SetText("Fl");
        std::unique_ptr<CRgn> rgn(island.card->CreateOutlineRegion(zoom, 0, true));
        ASSERT_NE(rgn, nullptr);
        EXPECT_EQ(COLORREF{island.card->GetStyle()->TextColor}, kText); // a copy: the field is packed

        const CRect title = island.card->GetIslandTitleRect(zoom, false);
        RasterFixture fx(title.right + 10, title.bottom + 10, RGB(255, 255, 255));
        island.card->DrawIslandTitle(&fx.dc, zoom, DrawModeColor, true, nullptr);
        const QImage img = fx.Pixels();
        auto ink = [&](int x, int y) {
            return x >= title.left && y >= title.top && At(img, x, y) != Rgb(RGB(255, 255, 255));
        };
        int nInk = 0;
        // The band's rows above the frame line.
        for (int y = title.top; y < title.bottom - 3 * zoom / 100; ++y)
            for (int x = title.left; x < title.right; ++x)
            {
                nInk += ink(x, y) ? 1 : 0;
                const bool bCovered = ink(x, y) || ink(x - 1, y) || ink(x, y - 1) || ink(x - 1, y - 1);
                ASSERT_EQ(rgn->PtInRegion(x, y) != FALSE, bCovered) << x << ", " << y;
            }
        EXPECT_GT(nInk, 0);
    }
}

// The frame's pen: width code 0 is one pixel at 100 and 200 %, code 2 at
// 150 % three; a card framed by its level takes 3 pixels (scaled) in the
// level's colour.
TEST_F(Islands, FrameWidthsAndLevelColours)
{
    struct Case
    {
        const char* name;
        LONG shape;
        SHORT width;
        int level;
        int zoom;
        COLORREF color;
        int pixels;
    } cases[] = {
        {"code 0 at 100", StyleData::ShapeRectangle, 0, 0, 100, kInk, 1},
        {"code 0 at 200", StyleData::ShapeRectangle, 0, 0, 200, kInk, 1},
        {"code 2 at 150", StyleData::ShapeRectangle, 2, 0, 150, kInk, 3},
        {"level 5 at 100", StyleData::ShapeNone, 1, 5, 100, RGB(255, 0, 0), 3},
        {"level 5 at 200", StyleData::ShapeNone, 1, 5, 200, RGB(255, 0, 0), 6},
        {"level 4 at 100", StyleData::ShapeNone, 1, 4, 100, RGB(0, 0, 0), 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FlatIsland island({{40, 60, 140, 120}});
        island.card->m_ObjectData.Level = static_cast<SHORT>(c.level);
        StyleData& s = island.card->m_ObjectData.Property.Card.TitleStyle;
        s.Shape = c.shape;
        s.Width = c.width;
        RasterFixture fx(200 * c.zoom / 100, 150 * c.zoom / 100, RGB(255, 255, 255));
        island.card->DrawIslandFrame(&fx.dc, c.zoom, DrawModeColor);
        const QImage img = fx.Pixels();
        const int y = 90 * c.zoom / 100;
        const int x = FirstOf(img, y, c.color);
        ASSERT_GE(x, 0);
        EXPECT_NEAR(x, 34 * c.zoom / 100, 3);
        EXPECT_EQ(RunOf(img, x, y, c.color), c.pixels);
    }
}

// Fill and shadow by mode and flags: black and white never fills, the
// selection feedback neither fills nor shades; no depth or the clipboard
// metafile flag leave the shadow out.
TEST_F(Islands, FillAndShadowByMode)
{
    struct Case
    {
        const char* name;
        DWORD flags;
        LONG depth;
        bool filled;
        bool shadow;
    } cases[] = {
        {"colour", DrawModeColor, 4, true, true},
        {"black and white", DrawModeMonochrome, 4, false, true},
        {"black and white by flag", DrawModeColor | 0x10, 4, false, true},
        {"selection feedback", DrawModeSelection, 4, false, false},
        {"no depth", DrawModeColor, 0, true, false},
        {"clipboard metafile flag", DrawModeColor | DrawFlag::ClipboardMetafile, 4, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FlatIsland island({{40, 60, 140, 120}});
        StyleData& s = island.card->m_ObjectData.Property.Card.TitleStyle;
        s.Background = kIslandFill;
        s.Shadow = 2;
        s.Depth = c.depth;
        RasterFixture fx(200, 160, RGB(255, 255, 255));
        island.card->DrawIslandFrame(&fx.dc, 100, c.flags);
        const QImage img = fx.Pixels();
        // Inside, and just outside the right edge (146) in the shadow.
        EXPECT_EQ(At(img, 90, 90) == Rgb(kIslandFill), c.filled);
        EXPECT_EQ(At(img, 90, 90) == Rgb(RGB(255, 255, 255)), !c.filled);
        const QRgb beside = At(img, 148, 90);
        EXPECT_EQ(beside != Rgb(RGB(255, 255, 255)), c.shadow) << std::hex << beside;
    }
}

// The shadow darkens from its edge inward: each layer one pixel further in
// is at least as dark.
TEST_F(Islands, ShadowDarkensInward)
{
    FlatIsland island({{40, 60, 140, 120}});
    StyleData& s = island.card->m_ObjectData.Property.Card.TitleStyle;
    s.Shadow = 4; // black shade
    s.Depth = 6;
    RasterFixture fx(200, 160, RGB(255, 255, 255));
    island.card->DrawIslandFrame(&fx.dc, 100, DrawModeColor);
    const QImage img = fx.Pixels();
    // Below the bottom edge (126), in the middle: the shadow reaches 6 down.
    std::vector<int> greys;
    for (int y = 127; y <= 133; ++y)
        greys.push_back(qRed(img.pixel(100, y)));
    for (size_t i = 1; i < greys.size(); ++i)
        EXPECT_GE(greys[i], greys[i - 1]) << "row " << 127 + i;
    EXPECT_LT(greys.front(), 255);
    EXPECT_EQ(qRed(img.pixel(100, 140)), 255);
}

// The heading text is drawn only when asked for, and its frame line never.
TEST_F(Islands, TitleTextOnlyWithContents)
{
    FlatIsland island({{40, 60, 140, 120}});
    island.card->m_ObjectData.Property.Card.TitleStyle.Foreground = RGB(0, 255, 0);
    const CRect title = island.card->GetIslandTitleRect(100, false);
    for (bool bText : {true, false})
    {
        SCOPED_TRACE(bText ? "with text" : "without text");
        RasterFixture fx(200, 160, RGB(255, 255, 255));
        island.card->DrawIslandTitle(&fx.dc, 100, DrawModeColor, bText, nullptr);
        const QImage img = fx.Pixels();
        int text = 0, frame = 0;
        for (int y = title.top; y < title.bottom; ++y)
            for (int x = title.left; x < title.right; ++x)
            {
                text += At(img, x, y) == Rgb(kText);
                frame += At(img, x, y) == Rgb(RGB(0, 255, 0));
            }
        EXPECT_EQ(text > 0, bText);
        EXPECT_EQ(frame, 0);
    }
}

// A three-level island with its heading, frames and members at 50, 100 and
// 200 % in colour, grey and black and white.
TEST_F(Islands, GoldenImages)
{
    for (const GoldenMode& mode : kGoldenModes)
        for (int zoom : kGoldenZooms)
        {
            const std::string name = GoldenName("island", "three-level", zoom, mode.name);
            SCOPED_TRACE(name);
            ThreeLevelIsland t;
            RasterFixture fx(kIslandPage.cx * zoom / 100, kIslandPage.cy * zoom / 100, RGB(255, 255, 255));
            t.outer->DrawWithChildren(&fx.dc, zoom, mode.flags, true, nullptr, nullptr);
            EXPECT_TRUE(MatchesRenderGolden(fx.Pixels(), name));
        }
}

// render2-islands-contact-sheet.png in the build folder: the island, the
// note, the work card and the man-hours label in each mode (rows) at each
// zoom, for a person to look at.
TEST_F(Islands, WritesContactSheet)
{
    struct Item
    {
        SIZE page;
        std::function<QImage(int zoom, DWORD flags)> draw;
    };
    const Item items[] = {
        {kIslandPage,
         [](int zoom, DWORD flags) {
             ThreeLevelIsland t;
             RasterFixture fx(kIslandPage.cx * zoom / 100, kIslandPage.cy * zoom / 100, RGB(255, 255, 255));
             t.outer->DrawWithChildren(&fx.dc, zoom, flags, true, nullptr, nullptr);
             return fx.Pixels();
         }},
        {kNotePage, [](int zoom, DWORD flags) { return DrawGoldenPicture(*MakeNote(), kNotePage, zoom, flags); }},
        {kWorkPage,
         [](int zoom, DWORD flags) {
             return DrawGoldenPicture(*MakeWorkCard(), kWorkPage, zoom,
                                      flags | DrawFlag::WorkCardNumber | DrawFlag::WorkCardPerson);
         }},
        {kManHoursPage,
         [](int zoom, DWORD flags) { return DrawGoldenPicture(*MakeManHours(), kManHoursPage, zoom, flags); }},
    };
    constexpr int kGap = 10;
    int width = kGap, height = kGap;
    for (const Item& item : items)
        width += item.page.cx * (50 + 100 + 200) / 100 + 3 * kGap;
    int rowHeight = 0;
    for (const Item& item : items)
        rowHeight = std::max<int>(rowHeight, item.page.cy * 2);
    height += 3 * (rowHeight + kGap);
    QImage sheet(width, height, QImage::Format_RGB32);
    sheet.fill(qRgb(200, 200, 200));
    QPainter painter(&sheet);
    int y = kGap;
    for (const GoldenMode& mode : kGoldenModes)
    {
        int x = kGap;
        for (const Item& item : items)
            for (int zoom : kGoldenZooms)
            {
                const QImage img = item.draw(zoom, mode.flags);
                painter.drawImage(x, y, img);
                x += img.width() + kGap;
            }
        y += rowHeight + kGap;
    }
    painter.end();
    const std::string path = std::string(TIVANE_BINARY_DIR) + "/render2-islands-contact-sheet.png";
    ASSERT_TRUE(sheet.save(QString::fromStdString(path), "PNG")) << path;
}

// Recorded into an enhanced metafile and played back, the island (its
// shadow over the white page included), the work card and the man-hours
// label give the pixels drawn straight on the raster device. (Above 50 %
// the island's rounded corners, and a note's spread-out names, are laid
// out by the text and outline routines a pixel apart on playback.)
TEST_F(Islands, MetafilePlaybackMatchesDrawing)
{
    struct Row
    {
        const char* name;
        SIZE page;
        std::function<void(CDC&, int zoom, DWORD flags)> draw;
        std::vector<int> zooms;
    };
    const Row rows[] = {
        {"island",
         kIslandPage,
         [](CDC& dc, int zoom, DWORD flags) {
             ThreeLevelIsland t;
             t.outer->DrawWithChildren(&dc, zoom, flags, true, nullptr, nullptr);
         },
         {50}},
        {"work card",
         kWorkPage,
         [](CDC& dc, int zoom, DWORD flags) {
             MakeWorkCard()->Draw(&dc, zoom, flags | DrawFlag::WorkCardNumber | DrawFlag::WorkCardPerson, true, nullptr,
                                  nullptr);
         },
         {50, 100, 200}},
        {"man-hours label",
         kManHoursPage,
         [](CDC& dc, int zoom, DWORD flags) { MakeManHours()->Draw(&dc, zoom, flags, true, nullptr, nullptr); },
         {50, 100, 200}},
    };
    for (const Row& row : rows)
        for (int zoom : row.zooms)
        {
            SCOPED_TRACE(std::string(row.name) + " at " + std::to_string(zoom));
            const int w = row.page.cx * zoom / 100, h = row.page.cy * zoom / 100;
            RasterFixture direct(w, h, RGB(255, 255, 255));
            row.draw(direct.dc, zoom, DrawModeColor);
            const RECT frame = ScreenPageFrame(w, h);
            HENHMETAFILE hmf = RecordMetafile([&](CDC& dc) { row.draw(dc, zoom, DrawModeColor); }, &frame);
            ASSERT_NE(hmf, nullptr);
            RasterFixture played(w, h, RGB(255, 255, 255));
            const RECT rc{0, 0, w, h};
            EXPECT_TRUE(PlayEnhMetaFile(&played.dc, hmf, &rc));
            DeleteEnhMetaFile(hmf);
            EXPECT_EQ(DifferingPixels(direct, played), 0);
            if (DifferingPixels(direct, played) != 0)
            {
                const std::string out = std::string(TIVANE_BINARY_DIR) + "/render-golden-failures/metafile-" +
                                        row.name + "-" + std::to_string(zoom);
                direct.Pixels().save(QString::fromStdString(out + "-direct.png"), "PNG");
                played.Pixels().save(QString::fromStdString(out + "-played.png"), "PNG");
                GoldenDiffImage(direct.Pixels(), played.Pixels())
                    .save(QString::fromStdString(out + "-diff.png"), "PNG");
            }
        }
}

} // namespace islands_test
