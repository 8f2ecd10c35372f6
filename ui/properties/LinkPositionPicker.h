// CLinkPositionPicker (309): the twelve attachment-position buttons that
// drop down under a link page's position box. It is a Qt popup, so it holds
// the mouse and the keys while open: a click outside or Esc closes it, a
// button or its letter chooses that position, Enter and Alt do nothing.
// A choice posts the page WM_COMMAND with code 1 and the box's id.
#pragma once

#include "framework/win/Dialog.h"

class CPopupComboBox;

class CLinkPositionPicker : public CDialog
{
    DECLARE_DYNAMIC(CLinkPositionPicker)
public:
    CLinkPositionPicker();
    ~CLinkPositionPicker() override;

    using CDialog::Create;
    // A hidden popup of the page serving the box.
    BOOL Create(CWnd* pPage, CPopupComboBox* pBox);
    // SW_SHOWNOACTIVATE drops it under the box, SW_HIDE hides it.
    void Show(int nCmdShow);
    bool IsShown() const;
    CPopupComboBox* GetBox() const { return m_pBox; }

    // The button of a stored position and back; -1 where there is none.
    static int ButtonOfPosition(int nPosition);
    static int PositionOfButton(int nButton);
    // The text a position box shows for a button; 0 for none.
    static UINT TextOfButton(int nButton);

    // The checked button; -1 for a stored position without one.
    int m_nChecked;

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnCancel() override;
    // The popup hears every press while it is open.
    void OnLButtonDown(UINT nFlags, CPoint point) override;

private:
    void Choose(int nButton);
    // Hides it and ends the box's dropped state.
    void Close();

    CWnd* m_pPage = nullptr;
    CPopupComboBox* m_pBox = nullptr;
};
