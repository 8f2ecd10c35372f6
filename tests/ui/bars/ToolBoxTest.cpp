// Tool boxes in a frame, driven with the mouse: the shares of a row and the
// splitter between two boxes, maximising, closing (code 16 to the frame),
// the sizer that sets the thickness of every box at an edge, the cursors
// over the borders, the floating frame sized from its eight borders and
// kept below a panel along the top; and screenshots of a row of two boxes.
#include "ui/bars/ToolBox.h"
#include "framework/core/MulDiv.h"
#include "framework/win/Cursor.h"
#include "framework/win/DockBar.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/MiniDockFrameWnd.h"
#include "framework/win/SystemMetrics.h"
#include "resources/Program/ProgramResources.h"
#include "tests/support/GeometryText.h"
#include "tests/support/MouseInput.h"
#include "tests/support/QtApp.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace tool_box_test
{

namespace
{

constexpr int kCaption = 16; // the small caption's height

// Records the notifications the tool boxes send: (id, code).
class CBoxFrame : public CFrameWnd
{
public:
    std::vector<std::pair<UINT, UINT>> notes;

    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        const auto* pNm = reinterpret_cast<const NMHDR*>(lParam);
        if (pNm != nullptr && pNm->hwndFrom != nullptr && pNm->hwndFrom->IsKindOf(RUNTIME_CLASS(CToolBox)))
        {
            notes.emplace_back(static_cast<UINT>(pNm->idFrom), pNm->code);
            *pResult = 1;
            return TRUE;
        }
        return CFrameWnd::OnNotify(wParam, lParam, pResult);
    }
};

CRect ScreenRect(const CWnd* pWnd)
{
    CRect rect;
    pWnd->GetWindowRect(&rect);
    return rect;
}

QPoint Global(const CRect& rectClient, const CWnd* pWnd, int dx, int dy)
{
    CPoint pt(rectClient.left + dx, rectClient.top + dy);
    pWnd->ClientToScreen(&pt);
    return QPoint(pt.x, pt.y);
}

// Presses at a screen point of a window, moves to another and lets go.
void Drag(CWnd* pWnd, QPoint from, QPoint to)
{
    QWidget* w = pWnd->GetWidget();
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, w->mapFromGlobal(from));
    QTest::mouseMove(w, w->mapFromGlobal(to));
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, w->mapFromGlobal(to));
    PumpPending();
}

void Click(CWnd* pWnd, QPoint at)
{
    Drag(pWnd, at, at);
}

class ToolBoxTest : public ::testing::Test
{
protected:
    CBoxFrame* frame = nullptr; // deletes itself with its window
    CWnd view;
    std::vector<std::unique_ptr<CToolBox>> boxes;
    std::vector<std::unique_ptr<CWnd>> hosted;

    void SetUp() override
    {
        EnsureQtApp();
        ::SetCursorPos(3000, 3000);
        frame = new CBoxFrame;
        ASSERT_TRUE(frame->Create(nullptr, "boxes", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 700, 500)));
        frame->EnableDocking(CBRS_ALIGN_ANY);
        ASSERT_TRUE(
            view.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), frame, AFX_IDW_PANE_FIRST));
        frame->RecalcLayout();
        PumpPending();
    }
    void TearDown() override
    {
        AfxSetWorkArea(nullptr);
        boxes.clear();
        if (::IsWindow(frame))
            frame->DestroyWindow();
        PumpPending();
    }

    CToolBox* MakeBox(LPCSTR title, const int sizes[4], CRect rcFloat = CRect(100, 100, 300, 250))
    {
        auto pBox = std::make_unique<CToolBox>();
        EXPECT_TRUE(pBox->Create(title, WS_VISIBLE | CBRS_LEFT, rcFloat, sizes, frame));
        pBox->EnableDocking(CBRS_ALIGN_ANY);
        auto pChild = std::make_unique<CWnd>();
        EXPECT_TRUE(pChild->CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), pBox.get(), 1));
        hosted.push_back(std::move(pChild));
        boxes.push_back(std::move(pBox));
        return boxes.back().get();
    }

    // Two boxes side by side on one edge, in one row.
    std::pair<CToolBox*, CToolBox*> MakeRow(UINT nDockBarID, const int sizes[4])
    {
        CToolBox* a = MakeBox("first", sizes);
        CToolBox* b = MakeBox("second", sizes);
        // Both join the edge before it is laid out, as a restored docking
        // state puts them.
        frame->DockControlBar(a, nDockBarID);
        const CRect rectA = ScreenRect(a);
        const bool bHorz = nDockBarID == AFX_IDW_DOCKBAR_TOP || nDockBarID == AFX_IDW_DOCKBAR_BOTTOM;
        // Half way along the first box, so the second joins its row.
        const CPoint mid = rectA.CenterPoint();
        CRect place = bHorz ? CRect(mid.x, rectA.top, mid.x + 50, rectA.top + 20)
                            : CRect(rectA.left, mid.y, rectA.left + 20, mid.y + 50);
        frame->DockControlBar(b, nDockBarID, &place);
        frame->RecalcLayout();
        frame->RecalcLayout();
        PumpPending();
        return {a, b};
    }

    int ClientWidth() const
    {
        CRect rect;
        frame->GetClientRect(&rect);
        return rect.Width();
    }
    int ClientHeight() const
    {
        CRect rect;
        frame->GetClientRect(&rect);
        return rect.Height();
    }
};

const int kSizes[4] = {256, 128, 256, 128};

} // namespace

// Two boxes on the top share the row by their weights; the splitter drag
// moves the share, and the two weights always sum to 1000 (the pointer's
// place is clamped to the pair's span).
TEST_F(ToolBoxTest, SplitterDragsMoveTheShareOfARow)
{
    auto [a, b] = MakeRow(AFX_IDW_DOCKBAR_TOP, kSizes);
    ASSERT_EQ(a->GetRow(), (std::vector<CToolBox*>{a, b}));
    EXPECT_EQ(a->GetWeight(), 500);
    EXPECT_EQ(b->GetWeight(), 500);
    const int nAvail = ClientWidth() - 2 * (kCaption + 4);
    const int nShareA = MulDiv(nAvail, 500, 1000);
    EXPECT_EQ(ScreenRect(a).Width(), nShareA + 2 + kCaption + 6);
    EXPECT_EQ(ScreenRect(b).Width(), nAvail - nShareA + 2 + kCaption + 6);
    EXPECT_EQ(ScreenRect(a).Height(), 128);

    const CRect rcA = ScreenRect(a);
    const CRect rcB = ScreenRect(b);
    const int T = rcB.right + rcA.right - 2 * kCaption - rcA.left - rcB.left - 16;
    ASSERT_GT(T, 0);
    ASSERT_FALSE(a->GetSplitterRect().IsRectEmpty());
    struct Case
    {
        int p; // where the pointer goes along the row, past this box's caption
        int nWeightA;
    } cases[] = {
        {T / 4, MulDiv(T / 4, 1000, T)},
        {-50, 0},
        {T + 80, 1000},
        {T / 2, MulDiv(T / 2, 1000, T)},
    };
    for (const Case& c : cases)
    {
        const CRect now = ScreenRect(a);
        const QPoint from = Global(a->GetSplitterRect(), a, 3, 40);
        Drag(a, from, QPoint(now.left + kCaption + 4 + c.p, from.y()));
        EXPECT_EQ(a->GetWeight(), c.nWeightA) << c.p;
        EXPECT_EQ(a->GetWeight() + b->GetWeight(), 1000) << c.p;
        // The row is laid out again with the new shares.
        EXPECT_EQ(ScreenRect(a).Width(), MulDiv(nAvail, c.nWeightA, 1000) + 2 + kCaption + 6) << c.p;
    }
    // The saved widths are the boxes' parts of the row in percent.
    int sizesA[4];
    a->GetSaveSizes(sizesA);
    EXPECT_EQ(sizesA[0], MulDiv(a->GetHorzSize().cx, 100, a->GetHorzSize().cx + b->GetHorzSize().cx));
    EXPECT_EQ(sizesA[1], 128);
}

// Two boxes on the left share the view's height the same way: each box's
// height is its share, its caption and 9 less the number of boxes.
TEST_F(ToolBoxTest, SplitterDragsMoveTheShareOfAStandingRow)
{
    auto [a, b] = MakeRow(AFX_IDW_DOCKBAR_LEFT, kSizes);
    ASSERT_EQ(a->GetRow(), (std::vector<CToolBox*>{a, b}));
    CRect rectView;
    view.GetClientRect(&rectView);
    const int nAvail = rectView.Height() - 2 * (kCaption + 4);
    EXPECT_EQ(a->GetWeight() + b->GetWeight(), 1000);
    EXPECT_EQ(ScreenRect(a).Height(), MulDiv(nAvail, a->GetWeight(), 1000) + 7 + kCaption);
    EXPECT_EQ(ScreenRect(a).Width(), 256);
    int sizesA[4];
    a->GetSaveSizes(sizesA);
    EXPECT_EQ(sizesA[3], MulDiv(a->GetVertSize().cy + b->GetVertSize().cy, a->GetWeight(), 1000));

    for (int p : {60, -10, 2000})
    {
        const CRect rcA = ScreenRect(a);
        const CRect rcB = ScreenRect(b);
        const int T = rcB.bottom + rcA.bottom - 2 * kCaption - rcA.top - rcB.top - 16;
        ASSERT_GT(T, 0);
        const QPoint from = Global(a->GetSplitterRect(), a, 40, 3);
        Drag(a, from, QPoint(from.x(), rcA.top + kCaption + 4 + p));
        const int nWeightA = MulDiv(std::clamp(p, 0, T), 1000, T);
        EXPECT_EQ(a->GetWeight(), nWeightA) << p;
        EXPECT_EQ(b->GetWeight(), 1000 - nWeightA) << p;
        EXPECT_EQ(ScreenRect(a).Height(), MulDiv(nAvail, nWeightA, 1000) + 7 + kCaption) << p;
    }
}

// The hosted window sits inside the caption strip, the sizer and the
// splitter, as the box is docked.
TEST_F(ToolBoxTest, HostedWindowFitsInsideTheCaptionAndBorders)
{
    struct Case
    {
        UINT nDockBarID;
        bool bFirst; // the first box of the row has a splitter
        CRect inner; // from the box's edges: left, top, right, bottom inset
    } cases[] = {
        {AFX_IDW_DOCKBAR_TOP, true, CRect(kCaption + 2, 2, 6, 10)},
        {AFX_IDW_DOCKBAR_TOP, false, CRect(kCaption + 2, 2, 2, 10)},
        {AFX_IDW_DOCKBAR_BOTTOM, false, CRect(kCaption + 2, 10, 2, 2)},
        {AFX_IDW_DOCKBAR_LEFT, true, CRect(2, kCaption + 2, 10, 10)},
        {AFX_IDW_DOCKBAR_RIGHT, false, CRect(10, kCaption + 2, 2, 8)},
    };
    for (const Case& c : cases)
    {
        boxes.clear();
        hosted.clear();
        frame->RecalcLayout();
        auto [a, b] = MakeRow(c.nDockBarID, kSizes);
        CToolBox* pBox = c.bFirst ? a : b;
        CWnd* pChild = hosted[c.bFirst ? 0 : 1].get();
        CRect rc;
        pBox->GetClientRect(&rc);
        CRect inner;
        pChild->GetWindowRect(&inner);
        pBox->ScreenToClient(&inner);
        EXPECT_EQ(inner, CRect(c.inner.left, c.inner.top, rc.right - c.inner.right, rc.bottom - c.inner.bottom))
            << c.nDockBarID << c.bFirst;
    }
}

// Boxes whose weights sum to nothing share the row equally; a box takes
// what it measures only in proportion, so a row's weights sum to 1000.
TEST_F(ToolBoxTest, WeightsOfARowSumTo1000AndZeroSumsShareEqually)
{
    struct Case
    {
        int cxFirst;
        int cxSecond;
    } cases[] = {{0, 0}, {256, 256}, {100, 300}};
    for (const Case& c : cases)
    {
        boxes.clear();
        hosted.clear();
        const int first[4] = {c.cxFirst, 128, 256, 128};
        const int second[4] = {c.cxSecond, 128, 256, 128};
        CToolBox* a = MakeBox("first", first);
        CToolBox* b = MakeBox("second", second);
        frame->DockControlBar(a, AFX_IDW_DOCKBAR_TOP);
        CRect place = ScreenRect(a);
        place.OffsetRect(place.Width() / 2, 0);
        frame->DockControlBar(b, AFX_IDW_DOCKBAR_TOP, &place);
        frame->RecalcLayout();
        PumpPending();
        ASSERT_EQ(a->GetRow().size(), 2u) << c.cxFirst;
        EXPECT_EQ(a->GetWeight() + b->GetWeight(), 1000) << c.cxFirst;
        const int mA = MulDiv(c.cxFirst, 1000, ClientWidth());
        const int mB = MulDiv(c.cxSecond, 1000, ClientWidth());
        const int nExpectA = mA + mB == 0 ? 500 : static_cast<int>(mA * 1000LL / (mA + mB));
        EXPECT_EQ(a->GetWeight(), nExpectA) << c.cxFirst;
        const int nAvail = ClientWidth() - 2 * (kCaption + 4);
        EXPECT_EQ(ScreenRect(a).Width(), MulDiv(nAvail, nExpectA, 1000) + 2 + kCaption + 6) << c.cxFirst;
        EXPECT_GE(ScreenRect(b).Width(), kCaption + 8) << c.cxFirst;
    }

    // A third box joining later takes the part of the row it measures; the
    // two there share the rest as before.
    const int third[4] = {140, 128, 256, 128};
    const int nWeightA = boxes[0]->GetWeight();
    const int nWeightB = boxes[1]->GetWeight();
    CToolBox* c = MakeBox("third", third);
    CRect place = ScreenRect(boxes[1].get());
    place.OffsetRect(place.Width() / 2, 0);
    frame->DockControlBar(c, AFX_IDW_DOCKBAR_TOP, &place);
    frame->RecalcLayout();
    ASSERT_EQ(c->GetRow().size(), 3u);
    const int mC = MulDiv(140, 1000, ClientWidth());
    EXPECT_EQ(c->GetWeight(), 1000 - boxes[0]->GetWeight() - boxes[1]->GetWeight());
    EXPECT_NEAR(c->GetWeight(), mC, 2);
    EXPECT_NEAR(boxes[0]->GetWeight() * nWeightB, boxes[1]->GetWeight() * nWeightA, 1000);
}

// Without room between two boxes the splitter leaves their weights alone.
TEST_F(ToolBoxTest, SplitterWithoutRoomKeepsTheWeights)
{
    frame->SetWindowPos(nullptr, 0, 0, 2 * (kCaption + 4), 400, SWP_NOMOVE | SWP_NOZORDER);
    PumpPending();
    ASSERT_LE(ClientWidth(), 2 * (kCaption + 4));
    auto [a, b] = MakeRow(AFX_IDW_DOCKBAR_TOP, kSizes);
    ASSERT_EQ(a->GetRow().size(), 2u);
    const CRect rcA = ScreenRect(a);
    const CRect rcB = ScreenRect(b);
    ASSERT_LE(rcB.right + rcA.right - 2 * kCaption - rcA.left - rcB.left - 16, 0);
    const int nWeightA = a->GetWeight();
    const QPoint from = Global(a->GetSplitterRect(), a, 3, 40);
    Drag(a, from, from + QPoint(-5, 0));
    EXPECT_EQ(a->GetWeight(), nWeightA);
    EXPECT_EQ(a->GetWeight() + b->GetWeight(), 1000);
}

// The maximise button gives one box the row and gives it back; alone in
// its row a box cannot be maximised.
TEST_F(ToolBoxTest, MaximiseTakesTheRowAndRestoresIt)
{
    auto [a, b] = MakeRow(AFX_IDW_DOCKBAR_TOP, kSizes);
    const int nAvail = ClientWidth() - 2 * (kCaption + 4);
    const int nWidthA = ScreenRect(a).Width();
    Click(a, Global(a->GetMaximizeRect(), a, 6, 6));
    EXPECT_TRUE(a->IsMaximized());
    EXPECT_EQ(ScreenRect(a).Width(), nAvail + 2 + kCaption + 6);
    EXPECT_EQ(ScreenRect(b).Width(), 2 + kCaption + 6);
    // The other box's button moves the maximisation to it.
    Click(b, Global(b->GetMaximizeRect(), b, 6, 6));
    EXPECT_FALSE(a->IsMaximized());
    EXPECT_TRUE(b->IsMaximized());
    Click(b, Global(b->GetMaximizeRect(), b, 6, 6));
    EXPECT_FALSE(b->IsMaximized());
    EXPECT_EQ(ScreenRect(a).Width(), nWidthA);
    EXPECT_EQ(a->GetWeight() + b->GetWeight(), 1000);

    // A press that leaves the button before the release does nothing.
    Drag(a, Global(a->GetMaximizeRect(), a, 6, 6), Global(a->GetMaximizeRect(), a, 60, 60));
    EXPECT_FALSE(a->IsMaximized());

    // Alone: the hit test reports an error and a click changes nothing.
    b->ShowBar(FALSE);
    frame->RecalcLayout();
    ASSERT_EQ(a->GetRow().size(), 1u);
    const QPoint at = Global(a->GetMaximizeRect(), a, 6, 6);
    EXPECT_EQ(a->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(at.x(), at.y())), HTERROR);
    Click(a, at);
    EXPECT_FALSE(a->IsMaximized());
}

// The close button hides the box and tells the frame with code 16; the
// other box of the row takes the room.
TEST_F(ToolBoxTest, CloseHidesTheBoxAndNotifiesTheFrame)
{
    auto [a, b] = MakeRow(AFX_IDW_DOCKBAR_TOP, kSizes);
    // Pressed and dragged off, the button does not close.
    Drag(a, Global(a->GetCloseRect(), a, 6, 6), Global(a->GetCloseRect(), a, 80, 60));
    EXPECT_TRUE(a->IsVisible());
    EXPECT_TRUE(frame->notes.empty());

    Click(a, Global(a->GetCloseRect(), a, 6, 6));
    EXPECT_FALSE(a->IsVisible());
    EXPECT_FALSE(a->IsWindowVisible());
    ASSERT_EQ(frame->notes.size(), 1u);
    EXPECT_EQ(frame->notes[0], std::make_pair(static_cast<UINT>(a->GetDlgCtrlID()), kToolBoxClosed));
    frame->RecalcLayout();
    EXPECT_EQ(b->GetRow(), std::vector<CToolBox*>{b});
    EXPECT_EQ(ScreenRect(b).Width(), ClientWidth() - (kCaption + 4) + 1 + kCaption + 6);

    // WM_CLOSE closes the same way.
    b->SendMessage(WM_CLOSE);
    EXPECT_FALSE(b->IsVisible());
    ASSERT_EQ(frame->notes.size(), 2u);
    EXPECT_EQ(frame->notes[1].second, kToolBoxClosed);
    a->ShowBar(TRUE);
    EXPECT_TRUE(a->IsWindowVisible());
}

// Dragging the sizer of one box sets the thickness of every box docked at
// that edge; the bar follows the pointer on an overlay, clamped to the
// frame's centre.
TEST_F(ToolBoxTest, SizerDragSetsTheThicknessOfEveryBoxAtTheEdge)
{
    struct Case
    {
        UINT nDockBarID;
        int nMove;       // how far the pointer goes toward the centre
        bool bClampsFar; // the pointer goes past the centre's far edge
    } cases[] = {
        {AFX_IDW_DOCKBAR_TOP, 40, false},   {AFX_IDW_DOCKBAR_BOTTOM, 30, false}, {AFX_IDW_DOCKBAR_LEFT, 50, false},
        {AFX_IDW_DOCKBAR_RIGHT, 20, false}, {AFX_IDW_DOCKBAR_TOP, 5000, true},   {AFX_IDW_DOCKBAR_LEFT, -5000, false},
    };
    for (const Case& c : cases)
    {
        boxes.clear();
        hosted.clear();
        frame->RecalcLayout();
        auto [a, b] = MakeRow(c.nDockBarID, kSizes);
        const bool bHorz = c.nDockBarID == AFX_IDW_DOCKBAR_TOP || c.nDockBarID == AFX_IDW_DOCKBAR_BOTTOM;
        const bool bNear = c.nDockBarID == AFX_IDW_DOCKBAR_TOP || c.nDockBarID == AFX_IDW_DOCKBAR_LEFT;
        const CRect sizer = a->GetSizerRect();
        ASSERT_FALSE(sizer.IsRectEmpty()) << c.nDockBarID;
        const QPoint from = Global(sizer, a, bHorz ? 30 : 1, bHorz ? 1 : 30);
        const int d = bNear ? c.nMove : -c.nMove;
        const QPoint to = from + (bHorz ? QPoint(0, d) : QPoint(d, 0));
        const CRect box = ScreenRect(a);
        CRect centre;
        view.GetWindowRect(&centre);

        QWidget* w = a->GetWidget();
        QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, w->mapFromGlobal(from));
        QTest::mouseMove(w, w->mapFromGlobal(to));
        QWidget* pBar = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
        {
            if (top->objectName() == "ToolBoxSizingBar" && top->isVisible())
                pBar = top;
        }
        ASSERT_NE(pBar, nullptr) << c.nDockBarID;
        EXPECT_EQ(bHorz ? pBar->height() : pBar->width(), 5);
        QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, w->mapFromGlobal(to));
        PumpPending();

        // Where the pointer counts: clamped between the box's outer edge and
        // the centre's far edge.
        int v = bHorz ? to.y() : to.x();
        const int lo = bNear ? (bHorz ? box.top : box.left) : (bHorz ? centre.top : centre.left);
        const int hi = bNear ? (bHorz ? centre.bottom : centre.right) : (bHorz ? box.bottom : box.right);
        v = std::clamp(v, lo, hi);
        if (c.bClampsFar)
        {
            EXPECT_EQ(v, hi);
        }
        int nThick = 0;
        switch (c.nDockBarID)
        {
        case AFX_IDW_DOCKBAR_TOP:
            nThick = v + 4 - box.top + 1;
            break;
        case AFX_IDW_DOCKBAR_BOTTOM:
            nThick = 4 + box.bottom - v;
            break;
        case AFX_IDW_DOCKBAR_LEFT:
            nThick = v + 4 - box.left;
            break;
        default:
            nThick = 4 + box.right - v;
            break;
        }
        for (CToolBox* pBox : {a, b})
        {
            EXPECT_EQ(bHorz ? pBox->GetHorzSize().cy : pBox->GetVertSize().cx, nThick) << c.nDockBarID;
            EXPECT_EQ(bHorz ? ScreenRect(pBox).Height() : ScreenRect(pBox).Width(), nThick) << c.nDockBarID;
        }
        for (QWidget* top : QApplication::topLevelWidgets())
            EXPECT_FALSE(top->objectName() == "ToolBoxSizingBar" && top->isVisible());
    }
}

// The cursor over a border says which way it moves: 475 up and down, 357
// left and right.
TEST_F(ToolBoxTest, CursorsOverTheBordersShowTheirDirection)
{
    struct Case
    {
        UINT nDockBarID;
        bool bSizer;
        UINT nCursor;
    } cases[] = {
        {AFX_IDW_DOCKBAR_TOP, true, 475},
        {AFX_IDW_DOCKBAR_TOP, false, 357},
        {AFX_IDW_DOCKBAR_LEFT, true, 357},
        {AFX_IDW_DOCKBAR_LEFT, false, 475},
    };
    for (const Case& c : cases)
    {
        boxes.clear();
        hosted.clear();
        frame->RecalcLayout();
        auto [a, b] = MakeRow(c.nDockBarID, kSizes);
        (void)b;
        const CRect part = c.bSizer ? a->GetSizerRect() : a->GetSplitterRect();
        ASSERT_FALSE(part.IsRectEmpty());
        QWidget* w = a->GetWidget();
        MouseMove(w, w->mapFromGlobal(Global(part, a, part.Width() / 2, part.Height() / 2)));
        EXPECT_EQ(::GetCursor(), ProgramResources().LoadCursor(MAKEINTRESOURCE(c.nCursor))) << c.nDockBarID << c.bSizer;
        MouseMove(w, w->mapFromGlobal(Global(a->GetCloseRect(), a, 4, 4)));
        EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_ARROW));
    }
}

// Floating: a box without a floating rectangle floats at 324 x 324; its
// frame sizes from all eight borders and the box fills it, the hosted
// window 2 pixels in.
TEST_F(ToolBoxTest, FloatingFrameSizesFromAllEightBorders)
{
    CToolBox* pBox = MakeBox("floating", kSizes, CRect(0, 0, 0, 0));
    frame->DockControlBar(pBox, AFX_IDW_DOCKBAR_LEFT);
    pBox->Float();
    PumpPending();
    ASSERT_TRUE(pBox->IsFloating());
    EXPECT_EQ(pBox->GetFloatSize(), CSize(324, 324));
    CWnd* pMini = pBox->m_pDockBar->GetParent();
    pBox->OnUpdateCmdUI(frame, FALSE);
    EXPECT_EQ(pBox->GetHost(), pMini);
    CString title;
    pMini->GetWindowText(title);
    EXPECT_STREQ(title.GetString(), "floating");

    struct Case
    {
        int nHit;
        int dx, dy;
        CRect grow; // how each edge moves
    } cases[] = {
        {HTLEFT, -20, 0, CRect(-20, 0, 0, 0)},         {HTRIGHT, 30, 0, CRect(0, 0, 30, 0)},
        {HTTOP, 0, -15, CRect(0, -15, 0, 0)},          {HTBOTTOM, 0, 25, CRect(0, 0, 0, 25)},
        {HTTOPLEFT, 10, 12, CRect(10, 12, 0, 0)},      {HTTOPRIGHT, -14, 9, CRect(0, 9, -14, 0)},
        {HTBOTTOMLEFT, -8, -11, CRect(-8, 0, 0, -11)}, {HTBOTTOMRIGHT, 17, 13, CRect(0, 0, 17, 13)},
    };
    for (const Case& c : cases)
    {
        const CRect before = ScreenRect(pMini);
        const int cx = before.left + before.Width() / 2;
        const int cy = before.top + before.Height() / 2;
        const int x = (c.nHit == HTLEFT || c.nHit == HTTOPLEFT || c.nHit == HTBOTTOMLEFT)      ? before.left + 1
                      : (c.nHit == HTRIGHT || c.nHit == HTTOPRIGHT || c.nHit == HTBOTTOMRIGHT) ? before.right - 2
                                                                                               : cx;
        const int y = (c.nHit == HTTOP || c.nHit == HTTOPLEFT || c.nHit == HTTOPRIGHT)            ? before.top + 1
                      : (c.nHit == HTBOTTOM || c.nHit == HTBOTTOMLEFT || c.nHit == HTBOTTOMRIGHT) ? before.bottom - 2
                                                                                                  : cy;
        ASSERT_EQ(pMini->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(x, y)), c.nHit);
        Drag(pMini, QPoint(x, y), QPoint(x + c.dx, y + c.dy));
        const CRect after = ScreenRect(pMini);
        EXPECT_EQ(after, CRect(before.left + c.grow.left, before.top + c.grow.top, before.right + c.grow.right,
                               before.bottom + c.grow.bottom))
            << c.nHit;
        // The box fills the frame and its window sits 2 pixels in.
        CRect client;
        pMini->GetClientRect(&client);
        EXPECT_EQ(ScreenRect(pBox).Size(), CSize(client.Width() - 2, client.Height() - 2)) << c.nHit;
        CRect inner;
        hosted.back()->GetWindowRect(&inner);
        pBox->ScreenToClient(&inner);
        CRect boxClient;
        pBox->GetClientRect(&boxClient);
        EXPECT_EQ(inner, CRect(2, 2, boxClient.right - 2, boxClient.bottom - 2)) << c.nHit;
    }

    // Closing the floating frame closes the box.
    pMini->SendMessage(WM_CLOSE);
    EXPECT_FALSE(pBox->IsVisible());
    EXPECT_FALSE(pMini->IsWindowVisible());
    ASSERT_EQ(frame->notes.size(), 1u);
    EXPECT_EQ(frame->notes[0].second, kToolBoxClosed);
}

// A floating box's frame moved above a panel along the top of the screen is
// pushed down below it; a panel at the side moves nothing.
TEST_F(ToolBoxTest, FloatingFrameStaysBelowATopPanel)
{
    CToolBox* pBox = MakeBox("floating", kSizes, CRect(200, 10, 400, 200));
    frame->DockControlBar(pBox, AFX_IDW_DOCKBAR_LEFT);
    const int cxScreen = GetSystemMetrics(SM_CXSCREEN);
    const int cyScreen = GetSystemMetrics(SM_CYSCREEN);
    struct Case
    {
        RECT work;
        int yTo;
        int yExpected;
    } cases[] = {
        {{0, 30, cxScreen, cyScreen}, 5, 30},
        {{0, 30, cxScreen, cyScreen}, 60, 60},
        {{40, 0, cxScreen, cyScreen}, 5, 5},
    };
    pBox->Float();
    PumpPending();
    CWnd* pMini = pBox->m_pDockBar->GetParent();
    for (const Case& c : cases)
    {
        AfxSetWorkArea(&c.work);
        pMini->SetWindowPos(nullptr, 200, c.yTo, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        EXPECT_EQ(ScreenRect(pMini).top, c.yExpected) << c.work.top << "," << c.yTo;
        EXPECT_EQ(ScreenRect(pMini).left, 200);
    }
}

// Two boxes in a row on the top and two on the left, one maximised, for a
// person to look at.
TEST_F(ToolBoxTest, Screenshot)
{
    auto [a, b] = MakeRow(AFX_IDW_DOCKBAR_TOP, kSizes);
    const int vert[4] = {256, 128, 180, 128};
    auto [c, d] = MakeRow(AFX_IDW_DOCKBAR_LEFT, vert);
    (void)a;
    (void)b;
    Click(c, Global(c->GetMaximizeRect(), c, 6, 6));
    ASSERT_TRUE(c->IsMaximized());
    (void)d;
    PumpPending();
    const QImage shot = frame->GetWidget()->grab().toImage();
    ASSERT_TRUE(shot.save(QStringLiteral(TIVANE_BINARY_DIR "/ui-bars-toolbox.png")));
    // The close button has its frame, and the splitter its etched line.
    const QImage box = a->GetWidget()->grab().toImage();
    const QColor face = box.pixelColor(a->GetCloseRect().left, a->GetCloseRect().top);
    EXPECT_NE(box.pixelColor(a->GetCloseRect().left + 2, a->GetCloseRect().top + 2), face);
    const CRect split = a->GetSplitterRect();
    EXPECT_NE(box.pixelColor(split.left + 2, split.top + 20), face);
}

} // namespace tool_box_test
