// Opens the demonstration program headless and writes a screenshot of it to
// the build folder for a person to look at.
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
