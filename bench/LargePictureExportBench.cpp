// Pages of very large pictures exported by the program itself: each page is
// saved as a document and "Tivanex /e document page.png 0" is run in a fresh
// process (the program beside this benchmark), so every run decodes its
// pictures anew. Prints the wall time, the child's CPU time and its peak
// resident memory of each run, for pages of one and of four flat
// 11,585-pixel-square PNG pictures drawn 300 pixels square, and of one drawn
// 11,000 pixels square, past the decoded-picture budget (refused with the
// memory message). A page of paper 6,400 x 4,480 pixels (28.7 million) with
// coloured cards and figures is exported too: its peak is set against the
// page's 32-bit bitmap (goal: within 1.5 times the bitmap's own size).
#include "document/OlvoDoc.h"
#include "model/element/ObjectData.h"
#include "model/element/OlvoObject.h"
#include "shell/ExportStartup.h"
#include "tests/support/ChildProgram.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/StreamedPng.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

constexpr int kSide = 11585;
constexpr int kRuns = 3;

struct Frame
{
    RECT rc;
    COLORREF colour;
};

// The large page's paper in tenths of a millimetre: 6,400 x 4,480 pixels.
constexpr LONG kLargePaperWidth = 18900;
constexpr LONG kLargePaperHeight = 13230;
constexpr double kPeakGoal = 1.5;

// Cards and filled figures in rows over the whole paper.
void FillLargePage(COlvoDoc& doc)
{
    PageModeData* pForm = doc.GetPageFormAt(0);
    pForm->Form.Width = kLargePaperWidth;
    pForm->Form.Height = kLargePaperHeight;
    const COLORREF colours[] = {RGB(250, 220, 200), RGB(200, 230, 250), RGB(220, 250, 200), RGB(250, 250, 190)};
    int i = 0;
    for (int y = 100; y < 4300; y += 420)
        for (int x = 100; x < 6200; x += 520, ++i)
        {
            auto* pFigure = new COlvoObject(ElementKind::RoundRect, &doc.GetStyleTable());
            pFigure->SetRect(RECT{x, y, x + 440, y + 340});
            doc.AddObject(pFigure);
            pFigure->SetFillColor(0, colours[i % 4]);
            auto* pCard = new COlvoObject(ElementKind::Card, &doc.GetStyleTable());
            pCard->SetText(("Card " + std::to_string(i)).c_str());
            pCard->SetRect(RECT{x + 40, y + 40, x + 240, y + 100});
            doc.AddObject(pCard);
        }
}

bool SavePage(const fs::path& path, const std::vector<Frame>& frames, bool bLarge)
{
    COlvoDoc doc;
    if (!doc.OnNewDocument())
        return false;
    if (bLarge)
        FillLargePage(doc);
    auto* pCard = new COlvoObject(ElementKind::Card, &doc.GetStyleTable());
    pCard->SetText("Loose");
    pCard->SetRect(RECT{20, 20, 140, 60});
    doc.AddObject(pCard);
    for (const Frame& f : frames)
    {
        std::vector<BYTE> png = FlatPng(kSide, kSide, f.colour);
        if (png.empty())
            return false;
        auto* p = new COlvoObject(ElementKind::PictureBox, &doc.GetStyleTable());
        p->SetRect(f.rc);
        doc.AddObject(p);
        p->SetPictureData(png.data(), static_cast<DWORD>(png.size()), true);
    }
    return doc.OnSaveDocument(path.c_str()) != FALSE;
}

std::vector<BYTE> ReadFileStart(const fs::path& path, size_t n)
{
    std::vector<BYTE> bytes(n);
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(n));
    bytes.resize(static_cast<size_t>(in.gcount()));
    return bytes;
}

unsigned BigEndian32(const BYTE* p)
{
    return (unsigned{p[0]} << 24) | (unsigned{p[1]} << 16) | (unsigned{p[2]} << 8) | p[3];
}

struct Run
{
    int nStatus = -1;
    double seconds = 0;
    double cpuSeconds = 0; // the child's user and system time
    long peakKb = 0;
};

Run Export(const std::string& program, const fs::path& document, const fs::path& output)
{
    const auto start = std::chrono::steady_clock::now();
    const ChildRun child = RunChildProgram(program, {"/e", document.string(), output.string(), "0"});
    Run run;
    run.nStatus = child.nStatus;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakKb = child.usage.ru_maxrss;
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    run.cpuSeconds = seconds(child.usage.ru_utime) + seconds(child.usage.ru_stime);
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    InstallProgramServices();
    CScratchFolder scratch;
    const std::string program = (fs::canonical("/proc/self/exe").parent_path() / "Tivanex").string();
    if (!fs::exists(program))
    {
        std::fprintf(stderr, "%s is not built\n", program.c_str());
        return 1;
    }
    struct Page
    {
        const char* name;
        std::vector<Frame> frames;
        bool bLarge = false;
    };
    const Page pages[] = {
        {"no picture", {}},
        {"one picture", {{{200, 100, 500, 400}, RGB(200, 30, 30)}}},
        {"four pictures",
         {{{200, 100, 420, 320}, RGB(200, 30, 30)},
          {{440, 100, 660, 320}, RGB(30, 200, 30)},
          {{200, 340, 420, 560}, RGB(30, 30, 200)},
          {{440, 340, 660, 560}, RGB(200, 200, 30)}}},
        {"one picture past the budget", {{{300, 300, 11300, 11300}, RGB(200, 30, 30)}}},
        {"28.7-Mpx page", {}, true},
    };
    std::printf("%-30s %8s %10s %10s %14s\n", "page", "status", "seconds", "CPU s", "peak RSS MB");
    int n = 0;
    for (const Page& page : pages)
    {
        const fs::path document = scratch.Root() / ("page" + std::to_string(n) + ".tvx");
        const fs::path output = scratch.Root() / ("page" + std::to_string(n) + ".png");
        ++n;
        if (!SavePage(document, page.frames, page.bLarge))
        {
            std::fprintf(stderr, "%s: the document could not be made\n", page.name);
            return 1;
        }
        // The fastest of the runs, and the largest peak.
        Run best;
        for (int i = 0; i < kRuns; ++i)
        {
            const Run r = Export(program, document, output);
            if (i == 0 || r.seconds < best.seconds)
                best.seconds = r.seconds;
            if (i == 0 || r.cpuSeconds < best.cpuSeconds)
                best.cpuSeconds = r.cpuSeconds;
            best.peakKb = std::max(best.peakKb, r.peakKb);
            best.nStatus = std::max(best.nStatus, r.nStatus);
        }
        std::printf("%-30s %8d %10.2f %10.2f %14.1f\n", page.name, best.nStatus, best.seconds, best.cpuSeconds,
                    static_cast<double>(best.peakKb) / 1024.0);
        if (!page.bLarge)
            continue;
        // The bitmap the export draws on: the PNG's own size, 4 bytes a pixel.
        const std::vector<BYTE> png = ReadFileStart(output, 24);
        if (best.nStatus != 0 || png.size() < 24)
        {
            std::printf("  the large page was not exported\n");
            continue;
        }
        const double pixels = static_cast<double>(BigEndian32(&png[16])) * BigEndian32(&png[20]);
        const double bitmapMb = pixels * 4 / (1024.0 * 1024.0);
        const double ratio = static_cast<double>(best.peakKb) / 1024.0 / bitmapMb;
        std::printf("  %.1f Mpx, bitmap %.1f MB, peak %.2fx the bitmap  goal <= %.1fx  %s\n", pixels / 1e6, bitmapMb,
                    ratio, kPeakGoal, ratio <= kPeakGoal ? "met" : "NOT MET");
    }
    return 0;
}
