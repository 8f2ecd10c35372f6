/*
 * Shows a small text window for the tool the pointer rests on, a tool being a whole window or a
 * rectangle in one. Most public methods pack their arguments into a TTM_ message to the control
 * itself, and DefWindowProc does the work on m_tools. Relayed mouse moves choose m_nCurrent and
 * start the show timer; Show then fetches the text and places the window, and Hide or the pop
 * timer takes it away. m_nCurrent and m_nShown are indexes into m_tools, -1 for none.
 * Notifications run the owner's code in the middle of these steps, so Show checks its state again
 * after them.
 */
#include "framework/win/ToolTipCtrl.h"

#include "framework/core/CodePage.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/ControlPrivate.h"
#include "framework/win/PaintDc.h"
#include "framework/win/WndPrivate.h"

#include <QWidget>

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

namespace
{

// Positions in m_tools are handed round as int, with -1 for not found, so the list is kept well
// inside that range.
constexpr size_t kMaxTools = 0x7FFF;
// Delays beyond this are a runaway caller.
constexpr int kMaxDelay = 0x7FFF;
constexpr UINT_PTR kTimerShow = 1;
constexpr UINT_PTR kTimerPop = 2;
// The system's tooltip colours (COLOR_INFOTEXT, COLOR_INFOBK).
constexpr int kColorInfoText = 23;
constexpr int kColorInfoBk = 24;
// Between the frame and the text, and below the pointer's hotspot.
constexpr int kMarginX = 3;
constexpr int kMarginY = 1;
constexpr int kBelowPointer = 20;

bool IsButtonMessage(UINT message)
{
    switch (message)
    {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        return true;
    default:
        return false;
    }
}

} // namespace

// The system colours are read once, here, so an existing tip does not follow a later change of
// them by itself.
CToolTipCtrl::CToolTipCtrl() : m_crBk(GetSysColor(kColorInfoBk)), m_crText(GetSysColor(kColorInfoText)) {}

CToolTipCtrl::~CToolTipCtrl()
{
    // The window goes while this class's DefWindowProc and the tool list still exist; once the
    // base destructor runs, messages would no longer reach them.
    DestroyWindow();
}

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle)
{
    // Whatever style the caller passes, the tip is a popup and starts hidden: WS_CHILD would
    // confine it to its parent, and WS_VISIBLE would show an empty one-pixel window.
    if (!CWnd::CreateEx(0, "tooltips_class32", nullptr, WS_POPUP | (dwStyle & ~(WS_CHILD | WS_VISIBLE)),
                        CRect(0, 0, 1, 1), pParentWnd, 0))
        return FALSE;
    if (QWidget* w = GetWidget())
    {
        QWidget* pOwner = w->parentWidget();
        // Setting the window flags through setParent needs the parent given again, or the tip
        // would lose its owner.
        w->setParent(pOwner, Qt::ToolTip | Qt::FramelessWindowHint);
        w->setAttribute(Qt::WA_ShowWithoutActivating);
        // The tip may lie under the pointer; mouse events pass through it, so the window below
        // goes on getting the moves that are relayed here.
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
        w->hide();
    }
    return TRUE;
}

// Builds the pair (hwnd, uId) by which a tool is found. An id of 0 stands for the window as a
// whole: the pair is then its parent and the window pointer itself. Adding, changing and deleting
// a tool must therefore use the same window and id.
TOOLINFO CToolTipCtrl::Info(CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFO ti{};
    ti.cbSize = sizeof(TOOLINFO);
    ti.hwnd = pWnd;
    ti.uId = nIDTool;
    if (nIDTool == 0 && pWnd != nullptr)
    {
        // A window tool: its parent hears of it, by the window.
        ti.hwnd = pWnd->GetParent();
        ti.uFlags = TTF_IDISHWND;
        ti.uId = reinterpret_cast<UINT_PTR>(pWnd);
    }
    return ti;
}

void CToolTipCtrl::Activate(BOOL bActivate)
{
    SendMessage(TTM_ACTIVATE, static_cast<WPARAM>(bActivate));
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    if (pWnd == nullptr)
        return FALSE;
    // Without a rectangle, a tool with an id covers the client area as it is now; a later resize
    // needs SetToolRect. A window tool keeps an empty rectangle, since ToolAt matches it by window
    // alone.
    TOOLINFO ti = Info(pWnd, nIDTool);
    if (lpRectTool != nullptr)
        ti.rect = *lpRectTool;
    else if (nIDTool != 0)
        pWnd->GetClientRect(&ti.rect);
    ti.lpszText = const_cast<LPSTR>(lpszText);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    // Id 0 is refused because MAKEINTRESOURCE(0) is a null pointer, which SetText would take as no
    // text.
    return nIDText != 0 && AddTool(pWnd, MAKEINTRESOURCE(nIDText), lpRectTool, nIDTool);
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFO ti = Info(pWnd, nIDTool);
    SendMessage(TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&ti));
}

int CToolTipCtrl::GetToolCount() const
{
    return static_cast<int>(const_cast<CToolTipCtrl*>(this)->SendMessage(TTM_GETTOOLCOUNT));
}

BOOL CToolTipCtrl::GetToolInfo(TOOLINFO* pToolInfo, CWnd* pWnd, UINT_PTR nIDTool) const
{
    if (pToolInfo == nullptr)
        return FALSE;
    // Only the key fields are filled in here. The caller must set lpszText beforehand, to null or
    // to a buffer of 80 bytes, because Fill writes through it.
    const TOOLINFO key = Info(pWnd, nIDTool);
    pToolInfo->hwnd = key.hwnd;
    pToolInfo->uId = key.uId;
    return static_cast<BOOL>(
        const_cast<CToolTipCtrl*>(this)->SendMessage(TTM_GETTOOLINFO, 0, reinterpret_cast<LPARAM>(pToolInfo)));
}

void CToolTipCtrl::SetToolInfo(TOOLINFO* pToolInfo)
{
    SendMessage(TTM_SETTOOLINFO, 0, reinterpret_cast<LPARAM>(pToolInfo));
}

void CToolTipCtrl::SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect)
{
    if (lpRect == nullptr)
        return;
    TOOLINFO ti = Info(pWnd, nIDTool);
    ti.rect = *lpRect;
    SendMessage(TTM_NEWTOOLRECT, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool) const
{
    str.Empty();
    // A callback tool gives an empty string here: its owner is asked only when the text is needed
    // for display, in TextOf.
    const int i = Find(Info(pWnd, nIDTool).hwnd, Info(pWnd, nIDTool).uId);
    if (i < 0)
        return;
    const Tool& tool = m_tools[static_cast<size_t>(i)];
    if (tool.nTextId != 0)
        str.LoadString(tool.nTextId);
    else if (!tool.bCallback)
        str = tool.strText;
}

void CToolTipCtrl::UpdateTipText(LPCSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool)
{
    TOOLINFO ti = Info(pWnd, nIDTool);
    ti.lpszText = const_cast<LPSTR>(lpszText);
    SendMessage(TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::UpdateTipText(UINT nIDText, CWnd* pWnd, UINT_PTR nIDTool)
{
    UpdateTipText(MAKEINTRESOURCE(nIDText), pWnd, nIDTool);
}

void CToolTipCtrl::RelayEvent(LPMSG lpMsg)
{
    SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(lpMsg));
}

void CToolTipCtrl::SetDelayTime(UINT nDelay)
{
    SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, static_cast<LPARAM>(nDelay));
}

void CToolTipCtrl::SetDelayTime(DWORD dwDuration, int iTime)
{
    SendMessage(TTM_SETDELAYTIME, dwDuration, iTime);
}

int CToolTipCtrl::GetDelayTime(DWORD dwDuration) const
{
    return static_cast<int>(const_cast<CToolTipCtrl*>(this)->SendMessage(TTM_GETDELAYTIME, dwDuration));
}

void CToolTipCtrl::SetTipBkColor(COLORREF clr)
{
    SendMessage(TTM_SETTIPBKCOLOR, clr);
}

COLORREF CToolTipCtrl::GetTipBkColor() const
{
    return static_cast<COLORREF>(const_cast<CToolTipCtrl*>(this)->SendMessage(TTM_GETTIPBKCOLOR));
}

void CToolTipCtrl::SetTipTextColor(COLORREF clr)
{
    SendMessage(TTM_SETTIPTEXTCOLOR, clr);
}

COLORREF CToolTipCtrl::GetTipTextColor() const
{
    return static_cast<COLORREF>(const_cast<CToolTipCtrl*>(this)->SendMessage(TTM_GETTIPTEXTCOLOR));
}

int CToolTipCtrl::SetMaxTipWidth(int iWidth)
{
    return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, iWidth));
}

int CToolTipCtrl::GetMaxTipWidth() const
{
    return static_cast<int>(const_cast<CToolTipCtrl*>(this)->SendMessage(TTM_GETMAXTIPWIDTH));
}

void CToolTipCtrl::Pop()
{
    SendMessage(TTM_POP);
}

// The pair is unique in the list because TTM_ADDTOOL refuses one that is already there.
int CToolTipCtrl::Find(HWND hwnd, UINT_PTR uId) const
{
    for (size_t i = 0; i < m_tools.size(); ++i)
        if (m_tools[i].hwnd == hwnd && m_tools[i].uId == uId)
            return static_cast<int>(i);
    return -1;
}

// The message's point is in client coordinates of its window, as are the tools' rectangles. Where
// rectangles overlap, the tool added first wins; the right and bottom edges do not belong to a
// rectangle.
int CToolTipCtrl::ToolAt(const MSG& msg) const
{
    const POINT pt{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    for (size_t i = 0; i < m_tools.size(); ++i)
    {
        const Tool& tool = m_tools[i];
        if (tool.uFlags & TTF_IDISHWND)
        {
            if (reinterpret_cast<HWND>(tool.uId) == msg.hwnd)
                return static_cast<int>(i);
        }
        else if (tool.hwnd == msg.hwnd && CRect(tool.rect).PtInRect(pt))
            return static_cast<int>(i);
    }
    return -1;
}

// Leaves at most one source of text set: the callback flag, a string id or the text itself. A null
// text leaves none, and Show then displays nothing for the tool.
void CToolTipCtrl::SetText(Tool& tool, LPCSTR lpszText)
{
    tool.bCallback = lpszText == LPSTR_TEXTCALLBACK;
    tool.nTextId = 0;
    tool.strText.Empty();
    if (tool.bCallback || lpszText == nullptr)
        return;
    if (IS_INTRESOURCE(lpszText))
        tool.nTextId = static_cast<UINT>(reinterpret_cast<UINT_PTR>(lpszText));
    else
        tool.strText = lpszText;
}

void CToolTipCtrl::Fill(const Tool& tool, TOOLINFO* pInfo) const
{
    pInfo->uFlags = tool.uFlags;
    pInfo->hwnd = tool.hwnd;
    pInfo->uId = tool.uId;
    pInfo->rect = tool.rect;
    pInfo->hinst = tool.hinst;
    pInfo->lParam = tool.lParam;
    // The text goes into the caller's buffer, which the platform expects
    // to hold 80 bytes; callbacks and string ids come back as they were.
    if (tool.bCallback)
        pInfo->lpszText = LPSTR_TEXTCALLBACK;
    else if (tool.nTextId != 0)
        pInfo->lpszText = const_cast<LPSTR>(MAKEINTRESOURCE(tool.nTextId));
    else if (pInfo->lpszText != nullptr && !IS_INTRESOURCE(pInfo->lpszText) && pInfo->lpszText != LPSTR_TEXTCALLBACK)
    {
        // A longer text is cut: one of 100 characters gives 79, and the nul takes the last of the
        // 80 bytes.
        const int n = std::min(tool.strText.GetLength(), 79);
        memcpy(pInfo->lpszText, tool.strText.GetString(), static_cast<size_t>(n));
        pInfo->lpszText[n] = '\0';
    }
}

// A tool can outlive its window, so the pointer is checked before each notification; a dead one
// means nobody is told.
CWnd* CToolTipCtrl::NotifyTarget(const Tool& tool) const
{
    return AfxIsLiveWindow(tool.hwnd) ? tool.hwnd : nullptr;
}

LRESULT CToolTipCtrl::Notify(const Tool& tool, UINT nCode)
{
    CWnd* pTarget = NotifyTarget(tool);
    if (pTarget == nullptr)
        return 0;
    NMHDR hdr{this, tool.uId, nCode};
    return ::SendMessage(pTarget, WM_NOTIFY, static_cast<WPARAM>(tool.uId), reinterpret_cast<LPARAM>(&hdr));
}

CString CToolTipCtrl::TextOf(const Tool& tool)
{
    CString str;
    if (tool.nTextId != 0)
    {
        str.LoadString(tool.nTextId);
        return str;
    }
    if (!tool.bCallback)
        return tool.strText;
    CWnd* pTarget = NotifyTarget(tool);
    if (pTarget == nullptr)
        return str;
    NMTTDISPINFO di{};
    di.hdr = NMHDR{this, tool.uId, TTN_NEEDTEXT};
    // The text pointer starts at the zeroed szText, so a handler may fill that buffer, point to
    // its own string or give a string id. One that does nothing leaves an empty text.
    di.lpszText = di.szText;
    di.hinst = tool.hinst;
    di.uFlags = tool.uFlags;
    di.lParam = tool.lParam;
    ::SendMessage(pTarget, WM_NOTIFY, static_cast<WPARAM>(tool.uId), reinterpret_cast<LPARAM>(&di));
    if (di.lpszText == nullptr || di.lpszText == LPSTR_TEXTCALLBACK)
        return str;
    if (di.lpszText == di.szText)
        str = CString(di.szText, static_cast<int>(strnlen(di.szText, sizeof(di.szText))));
    else if (IS_INTRESOURCE(di.lpszText))
        str.LoadString(static_cast<UINT>(reinterpret_cast<UINT_PTR>(di.lpszText)));
    else
        str = di.lpszText;
    return str;
}

void CToolTipCtrl::Show()
{
    if (m_nCurrent < 0 || m_nCurrent >= static_cast<int>(m_tools.size()))
        return;
    // A copy, not a reference: the TTN_NEEDTEXT handler may add or delete tools, which can move
    // the elements of m_tools.
    const Tool key = m_tools[static_cast<size_t>(m_nCurrent)];
    CWnd* pToolWnd = (key.uFlags & TTF_IDISHWND) ? reinterpret_cast<CWnd*>(key.uId) : key.hwnd;
    if (!AfxIsLiveWindow(pToolWnd))
        return;
    // Without TTS_ALWAYSTIP, a tool shows its tip only while its top-level window is the active
    // one.
    if (!(GetStyle() & TTS_ALWAYSTIP) && CWnd::GetActiveWindow() != pToolWnd->GetTopLevelParent())
        return;
    const CString str = TextOf(key);
    // The answer may have changed the tools, or ended the control.
    if (!AfxIsLiveWindow(this) || str.IsEmpty())
        return;
    // The tool must still exist, at the same index, and still be the current one; otherwise the
    // text just fetched may belong to a tool the pointer has left.
    const int nTool = Find(key.hwnd, key.uId);
    if (nTool < 0 || nTool != m_nCurrent || !AfxIsLiveWindow(pToolWnd))
        return;
    // The window text is where the tip's text is kept; Paint reads it back from there.
    SetWindowText(str);

    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont* pFont = m_hFont != nullptr ? CFont::FromHandle(m_hFont) : nullptr;
    if (pFont != nullptr && pFont->GetSafeHandle() != nullptr)
        dc.SelectObject(pFont);
    else
        dc.SelectStockObject(DEFAULT_GUI_FONT);
    UINT fmt = DT_CALCRECT | ((GetStyle() & TTS_NOPREFIX) ? DT_NOPREFIX : 0);
    // With a maximum width the text wraps within it and the rectangle grows downwards; with -1 it
    // is measured as a single line.
    CRect text(0, 0, m_nMaxWidth > 0 ? m_nMaxWidth : 0, 0);
    fmt |= m_nMaxWidth >= 0 ? DT_WORDBREAK : DT_SINGLELINE;
    dc.DrawText(str, &text, fmt);
    // Room for the one-pixel frame and the margin on both sides: a text of 60 by 13 gives a window
    // of 68 by 17. Paint deflates by the same amounts and must use the same font and format, or
    // the text would be clipped.
    const int cx = text.Width() + 2 * (1 + kMarginX);
    const int cy = text.Height() + 2 * (1 + kMarginY);

    POINT at{m_ptScreen.x, m_ptScreen.y + kBelowPointer};
    if (key.uFlags & TTF_CENTERTIP)
    {
        CRect rcTool = key.rect;
        if (key.uFlags & TTF_IDISHWND)
            pToolWnd->GetClientRect(&rcTool);
        pToolWnd->ClientToScreen(&rcTool);
        // A centred tip hangs from the tool's bottom edge and ignores the pointer's position.
        at = POINT{rcTool.CenterPoint().x - cx / 2, rcTool.bottom};
    }
    // Set before TTN_SHOW is sent, so that a handler which pops the tip resets it through Hide and
    // the check below notices.
    m_nShown = nTool;
    SetWindowPos(HWND_TOPMOST, at.x, at.y, cx, cy, SWP_NOACTIVATE);
    // The window is placed first, so a TTN_SHOW handler may move it.
    Notify(m_tools[static_cast<size_t>(nTool)], TTN_SHOW);
    if (!AfxIsLiveWindow(this) || m_nShown != nTool)
        return;
    ShowWindow(SW_SHOWNOACTIVATE);
    Invalidate();
    SetTimer(kTimerPop, static_cast<UINT>(m_nAutoPop), nullptr);
}

// bSuppress keeps the tip away while the pointer stays on the same tool, as after a click or when
// its time has run out. Moving to another tool calls Hide(false), which lifts this. The timers
// stop even when no tip is on show, so a pending one is cancelled too.
void CToolTipCtrl::Hide(bool bSuppress)
{
    KillTimer(kTimerShow);
    KillTimer(kTimerPop);
    m_bSuppressed = bSuppress;
    const int nShown = m_nShown;
    if (nShown < 0)
        return;
    // Cleared before the owner is told, so that a TTN_POP handler which calls Pop finds nothing on
    // show and no second notification goes out.
    m_nShown = -1;
    ShowWindow(SW_HIDE);
    if (nShown < static_cast<int>(m_tools.size()))
        Notify(m_tools[static_cast<size_t>(nShown)], TTN_POP);
}

void CToolTipCtrl::Paint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, m_crBk);
    CBrush frame(GetSysColor(COLOR_WINDOWTEXT));
    dc.FrameRect(&rc, &frame);
    CFont* pFont = m_hFont != nullptr ? CFont::FromHandle(m_hFont) : nullptr;
    CFont* pOldFont = pFont != nullptr && pFont->GetSafeHandle() != nullptr
                          ? dc.SelectObject(pFont)
                          : static_cast<CFont*>(dc.SelectStockObject(DEFAULT_GUI_FONT));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_crText);
    CString str;
    GetWindowText(str);
    rc.DeflateRect(1 + kMarginX, 1 + kMarginY);
    const UINT fmt =
        ((GetStyle() & TTS_NOPREFIX) ? DT_NOPREFIX : 0) | (m_nMaxWidth >= 0 ? DT_WORDBREAK : DT_SINGLELINE);
    dc.DrawText(str, &rc, fmt);
    dc.SelectObject(pOldFont);
}

LRESULT CToolTipCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case TTM_ACTIVATE:
        // Clearing m_nCurrent as well makes the first move after reactivation count as entering
        // the tool, which starts the delay afresh.
        m_bActive = wParam != 0;
        if (!m_bActive)
        {
            Hide(false);
            m_nCurrent = -1;
        }
        return 0;
    case TTM_SETDELAYTIME: {
        // Only the low word counts, read as a signed 16-bit number: -1 asks for the defaults, and
        // 40000 becomes -25536 and does the same.
        const int ms = static_cast<int>(static_cast<short>(LOWORD(lParam)));
        const int t = ms < 0 ? 500 : std::min(ms, kMaxDelay);
        switch (wParam)
        {
        // One time sets all three: 1000 gives 1000 before showing, 10000 on show and 200 between
        // tools. A negative one gives 500, 5000 and 100, the defaults the single settings below
        // use too.
        case TTDT_AUTOMATIC:
            m_nInitial = t;
            m_nAutoPop = std::min(t * 10, kMaxDelay);
            m_nReshow = t / 5;
            break;
        case TTDT_INITIAL:
            m_nInitial = t;
            break;
        case TTDT_AUTOPOP:
            m_nAutoPop = ms < 0 ? 5000 : t;
            break;
        case TTDT_RESHOW:
            m_nReshow = ms < 0 ? 100 : t;
            break;
        default:
            break;
        }
        return 0;
    }
    case TTM_GETDELAYTIME:
        switch (wParam)
        {
        case TTDT_AUTOPOP:
            return m_nAutoPop;
        case TTDT_RESHOW:
            return m_nReshow;
        default:
            return m_nInitial;
        }
    case TTM_ADDTOOL: {
        auto* pInfo = reinterpret_cast<const TOOLINFO*>(lParam);
        // Besides a null pointer and a full list, a pair of window and id already in the list is
        // refused; TTM_SETTOOLINFO is the way to change such a tool.
        if (pInfo == nullptr || m_tools.size() >= kMaxTools || Find(pInfo->hwnd, pInfo->uId) >= 0)
            return FALSE;
        Tool tool;
        tool.uFlags = pInfo->uFlags;
        tool.hwnd = pInfo->hwnd;
        tool.uId = pInfo->uId;
        tool.rect = pInfo->rect;
        tool.hinst = pInfo->hinst;
        tool.lParam = pInfo->lParam;
        SetText(tool, pInfo->lpszText);
        m_tools.push_back(std::move(tool));
        return TRUE;
    }
    case TTM_DELTOOL: {
        auto* pInfo = reinterpret_cast<const TOOLINFO*>(lParam);
        const int i = pInfo != nullptr ? Find(pInfo->hwnd, pInfo->uId) : -1;
        if (i < 0)
            return 0;
        Hide(false);
        // Erasing shifts the later tools down by one, so a kept index could name a neighbour; the
        // next relayed move looks the tool up again.
        m_nCurrent = -1;
        m_tools.erase(m_tools.begin() + i);
        return 0;
    }
    case TTM_NEWTOOLRECT:
    case TTM_UPDATETIPTEXT:
    case TTM_SETTOOLINFO: {
        auto* pInfo = reinterpret_cast<const TOOLINFO*>(lParam);
        const int i = pInfo != nullptr ? Find(pInfo->hwnd, pInfo->uId) : -1;
        if (i < 0)
            return 0;
        // The three messages share the lookup: TTM_NEWTOOLRECT changes the rectangle,
        // TTM_UPDATETIPTEXT the text, and TTM_SETTOOLINFO both as well as the flags, hinst and
        // lParam. The key pair stays as it was.
        Tool& tool = m_tools[static_cast<size_t>(i)];
        if (message != TTM_UPDATETIPTEXT)
            tool.rect = pInfo->rect;
        if (message != TTM_NEWTOOLRECT)
            SetText(tool, pInfo->lpszText);
        if (message == TTM_SETTOOLINFO)
        {
            tool.uFlags = pInfo->uFlags;
            tool.hinst = pInfo->hinst;
            tool.lParam = pInfo->lParam;
        }
        // A tip on show takes its new text at once.
        if (i == m_nShown && message != TTM_NEWTOOLRECT)
        {
            // Fetching the text may call the owner, who may destroy this control, hence the check
            // before the window is touched.
            const CString str = TextOf(tool);
            if (AfxIsLiveWindow(this))
            {
                SetWindowText(str);
                Invalidate();
            }
        }
        return 0;
    }
    case TTM_GETTOOLINFO: {
        auto* pInfo = reinterpret_cast<TOOLINFO*>(lParam);
        const int i = pInfo != nullptr ? Find(pInfo->hwnd, pInfo->uId) : -1;
        if (i < 0)
            return FALSE;
        Fill(m_tools[static_cast<size_t>(i)], pInfo);
        return TRUE;
    }
    case TTM_GETTEXT: {
        auto* pInfo = reinterpret_cast<TOOLINFO*>(lParam);
        const int i = pInfo != nullptr ? Find(pInfo->hwnd, pInfo->uId) : -1;
        if (i < 0 || pInfo->lpszText == nullptr)
            return 0;
        CString str;
        const Tool& tool = m_tools[static_cast<size_t>(i)];
        if (tool.nTextId != 0)
            str.LoadString(tool.nTextId);
        else if (!tool.bCallback)
            str = tool.strText;
        // The same limit as in Fill: the caller's buffer must hold 80 bytes, since no size comes
        // with the message.
        const int n = std::min(str.GetLength(), 79);
        memcpy(pInfo->lpszText, str.GetString(), static_cast<size_t>(n));
        pInfo->lpszText[n] = '\0';
        return 0;
    }
    case TTM_GETTOOLCOUNT:
        return static_cast<LRESULT>(m_tools.size());
    case TTM_SETTIPBKCOLOR:
        // Keeps the three colour bytes and drops the high byte, so the getter may answer with less
        // than was set.
        m_crBk = static_cast<COLORREF>(wParam) & 0xFFFFFF;
        Invalidate();
        return 0;
    case TTM_SETTIPTEXTCOLOR:
        m_crText = static_cast<COLORREF>(wParam) & 0xFFFFFF;
        Invalidate();
        return 0;
    case TTM_GETTIPBKCOLOR:
        return static_cast<LRESULT>(m_crBk);
    case TTM_GETTIPTEXTCOLOR:
        return static_cast<LRESULT>(m_crText);
    case TTM_SETMAXTIPWIDTH: {
        const int old = m_nMaxWidth;
        // Every negative width is stored as -1, which Show and Paint take as a single line without
        // wrapping.
        m_nMaxWidth = static_cast<int>(lParam) < 0 ? -1 : std::min(static_cast<int>(lParam), 0x7FFF);
        return old;
    }
    case TTM_GETMAXTIPWIDTH:
        return m_nMaxWidth;
    case TTM_POP:
        Hide(false);
        return 0;
    case TTM_RELAYEVENT: {
        auto* pMsg = reinterpret_cast<const MSG*>(lParam);
        if (pMsg == nullptr || !m_bActive || !AfxIsLiveWindow(pMsg->hwnd))
            return 0;
        if (IsButtonMessage(pMsg->message))
        {
            // A click hides the tip and cancels a pending one; it stays away until the pointer
            // moves to another tool or off this one.
            Hide(true);
            return 0;
        }
        if (pMsg->message != WM_MOUSEMOVE)
            return 0;
        POINT pt{GET_X_LPARAM(pMsg->lParam), GET_Y_LPARAM(pMsg->lParam)};
        pMsg->hwnd->ClientToScreen(&pt);
        // Kept for Show, which runs later from the timer and places the tip by the last position
        // relayed.
        m_ptScreen = pt;
        const int nTool = ToolAt(*pMsg);
        // On a change of tool the old tip goes and a new delay starts. On the same tool, each move
        // restarts the initial delay while no tip is on show, so the tip appears only once the
        // pointer rests.
        if (nTool != m_nCurrent)
        {
            // Read before Hide clears m_nShown: going straight from a tool with its tip on show to
            // the next one uses the shorter reshow delay.
            const bool bWasShown = m_nShown >= 0;
            Hide(false);
            m_nCurrent = nTool;
            if (nTool >= 0)
                SetTimer(kTimerShow, static_cast<UINT>(bWasShown ? m_nReshow : m_nInitial), nullptr);
        }
        else if (nTool >= 0 && m_nShown < 0 && !m_bSuppressed)
            SetTimer(kTimerShow, static_cast<UINT>(m_nInitial), nullptr);
        return 0;
    }
    case WM_TIMER:
        if (wParam == kTimerShow)
        {
            // Timers repeat until killed, and this one is meant to fire once for each rest of the
            // pointer.
            KillTimer(kTimerShow);
            if (m_bActive && m_nShown < 0 && !m_bSuppressed)
                Show();
            return 0;
        }
        if (wParam == kTimerPop)
        {
            // Suppressed, or the next small move over the same tool would bring the tip back.
            Hide(true);
            return 0;
        }
        return CWnd::DefWindowProc(message, wParam, lParam);
    case WM_SETFONT:
        // Only the handle is stored, so the font must stay alive as long as the tip uses it. A tip
        // already on show keeps its size; the next Show measures with the new font.
        m_hFont = reinterpret_cast<HFONT>(wParam);
        if (lParam != 0)
            Invalidate();
        return 0;
    case WM_GETFONT:
        // The platform's tips answer with the font they draw in.
        return reinterpret_cast<LRESULT>(m_hFont != nullptr ? m_hFont : ::GetStockObject(DEFAULT_GUI_FONT));
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
        // Paint fills the whole client area, so erasing it first would only cause flicker.
        return TRUE;
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
