/*
 * Keeps one pointer to the registered context menu callback and gives the callback class default
 * methods that add no items, carry nothing out and supply no text.
 */
#include "ui/filedialogs/ContextMenuCallback.h"

namespace
{
// Set and read on the user interface thread only.
CContextMenuCallback* g_pCallback = nullptr;
} // namespace

UINT CContextMenuCallback::QueryContextMenu(CMenu*, UINT, UINT, UINT, UINT)
{
    return 0;
}

BOOL CContextMenuCallback::InvokeCommand(LPCMINVOKECOMMANDINFO)
{
    return FALSE;
}

BOOL CContextMenuCallback::GetCommandString(UINT_PTR, UINT, LPSTR, UINT)
{
    return FALSE;
}

CContextMenuCallback* SetupContextMenuHandler(CContextMenuCallback* pCallback)
{
    // The pointer is not owned; the object must be withdrawn before it is destroyed.
    g_pCallback = pCallback;
    return g_pCallback;
}

CContextMenuCallback* GetContextMenuHandler()
{
    return g_pCallback;
}
