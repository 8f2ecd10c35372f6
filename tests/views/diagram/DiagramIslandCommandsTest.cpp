// The island commands through the real diagram view: grouping cards picked
// with the mouse opens the new heading for typing, the menu state follows
// the selection, and the page layout runs as one undo step.
#include "tests/views/diagram/DiagramHarness.h"

#include "framework/win/CmdUI.h"
#include "resources/Program/CommandIds.h"
#include "tests/support/Japanese.h"
#include "views/diagram/DiagramElementServices.h"

#include <QApplication>

#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace diagram_island_commands_test
{

namespace
{

class DiagramIslandCommands : public DiagramHarness
{
protected:
    void SetUp() override
    {
        DiagramHarness::SetUp();
        // The editors the new heading is typed in.
        SetElementServices(&m_services);
        COlvoObject::ResetEditState();
    }
    void TearDown() override
    {
        DiagramHarness::TearDown();
        COlvoObject::ResetEditState();
        SetElementServices(nullptr);
    }
    bool IsEnabled(UINT nID)
    {
        CCmdUI ui;
        ui.m_nID = nID;
        ui.DoUpdate(m_pDiagram, FALSE);
        return ui.m_bEnabled != FALSE;
    }
    void Command(UINT nID) { m_pDiagram->SendMessage(WM_COMMAND, MAKEWPARAM(nID, 0), 0); }

    CDiagramElementServices m_services;
};

TEST_F(DiagramIslandCommands, GroupingPickedCardsEditsTheNewHeading)
{
    CDiagramView& view = OpenDiagram();
    std::vector<COlvoObject*> cards;
    for (int i = 0; i < 3; ++i)
        cards.push_back(AddElement(ElementKind::Card, CRect(60 + 160 * i, 80, 70 + 160 * i, 90)));
    view.SyncSelection();
    EXPECT_FALSE(IsEnabled(ID_ISLAND_GROUP));
    EXPECT_TRUE(IsEnabled(ID_ISLAND_REARRANGE));

    for (size_t i = 0; i < cards.size(); ++i)
    {
        const CPoint centre = cards[i]->GetRect(100, true, false, true, false).CenterPoint();
        ClickWith(ClientOf(centre), i == 0 ? Qt::NoModifier : Qt::ShiftModifier);
    }
    ClearModifiers();
    for (COlvoObject* p : cards)
        ASSERT_TRUE(p->IsSelected());
    EXPECT_TRUE(IsEnabled(ID_ISLAND_GROUP));
    EXPECT_FALSE(IsEnabled(ID_ISLAND_UNGROUP));
    EXPECT_FALSE(IsEnabled(ID_ISLAND_REARRANGE));

    Command(ID_ISLAND_GROUP);
    COlvoObject* pHead = cards[0]->GetParent();
    ASSERT_NE(pHead, nullptr);
    EXPECT_EQ(cards[2]->GetParent(), pHead);
    EXPECT_TRUE(pHead->IsSelected());
    EXPECT_EQ(view.GetEditedElement(), pHead);
    // The heading's edit is a step of its own over the grouping.
    const std::vector<CString> names = m_doc->GetUndoNames();
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(U(names[0]), "編集");
    EXPECT_EQ(U(names[1]), "グループ化");

    // Esc in the editor ends the heading's edit; the island is then the one
    // selection.
    QWidget* pEditor = QApplication::focusWidget();
    ASSERT_NE(pEditor, nullptr);
    QTest::keyClick(pEditor, Qt::Key_Escape);
    PumpPending();
    EXPECT_EQ(view.GetEditedElement(), nullptr);
    EXPECT_TRUE(IsEnabled(ID_ISLAND_UNGROUP));
    EXPECT_TRUE(IsEnabled(ID_ISLAND_ADD_CARD));

    Command(ID_ISLAND_UNGROUP);
    EXPECT_EQ(LastUndo(), "グループ化解除");
    for (COlvoObject* p : cards)
        EXPECT_EQ(p->GetParent(), nullptr);
    EXPECT_EQ(pHead->GetChild(), nullptr);
}

TEST_F(DiagramIslandCommands, RearrangingTheWholePageIsOneUndoStep)
{
    CDiagramView& view = OpenDiagram();
    // Islands and single cards scattered over the page.
    std::vector<COlvoObject*> heads;
    for (int i = 0; i < 3; ++i)
    {
        COlvoObject* pHead = AddElement(ElementKind::Card, CRect(300 - 90 * i, 200 + 60 * i, 310, 210));
        for (int n = 0; n <= i; ++n)
            m_doc->AddChildCard(pHead);
        heads.push_back(pHead);
    }
    COlvoObject* pCard = AddElement(ElementKind::Card, CRect(60, 80, 70, 90));
    AddElement(ElementKind::Card, CRect(160, 380, 170, 390));
    view.SyncSelection();
    view.RedrawAll();
    PumpPending();
    SaveShot(Shown(), "islands-before-rearrange");

    const size_t nSteps = m_doc->GetUndoNames().size();
    Command(ID_ISLAND_REARRANGE);
    PumpPending();
    SaveShot(Shown(), "islands-after-rearrange");
    EXPECT_EQ(m_doc->GetUndoNames().size(), nSteps + 1);
    EXPECT_EQ(LastUndo(), "自動配置");
    EXPECT_TRUE(m_doc->IsModified());
    // The first island at the printable area's top left, the next beside it.
    EXPECT_EQ(heads[0]->GetIslandRect(100, true, false).TopLeft(), CPoint(0, 0));
    EXPECT_EQ(heads[1]->GetIslandRect(100, true, false).left, heads[0]->GetIslandRect(100, true, false).right + 6);
    // A single card goes to the bottom right.
    const CRect r = pCard->GetRect(100, true, false, true, false);
    EXPECT_GT(r.left, 300);
    EXPECT_GT(r.top, 300);
}

} // namespace

} // namespace diagram_island_commands_test
