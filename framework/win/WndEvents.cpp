// Qt's events as the platform's messages.
#include "framework/core/CodePage.h"
#include "framework/win/Cursor.h"
#include "framework/win/Keys.h"
#include "framework/win/WndPrivate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <vector>

namespace
{

CWnd* g_pFocusLost = nullptr; // the window that lost the focus last

// A mouse event over the non-client area: WM_NCHITTEST, then the WM_NCxxx
// message with the hit code and the screen point. False when the point is
// in the client area.
// An answer to WM_MOUSEACTIVATE that discards the press.
bool IsEatingActivation(LRESULT nActivate)
{
    return nActivate == MA_ACTIVATEANDEAT || nActivate == MA_NOACTIVATEANDEAT;
}

bool TranslateNonClientMouse(CWnd* pWnd, QMouseEvent* pEvent, UINT message, bool* pConsumed)
{
    const QPoint global = pEvent->globalPosition().toPoint();
    const LPARAM lScreen = AfxPackPoint(global.x(), global.y());
    const auto hit = static_cast<int>(::SendMessage(pWnd, WM_NCHITTEST, 0, lScreen));
    if (!AfxIsLiveWindow(pWnd))
    {
        *pConsumed = true;
        return true;
    }
    if (hit == HTCLIENT)
        return false;
    *pConsumed = true;
    AfxSetCursorTarget(pWnd);
    ::SendMessage(pWnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(pWnd),
                  MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(hit)), message));
    if (!AfxIsLiveWindow(pWnd))
        return true;
    if (pEvent->type() == QEvent::MouseButtonPress)
    {
        CWnd* pTop = pWnd->GetTopLevelParent();
        const LRESULT nActivate = ::SendMessage(pWnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(pTop),
                                                MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(hit)), message));
        if (!AfxIsLiveWindow(pWnd) || IsEatingActivation(nActivate))
            return true;
    }
    // A disabled window hears of the pointer only through WM_SETCURSOR and
    // its parents' WM_MOUSEACTIVATE, as on the platform.
    if (!pWnd->IsWindowEnabled())
        return true;
    // WM_NCMOUSEMOVE ... WM_NCMBUTTONDBLCLK lie as far below the client
    // messages as WM_NCMOUSEMOVE below WM_MOUSEMOVE.
    const UINT ncMessage = message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
    AfxSendTranslated(pWnd, ncMessage, static_cast<WPARAM>(hit), lScreen);
    return true;
}

bool TranslateMouse(CWnd* pWnd, QMouseEvent* pEvent)
{
    CWndPrivate* p = AfxGetWndPrivate(pWnd);
    QPoint pos = pEvent->position().toPoint() - p->ClientOrigin();
    {
        // A clipped cursor: the window hears of the nearest point inside.
        const QPoint global = pEvent->globalPosition().toPoint();
        const POINT clipped = AfxClipCursorPoint(POINT{global.x(), global.y()});
        pos += QPoint(clipped.x, clipped.y) - global;
    }
    // Buttons as they are after the event, as the platform reports them.
    const WPARAM flags = AfxMouseKeyFlags(pEvent->buttons(), pEvent->modifiers());
    const LPARAM lParam = AfxPackPoint(pos.x(), pos.y());
    UINT message = WM_MOUSEMOVE;
    if (pEvent->type() != QEvent::MouseMove)
    {
        message = AfxButtonMessage(pEvent->type(), pEvent->button());
        if (message == 0)
            return false;
    }
    // The capture takes every event as client input, as on the platform.
    if (!p->nc.isNull() && GetCapture() == nullptr)
    {
        bool bConsumed = false;
        if (TranslateNonClientMouse(pWnd, pEvent, message, &bConsumed))
            return bConsumed;
    }
    AfxSetCursorTarget(pWnd);
    if (GetCapture() == nullptr)
    {
        ::SendMessage(pWnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(pWnd), MAKELPARAM(HTCLIENT, message));
        if (!AfxIsLiveWindow(pWnd))
            return true;
    }
    if (pEvent->type() == QEvent::MouseButtonPress)
    {
        // A click in a window of a frame activates what it belongs to first.
        CWnd* pTop = pWnd->GetTopLevelParent();
        const LRESULT nActivate =
            ::SendMessage(pWnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(pTop), MAKELPARAM(HTCLIENT, message));
        if (!AfxIsLiveWindow(pWnd) || IsEatingActivation(nActivate))
            return true;
    }
    // A disabled window hears nothing, unless it holds the capture.
    if (!pWnd->IsWindowEnabled() && GetCapture() != pWnd)
        return true;
    return AfxSendTranslated(pWnd, message, flags, lParam);
}

} // namespace

LPARAM AfxKeyLParam(const QKeyEvent* pEvent, bool bUp, bool bAlt)
{
    DWORD l = 1;
    l |= (pEvent->nativeScanCode() & 0xFF) << 16;
    if (bAlt)
        l |= 1u << 29;
    if (bUp || pEvent->isAutoRepeat())
        l |= 1u << 30;
    if (bUp)
        l |= 1u << 31;
    return static_cast<LPARAM>(l);
}

namespace
{

// Runs a queued-style message through the pre-translation of the window and
// its parents, then sends it. Returns false when pre-translation took it (an
// accelerator); *pPassToQt is set when its default handling gave it to Qt.
bool PumpKey(CWnd* pWnd, UINT message, WPARAM wParam, LPARAM lParam, bool* pPassToQt)
{
    MSG msg{pWnd, message, wParam, lParam, 0, {0, 0}};
    if (CWnd::WalkPreTranslateTree(nullptr, &msg))
        return false;
    if (!AfxIsLiveWindow(pWnd))
        return false;
    const bool bConsumed = AfxSendTranslated(pWnd, message, wParam, lParam);
    if (!bConsumed && pPassToQt != nullptr)
        *pPassToQt = true;
    return true;
}

// The characters of a text as WM_CHAR bytes; false (and a beep) when code
// page 932 cannot hold the text.
bool SendChars(CWnd* pWnd, const QString& text, UINT message, LPARAM lParam, bool* pPassToQt)
{
    if (text.isEmpty())
        return true;
    bool bLossless = true;
    const CString bytes = FromQString(text, &bLossless);
    if (!bLossless)
    {
        MessageBeep(0);
        return false;
    }
    for (int i = 0; i < bytes.GetLength() && AfxIsLiveWindow(pWnd); ++i)
        PumpKey(pWnd, message, static_cast<BYTE>(bytes[i]), lParam, pPassToQt);
    return true;
}

bool TranslateKey(CWnd* pWnd, QKeyEvent* pEvent)
{
    const bool bUp = pEvent->type() == QEvent::KeyRelease;
    const bool bAlt = (pEvent->modifiers() & Qt::AltModifier) != 0;
    const bool bCtrl = (pEvent->modifiers() & Qt::ControlModifier) != 0;
    const UINT vk = AfxVirtualKeyFromQt(pEvent->key(), (pEvent->modifiers() & Qt::KeypadModifier) != 0);
    const bool bSys = (bAlt && !bCtrl) || vk == VK_F10;
    const LPARAM lParam = AfxKeyLParam(pEvent, bUp, bAlt);
    bool bPassToQt = false;
    if (bUp)
    {
        if (vk != 0)
            PumpKey(pWnd, bSys ? WM_SYSKEYUP : WM_KEYUP, vk, lParam, &bPassToQt);
        return !bPassToQt;
    }
    if (vk != 0)
    {
        bool bDownPassed = false;
        // A key taken as an accelerator makes no characters.
        if (!PumpKey(pWnd, bSys ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, lParam, &bDownPassed))
            return true;
        bPassToQt = bDownPassed;
    }
    if (!AfxIsLiveWindow(pWnd))
        return true;
    bool bCharPassed = false;
    QString text = pEvent->text();
    // Control characters other than the platform's (Enter, Tab, Backspace,
    // Escape and the Ctrl+letter codes) are not characters there.
    if (text.size() == 1 && text[0].unicode() == 0x7F)
        text.clear();
    // A character key with no virtual key ("#", "(") had no key-down to
    // pass on: its character alone decides whether Qt inserts it.
    if (vk == 0 && !text.isEmpty())
        bPassToQt = true;
    SendChars(pWnd, text, bSys ? WM_SYSCHAR : WM_CHAR, lParam, &bCharPassed);
    return !(bPassToQt && (text.isEmpty() || bCharPassed));
}

bool HandlePaint(CWnd* pWnd, CWndPrivate* p, QPaintEvent* pEvent)
{
    const QPoint origin = p->ClientOrigin();
    // What the window system asks for (shown, uncovered, grown) is erased
    // first; what the program invalidated is erased only if it said so.
    const QRegion exposed = (pEvent->region().translated(-origin) - p->requested - p->invalid) & p->ClientQRect();
    if (!exposed.isEmpty())
        p->bErase = true;
    QRegion need = p->invalid;
    need += exposed;
    need &= p->ClientQRect();
    p->requested = QRegion();
    if (!p->nc.isNull() && p->bNcInvalid && p->bRedraw)
    {
        // The frame is painted before the client, as on the platform.
        p->bNcInvalid = false;
        ::SendMessage(pWnd, WM_NCPAINT, 1, 0);
        if (!AfxIsLiveWindow(pWnd))
            return true;
    }
    if (!need.isEmpty() && p->bRedraw)
    {
        p->paintRegion = need;
        p->bInPaint = true;
        p->invalid = QRegion();
        ::SendMessage(pWnd, WM_PAINT, 0, 0);
        if (!AfxIsLiveWindow(pWnd))
            return true;
        p->bInPaint = false;
        p->paintRegion = QRegion();
    }
    QImage& image = p->WindowBacking();
    QPainter painter(p->widget.data());
    for (const QRect& r : pEvent->region())
        painter.drawImage(r, image, r);
    return true;
}

} // namespace

bool AfxSendTranslated(CWnd* pWnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    CWndPrivate::Translation record{message, false};
    CWndPrivate* p = AfxGetWndPrivate(pWnd);
    CWndPrivate::Translation* pSaved = p->pTranslation;
    p->pTranslation = &record;
    const LRESULT result = ::SendMessage(pWnd, message, wParam, lParam);
    if (AfxIsLiveWindow(pWnd))
        p->pTranslation = pSaved;
    if (pResult != nullptr)
        *pResult = result;
    return !record.bPassToQt;
}

CWndEventFilter* CWndEventFilter::Instance()
{
    static CWndEventFilter* s_pFilter = new CWndEventFilter;
    return s_pFilter;
}

bool CWndEventFilter::eventFilter(QObject* pObject, QEvent* pEvent)
{
    CWnd* pWnd = nullptr;
    {
        // Only the widget a window stands on, not its Qt-made children.
        auto* pWidget = qobject_cast<QWidget*>(pObject);
        if (pWidget == nullptr)
            return false;
        pWnd = CWnd::FromWidget(pWidget);
        if (pWnd == nullptr || pWnd->GetWidget() != pWidget || pWnd->m_hWnd == nullptr)
            return false;
    }
    CWndPrivate* p = AfxGetWndPrivate(pWnd);
    if (p->bDestroying)
        return false;
    AfxEventScope scope(pObject);
    const bool bQtWidget = !p->bOwnPaint;
    switch (pEvent->type())
    {
    case QEvent::Paint:
        if (bQtWidget)
            return false;
        return HandlePaint(pWnd, p, static_cast<QPaintEvent*>(pEvent));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return TranslateMouse(pWnd, static_cast<QMouseEvent*>(pEvent));
    case QEvent::Wheel: {
        auto* pWheel = static_cast<QWheelEvent*>(pEvent);
        const QPoint global = pWheel->globalPosition().toPoint();
        const int delta = pWheel->angleDelta().y() != 0 ? pWheel->angleDelta().y() : pWheel->angleDelta().x();
        const WPARAM w = MAKEWPARAM(static_cast<WORD>(AfxMouseKeyFlags(pWheel->buttons(), pWheel->modifiers())),
                                    static_cast<WORD>(static_cast<SHORT>(delta)));
        return AfxSendTranslated(pWnd, WM_MOUSEWHEEL, w, AfxPackPoint(global.x(), global.y()));
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return TranslateKey(pWnd, static_cast<QKeyEvent*>(pEvent));
    case QEvent::InputMethod: {
        auto* pIme = static_cast<QInputMethodEvent*>(pEvent);
        if (bQtWidget)
            return false;
        SendChars(pWnd, pIme->commitString(), WM_CHAR, 1, nullptr);
        return true;
    }
    case QEvent::ContextMenu: {
        auto* pMenuEvent = static_cast<QContextMenuEvent*>(pEvent);
        if (pMenuEvent->reason() == QContextMenuEvent::Mouse && !bQtWidget)
            return true; // raised by the right button's release instead
        const QPoint global = pMenuEvent->globalPos();
        const LPARAM l = pMenuEvent->reason() == QContextMenuEvent::Keyboard ? static_cast<LPARAM>(-1)
                                                                             : AfxPackPoint(global.x(), global.y());
        return AfxSendTranslated(pWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(pWnd), l);
    }
    case QEvent::Resize: {
        p->CalcNonClient(pWnd);
        if (!AfxIsLiveWindow(pWnd))
            return true;
        p->bNcInvalid = !p->nc.isNull();
        p->LayoutBars();
        AfxWindowPosChangedByToolkit(pWnd);
        return false;
    }
    case QEvent::Move:
        AfxWindowPosChangedByToolkit(pWnd);
        return false;
    case QEvent::FocusIn: {
        CWnd* pOld = AfxIsLiveWindow(g_pFocusLost) ? g_pFocusLost : nullptr;
        ::SendMessage(pWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(pOld), 0);
        return false;
    }
    case QEvent::FocusOut: {
        g_pFocusLost = pWnd;
        ::SendMessage(pWnd, WM_KILLFOCUS, reinterpret_cast<WPARAM>(CWnd::GetFocus()), 0);
        return false;
    }
    case QEvent::WindowActivate:
        ::SendMessage(pWnd, WM_ACTIVATE, WA_ACTIVE, 0);
        return false;
    case QEvent::WindowDeactivate:
        ::SendMessage(pWnd, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(CWnd::GetActiveWindow()));
        return false;
    case QEvent::Close:
        pEvent->ignore();
        ::SendMessage(pWnd, WM_CLOSE, 0, 0);
        return true;
    case QEvent::Leave:
        if (p->bTrackLeave)
        {
            p->bTrackLeave = false;
            ::SendMessage(pWnd, WM_MOUSELEAVE, 0, 0);
        }
        return false;
    default:
        return false;
    }
}

LPARAM AfxPackPoint(int x, int y)
{
    return MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(x)), static_cast<WORD>(static_cast<SHORT>(y)));
}

WPARAM AfxMouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    WPARAM w = 0;
    if (buttons & Qt::LeftButton)
        w |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        w |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        w |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier)
        w |= MK_SHIFT;
    if (mods & Qt::ControlModifier)
        w |= MK_CONTROL;
    return w;
}

UINT AfxButtonMessage(QEvent::Type type, Qt::MouseButton button)
{
    int base = 0;
    switch (button)
    {
    case Qt::LeftButton:
        base = WM_LBUTTONDOWN;
        break;
    case Qt::RightButton:
        base = WM_RBUTTONDOWN;
        break;
    case Qt::MiddleButton:
        base = WM_MBUTTONDOWN;
        break;
    default:
        return 0;
    }
    switch (type)
    {
    case QEvent::MouseButtonPress:
        return static_cast<UINT>(base);
    case QEvent::MouseButtonRelease:
        return static_cast<UINT>(base + 1);
    case QEvent::MouseButtonDblClick:
        return static_cast<UINT>(base + 2);
    default:
        return 0;
    }
}
