// Runs a dialog modally with its real event loop: the action runs once the
// loop is up and works the dialog as a user would; a dialog the action
// leaves open is ended with -2 after a while, so a failure cannot hang.
#pragma once

#include "framework/win/Dialog.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

inline INT_PTR RunModal(CDialog& dlg, std::function<void()> action, int nGiveUpMs = 5000)
{
    // The timers go with this scope, so none fires into a later test.
    QObject scope;
    QTimer::singleShot(0, &scope, [action] { action(); });
    QTimer::singleShot(nGiveUpMs, &scope, [&dlg] {
        if (dlg.GetSafeHwnd() != nullptr)
            dlg.EndDialog(-2);
    });
    return dlg.DoModal();
}

// The widget of a dialog's control.
inline QWidget* ItemWidget(const CWnd& dlg, int nID)
{
    CWnd* pItem = dlg.GetDlgItem(nID);
    return pItem != nullptr ? pItem->GetWidget() : nullptr;
}

// A left click in the middle of the control, as the mouse gives it.
inline void ClickItem(const CWnd& dlg, int nID)
{
    QWidget* w = ItemWidget(dlg, nID);
    if (w != nullptr)
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
}

// Saves a picture of the dialog for a person to look at.
inline bool SaveDialogScreenshot(const CWnd& dlg, const QString& path)
{
    PumpPending();
    return dlg.GetWidget() != nullptr && dlg.GetWidget()->grab().toImage().save(path);
}

namespace modal_dialog_detail
{
// The watchers of WhenDialogShown still waiting. A watcher whose dialog never
// came ends with its test: left running it would act on a later test's
// dialog with what its own test left on the stack.
inline std::vector<QPointer<QTimer>>& PendingWatchers()
{
    static std::vector<QPointer<QTimer>> watchers;
    return watchers;
}
class CWatcherCleanup : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        std::vector<QPointer<QTimer>> watchers;
        watchers.swap(PendingWatchers());
        for (const QPointer<QTimer>& pTimer : watchers)
            delete pTimer.data();
    }
};
inline const bool g_bWatcherCleanup = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new CWatcherCleanup);
    return true;
}();
} // namespace modal_dialog_detail

// Runs fn on the next modal dialog of ours that opens over `under` (within
// two seconds), as a person would act on it.
inline void WhenDialogShown(CWnd* pUnder, std::function<void(CDialog&)> fn)
{
    auto* pTimer = new QTimer;
    modal_dialog_detail::PendingWatchers().emplace_back(pTimer);
    pTimer->setInterval(5);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(pTimer, &QTimer::timeout, [pTimer, pUnder, fn, ticks]() {
        QWidget* pModal = QApplication::activeModalWidget();
        auto* pDialog = pModal != nullptr ? dynamic_cast<CDialog*>(CWnd::FromWidget(pModal)) : nullptr;
        if ((pDialog == nullptr || pDialog == pUnder || !pModal->isVisible()) && ++*ticks < 400)
            return;
        pTimer->stop();
        pTimer->deleteLater();
        if (pDialog == nullptr || pDialog == pUnder)
            return;
        // A dialog the action leaves open is ended, so a failure cannot hang.
        QPointer<QWidget> pWidget = pModal;
        QTimer::singleShot(2000, [pWidget] {
            if (pWidget != nullptr)
                if (auto* pLeft = dynamic_cast<CDialog*>(CWnd::FromWidget(pWidget)))
                    pLeft->EndDialog(-2);
        });
        fn(*pDialog);
    });
    pTimer->start();
}
