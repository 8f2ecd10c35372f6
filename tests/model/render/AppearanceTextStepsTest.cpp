// A text frame's text revealed and removed by the appearance effects, driven
// step by step through the element's step entry on an off-screen screen over
// a real document's page, on the test clock: every effect and variant,
// showing and hiding, all text at once and line by line, ends each step with
// exactly the plain drawing of what that step shows, on the screen and in
// the page picture; a step's frames change only its own line (the whole
// rectangle with all text at once); variants beyond their lists end at once;
// frames of every effect go on a contact sheet.
#include "document/OlvoDoc.h"
#include "foundation/animation/AnimationEffect.h"
#include "foundation/animation/PictureEffects.h"
#include "foundation/image/BitmapDC.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "framework/os/TestClock.h"
#include "model/element/ObjectData.h"
#include "model/element/OlvoObject.h"
#include "model/render/AppearanceEffects.h"
#include "model/render/DrawFlags.h"
#include "model/render/ElementPaint.h"
#include "tests/model/render/BlockRevealTiming.h"
#include "tests/support/Japanese.h"
#include "tests/support/ProgramDocumentTest.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace appearance_text_steps_test
{

namespace
{

constexpr int kLastLine = 0x7FFF;
// A small paper with margins, so that element and page coordinates differ.
const AnimationGeometry kGeometry100{480, 320, 24, 16, 24, 16};
constexpr COLORREF kPaper = RGB(232, 238, 244);
const RECT kFrameRect{60, 40, 380, 220};
const char* const kText = "一行目の文字です\r\n二行目の文字です\r\n三行目の文字です";

struct Variant
{
    int nEffect;
    int nConfig;
};

// Every variant of the effects 2-12, in the order of their lists.
std::vector<Variant> EveryVariant()
{
    const int counts[] = {16, 8, 4, 8, 2, 2, 6, 8, 4, 4, 2};
    std::vector<Variant> all;
    for (int e = 2; e <= 12; ++e)
        for (int c = 0; c < counts[e - 2]; ++c)
            all.push_back({e, c});
    return all;
}

std::string Name(const Variant& v, int nProperty)
{
    return "effect " + std::to_string(v.nEffect) + " variant " + std::to_string(v.nConfig) +
           (nProperty == 1 ? " all text" : " by line");
}

QImage Rgb(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

// The first pixel where two pictures differ, or an empty string.
std::string FirstDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return "sizes differ";
    int nCount = 0;
    std::string first;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF))
            {
                if (nCount++ == 0)
                    first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
    return nCount == 0 ? std::string() : std::to_string(nCount) + " pixels differ, first at " + first;
}

std::filesystem::path ShotFolder()
{
    const std::filesystem::path dir =
        std::filesystem::path(TIVANE_BINARY_DIR) / "screenshots" / "appearance-text-steps";
    std::filesystem::create_directories(dir);
    return dir;
}

// The screen's pictures while an effect plays: one whenever it changed,
// looked at after every frame the engines and the element effects show and
// on every tick of the test clock.
class FrameRecorder
{
public:
    FrameRecorder(CBitmapDC& screen) : m_screen(screen)
    {
        m_frames.push_back(Picture());
        m_nCookie = AddTestClockTimer(1, [this] { Look(); });
        CAnimationEffect::SetFrameObserver([this](int, int) { Look(); });
        SetAppearanceFrameObserver([this] { Look(); });
    }
    ~FrameRecorder() { Stop(); }
    FrameRecorder(const FrameRecorder&) = delete;
    FrameRecorder& operator=(const FrameRecorder&) = delete;

    // The pictures from the start to the end (the end added once more when
    // it differs from the last seen).
    std::vector<QImage> Finish()
    {
        Stop();
        Look();
        return m_frames;
    }

private:
    void Look()
    {
        QImage now = Picture();
        if (now != m_frames.back())
            m_frames.push_back(std::move(now));
    }
    void Stop()
    {
        RemoveTestClockTimer(m_nCookie);
        m_nCookie = 0;
        CAnimationEffect::SetFrameObserver(nullptr);
        SetAppearanceFrameObserver(nullptr);
    }
    QImage Picture() const { return Rgb(m_screen.GetBitmap()->ToImage()); }

    CBitmapDC& m_screen;
    std::vector<QImage> m_frames;
    int m_nCookie = 0;
};

} // namespace

class AppearanceTextSteps : public CProgramDocumentTest
{
protected:
    void SetUp() override
    {
        CProgramDocumentTest::SetUp();
        RegisterKindPainters();
        CAnimationEffect::SetMachineType(0);
        TimeBlockRevealToOneCopy();
        m_pDoc = std::make_unique<COlvoDoc>();
        m_pDoc->m_bAutoDelete = FALSE;
        ASSERT_TRUE(m_pDoc->OnNewDocument());
        m_pFrame = new COlvoObject(ElementKind::TextBox, &m_pDoc->GetStyleTable());
        m_pFrame->SetRect(kFrameRect);
        m_pFrame->SetText(J(kText));
        StyleData& style = *m_pFrame->GetStyle();
        style.Foreground = RGB(40, 60, 160);
        style.Background = RGB(255, 252, 236);
        style.TextColor = RGB(20, 20, 20);
        style.Width = 1;
        style.FontSize = 200;
        style.AlignHorz = 0;
        style.AlignVert = 0;
        m_pDoc->AddObject(m_pFrame);
    }
    void TearDown() override
    {
        CAnimationEffect::SetMachineType(-1);
        ResetMosaicTiming();
        m_pDoc.reset();
        CProgramDocumentTest::TearDown();
    }

    void SetAnimation(const Variant& v, int nProperty, int nMotion = 0)
    {
        AnimationData& a = m_pFrame->m_ObjectData.Animation;
        a.Effect = static_cast<BYTE>(v.nEffect);
        a.Config = static_cast<BYTE>(v.nConfig);
        a.Property = static_cast<BYTE>(nProperty);
        a.Motion = static_cast<BYTE>(nMotion);
        m_pFrame->ResetAnimation();
    }

    // The paper, the frame (when bFrame) and its lines nFrom-nTo drawn
    // plainly, in element coordinates; no lines when nFrom > nTo.
    std::unique_ptr<CBitmapDC> Plain(bool bFrame, int nFrom, int nTo)
    {
        auto pDC = std::make_unique<CBitmapDC>(nullptr, m_geometry.nPaperWidth, m_geometry.nPaperHeight, kPaper);
        pDC->SetWindowOrg(-m_geometry.nLeftMargin, -m_geometry.nTopMargin);
        if (bFrame)
            m_pFrame->Draw(pDC.get(), m_nZoom, DrawFlag::Presentation, false, nullptr, nullptr);
        if (bFrame && nFrom <= nTo)
            m_pFrame->DrawStringInBox(pDC.get(), m_pFrame->GetText(), m_nZoom, DrawFlag::Presentation, nFrom, nTo);
        return pDC;
    }
    static QImage ImageOf(CBitmapDC& dc) { return Rgb(dc.GetBitmap()->ToImage()); }

    // The screen and the page as the show has them before the element's
    // first step: the page without the element; on the screen the frame,
    // shown from the start, a showing text without its lines, a hiding one
    // with them.
    void StartShow(bool bHiding)
    {
        m_pScreen = Plain(true, 0, bHiding ? kLastLine : -1);
        m_pPage.reset();
        NewPage();
    }
    void NewPage()
    {
        std::unique_ptr<CBitmapDC> pPage = Plain(false, 0, -1);
        m_pPage.reset(pPage->DetachBitmap());
    }

    // One step; before each step of a hiding element the show draws the
    // page again without it.
    bool Step()
    {
        if (m_pPage == nullptr || m_pFrame->IsAnimationHiding())
            NewPage();
        return m_pFrame->PlayAppearanceStep(m_pScreen.get(), m_nZoom, m_geometry, m_pPage.get(), nullptr, nullptr);
    }

    // What step k (0 = the first) leaves: line by line the lines 0-k
    // showing, the lines after k hiding; all text at once everything or
    // nothing.
    std::unique_ptr<CBitmapDC> Expected(bool bHiding, int nProperty, int k)
    {
        if (nProperty == 1)
            return bHiding ? Plain(true, 1, 0) : Plain(true, 0, kLastLine);
        return bHiding ? Plain(true, k + 1, kLastLine) : Plain(true, 0, k);
    }

    // Plays the element's animation to its end, checking every step. A
    // hiding text with Motion 1 takes its frame away with the last step and
    // ends hidden.
    void PlayAndCheck(const Variant& v, int nProperty, int nMotion = 0)
    {
        SCOPED_TRACE(Name(v, nProperty) + " motion " + std::to_string(nMotion));
        SetAnimation(v, nProperty, nMotion);
        const bool bHiding = m_pFrame->IsAnimationHiding();
        StartShow(bHiding);
        const int nSteps = nProperty == 1 ? 1 : 3;
        for (int k = 0; k < nSteps; ++k)
        {
            SCOPED_TRACE("step " + std::to_string(k));
            const bool bLast = k == nSteps - 1;
            const bool bGone = bLast && bHiding && nMotion != 0;
            EXPECT_EQ(Step(), bLast && !bGone);
            if (bGone)
            {
                EXPECT_TRUE(m_pFrame->IsAnimationFinished());
            }
            std::unique_ptr<CBitmapDC> pWant = bGone ? Plain(false, 0, -1) : Expected(bHiding, nProperty, k);
            const QImage want = ImageOf(*pWant);
            EXPECT_EQ(FirstDifference(ImageOf(*m_pScreen), want), "") << "on the screen";
            EXPECT_EQ(FirstDifference(Rgb(m_pPage->ToImage()), want), "") << "in the page picture";
        }
    }

    // The pixel rows of line n's band on the screen picture.
    std::pair<int, int> BandRows(int nLine)
    {
        const int nTop =
            nLine == 0 ? m_pFrame->GetUpdateRect(m_nZoom).top : m_pFrame->GetTextLineExtent(nLine - 1, m_nZoom);
        const int nBottom = m_pFrame->GetTextLineExtent(nLine, m_nZoom);
        return {nTop + m_geometry.nTopMargin, nBottom + m_geometry.nTopMargin};
    }

    // The paper's pixels at the zoom: those at 100 % scaled.
    void SetZoom(int nZoom)
    {
        m_nZoom = nZoom;
        const auto scale = [nZoom](int v) { return v * nZoom / 100; };
        m_geometry = {scale(kGeometry100.nPaperWidth),  scale(kGeometry100.nPaperHeight),
                      scale(kGeometry100.nLeftMargin),  scale(kGeometry100.nTopMargin),
                      scale(kGeometry100.nRightMargin), scale(kGeometry100.nBottomMargin)};
    }

    int m_nZoom = 100;
    AnimationGeometry m_geometry = kGeometry100;
    std::unique_ptr<COlvoDoc> m_pDoc;
    COlvoObject* m_pFrame = nullptr; // the document's
    std::unique_ptr<CBitmapDC> m_pScreen;
    std::unique_ptr<CBitmap> m_pPage;
};

// The table of every effect 2-12 and each of its variants, showing and
// hiding by the variant, all text at once and line by line.
TEST_F(AppearanceTextSteps, EveryEffectAndVariantEndsEachStepWithItsPlainDrawing)
{
    CTestClock clock(0, 2);
    for (const Variant& v : EveryVariant())
        for (int nProperty : {1, 2})
            PlayAndCheck(v, nProperty);
}

// Vertical text: lines follow one another across the frame, and each step
// still ends with exactly its plain drawing.
TEST_F(AppearanceTextSteps, VerticalTextEndsEachStepWithItsPlainDrawing)
{
    m_pFrame->SetTextDirection(1);
    m_pFrame->RecalcTextLines(m_nZoom);
    CTestClock clock(0, 2);
    const Variant variants[] = {{2, 0}, {2, 8},  {3, 0},  {3, 4},  {4, 0},  {4, 1},  {4, 2},
                                {5, 1}, {5, 5},  {6, 0},  {7, 1},  {8, 0},  {8, 3},  {9, 0},
                                {9, 6}, {10, 1}, {10, 3}, {11, 1}, {11, 3}, {12, 0}, {12, 1}};
    for (const Variant& v : variants)
        PlayAndCheck(v, 2);
}

// At another zoom the bands, the pictures and the page scale together.
TEST_F(AppearanceTextSteps, AtAnotherZoomEachStepEndsWithItsPlainDrawing)
{
    SetZoom(150);
    CTestClock clock(0, 2);
    const Variant variants[] = {{2, 2}, {3, 1}, {4, 1}, {5, 3}, {5, 6}, {6, 0}, {9, 2}, {10, 0}, {11, 1}, {12, 1}};
    for (const Variant& v : variants)
        for (int nProperty : {1, 2})
            PlayAndCheck(v, nProperty);
}

// Frames handed to the screen as device-independent bitmaps (the other
// machine type) end the moving effects' steps the same.
TEST_F(AppearanceTextSteps, FramesThroughBitmapsEndTheSame)
{
    CAnimationEffect::SetMachineType(1);
    CTestClock clock(0, 2);
    const Variant variants[] = {{2, 3}, {2, 12}, {3, 2}, {3, 7}, {9, 1}, {9, 5}, {10, 1}, {10, 2}, {12, 0}};
    for (const Variant& v : variants)
        for (int nProperty : {1, 2})
            PlayAndCheck(v, nProperty);
}

// A hiding text whose frame goes too ("最後に枠も消す"): the last step
// leaves the page without the element.
TEST_F(AppearanceTextSteps, TheLastHidingStepTakesTheFrameWhenAsked)
{
    CTestClock clock(0, 2);
    const Variant hiding[] = {{2, 8}, {3, 4}, {4, 2},  {5, 4},  {6, 1}, {7, 1},
                              {8, 3}, {9, 4}, {10, 2}, {11, 2}, {12, 1}};
    for (const Variant& v : hiding)
        for (int nProperty : {1, 2})
            PlayAndCheck(v, nProperty, 1);
}

// Variants beyond their lists move nothing: the step ends at once with its
// plain drawing, no frame timed.
TEST_F(AppearanceTextSteps, VariantsBeyondTheirListsEndAtOnce)
{
    const Variant beyond[] = {{2, 16}, {2, 200}, {3, 8}, {5, 9}, {9, 8}, {10, 4}, {10, 255}, {11, 4}};
    for (const Variant& v : beyond)
    {
        CTestClock clock(0, 2);
        PlayAndCheck(v, 2);
        EXPECT_LT(clock.Now(), 100u) << Name(v, 2);
    }
}

// Half-way through a step that reveals in place, every pixel is the one
// before or the one after the step; line by line only the step's line has
// begun to change, and the box covers it across the writing direction at
// once (horizontal text by whole columns, vertical text by whole rows);
// with all text at once several lines change together.
TEST_F(AppearanceTextSteps, HalfWayOnlyTheStepsLinesHaveBegunToChange)
{
    struct Case
    {
        Variant v;
        int nProperty;
        bool bVertical;
    };
    const Case cases[] = {
        {{5, 0}, 2, false}, {{5, 3}, 2, false}, {{4, 0}, 2, false}, {{4, 1}, 2, false}, {{7, 0}, 2, false},
        {{5, 0}, 1, false}, {{5, 2}, 1, false}, {{4, 0}, 1, false}, {{4, 1}, 1, false}, {{7, 0}, 1, false},
        {{5, 1}, 2, true},  {{4, 0}, 2, true},  {{4, 1}, 2, true},  {{5, 0}, 1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Name(c.v, c.nProperty) + (c.bVertical ? " vertical" : ""));
        m_pFrame->SetTextDirection(c.bVertical ? 1 : 0);
        m_pFrame->RecalcTextLines(m_nZoom);
        SetAnimation(c.v, c.nProperty);
        StartShow(false);
        CTestClock clock(0, 2);
        int nLine = 0;
        if (c.nProperty == 2)
        {
            ASSERT_FALSE(Step()); // the first line; the second is watched
            nLine = 1;
        }
        std::vector<QImage> frames;
        {
            FrameRecorder recorder(*m_pScreen);
            Step();
            frames = recorder.Finish();
        }
        ASSERT_GE(frames.size(), 4u);
        const QImage& before = frames.front();
        const QImage& after = frames.back();
        const QImage& middle = frames[frames.size() / 2];
        // Each line's own pixels, from its plain drawing.
        const QImage empty = ImageOf(*Plain(true, 1, 0));
        std::vector<QImage> lines;
        for (int n = 0; n < 3; ++n)
            lines.push_back(ImageOf(*Plain(true, n, n)));
        std::vector<int> newIn(3, 0);
        std::vector<int> oldIn(3, 0);
        // Across the writing direction: per column (horizontal text) or
        // row (vertical), whether it has new pixels, old ones, or both.
        const bool bAcross = c.nProperty == 2 && c.v.nEffect == 4;
        std::vector<int> seen(static_cast<size_t>(std::max(middle.width(), middle.height())), 0);
        for (int y = 0; y < middle.height(); ++y)
            for (int x = 0; x < middle.width(); ++x)
            {
                const QRgb m = middle.pixel(x, y) & 0xFFFFFF;
                const QRgb b = before.pixel(x, y) & 0xFFFFFF;
                const QRgb a = after.pixel(x, y) & 0xFFFFFF;
                ASSERT_TRUE(m == a || m == b) << "at (" << x << ", " << y << ")";
                if (a == b)
                    continue;
                int nOwner = -1;
                for (int n = 0; n < 3; ++n)
                    if ((lines[n].pixel(x, y) & 0xFFFFFF) != (empty.pixel(x, y) & 0xFFFFFF))
                        nOwner = n;
                ASSERT_NE(nOwner, -1) << "a change off the text at (" << x << ", " << y << ")";
                (m == a ? newIn : oldIn)[nOwner]++;
                if (bAcross)
                    seen[static_cast<size_t>(c.bVertical ? y : x)] |= m == a ? 1 : 2;
            }
        if (c.nProperty == 1)
        {
            EXPECT_GE(std::count_if(newIn.begin(), newIn.end(), [](int n) { return n > 0; }), 2);
            EXPECT_GT(oldIn[0] + oldIn[1] + oldIn[2], 0);
        }
        else
            for (int n = 0; n < 3; ++n)
            {
                EXPECT_EQ(newIn[n] > 0, n == nLine) << "line " << n;
                EXPECT_EQ(oldIn[n] > 0, n == nLine) << "line " << n;
            }
        for (size_t i = 0; i < seen.size(); ++i)
            EXPECT_NE(seen[i], 3) << (c.bVertical ? "row " : "column ") << i << " is partly revealed";
    }
}

// A hiding step takes its line away and keeps the lines after it, in the
// page picture too, from which the show draws the next steps.
TEST_F(AppearanceTextSteps, HidingTakesTheLineAwayAndKeepsTheLaterLines)
{
    CTestClock clock(0, 2);
    SetAnimation({5, 4}, 2); // wipe "右へ"
    StartShow(true);
    const QImage start = ImageOf(*m_pScreen);
    ASSERT_FALSE(Step());
    const QImage now = ImageOf(*m_pScreen);
    const std::pair<int, int> first = BandRows(0);
    CRect r = m_pFrame->GetUpdateRect(m_nZoom);
    r.OffsetRect(m_geometry.nLeftMargin, m_geometry.nTopMargin);
    const QImage empty = ImageOf(*Plain(true, 1, 0));
    int nGone = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
        {
            const QRgb p = now.pixel(x, y) & 0xFFFFFF;
            if (y >= first.first && y < first.second)
            {
                EXPECT_EQ(p, empty.pixel(x, y) & 0xFFFFFF) << "line 0 left at (" << x << ", " << y << ")";
                nGone += (start.pixel(x, y) & 0xFFFFFF) != p;
            }
            else
                EXPECT_EQ(p, start.pixel(x, y) & 0xFFFFFF) << "a later line changed at (" << x << ", " << y << ")";
            if (HasFailure())
                return;
        }
    EXPECT_GT(nGone, 20);
}

// Frames at 0, 25, 50, 75 and 100 % of every effect's step for the second
// line, on two sheets (rows: effects 2-12): showing with the first variant,
// hiding with the first hiding one.
TEST_F(AppearanceTextSteps, ContactSheets)
{
    constexpr int kColumns = 5;
    // The first hiding variant of each effect 2-12.
    const int hiding[] = {8, 4, 2, 4, 1, 1, 3, 4, 2, 2, 1};
    const int w = m_geometry.nPaperWidth / 2;
    const int h = m_geometry.nPaperHeight / 2;
    for (const bool bHiding : {false, true})
    {
        const std::string kind = bHiding ? "hiding" : "showing";
        QImage sheet(kColumns * w + 40, 11 * h, QImage::Format_RGB32);
        sheet.fill(Qt::white);
        QPainter painter(&sheet);
        for (int nEffect = 2; nEffect <= 12; ++nEffect)
        {
            SCOPED_TRACE(kind + " " + std::to_string(nEffect));
            SetAnimation({nEffect, bHiding ? hiding[nEffect - 2] : 0}, 2);
            ASSERT_EQ(m_pFrame->IsAnimationHiding(), bHiding);
            StartShow(bHiding);
            CTestClock clock(0, 2);
            ASSERT_FALSE(Step());
            std::vector<QImage> frames;
            {
                FrameRecorder recorder(*m_pScreen);
                Step();
                frames = recorder.Finish();
            }
            // Every effect shows the step on its way, not only its end.
            ASSERT_GE(frames.size(), 4u);
            const int nRow = nEffect - 2;
            painter.drawText(QRect(0, nRow * h, 40, h), Qt::AlignCenter, QString::number(nEffect));
            for (int i = 0; i < kColumns; ++i)
            {
                const size_t n = (frames.size() - 1) * i / (kColumns - 1);
                const QImage cell = frames[n].scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                painter.drawImage(40 + i * w, nRow * h, cell);
                const std::string file =
                    kind + "-effect" + std::to_string(nEffect) + "-" + std::to_string(i * 25) + ".png";
                frames[n].save(QString::fromStdString((ShotFolder() / file).string()));
            }
        }
        painter.end();
        EXPECT_TRUE(sheet.save(QString::fromStdString((ShotFolder() / ("contact-sheet-" + kind + ".png")).string())));
    }
}

} // namespace appearance_text_steps_test
