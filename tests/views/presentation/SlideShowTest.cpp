// The slide show window over a real document on a 1024 x 768 window: page
// changes by keys, advances asked for while the next page renders (each one
// runs, none lost or doubled), the end of the range, Esc's order, the
// magnifier's lens and steps, and pen strokes in the magnified picture.
#include "views/presentation/SlideShowWnd.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/ProgramElementServices.h"
#include "document/UndoStore.h"
#include "foundation/window/RuntimeMenus.h"
#include "framework/core/CodePage.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/GdiObject.h"
#include "framework/os/Profile.h"
#include "framework/os/TestClock.h"
#include "framework/win/ComboBox.h"
#include "framework/win/Keys.h"
#include "framework/win/Menu.h"
#include "framework/win/Static.h"
#include "model/element/OlvoObject.h"
#include "model/render/ElementPaint.h"
#include "model/settings/PageForm.h"
#include "model/settings/PageRecord.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/SettingsProfile.h"
#include "resources/Program/ProgramResources.h"
#include "resources/Program/SlideShowResources.h"
#include "tests/support/KeyInput.h"
#include "tests/support/MouseInput.h"
#include "tests/support/PopupMenus.h"
#include "tests/support/QtApp.h"
#include "ui/bars/DialogToolBar.h"
#include "views/presentation/PageTransition.h"
#include "views/presentation/ThumbnailStrip.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace slide_show_test
{

namespace
{

// Mouse positions in the tests below are points in a window of this size, so (1020, 760) and (2,
// 2) lie near opposite corners of it.
const CRect kScreen(0, 0, 1024, 768);

// Grabs the widget as it is painted now and writes it as a PNG below the build directory. The
// result of save is dropped, so a picture that cannot be written does not fail the test.
void SaveShot(QWidget* pWidget, const std::string& name)
{
    const QImage image = pWidget->grab().toImage();
    const std::filesystem::path dir = std::filesystem::path(TIVANE_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    image.save(QString::fromStdString((dir / (name + ".png")).string()));
}

// The same target folder for a picture a test has put together itself, such as two menus side by
// side.
void SaveImage(const QImage& image, const std::string& name)
{
    const std::filesystem::path dir = std::filesystem::path(TIVANE_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    image.save(QString::fromStdString((dir / (name + ".png")).string()));
}

// Each test gets its own document and profile. The show is not created here, because many tests
// first change the presentation data, the profile or the paper, which have to be in place when
// Start builds the window.
class SlideShow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        SetElementServices(&m_services);
        OpenProgramProfile();
        // The settings are one object for the whole program, so they go back to their defaults
        // here; otherwise a value set by an earlier test would reach this one.
        GetProgramSettings() = ProgramSettings();
        RegisterKindPainters();
        RegisterProgramResources();
        // This count is static and outlives the test; TearDown sets it back to 0.
        CPageTransition::SetFixedFrameCount(2);
        m_pDoc = std::make_unique<COlvoDoc>();
        // The unique_ptr owns the document. If it also deleted itself on closing, as the
        // framework's documents do by default, it would be freed twice.
        m_pDoc->m_bAutoDelete = FALSE;
        const std::string path =
            (std::filesystem::path(TIVANE_SOURCE_DIR) / "samples" / "affinity-diagram.tvx").string();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use m_pDoc
        // without checking it; TearDown still runs.
        ASSERT_TRUE(m_pDoc->OnOpenDocument(path.c_str()));
        // The tests go as far as page index 4, either as the current page or as the one prepared
        // in the other buffer, so five pages are the least they need.
        while (m_pDoc->GetPageCount() < 5)
            m_pDoc->InsertPage(m_pDoc->GetPageCount(), "page");
        // The sample may bring its own presentation options. Cleared, the show covers all pages,
        // does not loop and waits for keys; a test that wants otherwise sets the options before
        // Start.
        PresentationData& data = m_pDoc->GetPresentationData();
        data.Options = 0;
        data.TransitionEffect = 0;
    }
    void TearDown() override
    {
        // The show holds a plain pointer to the document, so it goes first. The element services
        // are detached last, before the m_services member they point to is destroyed.
        m_pShow.reset();
        m_pDoc.reset();
        CPageTransition::SetFixedFrameCount(0);
        CUndoStore::WaitForWriters();
        CloseProfile();
        SetElementServices(nullptr);
    }

    // Creates the show window and returns while the next page may still be rendering; a test that
    // needs it ready calls Settle. Tests that start several shows reset m_pShow after each one, so
    // that the old window is gone before the next is created.
    CSlideShowWnd& Start()
    {
        m_pShow = std::make_unique<CSlideShowWnd>(m_pDoc.get());
        EXPECT_TRUE(m_pShow->Create(WS_VISIBLE, kScreen));
        // The handler only counts. The window object stays alive after the show has ended, so a
        // test can still question it until m_pShow is reset.
        m_pShow->SetEndHandler([this] { ++m_nEnded; });
        PumpPending();
        return *m_pShow;
    }

    // Until the next page is ready and no advance waits.
    void Settle()
    {
        // Both conditions are needed: an advance may be waiting for a render, and running it
        // starts the render of the page after. A timeout here returns from Settle only, not from
        // the test, which goes on with its own checks.
        ASSERT_TRUE(
            PumpUntil([&] { return m_pShow->GetWaitingAdvances() == 0 && !m_pShow->GetOtherBuffer().IsBusy(); }));
        PumpPending();
    }

    QWidget* Widget() { return m_pShow->GetWidget(); }

    // Members are destroyed in reverse order, so the show would go before the document and the
    // document before the services, even without TearDown.
    CProgramElementServices m_services;
    std::unique_ptr<COlvoDoc> m_pDoc;
    std::unique_ptr<CSlideShowWnd> m_pShow;
    int m_nEnded = 0;
};

TEST_F(SlideShow, EachEnterWhileTheNextPageRendersIsOneAdvance)
{
    // A second page that takes a while to draw.
    m_pDoc->GetPageList().SetCurrent(1);
    // Forty cards to a row, 25 rows: card 0 stands at (20, 20), card 999 at (20 + 39 * 50, 20 + 24
    // * 60) = (1970, 1460). The amount makes the render long enough for key presses to arrive
    // during it.
    for (int i = 0; i < 1000; ++i)
    {
        const LONG x = 20 + (i % 40) * 50, y = 20 + (i / 40) * 60;
        auto* p = new COlvoObject(ElementKind::Card, &m_pDoc->GetStyleTable());
        p->SetRect(RECT{x, y, x + 45, y + 40});
        // The card lands on the document's current page, which is why page 1 was made current
        // above and page 0 is restored before the show starts.
        m_pDoc->AddObject(p);
    }
    m_pDoc->GetPageList().SetCurrent(0);
    CSlideShowWnd& show = Start();
    EXPECT_EQ(show.GetRangeCount(), m_pDoc->GetPageCount());
    // Three presses while page 2 still draws: each either ran or waits
    // for the page it needs; none is lost or doubled.
    for (int i = 0; i < 3; ++i)
        SendKey(Widget(), Qt::Key_Return);
    // How far the render has come when the keys arrive is left open: 0 + 3, 1 + 2 and 3 + 0 are
    // all right. Only the sum is fixed, so the check does not depend on the speed of the machine.
    EXPECT_EQ(show.GetCurrentPage() + show.GetWaitingAdvances(), 3);
    Settle();
    EXPECT_EQ(show.GetCurrentPage(), 3);
    EXPECT_EQ(show.GetCurrentBuffer().GetPage(), 3);
    // Once settled, the other buffer already holds the page that follows the current one.
    EXPECT_EQ(show.GetOtherBuffer().GetPage(), 4);

    // Back by keys, one page each.
    SendKey(Widget(), Qt::Key_Backspace);
    // Two different keys for the same command: from page 3, Backspace and Left together lead to
    // page 1.
    SendKey(Widget(), Qt::Key_Left);
    Settle();
    EXPECT_EQ(show.GetCurrentPage(), 1);
    SaveShot(Widget(), "slide-show-page");
    SendKey(Widget(), Qt::Key_Return);
    SendKey(Widget(), Qt::Key_Return);
    Settle();
    EXPECT_EQ(show.GetCurrentPage(), 3);
    // And back again.
    SendKey(Widget(), Qt::Key_Backspace);
    SendKey(Widget(), Qt::Key_Left);
    Settle();
    EXPECT_EQ(show.GetCurrentPage(), 1);
    // The page number and the picture are checked separately, since after a change of direction
    // the other buffer may hold a page that is not the one wanted.
    EXPECT_EQ(show.GetCurrentBuffer().GetPage(), 1);
}

TEST_F(SlideShow, TheLastPageShowsTheEndNoticeOrLoopsOrCloses)
{
    // One way for the range to end. nPageAfter is compared only when no notice is expected; with
    // the notice, the show has to stay on the last page.
    struct Case
    {
        LONG nOptions;
        int nPageAfter;
        bool bNotice;
        bool bEnded;
    };
    const Case cases[] = {
        {0, 0, true, false},
        {PresentationData::OptionLoop, 0, false, false},
        {PresentationData::OptionPreview | PresentationData::OptionRange, 0, false, true},
        // A one-page range that loops turns to a picture of its own page.
        {PresentationData::OptionLoop | PresentationData::OptionRange, 0, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nOptions);
        m_nEnded = 0;
        PresentationData& data = m_pDoc->GetPresentationData();
        data.Options = c.nOptions;
        // These two count only in the cases with OptionRange; there they cut the show down to a
        // single page.
        data.FirstPage = 2;
        data.LastPage = 2;
        CSlideShowWnd& show = Start();
        if ((c.nOptions & PresentationData::OptionRange) == 0)
        {
            // All pages: go to the last one.
            for (int i = 1; i < show.GetRangeCount(); ++i)
            {
                // Settling after each key keeps the advances apart, so the loop stops exactly on
                // the last page and does not run past it.
                SendKey(Widget(), Qt::Key_Space);
                Settle();
            }
        }
        const int nLast = show.GetCurrentPage();
        // The current page is counted from the start of the range, not of the document: for the
        // range 2..2 the count is 1 and the current page is 0.
        EXPECT_EQ(nLast, show.GetRangeCount() - 1);
        // In place before the last key press, so that the notice's time runs on this clock and can
        // be moved by hand.
        CTestClock clock;
        SendKey(Widget(), Qt::Key_Return);
        Settle();
        EXPECT_EQ(show.IsEndNoticeShown(), c.bNotice);
        EXPECT_EQ(show.GetCurrentPage(), c.bNotice ? nLast : c.nPageAfter);
        if (c.bNotice)
        {
            SaveShot(Widget(), "slide-show-end-notice");
            // The notice lasts 3000 ms: still there at 2999, gone one millisecond later.
            clock.Advance(2999);
            EXPECT_TRUE(show.IsEndNoticeShown());
            clock.Advance(1);
            EXPECT_FALSE(show.IsEndNoticeShown());
        }
        EXPECT_EQ(m_nEnded, c.bEnded ? 1 : 0);
        EXPECT_TRUE(show.GetCurrentBuffer().IsRendered());
        // This matters most for the looping one-page range, where the page turned to is the page
        // already shown and its picture still has to be complete.
        EXPECT_EQ(show.GetCurrentBuffer().GetPage(), show.GetCurrentPage());
        // Ends this case's show before the next round changes the options and starts another.
        m_pShow.reset();
    }
}

TEST_F(SlideShow, EscClosesTheStripThenTheMagnifierThenTheShow)
{
    CSlideShowWnd& show = Start();
    // Both are switched on together, so that the order in which Esc takes them away can be seen.
    show.SendMessage(WM_COMMAND, ID_SLIDE_SHOW_STRIP);
    show.SendMessage(WM_COMMAND, ID_MAGNIFIER);
    ASSERT_TRUE(show.IsStripShown());
    ASSERT_TRUE(show.IsMagnifierOn());
    show.OnKeyDown(VK_ESCAPE, 1, 0);
    EXPECT_FALSE(show.IsStripShown());
    EXPECT_TRUE(show.IsMagnifierOn());
    show.OnKeyDown(VK_ESCAPE, 1, 0);
    EXPECT_FALSE(show.IsMagnifierOn());
    // The first two presses were used up by the strip and the magnifier; the show must not have
    // ended yet.
    EXPECT_EQ(m_nEnded, 0);
    show.OnKeyDown(VK_ESCAPE, 1, 0);
    // Waiting here accepts an end that is reported from a later message as well as one reported
    // within the key call.
    ASSERT_TRUE(PumpUntil([&] { return m_nEnded == 1; }));
}

TEST_F(SlideShow, LeftClickAndWheelWithoutTheMagnifierDoNothing)
{
    CSlideShowWnd& show = Start();
    MouseClick(Widget(), QPoint(500, 400));
    // -120 is one notch of the wheel towards the user.
    show.OnMouseWheel(0, -120, CPoint(500, 400));
    PumpPending();
    EXPECT_EQ(show.GetCurrentPage(), 0);
    // The list of strokes is shared and not part of the window; a click without the magnifier must
    // not add to it.
    EXPECT_TRUE(PenStrokes().empty());
}

TEST_F(SlideShow, StepsOffTheListTakeTheNextOneUpAndNeverFallToTheFitZoom)
{
    struct Case
    {
        int nStored;
        int nExpected;
    };
    // A stored value off the list goes up to the next step (110 to 125), one on the list stays
    // (100), one below the list takes the smallest step (20 to 50) and one above it the largest
    // (500 to 200).
    for (const Case& c : {Case{110, 125}, Case{100, 100}, Case{20, 50}, Case{500, 200}})
    {
        // Written before Start, because the new show takes its first magnification from the
        // profile.
        WriteProfileInt("Presentation", "Percentage", c.nStored);
        CSlideShowWnd& show = Start();
        const int F = show.GetGeometry().nZoom;
        // The value from the table holds only if it is not below the fit zoom F. With F = 73, a
        // stored 20 becomes 50 and is then raised to the first step that reaches 73; the search
        // stops at 200.
        int nExpected = c.nExpected;
        while (nExpected < F && nExpected < 200)
            nExpected = CSlideShowWnd::NextLargerStep(nExpected);
        EXPECT_EQ(show.GetMagnification(), nExpected) << c.nStored;
        for (int i = 0; i < 8; ++i)
            show.SendMessage(WM_COMMAND, ID_MAGNIFY_SMALLER);
        // Eight reductions in a row push against the lower end, and the magnification still has to
        // be larger than the page as it is fitted.
        EXPECT_GT(show.GetMagnification(), F);
        m_pShow.reset();
    }
}

TEST_F(SlideShow, TheLensStaysOnThePaperAndAStrokeInThePictureLandsOnThePage)
{
    WriteProfileInt("Presentation", "Percentage", 200);
    CSlideShowWnd& show = Start();
    const SlideGeometry& g = show.GetGeometry();
    // No step is larger than such a fit zoom, so the magnifier would not switch on and there would
    // be no lens to test.
    if (g.nZoom >= 200)
        GTEST_SKIP() << "the page fits at 200 % or more";
    show.SendMessage(WM_COMMAND, ID_MAGNIFIER);
    ASSERT_TRUE(show.IsMagnifierOn());
    const CRect paper = g.PaperRect();
    // Moving the lens far out of the paper in each direction clamps it.
    for (QPoint to : {QPoint(1020, 760), QPoint(2, 2)})
    {
        // One target near the bottom right corner, one near the top left, so that each of the four
        // edges gets its turn at stopping the lens.
        MouseMove(Widget(), to);
        PumpPending();
        const CRect lens = show.GetLens();
        EXPECT_GE(lens.left, paper.left);
        EXPECT_GE(lens.top, paper.top);
        EXPECT_LE(lens.right, paper.right);
        EXPECT_LE(lens.bottom, paper.bottom);
    }
    SaveShot(Widget(), "slide-show-lens");
    // With the lens on, a click changes to the magnified picture of what the lens covers.
    MouseClick(Widget(), QPoint(512, 384));
    PumpPending();
    ASSERT_TRUE(show.IsMagnified());
    const CRect picture = show.GetMagnifiedRect();
    // The part of the paper that the picture shows. Both rectangles are needed below to turn a
    // point in the picture back into a point on the page.
    const CRect lens = show.GetLens();
    // A stroke inside the picture: the click that drew it keeps the picture.
    const QPoint a(picture.left + 40, picture.top + 40), b(picture.left + 240, picture.top + 140);
    MousePress(Widget(), a);
    MouseMove(Widget(), b, Qt::LeftButton);
    // The release ends the stroke and would also count as a click. A plain click leaves the
    // picture, so one that has drawn must be told apart from it.
    MouseRelease(Widget(), b);
    PumpPending();
    EXPECT_TRUE(show.IsMagnified());
    ASSERT_EQ(PenStrokes().size(), 1u);
    const PenStroke& s = PenStrokes().front();
    const int F = g.nZoom, M = show.GetMagnification();
    // A stroke is kept in the coordinates of the fitted page: the offset in the picture is scaled
    // by F / M and added to the lens corner. With F = 73 and M = 200, 40 pixels become 14.6,
    // rounded to 15, and 140 become 51.
    EXPECT_EQ(s.x1, MulDiv(40, F, M) + lens.left);
    EXPECT_EQ(s.y2, MulDiv(140, F, M) + lens.top);
    // Red is the colour of a show in which no pen command has been given.
    EXPECT_EQ(s.pen.lopnColor, RGB(255, 0, 0));
    SaveShot(Widget(), "slide-show-magnified-with-stroke");
    // A click without drawing goes back to the lens.
    MouseClick(Widget(), QPoint(picture.CenterPoint().x, picture.CenterPoint().y));
    PumpPending();
    EXPECT_FALSE(show.IsMagnified());
    EXPECT_TRUE(show.IsMagnifierOn());
    // A page change erases the strokes.
    show.OnKeyDown(VK_ESCAPE, 1, 0);
    // Esc has only switched the magnifier off; it is this page change that has to empty the list
    // of strokes.
    SendKey(Widget(), Qt::Key_Return);
    Settle();
    EXPECT_TRUE(PenStrokes().empty());
}

TEST_F(SlideShow, ThePenCommandsSetColourAndWidth)
{
    CSlideShowWnd& show = Start();
    show.SendMessage(WM_COMMAND, ID_PEN_BLUE);
    show.SendMessage(WM_COMMAND, ID_PEN_THICK);
    EXPECT_EQ(show.GetPen().lopnColor, RGB(0, 0, 255));
    EXPECT_EQ(show.GetPen().lopnWidth.x, 3);
    // The resource's buttons, with a place and the magnification list put in
    // before the separator that precedes the previous-page button.
    CDialogToolBar& bar = *show.GetToolBar();
    // Fatal, because the checks by position below mean nothing if the number of buttons is
    // different.
    ASSERT_EQ(bar.GetCount(), 24);
    EXPECT_EQ(bar.GetItemID(16), 0u);
    EXPECT_EQ(bar.GetItemID(17), static_cast<UINT>(IDC_SLIDE_SHOW_MAGNIFICATION));
    EXPECT_EQ(bar.GetItemID(19), static_cast<UINT>(ID_SLIDE_SHOW_PREVIOUS));
    // Looks the button up by its command, so these checks do not depend on its position.
    auto checked = [&](UINT nID) { return (bar.GetButtonStyle(bar.CommandToIndex(nID)) & TBBS_CHECKED) != 0; };
    EXPECT_TRUE(checked(ID_PEN_BLUE));
    EXPECT_FALSE(checked(ID_PEN_RED));
    EXPECT_TRUE(checked(ID_PEN_THICK));
    EXPECT_FALSE(checked(ID_MAGNIFIER));
    // The list holds the steps above the fit zoom, each with its command.
    CComboBox& list = *show.GetMagnificationList();
    const int F = show.GetGeometry().nZoom;
    int nAbove = 0;
    for (int nStep : CSlideShowWnd::kSteps)
        nAbove += nStep > F ? 1 : 0;
    // Counted from the step table and the actual fit zoom, so the test holds for whatever paper
    // the sample has. If F is 200 or more, the list has to be empty.
    ASSERT_EQ(list.GetCount(), nAbove);
    if (nAbove > 0)
    {
        // The steps stand in ascending order, so the last entry is the 200 % one.
        EXPECT_EQ(list.GetItemData(nAbove - 1), static_cast<DWORD_PTR>(ID_MAGNIFY_200));
        // Choosing an item runs its command.
        list.SetCurSel(nAbove - 1);
        // SetCurSel changes the selection without notifying the parent, so the message a user's
        // choice would cause is sent by hand: control and notification code in wParam, the list's
        // handle in lParam.
        show.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SLIDE_SHOW_MAGNIFICATION, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(list.GetSafeHwnd()));
        EXPECT_EQ(show.GetMagnification(), 200);
    }
    // Shown, the black pen's button takes the image the main window's
    // menus draw for it.
    std::vector<UINT> asked;
    show.SetCommandImageSource([&](UINT nID) {
        asked.push_back(nID);
        QImage image(16, 15, QImage::Format_RGB32);
        image.fill(qRgb(0, 160, 0));
        CBitmap bitmap;
        bitmap.CreateFromImage(image);
        // Detach lets the bitmap outlive the local CBitmap, whose destructor would otherwise
        // delete it before the receiver could use it.
        return static_cast<HBITMAP>(bitmap.Detach());
    });
    show.ShowToolbar();
    PumpPending();
    ASSERT_TRUE(show.IsToolbarShown());
    // Exactly one request, for black: the other pen buttons do not ask for an image.
    EXPECT_EQ(asked, std::vector<UINT>{ID_PEN_BLACK});
    // The bitmap returned belongs to the caller, hence the unique_ptr.
    std::unique_ptr<CBitmap> pBlack(bar.GetButtonBitmap(ID_PEN_BLACK));
    ASSERT_NE(pBlack, nullptr);
    // The point is the middle of the 16 x 15 image. The mask drops the alpha byte, which qRgb sets
    // to 255 and the button's bitmap need not carry.
    EXPECT_EQ(pBlack->ToImage().pixel(8, 7) & 0xFFFFFF, qRgb(0, 160, 0) & 0xFFFFFFu);
    SaveShot(show.GetToolFrame()->GetWidget(), "slide-show-toolbar");
    // A right press on the show's own window puts the toolbar away.
    show.OnRButtonDown(0, CPoint(10, 10));
    EXPECT_FALSE(show.IsToolbarShown());
    // A right button press on the toolbar itself hides it too.
    show.ShowToolbar();
    PumpPending();
    ASSERT_TRUE(show.IsToolbarShown());
    CRect first;
    bar.GetItemRect(0, &first);
    SendMouse(bar.GetWidget(), QEvent::MouseButtonPress, QPoint(first.CenterPoint().x, first.CenterPoint().y),
              Qt::RightButton, Qt::RightButton);
    PumpPending();
    EXPECT_FALSE(show.IsToolbarShown());
}

TEST_F(SlideShow, TheAutomaticShowAdvancesOnTheClockAndWaitsWhileTheStripIsShown)
{
    PresentationData& data = m_pDoc->GetPresentationData();
    data.Options = PresentationData::OptionAutomatic;
    data.PageInterval = 1; // two seconds
    // Made before Start, so that the show's timer runs on this clock from its first interval.
    CTestClock clock;
    CSlideShowWnd& show = Start();
    Settle();
    // One millisecond short of the interval nothing may happen; the next one turns the page.
    clock.Advance(1999);
    EXPECT_EQ(show.GetCurrentPage(), 0);
    clock.Advance(1);
    Settle();
    EXPECT_EQ(show.GetCurrentPage(), 1);
    // The next page was drawn here, not on a drawing thread.
    EXPECT_TRUE(show.GetOtherBuffer().IsRendered());
    EXPECT_EQ(show.GetOtherBuffer().GetPage(), 2);
    clock.Advance(2000);
    Settle();
    EXPECT_EQ(show.GetCurrentPage(), 2);

    // The strip holds the show; the timer goes on.
    show.SendMessage(WM_COMMAND, ID_SLIDE_SHOW_STRIP);
    // Three intervals pass while the strip is open, and none of them may turn the page or be made
    // up for later.
    clock.Advance(6000);
    EXPECT_EQ(show.GetCurrentPage(), 2);
    show.OnKeyDown(VK_ESCAPE, 1, 0);
    Settle();
    // The held intervals are not added up: one more interval after Esc gives one page, from 2 to
    // 3.
    clock.Advance(2000);
    Settle();
    EXPECT_EQ(show.GetCurrentPage(), 3);
    // At the end of the range the automatic show closes.
    clock.Advance(2000);
    Settle();
    EXPECT_EQ(show.GetCurrentPage(), 4);
    // Page 4 is the last of five, so the next interval ends the show instead of putting up the end
    // notice.
    clock.Advance(2000);
    ASSERT_TRUE(PumpUntil([&] { return m_nEnded == 1; }));
}

TEST_F(SlideShow, AReleaseOverAThumbnailJumpsToThatPage)
{
    CSlideShowWnd& show = Start();
    show.SendMessage(WM_COMMAND, ID_SLIDE_SHOW_STRIP);
    PumpPending();
    CThumbnailStrip& strip = *show.GetStrip();
    ASSERT_TRUE(show.IsStripShown());
    // Index 3 is the fourth page. Neither buffer has it at this point: the show has just started,
    // with page 0 shown and page 1 next.
    const CRect thumb = strip.GetThumbnailRect(3);
    const QPoint at(thumb.CenterPoint().x, thumb.CenterPoint().y);
    MouseMove(strip.GetWidget(), at);
    MousePress(strip.GetWidget(), at);
    MouseRelease(strip.GetWidget(), at);
    // After a jump both pictures are new, the page itself and the one after it, so the checks have
    // to wait for both.
    Settle();
    EXPECT_FALSE(show.IsStripShown());
    EXPECT_EQ(show.GetCurrentPage(), 3);
    EXPECT_EQ(show.GetCurrentBuffer().GetPage(), 3);
    EXPECT_EQ(show.GetOtherBuffer().GetPage(), 4);
}

TEST_F(SlideShow, TheContextMenuRunsTheChosenCommand)
{
    CSlideShowWnd& show = Start();
    if (show.GetGeometry().nZoom >= 200)
        GTEST_SKIP() << "the magnifier is greyed at this zoom";
    // Set up before the message is sent, because the choice has to be made while the menu is open.
    ChooseWhenShown(ID_MAGNIFIER);
    // The position (-1, -1) is what Windows sends when the menu is asked for from the keyboard.
    show.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(show.GetSafeHwnd()), MAKELPARAM(-1, -1));
    ASSERT_TRUE(PumpUntil([&] { return show.IsMagnifierOn(); }));
}

TEST_F(SlideShow, MenuPreparationGreysStepsAtOrBelowTheFitZoomAndChecksTheState)
{
    // A small window gives a fit zoom below 100 %; a large paper-less one
    // is not needed: the rule is read against F whatever it is.
    CSlideShowWnd& show = Start();
    show.SendMessage(WM_COMMAND, ID_PEN_WHITE);
    show.SendMessage(WM_COMMAND, ID_PEN_THIN);
    const int F = show.GetGeometry().nZoom;
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_SLIDE_SHOW));
    CMenu* pPopup = menu.GetSubMenu(0);
    ASSERT_NE(pPopup, nullptr);
    // The two handlers are called in the order in which a menu being opened would cause them, on a
    // menu the test has loaded and can read afterwards.
    show.OnInitMenu(&menu);
    show.OnInitMenuPopup(pPopup, 0, FALSE);
    for (int i = 0; i < CSlideShowWnd::kStepCount; ++i)
    {
        // The step commands are numbered in the order of kSteps, so entry i of the table belongs
        // to ID_MAGNIFY_50 + i.
        const UINT nState = menu.GetMenuState(ID_MAGNIFY_50 + static_cast<UINT>(i), MF_BYCOMMAND);
        // A step equal to the fit zoom is greyed too, since it would enlarge nothing.
        EXPECT_EQ((nState & MF_GRAYED) != 0, CSlideShowWnd::kSteps[i] <= F) << CSlideShowWnd::kSteps[i];
        EXPECT_EQ((nState & MF_CHECKED) != 0, CSlideShowWnd::kSteps[i] == show.GetMagnification());
    }
    EXPECT_EQ((menu.GetMenuState(ID_MAGNIFIER, MF_BYCOMMAND) & MF_GRAYED) != 0, F >= 200);
    EXPECT_NE(menu.GetMenuState(ID_PEN_WHITE, MF_BYCOMMAND) & MF_CHECKED, 0u);
    EXPECT_EQ(menu.GetMenuState(ID_PEN_RED, MF_BYCOMMAND) & MF_CHECKED, 0u);
    EXPECT_NE(menu.GetMenuState(ID_PEN_THIN, MF_BYCOMMAND) & MF_CHECKED, 0u);
    EXPECT_EQ(menu.GetMenuState(ID_PEN_MEDIUM, MF_BYCOMMAND) & MF_CHECKED, 0u);
}

// The context menu's images: the current colour's command image on the
// pen-colour popup's item, the toolbar's image of the current width on the
// pen-width popup's item, radio marks on the steps and the pen items.
TEST_F(SlideShow, TheContextMenuShowsTheCurrentPenOnItsPopups)
{
    CSlideShowWnd& show = Start();
    // Each command's image a colour of its own, as the main window would
    // hand it.
    auto commandColour = [](UINT nID) { return qRgb(static_cast<int>(nID & 0xFF), 90, 200); };
    std::vector<UINT> asked;
    show.SetCommandImageSource([&](UINT nID) {
        asked.push_back(nID);
        QImage image(16, 15, QImage::Format_RGB32);
        image.fill(commandColour(nID));
        CBitmap bitmap;
        bitmap.CreateFromImage(image);
        return static_cast<HBITMAP>(bitmap.Detach());
    });
    CDialogToolBar& bar = *show.GetToolBar();
    // Converted to one format so that two images can be compared by their pixels, whatever depth
    // their bitmaps have.
    auto buttonImage = [&](UINT nID) {
        std::unique_ptr<CBitmap> pBitmap(bar.GetButtonBitmap(nID));
        return pBitmap != nullptr ? pBitmap->ToImage().convertToFormat(QImage::Format_RGB32) : QImage();
    };
    // Reads the item by position, as an item that opens a popup is not found by a command of its
    // own. Checked and unchecked image have to be the same, so that the picture stays whatever the
    // item's state.
    auto itemImage = [](CMenu* pMenu, UINT nPosition) {
        MENUITEMINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_CHECKMARKS;
        EXPECT_TRUE(pMenu->GetMenuItemInfo(nPosition, &info, TRUE));
        EXPECT_EQ(info.hbmpChecked, info.hbmpUnchecked);
        CBitmap* pBitmap = CBitmap::FromHandle(info.hbmpUnchecked);
        return pBitmap != nullptr ? pBitmap->ToImage().convertToFormat(QImage::Format_RGB32) : QImage();
    };
    // If these two looked alike, the comparisons of the width image below would prove nothing.
    ASSERT_NE(buttonImage(ID_PEN_THIN), buttonImage(ID_PEN_THICK));

    struct Case
    {
        UINT nColor;
        UINT nWidth;
    };
    // Colour and width both change from one case to the next, so an image left over from the case
    // before would be noticed.
    const Case cases[] = {{ID_PEN_BLUE, ID_PEN_THICK}, {ID_PEN_YELLOW, ID_PEN_THIN}, {ID_PEN_WHITE, ID_PEN_MEDIUM}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nColor);
        show.SendMessage(WM_COMMAND, c.nColor);
        show.SendMessage(WM_COMMAND, c.nWidth);
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(IDR_SLIDE_SHOW));
        CMenu* pPopup = menu.GetSubMenu(0);
        ASSERT_NE(pPopup, nullptr);
        // Read before the menu is prepared, for comparison afterwards: setting the radio type must
        // not cost the items their text.
        CString texts[3];
        for (UINT i = 0; i < 3; ++i)
            pPopup->GetMenuString(ID_PEN_THIN + i, texts[i], MF_BYCOMMAND);
        asked.clear();
        // Twice, as a menu loop may: the images of the first are replaced
        // and the item keeps a live one.
        for (int nPass = 0; nPass < 2; ++nPass)
            show.SendMessage(WM_INITMENU, reinterpret_cast<WPARAM>(pPopup->GetSafeHmenu()));
        // One request for each of the two passes, and only for the current colour.
        EXPECT_EQ(asked, (std::vector<UINT>{c.nColor, c.nColor}));

        int nColorPopup = -1, nWidthPopup = -1;
        // The command lies in the colour popup, but what is wanted is the item of pPopup that
        // opens it; its position is what itemImage needs.
        ASSERT_EQ(FindMenuItem(pPopup, ID_PEN_BLACK, &nColorPopup), pPopup);
        ASSERT_EQ(FindMenuItem(pPopup, ID_PEN_THIN, &nWidthPopup), pPopup);
        const QImage colour = itemImage(pPopup, static_cast<UINT>(nColorPopup));
        ASSERT_FALSE(colour.isNull());
        EXPECT_EQ(colour.pixel(8, 7), commandColour(c.nColor));
        const QImage width = itemImage(pPopup, static_cast<UINT>(nWidthPopup));
        EXPECT_EQ(width, buttonImage(c.nWidth));

        // Radio marks: the steps, every colour and width (texts kept), and the
        // current width checked alone.
        for (UINT nID = ID_MAGNIFY_50; nID <= ID_MAGNIFY_200; ++nID)
        {
            MENUITEMINFO info{};
            info.cbSize = sizeof(info);
            info.fMask = MIIM_FTYPE;
            ASSERT_TRUE(pPopup->GetMenuItemInfo(nID, &info));
            EXPECT_NE(info.fType & MFT_RADIOCHECK, 0u) << nID;
        }
        for (UINT nID : {ID_PEN_BLACK, ID_PEN_RED, ID_PEN_WHITE, ID_PEN_BLUE, ID_PEN_GREEN, ID_PEN_YELLOW, ID_PEN_THIN,
                         ID_PEN_MEDIUM, ID_PEN_THICK})
        {
            MENUITEMINFO info{};
            info.cbSize = sizeof(info);
            info.fMask = MIIM_FTYPE;
            ASSERT_TRUE(pPopup->GetMenuItemInfo(nID, &info));
            // Compared as a whole, not by the one flag: the item has to stay a plain text item
            // apart from the radio mark.
            EXPECT_EQ(info.fType, MFT_STRING | MFT_RADIOCHECK) << nID;
        }
        for (UINT i = 0; i < 3; ++i)
        {
            CString text;
            pPopup->GetMenuString(ID_PEN_THIN + i, text, MF_BYCOMMAND);
            EXPECT_EQ(std::string(text), std::string(texts[i]));
            EXPECT_EQ((pPopup->GetMenuState(ID_PEN_THIN + i, MF_BYCOMMAND) & MF_CHECKED) != 0,
                      ID_PEN_THIN + i == c.nWidth);
        }
    }

    // Opened by the window itself, the menu shows the images on its popups'
    // items and the current width with the radio dot.
    show.SendMessage(WM_COMMAND, ID_PEN_GREEN);
    show.SendMessage(WM_COMMAND, ID_PEN_MEDIUM);
    // A second copy of the menu, loaded only to learn at which positions the two popups stand.
    CMenu layout;
    ASSERT_TRUE(layout.LoadMenu(IDR_SLIDE_SHOW));
    int nColorPopup = -1, nWidthPopup = -1;
    FindMenuItem(layout.GetSubMenu(0), ID_PEN_BLACK, &nColorPopup);
    FindMenuItem(layout.GetSubMenu(0), ID_PEN_THIN, &nWidthPopup);
    // Filled by the handler while the menu is open and checked after it has closed. They start out
    // null or false, so a handler that does not run makes the test fail.
    QImage shownColour, shownWidth, shot;
    bool bWidthChecked = false, bOthersChecked = false;
    WhenPopupShown([&](QMenu* pMenu) {
        QAction* pWidthAction = nullptr;
        for (QAction* a : pMenu->actions())
        {
            // toInt gives 0 for an action without this property, which would look like the first
            // position; the test for a submenu keeps such plain items out.
            const int nPos = a->property("afxMenuPos").toInt();
            if (a->menu() != nullptr && nPos == nColorPopup)
                shownColour = a->icon().pixmap(16, 15).toImage().convertToFormat(QImage::Format_RGB32);
            if (a->menu() != nullptr && nPos == nWidthPopup)
            {
                shownWidth = a->icon().pixmap(16, 15).toImage().convertToFormat(QImage::Format_RGB32);
                pWidthAction = a;
            }
        }
        // Taken before the popup is opened; the two pictures are joined further down.
        shot = pMenu->grab().toImage();
        if (pWidthAction != nullptr)
        {
            // The width popup, opened as a person would, beside the menu.
            pMenu->setActiveAction(pWidthAction);
            QTest::keyClick(pMenu, Qt::Key_Right);
            QMenu* pSub = pWidthAction->menu();
            // Waits for the entries as well as for the window, since the popup may be filled only
            // as it opens.
            if (PumpUntil([&] { return pSub->isVisible() && !pSub->actions().isEmpty(); }))
            {
                for (QAction* a : pSub->actions())
                {
                    const bool bChecked = a->isChecked();
                    if (a->data().toUInt() == ID_PEN_MEDIUM)
                        bWidthChecked = bChecked;
                    else if (bChecked)
                        bOthersChecked = true;
                }
                const QImage sub = pSub->grab().toImage();
                // Wide enough for both pictures and as high as the taller one: 200 x 300 beside
                // 100 x 80 gives 300 x 300.
                QImage both(shot.width() + sub.width(), std::max(shot.height(), sub.height()), QImage::Format_RGB32);
                both.fill(Qt::black);
                QPainter painter(&both);
                painter.drawImage(0, 0, shot);
                painter.drawImage(shot.width(), 0, sub);
                // Painting has to be finished before the image is handed on to shot.
                painter.end();
                shot = both;
                // The inner popup closes first, then the menu itself; with nothing chosen, closing
                // is what ends the menu.
                pSub->close();
            }
        }
        pMenu->close();
    });
    show.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(show.GetSafeHwnd()), MAKELPARAM(-1, -1));
    PumpPending();
    ASSERT_FALSE(shownColour.isNull());
    EXPECT_EQ(shownColour.pixel(8, 7), commandColour(ID_PEN_GREEN));
    EXPECT_EQ(shownWidth, buttonImage(ID_PEN_MEDIUM));
    EXPECT_TRUE(bWidthChecked);
    EXPECT_FALSE(bOthersChecked);
    ASSERT_FALSE(shot.isNull());
    SaveImage(shot, "slide-show-context-menu");
}

TEST_F(SlideShow, AtAFitZoomOf200OrMoreTheMagnifierIsOffAndTheListEmpty)
{
    // A small paper: it fits at far more than 200 %.
    FormData& form = m_pDoc->GetPage(0)->GetForm()->Form;
    // 50 x 37.5 mm. At 86 / 254 pixels for a tenth of a millimetre this is 169 x 126 pixels; with
    // 32 pixels left free the window allows 586 % by width and 584 % by height, so the fit zoom is
    // 584.
    form.Width = 500;
    form.Height = 375;
    CSlideShowWnd& show = Start();
    ASSERT_GE(show.GetGeometry().nZoom, 200);
    EXPECT_EQ(show.GetMagnificationList()->GetCount(), 0);
    EXPECT_FALSE(show.GetMagnificationList()->IsWindowEnabled());
    // Sent straight to the window, past the greyed menu item: the command itself has to refuse as
    // well.
    show.SendMessage(WM_COMMAND, ID_MAGNIFIER);
    EXPECT_FALSE(show.IsMagnifierOn());
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_SLIDE_SHOW));
    show.OnInitMenuPopup(menu.GetSubMenu(0), 0, FALSE);
    EXPECT_NE(menu.GetMenuState(ID_MAGNIFIER, MF_BYCOMMAND) & MF_GRAYED, 0u);
    // If even the largest step is greyed, no smaller one can be of use.
    EXPECT_NE(menu.GetMenuState(ID_MAGNIFY_200, MF_BYCOMMAND) & MF_GRAYED, 0u);
}

TEST_F(SlideShow, ThePreparingNoticeShowsItsTextAndTheInformationSign)
{
    CSlideShowNotice notice;
    ASSERT_TRUE(notice.Create(CSlideShowNotice::IDD, nullptr));
    notice.ShowWindow(SW_SHOW);
    PumpPending();
    CString caption, text;
    notice.GetWindowText(caption);
    // The window text is held in code page 932 while this source is UTF-8, so the expected caption
    // is converted before the comparison.
    EXPECT_EQ(std::string(caption), std::string(Utf8ToCp932("プレゼンテーション")));
    auto* pIcon = static_cast<CStatic*>(notice.GetDlgItem(IDC_SLIDE_SHOW_PREPARING_ICON));
    ASSERT_NE(pIcon, nullptr);
    EXPECT_NE(pIcon->GetIcon(), nullptr);
    SaveShot(notice.GetWidget(), "slide-show-preparing-909");
    // The notice lives on the stack, so its window is destroyed before the object goes out of
    // scope.
    notice.DestroyWindow();
}

} // namespace

} // namespace slide_show_test
