// CClickListBox: a list box in which a click completes at once: the press
// gets its default handling and a release at the same point follows as a
// posted message, so a press that opens something taking the mouse away
// still ends as a click. Presses on the toolkit's list come here too.
#pragma once

#include "framework/win/ListBox.h"

class QObject;

class CClickListBox : public CListBox
{
    DECLARE_DYNAMIC(CClickListBox)
public:
    CClickListBox();
    ~CClickListBox() override;

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;

    // Posts the release that completes a press at the point (client coordinates).
    void PostRelease(UINT nFlags, CPoint point);
};
