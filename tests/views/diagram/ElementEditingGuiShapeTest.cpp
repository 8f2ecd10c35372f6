// Island display and kind changes driven as a person drives them: levels as
// the view menu sends them, with golden pictures of level 1 and of all
// levels; an island closed and opened again from its heading's menu; a brace
// turned from its menu; the undo history after each.
#include "document/UndoStore.h"
#include "foundation/files/TempFiles.h"
#include "model/settings/ProgramSettings.h"
#include "resources/Program/ProgramMenus.h"
#include "tests/support/GoldenPicture.h"
#include "tests/support/Japanese.h"
#include "tests/support/PopupMenus.h"
#include "tests/views/diagram/DiagramHarness.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <filesystem>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace element_editing_gui_shape_test
{

namespace
{

const std::filesystem::path kGoldenDir = std::filesystem::path(TIVANE_FIXTURES) / "editing-golden";

// The real view in its frame, set up and taken down around one test of the
// suite the editing helpers share.
class ShapeGui : public DiagramHarness
{
public:
    ShapeGui()
    {
        SetUp();
        StartAsTheProgram();
        OpenDiagram();
        m_doc->SetPercentage(100);
        m_doc->SetGrid(0, 0, 0, 0, RGB(192, 192, 192));
        m_pDiagram->RedrawAll();
        PumpPending();
    }
    ~ShapeGui() override
    {
        if (m_pDiagram != nullptr)
            m_pDiagram->EndInPlaceEdit(false);
        PumpPending();
        CUndoStore::WaitForWriters();
        TearDown();
    }
    void TestBody() override {}
    using DiagramHarness::LastUndo;
    using DiagramHarness::UndoNames;

    CDiagramView& View() { return *m_pDiagram; }
    COlvoDoc& Doc() { return *m_doc; }
    using DiagramHarness::AddElement;
    using DiagramHarness::ClientOf;
    using DiagramHarness::FreshRender;
    using DiagramHarness::Shown;

    void Command(UINT nID)
    {
        m_pMain->SendMessage(WM_COMMAND, nID, 0);
        PumpPending();
    }
    // A heading card with nCards cards under it, laid out in rows.
    COlvoObject* AddIsland(CPoint at, int nCards)
    {
        COlvoObject* pHead = AddElement(ElementKind::Card, CRect(at.x, at.y, at.x + 10, at.y + 10));
        for (int i = 0; i < nCards; ++i)
            m_doc->AddChildCard(pHead);
        pHead->ArrangeChildren();
        pHead->InvalidateBounds();
        return pHead;
    }
    void SelectOnly(COlvoObject* p)
    {
        m_doc->DeselectAll();
        p->SetSelect(true);
        m_pDiagram->SyncSelection();
        m_pDiagram->CountSelection();
        m_pDiagram->UpdateSelectionInfo();
    }
    CPoint HeadingPoint(COlvoObject* pHead)
    {
        pHead->InvalidateBounds();
        const CRect rc =
            pHead->IsIsland() ? pHead->GetIslandTitleRect(100, false) : pHead->GetRect(100, true, false, false, true);
        return ClientOf(rc.CenterPoint());
    }
    // A right click on the point, the command nID chosen in the submenu of
    // the menu that opens, by keys: down to the submenu, right into it, down
    // to the item, Enter. Whether the item was there and enabled.
    bool ChooseFromSubmenu(CPoint at, UINT nID)
    {
        auto found = std::make_shared<bool>(false);
        WhenPopupShown([nID, found](QMenu* pTop) {
            for (QAction* pHolder : pTop->actions())
            {
                QMenu* pSub = pHolder->menu();
                if (pSub == nullptr || !pHolder->isEnabled())
                    continue;
                QAction* pTarget = nullptr;
                for (QAction* a : pSub->actions())
                {
                    if (a->data().isValid() && a->data().toUInt() == nID)
                        pTarget = a;
                }
                if (pTarget == nullptr)
                    continue;
                for (int i = 0; i < pTop->actions().size() && pTop->activeAction() != pHolder; ++i)
                    QTest::keyClick(pTop, Qt::Key_Down);
                QTest::keyClick(pTop, Qt::Key_Right);
                auto* pTimer = new QTimer;
                pTimer->setInterval(5);
                auto ticks = std::make_shared<int>(0);
                QObject::connect(pTimer, &QTimer::timeout, [pTimer, pTop, pSub, nID, found, ticks]() {
                    const bool bShown = QApplication::activePopupWidget() == pSub && pSub->isVisible();
                    if (!bShown && ++*ticks < 400)
                        return;
                    pTimer->stop();
                    pTimer->deleteLater();
                    // The submenu's items as its opening brought them up to date.
                    QAction* pItem = nullptr;
                    for (QAction* a : pSub->actions())
                    {
                        if (a->data().isValid() && a->data().toUInt() == nID)
                            pItem = a;
                    }
                    if (bShown && pItem != nullptr && pItem->isEnabled())
                    {
                        for (int i = 0; i < pSub->actions().size() && pSub->activeAction() != pItem; ++i)
                            QTest::keyClick(pSub, Qt::Key_Down);
                        if (pSub->activeAction() == pItem)
                        {
                            *found = true;
                            QTest::keyClick(pSub, Qt::Key_Return);
                            return;
                        }
                    }
                    pSub->close();
                    pTop->close();
                });
                pTimer->start();
                return;
            }
            pTop->close();
        });
        ClickWith(at, Qt::NoModifier, Qt::RightButton);
        PumpPending();
        return *found;
    }
};

// Levels 1 and all as the view menu sends them: only the top cards of every
// island stay visible, then everything; the selection goes, each is one
// step "島の操作".
TEST(ElementEditingGui, LevelsShowTheTopCardsThenEverything)
{
    ShapeGui gui;
    COlvoObject* pFirst = gui.AddIsland(CPoint(60, 60), 3);
    COlvoObject* pInner = gui.Doc().AddChildCard(pFirst->GetChild());
    gui.Doc().AddChildCard(pFirst->GetChild());
    pFirst->GetChild()->ArrangeChildren();
    pFirst->ArrangeChildren();
    COlvoObject* pSecond = gui.AddIsland(CPoint(380, 80), 4);
    COlvoObject* pLoose = gui.AddElement(ElementKind::Card, CRect(120, 420, 200, 450));
    gui.SelectOnly(pInner);
    gui.View().RedrawAll();
    PumpPending();
    const size_t nSteps = gui.UndoNames().size();

    gui.Command(33259);
    EXPECT_EQ(gui.LastUndo(), "島の操作");
    EXPECT_EQ(gui.UndoNames().size(), nSteps + 1);
    EXPECT_FALSE(pInner->IsSelected());
    EXPECT_EQ(gui.View().GetCurrentObject(), nullptr);
    for (COlvoObject* p : {pFirst, pSecond, pLoose})
        EXPECT_TRUE(p->IsVisible());
    EXPECT_FALSE(pFirst->GetChild()->IsVisible());
    EXPECT_FALSE(pSecond->GetChild()->IsVisible());
    EXPECT_FALSE(pInner->IsVisible());
    EXPECT_TRUE(gui.Doc().IsModified());
    EXPECT_TRUE(MatchesGoldenPicture(gui.FreshRender(), kGoldenDir / "levels-1.png", "editing-levels-1"));
    // What the window shows is what a fresh drawing shows.
    EXPECT_EQ(gui.Shown().copy(0, 0, 200, 200).convertToFormat(QImage::Format_RGB32),
              gui.FreshRender().copy(0, 0, 200, 200));

    gui.Command(33267);
    EXPECT_EQ(gui.UndoNames().size(), nSteps + 2);
    EXPECT_TRUE(pInner->IsVisible());
    EXPECT_TRUE(pSecond->GetChild()->IsVisible());
    EXPECT_TRUE(MatchesGoldenPicture(gui.FreshRender(), kGoldenDir / "levels-all.png", "editing-levels-all"));
    SaveShot(gui.Shown(), "editing-levels-all-window");

    // Undo puts level 1 back.
    gui.Command(57643);
    CUndoStore::WaitForWriters();
    PumpPending();
    int nVisible = 0;
    for (COlvoObject* p = gui.Doc().GetCurrentPage()->GetFirstObject(); p != nullptr; p = p->GetNext())
        nVisible += p->IsVisible() ? 1 : 0;
    EXPECT_EQ(nVisible, 3);
}

// An island closed from its heading's menu and opened again from the
// main menu.
TEST(ElementEditingGui, IslandClosedAndOpenedFromItsHeadingMenu)
{
    ShapeGui gui;
    COlvoObject* pHead = gui.AddIsland(CPoint(100, 100), 3);
    ASSERT_TRUE(pHead->IsIsland());
    gui.SelectOnly(pHead);
    gui.View().RedrawAll();
    PumpPending();
    const QImage open = gui.FreshRender();

    ASSERT_TRUE(gui.ChooseFromSubmenu(gui.HeadingPoint(pHead), 32895));
    EXPECT_FALSE(pHead->IsIsland());
    EXPECT_FALSE(pHead->GetChild()->IsVisible());
    EXPECT_EQ(gui.LastUndo(), "島を閉じる");
    EXPECT_NE(gui.FreshRender(), open);

    // Closed, it is a card: its menu offers no closing, and the command
    // sent all the same changes nothing.
    gui.SelectOnly(pHead);
    const size_t nSteps = gui.UndoNames().size();
    EXPECT_FALSE(gui.ChooseFromSubmenu(gui.HeadingPoint(pHead), 32895));
    gui.Command(32895);
    EXPECT_EQ(gui.UndoNames().size(), nSteps);

    // Opened from the main menu's "島を開く(&O)".
    gui.SelectOnly(pHead);
    gui.Command(32894);
    EXPECT_TRUE(pHead->IsIsland());
    EXPECT_TRUE(pHead->GetChild()->IsVisible());
    EXPECT_EQ(gui.LastUndo(), "島を開く");
    EXPECT_EQ(gui.FreshRender(), open);
}

// A vertical brace turned horizontal from its menu: width and height
// exchanged, one step "形状変更".
TEST(ElementEditingGui, BraceTurnedFromItsMenu)
{
    ShapeGui gui;
    COlvoObject* pBrace = gui.AddElement(ElementKind::VertBrace, CRect(200, 100, 240, 220));
    gui.SelectOnly(pBrace);
    gui.View().RedrawAll();
    PumpPending();
    ASSERT_TRUE(gui.ChooseFromSubmenu(gui.ClientOf(CPoint(220, 160)), 33212));
    EXPECT_EQ(pBrace->GetType(), ElementKind::HorzBrace);
    EXPECT_EQ(CRect(pBrace->m_ObjectData.Rect), CRect(200, 100, 320, 140));
    EXPECT_EQ(gui.LastUndo(), "形状変更");
    EXPECT_TRUE(gui.Doc().IsModified());
}

} // namespace

namespace
{

// A connecting line's method chosen from its menu, then re-placed and an end
// attached as the toolbar sends them: each one step "形状変更" that marks the
// document, so that closing it asks to save.
TEST(ElementEditingGui, ConnectionChangesMarkTheDocument)
{
    ShapeGui gui;
    COlvoObject* a = gui.AddElement(ElementKind::Rectangle, CRect(100, 100, 160, 140));
    COlvoObject* b = gui.AddElement(ElementKind::Rectangle, CRect(400, 160, 460, 200));
    COlvoObject* pLine = gui.AddElement(ElementKind::ConnectLine, CRect(0, 0, 10, 10));
    pLine->SetLinkFrom(a, 15);
    pLine->SetLinkTo(b, 15);
    pLine->RecalcLinkLine();
    gui.SelectOnly(pLine);
    gui.View().RedrawAll();
    PumpPending();
    gui.Doc().SetModifiedFlag(FALSE);
    const CPoint ptMiddle = gui.ClientOf(CRect(pLine->m_ObjectData.Rect).CenterPoint());

    ASSERT_TRUE(gui.ChooseFromSubmenu(ptMiddle, 33181));
    EXPECT_EQ(pLine->GetLinkType(), 1);
    EXPECT_EQ(gui.LastUndo(), "形状変更");
    EXPECT_TRUE(gui.Doc().IsModified());

    // A route moved by hand, put back by 再配置(&E).
    pLine->SetAutoPlaced(false);
    gui.Doc().SetModifiedFlag(FALSE);
    const size_t nSteps = gui.UndoNames().size();
    gui.SelectOnly(pLine);
    ASSERT_TRUE(gui.ChooseFromSubmenu(ptMiddle, 33468));
    EXPECT_TRUE(pLine->IsAutoPlaced());
    EXPECT_EQ(gui.UndoNames().size(), nSteps + 1);
    EXPECT_TRUE(gui.Doc().IsModified());

    // The start attached at the left side, as the toolbar's button sends it.
    gui.Doc().SetModifiedFlag(FALSE);
    gui.Doc().DeselectAll();
    pLine->SetSelect(true);
    a->SetSelect(true);
    gui.View().SyncSelection();
    gui.Command(33187);
    EXPECT_EQ(pLine->GetLinkFromPos(), 5);
    EXPECT_EQ(gui.UndoNames().size(), nSteps + 2);
    EXPECT_EQ(gui.LastUndo(), "形状変更");
    EXPECT_TRUE(gui.Doc().IsModified());
}

// The easy-connect arrow mode is the view's, set with one element selected.
TEST(ElementEditingGui, EasyConnectModeStaysWithTheView)
{
    ShapeGui gui;
    COlvoObject* a = gui.AddElement(ElementKind::Card, CRect(100, 100, 180, 140));
    COlvoObject* b = gui.AddElement(ElementKind::Card, CRect(300, 100, 380, 140));
    EXPECT_EQ(gui.View().GetEasyConnectArrowMode(), 0);
    gui.SelectOnly(a);
    gui.Command(33377);
    EXPECT_EQ(gui.View().GetEasyConnectArrowMode(), 2);
    gui.Command(33379);
    EXPECT_EQ(gui.View().GetEasyConnectArrowMode(), 3);
    // Two selected: the command is off and changes nothing.
    b->SetSelect(true);
    gui.View().SyncSelection();
    gui.Command(33378);
    EXPECT_EQ(gui.View().GetEasyConnectArrowMode(), 3);
    EXPECT_TRUE(gui.UndoNames().empty());
    EXPECT_FALSE(gui.Doc().IsModified());
}

} // namespace

namespace
{

// The closed-island dialog as a stand-in answers it.
class ClosedIslandAnswer : public CDecliningDialogs
{
public:
    bool RunClosedIslandDialog(CDiagramView&, int& nValue) override
    {
        shown.push_back(nValue);
        if (!bOk)
            return false;
        nValue = nAnswer;
        return true;
    }
    bool bOk = true;
    int nAnswer = 0;
    std::vector<int> shown;
};

// 33494: the page's closed-island thickness from the dialog reaches every
// card, marks the document and records no step; Cancel changes nothing.
TEST(ElementEditingGui, ClosedIslandDisplayFromItsDialog)
{
    ShapeGui gui;
    ClosedIslandAnswer dialogs;
    CDiagramView::SetDialogs(&dialogs);
    COlvoObject* pHead = gui.AddIsland(CPoint(100, 100), 3);
    pHead->SetOpen(false, false);
    gui.View().RedrawAll();
    PumpPending();
    gui.Doc().SetModifiedFlag(FALSE);
    const QImage before = gui.FreshRender();

    dialogs.bOk = false;
    dialogs.nAnswer = 2;
    gui.Command(33494);
    EXPECT_EQ(gui.Doc().GetCurrentPage()->GetPageKind(), 0);
    EXPECT_FALSE(gui.Doc().IsModified());

    dialogs.bOk = true;
    gui.Command(33494);
    EXPECT_EQ(gui.Doc().GetCurrentPage()->GetPageKind(), 2);
    EXPECT_EQ(pHead->m_nThicknessCount, 2);
    EXPECT_EQ(pHead->GetChild()->m_nThicknessCount, 2);
    EXPECT_TRUE(gui.Doc().IsModified());
    EXPECT_TRUE(gui.UndoNames().empty());
    // The closed card is drawn thicker.
    EXPECT_NE(gui.FreshRender(), before);

    // The dialog starts from the page's value.
    gui.Command(33494);
    EXPECT_EQ(dialogs.shown, (std::vector<int>{0, 0, 2}));
    CDiagramView::SetDialogs(nullptr);
}

} // namespace

} // namespace element_editing_gui_shape_test
