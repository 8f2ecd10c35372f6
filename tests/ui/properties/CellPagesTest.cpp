// The table pages over a real table on a document page: the cell page's
// input type and evaluation list worked through the real mark dialog, a
// damaged list block, the shares shown once Ctrl was held, a mixed pair of
// cells, Cancel, a save and reopen; the table's font page; the split-cells
// dialog for one cell, several mergeable and several not, and its refusals.
#include "ui/properties/SplitCellsDialog.h"
#include "ui/properties/TableCellProperty.h"
#include "ui/properties/TableSheetFont.h"

#include "framework/win/Keys.h"
#include "framework/win/ListCtrl.h"
#include "resources/Program/CellDialogs.h"
#include "resources/Program/SmallDialogs.h"
#include "tests/support/DialogInput.h"
#include "tests/support/Japanese.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/ScratchFolder.h"
#include "tests/ui/properties/FigurePagesTestSupport.h"
#include "ui/dialogs/MarkPointDialog.h"
#include "ui/properties/FrameConfig.h"

#include <QInputMethodEvent>
#include <QTreeView>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace cell_pages_test
{

namespace
{

// The bytes of a cell's data block as it holds them.
std::string BlockOf(const COlvoObject& cell)
{
    // A cell with no block reads as the empty string, so tests can compare it with std::string().
    // A block that is present comes back whole: the length is the stored size, not the first NUL,
    // so a missing or extra terminator shows in a comparison.
    if (cell.m_pInherentData == nullptr)
        return std::string();
    return std::string(reinterpret_cast<const char*>(cell.m_pInherentData), cell.m_ObjectData.InherentDataSize);
}

// A stored list (UTF-8 here) with its NUL.
std::string Stored(const char* utf8)
{
    const CString text = J(utf8);
    // GetLength leaves the terminator out, so it is appended by hand. A one-item list thus ends in
    // exactly one NUL, which the byte comparisons in the tests count on.
    return std::string(text.GetString(), static_cast<size_t>(text.GetLength())) + std::string(1, '\0');
}

// Gives the cell exactly these bytes, with the size taken from the string. No terminator is added,
// so a caller can plant a list with its NUL, through Stored, or a damaged one without it.
void SetBlock(COlvoObject& cell, const std::string& bytes)
{
    auto* p = new BYTE[bytes.size()];
    std::memcpy(p, bytes.data(), bytes.size());
    cell.SetInherentData(p, static_cast<DWORD>(bytes.size()), false);
}

// The item's widget may be the tree view itself or a widget that holds one, so both are tried. The
// result is null when neither is found.
QTreeView* ListView(CWnd& page)
{
    QWidget* w = ItemWidget(page, IDC_CELL_MARKS);
    if (w == nullptr)
        return nullptr;
    if (auto* view = qobject_cast<QTreeView*>(w))
        return view;
    return w->findChild<QTreeView*>();
}

// A click on a row of the evaluation list.
void ClickRow(CWnd& page, int nRow)
{
    // ASSERT_NE leaves only this helper, not the test that called it. visualRect gives viewport
    // coordinates, which is why the click goes to the viewport and not to the view itself.
    QTreeView* view = ListView(page);
    ASSERT_NE(view, nullptr);
    const QRect rc = view->visualRect(view->model()->index(nRow, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, rc.center());
    PumpPending();
}

// The list as the page shows it, top to bottom, each row as "mark|points". A missing list control
// gives an empty vector, the same as a list with no rows.
std::vector<std::string> Rows(CWnd& page)
{
    std::vector<std::string> rows;
    auto* pList = static_cast<CListCtrl*>(page.GetDlgItem(IDC_CELL_MARKS));
    for (int i = 0; pList != nullptr && i < pList->GetItemCount(); ++i)
        rows.push_back(U(pList->GetItemText(i, 0)) + "|" + U(pList->GetItemText(i, 1)));
    return rows;
}

// Answers the next mark dialog over the sheet as a person would: the mark
// typed through the input method over what it showed, the points typed, OK.
void AnswerMarkDialog(CWnd* pSheet, const char* mark, const char* points, std::string* pShown = nullptr)
{
    // This only arms the answer, so it has to be called before the click that opens the dialog.
    // The arguments are captured by value because this function has returned by the time the
    // dialog shows; the string behind pShown must still be alive then.
    WhenDialogShown(pSheet, [=](CDialog& dlg) {
        EXPECT_NE(dynamic_cast<CMarkPointDialog*>(&dlg), nullptr);
        if (pShown != nullptr)
            *pShown = U(ItemText(dlg, IDC_MARK_POINT_MARK)) + "|" + U(ItemText(dlg, IDC_MARK_POINT_POINTS));
        // What the dialog offered was read above, since this clears it. With the old mark left in
        // place, the committed text could join it instead of replacing it.
        dlg.GetDlgItem(IDC_MARK_POINT_MARK)->SetWindowText("");
        QWidget* pMark = ItemWidget(dlg, IDC_MARK_POINT_MARK);
        pMark->setFocus();
        // Marks such as ◎ have no key of their own to press, so the text arrives as an input
        // method commit. sendEvent delivers it before returning.
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUtf8(mark));
        QCoreApplication::sendEvent(pMark, &commit);
        PumpPending();
        TypeInto(dlg, IDC_MARK_POINT_POINTS, points);
        ClickItem(dlg, IDOK);
    });
}

// The checked input type as 0, 1 or 2, in the order of the ids, which matches the numbers the cell
// stores. -1 means that no button is checked, as for a mixed selection; -2 means more than one,
// and a third checked button leaves it at -2.
int CheckedType(CWnd& page)
{
    const int ids[] = {IDC_CELL_TEXT_ONLY, IDC_CELL_TEXT_OR_MARK, IDC_CELL_MARK_ONLY};
    int nChecked = -1;
    for (int i = 0; i < 3; ++i)
        if (CheckState(page, ids[i]) == BST_CHECKED)
            nChecked = nChecked == -1 ? i : -2;
    return nChecked;
}

// Puts one table on the document page and opens the element sheet on its cells. A test makes the
// table, selects cells, runs a page through RunCells and then looks at the cells' raw bytes.
class CellPagesTest : public CFigurePagesTest
{
protected:
    void SetUp() override
    {
        CFigurePagesTest::SetUp();
        // Whether the shares are shown is kept outside the page and outlives a sheet. Without this
        // reset, a test that held Ctrl would change what later tests see.
        CTableCellProperty::ResetShareDisplay();
    }

    // A table of cols x rows plain text cells; none selected.
    COlvoObject* MakeTable(int nCols = 3, int nRows = 2)
    {
        m_pTable = Add(ElementKind::Table, CRect(100, 100, 400, 220), false);
        m_pTable->SetTableSize(nCols, nRows, true);
        return m_pTable;
    }
    // Cells count row by row from 0: in a table 3 columns wide, Cell(3) is the first cell of the
    // second row (1 * 3 + 0).
    COlvoObject* Cell(int i) { return m_pTable->GetTableCell(i); }

    // The element sheet on the table's cells, with the page of class T
    // active (opened with Ctrl held when bCtrl).
    template <class T>
    INT_PTR RunCells(const std::function<void(T&, CPropertySheet&)>& action, bool bCtrl = false,
                     COlvoObject* pList = nullptr)
    {
        // Cell(0) only starts the list handed to the sheet. The cells worked on are the selected
        // ones: a test that selects Cell(1) alone finds its changes there.
        CFigureProperty sheet(pList != nullptr ? pList : Cell(0), &Doc().GetStyleTable());
        // Held from before the sheet opens (it may open on this page) until
        // the page is up.
        QWidget holder;
        if (bCtrl)
        {
            // The key press needs a window to go to, and the sheet has none yet. The holder must
            // be shown first, because windowHandle() is null until the native window exists.
            holder.show();
            QTest::keyPress(holder.windowHandle(), Qt::Key_Control, Qt::ControlModifier);
            // Checks that the key state the program can ask for really says Ctrl is down.
            // Otherwise a failure further on would look like a fault of the page.
            EXPECT_TRUE(GetKeyState(VK_CONTROL) & 0x8000);
        }
        // The lambda runs while the sheet is up. The action has to end the sheet itself, by OK,
        // Cancel or EndDialog, as every caller here does.
        return RunModal(sheet, [&] {
            T* pPage = FindPage<T>(sheet);
            if (pPage == nullptr)
            {
                // An ASSERT here would only leave the lambda and keep the sheet open. The failure
                // is recorded and the sheet cancelled, so that the test can end.
                ADD_FAILURE() << "the sheet has no such page";
                sheet.EndDialog(IDCANCEL);
                return;
            }
            sheet.SetActivePage(pPage);
            PumpPending();
            // Ctrl is let go only after the page is active, so the page sees it held, and before
            // the action, so the action's own clicks and typing are not taken as Ctrl
            // combinations.
            if (bCtrl)
                QTest::keyRelease(holder.windowHandle(), Qt::Key_Control, Qt::NoModifier);
            action(*pPage, sheet);
        });
    }

    // The sheet always makes its first page, the frame page, whose OK
    // refits the selected cells: one OK on it alone first, so a later
    // comparison sees only what the cell page writes.
    void RefitByTheFramePage()
    {
        RunCells<CFrameConfig>([](CFrameConfig&, CPropertySheet& sheet) { Ok(sheet); });
    }

    // Every cell's record and data block.
    std::vector<std::string> CellBytes()
    {
        // Two entries for each cell, its record and then its block. The record is copied as raw
        // memory, so a change in any of its fields shows, including ones no test names.
        std::vector<std::string> all;
        for (int i = 0; i < m_pTable->GetTableEntryCount(); ++i)
        {
            const COlvoObject* p = Cell(i);
            all.emplace_back(reinterpret_cast<const char*>(&p->m_ObjectData), sizeof p->m_ObjectData);
            all.push_back(BlockOf(*p));
        }
        return all;
    }

    // -1 when every cell's record and block are as before, else the first
    // that differs (record 2i, block 2i + 1).
    int FirstChangedCell(const std::vector<std::string>& before)
    {
        // A different number of entries gives -2, kept apart from "no change". Otherwise the
        // result tells where to look: 5 is the block of cell 2 (2 * 2 + 1), and 4 would be its
        // record.
        const std::vector<std::string> now = CellBytes();
        if (now.size() != before.size())
            return -2;
        for (size_t i = 0; i < now.size(); ++i)
            if (now[i] != before[i])
                return static_cast<int>(i);
        return -1;
    }

    // The table made last by MakeTable. After NewDocument a test must call MakeTable again before
    // it uses Cell.
    COlvoObject* m_pTable = nullptr;
};

} // namespace

// Each row plants a type and a list in one cell, notes what the page shows, works the page,
// presses OK and compares the stored type and bytes.
TEST_F(CellPagesTest, EachActionOfTheCellPageLandsInTheCellOnOk)
{
    struct Row
    {
        const char* name;
        DWORD nType;
        std::string block; // as stored; empty: no block
        std::function<void(CTableCellProperty&, CPropertySheet&)> work;
        DWORD nExpectedType;
        std::string expectedBlock;
        std::vector<std::string> shownBefore;
    } rows[] = {
        {"the first item checks marks only",
         0,
         std::string(),
         [](CTableCellProperty& p, CPropertySheet& s) {
             EXPECT_FALSE(ItemEnabled(p, IDC_CELL_DELETE));
             AnswerMarkDialog(&s, "◎", "3");
             ClickItem(p, IDC_CELL_ADD);
             // No type button was clicked: adding the item moved the choice from text only to
             // marks only. Delete being enabled afterwards shows that the new row is selected.
             EXPECT_EQ(CheckedType(p), 2);
             EXPECT_TRUE(ItemEnabled(p, IDC_CELL_DELETE));
         },
         2,
         Stored("◎\t3"),
         {}},
        {"text or a mark",
         0,
         std::string(),
         [](CTableCellProperty& p, CPropertySheet&) { ClickBox(p, IDC_CELL_TEXT_OR_MARK); },
         1,
         std::string(),
         {}},
        {"text only again",
         2,
         Stored("○\t1"),
         [](CTableCellProperty& p, CPropertySheet&) { ClickBox(p, IDC_CELL_TEXT_ONLY); },
         0,
         Stored("○\t1"),
         {"○|1"}},
        {"the first row does not go up",
         2,
         Stored("○\t1\n×\t-2"),
         [](CTableCellProperty& p, CPropertySheet&) {
             ClickRow(p, 0);
             ClickItem(p, IDC_CELL_MOVE_UP);
             // A move that cannot be made must not mark the list as changed, because a changed
             // list is written to the cells on OK.
             EXPECT_FALSE(p.IsListChanged());
         },
         2,
         Stored("○\t1\n×\t-2"),
         {"○|1", "×|-2"}},
        {"the last row does not go down",
         2,
         Stored("○\t1\n×\t-2"),
         [](CTableCellProperty& p, CPropertySheet&) {
             ClickRow(p, 1);
             ClickItem(p, IDC_CELL_MOVE_DOWN);
             EXPECT_FALSE(p.IsListChanged());
         },
         2,
         Stored("○\t1\n×\t-2"),
         {"○|1", "×|-2"}},
        {"a row moved down",
         1,
         Stored("○\t1\n×\t-2\n△\t0"),
         [](CTableCellProperty& p, CPropertySheet&) {
             ClickRow(p, 0);
             ClickItem(p, IDC_CELL_MOVE_DOWN);
             // The selection follows the moved row. From ○ × △ the first step gives × ○ △ and the
             // second × △ ○; had the selection stayed at row 0, the second step would have moved ×
             // instead.
             EXPECT_EQ(Rows(p), (std::vector<std::string>{"×|-2", "○|1", "△|0"}));
             // Still selected: a second step takes it on.
             ClickItem(p, IDC_CELL_MOVE_DOWN);
         },
         1,
         Stored("×\t-2\n△\t0\n○\t1"),
         {"○|1", "×|-2", "△|0"}},
        {"a row moved up",
         1,
         Stored("○\t1\n×\t-2"),
         [](CTableCellProperty& p, CPropertySheet&) {
             ClickRow(p, 1);
             ClickItem(p, IDC_CELL_MOVE_UP);
         },
         1,
         Stored("×\t-2\n○\t1"),
         {"○|1", "×|-2"}},
        {"a row changed, minus three as typed",
         2,
         Stored("○\t1\n×\t-2"),
         [](CTableCellProperty& p, CPropertySheet& s) {
             std::string shown;
             ClickRow(p, 1);
             // The answer is armed after the row is selected and before Modify opens the dialog.
             // shown is filled while that dialog is up, so it can be checked only once the click
             // has returned.
             AnswerMarkDialog(&s, "☆", "-3", &shown);
             ClickItem(p, IDC_CELL_MODIFY);
             EXPECT_EQ(shown, "×|-2");
         },
         2,
         Stored("○\t1\n☆\t-3"),
         {"○|1", "×|-2"}},
        {"every row deleted",
         2,
         Stored("○\t1\n×\t-2"),
         [](CTableCellProperty& p, CPropertySheet&) {
             ClickRow(p, 1);
             ClickItem(p, IDC_CELL_DELETE);
             // After the last row is deleted nothing is selected, so row 0 needs a click of its
             // own. The emptied list is then stored as a single NUL, which differs from a cell
             // that never had a block.
             EXPECT_FALSE(ItemEnabled(p, IDC_CELL_DELETE));
             ClickRow(p, 0);
             ClickItem(p, IDC_CELL_DELETE);
         },
         2,
         std::string(1, '\0'),
         {"○|1", "×|-2"}},
        {"nothing selected, the buttons do nothing",
         2,
         Stored("○\t1"),
         [](CTableCellProperty& p, CPropertySheet&) {
             // No row is selected when the page opens, even with an item in the list, so these
             // four buttons start out disabled.
             for (int nID : {IDC_CELL_MODIFY, IDC_CELL_MOVE_UP, IDC_CELL_MOVE_DOWN, IDC_CELL_DELETE})
                 EXPECT_FALSE(ItemEnabled(p, nID)) << nID;
         },
         2,
         Stored("○\t1"),
         {"○|1"}},
        // A damaged block without its NUL shows what it holds; untouched,
        // it stays as it was.
        {"a block without its NUL",
         2,
         std::string("AB\t5"),
         [](CTableCellProperty&, CPropertySheet&) {},
         2,
         std::string("AB\t5"),
         {"AB|5"}},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        // A fresh document for each row, so that no type, list or selection is left over from the
        // one before.
        NewDocument();
        MakeTable();
        COlvoObject* pCell = Cell(1);
        pCell->SetSelect(true);
        pCell->SetAutoExpandRaw(r.nType);
        // Both sums start switched on; otherwise the checks at the end could not tell a page that
        // clears them from one that leaves them alone.
        pCell->m_ObjectData.Property.TextBox.HorzSum.Calc = TRUE;
        pCell->m_ObjectData.Property.TextBox.VertSum.Calc = TRUE;
        // For an empty string SetBlock is not called at all, so the cell has no block rather than
        // one of zero length.
        if (!r.block.empty())
            SetBlock(*pCell, r.block);
        std::vector<std::string> shown;
        EXPECT_EQ(RunCells<CTableCellProperty>([&](CTableCellProperty& page, CPropertySheet& sheet) {
                      // Read before the work runs, so that shown holds what the stored block gave
                      // and not the result of the edits.
                      shown = Rows(page);
                      r.work(page, sheet);
                      Ok(sheet);
                  }),
                  IDOK);
        EXPECT_EQ(shown, r.shownBefore);
        EXPECT_EQ(pCell->GetAutoExpandRaw(), r.nExpectedType);
        // Type and list are stored apart: "text only again" ends with type 0 while its list is
        // still there, byte for byte.
        EXPECT_EQ(BlockOf(*pCell), r.expectedBlock);
        // BlockOf gives an empty string for a null pointer whatever the size field says. Checking
        // the field as well catches a size left behind without its block.
        EXPECT_EQ(pCell->m_ObjectData.InherentDataSize, r.expectedBlock.size());
        // A type with marks switches the sums off.
        EXPECT_EQ(pCell->m_ObjectData.Property.TextBox.HorzSum.Calc != FALSE, r.nExpectedType == 0);
        EXPECT_EQ(pCell->m_ObjectData.Property.TextBox.VertSum.Calc != FALSE, r.nExpectedType == 0);
    }
}

TEST_F(CellPagesTest, TheListShowsMarksAndRightAlignedPointsAndReadsBackOnTheNextOpening)
{
    MakeTable();
    Cell(0)->SetSelect(true);
    SetBlock(*Cell(0), Stored("◎\t10\n×\t-3"));
    std::vector<std::string> headings;
    int nPointsFormat = -1;
    bool bShot = false;
    RunCells<CTableCellProperty>([&](CTableCellProperty& page, CPropertySheet& sheet) {
        auto* pList = static_cast<CListCtrl*>(page.GetDlgItem(IDC_CELL_MARKS));
        for (int i = 0; i < 2; ++i)
        {
            char text[32] = {};
            LVCOLUMN column{};
            // GetColumn fills only the parts named in the mask, and the heading only into a buffer
            // the caller supplies.
            column.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH;
            column.pszText = text;
            column.cchTextMax = sizeof text;
            pList->GetColumn(i, &column);
            headings.push_back(U(CString(text)) + "/" + std::to_string(column.cx));
            // The mask drops the other format bits, so only the alignment is compared.
            if (i == 1)
                nPointsFormat = column.fmt & LVCFMT_JUSTIFYMASK;
        }
        ClickRow(page, 1);
        bShot = SaveDialogScreenshot(sheet, QStringLiteral(TIVANE_BINARY_DIR "/ui-properties-table-cell-546.png"));
        // Row 1, the × item, is selected by the click above and goes. The second opening must then
        // show only ◎|10, read back from what OK stored.
        ClickItem(page, IDC_CELL_DELETE);
        Ok(sheet);
    });
    EXPECT_TRUE(bShot);
    EXPECT_EQ(headings, (std::vector<std::string>{"マーク/48", "点数/48"}));
    EXPECT_EQ(nPointsFormat, LVCFMT_RIGHT);
    std::vector<std::string> shown;
    RunCells<CTableCellProperty>([&](CTableCellProperty& page, CPropertySheet& sheet) {
        shown = Rows(page);
        sheet.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(shown, (std::vector<std::string>{"◎|10"}));
}

TEST_F(CellPagesTest, TwoCellsWithDifferentListsShowNoneAndKeepThemUnlessTheListIsTouched)
{
    struct Row
    {
        const char* name;
        bool bAdd;
    } rows[] = {{"untouched", false}, {"an item added", true}};
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        NewDocument();
        MakeTable();
        // Cells 0 and 2 are selected with cell 1 between them left out, which shows that a write
        // reaches the selected cells and no others.
        Cell(0)->SetSelect(true);
        Cell(2)->SetSelect(true);
        Cell(0)->SetAutoExpandRaw(1);
        Cell(2)->SetAutoExpandRaw(2);
        SetBlock(*Cell(0), Stored("○\t1"));
        SetBlock(*Cell(2), Stored("×\t-1"));
        // Must come before the snapshot: the frame page's refit on OK would otherwise count as a
        // change made by the cell page.
        RefitByTheFramePage();
        const std::vector<std::string> before = CellBytes();
        int nType = 0;
        // Starts with a row the page cannot show, so an empty result proves that the list was read
        // and found empty.
        std::vector<std::string> shown{"?"};
        RunCells<CTableCellProperty>([&](CTableCellProperty& page, CPropertySheet& sheet) {
            nType = CheckedType(page);
            shown = Rows(page);
            EXPECT_EQ(page.GetSingleCell(), nullptr);
            if (r.bAdd)
            {
                AnswerMarkDialog(&sheet, "△", "0");
                ClickItem(page, IDC_CELL_ADD);
            }
            Ok(sheet);
        });
        // The cells disagree, with types 1 and 2 and different lists, so no type is checked and no
        // item is shown.
        EXPECT_EQ(nType, -1);
        EXPECT_TRUE(shown.empty());
        if (!r.bAdd)
        {
            EXPECT_EQ(FirstChangedCell(before), -1);
            continue;
        }
        // Once touched, the list shown replaces both stored lists. It started out empty, so △ is
        // all that remains: neither ○ nor × survives, and both cells end with type 2, also the one
        // that had 1.
        for (int i : {0, 2})
        {
            EXPECT_EQ(BlockOf(*Cell(i)), Stored("△\t0")) << i;
            EXPECT_EQ(Cell(i)->GetAutoExpandRaw(), 2u) << i;
        }
        // The cell left out keeps its empty list.
        EXPECT_EQ(BlockOf(*Cell(1)), std::string());
    }
}

TEST_F(CellPagesTest, CancelAfterWorkingEveryControlLeavesEveryCellAsItWas)
{
    MakeTable();
    Cell(4)->SetSelect(true);
    Cell(4)->SetAutoExpandRaw(1);
    SetBlock(*Cell(4), Stored("○\t1\n×\t-2\n△\t0"));
    const std::vector<std::string> before = CellBytes();
    // The table's own record is kept as well, since CellBytes covers only its cells.
    const ObjectData table = m_pTable->m_ObjectData;
    EXPECT_EQ(RunCells<CTableCellProperty>([&](CTableCellProperty& page, CPropertySheet& sheet) {
                  ClickBox(page, IDC_CELL_TEXT_ONLY);
                  AnswerMarkDialog(&sheet, "◎", "5");
                  ClickItem(page, IDC_CELL_ADD);
                  AnswerMarkDialog(&sheet, "☆", "-9");
                  // No row has been clicked so far: Modify works on the item that Add has just put
                  // in and left selected. The same goes for the step up after it.
                  ClickItem(page, IDC_CELL_MODIFY);
                  ClickItem(page, IDC_CELL_MOVE_UP);
                  ClickRow(page, 0);
                  ClickItem(page, IDC_CELL_MOVE_DOWN);
                  ClickItem(page, IDC_CELL_DELETE);
                  ClickItem(sheet, IDCANCEL);
              }),
              IDCANCEL);
    EXPECT_EQ(FirstChangedCell(before), -1);
    EXPECT_EQ(FirstDifference(m_pTable->m_ObjectData, table), -1);
}

// The rows run in order on one table and build on each other. "Ctrl held" switches the display on,
// "a later opening" relies on that, and "two cells" shows that the shares stay hidden for a pair
// even then.
TEST_F(CellPagesTest, SharesShowOnceCtrlWasHeldAndOnlyForASingleCell)
{
    MakeTable(3, 3);
    // Row 1 of the first column: 33.33 % wide, 25.05 % high.
    TableCellEntry* pEntry = m_pTable->GetCellEntry(3);
    ASSERT_NE(pEntry, nullptr);
    pEntry->WidthShare = 3333;
    pEntry->HeightShare = 2505;
    struct Row
    {
        const char* name;
        bool bCtrl;
        bool bTwo;
        std::string width;
        std::string height;
    } rows[] = {
        {"before Ctrl", false, false, "", ""},
        {"Ctrl held", true, false, "幅　: 33.33 %", "高さ: 25.05 %"},
        {"a later opening", false, false, "幅　: 33.33 %", "高さ: 25.05 %"},
        {"two cells", false, true, "", ""},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        Cell(3)->SetSelect(true);
        // Selects the second cell or clears it again, so each row sets its own selection although
        // the table is shared.
        Cell(5)->SetSelect(r.bTwo);
        std::string width = "?", height = "?";
        RunCells<CTableCellProperty>(
            [&](CTableCellProperty& page, CPropertySheet& sheet) {
                width = U(ItemText(page, IDC_CELL_WIDTH_SHARE));
                height = U(ItemText(page, IDC_CELL_HEIGHT_SHARE));
                if (r.bCtrl)
                    SaveDialogScreenshot(sheet,
                                         QStringLiteral(TIVANE_BINARY_DIR "/ui-properties-table-cell-shares.png"));
                sheet.EndDialog(IDCANCEL);
            },
            r.bCtrl);
        EXPECT_EQ(width, r.width);
        EXPECT_EQ(height, r.height);
    }
}

// Shares are whole hundredths of a percent. 2505 splits into 25 and 5, and the 5 has to be padded
// to "05": "25.5" would read as 25.50. A share under one percent keeps its zero in front, so 7
// gives "0.07".
TEST(CellShareText, HundredthsKeepTheirLeadingZero)
{
    const struct
    {
        int nShare;
        const char* text;
    } rows[] = {{2500, "25.00"}, {2505, "25.05"}, {3333, "33.33"}, {10000, "100.00"}, {7, "0.07"}};
    for (const auto& r : rows)
        EXPECT_EQ(std::string(FormatSharePercent(r.nShare).GetString()), r.text) << r.nShare;
}

TEST_F(CellPagesTest, AChangedListSurvivesASaveAndReopen)
{
    MakeTable(2, 2);
    Cell(3)->SetSelect(true);
    SetBlock(*Cell(3), Stored("○\t1"));
    RunCells<CTableCellProperty>([&](CTableCellProperty& page, CPropertySheet& sheet) {
        AnswerMarkDialog(&sheet, "◎", "-10");
        ClickItem(page, IDC_CELL_ADD);
        Ok(sheet);
    });
    // Checked before saving, so that a difference after reopening can only come from the file's
    // way out and back.
    ASSERT_EQ(BlockOf(*Cell(3)), Stored("○\t1\n◎\t-10"));

    CScratchFolder scratch;
    const CString path = scratch.Path("cells.tvx");
    ASSERT_TRUE(Doc().OnSaveDocument(path));
    COlvoDoc reopened;
    // The document is a local object, so it must not delete itself when it is closed.
    reopened.m_bAutoDelete = FALSE;
    ASSERT_TRUE(reopened.OnOpenDocument(path));
    COlvoObject* pTable = nullptr;
    for (COlvoObject* p = reopened.GetPage(0)->GetFirstObject(); p != nullptr; p = p->GetNext())
        if (p->IsTable(true))
            pTable = p;
    ASSERT_NE(pTable, nullptr);
    // Row and column 1 of a 2 x 2 table is the cell edited above as Cell(3).
    const COlvoObject* pCell = pTable->GetCell(1, 1);
    ASSERT_NE(pCell, nullptr);
    EXPECT_EQ(BlockOf(*pCell), Stored("○\t1\n◎\t-10"));
    EXPECT_EQ(pCell->GetAutoExpandRaw(), 2u);
    // A cell without a list comes back without a block, not with a lone NUL.
    EXPECT_EQ(BlockOf(*pTable->GetCell(0, 0)), std::string());
}

TEST_F(CellPagesTest, ATablesFontPageSaysFontsGoByCellAndChangesNothing)
{
    MakeTable();
    // The table itself is selected here and not its cells, so the test uses RunPage instead of
    // RunCells.
    m_pTable->SetSelect(true);
    const std::vector<BYTE> before = RecordBytes(*m_pTable);
    const std::vector<std::string> cells = CellBytes();
    std::string note;
    bool bShot = false;
    EXPECT_EQ(RunPage<CTableSheetFont>([&](CTableSheetFont& page, CPropertySheet& sheet) {
                  note = U(ItemText(page, IDC_TABLE_FONT_NOTE));
                  EXPECT_FALSE(page.CanResetToStyle());
                  bShot = SaveDialogScreenshot(sheet,
                                               QStringLiteral(TIVANE_BINARY_DIR "/ui-properties-table-font-827.png"));
                  // Closed by OK and not Cancel, so the unchanged bytes below show that the page
                  // itself writes nothing.
                  Ok(sheet);
              }),
              IDOK);
    EXPECT_EQ(note, "表のフォントは、セルごとに設定します。");
    EXPECT_TRUE(bShot);
    EXPECT_EQ(RecordBytes(*m_pTable), before);
    EXPECT_EQ(FirstChangedCell(cells), -1);
}

// ---------------------------------------------------------------- split cells

TEST_F(CellPagesTest, SplitCellsOffersMergingOnlyForSeveralMergeableCells)
{
    // nEach and bEnabled are the state expected on opening, the rest from nColumns on the result
    // after OK. The two are separate: three cells that cannot be merged have "each" checked but
    // disabled, while a single cell has it unchecked and disabled.
    struct Row
    {
        const char* name;
        int nCells;
        bool bCanMerge;
        std::function<void(CDialog&)> work;
        int nEach;
        bool bEnabled;
        int nColumns;
        int nRows;
        bool bMergeFirst;
    } rows[] = {
        {"one cell", 1, true, [](CDialog&) {}, BST_UNCHECKED, false, 2, 1, false},
        {"several mergeable, merged first", 4, true,
         [](CDialog& d) {
             TypeInto(d, IDC_SPLIT_COLUMNS, "3");
             TypeInto(d, IDC_SPLIT_ROWS, "32");
             ClickBox(d, IDC_SPLIT_MERGE_FIRST);
         },
         BST_CHECKED, true, 3, 32, true},
        {"several mergeable, each", 2, true, [](CDialog& d) { TypeInto(d, IDC_SPLIT_ROWS, "4"); }, BST_CHECKED, true, 2,
         4, false},
        {"several not mergeable", 3, false, [](CDialog&) {}, BST_CHECKED, false, 2, 1, false},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        CSplitCellsDialog dlg;
        // Both must be set before the dialog runs, since they decide how its boxes look when it
        // opens.
        dlg.m_nSelectedCells = r.nCells;
        dlg.m_bCanMerge = r.bCanMerge;
        int nEach = -1, nMerge = -1;
        bool bEach = true, bMerge = true;
        std::string columns, rowsText;
        const INT_PTR nResult = RunModal(dlg, [&] {
            // Everything is read before the row's work types or clicks, so these are the starting
            // values. The dialog's members are compared only after OK.
            nEach = CheckState(dlg, IDC_SPLIT_EACH);
            nMerge = CheckState(dlg, IDC_SPLIT_MERGE_FIRST);
            bEach = ItemEnabled(dlg, IDC_SPLIT_EACH);
            bMerge = ItemEnabled(dlg, IDC_SPLIT_MERGE_FIRST);
            columns = U(ItemText(dlg, IDC_SPLIT_COLUMNS));
            rowsText = U(ItemText(dlg, IDC_SPLIT_ROWS));
            if (r.nCells == 4)
                SaveDialogScreenshot(dlg, QStringLiteral(TIVANE_BINARY_DIR "/ui-properties-split-cells-477.png"));
            r.work(dlg);
            ClickItem(dlg, IDOK);
        });
        ASSERT_EQ(nResult, IDOK);
        EXPECT_EQ(columns, "2");
        EXPECT_EQ(rowsText, "1");
        EXPECT_EQ(nEach, r.nEach);
        EXPECT_EQ(nMerge, BST_UNCHECKED);
        EXPECT_EQ(bEach, r.bEnabled);
        EXPECT_EQ(bMerge, r.bEnabled);
        // A field left alone keeps its starting value: the row that types only 4 rows still gives
        // 2 columns.
        EXPECT_EQ(dlg.m_nColumns, r.nColumns);
        EXPECT_EQ(dlg.m_nRows, r.nRows);
        EXPECT_EQ(dlg.m_bMergeFirst, r.bMergeFirst);
    }
}

// The numbers tried lie just outside the range, 0 below 1 and 33 above 32, along with each field
// left empty.
TEST_F(CellPagesTest, SplitCellsRefusesAnEmptyOrOutOfRangeCountAndStays)
{
    struct Row
    {
        const char* name;
        int nID;
        const char* typed;
    } rows[] = {
        {"no columns", IDC_SPLIT_COLUMNS, ""},
        {"no rows", IDC_SPLIT_ROWS, ""},
        {"zero columns", IDC_SPLIT_COLUMNS, "0"},
        {"33 rows", IDC_SPLIT_ROWS, "33"},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        // One capture for each row, so the count below covers this row's refusal alone.
        CMessageCapture messages;
        CSplitCellsDialog dlg;
        bool bStayed = false;
        bool bFocused = false;
        const INT_PTR nResult = RunModal(dlg, [&] {
            TypeInto(dlg, r.nID, r.typed);
            ClickItem(dlg, IDOK);
            PumpPending();
            // The refused OK must leave the dialog open, with the focus back in the field that was
            // wrong. Both are noted before the field is corrected, because the second OK closes
            // the dialog.
            bStayed = dlg.GetSafeHwnd() != nullptr && dlg.GetWidget()->isVisible();
            bFocused = ItemWidget(dlg, r.nID)->hasFocus();
            // Put right, OK goes through.
            TypeInto(dlg, r.nID, "5");
            ClickItem(dlg, IDOK);
        });
        EXPECT_TRUE(bStayed);
        EXPECT_TRUE(bFocused);
        // Exactly one message: the corrected OK must not add another. The ASSERT also guards the
        // index on the next line.
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(U(CString(messages[0].c_str())), "1 から 32 までの整数を入力してください。");
        ASSERT_EQ(nResult, IDOK);
        EXPECT_EQ(r.nID == IDC_SPLIT_COLUMNS ? dlg.m_nColumns : dlg.m_nRows, 5);
    }
}

} // namespace cell_pages_test
