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
