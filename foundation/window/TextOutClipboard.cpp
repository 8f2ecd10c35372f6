/*
 * Copies the bytes of a text export held in memory into a movable global block and hands that
 * block to the clipboard.
 */
#include "foundation/window/TextOutClipboard.h"

#include "foundation/files/TextOutFile.h"
#include "framework/win/Clipboard.h"
#include "framework/win/GlobalMemory.h"

#include <cstring>

bool SetTextOutClipboardData(CTextOutFile& file, UINT nFormat)
{
    if (!file.IsMemory())
        return false;
    const ULONGLONG nBytes = file.GetPosition();
    HGLOBAL hBlock = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<SIZE_T>(nBytes));
    if (hBlock == nullptr)
        return false;
    void* p = GlobalLock(hBlock);
    if (p == nullptr)
    {
        GlobalFree(hBlock);
        return false;
    }
    if (nBytes > 0)
    {
        file.SeekToBegin();
        file.Read(p, static_cast<UINT>(nBytes));
    }
    GlobalUnlock(hBlock);
    // Once taken, the block belongs to the system and must not be freed; only a refused one is
    // still ours.
    if (SetClipboardData(nFormat, hBlock) == nullptr)
    {
        GlobalFree(hBlock);
        return false;
    }
    return true;
}
