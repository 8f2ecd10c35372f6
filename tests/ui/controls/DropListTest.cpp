// The drop-down grid list driven by mouse and keys on the real control and
// its dropped grid: where the grid opens, which cell a point hits, how a
// choice is made or abandoned, and what the parent is told; the screenshot
// of the dropped grid.
#include "EntryTestSupport.h"

#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "framework/win/ComboBox.h"
#include "framework/win/Edit.h"
#include "framework/win/PaintDc.h"
#include "tests/support/MouseInput.h"
#include "ui/controls/DropList.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace drop_list_test
{

namespace
{

constexpr UINT IDC_GRID = 400;
constexpr UINT IDC_OTHER = 401;

// Fills each cell with a colour of its value, and the face with the chosen
// value's colour, so a screenshot shows what the parent drew where.
class CGridHost : public CHostDialog
{
public:
    int nCellDraws = 0;
    std::vector<ULONG_PTR> deleted;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_DRAWITEM && wParam == IDC_GRID)
        {
            const auto* pDis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            CDC* pDC = CDC::FromHandle(pDis->hDC);
            CRect rc(pDis->rcItem);
            if (pDis->CtlType == ODT_LISTBOX)
                ++nCellDraws;
            const bool bSelected = pDis->CtlType == ODT_LISTBOX && (pDis->itemState & ODS_SELECTED) != 0;
            pDC->FillSolidRect(&rc, bSelected ? RGB(0, 0, 128) : RGB(255, 255, 255));
            if (static_cast<int>(pDis->itemID) >= 0)
            {
                rc.DeflateRect(3, 3);
                const auto v = static_cast<int>(pDis->itemData);
                pDC->FillSolidRect(&rc, RGB((v * 53) % 256, (v * 97) % 256, (v * 31 + 80) % 256));
            }
            return TRUE;
        }
        if (message == WM_DELETEITEM && wParam == IDC_GRID)
        {
            deleted.push_back(reinterpret_cast<const DELETEITEMSTRUCT*>(lParam)->itemData);
            return TRUE;
        }
        return CHostDialog::WindowProc(message, wParam, lParam);
    }

    // The grid's notification codes, in order.
    std::vector<UINT> Codes() const
    {
        std::vector<UINT> codes;
        for (const Note& note : notes)
            if (note.nID == IDC_GRID && !note.bNotify)
                codes.push_back(note.nCode);
        return codes;
    }
};

class DropListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        ASSERT_TRUE(host.CreateIndirect(
            HostTemplate(200, 120, {DialogItem("Edit", IDC_OTHER, nullptr, WS_BORDER | WS_TABSTOP, 7, 80, 60, 14)}),
            nullptr));
        host.ShowWindow(SW_SHOW);
        PumpPending();
    }
    void TearDown() override
    {
        grid.DestroyWindow();
        host.DestroyWindow();
    }

    // The control at the host's top-left with n items of values 100 + i.
    void Make(int nItems, CSize size = CSize(0, 0), CSize cells = CSize(0, 0))
    {
        ASSERT_TRUE(grid.Create(WS_VISIBLE | WS_TABSTOP, CRect(10, 10, 130, 34), &host, IDC_GRID, size, cells));
        for (int i = 0; i < nItems; ++i)
            grid.AddString(static_cast<ULONG_PTR>(100 + i));
        PumpPending();
        host.notes.clear();
    }

    QWidget* Control() { return grid.GetWidget(); }

    // A point of the control's client area over the centre of the cell.
    QPoint CellPoint(int nIndex)
    {
        CDropListCells& cells = grid.GetPopup()->GetCells();
        CPoint pt = cells.GetItemRect(nIndex).CenterPoint();
        cells.ClientToScreen(&pt);
        grid.ScreenToClient(&pt);
        return QPoint(pt.x, pt.y);
    }
    QPoint Face() { return QPoint(20, 10); }
    QPoint Button()
    {
        const CPoint pt = grid.GetButtonRect().CenterPoint();
        return QPoint(pt.x, pt.y);
    }

    void Press(QPoint at) { MousePress(Control(), at); }
    void Release(QPoint at) { MouseRelease(Control(), at); }
    void Click(QPoint at)
    {
        Press(at);
        Release(at);
    }
    void Drag(QPoint at) { MouseMove(Control(), at, Qt::LeftButton); }
    void Hover(QPoint at) { MouseMove(Control(), at); }
    void Key(Qt::Key key)
    {
        CWnd* pFocus = CWnd::GetFocus();
        QTest::keyClick(pFocus != nullptr ? pFocus->GetWidget() : Control(), key);
    }

    CGridHost host;
    CDropList grid;
};

// Where the grid drops: below the control, above it near the screen's
// bottom, pulled left near its right edge; its size in whole cells.
TEST_F(DropListTest, GridOpensWithinTheScreen)
{
    Make(10, CSize(203, 125), CSize(4, 6));
    CRect rcPopup;
    grid.GetPopup()->GetWindowRect(&rcPopup);
    // 2 borders and 4 cells of 50 across, 6 of 20 down.
    EXPECT_EQ(rcPopup.Width(), 202);
    EXPECT_EQ(rcPopup.Height(), 122);

    const QRect screen = Control()->screen()->geometry();
    struct Case
    {
        const char* name;
        QPoint hostAt; // where the host window goes, relative to the screen's corners
        bool bFromRight;
        bool bFromBottom;
        bool bAbove;
        bool bPulledLeft;
    };
    const Case cases[] = {
        {"room below", QPoint(40, 40), false, false, false, false},
        {"bottom edge", QPoint(40, 60), false, true, true, false},
        {"right edge", QPoint(150, 40), true, false, false, true},
        {"corner", QPoint(150, 60), true, true, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int x = c.bFromRight ? screen.right() + 1 - c.hostAt.x() : screen.left() + c.hostAt.x();
        const int y = c.bFromBottom ? screen.bottom() + 1 - c.hostAt.y() : screen.top() + c.hostAt.y();
        host.SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        PumpPending();
        Click(Button());
        ASSERT_TRUE(grid.IsDropped());
        CRect rcCtl, rc;
        grid.GetWindowRect(&rcCtl);
        grid.GetPopup()->GetWindowRect(&rc);
        EXPECT_EQ(rc.Size(), rcPopup.Size());
        if (c.bAbove)
            EXPECT_EQ(rc.bottom, rcCtl.top);
        else
            EXPECT_EQ(rc.top, rcCtl.bottom);
        if (c.bPulledLeft)
            EXPECT_EQ(rc.right, screen.right() + 1);
        else
            EXPECT_EQ(rc.left, rcCtl.left);
        Key(Qt::Key_Escape);
        PumpPending();
        EXPECT_FALSE(grid.IsDropped());
    }
}

// Items run down the columns; a point past the last used cell, or on the
// border, hits nothing.
TEST_F(DropListTest, HitTestRunsDownTheColumns)
{
    Make(9, CSize(202, 122), CSize(4, 6));
    CDropListPopup& popup = *grid.GetPopup();
    struct Case
    {
        int x, y, nItem;
    };
    const Case cases[] = {
        {1, 1, 0},    {50, 20, 0},  {51, 1, 6},    {51 + 25, 21 + 10, 7},
        {1, 101, 5},  {101, 1, -1}, // column 2 starts at item 12, past the 9 used
        {76, 61, -1},               // column 1, row 3: item 9
        {0, 10, -1},  {10, 0, -1},  {201, 10, -1}, {10, 121, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(popup.HitTest(c.x, c.y), c.nItem) << c.x << "," << c.y;
}

// Mouse sequences on the control and the dropped grid: the selection that
// results, whether the grid stays open, and the codes posted to the parent.
TEST_F(DropListTest, MouseChoosesOrLeaves)
{
    struct Step
    {
        enum Kind
        {
            Press,
            Release,
            Drag,
            Hover,
            Escape,
            Enter,
            DoubleClick
        } kind;
        int nCell; // -1: the button, -2: the face
    };
    struct Case
    {
        const char* name;
        int nStart;
        std::vector<Step> steps;
        int nSel;
        bool bOpen;
        std::vector<UINT> codes;
    };
    using S = Step;
    const Case cases[] = {
        {"click opens and stays open", 2, {{S::Press, -1}, {S::Release, -1}}, 2, true, {CBN_DROPDOWN}},
        {"second click on a cell chooses it",
         2,
         {{S::Press, -1}, {S::Release, -1}, {S::Hover, 7}, {S::Press, 7}, {S::Release, 7}},
         7,
         false,
         {CBN_DROPDOWN, CBN_SELCHANGE, CBN_CLOSEUP}},
        {"drag from the control onto a cell",
         2,
         {{S::Press, -2}, {S::Drag, -2}, {S::Drag, 5}, {S::Release, 5}},
         5,
         false,
         {CBN_DROPDOWN, CBN_SELCHANGE, CBN_CLOSEUP}},
        {"choosing the chosen cell tells no change",
         4,
         {{S::Press, -1}, {S::Drag, 4}, {S::Release, 4}},
         4,
         false,
         {CBN_DROPDOWN, CBN_CLOSEUP}},
        {"Esc after the highlight moved restores",
         3,
         {{S::Press, -1}, {S::Release, -1}, {S::Hover, 8}, {S::Hover, 1}, {S::Escape, 0}},
         3,
         false,
         {CBN_DROPDOWN, CBN_CLOSEUP}},
        {"Enter takes the highlight",
         3,
         {{S::Press, -1}, {S::Release, -1}, {S::Hover, 8}, {S::Enter, 0}},
         8,
         false,
         {CBN_DROPDOWN, CBN_SELCHANGE, CBN_CLOSEUP}},
        {"a press outside the cells closes unchanged",
         3,
         {{S::Press, -1}, {S::Release, -1}, {S::Hover, 8}, {S::Press, -2}, {S::Release, -2}},
         3,
         false,
         {CBN_DROPDOWN, CBN_CLOSEUP}},
        {"double click tells it and closes",
         3,
         {{S::Press, -2}, {S::Release, -2}, {S::DoubleClick, -2}, {S::Release, -2}},
         3,
         false,
         {CBN_DROPDOWN, CBN_DBLCLK, CBN_CLOSEUP}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (grid.GetSafeHwnd() == nullptr)
            Make(10);
        grid.SetCurSel(c.nStart);
        grid.SetFocus();
        PumpPending();
        host.notes.clear();
        for (const Step& step : c.steps)
        {
            const QPoint at = step.nCell == -1 ? Button() : step.nCell == -2 ? Face() : CellPoint(step.nCell);
            switch (step.kind)
            {
            case S::Press:
                Press(at);
                break;
            case S::Release:
                Release(at);
                break;
            case S::Drag:
                Drag(at);
                break;
            case S::Hover:
                Hover(at);
                break;
            case S::Escape:
                Key(Qt::Key_Escape);
                break;
            case S::Enter:
                Key(Qt::Key_Return);
                break;
            case S::DoubleClick:
                SendMouse(Control(), QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
                break;
            }
            PumpPending();
        }
        EXPECT_EQ(grid.GetCurSel(), c.nSel);
        EXPECT_EQ(grid.IsDropped(), c.bOpen);
        EXPECT_EQ(host.Codes(), c.codes);
        EXPECT_EQ(CWnd::GetCapture() == &grid, c.bOpen);
        EXPECT_TRUE(host.IsWindowVisible()); // Enter and Esc never reached the dialog
        if (grid.IsDropped())
        {
            Key(Qt::Key_Escape);
            PumpPending();
        }
    }
}

// Arrow keys move the selection and tell the parent at once, closed or
// open; open, Left and Right move by a column. At the ends nothing happens.
TEST_F(DropListTest, ArrowKeysMoveAndNotify)
{
    Make(10, CSize(0, 0), CSize(4, 3));
    struct Case
    {
        const char* name;
        bool bOpen;
        int nStart;
        Qt::Key key;
        int nSel;
    };
    const Case cases[] = {
        {"down from none", false, -1, Qt::Key_Down, 0},
        {"down", false, 4, Qt::Key_Down, 5},
        {"right closed", false, 4, Qt::Key_Right, 5},
        {"up", false, 4, Qt::Key_Up, 3},
        {"left closed", false, 4, Qt::Key_Left, 3},
        {"up on the first", false, 0, Qt::Key_Up, 0},
        {"down on the last", false, 9, Qt::Key_Down, 9},
        {"right open: a column", true, 4, Qt::Key_Right, 7},
        {"left open: a column", true, 4, Qt::Key_Left, 1},
        {"left open in the first column", true, 2, Qt::Key_Left, 2},
        {"right open past the last", true, 8, Qt::Key_Right, 8},
        {"down open", true, 2, Qt::Key_Down, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        grid.SetCurSel(c.nStart);
        grid.SetFocus();
        if (c.bOpen)
            Key(Qt::Key_F4);
        PumpPending();
        ASSERT_EQ(grid.IsDropped(), c.bOpen);
        host.notes.clear();
        Key(c.key);
        // Posted, not sent.
        const std::vector<UINT> before = host.Codes();
        PumpPending();
        EXPECT_TRUE(before.empty());
        EXPECT_EQ(grid.GetCurSel(), c.nSel);
        EXPECT_EQ(grid.GetPopup()->GetCells().GetCurSel(), c.nSel);
        EXPECT_EQ(host.Codes(), c.nSel != c.nStart ? std::vector<UINT>{CBN_SELCHANGE} : std::vector<UINT>{});
        EXPECT_EQ(grid.IsDropped(), c.bOpen);
        if (c.bOpen)
            Key(Qt::Key_F4);
        PumpPending();
    }
}

// F4 opens and closes; a move right after F4 is ignored; losing the focus
// closes the grid with the selection of its opening.
TEST_F(DropListTest, F4AndFocus)
{
    Make(10);
    grid.SetCurSel(1);
    grid.SetFocus();
    PumpPending();
    EXPECT_EQ(host.Codes(), (std::vector<UINT>{CBN_SETFOCUS}));
    host.notes.clear();

    Key(Qt::Key_F4);
    PumpPending();
    ASSERT_TRUE(grid.IsDropped());
    Hover(CellPoint(6)); // ignored
    EXPECT_EQ(grid.GetPopup()->GetCells().GetCurSel(), 1);
    Hover(CellPoint(6));
    EXPECT_EQ(grid.GetPopup()->GetCells().GetCurSel(), 6);
    Key(Qt::Key_F4);
    PumpPending();
    EXPECT_FALSE(grid.IsDropped());
    EXPECT_EQ(grid.GetCurSel(), 1);
    EXPECT_EQ(host.Codes(), (std::vector<UINT>{CBN_DROPDOWN, CBN_CLOSEUP}));

    Key(Qt::Key_F4);
    Hover(CellPoint(6));
    Hover(CellPoint(6));
    Key(Qt::Key_Down); // 2, told at once
    PumpPending();
    EXPECT_EQ(grid.GetCurSel(), 2);
    host.notes.clear();
    host.GetDlgItem(IDC_OTHER)->SetFocus();
    PumpPending();
    EXPECT_FALSE(grid.IsDropped());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_EQ(grid.GetCurSel(), 1);
    // Back to the opening's selection, so closing tells no change.
    EXPECT_EQ(host.Codes(), (std::vector<UINT>{CBN_CLOSEUP, CBN_KILLFOCUS}));
    // With the grid closed, Esc is the dialog's again: the hook is gone.
    EXPECT_EQ(grid.GetPopup()->IsWindowVisible(), FALSE);
}

// A grid count of 0 or less takes the default; a popup smaller than its
// grid still has cells of a pixel, and they can be hit and chosen.
TEST_F(DropListTest, DegenerateGridsStayUsable)
{
    struct Case
    {
        const char* name;
        CSize size;
        CSize cells;
        int nColumns, nRows;
        CSize cell;
    };
    const Case cases[] = {
        {"no columns", CSize(202, 122), CSize(0, 6), 4, 6, CSize(50, 20)},
        {"no rows", CSize(202, 122), CSize(5, 0), 5, 6, CSize(40, 20)},
        {"negative", CSize(202, 122), CSize(-2, -1), 4, 6, CSize(50, 20)},
        {"popup smaller than its grid", CSize(3, 3), CSize(4, 6), 4, 6, CSize(1, 1)},
        {"empty popup", CSize(0, 1), CSize(4, 6), 4, 6, CSize(1, 1)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Make(12, c.size, c.cells);
        CDropListCells& cells = grid.GetPopup()->GetCells();
        EXPECT_EQ(cells.GetCellSize(), c.cell);
        CRect rc;
        grid.GetPopup()->GetWindowRect(&rc);
        EXPECT_EQ(rc.Width(), 2 + c.nColumns * c.cell.cx);
        EXPECT_EQ(rc.Height(), 2 + c.nRows * c.cell.cy);
        // Item nRows + 1 is in the second column, second row.
        const CRect item = cells.GetItemRect(c.nRows + 1);
        EXPECT_EQ(item.TopLeft(), CPoint(1 + c.cell.cx, 1 + c.cell.cy));
        EXPECT_EQ(grid.GetPopup()->HitTest(item.left, item.top), c.nRows + 1);
        grid.SetFocus();
        Click(Button());
        Drag(CellPoint(c.nRows + 1));
        Click(CellPoint(c.nRows + 1));
        PumpPending();
        EXPECT_EQ(grid.GetCurSel(), c.nRows + 1);
        grid.DestroyWindow();
    }
}

// SelectString finds a value after the start; the cells are drawn by the
// parent with their values.
TEST_F(DropListTest, ValuesAndOwnerDrawing)
{
    Make(6);
    EXPECT_EQ(grid.GetCount(), 6);
    EXPECT_EQ(grid.GetItemData(4), 104u);
    EXPECT_EQ(grid.SelectString(-1, 103), 3);
    EXPECT_EQ(grid.SelectString(3, 103), -1);
    EXPECT_EQ(grid.GetCurSel(), -1);
    EXPECT_EQ(grid.SetCurSel(2), 2);
    EXPECT_TRUE(host.Codes().empty()); // selecting by message tells nobody
    host.nCellDraws = 0;
    Click(Button());
    PumpPending();
    const QImage shot = grid.GetPopup()->GetWidget()->grab().toImage();
    EXPECT_GE(host.nCellDraws, 6);
    const QPoint at = CellPoint(2);
    CPoint inCells(at.x(), at.y());
    grid.ClientToScreen(&inCells);
    grid.GetPopup()->ScreenToClient(&inCells);
    const int v = 102;
    EXPECT_EQ(shot.pixel(inCells.x, inCells.y), qRgb(v * 53 % 256, v * 97 % 256, (v * 31 + 80) % 256));
    Key(Qt::Key_Escape);
    PumpPending();
    // Going, the control tells the parent of each item, as a list box does.
    grid.DestroyWindow();
    EXPECT_EQ(host.deleted, (std::vector<ULONG_PTR>{105, 104, 103, 102, 101, 100}));
}

// The control with its grid dropped, for a person to look at.
TEST_F(DropListTest, Screenshot)
{
    Make(21, CSize(182, 122), CSize(6, 4));
    grid.SetCurSel(9);
    grid.SetFocus();
    Click(Button());
    Hover(CellPoint(13));
    Hover(CellPoint(13));
    const QImage shot = GrabWithPopup(host, *grid.GetPopup());
    ASSERT_TRUE(shot.save(QStringLiteral(TIVANE_BINARY_DIR "/ui-controls-droplist.png")));
    Key(Qt::Key_Escape);
}

} // namespace

} // namespace drop_list_test
