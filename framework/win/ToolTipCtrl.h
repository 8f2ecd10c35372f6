// CToolTipCtrl: the tooltip control, a small top-level window of ours that
// shows a tool's text near the pointer. Tools are windows (TTF_IDISHWND) or
// rectangles of a window; their text is code page 932, a string id, or
// LPSTR_TEXTCALLBACK, answered when the tip is about to show by the tool's
// window through WM_NOTIFY TTN_NEEDTEXT (NMTTDISPINFO: the text in szText,
// a pointer in lpszText, or a string id there).
//
// Kept from the platform: the control sees the mouse only through
// RelayEvent; the tip shows once the pointer has rested on a tool for the
// initial delay (the reshow delay when moving from one tip to the next
// tool), goes after the automatic-pop delay or on any button, and stays
// away until the pointer leaves the tool; an empty text shows nothing;
// TTN_SHOW and TTN_POP tell the tool's window; SetDelayTime(TTDT_AUTOMATIC,
// n) sets initial n, pop 10n and reshow n/5; without TTS_ALWAYSTIP tips show
// only while the tool's window belongs to the active window; notifications
// go to the window that owns the tool (the tool window's parent for window
// tools), with the tool's id; the tip's colours and font are its own
// (TTM_SETTIPBKCOLOR, WM_SETFONT). A tip is one line unless SetMaxTipWidth
// gives a width to wrap at.
// Where this differs: TTF_SUBCLASS, tracking tips and balloons are not
// built; the tip window's text is the text being shown.
#pragma once

#include "framework/win/ControlDefs.h"
#include "framework/win/Wnd.h"

#include <cstdint>
#include <vector>

// ---- styles, messages and notifications
constexpr DWORD TTS_ALWAYSTIP = 0x0001;
constexpr DWORD TTS_NOPREFIX = 0x0002;

constexpr UINT TTF_IDISHWND = 0x0001;
constexpr UINT TTF_CENTERTIP = 0x0002;
constexpr UINT TTF_SUBCLASS = 0x0010;
constexpr UINT TTF_TRANSPARENT = 0x0100;

constexpr DWORD TTDT_AUTOMATIC = 0;
constexpr DWORD TTDT_RESHOW = 1;
constexpr DWORD TTDT_AUTOPOP = 2;
constexpr DWORD TTDT_INITIAL = 3;

constexpr UINT TTM_ACTIVATE = WM_USER + 1;
constexpr UINT TTM_SETDELAYTIME = WM_USER + 3;
constexpr UINT TTM_ADDTOOL = WM_USER + 4;
constexpr UINT TTM_DELTOOL = WM_USER + 5;
constexpr UINT TTM_NEWTOOLRECT = WM_USER + 6;
constexpr UINT TTM_RELAYEVENT = WM_USER + 7;
constexpr UINT TTM_GETTOOLINFO = WM_USER + 8;
constexpr UINT TTM_SETTOOLINFO = WM_USER + 9;
constexpr UINT TTM_GETTEXT = WM_USER + 11;
constexpr UINT TTM_UPDATETIPTEXT = WM_USER + 12;
constexpr UINT TTM_GETTOOLCOUNT = WM_USER + 13;
constexpr UINT TTM_SETTIPBKCOLOR = WM_USER + 19;
constexpr UINT TTM_SETTIPTEXTCOLOR = WM_USER + 20;
constexpr UINT TTM_GETDELAYTIME = WM_USER + 21;
constexpr UINT TTM_GETTIPBKCOLOR = WM_USER + 22;
constexpr UINT TTM_GETTIPTEXTCOLOR = WM_USER + 23;
constexpr UINT TTM_SETMAXTIPWIDTH = WM_USER + 24;
constexpr UINT TTM_GETMAXTIPWIDTH = WM_USER + 25;
constexpr UINT TTM_POP = WM_USER + 28;

constexpr UINT TTN_FIRST = 0U - 520U;
constexpr UINT TTN_GETDISPINFO = TTN_FIRST - 0;
constexpr UINT TTN_NEEDTEXT = TTN_GETDISPINFO;
constexpr UINT TTN_SHOW = TTN_FIRST - 1;
constexpr UINT TTN_POP = TTN_FIRST - 2;

// A tool's text to be asked for when the tip shows.
inline const LPSTR LPSTR_TEXTCALLBACK = reinterpret_cast<LPSTR>(static_cast<intptr_t>(-1));

struct TOOLINFO
{
    UINT cbSize;
    UINT uFlags;
    HWND hwnd;
    UINT_PTR uId;
    RECT rect;
    HINSTANCE hinst;
    LPSTR lpszText;
    LPARAM lParam;
};

struct NMTTDISPINFO
{
    NMHDR hdr;
    LPSTR lpszText;
    char szText[80];
    HINSTANCE hinst;
    UINT uFlags;
    LPARAM lParam;
};
using TOOLTIPTEXT = NMTTDISPINFO;

class CToolTipCtrl : public CWnd
{
    DECLARE_DYNAMIC(CToolTipCtrl)
public:
    CToolTipCtrl();
    ~CToolTipCtrl() override;

    using CWnd::Create;
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);

    void Activate(BOOL bActivate);
    // nIDTool 0 makes pWnd itself the tool; otherwise the tool is a
    // rectangle of pWnd (its client area when lpRectTool is null).
    BOOL AddTool(CWnd* pWnd, LPCSTR lpszText = LPSTR_TEXTCALLBACK, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
    BOOL AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
    void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
    int GetToolCount() const;
    BOOL GetToolInfo(TOOLINFO* pToolInfo, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
    void SetToolInfo(TOOLINFO* pToolInfo);
    void SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect);
    // The tool's own text (not asked for when it is a callback).
    void GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
    void UpdateTipText(LPCSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
    void UpdateTipText(UINT nIDText, CWnd* pWnd, UINT_PTR nIDTool = 0);
    void RelayEvent(LPMSG lpMsg);
    void SetDelayTime(UINT nDelay);
    void SetDelayTime(DWORD dwDuration, int iTime);
    int GetDelayTime(DWORD dwDuration) const;
    void SetTipBkColor(COLORREF clr);
    COLORREF GetTipBkColor() const;
    void SetTipTextColor(COLORREF clr);
    COLORREF GetTipTextColor() const;
    int SetMaxTipWidth(int iWidth);
    int GetMaxTipWidth() const;
    void Pop();

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct Tool
    {
        UINT uFlags = 0;
        HWND hwnd = nullptr;
        UINT_PTR uId = 0;
        RECT rect{};
        HINSTANCE hinst = nullptr;
        bool bCallback = false;
        UINT nTextId = 0; // a string id, when the text is one
        CString strText;
        LPARAM lParam = 0;
    };
    static TOOLINFO Info(CWnd* pWnd, UINT_PTR nIDTool);
    int Find(HWND hwnd, UINT_PTR uId) const;
    int ToolAt(const MSG& msg) const;
    static void SetText(Tool& tool, LPCSTR lpszText);
    void Fill(const Tool& tool, TOOLINFO* pInfo) const;
    CWnd* NotifyTarget(const Tool& tool) const;
    LRESULT Notify(const Tool& tool, UINT nCode);
    // The text to show for a tool, asking for it when it is a callback.
    CString TextOf(const Tool& tool);
    void Show();
    void Hide(bool bSuppress);
    void Paint();

    std::vector<Tool> m_tools;
    bool m_bActive = true;
    int m_nCurrent = -1; // the tool under the pointer
    int m_nShown = -1;   // the tool whose tip shows
    bool m_bSuppressed = false;
    POINT m_ptScreen{0, 0}; // where the pointer last was
    int m_nInitial = 500;
    int m_nAutoPop = 5000;
    int m_nReshow = 100;
    int m_nMaxWidth = -1;
    COLORREF m_crBk;
    COLORREF m_crText;
    HFONT m_hFont = nullptr; // WM_SETFONT's; null: the default GUI font
};
