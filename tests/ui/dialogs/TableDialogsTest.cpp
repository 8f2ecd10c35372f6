// The table and Gantt chart dialogs driven through their real controls: the
// table sample's grid and the cell limit, the Gantt dialogs' coupled units,
// format lists, task count checks and samples.
#include "ui/dialogs/TableDialogs.h"

#include "framework/core/MessageBoxCore.h"
#include "framework/gdi/EmfPlayer.h"
#include "framework/gdi/MetaFileDC.h"
#include "framework/win/ComboBox.h"
#include "framework/win/Edit.h"
#include "resources/Program/OperationDialogs.h"
#include "resources/Program/ProgramDialogs.h"
#include "tests/support/DialogInput.h"
#include "tests/support/GdiTestSupport.h"
#include "tests/support/Japanese.h"
#include "tests/support/KeyInput.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/ProgramStrings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace table_dialogs_test
{

namespace
{

// The cells one by one, as rectangles sharing their borders.
void DrawCellByCell(CDC* pDC, const RECT& rcFrame, int nRows, int nColumns)
{
    // The margin is 5 pixels on each side: a 60 by 40 frame leaves 50 by 30, and a 10 by 10 frame
    // leaves nothing. This plain version is the reference that DrawTableSample has to match.
    const CRect rc(rcFrame.left + 5, rcFrame.top + 5, rcFrame.right - 5, rcFrame.bottom - 5);
    // Whole pixels only, and zero when there are more cells than pixels: 45 columns in 30 pixels
    // give cx = 0, so all columns fall on the same x. Both counts must be at least 1, as they are
    // divisors.
    const int cx = rc.Width() / nColumns, cy = rc.Height() / nRows;
    // Half of the pixels left over goes in front, which centres the grid. For a 61 by 47 frame
    // with 3 rows and 4 columns the inside is 51 by 37, the cells are 12 by 12, and the remainders
    // 3 and 1 shift the grid by 1 and 0. Rectangle leaves out its right and bottom edge, so the +
    // 1 below puts each cell's far border on the next cell's near one.
    const int x0 = rc.left + rc.Width() % nColumns / 2, y0 = rc.top + rc.Height() % nRows / 2;
    for (int r = 0; r < nRows; ++r)
        for (int c = 0; c < nColumns; ++c)
            pDC->Rectangle(x0 + c * cx, y0 + r * cy, x0 + (c + 1) * cx + 1, y0 + (r + 1) * cy + 1);
}

TEST(TableSample, DrawsTheSamePixelsAsOneRectanglePerCell)
{
    struct Row
    {
        int w, h, rows, columns;
    } rows[] = {
        {60, 40, 2, 2},  {61, 47, 3, 4},  {73, 52, 1, 1},   {50, 30, 7, 5},
        {40, 30, 30, 2}, {40, 30, 2, 45}, {40, 30, 40, 40}, // more cells than pixels
        {12, 12, 3, 3},  {10, 10, 2, 2},                    // nothing left inside the margin
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.w) + "x" + std::to_string(row.h) + " " + std::to_string(row.rows) + "x" +
                     std::to_string(row.columns));
        // The surfaces are 4 pixels larger than the frame, which starts at 2, 2. That leaves a 2
        // pixel rim all round, where drawing outside the frame would show up as a difference too.
        RasterFixture lines(row.w + 4, row.h + 4, RGB(192, 192, 192));
        RasterFixture cells(row.w + 4, row.h + 4, RGB(192, 192, 192));
        const RECT frame{2, 2, 2 + row.w, 2 + row.h};
        DrawTableSample(&lines.dc, frame, row.rows, row.columns);
        DrawCellByCell(&cells.dc, frame, row.rows, row.columns);
        EXPECT_EQ(DifferingPixels(lines.Pixels(), cells.Pixels()), 0);
    }
}

// Each keystroke redraws the sample: its drawing grows with rows plus
// columns, not with their product, so the largest table the edits allow
// (10^8 cells) draws at once.
TEST(TableSample, DrawingGrowsWithRowsPlusColumns)
{
    // A metafile stores the drawing calls themselves, so its size measures how much was drawn,
    // whatever the speed of the machine.
    CMetaFileDC recorder;
    ASSERT_TRUE(recorder.CreateEnhanced(nullptr, nullptr, nullptr, nullptr));
    DrawTableSample(&recorder, RECT{0, 0, 640, 480}, 300, 300);
    const HENHMETAFILE hMeta = recorder.CloseEnhanced();
    ASSERT_NE(hMeta, nullptr);
    // With no buffer the call returns the size in bytes that the metafile needs.
    const UINT nBytes = GetEnhMetaFileBits(hMeta, 0, nullptr);
    DeleteEnhMetaFile(hMeta);
    // The limit is 64 x 616 = 39424 bytes. One record for each of the 90000 cells could not fit,
    // since a metafile record takes at least 8 bytes.
    EXPECT_LT(nBytes, 64u * (300 + 300 + 16));

    // At this size the cells are far smaller than a pixel, and the sample must still leave black
    // on the surface.
    RasterFixture raster(240, 140, RGB(192, 192, 192));
    DrawTableSample(&raster.dc, RECT{0, 0, 240, 140}, 9999, 9999);
    EXPECT_GT(raster.Count(RGB(0, 0, 0), 240, 140), 0);
}

// Replaces the message box for the length of each test, so that a refused input is logged in
// m_boxes and answered with IDOK instead of waiting for a user.
class OperationDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        RegisterProgramDialogs();
        m_previous = SetMessageBoxHook([this](const CString& text, const CString&, UINT) {
            m_boxes.push_back(U(text));
            return IDOK;
        });
    }
    // The hook holds this fixture's address, so it must be gone before the fixture is destroyed.
    void TearDown() override { SetMessageBoxHook(m_previous); }

    // Moves a closed drop-down list to an item with the arrow keys.
    static void Choose(CDialog& dlg, int nID, int nIndex)
    {
        // The cast is not checked, so nID must be the id of a combo box in the dialog. Real key
        // events are sent so that the dialog reacts as it does to a user, including to the items
        // passed on the way: going from 0 to 3 takes three Down keys and passes 1 and 2.
        auto* pCombo = static_cast<CComboBox*>(dlg.GetDlgItem(nID));
        QWidget* w = pCombo->GetWidget();
        w->setFocus();
        // The dialog may move the list itself, so the keys are counted first.
        const int nSteps = nIndex - pCombo->GetCurSel();
        for (int i = 0; i < std::abs(nSteps); ++i)
            SendKey(w, nSteps > 0 ? Qt::Key_Down : Qt::Key_Up);
        PumpPending();
    }

    static std::string Text(CDialog& dlg, int nID)
    {
        auto* pCombo = static_cast<CComboBox*>(dlg.GetDlgItem(nID));
        CString s;
        // A list with no selection has a negative index and gives an empty text, which then fails
        // the comparison with the expected one.
        if (pCombo->GetCurSel() >= 0)
            pCombo->GetLBText(pCombo->GetCurSel(), s);
        return U(s);
    }

    // The dialog's picture inside the sample frame, less its margin.
    static QImage Sample(CDialog& dlg, int nInset)
    {
        // Pending repaints have to land first, or the picture would show the sample as it was
        // before the last input.
        PumpPending();
        CRect rc;
        dlg.GetDlgItem(IDC_OPERATION_SAMPLE)->GetWindowRect(&rc);
        // The grabbed picture starts at the dialog's own corner, so the control's screen rectangle
        // has to be turned into dialog coordinates before the copy.
        dlg.ScreenToClient(&rc);
        rc.DeflateRect(nInset, nInset);
        return dlg.GetWidget()
            ->grab()
            .toImage()
            .copy(rc.left, rc.top, rc.Width(), rc.Height())
            .convertToFormat(QImage::Format_RGB32);
    }

    // Runs of black pixels down the middle column: one per horizontal line.
    static int LinesAcross(const QImage& image)
    {
        // Counts the changes from another colour to black, so a line several pixels thick is still
        // one line.
        int runs = 0;
        bool bIn = false;
        for (int y = 0; y < image.height(); ++y)
        {
            // One pixel right of the middle, because an even number of columns puts a vertical
            // border in the middle, and along that border all lines would merge into one run.
            const bool bBlack = image.pixel(image.width() / 2 + 1, y) == qRgb(0, 0, 0);
            runs += bBlack && !bIn ? 1 : 0;
            bIn = bBlack;
        }
        return runs;
    }

    std::vector<std::string> m_boxes;
    MessageBoxHook m_previous;
    ProgramStrings strings;
};

TEST_F(OperationDialogTest, TableDialogReadsItsSizeAndRefusesTooManyCells)
{
    struct Row
    {
        const char* name;
        // Null leaves the edit as the dialog opened it, while "" clears it.
        const char* rows;
        const char* columns;
        bool accepted;
        int nRows, nColumns;
        // One more than the rows, as 5 rows have 6 borders. 0 skips the check for tables whose
        // lines lie too close together to be counted.
        int lines; // horizontal lines of the sample
    } rows[] = {
        {"unchanged", nullptr, nullptr, true, 2, 2, 3},
        {"cleared_rows_count_as_one", "", nullptr, true, 1, 2, 2},
        {"zero_columns_count_as_one", nullptr, "0", true, 2, 1, 3},
        {"five_rows", "5", "3", true, 5, 3, 6},
        {"at_the_limit", "181", "181", true, 181, 181, 0},
        {"over_the_limit", "182", "181", false, 182, 181, 0},
        {"largest", "9999", "9999", false, 9999, 9999, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        m_boxes.clear();
        CTableDialog dlg;
        int nLines = -1;
        bool bOpen = false;
        const INT_PTR nResult = RunModal(dlg, [&] {
            if (row.rows != nullptr)
                TypeInto(dlg, IDC_TABLE_ROWS, row.rows);
            if (row.columns != nullptr)
                TypeInto(dlg, IDC_TABLE_COLUMNS, row.columns);
            // Taken before OK, so it shows that typing alone has redrawn the sample.
            nLines = LinesAcross(Sample(dlg, 3));
            // The limit is checked on OK: 181 x 181 = 32761 passes, while 182 x 181 = 32942 is
            // above 32767 and brings up the box.
            ClickItem(dlg, IDOK);
            // A box means that OK was refused. The dialog must still be open at that point, which
            // is noted before Cancel closes it; without the Cancel the modal loop would go on.
            if (!m_boxes.empty())
            {
                bOpen = dlg.GetSafeHwnd() != nullptr && dlg.IsWindowVisible();
                ClickItem(dlg, IDCANCEL);
            }
        });
        if (row.lines > 0)
        {
            EXPECT_EQ(nLines, row.lines);
        }
        // Holds for the refused rows as well: the members keep the typed 182 and 181 even though
        // the dialog ends with Cancel.
        EXPECT_EQ(dlg.m_nRows, row.nRows);
        EXPECT_EQ(dlg.m_nColumns, row.nColumns);
        if (row.accepted)
        {
            EXPECT_EQ(nResult, IDOK);
            EXPECT_TRUE(m_boxes.empty());
        }
        else
        {
            EXPECT_EQ(nResult, IDCANCEL);
            EXPECT_TRUE(bOpen);
            EXPECT_EQ(m_boxes,
                      std::vector<std::string>{"表のセルの数（行数×列数）は、32767以下でなければなりません。"});
        }
    }
}

// Units as their list texts: period, middle, middle format, small, small format.
struct Units
{
    std::string period, middle, middleFormat, small, smallFormat;
    bool operator==(const Units&) const = default;
};

// GoogleTest finds this through the namespace of Units and uses it to print both sides of a failed
// comparison, so it has to stay in the same namespace as the type.
void PrintTo(const Units& u, std::ostream* os)
{
    *os << u.period << " / " << u.middle << " " << u.middleFormat << " / " << u.small << " " << u.smallFormat;
}

// Changing one unit may move the others, because the small unit may not be finer than the period
// and the middle one has to be coarser than the small one. Each row checks all five texts, so a
// side effect on a list that was not touched is seen too.
TEST_F(OperationDialogTest, GanttUnitsStayCoupledInBothDialogs)
{
    enum Combo
    {
        // The enumerators are the control ids themselves, so a step goes straight to Choose and
        // Text.
        Period = IDC_GANTT_PERIOD_UNIT,
        Middle = IDC_GANTT_MIDDLE_UNIT,
        Small = IDC_GANTT_SMALL_UNIT,
        MiddleFormat = IDC_GANTT_MIDDLE_FORMAT,
    };
    struct Step
    {
        Combo combo;
        // A position in the list, which runs from fine to coarse: Period 3 is the month, Small 4
        // the quarter and Small 5 the half year.
        int index;
    };
    struct Row
    {
        const char* name;
        // Run in order on a new dialog, each step starting from what the one before left. After
        // Small 5 has raised the middle unit to the year, Middle 0 asks for a finer one and the
        // dialog puts the year back.
        std::vector<Step> steps;
        Units after;
    } rows[] = {
        {"opening", {}, {"日", "月", "平成14年01月", "日", "01, 02, ..."}},
        {"month_period_raises_small_and_middle",
         {{Period, 3}},
         {"月", "四半期", "平成14年 第1四半期, 平成14年 第21四半期, ...", "月", "平成14年01月"}},
        {"week_period_raises_a_daily_small", {{Period, 1}}, {"週", "月", "平成14年01月", "週", "01月27日"}},
        {"half_year_small_makes_a_year_middle",
         {{Small, 5}},
         {"日", "年", "平成14年, 平成15年, ...", "半期", "平成14年上半期, 平成14年下半期, ..."}},
        {"month_middle_goes_back_to_year",
         {{Small, 5}, {Middle, 0}},
         {"日", "年", "平成14年, 平成15年, ...", "半期", "平成14年上半期, 平成14年下半期, ..."}},
        {"small_finer_than_the_period_comes_back",
         {{Period, 2}, {Small, 0}},
         {"旬", "月", "平成14年01月", "旬", "01月上旬, 01月中旬, 01月下旬, ..."}},
        {"quarter_small_needs_a_half_year_middle",
         {{Small, 4}},
         {"日", "半期", "平成14年上半期, 平成14年下半期, ...", "四半期",
          "平成14年 第1四半期, 平成14年 第21四半期, ..."}},
        {"a_unit_change_resets_the_format",
         {{MiddleFormat, 0}, {Middle, 1}},
         {"日", "四半期", "平成14年 第1四半期, 平成14年 第21四半期, ...", "日", "01, 02, ..."}},
    };
    for (int nDialog = 0; nDialog < 2; ++nDialog)
    {
        for (const Row& row : rows)
        {
            SCOPED_TRACE(std::string(row.name) + (nDialog == 0 ? " 877" : " 854"));
            CGanttChartDialog chart;
            CConvertToGanttDialog convert;
            // The two dialogs are siblings with no common type of their own, so one branch is cast
            // to the shared base. The result is a reference to the dialog itself, not a copy.
            CGanttUnitsDialog& dlg = nDialog == 0 ? static_cast<CGanttUnitsDialog&>(chart) : convert;
            Units shown;
            EXPECT_EQ(RunModal(dlg,
                               [&] {
                                   for (const Step& step : row.steps)
                                       Choose(dlg, step.combo, step.index);
                                   // Read before OK, while the controls still exist.
                                   shown = {Text(dlg, Period), Text(dlg, Middle), Text(dlg, MiddleFormat),
                                            Text(dlg, Small), Text(dlg, IDC_GANTT_SMALL_FORMAT)};
                                   ClickItem(dlg, IDOK);
                               }),
                      IDOK);
            EXPECT_EQ(shown, row.after);
            // Whatever the steps did to the lists, both formats must end on a real entry and not
            // on -1.
            EXPECT_GE(dlg.m_nMiddleFormat, 0);
            EXPECT_GE(dlg.m_nSmallFormat, 0);
        }
    }
}

TEST_F(OperationDialogTest, GanttChartResultsAfterOk)
{
    CGanttChartDialog dlg;
    ASSERT_EQ(RunModal(dlg,
                       [&] {
                           // The period comes first because a unit change resets the format, and a
                           // format chosen earlier would be lost.
                           Choose(dlg, IDC_GANTT_PERIOD_UNIT, 3);
                           Choose(dlg, IDC_GANTT_SMALL_FORMAT, 2);
                           // Each click switches off an item that is on when the dialog opens. The
                           // four that are not clicked must still be on in the results.
                           ClickItem(dlg, IDC_GANTT_PERSON);
                           ClickItem(dlg, IDC_GANTT_PROGRESS);
                           TypeInto(dlg, IDC_GANTT_TASKS, "12");
                           ClickItem(dlg, IDOK);
                       }),
              IDOK);
    EXPECT_EQ(dlg.m_nTasks, 12);
    EXPECT_EQ(dlg.m_nPeriodUnit, 3);
    // Not chosen directly: the month as period has raised the small unit from day to month, and
    // the middle unit with it to the quarter.
    EXPECT_EQ(dlg.m_nSmallUnit, 3);
    EXPECT_EQ(dlg.m_nSmallFormat, 2);
    EXPECT_EQ(dlg.m_nMiddleUnit, 1);
    EXPECT_EQ(dlg.m_nMiddleFormat, 4); // the quarter list's default entry
    EXPECT_FALSE(dlg.m_columns.bPerson);
    EXPECT_TRUE(dlg.m_columns.bTerm);
    EXPECT_TRUE(dlg.m_columns.bStart);
    EXPECT_TRUE(dlg.m_columns.bEnd);
    EXPECT_TRUE(dlg.m_columns.bPredecessor);
    EXPECT_FALSE(dlg.m_columns.bProgress);
}

TEST_F(OperationDialogTest, GanttTaskCountIsCheckedAsItIsTyped)
{
    const std::string range = "1 から 999 までの整数を入力してください。";
    struct Row
    {
        const char* name;
        const char* typed;
        bool accepted;
        int tasks;
        // Boxes shown before OK is pressed; those that OK itself brings up are counted apart.
        size_t boxesWhileTyping;
    } rows[] = {
        {"below_the_spin", "2", true, 2, 0},
        {"largest", "999", true, 999, 0},
        {"zero", "0", false, 0, 1},
        {"above_999_at_once", "1000", false, 1000, 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        m_boxes.clear();
        CGanttChartDialog dlg;
        size_t nWhileTyping = 0;
        bool bOpen = false;
        const INT_PTR nResult = RunModal(dlg, [&] {
            TypeInto(dlg, IDC_GANTT_TASKS, row.typed);
            // Separates the two checks. For "0" the count is 1 after typing and grows again on OK,
            // which shows that OK was refused, so the dialog has to be cancelled.
            nWhileTyping = m_boxes.size();
            ClickItem(dlg, IDOK);
            if (m_boxes.size() > nWhileTyping)
            {
                bOpen = dlg.GetSafeHwnd() != nullptr && dlg.IsWindowVisible();
                ClickItem(dlg, IDCANCEL);
            }
        });
        EXPECT_EQ(nWhileTyping, row.boxesWhileTyping);
        EXPECT_EQ(nResult, row.accepted ? IDOK : IDCANCEL);
        if (row.accepted)
        {
            EXPECT_EQ(dlg.m_nTasks, row.tasks);
        }
        else
        {
            EXPECT_TRUE(bOpen);
            // Stops the test here if nothing was logged, since back() on an empty vector is
            // undefined.
            ASSERT_FALSE(m_boxes.empty());
            EXPECT_EQ(m_boxes.back(), range);
        }
    }
}

// A shown item switched off takes its column out of the sample at once.
TEST_F(OperationDialogTest, PredecessorSwitchRedrawsTheSample)
{
    for (int nDialog = 0; nDialog < 2; ++nDialog)
    {
        SCOPED_TRACE(nDialog == 0 ? "877" : "854");
        CGanttChartDialog chart;
        CConvertToGanttDialog convert;
        CGanttUnitsDialog& dlg = nDialog == 0 ? static_cast<CGanttUnitsDialog&>(chart) : convert;
        QImage on, off, again;
        RunModal(dlg, [&] {
            // Three pictures around two clicks: with the column, without it, and with it again.
            // Inset 0 keeps the whole control in each.
            on = Sample(dlg, 0);
            ClickItem(dlg, IDC_GANTT_PREDECESSOR);
            off = Sample(dlg, 0);
            ClickItem(dlg, IDC_GANTT_PREDECESSOR);
            again = Sample(dlg, 0);
            // Closes the dialog directly, as only the pictures matter here and not the results.
            dlg.EndDialog(IDCANCEL);
        });
        EXPECT_GT(DifferingPixels(on, off), 0);
        // Switching the column back on must restore the first picture exactly, with nothing left
        // over from the narrower table.
        EXPECT_EQ(DifferingPixels(on, again), 0);
        // The sample is the task table as the chart draws it.
        RasterFixture expected(on.width(), on.height());
        // The other columns keep their defaults, so this matches the state in which the second
        // picture was taken.
        GanttTableColumns columns;
        columns.bPredecessor = false;
        DrawGanttTableBlank(&expected.dc, RECT{0, 0, on.width(), on.height()}, nDialog == 0 ? 4 : 8, columns);
        // Allows a difference of about one pixel all round, for example 600 pixels in a picture of
        // 200 by 100, because the picture reaches to the very edge of the control.
        EXPECT_LT(DifferingPixels(off, expected.Pixels()), on.width() * 2 + on.height() * 2);
    }
}

TEST_F(OperationDialogTest, ConvertToGanttTakesItsPlacement)
{
    CConvertToGanttDialog dlg;
    ASSERT_EQ(RunModal(dlg,
                       [&] {
                           ClickRadio(dlg, IDC_PLACE_NEW_FILE);
                           ClickItem(dlg, IDOK);
                       }),
              IDOK);
    // Read after the dialog has closed, so the choice must have been carried from the radio button
    // into the member by OK.
    EXPECT_EQ(dlg.m_nPlacement, CConvertToGanttDialog::PlaceNewFile);
}

TEST_F(OperationDialogTest, Screenshots)
{
    // Set before the dialog opens, so that the picture shows a 3 by 4 table instead of the default
    // 2 by 2.
    CTableDialog table;
    table.m_nRows = 3;
    table.m_nColumns = 4;
    CGanttChartDialog chart;
    CConvertToGanttDialog convert;
    EXPECT_TRUE(SaveDialogScreenshots({{&table, "ui-dialogs-table.png"},
                                       {&chart, "ui-dialogs-gantt-chart.png"},
                                       {&convert, "ui-dialogs-convert-to-gantt.png"}}));
}

} // namespace

} // namespace table_dialogs_test
