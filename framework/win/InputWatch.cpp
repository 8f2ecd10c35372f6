// What the application's input tells the rest of the framework: where the
// pointer was when the last input event placed it, which keys were down as
// of the event being handled, and whether anything happened since the idle
// work last ran. Asking the window system for the pointer or the keyboard is
// a round trip to the X server on every call (and its reply wakes the loop
// again), and it answers for now, ahead of the events still queued: both
// come from the events instead, as each is dispatched.
#include "framework/win/WndPrivate.h"

#include <QCursor>
#include <QDropEvent>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTabletEvent>
#include <QWheelEvent>
#include <QWidget>

namespace
{

POINT g_ptLast{};
bool g_bKnown = false;
unsigned long g_nIdleSerial = 0;

class CInputWatch : public QObject
{
public:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        switch (pEvent->type())
        {
        case QEvent::MouseMove:
        case QEvent::NonClientAreaMouseMove:
        case QEvent::TabletMove:
            // A move that does not move wakes nothing (Qt repeats the last
            // position when windows come and go under the pointer).
            if (Note(static_cast<QSinglePointEvent*>(pEvent)->globalPosition().toPoint()))
                ++g_nIdleSerial;
            NoteModifiers(pEvent);
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
            Note(static_cast<QSinglePointEvent*>(pEvent)->globalPosition().toPoint());
            NoteModifiers(pEvent);
            ++g_nIdleSerial;
            break;
        case QEvent::ShortcutOverride:
            // Comes before its key press, whose shortcut may take it.
            AfxNoteKeyEvent(static_cast<QKeyEvent*>(pEvent));
            break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            AfxNoteKeyEvent(static_cast<QKeyEvent*>(pEvent));
            ++g_nIdleSerial;
            break;
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            if (pObject->isWidgetType())
            {
                const QPointF local = static_cast<QDropEvent*>(pEvent)->position();
                if (Note(static_cast<QWidget*>(pObject)->mapToGlobal(local).toPoint()) ||
                    pEvent->type() != QEvent::DragMove)
                    ++g_nIdleSerial;
            }
            break;
        case QEvent::Enter:
            if (pEvent->spontaneous())
            {
                Note(static_cast<QEnterEvent*>(pEvent)->globalPosition().toPoint());
                ++g_nIdleSerial;
            }
            break;
        case QEvent::Leave:
            // The pointer went where no event of ours follows it: where it
            // stands now is read once.
            if (pEvent->spontaneous() && pObject->isWindowType())
            {
                const QPoint p = QCursor::pos();
                Note(p);
                ++g_nIdleSerial;
            }
            break;
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::DragLeave:
            ++g_nIdleSerial;
            break;
        case QEvent::Close:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
        case QEvent::ApplicationStateChange:
            if (pEvent->spontaneous())
                ++g_nIdleSerial;
            break;
        default:
            break;
        }
        return false;
    }

private:
    // A key held down while another program had the keyboard counts from the
    // first pointer event that shows it. Only the window system's events
    // tell: Qt makes moves of its own, with modifiers it guessed.
    static void NoteModifiers(QEvent* pEvent)
    {
        if (pEvent->spontaneous())
            AfxNoteModifiers(static_cast<QInputEvent*>(pEvent)->modifiers());
    }

    // True when the point differs from the one kept.
    static bool Note(QPoint p)
    {
        const bool bMoved = !g_bKnown || g_ptLast.x != p.x() || g_ptLast.y != p.y();
        g_ptLast = POINT{p.x(), p.y()};
        g_bKnown = true;
        return bMoved;
    }
};

} // namespace

void AfxWatchInput()
{
    static QPointer<CInputWatch> s_pWatch;
    QCoreApplication* pApp = QCoreApplication::instance();
    if (s_pWatch.isNull() && pApp != nullptr)
    {
        s_pWatch = new CInputWatch;
        s_pWatch->setParent(pApp);
        pApp->installEventFilter(s_pWatch);
    }
}

POINT AfxLastCursorPos()
{
    AfxWatchInput();
    if (!g_bKnown && qGuiApp != nullptr)
    {
        // Before the first input event: where the pointer stands, once.
        const QPoint p = QCursor::pos();
        g_ptLast = POINT{p.x(), p.y()};
        g_bKnown = true;
    }
    return g_ptLast;
}

void AfxNoteCursorPos(POINT ptScreen)
{
    g_ptLast = ptScreen;
    g_bKnown = true;
}

unsigned long AfxIdleSerial()
{
    return g_nIdleSerial;
}

void AfxWakeIdle()
{
    ++g_nIdleSerial;
}
