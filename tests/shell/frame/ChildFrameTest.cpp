// The diagram document's frame in the real main frame: activation shows the
// view's controls (with the view-kind rule) and switches the bars; the last
// frame's end brings the start layout back; an inactive frame is dragged by
// its caption without its view hearing of it; the view fills the frame and
// answers its hit test.
#include "shell/frame/ChildFrame.h"

#include "document/OlvoDoc.h"
#include "document/UndoStore.h"
#include "framework/win/Cursor.h"
#include "framework/win/WinApp.h"
#include "resources/Program/ProgramResources.h"
#include "shell/frame/MainFrame.h"
#include "tests/support/ProgramDocumentTest.h"
#include "tests/support/QtApp.h"
#include "views/base/OlvoView.h"

#include <QMdiSubWindow>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace child_frame_test
{

// A view that writes down what its frame asks of it.
class CChildFrameTestView : public COlvoView
{
    // The run-time class lets OpenFrame name this view in a creation context and have the frame
    // make the object itself.
    DECLARE_DYNCREATE(CChildFrameTestView)
public:
    // One list for every view, so the order of calls across two views can be checked. An entry is
    // (view, (bShow, bKindChanged)). Being static it outlives a test, so SetUp and the tests clear
    // it; its pointers are only compared, since a view in it may already be gone.
    static inline std::vector<std::pair<CChildFrameTestView*, std::pair<bool, bool>>> s_shown;
    // The button messages this one view received, in order; a test expects it to stay empty while
    // the frame's caption is dragged.
    std::vector<UINT> heard;
    LRESULT nHit = 0; // 0: the default hit test
    void OnDraw(CDC*) override {}
    using COlvoView::ShowViewControls;
    // Notes the call before passing it on, so the real showing and hiding of the controls still
    // takes place.
    void ShowViewControls(bool bShow, bool bKindChanged) override
    {
        s_shown.push_back({this, {bShow, bKindChanged}});
        COlvoView::ShowViewControls(bShow, bKindChanged);
    }
    LRESULT OnNcHitTest(CPoint point) override { return nHit != 0 ? nHit : COlvoView::OnNcHitTest(point); }
    void OnLButtonDown(UINT, CPoint) override { heard.push_back(WM_LBUTTONDOWN); }
    void OnLButtonUp(UINT, CPoint) override { heard.push_back(WM_LBUTTONUP); }
    // Moves count only with the left button held, so a pointer merely passing over the view leaves
    // no entry.
    void OnMouseMove(UINT nFlags, CPoint) override
    {
        if (nFlags & MK_LBUTTON)
            heard.push_back(WM_MOUSEMOVE);
    }
};
IMPLEMENT_DYNCREATE(CChildFrameTestView, COlvoView)

// Another kind of view.
class COtherTestView : public CChildFrameTestView
{
    // Deriving from the first test view keeps the shared list and the cast in ViewOf valid, and
    // makes the relation one-way: this view is of the base's kind, but the base is not of this
    // one's.
    DECLARE_DYNCREATE(COtherTestView)
};
IMPLEMENT_DYNCREATE(COtherTestView, CChildFrameTestView)

namespace
{

class ChildFrameTest : public CProgramDocumentTest
{
protected:
    // The application object exists before the main frame, and the frame is shown and laid out
    // before a test opens a child in it.
    void SetUp() override
    {
        CProgramDocumentTest::SetUp();
        RegisterProgramResources();
        CChildFrameTestView::s_shown.clear();
        m_app = std::make_unique<CWinApp>("Child frame test");
        m_pFrame = new CMainFrame;
        ASSERT_TRUE(m_pFrame->LoadFrame(128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        // The views find the main frame as the application's main window.
        m_app->m_pMainWnd = m_pFrame;
        m_pFrame->ShowWindow(SW_SHOW);
        // Wide enough for the drag test's two frames side by side, whose right edge is at 470 +
        // 420 = 890.
        m_pFrame->SetWindowPos(nullptr, 0, 0, 1000, 700, SWP_NOZORDER);
        m_pFrame->RecalcLayout();
        PumpPending();
    }
    // Takes things down from the user to the used: the frame with its views first, then the
    // documents those views show, then the application.
    void TearDown() override
    {
        // A test that stops in the middle of a drag can leave the capture set, which would carry
        // over into the next test.
        if (CWnd::GetCapture() != nullptr)
            ::ReleaseCapture();
        m_app->m_pMainWnd = nullptr;
        if (m_pFrame != nullptr)
            m_pFrame->DestroyWindow();
        m_pFrame = nullptr;
        PumpPending();
        m_docs.clear();
        m_app.reset();
        // Waits for the undo store's writers before the base class ends its own part of the
        // set-up.
        CUndoStore::WaitForWriters();
        CProgramDocumentTest::TearDown();
    }

    // A document in a diagram frame of its own, activated as the template
    // activates a new frame.
    CChildFrame* OpenFrame(const CRuntimeClass* pViewClass = RUNTIME_CLASS(CChildFrameTestView))
    {
        auto pDoc = std::make_unique<COlvoDoc>();
        // m_docs owns the document, so closing its last view must not delete it as well.
        pDoc->m_bAutoDelete = FALSE;
        // The checks here are EXPECT, as a fatal ASSERT can't be used in a function that returns a
        // value.
        EXPECT_TRUE(pDoc->OnNewDocument());
        CCreateContext context;
        context.m_pCurrentDoc = pDoc.get();
        context.m_pNewViewClass = pViewClass;
        auto* pChild = new CChildFrame;
        EXPECT_TRUE(pChild->Create(nullptr, "doc", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300),
                                   m_pFrame, &context));
        // The frame made the view from the context's class; it is found by the identifier of the
        // first pane.
        auto* pView = dynamic_cast<CView*>(pChild->GetDlgItem(AFX_IDW_PANE_FIRST));
        EXPECT_NE(pView, nullptr);
        // Set before activation, and needed by ViewOf, which asks the frame for its active view.
        pChild->SetActiveView(pView);
        pChild->ActivateFrame();
        m_docs.push_back(std::move(pDoc));
        PumpPending();
        return pChild;
    }
    // The cast is unchecked: a class given to OpenFrame must derive from CChildFrameTestView for
    // this to hold.
    static CChildFrameTestView* ViewOf(CChildFrame* pChild)
    {
        return static_cast<CChildFrameTestView*>(pChild->GetActiveView());
    }
    static QMdiSubWindow* Sub(CChildFrame* pChild) { return qobject_cast<QMdiSubWindow*>(pChild->GetWidget()); }
    // A picture for a person to look at, left in the build folder; the result of saving is not
    // checked, so it can't fail a test.
    void Screenshot(const char* pszName)
    {
        m_pFrame->GetWidget()->grab().save(QString::fromUtf8(TIVANE_BINARY_DIR) + "/" + pszName);
    }

    std::unique_ptr<CWinApp> m_app;
    CMainFrame* m_pFrame = nullptr;
    std::vector<std::unique_ptr<COlvoDoc>> m_docs;
};

TEST_F(ChildFrameTest, ActivationShowsTheViewControlsWithTheKindRule)
{
    CChildFrame* pFirst = OpenFrame();
    // Nothing was active before: a change of kind.
    ASSERT_FALSE(CChildFrameTestView::s_shown.empty());
    EXPECT_EQ(CChildFrameTestView::s_shown.back(), std::make_pair(ViewOf(pFirst), std::make_pair(true, true)));
    EXPECT_EQ(m_pFrame->GetCurrentLayout(), m_pFrame->GetLayout(CMainFrame::kLayoutDiagram));

    CChildFrame* pSecond = OpenFrame();
    CChildFrame* pOther = OpenFrame(RUNTIME_CLASS(COtherTestView));
    // Each row starts from the state the row before left, so their order matters: pOther, opened
    // last, is active when the first row begins.
    struct
    {
        CChildFrame* pActivate;
        CChildFrame* pDeactivate;
        bool bKindChanged;
    } cases[] = {
        {pSecond, pOther, true}, // the base kind after a derived kind
        {pFirst, pSecond, false},
        {pOther, pFirst, false}, // a derived kind is of the base's kind
        {pFirst, pOther, true},
    };
    for (const auto& c : cases)
    {
        CChildFrameTestView::s_shown.clear();
        c.pActivate->ActivateChild();
        PumpPending();
        // The whole list is compared: the old view hides first, then the new one shows, both with
        // the same flag, and one call more or fewer fails.
        const std::vector<std::pair<CChildFrameTestView*, std::pair<bool, bool>>> expected{
            {ViewOf(c.pDeactivate), {false, c.bKindChanged}}, {ViewOf(c.pActivate), {true, c.bKindChanged}}};
        EXPECT_EQ(CChildFrameTestView::s_shown, expected);
        EXPECT_EQ(m_pFrame->GetActiveOlvoView(), ViewOf(c.pActivate));
    }

    // With the main frame's redraw off (a maximise or restore under way),
    // activation leaves the views and bars alone.
    CChildFrameTestView::s_shown.clear();
    m_pFrame->SetRedraw(false);
    // The last row left pFirst active, so this is a real switch, which would otherwise add two
    // entries.
    pSecond->ActivateChild();
    m_pFrame->SetRedraw(true);
    EXPECT_TRUE(CChildFrameTestView::s_shown.empty());
}

TEST_F(ChildFrameTest, ClosingTheLastFrameRestoresTheStartLayoutAndHidesTheToolBoxes)
{
    CChildFrame* pFirst = OpenFrame();
    CChildFrame* pSecond = OpenFrame();
    ASSERT_EQ(m_pFrame->GetCurrentLayout(), m_pFrame->GetLayout(CMainFrame::kLayoutDiagram));
    // Both bars are shown on purpose, so that finding them hidden at the end proves something.
    m_pFrame->GetPartsToolBox()->ShowBar(TRUE);
    m_pFrame->GetOverviewBar()->ShowBar(TRUE);
    PumpPending();
    ASSERT_TRUE(m_pFrame->GetPartsToolBox()->IsVisible());

    // Another frame remains: the diagram bars stay.
    pSecond->DestroyWindow();
    PumpPending();
    EXPECT_EQ(m_pFrame->MDIGetActive(), pFirst);
    EXPECT_EQ(m_pFrame->GetCurrentLayout(), m_pFrame->GetLayout(CMainFrame::kLayoutDiagram));
    EXPECT_TRUE(m_pFrame->GetPartsToolBox()->IsVisible());
    EXPECT_TRUE(pFirst->IsWindowEnabled());

    CChildFrameTestView::s_shown.clear();
    // Taken while the frame still lives; after DestroyWindow the pointer is only compared.
    CChildFrameTestView* pView = ViewOf(pFirst);
    pFirst->DestroyWindow();
    PumpPending();
    EXPECT_EQ(m_pFrame->GetCurrentLayout(), m_pFrame->GetLayout(CMainFrame::kLayoutStart));
    // The going frame's view hid its controls first.
    ASSERT_FALSE(CChildFrameTestView::s_shown.empty());
    // No view follows this one, which counts as a change of kind, just as the very first
    // activation does.
    EXPECT_EQ(CChildFrameTestView::s_shown.front(), std::make_pair(pView, std::make_pair(false, true)));
    EXPECT_FALSE(m_pFrame->GetPartsToolBox()->IsVisible());
    EXPECT_FALSE(m_pFrame->GetOverviewBar()->IsVisible());
}

TEST_F(ChildFrameTest, CaptionDragOfAnInactiveFrameIsNeverHeardByItsView)
{
    CChildFrame* pFirst = OpenFrame();
    pFirst->MDIRestore();
    CChildFrame* pSecond = OpenFrame();
    pSecond->MDIRestore();
    // The frames don't overlap: the first ends at x = 10 + 420 = 430 and the second begins at 470,
    // so the first one's caption lies free.
    pFirst->SetWindowPos(nullptr, 10, 10, 420, 300, SWP_NOZORDER | SWP_NOACTIVATE);
    pSecond->SetWindowPos(nullptr, 470, 80, 420, 300, SWP_NOZORDER | SWP_NOACTIVATE);
    PumpPending();
    ASSERT_EQ(m_pFrame->MDIGetActive(), pSecond);
    ASSERT_FALSE(pFirst->IsWindowEnabled());
    Screenshot("child-frames-one-inactive.png");

    CChildFrameTestView* pView = ViewOf(pFirst);
    pView->heard.clear();
    QMdiSubWindow* pSub = Sub(pFirst);
    // Half the height of the top margin: inside the caption and above the view.
    const QPoint at(pSub->width() / 3, pSub->contentsMargins().top() / 2);
    const QPoint global = pSub->mapToGlobal(at);
    ::SetCursorPos(global.x(), global.y());
    const QPoint before = pSub->pos();
    QTest::mousePress(pSub, Qt::LeftButton, Qt::NoModifier, at);
    for (int step = 1; step <= 4; ++step)
    {
        const QPoint to = global + QPoint(15 * step, 10 * step);
        // Built by hand to state the left button as held. The local position is mapped afresh at
        // each step, because the frame moves along under the pointer.
        QMouseEvent move(QEvent::MouseMove, pSub->mapFromGlobal(to), to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pSub, &move);
    }
    // Four steps of (15, 10) end at (60, 40), and the frame has followed by exactly that much.
    EXPECT_EQ(pSub->pos(), before + QPoint(60, 40));
    // The press and the moves alone don't activate the dragged frame; that comes with the release
    // below.
    EXPECT_EQ(m_pFrame->MDIGetActive(), pSecond);
    QTest::mouseRelease(pSub, Qt::LeftButton, Qt::NoModifier, pSub->mapFromGlobal(global + QPoint(60, 40)));
    PumpPending();
    EXPECT_EQ(m_pFrame->MDIGetActive(), pFirst);
    EXPECT_EQ(m_pFrame->GetActiveOlvoView(), pView);
    EXPECT_TRUE(pView->heard.empty());
    // Delivers the frame's double-click timer by hand instead of waiting for it to run out.
    pFirst->SendMessage(WM_TIMER, CBaseFrame::kDoubleClickTimer, 0);
    Screenshot("child-frames-after-caption-drag.png");
}

TEST_F(ChildFrameTest, ViewFillsTheFrameAndAnswersItsHitTest)
{
    CChildFrame* pChild = OpenFrame();
    pChild->MDIRestore();
    pChild->SetWindowPos(nullptr, 30, 30, 500, 360, SWP_NOZORDER | SWP_NOACTIVATE);
    PumpPending();
    CChildFrameTestView* pView = ViewOf(pChild);
    EXPECT_EQ(pChild->GetChildView(), pView);
    QMdiSubWindow* pSub = Sub(pChild);
    // Both rectangles are in the sub-window's coordinates, so equality means no gap and no overlap
    // with the border.
    EXPECT_EQ(pView->GetWidget()->geometry(), pSub->contentsRect());

    const QPoint inside = pSub->mapToGlobal(pSub->contentsRect().center());
    // The hit test takes screen coordinates packed as two 16-bit halves; the casts keep the low
    // bits of a negative one, so -5 becomes 0xFFFB.
    const LPARAM lInside = MAKELPARAM(static_cast<WORD>(inside.x()), static_cast<WORD>(inside.y()));
    EXPECT_EQ(pChild->SendMessage(WM_NCHITTEST, 0, lInside), HTCLIENT);
    // An answer the default test would not give at this point shows that the frame passes on its
    // view's reply.
    pView->nHit = HTVSCROLL;
    EXPECT_EQ(pChild->SendMessage(WM_NCHITTEST, 0, lInside), HTVSCROLL);
    // The frame's own parts stay the frame's.
    const QPoint caption = pSub->mapToGlobal(QPoint(pSub->width() / 3, pSub->contentsMargins().top() / 2));
    // The view would still answer HTVSCROLL here, so HTCAPTION shows that the frame decides for
    // its own caption.
    EXPECT_EQ(pChild->SendMessage(WM_NCHITTEST, 0,
                                  MAKELPARAM(static_cast<WORD>(caption.x()), static_cast<WORD>(caption.y()))),
              HTCAPTION);
}

} // namespace

} // namespace child_frame_test
