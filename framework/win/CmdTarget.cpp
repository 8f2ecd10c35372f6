#include "framework/win/CmdTarget.h"

#include "framework/win/CmdUI.h"
#include "framework/win/Cursor.h"
#include "framework/win/Messages.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const CCmdMap* CCmdTarget::GetThisCommandMap()
{
    static const CCmdMap map{nullptr, {}};
    return &map;
}

namespace
{

bool Matches(const CCmdEntry& e, UINT nID, int nCode)
{
    if (nID < e.nID || nID > e.nLastID)
        return false;
    if (nCode == CN_UPDATE_COMMAND_UI)
        return e.kind == CCmdEntry::Update;
    if (HIWORD(static_cast<DWORD>(nCode)) == WM_NOTIFY)
        return e.kind == CCmdEntry::Notify && LOWORD(static_cast<DWORD>(nCode)) == LOWORD(static_cast<DWORD>(e.nCode));
    return e.kind == CCmdEntry::Command && e.nCode == nCode;
}

} // namespace

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    for (const CCmdMap* pMap = GetCommandMap(); pMap != nullptr;
         pMap = pMap->pfnGetBaseMap != nullptr ? pMap->pfnGetBaseMap() : nullptr)
    {
        for (const CCmdEntry& e : pMap->entries)
        {
            if (!Matches(e, nID, nCode))
                continue;
            if (pHandlerInfo != nullptr)
            {
                pHandlerInfo->pTarget = this;
                return TRUE;
            }
            if (nCode == CN_UPDATE_COMMAND_UI)
            {
                auto* pCmdUI = static_cast<CCmdUI*>(pExtra);
                pCmdUI->m_bContinueRouting = FALSE;
                e.handler(this, nID, pCmdUI, nullptr);
                const BOOL bHandled = !pCmdUI->m_bContinueRouting;
                pCmdUI->m_bContinueRouting = FALSE;
                return bHandled;
            }
            if (HIWORD(static_cast<DWORD>(nCode)) == WM_NOTIFY)
            {
                auto* pNotify = static_cast<AFX_NOTIFY*>(pExtra);
                LRESULT dummy = 0;
                return e.handler(this, nID, pNotify != nullptr ? pNotify->pNMHDR : nullptr,
                                 pNotify != nullptr && pNotify->pResult != nullptr ? pNotify->pResult : &dummy);
            }
            return e.handler(this, nID, pExtra, nullptr);
        }
    }
    return FALSE;
}

BOOL CCmdTarget::DispatchMessageEntry(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    for (const CCmdMap* pMap = GetCommandMap(); pMap != nullptr;
         pMap = pMap->pfnGetBaseMap != nullptr ? pMap->pfnGetBaseMap() : nullptr)
    {
        for (const CCmdEntry& e : pMap->entries)
        {
            if (e.kind != CCmdEntry::Message)
                continue;
            const UINT nMessage = e.pMessage != nullptr ? *e.pMessage : e.nID;
            if (nMessage == 0 || nMessage != message)
                continue;
            std::pair<WPARAM, LPARAM> args{wParam, lParam};
            LRESULT result = 0;
            e.handler(this, message, &args, &result);
            if (pResult != nullptr)
                *pResult = result;
            return TRUE;
        }
    }
    return FALSE;
}

namespace
{
int g_nWaitCursor = 0;
HCURSOR g_hBeforeWait = nullptr;
} // namespace

void CCmdTarget::BeginWaitCursor()
{
    if (g_nWaitCursor++ == 0)
        g_hBeforeWait = SetCursor(LoadCursor(nullptr, IDC_WAIT));
}

void CCmdTarget::EndWaitCursor()
{
    if (g_nWaitCursor > 0 && --g_nWaitCursor == 0)
        SetCursor(g_hBeforeWait != nullptr ? g_hBeforeWait : LoadCursor(nullptr, IDC_ARROW));
}

void CCmdTarget::RestoreWaitCursor()
{
    if (g_nWaitCursor > 0)
        SetCursor(LoadCursor(nullptr, IDC_WAIT));
}
