// The scroll bars, the zoom and the paper of the base view over a real
// document: ranges in whole line steps at several zooms, a small page
// centred, the window centre kept across zooms, stored positions restored,
// the fit zooms, the zoom and paper commands and their update rules.
#include "tests/views/base/ViewHarness.h"

#include "framework/core/MulDiv.h"
#include "resources/Program/CommandIds.h"
#include "resources/Program/ProgramDialogs.h"
#include "tests/support/Japanese.h"
#include "tests/support/KeyInput.h"

#include <cstdlib>
#include <cstring>

// This file's own names, apart from those of the files built with it.
namespace olvo_view_zoom_test
{

namespace
{

class OlvoViewZoomTest : public ViewHarness
{
protected:
    // The current page's paper, in tenths of a millimetre, with equal margins.
    FormData& SetPaper(int nWidth, int nHeight, int nMargin)
    {
        FormData& form = m_doc->GetPageForm()->Form;
        form.Width = nWidth;
        form.Height = nHeight;
        form.Margin = RECT{nMargin, nMargin, nMargin, nMargin};
        form.OriginalWidth = 0;
        form.OriginalHeight = 0;
        form.Percentage = 0;
        return form;
    }
    FormData& Form() { return m_doc->GetPageForm()->Form; }
    // A bar's extent and the paper along it, at the view's current zoom.
    struct Along
    {
        SCROLLINFO si;
        int c;     // the client extent
        int start; // paper start, page coordinates
        int end;   // paper end
    };
    Along Measure(bool bVertical)
    {
        const int z = m_doc->GetPercentage();
        const PagePixels px = CPageDrawing::MeasurePage(*m_doc->GetCurrentPage(), z);
        CRect rc;
        m_pView->GetDrawingRect(&rc);
        Along a{Bar(bVertical), bVertical ? rc.Height() : rc.Width(), 0, 0};
        a.start = bVertical ? -px.nTop : -px.nLeft;
        a.end = bVertical ? px.nPaperHeight - px.nTop : px.nPaperWidth - px.nLeft;
        return a;
    }
    // The page's paper on screen, left (top) and right (bottom) gaps.
    static std::pair<int, int> Gaps(const Along& a) { return {a.start - a.si.nPos, a.c - (a.end - a.si.nPos)}; }
};

TEST_F(OlvoViewZoomTest, LineStepsFollowTheZoom)
{
    COlvoView& view = OpenView();
    const struct
    {
        int nZoom;
        int nExact;
        int nStep;
    } cases[] = {{6, 0, 16}, {7, 1, 16}, {50, 8, 16}, {100, 16, 16}, {200, 32, 32}, {1000, 160, 160}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(view.GetScrollLineStep(c.nZoom, true), c.nExact) << c.nZoom;
        EXPECT_EQ(view.GetScrollLineStep(c.nZoom, false), c.nStep) << c.nZoom;
    }
}

TEST_F(OlvoViewZoomTest, RangesArePagesOfWholeStepsAroundThePaper)
{
    SetPaper(2970, 2100, 100);
    COlvoView& view = OpenView(CSize(640, 480));
    const struct
    {
        int nAsked;
        int nZoom;
        bool bScrolls;
    } cases[] = {{6, 7, false}, {50, 50, false}, {200, 200, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nAsked);
        view.SetZoom(0, c.nAsked, nullptr);
        ASSERT_EQ(m_doc->GetPercentage(), c.nZoom);
        const int s = view.GetScrollLineStep(c.nZoom, false);
        const int D = MulDiv(8, c.nZoom, 100);
        for (bool bVertical : {false, true})
        {
            SCOPED_TRACE(bVertical);
            const Along a = Measure(bVertical);
            EXPECT_EQ(a.si.nMin % s, 0);
            EXPECT_EQ(a.si.nPos % s, 0);
            // The paper with its desk lies within the range.
            EXPECT_LE(a.si.nMin, a.start - D);
            EXPECT_GE(a.si.nMax, a.end + D);
            const CScrollBar& bar = bVertical ? view.GetVertScrollBar() : view.GetHorzScrollBar();
            if (c.bScrolls)
            {
                EXPECT_EQ(static_cast<int>(a.si.nPage), a.c);
                EXPECT_EQ((a.si.nMax - a.c) % s, 0);
                EXPECT_TRUE(bar.IsWindowEnabled());
                EXPECT_TRUE(view.HasScrollRange(bVertical));
            }
            else
            {
                // Nothing to scroll: the paper sits about in the middle.
                EXPECT_FALSE(bar.IsWindowEnabled());
                const auto [before, after] = Gaps(a);
                EXPECT_LE(std::abs(before - after), 2 * s) << before << " " << after;
            }
        }
    }
}

TEST_F(OlvoViewZoomTest, ASmallPageStaysCentredWhenTheWindowGrows)
{
    SetPaper(600, 450, 50);
    OpenView(CSize(640, 480));
    m_pView->SetZoom(0, 100, nullptr);
    for (CSize size : {CSize(640, 480), CSize(900, 700)})
    {
        SCOPED_TRACE(size.cx);
        SetClientSize(size);
        ASSERT_EQ(ClientSize(), size);
        for (bool bVertical : {false, true})
        {
            const Along a = Measure(bVertical);
            const auto [before, after] = Gaps(a);
            EXPECT_GT(before, 0);
            EXPECT_LE(std::abs(before - after), 32) << before << " " << after;
        }
    }
}

TEST_F(OlvoViewZoomTest, TheWindowCentreStaysAcrossZooms)
{
    SetPaper(2970, 2100, 100);
    COlvoView& view = OpenView(CSize(500, 400));
    view.SetZoom(0, 200, nullptr);
    view.SetScrollPosition(false, 320, false);
    view.SetScrollPosition(true, 256, false);
    CRect rc;
    view.GetDrawingRect(&rc);
    int nLast = 200;
    for (int nZoom : {400, 150, 300, 200})
    {
        SCOPED_TRACE(nZoom);
        const CPoint before = view.GetScrollPosition();
        // The document point at the centre, in units of 100 %.
        const double x0 = (before.x + rc.Width() / 2) * 100.0 / nLast;
        const double y0 = (before.y + rc.Height() / 2) * 100.0 / nLast;
        view.SetZoom(0, nZoom, nullptr);
        const CPoint after = view.GetScrollPosition();
        const double step = view.GetScrollLineStep(nZoom, false) * 100.0 / nZoom;
        EXPECT_LE(std::abs((after.x + rc.Width() / 2) * 100.0 / nZoom - x0), step + 1);
        EXPECT_LE(std::abs((after.y + rc.Height() / 2) * 100.0 / nZoom - y0), step + 1);
        nLast = nZoom;
    }
}

TEST_F(OlvoViewZoomTest, AnEnteredPageGetsItsStoredPositionBack)
{
    SetPaper(2970, 2100, 100);
    COlvoView& view = OpenView(CSize(500, 400));
    view.SetZoom(0, 200, nullptr);
    m_doc->SetScrollPos(CPoint(96, 64));
    m_doc->SetRestoreScrollPos(true);
    view.ApplyPageForm();
    EXPECT_EQ(view.GetScrollPosition(), CPoint(96, 64));
    EXPECT_FALSE(m_doc->GetRestoreScrollPos());
    // Scrolling is written back to the page.
    view.SetScrollPosition(false, 160, false);
    view.UpdateScrollBars(false, nullptr, nullptr);
    EXPECT_EQ(m_doc->GetScrollPos().x, 160);
    // A fit zoom never restores.
    m_doc->SetScrollPos(CPoint(96, 64));
    m_doc->SetRestoreScrollPos(true);
    view.SetZoom(1, 0, nullptr);
    EXPECT_FALSE(m_doc->GetRestoreScrollPos());
}

TEST_F(OlvoViewZoomTest, AFirstUpdateWithAnAnchorCentresThePage)
{
    SetPaper(2970, 2100, 100);
    CHarnessView& view = OpenView(CSize(500, 400));
    view.ForgetLastZoom();
    const POINT anchor{100, 80};
    view.SetZoom(0, 200, &anchor);
    for (bool bVertical : {false, true})
    {
        const SCROLLINFO si = Bar(bVertical);
        int nCentre = (si.nMin + si.nMax) / 2;
        nCentre -= nCentre % 32;
        nCentre = std::min(nCentre, si.nMax - static_cast<int>(si.nPage) + 1);
        EXPECT_EQ(si.nPos, nCentre) << bVertical;
        EXPECT_GT(si.nPos, si.nMin) << bVertical;
    }
}

TEST_F(OlvoViewZoomTest, SetZoomShowsAtLeastSevenPercent)
{
    COlvoView& view = OpenView();
    m_pMain->calls.clear();
    view.SetZoom(0, 5, nullptr);
    EXPECT_EQ(m_pMain->Last("ShowZoomPercentage"), "ShowZoomPercentage 7%");
    EXPECT_EQ(m_doc->GetPercentage(), 7);
    EXPECT_EQ(m_doc->GetDisplayBasis(), 0);
    EXPECT_EQ(view.GetLastZoom(), 7);
}

TEST_F(OlvoViewZoomTest, AZoomTypedIntoTheZoomDialogIsRaisedToSeven)
{
    RegisterProgramDialogs();
    OpenView();
    m_doc->SetDisplayBasis(0);
    m_doc->SetPercentage(100);
    m_pMain->calls.clear();
    const bool bShown = CommandWithModal(ID_ZOOM_OTHER, [](CWnd* pDlg) {
        CWnd* pEdit = pDlg->GetDlgItem(IDC_ZOOM_PERCENT);
        ASSERT_NE(pEdit, nullptr);
        pEdit->SetWindowText("");
        SendKey(pEdit->GetWidget(), Qt::Key_5, Qt::NoModifier, "5");
        SendKey(pEdit->GetWidget(), Qt::Key_Return);
    });
    ASSERT_TRUE(bShown);
    EXPECT_EQ(m_pMain->Last("ShowZoomPercentage"), "ShowZoomPercentage 7%");
    EXPECT_EQ(m_doc->GetPercentage(), 7);
    EXPECT_EQ(m_doc->GetDisplayBasis(), 0);
}

TEST_F(OlvoViewZoomTest, ZoomCommandsSetTheirZoom)
{
    SetPaper(2970, 2100, 100);
    COlvoView& view = OpenView(CSize(640, 480));
    const CSize fit = view.GetFitZooms();
    const struct
    {
        UINT nID;
        int nBasis;
        int nZoom;
    } cases[] = {
        {ID_ZOOM_25, 0, 25},
        {ID_ZOOM_50, 0, 50},
        {ID_ZOOM_75, 0, 75},
        {ID_ZOOM_100, 0, 100},
        {ID_ZOOM_150, 0, 150},
        {ID_ZOOM_200, 0, 200},
        {ID_ZOOM_400, 0, 400},
        {ID_ZOOM_600, 0, 600},
        {ID_ZOOM_800, 0, 800},
        {ID_ZOOM_FIT_NARROW, 1, std::max(fit.cx, fit.cy)},
        {ID_ZOOM_WHOLE_PAGE, 2, std::min(fit.cx, fit.cy)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.nID);
        Command(c.nID);
        EXPECT_EQ(m_doc->GetDisplayBasis(), c.nBasis);
        EXPECT_EQ(m_doc->GetPercentage(), c.nZoom);
    }
    // The presentation's zoom item in the range is not the view's.
    Command(32810);
    EXPECT_EQ(m_doc->GetDisplayBasis(), 2);
    // The zoom menu's caption says which side the narrower fit follows.
    const std::string menu = m_pMain->Last("UpdateZoomMenu");
    EXPECT_EQ(menu, "UpdateZoomMenu 2 " + std::to_string(std::min(fit.cx, fit.cy)) +
                        (fit.cx <= fit.cy ? " 40033" : " 40032"));
}

TEST_F(OlvoViewZoomTest, ZoomToTakesFitCodes)
{
    SetPaper(2970, 2100, 100);
    COlvoView& view = OpenView(CSize(640, 480));
    const CSize fit = view.GetFitZooms();
    view.ZoomTo(0);
    EXPECT_EQ(m_doc->GetDisplayBasis(), 1);
    view.ZoomTo(-1);
    EXPECT_EQ(m_doc->GetDisplayBasis(), 2);
    EXPECT_EQ(m_pMain->Last("ShowZoomPercentage"),
              "ShowZoomPercentage " + std::to_string(std::min(fit.cx, fit.cy)) + "%");
    view.ZoomTo(120);
    EXPECT_EQ(m_doc->GetDisplayBasis(), 0);
    EXPECT_EQ(m_doc->GetPercentage(), 120);
}

TEST_F(OlvoViewZoomTest, StoredZoomsNoWindowCanShowShowTheWholePage)
{
    SetPaper(2970, 2100, 100);
    COlvoView& view = OpenView(CSize(640, 480));
    const CSize fit = view.GetFitZooms();
    const struct
    {
        int nBasis;
        int nPercent;
        int nBasisAfter;
        int nZoomAfter;
    } cases[] = {
        {0, 0, 2, std::min(fit.cx, fit.cy)},                                            // never zoomed
        {7, 100, 2, std::min(fit.cx, fit.cy)},                                          // basis outside 0-2
        {-1, 100, 2, std::min(fit.cx, fit.cy)}, {0, 5000, 2, std::min(fit.cx, fit.cy)}, // zoom outside 7-1000
        {0, 3, 2, std::min(fit.cx, fit.cy)},    {0, 1000, 0, 1000},
        {1, 0, 1, std::max(fit.cx, fit.cy)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.nBasis) + " " + std::to_string(c.nPercent));
        m_doc->SetDisplayBasis(c.nBasis);
        m_doc->SetPercentage(c.nPercent);
        view.ApplyZoomMode();
        EXPECT_EQ(m_doc->GetDisplayBasis(), c.nBasisAfter);
        EXPECT_EQ(m_doc->GetPercentage(), c.nZoomAfter);
    }
}

TEST_F(OlvoViewZoomTest, FitZoomsSnapToWholeStepsDownToTen)
{
    SetPaper(2970, 2100, 100);
    COlvoView& view = OpenView(CSize(640, 480));
    // Snapped, the page with its desk fits across the window.
    const CRect rc(0, 0, 640, 480);
    const CSize fit = view.CalcFitZooms(rc, true);
    const CSize raw = view.CalcFitZooms(rc, false);
    EXPECT_LE(fit.cx, raw.cx);
    EXPECT_LE(fit.cy, raw.cy);
    const PagePixels px = CPageDrawing::MeasurePage(*m_doc->GetCurrentPage(), fit.cx);
    EXPECT_LT(px.nPaperWidth + 2 * MulDiv(8, fit.cx, 100), rc.Width());
    // A window narrower than the paper at every zoom above 10 stops there.
    EXPECT_EQ(view.CalcFitZooms(CRect(0, 0, 120, 480), true).cx, 10);
    // One whose first fit is 10 or less keeps it.
    EXPECT_EQ(view.CalcFitZooms(CRect(0, 0, 60, 480), true).cx, view.CalcFitZooms(CRect(0, 0, 60, 480), false).cx);
}

TEST_F(OlvoViewZoomTest, PaperCommandsSetTheirPaper)
{
    OpenView();
    const struct
    {
        UINT nID;
        const char* pszName;
        int nWidth;
        int nHeight;
        BOOL bPortrait;
    } cases[] = {
        {ID_PAPER_A0_LANDSCAPE + 4, "A4 210 x 297 mm", 2970, 2100, FALSE},
        {ID_PAPER_A0_PORTRAIT + 4, "A4 210 x 297 mm", 2100, 2970, TRUE},
        {ID_PAPER_A0_LANDSCAPE, "A0 840 x 1188 mm", 11880, 8400, FALSE},
        {ID_PAPER_A0_PORTRAIT + 7, "B5 182 x 257 mm", 1820, 2570, TRUE},
        {ID_PAPER_A0_DOUBLE + 4, "A4横倍 210 x 590 mm", 5900, 2100, FALSE},
        {ID_PAPER_B5_DOUBLE, "B5横倍 182 x 510 mm", 5100, 1820, FALSE},
    };
    Form().Margin = RECT{150, 160, 170, 180};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        m_doc->SetModified(FALSE);
        m_pMain->calls.clear();
        Command(c.nID);
        const FormData& form = Form();
        EXPECT_EQ(U(form.Name), c.pszName);
        EXPECT_EQ(form.Width, c.nWidth);
        EXPECT_EQ(form.Height, c.nHeight);
        EXPECT_EQ(form.Portrait, c.bPortrait);
        EXPECT_EQ(form.OriginalWidth, c.nWidth);
        EXPECT_EQ(form.Percentage, 100);
        // The margins stay, whatever the new paper.
        EXPECT_EQ(form.Margin.left, 150);
        EXPECT_EQ(form.OriginalMargin.bottom, 180);
        EXPECT_TRUE(m_doc->IsModified());
        EXPECT_EQ(m_pMain->Last("UpdateToolButtonImage"),
                  "UpdateToolButtonImage " + std::to_string(c.nWidth) + "x" + std::to_string(c.nHeight));
    }
    // No undo step for a paper.
    EXPECT_FALSE(m_doc->CanUndo());
}

TEST_F(OlvoViewZoomTest, ShrinkAndEnlargeStepTenPercent)
{
    OpenView();
    FormData& form = SetPaper(2970, 2100, 100);
    // An unscaled form takes its current size as its original first.
    Command(ID_PAPER_SHRINK);
    EXPECT_EQ(form.Percentage, 90);
    EXPECT_EQ(form.OriginalWidth, 2970);
    EXPECT_EQ(form.Width, MulDiv(2970, 90, 100));
    EXPECT_EQ(form.Margin.left, 90);

    // From 20 % one shrink gives 10 %, and no more.
    form.Percentage = 20;
    EXPECT_TRUE(Enabled(ID_PAPER_SHRINK));
    Command(ID_PAPER_SHRINK);
    EXPECT_EQ(form.Percentage, 10);
    EXPECT_EQ(form.Width, 297);
    EXPECT_FALSE(Enabled(ID_PAPER_SHRINK));
    Command(ID_PAPER_SHRINK);
    EXPECT_EQ(form.Percentage, 10);

    // A3 landscape grows: the page setup takes sides up to 45000.
    Command(ID_PAPER_A0_LANDSCAPE + 3);
    EXPECT_EQ(form.Width, 4200);
    EXPECT_TRUE(Enabled(ID_PAPER_ENLARGE));
    Command(ID_PAPER_ENLARGE);
    EXPECT_EQ(form.Width, 4620);
    EXPECT_EQ(form.Height, 3267);
    // Up to the limit and not beyond.
    const struct
    {
        int nOriginal;
        bool bEnabled;
    } limits[] = {{40900, true}, {41000, false}};
    for (const auto& l : limits)
    {
        form.OriginalWidth = l.nOriginal;
        form.Percentage = 100;
        EXPECT_EQ(Enabled(ID_PAPER_ENLARGE), l.bEnabled) << l.nOriginal;
    }
    Command(ID_PAPER_ENLARGE);
    EXPECT_EQ(form.Percentage, 100);
    // The scale is a 16-bit field: a tiny original stops growing before it
    // would wrap round.
    form.OriginalWidth = 10;
    form.OriginalHeight = 10;
    form.Percentage = 32760;
    EXPECT_FALSE(Enabled(ID_PAPER_ENLARGE));
    Command(ID_PAPER_ENLARGE);
    EXPECT_EQ(form.Percentage, 32760);
    // A tiny original cannot shrink below a millimetre.
    form.OriginalHeight = 2100;
    form.OriginalWidth = 90;
    form.Percentage = 20;
    EXPECT_FALSE(Enabled(ID_PAPER_SHRINK));
    form.OriginalWidth = 100;
    EXPECT_TRUE(Enabled(ID_PAPER_SHRINK));
}

} // namespace

} // namespace olvo_view_zoom_test
