/*
 * Keeps the process's accelerator tables and matches key messages against them. Tables made by
 * CreateAcceleratorTable are freed by DestroyAcceleratorTable, while those made by
 * AfxLoadAccelerators belong to g_loaded; both kinds are entered in g_tables, and a handle counts
 * as valid just while it is listed there. One mutex guards all the containers and is released
 * before a command is sent.
 */
#include "framework/win/Accelerators.h"

#include "framework/win/Keys.h"
#include "framework/win/Wnd.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

struct AccelTableData
{
    std::vector<ACCEL> entries;
    bool bShared = false;
};

namespace
{

// Not recursive, so a function holding it must not call another one here that locks it.
std::mutex g_acceleratorMutex;
std::set<const AccelTableData*> g_tables;
std::vector<std::pair<const CAcceleratorResource*, std::size_t>> g_resources;
std::map<UINT, std::unique_ptr<AccelTableData>> g_loaded;

bool IsDown(int vk)
{
    // The high bit tells that the key is down; the low bit is the toggle state and is masked out.
    return (GetKeyState(vk) & 0x8000) != 0;
}

} // namespace

HACCEL CreateAcceleratorTable(const ACCEL* paccel, int cAccel)
{
    if (paccel == nullptr || cAccel <= 0)
        return nullptr;
    auto* pTable = new AccelTableData;
    pTable->entries.assign(paccel, paccel + cAccel);
    std::lock_guard<std::mutex> lock(g_acceleratorMutex);
    g_tables.insert(pTable);
    return pTable;
}

BOOL DestroyAcceleratorTable(HACCEL hAccel)
{
    std::lock_guard<std::mutex> lock(g_acceleratorMutex);
    // Membership is tested before hAccel is dereferenced, so a stale handle gives FALSE. Shared
    // tables are refused because the unique_ptr in g_loaded would delete them a second time.
    if (hAccel == nullptr || g_tables.count(hAccel) == 0 || hAccel->bShared)
        return FALSE;
    g_tables.erase(hAccel);
    delete hAccel;
    return TRUE;
}

int CopyAcceleratorTable(HACCEL hAccelSrc, LPACCEL lpAccelDst, int cAccelEntries)
{
    std::lock_guard<std::mutex> lock(g_acceleratorMutex);
    if (hAccelSrc == nullptr || g_tables.count(hAccelSrc) == 0)
        return 0;
    const int n = static_cast<int>(hAccelSrc->entries.size());
    if (lpAccelDst == nullptr)
        return n;
    const int copied = std::min(n, cAccelEntries);
    std::copy_n(hAccelSrc->entries.begin(), copied, lpAccelDst);
    return copied;
}

int TranslateAccelerator(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg)
{
    if (hWnd == nullptr || lpMsg == nullptr || !IsWindow(hWnd))
        return 0;
    std::vector<ACCEL> entries;
    {
        std::lock_guard<std::mutex> lock(g_acceleratorMutex);
        if (hAccTable == nullptr || g_tables.count(hAccTable) == 0)
            return 0;
        // Works on a copy, so the lock is free during SendMessage: the command's handler may load,
        // destroy or translate tables itself.
        entries = hAccTable->entries;
    }
    const UINT message = lpMsg->message;
    const bool bKeyDown = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    const bool bChar = message == WM_CHAR || message == WM_SYSCHAR;
    if (!bKeyDown && !bChar)
        return 0;
    const bool bShift = IsDown(VK_SHIFT);
    const bool bCtrl = IsDown(VK_CONTROL);
    // Bit 29 of a key message's lParam is set while Alt is held, so Alt counts if either source
    // reports it.
    const bool bAlt = IsDown(VK_MENU) || (lpMsg->lParam & (1 << 29)) != 0;
    for (const ACCEL& a : entries)
    {
        if (a.fVirt & FVIRTKEY)
        {
            if (!bKeyDown || a.key != static_cast<WORD>(lpMsg->wParam))
                continue;
            // Modifiers must match exactly: an entry with FVIRTKEY and FCONTROL (0x09) does not
            // fire while Shift is held too.
            if (((a.fVirt & FSHIFT) != 0) != bShift || ((a.fVirt & FCONTROL) != 0) != bCtrl ||
                ((a.fVirt & FALT) != 0) != bAlt)
                continue;
        }
        else
        {
            // A character key: the character itself, Alt as asked.
            if (!bChar || a.key != static_cast<WORD>(lpMsg->wParam) || ((a.fVirt & FALT) != 0) != bAlt)
                continue;
        }
        ::SendMessage(hWnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
        // The first matching entry ends the search, whatever the window answered to the command.
        return 1;
    }
    return 0;
}

void AfxAddAcceleratorResources(const CAcceleratorResource* pResources, std::size_t nCount)
{
    std::lock_guard<std::mutex> lock(g_acceleratorMutex);
    for (const auto& r : g_resources)
    {
        if (r.first == pResources)
            return;
    }
    g_resources.emplace_back(pResources, nCount);
}

void AfxRemoveAcceleratorResources(const CAcceleratorResource* pResources)
{
    std::lock_guard<std::mutex> lock(g_acceleratorMutex);
    // Tables already loaded from these resources stay in g_loaded, so handles given out earlier
    // remain valid.
    g_resources.erase(std::remove_if(g_resources.begin(), g_resources.end(),
                                     [pResources](const auto& r) { return r.first == pResources; }),
                      g_resources.end());
}

HACCEL AfxLoadAccelerators(UINT nIDResource)
{
    std::lock_guard<std::mutex> lock(g_acceleratorMutex);
    for (const auto& r : g_resources)
    {
        for (std::size_t i = 0; i < r.second; ++i)
        {
            const CAcceleratorResource& res = r.first[i];
            if (res.nID != nIDResource)
                continue;
            auto& slot = g_loaded[nIDResource];
            if (!slot)
            {
                slot = std::make_unique<AccelTableData>();
                slot->bShared = true;
                g_tables.insert(slot.get());
            }
            // Refilled on every load, while the table object for an id stays the same. Loading an
            // id again after its resources were replaced therefore changes the entries behind
            // handles already given out.
            slot->entries.assign(res.pEntries, res.pEntries + res.nCount);
            return slot.get();
        }
    }
    return nullptr;
}
