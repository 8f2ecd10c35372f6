// The formula dialog over a real table: what the selected cells share opens
// enabled, what they do not is disabled, indeterminate or empty; typing
// ticks the sum; OK refuses rows and columns outside the cell's reach and
// writes the sums of every selected cell, leaving alone what was not shown.
#include "ui/dialogs/FormulaDialog.h"
#include "framework/win/Button.h"
#include "framework/win/Edit.h"
#include "model/element/ObjectData.h"
#include "model/element/OlvoObject.h"
#include "model/style/StyleTable.h"
#include "resources/Program/ProgramDialogs.h"
#include "resources/Program/ValueDialogs.h"
#include "tests/support/DialogInput.h"
#include "tests/support/Japanese.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/ProgramStrings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace formula_dialog_test
{

namespace
{

// The sum settings of one cell, as the tests write and read them. The ranges are zero-based and
// include both ends, while the dialog's edits count from 1: rows {0, 2} appear as "1" and "3". The
// rows go with the vert flag and the cols with the horz flag.
struct CellSums
{
    bool vert = false, horz = false;
    std::pair<int, int> rows{0, 0}, cols{0, 0};
};

// Tests prepare cells with Select, open the dialog over the table, work its controls inside the
// RunModal callback and read the cells back with SumsOf. Cells are addressed by column first, then
// row, both from zero.
class FormulaDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        RegisterProgramDialogs();
        m_table = std::make_unique<COlvoObject>(ElementKind::Table, &m_styles);
        m_table->SetID(1);
        m_table->SetTableSize(5, 6, true);
        // The size is 5 columns by 6 rows, so (4, 5) is the last cell. Finding it confirms the
        // order of the two size arguments.
        ASSERT_NE(m_table->GetCell(4, 5), nullptr);
    }

    // The pointer is dereferenced unchecked, so callers have to stay within the 5 by 6 table.
    COlvoObject& Cell(int col, int row) { return *m_table->GetCell(col, row); }

    // Writes the cell's sums and then selects it. Repeated calls build up a selection of several
    // cells.
    void Select(int col, int row, const CellSums& sums)
    {
        COlvoObject& cell = Cell(col, row);
        cell.SetVertSum(sums.vert);
        cell.SetHorzSum(sums.horz);
        // The row range travels through the HorzSumRange pair and the column range through
        // VertSumRange, crosswise to the flags. SumsOf reads them back the same way, and changing
        // one side alone would swap the ranges.
        cell.SetHorzSumRange(sums.rows.first, sums.rows.second);
        cell.SetVertSumRange(sums.cols.first, sums.cols.second);
        m_table->SelectCellAt(col, row, true);
    }

    CellSums SumsOf(int col, int row)
    {
        CellSums s;
        COlvoObject& cell = Cell(col, row);
        s.vert = cell.IsVertSum();
        s.horz = cell.IsHorzSum();
        cell.GetHorzSumRange(s.rows.first, s.rows.second);
        cell.GetVertSumRange(s.cols.first, s.cols.second);
        return s;
    }

    // Declared before the table, which is given its address, so the table is destroyed first.
    CStyleTable m_styles;
    std::unique_ptr<COlvoObject> m_table;
    ProgramStrings m_strings;
    CMessageCapture m_messages;
};

// What one open shows: enabled, check state and texts of a sum's controls.
struct Shown
{
    bool enabled;
    UINT check;
    // These point into buffers that ShownOf reuses, so they hold only until its next call.
    const char *first, *last;
    bool editsEnabled;
};

Shown ShownOf(CDialog& dlg, int check, int first, int last)
{
    // Static, so the returned pointers stay valid after the function ends. The next call
    // overwrites both strings.
    static std::string texts[2];
    CString a, b;
    dlg.GetDlgItemText(first, a);
    dlg.GetDlgItemText(last, b);
    texts[0] = a.GetString();
    texts[1] = b.GetString();
    return {dlg.GetDlgItem(check)->IsWindowEnabled() != FALSE, dlg.IsDlgButtonChecked(check), texts[0].c_str(),
            texts[1].c_str(), dlg.GetDlgItem(first)->IsWindowEnabled() != FALSE};
}

TEST_F(FormulaDialogTest, OpensOnWhatTheSelectedCellsShare)
{
    struct Row
    {
        const char* name;
        std::vector<std::pair<std::pair<int, int>, CellSums>> cells; // (col, row), sums
        // The shared row or column of the selection, or -1 where the selected cells differ.
        int row, column;
        bool vertEnabled;
        UINT vertCheck;
        // An edit shows a value only if the selected cells agree on it. Column ranges {0, 0} and
        // {0, 1} give "1" for the first column and an empty last one. A range reaching past the
        // cell is cut: for the cell in row 3, rows {1, 7} show as "2" and "3", since only three
        // rows lie above it.
        const char *firstRow, *lastRow;
        bool rowEditsEnabled;
        bool horzEnabled;
        UINT horzCheck;
        const char *firstCol, *lastCol;
    } rows[] = {
        {"row_3_column_2",
         {{{2, 3}, {true, false, {0, 2}, {0, 0}}}},
         3,
         2,
         true,
         BST_CHECKED,
         "1",
         "3",
         true,
         true,
         BST_UNCHECKED,
         "1",
         "1"},
        // An end row at or past the cell's own row shows as the last allowed.
        {"end_row_beyond_the_cell",
         {{{2, 3}, {true, false, {1, 7}, {0, 0}}}},
         3,
         2,
         true,
         BST_CHECKED,
         "2",
         "3",
         true,
         true,
         BST_UNCHECKED,
         "1",
         "1"},
        {"first_row_and_column",
         {{{0, 0}, {}}},
         0,
         0,
         false,
         BST_UNCHECKED,
         "",
         "",
         false,
         false,
         BST_UNCHECKED,
         "",
         ""},
        // One row above: the range can only be that row, the check stays free.
        {"second_row", {{{3, 1}, {}}}, 1, 3, true, BST_UNCHECKED, "1", "1", false, true, BST_UNCHECKED, "1", "1"},
        {"several_rows_one_column",
         {{{2, 1}, {true, false, {0, 0}, {0, 0}}}, {{2, 4}, {true, false, {1, 3}, {0, 1}}}},
         -1,
         2,
         false,
         BST_UNCHECKED,
         "",
         "",
         false,
         true,
         BST_UNCHECKED,
         "1",
         ""},
        {"flags_differ_in_one_row",
         {{{1, 4}, {false, true, {0, 2}, {0, 0}}}, {{3, 4}, {true, false, {0, 2}, {0, 2}}}},
         4,
         -1,
         true,
         BST_INDETERMINATE,
         "1",
         "3",
         true,
         false,
         BST_UNCHECKED,
         "",
         ""},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        // Run again for each row to get a new table, since the selection and sums of the previous
        // row would otherwise still be there.
        SetUp();
        for (const auto& [at, sums] : r.cells)
            Select(at.first, at.second, sums);
        CFormulaDialog dlg(m_table.get());
        Shown vert{}, horz{};
        std::string vf, vl, hf, hl;
        RunModal(dlg, [&] {
            vert = ShownOf(dlg, IDC_FORMULA_VERT_SUM, IDC_FORMULA_FIRST_ROW, IDC_FORMULA_LAST_ROW);
            // Copied into strings at once, because the next ShownOf call reuses the buffers behind
            // vert.first and vert.last.
            vf = vert.first;
            vl = vert.last;
            horz = ShownOf(dlg, IDC_FORMULA_HORZ_SUM, IDC_FORMULA_FIRST_COLUMN, IDC_FORMULA_LAST_COLUMN);
            hf = horz.first;
            hl = horz.last;
            dlg.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(dlg.GetRow(), r.row);
        EXPECT_EQ(dlg.GetColumn(), r.column);
        EXPECT_EQ(vert.enabled, r.vertEnabled);
        EXPECT_EQ(vert.check, r.vertCheck);
        EXPECT_EQ(vf, r.firstRow);
        EXPECT_EQ(vl, r.lastRow);
        EXPECT_EQ(vert.editsEnabled, r.rowEditsEnabled);
        EXPECT_EQ(horz.enabled, r.horzEnabled);
        EXPECT_EQ(horz.check, r.horzCheck);
        EXPECT_EQ(hf, r.firstCol);
        EXPECT_EQ(hl, r.lastCol);
    }
}

TEST_F(FormulaDialogTest, AnEndRowPastTheCellIsRefusedThenACorrectedOneIsStored)
{
    Select(2, 3, {});
    CFormulaDialog dlg(m_table.get());
    bool bTicked = false, bOpenAfterRefusal = false, bFocused = false;
    int nSelStart = -1, nSelEnd = -1;
    const INT_PTR nResult = RunModal(dlg, [&] {
        // The cell is in row index 3, so rows 1 to 3 lie above it as the dialog counts. 4 would be
        // the cell's own row and is refused.
        TypeInto(dlg, IDC_FORMULA_LAST_ROW, "4");
        bTicked = dlg.IsDlgButtonChecked(IDC_FORMULA_VERT_SUM) == BST_CHECKED;
        ClickItem(dlg, IDOK);
        // Counts the messages captured by this point, so it is true when the first OK produced
        // exactly one.
        bOpenAfterRefusal = m_messages.size() == 1;
        auto* pEdit = static_cast<CEdit*>(dlg.GetDlgItem(IDC_FORMULA_LAST_ROW));
        bFocused = dlg.GetWidget()->focusWidget() == pEdit->GetWidget();
        // After the refusal the faulty edit should hold the focus with its text selected, ready to
        // be typed over. "4" is one character, so the selection runs from 0 to 1.
        pEdit->GetSel(nSelStart, nSelEnd);
        TypeInto(dlg, IDC_FORMULA_FIRST_ROW, "2");
        TypeInto(dlg, IDC_FORMULA_LAST_ROW, "3");
        // Only the last column is typed. The first keeps the "1" it opened with, so the stored
        // columns become (0, 1).
        TypeInto(dlg, IDC_FORMULA_LAST_COLUMN, "2");
        ClickItem(dlg, IDOK);
    });
    EXPECT_TRUE(bTicked);
    EXPECT_TRUE(bOpenAfterRefusal);
    EXPECT_TRUE(bFocused);
    EXPECT_EQ(nSelStart, 0);
    EXPECT_EQ(nSelEnd, 1);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], J("指定された行が不正です。\n行は、1 から 3 の間でなければなりません。").GetString());
    EXPECT_EQ(nResult, IDOK);
    const CellSums s = SumsOf(2, 3);
    EXPECT_TRUE(s.vert);
    EXPECT_TRUE(s.horz); // typing in a column edit ticked it
    // The typed rows 2 and 3 are stored one lower, as indexes 1 and 2.
    EXPECT_EQ(s.rows, std::make_pair(1, 2));
    EXPECT_EQ(s.cols, std::make_pair(0, 1));
}

TEST_F(FormulaDialogTest, AColumnOfZeroIsRefusedWithTheColumnText)
{
    // Column index 3 has three columns to its left, which gives the 1 to 3 in the expected text.
    // Here 0 tests the lower end of that range.
    Select(3, 2, {});
    CFormulaDialog dlg(m_table.get());
    RunModal(dlg, [&] {
        TypeInto(dlg, IDC_FORMULA_FIRST_COLUMN, "0");
        ClickItem(dlg, IDOK);
        // The refused OK leaves the dialog open, so it is ended here to let RunModal return.
        dlg.EndDialog(IDCANCEL);
    });
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], J("指定された列が不正です。\n列は、1 から 3 の間でなければなりません。").GetString());
    EXPECT_FALSE(SumsOf(3, 2).horz);
}

TEST_F(FormulaDialogTest, OkLeavesWhatTheCellsDidNotShare)
{
    // Cells of two rows in one column: the row sums stay as each cell has
    // them; the column sum is written to both, its differing first column
    // left as each has it.
    Select(2, 1, {true, false, {0, 0}, {0, 1}});
    // Against the first cell, the first column differs (0 and 1) while the last is 1 in both. OK
    // may therefore write the last column, but has no common value for the first.
    Select(2, 4, {false, false, {1, 3}, {1, 1}});
    CFormulaDialog dlg(m_table.get());
    const INT_PTR nResult = RunModal(dlg, [&] {
        // Both cells start without a column sum, so the box opens clear and one click ticks it for
        // both.
        ClickItem(dlg, IDC_FORMULA_HORZ_SUM);
        ClickItem(dlg, IDOK);
    });
    ASSERT_EQ(nResult, IDOK);
    EXPECT_TRUE(m_messages.empty());
    const CellSums a = SumsOf(2, 1), b = SumsOf(2, 4);
    EXPECT_TRUE(a.vert);
    EXPECT_FALSE(b.vert);
    EXPECT_EQ(a.rows, std::make_pair(0, 0));
    EXPECT_EQ(b.rows, std::make_pair(1, 3));
    EXPECT_TRUE(a.horz);
    EXPECT_TRUE(b.horz);
    EXPECT_EQ(a.cols, std::make_pair(0, 1));
    EXPECT_EQ(b.cols, std::make_pair(1, 1));
}

TEST_F(FormulaDialogTest, AnIndeterminateFlagStaysAsEachCellHasIt)
{
    // The two cells share row 4 and the row range {0, 2} but not the vert flag, so the box opens
    // indeterminate. OK is clicked without touching it, and a plain yes or no written to both
    // would break one of the two flag checks.
    Select(1, 4, {false, false, {0, 2}, {0, 0}});
    Select(3, 4, {true, false, {0, 2}, {0, 2}});
    CFormulaDialog dlg(m_table.get());
    RunModal(dlg, [&] { ClickItem(dlg, IDOK); });
    EXPECT_FALSE(SumsOf(1, 4).vert);
    EXPECT_TRUE(SumsOf(3, 4).vert);
    EXPECT_EQ(SumsOf(1, 4).rows, std::make_pair(0, 2));
}

TEST_F(FormulaDialogTest, Screenshot)
{
    // Both sums are on, in a cell with rows above it and columns to its left, so the picture shows
    // both groups enabled and filled.
    Select(2, 3, {true, true, {0, 2}, {0, 1}});
    CFormulaDialog dlg(m_table.get());
    bool bSaved = false;
    RunModal(dlg, [&] {
        bSaved = SaveDialogScreenshot(dlg, QStringLiteral(TIVANE_BINARY_DIR "/ui-dialogs-formula.png"));
        dlg.EndDialog(IDCANCEL);
    });
    EXPECT_TRUE(bSaved);
}

} // namespace

} // namespace formula_dialog_test
