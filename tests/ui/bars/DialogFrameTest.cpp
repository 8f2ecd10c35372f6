// The dialog frame in a real dialog, with its toolbar and status bar: the
// size grip and the narrowed status bar while the dialog is not maximised,
// none and the full width while it is; toolbar clicks reaching the dialog;
// the prompt of the button under the pointer and the idle prompt after it
// has left; buttons updated by the dialog or by a sheet's active page; and
// the splitter whose first bar stays put. With a picture of the frame.
#include "ui/bars/DialogFrame.h"
#include "ui/bars/DialogToolBar.h"
#include "ui/bars/OlvoSplitterWnd.h"

#include "BarTestSupport.h"
#include "framework/core/CodePage.h"
#include "framework/gdi/GdiObject.h"
#include "framework/win/Dialog.h"
#include "framework/win/DialogItem.h"
#include "framework/win/Document.h"
#include "framework/win/PropertyPage.h"
#include "framework/win/PropertySheet.h"
#include "framework/win/StatusBar.h"
#include "framework/win/SystemMetrics.h"
#include "framework/win/View.h"
#include "resources/Program/ProgramDialogs.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/MouseInput.h"
#include "tests/support/ProgramStrings.h"
#include "tests/support/QtApp.h"

#include <QCursor>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace dialog_frame_test
{

namespace
{

constexpr UINT kInsert = 32965, kDelete = 32966, kRename = 32967;

std::unique_ptr<CBitmap> Bitmap(QRgb colour)
{
    QImage img(16, 15, QImage::Format_RGB32);
    img.fill(colour);
    QPainter(&img).fillRect(4, 3, 8, 8, Qt::black);
    auto pBitmap = std::make_unique<CBitmap>();
    pBitmap->CreateFromImage(img);
    return pBitmap;
}

// Hears the commands of its frame's toolbar and disables the ones asked.
class CToolDialog : public CDialog
{
public:
    std::vector<UINT> commands;
    std::set<UINT> disabled;

    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        if (nCode == CN_UPDATE_COMMAND_UI && pExtra != nullptr && nID >= 32768)
        {
            static_cast<CCmdUI*>(pExtra)->Enable(disabled.count(nID) == 0);
            return TRUE;
        }
        if (nCode == CN_COMMAND && nID >= 32768)
        {
            if (pHandlerInfo == nullptr)
                commands.push_back(nID);
            return TRUE;
        }
        return CDialog::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
};

// A page that disables what it is asked to.
class CToolPage : public CPropertyPage
{
public:
    CToolPage() : CPropertyPage(IDD_TEXT_ALIGN) {}
    std::set<UINT> disabled;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        if (nCode == CN_UPDATE_COMMAND_UI && pExtra != nullptr && nID >= 32768)
        {
            static_cast<CCmdUI*>(pExtra)->Enable(disabled.count(nID) == 0);
            return TRUE;
        }
        return CPropertyPage::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
};

CDialogTemplate ToolDialogTemplate()
{
    CDialogTemplate t;
    t.strCaption = Utf8ToCp932("ツール付きダイアログ");
    t.dwStyle = DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX;
    t.cx = 220;
    t.cy = 120;
    return t;
}

class DialogFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        RegisterProgramDialogs();
        // The pointer starts away from every bar.
        ::SetCursorPos(3000, 3000);
        ASSERT_TRUE(dlg.CreateIndirect(ToolDialogTemplate()));
        dlg.ShowWindow(SW_SHOW);
        frame = MakeFrame(dlg, bar, status);
        ASSERT_NE(frame, nullptr);
        pFrame = frame.get();
    }
    void TearDown() override
    {
        if (dlg.GetSafeHwnd() != nullptr)
            dlg.DestroyWindow();
    }

    // A frame over the parent's client area with a toolbar and a status bar,
    // as a wizard sheet makes them.
    static std::unique_ptr<CDialogFrame> MakeFrame(CWnd& parent, CDialogToolBar& toolBar, CStatusBar& statusBar)
    {
        CRect rc;
        parent.GetClientRect(&rc);
        auto pMade = std::make_unique<CDialogFrame>();
        if (!pMade->Create(WS_VISIBLE, rc, &parent))
            return nullptr;
        toolBar.CreateEx(pMade.get(), WS_CHILD | WS_VISIBLE | CBRS_TOP, TBSTYLE_FLAT);
        const UINT ids[] = {kInsert, kDelete, 0, kRename};
        const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 160, 0), 0, qRgb(0, 0, 255)};
        for (int i = 0; i < 4; ++i)
        {
            if (ids[i] == 0)
                toolBar.InsertSeparator(i);
            else
                toolBar.InsertButton(i, ids[i], Bitmap(colours[i]).get());
        }
        statusBar.Create(pMade.get());
        const UINT indicators[] = {ID_SEPARATOR};
        statusBar.SetIndicators(indicators, 1);
        pMade->RecalcLayout();
        PumpPending();
        return pMade;
    }

    // Follows the parent's client area, as the frame's owner does.
    void FitFrame()
    {
        PumpPending();
        CRect rc;
        dlg.GetClientRect(&rc);
        pFrame->MoveWindow(&rc);
        pFrame->RecalcLayout();
        PumpPending();
    }

    // The pointer over a point of the bar, as the toolkit reports a move.
    void PointAt(CPoint ptBar)
    {
        QWidget* w = bar.GetWidget();
        MovePointer(w->mapToGlobal(QPoint(ptBar.x, ptBar.y)));
        MouseMove(w, QPoint(ptBar.x, ptBar.y));
        // The move the platform makes of the new cursor position, too.
        PumpPending();
    }
    CPoint ButtonCentre(int nIndex) { return ItemInWindow(bar, nIndex).CenterPoint(); }
    CString Prompt() const { return status.GetPaneText(0); }

    ProgramStrings strings;
    CDialogToolBar bar;
    CStatusBar status;
    CToolDialog dlg;
    // The owner keeps the frame; it outlives the dialog's window here.
    std::unique_ptr<CDialogFrame> frame;
    CDialogFrame* pFrame = nullptr;
};

TEST_F(DialogFrameTest, GripAndNarrowedStatusBarOnlyWhileTheDialogIsNotMaximised)
{
    struct Row
    {
        const char* name;
        bool bMaximised;
        bool bStatusShown;
        bool bGrip;
    } rows[] = {
        {"restored", false, true, true},
        {"maximised", true, true, false},
        {"no_status_bar", false, false, false},
        {"restored_again", false, true, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        dlg.ShowWindow(row.bMaximised ? SW_MAXIMIZE : SW_RESTORE);
        status.ShowWindow(row.bStatusShown ? SW_SHOW : SW_HIDE);
        FitFrame();
        CRect rcClient, rcStatus;
        pFrame->GetClientRect(&rcClient);
        status.GetWindowRect(&rcStatus);
        pFrame->ScreenToClient(&rcStatus);
        const CRect rcGrip = pFrame->GetGripRect();
        EXPECT_EQ(pFrame->IsGripShown() != FALSE, row.bGrip);
        EXPECT_EQ(!rcGrip.IsRectEmpty(), row.bGrip);
        CWnd* pGrip = pFrame->GetDlgItem(0xFFFE);
        ASSERT_NE(pGrip, nullptr);
        EXPECT_EQ(pGrip->IsWindowVisible() != FALSE, row.bGrip);
        if (!row.bStatusShown)
            continue;
        EXPECT_EQ(rcStatus.bottom, rcClient.bottom);
        if (row.bGrip)
        {
            EXPECT_EQ(rcGrip, CRect(rcClient.right - GetSystemMetrics(SM_CXVSCROLL),
                                    rcClient.bottom - GetSystemMetrics(SM_CYHSCROLL), rcClient.right, rcClient.bottom));
            EXPECT_EQ(rcStatus.right, rcGrip.left);
            CRect rcShown;
            pGrip->GetWindowRect(&rcShown);
            pFrame->ScreenToClient(&rcShown);
            EXPECT_EQ(rcShown, rcGrip);
        }
        else
            EXPECT_EQ(rcStatus.right, rcClient.right);
    }
    char szClass[32] = {};
    GetClassName(pFrame->GetSafeHwnd(), szClass, sizeof szClass);
    EXPECT_STREQ(szClass, "DialogToolFrame");
    EXPECT_TRUE(pFrame->GetStyle() & WS_CHILD);
}

TEST_F(DialogFrameTest, ToolbarClicksReachTheDialog)
{
    for (int i : {0, 3, 1})
        MouseClick(bar.GetWidget(), QPoint(ButtonCentre(i).x, ButtonCentre(i).y));
    PumpPending();
    EXPECT_EQ(dlg.commands, (std::vector<UINT>{kInsert, kRename, kDelete}));
}

TEST_F(DialogFrameTest, PromptFollowsThePointerAndTheIdlePromptComesBackAfterItLeaves)
{
    const CString idle = CString(Utf8ToCp932("処理可能です"));
    PointAt(ButtonCentre(0));
    EXPECT_EQ(Prompt(), Utf8ToCp932("新しいページを挿入"));
    EXPECT_EQ(bar.GetShownId(), static_cast<int>(kInsert));
    PointAt(ButtonCentre(3));
    EXPECT_EQ(Prompt(), Utf8ToCp932("表示されているページの名前を変更"));

    // Over the separator there is no button: the idle prompt at once.
    PointAt(ItemInWindow(bar, 2).CenterPoint());
    EXPECT_EQ(Prompt(), idle);

    // Leaving the bar from a button for the status bar: the bar hears
    // nothing more, its timer brings the idle prompt, not before 100 ms.
    PointAt(ButtonCentre(1));
    EXPECT_EQ(Prompt(), Utf8ToCp932("表示されているページを削除"));
    QWidget* pStatus = status.GetWidget();
    MovePointer(pStatus->mapToGlobal(pStatus->rect().center()));
    MouseMove(pStatus, pStatus->rect().center());
    QTest::qWait(40);
    EXPECT_EQ(Prompt(), Utf8ToCp932("表示されているページを削除"));
    EXPECT_TRUE(PumpUntil([&] { return Prompt() == idle; }, 3000));
    EXPECT_EQ(bar.GetShownId(), -1);

    // While the pointer stays on a button the timer keeps the prompt.
    PointAt(ButtonCentre(0));
    QTest::qWait(250);
    EXPECT_EQ(Prompt(), Utf8ToCp932("新しいページを挿入"));
}

TEST_F(DialogFrameTest, ButtonsAreUpdatedByTheDialogOrBySheetsActivePage)
{
    auto enabled = [](CDialogToolBar& toolBar, int nIndex) {
        return (toolBar.GetButtonStyle(nIndex) & TBBS_DISABLED) == 0;
    };
    dlg.disabled = {kDelete};
    bar.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_TRUE(enabled(bar, 0));
    EXPECT_FALSE(enabled(bar, 1));
    EXPECT_TRUE(enabled(bar, 3));

    // In a sheet the active page answers.
    CPropertySheet sheet("sheet");
    CToolPage page;
    page.disabled = {kRename};
    sheet.AddPage(&page);
    ASSERT_TRUE(sheet.Create(nullptr, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE));
    PumpPending();
    CDialogToolBar sheetBar;
    CStatusBar sheetStatus;
    std::unique_ptr<CDialogFrame> pSheetFrame = MakeFrame(sheet, sheetBar, sheetStatus);
    ASSERT_NE(pSheetFrame, nullptr);
    ASSERT_EQ(sheet.GetActivePage(), &page);
    sheetBar.SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    EXPECT_TRUE(enabled(sheetBar, 0));
    EXPECT_TRUE(enabled(sheetBar, 1));
    EXPECT_FALSE(enabled(sheetBar, 3));
    // Its owner deletes the frame, and the frame's window goes with it.
    QPointer<QWidget> pFrameWidget = pSheetFrame->GetWidget();
    pSheetFrame.reset();
    PumpPending();
    EXPECT_TRUE(pFrameWidget.isNull());
    sheet.DestroyWindow();
}

TEST_F(DialogFrameTest, PictureOfAFrameWithToolbarAndGrip)
{
    dlg.ShowWindow(SW_RESTORE);
    dlg.MoveWindow(0, 0, 420, 240);
    FitFrame();
    PointAt(ButtonCentre(0));
    PumpPending();
    const QImage shot = dlg.GetWidget()->grab().toImage();
    EXPECT_TRUE(shot.save(QStringLiteral(TIVANE_BINARY_DIR "/dialog-frame-toolbar-grip.png")));
}

// ---------------------------------------------------------------- splitter

class CPaneView : public CView
{
    DECLARE_DYNCREATE(CPaneView)
public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CPaneView, CView)

class CPaneDoc : public CDocument
{
public:
    CPaneDoc() { m_bAutoDelete = FALSE; }
};

class CSplitFrame : public CFrameWnd
{
public:
    COlvoSplitterWnd splitter;
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override
    {
        return splitter.CreateStatic(this, 3, 1) &&
               splitter.CreateView(0, 0, RUNTIME_CLASS(CPaneView), CSize(300, 100), pContext) &&
               splitter.CreateView(1, 0, RUNTIME_CLASS(CPaneView), CSize(300, 100), pContext) &&
               splitter.CreateView(2, 0, RUNTIME_CLASS(CPaneView), CSize(300, 100), pContext);
    }
};

TEST(OlvoSplitterWndTest, TheBarAboveTheSecondRowStaysAndTheOthersMove)
{
    EnsureQtApp();
    CPaneDoc doc;
    CCreateContext context;
    context.m_pCurrentDoc = &doc;
    auto* pFrame = new CSplitFrame; // deletes itself with its window
    ASSERT_TRUE(pFrame->Create(nullptr, "split", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 500), nullptr,
                               nullptr, 0, &context));
    PumpPending();
    COlvoSplitterWnd& splitter = pFrame->splitter;
    auto rowSize = [&](int row) {
        int cur = -1, min = -1;
        splitter.GetRowInfo(row, cur, min);
        return cur;
    };
    auto pane = [&](int row) {
        CRect r;
        splitter.GetPane(row, 0)->GetWindowRect(&r);
        splitter.ScreenToClient(&r);
        return r;
    };
    // The middle of the bar between a row and the next.
    auto barBelow = [&](int row) { return (pane(row).bottom + pane(row + 1).top) / 2; };
    auto drag = [&](int y, int dy) {
        splitter.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(50, y));
        splitter.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, y));
        splitter.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(50, y + dy));
        splitter.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(50, y + dy));
        PumpPending();
    };
    const int row0 = rowSize(0), row1 = rowSize(1);
    // The bar between the first two rows lies above the second row.
    ASSERT_LT(barBelow(0), pane(1).top);
    drag(barBelow(0), 40);
    EXPECT_EQ(rowSize(0), row0);
    EXPECT_EQ(rowSize(1), row1);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    // The bar above the third row moves as a splitter's bar does.
    drag(barBelow(1), 30);
    EXPECT_EQ(rowSize(0), row0);
    EXPECT_EQ(rowSize(1), row1 + 30);
    pFrame->DestroyWindow();
}

} // namespace

} // namespace dialog_frame_test
