// Working the colour dialog as a person would: waiting for it to open while
// a nested loop runs, then choosing a colour in it.
#pragma once

#include "framework/core/Color.h"
#include "tests/support/ModalDialog.h"

#include <QApplication>
#include <QColorDialog>
#include <QTimer>

#include <functional>
#include <memory>

// Runs the action once the condition holds (polled while a nested dialog's
// loop runs); gives up after a few seconds.
inline void WhenReady(const std::function<bool()>& ready, const std::function<void()>& action)
{
    auto* pTimer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(pTimer, &QTimer::timeout, pTimer, [pTimer, ready, action, tries] {
        if (!ready() && ++*tries < 300)
            return;
        pTimer->stop();
        pTimer->deleteLater();
        if (*tries < 300)
            action();
    });
    pTimer->start(10);
}

inline QColorDialog* OpenColorDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QColorDialog*>(w); d != nullptr && d->isVisible())
            return d;
    return nullptr;
}

// Clicks the colour button and picks the colour in the dialog it opens.
inline void PickColor(CWnd& page, int nID, COLORREF clr)
{
    WhenReady([] { return OpenColorDialog() != nullptr; },
              [clr] {
                  OpenColorDialog()->setCurrentColor(QColor(GetRValue(clr), GetGValue(clr), GetBValue(clr)));
                  OpenColorDialog()->accept();
              });
    ClickItem(page, nID);
}
