// The program's toolbar resources reach the window layer's toolbars: a
// resource loads with its commands and 16 x 15 images exactly when its image
// strip is among the program's pictures, and other numbers do not load.
#include "resources/Program/ProgramToolBars.h"
#include "framework/gdi/GdiObject.h"
#include "framework/win/ToolBar.h"
#include "resources/Program/ProgramMenus.h"
#include "resources/Program/ProgramResources.h"
#include "tests/support/GuiApp.h"

#include <gtest/gtest.h>

#include <vector>

// This file's own names, apart from those of the files built with it.
namespace program_tool_bars_test
{

TEST(ProgramToolBarsTest, ResourcesLoadWithTheirCommandsWhereTheirStripIsDrawn)
{
    EnsureGuiApp();
    RegisterProgramToolBars();
    for (const CToolBarResource& resource : ProgramToolBarResources())
    {
        SCOPED_TRACE(resource.nID);
        CToolBarTemplate loaded;
        const bool bLoaded = AfxLoadToolBarResource(resource.nID, loaded);
        HBITMAP hStrip = ProgramResources().LoadBitmap(MAKEINTRESOURCE(resource.nID));
        EXPECT_EQ(bLoaded, hStrip != nullptr);
        if (bLoaded)
        {
            EXPECT_EQ(loaded.items, std::vector<UINT>(resource.pButtons, resource.pButtons + resource.nCount));
            EXPECT_EQ(loaded.cxImage, 16);
            EXPECT_EQ(loaded.cyImage, 15);
            ASSERT_NE(loaded.hBitmap, nullptr);
            ::DeleteObject(loaded.hBitmap);
        }
        if (hStrip != nullptr)
            ::DeleteObject(hStrip);
    }
    CToolBarTemplate none;
    EXPECT_FALSE(AfxLoadToolBarResource(1, none));
}

} // namespace program_tool_bars_test
