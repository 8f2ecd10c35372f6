// The drawing entry: the style put back after every mode, the mode
// rewrites the painters see, transparency, metafiles, the cache, failures
// of one painter, and combinations and subtrees.
#include "tests/model/render/RenderTestSupport.h"
#include "tests/support/Metafiles.h"

#include "foundation/device/ColorUtil.h"
#include "foundation/image/BitmapDC.h"
#include "framework/core/Exceptions.h"

#include <cstring>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace element_draw_test
{

namespace
{

constexpr COLORREF kLine = RGB(200, 0, 0);
constexpr COLORREF kFill = RGB(0, 128, 250);
// Right and bottom are exclusive: the last pixel inside is (39, 29), and (40, 30) is already
// outside. The pixel checks below rely on this.
const RECT kBox{10, 10, 40, 30};

// What a painter was handed in one call. The style is held by value because Draw puts the
// element's own style back before it returns, so a pointer to it would show the restored colours
// and not the ones the painter saw.
struct Seen
{
    // Normally the element's kind. The figure-text test overwrites it with -1 to tell the text
    // step from the shape painter.
    int kind = 0;
    StyleData style{};
    bool contents = false;
    DWORD flags = 0;
    int width = 0;
};
// Global because the painters are plain functions with no place for test state. Entries are in
// call order, and the tests count them as well as read them.
std::vector<Seen> g_seen;

// Draws nothing and never touches the DC, so it also serves the tests that call Draw with a null
// DC.
void Record(const ElementPaint& p)
{
    // The initialisers follow the member order of Seen, so a new member there has to be matched
    // here. The width comes from the scaled style, while the style copy comes from the element
    // itself.
    g_seen.push_back({p.element.GetKind(), *p.element.GetStyle(), p.bContents, p.dwFlags, p.scaled.Style.Width});
}

// Paints the painter's rectangle solid in the element's fill colour.
void FillBox(const ElementPaint& p)
{
    Record(p);
    // Draw also calls painters when it was given no DC. The call still counts in g_seen.
    if (p.pDC == nullptr)
        return;
    CShapePainter sp(&p.element, p.nZoom, p.pDC, false, p.dwFlags, 0);
    const CRect r = sp.GetRect();
    // FillSolidRect leaves its colour behind as the DC's background colour, so the old one is kept
    // and set again afterwards.
    const COLORREF bk = p.pDC->GetBkColor();
    p.pDC->FillSolidRect(&r, p.element.GetStyle()->Background);
    p.pDC->SetBkColor(bk);
}

// Fails after it has already altered the element, so that a record which still matches afterwards
// proves that the style was put back on the exception path too.
void Throw(const ElementPaint& p)
{
    Record(p);
    // Half way through, as a painter that runs out of memory would.
    p.element.GetStyle()->Foreground = 0x123456;
    // Throws a CMemoryException pointer, the framework's own kind of exception, which DrawCombined
    // is expected to catch.
    AfxThrowMemoryException();
}

class ElementDraw : public ::testing::Test
{
protected:
    // g_seen outlives the fixture, so entries of the previous test would otherwise spoil the
    // counts.
    void SetUp() override { g_seen.clear(); }
    StandInPainters painters;
};

// A raw copy of the whole record, padding included, so a change in any field is noticed without
// naming the field. Pointers in it are compared as addresses; what they point to is not looked at.
std::vector<BYTE> RecordBytes(const COlvoObject& e)
{
    const auto* p = reinterpret_cast<const BYTE*>(&e.m_ObjectData);
    return std::vector<BYTE>(p, p + sizeof(ObjectData));
}

// A card with a title style, a text frame, a rectangle with sub-colours, a
// straight line and a seal frame, in every mode: the record is the same
// byte for byte after the call, while the painter saw the rewritten style.
TEST_F(ElementDraw, EveryModeLeavesTheRecordAsItWas)
{
    // The seal frame gets no painter here, because Draw paints that kind itself.
    for (int k : {ElementKind::Card, ElementKind::TextBox, ElementKind::Line, ElementKind::Note, ElementKind::Theme})
        SetKindPainter(k, Record);
    // One kind paints for real, so the modes are also run with output going to the DC.
    SetKindPainter(ElementKind::Rectangle, FillBox);
    SetPaintStep(PaintStep::FigureText, Record);

    struct Kind
    {
        const char* name;
        int kind;
    } kinds[] = {
        {"card", ElementKind::Card},  {"text frame", ElementKind::TextBox},   {"rectangle", ElementKind::Rectangle},
        {"line", ElementKind::Line},  {"seal frame", ElementKind::SealFrame}, {"note", ElementKind::Note},
        {"theme", ElementKind::Theme}};
    // Seven kinds by 16 modes by two sets of extra flags make 224 cases, and each is drawn twice,
    // with and without a DC.
    for (const Kind& k : kinds)
        for (DWORD mode = 0; mode < 16; ++mode)
            for (DWORD extra : {DWORD{0}, DrawFlag::Presentation | DrawFlag::Outline})
            {
                // Without this trace a failing comparison would only show two long byte lists and
                // not which case produced them.
                SCOPED_TRACE(std::string(k.name) + " mode " + std::to_string(mode) + " extra " + std::to_string(extra));
                // The width 0x8000 stands for a double line and is negative as a SHORT, so the
                // cast is needed, and any scaling that wrote back to the record would show.
                auto e = MakeFigure(k.kind, kBox, kLine, kFill, static_cast<SHORT>(0x8000));
                e->m_ObjectData.DiagramStyle.Shape = 0;
                e->m_ObjectData.DiagramStyle.Shadow = 2;
                e->m_ObjectData.DiagramStyle.Depth = 3;
                e->m_ObjectData.DiagramStyle.Style = 3;
                // The colours differ from one another and from kLine and kFill, so a restore that
                // put a value into the wrong field would still change the bytes.
                e->m_ObjectData.DiagramStyle.TextColor = RGB(1, 2, 3);
                e->m_ObjectData.DiagramStyle.BackColor = RGB(4, 5, 6);
                if (k.kind == ElementKind::Card)
                {
                    // A card carries a second style for its title. It gets colours of its own, so
                    // that a mode which rewrites the title as well has to restore it separately.
                    StyleData& t = e->m_ObjectData.Property.Card.TitleStyle;
                    t.Foreground = RGB(9, 9, 9);
                    t.Background = RGB(8, 8, 8);
                    t.TextColor = RGB(7, 7, 7);
                    t.BackColor = RGB(6, 6, 6);
                }
                else
                {
                    e->m_ObjectData.Property.Figure.Brush = 7;
                    e->m_ObjectData.Property.Figure.SubColorCount = 2;
                }
                // Taken after the last setter, because every change made above would otherwise
                // count as a difference.
                const std::vector<BYTE> before = RecordBytes(*e);
                RasterFixture f(60, 50);
                g_seen.clear();
                e->Draw(&f.dc, 150, mode | extra, true, nullptr, nullptr);
                EXPECT_EQ(RecordBytes(*e), before);
                // And with no DC at all.
                e->Draw(nullptr, 100, mode | extra, true, nullptr, nullptr);
                EXPECT_EQ(RecordBytes(*e), before);
            }
}

// Each case draws once with contents requested and compares what the painter received with the
// table. It covers the rewritten line and fill colours, and whether the mode cleared the contents
// flag.
TEST_F(ElementDraw, PaintersSeeTheStyleOfTheMode)
{
    SetKindPainter(ElementKind::Rectangle, Record);
    SetKindPainter(ElementKind::Card, Record);
    // Asked for at run time and not written as a constant, so the table follows whatever the
    // colour function returns.
    const COLORREF light = GetLightGrayColor();
    struct Case
    {
        const char* name;
        int kind;
        DWORD mode;
        // The colours the painter must see, not those stored: every element here is made with
        // kLine and kFill. Highlighting replaces them for a card but leaves a rectangle's alone.
        COLORREF fg, bg;
        bool contents;
    } cases[] = {
        {"mask", ElementKind::Rectangle, DrawModeDragMask, light, CLR_NONE, false},
        {"drag image", ElementKind::Rectangle, DrawModeDragImage, 0, 0xEAEAEA, false},
        {"drag outline", ElementKind::Rectangle, DrawModeDragOutline, kLine, CLR_NONE, true},
        {"silhouette", ElementKind::Rectangle, DrawModeSilhouette, 0, 0, true},
        {"highlight card", ElementKind::Card, DrawModeHighlight, HighlightLineColor, HighlightFillColor, true},
        {"highlight rectangle keeps its colours", ElementKind::Rectangle, DrawModeHighlight, kLine, kFill, true},
        {"drag preview card", ElementKind::Card, DrawModeDragPreview, light, 0xFFFFFF, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto e = MakeFigure(c.kind, kBox, kLine, kFill);
        e->m_ObjectData.Property.Figure.SubColorCount = 0;
        g_seen.clear();
        RasterFixture f(60, 50);
        e->Draw(&f.dc, 100, c.mode, true, nullptr, nullptr);
        // Exactly one call is expected, and the assertion stops the case before g_seen[0] is read
        // from an empty list.
        ASSERT_EQ(g_seen.size(), 1u);
        EXPECT_EQ(g_seen[0].style.Foreground, c.fg);
        EXPECT_EQ(g_seen[0].style.Background, c.bg);
        EXPECT_EQ(g_seen[0].contents, c.contents);
        // The painter's copy may hold another colour, but the element itself must be back to the
        // one it was made with.
        EXPECT_EQ(e->GetStyle()->Foreground, kLine);
    }
}

// The scaled pen width for four cases: a stored 0 still gives 1 pixel, a double line at 100 %
// gives 3, a width of 2 at 250 % gives 2 * 2.5 = 5, and the same line in sketch mode drops to 1.
TEST_F(ElementDraw, PaintersGetThePenWidthOfTheZoom)
{
    SetKindPainter(ElementKind::Rectangle, Record);
    auto e = MakeFigure(ElementKind::Rectangle, kBox, kLine, kFill, 0);
    // No DC is needed, since the width reaches the painter in the scaled style and Record only
    // notes it.
    e->Draw(nullptr, 100, 0, false, nullptr, nullptr);
    e->m_ObjectData.DiagramStyle.Width = static_cast<SHORT>(0x8000);
    e->Draw(nullptr, 100, 0, false, nullptr, nullptr);
    e->m_ObjectData.DiagramStyle.Width = 2;
    e->Draw(nullptr, 250, 0, false, nullptr, nullptr);
    e->Draw(nullptr, 250, DrawModeSketch, false, nullptr, nullptr);
    ASSERT_EQ(g_seen.size(), 4u);
    EXPECT_EQ(g_seen[0].width, 1);
    EXPECT_EQ(g_seen[1].width, 3);
    EXPECT_EQ(g_seen[2].width, 5);
    EXPECT_EQ(g_seen[3].width, 1);
}

TEST_F(ElementDraw, FigureTextFollowsTheShapeOnlyWithContents)
{
    SetKindPainter(ElementKind::Rectangle, Record);
    // Runs as the text step. Record stores the element's kind first, then the entry just added is
    // marked with -1.
    SetPaintStep(PaintStep::FigureText, [](const ElementPaint& p) {
        Record(p);
        g_seen.back().kind = -1;
    });
    auto e = MakeFigure(ElementKind::Rectangle, kBox, kLine, kFill);
    e->Draw(nullptr, 100, 0, true, nullptr, nullptr);
    e->Draw(nullptr, 100, 0, false, nullptr, nullptr);
    e->Draw(nullptr, 100, DrawModeDragImage, true, nullptr, nullptr); // contents cleared
    // The first call gives two entries, shape and then text; the second asks for no contents and
    // the third has them cleared by its mode, so each gives the shape alone: 2 + 1 + 1 = 4.
    ASSERT_EQ(g_seen.size(), 4u);
    EXPECT_EQ(g_seen[0].kind, ElementKind::Rectangle);
    EXPECT_EQ(g_seen[1].kind, -1);
    EXPECT_EQ(g_seen[2].kind, ElementKind::Rectangle);
    EXPECT_EQ(g_seen[3].kind, ElementKind::Rectangle);
}

TEST_F(ElementDraw, KindsWithoutAPainterDrawNothing)
{
    for (int k = ElementKind::First; k <= ElementKind::Last; ++k)
        SetKindPainter(k, nullptr);
    RasterFixture f(60, 50);
    const QImage before = f.Pixels();
    // The list includes a negative and a very large value, so Draw has to cope with a kind that
    // cannot be used as an index into a painter table.
    for (int k : {0, 5, 11, 15, 22, 27, 31, 40, 1000, -3})
    {
        SCOPED_TRACE(k);
        auto e = MakeFigure(k, kBox, kLine, kFill);
        const std::vector<BYTE> rec = RecordBytes(*e);
        e->Draw(&f.dc, 100, 0, true, nullptr, nullptr);
        EXPECT_EQ(RecordBytes(*e), rec);
    }
    // Compares the whole surface once after the loop, so a stray pixel from any of the kinds would
    // show.
    EXPECT_EQ(DifferingPixels(before, f.Pixels()), 0);
}

// An island fills its heading band in the drag and highlight modes before
// its painter, and in the highlight mode draws its children after it.
TEST_F(ElementDraw, IslandHeadingBandAndHighlightedChildren)
{
    std::vector<DWORD> order;
    // The painter lambda captures nothing, and a static local can be used without capture, so this
    // pointer is its way to the vector of the running test.
    static std::vector<DWORD>* s_order;
    s_order = &order;
    const ElementPainter note = [](const ElementPaint& p) { s_order->push_back(p.element.GetID()); };
    SetKindPainter(ElementKind::Island, note);
    SetKindPainter(ElementKind::Rectangle, note);
    // Made as a card on purpose: having a child is what turns its reported kind into Island, which
    // the assertion below confirms before anything depends on it.
    auto island = MakeFigure(ElementKind::Card, RECT{10, 10, 90, 30}, kLine, kFill);
    auto child = MakeFigure(ElementKind::Rectangle, RECT{20, 40, 40, 50}, kLine, kFill);
    island->SetID(1);
    child->SetID(2);
    island->SetChild(child.get());
    child->SetParent(island.get());
    ASSERT_EQ(island->GetKind(), ElementKind::Island);
    // Asked for only after the child is linked, because the card does not count as an island
    // before that.
    const CRect band = island->GetIslandTitleRect(100, false);
    ASSERT_FALSE(band.IsRectEmpty());
    const CPoint mid = band.CenterPoint();
    struct Case
    {
        const char* name;
        DWORD mode;
        // The colour expected in the middle of the band. The note painter draws nothing, so any
        // colour other than the green surface comes from Draw itself; the colour mode expects the
        // green untouched.
        COLORREF band;
        std::vector<DWORD> order;
    } cases[] = {
        {"colour", DrawModeColor, RGB(0, 200, 0), {1}},
        {"drag image", DrawModeDragImage, 0xEAEAEA, {1}},
        {"mask", DrawModeDragMask, 0, {1}},
        {"drag preview", DrawModeDragPreview, 0xFFFFFF, {1}},
        {"highlight", DrawModeHighlight, HighlightFillColor, {1, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        order.clear();
        RasterFixture f(120, 80, RGB(0, 200, 0));
        // Filling the band may change the DC's background colour, so the old value is kept to
        // check that Draw hands the DC back as it got it.
        const COLORREF bk = f.dc.GetBkColor();
        island->Draw(&f.dc, 100, c.mode, true, nullptr, nullptr);
        EXPECT_EQ(f.At(mid.x, mid.y), c.band);
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(f.dc.GetBkColor(), bk);
    }
    // The child is declared later and so destroyed first. Unlinking it keeps the island from
    // pointing at a deleted element.
    island->SetChild(nullptr);
}

TEST_F(ElementDraw, SealFramesAreDrawnByTheEntry)
{
    auto e = MakeFigure(ElementKind::SealFrame, kBox, RGB(0, 0, 0), RGB(255, 255, 0));
    RasterFixture f(60, 50);
    e->Draw(&f.dc, 100, 0, true, nullptr, nullptr);
    // Three samples: the middle shows the fill, the left edge the line, and a point outside the
    // box the untouched white.
    EXPECT_EQ(f.At(25, 20), RGB(255, 255, 0));
    EXPECT_EQ(f.At(10, 20), RGB(0, 0, 0));
    EXPECT_EQ(f.At(5, 5), RGB(255, 255, 255));

    // Frameless, it gets a light guide frame with a white inside while
    // selected, and nothing otherwise.
    auto bare = MakeFigure(ElementKind::SealFrame, kBox, RGB(0, 0, 0), CLR_NONE);
    bare->m_ObjectData.DiagramStyle.Shape = StyleData::ShapeNone;
    // Green surfaces, because the guide's white inside could not be told from the default white
    // background.
    RasterFixture sel(60, 50, RGB(0, 200, 0)), plain(60, 50, RGB(0, 200, 0));
    bare->Draw(&sel.dc, 100, DrawModeSelection, true, nullptr, nullptr);
    bare->Draw(&plain.dc, 100, DrawModeColor, true, nullptr, nullptr);
    EXPECT_EQ(sel.At(10, 20), 0xE6E6E6u);
    EXPECT_EQ(sel.At(25, 20), 0xFFFFFFu);
    EXPECT_EQ(plain.At(10, 20), RGB(0, 200, 0));
    EXPECT_EQ(plain.At(25, 20), RGB(0, 200, 0));
}

// A painter that throws ends its own element only; the record is put back
// and the elements after it are drawn.
TEST_F(ElementDraw, AFrameworkExceptionEndsOnlyThatElement)
{
    SetKindPainter(ElementKind::Ellipse, Throw);
    auto bad = MakeFigure(ElementKind::Ellipse, kBox, kLine, kFill);
    auto good = MakeFigure(ElementKind::Rectangle, RECT{5, 35, 25, 45}, kLine, kFill);
    // Same size and colours as the good rectangle, so it would paint in the same way if it were
    // not refused.
    auto locked = MakeFigure(ElementKind::Rectangle, RECT{30, 35, 50, 45}, kLine, kFill);
    locked->SetTextEditable(false);
    // The failing element heads the chain, so the other two are reached only if DrawCombined goes
    // on after the exception.
    bad->SetCombineNext(good.get());
    good->SetCombineNext(locked.get());
    const std::vector<BYTE> before = RecordBytes(*bad);
    RasterFixture f(60, 50);
    // An interrupted element must not leave a pen of its own selected in the DC that the following
    // elements draw with.
    const CPen* pen = f.dc.GetCurrentPen();
    EXPECT_NO_THROW(bad->DrawCombined(&f.dc, 100, 0, true, nullptr, nullptr, false));
    EXPECT_EQ(RecordBytes(*bad), before);
    EXPECT_EQ(f.At(15, 40), kFill);              // drawn after the failure
    EXPECT_EQ(f.At(40, 40), RGB(255, 255, 255)); // refused: not drawn
    EXPECT_EQ(f.At(25, 20), RGB(255, 255, 255)); // the failed one left nothing
    EXPECT_EQ(f.dc.GetCurrentPen(), pen);
    bad->SetCombineNext(nullptr);
}

// Background b, element e, rate r: every channel becomes
// ((10 - r) * e + r * b) / 10; what lies around the element stays b.
TEST_F(ElementDraw, TransparencyBlendsByTenths)
{
    SetKindPainter(ElementKind::Rectangle, FillBox);
    // The channels are chosen so that each one tells element from background, and 251 makes the
    // division leave a remainder.
    constexpr COLORREF back = RGB(200, 100, 0), ink = RGB(0, 50, 251);
    // Integer division drops the remainder. At rate 3 the channels are (0 + 600) / 10 = 60, (350 +
    // 300) / 10 = 65 and 1757 / 10 = 175.
    auto blend = [](int e, int b, int r) { return ((10 - r) * e + r * b) / 10; };
    struct Case
    {
        const char* name;
        // The rate kept in the element, against the rate the blend works with. A stored 12 is
        // treated as 9 while drawing, giving RGB(180, 95, 25), yet the element must still report
        // 12 afterwards.
        LONG stored;
        int used;
    } cases[] = {{"rate 3", 3, 3}, {"rate 9", 9, 9}, {"rate 12 blends like 9", 12, 9}, {"rate 1", 1, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto e = MakeFigure(ElementKind::Rectangle, kBox, kLine, ink);
        e->SetTransparentRate(c.stored);
        RasterFixture f(60, 50, back);
        e->Draw(&f.dc, 100, 0, true, nullptr, nullptr);
        const COLORREF want = RGB(blend(0, 200, c.used), blend(50, 100, c.used), blend(251, 0, c.used));
        // Near opposite corners of the box, to show that the blend covers all of it; the two
        // checks after them lie just outside.
        EXPECT_EQ(f.At(11, 11), want);
        EXPECT_EQ(f.At(39, 29), want);
        EXPECT_EQ(f.At(9, 10), back);
        EXPECT_EQ(f.At(40, 30), back);
        EXPECT_EQ(e->GetTransparentRate(), c.stored);
    }
}

// A stored rectangle far larger than the page blends only what shows.
TEST_F(ElementDraw, TransparencyOfAHugeElementStaysWithinTheSurface)
{
    SetKindPainter(ElementKind::Rectangle, FillBox);
    // The rectangle is 800,000 pixels a side. An off-screen bitmap of that size could not be made,
    // so the blend has to be cut down to the visible 60 by 50 surface.
    auto e = MakeFigure(ElementKind::Rectangle, RECT{-400000, -400000, 400000, 400000}, kLine, RGB(0, 0, 0));
    e->SetTransparentRate(5);
    RasterFixture f(60, 50, RGB(200, 100, 50));
    e->Draw(&f.dc, 100, 0, true, nullptr, nullptr);
    // Rate 5 with a black element halves the background: (200, 100, 50) becomes (100, 50, 25),
    // here at both ends of the surface.
    EXPECT_EQ(f.At(0, 0), RGB(100, 50, 25));
    EXPECT_EQ(f.At(59, 49), RGB(100, 50, 25));
}

TEST_F(ElementDraw, TransparencyReadsTheBackgroundContext)
{
    SetKindPainter(ElementKind::Rectangle, FillBox);
    auto e = MakeFigure(ElementKind::Rectangle, kBox, kLine, RGB(0, 0, 0));
    e->SetTransparentRate(5);
    // Two different backgrounds show which one is read. Black at rate 5 gives (50, 100, 20) over
    // the second surface, but would give (127, 127, 127) over the white target.
    RasterFixture target(60, 50, RGB(255, 255, 255)), beneath(60, 50, RGB(100, 200, 40));
    e->Draw(&target.dc, 100, 0, true, nullptr, &beneath.dc);
    EXPECT_EQ(target.At(20, 20), RGB(50, 100, 20));
}

TEST_F(ElementDraw, DragAndThumbnailModesSkipTransparency)
{
    SetKindPainter(ElementKind::Rectangle, FillBox);
    for (DWORD mode : {6u, 7u, 8u, 9u, 15u})
    {
        SCOPED_TRACE(mode);
        auto e = MakeFigure(ElementKind::Rectangle, kBox, kLine, RGB(0, 0, 0));
        e->SetTransparentRate(5);
        RasterFixture f(60, 50, RGB(255, 255, 255));
        e->Draw(&f.dc, 100, mode, true, nullptr, nullptr);
        // Unblended: the thumbnail keeps the black fill, the drag modes
        // their own colours, none of them half-way to the white below.
        const COLORREF c = f.At(20, 20);
        // 127 is what black at rate 5 over white would blend to: 5 * 255 / 10, rounded down.
        EXPECT_NE(c, RGB(127, 127, 127));
        if (mode == DrawModeThumbnail)
        {
            EXPECT_EQ(c, RGB(0, 0, 0));
        }
    }
}

// A figure of each stand-in kind with lines, fills, a gradient and a double
// line, drawn straight and through a recorded metafile.
void DrawScene(CDC& dc)
{
    auto box = MakeFigure(ElementKind::Rectangle, RECT{5, 5, 45, 35}, RGB(0, 0, 128), RGB(255, 200, 0), 2);
    auto round = MakeFigure(ElementKind::RoundRect, RECT{55, 5, 105, 35}, RGB(0, 0, 0), RGB(0, 200, 200),
                            static_cast<SHORT>(0x8000));
    round->SetRoundCorner(0, 12, 12);
    auto pie = MakeFigure(ElementKind::Sector, RECT{5, 45, 45, 85}, RGB(128, 0, 0), RGB(200, 255, 200));
    // The ends are the middle of the right side and the middle of the top, as seen from the centre
    // (25, 65).
    SetArcEnds(*pie, POINT{45, 65}, POINT{25, 45});
    auto chord = MakeFigure(ElementKind::Bow, RECT{55, 45, 105, 85}, RGB(0, 0, 0), RGB(255, 128, 128), 3);
    // Both ends lie at the height of the centre, so the chord runs straight across the full width.
    SetArcEnds(*chord, POINT{105, 65}, POINT{55, 65});
    auto dashed = MakeFigure(ElementKind::Rectangle, RECT{115, 5, 155, 85}, RGB(0, 0, 0), CLR_NONE, 2);
    dashed->m_ObjectData.DiagramStyle.Style = 1;
    // The figures do not overlap, so a difference between two drawings points to one figure and
    // not to the drawing order.
    for (COlvoObject* e : {box.get(), round.get(), pie.get(), chord.get(), dashed.get()})
        e->Draw(&dc, 100, 0, true, nullptr, nullptr);
}

TEST_F(ElementDraw, MetafilePlaysBackToTheSamePixels)
{
    constexpr int W = 160, H = 90;
    RasterFixture direct(W, H);
    DrawScene(direct.dc);
    // The frame matches the page of W by H pixels, and the playback rectangle below has the same
    // size, so nothing is stretched and the pixels can be compared one to one.
    const RECT frame = ScreenPageFrame(W, H);
    HENHMETAFILE h = RecordMetafile(DrawScene, &frame);
    ASSERT_NE(h, nullptr);
    RasterFixture played(W, H);
    RECT rc{0, 0, W, H};
    ASSERT_TRUE(PlayEnhMetaFile(&played.dc, h, &rc));
    EXPECT_EQ(DifferingPixels(direct, played), 0);
    // The test owns the metafile handle and has to release it.
    DeleteEnhMetaFile(h);
}

TEST_F(ElementDraw, MetafilesGetTheElementOpaque)
{
    SetKindPainter(ElementKind::Rectangle, FillBox);
    auto e = MakeFigure(ElementKind::Rectangle, kBox, kLine, RGB(0, 0, 200));
    e->SetTransparentRate(5);
    HENHMETAFILE h = RecordMetafile([&e](CDC& dc) { e->Draw(&dc, 100, 0, true, nullptr, nullptr); });
    ASSERT_NE(h, nullptr);
    ENHMETAHEADER hdr{};
    GetEnhMetaFileHeader(h, sizeof hdr, &hdr);
    RasterFixture played(60, 50, RGB(255, 255, 0));
    // This metafile was recorded without a given frame, so the playback rectangle is worked out
    // from its header; that puts the box back where it was drawn.
    const CRect frame = EnhMetaFileFrameInPixels(hdr);
    ASSERT_TRUE(PlayEnhMetaFile(&played.dc, h, &frame));
    // The full fill colour, although the rate is 5. A blend with the yellow surface would have
    // given RGB(127, 127, 100).
    EXPECT_EQ(played.At(20, 20), RGB(0, 0, 200));
    EXPECT_EQ(e->GetTransparentRate(), 5);
    DeleteEnhMetaFile(h);
}

TEST_F(ElementDraw, CacheServesTheSameZoomAndIsDroppedAtAnother)
{
    SetKindPainter(ElementKind::Rectangle, FillBox);
    auto e = MakeFigure(ElementKind::Rectangle, kBox, kLine, RGB(0, 0, 200));
    RasterFixture f(60, 50);
    const CRect rc = e->GetUpdateRect(100);
    // Green differs from the element's blue fill, so a single pixel tells whether the cache or the
    // painter produced the picture.
    auto* pCache = new CBitmapDC(&f.dc, rc, RGB(0, 255, 0));
    e->m_pDrawCache = static_cast<CDC*>(pCache);
    // The cache is tied to the zoom it was made for, and this must equal the zoom of the next Draw
    // for it to be used.
    e->m_nDrawCacheZoom = 100;
    e->Draw(&f.dc, 100, 0, true, nullptr, nullptr);
    EXPECT_EQ(f.At(20, 20), RGB(0, 255, 0));
    // An empty list proves that the painter was bypassed, not merely painted over.
    EXPECT_TRUE(g_seen.empty());
    EXPECT_EQ(e->m_pDrawCache, static_cast<CDC*>(pCache));
    // Another zoom: the cache goes and the painter draws.
    e->Draw(&f.dc, 200, 0, true, nullptr, nullptr);
    // Draw has let go of the bitmap, so pCache must not be used from here on.
    EXPECT_EQ(e->m_pDrawCache, nullptr);
    EXPECT_EQ(g_seen.size(), 1u);
}

TEST_F(ElementDraw, CacheOfAMovedShadowedElementIsStale)
{
    SetKindPainter(ElementKind::Rectangle, FillBox);
    auto e = MakeFigure(ElementKind::Rectangle, kBox, kLine, RGB(0, 0, 200));
    RasterFixture f(60, 50);
    CRect rc = e->GetUpdateRect(100);
    // Shifts the cached rectangle by 3 pixels against the element's present one, as if the element
    // had been moved since.
    rc.OffsetRect(3, 0); // made before the element moved
    e->m_pDrawCache = static_cast<CDC*>(new CBitmapDC(&f.dc, rc, RGB(0, 255, 0)));
    e->m_nDrawCacheZoom = 100;
    // Without a shadow the moved cache is still good.
    e->Draw(&f.dc, 100, 0, true, nullptr, nullptr);
    EXPECT_TRUE(g_seen.empty());
    // The same cache is now tried with a shadow. This has to come second, because finding the
    // cache stale also drops it.
    e->m_ObjectData.DiagramStyle.Shadow = 1;
    e->Draw(&f.dc, 100, 0, true, nullptr, nullptr);
    EXPECT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(e->m_pDrawCache, nullptr);
}

TEST_F(ElementDraw, CombinationAndSubtreeOrder)
{
    std::vector<DWORD> order;
    static std::vector<DWORD>* s_order;
    s_order = &order;
    const ElementPainter note = [](const ElementPaint& p) { s_order->push_back(p.element.GetID()); };
    SetKindPainter(ElementKind::Rectangle, note);
    SetKindPainter(ElementKind::Card, note);
    SetKindPainter(ElementKind::Island, note); // a card with children heads an island
    // Children hang below cards.
    auto make = [](DWORD id) {
        // Elements 1 and 3 get children further down and so must be cards; the others are
        // rectangles.
        auto e = MakeFigure(id == 1 || id == 3 ? ElementKind::Card : ElementKind::Rectangle, kBox, kLine, kFill);
        e->SetID(id);
        return e;
    };
    auto root = make(1), member = make(2), child1 = make(3), child2 = make(4), grandchild = make(5), hidden = make(6);
    root->SetCombineNext(member.get());
    // Only the first child hangs on the parent. The rest follow through the younger and elder
    // links, and each child points back to its parent.
    root->SetChild(child1.get());
    child1->SetParent(root.get());
    child1->SetYounger(child2.get());
    child2->SetParent(root.get());
    child2->SetElder(child1.get());
    child2->SetYounger(hidden.get());
    hidden->SetParent(root.get());
    hidden->SetElder(child2.get());
    hidden->SetStatusBits(ObjectData::StatusHidden, true);
    child1->SetChild(grandchild.get());
    grandchild->SetParent(child1.get());
    root->DrawWithChildren(nullptr, 100, 0, false, nullptr, nullptr);
    // The element comes first, then its combination member 2, then each child with its whole
    // subtree, so 5 comes before 4. The hidden element 6 is left out.
    EXPECT_EQ(order, (std::vector<DWORD>{1, 2, 3, 5, 4}));

    // Alone: only the element itself.
    order.clear();
    root->DrawCombined(nullptr, 100, 0, false, nullptr, nullptr, true);
    // The last argument is true this time, which drops even the combination member 2 that an
    // ordinary combined drawing includes.
    EXPECT_EQ(order, (std::vector<DWORD>{1}));
    root->SetCombineNext(nullptr);
}

TEST_F(ElementDraw, CombinedDrawingKeepsTheWindowOriginOutsideTheDragModes)
{
    SetKindPainter(ElementKind::Rectangle, Record);
    auto e = MakeFigure(ElementKind::Rectangle, kBox, kLine, kFill);
    auto member = MakeFigure(ElementKind::Rectangle, RECT{50, 60, 70, 80}, kLine, kFill);
    e->SetCombineNext(member.get());
    RasterFixture f(60, 50), back(60, 50);
    // An origin other than (0, 0), so that the value kept in the element can be told from its
    // default.
    f.dc.SetWindowOrg(5, 7);
    e->DrawCombined(&f.dc, 100, DrawModeColor, true, nullptr, &back.dc, false);
    EXPECT_EQ(e->m_ptDrawOrigin.x, 5);
    EXPECT_EQ(e->m_ptDrawOrigin.y, 7);
    // The background context was moved to the member's rectangle.
    EXPECT_EQ(back.dc.GetWindowOrg(), member->GetRect(100, true, false, true, true).TopLeft());
    // A different origin for the second drawing: if the drag image mode stored it as well, the 5
    // checked below would turn into 9.
    f.dc.SetWindowOrg(9, 9);
    e->DrawCombined(&f.dc, 100, DrawModeDragImage, true, nullptr, nullptr, false);
    EXPECT_EQ(e->m_ptDrawOrigin.x, 5);
    // Two elements drawn in two calls, so the drag image mode paints the whole combination too.
    EXPECT_EQ(g_seen.size(), 4u);
    e->SetCombineNext(nullptr);
}

TEST_F(ElementDraw, PresentationSkipsChildrenWaitingForTheirAnimation)
{
    std::vector<DWORD> order;
    static std::vector<DWORD>* s_order;
    s_order = &order;
    const ElementPainter note = [](const ElementPaint& p) { s_order->push_back(p.element.GetID()); };
    SetKindPainter(ElementKind::Rectangle, note);
    SetKindPainter(ElementKind::Card, note);
    SetKindPainter(ElementKind::Island, note); // a card with children heads an island
    DrawEnvironment env;
    env.IsHiddenUntilAnimated = [](const COlvoObject& c) { return c.GetID() == 2; };
    // Hands over the address of a local object, so it has to be taken back before the test ends;
    // the last line does that.
    SetDrawEnvironment(&env);
    auto root = MakeFigure(ElementKind::Card, kBox, kLine, kFill);
    auto waiting = MakeFigure(ElementKind::Card, kBox, kLine, kFill);
    auto below = MakeFigure(ElementKind::Rectangle, kBox, kLine, kFill);
    root->SetID(1);
    waiting->SetID(2);
    below->SetID(3);
    root->m_ObjectData.Animation.Property = 1;
    root->SetChild(waiting.get());
    waiting->SetParent(root.get());
    waiting->SetChild(below.get());
    below->SetParent(waiting.get());
    root->DrawWithChildren(nullptr, 100, DrawFlag::Presentation, false, nullptr, nullptr);
    // Element 3 is not named by the callback, but it hangs below 2 and is skipped along with it.
    EXPECT_EQ(order, (std::vector<DWORD>{1}));
    order.clear();
    root->DrawWithChildren(nullptr, 100, 0, false, nullptr, nullptr);
    // Without the presentation flag the callback has no effect, and the same tree is drawn in
    // full.
    EXPECT_EQ(order, (std::vector<DWORD>{1, 2, 3}));
    SetDrawEnvironment(nullptr);
}

} // namespace

} // namespace element_draw_test
