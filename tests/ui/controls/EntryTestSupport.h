// A modeless dialog that hosts the controls under test and writes down the
// notifications its controls send it, in order.
#pragma once

#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "framework/win/ComboBox.h"
#include "framework/win/Dialog.h"
#include "framework/win/DialogTemplate.h"
#include "framework/win/PaintDc.h"
#include "tests/support/DialogItems.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

class CHostDialog : public CDialog
{
public:
    struct Note
    {
        UINT nID;
        UINT nCode;
        bool bNotify; // WM_NOTIFY rather than WM_COMMAND
    };
    std::vector<Note> notes;

    int Count(UINT nID, UINT nCode, bool bNotify = false) const
    {
        int n = 0;
        for (const Note& note : notes)
            n += note.nID == nID && note.nCode == nCode && note.bNotify == bNotify ? 1 : 0;
        return n;
    }

    // What reaches the dialog's command routing: what a control kept to
    // itself (reflected and consumed) is not written down.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        if (pExtra == nullptr && pHandlerInfo == nullptr && nCode >= 0)
            notes.push_back({nID, static_cast<UINT>(nCode), false});
        return CDialog::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        const auto* pHdr = reinterpret_cast<const NMHDR*>(lParam);
        if (pHdr != nullptr)
            notes.push_back({static_cast<UINT>(pHdr->idFrom), pHdr->code, true});
        return CDialog::OnNotify(wParam, lParam, pResult);
    }
};

// A host of the given size in dialog units with the given placeholder items.
inline CDialogTemplate HostTemplate(int cx, int cy, std::vector<CDialogItemTemplate> items)
{
    CDialogTemplate t;
    t.strCaption = "Controls";
    t.dwStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.cx = cx;
    t.cy = cy;
    t.items = std::move(items);
    return t;
}

// Sends the bytes as typed characters.
inline void TypeBytes(CWnd& wnd, const CString& bytes)
{
    for (int i = 0; i < bytes.GetLength(); ++i)
        wnd.SendMessage(WM_CHAR, static_cast<BYTE>(bytes[i]), 1);
}

// One item of an owner-drawn combo box drawn into an image of its own.
// Types the text into the edit part of a drop-down combo box, key by key,
// over what it held.
inline void TypeInto(CComboBox& combo, const QString& text)
{
    auto* pCombo = qobject_cast<QComboBox*>(combo.GetWidget());
    ASSERT_NE(pCombo, nullptr);
    ASSERT_NE(pCombo->lineEdit(), nullptr);
    pCombo->lineEdit()->setFocus();
    pCombo->lineEdit()->selectAll();
    for (QChar c : text)
    {
        const int key = c.isLetterOrNumber() ? c.toUpper().unicode() : 0;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(pCombo->lineEdit(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(pCombo->lineEdit(), &release);
    }
}

inline QImage DrawComboItem(CComboBox& combo, int nItem, int cx, int cy, UINT nState = 0)
{
    CClientDC screen(&combo);
    CDC dc;
    dc.CreateCompatibleDC(&screen);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&screen, cx, cy);
    CBitmap* pOld = dc.SelectObject(&bitmap);
    CFont* pFontOld = combo.GetFont() != nullptr ? dc.SelectObject(combo.GetFont()) : nullptr;
    DRAWITEMSTRUCT di{};
    di.CtlType = ODT_COMBOBOX;
    di.CtlID = static_cast<UINT>(combo.GetDlgCtrlID());
    di.itemID = static_cast<UINT>(nItem);
    di.itemAction = ODA_DRAWENTIRE;
    di.itemState = nState;
    di.hwndItem = combo.GetSafeHwnd();
    di.hDC = &dc;
    di.rcItem = CRect(0, 0, cx, cy);
    di.itemData = combo.GetItemData(nItem);
    combo.DrawItem(&di);
    if (pFontOld != nullptr)
        dc.SelectObject(pFontOld);
    dc.SelectObject(pOld);
    return bitmap.ToImage();
}

// The combo box's list dropped, as it shows on the screen (a null image when
// it did not open); the list is closed again.
inline QImage GrabDroppedList(CComboBox& combo)
{
    auto* pCombo = qobject_cast<QComboBox*>(combo.GetWidget());
    if (pCombo == nullptr)
        return {};
    combo.ShowDropDown(TRUE);
    PumpPending();
    QImage image;
    if (QWidget* pView = pCombo->view(); pView != nullptr && pView->window()->isVisible())
        image = pView->window()->grab().toImage();
    combo.ShowDropDown(FALSE);
    return image;
}

// A host window with a popup of its control drawn where it shows on the
// screen, on grey, for a person to look at.
inline QImage GrabWithPopup(CWnd& host, CWnd& popup)
{
    PumpPending();
    const QImage face = host.GetWidget()->grab().toImage();
    const QImage dropped = popup.GetWidget()->grab().toImage();
    CRect rcHost, rcPopup;
    host.GetWindowRect(&rcHost);
    popup.GetWindowRect(&rcPopup);
    QImage shot(std::max(face.width(), rcPopup.right - rcHost.left) + 4,
                std::max(face.height(), rcPopup.bottom - rcHost.top) + 4, QImage::Format_RGB32);
    shot.fill(Qt::gray);
    QPainter p(&shot);
    p.drawImage(0, 0, face);
    p.drawImage(rcPopup.left - rcHost.left, rcPopup.top - rcHost.top, dropped);
    return shot;
}
