/*
 * Installs keyboard, mouse and CBT hooks on the current thread, sends simulated input or makes
 * windows, and compares what the hooks heard with what reached the window. The hook procedures are
 * plain functions, so they record into globals and take their own handles from globals as well.
 * Each test must store the handle it gets in g_hFirst or g_hSecond before any input is sent, since
 * the procedures pass it to CallNextHookEx. The fixture clears the key and mouse records before
 * each test and removes any hook still installed after it.
 */
#include "framework/win/Hooks.h"
#include "framework/win/Keys.h"
#include "tests/support/QtApp.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace hooks_test
{

namespace
{

class CTargetWnd : public CWnd
{
public:
    std::vector<UINT> keys;
    std::vector<CPoint> clicks;
    // The base class is not called: the lists hold just the presses that got past the hooks.
    void OnKeyDown(UINT nChar, UINT, UINT) override { keys.push_back(nChar); }
    void OnLButtonDown(UINT, CPoint point) override { clicks.push_back(point); }
};

std::vector<std::string> g_log;
HHOOK g_hFirst = nullptr;
HHOOK g_hSecond = nullptr;
// What a hook is to eat: SecondKeyHook compares it with a key code, MouseHook with a message
// number. 0 eats nothing.
UINT g_nEat = 0;
std::vector<MOUSEHOOKSTRUCT> g_mouse;
std::vector<UINT> g_mouseMessages;

std::string KeyEntry(const char* who, WPARAM wParam, LPARAM lParam)
{
    // Bit 31 of a keyboard hook's lParam is set when the key is being released. The codes of
    // letter keys equal their capital letters, so the cast gives a readable entry.
    return std::string(who) + (lParam & (1u << 31) ? " up " : " down ") + static_cast<char>(wParam);
}

LRESULT FirstKeyHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    g_log.push_back(KeyEntry("first", wParam, lParam));
    return CallNextHookEx(g_hFirst, nCode, wParam, lParam);
}

LRESULT SecondKeyHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    g_log.push_back(KeyEntry("second", wParam, lParam));
    // Logged first, then eaten: the key shows in the log as "second" but no other hook hears it.
    // The test is on the key alone, so its release is eaten as well as its press.
    if (wParam == g_nEat)
        return 1;
    return CallNextHookEx(g_hSecond, nCode, wParam, lParam);
}

LRESULT MouseHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    g_mouseMessages.push_back(static_cast<UINT>(wParam));
    // The structure is copied, so the test can look at it after the hook has returned.
    g_mouse.push_back(*reinterpret_cast<MOUSEHOOKSTRUCT*>(lParam));
    if (wParam == WM_LBUTTONDOWN && g_nEat == WM_LBUTTONDOWN)
        return 1;
    return CallNextHookEx(g_hFirst, nCode, wParam, lParam);
}

class HooksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        g_log.clear();
        g_mouse.clear();
        g_mouseMessages.clear();
        g_nEat = 0;
        ASSERT_TRUE(target.CreateEx(0, nullptr, "target", WS_POPUP | WS_VISIBLE, CRect(40, 40, 240, 140), nullptr, 0));
        target.GetWidget()->setFocusPolicy(Qt::StrongFocus);
        target.SetFocus();
        PumpPending();
    }
    void TearDown() override
    {
        // This also runs after a failed ASSERT, so a hook left by a broken test does not hear the
        // next one's input. Tests that unhook by themselves set the handle to null, which is
        // skipped here.
        for (HHOOK* p : {&g_hFirst, &g_hSecond})
        {
            if (*p != nullptr)
                UnhookWindowsHookEx(*p);
            *p = nullptr;
        }
    }

    CTargetWnd target;
};

// The last hook installed hears a key first; each passes it on, and one
// that answers non-zero keeps it from the hooks after it and the window.
TEST_F(HooksTest, KeyboardHooksRunLastInstalledFirstAndMayEatAKey)
{
    g_hFirst = SetWindowsHookEx(WH_KEYBOARD, FirstKeyHook, nullptr, GetCurrentThreadId());
    g_hSecond = SetWindowsHookEx(WH_KEYBOARD, SecondKeyHook, nullptr, GetCurrentThreadId());
    ASSERT_NE(g_hFirst, nullptr);
    ASSERT_NE(g_hSecond, nullptr);
    g_nEat = 'X';
    QWidget* w = target.GetWidget();
    QTest::keyClick(w, Qt::Key_A);
    QTest::keyClick(w, Qt::Key_X);
    // A passes both hooks, down and up, making four entries. X stops at the second hook, making
    // two, and the window records only A's press.
    const std::vector<std::string> expected = {"second down A", "first down A",  "second up A",
                                               "first up A",    "second down X", "second up X"};
    EXPECT_EQ(g_log, expected);
    EXPECT_EQ(target.keys, std::vector<UINT>{'A'});

    // Without the eating hook the key reaches the window again.
    ASSERT_TRUE(UnhookWindowsHookEx(g_hSecond));
    // Set to null at once, so that TearDown does not unhook it again; the next line also checks
    // that a null handle is refused.
    g_hSecond = nullptr;
    EXPECT_FALSE(UnhookWindowsHookEx(g_hSecond));
    g_log.clear();
    QTest::keyClick(w, Qt::Key_X);
    EXPECT_EQ(g_log, (std::vector<std::string>{"first down X", "first up X"}));
    EXPECT_EQ(target.keys, (std::vector<UINT>{'A', 'X'}));

    // A key a plain child widget leaves to its parent is heard once.
    auto* pChild = new QWidget(w);
    pChild->setGeometry(0, 0, 20, 20);
    pChild->setFocusPolicy(Qt::StrongFocus);
    pChild->show();
    g_log.clear();
    QTest::keyPress(pChild, Qt::Key_B);
    EXPECT_EQ(g_log, (std::vector<std::string>{"first down B"}));
    QTest::keyRelease(pChild, Qt::Key_B);

    ASSERT_TRUE(UnhookWindowsHookEx(g_hFirst));
    g_hFirst = nullptr;
    g_log.clear();
    QTest::keyClick(w, Qt::Key_C);
    EXPECT_TRUE(g_log.empty());
}

// The mouse hook hears each button as the message it becomes, with the
// screen point and the window; eating the press keeps it from the window.
TEST_F(HooksTest, MouseHookSeesButtonsWithTheirWindowAndMayEatThem)
{
    g_hFirst = SetWindowsHookEx(WH_MOUSE, MouseHook, nullptr, GetCurrentThreadId());
    ASSERT_NE(g_hFirst, nullptr);
    QWidget* w = target.GetWidget();
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(10, 12));
    // An ASSERT, because the lines below index the first record.
    ASSERT_EQ(g_mouseMessages, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
    CPoint pt(10, 12);
    target.ClientToScreen(&pt);
    EXPECT_EQ(g_mouse[0].pt.x, pt.x);
    EXPECT_EQ(g_mouse[0].pt.y, pt.y);
    EXPECT_EQ(g_mouse[0].hwnd, &target);
    EXPECT_EQ(g_mouse[0].wHitTestCode, static_cast<UINT>(HTCLIENT));
    EXPECT_EQ(target.clicks.size(), 1u);

    g_nEat = WM_LBUTTONDOWN;
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    // Still the one click from before: the second press ended in the hook.
    EXPECT_EQ(target.clicks.size(), 1u);
}

std::vector<std::pair<int, CString>> g_cbt;

// Logs windows being made and destroyed and system commands, each with the window's name where
// there is one. It refuses by returning 1, for a window named "refused" and for every close
// command; the entry is made before the refusal, so refused actions are in the log too.
LRESULT CbtHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    CString name;
    if (nCode == HCBT_CREATEWND)
    {
        const CREATESTRUCT* pcs = reinterpret_cast<CBT_CREATEWND*>(lParam)->lpcs;
        name = pcs->lpszName != nullptr ? pcs->lpszName : "";
        g_cbt.emplace_back(nCode, name);
        if (name == "refused")
            return 1;
    }
    else if (nCode == HCBT_DESTROYWND)
    {
        // For this code wParam is the window itself, which can still be asked for its text.
        reinterpret_cast<CWnd*>(wParam)->GetWindowText(name);
        g_cbt.emplace_back(nCode, name);
    }
    else if (nCode == HCBT_SYSCOMMAND)
    {
        g_cbt.emplace_back(nCode, CString());
        // The low four bits of a system command are used by the system and must be masked off:
        // 0xF063 still counts as SC_CLOSE, 0xF060.
        if ((wParam & 0xFFF0) == SC_CLOSE)
            return 1;
    }
    return CallNextHookEx(g_hFirst, nCode, wParam, lParam);
}

// The CBT hook hears windows made and destroyed and system commands, and
// may refuse each.
TEST_F(HooksTest, CbtHookHearsWindowsComeAndGoAndMayRefuse)
{
    g_cbt.clear();
    g_hFirst = SetWindowsHookEx(WH_CBT, CbtHook, nullptr, GetCurrentThreadId());
    ASSERT_NE(g_hFirst, nullptr);
    CWnd refused;
    EXPECT_FALSE(refused.CreateEx(0, nullptr, "refused", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    EXPECT_EQ(refused.GetSafeHwnd(), nullptr);
    CWnd made;
    ASSERT_TRUE(made.CreateEx(0, nullptr, "made", WS_POPUP | WS_VISIBLE, CRect(0, 0, 10, 10), nullptr, 0));
    made.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_NE(made.GetSafeHwnd(), nullptr); // the close was refused
    made.DestroyWindow();
    ASSERT_GE(g_cbt.size(), 4u);
    EXPECT_EQ(g_cbt[0], std::make_pair(HCBT_CREATEWND, CString("refused")));
    // The refused window still brings a destroy notice. Only the code is compared, not the name.
    EXPECT_EQ(g_cbt[1].first, HCBT_DESTROYWND);
    EXPECT_EQ(g_cbt[2], std::make_pair(HCBT_CREATEWND, CString("made")));
    EXPECT_EQ(g_cbt[3].first, HCBT_SYSCOMMAND);
    EXPECT_EQ(g_cbt.back(), std::make_pair(HCBT_DESTROYWND, CString("made")));
}

} // namespace

} // namespace hooks_test
