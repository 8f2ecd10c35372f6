// The open dialog's page preview of a 1,000-element document, timed as the
// user meets it: the real dialog runs offscreen in page-image mode, a file
// is chosen in its list, its worker thread reads the document and the pane
// draws page 1 at its fit zoom. A run is timed from the choice to the pane
// repainted with the document; two copies of the file are chosen in turn,
// so every run reads and draws afresh. Prints the median and the longest
// run against the goal.
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "document/ProgramElementServices.h"
#include "document/ViewerDoc.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/os/Profile.h"
#include "model/element/OlvoObject.h"
#include "model/render/ElementPaint.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/SettingsProfile.h"
#include "resources/Program/ProgramResources.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "tests/support/Japanese.h"
#include "tests/support/QtApp.h"
#include "tests/support/ScratchFolder.h"
#include "tests/ui/filedialogs/FileDialogTestSupport.h"
#include "ui/filedialogs/OlvoFileDialog.h"
#include "views/viewer/OlvoFileView.h"

#include <QImage>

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

constexpr double kGoalMs = 150;
constexpr int kRuns = 20;

// One page of A0 paper, landscape, all on it: 80 islands of a heading card
// and 9 child cards, and 200 lines between cards of neighbouring islands.
constexpr int kIslands = 80;
constexpr int kChildrenPerIsland = 9;
constexpr int kLines = 200;
constexpr int kElements = kIslands * (1 + kChildrenPerIsland) + kLines;
static_assert(kElements == 1000);

const char* const kCaptions[] = {"声を集める", "計画の見直し", "設計の確認", "試験計画", "締め切り", "承認待ち"};

bool SaveDocument(const fs::path& path)
{
    COlvoDoc doc;
    if (!doc.OnNewDocument())
        return false;
    COlvoPage* pPage = doc.GetPage(0);
    PageModeData* pForm = pPage->GetForm();
    if (pForm == nullptr)
        return false;
    pForm->Form.Width = 11890; // tenths of a millimetre
    pForm->Form.Height = 8410;
    CStyleTable* pStyles = &doc.GetStyleTable();
    std::vector<COlvoObject*> children;
    for (int i = 0; i < kIslands; ++i)
    {
        auto* pHead = new COlvoObject(ElementKind::Card, pStyles);
        const int x = 80 + (i % 10) * 390, y = 80 + (i / 10) * 340;
        pHead->m_ObjectData.Rect = RECT{x, y, x + 160, y + 40};
        pPage->AppendObject(pHead);
        pHead->SetText(J(("島 " + std::to_string(i + 1)).c_str()));
        for (int k = 0; k < kChildrenPerIsland; ++k)
        {
            COlvoObject* pChild = pPage->AddChildCard(pHead);
            if (pChild == nullptr)
                return false;
            pChild->SetText(J(kCaptions[(i + k) % std::size(kCaptions)]));
            children.push_back(pChild);
        }
    }
    for (int i = 0; i < kLines; ++i)
    {
        COlvoObject* pFrom = children[static_cast<size_t>(i * 7) % children.size()];
        COlvoObject* pTo = children[static_cast<size_t>(i * 7 + kChildrenPerIsland + 3) % children.size()];
        auto* pLine = new COlvoObject(ElementKind::Line, pStyles);
        pPage->AppendObject(pLine);
        pLine->SetLinkFrom(pFrom, 0);
        pLine->SetLinkTo(pTo, 0);
        pLine->RecalcLinkLine();
    }
    pPage->UpdateOverviewFlags(false);
    if (doc.GetPageObjectCount(0) != kElements)
        return false;
    return doc.OnSaveDocument(path.c_str()) != FALSE;
}

bool Shows(COlvoFileDialog& dlg, const CString& strPath)
{
    COlvoFileView* pView = dlg.GetPreviewView();
    const auto* pDoc = pView != nullptr ? dynamic_cast<CViewerDoc*>(pView->GetDocument()) : nullptr;
    return pDoc != nullptr && pDoc->GetPathName() == strPath;
}

// Distinct colours of the pane: a drawn page has paper, ink and fills.
int ColourCount(COlvoFileView& view)
{
    const QImage image = view.GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    std::vector<QRgb> seen;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            if (std::find(seen.begin(), seen.end(), image.pixel(x, y)) == seen.end() && seen.size() < 64)
                seen.push_back(image.pixel(x, y));
    return static_cast<int>(seen.size());
}

struct Result
{
    std::vector<double> ms;
    double firstMs = 0;
    QSize pane;
    int nColours = 0;
    const char* pszError = nullptr;
};

void TimeRuns(COlvoFileDialog& dlg, const fs::path& folder, Result& result)
{
    using Clock = std::chrono::steady_clock;
    const char* const names[] = {"a.tvx", "b.tvx"};
    // The process's first run, aside: it pays once for fonts and the like.
    for (int nRun = 0; nRun <= kRuns; ++nRun)
    {
        const char* name = names[nRun % 2];
        const CString strPath((folder / name).c_str());
        if (!PumpUntil([&] { return !dlg.IsLoaderRunning(); }, 10000))
        {
            result.pszError = "the loader did not end";
            return;
        }
        PumpPending();
        const auto start = Clock::now();
        if (!SelectListItem(dlg, QString::fromUtf8(name)))
        {
            result.pszError = "the list does not show the file";
            return;
        }
        if (!PumpUntil([&] { return Shows(dlg, strPath); }, 10000))
        {
            result.pszError = "the pane never showed the document";
            return;
        }
        const double ms = std::chrono::duration<double>(Clock::now() - start).count() * 1000;
        if (nRun == 0)
        {
            result.firstMs = ms;
            result.pane = dlg.GetPreviewView()->GetWidget()->size();
            result.nColours = ColourCount(*dlg.GetPreviewView());
        }
        else
            result.ms.push_back(ms);
    }
}

} // namespace

int main()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    EnsureQtApp();
    CScratchFolder scratch; // the profile and the documents are kept in here
    OpenProgramProfile();
    ReadProgramSettings();
    CProgramElementServices services;
    SetElementServices(&services);
    RegisterKindPainters();
    RegisterProgramResources();
    SetMessageBoxHook([](const CString&, const CString&, UINT) { return IDOK; });

    const fs::path folder = scratch.Root() / "docs";
    fs::create_directories(folder);
    if (!SaveDocument(folder / "a.tvx"))
    {
        std::fprintf(stderr, "the document could not be saved\n");
        return 1;
    }
    fs::copy_file(folder / "a.tvx", folder / "b.tvx");

    GetProgramSettings().FileDialogMode = 2;
    Result result;
    {
        COlvoFileDialog dlg(TRUE, "tvx", nullptr, OFN_ENABLESIZING, LoadProgramString(40054));
        const CString strFolder(folder.c_str());
        dlg.m_ofn.lpstrInitialDir = strFolder;
        dlg.m_ofn.nFilterIndex = 6; // every file
        RunFileDialog(
            dlg,
            [&] {
                TimeRuns(dlg, folder, result);
                dlg.GetQtDialog()->reject();
            },
            120000);
    }
    SetMessageBoxHook(nullptr);
    SetElementServices(nullptr);
    CloseProfile();

    if (result.pszError != nullptr || result.ms.empty())
    {
        std::fprintf(stderr, "open preview: %s\n", result.pszError != nullptr ? result.pszError : "no runs");
        return 1;
    }
    // Paper, lines and fills besides the background, or nothing was drawn.
    if (result.nColours <= 3)
    {
        std::fprintf(stderr, "open preview: the pane shows no page (%d colours)\n", result.nColours);
        return 1;
    }
    std::vector<double> sorted = result.ms;
    std::sort(sorted.begin(), sorted.end());
    const size_t n = sorted.size();
    const double median = n % 2 != 0 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    const double longest = sorted.back();
    std::printf("page 1 of a %d-element document, file %.1f KB, pane %d x %d\n", kElements,
                static_cast<double>(fs::file_size(folder / "a.tvx")) / 1024, result.pane.width(), result.pane.height());
    std::printf("first of the process %7.2f ms (aside)\n", result.firstMs);
    std::printf("%zu runs: median %7.2f ms  longest %7.2f ms  goal <= %.0f ms  %s\n", n, median, longest, kGoalMs,
                longest <= kGoalMs ? "met" : "NOT MET");
    return 0;
}
