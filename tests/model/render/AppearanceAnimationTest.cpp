// An element's appearance animation in a presentation, played on an
// off-screen "screen" over a page bitmap: the plain step shown at once,
// whole and line by line, appearing and disappearing, steps back, the
// hidden-until-animated rule, the line extents, and the images and masks
// the moving effects compose with.
#include "model/render/AppearanceAnimation.h"

#include "foundation/animation/AnimationEffect.h"
#include "foundation/image/BitmapDC.h"
#include "framework/os/TestClock.h"
#include "model/element/GifAnimation.h"
#include "tests/model/element/PictureTestSupport.h"
#include "tests/model/render/BlockRevealTiming.h"
#include "tests/model/render/IslandsTestSupport.h"
#include "tests/model/render/RenderTestSupport.h"
#include "tests/support/TextFixture.h"

#include <QDir>
#include <QImage>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace appearance_animation_test
{

using namespace ElementKind;

namespace
{

// A 300 x 200 paper with margins 20 and 10: element coordinates run from
// (-20, -10) to (280, 190).
const AnimationGeometry kPaper{300, 200, 20, 10, 20, 10};
constexpr COLORREF kLine = RGB(0, 0, 160);
constexpr COLORREF kFill = RGB(255, 250, 220);
constexpr COLORREF kText = RGB(200, 0, 0);

struct Anim
{
    int effect = 1;
    int config = 0;
    int property = 0;
    int motion = 0;
};

void SetAnimation(COlvoObject& e, Anim a)
{
    e.m_ObjectData.Animation.Effect = static_cast<BYTE>(a.effect);
    e.m_ObjectData.Animation.Config = static_cast<BYTE>(a.config);
    e.m_ObjectData.Animation.Property = static_cast<BYTE>(a.property);
    e.m_ObjectData.Animation.Motion = static_cast<BYTE>(a.motion);
}

// A framed, filled text frame in the 20-pixel test face, text at the top
// left.
std::unique_ptr<COlvoObject> MakeTextFrame(RECT rc, const char* pszText, Anim a, int nKind = TextBox)
{
    ObjectData d;
    std::memset(&d, 0, sizeof d);
    d.Type = nKind;
    d.Rect = rc;
    StyleData s = TestStyle();
    s.Shape = StyleData::ShapeRectangle;
    s.Width = 1;
    s.Foreground = kLine;
    s.Background = kFill;
    s.TextColor = kText;
    s.BackColor = CLR_NONE;
    s.AlignHorz = 0;
    s.AlignVert = 0;
    d.DiagramStyle = s;
    auto e = std::make_unique<COlvoObject>(&d, nullptr);
    e->SetText(pszText);
    SetAnimation(*e, a);
    return e;
}

std::unique_ptr<COlvoObject> MakeBox(RECT rc, Anim a)
{
    auto e = MakeFigure(Rectangle, rc, kLine, kFill);
    SetAnimation(*e, a);
    return e;
}

// Stripes, so that a copy from the wrong place shows.
void PaintBackground(CDC& dc)
{
    for (int y = -10; y < 190; y += 8)
    {
        const RECT band{-20, y, 280, y + 4};
        dc.FillSolidRect(&band, RGB(190, 220, 255));
        const RECT gap{-20, y + 4, 280, y + 8};
        dc.FillSolidRect(&gap, RGB(235, 245, 255));
    }
}

// The presentation's window (its origin at the margin corner) and its page
// bitmap, both showing the background.
struct Stage
{
    RasterFixture screen{300, 200};
    CBitmap page;

    Stage()
    {
        screen.dc.SetWindowOrg(-20, -10);
        PaintBackground(screen.dc);
        ResetPage();
    }
    // The page as the show prepares it anew: the background alone.
    void ResetPage()
    {
        page.DeleteObject();
        page.CreateCompatibleBitmap(&screen.dc, 300, 200, RGB(255, 255, 255));
        CBitmapDC dc(&screen.dc, &page);
        dc.SetWindowOrg(-20, -10);
        PaintBackground(dc);
    }
    QImage Page() { return page.ToImage().convertToFormat(QImage::Format_RGB32); }
    QImage Screen() const { return screen.Pixels(); }
};

// The background with whatever draw adds, as the screen would show it.
QImage Expected(const std::function<void(CDC&)>& draw)
{
    RasterFixture fx(300, 200);
    fx.dc.SetWindowOrg(-20, -10);
    PaintBackground(fx.dc);
    if (draw)
        draw(fx.dc);
    return fx.Pixels();
}

// The frame and the text lines first..last of the element.
std::function<void(CDC&)> FrameAndLines(COlvoObject& e, int nFirst, int nLast, bool bFrame = true)
{
    return [&e, nFirst, nLast, bFrame](CDC& dc) {
        if (bFrame)
            e.Draw(&dc, 100, DrawFlag::Presentation, false, nullptr, nullptr);
        if (nFirst <= nLast)
            e.DrawStringInBox(&dc, e.GetText(), 100, DrawFlag::Presentation, nFirst, nLast);
    };
}

int Differences(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF))
                ++n;
    return n;
}

void SaveShot(const QImage& img, const std::string& name)
{
    const QString dir = QStringLiteral(TIVANE_BINARY_DIR) + "/appearance-animation";
    QDir().mkpath(dir);
    img.save(dir + "/" + QString::fromStdString(name) + ".png");
}

#define EXPECT_PICTURE(actual, expected, name)                                                                         \
    do                                                                                                                 \
    {                                                                                                                  \
        const QImage a_ = (actual), e_ = (expected);                                                                   \
        const int d_ = Differences(a_, e_);                                                                            \
        EXPECT_EQ(d_, 0) << name;                                                                                      \
        if (d_ != 0)                                                                                                   \
        {                                                                                                              \
            SaveShot(a_, std::string(name) + "-got");                                                                  \
            SaveShot(e_, std::string(name) + "-want");                                                                 \
        }                                                                                                              \
    } while (0)

class AppearanceAnimation : public ::testing::Test
{
protected:
    AppearanceAnimation()
    {
        RegisterKindPainters();
        TimeBlockRevealToOneCopy();
    }
    // The block reveal's timing, taken on a test's clock, is no other test's.
    ~AppearanceAnimation() override { ResetMosaicTiming(); }
    StandInPainters m_clear; // empties the painter table afterwards

    bool Play(Stage& st, COlvoObject& e, CDC* pFinal = nullptr, CBitmap* pSnapshot = nullptr)
    {
        return e.PlayAppearanceStep(&st.screen.dc, 100, kPaper, &st.page, pSnapshot, pFinal);
    }
    bool Back(Stage& st, COlvoObject& e) { return e.StepAppearanceBack(&st.screen.dc, 100, kPaper, &st.page); }
};

} // namespace

TEST(AppearanceAnimationLines, SkipTextLines)
{
    struct Case
    {
        const char* text;
        int n;
        int want;
    } cases[] = {
        {"A\nB\nC", 0, 0},    {"A\nB\nC", 1, 1},    {"A\nB\nC", 3, 3}, {"A\n\nC", 1, 2}, {"A\r\n\r\nC", 1, 2},
        {"A\r\rC", 1, 2},     {"A\n\n\n\nE", 1, 4}, {"\n\nC", 0, 2},   {"A\n", 1, 2},    {"A\n\n", 1, 3},
        {"A", 1, 1},          {"A", 5, 5},          {"A\nB", 4, 4},    {"", 0, 1},       {"A\r\nB\r\n\r\n", 2, 4},
        {"漢字\n\n次", 1, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SkipTextLines(c.text, c.n), c.want) << "\"" << c.text << "\" skipping " << c.n;
}

TEST(AppearanceAnimationRecord, OutsideValuesPlayAsNone)
{
    auto box = MakeBox(RECT{0, 0, 10, 10}, Anim{13, 0, 0, 1});
    EXPECT_EQ(GetPlayedEffect(*box), 0);
    EXPECT_FALSE(box->IsHiddenUntilAnimated());
    struct Case
    {
        int kind;
        Anim a;
        int want;
    } cases[] = {
        {Rectangle, {1, 0, 0, 4}, 4},   {Rectangle, {1, 0, 0, 5}, 0}, {Rectangle, {1, 1, 0, 2}, 2},
        {Rectangle, {1, 1, 0, 3}, 0},   {TextBox, {1, 0, 2, 1}, 1},   {TextBox, {1, 0, 2, 2}, 0},
        {TextBox, {1, 1, 1, 1}, 1},     {TextBox, {1, 1, 1, 2}, 0},   {TextBox, {1, 0, 0, 4}, 4},
        {RichTextBox, {1, 0, 2, 3}, 0},
    };
    for (const Case& c : cases)
    {
        auto e =
            c.kind == Rectangle ? MakeBox(RECT{0, 0, 10, 10}, c.a) : MakeTextFrame(RECT{0, 0, 10, 10}, "", c.a, c.kind);
        EXPECT_EQ(GetPlayedMotion(*e), c.want) << c.kind << " effect " << c.a.effect << "/" << c.a.config
                                               << " property " << c.a.property << " motion " << c.a.motion;
    }
}

TEST_F(AppearanceAnimation, HiddenUntilAnimated)
{
    struct Case
    {
        int kind;
        Anim a;
        int state;
        bool want;
    } cases[] = {
        // No animation, or one beyond the table.
        {Rectangle, {0, 0, 0, 0}, 0, false},
        {TextBox, {0, 0, 2, 1}, 0, false},
        {Rectangle, {20, 0, 0, 0}, 0, false},
        // Other elements: appearing waits; disappearing unless Motion 0
        // (a Motion beyond the list is 0).
        {Rectangle, {2, 0, 0, 0}, 0, true},
        {Rectangle, {2, 9, 0, 0}, 0, false},
        {Rectangle, {2, 9, 0, 1}, 0, true},
        {Rectangle, {2, 9, 0, 2}, 2, true},
        {Rectangle, {2, 9, 0, 3}, 0, false},
        {Rectangle, {1, 1, 0, 1}, 0, true},
        // Text frames and rich-text frames: appearing as a whole waits; text
        // by steps waits only with its frame shown at animation time.
        {TextBox, {1, 0, 0, 0}, 0, true},
        {TextBox, {1, 0, 1, 0}, 0, false},
        {TextBox, {1, 0, 2, 1}, 0, true},
        {TextBox, {1, 0, 2, 5}, 0, false},
        {RichTextBox, {5, 0, 2, 1}, 1, true},
        // Disappearing: hidden only once finished with the frame taken too.
        {TextBox, {1, 1, 2, 1}, 2, true},
        {TextBox, {1, 1, 2, 1}, 1, false},
        {TextBox, {1, 1, 2, 0}, 2, false},
        {TextBox, {1, 1, 0, 1}, 2, true},
        {TextBox, {1, 1, 0, 0}, 2, false},
    };
    for (const Case& c : cases)
    {
        auto e = c.kind == Rectangle ? MakeBox(RECT{0, 0, 10, 10}, c.a)
                                     : MakeTextFrame(RECT{0, 0, 10, 10}, "x", c.a, c.kind);
        e->m_nAnimStep[0] = c.state;
        EXPECT_EQ(e->IsHiddenUntilAnimated(), c.want)
            << "kind " << c.kind << " effect " << c.a.effect << "/" << c.a.config << " property " << c.a.property
            << " motion " << c.a.motion << " state " << c.state;
    }
}

TEST_F(AppearanceAnimation, IslandMembersWaitForTheirIsland)
{
    using namespace IslandsTestSupport;
    struct Case
    {
        Anim heading;
        bool closed;
        bool want;
    } cases[] = {
        {{1, 0, 0, 0}, false, true},   // the island shows its members with itself
        {{1, 0, 1, 0}, false, false},  // heading and outline only
        {{0, 0, 0, 0}, false, false},  // no animation
        {{14, 0, 0, 0}, false, false}, // an effect beyond the table
        {{1, 0, 0, 0}, true, false},   // a closed island heads nothing
    };
    for (const Case& c : cases)
    {
        auto heading = MakeHeading("H", 1);
        auto member = MakeHeading("M", 2);
        Adopt(*heading, *member);
        SetAnimation(*heading, c.heading);
        if (c.closed)
            heading->SetStatusBits(ObjectData::StatusIslandClosed, true);
        EXPECT_EQ(member->IsHiddenUntilAnimated(), c.want)
            << "heading " << c.heading.effect << " property " << c.heading.property << (c.closed ? " closed" : "");
        // A member's member waits with it.
        auto inner = MakeHeading("I", 3);
        Adopt(*member, *inner);
        if (!c.closed)
        {
            EXPECT_EQ(inner->IsHiddenUntilAnimated(), c.want);
        }
    }
}

// Effect 1 on a whole element: the screen ends with the page and the
// element (shown) or the page alone (hidden); the page keeps the element
// only with Motion 0.
TEST_F(AppearanceAnimation, ShownAtOnceAsAWhole)
{
    struct Case
    {
        Anim a;
        bool withFinal;
        bool shows;
        bool pageKeeps;
    } cases[] = {
        {{1, 0, 0, 0}, true, true, true},   {{1, 0, 0, 1}, true, true, false},   {{1, 0, 0, 0}, false, true, true},
        {{1, 0, 0, 3}, false, true, false}, {{1, 1, 0, 1}, false, false, false}, {{1, 1, 0, 0}, false, false, false},
    };
    for (const Case& c : cases)
    {
        const std::string name =
            "whole-" + std::to_string(c.a.config) + "-" + std::to_string(c.a.motion) + (c.withFinal ? "-final" : "");
        auto e = MakeBox(RECT{40, 30, 140, 90}, c.a);
        Stage st;
        if (!c.shows)
            e->Draw(&st.screen.dc, 100, DrawFlag::Presentation, true, nullptr, nullptr);
        const QImage with =
            Expected([&e](CDC& dc) { e->DrawWithChildren(&dc, 100, DrawFlag::Presentation, true, nullptr, nullptr); });
        const QImage without = Expected(nullptr);
        // The show's final picture: the page with the element over the
        // update rectangle.
        const CRect r = e->GetUpdateRect(100);
        CBitmapDC finalDC(&st.screen.dc, r, RGB(255, 255, 255));
        PaintBackground(finalDC);
        e->Draw(&finalDC, 100, DrawFlag::Presentation, true, nullptr, nullptr);

        EXPECT_TRUE(Play(st, *e, c.withFinal ? &finalDC : nullptr)) << name;
        EXPECT_EQ(e->GetAnimationState(), 0) << name;
        EXPECT_PICTURE(st.Screen(), c.shows ? with : without, name);
        EXPECT_PICTURE(st.Page(), c.pageKeeps ? with : without, name + "-page");
        if (c.a.config == 0 && c.a.motion == 0 && !c.withFinal)
            SaveShot(st.Screen(), "effect1-whole-shown");
    }
}

// Every effect on a whole element ends with the page and the element
// (appearing, from the show's final picture) or the page alone.
TEST_F(AppearanceAnimation, EveryEffectEndsWithWhatItsStepShows)
{
    CTestClock clock(0, 1);
    CAnimationEffect::SetMachineType(0);
    // The first hiding variant of each effect 1-12.
    const int hiding[] = {0, 1, 8, 4, 2, 4, 1, 1, 3, 4, 2, 2, 1};
    for (int effect = 1; effect <= 12; ++effect)
        for (bool bHide : {false, true})
        {
            const std::string name = "effect-" + std::to_string(effect) + (bHide ? "-hiding" : "-showing");
            auto e = MakeBox(RECT{40, 30, 140, 90}, Anim{effect, bHide ? hiding[effect] : 0, 0, 0});
            ASSERT_EQ(e->IsAnimationHiding(), bHide) << name;
            Stage st;
            const QImage with =
                Expected([&e](CDC& dc) { e->Draw(&dc, 100, DrawFlag::Presentation, true, nullptr, nullptr); });
            if (bHide)
                e->Draw(&st.screen.dc, 100, DrawFlag::Presentation, true, nullptr, nullptr);
            const CRect r = e->GetUpdateRect(100);
            CBitmapDC finalDC(&st.screen.dc, r, RGB(255, 255, 255));
            PaintBackground(finalDC);
            e->Draw(&finalDC, 100, DrawFlag::Presentation, true, nullptr, nullptr);
            const bool bFinal = !bHide || effect == 8;
            EXPECT_TRUE(Play(st, *e, bFinal ? &finalDC : nullptr)) << name;
            EXPECT_PICTURE(st.Screen(), bHide && effect != 8 ? Expected(nullptr) : with, name);
        }
    CAnimationEffect::SetMachineType(-1);
}

TEST_F(AppearanceAnimation, OffThePaperOrBeyondTheTableCompletesWithoutDrawing)
{
    struct Case
    {
        RECT rc;
        Anim a;
    } cases[] = {
        {{290, 30, 340, 60}, {1, 0, 2, 0}}, // right of the paper
        {{-80, 30, -30, 60}, {1, 0, 2, 0}}, // left of it
        {{40, 200, 90, 240}, {2, 0, 0, 0}}, // below it
        {{40, -70, 90, -20}, {1, 0, 0, 0}}, // above it
        {{40, 30, 140, 90}, {13, 0, 2, 0}}, // no such effect
        {{40, 30, 140, 90}, {255, 0, 0, 1}},
    };
    for (const Case& c : cases)
    {
        auto e = MakeTextFrame(c.rc, "A\nB", c.a);
        Stage st;
        const QImage before = st.Screen();
        EXPECT_TRUE(Play(st, *e)) << c.rc.left << "," << c.rc.top << " effect " << c.a.effect;
        EXPECT_EQ(e->GetAnimationState(), 0);
        EXPECT_EQ(e->GetShownLines(), 0);
        EXPECT_PICTURE(st.Screen(), before, "off-paper");
    }
}

// Three lines whose middle one is empty: the first step shows the first
// line (and the empty one), the second the third line.
TEST_F(AppearanceAnimation, LineByLineShowsOneLineAndTheEmptyOnesAfterIt)
{
    auto e = MakeTextFrame(RECT{40, 30, 200, 120}, "Alpha\r\n\r\nGamma", Anim{1, 0, 2, 0});
    Stage st;
    EXPECT_FALSE(Play(st, *e));
    EXPECT_EQ(e->GetAnimationState(), 1);
    EXPECT_EQ(e->GetShownLines(), 2);
    EXPECT_PICTURE(st.Screen(), Expected(FrameAndLines(*e, 0, 0)), "by-line-1");
    SaveShot(st.Screen(), "effect1-line-1");
    EXPECT_TRUE(Play(st, *e));
    EXPECT_EQ(e->GetAnimationState(), 0);
    EXPECT_EQ(e->GetShownLines(), 0);
    EXPECT_PICTURE(st.Screen(), Expected(FrameAndLines(*e, 0, 2)), "by-line-2");
    SaveShot(st.Screen(), "effect1-line-2");
    // The page kept up with the screen.
    EXPECT_PICTURE(st.Page(), st.Screen(), "by-line-page");
    // All of it is the frame's own full drawing.
    EXPECT_PICTURE(st.Screen(),
                   Expected([&e](CDC& dc) { e->Draw(&dc, 100, DrawFlag::Presentation, true, nullptr, nullptr); }),
                   "by-line-whole");
}

TEST_F(AppearanceAnimation, AllTextAtOnceIsOneStep)
{
    auto e = MakeTextFrame(RECT{40, 30, 200, 120}, "Alpha\r\nBeta\r\nGamma", Anim{1, 0, 1, 0});
    Stage st;
    EXPECT_TRUE(Play(st, *e));
    EXPECT_EQ(e->GetAnimationState(), 0);
    EXPECT_PICTURE(st.Screen(), Expected(FrameAndLines(*e, 0, 2)), "all-at-once");
}

// Disappearing line by line: each step takes its line; the lines after it
// and the frame stay, and with Motion 1 the last step takes the frame too
// and leaves the element finished (hidden).
TEST_F(AppearanceAnimation, LineByLineHiding)
{
    for (int motion : {0, 1})
    {
        auto e = MakeTextFrame(RECT{40, 30, 200, 120}, "Alpha\r\nBeta\r\nGamma", Anim{1, 1, 2, motion});
        Stage st;
        for (int step = 0; step < 3; ++step)
        {
            st.ResetPage(); // the show prepares the page anew before a hiding step
            const bool bDone = Play(st, *e);
            const bool bLast = step == 2;
            const std::string name = "hiding-" + std::to_string(motion) + "-" + std::to_string(step);
            EXPECT_EQ(bDone, bLast && motion == 0) << name;
            EXPECT_EQ(e->GetAnimationState(), bLast ? (motion == 0 ? 0 : 2) : 1) << name;
            EXPECT_PICTURE(st.Screen(), Expected(FrameAndLines(*e, step + 1, 2, !(bLast && motion == 1))), name);
        }
        EXPECT_EQ(e->IsHiddenUntilAnimated(), motion == 1);
        EXPECT_EQ(e->HasPendingAnimation(), motion == 0);
    }
    // All at once: the text goes in one step.
    auto e = MakeTextFrame(RECT{40, 30, 200, 120}, "Alpha\r\nBeta", Anim{1, 1, 1, 0});
    Stage st;
    EXPECT_TRUE(Play(st, *e));
    EXPECT_PICTURE(st.Screen(), Expected(FrameAndLines(*e, 1, 0)), "hiding-all");
}

// A frame shown at animation time plays as a whole first (without its
// text), then its lines follow.
TEST_F(AppearanceAnimation, FrameFirstThenItsLines)
{
    auto e = MakeTextFrame(RECT{40, 30, 200, 120}, "Alpha\r\nBeta", Anim{1, 0, 2, 1});
    Stage st;
    const CRect r = e->GetUpdateRect(100);
    CBitmapDC finalDC(&st.screen.dc, r, RGB(255, 255, 255));
    PaintBackground(finalDC);
    e->Draw(&finalDC, 100, DrawFlag::Presentation, false, nullptr, nullptr);
    EXPECT_FALSE(Play(st, *e, &finalDC));
    EXPECT_EQ(e->GetAnimationState(), 1);
    EXPECT_EQ(e->GetShownLines(), 0);
    EXPECT_PICTURE(st.Screen(), Expected(FrameAndLines(*e, 0, -1)), "frame-first");
    // The show keeps its own page: the frame is in it from now on.
    st.ResetPage();
    {
        CBitmapDC page(&st.screen.dc, &st.page);
        page.SetWindowOrg(-20, -10);
        e->Draw(&page, 100, DrawFlag::Presentation, false, nullptr, nullptr);
    }
    EXPECT_FALSE(Play(st, *e));
    EXPECT_PICTURE(st.Screen(), Expected(FrameAndLines(*e, 0, 0)), "frame-then-1");
    EXPECT_TRUE(Play(st, *e));
    EXPECT_PICTURE(st.Screen(), Expected(FrameAndLines(*e, 0, 1)), "frame-then-2");
}

TEST_F(AppearanceAnimation, StepsBack)
{
    // From the end of three lines back to the frame alone, one line a step.
    auto e = MakeTextFrame(RECT{40, 30, 200, 120}, "Alpha\r\nBeta\r\nGamma", Anim{1, 0, 2, 0});
    EXPECT_FALSE(e->IsAnimationAtEnd());
    ASSERT_TRUE(e->PrepareStepBack());
    EXPECT_EQ(e->GetShownLines(), 3);
    EXPECT_TRUE(e->IsAnimationAtEnd());
    Stage st;
    for (int shown = 2; shown >= 0; --shown)
    {
        st.ResetPage();
        EXPECT_TRUE(Back(st, *e)) << shown;
        EXPECT_EQ(e->GetShownLines(), shown);
        EXPECT_EQ(e->GetAnimationState(), 1);
        EXPECT_FALSE(e->IsAnimationAtEnd());
        EXPECT_PICTURE(st.Screen(), Expected(FrameAndLines(*e, 0, shown - 1)), "back-" + std::to_string(shown));
    }
    const QImage before = st.Screen();
    EXPECT_FALSE(Back(st, *e));
    EXPECT_EQ(e->GetAnimationState(), 1);
    EXPECT_PICTURE(st.Screen(), before, "back-nothing-left");
    // Forward again from there (over the page the step back left) reveals
    // the first line.
    EXPECT_FALSE(Play(st, *e));
    EXPECT_PICTURE(st.Screen(), Expected(FrameAndLines(*e, 0, 0)), "back-then-forward");
}

TEST_F(AppearanceAnimation, StepBackCases)
{
    // A step covers its empty lines: "A", "", "C" steps back from 3 to 2
    // and then to 0.
    auto gap = MakeTextFrame(RECT{40, 30, 200, 120}, "Alpha\r\n\r\nGamma", Anim{1, 0, 2, 0});
    ASSERT_TRUE(gap->PrepareStepBack());
    Stage st;
    EXPECT_TRUE(Back(st, *gap));
    EXPECT_EQ(gap->GetShownLines(), 2);
    EXPECT_TRUE(Back(st, *gap));
    EXPECT_EQ(gap->GetShownLines(), 0);

    // Back from the first revealed line when only empty lines precede it:
    // the first step back leaves the frame and the empty line, the next has
    // nothing to take and leaves the element idle.
    auto lead = MakeTextFrame(RECT{40, 30, 200, 120}, "\r\nBeta\r\nGamma", Anim{1, 0, 2, 0});
    st.ResetPage();
    EXPECT_FALSE(Play(st, *lead));
    EXPECT_EQ(lead->GetShownLines(), 2);
    EXPECT_PICTURE(st.Screen(), Expected(FrameAndLines(*lead, 0, 1)), "lead-forward");
    EXPECT_TRUE(Back(st, *lead));
    EXPECT_EQ(lead->GetShownLines(), 1);
    EXPECT_FALSE(Back(st, *lead));
    EXPECT_EQ(lead->GetAnimationState(), 0);
    EXPECT_EQ(lead->GetShownLines(), 0);

    // All at once: one step back to the frame alone.
    auto all = MakeTextFrame(RECT{40, 30, 200, 120}, "Alpha\r\nBeta", Anim{1, 0, 1, 0});
    ASSERT_TRUE(all->PrepareStepBack());
    st.ResetPage();
    EXPECT_TRUE(Back(st, *all));
    EXPECT_EQ(all->GetShownLines(), 0);
    EXPECT_EQ(all->GetAnimationState(), 0);
    EXPECT_PICTURE(st.Screen(), Expected(FrameAndLines(*all, 0, -1)), "back-all");

    // A flash shown from the start cannot step back.
    auto flash = MakeTextFrame(RECT{40, 30, 200, 120}, "Alpha\r\nBeta", Anim{8, 3, 2, 0});
    ASSERT_TRUE(flash->PrepareStepBack());
    EXPECT_FALSE(Back(st, *flash));
    EXPECT_EQ(flash->GetShownLines(), 0);
    EXPECT_EQ(flash->GetAnimationState(), 0);

    // Disappearing: a step back brings its line back with the later ones.
    auto hide = MakeTextFrame(RECT{40, 30, 200, 120}, "Alpha\r\nBeta\r\nGamma", Anim{1, 1, 2, 0});
    hide->m_nAnimStep[0] = 1;
    hide->m_nAnimStep[1] = 2;
    st.ResetPage();
    EXPECT_TRUE(Back(st, *hide));
    EXPECT_EQ(hide->GetShownLines(), 1);
    EXPECT_PICTURE(st.Screen(), Expected(FrameAndLines(*hide, 1, 2)), "back-hiding");
}

TEST_F(AppearanceAnimation, PendingAndPrepared)
{
    struct Case
    {
        const char* text;
        Anim a;
        int state;
        bool pending;
        bool prepares;
    } cases[] = {
        {"A\nB", {1, 0, 2, 0}, 0, true, true},   {"A\nB", {1, 0, 2, 0}, 1, true, true},
        {"A\nB", {1, 1, 2, 1}, 2, false, false}, {"", {1, 0, 2, 0}, 0, true, false},
        {"A\nB", {1, 0, 0, 0}, 0, false, false}, {"A\nB", {20, 0, 2, 0}, 0, false, false},
    };
    for (const Case& c : cases)
    {
        auto e = MakeTextFrame(RECT{40, 30, 200, 120}, c.text, c.a);
        e->m_nAnimStep[0] = c.state;
        e->m_nAnimStep[1] = 1;
        EXPECT_EQ(e->HasPendingAnimation(), c.pending) << c.text << " " << c.a.effect << " state " << c.state;
        EXPECT_EQ(e->PrepareStepBack(), c.prepares) << c.text << " " << c.a.effect << " state " << c.state;
        if (c.prepares)
        {
            EXPECT_EQ(e->GetAnimationState(), 0);
            EXPECT_EQ(e->GetShownLines(), 2);
            EXPECT_TRUE(e->IsAnimationAtEnd());
        }
        e->ResetAnimation();
        EXPECT_EQ(e->GetAnimationState(), 0);
        EXPECT_EQ(e->GetShownLines(), 0);
        EXPECT_FALSE(e->IsAnimationAtEnd());
    }
    // A card never has text steps.
    auto box = MakeBox(RECT{0, 0, 10, 10}, Anim{1, 0, 2, 0});
    EXPECT_FALSE(box->HasPendingAnimation());
    EXPECT_FALSE(box->PrepareStepBack());
    EXPECT_FALSE(box->IsAnimationAtEnd());
}

TEST_F(AppearanceAnimation, LineExtents)
{
    auto e = MakeTextFrame(RECT{40, 30, 200, 150}, "Alpha\r\nBeta\r\n\r\nDelta", Anim{1, 0, 2, 0});
    // The test face's lines are 20 high from the text area's top.
    const int top = e->GetTextLineExtent(0, 100) - 1 - 20;
    EXPECT_GE(top, 30);
    for (int line = 0; line < 4; ++line)
    {
        EXPECT_EQ(e->GetTextLineExtent(line, 100), top + 20 * (line + 1) + 1) << line;
        EXPECT_EQ(e->GetTextLineExtent(line, 200), 2 * (top + 20 * (line + 1)) + 1) << line;
        EXPECT_EQ(e->GetTextLineExtent(line, 50), (top + 20 * (line + 1)) / 2 + 1) << line;
    }
    // Past the last line: the last.
    EXPECT_EQ(e->GetTextLineExtent(AnimationEndLine, 100), top + 80 + 1);
    EXPECT_EQ(e->m_arrLineBreaks.size(), 4u);
    // The text changed: a line beyond the table measures again.
    e->SetText("Alpha\r\nBeta\r\n\r\nDelta\r\nEpsilon");
    EXPECT_EQ(e->GetTextLineExtent(4, 100), top + 100 + 1);
    // Edited between two runs: a run starts from fresh extents.
    e->GetStyle()->FontSize = 268;
    EXPECT_EQ(e->GetTextLineExtent(1, 100), top + 40 + 1);
    e->ResetAnimation();
    EXPECT_EQ(e->GetTextLineExtent(1, 100), top + 80 + 1);
    // A frame without text answers 1; other kinds 0.
    auto empty = MakeTextFrame(RECT{40, 30, 200, 150}, "", Anim{1, 0, 2, 0});
    EXPECT_EQ(empty->GetTextLineExtent(0, 100), 1);
    auto box = MakeBox(RECT{0, 0, 10, 10}, Anim{1, 0, 0, 0});
    EXPECT_EQ(box->GetTextLineExtent(0, 100), 0);
    auto card = IslandsTestSupport::MakeHeading("Card", 1);
    EXPECT_EQ(card->GetTextLineExtent(0, 100), 0);
}

namespace
{

QImage Pixels(CBitmapDC& dc)
{
    return dc.GetBitmap()->ToImage().convertToFormat(QImage::Format_RGB32);
}

// Every pixel: the mask is black exactly where the image is not.
int MaskMismatches(const QImage& image, const QImage& mask)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
        {
            const bool drawn = (image.pixel(x, y) & 0xFFFFFF) != 0;
            const QRgb m = mask.pixel(x, y) & 0xFFFFFF;
            if (drawn ? m != 0 : m != 0xFFFFFF)
                ++n;
        }
    return n;
}

} // namespace

TEST_F(AppearanceAnimation, ImageAndMaskOfAWholeElement)
{
    RasterFixture ref(10, 10);
    auto e = MakeBox(RECT{40, 30, 140, 90}, Anim{2, 0, 0, 0});
    auto image = e->MakeAppearanceImage(&ref.dc, 100, nullptr);
    auto mask = e->MakeAppearanceMask(&ref.dc, 100, nullptr);
    const CRect r = e->GetUpdateRect(100);
    ASSERT_EQ(image->GetSize(), r.Size());
    ASSERT_EQ(mask->GetSize(), r.Size());
    EXPECT_EQ(image->GetOrigin(), r.TopLeft());
    const QImage img = Pixels(*image), msk = Pixels(*mask);
    EXPECT_EQ(MaskMismatches(img, msk), 0);
    // The image is the element over black.
    RasterFixture plain(r.Width(), r.Height(), RGB(0, 0, 0));
    plain.dc.SetWindowOrg(r.left, r.top);
    e->Draw(&plain.dc, 100, DrawFlag::Presentation, true, nullptr, nullptr);
    EXPECT_PICTURE(img, plain.Pixels(), "image-whole");
    SaveShot(img, "image-whole");
    SaveShot(msk, "mask-whole");

    // At 200 % both follow the zoom.
    auto big = e->MakeAppearanceMask(&ref.dc, 200, nullptr);
    EXPECT_EQ(big->GetSize(), e->GetUpdateRect(200).Size());

    // A text frame: frame, fill and text in the image, all black in the mask.
    auto t = MakeTextFrame(RECT{40, 30, 200, 120}, "Alpha\r\nBeta", Anim{2, 0, 0, 0});
    auto timg = t->MakeAppearanceImage(&ref.dc, 100, nullptr);
    auto tmsk = t->MakeAppearanceMask(&ref.dc, 100, nullptr);
    EXPECT_EQ(MaskMismatches(Pixels(*timg), Pixels(*tmsk)), 0);
    // A frame whose text follows in steps moves without it.
    auto later = MakeTextFrame(RECT{40, 30, 200, 120}, "Alpha\r\nBeta", Anim{2, 0, 2, 1});
    const QImage limg = Pixels(*later->MakeAppearanceImage(&ref.dc, 100, nullptr));
    int textPixels = 0;
    for (int y = 0; y < limg.height(); ++y)
        for (int x = 0; x < limg.width(); ++x)
            textPixels += (limg.pixel(x, y) & 0xFFFFFF) == (qRgb(200, 0, 0) & 0xFFFFFFu);
    EXPECT_EQ(textPixels, 0);
    EXPECT_GT(
        [&] {
            int n = 0;
            const QImage q = Pixels(*timg);
            for (int y = 0; y < q.height(); ++y)
                for (int x = 0; x < q.width(); ++x)
                    n += (q.pixel(x, y) & 0xFFFFFF) == (qRgb(200, 0, 0) & 0xFFFFFFu);
            return n;
        }(),
        0);
    // The element's style is as it was.
    EXPECT_EQ(t->GetStyle()->TextColor, kText);
    EXPECT_EQ(t->GetStyle()->Background, kFill);
}

TEST_F(AppearanceAnimation, ImageOfATransparentElementIsLit)
{
    RasterFixture ref(10, 10);
    auto e = MakeBox(RECT{40, 30, 140, 90}, Anim{2, 0, 0, 0});
    e->GetStyle()->Background = RGB(0, 0, 200);
    e->SetTransparentRate(5);
    auto image = e->MakeAppearanceImage(&ref.dc, 100, nullptr);
    const CRect r = e->GetUpdateRect(100);
    const QImage img = Pixels(*image);
    // Half the fill over white, not over the image's black.
    const QRgb inside = img.pixel(r.Width() / 2, r.Height() / 2) & 0xFFFFFF;
    EXPECT_GE(qRed(inside), 120);
    EXPECT_GE(qBlue(inside), 220);
    EXPECT_EQ(e->GetTransparentRate(), 5);
    EXPECT_EQ(e->GetStyle()->Background, RGB(0, 0, 200));
    // The mask is solid: the moving element hides what it passes over.
    auto mask = e->MakeAppearanceMask(&ref.dc, 100, nullptr);
    EXPECT_EQ(Pixels(*mask).pixel(r.Width() / 2, r.Height() / 2) & 0xFFFFFF, 0u);
    EXPECT_EQ(e->GetTransparentRate(), 5);
}

TEST_F(AppearanceAnimation, ImageAndMaskOfASnapshot)
{
    RasterFixture ref(10, 10);
    auto e = MakeBox(RECT{40, 30, 140, 90}, Anim{2, 0, 0, 0});
    CBitmap snap;
    snap.CreateCompatibleBitmap(&ref.dc, 30, 20, RGB(10, 200, 30));
    auto image = e->MakeAppearanceImage(&ref.dc, 100, &snap);
    auto mask = e->MakeAppearanceMask(&ref.dc, 100, &snap);
    const QImage img = Pixels(*image), msk = Pixels(*mask);
    for (const QPoint p : {QPoint(0, 0), QPoint(29, 19), QPoint(30, 19), QPoint(29, 20), QPoint(60, 40)})
    {
        const bool inSnap = p.x() < 30 && p.y() < 20;
        EXPECT_EQ(img.pixel(p) & 0xFFFFFF, inSnap ? qRgb(10, 200, 30) & 0xFFFFFFu : 0u) << p.x() << "," << p.y();
        EXPECT_EQ(msk.pixel(p) & 0xFFFFFF, inSnap ? 0u : 0xFFFFFFu) << p.x() << "," << p.y();
    }
}

TEST_F(AppearanceAnimation, ImageAndMaskOfAnAnimatedGifShowItsCurrentFrame)
{
    RasterFixture ref(10, 10);
    // 8 x 8 frames in an 80 x 80 body: frame 1 is a green 4 x 4 square at
    // (2, 2) with a transparent 2 x 2 hole at (3, 3).
    auto e = MakePicture(RECT{40, 30, 121, 111}, ThreeFrameGif());
    SetAnimation(*e, Anim{2, 0, 0, 0});
    ASSERT_TRUE(e->IsAnimatedGif());
    e->GetGifAnimation()->m_nCurrentFrame = 1;
    auto image = e->MakeAppearanceImage(&ref.dc, 100, nullptr);
    auto mask = e->MakeAppearanceMask(&ref.dc, 100, nullptr);
    const CRect r = e->GetUpdateRect(100);
    const CRect body = e->GetBodyRect(100, true);
    const QImage img = Pixels(*image), msk = Pixels(*mask);
    auto at = [&](const QImage& q, int gx, int gy) {
        // The middle of GIF pixel (gx, gy) in the body.
        const int x = body.left + (2 * gx + 1) * body.Width() / 16 - r.left;
        const int y = body.top + (2 * gy + 1) * body.Height() / 16 - r.top;
        return q.pixel(x, y) & 0xFFFFFF;
    };
    for (const QPoint g : {QPoint(2, 2), QPoint(5, 5)})
    {
        EXPECT_EQ(at(img, g.x(), g.y()), qRgb(0, 160, 0) & 0xFFFFFFu) << g.x() << "," << g.y();
        EXPECT_EQ(at(msk, g.x(), g.y()), 0u) << g.x() << "," << g.y();
    }
    EXPECT_EQ(at(img, 4, 4), 0u); // the frame's transparent hole
    EXPECT_EQ(at(msk, 4, 4), 0xFFFFFFu);
    EXPECT_EQ(at(img, 0, 0), 0u); // outside the frame
    EXPECT_EQ(at(msk, 0, 0), 0xFFFFFFu);
}

TEST_F(AppearanceAnimation, TextStepImageMaskAndBand)
{
    RasterFixture ref(10, 10);
    auto e = MakeTextFrame(RECT{40, 30, 200, 150}, "Alpha\r\nBeta\r\nGamma", Anim{2, 0, 2, 0});
    e->GetStyle()->BackColor = RGB(255, 255, 0); // switched off for the pictures
    const CRect r = e->GetUpdateRect(100);
    CRect band;
    auto image = e->MakeTextStepImage(&ref.dc, 100, 1, 1, &band);
    auto mask = e->MakeTextStepMask(&ref.dc, 100, 1, 1, nullptr);
    EXPECT_EQ(band, CRect(r.left, e->GetTextLineExtent(0, 100), r.right, e->GetTextLineExtent(1, 100)));
    const QImage img = Pixels(*image), msk = Pixels(*mask);
    EXPECT_EQ(MaskMismatches(img, msk), 0);
    // Only the second line is there, in the text colour.
    int inBand = 0, outside = 0;
    bool textColour = false;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != 0)
            {
                (y + r.top >= band.top && y + r.top < band.bottom ? inBand : outside)++;
                textColour |= (img.pixel(x, y) & 0xFFFFFF) == (qRgb(200, 0, 0) & 0xFFFFFFu);
            }
    EXPECT_GT(inBand, 0);
    EXPECT_EQ(outside, 0);
    EXPECT_TRUE(textColour);
    EXPECT_EQ(e->GetStyle()->BackColor, RGB(255, 255, 0));
    EXPECT_EQ(e->GetStyle()->TextColor, kText);
    SaveShot(img, "text-step-image");
    SaveShot(msk, "text-step-mask");

    // From the first line: the band starts at the update rectangle; the
    // whole text spans to the last line's end.
    e->MakeTextStepImage(&ref.dc, 100, 0, AnimationEndLine, &band);
    EXPECT_EQ(band, CRect(r.left, r.top, r.right, e->GetTextLineExtent(2, 100)));
}

TEST_F(AppearanceAnimation, IslandDrawsItsMembersUnlessTheyWait)
{
    using namespace IslandsTestSupport;
    auto heading = MakeHeading("Island", 1);
    heading->m_ObjectData.Rect = RECT{40, 30, 120, 50};
    auto member = MakeFigure(Rectangle, RECT{10, 40, 60, 80}, kLine, RGB(0, 200, 0));
    auto waiting = MakeFigure(Rectangle, RECT{90, 40, 140, 80}, kLine, RGB(200, 0, 200));
    Adopt(*heading, *member);
    Adopt(*heading, *waiting);
    SetAnimation(*heading, Anim{1, 0, 0, 0});
    SetAnimation(*waiting, Anim{2, 0, 0, 0});
    ASSERT_TRUE(heading->IsIsland());
    auto colourAt = [](const QImage& q, const CRect& rc, const CPoint& origin) {
        return q.pixel(rc.CenterPoint().x - origin.x, rc.CenterPoint().y - origin.y) & 0xFFFFFF;
    };
    const CRect m = member->GetRect(100, true, false, false, true);
    const CRect w = waiting->GetRect(100, true, false, false, true);
    auto draw = [&](DWORD flags) {
        RasterFixture fx(300, 200);
        heading->DrawForAnimation(&fx.dc, 100, flags, true);
        return fx.Pixels();
    };
    // The island's update rectangle, which every copy of the step covers,
    // holds its members.
    CRect both;
    both.UnionRect(&m, &w);
    const CRect update = heading->GetUpdateRect(100);
    CRect u;
    u.UnionRect(&both, &update);
    EXPECT_EQ(u, update);
    const CPoint origin(0, 0);
    QImage q = draw(DrawFlag::Presentation);
    EXPECT_EQ(colourAt(q, m, origin), qRgb(0, 200, 0) & 0xFFFFFFu);
    EXPECT_EQ(colourAt(q, w, origin), 0xFFFFFFu);
    q = draw(0);
    EXPECT_EQ(colourAt(q, w, origin), qRgb(200, 0, 200) & 0xFFFFFFu);
    // Heading and outline only: the members follow in their own steps.
    heading->m_ObjectData.Animation.Property = 1;
    q = draw(DrawFlag::Presentation);
    EXPECT_EQ(colourAt(q, m, origin), 0xFFFFFFu);
}

// An island shown at once brings its members, except one that waits for
// its own step.
TEST_F(AppearanceAnimation, IslandShownAtOnceBringsItsMembers)
{
    using namespace IslandsTestSupport;
    auto heading = MakeHeading("Island", 1);
    heading->m_ObjectData.Rect = RECT{40, 30, 120, 50};
    auto member = MakeFigure(Rectangle, RECT{10, 40, 60, 80}, kLine, RGB(0, 200, 0));
    auto waiting = MakeFigure(Rectangle, RECT{90, 40, 140, 80}, kLine, RGB(200, 0, 200));
    Adopt(*heading, *member);
    Adopt(*heading, *waiting);
    SetAnimation(*heading, Anim{1, 0, 0, 0});
    SetAnimation(*waiting, Anim{1, 0, 0, 0});
    Stage st;
    EXPECT_TRUE(Play(st, *heading));
    const QImage q = st.Screen();
    auto at = [&q](const CRect& rc) { return q.pixel(rc.CenterPoint().x + 20, rc.CenterPoint().y + 10) & 0xFFFFFF; };
    EXPECT_EQ(at(member->GetRect(100, true, false, false, true)), qRgb(0, 200, 0) & 0xFFFFFFu);
    const CRect w = waiting->GetRect(100, true, false, false, true);
    EXPECT_EQ(at(w), Expected(nullptr).pixel(w.CenterPoint().x + 20, w.CenterPoint().y + 10) & 0xFFFFFF);
    SaveShot(q, "effect1-island");
}

} // namespace appearance_animation_test
