// The main frame's own menu commands in the program as a new user starts it:
// the status bar on and off, the print preview menu's help items, the style
// table outside the diagram view, the property sheets' memory at teardown,
// and the diagram layout's bars as the user leaves them across view switches.
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "framework/win/CmdUI.h"
#include "framework/win/CommandIds.h"
#include "framework/win/PropertyPage.h"
#include "resources/Program/CommandIds.h"
#include "tests/shell/frame/ProgramFrameTest.h"
#include "tests/support/DialogInput.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/PopupMenus.h"
#include "tests/support/RecordingOpener.h"
#include "ui/bars/StatusBarEx.h"
#include "ui/bars/ToolBarSets.h"
#include "ui/properties/OlvoPropertySheet.h"
#include "ui/properties/StyleProperty.h"
#include "ui/properties/TextStyleDialog.h"
#include "views/base/OlvoView.h"

#include <QAction>
#include <QMdiArea>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace main_frame_menu_commands_test
{

namespace
{

namespace fs = std::filesystem;

class MainFrameMenuCommandsTest : public CProgramFrameTest
{
protected:
    void Command(UINT nID)
    {
        m_pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(nID, 0), 0);
        Settle();
    }
    CCmdUI Update(UINT nID) const
    {
        CCmdUI ui;
        ui.m_nID = nID;
        ui.DoUpdate(m_pFrame, FALSE);
        return ui;
    }
    // The height the frame's layout leaves to the document windows.
    int ClientHeight() const { return m_pFrame->GetMdiArea()->height(); }
    std::set<UINT> VisibleToolBars() const
    {
        std::set<UINT> ids;
        for (const CToolBarEntry& entry : m_pFrame->GetAllSystemToolBars())
        {
            if (entry.pBar->IsWindowVisible())
                ids.insert(entry.nID);
        }
        return ids;
    }
    COlvoToolBar* Bar(UINT nID) const
    {
        for (const CToolBarEntry& entry : m_pFrame->GetAllSystemToolBars())
        {
            if (entry.nID == nID)
                return entry.pBar;
        }
        return nullptr;
    }
    // A right click on the bar, and the entry of its bar menu with that
    // command chosen (9000: the bar clicked).
    void ChooseFromBarMenu(COlvoToolBar* pBar, UINT nCommand)
    {
        ASSERT_NE(pBar, nullptr);
        bool bShown = false;
        WhenPopupShown([nCommand, &bShown](QMenu* pMenu) {
            bShown = true;
            for (QAction* pAction : pMenu->actions())
            {
                if (pAction->data().isValid() && pAction->data().toUInt() == nCommand)
                {
                    pAction->trigger();
                    break;
                }
            }
            pMenu->close();
        });
        QWidget* w = pBar->GetWidget();
        QTest::mouseClick(w, Qt::RightButton, Qt::NoModifier, QPoint(w->width() - 4, w->height() / 2));
        Settle();
        EXPECT_TRUE(bShown);
    }
    // The bar menu's command of a system toolbar of the current list.
    UINT BarMenuCommand(UINT nID) const
    {
        std::vector<CToolBarEntry>& bars = m_pFrame->GetSystemToolBars();
        for (size_t i = 0; i < bars.size(); ++i)
        {
            if (bars[i].nID == nID)
                return static_cast<UINT>(i + 1);
        }
        return 0;
    }
};

// 59393 shows and hides the status bar, in the start and the diagram
// layout alike, and the windows take the room it leaves.
TEST_F(MainFrameMenuCommandsTest, TheStatusBarCommandShowsAndHidesTheStatusBar)
{
    StartProgram();
    CStatusBarEx* pStatus = m_pFrame->GetStatusBar();
    ASSERT_NE(pStatus, nullptr);
    for (const bool bDocument : {false, true})
    {
        SCOPED_TRACE(bDocument ? "diagram" : "start");
        if (bDocument)
            OpenSample();
        ASSERT_TRUE(pStatus->IsWindowVisible());
        EXPECT_TRUE(Update(ID_VIEW_STATUS_BAR).m_bEnabled);
        EXPECT_EQ(Update(ID_VIEW_STATUS_BAR).m_nCheck, 1);
        const int nHeight = ClientHeight();
        Command(ID_VIEW_STATUS_BAR);
        EXPECT_FALSE(pStatus->IsWindowVisible());
        EXPECT_EQ(Update(ID_VIEW_STATUS_BAR).m_nCheck, 0);
        EXPECT_GT(ClientHeight(), nHeight);
        Command(ID_VIEW_STATUS_BAR);
        EXPECT_TRUE(pStatus->IsWindowVisible());
        EXPECT_EQ(Update(ID_VIEW_STATUS_BAR).m_nCheck, 1);
        EXPECT_EQ(ClientHeight(), nHeight);
    }
}

// The print preview menu's help items open what the help menu's do: the
// guide the program ships.
// A document closed while its show runs takes the show with it: the show
// reads its pages until it is gone.
TEST_F(MainFrameMenuCommandsTest, ClosingADocumentEndsItsShow)
{
    StartProgram();
    OpenSample();
    m_pFrame->SendMessage(WM_COMMAND, ID_PRESENTATION);
    ASSERT_NE(m_pFrame->GetPresentationWnd(), nullptr);
    m_pChild->SendMessage(WM_CLOSE);
    PumpPending();
    EXPECT_EQ(m_pFrame->GetPresentationWnd(), nullptr);
    // The command starts no show of a document that is gone, and ending
    // nothing does nothing.
    m_pFrame->SendMessage(WM_COMMAND, ID_PRESENTATION);
    m_pFrame->SendMessage(WM_COMMAND, ID_PRESENTATION);
    ExitProgram();
}

TEST_F(MainFrameMenuCommandsTest, ThePreviewMenusHelpItemsOpenTheGuide)
{
    StartProgram();
    const CString strGuide = COlvoApp::GetHelpFilePath();
    ASSERT_FALSE(strGuide.IsEmpty());
    CRecordingOpener opener(scratch.Root());
    for (UINT nID : {32931u, 32930u})
        EXPECT_TRUE(Update(nID).m_bEnabled) << nID;
    Command(32931);
    Command(32930);
    EXPECT_EQ(opener.Opened(2), (std::vector<std::string>{strGuide.GetString(), strGuide.GetString()}));
}

// Outside the diagram view the style command edits the application's
// table: with no document, and with the outline view active, whose
// document's table stays as it was.
TEST_F(MainFrameMenuCommandsTest, TheStyleCommandOutsideTheDiagramEditsTheApplicationsTable)
{
    StartProgram();
    struct Case
    {
        const char* name;
        bool bOutline;
        int nButton;
    };
    const Case cases[] = {
        {"no_document_cancel", false, IDCANCEL},
        {"no_document_ok", false, IDOK},
        {"outline_ok", true, IDOK},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        COlvoDoc* pDoc = nullptr;
        if (c.bOutline && m_pChild == nullptr)
        {
            OpenSample();
            Command(33073);
            ASSERT_EQ(m_pFrame->GetCurrentLayout(), m_pFrame->GetLayout(CMainFrame::kLayoutDocument));
        }
        if (m_pChild != nullptr)
            pDoc = dynamic_cast<COlvoDoc*>(m_pChild->GetActiveDocument());
        const int nAppStyles = GetAppStyleTable().GetCount();
        const int nDocStyles = pDoc != nullptr ? pDoc->GetStyleTable().GetCount() : 0;
        const std::string name = std::string("style-") + c.name;
        bool bDialog = false;
        WhenDialogShown(nullptr, [&](CDialog& dlg) {
            bDialog = dynamic_cast<CTextStyleDialog*>(&dlg) != nullptr;
            // Add opens the style sheet: a name, then OK.
            QTimer::singleShot(0, [&name] {
                auto* pSheet = dynamic_cast<CStyleProperty*>(CWnd::FromWidget(QApplication::activeModalWidget()));
                if (pSheet == nullptr)
                    return;
                TypeInto(*pSheet, 1272, name.c_str());
                ClickItem(*pSheet, IDOK);
            });
            ClickItem(dlg, 1004);
            ClickItem(dlg, c.nButton);
        });
        Command(ID_STYLE_SETTINGS);
        EXPECT_TRUE(bDialog);
        const bool bAdded = c.nButton == IDOK;
        EXPECT_EQ(GetAppStyleTable().GetCount(), nAppStyles + (bAdded ? 1 : 0));
        EXPECT_EQ(GetAppStyleTable().Find(name.c_str()) != nullptr, bAdded);
        if (pDoc != nullptr)
        {
            EXPECT_EQ(pDoc->GetStyleTable().GetCount(), nDocStyles);
            EXPECT_EQ(pDoc->GetStyleTable().Find(name.c_str()), nullptr);
        }
    }
}

// The main window's teardown forgets which page each property sheet last
// showed: after the program ends a sheet opens on its first page again.
TEST_F(MainFrameMenuCommandsTest, TheTeardownForgetsTheSheetsLastPages)
{
    class CTwoPageSheet : public COlvoPropertySheet
    {
    public:
        CTwoPageSheet() : COlvoPropertySheet(0), m_first(388), m_second(387)
        {
            Construct("teardown-sheet");
            m_psh.dwFlags |= PSH_NOAPPLYNOW;
            AddPage(&m_first);
            AddPage(&m_second);
        }
        ~CTwoPageSheet() override { DestroyWindow(); }

    private:
        CPropertyPage m_first;
        CPropertyPage m_second;
    };
    // Opens the sheet, notes its page, moves to the second and closes it.
    auto openedOn = [] {
        CTwoPageSheet sheet;
        int nOpenedOn = -1;
        RunModal(sheet, [&] {
            nOpenedOn = sheet.GetActiveIndex();
            sheet.SetActivePage(1);
            PumpPending();
            ClickItem(sheet, IDOK);
        });
        return nOpenedOn;
    };
    StartProgram();
    EXPECT_EQ(openedOn(), 0);
    EXPECT_EQ(openedOn(), 1);
    ExitProgram();
    EXPECT_EQ(openedOn(), 0);
}

// The diagram layout's table decides which bars show the first time; after
// that a bar the user hid stays hidden and a page's bar the user showed
// stays shown, across the outline view and back.
TEST_F(MainFrameMenuCommandsTest, TheDiagramBarsStayAsTheUserLeftThemAcrossViewSwitches)
{
    StartProgram();
    OpenSample();
    ASSERT_EQ(m_pFrame->GetCurrentLayout(), m_pFrame->GetLayout(CMainFrame::kLayoutDiagram));
    ASSERT_EQ(VisibleToolBars(), (std::set<UINT>{605, 531, 194}));
    ChooseFromBarMenu(Bar(531), 9000);
    ChooseFromBarMenu(Bar(605), BarMenuCommand(788));
    const std::set<UINT> chosen{605, 194, 788};
    ASSERT_EQ(VisibleToolBars(), chosen);
    for (int nRound = 0; nRound < 2; ++nRound)
    {
        SCOPED_TRACE(nRound);
        Command(33073);
        EXPECT_EQ(m_pFrame->GetCurrentLayout(), m_pFrame->GetLayout(CMainFrame::kLayoutDocument));
        EXPECT_EQ(VisibleToolBars().count(531), 0u);
        Command(33072);
        EXPECT_EQ(m_pFrame->GetCurrentLayout(), m_pFrame->GetLayout(CMainFrame::kLayoutDiagram));
        EXPECT_EQ(VisibleToolBars(), chosen);
    }
}

} // namespace

} // namespace main_frame_menu_commands_test
