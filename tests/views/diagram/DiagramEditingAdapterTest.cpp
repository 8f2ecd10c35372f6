// The diagram view's side of the editing command layer: the context it
// makes for a command and what it does with the command's feedback.
#include "framework/win/BeepHook.h"
#include "tests/support/Japanese.h"
#include "tests/views/diagram/DiagramHarness.h"

// This file's own names, apart from those of the files built with it.
namespace diagram_editing_adapter_test
{

namespace
{

// The hook lambda captures nothing, so it counts in a static instead of a fixture member; SetUp
// zeroes it so that no test sees another's beeps.
int s_nBeeps = 0;

class DiagramEditingAdapterTest : public DiagramHarness
{
protected:
    void SetUp() override
    {
        DiagramHarness::SetUp();
        s_nBeeps = 0;
        m_previousBeep = AfxSetBeepHook([](UINT) { ++s_nBeeps; });
    }
    void TearDown() override
    {
        // The hook is global and would go on counting after this fixture is gone, so the one SetUp
        // replaced is put back.
        AfxSetBeepHook(m_previousBeep);
        DiagramHarness::TearDown();
    }
    AFX_BEEP_HOOK m_previousBeep = nullptr;
};

TEST_F(DiagramEditingAdapterTest, TheContextIsTheViewsPageSelectionZoomAndGrid)
{
    CDiagramView& view = OpenDiagram();
    m_doc->SetPercentage(200);
    PumpPending();
    COlvoObject* pA = AddElement(ElementKind::Rectangle, CRect(100, 100, 160, 140));
    COlvoObject* pB = AddElement(ElementKind::Card, CRect(300, 100, 360, 140));
    pA->SetSelect(true);
    pB->SetSelect(true);
    // SetSelect marks the elements themselves; the view's own counts and current object follow
    // with this call.
    view.SyncSelection();
    m_doc->SetGrid(1, 0, 0, 2, 0);

    const CEditContext c = view.MakeEditContext();
    EXPECT_EQ(c.pDoc, m_doc.get());
    EXPECT_EQ(c.pPage, m_doc->GetCurrentPage());
    EXPECT_EQ(c.nPage, m_doc->GetCurrentPageIndex());
    EXPECT_EQ(c.nZoom, 200);
    EXPECT_EQ(c.sel.nSelectCount, 2);
    // Of the two selected elements, a rectangle and a card, just one counts as resizable.
    EXPECT_EQ(c.sel.nResizableSelectCount, 1);
    EXPECT_EQ(c.sel.pCurrent, view.GetCurrentObject());
    EXPECT_TRUE(c.bSnap);
    EXPECT_EQ(c.nSnapStep, view.GetSnapStep(false));
    // The visible area in page units: half the drawing area at 200 %.
    CRect drawing;
    view.GetDrawingRect(&drawing);
    EXPECT_EQ(c.rcVisible.Width(), drawing.Width() / 2);
    // The scroll position is in pixels of the zoomed page, so it is halved too: a scroll of 100 is
    // page unit 50.
    EXPECT_EQ(c.rcVisible.TopLeft(), CPoint(view.GetScrollPosition().x / 2, view.GetScrollPosition().y / 2));
}

TEST_F(DiagramEditingAdapterTest, ASelectionChangeAloneLeavesTheDocumentUnmodified)
{
    CDiagramView& view = OpenDiagram();
    COlvoObject* pA = AddElement(ElementKind::Rectangle, CRect(100, 100, 160, 140));
    COlvoObject* pB = AddElement(ElementKind::Rectangle, CRect(300, 100, 360, 140));
    view.SyncSelection();
    // Cleared after the setup, so that the flag checked at the end can come from the command
    // alone.
    m_doc->SetModified(FALSE);
    {
        // The block ends the command before the checks run.
        CDiagramView::CEditingCommand command(view, 0);
        CEditFeedback f;
        pA->SetSelect(true);
        pB->SetSelect(true);
        // Changed() is left out on purpose: the feedback tells of the selection and the current
        // element, nothing that modifies the document.
        f.SelectionChanged();
        f.CurrentChanged(pA);
        view.ApplyFeedback(f, &command);
    }
    EXPECT_EQ(view.GetSelectedCount(), 2);
    EXPECT_EQ(view.GetCurrentObject(), pA);
    EXPECT_EQ(view.GetTopLevelCount(), 2);
    EXPECT_FALSE(m_doc->IsModified());
}

TEST_F(DiagramEditingAdapterTest, AChangeIsPaintedMarkedBeepedAndTold)
{
    CDiagramView& view = OpenDiagram();
    m_doc->SetPercentage(100);
    PumpPending();
    COlvoObject* pA = AddElement(ElementKind::Rectangle, CRect(100, 100, 160, 140));
    PumpPending();
    m_doc->SetModified(FALSE);
    {
        CDiagramView::CEditingCommand command(view, 0);
        CEditFeedback f;
        // The old place, 100,100 to 160,140 with 10 units added on each side, is noted before the
        // element leaves it.
        f.Repaint(CRect(90, 90, 170, 150));
        pA->OffsetBy(200, 0);
        // Noted after the move, when the element lies at 300 to 360 across; noted earlier it would
        // give the old place again.
        f.Repaint(pA);
        f.Changed();
        f.Beep();
        f.Message(40194);
        view.ApplyFeedback(f, &command);
    }
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_EQ(s_nBeeps, 1);
    ASSERT_EQ(messages.size(), 1u);
    // rfind from position 0 tests the start of the message, so further text may follow.
    EXPECT_EQ(U(CString(messages[0].c_str())).rfind("アローダイアグラムで循環している場所があります。", 0), 0u);
    // The old place and the new one are painted again.
    EXPECT_EQ(ShownDrawingArea(), FreshRender());
}

} // namespace

} // namespace diagram_editing_adapter_test
