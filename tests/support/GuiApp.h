// The one QGuiApplication of a test or benchmark that draws with the toolkit
// (fonts, PDF writers, printers) but has no windows, made when first needed
// and kept until the process ends. Window-layer tests use QtApp.h instead.
#pragma once

#include <QGuiApplication>

inline QGuiApplication* EnsureGuiApp()
{
    if (auto* pApp = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return pApp;
    static int argc = 1;
    static char name[] = "tivane-test";
    static char* argv[] = {name, nullptr};
    return new QGuiApplication(argc, argv);
}
