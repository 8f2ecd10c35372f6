// The affinity wizard's sheet as the wizard command runs it from the
// program's folder: its toolbar with the zoom box in front, double-size
// buttons with the program's setting, its own command texts, a toolbar
// button reaching the page while an edit on it has the focus, and the input
// method open while it runs and as it was afterwards. With a picture.
#include "foundation/window/SubclassWnd.h"
#include "framework/win/ComboBox.h"
#include "framework/win/Edit.h"
#include "framework/win/InputMethod.h"
#include "model/settings/ProgramSettings.h"
#include "shell/app/WizardHost.h"
#include "tests/shell/app/AppCommandsHarness.h"
#include "tests/support/Japanese.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/MouseInput.h"
#include "ui/bars/DialogToolBar.h"
#include "ui/wizard/WizardSheet.h"

#include <QApplication>
#include <QIcon>
#include <QObject>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace affinity_wizard_sheet_test
{

namespace
{

const std::string kProgramFolder = std::string(TIVANE_BINARY_DIR) + "/bin";
constexpr UINT kZoom = 32776;
constexpr UINT kCardSelect = 32798;
constexpr UINT kAddCategory = 32770;

CWizardSheet* ModalSheet()
{
    QWidget* pModal = QApplication::activeModalWidget();
    return pModal != nullptr ? dynamic_cast<CWizardSheet*>(CWnd::FromWidget(pModal)) : nullptr;
}

CRect InSheet(const CWnd& sheet, const CWnd* pWnd)
{
    CRect rc;
    pWnd->GetWindowRect(&rc);
    sheet.ScreenToClient(&rc);
    return rc;
}

// Notes the commands that reach the page's window.
class CCommandHook : public CSubclassWnd
{
public:
    std::vector<UINT> commands;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND)
            commands.push_back(LOWORD(wParam));
        return CSubclassWnd::WindowProc(message, wParam, lParam);
    }
};

class AffinityWizardSheetTest : public AppCommandsHarness
{
protected:
    void SetUp() override
    {
        AppCommandsHarness::SetUp();
        CLibraryLoader::SetModuleFolder(kProgramFolder.c_str());
        m_pMain->SendMessage(WM_COMMAND, MAKEWPARAM(ID_FILE_NEW, 0), 0);
        PumpPending();
        m_pChild = m_pMain->MDIGetActive();
        ASSERT_NE(m_pChild, nullptr);
        m_bLargeBefore = GetProgramSettings().SystemConfig.ExpandToolButton;
    }
    void TearDown() override
    {
        GetProgramSettings().SystemConfig.ExpandToolButton = m_bLargeBefore;
        AfxResetInputMethod();
        CLibraryLoader::SetModuleFolder(nullptr);
        AppCommandsHarness::TearDown();
    }

    // Runs the wizard command, works the sheet once it has laid out its bars
    // and cancels it.
    void RunWithSheet(std::function<void(CWizardSheet&)> action)
    {
        // Captured by reference: the timers go with scope, before poll does.
        std::function<void()> poll;
        QObject scope;
        int nTries = 0;
        poll = [&] {
            CWizardSheet* pSheet = ModalSheet();
            if (pSheet != nullptr && pSheet->IsInitialized())
            {
                QTest::qWait(60);
                m_bSheetSeen = true;
                action(*pSheet);
                if (CWnd* pCancel = pSheet->GetDlgItem(IDCANCEL))
                    QTest::mouseClick(pCancel->GetWidget(), Qt::LeftButton);
            }
            else if (++nTries < 200)
                QTimer::singleShot(20, &scope, poll);
        };
        QTimer::singleShot(0, &scope, poll);
        EXPECT_EQ(RunWizardModule("Grouvel.dll", m_pChild), nullptr);
        EXPECT_TRUE(m_bSheetSeen);
    }

    CMDIChildWnd* m_pChild = nullptr;
    BOOL m_bLargeBefore = FALSE;
    bool m_bSheetSeen = false;
};

} // namespace

TEST_F(AffinityWizardSheetTest, TheToolbarHasTheZoomBoxInFrontAndDoubleSizeButtonsWithTheSetting)
{
    struct Row
    {
        BOOL bLarge;
    };
    int cyNormalButton = 0, cyNormalGap = 0;
    for (const Row row : {Row{FALSE}, Row{TRUE}})
    {
        SCOPED_TRACE(row.bLarge);
        GetProgramSettings().SystemConfig.ExpandToolButton = row.bLarge;
        m_bSheetSeen = false;
        RunWithSheet([&](CWizardSheet& sheet) {
            EXPECT_STREQ(sheet.GetRuntimeClass()->m_lpszClassName, "CAffinityWizardSheet");
            EXPECT_FALSE(sheet.GetWidget()->windowIcon().isNull());
            // A wizard's title bar shows its page's caption.
            CString strTitle;
            sheet.GetWindowText(strTitle);
            EXPECT_EQ(strTitle, J("親和図法"));
            CDialogToolBar* pBar = sheet.GetToolBar();
            ASSERT_NE(pBar, nullptr);
            EXPECT_EQ(pBar->IsLargeButtons() != FALSE, row.bLarge != FALSE);
            // The zoom box, a separator, then the bar's first button.
            EXPECT_EQ(pBar->GetItemID(0), kZoom);
            UINT nID = 0, nStyle = 0;
            int iImage = 0;
            pBar->GetButtonInfo(1, nID, nStyle, iImage);
            EXPECT_TRUE(nStyle & TBBS_SEPARATOR);
            EXPECT_EQ(pBar->GetItemID(2), kCardSelect);
            auto* pZoom = dynamic_cast<CComboBox*>(pBar->GetDlgItem(static_cast<int>(kZoom)));
            ASSERT_NE(pZoom, nullptr);
            EXPECT_TRUE(pZoom->GetStyle() & CBS_DROPDOWN);
            std::vector<std::string> choices;
            for (int i = 0; i < pZoom->GetCount(); ++i)
            {
                CString strItem;
                pZoom->GetLBText(i, strItem);
                choices.emplace_back(strItem);
            }
            EXPECT_EQ(choices, (std::vector<std::string>{"150%", "125%", "100%", "75%", "50%"}));
            CString strShown;
            pZoom->GetWindowText(strShown);
            EXPECT_EQ(strShown, "100%");
            // The wizard's own texts stand before the program's of the same numbers.
            CString strText;
            ASSERT_TRUE(strText.LoadString(kAddCategory));
            EXPECT_EQ(strText, J("分類を追加する\n分類の追加"));

            CRect rcButton, rcBar;
            pBar->GetItemRect(2, &rcButton);
            pBar->GetWindowRect(&rcBar);
            sheet.ScreenToClient(&rcBar);
            const CRect rcPage = InSheet(sheet, sheet.GetActivePage());
            EXPECT_GE(rcPage.top, rcBar.bottom - 1) << "the page stands below the bar";
            if (!row.bLarge)
            {
                cyNormalButton = rcButton.Height();
                cyNormalGap = rcPage.top - rcBar.top;
                EXPECT_EQ(cyNormalButton, 15 + 7);
            }
            else
            {
                EXPECT_EQ(rcButton.Height(), 2 * 15 + 7);
                // The page moves down with the bar.
                EXPECT_EQ(rcPage.top - rcBar.top - cyNormalGap, rcButton.Height() - cyNormalButton);
            }
        });
    }
}

TEST_F(AffinityWizardSheetTest, AToolbarButtonReachesThePageWhileAnEditOnItHasTheFocus)
{
    RunWithSheet([](CWizardSheet& sheet) {
        CPropertyPage* pPage = sheet.GetActivePage();
        ASSERT_NE(pPage, nullptr);
        CEdit edit;
        ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(8, 8, 160, 30), pPage, 1001));
        edit.SetFocus();
        QTest::keyClicks(edit.GetWidget(), "abc");
        CCommandHook hook;
        hook.HookWindow(pPage->GetSafeHwnd());

        CDialogToolBar* pBar = sheet.GetToolBar();
        const int nButton = pBar->CommandToIndex(kCardSelect);
        ASSERT_GE(nButton, 0);
        // The page has no handlers yet, so the idle update greys the button.
        pBar->SendMessage(TB_ENABLEBUTTON, kCardSelect, MAKELPARAM(TRUE, 0));
        CRect rcButton;
        pBar->GetItemRect(nButton, &rcButton);
        MouseClick(pBar->GetWidget(), QPoint(rcButton.CenterPoint().x, rcButton.CenterPoint().y));
        PumpPending();
        EXPECT_EQ(hook.commands, std::vector<UINT>{kCardSelect});
        CString strTyped;
        edit.GetWindowText(strTyped);
        EXPECT_EQ(strTyped, "abc");

        // A choice in the zoom box is the page's command too.
        hook.commands.clear();
        auto* pZoom = dynamic_cast<CComboBox*>(pBar->GetDlgItem(static_cast<int>(kZoom)));
        ASSERT_NE(pZoom, nullptr);
        pZoom->SetFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        PumpPending();
        EXPECT_NE(std::find(hook.commands.begin(), hook.commands.end(), kZoom), hook.commands.end());
        hook.HookWindow(nullptr);
        edit.DestroyWindow();
    });
}

TEST_F(AffinityWizardSheetTest, TheInputMethodIsOpenWhileItRunsAndAsItWasAfterwards)
{
    for (const BOOL bOpenBefore : {FALSE, TRUE})
    {
        SCOPED_TRACE(bOpenBefore);
        HWND hMain = m_pMain->GetSafeHwnd();
        HIMC hIMC = ImmGetContext(hMain);
        ASSERT_NE(hIMC, nullptr);
        ImmSetOpenStatus(hIMC, bOpenBefore);
        ImmReleaseContext(hMain, hIMC);
        bool bOpenWhileRunning = false;
        m_bSheetSeen = false;
        RunWithSheet(
            [&](CWizardSheet& sheet) { bOpenWhileRunning = AfxGetInputMethodState(sheet.GetSafeHwnd()).bOpen; });
        EXPECT_TRUE(bOpenWhileRunning);
        EXPECT_EQ(AfxGetInputMethodState(hMain).bOpen, bOpenBefore != FALSE);
    }
}

TEST_F(AffinityWizardSheetTest, PictureOfTheSheet)
{
    RunWithSheet([](CWizardSheet& sheet) {
        sheet.SetWindowPos(nullptr, 0, 0, 640, 420, SWP_NOMOVE | SWP_NOZORDER);
        QTest::qWait(60);
        PumpPending();
        EXPECT_TRUE(SaveDialogScreenshot(sheet, QStringLiteral(TIVANE_BINARY_DIR "/affinity-wizard-sheet.png")));
    });
}

} // namespace affinity_wizard_sheet_test
