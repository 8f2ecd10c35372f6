// The census of every command a user reaches: each command of every menu,
// context menu and toolbar of the program's resources is updated and looked
// up through the main frame's OnCmdMsg, as the menus and bars do, in each
// context a user meets; while the slide show runs, its own commands go to
// the show's window, as its menu, bar and keys send them. A command enabled
// with nothing to handle it fails, and so does a command greyed without a
// reason in the reviewed table beside this test (CommandCensusReasons.h).
// Then every enabled command is sent as a user's choice sends it, and one
// that shows nothing and changes nothing a user could see fails unless the
// table says why.
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "framework/win/CmdUI.h"
#include "framework/win/DocTemplate.h"
#include "framework/win/PrintPreview.h"
#include "framework/win/PrinterCaps.h"
#include "model/element/OlvoObject.h"
#include "resources/Program/CommandIds.h"
#include "resources/Program/ProgramMenus.h"
#include "resources/Program/SlideShowResources.h"
#include "tests/shell/census/CommandCensusReasons.h"
#include "tests/shell/frame/ProgramFrameTest.h"
#include "tests/support/MouseInput.h"
#include "views/diagram/DiagramView.h"
#include "views/outline/DocumentView.h"
#include "views/presentation/SlideShowWnd.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>

// This file's own names, apart from those of the files built with it.
namespace command_census_test
{

namespace
{

namespace fs = std::filesystem;
using namespace command_census;

// Where each command is offered: the menus and toolbars that carry it.
std::map<UINT, std::string> CommandsOfTheResources()
{
    std::map<UINT, std::string> where;
    auto note = [&](UINT nID, const std::string& place) {
        std::string& text = where[nID];
        if (text.size() < 60)
            text += (text.empty() ? "" : " ") + place;
    };
    for (const CMenuResource& menu : ProgramMenuResources())
    {
        for (std::size_t i = 0; i < menu.nCount; ++i)
        {
            const MENUTEMPLATEITEM& item = menu.pItems[i];
            if ((item.nFlags & (MF_POPUP | MF_SEPARATOR)) == 0 && item.nID != 0)
                note(item.nID, "menu" + std::to_string(menu.nID));
        }
    }
    for (const CToolBarResource& bar : ProgramToolBarResources())
    {
        for (std::size_t i = 0; i < bar.nCount; ++i)
        {
            if (bar.pButtons[i] != 0)
                note(bar.pButtons[i], "bar" + std::to_string(bar.nID));
        }
    }
    return where;
}

struct CContextSetUp
{
    Context context;
    const char* name;
    const char* sample;                             // opened first; null: no document
    std::function<bool(const COlvoObject&)> select; // the element selected; null: none
    UINT nCommand;                                  // sent after, to enter the context; 0: none
};

const CContextSetUp kContexts[] = {
    {kNoDocument, "NoDocument", nullptr, nullptr, 0},
    {kDiagramNothing, "DiagramNothingSelected", "affinity-diagram.tvx", nullptr, 0},
    {kDiagramCard, "DiagramCard", "affinity-diagram.tvx", [](const COlvoObject& o) { return o.IsCard(); }, 0},
    {kDiagramLine, "DiagramLine", "cause-and-effect.tvx", [](const COlvoObject& o) { return o.IsLine(); }, 0},
    {kDiagramTable, "DiagramTable", "table-picture-qr.tvx", [](const COlvoObject& o) { return o.IsTable(); }, 0},
    {kDiagramGantt, "DiagramGantt", "gantt-chart.tvx", [](const COlvoObject& o) { return o.IsGanttChart(); }, 0},
    {kOutline, "Outline", "affinity-diagram.tvx", nullptr, 33073},
    {kPrintPreview, "PrintPreview", "affinity-diagram.tvx", nullptr, 57609},
    {kFullScreen, "FullScreen", "affinity-diagram.tvx", nullptr, 32916},
    {kSlideShow, "SlideShow", "affinity-diagram.tvx", nullptr, 33058},
};

// What a user could see of the program: its documents, the active view,
// the frame's windows and bars, and the settings, as one text to compare.
struct CProgramState
{
    std::string documents;
    std::string view;
    std::string windows;
    std::string settings;
    bool operator==(const CProgramState&) const = default;
};

// Each modal loop a command starts, closed as a user's Cancel (or Escape on
// a popup menu) closes it; message boxes come through the fixture's hook.
class CModalWatcher
{
public:
    CModalWatcher()
    {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Close(); });
        m_timer.start();
    }
    std::vector<std::string> shown;

private:
    void Close()
    {
        if (auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
        {
            shown.push_back("popup menu");
            pMenu->close();
            return;
        }
        // Qt's own dialogs (files, colours, fonts, printers, message boxes).
        if (auto* pQDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
        {
            if (pQDialog->isVisible())
            {
                Note(pQDialog);
                pQDialog->reject();
            }
            return;
        }
        // Ours run their loop in DoModal, some without blocking the frame.
        for (QWidget* pWindow : QApplication::topLevelWidgets())
        {
            auto* pDialog = dynamic_cast<CDialog*>(CWnd::FromWidget(pWindow));
            if (pDialog != nullptr && pDialog->IsModal() && pWindow->isVisible())
            {
                Note(pWindow);
                pDialog->EndDialog(IDCANCEL);
                return;
            }
        }
    }
    void Note(QWidget* pWindow)
    {
        shown.push_back(pWindow->metaObject()->className() + std::string(" ") + pWindow->windowTitle().toStdString());
    }
    QTimer m_timer;
};

class CommandCensusTest : public CProgramFrameTest, public ::testing::WithParamInterface<CContextSetUp>
{
protected:
    void SetUp() override
    {
        CProgramFrameTest::SetUp();
        // The desktop's helpers and the mail program are stand-ins that note
        // their call, on a path of this test's own.
        m_savedPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
        const fs::path bin = scratch.Root() / "bin";
        fs::create_directories(bin);
        m_started = scratch.Root() / "started.txt";
        for (const char* name : {"xdg-open", "xdg-email", "xdg-mime", "xdg-settings", "update-mime-database",
                                 "update-desktop-database", "lp", "lpr"})
        {
            const fs::path stand = bin / name;
            std::ofstream(stand) << "#!/bin/sh\necho \"" << name << " $*\" >> '" << m_started.string() << "'\n";
            fs::permissions(stand, fs::perms::owner_all);
        }
        setenv("PATH", bin.c_str(), 1);
        QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &m_clipboardWatch,
                         [this] { ++m_nClipboardChanges; });
    }
    void TearDown() override
    {
        QObject::disconnect(QGuiApplication::clipboard(), nullptr, &m_clipboardWatch, nullptr);
        // Leaving: changed documents are not saved.
        messages.answer = IDNO;
        CProgramFrameTest::TearDown();
        AfxSetTestPrinters(std::nullopt);
        setenv("PATH", m_savedPath.c_str(), 1);
    }
    void Enter(const CContextSetUp& setUp)
    {
        // Each context starts with an empty clipboard, as its reasons say.
        QGuiApplication::clipboard()->clear();
        // A user with a printer: printing and its preview are offered.
        CTestPrinter printer;
        printer.name = "Plain";
        printer.papers = {{DMPAPER_A4, "A4", 2100, 2970}};
        AfxSetTestPrinters(std::vector<CTestPrinter>{printer}, "Plain");
        ASSERT_NO_FATAL_FAILURE(StartProgram());
        ASSERT_NO_FATAL_FAILURE(EnterDocument(setUp));
    }
    // The context's document opened afresh in the running program, its
    // element selected and its mode entered, as a user does.
    void EnterDocument(const CContextSetUp& setUp)
    {
        if (setUp.sample == nullptr)
            return;
        const fs::path copy = scratch.Root() / setUp.sample;
        fs::copy_file(fs::path(TIVANE_SOURCE_DIR) / "samples" / setUp.sample, copy,
                      fs::copy_options::overwrite_existing);
        ASSERT_NE(m_pApp->OpenDocumentEx(copy.c_str(), AppOpenNormal), nullptr);
        Settle();
        auto* pView = dynamic_cast<CDiagramView*>(m_pFrame->GetActiveOlvoView());
        ASSERT_NE(pView, nullptr);
        if (setUp.select)
        {
            auto* pDoc = dynamic_cast<COlvoDoc*>(pView->GetDocument());
            ASSERT_NE(pDoc, nullptr);
            COlvoObject* pFound = nullptr;
            for (COlvoObject* p = pDoc->GetCurrentPage()->GetFirstObject(); p != nullptr && pFound == nullptr;
                 p = p->GetNext())
            {
                if (setUp.select(*p))
                    pFound = p;
            }
            ASSERT_NE(pFound, nullptr) << "the sample has the element";
            // Selected as a user selects it: a click where the view shows it
            // (where it was found last time, when the view shows it there).
            QWidget* pWidget = pView->GetWidget();
            std::optional<QPoint> at;
            if (m_selectAt &&
                pView->HitTestForHover(pView->ClientToPage(CPoint(m_selectAt->x(), m_selectAt->y())), false) == pFound)
                at = m_selectAt;
            for (int y = 4; y < pWidget->height() && !at; y += 4)
            {
                for (int x = 4; x < pWidget->width() && !at; x += 4)
                {
                    if (pView->HitTestForHover(pView->ClientToPage(CPoint(x, y)), false) == pFound)
                        at = QPoint(x, y);
                }
            }
            ASSERT_TRUE(at.has_value()) << "the view shows the element";
            m_selectAt = at;
            MouseClick(pWidget, *at);
            Settle();
            ASSERT_TRUE(pFound->IsSelected());
            ASSERT_EQ(pView->GetSelectedCount(), 1);
        }
        if (setUp.nCommand != 0)
        {
            m_pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(setUp.nCommand, 0), 0);
            Settle();
        }
        ASSERT_NO_FATAL_FAILURE(ExpectEntered(setUp.context));
    }
    // Back to the context without starting the program again, as a user
    // gets back: the show ended, full screen left, and each window closed
    // unsaved (the first close of a preview closes the preview), then the
    // context entered as at first. A program that ended starts again.
    void ReEnter(const CContextSetUp& setUp)
    {
        messages.answer = IDNO;
        for (int i = 0; i < 16 && m_pFrame != nullptr; ++i)
        {
            UINT nID = 0;
            if (m_pFrame->GetPresentationWnd() != nullptr)
                nID = ID_SLIDE_SHOW_END;
            else if (m_pFrame->IsFullScreen())
                nID = ID_VIEW_FULL_SCREEN;
            else if (m_pFrame->MDIGetActive() != nullptr)
                nID = ID_FILE_CLOSE;
            else
                break;
            m_pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(nID, 0), 0);
            Settle();
            if (m_pApp->m_pMainWnd != m_pFrame)
                m_pFrame = nullptr;
        }
        if (m_pFrame == nullptr || m_pFrame->MDIGetActive() != nullptr || m_pApp->GetOpenDocumentCount() != 0)
        {
            ExitProgram();
            ASSERT_NO_FATAL_FAILURE(Enter(setUp));
        }
        else
        {
            QGuiApplication::clipboard()->clear();
            ASSERT_NO_FATAL_FAILURE(EnterDocument(setUp));
        }
        messages.answer = IDCANCEL;
    }
    // The context is the one a user has: its window shown and given the keys.
    void ExpectEntered(Context context)
    {
        switch (context)
        {
        case kFullScreen:
            ASSERT_TRUE(m_pFrame->IsFullScreen());
            break;
        case kPrintPreview: {
            COlvoView* pView = m_pFrame->GetActiveOlvoView();
            ASSERT_NE(pView, nullptr);
            ASSERT_NE(pView->GetPrintPreview(), nullptr) << "the preview is open";
            QWidget* pPreview = pView->GetPrintPreview()->GetWidget();
            ASSERT_TRUE(pPreview != nullptr && pPreview->isVisible());
            break;
        }
        case kSlideShow: {
            CWnd* pShow = m_pFrame->GetPresentationWnd();
            ASSERT_NE(pShow, nullptr) << "the slide show runs";
            ASSERT_TRUE(pShow->GetWidget()->isVisible());
            ASSERT_TRUE(pShow->GetWidget()->isActiveWindow()) << "the show has the keys";
            break;
        }
        case kOutline:
            ASSERT_NE(dynamic_cast<CDocumentView*>(m_pFrame->GetActiveOlvoView()), nullptr);
            break;
        default:
            break;
        }
    }
    // The drawing tools are no command map's: the frame's command path hands
    // them to the diagram view, which takes the tool for the pointer.
    bool PicksATool(UINT nID)
    {
        auto* pView = dynamic_cast<CDiagramView*>(m_pFrame->GetActiveOlvoView());
        if (pView == nullptr)
            return false;
        m_pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(nID, 0), 0);
        Settle();
        const bool bPicked = pView->GetCurrentTool() == CMainFrame::GetGroupTool(nID) && nID != ID_TOOL_SELECT;
        m_pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_TOOL_SELECT, 0), 0);
        Settle();
        return bPicked || (nID == ID_TOOL_SELECT && pView->GetCurrentTool() == ID_TOOL_SELECT);
    }
    // Where a user's choice of the command goes: while the slide show runs,
    // its own commands (its context menu, bar and keys) go to the show's
    // window; everything else goes to the main frame.
    CWnd* TargetOf(UINT nID) const
    {
        if (CWnd* pShow = m_pFrame->GetPresentationWnd())
        {
            AFX_CMDHANDLERINFO info{nullptr};
            if (pShow->OnCmdMsg(nID, CN_COMMAND, nullptr, &info))
                return pShow;
        }
        return m_pFrame;
    }
    bool IsHandled(UINT nID) const
    {
        AFX_CMDHANDLERINFO info{nullptr};
        return TargetOf(nID)->OnCmdMsg(nID, CN_COMMAND, nullptr, &info) != FALSE;
    }
    bool IsEnabled(UINT nID)
    {
        CCmdUI ui;
        ui.m_nID = nID;
        ui.DoUpdate(TargetOf(nID), TRUE);
        return ui.m_bEnabled != FALSE;
    }
    // The command's own item as its menu shows it: check, radio mark, text.
    std::string ItemOf(UINT nID)
    {
        CCmdUI ui;
        ui.m_nID = nID;
        ui.DoUpdate(TargetOf(nID), TRUE);
        return std::to_string(ui.m_nCheck) + std::to_string(ui.m_bRadio) + ui.m_strText.GetString();
    }
    CProgramState State() const
    {
        CProgramState state;
        std::ostringstream docs;
        for (POSITION t = m_pApp->GetFirstDocTemplatePosition(); t != nullptr;)
        {
            CDocTemplate* pTemplate = m_pApp->GetNextDocTemplate(t);
            for (POSITION d = pTemplate->GetFirstDocPosition(); d != nullptr;)
            {
                CDocument* pDoc = pTemplate->GetNextDoc(d);
                docs << pDoc << ' ' << pDoc->IsModified();
                // Its file, which a save writes even when nothing changed.
                std::error_code error;
                const fs::path file = pDoc->GetPathName().GetString();
                if (!file.empty() && fs::exists(file, error))
                    docs << ' ' << fs::last_write_time(file, error).time_since_epoch().count() << ' '
                         << fs::file_size(file, error);
                if (auto* pOlvo = dynamic_cast<COlvoDoc*>(pDoc))
                    docs << ' ' << pOlvo->GetUndoNames().size() << ' ' << pOlvo->GetPageCount() << ' '
                         << pOlvo->GetCurrentPageIndex();
                docs << ';';
            }
        }
        state.documents = docs.str();
        std::ostringstream view;
        if (COlvoView* pView = m_pFrame->GetActiveOlvoView())
        {
            const CPoint scroll = pView->GetScrollPosition();
            view << pView << ' ' << pView->GetRuntimeClass()->m_lpszClassName << ' ' << pView->GetSelectedCount() << ' '
                 << scroll.x << ',' << scroll.y << ' ' << (pView->GetPrintPreview() != nullptr);
            if (auto* pDiagram = dynamic_cast<CDiagramView*>(pView))
                view << ' ' << pDiagram->GetCurrentTool() << ' ' << pDiagram->GetZoom();
        }
        // The running show: its page, pen, magnifier and bars.
        if (auto* pShow = dynamic_cast<CSlideShowWnd*>(m_pFrame->GetPresentationWnd()))
            view << " show " << pShow->GetCurrentPage() << ' ' << pShow->GetPen().lopnColor << ' '
                 << pShow->GetPen().lopnWidth.x << ' ' << pShow->IsMagnifierOn() << ' ' << pShow->GetMagnification()
                 << ' ' << pShow->IsToolbarShown() << ' ' << pShow->IsStripShown() << ' ' << PenStrokes().size();
        state.view = view.str();
        // Windows, bars and panes shown, where they stand.
        std::ostringstream windows;
        windows << m_pFrame->IsFullScreen() << ' ' << m_pFrame->GetCurrentLayout() << ' '
                << m_pFrame->GetPresentationWnd() << ' ' << m_pFrame->MDIGetActive() << ';';
        for (QWidget* w : QApplication::allWidgets())
        {
            if (w->isVisible() && (w->isWindow() || qobject_cast<QMenu*>(w) == nullptr))
                windows << w->metaObject()->className() << w->geometry().x() << ',' << w->geometry().y() << ','
                        << w->width() << ',' << w->height() << w->isWindow() << w->windowState() << ';';
        }
        state.windows = windows.str();
        FlushProfile();
        std::ifstream profile(GetProfileFilePath().GetString(), std::ios::binary);
        std::ostringstream settings;
        settings << profile.rdbuf();
        const ProgramSettings& program = GetProgramSettings();
        settings << (program.SystemConfig == m_settings.SystemConfig) << (program.WorkSpace == m_settings.WorkSpace)
                 << (program.SystemInformation == m_settings.SystemInformation)
                 << (std::memcmp(program.Headings, m_settings.Headings, sizeof program.Headings) == 0);
        state.settings = settings.str();
        return state;
    }
    // Programs started for a user to see; the questions put to the desktop
    // (which program opens a type) are not.
    std::size_t ProgramsStarted() const
    {
        std::ifstream log(m_started);
        std::size_t nStarted = 0;
        for (std::string line; std::getline(log, line);)
            nStarted += line.rfind("xdg-mime query", 0) != 0 ? 1 : 0;
        return nStarted;
    }
    std::string LastStarted() const
    {
        std::ifstream log(m_started);
        std::string line, last;
        while (std::getline(log, line))
            last = line;
        return last;
    }
    // Sends the command as a chosen menu item sends it; answers what a user
    // saw of it, or nothing. A desktop helper it starts may take up to
    // nWaitMs to appear.
    std::string Run(UINT nID, int nWaitMs)
    {
        m_settings = GetProgramSettings();
        const CProgramState before = State();
        const std::string item = ItemOf(nID);
        const std::size_t nMessages = messages.size(), nStarted = ProgramsStarted();
        const int nClipboard = m_nClipboardChanges;
        CModalWatcher watcher;
        TargetOf(nID)->SendMessage(WM_COMMAND, MAKEWPARAM(nID, 0), 0);
        Settle();
        if (m_pApp->m_pMainWnd != m_pFrame)
        {
            m_pFrame = nullptr;
            return "ends the program";
        }
        if (!watcher.shown.empty())
            return "shows " + watcher.shown.front();
        if (messages.size() != nMessages)
            return "says " + messages.back();
        if (ProgramsStarted() != nStarted)
            return "starts a program " + LastStarted();
        if (m_nClipboardChanges != nClipboard)
            return "fills the clipboard";
        if (ItemOf(nID) != item)
            return "changes its own mark";
        const CProgramState after = State();
        if (after.documents != before.documents)
            return "changes the document";
        if (after.view != before.view)
            return "changes the view";
        if (after.windows != before.windows)
            return "changes the windows";
        if (after.settings != before.settings)
            return "changes the settings";
        // The desktop's helpers start on their own; a moment for them.
        for (int i = 0; i < nWaitMs / 10 && ProgramsStarted() == nStarted; ++i)
            QTest::qWait(10);
        if (ProgramsStarted() != nStarted)
            return "starts a program";
        return {};
    }
    // The context a command leaves behind, when it is no longer the one
    // entered: another or a changed document, view, window or selection.
    std::string ContextOf() const
    {
        if (m_pFrame == nullptr)
            return "ended";
        std::ostringstream context;
        context << m_pApp->GetOpenDocumentCount() << ' ' << m_pFrame->IsFullScreen() << ' '
                << (m_pFrame->GetPresentationWnd() != nullptr);
        if (COlvoView* pView = m_pFrame->GetActiveOlvoView())
        {
            const CPoint scroll = pView->GetScrollPosition();
            context << ' ' << pView->GetRuntimeClass()->m_lpszClassName << ' ' << pView->GetSelectedCount() << ' '
                    << scroll.x << ',' << scroll.y << ' ' << (pView->GetPrintPreview() != nullptr);
            if (auto* pDiagram = dynamic_cast<CDiagramView*>(pView))
                context << ' ' << pDiagram->GetCurrentTool();
            if (auto* pDoc = dynamic_cast<COlvoDoc*>(pView->GetDocument()))
                context << ' ' << pDoc->GetPageCount() << ' ' << pDoc->GetCurrentPageIndex() << ' '
                        << pDoc->IsModified() << ' ' << pDoc->GetUndoNames().size();
        }
        return context.str();
    }
    ProgramSettings m_settings;
    std::optional<QPoint> m_selectAt;
    std::string m_savedPath;
    fs::path m_started;
    QObject m_clipboardWatch;
    int m_nClipboardChanges = 0;
};

TEST_P(CommandCensusTest, EveryCommandIsHandledOrGreyedForAReason)
{
    const CContextSetUp& setUp = GetParam();
    ASSERT_NO_FATAL_FAILURE(Enter(setUp));
    std::map<std::string, std::vector<std::string>> faults;
    std::vector<std::pair<UINT, std::string>> unhandled;
    for (const auto& [nID, where] : CommandsOfTheResources())
    {
        const bool bEnabled = IsEnabled(nID);
        const bool bHandled = IsHandled(nID);
        const std::string entry = std::to_string(nID) + " (" + where + ")";
        if (bEnabled && !bHandled)
            unhandled.emplace_back(nID, entry);
        else if (!bEnabled && FindReason(nID, setUp.context) == nullptr)
            faults["greyed without a reason"].push_back(entry);
    }
    // Last, as picking a tool ends the selection.
    for (const auto& [nID, entry] : unhandled)
    {
        if (!PicksATool(nID))
            faults["enabled, and nothing handles it"].push_back(entry);
    }
    std::ostringstream report;
    for (const auto& [kind, entries] : faults)
    {
        report << kind << " (" << entries.size() << "):\n";
        for (const std::string& entry : entries)
            report << "  " << entry << "\n";
    }
    EXPECT_TRUE(faults.empty()) << setUp.name << "\n" << report.str();
}

// A command that leaves the context has it entered again before the next
// one (CENSUS_TRACE=1 names each command as it runs).
TEST_P(CommandCensusTest, EveryEnabledCommandDoesWhatAUserSees)
{
    const CContextSetUp& setUp = GetParam();
    ASSERT_NO_FATAL_FAILURE(Enter(setUp));
    std::vector<UINT> enabled;
    for (const auto& [nID, where] : CommandsOfTheResources())
    {
        if (IsEnabled(nID) && IsHandled(nID))
            enabled.push_back(nID);
    }
    const auto where = CommandsOfTheResources();
    const std::string context = ContextOf();
    messages.answer = IDCANCEL;
    std::vector<std::string> stale;
    // Each command in the context as entered; answers those that showed
    // nothing without a reason.
    auto runAll = [&](const std::vector<UINT>& commands, int nWaitMs) {
        std::vector<UINT> silent;
        for (UINT nID : commands)
        {
            if (ContextOf() != context || !IsEnabled(nID))
            {
                // What the last command left is not the context: entered afresh.
                if (std::getenv("CENSUS_TRACE") != nullptr)
                    std::fprintf(stderr, "census: again\n");
                ReEnter(setUp);
                if (HasFatalFailure())
                    return silent;
                if (!IsEnabled(nID))
                {
                    stale.push_back(std::to_string(nID));
                    continue;
                }
            }
            if (std::getenv("CENSUS_TRACE") != nullptr)
                std::fprintf(stderr, "census: %u\n", nID);
            const std::string seen = Run(nID, nWaitMs);
            if (std::getenv("CENSUS_TRACE") != nullptr)
                std::fprintf(stderr, "census: %u %s\n", nID, seen.c_str());
            if (seen.empty() && FindQuietReason(nID, setUp.context) == nullptr)
                silent.push_back(nID);
        }
        return silent;
    };
    // A desktop helper starts on its own time: a command that seemed silent
    // runs again with a second and a half for one.
    const std::vector<UINT> seemed = runAll(enabled, 20);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<std::string> silent;
    for (UINT nID : runAll(seemed, 1500))
        silent.push_back(std::to_string(nID) + " (" + where.at(nID) + ")");
    ASSERT_FALSE(HasFatalFailure());
    std::ostringstream report;
    for (const std::string& entry : silent)
        report << "  " << entry << "\n";
    EXPECT_TRUE(silent.empty()) << setUp.name << ": enabled, and nothing a user sees happens (" << silent.size()
                                << "):\n"
                                << report.str();
    EXPECT_TRUE(stale.empty()) << "greyed in a context entered afresh, though enabled in the first";
}

INSTANTIATE_TEST_SUITE_P(Contexts, CommandCensusTest, ::testing::ValuesIn(kContexts),
                         [](const ::testing::TestParamInfo<CContextSetUp>& info) { return info.param.name; });

} // namespace

} // namespace command_census_test
