// The diagram view's double click, hyperlink clicks, Esc, first update,
// zoom changes and objects inserted from files, driven through the real
// view: commands that belong to other parts of the program are seen as they
// reach the main frame.
#include "framework/core/CodePage.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/WmfPlayer.h"
#include "framework/win/BeepHook.h"
#include "framework/win/Keys.h"
#include "model/richtext/RichTextBox.h"
#include "model/settings/ProgramSettings.h"
#include "tests/support/MessageCapture.h"
#include "tests/views/diagram/DiagramHarness.h"
#include "views/diagram/DiagramDialogs.h"
#include "views/diagram/DiagramElementServices.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace diagram_lifecycle_test
{

namespace fs = std::filesystem;

namespace
{

using namespace ElementKind;

// A plain global, since the beep hook is a function pointer and cannot carry the fixture along.
// SetUp sets it back to zero for each test.
int g_nBeeps = 0;
void CountBeep(UINT)
{
    ++g_nBeeps;
}

// The insert-object sheet as a stand-in that answers with a file.
class CInsertSheet : public CDecliningDialogs
{
public:
    // The test fills in the answer before running a command. Each call notes whether it came from
    // the tool, and then either cancels or hands the answer out as the user's choice.
    InsertObjectChoice answer;
    bool bCancel = false;
    std::vector<bool> fromTool;

    bool RunInsertObjectSheet(CDiagramView&, bool bFromTool, InsertObjectChoice& choice) override
    {
        // Noted before the cancel check, so a cancelled sheet counts as having been shown.
        fromTool.push_back(bFromTool);
        if (bCancel)
            return false;
        choice = answer;
        return true;
    }
};

// Replaces what would leave the test process or wait for a user: the desktop opener, the dialogs
// and the beep. Each is set for the whole program, so TearDown takes each back. Commands the view
// does not handle itself can be read from the main frame's list through Routed, links and memos
// through Handled.
class DiagramLifecycleTest : public DiagramHarness
{
protected:
    void SetUp() override
    {
        DiagramHarness::SetUp();
        SetElementServices(&m_editors);
        COlvoObject::ResetEditState();
        GetProgramSettings() = ProgramSettings();
        // The former hook is kept, as TearDown has to put it back.
        m_pOldBeep = AfxSetBeepHook(&CountBeep);
        g_nBeeps = 0;
        // Links followed and memos edited are recorded, not opened.
        m_followed.clear();
        // Takes the place of opening the target on the desktop: the target is recorded and
        // reported as opened.
        CDiagramView::SetDesktopOpener([this](const char* pszTarget) {
            m_followed.emplace_back(pszTarget);
            return true;
        });
        m_memos.nEdits = 0;
    }
    // Counts the memo editor's runs.
    struct CMemoCounter : public CDecliningDialogs
    {
        int nEdits = 0;
        bool EditMemo(CDiagramView&, COlvoObject&) override
        {
            // Counts the run and answers false without touching the element.
            ++nEdits;
            return false;
        }
    } m_memos;
    std::vector<std::string> m_followed;
    // What the view did of the hyperlink and memo commands.
    size_t Handled(UINT nID) const
    {
        // Links are counted by the targets followed and memos by the editor's runs, so a test can
        // ask for either by its command. Any other command gives 0.
        if (nID == ID_OPEN_HYPERLINK)
            return m_followed.size();
        return nID == ID_EDIT_MEMO ? static_cast<size_t>(m_memos.nEdits) : 0;
    }
    void TearDown() override
    {
        // An open editor is ended while the view and the element services are still there.
        if (m_pDiagram != nullptr)
            m_pDiagram->EndInPlaceEdit(false);
        PumpPending();
        m_pMain->pPresentation = nullptr;
        // The dialogs may point to a sheet on a finished test's stack and the opener holds this
        // fixture, so both are cleared before either can be used again.
        CDiagramView::SetDialogs(nullptr);
        CDiagramView::SetDesktopOpener(nullptr);
        AfxSetBeepHook(m_pOldBeep);
        BYTE none[256] = {};
        SetKeyboardState(none);
        GetProgramSettings() = ProgramSettings();
        DiagramHarness::TearDown();
        COlvoObject::ResetEditState();
        // Comes last because the services belong to this fixture: the view has to be gone before
        // the pointer to them is cleared.
        SetElementServices(nullptr);
    }

    CDiagramView& Open()
    {
        CDiagramView& view = OpenDiagram();
        view.SetZoom(0, 100, nullptr);
        PumpPending();
        return view;
    }
    // A new empty document, the view closed.
    void Fresh()
    {
        // The same order as in TearDown: first the edit ends, then the pointers to the view are
        // dropped, and only then is the view closed. The old document is replaced last, when no
        // view shows it any longer.
        if (m_pDiagram != nullptr)
            m_pDiagram->EndInPlaceEdit(false);
        m_pMain->pActiveView = nullptr;
        m_pDiagram = nullptr;
        CloseView();
        // The pointer state is shared by all views, so a half-finished click or drag of the last
        // case would carry over into the next one.
        CDiagramView::Pointer() = PointerState{};
        m_doc = std::make_unique<COlvoDoc>();
        // A framework document deletes itself when its last view closes. This one is owned by the
        // unique_ptr, so without the flag it would be deleted twice.
        m_doc->m_bAutoDelete = FALSE;
    }
    void Command(UINT nID)
    {
        // Sent to the view as a menu would send it, so the view's command map is part of what is
        // tested. Pumping afterwards lets posted work finish before the test looks at the result.
        m_pDiagram->SendMessage(WM_COMMAND, MAKEWPARAM(nID, 0), 0);
        PumpPending();
    }
    // Counts what reached the main frame. A command the view handled itself gives 0.
    size_t Routed(UINT nID) const { return std::count(m_pMain->commands.begin(), m_pMain->commands.end(), nID); }
    COlvoObject* LinkedBox(bool bActive)
    {
        // The box is centred on (170, 130), which is where the tests click. With bActive both the
        // element and its content are protected, which is the state in which one click follows the
        // link.
        COlvoObject* p = AddElement(TextBox, CRect(100, 100, 240, 160));
        p->SetText("linked");
        p->SetHyperLink("https://example.com/");
        p->SetProtected(bActive);
        p->SetContentProtected(bActive);
        return p;
    }
    std::vector<COlvoObject*> Elements()
    {
        // Lists the current elements in the document's own order, by following the chain from the
        // first one.
        std::vector<COlvoObject*> out;
        for (COlvoObject* p = m_doc->GetFirstObject(); p != nullptr; p = p->GetNext())
            out.push_back(p);
        return out;
    }
    fs::path WriteFile(const char* pszName, const std::string& bytes)
    {
        const fs::path path = scratch.Root() / "tmp" / pszName;
        // The stream is a temporary that closes at the end of the statement, so the whole content
        // is on disk when the path is returned. Binary mode keeps zero bytes and line ends as they
        // are.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    CDiagramElementServices m_editors;
    AFX_BEEP_HOOK m_pOldBeep = nullptr;
};

// ---- the double click

// A selected element with a hyperlink: followed through the hyperlink
// command when hyperlinks are on, else its text or memo is edited as the
// setting says.
TEST_F(DiagramLifecycleTest, DoubleClickOnASelectedLinkedElementFollowsEditsOrOpensTheMemo)
{
    struct Case
    {
        BOOL bHyperLink;
        int nDblclk;
        UINT nRouted; // 0: none
        bool bEdits;
    };
    // With hyperlinks on, the link wins whatever the other setting is. With them off,
    // DblclkOperation decides: 0 edits the text, 1 opens the memo and 2 does nothing.
    const Case cases[] = {
        {TRUE, 0, ID_OPEN_HYPERLINK, false},
        {FALSE, 0, 0, true},
        {FALSE, 1, ID_EDIT_MEMO, false},
        {FALSE, 2, 0, false},
    };
    for (const Case& c : cases)
    {
        CDiagramView& view = Open();
        // Set for each case, so that a memo command runs the counter and no real editor.
        CDiagramView::SetDialogs(&m_memos);
        COlvoObject* p = LinkedBox(false);
        GetProgramSettings().SystemInformation.HyperLink = c.bHyperLink;
        GetProgramSettings().SystemInformation.DblclkOperation = c.nDblclk;
        m_followed.clear();
        m_memos.nEdits = 0;
        DoubleClick(ClientOf(CPoint(170, 130)));
        EXPECT_EQ(view.GetCurrentObject(), p) << c.nDblclk;
        // Both commands are checked in each case, so one that runs in addition to the expected one
        // is noticed too.
        for (UINT nID : {ID_OPEN_HYPERLINK, ID_EDIT_MEMO})
            EXPECT_EQ(Handled(nID), nID == c.nRouted ? 1u : 0u) << c.bHyperLink << " " << c.nDblclk << " " << nID;
        EXPECT_EQ(CDiagramView::Pointer().pEdited == p, c.bEdits) << c.bHyperLink << " " << c.nDblclk;
        view.EndInPlaceEdit(false);
        Fresh();
    }
}

TEST_F(DiagramLifecycleTest, DoubleClickOnASelectedPageViewJumpsToItsPage)
{
    CDiagramView& view = Open();
    COlvoObject* p = AddElement(PageView, CRect(100, 100, 300, 250));
    // The page view shows the second page; the view itself takes the jump.
    const LONG nId = m_doc->GetPage(1)->GetPageId();
    // The page's identifier is kept in the first bytes of the element's property area. It is the
    // identifier that is stored and not the index, and memcpy writes it whatever the alignment of
    // the byte array.
    std::memcpy(p->m_ObjectData.Property.Bytes, &nId, sizeof nId);
    m_pMain->commands.clear();
    DoubleClick(ClientOf(CPoint(200, 170)));
    EXPECT_EQ(Routed(ID_PAGE_VIEW_JUMP), 0u);
    // Pages are counted from 0, so 1 is the second page. The page view itself stays behind on the
    // first page, which is why there is no current element any more.
    EXPECT_EQ(m_doc->GetCurrentPageIndex(), 1);
    EXPECT_EQ(view.GetCurrentObject(), nullptr);
}

// The double click of a table edits the cell under it.
TEST_F(DiagramLifecycleTest, DoubleClickOnATableEditsTheCellUnderThePointer)
{
    Open();
    COlvoObject* table = AddElement(Table, CRect(100, 100, 400, 300));
    table->SetTableSize(2, 2, true);
    table->FitToContent();
    // Read after FitToContent, which may have changed the table's size from the one given to
    // AddElement.
    const CRect rc = table->GetRect(100, true, false, false, false);
    // Three quarters across and down lies inside the last cell of a table with two equal rows and
    // columns. For a table still at 100 and 300 wide, x would be 100 + 225 = 325.
    const CPoint lowerRight(rc.left + rc.Width() * 3 / 4, rc.top + rc.Height() * 3 / 4);
    DoubleClick(ClientOf(lowerRight));
    // The view names the table as the edited element, while the editor window and the focus belong
    // to the cell. Code that needs the editor has to go through the cell.
    ASSERT_EQ(CDiagramView::Pointer().pEdited, table);
    COlvoObject* pCell = table->GetCell(1, 1);
    ASSERT_NE(pCell, nullptr);
    EXPECT_TRUE(pCell->IsEditing());
    ASSERT_NE(pCell->GetEditWindow(), nullptr);
    EXPECT_EQ(CWnd::GetFocus(), pCell->GetEditWindow());
}

// Only the selection tool without Alt or Shift acts on a double click; with
// Shift the other tools select and drag, the zoom tools do not.
TEST_F(DiagramLifecycleTest, DoubleClicksOfOtherToolsAndModifiersDoNothingMore)
{
    struct Case
    {
        UINT nTool;
        Qt::KeyboardModifiers mods;
        bool bPreselect; // selected by a plain click first
        bool bSelected;
    };
    // No case may follow the link or start an edit. What differs is the selection: Shift selects
    // with the selection tool but not with the zoom tools, and with Alt an element selected before
    // stays selected.
    const Case cases[] = {
        {ID_TOOL_ZOOM_IN, Qt::ShiftModifier, false, false},
        {ID_TOOL_ZOOM_OUT, Qt::ShiftModifier, false, false},
        {ID_TOOL_SELECT, Qt::ShiftModifier, false, true},
        {ID_TOOL_SELECT, Qt::AltModifier, true, true},
    };
    for (const Case& c : cases)
    {
        CDiagramView& view = Open();
        COlvoObject* p = LinkedBox(false);
        if (c.bPreselect)
            ClickWith(ClientOf(CPoint(170, 130)), Qt::NoModifier);
        // Chosen after the plain click above, so that the click is made with the tool the view
        // opened with.
        Command(c.nTool);
        m_pMain->commands.clear();
        m_followed.clear();
        // The double click alone, so that no first press selects.
        DoubleClickAt(ClientOf(CPoint(170, 130)), c.mods);
        EXPECT_EQ(p->IsSelected(), c.bSelected) << c.nTool << " " << c.mods;
        EXPECT_EQ(Handled(ID_OPEN_HYPERLINK), 0u) << c.nTool;
        EXPECT_EQ(CDiagramView::Pointer().pEdited, nullptr) << c.nTool;
        // The double click can leave the view holding the mouse for a drag. The button is released
        // first, so that the view is not closed in the middle of it.
        if (CWnd::GetCapture() == &view)
            ReleaseWith(ClientOf(CPoint(170, 130)), Qt::NoModifier);
        Fresh();
    }
}

TEST_F(DiagramLifecycleTest, DoubleClickWithTheTextToolDoesNothingBeyondItsPresses)
{
    Open();
    COlvoObject* p = LinkedBox(false);
    Command(ID_TOOL_TEXT_EDIT);
    const CPoint at = ClientOf(CPoint(170, 130));
    // The first click may start an edit or add an element by itself. The state is therefore
    // recorded after it, and only changes made by the double click would show.
    ClickWith(at, Qt::NoModifier);
    COlvoObject* pEdited = CDiagramView::Pointer().pEdited;
    const size_t nElements = Elements().size();
    m_pMain->commands.clear();
    DoubleClickAt(at);
    EXPECT_EQ(CDiagramView::Pointer().pEdited, pEdited);
    EXPECT_EQ(Elements().size(), nElements);
    EXPECT_TRUE(m_pMain->commands.empty());
    EXPECT_EQ(m_pDiagram->GetCurrentTool(), ID_TOOL_TEXT_EDIT);
    (void)p;
}

// ---- hyperlink clicks

TEST_F(DiagramLifecycleTest, OneClickFollowsAnActiveLinkUnlessAltOrTheSettingSaysOtherwise)
{
    struct Case
    {
        BOOL bDisableOneClick;
        Qt::KeyboardModifiers mods;
        bool bFollows;
        bool bSelected;
    };
    // The link is active in each case. Alt turns the click into an ordinary selection, while
    // switching one-click links off neither follows the link nor selects the protected element.
    const Case cases[] = {
        {FALSE, Qt::NoModifier, true, false},
        {FALSE, Qt::AltModifier, false, true},
        {TRUE, Qt::NoModifier, false, false}, // the protected element is passed by
    };
    for (const Case& c : cases)
    {
        CDiagramView& view = Open();
        COlvoObject* p = LinkedBox(true);
        GetProgramSettings().SystemConfig.DisableOneClickHyperLink = c.bDisableOneClick;
        m_followed.clear();
        ClickWith(ClientOf(CPoint(170, 130)), c.mods);
        EXPECT_EQ(Handled(ID_OPEN_HYPERLINK), c.bFollows ? 1u : 0u) << c.bDisableOneClick << " " << c.mods;
        EXPECT_EQ(p->IsSelected(), c.bSelected) << c.bDisableOneClick << " " << c.mods;
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
        // A target left behind would be followed by a later command from the menu, whatever is
        // selected then.
        EXPECT_EQ(view.GetHyperlinkTarget(), nullptr) << "kept only while the command runs";
        Fresh();
    }
}

// With one-click links off, a double click on nothing selected follows the
// link under it, protected or not.
TEST_F(DiagramLifecycleTest, WithOneClickLinksOffADoubleClickFollowsTheLinkUnderIt)
{
    Open();
    COlvoObject* p = LinkedBox(true);
    // One click no longer follows links, which leaves the double click as the mouse's way to them.
    // The element is protected and so is not selected by the presses.
    GetProgramSettings().SystemConfig.DisableOneClickHyperLink = TRUE;
    COlvoObject* pTarget = nullptr;
    // The hyperlink command's handler sees the element it is to follow.
    m_followed.clear();
    DoubleClick(ClientOf(CPoint(170, 130)));
    EXPECT_EQ(m_followed, std::vector<std::string>{"https://example.com/"});
    EXPECT_FALSE(p->IsSelected());

    // The general hyperlink setting stands above the one-click setting: with it off, the double
    // click follows nothing either.
    GetProgramSettings().SystemInformation.HyperLink = FALSE;
    m_followed.clear();
    DoubleClick(ClientOf(CPoint(170, 130)));
    EXPECT_TRUE(m_followed.empty());
    (void)pTarget;
}

// ---- Esc

TEST_F(DiagramLifecycleTest, EscTakesTheFirstCaseThatApplies)
{
    // The cases are set up from the strongest to the weakest, except for the drop menu at the end.
    // Each Esc must do one thing only and leave what the later cases would act on.
    CDiagramView& view = Open();
    COlvoObject* box = LinkedBox(false);

    // Presenting: the presentation comes to the top, nothing else.
    CWnd presentation;
    ASSERT_TRUE(presentation.CreateEx(0, nullptr, "show", WS_OVERLAPPED, CRect(0, 0, 100, 100), nullptr, 0));
    m_pMain->pPresentation = &presentation;
    // A tool other than the selection tool is active, so a view that went on to the next case
    // would be seen switching tools.
    Command(ID_TOOL_RECTANGLE);
    Command(ID_VIEW_CANCEL);
    EXPECT_EQ(view.GetCurrentTool(), ID_TOOL_RECTANGLE);
    // The main frame lets go of the window before it is destroyed, so no later command finds a
    // dead one.
    m_pMain->pPresentation = nullptr;
    presentation.DestroyWindow();

    // Another tool: the selection tool.
    Command(ID_VIEW_CANCEL);
    EXPECT_EQ(view.GetCurrentTool(), ID_TOOL_SELECT);

    // The selection tool with nothing pending: nothing happens.
    ClickWith(ClientOf(CPoint(170, 130)), Qt::NoModifier);
    ASSERT_TRUE(box->IsSelected());
    // With the selection tool active and no input pending, Esc is silent: it neither clears the
    // selection nor beeps.
    m_pMain->commands.clear();
    Command(ID_VIEW_CANCEL);
    EXPECT_TRUE(box->IsSelected());
    EXPECT_EQ(view.GetCurrentTool(), ID_TOOL_SELECT);
    EXPECT_EQ(g_nBeeps, 0);

    // A pending drop menu: a beep, and the drag is called off.
    CDiagramView::Pointer().bMenuOpen = true;
    // Set by hand in place of a real drag with its menu. The beep tells this case from the silent
    // one above.
    Command(ID_VIEW_CANCEL);
    EXPECT_FALSE(CDiagramView::Pointer().bMenuOpen);
    EXPECT_EQ(g_nBeeps, 1);
}

TEST_F(DiagramLifecycleTest, EscEndsPointInputAndRichTextEdits)
{
    CDiagramView& view = Open();
    Command(ID_TOOL_POLYGON);
    bool bFirst = true;
    for (const CPoint pt : {CPoint(100, 100), CPoint(200, 100), CPoint(150, 200)})
    {
        // The mouse is moved to each point after the first before pressing there, as the input
        // follows the pointer between the points.
        if (!bFirst)
            MoveHeld(ClientOf(pt));
        bFirst = false;
        Press(ClientOf(pt));
        Release(ClientOf(pt));
        PumpPending();
    }
    // Three clicks alone do not finish the polygon. Esc ends the input but keeps the points, so
    // one element is left rather than none.
    ASSERT_TRUE(view.IsPointInputActive());
    Command(ID_VIEW_CANCEL);
    EXPECT_FALSE(view.IsPointInputActive());
    ASSERT_EQ(Elements().size(), 1u);
    EXPECT_EQ(Elements()[0]->GetType(), Polyline);

    auto* pFrame = new COlvoObject(RichTextBox, &m_doc->GetStyleTable(), COlvoObject::DefaultCardChars,
                                   COlvoObject::DefaultCardLines, COlvoObject::DefaultHandleSize, &view);
    pFrame->SetRect(CRect(300, 300, 500, 400));
    m_doc->AddObject(pFrame);
    Command(ID_TOOL_SELECT);
    // The centre of the frame, (400, 350). The click makes it the current element, which
    // EditCurrentText works on.
    ClickWith(ClientOf(CPoint(400, 350)), Qt::NoModifier);
    ASSERT_TRUE(view.EditCurrentText());
    ASSERT_EQ(view.GetEditedElement(), pFrame);
    Command(ID_VIEW_CANCEL);
    EXPECT_EQ(view.GetEditedElement(), nullptr);
    EXPECT_FALSE(pFrame->IsEditing());
}

// ---- focus

// Focus given to the view while an element is edited in place goes on to
// its editor.
TEST_F(DiagramLifecycleTest, FocusGoesOnToTheInPlaceEditor)
{
    CDiagramView& view = Open();
    COlvoObject* box = AddElement(TextBox, CRect(100, 100, 240, 160));
    ClickWith(ClientOf(CPoint(170, 130)), Qt::NoModifier);
    ASSERT_TRUE(view.EditCurrentText());
    CWnd* pEditor = box->GetEditWindow();
    ASSERT_NE(pEditor, nullptr);
    // Takes the focus away while the edit stays open. The assertion makes sure of that, as the
    // check after it would otherwise pass without the view doing anything.
    view.GetPageTabs().SetFocus();
    PumpPending();
    ASSERT_NE(CWnd::GetFocus(), pEditor);
    view.SetFocus();
    PumpPending();
    EXPECT_EQ(CWnd::GetFocus(), pEditor);

    // With no editor left to hand it to, the view keeps the focus itself.
    view.EndInPlaceEdit(false);
    view.SetFocus();
    PumpPending();
    EXPECT_EQ(CWnd::GetFocus(), &view);
}

// ---- updates

TEST_F(DiagramLifecycleTest, FirstUpdateShowsThePageNumberAndTheGridButtonFollowsThePage)
{
    // Set before the view is opened, so that its first update already finds the grid.
    m_doc->SetGrid(1, 1, 0, 1, RGB(0, 255, 0));
    CDiagramView& view = Open();
    // The page is shown counted from 1, followed by the number of pages.
    EXPECT_EQ(m_pMain->Last("SetStatusInfoText"), "SetStatusInfoText 1/" + std::to_string(m_doc->GetPageCount()));
    // Emptied so that the button's state found below can only come from ApplyPageForm and not from
    // the first update.
    m_pMain->calls.clear();
    view.ApplyPageForm();
    EXPECT_EQ(m_pMain->Last("SetToolButtonState 32832"),
              std::string("SetToolButtonState 32832 ") + (m_doc->IsGridShown() ? "1" : "0"));
}

// A zoom change rescales the rich text of the current page only.
TEST_F(DiagramLifecycleTest, ZoomChangesRescaleTheRichTextOfTheCurrentPageOnly)
{
    CDiagramView& view = Open();
    // Each frame goes to the page that is current when it is added, which is why the pages are
    // switched between the two calls and back again.
    auto addFrame = [&]() {
        auto* p = new COlvoObject(RichTextBox, &m_doc->GetStyleTable(), COlvoObject::DefaultCardChars,
                                  COlvoObject::DefaultCardLines, COlvoObject::DefaultHandleSize, &view);
        p->SetRect(CRect(20, 20, 300, 200));
        m_doc->AddObject(p);
        return p;
    };
    COlvoObject* here = addFrame();
    m_doc->InsertPage(1, "two");
    m_doc->SelectPage(1);
    COlvoObject* there = addFrame();
    m_doc->SelectPage(0);
    ASSERT_NE(GetRichTextBox(*here), nullptr);
    ASSERT_NE(GetRichTextBox(*there), nullptr);
    // Taken as it is instead of assuming a value: what matters is that it does not change with the
    // view's zoom.
    const int nOther = GetRichTextBox(*there)->GetZoom();
    view.SetZoom(0, 200, nullptr);
    PumpPending();
    EXPECT_EQ(GetRichTextBox(*here)->GetZoom(), 200);
    EXPECT_EQ(GetRichTextBox(*there)->GetZoom(), nOther);
}

// ---- inserted files

TEST_F(DiagramLifecycleTest, ADocumentFileBecomesAnIconElementWithItsNameAsLabel)
{
    CDiagramView& view = Open();
    // The length is given because the text holds a zero byte, where a plain literal would end: 21
    // characters, the zero and 11 more make 33. The whole content has to arrive in the element.
    const std::string bytes("not really a document\0with a zero", 33);
    const fs::path path = WriteFile("Plan.tvx", bytes);
    CInsertSheet sheet;
    sheet.answer.strPath = path.c_str();
    CDiagramView::SetDialogs(&sheet);

    Command(ID_OLE_INSERT_NEW);
    // Exactly one sheet was shown, and it was told that the command, not the tool, asked for it.
    ASSERT_EQ(sheet.fromTool, std::vector<bool>{false});
    const std::vector<COlvoObject*> elements = Elements();
    ASSERT_EQ(elements.size(), 1u);
    COlvoObject* icon = elements[0];
    EXPECT_EQ(icon->GetType(), FileIcon);
    EXPECT_STREQ(icon->GetText(false), "Plan.tvx");
    EXPECT_EQ(icon->GetFigureBrush(), -1);
    ASSERT_EQ(icon->m_ObjectData.InherentDataSize, bytes.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(icon->m_pInherentData), bytes.size()), bytes);
    EXPECT_TRUE(icon->IsSelected());
    EXPECT_EQ(view.GetCurrentObject(), icon);
    EXPECT_EQ(view.GetSelectedCount(), 1);
    EXPECT_TRUE(m_doc->IsModified());

    ASSERT_NE(icon->m_pFileIconPicture, nullptr);
    const FileIconPicture& pic = *icon->m_pFileIconPicture;
    // The element's text keeps the full file name, while the label drawn in the picture leaves the
    // extension out.
    EXPECT_EQ(MetafileTexts(pic.bits), std::vector<std::string>{"Plan"});
    const CRect rc(icon->m_ObjectData.Rect);
    // The element takes its size from its picture, whose extents are divided by 26 as whole
    // numbers, so a remainder is dropped.
    EXPECT_EQ(rc.Width(), pic.nExtentX / 26);
    EXPECT_EQ(rc.Height(), pic.nExtentY / 26);
    // Centred on the drawing area's centre.
    CRect rcDraw;
    view.GetDrawingRect(&rcDraw);
    // The middle of the visible area plus the scroll position gives the point in the page's
    // coordinates. One unit of difference is allowed, as halving an odd size rounds.
    const CPoint centre = CPoint(rcDraw.Width() / 2, rcDraw.Height() / 2) + view.GetScrollPosition();
    const CPoint box = icon->GetRect(100, true, false, false, false).CenterPoint();
    EXPECT_LE(std::abs(box.x - centre.x), 1) << rc.left << "," << rc.top << " " << centre.x << "," << centre.y;
    EXPECT_LE(std::abs(box.y - centre.y), 1);

    // The page shows it as drawn from its picture.
    const QImage shown = ShownDrawingArea();
    SaveShot(shown, "diagram-inserted-document-icon");
    // The way back from page to window coordinates, since the picture examined is of the visible
    // area.
    const CPoint at = rc.CenterPoint() - view.GetScrollPosition();
    // One pixel that is not white within the icon's rectangle is enough to show that something was
    // drawn; the search stops there.
    bool bDrawn = false;
    for (int y = at.y - rc.Height() / 2; y < at.y + rc.Height() / 2 && !bDrawn; ++y)
        for (int x = at.x - rc.Width() / 2; x < at.x + rc.Width() / 2 && !bDrawn; ++x)
            bDrawn = shown.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_TRUE(bDrawn);
}

TEST_F(DiagramLifecycleTest, AnOtherFamilyDocumentIsLabelledWithItsLeadingText)
{
    Open();
    // Fifteen bytes: ten of title, a zero and four more. The label expected below is \"Old
    // title\", without the exclamation mark and what follows it.
    const fs::path path = WriteFile("old.dvp", std::string("Old title!\0rest", 15));
    CInsertSheet sheet;
    sheet.answer.strPath = path.c_str();
    CDiagramView::SetDialogs(&sheet);
    // From the file-icon tool, centred where it clicked.
    Command(ID_TOOL_FILE_ICON);
    ClickWith(ClientOf(CPoint(200, 150)), Qt::NoModifier);
    EXPECT_EQ(sheet.fromTool, std::vector<bool>{true});
    const std::vector<COlvoObject*> elements = Elements();
    ASSERT_EQ(elements.size(), 1u);
    COlvoObject* icon = elements[0];
    EXPECT_TRUE(icon->IsSelected());
    // The file-icon tool serves for one insertion and then gives way to the selection tool.
    EXPECT_EQ(m_pDiagram->GetCurrentTool(), ID_TOOL_SELECT);
    ASSERT_NE(icon->m_pFileIconPicture, nullptr);
    EXPECT_EQ(MetafileTexts(icon->m_pFileIconPicture->bits), std::vector<std::string>{"Old title"});
    const CPoint centre = icon->GetRect(100, true, false, false, false).CenterPoint();
    // Odd sizes round.
    EXPECT_LE(std::abs(centre.x - 200), 2);
    EXPECT_LE(std::abs(centre.y - 150), 2);
}

TEST_F(DiagramLifecycleTest, OtherFilesAreEmbeddedOrLinkedAsTheSheetSays)
{
    Open();
    const fs::path path = WriteFile("notes.txt", "some notes");
    CInsertSheet sheet;
    sheet.answer.strPath = path.c_str();
    CDiagramView::SetDialogs(&sheet);

    // Called directly, without a command, so that the new element is returned. No position is
    // given, as the menu command has none either.
    COlvoObject* embedded = m_pDiagram->InsertOleObject(false, CDiagramView::kNoPosition, CDiagramView::kNoPosition);
    ASSERT_NE(embedded, nullptr);
    EXPECT_STREQ(embedded->GetText(false), "notes.txt");
    EXPECT_EQ(embedded->m_ObjectData.InherentDataSize, 10u);
    // This label keeps its extension, unlike that of the .tvx document.
    EXPECT_EQ(MetafileTexts(embedded->m_pFileIconPicture->bits), std::vector<std::string>{"notes.txt"});

    // The same file once more, now as a link: the element holds the full path as its text and none
    // of the ten bytes.
    sheet.answer.bLink = true;
    COlvoObject* linked = m_pDiagram->InsertOleObject(false, CDiagramView::kNoPosition, CDiagramView::kNoPosition);
    ASSERT_NE(linked, nullptr);
    EXPECT_STREQ(linked->GetText(false), path.c_str());
    EXPECT_EQ(linked->m_ObjectData.InherentDataSize, 0u);
    // The newly inserted element takes the selection over from the one before.
    EXPECT_FALSE(embedded->IsSelected());
    EXPECT_TRUE(linked->IsSelected());
}

TEST_F(DiagramLifecycleTest, CancelledOrOversizedInsertsLeaveNothing)
{
    Open();
    const fs::path path = WriteFile("Huge.tvx", "");
    // Grown from empty to one byte over the limit, the smallest size that must be refused.
    fs::resize_file(path, kMaxEmbeddedFileSize + 1);
    CInsertSheet sheet;
    sheet.answer.strPath = path.c_str();
    CDiagramView::SetDialogs(&sheet);
    {
        CMessageCapture messages;
        EXPECT_EQ(m_pDiagram->InsertOleObject(false, CDiagramView::kNoPosition, CDiagramView::kNoPosition), nullptr);
        ASSERT_EQ(messages.size(), 1u);
        // The message arrives in code page 932 and is converted, since the text it is compared
        // with is UTF-8. Searching backwards from position 0 only finds a match at the very start,
        // so anything may follow the first sentence.
        const std::string text = Cp932ToUtf8(messages[0].c_str());
        EXPECT_EQ(text.rfind("オブジェクトの作成に失敗しました。", 0), 0u) << text;
    }
    // Cancelling returns null like the failure above. The check after it covers both, so neither
    // may leave a half-made element in the document.
    sheet.bCancel = true;
    EXPECT_EQ(m_pDiagram->InsertOleObject(false, CDiagramView::kNoPosition, CDiagramView::kNoPosition), nullptr);
    EXPECT_TRUE(Elements().empty());
}

} // namespace

} // namespace diagram_lifecycle_test
