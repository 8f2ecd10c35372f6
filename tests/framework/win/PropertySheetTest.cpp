/*
 * Drives property sheets and wizards through their buttons, keys, tabs and messages, and checks
 * which page callbacks run and in what order. Pages append their events to a log held by the
 * fixture, so an expected list fixes the order across pages as well as within one. The fixture
 * registers the dialog templates before a sheet is opened and collects message box texts through a
 * hook, so no box waits for a user. Modal tests act from a timer inside the running loop, while
 * modeless ones open the sheet, act on it directly and destroy it themselves. The wizard fixture
 * adds three pages whose answers each test sets through their members.
 */
#include "framework/win/PropertySheet.h"

#include "framework/core/MessageBoxCore.h"
#include "framework/win/Button.h"
#include "framework/win/DataExchange.h"
#include "framework/win/Edit.h"
#include "framework/win/TabCtrl.h"
#include "tests/support/DialogItems.h"
#include "tests/support/Japanese.h"
#include "tests/support/QtApp.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace property_sheet_test
{

namespace
{

constexpr UINT IDD_GENERAL = 901;
constexpr UINT IDD_LAYOUT = 902;
constexpr UINT IDD_COLOUR = 903;
// SetUp puts no template under this id, so a page built with it cannot be made, and a wizard step
// that names it finds no page.
constexpr UINT IDD_MISSING = 999;
constexpr UINT IDC_VALUE = 1000;
constexpr UINT IDC_FLAG = 1001;
constexpr UINT IDC_STATIC = 0xFFFF;

CDialogItemTemplate Item(const char* cls, UINT id, const char* utf8, DWORD style, int x, int y, int cx, int cy)
{
    return DialogItem(cls, id, utf8, style, x, y, cx, cy);
}

// A page as the program's resources hold them: a captioned child template
// with a labelled number and a check box.
CDialogTemplate PageTemplate(const char* caption, int cx, int cy)
{
    // The caption set here is what the tests later read as the tab's text, or as the window title
    // when the sheet is a wizard.
    CDialogTemplate t;
    t.strCaption = J(caption);
    t.dwStyle = WS_CHILD | WS_CAPTION | WS_DISABLED | DS_3DLOOK;
    t.cx = cx;
    t.cy = cy;
    // The order of the items matters. The label stands right before the edit field, so its
    // mnemonic V leads there, and the edit field comes before the check box in the tab order that
    // the keyboard test walks.
    t.items = {
        Item("Static", IDC_STATIC, "値(&V):", SS_LEFT, 7, 9, 40, 8),
        Item("Edit", IDC_VALUE, "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 50, 7, 60, 14),
        Item("Button", IDC_FLAG, "有効(&E)", BS_AUTOCHECKBOX | WS_TABSTOP, 7, 27, 80, 10),
    };
    return t;
}

// Every page writes what happens to it into one log, as "name:event".
class CLogPage : public CPropertyPage
{
public:
    // The log is borrowed, not owned, and must outlive the page. A null log is allowed and turns
    // logging off.
    CLogPage(UINT nIDTemplate, const char* name, std::vector<std::string>* pLog)
        : CPropertyPage(nIDTemplate), m_name(name), m_pLog(pLog)
    {
    }

    // The starting value lies inside the 1 to 99 range checked in DoDataExchange, so an untouched
    // page can be left. Tests also look for this 5 in the edit field after opening.
    int m_value = 5;
    // This and the following members are the answers the overrides hand back. Their defaults let
    // every step through, so a test changes just the one it is about.
    BOOL m_bSetActive = TRUE;
    // Zero goes on to the neighbouring page, -1 stays on this one, and another value is taken as
    // the template id of the page to jump to. The same holds for m_wizardBack.
    LRESULT m_wizardNext = 0;
    LRESULT m_wizardBack = 0;
    BOOL m_bFinish = TRUE;
    BOOL m_bQueryCancel = TRUE;
    BOOL m_bApply = TRUE;
    // Wizard buttons this page asks for when it becomes active (0: none).
    DWORD m_dwButtons = 0;
    // Zero means this page does not answer, so the question passes on to the next page.
    LRESULT m_sibling = 0;

    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_VALUE, m_value);
        // The range check has to follow the DDX call for the same control, because a failed check
        // sends the user back to the control exchanged last. With "0" in the field the exchange
        // fails and OnKillActive returns FALSE.
        DDV_MinMaxInt(pDX, m_value, 1, 99);
    }
    BOOL OnInitDialog() override
    {
        Log("init");
        return CPropertyPage::OnInitDialog();
    }
    BOOL OnSetActive() override
    {
        Log("active");
        // The cast relies on the page being a direct child of the sheet. Since the buttons are set
        // on each activation, the row of buttons follows the page being shown.
        if (m_dwButtons != 0)
            static_cast<CPropertySheet*>(GetParent())->SetWizardButtons(m_dwButtons);
        // The base call stands on the left of && so that it runs even when the page is going to
        // decline.
        return CPropertyPage::OnSetActive() && m_bSetActive;
    }
    BOOL OnKillActive() override
    {
        // The base has to run first here, unlike in the other overrides, because its result
        // decides which event is logged.
        const BOOL bOK = CPropertyPage::OnKillActive();
        Log(bOK ? "kill" : "kill-refused");
        return bOK;
    }
    BOOL OnApply() override
    {
        Log("apply");
        // The base result is dropped so that m_bApply alone decides the answer. The call itself is
        // still needed: the expected logs have "ok" straight after "apply" for an applied page.
        CPropertyPage::OnApply();
        return m_bApply;
    }
    void OnOK() override { Log("ok"); }
    void OnCancel() override { Log("cancel"); }
    BOOL OnQueryCancel() override
    {
        Log("querycancel");
        return m_bQueryCancel;
    }
    LRESULT OnWizardNext() override
    {
        Log("next");
        return m_wizardNext;
    }
    LRESULT OnWizardBack() override
    {
        Log("back");
        return m_wizardBack;
    }
    BOOL OnWizardFinish() override
    {
        Log("finish");
        return m_bFinish;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Answers without going to the base class. With m_sibling at 100 and wParam at 5 the
        // result is 105, which shows both that this page answered and that the parameter arrived.
        if (message == PSM_QUERYSIBLINGS)
        {
            Log("sibling");
            return m_sibling != 0 ? m_sibling + static_cast<LRESULT>(wParam) : 0;
        }
        return CPropertyPage::WindowProc(message, wParam, lParam);
    }

private:
    void Log(const char* event)
    {
        if (m_pLog != nullptr)
            m_pLog->push_back(m_name + ":" + event);
    }
    std::string m_name;
    std::vector<std::string>* m_pLog;
};

CButton* Button(CWnd& sheet, UINT nID)
{
    // Gives null both when the sheet has no such control and when the control is not a button.
    // Shown and Enabled accept that null, so callers can pass the result straight on.
    return dynamic_cast<CButton*>(sheet.GetDlgItem(static_cast<int>(nID)));
}

bool Shown(CWnd* pWnd)
{
    // Looks at the window's own visible style, not at whether its parents are visible too.
    return pWnd != nullptr && (pWnd->GetStyle() & WS_VISIBLE) != 0;
}

bool Enabled(CWnd* pWnd)
{
    return pWnd != nullptr && pWnd->IsWindowEnabled();
}

void Key(QWidget* target, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString())
{
    // sendEvent delivers at once and does not take ownership, so the events can live on the stack
    // and the effect of the key can be checked as soon as this returns.
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(target, &release);
}

// A key pressed where the sheet's focus is.
void KeyToFocus(CWnd& sheet, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = QString())
{
    // Asks the sheet's widget for its focus child instead of asking the application, so the answer
    // does not depend on which window is active. If no child has the focus, the key goes to the
    // sheet itself.
    QWidget* w = sheet.GetWidget()->focusWidget();
    Key(w != nullptr ? w : sheet.GetWidget(), key, mods, text);
}

CWnd* Focused(CWnd& sheet)
{
    QWidget* w = sheet.GetWidget()->focusWidget();
    return w != nullptr ? CWnd::FromWidget(w) : nullptr;
}

// Shared set-up for sheets and wizards. The templates and the message box hook are global to the
// framework, so what SetUp installs TearDown has to take out again before the fixture is gone.
class PropertySheetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes first because Qt widgets cannot be created without an application object.
        EnsureQtApp();
        m_templates.Add(IDD_GENERAL, PageTemplate("全般", 180, 80));
        m_templates.Add(IDD_LAYOUT, PageTemplate("配置", 180, 80));
        // The largest page sizes the page area.
        m_templates.Add(IDD_COLOUR, PageTemplate("色", 220, 110));
        AfxAddDialogTemplateTable(&m_templates);
        // The hook captures this fixture, so it must not stay installed beyond the test. Returning
        // IDOK stands in for the user closing the box, and the previous hook is kept to be put
        // back.
        m_previousHook = SetMessageBoxHook([this](const CString& text, const CString&, UINT) {
            m_boxes.push_back(text);
            return IDOK;
        });
    }
    void TearDown() override
    {
        SetMessageBoxHook(m_previousHook);
        AfxRemoveDialogTemplateTable(&m_templates);
    }

    // Runs the sheet modally; the action runs once the loop is up. A sheet
    // the action leaves open is ended with -2 so a failure cannot hang.
    INT_PTR RunModal(CPropertySheet& sheet, std::function<void()> action)
    {
        // Context object for both timers. When it goes out of scope the timers that have not fired
        // are dropped, so the five second one cannot reach a sheet that no longer exists.
        QObject scope;
        // A zero timer fires when an event loop runs, which here is the one inside DoModal. If
        // DoModal fails before its loop starts, the action does not run.
        QTimer::singleShot(0, &scope, [action] { action(); });
        QTimer::singleShot(5000, &scope, [&sheet] {
            if (sheet.GetSafeHwnd() != nullptr)
                sheet.EndDialog(-2);
        });
        return sheet.DoModal();
    }

    // A modeless, visible and active sheet.
    void Open(CPropertySheet& sheet)
    {
        ASSERT_TRUE(sheet.Create());
        sheet.GetWidget()->activateWindow();
        // Activation arrives through the event loop, so events are pumped until Qt reports the
        // sheet as the active window, for at most 2000 ms.
        PumpUntil([&] { return QApplication::activeWindow() == sheet.GetWidget(); }, 2000);
    }

    CDialogTemplateTable m_templates;
    // The texts of the message boxes raised so far, in order. Tests clear it before a step to
    // count the boxes of that step alone.
    std::vector<CString> m_boxes;
    MessageBoxHook m_previousHook;
    // One log for the pages of a test, so entries of different pages keep their order relative to
    // each other. Pages hold a pointer to it.
    std::vector<std::string> m_log;
};

using Log = std::vector<std::string>;

// ---------------------------------------------------------------------------
// property sheets

TEST_F(PropertySheetTest, ApplyFollowsSetModifiedAndOnlyModifiedPagesThatWereMadeAreApplied)
{
    CLogPage general(IDD_GENERAL, "general", &m_log);
    CLogPage layout(IDD_LAYOUT, "layout", &m_log);
    CLogPage colour(IDD_COLOUR, "colour", &m_log);
    CPropertySheet sheet(J("書式").GetString());
    sheet.AddPage(&general);
    sheet.AddPage(&layout);
    sheet.AddPage(&colour);

    const INT_PTR result = RunModal(sheet, [&] {
        // Only the first page is made when the sheet opens.
        EXPECT_NE(general.GetSafeHwnd(), nullptr);
        EXPECT_EQ(layout.GetSafeHwnd(), nullptr);
        EXPECT_EQ(colour.GetSafeHwnd(), nullptr);
        CButton* pApply = Button(sheet, ID_APPLY_NOW);
        ASSERT_NE(pApply, nullptr);
        EXPECT_TRUE(Shown(pApply));
        EXPECT_FALSE(Enabled(pApply));

        ASSERT_TRUE(sheet.SetActivePage(1));
        EXPECT_EQ(sheet.GetActivePage(), &layout);
        // Changes the control alone. The member stays at 5 until the page's data is taken out,
        // which happens when Apply asks the page to give up being active.
        layout.SetDlgItemText(IDC_VALUE, "42");
        layout.SetModified();
        EXPECT_TRUE(Enabled(pApply));
        // Unmarking the only modified page disables Apply again.
        layout.SetModified(FALSE);
        EXPECT_FALSE(Enabled(pApply));
        layout.SetModified();

        m_log.clear();
        pApply->Click();
        // The kill step comes first because it moves 42 from the control into m_value, ready for
        // OnApply. The first page has been made but is not marked as modified, so it has no entry.
        EXPECT_EQ(m_log, (Log{"layout:kill", "layout:apply", "layout:ok"}));
        EXPECT_EQ(layout.m_value, 42);
        EXPECT_FALSE(Enabled(pApply));
        EXPECT_EQ(sheet.GetActivePage(), &layout);

        // OK: the modified page is applied, the other page made is finished
        // with OnOK, the page never shown hears nothing.
        general.SetModified();
        m_log.clear();
        Button(sheet, IDOK)->Click();
    });
    EXPECT_EQ(result, IDOK);
    // Only the active page gets the kill step, although it is the other page that was modified.
    // The layout page was unmarked by the earlier Apply, so it gets OnOK without OnApply.
    EXPECT_EQ(m_log, (Log{"layout:kill", "general:apply", "general:ok", "layout:ok"}));
    EXPECT_EQ(colour.GetSafeHwnd(), nullptr);
    // Closed, the sheet remembers where it was.
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
}

// Puts a value below the minimum into the active page and tries the different ways of leaving it.
// Each must be refused in the same way, and a valid value must then let the page go.
TEST_F(PropertySheetTest, PageThatRefusesToGoKeepsTheSheetOnIt)
{
    CLogPage general(IDD_GENERAL, "general", &m_log);
    CLogPage layout(IDD_LAYOUT, "layout", &m_log);
    CPropertySheet sheet(J("書式").GetString());
    sheet.AddPage(&general);
    sheet.AddPage(&layout);

    const INT_PTR result = RunModal(sheet, [&] {
        auto* pTabs = sheet.GetWidget()->findChild<QTabWidget*>();
        ASSERT_NE(pTabs, nullptr);
        ASSERT_EQ(pTabs->count(), 2);
        EXPECT_EQ(U(FromQString(pTabs->tabText(0))), "全般");
        EXPECT_EQ(U(FromQString(pTabs->tabText(1))), "配置");

        general.SetDlgItemText(IDC_VALUE, "0");
        struct Row
        {
            const char* name;
            std::function<void()> leave;
        };
        const std::vector<Row> rows = {
            {"SetActivePage", [&] { EXPECT_FALSE(sheet.SetActivePage(1)); }},
            {"tab click", [&] { pTabs->setCurrentIndex(1); }},
            {"Ctrl+Tab", [&] { KeyToFocus(sheet, Qt::Key_Tab, Qt::ControlModifier); }},
            {"OK", [&] { Button(sheet, IDOK)->Click(); }},
        };
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.name);
            m_boxes.clear();
            m_log.clear();
            row.leave();
            // A single entry shows that the active page was asked once and that the other page was
            // neither made nor activated.
            EXPECT_EQ(m_log, (Log{"general:kill-refused"}));
            // The framework's range message was shown, and nothing moved.
            EXPECT_EQ(m_boxes.size(), 1u);
            EXPECT_EQ(sheet.GetActiveIndex(), 0);
            // Matters most for the tab click, where Qt has already switched its own index to 1 and
            // the sheet has to set it back to 0.
            EXPECT_EQ(pTabs->currentIndex(), 0);
            EXPECT_EQ(layout.GetSafeHwnd(), nullptr);
            EXPECT_TRUE(Shown(&general));
            EXPECT_NE(sheet.GetSafeHwnd(), nullptr);
        }
        general.SetDlgItemText(IDC_VALUE, "7");
        m_log.clear();
        pTabs->setCurrentIndex(1);
        // The old page is asked before the new one is made. The "init" entry appears because this
        // is the first time the layout page is shown.
        EXPECT_EQ(m_log, (Log{"general:kill", "layout:init", "layout:active"}));
        EXPECT_EQ(sheet.GetActivePage(), &layout);
        EXPECT_FALSE(Shown(&general));
        EXPECT_TRUE(Shown(&layout));
        EXPECT_EQ(general.m_value, 7);
        Button(sheet, IDCANCEL)->Click();
    });
    EXPECT_EQ(result, IDCANCEL);
}

// Works on a modeless sheet, so each change to the page list can be checked straight after the
// call and no loop has to be ended.
TEST_F(PropertySheetTest, PagesAreAddedAndRemovedWhileTheSheetIsOpen)
{
    CLogPage general(IDD_GENERAL, "general", &m_log);
    CLogPage layout(IDD_LAYOUT, "layout", &m_log);
    CLogPage colour(IDD_COLOUR, "colour", &m_log);
    CPropertySheet sheet(J("書式").GetString());
    sheet.AddPage(&general);
    sheet.AddPage(&layout);
    Open(sheet);
    auto* pTabs = sheet.GetWidget()->findChild<QTabWidget*>();
    ASSERT_NE(pTabs, nullptr);
    ASSERT_TRUE(sheet.SetActivePage(1));
    // Taken while the sheet holds only pages 180 wide. The page added next is 220 wide, so the
    // client area has to grow.
    CRect before;
    sheet.GetClientRect(&before);

    // A larger page added later widens the sheet and is made when shown.
    sheet.AddPage(&colour);
    EXPECT_EQ(sheet.GetPageCount(), 3);
    EXPECT_EQ(pTabs->count(), 3);
    EXPECT_EQ(colour.GetSafeHwnd(), nullptr);
    CRect after;
    sheet.GetClientRect(&after);
    EXPECT_GT(after.Width(), before.Width());
    ASSERT_TRUE(sheet.SetActivePage(&colour));
    EXPECT_NE(colour.GetSafeHwnd(), nullptr);
    EXPECT_EQ(sheet.GetActiveIndex(), 2);
    // Pages lie before the buttons in window order, as on the platform.
    CWnd* pFirst = sheet.GetWindow(GW_CHILD);
    ASSERT_NE(pFirst, nullptr);
    EXPECT_TRUE(pFirst->IsKindOf(RUNTIME_CLASS(CPropertyPage)));

    // Removing a page that is not active keeps the active one and destroys
    // the removed page's window, not its object.
    layout.SetModified();
    EXPECT_TRUE(Enabled(Button(sheet, ID_APPLY_NOW)));
    sheet.RemovePage(&layout);
    EXPECT_EQ(layout.GetSafeHwnd(), nullptr);
    EXPECT_EQ(sheet.GetPageCount(), 2);
    EXPECT_EQ(pTabs->count(), 2);
    EXPECT_EQ(U(FromQString(pTabs->tabText(1))), "色");
    EXPECT_EQ(sheet.GetActivePage(), &colour);
    // The page did not change but its index did: with the page at index 1 removed, the one at 2
    // moves down to 1.
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    EXPECT_EQ(pTabs->currentIndex(), 1);
    // The removed page's changes went with it.
    EXPECT_FALSE(Enabled(Button(sheet, ID_APPLY_NOW)));

    // Removing the active page shows its neighbour without asking it.
    m_log.clear();
    sheet.RemovePage(1);
    // There is no "colour:kill" entry: a page being removed cannot refuse, so its values are not
    // checked. There is no "general:init" either, because that page's window still exists.
    EXPECT_EQ(m_log, (Log{"general:active"}));
    EXPECT_EQ(colour.GetSafeHwnd(), nullptr);
    EXPECT_EQ(sheet.GetActivePage(), &general);
    EXPECT_TRUE(Shown(&general));
    EXPECT_EQ(pTabs->count(), 1);

    // A page added back is made afresh.
    sheet.AddPage(&colour);
    m_log.clear();
    ASSERT_TRUE(sheet.SetActivePage(1));
    // "colour:init" is logged again although the object is the same one, since removing the page
    // destroyed its window.
    EXPECT_EQ(m_log, (Log{"general:kill", "colour:init", "colour:active"}));
    sheet.DestroyWindow();
}

TEST_F(PropertySheetTest, MovingTheTabControlMovesTheTabsAndWherePagesGo)
{
    CLogPage general(IDD_GENERAL, "general", &m_log);
    CLogPage layout(IDD_LAYOUT, "layout", &m_log);
    CPropertySheet sheet(J("書式").GetString());
    sheet.AddPage(&general);
    sheet.AddPage(&layout);
    Open(sheet);
    auto* pTabs = sheet.GetWidget()->findChild<QTabWidget*>();
    ASSERT_NE(pTabs, nullptr);
    // Converts to the sheet's client coordinates, so that places can be compared wherever the
    // sheet stands on the screen.
    auto placeOf = [&](CWnd* pWnd) {
        CRect rc;
        pWnd->GetWindowRect(&rc);
        sheet.ScreenToClient(&rc);
        return rc;
    };
    const CRect tabsBefore = placeOf(sheet.GetTabControl());
    const CRect pageBefore = placeOf(&general);
    const QPoint qtTabsBefore = pTabs->pos();

    // As a sheet that makes room above its tabs does: everything moves down.
    CRect rc = tabsBefore;
    rc.OffsetRect(3, 20);
    sheet.GetTabControl()->MoveWindow(&rc);
    rc = pageBefore;
    rc.OffsetRect(3, 20);
    general.MoveWindow(&rc);
    // The Qt tab widget has to follow when its framework counterpart is moved, by exactly the same
    // offset.
    EXPECT_EQ(pTabs->pos(), qtTabsBefore + QPoint(3, 20));

    // A page made later, and one shown again, go under the moved tabs.
    ASSERT_TRUE(sheet.SetActivePage(1));
    // This page had no window when the tabs were moved, so its place must come from the tabs'
    // present position and not from the original layout.
    EXPECT_EQ(placeOf(&layout).TopLeft(), pageBefore.TopLeft() + CPoint(3, 20));
    ASSERT_TRUE(sheet.SetActivePage(0));
    EXPECT_EQ(placeOf(&general).TopLeft(), pageBefore.TopLeft() + CPoint(3, 20));
    sheet.DestroyWindow();
}

// Each row ends a fresh sheet in one way, after 12 has been typed over the initial 5. OK must
// bring 12 into the member, Cancel must leave 5 there.
TEST_F(PropertySheetTest, DoModalEndsWithTheButtonOrKeyAndReadsValuesBackOnlyOnOk)
{
    struct Row
    {
        const char* name;
        // Takes the sheet as a parameter because the table is built before the sheets, which are
        // made anew for each row.
        std::function<void(CPropertySheet&)> end;
        INT_PTR result;
    };
    const std::vector<Row> rows = {
        {"OK button", [](CPropertySheet& s) { Button(s, IDOK)->Click(); }, IDOK},
        {"Enter", [](CPropertySheet& s) { KeyToFocus(s, Qt::Key_Return, Qt::NoModifier, "\r"); }, IDOK},
        {"PressButton OK", [](CPropertySheet& s) { s.PressButton(PSBTN_OK); }, IDOK},
        {"Cancel button", [](CPropertySheet& s) { Button(s, IDCANCEL)->Click(); }, IDCANCEL},
        {"Escape", [](CPropertySheet& s) { KeyToFocus(s, Qt::Key_Escape, Qt::NoModifier, "\x1b"); }, IDCANCEL},
        {"close box", [](CPropertySheet& s) { s.GetWidget()->close(); }, IDCANCEL},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        m_log.clear();
        CLogPage general(IDD_GENERAL, "general", &m_log);
        CLogPage layout(IDD_LAYOUT, "layout", &m_log);
        CPropertySheet sheet(J("書式").GetString());
        sheet.AddPage(&general);
        sheet.AddPage(&layout);
        CString shown;
        const INT_PTR result = RunModal(sheet, [&] {
            // Read before the field is overwritten, to show that opening the page loaded the
            // member into the control.
            general.GetDlgItemText(IDC_VALUE, shown);
            general.SetDlgItemText(IDC_VALUE, "12");
            row.end(sheet);
        });
        EXPECT_EQ(result, row.result);
        EXPECT_EQ(U(shown), "5");
        EXPECT_EQ(sheet.GetSafeHwnd(), nullptr);
        EXPECT_EQ(general.GetSafeHwnd(), nullptr);
        if (row.result == IDOK)
        {
            EXPECT_EQ(general.m_value, 12);
            // The layout page was never shown and so has no window, which leaves the general page
            // as the one to hear the end.
            EXPECT_EQ(m_log.back(), "general:ok");
        }
        else
        {
            EXPECT_EQ(general.m_value, 5);
            EXPECT_EQ(m_log.back(), "general:cancel");
        }
    }

    // A page that will not be cancelled keeps the sheet open.
    {
        CLogPage general(IDD_GENERAL, "general", &m_log);
        general.m_bQueryCancel = FALSE;
        CPropertySheet sheet(J("書式").GetString());
        sheet.AddPage(&general);
        bool bStillOpen = false;
        const INT_PTR result = RunModal(sheet, [&] {
            Button(sheet, IDCANCEL)->Click();
            // Stored in a variable because the window is gone by the time DoModal returns. The
            // flag is then turned round so that the second click can close the sheet.
            bStillOpen = sheet.GetSafeHwnd() != nullptr && sheet.IsWindowVisible();
            general.m_bQueryCancel = TRUE;
            Button(sheet, IDCANCEL)->Click();
        });
        EXPECT_TRUE(bStillOpen);
        EXPECT_EQ(result, IDCANCEL);
    }

    // A sheet that cannot be made: no pages, or a page without a template.
    {
        CPropertySheet empty(J("空").GetString());
        // DoModal is called directly, without RunModal, because it is expected to fail before a
        // loop runs and there is nothing to act on.
        EXPECT_EQ(empty.DoModal(), -1);
        CLogPage missing(IDD_MISSING, "missing", &m_log);
        CPropertySheet broken(J("壊れた").GetString());
        broken.AddPage(&missing);
        EXPECT_EQ(broken.DoModal(), -1);
    }
}

TEST_F(PropertySheetTest, NoApplyFlagHidesApplyAndCancelToCloseTurnsOkIntoClose)
{
    CLogPage general(IDD_GENERAL, "general", &m_log);
    CLogPage layout(IDD_LAYOUT, "layout", &m_log);
    CPropertySheet sheet(J("書式").GetString());
    // Has to be set before the sheet is opened, since the buttons are laid out then. The Apply
    // button still exists afterwards and is merely hidden.
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    sheet.AddPage(&general);
    sheet.AddPage(&layout);
    Open(sheet);
    CButton* pApply = Button(sheet, ID_APPLY_NOW);
    ASSERT_NE(pApply, nullptr);
    EXPECT_FALSE(Shown(pApply));
    // Without Apply, Cancel is the last button at the right.
    CRect cancel;
    Button(sheet, IDCANCEL)->GetWindowRect(&cancel);
    sheet.ScreenToClient(&cancel);
    auto* pTabs = sheet.GetWidget()->findChild<QTabWidget*>();
    ASSERT_NE(pTabs, nullptr);
    // CRect's right edge lies one past the last pixel while QRect::right() is the last pixel
    // itself, hence the 1. For a widget at 0 that is 100 wide, they give 100 and 99.
    EXPECT_EQ(cancel.right, pTabs->geometry().right() + 1);

    general.CancelToClose();
    CString text;
    Button(sheet, IDOK)->GetWindowText(text);
    EXPECT_EQ(U(text), "閉じる");
    EXPECT_FALSE(Enabled(Button(sheet, IDCANCEL)));

    // Siblings are asked in page order until one answers; pages not made are not asked.
    sheet.SetActivePage(1);
    general.m_sibling = 0;
    layout.m_sibling = 100;
    m_log.clear();
    // The asking page is itself asked first and gives 0, so the question goes on to the layout
    // page, which answers 100 + 5.
    EXPECT_EQ(general.QuerySiblings(5, 0), 105);
    EXPECT_EQ(m_log, (Log{"general:sibling", "layout:sibling"}));
    sheet.DestroyWindow();
}

TEST_F(PropertySheetTest, TabRunsThroughThePageAndTheButtonsAndMnemonicsReachBoth)
{
    CLogPage general(IDD_GENERAL, "general", &m_log);
    CPropertySheet sheet(J("書式").GetString());
    sheet.AddPage(&general);
    Open(sheet);
    CWnd* pValue = general.GetDlgItem(IDC_VALUE);
    CWnd* pFlag = general.GetDlgItem(IDC_FLAG);
    EXPECT_EQ(Focused(sheet), pValue);
    // Apply is missing from the round because no page is modified and the button is disabled.
    // After Cancel the focus wraps back to the edit field.
    const std::vector<CWnd*> forward = {pFlag, Button(sheet, IDOK), Button(sheet, IDCANCEL), pValue};
    for (CWnd* pWant : forward)
    {
        KeyToFocus(sheet, Qt::Key_Tab, Qt::NoModifier, "\t");
        EXPECT_EQ(Focused(sheet), pWant) << pWant->GetDlgCtrlID();
    }
    KeyToFocus(sheet, Qt::Key_Backtab, Qt::ShiftModifier, "\t");
    EXPECT_EQ(Focused(sheet), Button(sheet, IDCANCEL));
    // Two steps back: from Cancel to OK, then from OK into the page, onto its last control.
    KeyToFocus(sheet, Qt::Key_Backtab, Qt::ShiftModifier, "\t");
    KeyToFocus(sheet, Qt::Key_Backtab, Qt::ShiftModifier, "\t");
    EXPECT_EQ(Focused(sheet), pFlag);

    // The page's mnemonics work from the sheet's buttons, and the other way round.
    Button(sheet, IDOK)->SetFocus();
    KeyToFocus(sheet, Qt::Key_E, Qt::AltModifier, "e");
    EXPECT_EQ(::SendMessage(pFlag, BM_GETCHECK, 0, 0), BST_CHECKED);
    // Moves the focus off the edit field's path, so that Alt+V has something to do. V belongs to
    // the static label, which cannot take the focus and passes it to the edit field after it.
    general.GotoDlgCtrl(pFlag);
    KeyToFocus(sheet, Qt::Key_V, Qt::AltModifier, "v");
    EXPECT_EQ(Focused(sheet), pValue);
    sheet.DestroyWindow();
}

// ---------------------------------------------------------------------------
// wizards

class WizardTest : public PropertySheetTest
{
protected:
    void SetUp() override
    {
        // The base registers the templates and the message box hook that the wizard pages rely on,
        // so it runs before anything else.
        PropertySheetTest::SetUp();
        m_first.m_dwButtons = PSWIZB_NEXT;
        m_second.m_dwButtons = PSWIZB_BACK | PSWIZB_NEXT;
        m_third.m_dwButtons = PSWIZB_BACK | PSWIZB_FINISH;
        m_sheet.AddPage(&m_first);
        m_sheet.AddPage(&m_second);
        m_sheet.AddPage(&m_third);
        // Wizard mode is chosen before the sheet is opened, because it decides whether tabs or
        // Back, Next and Finish are created.
        m_sheet.SetWizardMode();
    }

    // Back shown / enabled, Next shown / enabled, Finish shown / enabled.
    std::string Buttons()
    {
        std::string s;
        for (UINT nID : {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH})
        {
            CButton* p = Button(m_sheet, nID);
            // One character a button: '-' for hidden or absent, 'E' for enabled, 'd' for shown but
            // disabled. "dE-" thus means Back greyed, Next usable and no Finish.
            s += !Shown(p) ? '-' : Enabled(p) ? 'E' : 'd';
        }
        return s;
    }

public:
    // The pages are public because the table rows in a test reach them through a WizardTest
    // reference, which protected access would not allow. They are declared before the sheet so
    // that the sheet is destroyed first, while its pages still exist.
    CLogPage m_first{IDD_GENERAL, "first", &m_log};
    CLogPage m_second{IDD_LAYOUT, "second", &m_log};
    CLogPage m_third{IDD_COLOUR, "third", &m_log};
    CPropertySheet m_sheet{J("新規作成ウィザード").GetString()};
};

TEST_F(WizardTest, WalksBackNextAndFinishWithTheButtonsThePagesAskFor)
{
    std::vector<std::string> states;
    std::vector<std::string> captions;
    auto note = [&] {
        states.push_back(Buttons());
        CString caption;
        m_sheet.GetWindowText(caption);
        captions.push_back(U(caption));
    };
    const INT_PTR result = RunModal(m_sheet, [&] {
        // A wizard has neither an OK button nor a tab control, so both lookups must come back
        // empty.
        EXPECT_EQ(m_sheet.GetDlgItem(IDOK), nullptr);
        EXPECT_EQ(m_sheet.GetWidget()->findChild<QTabWidget*>(), nullptr);
        note();
        m_second.m_value = 30;
        Button(m_sheet, ID_WIZNEXT)->Click();
        note();
        // Going Back takes 31 out of the control into the member. It is loaded again when the page
        // returns and is still there at the end.
        m_second.SetDlgItemText(IDC_VALUE, "31");
        Button(m_sheet, ID_WIZBACK)->Click();
        note();
        // Enter presses the default button, Next.
        KeyToFocus(m_sheet, Qt::Key_Return, Qt::NoModifier, "\r");
        note();
        m_sheet.PressButton(PSBTN_NEXT);
        note();
        m_third.SetDlgItemText(IDC_VALUE, "33");
        // Enter now presses Finish, which takes the last page's value out first.
        m_log.clear();
        KeyToFocus(m_sheet, Qt::Key_Return, Qt::NoModifier, "\r");
    });
    EXPECT_EQ(result, static_cast<INT_PTR>(ID_WIZFINISH));
    // The five notes follow the pages first, second, first, second, third. On the third page
    // Finish takes the place of Next.
    EXPECT_EQ(states, (std::vector<std::string>{"dE-", "EE-", "dE-", "EE-", "E-E"}));
    EXPECT_EQ(captions, (std::vector<std::string>{"全般", "配置", "全般", "配置", "色"}));
    EXPECT_EQ(m_log, (Log{"third:kill", "third:finish"}));
    EXPECT_EQ(m_second.m_value, 31);
    EXPECT_EQ(m_third.m_value, 33);
}

TEST_F(WizardTest, StepsAskTheLeavingPageFirstAndReloadThePageComingBack)
{
    const INT_PTR result = RunModal(m_sheet, [&] {
        m_log.clear();
        Button(m_sheet, ID_WIZNEXT)->Click();
        // The page is asked for the step before its values are checked, so OnWizardNext runs while
        // the members still hold the old values.
        EXPECT_EQ(m_log, (Log{"first:next", "first:kill", "second:init", "second:active"}));
        m_log.clear();
        // Set while the page is hidden, so the control still shows the old value until the page
        // becomes active again.
        m_first.m_value = 44;
        Button(m_sheet, ID_WIZBACK)->Click();
        EXPECT_EQ(m_log, (Log{"second:back", "second:kill", "first:active"}));
        // The second showing loads the members into the controls again.
        CString text;
        m_first.GetDlgItemText(IDC_VALUE, text);
        EXPECT_EQ(U(text), "44");
        // A value the page refuses keeps the wizard where it is.
        m_first.SetDlgItemText(IDC_VALUE, "500");
        m_log.clear();
        Button(m_sheet, ID_WIZNEXT)->Click();
        // 500 is above the maximum of 99. OnWizardNext has already agreed by then, yet the failed
        // check still stops the step.
        EXPECT_EQ(m_log, (Log{"first:next", "first:kill-refused"}));
        EXPECT_EQ(m_sheet.GetActivePage(), &m_first);
        m_first.SetDlgItemText(IDC_VALUE, "50");
        m_sheet.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    // Cancel reaches the pages in page order, and the third one was never made, so the second is
    // the last to log.
    EXPECT_EQ(m_log.back(), "second:cancel");
}

// Each row starts on page "from", steps once in direction "dir" and must end on page "want". The
// set function prepares the answers of the pages involved.
TEST_F(WizardTest, PagesJumpByTemplateIdStayWithMinusOneAndDeclinedPagesArePassed)
{
    struct Row
    {
        const char* name;
        std::function<void(WizardTest&)> set;
        int from;
        int dir;
        int want;
    };
    const std::vector<Row> rows = {
        {"next jumps to a template", [](WizardTest& t) { t.m_first.m_wizardNext = IDD_COLOUR; }, 0, +1, 2},
        {"back jumps to a template", [](WizardTest& t) { t.m_third.m_wizardBack = IDD_GENERAL; }, 2, -1, 0},
        {"minus one stays", [](WizardTest& t) { t.m_first.m_wizardNext = -1; }, 0, +1, 0},
        {"a declining page is passed going on", [](WizardTest& t) { t.m_second.m_bSetActive = FALSE; }, 0, +1, 2},
        {"a declining page is passed going back", [](WizardTest& t) { t.m_second.m_bSetActive = FALSE; }, 2, -1, 0},
        {"an unknown template stays", [](WizardTest& t) { t.m_first.m_wizardNext = IDD_MISSING; }, 0, +1, 0},
        {"nothing before the first page", [](WizardTest&) {}, 0, -1, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The pages are fixture members and live through all the rows, so answers left by the
        // previous row have to be cleared first.
        for (CLogPage* p : {&m_first, &m_second, &m_third})
        {
            p->m_wizardNext = 0;
            p->m_wizardBack = 0;
            p->m_bSetActive = TRUE;
        }
        row.set(*this);
        // Called while the sheet is closed, this picks the page on which the next DoModal opens.
        m_sheet.SetActivePage(row.from);
        // No row wants -1, so a row whose action never ran cannot pass by accident.
        int active = -1;
        const INT_PTR result = RunModal(m_sheet, [&] {
            EXPECT_EQ(m_sheet.GetActiveIndex(), row.from);
            Button(m_sheet, row.dir > 0 ? ID_WIZNEXT : ID_WIZBACK)->SendMessage(BM_CLICK);
            // Back is disabled on the first page, so the click alone would prove little.
            // PressButton puts the same request to the sheet without going through the button.
            if (row.dir < 0 && row.from == 0)
                m_sheet.PressButton(PSBTN_BACK);
            active = m_sheet.GetActiveIndex();
            EXPECT_TRUE(Shown(m_sheet.GetActivePage()));
            m_sheet.PressButton(PSBTN_CANCEL);
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(active, row.want);
    }
}

TEST_F(WizardTest, PostedButtonsDisabledFinishAndFinishText)
{
    // With no flags to ask for, the pages leave the buttons alone when activated, and the states
    // below come from the test's own calls.
    m_first.m_dwButtons = 0;
    m_second.m_dwButtons = 0;
    m_third.m_dwButtons = 0;
    const INT_PTR result = RunModal(m_sheet, [&] {
        // Pages post the flags, with wParam 0.
        EXPECT_EQ(Buttons(), "EE-");
        m_sheet.PostMessage(PSM_SETWIZBUTTONS, 0, PSWIZB_NEXT);
        // A posted message takes effect only once the queue has been processed, so it is pumped
        // before the state is read.
        PumpPending();
        EXPECT_EQ(Buttons(), "dE-");
        m_sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_DISABLEDFINISH);
        // Next went away with the focus it had; the focus is on a button still there.
        EXPECT_TRUE(Enabled(Focused(m_sheet)));
        EXPECT_EQ(Buttons(), "E-d");
        // Finish cannot be pressed while it is disabled; Enter does nothing.
        KeyToFocus(m_sheet, Qt::Key_Return, Qt::NoModifier, "\r");
        EXPECT_NE(m_sheet.GetSafeHwnd(), nullptr);
        m_sheet.SetFinishText(J("作成"));
        // Setting the text also hides Back and Next and enables Finish, which was disabled until
        // now.
        EXPECT_EQ(Buttons(), "--E");
        CString text;
        Button(m_sheet, ID_WIZFINISH)->GetWindowText(text);
        EXPECT_EQ(U(text), "作成");
        // A page that will not finish keeps the wizard.
        m_first.m_bFinish = FALSE;
        // The first page is the active one, so it is its OnWizardFinish that is asked. Its FALSE
        // keeps the window, and after the flag is turned the same click ends the loop.
        Button(m_sheet, ID_WIZFINISH)->Click();
        EXPECT_NE(m_sheet.GetSafeHwnd(), nullptr);
        m_first.m_bFinish = TRUE;
        Button(m_sheet, ID_WIZFINISH)->Click();
    });
    EXPECT_EQ(result, static_cast<INT_PTR>(ID_WIZFINISH));
}

} // namespace

} // namespace property_sheet_test
