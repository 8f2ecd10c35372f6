// The folder lookup's progress window 817 as a lookup uses it: made at Show
// with the path, centred and painted; Poll answering until the user cancels
// (the button, Escape or the close box), with the press taken while the
// lookup runs; the busy pointer over it; the window gone with the object.
#include "folders/dialogs/SearchProgressDialog.h"

#include "framework/win/Cursor.h"
#include "framework/win/SystemMetrics.h"
#include "framework/win/WinDefs.h"
#include "resources/Program/ProgramDialogs.h"
#include "resources/Program/ShellDialogs.h"
#include "tests/support/DialogInput.h"
#include "tests/support/Japanese.h"
#include "tests/support/QtApp.h"

#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace search_progress_dialog_test
{

namespace
{

constexpr char kPath[] = "\\\\server\\share\\議事録\\2026";

class SearchProgressDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        RegisterProgramDialogs();
    }
};

// A lookup of nSteps steps that asks the window before each; the steps done.
int RunLookup(CSearchProgressDialog& dlg, int nSteps)
{
    int nDone = 0;
    while (nDone < nSteps && dlg.Poll())
        ++nDone;
    return nDone;
}

} // namespace

TEST_F(SearchProgressDialogTest, ShowNamesThePathCentredOnTheScreen)
{
    CSearchProgressDialog dlg;
    EXPECT_EQ(dlg.GetSafeHwnd(), nullptr) << "no window before Show";
    ASSERT_TRUE(dlg.Show(J(kPath)));
    EXPECT_TRUE(dlg.IsWindowVisible());
    EXPECT_EQ(U(ItemText(dlg, IDC_SEARCH_PROGRESS_PATH)), kPath);
    EXPECT_EQ(U(ItemText(dlg, IDOK)), "キャンセル");
    CString caption;
    dlg.GetWindowText(caption);
    EXPECT_EQ(U(caption), "検索");
    CRect rc;
    dlg.GetWindowRect(&rc);
    // Within the few pixels of a frame the window system may add.
    EXPECT_NEAR(rc.CenterPoint().x, GetSystemMetrics(SM_CXSCREEN) / 2, 4);
    EXPECT_NEAR(rc.CenterPoint().y, GetSystemMetrics(SM_CYSCREEN) / 2, 4);
    // An uncancelled lookup runs to its end.
    EXPECT_EQ(RunLookup(dlg, 50), 50);
    EXPECT_TRUE(SaveDialogScreenshot(dlg, QStringLiteral(TIVANE_BINARY_DIR "/folders-dialogs-search-817.png")));
}

TEST_F(SearchProgressDialogTest, EveryWayOfCancellingHidesTheWindowAndStopsTheLookup)
{
    struct Case
    {
        const char* name;
        std::function<void(CSearchProgressDialog&)> cancel;
    };
    const Case cases[] = {
        {"the button", [](CSearchProgressDialog& dlg) { ClickItem(dlg, IDOK); }},
        {"Escape",
         [](CSearchProgressDialog& dlg) {
             // Escape goes to the focused control and through the dialog's keyboard.
             QWidget* w = ItemWidget(dlg, IDOK);
             w->setFocus();
             QTest::keyClick(w, Qt::Key_Escape);
         }},
        {"the close box", [](CSearchProgressDialog& dlg) { dlg.SendMessage(WM_CLOSE); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CSearchProgressDialog dlg;
        ASSERT_TRUE(dlg.Show(J(kPath)));
        ASSERT_EQ(RunLookup(dlg, 3), 3);
        // The user acts while the lookup holds the interface thread: the
        // input waits until the lookup asks the window.
        QTimer::singleShot(0, [&] { c.cancel(dlg); });
        EXPECT_LT(RunLookup(dlg, 100000), 100000) << "the lookup went on after Cancel";
        EXPECT_TRUE(dlg.IsCancelled());
        EXPECT_FALSE(dlg.Poll());
        EXPECT_FALSE(dlg.Poll()) << "a cancel holds";
        // Hidden, not destroyed: the lookup destroys it when it ends.
        ASSERT_NE(dlg.GetSafeHwnd(), nullptr);
        EXPECT_FALSE(dlg.IsWindowVisible());
    }
}

TEST_F(SearchProgressDialogTest, TheWindowGoesWithTheObject)
{
    QPointer<QWidget> widget;
    {
        CSearchProgressDialog dlg;
        ASSERT_TRUE(dlg.Show(J(kPath)));
        widget = dlg.GetWidget();
        ASSERT_FALSE(widget.isNull());
    }
    PumpPending();
    EXPECT_TRUE(widget.isNull());
}

TEST_F(SearchProgressDialogTest, ThePointerOverTheWindowIsTheBusyOne)
{
    CSearchProgressDialog dlg;
    ASSERT_TRUE(dlg.Show(J(kPath)));
    PumpPending();
    const HCURSOR hBusy = LoadCursor(nullptr, IDC_APPSTARTING);
    ASSERT_NE(hBusy, nullptr);
    // Over the window itself, the path and the button.
    for (QWidget* w : {dlg.GetWidget(), ItemWidget(dlg, IDC_SEARCH_PROGRESS_PATH), ItemWidget(dlg, IDOK)})
    {
        ASSERT_NE(w, nullptr);
        ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
        const QPointF at(w->width() / 2.0, w->height() / 2.0);
        QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &move);
        EXPECT_EQ(GetCursor(), hBusy) << w->metaObject()->className();
        EXPECT_EQ(w->cursor().shape(), Qt::BusyCursor) << w->metaObject()->className();
    }
}

} // namespace search_progress_dialog_test
