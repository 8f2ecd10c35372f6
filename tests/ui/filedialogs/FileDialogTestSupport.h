// Running the program's file dialogs offscreen: the dialog runs modally and
// the action works its widgets once it is up; a dialog left open is
// cancelled after a while, so a failure cannot hang.
#pragma once

#include "framework/core/CodePage.h"
#include "framework/win/FileDialog.h"
#include "tests/support/QtApp.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QFileDialog>
#include <QListView>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

inline INT_PTR RunFileDialog(CFileDialog& dlg, std::function<void()> action, int nGiveUpMs = 8000)
{
    QObject scope;
    QTimer::singleShot(0, &scope, [action] { action(); });
    QTimer::singleShot(nGiveUpMs, &scope, [&dlg] {
        if (dlg.GetQtDialog() != nullptr)
            dlg.GetQtDialog()->reject();
    });
    return dlg.DoModal();
}

inline QListView* FileList(CFileDialog& dlg)
{
    return dlg.GetFileDialogWidget()->findChild<QListView*>(QStringLiteral("listView"));
}

// Makes the named item the current and only selected one, as a click does;
// false when the list does not show it within three seconds.
inline bool SelectListItem(CFileDialog& dlg, const QString& name)
{
    QListView* pList = FileList(dlg);
    QModelIndex found;
    PumpUntil(
        [&] {
            QAbstractItemModel* pModel = pList->model();
            for (int row = 0; row < pModel->rowCount(pList->rootIndex()); ++row)
            {
                const QModelIndex index = pModel->index(row, 0, pList->rootIndex());
                if (index.data().toString() == name)
                {
                    found = index;
                    return true;
                }
            }
            return false;
        },
        3000);
    if (!found.isValid())
        return false;
    pList->selectionModel()->setCurrentIndex(found, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    return true;
}
