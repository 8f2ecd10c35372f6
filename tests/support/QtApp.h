// The one QApplication of a window-layer test executable (offscreen under
// ctest), made when the first test needs it and kept until the process ends.
#pragma once

#include "tests/support/GuiApp.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

inline QApplication* EnsureQtApp()
{
    QApplication* pApp = EnsureApp<QApplication>();
    // A test that closes its last window must not end the nested event loops
    // of the tests after it in the same process.
    pApp->setQuitOnLastWindowClosed(false);
    return pApp;
}

// Runs the event loop until the condition holds or the time is up.
inline bool PumpUntil(const std::function<bool()>& condition, int timeoutMs = 3000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition())
    {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Handles everything that is waiting now.
inline void PumpPending()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}
