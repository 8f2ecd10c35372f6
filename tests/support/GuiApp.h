// The one application object of a test or benchmark executable, made when
// first needed and kept until the process ends. EnsureGuiApp gives the
// QGuiApplication of code that draws with the toolkit (fonts, PDF writers,
// printers) but has no windows; window-layer tests use EnsureQtApp
// (QtApp.h), whose QApplication brings the widget library.
#pragma once

#include <QCoreApplication>
#include <QGuiApplication>

template <class App> App* EnsureApp()
{
    if (auto* pApp = qobject_cast<App*>(QCoreApplication::instance()))
        return pApp;
    static int argc = 1;
    static char name[] = "tivane-test";
    static char* argv[] = {name, nullptr};
    return new App(argc, argv);
}

inline QGuiApplication* EnsureGuiApp()
{
    return EnsureApp<QGuiApplication>();
}
