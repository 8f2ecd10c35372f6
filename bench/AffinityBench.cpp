// The affinity wizard's work on a page of cards. Keyword extraction: 1,000
// cards of 20 to 40 Japanese characters (nouns, particles and predicates in
// the order people write them) cut into keywords and every keyword counted
// over the cards, as the keyword dialog does. Goal: under 1 s.
// Further cases of the wizard register beside it.
#include "wizards/affinity/keywords/KeywordExtraction.h"

#include "framework/core/CodePage.h"

#include <QString>
#include <benchmark/benchmark.h>
#include <cstdint>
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

} // namespace

BENCHMARK(BM_KeywordExtractionAndCounting)->Unit(benchmark::kMillisecond);
