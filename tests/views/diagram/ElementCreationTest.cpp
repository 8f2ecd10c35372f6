// Creating elements with the drawing tools on a real diagram view over a
// real document: the factory's default sizes, placing on the grid, the
// tools' own settings, Gantt charts, the dialog tools and the cut of
// oversized tables.
#include "model/settings/ProgramSettings.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "tests/support/Japanese.h"
#include "tests/views/diagram/DiagramHarness.h"
#include "views/diagram/DiagramDialogs.h"

#include <ostream>
#include <vector>

// Readable rectangles, sizes and points in failure messages.
static void PrintTo(const CRect& rc, std::ostream* os)
{
    *os << "(" << rc.left << ", " << rc.top << ", " << rc.right << ", " << rc.bottom << ")";
}
static void PrintTo(const CSize& size, std::ostream* os)
{
    *os << size.cx << " x " << size.cy;
}
static void PrintTo(const CPoint& pt, std::ostream* os)
{
    *os << "(" << pt.x << ", " << pt.y << ")";
}

namespace
{

using namespace ElementKind;

// What the pointer code asked of the dialogs, with the answers to give.
class CRecordingDialogs : public IDiagramViewDialogs
{
public:
    bool bAnswer = true;
    int nTableRows = 3;
    int nTableCols = 5;
    GanttChartRequest gantt;
    std::vector<std::string> calls;

    bool RunTableDialog(CDiagramView&, int& nRows, int& nCols) override
    {
        calls.push_back("table " + std::to_string(nRows) + "x" + std::to_string(nCols));
        if (bAnswer)
        {
            nRows = nTableRows;
            nCols = nTableCols;
        }
        return bAnswer;
    }
    bool RunGanttDialog(CDiagramView&, GanttChartRequest& request) override
    {
        calls.push_back("gantt " + std::to_string(request.nRows));
        if (bAnswer)
            request = gantt;
        return bAnswer;
    }
    bool RunPageViewDialog(CDiagramView&, COlvoObject& element) override
    {
        calls.push_back("pageview " + std::to_string(element.GetType()));
        return bAnswer;
    }
    bool InsertOleObject(CDiagramView&, CPoint point) override
    {
        calls.push_back("insert " + std::to_string(point.x) + "," + std::to_string(point.y));
        return bAnswer;
    }
};

class ElementCreation : public DiagramHarness
{
protected:
    void SetUp() override
    {
        DiagramHarness::SetUp();
        m_savedInfo = GetProgramSettings().SystemInformation;
    }
    void TearDown() override
    {
        CDiagramView::SetDialogs(nullptr);
        GetProgramSettings().SystemInformation = m_savedInfo;
        DiagramHarness::TearDown();
    }

    static CRect RectOf(const COlvoObject* p) { return CRect(p->m_ObjectData.Rect); }
    // The element's box at 100 %: turnable shapes keep an axis and a height
    // in their record.
    static CRect BoxOf(COlvoObject* p)
    {
        return p->CanRotate(true) ? p->GetRect(100, true, false, false, false) : RectOf(p);
    }

    SystemInformationSettings m_savedInfo;
};

TEST_F(ElementCreation, PlacesTheRectangleByItsGridMode)
{
    CDiagramView& view = OpenDiagram();
    struct Case
    {
        int nMode;
        bool bCentred;
        int nStep;
        CRect expected;
    };
    // A 50 x 30 rectangle at (100, 100); grid unit 0.
    const Case cases[] = {
        {0, true, 1, CRect(75, 85, 125, 115)}, {0, true, 8, CRect(72, 88, 122, 118)},
        {1, true, 8, CRect(78, 88, 128, 118)}, {2, true, 8, CRect(72, 82, 122, 112)},
        {3, true, 8, CRect(78, 82, 128, 112)}, {4, true, 8, CRect(79, 89, 129, 119)},
        {9, true, 8, CRect(75, 85, 125, 115)}, {0, false, 8, CRect(104, 104, 154, 134)},
        {0, true, 0, CRect(75, 85, 125, 115)},
    };
    for (const Case& c : cases)
    {
        COlvoObject e(Rectangle, &m_doc->GetStyleTable());
        e.SetGridMode(c.nMode);
        view.PlaceObjectRect(&e, 100, 100, 50, 30, 0, c.nStep, c.bCentred);
        EXPECT_EQ(BoxOf(&e), c.expected) << "mode " << c.nMode << " step " << c.nStep << " centred " << c.bCentred;
    }
    // The 64 x 64 click at (100, 100) with step 8: (68, 68) snaps to (72, 72).
    COlvoObject e(Rectangle, &m_doc->GetStyleTable());
    view.PlaceObjectRect(&e, 100, 100, 64, 64, 0, 8, true);
    EXPECT_EQ(BoxOf(&e), CRect(72, 72, 136, 136));
}

TEST_F(ElementCreation, GivesEachKindItsDefaultSize)
{
    CDiagramView& view = OpenDiagram();
    struct Case
    {
        int nKind;
        CSize size;
    };
    const Case cases[] = {
        {Rectangle, CSize(64, 64)},  {Ellipse, CSize(64, 64)},
        {PictureBox, CSize(64, 64)}, {CauseEffect, CSize(64, 0)},
        {Line, CSize(64, 0)},        {ConnectLine, CSize(64, 0)},
        {VertBrace, CSize(8, 64)},   {VertSquareBracket, CSize(4, 64)},
        {HorzBrace, CSize(64, 8)},   {HorzSquareBracket, CSize(64, 4)},
        {FileIcon, CSize(32, 32)},   {JunctionPoint, CSize(32, 32)},
        {Grid, CSize(279, 180)},     {QRCode, CSize(64, 64)},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<COlvoObject> p(view.CreateObjectOfKind(c.nKind, 200, 300, 1, 1, false));
        ASSERT_NE(p, nullptr) << c.nKind;
        EXPECT_EQ(p->GetType(), c.nKind);
        const CRect rc = BoxOf(p.get());
        EXPECT_EQ(CSize(std::abs(rc.Width()), std::abs(rc.Height())), c.size) << "kind " << c.nKind;
        // The model places a file icon by its drawn box, which its frame
        // makes larger than its record.
        if (c.nKind != FileIcon)
        {
            EXPECT_EQ(rc.TopLeft(), CPoint(200, 300)) << "kind " << c.nKind;
        }
        EXPECT_EQ(p->GetID(), 0u) << "not on the page yet";
    }
    EXPECT_EQ(m_doc->GetObjectCount(), 0);

    // A table of 3 columns and 2 rows, centred on the point.
    std::unique_ptr<COlvoObject> table(view.CreateObjectOfKind(Table, 200, 300, 3, 2, true));
    EXPECT_EQ(table->GetTableSize(), CSize(3, 2));
    EXPECT_EQ(RectOf(table.get()), CRect(200 - 96, 300 - 24, 200 + 96, 300 + 24));

    std::unique_ptr<COlvoObject> junction(view.CreateObjectOfKind(JunctionPoint, 0, 0, 1, 1, false));
    EXPECT_EQ(junction->GetGridMode(), 4);
    std::unique_ptr<COlvoObject> work(view.CreateObjectOfKind(WorkCard, 0, 0, 1, 1, false));
    int nHorz = 0;
    int nVert = 0;
    work->GetAlignment(nHorz, nVert);
    EXPECT_EQ(CPoint(nHorz, nVert), CPoint(1, 1));

    // A card is as large as its text for the profile's characters and lines.
    GetProgramSettings().SystemInformation.CardCharCount = 10;
    GetProgramSettings().SystemInformation.CardLineCount = 2;
    std::unique_ptr<COlvoObject> card(view.CreateObjectOfKind(Card, 0, 0, 1, 1, false));
    EXPECT_EQ(card->GetCardCharLineCount(), CSize(10, 2));
    EXPECT_EQ(RectOf(card.get()).Size(), card->GetCardTextSize(100));
}

TEST_F(ElementCreation, GivesEachToolItsSettings)
{
    CDiagramView& view = OpenDiagram();
    struct Case
    {
        UINT nTool;
        int nKind;
        int nWidth;
        int nBrush; // -1: not looked at
        int nLinkType;
        BOOL bAuto;
    };
    const Case cases[] = {
        {32792, Line, 2, -1, 0, 1},        {33431, ConnectLine, 2, -1, 1, 1}, {33471, ConnectLine, 2, -1, 3, 1},
        {33160, ConnectLine, 0, -1, 1, 1}, {33470, ConnectLine, 0, -1, 3, 1}, {32791, ConnectLine, 0, -1, 0, 1},
        {32790, Line, 0, -1, 0, 0},        {32793, FactorLine, 1, 2, 0, 0},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<COlvoObject> p(view.CreateObjectForToolAt(c.nTool, 50, 50, false));
        ASSERT_NE(p, nullptr) << c.nTool;
        EXPECT_EQ(p->GetType(), c.nKind) << c.nTool;
        EXPECT_EQ(p->GetFigureWidth(), c.nWidth) << c.nTool;
        if (c.nBrush >= 0)
        {
            EXPECT_EQ(p->GetFigureBrush(), c.nBrush) << c.nTool;
        }
        EXPECT_EQ(p->GetLinkType(), c.nLinkType) << c.nTool;
        EXPECT_EQ(p->GetLinkFromAuto(), c.bAuto) << c.nTool;
    }
    EXPECT_EQ(view.CreateObjectForToolAt(32771, 0, 0, false), nullptr) << "the selection tool makes nothing";

    // The theme takes the page's theme, or the document's title without one.
    m_doc->SetTitle("Quarterly plan");
    m_doc->SetPageStepName("Step A");
    std::unique_ptr<COlvoObject> theme(view.CreateObjectForToolAt(32778, 0, 0, false));
    EXPECT_STREQ(theme->GetText(), "Quarterly plan");
    EXPECT_STREQ(theme->GetStepName(), "Step A");
    m_doc->SetPageTheme("Page theme");
    theme.reset(view.CreateObjectForToolAt(32778, 0, 0, false));
    EXPECT_STREQ(theme->GetText(), "Page theme");
}

TEST_F(ElementCreation, CutsTableCountsToTheModelsCells)
{
    struct Case
    {
        int nCols;
        int nRows;
        CSize expected;
    };
    const Case cases[] = {
        {3, 4, CSize(3, 4)},         {0, 0, CSize(1, 1)},         {200, 200, CSize(200, 163)},
        {40000, 1, CSize(32767, 1)}, {181, 181, CSize(181, 181)}, {1, 40000, CSize(1, 32767)},
    };
    for (const Case& c : cases)
    {
        int nCols = c.nCols;
        int nRows = c.nRows;
        CDiagramView::FitTableCellCount(nCols, nRows);
        EXPECT_EQ(CSize(nCols, nRows), c.expected) << c.nCols << " x " << c.nRows;
        EXPECT_LE(static_cast<long long>(nCols) * nRows, 32767);
    }
    CDiagramView& view = OpenDiagram();
    std::unique_ptr<COlvoObject> table(view.CreateObjectOfKind(Table, 0, 0, 300, 300, false));
    EXPECT_EQ(table->GetTableSize(), CSize(300, 109));
}

TEST_F(ElementCreation, MakesGanttChartsOfNineColumns)
{
    CDiagramView& view = OpenDiagram();
    COlvoObject* pChart = view.CreateGanttChart(CRect(10, 20, 900, 400), 5, 0);
    ASSERT_NE(pChart, nullptr);
    EXPECT_EQ(pChart->GetType(), Table);
    EXPECT_TRUE(pChart->IsGanttChart());
    EXPECT_EQ(pChart->GetTableSize(), CSize(9, 8));
    EXPECT_EQ(m_doc->GetLastObject(), pChart);
    EXPECT_EQ(U(pChart->GetStyleName(true)), "ガントチャート");
    EXPECT_NE(pChart->GetCellAt(9 * 8 - 1), nullptr);
}

TEST_F(ElementCreation, GreysTheDialogToolsWithoutDialogs)
{
    CDiagramView& view = OpenDiagram();
    const auto enabled = [&view](UINT nID) {
        CCmdUI ui;
        ui.m_nID = nID;
        ui.DoUpdate(&view, FALSE);
        return ui.m_bEnabled != FALSE;
    };
    CRecordingDialogs dialogs;
    for (UINT nID : {33513u, 32801u, 33564u})
    {
        CDiagramView::SetDialogs(nullptr);
        EXPECT_FALSE(enabled(nID)) << nID;
        CDiagramView::SetDialogs(&dialogs);
        EXPECT_TRUE(enabled(nID)) << nID;
    }
}

} // namespace
