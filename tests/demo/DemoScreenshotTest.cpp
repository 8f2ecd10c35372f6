// Opens the demonstration program headless and writes a screenshot of it to
// the build folder for a person to look at.
#include "framework/win/Dialog.h"
#include "framework/win/Document.h"
#include "framework/win/View.h"
#include "tests/demo/DemoApp.h"
#include "tests/support/QtApp.h"

#include <QImage>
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
