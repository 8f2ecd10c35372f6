// Pages of very large pictures exported by the program itself: each page is
// saved as a document and "Tivanex /e document page.png 0" is run in a fresh
// process (the program beside this benchmark), so every run decodes its
// pictures anew. Prints the wall time and the child's peak resident memory
// of each run, for pages of one and of four flat 11,585-pixel-square PNG
// pictures drawn 300 pixels square, and of one drawn 11,000 pixels square,
// past the decoded-picture budget (refused with the memory message).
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

bool SavePage(const fs::path& path, const std::vector<Frame>& frames)
{
    COlvoDoc doc;
    if (!doc.OnNewDocument())
        return false;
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

struct Run
{
    int nStatus = -1;
    double seconds = 0;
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
    };
    std::printf("%-30s %8s %10s %14s\n", "page", "status", "seconds", "peak RSS MB");
    int n = 0;
    for (const Page& page : pages)
    {
        const fs::path document = scratch.Root() / ("page" + std::to_string(n) + ".tvx");
        const fs::path output = scratch.Root() / ("page" + std::to_string(n) + ".png");
        ++n;
        if (!SavePage(document, page.frames))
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
            best.peakKb = std::max(best.peakKb, r.peakKb);
            best.nStatus = std::max(best.nStatus, r.nStatus);
        }
        std::printf("%-30s %8d %10.2f %14.1f\n", page.name, best.nStatus, best.seconds,
                    static_cast<double>(best.peakKb) / 1024.0);
    }
    return 0;
}
