// The print preview in the program as a new user meets it, with a default
// printer present from the start: the preview menu the main window shows,
// the preview bar's printer and page setup buttons, and a program closed
// during the preview starting again with its menu bar.
#include "document/OlvoDoc.h"
#include "framework/win/AppPrinter.h"
#include "framework/win/CmdUI.h"
#include "framework/win/CommandIds.h"
#include "framework/win/ControlBar.h"
#include "framework/win/PrintPreview.h"
#include "framework/win/PrinterCaps.h"
#include "tests/shell/frame/ProgramFrameTest.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/PlainTestPrinter.h"
#include "ui/bars/OlvoMenuBar.h"
#include "views/base/OlvoView.h"
#include "views/outline/DocumentView.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace print_preview_frame_test
{

namespace
{

class PrintPreviewFrameTest : public CProgramFrameTest
{
protected:
    void SetUp() override
    {
        CProgramFrameTest::SetUp();
        // The default printer exists before the program starts, as the
        // preview command asks.
        UsePlainA4TestPrinter();
    }
    void TearDown() override
    {
        CProgramFrameTest::TearDown();
        AfxFreeAppPrinterSetting();
        AfxSetTestPrinters(std::nullopt);
    }

    // Started, shown, with the sample open.
    void StartWithDocument()
    {
        StartProgram();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pFrame->GetWidget()));
        OpenSample();
    }
    void Command(UINT nID)
    {
        m_pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(nID, 0), 0);
        Settle();
    }
    COlvoView* View() const { return dynamic_cast<COlvoView*>(m_pChild->GetActiveView()); }
    CPrintPreview* Preview() const { return View() != nullptr ? View()->GetPrintPreview() : nullptr; }
    void OpenPreview()
    {
        Command(ID_FILE_PRINT_PREVIEW);
        ASSERT_NE(Preview(), nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Preview()->GetWidget()));
    }

    // The titles the main window's menu bar lays out where they can be
    // seen and clicked: each shown, with room of its own on the bar.
    std::vector<std::string> TitlesShown() const
    {
        std::vector<std::string> titles;
        QMenuBar* pBar = m_pFrame->GetMainWindow()->menuBar();
        if (!pBar->isVisible())
            return titles;
        for (QAction* pAction : pBar->actions())
        {
            const QRect rc = pBar->actionGeometry(pAction);
            if (pAction->isVisible() && !rc.isEmpty() && pBar->rect().contains(rc))
                titles.push_back(pAction->text().toStdString());
        }
        return titles;
    }
    // The preview bar's button of that command.
    QPushButton* PreviewButton(UINT nID) const
    {
        if (Preview() == nullptr || Preview()->GetWidget() == nullptr)
            return nullptr;
        for (QPushButton* pButton : Preview()->GetWidget()->findChildren<QPushButton*>())
            if (CWnd* pWnd = CWnd::FromWidget(pButton);
                pWnd != nullptr && pWnd->GetDlgCtrlID() == static_cast<int>(nID))
                return pButton;
        return nullptr;
    }
};

// The main window shows the preview menu's four titles while the preview
// runs, and its own menu bar again after it.
TEST_F(PrintPreviewFrameTest, ThePreviewMenuIsShownWhileThePreviewRuns)
{
    StartWithDocument();
    COlvoMenuBar* pMenuBar = m_pFrame->GetCurrentMenuBar();
    ASSERT_NE(pMenuBar, nullptr);
    EXPECT_TRUE(pMenuBar->IsWindowVisible());
    OpenPreview();
    EXPECT_FALSE(pMenuBar->IsWindowVisible());
    EXPECT_EQ(TitlesShown(), (std::vector<std::string>{"ファイル(&F)", "表示(&V)", "ツール(&T)", "ヘルプ(&H)"}));

    Command(ID_FILE_PRINT_PREVIEW);
    EXPECT_EQ(Preview(), nullptr);
    EXPECT_TRUE(TitlesShown().empty());
    EXPECT_TRUE(pMenuBar->IsWindowVisible());
}

// The preview bar is the main frame's: the frame adds its printer setup
// and page setup buttons after the print button, each opens its dialog over
// the running preview, the toolbar command hides and shows the bar, and the
// bar leaves the frame with the preview.
TEST_F(PrintPreviewFrameTest, ThePreviewBarsSetupButtonsOpenTheirDialogs)
{
    StartWithDocument();
    OpenPreview();
    CControlBar* pBar = m_pFrame->GetControlBar(AFX_IDW_PREVIEW_BAR);
    ASSERT_NE(pBar, nullptr);
    QPushButton* pPrint = PreviewButton(AFX_ID_PREVIEW_PRINT);
    QPushButton* pPrinterSetup = PreviewButton(ID_FILE_PRINT_SETUP);
    QPushButton* pPageSetup = PreviewButton(ID_FILE_PAGE_SETUP);
    QPushButton* pNext = PreviewButton(AFX_ID_PREVIEW_NEXT);
    ASSERT_NE(pPrint, nullptr);
    ASSERT_NE(pPrinterSetup, nullptr);
    ASSERT_NE(pPageSetup, nullptr);
    ASSERT_NE(pNext, nullptr);
    EXPECT_EQ(pPrinterSetup->text(), QString::fromUtf8("ﾌﾟﾘﾝﾀ設定(&R)..."));
    EXPECT_EQ(pPageSetup->text(), QString::fromUtf8("ﾍﾟｰｼﾞ設定(&A)..."));
    // Side by side, none over another.
    EXPECT_TRUE(pPrinterSetup->isVisible());
    EXPECT_TRUE(pPageSetup->isVisible());
    EXPECT_LT(pPrint->geometry().right(), pPrinterSetup->geometry().left());
    EXPECT_LT(pPrinterSetup->geometry().right(), pPageSetup->geometry().left());
    EXPECT_LT(pPageSetup->geometry().right(), pNext->geometry().left());

    const struct
    {
        QPushButton* pButton;
        const char* kind;
    } clicks[] = {{pPrinterSetup, "CPrintDialog"}, {pPageSetup, "CPageProperty"}};
    for (const auto& click : clicks)
    {
        SCOPED_TRACE(click.kind);
        std::string seen;
        WhenDialogShown(nullptr, [&seen](CDialog& dlg) {
            seen = dlg.GetRuntimeClass()->m_lpszClassName;
            dlg.EndDialog(IDCANCEL);
        });
        QTest::mouseClick(click.pButton, Qt::LeftButton);
        Settle();
        EXPECT_EQ(seen, click.kind);
        // The preview goes on after the dialog.
        EXPECT_NE(Preview(), nullptr);
    }

    Command(ID_VIEW_TOOLBAR);
    EXPECT_FALSE(pBar->IsVisible());
    EXPECT_FALSE(pPrint->isVisible());
    Command(ID_VIEW_TOOLBAR);
    EXPECT_TRUE(pBar->IsVisible());
    EXPECT_TRUE(pPrint->isVisible());

    QTest::mouseClick(PreviewButton(AFX_ID_PREVIEW_CLOSE), Qt::LeftButton);
    Settle();
    EXPECT_EQ(Preview(), nullptr);
    EXPECT_EQ(m_pFrame->GetControlBar(AFX_IDW_PREVIEW_BAR), nullptr);

    // The print button leaves the preview for the print dialog.
    OpenPreview();
    std::string seen;
    WhenDialogShown(nullptr, [&seen](CDialog& dlg) {
        seen = dlg.GetRuntimeClass()->m_lpszClassName;
        dlg.EndDialog(IDCANCEL);
    });
    QTest::mouseClick(PreviewButton(AFX_ID_PREVIEW_PRINT), Qt::LeftButton);
    Settle();
    EXPECT_EQ(seen, "CPrintDialog");
    EXPECT_EQ(Preview(), nullptr);
    EXPECT_EQ(m_pFrame->GetControlBar(AFX_IDW_PREVIEW_BAR), nullptr);
}

// Closed by the window manager during the preview, the program ends, and
// the next start shows the menu bar the user had, not the preview's hidden
// one.
TEST_F(PrintPreviewFrameTest, ClosedDuringThePreviewTheNextStartHasItsMenuBar)
{
    StartWithDocument();
    OpenPreview();
    ASSERT_FALSE(m_pFrame->GetCurrentMenuBar()->IsWindowVisible());
    // The window manager's close button.
    m_pFrame->GetWidget()->close();
    Settle();
    ASSERT_EQ(m_pApp->m_pMainWnd, nullptr);
    ExitProgram();

    StartProgram();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pFrame->GetWidget()));
    COlvoMenuBar* pMenuBar = m_pFrame->GetCurrentMenuBar();
    ASSERT_NE(pMenuBar, nullptr);
    EXPECT_TRUE(pMenuBar->IsWindowVisible());
    OpenSample();
    pMenuBar = m_pFrame->GetCurrentMenuBar();
    ASSERT_NE(pMenuBar, nullptr);
    EXPECT_TRUE(pMenuBar->IsWindowVisible());
}

// The outline view offers the preview as the diagram view does: its File
// menu and bar open it over the outline, and the command again closes it.
TEST_F(PrintPreviewFrameTest, TheOutlineViewOpensAndClosesItsPreview)
{
    StartWithDocument();
    Command(33073);
    auto* pOutline = dynamic_cast<CDocumentView*>(m_pFrame->GetActiveOlvoView());
    ASSERT_NE(pOutline, nullptr);
    CCmdUI state;
    state.m_nID = ID_FILE_PRINT_PREVIEW;
    state.DoUpdate(m_pFrame, TRUE);
    EXPECT_TRUE(state.m_bEnabled);

    Command(ID_FILE_PRINT_PREVIEW);
    ASSERT_NE(pOutline->GetPrintPreview(), nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(pOutline->GetPrintPreview()->GetWidget()));
    EXPECT_EQ(TitlesShown(), (std::vector<std::string>{"ファイル(&F)", "表示(&V)", "ツール(&T)", "ヘルプ(&H)"}));

    Command(ID_FILE_PRINT_PREVIEW);
    EXPECT_EQ(pOutline->GetPrintPreview(), nullptr);
    EXPECT_EQ(m_pFrame->GetActiveOlvoView(), pOutline);
}

} // namespace

} // namespace print_preview_frame_test
