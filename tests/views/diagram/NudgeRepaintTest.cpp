// Arrow keys on a real diagram view compose again only where the moved
// elements were and are: over random pages of cards, figures, transparent
// and shadowed elements and lines linked to them, at several zooms and
// scroll positions, every press leaves the window (and every repaint after
// it) with the very pixels that composing the whole visible area again
// gives, while fewer elements are drawn.
#include "bench/CardScene.h"
#include "tests/views/diagram/DiagramHarness.h"

#include "document/UndoStore.h"
#include "foundation/files/TempFiles.h"
#include "framework/win/Keys.h"
#include "model/render/ElementPaint.h"
#include "model/settings/ProgramSettings.h"
#include "views/diagram/DiagramDrawState.h"

#include <QKeyEvent>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace nudge_repaint_test
{

namespace
{

// Counts the elements the passes draw, then draws them as they would be.
int g_nDraws = 0;
ElementPainter g_painters[4] = {};
constexpr int kCountedKinds[4] = {ElementKind::Card, ElementKind::Rectangle, ElementKind::Ellipse,
                                  ElementKind::RoundRect};
template <int I> void CountingPainter(const ElementPaint& paint)
{
    ++g_nDraws;
    if (g_painters[I] != nullptr)
        g_painters[I](paint);
}
constexpr ElementPainter kCounters[4] = {&CountingPainter<0>, &CountingPainter<1>, &CountingPainter<2>,
                                         &CountingPainter<3>};

struct Pictures
{
    std::vector<QImage> shots; // after each press and each end of a burst
    int nDraws = 0;
};

class NudgeRepaintTest : public DiagramHarness
{
protected:
    void SetUp() override
    {
        DiagramHarness::SetUp();
        m_saved = GetProgramSettings();
        GetProgramSettings() = ProgramSettings();
        std::error_code ec;
        std::filesystem::create_directories(GetTempFolder().GetString(), ec);
        for (int i = 0; i < 4; ++i)
        {
            g_painters[i] = GetKindPainter(kCountedKinds[i]);
            SetKindPainter(kCountedKinds[i], kCounters[i]);
        }
    }
    void TearDown() override
    {
        for (int i = 0; i < 4; ++i)
            SetKindPainter(kCountedKinds[i], g_painters[i]);
        CDiagramDrawState::Get().bRecomposeDamageOnly = true;
        BYTE none[256] = {};
        SetKeyboardState(none);
        GetProgramSettings() = m_saved;
        DiagramHarness::TearDown();
    }

    // A page from the seed: overlapping cards and figures, some
    // transparent or shadowed, lines linked between them, about a third of
    // it selected; some of it beyond the window.
    void BuildPage(unsigned seed)
    {
        std::mt19937 rng(seed);
        auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        std::vector<COlvoObject*> shapes;
        int nShapes = pick(20, 40);
        for (int i = 0; i < nShapes; ++i)
        {
            const int x = pick(0, 980), y = pick(0, 760);
            const CRect rc(x, y, x + pick(30, 140), y + pick(24, 90));
            const COLORREF fill = RGB(pick(120, 255), pick(120, 255), pick(120, 255));
            COlvoObject* p = nullptr;
            if (pick(0, 2) == 0)
            {
                const std::string text = "Card " + std::to_string(i) + " 工程";
                const StyleData style = CardScene::CardStyle(fill, pick(0, 3) == 0 ? 1 : 0);
                p = CardScene::MakeCard(rc, style, 8, 2, Utf8ToCp932(text.c_str())).release();
                m_doc->AddObject(p);
            }
            else
            {
                const int kinds[] = {ElementKind::Rectangle, ElementKind::Ellipse, ElementKind::RoundRect};
                p = AddElement(kinds[pick(0, 2)], rc);
                p->SetStyleBackground(fill);
                if (pick(0, 4) == 0)
                {
                    p->GetStyle()->Shadow = 1;
                    p->GetStyle()->Depth = 4;
                }
            }
            if (pick(0, 5) == 0)
                p->SetTransparentRate(pick(2, 7));
            shapes.push_back(p);
        }
        // A table keeps a picture of itself, made over what the target held.
        if (pick(0, 3) == 0)
        {
            const int x = pick(0, 600), y = pick(0, 500);
            COlvoObject* pTable = AddElement(ElementKind::Table, CRect(x, y, x + 200, y + 120));
            pTable->SetStyleBackground(RGB(255, 255, 255));
            shapes.push_back(pTable);
        }
        nShapes = static_cast<int>(shapes.size());
        const int nLines = pick(0, 6);
        for (int i = 0; i < nLines; ++i)
        {
            COlvoObject* pFrom = shapes[static_cast<size_t>(pick(0, nShapes - 1))];
            COlvoObject* pTo = shapes[static_cast<size_t>(pick(0, nShapes - 1))];
            if (pFrom == pTo)
                continue;
            const CPoint a = pFrom->GetRect(100, true, false, false, true).CenterPoint();
            const CPoint b = pTo->GetRect(100, true, false, false, true).CenterPoint();
            COlvoObject* pLine = AddElement(ElementKind::ConnectLine, CRect(a, b));
            pLine->SetLinkFrom(pFrom, 0);
            pLine->SetLinkTo(pTo, 0);
            pLine->RecalcLinkLine();
        }
        for (COlvoObject* p = m_doc->GetCurrentPage()->GetFirstObject(); p != nullptr; p = p->GetNext())
            p->SetSelect(pick(0, 2) == 0);
        m_zoom = std::vector<int>{100, 150, 75, 50}[static_cast<size_t>(pick(0, 3))];
        m_scroll = CPoint(pick(0, 1) * pick(0, 120), pick(0, 1) * pick(0, 120));
        // Steps from one pixel (no grid) to 32, times 4 or 10 with Ctrl or
        // Shift.
        int nUnit = 0, nType = 0, nStep = 0;
        COLORREF color = 0;
        m_doc->GetGrid(&nUnit, &nType, &nStep, &color);
        m_doc->SetGrid(pick(0, 3) != 0 ? 1 : 0, 0, nType, pick(0, 3), color);
        m_presses.clear();
        const Qt::Key keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
        const int nPresses = pick(6, 10);
        for (int i = 0; i < nPresses; ++i)
        {
            const int nMods = pick(0, 9);
            const Qt::KeyboardModifiers mods = nMods == 0   ? Qt::ShiftModifier
                                               : nMods == 1 ? Qt::ControlModifier
                                                            : Qt::KeyboardModifiers();
            m_presses.push_back({keys[pick(0, 3)], mods, pick(0, 3) == 0});
        }
    }

    // A press and release as the toolkit delivers them, with the modifier
    // keys' own, so the keyboard state follows.
    void Press(Qt::Key key, Qt::KeyboardModifiers mods) { QTest::keyClick(ViewWidget(), key, mods); }

    // The page of the seed on a fresh document and view, pressed through
    // the seed's keys one way or the other.
    Pictures Run(unsigned seed, bool bChangesOnly)
    {
        return Run([this, seed] { BuildPage(seed); }, bChangesOnly);
    }
    Pictures Run(const std::function<void()>& build, bool bChangesOnly)
    {
        CloseView();
        m_doc = std::make_unique<COlvoDoc>();
        m_doc->m_bAutoDelete = FALSE;
        build();
        CDiagramView& view = OpenDiagram(CSize(640, 480));
        m_doc->SetPercentage(m_zoom);
        view.UpdateScrollBars(false, nullptr, nullptr);
        view.SetScrollPosition(false, m_scroll.x, false);
        view.SetScrollPosition(true, m_scroll.y, false);
        view.SyncSelection();
        CDiagramDrawState::Get().bRecompose = true;
        view.Invalidate(FALSE);
        PumpPending();
        CDiagramDrawState::Get().bRecomposeDamageOnly = bChangesOnly;
        Pictures out;
        out.shots.push_back(ShownDrawingArea());
        g_nDraws = 0;
        for (const KeyPress& k : m_presses)
        {
            Press(k.key, k.mods);
            out.nDraws += g_nDraws;
            out.shots.push_back(WindowDrawingArea());
            g_nDraws = 0;
            // A repaint shows the composition as the press left it.
            out.shots.push_back(ShownDrawingArea());
            if (k.bEndBurst)
            {
                view.OnTimer(CDiagramView::kKeyboardMoveTimer);
                out.shots.push_back(ShownDrawingArea());
            }
            g_nDraws = 0;
        }
        CUndoStore::WaitForWriters();
        out.shots.push_back(FreshRender());
        return out;
    }

    struct KeyPress
    {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool bEndBurst;
    };
    std::vector<KeyPress> m_presses;
    int m_zoom = 100;
    CPoint m_scroll;
    ProgramSettings m_saved;
};

// The first picture where the two ways differ, saved for a person to see.
void ExpectSamePictures(const Pictures& whole, const Pictures& changed, const std::string& what)
{
    ASSERT_EQ(whole.shots.size(), changed.shots.size()) << what;
    for (size_t i = 0; i < whole.shots.size(); ++i)
    {
        EXPECT_FALSE(whole.shots[i].isNull());
        if (whole.shots[i] != changed.shots[i])
        {
            ADD_FAILURE() << what << ", picture " << i;
            SaveShot(whole.shots[i], "nudge-whole-" + what + "-" + std::to_string(i));
            SaveShot(changed.shots[i], "nudge-changed-" + what + "-" + std::to_string(i));
            return;
        }
    }
}

TEST_F(NudgeRepaintTest, EveryPressShowsThePixelsOfAWholeRecompositionOverRandomPages)
{
    int nFewer = 0;
    constexpr unsigned kSeeds = 24;
    for (unsigned seed = 1; seed <= kSeeds; ++seed)
    {
        const Pictures whole = Run(seed, false);
        const Pictures changed = Run(seed, true);
        ExpectSamePictures(whole, changed, "seed-" + std::to_string(seed) + "-zoom-" + std::to_string(m_zoom));
        EXPECT_LE(changed.nDraws, whole.nDraws) << "seed " << seed;
        if (changed.nDraws < whole.nDraws)
            ++nFewer;
        if (seed == 1)
            SaveShot(changed.shots[changed.shots.size() - 2], "nudge-random-page");
    }
    // Pages with a table nearby compose whole; the others draw fewer.
    EXPECT_GE(nFewer, static_cast<int>(kSeeds / 3));
}

} // namespace

// Selected figures just outside each edge of the window, which only their
// marks reach into, and others straddling the edges, moved in and out.
TEST_F(NudgeRepaintTest, MarksReachingInFromBeyondTheWindowStillShow)
{
    for (int nZoom : {100, 150})
    {
        auto build = [this, nZoom] {
            m_zoom = nZoom;
            m_scroll = CPoint(40, 30);
            // The window shows page pixels from the scroll position on, some
            // 620 by 440 of them; 100 % units are page pixels over the zoom.
            auto at = [nZoom](int px) { return px * 100 / nZoom; };
            auto add = [&](int nKind, int x, int y, int w, int h) {
                AddElement(nKind, CRect(at(x), at(y), at(x + w), at(y + h)))->SetSelect(true);
            };
            for (int d = 0; d < 40; d += 3)
            {
                add(ElementKind::Rectangle, 40 - 30 - d, 60 + 9 * d, 30, 6);
                add(ElementKind::Ellipse, 60 + 12 * d, 30 - 20 - d, 10, 20);
            }
            for (int d = 0; d < 120; d += 4)
            {
                add(ElementKind::RoundRect, 580 + d, 40 + 3 * d, 30, 8);
                add(ElementKind::Rectangle, 100 + 4 * d, 420 + d, 12, 20);
            }
            m_presses = {{Qt::Key_Left, Qt::KeyboardModifiers(), false},
                         {Qt::Key_Up, Qt::ShiftModifier, true},
                         {Qt::Key_Right, Qt::ControlModifier, false},
                         {Qt::Key_Down, Qt::KeyboardModifiers(), true}};
        };
        const Pictures whole = Run(build, false);
        const Pictures changed = Run(build, true);
        ExpectSamePictures(whole, changed, "edges-zoom-" + std::to_string(nZoom));
    }
}

// A press while the window cannot paint leaves its damage to a whole
// composition: shown again, the window holds what composing everything
// gives, and so does a repaint from the buffer.
TEST_F(NudgeRepaintTest, APressTheWindowDidNotPaintIsComposedWholeWhenItShows)
{
    for (bool bChangesOnly : {false, true})
    {
        Run(3, bChangesOnly);
        m_pDiagram->ShowWindow(SW_HIDE);
        Press(Qt::Key_Right, Qt::NoModifier);
        Press(Qt::Key_Down, Qt::ShiftModifier);
        m_pDiagram->ShowWindow(SW_SHOW);
        PumpPending();
        const QImage shown = ShownDrawingArea();
        EXPECT_TRUE(CDiagramDrawState::Get().damage.empty());
        m_pDiagram->Invalidate(FALSE);
        EXPECT_EQ(ShownDrawingArea(), shown) << bChangesOnly;
        m_pDiagram->OnTimer(CDiagramView::kKeyboardMoveTimer);
        EXPECT_EQ(ShownDrawingArea(), FreshRender()) << bChangesOnly;
    }
}

} // namespace nudge_repaint_test
