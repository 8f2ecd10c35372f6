// The whole-element appearance effects over a real document page, on the
// test clock, through a real window's client DC: every effect and variant,
// showing and hiding, ends with exactly the plain page with (or without)
// the element once the caller's final copy is done, and leaves nothing
// behind outside it; the slide's starting points; the box's calibration;
// the wipe's unknown variant; the zoom's frame counts and its shrinking
// frames; the falling leaf's path. Frames at 0, 25, 50, 75 and 100 % of
// each effect are written as strips for a contact sheet.
#include "model/render/AppearanceEffects.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/ProgramElementServices.h"
#include "document/UndoStore.h"
#include "foundation/animation/AnimationEffect.h"
#include "foundation/image/BitmapDC.h"
#include "framework/gdi/Dc.h"
#include "framework/os/Profile.h"
#include "framework/os/TestClock.h"
#include "framework/win/GdiFlush.h"
#include "framework/win/PaintDc.h"
#include "framework/win/Wnd.h"
#include "model/element/OlvoObject.h"
#include "model/render/DrawFlags.h"
#include "model/render/ElementPaint.h"
#include "model/settings/PageRecord.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/SettingsProfile.h"
#include "tests/model/render/BlockRevealTiming.h"
#include "tests/support/Japanese.h"
#include "tests/support/QtApp.h"

#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace appearance_effects_test
{

namespace
{
constexpr int kZoom = 100;
// A paper of 240 x 180 pixels with margins of 10 (3 mm) at 100 %.
constexpr LONG kPaperWidth = 709;
constexpr LONG kPaperHeight = 532;
constexpr LONG kMargin = 30;
const AnimationGeometry kGeometry{240, 180, 10, 10, 10, 10};

struct EffectCase
{
    int nEffect;
    const char* pszName;
    int nVariants;
    int nBeyond;  // a variant past the list that shows the element at once, or -1
    bool bInside; // every frame stays inside the repaint rectangle
};

const EffectCase kEffects[] = {
    {2, "slide", 16, 16, false}, {3, "curtain", 8, -1, true}, {4, "box", 4, -1, true},    {5, "wipe", 8, 9, true},
    {6, "fade", 2, -1, true},    {7, "checker", 2, -1, true}, {8, "flash", 6, -1, true},  {9, "spiral", 8, 8, false},
    {10, "rotate", 4, 4, false}, {11, "zoom", 4, 5, false},   {12, "leaf", 2, -1, false},
};

using Painter = void (COlvoObject::*)(CDC*, int, const AnimationGeometry&, CBitmap*, CBitmap*);
const Painter kPainters[] = {&COlvoObject::PlaySlide, &COlvoObject::PlayCurtain, &COlvoObject::PlayBox,
                             &COlvoObject::PlayWipe,  &COlvoObject::PlayFadeIn,  &COlvoObject::PlayChecker,
                             &COlvoObject::PlayFlash, &COlvoObject::PlaySpiral,  &COlvoObject::PlayRotate,
                             &COlvoObject::PlayZoom,  &COlvoObject::PlayLeafFall};

// Writes down what the window shows each time a frame is put on the screen
// (the paint shows the frame before it), so that every frame is seen.
class FrameGrabber : public QObject
{
public:
    FrameGrabber(QWidget* pWidget, std::vector<QImage>* pFrames) : m_pWidget(pWidget), m_pFrames(pFrames)
    {
        pWidget->installEventFilter(this);
    }
    ~FrameGrabber() override { m_pWidget->removeEventFilter(this); }
    FrameGrabber(const FrameGrabber&) = delete;
    FrameGrabber& operator=(const FrameGrabber&) = delete;
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        if (pObject == m_pWidget && pEvent->type() == QEvent::Paint)
            m_pFrames->push_back(Grab(m_pWidget));
        return false;
    }
    static QImage Grab(QWidget* pWidget)
    {
        return QGuiApplication::primaryScreen()
            ->grabWindow(pWidget->winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

private:
    QWidget* m_pWidget;
    std::vector<QImage>* m_pFrames;
};

QImage Rgb(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

// The rectangle around the pixels where two pictures differ (empty when
// they are equal).
QRect Changed(const QImage& a, const QImage& b)
{
    QRect box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

void SaveStrip(const std::vector<QImage>& frames, const std::string& name)
{
    if (frames.empty())
        return;
    const int w = frames.front().width();
    const int h = frames.front().height();
    QImage strip(5 * w + 4 * 6, h, QImage::Format_RGB32);
    strip.fill(Qt::darkGray);
    QPainter painter(&strip);
    for (int i = 0; i < 5; ++i)
    {
        const size_t at = (frames.size() - 1) * static_cast<size_t>(i) / 4;
        painter.drawImage(i * (w + 6), 0, frames[at]);
    }
    painter.end();
    const std::filesystem::path dir = std::filesystem::path(TIVANE_BINARY_DIR) / "screenshots" / "appearance-effects";
    std::filesystem::create_directories(dir);
    strip.save(QString::fromStdString((dir / (name + ".png")).string()));
}

class AppearanceEffects : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        SetElementServices(&m_services);
        OpenProgramProfile();
        GetProgramSettings() = ProgramSettings();
        RegisterKindPainters();
        CAnimationEffect::SetMachineType(0);
        TimeBlockRevealToOneCopy();
        m_pDoc = std::make_unique<COlvoDoc>();
        m_pDoc->m_bAutoDelete = FALSE;
        const std::string path =
            (std::filesystem::path(TIVANE_SOURCE_DIR) / "samples" / "affinity-diagram.tvx").string();
        ASSERT_TRUE(m_pDoc->OnOpenDocument(path.c_str()));
        COlvoPage* pPage = m_pDoc->InsertPage(m_pDoc->GetPageCount(), "effects");
        ASSERT_NE(pPage, nullptr);
        m_pDoc->GetPageList().SetCurrent(m_pDoc->GetPageCount() - 1);
        FormData& f = m_pDoc->GetCurrentPage()->GetForm()->Form;
        f.Width = kPaperWidth;
        f.Height = kPaperHeight;
        f.Margin = RECT{kMargin, kMargin, kMargin, kMargin};

        // A figure behind, which the element partly covers, and the card
        // that comes and goes.
        m_pBehind = Add(ElementKind::Ellipse, RECT{20, 30, 130, 120});
        m_pBehind->m_ObjectData.DiagramStyle.Background = RGB(120, 180, 255);
        m_pElement = Add(ElementKind::Card, RECT{90, 60, 160, 105}, "カード");
        m_pElement->m_ObjectData.DiagramStyle.Background = RGB(255, 200, 80);

        ASSERT_TRUE(m_stage.CreateEx(0, nullptr, "stage", WS_POPUP | WS_VISIBLE,
                                     CRect(20, 20, 20 + kGeometry.nPaperWidth, 20 + kGeometry.nPaperHeight), nullptr,
                                     0));
        PumpPending();
    }
    void TearDown() override
    {
        SetAppearanceFrameObserver(nullptr);
        if (m_stage.GetSafeHwnd() != nullptr)
            m_stage.DestroyWindow();
        m_pDoc.reset();
        CUndoStore::WaitForWriters();
        CAnimationEffect::SetMachineType(0);
        ResetMosaicTiming();
        CloseProfile();
        SetElementServices(nullptr);
    }

    COlvoObject* Add(int nKind, RECT rc, const char* pszText = nullptr)
    {
        auto* p = new COlvoObject(nKind, &m_pDoc->GetStyleTable());
        p->SetRect(rc);
        if (pszText != nullptr)
            p->SetText(J(pszText));
        m_pDoc->AddObject(p);
        return p;
    }

    void Animate(int nEffect, int nConfig, int nMotion = 0)
    {
        AnimationData& a = m_pElement->m_ObjectData.Animation;
        a.Effect = static_cast<BYTE>(nEffect);
        a.Config = static_cast<BYTE>(nConfig);
        a.Property = 0;
        a.Motion = static_cast<BYTE>(nMotion);
        m_pElement->ResetAnimation();
    }

    // The paper as the presentation draws it, with or without the element;
    // window origin at the margin corner.
    std::unique_ptr<CBitmapDC> Page(bool bWithElement)
    {
        auto pDC =
            std::make_unique<CBitmapDC>(nullptr, kGeometry.nPaperWidth, kGeometry.nPaperHeight, RGB(255, 255, 255));
        pDC->SetWindowOrg(-kGeometry.nLeftMargin, -kGeometry.nTopMargin);
        for (COlvoObject* p = m_pDoc->GetCurrentPage()->GetFirstObject(); p != nullptr; p = p->GetNext())
        {
            if (p != m_pElement || bWithElement)
                p->Draw(pDC.get(), kZoom, DrawFlag::Presentation, true, nullptr, nullptr);
        }
        return pDC;
    }

    QWidget* Widget() { return m_stage.GetWidget(); }

    void Show(CBitmapDC& picture)
    {
        CClientDC dc(&m_stage);
        dc.BitBlt(0, 0, kGeometry.nPaperWidth, kGeometry.nPaperHeight, &picture, -kGeometry.nLeftMargin,
                  -kGeometry.nTopMargin, SRCCOPY);
        GdiFlush();
        PumpPending();
    }

    struct Run
    {
        QImage before;     // the page before the step, as shown
        QImage after;      // the plain page the step ends with
        QImage beforeCopy; // the screen when the effect returned, before the final copy
        QImage end;        // the screen after the final copy
        QImage page;       // the page bitmap after the step
        bool bComplete = false;
        std::vector<QImage> frames;
    };

    // One whole-element step as the presentation plays it: the effect over
    // the page without the element, then the final copy of the repaint
    // rectangle; through the element's step, or with the given painter and
    // the final copy done here.
    using Paint = std::function<void(CDC* pDC, CBitmap* pPage)>;
    Run Play(const Paint& paint = nullptr)
    {
        Run run;
        const bool bHiding = m_pElement->IsAnimationHiding();
        auto bare = Page(false);
        auto full = Page(true);
        run.before = Rgb((bHiding ? full : bare)->GetBitmap()->ToImage());
        run.after = Rgb((bHiding ? bare : full)->GetBitmap()->ToImage());
        Show(bHiding ? *full : *bare);
        run.frames.push_back(FrameGrabber::Grab(Widget()));
        std::unique_ptr<CBitmap> pPage(CopyBitmap(bare->GetBitmap()));
        const CRect r = m_pElement->GetUpdateRect(kZoom);
        {
            FrameGrabber grabber(Widget(), &run.frames);
            CClientDC dc(&m_stage);
            dc.SetWindowOrg(-kGeometry.nLeftMargin, -kGeometry.nTopMargin);
            CBitmapDC& final = bHiding ? *bare : *full;
            if (paint)
            {
                paint(&dc, pPage.get());
                GdiFlush();
                run.beforeCopy = FrameGrabber::Grab(Widget());
                dc.BitBlt(r.left, r.top, r.Width(), r.Height(), &final, r.left, r.top, SRCCOPY);
                GdiFlush();
            }
            else
            {
                // The presentation's final picture covers the repaint
                // rectangle.
                CBitmapDC finalDC(&dc, r, &final, r.left, r.top, r.Width(), r.Height());
                run.bComplete = m_pElement->PlayAppearanceStep(&dc, kZoom, kGeometry, pPage.get(), nullptr, &finalDC);
            }
        }
        PumpPending();
        run.page = Rgb(pPage->ToImage());
        run.end = FrameGrabber::Grab(Widget());
        run.frames.push_back(run.end);
        return run;
    }

    // The shared helpers on their own, over the element's image and mask.
    struct Pictures
    {
        std::unique_ptr<CBitmapDC> page;
        std::unique_ptr<CBitmapDC> image;
        std::unique_ptr<CBitmapDC> mask;
    };
    Pictures MakePictures(CDC* pDC, CBitmap* pPage)
    {
        Pictures p;
        p.page = std::make_unique<CBitmapDC>(pDC, pPage);
        p.page->SetWindowOrg(-kGeometry.nLeftMargin, -kGeometry.nTopMargin);
        p.image = m_pElement->MakeAppearanceImage(pDC, kZoom, nullptr);
        p.mask = m_pElement->MakeAppearanceMask(pDC, kZoom, nullptr);
        return p;
    }
    Paint Zoom()
    {
        return [this](CDC* pDC, CBitmap* pPage) {
            Pictures p = MakePictures(pDC, pPage);
            const CRect r = m_pElement->GetUpdateRect(kZoom);
            PlayZoomSteps(pDC, p.page.get(), p.image.get(), p.mask.get(), r, m_pElement->m_ObjectData.Animation.Config,
                          GetZoomOffset(kGeometry, r));
        };
    }
    Paint Leaf()
    {
        return [this](CDC* pDC, CBitmap* pPage) {
            Pictures p = MakePictures(pDC, pPage);
            AnimateLeafFall(*m_pElement, pDC, kGeometry, p.page.get(), p.image.get(), p.mask.get(),
                            m_pElement->GetUpdateRect(kZoom));
        };
    }

    CProgramElementServices m_services;
    std::unique_ptr<COlvoDoc> m_pDoc;
    COlvoObject* m_pBehind = nullptr;
    COlvoObject* m_pElement = nullptr;
    CWnd m_stage;
};

TEST_F(AppearanceEffects, EveryEffectAndVariantEndsWithThePlainPage)
{
    for (const EffectCase& c : kEffects)
    {
        std::vector<int> variants;
        for (int v = 0; v < c.nVariants; ++v)
            variants.push_back(v);
        if (c.nBeyond >= 0)
            variants.push_back(c.nBeyond);
        for (int v : variants)
        {
            SCOPED_TRACE(std::string(c.pszName) + " variant " + std::to_string(v));
            Animate(c.nEffect, v);
            CTestClock clock(1000, 5);
            const Run run = Play();
            EXPECT_EQ(run.end, run.after);
            EXPECT_EQ(run.page, run.after);
            EXPECT_TRUE(run.bComplete);
            const bool bAtOnce = v == c.nBeyond;
            if (bAtOnce)
            {
                // Nothing but the start and the end is ever shown.
                for (const QImage& f : run.frames)
                    EXPECT_TRUE(f == run.before || f == run.after);
            }
            else if (c.nEffect == 8)
            {
                // The flash only alternates the two pictures.
                int nShown = 0;
                for (const QImage& f : run.frames)
                    nShown += f == run.after ? 1 : 0;
                EXPECT_GE(nShown, 3);
            }
            else
            {
                // Some frame shows neither the start nor the end.
                bool bBetween = false;
                for (const QImage& f : run.frames)
                    bBetween = bBetween || (f != run.before && f != run.after);
                EXPECT_TRUE(bBetween);
            }
            if (c.bInside)
            {
                // The curtain is clipped to the opening, the others draw
                // only there.
                const CRect r = m_pElement->GetUpdateRect(kZoom);
                const QRect inside(r.left + kGeometry.nLeftMargin, r.top + kGeometry.nTopMargin, r.Width(), r.Height());
                for (const QImage& f : run.frames)
                    EXPECT_TRUE(inside.contains(Changed(f, run.before)) || Changed(f, run.before).isEmpty());
            }
            SaveStrip(run.frames, "effect" + std::to_string(c.nEffect) + "-" + c.pszName + "-" + std::to_string(v));
        }
    }
}

TEST_F(AppearanceEffects, SlideStartsOutsideThePaperOnTheSideTheVariantNames)
{
    // A paper of 800 x 600 without margins: the element at x = 300.
    const AnimationGeometry g{800, 600, 0, 0, 0, 0};
    const CRect r(300, 100, 360, 140);
    struct Case
    {
        int nConfig;
        CPoint start;
        CPoint end;
    };
    const Case cases[] = {
        {0, {-60, 100}, {300, 100}},  {1, {300, -40}, {300, 100}},  {2, {800, 100}, {300, 100}},
        {3, {300, 600}, {300, 100}},  {4, {-60, -40}, {300, 100}},  {5, {800, -40}, {300, 100}},
        {6, {-60, 600}, {300, 100}},  {7, {800, 600}, {300, 100}},  {8, {300, 100}, {800, 100}},
        {9, {300, 100}, {300, 600}},  {10, {300, 100}, {-60, 100}}, {11, {300, 100}, {300, -40}},
        {12, {300, 100}, {800, 600}}, {13, {300, 100}, {-60, 600}}, {14, {300, 100}, {800, -40}},
        {15, {300, 100}, {-60, -40}}, {16, {300, 100}, {300, 100}}, {255, {300, 100}, {300, 100}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nConfig);
        Animate(2, c.nConfig);
        CPoint start;
        CPoint end;
        GetSlidePath(*m_pElement, g, r, &start, &end);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
    }
    // With margins the paper's edges stand at minus the margins.
    Animate(2, 6);
    CPoint start;
    CPoint end;
    GetSlidePath(*m_pElement, AnimationGeometry{800, 600, 25, 30, 25, 30}, r, &start, &end);
    EXPECT_EQ(start, CPoint(-25 - 60, 600 - 30));
}

TEST_F(AppearanceEffects, BoxCalibratesItsFramesAndShowsThemAll)
{
    struct Case
    {
        DWORD dwStep; // milliseconds each reading of the clock takes
        int nFrames;
    };
    // Two calibration frames in 200 ms make 7 frames; a clock that moves
    // 50 ms a reading draws 4 frames in 200 ms: 14; at least 3.
    const Case cases[] = {{100, 7}, {50, 14}, {300, 3}};
    for (const Case& c : cases)
    {
        for (int v = 0; v < 4; ++v)
        {
            SCOPED_TRACE(std::to_string(c.dwStep) + " ms, variant " + std::to_string(v));
            Animate(4, v);
            int nShown = 0;
            SetAppearanceFrameObserver([&] { ++nShown; });
            CTestClock clock(0, c.dwStep);
            const Run run = Play();
            SetAppearanceFrameObserver(nullptr);
            EXPECT_EQ(nShown, c.nFrames);
            EXPECT_EQ(run.end, run.after);
        }
    }
}

TEST_F(AppearanceEffects, WipeWithAnUnknownVariantCopiesNothing)
{
    const Paint wipe = [this](CDC* pDC, CBitmap* pPage) {
        m_pElement->PlayWipe(pDC, kZoom, kGeometry, pPage, nullptr);
    };
    int nShown = 0;
    SetAppearanceFrameObserver([&] { ++nShown; });
    {
        Animate(5, 9);
        CTestClock clock(0, 5);
        const Run run = Play(wipe);
        EXPECT_EQ(nShown, 0);
        EXPECT_EQ(clock.GetSleptTime(), 0u);
        EXPECT_EQ(run.beforeCopy, run.before);
        EXPECT_EQ(run.end, run.after);
    }
    {
        // A known one runs 32 steps paced to 10 ms.
        Animate(5, 2);
        nShown = 0;
        CTestClock clock(0, 0);
        const Run run = Play(wipe);
        EXPECT_EQ(nShown, 32);
        EXPECT_EQ(clock.GetSleptTime(), 320u);
        EXPECT_NE(run.beforeCopy, run.before);
    }
}

TEST_F(AppearanceEffects, ZoomFitsItsFramesToTheMachine)
{
    struct Case
    {
        DWORD dwStep;
        int nShown; // frames 2 to the count
        bool bPaced;
    };
    // A frame of 40 ms: MulDiv(20, 16, 40) = 8, raised to 12, no pauses; a
    // fast one: 16 frames of 20 ms; one of 21 ms: MulDiv(20, 16, 21) = 15.
    const Case cases[] = {{40, 11, false}, {0, 15, true}, {21, 14, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.dwStep);
        Animate(11, 0);
        int nShown = 0;
        SetAppearanceFrameObserver([&] { ++nShown; });
        // The timed frame reads the clock twice; the step is its time.
        CTestClock clock(0, c.dwStep);
        const Run run = Play(Zoom());
        EXPECT_EQ(nShown, c.nShown);
        EXPECT_EQ(clock.GetSleptTime() > 0, c.bPaced);
        EXPECT_EQ(run.end, run.after);
    }
}

TEST_F(AppearanceEffects, ShrinkingZoomLeavesNothingOfTheElementBehind)
{
    for (int v : {2, 3})
    {
        SCOPED_TRACE(v);
        Animate(11, v);
        auto bare = Page(false);
        const QImage without = Rgb(bare->GetBitmap()->ToImage());
        std::vector<QRect> boxes;
        SetAppearanceFrameObserver([&] { boxes.push_back(Changed(FrameGrabber::Grab(Widget()), without)); });
        CTestClock clock(0, 0);
        Play(Zoom());
        SetAppearanceFrameObserver(nullptr);
        ASSERT_GE(boxes.size(), 3u);
        const CRect r = m_pElement->GetUpdateRect(kZoom);
        // The first frame (14/16 of the size) covers less than the element;
        // each later one no more than the one before; the last nothing.
        EXPECT_LT(boxes.front().width(), r.Width());
        EXPECT_LT(boxes.front().height(), r.Height());
        for (size_t i = 1; i < boxes.size(); ++i)
            EXPECT_LE(boxes[i].width() * boxes[i].height(), boxes[i - 1].width() * boxes[i - 1].height()) << i;
        EXPECT_TRUE(boxes.back().isEmpty());
    }
}

TEST_F(AppearanceEffects, LeafFallsFromAboveTheVisibleAreaOrOutOfIt)
{
    for (int v : {0, 1})
    {
        SCOPED_TRACE(v);
        Animate(12, v);
        auto bare = Page(false);
        const QImage without = Rgb(bare->GetBitmap()->ToImage());
        // Where the element's pixels stand at its place.
        const QRect place = Changed(Rgb(Page(true)->GetBitmap()->ToImage()), without);
        std::vector<QRect> boxes;
        SetAppearanceFrameObserver([&] { boxes.push_back(Changed(FrameGrabber::Grab(Widget()), without)); });
        CTestClock clock(0, 0);
        const Run run = Play(Leaf());
        SetAppearanceFrameObserver(nullptr);
        ASSERT_GE(boxes.size(), 8u);
        EXPECT_EQ(run.end, run.after);
        std::vector<QRect> shown;
        for (const QRect& b : boxes)
            if (!b.isEmpty())
                shown.push_back(b);
        ASSERT_GE(shown.size(), 4u);
        if (v == 0)
        {
            // It starts wholly above the paper and comes down to its place.
            EXPECT_TRUE(boxes.front().isEmpty());
            EXPECT_LT(shown.front().bottom(), place.top());
            EXPECT_GE(shown.back().bottom(), place.bottom() - 4);
            // Merged into the page: later steps find it there.
            EXPECT_EQ(run.page, run.after);
        }
        else
        {
            // It starts at its place and falls towards the bottom edge.
            EXPECT_EQ(shown.front().top(), place.top());
            EXPECT_GT(shown.back().top(), place.top() + 20);
            EXPECT_EQ(run.page, Rgb(bare->GetBitmap()->ToImage()));
        }
        // Paced by the swings' pauses.
        EXPECT_GT(clock.GetSleptTime(), 100u);
    }
}

TEST_F(AppearanceEffects, SnapshotStandsForTheElementInTheAfterPicture)
{
    // A picture of the element the presentation made beforehand: plain
    // magenta, unlike anything the page draws.
    const CRect r = m_pElement->GetUpdateRect(kZoom);
    CBitmapDC snapshot(nullptr, r.Width(), r.Height(), RGB(255, 0, 255));
    const QRect inside(r.left + kGeometry.nLeftMargin, r.top + kGeometry.nTopMargin, r.Width(), r.Height());
    auto magenta = [&](const QImage& image) {
        int n = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                n += image.pixel(x, y) == qRgb(255, 0, 255) ? 1 : 0;
        return n;
    };
    struct Case
    {
        int nEffect;
        int nConfig;
    };
    // Box from the centre: the last frame shows 31/32 of it; wipe from the
    // left: 31/32 of it; flash: the after picture ends the run.
    const Case cases[] = {{4, 1}, {5, 0}, {8, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nEffect);
        Animate(c.nEffect, c.nConfig);
        CTestClock clock(0, 5);
        COlvoObject* pElement = m_pElement;
        CBitmap* pSnapshot = snapshot.GetBitmap();
        const auto painter = kPainters[c.nEffect - 2];
        const Run run = Play([pElement, pSnapshot, painter](CDC* pDC, CBitmap* pPage) {
            (pElement->*painter)(pDC, kZoom, kGeometry, pPage, pSnapshot);
        });
        EXPECT_GT(magenta(run.beforeCopy), inside.width() * inside.height() * 9 / 10);
    }
}

TEST_F(AppearanceEffects, WipeOfATextFrameWhoseLinesFollowShowsTheFrameAlone)
{
    // A text frame revealing its lines after its frame (Property 2, Motion
    // 1): the wipe brings in the frame without its text.
    m_pElement = Add(ElementKind::TextBox, RECT{40, 110, 200, 160}, "一行目\r\n二行目");
    m_pElement->m_ObjectData.DiagramStyle.Background = RGB(200, 255, 200);
    Animate(5, 0, 1);
    m_pElement->m_ObjectData.Animation.Property = 2;
    const CRect r = m_pElement->GetUpdateRect(kZoom);
    auto frameOnly = Page(false);
    m_pElement->Draw(frameOnly.get(), kZoom, DrawFlag::Presentation, false, nullptr, nullptr);
    const QImage expected = Rgb(frameOnly->GetBitmap()->ToImage());
    const QImage withText = Rgb(Page(true)->GetBitmap()->ToImage());
    ASSERT_NE(expected, withText);
    CTestClock clock(0, 0);
    const Run run =
        Play([&](CDC* pDC, CBitmap* pPage) { m_pElement->PlayWipe(pDC, kZoom, kGeometry, pPage, nullptr); });
    // The last step shows 31/32 of it from the left.
    const QRect shown(r.left + kGeometry.nLeftMargin, r.top + kGeometry.nTopMargin, r.Width() * 31 / 32, r.Height());
    EXPECT_EQ(run.beforeCopy.copy(shown), expected.copy(shown));
}
} // namespace

} // namespace appearance_effects_test
