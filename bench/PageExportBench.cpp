// One generated A2 page of 500 elements (a theme, 20 islands of a heading
// and 19 cards, 97 lines between cards, a 5 x 8 table and a picture)
// exported through ExportPageToFile as export mode draws it, to ".png" and to
// ".pdf" in the private temporary folder. Reports the time of each export
// and the file's size.
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/files/TempFiles.h"
#include "foundation/image/ImageWriters.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/os/Profile.h"
#include "model/element/OlvoObject.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/SettingsProfile.h"
#include "shell/ExportStartup.h"
#include "shell/PageExport.h"
#include "tests/support/ScratchFolder.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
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
