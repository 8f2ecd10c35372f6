// The affinity wizard's work on a page of cards. Keyword extraction: 1,000
// cards of 20 to 40 Japanese characters (nouns, particles and predicates in
// the order people write them) cut into keywords and every keyword counted
// over the cards, as the keyword dialog does. Goal: under 1 s.
// Grouping levels: a page of 2,000 cards gathered into 100 islands of 20,
// then each of Next (headings made, the next level classified), Back (the
// level undone, the islands rebuilt) and Finish (the page written back)
// through the wizard's page on a document set up as the program starts.
// Goal: under 100 ms each.
#include "document/OlvoDoc.h"
#include "framework/core/CodePage.h"
#include "framework/os/Profile.h"
#include "model/element/OlvoObject.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/SettingsProfile.h"
#include "shell/ExportStartup.h"
#include "tests/support/ScratchFolder.h"
#include "wizards/affinity/Create.h"
#include "wizards/affinity/keywords/KeywordExtraction.h"

#include <QApplication>
#include <QString>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Cards of 20 to 40 characters from a fixed pseudo-random walk.
std::vector<CString> Cards(int nCount)
{
    static const char* const kNouns[] = {"会議", "時間", "予算", "資料", "確認", "担当者", "品質", "計画",
                                         "作業", "顧客", "報告", "問題", "課題", "費用",   "目的", "日程",
                                         "人",   "手順", "説明", "準備", "連絡", "在庫",   "設備", "教育"};
    static const char* const kParticles[] = {"が", "の", "を", "に", "で", "と", "は", "から", "、"};
    static const char* const kPredicates[] = {"長い",     "足りない",   "決める",       "ない",   "多い",      "遅れる",
                                              "必要です", "わからない", "ないから困る", "とする", "見直したい"};
    std::uint32_t seed = 12345;
    auto next = [&seed](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    std::vector<CString> cards;
    for (int i = 0; i < nCount; ++i)
    {
        const std::size_t target = 20 + next(21);
        std::string utf8;
        while (QString::fromStdString(utf8).size() < static_cast<qsizetype>(target))
        {
            utf8 += kNouns[next(std::size(kNouns))];
            utf8 += kParticles[next(std::size(kParticles))];
            if (next(3) == 0)
            {
                utf8 += kPredicates[next(std::size(kPredicates))];
                utf8 += next(2) == 0 ? "。" : "、";
            }
        }
        cards.push_back(Utf8ToCp932(QString::fromStdString(utf8).left(static_cast<qsizetype>(target)).toStdString()));
    }
    return cards;
}

void BM_KeywordExtractionAndCounting(benchmark::State& state)
{
    const std::vector<CString> cards = Cards(1000);
    const std::vector<CString> categories = {Utf8ToCp932("会議")};
    std::size_t keywords = 0;
    for (auto _ : state)
    {
        CKeywordExtraction extraction(categories);
        extraction.Extract(cards, {});
        std::vector<int> counts;
        CKeywordExtraction::CountCards(cards, extraction.GetKeywords(), counts, {});
        benchmark::DoNotOptimize(counts.data());
        keywords = counts.size();
    }
    state.counters["keywords"] = static_cast<double>(keywords);
    state.counters["goal_ms"] = 1000;
}

BENCHMARK(BM_KeywordExtractionAndCounting)->Unit(benchmark::kMillisecond);

constexpr int kLevelCards = 2000;
constexpr int kLevelIslands = 100;
constexpr double kLevelGoalMs = 100;

enum class Step
{
    Next,
    Back,
    Finish
};

// A document of one page of cards and the wizard's page on it, in island
// forming with every card in one of the islands, card i in island i % 100.
struct GroupedPage
{
    COlvoDoc doc;
    std::unique_ptr<CCreate> pWizard;

    GroupedPage()
    {
        const std::vector<CString> texts = Cards(kLevelCards);
        for (int i = 0; i < kLevelCards; ++i)
        {
            auto* pCard = new COlvoObject(ElementKind::Card, &doc.GetStyleTable(), 10, 2, 4);
            pCard->SetText(texts[static_cast<size_t>(i)]);
            const int x = (i % 50) * 120, y = (i / 50) * 80;
            pCard->m_ObjectData.Rect = RECT{x, y, x + 100, y + 60};
            doc.AddObject(pCard);
        }
        doc.UpdateMaxObjectId(doc.GetFirstObject());
        pWizard = std::make_unique<CCreate>("Tivane", &doc.GetHeader(), &doc.GetPageList(), &doc.GetStyleTable(),
                                            doc.GetMaxObjectIdAddress());
        pWizard->BuildWorkStates();
        // From collecting to island forming.
        pWizard->OnWizardNext();
        FillIslands();
    }

    void FillIslands()
    {
        CAffinityPage& page = *pWizard->GetCurrentPageState();
        while (page.GetIslandCount() < kLevelIslands)
            page.AddIsland(NumberedIslandHeading(page.GetIslandCount() + 1), CRect(), false);
        auto& cards = page.categories.front()->cards;
        for (size_t i = 0; i < cards.size(); ++i)
        {
            CCardEntry& entry = *cards[i];
            entry.nIsland = static_cast<int>(i % kLevelIslands);
            page.islands[static_cast<size_t>(entry.nIsland)].cards.push_back(std::make_unique<CCardEntry>(entry));
        }
    }
};

// Cards in islands after the step, or children of headings once the page
// is written back: a step that did nothing shows.
int CardsInIslands(GroupedPage& grouped)
{
    int n = 0;
    if (const CAffinityPage* pPage = grouped.pWizard->GetCurrentPageState())
        for (const CIsland& island : pPage->islands)
            n += static_cast<int>(island.cards.size());
    else
        for (COlvoObject* p = grouped.doc.GetFirstObject(); p != nullptr; p = p->GetNext())
            n += p->GetParent() != nullptr ? 1 : 0;
    return n;
}

// The step alone is timed; the page is made anew for each run: Next and
// Finish start from the 100 filled islands, Back from the level Next made.
void TimeLevelStep(benchmark::State& state, Step step)
{
    using Clock = std::chrono::steady_clock;
    CScratchFolder scratch;
    OpenProgramProfile();
    ReadProgramSettings();
    InstallProgramServices();
    int nAfter = 0;
    double longestMs = 0;
    for (auto _ : state)
    {
        auto pGrouped = std::make_unique<GroupedPage>();
        CCreate& wizard = *pGrouped->pWizard;
        if (step == Step::Back)
            wizard.OnWizardNext();
        const auto start = Clock::now();
        switch (step)
        {
        case Step::Next:
            wizard.OnWizardNext();
            break;
        case Step::Back:
            wizard.OnWizardBack();
            break;
        case Step::Finish:
            wizard.OnWizardFinish();
            break;
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        longestMs = std::max(longestMs, seconds * 1000);
        nAfter = CardsInIslands(*pGrouped);
        pGrouped.reset();
    }
    state.counters["cards"] = kLevelCards;
    state.counters["islands"] = kLevelIslands;
    state.counters["in_islands_after"] = nAfter;
    state.counters["longest_ms"] = longestMs;
    state.counters["goal_ms"] = kLevelGoalMs;
    CloseProfile();
}

void BM_AffinityNext(benchmark::State& state)
{
    TimeLevelStep(state, Step::Next);
}
void BM_AffinityBack(benchmark::State& state)
{
    TimeLevelStep(state, Step::Back);
}
void BM_AffinityFinish(benchmark::State& state)
{
    TimeLevelStep(state, Step::Finish);
}
BENCHMARK(BM_AffinityNext)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_AffinityBack)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_AffinityFinish)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv); // cards measure their text
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
