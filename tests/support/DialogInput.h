// Reading and working a dialog's controls as a user does: the text of a
// control, an edit's text replaced by typing, a combo box entry picked.
#pragma once

#include "framework/win/ComboBox.h"
#include "framework/win/Edit.h"
#include "tests/support/ModalDialog.h"

// The text of a dialog's control.
inline CString ItemText(const CWnd& dlg, int nID)
{
    CString text;
    if (CWnd* pItem = dlg.GetDlgItem(nID))
        pItem->GetWindowText(text);
    return text;
}

// Replaces an edit's text by typing (UTF-8), as the user does after
// selecting it all.
inline void TypeInto(const CWnd& dlg, int nID, const char* utf8)
{
    QWidget* w = ItemWidget(dlg, nID);
    if (w == nullptr)
        return;
    w->setFocus();
    static_cast<CEdit*>(dlg.GetDlgItem(nID))->SetSel(0, -1);
    QTest::keyClick(w, Qt::Key_Delete);
    QTest::keyClicks(w, QString::fromUtf8(utf8));
}

// Chooses a combo box entry as the list does when the user picks it.
inline void ChooseItem(CWnd& dlg, int nID, int nIndex)
{
    auto* pCombo = static_cast<CComboBox*>(dlg.GetDlgItem(nID));
    pCombo->SetCurSel(nIndex);
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(nID, CBN_SELCHANGE), reinterpret_cast<LPARAM>(pCombo->GetSafeHwnd()));
}
