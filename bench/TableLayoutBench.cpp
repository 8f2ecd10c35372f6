// Laying out the cells of a 100 x 100 table (10,000 cells) from their
// shares, as every move, resize and table operation does: once with the
// even grid of a new table and once with merged blocks scattered over it.
// The counter gives the time per cell.
#include "model/element/ElementServices.h"
#include "model/element/OlvoObject.h"
#include "model/style/StyleTable.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace
{

constexpr int kSide = 100;

std::unique_ptr<COlvoObject> MakeTable(CStyleTable& styles)
{
    SetElementServices(nullptr);
    auto t = std::make_unique<COlvoObject>(ElementKind::Table, &styles);
    t->m_ObjectData.Property.TableSheet.ColCount = kSide;
    t->m_ObjectData.Property.TableSheet.RowCount = kSide;
    t->m_ObjectData.Rect = RECT{0, 0, 4000, 3000};
    t->CreateCells();
    return t;
}

void LayOut(benchmark::State& state, COlvoObject& t)
{
    for (auto _ : state)
    {
        t.UpdateLayout(false);
        benchmark::DoNotOptimize(t.GetTableCell(kSide * kSide - 1)->m_ObjectData.Rect.right);
    }
    state.counters["per_cell"] =
        benchmark::Counter(kSide * kSide, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_LayOutEvenTable(benchmark::State& state)
{
    CStyleTable styles;
    auto t = MakeTable(styles);
    LayOut(state, *t);
}

void BM_LayOutMergedTable(benchmark::State& state)
{
    CStyleTable styles;
    auto t = MakeTable(styles);
    // A 2 x 2 block at every fourth cell along both axes.
    TableCellEntry* p = t->GetTableEntries();
    for (int j = 0; j + 1 < kSide; j += 4)
        for (int k = 0; k + 1 < kSide; k += 4)
        {
            TableCellEntry* a = p + j * kSide + k;
            TableCellEntry* b = a + kSide;
            a[0].WidthShare += a[1].WidthShare;
            a[1].WidthShare = 0;
            b[0].WidthShare += b[1].WidthShare;
            b[1].WidthShare = 0;
            a[0].HeightShare += b[0].HeightShare;
            a[1].HeightShare += b[1].HeightShare;
            b[0].HeightShare = 0;
            b[1].HeightShare = 0;
        }
    LayOut(state, *t);
}

} // namespace

BENCHMARK(BM_LayOutEvenTable)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayOutMergedTable)->Unit(benchmark::kMicrosecond);
