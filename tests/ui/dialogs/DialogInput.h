// Input for the dialog tests of this folder: typing over an edit's text (by
// keys, or as the input method commits what keys cannot type), clicking a
// radio button where its circle is, and pictures of several dialogs.
#pragma once

#include "framework/win/Edit.h"
#include "tests/support/ModalDialog.h"

#include <QCoreApplication>
#include <QInputMethodEvent>

#include <algorithm>
#include <utility>
#include <vector>

inline void TypeOver(CDialog& dlg, int nID, const char* utf8)
{
    QWidget* w = ItemWidget(dlg, nID);
    w->setFocus();
    static_cast<CEdit*>(dlg.GetDlgItem(nID))->SetSel(0, -1);
    const QString typed = QString::fromUtf8(utf8);
    const bool bKeys = std::all_of(typed.begin(), typed.end(),
                                   [](QChar c) { return c.isDigit() || (c.isLetter() && c.unicode() < 0x80); });
    if (typed.isEmpty())
        QTest::keyClick(w, Qt::Key_Delete);
    else if (bKeys)
        QTest::keyClicks(w, typed);
    else
    {
        QInputMethodEvent commit;
        commit.setCommitString(typed);
        QCoreApplication::sendEvent(w, &commit);
    }
    PumpPending();
}

inline void ClickRadio(CDialog& dlg, int nID)
{
    QWidget* w = ItemWidget(dlg, nID);
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(6, w->height() / 2));
}

// Opens each dialog, saves its picture in the build folder under its file
// name and closes it; answers whether all were saved.
inline bool SaveDialogScreenshots(const std::vector<std::pair<CDialog*, const char*>>& shots)
{
    bool bAll = true;
    for (const auto& [pDlg, file] : shots)
    {
        bool bSaved = false;
        RunModal(*pDlg, [&, pDlg = pDlg, file = file] {
            bSaved = SaveDialogScreenshot(*pDlg, QStringLiteral(TIVANE_BINARY_DIR "/") + QString::fromUtf8(file));
            pDlg->EndDialog(IDCANCEL);
        });
        bAll = bAll && bSaved;
    }
    return bAll;
}
