// CSizeGripWnd: a size grip as a window of its own over a frame's bottom-right
// corner, so that the frame's bars and the toolkit's painting of the frame
// never paint over it. A press on it sizes the top-level window it is in.
#pragma once

#include "framework/win/Wnd.h"

class CSizeGripWnd : public CWnd
{
public:
    void OnPaint() override;
    LRESULT OnNcHitTest(CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
};
