// The main frame's status services and toolbar controls, driven on a real
// frame: what a user types into the boxes of two toolbars and confirms with
// Enter reaches a recording view as the view's own units, and every box of
// the kind then shows the same text; the colour commands change only the
// colour of the button whose menu was dropped; the message pane keeps whole
// characters; the information pane is as wide as its text; the paper
// command for a page form.
#include "shell/frame/MainFrame.h"

#include "document/OlvoDoc.h"
#include "document/UndoStore.h"
#include "framework/win/CommandIds.h"
#include "framework/win/Cursor.h"
#include "framework/win/DockBar.h"
#include "framework/win/MDIFrameWnd.h"
#include "framework/win/Progress.h"
#include "framework/win/SystemMetrics.h"
#include "framework/win/WinApp.h"
#include "model/settings/ProgramSettings.h"
#include "model/style/StyleTable.h"
#include "resources/Program/CommandIds.h"
#include "resources/Program/ProgramResources.h"
#include "resources/Program/ProgramToolBars.h"
#include "tests/support/Japanese.h"
#include "tests/support/ProgramDocumentTest.h"
#include "tests/support/ProgramStrings.h"
#include "tests/support/QtApp.h"
#include "ui/bars/StatusBarEx.h"
#include "ui/bars/ToolBarSets.h"
#include "ui/bars/ToolBox.h"
#include "ui/controls/DisplayPercentageComboBox.h"
#include "ui/controls/FontComboBoxes.h"
#include "ui/controls/UndoTextList.h"
#include "ui/parts/PartsPalette.h"
#include "ui/properties/PatternDropList.h"
#include "views/base/OlvoView.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCursor>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace main_frame_status_test
{

namespace
{

// Writes down what the frame asks of the active view.
class CRecordingView : public COlvoView
{
    DECLARE_DYNCREATE(CRecordingView)
public:
    std::vector<std::string> calls;

    void SetFontSize(int nSize) override { calls.push_back("SetFontSize " + std::to_string(nSize)); }
    void SetFont(const CFontFaceEntry& font) override { calls.push_back("SetFont " + U(font.strFace)); }
    void ApplyStyle(const char* pszName) override { calls.push_back(std::string("ApplyStyle ") + U(pszName)); }
    void ZoomTo(int nPercent) override { calls.push_back("ZoomTo " + std::to_string(nPercent)); }
    std::string Last() const { return calls.empty() ? std::string() : calls.back(); }
};
IMPLEMENT_DYNCREATE(CRecordingView, COlvoView)

// The frame with its protected parts in reach, writing down the commands
// it is sent.
class CTestMainFrame : public CMainFrame
{
public:
    std::vector<UINT> commands;

    using CMainFrame::m_pPatternList;
    using CMainFrame::m_pProgress;
    using CMainFrame::m_pStatusBar;
    using CMainFrame::m_pStepList;

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (lParam == 0)
            commands.push_back(LOWORD(wParam));
        return CMainFrame::OnCommand(wParam, lParam);
    }
};

std::string Text(CWnd& wnd)
{
    CString text;
    wnd.GetWindowText(text);
    return U(text);
}

void Key(QWidget* pTarget, int key, const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(pTarget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(pTarget, &release);
}

// Types the text into the box's edit part, over what it held, and presses
// Enter.
void TypeAndEnter(CComboBox& combo, const QString& text)
{
    auto* pCombo = qobject_cast<QComboBox*>(combo.GetWidget());
    ASSERT_NE(pCombo, nullptr);
    QLineEdit* pEdit = pCombo->lineEdit();
    ASSERT_NE(pEdit, nullptr);
    pEdit->setFocus();
    pEdit->selectAll();
    for (QChar c : text)
        Key(pEdit, c.isLetterOrNumber() ? c.toUpper().unicode() : 0, QString(c));
    Key(pEdit, Qt::Key_Return, QStringLiteral("\r"));
    PumpPending();
}

// The colour a toolbar button's image shows at its bottom row, where the
// swatch strip lies.
QRgb ButtonColour(COlvoToolBar& bar, UINT nID)
{
    std::unique_ptr<CBitmap> pImage(bar.GetButtonBitmap(nID));
    if (pImage == nullptr)
        return 0;
    const QImage image = pImage->ToImage();
    return image.pixel(2, image.height() - 1) & 0xFFFFFF;
}

} // namespace

// The real frame with a diagram document open in a child frame whose view
// records what reaches it, and a user toolbar that carries a second box and
// button of every kind beside the system toolbars' own.
class MainFrameStatusTest : public CProgramDocumentTest
{
protected:
    ProgramStrings strings;
    std::unique_ptr<CWinApp> app;
    CTestMainFrame* frame = nullptr;
    std::unique_ptr<COlvoDoc> doc;
    CMDIChildWnd* child = nullptr;
    CRecordingView* view = nullptr;
    COlvoToolBar* user = nullptr;

    void SetUp() override
    {
        CProgramDocumentTest::SetUp();
        RegisterProgramResources();
        RegisterProgramToolBars();
        ::SetCursorPos(3000, 3000);
        app = std::make_unique<CWinApp>("Tivane");
        frame = new CTestMainFrame;
        ASSERT_TRUE(frame->LoadFrame(128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        app->m_pMainWnd = frame;
        frame->ShowWindow(SW_SHOW);
        frame->SetWindowPos(nullptr, 0, 0, 1200, 760, SWP_NOZORDER);
        doc = std::make_unique<COlvoDoc>();
        doc->m_bAutoDelete = FALSE;
        CCreateContext context;
        context.m_pCurrentDoc = doc.get();
        context.m_pNewViewClass = RUNTIME_CLASS(CRecordingView);
        child = new CMDIChildWnd;
        ASSERT_TRUE(child->Create(nullptr, "doc", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 500, 400),
                                  frame, &context));
        view = dynamic_cast<CRecordingView*>(child->GetDlgItem(AFX_IDW_PANE_FIRST));
        ASSERT_NE(view, nullptr);
        child->SetActiveView(view);
        frame->MDIActivate(child);
        frame->SwitchBarLayout(CMainFrame::kLayoutDiagram);
        ASSERT_EQ(frame->GetActiveOlvoView(), view);
        ASSERT_NE(frame->GetUserToolBars(), nullptr);
        user = frame->CreateUserToolBar("mine", FALSE);
        ASSERT_NE(user, nullptr);
        int i = user->GetCount();
        for (UINT nID : {ID_TOOLBAR_FONTNAME, ID_TOOLBAR_FONTSIZE, ID_TOOLBAR_STYLE, ID_TOOLBAR_ZOOM,
                         ID_FORMAT_FONT_COLOR, ID_FILL_COLOR, ID_LINE_COLOR, ID_FILL_PATTERN, ID_PAPER_CHANGE})
            ASSERT_TRUE(frame->InsertToolBarItem(user, i++, nID, 0)) << nID;
        for (CComboBox* pSize : {&Box(0, ID_TOOLBAR_FONTSIZE), &Box(1, ID_TOOLBAR_FONTSIZE)})
            dynamic_cast<CFontSizeComboBox&>(*pSize).FillSizes(nullptr, TRUE, nullptr);
        for (CComboBox* pStyle : {&Box(0, ID_TOOLBAR_STYLE), &Box(1, ID_TOOLBAR_STYLE)})
        {
            pStyle->ResetContent();
            pStyle->AddString("Standard");
            pStyle->AddString(J("見出し1"));
        }
        frame->RecalcLayout();
        PumpPending();
        view->calls.clear();
    }
    void TearDown() override
    {
        if (child != nullptr && child->GetSafeHwnd() != nullptr)
            child->DestroyWindow();
        app->m_pMainWnd = nullptr;
        if (frame->GetSafeHwnd() != nullptr)
            frame->DestroyWindow();
        PumpPending();
        doc.reset();
        CUndoStore::WaitForWriters();
        app.reset();
        CProgramDocumentTest::TearDown();
    }

    // The first system toolbar of the situation that has the control (0),
    // or the user toolbar (1).
    COlvoToolBar& Bar(int nWhich, UINT nID)
    {
        if (nWhich == 1)
            return *user;
        for (CToolBarEntry& entry : frame->GetSystemToolBars())
        {
            if (entry.pBar->GetDlgItem(static_cast<int>(nID)) != nullptr || entry.pBar->CommandToIndex(nID) >= 0)
                return *entry.pBar;
        }
        ADD_FAILURE() << "no system toolbar has " << nID;
        return *user;
    }
    CComboBox& Box(int nWhich, UINT nID)
    {
        return *dynamic_cast<CComboBox*>(Bar(nWhich, nID).GetDlgItem(static_cast<int>(nID)));
    }
    CStatusBarEx& Status() { return *frame->GetStatusBar(); }
    // The check and enabled state the frame's update gives the command.
    std::pair<bool, int> Update(UINT nID)
    {
        CCmdUI ui;
        ui.m_nID = nID;
        ui.DoUpdate(frame, FALSE);
        return {ui.m_bEnabled != FALSE, ui.m_nCheck};
    }
};

// A size typed into either box, full-width digits and points included, goes
// to the view in tenths of a point; every size box then shows the text as
// typed.
TEST_F(MainFrameStatusTest, TypedFontSizeReachesTheView)
{
    struct Case
    {
        const char* typed;
        int tenths;
    };
    const Case cases[] = {
        {"１２．５", 125}, {"0.5", 10}, {"abc", 0}, {"10。5", 105}, {"2.3", 23}, {"９", 90}, {"8.75", 87},
    };
    int nBar = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        view->calls.clear();
        TypeAndEnter(Box(nBar, ID_TOOLBAR_FONTSIZE), QString::fromUtf8(c.typed));
        ASSERT_EQ(view->calls.size(), 1u);
        EXPECT_EQ(view->Last(), "SetFontSize " + std::to_string(c.tenths));
        EXPECT_EQ(Text(Box(0, ID_TOOLBAR_FONTSIZE)), c.typed);
        EXPECT_EQ(Text(Box(1, ID_TOOLBAR_FONTSIZE)), c.typed);
        nBar = 1 - nBar;
    }
}

// A zoom typed is held to 10 ... 800 per cent and every zoom box shows it;
// the fit entries give their own data (0 fit, -1 whole page) to the view.
TEST_F(MainFrameStatusTest, TypedZoomIsLimitedAndFitEntriesGiveTheirData)
{
    struct Case
    {
        const char* typed;
        const char* shown;
        int zoom;
    };
    const Case cases[] = {{"5", "10%", 10}, {"1000", "800%", 800}, {"150", "150%", 150}, {"x", "10%", 10}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        view->calls.clear();
        TypeAndEnter(Box(1, ID_TOOLBAR_ZOOM), QString::fromUtf8(c.typed));
        EXPECT_EQ(view->Last(), "ZoomTo " + std::to_string(c.zoom));
        EXPECT_EQ(Text(Box(0, ID_TOOLBAR_ZOOM)), c.shown);
        EXPECT_EQ(Text(Box(1, ID_TOOLBAR_ZOOM)), c.shown);
    }

    frame->UpdateZoomFitItems(120, 80);
    auto& zoom = dynamic_cast<CDisplayPercentageComboBox&>(Box(0, ID_TOOLBAR_ZOOM));
    ASSERT_EQ(zoom.GetCount(), 11);
    ASSERT_EQ(dynamic_cast<CDisplayPercentageComboBox&>(Box(1, ID_TOOLBAR_ZOOM)).GetCount(), 11);
    const std::pair<int, const char*> picks[] = {{9, "ZoomTo 0"}, {10, "ZoomTo -1"}, {3, "ZoomTo 100"}};
    for (const auto& [nItem, expected] : picks)
    {
        view->calls.clear();
        zoom.SetCurSel(nItem);
        TypeAndEnter(zoom, QString());
        EXPECT_EQ(view->Last(), expected) << nItem;
    }
}

// Without an active view the boxes change nothing.
TEST_F(MainFrameStatusTest, NoActiveViewNoChange)
{
    child->SetActiveView(nullptr);
    ASSERT_EQ(frame->GetActiveOlvoView(), nullptr);
    TypeAndEnter(Box(0, ID_TOOLBAR_FONTSIZE), QStringLiteral("14"));
    TypeAndEnter(Box(0, ID_TOOLBAR_ZOOM), QStringLiteral("300"));
    EXPECT_TRUE(view->calls.empty());
    EXPECT_EQ(Text(Box(1, ID_TOOLBAR_FONTSIZE)), "");
    EXPECT_NE(Text(Box(1, ID_TOOLBAR_ZOOM)), "300%");
}

// A style picked in one box is applied and shown by every style box; a
// face picked is sent to the view and shown by every face box.
TEST_F(MainFrameStatusTest, PickedStyleAndFaceReachTheView)
{
    // An arrow key on the closed list picks the next style.
    CComboBox& style = Box(1, ID_TOOLBAR_STYLE);
    style.SetCurSel(0);
    auto* pStyle = qobject_cast<QComboBox*>(style.GetWidget());
    ASSERT_NE(pStyle, nullptr);
    Key(pStyle->lineEdit() != nullptr ? static_cast<QWidget*>(pStyle->lineEdit()) : pStyle, Qt::Key_Down);
    PumpPending();
    EXPECT_EQ(view->Last(), "ApplyStyle 見出し1");
    EXPECT_EQ(Text(Box(0, ID_TOOLBAR_STYLE)), "見出し1");

    auto& face = dynamic_cast<CFontNameComboBox&>(Box(0, ID_TOOLBAR_FONTNAME));
    face.FillIfEmpty();
    dynamic_cast<CFontNameComboBox&>(Box(1, ID_TOOLBAR_FONTNAME)).FillIfEmpty();
    ASSERT_GT(face.GetCount(), 0);
    const CFontNameComboBox::Record* pRecord = face.GetRecord(0);
    ASSERT_NE(pRecord, nullptr);
    face.SetCurSel(0);
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_TOOLBAR_FONTNAME, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(static_cast<CWnd*>(&face)));
    EXPECT_EQ(view->Last(), "SetFont " + U(pRecord->strFace));
    EXPECT_EQ(Text(Box(1, ID_TOOLBAR_FONTNAME)), U(pRecord->strFace));
    const int nFound = frame->FindFontInCombos(pRecord->strFace);
    EXPECT_GE(nFound, 0);
    EXPECT_EQ(frame->FindFontInCombos("No Such Face Anywhere"), -1);
}

// The face box on the format bar lists the installed faces only once its
// list is wanted, so the frame shows without enumerating them; the face the
// frame shows is in the box all the same, and a click on the arrow drops the
// full list.
TEST_F(MainFrameStatusTest, FaceBoxShowsTheFaceAndDropsTheFullList)
{
    auto& face = dynamic_cast<CFontNameComboBox&>(Box(0, ID_TOOLBAR_FONTNAME));
    auto* pCombo = qobject_cast<QComboBox*>(face.GetWidget());
    ASSERT_NE(pCombo, nullptr);
    ASSERT_TRUE(pCombo->isVisible());
    EXPECT_EQ(pCombo->model()->rowCount(), 0);

    frame->SetFontNameText("Arial");
    PumpPending();
    ASSERT_NE(pCombo->lineEdit(), nullptr);
    EXPECT_EQ(pCombo->lineEdit()->text(), QStringLiteral("Arial"));

    CFontNameComboBox all;
    ASSERT_TRUE(all.Create(WS_CHILD | CBS_DROPDOWN, CRect(0, 0, 160, 200), frame, 1));
    all.Fill(FALSE, TRUE, TRUE, nullptr, nullptr);
    ASSERT_GT(all.GetCount(), 3);

    const QPoint arrow(pCombo->width() - 4, pCombo->height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, arrow, pCombo->mapToGlobal(arrow), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(pCombo, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, arrow, pCombo->mapToGlobal(arrow), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(pCombo, &release);
    PumpPending();
    EXPECT_TRUE(pCombo->view()->isVisible());
    EXPECT_EQ(pCombo->model()->rowCount(), all.GetCount());
    pCombo->hidePopup();
    PumpPending();
    EXPECT_EQ(view->calls, std::vector<std::string>{});
    all.DestroyWindow();
}

// A colour command goes to the button whose menu was dropped last: its
// colour changes on every toolbar and in the settings, the others stay, and
// the button's command is posted so the view applies it. Without a target
// nothing changes.
TEST_F(MainFrameStatusTest, ColourCommandChangesOnlyTheTargetColour)
{
    SystemInformationSettings& s = GetProgramSettings().SystemInformation;
    struct Case
    {
        UINT target;
        UINT command;
        int font, fill, line; // the settings after
    };
    const int kRed = 0x0000FF, kBlue = 0xFF0000, kNone = -1, kStart = 0x808080;
    const Case cases[] = {
        {ID_FILL_COLOR, 33144, kStart, kRed, kStart},  {ID_FORMAT_FONT_COLOR, 33147, kBlue, kStart, kStart},
        {ID_LINE_COLOR, 33297, kStart, kStart, kNone}, {0, 33144, kStart, kStart, kStart},
        {32987, 33144, kStart, kStart, kStart}, // a button without a colour menu
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.target) + " " + std::to_string(c.command));
        frame->SetFontColor(kStart);
        frame->SetFillColor(kStart);
        frame->SetLineColor(kStart);
        frame->commands.clear();
        CMainFrame::s_nColorTarget = c.target;
        frame->SendMessage(WM_COMMAND, c.command);
        PumpPending();
        EXPECT_EQ(s.FontColor, c.font);
        EXPECT_EQ(s.ObjectColor, c.fill);
        EXPECT_EQ(s.FrameColor, c.line);
        const bool bKnownTarget =
            c.target == ID_FILL_COLOR || c.target == ID_FORMAT_FONT_COLOR || c.target == ID_LINE_COLOR;
        const std::vector<UINT> posted =
            bKnownTarget ? std::vector<UINT>{c.command, c.target} : std::vector<UINT>{c.command};
        EXPECT_EQ(frame->commands, posted);
    }
    // The buttons show the colours: the fill button red on both bars, the
    // font button its start colour.
    CMainFrame::s_nColorTarget = ID_FILL_COLOR;
    frame->SendMessage(WM_COMMAND, 33144);
    for (int nWhich : {0, 1})
    {
        EXPECT_EQ(ButtonColour(Bar(nWhich, ID_FILL_COLOR), ID_FILL_COLOR), 0xFF0000u) << nWhich;
        EXPECT_EQ(ButtonColour(Bar(nWhich, ID_FORMAT_FONT_COLOR), ID_FORMAT_FONT_COLOR), 0x808080u) << nWhich;
    }
    CMainFrame::s_nColorTarget = 0;
}

// The message pane: at most 256 bytes, whole characters; the idle prompt;
// a push shows the string and keeps what was there, a pop brings it back.
TEST_F(MainFrameStatusTest, MessagePane)
{
    // Before any push, a pop shows an empty pane.
    frame->SetMessageText("busy");
    frame->PopStatusMessage();
    EXPECT_EQ(Status().GetPaneText(0), CString(""));

    // "x" and then double-byte characters: byte 256 would be a lead byte.
    CString longText("x");
    for (int i = 0; i < 200; ++i)
        longText += J("あ");
    frame->SetMessageText(longText);
    const CString shown = Status().GetPaneText(0);
    EXPECT_EQ(shown.GetLength(), 255);
    EXPECT_EQ(shown, longText.Left(255));
    frame->SetMessageText(CString('a', 300));
    EXPECT_EQ(Status().GetPaneText(0).GetLength(), 256);

    frame->ShowIdleMessage();
    EXPECT_EQ(U(Status().GetPaneText(0)), "処理可能です");
    frame->PushStatusMessage(40240); // "編集"
    EXPECT_EQ(U(Status().GetPaneText(0)), "編集");
    frame->PopStatusMessage();
    EXPECT_EQ(U(Status().GetPaneText(0)), "処理可能です");
}

// The information pane is as wide as its text and 6 pixels, and empty and
// 0 wide for no text; the progress bar covers the indicator panes.
TEST_F(MainFrameStatusTest, InformationPaneAndProgress)
{
    const CString text = J("12 / 34 ページ");
    frame->SetStatusInfoText(text);
    PumpPending();
    CRect rc;
    Status().GetItemRect(1, &rc);
    EXPECT_EQ(rc.Width(), Status().GetTextWidth(text) + 6);
    EXPECT_EQ(Status().GetPaneText(1), text);
    EXPECT_EQ(Status().GetShownText(1), text);

    frame->SetStatusInfoText("");
    PumpPending();
    Status().GetItemRect(1, &rc);
    EXPECT_EQ(rc.Width(), 0);
    EXPECT_EQ(Status().GetPaneText(1), CString(""));

    frame->SetStatusInfoText("ready");
    PumpPending();
    frame->RecalcLayout();
    CRect first, last, progress;
    Status().GetItemRect(1, &first);
    Status().GetItemRect(5, &last);
    frame->m_pProgress->GetWindowRect(&progress);
    Status().ScreenToClient(&progress);
    EXPECT_EQ(progress, CRect(first.left, first.top, last.right, last.bottom));

    frame->ShowIdleMessage();
    frame->SetStatusInfoText(J("3 / 12 ページ"));
    frame->RecalcLayout();
    PumpPending();
    ASSERT_TRUE(Status().GetWidget()->grab().save(QStringLiteral(TIVANE_BINARY_DIR "/main-frame-status-bar.png")));
}

// The paper command for a form: unscaled papers by name (compared over the
// name's length) and orientation, the double-width papers, and the
// user-defined entry for a scaled paper or an unknown or empty name.
TEST(MainFramePaperTest, PaperCommandForForm)
{
    ProgramStrings strings;
    struct Case
    {
        const char* name;
        BOOL portrait;
        SHORT percentage;
        UINT command;
    };
    const Case cases[] = {
        {"A4 210 x 297 mm", TRUE, 100, 33175},       {"A4 210 x 297 mm", FALSE, 100, 33167},
        {"B5 182 x 257 mm", TRUE, 0, 33178},         {"B5 182 x 257 mm", FALSE, 0, 33170},
        {"A0 840 x 1188 mm", FALSE, 100, 33163},     {"A0 840 x 1188 mm", TRUE, 100, 33171},
        {"B3 364 x 514 mm", TRUE, 100, 33176},       {"A1 594 x 840 mm", FALSE, 100, 33164},
        {"A4横倍 210 x 590 mm", TRUE, 100, 33543},   {"B5横倍 182 x 510 mm", FALSE, 100, 33546},
        {"A0横倍 840 x 2372 mm", TRUE, 0, 33539},    {"A4", TRUE, 100, 33175},
        {"A4 210 x 297 mm", TRUE, 90, 33179},        {"A4横倍 210 x 590 mm", TRUE, 110, 33179},
        {"Letter 216 x 279 mm", TRUE, 100, 33179},   {"", TRUE, 100, 33179},
        {"A4 210 x 297 mm extra", TRUE, 100, 33179},
    };
    for (const Case& c : cases)
    {
        FormData form{};
        const CString name = J(c.name);
        std::strncpy(form.Name, name, sizeof(form.Name) - 1);
        form.Portrait = c.portrait;
        form.Percentage = c.percentage;
        EXPECT_EQ(CMainFrame::PaperCommandForForm(form), c.command) << c.name << " " << c.percentage;
    }
    // A name that fills its field without an end is read no further.
    FormData full{};
    std::memset(full.Name, 'A', sizeof(full.Name));
    full.Width = 0x34; // '4' right after the field
    EXPECT_EQ(CMainFrame::PaperCommandForForm(full), 33179u);
}

// 32918, 33127 and 33283 each show or hide their bar, and their update
// checks it while it shows; the easy-connect palette, floating, is placed
// at the client area's top right.
TEST_F(MainFrameStatusTest, BarCommandsShowHideAndCheck)
{
    struct Case
    {
        UINT nID;
        std::function<bool()> visible;
    };
    const Case cases[] = {
        {ID_VIEW_OVERVIEW, [this] { return frame->IsOverviewBarVisible(); }},
        {ID_EASY_CONNECT, [this] { return frame->GetEasyConnectBar()->IsVisible() != FALSE; }},
        {ID_VIEW_PARTS_PALETTE, [this] { return frame->GetPartsToolBox()->IsVisible() != FALSE; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nID);
        for (int i = 0; i < 2; ++i)
        {
            const bool bBefore = c.visible();
            frame->SendMessage(WM_COMMAND, c.nID);
            PumpPending();
            EXPECT_EQ(c.visible(), !bBefore);
            EXPECT_EQ(Update(c.nID), std::make_pair(true, c.visible() ? 1 : 0));
        }
    }

    COlvoToolBar* pEasy = frame->GetEasyConnectBar();
    if (!pEasy->IsVisible())
        frame->SendMessage(WM_COMMAND, ID_EASY_CONNECT);
    ASSERT_TRUE(pEasy->IsFloating());
    frame->SetWindowPos(nullptr, 40, 30, 1100, 700, SWP_NOZORDER);
    frame->PlaceEasyConnectBar();
    CRect rcClient;
    frame->GetClientRect(&rcClient);
    frame->ClientToScreen(&rcClient);
    CRect rcFloat;
    pEasy->GetDockingFrame()->GetWindowRect(&rcFloat);
    EXPECT_EQ(rcFloat.right, rcClient.right);
    EXPECT_EQ(rcFloat.top, rcClient.top + GetSystemMetrics(SM_CYFRAME) + 20);
}

// The overview floated for a copy of the window goes back to the dock bar
// it stood at.
TEST_F(MainFrameStatusTest, OverviewFloatsAndDocksBack)
{
    CToolBox* pOverview = frame->GetOverviewBar();
    frame->ShowOverviewBar(true);
    frame->DockControlBar(pOverview, AFX_IDW_DOCKBAR_RIGHT);
    PumpPending();
    ASSERT_FALSE(frame->IsOverviewBarFloating());
    frame->FloatOverviewBar(true);
    PumpPending();
    EXPECT_TRUE(frame->IsOverviewBarFloating());
    frame->FloatOverviewBar(false);
    PumpPending();
    EXPECT_FALSE(frame->IsOverviewBarFloating());
    ASSERT_NE(pOverview->m_pDockBar, nullptr);
    EXPECT_EQ(static_cast<UINT>(pOverview->m_pDockBar->GetDlgCtrlID()), AFX_IDW_DOCKBAR_RIGHT);
    EXPECT_TRUE(frame->IsOverviewBarVisible());
}

// The paper button of every toolbar shows the image of the form's paper
// command; a command without an image leaves the button as it is.
TEST_F(MainFrameStatusTest, PaperButtonFollowsTheForm)
{
    auto swatch = [](QRgb colour) {
        QImage img(16, 15, QImage::Format_RGB32);
        img.fill(colour);
        auto pBitmap = std::make_unique<CBitmap>();
        pBitmap->CreateFromImage(img);
        return pBitmap;
    };
    CMenuPainter& painter = frame->GetMenuPainter();
    ASSERT_GE(painter.AddCommandBitmap(33175, swatch(qRgb(255, 0, 0)).get()), 0); // A4 portrait
    ASSERT_GE(painter.AddCommandBitmap(33166, swatch(qRgb(0, 0, 255)).get()), 0); // A3 landscape
    auto centre = [this](int nWhich) -> QRgb {
        std::unique_ptr<CBitmap> pImage(Bar(nWhich, ID_PAPER_CHANGE).GetButtonBitmap(ID_PAPER_CHANGE));
        return pImage != nullptr ? pImage->ToImage().pixel(8, 7) & 0xFFFFFF : 0u;
    };
    FormData form{};
    std::strcpy(form.Name, "A4 210 x 297 mm");
    form.Portrait = TRUE;
    form.Percentage = 100;
    frame->UpdateToolButtonImage(form);
    EXPECT_EQ(centre(0), 0xFF0000u);
    EXPECT_EQ(centre(1), 0xFF0000u);
    std::strcpy(form.Name, "A3 297 x 420 mm");
    form.Portrait = FALSE;
    frame->UpdateToolButtonImage(form);
    EXPECT_EQ(centre(0), 0x0000FFu);
    EXPECT_EQ(centre(1), 0x0000FFu);
    // A scaled paper is the user's own (33179), which has no image here.
    form.Percentage = 90;
    frame->UpdateToolButtonImage(form);
    EXPECT_EQ(centre(0), 0x0000FFu);
    HBITMAP hBitmap = frame->GetCommandBitmap(33175);
    ASSERT_NE(hBitmap, nullptr);
    EXPECT_EQ(CBitmap::FromHandle(hBitmap)->ToImage().pixel(8, 7) & 0xFFFFFF, 0xFF0000u);
    ::DeleteObject(hBitmap);
    EXPECT_EQ(frame->GetCommandBitmap(33179), nullptr);
}

// A pattern picked in the drop list becomes the current pattern and the
// pattern command goes to the view; laying out the top dock bar closes the
// step list.
TEST_F(MainFrameStatusTest, PatternListAndStepList)
{
    CPatternDropList& patterns = *frame->m_pPatternList;
    patterns.SetCurSel(5);
    const int nPattern = static_cast<int>(patterns.GetItemData(5));
    frame->commands.clear();
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(CMainFrame::kPatternListID, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(static_cast<CWnd*>(&patterns)));
    PumpPending();
    EXPECT_EQ(GetProgramSettings().SystemInformation.HatchPattern, nPattern);
    EXPECT_EQ(frame->commands, std::vector<UINT>{ID_FILL_PATTERN});

    CWnd& steps = *frame->m_pStepList;
    steps.ShowWindow(SW_SHOW);
    CMainFrame::s_bStepListOpen = true;
    ASSERT_TRUE(steps.IsWindowVisible());
    EXPECT_EQ(frame->SendMessage(WM_SIZEPARENT, 0, 0), 0);
    EXPECT_FALSE(steps.IsWindowVisible());
    EXPECT_FALSE(CMainFrame::s_bStepListOpen);
}

// The link kind's image goes on the easy-connect palette's centre button.
TEST_F(MainFrameStatusTest, EasyConnectImage)
{
    COlvoToolBar* pEasy = frame->GetEasyConnectBar();
    ASSERT_GE(pEasy->CommandToIndex(ID_EASY_LINK_OBJECT), 0);
    QImage img(16, 15, QImage::Format_RGB32);
    img.fill(qRgb(0, 200, 0));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateFromImage(img));
    frame->SetEasyConnectImage(static_cast<HBITMAP>(bitmap.m_hObject));
    std::unique_ptr<CBitmap> pShown(pEasy->GetButtonBitmap(ID_EASY_LINK_OBJECT));
    ASSERT_NE(pShown, nullptr);
    EXPECT_EQ(pShown->ToImage().pixel(8, 7) & 0xFFFFFF, 0x00C800u);
}

// The wizard's script names a category with a note in brackets; the name
// before the bracket selects the palette's category.
TEST_F(MainFrameStatusTest, PartsCategoryByName)
{
    auto* pPalette = dynamic_cast<CPartsPalette*>(frame->GetPartsPalette());
    ASSERT_NE(pPalette, nullptr);
    ASSERT_EQ(pPalette->GetCombo().FindStringExact(-1, J("その他")), 0);
    const std::pair<const char*, int> cases[] = {
        {"その他", 0}, {"その他(O)", 0}, {"その他(", 0}, {"その", -1}, {"Basic(その他)", -1}, {"", -1},
    };
    for (const auto& [name, index] : cases)
    {
        EXPECT_EQ(frame->SelectPartsCategory(J(name)), index) << name;
    }
    EXPECT_EQ(pPalette->GetCurrentCategory(), 0);
}

} // namespace main_frame_status_test
