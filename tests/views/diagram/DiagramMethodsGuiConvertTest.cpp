// The diagram conversions driven through the real view: an island heading
// clicked, the command sent through the main frame, the real conversion
// dialog answered as a person would, and the page the result lands on
// checked; the results' pictures against golden files.
#include "resources/Program/OperationDialogs.h"
#include "tests/support/DialogInput.h"
#include "tests/support/GoldenPicture.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/ModalDialog.h"
#include "tests/views/diagram/DiagramHarness.h"
#include "ui/dialogs/ConvertDiagramDialog.h"
#include "views/diagram/DiagramElementServices.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace diagram_methods_gui_convert_test
{

namespace
{

// Checks diagram conversions between islands, trees and cause-and-effect charts, including a
// cancelled one, a refused one and one into a second document. A test builds its elements, selects
// the starting one and stores in hand the clicks the dialog is to receive. Command then sends the
// menu command, which ends in RunConversionDialog: it opens the dialog matching the request's
// template, lets hand press the buttons and copies the answers back. Hand and, for a new document,
// newDocument must therefore be set before the command is sent. The fixture lends its dialogs and
// services by pointer and withdraws both in TearDown.
const std::filesystem::path kGoldenDir = std::filesystem::path(TIVANE_FIXTURES) / "editing-golden";

// The program's conversion dialogs, worked by the test's hand.
class CConvertingDialogs : public CDecliningDialogs
{
public:
    // Runs while the dialog is open and has to end it, with IDOK or IDCANCEL. A test that expects
    // no dialog can leave it empty.
    std::function<void(CDialog&)> hand;
    std::function<CDiagramView*()> newDocument;
    // Template of the last dialog asked for. It is set before the dialog runs, so it is recorded
    // even when the answer is Cancel.
    UINT nShown = 0;

    // Without a newDocument function the view gets null, meaning no document was made.
    CDiagramView* NewConversionDocument(CDiagramView&) override { return newDocument ? newDocument() : nullptr; }

    // Returns true only for IDOK. On any other result the request keeps the values it came in
    // with.
    bool RunConversionDialog(CDiagramView& view, ConversionRequest& request) override
    {
        nShown = request.nTemplate;
        const COlvoPageList* pPages = &view.GetDocument()->GetPageList();
        std::unique_ptr<CConvertDiagramDialog> pDialog;
        // These two point into the dialog that pDialog owns and stay null when the chosen dialog
        // lacks those controls, so the answers below can be read without a cast.
        CConvertDiagramDialog949* pWrap = nullptr;
        CConvertDiagramDialog871* pTree = nullptr;
        // The tree dialog derives from the wrap dialog, so this branch sets both pointers and its
        // wrap count is read as well. The last branch sets neither.
        if (request.nTemplate == IDD_CONVERT_DIAGRAM_TREE)
            pDialog.reset(pWrap = pTree = new CConvertDiagramDialog871(request.nPlacement, pPages, &view));
        else if (request.nTemplate == IDD_CONVERT_DIAGRAM_WRAP)
            pDialog.reset(pWrap = new CConvertDiagramDialog949(request.nPlacement, pPages, &view));
        else
            pDialog = std::make_unique<CConvertDiagramDialog>(IDD_CONVERT_DIAGRAM, request.nPlacement, pPages, &view);
        // The remembered click belongs to the class, not to one dialog object, so it is cleared
        // before each run to keep an earlier dialog's click out of this one.
        CConvertDiagramDialog::ForgetLastClick();
        if (RunModal(*pDialog, [&] { hand(*pDialog); }) != IDOK)
            return false;
        request.nPlacement = pDialog->m_nPlacement;
        request.nPage = pDialog->m_nPage;
        // Zero stands for no wrapping, whether the box is unticked or the dialog has no such box.
        // A count typed beside an unticked box is dropped.
        request.nWrap = pWrap != nullptr && pWrap->m_bWrap ? pWrap->m_nCount : 0;
        request.bUniform = pTree != nullptr && pTree->m_bUniform;
        return true;
    }
};

class DiagramMethodsGuiConvert : public DiagramHarness
{
protected:
    void SetUp() override
    {
        DiagramHarness::SetUp();
        StartAsTheProgram();
        SetElementServices(&m_services);
        CDiagramView::SetDialogs(&m_dialogs);
    }
    // The order matters. The second window goes before its document, because its view still refers
    // to it, and messages are pumped in between. Undo writers are waited for before the harness
    // takes its own things down, and the element services stay set until that is done.
    void TearDown() override
    {
        if (m_pSecondChild != nullptr && m_pSecondChild->GetSafeHwnd() != nullptr)
            m_pSecondChild->DestroyWindow();
        PumpPending();
        m_second.reset();
        CDiagramView::SetDialogs(nullptr);
        PumpPending();
        CUndoStore::WaitForWriters();
        DiagramHarness::TearDown();
        SetElementServices(nullptr);
    }

    // The 100 percent set here is the scale ClickHeading assumes when it asks for the title
    // rectangle, so a test calls this before clicking.
    void OpenAt100()
    {
        OpenDiagram();
        m_doc->SetPercentage(100);
        m_doc->SetGrid(0, 0, 0, 0, RGB(192, 192, 192));
        m_pDiagram->RedrawAll();
        PumpPending();
    }
    // SendMessage returns only after the command is handled, so any modal dialog has already
    // opened and closed by then. Pumping afterwards delivers what the command posted.
    void Command(UINT nID)
    {
        m_pMain->SendMessage(WM_COMMAND, nID, 0);
        PumpPending();
    }
    // Asks the view itself for the command's state, without going through the main frame.
    bool Enabled(UINT nID)
    {
        CCmdUI ui;
        ui.m_nID = nID;
        ui.DoUpdate(m_pDiagram, FALSE);
        return ui.m_bEnabled != FALSE;
    }
    // An island: a heading and its cards with texts.
    COlvoObject* Island(const char* pszHead, std::vector<const char*> cards)
    {
        COlvoObject* pHead = AddElement(ElementKind::Card, CRect(200, 200, 280, 230));
        pHead->SetText(J(pszHead));
        for (const char* psz : cards)
            m_doc->AddChildCard(pHead)->SetText(J(psz));
        pHead->ArrangeChildren();
        m_pDiagram->RedrawAll();
        PumpPending();
        return pHead;
    }
    // Selects by a real press and release at the middle of the title, so hit testing is covered
    // too.
    void ClickHeading(COlvoObject* pHead)
    {
        const CRect rc = pHead->GetIslandTitleRect(100, true);
        const CPoint pt = ClientOf(rc.CenterPoint());
        Press(pt);
        Release(pt);
        PumpPending();
    }
    // Keeps the page's own order, so front() is the page's first object. The page must not be
    // empty when front() is used.
    std::vector<COlvoObject*> PageElements()
    {
        std::vector<COlvoObject*> out;
        for (COlvoObject* p = m_doc->GetCurrentPage()->GetFirstObject(); p != nullptr; p = p->GetNext())
            out.push_back(p);
        return out;
    }
    static int CountKind(const std::vector<COlvoObject*>& list, int nKind)
    {
        int n = 0;
        for (COlvoObject* p : list)
            n += p->GetType() == nKind ? 1 : 0;
        return n;
    }

    // A second document made as File New makes one, in a window of its own.
    CDiagramView* OpenSecondDocument()
    {
        m_second = std::make_unique<COlvoDoc>();
        // The fixture owns this document through m_second. With auto-delete on, MFC would delete
        // it when its last view closes, and it would be freed twice.
        m_second->m_bAutoDelete = FALSE;
        // EXPECT is used because ASSERT works only in functions that return void.
        EXPECT_TRUE(m_second->OnNewDocument());
        CCreateContext context;
        context.m_pCurrentDoc = m_second.get();
        context.m_pNewViewClass = RUNTIME_CLASS(CDiagramView);
        m_pSecondChild = new CMDIChildWnd;
        EXPECT_TRUE(m_pSecondChild->Create(nullptr, "doc2", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                                           CRect(0, 0, 640, 480), m_pMain, &context));
        // The frame gives the view it creates from the context this child id. The cast yields null
        // if creation failed, and that null goes back to the caller.
        auto* pView = dynamic_cast<CDiagramView*>(m_pSecondChild->GetDlgItem(AFX_IDW_PANE_FIRST));
        // No document template opens this frame, so nothing else sends the view its initial
        // update.
        if (pView != nullptr)
            pView->OnInitialUpdate();
        PumpPending();
        return pView;
    }

    CDiagramElementServices m_services;
    CConvertingDialogs m_dialogs;
    std::unique_ptr<COlvoDoc> m_second;
    // Not owned: an MFC frame window deletes itself once its window is destroyed, so TearDown
    // destroys the window and never deletes the pointer.
    CMDIChildWnd* m_pSecondChild = nullptr;
};

TEST_F(DiagramMethodsGuiConvert, IslandHeadingClickedConvertsToATreeOnANewPage)
{
    OpenAt100();
    COlvoObject* pHead = Island("品質向上", {"教育", "設備の点検", "手順書"});
    const int nPages = m_doc->GetPageCount();
    // The island exists but is not selected yet, so the command has nothing to work on.
    EXPECT_FALSE(Enabled(ID_CONVERT_ISLAND_TO_TREE));
    ClickHeading(pHead);
    ASSERT_TRUE(pHead->IsSelected());
    ASSERT_TRUE(Enabled(ID_CONVERT_ISLAND_TO_TREE));
    EXPECT_FALSE(Enabled(ID_CONVERT_TREE_TO_ISLAND));

    // A page at the end, every level one width.
    m_dialogs.hand = [&](CDialog& dlg) {
        ClickRadio(dlg, IDC_PLACE_NEW_PAGE);
        ClickItem(dlg, IDC_CONVERT_UNIFORM);
        PumpPending();
        SaveDialogScreenshot(
            dlg, QString::fromStdString((std::filesystem::path(TIVANE_BINARY_DIR) / "convert-871.png").string()));
        ClickItem(dlg, IDOK);
    };
    Command(ID_CONVERT_ISLAND_TO_TREE);
    EXPECT_EQ(m_dialogs.nShown, 871u);

    ASSERT_EQ(m_doc->GetPageCount(), nPages + 1);
    // Page indexes start at zero, so the old page count is the index of the page added at the end:
    // with one page before, the new one is 1.
    EXPECT_EQ(m_doc->GetCurrentPageIndex(), nPages);
    EXPECT_EQ(U(CString(m_doc->GetPageName(nPages))), "品質向上(系統図)");
    EXPECT_EQ(LastUndo(), "図法の変換");
    const std::vector<COlvoObject*> made = PageElements();
    // One box for the heading and one for each of three cards, with a line from the heading to
    // each card.
    EXPECT_EQ(CountKind(made, ElementKind::TextBox), 4);
    EXPECT_EQ(CountKind(made, ElementKind::ConnectLine), 3);
    // The new elements are the selection, the root frame the current one.
    for (COlvoObject* p : made)
        EXPECT_TRUE(p->IsSelected());
    EXPECT_EQ(m_pDiagram->GetCurrentObject(), made.front());
    EXPECT_EQ(U(CString(made.front()->GetText())), "品質向上");
    // The level of three cards shares the widest width.
    std::vector<int> widths;
    for (COlvoObject* p : made)
        if (p != made.front() && p->GetType() == ElementKind::TextBox)
            widths.push_back(p->GetRect(100, true, false, true, false).Width());
    ASSERT_EQ(widths.size(), 3u);
    EXPECT_EQ(widths[0], widths[1]);
    EXPECT_EQ(widths[1], widths[2]);
    // The source page is as it was.
    EXPECT_EQ(m_doc->GetPageObjectCount(0), 4);

    // The conversion left the new elements selected, so the selection is cleared before the
    // picture is compared.
    m_pDiagram->DeselectAll(true, false);
    m_pDiagram->RedrawAll();
    EXPECT_TRUE(MatchesGoldenPicture(FreshRender(), kGoldenDir / "convert-tree.png", "convert-tree"));
    SaveShot(Shown(), "convert-tree-window");
}

TEST_F(DiagramMethodsGuiConvert, CancelChangesNothingAndCauseEffectTakesAnEmptyPage)
{
    OpenAt100();
    COlvoObject* pHead = Island("不良の原因", {"人", "機械", "材料", "方法"});
    ClickHeading(pHead);
    ASSERT_TRUE(Enabled(ID_CONVERT_ISLAND_TO_FISHBONE));
    const size_t nSteps = UndoNames().size();
    const int nPages = m_doc->GetPageCount();
    m_dialogs.hand = [&](CDialog& dlg) { ClickItem(dlg, IDCANCEL); };
    Command(ID_CONVERT_ISLAND_TO_FISHBONE);
    EXPECT_EQ(m_dialogs.nShown, 949u);
    // Cancel must leave no undo step, no page and no change of selection behind.
    EXPECT_EQ(UndoNames().size(), nSteps);
    EXPECT_EQ(m_doc->GetPageCount(), nPages);
    EXPECT_TRUE(pHead->IsSelected());

    // The first empty page takes the result: one is made ahead of the
    // others when the document has none.
    int nEmpty = -1;
    for (int i = 0; i < m_doc->GetPageCount() && nEmpty < 0; ++i)
        if (m_doc->GetPageObjectCount(i) == 0)
            nEmpty = i;
    if (nEmpty < 0)
    {
        m_pDiagram->InsertPage(nPages, "empty");
        // Inserting may move the view to the new page, and the heading to be clicked is on page 0.
        m_pDiagram->SelectPage(0);
        nEmpty = nPages;
    }
    // Counted after the possible insertion, so an equal count later shows the conversion filled
    // the empty page and added none.
    const int nAll = m_doc->GetPageCount();
    PumpPending();
    ClickHeading(pHead);
    // No placement is clicked here, so the dialog's own default is what sends the result to the
    // empty page.
    m_dialogs.hand = [&](CDialog& dlg) {
        SaveDialogScreenshot(
            dlg, QString::fromStdString((std::filesystem::path(TIVANE_BINARY_DIR) / "convert-949.png").string()));
        ClickItem(dlg, IDOK);
    };
    Command(ID_CONVERT_ISLAND_TO_FISHBONE);
    EXPECT_EQ(m_doc->GetPageCount(), nAll);
    EXPECT_EQ(m_doc->GetCurrentPageIndex(), nEmpty);
    EXPECT_EQ(U(CString(m_doc->GetPageName(nEmpty))), "不良の原因(特性要因図)");
    const std::vector<COlvoObject*> made = PageElements();
    EXPECT_EQ(CountKind(made, ElementKind::Theme), 1);
    // The spine and one branch for each of the four cards.
    EXPECT_EQ(CountKind(made, ElementKind::FactorLine), 5);
    EXPECT_EQ(CountKind(made, ElementKind::TextBox), 4);
    EXPECT_TRUE(MatchesGoldenPicture(FreshRender(), kGoldenDir / "convert-cause-effect.png", "convert-cause-effect"));

    // Back to islands from the spine, onto a new page.
    COlvoObject* pSpine = nullptr;
    // The spine is the one factor line without an owner; the branches have one.
    for (COlvoObject* p : made)
        if (p->GetType() == ElementKind::FactorLine && p->GetOwner() == nullptr)
            pSpine = p;
    ASSERT_NE(pSpine, nullptr);
    m_doc->DeselectAll();
    pSpine->SetSelect(true);
    // The selection was set on the document in code, not by a click, so the view has to be brought
    // in line before the command state is asked for.
    m_pDiagram->SyncSelection();
    ASSERT_TRUE(Enabled(ID_CONVERT_FISHBONE_TO_ISLAND));
    m_dialogs.hand = [&](CDialog& dlg) {
        ClickRadio(dlg, IDC_PLACE_NEW_PAGE);
        ClickItem(dlg, IDOK);
    };
    Command(ID_CONVERT_FISHBONE_TO_ISLAND);
    EXPECT_EQ(m_dialogs.nShown, 853u);
    ASSERT_EQ(m_doc->GetPageCount(), nAll + 1);
    EXPECT_EQ(U(CString(m_doc->GetPageName(nAll))), "不良の原因(親和図解)");
    // The heading and its four cards come back, which closes the round trip.
    EXPECT_EQ(CountKind(PageElements(), ElementKind::Card), 5);
}

TEST_F(DiagramMethodsGuiConvert, ATreeWithTwoPathsIsRefusedBeforeTheDialog)
{
    OpenAt100();
    COlvoObject* a = AddElement(ElementKind::TextBox, CRect(100, 100, 160, 130));
    COlvoObject* b = AddElement(ElementKind::TextBox, CRect(300, 100, 360, 130));
    // Both lines join the same two boxes, so b can be reached from a in two ways, which a tree
    // does not allow.
    for (int i = 0; i < 2; ++i)
    {
        COlvoObject* pLine = AddElement(ElementKind::ConnectLine, CRect(160, 115, 300, 115));
        pLine->SetLinkFrom(a, 6);
        pLine->SetLinkTo(b, 5);
    }
    m_doc->DeselectAll();
    a->SetSelect(true);
    m_pDiagram->SyncSelection();
    ASSERT_TRUE(Enabled(ID_CONVERT_TREE_TO_ISLAND));
    m_dialogs.nShown = 0;
    // Has to exist before the command is sent, so that the refusal is caught as text.
    CMessageCapture messages;
    const size_t nSteps = UndoNames().size();
    const int nPages = m_doc->GetPageCount();
    Command(ID_CONVERT_TREE_TO_ISLAND);
    EXPECT_EQ(m_dialogs.nShown, 0u);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(U(CString(messages[0].c_str())), "指定された系統図は、循環接続されているので変換することができません。");
    EXPECT_EQ(UndoNames().size(), nSteps);
    EXPECT_EQ(m_doc->GetPageCount(), nPages);
}

TEST_F(DiagramMethodsGuiConvert, NewDocumentTakesTheSuffixAndLeavesTheSourceUndoAlone)
{
    OpenAt100();
    m_doc->SetTitle("plan");
    COlvoObject* pHead = Island("品質向上", {"教育", "手順書"});
    ClickHeading(pHead);
    ASSERT_TRUE(pHead->IsSelected());
    CDiagramView* pMade = nullptr;
    // Keeps the view that the conversion was given, so the test can look at it afterwards.
    m_dialogs.newDocument = [&] { return pMade = OpenSecondDocument(); };
    m_dialogs.hand = [&](CDialog& dlg) {
        ClickRadio(dlg, IDC_PLACE_NEW_FILE);
        ClickItem(dlg, IDOK);
    };
    const std::vector<std::string> before = UndoNames();
    const int nPages = m_doc->GetPageCount();
    Command(ID_CONVERT_ISLAND_TO_TREE);
    ASSERT_NE(pMade, nullptr);
    // The full list of names is compared, not just its length, so a replaced step would show as
    // well.
    EXPECT_EQ(UndoNames(), before);
    EXPECT_EQ(m_doc->GetPageCount(), nPages);
    EXPECT_EQ(U(m_second->GetTitleText()), "plan(系統図)");
    // The first empty page bears the bare text and holds the tree.
    const int nPage = m_second->GetCurrentPageIndex();
    EXPECT_EQ(U(CString(m_second->GetPageName(nPage))), "品質向上");
    // Every page before the chosen one holds something, which shows it was the first empty one.
    for (int i = 0; i < nPage; ++i)
        EXPECT_GT(m_second->GetPageObjectCount(i), 0) << i;
    // Three boxes, for the heading and two cards, and two lines.
    EXPECT_EQ(m_second->GetPageObjectCount(nPage), 5);
    EXPECT_TRUE(m_second->IsModified());
    EXPECT_EQ(pMade->GetCurrentObject(), m_second->GetCurrentPage()->GetFirstObject());
}

} // namespace

} // namespace diagram_methods_gui_convert_test
