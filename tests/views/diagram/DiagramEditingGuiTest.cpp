// The editing commands driven as a person drives them: clicks, keys through
// the main frame's key table, a heading typed through the input method, a
// right drag ending in its drop menu, and the undo history after each step.
#include "document/UndoStore.h"
#include "foundation/files/TempFiles.h"
#include "framework/win/Accelerators.h"
#include "framework/win/WinDefs.h"
#include "model/settings/ProgramSettings.h"
#include "resources/Program/ProgramMenus.h"
#include "tests/support/GoldenPicture.h"
#include "tests/support/Japanese.h"
#include "tests/support/KeyInput.h"
#include "tests/support/PopupMenus.h"
#include "tests/views/diagram/DiagramHarness.h"
#include "views/diagram/DiagramElementServices.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

#include <filesystem>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace diagram_editing_gui_test
{

namespace
{

const std::filesystem::path kGoldenDir = std::filesystem::path(TIVANE_FIXTURES) / "editing-golden";

class DiagramEditingGui : public DiagramHarness
{
protected:
    void SetUp() override
    {
        DiagramHarness::SetUp();
        StartAsTheProgram();
        // The keys reach the view through the main frame's key table.
        m_pMain->m_hAccelTable = AfxLoadAccelerators(128);
        // The editors a heading is typed in.
        SetElementServices(&m_services);
        COlvoObject::ResetEditState();
    }
    void TearDown() override
    {
        if (m_pDiagram != nullptr)
            m_pDiagram->EndInPlaceEdit(false);
        PumpPending();
        m_pMain->m_hAccelTable = nullptr;
        CUndoStore::WaitForWriters();
        DiagramHarness::TearDown();
        COlvoObject::ResetEditState();
        SetElementServices(nullptr);
    }
    CDiagramElementServices m_services;

    CDiagramView& OpenAt100()
    {
        CDiagramView& view = OpenDiagram();
        m_doc->SetPercentage(100);
        // Moves land where they are dropped.
        m_doc->SetGrid(0, 0, 0, 0, RGB(192, 192, 192));
        m_pDiagram->RedrawAll();
        PumpPending();
        return view;
    }
    std::vector<std::string> RedoNames()
    {
        std::vector<std::string> out;
        for (const CString& s : m_doc->GetRedoNames())
            out.push_back(U(s));
        return out;
    }
    // The visible elements of the current page in page order.
    std::vector<COlvoObject*> Visible()
    {
        std::vector<COlvoObject*> out;
        for (COlvoObject* p = m_doc->GetCurrentPage()->GetFirstObject(); p != nullptr; p = p->GetNext())
        {
            if (p->IsVisible())
                out.push_back(p);
        }
        return out;
    }
    std::vector<COlvoObject*> Selected()
    {
        std::vector<COlvoObject*> out;
        for (COlvoObject* p : Visible())
        {
            if (p->IsSelected())
                out.push_back(p);
        }
        return out;
    }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        SendKey(ViewWidget(), key, mods);
        PumpPending();
    }
    void Command(UINT nID)
    {
        m_pMain->SendMessage(WM_COMMAND, nID, 0);
        PumpPending();
    }
    CPoint CentreOf(COlvoObject* p) { return ClientOf(p->GetRect(100, true, false, false, true).CenterPoint()); }
    void RightDrag(CPoint from, CPoint to)
    {
        SendMouse(ViewWidget(), QEvent::MouseButtonPress, QPoint(from.x, from.y), Qt::RightButton, Qt::RightButton);
        const int n = std::max({1, std::abs(to.x - from.x) / 4, std::abs(to.y - from.y) / 4});
        for (int i = 1; i <= n; ++i)
        {
            const QPoint pt(from.x + (to.x - from.x) * i / n, from.y + (to.y - from.y) * i / n);
            SendMouse(ViewWidget(), QEvent::MouseMove, pt, Qt::NoButton, Qt::RightButton);
        }
        SendMouse(ViewWidget(), QEvent::MouseButtonRelease, QPoint(to.x, to.y), Qt::RightButton, Qt::NoButton);
        PumpPending();
    }
    static CRect Body(COlvoObject* p) { return p->GetRect(100, true, false, false, true); }
    static int IndexIn(const std::vector<COlvoObject*>& list, COlvoObject* p)
    {
        const auto it = std::find(list.begin(), list.end(), p);
        return it != list.end() ? static_cast<int>(it - list.begin()) : -1;
    }
};

TEST_F(DiagramEditingGui, GroupTypeCopyPasteDropDuplicateDeleteStackUndoRedo)
{
    OpenAt100();
    COlvoObject* pA = AddElement(ElementKind::Card, CRect(100, 100, 180, 140));
    COlvoObject* pB = AddElement(ElementKind::Card, CRect(220, 100, 300, 140));
    COlvoObject* pC = AddElement(ElementKind::Card, CRect(340, 100, 420, 140));
    COlvoObject* pBox = AddElement(ElementKind::Rectangle, CRect(100, 300, 200, 360));
    COlvoObject* pLine = AddElement(ElementKind::ConnectLine, CRect(180, 120, 220, 120));
    pLine->SetLinkFrom(pA, 0);
    pLine->SetLinkTo(pB, 0);
    m_pDiagram->RedrawAll();
    PumpPending();

    // Click and Shift-click three cards.
    ClickWith(CentreOf(pA), Qt::NoModifier);
    ClickWith(CentreOf(pB), Qt::ShiftModifier);
    ClickWith(CentreOf(pC), Qt::ShiftModifier);
    ASSERT_EQ(Selected(), (std::vector<COlvoObject*>{pA, pB, pC}));
    EXPECT_EQ(m_pDiagram->GetSelectedCount(), 3);

    // Group: a new card heads the three and its heading is edited at once;
    // the undo drop-down then lists the editor's own steps.
    Command(32838);
    ASSERT_EQ(UndoNames(), (std::vector<std::string>{"編集", "グループ化"}));
    EXPECT_TRUE(m_pDiagram->GetUndoNames().empty());
    COlvoObject* pHead = pA->GetParent();
    ASSERT_NE(pHead, nullptr);
    EXPECT_EQ(pB->GetParent(), pHead);
    EXPECT_EQ(pC->GetParent(), pHead);
    EXPECT_EQ(pHead->GetChild(), pA);
    EXPECT_EQ(Selected(), std::vector<COlvoObject*>{pHead});
    ASSERT_EQ(m_pDiagram->GetEditedElement(), pHead);
    CWnd* pEditor = pHead->GetEditWindow();
    ASSERT_NE(pEditor, nullptr);
    QInputMethodEvent preedit(QString::fromUtf8("みだし"), {});
    QCoreApplication::sendEvent(pEditor->GetWidget(), &preedit);
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("見出し"));
    QCoreApplication::sendEvent(pEditor->GetWidget(), &commit);
    // Esc ends the edit and takes the editor away with its press.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(pEditor->GetWidget(), &esc);
    PumpPending();
    EXPECT_EQ(m_pDiagram->GetEditedElement(), nullptr);
    EXPECT_EQ(U(pHead->GetText(false)), "見出し");
    EXPECT_EQ(m_pDiagram->GetUndoNames().size(), UndoNames().size());
    // The line between two of its cards stays attached.
    EXPECT_EQ(pLine->GetLinkFromObject(), pA);
    EXPECT_EQ(pLine->GetLinkToObject(), pB);

    // Copy the island and paste it twice.
    m_doc->DeselectAll();
    pHead->SetSelect(true);
    m_pDiagram->SyncSelection();
    const size_t nBefore = Visible().size();
    Key(Qt::Key_C, Qt::ControlModifier);
    Key(Qt::Key_V, Qt::ControlModifier);
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ((UndoNames() == std::vector<std::string>{"貼り付け", "貼り付け", "編集", "グループ化"}) ||
                  (UndoNames() == std::vector<std::string>{"貼り付け", "貼り付け", "グループ化"}),
              true)
        << ::testing::PrintToString(UndoNames());
    // Each paste brings the heading and its three cards (the line between
    // two of them was not selected).
    EXPECT_EQ(Visible().size(), nBefore + 8);

    // A right drag of the box ends in "copy here".
    m_doc->DeselectAll();
    m_pDiagram->SyncSelection();
    ClickWith(CentreOf(pBox), Qt::NoModifier);
    ASSERT_EQ(Selected(), std::vector<COlvoObject*>{pBox});
    const CRect rcBox = Body(pBox);
    QImage dropMenu;
    WhenPopupShown([&dropMenu](QMenu* pMenu) {
        dropMenu = pMenu->grab().toImage();
        for (QAction* a : pMenu->actions())
        {
            if (a->data().isValid() && a->data().toUInt() == 32922)
            {
                a->trigger();
                break;
            }
        }
        pMenu->close();
    });
    RightDrag(CentreOf(pBox), CentreOf(pBox) + CPoint(200, 40));
    SaveShot(dropMenu, "editing-drop-menu");
    EXPECT_FALSE(dropMenu.isNull());
    ASSERT_EQ(LastUndo(), "コピー");
    std::vector<COlvoObject*> sel = Selected();
    ASSERT_EQ(sel.size(), 1u);
    COlvoObject* pCopy = sel[0];
    ASSERT_NE(pCopy, pBox);
    CRect expected = rcBox;
    expected.OffsetRect(200, 40);
    EXPECT_EQ(Body(pCopy), expected);
    EXPECT_EQ(Body(pBox), rcBox);

    // Ctrl+L: a duplicate 16, 16 further on.
    Key(Qt::Key_L, Qt::ControlModifier);
    ASSERT_EQ(LastUndo(), "複製");
    sel = Selected();
    ASSERT_EQ(sel.size(), 1u);
    COlvoObject* pDuplicate = sel[0];
    expected.OffsetRect(16, 16);
    EXPECT_EQ(Body(pDuplicate), expected);

    // Delete takes the duplicate away.
    const size_t nShown = Visible().size();
    Key(Qt::Key_Delete);
    EXPECT_EQ(LastUndo(), "削除");
    EXPECT_TRUE(pDuplicate->IsDeleted());
    EXPECT_EQ(Visible().size(), nShown - 1);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(m_pDiagram->GetSelectedCount(), 0);

    // Stacking order of the box: to the front, the back, one step each way.
    ClickWith(CentreOf(pBox), Qt::NoModifier);
    ASSERT_EQ(Selected(), std::vector<COlvoObject*>{pBox});
    Key(Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(LastUndo(), "最前面へ移動");
    Key(Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(LastUndo(), "最背面へ移動");
    EXPECT_EQ(IndexIn(Visible(), pBox), 0);
    Key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(LastUndo(), "１つ前面へ移動");
    Key(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(LastUndo(), "１つ背面へ移動");
    EXPECT_EQ(IndexIn(Visible(), pBox), 0);

    // Undo and redo walk the history by its names.
    const std::vector<std::string> names = UndoNames();
    ASSERT_GE(names.size(), 2u);
    Key(Qt::Key_Z, Qt::ControlModifier);
    CUndoStore::WaitForWriters();
    PumpPending();
    EXPECT_EQ(UndoNames(), std::vector<std::string>(names.begin() + 1, names.end()));
    EXPECT_EQ(RedoNames(), std::vector<std::string>{names.front()});
    Key(Qt::Key_Y, Qt::ControlModifier);
    CUndoStore::WaitForWriters();
    PumpPending();
    EXPECT_EQ(UndoNames(), names);
    EXPECT_TRUE(RedoNames().empty());
}

TEST_F(DiagramEditingGui, DeleteUndoAndRedoKeysOnTheViewAndItsEditor)
{
    OpenAt100();
    COlvoObject* pIsland = AddElement(ElementKind::Card, CRect(100, 100, 200, 140));
    COlvoObject* pCard = m_doc->AddChildCard(pIsland);
    COlvoObject* pOther = AddElement(ElementKind::Card, CRect(400, 100, 480, 140));
    COlvoObject* pLine = AddElement(ElementKind::ConnectLine, CRect(200, 160, 400, 120));
    pLine->SetLinkFrom(pCard, 0);
    pLine->SetLinkTo(pOther, 0);
    m_pDiagram->RedrawAll();
    PumpPending();

    // The island's last card goes: its heading is a card again.
    m_doc->DeselectAll();
    pCard->SetSelect(true);
    m_pDiagram->SyncSelection();
    Key(Qt::Key_Delete);
    EXPECT_EQ(UndoNames(), std::vector<std::string>{"削除"});
    EXPECT_TRUE(pCard->IsDeleted());
    EXPECT_FALSE(pIsland->IsIslandCard());
    EXPECT_EQ(pLine->GetLinkFromObject(), nullptr);
    EXPECT_EQ(pLine->GetLinkToObject(), pOther);
    // The shown page is what a fresh composition shows.
    EXPECT_EQ(ShownDrawingArea(), FreshRender());

    // Ctrl+Z brings the card back (new elements: the page was restored).
    Key(Qt::Key_Z, Qt::ControlModifier);
    CUndoStore::WaitForWriters();
    PumpPending();
    EXPECT_TRUE(UndoNames().empty());
    EXPECT_EQ(RedoNames(), std::vector<std::string>{"削除"});
    EXPECT_EQ(Visible().size(), 4u);
    EXPECT_EQ(ShownDrawingArea(), FreshRender());
    Key(Qt::Key_Y, Qt::ControlModifier);
    CUndoStore::WaitForWriters();
    PumpPending();
    EXPECT_EQ(UndoNames(), std::vector<std::string>{"削除"});
    EXPECT_EQ(Visible().size(), 3u);

    // While the heading is edited, Delete and undo act on its text.
    COlvoObject* pHead = Visible()[0];
    m_doc->DeselectAll();
    pHead->SetSelect(true);
    m_pDiagram->SyncSelection();
    ASSERT_TRUE(m_pDiagram->BeginTextEdit(pHead));
    CWnd* pEditor = pHead->GetEditWindow();
    ASSERT_NE(pEditor, nullptr);
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("あいう"));
    QCoreApplication::sendEvent(pEditor->GetWidget(), &commit);
    const size_t nSteps = UndoNames().size();
    EXPECT_EQ(m_pDiagram->GetCommandEditor(), pEditor);
    Command(32899);
    EXPECT_FALSE(pHead->IsDeleted());
    EXPECT_EQ(UndoNames().size(), nSteps);
    m_pDiagram->EndInPlaceEdit(true);
    PumpPending();
}

// The relate items of the drop menu after a line's end was dragged onto an
// element: the end attaches at the item's position.
TEST_F(DiagramEditingGui, RelateItemsAttachTheDraggedEndAtTheirPosition)
{
    OpenAt100();
    COlvoObject* pTarget = AddElement(ElementKind::Rectangle, CRect(400, 100, 500, 160));
    COlvoObject* pLine = AddElement(ElementKind::ConnectLine, CRect(100, 300, 300, 300));
    m_doc->DeselectAll();
    pLine->SetSelect(true);
    m_pDiagram->SyncSelection();
    ASSERT_EQ(m_pDiagram->GetCurrentObject(), pLine);
    PointerState& ps = CDiagramView::Pointer();
    ps.nHandle = 0;
    ASSERT_TRUE(pLine->IsHandleAutoLinked(0));
    ps.pLinkTarget = pTarget;
    // 32943 "右部と関係付け(&R)": position 6, the right side.
    Command(32943);
    EXPECT_EQ(pLine->GetLinkFromObject(), pTarget);
    EXPECT_EQ(pLine->GetLinkFromPos(), 6);
    EXPECT_EQ(LastUndo(), "変形");
    EXPECT_EQ(ps.pLinkTarget, nullptr);
    // Without a target the item does nothing and leaves no step.
    const size_t nSteps = UndoNames().size();
    Command(32939);
    EXPECT_EQ(UndoNames().size(), nSteps);
}

// A page before and after its islands are rearranged (32909).
TEST_F(DiagramEditingGui, RearrangingThePageGoldenPictures)
{
    OpenAt100();
    COlvoObject* pIsland = AddElement(ElementKind::Card, CRect(300, 260, 380, 290));
    m_doc->AddChildCard(pIsland);
    m_doc->AddChildCard(pIsland);
    COlvoObject* pSecond = AddElement(ElementKind::Card, CRect(40, 380, 120, 410));
    m_doc->AddChildCard(pSecond);
    AddElement(ElementKind::Card, CRect(500, 60, 560, 90));
    AddElement(ElementKind::Card, CRect(80, 40, 140, 70));
    m_doc->DeselectAll();
    m_pDiagram->SyncSelection();
    m_pDiagram->RedrawAll();
    PumpPending();
    const QImage before = FreshRender();
    EXPECT_TRUE(MatchesGoldenPicture(before, kGoldenDir / "page-before-32909.png", "editing-before-32909"));
    Command(32909);
    EXPECT_EQ(LastUndo(), "自動配置");
    const QImage after = FreshRender();
    EXPECT_NE(after, before);
    EXPECT_TRUE(MatchesGoldenPicture(after, kGoldenDir / "page-after-32909.png", "editing-after-32909"));
    SaveShot(DiagramHarness::Shown(), "editing-after-32909-window");
}

} // namespace

} // namespace diagram_editing_gui_test
