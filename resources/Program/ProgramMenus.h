// The program's menus, key tables and default toolbar contents. They are
// kept as UTF-8 data files beside this header (Menus.txt, Accelerators.txt,
// ToolBars.txt) from which the build writes the tables; texts are code page
// 932 at run time, like every other resource text.
#pragma once

#include "framework/core/Types.h"
#include "framework/win/Accelerators.h"
#include "framework/win/MenuResource.h"

#include <cstddef>
#include <span>

// A toolbar resource: its buttons' commands in order, ID_SEPARATOR (0) for a
// separator. Every button image is cxButton by cyButton pixels; a palette
// laid out in rows gives its number of columns (0: one row).
struct CToolBarResource
{
    UINT nID;
    int cxButton;
    int cyButton;
    int nColumns;
    const UINT* pButtons;
    std::size_t nCount;
};

std::span<const CMenuResource> ProgramMenuResources();
const CMenuResourceTable& ProgramMenuTable();
std::span<const CAcceleratorResource> ProgramAcceleratorResources();
std::span<const CToolBarResource> ProgramToolBarResources();

// The toolbar resource of that number, or null.
const CToolBarResource* FindProgramToolBar(UINT nID);

// Puts the program's menus and key tables into the window layer's resource
// chains (once; later calls change nothing), so that AfxLoadMenu and
// AfxLoadAccelerators find them.
void RegisterProgramMenus();
