// The wizard sheet on real widgets: where the page, the buttons and the bars
// stand after it opens; sized by its grip (buttons keep their distance from
// the corner, never below the least size), maximised and back; the corner's
// hit test; the idle counter; toolbar commands reaching the page; the page
// laid out again after each step; tool tips from the command strings, cut
// at a whole character. With a picture of a sheet with toolbar, status bar
// and grip.
#include "ui/wizard/WizardSheet.h"

#include "framework/core/CodePage.h"
#include "framework/win/CmdUI.h"
#include "framework/win/CommandIds.h"
#include "framework/win/Messages.h"
#include "framework/win/StatusBar.h"
#include "framework/win/SystemMetrics.h"
#include "framework/win/ToolTipCtrl.h"
#include "framework/win/WinApp.h"
#include "resources/Program/MailDialogs.h"
#include "resources/Program/ProgramDialogs.h"
#include "resources/Program/ProgramToolBars.h"
#include "tests/support/Japanese.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/MouseInput.h"
#include "tests/support/ProgramStrings.h"
#include "tests/support/QtApp.h"
#include "ui/bars/DialogFrame.h"
#include "ui/bars/DialogToolBar.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace wizard_sheet_test
{

namespace
{

// A nonzero id asks Open for a sheet with a toolbar; zero in the same place gives a sheet whose
// GetToolBar is null.
constexpr UINT kToolBar = 128;
// The command of the first tool button: a click on item 0 has to bring exactly this id to the
// active page.
constexpr UINT kFileNew = 57600;

// A page that hears the commands of the sheet's toolbar.
class CCommandPage : public CPropertyPage
{
public:
    explicit CCommandPage(UINT nIDTemplate) : CPropertyPage(nIDTemplate) {}
    // In order of arrival. The tests compare the whole vector, so a command delivered twice fails
    // as surely as one that gets lost.
    std::vector<UINT> commands;
    // Claims each command id from 0x7FFF up; kFileNew, 57600, is among them. Lower ids, such as
    // IDCANCEL, and other notification codes go to the base class, so the sheet's own buttons keep
    // working.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        if (nCode == CN_COMMAND && nID >= 0x7FFF)
        {
            // A call with handler info only asks whether somebody would take the command, as the
            // framework does when it updates a button's state. It gets TRUE as well, so the button
            // stays enabled, but it must not be counted as a click.
            if (pHandlerInfo == nullptr)
                commands.push_back(nID);
            return TRUE;
        }
        return CPropertyPage::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
};

// Idle work wanted for the first few calls of a round.
class CIdleApp : public CWinApp
{
public:
    CIdleApp() : CWinApp("test") {}
    std::vector<LONG> counts;
    // TRUE asks for another call in the same round. Counts 0 to 3 want more and 4 ends the round,
    // so a round makes five calls and the next one begins at 0 again.
    BOOL OnIdle(LONG lCount) override
    {
        counts.push_back(lCount);
        return lCount < 4;
    }
};

// Opens the sheet under test and measures it. Positions are compared in the sheet's client
// coordinates, whatever window they come from, so page, bars, buttons and grip can be checked
// against each other directly.
class WizardSheetTest : public ::testing::Test
{
protected:
    // The Qt application comes first, since no widget can be made without it. The dialogs and
    // toolbars are registered before a test creates a sheet from their ids.
    void SetUp() override
    {
        EnsureQtApp();
        RegisterProgramDialogs();
        RegisterProgramToolBars();
    }
    void TearDown() override
    {
        // A test may have destroyed the window itself or never opened a sheet, and both cases pass
        // through here.
        if (m_pSheet != nullptr && m_pSheet->GetSafeHwnd() != nullptr)
            m_pSheet->DestroyWindow();
        m_pSheet.reset();
        // Events still queued run now, while the pages and the strings are alive; those members go
        // only after TearDown.
        PumpPending();
    }

    // A modeless sheet of two pages, open and laid out.
    CWizardSheet& Open(UINT nToolBar, BOOL bLarge, BOOL bStatus, int nFlags = CWizardSheet::kMoveButtons)
    {
        // Replaces the sheet of an earlier call, so a reference returned before is dead from here
        // on. Tests that open several sheets destroy each window first, because the same two page
        // objects are added again.
        m_pSheet = std::make_unique<CWizardSheet>(40412, nullptr, nFlags, 0, nToolBar, bLarge, bStatus);
        m_pSheet->AddPage(&first);
        m_pSheet->AddPage(&second);
        EXPECT_TRUE(m_pSheet->Create(nullptr));
        m_pSheet->ShowWindow(SW_SHOW);
        // Showing and layout partly arrive as events, so the places are settled only after the
        // loop has run. Measuring straight after ShowWindow could read places from before the
        // layout.
        QTest::qWait(40);
        PumpPending();
        return *m_pSheet;
    }
    // Goes by way of the screen, so it works for a window at any depth below the sheet, and the
    // result can be compared with GetPaneRect and Client.
    static CRect InSheet(const CWnd& sheet, const CWnd* pWnd)
    {
        CRect rc;
        pWnd->GetWindowRect(&rc);
        sheet.ScreenToClient(&rc);
        return rc;
    }
    static CRect Client(const CWnd& wnd)
    {
        CRect rc;
        wnd.GetClientRect(&rc);
        return rc;
    }
    // Finds the grip by its window class, as the sheet is asked for no pointer to it. Only direct
    // children are searched; null means that there is no grip.
    static CWnd* Grip(const CWnd& sheet)
    {
        for (QWidget* w : sheet.GetWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        {
            CWnd* p = CWnd::FromWidget(w);
            char szClass[32] = {};
            GetClassName(p->GetSafeHwnd(), szClass, sizeof szClass);
            if (std::strcmp(szClass, "WizardSizeGrip") == 0)
                return p;
        }
        return nullptr;
    }
    // Drags the grip by (dx, dy) as the mouse does: the grip follows the
    // corner, so the points are the screen's.
    static void DragGrip(CWnd& sheet, int dx, int dy)
    {
        QWidget* w = Grip(sheet)->GetWidget();
        const QPoint at = w->rect().center();
        const QPoint start = w->mapToGlobal(at);
        MovePointer(start);
        // Sends the event straight to the grip and returns once it is handled. The local point
        // stays the same in all four events and only the global one moves, so a size worked out
        // from local points would not change.
        auto send = [w, at](QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
            QMouseEvent event(type, at, global, Qt::LeftButton, buttons, Qt::NoModifier);
            QCoreApplication::sendEvent(w, &event);
        };
        send(QEvent::MouseButtonPress, start, Qt::LeftButton);
        // Two moves, both measured from the press. For a drag of (120, 80) they are at (60, 40)
        // and (120, 80); a sheet that added each offset to its current size would grow by 180
        // instead of 120 in width.
        send(QEvent::MouseMove, start + QPoint(dx / 2, dy / 2), Qt::LeftButton);
        send(QEvent::MouseMove, start + QPoint(dx, dy), Qt::LeftButton);
        // Let go where the last move ended, so the release adds nothing to the size. No button is
        // held any more once it is up.
        send(QEvent::MouseButtonRelease, start + QPoint(dx, dy), Qt::NoButton);
        QTest::qWait(20);
        PumpPending();
    }
    // Each button's distance from the client area's bottom-right corner.
    static std::vector<CPoint> CornerDistances(const CWnd& sheet)
    {
        std::vector<CPoint> out;
        const CRect rcClient = Client(sheet);
        // The order is fixed, so two results can be compared entry by entry. The cast gives the
        // list a single element type, without which the loop would not compile.
        for (UINT nID : {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH, static_cast<UINT>(IDCANCEL)})
        {
            const CRect rc = InSheet(sheet, sheet.GetDlgItem(static_cast<int>(nID)));
            // Positive while the button is inside: with a client width of 500 and a button ending
            // at 490 the distance is 10. Equal distances before and after sizing mean that the
            // button moved with the corner.
            out.emplace_back(rcClient.right - rc.right, rcClient.bottom - rc.bottom);
        }
        return out;
    }

    // Declared ahead of the pages and the sheet, so it is there before them and goes after them.
    ProgramStrings strings;
    CCommandPage first{IDD_MAIL_ATTACHMENT_TYPE};
    CCommandPage second{IDD_MAIL_ATTACHMENT_PAGES};
    // Declared last and therefore destroyed first: the sheet refers to the two pages above, and
    // they must outlive it.
    std::unique_ptr<CWizardSheet> m_pSheet;
};

// A plain property sheet gives the reference place. Each row then opens the wizard sheet with
// other bars and checks how far they push the page from there.
TEST_F(WizardSheetTest, ThePageStandsBetweenTheBarsAndTheButtonsAboveTheStatusBar)
{
    // The page's place in a plain wizard of the same pages.
    CRect rcPlain;
    {
        CPropertySheet plain(40412);
        // Pages of its own, so the fixture's two are still unused when the wizard sheet takes
        // them.
        CCommandPage a{IDD_MAIL_ATTACHMENT_TYPE}, b{IDD_MAIL_ATTACHMENT_PAGES};
        plain.AddPage(&a);
        plain.AddPage(&b);
        // Has to come before Create, which lays the sheet out as a wizard or as tabs.
        plain.SetWizardMode();
        ASSERT_TRUE(plain.Create(nullptr));
        PumpPending();
        rcPlain = InSheet(plain, &a);
        plain.DestroyWindow();
    }
    struct Row
    {
        const char* name;
        UINT nToolBar;
        BOOL bLarge;
        BOOL bStatus;
    } rows[] = {
        {"bare", 0, FALSE, FALSE},
        {"toolbar_and_status_bar", kToolBar, FALSE, TRUE},
        {"large_buttons", kToolBar, TRUE, TRUE},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        CWizardSheet& sheet = Open(row.nToolBar, row.bLarge, row.bStatus);
        ASSERT_TRUE(sheet.IsInitialized());
        EXPECT_TRUE(sheet.GetStyle() & WS_THICKFRAME);
        EXPECT_TRUE(sheet.GetStyle() & WS_MAXIMIZEBOX);
        const CRect rcPage = InSheet(sheet, &first);
        EXPECT_EQ(rcPage, sheet.GetPaneRect());
        // Bars move the page down but not sideways, so the left edge holds in all three rows.
        EXPECT_EQ(rcPage.left, rcPlain.left);
        EXPECT_EQ(InSheet(sheet, sheet.GetDialogFrame()), Client(sheet));
        EXPECT_EQ(sheet.GetToolBar() != nullptr, row.nToolBar != 0);
        EXPECT_EQ(sheet.GetStatusBar() != nullptr, row.bStatus != FALSE);
        if (row.nToolBar == 0)
            EXPECT_EQ(rcPage, rcPlain);
        else
        {
            const CRect rcBar = InSheet(sheet, sheet.GetToolBar());
            EXPECT_EQ(rcBar.top, 0);
            // The page moves down by one less than the bar's height: a plain top of 11 and a bar
            // 30 high give 40. The next check makes sure that the bar is not covered in spite of
            // the missing pixel.
            EXPECT_EQ(rcPage.top, rcPlain.top + rcBar.Height() - 1);
            EXPECT_GE(rcPage.top, rcBar.bottom);
            EXPECT_EQ(sheet.GetToolBar()->IsLargeButtons() != FALSE, row.bLarge != FALSE);
            // The first tool button lines up with the page.
            CRect rcFirst;
            // The item's rectangle is in the bar's own coordinates and is taken over the screen
            // into the sheet's, where the page was measured.
            sheet.GetToolBar()->GetItemRect(0, &rcFirst);
            sheet.GetToolBar()->ClientToScreen(&rcFirst);
            sheet.ScreenToClient(&rcFirst);
            EXPECT_EQ(rcFirst.left, rcPage.left);
        }
        const CRect rcCancel = InSheet(sheet, sheet.GetDlgItem(IDCANCEL));
        EXPECT_GT(rcCancel.top, rcPage.bottom);
        EXPECT_TRUE(sheet.GetDlgItem(IDCANCEL)->IsWindowVisible());
        if (row.bStatus)
        {
            const CRect rcStatus = InSheet(sheet, sheet.GetStatusBar());
            const CRect rcClient = Client(sheet);
            EXPECT_EQ(rcStatus.bottom, rcClient.bottom);
            // The status bar ends short of the right edge and leaves the corner free for the grip.
            EXPECT_EQ(rcStatus.right, rcClient.right - CWizardSheet::kGripRoom);
            EXPECT_LE(rcCancel.bottom, rcStatus.top);
            EXPECT_EQ(sheet.GetStatusBar()->GetDlgCtrlID(), static_cast<int>(AFX_IDW_STATUS_BAR));
            EXPECT_EQ(sheet.GetStatusBar()->GetCount(), 5);
            UINT nID = 0, nStyle = 0;
            int cxWidth = 0;
            sheet.GetStatusBar()->GetPaneInfo(1, nID, nStyle, cxWidth);
            EXPECT_EQ(nID, ID_INDICATOR_EXT);
            EXPECT_EQ(nStyle, SBPS_POPOUT);
            EXPECT_TRUE(sheet.GetStatusBar()->GetPaneText(1).IsEmpty());
            // Its own font, of normal weight.
            LOGFONT lf{};
            ASSERT_NE(sheet.GetStatusBar()->GetFont(), nullptr);
            ASSERT_NE(sheet.GetStatusBar()->GetFont()->GetLogFont(&lf), 0);
            EXPECT_EQ(lf.lfWeight, FW_NORMAL);
            NONCLIENTMETRICS ncm{};
            // The call goes by this size to tell which layout of the structure it fills, so it
            // must be set beforehand.
            ncm.cbSize = sizeof ncm;
            ASSERT_TRUE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0));
            // A negative height gives the character height, so one less is one pixel larger: -12
            // becomes -13.
            EXPECT_EQ(lf.lfHeight, ncm.lfStatusFont.lfHeight - 1);
        }
        // The frame lies beneath: a click on the page reaches the page.
        QWidget* pAt = sheet.GetWidget()->childAt(rcPage.CenterPoint().x, rcPage.CenterPoint().y);
        ASSERT_NE(pAt, nullptr);
        // The centre of the page may fall on one of its controls, so a descendant of the page
        // counts too.
        EXPECT_TRUE(first.GetWidget() == pAt || first.GetWidget()->isAncestorOf(pAt));
        // Takes the window down within the row, which frees both pages for the next Open.
        sheet.DestroyWindow();
    }
}

TEST_F(WizardSheetTest, TheGripSizesTheSheetButtonsKeepTheirCornerAndTheLeastSizeHolds)
{
    CWizardSheet& sheet = Open(kToolBar, FALSE, TRUE);
    CWnd* pGrip = Grip(sheet);
    ASSERT_NE(pGrip, nullptr);
    EXPECT_TRUE(pGrip->IsWindowVisible());
    const CRect rcClient = Client(sheet);
    // The grip fills the corner where a vertical and a horizontal scroll bar would meet, one bar's
    // thickness each way.
    EXPECT_EQ(InSheet(sheet, pGrip),
              CRect(rcClient.right - GetSystemMetrics(SM_CXVSCROLL), rcClient.bottom - GetSystemMetrics(SM_CYHSCROLL),
                    rcClient.right, rcClient.bottom));
    const std::vector<CPoint> corner = CornerDistances(sheet);
    const CRect rcPane = sheet.GetPaneRect();
    CRect rcWindow;
    sheet.GetWindowRect(&rcWindow);

    DragGrip(sheet, 120, 80);
    CRect rcBigger;
    sheet.GetWindowRect(&rcBigger);
    EXPECT_EQ(rcBigger.Width(), rcWindow.Width() + 120);
    EXPECT_EQ(rcBigger.Height(), rcWindow.Height() + 80);
    EXPECT_EQ(CornerDistances(sheet), corner);
    // Only the right and bottom edges follow the drag. The pane's top-left corner stays, so the
    // page grows by exactly what the window gained.
    EXPECT_EQ(sheet.GetPaneRect(), CRect(rcPane.left, rcPane.top, rcPane.right + 120, rcPane.bottom + 80));
    EXPECT_EQ(InSheet(sheet, &first), sheet.GetPaneRect());
    EXPECT_EQ(InSheet(sheet, pGrip).BottomRight(), Client(sheet).BottomRight());

    // Far more than the sheet can give up, so the least size decides where the window stops.
    DragGrip(sheet, -3000, -3000);
    CRect rcLeast;
    sheet.GetWindowRect(&rcLeast);
    const CSize least = sheet.GetMinTrackSize();
    const CRect rcCancel = InSheet(sheet, sheet.GetDlgItem(IDCANCEL));
    // The least size comes from the Cancel button. For a button of 75 by 23 it is (150 + 23) * 2 =
    // 346 wide and 75 * 7 / 2 = 262 high, rounded down by the integer division.
    EXPECT_EQ(least, CSize((2 * rcCancel.Width() + rcCancel.Height()) * 2, rcCancel.Width() * 7 / 2));
    EXPECT_EQ(rcLeast.Size(), least);
}

TEST_F(WizardSheetTest, MaximisedWithoutGripAndBackWithButtonsInTheirCorner)
{
    CWizardSheet& sheet = Open(kToolBar, FALSE, TRUE);
    const std::vector<CPoint> corner = CornerDistances(sheet);
    struct Row
    {
        const char* name;
        int nShow;
        bool bZoomed;
    } rows[] = {{"maximised", SW_MAXIMIZE, true}, {"restored", SW_RESTORE, false}};
    // The order matters: the second row restores the window that the first one maximised.
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        sheet.ShowWindow(row.nShow);
        QTest::qWait(40);
        PumpPending();
        EXPECT_EQ(sheet.IsZoomed() != FALSE, row.bZoomed);
        EXPECT_EQ(Grip(sheet)->IsWindowVisible() != FALSE, !row.bZoomed);
        EXPECT_EQ(CornerDistances(sheet), corner);
        EXPECT_EQ(InSheet(sheet, sheet.GetDialogFrame()), Client(sheet));
        CRect rcWindow;
        sheet.GetWindowRect(&rcWindow);
        // Two pixels inside the window's corner, in screen coordinates, which is what the hit test
        // expects in its lParam.
        const CPoint inCorner(rcWindow.right - 2, rcWindow.bottom - 2);
        const LRESULT hit = sheet.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(inCorner.x, inCorner.y));
        // A maximised window cannot be sized, so its corner must not answer as a sizing corner;
        // once restored it does again.
        EXPECT_EQ(hit == HTBOTTOMRIGHT, !row.bZoomed);
    }
    CRect rcWindow;
    sheet.GetWindowRect(&rcWindow);
    // Just left of the grip: with a scroll bar 17 wide, 19 pixels from the right edge. The window
    // is restored by now, so the answer depends on the place and not on the maximised state.
    const CPoint outside(rcWindow.right - GetSystemMetrics(SM_CXVSCROLL) - 2, rcWindow.bottom - 2);
    EXPECT_NE(sheet.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(outside.x, outside.y)), HTBOTTOMRIGHT);
}

TEST_F(WizardSheetTest, TheIdleCounterRisesWhileWorkIsWantedAndStartsAgain)
{
    // Made before the sheet, so its OnIdle is there to be called once the sheet runs.
    CIdleApp app;
    CWizardSheet& sheet = Open(0, FALSE, FALSE);
    LONG nHighest = 0;
    // At most 40 waits of 30 ms, about 1.2 seconds, and fewer as soon as eight calls are in.
    for (int i = 0; i < 40 && app.counts.size() < 8; ++i)
    {
        QTest::qWait(30);
        nHighest = std::max(nHighest, sheet.GetIdleCount());
    }
    // Must stop the test when it fails, as the next line reads seven entries.
    ASSERT_GE(app.counts.size(), 7U);
    EXPECT_EQ(std::vector<LONG>(app.counts.begin(), app.counts.begin() + 7), (std::vector<LONG>{0, 1, 2, 3, 4, 0, 1}));
    // The counter is read only between waits and may pass its top unseen, so 2 is asked for rather
    // than 4.
    EXPECT_GE(nHighest, 2);
    // The app is a local and is gone before TearDown runs, so the sheet has to be closed while the
    // app still exists.
    sheet.DestroyWindow();
}

TEST_F(WizardSheetTest, ToolbarCommandsReachThePageAndEachStepLaysThePageOut)
{
    CWizardSheet& sheet = Open(kToolBar, FALSE, TRUE, CWizardSheet::kMoveButtons | CWizardSheet::kShowNext);
    CDialogToolBar* pBar = sheet.GetToolBar();
    ASSERT_NE(pBar, nullptr);
    // The first button, in the bar window's own coordinates.
    CRect rcButton;
    pBar->GetItemRect(0, &rcButton);
    pBar->ClientToScreen(&rcButton);
    CRect rcBarWindow;
    pBar->GetWindowRect(&rcBarWindow);
    // Relative to the bar window's corner, because a mouse event is given in the widget's
    // coordinates. The way over the screen also takes in any border between window and client
    // area.
    const QPoint atButton(rcButton.CenterPoint().x - rcBarWindow.left, rcButton.CenterPoint().y - rcBarWindow.top);
    MouseClick(pBar->GetWidget(), atButton);
    PumpPending();
    EXPECT_EQ(first.commands, std::vector<UINT>{kFileNew});

    // Sized before the step, so the second page has to take the enlarged pane and not the place it
    // would get in a sheet of the first size.
    DragGrip(sheet, 60, 40);
    const CRect rcPane = sheet.GetPaneRect();
    // A disabled button ignores a click, and these pages do not enable Next themselves.
    sheet.GetDlgItem(ID_WIZNEXT)->EnableWindow(TRUE);
    ClickItem(sheet, ID_WIZNEXT);
    PumpPending();
    ASSERT_EQ(sheet.GetActiveIndex(), 1);
    EXPECT_EQ(InSheet(sheet, &second), rcPane);
    MouseClick(pBar->GetWidget(), atButton);
    PumpPending();
    // The same click as before now ends at the second page: toolbar commands follow the active
    // page.
    EXPECT_EQ(second.commands, std::vector<UINT>{kFileNew});
    // A page shown by the program goes to the pane too.
    sheet.SetActivePage(0);
    PumpPending();
    EXPECT_EQ(InSheet(sheet, &first), rcPane);
}

TEST_F(WizardSheetTest, ToolTipsTakeTheShortNameCutAtAWholeCharacter)
{
    // 45 double-byte characters after the line feed: 90 bytes; 39 fit.
    std::string longTip, cutTip;
    // Two bytes each in code page 932, the second equal to a backslash, so code that goes byte by
    // byte and not by character may trip over it.
    for (int i = 0; i < 45; ++i)
        longTip += "表";
    for (int i = 0; i < 39; ++i)
        cutTip += "表";
    // An ASCII letter first: a cut at 79 bytes would split the 40th character.
    const CString strLong = J(("prompt\nx" + longTip).c_str());
    const CString strShort = J("ステータス\nＡ");
    // Without a line feed there is no short name, and the whole string becomes the tip.
    const CString strAlone = J("名前だけ");
    const CStringTableEntry entries[] = {{61001, strLong}, {61002, strShort}, {61003, strAlone}};
    const CStringTable table(entries);
    // Entries, table and leading table are declared in this order so that each goes before the one
    // it was built on.
    CLeadingStringTable leading(table);
    CWizardSheet& sheet = Open(kToolBar, FALSE, TRUE);
    struct Row
    {
        UINT nID;
        bool bHandled;
        std::string text;
    } rows[] = {
        {kFileNew, true, "新規作成"}, {61002, true, "Ａ"}, {61003, true, "名前だけ"},
        {61001, true, "x" + cutTip},  {61999, false, ""},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.nID);
        // Cleared for every row, so an id without a string, 61999, is recognised by the text
        // staying empty.
        NMTTDISPINFO info{};
        info.hdr = NMHDR{nullptr, row.nID, TTN_NEEDTEXT};
        info.lpszText = info.szText;
        const BOOL bHandled = sheet.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info)) != 0 || info.szText[0];
        EXPECT_EQ(info.szText[0] != '\0', row.bHandled);
        (void)bHandled;
        if (!row.bHandled)
            continue;
        EXPECT_EQ(Cp932ToUtf8(info.szText), row.text);
        // The buffer has 80 characters, one of them for the terminator. The letter and 39
        // double-byte characters take 1 + 78 = 79.
        EXPECT_LE(std::strlen(info.szText), 79U);
    }
}

TEST_F(WizardSheetTest, ATipForTheBarItselfIsTheButtonUnderThePointer)
{
    CWizardSheet& sheet = Open(kToolBar, FALSE, TRUE);
    CDialogToolBar* pBar = sheet.GetToolBar();
    ASSERT_NE(pBar, nullptr);
    // In screen coordinates, as that is where the pointer is moved.
    auto centre = [pBar](int nIndex) {
        CRect rc;
        pBar->GetItemRect(nIndex, &rc);
        pBar->ClientToScreen(&rc);
        return QPoint(rc.CenterPoint().x, rc.CenterPoint().y);
    };
    CRect rcBar;
    pBar->GetWindowRect(&rcBar);
    struct Row
    {
        const char* name;
        QPoint at;
        const char* text;
    } rows[] = {
        {"second_button", centre(1), "開く"},
        {"separator", centre(2), nullptr},
        {"outside", QPoint(rcBar.right + 50, rcBar.bottom + 200), nullptr},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The notification names the bar but no point, so the button can be found only from where
        // the pointer stands.
        MovePointer(row.at);
        NMTTDISPINFO info{};
        // With TTF_IDISHWND the id field carries a window and not a command. The cast to CWnd
        // comes first so that the number is the address of the CWnd part.
        info.hdr = NMHDR{nullptr, reinterpret_cast<UINT_PTR>(static_cast<CWnd*>(pBar)), TTN_NEEDTEXT};
        info.uFlags = TTF_IDISHWND;
        info.lpszText = info.szText;
        sheet.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
        EXPECT_EQ(Cp932ToUtf8(info.szText), row.text != nullptr ? row.text : "");
    }
}

// This sheet is a local and m_pSheet stays empty, so TearDown has no window to destroy.
TEST_F(WizardSheetTest, RunsModallyAsASizableWindowAndEndsWithItsButtons)
{
    CWizardSheet sheet(40412, nullptr, CWizardSheet::kMoveButtons, 0, kToolBar, FALSE, TRUE);
    CCommandPage page{IDD_MAIL_ATTACHMENT_TYPE};
    sheet.AddPage(&page);
    DWORD dwStyle = 0;
    bool bTimersRan = false;
    // The steps run inside the modal loop. The last one has to press Cancel, or RunModal would
    // have nothing to end it.
    const INT_PTR r = RunModal(sheet, [&] {
        dwStyle = sheet.GetStyle();
        QTest::qWait(150);
        // True when, after 150 ms of the modal loop, the page stands in the pane.
        bTimersRan = sheet.GetPaneRect() == InSheet(sheet, &page);
        ClickItem(sheet, IDCANCEL);
    });
    EXPECT_EQ(r, IDCANCEL);
    EXPECT_TRUE(dwStyle & WS_THICKFRAME);
    EXPECT_TRUE(dwStyle & WS_MAXIMIZEBOX);
    EXPECT_TRUE(dwStyle & WS_SYSMENU);
    EXPECT_TRUE(bTimersRan);
}

TEST_F(WizardSheetTest, PictureOfASheetWithToolbarStatusBarAndGrip)
{
    CWizardSheet& sheet = Open(kToolBar, FALSE, TRUE);
    sheet.GetStatusBar()->SetPaneText(0, J("処理可能です"));
    DragGrip(sheet, 40, 20);
    QTest::qWait(30);
    // Written to the build folder for looking at; the test checks only that the picture could be
    // saved, not what it shows.
    EXPECT_TRUE(SaveDialogScreenshot(sheet, QStringLiteral(TIVANE_BINARY_DIR "/wizard-sheet.png")));
}

} // namespace

} // namespace wizard_sheet_test
