// Document frames over a real MDI frame: only the active frame is enabled; an
// inactive frame is moved, sized, activated and restored by presses on its
// frame that its view never hears; the system commands and the menu bar's
// activation flag.
#include "foundation/window/BaseFrame.h"
#include "framework/core/ResourceStrings.h"
#include "framework/gdi/Dc.h"
#include "framework/win/Cursor.h"
#include "framework/win/DocTemplate.h"
#include "framework/win/Document.h"
#include "framework/win/MenuResource.h"
#include "framework/win/SystemMetrics.h"
#include "framework/win/View.h"
#include "framework/win/WinApp.h"
#include "tests/support/QtApp.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace base_frame_test
{

namespace
{

// Both ids are keys shared by several tables: the host frame's id finds its title in kStrings and
// its menu in kMenus when LoadFrame runs, and the document id finds the template's string. An id
// without its entries would leave a frame with no menu or a template with no names.
constexpr UINT IDR_HOSTFRAME = 128;
constexpr UINT IDR_FRAMEDOC = 129;

class CFrameApp : public CWinApp
{
public:
    CFrameApp() : CWinApp("Base frame test") {}
};

class CFrameDoc : public CDocument
{
    DECLARE_DYNCREATE(CFrameDoc)
};
IMPLEMENT_DYNCREATE(CFrameDoc, CDocument)

// A view that writes down every button message it hears.
class CPressView : public CView
{
    // The document template creates the view from its runtime class, not by a constructor call in
    // the tests, so this macro and its IMPLEMENT_DYNCREATE partner have to stay.
    DECLARE_DYNCREATE(CPressView)
public:
    // Messages stand in the order they came. Tests clear the list just before the step they look
    // at, so that earlier input does not count.
    std::vector<UINT> heard;
    void OnDraw(CDC* pDC) override
    {
        CRect rc;
        GetClientRect(&rc);
        pDC->FillSolidRect(&rc, 0xF0F0F0);
    }
    void OnLButtonDown(UINT, CPoint) override { heard.push_back(WM_LBUTTONDOWN); }
    void OnLButtonUp(UINT, CPoint) override { heard.push_back(WM_LBUTTONUP); }
    // Moves without the left button are left out. A plain hover over the view would otherwise fail
    // the tests that expect an empty list after a drag on the frame.
    void OnMouseMove(UINT nFlags, CPoint) override
    {
        if (nFlags & MK_LBUTTON)
            heard.push_back(WM_MOUSEMOVE);
    }
    void OnRButtonDown(UINT, CPoint) override { heard.push_back(WM_RBUTTONDOWN); }
};
IMPLEMENT_DYNCREATE(CPressView, CView)

// The main frame as a document frame sees it.
class CHostFrame : public CMDIFrameWnd, public IBaseFrameHost
{
public:
    // Calls are kept as words in the order they came, so a test can compare the whole sequence at
    // once, and an extra or repeated call shows up as a difference.
    std::vector<std::string> calls;
    void SetRedraw(bool bRedraw) override { calls.push_back(bRedraw ? "redraw on" : "redraw off"); }
    void RepaintMenuBar() override { calls.push_back("menu bar"); }
    void RepaintToolBars() override { calls.push_back("toolbars"); }
};

// Answers whether the activation flag was set while the framework told the
// view of its activation.
class CFlagView : public CPressView
{
    DECLARE_DYNCREATE(CFlagView)
public:
    // Static because the framework creates the views and activates them before a test can get hold
    // of one. The list therefore outlives the views and the test, and has to be cleared before
    // use.
    static inline std::vector<bool> s_flags;
    // The flag is read before the base class runs, and for activation and deactivation alike, so
    // s_flags holds one entry per call whichever way it went.
    void OnActivateView(BOOL bActivate, CView* pActivate, CView* pDeactivate) override
    {
        s_flags.push_back(IsMDIActivationInProgress());
        CPressView::OnActivateView(bActivate, pActivate, pDeactivate);
    }
};
IMPLEMENT_DYNCREATE(CFlagView, CPressView)

const CStringTableEntry kStrings[] = {
    {IDR_HOSTFRAME, "Frames"},
    {IDR_FRAMEDOC, "\nDoc\nDoc\n\n\n"},
};
const CStringTable g_strings(kStrings);

// A flat list whose nesting lies in the flags: MF_POPUP means that the following items belong to
// the submenu, and MF_END closes the level it stands in. The first entry is thus the last one of
// the bar, the second the last one of its popup. Adding an item means moving MF_END to the new
// last item.
const MENUTEMPLATEITEM kMainMenu[] = {
    {MF_POPUP | MF_END, 0, "&Window"},
    {MF_END, ID_WINDOW_CASCADE, "&Cascade"},
};
const CMenuResource kMenus[] = {{IDR_HOSTFRAME, nullptr, kMainMenu, std::size(kMainMenu)}};
const CMenuResourceTable g_menus(kMenus);

// Builds a small but complete MDI application for each test: resource tables, application,
// document template and a visible main frame. The helpers open document frames and send them mouse
// input in screen coordinates, keeping the system pointer and the Qt events in step.
class BaseFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        // Both tables have to be registered before LoadFrame, which looks up the title and the
        // menu by id.
        AfxAddResourceTable(&g_strings);
        AfxAddMenuResourceTable(&g_menus);
        m_app = std::make_unique<CFrameApp>();
        // Handed to the application by AddDocTemplate, which as in MFC owns its templates from
        // then on, so TearDown does not delete it.
        m_pTemplate = new CMultiDocTemplate(IDR_FRAMEDOC, RUNTIME_CLASS(CFrameDoc), RUNTIME_CLASS(CBaseFrame),
                                            RUNTIME_CLASS(CPressView));
        m_app->AddDocTemplate(m_pTemplate);
        // Made with new and not deleted here: as in MFC, a frame window deletes itself once
        // DestroyWindow has run. A smart pointer would free it a second time.
        m_pMain = new CHostFrame;
        ASSERT_TRUE(m_pMain->LoadFrame(IDR_HOSTFRAME));
        m_app->m_pMainWnd = m_pMain;
        m_pMain->MoveWindow(0, 0, 900, 700);
        m_pMain->ShowWindow(SW_SHOW);
        PumpPending();
    }
    void TearDown() override
    {
        // A test that stops at a failed assertion in mid-drag can leave the capture held. It is
        // given up while the window that holds it still exists.
        if (CWnd::GetCapture() != nullptr)
            ::ReleaseCapture();
        // Cleared before the window goes, so that the application does not keep a pointer to a
        // destroyed main frame. The order after that is the reverse of SetUp: window, application,
        // then the tables they read from.
        m_app->m_pMainWnd = nullptr;
        m_pMain->DestroyWindow();
        m_app.reset();
        PumpPending();
        AfxRemoveMenuResourceTable(&g_menus);
        AfxRemoveResourceTable(&g_strings);
    }

    // Opens a new untitled document, as a null path asks for, and finds its frame by way of the
    // document's first view. The cast holds because the templates used here name CBaseFrame as
    // their frame class.
    CBaseFrame* OpenFrame(CMultiDocTemplate* pTemplate = nullptr)
    {
        CDocument* pDoc = (pTemplate != nullptr ? pTemplate : m_pTemplate)->OpenDocumentFile(nullptr);
        EXPECT_NE(pDoc, nullptr);
        PumpPending();
        POSITION pos = pDoc->GetFirstViewPosition();
        CView* pView = pDoc->GetNextView(pos);
        return static_cast<CBaseFrame*>(pView->GetParentFrame());
    }
    // Two frames side by side, restored; the second one active.
    void OpenTwoRestored()
    {
        m_pFirst = OpenFrame();
        // The first frame comes maximised because none was active before it, so it has to be
        // restored before the second opens; the second then takes over the restored state.
        m_pFirst->MDIRestore();
        m_pSecond = OpenFrame();
        m_pSecond->MDIRestore();
        // The frames cover x 20..380 and 420..780, so at the start they do not overlap and a press
        // on one cannot land on the other. SWP_NOACTIVATE keeps the second frame active while the
        // first is placed.
        m_pFirst->SetWindowPos(nullptr, 20, 20, 360, 260, SWP_NOZORDER | SWP_NOACTIVATE);
        m_pSecond->SetWindowPos(nullptr, 420, 60, 360, 260, SWP_NOZORDER | SWP_NOACTIVATE);
        PumpPending();
        ASSERT_EQ(m_pMain->MDIGetActive(), m_pSecond);
    }
    static CPressView* ViewOf(CBaseFrame* pFrame) { return static_cast<CPressView*>(pFrame->GetActiveView()); }
    static QMdiSubWindow* Sub(CBaseFrame* pFrame) { return qobject_cast<QMdiSubWindow*>(pFrame->GetWidget()); }
    // A point of the frame's caption, in the frame's widget and on the screen.
    static QPoint CaptionPoint(CBaseFrame* pFrame)
    {
        // The top contents margin of the subwindow is its caption height, so half of it is the
        // caption's middle. In a frame 360 wide the point lies at x 120, away from the corners and
        // from the buttons at the right end.
        return QPoint(Sub(pFrame)->width() / 3, Sub(pFrame)->contentsMargins().top() / 2);
    }
    // Turns the screen rectangle into coordinates of the MDI client, the ones SetWindowPos takes
    // for a child frame. The result can therefore be compared with a position that was set, or be
    // passed back to restore it.
    CRect RectInClient(CBaseFrame* pFrame) const
    {
        CRect rc;
        pFrame->GetWindowRect(&rc);
        m_pMain->GetMDIClient()->ScreenToClient(&rc);
        return rc;
    }
    // A real press: the pointer is where the toolkit says it is.
    static void Press(QWidget* pWidget, QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        const QPoint global = pWidget->mapToGlobal(at);
        ::SetCursorPos(global.x(), global.y());
        QTest::mousePress(pWidget, button, Qt::NoModifier, at);
    }
    static void MoveTo(QWidget* pWidget, QPoint global)
    {
        ::SetCursorPos(global.x(), global.y());
        // A move has no button of its own, hence NoButton, while the held left button stands in
        // the state argument; without it the move would not read as a drag. The local point is
        // worked out anew on each call, since the frame may have moved under the pointer since the
        // last one.
        QMouseEvent event(QEvent::MouseMove, pWidget->mapFromGlobal(global), global, Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
        // Delivered before the call returns, so a test can check the frame's rectangle right after
        // a move without pumping events.
        QApplication::sendEvent(pWidget, &event);
    }
    static void ReleaseAt(QWidget* pWidget, QPoint global)
    {
        ::SetCursorPos(global.x(), global.y());
        QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, pWidget->mapFromGlobal(global));
    }

    std::unique_ptr<CFrameApp> m_app;
    CMultiDocTemplate* m_pTemplate = nullptr;
    CHostFrame* m_pMain = nullptr;
    // Filled by OpenTwoRestored; in tests that open their own frames both stay null.
    CBaseFrame* m_pFirst = nullptr;
    CBaseFrame* m_pSecond = nullptr;
};

TEST_F(BaseFrameTest, OnlyTheActiveFrameIsEnabledAndNewFramesFollowItsMaximisedState)
{
    // The first frame comes maximised: nothing was active.
    CBaseFrame* pFirst = OpenFrame();
    EXPECT_TRUE(pFirst->IsZoomed());
    // While the active frame is maximised the next one comes maximised too.
    CBaseFrame* pSecond = OpenFrame();
    EXPECT_TRUE(pSecond->IsZoomed());
    EXPECT_EQ(m_pMain->MDIGetActive(), pSecond);
    EXPECT_TRUE(pSecond->IsWindowEnabled());
    EXPECT_FALSE(pFirst->IsWindowEnabled());

    // A restored active frame: the next one comes restored.
    pSecond->MDIRestore();
    PumpPending();
    CBaseFrame* pThird = OpenFrame();
    EXPECT_FALSE(pThird->IsZoomed());
    EXPECT_FALSE(pThird->IsIconic());

    // Activation moves the one enabled frame.
    pFirst->ActivateChild();
    PumpPending();
    EXPECT_EQ(m_pMain->MDIGetActive(), pFirst);
    EXPECT_TRUE(pFirst->IsWindowEnabled());
    EXPECT_FALSE(pSecond->IsWindowEnabled());
    EXPECT_FALSE(pThird->IsWindowEnabled());
}

TEST_F(BaseFrameTest, ClickIntoAnInactiveFrameActivatesItAndNeverReachesItsView)
{
    OpenTwoRestored();
    CPressView* pView = ViewOf(m_pFirst);
    pView->heard.clear();
    Press(pView->GetWidget(), QPoint(30, 30));
    QTest::mouseRelease(pView->GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    PumpPending();
    EXPECT_EQ(m_pMain->MDIGetActive(), m_pFirst);
    EXPECT_TRUE(m_pFirst->IsWindowEnabled());
    EXPECT_FALSE(m_pSecond->IsWindowEnabled());
    // The activating press was eaten; its release finds the view enabled.
    EXPECT_EQ(std::count(pView->heard.begin(), pView->heard.end(), WM_LBUTTONDOWN), 0);

    // Now active, the view takes its presses.
    pView->heard.clear();
    // The counter-check: the same press at the same point is now heard once, so the zero above
    // comes from the frame being inactive and not from a view that hears nothing.
    Press(pView->GetWidget(), QPoint(30, 30));
    QTest::mouseRelease(pView->GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    EXPECT_EQ(std::count(pView->heard.begin(), pView->heard.end(), WM_LBUTTONDOWN), 1);
}

TEST_F(BaseFrameTest, CaptionDragMovesAnInactiveFrameWhichItsViewNeverHearsAndTheReleaseActivates)
{
    OpenTwoRestored();
    CPressView* pView = ViewOf(m_pFirst);
    pView->heard.clear();
    const CRect before = RectInClient(m_pFirst);
    QWidget* pSub = Sub(m_pFirst);
    // Taken before the press and kept in screen coordinates. A point in the frame's own
    // coordinates would travel with the frame and spoil the distances.
    const QPoint start = pSub->mapToGlobal(CaptionPoint(m_pFirst));
    Press(pSub, CaptionPoint(m_pFirst));
    EXPECT_EQ(CWnd::GetCapture(), m_pFirst);
    MoveTo(pSub, start + QPoint(40, 25));
    // Both offsets count from the press, so the frame ends 70 right and 35 down, not at the sum of
    // the two moves (110, 60).
    MoveTo(pSub, start + QPoint(70, 35));

    // Moved by the pointer's way, still inactive and disabled.
    EXPECT_EQ(RectInClient(m_pFirst), CRect(before.left + 70, before.top + 35, before.right + 70, before.bottom + 35));
    // Dragging alone does not activate; the frame stays disabled until the button comes up.
    EXPECT_EQ(m_pMain->MDIGetActive(), m_pSecond);
    EXPECT_FALSE(m_pFirst->IsWindowEnabled());

    ReleaseAt(pSub, start + QPoint(70, 35));
    PumpPending();
    EXPECT_EQ(m_pMain->MDIGetActive(), m_pFirst);
    EXPECT_TRUE(m_pFirst->IsWindowEnabled());
    EXPECT_FALSE(m_pSecond->IsWindowEnabled());
    // The double-click time runs with the capture kept.
    EXPECT_EQ(CWnd::GetCapture(), m_pFirst);
    EXPECT_TRUE(pView->heard.empty());
    // The time runs out: the capture goes.
    m_pFirst->SendMessage(WM_TIMER, CBaseFrame::kDoubleClickTimer, 0);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

// One drag of a border. expectedGrow is added edge by edge to the starting rectangle: from
// (20,20)-(380,280), the top-left case {-10, -15, 0, 0} gives (10,5)-(380,280), the opposite edges
// standing still.
struct BorderCase
{
    const char* name;
    int nHit;
    QPoint pointer;     // the pointer's way from the press
    CRect expectedGrow; // left, top, right, bottom moves
};

TEST_F(BaseFrameTest, BordersSizeAnInactiveFrameNeverBelowTheSmallestWindow)
{
    OpenTwoRestored();
    // The toolkit's own minimum for the subwindow can be larger than the system's, so the limit a
    // drag is expected to stop at is the larger of the two.
    const int cxMin = std::max(GetSystemMetrics(SM_CXMIN), Sub(m_pFirst)->minimumWidth());
    const int cyMin = std::max(GetSystemMetrics(SM_CYMIN), Sub(m_pFirst)->minimumHeight());
    const CRect start = RectInClient(m_pFirst);
    // A side border follows the pointer on its own axis: the right one takes 30 of {30, 5} and
    // ignores the 5. In the far drags the edge stops where the smallest size is reached: with a
    // width of 360 and a smallest width of, say, 112, the left edge moves 248 of the 1000 and the
    // right edge stays put.
    const BorderCase cases[] = {
        {"right wider", HTRIGHT, {30, 5}, {0, 0, 30, 0}},
        {"bottom taller", HTBOTTOM, {5, 20}, {0, 0, 0, 20}},
        {"top-left", HTTOPLEFT, {-10, -15}, {-10, -15, 0, 0}},
        {"bottom-right", HTBOTTOMRIGHT, {-20, 10}, {0, 0, -20, 10}},
        {"left far past the right edge stops at the smallest width",
         HTLEFT,
         {1000, 0},
         {start.Width() - cxMin, 0, 0, 0}},
        {"top far down stops at the smallest height", HTTOP, {0, 1000}, {0, start.Height() - cyMin, 0, 0}},
        {"right far left stops", HTRIGHT, {-1000, 0}, {0, 0, cxMin - start.Width(), 0}},
    };
    for (const BorderCase& c : cases)
    {
        // Back to the start, inactive again.
        m_pSecond->ActivateChild();
        // Puts back the size the last case changed, so that expectedGrow is measured from the same
        // rectangle in each case.
        m_pFirst->SetWindowPos(nullptr, start.left, start.top, start.Width(), start.Height(),
                               SWP_NOZORDER | SWP_NOACTIVATE);
        PumpPending();
        ASSERT_FALSE(m_pFirst->IsWindowEnabled()) << c.name;
        CRect rc;
        m_pFirst->GetWindowRect(&rc);
        // The press can be at the frame's centre, off the border it stands for, because the
        // message itself names the part that was hit. What counts afterwards is the pointer's way
        // from this point.
        const CPoint ptPress = rc.CenterPoint();
        m_pFirst->SendMessage(WM_NCLBUTTONDOWN, static_cast<WPARAM>(c.nHit),
                              MAKELPARAM(static_cast<WORD>(ptPress.x), static_cast<WORD>(ptPress.y)));
        ASSERT_EQ(CWnd::GetCapture(), m_pFirst) << c.name;
        QWidget* pSub = Sub(m_pFirst);
        MoveTo(pSub, QPoint(ptPress.x + c.pointer.x(), ptPress.y + c.pointer.y()));
        const CRect expected(start.left + c.expectedGrow.left, start.top + c.expectedGrow.top,
                             start.right + c.expectedGrow.right, start.bottom + c.expectedGrow.bottom);
        EXPECT_EQ(RectInClient(m_pFirst), expected) << c.name;
        EXPECT_GE(RectInClient(m_pFirst).Width(), GetSystemMetrics(SM_CXMIN)) << c.name;
        EXPECT_GE(RectInClient(m_pFirst).Height(), GetSystemMetrics(SM_CYMIN)) << c.name;
        ReleaseAt(pSub, QPoint(ptPress.x + c.pointer.x(), ptPress.y + c.pointer.y()));
        // Ends the double-click wait the release began, and with it the capture. Left running, it
        // could take the next case's press for the second one of a double click.
        m_pFirst->SendMessage(WM_TIMER, CBaseFrame::kDoubleClickTimer, 0);
    }
}

TEST_F(BaseFrameTest, HitTestNamesTheFramesParts)
{
    OpenTwoRestored();
    QMdiSubWindow* pSub = Sub(m_pFirst);
    const QMargins frame = pSub->contentsMargins();
    // If the top margin were no thicker than the side border there would be no caption to tell
    // apart from the top edge, and the caption point below would mean nothing.
    ASSERT_GT(frame.top(), frame.left());
    // Pixels run from 0 to cx - 1, so cx - 1 and cy - 1 are the last ones still on the border, and
    // cx + 5 lies outside the frame.
    const int cx = pSub->width();
    const int cy = pSub->height();
    struct
    {
        QPoint at;
        int nHit;
    } cases[] = {
        {{cx / 2, cy / 2}, HTCLIENT},
        {{cx / 3, frame.top() / 2}, HTCAPTION},
        {{0, cy / 2}, HTLEFT},
        {{cx - 1, cy / 2}, HTRIGHT},
        {{cx / 2, cy - 1}, HTBOTTOM},
        {{0, 0}, HTTOPLEFT},
        {{cx - 1, cy - 1}, HTBOTTOMRIGHT},
        {{0, cy - 1}, HTBOTTOMLEFT},
        {{cx + 5, cy / 2}, HTNOWHERE},
    };
    for (const auto& c : cases)
    {
        const QPoint global = pSub->mapToGlobal(c.at);
        // WM_NCHITTEST carries a screen point packed into two 16-bit words, which is why the
        // frame's own point is mapped first.
        EXPECT_EQ(m_pFirst->SendMessage(WM_NCHITTEST, 0,
                                        MAKELPARAM(static_cast<WORD>(global.x()), static_cast<WORD>(global.y()))),
                  c.nHit)
            << c.at.x() << "," << c.at.y();
    }
    // The close button, where the style draws it.
    QStyleOptionTitleBar option;
    // The style is asked for the button's place with an option that describes this subwindow: its
    // size, its caption height and its window flags, which decide the buttons the bar has.
    option.initFrom(pSub);
    option.rect = QRect(0, 0, cx, frame.top());
    option.titleBarFlags = pSub->windowFlags();
    option.subControls = QStyle::SC_All;
    const QRect close =
        pSub->style()->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarCloseButton, pSub);
    // A style may give no rectangle for the button; there is then no point to test and the check
    // is left out.
    if (!close.isEmpty())
    {
        const QPoint global = pSub->mapToGlobal(close.center());
        EXPECT_EQ(m_pFirst->SendMessage(WM_NCHITTEST, 0,
                                        MAKELPARAM(static_cast<WORD>(global.x()), static_cast<WORD>(global.y()))),
                  HTCLOSE);
    }
}

TEST_F(BaseFrameTest, PointerOverAnInactiveFrameShowsWhichWayItsBorderSizes)
{
    OpenTwoRestored();
    QMdiSubWindow* pSub = Sub(m_pFirst);
    const int cx = pSub->width();
    const int cy = pSub->height();
    const struct
    {
        QPoint at;
        LPCSTR cursor;
    } cases[] = {
        {{0, cy / 2}, IDC_SIZEWE},   {{cx / 2, cy - 1}, IDC_SIZENS},      {{cx - 1, cy - 1}, IDC_SIZENWSE},
        {{0, cy - 1}, IDC_SIZENESW}, {CaptionPoint(m_pFirst), IDC_ARROW}, {{cx / 2, cy / 2}, IDC_ARROW},
    };
    for (const auto& c : cases)
    {
        const QPoint global = pSub->mapToGlobal(c.at);
        ::SetCursorPos(global.x(), global.y());
        ::SetCursor(nullptr);
        // As the view passes the question on to its frame.
        EXPECT_TRUE(m_pFirst->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(ViewOf(m_pFirst)),
                                          MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)))
            << c.at.x() << "," << c.at.y();
        // The cursor was set to null before the message, so a match, the arrow included, comes
        // from this case and is not left over from the one before. System cursors are shared, so
        // comparing handles is enough.
        EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, c.cursor)) << c.at.x() << "," << c.at.y();
    }
}

TEST_F(BaseFrameTest, SecondPressWithinTheDoubleClickRectangleRestoresAMinimisedFrame)
{
    OpenTwoRestored();
    m_pFirst->ShowWindow(SW_MINIMIZE);
    m_pSecond->ActivateChild();
    PumpPending();
    ASSERT_TRUE(m_pFirst->IsIconic());
    ASSERT_FALSE(m_pFirst->IsWindowEnabled());

    QWidget* pSub = Sub(m_pFirst);
    // Worked out after minimising, since the small frame has another width and place than the
    // restored one.
    const QPoint at = CaptionPoint(m_pFirst);
    const QPoint global = pSub->mapToGlobal(at);
    Press(pSub, at);
    ReleaseAt(pSub, global);
    // A minimised frame is not activated by the release.
    EXPECT_EQ(m_pMain->MDIGetActive(), m_pSecond);
    // The kept capture is what brings the second press to this frame, and it shows that the frame
    // is still waiting for one.
    ASSERT_EQ(CWnd::GetCapture(), m_pFirst);
    // The second press, one pixel off.
    Press(pSub, pSub->mapFromGlobal(global + QPoint(1, 1)));
    PumpPending();
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_FALSE(m_pFirst->IsIconic());
    EXPECT_EQ(m_pMain->MDIGetActive(), m_pFirst);
    EXPECT_TRUE(m_pFirst->IsWindowEnabled());
    EXPECT_FALSE(m_pSecond->IsWindowEnabled());
}

TEST_F(BaseFrameTest, SecondPressOutsideTheDoubleClickRectangleOnlyEndsTheWait)
{
    OpenTwoRestored();
    m_pFirst->ShowWindow(SW_MINIMIZE);
    m_pSecond->ActivateChild();
    PumpPending();
    QWidget* pSub = Sub(m_pFirst);
    const QPoint global = pSub->mapToGlobal(CaptionPoint(m_pFirst));
    Press(pSub, CaptionPoint(m_pFirst));
    ReleaseAt(pSub, global);
    // The double-click rectangle is centred on the first press and reaches half its width to
    // either side. With a width of 4 that is 2 pixels, while cx + 2 puts the second press 6 away.
    const int cx = GetSystemMetrics(SM_CXDOUBLECLK);
    QTest::mousePress(pSub, Qt::LeftButton, Qt::NoModifier, pSub->mapFromGlobal(global + QPoint(cx + 2, 0)));
    PumpPending();
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_TRUE(m_pFirst->IsIconic());
    EXPECT_EQ(m_pMain->MDIGetActive(), m_pSecond);
}

TEST_F(BaseFrameTest, RightPressOnAnInactiveCaptionActivatesTheFrame)
{
    OpenTwoRestored();
    CPressView* pView = ViewOf(m_pFirst);
    pView->heard.clear();
    QWidget* pSub = Sub(m_pFirst);
    Press(pSub, CaptionPoint(m_pFirst), Qt::RightButton);
    // The right button activates on the press itself, with no events pumped in between; the left
    // one waits for the release.
    EXPECT_EQ(m_pMain->MDIGetActive(), m_pFirst);
    EXPECT_TRUE(m_pFirst->IsWindowEnabled());
    // Nothing moved: the capture is kept until the button comes up.
    EXPECT_EQ(CWnd::GetCapture(), m_pFirst);
    QTest::mouseRelease(pSub, Qt::RightButton, Qt::NoModifier, CaptionPoint(m_pFirst));
    // There is no double-click wait after a right button, so the capture ends with the release and
    // no timer message is needed.
    EXPECT_EQ(CWnd::GetCapture(), nullptr);

    // A right press into an inactive frame's view does nothing.
    m_pSecond->ActivateChild();
    pView->heard.clear();
    Press(pView->GetWidget(), QPoint(40, 40), Qt::RightButton);
    QTest::mouseRelease(pView->GetWidget(), Qt::RightButton, Qt::NoModifier, QPoint(40, 40));
    EXPECT_EQ(m_pMain->MDIGetActive(), m_pSecond);
    EXPECT_TRUE(pView->heard.empty());
}

TEST_F(BaseFrameTest, MinimisingTheActiveMaximisedFrameActivatesTheNextOneRestored)
{
    // Both frames open maximised, since neither is restored here, so pFirst must change its state
    // on being activated for the IsZoomed check below to pass.
    CBaseFrame* pFirst = OpenFrame();
    CBaseFrame* pSecond = OpenFrame();
    ASSERT_TRUE(pSecond->IsZoomed());
    pSecond->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    PumpPending();
    EXPECT_TRUE(pSecond->IsIconic());
    EXPECT_EQ(m_pMain->MDIGetActive(), pFirst);
    EXPECT_FALSE(pFirst->IsZoomed());
    EXPECT_TRUE(pFirst->IsWindowEnabled());
    EXPECT_FALSE(pSecond->IsWindowEnabled());
}

TEST_F(BaseFrameTest, MaximiseAndRestoreRedrawTheMainFrameOnce)
{
    OpenTwoRestored();
    // Opening and restoring the two frames may have left calls of their own in the list.
    m_pMain->calls.clear();
    m_pFirst->SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    PumpPending();
    EXPECT_TRUE(m_pFirst->IsZoomed());
    EXPECT_EQ(m_pMain->MDIGetActive(), m_pFirst);
    EXPECT_TRUE(m_pFirst->IsWindowEnabled());
    EXPECT_FALSE(m_pSecond->IsWindowEnabled());
    // Redrawing is off while the frames change and on again before the bars are repainted. The
    // comparison covers the whole list, so a second round of repainting would fail it.
    const std::vector<std::string> expected{"redraw off", "redraw on", "menu bar", "toolbars"};
    EXPECT_EQ(m_pMain->calls, expected);

    m_pMain->calls.clear();
    m_pFirst->SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    PumpPending();
    EXPECT_FALSE(m_pFirst->IsZoomed());
    EXPECT_EQ(m_pMain->calls, expected);
    EXPECT_FALSE(m_pSecond->IsWindowEnabled());
}

TEST_F(BaseFrameTest, MinimisedFramesStayInsideTheClientArea)
{
    OpenTwoRestored();
    m_pFirst->ShowWindow(SW_MINIMIZE);
    PumpPending();
    CRect rcClient;
    m_pMain->GetMDIClient()->GetClientRect(&rcClient);
    // Pushed below the client's bottom, it comes back up with the next size.
    const CRect rc = RectInClient(m_pFirst);
    // Leaves just the frame's top 5 pixels inside the client area. SWP_NOSIZE makes the two zeros
    // for the size count for nothing.
    m_pFirst->SetWindowPos(nullptr, rc.left, rcClient.bottom - 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Sizing the other frame is what makes the minimised one be put back; SWP_NOMOVE keeps the
    // second frame where it is.
    m_pSecond->SetWindowPos(nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    PumpPending();
    EXPECT_EQ(RectInClient(m_pFirst).bottom, rcClient.bottom);
}

TEST_F(BaseFrameTest, ActivationFlagIsSetOnlyWhileTheFrameworkActivates)
{
    // Same ids, document and frame class as the fixture's template; just the view class differs,
    // so that the views record the flag.
    auto* pTemplate = new CMultiDocTemplate(IDR_FRAMEDOC, RUNTIME_CLASS(CFrameDoc), RUNTIME_CLASS(CBaseFrame),
                                            RUNTIME_CLASS(CFlagView));
    m_app->AddDocTemplate(pTemplate);
    CFlagView::s_flags.clear();
    // Two frames, so that the second opens while another is active and the activation passes from
    // one to the other.
    OpenFrame(pTemplate);
    OpenFrame(pTemplate);
    // The views hear of activation also from their frame's creation; the
    // framework's WM_MDIACTIVATE tells them with the flag set.
    EXPECT_NE(std::find(CFlagView::s_flags.begin(), CFlagView::s_flags.end(), true), CFlagView::s_flags.end());
    // Once the frames are open and events are pumped the flag must be down again, or later code
    // would take ordinary work for an activation.
    EXPECT_FALSE(IsMDIActivationInProgress());
}

} // namespace

} // namespace base_frame_test
