// COlvoSplitterWnd: a splitter whose bar above its second row stays where
// it is: above the top of pane (1, 0) the pointer keeps the window's own
// cursor and a press does nothing; at or below it the splitter works as
// usual.
#pragma once

#include "framework/win/SplitterWnd.h"

class COlvoSplitterWnd : public CSplitterWnd
{
    DECLARE_DYNCREATE(COlvoSplitterWnd)
public:
    COlvoSplitterWnd();
    ~COlvoSplitterWnd() override;

    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;

private:
    // Whether the client point lies above the second row's top pane.
    bool IsAboveSecondRow(CPoint point) const;
};
