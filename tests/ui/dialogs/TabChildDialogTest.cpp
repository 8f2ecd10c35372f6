// The tab child dialog: made hidden as a child of its page whatever its
// template says, and its controls' commands and notifications handled by
// the page, with the page's answer going back to the control.
#include "ui/dialogs/TabChildDialog.h"

#include "framework/win/Button.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/WinDefs.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/QtApp.h"

#include <QTest>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace tab_child_dialog_test
{

namespace
{

// The three ids must differ from 64999, which the test asks for as an id that has no template.
constexpr UINT kTabTemplate = 64001;
constexpr UINT kPageTemplate = 64002;
constexpr int kButton = 1351;

CDialogTemplate Template(const char* caption, DWORD dwStyle, std::vector<CDialogItemTemplate> items)
{
    CDialogTemplate t;
    t.strCaption = caption;
    t.dwStyle = dwStyle;
    t.cx = 160;
    t.cy = 80;
    t.items = std::move(items);
    return t;
}

// Plays the page that owns the tab. Both handlers return TRUE without calling the base class, so
// whatever arrives is recorded and counts as handled here.
class CRecordingPage : public CDialog
{
public:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // The low word is the control's id and the high word its notification code. BN_CLICKED is
        // 0, so a click on the button is stored as {1351, 0}.
        m_commands.push_back({LOWORD(wParam), HIWORD(wParam)});
        m_lastLParam = lParam;
        return TRUE;
    }
    // The return value only says that the notification was handled. The answer for the control
    // travels through pResult, and 77 is a value the test can recognise when it comes back.
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override
    {
        m_notifies.push_back(reinterpret_cast<NMHDR*>(lParam)->code);
        *pResult = 77;
        return TRUE;
    }
    std::vector<std::pair<UINT, UINT>> m_commands;
    std::vector<UINT> m_notifies;
    // Starts at -1 so that a recorded 0 can only have come from a command.
    LPARAM m_lastLParam = -1;
};

// Keeps the templates registered for as long as the object lives. The table is registered by its
// address, so the object must outlive every lookup; the test declares it before the dialogs, which
// are therefore destroyed first.
struct TabTemplates
{
    TabTemplates()
    {
        // Popup, caption and visible are the styles a tab must not end up with, so the test can
        // see them being dropped.
        m_table.Add(kTabTemplate,
                    Template("tab", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE, {Button()}));
        m_table.Add(kPageTemplate, Template("page", WS_POPUP | WS_CAPTION, {}));
        AfxAddDialogTemplateTable(&m_table);
    }
    ~TabTemplates() { AfxRemoveDialogTemplateTable(&m_table); }
    static CDialogItemTemplate Button()
    {
        CDialogItemTemplate button;
        button.strClass = "Button";
        button.nID = kButton;
        button.strText = "add";
        button.dwStyle = BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE;
        button.x = 10;
        button.y = 10;
        button.cx = 50;
        button.cy = 14;
        return button;
    }
    CDialogTemplateTable m_table;
};

} // namespace

TEST(TabChildDialog, MadeAsAHiddenChildAndPassesCommandsAndNotificationsToThePage)
{
    EnsureQtApp();
    TabTemplates templates;
    CRecordingPage page;
    // The lookup result is dereferenced at once, so the templates have to be registered by now.
    ASSERT_TRUE(page.CreateIndirect(*AfxFindDialogTemplate(kPageTemplate), nullptr));
    // With the page on screen, a tab that is not visible is hidden in its own right and not
    // because its parent is.
    page.ShowWindow(SW_SHOW);

    CTabChildDialog tab;
    // The failed call must also leave the object usable, because the next line creates the same
    // tab from a real template.
    EXPECT_FALSE(tab.CreateChild(64999, &page)) << "no such template";
    ASSERT_TRUE(tab.CreateChild(kTabTemplate, &page));
    EXPECT_EQ(tab.GetParent(), &page);
    const DWORD style = tab.GetStyle();
    EXPECT_TRUE(style & WS_CHILD);
    EXPECT_FALSE(style & (WS_POPUP | WS_CAPTION));
    EXPECT_FALSE(tab.IsWindowVisible()) << "a tab shows only when its page picks it";
    CString caption;
    tab.GetWindowText(caption);
    EXPECT_EQ(caption, CString("tab")) << "the caption is the tab's text";

    tab.ShowWindow(SW_SHOW);
    PumpPending();
    ClickItem(tab, kButton);
    PumpPending();
    ASSERT_EQ(page.m_commands.size(), 1u);
    EXPECT_EQ(page.m_commands[0], std::make_pair(static_cast<UINT>(kButton), static_cast<UINT>(BN_CLICKED)));

    // A control that says "something was picked" with an lParam of 0 reaches
    // the page as such.
    tab.SendMessage(WM_COMMAND, MAKEWPARAM(kButton, BN_CLICKED), 0);
    EXPECT_EQ(page.m_lastLParam, 0);

    NMHDR hdr{};
    hdr.hwndFrom = tab.GetDlgItem(kButton)->GetSafeHwnd();
    hdr.idFrom = kButton;
    hdr.code = 12345;
    // The header can live on the stack because SendMessage returns only after the message is
    // handled. The tab gives it to the page's OnNotify, and the 77 set there comes back as the
    // result of the send.
    EXPECT_EQ(tab.SendMessage(WM_NOTIFY, kButton, reinterpret_cast<LPARAM>(&hdr)), 77);
    EXPECT_EQ(page.m_notifies, std::vector<UINT>{12345u});

    // The child goes before its parent, and both go while the templates are still registered.
    tab.DestroyWindow();
    page.DestroyWindow();
}

} // namespace tab_child_dialog_test
