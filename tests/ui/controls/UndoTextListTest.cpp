// The undo step list driven as a user drives it: sweeps with the mouse
// through the window system (so the capture decides who hears the moves),
// the sweep's timer scrolling past the last visible line, the keys, the
// caption, and the notification its owner receives; a screenshot.
#include "ui/controls/UndoTextList.h"

#include "framework/gdi/GdiObject.h"
#include "framework/win/PaintDc.h"
#include "framework/win/SystemMetrics.h"
#include "tests/support/Japanese.h"
#include "tests/support/KeyInput.h"
#include "tests/support/ProgramStrings.h"
#include "tests/support/QtApp.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace undo_text_list_test
{

namespace
{

constexpr UINT IDC_UNDO_LIST = 0x7301;
constexpr UINT IDS_UNDO_FORMAT = 40246; // "%d回の動作を元に戻します"

// The owner: writes down each notification.
class CUndoHost : public CWnd
{
public:
    struct Note
    {
        CWnd* pFrom;
        UINT_PTR nID;
        UINT nSteps;
    };
    std::vector<Note> notes;
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT*) override
    {
        const auto* pHdr = reinterpret_cast<const NMHDR*>(lParam);
        notes.push_back({pHdr->hwndFrom, pHdr->idFrom, pHdr->code});
        return TRUE;
    }
};

class UndoTextList : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        ASSERT_TRUE(m_host.CreateEx(0, nullptr, "undo", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 320), nullptr, 0));
        ASSERT_TRUE(m_list.Create(J("キャンセル"), &m_host, IDC_UNDO_LIST, kLines));
        m_font.CreateStockObject(DEFAULT_GUI_FONT);
        m_list.FitToItems(&m_font);
        PumpPending();
    }
    void TearDown() override
    {
        m_list.DestroyWindow();
        m_host.DestroyWindow();
    }

    // Fills with n steps "操作1".., sizes for the undo caption and shows the
    // popup at (20, 10).
    void Show(int nSteps)
    {
        std::vector<CString> names;
        for (int i = 1; i <= nSteps; ++i)
            names.push_back(J(("操作" + std::to_string(i)).c_str()));
        ASSERT_EQ(m_list.FillList(&names), nSteps);
        m_list.UpdateCaption(IDS_UNDO_FORMAT);
        CRect rc;
        m_list.GetWindowRect(&rc);
        m_list.MoveWindow(20, 10, rc.Width(), rc.Height());
        m_list.ShowWindow(SW_SHOW);
        PumpPending();
        m_host.notes.clear();
    }

    // The centre of line n (counted from the top line shown), and points
    // above and below the lines, in the host's coordinates.
    QPoint Line(int n)
    {
        const CRect lines = m_list.GetListBox().GetLinesRect();
        CPoint pt(lines.left + 10, lines.top + n * m_list.GetLineHeight() + m_list.GetLineHeight() / 2);
        return Host(pt);
    }
    QPoint Below() { return Line(kLines) + QPoint(0, 4); }
    QPoint Host(CPoint ptList)
    {
        m_list.GetListBox().ClientToScreen(&ptList);
        m_host.ScreenToClient(&ptList);
        return QPoint(ptList.x, ptList.y);
    }

    // Mouse input through the window system, as a real pointer.
    QWindow* Window() { return m_host.GetWidget()->windowHandle(); }
    void Press(QPoint at) { QTest::mousePress(Window(), Qt::LeftButton, Qt::NoModifier, at); }
    void Move(QPoint at) { QTest::mouseMove(Window(), at); }
    void Release(QPoint at) { QTest::mouseRelease(Window(), Qt::LeftButton, Qt::NoModifier, at); }

    std::string Caption()
    {
        CString s;
        m_list.GetCaption().GetWindowText(s);
        return U(s);
    }
    std::vector<int> Selected()
    {
        std::vector<int> v;
        for (int i = 0; i < m_list.GetListBox().GetCount(); ++i)
            if (m_list.GetListBox().GetSel(i) > 0)
                v.push_back(i);
        return v;
    }
    static std::vector<int> Upto(int n)
    {
        std::vector<int> v;
        for (int i = 0; i <= n; ++i)
            v.push_back(i);
        return v;
    }

    static constexpr int kLines = 8;
    ProgramStrings m_strings;
    CUndoHost m_host;
    CUndoTextList m_list;
    CFont m_font;
};

TEST_F(UndoTextList, LinesAreNumberedInTheOrderOfTheNames)
{
    std::vector<CString> names = {J("入力"), J("移動"), J("削除")};
    EXPECT_EQ(m_list.FillList(&names), 3);
    CString s;
    std::vector<std::string> lines;
    for (int i = 0; i < m_list.GetListBox().GetCount(); ++i)
    {
        m_list.GetListBox().GetText(i, s);
        lines.push_back(U(s));
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"1: 入力", "2: 移動", "3: 削除"}));
    // Filling again replaces; no list empties it.
    EXPECT_EQ(m_list.FillList(nullptr), 0);
    EXPECT_EQ(m_list.GetListBox().GetCount(), 0);
}

TEST_F(UndoTextList, SizesFollowTheFontAndTheCaptionForNineHundredNinetyNine)
{
    Show(3);
    const int h = m_list.GetLineHeight();
    CClientDC dc(&m_list);
    dc.SelectObject(&m_font);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    EXPECT_EQ(h, tm.tmHeight);
    CString format;
    format.LoadString(IDS_UNDO_FORMAT);
    CString widest;
    widest.Format(format.GetString(), 999);
    const int e = GetSystemMetrics(SM_CXEDGE), f = GetSystemMetrics(SM_CXDLGFRAME);
    const int w = dc.GetTextExtent(widest).cx;
    CRect rc;
    m_list.GetWindowRect(&rc);
    EXPECT_EQ(rc.Width(), w + 2 * e + 2 * f);
    EXPECT_EQ(rc.Height(), (kLines * h + 2 * e) + (h + 2 * e + 2) + 2 * f);
    // The list's lines show exactly the visible lines.
    EXPECT_EQ(m_list.GetListBox().GetLinesRect().Height(), kLines * h);
    EXPECT_EQ(Caption(), "キャンセル");
}

// Presses, moves and releases through the window system: the press on a
// line starts a sweep the popup holds, the selection always runs from the
// first line, and the release tells the owner how many steps.
TEST_F(UndoTextList, SweepsSelectFromTheTopAndTellTheStepCount)
{
    struct Case
    {
        const char* name;
        std::vector<int> path; // lines the pointer passes, pressed on the first
        int nSteps;            // 0: nothing chosen
    };
    const Case cases[] = {
        {"one line", {0}, 1},
        {"down to the third", {0, 1, 2}, 3},
        {"down and back", {0, 4, 1}, 2},
        {"press lower down", {5}, 6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Show(20);
        Press(Line(c.path.front()));
        EXPECT_EQ(CWnd::GetCapture(), &m_list);
        for (int n : c.path)
            Move(Line(n));
        EXPECT_EQ(Selected(), Upto(c.nSteps - 1));
        Release(Line(c.path.back()));
        EXPECT_FALSE(m_list.IsWindowVisible());
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
        ASSERT_EQ(m_host.notes.size(), 1U);
        EXPECT_EQ(m_host.notes[0].pFrom, &m_list);
        EXPECT_EQ(m_host.notes[0].nID, IDC_UNDO_LIST);
        EXPECT_EQ(m_host.notes[0].nSteps, static_cast<UINT>(c.nSteps));
    }
}

TEST_F(UndoTextList, TheCaptionSaysHowManyAndLeavingSideways)
{
    Show(10);
    Press(Line(0));
    Move(Line(2));
    EXPECT_EQ(Caption(), "3回の動作を元に戻します");
    // Beside the list nothing is chosen, and the caption is the plain text.
    const CRect lines = m_list.GetListBox().GetLinesRect();
    Move(Host(CPoint(lines.left - 6, lines.top + 5)));
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(Caption(), "キャンセル");
    Release(Host(CPoint(lines.left - 6, lines.top + 5)));
    EXPECT_TRUE(m_host.notes.empty());
    EXPECT_FALSE(m_list.IsWindowVisible());
}

// Held below the last visible line, each tick of the sweep's timer scrolls
// one line and takes one more; the selection stops at the last line.
TEST_F(UndoTextList, HoldingBelowScrollsALinePerTick)
{
    Show(11);
    Press(Line(0));
    Move(Below());
    EXPECT_EQ(Selected(), Upto(kLines));
    EXPECT_EQ(m_list.GetListBox().GetTopIndex(), 1);
    for (int tick = 1; tick <= 4; ++tick)
        m_list.SendMessage(WM_TIMER, CUndoTextList::kSweepTimer, 0);
    // Three more lines exist: the top stops at 11 - 8 and the selection at
    // the last line.
    EXPECT_EQ(m_list.GetListBox().GetTopIndex(), 3);
    EXPECT_EQ(Selected(), Upto(10));
    // The real timer ticks too while the button is held.
    Show(30);
    Press(Line(0));
    Move(Below());
    const int nTop = m_list.GetListBox().GetTopIndex();
    EXPECT_TRUE(PumpUntil([&] { return m_list.GetListBox().GetTopIndex() >= nTop + 2; }, 3000));
    Release(Below());
    ASSERT_EQ(m_host.notes.size(), 1U);
    EXPECT_GE(m_host.notes[0].nSteps, static_cast<UINT>(kLines + 3));
}

TEST_F(UndoTextList, KeysMoveTheSelectionAndEnterConfirms)
{
    Show(12);
    QWidget* w = m_list.GetWidget();
    EXPECT_TRUE(w->hasFocus() || m_list.GetWidget()->isAncestorOf(QApplication::focusWidget()));
    // Enter with nothing selected hides without telling anyone.
    SendKey(w, Qt::Key_Return);
    EXPECT_FALSE(m_list.IsWindowVisible());
    EXPECT_TRUE(m_host.notes.empty());

    Show(12);
    SendKey(w, Qt::Key_Up); // nothing selected: nothing happens
    EXPECT_TRUE(Selected().empty());
    for (int i = 0; i < 10; ++i)
        SendKey(w, Qt::Key_Down);
    EXPECT_EQ(Selected(), Upto(9));
    EXPECT_EQ(m_list.GetListBox().GetTopIndex(), 9 - kLines + 1);
    EXPECT_EQ(Caption(), "10回の動作を元に戻します");
    for (int i = 0; i < 5; ++i)
        SendKey(w, Qt::Key_Down); // not past the last line
    EXPECT_EQ(Selected(), Upto(11));
    for (int i = 0; i < 8; ++i)
        SendKey(w, Qt::Key_Up);
    EXPECT_EQ(Selected(), Upto(3));
    EXPECT_EQ(m_list.GetListBox().GetTopIndex(), 3);
    SendKey(w, Qt::Key_Return);
    EXPECT_FALSE(m_list.IsWindowVisible());
    ASSERT_EQ(m_host.notes.size(), 1U);
    EXPECT_EQ(m_host.notes[0].nSteps, 4U);
}

TEST_F(UndoTextList, APressOutsideWithNothingSelectedCloses)
{
    Show(5);
    CRect rc;
    m_list.GetClientRect(&rc);
    // Below the list, on the caption.
    CPoint pt(rc.Width() / 2, rc.bottom - 4);
    m_list.ClientToScreen(&pt);
    m_host.ScreenToClient(&pt);
    Press(QPoint(pt.x, pt.y));
    EXPECT_FALSE(m_list.IsWindowVisible());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    Release(QPoint(pt.x, pt.y));
    EXPECT_TRUE(m_host.notes.empty());
}

TEST_F(UndoTextList, Screenshot)
{
    Show(12);
    Press(Line(0));
    Move(Line(3));
    PumpPending();
    const QImage shot = m_list.GetWidget()->grab().toImage();
    EXPECT_TRUE(shot.save(QStringLiteral(TIVANE_BINARY_DIR "/ui-undo-text-list.png")));
    Release(Line(3));
}

} // namespace

} // namespace undo_text_list_test
