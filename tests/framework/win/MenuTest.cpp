/*
 * Checks the menu model through CMenu and the plain handle functions, and then popups that are
 * really shown. BuildSample's nested template serves the tests of searching and ownership; the
 * others append their items by hand. In the tracking test the choice is arranged before
 * TrackPopupMenu is called, because the call returns only once the popup has closed. CMenuOwner is
 * at the receiving end: it renames an item as the popup opens and notes the commands delivered to
 * it. Events are pumped after the call, to see whether a command follows.
 */
#include "framework/win/Menu.h"
#include "framework/win/MenuResource.h"
#include "framework/win/Wnd.h"
#include "tests/support/Japanese.h"
#include "tests/support/PopupMenus.h"
#include "tests/support/QtApp.h"

#include <QAction>
#include <QMenu>
#include <QTimer>
#include <gtest/gtest.h>

#include <vector>

// This file's own names, apart from those of the files built with it.
namespace menu_test
{

namespace
{

// File(&F): New, ---, Recent ▸ (One, Two ▸ (Deep)), Exit
HMENU BuildSample()
{
    // Rows run depth first: the items of a popup follow its own row, and MF_END marks the last
    // item of a level. "Two" ends Recent but opens a popup, so "Deep" comes next and ends that
    // one, and "E&xit" then ends File.
    const MENUTEMPLATEITEM rows[] = {
        {MF_POPUP | MF_END, 0, "&File"}, {0, 100, "&New\tCtrl+N"}, {MF_SEPARATOR, 0, nullptr},
        {MF_POPUP, 0, "&Recent"},        {0, 110, "One"},          {MF_POPUP | MF_END, 0, "Two"},
        {MF_END, 120, "Deep"},           {MF_END, 101, "E&xit"},
    };
    return LoadMenuIndirect(rows, std::size(rows));
}

TEST(MenuModelTest, TemplatesNestAndCommandsAreFoundInPopups)
{
    CMenu bar;
    ASSERT_TRUE(bar.Attach(BuildSample()));
    ASSERT_EQ(bar.GetMenuItemCount(), 1);
    CMenu* pFile = bar.GetSubMenu(0);
    ASSERT_NE(pFile, nullptr);
    EXPECT_EQ(pFile->GetMenuItemCount(), 4);
    EXPECT_EQ(pFile->GetMenuItemID(2), static_cast<UINT>(-1)); // a popup
    EXPECT_EQ(pFile->GetMenuItemID(1), 0u);                    // the separator
    // A popup's state carries its item count in the high byte.
    EXPECT_EQ(pFile->GetMenuState(2, MF_BYPOSITION), MF_POPUP | (2u << 8));
    // By command, the search goes into popups at any depth.
    EXPECT_EQ(bar.GetMenuState(120, MF_BYCOMMAND), 0u);
    CString text;
    bar.GetMenuString(120, text, MF_BYCOMMAND);
    EXPECT_EQ(text, CString("Deep"));
    EXPECT_EQ(bar.GetMenuState(999, MF_BYCOMMAND), static_cast<UINT>(-1));

    // Inserting by command puts the item before it, in its own popup.
    EXPECT_TRUE(bar.InsertMenu(120, MF_BYCOMMAND | MF_STRING, 119, "Before deep"));
    // Position 2 of File is Recent, and position 1 of Recent is Two.
    CMenu* pTwo = pFile->GetSubMenu(2)->GetSubMenu(1);
    ASSERT_NE(pTwo, nullptr);
    EXPECT_EQ(pTwo->GetMenuItemID(0), 119u);
    EXPECT_EQ(pTwo->GetMenuItemID(1), 120u);

    // Malformed templates (a popup whose items never end) give no menu.
    const MENUTEMPLATEITEM broken[] = {{MF_POPUP | MF_END, 0, "x"}, {0, 1, "a"}};
    EXPECT_EQ(LoadMenuIndirect(broken, std::size(broken)), nullptr);
}

TEST(MenuModelTest, StatesReturnTheirPreviousValues)
{
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    for (UINT id = 1; id <= 4; ++id)
        menu.AppendMenu(MF_STRING, id, "item");
    EXPECT_EQ(menu.CheckMenuItem(2, MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(menu.CheckMenuItem(2, MF_UNCHECKED), MF_CHECKED);
    EXPECT_EQ(menu.CheckMenuItem(9, MF_CHECKED), static_cast<UINT>(-1));
    EXPECT_EQ(menu.EnableMenuItem(3, MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(menu.EnableMenuItem(3, MF_ENABLED), MF_GRAYED);

    EXPECT_TRUE(menu.CheckMenuRadioItem(1, 4, 3, MF_BYCOMMAND));
    for (UINT id = 1; id <= 4; ++id)
        EXPECT_EQ((menu.GetMenuState(id, MF_BYCOMMAND) & MF_CHECKED) != 0, id == 3) << id;
    // The same call by position: items 0 to 3 form the group and 0 is chosen, so the mark moves
    // from ID 3 to ID 1.
    EXPECT_TRUE(menu.CheckMenuRadioItem(0, 3, 0, MF_BYPOSITION));
    EXPECT_NE(menu.GetMenuState(1, MF_BYCOMMAND) & MF_CHECKED, 0u);
    EXPECT_EQ(menu.GetMenuState(3, MF_BYCOMMAND) & MF_CHECKED, 0u);

    EXPECT_TRUE(menu.SetDefaultItem(4));
    EXPECT_EQ(menu.GetDefaultItem(0), 4u);
    // The same item by position: ID 4 is the fourth item, at 3.
    EXPECT_EQ(menu.GetDefaultItem(0, TRUE), 3u);
    // An ID of -1 clears the default, and a query then answers -1.
    EXPECT_TRUE(menu.SetDefaultItem(static_cast<UINT>(-1)));
    EXPECT_EQ(menu.GetDefaultItem(0), static_cast<UINT>(-1));
}

TEST(MenuModelTest, DeleteDestroysPopupsRemoveKeepsThem)
{
    CMenu bar;
    ASSERT_TRUE(bar.Attach(BuildSample()));
    // Bare handles are kept so that IsMenu can still be asked about them after the menus are gone.
    HMENU hFile = ::GetSubMenu(bar, 0);
    HMENU hRecent = ::GetSubMenu(hFile, 2);
    EXPECT_TRUE(::RemoveMenu(hFile, 2, MF_BYPOSITION));
    EXPECT_TRUE(::IsMenu(hRecent));
    // The removed popup goes back in at position 0, so that DeleteMenu can be tried on the very
    // same handle.
    EXPECT_TRUE(::InsertMenu(hFile, 0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(hRecent), "Recent"));
    EXPECT_TRUE(::DeleteMenu(hFile, 0, MF_BYPOSITION));
    EXPECT_FALSE(::IsMenu(hRecent));
    EXPECT_TRUE(bar.DestroyMenu());
    EXPECT_FALSE(::IsMenu(hFile));
}

TEST(MenuModelTest, OnlyRealSeparatorsReadAsSeparators)
{
    // Popups of 8 to 15 items have the separator's bit in their state's count.
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    struct Case
    {
        int nPopupItems; // -1: a plain item, -2: a separator
        bool bSeparator;
    };
    // The popup count is shifted into the high byte: 8 gives 0x0800 and 15 gives 0x0F00, both with
    // the separator's bit, whereas 16 gives 0x1000 without it. 24 gives 0x1800, where the bit is
    // set again.
    const Case cases[] = {{-1, false}, {-2, true},  {0, false},  {1, false}, {7, false},
                          {8, false},  {15, false}, {16, false}, {24, false}};
    for (const Case& c : cases)
    {
        if (c.nPopupItems == -1)
            menu.AppendMenu(MF_STRING | MF_GRAYED, 1, "item");
        else if (c.nPopupItems == -2)
            menu.AppendMenu(MF_SEPARATOR);
        else
        {
            HMENU hSub = CreatePopupMenu();
            for (int i = 0; i < c.nPopupItems; ++i)
                AppendMenu(hSub, MF_STRING, static_cast<UINT_PTR>(100 + i), "sub");
            menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(hSub), "popup");
        }
    }
    // Each case appended exactly one item, so the index of a case is also its item's position.
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(IsMenuSeparatorState(menu.GetMenuState(static_cast<UINT>(i), MF_BYPOSITION)), cases[i].bSeparator)
            << "item " << i << " popup items " << cases[i].nPopupItems;
    // A missing item's state is -1, which has all bits set, the separator's among them, and must
    // still not read as a separator.
    EXPECT_FALSE(IsMenuSeparatorState(menu.GetMenuState(99, MF_BYPOSITION))); // missing
}

class TrackPopupTest : public ::testing::Test
{
protected:
    void SetUp() override { EnsureQtApp(); }
};

class CMenuOwner : public CWnd
{
public:
    std::vector<UINT> commands;
    std::vector<HMENU> opened;
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        // The low word is the command ID; returning TRUE marks the command as handled.
        commands.push_back(LOWORD(wParam));
        return TRUE;
    }
    void OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL) override
    {
        // The handle is kept and not the CMenu pointer, which may be a temporary object.
        opened.push_back(pPopupMenu->m_hMenu);
        // An update handler at work: the item is renamed before it shows.
        pPopupMenu->ModifyMenu(2, MF_BYCOMMAND | MF_STRING, 2, "Second (updated)");
    }
};

TEST_F(TrackPopupTest, ReturnsTheChosenCommandOrPostsIt)
{
    CMenuOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0));
    CMenu popup;
    popup.CreatePopupMenu();
    popup.AppendMenu(MF_STRING, 1, "First");
    popup.AppendMenu(MF_STRING, 2, "Second");

    ChooseWhenShown(2);
    EXPECT_EQ(popup.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, 10, 10, &owner), 2);
    EXPECT_EQ(owner.opened, std::vector<HMENU>{popup.m_hMenu});
    CString text;
    popup.GetMenuString(2, text, MF_BYCOMMAND);
    EXPECT_EQ(text, CString("Second (updated)"));
    // A command posted in spite of TPM_RETURNCMD would arrive while events are run here.
    PumpPending();
    EXPECT_TRUE(owner.commands.empty()); // returned, not sent

    ChooseWhenShown(1);
    EXPECT_TRUE(popup.TrackPopupMenu(TPM_LEFTALIGN, 10, 10, &owner));
    ASSERT_TRUE(PumpUntil([&] { return !owner.commands.empty(); }));
    EXPECT_EQ(owner.commands, std::vector<UINT>{1});

    // Nothing chosen.
    ChooseWhenShown(0);
    // The items have the IDs 1 and 2, so a result of 0 cannot be mistaken for a choice.
    EXPECT_EQ(popup.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, 10, 10, &owner), 0);
}

} // namespace

} // namespace menu_test
