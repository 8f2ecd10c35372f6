// Nine-cell frames and the other element commands driven as a person drives
// them: a right click on an outer cell and its menu, lower-level pages and
// their names, the ring layout's picture, Ctrl+A, animation effects from the
// menu, and hyperlinks handed to a recording desktop opener.
#include "document/UndoStore.h"
#include "framework/win/Accelerators.h"
#include "framework/win/WinDefs.h"
#include "resources/Program/OperationDialogs.h"
#include "tests/support/DialogInput.h"
#include "tests/support/GoldenPicture.h"
#include "tests/support/KeyInput.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/PopupMenus.h"
#include "tests/views/diagram/DiagramHarness.h"
#include "ui/dialogs/ConvertDiagramDialog.h"
#include "ui/dialogs/MemoEditor.h"
#include "views/editing/NineCellCommands.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QInputMethodEvent>
#include <QPushButton>
#include <QTextEdit>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace diagram_methods_gui_frames_test
{

namespace
{

namespace fs = std::filesystem;

const fs::path kGoldenDir = fs::path(TIVANE_FIXTURES) / "editing-golden";

// Drives the program's real main window, so commands, shortcuts and menus take the route they take
// in use. OpenAt100 comes first in a test, as it creates the document the other helpers work on.
// The helpers that send a command, a key or a selection drain the pending events before they
// return, so a test can assert straight after the call.
class DiagramMethodsGuiFrames : public DiagramHarness
{
protected:
    void SetUp() override
    {
        DiagramHarness::SetUp();
        StartAsTheProgram();
        // An MFC frame looks up its shortcuts in m_hAccelTable, so the table has to be in place
        // before a test sends a bare key event such as Ctrl+A.
        m_pMain->m_hAccelTable = AfxLoadAccelerators(128);
    }
    void TearDown() override
    {
        // Pending events are handled while the window still has its shortcuts, and the undo
        // store's writers are waited for before the base takes the document down.
        PumpPending();
        m_pMain->m_hAccelTable = nullptr;
        CUndoStore::WaitForWriters();
        DiagramHarness::TearDown();
    }
    // The view over a document of one page.
    CDiagramView& OpenAt100()
    {
        CDiagramView& view = OpenDiagram();
        // Pages go from the last index down to 1, so no index shifts under the loop and page 0 is
        // what remains. Tests count on this: the next page made has index 1 and brings the count
        // to 2.
        while (m_doc->GetPageCount() > 1)
            m_pDiagram->DeletePage(m_doc->GetPageCount() - 1);
        // The scale matches the 100 that CellCentre passes to GetRect, so rectangles asked of the
        // elements and points clicked in the window agree.
        m_doc->SetPercentage(100);
        m_doc->SetGrid(0, 0, 0, 0, RGB(192, 192, 192));
        m_pDiagram->RedrawAll();
        PumpPending();
        return view;
    }
    // SendMessage returns only when the window has handled the command. A dialog or hook that
    // answers the command must therefore be installed before this call; PumpPending then deals
    // with whatever the command left queued.
    void Command(UINT nID)
    {
        m_pMain->SendMessage(WM_COMMAND, nID, 0);
        PumpPending();
    }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        SendKey(ViewWidget(), key, mods);
        PumpPending();
    }
    // A frame whose cells read as the ring gives, the centre "Theme".
    COlvoObject* AddFrame(CPoint at, const std::vector<const char*>& ring)
    {
        // The sides divide by three without remainder, 279 into 93 and 180 into 60.
        COlvoObject* pFrame = AddElement(ElementKind::Grid, CRect(at.x, at.y, at.x + 279, at.y + 180));
        pFrame->SetText(J("テーマ"));
        pFrame->GetGridCell(kFrameCentreCell)->SetText(J("テーマ"));
        // Texts follow the ring's order, not the cell index. The first two go to cells 0 and 1,
        // the fourth to cell 5 and the sixth to cell 7, which is why tests expect "d" for cell 5
        // and "f" for cell 7. A short ring leaves the remaining cells without text, and entries
        // past the eighth are ignored.
        for (size_t i = 0; i < ring.size() && i < 8; ++i)
            pFrame->GetGridCell(kFrameRingCells[i])->SetText(J(ring[i]));
        return pFrame;
    }
    // Leaves p as the one selected element of the current page, with nCell as its one selected
    // cell; a negative nCell selects no cell. The page holding p must be the current one, since
    // the focus is set there.
    void SelectAlone(COlvoObject* p, int nCell)
    {
        m_doc->DeselectAll();
        p->SetSelect(true);
        // Cells chosen earlier are cleared first; done after SelectGridCell, this would wipe the
        // new choice as well.
        p->SelectAllGridCells(false);
        if (nCell >= 0)
            p->SelectGridCell(nCell, true);
        // As a click leaves it: the page's focus is the element clicked.
        m_doc->GetCurrentPage()->SetFocusObject(p);
        // The selection was changed directly in the document, so the view has to catch up before a
        // command acts on it.
        m_pDiagram->SyncSelection();
        PumpPending();
    }
    // Gives the cell's centre in the view's client coordinates, ready for ClickWith. It holds only
    // at the scale set by OpenAt100.
    CPoint CellCentre(COlvoObject* pFrame, int nCell)
    {
        return ClientOf(pFrame->GetGridCell(nCell)->GetRect(100, true, false, false, false).CenterPoint());
    }
    // Counts from the page's own element list, independently of the view's GetSelectedCount, so a
    // test can hold the two against each other. Deleted elements can still be in that list and are
    // left out.
    int CountSelected()
    {
        int n = 0;
        for (COlvoObject* p = m_doc->GetCurrentPage()->GetFirstObject(); p != nullptr; p = p->GetNext())
            n += p->IsSelected() && !p->IsDeleted() ? 1 : 0;
        return n;
    }
};

TEST_F(DiagramMethodsGuiFrames, RightClickOnAnOuterCellShowsItsLowerFrame)
{
    OpenAt100();
    COlvoObject* pFrame = AddFrame(CPoint(200, 150), {"一", "二", "三", "四", "五", "六", "七", "八"});
    // With nothing selected beforehand, the right click itself has to pick the frame and its cell.
    m_doc->DeselectAll();
    m_pDiagram->SyncSelection();
    m_pDiagram->RedrawAll();
    PumpPending();

    // Cell 5 (right middle) under the right button: the outer-cell menu.
    const CPoint at = CellCentre(pFrame, 5);
    QImage menuShot;
    bool bOffered = false;
    // Armed before the click, because the menu appears while the click is being handled. Closing
    // the menu at the end dismisses it even when the command was not offered, and the failure then
    // shows at bOffered.
    WhenPopupShown([&](QMenu* pMenu) {
        menuShot = pMenu->grab().toImage();
        for (QAction* a : pMenu->actions())
        {
            // Entries without data would read as 0 from toUInt, so isValid passes them over; a
            // disabled entry does not count as offered.
            if (a->data().isValid() && a->data().toUInt() == ID_FRAME_SHOW_LOWER && a->isEnabled())
            {
                bOffered = true;
                a->trigger();
            }
        }
        pMenu->close();
    });
    ClickWith(at, Qt::NoModifier, Qt::RightButton);
    PumpPending();
    SaveShot(menuShot, "frames-outer-cell-menu");
    ASSERT_TRUE(bOffered);

    COlvoObject* pLower = LowerFrameOf(*pFrame, 5);
    ASSERT_NE(pLower, nullptr);
    EXPECT_TRUE(IsFrameOpen(*pLower));
    EXPECT_EQ(pLower->GetOwner(), pFrame);
    // Cell 5 holds the fourth text of the ring, and the lower frame takes that text as its theme.
    EXPECT_STREQ(pLower->GetText(false), J("四").GetString());
    EXPECT_EQ(m_pDiagram->GetCurrentObject(), pLower);
    EXPECT_EQ(m_pDiagram->GetSelectedCount(), 1);
    SaveShot(Shown(), "frames-lower-frame-shown");

    // Open, it is offered for closing instead, which closes it.
    SelectAlone(pFrame, 5);
    // The lower frame is closed rather than destroyed: pLower is still read afterwards.
    Command(ID_FRAME_CLOSE_LOWER);
    EXPECT_FALSE(IsFrameOpen(*pLower));
}

TEST_F(DiagramMethodsGuiFrames, LowerLevelPagesAreNamedByTheirLabelsAndLeadBackUp)
{
    OpenAt100();
    COlvoObject* pTop = AddFrame(CPoint(200, 150), {"a", "b", "c", "d", "e", "f", "g", "h"});
    SelectAlone(pTop, kFrameCentreCell);
    Command(ID_FRAME_SHOW_ALL_LOWER);
    COlvoObject* pLower = LowerFrameOf(*pTop, 5);
    ASSERT_NE(pLower, nullptr);

    // An unused page is taken and named before a new one is made.
    m_pDiagram->InsertPage(1, "empty");
    // Back to page 0, where pLower lives, because SelectAlone works on the current page.
    m_pDiagram->SelectPage(0);
    SelectAlone(pLower, kFrameCentreCell);
    Command(ID_FRAME_SHOW_LOWER_PAGE);
    // Two pages, not three: the empty page was used instead of a new one being added.
    ASSERT_EQ(m_doc->GetPageCount(), 2);
    EXPECT_EQ(m_doc->GetCurrentPageIndex(), 1);
    // The number is the cell's place in the ring, not its index: cell 5 is fourth, and its text is
    // "d".
    EXPECT_EQ(std::string(m_doc->GetPageName(1)), "4: d");
    COlvoObject* pAttached = pLower->GetAttachedGrid();
    ASSERT_NE(pAttached, nullptr);
    EXPECT_EQ(m_pDiagram->GetCurrentObject(), pAttached);

    // The attached frame's cell 0 goes a level further down: "4.1: ...".
    // Room at its top-left for the frame of cell 0.
    pAttached->OffsetBy(300, 300);
    // Cell 0 is first in the ring, so its number below page 4 is 4.1. The text set here is what
    // the name must show after the colon.
    pAttached->GetGridCell(0)->SetText("x");
    SelectAlone(pAttached, kFrameCentreCell);
    Command(ID_FRAME_SHOW_ALL_LOWER);
    COlvoObject* pNext = LowerFrameOf(*pAttached, 0);
    ASSERT_NE(pNext, nullptr);
    SelectAlone(pNext, kFrameCentreCell);
    Command(ID_FRAME_SHOW_LOWER_PAGE);
    EXPECT_EQ(std::string(m_doc->GetPageName(m_doc->GetCurrentPageIndex())), "4.1: x");

    // Up again: the page holding the owner, the owner selected.
    Command(ID_FRAME_SHOW_UPPER_PAGE);
    // pNext is the frame that the 4.1 page was opened from. It sits on the page named "4: d", so
    // going up returns there and not to the top page.
    EXPECT_EQ(m_pDiagram->GetCurrentObject(), pNext);
    EXPECT_EQ(std::string(m_doc->GetPageName(m_doc->GetCurrentPageIndex())), "4: d");
}

TEST_F(DiagramMethodsGuiFrames, ShowAllOnALowerFrameFillsTheCopyOnItsOwnPage)
{
    OpenAt100();
    // At (400, 300) a frame of the same size still fits above and to the left: 400 - 279 leaves
    // 121 and 300 - 180 leaves 120.
    COlvoObject* pTop = AddFrame(CPoint(400, 300), {"a", "b", "c", "d", "e", "f", "g", "h"});
    SelectAlone(pTop, kFrameCentreCell);
    Command(ID_FRAME_SHOW_ALL_LOWER);
    COlvoObject* pLower = LowerFrameOf(*pTop, 7);
    ASSERT_NE(pLower, nullptr);
    SelectAlone(pLower, kFrameCentreCell);
    Command(ID_FRAME_SHOW_ALL_LOWER);
    // The second command runs on a lower frame, so it first gives that frame a copy on a page of
    // its own and opens the next level around the copy, not around pLower.
    COlvoObject* pCopy = pLower->GetAttachedGrid();
    ASSERT_NE(pCopy, nullptr);
    EXPECT_EQ(m_doc->GetCurrentPageIndex(), 1);
    // Cell 7 is sixth in the ring and holds "f".
    EXPECT_EQ(std::string(m_doc->GetPageName(1)), "6: f");
    EXPECT_EQ(m_pDiagram->GetCurrentObject(), pCopy);
    for (int nCell : kFrameRingCells)
    {
        COlvoObject* pBelow = LowerFrameOf(*pCopy, nCell);
        ASSERT_NE(pBelow, nullptr) << nCell;
        EXPECT_TRUE(IsFrameOpen(*pBelow));
        // Looking the frame up by its ID on the current page proves that it was put on the copy's
        // page, which an open frame alone would not show.
        EXPECT_EQ(m_doc->GetCurrentPage()->FindObjectById(pBelow->GetID()), pBelow);
    }
    // The top frame's page keeps its own eight and nothing more.
    EXPECT_EQ(LowerFrameOf(*pLower, 0), nullptr);
    SaveShot(Shown(), "frames-show-all-on-lower-page");
}

TEST_F(DiagramMethodsGuiFrames, MovingCellsExchangesTheirLowerLevelPages)
{
    OpenAt100();
    COlvoObject* pTop = AddFrame(CPoint(400, 300), {"a", "b", "c", "d", "e", "f", "g", "h"});
    SelectAlone(pTop, kFrameCentreCell);
    Command(ID_FRAME_SHOW_ALL_LOWER);
    // Showing a lower page makes it current, so each pass goes back to page 0 before the next
    // lower frame is selected. The passes add page 1 for "a" and page 2 for "b".
    for (int nCell : {0, 1})
    {
        SelectAlone(LowerFrameOf(*pTop, nCell), kFrameCentreCell);
        Command(ID_FRAME_SHOW_LOWER_PAGE);
        m_pDiagram->SelectPage(0);
        PumpPending();
    }
    ASSERT_EQ(m_doc->GetPageCount(), 3);
    EXPECT_EQ(std::string(m_doc->GetPageName(1)), "1: a");
    EXPECT_EQ(std::string(m_doc->GetPageName(2)), "2: b");

    SelectAlone(pTop, 0);
    // Cell 0 is selected, and its text "a" changes places with the "b" of cell 1.
    Command(ID_CELL_MOVE_TOP);
    EXPECT_EQ(LastUndo(), "移動");
    EXPECT_STREQ(pTop->GetGridCell(1)->GetText(false), "a");
    // The numbers stay with the page positions while the labels change over: "1: a" becomes "1: b"
    // and "2: b" becomes "2: a".
    EXPECT_EQ(std::string(m_doc->GetPageName(1)), "1: b");
    EXPECT_EQ(std::string(m_doc->GetPageName(2)), "2: a");
}

// The placement dialog 853 of the ring layouts, worked by the test's hand.
class CPlacementDialogs : public CDecliningDialogs
{
public:
    // Runs while the dialog is open and has to end it by pressing a button. It must be set before
    // the command is sent, as calling an empty std::function throws.
    std::function<void(CDialog&)> hand;
    int nShown = 0;

    // Shows the real dialog and passes its outcome on. Anything but OK returns false and leaves
    // the request's placement and page as they came.
    bool RunConversionDialog(CDiagramView& view, ConversionRequest& request) override
    {
        ++nShown;
        EXPECT_EQ(request.nTemplate, static_cast<UINT>(IDD_CONVERT_DIAGRAM));
        CConvertDiagramDialog dlg(IDD_CONVERT_DIAGRAM, request.nPlacement, &view.GetDocument()->GetPageList(), &view);
        // Called for each run, so that a click from an earlier run does not carry over into this
        // one.
        CConvertDiagramDialog::ForgetLastClick();
        if (RunModal(dlg, [&] { hand(dlg); }) != IDOK)
            return false;
        request.nPlacement = dlg.m_nPlacement;
        request.nPage = dlg.m_nPage;
        return true;
    }
};

// Both ring layouts ask where to go first; a cancelled dialog leaves the
// document as it was, a new page at the end takes the ring.
TEST_F(DiagramMethodsGuiFrames, RingLayoutsAskForTheirPlacement)
{
    OpenAt100();
    CPlacementDialogs dialogs;
    CDiagramView::SetDialogs(&dialogs);
    COlvoObject* pFrame = AddFrame(CPoint(100, 100), {"計画", "実行"});
    for (UINT nID : {ID_FRAME_RING_LAYOUT, ID_ALL_FRAMES_RING_LAYOUT})
    {
        SCOPED_TRACE(nID);
        // Read again in each pass, since the first layout leaves its page behind: the count goes
        // from 1 to 2, then from 2 to 3.
        const int nPages = m_doc->GetPageCount();
        SelectAlone(pFrame, kFrameCentreCell);
        dialogs.nShown = 0;
        dialogs.hand = [](CDialog& dlg) { ClickItem(dlg, IDCANCEL); };
        Command(nID);
        EXPECT_EQ(dialogs.nShown, 1);
        // The dialog was shown once and cancelled, so no page may have been added.
        EXPECT_EQ(m_doc->GetPageCount(), nPages);

        SelectAlone(pFrame, kFrameCentreCell);
        dialogs.hand = [](CDialog& dlg) {
            ClickRadio(dlg, IDC_PLACE_NEW_PAGE);
            ClickItem(dlg, IDOK);
        };
        Command(nID);
        ASSERT_EQ(m_doc->GetPageCount(), nPages + 1);
        // The new page is the last one, so its index equals the count from before: with one page
        // at the start it is page 1.
        EXPECT_EQ(m_doc->GetCurrentPageIndex(), nPages);
        EXPECT_EQ(U(CString(m_doc->GetPageName(nPages))),
                  nID == ID_FRAME_RING_LAYOUT ? "テーマ(DFD)" : "0:テーマ(DFD)");
        // The theme, the centre ellipse and one per outer cell.
        int nEllipses = 0;
        for (COlvoObject* p = m_doc->GetCurrentPage()->GetFirstObject(); p != nullptr; p = p->GetNext())
            nEllipses += p->GetKind() == ElementKind::Ellipse ? 1 : 0;
        // One centre ellipse and eight for the outer cells make nine. AddFrame filled only two of
        // the cells here, so cells without text get an ellipse too.
        EXPECT_EQ(nEllipses, 9);
        // pFrame is on page 0, which has to be current again for the next pass.
        m_pDiagram->SelectPage(0);
        PumpPending();
    }
    CDiagramView::SetDialogs(nullptr);
}

TEST_F(DiagramMethodsGuiFrames, RingLayoutGoldenPicture)
{
    OpenAt100();
    CPlacementDialogs dialogs;
    // Only OK is pressed, so the layout goes where the dialog's preset placement puts it; the
    // checks below expect a new page at index 1.
    dialogs.hand = [](CDialog& dlg) { ClickItem(dlg, IDOK); };
    CDiagramView::SetDialogs(&dialogs);
    COlvoObject* pFrame = AddFrame(CPoint(100, 100), {"計画", "実行", "評価", "改善", "共有", "記録", "学習", "準備"});
    // One cell with a background of its own brings a cell's colour into the picture.
    pFrame->GetGridCell(1)->SetStyleBackground(RGB(255, 224, 160));
    SelectAlone(pFrame, kFrameCentreCell);
    Command(ID_FRAME_RING_LAYOUT);
    // Taken back before the first ASSERT, which returns from the test on failure and would leave
    // the view holding a pointer to a local object.
    CDiagramView::SetDialogs(nullptr);
    ASSERT_EQ(m_doc->GetPageCount(), 2);
    EXPECT_EQ(m_doc->GetCurrentPageIndex(), 1);
    EXPECT_EQ(U(CString(m_doc->GetPageName(1))), "テーマ(DFD)");
    m_pDiagram->RedrawAll();
    PumpPending();
    const QImage ring = FreshRender();
    EXPECT_TRUE(MatchesGoldenPicture(ring, kGoldenDir / "ring-layout-33459.png", "frames-ring-layout"));
    SaveShot(Shown(), "frames-ring-layout-window");
}

TEST_F(DiagramMethodsGuiFrames, CtrlASelectsEveryFreeElementAndEffectsFollowTheMenu)
{
    OpenAt100();
    AddElement(ElementKind::Card, CRect(40, 40, 120, 70));
    AddElement(ElementKind::Rectangle, CRect(200, 40, 260, 100));
    COlvoObject* pLocked = AddElement(ElementKind::Ellipse, CRect(300, 40, 360, 100));
    pLocked->SetProtected(true);
    AddElement(ElementKind::Card, CRect(40, 140, 120, 170));
    // Starting from an empty selection, the three selected elements can only come from the key.
    m_doc->DeselectAll();
    m_pDiagram->SyncSelection();
    m_pDiagram->SetFocus();
    PumpPending();

    Key(Qt::Key_A, Qt::ControlModifier);
    // Four elements less the protected one makes three, counted in the document here and in the
    // view on the next line.
    EXPECT_EQ(CountSelected(), 3);
    EXPECT_EQ(m_pDiagram->GetSelectedCount(), 3);
    EXPECT_FALSE(pLocked->IsSelected());
    SaveShot(Shown(), "frames-select-all");

    // 33506 (checker) for all three, one undo step; the menu's radio mark
    // follows the shared effect.
    Command(ID_ANIMATION_CHECKER);
    EXPECT_EQ(LastUndo(), "属性変更");
    EXPECT_TRUE(m_doc->IsModified());
    // The three selected elements get effect 7 and the protected one keeps 0, so the command
    // reaches the selection and not the whole page.
    for (COlvoObject* p = m_doc->GetCurrentPage()->GetFirstObject(); p != nullptr; p = p->GetNext())
        EXPECT_EQ(p->GetAnimationEffect(), p == pLocked ? 0 : 7);
    EXPECT_EQ(m_pDiagram->GetSelectionInfo().nAnimation, 7);
}

TEST_F(DiagramMethodsGuiFrames, HyperlinksGoToTheDesktopOpenerAndNeverRunPrograms)
{
    // mkdtemp writes the final name over the X characters, so it needs a writable string and not a
    // literal.
    std::string pattern = (fs::temp_directory_path() / "tivane-links-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    const fs::path bin = root / "bin";
    fs::create_directories(bin);
    const fs::path record = root / "opened.txt";
    {
        // The block closes the stream, so the script is complete on disk before anything runs it.
        std::ofstream out(bin / "xdg-open");
        // Each argument is appended on a line of its own; a link split into several arguments
        // would show up as extra lines.
        out << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << record.string() << "'\n";
    }
    // The PATH search needs the execute permission.
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const fs::path script = root / "install.sh";
    std::ofstream(script) << "#!/bin/sh\n";
    const char* old = std::getenv("PATH");
    // Copied before setenv runs, because changing the variable can invalidate the pointer from
    // getenv.
    const std::string oldPath = old != nullptr ? old : "/usr/bin:/bin";
    // The test's directory goes in front, so its xdg-open is found before an installed one; the
    // rest of the search path stays usable.
    setenv("PATH", (bin.string() + ":" + oldPath).c_str(), 1);
    CDiagramView::SetDesktopOpener(nullptr);

    OpenAt100();
    COlvoObject* pCard = AddElement(ElementKind::Card, CRect(40, 40, 120, 70));
    auto follow = [&](const std::string& link) {
        pCard->SetHyperLink(link.c_str());
        m_doc->DeselectAll();
        pCard->SetSelect(true);
        m_pDiagram->SyncSelection();
        Command(ID_OPEN_HYPERLINK);
    };
    // Returns the recorded lines once there are at least n of them, or whatever is there after
    // five seconds. The opener is a separate process, so the file may not exist yet on the first
    // tries. Extra lines are returned as well, and a shortfall shows in the caller's comparison.
    auto lines = [&](size_t n) {
        std::vector<std::string> out;
        (void)QTest::qWaitFor(
            [&] {
                out.clear();
                std::ifstream in(record);
                for (std::string line; std::getline(in, line);)
                    out.push_back(line);
                return out.size() >= n;
            },
            5000);
        return out;
    };

    CMessageCapture messages;
    follow("https://tivane.example/page?a=1");
    EXPECT_EQ(lines(1), (std::vector<std::string>{"https://tivane.example/page?a=1"}));
    EXPECT_TRUE(messages.empty());

    // A double click on the selected card follows its link too.
    pCard->SetHyperLink("https://tivane.example/second");
    // The card spans 40 to 120 across and 40 to 70 down, so (80, 55) is its centre. It is still
    // selected from the first follow call.
    const QPoint at(ClientOf(CPoint(80, 55)).x, ClientOf(CPoint(80, 55)).y);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, ViewWidget()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QCoreApplication::sendEvent(ViewWidget(), &dbl);
    QMouseEvent up(QEvent::MouseButtonRelease, at, ViewWidget()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QCoreApplication::sendEvent(ViewWidget(), &up);
    PumpPending();
    EXPECT_EQ(lines(2), (std::vector<std::string>{"https://tivane.example/page?a=1", "https://tivane.example/second"}));

    // A script and a desktop entry are refused with a message, never run.
    follow(script.string());
    follow("/tmp/start.desktop");
    // Gives a wrongly started opener time to write. Two lines are already recorded, so lines(2)
    // returns at once and would not wait for a third.
    QTest::qWait(300);
    EXPECT_EQ(lines(2).size(), 2u);
    EXPECT_EQ(messages.size(), 2u);
    // The environment belongs to the whole process, so later tests need the old search path back.
    setenv("PATH", oldPath.c_str(), 1);
    std::error_code ec;
    // The error_code form does not throw when the directory cannot be removed.
    fs::remove_all(root, ec);
}

// The memo editor the program installs, over the real window.
class CMemoDialogs : public CDecliningDialogs
{
public:
    bool EditMemo(CDiagramView& view, COlvoObject& element) override { return EditElementMemo(&view, element); }
};

TEST_F(DiagramMethodsGuiFrames, MemoEditorStoresTypedJapaneseAsOneUndoStep)
{
    CMemoDialogs dialogs;
    CDiagramView::SetDialogs(&dialogs);
    OpenAt100();
    COlvoObject* pCard = AddElement(ElementKind::Card, CRect(40, 40, 120, 70));
    m_doc->DeselectAll();
    pCard->SetSelect(true);
    m_pDiagram->SyncSelection();
    // Adding the card is a change too, so the flag is cleared to make the later IsModified check
    // speak for the memo alone.
    m_doc->SetModified(FALSE);

    QImage shot;
    // Runs while Command is still inside the editor, so it must be set beforehand and must close
    // the editor itself. A failed ASSERT in here leaves only the lambda, not the test.
    SetMemoEditorHook([&shot](QDialog& editor) {
        auto* pText = editor.findChild<QTextEdit*>("memo");
        ASSERT_NE(pText, nullptr);
        pText->setFocus();
        // An input method delivers finished Japanese text as a commit string, not as one key press
        // per character.
        QInputMethodEvent typed;
        typed.setCommitString(QString::fromUtf8("会議の議事録"));
        QCoreApplication::sendEvent(pText, &typed);
        shot = editor.grab().toImage();
        editor.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    Command(ID_EDIT_MEMO);
    // The hook refers to the local variable shot, so it is removed as soon as the editor has
    // closed.
    SetMemoEditorHook(nullptr);
    SaveShot(shot, "frames-memo-editor");
    EXPECT_FALSE(shot.isNull());
    EXPECT_EQ(ReadElementMemo(*pCard), QString::fromUtf8("会議の議事録"));
    EXPECT_EQ(LastUndo(), "属性変更");
    EXPECT_TRUE(m_doc->IsModified());

    // Cancel keeps the memo and leaves no step.
    const size_t nSteps = UndoNames().size();
    SetMemoEditorHook([](QDialog& editor) { editor.reject(); });
    Command(ID_EDIT_MEMO);
    SetMemoEditorHook(nullptr);
    EXPECT_EQ(UndoNames().size(), nSteps);
    EXPECT_EQ(ReadElementMemo(*pCard), QString::fromUtf8("会議の議事録"));
    CDiagramView::SetDialogs(nullptr);
}

// Answers the partial-diagram dialog with a place and the heading
// assistant with a heading, recording what the assistant was given.
class CAnsweringDialogs : public CDecliningDialogs
{
public:
    // Handed back whole as the dialog's answer. The test leaves it at its defaults, which put the
    // new page directly after the current one.
    PartialDiagramRequest request;
    CString strSource;
    bool RunPartialDiagramDialog(CDiagramView&, PartialDiagramRequest& r) override
    {
        r = request;
        return true;
    }
    bool RunHeadingAssistant(CDiagramView&, const CString& source, CString& heading) override
    {
        strSource = source;
        heading = J("まとめ");
        return true;
    }
};

TEST_F(DiagramMethodsGuiFrames, PartialDiagramsAreNumberedAndForgetDeletedPages)
{
    CAnsweringDialogs dialogs;
    CDiagramView::SetDialogs(&dialogs);
    OpenAt100();
    COlvoObject* pHead = AddElement(ElementKind::Card, CRect(100, 100, 180, 130));
    COlvoObject* pCard = m_doc->AddChildCard(pHead);
    pCard->SetText(J("一"));
    m_doc->AddChildCard(pHead)->SetText(J("二"));
    COlvoObject* pOther = AddElement(ElementKind::Card, CRect(400, 100, 480, 130));
    m_doc->AddChildCard(pOther);
    // Creating or showing a partial diagram leaves another page current, so this returns to page
    // 0, where both islands are, before selecting.
    auto selectAlone = [&](COlvoObject* p) {
        m_pDiagram->SelectPage(0);
        m_doc->DeselectAll();
        p->SetSelect(true);
        m_pDiagram->SyncSelection();
        PumpPending();
    };

    // Two partial diagrams after this page: 部分図解1 and 部分図解2.
    selectAlone(pHead);
    Command(ID_PARTIAL_DIAGRAM_CREATE);
    ASSERT_EQ(m_doc->GetPageCount(), 2);
    EXPECT_EQ(U(CString(m_doc->GetPageName(1))), "部分図解1");
    EXPECT_EQ(m_doc->GetCurrentPageIndex(), 1);
    // The head and its two child cards make three elements.
    EXPECT_EQ(m_doc->GetPageObjectCount(1), 3);
    // The head remembers its page by ID and not by index, so the link survives when other pages
    // shift.
    EXPECT_EQ(static_cast<LONG>(pHead->GetPartID()), m_doc->GetPage(1)->GetPageId());
    selectAlone(pOther);
    Command(ID_PARTIAL_DIAGRAM_CREATE);
    ASSERT_EQ(m_doc->GetPageCount(), 3);
    // The second page also goes in directly after page 0, which pushes the first from index 1 to
    // index 2.
    EXPECT_EQ(U(CString(m_doc->GetPageName(1))), "部分図解2");
    SaveShot(Shown(), "frames-partial-diagram");

    // Shown again, then its page deleted: the message, and it is forgotten.
    selectAlone(pHead);
    Command(ID_PARTIAL_DIAGRAM_SHOW);
    // Index 2 is where the first partial diagram was pushed to; it is found there through its page
    // ID.
    EXPECT_EQ(m_doc->GetCurrentPageIndex(), 2);
    m_pDiagram->SelectPage(0);
    ASSERT_TRUE(m_pDiagram->DeletePage(2));
    selectAlone(pHead);
    CMessageCapture messages;
    Command(ID_PARTIAL_DIAGRAM_SHOW);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(U(CString(messages[0].c_str())), "この島の部分図解が設定されていたページが見つかりませんでした。");
    EXPECT_EQ(pHead->GetPartID(), 0u);

    // The heading assistant: the island's texts in, the heading out, one
    // undo step.
    m_doc->SetModified(FALSE);
    Command(ID_HEADING_ASSIST);
    // The two child texts arrive joined by a CRLF; the head has no text of its own yet.
    EXPECT_EQ(U(dialogs.strSource), "一\r\n二");
    EXPECT_EQ(U(CString(pHead->GetText(false))), "まとめ");
    EXPECT_EQ(LastUndo(), "属性変更");
    EXPECT_TRUE(m_doc->IsModified());
    CDiagramView::SetDialogs(nullptr);
}

} // namespace

} // namespace diagram_methods_gui_frames_test
