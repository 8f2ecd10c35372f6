// Reading and working a dialog's controls as a user does: the text of a
// control, an edit's text replaced by typing, a radio button clicked, a
// combo box entry picked, pictures of several dialogs.
#pragma once

#include "framework/win/ComboBox.h"
#include "framework/win/Edit.h"
#include "tests/support/ModalDialog.h"

#include <QCoreApplication>
#include <QInputMethodEvent>

#include <algorithm>
#include <utility>
#include <vector>

// The text of a dialog's control.
inline CString ItemText(const CWnd& dlg, int nID)
{
    CString text;
    if (CWnd* pItem = dlg.GetDlgItem(nID))
        pItem->GetWindowText(text);
    return text;
}

// Replaces an edit's text by typing (UTF-8) over its whole selection: keys
// for ASCII letters and digits, an input-method commit for what keys cannot
// type, Delete for an empty text.
inline void TypeInto(const CWnd& dlg, int nID, const char* utf8)
{
    QWidget* w = ItemWidget(dlg, nID);
    if (w == nullptr)
        return;
    // Focus goes only to a control of the active window, and a dialog just
    // shown may not have been activated yet.
    if (!w->window()->isActiveWindow())
    {
        w->window()->activateWindow();
        if (!QTest::qWaitForWindowActive(w->window(), 2000))
            qWarning("TypeInto: the dialog did not become active; the typed text may go astray");
    }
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

// Clicks a radio button where its circle is (a click on its middle may miss
// the toolkit's hit area).
inline void ClickRadio(CWnd& dlg, int nID)
{
    QWidget* w = ItemWidget(dlg, nID);
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(6, w->height() / 2));
}

// Chooses a combo box entry as the list does when the user picks it.
inline void ChooseItem(CWnd& dlg, int nID, int nIndex)
{
    auto* pCombo = static_cast<CComboBox*>(dlg.GetDlgItem(nID));
    pCombo->SetCurSel(nIndex);
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(nID, CBN_SELCHANGE), reinterpret_cast<LPARAM>(pCombo->GetSafeHwnd()));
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
