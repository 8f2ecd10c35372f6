// Opens the demonstration program headless and writes a screenshot of it to
// the build folder for a person to look at.
#include "framework/win/Dialog.h"
#include "framework/win/Document.h"
#include "framework/win/Progress.h"
#include "framework/win/PropertySheet.h"
#include "framework/win/Slider.h"
#include "framework/win/View.h"
#include "tests/demo/DemoApp.h"
#include "tests/support/QtApp.h"

#include <QImage>
#include <QTabWidget>
#include <QWidget>
#include <gtest/gtest.h>

#include <set>

TEST(DemoScreenshotTest, TwoDocumentsInAnMdiFrameAreDrawnAndSaved)
{
    EnsureQtApp();
    CDemoApp app;
    ASSERT_TRUE(app.InitInstance());
    EXPECT_EQ(app.GetOpenDocumentCount(), 2);
    app.RunIdle();
    PumpPending();

    QWidget* pWindow = app.GetMainFrame()->GetWidget();
    const QImage shot = pWindow->grab().toImage();
    const QString path = QStringLiteral(TIVANE_SCREENSHOT_DIR "/window-demo.png");
    ASSERT_TRUE(shot.save(path));

    // Both documents' paper colours are on screen.
    std::set<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 4)
        for (int x = 0; x < shot.width(); x += 4)
            colours.insert(shot.pixel(x, y) & 0xFFFFFF);
    EXPECT_TRUE(colours.count(qRgb(0xF0, 0xFF, 0xF0) & 0xFFFFFF)); // COLORREF 0xF0FFF0
    EXPECT_TRUE(colours.count(qRgb(0xFF, 0xF0, 0xF0) & 0xFFFFFF)); // COLORREF 0xF0F0FF
}

TEST(DemoScreenshotTest, DialogOfTheBasicControlsIsDrawnAndSaved)
{
    EnsureQtApp();
    CDemoApp app;
    ASSERT_TRUE(app.InitInstance());
    std::unique_ptr<CDialog> pDialog = CreateDemoDialog(app.GetMainFrame());
    ASSERT_NE(pDialog, nullptr);
    PumpPending();

    QWidget* pWindow = pDialog->GetWidget();
    const QImage shot = pWindow->grab().toImage();
    const QString path = QStringLiteral(TIVANE_SCREENSHOT_DIR "/window-demo-dialog.png");
    ASSERT_TRUE(shot.save(path));

    // The dialog's size is its template's in dialog units.
    CRect want(0, 0, 260, 196);
    pDialog->MapDialogRect(&want);
    EXPECT_EQ(shot.width(), want.Width());
    EXPECT_EQ(shot.height(), want.Height());
    // The label coloured through OnCtlColor shows its background.
    std::set<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2)
            colours.insert(shot.pixel(x, y) & 0xFFFFFF);
    EXPECT_TRUE(colours.count(qRgb(0xFF, 0xF4, 0xC0) & 0xFFFFFF));
    pDialog->DestroyWindow();
}

TEST(DemoScreenshotTest, DialogOfTheListAndRangeControlsIsDrawnAndSaved)
{
    EnsureQtApp();
    CDemoApp app;
    ASSERT_TRUE(app.InitInstance());
    std::unique_ptr<CDialog> pDialog = CreateDemoListsDialog(app.GetMainFrame());
    ASSERT_NE(pDialog, nullptr);
    PumpPending();

    const QImage shot = pDialog->GetWidget()->grab().toImage();
    ASSERT_TRUE(shot.save(QStringLiteral(TIVANE_SCREENSHOT_DIR "/window-demo-lists.png")));
    CRect want(0, 0, 250, 150);
    pDialog->MapDialogRect(&want);
    EXPECT_EQ(shot.width(), want.Width());
    EXPECT_EQ(shot.height(), want.Height());
    // The spin shows its number in its buddy, and sits at the buddy's right.
    CString copies;
    pDialog->GetDlgItemText(1203, copies);
    EXPECT_EQ(copies, CString("1200"));
    CRect buddy;
    CRect spin;
    pDialog->GetDlgItem(1203)->GetWindowRect(&buddy);
    pDialog->GetDlgItem(1204)->GetWindowRect(&spin);
    EXPECT_EQ(spin.left, buddy.right);
    // The progress bar follows the slider.
    EXPECT_EQ(pDialog->GetDlgItem(1206)->SendMessage(PBM_GETPOS, 0, 0), 60);
    static_cast<CSliderCtrl*>(pDialog->GetDlgItem(1205))->SetPos(75);
    ::SendMessage(pDialog.get(), WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0),
                  reinterpret_cast<LPARAM>(pDialog->GetDlgItem(1205)));
    EXPECT_EQ(pDialog->GetDlgItem(1206)->SendMessage(PBM_GETPOS, 0, 0), 75);
    pDialog->DestroyWindow();
}

TEST(DemoScreenshotTest, ThreePagePropertySheetIsDrawnAndSaved)
{
    EnsureQtApp();
    CDemoApp app;
    ASSERT_TRUE(app.InitInstance());
    std::unique_ptr<CPropertySheet> pSheet = CreateDemoPropertySheet(app.GetMainFrame());
    ASSERT_NE(pSheet, nullptr);
    ASSERT_EQ(pSheet->GetPageCount(), 3);
    auto* pTabs = pSheet->GetWidget()->findChild<QTabWidget*>();
    ASSERT_NE(pTabs, nullptr);
    EXPECT_EQ(pTabs->count(), 3);
    // A change on the first page enables Apply, as the picture shows.
    CPropertyPage* pPage = pSheet->GetActivePage();
    ASSERT_NE(pPage, nullptr);
    pPage->SetDlgItemText(1100, "3");
    EXPECT_TRUE(pSheet->GetDlgItem(ID_APPLY_NOW)->IsWindowEnabled());
    PumpPending();

    const QImage shot = pSheet->GetWidget()->grab().toImage();
    ASSERT_TRUE(shot.save(QStringLiteral(TIVANE_SCREENSHOT_DIR "/window-demo-sheet.png")));
    // The page lies inside the tabs' pane, the buttons below it.
    CRect page;
    pPage->GetWindowRect(&page);
    pSheet->ScreenToClient(&page);
    const QRect pane = pTabs->geometry();
    EXPECT_TRUE(pane.contains(QRect(page.left, page.top, page.Width(), page.Height())));
    CRect ok;
    pSheet->GetDlgItem(IDOK)->GetWindowRect(&ok);
    pSheet->ScreenToClient(&ok);
    EXPECT_GT(ok.top, pane.bottom());
    EXPECT_LE(ok.bottom, shot.height());
    pSheet->DestroyWindow();
}

TEST(DemoScreenshotTest, ThreeStepWizardIsDrawnAndSaved)
{
    EnsureQtApp();
    CDemoApp app;
    ASSERT_TRUE(app.InitInstance());
    std::unique_ptr<CPropertySheet> pWizard = CreateDemoWizard(app.GetMainFrame());
    ASSERT_NE(pWizard, nullptr);
    ASSERT_TRUE(pWizard->IsWizard());
    // The second step, where Back and Next are both open.
    pWizard->PressButton(PSBTN_NEXT);
    EXPECT_EQ(pWizard->GetActiveIndex(), 1);
    EXPECT_TRUE(pWizard->GetDlgItem(ID_WIZBACK)->IsWindowEnabled());
    EXPECT_TRUE(pWizard->GetDlgItem(ID_WIZNEXT)->IsWindowVisible());
    EXPECT_FALSE(pWizard->GetDlgItem(ID_WIZFINISH)->IsWindowVisible());
    PumpPending();

    const QImage shot = pWizard->GetWidget()->grab().toImage();
    ASSERT_TRUE(shot.save(QStringLiteral(TIVANE_SCREENSHOT_DIR "/window-demo-wizard.png")));
    // The last step offers Finish in Next's place; its picture too.
    pWizard->PressButton(PSBTN_NEXT);
    EXPECT_EQ(pWizard->GetActiveIndex(), 2);
    EXPECT_TRUE(pWizard->GetDlgItem(ID_WIZFINISH)->IsWindowVisible());
    EXPECT_FALSE(pWizard->GetDlgItem(ID_WIZNEXT)->IsWindowVisible());
    PumpPending();
    const QImage last = pWizard->GetWidget()->grab().toImage();
    ASSERT_TRUE(last.save(QStringLiteral(TIVANE_SCREENSHOT_DIR "/window-demo-wizard-finish.png")));
    pWizard->DestroyWindow();
}
