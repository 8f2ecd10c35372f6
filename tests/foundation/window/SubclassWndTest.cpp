/*
 * Checks that several hooks can sit on one window, see its messages in turn and leave in any
 * order. Hooks and window write their names to a shared log as a probe message passes, so the log
 * shows the path it took. The fixture makes the window and notes its own procedure before any hook
 * is set, for comparison once the last hook is gone. Hooks are locals of the tests while the
 * window belongs to the fixture, so they are unhooked before a test ends unless the window is
 * destroyed first.
 */
#include "foundation/window/SubclassWnd.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace subclass_wnd_test
{

namespace
{

constexpr UINT WM_PROBE = WM_USER + 7;
constexpr UINT WM_NESTED = WM_USER + 8;

// Shared by the window and the hooks. SetUp and Probe clear it, so a test that sends the probe
// directly reads what has gathered since then.
std::vector<std::string> g_log;

// The end of the chain. Its result of 100 shows that the answer of the window comes back through
// the hooks.
class CTarget : public CWnd
{
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_PROBE)
        {
            g_log.push_back("window");
            return 100;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Passes messages on by calling the base class. A swallowing hook returns -1 without that call,
// which stops the probe there.
class CHook : public CSubclassWnd
{
public:
    explicit CHook(std::string name, bool bSwallow = false) : m_name(std::move(name)), m_bSwallow(bSwallow) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_PROBE)
        {
            g_log.push_back(m_name);
            if (m_bSwallow)
                return -1;
        }
        if (message == WM_NESTED)
        {
            // The current message is this one, also around a nested message.
            seen.push_back(CWnd::GetCurrentMessage()->message);
            ::SendMessage(m_hWnd, WM_PROBE, 0, 0);
            // If the nested probe did not put the current message back, this would record
            // WM_PROBE.
            seen.push_back(CWnd::GetCurrentMessage()->message);
            return 0;
        }
        return CSubclassWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<UINT> seen;

private:
    std::string m_name;
    bool m_bSwallow;
};

class SubclassWndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        g_log.clear();
        ASSERT_TRUE(m_wnd.CreateEx(0, nullptr, "hooked", WS_OVERLAPPED, CRect(0, 0, 50, 50), nullptr, 0));
        m_ownProc = m_wnd.GetWindowLongPtr(GWLP_WNDPROC);
    }
    std::vector<std::string> Probe()
    {
        g_log.clear();
        m_wnd.SendMessage(WM_PROBE);
        return g_log;
    }
    CTarget m_wnd;
    LONG_PTR m_ownProc = 0;
};

TEST_F(SubclassWndTest, NewestHookSeesMessagesFirstAndRemovalInAnyOrderKeepsTheChain)
{
    CHook oldest("oldest"), middle("middle"), newest("newest");
    oldest.HookWindow(&m_wnd);
    middle.HookWindow(&m_wnd);
    newest.HookWindow(&m_wnd);
    EXPECT_EQ(CSubclassWnd::GetHeadHook(&m_wnd), &newest);
    EXPECT_EQ(Probe(), (std::vector<std::string>{"newest", "middle", "oldest", "window"}));
    EXPECT_EQ(m_wnd.SendMessage(WM_PROBE), 100);

    // A null window unhooks. The hooks go from the middle, then the head, then the end, so each
    // kind of place in the chain is tried.
    middle.HookWindow(nullptr);
    EXPECT_EQ(Probe(), (std::vector<std::string>{"newest", "oldest", "window"}));
    newest.HookWindow(nullptr);
    EXPECT_EQ(Probe(), (std::vector<std::string>{"oldest", "window"}));
    oldest.HookWindow(nullptr);
    EXPECT_EQ(Probe(), std::vector<std::string>{"window"});
    // The window has its own procedure again and no chain.
    EXPECT_EQ(m_wnd.GetWindowLongPtr(GWLP_WNDPROC), m_ownProc);
    EXPECT_EQ(CSubclassWnd::GetHeadHook(&m_wnd), nullptr);
    EXPECT_FALSE(oldest.IsHooked());
    // Unhooking again does nothing.
    EXPECT_TRUE(oldest.HookWindow(nullptr));
}

TEST_F(SubclassWndTest, AHookThatKeepsAMessageHidesItFromOlderHooksAndTheWindow)
{
    CHook oldest("oldest"), keeper("keeper", true);
    oldest.HookWindow(&m_wnd);
    keeper.HookWindow(&m_wnd);
    EXPECT_EQ(m_wnd.SendMessage(WM_PROBE), -1);
    // The log lacks "window" as well as "oldest", so -1 is the answer of the keeper alone.
    EXPECT_EQ(g_log, std::vector<std::string>{"keeper"});
    keeper.HookWindow(nullptr);
    oldest.HookWindow(nullptr);
}

TEST_F(SubclassWndTest, DestroyingTheWindowUnhooksEveryHook)
{
    CHook a("a"), b("b");
    a.HookWindow(&m_wnd);
    b.HookWindow(&m_wnd);
    // Kept from before the destruction, so the chain can still be looked up by handle afterwards.
    HWND hWnd = m_wnd.m_hWnd;
    ASSERT_TRUE(m_wnd.DestroyWindow());
    EXPECT_FALSE(a.IsHooked());
    EXPECT_FALSE(b.IsHooked());
    EXPECT_EQ(CSubclassWnd::GetHeadHook(hWnd), nullptr);
}

TEST_F(SubclassWndTest, TheCurrentMessageIsTheHookedOneAndComesBackAfterNesting)
{
    CHook hook("hook");
    hook.HookWindow(&m_wnd);
    m_wnd.SendMessage(WM_NESTED);
    EXPECT_EQ(hook.seen, (std::vector<UINT>{WM_NESTED, WM_NESTED}));
    hook.HookWindow(nullptr);
}

TEST_F(SubclassWndTest, BarWindowHookSendsContextMenusToItsTarget)
{
    class CMenuTarget : public CWnd
    {
    public:
        int nMenus = 0;
        void OnContextMenu(CWnd*, CPoint) override { ++nMenus; }
    } target;
    ASSERT_TRUE(target.CreateEx(0, nullptr, "target", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0));
    CBarWindowHook hook;
    // The target is set before hooking, so the hook has somewhere to send the first menu message.
    hook.m_hWndTarget = &target;
    hook.HookWindow(&m_wnd);
    EXPECT_EQ(m_wnd.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(&m_wnd), 0), 0);
    EXPECT_EQ(target.nMenus, 1);
    hook.HookWindow(nullptr);
}

} // namespace

} // namespace subclass_wnd_test
