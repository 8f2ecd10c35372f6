// Works the next file dialog as a user would: waits up to three seconds for
// it (the active modal widget, or a file dialog inside it), lets the caller
// fill it in, and accepts it.
#pragma once

#include "tests/support/QtApp.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

inline void AcceptNextFileDialog(std::function<void(QFileDialog&)> fill)
{
    auto* pTimer = new QTimer;
    pTimer->setInterval(10);
    auto ticks = std::make_shared<int>(0);
    QObject::connect(pTimer, &QTimer::timeout, [pTimer, fill = std::move(fill), ticks] {
        QWidget* pModal = QApplication::activeModalWidget();
        auto* pQt = pModal != nullptr ? qobject_cast<QFileDialog*>(pModal) : nullptr;
        if (pQt == nullptr && pModal != nullptr)
            pQt = pModal->findChild<QFileDialog*>();
        if (pQt == nullptr && ++*ticks < 300)
            return;
        pTimer->stop();
        pTimer->deleteLater();
        if (pQt == nullptr)
            return;
        fill(*pQt);
        QMetaObject::invokeMethod(pQt, "accept");
    });
    pTimer->start();
}

// Types a name into the file dialog's name box.
inline void TypeFileDialogName(QFileDialog& dialog, const QString& name)
{
    if (auto* pName = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        pName->setText(name);
}

// Accepts the next file dialog with the file of that full path: its folder
// opened, its name typed.
inline void AcceptNextFileDialog(const QString& path)
{
    AcceptNextFileDialog([path](QFileDialog& dialog) {
        const QFileInfo info(path);
        dialog.setDirectory(info.absolutePath());
        PumpPending();
        TypeFileDialogName(dialog, info.fileName());
    });
}
