// CTabChildDialog: one tab of a page that lays several dialogs over a tab
// control. It is made as a hidden child of the page whatever its template's
// own style, and every WM_COMMAND and WM_NOTIFY of its controls goes on to
// the page, so the page handles the controls of all its tabs as its own.
#pragma once

#include "framework/win/Dialog.h"

class CTabChildDialog : public CDialog
{
public:
    CTabChildDialog() = default;

    // Makes the dialog from template nIDTemplate as a hidden child of
    // pParentWnd (child, clip children, tab stop, 3-D look, font set);
    // FALSE when there is no such template.
    BOOL CreateChild(UINT nIDTemplate, CWnd* pParentWnd);

    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    // Enter and Escape belong to the page's sheet, never to a tab.
    void OnOK() override {}
    void OnCancel() override {}
};
