// The pattern drop list on a host dialog: its 30 patterns in a 5 x 6 grid,
// each cell and the face drawn with its own pattern, and a pattern chosen
// with the mouse and with keys, as the parent hears it.
#include "ui/properties/PatternDropList.h"

#include "framework/gdi/SysColor.h"
#include "tests/support/KeyInput.h"
#include "tests/support/MouseInput.h"
#include "tests/ui/controls/EntryTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace pattern_drop_list_test
{

namespace
{

constexpr UINT IDC_PATTERN = 500;

class PatternDropListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        ASSERT_TRUE(host.CreateIndirect(HostTemplate(200, 140, {}), nullptr));
        host.ShowWindow(SW_SHOW);
        ASSERT_TRUE(list.Create(CRect(10, 10, 110, 34), &host, IDC_PATTERN));
        PumpPending();
        host.notes.clear();
    }
    void TearDown() override
    {
        list.DestroyWindow();
        host.DestroyWindow();
    }

    QWidget* Control() { return list.GetWidget(); }
    // A point of the control over the middle of cell i.
    QPoint CellPoint(int nIndex)
    {
        CDropListCells& cells = list.GetPopup()->GetCells();
        CPoint pt = cells.GetItemRect(nIndex).CenterPoint();
        cells.ClientToScreen(&pt);
        list.ScreenToClient(&pt);
        return QPoint(pt.x, pt.y);
    }
    QPoint Button()
    {
        const CPoint pt = list.GetButtonRect().CenterPoint();
        return QPoint(pt.x, pt.y);
    }
    void Key(int key)
    {
        SendKey(Control(), key);
        PumpPending();
    }
    std::vector<UINT> Codes() const
    {
        std::vector<UINT> codes;
        for (const CHostDialog::Note& note : host.notes)
            if (note.nID == IDC_PATTERN)
                codes.push_back(note.nCode);
        return codes;
    }
    // The popup's picture with the list dropped.
    QImage Dropped()
    {
        MouseClick(Control(), Button());
        PumpPending();
        return list.GetPopup()->GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    CHostDialog host;
    CPatternDropList list;
};

// Thirty patterns, numbered 1 to 30, down five columns of six; the popup
// cut to whole cells of 260 x 200.
TEST_F(PatternDropListTest, HoldsThePatternsInAFiveBySixGrid)
{
    ASSERT_EQ(list.GetCount(), 30);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(list.GetItemData(i), static_cast<ULONG_PTR>(i + 1));
    EXPECT_EQ(list.GetCurSel(), -1);
    CRect rc;
    list.GetPopup()->GetWindowRect(&rc);
    EXPECT_EQ(rc.Width(), 2 + 5 * ((260 - 2) / 5));
    EXPECT_EQ(rc.Height(), 2 + 6 * ((200 - 2) / 6));
    // Pattern 8 opens the second column.
    CDropListCells& cells = list.GetPopup()->GetCells();
    EXPECT_EQ(cells.GetItemRect(6).TopLeft(), CPoint(1 + cells.GetCellSize().cx, 1));
}

// Every cell: the highlight behind the chosen one, a black frame 2 pixels
// in, and inside it its own pattern in black on white.
TEST_F(PatternDropListTest, CellsShowTheirPatterns)
{
    list.SetCurSel(4);
    const QImage image = Dropped();
    CDropListCells& cells = list.GetPopup()->GetCells();
    CPoint offset(0, 0);
    cells.ClientToScreen(&offset);
    CRect rcPopup;
    list.GetPopup()->GetWindowRect(&rcPopup);
    offset -= rcPopup.TopLeft();
    const QRgb highlight = qRgb(GetRValue(GetSysColor(COLOR_HIGHLIGHT)), GetGValue(GetSysColor(COLOR_HIGHLIGHT)),
                                GetBValue(GetSysColor(COLOR_HIGHLIGHT)));
    const QRgb window = qRgb(GetRValue(GetSysColor(COLOR_WINDOW)), GetGValue(GetSysColor(COLOR_WINDOW)),
                             GetBValue(GetSysColor(COLOR_WINDOW)));
    std::set<std::vector<QRgb>> insides;
    for (int i = 0; i < 30; ++i)
    {
        SCOPED_TRACE(i);
        CRect rc = cells.GetItemRect(i);
        rc.OffsetRect(offset);
        EXPECT_EQ(image.pixel(rc.left, rc.top), i == 4 ? highlight : window);
        rc.DeflateRect(2, 2);
        EXPECT_EQ(image.pixel(rc.left, rc.top), qRgb(0, 0, 0));
        EXPECT_EQ(image.pixel(rc.right - 1, rc.bottom - 1), qRgb(0, 0, 0));
        rc.DeflateRect(1, 1);
        std::vector<QRgb> inside;
        for (int y = rc.top; y < rc.bottom; ++y)
            for (int x = rc.left; x < rc.right; ++x)
            {
                const QRgb c = image.pixel(x, y);
                EXPECT_TRUE(c == qRgb(0, 0, 0) || c == qRgb(255, 255, 255)) << x << "," << y;
                inside.push_back(c);
            }
        if (i == 0)
        {
            EXPECT_TRUE(std::all_of(inside.begin(), inside.end(), [](QRgb c) { return c == qRgb(255, 255, 255); }));
        }
        insides.insert(inside);
    }
    EXPECT_EQ(insides.size(), 30u);
    Key(Qt::Key_Escape);
}

// The mouse and the keys choose a pattern; the parent hears each change.
TEST_F(PatternDropListTest, ChoosesByMouseAndKeys)
{
    list.SetFocus();
    PumpPending();
    host.notes.clear();
    // Dropped, pointed at and clicked: pattern 14.
    MouseClick(Control(), Button());
    PumpPending();
    MouseMove(Control(), CellPoint(13));
    MouseMove(Control(), CellPoint(13));
    MouseClick(Control(), CellPoint(13));
    PumpPending();
    EXPECT_FALSE(list.IsDropped());
    EXPECT_EQ(list.GetItemData(list.GetCurSel()), 14u);
    EXPECT_EQ(Codes(), (std::vector<UINT>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_CLOSEUP}));

    struct Step
    {
        int key;
        ULONG_PTR pattern; // the choice after the key
        bool bOpen;
    } steps[] = {
        {Qt::Key_Down, 15, false},   {Qt::Key_Up, 14, false},   {Qt::Key_F4, 14, true},
        {Qt::Key_Right, 20, true},   {Qt::Key_Right, 26, true}, {Qt::Key_Right, 26, true}, // no sixth column
        {Qt::Key_Return, 26, false}, {Qt::Key_F4, 26, true},    {Qt::Key_Left, 20, true},
        {Qt::Key_Escape, 26, false}, // the choice of the opening comes back
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.key);
        Key(step.key);
        EXPECT_EQ(list.GetItemData(list.GetCurSel()), step.pattern);
        EXPECT_EQ(list.IsDropped(), step.bOpen);
    }
    EXPECT_TRUE(host.IsWindowVisible());
}

// The face shows the chosen pattern; the screenshot has the grid dropped.
TEST_F(PatternDropListTest, Screenshot)
{
    list.SetCurSel(8);
    list.SetFocus();
    Dropped();
    MouseMove(Control(), CellPoint(20));
    MouseMove(Control(), CellPoint(20));
    const QImage shot = GrabWithPopup(host, *list.GetPopup());
    EXPECT_TRUE(shot.save(QStringLiteral(TIVANE_BINARY_DIR "/ui-properties-pattern-list.png")));
    Key(Qt::Key_Escape);
}

} // namespace

} // namespace pattern_drop_list_test
