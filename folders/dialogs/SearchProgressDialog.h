// CSearchProgressDialog: dialog 817 "検索", the small modeless window a
// folder lookup shows while it looks for a network path, naming the path.
// The lookup owns it (on its stack): Show puts it up, Poll is asked before
// each step, and the window goes with the object.
//
// Where this differs: Cancel (the button, Escape or the close box) stops the
// lookup: Poll answers FALSE from then on, rather than letting a lookup the
// user gave up on run to its end unseen. Poll also lets the window's pending
// input through, so that the button can be pressed while the lookup runs on
// the interface thread.
#pragma once

#include "framework/core/String.h"
#include "framework/win/Dialog.h"

class CSearchProgressDialog : public CDialog
{
    DECLARE_DYNAMIC(CSearchProgressDialog)
public:
    explicit CSearchProgressDialog(CWnd* pParent = nullptr);
    ~CSearchProgressDialog() override;

    // Makes the window, names the path in it, centres it on the screen, shows
    // it and paints it at once. FALSE when the window cannot be made.
    BOOL Show(const char* pszPath);
    // Whether the lookup is to go on: TRUE until the user cancels.
    BOOL Poll();
    BOOL IsCancelled() const { return m_bCancelled; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;

private:
    CWnd* m_pParent;
    bool m_bCancelled = false;
};
