/*
 * Plays key sequences into CMenuBarKeys, which acts on a menu bar through an interface, and
 * compares the calls it makes with the expected ones. The fake bar logs the visible actions and
 * keeps the capture and popup flags, so a later key in a sequence meets the state an earlier one
 * left. One test runs a table of sequences and checks the log and the final hot title; the other
 * checks what OnHookKey returns, false meaning that the key passes on.
 */
#include "ui/bars/MenuBarKeys.h"

#include "framework/win/Keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace menu_bar_keys_test
{

namespace
{

// A bar of titles that notes what the keys made it do.
class CFakeBar : public CMenuBarKeys::Bar
{
public:
    // One entry per title, so its length is also the title count.
    std::vector<int> mnemonics{'F', 'E', 'V'};
    bool bChildMaximized = false;
    // Changes to the capture are not logged, so no expected log mentions them.
    bool bCapture = false;
    // Set by OpenPopup; cleared by CancelPopup, EndMenuMode and, for the arrow keys, the table
    // test's loop.
    bool bPopup = false;
    std::vector<std::string> log;

    int TitleCount() const override { return static_cast<int>(mnemonics.size()); }
    bool ChildMaximized() const override { return bChildMaximized; }
    // The index must be below TitleCount(); the system menu's position, one past the last title,
    // has no mnemonic here.
    int TitleMnemonic(int n) const override { return mnemonics[static_cast<size_t>(n)]; }
    bool HasCapture() const override { return bCapture; }
    bool OtherHasCapture() const override { return false; }
    void TakeCapture() override { bCapture = true; }
    bool FocusInBarsWindow() const override { return true; }
    bool CtrlHeld() const override { return false; }
    bool PopupVisible() const override { return bPopup; }
    bool SendKeyToPopup(UINT) override { return false; }
    // Logs the new position alone; "hot -1" means that no title is hot any more.
    void SetHot(int, int nNew) override { log.push_back("hot " + std::to_string(nNew)); }
    void EnterMenuLoop() override { log.push_back("enter"); }
    void OpenPopup(int n, bool) override
    {
        bPopup = true;
        log.push_back("open " + std::to_string(n));
    }
    void CancelPopup() override
    {
        bPopup = false;
        log.push_back("cancel");
    }
    void EndMenuMode() override
    {
        bPopup = false;
        bCapture = false;
        log.push_back("end");
    }
    void Beep() override { log.push_back("beep"); }
};

constexpr UINT kAlt = CMenuBarKeys::kAltContext;
// Both flags of the class together make a release, so this is not the same value as
// CMenuBarKeys::kUp.
constexpr UINT kUp = CMenuBarKeys::kUp | CMenuBarKeys::kPrevious;

struct Key
{
    UINT vk;
    UINT flags;
};
constexpr Key AltDown{VK_MENU, kAlt};
constexpr Key AltUp{VK_MENU, kUp};
Key Down(UINT vk, UINT flags = 0)
{
    return {vk, flags};
}

// One row: the setup of the bar, the keys in order, the complete log they must leave and the final
// hot position, -1 for none.
struct Case
{
    const char* what;
    bool bChildMaximized;
    std::vector<int> mnemonics;
    std::vector<Key> keys;
    std::vector<std::string> log;
    int hot;
};

TEST(MenuBarKeysTest, KeysMoveTheHotTitleAndOpenPopupsAsAWindowMenuDoes)
{
    const std::vector<int> abc = {'F', 'E', 'V'};
    // With three titles the positions are 0 to 2, and a maximised child adds its system menu as 3.
    // Left from 0 therefore gives 3 with such a child and 2 without, and Right from 3 gives 0.
    const Case cases[] = {
        {"an Alt tap makes the first title hot; another ends it",
         false,
         abc,
         {AltDown, AltUp, AltDown, AltUp},
         {"hot 0", "hot -1", "end"},
         -1},
        {"Alt with an arrow highlights nothing at its release",
         false,
         abc,
         {AltDown, Down(VK_LEFT, kAlt), AltUp},
         {},
         -1},
        {"Down on a hot title enters menu mode and opens it",
         false,
         abc,
         {AltDown, AltUp, Down(VK_RIGHT), Down(VK_DOWN)},
         {"hot 0", "hot 1", "enter", "open 1"},
         1},
        {"Left from the first title reaches a maximised child's system menu, Right wraps",
         true,
         abc,
         {AltDown, AltUp, Down(VK_LEFT), Down(VK_RIGHT)},
         {"hot 0", "hot 3", "hot 0"},
         0},
        {"without a maximised child Left wraps to the last title",
         false,
         abc,
         {AltDown, AltUp, Down(VK_LEFT)},
         {"hot 0", "hot 2"},
         2},
        {"a mnemonic opens its title", false, abc, {Down('V', kAlt)}, {"hot 2", "enter", "open 2"}, 2},
        {"two titles with one mnemonic: the first unless the hot one matches",
         false,
         {'F', 'E', 'F'},
         {Down('F', kAlt)},
         {"hot 0", "enter", "open 0"},
         0},
        {"... and the hot one when it matches",
         false,
         {'F', 'E', 'F'},
         {AltDown, AltUp, Down(VK_LEFT), Down('F')},
         {"hot 0", "hot 2", "enter", "open 2"},
         2},
        {"a key no title has beeps and is swallowed", false, abc, {Down('Q', kAlt)}, {"beep"}, -1},
        {"Escape in a popup keeps the title hot; Escape again ends",
         false,
         abc,
         {Down('E', kAlt), Down(VK_ESCAPE), Down(VK_ESCAPE)},
         {"hot 1", "enter", "open 1", "cancel", "hot -1", "end"},
         -1},
        {"in menu mode Right opens the next title's popup",
         false,
         abc,
         {Down('F', kAlt), Down(VK_RIGHT)},
         {"hot 0", "enter", "open 0", "hot 1", "open 1"},
         1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new bar and a new key handler for each row, so no capture, popup or hot title carries
        // over.
        CFakeBar bar;
        bar.bChildMaximized = c.bChildMaximized;
        bar.mnemonics = c.mnemonics;
        CMenuBarKeys keys(bar);
        // The flag is cleared directly and not through CancelPopup, so in the last row "open 0" is
        // followed by "hot 1" and "open 1" with no "cancel" between.
        for (const Key& key : c.keys)
        {
            // A popup hides itself from the arrow that moves to the next title.
            if (bar.bPopup && (key.vk == VK_LEFT || key.vk == VK_RIGHT))
                bar.bPopup = false;
            keys.OnHookKey(key.vk, 1, key.flags);
        }
        // The whole log is compared, so an extra call or a changed order fails the row too.
        EXPECT_EQ(bar.log, c.log);
        EXPECT_EQ(keys.Hot(), c.hot);
    }
}

TEST(MenuBarKeysTest, AltAfterTheKanjiKeyAndKeysDuringTheSystemMenuPass)
{
    CFakeBar bar;
    CMenuBarKeys keys(bar);
    EXPECT_FALSE(keys.OnHookKey(VK_KANJI, 1, 0));
    EXPECT_FALSE(keys.OnHookKey(VK_MENU, 1, kAlt));
    EXPECT_TRUE(keys.OnHookKey(VK_MENU, 1, kUp)); // the tap's release is the bar's again
    // Unlike the plain Alt tap in the table, this one leaves no title hot.
    EXPECT_EQ(keys.Hot(), -1);

    // The frame's own system-menu loop gets every key until Alt is let go.
    CFakeBar other;
    CMenuBarKeys loop(other);
    loop.OnFrameInitMenu();
    EXPECT_FALSE(loop.OnHookKey('F', 1, kAlt));
    EXPECT_FALSE(loop.OnHookKey(VK_MENU, 1, kUp));
    EXPECT_TRUE(loop.OnHookKey('F', 1, kAlt));
    // The log is read only at the end: one set of entries from two presses of F shows that the
    // first press did nothing to the bar.
    EXPECT_EQ(other.log, (std::vector<std::string>{"hot 0", "enter", "open 0"}));
}

} // namespace

} // namespace menu_bar_keys_test
