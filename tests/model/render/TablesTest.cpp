// Tables and 3x3 grids through the drawing entry: golden images, merged
// cells left out, the ruling of a table without cells, the off-screen
// cache and the guides drawn over it, and the grid's layout of its cells.
#include "tests/model/render/TablePaintingSupport.h"

#include "foundation/image/BitmapDC.h"

// This file's own names, apart from those of the files built with it.
namespace tables_test
{

using namespace TablePaintingSamples;

namespace
{

// Pixels of colour c inside the picture.
int Count(const QImage& image, COLORREF c)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += PixelAt(image, x, y) == c;
    return n;
}

} // namespace

class TablesTest : public TablePaintingTest
{
};

TEST_F(TablesTest, GoldenImages)
{
    for (const GoldenMode& mode : kGoldenModes)
        for (int zoom : kGoldenZooms)
        {
            {
                const std::string name = GoldenName("table", "merged-sums", zoom, mode.name);
                SCOPED_TRACE(name);
                COlvoObject& t = MakeSampleTable();
                EXPECT_TRUE(MatchesRenderGolden(Picture(t, kTablePage, zoom, mode.flags), name));
            }
            {
                const std::string name = GoldenName("grid", "auto-placed", zoom, mode.name);
                SCOPED_TRACE(name);
                auto g = MakeSampleGrid();
                EXPECT_TRUE(MatchesRenderGolden(Picture(*g, kGridPage, zoom, mode.flags), name));
            }
        }
}

// The sums are worked out by the layout and shown by the sum cells.
TEST_F(TablesTest, SumCellsShowTheirColumnsTotals)
{
    COlvoObject& t = MakeSampleTable();
    EXPECT_STREQ(CellAt(t, 3, 4)->GetText(), "25");
    EXPECT_STREQ(CellAt(t, 2, 4)->GetText(), "5");
}

// A cell swallowed by a merge (a zero share) is never drawn, whatever it holds.
TEST_F(TablesTest, SwallowedCellsAreNotDrawn)
{
    constexpr COLORREF kMark = RGB(255, 0, 255);
    COlvoObject& t = MakeSampleTable();
    for (auto [k, j] : {std::pair{2, 1}, std::pair{1, 2}, std::pair{2, 2}})
        StyleCell(*CellAt(t, k, j), 1, kMark);
    const QImage image = Picture(t, kTablePage, 100);
    EXPECT_EQ(Count(image, kMark), 0);
    StyleCell(*CellAt(t, 1, 1), 1, kMark);
    EXPECT_GT(Count(Picture(t, kTablePage, 100), kMark), 0);
}

// Without its cells a table rules where they will be: c x r, or, without
// columns, 8 columns and r + 3 rows with the first line stopping at the
// seventh column.
TEST_F(TablesTest, TableWithoutCellsIsRuled)
{
    struct Case
    {
        const char* name;
        int cols, rows;
        std::vector<int> xs, ys;
    } cases[] = {
        {"4 x 3", 4, 3, {60, 110, 160}, {50, 90}},
        {"no columns, 1 row", 0, 1, {35, 60, 85, 110, 135, 160, 185}, {40, 70, 100}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto t = std::make_unique<COlvoObject>(ElementKind::Table, &styles);
        for (COlvoObject* p : t->m_tableCells)
            delete p;
        t->m_tableCells.clear();
        delete[] t->m_pInherentData;
        t->m_pInherentData = nullptr;
        t->m_ObjectData.InherentDataSize = 0;
        t->m_ObjectData.Property.TableSheet.ColCount = c.cols;
        t->m_ObjectData.Property.TableSheet.RowCount = c.rows;
        t->m_ObjectData.Rect = RECT{10, 10, 210, 130};
        StyleCell(*t, 1, kWhite);
        RasterFixture fx(240, 160);
        // Not a display drawing with contents, so no cache is made.
        t->Draw(&fx.dc, 100, DrawModeColor, false, nullptr, nullptr);
        for (int x : c.xs)
        {
            SCOPED_TRACE("x " + std::to_string(x));
            EXPECT_EQ(fx.At(x, 20), 0u);
            EXPECT_EQ(fx.At(x, 120), 0u);
        }
        for (int y : c.ys)
        {
            SCOPED_TRACE("y " + std::to_string(y));
            EXPECT_EQ(fx.At(30, y), 0u);
        }
        if (c.cols == 0)
        {
            // The first line ends at the seventh column, the others run on.
            EXPECT_EQ(fx.At(200, c.ys[0]), kWhite);
            EXPECT_EQ(fx.At(200, c.ys[1]), 0u);
        }
        else
            EXPECT_EQ(fx.At(200, c.ys[0]), 0u);
    }
}

// A table on the screen is drawn once into its cache; later drawings at the
// same zoom copy it, another zoom makes a new one.
TEST_F(TablesTest, CacheServesLaterDrawings)
{
    COlvoObject& t = MakeSampleTable();
    RasterFixture fx(kTablePage.cx, kTablePage.cy);
    t.Draw(&fx.dc, 100, DrawModeColor, true, nullptr, nullptr);
    ASSERT_NE(t.m_pDrawCache, nullptr);
    EXPECT_EQ(t.m_nDrawCacheZoom, 100);
    const QImage first = fx.Pixels();

    // A change the cache does not know of stays unseen while it is served.
    StyleCell(*CellAt(t, 0, 0), 1, RGB(255, 0, 0));
    fx.Clear();
    t.Draw(&fx.dc, 100, DrawModeColor, true, nullptr, nullptr);
    EXPECT_EQ(DifferingPixels(first, fx.Pixels()), 0);

    // At another zoom the table is drawn anew.
    RasterFixture big(kTablePage.cx * 2, kTablePage.cy * 2);
    t.Draw(&big.dc, 200, DrawModeColor, true, nullptr, nullptr);
    EXPECT_EQ(t.m_nDrawCacheZoom, 200);
    EXPECT_EQ(big.At(30, 30), RGB(255, 0, 0));

    // Drawings that are no screen picture with contents make no cache.
    t.ClearDrawCache();
    t.Draw(&fx.dc, 100, DrawModeColor, false, nullptr, nullptr);
    EXPECT_EQ(t.m_pDrawCache, nullptr);
    t.Draw(&fx.dc, 100, DrawModeSketch, true, nullptr, nullptr);
    EXPECT_EQ(t.m_pDrawCache, nullptr);
}

// In selection feedback a table served from its cache gets light-grey
// guides round its frameless cells; cells with a frame keep theirs.
TEST_F(TablesTest, SelectionGuidesOverTheCache)
{
    COlvoObject& t = MakeSampleTable();
    StyleCell(*CellAt(t, 0, 0), 0, CLR_NONE);
    RasterFixture fx(kTablePage.cx, kTablePage.cy);
    t.Draw(&fx.dc, 100, DrawModeColor, true, nullptr, nullptr);
    const CRect frameless = CellAt(t, 0, 0)->GetRect(100, true, false, false, true);
    const CRect framed = CellAt(t, 3, 3)->GetRect(100, true, false, false, true);
    fx.Clear();
    t.Draw(&fx.dc, 100, DrawModeSelection, true, nullptr, nullptr);
    ASSERT_NE(t.m_pDrawCache, nullptr);
    EXPECT_EQ(fx.At(frameless.left + 10, frameless.bottom), RGB(0xE6, 0xE6, 0xE6));
    EXPECT_EQ(fx.At(framed.left + 10, framed.bottom), 0u);
}

// An automatically placed grid lays its cells out over its body at every
// drawing: a third each (the last one the rest), from one unit left of and
// above the body.
TEST_F(TablesTest, GridLaysOutItsCells)
{
    struct Case
    {
        const char* name;
        RECT rc;
        int w, h;
    } cases[] = {{"100 x 100 body", {0, 0, 100, 100}, 33, 33}, {"200 x 120 body", {5, 7, 205, 127}, 67, 40}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto g = MakeSampleGrid(c.rc);
        StyleCell(*g, 0, CLR_NONE); // no frame: the body is the rectangle
        RasterFixture fx(260, 160);
        g->Draw(&fx.dc, 100, DrawModeColor, true, nullptr, nullptr);
        const CRect body = g->GetBodyRect(100, true);
        for (int i = 0; i < 9; ++i)
        {
            SCOPED_TRACE(i);
            // Cells keep their place relative to the grid.
            CRect r = g->GetGridCell(i)->m_ObjectData.Rect;
            r.OffsetRect(c.rc.left, c.rc.top);
            const int col = i % 3, row = i / 3;
            EXPECT_EQ(r.left, body.left - 1 + col * c.w);
            EXPECT_EQ(r.top, body.top - 1 + row * c.h);
            EXPECT_EQ(r.Width(), col < 2 ? c.w : body.right - r.left);
            EXPECT_EQ(r.Height(), row < 2 ? c.h : body.bottom - r.top);
        }
    }
    auto g = MakeSampleGrid(RECT{0, 0, 100, 100});
    StyleCell(*g, 0, CLR_NONE);
    RasterFixture fx(120, 120);
    g->Draw(&fx.dc, 100, DrawModeColor, true, nullptr, nullptr);
    std::vector<int> widths;
    for (int i = 0; i < 3; ++i)
        widths.push_back(g->GetGridCell(i)->m_ObjectData.Rect.right - g->GetGridCell(i)->m_ObjectData.Rect.left);
    EXPECT_EQ(widths, (std::vector<int>{33, 33, 35}));
}

// A grid placed by hand shows only its two inner lines each way, in its pen.
TEST_F(TablesTest, PlacedGridDrawsItsInnerLines)
{
    auto g = MakeSampleGrid(RECT{10, 10, 100, 70});
    g->SetAutoPlaced(false);
    RasterFixture fx(120, 90);
    g->Draw(&fx.dc, 100, DrawModeColor, true, nullptr, nullptr);
    // w = 90 / 3, h = 60 / 3.
    EXPECT_EQ(fx.At(40, 50), kInk);
    EXPECT_EQ(fx.At(70, 50), kInk);
    EXPECT_EQ(fx.At(50, 30), kInk);
    EXPECT_EQ(fx.At(50, 50), kInk);
    EXPECT_EQ(fx.At(50, 40), kWhite);
    // No cell is drawn: the centre's fill is missing.
    EXPECT_EQ(fx.At(55, 40), kWhite);
}

} // namespace tables_test
