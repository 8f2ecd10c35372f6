// Page access through the document: deleting, moving and swapping pages and
// where the current page goes, switching between the diagram view and the
// document view through the views' interface, copying a page's orders to
// its duplicate, the last used page, the current page's view settings, the
// paper in pixels, the mapping of printed sheets to pages and printing pages
// through their views.
#include "document/DocumentViewSwitch.h"
#include "document/OlvoDoc.h"
#include "framework/core/Exceptions.h"
#include "framework/os/Profile.h"
#include "framework/win/PrintInfo.h"
#include "framework/win/View.h"
#include "model/element/OlvoObject.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/SettingsProfile.h"
#include "tests/support/ProgramStrings.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace page_access_test
{

namespace
{

// A view as the document sees it: every call it gets is logged by name.
class CTestView : public CView, public IDocumentViewSwitch, public IDocumentPrintView
{
public:
    // The log is held by reference, and a document view made by this one gets the same log, so the
    // calls of both views land in one sequence and a test can check their order across the two.
    CTestView(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}

    void OnDraw(CDC*) override {}

    void EndInPlaceEdit() override { Log("EndInPlaceEdit"); }
    void DeselectAll() override { Log("DeselectAll"); }
    void ShowViewControls(bool bShow) override { Log(bShow ? "ShowViewControls" : "HideViewControls"); }
    bool IsViewVisible() const override { return m_bVisible; }
    // The cast needs the other view to be a CTestView too, which holds because the tests attach no
    // other kind. The call is logged under the name of the view that takes over, not of the one
    // that leaves.
    void TakePlaceOf(IDocumentViewSwitch& other) override
    {
        Log("TakePlaceOf");
        static_cast<CTestView&>(other).m_bVisible = false;
        m_bVisible = true;
    }
    void RebuildPageTabs() override { Log("RebuildPageTabs"); }
    void SelectPageTab(int nIndex) override { Log("SelectPageTab " + std::to_string(nIndex)); }
    CView* CreateDocumentView() override
    {
        Log("CreateDocumentView");
        // The new view belongs to the view that made it, while the document gets a plain pointer.
        // Dropping the diagram view therefore drops the document view as well, and a second call
        // here would destroy the first document view.
        m_pMade = std::make_unique<CTestView>("document", m_log);
        GetDocument()->AddView(m_pMade.get());
        return m_pMade.get();
    }
    // Copies the selected elements and returns them keyed by the id of their source, which is what
    // lets the document translate orders into the copies' ids. Just the text is carried over, not
    // the status bits, and the copies keep the order of the source page.
    std::map<DWORD, COlvoObject*> CopySelectionToPage(int nFrom, int nTo) override
    {
        Log("CopySelectionToPage");
        auto* pDoc = static_cast<COlvoDoc*>(GetDocument());
        std::map<DWORD, COlvoObject*> copies;
        for (COlvoObject* p = pDoc->GetPage(nFrom)->GetFirstObject(); p; p = p->GetNext())
        {
            if (!p->IsSelected())
                continue;
            auto* pCopy = new COlvoObject(ElementKind::Card, &pDoc->GetStyleTable());
            pCopy->SetText(p->GetText());
            pDoc->GetPage(nTo)->AppendObject(pCopy);
            copies[p->GetID()] = pCopy;
        }
        return copies;
    }
    void LayoutCurrentPage() override { Log("LayoutCurrentPage"); }
    int GetSheetCount() override
    {
        auto* pDoc = static_cast<COlvoDoc*>(GetDocument());
        // The count is looked up for the current page, so a caller asking about some other page
        // has to make that page current first. A page without an entry counts as one sheet.
        const auto it = m_sheets.find(pDoc->GetCurrentPageIndex());
        return it != m_sheets.end() ? it->second : 1;
    }

    void PreparePrintSheet(CDC*, CPrintInfo* pInfo) override { LogSheet("PreparePrintSheet", *pInfo); }
    void PrintSheet(CDC*, CPrintInfo* pInfo) override
    {
        // Logging comes before the throw, so a sheet that fails still appears in the log.
        LogSheet("PrintSheet", *pInfo);
        // Sheets are numbered from 1 in these tests, so the default of 0 matches none and nothing
        // is thrown.
        if (pInfo->m_nCurPage == m_nThrowOnSheet)
            AfxThrowUserException();
        // Several pages on one sheet move the job on.
        pInfo->m_nCurPage += m_nAdvance;
    }
    BOOL NextDevicePage(CDC*) override
    {
        Log("NextDevicePage");
        // The value is tested before it is lowered: with 1 left the first break succeeds and the
        // second fails, and with 0 the first one already fails.
        return m_nPageBreaksLeft-- > 0;
    }

    bool m_bVisible = false;
    // Sheets per page index for the document view's count.
    std::map<int, int> m_sheets;
    std::unique_ptr<CTestView> m_pMade;
    // Device page breaks that succeed before one fails.
    int m_nPageBreaksLeft = INT_MAX;
    UINT m_nThrowOnSheet = 0;
    UINT m_nAdvance = 0;

private:
    void Log(const std::string& call) { m_log.push_back(m_name + ": " + call); }
    // The sheet, and for the document view the page it prints (the current
    // one), whether it is the active view and the header and footer it sees.
    void LogSheet(const char* pszCall, const CPrintInfo& info)
    {
        std::string call = std::string(pszCall) + " " + std::to_string(info.m_nCurPage);
        auto* pDoc = static_cast<COlvoDoc*>(GetDocument());
        // The diagram view logs the bare number, because its tests are about which number it is
        // handed.
        if (m_name == "document")
        {
            // GetForm gives the form in force at the moment of the call, so header and footer
            // texts put in for the duration of a print show up here even if they are taken out
            // again afterwards.
            const PageInfoData& page = pDoc->GetCurrentPage()->GetForm()->Form.PageInfo;
            call += " of page " + std::to_string(pDoc->GetCurrentPageIndex()) +
                    (pDoc->GetActiveView() == this ? " active " : " inactive ") + page.Header.Text + "/" +
                    page.Footer.Text;
        }
        Log(call);
    }

    std::string m_name;
    std::vector<std::string>& m_log;
};

// Gives each test a fresh document of five pages and a shared log. Views are attached on demand,
// so a test can also look at the document while it has none.
class PageAccessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        OpenProgramProfile();
        // The settings are reached through a shared reference and outlive a test, so they go back
        // to their defaults to keep one test from influencing the next.
        GetProgramSettings() = ProgramSettings();
        NewDocument();
    }
    // Five pages, told apart by their ids 1..5.
    void NewDocument()
    {
        // The views go before the document they are attached to is replaced. The next call of
        // Diagram() then makes a new view for the new document.
        m_pDiagram.reset();
        m_pDoc = std::make_unique<COlvoDoc>();
        // The test owns it: its last view going must not close it.
        m_pDoc->m_bAutoDelete = FALSE;
        // Afterwards the list holds the indexes 0 to 4, and the page at index i has the id i + 1.
        // The expected ids in the tables below rely on this.
        m_pDoc->InsertPage(4, "fifth");
    }
    void TearDown() override
    {
        // The order matters: first the views, then the document they point to, then the wait for
        // the undo writers, and the profile last. The scratch folder is still there during all of
        // this, because it is a member and goes after TearDown.
        m_pDiagram.reset();
        m_pDoc.reset();
        CUndoStore::WaitForWriters();
        CloseProfile();
    }

    COlvoDoc& Doc() { return *m_pDoc; }

    // The diagram view, the document's first view.
    CTestView& Diagram()
    {
        // Made on the first call and made active at once. Later calls return the same view until
        // NewDocument or TearDown drops it.
        if (!m_pDiagram)
        {
            m_pDiagram = std::make_unique<CTestView>("diagram", m_log);
            m_pDiagram->m_bVisible = true;
            Doc().AddView(m_pDiagram.get());
            Doc().SetActiveView(m_pDiagram.get());
        }
        return *m_pDiagram;
    }

    std::vector<LONG> PageIds()
    {
        std::vector<LONG> ids;
        for (int i = 0; i < Doc().GetPageCount(); ++i)
            ids.push_back(Doc().GetPage(i)->GetPageId());
        return ids;
    }
    // The id stays with a page when it moves, whereas the index changes, so comparing ids tells
    // whether the same page is still current.
    LONG CurrentId() { return Doc().GetCurrentPage()->GetPageId(); }

    COlvoObject* AddCard(int nPage, const char* pszText)
    {
        auto* p = new COlvoObject(ElementKind::Card, &Doc().GetStyleTable());
        p->SetText(pszText);
        // Appending keeps the order of the calls, so the first card added to an empty page is its
        // first object. The returned pointer is for looking at the card; the test does not delete
        // it.
        Doc().GetPage(nPage)->AppendObject(p);
        return p;
    }

    CScratchFolder m_scratch;
    ProgramStrings m_strings;
    // Declared before the view, and so destroyed after it, because the views keep a reference to
    // this log.
    std::vector<std::string> m_log;
    std::unique_ptr<COlvoDoc> m_pDoc;
    std::unique_ptr<CTestView> m_pDiagram;
};

// What is kept is the index, not the page. With index 2 (id 3) current, deleting index 0 leaves
// index 2 current, which now holds id 4. The index drops just when it would lie past the end: 4
// becomes 3 once four pages are left.
TEST_F(PageAccessTest, DeletingAPageKeepsTheCurrentIndexInTheList)
{
    struct Row
    {
        const char* name;
        int current;
        int deleted;
        int expectedIndex;
        LONG expectedId;
    };
    const Row rows[] = {
        {"current last page", 4, 4, 3, 4},
        {"current second page", 1, 1, 1, 3},
        {"current first page", 0, 0, 0, 2},
        {"first page while the last is current", 4, 0, 3, 5},
        {"first page while the third is current", 2, 0, 2, 4},
        {"a later page", 1, 3, 1, 2},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        NewDocument();
        // Set on the page list directly, so the starting position is in place without going
        // through the document's page selection.
        Doc().GetPageList().SetCurrent(row.current);
        ASSERT_TRUE(Doc().DeletePage(row.deleted));
        EXPECT_EQ(Doc().GetPageCount(), 4);
        EXPECT_EQ(Doc().GetCurrentPageIndex(), row.expectedIndex);
        EXPECT_EQ(CurrentId(), row.expectedId);
        for (LONG id : PageIds())
            EXPECT_NE(id, row.deleted + 1);
    }
}

TEST_F(PageAccessTest, DeleteRefusesTheOnlyPageAndIndexesOutsideAndDropsItsItems)
{
    // A refused deletion returns false and leaves the page count as it was.
    EXPECT_FALSE(Doc().DeletePage(-1));
    EXPECT_FALSE(Doc().DeletePage(5));
    EXPECT_EQ(Doc().GetPageCount(), 5);

    // An embedded object on the deleted page does not outlive its element.
    COlvoObject* pKept = AddCard(0, "kept");
    Doc().CreateContainerItem(pKept);
    Doc().CreateContainerItem(AddCard(2, "goes"));
    ASSERT_EQ(Doc().GetItems().size(), 2u);
    ASSERT_TRUE(Doc().DeletePage(2));
    // The item of the card on page 2 went with the page. The one left must be that of the card on
    // page 0, which a count alone would not show.
    ASSERT_EQ(Doc().GetItems().size(), 1u);
    EXPECT_EQ(Doc().GetItems()[0]->GetElement(), pKept);

    // Index 0 is valid as long as there is a page, so this runs down to the last one, whose
    // deletion is then refused: a document keeps at least one page.
    while (Doc().GetPageCount() > 1)
        ASSERT_TRUE(Doc().DeletePage(0));
    EXPECT_FALSE(Doc().DeletePage(0));
    EXPECT_EQ(Doc().GetPageCount(), 1);
}

// The target is a position in the list as it stands before the move. Moving index 0 to 3 puts id 1
// in front of id 4, giving 2, 3, 1, 4, 5, so the page ends at index 2. Target 5, the page count,
// means the end; 6 is refused.
TEST_F(PageAccessTest, MovingAPageLeavesItJustBeforeTheTarget)
{
    struct Row
    {
        const char* name;
        int from;
        int to;
        std::vector<LONG> ids;
    };
    // Moving index 2 to 3 changes nothing, since the page already stands just before that
    // neighbour.
    const Row rows[] = {
        {"forward", 0, 3, {2, 3, 1, 4, 5}},           {"backward", 3, 0, {4, 1, 2, 3, 5}},
        {"to the end", 1, 5, {1, 3, 4, 5, 2}},        {"to its own place", 2, 2, {1, 2, 3, 4, 5}},
        {"to the next place", 2, 3, {1, 2, 3, 4, 5}}, {"outside the list", 5, 0, {1, 2, 3, 4, 5}},
        {"past the end", 0, 6, {1, 2, 3, 4, 5}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        NewDocument();
        // The page to be moved is made current so that the check below can follow it. Index 5 has
        // no page, so that row uses the first one.
        Doc().GetPageList().SetCurrent(row.from < 5 ? row.from : 0);
        const LONG current = CurrentId();
        Doc().MovePage(row.from, row.to);
        EXPECT_EQ(PageIds(), row.ids);
        // The current page moved along.
        EXPECT_EQ(CurrentId(), current);
    }
}

TEST_F(PageAccessTest, SwappingKeepsTheCurrentPageCurrent)
{
    // A view has to be attached, or there would be nothing to receive the call checked in the log.
    Diagram();
    Doc().GetPageList().SetCurrent(1);
    Doc().SwapPages(1, 4);
    EXPECT_EQ(PageIds(), (std::vector<LONG>{1, 5, 3, 4, 2}));
    // Id 2 went from index 1 to index 4, and the current index followed it.
    EXPECT_EQ(Doc().GetCurrentPageIndex(), 4);
    // Selecting the page ended the view's in-place edit.
    EXPECT_EQ(m_log, std::vector<std::string>{"diagram: EndInPlaceEdit"});

    // Neither of these two pages is current, so the index stays 4 while the ids 1 and 3 trade
    // places.
    Doc().SwapPages(0, 2);
    EXPECT_EQ(PageIds(), (std::vector<LONG>{3, 5, 1, 4, 2}));
    EXPECT_EQ(Doc().GetCurrentPageIndex(), 4);
    // An index outside the list makes the swap do nothing, even though the other one is valid.
    Doc().SwapPages(0, 9);
    EXPECT_EQ(PageIds(), (std::vector<LONG>{3, 5, 1, 4, 2}));
}

TEST_F(PageAccessTest, ViewModesSwitchBetweenTheTwoViews)
{
    // Without a document view nothing is there to switch from.
    Doc().ShowViewForMode(0);
    EXPECT_TRUE(m_log.empty());

    CTestView& diagram = Diagram();
    // Puts something into the history, so that the check after the switch can show that changing
    // views empties it.
    Doc().RecordUndo(40239);
    ASSERT_TRUE(Doc().CanUndo());
    Doc().GetPageList().SetCurrent(2);
    // The mode is stored in the current page, index 2, and not in the document as a whole. Pages 0
    // and 1 stay in the diagram mode, which the last part of this test depends on.
    Doc().SetViewMode(1);
    EXPECT_EQ(Doc().GetCurrentPage()->GetViewMode(), 1);
    ASSERT_NE(Doc().GetDocumentView(), nullptr);
    auto& document = static_cast<CTestView&>(*Doc().GetDocumentView());
    // The new view is laid out and gets its tabs before the old one lets go of its selection and
    // controls. Taking the place on screen comes last, when the tab of page 2 is already selected.
    EXPECT_EQ(m_log, (std::vector<std::string>{"diagram: CreateDocumentView", "document: LayoutCurrentPage",
                                               "document: RebuildPageTabs", "diagram: DeselectAll",
                                               "diagram: HideViewControls", "document: ShowViewControls",
                                               "document: SelectPageTab 2", "document: TakePlaceOf"}));
    EXPECT_TRUE(document.m_bVisible);
    EXPECT_FALSE(diagram.m_bVisible);
    EXPECT_EQ(Doc().GetActiveView(), &document);
    EXPECT_EQ(Doc().GetDiagramView(), &diagram);
    EXPECT_FALSE(Doc().CanUndo());
    EXPECT_FALSE(Doc().GetRestoreScrollPos());

    // The other document mode keeps the view and the history.
    m_log.clear();
    // The switch emptied the history, so a new entry is needed to see that this mode change leaves
    // it alone.
    Doc().RecordUndo(40239);
    Doc().SetViewMode(2);
    EXPECT_EQ(m_log, std::vector<std::string>{"document: LayoutCurrentPage"});
    EXPECT_TRUE(Doc().CanUndo());

    // A page in the diagram mode brings the diagram view back.
    m_log.clear();
    // The in-place edit is ended in the document view, as that is the active one when the page is
    // selected; the rest is the earlier switch with the roles reversed, without a new layout.
    Doc().SelectPage(0);
    EXPECT_EQ(m_log, (std::vector<std::string>{"document: EndInPlaceEdit", "document: DeselectAll",
                                               "document: HideViewControls", "diagram: ShowViewControls",
                                               "diagram: SelectPageTab 0", "diagram: TakePlaceOf"}));
    EXPECT_TRUE(diagram.m_bVisible);
    EXPECT_EQ(Doc().GetActiveView(), &diagram);

    // Modes outside 0..3 are not stored.
    Doc().SetViewMode(7);
    // Page 0 is current and keeps its mode 0. Asking for the mode of a page index outside the list
    // gives -1, which is no valid mode.
    EXPECT_EQ(Doc().GetViewMode(), 0);
    EXPECT_EQ(Doc().GetPageViewMode(9), -1);
}

// An order is a list of element ids, so it cannot be taken over as it stands: each id has to be
// replaced by that of its copy. The view does the copying and its map gives the pairs.
TEST_F(PageAccessTest, CopyPageOrderFollowsTheCopies)
{
    Diagram();
    COlvoObject* a = AddCard(0, "a");
    COlvoObject* b = AddCard(0, "b");
    COlvoObject* hidden = AddCard(0, "hidden");
    hidden->SetStatusBits(ObjectData::StatusHidden, true);
    COlvoPage& from = *Doc().GetPage(0);
    const WORD idA = static_cast<WORD>(a->GetID()), idB = static_cast<WORD>(b->GetID());
    // The hidden card stands in the middle so that its entry has to be dropped from between two
    // that stay: b, hidden, a becomes copy of b, copy of a. The 999 belongs to no element and
    // drops out in the same way.
    from.GetDocumentOrder() = {idB, static_cast<WORD>(hidden->GetID()), idA};
    from.GetPresentationOrder() = {idA, 999};
    // Old entries of the target page, which must be replaced and not added to.
    Doc().GetPage(3)->GetDocumentOrder() = {1, 2, 3};

    Doc().CopyPageOrder(0, 3);
    COlvoPage& to = *Doc().GetPage(3);
    // The view copies selected elements and nothing here selects any, so two copies mean that the
    // document selected the visible cards itself. The loop at the end checks that it cleared that
    // selection again.
    ASSERT_EQ(to.GetObjectCount(), 2);
    COlvoObject* copyA = to.GetFirstObject();
    COlvoObject* copyB = copyA->GetNext();
    EXPECT_EQ(std::string(copyA->GetText()), "a");
    EXPECT_EQ(to.GetDocumentOrder(),
              (std::vector<WORD>{static_cast<WORD>(copyB->GetID()), static_cast<WORD>(copyA->GetID())}));
    EXPECT_EQ(to.GetPresentationOrder(), std::vector<WORD>{static_cast<WORD>(copyA->GetID())});
    for (COlvoObject* p = from.GetFirstObject(); p; p = p->GetNext())
        EXPECT_FALSE(p->IsSelected()) << p->GetText();
}

TEST_F(PageAccessTest, LastUsedPageCountsVisibleElementsOnly)
{
    // The result is a page number counted from 1, and a document without elements still gives 1.
    EXPECT_EQ(Doc().GetLastUsedPage(), 1);
    AddCard(1, "x");
    EXPECT_EQ(Doc().GetLastUsedPage(), 2);
    AddCard(3, "hidden")->SetStatusBits(ObjectData::StatusHidden, true);
    EXPECT_EQ(Doc().GetLastUsedPage(), 2);
    AddCard(4, "y");
    // The empty page and the one with just a hidden card in between do not matter: the card at
    // index 4 makes it page 5.
    EXPECT_EQ(Doc().GetLastUsedPage(), 5);
}

TEST_F(PageAccessTest, PaperSizeInPixels)
{
    struct Row
    {
        const char* name;
        LONG width, height;
        RECT margin;
        CSize whole, printable;
    };
    // Lengths are in tenths of a millimetre and become pixels as length * 86 / 254, cut to whole
    // pixels: 2100 gives 711. Margins are converted one by one and then subtracted, so the
    // printable width is 711 - 67 - 67 = 577, whereas converting 1700 in one go would give 575. In
    // the damaged row the product exceeds 32 bits, so it needs a wider type, and the negative
    // margin makes the printable width larger than the paper.
    const Row rows[] = {
        {"A4", 2100, 2970, {200, 250, 200, 250}, CSize(711, 1005), CSize(577, 837)},
        {"no margins", 2540, 100, {0, 0, 0, 0}, CSize(860, 33), CSize(860, 33)},
        {"from a damaged file",
         INT_MAX,
         INT_MIN,
         {INT_MIN, 0, 0, INT_MAX},
         CSize(727100762, -727100762),
         CSize(1454201524, -1454201524)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        FormData& form = Doc().GetCurrentPage()->GetForm()->Form;
        form.Width = row.width;
        form.Height = row.height;
        form.Margin = row.margin;
        EXPECT_EQ(Doc().GetPaperSizePixels(FALSE), row.whole);
        EXPECT_EQ(Doc().GetPaperSizePixels(TRUE), row.printable);
    }
    // The document-view modes use their own record.
    Doc().GetCurrentPage()->SetViewMode(1);
    // 254 * 86 / 254 is 86, unlike the widths written to the diagram's form above.
    Doc().GetCurrentPage()->GetForm()->Form.Width = 254;
    EXPECT_EQ(Doc().GetPaperSizePixels(FALSE).cx, 86);
}

TEST_F(PageAccessTest, PrintedSheetsMapToPages)
{
    Diagram();
    // The higher index goes first; after deleting 3 there would be no index 4 left to delete.
    Doc().DeletePage(4);
    Doc().DeletePage(3);
    // Pages of 1, 3 and 1 sheets: diagram, document view, second diagram mode.
    Doc().GetPage(1)->SetViewMode(1);
    Doc().GetPage(2)->SetViewMode(3);
    Doc().CreateDocumentView();
    static_cast<CTestView&>(*Doc().GetDocumentView()).m_sheets[1] = 3;
    Doc().GetPageList().SetCurrent(2);
    EXPECT_EQ(Doc().GetPrintSheetCount(1), 3);
    // The count was taken with page 1 current, and page 2 is current again.
    EXPECT_EQ(Doc().GetCurrentPageIndex(), 2);
    // A page index outside the list has no sheets, in contrast to the view's own fallback of 1.
    EXPECT_EQ(Doc().GetPrintSheetCount(7), 0);

    struct Row
    {
        int sheet;
        BOOL preview;
        int page;
        int sheetInPage;
    };
    // In preview the sheets are counted through the pages: sheet 4 is past the single sheet of
    // page 1, so it is the third of page 2. When printing, the number is the page number and the
    // sheet within it is 1. Page numbers count from 1, and 0 stands for no page.
    const Row rows[] = {
        {1, TRUE, 1, 1}, {2, TRUE, 2, 1},  {4, TRUE, 2, 3},  {5, TRUE, 3, 1},  {6, TRUE, 0, 0},
        {0, TRUE, 0, 0}, {2, FALSE, 2, 1}, {3, FALSE, 3, 1}, {4, FALSE, 0, 0}, {-1, FALSE, 0, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.sheet) + (row.preview ? " preview" : ""));
        // Starts at a value no row expects, so a call that leaves it unset is noticed.
        int inPage = -1;
        EXPECT_EQ(Doc().MapPrintPage(row.sheet, row.preview, &inPage), row.page);
        EXPECT_EQ(inPage, row.sheetInPage);
    }
    // A page of a mode no view prints gives no sheets.
    Doc().GetPage(0)->SetViewMode(5);
    int inPage = -1;
    // Page 1 now takes up no number, so preview sheet 1 is already the first sheet of page 2.
    EXPECT_EQ(Doc().MapPrintPage(1, TRUE, &inPage), 2);
    EXPECT_EQ(inPage, 1);
}

TEST_F(PageAccessTest, ViewSettingsActOnTheRecordOfTheCurrentPagesMode)
{
    struct Row
    {
        const char* name;
        int mode;
        PageModeData PageRecord::*record; // null: the mode has none
    };
    // Modes 0 and 3 share one record, so both diagram modes see the same settings; the two
    // document modes have one each.
    const Row rows[] = {
        {"diagram", 0, &PageRecord::ModeA},         {"document", 1, &PageRecord::ModeB},
        {"second document", 2, &PageRecord::ModeC}, {"second diagram", 3, &PageRecord::ModeA},
        {"a mode without a record", 5, nullptr},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Every row writes settings, so each starts with a new document.
        NewDocument();
        Doc().GetPageList().SetCurrent(2);
        COlvoPage& page = *Doc().GetCurrentPage();
        page.SetViewMode(row.mode);
        PageModeData* pMode = row.record != nullptr ? &(page.GetRecord().*row.record) : nullptr;
        EXPECT_EQ(Doc().GetPageForm(), pMode);
        EXPECT_EQ(Doc().GetPageFormAt(2), pMode);
        // Taken before anything is written, as the yardstick for what must stay unchanged.
        const PageRecord before = page.GetRecord();
        const PageRecord other = Doc().GetPage(1)->GetRecord();
        if (pMode != nullptr)
        {
            // Known old values, because the two setters below return the value they replace; with
            // no record they return 0.
            pMode->Percentage = 75;
            pMode->DisplayBasis = 2;
        }

        EXPECT_EQ(Doc().SetPercentage(150), pMode != nullptr ? 75 : 0);
        EXPECT_EQ(Doc().SetDisplayBasis(0), pMode != nullptr ? 2 : 0);
        Doc().SetScrollPos(CPoint(30, -40));
        Doc().SetGrid(1, 1, PageModeData::GridLines, 7, RGB(1, 2, 3));
        Doc().SetHorzPartition(3, 20);
        Doc().SetVertPartition(4, 25);
        Doc().SetPartitioned(true);

        if (pMode == nullptr)
        {
            // Nothing was written anywhere, and everything reads 0.
            EXPECT_EQ(std::memcmp(&page.GetRecord(), &before, sizeof before), 0);
            EXPECT_EQ(Doc().GetPercentage(), 0);
            EXPECT_EQ(Doc().GetDisplayBasis(), 0);
            EXPECT_EQ(Doc().GetScrollPos(), CPoint(0, 0));
            EXPECT_EQ(Doc().GetGrid(nullptr, nullptr, nullptr, nullptr), 0);
            EXPECT_EQ(Doc().GetGridSnap(), 0);
            EXPECT_FALSE(Doc().IsGridShown());
            Doc().ShowGrid(true);
            EXPECT_EQ(std::memcmp(&page.GetRecord(), &before, sizeof before), 0);
            EXPECT_EQ(Doc().GetHorzPartition() + Doc().GetHorzPartitionWidth() + Doc().GetVertPartition() +
                          Doc().GetVertPartitionWidth(),
                      0);
            EXPECT_FALSE(Doc().IsPartitioned());
            continue;
        }
        EXPECT_EQ(Doc().GetPercentage(), 150);
        EXPECT_EQ(pMode->Percentage, 150);
        EXPECT_EQ(Doc().GetDisplayBasis(), 0);
        EXPECT_EQ(Doc().GetScrollPos(), CPoint(30, -40));
        EXPECT_EQ(Doc().GetHorzPartition(), 3);
        EXPECT_EQ(Doc().GetHorzPartitionWidth(), 20);
        EXPECT_EQ(Doc().GetVertPartition(), 4);
        EXPECT_EQ(Doc().GetVertPartitionWidth(), 25);
        EXPECT_TRUE(Doc().IsPartitioned());
        // The low half says whether the grid is shown and the high half holds its unit. Hiding it
        // clears the low half alone, which leaves 0x00010000.
        EXPECT_EQ(pMode->GridMode, 0x00010001u);
        EXPECT_EQ(Doc().GetGridSnap(), 1);
        EXPECT_TRUE(Doc().IsGridShown());

        // Hiding the grid keeps its unit, type, both steps and colour.
        pMode->GridStep = 6u << 16 | 3;
        Doc().ShowGrid(false);
        EXPECT_FALSE(Doc().IsGridShown());
        EXPECT_EQ(Doc().GetGridSnap(), 0);
        EXPECT_EQ(pMode->GridMode, 0x00010000u);
        EXPECT_EQ(pMode->GridStep, 6u << 16 | 3);
        EXPECT_EQ(pMode->GridType, PageModeData::GridLines);
        EXPECT_EQ(pMode->GridColor, RGB(1, 2, 3));
        Doc().ShowGrid(true);
        int unit = -1, type = -1, step = -1;
        COLORREF color = 0;
        EXPECT_EQ(Doc().GetGrid(&unit, &type, &step, &color), 1);
        EXPECT_EQ(unit, 1);
        EXPECT_EQ(type, PageModeData::GridLines);
        EXPECT_EQ(step, 6);
        EXPECT_EQ(color, RGB(1, 2, 3));

        // The other records of the page and the other pages kept theirs.
        for (PageModeData PageRecord::*record : {&PageRecord::ModeA, &PageRecord::ModeB, &PageRecord::ModeC})
        {
            if (record == row.record)
                continue;
            EXPECT_EQ(std::memcmp(&(page.GetRecord().*record), &(before.*record), sizeof(PageModeData)), 0);
        }
        EXPECT_EQ(std::memcmp(&Doc().GetPage(1)->GetRecord(), &other, sizeof other), 0);
    }
}

TEST_F(PageAccessTest, TextsAndHeadingFormatsOfTheCurrentPage)
{
    Doc().GetPageList().SetCurrent(3);
    Doc().SetPageTheme("theme");
    Doc().SetPageStepName("step");
    EXPECT_STREQ(Doc().GetPage(3)->GetTheme(), "theme");
    EXPECT_STREQ(Doc().GetPageTheme(), "theme");
    EXPECT_STREQ(Doc().GetPageStepName(), "step");
    EXPECT_STREQ(Doc().GetPageAuthor(), "");
    EXPECT_STREQ(Doc().GetPage(2)->GetTheme(), "");
    // A step name longer than its field is cut.
    Doc().SetPageStepName(std::string(40, 'x').c_str());
    // Of the 40 characters 31 remain.
    EXPECT_EQ(std::string(Doc().GetPageStepName()), std::string(31, 'x'));
    // A null text is ignored and the old theme stays; it does not clear the field.
    Doc().SetPageTheme(nullptr);
    EXPECT_STREQ(Doc().GetPageTheme(), "theme");

    // The heading formats are edited in place.
    HeadingFormat* pHeadings = Doc().GetPageExtra();
    // The pointer leads into the page's own record, so a write through it takes effect without a
    // call to store it.
    ASSERT_EQ(pHeadings, Doc().GetPage(3)->GetRecord().Headings);
    pHeadings[9].Indent = 12;
    EXPECT_EQ(Doc().GetPage(3)->GetRecord().Headings[9].Indent, 12);
}

// Printing: page 0 a diagram, page 1 in the document view on three sheets,
// page 2 in the second document mode on two, pages 3 and 4 diagrams; page 3
// current in the diagram view.
class PagePrintingTest : public PageAccessTest
{
protected:
    void SetUp() override
    {
        // The base comes first, as it makes the document and its five pages that everything below
        // changes.
        PageAccessTest::SetUp();
        Diagram();
        // The modes are set on the pages themselves rather than through the document, so no view
        // switch takes place and the diagram view stays active.
        Doc().GetPage(1)->SetViewMode(1);
        Doc().GetPage(2)->SetViewMode(2);
        Doc().CreateDocumentView();
        Document().m_sheets = {{1, 3}, {2, 2}};
        for (int i = 0; i < Doc().GetPageCount(); ++i)
        {
            COlvoPage& page = *Doc().GetPage(i);
            const std::string n = std::to_string(i);
            // The three forms of a page get different marks, so a logged header such as B1-head
            // tells both the record and the page it came from.
            SetTexts(page.GetFormBlock().Form.PageInfo, "A" + n);
            SetTexts(page.GetRecord().ModeB.Form.PageInfo, "B" + n);
            SetTexts(page.GetRecord().ModeC.Form.PageInfo, "C" + n);
        }
        // Only the print log is of interest from here.
        Doc().GetPageList().SetCurrent(3);
        m_log.clear();
    }

    static void SetTexts(PageInfoData& info, const std::string& name)
    {
        std::strcpy(info.Header.Text, (name + "-head").c_str());
        std::strcpy(info.Footer.Text, (name + "-foot").c_str());
        info.Header.Size = 90;
    }

    // Needs the document view to exist already, since the pointer is used unchecked.
    CTestView& Document() { return static_cast<CTestView&>(*Doc().GetDocumentView()); }

    // The page, view and job state every print call leaves as it found.
    void ExpectRestored(const CPrintInfo& info, UINT nCurPage, const std::vector<PageRecord>& records)
    {
        EXPECT_EQ(Doc().GetCurrentPageIndex(), 3);
        EXPECT_EQ(Doc().GetActiveView(), &Diagram());
        EXPECT_EQ(info.m_nCurPage, nCurPage);
        for (int i = 0; i < Doc().GetPageCount(); ++i)
        {
            SCOPED_TRACE("page " + std::to_string(i));
            // Compared byte by byte with the copies taken before the call, so a header or footer
            // exchanged for printing has to be put back exactly.
            EXPECT_EQ(std::memcmp(&Doc().GetPage(i)->GetRecord(), &records[static_cast<size_t>(i)], sizeof(PageRecord)),
                      0);
        }
    }

    std::vector<PageRecord> Records()
    {
        std::vector<PageRecord> records;
        for (int i = 0; i < Doc().GetPageCount(); ++i)
            records.push_back(Doc().GetPage(i)->GetRecord());
        return records;
    }
};

TEST_F(PagePrintingTest, BeginAndEndPrintPageRestoreThePageTheViewAndTheNumber)
{
    CPrintInfo info;
    info.m_nCurPage = 7;
    Doc().BeginPrintPage(1, &info);
    EXPECT_EQ(Doc().GetCurrentPageIndex(), 1);
    EXPECT_EQ(Doc().GetActiveView(), &Document());
    // No view was switched on screen.
    EXPECT_TRUE(m_log.empty());
    // Stands in for a print that moves the number on. The end must bring back the 7 from before
    // the beginning, not this value.
    info.m_nCurPage = 2;
    Doc().EndPrintPage(&info);
    EXPECT_EQ(Doc().GetCurrentPageIndex(), 3);
    EXPECT_EQ(Doc().GetActiveView(), &Diagram());
    EXPECT_EQ(info.m_nCurPage, 7u);

    // An end without a beginning changes nothing.
    Doc().GetPageList().SetCurrent(0);
    info.m_nCurPage = 4;
    Doc().EndPrintPage(&info);
    EXPECT_EQ(Doc().GetCurrentPageIndex(), 0);
    EXPECT_EQ(info.m_nCurPage, 4u);
}

TEST_F(PagePrintingTest, BeginPrintPageMakesTheMissingDocumentView)
{
    // Drops both views that SetUp made, so the document view is missing. None of the new pages was
    // put in a document mode, which shows that the view is made whatever the page's mode.
    NewDocument();
    m_log.clear();
    CTestView& diagram = Diagram();
    CPrintInfo info;
    Doc().BeginPrintPage(2, &info);
    EXPECT_EQ(m_log, std::vector<std::string>{"diagram: CreateDocumentView"});
    ASSERT_NE(Doc().GetDocumentView(), nullptr);
    EXPECT_EQ(Doc().GetActiveView(), Doc().GetDocumentView());
    Doc().EndPrintPage(&info);
    EXPECT_EQ(Doc().GetActiveView(), &diagram);
    EXPECT_EQ(Doc().GetCurrentPageIndex(), 0);
}

// The pages are in modes 1 and 2, whose own records say B1 and C2, yet the texts seen during
// printing are A1 and A2. They are put in for the print alone, which is why the records are
// compared afterwards.
TEST_F(PagePrintingTest, DocumentViewPagesPrintWithTheHeaderAndFooterOfRecordA)
{
    struct Row
    {
        const char* name;
        UINT sheet;
        BOOL preview;
        int pageBreaks;  // device page breaks that succeed
        UINT throwSheet; // the sheet whose printing throws
        std::vector<std::string> log;
    };
    const std::string b1 = " of page 1 active A1-head/A1-foot";
    const std::string c2 = " of page 2 active A2-head/A2-foot";
    // A printed number is a page, and its sheets follow with a device page break between them but
    // none after the last. In preview just the one sheet asked for is printed: 6 is 1 + 3 + 2, the
    // second sheet of page 3. The five pages have 8 preview sheets together, so 10 belongs to
    // none. A break that fails ends the page without an error.
    const Row rows[] = {
        {"every sheet of page 2",
         2,
         FALSE,
         INT_MAX,
         0,
         {"document: PrintSheet 1" + b1, "document: NextDevicePage", "document: PrintSheet 2" + b1,
          "document: NextDevicePage", "document: PrintSheet 3" + b1}},
        {"the second mode's record of page 3",
         3,
         FALSE,
         INT_MAX,
         0,
         {"document: PrintSheet 1" + c2, "document: NextDevicePage", "document: PrintSheet 2" + c2}},
        {"a device page that cannot start",
         2,
         FALSE,
         0,
         0,
         {"document: PrintSheet 1" + b1, "document: NextDevicePage"}},
        {"the user aborting before the last sheet",
         2,
         FALSE,
         1,
         0,
         {"document: PrintSheet 1" + b1, "document: NextDevicePage", "document: PrintSheet 2" + b1,
          "document: NextDevicePage"}},
        {"a sheet that throws",
         2,
         FALSE,
         INT_MAX,
         2,
         {"document: PrintSheet 1" + b1, "document: NextDevicePage", "document: PrintSheet 2" + b1}},
        {"preview sheet 2 is page 2's first", 2, TRUE, INT_MAX, 0, {"document: PrintSheet 1" + b1}},
        {"preview sheet 4 is page 2's last", 4, TRUE, INT_MAX, 0, {"document: PrintSheet 3" + b1}},
        {"preview sheet 6 is page 3's second", 6, TRUE, INT_MAX, 0, {"document: PrintSheet 2" + c2}},
        {"a sheet no page prints", 6, FALSE, INT_MAX, 0, {}},
        {"a sheet past every preview page", 10, TRUE, INT_MAX, 0, {}},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        m_log.clear();
        Document().m_nPageBreaksLeft = row.pageBreaks;
        Document().m_nThrowOnSheet = row.throwSheet;
        const std::vector<PageRecord> records = Records();
        CPrintInfo info;
        info.m_nCurPage = row.sheet;
        info.m_bPreview = row.preview;
        bool bThrown = false;
        // The exception has to leave PrintPages and reach the caller, but the page, view, number
        // and records must be restored on that way out too.
        try
        {
            Doc().PrintPages(nullptr, &info);
        }
        catch (CException* e)
        {
            // Exceptions of this kind are thrown as pointers, and whoever catches one has to
            // release it.
            e->Delete();
            bThrown = true;
        }
        EXPECT_EQ(bThrown, row.throwSheet != 0);
        EXPECT_EQ(m_log, row.log);
        ExpectRestored(info, row.sheet, records);
    }
}

TEST_F(PagePrintingTest, DiagramPagesPrintThroughTheDiagramViewByPageNumber)
{
    struct Row
    {
        const char* name;
        UINT sheet;
        BOOL preview;
        UINT advance; // pages the view moves the job on by
        std::string log;
        UINT after;
    };
    // The view is handed the page number instead of the preview sheet: of 7 sheets the first three
    // pages take 1 + 3 + 2, so it is page 4. The number is put back to 7 afterwards. When
    // printing, a number the view moved on stays: 1 + 3 leaves 4, so the job can continue behind
    // the pages already printed.
    const Row rows[] = {
        {"preview sheet 1 is page 1", 1, TRUE, 0, "diagram: PrintSheet 1", 1},
        {"preview sheet 7 is page 4", 7, TRUE, 0, "diagram: PrintSheet 4", 7},
        {"preview sheet 8 is page 5", 8, TRUE, 0, "diagram: PrintSheet 5", 8},
        {"a printed page", 4, FALSE, 0, "diagram: PrintSheet 4", 4},
        {"four pages on one sheet", 1, FALSE, 3, "diagram: PrintSheet 1", 4},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        m_log.clear();
        Diagram().m_nAdvance = row.advance;
        const std::vector<PageRecord> records = Records();
        CPrintInfo info;
        info.m_nCurPage = row.sheet;
        info.m_bPreview = row.preview;
        Doc().PrintPages(nullptr, &info);
        EXPECT_EQ(m_log, std::vector<std::string>{row.log});
        ExpectRestored(info, row.after, records);
    }
}

TEST_F(PagePrintingTest, PreparingASheetGoesToTheViewOfItsPage)
{
    struct Row
    {
        UINT sheet;
        BOOL preview;
        std::string log;
    };
    // Preparing leaves the header and footer of the page's own record in place, so B1 and C2
    // appear here where printing shows A1 and A2. Preview sheet 5 lies behind 1 + 3 sheets and is
    // the first of page 3, while the printed number 5 is page 5 itself.
    const Row rows[] = {
        {1, TRUE, "diagram: PreparePrintSheet 1"},
        {3, TRUE, "document: PreparePrintSheet 2 of page 1 active B1-head/B1-foot"},
        {5, TRUE, "document: PreparePrintSheet 1 of page 2 active C2-head/C2-foot"},
        {7, TRUE, "diagram: PreparePrintSheet 4"},
        {2, FALSE, "document: PreparePrintSheet 1 of page 1 active B1-head/B1-foot"},
        {5, FALSE, "diagram: PreparePrintSheet 5"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.sheet) + (row.preview ? " preview" : ""));
        m_log.clear();
        const std::vector<PageRecord> records = Records();
        CPrintInfo info;
        info.m_nCurPage = row.sheet;
        info.m_bPreview = row.preview;
        Doc().PreparePrintPage(nullptr, &info);
        EXPECT_EQ(m_log, std::vector<std::string>{row.log});
        ExpectRestored(info, row.sheet, records);
    }
}

} // namespace

} // namespace page_access_test
