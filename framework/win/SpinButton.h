// CSpinButtonCtrl: the up-down control ("msctls_updown32"), two arrow
// buttons painted on one widget. A press of an arrow (or, with
// UDS_ARROWKEYS, Up / Down in the buddy) asks the parent first with WM_NOTIFY
// UDN_DELTAPOS (an NMUPDOWN with the position and the proposed change; a
// non-zero answer refuses it), then moves the position, writes it into the
// buddy with UDS_SETBUDDYINT and tells the parent with WM_VSCROLL (WM_HSCROLL
// with UDS_HORZ) SB_THUMBPOSITION, the position in the high word and the
// control as lParam; letting go of the arrow (or key) sends SB_ENDSCROLL.
// Held down, the arrow repeats and steps by the accelerators (UDACCEL: after
// nSec seconds, nInc at a time).
//
// Kept from the platform: the up arrow moves towards the upper end of the
// range, which is below the lower one by default (100 to 0); positions stay
// within the range, or wrap round with UDS_WRAP; SetRange keeps the position
// as it is; with UDS_SETBUDDYINT the position is read back from the buddy's
// text before every step and by GetPos, which answers an error (high word
// non-zero) for a text that is not a number of the range; the buddy shows
// thousands separators unless UDS_NOTHOUSANDS, and base 16 as "0x" and at
// least four upper-case hex digits; UDS_AUTOBUDDY takes the window before it
// in z order, and UDS_ALIGNRIGHT / UDS_ALIGNLEFT put the control at that side
// of its buddy, as high as it, making the buddy narrower by the control's
// width. iDelta is the change asked for (the accelerator's increment, signed
// as the position would move), also when the position wraps round or stays
// at an end of the range, where the parent still hears of the press. Where
// this differs: hot tracking is not drawn.
#pragma once

#include "framework/win/ControlDefs.h"
#include "framework/win/Wnd.h"

#include <vector>

// ---- styles, messages and notifications
constexpr DWORD UDS_WRAP = 0x0001;
constexpr DWORD UDS_SETBUDDYINT = 0x0002;
constexpr DWORD UDS_ALIGNRIGHT = 0x0004;
constexpr DWORD UDS_ALIGNLEFT = 0x0008;
constexpr DWORD UDS_AUTOBUDDY = 0x0010;
constexpr DWORD UDS_ARROWKEYS = 0x0020;
constexpr DWORD UDS_HORZ = 0x0040;
constexpr DWORD UDS_NOTHOUSANDS = 0x0080;
constexpr DWORD UDS_HOTTRACK = 0x0100;

constexpr int UD_MAXVAL = 0x7FFF;
constexpr int UD_MINVAL = -UD_MAXVAL;

constexpr UINT UDM_SETRANGE = WM_USER + 101;
constexpr UINT UDM_GETRANGE = WM_USER + 102;
constexpr UINT UDM_SETPOS = WM_USER + 103;
constexpr UINT UDM_GETPOS = WM_USER + 104;
constexpr UINT UDM_SETBUDDY = WM_USER + 105;
constexpr UINT UDM_GETBUDDY = WM_USER + 106;
constexpr UINT UDM_SETACCEL = WM_USER + 107;
constexpr UINT UDM_GETACCEL = WM_USER + 108;
constexpr UINT UDM_SETBASE = WM_USER + 109;
constexpr UINT UDM_GETBASE = WM_USER + 110;
constexpr UINT UDM_SETRANGE32 = WM_USER + 111;
constexpr UINT UDM_GETRANGE32 = WM_USER + 112;
constexpr UINT UDM_SETPOS32 = WM_USER + 113;
constexpr UINT UDM_GETPOS32 = WM_USER + 114;

constexpr UINT UDN_FIRST = static_cast<UINT>(-721);
constexpr UINT UDN_DELTAPOS = UDN_FIRST - 1;

struct UDACCEL
{
    UINT nSec;
    UINT nInc;
};
using LPUDACCEL = UDACCEL*;

// What UDN_DELTAPOS carries.
struct NMUPDOWN
{
    NMHDR hdr;
    int iPos;
    int iDelta;
};
using LPNMUPDOWN = NMUPDOWN*;

class CSpinButtonCtrl : public CWnd
{
    DECLARE_DYNAMIC(CSpinButtonCtrl)
public:
    CSpinButtonCtrl();
    ~CSpinButtonCtrl() override;

    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    BOOL SetAccel(int nAccel, UDACCEL* pAccel);
    UINT GetAccel(int nAccel, UDACCEL* pAccel) const;
    int SetBase(int nBase);
    UINT GetBase() const;
    CWnd* SetBuddy(CWnd* pWndBuddy);
    CWnd* GetBuddy() const;
    // The position before. GetPos answers it in the low word, an error in
    // the high word (see above).
    int SetPos(int nPos);
    int GetPos() const;
    int SetPos32(int nPos);
    int GetPos32(BOOL* lpbError = nullptr) const;
    void SetRange(short nLower, short nUpper);
    void SetRange32(int nLower, int nUpper);
    DWORD GetRange() const;
    void GetRange(int& lower, int& upper) const;
    void GetRange32(int& lower, int& upper) const;

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;

    // The framework's own, not the platform's: one step of an arrow (bUp:
    // the up or right one) held for nHeldSec seconds, as the widget and the
    // buddy's arrow keys make it; Release sends SB_ENDSCROLL when it is let go.
    void Press(bool bUp, UINT nHeldSec = 0);
    void Release();

protected:
    QWidget* CreateWidget(QWidget* pParentWidget) override;

private:
    bool ReadBuddy(int& nPos) const;
    void WriteBuddy();
    void AttachBuddy(CWnd* pBuddy);
    void DetachBuddy();
    void Notify(UINT code);
    int Clamp(int nPos) const;

    DWORD m_dwCreateStyle = 0;
    int m_nLower = 100; // the platform's default range runs from 100 down to 0
    int m_nUpper = 0;
    int m_nPos = 0;
    int m_nBase = 10;
    CWnd* m_pBuddy = nullptr;
    std::vector<UDACCEL> m_accel{{0, 1}, {2, 5}, {5, 20}};
    bool m_bPressed = false;
};
