// CStatic: the static text control. Its text is drawn with the platform's
// alignment (SS_LEFT, SS_CENTER, SS_RIGHT), wrapped at words except for
// SS_LEFTNOWORDWRAP and SS_SIMPLE, with "&x" shown as a mnemonic unless
// SS_NOPREFIX; the frame and rectangle styles draw their frame or fill. A
// static with SS_NOTIFY tells its parent of clicks (STN_CLICKED,
// STN_DBLCLK). In a dialog its mnemonic moves the focus to the next control.
// SS_ICON and SS_BITMAP show the icon or bitmap given with SetIcon /
// SetBitmap (STM_SETICON, STM_SETIMAGE with 0 for a bitmap and 1 for an
// icon): the static takes the image's size, centres it with SS_CENTERIMAGE
// and stretches it over itself with SS_REALSIZECONTROL; the handle stays
// the caller's, and the previous one comes back.
// Where this differs: the image is copied when it is set, so drawing into
// the bitmap afterwards shows only once it is set again, and deleting it
// then leaves the picture; a template's text naming an image resource is
// not loaded (the layer has no resources): the program sets the image.
#pragma once

#include "framework/gdi/GdiDefs.h"
#include "framework/gdi/Icon.h"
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

    HICON SetIcon(HICON hIcon);
    HICON GetIcon() const;
    HBITMAP SetBitmap(HBITMAP hBitmap);
    HBITMAP GetBitmap() const;

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
    QWidget* CreateWidget(QWidget* pParentWidget) override;

private:
    // Keeps the handle and shows a copy of its pixels; returns the old handle.
    LPARAM SetImage(bool bIcon, LPARAM hImage);

    DWORD m_dwCreateStyle = 0;
    CString m_strCreateText;
    HICON m_hIcon = nullptr;
    HBITMAP m_hBitmap = nullptr;
};
