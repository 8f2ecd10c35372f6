// Mouse input for widget tests: Qt events sent straight to a widget, as a
// window of the window layer receives them from the toolkit.
#pragma once

#include "framework/win/Cursor.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPoint>
#include <QWidget>

inline void SendMouse(QWidget* pWidget, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton,
                      Qt::MouseButtons buttons = Qt::NoButton)
{
    QMouseEvent event(type, at, pWidget->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(pWidget, &event);
}

inline void MousePress(QWidget* pWidget, QPoint at)
{
    SendMouse(pWidget, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
}

inline void MouseRelease(QWidget* pWidget, QPoint at)
{
    SendMouse(pWidget, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

inline void MouseMove(QWidget* pWidget, QPoint at, Qt::MouseButtons buttons = Qt::NoButton)
{
    SendMouse(pWidget, QEvent::MouseMove, at, Qt::NoButton, buttons);
}

inline void MouseClick(QWidget* pWidget, QPoint at)
{
    MousePress(pWidget, at);
    MouseRelease(pWidget, at);
}

// Puts the pointer at a screen point as the program would: the position
// handlers are told follows it at once (the window system's own pointer
// moves too, for whatever asks the toolkit).
inline void MovePointer(QPoint global)
{
    ::SetCursorPos(global.x(), global.y());
}
