// Creating elements with the drawing tools on a real diagram view over a
// real document: the factory's default sizes, placing on the grid, the
// tools' own settings, Gantt charts, the dialog tools and the cut of
// oversized tables.
#include "foundation/files/TempFiles.h"
#include "foundation/image/BitmapDC.h"
#include "model/settings/ProgramSettings.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "tests/support/GeometryText.h"
#include "tests/support/GoldenPicture.h"
#include "tests/support/Japanese.h"
#include "tests/support/ModalDialog.h"
#include "tests/views/diagram/DiagramHarness.h"
#include "views/diagram/DiagramDialogs.h"
#include "views/diagram/DiagramElementServices.h"

#include <cmath>
#include <filesystem>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace element_creation_test
{

namespace
{

using namespace ElementKind;

// Creates diagram elements in two ways: by calling the view's factory and placement functions
// directly, and by choosing a tool through its command and sending mouse input to the view. Input
// tests open the view, choose a tool, then press, move and release at document points that At
// turns into client pixels. An element being made stays in the static pointer state until it is
// finished, and then joins the document's list. The results are read from that list, the undo
// names, the pointer state and pictures of the drawing area. The installed dialogs and the program
// settings are shared as well, so TearDown puts them back.
const std::filesystem::path kGoldenDir = std::filesystem::path(TIVANE_FIXTURES) / "diagram-golden";

// Rectangles are compared as text such as (72, 72, 136, 136), so a failed check prints all four
// edges.
std::string S(const CRect& rc)
{
    return "(" + std::to_string(rc.left) + ", " + std::to_string(rc.top) + ", " + std::to_string(rc.right) + ", " +
           std::to_string(rc.bottom) + ")";
}

// What the pointer code asked of the dialogs, with the answers to give.
class CRecordingDialogs : public IDiagramViewDialogs
{
public:
    // The answer of the table, Gantt and page view dialogs; the insert sheet does not look at it.
    bool bAnswer = true;
    // Rows and columns differ, so a table made with the two swapped would fail its check.
    int nTableRows = 3;
    int nTableCols = 5;
    GanttChartRequest gantt;
    // Calls are logged in order and never cleared here; a test that runs several cases empties the
    // list between them.
    std::vector<std::string> calls;

    bool RunTableDialog(CDiagramView&, int& nRows, int& nCols) override
    {
        // Logged before the answer overwrites the counts, so the entry holds what the view
        // offered, rows first.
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
        // This is the row count the view proposes, not the one handed back.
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
    bool RunInsertObjectSheet(CDiagramView&, bool bFromTool, InsertObjectChoice&) override
    {
        calls.push_back(bFromTool ? "insert from tool" : "insert");
        // This sheet is cancelled whatever bAnswer says, so the choice is left unfilled.
        return false;
    }
};

class ElementCreation : public DiagramHarness
{
protected:
    void SetUp() override
    {
        DiagramHarness::SetUp();
        // New elements open their editors.
        SetElementServices(&m_editors);
        // The settings belong to the whole process, and tests here change the card size and
        // AutoReturn; TearDown writes the copy back.
        m_savedInfo = GetProgramSettings().SystemInformation;
        // The process keeps the temporary folder of its first test, whose
        // scratch folder is gone; the undo steps need it back.
        const std::filesystem::path temp(GetTempFolder().GetString());
        // Does nothing when the folder is already there.
        std::filesystem::create_directories(temp);
        // Replaces the folder's permissions: full access for the owner and none for others.
        std::filesystem::permissions(temp, std::filesystem::perms::owner_all);
    }
    // The order matters: an open edit is ended while the view and its editors still exist, the
    // dialogs and settings are put back, and the harness is taken down after that.
    void TearDown() override
    {
        // An edit a test leaves open closes as the user's next click would
        // close it, editor and all.
        if (m_pDiagram != nullptr && m_pDiagram->GetSafeHwnd() != nullptr)
            m_pDiagram->EndInPlaceEdit(false);
        // The recording dialogs are locals of the test body and are gone by now, so the view must
        // not keep its pointer to them.
        CDiagramView::SetDialogs(nullptr);
        GetProgramSettings().SystemInformation = m_savedInfo;
        DiagramHarness::TearDown();
        COlvoObject::ResetEditState();
    }

    // The rectangle as stored in the element's record, in document units and independent of the
    // zoom.
    static CRect RectOf(const COlvoObject* p) { return CRect(p->m_ObjectData.Rect); }
    // The element's box at 100 %: turnable shapes keep an axis and a height
    // in their record.
    static CRect BoxOf(COlvoObject* p)
    {
        return p->CanRotate(true) ? p->GetRect(100, true, false, false, false) : RectOf(p);
    }

    // The tool chosen as its command chooses it.
    void Tool(UINT nTool)
    {
        // Sent rather than posted, so the tool is chosen on return; pumping then handles the
        // events this left waiting.
        m_pDiagram->SendMessage(WM_COMMAND, MAKEWPARAM(nTool, 0), 0);
        PumpPending();
    }
    // Client pixels of a point in document units.
    CPoint At(CPoint ptDoc) const
    {
        // Scales first, then takes off the scroll position, which is in zoomed pixels. At 7 % the
        // document value 2000 becomes 140 pixels before scrolling; fractions are cut off.
        const int nZoom = m_pDiagram->GetZoom();
        return CPoint(ptDoc.x * nZoom / 100, ptDoc.y * nZoom / 100) - m_pDiagram->GetScrollPosition();
    }
    // A move with the button held through the view's own move handler.
    void CreateMove(CPoint ptDoc, UINT nKeys = 0)
    {
        // The mouse events carry Qt modifiers, so the Windows key flags are translated; flags
        // other than Ctrl and Shift are ignored.
        Qt::KeyboardModifiers mods;
        if ((nKeys & MK_CONTROL) != 0)
            mods |= Qt::ControlModifier;
        if ((nKeys & MK_SHIFT) != 0)
            mods |= Qt::ShiftModifier;
        MoveHeldWith(At(ptDoc), mods);
    }
    void Click(CPoint ptDoc)
    {
        // Press and release at one point with no move between them, so no drag can start.
        Press(At(ptDoc));
        Release(At(ptDoc));
        PumpPending();
    }
    // A press, moves past the drag distance and on to the end, a release.
    void CreateDrag(CPoint from, CPoint to, UINT nKeys = 0)
    {
        Press(At(from));
        const int n = 8;
        // Multiplying before dividing makes the last step land on the end itself. From 100 to 203
        // the first step is 100 + 103 / 8 = 112 and the eighth is 203.
        for (int i = 1; i <= n; ++i)
            CreateMove(CPoint(from.x + (to.x - from.x) * i / n, from.y + (to.y - from.y) * i / n), nKeys);
        Release(At(to));
        PumpPending();
    }
    // Point input: a click at the first point, then a move to each further
    // point and a click there.
    void ClickPoints(const std::vector<CPoint>& points)
    {
        for (size_t i = 0; i < points.size(); ++i)
        {
            // The first point starts the input, so there is nothing to move from yet.
            if (i > 0)
                CreateMove(points[i]);
            Click(points[i]);
        }
    }
    void DoubleClick(CPoint ptDoc)
    {
        // A user's double click brings an ordinary press and release before this event. Leaving
        // them out means no extra point is clicked at this place, which the point counts in the
        // tests rely on.
        SendMouse(ViewWidget(), QEvent::MouseButtonDblClick, QPoint(At(ptDoc).x, At(ptDoc).y), Qt::LeftButton,
                  Qt::LeftButton);
        Release(At(ptDoc));
        PumpPending();
    }
    // Snapping on with a step of 8 units.
    void GridOfEight() { m_doc->SetGrid(1, 0, 0, 1, RGB(0, 255, 0)); }

    // The drawing area of the work buffer.
    QImage WorkBufferPicture() const
    {
        // Reads the shared work buffer without handling pending events first, so a frame composed
        // during a drag is caught before a paint can replace it. RGB32 leaves transparency out of
        // the comparison.
        CRect rc;
        m_pDiagram->GetDrawingRect(&rc);
        const QImage* pPixels = CDiagramDrawState::Get().pWork->GetPixels();
        return pPixels->copy(QRect(rc.left, rc.top, rc.Width(), rc.Height())).convertToFormat(QImage::Format_RGB32);
    }

    std::vector<COlvoObject*> Elements() const
    {
        std::vector<COlvoObject*> out;
        // Follows the document's own order, in which a finished element comes last; tests
        // therefore take the newest one from the back. An element still being made is not in it.
        for (COlvoObject* p = m_doc->GetFirstObject(); p != nullptr; p = p->GetNext())
            out.push_back(p);
        return out;
    }

    // The view opened at the zoom.
    CDiagramView& Open(CSize client = CSize(800, 600), int nZoom = 100)
    {
        // The display basis and zoom are set before the view opens, and the check below makes sure
        // the view took the zoom over.
        m_doc->SetDisplayBasis(0);
        m_doc->SetPercentage(nZoom);
        CDiagramView& view = OpenDiagram(client);
        EXPECT_EQ(view.GetZoom(), nZoom);
        // The page's top-left corner in view.
        for (bool bVertical : {false, true})
        {
            // The lowest position is asked of each scroll bar instead of being assumed to be 0.
            SCROLLINFO si{};
            view.GetScrollBarInfo(bVertical, &si);
            view.SetScrollPosition(bVertical, si.nMin, true);
        }
        PumpPending();
        return view;
    }

    // The copy of the process-wide settings taken in SetUp.
    SystemInformationSettings m_savedInfo;
    // SetElementServices is given this object's address; as a member of the fixture it outlives
    // the edit that TearDown ends.
    CDiagramElementServices m_editors;
};

TEST_F(ElementCreation, PlacesTheRectangleByItsGridMode)
{
    CDiagramView& view = Open();
    struct Case
    {
        // Which part of the box is put on the grid. Centred, the box starts at (75, 85) and ends
        // at (125, 115). Mode 0 snaps left and top to 72 and 88, mode 1 right and top to 128 and
        // 88, mode 2 left and bottom to 72 and 112, mode 3 right and bottom, and mode 4 the centre
        // to (104, 104), giving (79, 89). Mode 9 does not snap.
        int nMode;
        bool bCentred;
        // Snapping goes to the nearest multiple, and a half goes up: 100 / 8 = 12.5 becomes 104.
        // Steps 0 and 1 leave the box where it is.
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
        // A fresh element for each case, never added to the document, so no earlier mode or
        // position carries over.
        COlvoObject e(Rectangle, &m_doc->GetStyleTable());
        e.SetGridMode(c.nMode);
        view.PlaceObjectRect(&e, 100, 100, 50, 30, 0, c.nStep, c.bCentred);
        EXPECT_EQ(S(BoxOf(&e)), S(c.expected))
            << "mode " << c.nMode << " step " << c.nStep << " centred " << c.bCentred;
    }
    // The 64 x 64 click at (100, 100) with step 8: (68, 68) snaps to (72, 72).
    COlvoObject e(Rectangle, &m_doc->GetStyleTable());
    view.PlaceObjectRect(&e, 100, 100, 64, 64, 0, 8, true);
    EXPECT_EQ(S(BoxOf(&e)), S(CRect(72, 72, 136, 136)));
}

TEST_F(ElementCreation, GivesEachKindItsDefaultSize)
{
    CDiagramView& view = Open();
    struct Case
    {
        // Sizes are width by height at 100 %. The line kinds have no height, because their default
        // runs level.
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
        // The factory hands over an element that is not on the page, so the caller owns it and
        // must delete it. The two ones are the column and row counts, which matter for tables;
        // false puts the top left corner on the point.
        std::unique_ptr<COlvoObject> p(view.CreateObjectOfKind(c.nKind, 200, 300, 1, 1, false));
        ASSERT_NE(p, nullptr) << c.nKind;
        EXPECT_EQ(p->GetType(), c.nKind);
        const CRect rc = BoxOf(p.get());
        // A line's box may run backwards, so the absolute sizes are compared.
        EXPECT_EQ(CSize(std::abs(rc.Width()), std::abs(rc.Height())), c.size) << "kind " << c.nKind;
        // The model places a file icon by its drawn box, which its frame
        // makes larger than its record.
        if (c.nKind != FileIcon)
        {
            EXPECT_EQ(rc.TopLeft(), CPoint(200, 300)) << "kind " << c.nKind;
        }
        EXPECT_EQ(p->GetID(), 0u) << "not on the page yet";
    }
    // None of the elements made above reached the document's list.
    EXPECT_EQ(m_doc->GetObjectCount(), 0);

    // A table of 3 columns and 2 rows, centred on the point.
    std::unique_ptr<COlvoObject> table(view.CreateObjectOfKind(Table, 200, 300, 3, 2, true));
    EXPECT_EQ(table->GetTableSize(), CSize(3, 2));
    // A column is 64 wide and a row 24 high by default: 3 x 64 = 192 and 2 x 24 = 48, half of each
    // on either side of the point.
    EXPECT_EQ(S(RectOf(table.get())), S(CRect(200 - 96, 300 - 24, 200 + 96, 300 + 24)));

    std::unique_ptr<COlvoObject> junction(view.CreateObjectOfKind(JunctionPoint, 0, 0, 1, 1, false));
    // Mode 4 puts the centre on the grid, as the placement test shows.
    EXPECT_EQ(junction->GetGridMode(), 4);
    std::unique_ptr<COlvoObject> work(view.CreateObjectOfKind(WorkCard, 0, 0, 1, 1, false));
    int nHorz = 0;
    int nVert = 0;
    work->GetAlignment(nHorz, nVert);
    EXPECT_EQ(CPoint(nHorz, nVert), CPoint(1, 1));

    // A card is as large as its text for the profile's characters and lines.
    GetProgramSettings().SystemInformation.CardCharCount = 10;
    // The counts are read when the card is made, so they have to be set before the factory is
    // called.
    GetProgramSettings().SystemInformation.CardLineCount = 2;
    std::unique_ptr<COlvoObject> card(view.CreateObjectOfKind(Card, 0, 0, 1, 1, false));
    EXPECT_EQ(card->GetCardCharLineCount(), CSize(10, 2));
    EXPECT_EQ(RectOf(card.get()).Size(), card->GetCardTextSize(100));
}

TEST_F(ElementCreation, GivesEachToolItsSettings)
{
    CDiagramView& view = Open();
    struct Case
    {
        UINT nTool;
        int nKind;
        int nWidth;
        // Looked at for the factor line alone.
        int nBrush; // -1: not looked at
        int nLinkType;
        // Two tools can make the same kind and differ just in these settings: 32792 and 32790 both
        // make a line, but the first has width 2 and an automatic link start, the second width 0
        // and none.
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
    // The page has no theme yet at this point, so the title is what the new element must show.
    m_doc->SetPageStepName("Step A");
    std::unique_ptr<COlvoObject> theme(view.CreateObjectForToolAt(32778, 0, 0, false));
    EXPECT_STREQ(theme->GetText(), "Quarterly plan");
    EXPECT_STREQ(theme->GetStepName(), "Step A");
    m_doc->SetPageTheme("Page theme");
    // The reset deletes the first theme element before the new one is checked.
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
    // The columns are kept and the rows cut until the product is at most 32767. For 200 x 200 that
    // is 32767 / 200 = 163 rows, or 32600 cells; 181 x 181 = 32761 fits as it is. A count of 0
    // becomes 1, and a single count above the limit is cut to it.
    const Case cases[] = {
        {3, 4, CSize(3, 4)},         {0, 0, CSize(1, 1)},         {200, 200, CSize(200, 163)},
        {40000, 1, CSize(32767, 1)}, {181, 181, CSize(181, 181)}, {1, 40000, CSize(1, 32767)},
    };
    for (const Case& c : cases)
    {
        int nCols = c.nCols;
        int nRows = c.nRows;
        // Both counts are changed in place, so the case's own values are copied first and stay
        // readable in the messages.
        CDiagramView::FitTableCellCount(nCols, nRows);
        EXPECT_EQ(CSize(nCols, nRows), c.expected) << c.nCols << " x " << c.nRows;
        EXPECT_LE(static_cast<long long>(nCols) * nRows, 32767);
    }
    CDiagramView& view = Open();
    std::unique_ptr<COlvoObject> table(view.CreateObjectOfKind(Table, 0, 0, 300, 300, false));
    // The factory applies the same cut: 300 x 109 = 32700 cells, while one more row would make
    // 33000.
    EXPECT_EQ(table->GetTableSize(), CSize(300, 109));
}

TEST_F(ElementCreation, MakesGanttChartsOfNineColumns)
{
    CDiagramView& view = Open();
    // Unlike CreateObjectOfKind, this puts the chart on the page at once, so the document owns it
    // and the test must not delete it.
    COlvoObject* pChart = view.CreateGanttChart(CRect(10, 20, 900, 400), 5, 0);
    ASSERT_NE(pChart, nullptr);
    EXPECT_EQ(pChart->GetType(), Table);
    EXPECT_TRUE(pChart->IsGanttChart());
    // Five rows asked for give eight in the table, three more than the request.
    EXPECT_EQ(pChart->GetTableSize(), CSize(9, 8));
    EXPECT_EQ(m_doc->GetLastObject(), pChart);
    EXPECT_EQ(U(pChart->GetStyleName(true)), "ガントチャート");
    // Cells are numbered from 0 through the whole table, so the last of 72 is 71.
    EXPECT_NE(pChart->GetCellAt(9 * 8 - 1), nullptr);
}

TEST_F(ElementCreation, GreysTheDialogToolsWithoutDialogs)
{
    CDiagramView& view = Open();
    // Asks the view's update handler as a menu would. FALSE means a command is not greyed merely
    // for having no handler, so a greyed result comes from the handler itself.
    const auto enabled = [&view](UINT nID) {
        CCmdUI ui;
        ui.m_nID = nID;
        ui.DoUpdate(&view, FALSE);
        return ui.m_bEnabled != FALSE;
    };
    CRecordingDialogs dialogs;
    for (UINT nID : {33513u, 32801u, 33564u})
    {
        // The pointer is switched for each command in turn, which shows that the state follows the
        // installed dialogs at once.
        CDiagramView::SetDialogs(nullptr);
        EXPECT_FALSE(enabled(nID)) << nID;
        CDiagramView::SetDialogs(&dialogs);
        EXPECT_TRUE(enabled(nID)) << nID;
    }
}

TEST_F(ElementCreation, ClickMakesTheDefaultSizeOnTheGrid)
{
    Open();
    GridOfEight();
    Tool(32785);
    Click(CPoint(100, 100));
    const std::vector<COlvoObject*> elements = Elements();
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0]->GetType(), Rectangle);
    EXPECT_EQ(S(BoxOf(elements[0])), S(CRect(72, 72, 136, 136)));
    EXPECT_EQ(LastUndo(), "追加");
    EXPECT_TRUE(m_doc->IsModified());
    // The finished element belongs to the document now; the pointer state must have let go of it,
    // and of the mouse capture.
    EXPECT_EQ(CDiagramView::Pointer().pNew, nullptr);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(ElementCreation, DraggedBoxesFollowTheirKindsRules)
{
    Open();
    struct Case
    {
        // The frame tool has a least size of 16, kept on the side the drag went to: 5 units left
        // of 100 gives 84 to 100. A side that is long enough stays, as the 40 in the upward case.
        // The QR code is square by its longer side, 80 for a drag of 80 x 30, with or without
        // Ctrl; the ellipse becomes a circle only with Ctrl.
        const char* name;
        UINT nTool;
        CPoint from;
        CPoint to;
        UINT nKeys;
        CRect expected; // the box at 100 %
    };
    const Case cases[] = {
        {"frame 5 right", 32800, CPoint(100, 100), CPoint(105, 105), 0, CRect(100, 100, 116, 116)},
        {"frame 5 left", 32800, CPoint(100, 100), CPoint(95, 105), 0, CRect(84, 100, 100, 116)},
        {"frame 5 up", 32800, CPoint(100, 100), CPoint(140, 95), 0, CRect(100, 84, 140, 100)},
        {"qr code", 33512, CPoint(100, 100), CPoint(180, 130), 0, CRect(100, 100, 180, 180)},
        {"qr code ctrl", 33512, CPoint(100, 100), CPoint(130, 40), MK_CONTROL, CRect(100, 40, 160, 100)},
        {"ellipse ctrl", 32787, CPoint(100, 100), CPoint(150, 120), MK_CONTROL, CRect(100, 100, 150, 150)},
        {"ellipse", 32787, CPoint(100, 100), CPoint(150, 120), 0, CRect(100, 100, 150, 120)},
    };
    for (const Case& c : cases)
    {
        Tool(c.nTool);
        // Elements of earlier cases stay on the page, so the count is compared with the one
        // before.
        const size_t nBefore = Elements().size();
        // A new QR code opens its dialog.
        if (c.nTool == 33512)
            WhenDialogShown(nullptr, [](CDialog& dlg) { ClickItem(dlg, IDCANCEL); });
        // Past the drag distance first, then to the end.
        Press(At(c.from));
        // Some ends lie just 5 pixels from the start, too near to begin a drag by themselves. This
        // first move begins it, and the next brings the box back to its real end.
        CreateMove(CPoint(c.from.x + 60, c.from.y + 60), c.nKeys);
        CreateMove(c.to, c.nKeys);
        Release(At(c.to));
        PumpPending();
        const std::vector<COlvoObject*> elements = Elements();
        ASSERT_EQ(elements.size(), nBefore + 1) << c.name;
        EXPECT_EQ(S(BoxOf(elements.back())), S(c.expected)) << c.name;
        // A new frame's text is being typed: done with it.
        m_pDiagram->EndInPlaceEdit(true);
    }
}

TEST_F(ElementCreation, FactorLinesTurnBy22AndAHalfDegreesOrSnapWithCtrl)
{
    Open();
    GridOfEight();
    Tool(32793);
    CreateDrag(CPoint(100, 100), CPoint(203, 141));
    COlvoObject* pLine = Elements().back();
    ASSERT_EQ(pLine->GetType(), FactorLine);
    CRect rc = RectOf(pLine);
    // The start snaps to the grid of 8 in both directions, 100 to 104.
    EXPECT_EQ(rc.TopLeft(), CPoint(104, 104));
    const double dDegrees = std::atan2(rc.bottom - rc.top, rc.right - rc.left) * 180 / std::numbers::pi;
    // The drag itself runs at about 21 degrees and is turned to the nearest step. The end is kept
    // in whole units, and on a line about 100 long one unit is roughly half a degree, hence the
    // tolerance.
    EXPECT_NEAR(dDegrees, 22.5, 0.7);

    // The tool is still chosen after the first line, so no command is sent again.
    CreateDrag(CPoint(100, 300), CPoint(203, 341), MK_CONTROL);
    rc = RectOf(Elements().back());
    // With Ctrl the end goes to the nearest grid point, 203 to 200 and 341 to 344, and the angle
    // is left as it falls.
    EXPECT_EQ(S(rc), S(CRect(104, 304, 200, 344))) << "the end on the grid only";
}

TEST_F(ElementCreation, TablesTakeTheirCountsFromTheDrag)
{
    Open();
    struct Case
    {
        CPoint to;
        CSize counts; // columns x rows
    };
    // The dragged box is divided by the default cell of 64 x 24: 200 / 64 gives 3 columns and 100
    // / 24 gives 4 rows. A box of 10 x 10 holds no full cell and still makes one.
    const Case cases[] = {{CPoint(300, 200), CSize(3, 4)}, {CPoint(110, 110), CSize(1, 1)}};
    for (const Case& c : cases)
    {
        Tool(32804);
        Press(At(CPoint(100, 100)));
        CreateMove(CPoint(160, 160));
        CreateMove(c.to);
        // The label exists only while the table is being dragged, so it has to be read before the
        // release.
        COlvoObject* pLabel = m_pDiagram->GetSizeLabel();
        ASSERT_NE(pLabel, nullptr);
        CString expected;
        // The text names rows before columns, the reverse of the CSize order. The casts give the
        // format's variable arguments plain ints.
        expected.Format(LoadProgramString(40307), static_cast<int>(c.counts.cy), static_cast<int>(c.counts.cx));
        EXPECT_STREQ(pLabel->GetText(), expected);
        // The label stands 32 pixels right of and below the pointer.
        EXPECT_EQ(CRect(pLabel->m_ObjectData.Rect).TopLeft(),
                  At(c.to) + m_pDiagram->GetScrollPosition() + CSize(32, 32));
        Release(At(c.to));
        PumpPending();
        EXPECT_EQ(Elements().back()->GetTableSize(), c.counts);
        EXPECT_EQ(m_pDiagram->GetSizeLabel(), nullptr);
    }
}

TEST_F(ElementCreation, ATableDraggedAtALowZoomKeepsToTheModelsCells)
{
    // At 7 % a small stretch of the window covers a large part of the page, so a drag inside the
    // view can ask for more cells than a table may hold.
    Open(CSize(1400, 1000), 7);
    Tool(32804);
    Press(At(CPoint(0, 0)));
    CreateMove(CPoint(2000, 2000));
    // Well inside the drawing area, away from the edges that scroll.
    CRect rcDraw;
    m_pDiagram->GetDrawingRect(&rcDraw);
    // Given in client pixels directly, because the end is chosen by the window's size and not by a
    // place on the page.
    MoveHeldWith(CPoint(rcDraw.right - 40, rcDraw.bottom - 40), Qt::NoModifier);
    COlvoObject* pTable = CDiagramView::Pointer().pNew;
    ASSERT_NE(pTable, nullptr);
    // More cells asked for than the model holds; the rows are cut.
    const CSize counts = pTable->GetTableSize();
    EXPECT_GT(counts.cx, 100);
    // The right side is the row count the drag asks for: pixels below the page's origin, turned
    // into document units by 100 / 7, divided by the row height of 24.
    EXPECT_LT(counts.cy, (rcDraw.bottom - 40 - At(CPoint(0, 0)).y) * 100 / 7 / 24);
    // The columns stay as dragged and the rows are the most that fit beside them.
    EXPECT_EQ(counts.cy, 32767 / counts.cx);
    CString expected;
    expected.Format(LoadProgramString(40307), static_cast<int>(counts.cy), static_cast<int>(counts.cx));
    EXPECT_STREQ(m_pDiagram->GetSizeLabel()->GetText(), expected);
    // The capture lost ends the creation: nothing reaches the page.
    m_pDiagram->FinishPointInput();
    EXPECT_EQ(CDiagramView::Pointer().pNew, nullptr);
    EXPECT_TRUE(Elements().empty());
}

TEST_F(ElementCreation, AutoReturnChoosesTheNextTool)
{
    Open();
    struct Case
    {
        // With 0 the rectangle tool stays chosen while the theme tool gives way to the selection
        // tool, 32771. With 1 both go on to the text tool, 32772, and with 2 the rectangle tool
        // returns to the selection tool.
        int nAutoReturn;
        UINT nTool;
        UINT nAfter;
    };
    const Case cases[] = {
        {0, 32785, 32785}, {0, 32778, 32771}, {1, 32785, 32772}, {2, 32785, 32771}, {1, 32778, 32772},
    };
    int x = 100;
    for (const Case& c : cases)
    {
        GetProgramSettings().SystemInformation.AutoReturn = c.nAutoReturn;
        Tool(c.nTool);
        Click(CPoint(x, 400));
        // Moves on so that the next case clicks at another place.
        x += 100;
        EXPECT_EQ(m_pDiagram->GetCurrentTool(), c.nAfter) << c.nAutoReturn << " after " << c.nTool;
    }
}

TEST_F(ElementCreation, PolygonClosesOnlyNearItsFirstPoint)
{
    Open();
    Tool(32795);
    ClickPoints({CPoint(100, 100), CPoint(200, 100), CPoint(150, 200)});
    // A reference to the shared state, so the checks further down see it change as the input goes
    // on.
    PointerState& ps = CDiagramView::Pointer();
    ASSERT_NE(ps.pNew, nullptr);
    EXPECT_EQ(ps.pNew->GetPointCount(), 3);
    EXPECT_TRUE(m_pDiagram->IsPointInputActive());
    EXPECT_TRUE(Elements().empty());

    // Five pixels off the first point: the press does nothing, the release
    // adds the point.
    CreateMove(CPoint(105, 100));
    // The press alone must not end the input, so the state is looked at before the release as
    // well.
    Press(At(CPoint(105, 100)));
    EXPECT_NE(ps.pNew, nullptr);
    Release(At(CPoint(105, 100)));
    EXPECT_EQ(ps.pNew->GetPointCount(), 4);

    // Four pixels off it closes the polygon.
    Press(At(CPoint(96, 104)));
    // Four pixels away in both directions is still near enough, where five in one was not. The
    // closing click adds no point, so the count stays at four.
    Release(At(CPoint(96, 104)));
    PumpPending();
    const std::vector<COlvoObject*> elements = Elements();
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0]->GetType(), Polygon);
    EXPECT_EQ(elements[0]->GetPointCount(), 4);
    EXPECT_EQ(S(RectOf(elements[0])), S(CRect(100, 100, 200, 200)));
    EXPECT_EQ(ps.pNew, nullptr);
    EXPECT_FALSE(m_pDiagram->IsPointInputActive());
    EXPECT_EQ(LastUndo(), "追加");
    EXPECT_TRUE(m_doc->IsModified());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(ElementCreation, DoubleClickEndsPointInput)
{
    Open();
    struct Case
    {
        UINT nTool;
        // Also the number of points the finished element must have, since the double click adds
        // none of its own.
        int nClicks; // before the double click
        int nKind;   // kept as; 0: nothing kept
    };
    // The polygon tool 32795 ended by a double click leaves an open polyline, because its first
    // point was not met again. A double click with no point before it leaves neither an element
    // nor an undo step.
    const Case cases[] = {
        {32795, 2, Polyline}, {33480, 2, Polyline}, {32796, 3, Bezier}, {32795, 0, 0}, {32796, 0, 0},
    };
    for (const Case& c : cases)
    {
        const size_t nBefore = Elements().size();
        const size_t nUndo = m_doc->GetUndoNames().size();
        Tool(c.nTool);
        std::vector<CPoint> points;
        // The height alternates between 300 and 330, so the points do not lie on one line.
        for (int i = 0; i < c.nClicks; ++i)
            points.emplace_back(100 + 50 * i, 300 + 30 * (i % 2));
        ClickPoints(points);
        DoubleClick(CPoint(400, 400));
        EXPECT_EQ(CDiagramView::Pointer().pNew, nullptr) << c.nTool;
        EXPECT_FALSE(m_pDiagram->IsPointInputActive());
        const std::vector<COlvoObject*> elements = Elements();
        if (c.nKind == 0)
        {
            EXPECT_EQ(elements.size(), nBefore) << c.nTool;
            EXPECT_EQ(m_doc->GetUndoNames().size(), nUndo) << c.nTool;
            continue;
        }
        ASSERT_EQ(elements.size(), nBefore + 1) << c.nTool;
        EXPECT_EQ(elements.back()->GetType(), c.nKind) << c.nTool;
        EXPECT_EQ(elements.back()->GetPointCount(), c.nClicks) << c.nTool;
        EXPECT_EQ(LastUndo(), "追加");
        if (c.nKind == Polyline)
        {
            EXPECT_EQ(elements.back()->GetFigureBrush(), 0);
        }
    }
}

TEST_F(ElementCreation, ArcsTakeThreeClicks)
{
    Open();
    Tool(32794);
    Click(CPoint(200, 200));
    PointerState& ps = CDiagramView::Pointer();
    ASSERT_NE(ps.pNew, nullptr);
    // The default 64 x 64 reaches 32 to each side of the first click: 200 - 32 = 168.
    EXPECT_EQ(S(RectOf(ps.pNew)), S(CRect(168, 168, 232, 232))) << "default size, centred";
    EXPECT_TRUE(m_pDiagram->IsPointInputActive());
    // Calls the view's creation handler directly. The start point follows the pointer here, and
    // the click after it fixes it.
    m_pDiagram->CreationMove(MK_LBUTTON, At(CPoint(260, 200)));
    Click(CPoint(260, 200));
    EXPECT_EQ(ps.pNew->GetStartPoint(100, false), CPoint(260, 200));
    m_pDiagram->CreationMove(MK_LBUTTON, At(CPoint(200, 120)));
    // The end point already follows the pointer before the third click, while the page is still
    // empty.
    EXPECT_EQ(ps.pNew->GetEndPoint(100, false), CPoint(200, 120));
    EXPECT_TRUE(Elements().empty());
    Click(CPoint(200, 120));
    const std::vector<COlvoObject*> elements = Elements();
    ASSERT_EQ(elements.size(), 1u);
    COlvoObject* pArc = elements[0];
    EXPECT_EQ(pArc->GetType(), Arc);
    // Both ends lie on the ellipse.
    EXPECT_TRUE(COlvoObject::IsOnEllipse(pArc->m_ObjectData.Rect, pArc->GetStartPoint(100, false)));
    EXPECT_TRUE(COlvoObject::IsOnEllipse(pArc->m_ObjectData.Rect, pArc->GetEndPoint(100, false)));
    EXPECT_EQ(LastUndo(), "追加");

    // Ended after two clicks, start and end are one point: nothing is kept.
    Tool(32788);
    Click(CPoint(400, 200));
    Click(CPoint(460, 200));
    // Ends the input early, before the third click could set a separate end point.
    m_pDiagram->FinishPointInput();
    EXPECT_EQ(Elements().size(), 1u);
    EXPECT_EQ(ps.pNew, nullptr);
}

TEST_F(ElementCreation, TheTableDialogDecidesTheTable)
{
    Open();
    CRecordingDialogs dialogs;
    struct Case
    {
        bool bInstalled;
        bool bAnswer;
        // Columns by rows, so the dialog's answer of 3 rows and 5 columns appears as 5 x 3.
        // Without installed dialogs the tool makes a 2 x 2 table unasked.
        CSize counts; // 0 x 0: no table
    };
    const Case cases[] = {{true, true, CSize(5, 3)}, {true, false, CSize(0, 0)}, {false, true, CSize(2, 2)}};
    for (const Case& c : cases)
    {
        CDiagramView::SetDialogs(c.bInstalled ? &dialogs : nullptr);
        dialogs.bAnswer = c.bAnswer;
        dialogs.calls.clear();
        const size_t nBefore = Elements().size();
        const size_t nUndo = m_doc->GetUndoNames().size();
        // Cleared before the click, so a cancelled dialog can be shown to leave the document
        // unmodified.
        m_doc->SetModified(FALSE);
        Tool(32804);
        Click(CPoint(300, 300));
        // The view offers 2 x 2 when it asks; with no dialogs installed nothing may be logged.
        EXPECT_EQ(dialogs.calls, c.bInstalled ? std::vector<std::string>{"table 2x2"} : std::vector<std::string>{});
        if (c.counts.cx == 0)
        {
            EXPECT_EQ(Elements().size(), nBefore);
            EXPECT_EQ(m_doc->GetUndoNames().size(), nUndo);
            EXPECT_FALSE(m_doc->IsModified());
            continue;
        }
        ASSERT_EQ(Elements().size(), nBefore + 1);
        COlvoObject* pTable = Elements().back();
        EXPECT_EQ(pTable->GetTableSize(), c.counts);
        // The table is centred on the click even when its size came from the dialog.
        EXPECT_EQ(CRect(pTable->m_ObjectData.Rect).CenterPoint(), CPoint(300, 300));
        EXPECT_TRUE(m_doc->IsModified());
    }
}

TEST_F(ElementCreation, GanttChartsComeFromTheirDialog)
{
    Open();
    CRecordingDialogs dialogs;
    CDiagramView::SetDialogs(&dialogs);
    // The six rows answered become nine in the table, the same three extra rows as when a chart is
    // made directly.
    dialogs.gantt.nRows = 6;

    // A click: the chart fills the printable paper.
    Tool(33513);
    Click(CPoint(300, 300));
    ASSERT_EQ(dialogs.calls, std::vector<std::string>{"gantt 4"});
    ASSERT_EQ(Elements().size(), 1u);
    COlvoObject* pChart = Elements().back();
    EXPECT_TRUE(pChart->IsGanttChart());
    EXPECT_EQ(pChart->GetTableSize(), CSize(9, 9));
    EXPECT_EQ(CRect(pChart->m_ObjectData.Rect).TopLeft(), CPoint(0, 0));
    EXPECT_EQ(LastUndo(), "追加");
    EXPECT_EQ(m_pDiagram->GetCurrentTool(), 32771u) << "the selection tool after a chart";

    // A drag presets the dragged rows; a cancel leaves the page alone.
    struct Case
    {
        CPoint to;
        bool bAnswer;
        std::string call;
    };
    // A drag 240 high proposes 240 / 24 = 10 rows. One 80 high would hold 3, yet 4 are proposed,
    // the same number as for a click.
    const Case cases[] = {{CPoint(500, 340), true, "gantt 10"}, {CPoint(500, 180), false, "gantt 4"}};
    for (const Case& c : cases)
    {
        dialogs.calls.clear();
        dialogs.bAnswer = c.bAnswer;
        const size_t nBefore = Elements().size();
        // Chosen again for each case, because the view goes back to the selection tool after a
        // chart.
        Tool(33513);
        CreateDrag(CPoint(100, 100), c.to);
        EXPECT_EQ(dialogs.calls, std::vector<std::string>{c.call});
        if (!c.bAnswer)
        {
            EXPECT_EQ(Elements().size(), nBefore);
            continue;
        }
        ASSERT_EQ(Elements().size(), nBefore + 1);
        // The chart keeps the dragged rectangle although the dialog answered six rows and not the
        // ten proposed.
        EXPECT_EQ(S(CRect(Elements().back()->m_ObjectData.Rect)), S(CRect(100, 100, 500, 340)));
    }
}

TEST_F(ElementCreation, PageViewsAndFileIconsGoThroughTheirDialogs)
{
    Open();
    CRecordingDialogs dialogs;
    CDiagramView::SetDialogs(&dialogs);
    // The refusal comes first, so the page is still empty then and the count after the acceptance
    // is exactly one.
    for (bool bAnswer : {false, true})
    {
        dialogs.bAnswer = bAnswer;
        dialogs.calls.clear();
        Tool(33564);
        Click(CPoint(300, 300));
        // The dialog is handed the element already made, whose type number is logged; a refusal
        // has to drop that element again.
        EXPECT_EQ(dialogs.calls, std::vector<std::string>{"pageview 39"});
        EXPECT_EQ(Elements().size(), bAnswer ? 1u : 0u);
        EXPECT_EQ(m_pDiagram->GetCurrentTool(), 32771u);
    }
    EXPECT_EQ(Elements().back()->GetType(), PageView);

    dialogs.calls.clear();
    // Cleared after the page view was added, so the cancelled sheet below is judged by itself.
    m_doc->SetModified(FALSE);
    Tool(32801);
    Click(CPoint(200, 150));
    EXPECT_EQ(dialogs.calls, std::vector<std::string>{"insert from tool"});
    EXPECT_EQ(Elements().size(), 1u) << "the sheet was cancelled: nothing more";
    EXPECT_FALSE(m_doc->IsModified());
    EXPECT_EQ(CDiagramView::Pointer().pNew, nullptr);
}

TEST_F(ElementCreation, AFactorLineOnALineGetsItsTextFrame)
{
    Open();
    COlvoObject* pSpine = AddElement(FactorLine, CRect(100, 300, 500, 300));
    Tool(32793);
    Click(CPoint(300, 300));
    const std::vector<COlvoObject*> elements = Elements();
    // One click adds two elements behind the spine: the line first, then its text frame. The
    // indexes below depend on this order.
    ASSERT_EQ(elements.size(), 3u);
    COlvoObject* pLine = elements[1];
    COlvoObject* pText = elements[2];
    // Ownership forms a chain: the spine owns the new line, and the line owns its text.
    EXPECT_EQ(pLine->GetOwner(), pSpine);
    EXPECT_EQ(RectOf(pLine).TopLeft(), CPoint(300, 300));
    EXPECT_EQ(pText->GetType(), TextBox);
    EXPECT_EQ(pText->GetOwner(), pLine);
    EXPECT_EQ(U(pText->GetStyleName(true)), "要因テキスト(大)");
    const CPoint ptEnd = RectOf(pLine).BottomRight();
    const CRect rcText = RectOf(pText);
    // A line that ends at the spine's own height runs level. Its text is then centred on that
    // height and grows away from the line, with value 14 to the right and 13 to the left.
    if (ptEnd.y == 300)
    {
        EXPECT_EQ(pText->GetAutoExpandRaw(), ptEnd.x > 300 ? 14u : 13u);
        EXPECT_EQ(rcText.top, 300 - rcText.Height() / 2);
    }
    EXPECT_EQ(CDiagramView::Pointer().pEdited, pText);
    // The new text opens for typing at once, so its edit is ended before the next line is drawn.
    m_pDiagram->EndInPlaceEdit(false);

    // A bone on that line: its text is the small style's and hangs below
    // the line's own text frame, which stays where it is.
    const CRect rcOwnerText = RectOf(pText);
    Tool(32793);
    // The middle of the line's rectangle lies on the line, whichever way it slopes, so the click
    // hits it.
    const CPoint ptOnLine = RectOf(pLine).CenterPoint();
    Click(ptOnLine);
    const std::vector<COlvoObject*> after = Elements();
    // Again a line and its text are added, at indexes 3 and 4.
    ASSERT_EQ(after.size(), 5u);
    EXPECT_EQ(after[3]->GetOwner(), pLine);
    EXPECT_EQ(U(after[4]->GetStyleName(true)), "要因テキスト(小)");
    // The small text is linked below the first line's text in both directions, parent and child.
    EXPECT_EQ(after[4]->GetParent(), pText);
    EXPECT_EQ(pText->GetChild(), after[4]);
    EXPECT_EQ(S(RectOf(pText)), S(rcOwnerText));
}

TEST_F(ElementCreation, TheTextToolEditsOrMakesAFrame)
{
    Open();
    COlvoObject* pRect = AddElement(Rectangle, CRect(100, 100, 200, 200));
    COlvoObject* pLocked = AddElement(Rectangle, CRect(300, 100, 400, 200));
    // Set before the tool is used, because it decides whether the click edits this element or
    // makes a new frame.
    pLocked->SetContentProtected(true);
    Tool(32772);

    Click(CPoint(150, 150));
    EXPECT_EQ(CDiagramView::Pointer().pEdited, pRect);
    // The undo step is there as soon as the edit opens, and it is taken back when the edit ends
    // without a change.
    EXPECT_EQ(LastUndo(), "編集");
    m_pDiagram->EndInPlaceEdit(false);
    EXPECT_TRUE(m_doc->GetUndoNames().empty()) << "an edit with nothing typed leaves no step";

    // Protected content is passed over like empty paper.
    Click(CPoint(350, 150));
    EXPECT_NE(CDiagramView::Pointer().pEdited, pLocked);
    EXPECT_TRUE(m_doc->GetUndoNames().empty());
    // The new frame is still being typed into: its edit's end takes it away
    // (deleting it under its editor left the editor painting a freed element).
    m_pDiagram->EndInPlaceEdit(true);
    EXPECT_EQ(Elements().size(), 2u);

    Click(CPoint(600, 400));
    // The frame is held by the pointer state while it is being typed into and is not on the page
    // yet.
    COlvoObject* pFrame = CDiagramView::Pointer().pNew;
    ASSERT_NE(pFrame, nullptr);
    EXPECT_EQ(pFrame->GetType(), TextBox);
    // Unlike the box tools' click, the point becomes the top left corner and not the centre.
    EXPECT_EQ(CRect(pFrame->m_ObjectData.Rect).TopLeft(), CPoint(600, 400));
    EXPECT_EQ(pFrame->GetAutoExpandRaw(), 10u);
    EXPECT_EQ(pFrame->GetBackground(), CLR_NONE);
    EXPECT_EQ(S(CRect(pFrame->GetTextMarginRaw())), S(CRect(0, 0, 0, 0)));
    EXPECT_EQ(Elements().size(), 2u) << "the edit's end decides whether it stays";
    EXPECT_EQ(CDiagramView::Pointer().pEdited, pFrame);
    m_pDiagram->EndInPlaceEdit(true);
    EXPECT_EQ(Elements().size(), 2u) << "an empty frame of the text tool does not stay";
}

TEST_F(ElementCreation, HintsNameTheModifiersOfEachTool)
{
    Open();
    struct Case
    {
        UINT nTool;
        const char* hint;
    };
    const Case cases[] = {
        {32785, "PushStatusMessage 40541"}, {32781, "PushStatusMessage 40542"}, {32790, "PushStatusMessage 40543"},
        {32793, "PushStatusMessage 40544"}, {32795, "PushStatusMessage 40455"}, {33480, "PushStatusMessage 40456"},
        {32796, "PushStatusMessage 40456"},
    };
    for (const Case& c : cases)
    {
        Tool(c.nTool);
        // Emptied for each tool, so the messages checked below cannot come from the one before.
        m_pMain->calls.clear();
        Press(At(CPoint(100, 100)));
        CreateMove(CPoint(180, 160));
        EXPECT_EQ(m_pMain->Last("PushStatusMessage"), c.hint) << c.nTool;
        Release(At(CPoint(180, 160)));
        // The point tools go on taking points after a release, so their input is ended here before
        // the hint can be expected to be gone.
        m_pDiagram->FinishPointInput();
        EXPECT_EQ(m_pMain->Last("PopStatusMessage"), "PopStatusMessage") << c.nTool;
    }
}

// ---- pictures of the feedback

TEST_F(ElementCreation, ATableBeingDraggedShowsItsSizeLabel)
{
    Open(CSize(420, 300));
    Tool(32804);
    Press(At(CPoint(20, 20)));
    CreateMove(CPoint(120, 120));
    // From (20, 20) this box is 180 x 70, which makes 2 columns and 2 rows of 64 x 24.
    CreateMove(CPoint(200, 90));
    // The frame went to the window from the work buffer; a paint would
    // show the composition again.
    ASSERT_TRUE(m_pDiagram->IsWorkBufferShown());
    // Taken while the button is still held, as the label goes away with the release.
    const QImage shown = WorkBufferPicture();
    SaveShot(shown, "element-creation-table-label");
    EXPECT_TRUE(MatchesGoldenPicture(shown, kGoldenDir / "table-size-label.png", "element-creation-table-label"));
    Release(At(CPoint(200, 90)));
    PumpPending();
    // Once the table is placed the window is the page again.
    EXPECT_EQ(ShownDrawingArea(), FreshRender());
}

TEST_F(ElementCreation, APolygonMidInputShowsItsSegments)
{
    Open(CSize(320, 240));
    Tool(32795);
    ClickPoints({CPoint(20, 20), CPoint(200, 40), CPoint(150, 140)});
    // Moved on without a click, so the picture is taken with three points set and the pointer away
    // from the last of them.
    CreateMove(CPoint(50, 110));
    const QImage shown = ShownDrawingArea();
    SaveShot(shown, "element-creation-polygon-input");
    EXPECT_TRUE(MatchesGoldenPicture(shown, kGoldenDir / "polygon-mid-input.png", "element-creation-polygon"));
    m_pDiagram->FinishPointInput();
    PumpPending();
    // Once the input has ended, no trace of the feedback may be left: the window must equal a new
    // drawing of the page.
    EXPECT_EQ(ShownDrawingArea(), FreshRender());
}

} // namespace

} // namespace element_creation_test
