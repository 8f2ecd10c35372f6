/*
 * Checks a QR code encoder by encoding texts and reading the results back. ToRows copies the
 * symbol's modules into rows of characters, from which CheckFixedParts verifies patterns, format
 * and version words and block structure. ParseStream decodes the data codewords into segments and
 * text, and StreamBits with the capacity table gives the version to expect. Levels 0 to 3 index L,
 * M, Q and H; a requested version of 0 asks for the smallest that fits, and a mask of -1 leaves
 * the choice to the encoder. The helpers read the encoder's current state, so they belong between
 * a successful Encode and the next call.
 */
#include "model/qr/QREncoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace qr_encoder_test
{

// Expected values come from the standard's published tables and worked
// example, and from symbols that an independent reader decoded; nothing here
// recomputes a module the way the encoder does.
namespace
{

// Data codewords by level (L, M, Q, H) and version 1-40.
const int kDataCodewords[4][41] = {
    {0,    19,   34,   55,   80,   108,  136,  156,  194,  232,  274,  324,  370,  428,
     461,  523,  589,  647,  721,  795,  861,  932,  1006, 1094, 1174, 1276, 1370, 1468,
     1531, 1631, 1735, 1843, 1955, 2071, 2191, 2306, 2434, 2566, 2702, 2812, 2956},
    {0,    16,   28,   44,   64,   86,   108,  124,  154,  182,  216,  254,  290,  334,
     365,  415,  453,  507,  563,  627,  669,  714,  782,  860,  914,  1000, 1062, 1128,
     1193, 1267, 1373, 1455, 1541, 1631, 1725, 1812, 1914, 1992, 2102, 2216, 2334},
    {0,   13,  22,  34,  48,  62,  76,  88,  110, 132, 154,  180,  206,  244,  261,  295,  325,  367,  397,  445, 485,
     512, 568, 614, 664, 718, 754, 808, 871, 911, 985, 1033, 1115, 1171, 1231, 1286, 1354, 1426, 1502, 1582, 1666},
    {0,   9,   16,  26,  36,  46,  60,  66,  86,  100, 122, 140, 158, 180, 197, 223,  253,  283,  313,  341, 385,
     406, 442, 464, 514, 538, 596, 628, 661, 701, 745, 793, 845, 901, 961, 986, 1054, 1096, 1142, 1222, 1276},
};

// Error-correction blocks by level and version.
const int kBlockCount[4][41] = {
    {0, 1, 1, 1,  1,  1,  2,  2,  2,  2,  4,  4,  4,  4,  4,  6,  6,  6,  6,  7, 8,
     8, 9, 9, 10, 12, 12, 12, 13, 14, 15, 16, 17, 18, 19, 19, 20, 21, 22, 24, 25},
    {0,  1,  1,  1,  2,  2,  4,  4,  4,  5,  5,  5,  8,  9,  9,  10, 10, 11, 13, 14, 16,
     17, 17, 18, 20, 21, 23, 25, 26, 28, 29, 31, 33, 35, 37, 38, 40, 43, 45, 47, 49},
    {0,  1,  1,  2,  2,  4,  4,  6,  6,  8,  8,  8,  10, 12, 16, 12, 17, 16, 18, 21, 20,
     23, 23, 25, 27, 29, 34, 34, 35, 38, 40, 43, 45, 48, 51, 53, 56, 59, 62, 65, 68},
    {0,  1,  1,  2,  4,  4,  4,  5,  6,  8,  8,  11, 11, 16, 16, 18, 16, 19, 21, 25, 25,
     25, 34, 30, 32, 35, 37, 40, 42, 45, 48, 51, 54, 57, 60, 63, 66, 70, 74, 77, 81},
};

// The 32 format-information words (masked) by level and mask, bit 14 first.
const char* const kFormatStrings[4][8] = {
    {"111011111000100", "111001011110011", "111110110101010", "111100010011101", "110011000101111", "110001100011000",
     "110110001000001", "110100101110110"},
    {"101010000010010", "101000100100101", "101111001111100", "101101101001011", "100010111111001", "100000011001110",
     "100111110010111", "100101010100000"},
    {"011010101011111", "011000001101000", "011111100110001", "011101000000110", "010010010110100", "010000110000011",
     "010111011011010", "010101111101101"},
    {"001011010001001", "001001110111110", "001110011100111", "001100111010000", "000011101100010", "000001001010101",
     "000110100001100", "000100000111011"},
};

// The version-information words of versions 7-40.
const int kVersionWords[34] = {
    0x07C94, 0x085BC, 0x09A99, 0x0A4D3, 0x0BBF6, 0x0C762, 0x0D847, 0x0E60D, 0x0F928, 0x10B78, 0x1145D, 0x12A17,
    0x13532, 0x149A6, 0x15683, 0x168C9, 0x177EC, 0x18EC4, 0x191E1, 0x1AFAB, 0x1B08E, 0x1CC1A, 0x1D33F, 0x1ED75,
    0x1F250, 0x209D5, 0x216F0, 0x228BA, 0x2379F, 0x24B0B, 0x2542E, 0x26A64, 0x27541, 0x28C69,
};

// The width of the character count field changes at versions 10 and 27, so versions 1-9, 10-26 and
// 27-40 become the indexes 0, 1 and 2 of the width tables. The encoder's thresholds for switching
// modes move at the same versions.
int Group(int version)
{
    return version <= 9 ? 0 : version <= 26 ? 1 : 2;
}

// The mode is the 4-bit indicator as it stands in the stream: 1 numeric, 2 alphanumeric, 4 byte
// and 8 kanji. Other values also land in the kanji row, so a caller has to check the indicator
// itself, as ParseStream does. A byte segment has an 8-bit count in version 9 and a 16-bit one in
// version 10.
int CountWidth(int mode, int version)
{
    static const int numeric[3] = {10, 12, 14};
    static const int alphanumeric[3] = {9, 11, 13};
    static const int bytes[3] = {8, 16, 16};
    static const int kanji[3] = {8, 10, 12};
    const int g = Group(version);
    return mode == 1 ? numeric[g] : mode == 2 ? alphanumeric[g] : mode == 4 ? bytes[g] : kanji[g];
}

// Counts the bits of the characters alone, without mode indicator or count field, which StreamBits
// adds. For kanji the count is in double-byte characters, not in bytes.
int PayloadBits(int mode, int count)
{
    switch (mode)
    {
    case 1:
        // Three digits share 10 bits, a remaining pair takes 7 and a single digit 4. Ten digits
        // are 3 * 10 + 4 = 34 bits, eight digits 2 * 10 + 7 = 27.
        return 10 * (count / 3) + (count % 3 == 2 ? 7 : count % 3 == 1 ? 4 : 0);
    case 2:
        // A pair has 45 * 45 = 2025 combinations and so fits in 11 bits; an odd last character
        // takes 6.
        return 11 * (count / 2) + 6 * (count % 2);
    case 4:
        return 8 * count;
    default:
        return 13 * count;
    }
}

// Alignment-pattern centres and module counts derived from the version by
// closed formulas, not from the encoder's tables.
std::vector<int> AlignmentCoordinates(int version)
{
    // Version 1 has no alignment patterns, and the formula below would give it two coordinates.
    if (version == 1)
        return {};
    const int count = version / 7 + 2;
    // The division comes before the final doubling, so the step is always even and the centres
    // fall on dark timing modules. Version 7 has count 3 and step 35 / 4 * 2 = 16. Version 32 is
    // the exception to the formula, which would give 28 instead of 26.
    const int step = version == 32 ? 26 : (version * 4 + count * 2 + 1) / (count * 2 - 2) * 2;
    std::vector<int> result(count);
    result[0] = 6;
    // Coordinates are filled from the far edge inwards, so any uneven gap ends up next to the
    // fixed first value 6. Version 7 starts at 38 and gives 6, 22, 38; version 32 gives 6, 34, 60,
    // 86, 112, 138.
    for (int i = count - 1, pos = version * 4 + 10; i >= 1; i--, pos -= step)
        result[i] = pos;
    return result;
}

// Counts the modules left for codewords once all function patterns and the format and version
// information are taken out. The result is in bits and need not be a multiple of 8: version 1
// gives 208, or 26 codewords, while version 2 gives 359, or 44 codewords and 7 bits over.
int RawDataModules(int version)
{
    int raw = (16 * version + 128) * version + 64;
    if (version >= 2)
    {
        const int n = version / 7 + 2;
        // The alignment patterns leave fewer modules, with a correction for those that overlap the
        // timing patterns and are not to be counted twice. For version 2, n is 2 and 40 * 2 - 55 =
        // 25 modules go, exactly one 5 by 5 pattern.
        raw -= (25 * n - 10) * n - 55;
        // From version 7 on, two version blocks of 18 modules each are taken as well.
        if (version >= 7)
            raw -= 36;
    }
    return raw;
}

using Matrix = std::vector<std::string>; // rows of '#' and '.'

// Rows are indexed by y first and x second, the reverse of GetModule's arguments. The result is a
// copy, so it can be compared after the encoder has been used again.
Matrix ToRows(const CQREncoder& enc)
{
    Matrix rows(enc.GetSize(), std::string(enc.GetSize(), '.'));
    for (int y = 0; y < enc.GetSize(); y++)
        for (int x = 0; x < enc.GetSize(); x++)
            rows[y][x] = enc.GetModule(x, y) ? '#' : '.';
    return rows;
}

// Takes x before y like GetModule, and does not check the range, so callers have to keep the
// coordinates inside the symbol.
bool Dark(const Matrix& m, int x, int y)
{
    return m[y][x] == '#';
}

// Both copies of the format information, bit 0 first.
void ReadFormat(const Matrix& m, int& first, int& second)
{
    const int s = static_cast<int>(m.size());
    first = second = 0;
    auto put = [](int& bits, int i, bool dark) {
        if (dark)
            bits |= 1 << i;
    };
    // The first copy runs down column 8 and then left along row 8, around the top left finder. Row
    // 6 and column 6 belong to the timing patterns, which is why bits 6, 7 and 8 are placed one by
    // one and the last loop starts at x = 5.
    for (int i = 0; i <= 5; i++)
        put(first, i, Dark(m, 8, i));
    put(first, 6, Dark(m, 8, 7));
    put(first, 7, Dark(m, 8, 8));
    put(first, 8, Dark(m, 7, 8));
    for (int i = 9; i < 15; i++)
        put(first, i, Dark(m, 14 - i, 8));
    // The second copy is split: bits 0 to 7 run leftwards from the right edge of row 8, and bits 8
    // to 14 run down column 8 from y = s - 7 to the bottom edge. The module just above that column
    // part, at y = s - 8, is the dark module and carries no format bit.
    for (int i = 0; i < 8; i++)
        put(second, i, Dark(m, s - 1 - i, 8));
    for (int i = 8; i < 15; i++)
        put(second, i, Dark(m, 8, s - 15 + i));
}

// Looks the word up in the published table; false when it is none of the 32.
bool DecodeFormat(int word, int& level, int& mask)
{
    // The caller's variables serve as loop counters, so on a match they already hold the level and
    // mask found. Without a match they are left at 4 and 8, which are not valid indexes, so the
    // return value must be checked first.
    for (level = 0; level < 4; level++)
        for (mask = 0; mask < 8; mask++)
            if (std::stoi(kFormatStrings[level][mask], nullptr, 2) == word)
                return true;
    return false;
}

// Collects one of the two 18-bit version words, lowest bit first. The two blocks are mirror images
// across the main diagonal, so one pair of coordinates serves both with x and y swapped. The
// blocks exist from version 7 on; in smaller symbols these modules hold other content.
int ReadVersionBlock(const Matrix& m, bool topRight)
{
    const int s = static_cast<int>(m.size());
    int bits = 0;
    for (int i = 0; i < 18; i++)
    {
        // The block is three modules deep and six long, next to the separator of a finder. In
        // version 7, with s = 45, a runs from 34 to 36 and b from 0 to 5, so bit 4 is at a = 35, b
        // = 1.
        const int a = s - 11 + i % 3;
        const int b = i / 3;
        if (topRight ? Dark(m, a, b) : Dark(m, b, a))
            bits |= 1 << i;
    }
    return bits;
}

// Multiplies in the field GF(256) that QR's Reed-Solomon code uses: shifted copies of a are
// combined with XOR for each set bit of b. Addition in this field is XOR too, as CheckFixedParts
// relies on.
BYTE GfMul(BYTE a, BYTE b)
{
    int result = 0;
    int x = a;
    for (int i = 0; i < 8; i++)
    {
        if (b & (1 << i))
            result ^= x;
        // Doubling can carry into bit 8, and the XOR with the field polynomial 0x11D brings x back
        // to eight bits. For example 0x80 times 2 becomes 0x100 and then 0x1D.
        x <<= 1;
        if (x & 0x100)
            x ^= 0x11D;
    }
    return static_cast<BYTE>(result);
}

// Data and error-correction codewords in the interleaved order in which they enter the symbol,
// unlike GetDataCodewords, which has the data in stream order.
std::vector<BYTE> Codewords(const CQREncoder& enc)
{
    return std::vector<BYTE>(enc.GetCodewords(), enc.GetCodewords() + enc.GetTotalCodewordCount());
}

// What holds for any symbol without unmasking its data: the function
// patterns, the format and version information as published words naming the
// encoder's level, mask and version, and Reed-Solomon code words in every
// block whose data parts are the data codewords. Which module carries which
// codeword under which mask is left to the known symbols.
void CheckFixedParts(const CQREncoder& enc, int level)
{
    // The ASSERT macros need a function returning void and leave just this function when they
    // fail, so the calling test carries on with its next statement.
    const int version = enc.GetVersion();
    ASSERT_EQ(level, enc.GetLevel());
    const Matrix m = ToRows(enc);
    const int s = version * 4 + 17;
    ASSERT_EQ(s, enc.GetSize());

    // Finders and separators.
    const int corners[3][2] = {{0, 0}, {s - 7, 0}, {0, s - 7}};
    // Offsets from -1 to 7 cover the 7 by 7 finder and the light separator around it; the parts of
    // that frame outside the symbol are skipped.
    for (const auto& c : corners)
        for (int dy = -1; dy <= 7; dy++)
            for (int dx = -1; dx <= 7; dx++)
            {
                const int x = c[0] + dx, y = c[1] + dy;
                if (x < 0 || y < 0 || x >= s || y >= s)
                    continue;
                // The ring is the larger of the horizontal and vertical distance from the finder's
                // centre. Rings 0 and 1 form the dark 3 by 3 core, ring 2 is light, ring 3 is the
                // dark frame and ring 4 the light separator.
                const int ring = std::max(std::abs(dx - 3), std::abs(dy - 3));
                ASSERT_EQ(ring == 0 || ring == 1 || ring == 3, Dark(m, x, y)) << "finder at " << x << "," << y;
            }
    // Timing.
    for (int i = 8; i <= s - 9; i++)
    {
        ASSERT_EQ(i % 2 == 0, Dark(m, i, 6)) << "timing row at " << i;
        ASSERT_EQ(i % 2 == 0, Dark(m, 6, i)) << "timing column at " << i;
    }
    // Alignment patterns, except where they would overlap a finder.
    const std::vector<int> ac = AlignmentCoordinates(version);
    // Each pair of coordinates is a centre, except the three that fall on finders. Version 2 has
    // {6, 18} and keeps just (18, 18); version 7 has three coordinates and keeps 9 - 3 = 6
    // patterns; version 1 has an empty list and skips the loops.
    for (size_t i = 0; i < ac.size(); i++)
        for (size_t j = 0; j < ac.size(); j++)
        {
            if ((i == 0 && j == 0) || (i == 0 && j + 1 == ac.size()) || (i + 1 == ac.size() && j == 0))
                continue;
            for (int dy = -2; dy <= 2; dy++)
                for (int dx = -2; dx <= 2; dx++)
                    ASSERT_EQ(std::max(std::abs(dx), std::abs(dy)) != 1, Dark(m, ac[i] + dx, ac[j] + dy))
                        << "alignment at " << ac[i] << "," << ac[j];
        }
    ASSERT_TRUE(Dark(m, 8, s - 8)) << "dark module";

    int first, second;
    ReadFormat(m, first, second);
    // The copies have to agree before one of them is decoded, so that the lookup below stands for
    // both.
    ASSERT_EQ(first, second);
    int namedLevel, namedMask;
    ASSERT_TRUE(DecodeFormat(first, namedLevel, namedMask)) << "format word " << first;
    ASSERT_EQ(level, namedLevel);
    ASSERT_EQ(enc.GetMask(), namedMask);

    // Symbols below version 7 carry no version information, and the table starts at 7, hence the
    // offset in the index.
    if (version >= 7)
    {
        ASSERT_EQ(kVersionWords[version - 7], ReadVersionBlock(m, true));
        ASSERT_EQ(kVersionWords[version - 7], ReadVersionBlock(m, false));
    }

    // Codewords: blocks are taken in turn, the longer blocks last.
    const int total = RawDataModules(version) / 8;
    ASSERT_EQ(total, enc.GetTotalCodewordCount());
    const int blocks = kBlockCount[level][version];
    const int dataCount = kDataCodewords[level][version];
    ASSERT_EQ(dataCount, enc.GetDataCodewordCount());
    // All blocks of a symbol have the same number of error-correction codewords; only their data
    // lengths differ. A remainder here would make the block walk below read wrong positions.
    ASSERT_EQ(0, (total - dataCount) % blocks);
    const int ecc = (total - dataCount) / blocks;
    // Blocks differ by at most one data codeword. Version 5 at level Q has 62 data codewords in 4
    // blocks, so shortData is 15 and shortBlocks is 4 - 62 % 4 = 2, giving lengths 15, 15, 16 and
    // 16. Of its 134 codewords 72 are for correction, 18 a block. When the data divides evenly,
    // every block counts as short.
    const int shortBlocks = blocks - dataCount % blocks;
    const int shortData = dataCount / blocks;
    const std::vector<BYTE> codewords = Codewords(enc);
    std::vector<BYTE> data;
    for (int b = 0; b < blocks; b++)
    {
        std::vector<BYTE> block;
        // Undoes the interleaving: codeword k of block b stands at k * blocks + b.
        for (int k = 0; k < shortData; k++)
            block.push_back(codewords[k * blocks + b]);
        // After the full rounds comes one more data codeword for each longer block, without gaps
        // for the short ones. In version 5-Q these are positions 60 and 61, for blocks 2 and 3.
        if (b >= shortBlocks)
            block.push_back(codewords[shortData * blocks + b - shortBlocks]);
        // The data part has to be saved before the correction codewords are appended to the same
        // block. Joined in block order, these parts must give back the encoder's data codewords at
        // the end.
        data.insert(data.end(), block.begin(), block.end());
        // Correction codewords start right after all data and are interleaved evenly, since each
        // block has equally many.
        for (int k = 0; k < ecc; k++)
            block.push_back(codewords[dataCount + k * blocks + b]);
        // A code word vanishes at alpha^0 .. alpha^(ecc-1).
        BYTE alpha = 1;
        // Each pass evaluates the block as a polynomial at one power of alpha by Horner's rule,
        // the first codeword being the highest coefficient. A zero at every one of the ecc points
        // means that the block is a valid code word, without computing the correction codewords a
        // second time.
        for (int i = 0; i < ecc; i++)
        {
            BYTE sum = 0;
            for (BYTE c : block)
                sum = static_cast<BYTE>(GfMul(sum, alpha) ^ c);
            ASSERT_EQ(0, sum) << "block " << b << " syndrome " << i;
            alpha = GfMul(alpha, 2);
        }
    }
    ASSERT_EQ(std::vector<BYTE>(enc.GetDataCodewords(), enc.GetDataCodewords() + dataCount), data);
}

// One run of characters in a single mode. The count is what the count field holds: digits,
// alphanumeric characters, bytes, or double-byte characters for kanji. The defaulted comparison
// lets whole vectors of segments be compared in one check.
struct Segment
{
    int mode;
    int count;
    bool operator==(const Segment&) const = default;
};

// Lets a failed comparison print segments as {mode,count} instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Segment& s)
{
    return os << "{" << s.mode << "," << s.count << "}";
}

struct Stream
{
    std::vector<Segment> segments;
    std::string text;             // the bytes the segments decode to
    std::vector<int> kanjiValues; // 13-bit values of kanji mode
    int segmentBits = 0;          // bits up to the end of the last segment
};

// Parses the encoder's data stream as a reader would, and checks the
// terminator and the padding up to the data capacity.
Stream ParseStream(const CQREncoder& enc)
{
    Stream out;
    const BYTE* d = enc.GetDataCodewords();
    const int bits = enc.GetDataBitCount();
    int pos = 0;
    // Reads n bits, highest bit first, and moves pos past them. Both the position and the data
    // pointer are shared with the code below.
    auto read = [&](int n) {
        int v = 0;
        for (int i = 0; i < n; i++, pos++)
            v = (v << 1) | ((d[pos / 8] >> (7 - pos % 8)) & 1);
        return v;
    };
    const char* alnum = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
    // With fewer than 4 bits left there is no room for another mode indicator; what remains is
    // then a terminator cut short at the capacity.
    while (bits - pos >= 4)
    {
        const int at = pos;
        const int mode = read(4);
        if (mode == 0)
        {
            // The four zero bits are the terminator and not a segment, so the position goes back
            // to before them. Otherwise segmentBits would include them and the terminator check
            // below would fail.
            pos = at;
            break;
        }
        const int count = read(CountWidth(mode, enc.GetVersion()));
        out.segments.push_back({mode, count});
        if (mode == 1)
        {
            for (int i = 0; i < count; i += 3)
            {
                // The last group may have one or two digits, with a shorter bit length to match.
                // "01234567" is read as 10, 10 and 7 bits for 012, 345 and 67.
                const int n = std::min(3, count - i);
                const int v = read(n == 3 ? 10 : n == 2 ? 7 : 4);
                std::string digits = std::to_string(v);
                // Converting to a number loses leading zeros, so they are put back up to the
                // group's length: the group 012 is read as 12 and becomes "012" again.
                out.text += std::string(n - digits.size(), '0') + digits;
            }
        }
        else if (mode == 2)
        {
            for (int i = 0; i < count; i += 2)
            {
                if (i + 1 < count)
                {
                    // A pair is stored as 45 times the first index plus the second. "HE" has the
                    // indexes 17 and 14 and is stored as 779, which splits into 17 and 14 again.
                    const int v = read(11);
                    out.text += alnum[v / 45];
                    out.text += alnum[v % 45];
                }
                else
                    out.text += alnum[read(6)];
            }
        }
        else if (mode == 4)
        {
            for (int i = 0; i < count; i++)
                out.text += static_cast<char>(read(8));
        }
        else
        {
            EXPECT_EQ(8, mode);
            for (int i = 0; i < count; i++)
            {
                // The 13 bits are the high byte times 0xC0 plus the low byte of a Shift-JIS code
                // with its offset taken off. The value 0x0D9F splits into 0x12 and 0x1F, and
                // 0x121F + 0x8140 is 0x935F.
                const int v = read(13);
                out.kanjiValues.push_back(v);
                int sjis = (v / 0xC0) * 256 + v % 0xC0;
                // The kanji codes lie in two ranges with different offsets. If the first offset
                // leads past 0x9FFC, the character is from the upper range: 0x1AAA splits into
                // 0x236A, which would give 0xA4AA, so 0xC140 is added and gives 0xE4AA.
                sjis += sjis + 0x8140 <= 0x9FFC ? 0x8140 : 0xC140;
                out.text += static_cast<char>(sjis >> 8);
                out.text += static_cast<char>(sjis & 0xFF);
            }
        }
    }
    out.segmentBits = pos;

    // Terminator, zero fill of the last byte, then alternating pad codewords.
    const int capacity = enc.GetDataCodewordCount() * 8;
    // GetDataBitCount includes the terminator, which is four zero bits, or fewer when the segments
    // end within four bits of the capacity, and none when they fill it.
    EXPECT_EQ(std::min(4, capacity - pos), bits - pos) << "terminator";
    // Covers the terminator as well as the fill. In the worked example the segments end at bit 41
    // and the count is 45, so bits 41 to 47 must be zero.
    for (int b = pos; b < (bits + 7) / 8 * 8; b++)
        EXPECT_EQ(0, (d[b / 8] >> (7 - b % 8)) & 1) << "bit " << b;
    bool ec = true;
    // Padding starts at the first whole codeword after the stream, with 0xEC whatever that
    // position is, and alternates up to the data capacity.
    for (int i = (bits + 7) / 8; i < enc.GetDataCodewordCount(); i++, ec = !ec)
        EXPECT_EQ(ec ? 0xEC : 0x11, d[i]) << "pad codeword " << i;
    return out;
}

// The length of a stream before its terminator: for each segment a 4-bit mode, the count field and
// the characters. The version matters through its group alone. Eight digits in version 1 take 4 +
// 10 + 27 = 41 bits.
int StreamBits(const std::vector<Segment>& segments, int version)
{
    int bits = 0;
    for (const Segment& s : segments)
        bits += 4 + CountWidth(s.mode, version) + PayloadBits(s.mode, s.count);
    return bits;
}

// Returns a null pointer when encoding fails, so tests check the result before using it. The
// argument order differs from the encoder's own, where autoExtend comes before the mask. The
// length is passed explicitly, so NUL bytes within a non-empty text are kept.
std::unique_ptr<CQREncoder> Encode(int level, int version, int mask, const std::string& text, BOOL autoExtend = TRUE)
{
    auto enc = std::make_unique<CQREncoder>();
    if (!enc->Encode(level, version, autoExtend, mask, text.data(), static_cast<int>(text.size())))
        return nullptr;
    return enc;
}

} // namespace

// The worked example of the standard: "01234567" at level M, version 1,
// mask pattern 2, with its published codewords and symbol.
TEST(QREncoderTest, ReproducesTheStandardsWorkedExample)
{
    const Matrix expected = {
        "#######..#.##.#######", //
        "#.....#..####.#.....#", //
        "#.###.#.#.....#.###.#", //
        "#.###.#.##....#.###.#", //
        "#.###.#.#.###.#.###.#", //
        "#.....#.#...#.#.....#", //
        "#######.#.#.#.#######", //
        "........#..##........", //
        "#.#####..#..#.#####..", //
        "...#.#.##.#.#..#.##..", //
        "..#...##.#.#.#..#####", //
        "....#....#.....####..", //
        "...######..#.#..#....", //
        "........#.#####..##..", //
        "#######..##.#.##.....", //
        "#.....#.#.#####...#.#", //
        "#.###.#.#...#..#.##..", //
        "#.###.#.##..#..#.....", //
        "#.###.#.#.##.#..#.#..", //
        "#.....#........##.##.", //
        "#######.####.#..#.#..", //
    };
    // The stream is mode 0001, count 0000001000, then 0000001100 for 012, 0101011001 for 345 and
    // 1000011 for 67. With four terminator bits and three of fill this makes the six bytes up to
    // 0x80; pad codewords bring it to the 16 of version 1-M.
    const std::vector<BYTE> data = {0x10, 0x20, 0x0C, 0x56, 0x61, 0x80, 0xEC, 0x11,
                                    0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11};
    const std::vector<BYTE> ecc = {0xA5, 0x24, 0xD4, 0xC1, 0xED, 0x36, 0xC7, 0x87, 0x2C, 0x55};
    std::vector<BYTE> all = data;
    // Version 1-M has a single block, so nothing is interleaved and the correction codewords
    // simply follow the data.
    all.insert(all.end(), ecc.begin(), ecc.end());

    CQREncoder enc;
    ASSERT_TRUE(enc.Encode(1, 1, TRUE, 2, "01234567", 8));
    EXPECT_EQ(1, enc.GetVersion());
    EXPECT_EQ(2, enc.GetMask());
    EXPECT_EQ(21, enc.GetSize());
    EXPECT_EQ(45, enc.GetDataBitCount()); // 4 + 10 + 27 bits and the terminator
    EXPECT_EQ(data, std::vector<BYTE>(enc.GetDataCodewords(), enc.GetDataCodewords() + 16));
    EXPECT_EQ(all, Codewords(enc));
    EXPECT_EQ(expected, ToRows(enc));
    // The expected word is the entry for level 1 and mask 2 in kFormatStrings, and both copies
    // must carry it.
    int first, second;
    ReadFormat(ToRows(enc), first, second);
    EXPECT_EQ(0b101111001111100, first);
    EXPECT_EQ(0b101111001111100, second);
}

namespace
{
// One stored symbol with the arguments that produce it. The text is passed with length 0 and so
// must be NUL-terminated; it holds Shift-JIS bytes where it has kanji.
struct KnownSymbol
{
    const char* name;
    const char* text;
    int level;
    // What is asked for, 0 meaning the smallest version that fits; the field version further down
    // is what must come out.
    int requestedVersion;
    BOOL autoExtend;
    int mask;
    int version;
    Matrix rows;
};
} // namespace

// Symbols at a forced mask, between them using every mode, every level and
// every mask the worked example leaves out. Each picture was made once by
// this encoder and checked outside the build: a separate reader decoded it
// (drawn with a quiet zone of 4 modules at 6 pixels a module) back to the
// text, the Kanji to the same characters, and an unrelated encoder given the
// same segments, version, level and mask drew the identical picture.
TEST(QREncoderTest, MatchesSymbolsCheckedByAnIndependentReader)
{
    // Kanji are written as escaped Shift-JIS bytes, so the encoding of the source file has no
    // influence on them. The row counts follow the version: 4 * version + 17, which is 21 for
    // version 1 and 45 for version 7.
    const KnownSymbol symbols[] = {
        {"numeric 1-H",
         "31415926535897932",
         3,
         0,
         TRUE,
         5,
         1,
         {
             "#######.#.....#######", //
             "#.....#....#..#.....#", //
             "#.###.#.###.#.#.###.#", //
             "#.###.#...###.#.###.#", //
             "#.###.#.##....#.###.#", //
             "#.....#..#....#.....#", //
             "#######.#.#.#.#######", //
             "........###..........", //
             ".....##...#.#.#.#.#.#", //
             "..##....#.###...#.#..", //
             ".###.###.##.####....#", //
             "#......#...#.##..####", //
             "##.#..#.....#...#..##", //
             "........####.#.###.#.", //
             "#######...##...#.###.", //
             "#.....#.#...#.###.#.#", //
             "#.###.#..###..#.#.##.", //
             "#.###.#....#.#.##....", //
             "#.###.#..###.###..###", //
             "#.....#..##...##.###.", //
             "#######..#.#.######..", //
         }},
        {"alphanumeric 1-Q",
         "HELLO WORLD",
         2,
         0,
         TRUE,
         6,
         1,
         {
             "#######....#..#######", //
             "#.....#.##..#.#.....#", //
             "#.###.#..#.##.#.###.#", //
             "#.###.#.#####.#.###.#", //
             "#.###.#.##.#..#.###.#", //
             "#.....#..#..#.#.....#", //
             "#######.#.#.#.#######", //
             "........##.##........", //
             ".#.####.##..###.##.#.", //
             "#.####.#....####.###.", //
             "..#.#.##...#..##.....", //
             "#.##.#...#.##...##...", //
             "##.########.###.#####", //
             "........#...#..#.#...", //
             "#######..##..##..####", //
             "#.....#.#.#..#..#.###", //
             "#.###.#.##.#..#...###", //
             "#.###.#.#.###...#.#..", //
             "#.###.#..#....#....##", //
             "#.....#.###..###..##.", //
             "#######..#.#.......#.", //
         }},
        {"alphanumeric symbols 1-M",
         "TIVANE $%*+-./:",
         1,
         0,
         TRUE,
         0,
         1,
         {
             "#######..####.#######", //
             "#.....#.#..##.#.....#", //
             "#.###.#.......#.###.#", //
             "#.###.#..####.#.###.#", //
             "#.###.#.#...#.#.###.#", //
             "#.....#.....#.#.....#", //
             "#######.#.#.#.#######", //
             "...........##........", //
             "#.#.#.#...##....#..#.", //
             "#......##......####.#", //
             "..###.#####.#..#.....", //
             ".##.##.......#....###", //
             ".##.###.##..##.###..#", //
             "........####..#..##..", //
             "#######...##...#.#.#.", //
             "#.....#....###.###..#", //
             "#.###.#.#..#.#.#..###", //
             "#.###.#..###...#...#.", //
             "#.###.#.##..#..#....#", //
             "#.....#..#.#..#.#..##", //
             "#######.##..#.#.##..#", //
         }},
        {"byte 2-L",
         "https://example.org/tivane?id=42",
         0,
         0,
         TRUE,
         1,
         2,
         {
             "#######.#...##....#######", //
             "#.....#.#.#..#..#.#.....#", //
             "#.###.#..#.#.##...#.###.#", //
             "#.###.#..#...###..#.###.#", //
             "#.###.#.##...##...#.###.#", //
             "#.....#.#.#.###...#.....#", //
             "#######.#.#.#.#.#.#######", //
             "........#.....###........", //
             "###..##.#.#.#.#.#####..##", //
             "#.......#.####.#.###.#.##", //
             "#.#..##...##...#.#..###.#", //
             "#...##.#...##.#.#..#.#...", //
             "..#.#.#####....##.##....#", //
             ".###...###.#..###.##...##", //
             "##.#..#....#.#.####..##.#", //
             ".......#..#.#...##.###...", //
             "##.#.##.#..##...#####..#.", //
             "........#..###..#...#...#", //
             "#######..#.####.#.#.#...#", //
             "#.....#.#..##.###...#....", //
             "#.###.#...#.#..######..##", //
             "#.###.#..#.##.#..#..#.#.#", //
             "#.###.#.##.#...###.###.##", //
             "#.....#.###....######....", //
             "#######.#..##...#.#..#..#", //
         }},
        {"kanji 2-M",
         // 日本語の漢字点検と東京都
         "\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x8A\xBF\x8E\x9A\x93\x5F\x8C\x9F\x82\xC6\x93\x8C\x8B\x9E\x93\x73",
         1,
         0,
         TRUE,
         4,
         2,
         {
             "#######.###....#..#######", //
             "#.....#..###.#.##.#.....#", //
             "#.###.#...##.#....#.###.#", //
             "#.###.#.#.#...#.#.#.###.#", //
             "#.###.#.#..##.....#.###.#", //
             "#.....#.###.#.#.#.#.....#", //
             "#######.#.#.#.#.#.#######", //
             "........##.##.#.#........", //
             "#...#.###.###.#.######..#", //
             ".#..##...#..##.##...####.", //
             "#.##..#.##.##..#.##..#..#", //
             "#.##....#.###...#...#...#", //
             "..##.###.#.#.##.#..#.#..#", //
             "##...#..#...#.##.#.#...##", //
             "....#####.########.##.#.#", //
             "..####..##.#.#..#.###....", //
             "#####.##.#..##.#######..#", //
             "........###..##.#...##.#.", //
             "#######.#.#....##.#.###..", //
             "#.....#..##.#.###...####.", //
             "#.###.#.####.##.######.#.", //
             "#.###.#..##.#..###..##..#", //
             "#.###.#..#.####..##.####.", //
             "#.....#..#.#.#..#####..#.", //
             "#######.###.##..#.###....", //
         }},
        {"numeric 3-L",
         "0123456789876543210123456789876543210123456789876543210123456789876543210123456789876543210123456789",
         0,
         0,
         TRUE,
         7,
         3,
         {
             "#######..#..#.##..#.#.#######", //
             "#.....#.#..##.#.###.#.#.....#", //
             "#.###.#.#####.#.###.#.#.###.#", //
             "#.###.#..###.#...#.#..#.###.#", //
             "#.###.#.#....######...#.###.#", //
             "#.....#.##.#.#....#.#.#.....#", //
             "#######.#.#.#.#.#.#.#.#######", //
             "........##..#....#...........", //
             "##.#..##..#......#.#..###.##.", //
             "###.#...#.##....###.###....##", //
             "...####.###..#.#.#..####.#..#", //
             "#...#..##....##.#....####..##", //
             ".##..####...#...##.......#.##", //
             ".##.##..#.###.#.#..####..#.#.", //
             "....#.#.###.#####.##.#.#..###", //
             "##...#..##..##..##..#####.#..", //
             "...#.###.#.#.....#.###...#.#.", //
             ".#..##..###...#.##..#..#.#.#.", //
             "#...#.###.#..##..#.##.#...##.", //
             "..#..#...###...#.######..####", //
             "#..####..#.####.#...#####.#.#", //
             "........##.##..##..##...#..#.", //
             "#######.#.######.#..#.#.#.#..", //
             "#.....#..#####.#.#..#...###..", //
             "#.###.#..###..#.#.#.#####.#..", //
             "#.###.#.#..#.#.#...#..#..#..#", //
             "#.###.#...##.##.#..#..#.#...#", //
             "#.....#.#..#...#.#.#.#.#.#...", //
             "#######.#...##..#......#.##..", //
         }},
        {"mixed 7-H",
         // Tivane 漢字 0123456789 ABCDEFGHIJKLMNOP
         "Tivane \x8A\xBF\x8E\x9A 0123456789 ABCDEFGHIJKLMNOP",
         3,
         7,
         FALSE,
         3,
         7,
         {
             "#######...#.###.#.#..#...###.##.....#.#######", //
             "#.....#...#.####..##.##.#.#..##....#..#.....#", //
             "#.###.#...#.##..#.####.#.###.#.#.#.#..#.###.#", //
             "#.###.#..#.#.###.#.#..####.######..##.#.###.#", //
             "#.###.#.#..#..####.######.####....###.#.###.#", //
             "#.....#..###..###..##...#..#..#.#.....#.....#", //
             "#######.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#.#######", //
             "........##...######.#...#.#..#.##...#........", //
             "..##..#######..#..#######....#.#..##.##.#....", //
             "#......#..###......#...#...##.##.##.#....#.#.", //
             "#...#.###..##.####...##.#..##...#....##..##.#", //
             "#.#..#.#..###.#.####...###...###..#..#..###..", //
             "..##.#####.#..##.#.....##......###..##..#.#..", //
             "..#.#...##..##..###.#######...#..######.#..#.", //
             "...##.#..#..#.##.#..###..#......#.#.####.....", //
             "....#..#..#...#..###.#..#.###.#..##.#.#.####.", //
             "#.#...###..##.###.##.##.#.#....##.....#..####", //
             ".##......##.#...#...##...#........##.###..#..", //
             ".#..#.#.....###..#.##...##...#####...##..##.#", //
             "##.###...#....###.###.#.#.###.#..##.#.#....#.", //
             "##..######.#..#..##.#####.##..###...######.#.", //
             "....#...##..###..##.#...##..##.##.###...#.##.", //
             ".#.##.#.#..#####...##.#.###..#.#...##.#.##.##", //
             ".##.#...#..#.##.##..#...##........#.#...#.#.#", //
             ".########.......#..########.#.#....#######.#.", //
             "#.##.....##.#####..#.#.#..#.#..##..##...#.###", //
             "......##..#....#.#..#.###.###..#.##.#.##..##.", //
             "#.#.##..##...##....###.#.#..#....#..###..#.#.", //
             "..###.###...#....#...##...##...#...##.#.##..#", //
             "..###..##.#....####...#.##.#.####.#....##..#.", //
             "#.###.###..###...####..#.#.#...####.#..######", //
             "..#.#....#.#.#.#.##..#..#.#...##########.#...", //
             ".######.######..######..#..#..##.###..#.##..#", //
             ".#.##..#.....####.....##...##.##..##..#.#..#.", //
             "....#.#.#.#...##.#...#.##..#....#....#..#...#", //
             ".####...####....#..#.##.#..#..##.#.###.#.#.##", //
             "#..##.#.####.##.##.########....####.######..#", //
             "........##...##.#...#...##.###.####.#...##..#", //
             "#######.#.#....#....#.#.####..###.#.#.#.#..##", //
             "#.....#..#.##....#..#...######.#.#.##...#.#..", //
             "#.###.#..##..#.##..######....##..#..#####....", //
             "#.###.#.##..#.###.#.#.##.#..#.#.#.#...###..#.", //
             "#.###.#.#...###.#..#.#..###.###....#..##.#...", //
             "#.....#..#..#.#.........#.#.###.###..###..#.#", //
             "#######.....##.####.#.#..#....#.#....##.##...", //
         }},
    };
    for (const KnownSymbol& k : symbols)
    {
        SCOPED_TRACE(k.name);
        CQREncoder enc;
        ASSERT_TRUE(enc.Encode(k.level, k.requestedVersion, k.autoExtend, k.mask, k.text, 0));
        EXPECT_EQ(k.level, enc.GetLevel());
        EXPECT_EQ(k.version, enc.GetVersion());
        EXPECT_EQ(k.mask, enc.GetMask());
        // The picture pins down the module placement and the masking, which the two checks after
        // it do not examine. Those tell whether a difference comes from the stream or from the
        // fixed parts.
        EXPECT_EQ(k.rows, ToRows(enc));
        EXPECT_EQ(k.text, ParseStream(enc).text);
        CheckFixedParts(enc, k.level);
    }
}

// The ten digits take three groups of 10 bits and one of 4. With the 4-bit mode and the 10-bit
// count of version 1 that makes 48, well within the 128 data bits of version 1-M.
TEST(QREncoderTest, TenDigitsAreOneNumericSegmentOfFortyEightBits)
{
    auto enc = Encode(1, 0, -1, "0123456789");
    ASSERT_TRUE(enc);
    EXPECT_EQ(1, enc->GetVersion());
    EXPECT_EQ(21, enc->GetSize());
    const Stream s = ParseStream(*enc);
    EXPECT_EQ((std::vector<Segment>{{1, 10}}), s.segments);
    EXPECT_EQ(48, s.segmentBits);
    EXPECT_EQ(52, enc->GetDataBitCount()); // with the terminator
    CheckFixedParts(*enc, 1);
}

namespace
{
// A text and the segments it must be split into. The requested version sets the version group, and
// through it the thresholds; 0 leaves the version to the encoder.
struct SegmentCase
{
    const char* text;
    int version; // requested
    std::vector<Segment> segments;
};
} // namespace

TEST(QREncoderTest, SegmentsFollowTheModeSwitchThresholds)
{
    // The lists follow thresholds on run lengths, not a comparison of total bits: "1234567Z" comes
    // to 57 bits in version 1 both as one segment and as two, and is expected to split. Cases come
    // in pairs on either side of a threshold. Some literals are broken in two because a hex escape
    // would otherwise take in the letters A to F that follow it.
    const SegmentCase cases[] = {
        {"123456Z", 0, {{2, 7}}},
        {"1234567Z", 0, {{1, 7}, {2, 1}}},
        {"1234567Z", 10, {{2, 8}}}, // the threshold grows with the version group
        {"12345678Z", 10, {{1, 8}, {2, 1}}},
        {"12345678Z", 27, {{2, 9}}},
        {"ABCDExyz", 0, {{4, 8}}},
        {"ABCDEFxyz", 0, {{2, 6}, {4, 3}}},
        {"ABCDEFxyz", 10, {{4, 9}}},
        {"ABCDEFGxyz", 10, {{2, 7}, {4, 3}}},
        {"ABCDEFGxyz", 27, {{4, 10}}},
        {"123ab", 0, {{4, 5}}},
        {"1234ab", 0, {{1, 4}, {4, 2}}},
        {"1234ab", 27, {{4, 6}}},
        {"abc0123456789xyz", 0, {{4, 3}, {1, 10}, {4, 3}}},
        {"abc012345xyz", 0, {{4, 3}, {1, 6}, {4, 3}}},
        {"abc12345xyz", 0, {{4, 11}}},
        {"abcABCDEFGHIJKL", 0, {{4, 3}, {2, 12}}},
        {"abcABCDEFGHIJK", 0, {{4, 3}, {2, 11}}},
        {"abcABCDEFGHIJ", 0, {{4, 13}}},
        {"A0123456789012", 0, {{2, 1}, {1, 13}}},
        {"A012345678901", 0, {{2, 13}}},
        {"A012345678901234", 10, {{2, 1}, {1, 15}}},
        {"A01234567890123", 10, {{2, 15}}},
        {"A01234567890123456", 27, {{2, 1}, {1, 17}}},
        {"A0123456789012345", 27, {{2, 17}}},
        {"abc01234567xyz", 10, {{4, 3}, {1, 8}, {4, 3}}},
        {"abc0123456xyz", 10, {{4, 13}}},
        {"abc012345678xyz", 27, {{4, 3}, {1, 9}, {4, 3}}},
        {"abc01234567xyz", 27, {{4, 14}}},
        {"abcABCDEFGHIJKLMNO", 10, {{4, 3}, {2, 15}}},
        {"abcABCDEFGHIJKLMN", 10, {{4, 17}}},
        {"abcABCDEFGHIJKLMNOP", 27, {{4, 3}, {2, 16}}},
        {"abcABCDEFGHIJKLMNO", 27, {{4, 18}}},
        {"Hello, World", 0, {{4, 12}}},
        {"HTTP://EXAMPLE.COM/", 0, {{2, 19}}},
        {"\x8A\xBF\x8E\x9A", 0, {{8, 2}}},
        {"\x8A\xBF"
         "ABC\x88\x9F",
         0,
         {{8, 1}, {4, 3}, {8, 1}}},
        {"\x8A\xBF"
         "ABCDEF\x88\x9F",
         0,
         {{8, 1}, {2, 6}, {8, 1}}},
        {"\x81\x40\x9F\xFC\xE0\x40\xEB\xBF", 0, {{8, 4}}},
        {"\xED\x40\xFA\x40", 0, {{4, 4}}}, // double-byte characters outside the ranges
        {"\x9F\xFD", 0, {{4, 2}}},
        {"\xEB\xC0", 0, {{4, 2}}},
        {"\xB1\xB2\xB3", 0, {{4, 3}}}, // half-width katakana
        {"\x8A\xBF", 0, {{8, 1}}},
        {"\x8A", 0, {{4, 1}}}, // a lone lead byte
        {"a\x8A\xBF", 0, {{4, 1}, {8, 1}}},
        {"1", 0, {{1, 1}}},
        {"12", 0, {{1, 2}}},
        {"A", 0, {{2, 1}}},
    };
    for (const SegmentCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        const std::string text = c.text;
        auto enc = Encode(2, c.version, -1, text);
        ASSERT_TRUE(enc);
        const Stream s = ParseStream(*enc);
        EXPECT_EQ(c.segments, s.segments);
        EXPECT_EQ(text, s.text);
        EXPECT_EQ(StreamBits(c.segments, enc->GetVersion()), s.segmentBits);
        int expected = c.version;
        for (int v = 1; v <= 9 && expected == 0; v++)
            if (StreamBits(c.segments, v) <= kDataCodewords[2][v] * 8)
                expected = v;
        EXPECT_EQ(expected, enc->GetVersion());
        CheckFixedParts(*enc, 2);
    }
}

// One character from each of the two Shift-JIS ranges. 0x935F - 0x8140 is 0x121F, and 0x12 * 0xC0
// + 0x1F is 0x0D9F; 0xE4AA - 0xC140 is 0x236A, which gives 0x1AAA.
TEST(QREncoderTest, KanjiCharactersTakeThirteenBits)
{
    auto enc = Encode(1, 0, -1, "\x93\x5F\xE4\xAA");
    ASSERT_TRUE(enc);
    const Stream s = ParseStream(*enc);
    EXPECT_EQ((std::vector<Segment>{{8, 2}}), s.segments);
    EXPECT_EQ((std::vector<int>{0x0D9F, 0x1AAA}), s.kanjiValues);
    EXPECT_EQ(4 + 8 + 26, s.segmentBits);
}

// Mixed texts: the version chosen is the smallest whose capacity holds the
// stream of the expected segments.
TEST(QREncoderTest, MixedTextsGetTheSmallestVersion)
{
    std::string longMixed;
    // Twenty times 40 bytes make 800 bytes with many short segments, which still fit at level H.
    for (int i = 0; i < 20; i++)
        longMixed += "Tivane \x8A\xBF\x8E\x9A 0123456789 ABCDEFGHIJKLMNOP ";
    const std::string texts[] = {
        "MECARD:N:\x8E\x52\x93\x63\x81\x40\x91\xBE\x98\x59;TEL:0312345678;;",
        "http://www.example.com/index.html?id=0123456789",
        "ABC-123 \x93\x5F\x8C\x9F 4567890123456 xyz",
        longMixed,
    };
    for (int level = 0; level < 4; level++)
    {
        for (const std::string& text : texts)
        {
            SCOPED_TRACE(text);
            auto enc = Encode(level, 0, -1, text);
            ASSERT_TRUE(enc);
            const Stream s = ParseStream(*enc);
            EXPECT_EQ(text, s.text);
            int expected = 0;
            // The search stays in the group of the chosen version, because the parsed segments
            // were split by that group's thresholds and another group could split the text
            // differently.
            for (int v = 1; v <= 40 && expected == 0; v++)
                if (Group(v) == Group(enc->GetVersion()) && StreamBits(s.segments, v) <= kDataCodewords[level][v] * 8)
                    expected = v;
            EXPECT_EQ(expected, enc->GetVersion());
            CheckFixedParts(*enc, level);
        }
    }
}

// Texts of one mode at the capacity of every version and one character
// more: each lands in the smallest version that holds it, up to the largest
// capacity of each level, beyond which encoding fails.
TEST(QREncoderTest, CapacityBoundariesOfEveryVersionAndLevel)
{
    // Each row cycles through characters that stay in one mode, so a text of any length is a
    // single segment. The kanji entries are two bytes each, so n characters there are 2n bytes.
    const std::vector<std::string> alphabets[4] = {
        {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"},
        {"A", "B", "Z", " ", "$", "%", "*", "+", "-", ".", "/", ":", "Q"},
        {"a", "b", "~", "z", "\xB1", "\xFF", "x"},
        {"\x88\x9F", "\x8A\xBF", "\x93\x5F", "\xE4\xAA", "\x81\x40", "\xEA\xA4", "\x9F\xFC", "\xEB\xBF"},
    };
    const int modes[4] = {1, 2, 4, 8};
    // Finds the largest count that the data bits and the count field can both hold. The terminator
    // is left out, since it may be cut to nothing. Version 1-L has 152 bits: 41 digits need 4 + 10
    // + 137 = 151, while 42 would need 154.
    auto capacity = [&](int m, int level, int version) {
        const int width = CountWidth(modes[m], version);
        int n = 0;
        while (n + 1 < (1 << width) && 4 + width + PayloadBits(modes[m], n + 1) <= kDataCodewords[level][version] * 8)
            n++;
        return n;
    };
    // The capacities that the tables above imply are the standard's.
    const int known[3][4][4] = {
        {{41, 25, 17, 10}, {34, 20, 14, 8}, {27, 16, 11, 7}, {17, 10, 7, 4}},
        {{652, 395, 271, 167}, {513, 311, 213, 131}, {364, 221, 151, 93}, {288, 174, 119, 74}},
        {{7089, 4296, 2953, 1817}, {5596, 3391, 2331, 1435}, {3993, 2420, 1663, 1024}, {3057, 1852, 1273, 784}},
    };
    const int knownVersions[3] = {1, 10, 40};
    for (int k = 0; k < 3; k++)
        for (int level = 0; level < 4; level++)
            for (int m = 0; m < 4; m++)
                ASSERT_EQ(known[k][level][m], capacity(m, level, knownVersions[k]));

    auto makeText = [&](int m, int n) {
        std::string t;
        for (int i = 0; i < n; i++)
            t += alphabets[m][i % alphabets[m].size()];
        return t;
    };
    // One encoder serves all cases, so each symbol also has to be independent of the larger or
    // smaller one before it.
    CQREncoder enc;
    for (int level = 0; level < 4; level++)
    {
        for (int m = 0; m < 4; m++)
        {
            ASSERT_TRUE(enc.Encode(level, 0, TRUE, -1, makeText(m, 1).c_str(), 0));
            EXPECT_EQ(1, enc.GetVersion());
            for (int v = 1; v <= 40; v++)
            {
                const int n = capacity(m, level, v);
                // With extra 0 the text is the longest for version v; with extra 1 it must move to
                // the next version, also from 9 to 10 and from 26 to 27, where the count field
                // widens.
                for (int extra = 0; extra <= 1; extra++)
                {
                    SCOPED_TRACE(testing::Message() << "level " << level << " mode " << modes[m] << " version " << v
                                                    << " characters " << n + extra);
                    const std::string text = makeText(m, n + extra);
                    // The forced mask runs through 0 to 7 as the version grows and differs between
                    // the two texts of a boundary.
                    const int mask = (v + level + extra) % 8;
                    const BOOL ok = enc.Encode(level, 0, TRUE, mask, text.data(), static_cast<int>(text.size()));
                    // There is no version above 40 to move to, so the longer text must be refused.
                    if (v == 40 && extra == 1)
                    {
                        EXPECT_FALSE(ok);
                        continue;
                    }
                    ASSERT_TRUE(ok);
                    EXPECT_EQ(v + extra, enc.GetVersion());
                    EXPECT_EQ(4 * (v + extra) + 17, enc.GetSize());
                    EXPECT_EQ(mask, enc.GetMask());
                    const Stream s = ParseStream(enc);
                    // The text size is in bytes, while the kanji count is in characters, hence the
                    // halving for the last alphabet.
                    EXPECT_EQ((std::vector<Segment>{{modes[m], static_cast<int>(text.size()) / (m == 3 ? 2 : 1)}}),
                              s.segments);
                    EXPECT_EQ(text, s.text);
                    CheckFixedParts(enc, level);
                }
            }
        }
    }
}

TEST(QREncoderTest, RequestedVersionIsKeptOrExtended)
{
    // 70 digits need version 3 at level M, 120 digits version 4.
    const std::string digits70(70, '7');
    // 70 digits need 14 + 234 = 248 bits, more than the 224 of version 2-M and less than the 352
    // of version 3-M.
    auto enc = Encode(1, 0, -1, digits70);
    ASSERT_TRUE(enc);
    EXPECT_EQ(3, enc->GetVersion());

    // A version larger than needed is kept and not reduced; its size is 4 * 12 + 17 = 65.
    enc = Encode(1, 12, -1, digits70);
    ASSERT_TRUE(enc);
    EXPECT_EQ(12, enc->GetVersion());
    EXPECT_EQ(65, enc->GetSize());
    EXPECT_EQ((std::vector<Segment>{{1, 70}}), ParseStream(*enc).segments);
    CheckFixedParts(*enc, 1);

    const std::string digits120(120, '5');
    enc = Encode(1, 0, -1, digits120);
    ASSERT_TRUE(enc);
    EXPECT_EQ(4, enc->GetVersion());
    // 120 digits need 414 bits, so a request for version 2 moves on to version 4, with 512 bits at
    // level M. With autoExtend off the same request fails, while version 4 itself is accepted.
    enc = Encode(1, 2, -1, digits120);
    ASSERT_TRUE(enc);
    EXPECT_EQ(4, enc->GetVersion());
    CheckFixedParts(*enc, 1);
    EXPECT_FALSE(Encode(1, 2, -1, digits120, FALSE));
    enc = Encode(1, 4, -1, digits120, FALSE);
    ASSERT_TRUE(enc);
    EXPECT_EQ(4, enc->GetVersion());

    // A request beyond version 9 with data for version 10 and up.
    const std::string bytes300(300, 'q');
    // 300 bytes take 4 + 16 + 2400 = 2420 bits at level L, between the 2192 of version 10 and the
    // 2592 of version 11. The version must come out the same whether it is requested or searched
    // for.
    enc = Encode(0, 11, -1, bytes300, FALSE);
    ASSERT_TRUE(enc);
    EXPECT_EQ(11, enc->GetVersion());
    enc = Encode(0, 0, -1, bytes300);
    ASSERT_TRUE(enc);
    EXPECT_EQ(11, enc->GetVersion());
    EXPECT_EQ((std::vector<Segment>{{4, 300}}), ParseStream(*enc).segments);
}

TEST(QREncoderTest, EveryVersionCarriesItsFunctionPatterns)
{
    CQREncoder enc;
    for (int v = 1; v <= 40; v++)
    {
        SCOPED_TRACE(v);
        const int level = v % 4;
        // With autoExtend off the version cannot move, so the symbol must have exactly the version
        // asked for. The text is short enough for each version at the level it is paired with,
        // starting with the 128 bits of version 1-M.
        ASSERT_TRUE(enc.Encode(level, v, FALSE, v % 8, "TIVANE 2024", 0));
        EXPECT_EQ(v, enc.GetVersion());
        EXPECT_EQ(v % 8, enc.GetMask());
        CheckFixedParts(enc, level);
    }
}

TEST(QREncoderTest, RejectsEmptyAndOversizedTexts)
{
    CQREncoder enc;
    ASSERT_TRUE(enc.Encode(1, 0, TRUE, 3, "KEEP", 0));
    CheckFixedParts(enc, 1);
    // The snapshot is compared at the end, after all the refused calls, so that a change made by
    // one of them shows up.
    const Matrix before = ToRows(enc);

    EXPECT_FALSE(enc.Encode(1, 0, TRUE, -1, "", 0));
    EXPECT_FALSE(enc.Encode(1, 0, TRUE, -1, "", -5));
    EXPECT_FALSE(enc.Encode(1, 0, TRUE, -1, nullptr, 0));
    // One digit more than the 7089 that version 40-L holds. The 1274 bytes below are likewise one
    // more than version 40-H holds, and 100000 is more than a 16-bit count field can express.
    const std::string tooManyDigits(7090, '1');
    EXPECT_FALSE(enc.Encode(0, 0, TRUE, -1, tooManyDigits.data(), static_cast<int>(tooManyDigits.size())));
    const std::string tooManyBytes(1274, 'h');
    EXPECT_FALSE(enc.Encode(3, 0, TRUE, -1, tooManyBytes.data(), static_cast<int>(tooManyBytes.size())));
    const std::string huge(100000, 'h');
    EXPECT_FALSE(enc.Encode(0, 0, TRUE, -1, huge.data(), static_cast<int>(huge.size())));
    // Settings outside the ranges that callers pass.
    EXPECT_FALSE(enc.Encode(4, 0, TRUE, -1, "A", 0));
    // Each setting is tried just outside both ends of its range: level 0 to 3, version 0 to 40 and
    // mask -1 to 7.
    EXPECT_FALSE(enc.Encode(-1, 0, TRUE, -1, "A", 0));
    EXPECT_FALSE(enc.Encode(1, 41, TRUE, -1, "A", 0));
    EXPECT_FALSE(enc.Encode(1, -1, TRUE, -1, "A", 0));
    EXPECT_FALSE(enc.Encode(1, 0, TRUE, 8, "A", 0));
    EXPECT_FALSE(enc.Encode(1, 0, TRUE, -2, "A", 0));

    // A failed call leaves the symbol of the last successful one (not its
    // data codewords, which only a successful call makes valid).
    EXPECT_EQ(before, ToRows(enc));
    EXPECT_EQ(1, enc.GetVersion());
    EXPECT_EQ(3, enc.GetMask());
    EXPECT_EQ(1, enc.GetLevel());
}

TEST(QREncoderTest, LengthZeroOrNegativeReadsUpToTheNul)
{
    CQREncoder a, b, c;
    // The first two calls must stop at the NUL in the literal and so give the same symbol as the
    // five letters with an explicit length.
    ASSERT_TRUE(a.Encode(2, 0, TRUE, -1, "HELLO\0WORLD", 0));
    ASSERT_TRUE(b.Encode(2, 0, TRUE, -1, "HELLO\0WORLD", -1));
    ASSERT_TRUE(c.Encode(2, 0, TRUE, -1, "HELLO", 5));
    EXPECT_EQ(ToRows(c), ToRows(a));
    EXPECT_EQ(ToRows(c), ToRows(b));
    // An explicit length takes embedded NUL bytes.
    ASSERT_TRUE(a.Encode(2, 0, TRUE, -1, "HELLO\0WORLD", 11));
    // The length is given for the expected string too, since building it from the literal alone
    // would end at the NUL.
    EXPECT_EQ(std::string("HELLO\0WORLD", 11), ParseStream(a).text);
}

TEST(QREncoderTest, SecondEncodeOnTheSameObjectStartsAfresh)
{
    CQREncoder reused, fresh;
    const std::string big(2000, 'z');
    // 2000 bytes need version 33 at level L, so the next symbol is far smaller and any modules or
    // codewords left over would differ from those of the fresh encoder.
    ASSERT_TRUE(reused.Encode(0, 0, TRUE, -1, big.data(), static_cast<int>(big.size())));
    ASSERT_TRUE(reused.Encode(1, 0, TRUE, -1, "0123", 0));
    ASSERT_TRUE(fresh.Encode(1, 0, TRUE, -1, "0123", 0));
    EXPECT_EQ(ToRows(fresh), ToRows(reused));
    EXPECT_EQ(Codewords(fresh), Codewords(reused));
    CheckFixedParts(reused, 1);
}

// The encoder scores the eight patterns by its own rules, so which one wins
// is not checked; what must hold is that the symbol carries the pattern its
// format information names (the forced-mask symbols above are checked
// against a reader), and that every pattern can win.
TEST(QREncoderTest, ChosenMaskIsTheOneAppliedAndNamed)
{
    std::vector<std::string> texts;
    for (int i = 0; i < 250; i++)
        texts.push_back("QR" + std::to_string(i * 7919));
    texts.push_back("01234567");
    texts.push_back("Tivane \x8A\xBF\x8E\x9A");
    texts.push_back(std::string(300, 'w'));

    std::set<int> chosen;
    CQREncoder enc, forced;
    for (int level = 0; level < 4; level++)
    {
        for (const std::string& text : texts)
        {
            SCOPED_TRACE(testing::Message() << "level " << level << " text " << text);
            ASSERT_TRUE(enc.Encode(level, 0, TRUE, -1, text.data(), static_cast<int>(text.size())));
            const int mask = enc.GetMask();
            // The range is asserted before the mask is passed on, because -1 would let the second
            // encoder choose for itself and the comparison would then say nothing about the mask
            // reported.
            ASSERT_GE(mask, 0);
            ASSERT_LE(mask, 7);
            CheckFixedParts(enc, level);
            // Forcing the reported mask must draw the identical picture, so the mask that was
            // applied is the one that GetMask and the format information name.
            ASSERT_TRUE(forced.Encode(level, 0, TRUE, mask, text.data(), static_cast<int>(text.size())));
            EXPECT_EQ(ToRows(forced), ToRows(enc));
            chosen.insert(mask);
        }
    }
    EXPECT_EQ(8u, chosen.size());
}

TEST(QREncoderTest, ReadsSettingsFromThePropertyBlock)
{
    BYTE property[512] = {};
    // The six values differ from one another, so fields read from swapped positions are noticed.
    // They are returned as stored: 8 comes back as the mask although Encode refuses it.
    const int values[6] = {3, 40, 2, 8, 4, -1};
    for (int i = 0; i < 6; i++)
    {
        // Each value is stored as four bytes, lowest first, from offset 28, so the last one ends
        // at offset 51. Going through DWORD turns -1 into four 0xFF bytes, which must be read back
        // as a signed -1.
        const DWORD v = static_cast<DWORD>(values[i]);
        for (int b = 0; b < 4; b++)
            property[28 + i * 4 + b] = static_cast<BYTE>(v >> (8 * b));
    }
    property[27] = 0xFF; // neighbours are not read
    property[52] = 0xFF;
    const QrCodeSettings s = ReadQrCodeSettings(property);
    EXPECT_EQ(3, s.level);
    EXPECT_EQ(40, s.version);
    EXPECT_EQ(2, s.flag);
    EXPECT_EQ(8, s.mask);
    EXPECT_EQ(4, s.carrierFormat);
    EXPECT_EQ(-1, s.entryType);
}

} // namespace qr_encoder_test
