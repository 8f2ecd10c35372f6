// Watches for the program's first paint when asked (TIVANE_QUIT_AFTER_PAINT):
// once the active document's view, or without one the main window, has
// painted, standard output gets "first-paint <monotonic ns> cpu <process CPU
// ns>" and the main window the exit command 57665. The start-up benchmark and
// smoke runs use it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <vector>

class CWinApp;

class CPaintWatch : public QObject
{
public:
    // Watching starts at once, so a paint during start-up is seen too.
    explicit CPaintWatch(bool bEnabled);
    ~CPaintWatch() override;
    // Start-up is over: the widget that counts is known now.
    void Arm(CWinApp& app);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void Fire();

    bool m_bEnabled;
    bool m_bFired = false;
    CWinApp* m_pApp = nullptr;
    QPointer<QWidget> m_pTarget;
    std::vector<QPointer<QWidget>> m_painted;
};
