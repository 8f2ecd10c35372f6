// CSliderCtrl: the track bar control ("msctls_trackbar32") over a QSlider.
// Unlike a scroll bar it moves its own thumb and then tells its parent with
// WM_HSCROLL (WM_VSCROLL with TBS_VERT), the TB_ code in the low word, the
// position in the high word for TB_THUMBTRACK and TB_THUMBPOSITION, and the
// control as lParam. Keys: Left / Up TB_LINEUP, Right / Down TB_LINEDOWN,
// Page Up / Page Down TB_PAGEUP / TB_PAGEDOWN, Home TB_TOP, End TB_BOTTOM,
// and TB_ENDTRACK when the key is let go; a click in the channel pages, a
// drag of the thumb sends TB_THUMBTRACK, then TB_THUMBPOSITION and
// TB_ENDTRACK when it is let go.
//
// Kept from the platform: the range starts 0 to 100 with a line of 1 and a
// page of a fifth of the range; positions set through messages are kept
// within the range and notify nobody; a vertical bar has its minimum at the
// top; ticks are kept with TBS_AUTOTICKS every SetTicFreq positions, or where
// SetTic puts them, and GetNumTics counts the two ends as well (0 with
// TBS_NOTICKS). Where this differs: ticks set one by one are kept and
// answered but the bar draws only the ends of the range for them; the
// selection range (TBS_ENABLESELRANGE) is kept but not drawn.
#pragma once

#include "framework/win/ControlDefs.h"
#include "framework/win/Wnd.h"

#include <vector>

class QSlider;

// ---- styles, messages and notifications
constexpr DWORD TBS_AUTOTICKS = 0x0001;
constexpr DWORD TBS_VERT = 0x0002;
constexpr DWORD TBS_HORZ = 0x0000;
constexpr DWORD TBS_TOP = 0x0004;
constexpr DWORD TBS_BOTTOM = 0x0000;
constexpr DWORD TBS_LEFT = 0x0004;
constexpr DWORD TBS_RIGHT = 0x0000;
constexpr DWORD TBS_BOTH = 0x0008;
constexpr DWORD TBS_NOTICKS = 0x0010;
constexpr DWORD TBS_ENABLESELRANGE = 0x0020;
constexpr DWORD TBS_FIXEDLENGTH = 0x0040;
constexpr DWORD TBS_NOTHUMB = 0x0080;
constexpr DWORD TBS_TOOLTIPS = 0x0100;
constexpr DWORD TBS_REVERSED = 0x0200;
constexpr DWORD TBS_DOWNISLEFT = 0x0400;

constexpr UINT TBM_GETPOS = WM_USER;
constexpr UINT TBM_GETRANGEMIN = WM_USER + 1;
constexpr UINT TBM_GETRANGEMAX = WM_USER + 2;
constexpr UINT TBM_GETTIC = WM_USER + 3;
constexpr UINT TBM_SETTIC = WM_USER + 4;
constexpr UINT TBM_SETPOS = WM_USER + 5;
constexpr UINT TBM_SETRANGE = WM_USER + 6;
constexpr UINT TBM_SETRANGEMIN = WM_USER + 7;
constexpr UINT TBM_SETRANGEMAX = WM_USER + 8;
constexpr UINT TBM_CLEARTICS = WM_USER + 9;
constexpr UINT TBM_SETSEL = WM_USER + 10;
constexpr UINT TBM_SETSELSTART = WM_USER + 11;
constexpr UINT TBM_SETSELEND = WM_USER + 12;
constexpr UINT TBM_GETPTICS = WM_USER + 14;
constexpr UINT TBM_GETTICPOS = WM_USER + 15;
constexpr UINT TBM_GETNUMTICS = WM_USER + 16;
constexpr UINT TBM_GETSELSTART = WM_USER + 17;
constexpr UINT TBM_GETSELEND = WM_USER + 18;
constexpr UINT TBM_CLEARSEL = WM_USER + 19;
constexpr UINT TBM_SETTICFREQ = WM_USER + 20;
constexpr UINT TBM_SETPAGESIZE = WM_USER + 21;
constexpr UINT TBM_GETPAGESIZE = WM_USER + 22;
constexpr UINT TBM_SETLINESIZE = WM_USER + 23;
constexpr UINT TBM_GETLINESIZE = WM_USER + 24;

constexpr UINT TB_LINEUP = 0;
constexpr UINT TB_LINEDOWN = 1;
constexpr UINT TB_PAGEUP = 2;
constexpr UINT TB_PAGEDOWN = 3;
constexpr UINT TB_THUMBPOSITION = 4;
constexpr UINT TB_THUMBTRACK = 5;
constexpr UINT TB_TOP = 6;
constexpr UINT TB_BOTTOM = 7;
constexpr UINT TB_ENDTRACK = 8;

class CSliderCtrl : public CWnd
{
    DECLARE_DYNAMIC(CSliderCtrl)
public:
    CSliderCtrl();
    ~CSliderCtrl() override;

    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int GetPos() const;
    void SetPos(int nPos);
    int GetRangeMin() const;
    int GetRangeMax() const;
    void GetRange(int& nMin, int& nMax) const;
    void SetRangeMin(int nMin, BOOL bRedraw = FALSE);
    void SetRangeMax(int nMax, BOOL bRedraw = FALSE);
    void SetRange(int nMin, int nMax, BOOL bRedraw = FALSE);
    int GetLineSize() const;
    int SetLineSize(int nSize);
    int GetPageSize() const;
    int SetPageSize(int nSize);
    BOOL SetTic(int nTic);
    int GetTic(int nTic) const;
    UINT GetNumTics() const;
    DWORD* GetTicArray() const;
    void ClearTics(BOOL bRedraw = FALSE);
    void SetTicFreq(int nFreq);
    void GetSelection(int& nMin, int& nMax) const;
    void SetSelection(int nMin, int nMax);
    void ClearSel(BOOL bRedraw = FALSE);

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
    QWidget* CreateWidget(QWidget* pParentWidget) override;

private:
    QSlider* Slider() const;
    void Show();
    void Notify(UINT code);
    // Moves the thumb as a key or a click does, and tells the parent.
    void Act(UINT code);

    DWORD m_dwCreateStyle = 0;
    int m_nMin = 0;
    int m_nMax = 100;
    int m_nPos = 0;
    int m_nLine = 1;
    int m_nPage = 20;
    int m_nFreq = 1;
    int m_nSelStart = -1;
    int m_nSelEnd = -1;
    mutable std::vector<DWORD> m_tics; // sorted, within the range
    bool m_bPageSet = false;
    bool m_bKeyDown = false;
    bool m_bPaging = false; // a click in the channel, until the mouse is let go
    bool m_bQuiet = false;  // the widget follows a message; nobody hears of it
};
