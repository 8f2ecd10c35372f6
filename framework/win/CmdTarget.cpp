/*
 * Routes a command, an update request, a notification or a window message to a handler found in
 * the command tables of an object's class and its base classes. OnCmdMsg walks the tables from the
 * most derived one and finds entries through a per-thread index, while DispatchMessageEntry scans
 * the same tables directly for window messages. In both, the first match ends the walk, whatever
 * the handler answers. The wait cursor calls share one process-wide nesting count and must be
 * paired.
 */
#include "framework/win/CmdTarget.h"

#include "framework/win/CmdUI.h"
#include "framework/win/Cursor.h"
#include "framework/win/Messages.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const CCmdMap* CCmdTarget::GetThisCommandMap()
{
    // The root table: its null base pointer is what ends the walks over the chain.
    static const CCmdMap map{nullptr, {}};
    return &map;
}

namespace
{

// The update code is tested before the high word is read as WM_NOTIFY. Notification codes are
// compared by low word alone, since MAKELONG keeps just 16 bits: NM_CLICK (-2) arrives as 0xFFFE
// and still matches.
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

// A table's entries by command id, so routing an update through a chain of
// large tables (every tool bar button, every idle pass) does not read every
// entry of each. Kept per thread, so no lock is taken; rebuilt when the
// table at an address is not the one indexed (a module loaded again).
struct CMapIndex
{
    const CCmdEntry* pData = nullptr;
    size_t nSize = 0;
    std::unordered_map<UINT, std::vector<uint32_t>> single; // entries of one id, in table order
    std::vector<uint32_t> ranges;                           // entries of a range of ids, in table order
};

const CMapIndex& IndexOf(const CCmdMap& map)
{
    thread_local std::unordered_map<const CCmdMap*, CMapIndex> t_indexes;
    CMapIndex& index = t_indexes[&map];
    // Both the address of the entries and their number must agree, or the index is built anew.
    if (index.pData == map.entries.data() && index.nSize == map.entries.size())
        return index;
    index = CMapIndex{map.entries.data(), map.entries.size(), {}, {}};
    for (uint32_t i = 0; i < map.entries.size(); ++i)
    {
        const CCmdEntry& e = map.entries[i];
        // Window messages are dispatched by DispatchMessageEntry, never here.
        if (e.kind == CCmdEntry::Message)
            continue;
        if (e.nID == e.nLastID)
            index.single[e.nID].push_back(i);
        else
            index.ranges.push_back(i);
    }
    return index;
}

// The first entry of the table, in table order, that takes the id and code.
const CCmdEntry* FindEntry(const CCmdMap& map, UINT nID, int nCode)
{
    const CMapIndex& index = IndexOf(map);
    static const std::vector<uint32_t> s_none;
    const auto it = index.single.find(nID);
    const std::vector<uint32_t>& single = it != index.single.end() ? it->second : s_none;
    auto a = single.begin();
    auto b = index.ranges.begin();
    while (a != single.end() || b != index.ranges.end())
    {
        // Merges two ascending lists so that table order decides between single ids and ranges:
        // with single {2, 5} and ranges {3}, entries are tried as 2, 3, 5.
        const bool bTakeA = b == index.ranges.end() || (a != single.end() && *a < *b);
        const uint32_t i = bTakeA ? *a++ : *b++;
        if (Matches(map.entries[i], nID, nCode))
            return &map.entries[i];
    }
    return nullptr;
}

} // namespace

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    for (const CCmdMap* pMap = GetCommandMap(); pMap != nullptr;
         pMap = pMap->pfnGetBaseMap != nullptr ? pMap->pfnGetBaseMap() : nullptr)
    {
        if (const CCmdEntry* pEntry = FindEntry(*pMap, nID, nCode))
        {
            const CCmdEntry& e = *pEntry;
            if (pHandlerInfo != nullptr)
            {
                // A lookup ends here, before pExtra is touched, so it may be of another type than
                // the handler expects.
                pHandlerInfo->pTarget = this;
                return TRUE;
            }
            if (nCode == CN_UPDATE_COMMAND_UI)
            {
                auto* pCmdUI = static_cast<CCmdUI*>(pExtra);
                // Cleared first so a flag left from an earlier target does not count. A handler
                // that calls ContinueRouting makes this return FALSE, and the flag is cleared
                // again for the next target.
                pCmdUI->m_bContinueRouting = FALSE;
                e.handler(this, nID, pCmdUI, nullptr);
                const BOOL bHandled = !pCmdUI->m_bContinueRouting;
                pCmdUI->m_bContinueRouting = FALSE;
                return bHandled;
            }
            if (HIWORD(static_cast<DWORD>(nCode)) == WM_NOTIFY)
            {
                auto* pNotify = static_cast<AFX_NOTIFY*>(pExtra);
                // Gives the handler a place to write its result when the sender passed none.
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
            // A registered message whose variable is still 0 is skipped, so WM_NULL cannot reach
            // its handler.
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
// Shared by all targets: Begin, Begin, End, End counts 1, 2, 1, 0, and just the last End puts the
// saved cursor back.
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
    // An End without a Begin is ignored, so the count stays at 0 or above.
    if (g_nWaitCursor > 0 && --g_nWaitCursor == 0)
        SetCursor(g_hBeforeWait != nullptr ? g_hBeforeWait : LoadCursor(nullptr, IDC_ARROW));
}

void CCmdTarget::RestoreWaitCursor()
{
    if (g_nWaitCursor > 0)
        SetCursor(LoadCursor(nullptr, IDC_WAIT));
}
