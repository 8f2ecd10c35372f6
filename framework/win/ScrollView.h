// CScrollView: a view larger than its window. It keeps the total, page and
// line sizes in a mapping mode, shows the window's scroll bars only when
// the window is smaller than the total, scrolls by the bars' messages and
// the wheel, and gives OnDraw a context whose viewport origin follows the
// scroll position, so OnDraw draws in logical units as if nothing scrolled.
//
// Kept from the platform: positions given and returned in logical units
// (with the fixed metric and English modes y grows upward, so a position
// below the top has a negative y); the device position is the bars'; a
// page defaults to a tenth of the total, a line to a tenth of a page; the
// wheel scrolls the vertical bar (else the horizontal one) by the system's
// wheel lines, at most a page; a printing context is not moved. As on the
// platform the view takes no keys itself: a view that scrolls by keys sends
// itself WM_VSCROLL / WM_HSCROLL.
// Where this differs: the isotropic and anisotropic modes (and
// SetScaleToFitSize) are not offered; the view is not centred when the
// window is larger than the total.
#pragma once

#include "framework/win/View.h"

class CScrollView : public CView
{
    DECLARE_DYNAMIC(CScrollView)
public:
    CScrollView();
    ~CScrollView() override;

    static const SIZE sizeDefault;

    // nMapMode: MM_TEXT, MM_LOMETRIC, MM_HIMETRIC, MM_LOENGLISH,
    // MM_HIENGLISH or MM_TWIPS (any other is refused); sizes in logical
    // units, positive; sizeDefault for the default page and line.
    void SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage = sizeDefault,
                        const SIZE& sizeLine = sizeDefault);

    CPoint GetScrollPosition() const;
    CPoint GetDeviceScrollPosition() const;
    void ScrollToPosition(POINT pt);
    CSize GetTotalSize() const { return m_totalLog; }
    void GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const;
    int GetMapMode() const { return m_nMapMode; }

    // Shows, hides and sets the scroll bars for the window's size now.
    void UpdateBars();

    // nScrollCode: the horizontal code in the low byte, the vertical in the
    // high byte (0xFF for none); FALSE when nothing would move.
    virtual BOOL OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll = TRUE);
    virtual BOOL OnScrollBy(CSize sizeScroll, BOOL bDoScroll = TRUE);

    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;

protected:
    void ScrollToDevicePosition(POINT ptDev);

    int m_nMapMode = MM_TEXT;
    CSize m_totalLog{0, 0};
    CSize m_totalDev{0, 0};
    CSize m_pageDev{0, 0};
    CSize m_lineDev{0, 0};

private:
    // The largest device position of each bar for the client size now.
    CSize MaxDevicePosition() const;
    bool m_bInsideUpdate = false;
};
