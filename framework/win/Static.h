// CStatic: the static text control. Its text is drawn with the platform's
// alignment (SS_LEFT, SS_CENTER, SS_RIGHT), wrapped at words except for
// SS_LEFTNOWORDWRAP and SS_SIMPLE, with "&x" shown as a mnemonic unless
// SS_NOPREFIX; the frame and rectangle styles draw their frame or fill. A
// static with SS_NOTIFY tells its parent of clicks (STN_CLICKED,
// STN_DBLCLK). In a dialog its mnemonic moves the focus to the next control.
// Not built yet: icons and bitmaps (SS_ICON, SS_BITMAP).
#pragma once

#include "framework/win/ControlDefs.h"
#include "framework/win/Wnd.h"

class CStatic : public CWnd
{
    DECLARE_DYNAMIC(CStatic)
public:
    CStatic();
    ~CStatic() override;

    using CWnd::Create;
    BOOL Create(LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xFFFF);

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
    QWidget* CreateWidget(QWidget* pParentWidget) override;

private:
    DWORD m_dwCreateStyle = 0;
    CString m_strCreateText;
};
