// A strict check of a compound file's directory, as the most exacting
// readers make it: each storage's entries must form a red-black tree in the
// format's order (shorter name first, then the names in upper case, UTF-16
// unit by unit, strictly increasing), with a black root, no red node with a
// red child and the same number of black nodes on every path, and every
// entry in use reached exactly once. Written apart from the program's own
// writer so that the two do not share a mistake.
#pragma once

#include <QChar>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace strict_compound_tree
{

inline uint32_t Le32(const std::string& s, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(s[at + static_cast<size_t>(i)]);
    return v;
}

inline uint16_t Le16(const std::string& s, size_t at)
{
    return static_cast<uint16_t>(static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8);
}

struct Entry
{
    std::u16string name;
    int type = 0;
    int colour = 0;
    uint32_t left = 0, right = 0, child = 0;
};

class Checker
{
public:
    // Empty when the directory is a valid tree everywhere; otherwise what is
    // wrong, first fault first.
    std::string Check(const std::string& file)
    {
        if (file.size() < 512 || file.compare(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1") != 0)
            return "no compound file";
        m_file = file;
        const int shift = Le16(file, 0x1E);
        if (shift != 9 && shift != 12)
            return "sector shift";
        m_sector = size_t{1} << shift;
        m_sectors = file.size() / m_sector - 1;
        // The allocation table, from the header's list only (enough for the
        // files a test makes) and the extra list's chain.
        const uint32_t nFat = Le32(file, 0x2C);
        std::vector<uint32_t> fat;
        uint32_t difat = Le32(file, 0x44);
        for (uint32_t i = 0; i < nFat; ++i)
        {
            uint32_t s;
            if (i < 109)
                s = Le32(file, 0x4C + 4 * i);
            else
            {
                const uint32_t per = static_cast<uint32_t>(m_sector / 4 - 1);
                const uint32_t k = (i - 109) % per;
                if (difat >= m_sectors)
                    return "extra table list out of range";
                s = Le32(file, Offset(difat) + 4 * k);
                if (k == per - 1)
                    difat = Le32(file, Offset(difat) + 4 * per);
            }
            if (s >= m_sectors)
                return "table sector out of range";
            for (size_t k = 0; k < m_sector / 4; ++k)
                fat.push_back(Le32(file, Offset(s) + 4 * k));
        }
        std::set<uint32_t> seen;
        for (uint32_t s = Le32(file, 0x30); s != 0xFFFFFFFE; s = fat[s])
        {
            if (s >= m_sectors || s >= fat.size() || !seen.insert(s).second)
                return "directory chain broken";
            for (size_t k = 0; k < m_sector / 128; ++k)
            {
                const size_t at = Offset(s) + 128 * k;
                Entry e;
                const size_t nBytes = Le16(file, at + 0x40);
                for (size_t c = 0; c + 2 < nBytes && c < 64; c += 2)
                    e.name += static_cast<char16_t>(Le16(file, at + c));
                e.type = static_cast<unsigned char>(file[at + 0x42]);
                e.colour = static_cast<unsigned char>(file[at + 0x43]);
                e.left = Le32(file, at + 0x44);
                e.right = Le32(file, at + 0x48);
                e.child = Le32(file, at + 0x4C);
                m_entries.push_back(e);
            }
        }
        if (m_entries.empty() || m_entries[0].type != 5)
            return "no root entry";
        if (m_entries[0].left != kNone || m_entries[0].right != kNone)
            return "root entry has siblings";
        m_reached.assign(m_entries.size(), false);
        m_reached[0] = true;
        std::string error = CheckStorage(0);
        if (!error.empty())
            return error;
        for (size_t i = 0; i < m_entries.size(); ++i)
        {
            if ((m_entries[i].type == 1 || m_entries[i].type == 2) && !m_reached[i])
                return "entry " + std::to_string(i) + " is in no tree";
        }
        return std::string();
    }

    // How many entries of each storage were checked, the largest tree.
    size_t m_nLargestTree = 0;

    static int Compare(const std::u16string& a, const std::u16string& b)
    {
        if (a.size() != b.size())
            return a.size() < b.size() ? -1 : 1;
        for (size_t i = 0; i < a.size(); ++i)
        {
            const char32_t x = QChar::toUpper(static_cast<char32_t>(a[i]));
            const char32_t y = QChar::toUpper(static_cast<char32_t>(b[i]));
            if (x != y)
                return x < y ? -1 : 1;
        }
        return 0;
    }

private:
    static constexpr uint32_t kNone = 0xFFFFFFFF;

    size_t Offset(uint32_t s) const { return (static_cast<size_t>(s) + 1) * m_sector; }

    std::string CheckStorage(uint32_t storage)
    {
        const uint32_t root = m_entries[storage].child;
        if (root == kNone)
            return std::string();
        if (root >= m_entries.size())
            return "child out of range";
        if (m_entries[root].colour != 1)
            return "a tree's root is red";
        std::vector<uint32_t> inOrder;
        std::vector<uint32_t> storages;
        int blackHeight = -1;
        std::string error = Walk(root, 0, false, blackHeight, inOrder, storages);
        if (!error.empty())
            return error;
        m_nLargestTree = std::max(m_nLargestTree, inOrder.size());
        for (size_t i = 1; i < inOrder.size(); ++i)
        {
            if (Compare(m_entries[inOrder[i - 1]].name, m_entries[inOrder[i]].name) >= 0)
                return "entries out of order at " + std::to_string(inOrder[i]);
        }
        for (uint32_t s : storages)
        {
            error = CheckStorage(s);
            if (!error.empty())
                return error;
        }
        return std::string();
    }

    std::string Walk(uint32_t id, int blacks, bool parentRed, int& blackHeight, std::vector<uint32_t>& inOrder,
                     std::vector<uint32_t>& storages)
    {
        if (id == kNone)
        {
            if (blackHeight < 0)
                blackHeight = blacks;
            return blackHeight == blacks ? std::string() : "unequal black heights";
        }
        if (id >= m_entries.size())
            return "sibling out of range";
        if (m_reached[id])
            return "entry " + std::to_string(id) + " reached twice";
        m_reached[id] = true;
        const Entry& e = m_entries[id];
        if (e.type != 1 && e.type != 2)
            return "entry of type " + std::to_string(e.type) + " in a tree";
        if (e.colour != 0 && e.colour != 1)
            return "colour " + std::to_string(e.colour);
        const bool red = e.colour == 0;
        if (red && parentRed)
            return "red node with a red child";
        if (e.type == 2 && e.child != kNone)
            return "stream with children";
        std::string error = Walk(e.left, blacks + (red ? 0 : 1), red, blackHeight, inOrder, storages);
        if (!error.empty())
            return error;
        inOrder.push_back(id);
        if (e.type == 1)
            storages.push_back(id);
        return Walk(e.right, blacks + (red ? 0 : 1), red, blackHeight, inOrder, storages);
    }

    std::string m_file;
    size_t m_sector = 512;
    size_t m_sectors = 0;
    std::vector<Entry> m_entries;
    std::vector<bool> m_reached;
};

// Empty when the file's directory is valid.
inline std::string CheckCompoundTree(const std::string& file)
{
    return Checker().Check(file);
}

} // namespace strict_compound_tree
