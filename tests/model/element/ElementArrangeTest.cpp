/*
 * Checks how the in-place editor moves between cells and combined elements, how an island arranges
 * its children, and a few smaller element operations. The focus tests install recording services
 * as the global element services; these hand out editor windows, log calls, and grow a table when
 * Tab appends a row. Progress is read from which cell shares the table's or grid's current editor
 * window. The arrangement tests build islands from cards, call ArrangeChildren on the top one, and
 * compare corners in each island's own frame. Expected positions are derived from measured sizes
 * plus a gap of 6, not from fixed pixel numbers.
 */
#include "ElementTestSupport.h"
#include "tests/support/GdiTestSupport.h"
#include "tests/support/GuiApp.h"
#include "tests/support/Metafiles.h"
#include "tests/support/TextFixture.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace element_arrange_test
{

namespace
{

using namespace ElementKind;

// Recording services whose table sizing grows a table that has cells, as
// the table code does: new entries at the end with no shares yet, new
// cells chained after the old ones.
class GrowingServices : public RecordingServices
{
public:
    void SetTableSize(COlvoObject& t, int nCols, int nRows, int nFlag) override
    {
        const int nOld = t.GetTableEntryCount();
        // The first sizing, when the table has no entries yet, is left to the base class; the code
        // below only extends a table that already has cells.
        if (nOld == 0)
        {
            RecordingServices::SetTableSize(t, nCols, nRows, nFlag);
            return;
        }
        // Both counts go into one number for the log: 2 columns and 3 rows give 203.
        calls.push_back(Tag("SetTableSize", t, nCols * 100 + nRows));
        const int n = nCols * nRows;
        // The empty parentheses zero the block, so the new entries start with no width or height
        // share.
        auto* p = new BYTE[n * sizeof(TableCellEntry)]();
        // Old entries keep their index, which suits added rows but not added columns, as cells are
        // numbered row by row. The new count must also be at least the old one, or the copy would
        // overrun the block.
        std::memcpy(p, t.m_pInherentData, nOld * sizeof(TableCellEntry));
        delete[] t.m_pInherentData;
        t.m_pInherentData = p;
        t.m_ObjectData.InherentDataSize = static_cast<DWORD>(n * sizeof(TableCellEntry));
        for (int i = nOld; i < n; ++i)
        {
            auto* pCell = new COlvoObject(TextBox, t.m_pStyleTable);
            pCell->SetParent(&t);
            // The last cell is fetched afresh in each pass, so each new cell is chained behind the
            // one added just before. The list is not empty here because the table already had
            // entries.
            COlvoObject* pPrev = t.m_tableCells.back();
            pPrev->m_pNext = pCell;
            pCell->m_pPrev = pPrev;
            t.m_tableCells.push_back(pCell);
        }
        t.m_ObjectData.Property.TableSheet.ColCount = nCols;
        t.m_ObjectData.Property.TableSheet.RowCount = nRows;
    }
};

// Fixture for the editor moves. It installs its own services before each test and removes them
// afterwards, and it offers helpers that build tables, find the cell being edited and search the
// call log.
class FocusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FillStyleTable(styles);
        SetElementServices(&services);
    }
    // The services are a member of this fixture, so the global pointer must be cleared before they
    // are destroyed.
    void TearDown() override { SetElementServices(nullptr); }

    // A c x r table 40 x 20 a cell at the origin, laid out.
    std::unique_ptr<COlvoObject> MakeTable(int c, int r)
    {
        auto t = std::make_unique<COlvoObject>(Table, &styles);
        t->SetID(1);
        t->m_ObjectData.Property.TableSheet.ColCount = c;
        t->m_ObjectData.Property.TableSheet.RowCount = r;
        t->CreateCells();
        t->m_ObjectData.Rect = RECT{0, 0, 40 * c, 20 * r};
        // Cells are numbered row by row. In a 3 x 2 table cell 4 is in column 4 % 3 = 1 and row 4
        // / 3 = 1, so its corner is (40, 20).
        for (int i = 0; i < c * r; ++i)
        {
            const int x = i % c * 40;
            const int y = i / c * 20;
            t->GetTableCell(i)->m_ObjectData.Rect = RECT{x, y, x + 40, y + 20};
        }
        return t;
    }

    // The cell whose editor the table is editing with, or -1.
    static int EditedCell(const COlvoObject& t)
    {
        // The test for a null window is needed: with no editing under way, a cell without an
        // editor would otherwise match the table's null pointer.
        for (int i = 0; i < t.GetTableEntryCount(); ++i)
            if (t.m_pEditWnd && t.GetTableCell(i)->m_pEditWnd == t.m_pEditWnd)
                return i;
        return -1;
    }

    static int EditedGridCell(const COlvoObject& g)
    {
        for (int i = 0; i < COlvoObject::GridCellCount; ++i)
            if (g.m_pEditWnd && g.GetGridCell(i)->m_pEditWnd == g.m_pEditWnd)
                return i;
        return -1;
    }

    // True when the calls hold want in this order (others may come between).
    bool CallsInOrder(const std::vector<std::string>& want) const
    {
        auto it = services.calls.begin();
        for (const std::string& w : want)
        {
            it = std::find(it, services.calls.end(), w);
            if (it == services.calls.end())
                return false;
            // Steps past the match, so a text listed twice needs two separate calls in the log.
            ++it;
        }
        return true;
    }

    // Shares are relative and add up to 10000 across a row or down a column; a share of 0 marks a
    // cell covered by a neighbour.
    static LONG Width(const COlvoObject& t, int i) { return t.GetTableEntries()[i].WidthShare; }
    static LONG Height(const COlvoObject& t, int i) { return t.GetTableEntries()[i].HeightShare; }

    CStyleTable styles;
    GrowingServices services;
};

// --- tables ---

TEST_F(FocusTest, TabSkipsTheCellsThatCannotTakeTheEditing)
{
    // From cell 0 of a 3 x 2 table, Tab goes to cell 1 unless cell 1 is ruled out.
    struct Case
    {
        // The setup changes the table or the services after the table is built and before editing
        // starts; next is the cell expected to be edited after one Tab from cell 0.
        const char* name;
        std::function<void(COlvoObject& t, GrowingServices& s)> setup;
        int next;
    } cases[] = {
        {"plain cell", [](COlvoObject&, GrowingServices&) {}, 1},
        {"input type 5 has no editor", [](COlvoObject& t, GrowingServices&) { t.GetTableCell(1)->SetAutoExpandRaw(5); },
         2},
        {"content protected", [](COlvoObject& t, GrowingServices&) { t.GetTableCell(1)->SetContentProtected(true); },
         2},
        {"protected, but the edit opens protected cells",
         [](COlvoObject& t, GrowingServices& s) {
             t.GetTableCell(1)->SetContentProtected(true);
             s.editState.bProtectedCells = true;
         },
         1},
        {"text locked", [](COlvoObject& t, GrowingServices&) { t.GetTableCell(1)->SetTextEditable(false); }, 2},
        {"covered from the left", [](COlvoObject& t, GrowingServices&) { t.GetTableEntries()[1].WidthShare = 0; }, 2},
        {"covered from above", [](COlvoObject& t, GrowingServices&) { t.GetTableEntries()[1].HeightShare = 0; }, 2},
        {"linked role column of a Gantt chart",
         [](COlvoObject& t, GrowingServices&) {
             t.m_ObjectData.Property.TableSheet.GanttChart = 1;
             t.m_ObjectData.Property.TableSheet.StartCol = -1;
         },
         2},
        {"role column that is not linked",
         [](COlvoObject& t, GrowingServices&) {
             t.m_ObjectData.Property.TableSheet.GanttChart = 1;
             t.m_ObjectData.Property.TableSheet.StartCol = 1;
         },
         1},
        {"no editor can be opened",
         [](COlvoObject& t, GrowingServices& s) {
             COlvoObject* c1 = t.GetTableCell(1);
             s.canOpenEditor = [c1](COlvoObject& e) { return &e != c1; };
         },
         2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The table is new in each pass but the services are shared, so both settings are put
        // back. The last case's function also holds a pointer to a cell of its own table and must
        // not outlive that pass.
        services.canOpenEditor = nullptr;
        services.editState.bProtectedCells = false;
        auto t = MakeTable(3, 2);
        c.setup(*t, services);
        ASSERT_TRUE(t->FocusFirstCell());
        ASSERT_EQ(0, EditedCell(*t));
        EXPECT_TRUE(t->FocusNextCell(t->m_pEditWnd));
        EXPECT_EQ(c.next, EditedCell(*t));
    }
}

TEST_F(FocusTest, TabEndsTheOldCellsEditAndTellsTheView)
{
    auto t = MakeTable(3, 2);
    // Answering true reports a change when the old editor closes; the table passes this on in
    // m_bEditModified.
    services.endInPlaceEdit = [](COlvoObject&) { return true; };
    ASSERT_TRUE(t->FocusFirstCell());
    CWnd* first = t->m_pEditWnd;
    EXPECT_EQ(first, services.focused.back());
    // Opening the first editor is logged too, so the log is emptied to leave just the calls made
    // by Tab.
    services.calls.clear();

    ASSERT_TRUE(t->FocusNextCell(first));
    // The new cell's editor is created before the old cell's edit ends, and the view is told once
    // in between and once at the end. In these logs cells carry 15 and the table 27.
    EXPECT_TRUE(CallsInOrder(
        {"CreateInPlaceEditor(15,100)@0,0", "NotifyEditView(8,0)", "EndInPlaceEdit(15,0)", "NotifyEditView(7,1)"}));
    EXPECT_EQ(1, t->m_bEditModified);
    EXPECT_EQ(t->m_pEditWnd, services.focused.back());
    EXPECT_EQ(nullptr, t->GetTableCell(0)->m_pEditWnd);

    // Shift+Tab goes back, skipping a covered cell on the way.
    t->FocusNextCell(t->m_pEditWnd);
    // Cell 1 is covered only now, after Tab has passed through it to cell 2. Going back then has
    // to jump from 2 to 0.
    t->GetTableEntries()[1].WidthShare = 0;
    ASSERT_EQ(2, EditedCell(*t));
    EXPECT_TRUE(t->FocusPreviousCell(t->m_pEditWnd));
    EXPECT_EQ(0, EditedCell(*t));
}

TEST_F(FocusTest, MagnifiedCellEditorsAreMovedByTheirOrigin)
{
    auto t = MakeTable(2, 1);
    // The table is moved away from the origin, since at (0, 0) the shift would be zero at any
    // zoom.
    t->m_ObjectData.Rect = RECT{200, 100, 280, 120};
    services.editState.nZoom = 50;
    services.editState.bMagnify = true;
    // The cell's own x of 40 plays no part in the offset. Vertically the table's corner gives 100
    // x 50 / 100 - 100 = -50.
    t->GetTableCell(1)->FocusCellEditor();
    // The cell's origin is the table's corner: 200 x 50 / 100 - 200.
    EXPECT_EQ("CreateInPlaceEditor(15,50)@-100,-50", services.calls.back());
    services.editState.bMagnify = false;
    t->GetTableCell(1)->FocusCellEditor();
    EXPECT_EQ("CreateInPlaceEditor(15,50)@0,0", services.calls.back());
}

TEST_F(FocusTest, TabInTheLastCellAppendsARowLikeTheLastOne)
{
    auto t = MakeTable(2, 2);
    // The two cells of the last row get different colours, so a new cell copied from the wrong
    // column would be noticed.
    t->GetTableCell(2)->m_ObjectData.DiagramStyle.Background = 0x123456;
    t->GetTableCell(3)->m_ObjectData.DiagramStyle.Background = 0x654321;
    ASSERT_TRUE(t->FocusLastCell());
    ASSERT_EQ(3, EditedCell(*t));
    services.calls.clear();

    EXPECT_TRUE(t->FocusNextCell(t->m_pEditWnd));
    ASSERT_EQ(3, Copy(t->m_ObjectData.Property.TableSheet.RowCount));
    ASSERT_EQ(6, t->GetTableEntryCount());
    // The added row has cells 4 and 5. Rescaling gives 5000 x 10000 / 15000 = 3333 for the old
    // rows, which leaves 10000 - 6666 = 3334 for the new one.
    for (int k = 0; k < 2; ++k)
    {
        SCOPED_TRACE("column " + std::to_string(k));
        EXPECT_EQ(5000, Width(*t, 4 + k));
        // 5000 + 5000 + 5000 rescaled; the new row takes the remainder.
        EXPECT_EQ(3333, Height(*t, k));
        EXPECT_EQ(3333, Height(*t, 2 + k));
        EXPECT_EQ(3334, Height(*t, 4 + k));
    }
    EXPECT_EQ(0x123456u, Copy(t->GetTableCell(4)->m_ObjectData.DiagramStyle.Background));
    EXPECT_EQ(0x654321u, Copy(t->GetTableCell(5)->m_ObjectData.DiagramStyle.Background));
    // Taller by the last cell's height less one.
    EXPECT_RECT(t->m_ObjectData.Rect, 0, 0, 80, 59);
    EXPECT_EQ(4, EditedCell(*t));
    EXPECT_EQ(t->m_pEditWnd, services.focused.back());
    // The growth runs with redrawing off: the table is resized, its running edit is ended, it is
    // laid out again and both new cells are marked for repainting before redrawing is turned on.
    // The two equal entries stand for one call for each new cell.
    EXPECT_TRUE(CallsInOrder({"RedrawOff", "SetTableSize(27,203)", "EndInPlaceEdit(27,0)", "UpdateLayout(27,0)",
                              "InvalidateInEditView(15,0)", "InvalidateInEditView(15,0)", "RedrawOn"}));
}

TEST_F(FocusTest, ARowAppendedUnderAMergedRowTakesPlainWidths)
{
    // Cells 3 and 4 of the last row are merged; the new row must not copy
    // the merge, or its widths would not add up.
    auto t = MakeTable(3, 2);
    // This pointer is good only until the row is appended, because growing the table replaces the
    // entry array. The checks below fetch the entries again.
    TableCellEntry* e = t->GetTableEntries();
    // The sum must be stored before cell 4 is zeroed, or its share would be lost and the row would
    // no longer add up.
    e[3].WidthShare = e[3].WidthShare + e[4].WidthShare;
    e[4].WidthShare = 0;
    ASSERT_TRUE(t->FocusLastCell());
    ASSERT_TRUE(t->FocusNextCell(t->m_pEditWnd));
    ASSERT_EQ(9, t->GetTableEntryCount());
    EXPECT_EQ(Width(*t, 0), Width(*t, 6));
    EXPECT_EQ(Width(*t, 1), Width(*t, 7));
    EXPECT_EQ(Width(*t, 2), Width(*t, 8));
    // Three rows do not divide evenly, so each column's sum is tested and not the single shares;
    // the remainder has to land in one of the rows.
    for (int k = 0; k < 3; ++k)
    {
        SCOPED_TRACE("column " + std::to_string(k));
        EXPECT_EQ(10000, Height(*t, k) + Height(*t, 3 + k) + Height(*t, 6 + k));
    }
}

TEST_F(FocusTest, TabInTheLastCellOfAGanttChartDoesNothingMore)
{
    auto t = MakeTable(2, 2);
    t->m_ObjectData.Property.TableSheet.GanttChart = 1;
    ASSERT_TRUE(t->FocusLastCell());
    // Tab still counts as handled, but no row is added and the editor stays in cell 3.
    EXPECT_TRUE(t->FocusNextCell(t->m_pEditWnd));
    EXPECT_EQ(2, Copy(t->m_ObjectData.Property.TableSheet.RowCount));
    EXPECT_EQ(3, EditedCell(*t));
}

TEST_F(FocusTest, ShiftTabBeforeTheFirstCell)
{
    auto t = MakeTable(2, 1);
    ASSERT_TRUE(t->FocusFirstCell());
    EXPECT_FALSE(t->FocusPreviousCell(t->m_pEditWnd)); // alone: the editor keeps the key
    t->SetSingleSelect(1);
    // With the table selected the key counts as handled, although there is no earlier cell and the
    // editor stays where it is.
    EXPECT_TRUE(t->FocusPreviousCell(t->m_pEditWnd));
    EXPECT_EQ(0, EditedCell(*t));
}

// --- combinations ---

TEST_F(FocusTest, TabLeavesACombinedTableWhenTheWholeCombinationIsEdited)
{
    for (bool bWhole : {true, false})
    {
        SCOPED_TRACE(bWhole ? "head has bit 0x80" : "head without bit 0x80");
        COlvoObject head(TextBox, &styles);
        auto t = MakeTable(2, 1);
        Combine(head, *t);
        // The same steps run with and without the status bit on the head. The bit alone decides
        // whether Tab past the last cell leaves the table for the head or starts again at cell 0.
        head.SetStatusBits(ObjectData::StatusCombineEdit, bWhole);
        // The head gets a window of its own, which gives Tab something to move to. The number 200
        // merely tells it apart from the windows of the cells.
        head.m_pEditWnd = services.Editor(200);
        ASSERT_TRUE(t->FocusLastCell());
        // Editing a cell of a combined table also records that cell's window as the head's active
        // editor.
        EXPECT_EQ(t->m_pEditWnd, head.m_pActiveEditWnd);

        EXPECT_TRUE(t->FocusNextCell(t->m_pEditWnd));
        if (bWhole)
        {
            EXPECT_EQ(services.Editor(200), head.m_pActiveEditWnd);
            EXPECT_EQ(services.Editor(200), services.focused.back());
        }
        else
            EXPECT_EQ(0, EditedCell(*t)); // wraps to the first cell
    }
}

TEST_F(FocusTest, CombinedMovesSkipProtectedMembersAndWrap)
{
    COlvoObject head(TextBox, &styles);
    auto t = MakeTable(2, 2);
    COlvoObject locked(TextBox, &styles);
    Combine(head, *t);
    // Combine has linked the head and the table; the third member is added by hand. It needs the
    // link from the table, the link back and the pointer to the head, giving the order head,
    // table, locked.
    t->m_pCombineNext = &locked;
    locked.m_pCombinePrev = t.get();
    locked.m_pCombineHead = &head;
    locked.SetContentProtected(true);
    head.SetStatusBits(ObjectData::StatusCombineEdit, true);
    head.m_pEditWnd = services.Editor(200);
    // The locked member has an editor window, so the moves pass over it because of its protection
    // and not for want of an editor.
    locked.m_pEditWnd = services.Editor(201);

    // From the head backwards the last member is protected: the table is
    // next, and it is entered at its last cell.
    head.FocusPreviousCombined();
    EXPECT_EQ(3, EditedCell(*t));
    EXPECT_EQ(t->m_pEditWnd, head.m_pActiveEditWnd);
    // From the table forwards the locked member is skipped: back to the head.
    t->FocusNextCombined();
    EXPECT_EQ(services.Editor(200), head.m_pActiveEditWnd);
    // Shift+Tab at the table's first cell goes to the previous member.
    ASSERT_TRUE(t->FocusFirstCell());
    EXPECT_TRUE(t->FocusPreviousCell(t->m_pEditWnd));
    EXPECT_EQ(services.Editor(200), head.m_pActiveEditWnd);

    // A combination with nothing else to edit stays where it is.
    COlvoObject alone(TextBox, &styles);
    COlvoObject only(TextBox, &styles);
    Combine(alone, only);
    // The other member is protected, so the search finds nothing to go to and the active editor,
    // unset from the start, stays null.
    only.SetContentProtected(true);
    alone.FocusNextCombined();
    EXPECT_EQ(nullptr, alone.m_pActiveEditWnd);
}

// --- 3x3 grid ---

TEST_F(FocusTest, GridTabVisitsTheCentreThenClockwise)
{
    auto g = std::make_unique<COlvoObject>(Grid, &styles);
    g->SetID(1);
    g->CreateCells();
    // Editing a grid begins in cell 4, the centre. The window passed in is the one that cell 4
    // then edits with.
    ASSERT_NE(nullptr, g->BeginGridEdit(services.Editor(0), 100, false));
    ASSERT_EQ(4, EditedGridCell(*g));

    std::vector<int> visited;
    // Nine steps visit each cell once and end in the centre again, which also covers the step from
    // 3 back to 4.
    for (int k = 0; k < 9; ++k)
    {
        g->FocusNextGridCell(g->m_pEditWnd);
        visited.push_back(EditedGridCell(*g));
    }
    EXPECT_EQ((std::vector<int>{0, 1, 2, 5, 8, 7, 6, 3, 4}), visited);

    // Going back from the centre gives 3, the last cell of the round, so this order is the exact
    // reverse of Tab.
    g->FocusPreviousGridCell(g->m_pEditWnd);
    EXPECT_EQ(3, EditedGridCell(*g));
    services.endInPlaceEdit = [](COlvoObject&) { return true; };
    g->FocusNextGridCell(g->m_pEditWnd);
    EXPECT_EQ(4, EditedGridCell(*g));
    EXPECT_EQ(1, g->m_bEditModified);

    // A window no cell owns moves nothing.
    CWnd* before = g->m_pEditWnd;
    // No cell edits with window 250, so there is no starting point for a move and the current
    // editor must stay.
    g->FocusNextGridCell(services.Editor(250));
    EXPECT_EQ(before, g->m_pEditWnd);
}

// --- island arrangement ---

class ArrangeTest : public ElementTest
{
protected:
    void SetUp() override
    {
        ElementTest::SetUp();
        EnsureGuiApp();
    }

    COlvoObject* MakeCard(int nChars, int nLines)
    {
        auto e = std::make_unique<COlvoObject>();
        e->SetKind(ElementKind::Card);
        e->m_pStyleTable = &styles;
        e->m_ObjectData.DiagramStyle = TestStyle();
        e->m_ObjectData.Property.Card.TitleStyle = TestStyle();
        e->SetCardSizeAndMinimum(nChars, nLines);
        // The card is not yet in the vector, so the size plus one gives the ids 1, 2, 3 in order
        // of creation.
        e->SetID(static_cast<DWORD>(owned.size() + 1));
        owned.push_back(std::move(e));
        return owned.back().get();
    }

    static void Add(COlvoObject* parent, COlvoObject* child)
    {
        COlvoObject* last = parent->GetChild();
        if (!last)
        {
            // The first child hangs on the parent itself; later ones are chained to the last
            // sibling, which keeps the order of the Add calls.
            parent->SetChild(child);
            return;
        }
        while (last->GetYounger())
            last = last->GetYounger();
        last->SetYounger(child);
    }

public:
    // The member's rectangle in its island's frame.
    static CRect InFrame(COlvoObject* e)
    {
        // Takes the rectangle at zoom 100 and removes the island's origin, so a result of (0, 0)
        // means the top-left place inside the parent island, wherever that island lies.
        CRect r = e->GetRect(100, true, false, true, true);
        const CPoint o = e->GetOriginOffset();
        r.OffsetRect(-o.x, -o.y);
        return r;
    }

    std::vector<std::unique_ptr<COlvoObject>> owned;
};

// The member's top-left corner in its island's frame, as "(x,y)".
std::string At(COlvoObject* e)
{
    const CRect r = ArrangeTest::InFrame(e);
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")";
}

// A macro and not a function, so a failure names the line of the calling test; comparing texts
// shows both coordinates at once.
#define EXPECT_AT(e, x, y) EXPECT_EQ("(" + std::to_string(x) + "," + std::to_string(y) + ")", At(e))

TEST_F(ArrangeTest, FiveEqualCardsGoInCentredRowsOfTwo)
{
    COlvoObject* top = MakeCard(20, 4);
    std::vector<COlvoObject*> cards;
    for (int i = 0; i < 5; ++i)
    {
        cards.push_back(MakeCard(20, 4));
        // Only the corners are given, with empty rectangles. The cards start spread out from left
        // to right in the order in which they are expected to be placed.
        cards.back()->m_ObjectData.Rect = RECT{300 * i, 17, 300 * i, 17};
        Add(top, cards.back());
    }
    COlvoObject* pinned = MakeCard(20, 4);
    pinned->m_ObjectData.Rect = RECT{500, 500, 500, 500};
    // The protected card must stay at its corner and take no place in the rows, so five cards are
    // arranged and not six.
    pinned->SetProtected(true);
    Add(top, pinned);

    top->ArrangeChildren();
    const CRect r = InFrame(cards[0]);
    // The pitch is the measured card size plus the gap of 6. Reading it from the first card keeps
    // the test independent of the card's exact pixel size.
    const int p = r.Width() + 6;
    const int q = r.Height() + 6;
    // trunc(sqrt(5 + 2)) = 2 columns; the odd card centred below.
    const POINT want[] = {{0, 0}, {p, 0}, {0, q}, {p, q}, {p / 2, 2 * q}};
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE("card " + std::to_string(i));
        EXPECT_EQ(want[i].x, InFrame(cards[i]).left);
        EXPECT_EQ(want[i].y, InFrame(cards[i]).top);
    }
    EXPECT_EQ(500, Copy(pinned->m_ObjectData.Rect.left));
    EXPECT_EQ(500, Copy(pinned->m_ObjectData.Rect.top));
}

TEST_F(ArrangeTest, ThreeLevelIslandStacksWideIslandsAndCentresTheRest)
{
    // top holds the islands narrow (3 cards of 10 characters) and wide (2
    // cards of 20) and two cards; the narrower island comes first.
    COlvoObject* top = MakeCard(20, 4);
    COlvoObject* narrow = MakeCard(10, 2);
    COlvoObject* wide = MakeCard(20, 2);
    std::vector<COlvoObject*> narrowCards;
    std::vector<COlvoObject*> wideCards;
    std::vector<COlvoObject*> topCards;
    Add(top, narrow);
    Add(top, wide);
    for (int i = 0; i < 3; ++i)
    {
        narrowCards.push_back(MakeCard(10, 4));
        // The cards of one island start side by side and those of the other one above the other,
        // while the top cards below share a corner. The old places should not show in the result.
        narrowCards.back()->m_ObjectData.Rect = RECT{50 * i, 40, 50 * i, 40};
        Add(narrow, narrowCards.back());
    }
    for (int i = 0; i < 2; ++i)
    {
        wideCards.push_back(MakeCard(20, 4));
        wideCards.back()->m_ObjectData.Rect = RECT{7, 90 * i, 7, 90 * i};
        Add(wide, wideCards.back());
        topCards.push_back(MakeCard(20, 4));
        topCards.back()->m_ObjectData.Rect = RECT{900, 900, 900, 900};
        Add(top, topCards.back());
    }
    // A card with children that is not closed reports the kind Island. The arrangement treats it
    // as such, so this is checked before the call.
    ASSERT_EQ(Island, narrow->GetKind());
    ASSERT_EQ(Island, wide->GetKind());

    // One call on the top card arranges the nested islands as well as their surroundings.
    top->ArrangeChildren();

    // Level 3: each nested island's cards, rows of trunc(sqrt(n + 2)) = 2.
    const CRect n0 = InFrame(narrowCards[0]);
    const int pn = n0.Width() + 6;
    const int qn = n0.Height() + 6;
    EXPECT_AT(narrowCards[0], 0, 0);
    EXPECT_AT(narrowCards[1], pn, 0);
    EXPECT_AT(narrowCards[2], pn / 2, qn);
    const int pw = InFrame(wideCards[0]).Width() + 6;
    EXPECT_AT(wideCards[0], 0, 0);
    EXPECT_AT(wideCards[1], pw, 0);

    // Level 2: two islands, the first (wider) one more than 1.5 times as
    // wide as high: one island per row, the second centred below.
    const CRect W = InFrame(wide);
    const CRect N = InFrame(narrow);
    // These two conditions are what leads to one island per row with the wider one first. If other
    // card sizes broke them, the expected positions below would no longer apply.
    ASSERT_GT(W.Width(), N.Width());
    ASSERT_LT(1.5 * W.Height(), W.Width());
    EXPECT_AT(wide, 0, 0);
    EXPECT_AT(narrow, (W.Width() - N.Width()) / 2, W.Height() + 6);

    // Then the cards: a = W / (w + 6) = 2 of them, centred in W.
    const int w = InFrame(topCards[0]).Width();
    ASSERT_EQ(2, W.Width() / (w + 6));
    // The cards start under both islands, with a gap of 6 after each.
    const int y = W.Height() + 6 + N.Height() + 6;
    // The pitch counts a gap after each card, but the last gap is not part of the row. Adding 6
    // back centres a row of 2w + 6 within W.
    const int x = (W.Width() - 2 * (w + 6) + 6) / 2;
    EXPECT_AT(topCards[0], x, y);
    EXPECT_AT(topCards[1], x + w + 6, y);
}

TEST_F(ArrangeTest, EqualWidthIslandsAreSortedByHeightAndLaidOutByColumns)
{
    // Four islands of one card each, equally wide, 1 to 4 lines high,
    // given out of order. With no card beside them none has a partner:
    // sorted by height (1, 2, 3, 4), interleaved (1, 3, 2, 4) and laid out
    // in c = trunc(sqrt(K + 4)) = 2 columns of 2.
    COlvoObject* top = MakeCard(20, 4);
    // Indexed by the number of lines, 1 to 4, so that the checks can name an island by its height;
    // slot 0 stays empty.
    COlvoObject* islands[5] = {};
    for (int lines : {3, 1, 4, 2})
    {
        // The islands share the same title size and differ only in the height of their one card.
        // That makes their widths equal and leaves the height to decide the order.
        islands[lines] = MakeCard(10, 1);
        Add(top, islands[lines]);
        COlvoObject* card = MakeCard(10, lines);
        card->m_ObjectData.Rect = RECT{10 * lines, 0, 10 * lines, 0};
        Add(islands[lines], card);
    }
    top->ArrangeChildren();

    CRect r[5];
    for (int k = 1; k <= 4; ++k)
        r[k] = InFrame(islands[k]);
    // Equal widths and rising heights are needed for the sort by height; without them the expected
    // order would prove nothing.
    ASSERT_EQ(r[1].Width(), r[4].Width());
    ASSERT_LT(r[1].Height(), r[2].Height());
    // The first column holds the islands of 1 and 3 lines and the second those of 2 and 4. The
    // second column starts after the wider island of the first plus the gap.
    const int x = std::max(r[1].Width(), r[3].Width()) + 6;
    EXPECT_AT(islands[1], 0, 0);
    EXPECT_AT(islands[3], 0, r[1].Height() + 6);
    EXPECT_AT(islands[2], x, 0);
    EXPECT_AT(islands[4], x, r[2].Height() + 6);
}

// --- other operations ---

TEST_F(ArrangeTest, CountLeavesCountsVisibleLeavesBelowACard)
{
    COlvoObject* card = MakeCard(20, 4);
    COlvoObject* a = MakeCard(20, 4);
    COlvoObject* b = MakeCard(20, 4);
    COlvoObject* hidden = MakeCard(20, 4);
    Add(card, a);
    Add(card, b);
    Add(card, hidden);
    hidden->SetStatusBits(ObjectData::StatusHidden, true);
    // Open, the card heads an island and is no plain card.
    EXPECT_EQ(0, card->CountLeaves(false));
    EXPECT_EQ(2, card->CountLeaves(true));
    // A closed island is a plain card again, so the call with false now finds a and b.
    card->SetStatusBits(ObjectData::StatusIslandClosed, true);
    EXPECT_EQ(2, card->CountLeaves(false));

    // A child with children counts its own leaves.
    Add(b, MakeCard(20, 4));
    Add(b, MakeCard(20, 4));
    // The child b no longer counts as a leaf itself: a gives one and the two cards below b give
    // two.
    EXPECT_EQ(3, card->CountLeaves(false));
    card->m_nThicknessCount = 2;
    // Three leaves at a thickness of two need two rows, so the division rounds up.
    EXPECT_EQ(2, card->GetLeafRowCount());

    COlvoObject frame(TextBox, &styles);
    COlvoObject child(TextBox, &styles);
    frame.SetChild(&child);
    // A text frame is no card and gives 0 with false, even though it has a child; true counts that
    // child.
    EXPECT_EQ(0, frame.CountLeaves(false));
    EXPECT_EQ(1, frame.CountLeaves(true));
}

TEST_F(ArrangeTest, KindStyleIsTheKindsDefaultStyleWithGridsAsTextFrames)
{
    // Gives one table entry a flag unlike the others, so the text frame, grid and page view can be
    // told from kinds that use another style.
    styles.Find(OlvoLoadString(40112))->FillRequired = 7;
    struct Case
    {
        const char* name;
        int kind;
        UINT id;
    } cases[] = {{"card", ElementKind::Card, 40011}, {"note", Note, 40010},     {"rectangle", Rectangle, 40090},
                 {"text frame", TextBox, 40112},     {"3x3 grid", Grid, 40112}, {"page view", PageView, 40112}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        COlvoObject e(c.kind, &styles);
        const StyleEntry* p = e.GetKindStyle();
        ASSERT_NE(nullptr, p);
        // The font size serves as a mark that shows which entry was found; the three kinds listed
        // with 40112 must all lead to the same one.
        EXPECT_EQ(MarkOf(c.id), p->FontSize);
        EXPECT_EQ(c.id == 40112 ? 7 : 0, e.GetKindStyleFlag());
    }
    // Without a style table there is nothing to look in: the entry is null and the flag falls back
    // to 0.
    COlvoObject none;
    none.SetKind(ElementKind::Card);
    EXPECT_EQ(nullptr, none.GetKindStyle());
    EXPECT_EQ(0, none.GetKindStyleFlag());
}

TEST_F(ArrangeTest, WidthInCharsCountsQuartersOfTheTabWidth)
{
    // The bundled face: "h" is 10 wide, so a tab is 40.
    for (int n : {10, 3})
    {
        SCOPED_TRACE(n);
        COlvoObject e(TextBox, &styles);
        e.m_ObjectData.DiagramStyle = TestStyle();
        e.SetWidthInChars(n);
        COlvoObject twin(TextBox, &styles);
        twin.m_ObjectData.DiagramStyle = TestStyle();
        // A quarter of the tab is 40 / 4 = 10, so 3 characters mean a content width of 30.
        // Comparing with a twin sized that way avoids writing down the frame's margins.
        twin.SetContentSize(10 * n, 0);
        EXPECT_EQ(Str(twin.m_ObjectData.Rect), Str(e.m_ObjectData.Rect));
        // Setting the width in characters also stores the auto-expand value 8, which the direct
        // sizing of the twin is not compared for.
        EXPECT_EQ(8u, e.GetAutoExpandRaw());
    }
}

TEST_F(ArrangeTest, FileIconDrawsItsKeptPictureOrAPlainRectangle)
{
    const COLORREF white = RGB(255, 255, 255);
    const COLORREF blue = RGB(0, 0, 255);
    // The right and bottom edges are excluded, so an area from 11 to 91 covers 80 pixels.
    auto count = [&](const RasterFixture& r, COLORREF c, const RECT& area) {
        int n = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                n += r.At(x, y) == c ? 1 : 0;
        return n;
    };
    const RECT rc{10, 10, 90, 70};
    COlvoObject icon(FileIcon, &styles);
    {
        SCOPED_TRACE("no picture");
        RasterFixture r(100, 80);
        // With no picture kept, the icon draws a black outline that passes through the first and
        // the last pixel of the rectangle, 10 and 89 across, and leaves the middle white.
        icon.DrawMetafile(&r.dc, rc);
        EXPECT_EQ(RGB(0, 0, 0), r.At(10, 10));
        EXPECT_EQ(RGB(0, 0, 0), r.At(89, 69));
        EXPECT_EQ(white, r.At(50, 40));
    }
    {
        SCOPED_TRACE("kept picture");
        // The fixture's metafile without its placeable header: a 40 x 30
        // picture whose blue shapes must land inside the rectangle.
        const std::vector<BYTE> wmf = ReadMetafileFixture("hand.wmf");
        // The first 22 bytes are skipped below, so the fixture must be longer than that for the
        // copied range to be valid.
        ASSERT_GT(wmf.size(), 22u);
        icon.m_pFileIconPicture = std::make_unique<FileIconPicture>(
            FileIconPicture{MM_ANISOTROPIC, 1058, 794, std::vector<BYTE>(wmf.begin() + 22, wmf.end())});
        // A new raster is used, since the outline of the first part would otherwise count as
        // drawing outside the picture.
        RasterFixture r(100, 80);
        icon.DrawMetafile(&r.dc, rc);
        EXPECT_GT(count(r, blue, RECT{11, 11, 91, 71}), 100);
        // Played into the rectangle moved by (1, 1), and nowhere else.
        const RECT played{11, 11, 91, 71};
        // All pixels that are not white, less those inside the 80 x 60 target. Any rest would have
        // been drawn outside it, so the difference must be 0.
        const int drawnOutside =
            (100 * 80 - count(r, white, RECT{0, 0, 100, 80})) - (80 * 60 - count(r, white, played));
        EXPECT_EQ(0, drawnOutside);
        // The point (10, 10) was black in the outline drawn without a picture. It lies just
        // outside the moved rectangle, so the picture does not touch it either.
        EXPECT_NE(RGB(0, 0, 0), r.At(10, 10)); // no frame drawn
    }
}

} // namespace

} // namespace element_arrange_test
