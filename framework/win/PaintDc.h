// Device contexts of a window. CPaintDC, made in OnPaint, draws on the
// window's own image clipped to the area being painted and validates it;
// CClientDC (and CWindowDC) draws on the same image outside painting, and
// what it drew is shown when Qt next paints the widget, without a WM_PAINT.
// CWindowDC draws on the whole window, its non-client area included, in
// window coordinates; client contexts see the same pixels from the client
// area's corner.
#pragma once

#include "framework/gdi/Dc.h"
#include "framework/win/Wnd.h"

class CPaintDC : public CDC
{
    DECLARE_DYNAMIC(CPaintDC)
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;

    PAINTSTRUCT m_ps{};

protected:
    HWND m_hWnd;
    friend HWND WindowFromDC(CDC* pDC);
};

class CClientDC : public CDC
{
    DECLARE_DYNAMIC(CClientDC)
public:
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override;

protected:
    CClientDC(CWnd* pWnd, bool bWindow);
    HWND m_hWnd;
    bool m_bWindow = false;
    friend HWND WindowFromDC(CDC* pDC);
};

class CWindowDC : public CClientDC
{
    DECLARE_DYNAMIC(CWindowDC)
public:
    explicit CWindowDC(CWnd* pWnd) : CClientDC(pWnd, true) {}
};

// The window a paint or client context draws on; null for any other context
// (memory, printer, metafile) and for null.
HWND WindowFromDC(CDC* pDC);
