// The table commands driven as a person drives them: cells picked with
// Ctrl+click, the cells' context menu and its merge item, and a split
// through the real split-cells dialog, typed into and confirmed.
#include "document/UndoStore.h"
#include "foundation/files/TempFiles.h"
#include "model/element/ObjectData.h"
#include "model/settings/ProgramSettings.h"
#include "resources/Program/CellDialogs.h"
#include "resources/Program/ProgramMenus.h"
#include "tests/support/DialogInput.h"
#include "tests/support/Japanese.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/PopupMenus.h"
#include "tests/views/diagram/DiagramHarness.h"
#include "ui/properties/SplitCellsDialog.h"

#include <filesystem>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace element_editing_gui_table_test
{

namespace
{

// The split-cells dialog as the program opens it, typed into by a person:
// 3 columns, 2 rows, OK. The request it got is kept.
class CSplitByHand : public CDecliningDialogs
{
public:
    bool RunSplitCellsDialog(CDiagramView& view, SplitCellsRequest& request) override
    {
        // The request is copied before the dialog runs, because the answer further down is written
        // into the same object and the test checks what the view asked.
        asked = request;
        CSplitCellsDialog dlg(&view);
        dlg.m_nSelectedCells = request.nSelectedCells;
        dlg.m_bCanMerge = request.bCanMerge;
        // The merge choice is read before anything is typed. Clicking OK ends the dialog, and that
        // result comes back as nResult.
        const INT_PTR nResult = RunModal(dlg, [&dlg, this] {
            bMergeChoiceEnabled = dlg.GetDlgItem(IDC_SPLIT_MERGE_FIRST)->IsWindowEnabled() != FALSE;
            TypeInto(dlg, IDC_SPLIT_COLUMNS, "3");
            TypeInto(dlg, IDC_SPLIT_ROWS, "2");
            SaveDialogScreenshot(
                dlg,
                QString::fromStdString((std::filesystem::path(TIVANE_BINARY_DIR) / "table-split-dialog.png").string()));
            ClickItem(dlg, IDOK);
        });
        // Anything but OK leaves the request's columns, rows and merge flag as they came.
        if (nResult != IDOK)
            return false;
        request.nColumns = dlg.m_nColumns;
        request.nRows = dlg.m_nRows;
        request.bMergeFirst = dlg.m_bMergeFirst;
        return true;
    }
    SplitCellsRequest asked;
    // Starts as true, so the test's check for false passes only if the dialog was opened and
    // showed the choice disabled.
    bool bMergeChoiceEnabled = true;
};

// The diagram view over a document with one 3 x 2 table, at zoom 100.
class CTableGui : public DiagramHarness
{
public:
    // The tests here are plain TEST cases that hold the harness as a local object. GoogleTest
    // leaves TestBody pure virtual, so it needs a body before the class can be instantiated.
    void TestBody() override {}
    using DiagramHarness::ClickWith;
    COlvoDoc& Doc() { return *m_doc; }
    // A command as the main frame's menus and keys send it.
    void Command(UINT nID)
    {
        // Sent to the main window rather than the view, then the pending messages are pumped, so
        // the checks after a Command see its result.
        m_pMain->SendMessage(WM_COMMAND, nID, 0);
        PumpPending();
    }
    // GoogleTest runs SetUp only for fixtures it creates itself, so a local CTableGui calls it
    // here. Start has to come before the other helpers, and Stop is its counterpart at the end.
    void Start()
    {
        SetUp();
        StartAsTheProgram();
        OpenDiagram();
        m_doc->SetPercentage(100);
        m_doc->SetGrid(0, 0, 0, 0, RGB(192, 192, 192));
        pTable = AddElement(ElementKind::Table, CRect(100, 100, 292, 148));
        pTable->SetTableSize(3, 2, true);
        // CellPoint aims by the cells' own rectangles, so the layout is brought up to date for the
        // new 3 x 2 size before any click.
        pTable->UpdateLayout(false);
        m_pDiagram->RedrawAll();
        PumpPending();
    }
    void Stop()
    {
        // Pending messages and undo writers finish while the document still exists. The dialogs
        // pointer is cleared next, since it may point to a local object of the test, and the
        // harness is taken down last.
        PumpPending();
        CUndoStore::WaitForWriters();
        CDiagramView::SetDialogs(nullptr);
        TearDown();
    }
    // Column k and row r count from 0. The cell's rectangle is turned into page and then client
    // coordinates on each call, so the point follows a cell whose place has changed.
    CPoint CellPoint(int k, int r)
    {
        COlvoObject* pCell = pTable->GetCell(k, r);
        return ClientOf(pCell->ToPageRect(pCell->m_ObjectData.Rect).CenterPoint());
    }
    // A click on the table, then Ctrl+clicks on the cells.
    void PickCells(std::initializer_list<std::pair<int, int>> cells)
    {
        // The plain click selects the table itself, which Ctrl+clicks on its cells build on. It
        // lands on cell (2, 1), which none of the tests picks.
        ClickWith(CellPoint(2, 1), Qt::NoModifier);
        for (const auto& [k, r] : cells)
            ClickWith(CellPoint(k, r), Qt::ControlModifier);
    }
    // Walks the table's selection as (column, row) pairs. A negative column ends the walk, so a
    // table without selected cells gives an empty list.
    std::vector<std::pair<int, int>> SelectedCells()
    {
        std::vector<std::pair<int, int>> out;
        int k = -1;
        int r = -1;
        for (pTable->GetFirstSelectedCell(k, r); k >= 0; pTable->GetNextSelectedCell(k, r))
            out.emplace_back(k, r);
        return out;
    }
    // Cell entries are stored row by row, so with 5 columns row 1 begins at entry 5. The column
    // count is read on each call because a split changes it.
    std::vector<int> WidthsOfRow(int r)
    {
        std::vector<int> out;
        const int nCols = pTable->GetTableSize().cx;
        for (int k = 0; k < nCols; ++k)
            out.push_back(pTable->GetCellEntry(r * nCols + k)->WidthShare);
        return out;
    }
    // Waits for the undo writers before reading the names, and gives an empty string when there is
    // no step to undo.
    std::string LastUndo()
    {
        CUndoStore::WaitForWriters();
        const std::vector<CString> names = m_doc->GetUndoNames();
        return names.empty() ? std::string() : U(names.front());
    }
    // Null until Start adds the table. The cell helpers dereference it without a check.
    COlvoObject* pTable = nullptr;
};

} // namespace

// Picks two neighbouring cells in the top row, merges them through the popup and checks widths,
// selection and undo name.
TEST(ElementEditingGui, TableCellsMergedFromTheCellsContextMenu)
{
    CTableGui gui;
    gui.Start();
    gui.PickCells({{0, 0}, {1, 0}});
    ASSERT_TRUE(gui.pTable->IsSelected());
    ASSERT_EQ(gui.SelectedCells(), (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}}));
    // Picking cells must not modify the document, so the modified flag at the end can be put down
    // to the merge.
    ASSERT_FALSE(gui.Doc().IsModified());

    // The menu of several selected cells, its merge item chosen.
    std::vector<UINT> items;
    // Stays false if the menu has no merge item at all, so a missing item fails the check just as
    // a disabled one does.
    bool bMergeEnabled = false;
    QImage shot;
    // Set before the right click that opens the menu, as it has to act while the popup is up.
    WhenPopupShown([&](QMenu* pMenu) {
        shot = pMenu->grab().toImage();
        for (QAction* a : pMenu->actions())
            if (a->data().isValid())
            {
                items.push_back(a->data().toUInt());
                if (a->data().toUInt() == ID_TABLE_MERGE_CELLS)
                    bMergeEnabled = a->isEnabled();
            }
        // A second loop, so the item list and the enabled state are complete before the merge
        // changes anything.
        for (QAction* a : pMenu->actions())
            if (a->data().isValid() && a->data().toUInt() == ID_TABLE_MERGE_CELLS)
            {
                a->trigger();
                break;
            }
        // Closes the popup also when no merge item was found.
        pMenu->close();
    });
    gui.ClickWith(gui.CellPoint(1, 0), Qt::NoModifier, Qt::RightButton);
    PumpPending();
    SaveShot(shot, "table-cells-menu");
    // The whole list is compared in order, so an added, missing or moved item fails here.
    EXPECT_EQ(items, (std::vector<UINT>{57635, 57634, 32899, ID_TABLE_MERGE_CELLS, ID_TABLE_SPLIT_CELLS,
                                        ID_TABLE_EVEN_COLUMNS, ID_TABLE_EVEN_ROWS, ID_TABLE_DELETE_ROW,
                                        ID_TABLE_DELETE_COLUMN, ID_TABLE_FORMULA, 32770}));
    EXPECT_TRUE(bMergeEnabled);

    // The merged cell takes both shares, 3333 + 3333 = 6666. The covered cell keeps its entry with
    // a share of 0, so the row still has three entries that add up to 10000.
    EXPECT_EQ(gui.WidthsOfRow(0), (std::vector<int>{6666, 0, 3334}));
    EXPECT_EQ(gui.WidthsOfRow(1), (std::vector<int>{3333, 3333, 3334}));
    EXPECT_EQ(gui.SelectedCells(), (std::vector<std::pair<int, int>>{{0, 0}}));
    EXPECT_EQ(gui.LastUndo(), "テーブルの操作");
    EXPECT_TRUE(gui.Doc().IsModified());
    gui.Stop();
}

// Splits the middle cell of the lower row into 3 columns and 2 rows with the real dialog and
// follows that cell through the change.
TEST(ElementEditingGui, TableCellSplitThroughTheSplitDialog)
{
    CTableGui gui;
    gui.Start();
    CSplitByHand dialogs;
    CDiagramView::SetDialogs(&dialogs);
    gui.PickCells({{1, 1}});
    ASSERT_EQ(gui.SelectedCells(), (std::vector<std::pair<int, int>>{{1, 1}}));
    // Kept from before the split, so that FindCell can show that the same object still stands at
    // (1, 1) in the larger table.
    COlvoObject* pSplit = gui.pTable->GetCell(1, 1);

    // From the main menu's table popup, as its key or menu sends it.
    gui.Command(ID_TABLE_SPLIT_CELLS);
    EXPECT_EQ(dialogs.asked.nSelectedCells, 1);
    EXPECT_FALSE(dialogs.asked.bCanMerge);
    // One cell alone has nothing to merge with, so the request says no and the dialog must show
    // its choice disabled.
    EXPECT_FALSE(dialogs.bMergeChoiceEnabled);
    // The cell became 3 x 2: two columns and a row more.
    EXPECT_EQ(gui.pTable->GetTableSize(), CSize(5, 3));
    int k = -1;
    int r = -1;
    ASSERT_TRUE(gui.pTable->FindCell(*pSplit, k, r));
    EXPECT_EQ(std::make_pair(k, r), std::make_pair(1, 1));
    // The split cell's 3333 is shared out as 3 x 1111, while its neighbours keep 3333 and 3334.
    // The sum stays 10000.
    EXPECT_EQ(gui.WidthsOfRow(1), (std::vector<int>{3333, 1111, 1111, 1111, 3334}));
    EXPECT_TRUE(gui.SelectedCells().empty());
    EXPECT_EQ(gui.LastUndo(), "テーブルの操作");
    EXPECT_TRUE(gui.Doc().IsModified());
    gui.Stop();
}

// Moves the top row down through a popup nested two levels deep, and recognises the moved row by
// one of its cell objects.
TEST(ElementEditingGui, TableRowMovedDownFromTheCellsContextMenu)
{
    CTableGui gui;
    gui.Start();
    gui.PickCells({{1, 0}});
    ASSERT_EQ(gui.SelectedCells(), (std::vector<std::pair<int, int>>{{1, 0}}));
    COlvoObject* pMoved = gui.pTable->GetCell(1, 0);

    // The menu of one selected cell: its table popup, the move popup in
    // it, the items' states as the rules give them; row down chosen.
    std::vector<UINT> tableItems;
    std::vector<std::pair<UINT, bool>> moves;
    WhenPopupShown([&](QMenu* pMenu) {
        // The table popup: the one whose items split cells.
        QMenu* pTable = nullptr;
        for (QAction* a : pMenu->actions())
            if (a->menu() != nullptr)
                for (QAction* b : a->menu()->actions())
                    if (b->data().isValid() && b->data().toUInt() == ID_TABLE_SPLIT_CELLS)
                        pTable = a->menu();
        // Without the table popup the menu is still closed, and the lists stay empty, so the
        // comparisons below fail.
        if (pTable == nullptr)
        {
            pMenu->close();
            return;
        }
        QMenu* pMove = nullptr;
        for (QAction* a : pTable->actions())
        {
            if (a->data().isValid())
                tableItems.push_back(a->data().toUInt());
            // The move popup is known by being a menu of its own inside the table popup. If there
            // were several, the last would be taken.
            if (a->menu() != nullptr)
                pMove = a->menu();
        }
        if (pMove != nullptr)
        {
            // The move popup is not opened on screen here, so the signal Qt sends just before
            // showing a menu is sent by hand. Handlers that set the items' states on it then run
            // before the states are read.
            Q_EMIT pMove->aboutToShow();
            for (QAction* a : pMove->actions())
                if (a->data().isValid())
                    moves.emplace_back(a->data().toUInt(), a->isEnabled());
            for (QAction* a : pMove->actions())
                if (a->data().isValid() && a->data().toUInt() == ID_TABLE_MOVE_ROW_DOWN)
                {
                    a->trigger();
                    break;
                }
        }
        pMenu->close();
    });
    gui.ClickWith(gui.CellPoint(1, 0), Qt::NoModifier, Qt::RightButton);
    PumpPending();
    EXPECT_EQ(tableItems, (std::vector<UINT>{ID_TABLE_SPLIT_CELLS, ID_TABLE_INSERT_ROW, ID_TABLE_DELETE_ROW,
                                             ID_TABLE_INSERT_COLUMN, ID_TABLE_DELETE_COLUMN, ID_TABLE_FORMULA}));
    // Row 0 cannot go up, but with two rows it can go down. Column 1 of 3 has a neighbour on both
    // sides, so left and right are both enabled.
    EXPECT_EQ(moves, (std::vector<std::pair<UINT, bool>>{{ID_TABLE_MOVE_ROW_UP, false},
                                                         {ID_TABLE_MOVE_ROW_DOWN, true},
                                                         {ID_TABLE_MOVE_COLUMN_LEFT, true},
                                                         {ID_TABLE_MOVE_COLUMN_RIGHT, true}}));
    int k = -1;
    int r = -1;
    ASSERT_TRUE(gui.pTable->FindCell(*pMoved, k, r));
    EXPECT_EQ(std::make_pair(k, r), std::make_pair(1, 1));
    // The selection moves with the cell rather than staying at its old place.
    EXPECT_EQ(gui.SelectedCells(), (std::vector<std::pair<int, int>>{{1, 1}}));
    EXPECT_EQ(gui.LastUndo(), "テーブルの操作");
    gui.Stop();
}

} // namespace element_editing_gui_table_test
