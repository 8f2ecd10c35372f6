// The application's commands as the main frame routes them: their update
// rules, help opening the guide shipped with the program, Scroll Lock as
// the window layer's toggle.
#include "framework/win/Keys.h"
#include "resources/Program/CommandIds.h"
#include "tests/shell/app/AppCommandsHarness.h"

#include <gtest/gtest.h>

namespace
{

class AppCommandsTest : public AppCommandsHarness
{
protected:
    CCmdUI Update(UINT nID)
    {
        CCmdUI ui;
        ui.m_nID = nID;
        ui.DoUpdate(m_app.get(), FALSE);
        return ui;
    }
    void Command(UINT nID)
    {
        m_pMain->SendMessage(WM_COMMAND, MAKEWPARAM(nID, 0), 0);
        PumpPending();
    }
};

} // namespace

TEST_F(AppCommandsTest, HelpOpensTheShippedGuide)
{
    CFakeOpener opener(scratch.Root());
    const CString strGuide = COlvoApp::GetHelpFilePath();
    ASSERT_FALSE(strGuide.IsEmpty()) << "the guide lies beside the program";
    EXPECT_TRUE(Update(ID_HELP_INDEX).m_bEnabled);
    EXPECT_TRUE(Update(ID_HELP_FINDER).m_bEnabled);
    Command(ID_HELP_INDEX);
    EXPECT_EQ(opener.Opened(), strGuide.GetString());
}

TEST_F(AppCommandsTest, ScrollLockTogglesTheKeyTheViewsRead)
{
    COlvoApp::SetScrollLock(false);
    EXPECT_EQ(Update(ID_SCROLL_LOCK).m_nCheck, 0);
    Command(ID_SCROLL_LOCK);
    EXPECT_NE(GetKeyState(VK_SCROLL) & 1, 0);
    EXPECT_EQ(Update(ID_SCROLL_LOCK).m_nCheck, 1);
    Command(ID_SCROLL_LOCK);
    EXPECT_EQ(GetKeyState(VK_SCROLL) & 1, 0);
    EXPECT_EQ(Update(ID_SCROLL_LOCK).m_nCheck, 0);
}

TEST_F(AppCommandsTest, PrintSetupFollowsTheDefaultPrinterOfStartUp)
{
    // Without a printer at start-up (as here) the command is off.
    EXPECT_FALSE(Update(ID_FILE_PRINT_SETUP).m_bEnabled);
}

TEST_F(AppCommandsTest, FileNewCountsEachNewDocument)
{
    Command(ID_FILE_NEW);
    Command(ID_FILE_NEW);
    EXPECT_EQ(m_app->CountedDocuments(), 2);
    EXPECT_EQ(Documents().size(), 2u);
    Documents().front()->OnCloseDocument();
    EXPECT_EQ(m_app->CountedDocuments(), 1);
}
