#include "framework/storage/CompoundDirectory.h"

#include <QChar>
#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

// Named, not anonymous: the unity build puts this file beside others with
// helpers of the same names.
namespace compound_directory
{

constexpr size_t kHeaderSize = 512;
constexpr size_t kEntrySize = 128;
constexpr uint32_t kMaxRegularSector = 0xFFFFFFFA;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kNoStream = 0xFFFFFFFF;
constexpr int kHeaderDifat = 109;
constexpr BYTE kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// Entry fields.
constexpr size_t kNameLength = 0x40;
constexpr size_t kType = 0x42;
constexpr size_t kColour = 0x43;
constexpr size_t kLeft = 0x44;
constexpr size_t kRight = 0x48;
constexpr size_t kChild = 0x4C;
constexpr BYTE kStorage = 1;
constexpr BYTE kStream = 2;
constexpr BYTE kRoot = 5;
constexpr BYTE kRed = 0;
constexpr BYTE kBlack = 1;

uint16_t Get16(const BYTE* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t Get32(const BYTE* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

void Put32(BYTE* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<BYTE>(v >> (8 * i));
}

uint16_t Upper(uint16_t u)
{
    // Surrogate halves stay as they are; a letter whose upper case lies
    // outside the basic plane keeps its own unit.
    if (u >= 0xD800 && u <= 0xDFFF)
        return u;
    const char32_t upper = QChar::toUpper(static_cast<char32_t>(u));
    return upper <= 0xFFFF ? static_cast<uint16_t>(upper) : u;
}

class CDirectory
{
public:
    CDirectory(BYTE* pFile, size_t nSize) : m_pFile(pFile), m_nSize(nSize) {}

    bool Read()
    {
        if (m_nSize < kHeaderSize || std::memcmp(m_pFile, kSignature, sizeof kSignature) != 0)
            return false;
        const uint16_t nShift = Get16(m_pFile + 0x1E);
        if (nShift != 9 && nShift != 12)
            return false;
        m_nSectorSize = size_t{1} << nShift;
        if (m_nSize < m_nSectorSize)
            return false;
        // Whole sectors after the header's own.
        m_nSectors = m_nSize / m_nSectorSize - 1;
        return ReadFat() && ReadDirectoryChain();
    }

    size_t Count() const { return m_entries.size(); }
    BYTE* Entry(uint32_t id) const { return m_entries[id]; }

private:
    bool ValidSector(uint32_t s) const { return s <= kMaxRegularSector && s < m_nSectors; }
    BYTE* Sector(uint32_t s) const { return m_pFile + (static_cast<size_t>(s) + 1) * m_nSectorSize; }

    bool ReadFat()
    {
        const uint32_t nFatSectors = Get32(m_pFile + 0x2C);
        if (nFatSectors > m_nSectors)
            return false;
        const size_t nPerSector = m_nSectorSize / 4;
        std::vector<uint32_t> fatSectors;
        fatSectors.reserve(nFatSectors);
        for (int i = 0; i < kHeaderDifat && fatSectors.size() < nFatSectors; ++i)
            fatSectors.push_back(Get32(m_pFile + 0x4C + 4 * static_cast<size_t>(i)));
        // The rest of the list is in a chain of its own, each sector's last
        // number leading to the next one.
        uint32_t next = Get32(m_pFile + 0x44);
        const uint32_t nDifatSectors = Get32(m_pFile + 0x48);
        for (uint32_t n = 0; fatSectors.size() < nFatSectors; ++n)
        {
            if (n >= nDifatSectors || !ValidSector(next))
                return false;
            const BYTE* p = Sector(next);
            for (size_t i = 0; i + 1 < nPerSector && fatSectors.size() < nFatSectors; ++i)
                fatSectors.push_back(Get32(p + 4 * i));
            next = Get32(p + 4 * (nPerSector - 1));
        }
        for (uint32_t s : fatSectors)
        {
            if (!ValidSector(s))
                return false;
        }
        m_fatSectors = std::move(fatSectors);
        return true;
    }

    bool Next(uint32_t s, uint32_t& next) const
    {
        const size_t nPerSector = m_nSectorSize / 4;
        const size_t nAt = s / nPerSector;
        if (nAt >= m_fatSectors.size())
            return false;
        next = Get32(Sector(m_fatSectors[nAt]) + 4 * (s % nPerSector));
        return true;
    }

    bool ReadDirectoryChain()
    {
        const size_t nPerSector = m_nSectorSize / kEntrySize;
        std::vector<bool> seen(m_nSectors, false);
        uint32_t s = Get32(m_pFile + 0x30);
        while (s != kEndOfChain)
        {
            // Every sector at most once: a loop ends here.
            if (!ValidSector(s) || seen[s])
                return false;
            seen[s] = true;
            BYTE* p = Sector(s);
            for (size_t i = 0; i < nPerSector; ++i)
                m_entries.push_back(p + i * kEntrySize);
            if (!Next(s, s))
                return false;
        }
        return !m_entries.empty();
    }

    BYTE* m_pFile;
    size_t m_nSize;
    size_t m_nSectorSize = 0;
    size_t m_nSectors = 0;
    std::vector<uint32_t> m_fatSectors;
    std::vector<BYTE*> m_entries;
};

struct NewLinks
{
    uint32_t nLeft = kNoStream;
    uint32_t nRight = kNoStream;
    BYTE nColour = kBlack;
};

// The name of an entry; false when its length is not one the format allows.
bool NameOf(const BYTE* pEntry, std::vector<uint16_t>& name)
{
    const uint16_t nBytes = Get16(pEntry + kNameLength);
    if (nBytes < 2 || nBytes > 64 || nBytes % 2 != 0)
        return false;
    name.resize(nBytes / 2 - 1);
    for (size_t i = 0; i < name.size(); ++i)
        name[i] = Get16(pEntry + 2 * i);
    return true;
}

// Links sorted[lo, hi) as a balanced tree; gives its root. A subtree is cut
// in the middle, so paths differ by one node at most, and the nodes of the
// last level, when it is not full, are the red ones.
uint32_t Build(const std::vector<uint32_t>& sorted, size_t lo, size_t hi, int nDepth, int nRedDepth,
               std::vector<NewLinks>& links)
{
    if (lo >= hi)
        return kNoStream;
    const size_t mid = lo + (hi - lo) / 2;
    NewLinks& node = links[sorted[mid]];
    node.nColour = nDepth == nRedDepth ? kRed : kBlack;
    node.nLeft = Build(sorted, lo, mid, nDepth + 1, nRedDepth, links);
    node.nRight = Build(sorted, mid + 1, hi, nDepth + 1, nRedDepth, links);
    return sorted[mid];
}

} // namespace compound_directory

int CompareCompoundNames(const uint16_t* pA, size_t nA, const uint16_t* pB, size_t nB)
{
    using namespace compound_directory;
    if (nA != nB)
        return nA < nB ? -1 : 1;
    for (size_t i = 0; i < nA; ++i)
    {
        const uint16_t a = Upper(pA[i]);
        const uint16_t b = Upper(pB[i]);
        if (a != b)
            return a < b ? -1 : 1;
    }
    return 0;
}

bool BalanceCompoundDirectory(BYTE* pFile, size_t nSize)
{
    using namespace compound_directory;
    if (pFile == nullptr)
        return false;
    CDirectory dir(pFile, nSize);
    if (!dir.Read() || dir.Entry(0)[kType] != kRoot)
        return false;
    const size_t nCount = dir.Count();
    std::vector<NewLinks> links(nCount);
    std::vector<uint32_t> newChild(nCount, kNoStream);
    std::vector<bool> reached(nCount, false);
    reached[0] = true;
    std::vector<std::vector<uint16_t>> names(nCount);
    // Storages still to do; each entry is reached once, so this ends.
    std::vector<uint32_t> storages{0};
    std::vector<uint32_t> children;
    std::vector<uint32_t> stack;
    while (!storages.empty())
    {
        const uint32_t nStorage = storages.back();
        storages.pop_back();
        children.clear();
        stack.clear();
        const uint32_t nFirst = Get32(dir.Entry(nStorage) + kChild);
        if (nFirst != kNoStream)
            stack.push_back(nFirst);
        while (!stack.empty())
        {
            const uint32_t id = stack.back();
            stack.pop_back();
            if (id >= nCount || reached[id])
                return false;
            reached[id] = true;
            const BYTE* pEntry = dir.Entry(id);
            if ((pEntry[kType] != kStorage && pEntry[kType] != kStream) || !NameOf(pEntry, names[id]))
                return false;
            children.push_back(id);
            if (pEntry[kType] == kStorage)
                storages.push_back(id);
            for (size_t field : {kLeft, kRight})
            {
                const uint32_t next = Get32(pEntry + field);
                if (next != kNoStream)
                    stack.push_back(next);
            }
        }
        std::stable_sort(children.begin(), children.end(), [&](uint32_t a, uint32_t b) {
            return CompareCompoundNames(names[a].data(), names[a].size(), names[b].data(), names[b].size()) < 0;
        });
        const size_t n = children.size();
        // A full tree (n + 1 a power of two) is all black; otherwise the
        // deepest level is red.
        const int nRedDepth = std::has_single_bit(n + 1) ? -1 : std::bit_width(n) - 1;
        newChild[nStorage] = Build(children, 0, n, 0, nRedDepth, links);
    }
    // Only a directory read whole is changed.
    for (size_t id = 0; id < nCount; ++id)
    {
        if (!reached[id])
            continue;
        BYTE* pEntry = dir.Entry(static_cast<uint32_t>(id));
        Put32(pEntry + kLeft, links[id].nLeft);
        Put32(pEntry + kRight, links[id].nRight);
        pEntry[kColour] = links[id].nColour;
        if (pEntry[kType] != kStream)
            Put32(pEntry + kChild, newChild[id]);
    }
    return true;
}
