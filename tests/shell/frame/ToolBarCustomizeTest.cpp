// The toolbar dialogs over a real main frame: buttons dragged between the
// live toolbars while the configuration dialog is open, commands dragged
// from the command list, user toolbars added, renamed and deleted, and the
// toolbars the frame then stores, read back by a new frame.
#include "shell/frame/MainFrame.h"
#include "shell/frame/MainFrameToolBarHost.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/UndoStore.h"
#include "framework/os/Profile.h"
#include "framework/win/CmdUI.h"
#include "framework/win/ComboBox.h"
#include "framework/win/Cursor.h"
#include "framework/win/Edit.h"
#include "framework/win/SystemMetrics.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/SettingsProfile.h"
#include "resources/Program/ProgramResources.h"
#include "resources/Program/ToolBarDialogs.h"
#include "tests/support/DialogInput.h"
#include "tests/support/Japanese.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/ProgramDocumentTest.h"
#include "tests/support/QtApp.h"
#include "ui/bars/ToolBarCommandTable.h"
#include "ui/bars/ToolBarCustomizeDialogs.h"
#include "ui/bars/ToolBarSets.h"
#include "views/base/OlvoView.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace tool_bar_customize_test
{

class CCustomizeTestView : public COlvoView
{
    DECLARE_DYNCREATE(CCustomizeTestView)
public:
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CCustomizeTestView, COlvoView)

namespace
{

class ToolBarCustomizeTest : public CProgramDocumentTest
{
protected:
    void SetUp() override
    {
        CProgramDocumentTest::SetUp();
        RegisterProgramResources();
        WriteToolBarButtonCount(CountCustomizableCommands());
    }
    void TearDown() override
    {
        CloseConfig();
        if (m_pFrame != nullptr)
            m_pFrame->DestroyWindow();
        m_pFrame = nullptr;
        PumpPending();
        m_docs.clear();
        CUndoStore::WaitForWriters();
        CProgramDocumentTest::TearDown();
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
        // A diagram document, so the diagram layout and its user bars are current.
        auto pDoc = std::make_unique<COlvoDoc>();
        pDoc->m_bAutoDelete = FALSE;
        CCreateContext context;
        context.m_pCurrentDoc = pDoc.get();
        context.m_pNewViewClass = RUNTIME_CLASS(CCustomizeTestView);
        auto* pChild = new CMDIChildWnd;
        EXPECT_TRUE(pChild->Create(nullptr, "doc", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300),
                                   m_pFrame, &context));
        auto* pView = dynamic_cast<CCustomizeTestView*>(pChild->GetDlgItem(AFX_IDW_PANE_FIRST));
        pChild->SetActiveView(pView);
        m_pFrame->MDIActivate(pChild);
        m_docs.push_back(std::move(pDoc));
        m_pFrame->OnIdleUpdateCmdUI();
        m_pFrame->RecalcLayout();
        PumpPending();
        return m_pFrame;
    }
    // Closes as the user does, which stores the bars.
    void CloseFrame()
    {
        CloseConfig();
        m_pFrame->SendMessage(WM_CLOSE);
        m_pFrame = nullptr;
        PumpPending();
    }

    void OpenConfig()
    {
        m_pHost = std::make_unique<CMainFrameToolBarHost>(m_pFrame);
        m_pConfig = std::make_unique<CToolBarConfigDialog>(m_pHost.get(), m_pFrame);
        ASSERT_TRUE(m_pConfig->Create(IDD_TOOLBAR_CONFIG, m_pFrame));
        m_pConfig->ShowWindow(SW_SHOW);
        // Out of the bars' way, low on the frame.
        m_pConfig->SetWindowPos(nullptr, 560, 380, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        PumpPending();
    }
    void CloseConfig()
    {
        if (m_pConfig != nullptr && m_pConfig->GetSafeHwnd() != nullptr)
            m_pConfig->DestroyWindow();
        m_pConfig.reset();
    }

    COlvoToolBar* Bar(UINT nID)
    {
        for (CToolBarEntry& entry : m_pFrame->GetAllSystemToolBars())
            if (entry.nID == nID)
                return entry.pBar;
        return nullptr;
    }
    static std::string Items(COlvoToolBar* pBar) { return U(CMainFrame::FormatToolBarString(pBar)); }

    static CRect ButtonRect(COlvoToolBar* pBar, int nIndex)
    {
        CRect rc;
        pBar->GetItemRect(nIndex, &rc);
        pBar->ClientToScreen(&rc);
        return rc;
    }
    // Screen points on a bar: a button's middle, just left of its middle,
    // and right of the last button.
    static CPoint Middle(COlvoToolBar* pBar, UINT nCommand)
    {
        return ButtonRect(pBar, pBar->CommandToIndex(nCommand)).CenterPoint();
    }
    static CPoint Before(COlvoToolBar* pBar, int nIndex)
    {
        const CRect rc = ButtonRect(pBar, nIndex);
        return CPoint(rc.left + 2, rc.CenterPoint().y);
    }
    static CPoint AfterLast(COlvoToolBar* pBar)
    {
        const CRect rc = ButtonRect(pBar, pBar->GetCount() - 1);
        return CPoint(rc.right - 3, rc.CenterPoint().y);
    }

    // A press where the mouse is, a move and a release through the window
    // holding the capture, as the pointer gives them.
    void Press(CPoint ptScreen, Qt::KeyboardModifiers mods)
    {
        QWidget* pAt = QApplication::widgetAt(ptScreen.x, ptScreen.y);
        ASSERT_NE(pAt, nullptr);
        QTest::mousePress(pAt, Qt::LeftButton, mods, pAt->mapFromGlobal(QPoint(ptScreen.x, ptScreen.y)));
    }
    void MoveTo(CPoint ptScreen, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        CWnd* pCapture = CWnd::GetCapture();
        ASSERT_NE(pCapture, nullptr);
        QWidget* w = pCapture->GetWidget();
        QMouseEvent move(QEvent::MouseMove, QPointF(w->mapFromGlobal(QPoint(ptScreen.x, ptScreen.y))),
                         QPointF(ptScreen.x, ptScreen.y), Qt::NoButton, Qt::LeftButton, mods);
        QApplication::sendEvent(w, &move);
    }
    void Release(CPoint ptScreen, Qt::KeyboardModifiers mods)
    {
        CWnd* pCapture = CWnd::GetCapture();
        ASSERT_NE(pCapture, nullptr);
        QWidget* w = pCapture->GetWidget();
        QTest::mouseRelease(w, Qt::LeftButton, mods, w->mapFromGlobal(QPoint(ptScreen.x, ptScreen.y)));
        PumpPending();
    }
    void Drag(CPoint from, CPoint to, Qt::KeyboardModifiers pressMods, Qt::KeyboardModifiers releaseMods)
    {
        Press(from, pressMods);
        MoveTo(CPoint((from.x + to.x) / 2, (from.y + to.y) / 2), pressMods);
        MoveTo(to, releaseMods);
        Release(to, releaseMods);
    }

    // The frame with the drag's overlays painted where they stand.
    void SaveFrameShot(const char* pszName, std::initializer_list<QWidget*> overlays)
    {
        PumpPending();
        QImage image = m_pFrame->GetWidget()->grab().toImage();
        QPainter painter(&image);
        const QPoint origin = m_pFrame->GetWidget()->mapToGlobal(QPoint(0, 0));
        if (m_pConfig != nullptr && m_pConfig->GetWidget()->isVisible())
            painter.drawImage(m_pConfig->GetWidget()->geometry().topLeft() - origin,
                              m_pConfig->GetWidget()->grab().toImage());
        for (QWidget* pOverlay : overlays)
        {
            if (pOverlay == nullptr || !pOverlay->isVisible())
                continue;
            QImage shot = pOverlay->grab().toImage().convertToFormat(QImage::Format_ARGB32);
            const QRegion mask = pOverlay->mask();
            painter.save();
            if (!mask.isEmpty())
                painter.setClipRegion(mask.translated(pOverlay->geometry().topLeft() - origin));
            painter.drawImage(pOverlay->geometry().topLeft() - origin, shot);
            painter.restore();
        }
        painter.end();
        image.save(QString::fromUtf8(TIVANE_BINARY_DIR) + "/" + pszName);
    }

    CMainFrame* m_pFrame = nullptr;
    std::vector<std::unique_ptr<COlvoDoc>> m_docs;
    std::unique_ptr<CMainFrameToolBarHost> m_pHost;
    std::unique_ptr<CToolBarConfigDialog> m_pConfig;
};

// Moves, copies and removals between the frame's live toolbars.
TEST_F(ToolBarCustomizeTest, ButtonsDragBetweenLiveToolBars)
{
    ASSERT_NE(MakeFrame(), nullptr);
    COlvoToolBar* p605 = Bar(605); // 標準
    COlvoToolBar* p194 = Bar(194); // shown at first in the diagram layout
    ASSERT_TRUE(p605->IsVisible());
    ASSERT_TRUE(p194->IsVisible());
    OpenConfig();
    struct Row
    {
        const char* pszWhat;
        UINT nCommand;                        // on 605
        std::function<CPoint()> to;           // where it is dropped
        Qt::KeyboardModifiers press, release; // Ctrl at the press, at the release
        int nSourceDelta, nTargetDelta;       // button counts after
        bool bOnTarget;                       // 194 then has the command
    };
    const std::vector<Row> rows = {
        {"a move to another bar", 57601, [&] { return Before(p194, 0); }, Qt::NoModifier, Qt::NoModifier, -1, +1, true},
        {"Ctrl held at the release copies", 57603, [&] { return AfterLast(p194); }, Qt::NoModifier, Qt::ControlModifier,
         0, +1, true},
        {"Ctrl let go before the release moves", 57607, [&] { return AfterLast(p194); }, Qt::ControlModifier,
         Qt::NoModifier, -1, +1, true},
        {"just before itself changes nothing", 57600, [&] { return Before(p605, p605->CommandToIndex(57600)); },
         Qt::NoModifier, Qt::NoModifier, 0, 0, false},
        {"just after itself changes nothing", 57600, [&] { return Before(p605, p605->CommandToIndex(57600) + 1); },
         Qt::NoModifier, Qt::NoModifier, 0, 0, false},
        {"a drop outside every bar removes it", 57600,
         [&] {
             CRect rc;
             m_pFrame->GetWindowRect(&rc);
             return CPoint(rc.left + 300, rc.bottom - 150);
         },
         Qt::NoModifier, Qt::NoModifier, -1, 0, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.pszWhat);
        ASSERT_GE(p605->CommandToIndex(row.nCommand), 0);
        const int nSource = p605->GetCount();
        const int nTarget = p194->GetCount();
        const std::string before605 = Items(p605);
        Drag(Middle(p605, row.nCommand), row.to(), row.press, row.release);
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
        EXPECT_EQ(p605->GetCount(), nSource + row.nSourceDelta);
        EXPECT_EQ(p194->GetCount(), nTarget + row.nTargetDelta);
        EXPECT_EQ(p194->CommandToIndex(row.nCommand) >= 0, row.bOnTarget);
        if (row.nSourceDelta == 0 && row.nTargetDelta == 0)
        {
            EXPECT_EQ(Items(p605), before605);
        }
    }
    // The move landed in front of the first button.
    EXPECT_EQ(p194->GetItemID(0), 57601u);
}

// A user toolbar: the placeholder gives way to the first command and comes
// back with the last one dragged off; the command list drags onto it.
TEST_F(ToolBarCustomizeTest, LastButtonDraggedOffLeavesThePlaceholder)
{
    ASSERT_NE(MakeFrame(), nullptr);
    OpenConfig();
    COlvoToolBar* pUser = m_pFrame->CreateUserToolBar("mine", FALSE);
    ASSERT_NE(pUser, nullptr);
    m_pFrame->RecalcLayout();
    PumpPending();
    EXPECT_EQ(Items(pUser), "mine, 32836");
    // A command from the list replaces the placeholder.
    CCommandListDialog list(m_pHost.get(), m_pConfig.get());
    ASSERT_TRUE(list.Create(IDD_COMMAND_LIST, m_pConfig.get()));
    list.ShowWindow(SW_SHOW);
    list.SetWindowPos(nullptr, 100, 420, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    PumpPending();
    EXPECT_EQ(list.GetCategoryList().GetCount(), 19);
    list.SelectCategory(0);             // ファイル
    list.GetCommandList().SetCurSel(1); // 57601
    list.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_COMMAND_LIST, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(list.GetCommandList().m_hWnd));
    ASSERT_EQ(CWnd::GetCapture(), &list);
    EXPECT_EQ(CToolButtonDrag::s_nCommand, 57601u);
    EXPECT_EQ(U(ItemText(list, IDC_COMMAND_DESCRIPTION)), U(GetCommandDescription(57601)));
    const CPoint onUser = Middle(pUser, 32836);
    MoveTo(onUser);
    EXPECT_EQ(list.GetDrag().GetTarget(), pUser);
    EXPECT_EQ(list.GetDrag().GetTargetIndex(), 0);
    SaveDialogScreenshot(list, QString::fromUtf8(TIVANE_BINARY_DIR) + "/toolbar-command-list-623.png");
    Release(onUser, Qt::NoModifier);
    EXPECT_EQ(Items(pUser), "mine, 57601");
    // A separator from its picture goes after it.
    list.BeginSeparatorDrag();
    const CPoint end = AfterLast(pUser);
    MoveTo(end);
    Release(end, Qt::NoModifier);
    EXPECT_EQ(Items(pUser), "mine, 57601, 0");
    list.DestroyWindow();
    // The separator dropped outside goes; the last button moved off leaves
    // the placeholder.
    Drag(ButtonRect(pUser, 1).CenterPoint(), CPoint(300, 600), Qt::NoModifier, Qt::NoModifier);
    EXPECT_EQ(Items(pUser), "mine, 57601");
    Drag(Middle(pUser, 57601), Before(Bar(605), 0), Qt::NoModifier, Qt::NoModifier);
    EXPECT_EQ(Bar(605)->GetItemID(0), 57601u);
    EXPECT_EQ(Items(pUser), "mine, 32836");
}

// One box of a kind per bar; a box moves within its own bar.
TEST_F(ToolBarCustomizeTest, BarsRefuseASecondBoxAndWidthBeyondTheScreen)
{
    ASSERT_NE(MakeFrame(), nullptr);
    COlvoToolBar* p531 = Bar(531); // 書式: the style, face and size boxes
    COlvoToolBar* p605 = Bar(605);
    ASSERT_GE(p531->CommandToIndex(ID_TOOLBAR_FONTNAME), 0);
    OpenConfig();
    CCommandListDialog list(m_pHost.get(), m_pConfig.get());
    ASSERT_TRUE(list.Create(IDD_COMMAND_LIST, m_pConfig.get()));
    auto dragFromList = [&](UINT nCommand, CPoint to) {
        list.GetDrag().BeginCommand(nCommand);
        list.SetCapture();
        MoveTo(to);
        COlvoToolBar* pTarget = list.GetDrag().GetTarget();
        Release(to, Qt::NoModifier);
        return pTarget;
    };
    const std::string before = Items(p531);
    EXPECT_EQ(dragFromList(ID_TOOLBAR_FONTNAME, AfterLast(p531)), nullptr);
    EXPECT_EQ(Items(p531), before);
    EXPECT_EQ(dragFromList(ID_TOOLBAR_FONTNAME, Before(p605, 0)), p605);
    EXPECT_EQ(p605->CommandToIndex(ID_TOOLBAR_FONTNAME), 0);
    // A bar already wider than the screen takes nothing more.
    COlvoToolBar* pWide = m_pFrame->CreateUserToolBar("wide", TRUE);
    ASSERT_NE(pWide, nullptr);
    const int cxScreen = QApplication::primaryScreen()->geometry().width();
    while (pWide->GetCount() * 23 < cxScreen + 23)
        ASSERT_TRUE(m_pFrame->InsertToolBarItem(pWide, pWide->GetCount(), 57600, 0));
    CToolButtonDrag::CommitLayout(pWide);
    m_pFrame->RecalcLayout();
    PumpPending();
    ASSERT_GT(pWide->CalcFixedLayout(FALSE, TRUE).cx + 16, cxScreen);
    EXPECT_EQ(COlvoToolBar::FindToolBarAt(Before(pWide, 1)), pWide);
    const int nWide = pWide->GetCount();
    EXPECT_EQ(dragFromList(57601, Before(pWide, 1)), nullptr);
    EXPECT_EQ(pWide->GetCount(), nWide);
    list.DestroyWindow();
    // Moved within its bar it stays one box; copied there it is refused.
    const int nStyle = p531->CommandToIndex(ID_TOOLBAR_STYLE);
    ASSERT_EQ(nStyle, 0);
    Drag(ButtonRect(p531, nStyle).CenterPoint() - CPoint(20, 0), Before(p531, 3), Qt::NoModifier, Qt::NoModifier);
    EXPECT_EQ(p531->CommandToIndex(ID_TOOLBAR_STYLE), 2);
    EXPECT_EQ(p531->CommandToIndex(ID_TOOLBAR_FONTNAME), 0);
    const int nCount = p531->GetCount();
    Drag(ButtonRect(p531, 2).CenterPoint() - CPoint(20, 0), AfterLast(p531), Qt::ControlModifier, Qt::ControlModifier);
    EXPECT_EQ(p531->GetCount(), nCount);
}

// A combo box's width follows its right edge, between the scroll bar's
// width + 4 and 512 pixels.
TEST_F(ToolBarCustomizeTest, ComboWidthIsHeldBetweenItsLimits)
{
    ASSERT_NE(MakeFrame(), nullptr);
    COlvoToolBar* p531 = Bar(531);
    OpenConfig();
    CWnd* pFace = p531->GetDlgItem(ID_TOOLBAR_FONTNAME);
    ASSERT_NE(pFace, nullptr);
    struct Row
    {
        int dx;
        int cxExpected;
    };
    const Row rows[] = {{-1000, GetSystemMetrics(SM_CXVSCROLL) + 4}, {+1000, 512}, {-400, 112}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.dx);
        CRect rc;
        pFace->GetWindowRect(&rc);
        const CPoint edge(rc.right - 2, rc.CenterPoint().y);
        // Over the edge the move arms the resize; the press starts it.
        QWidget* pAt = QApplication::widgetAt(edge.x, edge.y);
        ASSERT_NE(pAt, nullptr);
        QMouseEvent hover(QEvent::MouseMove, QPointF(pAt->mapFromGlobal(QPoint(edge.x, edge.y))),
                          QPointF(edge.x, edge.y), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(pAt, &hover);
        EXPECT_TRUE(m_pConfig->GetDrag().m_bComboResize);
        Press(edge, Qt::NoModifier);
        ASSERT_TRUE(m_pConfig->GetDrag().IsResizingCombo());
        MoveTo(edge + CPoint(row.dx, 0));
        if (row.dx == -400)
            SaveFrameShot("toolbar-combo-resize.png", {m_pConfig->GetDrag().GetFrameOverlay()});
        Release(edge + CPoint(row.dx, 0), Qt::NoModifier);
        pFace->GetWindowRect(&rc);
        EXPECT_EQ(rc.Width(), row.cxExpected > 0 ? std::max(row.cxExpected, 0) : 0);
    }
}

// Adding proposes the next numbers; deleting the first of three gives the
// other two the first two ids; what the frame stores comes back.
TEST_F(ToolBarCustomizeTest, UserToolBarsAreAddedDeletedAndStored)
{
    ASSERT_NE(MakeFrame(), nullptr);
    OpenConfig();
    std::vector<std::string> proposed;
    for (int i = 0; i < 3; ++i)
    {
        WhenDialogShown(m_pConfig.get(), [&](CDialog& dlg) {
            proposed.push_back(U(ItemText(dlg, IDC_USER_TOOLBAR_NAME)));
            if (proposed.size() == 1)
                dlg.GetWidget()->grab().save(QString::fromUtf8(TIVANE_BINARY_DIR) + "/toolbar-user-name-621.png");
            dlg.EndDialog(IDOK);
        });
        m_pConfig->OnAdd();
    }
    EXPECT_EQ(proposed, (std::vector<std::string>{"ユーザ定義1", "ユーザ定義2", "ユーザ定義3"}));
    std::vector<CToolBarEntry>& users = m_pFrame->GetDiagramUserToolBars();
    ASSERT_EQ(users.size(), 3u);
    ASSERT_EQ(m_pConfig->GetUserList().GetItemCount(), 3);
    EXPECT_TRUE(m_pConfig->GetUserList().GetCheck(2));
    std::vector<UINT> ids;
    for (CToolBarEntry& entry : users)
        ids.push_back(entry.nID);
    // An empty name cannot be confirmed.
    WhenDialogShown(m_pConfig.get(), [&](CDialog& dlg) {
        TypeInto(dlg, IDC_USER_TOOLBAR_NAME, "");
        EXPECT_FALSE(dlg.GetDlgItem(IDOK)->IsWindowEnabled());
        TypeInto(dlg, IDC_USER_TOOLBAR_NAME, "改名");
        EXPECT_TRUE(dlg.GetDlgItem(IDOK)->IsWindowEnabled());
        dlg.SendMessage(WM_COMMAND, IDOK, 0);
    });
    m_pConfig->GetUserList().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    m_pConfig->OnChange();
    EXPECT_EQ(U(CMainFrame::FormatToolBarString(users[1].pBar)), "改名, 32836");
    // Deleting asks first; No keeps the bar.
    m_pConfig->GetUserList().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    messages.answer = IDNO;
    m_pConfig->OnDelete();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(U(CString(messages.back().c_str())), "[ ユーザ定義1 ] を削除してもよいですか？");
    EXPECT_EQ(users.size(), 3u);
    messages.answer = IDYES;
    m_pConfig->OnDelete();
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(users[0].nID, ids[0]);
    EXPECT_EQ(users[1].nID, ids[1]);
    EXPECT_EQ(static_cast<UINT>(users[0].pBar->GetDlgCtrlID()), ids[0]);
    EXPECT_EQ(static_cast<UINT>(users[1].pBar->GetDlgCtrlID()), ids[1]);
    EXPECT_EQ(m_pConfig->GetUserList().GetItemCount(), 2);
    // A command dragged onto the renamed bar, then the frame closes and
    // stores its bars.
    Drag(Middle(Bar(605), 57600), Middle(users[0].pBar, 32836), Qt::NoModifier, Qt::ControlModifier);
    m_pConfig->GetWidget()->grab().save(QString::fromUtf8(TIVANE_BINARY_DIR) + "/toolbar-config-620.png");
    const std::string standard = Items(Bar(605));
    CloseFrame();
    EXPECT_EQ(GetProfileInt("DiagramUserDefinedToolBar", "Bars", 0), 2u);
    EXPECT_EQ(U(GetProfileString("DiagramUserDefinedToolBar", "0")), "改名, 57600");
    EXPECT_EQ(U(GetProfileString("DiagramUserDefinedToolBar", "1")), "ユーザ定義3, 32836");
    // Kept for a reader of INI files other than ours.
    const QString copy = QString::fromUtf8(TIVANE_BINARY_DIR) + "/toolbar-profile.ini";
    QFile::remove(copy);
    QFile::copy(QString::fromLocal8Bit(GetProfileFilePath().GetString()), copy);
    // A new frame reads them back.
    ASSERT_NE(MakeFrame(), nullptr);
    ASSERT_EQ(m_pFrame->GetDiagramUserToolBars().size(), 2u);
    EXPECT_EQ(Items(m_pFrame->GetDiagramUserToolBars()[0].pBar), "改名, 57600");
    EXPECT_EQ(Items(Bar(605)), standard);
    EXPECT_EQ(m_pFrame->GetNextUserToolBarNumber(), 3);
}

// The check lists show and hide bars; reset and large buttons.
TEST_F(ToolBarCustomizeTest, ChecksShowBarsResetAndLargeButtons)
{
    ASSERT_NE(MakeFrame(), nullptr);
    COlvoToolBar* p605 = Bar(605);
    const std::string defaults = Items(p605);
    OpenConfig();
    CCheckListCtrl& system = m_pConfig->GetSystemList();
    ASSERT_EQ(system.GetItemCount(), static_cast<int>(m_pFrame->GetSystemToolBars().size()));
    const int n605 = 0;
    ASSERT_EQ(m_pFrame->GetSystemToolBars()[n605].nID, 605u);
    EXPECT_TRUE(system.GetCheck(n605));
    system.SetCheck(n605, FALSE);
    EXPECT_FALSE(p605->IsVisible());
    system.SetCheck(n605, TRUE);
    EXPECT_TRUE(p605->IsVisible());
    // Reset is offered for a selected system bar only.
    EXPECT_FALSE(m_pConfig->GetDlgItem(IDC_CONFIG_RESET)->IsWindowEnabled());
    system.SetItemState(n605, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_TRUE(m_pConfig->GetDlgItem(IDC_CONFIG_RESET)->IsWindowEnabled());
    Drag(Middle(p605, 57600), CPoint(300, 600), Qt::NoModifier, Qt::NoModifier);
    EXPECT_NE(Items(p605), defaults);
    m_pConfig->OnReset();
    EXPECT_EQ(Items(p605), defaults);
    const CSize normal = p605->CalcFixedLayout(FALSE, TRUE);
    m_pConfig->OnLarge();
    EXPECT_TRUE(GetProgramSettings().SystemConfig.ExpandToolButton);
    EXPECT_TRUE(p605->IsLargeButtons());
    EXPECT_GT(p605->CalcFixedLayout(FALSE, TRUE).cy, normal.cy);
    m_pConfig->OnLarge();
    EXPECT_FALSE(p605->IsLargeButtons());
}

// The frame's 33004 opens the configuration dialog; while it is open a
// floating bar's own window is disabled, and closing enables it again.
TEST_F(ToolBarCustomizeTest, MenuCommandOpensTheConfigurationDialog)
{
    ASSERT_NE(MakeFrame(), nullptr);
    CCmdUI ui;
    ui.m_nID = 33004;
    ui.DoUpdate(m_pFrame, FALSE);
    EXPECT_TRUE(ui.m_bEnabled);
    COlvoToolBar* pFloating = m_pFrame->CreateUserToolBar("float", TRUE);
    ASSERT_NE(pFloating, nullptr);
    ASSERT_TRUE(pFloating->IsFloating());
    bool bSeen = false;
    bool bDisabledMeanwhile = false;
    int nListed = -1;
    QObject scope;
    QTimer::singleShot(50, &scope, [&] {
        for (QWidget* pTop : QApplication::topLevelWidgets())
        {
            auto* pDialog = dynamic_cast<CToolBarConfigDialog*>(CWnd::FromWidget(pTop));
            if (pDialog == nullptr || !pTop->isVisible())
                continue;
            bSeen = true;
            nListed = pDialog->GetSystemList().GetItemCount();
            bDisabledMeanwhile = !pFloating->IsWindowEnabled();
            pDialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
        }
    });
    m_pFrame->SendMessage(WM_COMMAND, 33004, 0);
    EXPECT_TRUE(bSeen);
    EXPECT_EQ(nListed, static_cast<int>(m_pFrame->GetSystemToolBars().size()));
    EXPECT_TRUE(bDisabledMeanwhile);
    EXPECT_TRUE(pFloating->IsWindowEnabled());
}

// A mid-drag picture: the frame around the dragged button, the marker.
TEST_F(ToolBarCustomizeTest, MidDragShowsFrameAndMarker)
{
    ASSERT_NE(MakeFrame(), nullptr);
    COlvoToolBar* p605 = Bar(605);
    COlvoToolBar* p194 = Bar(194);
    OpenConfig();
    Press(Middle(p605, 57603), Qt::NoModifier);
    CToolButtonDrag& drag = m_pConfig->GetDrag();
    ASSERT_TRUE(drag.IsDragging());
    const CPoint to = Before(p194, 2);
    MoveTo(to);
    EXPECT_EQ(drag.GetTarget(), p194);
    EXPECT_EQ(drag.GetTargetIndex(), 2);
    QWidget* pMarker = drag.GetMarkerOverlay();
    ASSERT_NE(pMarker, nullptr);
    EXPECT_TRUE(pMarker->isVisible());
    EXPECT_EQ(pMarker->geometry().width(), CToolButtonDrag::kMarkerWidth);
    EXPECT_EQ(pMarker->geometry().left() + CToolButtonDrag::kMarkerWidth / 2, ButtonRect(p194, 2).left);
    ASSERT_NE(drag.GetFrameOverlay(), nullptr);
    EXPECT_TRUE(drag.GetFrameOverlay()->isVisible());
    SaveFrameShot("toolbar-mid-drag.png", {drag.GetFrameOverlay(), pMarker});
    // The cursor tells move, copy (Ctrl, from the keyboard hook) and no target.
    auto cursor = [](UINT nID) { return ProgramResources().LoadCursor(MAKEINTRESOURCE(nID)); };
    EXPECT_EQ(GetCursor(), cursor(CToolButtonDrag::kMoveCursor));
    QTest::keyPress(m_pConfig->GetWidget(), Qt::Key_Control);
    EXPECT_EQ(GetCursor(), cursor(CToolButtonDrag::kCopyCursor));
    QTest::keyRelease(m_pConfig->GetWidget(), Qt::Key_Control);
    EXPECT_EQ(GetCursor(), cursor(CToolButtonDrag::kMoveCursor));
    MoveTo(CPoint(300, 600));
    EXPECT_EQ(drag.GetTarget(), nullptr);
    EXPECT_EQ(GetCursor(), cursor(CToolButtonDrag::kNoTargetCursor));
    EXPECT_FALSE(pMarker->isVisible());
    MoveTo(to);
    // Esc ends the capture, which cancels the drag.
    const std::string before = Items(p194);
    QTest::keyPress(m_pConfig->GetWidget(), Qt::Key_Escape);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_FALSE(drag.IsDragging());
    EXPECT_FALSE(pMarker->isVisible());
    EXPECT_EQ(Items(p194), before);
}

// Dialog 271: the checks show and hide on OK; Cancel changes nothing.
TEST_F(ToolBarCustomizeTest, SettingsDialogShowsBarsOnOkOnly)
{
    ASSERT_NE(MakeFrame(), nullptr);
    COlvoToolBar* p605 = Bar(605);
    // The frame's 59392 with a view active offers this dialog.
    bool bOffered = false;
    WhenDialogShown(nullptr, [&](CDialog& dlg) {
        bOffered = dynamic_cast<CToolBarSettingsDialog*>(&dlg) != nullptr;
        dlg.EndDialog(IDCANCEL);
    });
    m_pFrame->SendMessage(WM_COMMAND, 59392, 0);
    EXPECT_TRUE(bOffered);
    for (const bool bOk : {false, true})
    {
        SCOPED_TRACE(bOk);
        CToolBarSettingsDialog dlg(m_pFrame->GetSystemToolBars(), m_pFrame);
        RunModal(dlg, [&] {
            CCheckListCtrl& list = dlg.GetList();
            EXPECT_TRUE(list.GetCheck(0));
            // A double click on the selected item toggles it.
            NMHDR hdr{list.m_hWnd, IDC_TOOLBAR_SETTINGS_LIST, static_cast<UINT>(NM_DBLCLK)};
            dlg.SendMessage(WM_NOTIFY, IDC_TOOLBAR_SETTINGS_LIST, reinterpret_cast<LPARAM>(&hdr));
            EXPECT_FALSE(list.GetCheck(0));
            if (bOk)
                SaveDialogScreenshot(dlg, QString::fromUtf8(TIVANE_BINARY_DIR) + "/toolbar-settings-271.png");
            dlg.SendMessage(WM_COMMAND, bOk ? IDOK : IDCANCEL, 0);
        });
        EXPECT_EQ(p605->IsVisible() != FALSE, !bOk);
    }
}

} // namespace

namespace
{

// A floating bar runs no command while the dialog is open, yet its buttons
// drag to and from it.
TEST_F(ToolBarCustomizeTest, FloatingBarTakesPartInDrags)
{
    ASSERT_NE(MakeFrame(), nullptr);
    COlvoToolBar* pFloating = m_pFrame->CreateUserToolBar("float", TRUE);
    ASSERT_NE(pFloating, nullptr);
    ASSERT_TRUE(pFloating->IsFloating());
    // Where the screen shows it.
    pFloating->GetDockingFrame()->SetWindowPos(nullptr, 600, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    PumpPending();
    OpenConfig();
    EXPECT_FALSE(pFloating->IsWindowEnabled());
    Drag(Middle(Bar(605), 57601), Middle(pFloating, ID_TOOLBAR_PLACEHOLDER), Qt::NoModifier, Qt::NoModifier);
    EXPECT_EQ(Items(pFloating), "float, 57601");
    EXPECT_FALSE(pFloating->IsWindowEnabled());
    Drag(Middle(pFloating, 57601), Before(Bar(605), 1), Qt::NoModifier, Qt::NoModifier);
    EXPECT_EQ(Items(pFloating), "float, 32836");
    EXPECT_EQ(Bar(605)->GetItemID(1), 57601u);
    CloseConfig();
    EXPECT_TRUE(pFloating->IsWindowEnabled());
}

} // namespace

} // namespace tool_bar_customize_test
