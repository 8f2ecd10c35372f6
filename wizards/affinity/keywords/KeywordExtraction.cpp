#include "wizards/affinity/keywords/KeywordExtraction.h"

#include "foundation/text/JapaneseText.h"
#include "framework/core/CodePage.h"

#include <algorithm>
#include <chrono>
#include <iterator>

namespace
{

// The tables, in the order they are tried (code page 932).
constexpr std::string_view kSeparators[] = {
    "\x82\xAA",         // が
    "\x82\xA9\x82\xE7", // から
    "\x82\xC5",         // で
    "\x82\xC6",         // と
    "\x82\xC9",         // に
    "\x82\xCC",         // の
    "\x82\xCD",         // は
    "\x82\xF0",         // を
    "\x81\x44",         // ．
    "\x81\x42",         // 。
    "\xA1",             // ｡
    "\x81\x41",         // 、
    "\xA4",             // ､
    "\x81\x43",         // ，
    ",",                // ,
};
constexpr std::string_view kNoCutAfter[] = {
    "\x82\xC6\x82\xB5\x82\xBD",         // とした
    "\x82\xC6\x82\xB5\x82\xC8\x82\xA2", // としない
    "\x82\xC6\x82\xB7\x82\xE9",         // とする
};
constexpr std::string_view kLinkingWords[] = {
    "\x82\xA0\x82\xE9\x82\xA9\x82\xE7", // あるから
    "\x82\xC8\x82\xA2\x82\xA9\x82\xE7", // ないから
    "\x82\xA0\x82\xE9",                 // ある
    "\x82\xC8\x82\xA2",                 // ない
};
constexpr std::string_view kLeadingMarks[] = {
    "\x82\xF0",         // を
    "\x82\xC5\x81\x41", // で、
    "\x82\xC5\xA4",     // で､
    "\x82\xC5\x81\x43", // で，
    "\x82\xC5\x2C",     // で,
    "\x82\xCD\x81\x41", // は、
    "\x82\xCD\xA4",     // は､
    "\x82\xCD\x81\x43", // は，
    "\x82\xCD\x2C",     // は,
    "\x82\xE0\x81\x41", // も、
    "\x82\xE0\xA4",     // も､
    "\x82\xE0\x81\x43", // も，
    "\x82\xE0\x2C",     // も,
    "\x82\xE7\x81\x41", // ら、
    "\x82\xE7\xA4",     // ら､
    "\x82\xE7\x81\x43", // ら，
    "\x82\xE7\x2C",     // ら,
    "\x82\xB7\x81\x41", // す、
    "\x82\xB7\xA4",     // す､
    "\x82\xB7\x81\x43", // す，
    "\x82\xB7\x2C",     // す,
    "\x82\xB7\x81\x42", // す。
    "\x82\xB7\xA1",     // す｡
    "\x82\xB7\x81\x44", // す．
    "\x82\xB7\x2E",     // す.
    "\x8E\x9E\x81\x41", // 時、
    "\x8E\x9E\xA4",     // 時､
    "\x8E\x9E\x81\x43", // 時，
    "\x8E\x9E\x2C",     // 時,
    "\x81\x40",         // 　
    "\x81\x42",         // 。
    "\x81\x41",         // 、
    "\x81\x43",         // ，
    ",",                // ,
    "\xA1",             // ｡
    "\x81\x45",         // ・
    "\xA5",             // ･
};
constexpr std::string_view kTrailingMarks[] = {
    "\x81\x41", // 、
    "\xA4",     // ､
    "\x81\x43", // ，
    ",",        // ,
    "\x81\x42", // 。
    "\xA1",     // ｡
    "\x81\x44", // ．
    ".",        // .
    "\x81\x40", // 　
    "\x81\x45", // ・
    "\xA5",     // ･
    "\x81\x48", // ？
    "?",        // ?
    "\x81\x49", // ！
    "!",        // !
};
constexpr std::string_view kStopWords[] = {
    "\x82\xC5\x82\xB7",                                 // です
    "\x82\xDC\x82\xB7",                                 // ます
    "\x82\xC5\x82\xA0\x82\xE9",                         // である
    "\x82\xAB\x82\xDC\x82\xB7",                         // きます
    "\x82\xB5\x82\xBD",                                 // した
    "\x82\xB5\x82\xDC\x82\xB7",                         // します
    "\x82\xB5\x82\xE6\x82\xA4",                         // しよう
    "\x82\xB5\x82\xDC\x82\xB5\x82\xBD",                 // しました
    "\x82\xB5\x82\xC4",                                 // して
    "\x82\xB5\x82\xC8\x82\xA2",                         // しない
    "\x82\xB5\x82\xC8\x82\xA9\x82\xC1\x82\xBD",         // しなかった
    "\x82\xB3\x82\xEA\x82\xBD",                         // された
    "\x82\xB3\x82\xEA\x82\xE9",                         // される
    "\x82\xB3\x82\xEA\x82\xC8\x82\xA9\x82\xC1\x82\xBD", // されなかった
    "\x82\xA2\x82\xBD",                                 // いた
    "\x82\xA2\x82\xE9",                                 // いる
    "\x82\xB7\x82\xE9",                                 // する
    "\x82\xA2\x82\xC8\x82\xA2",                         // いない
    "\x82\xE6\x82\xA4",                                 // よう
    "\x82\xBD\x82\xA2",                                 // たい
    "\x82\xB5\x82\xBD\x82\xA2",                         // したい
    "\x82\xC8\x82\xE8\x82\xDC\x82\xB5\x82\xBD",         // なりました
    "\x82\xC5\x82\xB5\x82\xBD",                         // でした
    "\x82\xA2\x82\xDC\x82\xB7",                         // います
    "\x82\xC8\x82\xE8",                                 // なり
    "\x82\xC5\x82\xAB",                                 // でき
    "\x82\xA0\x82\xE9",                                 // ある
    "\x82\xA0\x82\xE8",                                 // あり
    "\x82\xA0\x82\xE8\x82\xDC\x82\xB7",                 // あります
    "\x82\xA0\x82\xC1\x82\xBD",                         // あった
    "\x82\xC8\x82\xA2",                                 // ない
    "\x82\xC8\x82\xA9\x82\xC1\x82\xBD",                 // なかった
    "\x82\xC5\x82\xB5\x82\xE5\x82\xA4",                 // でしょう
    "\x82\xAB\x82\xDC\x82\xB5\x82\xBD",                 // きました
    "\x82\xC8\x82\xC1\x82\xBD",                         // なった
    "\x82\xC8\x82\xC1\x82\xC4",                         // なって
    "\x82\xAB\x82\xE9",                                 // きる
    "\x82\xC5\x82\xAB\x82\xE9",                         // できる
    "\x82\xC5\x82\xAB\x82\xBD",                         // できた
    "\x82\xC5\x82\xAB\x82\xC8\x82\xA9\x82\xC1\x82\xBD", // できなかった
    "\x82\xBD\x82\xDF",                                 // ため
    "\x82\xA2\x82\xA4",                                 // いう
    "\x82\xE0\x82\xCC",                                 // もの
    "\x82\xC8\x82\xAD",                                 // なく
    "\x82\xB7\x82\xAA",                                 // すが
    "\x82\xBD\x82\xBE",                                 // ただ
    "\x82\xC5\x82\xCD",                                 // では
    "\x82\xC2\x82\xA2\x82\xC4",                         // ついて
    "\x82\xE6\x82\xA9\x82\xC1\x82\xBD",                 // よかった
    "\x82\xE6\x82\xAD\x82\xC8\x82\xA9\x82\xC1\x82\xBD", // よくなかった
    "\x82\xC5\x82\xE0",                                 // でも
    "\x82\xEA\x82\xBD",                                 // れた
    "\x82\xB1\x82\xEA",                                 // これ
    "\x82\xB1\x82\xCC",                                 // この
    "\x82\xAB\x82\xBD",                                 // きた
    "\x82\xDC\x82\xBD",                                 // また
    "\x82\xB5\x82\xE5\x82\xA4",                         // しょう
    "\x82\xC5\x82\xB5\x82\xE5",                         // でしょ
    "\x82\xB5\x82\xE5\x82\xA4\x82\xA9",                 // しょうか
    "\x82\xC5\x82\xB5\x82\xE5\x82\xA4\x82\xA9",         // でしょうか
    "\x82\xB7\x82\xCB",                                 // すね
    "\x82\xBB\x82\xA4",                                 // そう
    "\x82\xBB\x82\xEA",                                 // それ
    "\x82\xA0\x82\xEA",                                 // あれ
    "\x82\xA0\x82\xCC",                                 // あの
};

// Single-byte white space; the ideographic space goes only as a mark.
bool IsSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The text begins with the word, ASCII letters compared without case.
bool BeginsWith(std::string_view text, std::string_view word)
{
    if (text.size() < word.size())
        return false;
    return CString(text.substr(0, word.size())).CompareNoCase(CString(word)) == 0;
}

size_t SkipSpaces(std::string_view text, size_t i)
{
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    return i;
}

// True at the bytes that start a character, walking from the text's start
// as the search does (a lead byte before a zero byte stands alone).
std::vector<bool> CharacterStarts(std::string_view text)
{
    std::vector<bool> starts(text.size(), false);
    for (size_t i = 0; i < text.size();)
    {
        starts[i] = true;
        i += (IsDBCSLeadByte(static_cast<BYTE>(text[i])) && i + 1 < text.size() && text[i + 1] != '\0') ? 2 : 1;
    }
    return starts;
}

// Marks and white space off both ends; a phrase of one character up to
// 0x84BE (kana, signs, any single byte) or a filler word becomes empty.
void CleanPhrase(std::string& phrase)
{
    const std::string_view text(phrase);
    size_t b = 0;
    size_t e = text.size();
    for (bool again = true; again;)
    {
        again = false;
        b = SkipSpaces(text.substr(0, e), b);
        for (std::string_view mark : kLeadingMarks)
            if (e - b >= mark.size() && text.compare(b, mark.size(), mark) == 0)
            {
                b += mark.size();
                again = true;
                break;
            }
    }
    // The front came off in whole characters, so the walk from the phrase's
    // start still tells where characters start.
    const std::vector<bool> starts = CharacterStarts(text);
    for (bool again = true; again;)
    {
        again = false;
        while (e > b && starts[e - 1] && IsSpace(text[e - 1]))
            --e;
        for (std::string_view mark : kTrailingMarks)
            if (e - b >= mark.size() && starts[e - mark.size()] &&
                text.compare(e - mark.size(), mark.size(), mark) == 0)
            {
                e -= mark.size();
                again = true;
                break;
            }
    }
    const std::string_view kept = text.substr(b, e - b);
    bool empty = false;
    if (kept.size() <= 2)
    {
        // Multibyte order: a single byte comes before every double-byte
        // character, which compare by their code.
        const bool doubleByte = kept.size() == 2 && IsDBCSLeadByte(static_cast<BYTE>(kept[0]));
        empty = !doubleByte ||
                ((static_cast<unsigned>(static_cast<BYTE>(kept[0])) << 8) | static_cast<BYTE>(kept[1])) <= 0x84BE;
    }
    for (std::string_view word : kStopWords)
        empty = empty || kept == word;
    phrase = empty ? std::string() : std::string(kept);
}

} // namespace

CKeywordExtraction::CKeywordExtraction(const std::vector<CString>& excluded)
{
    for (const CString& name : excluded)
        m_excluded.insert(name.Str());
}

bool CKeywordExtraction::Offer(const std::string& phrase)
{
    if (phrase.empty() || m_excluded.count(phrase) != 0 || !m_found.insert(phrase).second)
        return false;
    m_keywords.emplace_back(std::string_view(phrase));
    return true;
}

void CKeywordExtraction::WithdrawLast()
{
    m_found.erase(m_keywords.back().Str());
    m_keywords.pop_back();
}

bool CKeywordExtraction::Extract(const std::vector<CString>& cards, const Events& events)
{
    for (const CString& card : cards)
    {
        // The text as the card gives it, up to its first zero byte.
        const std::string_view text(static_cast<const char*>(card));
        if (text.empty())
            continue;
        if (events.cardStarted)
            events.cardStarted();
        if (!ExtractCard(text, events))
            return false;
    }
    return true;
}

bool CKeywordExtraction::ExtractCard(std::string_view text, const Events& events)
{
    constexpr size_t kSeparatorCount = std::size(kSeparators);
    // Where each separator first occurs in the rest (from the card's start),
    // kNotSearched until looked for, kNone when the rest holds none. The rest
    // only ever loses its front, at character boundaries, so a position
    // stays right until the rest begins after it, and every separator's
    // search reads each byte of the card at most once.
    constexpr size_t kNotSearched = std::string_view::npos - 1;
    constexpr size_t kNone = std::string_view::npos;
    size_t next[kSeparatorCount];
    std::fill(std::begin(next), std::end(next), kNotSearched);

    size_t rest = 0; // the rest is text.substr(rest)
    std::string carry;
    while (rest < text.size())
    {
        if (events.serve && events.serve())
            return false;
        size_t best = text.size() - rest;
        size_t cut = kSeparatorCount;
        for (size_t s = 0; s < kSeparatorCount; ++s)
        {
            if (next[s] == kNotSearched || (next[s] != kNone && next[s] < rest))
            {
                // None of the one-byte separators is a lead byte, so a search
                // from the rest finds what one from the card would.
                const int found = FindTextPosition(kSeparators[s].data(), text.data() + rest);
                next[s] = found < 0 ? kNone : rest + static_cast<size_t>(found);
            }
            if (next[s] == kNone)
                continue;
            const size_t p = next[s] - rest;
            if (p <= 2 || p >= best)
                continue;
            const std::string_view from = text.substr(next[s]);
            bool keep = false;
            for (std::string_view word : kNoCutAfter)
                keep = keep || BeginsWith(from, word);
            if (keep)
                continue;
            best = p;
            cut = s;
        }

        std::string phrase = carry + std::string(text.substr(rest, best));
        carry.clear();
        CleanPhrase(phrase);
        const bool added = Offer(phrase);
        if (cut == kSeparatorCount)
            break;

        const std::string_view separator = kSeparators[cut];
        rest = SkipSpaces(text, rest + best + separator.size());
        if (rest == text.size())
            phrase += separator;
        else
        {
            const std::string_view* linking = nullptr;
            for (const std::string_view& word : kLinkingWords)
                if (BeginsWith(text.substr(rest), word))
                {
                    linking = &word;
                    break;
                }
            if (linking == nullptr)
                continue;
            if (text.size() - rest == linking->size())
            {
                phrase += std::string(separator) + std::string(*linking);
                rest = text.size();
            }
            else
            {
                carry = std::string(*linking);
                rest = SkipSpaces(text, rest + linking->size());
            }
        }
        CleanPhrase(phrase);
        if (added)
            WithdrawLast();
        Offer(phrase);
    }
    return true;
}

bool CKeywordExtraction::CountCards(const std::vector<CString>& cards, const std::vector<CString>& keywords,
                                    std::vector<int>& rCounts, const Events& events)
{
    using Clock = std::chrono::steady_clock;
    constexpr auto kServeEvery = std::chrono::milliseconds(20);
    rCounts.assign(keywords.size(), 0);
    Clock::time_point served = Clock::now();
    size_t comparisons = 0;
    for (const CString& card : cards)
    {
        if (events.cardStarted)
            events.cardStarted();
        for (size_t i = 0; i < keywords.size(); ++i)
        {
            // The clock is read now and then, not per comparison.
            if (events.serve && comparisons++ % 64 == 0 && Clock::now() - served >= kServeEvery)
            {
                if (events.serve())
                    return false;
                served = Clock::now();
            }
            if (FindTextPosition(keywords[i], card) >= 0)
                ++rCounts[i];
        }
    }
    return true;
}
