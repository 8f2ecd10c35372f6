// The slide show's element animation steps on a 1024 x 768 show of a real
// document, driven by keys on the test clock: what each Motion leaves after
// a step and at the next one, hiding elements, a text revealed line by line
// and taken back, a chain of steps that start one another, the automatic
// show and the show without animations, a page left backwards and reached
// again, the magnified picture of done steps, and an animated picture that
// runs on across a step. Every step is checked pixel for pixel, window and
// buffer, against a plain drawing of what it shows.
#include "views/presentation/SlideShowWnd.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/ProgramElementServices.h"
#include "document/UndoStore.h"
#include "foundation/image/BitmapDC.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/Dc.h"
#include "framework/os/Profile.h"
#include "framework/os/TestClock.h"
#include "framework/win/Keys.h"
#include "framework/win/PaintDc.h"
#include "model/element/GifAnimation.h"
#include "model/element/OlvoObject.h"
#include "model/render/DrawFlags.h"
#include "model/render/ElementPaint.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/SettingsProfile.h"
#include "resources/Program/ProgramResources.h"
#include "resources/Program/SlideShowResources.h"
#include "tests/model/element/PictureTestSupport.h"
#include "tests/support/Japanese.h"
#include "tests/support/KeyInput.h"
#include "tests/support/MouseInput.h"
#include "tests/support/QtApp.h"
#include "views/PageDrawing.h"
#include "views/presentation/PageTransition.h"

#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace animation_steps_test
{

namespace
{

const CRect kScreen(0, 0, 1024, 768);
constexpr COLORREF kRed = RGB(220, 30, 30);
constexpr COLORREF kGreen = RGB(30, 160, 30);
constexpr COLORREF kBlue = RGB(30, 30, 220);
constexpr COLORREF kYellow = RGB(230, 200, 0);

void SaveShot(const QImage& image, const std::string& name)
{
    const std::filesystem::path dir = std::filesystem::path(TIVANE_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    image.save(QString::fromStdString((dir / (name + ".png")).string()));
}

// How the plain drawing shows an element: as it is, not at all, dimmed, its
// frame alone, or its frame with its first n lines.
struct Look
{
    enum Kind
    {
        Normal,
        Hidden,
        Dimmed,
        Lines,
    } kind = Normal;
    int nLines = 0;
};
constexpr Look kNormal{Look::Normal};
constexpr Look kHidden{Look::Hidden};
constexpr Look kDimmed{Look::Dimmed};
Look Lines(int n)
{
    return Look{Look::Lines, n};
}

class AnimationSteps : public ::testing::Test
{
protected:
    // Each case of a table on a document and show of its own.
    void Fresh(bool bFirst)
    {
        if (bFirst)
            return;
        TearDown();
        SetUp();
    }

    void SetUp() override
    {
        EnsureQtApp();
        SetElementServices(&m_services);
        OpenProgramProfile();
        GetProgramSettings() = ProgramSettings();
        RegisterKindPainters();
        RegisterProgramResources();
        CPageTransition::SetFixedFrameCount(2);
        m_pDoc = std::make_unique<COlvoDoc>();
        m_pDoc->m_bAutoDelete = FALSE;
        const std::string path =
            (std::filesystem::path(TIVANE_SOURCE_DIR) / "samples" / "affinity-diagram.tvx").string();
        ASSERT_TRUE(m_pDoc->OnOpenDocument(path.c_str()));
        // Two blank pages of their own make the show's range.
        m_nFirst = m_pDoc->GetPageCount();
        m_pDoc->InsertPage(m_nFirst, "one");
        m_pDoc->InsertPage(m_nFirst + 1, "two");
        PresentationData& data = m_pDoc->GetPresentationData();
        data.Options = PresentationData::OptionRange;
        data.FirstPage = m_nFirst;
        data.LastPage = m_nFirst + 1;
        data.TransitionEffect = 0;
        data.PageInterval = 0;
        m_pDoc->GetPageList().SetCurrent(m_nFirst);
    }
    void TearDown() override
    {
        m_pShow.reset();
        m_pDoc.reset();
        CPageTransition::SetFixedFrameCount(0);
        CUndoStore::WaitForWriters();
        CloseProfile();
        SetElementServices(nullptr);
    }

    // A filled rectangle on the current page that appears (or hides) at
    // once by its own step.
    COlvoObject* AddBox(RECT rc, COLORREF fill, int nEffect = 1, int nConfig = 0, int nMotion = 0,
                        int nKind = ElementKind::Rectangle)
    {
        auto* p = new COlvoObject(nKind, &m_pDoc->GetStyleTable());
        p->SetRect(rc);
        p->m_ObjectData.DiagramStyle.Background = fill;
        Animate(*p, nEffect, nConfig, nMotion);
        m_pDoc->AddObject(p);
        return p;
    }
    static void Animate(COlvoObject& e, int nEffect, int nConfig, int nMotion, int nProperty = 0)
    {
        AnimationData& a = e.m_ObjectData.Animation;
        a.Effect = static_cast<BYTE>(nEffect);
        a.Config = static_cast<BYTE>(nConfig);
        a.Motion = static_cast<BYTE>(nMotion);
        a.Property = static_cast<BYTE>(nProperty);
    }
    static void StartsBy(COlvoObject& e, int nInterval)
    {
        e.m_ObjectData.Animation.Auto = 1;
        e.m_ObjectData.Animation.Interval = static_cast<SHORT>(nInterval);
    }

    CSlideShowWnd& Start()
    {
        m_pShow = std::make_unique<CSlideShowWnd>(m_pDoc.get());
        EXPECT_TRUE(m_pShow->Create(WS_VISIBLE, kScreen));
        Settle();
        return *m_pShow;
    }
    void Settle()
    {
        ASSERT_TRUE(
            PumpUntil([&] { return m_pShow->GetWaitingAdvances() == 0 && !m_pShow->GetOtherBuffer().IsBusy(); }));
        PumpPending();
    }
    void Key(int key)
    {
        SendKey(m_pShow->GetWidget(), key);
        Settle();
    }

    // The window as a plain drawing shows the current page with each
    // element as asked (those not named as they are).
    QImage Plain(const std::map<COlvoObject*, Look>& looks)
    {
        const SlideGeometry& g = m_pShow->GetGeometry();
        CBitmapDC dc(nullptr, kScreen.Width(), kScreen.Height(), RGB(0, 0, 0));
        COlvoPage& page = *m_pDoc->GetPage(m_nFirst + m_pShow->GetCurrentPage());
        const CRect paper = g.PaperRect();
        dc.FillSolidRect(&paper, RGB(255, 255, 255));
        DrawPageBackground(&dc, paper, CPageDrawing::BackgroundOf(page), g.nZoom, DrawFlag::ClipboardBitmap);
        dc.IntersectClipRect(&paper);
        dc.SetWindowOrg(-(g.nLeft + g.x0), -(g.nTop + g.y0));
        for (COlvoObject* p = page.GetFirstObject(); p != nullptr; p = p->GetNext())
        {
            const auto it = looks.find(p);
            const Look look = it != looks.end() ? it->second : kNormal;
            switch (look.kind)
            {
            case Look::Normal:
                p->DrawCombined(&dc, g.nZoom, DrawFlag::Presentation, true, nullptr, nullptr, false);
                break;
            case Look::Dimmed:
                p->DrawCombined(&dc, g.nZoom, DrawModeDragPreview, true, nullptr, nullptr, false);
                break;
            case Look::Lines:
                p->Draw(&dc, g.nZoom, DrawFlag::Presentation, false, nullptr, nullptr);
                if (look.nLines > 0)
                    p->DrawStringInBox(&dc, p->GetText(), g.nZoom, DrawFlag::Presentation, 0, look.nLines - 1);
                break;
            case Look::Hidden:
                break;
            }
        }
        return dc.GetBitmap()->ToImage();
    }

    // Pixels of the paper that differ between the two pictures.
    int Differences(const QImage& a, const QImage& b)
    {
        const CRect paper = m_pShow->GetGeometry().PaperRect();
        int n = 0;
        for (int y = paper.top; y < paper.bottom; ++y)
            for (int x = paper.left; x < paper.right; ++x)
                n += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF) ? 1 : 0;
        return n;
    }
    // What the window shows now, read without a repaint (which would
    // restart its live pictures).
    QImage Window()
    {
        CClientDC dc(m_pShow.get());
        const QImage* pPixels = dc.GetPixels();
        return pPixels != nullptr ? pPixels->convertToFormat(QImage::Format_RGB32) : QImage();
    }
    QImage Grab() { return m_pShow->GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QImage Buffer() { return m_pShow->GetCurrentBuffer().GetImage()->ToImage(); }

    // The window and the buffer behind it both show the plain drawing.
    void ExpectShows(const std::map<COlvoObject*, Look>& looks, const std::string& where, bool bBuffer = true)
    {
        SCOPED_TRACE(where);
        PumpPending();
        const QImage expected = Plain(looks);
        if (Differences(Window(), expected) != 0)
        {
            const std::filesystem::path dir = std::filesystem::path(TIVANE_BINARY_DIR) / "screenshots";
            std::filesystem::create_directories(dir);
            Window().save(QString::fromStdString((dir / "animation-steps-failed-actual.png").string()));
            expected.save(QString::fromStdString((dir / "animation-steps-failed-expected.png").string()));
        }
        EXPECT_EQ(Differences(Window(), expected), 0);
        if (bBuffer)
        {
            EXPECT_EQ(Differences(Buffer(), expected), 0);
        }
    }

    CProgramElementServices m_services;
    std::unique_ptr<COlvoDoc> m_pDoc;
    std::unique_ptr<CSlideShowWnd> m_pShow;
    int m_nFirst = 0;
};

TEST_F(AnimationSteps, EachMotionLeavesTheElementAsItSaysAfterItsStepAndAtTheNext)
{
    struct Case
    {
        int nMotion;
        Look afterOwn;  // once its own step has played
        Look afterNext; // once the next step has played
        DWORD dwPause;  // slept during its own step
    };
    const Case cases[] = {
        {0, kNormal, kNormal, 0},
        {1, kDimmed, kDimmed, 100},
        {2, kNormal, kDimmed, 0},
        {3, kHidden, kHidden, 100},
        {4, kNormal, kHidden, 0},
        // A Motion past the list acts as 0.
        {9, kNormal, kNormal, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nMotion);
        Fresh(&c == cases);
        CTestClock clock;
        // A card: dimmed, it loses its fill.
        COlvoObject* a = AddBox(RECT{100, 100, 300, 220}, kRed, 1, 0, c.nMotion, ElementKind::Card);
        // Overlapping the first, drawn after it.
        COlvoObject* b = AddBox(RECT{250, 180, 420, 300}, kBlue);
        CSlideShowWnd& show = Start();
        ASSERT_EQ(show.GetSteps(), (std::vector<WORD>{static_cast<WORD>(a->GetID()), static_cast<WORD>(b->GetID())}));
        ExpectShows({{a, kHidden}, {b, kHidden}}, "at the start");

        const DWORD dwSlept = clock.GetSleptTime();
        Key(Qt::Key_Return);
        EXPECT_EQ(show.GetStepIndex(), 1);
        EXPECT_EQ(clock.GetSleptTime() - dwSlept, c.dwPause);
        ExpectShows({{a, c.afterOwn}, {b, kHidden}}, "after its own step");
        // A repaint shows the page as it stands.
        show.Invalidate(FALSE);
        show.UpdateWindow();
        ExpectShows({{a, c.afterOwn}, {b, kHidden}}, "repainted");
        if (c.nMotion == 0)
            SaveShot(Grab(), "animation-steps-first-shown");

        Key(Qt::Key_Return);
        EXPECT_EQ(show.GetStepIndex(), 2);
        ExpectShows({{a, c.afterNext}, {b, kNormal}}, "after the next step");
        if (c.nMotion == 2)
            SaveShot(Grab(), "animation-steps-dimmed-at-next");

        // No step left: the next page.
        Key(Qt::Key_Return);
        EXPECT_EQ(show.GetCurrentPage(), 1);
        m_pShow.reset();
    }
}

TEST_F(AnimationSteps, HidingElementsStayShowOrWaitAsTheirMotionSays)
{
    struct Case
    {
        int nEffect, nConfig, nMotion;
        Look atStart;
        Look afterStep;
        DWORD dwPause;
    };
    const Case cases[] = {
        // Shown from the start; shown once the previous step has ended
        // (here: when the page shows); shown just before its own step, for
        // 500 ms.
        {1, 1, 0, kNormal, kHidden, 0},
        {1, 1, 1, kNormal, kHidden, 0},
        {1, 1, 2, kHidden, kHidden, 500},
        // A flash ends on the element, whichever variant; the pause is the
        // flash's own (1,050 ms in 100 ms periods).
        {8, 4, 0, kNormal, kNormal, 1100},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nEffect * 100 + c.nMotion);
        Fresh(&c == cases);
        CTestClock clock;
        COlvoObject* a = AddBox(RECT{100, 100, 300, 220}, kGreen, c.nEffect, c.nConfig, c.nMotion);
        COlvoObject* still = AddBox(RECT{400, 100, 500, 200}, kYellow, 0);
        CSlideShowWnd& show = Start();
        // Shown once the previous step ended is drawn over the page, not
        // into its picture.
        ExpectShows({{a, c.atStart}, {still, kNormal}}, "at the start", c.nMotion != 1);
        const DWORD dwSlept = clock.GetSleptTime();
        Key(Qt::Key_Return);
        EXPECT_EQ(clock.GetSleptTime() - dwSlept, c.dwPause);
        ExpectShows({{a, c.afterStep}}, "after its step");
        // Back: it stands again as the page started, unless it waits to
        // show just before its own step.
        Key(Qt::Key_Backspace);
        EXPECT_EQ(show.GetStepIndex(), 0);
        ExpectShows({{a, c.nMotion == 2 ? kHidden : kNormal}}, "back");
        m_pShow.reset();
    }
}

TEST_F(AnimationSteps, ATextRevealedLineByLineTakesAnAdvancePerLineAndGoBackTakesOneBack)
{
    struct Case
    {
        int nMotion;
        Look atStart;
        int nFrameSteps; // Advances that show the frame before the lines
    };
    // The frame shown from the start, or shown by a step of its own.
    const Case cases[] = {{0, Lines(0), 0}, {1, kHidden, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nMotion);
        Fresh(&c == cases);
        CTestClock clock;
        auto* pText = new COlvoObject(ElementKind::TextBox, &m_pDoc->GetStyleTable());
        pText->SetRect(RECT{80, 80, 520, 260});
        pText->SetText(J("一行目の文\r\n二行目の文\r\n三行目の文"));
        Animate(*pText, 1, 0, c.nMotion, 2);
        m_pDoc->AddObject(pText);
        CSlideShowWnd& show = Start();
        ExpectShows({{pText, c.atStart}}, "start");
        for (int n = 0; n < c.nFrameSteps; ++n)
        {
            Key(Qt::Key_Return);
            ExpectShows({{pText, Lines(0)}}, "frame alone");
        }
        for (int n = 1; n <= 3; ++n)
        {
            Key(Qt::Key_Return);
            EXPECT_EQ(show.GetCurrentPage(), 0);
            ExpectShows({{pText, Lines(n)}}, "lines " + std::to_string(n));
        }
        if (c.nMotion == 0)
            SaveShot(Grab(), "animation-steps-text-lines");
        EXPECT_EQ(show.GetStepIndex(), 1);
        // Back inside the text, a line at a time.
        Key(Qt::Key_Backspace);
        ExpectShows({{pText, Lines(2)}}, "one line back");
        Key(Qt::Key_Backspace);
        ExpectShows({{pText, Lines(1)}}, "two lines back");
        // And forward again from there.
        Key(Qt::Key_Return);
        ExpectShows({{pText, Lines(2)}}, "forward again");
        Key(Qt::Key_Return);
        Key(Qt::Key_Return);
        EXPECT_EQ(show.GetCurrentPage(), 1);
        m_pShow.reset();
    }
}

TEST_F(AnimationSteps, AChainOfStepsThatStartOneAnotherPlaysInARowAndGoesBackAsOne)
{
    struct Case
    {
        int nInterval;       // as stored
        DWORD dwAfter;       // ms after the first step that the second starts
        bool bGoesBackAsOne; // one Backspace returns to before the first
    };
    // The window layer's timers run at least 10 ms; stored intervals take
    // the bounds 0 and 999 s.
    const Case cases[] = {{0, 10, true}, {-7, 10, true}, {2, 2000, false}, {1500, 999000, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nInterval);
        Fresh(&c == cases);
        CTestClock clock;
        COlvoObject* a = AddBox(RECT{100, 100, 200, 200}, kRed);
        COlvoObject* b = AddBox(RECT{220, 100, 320, 200}, kGreen);
        COlvoObject* d = AddBox(RECT{340, 100, 440, 200}, kBlue);
        StartsBy(*b, c.nInterval);
        StartsBy(*d, c.nInterval);
        CSlideShowWnd& show = Start();
        Key(Qt::Key_Return);
        EXPECT_EQ(show.GetStepIndex(), 1);
        clock.Advance(c.dwAfter - 1);
        EXPECT_EQ(show.GetStepIndex(), 1);
        clock.Advance(1);
        EXPECT_EQ(show.GetStepIndex(), 2);
        clock.Advance(c.dwAfter);
        EXPECT_EQ(show.GetStepIndex(), 3);
        ExpectShows({}, "all shown");
        Key(Qt::Key_Backspace);
        if (c.bGoesBackAsOne)
        {
            EXPECT_EQ(show.GetStepIndex(), 0);
            ExpectShows({{a, kHidden}, {b, kHidden}, {d, kHidden}}, "back before the first");
            // Nothing starts by itself from there: the first waits for a key.
            clock.Advance(5000);
            EXPECT_EQ(show.GetStepIndex(), 0);
        }
        else
        {
            EXPECT_EQ(show.GetStepIndex(), 2);
            ExpectShows({{d, kHidden}}, "back before the last");
        }
        m_pShow.reset();
    }
}

TEST_F(AnimationSteps, TheAutomaticShowIgnoresAutoAndWithoutAnimationsEverythingShows)
{
    // The automatic show: the page interval drives every step.
    {
        CTestClock clock;
        m_pDoc->GetPresentationData().Options |= PresentationData::OptionAutomatic;
        COlvoObject* a = AddBox(RECT{100, 100, 200, 200}, kRed);
        StartsBy(*a, 0);
        CSlideShowWnd& show = Start();
        ExpectShows({{a, kHidden}}, "automatic, at the start");
        // A repaint starts the page interval anew.
        show.Invalidate(FALSE);
        show.UpdateWindow();
        clock.Advance(990);
        EXPECT_EQ(show.GetStepIndex(), 0);
        clock.Advance(10);
        Settle();
        EXPECT_EQ(show.GetStepIndex(), 1);
        EXPECT_EQ(show.GetCurrentPage(), 0);
        ExpectShows({}, "automatic, after the interval");
        m_pShow.reset();
    }
    // No animations: everything is there and Enter changes the page.
    Fresh(false);
    m_pDoc->GetPresentationData().Options |= PresentationData::OptionNoAnimation;
    COlvoObject* a = AddBox(RECT{100, 100, 200, 200}, kRed);
    AddBox(RECT{150, 150, 300, 260}, kGreen, 1, 1, 2);
    StartsBy(*a, 0);
    CSlideShowWnd& show = Start();
    EXPECT_TRUE(show.GetSteps().empty());
    ExpectShows({}, "no animations");
    Key(Qt::Key_Return);
    EXPECT_EQ(show.GetCurrentPage(), 1);
}

TEST_F(AnimationSteps, StepsFollowThePresentationOrderThenThePageAndSkipUnknownEffects)
{
    COlvoObject* a = AddBox(RECT{100, 100, 200, 200}, kRed);
    COlvoObject* b = AddBox(RECT{220, 100, 320, 200}, kGreen);
    COlvoObject* c = AddBox(RECT{340, 100, 440, 200}, kBlue);
    // An effect past the table is none: on the page from the start, no step.
    COlvoObject* d = AddBox(RECT{460, 100, 560, 200}, kYellow, 13);
    COlvoPage& page = *m_pDoc->GetPage(m_nFirst);
    page.GetPresentationOrder() = {static_cast<WORD>(c->GetID()), 0x7FFF, static_cast<WORD>(a->GetID()),
                                   static_cast<WORD>(c->GetID())};
    CSlideShowWnd& show = Start();
    EXPECT_EQ(show.GetSteps(), (std::vector<WORD>{static_cast<WORD>(c->GetID()), static_cast<WORD>(a->GetID()),
                                                  static_cast<WORD>(b->GetID())}));
    ExpectShows({{a, kHidden}, {b, kHidden}, {c, kHidden}, {d, kNormal}}, "start");
    Key(Qt::Key_Return);
    ExpectShows({{a, kHidden}, {b, kHidden}}, "the first of the order");
}

TEST_F(AnimationSteps, AnIslandsMembersWaitForItsStep)
{
    COlvoObject* pHead = AddBox(RECT{100, 100, 260, 140}, kYellow, 1, 0, 0, ElementKind::Card);
    pHead->SetText(J("島"));
    std::vector<COlvoObject*> members;
    for (int k = 0; k < 2; ++k)
        if (COlvoObject* pChild = m_pDoc->AddChildCard(pHead))
        {
            pChild->SetText(J("子"));
            members.push_back(pChild);
        }
    ASSERT_EQ(members.size(), 2u);
    pHead->UpdateSiblingLevels();
    ASSERT_TRUE(pHead->IsIsland());
    COlvoObject* later = AddBox(RECT{500, 100, 600, 200}, kBlue);
    CSlideShowWnd& show = Start();
    // Only the island and the box have steps; the members come with it.
    EXPECT_EQ(show.GetSteps().size(), 2u);
    ExpectShows({{pHead, kHidden}, {members[0], kHidden}, {members[1], kHidden}, {later, kHidden}}, "start");
    Key(Qt::Key_Return);
    ExpectShows({{later, kHidden}}, "the island with its members");
    SaveShot(Grab(), "animation-steps-island");
    Key(Qt::Key_Return);
    ExpectShows({}, "all");
    // Back over the box: the island and its members stay.
    Key(Qt::Key_Backspace);
    ExpectShows({{later, kHidden}}, "back over the box");
}

TEST_F(AnimationSteps, AnIslandShownWithoutItsMembersPlaysBeneathThoseShownBefore)
{
    COlvoObject* pHead = AddBox(RECT{100, 100, 260, 140}, kYellow, 1, 0, 0, ElementKind::Card);
    pHead->SetText(J("島"));
    // Its heading and outline only: the members have steps of their own.
    pHead->m_ObjectData.Animation.Property = 1;
    COlvoObject* pFirst = m_pDoc->AddChildCard(pHead);
    COlvoObject* pSecond = m_pDoc->AddChildCard(pHead);
    ASSERT_TRUE(pFirst != nullptr && pSecond != nullptr);
    pFirst->SetText(J("先"));
    pSecond->SetText(J("後"));
    Animate(*pFirst, 1, 0, 0);
    Animate(*pSecond, 1, 0, 0);
    pHead->UpdateSiblingLevels();
    m_pDoc->GetPage(m_nFirst)->GetPresentationOrder() = {
        static_cast<WORD>(pFirst->GetID()), static_cast<WORD>(pHead->GetID()), static_cast<WORD>(pSecond->GetID())};
    CSlideShowWnd& show = Start();
    ExpectShows({{pHead, kHidden}, {pFirst, kHidden}, {pSecond, kHidden}}, "start");
    Key(Qt::Key_Return);
    ExpectShows({{pHead, kHidden}, {pSecond, kHidden}}, "the first member");
    Key(Qt::Key_Return);
    ExpectShows({{pSecond, kHidden}}, "the island over it");
    Key(Qt::Key_Return);
    ExpectShows({}, "the second member");
    EXPECT_EQ(show.GetStepIndex(), 3);
}

TEST_F(AnimationSteps, TheToolbarHoldsAStepThatStartsByItselfAndHidingItStartsItAgain)
{
    CTestClock clock;
    AddBox(RECT{100, 100, 200, 200}, kRed);
    COlvoObject* b = AddBox(RECT{220, 100, 320, 200}, kGreen);
    StartsBy(*b, 2);
    CSlideShowWnd& show = Start();
    Key(Qt::Key_Return);
    show.ShowToolbar();
    PumpPending();
    ASSERT_TRUE(show.IsToolbarShown());
    clock.Advance(2500);
    EXPECT_EQ(show.GetStepIndex(), 1);
    show.OnRButtonDown(0, CPoint(10, 10));
    ASSERT_FALSE(show.IsToolbarShown());
    clock.Advance(1999);
    EXPECT_EQ(show.GetStepIndex(), 1);
    clock.Advance(1);
    EXPECT_EQ(show.GetStepIndex(), 2);
}

TEST_F(AnimationSteps, APageLeftBackwardsStartsFromItsFirstStepWhenReachedAgain)
{
    COlvoObject* a = AddBox(RECT{100, 100, 200, 200}, kRed);
    m_pDoc->GetPageList().SetCurrent(m_nFirst + 1);
    COlvoObject* b = AddBox(RECT{300, 100, 400, 200}, kBlue, 1, 0, 0);
    COlvoObject* b2 = AddBox(RECT{420, 100, 520, 200}, kGreen, 1, 0, 0);
    CSlideShowWnd& show = Start();
    Key(Qt::Key_Return);
    Key(Qt::Key_Return);
    ASSERT_EQ(show.GetCurrentPage(), 1);
    Key(Qt::Key_Return);
    ExpectShows({{b2, kHidden}}, "second page, first step");
    // Back through the step, then to the first page.
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Backspace);
    ASSERT_EQ(show.GetCurrentPage(), 0);
    ExpectShows({{a, kHidden}}, "first page again");
    // The page left is drawn anew as the next page.
    EXPECT_TRUE(show.GetOtherBuffer().IsRendered());
    EXPECT_EQ(show.GetOtherBuffer().GetPage(), 1);
    Key(Qt::Key_Return);
    ExpectShows({}, "first page, its step");
    Key(Qt::Key_Return);
    ASSERT_EQ(show.GetCurrentPage(), 1);
    EXPECT_EQ(show.GetStepIndex(), 0);
    ExpectShows({{b, kHidden}, {b2, kHidden}}, "second page from its start");
    Key(Qt::Key_Return);
    ExpectShows({{b2, kHidden}}, "second page, first step again");
}

TEST_F(AnimationSteps, TheMagnifiedPictureCountsEveryDoneStepInFull)
{
    WriteProfileInt("Presentation", "Percentage", 200);
    // Round the paper's centre: inside the lens.
    COlvoObject* gone = AddBox(RECT{300, 250, 360, 310}, kRed, 1, 0, 4);
    COlvoObject* dim = AddBox(RECT{380, 250, 440, 310}, kGreen, 1, 0, 2, ElementKind::Card);
    COlvoObject* later = AddBox(RECT{460, 250, 520, 310}, kBlue);
    CSlideShowWnd& show = Start();
    const SlideGeometry& g = show.GetGeometry();
    if (g.nZoom >= 200)
        GTEST_SKIP() << "the page fits at 200 % or more";
    Key(Qt::Key_Return);
    Key(Qt::Key_Return);
    // On the page the first is gone and the second stands as it played.
    ExpectShows({{gone, kHidden}, {later, kHidden}}, "page");
    show.SendMessage(WM_COMMAND, ID_MAGNIFIER);
    MouseClick(show.GetWidget(), QPoint(512, 384));
    PumpPending();
    ASSERT_TRUE(show.IsMagnified());
    const QImage picture = Window();
    SaveShot(picture, "animation-steps-magnified");
    const CRect lens = show.GetLens();
    CRect inner = show.GetMagnifiedRect();
    inner.DeflateRect(1, 1);
    const int F = g.nZoom, M = show.GetMagnification();
    // Where an element's centre (page coordinates at 100 %) lands in it.
    auto at = [&](COlvoObject* p) {
        const CRect rc = p->GetRect(100, true, false, false, true);
        const int x = g.x0 + g.nLeft + MulDiv(rc.CenterPoint().x, F, 100);
        const int y = g.y0 + g.nTop + MulDiv(rc.CenterPoint().y, F, 100);
        return QPoint(inner.left + MulDiv(x - lens.left, M, F), inner.top + MulDiv(y - lens.top, M, F));
    };
    for (COlvoObject* p : {gone, dim, later})
        ASSERT_TRUE(inner.PtInRect(CPoint(at(p).x(), at(p).y())));
    EXPECT_EQ(picture.pixel(at(gone)) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(picture.pixel(at(later)) & 0xFFFFFF, 0xFFFFFFu);
    // The element to dim at the next step is dimmed here already.
    CBitmapDC dimmed(nullptr, 200, 200, RGB(255, 255, 255));
    dimmed.SetWindowOrg(dim->GetRect(M, true, false, false, true).TopLeft());
    dim->DrawCombined(&dimmed, M, DrawModeDragPreview, true, nullptr, nullptr, false);
    const QRgb dimColour = dimmed.GetBitmap()->ToImage().pixel(30, 30) & 0xFFFFFF;
    EXPECT_NE(dimColour, qRgb(30, 160, 30) & 0xFFFFFFu);
    EXPECT_EQ(picture.pixel(at(dim)) & 0xFFFFFF, dimColour);
}

TEST_F(AnimationSteps, AnAnimatedPictureRunsOnAcrossAStep)
{
    CTestClock clock;
    const std::vector<BYTE> gif = ThreeFrameGif(10);
    std::unique_ptr<COlvoObject> pPicture = MakePicture(RECT{100, 100, 260, 260}, gif);
    COlvoObject* picture = pPicture.release();
    m_pDoc->AddObject(picture);
    // A fade on a page with live pictures plays over a layer with their
    // still frames.
    COlvoObject* a = AddBox(RECT{240, 100, 400, 200}, kRed, 6);
    CSlideShowWnd& show = Start();
    ASSERT_TRUE(show.GetCurrentBuffer().HasPictureAnimations());
    CGifAnimation* pGif = picture->GetGifAnimation();
    ASSERT_NE(pGif, nullptr);
    const SlideGeometry& g = show.GetGeometry();
    const QPoint centre(g.x0 + g.nLeft + MulDiv(180, g.nZoom, 100), g.y0 + g.nTop + MulDiv(180, g.nZoom, 100));
    auto frames = [&]() {
        // The frame shown after each delay of the three frames.
        std::vector<QRgb> seen;
        for (DWORD dwDelay : {200u, 300u, 400u})
        {
            clock.Advance(dwDelay);
            PumpPending();
            seen.push_back(Window().pixel(centre) & 0xFFFFFF);
        }
        return seen;
    };
    EXPECT_TRUE(pGif->IsTimerArmed());
    const std::vector<QRgb> before = frames();
    EXPECT_NE(before[0], before[1]);
    Key(Qt::Key_Return);
    EXPECT_EQ(show.GetStepIndex(), 1);
    EXPECT_TRUE(pGif->IsTimerArmed());
    EXPECT_TRUE(show.ArePicturesStarted());
    const std::vector<QRgb> after = frames();
    EXPECT_NE(after[0], after[1]);
    // The buffer and the snapshot never hold a frame: the picture is drawn
    // live over them.
    QImage buffer = Buffer();
    EXPECT_EQ(buffer.pixel(centre) & 0xFFFFFF, 0xFFFFFFu);
    // The step's element is there.
    const QPoint box(g.x0 + g.nLeft + MulDiv(350, g.nZoom, 100), g.y0 + g.nTop + MulDiv(150, g.nZoom, 100));
    EXPECT_EQ(Window().pixel(box) & 0xFFFFFF, static_cast<QRgb>(qRgb(220, 30, 30)) & 0xFFFFFF);
    EXPECT_EQ(buffer.pixel(box) & 0xFFFFFF, static_cast<QRgb>(qRgb(220, 30, 30)) & 0xFFFFFF);
    EXPECT_FALSE(picture->IsAnimationDisabled());
    EXPECT_EQ(a->GetAnimationState(), 0);
}

} // namespace

} // namespace animation_steps_test
