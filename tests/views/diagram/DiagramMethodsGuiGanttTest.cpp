// Gantt charts and file import driven through the real diagram view: the
// start junction clicked, 33450 answered by a stand-in of the conversion
// dialog and the chart's new page checked (with its golden picture); a text
// file imported with 33161 as cards; an outline imported into the page's
// nine-cell frame and written back by the page's ".dvt" export; 33152 with
// Ctrl held.
#include "document/UndoStore.h"
#include "model/gantt/GanttToday.h"
#include "tests/support/GoldenPicture.h"
#include "tests/support/Japanese.h"
#include "tests/views/diagram/DiagramHarness.h"
#include "views/diagram/DiagramElementServices.h"
#include "views/editing/FileImportCommands.h"
#include "views/editing/GanttCommands.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace diagram_methods_gui_gantt_test
{

namespace
{

using namespace ElementKind;

const std::filesystem::path kGoldenDir = std::filesystem::path(TIVANE_FIXTURES) / "editing-golden";

// The dialogs a person would answer: the conversion on a new page at the
// end with every column, the import's file and its kind of element.
class CAnsweringDialogs : public CDecliningDialogs
{
public:
    // Only the placement is changed; the rest of the request goes back as it came. The count lets
    // a test prove that a disabled command never got as far as asking.
    bool RunConvertToGanttDialog(CDiagramView&, GanttConversionRequest& request) override
    {
        ++nConvertAsked;
        request.nPlacement = 1;
        return true;
    }
    // An empty path acts as a cancelled dialog.
    bool RunImportFileDialog(CDiagramView&, CString& strPath) override
    {
        strPath = path;
        return !path.IsEmpty();
    }
    bool RunImportTypeDialog(CDiagramView&, TextImportRequest& request) override
    {
        ++nTypeAsked;
        // The whole request is replaced by the one the test prepared, not merged with it.
        request = type;
        return true;
    }
    int nConvertAsked = 0;
    int nTypeAsked = 0;
    CString path;
    TextImportRequest type;
};

// Each test gets its own dialogs, element services and fixed day. The view and the services are
// given pointers to the members, so the members have to last until TearDown has taken those
// pointers back.
class DiagramMethodsGuiGantt : public DiagramHarness
{
protected:
    void SetUp() override
    {
        DiagramHarness::SetUp();
        StartAsTheProgram();
        SetElementServices(&m_services);
        CDiagramView::SetDialogs(&m_dialogs);
    }
    void TearDown() override
    {
        PumpPending();
        CUndoStore::WaitForWriters();
        // The dialogs are taken off before the window goes, while the element services stay until
        // the base has finished, so that whatever the window still asks of them while closing is
        // answered.
        CDiagramView::SetDialogs(nullptr);
        DiagramHarness::TearDown();
        SetElementServices(nullptr);
    }
    void Command(UINT nID)
    {
        m_pMain->SendMessage(WM_COMMAND, nID, 0);
        PumpPending();
    }
    CDiagramView& OpenAt100()
    {
        CDiagramView& view = OpenDiagram();
        m_doc->SetPercentage(100);
        m_doc->SetGrid(0, 0, 0, 0, RGB(192, 192, 192));
        m_pDiagram->RedrawAll();
        PumpPending();
        return view;
    }
    COlvoObject* Junction(const char* pszNumber, int x, int y)
    {
        COlvoObject* p = AddElement(JunctionPoint, CRect(x, y, x + 24, y + 24));
        p->SetText(pszNumber);
        return p;
    }
    // Builds one arrow of the diagram: a line linked to both junctions and a work card owned by
    // that line. The duration is given in tenths, so 35 shows as 3.5 in the chart.
    void Task(COlvoObject* pFrom, COlvoObject* pTo, const char* pszName, int nTenths, const char* pszPerson)
    {
        const CRect a = pFrom->GetRect(100, true, false, false, false);
        const CRect b = pTo->GetRect(100, true, false, false, false);
        COlvoObject* pLine = AddElement(ConnectLine, CRect(a.CenterPoint(), b.CenterPoint()));
        pLine->SetLinkFrom(pFrom, 15);
        pLine->SetLinkTo(pTo, 15);
        // The line is laid out again once both ends are linked, as its shape depends on both.
        pLine->RecalcLinkLine();
        // The card is centred over the gap between the junctions. For the first task, the right
        // edge 64 and the left edge 200 give a middle of 132, so the card spans 92 to 172, and 160
        // to 190 down.
        COlvoObject* pCard = AddElement(
            WorkCard, CRect((a.right + b.left) / 2 - 40, a.top - 40, (a.right + b.left) / 2 + 40, a.top - 10));
        pCard->SetOwner(pLine);
        pCard->SetWorkCard(J(pszName), nTenths, J(pszPerson));
    }
    // Looks at the current page only and keeps the page's element order. After a conversion it
    // therefore sees the new page and not the source diagram.
    std::vector<COlvoObject*> OfKind(int nKind)
    {
        std::vector<COlvoObject*> v;
        for (COlvoObject* p = m_doc->GetCurrentPage()->GetFirstObject(); p != nullptr; p = p->GetNext())
            if (p->GetType() == nKind)
                v.push_back(p);
        return v;
    }

    CDiagramElementServices m_services;
    CAnsweringDialogs m_dialogs;
    // Fixes today for the life of the fixture, so a chart and its golden picture do not depend on
    // the day the test runs.
    GanttToday::ScopedToday m_today{COleDateTime(2026, 4, 20, 0, 0, 0)};
};

TEST_F(DiagramMethodsGuiGantt, AnArrowDiagramBecomesAChartOnANewPage)
{
    OpenAt100();
    COlvoObject* j1 = Junction("1", 40, 200);
    COlvoObject* j2 = Junction("2", 200, 200);
    COlvoObject* j3 = Junction("3", 360, 200);
    COlvoObject* j4 = Junction("4", 520, 200);
    Task(j1, j2, "要件の整理", 20, "山田");
    Task(j2, j3, "設計", 35, "佐藤");
    Task(j3, j4, "製作", 50, "鈴木");
    m_doc->DeselectAll();
    m_pDiagram->SyncSelection();
    m_pDiagram->RedrawAll();
    PumpPending();
    SaveShot(Shown(), "gantt-arrow-diagram");

    // Without the start junction selected the command is off and asks nothing.
    Command(ID_CONVERT_ARROW_TO_GANTT);
    // A count of 0 shows that the command stopped before the dialog.
    EXPECT_EQ(m_dialogs.nConvertAsked, 0);
    // The start junction is selected by a real click on its centre: 40 + 12 and 200 + 12 give (52,
    // 212).
    ClickWith(ClientOf(j1->GetRect(100, true, false, false, false).CenterPoint()), Qt::NoModifier);
    ASSERT_TRUE(j1->IsSelected());
    const int nPages = m_doc->GetPageCount();
    Command(ID_CONVERT_ARROW_TO_GANTT);
    EXPECT_EQ(m_dialogs.nConvertAsked, 1);
    ASSERT_EQ(m_doc->GetPageCount(), nPages + 1);
    // The new page comes last, so its index is the earlier page count.
    EXPECT_EQ(m_doc->GetCurrentPageIndex(), nPages);
    EXPECT_EQ(U(m_doc->GetPageName(nPages)), "ガントチャート");
    const std::vector<COlvoObject*> charts = OfKind(Table);
    ASSERT_EQ(charts.size(), 1u);
    COlvoObject* pChart = charts[0];
    EXPECT_TRUE(pChart->IsGanttChart());
    EXPECT_EQ(pChart->GetTableSize(), CSize(9, 23));
    EXPECT_EQ(U(pChart->GetCell(1, 4)->GetText()), "設計");
    // Row 4 is the second task, whose 35 tenths read as 3.5.
    EXPECT_EQ(U(pChart->GetCell(3, 4)->GetText()), "3.5");
    // Row 2 sums the whole plan: 2 + 3.5 + 5 = 10.5.
    EXPECT_EQ(U(pChart->GetCell(3, 2)->GetText()), "10.5");
    EXPECT_EQ(LastUndo(), "図法の変換");
    EXPECT_TRUE(IsShowingWorkCardIds(*m_doc));

    const QImage chart = FreshRender();
    EXPECT_TRUE(MatchesGoldenPicture(chart, kGoldenDir / "gantt-from-arrow-diagram.png", "gantt-from-arrow-diagram"));
    SaveShot(Shown(), "gantt-from-arrow-diagram-window");
}

TEST_F(DiagramMethodsGuiGantt, TheWizardsChartGoesWhereItChose)
{
    OpenAt100();
    // The card keeps page 0 from being empty, so the first empty page is page 1.
    AddElement(Card, CRect(40, 40, 120, 80));
    GanttWizardResult result;
    GanttPlanTask a;
    a.strName = J("準備");
    a.nDuration = 2;
    // Successors and predecessors are indexes into result.tasks, so the link is entered on both
    // sides: task 0 names 1 and task 1 names 0.
    a.successors = {1};
    GanttPlanTask b;
    b.strName = J("実施");
    b.nDuration = 3;
    b.predecessors = {0};
    result.tasks = {a, b};
    // 1: the first empty page, without renaming it.
    result.nPlacement = 1;
    const CString strName = m_doc->GetPageName(1);
    ASSERT_TRUE(m_pDiagram->BuildGanttFromWizard(result));
    EXPECT_EQ(m_doc->GetCurrentPageIndex(), 1);
    EXPECT_EQ(std::string(m_doc->GetPageName(1)), std::string(strName));
    const std::vector<COlvoObject*> charts = OfKind(Table);
    ASSERT_EQ(charts.size(), 1u);
    // The two durations add up to 2 + 3 = 5. They are whole units here, not the tenths that Task
    // uses.
    EXPECT_EQ(U(charts[0]->GetCell(3, 2)->GetText()), "5");
    EXPECT_EQ(LastUndo(), "追加");
    // 2: a new page at the end, under the view's new-page name.
    const int nPages = m_doc->GetPageCount();
    result.nPlacement = 2;
    ASSERT_TRUE(m_pDiagram->BuildGanttFromWizard(result));
    EXPECT_EQ(m_doc->GetPageCount(), nPages + 1);
    EXPECT_EQ(m_doc->GetCurrentPageIndex(), nPages);
}

TEST_F(DiagramMethodsGuiGantt, ATextFileBecomesCardsInOneStep)
{
    OpenAt100();
    // Four lines, one of them blank; with bSkipBlank set, three cards are expected.
    const std::filesystem::path path = scratch.WriteFile("lines.txt", std::string("一行目\n\n二行目\n三行目\n"));
    m_dialogs.path = CString(path.string());
    m_dialogs.type.nKind = Card;
    m_dialogs.type.bSkipBlank = true;
    Command(ID_FILE_IMPORT);
    EXPECT_EQ(m_dialogs.nTypeAsked, 1);
    const std::vector<COlvoObject*> cards = OfKind(Card);
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(U(cards[0]->GetText()), "一行目");
    EXPECT_EQ(U(cards[2]->GetText()), "三行目");
    EXPECT_EQ(LastUndo(), "追加");
    EXPECT_TRUE(m_doc->IsModified());
    SaveShot(Shown(), "import-text-cards-window");

    // A character code page 932 lacks: refused, nothing added.
    const std::filesystem::path bad = scratch.WriteFile("bad.txt", std::string("カード\xF0\x9F\x98\x80\n"));
    m_dialogs.path = CString(bad.string());
    // Counted before the refused import, so that an undo step left behind by it would show.
    const size_t nSteps = UndoNames().size();
    Command(ID_FILE_IMPORT);
    EXPECT_EQ(OfKind(Card).size(), 3u);
    EXPECT_EQ(UndoNames().size(), nSteps);
    EXPECT_FALSE(messages.empty());
}

TEST_F(DiagramMethodsGuiGantt, AnOutlineFillsTheNineCellFrameAndComesBackFromTheExport)
{
    OpenAt100();
    COlvoObject* pTheme = AddElement(Theme, CRect(20, 20, 300, 60));
    pTheme->SetText("old");
    AddElement(Grid, CRect(200, 200, 440, 380));
    // The first line is the theme and 中心 the centre. The eight entries with one tab, A to H, fill
    // the outer cells; A1, with two tabs, belongs one level further down, below A.
    const std::string outline = "テーマ\n手順\n中心\n\tA\n\t\tA1\n\tB\n\tC\n\tD\n\tE\n\tF\n\tG\n\tH\n";
    const std::filesystem::path path = scratch.WriteFile("outline.dvt", outline);
    const int nPages = m_doc->GetPageCount();
    ASSERT_TRUE(m_pDiagram->ImportTextFile(CString(path.string())));
    // With a frame on the page, the outline goes straight in without the question about the kind
    // of element.
    EXPECT_EQ(m_dialogs.nTypeAsked, 0);
    EXPECT_EQ(U(pTheme->GetText()), "テーマ");
    // Four empty pages were there to take the first lower frames.
    EXPECT_GE(m_doc->GetPageCount(), 8);
    // At most one new page for each of the eight outer cells.
    EXPECT_LE(m_doc->GetPageCount(), nPages + 8);
    EXPECT_EQ(m_doc->GetCurrentPageIndex(), 0);
    EXPECT_EQ(LastUndo().empty(), false);

    const std::filesystem::path out = scratch.Root() / "out.dvt";
    ASSERT_TRUE(m_pDiagram->ExportPage(0, CString(out.string())));
    // Read as binary, since the checks below look for the exact CRLF line ends.
    std::ifstream in(out, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string utf8 = U(CString(written.c_str()));
    // A1 directly after A and one tab deeper shows that the export also gathers the text of the
    // lower level.
    for (const char* line : {"中心\r\n", "\tA\r\n\t\tA1\r\n", "\tB\r\n", "\tH\r\n"})
        EXPECT_NE(utf8.find(line), std::string::npos) << line << " in " << utf8;
    SaveShot(Shown(), "import-outline-frame-window");
}

TEST_F(DiagramMethodsGuiGantt, PageFilesGetAPageOfTheirOwnEvenBesideAFrame)
{
    OpenAt100();
    AddElement(Grid, CRect(200, 200, 440, 380));
    // A page template is never read as an outline into the frame; a
    // damaged one is refused and leaves every page as it was.
    const std::filesystem::path path = scratch.WriteFile("page.dvm", std::string("not a template"));
    // The count is taken before the import, so a page added for the damaged file and left behind
    // would be noticed.
    const int nPages = m_doc->GetPageCount();
    EXPECT_FALSE(m_pDiagram->ImportTextFile(CString(path.string())));
    EXPECT_EQ(m_doc->GetPageCount(), nPages);
    EXPECT_EQ(OfKind(Grid).size(), 1u);
    EXPECT_FALSE(messages.empty());
}

} // namespace

} // namespace diagram_methods_gui_gantt_test
