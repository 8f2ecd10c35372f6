#include "model/qr/QREncoder.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace qr_mask_score_test
{

// The encoder scores the eight mask patterns on bit lines. Here the same
// rules are written out plainly, module by module, and every pattern's score,
// the pattern chosen and the symbol are compared with them over many texts,
// versions and levels.
namespace
{

// A finished symbol, [x][y], with the format information taken out again:
// patterns are scored before it is written.
struct Grid
{
    int size = 0;
    std::vector<unsigned char> dark;

    bool Dark(int x, int y) const { return dark[x * size + y] != 0; }
};

Grid Unformatted(const CQREncoder& enc)
{
    Grid g;
    g.size = enc.GetSize();
    g.dark.resize(g.size * g.size);
    for (int x = 0; x < g.size; x++)
        for (int y = 0; y < g.size; y++)
            g.dark[x * g.size + y] = enc.GetModule(x, y);
    auto clear = [&g](int x, int y) { g.dark[x * g.size + y] = 0; };
    for (int i = 0; i <= 8; i++)
    {
        if (i == 6) // the timing patterns cross there
            continue;
        clear(8, i);
        clear(i, 8);
    }
    for (int i = 0; i < 8; i++)
    {
        clear(g.size - 1 - i, 8);
        clear(8, g.size - 1 - i);
    }
    return g;
}

// Runs of six or more add length - 2, each 2 x 2 square of one colour adds
// 3, each dark-light-dark-dark-dark-light-dark with a light (or no) module on
// either side adds 40, and the light share adds 10 per full 5 % away from
// half.
int ReferencePenalty(const Grid& g)
{
    const int size = g.size;
    int score = 0;
    for (int pass = 0; pass < 2; pass++)
    {
        for (int a = 0; a < size; a++)
        {
            auto dark = [&](int b) { return pass == 0 ? g.Dark(a, b) : g.Dark(b, a); };
            int run = 1;
            for (int b = 1; b <= size; b++)
            {
                if (b < size && dark(b) == dark(b - 1))
                {
                    run++;
                    continue;
                }
                if (run >= 6)
                    score += run - 2;
                run = 1;
            }
            for (int b = 0; b + 7 <= size; b++)
            {
                if (dark(b) && !dark(b + 1) && dark(b + 2) && dark(b + 3) && dark(b + 4) && !dark(b + 5) &&
                    dark(b + 6) && (b == 0 || !dark(b - 1)) && (b + 7 == size || !dark(b + 7)))
                    score += 40;
            }
        }
    }
    int light = 0;
    for (int x = 0; x < size; x++)
    {
        for (int y = 0; y < size; y++)
        {
            const bool d = g.Dark(x, y);
            light += d ? 0 : 1;
            if (x + 1 < size && y + 1 < size && d == g.Dark(x + 1, y) && d == g.Dark(x, y + 1) &&
                d == g.Dark(x + 1, y + 1))
                score += 3;
        }
    }
    const int percent = light * 100 / (size * size);
    const int deviation = percent > 50 ? percent - 50 : 50 - percent;
    return score + 10 * (deviation / 5);
}

bool MaskCondition(int pattern, int i, int j)
{
    switch (pattern)
    {
    case 0:
        return (i + j) % 2 == 0;
    case 1:
        return i % 2 == 0;
    case 2:
        return j % 3 == 0;
    case 3:
        return (i + j) % 3 == 0;
    case 4:
        return (i / 2 + j / 3) % 2 == 0;
    case 5:
        return (i * j) % 2 + (i * j) % 3 == 0;
    case 6:
        return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
    default:
        return ((i * j) % 3 + (i + j) % 2) % 2 == 0;
    }
}

bool InFormatArea(int x, int y, int size)
{
    return (x == 8 && ((y <= 8 && y != 6) || y >= size - 8)) || (y == 8 && ((x <= 8 && x != 6) || x >= size - 8));
}

// Texts of every mode and of mixtures, from one character to a few thousand.
std::string RandomText(std::mt19937& rng, int maxLength)
{
    static const char kAlphanumeric[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
    static const char* const kPieces[] = {"\x8A\xBF", "\x93\x5F", "\xE0\x40", "A", "7", "x", "\x82\xA0"};
    const int kind = static_cast<int>(rng() % 6);
    const int length = 1 + static_cast<int>(rng() % maxLength);
    std::string s;
    while (static_cast<int>(s.size()) < length)
    {
        switch (kind)
        {
        case 0:
            s += static_cast<char>('0' + rng() % 10);
            break;
        case 1:
            s += kAlphanumeric[rng() % 45];
            break;
        case 2:
            s += static_cast<char>(1 + rng() % 255);
            break;
        case 3:
            s += static_cast<char>('a' + rng() % 26);
            break;
        case 4:
            s += kPieces[rng() % 7];
            break;
        default:
            s += rng() % 3 ? kAlphanumeric[rng() % 45] : static_cast<char>('a' + rng() % 26);
            break;
        }
    }
    return s;
}

struct Case
{
    int level;
    int version;
    std::string text;
};

std::ostream& operator<<(std::ostream& os, const Case& c)
{
    return os << "level " << c.level << ", version " << c.version << ", " << c.text.size() << " bytes";
}

// Every pattern's score, the first lowest chosen, the forced patterns
// masking the same data bits, and the chosen symbol equal to the forced one.
// Counts in `ties` the symbols whose lowest score two patterns share.
void CheckAgainstReference(const Case& c, int& ties)
{
    SCOPED_TRACE(testing::Message() << c);
    auto chosen = std::make_unique<CQREncoder>();
    auto forced = std::make_unique<CQREncoder>();
    const int length = static_cast<int>(c.text.size());
    ASSERT_TRUE(chosen->Encode(c.level, c.version, TRUE, -1, c.text.data(), length));
    const int size = chosen->GetSize();
    if (c.version != 0)
    {
        ASSERT_EQ(4 * c.version + 17, size);
    }

    std::vector<Grid> symbols;
    int best = -1;
    int bestScore = 0;
    bool shared = false;
    for (int pattern = 0; pattern < 8; pattern++)
    {
        SCOPED_TRACE(testing::Message() << "pattern " << pattern);
        ASSERT_TRUE(forced->Encode(c.level, c.version, TRUE, pattern, c.text.data(), length));
        ASSERT_EQ(size, forced->GetSize());
        EXPECT_EQ(-1, forced->GetMaskScore(pattern));
        symbols.push_back(Unformatted(*forced));
        const int expected = ReferencePenalty(symbols.back());
        EXPECT_EQ(expected, chosen->GetMaskScore(pattern));
        if (best < 0 || expected < bestScore)
        {
            best = pattern;
            bestScore = expected;
            shared = false;
        }
        else if (expected == bestScore)
            shared = true;
        if (pattern == chosen->GetMask())
        {
            for (int x = 0; x < size; x++)
                for (int y = 0; y < size; y++)
                    ASSERT_EQ(forced->GetModule(x, y), chosen->GetModule(x, y)) << "module " << x << "," << y;
        }
    }
    EXPECT_EQ(best, chosen->GetMask());
    ties += shared ? 1 : 0;

    // Outside the format areas a module either keeps its colour under every
    // pattern (function patterns) or is one data bit flipped where the
    // pattern's condition holds.
    for (int x = 0; x < size; x++)
    {
        for (int y = 0; y < size; y++)
        {
            if (InFormatArea(x, y, size))
                continue;
            bool fixed = true;
            bool masked = true;
            const bool data = symbols[0].Dark(x, y) != MaskCondition(0, y, x);
            for (int pattern = 1; pattern < 8; pattern++)
            {
                fixed = fixed && symbols[pattern].Dark(x, y) == symbols[0].Dark(x, y);
                masked = masked && (symbols[pattern].Dark(x, y) != MaskCondition(pattern, y, x)) == data;
            }
            ASSERT_TRUE(fixed || masked) << "module " << x << "," << y;
        }
    }
}

TEST(QRMaskScoreTest, EveryVersionAndLevelScoresAsTheReference)
{
    std::mt19937 rng(18);
    int ties = 0;
    for (int version = 1; version <= 40; version++)
    {
        for (int level = 0; level < 4; level++)
        {
            // Short texts at a requested version, so that every size is met.
            CheckAgainstReference({level, version, RandomText(rng, 20)}, ties);
            if (HasFatalFailure())
                return;
        }
    }
}

// Small symbols often have two patterns sharing the lowest score; the lower
// number must win them.
TEST(QRMaskScoreTest, RandomTextsScoreAsTheReference)
{
    std::mt19937 rng(1806);
    int ties = 0;
    for (int i = 0; i < 300; i++)
    {
        const int maxLength = i % 10 == 0 ? 2500 : 150;
        const Case c{static_cast<int>(rng() % 4), 0, RandomText(rng, maxLength)};
        // Texts too long for their level are not symbols at all.
        CQREncoder probe;
        if (!probe.Encode(c.level, 0, TRUE, -1, c.text.data(), static_cast<int>(c.text.size())))
            continue;
        CheckAgainstReference(c, ties);
        if (HasFatalFailure())
            return;
    }
    EXPECT_GT(ties, 0) << "no shared lowest score met; the tie rule went untested";
}

} // namespace

} // namespace qr_mask_score_test
