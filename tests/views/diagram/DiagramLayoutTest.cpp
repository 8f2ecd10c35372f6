// The layout commands through a real diagram view: the command map reaches
// them, the update rules follow the selection, a refused command leaves no
// undo step, and what a command moved is painted where it now stands.
#include "framework/win/CmdUI.h"
#include "tests/support/Japanese.h"
#include "tests/views/diagram/DiagramHarness.h"
#include "views/editing/LayoutCommands.h"

// This file's own names, apart from those of the files built with it.
namespace diagram_layout_test
{

namespace
{

using namespace LayoutCommand;

class DiagramLayoutTest : public DiagramHarness
{
protected:
    CDiagramView& OpenAt100()
    {
        CDiagramView& view = OpenDiagram();
        m_doc->SetPercentage(100);
        PumpPending();
        return view;
    }
    void Select(std::initializer_list<COlvoObject*> elements)
    {
        m_doc->DeselectAll();
        for (COlvoObject* p : elements)
            p->SetSelect(true);
        m_pDiagram->SyncSelection();
        m_pDiagram->CountSelection();
    }
    bool Enabled(UINT nID)
    {
        CCmdUI ui;
        ui.m_nID = nID;
        ui.DoUpdate(m_pDiagram, FALSE);
        return ui.m_bEnabled != FALSE;
    }
    void Send(UINT nID)
    {
        m_pDiagram->SendMessage(WM_COMMAND, MAKEWPARAM(nID, 0), 0);
        PumpPending();
    }
    static CPoint At(COlvoObject* p) { return p->GetRect(100, true, false, true, false).TopLeft(); }
};

TEST_F(DiagramLayoutTest, UpdateRulesFollowTheSelection)
{
    OpenAt100();
    COlvoObject* pA = AddElement(ElementKind::Rectangle, CRect(100, 100, 160, 140));
    COlvoObject* pB = AddElement(ElementKind::Rectangle, CRect(250, 180, 300, 220));
    COlvoObject* pC = AddElement(ElementKind::Rectangle, CRect(400, 120, 470, 150));
    Select({pA});
    EXPECT_FALSE(Enabled(ID_ALIGN_LEFT));
    EXPECT_TRUE(Enabled(ID_PAGE_CENTER));
    EXPECT_TRUE(Enabled(ID_BRING_TO_FRONT));
    Select({pA, pB});
    EXPECT_TRUE(Enabled(ID_ALIGN_LEFT));
    EXPECT_TRUE(Enabled(ID_CLOSE_UP_ACROSS));
    EXPECT_FALSE(Enabled(ID_SPACE_ACROSS));
    EXPECT_TRUE(Enabled(ID_SAME_SIZE));
    Select({pA, pB, pC});
    EXPECT_TRUE(Enabled(ID_SPACE_ACROSS));
    // Every element selected: the stacking order has nothing to pass.
    EXPECT_FALSE(Enabled(ID_BRING_TO_FRONT));
    EXPECT_FALSE(Enabled(ID_SEND_BACKWARD));
}

TEST_F(DiagramLayoutTest, AlignmentThroughTheViewIsOneStepAndIsPainted)
{
    CDiagramView& view = OpenAt100();
    COlvoObject* pA = AddElement(ElementKind::Rectangle, CRect(100, 100, 160, 140));
    COlvoObject* pB = AddElement(ElementKind::Rectangle, CRect(250, 180, 300, 220));
    COlvoObject* pC = AddElement(ElementKind::Rectangle, CRect(400, 120, 470, 150));
    Select({pA, pB, pC});
    // The current element is the reference.
    ASSERT_EQ(view.GetCurrentObject(), pC);
    m_doc->SetModified(FALSE);
    Send(ID_ALIGN_TOP);
    EXPECT_EQ(At(pA).y, At(pC).y);
    EXPECT_EQ(At(pB).y, At(pC).y);
    EXPECT_EQ(UndoNames(), std::vector<std::string>{"移動"});
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_EQ(view.GetSelectedCount(), 3);
    EXPECT_EQ(ShownDrawingArea(), FreshRender());
    SaveShot(Shown(), "layout-aligned-top");

    // Aligned already: no second step.
    Send(ID_ALIGN_TOP);
    EXPECT_EQ(UndoNames().size(), 1u);
}

TEST_F(DiagramLayoutTest, RefusedCommandsChangeNothing)
{
    OpenAt100();
    COlvoObject* pA = AddElement(ElementKind::Rectangle, CRect(100, 100, 160, 140));
    COlvoObject* pB = AddElement(ElementKind::Rectangle, CRect(250, 180, 300, 220));
    Select({pA, pB});
    m_doc->SetModified(FALSE);
    // A stale menu or a key: the rules are tested again.
    Send(ID_SPACE_ACROSS);
    Send(ID_BRING_TO_FRONT);
    Send(ID_SEND_BACKWARD);
    EXPECT_TRUE(UndoNames().empty());
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_EQ(At(pA), CPoint(100, 100));
    EXPECT_EQ(At(pB), CPoint(250, 180));
}

TEST_F(DiagramLayoutTest, StackingOrderThroughTheView)
{
    CDiagramView& view = OpenAt100();
    COlvoObject* pA = AddElement(ElementKind::Rectangle, CRect(100, 100, 200, 200));
    COlvoObject* pB = AddElement(ElementKind::Ellipse, CRect(150, 150, 250, 250));
    COlvoObject* pC = AddElement(ElementKind::Rectangle, CRect(120, 180, 220, 280));
    Select({pA});
    Send(ID_BRING_TO_FRONT);
    EXPECT_EQ(m_doc->GetFirstObject(), pB);
    EXPECT_EQ(m_doc->GetLastObject(), pA);
    EXPECT_EQ(pB->GetNext(), pC);
    EXPECT_EQ(view.GetCurrentObject(), pA);
    EXPECT_EQ(ShownDrawingArea(), FreshRender());
    Send(ID_SEND_BACKWARD);
    EXPECT_EQ(pB->GetNext(), pA);
    EXPECT_EQ(pA->GetNext(), pC);
    // The newest step first.
    EXPECT_EQ(UndoNames(), (std::vector<std::string>{"１つ背面へ移動", "最前面へ移動"}));
}

} // namespace

} // namespace diagram_layout_test
