// The program's tab strip driven as a user drives it, through the window
// system: rows laid out and stretched, shortened texts, the selected row
// brought to the front, the keys, the row area with its scroll bar and
// splitter drag, the notifications the parent hears, and the strip's
// pixels in golden pictures (text in the fixed-metric test face).
#include "ui/controls/OlvoTabCtrl.h"

#include "framework/win/Cursor.h"
#include "framework/win/SystemMetrics.h"
#include "resources/Tamble/Tamble.h"
#include "tests/support/GoldenPicture.h"
#include "tests/support/Japanese.h"
#include "tests/support/KeyInput.h"
#include "tests/support/MouseInput.h"
#include "tests/support/QtApp.h"
#include "tests/support/TextTestSupport.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace olvo_tab_ctrl_test
{

namespace
{

constexpr UINT IDC_TABS = 0x7401;
constexpr int kLeft = 10;
constexpr int kTop = 10;

// The parent: writes down each notification's code.
class CTabHost : public CWnd
{
public:
    std::vector<UINT> notes;
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT*) override
    {
        const auto* pHdr = reinterpret_cast<const NMHDR*>(lParam);
        if (pHdr->idFrom == IDC_TABS)
            notes.push_back(pHdr->code);
        return TRUE;
    }
};

std::string RectText(const CRect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

std::filesystem::path Golden(const std::string& name)
{
    return std::filesystem::path(TIVANE_FIXTURES) / "tab-strip" / (name + ".png");
}

class OlvoTabCtrlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        ASSERT_TRUE(m_host.CreateEx(0, nullptr, "tabs", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
        // 12-pixel test face: single-byte characters 6 pixels wide, others
        // 12; rows 12 + 2 x 3 + 2 = 20 high, a tab its text + 12 wide.
        const LOGFONT lf = TestLogFont(-12);
        ASSERT_TRUE(m_font.CreateFontIndirect(&lf));
    }
    void TearDown() override
    {
        m_tabs.DestroyWindow();
        m_host.DestroyWindow();
    }

    void Make(int cx, int cy, DWORD dwStyle = 0)
    {
        ASSERT_TRUE(m_tabs.Create(WS_VISIBLE | dwStyle, CRect(kLeft, kTop, kLeft + cx, kTop + cy), &m_host, IDC_TABS));
        m_tabs.SetFont(&m_font);
        // Tabs get their rows' places when painted.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Window()));
        PumpPending();
    }
    void Add(const char* utf8, COLORREF cr = COlvoTabCtrl::kDefaultColor)
    {
        CString text = J(utf8);
        TCITEM item{};
        item.mask = TCIF_TEXT | TCIF_PARAM;
        item.pszText = text.GetBuffer();
        item.lParam = m_tabs.GetItemCount() + 100;
        const int n = m_tabs.InsertItem(m_tabs.GetItemCount(), &item);
        m_tabs.SetItemColor(n, cr);
    }
    CRect ItemRect(int n)
    {
        CRect r;
        EXPECT_TRUE(m_tabs.GetItemRect(n, &r));
        return r;
    }
    std::string Rects()
    {
        PumpPending(); // the painting sets the rows' tops
        std::string text;
        for (int i = 0; i < m_tabs.GetItemCount(); ++i)
            text += (i ? " " : "") + RectText(ItemRect(i));
        return text;
    }
    // A point of the control in the host's coordinates.
    static QPoint At(int x, int y) { return QPoint(kLeft + x, kTop + y); }
    QPoint Centre(int n)
    {
        const CRect r = ItemRect(n);
        return At(r.CenterPoint().x, r.CenterPoint().y);
    }
    QWindow* Window() { return m_host.GetWidget()->windowHandle(); }
    void Click(QPoint at) { QTest::mouseClick(Window(), Qt::LeftButton, Qt::NoModifier, at); }
    QImage Picture()
    {
        PumpPending();
        return m_tabs.GetWidget()->grab().toImage();
    }

    CTabHost m_host;
    COlvoTabCtrl m_tabs;
    CFont m_font;
};

} // namespace

TEST_F(OlvoTabCtrlTest, RowsKeepNaturalWidthsUntilTheyWrapThenFillTheWidth)
{
    Make(200, 100);
    Add("AAAA");
    Add("BBBBBB");
    Add("CC");
    EXPECT_EQ(m_tabs.GetRowCount(), 1);
    EXPECT_EQ(m_tabs.GetRowHeight(), 20);
    // One row: at the natural widths from the left, 2 pixels below the top.
    EXPECT_EQ(Rects(), "0,2,36,20 36,2,84,20 84,2,108,20");

    Add("DDDDDDDDDDDDDD"); // 96 wide: no room left in the first row
    EXPECT_EQ(m_tabs.GetRowCount(), 2);
    EXPECT_EQ(m_tabs.GetVisibleRowCount(), 2);
    // Both rows stretched to 200 in proportion; the selected tab's row in
    // front (below), the other behind it.
    EXPECT_EQ(Rects(), "0,20,67,40 67,20,156,40 156,20,200,40 0,0,200,20");
    EXPECT_TRUE(MatchesGoldenPicture(Picture(), Golden("wrapped"), "tab-strip-failures/wrapped"));

    char cls[32] = {};
    ::GetClassName(m_tabs, cls, sizeof cls);
    EXPECT_STREQ(cls, "OlvoTabCtrl");
}

TEST_F(OlvoTabCtrlTest, ATabWiderThanTheWindowShowsTheLongestWholePrefixThatFits)
{
    Make(100, 100);
    // 12 for the margins and 18 for "..." leave 70: five full-width
    // characters, or a letter and five.
    const struct
    {
        const char* text;
        const char* shown;
    } cases[] = {
        {"漢字漢字漢字漢字漢字", "漢字漢字漢..."},
        {"a漢字漢字漢字漢字漢字", "a漢字漢字漢..."},
        {"abcdefghijklmnopqrstu", "abcdefghijk..."},
        {"OK", "OK"},
    };
    for (const auto& c : cases)
        Add(c.text);
    for (int i = 0; i < m_tabs.GetItemCount(); ++i)
    {
        EXPECT_EQ(U(m_tabs.GetDisplayText(i)), cases[i].shown) << cases[i].text;
        EXPECT_EQ(U(m_tabs.GetItemText(i)), cases[i].text);
    }
    // Each long tab took a row of its own; the short one the next.
    EXPECT_EQ(m_tabs.GetRowCount(), 4);

    // Not one character fits with "..." into 25 pixels.
    m_tabs.MoveWindow(kLeft, kTop, 25, 100);
    EXPECT_EQ(U(m_tabs.GetDisplayText(0)), "");
    EXPECT_EQ(U(m_tabs.GetDisplayText(3)), "OK");
}

TEST_F(OlvoTabCtrlTest, ClickingABackRowBringsItToTheFrontAndTellsTheParentOnce)
{
    Make(100, 120);
    for (const char* text : {"AAAAAA", "BBBBBB", "CCCCCC", "DDDDDD", "EEEEEE", "FFFFFF"})
        Add(text); // 48 wide: two to a row
    ASSERT_EQ(m_tabs.GetRowCount(), 3);
    // The rows behind the front are painted last row first.
    EXPECT_EQ(Rects(), "0,40,50,60 50,40,100,60 0,20,50,40 50,20,100,40 0,0,50,20 50,0,100,20");

    Click(Centre(4));
    EXPECT_EQ(m_tabs.GetCurSel(), 4);
    EXPECT_EQ(m_host.notes, (std::vector<UINT>{TCN_SELCHANGE}));
    // E's row in front; A's and C's keep their order behind it.
    EXPECT_EQ(Rects(), "0,20,50,40 50,20,100,40 0,0,50,20 50,0,100,20 0,40,50,60 50,40,100,60");

    // The selected tab again: nothing to tell.
    Click(Centre(4));
    EXPECT_EQ(m_host.notes.size(), 1u);
    // A right-button release is told as such.
    QTest::mouseClick(Window(), Qt::RightButton, Qt::NoModifier, Centre(0));
    EXPECT_EQ(m_host.notes, (std::vector<UINT>{TCN_SELCHANGE, NM_RCLICK}));
}

TEST_F(OlvoTabCtrlTest, ArrowKeysStepThroughTheTabsWithoutTellingAndStopAtTheEnds)
{
    Make(200, 100);
    for (const char* text : {"A", "B", "C"})
        Add(text);
    m_tabs.SetFocus();
    QWidget* w = m_tabs.GetWidget();
    const struct
    {
        int key;
        int sel;
    } steps[] = {
        {Qt::Key_Left, 0}, {Qt::Key_Right, 1}, {Qt::Key_Down, 2}, {Qt::Key_Right, 2},
        {Qt::Key_Up, 1},   {Qt::Key_Left, 0},  {Qt::Key_Up, 0},
    };
    for (const auto& s : steps)
    {
        SendKey(w, s.key);
        EXPECT_EQ(m_tabs.GetCurSel(), s.sel) << s.key;
    }
    EXPECT_TRUE(m_host.notes.empty());
}

TEST_F(OlvoTabCtrlTest, TheRowAreaBitSwitchesTheOptionAndPassesToTheStyle)
{
    Make(200, 100);
    m_tabs.CWnd::ModifyStyleEx(0, WS_EX_CLIENTEDGE);
    EXPECT_FALSE(m_tabs.IsRowAreaOn());
    for (int i = 0; i < 2; ++i)
    {
        m_tabs.ModifyStyleEx(0, COlvoTabCtrl::kRowAreaStyle);
        EXPECT_TRUE(m_tabs.IsRowAreaOn());
        EXPECT_EQ(m_tabs.GetExStyle(), WS_EX_CLIENTEDGE | COlvoTabCtrl::kRowAreaStyle);
    }
    m_tabs.ModifyStyleEx(COlvoTabCtrl::kRowAreaStyle, 0);
    EXPECT_FALSE(m_tabs.IsRowAreaOn());
    EXPECT_EQ(m_tabs.GetExStyle(), static_cast<DWORD>(WS_EX_CLIENTEDGE));
}

TEST_F(OlvoTabCtrlTest, TheRowAreaScrollsAndItsSplitterDragShowsMoreRows)
{
    Make(150, 200);
    m_tabs.ModifyStyleEx(0, COlvoTabCtrl::kRowAreaStyle);
    for (const char* text : {"AAAAAA", "BBBBBB", "CCCCCC", "DDDDDD", "EEEEEE", "FFFFFF", "GGGGGG", "HHHHHH"})
        Add(text); // three 48-wide tabs to a row of 150, two with the scroll bar beside
    // Three rows of 20 need more than 25% of 200: two shown, with the bar
    // (and four rows beside it).
    EXPECT_EQ(m_tabs.GetRowCount(), 4);
    EXPECT_EQ(m_tabs.GetVisibleRowCount(), 2);
    EXPECT_TRUE(m_tabs.GetScrollBar().IsWindowVisible());
    EXPECT_TRUE(MatchesGoldenPicture(Picture(), Golden("scroll-bar"), "tab-strip-failures/scroll-bar"));

    // Scrolled to the bottom: the back row shown is the one after the front.
    m_tabs.ScrollToBottom();
    PumpPending();
    EXPECT_EQ(ItemRect(2).top, 0);

    // Over the 4 pixels under the rows the pointer is Tamble's splitter.
    const QPoint zone = At(80, 41);
    MouseMove(m_tabs.GetWidget(), QPoint(80, 41));
    EXPECT_EQ(GetCursor(), OlvoLoadCursor(COlvoTabCtrl::kSplitterCursor));
    MouseMove(m_tabs.GetWidget(), QPoint(80, 120));
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));

    // Dragged to half the height: the line follows on an overlay, the rows
    // all fit, and the parent hears of it once.
    QTest::mousePress(Window(), Qt::LeftButton, Qt::NoModifier, zone);
    QTest::mouseMove(Window(), At(80, 100));
    QWidget* pLine = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == "OlvoTabSplitterLine" && top->isVisible())
            pLine = top;
    ASSERT_NE(pLine, nullptr);
    EXPECT_EQ(pLine->geometry().top(), m_tabs.GetWidget()->mapToGlobal(QPoint(0, 100)).y());
    QTest::mouseRelease(Window(), Qt::LeftButton, Qt::NoModifier, At(80, 100));
    EXPECT_EQ(m_tabs.GetRowAreaShare(), 50);
    EXPECT_EQ(m_tabs.GetRowCount(), 3);
    EXPECT_EQ(m_tabs.GetVisibleRowCount(), 3);
    EXPECT_FALSE(m_tabs.GetScrollBar().IsWindowVisible());
    EXPECT_EQ(m_host.notes, (std::vector<UINT>{COlvoTabCtrl::kRowAreaChangedNotify}));
}

TEST_F(OlvoTabCtrlTest, TabsArePaintedInTheirColoursWithTheFocusInTheSelectedOne)
{
    Make(240, 60);
    Add("AAAA");
    Add("BBBBBB", RGB(255, 0, 0));
    Add("CC", RGB(0, 128, 255));
    EXPECT_TRUE(MatchesGoldenPicture(Picture(), Golden("one-row"), "tab-strip-failures/one-row"));
    m_tabs.SetCurSel(1);
    EXPECT_TRUE(MatchesGoldenPicture(Picture(), Golden("coloured"), "tab-strip-failures/coloured"));
    m_tabs.SetFocus();
    EXPECT_TRUE(MatchesGoldenPicture(Picture(), Golden("focus"), "tab-strip-failures/focus"));
}

TEST_F(OlvoTabCtrlTest, ItemsKeepTheirRecordsAndTheSelectionFollowsDeletions)
{
    Make(200, 100);
    TCITEM item{};
    EXPECT_EQ(m_tabs.InsertItem(-1, &item), -1);
    EXPECT_EQ(m_tabs.GetItemCount(), 0);
    for (const char* text : {"A", "B", "C", "D"})
        Add(text);
    EXPECT_EQ(m_tabs.GetItemData(2), 102);
    char buffer[8] = {};
    TCITEM read{};
    read.mask = TCIF_TEXT;
    read.pszText = buffer;
    read.cchTextMax = sizeof buffer;
    ASSERT_TRUE(m_tabs.GetItem(3, &read));
    EXPECT_STREQ(read.pszText, "D");
    EXPECT_EQ(read.mask, TCIF_TEXT | TCIF_PARAM);
    EXPECT_EQ(read.iImage, -1);

    EXPECT_FALSE(m_tabs.DeleteItem(4));
    EXPECT_FALSE(m_tabs.DeleteItem(-1));
    m_tabs.SetCurSel(2);
    ASSERT_TRUE(m_tabs.DeleteItem(2)); // the selected one: the one before it
    EXPECT_EQ(U(m_tabs.GetItemText(m_tabs.GetCurSel())), "B");
    ASSERT_TRUE(m_tabs.DeleteItem(0)); // before the selected one: B stays
    EXPECT_EQ(U(m_tabs.GetItemText(m_tabs.GetCurSel())), "B");
    ASSERT_TRUE(m_tabs.DeleteItem(0));
    EXPECT_EQ(m_tabs.GetCurSel(), 0);
    ASSERT_TRUE(m_tabs.DeleteAllItems());
    EXPECT_EQ(m_tabs.GetItemCount(), 0);
    EXPECT_EQ(m_tabs.GetRowCount(), 0);
    EXPECT_EQ(m_tabs.HitTest(CPoint(5, 5)), -1);
    EXPECT_TRUE(m_host.notes.empty());
}

} // namespace olvo_tab_ctrl_test
