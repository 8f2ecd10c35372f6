// The diagram's editing commands on a page of 1,000 elements (50 islands of
// nine cards under their heads, 250 single cards, 250 rectangles), each run
// as the view runs it: the selection summary made, the command's undo step
// recorded, the elements changed. Reports the mean and the longest run of
// each command and prints whether every command stays within the goal.
#include "bench/EditBench.h"

#include "document/OlvoPage.h"
#include "framework/win/Clipboard.h"
#include "model/element/ObjectData.h"
#include "views/editing/ClipboardCommands.h"
#include "views/editing/ClipboardFormat.h"
#include "views/editing/DeleteDuplicateCommands.h"
#include "views/editing/EditCommand.h"
#include "views/editing/EditContext.h"
#include "views/editing/EditFeedback.h"
#include "views/editing/IslandCommands.h"
#include "views/editing/LayoutCommands.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace
{

constexpr int kIslands = 50;
constexpr int kCardsPerIsland = 9;
constexpr int kSingleCards = 250;
constexpr int kRectangles = 250;

// The page: islands in rows at the top, then single cards, then rectangles
// of varied widths, nothing selected.
std::unique_ptr<COlvoDoc> MakeDocument()
{
    auto doc = std::make_unique<COlvoDoc>();
    doc->m_bAutoDelete = FALSE;
    auto add = [&](int nKind, const CRect& rc) { return EditBench::AddElement(*doc, nKind, rc); };
    for (int i = 0; i < kIslands; ++i)
    {
        const int x = (i % 10) * 400;
        const int y = (i / 10) * 300;
        COlvoObject* pHead = add(ElementKind::Card, CRect(x, y, x + 120, y + 30));
        for (int c = 0; c < kCardsPerIsland; ++c)
        {
            COlvoObject* pCard = doc->AddChildCard(pHead);
            pCard->SetRect(
                CRect(x + (c % 3) * 110, y + 40 + (c / 3) * 50, x + (c % 3) * 110 + 100, y + 80 + (c / 3) * 50));
        }
    }
    for (int i = 0; i < kSingleCards; ++i)
        add(ElementKind::Card, CRect((i % 25) * 130, 1600 + (i / 25) * 60, (i % 25) * 130 + 110, 1640 + (i / 25) * 60));
    for (int i = 0; i < kRectangles; ++i)
    {
        const int w = 20 + (i * 37) % 90;
        add(ElementKind::Rectangle,
            CRect((i % 25) * 130, 2300 + (i / 25) * 60, (i % 25) * 130 + w, 2340 + (i / 25) * 60));
    }
    return doc;
}

// Every top-level element selected, or every other one; none for 0.
void SelectTop(COlvoDoc& doc, int nEvery)
{
    if (nEvery <= 0)
        return;
    int i = 0;
    ForEachPageElement(doc.GetCurrentPage(), [&](COlvoObject* p) {
        if (p->GetParent() == nullptr && i++ % nEvery == 0)
            p->SetSelect(true);
    });
}

// Moves every selected top-level element by an offset of its own that
// changes from run to run, so that a layout command finds work again.
void Scatter(COlvoDoc& doc, int nRun)
{
    int i = 0;
    ForEachPageElement(doc.GetCurrentPage(), [&](COlvoObject* p) {
        if (p->IsSelected() && p->GetParent() == nullptr)
        {
            ++i;
            p->OffsetBy((i * 7 + nRun * 13) % 41 - 20, (i * 11 + nRun * 5) % 37 - 18);
        }
    });
}

// Every top-level element moved as Scatter moves the selected ones.
void ScatterAll(COlvoDoc& doc, int nRun)
{
    int i = 0;
    ForEachPageElement(doc.GetCurrentPage(), [&](COlvoObject* p) {
        if (p->GetParent() == nullptr)
        {
            ++i;
            p->OffsetBy((i * 7 + nRun * 13) % 41 - 20, (i * 11 + nRun * 5) % 37 - 18);
        }
    });
}

// Ten single cards selected, nothing else; those grouped before have a
// parent now.
void SelectTenCards(COlvoDoc& doc, int)
{
    doc.DeselectAll();
    int i = 0;
    ForEachPageElement(doc.GetCurrentPage(), [&](COlvoObject* p) {
        if (p->GetParent() == nullptr && p->IsPlainCard() && p->GetChild() == nullptr)
        {
            if (i++ < 10)
                p->SetSelect(true);
        }
    });
}

// The first fifty top-level elements still on the page selected, islands
// among them, nothing else.
void SelectFifty(COlvoDoc& doc, int)
{
    doc.DeselectAll();
    int i = 0;
    ForEachPageElement(doc.GetCurrentPage(), [&](COlvoObject* p) {
        if (p->GetParent() == nullptr && !p->IsDeleted() && i++ < 50)
            p->SetSelect(true);
    });
}

using Prepare = std::function<void(COlvoDoc&, int nRun)>;

// Runs the step once per iteration on one document, timing the context, the
// command and its undo step; before each run the preparation (untimed), after
// it the snapshot writers finish.
void RunCase(benchmark::State& state, const std::string& name, int nSelectEvery,
             const std::function<bool(CEditContext&, CEditFeedback&, int nRun)>& step, const Prepare& prepare = {})
{
    EditBench::CEnvironment environment;
    std::unique_ptr<COlvoDoc> doc = MakeDocument();
    SelectTop(*doc, nSelectEvery);
    EditBench::TimeRuns(
        state, name,
        [&](int nRun) {
            if (prepare)
                prepare(*doc, nRun);
        },
        [&](int nRun) {
            CEditContext context = CEditContext::ForPage(doc.get());
            CEditFeedback feedback;
            return step(context, feedback, nRun);
        });
}

void BM_Align(benchmark::State& state)
{
    RunCase(
        state, "alignment", 1,
        [](CEditContext& c, CEditFeedback& f, int n) {
            static const UINT commands[] = {LayoutCommand::AlignLeft,        LayoutCommand::AlignTop,
                                            LayoutCommand::AlignCentresHorz, LayoutCommand::AlignCentresVert,
                                            LayoutCommand::AlignRight,       LayoutCommand::AlignBottom};
            return RunLayoutCommand(c, f, commands[n % 6]);
        },
        Scatter);
}

void BM_Spacing(benchmark::State& state)
{
    RunCase(
        state, "spacing", 1,
        [](CEditContext& c, CEditFeedback& f, int n) {
            static const UINT commands[] = {LayoutCommand::SpaceAcross, LayoutCommand::SpaceDown,
                                            LayoutCommand::PackAcross, LayoutCommand::PackDown};
            return RunLayoutCommand(c, f, commands[n % 4]);
        },
        Scatter);
}

void BM_Centring(benchmark::State& state)
{
    RunCase(
        state, "centring", 1,
        [](CEditContext& c, CEditFeedback& f, int) { return RunLayoutCommand(c, f, LayoutCommand::CentreBoth); },
        Scatter);
}

void BM_Stacking(benchmark::State& state)
{
    RunCase(state, "stacking", 2, [](CEditContext& c, CEditFeedback& f, int n) {
        static const UINT orders[] = {LayoutCommand::BringToFront, LayoutCommand::SendToBack,
                                      LayoutCommand::BringForward, LayoutCommand::SendBackward};
        return RunLayoutCommand(c, f, orders[n % 4]);
    });
}

void BM_PageLayout(benchmark::State& state)
{
    // Nothing selected: the whole page, 50 islands and the single cards.
    RunCase(
        state, "page layout", 0,
        [](CEditContext& c, CEditFeedback& f, int) {
            return RearrangeIslandsCommand(c, f, CIslandLayout::FromContext(c));
        },
        ScatterAll);
}

void BM_Grouping(benchmark::State& state)
{
    RunCase(
        state, "grouping", 0, [](CEditContext& c, CEditFeedback& f, int) { return GroupIsland(c, f); }, SelectTenCards);
}

void BM_Copy(benchmark::State& state)
{
    // Half the page: its elements, their text, a picture and a metafile.
    RunCase(state, "copy", 2,
            [](CEditContext& c, CEditFeedback&, int) { return CopySelectionToClipboard(c, nullptr); });
}

// What another program's paste waits for: the copy's bitmap, drawn from the
// copied block when first asked. Not a command of ours, so outside the goal.
void BM_CopyBitmapFirstAsked(benchmark::State& state)
{
    const std::string name = "copy's bitmap drawn";
    RunCase(
        state, name, 2,
        [](CEditContext&, CEditFeedback&, int) {
            if (!OpenClipboard(nullptr))
                return false;
            const bool bMade = GetClipboardData(CF_BITMAP) != nullptr;
            CloseClipboard();
            return bMade;
        },
        [](COlvoDoc& doc, int) {
            CEditContext c = CEditContext::ForPage(&doc);
            CopySelectionToClipboard(c, nullptr);
        });
    EditBench::AsideMs()[name] = EditBench::LongestMs()[name];
    EditBench::LongestMs().erase(name);
}

void BM_Paste(benchmark::State& state)
{
    std::vector<BYTE> block;
    RunCase(
        state, "paste", 2,
        [&block](CEditContext& c, CEditFeedback& f, int) {
            return PasteElementsCommand(c, f, block.data(), block.size(), false);
        },
        [&block](COlvoDoc& doc, int nRun) {
            // The block of half the first page, made once; each paste
            // selects what it pasted, so the first page's selection goes.
            if (nRun == 0)
            {
                COlvoPage& page = *doc.GetCurrentPage();
                block = WriteElementBlock(page, GetCopiedElements(page));
            }
        });
}

void BM_Delete(benchmark::State& state)
{
    RunCase(
        state, "delete", 0, [](CEditContext& c, CEditFeedback& f, int) { return DeleteSelection(c, f); }, SelectFifty);
}

void BM_Duplicate(benchmark::State& state)
{
    RunCase(
        state, "duplicate", 0, [](CEditContext& c, CEditFeedback& f, int) { return DuplicateOnPage(c, f); },
        SelectFifty);
}

void BM_CopyToNextPage(benchmark::State& state)
{
    // Half the page: its islands with their cards, the single cards and
    // rectangles.
    RunCase(state, "copy to the next page", 2,
            [](CEditContext& c, CEditFeedback& f, int) { return DuplicateToNextPage(c, f); });
}

BENCHMARK(BM_Align)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_Spacing)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_Centring)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_Stacking)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_PageLayout)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_Grouping)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_Copy)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_CopyBitmapFirstAsked)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_Paste)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_Delete)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_Duplicate)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_CopyToNextPage)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    return EditBench::RunBenchmarks(argc, argv);
}
