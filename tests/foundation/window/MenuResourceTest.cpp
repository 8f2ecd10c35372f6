/*
 * Checks helpers that insert popups from menu resources, show messages from string tables, refuse
 * names and fill list columns. The menus and strings live in static tables, which a test registers
 * with the framework before it calls a helper and removes at its end. Message boxes never appear:
 * a hook records their text and answers for the user. Both the tables and the hook are global
 * state, so a test that left them in place would affect those run after it.
 */
#include "foundation/window/MenuResource.h"
#include "foundation/window/MessageHelpers.h"
#include "foundation/window/WindowUtil.h"
#include "framework/core/ResourceStrings.h"
#include "framework/win/MenuResource.h"
#include "framework/win/MessageBox.h"
#include "framework/win/WinApp.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "tests/support/Japanese.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace menu_resource_test
{

namespace
{

// A flat template: the popup entry is followed by its own items, and MF_END closes each level. The
// popup carries it as the only top-level entry, "five" as the last item inside.
const MENUTEMPLATEITEM kColors[] = {
    {MF_POPUP | MF_END, 0, "&Colour"},
    {0, 1, "one"},
    {0, 2, "two"},
    {0, 3, "three"},
    {0, 4, "four"},
    {MF_END, 5, "five"},
};
// The same template is reachable by number 900 and by name, so both ways of lookup can be compared
// on equal contents.
const CMenuResource kMenus[] = {{900, nullptr, kColors, std::size(kColors)}, {0, "NAMED", kColors, std::size(kColors)}};
const CMenuResourceTable g_menus(kMenus);

TEST(MenuResourceTest, InsertsTheFirstPopupAndSplitsItInTwoColumns)
{
    AfxAddMenuResourceTable(&g_menus);
    CMenu bar;
    bar.CreateMenu();
    bar.AppendMenu(MF_STRING, 50, "first");
    bar.AppendMenu(MF_STRING, 51, "last");
    // Position 1 puts the popup between "first" and "last"; TRUE asks for the two columns.
    InsertMenuResourceById(&bar, 1, 900, TRUE);
    ASSERT_EQ(bar.GetMenuItemCount(), 3);
    CString text;
    bar.GetMenuString(1, text, MF_BYPOSITION);
    EXPECT_EQ(text, CString("&Colour"));
    CMenu* pPopup = bar.GetSubMenu(1);
    ASSERT_NE(pPopup, nullptr);
    // The item at index 3 carries the break and starts the second column, so the columns hold
    // three and two items.
    ASSERT_EQ(pPopup->GetMenuItemCount(), 5);
    // Five items break before the third: (5 + 1) / 2.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ((pPopup->GetMenuState(static_cast<UINT>(i), MF_BYPOSITION) & MF_MENUBARBREAK) != 0, i == 3) << i;

    // By name, appended, without a break; the popup survives the resource.
    InsertMenuResource(&bar, static_cast<UINT>(-1), "named", FALSE);
    ASSERT_EQ(bar.GetMenuItemCount(), 4);
    // Destroying a menu destroys its submenus too, so the popup must have been taken out of the
    // loaded menu for its handle to remain valid.
    EXPECT_TRUE(::IsMenu(bar.GetSubMenu(3)->m_hMenu));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(bar.GetSubMenu(3)->GetMenuState(static_cast<UINT>(i), MF_BYPOSITION) & MF_MENUBARBREAK, 0u) << i;
    // A missing resource changes nothing.
    InsertMenuResourceById(&bar, 0, 901, FALSE);
    EXPECT_EQ(bar.GetMenuItemCount(), 4);
    AfxRemoveMenuResourceTable(&g_menus);
}

// Entry 41003 holds title and width pairs separated by line feeds; the minus sign of the second
// width is part of the format, tested further down.
const CStringTableEntry kStrings[] = {
    {41001, "Text of the box"},
    {41002, "Caption"},
    {41003, "Name\n80\nSize\n-60"},
};
const CStringTable g_strings(kStrings);

TEST(MessageHelpersTest, TextsAndCaptionsComeFromTheStringTable)
{
    EnsureQtApp();
    AfxAddResourceTable(&g_strings);
    // The application's name is the caption to expect wherever a caption id of 0 is passed.
    CWinApp app("Tivane");
    std::vector<std::string> seen;
    // The hook stands in for the box, which would otherwise wait for a click. Its IDOK must come
    // back as the result of ShowMessageId.
    MessageBoxHook previous = SetMessageBoxHook([&seen](const CString& text, const CString& caption, UINT) {
        seen.push_back(std::string(text) + "|" + std::string(caption));
        return IDOK;
    });
    EXPECT_EQ(ShowMessageId(41001, MB_OK, 41002), IDOK);
    ShowMessageId(41001, MB_OK, 0);
    ShowMessageIdCaption(41001, MB_OK, "Given");
    ShowMessage("Direct", MB_OK, 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"Text of the box|Caption", "Text of the box|Tivane",
                                              "Text of the box|Given", "Direct|Tivane"}));
    // The hook holds a reference to the local vector, so it must be replaced before the vector
    // goes out of scope.
    SetMessageBoxHook(previous);
    AfxRemoveResourceTable(&g_strings);
}

// A name the program mapped for this run is refused with its message naming
// the file; a name of code page 932 characters (表 ends in the byte of "\\")
// and an empty one pass without a box.
TEST(MessageHelpersTest, UnstorableNamesAreRefusedWithTheirMessage)
{
    EnsureQtApp();
    // The refusal's wording comes from the program's own string tables, so they have to be
    // registered first.
    RegisterProgramStringTables();
    CWinApp app("Tivane");
    std::vector<std::string> seen;
    MessageBoxHook previous = SetMessageBoxHook([&seen](const CString& text, const CString&, UINT) {
        seen.push_back(U(text));
        return IDOK;
    });
    const CString strMapped = NameFromUtf8("/home/u/café 회의😀/plan.tvx");
    EXPECT_TRUE(RefuseUnstorableName(strMapped));
    EXPECT_FALSE(RefuseUnstorableName(J("/home/u/予定表/plan.tvx")));
    EXPECT_FALSE(RefuseUnstorableName(nullptr));
    // One entry for three calls proves that the two accepted names raised no box.
    ASSERT_EQ(seen.size(), 1u);
    // The message must show the name as the user knows it, with its original characters, and not
    // the mapped form that the program keeps.
    EXPECT_EQ(seen[0], "ファイル名またはフォルダ名に文書に保存できない文字が含まれているため、リンクできません。\n"
                       "/home/u/café 회의😀/plan.tvx");
    SetMessageBoxHook(previous);
}

// A stand-in list view that records the column messages it receives.
class CColumnsWnd : public CWnd
{
public:
    struct Column
    {
        std::string title;
        int cx;
        int fmt;
    };
    // Starts with one column, so that the test can tell whether existing columns are removed
    // before new ones are added.
    std::vector<Column> columns{{"old", 10, 0}};
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Only the column messages carry an LVCOLUMN here; for others the pointer must not be
        // followed.
        auto* pCol = reinterpret_cast<LVCOLUMN*>(lParam);
        switch (message)
        {
        case LVM_DELETECOLUMN:
            // FALSE on an empty list lets a caller that deletes until failure come to an end.
            if (columns.empty())
                return FALSE;
            columns.erase(columns.begin());
            return TRUE;
        case LVM_INSERTCOLUMN:
            // The title is copied into a std::string because pszText belongs to the sender and
            // need not outlive the message.
            columns.insert(columns.begin() + static_cast<long>(wParam), Column{pCol->pszText, pCol->cx, pCol->fmt});
            return static_cast<LRESULT>(wParam);
        case LVM_SETCOLUMN:
            // The format is taken only when the mask names it, as a real list view does.
            if (pCol->mask & LVCF_FMT)
                columns[wParam].fmt = pCol->fmt;
            return TRUE;
        default:
            return CWnd::WindowProc(message, wParam, lParam);
        }
    }
};

TEST(WindowUtilTest, ListColumnsComeFromPairsAndNegativeWidthsAlignRight)
{
    EnsureQtApp();
    AfxAddResourceTable(&g_strings);
    CColumnsWnd list;
    ASSERT_TRUE(list.CreateEx(0, "SysListView32", nullptr, WS_OVERLAPPED, CRect(0, 0, 100, 100), nullptr, 0));
    SetListColumnsFromString(&list, 41003);
    ASSERT_EQ(list.columns.size(), 2u);
    EXPECT_EQ(list.columns[0].title, "Name");
    EXPECT_EQ(list.columns[0].cx, 80);
    EXPECT_EQ(list.columns[0].fmt, LVCFMT_LEFT);
    EXPECT_EQ(list.columns[1].title, "Size");
    // The sign of "-60" selects right alignment only; the width itself is stored as 60.
    EXPECT_EQ(list.columns[1].cx, 60);
    EXPECT_EQ(list.columns[1].fmt, LVCFMT_RIGHT);
    AfxRemoveResourceTable(&g_strings);

    EXPECT_FALSE(IsEditControl(nullptr));
    EXPECT_FALSE(IsDialogWindow(&list));
    CWnd dialog, edit;
    ASSERT_TRUE(dialog.CreateEx(0, "#32770", nullptr, WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0));
    ASSERT_TRUE(edit.CreateEx(0, "EDIT", nullptr, WS_CHILD, CRect(0, 0, 10, 10), &dialog, 1));
    EXPECT_TRUE(IsDialogWindow(&dialog));
    EXPECT_TRUE(IsEditControl(&edit));

    CRect rc;
    edit.MoveWindow(3, 4, 20, 10);
    GetWindowRectInParent(&edit, &rc);
    // MoveWindow takes a size while the rectangle holds edges: 3 + 20 = 23 and 4 + 10 = 14,
    // measured from the dialog's client area.
    EXPECT_EQ(rc, CRect(3, 4, 23, 14));
}

} // namespace

} // namespace menu_resource_test
