// The main frame as a window: full screen and back, the minute tick's
// recovery copies and automatic saves, dropped files, the print preview's
// close request, activation, the disabled-bar presses and the help menu's
// online commands (the version check against a local https server).
#include "shell/frame/MainFrame.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/UndoStore.h"
#include "foundation/files/Paths.h"
#include "framework/core/CodePage.h"
#include "framework/win/AppPrinter.h"
#include "framework/win/Cursor.h"
#include "framework/win/PrintInfo.h"
#include "framework/win/PrintPreview.h"
#include "framework/win/PrinterCaps.h"
#include "framework/win/SystemMetrics.h"
#include "resources/Program/ProgramDialogs.h"
#include "resources/Program/ProgramResources.h"
#include "resources/Program/ProgramToolBars.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "shell/app/OlvoApp.h"
#include "shell/app/OlvoDocTemplate.h"
#include "shell/app/ShellUtil.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/ProgramDocumentTest.h"
#include "tests/views/base/ViewHarness.h"
#include "ui/bars/StatusBarEx.h"
#include "views/diagram/DiagramView.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace main_frame_window_test
{

namespace fs = std::filesystem;

namespace
{

// The application with the open routine written down instead of run.
class CTestApp : public COlvoApp
{
public:
    // Holds the paths in the order the open routine received them, still in the program's own code
    // page, so readers convert them before comparing. A null path is stored as an empty string,
    // because a std::string cannot be built from null.
    std::vector<std::string> opened;
    bool bRecordOnly = false;
    COlvoDoc* OpenDocumentEx(LPCSTR pszPath, int nMode) override
    {
        // While recording, the caller gets null back and no document is made, so the paths need
        // not exist. The switch is off by default and OpenSavedDocument then really loads its
        // file.
        if (bRecordOnly)
        {
            opened.emplace_back(pszPath != nullptr ? pszPath : "");
            return nullptr;
        }
        return COlvoApp::OpenDocumentEx(pszPath, nMode);
    }
};

// The frame with its active document and view named by the test.
class CTestMainFrame : public CMainFrame
{
public:
    COlvoDoc* pDoc = nullptr;
    COlvoView* pView = nullptr;
    // This and the view getter below answer from the fields, not from the active child window. A
    // test that opens a document must therefore name it through UseDocument, or the frame works
    // without one. Neither pointer is owned here.
    COlvoDoc* GetActiveOlvoDoc() override { return pDoc; }
    COlvoView* GetActiveOlvoView() const override { return pView; }
    void SetPresentation(CWnd* pWnd) { m_pPresentationWnd = pWnd; }
    COlvoView* PreviewView() const { return m_pPreviewView; }
    // Lets a test take the strip away and put it back. The frame's own strip object is neither
    // destroyed nor copied by this.
    void SetMenuStrip(CWnd* pWnd) { m_pMenuStrip = pWnd; }
    CWnd* MenuStrip() const { return m_pMenuStrip; }
    std::vector<UINT> heard;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The three messages are written down before the base class handles them, and they are
        // still passed on, so the frame behaves as it would without the record.
        if (message == WM_SETTINGCHANGE || message == WM_SYSCOLORCHANGE || message == WM_ACTIVATEAPP)
            heard.push_back(message);
        return CMainFrame::WindowProc(message, wParam, lParam);
    }
};

// A diagram view that writes down what activation asks of it.
class CWatchedDiagramView : public CDiagramView
{
public:
    using CDiagramView::EndInPlaceEdit;
    int nRedraws = 0;
    int nEditsEnded = 0;
    // Counts and does not call the base class, so a view without a window or document can take the
    // call.
    void RedrawAll() override { ++nRedraws; }
    // Reports success although no edit was open, so the caller goes on as after a finished edit.
    bool EndInPlaceEdit(bool) override
    {
        ++nEditsEnded;
        return true;
    }
};

// A child window whose every point is the given part of its frame.
class CHitWnd : public CWnd
{
public:
    // The answer to each hit test, whatever the point. A test sets it to play a border, a corner
    // or the caption without aiming at real pixels.
    int nHit = HTCLIENT;
    // The hit code and point of each press on the non-client area, oldest first. The points are in
    // screen coordinates, as the message carries them.
    std::vector<std::pair<int, CPoint>> ncPresses;
    LRESULT OnNcHitTest(CPoint) override { return nHit; }
    int nButtonDowns = 0;
    void OnLButtonDown(UINT nFlags, CPoint point) override
    {
        // Counted first and then handed to the base class, so an ordinary press keeps its normal
        // handling.
        ++nButtonDowns;
        CWnd::OnLButtonDown(nFlags, point);
    }
    // The base class is left out, so the press is noted and starts no sizing or moving of the
    // child.
    void OnNcLButtonDown(UINT nHitTest, CPoint point) override
    {
        ncPresses.emplace_back(static_cast<int>(nHitTest), point);
    }
};

// Gives the string's bytes unchanged, which lets a test compare them directly with the recorded
// messages.
std::string ProgramText(UINT nID)
{
    return LoadProgramString(nID).GetString();
}

// Sets up a real application and frame and lets the tests drive them by window messages. The frame
// asks for its active document and view through overrides, so a test chooses what the frame works
// on without depending on window focus.
class MainFrameWindowTest : public CProgramDocumentTest
{
protected:
    void SetUp() override
    {
        // The base class comes first, then the painters, resources, tool bars and dialogs, and the
        // frame last, so that whatever the frame looks up while it is created is already
        // registered.
        CProgramDocumentTest::SetUp();
        RegisterKindPainters();
        RegisterProgramResources();
        RegisterProgramToolBars();
        RegisterProgramDialogs();
        m_app = std::make_unique<CTestApp>();
        // Documents opened by this template get a diagram view in an MDI child. UseDocument relies
        // on that when it casts the first view to COlvoView.
        m_app->AddDocTemplate(new COlvoDocTemplate(129, RUNTIME_CLASS(COlvoDoc), RUNTIME_CLASS(CMDIChildWnd),
                                                   RUNTIME_CLASS(CDiagramView)));
        m_pMain = new CTestMainFrame;
        // A failed assertion leaves SetUp at once and skips the test body, but TearDown still
        // runs. That is why TearDown checks the window before it destroys it.
        ASSERT_TRUE(m_pMain->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, kNormal));
        m_app->m_pMainWnd = m_pMain;
        PumpPending();
    }
    void TearDown() override
    {
        // The stand-in answers must not outlive the documents closed next.
        UseDocument(nullptr);
        // The order matters: documents close while their frame still exists, the application
        // forgets the frame before the frame goes, and the undo writers finish before the
        // application is released. The pumping in between lets posted work run while its targets
        // are still there.
        m_app->CloseAllDocuments(TRUE);
        PumpPending();
        m_app->m_pMainWnd = nullptr;
        // A test may already have closed the frame, so it is destroyed if it is still a window.
        // The object is not deleted here.
        if (IsWindow(m_pMain))
            m_pMain->DestroyWindow();
        m_pMain = nullptr;
        PumpPending();
        CUndoStore::WaitForWriters();
        m_app.reset();
        CProgramDocumentTest::TearDown();
    }

    // A saved document with one card, opened in a view of the frame.
    COlvoDoc* OpenSavedDocument(const fs::path& path)
    {
        {
            // The writing document lives in its own block and is gone before the file is opened,
            // so what the view shows comes from the file and not from the object that wrote it.
            COlvoDoc doc;
            EXPECT_TRUE(doc.OnNewDocument());
            AddCard(doc);
            EXPECT_TRUE(doc.OnSaveDocument(path.c_str()));
        }
        auto* pDoc = dynamic_cast<COlvoDoc*>(m_app->OpenDocumentFile(path.c_str()));
        PumpPending();
        UseDocument(pDoc);
        return pDoc;
    }
    void UseDocument(COlvoDoc* pDoc)
    {
        m_pMain->pDoc = pDoc;
        // Takes the document's first view. A null document, or one without views, leaves the view
        // null, so the two fields do not keep a view of an earlier document.
        POSITION pos = pDoc != nullptr ? pDoc->GetFirstViewPosition() : nullptr;
        m_pMain->pView = pos != nullptr ? dynamic_cast<COlvoView*>(pDoc->GetNextView(pos)) : nullptr;
    }
    static void AddCard(COlvoDoc& doc)
    {
        // The card is built with the style table of the very document it joins, and the page
        // receives it as a plain pointer. It is not freed here.
        auto* pCard = new COlvoObject(ElementKind::Card, &doc.GetStyleTable());
        pCard->SetText("card");
        doc.GetCurrentPage()->AppendObject(pCard);
    }
    static fs::file_time_type Stamp(const fs::path& path) { return fs::last_write_time(path); }

    // Given as edges: left 40, top 30, right 840, bottom 630, which makes 800 by 600.
    const CRect kNormal{40, 30, 840, 630};
    std::unique_ptr<CTestApp> m_app;
    CTestMainFrame* m_pMain = nullptr;
};

// The same place as kNormal in Qt's form of corner and size: 840 - 40 = 800 wide and 630 - 30 =
// 600 high. Change the two together.
QRect NormalRect()
{
    return QRect(40, 30, 800, 600);
}

// ---- full screen

struct FullScreenCase
{
    const char* name;
    bool bMaximized;
};

class FullScreenRoundTrip : public MainFrameWindowTest, public ::testing::WithParamInterface<FullScreenCase>
{
};

// Enters and leaves full screen by the menu's and the bar's commands. The geometry and the normal
// geometry are checked apart: for a maximized frame the first is the maximized area while the
// second must still be the 800 by 600 rectangle to return to later.
TEST_P(FullScreenRoundTrip, LeavingGivesThePlacementBack)
{
    QWidget* pWidget = m_pMain->GetWidget();
    pWidget->setGeometry(NormalRect());
    if (GetParam().bMaximized)
        m_pMain->ShowWindow(SW_SHOWMAXIMIZED);
    PumpPending();
    const QRect before = pWidget->geometry();
    // The starting state is asserted, since a frame that had not been maximized would make the
    // second case repeat the first.
    ASSERT_EQ(m_pMain->IsZoomed() != FALSE, GetParam().bMaximized);
    ASSERT_EQ(pWidget->normalGeometry(), NormalRect());

    m_pMain->SendMessage(WM_COMMAND, ID_VIEW_FULL_SCREEN);
    PumpPending();
    EXPECT_TRUE(m_pMain->IsFullScreen());
    EXPECT_TRUE(pWidget->isFullScreen());
    EXPECT_EQ(pWidget->geometry(), pWidget->screen()->geometry());
    // One case is enough for the picture, as both would write the same file. It also opens a
    // document during full screen, and leaving must give the old placement back even so.
    if (!GetParam().bMaximized)
    {
        ASSERT_NE(OpenSavedDocument(fs::path(scratch.Root()) / "shown.tvx"), nullptr);
        if (CMDIChildWnd* pChild = m_pMain->MDIGetActive())
            pChild->ShowWindow(SW_SHOWMAXIMIZED);
        PumpPending();
        SaveDialogScreenshot(
            *m_pMain, QString::fromStdString((fs::path(TIVANE_BINARY_DIR) / "main-frame-full-screen.png").string()));
    }

    // The full-screen bar's button leaves it.
    m_pMain->SendMessage(WM_COMMAND, ID_FULL_SCREEN_END);
    PumpPending();
    EXPECT_FALSE(m_pMain->IsFullScreen());
    EXPECT_FALSE(pWidget->isFullScreen());
    EXPECT_EQ(m_pMain->IsZoomed() != FALSE, GetParam().bMaximized);
    EXPECT_EQ(pWidget->geometry(), before);
    EXPECT_EQ(pWidget->normalGeometry(), NormalRect());
}

INSTANTIATE_TEST_SUITE_P(Placements, FullScreenRoundTrip,
                         ::testing::Values(FullScreenCase{"Restored", false}, FullScreenCase{"Maximized", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The window state is changed from outside here, without the frame's own command. The frame has to
// notice that and drop its full-screen state, or IsFullScreen would disagree with what the widget
// shows.
TEST_F(MainFrameWindowTest, ARestoreWhileFullScreenLeavesIt)
{
    QWidget* pWidget = m_pMain->GetWidget();
    pWidget->setGeometry(NormalRect());
    PumpPending();
    m_pMain->ToggleFullScreen();
    PumpPending();
    ASSERT_TRUE(pWidget->isFullScreen());
    // The window manager puts the frame back to normal.
    pWidget->showNormal();
    PumpPending();
    EXPECT_FALSE(m_pMain->IsFullScreen());
    EXPECT_EQ(pWidget->geometry(), NormalRect());
}

TEST_F(MainFrameWindowTest, FullScreenShowsTheMenuStripAndBarAndHidesTheDockBars)
{
    CWnd* pStrip = m_pMain->MenuStrip();
    ASSERT_NE(pStrip, nullptr);
    CControlBar* pTop = m_pMain->GetControlBar(59419);
    ASSERT_NE(pTop, nullptr);
    ASSERT_TRUE(pTop->IsWindowVisible());
    // Asks the command's update handler directly. With FALSE as second argument a missing handler
    // does not disable the item, so a disabled result further down is the handler's own answer.
    // The same object is used again for each state.
    CCmdUI state;
    state.m_nID = ID_VIEW_FULL_SCREEN;
    state.DoUpdate(m_pMain, FALSE);
    EXPECT_TRUE(state.m_bEnabled);
    EXPECT_EQ(state.m_nCheck, 0);

    m_pMain->ToggleFullScreen();
    PumpPending();
    state.DoUpdate(m_pMain, FALSE);
    EXPECT_EQ(state.m_nCheck, 1);
    EXPECT_TRUE(pStrip->IsWindowVisible());
    EXPECT_TRUE(m_pMain->GetFullScreenBar()->IsWindowVisible());
    EXPECT_FALSE(pTop->IsWindowVisible());
    // The whole of its button's text on the screen.
    CRect rcBar;
    m_pMain->GetFullScreenBar()->GetWindowRect(&rcBar);
    // The intersection equals the bar's rectangle only if the bar lies wholly on the screen. A bar
    // reaching ten pixels past the right edge would come out ten pixels narrower and fail.
    const CRect rcScreen(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(rcBar & rcScreen, rcBar) << rcBar.left << "," << rcBar.top << " " << rcBar.Width() << "x"
                                       << rcBar.Height();

    m_pMain->ToggleFullScreen();
    PumpPending();
    EXPECT_FALSE(pStrip->IsWindowVisible());
    EXPECT_FALSE(m_pMain->GetFullScreenBar()->IsWindowVisible());
    EXPECT_TRUE(pTop->IsWindowVisible());

    // Without the strip there is no full screen to offer.
    m_pMain->SetMenuStrip(nullptr);
    state.DoUpdate(m_pMain, FALSE);
    EXPECT_FALSE(state.m_bEnabled);
    // The strip goes back so that the frame has it again when it is torn down.
    m_pMain->SetMenuStrip(pStrip);
}

// ---- the minute tick

TEST_F(MainFrameWindowTest, TitledDocumentIsSavedEverySaveIntervalMinutes)
{
    ProgramSettings& settings = GetProgramSettings();
    settings.SystemConfig.BackgroundSave = TRUE;
    settings.SystemConfig.AutoSave = TRUE;
    // With an interval of 15, ticks 1 to 14 must leave the file alone and the fifteenth must write
    // it.
    settings.SystemConfig.SaveInterval = 15;
    const fs::path path = fs::path(scratch.Root()) / "plan.tvx";
    COlvoDoc* pDoc = OpenSavedDocument(path);
    ASSERT_NE(pDoc, nullptr);
    ASSERT_NE(m_pMain->pView, nullptr);
    // A recovery copy's name, as the private temporary folder gives them.
    const fs::path recovery = fs::path(scratch.Root()) / "Olvo9001.tmp";
    pDoc->SetRecoveryPath(recovery.c_str());

    // The second round shows that counting starts from zero after a save. A count that ran on
    // would save at a wrong minute.
    for (int round = 0; round < 2; ++round)
    {
        pDoc->SetModifiedFlag(TRUE);
        // The file's time is put back an hour, so that a save shows as a changed time even where
        // the file system's clock is coarse. Without it, a save right after the last write could
        // leave an equal stamp.
        fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(1));
        const auto stamp = Stamp(path);
        for (int minute = 1; minute < 15; ++minute)
        {
            m_pMain->MinuteTick();
            ASSERT_TRUE(pDoc->IsModified()) << "round " << round << " minute " << minute;
        }
        EXPECT_EQ(Stamp(path), stamp);
        // The first round's copy; the save then takes its place.
        EXPECT_EQ(fs::exists(recovery), round == 0);
        // The fifteenth tick reaches the interval: the file is written, the modified flag clears
        // and the count returns to 0, so the next round again needs fifteen ticks.
        m_pMain->MinuteTick();
        EXPECT_FALSE(pDoc->IsModified());
        EXPECT_NE(Stamp(path), stamp);
        EXPECT_EQ(m_pMain->GetAutoSaveCount(), 0);
    }
    // An unmodified document is left alone and does not count.
    m_pMain->MinuteTick();
    EXPECT_EQ(m_pMain->GetAutoSaveCount(), 0);
    // The background saves must not put up a message box at any point of the run.
    EXPECT_TRUE(messages.empty());
}

// An interval of 1 would save a writable document on the first tick, so five ticks without a save
// show that the read-only state holds it back. The recovery copy goes to another file and is still
// made.
TEST_F(MainFrameWindowTest, ReadOnlyDocumentGetsItsRecoveryCopyButIsNeverSaved)
{
    ProgramSettings& settings = GetProgramSettings();
    settings.SystemConfig.BackgroundSave = TRUE;
    settings.SystemConfig.AutoSave = TRUE;
    settings.SystemConfig.SaveInterval = 1;
    const fs::path path = fs::path(scratch.Root()) / "shared.tvx";
    COlvoDoc* pDoc = OpenSavedDocument(path);
    ASSERT_NE(pDoc, nullptr);
    pDoc->SetReadOnly(true);
    const fs::path recovery = fs::path(scratch.Root()) / "Olvo9002.tmp";
    pDoc->SetRecoveryPath(recovery.c_str());
    pDoc->SetModifiedFlag(TRUE);
    // The whole content is compared and not the file time, so a rewrite with other bytes cannot
    // pass.
    const std::vector<BYTE> bytes = FileBytes(path);

    for (int minute = 0; minute < 5; ++minute)
        m_pMain->MinuteTick();
    EXPECT_TRUE(pDoc->IsModified());
    EXPECT_EQ(FileBytes(path), bytes);
    EXPECT_TRUE(fs::exists(recovery));
    EXPECT_TRUE(messages.empty());
}

TEST_F(MainFrameWindowTest, UntitledDocumentGetsARecoveryCopyOnly)
{
    ProgramSettings& settings = GetProgramSettings();
    settings.SystemConfig.BackgroundSave = TRUE;
    settings.SystemConfig.AutoSave = TRUE;
    settings.SystemConfig.SaveInterval = 1;
    // A template asked to open a null path makes a new, untitled document. It does not pass
    // through OpenSavedDocument, so it has to be named to the frame by UseDocument below.
    POSITION pos = m_app->GetFirstDocTemplatePosition();
    auto* pDoc = dynamic_cast<COlvoDoc*>(m_app->GetNextDocTemplate(pos)->OpenDocumentFile(nullptr));
    ASSERT_NE(pDoc, nullptr);
    PumpPending();
    UseDocument(pDoc);
    AddCard(*pDoc);
    pDoc->SetModifiedFlag(TRUE);

    for (int minute = 0; minute < 3; ++minute)
        m_pMain->MinuteTick();
    EXPECT_TRUE(pDoc->IsModified());
    EXPECT_TRUE(pDoc->GetPathName().IsEmpty());
    // No recovery path was set by this test, so one that is filled in now was chosen during the
    // ticks.
    ASSERT_FALSE(pDoc->GetRecoveryPath().IsEmpty());
    // The document keeps the path in code page 932, while the file system here is asked in UTF-8,
    // hence the conversion.
    EXPECT_TRUE(fs::exists(Cp932ToUtf8(pDoc->GetRecoveryPath().GetString())));
    // With an interval of 1 a counted tick would lead straight to a save. An untitled document has
    // no file to save to, and the count stays at 0.
    EXPECT_EQ(m_pMain->GetAutoSaveCount(), 0);
    EXPECT_TRUE(messages.empty());
}

TEST_F(MainFrameWindowTest, TimerOneRunsTheTick)
{
    ProgramSettings& settings = GetProgramSettings();
    settings.SystemConfig.AutoSave = TRUE;
    // The interval has to be longer than the ticks sent. With 1, the first tick would save and set
    // the count back to 0, and a tick that ran would look like one that did not.
    settings.SystemConfig.SaveInterval = 15;
    COlvoDoc* pDoc = OpenSavedDocument(fs::path(scratch.Root()) / "timer.tvx");
    ASSERT_NE(pDoc, nullptr);
    pDoc->SetModifiedFlag(TRUE);
    m_pMain->SendMessage(WM_TIMER, 1);
    // Timer 2 is not the minute timer. The count must be 1 after both messages, not 2.
    m_pMain->SendMessage(WM_TIMER, 2);
    EXPECT_EQ(m_pMain->GetAutoSaveCount(), 1);
}

// ---- dropped files

TEST_F(MainFrameWindowTest, DroppedUriListOpensEachFileThroughTheOpenRoutine)
{
    // The fixture creates the frame without these services, so a test that needs them starts them
    // itself.
    m_pMain->StartWindowServices();
    m_app->bRecordOnly = true;
    const std::string a = (fs::path(scratch.Root()) / "one.tvx").string();
    // A name outside ASCII shows that the path survives the way from the URL through the program's
    // code page and back.
    const std::string b = (fs::path(scratch.Root()) / "二つ目.tvx").string();
    // The drag events below keep a plain pointer to this data, so it has to outlive them.
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QString::fromStdString(a)), QUrl::fromLocalFile(QString::fromStdString(b))});
    QMimeData text;
    text.setText(QStringLiteral("not a file"));

    QWidget* pWidget = m_pMain->GetWidget();
    const QPoint at(100, 100);
    {
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &text, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(pWidget, &enter);
        // A refusal can show in two ways, as an event not accepted or as one accepted with the
        // ignore action. Either is enough.
        EXPECT_FALSE(enter.isAccepted() && enter.dropAction() != Qt::IgnoreAction);
    }
    {
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &files, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(pWidget, &enter);
        EXPECT_TRUE(enter.isAccepted());
        // The source offers copy and move. The frame must choose copy, because a source told that
        // its files were moved may delete them.
        EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &files, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(pWidget, &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &files, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(pWidget, &drop);
        EXPECT_TRUE(drop.isAccepted());
    }
    // The size is asserted before the elements are read, so a missing path ends the test instead
    // of reading past the end.
    ASSERT_EQ(m_app->opened.size(), 2u);
    EXPECT_EQ(Cp932ToUtf8(m_app->opened[0]), a);
    EXPECT_EQ(Cp932ToUtf8(m_app->opened[1]), b);
}

// ---- print preview and system commands

// The frame's close, and File > Close, while the view shows its preview
// close the preview's window too; the frame and the document stay.
TEST_F(MainFrameWindowTest, CloseRequestInPrintPreviewClosesThePreviewAndKeepsTheFrame)
{
    // A made-up printer keeps the preview independent of the machine's own. The paper is given in
    // tenths of a millimetre: 2100 by 2970 is A4, 210 by 297 mm.
    CTestPrinter printer;
    printer.name = "Plain";
    printer.papers = {{DMPAPER_A4, "A4", 2100, 2970}};
    AfxSetTestPrinters(std::vector<CTestPrinter>{printer}, "Plain");
    AfxFreeAppPrinterSetting();
    // A destructor puts the printers back, because a failed assertion returns from the middle of
    // the test and would skip plain code at its end. The next tests would then still find the
    // made-up printer.
    struct Restore
    {
        ~Restore()
        {
            AfxFreeAppPrinterSetting();
            AfxSetTestPrinters(std::nullopt);
        }
    } restore;
    COlvoDoc* pDoc = OpenSavedDocument(fs::path(scratch.Root()) / "preview.tvx");
    ASSERT_NE(pDoc, nullptr);
    COlvoView* pView = m_pMain->pView;
    ASSERT_NE(pView, nullptr);
    struct Close
    {
        const char* name;
        UINT message;
        WPARAM wParam;
    };
    // The system menu's close with its low bits set as the platform may.
    for (const Close& c :
         {Close{"system close", WM_SYSCOMMAND, SC_CLOSE | 0x0003}, Close{"File > Close", WM_COMMAND, ID_FILE_CLOSE}})
    {
        // Both rounds use the same view and frame, so the second also shows that a preview can be
        // opened again after one was closed.
        SCOPED_TRACE(c.name);
        pView->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
        PumpPending();
        ASSERT_NE(pView->GetPrintPreview(), nullptr);
        ASSERT_EQ(m_pMain->PreviewView(), pView);
        // A QPointer turns null when its widget is deleted. The check after closing can thus
        // accept either a deleted or a hidden window without touching freed memory.
        const QPointer<QWidget> pShown = pView->GetPrintPreview()->GetWidget();
        ASSERT_FALSE(pShown.isNull());
        EXPECT_TRUE(pShown->isVisible());

        // The first round sends 0xF060 | 0x0003 = 0xF063. Comparing that directly with SC_CLOSE
        // fails; masked with 0xFFF0 it is 0xF060 again.
        m_pMain->SendMessage(c.message, c.wParam);
        PumpPending();
        ASSERT_TRUE(IsWindow(m_pMain));
        EXPECT_TRUE(m_pMain->IsWindowVisible());
        EXPECT_EQ(m_pMain->PreviewView(), nullptr);
        EXPECT_FALSE(pView->IsPreview());
        EXPECT_EQ(pView->GetPrintPreview(), nullptr);
        EXPECT_TRUE(pShown.isNull() || !pShown->isVisible());
        ASSERT_TRUE(IsWindow(pView));
    }
}

// The titles of a menu's top level, joined by "|".
std::string MenuTitles(const CMenu* pMenu)
{
    std::string titles;
    // A null menu ends the loop before its first step and gives an empty string. Titles are
    // converted to UTF-8, so they can be compared with the literals of this source.
    for (int i = 0; pMenu != nullptr && i < pMenu->GetMenuItemCount(); ++i)
    {
        CString strTitle;
        pMenu->GetMenuString(static_cast<UINT>(i), strTitle, MF_BYPOSITION);
        titles += (i > 0 ? "|" : "") + Cp932ToUtf8(strTitle.GetString());
    }
    return titles;
}

TEST_F(MainFrameWindowTest, PreviewShowsItsOwnMenuAndGivesTheBarsBackAfterwards)
{
    // The bar object is kept through the whole test and asked for its menu anew each time, since
    // it is the menu shown by the bar that changes.
    COlvoMenuBar* pMenuBar = m_pMain->GetCurrentMenuBar();
    CStatusBarEx* pStatus = m_pMain->GetStatusBar();
    ASSERT_NE(pMenuBar, nullptr);
    ASSERT_NE(pStatus, nullptr);
    const std::string menuBefore = MenuTitles(pMenuBar->GetMenu());
    // Two empty strings would compare equal later on, so the comparison means something only if
    // there was a menu to begin with.
    ASSERT_FALSE(menuBefore.empty());
    pStatus->SetPaneText(1, "info");
    UINT nID = 0;
    UINT nStyleBefore = 0;
    int cx = 0;
    pStatus->GetPaneInfo(1, nID, nStyleBefore, cx);

    // This view has no window and no document. BeginPrintPreview is called directly with it, which
    // leaves the frame's bars as the thing under test and no preview window on the screen.
    CWatchedDiagramView view;
    m_pMain->BeginPrintPreview(&view);
    EXPECT_EQ(MenuTitles(pMenuBar->GetMenu()), "ファイル(&F)|表示(&V)|ツール(&T)|ヘルプ(&H)");
    EXPECT_EQ(std::string(pStatus->GetPaneText(1).GetString()), "");
    UINT nStyle = 0;
    pStatus->GetPaneInfo(1, nID, nStyle, cx);
    EXPECT_TRUE(nStyle & SBPS_NOBORDERS);

    m_pMain->EndPrintPreview();
    EXPECT_EQ(MenuTitles(pMenuBar->GetMenu()), menuBefore);
    EXPECT_EQ(std::string(pStatus->GetPaneText(1).GetString()), "info");
    pStatus->GetPaneInfo(1, nID, nStyle, cx);
    // Just the border bit is compared, because the preview is expected to change and give back
    // that one. Other style bits are left out of the check.
    EXPECT_EQ(nStyle & SBPS_NOBORDERS, nStyleBefore & SBPS_NOBORDERS);
    // A second end finds no preview and changes nothing.
    pStatus->SetPaneText(1, "later");
    m_pMain->EndPrintPreview();
    EXPECT_EQ(std::string(pStatus->GetPaneText(1).GetString()), "later");
    EXPECT_EQ(MenuTitles(pMenuBar->GetMenu()), menuBefore);
}

// The framework's preview bar as the preview window shows it: a print
// button and, at its spacing, a close button.
class CStandInPreviewBar : public CControlBar
{
public:
    // Does nothing, so command updating does not enable or disable the buttons placed on this bar.
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
};

// Gives the child's place in the parent's client coordinates. A missing child gives an empty
// rectangle, so a button that was not made fails the comparison instead of being used through a
// null pointer.
CRect ChildRect(CWnd* pParent, UINT nID)
{
    CRect rc;
    if (CWnd* pWnd = pParent->GetDlgItem(nID))
    {
        pWnd->GetWindowRect(&rc);
        pParent->ScreenToClient(&rc);
    }
    return rc;
}

TEST_F(MainFrameWindowTest, PreviewBarGetsTheSetupButtonsAfterItsPrintButtonAndLosesThemAfterwards)
{
    CStandInPreviewBar bar;
    // The bar carries the identifier by which the frame knows the preview's bar, and is added to
    // the frame's bars below. Both must be in place before the preview begins.
    ASSERT_TRUE(
        bar.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 30), m_pMain, CMainFrame::kPreviewBarID));
    m_pMain->AddControlBar(&bar);
    CButton print;
    CButton close;
    ASSERT_TRUE(print.Create("印刷", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 4, 90, 26), &bar,
                             CMainFrame::kPreviewPrintID));
    ASSERT_TRUE(close.Create("閉じる", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(100, 4, 180, 26), &bar, 58112));

    CWatchedDiagramView view;
    m_pMain->BeginPrintPreview(&view);
    // Two steps of the print button's width and its gap (80 + 10).
    EXPECT_EQ(ChildRect(&bar, ID_FILE_PRINT_SETUP), CRect(100, 4, 180, 26));
    // The print button starts at 10 and one step is 90. Printer setup stands at 10 + 90 = 100,
    // page setup at 190, and the close button moves from 100 to 100 + 2 * 90 = 280.
    EXPECT_EQ(ChildRect(&bar, ID_FILE_PAGE_SETUP), CRect(190, 4, 270, 26));
    EXPECT_EQ(ChildRect(&bar, 58112), CRect(280, 4, 360, 26));
    CString strText;
    bar.GetDlgItem(ID_FILE_PRINT_SETUP)->GetWindowText(strText);
    EXPECT_EQ(strText, LoadProgramString(40213));
    bar.GetDlgItem(ID_FILE_PAGE_SETUP)->GetWindowText(strText);
    EXPECT_EQ(strText, LoadProgramString(40214));
    // The tab order: print, printer setup, page setup, close.
    std::vector<int> order;
    // Walking from the first child to each next sibling follows the order in which Tab goes
    // through the buttons. Buttons placed correctly but added at the end would show up here.
    for (CWnd* pWnd = bar.GetWindow(GW_CHILD); pWnd != nullptr; pWnd = pWnd->GetWindow(GW_HWNDNEXT))
        order.push_back(pWnd->GetDlgCtrlID());
    EXPECT_EQ(order, (std::vector<int>{static_cast<int>(CMainFrame::kPreviewPrintID), ID_FILE_PRINT_SETUP,
                                       ID_FILE_PAGE_SETUP, 58112}));

    m_pMain->EndPrintPreview();
    EXPECT_EQ(bar.GetDlgItem(ID_FILE_PRINT_SETUP), nullptr);
    EXPECT_EQ(bar.GetDlgItem(ID_FILE_PAGE_SETUP), nullptr);
    // The bar lives on this function's stack, so the frame has to let go of it before the function
    // returns.
    m_pMain->RemoveControlBar(&bar);
}

// ---- activation

TEST_F(MainFrameWindowTest, ApplicationActivationRedrawsAndDeactivationEndsTheTextEdit)
{
    // The view is named without a document or window; the counters alone tell what the frame asked
    // of it. Activation and deactivation have to ask for different things.
    CWatchedDiagramView view;
    m_pMain->pView = &view;
    m_pMain->SendMessage(WM_ACTIVATEAPP, TRUE, 0);
    EXPECT_EQ(view.nRedraws, 1);
    EXPECT_EQ(view.nEditsEnded, 0);

    m_pMain->SendMessage(WM_ACTIVATEAPP, FALSE, 0);
    EXPECT_EQ(view.nEditsEnded, 1);

    // The input method's tool window in front keeps the edit going.
    CWnd tool;
    ASSERT_TRUE(tool.CreateEx(0, nullptr, Utf8ToCp932("Wnn98 入力ツール"), WS_OVERLAPPED | WS_VISIBLE,
                              CRect(0, 0, 120, 40), nullptr, 0));
    tool.SetActiveWindow();
    // The window system may activate a window later than asked. Without the wait, the frame could
    // still find the earlier window in front and end the edit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return CWnd::GetActiveWindow() == &tool; }, 2000));
    m_pMain->SendMessage(WM_ACTIVATEAPP, FALSE, 0);
    // The count stays at 1 from the deactivation before, so this second one asked nothing of the
    // view.
    EXPECT_EQ(view.nEditsEnded, 1);
    tool.DestroyWindow();
    // The view is a local object, and the frame must not keep a pointer to it after the test
    // returns.
    m_pMain->pView = nullptr;
}

// With the presentation's window in front, the frame must answer a click so that it neither
// activates the frame nor arrives as a press. The wait makes sure that the presentation really is
// the active window when the question comes.
TEST_F(MainFrameWindowTest, ClicksAreEatenWhileThePresentationIsActive)
{
    CWnd show;
    ASSERT_TRUE(show.CreateEx(0, nullptr, "show", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
    m_pMain->SetPresentation(&show);
    show.SetActiveWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return CWnd::GetActiveWindow() == &show; }, 2000));
    EXPECT_EQ(
        m_pMain->SendMessage(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(m_pMain), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
        MA_NOACTIVATEANDEAT);
    // Cleared before the window goes, so the frame does not hold a pointer to a destroyed
    // presentation.
    m_pMain->SetPresentation(nullptr);
    show.DestroyWindow();
}

// ---- presses over disabled bars

struct HitCursorCase
{
    int nHit;
    LPCSTR cursor;
};

TEST_F(MainFrameWindowTest, DisabledChildHearsThePressAsOneOnItsBorderAndShowsItsSizingCursor)
{
    // The child is 200 by 50, so the point (50, 30) lies inside it. The cursor is really moved
    // there, because the two messages sent below carry no position and the frame has to find the
    // child under the cursor.
    CHitWnd child;
    ASSERT_TRUE(child.Create(nullptr, "bar", WS_CHILD | WS_VISIBLE, CRect(200, 250, 400, 300), m_pMain, 4711));
    child.EnableWindow(FALSE);
    PumpPending();
    CPoint ptScreen(50, 30);
    child.ClientToScreen(&ptScreen);
    ::SetCursorPos(ptScreen.x, ptScreen.y);

    // Opposite sides and corners share one sizing cursor. The caption is no border and must give
    // the plain arrow.
    const HitCursorCase cases[] = {
        {HTLEFT, IDC_SIZEWE},       {HTRIGHT, IDC_SIZEWE},        {HTTOP, IDC_SIZENS},
        {HTBOTTOM, IDC_SIZENS},     {HTTOPLEFT, IDC_SIZENWSE},    {HTBOTTOMRIGHT, IDC_SIZENWSE},
        {HTTOPRIGHT, IDC_SIZENESW}, {HTBOTTOMLEFT, IDC_SIZENESW}, {HTCAPTION, IDC_ARROW},
    };
    for (const HitCursorCase& c : cases)
    {
        // The cursor is cleared before each case. Neighbours such as left and right expect the
        // same one, and the second could otherwise pass with the cursor left by the first.
        child.nHit = c.nHit;
        ::SetCursor(nullptr);
        EXPECT_TRUE(
            m_pMain->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(&child), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)))
            << c.nHit;
        EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, c.cursor)) << c.nHit;
    }

    child.nHit = HTBOTTOMRIGHT;
    // A disabled window gets no mouse input, so its parent is asked instead. The frame has to hand
    // the press on to the child as a non-client one, with the hit code the child gave and the
    // screen point.
    m_pMain->SendMessage(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(m_pMain), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    ASSERT_EQ(child.ncPresses.size(), 1u);
    EXPECT_EQ(child.ncPresses[0].first, HTBOTTOMRIGHT);
    EXPECT_EQ(child.ncPresses[0].second, ptScreen);

    // A real press over the disabled child reaches it once, as one on its
    // border, and never as a button message.
    child.ncPresses.clear();
    child.nHit = HTLEFT;
    // The event goes through the widget this time instead of as a message to the frame. Exactly
    // one press may arrive, even if more than one route could deliver it.
    QTest::mousePress(child.GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 20));
    QTest::mouseRelease(child.GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 20));
    ASSERT_EQ(child.ncPresses.size(), 1u);
    EXPECT_EQ(child.ncPresses[0].first, HTLEFT);
    EXPECT_EQ(child.nButtonDowns, 0);

    // An enabled child takes its presses itself.
    child.EnableWindow(TRUE);
    m_pMain->SendMessage(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(m_pMain), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    // The one press is the earlier one over the disabled child. The frame added none for the
    // enabled child.
    EXPECT_EQ(child.ncPresses.size(), 1u);
    child.DestroyWindow();
}

TEST_F(MainFrameWindowTest, DesktopFontAndColourChangesReachTheFrame)
{
    m_pMain->StartWindowServices();
    // Forgets what was heard while the frame was created and its services started, so the counts
    // below cover the two changes alone.
    m_pMain->heard.clear();
    const QFont oldFont = QApplication::font();
    const QPalette oldPalette = QApplication::palette();
    QFont font = oldFont;
    // The size is raised from the current one, so the font differs whatever the desktop's font is.
    // Setting an equal font might be no change to report.
    font.setPointSize(font.pointSize() + 2);
    QApplication::setFont(font);
    QPalette palette = oldPalette;
    palette.setColor(QPalette::Window, Qt::darkCyan);
    QApplication::setPalette(palette);
    PumpPending();
    // Exactly one message for each change: none would leave the frame with old measures or
    // colours, and several would repeat the work.
    EXPECT_EQ(std::count(m_pMain->heard.begin(), m_pMain->heard.end(), WM_SETTINGCHANGE), 1);
    EXPECT_EQ(std::count(m_pMain->heard.begin(), m_pMain->heard.end(), WM_SYSCOLORCHANGE), 1);
    // Font and palette belong to the whole process, so later tests would see them. The pump
    // delivers the change back while this frame still exists.
    QApplication::setFont(oldFont);
    QApplication::setPalette(oldPalette);
    PumpPending();
}

// ---- volumes

TEST_F(MainFrameWindowTest, VolumeChangeWithoutFolderWindowIsKeptForIt)
{
    struct
    {
        WPARAM event;
        bool bKept;
    } const cases[] = {{0x8000, true}, {0x8004, true}, {0x0007, false}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(m_pMain->SendMessage(0x0219, c.event, 0), TRUE);
        // Taking the note also clears it, so a second question gets false even after an event that
        // was kept. The message itself is answered with TRUE in all three cases, including the one
        // that is not kept.
        EXPECT_EQ(m_pMain->TakeDeviceChange(), c.bKept) << c.event;
        EXPECT_FALSE(m_pMain->TakeDeviceChange());
    }
}

// ---- the help menu's online commands

TEST(MainFrameVersionText, ComparesFieldByFieldAsNumbers)
{
    // The numbers decide, not the characters: as text "10" sorts before "4", as a number it is
    // greater. A missing field counts as 0, so "1.2.3" equals "1.2.3-0", and leading zeros do not
    // matter. "Error" ranks below the lowest version. The twenty-digit field exceeds 64 bits and
    // must still come out greater than 1.
    struct
    {
        const char* a;
        const char* b;
        int sign;
    } const cases[] = {
        {"1.2.3-10", "1.2.3-4", 1},
        {"1.2.3-4", "1.2.3-10", -1},
        {"1.2.3-4", "1.2.3-4", 0},
        {"1.2.10-0", "1.2.9-9", 1},
        {"2.0.0-0", "1.99.99-99", 1},
        {"1.2.3", "1.2.3-0", 0},
        {"1.2.3-1", "1.2.3", 1},
        {"Error", "0.0.0-0", -1},
        {"", "", 0},
        {"01.2.3-4", "1.2.3-4", 0},
        {"99999999999999999999.0", "1.0", 1},
    };
    for (const auto& c : cases)
    {
        const int n = CMainFrame::CompareVersionTexts(c.a, c.b);
        // Reduces the result to its sign, since callers may rely on that alone: 5 gives 1, -7
        // gives -1 and 0 stays 0.
        EXPECT_EQ((n > 0) - (n < 0), c.sign) << c.a << " vs " << c.b;
    }
}

// Checks the form and not the number, so the test survives a new version: two dots, a dash and no
// spaces, as in 1.2.3-4. The same text is compared with the server's answer and put into the
// contact page's address.
TEST(MainFrameVersionText, IsTheFileVersionWithTheFourthPartAfterADash)
{
    const std::string text = CMainFrame::GetOwnVersionText().GetString();
    int dots = 0;
    for (char ch : text)
        dots += ch == '.';
    EXPECT_EQ(dots, 2) << text;
    EXPECT_EQ(text.find(' '), std::string::npos) << text;
    EXPECT_NE(text.find('-'), std::string::npos) << text;
}

// A local server that answers every GET with one body, over TLS with a
// certificate made for the test, or plain.
class CVersionServer
{
public:
    // Returns whether the server is listening. False can also mean that the certificate could not
    // be made, which the TLS tests treat as a reason to skip. The folder receives the key and
    // certificate files.
    bool Start(bool bTls, const fs::path& folder)
    {
        if (bTls)
        {
            const QString key = QString::fromStdString((folder / "key.pem").string());
            const QString cert = QString::fromStdString((folder / "cert.pem").string());
            const int rc =
                QProcess::execute(QStringLiteral("openssl"),
                                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
                                   "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
            if (rc != 0)
                return false;
            QFile keyFile(key);
            QFile certFile(cert);
            if (!keyFile.open(QIODevice::ReadOnly) || !certFile.open(QIODevice::ReadOnly))
                return false;
            // Kept for the test, which can add it to the accepted authorities. It is self-signed,
            // so it vouches for itself.
            certificate = QSslCertificate(certFile.readAll(), QSsl::Pem);
            QSslConfiguration config = QSslConfiguration::defaultConfiguration();
            config.setLocalCertificate(certificate);
            config.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa, QSsl::Pem));
            auto* pServer = new QSslServer;
            pServer->setSslConfiguration(config);
            m_pServer.reset(pServer);
        }
        else
            m_pServer = std::make_unique<QTcpServer>();
        // The handlers capture this object, so it must stay where it is while the server runs.
        QObject::connect(m_pServer.get(), &QTcpServer::pendingConnectionAvailable, [this] {
            // One signal may stand for several waiting connections, so they are taken until none
            // is left.
            while (QTcpSocket* pSocket = m_pServer->nextPendingConnection())
            {
                QObject::connect(pSocket, &QTcpSocket::readyRead, pSocket, [this, pSocket] {
                    // A request may arrive in pieces. They are gathered until the empty line that
                    // ends the headers. The buffer is shared by the connections, so requests have
                    // to come one after another.
                    m_request += pSocket->readAll();
                    if (!m_request.contains("\r\n\r\n"))
                        return;
                    requests.push_back(m_request.left(m_request.indexOf("\r\n")).toStdString());
                    m_request.clear();
                    // The body is read when a request arrives, so a test can change it between
                    // requests without starting the server again. An empty body gives a length of
                    // 0 and is still a complete answer.
                    pSocket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n"
                                   "Content-Length: " +
                                   QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    // Closes after the written bytes have gone out, so the answer is not cut
                    // short.
                    pSocket->disconnectFromHost();
                });
                QObject::connect(pSocket, &QTcpSocket::disconnected, pSocket, &QObject::deleteLater);
            }
        });
        // No port is named, so the system picks a free one. Address can therefore be asked only
        // after a successful start.
        return m_pServer->listen(QHostAddress::LocalHost);
    }
    QString Address(bool bTls) const
    {
        return QStringLiteral("%1://127.0.0.1:%2").arg(bTls ? "https" : "http").arg(m_pServer->serverPort());
    }

    QByteArray body;
    QSslCertificate certificate;
    std::vector<std::string> requests;

private:
    std::unique_ptr<QTcpServer> m_pServer;
    QByteArray m_request;
};

class VersionCheckTest : public MainFrameWindowTest
{
protected:
    void SetUp() override
    {
        MainFrameWindowTest::SetUp();
        // Proxy settings of the machine could send the request elsewhere, and the local server
        // would not see it.
        unsetenv("http_proxy");
        unsetenv("https_proxy");
        unsetenv("HTTP_PROXY");
        unsetenv("HTTPS_PROXY");
        unsetenv("all_proxy");
        unsetenv("ALL_PROXY");
        // The network question is answered with yes, so the outcome does not depend on the machine
        // being online.
        CMainFrame::SetOnlineCheck([] { return true; });
        // The default TLS configuration belongs to the process. It is saved here and put back in
        // TearDown, so a certificate accepted for one test is not accepted in the next.
        m_savedConfig = QSslConfiguration::defaultConfiguration();
    }
    void TearDown() override
    {
        QSslConfiguration::setDefaultConfiguration(m_savedConfig);
        CMainFrame::SetOnlineCheck({});
        SetHttpGetHost(nullptr);
        MainFrameWindowTest::TearDown();
    }
    // The server with a trusted (for this process only) certificate.
    bool StartTrusted(CVersionServer& server, bool bTrust = true)
    {
        // False means that this machine cannot run the test, and the callers skip. Without bTrust
        // the server still runs and is still named as host, but its certificate stays unknown to
        // the client.
        if (!QSslSocket::supportsSsl() || !server.Start(true, fs::path(scratch.Root())))
            return false;
        if (bTrust)
        {
            QSslConfiguration config = QSslConfiguration::defaultConfiguration();
            config.addCaCertificate(server.certificate);
            QSslConfiguration::setDefaultConfiguration(config);
        }
        SetHttpGetHost(server.Address(true).toUtf8().constData());
        return true;
    }
    void Check()
    {
        // The command has finished when SendMessage returns, so the recorded messages can be
        // compared right after this call.
        m_pMain->SendMessage(WM_COMMAND, ID_CHECK_VERSION);
        PumpPending();
    }

    QSslConfiguration m_savedConfig;
};

TEST_F(VersionCheckTest, AnswersOfTheServerAgainstTheOwnVersion)
{
    CVersionServer server;
    if (!StartTrusted(server))
        GTEST_SKIP() << "no TLS or no openssl to make the test's certificate";
    const std::string own = CMainFrame::GetOwnVersionText().GetString();
    struct
    {
        std::string answer;
        std::vector<UINT> shown;
    } const cases[] = {
        {"999.0.0-0", {40600, 40602}}, // newer: asked; yes, but no updater in the program folder
        {own, {40601}},
        {"0.0.0-1", {40601}},
        {"Error", {40601}},
        {"", {40601}},
    };
    for (const auto& c : cases)
    {
        server.body = QByteArray::fromStdString(c.answer);
        messages.clear();
        // Clicks yes on the question. For the newer version the update then goes on and ends in
        // the second message; the other answers ask nothing.
        messages.answer = IDYES;
        Check();
        std::vector<std::string> expected;
        for (UINT nID : c.shown)
            expected.push_back(ProgramText(nID));
        EXPECT_EQ(messages, expected) << c.answer;
        EXPECT_TRUE(IsWindow(m_pMain));
    }
    ASSERT_FALSE(server.requests.empty());
    // The first request line is compared whole, which fixes the path and query the server is asked
    // for.
    EXPECT_EQ(server.requests.front(), "GET /pelta/tivane/program/?m=v HTTP/1.1");
}

TEST_F(VersionCheckTest, NewerVersionDeclinedDoesNothingMore)
{
    CVersionServer server;
    if (!StartTrusted(server))
        GTEST_SKIP() << "no TLS or no openssl to make the test's certificate";
    server.body = "999.0.0-0";
    messages.answer = IDNO;
    Check();
    // Declining leaves one message, the question itself. After a yes the same answer brings 40602
    // as well.
    EXPECT_EQ(messages, (std::vector<std::string>{ProgramText(40600)}));
}

TEST_F(VersionCheckTest, OnlyACheckedHttpsAnswerCounts)
{
    // An untrusted certificate: the answer is never read.
    {
        CVersionServer server;
        if (!StartTrusted(server, false))
            GTEST_SKIP() << "no TLS or no openssl to make the test's certificate";
        // A version that would count as newer if it were believed. The question 40600 would then
        // show instead of the notice 40601.
        server.body = "999.0.0-0";
        Check();
        EXPECT_EQ(messages, (std::vector<std::string>{ProgramText(40601)}));
        // The client breaks off during the handshake, so no request line reaches the server.
        EXPECT_TRUE(server.requests.empty());
    }
    // Plain http: not even asked.
    {
        CVersionServer server;
        ASSERT_TRUE(server.Start(false, fs::path(scratch.Root())));
        SetHttpGetHost(server.Address(false).toUtf8().constData());
        server.body = "999.0.0-0";
        // The first block left its notice in the record, which would otherwise be compared again
        // here.
        messages.clear();
        Check();
        EXPECT_EQ(messages, (std::vector<std::string>{ProgramText(40601)}));
        EXPECT_TRUE(server.requests.empty());
    }
}

TEST_F(VersionCheckTest, WithoutANetworkOnlyTheNoticeShows)
{
    CVersionServer server;
    ASSERT_TRUE(server.Start(false, fs::path(scratch.Root())));
    SetHttpGetHost(server.Address(false).toUtf8().constData());
    // Replaces the yes given in SetUp. The server is running and named, so an empty request list
    // shows that nothing was asked, not that nobody could answer.
    CMainFrame::SetOnlineCheck([] { return false; });
    Check();
    EXPECT_EQ(messages, (std::vector<std::string>{ProgramText(40610)}));
    EXPECT_TRUE(server.requests.empty());
}

TEST_F(MainFrameWindowTest, WebSiteAndContactPageGoToTheDesktopsOpener)
{
    const fs::path bin = fs::path(scratch.Root()) / "bin";
    fs::create_directories(bin);
    const fs::path record = fs::path(scratch.Root()) / "opened.txt";
    {
        std::ofstream out(bin / "xdg-open");
        out << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << record.string() << "'\n";
    }
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const char* old = std::getenv("PATH");
    setenv("PATH", (bin.string() + ":" + (old != nullptr ? old : "/usr/bin:/bin")).c_str(), 1);

    // The opener is a process of its own and may write after the command has returned. The file is
    // read anew until it has n lines or five seconds are over; what was read last is returned
    // either way, so a failure shows it.
    auto lines = [&](size_t n) {
        std::vector<std::string> out;
        (void)QTest::qWaitFor(
            [&] {
                out.clear();
                std::ifstream in(record);
                for (std::string line; std::getline(in, line);)
                    out.push_back(line);
                return out.size() >= n;
            },
            5000);
        return out;
    };
    m_pMain->SendMessage(WM_COMMAND, ID_HELP_WEB_SITE);
    EXPECT_EQ(lines(1), (std::vector<std::string>{ProgramText(40035)}));
    m_pMain->SendMessage(WM_COMMAND, 33597);
    const std::string contact = "https://tivane.example/contact/?v=" + std::string(CMainFrame::GetOwnVersionText());
    // Two lines are expected because the record still begins with the first command's.
    EXPECT_EQ(lines(2), (std::vector<std::string>{ProgramText(40035), contact}));
    EXPECT_TRUE(messages.empty());
    setenv("PATH", old != nullptr ? old : "/usr/bin:/bin", 1);
}

// The desktop of a test: the scratch data and settings folders alone, with
// or without a PDF viewer that writes the files it is given into a record.
class CPdfDesktop
{
public:
    CPdfDesktop(const fs::path& root, bool bViewer) : m_record(root / "viewed.txt")
    {
        for (const char* name : {"XDG_DATA_DIRS", "XDG_CONFIG_DIRS", "XDG_CURRENT_DESKTOP", "DISPLAY"})
        {
            // The value is copied before the variable is changed, since the pointer may not hold
            // afterwards. An empty optional marks a variable that was not set, which is different
            // from one set to nothing.
            const char* old = std::getenv(name);
            m_saved.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
        }
        // Nothing of the machine's own desktop: no system menu entries, no
        // system defaults, the opener's generic way. It opens files only
        // where a display is named; none is connected to.
        fs::create_directories(root / "none");
        setenv("XDG_DATA_DIRS", (root / "none").c_str(), 1);
        setenv("XDG_CONFIG_DIRS", (root / "none").c_str(), 1);
        unsetenv("XDG_CURRENT_DESKTOP");
        setenv("DISPLAY", ":tivane-test", 1);
        // Without a viewer the environment is still cut off from the machine's, but no program is
        // registered for PDF files.
        if (!bViewer)
            return;
        const fs::path viewer = root / "viewer.sh";
        {
            std::ofstream out(viewer);
            out << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << m_record.string() << "'\n";
        }
        fs::permissions(viewer, fs::perms::owner_all);
        // Both folders have to be set before this object is made, because a path cannot be built
        // from null.
        const char* data = std::getenv("XDG_DATA_HOME");
        const char* config = std::getenv("XDG_CONFIG_HOME");
        fs::create_directories(fs::path(data) / "applications");
        // The stream is a temporary and closes at the end of the statement, so the entry is
        // complete on disk before the opener looks for it. The settings file below then names this
        // entry as the default for PDF files.
        std::ofstream(fs::path(data) / "applications" / "test-pdf-viewer.desktop")
            << "[Desktop Entry]\nType=Application\nName=PDF viewer\nExec=" << viewer.string()
            << " %f\nMimeType=application/pdf;\n";
        std::ofstream(fs::path(config) / "mimeapps.list")
            << "[Default Applications]\napplication/pdf=test-pdf-viewer.desktop\n";
    }
    ~CPdfDesktop()
    {
        // Variables that were not set are removed again instead of being left empty.
        for (const auto& [name, value] : m_saved)
        {
            if (value)
                setenv(name, value->c_str(), 1);
            else
                unsetenv(name);
        }
    }
    // The files the viewer was given, once it has been given one.
    std::vector<std::string> Viewed() const
    {
        // The viewer runs on its own, so the record is read again until it has a line. If no
        // viewer is started, the call takes the full five seconds and returns an empty list.
        std::vector<std::string> lines;
        (void)QTest::qWaitFor(
            [&] {
                lines.clear();
                std::ifstream in(m_record);
                for (std::string line; std::getline(in, line);)
                    lines.push_back(line);
                return !lines.empty();
            },
            5000);
        return lines;
    }

private:
    fs::path m_record;
    std::vector<std::pair<const char*, std::optional<std::string>>> m_saved;
};

// The theory guide ships beside the program and opens in the desktop's PDF
// viewer; it is the guide written for this program, in Japanese.
TEST_F(MainFrameWindowTest, TheoryGuideOpensInTheDesktopsPdfViewer)
{
    const fs::path guide = Cp932ToUtf8(GetProgramFolderFile("Theory.pdf").GetString());
    ASSERT_TRUE(fs::exists(guide)) << "the build lays out the guide beside the program";
    QProcess text;
    text.start("pdftotext", {"-enc", "UTF-8", QString::fromStdString(guide.string()), "-"});
    // False also when the converter could not be started, so a machine without it fails here and
    // not at the text checks.
    ASSERT_TRUE(text.waitForFinished(10000));
    const QString words = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(words.contains(QStringLiteral("Tivane 理論解説"))) << words.left(200).toStdString();
    EXPECT_TRUE(words.contains(QStringLiteral("親和図法")));

    // Must exist before the command is sent, as the opener inherits the environment set here. It
    // puts the old values back when the test ends.
    CPdfDesktop desktop(scratch.Root(), true);
    m_pMain->SendMessage(WM_COMMAND, ID_HELP_THEORY);
    // One line with the guide's full path: the viewer was started once and given that file alone.
    EXPECT_EQ(desktop.Viewed(), std::vector<std::string>{guide.string()});
    EXPECT_TRUE(messages.empty());
}

// A desktop with no program for PDF documents: the message says so and how
// to get one.
TEST_F(MainFrameWindowTest, WithoutAPdfViewerTheTheoryGuideSaysHowToGetOne)
{
    CPdfDesktop desktop(scratch.Root(), false);
    m_pMain->SendMessage(WM_COMMAND, ID_HELP_THEORY);
    // Compared without waiting, so the message has to appear before the command returns.
    EXPECT_EQ(messages, (std::vector<std::string>{ProgramText(40560)}));
}

} // namespace

} // namespace main_frame_window_test
