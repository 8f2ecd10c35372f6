/*
 * Installs a toolbar loader that joins a command list with the bitmap of the same number and
 * passes unknown numbers to the loader set before it.
 */
#include "resources/Program/ProgramToolBars.h"

#include "framework/win/ToolBar.h"
#include "resources/Program/ProgramMenus.h"
#include "resources/Program/ProgramResources.h"

void RegisterProgramToolBars()
{
    // Without this guard a second call would chain the loader behind itself.
    static bool s_bDone = false;
    if (s_bDone)
        return;
    s_bDone = true;
    // Another module's loader (set before) still answers its own numbers.
    AfxToolBarResourceLoader previous = AfxSetToolBarResourceLoader(nullptr);
    AfxSetToolBarResourceLoader([previous](UINT nID, CToolBarTemplate& result) {
        const CToolBarResource* pResource = FindProgramToolBar(nID);
        if (pResource == nullptr)
            return previous ? previous(nID, result) : false;
        // Loaded before result is touched, so a missing strip leaves the caller's template
        // unchanged.
        HBITMAP hBitmap = ProgramResources().LoadBitmap(MAKEINTRESOURCE(nID));
        if (hBitmap == nullptr)
            return false;
        result.cxImage = pResource->cxButton;
        result.cyImage = pResource->cyButton;
        result.items.assign(pResource->pButtons, pResource->pButtons + pResource->nCount);
        result.hBitmap = hBitmap;
        return true;
    });
}
