// Candidate keywords of card texts for new categories: each code page 932
// text is cut into short phrases at particles and punctuation, each phrase
// is cleaned of marks and filler words, and every distinct phrase is then
// counted over the cards whose text holds it. Fixed tables, no dictionary:
// the cuts fall where the wizard's users have always seen them fall.
//
// The work runs on the interface thread: the caller's events are served
// before each segment and every 20 ms of counting, and either phase stops
// when they answer that the user cancelled.
#pragma once

#include "framework/core/String.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

class CKeywordExtraction
{
public:
    struct Events
    {
        // Before each card of either phase (a step of the progress bar).
        std::function<void()> cardStarted;
        // Serves the window events waiting now; true once the user cancelled.
        std::function<bool()> serve;
    };

    // Phrases equal to one of the names (the page's categories) are never
    // offered.
    explicit CKeywordExtraction(const std::vector<CString>& excluded = {});

    // Cuts the cards' texts (a card without text is skipped) and adds every
    // new phrase to the keywords. False when cancelled; what was found until
    // then stays.
    bool Extract(const std::vector<CString>& cards, const Events& events);
    // In the order they were found.
    const std::vector<CString>& GetKeywords() const { return m_keywords; }

    // rCounts[i]: the number of cards whose text holds keywords[i] at a
    // character boundary (cards, not occurrences). False when cancelled;
    // rCounts is then incomplete.
    static bool CountCards(const std::vector<CString>& cards, const std::vector<CString>& keywords,
                           std::vector<int>& rCounts, const Events& events);

private:
    bool ExtractCard(std::string_view text, const Events& events);
    bool Offer(const std::string& phrase);
    void WithdrawLast();

    std::unordered_set<std::string> m_excluded;
    std::unordered_set<std::string> m_found;
    std::vector<CString> m_keywords;
};
