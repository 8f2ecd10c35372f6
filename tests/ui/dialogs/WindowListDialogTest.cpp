// The window list over a real MDI application of three documents: its rows
// and selection, the button rules, and what each button does to the
// windows, driven by clicks on the list and the buttons.
#include "ui/dialogs/WindowListDialog.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/core/ResourceStrings.h"
#include "framework/gdi/Dc.h"
#include "framework/win/DocTemplate.h"
#include "framework/win/Document.h"
#include "framework/win/MDIFrameWnd.h"
#include "framework/win/MenuResource.h"
#include "framework/win/View.h"
#include "framework/win/WinApp.h"
#include "resources/Program/ProgramDialogs.h"
#include "tests/support/Japanese.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/ScratchFolder.h"

#include <QListWidget>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace window_list_dialog_test
{

namespace
{

// Builds a small MDI application whose one document template opens three documents, Doc1 to Doc3,
// and runs the window list over its main frame. The tests click rows and buttons in the open
// dialog, then compare the frame's windows and documents with what the button should have done.
// Two pieces of state link the parts: g_saved collects the titles of saved documents, and
// m_nAnswer is the reply given to message boxes, which a test may change while the dialog is open.
// Rows are sorted by title, so row n belongs to m_docs[n] until a window closes.
constexpr UINT IDR_MAINFRAME = 128;
constexpr UINT IDR_LISTTYPE = 129;

// Global because the template creates the documents from their runtime class and can hand them no
// pointer to the test. SetUp empties it.
std::vector<std::string> g_saved;

class CListApp : public CWinApp
{
public:
    CListApp() : CWinApp("Window list test") {}
};

class CListDoc : public CDocument
{
    DECLARE_DYNCREATE(CListDoc)
public:
    // Writes no file: it records the title, clears the modified flag as a completed save would,
    // and reports success so that the caller carries on.
    BOOL OnSaveDocument(LPCSTR) override
    {
        g_saved.push_back(GetTitle().GetString());
        SetModifiedFlag(FALSE);
        return TRUE;
    }
};
IMPLEMENT_DYNCREATE(CListDoc, CDocument)

class CListView : public CView
{
    DECLARE_DYNCREATE(CListView)
public:
    void OnDraw(CDC* pDC) override
    {
        CRect rc;
        GetClientRect(&rc);
        pDC->FillSolidRect(&rc, 0xFFFFFF);
    }
};
IMPLEMENT_DYNCREATE(CListView, CView)

const CStringTableEntry kStrings[] = {
    {IDR_MAINFRAME, "Window list"},
    {IDR_LISTTYPE, "\nDoc\nDoc\n\n\n"},
};
// The second string is a document template's, split at newlines: an empty window title, then "Doc"
// as the base for new document names and as the type's name, with the remaining parts empty.
const CStringTable g_strings(kStrings);

// MF_END marks the last item of its own level: the popup is the last of the menu bar, and Cascade
// the last inside the popup.
const MENUTEMPLATEITEM kMainMenu[] = {
    {MF_POPUP | MF_END, 0, "&Window"},
    {MF_END, ID_WINDOW_CASCADE, "&Cascade"},
};
const CMenuResource kMenus[] = {{IDR_MAINFRAME, nullptr, kMainMenu, std::size(kMainMenu)}};
const CMenuResourceTable g_menus(kMenus);

class WindowListDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        RegisterProgramDialogs();
        // The tables must be in place before the template and LoadFrame below look up their
        // strings and menu by ID.
        AfxAddResourceTable(&g_strings);
        AfxAddMenuResourceTable(&g_menus);
        g_saved.clear();
        m_app = std::make_unique<CListApp>();
        auto* pTemplate = new CMultiDocTemplate(IDR_LISTTYPE, RUNTIME_CLASS(CListDoc), RUNTIME_CLASS(CMDIChildWnd),
                                                RUNTIME_CLASS(CListView));
        // The application takes over the template here, so the test does not delete it.
        m_app->AddDocTemplate(pTemplate);
        // A plain pointer, because a frame window deletes itself when it is destroyed; TearDown
        // calls DestroyWindow and no delete.
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->LoadFrame(IDR_MAINFRAME));
        m_app->m_pMainWnd = m_pMain;
        m_pMain->MoveWindow(0, 0, 800, 600);
        m_pMain->ShowWindow(SW_SHOW);
        for (int i = 0; i < 3; ++i)
        {
            CDocument* pDoc = pTemplate->OpenDocumentFile(nullptr);
            ASSERT_NE(pDoc, nullptr);
            // With a path set, a save goes straight to OnSaveDocument instead of asking for a file
            // name; FALSE keeps the path out of the recent file list. The title is set afterwards
            // because setting a path also changes the title to the file's name.
            pDoc->SetPathName((scratch.Root() / ("doc" + std::to_string(i + 1) + ".txt")).c_str(), FALSE);
            pDoc->SetTitle(("Doc" + std::to_string(i + 1)).c_str());
            m_docs.push_back(pDoc);
        }
        PumpPending();
        // The hook reads m_nAnswer each time a box would open, so a new value counts from the next
        // question on.
        m_previousHook = SetMessageBoxHook([this](const CString&, const CString&, UINT) { return m_nAnswer; });
    }
    void TearDown() override
    {
        // Should closing ask about a document still modified, No lets it go without a save.
        m_nAnswer = IDNO;
        // Not as the main window, whose end would quit the event loops of
        // the tests after this one.
        m_app->m_pMainWnd = nullptr;
        m_pMain->DestroyWindow();
        m_app.reset();
        PumpPending();
        // Put back only after the windows and the application are gone, so that a question raised
        // while they close is still answered here and does not wait for a user.
        SetMessageBoxHook(m_previousHook);
        AfxRemoveMenuResourceTable(&g_menus);
        AfxRemoveResourceTable(&g_strings);
    }

    // Goes from the document through its first view to the frame around it, which is enough as
    // each document here has one window. It may be called only while that window is open.
    CMDIChildWnd* FrameOf(int nDoc) const
    {
        POSITION pos = m_docs[nDoc]->GetFirstViewPosition();
        CView* pView = m_docs[nDoc]->GetNextView(pos);
        return static_cast<CMDIChildWnd*>(pView->GetParentFrame());
    }

    static QListWidget* ListOf(CDialog& dlg) { return qobject_cast<QListWidget*>(ItemWidget(dlg, IDC_WINDOW_LIST)); }

    static std::vector<std::string> Rows(CDialog& dlg)
    {
        std::vector<std::string> rows;
        auto* pList = static_cast<CListBox*>(dlg.GetDlgItem(IDC_WINDOW_LIST));
        for (int i = 0; i < pList->GetCount(); ++i)
        {
            CString text;
            pList->GetText(i, text);
            rows.push_back(text.GetString());
        }
        return rows;
    }

    static std::vector<int> Selected(CDialog& dlg)
    {
        std::vector<int> rows;
        auto* pList = static_cast<CListBox*>(dlg.GetDlgItem(IDC_WINDOW_LIST));
        for (int i = 0; i < pList->GetCount(); ++i)
        {
            // GetSel returns a negative value on error, so only a result above 0 counts as
            // selected.
            if (pList->GetSel(i) > 0)
                rows.push_back(i);
        }
        return rows;
    }

    // A click on the row, with Ctrl to add it to the selection.
    static void ClickRow(CDialog& dlg, int nRow, bool bAdd = false)
    {
        QListWidget* pList = ListOf(dlg);
        // The row's rectangle is in the coordinates of the list's viewport, so the click goes to
        // the viewport and not to the list widget. With Ctrl, a click on a row already selected
        // takes it out of the selection.
        QTest::mouseClick(pList->viewport(), Qt::LeftButton, bAdd ? Qt::ControlModifier : Qt::NoModifier,
                          pList->visualItemRect(pList->item(nRow)).center());
    }

    CScratchFolder scratch;
    std::unique_ptr<CListApp> m_app;
    CMDIFrameWnd* m_pMain = nullptr;
    // Not owned: the framework deletes a document when its last window closes, so an entry must
    // not be used after that.
    std::vector<CDocument*> m_docs;
    int m_nAnswer = IDNO;
    MessageBoxHook m_previousHook;
};

TEST_F(WindowListDialogTest, ListsTheWindowsWithTheActiveOneSelectedAndEnablesButtonsByTheSelection)
{
    // The documents were opened in order, which leaves Doc3 on top, then Doc2 and Doc1. Activating
    // Doc2 lifts it above the others, so the window order differs from the sorted rows and the
    // test can tell the two apart.
    m_pMain->MDIActivate(FrameOf(1));
    PumpPending();
    // The children top-down: Doc2 (active), Doc3, Doc1.
    std::vector<CMDIChildWnd*> order = m_pMain->MDIGetChildren();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], FrameOf(1));
    EXPECT_EQ(order[1], FrameOf(2));
    EXPECT_EQ(order[2], FrameOf(0));

    struct Row
    {
        const char* name;
        std::vector<std::pair<int, bool>> clicks; // row, with Ctrl
        std::vector<int> selected;
        // Show needs exactly one row, Save and Close at least one, and the tile buttons at least
        // two.
        bool show, saveClose, tile;
    } rows[] = {
        {"opened", {}, {1}, true, true, false},
        {"none", {{1, true}}, {}, false, false, false},
        {"one_other", {{0, false}}, {0}, true, true, false},
        {"two", {{0, true}}, {0, 1}, false, true, true},
        {"three", {{0, true}, {2, true}}, {0, 1, 2}, false, true, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A new dialog for each case, so each starts with only the active window's row, 1,
        // selected. Ctrl on row 1 then leaves nothing, a plain click on row 0 replaces it, and
        // Ctrl on row 0 gives both.
        CWindowListDialog dlg(m_pMain, m_pMain);
        std::vector<std::string> shown;
        std::vector<int> selected;
        bool bShow = false, bSave = false, bClose = false, bTileH = false, bTileV = false;
        RunModal(dlg, [&] {
            shown = Rows(dlg);
            for (const auto& [nRow, bAdd] : row.clicks)
                ClickRow(dlg, nRow, bAdd);
            selected = Selected(dlg);
            bShow = dlg.GetDlgItem(IDOK)->IsWindowEnabled();
            bSave = dlg.GetDlgItem(IDC_WINDOW_SAVE)->IsWindowEnabled();
            bClose = dlg.GetDlgItem(IDC_WINDOW_CLOSE)->IsWindowEnabled();
            bTileH = dlg.GetDlgItem(IDC_WINDOW_TILE_HORZ)->IsWindowEnabled();
            bTileV = dlg.GetDlgItem(IDC_WINDOW_TILE_VERT)->IsWindowEnabled();
            ClickItem(dlg, IDCANCEL);
        });
        EXPECT_EQ(shown, (std::vector<std::string>{"Doc1", "Doc2", "Doc3"})); // sorted
        EXPECT_EQ(selected, row.selected);
        EXPECT_EQ(bShow, row.show);
        EXPECT_EQ(bSave, row.saveClose);
        EXPECT_EQ(bClose, row.saveClose);
        EXPECT_EQ(bTileH, row.tile);
        EXPECT_EQ(bTileV, row.tile);
    }
    EXPECT_EQ(m_pMain->MDIGetActive(), FrameOf(1)); // "終了" changes nothing
}

TEST_F(WindowListDialogTest, ShowActivatesTheChosenWindowAndEnablesEveryWindow)
{
    // One window is disabled beforehand, so that the check at the end shows the dialog enabling it
    // again.
    FrameOf(1)->EnableWindow(FALSE);
    CWindowListDialog dlg(m_pMain, m_pMain);
    const INT_PTR nResult = RunModal(dlg, [&] {
        ClickRow(dlg, 0);
        ClickItem(dlg, IDOK);
    });

    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(m_pMain->MDIGetActive(), FrameOf(0));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(FrameOf(i)->IsWindowEnabled()) << i;
}

TEST_F(WindowListDialogTest, SaveSavesTheModifiedDocumentsOfTheSelectedWindows)
{
    // Gives the three cases: Doc1 is modified and selected, Doc2 modified but not selected, Doc3
    // selected but not modified. Only Doc1 may be saved, and Doc2 must stay modified.
    for (CDocument* pDoc : m_docs)
        pDoc->SetModifiedFlag(TRUE);
    m_docs[2]->SetModifiedFlag(FALSE);
    CWindowListDialog dlg(m_pMain, m_pMain);
    const INT_PTR nResult = RunModal(dlg, [&] {
        ClickRow(dlg, 0);
        ClickRow(dlg, 2, true); // Doc3, selected but not modified
        ClickItem(dlg, IDC_WINDOW_SAVE);
    });
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(g_saved, (std::vector<std::string>{"Doc1"}));
    EXPECT_TRUE(m_docs[1]->IsModified());
}

// A window that refuses to close keeps its row; the rows of closed windows
// go, and the dialog closes with the last.
TEST_F(WindowListDialogTest, CloseDropsTheRowsOfTheWindowsThatClosed)
{
    // Only Doc1 is modified, so only it asks. In the first round Cancel keeps Doc1 while Doc2
    // closes, leaving Doc1 and Doc3. In the second the answer is No, both close, and the dialog
    // ends by itself with IDCANCEL.
    m_docs[0]->SetModifiedFlag(TRUE);
    m_nAnswer = IDCANCEL; // "save changes?" answered Cancel: Doc1 stays
    CWindowListDialog dlg(m_pMain, m_pMain);
    std::vector<std::string> after;
    std::vector<int> selected;
    bool bOpen = false;
    const INT_PTR nResult = RunModal(dlg, [&] {
        ClickRow(dlg, 0);
        ClickRow(dlg, 1, true);
        ClickItem(dlg, IDC_WINDOW_CLOSE);
        bOpen = dlg.IsWindowVisible() != FALSE;
        after = Rows(dlg);
        selected = Selected(dlg);
        m_nAnswer = IDNO;
        ClickRow(dlg, 0);
        // Row 1 is Doc3 now, as the row of Doc2 is gone.
        ClickRow(dlg, 1, true);
        ClickItem(dlg, IDC_WINDOW_CLOSE);
    });
    EXPECT_TRUE(bOpen);
    EXPECT_EQ(after, (std::vector<std::string>{"Doc1", "Doc3"}));
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(m_pMain->MDIGetChildren().size(), 0u);
    EXPECT_EQ(nResult, IDCANCEL);
    // Neither Cancel nor No may lead to a save.
    EXPECT_TRUE(g_saved.empty());
}

// Tiling two of three puts the two side by side or one above the other and
// leaves the third where it was, enabled.
TEST_F(WindowListDialogTest, TilingTwoOfThreeLeavesTheThirdInPlaceAndEnabled)
{
    for (int nButton : {IDC_WINDOW_TILE_HORZ, IDC_WINDOW_TILE_VERT})
    {
        SCOPED_TRACE(nButton);
        // Gives the third window a known place, on the second pass too. Its geometry is read only
        // after the pending events are handled, so a late move cannot look like a change made by
        // the tiling.
        FrameOf(2)->MoveWindow(30, 40, 200, 150);
        PumpPending();
        const QRect third = FrameOf(2)->GetWidget()->geometry();
        CWindowListDialog dlg(m_pMain, m_pMain);
        const INT_PTR nResult = RunModal(dlg, [&] {
            ClickRow(dlg, 0);
            ClickRow(dlg, 1, true);
            ClickItem(dlg, nButton);
        });
        PumpPending();
        EXPECT_EQ(nResult, IDOK);
        EXPECT_TRUE(FrameOf(2)->IsWindowEnabled());
        EXPECT_EQ(FrameOf(2)->GetWidget()->geometry(), third);
        const QRect a = FrameOf(0)->GetWidget()->geometry();
        const QRect b = FrameOf(1)->GetWidget()->geometry();
        EXPECT_FALSE(a.intersects(b));
        // Tiling horizontally stacks the two, so they share left edge and width; tiling vertically
        // sets them side by side, so they share top and height.
        if (nButton == IDC_WINDOW_TILE_HORZ)
        {
            EXPECT_EQ(a.width(), b.width());
            EXPECT_EQ(a.left(), b.left());
        }
        else
        {
            EXPECT_EQ(a.height(), b.height());
            EXPECT_EQ(a.top(), b.top());
        }
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(FrameOf(i)->IsWindowEnabled()) << i;
        CMDIChildWnd* pActive = m_pMain->MDIGetActive();
        // Either of the tiled windows may end up active, but not the third.
        EXPECT_TRUE(pActive == FrameOf(0) || pActive == FrameOf(1));
    }
}

TEST_F(WindowListDialogTest, Screenshot)
{
    CWindowListDialog dlg(m_pMain, m_pMain);
    bool bSaved = false;
    RunModal(dlg, [&] {
        // Ctrl adds Doc1 to the row of the active window, so the picture shows two rows selected
        // and the tile buttons enabled.
        ClickRow(dlg, 0, true);
        bSaved = SaveDialogScreenshot(dlg, QStringLiteral(TIVANE_BINARY_DIR "/ui-dialogs-window-list.png"));
        ClickItem(dlg, IDCANCEL);
    });
    EXPECT_TRUE(bSaved);
}

} // namespace

} // namespace window_list_dialog_test
