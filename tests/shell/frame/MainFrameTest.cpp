// The main frame on an offscreen display: its bars per layout, the toolbar
// strings it stores and restores, and what closing leaves in the profile.
#include "shell/frame/MainFrame.h"

#include "framework/os/Profile.h"
#include "framework/win/DockBar.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/SettingsProfile.h"
#include "resources/Program/ProgramResources.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScratchFolder.h"
#include "ui/bars/StatusBarEx.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace
{

class MainFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        RegisterProgramResources();
        OpenProgramProfile();
    }
    void TearDown() override
    {
        DestroyFrame();
        CloseProfile();
    }

    CMainFrame* MakeFrame()
    {
        m_pFrame = new CMainFrame;
        if (!m_pFrame->LoadFrame(128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE))
        {
            m_pFrame = nullptr;
            return nullptr;
        }
        m_pFrame->ShowWindow(SW_SHOW);
        m_pFrame->SetWindowPos(nullptr, 0, 0, 1000, 700, SWP_NOZORDER);
        m_pFrame->RecalcLayout();
        return m_pFrame;
    }
    void DestroyFrame()
    {
        if (m_pFrame != nullptr)
            m_pFrame->DestroyWindow();
        m_pFrame = nullptr;
    }
    // Closes as the user does (WM_CLOSE), which also destroys the frame.
    void CloseFrame()
    {
        if (m_pFrame != nullptr)
            m_pFrame->SendMessage(WM_CLOSE);
        m_pFrame = nullptr;
    }

    // The system toolbar ids in the frame's bar list.
    std::set<UINT> ToolBarsInList(bool bVisibleOnly)
    {
        std::set<UINT> ids;
        for (CToolBarEntry& entry : m_pFrame->GetAllSystemToolBars())
        {
            if (m_pFrame->m_listControlBars.Find(entry.pBar) != nullptr && (!bVisibleOnly || entry.pBar->IsVisible()))
                ids.insert(entry.nID);
        }
        return ids;
    }
    int MenuBarLayout()
    {
        for (int i = 0; i < CMainFrame::kLayoutCount; ++i)
        {
            if (m_pFrame->GetCurrentMenuBar() == m_pFrame->GetMenuBar(i))
                return i;
        }
        return -1;
    }
    COlvoToolBar* SystemToolBar(UINT nID)
    {
        for (CToolBarEntry& entry : m_pFrame->GetAllSystemToolBars())
        {
            if (entry.nID == nID)
                return entry.pBar;
        }
        return nullptr;
    }
    void Screenshot(const char* pszName)
    {
        QWidget* pWidget = m_pFrame->GetWidget();
        ASSERT_NE(pWidget, nullptr);
        pWidget->grab().save(QString::fromUtf8(TIVANE_BINARY_DIR) + "/" + pszName);
    }

    CScratchFolder m_scratch;
    CMainFrame* m_pFrame = nullptr;
};

// Each layout's bars: which menu bar, which system toolbars the frame lays
// out and which of them show by default.
TEST_F(MainFrameTest, EachLayoutHasItsOwnBars)
{
    ASSERT_NE(MakeFrame(), nullptr);
    struct Case
    {
        int nLayout;
        const char* pszShot;
        std::set<UINT> inList;
        std::set<UINT> visible;
    };
    const std::set<UINT> diagram = {605, 193, 532, 269, 607, 531, 194, 472, 499,
                                    586, 788, 790, 792, 794, 798, 800, 796, 802};
    const Case cases[] = {
        {CMainFrame::kLayoutStart, "main-frame-Main.png", {128}, {128}},
        {CMainFrame::kLayoutFolder, "main-frame-Folder.png", {394}, {394}},
        {CMainFrame::kLayoutDiagram, "main-frame-Diagram.png", diagram, {605, 531, 194}},
        {CMainFrame::kLayoutDocument, "main-frame-Document.png", {606, 528, 379}, {606, 528, 379}},
    };
    // The menu bars stand for the frame's own menu.
    EXPECT_FALSE(m_pFrame->GetMainWindow()->menuBar()->isVisible());
    // Creation ends in the start layout.
    EXPECT_EQ(m_pFrame->GetCurrentLayout(), m_pFrame->GetLayout(CMainFrame::kLayoutStart));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszShot);
        m_pFrame->SwitchBarLayout(c.nLayout);
        m_pFrame->RecalcLayout();
        EXPECT_EQ(m_pFrame->GetCurrentLayout(), m_pFrame->GetLayout(c.nLayout));
        EXPECT_EQ(MenuBarLayout(), c.nLayout);
        EXPECT_TRUE(m_pFrame->GetCurrentMenuBar()->IsWindowEnabled());
        EXPECT_EQ(ToolBarsInList(false), c.inList);
        EXPECT_EQ(ToolBarsInList(true), c.visible);
        // Only this layout's dock bars show.
        for (int i = 0; i < CMainFrame::kLayoutCount; ++i)
        {
            for (CDockBar* pDock : m_pFrame->GetLayout(i)->dockBars)
            {
                ASSERT_NE(pDock, nullptr);
                EXPECT_EQ(pDock->IsWindowVisible() != FALSE, i == c.nLayout);
                EXPECT_EQ(m_pFrame->m_listControlBars.Find(pDock) != nullptr, i == c.nLayout);
            }
            if (i != c.nLayout)
            {
                EXPECT_FALSE(m_pFrame->GetMenuBar(i)->IsWindowEnabled());
            }
        }
        EXPECT_TRUE(m_pFrame->GetStatusBar()->IsWindowVisible());
        // The tool boxes and the palette belong to the diagram layout alone.
        const bool bDiagram = c.nLayout == CMainFrame::kLayoutDiagram;
        EXPECT_EQ(m_pFrame->m_listControlBars.Find(m_pFrame->GetPartsToolBox()) != nullptr, bDiagram);
        EXPECT_EQ(m_pFrame->m_listControlBars.Find(m_pFrame->GetOverviewBar()) != nullptr, bDiagram);
        EXPECT_EQ(m_pFrame->m_listControlBars.Find(m_pFrame->GetEasyConnectBar()) != nullptr, bDiagram);
        Screenshot(c.pszShot);
    }
}

} // namespace
