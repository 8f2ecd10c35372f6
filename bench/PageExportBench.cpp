// One generated A2 page of 500 elements (a theme, 20 islands of a heading
// and 19 cards, 97 lines between cards, a 5 x 8 table and a picture)
// exported through ExportPageToFile as export mode draws it, to ".png" and to
// ".pdf" in the private temporary folder. Reports the time of each export
// and the file's size.
// The same page at 200 % (4,020 x 2,844 pixels) is exported to ".png"
// alternating with the same drawing on the same surface saved by the
// toolkit's QImage::save; the counters give both sides' best run (the
// drawing and the save apart too) and their ratio. The export's peak
// memory per page pixel is measured in a forked child: the peak resident
// size is reset (/proc/self/clear_refs) after a small export has loaded
// fonts and libraries, and the growth of VmHWM over VmRSS during one large
// export is what the export itself took.
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/files/TempFiles.h"
#include "foundation/image/BitmapDC.h"
#include "foundation/image/ImageWriters.h"
#include "framework/core/Color.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/os/Profile.h"
#include "model/element/OlvoObject.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/SettingsProfile.h"
#include "shell/ExportStartup.h"
#include "tests/support/ScratchFolder.h"
#include "views/PageDrawing.h"
#include "views/export/PageExport.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

constexpr int kIslands = 20;
constexpr int kCardsPerIsland = 19;
constexpr int kLines = 97;
constexpr int kElements = 1 + kIslands * (1 + kCardsPerIsland) + kLines + 2; // 500

const char* const kTexts[] = {"Collect the voices", "Review the plan",       "Design check",  "Test plan",
                              "Deadline",           "Waiting for approval",  "Ask the users", "Budget",
                              "Print the handouts", "Book the meeting room", "Follow up"};

COlvoObject* Add(COlvoDoc& doc, int nKind, const char* pszText, RECT rc)
{
    auto* p = new COlvoObject(nKind, &doc.GetStyleTable());
    if (pszText != nullptr)
        p->SetText(pszText);
    p->SetRect(rc);
    doc.AddObject(p);
    return p;
}

// A 320 x 240 gradient as a PNG file's bytes.
std::vector<BYTE> MakePicture()
{
    const int w = 320, h = 240, stride = (w * 3 + 3) & ~3;
    std::vector<BYTE> bits(static_cast<size_t>(stride) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            BYTE* p = &bits[static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 3];
            p[0] = static_cast<BYTE>(255 * y / h);
            p[1] = static_cast<BYTE>(128 + 127 * x / w);
            p[2] = static_cast<BYTE>(255 * (w - x) / w);
        }
    BITMAP bm{};
    bm.bmWidth = w;
    bm.bmHeight = h;
    bm.bmWidthBytes = stride;
    bm.bmPlanes = 1;
    bm.bmBitsPixel = 24;
    std::vector<BYTE> png;
    if (!EncodePng(bits.data(), bm, png))
        std::abort();
    return png;
}

void FillPage(COlvoDoc& doc)
{
    PageModeData* pForm = doc.GetPageFormAt(0);
    pForm->Form.Width = 5940; // A2 landscape: 2,010 x 1,422 pixels at 100 %
    pForm->Form.Height = 4200;
    COlvoObject* pTheme = Add(doc, ElementKind::Theme, "Five hundred elements", RECT{20, 10, 420, 50});
    pTheme->SetStepName("Bench");

    // Islands in rows, each placed right of the one before.
    std::vector<COlvoObject*> cards;
    int x = 20, y = 80, nRowBottom = y;
    for (int i = 0; i < kIslands; ++i)
    {
        COlvoObject* pHead =
            Add(doc, ElementKind::Card, ("Island " + std::to_string(i + 1)).c_str(), RECT{x, y, x + 120, y + 30});
        for (int k = 0; k < kCardsPerIsland; ++k)
        {
            COlvoObject* pCard = doc.AddChildCard(pHead);
            if (pCard == nullptr)
                std::abort();
            pCard->SetText(kTexts[(i + k) % std::size(kTexts)]);
            pCard->SetCardSizeAndMinimum(12, 1);
            pCard->SetCardExpand(2);
            pCard->FitToContent();
            cards.push_back(pCard);
        }
        pHead->ArrangeChildren();
        pHead->FitIslandFrame(true);
        const CRect frame = pHead->GetIslandRect(100, true, true);
        pHead->OffsetBy(x - frame.left, y - frame.top);
        const CRect placed = pHead->GetIslandRect(100, true, true);
        nRowBottom = std::max(nRowBottom, static_cast<int>(placed.bottom));
        x = placed.right + 30;
        if (x > 1500)
        {
            x = 20;
            y = nRowBottom + 30;
        }
    }
    // Lines between cards of islands next to each other.
    for (int i = 0; i < kLines; ++i)
    {
        COlvoObject* pFrom = cards[static_cast<size_t>(i * 5) % cards.size()];
        COlvoObject* pTo = cards[static_cast<size_t>(i * 5 + kCardsPerIsland + 2) % cards.size()];
        COlvoObject* pLine = Add(doc, ElementKind::Line, nullptr, RECT{0, 0, 10, 10});
        pLine->SetLinkFrom(pFrom, FigureProperty::LinkPosAuto);
        pLine->SetLinkTo(pTo, FigureProperty::LinkPosAuto);
        pLine->RecalcLinkLine();
    }
    COlvoObject* pTable = Add(doc, ElementKind::Table, nullptr, RECT{1600, 80, 1850, 400});
    pTable->SetTableSize(5, 8, true);
    for (int c = 0; c < 5; ++c)
        for (int r = 0; r < 8; ++r)
            if (COlvoObject* pCell = pTable->GetCell(c, r))
                pCell->SetText(std::to_string(c * 8 + r).c_str());
    pTable->UpdateLayout(false);
    COlvoObject* pPicture = Add(doc, ElementKind::PictureBox, nullptr, RECT{1600, 440, 1840, 620});
    std::vector<BYTE> png = MakePicture();
    pPicture->SetPictureData(png.data(), static_cast<DWORD>(png.size()), true);
    if (COlvoObject* p = doc.GetFirstObjectOf(0))
        p->UpdateSiblingLevels();
}

struct Bench
{
    CScratchFolder scratch;
    COlvoDoc doc;

    Bench()
    {
        OpenProgramProfile();
        ReadProgramSettings();
        InstallProgramServices();
        SetMessageBoxHook([](const CString&, const CString&, UINT) { return IDOK; });
        // Export mode exports a document it opened: the page is saved and
        // opened again, as a user's file would be.
        const std::filesystem::path file = scratch.Root() / "page.tvx";
        {
            COlvoDoc made;
            if (!made.OnNewDocument())
                std::abort();
            FillPage(made);
            if (!made.OnSaveDocument(file.c_str()))
                std::abort();
        }
        if (!doc.OnOpenDocument(file.c_str()))
            std::abort();
        doc.SelectPage(0);
        doc.SetViewMode(0);
    }
};

Bench& Shared()
{
    static Bench bench;
    return bench;
}

int CountElements(COlvoDoc& doc)
{
    int n = 0;
    for (COlvoObject* p = doc.GetFirstObjectOf(0); p != nullptr; p = p->GetNext())
        ++n;
    return n;
}

void ExportTo(benchmark::State& state, const char* pszName)
{
    Bench& bench = Shared();
    const CString strFolder = GetTempFolder();
    if (strFolder.IsEmpty())
    {
        state.SkipWithError("no private temporary folder");
        return;
    }
    const std::string path = std::string(strFolder.GetString()) + pszName;
    for (auto _ : state)
    {
        CString strError;
        if (!ExportPageToFile(bench.doc, 0, path.c_str(), DrawPageForExport, &strError))
        {
            state.SkipWithError(strError.GetString());
            break;
        }
    }
    std::error_code ec;
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(path, ec));
    state.counters["page_elements"] = CountElements(bench.doc);
    std::filesystem::remove(path, ec);
}

void BM_ExportPng(benchmark::State& state)
{
    ExportTo(state, "bench-page.png");
}
BENCHMARK(BM_ExportPng)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ExportPdf(benchmark::State& state)
{
    ExportTo(state, "bench-page.pdf");
}
BENCHMARK(BM_ExportPdf)->Unit(benchmark::kMillisecond)->Iterations(10);

constexpr int kLargeZoom = 200;

std::string TempPath(const char* pszName)
{
    const CString strFolder = GetTempFolder();
    return strFolder.IsEmpty() ? std::string() : std::string(strFolder.GetString()) + pszName;
}

// The page at a zoom through the export, which fits it into cx x cy.
bool ExportAtZoom(COlvoDoc& doc, const std::string& path, int nZoom)
{
    SIZE size{};
    POINT margin{};
    if (!GetPagePixelGeometry(doc, 0, size, margin))
        return false;
    return ExportPage(doc, 0, path.c_str(), size.cx * nZoom / 100, size.cy * nZoom / 100, static_cast<COLORREF>(-1),
                      DrawPageForExport);
}

double Milliseconds(const std::function<bool()>& f, bool& bOk)
{
    const auto t0 = std::chrono::steady_clock::now();
    bOk = f() && bOk;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void BM_ExportPngAgainstQImageSave(benchmark::State& state)
{
    Bench& bench = Shared();
    const std::string ours = TempPath("bench-large.png");
    const std::string theirs = TempPath("bench-large-qt.png");
    const PagePixels px = CPageDrawing::MeasurePage(*bench.doc.GetPage(0), kLargeZoom);
    double bestOurs = 1e300, bestFloor = 1e300, bestSave = 1e300, bestDraw = 1e300;
    bool bOk = !ours.empty();
    for (auto _ : state)
    {
        const double o = Milliseconds([&] { return ExportAtZoom(bench.doc, ours, kLargeZoom); }, bOk);
        // The same drawing on the same kind of surface, saved by the toolkit.
        CBitmapDC dc;
        const double d = Milliseconds(
            [&] {
                if (!dc.CreateFilled(nullptr, px.nPaperWidth, px.nPaperHeight, RGB(255, 255, 255)))
                    return false;
                dc.SetWindowOrg(-px.nLeft, -px.nTop);
                DrawPageForExport(dc, bench.doc, 0, kLargeZoom, RECT{0, 0, px.nPaperWidth, px.nPaperHeight});
                return true;
            },
            bOk);
        const QImage& image = *dc.GetPixels();
        const double t = Milliseconds([&] { return image.save(QString::fromStdString(theirs), "PNG"); }, bOk);
        if (!bOk)
        {
            state.SkipWithError("an export failed");
            break;
        }
        bestOurs = std::min(bestOurs, o);
        bestFloor = std::min(bestFloor, d + t);
        bestSave = std::min(bestSave, t);
        bestDraw = std::min(bestDraw, d);
        state.SetIterationTime(o / 1000);
    }
    std::error_code ec;
    state.counters["megapixels"] = static_cast<double>(px.nPaperWidth) * px.nPaperHeight / 1e6;
    state.counters["ours_ms"] = bestOurs;
    state.counters["draw_ms"] = bestDraw;
    state.counters["qimage_save_ms"] = bestSave;
    state.counters["floor_ms"] = bestFloor;
    state.counters["ratio"] = bestOurs / bestFloor;
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(ours, ec));
    state.counters["qt_file_bytes"] = static_cast<double>(std::filesystem::file_size(theirs, ec));
    std::filesystem::remove(ours, ec);
    std::filesystem::remove(theirs, ec);
}
BENCHMARK(BM_ExportPngAgainstQImageSave)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

// A line of /proc/self/status in kB; -1 when missing.
long StatusKb(const char* pszKey)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(pszKey);
    while (std::getline(in, line))
        if (line.compare(0, n, pszKey) == 0 && line.size() > n && line[n] == ':')
            return std::atol(line.c_str() + n + 1);
    return -1;
}

int CountThreads()
{
    return static_cast<int>(StatusKb("Threads"));
}

// In the child: the export's growth of the peak resident size, in bytes, or
// -1 when it cannot be measured.
long long MeasureExportPeak(COlvoDoc& doc, const std::string& path)
{
    if (!ExportAtZoom(doc, path, 10))
        return -1;
    std::ofstream("/proc/self/clear_refs") << "5";
    const long nBase = StatusKb("VmRSS");
    // The kernel's counts lag by a few pages; a peak that was not reset
    // would stand megabytes above.
    if (nBase < 0 || StatusKb("VmHWM") > nBase + 1024)
        return -1;
    if (!ExportAtZoom(doc, path, kLargeZoom))
        return -1;
    return (StatusKb("VmHWM") - nBase) * 1024LL;
}

void BM_ExportPngPeakMemory(benchmark::State& state)
{
    Bench& bench = Shared();
    const std::string path = TempPath("bench-peak.png");
    const PagePixels px = CPageDrawing::MeasurePage(*bench.doc.GetPage(0), kLargeZoom);
    // A fork copies only this thread: with others running the child could
    // inherit a lock held forever.
    if (path.empty() || CountThreads() != 1)
    {
        state.SkipWithError("the peak cannot be measured here");
        return;
    }
    long long nPeak = -1;
    for (auto _ : state)
    {
        int fds[2];
        if (pipe(fds) != 0)
            break;
        const pid_t child = fork();
        if (child == 0)
        {
            close(fds[0]);
            const long long n = MeasureExportPeak(bench.doc, path);
            (void)!write(fds[1], &n, sizeof(n));
            _exit(0);
        }
        close(fds[1]);
        long long n = -1;
        if (child < 0 || read(fds[0], &n, sizeof(n)) != static_cast<ssize_t>(sizeof(n)))
            n = -1;
        close(fds[0]);
        if (child > 0)
            waitpid(child, nullptr, 0);
        if (n < 0)
        {
            nPeak = -1;
            break;
        }
        nPeak = std::max(nPeak, n);
    }
    std::error_code ec;
    std::filesystem::remove(path, ec);
    if (nPeak < 0)
    {
        state.SkipWithError("the child could not measure its peak");
        return;
    }
    const double pixels = static_cast<double>(px.nPaperWidth) * px.nPaperHeight;
    state.counters["megapixels"] = pixels / 1e6;
    state.counters["peak_mb"] = static_cast<double>(nPeak) / (1024.0 * 1024.0);
    state.counters["bytes_per_pixel"] = static_cast<double>(nPeak) / pixels;
}
BENCHMARK(BM_ExportPngPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv); // cards are fitted to their measured text
    static_assert(kElements == 500);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CloseProfile();
    return 0;
}
