// The keywords found in card texts: where a text is cut, what cleaning keeps,
// which phrases are offered (in the order found), how many cards hold each,
// and stopping when the user cancels.
#include "wizards/affinity/keywords/KeywordExtraction.h"

#include "tests/support/Japanese.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace keyword_extraction_test
{

namespace
{

std::vector<CString> Cards(const std::vector<const char*>& utf8)
{
    std::vector<CString> cards;
    for (const char* text : utf8)
        cards.push_back(J(text));
    return cards;
}

std::vector<std::string> Readable(const std::vector<CString>& keywords)
{
    std::vector<std::string> out;
    for (const CString& k : keywords)
        out.push_back(U(k));
    return out;
}

std::vector<std::string> Extracted(const std::vector<CString>& cards, const std::vector<CString>& categories = {})
{
    CKeywordExtraction extraction(categories);
    EXPECT_TRUE(extraction.Extract(cards, {}));
    return Readable(extraction.GetKeywords());
}

} // namespace

TEST(KeywordExtraction, CutsCleansAndOffersPhrasesInTheOrderFound)
{
    const struct
    {
        const char* card;
        std::vector<std::string> keywords;
    } cases[] = {
        // A separator in the first two bytes does not cut, and its later
        // occurrences are not tried.
        {"のの木の実", {"のの木の実"}},
        // "と" before "する", "した", "しない" does not cut.
        {"確認とする", {"確認とする"}},
        {"問題と課題", {"問題", "課題"}},
        // A linking word that ends the card joins the phrase before it; one
        // with more after it starts the next phrase.
        {"費用がない", {"費用がない"}},
        {"費用がないから困る", {"費用", "ないから困る"}},
        // A separator that ends the card stays, unless cleaning takes it.
        {"目的が", {"目的が"}},
        {"目的。", {"目的"}},
        {"予算の確保が必要です。", {"予算", "確保", "必要"}},
        {"時間がない。人が足りない。", {"時間", "ない。人", "足りない"}},
        // う ends in 0xA4, the half-width comma: no cut and no trailing mark
        // inside a character.
        {"思う", {"思う"}},
        {"木", {"木"}},
        {"あ", {}},
        {"ab", {}},
        {"1", {}},
        {"です", {}},
        // Marks and single-byte white space off both ends, again and again;
        // the ideographic space only as a mark.
        {"　、 会議 。！", {"会議"}},
        {"で、会議室", {"会議室"}},
        {"会議\t ", {"会議"}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Extracted(Cards({c.card})), c.keywords) << c.card;
}

TEST(KeywordExtraction, CountsCardsHoldingEachKeywordAndSkipsCategoryNames)
{
    const std::vector<CString> cards = Cards({"会議の時間が長い", "会議で決める", "", "時間がない"});
    CKeywordExtraction extraction;
    int steps = 0;
    const CKeywordExtraction::Events events{[&steps] { ++steps; }, [] { return false; }};
    ASSERT_TRUE(extraction.Extract(cards, events));
    EXPECT_EQ(steps, 3) << "one step per card with text";
    EXPECT_EQ(Readable(extraction.GetKeywords()),
              (std::vector<std::string>{"会議", "時間", "長い", "決める", "時間がない"}));

    std::vector<int> counts;
    steps = 0;
    ASSERT_TRUE(CKeywordExtraction::CountCards(cards, extraction.GetKeywords(), counts, events));
    EXPECT_EQ(counts, (std::vector<int>{2, 2, 1, 1, 1}));
    EXPECT_EQ(steps, 4) << "one step per card, with text or not";

    // A keyword twice in one card counts the card once; a renamed keyword
    // counts by its new text.
    ASSERT_TRUE(CKeywordExtraction::CountCards(Cards({"会議と会議"}), Cards({"会議", "議"}), counts, {}));
    EXPECT_EQ(counts, (std::vector<int>{1, 1}));

    EXPECT_EQ(Extracted(cards, Cards({"会議"})), (std::vector<std::string>{"時間", "長い", "決める", "時間がない"}));
}

TEST(KeywordExtraction, StopsWhenTheUserCancelsAndKeepsWhatWasFound)
{
    const std::vector<CString> cards = Cards({"問題と課題と予算", "会議"});
    // Cancelled at the second segment: the first phrase stays.
    int served = 0;
    CKeywordExtraction extraction;
    EXPECT_FALSE(extraction.Extract(cards, {nullptr, [&served] { return ++served == 2; }}));
    EXPECT_EQ(Readable(extraction.GetKeywords()), (std::vector<std::string>{"問題"}));

    // Events are served before every segment while not cancelled.
    served = 0;
    CKeywordExtraction whole;
    EXPECT_TRUE(whole.Extract(cards, {nullptr, [&served] { return ++served == 0; }}));
    EXPECT_EQ(served, 4);

    // Counting serves the events only now and then, never per comparison,
    // and stops once they say so.
    const std::vector<CString> many(5000, J("会議の時間が長い"));
    std::vector<int> counts;
    served = 0;
    EXPECT_TRUE(CKeywordExtraction::CountCards(many, Cards({"会議", "時間"}), counts, {nullptr, [&served] {
                                                                                           ++served;
                                                                                           return false;
                                                                                       }}));
    EXPECT_LE(served, 10000 / 64 + 1);
    EXPECT_EQ(counts, (std::vector<int>{5000, 5000}));

    bool slept = false;
    const CKeywordExtraction::Events cancelling{[&slept] {
                                                    // Long enough that the first comparison serves.
                                                    if (!std::exchange(slept, true))
                                                        std::this_thread::sleep_for(std::chrono::milliseconds(25));
                                                },
                                                [] { return true; }};
    EXPECT_FALSE(CKeywordExtraction::CountCards(many, Cards({"会議"}), counts, cancelling));
    EXPECT_EQ(counts, (std::vector<int>{0}));
}

} // namespace keyword_extraction_test
