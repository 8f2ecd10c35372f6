// The key state handlers see is the state as of the event they handle: keys
// queued behind each other are handled one by one with the keys each left
// down, whatever the keyboard holds by the time they are handled.
#include "framework/win/Accelerators.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/Keys.h"
#include "framework/win/Wnd.h"
#include "tests/support/QtApp.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace key_state_test
{

namespace
{

constexpr WORD ID_SAVE = 0xE103;
constexpr WORD ID_SAVE_AS = 0xE104;

std::vector<std::string> g_log;

bool CtrlDown()
{
    return GetKeyState(VK_CONTROL) < 0;
}

std::string KeyName(UINT nChar)
{
    switch (nChar)
    {
    case VK_CONTROL:
        return "Ctrl";
    case VK_SHIFT:
        return "Shift";
    default:
        return std::string(1, static_cast<char>(nChar));
    }
}

class CLogFrame : public CFrameWnd
{
public:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (LOWORD(wParam) == ID_SAVE)
            g_log.push_back("save");
        else if (LOWORD(wParam) == ID_SAVE_AS)
            g_log.push_back("save as");
        else
            return CFrameWnd::OnCommand(wParam, lParam);
        return TRUE;
    }
};

// Logs each key and click with whether Ctrl was down for it.
class CKeyWnd : public CWnd
{
public:
    void OnKeyDown(UINT nChar, UINT, UINT) override
    {
        g_log.push_back(KeyName(nChar) + " down" + (CtrlDown() ? " with Ctrl" : ""));
    }
    void OnKeyUp(UINT nChar, UINT, UINT) override
    {
        g_log.push_back(KeyName(nChar) + " up" + (CtrlDown() ? " with Ctrl" : ""));
    }
    void OnLButtonDown(UINT, CPoint) override
    {
        g_log.push_back(std::string("click") + (CtrlDown() ? " with Ctrl" : ""));
    }
};

// A key event as the window system reports it: the modifiers held before
// the key itself went down or up.
struct Key
{
    QEvent::Type type;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
};

constexpr Key CtrlPress{QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier};
constexpr Key CtrlRelease{QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier};
constexpr Key ShiftPress{QEvent::KeyPress, Qt::Key_Shift, Qt::ControlModifier};
constexpr Key ShiftRelease{QEvent::KeyRelease, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier};
constexpr Key CtrlSPress{QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier};
constexpr Key CtrlSRelease{QEvent::KeyRelease, Qt::Key_S, Qt::ControlModifier};
constexpr Key CtrlShiftSPress{QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier};
constexpr Key CtrlShiftSRelease{QEvent::KeyRelease, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier};
constexpr Key SPress{QEvent::KeyPress, Qt::Key_S, Qt::NoModifier};
constexpr Key SRelease{QEvent::KeyRelease, Qt::Key_S, Qt::NoModifier};

class KeyStateTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        EnsureQtApp();
        pFrame = new CLogFrame;
        ASSERT_TRUE(pFrame->Create(nullptr, "keys", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300)));
        ASSERT_TRUE(wnd.CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 200), pFrame, 1));
        const ACCEL keys[] = {{FVIRTKEY | FCONTROL, 'S', ID_SAVE}, {FVIRTKEY | FCONTROL | FSHIFT, 'S', ID_SAVE_AS}};
        hAccel = CreateAcceleratorTable(keys, static_cast<int>(std::size(keys)));
        pFrame->m_hAccelTable = hAccel;
        wnd.SetFocus();
        PumpPending();
        // The keyboard holds nothing now: every tap below is over before
        // its events are handled.
        QTest::mouseClick(wnd.GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 150));
        ASSERT_EQ(QGuiApplication::queryKeyboardModifiers(), Qt::NoModifier);
        g_log.clear();
    }
    void TearDown() override
    {
        if (::IsWindow(pFrame))
            pFrame->DestroyWindow();
        PumpPending();
        DestroyAcceleratorTable(hAccel);
    }

    // The keys queued at once, then handled.
    void Tap(const std::vector<Key>& keys)
    {
        for (const Key& k : keys)
            QCoreApplication::postEvent(wnd.GetWidget(), new QKeyEvent(k.type, k.key, k.mods));
        PumpPending();
    }

    CLogFrame* pFrame = nullptr; // deletes itself with its window
    CKeyWnd wnd;
    HACCEL hAccel = nullptr;
};

TEST_F(KeyStateTest, KeysQueuedAtOnceAreHandledWithTheModifiersOfEach)
{
    const struct
    {
        const char* what;
        std::vector<Key> keys;
        std::vector<std::string> log;
    } cases[] = {
        {"a quick Ctrl+S tap runs its command",
         {CtrlPress, CtrlSPress, CtrlSRelease, CtrlRelease},
         {"Ctrl down with Ctrl", "save", "S up with Ctrl", "Ctrl up"}},
        {"Ctrl+Shift+S is a key of its own",
         {CtrlPress, ShiftPress, CtrlShiftSPress, CtrlShiftSRelease, ShiftRelease, CtrlRelease},
         {"Ctrl down with Ctrl", "Shift down with Ctrl", "save as", "S up with Ctrl", "Shift up with Ctrl", "Ctrl up"}},
        {"S alone is a key", {SPress, SRelease}, {"S down", "S up"}},
        // The release went to another program (or an input method kept it):
        // the next key tells that Ctrl is up.
        {"Ctrl released out of sight", {CtrlPress, SPress, SRelease}, {"Ctrl down with Ctrl", "S down", "S up"}},
    };
    for (const auto& c : cases)
    {
        g_log.clear();
        Tap(c.keys);
        EXPECT_EQ(g_log, c.log) << c.what;
        EXPECT_FALSE(CtrlDown()) << c.what << ": after the keys";
    }
}

TEST_F(KeyStateTest, AKeyHeldWhileAnotherProgramHadTheKeyboardCountsFromTheClick)
{
    QTest::mouseClick(wnd.GetWidget(), Qt::LeftButton, Qt::ControlModifier, QPoint(20, 20));
    QTest::mouseClick(wnd.GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_EQ(g_log, (std::vector<std::string>{"click with Ctrl", "click"}));
}

} // namespace

} // namespace key_state_test
