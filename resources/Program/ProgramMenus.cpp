/*
 * Hands the build's menu and key tables to the window layer and finds a toolbar by a linear scan
 * over its number.
 */
#include "resources/Program/ProgramMenus.h"

const CMenuResourceTable& ProgramMenuTable()
{
    // Static because the chain is given this object's address, which has to outlive the
    // registering call.
    static const CMenuResourceTable table(ProgramMenuResources().data(), ProgramMenuResources().size());
    return table;
}

const CToolBarResource* FindProgramToolBar(UINT nID)
{
    for (const CToolBarResource& bar : ProgramToolBarResources())
    {
        if (bar.nID == nID)
            return &bar;
    }
    return nullptr;
}

void RegisterProgramMenus()
{
    // Both chains ignore a table that is already in them.
    AfxAddMenuResourceTable(&ProgramMenuTable());
    const std::span<const CAcceleratorResource> keys = ProgramAcceleratorResources();
    AfxAddAcceleratorResources(keys.data(), keys.size());
}
