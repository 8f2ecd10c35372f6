#include "model/qr/QREncoder.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace
{

// Error-correction blocks per version (index 1-40) and level (L, M, Q, H).
constexpr int kBlocks[4][41] = {
    {0, 1, 1, 1,  1,  1,  2,  2,  2,  2,  4,  4,  4,  4,  4,  6,  6,  6,  6,  7, 8,
     8, 9, 9, 10, 12, 12, 12, 13, 14, 15, 16, 17, 18, 19, 19, 20, 21, 22, 24, 25},
    {0,  1,  1,  1,  2,  2,  4,  4,  4,  5,  5,  5,  8,  9,  9,  10, 10, 11, 13, 14, 16,
     17, 17, 18, 20, 21, 23, 25, 26, 28, 29, 31, 33, 35, 37, 38, 40, 43, 45, 47, 49},
    {0,  1,  1,  2,  2,  4,  4,  6,  6,  8,  8,  8,  10, 12, 16, 12, 17, 16, 18, 21, 20,
     23, 23, 25, 27, 29, 34, 34, 35, 38, 40, 43, 45, 48, 51, 53, 56, 59, 62, 65, 68},
    {0,  1,  1,  2,  4,  4,  4,  5,  6,  8,  8,  11, 11, 16, 16, 18, 16, 19, 21, 25, 25,
     25, 34, 30, 32, 35, 37, 40, 42, 45, 48, 51, 54, 57, 60, 63, 66, 70, 74, 77, 81},
};

// Error-correction codewords in each block.
constexpr int kEccPerBlock[4][41] = {
    {0,  7,  10, 15, 20, 26, 18, 20, 24, 30, 18, 20, 24, 26, 30, 22, 24, 28, 30, 28, 28,
     28, 28, 30, 30, 26, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {0,  10, 16, 26, 18, 24, 16, 18, 22, 22, 26, 30, 22, 22, 24, 24, 28, 28, 26, 26, 26,
     26, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28, 28},
    {0,  13, 22, 18, 26, 18, 24, 18, 22, 20, 24, 28, 26, 24, 20, 30, 24, 28, 28, 26, 30,
     28, 30, 30, 30, 30, 28, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
    {0,  17, 28, 22, 16, 22, 28, 26, 26, 24, 28, 24, 28, 22, 24, 24, 30, 28, 28, 26, 28,
     30, 24, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30, 30},
};

constexpr int kTotalCodewords[41] = {0,    26,   44,   70,   100,  134,  172,  196,  242,  292,  346,  404,  466,  532,
                                     581,  655,  733,  815,  901,  991,  1085, 1156, 1258, 1364, 1474, 1588, 1706, 1828,
                                     1921, 2051, 2185, 2323, 2465, 2611, 2761, 2876, 3034, 3196, 3362, 3532, 3706};

// Alignment-pattern centre coordinates other than 6, ascending.
constexpr int kAlignment[41][6] = {
    {},
    {},
    {18},
    {22},
    {26},
    {30},
    {34},
    {22, 38},
    {24, 42},
    {26, 46},
    {28, 50},
    {30, 54},
    {32, 58},
    {34, 62},
    {26, 46, 66},
    {26, 48, 70},
    {26, 50, 74},
    {30, 54, 78},
    {30, 56, 82},
    {30, 58, 86},
    {34, 62, 90},
    {28, 50, 72, 94},
    {26, 50, 74, 98},
    {30, 54, 78, 102},
    {28, 54, 80, 106},
    {32, 58, 84, 110},
    {30, 58, 86, 114},
    {34, 62, 90, 118},
    {26, 50, 74, 98, 122},
    {30, 54, 78, 102, 126},
    {26, 52, 78, 104, 130},
    {30, 56, 82, 108, 134},
    {34, 60, 86, 112, 138},
    {30, 58, 86, 114, 142},
    {34, 62, 90, 118, 146},
    {30, 54, 78, 102, 126, 150},
    {24, 50, 76, 102, 128, 154},
    {28, 54, 80, 106, 132, 158},
    {32, 58, 84, 110, 136, 162},
    {26, 54, 82, 110, 138, 166},
    {30, 58, 86, 114, 142, 170},
};

// Version table rows: 0 version, 1 total codewords, 2-5 data codewords by
// level, 6 count of alignment coordinates, 7-12 the coordinates, 13-24 first
// block group (count, total, data) by level, 25-36 second block group.
enum
{
    ColTotal = 1,
    ColData = 2,
    ColAlignCount = 6,
    ColAlign = 7,
    ColGroup1 = 13,
    ColGroup2 = 25,
};

using VersionRow = std::array<int, 37>;

constexpr std::array<VersionRow, 41> MakeVersionTable()
{
    std::array<VersionRow, 41> table{};
    for (int v = 1; v <= 40; v++)
    {
        VersionRow& row = table[v];
        row[0] = v;
        row[ColTotal] = kTotalCodewords[v];
        int count = 0;
        for (int c : kAlignment[v])
        {
            if (c != 0)
                row[ColAlign + count++] = c;
        }
        row[ColAlignCount] = count;
        for (int level = 0; level < 4; level++)
        {
            int blocks = kBlocks[level][v];
            int ecc = kEccPerBlock[level][v];
            int total = kTotalCodewords[v];
            row[ColData + level] = total - blocks * ecc;
            int shortTotal = total / blocks;
            int longBlocks = total % blocks;
            row[ColGroup1 + level * 3] = blocks - longBlocks;
            row[ColGroup1 + level * 3 + 1] = shortTotal;
            row[ColGroup1 + level * 3 + 2] = shortTotal - ecc;
            if (longBlocks != 0)
            {
                row[ColGroup2 + level * 3] = longBlocks;
                row[ColGroup2 + level * 3 + 1] = shortTotal + 1;
                row[ColGroup2 + level * 3 + 2] = shortTotal + 1 - ecc;
            }
        }
    }
    return table;
}

constexpr std::array<VersionRow, 41> kVersions = MakeVersionTable();

constexpr bool BlocksFitWorkArea()
{
    for (int v = 1; v <= 40; v++)
        for (int level = 0; level < 4; level++)
            if (kVersions[v][ColGroup1 + level * 3 + 2] + 1 > CQREncoder::MaxBlockDataCodewords)
                return false;
    return true;
}
static_assert(kVersions[40][ColData] == CQREncoder::MaxDataCodewords);
static_assert(kVersions[40][ColTotal] == CQREncoder::MaxTotalCodewords);
static_assert(BlocksFitWorkArea());

// Version groups 1-9, 10-26, 27-40.
constexpr int kGroupFirst[3] = {1, 10, 27};
constexpr int kGroupLast[3] = {9, 26, 40};

int GroupOf(int version)
{
    return version <= 9 ? 0 : version <= 26 ? 1 : 2;
}

// Character-count widths by mode and group.
constexpr int kCountNumeric[3] = {10, 12, 14};
constexpr int kCountAlpha[3] = {9, 11, 13};
constexpr int kCountByte[3] = {8, 16, 16};
constexpr int kCountKanji[3] = {8, 10, 12};

// Mode-switch thresholds by group.
constexpr int kA[3] = {4, 4, 5};
constexpr int kB[3] = {7, 8, 9};
constexpr int kC[3] = {6, 7, 8};
constexpr int kD[3] = {13, 15, 17};
constexpr int kE[3] = {6, 8, 9};
constexpr int kF[3] = {11, 15, 16};

// exp runs past 255 (repeating) so that a sum of two logarithms needs no
// reduction.
struct GaloisTables
{
    BYTE exp[512];
    BYTE log[256];
};

constexpr GaloisTables MakeGaloisTables()
{
    GaloisTables t{};
    int x = 1;
    for (int i = 0; i < 255; i++)
    {
        t.exp[i] = static_cast<BYTE>(x);
        t.log[x] = static_cast<BYTE>(i);
        x <<= 1;
        if (x & 0x100)
            x ^= 0x11D;
    }
    for (int i = 255; i < 512; i++)
        t.exp[i] = t.exp[i - 255];
    return t;
}

constexpr GaloisTables kGf = MakeGaloisTables();

constexpr int kEccCounts[13] = {7, 10, 13, 15, 16, 17, 18, 20, 22, 24, 26, 28, 30};

// Generator polynomials as exponents of the coefficients below the leading
// term, highest degree first.
struct Generators
{
    BYTE exponents[13][30];
};

constexpr Generators MakeGenerators()
{
    Generators g{};
    for (int k = 0; k < 13; k++)
    {
        int n = kEccCounts[k];
        // coef[0] is the leading coefficient; product of (x - alpha^i).
        BYTE coef[31] = {1};
        for (int i = 0; i < n; i++)
        {
            BYTE root = kGf.exp[i];
            for (int j = i + 1; j >= 1; j--)
            {
                BYTE product = 0;
                if (coef[j - 1] != 0)
                    product = kGf.exp[(kGf.log[coef[j - 1]] + kGf.log[root]) % 255];
                coef[j] = static_cast<BYTE>(coef[j] ^ product);
            }
        }
        for (int j = 0; j < n; j++)
            g.exponents[k][j] = kGf.log[coef[j + 1]];
    }
    return g;
}

constexpr Generators kGenerators = MakeGenerators();

const BYTE* GeneratorFor(int eccCount)
{
    for (int k = 0; k < 13; k++)
        if (kEccCounts[k] == eccCount)
            return kGenerators.exponents[k];
    return nullptr;
}

bool IsDigit(BYTE b)
{
    return b >= '0' && b <= '9';
}

int AlphanumericValue(BYTE b)
{
    if (IsDigit(b))
        return b - '0';
    if (b >= 'A' && b <= 'Z')
        return b - 'A' + 10;
    switch (b)
    {
    case ' ':
        return 36;
    case '$':
        return 37;
    case '%':
        return 38;
    case '*':
        return 39;
    case '+':
        return 40;
    case '-':
        return 41;
    case '.':
        return 42;
    case '/':
        return 43;
    case ':':
        return 44;
    }
    return -1;
}

bool IsAlphanumeric(BYTE b)
{
    return AlphanumericValue(b) >= 0;
}

bool IsKanjiPair(const BYTE* t, int p, int n)
{
    if (n - p < 2)
        return false;
    BYTE b1 = t[p];
    BYTE b2 = t[p + 1];
    if (!((b1 >= 0x81 && b1 <= 0x9F) || (b1 >= 0xE0 && b1 <= 0xEB)) || b2 < 0x40)
        return false;
    if (b1 == 0x9F && b2 > 0xFC)
        return false;
    if (b1 == 0xEB && b2 > 0xBF)
        return false;
    return true;
}

// Whether at least `need` digits (or alphanumerics) follow from p.
bool DigitRunAtLeast(const BYTE* t, int p, int n, int need)
{
    if (n - p < need)
        return false;
    for (int i = 0; i < need; i++)
        if (!IsDigit(t[p + i]))
            return false;
    return true;
}

bool AlphanumericRunAtLeast(const BYTE* t, int p, int n, int need)
{
    if (n - p < need)
        return false;
    for (int i = 0; i < need; i++)
        if (!IsAlphanumeric(t[p + i]))
            return false;
    return true;
}

bool AnyNotAlphanumeric(const BYTE* t, int p, int count)
{
    for (int i = 0; i < count; i++)
        if (!IsAlphanumeric(t[p + i]))
            return true;
    return false;
}

bool AnyAlphanumericLetter(const BYTE* t, int p, int count)
{
    for (int i = 0; i < count; i++)
        if (IsAlphanumeric(t[p + i]) && !IsDigit(t[p + i]))
            return true;
    return false;
}

int Min(int a, int b)
{
    return a < b ? a : b;
}

constexpr bool MaskCondition(int pattern, int i, int j)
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

// One row or column of the symbol as bits: module n is bit n + 1, so the
// modules just outside the symbol read as clear (light) bits on both sides,
// as the penalty rules count them. W words hold the line: one word up to
// version 11, two up to version 27.
template <int W> struct ModuleLine
{
    uint64_t w[W];
};
constexpr int MaxLineWords = 3;
// Bits for modules -1 to size: a finder-like sequence looks one module past
// either end.
constexpr int WordsFor(int size)
{
    return (size + 2 + 63) / 64;
}
static_assert(WordsFor(CQREncoder::MaxSize) <= MaxLineWords);

template <int W> inline ModuleLine<W> operator&(ModuleLine<W> a, ModuleLine<W> b)
{
    for (int i = 0; i < W; i++)
        a.w[i] &= b.w[i];
    return a;
}

template <int W> inline ModuleLine<W> operator^(ModuleLine<W> a, ModuleLine<W> b)
{
    for (int i = 0; i < W; i++)
        a.w[i] ^= b.w[i];
    return a;
}

template <int W> inline ModuleLine<W> operator~(ModuleLine<W> a)
{
    for (int i = 0; i < W; i++)
        a.w[i] = ~a.w[i];
    return a;
}

// Bit n of the result is bit n + k of a: each module sees the k-th after it.
template <int k, int W> inline ModuleLine<W> Ahead(ModuleLine<W> a)
{
    ModuleLine<W> r;
    for (int i = 0; i < W; i++)
        r.w[i] = (a.w[i] >> k) | (i + 1 < W ? a.w[i + 1] << (64 - k) : 0);
    return r;
}

// Bit n of the result is bit n - k of a: each module sees the k-th before it.
template <int k, int W> inline ModuleLine<W> Behind(ModuleLine<W> a)
{
    ModuleLine<W> r;
    for (int i = 0; i < W; i++)
        r.w[i] = (a.w[i] << k) | (i > 0 ? a.w[i - 1] >> (64 - k) : 0);
    return r;
}

template <int W> inline int Count(ModuleLine<W> a)
{
    int n = 0;
    for (int i = 0; i < W; i++)
        n += std::popcount(a.w[i]);
    return n;
}

// For lines that rarely have more than a bit or two set.
template <int W> inline int CountSparse(ModuleLine<W> a)
{
    int n = 0;
    for (int i = 0; i < W; i++)
        for (uint64_t v = a.w[i]; v != 0; v &= v - 1)
            n++;
    return n;
}

template <int W> constexpr void SetBit(ModuleLine<W>& line, int n)
{
    line.w[(n + 1) >> 6] |= uint64_t{1} << ((n + 1) & 63);
}

template <int W> constexpr bool TestBit(const ModuleLine<W>& line, int n)
{
    return (line.w[(n + 1) >> 6] >> ((n + 1) & 63)) & 1;
}

template <int W> inline ModuleLine<W> Narrow(const ModuleLine<MaxLineWords>& line)
{
    ModuleLine<W> r;
    for (int i = 0; i < W; i++)
        r.w[i] = line.w[i];
    return r;
}

// Every mask condition repeats every 12 rows and every 12 columns, so a row
// (or column) of a pattern is one of twelve lines.
struct MaskLines
{
    ModuleLine<MaxLineWords> rows[8][12];    // [pattern][row mod 12], bits by column
    ModuleLine<MaxLineWords> columns[8][12]; // [pattern][column mod 12], bits by row
};

constexpr MaskLines MakeMaskLines()
{
    MaskLines t{};
    for (int pattern = 0; pattern < 8; pattern++)
    {
        for (int r = 0; r < 12; r++)
        {
            for (int n = 0; n < CQREncoder::MaxSize; n++)
            {
                if (MaskCondition(pattern, r, n))
                    SetBit(t.rows[pattern][r], n);
                if (MaskCondition(pattern, n, r))
                    SetBit(t.columns[pattern][r], n);
            }
        }
    }
    return t;
}

constexpr MaskLines kMaskLines = MakeMaskLines();

// Runs of six or more (length - 2 each) and finder-like sequences along one
// line; `same` gets, for every module but the last, whether the next one has
// its colour.
template <int W> inline int ScoreLine(ModuleLine<W> dark, ModuleLine<W> pairs, ModuleLine<W>& same)
{
    same = ~(dark ^ Ahead<1>(dark)) & pairs;
    // A run of length L >= 6 starts L - 5 windows of six; its first window
    // adds the remaining 3.
    ModuleLine<W> six = same & Ahead<1>(same) & Ahead<2>(same) & Ahead<3>(same) & Ahead<4>(same);
    ModuleLine<W> firstSix = six & ~Behind<1>(same);
    // Dark, light, dark x3, light, dark with a light (or no) module each side.
    ModuleLine<W> light = ~dark;
    ModuleLine<W> finder = Behind<1>(light) & dark & Ahead<1>(light) & Ahead<2>(dark) & Ahead<3>(dark) &
                           Ahead<4>(dark) & Ahead<5>(light) & Ahead<6>(dark) & Ahead<7>(light);
    return Count(six) + 3 * CountSparse(firstSix) + 40 * CountSparse(finder);
}

// Scores the eight patterns of a column-major module array built up to the
// mask, writing each score; returns the first pattern with the lowest.
template <int W> int ScoreMasks(const BYTE (*modules)[CQREncoder::MaxSize], int size, int* scores)
{
    // Each line as it is without a mask (data bits and dark function
    // modules) and which of its modules a mask flips.
    ModuleLine<W> rowBase[CQREncoder::MaxSize] = {};
    ModuleLine<W> rowFree[CQREncoder::MaxSize] = {};
    ModuleLine<W> columnBase[CQREncoder::MaxSize] = {};
    ModuleLine<W> columnFree[CQREncoder::MaxSize] = {};
    for (int x = 0; x < size; x++)
    {
        const BYTE* column = modules[x];
        for (int y = 0; y < size; y++)
        {
            BYTE m = column[y];
            bool isFree = (m & 0x20) == 0;
            if (isFree ? (m & 0x02) != 0 : (m & 0x10) != 0)
            {
                SetBit(rowBase[y], x);
                SetBit(columnBase[x], y);
            }
            if (isFree)
            {
                SetBit(rowFree[y], x);
                SetBit(columnFree[x], y);
            }
        }
    }
    ModuleLine<W> pairs = {};
    for (int n = 0; n + 1 < size; n++)
        SetBit(pairs, n);

    int best = 0;
    for (int pattern = 0; pattern < 8; pattern++)
    {
        ModuleLine<W> rowMasks[12];
        ModuleLine<W> columnMasks[12];
        for (int r = 0; r < 12; r++)
        {
            rowMasks[r] = Narrow<W>(kMaskLines.rows[pattern][r]);
            columnMasks[r] = Narrow<W>(kMaskLines.columns[pattern][r]);
        }

        int score = 0;
        int dark = 0;
        ModuleLine<W> previous = {};
        ModuleLine<W> previousSame = {};
        for (int y = 0, r = 0; y < size; y++, r = r == 11 ? 0 : r + 1)
        {
            ModuleLine<W> row = rowBase[y] ^ (rowMasks[r] & rowFree[y]);
            ModuleLine<W> same;
            score += ScoreLine(row, pairs, same);
            dark += Count(row);
            // 2 x 2 blocks of one colour with this row as their lower half.
            if (y > 0)
                score += 3 * Count(same & previousSame & ~(row ^ previous));
            previous = row;
            previousSame = same;
        }
        for (int x = 0, r = 0; x < size; x++, r = r == 11 ? 0 : r + 1)
        {
            ModuleLine<W> column = columnBase[x] ^ (columnMasks[r] & columnFree[x]);
            ModuleLine<W> same;
            score += ScoreLine(column, pairs, same);
        }
        int percent = (size * size - dark) * 100 / (size * size);
        int deviation = percent > 50 ? percent - 50 : 50 - percent;
        score += 10 * (deviation / 5);

        scores[pattern] = score;
        if (score < scores[best])
            best = pattern;
    }
    return best;
}

// Remainder of value (the data already shifted left by the generator's
// degree) divided by the BCH generator polynomial.
int BchRemainder(int value, int generator)
{
    int degree = 0;
    while ((generator >> (degree + 1)) != 0)
        degree++;
    for (int bit = 30; bit >= degree; bit--)
        if (value & (1 << bit))
            value ^= generator << (bit - degree);
    return value;
}

} // namespace

int CQREncoder::GetDataCodewordCount() const
{
    return kVersions[m_nVersion][ColData + m_nLevel];
}

void CQREncoder::AppendBits(unsigned value, int count)
{
    if (m_nDataBits < 0)
        return;
    if (m_nDataBits + count > MaxDataBits)
    {
        m_nDataBits = -1;
        return;
    }
    // As many bits at a time as the current byte has room for.
    while (count > 0)
    {
        int room = 8 - (m_nDataBits & 7);
        int take = count < room ? count : room;
        unsigned chunk = (value >> (count - take)) & ((1u << take) - 1);
        m_byData[m_nDataBits >> 3] |= static_cast<BYTE>(chunk << (room - take));
        m_nDataBits += take;
        count -= take;
    }
}

int CQREncoder::BuildStream(int group, const BYTE* t, int n)
{
    std::memset(m_byData, 0, sizeof(m_byData));
    m_nDataBits = 0;
    int p = 0;
    while (p < n && m_nDataBits >= 0)
    {
        int remaining = n - p;
        int mode;
        if (IsKanjiPair(t, p, n))
            mode = ModeKanji;
        else if (!IsAlphanumeric(t[p]))
            mode = ModeByte;
        else if (IsDigit(t[p]))
        {
            if (AnyNotAlphanumeric(t, p, Min(kA[group], remaining)))
                mode = ModeByte;
            else if (AnyAlphanumericLetter(t, p, Min(kB[group], remaining)))
                mode = ModeAlphanumeric;
            else
                mode = ModeNumeric;
        }
        else if (AnyNotAlphanumeric(t, p, Min(kC[group], remaining)))
            mode = ModeByte;
        else
            mode = ModeAlphanumeric;

        // The segment's end; each segment takes at least one byte.
        int q = p + 1;
        int count = 0;
        int width = 0;
        switch (mode)
        {
        case ModeNumeric:
            while (q < n && IsDigit(t[q]))
                q++;
            count = q - p;
            width = kCountNumeric[group];
            break;
        case ModeAlphanumeric:
            while (q < n && IsAlphanumeric(t[q]) && !DigitRunAtLeast(t, q, n, kD[group]))
                q++;
            count = q - p;
            width = kCountAlpha[group];
            break;
        case ModeByte:
            while (q < n && !IsKanjiPair(t, q, n) && !DigitRunAtLeast(t, q, n, kE[group]) &&
                   !AlphanumericRunAtLeast(t, q, n, kF[group]))
                q++;
            count = q - p;
            width = kCountByte[group];
            break;
        default:
            q = p + 2;
            while (IsKanjiPair(t, q, n))
                q += 2;
            count = (q - p) / 2;
            width = kCountKanji[group];
            break;
        }

        // A count the field cannot hold never fits this group's versions anyway.
        if (count >= (1 << width))
        {
            m_nDataBits = -1;
            break;
        }
        AppendBits(static_cast<unsigned>(mode), 4);
        AppendBits(static_cast<unsigned>(count), width);
        switch (mode)
        {
        case ModeNumeric:
            for (int i = p; i < q; i += 3)
            {
                int digits = Min(3, q - i);
                unsigned value = 0;
                for (int k = 0; k < digits; k++)
                    value = value * 10 + (t[i + k] - '0');
                AppendBits(value, digits == 3 ? 10 : digits == 2 ? 7 : 4);
            }
            break;
        case ModeAlphanumeric:
            for (int i = p; i < q; i += 2)
            {
                if (i + 1 < q)
                    AppendBits(static_cast<unsigned>(AlphanumericValue(t[i]) * 45 + AlphanumericValue(t[i + 1])), 11);
                else
                    AppendBits(static_cast<unsigned>(AlphanumericValue(t[i])), 6);
            }
            break;
        case ModeByte:
            for (int i = p; i < q; i++)
                AppendBits(t[i], 8);
            break;
        default:
            for (int i = p; i < q; i += 2)
            {
                unsigned v = (static_cast<unsigned>(t[i]) << 8) | t[i + 1];
                v -= (v >= 0x8140 && v <= 0x9FFC) ? 0x8140 : 0xC140;
                AppendBits((v >> 8) * 0xC0 + (v & 0xFF), 13);
            }
            break;
        }
        p = q;
    }
    return m_nDataBits;
}

BOOL CQREncoder::Encode(int level, int version, BOOL autoExtend, int mask, const char* text, int length)
{
    if (level < 0 || level > 3 || version < 0 || version > 40 || mask < -1 || mask > 7)
        return FALSE;
    if (text == nullptr)
        return FALSE;
    if (length <= 0)
        length = static_cast<int>(std::strlen(text));
    if (length <= 0)
        return FALSE;
    const BYTE* bytes = reinterpret_cast<const BYTE*>(text);

    int found = 0;
    for (int group = version == 0 ? 0 : GroupOf(version); group < 3 && found == 0; group++)
    {
        int bits = BuildStream(group, bytes, length);
        if (bits < 0)
            continue;
        int needed = (bits + 7) / 8;
        for (int v = kGroupFirst[group]; v <= kGroupLast[group]; v++)
        {
            if (kVersions[v][ColData + level] >= needed)
            {
                found = v;
                break;
            }
        }
    }
    if (found == 0)
        return FALSE;
    if (version < found)
    {
        if (version != 0 && !autoExtend)
            return FALSE;
        version = found;
    }

    m_nLevel = level;
    m_nMask = mask;
    m_nVersion = version;
    m_nTotalCodewords = kVersions[version][ColTotal];

    int dataCount = kVersions[version][ColData + level];
    int terminator = Min(4, dataCount * 8 - m_nDataBits);
    if (terminator > 0)
        AppendBits(0, terminator);
    bool pad = true;
    for (int i = (m_nDataBits + 7) / 8; i < dataCount; i++)
    {
        m_byData[i] = pad ? 0xEC : 0x11;
        pad = !pad;
    }

    AddErrorCorrection();
    BuildMatrix();
    m_nSize = 4 * version + 17;
    return TRUE;
}

void CQREncoder::AddErrorCorrection()
{
    const VersionRow& row = kVersions[m_nVersion];
    int shortBlocks = row[ColGroup1 + m_nLevel * 3];
    int shortData = row[ColGroup1 + m_nLevel * 3 + 2];
    int longBlocks = row[ColGroup2 + m_nLevel * 3];
    int blocks = shortBlocks + longBlocks;
    int ecc = row[ColGroup1 + m_nLevel * 3 + 1] - shortData;
    int dataCount = row[ColData + m_nLevel];
    const BYTE* generator = GeneratorFor(ecc);

    int offset = 0;
    for (int b = 0; b < blocks; b++)
    {
        int length = b < shortBlocks ? shortData : shortData + 1;
        std::memcpy(m_byBlock, m_byData + offset, length);
        offset += length;

        // Data codeword k of every block in turn; the longer blocks' extra
        // codeword comes after all rows that every block has.
        for (int k = 0; k < shortData; k++)
            m_byCodewords[k * blocks + b] = m_byBlock[k];
        if (length > shortData)
            m_byCodewords[shortData * blocks + (b - shortBlocks)] = m_byBlock[shortData];

        BYTE remainder[30] = {};
        for (int i = 0; i < length; i++)
        {
            BYTE factor = static_cast<BYTE>(m_byBlock[i] ^ remainder[0]);
            if (factor == 0)
            {
                std::memmove(remainder, remainder + 1, ecc - 1);
                remainder[ecc - 1] = 0;
                continue;
            }
            const BYTE* term = kGf.exp + kGf.log[factor];
            for (int k = 0; k + 1 < ecc; k++)
                remainder[k] = static_cast<BYTE>(remainder[k + 1] ^ term[generator[k]]);
            remainder[ecc - 1] = term[generator[ecc - 1]];
        }
        for (int k = 0; k < ecc; k++)
            m_byCodewords[dataCount + k * blocks + b] = remainder[k];
    }
}

void CQREncoder::SetFunctionModule(int x, int y, bool dark)
{
    m_byModules[x][y] = dark ? 0x30 : 0x20;
}

void CQREncoder::PlaceFunctionPatterns()
{
    int size = m_nVersion * 4 + 17;

    // Finders with their separators.
    const int corners[3][2] = {{0, 0}, {size - 7, 0}, {0, size - 7}};
    for (const auto& corner : corners)
    {
        for (int dy = -1; dy <= 7; dy++)
        {
            for (int dx = -1; dx <= 7; dx++)
            {
                int x = corner[0] + dx;
                int y = corner[1] + dy;
                if (x < 0 || y < 0 || x >= size || y >= size)
                    continue;
                int ax = dx > 3 ? dx - 3 : 3 - dx;
                int ay = dy > 3 ? dy - 3 : 3 - dy;
                int ring = ax > ay ? ax : ay;
                SetFunctionModule(x, y, ring != 2 && ring != 4);
            }
        }
    }

    // Format areas, written once the mask is known.
    for (int i = 0; i <= 8; i++)
    {
        SetFunctionModule(8, i, false);
        SetFunctionModule(i, 8, false);
    }
    for (int i = 0; i < 8; i++)
    {
        SetFunctionModule(size - 1 - i, 8, false);
        SetFunctionModule(8, size - 1 - i, false);
    }

    if (m_nVersion >= 7)
    {
        int bits = (m_nVersion << 12) | BchRemainder(m_nVersion << 12, 0x1F25);
        for (int i = 0; i < 18; i++)
        {
            bool dark = ((bits >> i) & 1) != 0;
            int a = size - 11 + i % 3;
            int b = i / 3;
            SetFunctionModule(a, b, dark);
            SetFunctionModule(b, a, dark);
        }
    }

    const VersionRow& row = kVersions[m_nVersion];
    int coords[7] = {6};
    int count = 1 + row[ColAlignCount];
    for (int i = 1; i < count; i++)
        coords[i] = row[ColAlign + i - 1];
    for (int i = 0; i < count; i++)
    {
        for (int j = 0; j < count; j++)
        {
            int cx = coords[i];
            int cy = coords[j];
            if (m_byModules[cx][cy] & 0x20)
                continue;
            for (int dy = -2; dy <= 2; dy++)
            {
                for (int dx = -2; dx <= 2; dx++)
                {
                    int ax = dx < 0 ? -dx : dx;
                    int ay = dy < 0 ? -dy : dy;
                    SetFunctionModule(cx + dx, cy + dy, (ax > ay ? ax : ay) != 1);
                }
            }
        }
    }

    for (int i = 8; i <= size - 9; i++)
    {
        SetFunctionModule(i, 6, i % 2 == 0);
        SetFunctionModule(6, i, i % 2 == 0);
    }
}

void CQREncoder::PlaceData()
{
    int size = m_nVersion * 4 + 17;
    int bitCount = m_nTotalCodewords * 8;
    int bit = 0;
    for (int right = size - 1; right >= 1; right -= 2)
    {
        if (right == 6)
            right = 5;
        bool upward = ((right + 1) & 2) == 0;
        for (int vert = 0; vert < size; vert++)
        {
            int y = upward ? size - 1 - vert : vert;
            for (int j = 0; j < 2; j++)
            {
                int x = right - j;
                if (m_byModules[x][y] & 0x20)
                    continue;
                if (bit < bitCount && ((m_byCodewords[bit >> 3] >> (7 - (bit & 7))) & 1))
                    m_byModules[x][y] = 0x02;
                bit++;
            }
        }
    }
}

// Masks the data modules and leaves every module 1 (dark) or 0 (light).
void CQREncoder::ApplyMask(int pattern)
{
    int size = m_nVersion * 4 + 17;
    for (int x = 0; x < size; x++)
    {
        const ModuleLine<MaxLineWords>& condition = kMaskLines.columns[pattern][x % 12];
        BYTE* column = m_byModules[x];
        for (int y = 0; y < size; y++)
        {
            BYTE m = column[y];
            column[y] = (m & 0x20) ? static_cast<BYTE>((m >> 4) & 1)
                                   : static_cast<BYTE>(((m >> 1) & 1) ^ (TestBit(condition, y) ? 1 : 0));
        }
    }
}

int CQREncoder::ChooseMask()
{
    int size = m_nVersion * 4 + 17;
    switch (WordsFor(size))
    {
    case 1:
        return ScoreMasks<1>(m_byModules, size, m_nMaskScores);
    case 2:
        return ScoreMasks<2>(m_byModules, size, m_nMaskScores);
    default:
        return ScoreMasks<3>(m_byModules, size, m_nMaskScores);
    }
}

void CQREncoder::PlaceFormatInformation(int pattern)
{
    static const int levelBits[4] = {1, 0, 3, 2};
    int size = m_nVersion * 4 + 17;
    int data = (levelBits[m_nLevel] << 3) | pattern;
    int bits = ((data << 10) | BchRemainder(data << 10, 0x537)) ^ 0x5412;
    auto bit = [&](int i) { return ((bits >> i) & 1) != 0; };

    for (int i = 0; i <= 5; i++)
        SetFunctionModule(8, i, bit(i));
    SetFunctionModule(8, 7, bit(6));
    SetFunctionModule(8, 8, bit(7));
    SetFunctionModule(7, 8, bit(8));
    for (int i = 9; i < 15; i++)
        SetFunctionModule(14 - i, 8, bit(i));

    for (int i = 0; i < 8; i++)
        SetFunctionModule(size - 1 - i, 8, bit(i));
    for (int i = 8; i < 15; i++)
        SetFunctionModule(8, size - 15 + i, bit(i));
    SetFunctionModule(8, size - 8, true);
}

void CQREncoder::BuildMatrix()
{
    std::memset(m_byModules, 0, sizeof(m_byModules));
    PlaceFunctionPatterns();
    PlaceData();

    for (int& score : m_nMaskScores)
        score = -1;
    int pattern = m_nMask < 0 ? ChooseMask() : m_nMask;
    m_nMask = pattern;
    PlaceFormatInformation(pattern);
    ApplyMask(pattern);
}

QrCodeSettings ReadQrCodeSettings(const BYTE* property)
{
    auto read = [property](int offset) {
        DWORD v = static_cast<DWORD>(property[offset]) | (static_cast<DWORD>(property[offset + 1]) << 8) |
                  (static_cast<DWORD>(property[offset + 2]) << 16) | (static_cast<DWORD>(property[offset + 3]) << 24);
        return static_cast<int>(static_cast<LONG>(v));
    };
    QrCodeSettings s;
    s.level = read(28);
    s.version = read(32);
    s.flag = read(36);
    s.mask = read(40);
    s.carrierFormat = read(44);
    s.entryType = read(48);
    return s;
}
