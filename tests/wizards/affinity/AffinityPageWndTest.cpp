// The affinity page's window in its real sheet: the grid of cells while
// cards are collected (typing writes the card, Tab walks the cells and adds
// a row past the end, a composition is kept on Tab), the category tabs with
// their counts, the layout of the two panes with the splitter, Escape that
// never closes the wizard, and the wheel that scrolls the pane under the
// pointer. With a picture of each stage.
#include "wizards/affinity/AffinityPageWnd.h"
#include "framework/win/Edit.h"
#include "framework/win/InputMethod.h"
#include "framework/win/ModuleState.h"
#include "framework/win/SystemMetrics.h"
#include "tests/shell/app/AppCommandsHarness.h"
#include "tests/support/Japanese.h"
#include "ui/bars/DialogToolBar.h"
#include "ui/controls/OlvoTabCtrl.h"
#include "wizards/affinity/AffinitySheet.h"
#include "wizards/affinity/AffinitySheetImages.h"
#include "wizards/affinity/AffinityStrings.h"
#include "wizards/affinity/AffinityTemplates.h"
#include "wizards/affinity/Create.h"
#include "wizards/affinity/IslandPane.h"
#include "wizards/affinity/SourceCardPane.h"

#include <QApplication>
#include <QDir>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QObject>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace affinity_page_wnd_test
{

namespace
{

// The pictures go below the build folder, so a test run writes nothing into the sources.
const std::string kShots = std::string(TIVANE_BINARY_DIR) + "/affinity-page";

// The window that holds the keyboard focus.
CWnd* EditFocus()
{
    // The widget with the focus may be an inner part of a control with no window object of its
    // own. Walking up the parents finds the nearest one that has it; null means that nothing has
    // the focus or no parent belongs to a window.
    for (QWidget* p = QApplication::focusWidget(); p != nullptr; p = p->parentWidget())
        if (CWnd* pWnd = CWnd::FromWidget(p))
            return pWnd;
    return nullptr;
}

// Runs the wizard's real sheet inside the test process instead of loading the module. SetUp makes
// a document, a test adds its cards, and RunSheet opens the sheet, hands it to the test's action
// and closes it. Assertions about windows belong inside that action, since the sheet is gone when
// RunSheet returns.
class AffinityPageWndTest : public AppCommandsHarness
{
protected:
    void SetUp() override
    {
        AppCommandsHarness::SetUp();
        m_pMain->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_NEW, 0), 0);
        PumpPending();
        m_pChild = m_pMain->MDIGetActive();
        ASSERT_NE(m_pChild, nullptr);
        m_pDoc = dynamic_cast<COlvoView*>(m_pChild->GetActiveView())->GetDocument();
        // The sheet and its page take their strings and dialog templates from the current module
        // state. Here no module is loaded, so the wizard's tables are put in place by hand, and
        // the guard keeps them for the whole test.
        CModuleState state;
        state.pStrings = &AffinityStringTable();
        state.pTemplates = &AffinityDialogTemplates();
        m_pGuard = std::make_unique<CModuleStateGuard>(state);
    }
    void TearDown() override
    {
        // The wizard's tables go before the harness closes the program's windows, in the reverse
        // order of SetUp. The input method is reset as well, so that a composition left open in
        // one test does not reach the next.
        m_pGuard.reset();
        AfxResetInputMethod();
        AppCommandsHarness::TearDown();
    }

    void AddCard(const char* pszUtf8, const char* pszCategory = "")
    {
        // All cards get the same rectangle. The panes lay cards out in cells of their own, so the
        // place in the document does not matter to these tests.
        auto* p = new COlvoObject(ElementKind::Card, &m_pDoc->GetStyleTable(), 10, 2, 4);
        p->SetText(J(pszUtf8));
        p->SetRect(CRect(0, 40, 60, 70));
        p->SetCategory(J(pszCategory));
        m_pDoc->AddObject(p);
    }

    // Runs the wizard's sheet over the document in this process, works it
    // once it stands and ends it without asking.
    void RunSheet(std::function<void(CAffinityWizardSheet&, CCreate&, CAffinityPageWnd&)> action, int cx = 0,
                  int cy = 0)
    {
        // Declared before the sheet, so it is still in force while the sheet and its tool bar are
        // taken down.
        const CAffinityToolBarScope toolBar;
        CAffinityWizardSheet sheet(IDS_AFFINITY_CAPTION, m_pChild,
                                   CWizardSheet::kShowBack | CWizardSheet::kShowNext | CWizardSheet::kMoveButtons, 0,
                                   IDR_AFFINITY_TOOLBAR, FALSE, TRUE);
        // Declared after the sheet and so destroyed before it.
        CCreate page("Tivane", &m_pDoc->GetHeader(), &m_pDoc->GetPageList(), &m_pDoc->GetStyleTable(),
                     m_pDoc->GetMaxObjectIdAddress());
        sheet.AddPage(&page);
        sheet.SetWizardMode();
        // Declared before scope on purpose: locals go in reverse order, so the timers bound to
        // scope are cancelled before the function they would call is destroyed.
        std::function<void()> poll;
        QObject scope;
        int nTries = 0;
        bool bSeen = false;
        // DoModal does not return until the sheet ends, so the test's work has to run from a timer
        // inside the modal loop. Until the sheet and the page have windows it tries again every 20
        // ms, about 4 seconds in all; then it closes the sheet, so the test fails instead of
        // hanging.
        poll = [&] {
            if (sheet.IsInitialized() && page.GetSafeHwnd() != nullptr)
            {
                bSeen = true;
                // With the default size of 0 the sheet keeps the size it opened with. Tests that
                // depend on the number of cells or on pane widths pass their own.
                if (cx > 0)
                    sheet.SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER);
                // Gives the resize and the layout after it time to be carried out before the
                // action reads positions.
                QTest::qWait(50);
                auto* pWnd = dynamic_cast<CAffinityPageWnd*>(page.GetPanes());
                EXPECT_NE(pWnd, nullptr);
                if (pWnd != nullptr)
                    action(sheet, page, *pWnd);
                // Runs after a failed assertion in the action too, because an ASSERT leaves only
                // the lambda it stands in. Ending the dialog directly also avoids the question
                // that a changed page brings up on Cancel.
                sheet.EndDialog(IDCANCEL);
            }
            else if (++nTries < 200)
                QTimer::singleShot(20, &scope, poll);
            else
                sheet.EndDialog(IDCANCEL);
        };
        // The timer is started before DoModal and fires once the modal loop runs.
        QTimer::singleShot(0, &scope, poll);
        sheet.DoModal();
        // Without this check a sheet that never came up would let the test pass with none of its
        // assertions run.
        EXPECT_TRUE(bSeen);
    }

    static std::vector<std::string> TabTexts(COlvoTabCtrl& tabs)
    {
        // The text of a tab includes its count, as in 無分類(1), so comparing the whole list checks
        // names, order and counts together.
        std::vector<std::string> out;
        for (int i = 0; i < tabs.GetItemCount(); ++i)
            out.push_back(U(tabs.GetItemText(i)));
        return out;
    }

    static CRect InPage(CCreate& page, CWnd* pWnd)
    {
        // Windows with different parents cannot be compared in their own coordinates. Going
        // through the screen puts them all in the page's client coordinates.
        CRect rc;
        pWnd->GetWindowRect(&rc);
        page.ScreenToClient(&rc);
        return rc;
    }

    static void Shot(CWnd& sheet, const char* pszName)
    {
        // The folder is made on demand and an existing picture of that name is overwritten. No
        // assertion looks at the pictures; they are there to be viewed.
        QDir().mkpath(QString::fromStdString(kShots));
        sheet.GetWidget()->grab().save(QString::fromStdString(kShots + "/" + pszName + ".png"));
    }

    static void Next(CWnd& sheet)
    {
        // Uses the sheet's real button, so its handling of the page change runs too. The assertion
        // ends only this helper, which is why callers check IsCollecting afterwards.
        CWnd* pNext = sheet.GetDlgItem(ID_WIZNEXT);
        ASSERT_NE(pNext, nullptr);
        QTest::mouseClick(pNext->GetWidget(), Qt::LeftButton);
        QTest::qWait(30);
    }

    CMDIChildWnd* m_pChild = nullptr;
    COlvoDoc* m_pDoc = nullptr;
    // Held as a member so that the tables stay active from SetUp until TearDown resets it.
    std::unique_ptr<CModuleStateGuard> m_pGuard;
};

} // namespace

// The grid shows a window of cells over a longer list of cards: cell j shows the card j places
// after the first card of row nTopRow. Tab at the end moves that window down, and the focus has to
// follow the card and not the cell.
TEST_F(AffinityPageWndTest, CollectingShowsAScreenOfCellsTypingWritesTheCardAndTabAddsARowAtTheEnd)
{
    RunSheet(
        [&](CAffinityWizardSheet& sheet, CCreate& page, CAffinityPageWnd& wnd) {
            CSourceCardPane& pane = *wnd.GetSourcePane();
            CAffinityPage& state = *page.GetCurrentPageState();
            ASSERT_TRUE(page.IsCollecting());
            const int nCells = pane.GetCells();
            // Columns and rows are used below to work out cell indexes, so neither may be zero.
            ASSERT_GT(pane.GetColumns(), 0);
            ASSERT_GT(pane.GetRows(), 0);
            // One screen of blank cards, every cell an edit shown.
            EXPECT_EQ(state.categories[0]->GetCardCount(), nCells);
            for (int j = 0; j < nCells; ++j)
                EXPECT_TRUE(pane.GetCellEdit(j)->IsWindowVisible()) << j;
            EXPECT_FALSE(wnd.GetIslandTabs()->IsWindowVisible());
            // The blank cards are in the category but not in the tab's number: a card counts once
            // it has text.
            EXPECT_EQ(TabTexts(*wnd.GetSourceTabs()), (std::vector<std::string>{"無分類(0)", "ごみ箱(0)"}));

            CCardCellEdit& first = *pane.GetCellEdit(0);
            first.SetFocus();
            // The keys go to the widget with the focus and not to the edit's own widget, so the
            // test also shows that SetFocus really moved the focus.
            QTest::keyClicks(QApplication::focusWidget(), "ab");
            QTest::qWait(20);
            // Every keystroke is the card's; the tab counts the card.
            EXPECT_STREQ(state.categories[0]->cards[0]->pElement->GetText(), "ab");
            EXPECT_TRUE(page.IsChanged());
            EXPECT_EQ(U(wnd.GetSourceTabs()->GetItemText(0)), "無分類(1)");
            Shot(sheet, "collecting");

            // Tab walks to the next cell, not out of the grid.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(EditFocus(), pane.GetCellEdit(1));

            // From the last cell Tab scrolls one row and adds a row of blank cards.
            CCardCellEdit& last = *pane.GetCellEdit(nCells - 1);
            // Starts from the last cell shown, where the next card lies below the visible rows and
            // does not exist yet.
            last.SetFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::qWait(20);
            EXPECT_EQ(state.categories[0]->nTopRow, 1);
            EXPECT_EQ(state.categories[0]->GetCardCount(), nCells + pane.GetColumns());
            // With 3 columns and 4 rows, Tab leaves cell 11 for card 12. After one row of
            // scrolling card 12 is shown in cell 9, which is 12 - 3, the first cell of the bottom
            // row.
            EXPECT_EQ(EditFocus(), pane.GetCellEdit(nCells - pane.GetColumns()));
            // Shift+Tab from the first cell goes back up.
            pane.GetCellEdit(0)->SetFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
            EXPECT_EQ(state.categories[0]->nTopRow, 0);
            // The same sum backwards: with 3 columns and row 1 on top, cell 0 shows card 3. The
            // card before it is card 2, shown in cell 2 once row 0 is on top again.
            EXPECT_EQ(EditFocus(), pane.GetCellEdit(pane.GetColumns() - 1));
        },
        900, 640);
}

// Text still being composed is not yet in the edit. If Tab moved the focus first, that text would
// be lost, so it must be committed to the first cell and reach its card before the second cell
// gets the focus.
TEST_F(AffinityPageWndTest, ACompositionOpenOnTabIsTypedIntoTheCellBeforeTheFocusMoves)
{
    RunSheet([&](CAffinityWizardSheet&, CCreate& page, CAffinityPageWnd& wnd) {
        CSourceCardPane& pane = *wnd.GetSourcePane();
        CCardCellEdit& cell = *pane.GetCellEdit(0);
        cell.SetFocus();
        QWidget* pInput = QApplication::focusWidget();
        ASSERT_NE(pInput, nullptr);
        // An input method event with preedit text and no commit string leaves the composition
        // open, as when a user has typed kana but not yet confirmed them.
        QInputMethodEvent compose(QString::fromUtf8("かんじ"), {});
        QCoreApplication::sendEvent(pInput, &compose);
        // A fatal check, since without an open composition the Tab below would prove nothing.
        ASSERT_TRUE(cell.IsImeComposing());
        QTest::keyClick(pInput, Qt::Key_Tab);
        QTest::qWait(20);
        EXPECT_EQ(U(page.GetCurrentPageState()->categories[0]->cards[0]->pElement->GetText()), "かんじ");
        EXPECT_EQ(EditFocus(), pane.GetCellEdit(1));
    });
}

// Escape would normally cancel a dialog. Three cases are tried: focus in a cell, focus outside any
// edit, and an open composition, where the key has to reach the edit and not be swallowed on the
// way.
TEST_F(AffinityPageWndTest, EscapeNeverClosesTheWizardAndLeavesAComposition)
{
    RunSheet([&](CAffinityWizardSheet& sheet, CCreate&, CAffinityPageWnd& wnd) {
        CSourceCardPane& pane = *wnd.GetSourcePane();
        pane.GetCellEdit(0)->SetFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTest::qWait(20);
        EXPECT_TRUE(sheet.GetWidget()->isVisible());
        // Focus outside any edit: swallowed as well.
        wnd.GetSourceTabs()->SetFocus();
        // The tab control takes no text, so here the key cannot be stopped by an edit and would go
        // on to the sheet if nothing held it back.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTest::qWait(20);
        EXPECT_TRUE(sheet.GetWidget()->isVisible());
        // While composing, Escape reaches the edit, which drops the composition.
        pane.GetCellEdit(0)->SetFocus();
        QWidget* pInput = QApplication::focusWidget();
        QInputMethodEvent compose(QString::fromUtf8("あ"), {});
        QCoreApplication::sendEvent(pInput, &compose);
        ASSERT_TRUE(pane.GetCellEdit(0)->IsImeComposing());
        // The event is built by hand and sent directly, because its accepted flag is read
        // afterwards. An accepted key press is not passed on to the parent widgets.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(pInput, &press);
        EXPECT_TRUE(press.isAccepted());
        EXPECT_TRUE(sheet.GetWidget()->isVisible());
    });
}

// Tabs follow the order of the categories, with the trash last. A category's name on its tab and
// the name stored in its cards are separate things for the unsorted category, whose cards keep an
// empty field.
TEST_F(AffinityPageWndTest, CategoryTabsCountOpenCardsAndNewOnesGoBeforeTheTrash)
{
    m_pDoc->GetCurrentPage()->GetNameList().AddName(J("会議"));
    AddCard("一", "会議");
    AddCard("二", "会議");
    AddCard("三");
    RunSheet([&](CAffinityWizardSheet&, CCreate& page, CAffinityPageWnd& wnd) {
        COlvoTabCtrl& tabs = *wnd.GetSourceTabs();
        EXPECT_EQ(TabTexts(tabs), (std::vector<std::string>{"無分類(1)", "会議(2)", "ごみ箱(0)"}));
        // 予算 takes index 2 and pushes the trash to 3. The indexes of the categories before it do
        // not change, so 会議 can still be selected as 1 below.
        page.AddCategoryByName(J("予算"));
        EXPECT_EQ(TabTexts(tabs), (std::vector<std::string>{"無分類(1)", "会議(2)", "予算(0)", "ごみ箱(0)"}));
        // Renaming the unsorted category changes its tab, never the cards' field.
        CSourceCardPane& pane = *wnd.GetSourcePane();
        // Index 0 is the unsorted category. Writing the new name into its cards would turn them
        // into cards of a named category, so their field must stay empty.
        pane.RenameCategory(0, J("その他"));
        EXPECT_EQ(U(tabs.GetItemText(0)), "その他(1)");
        for (const auto& pEntry : page.GetCurrentPageState()->categories[0]->cards)
            EXPECT_STREQ(pEntry->pElement->GetCategory(), "");
        // Selecting a tab shows its cards.
        tabs.SetCurSel(1);
        // Setting the selection from code sends no notification, unlike a click. The test builds
        // the message the tab control would send and gives it to the page, which then changes the
        // category shown.
        NMHDR hdr{tabs.GetSafeHwnd(), CAffinityPageWnd::kSourceTabId, TCN_SELCHANGE};
        page.SendMessage(WM_NOTIFY, CAffinityPageWnd::kSourceTabId, reinterpret_cast<LPARAM>(&hdr));
        EXPECT_EQ(page.GetCurrentPageState()->nCurrentCategory, 1);
        CString strCell;
        pane.GetCellEdit(0)->GetWindowText(strCell);
        // The first cell now shows the first card of 会議, so the cells were filled again and not
        // just the index changed.
        EXPECT_EQ(U(strCell), "一");
    });
}

// Lays the panes out at widths chosen by the test and compares them with sums done by hand. The
// share is kept per mille of the usable width, and the minimum of a pane takes precedence over it.
TEST_F(AffinityPageWndTest, PanesShareTheWidthBySplitAndNeverGetLessThanTheMinimum)
{
    for (int i = 0; i < 30; ++i)
        AddCard("カード");
    RunSheet(
        [&](CAffinityWizardSheet& sheet, CCreate& page, CAffinityPageWnd& wnd) {
            // The island pane and the splitter come with the grouping stage; while collecting
            // there is one pane and nothing to share.
            Next(sheet);
            ASSERT_FALSE(page.IsCollecting());
            EXPECT_TRUE(wnd.GetIslandTabs()->IsWindowVisible());
            EXPECT_EQ(wnd.GetPageTabs()->GetCurSel(), page.GetCurrentPage());
            CString strTheme;
            wnd.GetThemeEdit().GetWindowText(strTheme);
            EXPECT_EQ(strTheme, CString(page.GetCurrentPageState()->szTheme));
            Shot(sheet, "grouping");
            // The minimum is measured from the page's left edge, while the tab control starts 8
            // pixels in. Taking off the 8 leaves the smallest width of the control itself.
            const int nMin = wnd.GetMinPaneWidth() - 8;
            struct Row
            {
                int w;
                int nPerMille;
                int nLeft;
                int nRight;
            };
            // Of the page's width 18 pixels are not shared out: 8 at the left edge, 2 between the
            // panes and 8 at the right. A width of 1400 leaves 1382.
            const int u1 = 1400 - 18;
            // With 1382 usable, 600 per mille gives 829 on the left, rounded down, and the
            // remaining 553 on the right. At 950 the right pane would get 70, and at 10 the left
            // one 13, so the minimum steps in. In the last row twice the minimum less 18 cannot
            // hold two minimums, and each pane gets half.
            const Row rows[] = {
                // The share as set.
                {1400, 600, 600 * u1 / 1000, u1 - 600 * u1 / 1000},
                // The right pane would be too narrow: it keeps the minimum.
                {1400, 950, u1 - nMin, nMin},
                // The left pane would be too narrow: it keeps the minimum.
                {1400, 10, nMin, u1 - nMin},
                // Too narrow for both: half each.
                {2 * nMin, 600, (2 * nMin - 18) / 2, 2 * nMin - 18 - (2 * nMin - 18) / 2},
            };
            for (const Row& row : rows)
            {
                SCOPED_TRACE(row.nPerMille);
                page.SetSplitPerMille(row.nPerMille);
                // The size is passed in and the window itself is not resized, so any width can be
                // tried whatever the size of the sheet.
                wnd.RelayoutPanes(row.w, 500);
                const CRect rcLeft = InPage(page, wnd.GetSourceTabs());
                const CRect rcRight = InPage(page, wnd.GetIslandTabs());
                EXPECT_EQ(rcLeft.left, 8);
                EXPECT_EQ(rcLeft.Width(), row.nLeft);
                // The right pane starts after the left margin of 8, the left pane and the gap of
                // 2, which makes nLeft + 10.
                EXPECT_EQ(rcRight.left, row.nLeft + 10);
                EXPECT_EQ(rcRight.Width(), row.nRight);
            }
            // Each pane stands inside its tab control's page area.
            CRect rcPage;
            page.GetClientRect(&rcPage);
            // The widths tried above are not those of the window. The panes are laid out for the
            // real client area again before their positions inside the tab controls are compared.
            wnd.RelayoutPanes(rcPage.Width(), rcPage.Height());
            const CRect rcTabs = InPage(page, wnd.GetSourceTabs());
            const CRect rcPane = InPage(page, wnd.GetSourcePane());
            EXPECT_EQ(rcPane.left, rcTabs.left + 4);
            EXPECT_EQ(rcPane.right, rcTabs.right - 4);
            EXPECT_EQ(rcPane.bottom, rcTabs.bottom - 4);
            // At the top only the order is checked, because the row of tabs takes a height that
            // depends on the font.
            EXPECT_GT(rcPane.top, rcTabs.top);
        },
        1000, 700);
}

// Holds the splitter, pulls it far past the limit and lets go. The share is taken from where the
// line stopped, not from where the pointer was, and later size changes leave it alone.
TEST_F(AffinityPageWndTest, DraggingTheSplitterStopsAtTheMinimumAndKeepsTheShare)
{
    RunSheet(
        [&](CAffinityWizardSheet& sheet, CCreate& page, CAffinityPageWnd& wnd) {
            Next(sheet);
            ASSERT_FALSE(page.IsCollecting());
            CRect rcPage;
            page.GetClientRect(&rcPage);
            const CRect rcSplit = wnd.SplitterRect();
            // The splitter has a place only when both panes show. An empty rectangle would send
            // the press to the page's corner.
            ASSERT_FALSE(rcSplit.IsRectEmpty());
            QWidget* pPage = page.GetWidget();
            // The rectangle is in page coordinates, so the press goes to the page's own widget:
            // the splitter is the gap between the panes and has no window of its own.
            const QPoint ptDown(rcSplit.CenterPoint().x, rcSplit.CenterPoint().y);
            QTest::mousePress(pPage, Qt::LeftButton, Qt::NoModifier, ptDown);
            QWidget* pLine = wnd.GetSplitterLine();
            ASSERT_NE(pLine, nullptr) << "the line shows while the splitter is held";
            // Far to the left: the line stops at the minimum.
            QMouseEvent move(QEvent::MouseMove, QPointF(3, ptDown.y()), pPage->mapToGlobal(QPointF(3, ptDown.y())),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            // The move is built by hand so that it reports the left button as held; without that
            // it would not count as a drag.
            QCoreApplication::sendEvent(pPage, &move);
            const int nMin = wnd.GetMinPaneWidth();
            // The line begins one pixel to the left of the split position it stands for, hence the
            // 1 added before comparing with the minimum.
            EXPECT_EQ(pLine->geometry().left() + 1, nMin);
            QTest::mouseRelease(pPage, Qt::LeftButton, Qt::NoModifier, QPoint(3, ptDown.y()));
            EXPECT_EQ(wnd.GetSplitterLine(), nullptr);
            // The position becomes a share of the whole client width, rounded down. A minimum of
            // 200 on a page 984 wide gives 203.
            EXPECT_EQ(page.GetSplitPerMille(), nMin * 1000 / rcPage.Width());
            // The share stays for later size changes.
            sheet.SetWindowPos(nullptr, 0, 0, 1200, 720, SWP_NOMOVE | SWP_NOZORDER);
            QTest::qWait(30);
            // Compared with the value from the old width on purpose: resizing must use the stored
            // share and not work out a new one from the panes.
            EXPECT_EQ(page.GetSplitPerMille(), nMin * 1000 / rcPage.Width());
        },
        1000, 700);
}

// The pointer's place decides which pane scrolls. In the first part the wheel event goes to the
// pane itself; in the second it goes to the theme edit while the pointer is over the islands.
TEST_F(AffinityPageWndTest, TheWheelScrollsThePaneUnderThePointerWhateverHasTheFocus)
{
    for (int i = 0; i < 80; ++i)
        AddCard("カード");
    RunSheet(
        [&](CAffinityWizardSheet& sheet, CCreate& page, CAffinityPageWnd& wnd) {
            Next(sheet);
            ASSERT_FALSE(page.IsCollecting());
            CSourceCardPane& pane = *wnd.GetSourcePane();
            // With fewer cards than cells there would be nothing to scroll and the row checks
            // below would mean nothing, so this is made sure of first.
            ASSERT_TRUE(pane.GetScrollBar().IsWindowEnabled()) << "more cards than cells";
            // Puts the focus outside both panes, so a wheel that followed the focus would scroll
            // neither.
            wnd.GetThemeEdit().SetFocus();
            QWidget* pTarget = pane.GetWidget();
            const QPoint pt(20, 20);
            QWheelEvent wheel(QPointF(pt), QPointF(pTarget->mapToGlobal(pt)), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            // An angle of -120 is one notch towards the user and scrolls down one row.
            QCoreApplication::sendEvent(pTarget, &wheel);
            EXPECT_EQ(page.GetCurrentPageState()->categories[0]->nTopRow, 1);
            // The pane that was scrolled also takes the focus from the theme edit.
            EXPECT_TRUE(CWnd::GetFocus() == &pane || pane.GetWidget()->hasFocus());
            // Over the island pane the island pane scrolls, the source cards stay.
            CIslandPane& islands = *wnd.GetIslandPane();
            QWidget* pIslands = islands.GetWidget();
            CAffinityPage& state = *page.GetCurrentPageState();
            // The first island gets three cards directly, to give the island pane something to
            // scroll.
            for (int i = 0; i < 3; ++i)
                state.islands[0].cards.push_back(std::make_unique<CCardEntry>(*state.categories[0]->cards[i]));
            QWheelEvent wheel2(QPointF(pt), QPointF(pIslands->mapToGlobal(pt)), QPoint(), QPoint(0, -120), Qt::NoButton,
                               Qt::NoModifier, Qt::NoScrollPhase, false);
            // The event is sent to the theme edit, but its global position lies over the island
            // pane. The island pane scrolling shows that the position is used and not the
            // receiver.
            QCoreApplication::sendEvent(wnd.GetThemeEdit().GetWidget(), &wheel2);
            EXPECT_EQ(islands.GetTopRow(), 1);
            // Still 1 from the first wheel; a second row here would mean that both panes had
            // moved.
            EXPECT_EQ(state.categories[0]->nTopRow, 1);
        },
        1000, 700);
}

// Commands 32778 and 32798 switch text editing on and off and exclude each other, so one of them
// is pressed at a time. Other commands depend on the stage: 32773, the new card, is greyed while
// collecting and works once grouping has begun.
TEST_F(AffinityPageWndTest, ToolbarCommandsSwitchTheEditModeAndGreyWhatCollectingCannotDo)
{
    RunSheet(
        [&](CAffinityWizardSheet& sheet, CCreate& page, CAffinityPageWnd& wnd) {
            CDialogToolBar* pBar = sheet.GetToolBar();
            ASSERT_NE(pBar, nullptr);
            const auto click = [&](UINT nID) {
                // Turns the command into its button and clicks the middle of it, so the whole way
                // from the mouse to the handler is run. A command that is not on the bar gives a
                // negative index and ends the helper there.
                const int nButton = pBar->CommandToIndex(nID);
                ASSERT_GE(nButton, 0) << nID;
                CRect rc;
                pBar->GetItemRect(nButton, &rc);
                QTest::mouseClick(pBar->GetWidget(), Qt::LeftButton, Qt::NoModifier,
                                  QPoint(rc.CenterPoint().x, rc.CenterPoint().y));
                QTest::qWait(20);
            };
            const auto enabled = [&](UINT nID) {
                // Button states are normally refreshed when the program is idle. Sending the
                // message forces that now, so the answer is about the present state and not the
                // last idle moment.
                pBar->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
                return (pBar->SendMessage(TB_ISBUTTONENABLED, nID, 0)) != 0;
            };
            // Unlike enabled, this reads the state without refreshing it. A refresh has to come
            // first, either from a call of enabled or from the message itself, as after the click
            // below.
            const auto pressed = [&](UINT nID) { return pBar->SendMessage(TB_ISBUTTONCHECKED, nID, 0) != 0; };
            CSourceCardPane& pane = *wnd.GetSourcePane();
            // Collecting: the cells show, text editing is pressed, new cards and packing are greyed.
            ASSERT_TRUE(page.IsCollecting());
            EXPECT_TRUE(enabled(32778));
            EXPECT_TRUE(pressed(32778));
            EXPECT_FALSE(pressed(32798));
            EXPECT_FALSE(enabled(32773));
            EXPECT_FALSE(enabled(32784));
            EXPECT_FALSE(enabled(32770)) << "not built yet: greyed";

            click(32798);
            EXPECT_FALSE(page.GetTextEditMode());
            // Leaving text editing hides the cell edits, so the cards can be handled as objects
            // instead of typed into.
            EXPECT_FALSE(pane.GetCellEdit(0)->IsWindowVisible());
            pBar->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
            EXPECT_TRUE(pressed(32798));
            EXPECT_FALSE(pressed(32778));
            click(32778);
            EXPECT_TRUE(page.GetTextEditMode());
            EXPECT_TRUE(pane.GetCellEdit(0)->IsWindowVisible());

            // Grouping: a new card opens an edit over it.
            Next(sheet);
            ASSERT_FALSE(page.IsCollecting());
            EXPECT_TRUE(enabled(32773));
            // Counted after Next and not before, as the number of cards listed while collecting
            // includes the blank ones.
            const int nBefore = page.GetCurrentPageState()->categories[0]->GetCardCount();
            click(32773);
            EXPECT_EQ(page.GetCurrentPageState()->categories[0]->GetCardCount(), nBefore + 1);
            // The edit of cell 0 shows again although grouping does not fill the pane with edits:
            // it is placed over the new card for typing.
            EXPECT_TRUE(pane.GetCellEdit(0)->IsWindowVisible());
        },
        900, 640);
}

// Clicks and drags start alike with a press on a card. What follows tells them apart: a release in
// place inverts the selection, while a move beyond the system's drag distance picks the card up.
TEST_F(AffinityPageWndTest, GroupingClicksSelectCardsAndDragsMoveThemOntoAnotherCategorysTab)
{
    m_pDoc->GetCurrentPage()->GetNameList().AddName(J("会議"));
    AddCard("一");
    AddCard("二");
    RunSheet(
        [&](CAffinityWizardSheet& sheet, CCreate& page, CAffinityPageWnd& wnd) {
            Next(sheet);
            ASSERT_FALSE(page.IsCollecting());
            CSourceCardPane& pane = *wnd.GetSourcePane();
            // A card gets its rectangle when the pane draws it, so drawing is forced before the
            // rectangle is used as a click target.
            pane.RedrawWindow();
            CAffinityPage& state = *page.GetCurrentPageState();
            // Just the document's two cards are listed. The blank cards that filled the collecting
            // grid are not part of the grouping stage.
            ASSERT_EQ(state.categories[0]->GetCardCount(), 2);
            QWidget* pPane = pane.GetWidget();
            const CRect rcCard = state.categories[0]->cards[0]->rect;
            ASSERT_FALSE(rcCard.IsRectEmpty()) << "the card was drawn";
            const QPoint ptCard(rcCard.CenterPoint().x, rcCard.CenterPoint().y);
            // A click inverts the card's selection; a second one takes it back.
            QTest::mouseClick(pPane, Qt::LeftButton, Qt::NoModifier, ptCard);
            // The selection is kept on the element itself, where it can be read without asking the
            // pane.
            EXPECT_TRUE(state.categories[0]->cards[0]->pElement->IsSelected());
            QTest::mouseClick(pPane, Qt::LeftButton, Qt::NoModifier, ptCard);
            EXPECT_FALSE(state.categories[0]->cards[0]->pElement->IsSelected());

            // A drag onto the tab of 会議 moves the card there, with both labels.
            COlvoTabCtrl& tabs = *wnd.GetSourceTabs();
            CRect rcTab;
            // Tab 1 is 会議, between the unsorted category and the trash.
            ASSERT_TRUE(tabs.GetItemRect(1, &rcTab));
            // The pane receives the whole drag, so the tab's place is needed in pane coordinates.
            // Mapping works only between a widget and one of its ancestors, so the point goes up
            // to the common window and down again.
            QPoint ptTab =
                tabs.GetWidget()->mapTo(pPane->window(), QPoint(rcTab.CenterPoint().x, rcTab.CenterPoint().y));
            ptTab = pPane->mapFrom(pPane->window(), ptTab);
            // The element's address is kept to show that the card itself moves to the other
            // category and is not copied.
            COlvoObject* pMoved = state.categories[0]->cards[0]->pElement;
            QTest::mousePress(pPane, Qt::LeftButton, Qt::NoModifier, ptCard);
            // One pixel more than the system's drag distance. A shorter move would still count as
            // a click.
            const int nFar = GetSystemMetrics(SM_CXDRAG) + 1;
            // The first move starts the drag, the second carries it onto the tab.
            for (const QPoint& pt : {ptCard + QPoint(nFar, 0), ptTab})
            {
                QMouseEvent move(QEvent::MouseMove, QPointF(pt), pPane->mapToGlobal(QPointF(pt)), Qt::NoButton,
                                 Qt::LeftButton, Qt::NoModifier);
                QCoreApplication::sendEvent(pPane, &move);
            }
            // The release also goes to the pane, although the point lies outside it, because the
            // widget that took the press keeps the mouse until the button is up.
            QTest::mouseRelease(pPane, Qt::LeftButton, Qt::NoModifier, ptTab);
            EXPECT_EQ(state.categories[0]->GetCardCount(), 1);
            ASSERT_EQ(state.categories[1]->GetCardCount(), 1);
            EXPECT_EQ(state.categories[1]->cards[0]->pElement, pMoved);
            // Moving the card changes the category field of the element as well as the list it
            // stands in. With the list alone changed, the next run would sort it back to where it
            // was.
            EXPECT_STREQ(pMoved->GetCategory(), J("会議"));
            EXPECT_EQ(TabTexts(tabs), (std::vector<std::string>{"無分類(1)", "会議(1)", "ごみ箱(0)"}));
            EXPECT_TRUE(page.IsChanged());
        },
        900, 640);
}

// The tints are worked out by static functions, so no window is needed. In the second row the
// source tint raises red from 100 to 108 and lowers green from 120 to 112, with blue equal to
// green. The island tint raises red to 116 and green to 136 and sets blue to 104, which is 120 -
// 16.
TEST(AffinityPaneLabelTest, LabelsAreTintedFromTheWindowColour)
{
    struct Row
    {
        COLORREF crWindow;
        COLORREF crSource;
        COLORREF crIsland;
    };
    // The first and third rows have channels at or near 255, where a raised value has to stop at
    // 255. The second stays clear of that limit and shows the plain steps.
    const Row rows[] = {
        {RGB(255, 255, 255), RGB(255, 239, 239), RGB(255, 255, 223)},
        {RGB(100, 120, 0), RGB(108, 112, 112), RGB(116, 136, 104)},
        {RGB(250, 4, 0), RGB(255, 249, 249), RGB(255, 255, 233)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.crWindow);
        EXPECT_EQ(CSourceCardPane::LabelTint(row.crWindow), row.crSource);
        EXPECT_EQ(CIslandPane::LabelTint(row.crWindow), row.crIsland);
    }
}

} // namespace affinity_page_wnd_test
