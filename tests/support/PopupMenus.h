// Acting on the popup menu that is about to run modally, as a person
// would: ChooseWhenShown picks an item, WhenPopupShown hands the menu over
// for keys and looks.
#pragma once

#include "framework/core/Types.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <memory>

// The item whose command id is nID, or none (the menu closes) when no item
// has it.
inline void ChooseWhenShown(UINT nID)
{
    QTimer::singleShot(0, [nID]() {
        QMenu* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (pMenu == nullptr)
            return;
        for (QAction* a : pMenu->actions())
        {
            if (a->data().isValid() && a->data().toUInt() == nID)
            {
                a->trigger();
                pMenu->close();
                return;
            }
        }
        pMenu->close();
    });
}

// Runs fn on the popup menu now on top once it is shown (within two
// seconds), as a person would act on it: the menu that is about to run
// modally, or a submenu opened from it. Shown means the window system has
// also given it the keys: a popup closed before that news arrives takes the
// activation of the window below with it on the offscreen platform.
inline void WhenPopupShown(std::function<void(QMenu*)> fn)
{
    auto* pTimer = new QTimer;
    pTimer->setInterval(5);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(pTimer, &QTimer::timeout, [pTimer, fn, ticks]() {
        auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        const bool bShown = pMenu != nullptr && pMenu->isVisible() && pMenu->windowHandle() != nullptr &&
                            QGuiApplication::focusWindow() == pMenu->windowHandle();
        if (!bShown && ++*ticks < 400)
            return;
        pTimer->stop();
        pTimer->deleteLater();
        if (pMenu != nullptr)
            fn(pMenu);
    });
    pTimer->start();
}
