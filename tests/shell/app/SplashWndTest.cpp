// The splash window: shown centred at its picture's size with the version
// drawn in silver, one at a time, and gone after Destroy.
#include "shell/app/SplashWnd.h"

#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWidget>

// This file's own names, apart from those of the files built with it.
namespace splash_wnd_test
{

namespace
{

TEST(SplashWnd, ThePictureIsOnTheScreenWhenCreateReturns)
{
    EnsureQtApp();
    ASSERT_TRUE(CSplashWnd::Create("Tivane"));
    CWnd* pSplash = CSplashWnd::Get();
    ASSERT_NE(nullptr, pSplash);
    QWidget* w = pSplash->GetWidget();
    // A bare popup: no title bar of the desktop's around the picture.
    EXPECT_TRUE(w->windowFlags().testFlag(Qt::FramelessWindowHint));
    // Start-up goes on at once, without the event loop: what the screen
    // shows now is what the user sees for the rest of start-up.
    ASSERT_NE(nullptr, w->windowHandle());
    EXPECT_TRUE(w->windowHandle()->isExposed());
    const QRect rc = w->geometry();
    const QImage shown =
        QGuiApplication::primaryScreen()->grabWindow(0, rc.x(), rc.y(), rc.width(), rc.height()).toImage();
    ASSERT_FALSE(shown.isNull());
    // The deep blue ground of the picture, near its top-left corner.
    const QColor ground = shown.pixelColor(4, 4);
    EXPECT_GT(ground.blue(), 40) << ground.name().toStdString();
    EXPECT_LT(ground.red(), 40) << ground.name().toStdString();
    CSplashWnd::Destroy();
    PumpPending();
}

TEST(SplashWnd, ShownWithTheVersionThenDestroyed)
{
    EnsureQtApp();
    ASSERT_TRUE(CSplashWnd::Create("Tivane"));
    CWnd* pSplash = CSplashWnd::Get();
    ASSERT_NE(nullptr, pSplash);
    EXPECT_FALSE(CSplashWnd::Create("Tivane"));
    QWidget* w = pSplash->GetWidget();
    PumpPending();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(QSize(CSplashWnd::kWidth, CSplashWnd::kHeight), w->size());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_NEAR(screen.center().x(), w->geometry().center().x(), 1);
    EXPECT_NEAR(screen.center().y(), w->geometry().center().y(), 1);
    CString title;
    pSplash->GetWindowText(title);
    EXPECT_EQ(CString("Tivane"), title);
    // The version text is centred; its middle band holds silver.
    EXPECT_EQ(' ', CSplashWnd::VersionText()[CSplashWnd::VersionText().GetLength() - 1]);
    const QImage picture = w->grab().toImage();
    picture.save(QStringLiteral(TIVANE_BINARY_DIR "/splash.png"));
    int nSilver = 0;
    for (int y = CSplashWnd::kHeight / 2 - 12; y < CSplashWnd::kHeight / 2 + 12; ++y)
        for (int x = 0; x < CSplashWnd::kWidth; ++x)
            nSilver += picture.pixelColor(x, y) == QColor(192, 192, 192) ? 1 : 0;
    EXPECT_GT(nSilver, 20);

    CSplashWnd::Destroy();
    PumpPending();
    EXPECT_EQ(nullptr, CSplashWnd::Get());
    ASSERT_TRUE(CSplashWnd::Create("Tivane"));
    CSplashWnd::Destroy();
    EXPECT_EQ(nullptr, CSplashWnd::Get());
}

} // namespace

} // namespace splash_wnd_test
