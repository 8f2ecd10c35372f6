// The first document window of a new user, as the program makes it: the
// application starts with the program's main frame on a fresh profile (the
// start layout) and opens a sample document into it. The diagram layout then
// shows the bars its table names and no others, the floating tool windows
// stay with the main window and inside the screen, and a maximised document
// window leaves its caption to the menu bar while its page tabs stay.
#include "framework/win/MiniDockFrameWnd.h"
#include "tests/shell/frame/ProgramFrameTest.h"
#include "ui/bars/ToolBarSets.h"
#include "views/base/OlvoView.h"

#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace first_document_window_test
{

namespace
{

namespace fs = std::filesystem;

class FirstDocumentWindowTest : public CProgramFrameTest
{
protected:
    // The program started without a document (the start layout), then the
    // sample opened as the open command opens it.
    void StartAndOpenSample()
    {
        StartProgram();
        OpenSample();
        m_pView = dynamic_cast<COlvoView*>(m_pChild->GetActiveView());
        ASSERT_NE(m_pView, nullptr);
    }

    // The system toolbars on the screen.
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
    void Screenshot(const char* pszName) const
    {
        m_pFrame->GetWidget()->grab().save(QString::fromUtf8(TIVANE_BINARY_DIR) + "/" + pszName);
    }

    COlvoView* m_pView = nullptr;
};

// The diagram layout of a fresh profile: its menu bar and the three bars its
// table shows at first; the per-page bars only as the page names them.
TEST_F(FirstDocumentWindowTest, OpeningFromTheStartFrameShowsTheDiagramLayoutsBars)
{
    StartAndOpenSample();
    Screenshot("first-document-window.png");
    EXPECT_EQ(m_pFrame->GetCurrentLayout(), m_pFrame->GetLayout(CMainFrame::kLayoutDiagram));
    EXPECT_EQ(m_pFrame->GetCurrentMenuBar(), m_pFrame->GetMenuBar(CMainFrame::kLayoutDiagram));
    EXPECT_EQ(VisibleToolBars(), (std::set<UINT>{605, 531, 194}));
    // The bar menu ticks what shows.
    std::set<UINT> ticked;
    for (const CToolBarEntry& entry : m_pFrame->GetSystemToolBars())
    {
        if (entry.pBar->IsVisible())
            ticked.insert(entry.nID);
    }
    EXPECT_EQ(ticked, (std::set<UINT>{605, 531, 194}));
    // The start layout's bars are gone from the window, not only from the list.
    EXPECT_FALSE(m_pFrame->GetMenuBar(CMainFrame::kLayoutStart)->IsWindowVisible());
    for (const CToolBarEntry& entry : m_pFrame->GetAllSystemToolBars())
    {
        if (entry.nID == 128)
        {
            EXPECT_FALSE(entry.pBar->IsWindowVisible());
        }
    }
}

// The parts palette, the overview and the easy-connect palette float in tool
// windows that belong to the main window (kept above it by the window
// manager) and lie inside the screen, also after the main window is
// maximised.
TEST_F(FirstDocumentWindowTest, FloatingToolWindowsStayWithTheMainWindowInsideTheScreen)
{
    StartAndOpenSample();
    QWindow* pMainWindow = m_pFrame->GetWidget()->windowHandle();
    ASSERT_NE(pMainWindow, nullptr);
    auto check = [&](const char* pszWhen) {
        SCOPED_TRACE(pszWhen);
        const QRect rcScreen = QGuiApplication::primaryScreen()->geometry();
        struct Box
        {
            const char* pszName;
            CControlBar* pBar;
        };
        const Box boxes[] = {{"parts", m_pFrame->GetPartsToolBox()},
                             {"overview", m_pFrame->GetOverviewBar()},
                             {"easy connect", m_pFrame->GetEasyConnectBar()}};
        for (const Box& box : boxes)
        {
            SCOPED_TRACE(box.pszName);
            ASSERT_TRUE(box.pBar->IsFloating());
            CFrameWnd* pFloat = box.pBar->GetParentFrame();
            ASSERT_NE(pFloat, nullptr);
            ASSERT_TRUE(pFloat->IsKindOf(RUNTIME_CLASS(CMiniDockFrameWnd)));
            QWidget* pWidget = pFloat->GetWidget();
            ASSERT_NE(pWidget, nullptr);
            if (!pWidget->isVisible())
                continue;
            ASSERT_NE(pWidget->windowHandle(), nullptr);
            EXPECT_EQ(pWidget->windowHandle()->transientParent(), pMainWindow);
            EXPECT_TRUE(rcScreen.contains(pWidget->frameGeometry()))
                << pWidget->frameGeometry().x() << "," << pWidget->frameGeometry().y() << " "
                << pWidget->frameGeometry().width() << "x" << pWidget->frameGeometry().height();
        }
    };
    check("opened");
    EXPECT_TRUE(m_pFrame->GetPartsToolBox()->IsVisible());
    EXPECT_TRUE(m_pFrame->GetOverviewBar()->IsVisible());
    m_pFrame->ShowWindow(SW_SHOWMAXIMIZED);
    PumpPending();
    check("main window maximised");
}

// The parts palette's table places it in screen terms; over a main window
// elsewhere on the screen it opens inside the window's document area, below
// and beside the docked bars, once those have their final size.
TEST_F(FirstDocumentWindowTest, PartsPaletteOpensInsideTheDocumentAreaClearOfTheBars)
{
    StartProgram();
    m_pFrame->SetWindowPos(nullptr, 160, 120, 1000, 720, SWP_NOZORDER | SWP_NOACTIVATE);
    Settle();
    OpenSample();
    Settle();
    CControlBar* pParts = m_pFrame->GetPartsToolBox();
    ASSERT_TRUE(pParts->IsFloating());
    ASSERT_TRUE(pParts->IsVisible());
    CRect rcFloat;
    pParts->GetParentFrame()->GetWindowRect(&rcFloat);
    CWnd* pClient = m_pFrame->GetMDIClient();
    ASSERT_NE(pClient, nullptr);
    CRect rcFree;
    pClient->GetClientRect(&rcFree);
    pClient->ClientToScreen(&rcFree);
    CRect rcInside;
    EXPECT_TRUE(rcInside.IntersectRect(&rcFloat, &rcFree) && rcInside == rcFloat)
        << "palette " << rcFloat.left << "," << rcFloat.top << "-" << rcFloat.right << "," << rcFloat.bottom << " area "
        << rcFree.left << "," << rcFree.top << "-" << rcFree.right << "," << rcFree.bottom;
    for (const CToolBarEntry& entry : m_pFrame->GetAllSystemToolBars())
    {
        if (!entry.pBar->IsWindowVisible() || entry.pBar->IsFloating())
            continue;
        CRect rcBar;
        entry.pBar->GetWindowRect(&rcBar);
        EXPECT_FALSE(rcInside.IntersectRect(&rcFloat, &rcBar)) << "over bar " << entry.nID;
    }
    // Moved by the user afterwards, it stays where it is put.
    pParts->GetParentFrame()->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_pFrame->RecalcLayout();
    Settle();
    pParts->GetParentFrame()->GetWindowRect(&rcFloat);
    EXPECT_EQ(rcFloat.TopLeft(), CPoint(0, 0));
}

// A maximised document window: no caption of its own (the menu bar carries
// its buttons), the program's icon, and the page tabs shown after every
// maximise and restore.
TEST_F(FirstDocumentWindowTest, MaximisedDocumentWindowKeepsItsTabsAndNoCaption)
{
    StartAndOpenSample();
    QMdiSubWindow* pSub = Sub();
    ASSERT_NE(pSub, nullptr);
    // Not the toolkit's own icon: the program's.
    const QIcon icon = pSub->windowIcon();
    ASSERT_FALSE(icon.isNull());
    EXPECT_NE(icon.cacheKey(), QGuiApplication::windowIcon().cacheKey());
    EXPECT_FALSE(icon.pixmap(16, 16).isNull());
    auto tabsShown = [this] {
        CWnd& tabs = m_pView->GetPageTabs();
        CRect rcTabs, rcView;
        tabs.GetWindowRect(&rcTabs);
        m_pView->GetWindowRect(&rcView);
        return tabs.IsWindowVisible() && !rcTabs.IsRectEmpty() && rcView.PtInRect(rcTabs.CenterPoint());
    };
    m_pFrame->ShowWindow(SW_SHOWMAXIMIZED);
    PumpPending();
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        m_pChild->SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE);
        PumpPending();
        ASSERT_TRUE(pSub->isMaximized());
        Screenshot("first-document-window-maximised.png");
        // The view fills the whole document window: no caption above it.
        ASSERT_NE(pSub->widget(), nullptr);
        EXPECT_EQ(pSub->widget()->geometry(), pSub->rect());
        EXPECT_EQ(pSub->geometry(), pSub->mdiArea()->viewport()->rect());
        EXPECT_TRUE(tabsShown());

        m_pChild->SendMessage(WM_SYSCOMMAND, SC_RESTORE);
        PumpPending();
        ASSERT_FALSE(pSub->isMaximized());
        // Restored, the window has its caption again.
        EXPECT_GT(pSub->widget()->geometry().top(), 0);
        EXPECT_TRUE(tabsShown());
    }
}

} // namespace

} // namespace first_document_window_test
