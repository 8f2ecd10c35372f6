// The commands that change elements in place, each run as the view runs it:
// the selection summary made, the command's undo step recorded, the
// elements changed. Pages of 1,000 elements:
// - formatting: 500 text frames with a line of text and 500 rectangles,
//   every one selected and standing alone (bold, fill colour, composing);
// - figures: 500 text frames and 500 rectangles fitted to their text, all
//   selected (writing direction);
// - islands: 100 islands of a heading, six cards and a card with two under
//   it (levels 1 and all in turn);
// - cards: 50 islands of nine cards, an island of ten, 240 single cards and
//   250 rectangles (a link command, card arrangements);
// and one table of 100 x 100 cells (delete, insert, equalise, move).
// Reports the mean and the longest run of each case and whether every case
// stays within the goal; the first writing-direction run of the process,
// which meets the font system's first lookups of the vertical faces, is
// timed apart.
#include "bench/EditBench.h"

#include "document/OlvoPage.h"
#include "views/editing/CardArrangements.h"
#include "views/editing/EditCommand.h"
#include "views/editing/EditContext.h"
#include "views/editing/EditFeedback.h"
#include "views/editing/FormatCommands.h"
#include "views/editing/IslandDisplayCommands.h"
#include "views/editing/LinkCommands.h"
#include "views/editing/ShapeCommands.h"
#include "views/editing/TableCommands.h"

#include <memory>
#include <utility>
#include <vector>

namespace
{

using EditBench::AddElement;

std::unique_ptr<COlvoDoc> NewDocument()
{
    auto doc = std::make_unique<COlvoDoc>();
    doc->m_bAutoDelete = FALSE;
    return doc;
}

// A command over the page's selection, as the view gives it one.
template <class F> bool OnSelection(COlvoDoc& doc, F&& command)
{
    CEditContext context = CEditContext::ForPage(&doc);
    CEditFeedback feedback;
    return command(context, feedback);
}

// ---- formatting and composition

std::unique_ptr<COlvoDoc> MakeFormattingPage()
{
    auto doc = NewDocument();
    for (int i = 0; i < 500; ++i)
    {
        const int x = (i % 25) * 130;
        const int y = (i / 25) * 40;
        AddElement(*doc, ElementKind::TextBox, CRect(x, y, x + 120, y + 30))->SetText("Heading of an item");
    }
    for (int i = 0; i < 500; ++i)
    {
        const int x = (i % 25) * 130;
        const int y = 900 + (i / 25) * 60;
        AddElement(*doc, ElementKind::Rectangle, CRect(x, y, x + 20 + (i * 37) % 90, y + 50));
    }
    return doc;
}

// Every element of the page stands alone and selected.
void SelectAllAlone(COlvoDoc& doc)
{
    ForEachPageElement(doc.GetCurrentPage(), [](COlvoObject* p) {
        if (p->GetCombineNext(true) != nullptr)
            p->SetCombineNext(nullptr);
        p->SetCombineHead(nullptr);
        p->SetSelect(true);
    });
}

void RunFormatting(benchmark::State& state, const std::string& name,
                   const std::function<bool(CEditContext&, CEditFeedback&)>& command)
{
    EditBench::CEnvironment environment;
    std::unique_ptr<COlvoDoc> doc = MakeFormattingPage();
    EditBench::TimeRuns(
        state, name, [&](int) { SelectAllAlone(*doc); }, [&](int) { return OnSelection(*doc, command); });
}

void BM_Bold(benchmark::State& state)
{
    RunFormatting(state, "bold",
                  [](CEditContext& c, CEditFeedback& f) { return ToggleFontEffectCommand(c, f, FormatCommand::Bold); });
}

void BM_FillColour(benchmark::State& state)
{
    RunFormatting(state, "fill colour",
                  [](CEditContext& c, CEditFeedback& f) { return SetFillColorCommand(c, f, RGB(255, 200, 0), false); });
}

void BM_Compose(benchmark::State& state)
{
    RunFormatting(state, "compose 1,000", [](CEditContext& c, CEditFeedback& f) { return ComposeCommand(c, f); });
}

// ---- writing direction and levels

std::unique_ptr<COlvoDoc> MakeFigurePage()
{
    auto doc = NewDocument();
    for (int i = 0; i < 1000; ++i)
    {
        const int x = (i % 40) * 90;
        const int y = (i / 40) * 70;
        COlvoObject* p =
            AddElement(*doc, i % 2 == 0 ? ElementKind::TextBox : ElementKind::Rectangle, CRect(x, y, x + 80, y + 50));
        p->SetText("text");
        // As the program makes it: fitted to its text.
        p->FitToContent();
        p->SetSelect(true);
    }
    return doc;
}

std::unique_ptr<COlvoDoc> MakeIslandPage()
{
    auto doc = NewDocument();
    for (int i = 0; i < 100; ++i)
    {
        const int x = (i % 10) * 400;
        const int y = (i / 10) * 300;
        COlvoObject* pHead = AddElement(*doc, ElementKind::Card, CRect(x, y, x + 120, y + 30));
        for (int c = 0; c < 6; ++c)
            doc->AddChildCard(pHead);
        COlvoObject* pInner = doc->AddChildCard(pHead);
        doc->AddChildCard(pInner);
        doc->AddChildCard(pInner);
        pHead->ArrangeChildren();
    }
    return doc;
}

void BM_WritingDirection(benchmark::State& state)
{
    EditBench::CEnvironment environment;
    std::unique_ptr<COlvoDoc> doc = MakeFigurePage();
    EditBench::TimeRuns(
        state, "writing direction", {},
        [&](int) {
            return OnSelection(*doc,
                               [](CEditContext& c, CEditFeedback& f) { return ToggleTextDirection(c, f, nullptr); });
        },
        true);
}

void BM_Levels(benchmark::State& state)
{
    EditBench::CEnvironment environment;
    std::unique_ptr<COlvoDoc> doc = MakeIslandPage();
    EditBench::TimeRuns(state, "levels", {}, [&](int nRun) {
        return OnSelection(
            *doc, [nRun](CEditContext& c, CEditFeedback& f) { return ShowIslandLevel(c, f, nRun % 2 == 0 ? 1 : 0); });
    });
}

// ---- a link command and card arrangements

// The page; pTenIsland is the island of ten, the page's last.
std::unique_ptr<COlvoDoc> MakeCardPage(COlvoObject*& pTenIsland)
{
    auto doc = NewDocument();
    auto island = [&](int x, int y, int nCards) {
        COlvoObject* pHead = AddElement(*doc, ElementKind::Card, CRect(x, y, x + 120, y + 30));
        for (int c = 0; c < nCards; ++c)
        {
            COlvoObject* pCard = doc->AddChildCard(pHead);
            pCard->SetCardSizeAndMinimum(8 + c % 4, 1 + c % 3);
        }
        pHead->ArrangeChildren();
        return pHead;
    };
    for (int i = 0; i < 50; ++i)
        island((i % 10) * 400, (i / 10) * 300, 9);
    for (int i = 0; i < 240; ++i)
        AddElement(*doc, ElementKind::Card,
                   CRect((i % 25) * 130, 1600 + (i / 25) * 60, (i % 25) * 130 + 110, 1640 + (i / 25) * 60));
    for (int i = 0; i < 250; ++i)
    {
        const int w = 20 + (i * 37) % 90;
        AddElement(*doc, ElementKind::Rectangle,
                   CRect((i % 25) * 130, 2300 + (i / 25) * 60, (i % 25) * 130 + w, 2340 + (i / 25) * 60));
    }
    pTenIsland = island(4400, 0, 10);
    return doc;
}

void BM_LinkedElement(benchmark::State& state)
{
    EditBench::CEnvironment environment;
    COlvoObject* pIsland = nullptr;
    std::unique_ptr<COlvoDoc> doc = MakeCardPage(pIsland);
    COlvoDoc& d = *doc;
    EditBench::TimeRuns(state, "link command", {}, [&d](int nRun) {
        // The last element made is the next one linked from, in turn to
        // each side.
        COlvoObject* pFrom = d.GetCurrentPage()->GetLastObject();
        while (pFrom != nullptr && pFrom->IsLine())
            pFrom = pFrom->GetPrev();
        d.DeselectAll();
        pFrom->SetSelect(true);
        const CToolElementMaker make = [&d](UINT nTool) {
            auto* p = new COlvoObject(nTool == kLinkLineTool ? ElementKind::ConnectLine : ElementKind::Card,
                                      &d.GetStyleTable(), 20, 4, 8);
            p->SetRect(CRect(0, 0, 100, 40));
            return p;
        };
        return OnSelection(d, [&](CEditContext& c, CEditFeedback& f) {
            return CreateLinkedElement(c, f, nRun % 8, kDefaultLinkObjectTool, nRun % 4, make).pElement != nullptr;
        });
    });
}

void BM_ArrangeCards(benchmark::State& state)
{
    EditBench::CEnvironment environment;
    COlvoObject* pIsland = nullptr;
    std::unique_ptr<COlvoDoc> doc = MakeCardPage(pIsland);
    EditBench::TimeRuns(state, "card arrangement", {}, [&](int nRun) {
        static const UINT commands[] = {33120, 33119, 33121, 33122, 33124, 33123};
        doc->DeselectAll();
        pIsland->SetSelect(true);
        CEditContext c = CEditContext::ForPage(doc.get());
        c.sel = CSelectionSummary::Of(c.pPage, false, pIsland);
        CEditFeedback f;
        return ArrangeCards(c, f, commands[nRun % 6]);
    });
}

// ---- table operations

constexpr int kSide = 100;

// One 100 x 100 table on the page, selected and current.
std::unique_ptr<COlvoDoc> MakeTablePage()
{
    auto doc = NewDocument();
    COlvoObject* t = AddElement(*doc, ElementKind::Table, CRect(0, 0, kSide * 64, kSide * 24));
    t->SetTableSize(kSide, kSide, true);
    t->UpdateLayout(false);
    t->SetSelect(true);
    return doc;
}

COlvoObject* TableOf(COlvoDoc& doc)
{
    COlvoObject* t = nullptr;
    ForEachPageElement(doc.GetCurrentPage(), [&](COlvoObject* p) {
        if (p->IsTable(true))
            t = p;
    });
    return t;
}

// Before each run the table is selected with only the cells that pick
// gives (untimed).
void RunTable(benchmark::State& state, const std::string& name,
              const std::function<std::vector<std::pair<int, int>>(int nRun)>& pick,
              const std::function<bool(CEditContext&, CEditFeedback&, int nRun)>& command)
{
    EditBench::CEnvironment environment;
    std::unique_ptr<COlvoDoc> doc = MakeTablePage();
    EditBench::TimeRuns(
        state, name,
        [&](int nRun) {
            if (COlvoObject* t = TableOf(*doc))
            {
                t->SetSelect(true);
                t->SelectAllCells(false);
                for (const auto& [k, r] : pick(nRun))
                    t->SelectCellAt(k, r, true);
            }
        },
        [&](int nRun) {
            return TableOf(*doc) != nullptr &&
                   OnSelection(*doc, [&](CEditContext& c, CEditFeedback& f) { return command(c, f, nRun); });
        });
}

// A column and a row, one cell in each, from the middle of the table.
void BM_DeleteColumnsAndRows(benchmark::State& state)
{
    RunTable(
        state, "delete columns, rows",
        [](int nRun) {
            return std::vector<std::pair<int, int>>{{40 + nRun % 7, 30}, {10, 40 + nRun % 5}};
        },
        [](CEditContext& c, CEditFeedback& f, int nRun) {
            return nRun % 2 == 0 ? DeleteTableColumns(c, f) : DeleteTableRows(c, f);
        });
}

void BM_InsertColumnOrRow(benchmark::State& state)
{
    const InsertPositionAsker after = [](InsertPositionRequest& r) {
        r.nPosition = 1;
        return true;
    };
    RunTable(
        state, "insert column, row",
        [](int nRun) {
            return std::vector<std::pair<int, int>>{{50, 20 + nRun % 9}};
        },
        [after](CEditContext& c, CEditFeedback& f, int nRun) {
            return nRun % 2 == 0 ? InsertTableColumn(c, f, after) : InsertTableRow(c, f, after);
        });
}

// Half a row's cells (widths), or half a column's (heights).
void BM_Equalise(benchmark::State& state)
{
    RunTable(
        state, "equal widths, heights",
        [](int nRun) {
            std::vector<std::pair<int, int>> cells;
            for (int i = 0; i < kSide / 2; ++i)
                cells.emplace_back(nRun % 2 == 0 ? i * 2 : 60, nRun % 2 == 0 ? 60 : i * 2);
            return cells;
        },
        [](CEditContext& c, CEditFeedback& f, int nRun) {
            return nRun % 2 == 0 ? EqualizeTableColumns(c, f) : EqualizeTableRows(c, f);
        });
}

void BM_Move(benchmark::State& state)
{
    RunTable(
        state, "move row, column",
        [](int) {
            return std::vector<std::pair<int, int>>{{50, 50}};
        },
        [](CEditContext& c, CEditFeedback& f, int nRun) {
            const TableMove moves[] = {TableMove::RowUp, TableMove::ColumnRight, TableMove::RowDown,
                                       TableMove::ColumnLeft};
            return MoveTableLine(c, f, moves[nRun % 4]);
        });
}

BENCHMARK(BM_Bold)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_FillColour)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_Compose)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_WritingDirection)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_Levels)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_LinkedElement)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_ArrangeCards)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_DeleteColumnsAndRows)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_InsertColumnOrRow)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_Equalise)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
BENCHMARK(BM_Move)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    return EditBench::RunBenchmarks(argc, argv);
}
