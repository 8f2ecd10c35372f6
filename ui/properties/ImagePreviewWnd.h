// CImagePreviewWnd: a sunken window with both scroll bars that scrolls its
// first child (a picture larger than the window) by moving it. Commands of
// that child go on to the window's parent.
#pragma once

#include "framework/win/Wnd.h"

class CImagePreviewWnd : public CWnd
{
public:
    // Steps of the line arrows, in pixels.
    static constexpr int kLineStep = 16;

    CImagePreviewWnd();
    ~CImagePreviewWnd() override;

    using CWnd::Create;
    BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID);

    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void Scroll(int nBar, UINT nSBCode, UINT nPos);
};
