// CWnd: a window of the framework over a QWidget. Qt's events become the
// platform's messages, which travel through the window's procedure (so hooks
// that replace it see them all) into WindowProc, OnWndMsg and the handler
// overrides (OnLButtonDown, OnPaint, OnTimer, ...). A handler's base
// implementation calls Default(), which gives the message its default
// handling: the platform's (WM_CLOSE destroys the window, WM_CONTEXTMENU and
// WM_SETCURSOR go to the parent first, a right-button release raises
// WM_CONTEXTMENU, ...) and, for windows over Qt's own widgets (frames, MDI
// areas, controls), Qt's handling of the event.
//
// Kept from the platform: SendMessage runs the procedure at once; PostMessage
// queues (in posting order, through the Qt event loop) and messages posted to
// a window that is destroyed meanwhile are dropped; WM_CHAR carries code page
// 932 bytes, a double-byte character as two messages, lead byte first;
// WM_DESTROY reaches a window before its children, WM_NCDESTROY after them;
// painting happens for invalid areas only, through a CPaintDC that draws on
// the window's own image, and drawing through a CClientDC outside WM_PAINT
// shows without a WM_PAINT.
// Where this differs: a window handle is the CWnd itself; windows over
// Qt's own widgets are painted by Qt (OnPaint is not called for them);
// characters that code page 932 cannot hold are refused with a beep.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/core/String.h"
#include "framework/gdi/GdiDefs.h"
#include "framework/gdi/Icon.h"
#include "framework/win/CmdTarget.h"
#include "framework/win/Messages.h"
#include "framework/win/WinDefs.h"

#include <map>
#include <memory>

class QImage;
class QObject;
class QWidget;
class QEvent;
class CDC;
class CFont;
class CMenu;
class CRgn;
class CScrollBar;
class CFrameWnd;
struct CCreateContext;
struct CWndPrivate;

class TIVANE_MODULE_API CWnd : public CCmdTarget
{
    DECLARE_DYNCREATE(CWnd)
public:
    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;

    static CWnd* FromHandle(HWND hWnd) { return hWnd; }
    static CWnd* FromHandlePermanent(HWND hWnd) { return hWnd; }
    // The window over a widget or over its nearest ancestor that has one.
    static CWnd* FromWidget(const QWidget* pWidget);
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }
    QWidget* GetWidget() const;

    // ---- creation and destruction
    // The class name picks nothing here; the widget comes from CreateWidget.
    virtual BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                        UINT nID, CCreateContext* pContext = nullptr);
    BOOL CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
    // Takes over a widget built elsewhere (a widget that Qt paints).
    BOOL AttachWidget(QWidget* pWidget, CWnd* pParentWnd, UINT nID, DWORD dwStyle);
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual BOOL DestroyWindow();
    // Called after WM_NCDESTROY; windows that delete themselves override it.
    virtual void PostNcDestroy();

    // ---- messages
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL bDeep = TRUE);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Default handling of the message being handled now.
    LRESULT Default();
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // A control's look at a notification it sent its parent; TRUE when handled.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // Keys and posted messages pass here (the window, then its parents up to
    // the top-level window) before they are dispatched.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    static BOOL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg);
    // The message being handled by the innermost window procedure.
    static const MSG* GetCurrentMessage();

    // ---- hierarchy
    CWnd* GetParent() const;
    CWnd* SetParent(CWnd* pWndNewParent);
    CWnd* GetTopLevelParent() const;
    CFrameWnd* GetParentFrame() const;
    CFrameWnd* GetTopLevelFrame() const;
    CWnd* GetOwner() const;
    void SetOwner(CWnd* pOwnerWnd) { m_pOwner = pOwnerWnd; }
    CWnd* GetDlgItem(int nID) const;
    // Makes this object the parent's control nID (AfxSubclassDlgItem).
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    int GetDlgCtrlID() const { return static_cast<int>(m_nID); }
    int SetDlgCtrlID(int nID);
    CWnd* GetWindow(UINT nCmd) const;
    CWnd* GetNextWindow(UINT nFlag = GW_HWNDNEXT) const { return GetWindow(nFlag); }
    BOOL IsChild(const CWnd* pWnd) const;
    // The visible child at the client point that is first in the Z order
    // (a disabled one too), else this window; null outside the client area.
    CWnd* ChildWindowFromPoint(POINT point) const;
    static CWnd* GetDesktopWindow() { return nullptr; }

    // ---- state
    DWORD GetStyle() const { return m_dwStyle; }
    DWORD GetExStyle() const { return m_dwExStyle; }
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    void SetWindowText(LPCSTR lpszString);
    int GetWindowText(LPSTR lpszStringBuf, int nMaxCount) const;
    void GetWindowText(CString& rString) const;
    int GetWindowTextLength() const;
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    CFont* GetFont() const { return m_pFont; }
    void SetRedraw(BOOL bRedraw = TRUE);

    // ---- geometry (client coordinates start at the client area's top left)
    void GetWindowRect(LPRECT lpRect) const;
    void GetClientRect(LPRECT lpRect) const;
    void ClientToScreen(LPPOINT lpPoint) const;
    void ClientToScreen(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const;
    void ScreenToClient(LPRECT lpRect) const;
    void MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const;
    void MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const;
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    void BringWindowToTop();
    BOOL GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const;
    BOOL SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl);

    // ---- painting
    void Invalidate(BOOL bErase = TRUE);
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
    void InvalidateRgn(CRgn* pRgn, BOOL bErase = TRUE);
    void ValidateRect(LPCRECT lpRect);
    void ValidateRgn(CRgn* pRgn);
    void UpdateWindow();
    BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, CRgn* prgnUpdate = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    BOOL GetUpdateRect(LPRECT lpRect, BOOL bErase = FALSE);
    // A device context on the window's client area, to be given back with
    // ReleaseDC; what it draws shows at once.
    CDC* GetDC();
    // The whole window, non-client area included.
    CDC* GetWindowDC();
    int ReleaseDC(CDC* pDC);
    // Painting outside OnPaint's CPaintDC; BeginPaint's context is the
    // window's until EndPaint.
    CDC* BeginPaint(LPPAINTSTRUCT lpPaint);
    void EndPaint(LPPAINTSTRUCT lpPaint);
    // Scrolls the client area's pixels and invalidates what was uncovered.
    void ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect = nullptr, LPCRECT lpClipRect = nullptr);

    // ---- focus, capture, activation
    // WM_MOUSELEAVE once the pointer leaves the window (TME_LEAVE).
    BOOL TrackMouseLeave();
    CWnd* SetFocus();
    static CWnd* GetFocus();
    CWnd* SetCapture();
    static CWnd* GetCapture();
    CWnd* SetActiveWindow();
    static CWnd* GetActiveWindow();
    BOOL SetForegroundWindow();
    static CWnd* GetForegroundWindow() { return GetActiveWindow(); }

    // ---- timers
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer = nullptr);
    BOOL KillTimer(UINT_PTR nIDEvent);

    // ---- window scroll bars (WS_HSCROLL / WS_VSCROLL)
    int SetScrollPos(int nBar, int nPos, BOOL bRedraw = TRUE);
    int GetScrollPos(int nBar) const;
    void SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
    void GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos) const;
    BOOL SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
    BOOL GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL) const;
    void ShowScrollBar(UINT nBar, BOOL bShow = TRUE);
    virtual CScrollBar* GetScrollBarCtrl(int nBar) const;

    // ---- menus
    CMenu* GetMenu() const;
    virtual BOOL SetMenu(CMenu* pMenu);
    virtual void DrawMenuBar();
    // The window's system menu; bRevert makes it anew.
    CMenu* GetSystemMenu(BOOL bRevert) const;

    int MessageBox(LPCSTR lpszText, LPCSTR lpszCaption = nullptr, UINT nType = 0);

    // Lays out the child bars with ids in [nIDFirst, nIDLast] (WM_SIZEPARENT,
    // in creation order) and gives child nIDLeftOver what remains. nFlag:
    // 0, reposQuery (1: the rectangle left, or the bars' total size without
    // bStretch, into lpRectParam, nothing moves) or reposExtra (2: keep
    // lpRectParam's edges free as well). lpRectClient: instead of the client.
    void RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag = 0, LPRECT lpRectParam = nullptr,
                        LPCRECT lpRectClient = nullptr, BOOL bStretch = TRUE);

    // The widget's window procedure slot (GWLP_WNDPROC) and other words.
    LONG_PTR GetWindowLongPtr(int nIndex) const;
    LONG_PTR SetWindowLongPtr(int nIndex, LONG_PTR dwNewLong);

protected:
    // The widget a new window of this class stands on. The default is a plain
    // widget painted through OnPaint.
    virtual QWidget* CreateWidget(QWidget* pParentWidget);
    // The widget that holds the client area (a frame's central widget).
    virtual QWidget* GetClientWidget() const;

public:
    // ---- handlers (their defaults give the message its default handling)
    virtual int OnCreate(LPCREATESTRUCT lpCreateStruct);
    virtual void OnDestroy();
    virtual void OnNcDestroy();
    virtual void OnClose();
    virtual void OnPaint();
    virtual BOOL OnEraseBkgnd(CDC* pDC);
    virtual void OnSize(UINT nType, int cx, int cy);
    virtual void OnMove(int x, int y);
    // Before and after a change of place, size, order or visibility; the
    // default of the second sends WM_SIZE and WM_MOVE.
    virtual void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    virtual void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    virtual void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    virtual int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    virtual void OnSetFocus(CWnd* pOldWnd);
    virtual void OnKillFocus(CWnd* pNewWnd);
    virtual void OnShowWindow(BOOL bShow, UINT nStatus);
    virtual void OnEnable(BOOL bEnable);
    virtual void OnTimer(UINT_PTR nIDEvent);
    virtual void OnMouseMove(UINT nFlags, CPoint point);
    virtual void OnLButtonDown(UINT nFlags, CPoint point);
    virtual void OnLButtonUp(UINT nFlags, CPoint point);
    virtual void OnLButtonDblClk(UINT nFlags, CPoint point);
    virtual void OnRButtonDown(UINT nFlags, CPoint point);
    virtual void OnRButtonUp(UINT nFlags, CPoint point);
    virtual void OnRButtonDblClk(UINT nFlags, CPoint point);
    virtual void OnMButtonDown(UINT nFlags, CPoint point);
    virtual void OnMButtonUp(UINT nFlags, CPoint point);
    virtual void OnMButtonDblClk(UINT nFlags, CPoint point);
    virtual BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    virtual void OnMouseLeave();
    virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnSysChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnContextMenu(CWnd* pWnd, CPoint pos);
    virtual BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    virtual void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    virtual void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    virtual void OnCaptureChanged(CWnd* pWnd);
    virtual void OnCancelMode();
    virtual void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    virtual void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
    virtual void OnSysCommand(UINT nID, LPARAM lParam);
    virtual void OnSettingChange(UINT uFlags, LPCSTR lpszSection);
    // ---- the non-client area: a window that answers WM_NCCALCSIZE with a
    // smaller rectangle has a frame of its own, which it paints (WM_NCPAINT)
    // and hit-tests (WM_NCHITTEST); the mouse over it comes as WM_NCxxx
    // with the hit code and a screen point.
    virtual void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    virtual void OnNcPaint();
    virtual LRESULT OnNcHitTest(CPoint point);
    virtual void OnNcMouseMove(UINT nHitTest, CPoint point);
    virtual void OnNcLButtonDown(UINT nHitTest, CPoint point);
    virtual void OnNcLButtonUp(UINT nHitTest, CPoint point);
    virtual void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    virtual void OnNcRButtonDown(UINT nHitTest, CPoint point);
    virtual void OnNcRButtonUp(UINT nHitTest, CPoint point);

private:
    friend struct CWndPrivate;
    friend CWndPrivate* AfxGetWndPrivate(const CWnd* pWnd);
    friend class CPaintDC;
    friend class CClientDC;
    friend class CWndEventFilter;
    friend LRESULT AfxWndProc(HWND, UINT, WPARAM, LPARAM);
    friend LRESULT SendMessage(HWND, UINT, WPARAM, LPARAM);
    friend BOOL KillTimer(HWND, UINT_PTR);
    friend UINT_PTR SetTimer(HWND, UINT_PTR, UINT, TIMERPROC);
    friend int GetClassName(HWND, LPSTR, int);

    BOOL FinishCreate(QWidget* pWidget, CWnd* pParentWnd, CREATESTRUCT& cs, bool bOwnPaint);
    void DestroyTree();
    void Detach();

    UINT m_nID = 0;
    DWORD m_dwStyle = 0;
    DWORD m_dwExStyle = 0;
    CWnd* m_pOwner = nullptr;
    CFont* m_pFont = nullptr;
    WNDPROC m_pfnWndProc = nullptr;
    LONG_PTR m_userData = 0;
    CMenu* m_pMenu = nullptr;
    std::unique_ptr<CWndPrivate> m_p;
};

// The procedure every window starts with: it hands the message to WindowProc.
LRESULT AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC lpPrevWndFunc, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// The platform's functions over window handles.
LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// With a null window the message goes to the thread (WM_QUIT ends the loop).
BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int nExitCode);
BOOL IsWindow(HWND hWnd);
BOOL IsWindowVisible(HWND hWnd);
BOOL IsWindowEnabled(HWND hWnd);
HWND GetParent(HWND hWnd);
HWND GetFocus();
HWND SetFocus(HWND hWnd);
HWND GetCapture();
HWND SetCapture(HWND hWnd);
TIVANE_MODULE_API BOOL ReleaseCapture();
HWND GetActiveWindow();
LONG_PTR GetWindowLongPtr(HWND hWnd, int nIndex);
LONG_PTR SetWindowLongPtr(HWND hWnd, int nIndex, LONG_PTR dwNewLong);
int GetDlgCtrlID(HWND hWnd);
HWND GetDlgItem(HWND hWnd, int nID);
int GetClassName(HWND hWnd, LPSTR lpClassName, int nMaxCount);
BOOL GetWindowRect(HWND hWnd, LPRECT lpRect);
BOOL GetClientRect(HWND hWnd, LPRECT lpRect);
BOOL InvalidateRect(HWND hWnd, LPCRECT lpRect, BOOL bErase);
BOOL UpdateWindow(HWND hWnd);
UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc);
BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent);
DWORD GetMessagePos();
DWORD GetMessageTime();
// Messages shared by name between modules: 0xC000 and up, the same number
// for the same name (compared without regard to ASCII case).
UINT RegisterWindowMessage(LPCSTR lpString);
TIVANE_MODULE_API void MessageBeep(UINT uType);

// The thread's record of the message being handled (GetCurrentMessage),
// for window procedures that stand in front of AfxWndProc.
MSG& AfxCurrentMessage();

// The queue of posted messages. PeekMessage looks at (and with PM_REMOVE
// takes) the oldest one for the window (null: any) within the range (0, 0:
// any); DispatchMessage hands one to its window procedure.
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
LRESULT DispatchMessage(const MSG* lpMsg);
BOOL TranslateMessage(const MSG* lpMsg);
// Runs the pre-translation of the target window and its parents, then
// dispatches, as the framework's message pump does for one message.
void AfxPumpOneMessage(const MSG& msg);
// Lets the toolkit deliver what it has pending (input, paints, timers).
void AfxPumpPlatformEvents();
