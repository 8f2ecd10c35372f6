// Metafile speed: recording a busy diagram page, playing it onto a full-HD
// bitmap, exporting pages of it to PDF, and playing the fuzzer's slowest seeds
// as its target does.
#include "foundation/image/PdfWriter.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/EmfPlayer.h"
#include "framework/gdi/MetaFileDC.h"
#include "tests/support/GdiTestSupport.h"
#include "tests/support/GuiApp.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

// 500 cards: a filled rounded box, an outline, a connecting line and a
// caption each.
void DrawPage(CDC& dc)
{
    CBrush fill(RGB(255, 250, 210));
    CPen pen(PS_SOLID, 2, RGB(40, 60, 120));
    CBrush* oldBrush = dc.SelectObject(&fill);
    CPen* oldPen = dc.SelectObject(&pen);
    for (int i = 0; i < 500; ++i)
    {
        int x = (i % 25) * 76, y = (i / 25) * 54;
        dc.RoundRect(x + 4, y + 4, x + 72, y + 46, 10, 10);
        dc.MoveTo(x + 72, y + 25);
        dc.LineTo(x + 80, y + 25);
        std::string caption = "Card " + std::to_string(i);
        dc.TextOut(x + 8, y + 16, CString(caption.c_str()));
    }
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}

HENHMETAFILE RecordPage(const char* path)
{
    RECT frame{0, 0, 50800, 28575}; // 1920 x 1080 at 96 dpi
    CMetaFileDC mf;
    mf.CreateEnhanced(nullptr, path, &frame, nullptr);
    DrawPage(mf);
    return mf.CloseEnhanced();
}

void BM_RecordPage(benchmark::State& state)
{
    for (auto _ : state)
        DeleteEnhMetaFile(RecordPage(nullptr));
}

void BM_PlayPageFullHd(benchmark::State& state)
{
    HENHMETAFILE hemf = RecordPage(nullptr);
    BenchSurface surface(1920, 1080, RGB(255, 255, 255));
    RECT rc{0, 0, 1920, 1080};
    for (auto _ : state)
        PlayEnhMetaFile(&surface.dc, hemf, &rc);
    DeleteEnhMetaFile(hemf);
}

// The same page drawn straight onto the bitmap, for comparison.
void BM_DrawPageFullHd(benchmark::State& state)
{
    BenchSurface surface(1920, 1080, RGB(255, 255, 255));
    for (auto _ : state)
        DrawPage(surface.dc);
}

void BM_ExportTenPagesToPdf(benchmark::State& state)
{
    EnsureGuiApp(); // printers and PDF writers need an application
    QTemporaryDir dir;
    CStringArray pages;
    for (int i = 0; i < 10; ++i)
    {
        std::string path = (dir.path() + "/page" + QString::number(i) + ".emf").toStdString();
        DeleteEnhMetaFile(RecordPage(path.c_str()));
        pages.Add(CString(path.c_str()));
    }
    CString out((dir.path() + "/out.pdf").toLocal8Bit().constData());
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveAsPdf(pages, out));
}

// A seed of the EMF fuzzer, played plainly and turned onto a 64 x 64 bitmap.
void PlaySeed(benchmark::State& state, const char* name)
{
    std::string dir(__FILE__);
    dir.erase(dir.find_last_of('/') + 1);
    std::ifstream in(dir + "../fuzz/corpus/EmfFuzz/" + name, std::ios::binary);
    std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    HENHMETAFILE hemf = SetEnhMetaFileBits(static_cast<UINT>(bytes.size()), bytes.data());
    if (hemf == nullptr)
    {
        state.SkipWithError("seed not found");
        return;
    }
    BenchSurface surface(64, 64, RGB(255, 255, 255));
    RECT rc{0, 0, 64, 64};
    XFORM turn{0, 1, -1, 0, 64, 0};
    for (auto _ : state)
    {
        PlayEnhMetaFile(&surface.dc, hemf, &rc);
        PlayEnhMetaFileTransformed(&surface.dc, hemf, &rc, &turn);
    }
    DeleteEnhMetaFile(hemf);
}

void BM_PlayTimeoutSeed(benchmark::State& state)
{
    PlaySeed(state, state.range(0) == 1 ? "timeout-1" : "timeout-2");
}

void BM_PlayPathsSeed(benchmark::State& state)
{
    PlaySeed(state, "paths.emf");
}

} // namespace

BENCHMARK(BM_RecordPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayPageFullHd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawPageFullHd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportTenPagesToPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayTimeoutSeed)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayPathsSeed)->Unit(benchmark::kMillisecond);
