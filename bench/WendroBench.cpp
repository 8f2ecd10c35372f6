// The older-product loader on a large ".dvp" document: 5,000 cards in an
// outline ten wide (every card with up to ten children), 1,000 lines linked
// to cards and 500 text frames, all run-coded as the older product wrote
// them. Measures what opening such a file costs: the blocks decoded, the
// records converted, the outline tree and the links built, all released.
#include "framework/core/Archive.h"
#include "framework/core/File.h"
#include "loader/wendro/WendroLoader.h"
#include "model/settings/DocumentSettings.h"
#include "model/settings/PageRecord.h"
#include "model/style/StyleTable.h"
#include "tests/loader/DorvFixtures.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{

constexpr int kCards = 5000;
constexpr int kLines = 1000;
constexpr int kTextFrames = 500;

// Cards go in as one block and lines and text frames share a second, both behind a single document
// block; ids are SHORT, so the counts above have to stay within its range.
DorvBytes MakeDocument()
{
    std::vector<DorvCardRecord> cards;
    cards.reserve(kCards);
    for (int i = 0; i < kCards; ++i)
    {
        const SHORT id = static_cast<SHORT>(i + 1);
        DorvCardRecord card = DorvSampleCard(id, i == 0 ? DorvCardRecord::TypeTheme : DorvCardRecord::TypeCard,
                                             "card " + std::to_string(i));
        for (int c = 0; c < DorvCardRecord::ChildCount; ++c)
        {
            // Ids start at 1, so card i has id i + 1 and its children take ids 10i + 2 to 10i +
            // 11. Card 0 gets 2 to 11; card 499 gets 4992 to 5000, its tenth, 5001, being past the
            // end. Each id from 2 up is named once, which keeps the outline a single tree under
            // card 1.
            const int child = i * DorvCardRecord::ChildCount + c + 2;
            if (child <= kCards)
                card.Children[c] = static_cast<SHORT>(child);
        }
        // Fifty cards a row at a pitch of 120 by 60, so cards of 100 by 40 never overlap.
        card.Left = (i % 50) * 120;
        card.Top = (i / 50) * 60;
        card.Width = 100;
        card.Height = 40;
        DorvSetText(card.StyleName, "\x83\x4A\x81\x5B\x83\x68\x83\x66\x81\x5B\x83\x5E");
        cards.push_back(card);
    }
    std::vector<DorvObjectRecord> objects;
    for (int i = 0; i < kLines; ++i)
    {
        DorvObjectRecord line = DorvSampleObject(19, static_cast<SHORT>(i + 1));
        DorvSetText(line.Font.FaceName, "Face");
        line.FontSize = 10;
        line.Margins[0] = static_cast<SHORT>(i % kCards + 1);
        line.Margins[1] = static_cast<SHORT>((i * 7) % kCards + 1);
        objects.push_back(line);
    }
    for (int i = 0; i < kTextFrames; ++i)
    {
        // Numbered on from the lines, 1001 to 1500, so no two objects share an id.
        DorvObjectRecord text = DorvSampleObject(10, static_cast<SHORT>(kLines + i + 1));
        DorvSetText(text.Font.FaceName, "Face");
        text.FontSize = 10;
        DorvSetText(text.Text, "A text frame of the benchmark document, " + std::to_string(i));
        objects.push_back(text);
    }
    return DorvDocumentBytes({DorvRecordBytes(DorvSampleDocumentBlock(DorvDocumentBlock::LayoutDiagram)),
                              DorvCardBlockBytes(cards), DorvObjectBlockBytes(objects)});
}

void BM_LoadDvp5000Cards(benchmark::State& state)
{
    // Built once, ahead of the timed loop, so making the document is not measured.
    DorvBytes bytes = MakeDocument();
    for (auto _ : state)
    {
        // Reader, settings and styles are new in each iteration, so every load starts at the first
        // byte with nothing left from the one before.
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CArchive ar(&file, CArchive::load);
        DocumentSettings settings;
        PageRecord page{};
        CStyleTable styles;
        DorvLoadedFile* pFile = Wendro::LoadFile(&ar, &settings, &styles, &page, nullptr);
        ObjectData** ppObjects = nullptr;
        void** ppBlocks = nullptr;
        const int nCount = Wendro::LoadObject(pFile, &ppObjects, &ppBlocks);
        if (nCount != kCards + kLines + kTextFrames)
            state.SkipWithError("the document did not load whole");
        benchmark::DoNotOptimize(ppObjects);
        // Inside the loop, so the release is timed too, and after the last use of the loaded
        // objects.
        Wendro::FreeFile(pFile);
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
    state.SetItemsProcessed(state.iterations() * (kCards + kLines + kTextFrames));
}
BENCHMARK(BM_LoadDvp5000Cards)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
