// The page navigator over a real document in a small view that draws its
// page: the frame against the view's scroll position at three zooms, drags
// that scroll the view in whole steps within the bars' ranges, the mouse
// outside the miniature handed to the window beneath, the cursors, the tool
// box closed after a one-drag opening, the miniature rendered anew on
// erasing and resizing, and its picture against a golden PNG.
#include "views/navigator/PageNavigator.h"

#include "framework/win/Cursor.h"
#include "framework/win/DockBar.h"
#include "framework/win/PaintDc.h"
#include "tests/model/render/RenderTestSupport.h"
#include "tests/support/GoldenPicture.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/MouseInput.h"
#include "tests/views/base/ViewHarness.h"
#include "ui/bars/ToolBox.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include <climits>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

IMPLEMENT_DYNCREATE(CHarnessView, COlvoView)

// This file's own names, apart from those of the files built with it.
namespace page_navigator_test
{

// The harness view drawing its page through the view interface, as the
// diagram view does for the navigator.
class CNavigatorTestView : public CHarnessView
{
    DECLARE_DYNCREATE(CNavigatorTestView)
public:
    int nDrawPageCalls = 0;
    bool bThrow = false;
    void DrawPage(CDC* pDC, int nZoom, int nFlags) override
    {
        ++nDrawPageCalls;
        COlvoDoc* pDoc = GetDocument();
        CPageDrawing(pDoc).DrawPaper(pDC, *pDoc->GetCurrentPage(), nullptr, nZoom, static_cast<DWORD>(nFlags), true);
        if (bThrow)
            throw std::runtime_error("drawing failed");
    }
};
IMPLEMENT_DYNCREATE(CNavigatorTestView, CHarnessView)

namespace
{

constexpr COLORREF kInk = RGB(0, 0, 0);

// The window the navigator sits in, writing down the mouse messages it is
// handed.
class CRecordingHost : public CWnd
{
public:
    std::vector<std::pair<UINT, CPoint>> mouse;
    void OnLButtonDown(UINT, CPoint point) override { mouse.emplace_back(WM_LBUTTONDOWN, point); }
    void OnLButtonUp(UINT, CPoint point) override { mouse.emplace_back(WM_LBUTTONUP, point); }
    void OnMouseMove(UINT, CPoint point) override { mouse.emplace_back(WM_MOUSEMOVE, point); }
    void OnLButtonDblClk(UINT, CPoint point) override { mouse.emplace_back(WM_LBUTTONDBLCLK, point); }
};

class PageNavigatorTest : public ViewHarness
{
protected:
    void SetUp() override
    {
        ViewHarness::SetUp();
        // A4 portrait with 20 mm margins, nothing on it.
        COlvoPage& page = *m_doc->GetCurrentPage();
        PageModeData& m = page.GetFormBlock();
        m.Form.Width = 2100;
        m.Form.Height = 2970;
        m.Form.Margin = RECT{200, 200, 200, 200};
        m.Form.Background = PageBackgroundNone;
        page.SetGrid(0, 0, 0, 0, 0);
        OpenView(CSize(640, 480), RUNTIME_CLASS(CNavigatorTestView));
        host = std::make_unique<CRecordingHost>();
        ASSERT_TRUE(host->CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(700, 0, 960, 340), nullptr, 0));
        nav = std::make_unique<CPageNavigator>();
        ASSERT_TRUE(nav->Create(WS_VISIBLE, CRect(10, 10, 250, 330), host.get(), 1));
        PumpPending();
    }
    void TearDown() override
    {
        nav.reset();
        host.reset();
        boxes.clear();
        ViewHarness::TearDown();
    }

    CNavigatorTestView& View() { return *static_cast<CNavigatorTestView*>(m_pView); }
    void Zoom(int nZoom)
    {
        View().SetZoom(0, nZoom, nullptr);
        nav->RenderPage();
        PumpPending();
    }
    QImage Picture()
    {
        nav->Invalidate(FALSE);
        nav->UpdateWindow();
        PumpPending();
        return nav->GetWidget()->grab().toImage();
    }
    QPoint At(CPoint pt) const { return QPoint(pt.x, pt.y); }
    void Press(CPoint pt) { MousePress(nav->GetWidget(), At(pt)); }
    void MoveHeld(CPoint pt) { MouseMove(nav->GetWidget(), At(pt), Qt::LeftButton); }
    void Hover(CPoint pt) { MouseMove(nav->GetWidget(), At(pt)); }
    void Release(CPoint pt)
    {
        MouseRelease(nav->GetWidget(), At(pt));
        PumpPending();
    }
    void Drag(CPoint from, CSize by)
    {
        Press(from);
        MoveHeld(from + CSize(by.cx / 2, by.cy / 2));
        MoveHeld(from + by);
        Release(from + by);
    }
    static HCURSOR Cursor(UINT nID) { return ProgramResources().LoadCursor(MAKEINTRESOURCE(nID)); }
    LRESULT HitTest(CPoint client)
    {
        nav->ClientToScreen(&client);
        return nav->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(client.x), static_cast<WORD>(client.y)));
    }
    // The paper's black outline in the navigator's picture, scanned along
    // the miniature's middle row and column (the page holds nothing else
    // that is black).
    static CRect PaperInPicture(const QImage& picture, const CRect& mini)
    {
        CRect rc(-1, -1, -1, -1);
        const int y = mini.CenterPoint().y, x = mini.CenterPoint().x;
        for (int i = mini.left; i < mini.right; ++i)
            if ((picture.pixel(i, y) & 0xFFFFFF) == 0)
            {
                rc.left = rc.left < 0 ? i : rc.left;
                rc.right = i + 1;
            }
        for (int j = mini.top; j < mini.bottom; ++j)
            if ((picture.pixel(x, j) & 0xFFFFFF) == 0)
            {
                rc.top = rc.top < 0 ? j : rc.top;
                rc.bottom = j + 1;
            }
        return rc;
    }
    CToolBox* MakeToolBox()
    {
        m_pMain->EnableDocking(CBRS_ALIGN_ANY);
        auto pBox = std::make_unique<CToolBox>();
        const int sizes[4] = {50, 200, 260, 340};
        EXPECT_TRUE(pBox->Create("navigator", WS_VISIBLE | CBRS_LEFT, CRect(0, 0, 260, 340), sizes, m_pMain));
        pBox->EnableDocking(CBRS_ALIGN_ANY);
        m_pMain->DockControlBar(pBox.get(), AFX_IDW_DOCKBAR_LEFT);
        nav.reset();
        nav = std::make_unique<CPageNavigator>();
        EXPECT_TRUE(nav->Create(WS_VISIBLE, CRect(0, 0, 10, 10), pBox.get(), 1));
        m_pMain->RecalcLayout();
        PumpPending();
        boxes.push_back(std::move(pBox));
        return boxes.back().get();
    }

    std::unique_ptr<CRecordingHost> host;
    std::unique_ptr<CPageNavigator> nav;
    std::vector<std::unique_ptr<CToolBox>> boxes;
};

TEST_F(PageNavigatorTest, TheFrameShowsWhatTheViewShowsAtThreeZooms)
{
    nav->SetView(&View());
    for (int nZoom : {50, 100, 200})
    {
        Zoom(nZoom);
        const SCROLLINFO h = Bar(false), v = Bar(true);
        const int hMax = h.nMax - static_cast<int>(h.nPage), vMax = v.nMax - static_cast<int>(v.nPage);
        const PagePixels px = CPageDrawing::MeasurePage(*m_doc->GetCurrentPage(), m_doc->GetPercentage());
        CRect drawing;
        View().GetDrawingRect(&drawing);
        const QImage picture = Picture();
        const CRect mini = nav->GetMiniatureRect();
        ASSERT_FALSE(mini.IsRectEmpty()) << nZoom;
        const CRect paper = PaperInPicture(picture, mini);
        ASSERT_GT(paper.Width(), 0) << nZoom;
        // Navigator pixels per view pixel, from what each of them draws.
        const double rx = static_cast<double>(paper.Width()) / px.nPaperWidth;
        const double ry = static_cast<double>(paper.Height()) / px.nPaperHeight;
        const int step = View().GetCurrentScrollLineStep();
        const std::pair<int, int> positions[] = {
            {h.nMin, v.nMin}, {(h.nMin + hMax) / 2 / step * step, (v.nMin + vMax) / 2 / step * step}, {hMax, vMax}};
        for (auto [x, y] : positions)
        {
            // Told by the view's scroll handler, or read from the bars.
            View().SetScrollPosition(false, x, TRUE);
            View().SetScrollPosition(true, y, TRUE);
            for (bool bRedraw : {false, true})
            {
                if (bRedraw)
                    nav->Redraw();
                else
                    nav->SetScrollPosition(x, y);
                // The view's client origin lies at page point (x, y); the
                // paper's left-top corner at minus the margins.
                const CRect frame = nav->GetFrameRect();
                EXPECT_NEAR(frame.left, paper.left + (px.nLeft + x) * rx, 2) << nZoom << " " << x;
                EXPECT_NEAR(frame.right, paper.left + (px.nLeft + x + drawing.right) * rx, 2) << nZoom << " " << x;
                EXPECT_NEAR(frame.top, paper.top + (px.nTop + y) * ry, 2) << nZoom << " " << y;
                EXPECT_NEAR(frame.bottom, paper.top + (px.nTop + y + drawing.bottom) * ry, 2) << nZoom << " " << y;
            }
        }
    }
}

TEST_F(PageNavigatorTest, DragsScrollTheViewInWholeStepsWithinTheBarsOnRelease)
{
    nav->SetView(&View());
    Zoom(200);
    const SCROLLINFO h = Bar(false), v = Bar(true);
    const int hMax = h.nMax - static_cast<int>(h.nPage), vMax = v.nMax - static_cast<int>(v.nPage);
    const int step = View().GetCurrentScrollLineStep();
    ASSERT_EQ(step, 32);
    struct Case
    {
        CSize by;
        int nExpectH; // kFree: moved by the drag in whole steps
        int nExpectV;
    };
    const int kFree = INT_MIN;
    const int hMid = (h.nMin + hMax) / 2 / step * step, vMid = (v.nMin + vMax) / 2 / step * step;
    const Case cases[] = {
        {CSize(13, 9), kFree, kFree},    {CSize(-7, 21), kFree, kFree},         {CSize(0, 5), hMid, kFree},
        {CSize(1000, 1000), hMax, vMax}, {CSize(-1000, -1000), h.nMin, v.nMin},
    };
    for (const Case& c : cases)
    {
        View().SetScrollPosition(false, hMid, TRUE);
        View().SetScrollPosition(true, vMid, TRUE);
        const CPoint start = View().GetScrollPosition();
        nav->Redraw();
        const CRect frameBefore = nav->GetFrameRect();
        const CPoint from = frameBefore.CenterPoint();
        Press(from);
        EXPECT_EQ(GetCursor(), Cursor(IDC_NAVIGATOR_GRAB));
        MoveHeld(from + c.by);
        // Only the frame moves while the button is held.
        EXPECT_EQ(View().GetScrollPosition(), start) << c.by.cx;
        EXPECT_NE(nav->GetFrameRect(), frameBefore) << c.by.cx;
        Release(from + c.by);
        const CPoint end = View().GetScrollPosition();
        const double scale = nav->GetScale() / 1000.0;
        const std::pair<int, int> axes[] = {{end.x, c.nExpectH}, {end.y, c.nExpectV}};
        const int starts[] = {start.x, start.y};
        const int by[] = {c.by.cx, c.by.cy};
        const int mins[] = {h.nMin, v.nMin}, maxs[] = {hMax, vMax};
        for (int i = 0; i < 2; ++i)
        {
            const auto [pos, expect] = axes[i];
            EXPECT_GE(pos, mins[i]) << c.by.cx << " axis " << i;
            EXPECT_LE(pos, maxs[i]) << c.by.cx << " axis " << i;
            EXPECT_EQ((pos - mins[i]) % step, 0) << c.by.cx << " axis " << i;
            if (expect != kFree)
                EXPECT_EQ(pos, expect) << c.by.cx << " axis " << i;
            else
            {
                EXPECT_NE(pos, starts[i]) << c.by.cx << " axis " << i;
                EXPECT_LT(std::abs(starts[i] + by[i] / scale - pos), step + 1 / scale) << c.by.cx << " axis " << i;
            }
        }
        // The page keeps where its view was left.
        EXPECT_EQ(m_doc->GetScrollPos(), end);
        const CRect dropped = nav->GetFrameRect();
        nav->Redraw();
        EXPECT_EQ(nav->GetFrameRect(), dropped);
    }
}

TEST_F(PageNavigatorTest, TheMouseOutsideTheMiniatureGoesToTheWindowBeneath)
{
    nav->SetView(&View());
    Zoom(200);
    const CRect mini = nav->GetMiniatureRect();
    ASSERT_GT(mini.left, 1);
    const CPoint outside(1, 1), inside(mini.left + 2, mini.bottom - 3);
    EXPECT_EQ(HitTest(outside), HTTRANSPARENT);
    EXPECT_EQ(HitTest(inside), HTCLIENT);
    EXPECT_EQ(HitTest(nav->GetFrameRect().CenterPoint()), HTCLIENT);

    const CPoint before = View().GetScrollPosition();
    Press(outside);
    Release(outside);
    SendMouse(nav->GetWidget(), QEvent::MouseButtonDblClick, At(outside), Qt::LeftButton, Qt::LeftButton);
    Release(outside);
    EXPECT_EQ(GetCapture(), nullptr);
    // At the same screen point in the host's client area.
    const CPoint inHost(outside.x + 10, outside.y + 10);
    EXPECT_EQ(
        host->mouse,
        (std::vector<std::pair<UINT, CPoint>>{
            {WM_LBUTTONDOWN, inHost}, {WM_LBUTTONUP, inHost}, {WM_LBUTTONDBLCLK, inHost}, {WM_LBUTTONUP, inHost}}));
    EXPECT_EQ(View().GetScrollPosition(), before);

    // Inside, presses are the navigator's own: one off the frame does nothing.
    host->mouse.clear();
    Press(inside);
    Release(inside);
    EXPECT_TRUE(host->mouse.empty());
    EXPECT_EQ(View().GetScrollPosition(), before);

    // A double click on the frame starts a drag as a press does.
    const CPoint onFrame = nav->GetFrameRect().CenterPoint();
    SendMouse(nav->GetWidget(), QEvent::MouseButtonDblClick, At(onFrame), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(GetCapture(), nav.get());
    Release(onFrame);

    // Without a view the whole window is beneath.
    nav->SetView(nullptr);
    PumpPending();
    EXPECT_TRUE(nav->GetMiniatureRect().IsRectEmpty());
    const CPoint centre(120, 160);
    EXPECT_EQ(HitTest(centre), HTTRANSPARENT);
    Press(centre);
    Release(centre);
    EXPECT_EQ(host->mouse.size(), 2u);
    EXPECT_EQ(View().GetScrollPosition(), before);
}

TEST_F(PageNavigatorTest, TheHandShowsOnlyOverAFrameThatCanMove)
{
    nav->SetView(&View());
    const HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    Zoom(200);
    const CRect mini = nav->GetMiniatureRect();
    Hover(nav->GetFrameRect().CenterPoint());
    EXPECT_EQ(GetCursor(), Cursor(IDC_NAVIGATOR_HAND));
    Hover(CPoint(mini.left + 2, mini.bottom - 3));
    EXPECT_EQ(GetCursor(), arrow);

    // The whole page in the view: nothing to scroll, no hand, no drag.
    Zoom(25);
    ASSERT_FALSE(View().HasScrollRange(false));
    ASSERT_FALSE(View().HasScrollRange(true));
    const CPoint centre = nav->GetFrameRect().CenterPoint();
    EXPECT_FALSE(nav->HitTestFrame(centre));
    Hover(centre);
    EXPECT_EQ(GetCursor(), arrow);
    const CPoint before = View().GetScrollPosition();
    Drag(centre, CSize(20, 20));
    EXPECT_EQ(View().GetScrollPosition(), before);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(PageNavigatorTest, AToolBoxOpenedForOneDragClosesAfterIt)
{
    CToolBox* pBox = MakeToolBox();
    m_doc->GetCurrentPage()->AppendObject(
        MakeFigure(ElementKind::RoundRect, RECT{60, 80, 500, 420}, RGB(0, 0, 128), RGB(255, 255, 220), 2).release());
    nav->SetView(&View());
    Zoom(200);
    ASSERT_TRUE(pBox->IsVisible());
    nav->SetCloseAfterDrag(true);
    // A press beside the frame is no drag.
    const CRect mini = nav->GetMiniatureRect();
    Drag(CPoint(mini.left + 2, mini.bottom - 3), CSize(5, 5));
    EXPECT_TRUE(pBox->IsVisible());
    EXPECT_TRUE(nav->GetCloseAfterDrag());

    const CPoint before = View().GetScrollPosition();
    Drag(nav->GetFrameRect().CenterPoint(), CSize(10, 10));
    EXPECT_FALSE(pBox->IsVisible());
    EXPECT_FALSE(nav->GetCloseAfterDrag());
    // The view still follows the frame.
    EXPECT_NE(View().GetScrollPosition(), before);

    // Opened the usual way, it stays.
    pBox->ShowBar(TRUE);
    m_pMain->RecalcLayout();
    PumpPending();
    Drag(nav->GetFrameRect().CenterPoint(), CSize(-10, -10));
    EXPECT_TRUE(pBox->IsVisible());
    ASSERT_TRUE(SaveDialogScreenshot(*pBox, QStringLiteral(TIVANE_BINARY_DIR "/views-navigator-toolbox.png")));
}

TEST_F(PageNavigatorTest, ErasingOrResizingRendersThePageAnew)
{
    nav->SetView(&View());
    Zoom(100);
    PumpPending();
    const int nDrawn = View().nDrawPageCalls;
    const int nZoom = nav->GetZoom();

    // The base view refreshes its overview by invalidating it with
    // erasing: the page is drawn anew and the frame follows the view.
    View().SetScrollPosition(false, Bar(false).nMin, TRUE);
    const CRect frame = nav->GetFrameRect();
    nav->Invalidate(TRUE);
    nav->UpdateWindow();
    PumpPending();
    EXPECT_GT(View().nDrawPageCalls, nDrawn);
    EXPECT_NE(nav->GetFrameRect(), frame);
    const int nRendered = View().nDrawPageCalls;

    // Half the size, about half the zoom.
    nav->MoveWindow(10, 10, 120, 160);
    PumpPending();
    EXPECT_GT(View().nDrawPageCalls, nRendered);
    EXPECT_NEAR(nav->GetZoom(), nZoom / 2, 2);
    EXPECT_LE(nav->GetMiniatureRect().Height(), 160);

    // Too small for any page: blank, and the mouse passes through.
    nav->MoveWindow(10, 10, 6, 6);
    PumpPending();
    EXPECT_TRUE(nav->GetMiniatureRect().IsRectEmpty());
    EXPECT_EQ(nav->GetScale(), 0);
    Press(CPoint(3, 3));
    EXPECT_EQ(GetCapture(), nullptr);
    Release(CPoint(3, 3));
}

// A scroll repaints the navigator without erasing: the page is not drawn
// anew, only the frame moves, and the screen shows what a whole repaint of
// a freshly drawn page shows.
TEST_F(PageNavigatorTest, AScrollMovesTheFrameOverTheKeptPicture)
{
    COlvoPage& page = *m_doc->GetCurrentPage();
    page.AppendObject(MakeFigure(ElementKind::Rectangle, RECT{40, 60, 400, 300}, kInk, RGB(255, 200, 0), 3).release());
    page.AppendObject(
        MakeFigure(ElementKind::Ellipse, RECT{200, 500, 600, 800}, RGB(200, 30, 30), RGB(180, 230, 180), 2).release());
    nav->SetView(&View());
    Zoom(100);
    // What the screen shows, read without a paint.
    const auto shown = [&]() {
        QWidget* pWidget = nav->GetWidget();
        const QPoint at = pWidget->mapTo(pWidget->window(), QPoint(0, 0));
        return QGuiApplication::primaryScreen()
            ->grabWindow(pWidget->window()->winId(), at.x(), at.y(), pWidget->width(), pWidget->height())
            .toImage();
    };
    const auto repaint = [&](BOOL bErase) {
        nav->Invalidate(bErase);
        nav->UpdateWindow();
        PumpPending();
    };
    repaint(TRUE);
    const SCROLLINFO v = Bar(true);
    for (const int nPos : {v.nMin + 16, (v.nMin + v.nMax) / 2, v.nMin})
    {
        const int nDrawn = View().nDrawPageCalls;
        const CRect frame = nav->GetFrameRect();
        View().SetScrollPosition(true, nPos, TRUE);
        repaint(FALSE);
        EXPECT_NE(nav->GetFrameRect(), frame) << nPos;
        EXPECT_EQ(View().nDrawPageCalls, nDrawn) << nPos;
        const QImage scrolled = shown();
        repaint(TRUE);
        EXPECT_GT(View().nDrawPageCalls, nDrawn) << nPos;
        EXPECT_EQ(scrolled, shown()) << nPos;
    }
}

TEST_F(PageNavigatorTest, AFailingPageStillShowsItsPaper)
{
    View().bThrow = true;
    nav->SetView(&View());
    Zoom(100);
    const CRect mini = nav->GetMiniatureRect();
    ASSERT_FALSE(mini.IsRectEmpty());
    const CRect paper = PaperInPicture(Picture(), mini);
    EXPECT_GT(paper.Width(), mini.Width() * 9 / 10);
    EXPECT_GT(paper.Height(), mini.Height() * 9 / 10);
}

TEST_F(PageNavigatorTest, ThePictureMatchesItsGolden)
{
    COlvoPage& page = *m_doc->GetCurrentPage();
    page.AppendObject(MakeFigure(ElementKind::Rectangle, RECT{40, 60, 400, 300}, kInk, RGB(255, 200, 0), 3).release());
    page.AppendObject(
        MakeFigure(ElementKind::Ellipse, RECT{200, 500, 600, 800}, RGB(200, 30, 30), RGB(180, 230, 180), 2).release());
    page.AppendObject(MakeFigure(ElementKind::Line, RECT{0, 900, 640, 350}, RGB(0, 90, 200), CLR_NONE, 3).release());
    nav->SetView(&View());
    Zoom(100);
    const SCROLLINFO v = Bar(true);
    View().SetScrollPosition(false, Bar(false).nMax - static_cast<int>(Bar(false).nPage), TRUE);
    View().SetScrollPosition(true, (v.nMin + v.nMax - static_cast<int>(v.nPage)) / 32 * 16, TRUE);
    const QImage picture = Picture();
    // The tint outside the frame, white inside, the page's drawing in both.
    const CRect frame = nav->GetFrameRect();
    const CRect mini = nav->GetMiniatureRect();
    EXPECT_EQ(picture.pixel(mini.left + 1, mini.bottom - 2) & 0xFFFFFF, 0xDFDFDFu);
    EXPECT_EQ(picture.pixel(frame.CenterPoint().x, frame.CenterPoint().y) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_TRUE(MatchesGoldenPicture(
        picture, std::filesystem::path(TIVANE_FIXTURES) / "golden/views/page-navigator.png", "views-navigator-golden"));
    picture.save(QStringLiteral(TIVANE_BINARY_DIR "/views-navigator.png"));
}

} // namespace

} // namespace page_navigator_test
