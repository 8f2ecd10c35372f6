// CProgressCtrl: the progress bar ("msctls_progress32") over a QProgressBar
// without text. It only shows: nobody hears of it.
//
// Kept from the platform: the range starts 0 to 100 with a step of 10;
// SetPos and OffsetPos keep the position within the range, StepIt starts
// over from the low end by what it ran past the high end (and the other way
// for a negative step); every setter answers the value before (SetRange the
// range before, packed low end, high end). Where this differs: the bar and
// background colours (PBM_SETBARCOLOR, PBM_SETBKCOLOR) are kept in the
// widget's palette; the bar is always drawn smooth.
#pragma once

#include "framework/core/Color.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/Wnd.h"

class QProgressBar;

// ---- styles and messages
constexpr DWORD PBS_SMOOTH = 0x0001;
constexpr DWORD PBS_VERTICAL = 0x0004;

constexpr UINT PBM_SETRANGE = WM_USER + 1;
constexpr UINT PBM_SETPOS = WM_USER + 2;
constexpr UINT PBM_DELTAPOS = WM_USER + 3;
constexpr UINT PBM_SETSTEP = WM_USER + 4;
constexpr UINT PBM_STEPIT = WM_USER + 5;
constexpr UINT PBM_SETRANGE32 = WM_USER + 6;
constexpr UINT PBM_GETRANGE = WM_USER + 7;
constexpr UINT PBM_GETPOS = WM_USER + 8;
constexpr UINT PBM_SETBARCOLOR = WM_USER + 9;
constexpr UINT PBM_SETBKCOLOR = 0x2001; // CCM_SETBKCOLOR

// What PBM_GETRANGE fills in.
struct PBRANGE
{
    int iLow;
    int iHigh;
};
using PPBRANGE = PBRANGE*;

class TIVANE_MODULE_API CProgressCtrl : public CWnd
{
    DECLARE_DYNAMIC(CProgressCtrl)
public:
    CProgressCtrl();
    ~CProgressCtrl() override;

    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    void SetRange(short nLower, short nUpper);
    void SetRange32(int nLower, int nUpper);
    void GetRange(int& nLower, int& nUpper) const;
    int GetPos() const;
    int SetPos(int nPos);
    int OffsetPos(int nPos);
    int SetStep(int nStep);
    int StepIt();
    COLORREF SetBarColor(COLORREF clrBar);
    COLORREF SetBkColor(COLORREF clrNew);

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
    QWidget* CreateWidget(QWidget* pParentWidget) override;

private:
    QProgressBar* Bar() const;
    void Show();
    int Clamp(long long nPos) const;

    DWORD m_dwCreateStyle = 0;
    int m_nLower = 0;
    int m_nUpper = 100;
    int m_nPos = 0;
    int m_nStep = 10;
    COLORREF m_clrBar = CLR_DEFAULT;
    COLORREF m_clrBk = CLR_DEFAULT;
};
