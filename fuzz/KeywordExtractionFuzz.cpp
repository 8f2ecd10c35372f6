// Card texts come from documents: every input, cut into cards at line feeds
// (zero bytes kept), is searched for keywords and the keywords are counted
// over the cards. No keyword may be empty or a name it was told to leave
// out, and no count above the number of cards.
#include "wizards/affinity/keywords/KeywordExtraction.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A card's text is bounded by what a document holds; larger inputs only
    // cost time.
    if (size > 1 << 14)
        return 0;
    std::vector<CString> cards;
    const char* p = reinterpret_cast<const char*>(data);
    const char* end = p + size;
    while (p < end)
    {
        const char* line = p;
        while (p < end && *p != '\n')
            ++p;
        cards.emplace_back(line, static_cast<int>(p - line));
        if (p < end)
            ++p;
    }
    const CString excluded("\x89\xEF\x8B\x63"); // 会議
    CKeywordExtraction extraction({excluded});
    if (!extraction.Extract(cards, {}))
        std::abort();
    std::vector<int> counts;
    if (!CKeywordExtraction::CountCards(cards, extraction.GetKeywords(), counts, {}))
        std::abort();
    for (size_t i = 0; i < counts.size(); ++i)
    {
        const CString& keyword = extraction.GetKeywords()[i];
        if (keyword.IsEmpty() || keyword == excluded || counts[i] > static_cast<int>(cards.size()))
            std::abort();
    }
    return 0;
}
