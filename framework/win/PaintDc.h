// Device contexts of a window. CPaintDC, made in OnPaint, draws on the
// window's own image clipped to the area being painted and validates it;
// CClientDC (and CWindowDC) draws on the same image outside painting, and
// what it drew is shown when Qt next paints the widget, without a WM_PAINT.
// Where this differs: a window has no non-client area here, so CWindowDC
// is the client area.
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
    HWND m_hWnd;
    friend HWND WindowFromDC(CDC* pDC);
};

class CWindowDC : public CClientDC
{
    DECLARE_DYNAMIC(CWindowDC)
public:
    explicit CWindowDC(CWnd* pWnd) : CClientDC(pWnd) {}
};

// The window a paint or client context draws on; null for any other context
// (memory, printer, metafile) and for null.
HWND WindowFromDC(CDC* pDC);
