/*
 * Keeps the installed hooks in one chain per kind, newest first, and runs them. Keyboard and mouse
 * hooks are fed by a Qt event filter on the application, which exists just while one of those
 * chains has an entry; CBT hooks are fed through AfxCallCbtHooks. Each path goes through CallFrom,
 * which calls a single hook, and that hook decides whether the next one runs by calling
 * CallNextHookEx. Records() owns the hooks while the chains hold plain pointers, and g_nCalling
 * delays freeing a record during a call.
 */
#include "framework/win/Hooks.h"

#include "framework/win/Keys.h"
#include "framework/win/WndPrivate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

// The handle given to callers is the address of this record, so it must be looked up in Records()
// before it is dereferenced.
struct HHOOK__
{
    int idHook;
    HOOKPROC lpfn;
};

namespace
{

// The installed hooks of each kind, the last installed first.
std::vector<HHOOK>& Chain(int idHook)
{
    static std::vector<HHOOK> keyboard;
    static std::vector<HHOOK> mouse;
    static std::vector<HHOOK> cbt;
    switch (idHook)
    {
    case WH_KEYBOARD:
        return keyboard;
    case WH_MOUSE:
        return mouse;
    // Any other kind lands in the CBT chain, so a kind from outside has to be checked first, as
    // SetWindowsHookEx does.
    default:
        return cbt;
    }
}

// Records of removed hooks stay until no hook runs, so a procedure that
// unhooks itself can still pass the event on.
std::vector<std::unique_ptr<HHOOK__>>& Records()
{
    static std::vector<std::unique_ptr<HHOOK__>> records;
    return records;
}
// The depth of hook calls now running. When one hook passes an event to a second it is 2, and
// records may be freed once it is back at 0.
int g_nCalling = 0;

LRESULT CallFrom(int idHook, size_t nFirst, int nCode, WPARAM wParam, LPARAM lParam)
{
    std::vector<HHOOK>& chain = Chain(idHook);
    if (nFirst >= chain.size())
        return 0;
    ++g_nCalling;
    // The procedure may install or remove hooks and so change the chain, which is why nothing
    // taken from the chain is used after this call.
    const LRESULT lResult = chain[nFirst]->lpfn(nCode, wParam, lParam);
    --g_nCalling;
    if (g_nCalling == 0)
    {
        // Forget removed hooks now nothing runs them.
        auto& records = Records();
        records.erase(std::remove_if(records.begin(), records.end(),
                                     [](const auto& p) {
                                         const auto& c = Chain(p->idHook);
                                         return std::find(c.begin(), c.end(), p.get()) == c.end();
                                     }),
                      records.end());
    }
    return lResult;
}

// The keyboard and mouse hooks as one filter over the whole application.
class CHookFilter : public QObject
{
public:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        const QEvent::Type type = pEvent->type();
        const bool bKey = type == QEvent::KeyPress || type == QEvent::KeyRelease;
        const bool bMouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                            type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
        // Qt also delivers input to window objects that are not widgets; letting those through
        // would run the hooks twice for one event.
        if ((!bKey && !bMouse) || !pObject->isWidgetType())
            return false;
        // Qt hands an event its widget did not take on to the parents; the
        // hooks have seen it already.
        if (pEvent == m_pLastEvent && m_lastReceiver && IsAncestor(pObject, m_lastReceiver.data()))
            return false;
        // The event pointer is kept for comparison and is not dereferenced later. The receiver is
        // a QPointer, which turns null if the widget is destroyed in between.
        m_pLastEvent = pEvent;
        m_lastReceiver = pObject;
        auto* pWidget = static_cast<QWidget*>(pObject);
        if (bKey)
            return HookKey(static_cast<QKeyEvent*>(pEvent));
        return HookMouse(pWidget, static_cast<QMouseEvent*>(pEvent));
    }

private:
    static bool IsAncestor(const QObject* pAncestor, const QObject* pObject)
    {
        for (const QObject* p = pObject->parent(); p != nullptr; p = p->parent())
        {
            if (p == pAncestor)
                return true;
        }
        return false;
    }

    static bool HookKey(QKeyEvent* pEvent)
    {
        if (Chain(WH_KEYBOARD).empty())
            return false;
        const UINT vk = AfxVirtualKeyFromQt(pEvent->key(), (pEvent->modifiers() & Qt::KeypadModifier) != 0);
        // A key with no virtual key code goes on to its widget without the hooks hearing of it.
        if (vk == 0)
            return false;
        const bool bUp = pEvent->type() == QEvent::KeyRelease;
        const bool bAlt = (pEvent->modifiers() & Qt::AltModifier) != 0;
        return CallFrom(WH_KEYBOARD, 0, HC_ACTION, vk, AfxKeyLParam(pEvent, bUp, bAlt)) != 0;
    }

    static bool HookMouse(QWidget* pWidget, QMouseEvent* pEvent)
    {
        if (Chain(WH_MOUSE).empty())
            return false;
        UINT message = WM_MOUSEMOVE;
        if (pEvent->type() != QEvent::MouseMove)
        {
            message = AfxButtonMessage(pEvent->type(), pEvent->button());
            if (message == 0)
                return false;
        }
        const QPoint global = pEvent->globalPosition().toPoint();
        // A window holding the capture is reported as the target whatever widget lies under the
        // pointer, and its hit code stays HTCLIENT.
        CWnd* pWnd = CWnd::GetCapture();
        if (pWnd == nullptr)
            pWnd = CWnd::FromWidget(pWidget);
        MOUSEHOOKSTRUCT info{};
        info.pt = POINT{global.x(), global.y()};
        info.hwnd = pWnd;
        info.wHitTestCode = HTCLIENT;
        if (pWnd != nullptr && CWnd::GetCapture() == nullptr && AfxIsLiveWindow(pWnd))
        {
            const int hit = AfxDefaultHitTest(pWnd, CPoint(global.x(), global.y()));
            if (hit != HTCLIENT && hit != HTNOWHERE)
            {
                info.wHitTestCode = static_cast<UINT>(hit);
                // The client and non-client mouse messages run in the same order, so moving the
                // base converts one to the other: WM_LBUTTONDOWN, 0x201, becomes 0x201 - 0x200 +
                // 0xA0 = 0xA1, WM_NCLBUTTONDOWN.
                message = message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
            }
        }
        return CallFrom(WH_MOUSE, 0, HC_ACTION, message, reinterpret_cast<LPARAM>(&info)) != 0;
    }

    const QEvent* m_pLastEvent = nullptr;
    QPointer<QObject> m_lastReceiver;
};

CHookFilter* g_pFilter = nullptr;

void UpdateFilter()
{
    // Must run after every change to a chain. CBT hooks do not count here, as they need no event
    // filter.
    const bool bWanted = !Chain(WH_KEYBOARD).empty() || !Chain(WH_MOUSE).empty();
    if (bWanted && g_pFilter == nullptr && QCoreApplication::instance() != nullptr)
    {
        g_pFilter = new CHookFilter;
        QCoreApplication::instance()->installEventFilter(g_pFilter);
    }
    else if (!bWanted && g_pFilter != nullptr)
    {
        if (QCoreApplication::instance() != nullptr)
            QCoreApplication::instance()->removeEventFilter(g_pFilter);
        delete g_pFilter;
        g_pFilter = nullptr;
    }
}

} // namespace

HHOOK SetWindowsHookEx(int idHook, HOOKPROC lpfn, HINSTANCE, DWORD)
{
    if (lpfn == nullptr || (idHook != WH_KEYBOARD && idHook != WH_MOUSE && idHook != WH_CBT))
        return nullptr;
    // Keyboard and mouse hooks depend on the application object for their filter, so without one
    // they are refused. A CBT hook can be installed earlier.
    if (idHook != WH_CBT && QCoreApplication::instance() == nullptr)
        return nullptr;
    auto record = std::make_unique<HHOOK__>(HHOOK__{idHook, lpfn});
    HHOOK hhk = record.get();
    Records().push_back(std::move(record));
    std::vector<HHOOK>& chain = Chain(idHook);
    chain.insert(chain.begin(), hhk);
    UpdateFilter();
    return hhk;
}

BOOL UnhookWindowsHookEx(HHOOK hhk)
{
    if (hhk == nullptr)
        return FALSE;
    for (int idHook : {WH_KEYBOARD, WH_MOUSE, WH_CBT})
    {
        std::vector<HHOOK>& chain = Chain(idHook);
        auto it = std::find(chain.begin(), chain.end(), hhk);
        if (it == chain.end())
            continue;
        chain.erase(it);
        // Inside a hook call the record is only taken off its chain; CallFrom frees it when the
        // outermost call returns.
        if (g_nCalling == 0)
        {
            auto& records = Records();
            records.erase(
                std::remove_if(records.begin(), records.end(), [hhk](const auto& p) { return p.get() == hhk; }),
                records.end());
        }
        UpdateFilter();
        return TRUE;
    }
    return FALSE;
}

LRESULT CallNextHookEx(HHOOK hhk, int nCode, WPARAM wParam, LPARAM lParam)
{
    if (hhk == nullptr)
        return 0;
    auto& records = Records();
    // Compares addresses before hhk is dereferenced, so a stale handle whose record is gone gives
    // 0.
    const bool bKnown = std::any_of(records.begin(), records.end(), [hhk](const auto& p) { return p.get() == hhk; });
    if (!bKnown)
        return 0;
    std::vector<HHOOK>& chain = Chain(hhk->idHook);
    auto it = std::find(chain.begin(), chain.end(), hhk);
    if (it == chain.end())
        return 0;
    // In a chain C, B, A, a call from B at index 1 runs A at index 2. A call from A gives index 3,
    // which CallFrom answers with 0.
    return CallFrom(hhk->idHook, static_cast<size_t>(it - chain.begin()) + 1, nCode, wParam, lParam);
}

DWORD GetCurrentThreadId()
{
    static std::atomic<DWORD> s_next{1};
    // Numbers are handed out from 1 as threads first ask, and stay fixed for the thread. They are
    // not the operating system's thread ids.
    thread_local const DWORD s_id = s_next++;
    return s_id;
}

LRESULT AfxCallCbtHooks(int nCode, WPARAM wParam, LPARAM lParam)
{
    return CallFrom(WH_CBT, 0, nCode, wParam, lParam);
}
