// A page's control bars among a frame's bars: the page's bars are shown or
// hidden, the others stay as they are, and the frame is laid out again.
#include "document/OlvoPage.h"

#include "framework/win/FrameWnd.h"
#include "framework/win/ToolBar.h"
#include "tests/support/QtApp.h"

#include <gtest/gtest.h>

// This file's own names, apart from those of the files built with it.
namespace page_bars_test
{

TEST(PageBarsTest, ShowsAndHidesOnlyThePagesBars)
{
    EnsureQtApp();
    auto* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->Create(nullptr, "bars", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 480)));
    pFrame->EnableDocking(CBRS_ALIGN_ANY);
    CToolBar own;
    CToolBar other;
    const UINT buttons[] = {100, 101};
    ASSERT_TRUE(own.Create(pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0xE901));
    ASSERT_TRUE(other.Create(pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0xE902));
    for (CToolBar* pBar : {&own, &other})
    {
        pBar->SetButtons(buttons, 2);
        pBar->EnableDocking(CBRS_ALIGN_ANY);
        pFrame->DockControlBar(pBar);
    }
    pFrame->RecalcLayout();
    PumpPending();
    CRect before;
    pFrame->GetDlgItem(AFX_IDW_DOCKBAR_TOP)->GetWindowRect(&before);

    DWORD dwMaxId = 0;
    COlvoPage page(nullptr, &dwMaxId, nullptr);
    ASSERT_EQ(page.AddBarId(0xE901), 0);
    page.ShowPageBars({&other, nullptr, &own}, false);
    EXPECT_FALSE(own.IsWindowVisible());
    EXPECT_TRUE(other.IsWindowVisible());
    // The frame's layout follows at once: one row of bars less.
    CRect after;
    pFrame->GetDlgItem(AFX_IDW_DOCKBAR_TOP)->GetWindowRect(&after);
    EXPECT_LT(after.Height(), before.Height());
    page.ShowPageBars({&other, &own}, true);
    EXPECT_TRUE(own.IsWindowVisible());
    // A page without bars touches none.
    COlvoPage bare(nullptr, &dwMaxId, nullptr);
    bare.ShowPageBars({&other, &own}, false);
    EXPECT_TRUE(own.IsWindowVisible());
    EXPECT_TRUE(other.IsWindowVisible());
    pFrame->DestroyWindow();
    PumpPending();
}

} // namespace page_bars_test
