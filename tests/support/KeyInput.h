// Key input for widget tests: Qt events sent straight to a widget, with
// the modifiers pressed first and let go last, as a keyboard does.
#pragma once

#include <QCoreApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

inline void SendKey(QWidget* pWidget, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
{
    if (mods & Qt::ControlModifier)
    {
        QKeyEvent ctrl(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
        QCoreApplication::sendEvent(pWidget, &ctrl);
    }
    if (mods & Qt::ShiftModifier)
    {
        QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, mods);
        QCoreApplication::sendEvent(pWidget, &shift);
    }
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(pWidget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(pWidget, &release);
    if (mods & Qt::ShiftModifier)
    {
        QKeyEvent shift(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
        QCoreApplication::sendEvent(pWidget, &shift);
    }
    if (mods & Qt::ControlModifier)
    {
        QKeyEvent ctrl(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
        QCoreApplication::sendEvent(pWidget, &ctrl);
    }
}
