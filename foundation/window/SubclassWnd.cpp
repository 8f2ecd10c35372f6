/*
 * Leads a window's messages through a chain of hook objects. A map holds each window's newest
 * hook; SubclassWndProc looks it up and calls its WindowProc, and the message travels along
 * m_pNext until the oldest hook calls the saved procedure. All hooks of one window carry the same
 * saved procedure, so whichever is removed last can put it back.
 */
#include "foundation/window/SubclassWnd.h"

#include "framework/win/WinApp.h"

#include <unordered_map>

IMPLEMENT_DYNAMIC(CSubclassWnd, CObject)
IMPLEMENT_DYNAMIC(CBarWindowHook, CSubclassWnd)

namespace
{

// Window -> newest hook. Used from the user-interface thread only.
std::unordered_map<HWND, CSubclassWnd*>& SubclassMap()
{
    static std::unordered_map<HWND, CSubclassWnd*> s_map;
    return s_map;
}

} // namespace

CSubclassWnd* CSubclassWnd::GetHeadHook(HWND hWnd)
{
    auto it = SubclassMap().find(hWnd);
    return it != SubclassMap().end() ? it->second : nullptr;
}

BOOL CSubclassWnd::HookWindow(HWND hWnd)
{
    auto& map = SubclassMap();
    if (hWnd != nullptr)
    {
        // A hook serves one window at a time, so it leaves its old chain first; otherwise that
        // chain would run on into the new one.
        if (m_hWnd != nullptr)
            HookWindow(static_cast<HWND>(nullptr));
        CSubclassWnd* pHead = GetHeadHook(hWnd);
        m_pNext = pHead;
        map[hWnd] = this;
        if (pHead != nullptr)
        {
            // Taken from the older hook, because the window's current procedure is already
            // SubclassWndProc; saving that would make the end of the chain call itself.
            m_pOldWndProc = pHead->m_pOldWndProc;
        }
        else
        {
            m_pOldWndProc = reinterpret_cast<WNDPROC>(
                ::SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassWndProc)));
        }
        m_hWnd = hWnd;
        return TRUE;
    }
    if (m_hWnd == nullptr)
        return TRUE;
    CSubclassWnd* pHead = GetHeadHook(m_hWnd);
    if (pHead == this)
    {
        if (m_pNext != nullptr)
        {
            map[m_hWnd] = m_pNext;
        }
        else
        {
            map.erase(m_hWnd);
            ::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pOldWndProc));
        }
    }
    else
    {
        // A newer hook stands before this one: that neighbour is linked past it, and the map and
        // the window's procedure stay as they are.
        for (CSubclassWnd* p = pHead; p != nullptr; p = p->m_pNext)
        {
            if (p->m_pNext == this)
            {
                p->m_pNext = m_pNext;
                break;
            }
        }
    }
    m_hWnd = nullptr;
    m_pOldWndProc = nullptr;
    m_pNext = nullptr;
    return TRUE;
}

LRESULT CSubclassWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pNext != nullptr)
        return m_pNext->WindowProc(message, wParam, lParam);
    return ::CallWindowProc(m_pOldWndProc, m_hWnd, message, wParam, lParam);
}

LRESULT SubclassWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG& current = AfxCurrentMessage();
    // Sent messages nest, so the outer message is put back once the inner one is done.
    const MSG saved = current;
    current.hwnd = hWnd;
    current.message = message;
    current.wParam = wParam;
    current.lParam = lParam;
    LRESULT result = 0;
    CSubclassWnd* pHead = CSubclassWnd::GetHeadHook(hWnd);
    if (pHead == nullptr)
    {
        result = ::DefWindowProc(hWnd, message, wParam, lParam);
    }
    else if (message == WM_NCDESTROY)
    {
        // Read before the loop, because removing a hook clears its saved procedure.
        const WNDPROC pfnOwn = pHead->m_pOldWndProc;
        while (CSubclassWnd* p = CSubclassWnd::GetHeadHook(hWnd))
            p->HookWindow(static_cast<HWND>(nullptr));
        result = ::CallWindowProc(pfnOwn, hWnd, message, wParam, lParam);
    }
    else
    {
        result = pHead->WindowProc(message, wParam, lParam);
    }
    current = saved;
    return result;
}

LRESULT CBarWindowHook::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* pMain = AfxGetMainWnd();
    // DDE messages and context menus end here; a move is also passed down the chain.
    if (message >= WM_DDE_FIRST && message <= WM_DDE_LAST)
        return pMain != nullptr ? ::SendMessage(pMain, message, wParam, lParam) : 0;
    if (message == WM_MOVE && pMain != nullptr)
        ::SendMessage(pMain, WM_SIZEPARENT, 0, 0);
    if (message == WM_CONTEXTMENU)
    {
        ::SendMessage(m_hWndTarget, message, wParam, lParam);
        return 0;
    }
    return CSubclassWnd::WindowProc(message, wParam, lParam);
}
