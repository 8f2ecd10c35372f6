// Picks an item of the popup menu that is about to run modally, as a person
// would: the item whose command id is nID, or none (the menu closes) when no
// item has it.
#pragma once

#include "framework/core/Types.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>

inline void ChooseWhenShown(UINT nID)
{
    QTimer::singleShot(0, [nID]() {
        QMenu* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (pMenu == nullptr)
            return;
        for (QAction* a : pMenu->actions())
        {
            if (a->data().isValid() && a->data().toUInt() == nID)
            {
                a->trigger();
                pMenu->close();
                return;
            }
        }
        pMenu->close();
    });
}
