#include "tests/model/element/ElementTestSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace element_construction_test
{

namespace
{

using ElementConstructionTest = ElementTest;

// The record of a new element with every field a kind sets put back to zero.
bool RestIsZero(ObjectData d)
{
    // A new card is levelled, which gives it a title style.
    if (d.Type == ElementKind::Card)
        std::memset(&d.Property.Card.TitleStyle, 0, sizeof(d.Property.Card.TitleStyle));
    // A new note is fitted to its two (empty) columns.
    if (d.Type == ElementKind::Note)
        d.Rect = RECT{};
    d.Type = 0;
    std::memset(&d.DiagramStyle, 0, sizeof(d.DiagramStyle));
    std::memset(&d.DocumentStyle, 0, sizeof(d.DocumentStyle));
    FigureProperty& f = d.Property.Figure;
    f.Brush = 0;
    f.LinkFromAuto = f.LinkToAuto = 0;
    f.Start = POINT{0, 0};
    f.End = POINT{0, 0};
    f.Width = 0;                        // bracket depth, symbol height
    d.Property.TextBox.Margin = RECT{}; // text frame margins
    d.Property.TableSheet.CurrentCell = 0;
    d.Property.QrCode.ErrorLevel = 0;
    d.Property.TableSheet.ColCount = d.Property.TableSheet.RowCount = 0;
    CardProperty& c = d.Property.Card;
    c.CharCount = c.LineCount = c.MinimumCharCount = c.MinimumLineCount = 0;
    d.InherentDataSize = 0;
    static const ObjectData zero{};
    return std::memcmp(&d, &zero, sizeof(d)) == 0;
}

TEST_F(ElementConstructionTest, EveryKindGetsItsStylesAndDefaults)
{
    struct Expected
    {
        UINT diagramStyle;
        LONG brush;
        LONG width; // Figure Width word (height in tenths, bracket depth)
    };
    auto expectedOf = [](int k) -> Expected {
        switch (k)
        {
        case 1:
            return {40009, 0, 0};
        case 2:
            return {40011, 0, 0};
        case 4:
            return {40010, 0, 0};
        case 5:
        case 6:
        case 7:
        case 35:
            return {40158, 1, 640};
        case 36:
            return {40159, 1, 1920};
        case 16:
        case 39:
            return {40113, 0, 0};
        case 25:
            return {40330, 0, 0};
        case 28:
            return {40109, 0, 0};
        case 29:
            return {40108, 0, 0};
        case 37:
            return {40139, 0, 0};
        case 15:
        case 21:
        case 22:
        case 23:
        case 30:
            return {40112, 1, 0};
        case 27:
            return {40112, 0, 0};
        case 11:
        case 14:
        case 20:
        case 24:
            return {40090, 0, 0};
        case 31:
        case 32:
        case 33:
        case 34:
            return {40090, 1, 50};
        case 38:
            return {40090, 0, 0}; // its block is reset to its own settings
        default:
            return {40090, 1, 0};
        }
    };
    for (int k = 1; k <= 39; ++k)
    {
        if (k == ElementKind::Island)
            continue;
        SCOPED_TRACE("kind " + std::to_string(k));
        services.calls.clear();
        COlvoObject o(k, &styles, 20, 4, 8, nullptr);
        const ObjectData& d = o.m_ObjectData;
        const Expected e = expectedOf(k);
        EXPECT_EQ(d.Type, k);
        // Levelling gives a card the table's default style as its diagram
        // style; this table has none, nor a top-level card style, so the
        // first entry stands in for both.
        EXPECT_EQ(d.DiagramStyle.FontSize, k == ElementKind::Card ? 1 : MarkOf(e.diagramStyle));
        EXPECT_EQ(d.DocumentStyle.FontSize, MarkOf(e.diagramStyle));
        // A text frame's margins overlay these words.
        if (k != ElementKind::QRCode && k != ElementKind::TextBox && k != ElementKind::RichTextBox)
        {
            EXPECT_EQ(d.Property.Figure.Brush, e.brush);
            EXPECT_EQ(d.Property.Figure.Width, e.width);
        }
        EXPECT_TRUE(RestIsZero(d));
        EXPECT_STREQ(d.Text, "");
        EXPECT_EQ(o.m_nHandleSize, 8);
        EXPECT_EQ(o.m_nFocusCol, -1);
        EXPECT_EQ(o.m_nDrawCacheZoom, 100);
        EXPECT_EQ(o.m_bDisposeCache, 1);
    }
}

TEST_F(ElementConstructionTest, KindSpecificSetUp)
{
    COlvoObject card(ElementKind::Card, &styles, 12, 3, 8, nullptr);
    EXPECT_EQ(Copy(card.m_ObjectData.Property.Card.CharCount), 12);
    EXPECT_EQ(Copy(card.m_ObjectData.Property.Card.MinimumCharCount), 12);
    EXPECT_EQ(Copy(card.m_ObjectData.Property.Card.LineCount), 3);
    EXPECT_EQ(Copy(card.m_ObjectData.Property.Card.MinimumLineCount), 3);
    EXPECT_EQ(card.m_nCardChars, 12);

    COlvoObject note(ElementKind::Note, &styles);
    EXPECT_EQ(Copy(note.m_ObjectData.InherentDataSize), 8u);
    ASSERT_NE(note.m_pInherentData, nullptr);

    COlvoObject connect(ElementKind::ConnectLine, &styles);
    EXPECT_EQ(Copy(connect.m_ObjectData.Property.Figure.LinkFromAuto), 1);
    EXPECT_EQ(Copy(connect.m_ObjectData.Property.Figure.LinkToAuto), 1);
    COlvoObject line(ElementKind::Line, &styles);
    EXPECT_EQ(Copy(line.m_ObjectData.Property.Figure.LinkFromAuto), 0);

    COlvoObject frame(ElementKind::TextBox, &styles);
    const RECT& m = frame.m_ObjectData.Property.TextBox.Margin;
    EXPECT_EQ(m.left + m.top * 10 + m.right * 100 + m.bottom * 1000, 3333);

    COlvoObject round(ElementKind::RoundRect, &styles);
    EXPECT_EQ(Copy(round.m_ObjectData.Property.Figure.Start.x), 12);
    EXPECT_EQ(Copy(round.m_ObjectData.Property.Figure.Start.y), 12);
    EXPECT_EQ(Copy(round.m_ObjectData.Property.Figure.End.x), 0);

    services.calls.clear();
    COlvoObject table(ElementKind::Table, &styles);
    EXPECT_EQ(Copy(table.m_ObjectData.Property.TableSheet.CurrentCell), -1);
    EXPECT_EQ(services.calls.front(), RecordingServices::Tag("SetTableSize", table, 101));

    services.calls.clear();
    COlvoObject rich(ElementKind::RichTextBox, &styles);
    EXPECT_EQ(services.calls.front(), RecordingServices::Tag("CreateRichTextBox", rich, 0));

    COlvoObject qr(ElementKind::QRCode, &styles);
    EXPECT_EQ(Copy(qr.m_ObjectData.Property.QrCode.ErrorLevel), 1);
    EXPECT_EQ(Copy(qr.m_ObjectData.Property.Bytes[28]), 1);
}

// A new card is levelled before its document style is applied again: it
// ends with the top-level card style as title, the table's default style
// (with the level style's pen when the default has no shape of its own) as
// diagram style, and its own card style as document style.
TEST_F(ElementConstructionTest, ANewCardIsLevelledBetweenItsTwoStyleSteps)
{
    struct Row
    {
        const char* name;
        int defaultShape;
        int diagramPenStyle;
        int diagramWidth;
        COLORREF diagramForeground;
    };
    const Row rows[] = {
        {"default without a shape takes the level pen", 0, 2, 7, RGB(10, 20, 30)},
        {"default with a shape keeps its own pen", 1, 1, 3, RGB(1, 2, 3)},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        CStyleTable table(0, "Default", "Level%d");
        table.AddStyle(FALSE, "first", "", "", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, FALSE);
        table.AddStyle(FALSE, OlvoLoadString(40011), "", "", 11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, FALSE);
        table.AddStyle(FALSE, OlvoLoadString(40212), "", "", 212, 0, 0, 0, 0, 0, 0, 0, 0, 2, 7, RGB(10, 20, 30), 0, 0,
                       0, 0, FALSE);
        table.AddStyle(FALSE, "Default", "", "", 99, 0, 0, 0, 0, 0, 0, 0, r.defaultShape, 1, 3, RGB(1, 2, 3),
                       RGB(200, 200, 200), 0, 0, 0, FALSE);
        services.calls.clear();
        COlvoObject card(ElementKind::Card, &table, 12, 3, 8, nullptr);
        const ObjectData& d = card.m_ObjectData;
        EXPECT_EQ(card.GetLevel(), 0);
        EXPECT_EQ(card.GetGroupingLevel(), 0);
        EXPECT_EQ(Copy(d.Property.Card.TitleStyle.FontSize), 212);
        EXPECT_EQ(Copy(d.DiagramStyle.FontSize), 99);
        EXPECT_EQ(Copy(d.DiagramStyle.Shape), r.defaultShape);
        EXPECT_EQ(Copy(d.DiagramStyle.Style), r.diagramPenStyle);
        EXPECT_EQ(Copy(d.DiagramStyle.Width), r.diagramWidth);
        EXPECT_EQ(Copy(d.DiagramStyle.Foreground), r.diagramForeground);
        EXPECT_EQ(Copy(d.DiagramStyle.Background), RGB(200, 200, 200));
        EXPECT_EQ(Copy(d.DocumentStyle.FontSize), 11);
        // Sized after levelling.
        EXPECT_EQ(Copy(d.Property.Card.CharCount), 12);
        EXPECT_EQ(Copy(d.Property.Card.MinimumLineCount), 3);
    }
}

TEST_F(ElementConstructionTest, OddKindsGetAZeroedRecord)
{
    COlvoObject negative(-1, &styles);
    EXPECT_EQ(Copy(negative.m_ObjectData.Type), -1);
    EXPECT_EQ(Copy(negative.m_ObjectData.DiagramStyle.FontSize), 0);
    EXPECT_TRUE(services.calls.empty());

    COlvoObject beyond(40, &styles);
    EXPECT_EQ(Copy(beyond.m_ObjectData.Type), 40);
    EXPECT_EQ(Copy(beyond.m_ObjectData.DiagramStyle.FontSize), MarkOf(40090));

    // A style table without the name falls back to its first entry.
    CStyleTable sparse;
    sparse.AddStyle(FALSE, "only", "", "", 77, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, FALSE);
    COlvoObject card(ElementKind::Card, &sparse);
    EXPECT_EQ(Copy(card.m_ObjectData.DiagramStyle.FontSize), 77);
}

TEST_F(ElementConstructionTest, WithoutServicesConstructionStillSetsTheRecord)
{
    SetElementServices(nullptr);
    COlvoObject table(ElementKind::Table, &styles);
    EXPECT_EQ(Copy(table.m_ObjectData.Property.TableSheet.CurrentCell), -1);
    EXPECT_EQ(Copy(table.m_ObjectData.DiagramStyle.FontSize), MarkOf(40112));
}

TEST_F(ElementConstructionTest, RecordConstructorTakesTheBlockOrDropsItsSize)
{
    ObjectData d{};
    d.Type = ElementKind::Polygon;
    d.InherentDataSize = 16;
    d.MemoBuffSize = 5;
    // Two points of the polygon, within a page's range.
    const BYTE block[16] = {1, 2, 3, 0, 5, 6, 7, 0, 9, 10, 11, 0, 13, 14, 15, 0};
    COlvoObject withBlock(&d, block, 20, 4, 6);
    EXPECT_EQ(Copy(withBlock.m_ObjectData.InherentDataSize), 16u);
    ASSERT_NE(withBlock.m_pInherentData, nullptr);
    EXPECT_EQ(std::memcmp(withBlock.m_pInherentData, block, 16), 0);
    EXPECT_EQ(Copy(withBlock.m_ObjectData.MemoBuffSize), 0u);
    EXPECT_EQ(withBlock.m_nHandleSize, 6);

    COlvoObject without(&d, nullptr);
    EXPECT_EQ(Copy(without.m_ObjectData.InherentDataSize), 0u);
    EXPECT_EQ(without.m_pInherentData, nullptr);
}

struct ShareCase
{
    const char* name;
    int cols, rows;
    std::vector<int> widths;  // of every row
    std::vector<int> heights; // of each row
};

TEST_F(ElementConstructionTest, TableCellsSpreadTheRemainderOfTheShares)
{
    const ShareCase cases[] = {
        {"one cell", 1, 1, {10000}, {10000}},
        {"two by three", 2, 3, {5000, 5000}, {3333, 3333, 3334}},
        {"three columns", 3, 1, {3333, 3333, 3334}, {10000}},
        {"seven columns", 7, 7, {1428, 1429, 1428, 1429, 1428, 1429, 1429}, {1428, 1429, 1428, 1429, 1428, 1429, 1429}},
        {"six columns", 6, 1, {1666, 1667, 1666, 1667, 1667, 1667}, {10000}},
    };
    for (const ShareCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        COlvoObject table(ElementKind::Table, &styles);
        table.m_ObjectData.Property.TableSheet.ColCount = c.cols;
        table.m_ObjectData.Property.TableSheet.RowCount = c.rows;
        table.CreateCells();
        ASSERT_EQ(table.GetTableEntryCount(), c.cols * c.rows);
        EXPECT_EQ(Copy(table.m_ObjectData.InherentDataSize), static_cast<DWORD>(c.cols * c.rows * 12));
        const TableCellEntry* e = table.GetTableEntries();
        for (int j = 0; j < c.rows; ++j)
            for (int k = 0; k < c.cols; ++k)
            {
                SCOPED_TRACE("row " + std::to_string(j) + " col " + std::to_string(k));
                EXPECT_EQ(e[j * c.cols + k].WidthShare, c.widths[k]);
                EXPECT_EQ(e[j * c.cols + k].HeightShare, c.heights[j]);
                EXPECT_EQ(e[j * c.cols + k].CellSlot, 0u);
            }
        // Cells are text frames of the table, chained in entry order.
        for (int i = 0; i < c.cols * c.rows; ++i)
        {
            COlvoObject* cell = table.GetTableCell(i);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->GetType(), ElementKind::TextBox);
            EXPECT_EQ(cell->GetID(), 0xFFFFFFFFu);
            EXPECT_TRUE(cell->IsTableCell());
            EXPECT_EQ(Copy(cell->m_ObjectData.DiagramStyle.AlignHorz), 0);
            EXPECT_EQ(Copy(cell->m_ObjectData.DiagramStyle.AlignVert), 1);
            EXPECT_EQ(cell->m_pPrev, table.GetTableCell(i - 1));
            EXPECT_EQ(cell->m_pNext, table.GetTableCell(i + 1));
        }
        // A second call keeps the cells it has.
        COlvoObject* first = table.GetTableCell(0);
        table.CreateCells();
        EXPECT_EQ(table.GetTableCell(0), first);
    }
}

TEST_F(ElementConstructionTest, DamagedTableCountsMakeNoCells)
{
    const int counts[][2] = {{0, 1}, {-3, 2}, {100000, 100000}};
    for (const auto& rc : counts)
    {
        SCOPED_TRACE(std::to_string(rc[0]) + "x" + std::to_string(rc[1]));
        COlvoObject table(ElementKind::Table, &styles);
        table.m_ObjectData.Property.TableSheet.ColCount = rc[0];
        table.m_ObjectData.Property.TableSheet.RowCount = rc[1];
        table.CreateCells();
        EXPECT_EQ(table.GetTableEntryCount(), 0);
        EXPECT_EQ(Copy(table.m_ObjectData.InherentDataSize), 0u);
    }
}

TEST_F(ElementConstructionTest, GridGetsNineCellsWithItsStyleAndTextInTheCentre)
{
    COlvoObject grid(ElementKind::Grid, &styles);
    std::strcpy(grid.m_ObjectData.Text, "idea");
    services.calls.clear();
    grid.CreateCells();
    EXPECT_EQ(grid.m_nKindDataSize, 36);
    for (int i = 0; i < 9; ++i)
    {
        SCOPED_TRACE(i);
        COlvoObject* cell = grid.GetGridCell(i);
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(cell->IsGridCell());
        EXPECT_EQ(cell->GetID(), 0xFFFFFFFFu);
        EXPECT_EQ(Copy(cell->m_ObjectData.DiagramStyle.FontSize), MarkOf(40139));
        EXPECT_EQ(Copy(cell->m_ObjectData.DiagramStyle.Background), i == 4 ? 0x60C0FFu : 0u);
        EXPECT_EQ(cell->m_pPrev, i ? grid.GetGridCell(i - 1) : nullptr);
    }
    EXPECT_STREQ(grid.GetGridCell(4)->GetText(), "idea");
    EXPECT_EQ(grid.GetGridCell(4)->m_pParent, &grid);
    EXPECT_EQ(services.calls.back(), RecordingServices::Tag("UpdateLayout", grid, 1));
    EXPECT_EQ(grid.GetGridCell(9), nullptr);
}

TEST_F(ElementConstructionTest, StyleTableAndHandleSizeReachTheCells)
{
    COlvoObject table(ElementKind::Table, &styles);
    table.CreateCells();
    COlvoObject grid(ElementKind::Grid, &styles);
    grid.CreateCells();
    CStyleTable other;
    table.SetStyleTable(&other);
    table.SetHandleSize(5);
    grid.SetStyleTable(&other);
    grid.SetHandleSize(6);
    EXPECT_EQ(table.GetTableCell(0)->m_pStyleTable, &other);
    EXPECT_EQ(table.GetTableCell(0)->m_nHandleSize, 5);
    EXPECT_EQ(grid.GetGridCell(8)->m_pStyleTable, &other);
    EXPECT_EQ(grid.GetGridCell(8)->m_nHandleSize, 6);

    // A grid that is a combined member takes the style table but not the
    // handle size.
    COlvoObject head(ElementKind::Rectangle, &styles);
    Combine(head, grid);
    grid.SetStyleTable(&styles);
    grid.SetHandleSize(9);
    EXPECT_EQ(grid.GetGridCell(0)->m_pStyleTable, &styles);
    EXPECT_EQ(grid.GetGridCell(0)->m_nHandleSize, 6);
    head.m_pCombineNext = nullptr;
    grid.m_pCombineHead = grid.m_pCombinePrev = nullptr;
}

} // namespace

namespace
{

// The zone setting as it was, put back with the library's state.
class CZoneSetting
{
public:
    CZoneSetting()
    {
        const char* tz = std::getenv("TZ");
        m_bHad = tz != nullptr;
        if (m_bHad)
            m_old = tz;
    }
    ~CZoneSetting()
    {
        if (m_bHad)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    static void Set(const char* pszZone)
    {
        setenv("TZ", pszZone, 1);
        tzset();
    }

private:
    bool m_bHad = false;
    std::string m_old;
};

} // namespace

TEST_F(ElementConstructionTest, TheDateDefaultIsNowInTheZoneInForce)
{
    // Elements made one after another, and again each time the zone changes
    // (within the same second as likely as not): each takes now as the
    // clock gives it at that moment, in the zone then in force.
    CZoneSetting restore;
    for (const char* pszZone : {"JST-9", "UTC0", "JST-9", "EST5"})
    {
        SCOPED_TRACE(pszZone);
        CZoneSetting::Set(pszZone);
        for (int i = 0; i < 3; ++i)
        {
            const COleDateTime before = COleDateTime::GetCurrentTime();
            const COlvoObject element;
            const COleDateTime after = COleDateTime::GetCurrentTime();
            ASSERT_EQ(element.m_dtValue.GetStatus(), COleDateTime::valid);
            EXPECT_GE(element.m_dtValue.m_dt, before.m_dt);
            EXPECT_LE(element.m_dtValue.m_dt, after.m_dt);
        }
    }
}

// Elements live in slots of shared blocks: many at once span several blocks,
// each is given back alone, a slot given back serves a new element as a
// blank one, and elements made and freed on several threads at once keep
// the count of slots in use right.
TEST_F(ElementConstructionTest, ElementsAreMadeAndFreedOneByOneAcrossBlocks)
{
    const size_t nBefore = COlvoObject::GetPooledCount();
    constexpr int kCount = 3000; // several blocks
    std::vector<COlvoObject*> made;
    for (int i = 0; i < kCount; ++i)
    {
        auto* p = new COlvoObject(i % 2 ? ElementKind::Card : ElementKind::Line, nullptr);
        p->SetText(("element " + std::to_string(i)).c_str());
        made.push_back(p);
    }
    EXPECT_EQ(COlvoObject::GetPooledCount(), nBefore + kCount);
    std::set<const COlvoObject*> distinct(made.begin(), made.end());
    EXPECT_EQ(distinct.size(), made.size());
    for (const COlvoObject* p : made)
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u);

    // Every other one freed; new ones take their slots as blank elements.
    for (size_t i = 0; i < made.size(); i += 2)
    {
        delete made[i];
        made[i] = nullptr;
    }
    EXPECT_EQ(COlvoObject::GetPooledCount(), nBefore + kCount / 2);
    for (size_t i = 0; i < made.size(); i += 2)
    {
        made[i] = new COlvoObject();
        EXPECT_EQ(made[i]->GetText(), std::string());
        EXPECT_EQ(made[i]->GetType(), 0);
    }
    for (size_t i = 1; i < made.size(); i += 2)
        EXPECT_EQ(made[i]->GetText(), "element " + std::to_string(i));
    // Freed from the middle outwards, as a document's elements may be.
    for (size_t k = 0; k < made.size(); ++k)
        delete made[(k * 7919) % made.size()];
    EXPECT_EQ(COlvoObject::GetPooledCount(), nBefore);

    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            std::vector<std::unique_ptr<COlvoObject>> own;
            for (int round = 0; round < 3; ++round)
            {
                for (int i = 0; i < 500; ++i)
                    own.push_back(std::make_unique<COlvoObject>(ElementKind::Card, nullptr));
                own.erase(own.begin(), own.begin() + 400);
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(COlvoObject::GetPooledCount(), nBefore);
}

} // namespace element_construction_test
