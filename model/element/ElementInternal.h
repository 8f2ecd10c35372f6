// Small helpers the element's own source files share; not for callers.
#pragma once

#include "framework/core/Exceptions.h"
#include "framework/core/Types.h"
#include "model/element/ObjectData.h"

#include <cstdint>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class COlvoObject;
class CStyleTable;

namespace ElementInternal
{

// A wide intermediate brought back to a coordinate; only hostile records get
// near the limits.
inline LONG ToCoord(long long v)
{
    if (v > std::numeric_limits<LONG>::max())
        return std::numeric_limits<LONG>::max();
    if (v < std::numeric_limits<LONG>::min())
        return std::numeric_limits<LONG>::min();
    return static_cast<LONG>(v);
}

// Cells hold plain text frames; a table inside a cell is already unusual.
// The bound keeps a stream or image of tables in tables from exhausting the
// stack: reading one level deeper throws the archive's exception.
inline constexpr int MaxCellNesting = 8;
inline thread_local int t_nCellNesting = 0;

class CNestingGuard
{
public:
    CNestingGuard()
    {
        if (t_nCellNesting >= MaxCellNesting)
            AfxThrowArchiveException(CArchiveException::generic);
        ++t_nCellNesting;
    }
    ~CNestingGuard() { --t_nCellNesting; }
    CNestingGuard(const CNestingGuard&) = delete;
    CNestingGuard& operator=(const CNestingGuard&) = delete;
};

// The element's record as a stream or memory image carries it: its block
// sizes and a chart's holiday count promise only the pieces it holds.
ObjectData RecordAsStored(const COlvoObject& e);
// The same, made in the record given (which may be the element's own).
void MakeRecordAsStored(const COlvoObject& e, ObjectData& d);
// The element's own record made as a store writes it.
void PrepareRecordForStore(COlvoObject& e);

// Element rectangles go through zoom, tenths and shadow arithmetic in
// 32 bits; no page reaches this far, so a record beyond it is damaged.
inline constexpr LONG MaxCoordinate = 1000000;
inline bool IsRectInRange(const RECT& rc)
{
    auto in = [](LONG v) { return v >= -MaxCoordinate && v <= MaxCoordinate; };
    return in(rc.left) && in(rc.top) && in(rc.right) && in(rc.bottom);
}
// Throws the archive exception for a record whose rectangles are out of
// range.
inline void CheckRecordGeometry(const ObjectData& d)
{
    if (!IsRectInRange(d.Rect) || !IsRectInRange(d.DocumentDispPos))
        AfxThrowArchiveException(CArchiveException::generic);
}
// The record's other geometry-feeding fields (shadow and edge depths, corner
// sizes, arc ends, shape heights, margins and sizes, its block's points) held
// to what a page can hold, so that a damaged value cannot overflow the
// element's arithmetic; values real documents use are kept. With bRects the
// rectangles are held too, for readers that keep a damaged record rather
// than lose the document around it.
void HoldRecordGeometry(COlvoObject& e, bool bRects);

// No real diagram nests or chains this far; a damaged file could loop.
inline constexpr int MaxTreeWalk = 0x10000;

// One walk of a tree: each element is entered once, and no more than
// MaxTreeWalk of them, so a damaged tree whose links loop ends at once.
class CTreeWalk
{
public:
    bool Enter(const COlvoObject& e)
    {
        if (Spent())
            return false;
        // An island's few elements are kept in place; a table only for more,
        // so a load's level pass allocates nothing per element.
        if (m_table.empty())
        {
            for (size_t i = 0; i < m_nFew; ++i)
                if (m_few[i] == &e)
                    return false;
            if (m_nFew < kFew)
            {
                m_few[m_nFew++] = &e;
                return true;
            }
            m_table.assign(4 * kFew, nullptr);
            for (size_t i = 0; i < m_nFew; ++i)
                Insert(m_few[i]);
        }
        if (2 * (m_nCount + 1) > m_table.size())
            Grow();
        return Insert(&e);
    }
    bool Spent() const { return Count() >= static_cast<size_t>(MaxTreeWalk); }

private:
    static constexpr size_t kFew = 32;
    size_t Count() const { return m_table.empty() ? m_nFew : m_nCount; }

    // Open addressing in a power-of-two table kept at most half full: walks
    // enter thousands of elements, and a node allocation per element was
    // most of their time.
    bool Insert(const COlvoObject* p)
    {
        const size_t nMask = m_table.size() - 1;
        size_t i = ((reinterpret_cast<std::uintptr_t>(p) >> 4) * 0x9E3779B97F4A7C15ULL >> 20) & nMask;
        while (m_table[i] != nullptr)
        {
            if (m_table[i] == p)
                return false;
            i = (i + 1) & nMask;
        }
        m_table[i] = p;
        ++m_nCount;
        return true;
    }
    void Grow()
    {
        std::vector<const COlvoObject*> old(2 * m_table.size(), nullptr);
        old.swap(m_table);
        m_nCount = 0;
        for (const COlvoObject* p : old)
            if (p != nullptr)
                Insert(p);
    }

    const COlvoObject* m_few[kFew];
    size_t m_nFew = 0;
    std::vector<const COlvoObject*> m_table;
    size_t m_nCount = 0;
};

// What an assembly of islands (CAssembleIslands) keeps between appends.
struct CAssembly
{
    // Islands at the top of the page: each pass levels them.
    std::unordered_set<COlvoObject*> tops;
    bool bTopsKnown = false;
    // Elements alone at the top of the page are levelled when next used:
    // the levels of the passes so far, each different from the one before,
    // with counts (before each pass) of the passes that would make such an
    // element's styles depend on more than the last one.
    std::vector<int> passes;
    std::vector<size_t> extrapolatedBefore{0};
    std::vector<size_t> fontModifiedBefore{0};
    std::vector<size_t> unstyledBefore{0};
    const CStyleTable* pPassTable = nullptr;
    // How many of those passes each such element has had.
    std::unordered_map<const COlvoObject*, size_t> applied;
    // Frames cached during the assembly, by the origin they were measured at:
    // a frame below a moved card follows it instead of being measured again.
    std::unordered_map<const COlvoObject*, POINT> origins;
    // The depth of each island that took children during the assembly.
    std::unordered_map<const COlvoObject*, int> depths;
    // The top level each subtree was last levelled from, while its shape
    // has not changed since.
    std::unordered_map<const COlvoObject*, int> levelled;
    COlvoObject* pFirst = nullptr; // the page's first element, once known
    int nMaxLevel = -1;            // -1: not counted yet
};
// The assembly under way on this thread, or null.
CAssembly* ActiveAssembly();
// The element's cached frame, when it may be used as it is: during an
// assembly only one measured there, moved along with its island.
bool IsFrameCacheUsable(COlvoObject& e);
// Keeps r as the element's cached frame, measured at the origin given.
void KeepFrameCache(COlvoObject& e, const RECT& r, POINT origin);
// Gives the elements alone at the top of the page the level passes they
// were spared.
void FinishAssembledLevels(CAssembly& a);
// Clears the frames an assembly cached for e, and with bSubtree for all
// below it.
void DropAssembledFrames(COlvoObject& e, bool bSubtree);

// The members of a combination from its first on, each once.
std::vector<COlvoObject*> CombinationMembers(COlvoObject& e);
// True when a table's cell i may take the editing: its text editable, its
// content not protected (unless bProtectedCells), not covered by a merged
// block and in an ordinary column.
bool MayEditCell(COlvoObject& table, int i, bool bProtectedCells);
// The table's cells that exist, at most its entry count.
int CellCountOf(const COlvoObject& table);

} // namespace ElementInternal
