/*
 * Turns chosen page elements into one byte block and back into linked elements, and builds the
 * selection's plain text. Writing picks the top elements in page order, then puts a count and one
 * recursive group per element, the record fields telling the reader whether more records follow.
 * Coming back takes three steps in a fixed order: read the bytes into a flat list of entries,
 * resolve old numbers into entry indexes and refuse loops, then attach real pointers. The steps
 * share the entry list, where an index of -1 means none. Writer and reader walk the same layout,
 * so a change to one needs the same change in the other.
 */
#include "views/editing/ClipboardFormat.h"

#include "document/OlvoPage.h"
#include "framework/core/Exceptions.h"
#include "model/element/ObjectData.h"
#include "model/element/OlvoObject.h"

#include <cstddef>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

namespace
{

// Takes a snapshot of the page's list, so the callers walk a vector instead of the live links. The
// object count only sizes the reservation; a negative one is raised to 0 because the cast to
// size_t would make it huge.
std::vector<COlvoObject*> PageChain(const COlvoPage& page)
{
    std::vector<COlvoObject*> chain;
    chain.reserve(static_cast<size_t>(std::max(0, page.GetObjectCount())));
    for (COlvoObject* p = page.GetFirstObject(); p != nullptr; p = p->GetNext())
        chain.push_back(p);
    return chain;
}

// The elements each element owns, in page order.
std::unordered_map<const COlvoObject*, std::vector<COlvoObject*>> OwnedLists(const std::vector<COlvoObject*>& chain)
{
    // Built in one pass, so that finding what a factor line owns needs no new walk of the page. An
    // element that owns nothing has no entry here, which is why the users call find and not
    // operator[].
    std::unordered_map<const COlvoObject*, std::vector<COlvoObject*>> owned;
    for (COlvoObject* p : chain)
    {
        if (p->GetOwner() != nullptr)
            owned[p->GetOwner()].push_back(p);
    }
    return owned;
}

bool IsFactorLineKind(const COlvoObject& e)
{
    return e.GetType() == ElementKind::FactorLine;
}

// ---- writing

class CBlockWriter
{
public:
    // The owned lists are made once from the whole page, not from the selection: a factor line
    // takes its visible owned elements along even when they are not selected themselves.
    CBlockWriter(COlvoPage& page, std::vector<BYTE>& out) : m_out(out), m_owned(OwnedLists(PageChain(page))) {}

    // A group of the count: no siblings, its children with it.
    void TopGroup(COlvoObject& e) { Group(e, 0, true, true); }

private:
    // Copies bytes instead of writing through a DWORD pointer, since the single flag bytes between
    // groups can leave a record at an unaligned address.
    static void Patch(BYTE* pRecord, size_t nOffset, DWORD dwValue) { std::memcpy(pRecord + nOffset, &dwValue, 4); }

    // The element's image; answers where its record starts.
    size_t Record(COlvoObject& e)
    {
        // Answers an offset and not a pointer, because the resize for a later record may move the
        // buffer. A save that writes another size than announced would shift everything after it,
        // so it ends the copy.
        const size_t nSize = e.GetSaveToMemorySize();
        const size_t nAt = m_out.size();
        m_out.resize(nAt + nSize);
        if (e.SaveToMemory(m_out.data() + nAt) != nSize)
            AfxThrowArchiveException(CArchiveException::generic);
        return nAt;
    }

    // Writes the head record, the later members of its combination, for a factor line its owned
    // groups, and last its children. A factor line F that owns G and has child C becomes F, 1, G,
    // 0, C. Owned groups go without their children; their saved tree numbers stay as they are and
    // are matched up again in ResolveElementBlock.
    void Group(COlvoObject& e, int nDepth, bool bWithChildren, bool bTop)
    {
        // The reader has the same limit and counts depth the same way, so no block is written that
        // it would refuse for its depth. It also stops factor lines that own each other in a ring.
        if (nDepth > kMaxElementBlockDepth)
            AfxThrowArchiveException(CArchiveException::generic);
        const size_t nHead = Record(e);
        if (bTop)
        {
            // The reader takes the number of top groups from the count, so sibling numbers left
            // here would only point at elements outside the group.
            Patch(m_out.data() + nHead, offsetof(ObjectData, ElderID), 0);
            Patch(m_out.data() + nHead, offsetof(ObjectData, YoungerID), 0);
        }
        // The later members of the combination, each record saying whether
        // another follows.
        std::unordered_set<const COlvoObject*> members{&e};
        size_t nRecord = nHead;
        // The set holds the head from the start, so a combination that loops back ends at the
        // first repeat instead of running on.
        for (COlvoObject* p = e.m_pCombineNext; p != nullptr && members.insert(p).second; p = p->m_pCombineNext)
        {
            Patch(m_out.data() + nRecord, offsetof(ObjectData, CombineNextID), NonZeroId(*p));
            nRecord = Record(*p);
        }
        // Ends the run for the reader, which goes on reading members while this field is not 0. It
        // is also needed when the loop above stopped at a repeat, where the saved number would
        // still promise another record.
        Patch(m_out.data() + nRecord, offsetof(ObjectData, CombineNextID), 0);

        if (IsFactorLineKind(e))
        {
            const auto it = m_owned.find(&e);
            if (it != m_owned.end())
            {
                // Copied: a nested group may reach the list again.
                const std::vector<COlvoObject*> owned = it->second;
                for (COlvoObject* p : owned)
                {
                    // An invisible element is left out, and one that owns itself would otherwise
                    // be written again inside itself.
                    if (!p->IsVisible() || p == &e)
                        continue;
                    m_out.push_back(1);
                    Group(*p, nDepth + 1, false, false);
                }
            }
            // Written even when nothing is owned, since the reader expects a flag after every
            // factor line's combination.
            m_out.push_back(0);
        }

        if (!bWithChildren)
            return;
        COlvoObject* pChild = e.GetChild();
        // Goes into the head's record and not the last member's: the reader looks at the head's
        // ChildID to decide whether a child group follows.
        Patch(m_out.data() + nHead, offsetof(ObjectData, ChildID), pChild != nullptr ? NonZeroId(*pChild) : 0);
        std::unordered_set<const COlvoObject*> siblings;
        for (COlvoObject* c = pChild; c != nullptr; c = c->GetYounger())
        {
            // A repeated sibling gives up the whole block, unlike a looping combination, which is
            // just cut short.
            if (!siblings.insert(c).second)
                AfxThrowArchiveException(CArchiveException::generic);
            const size_t nChild = m_out.size();
            Group(*c, nDepth + 1, true, false);
            COlvoObject* pNext = c->GetYounger();
            // Done after the child's group because its record does not exist before. The offset
            // was kept in nChild, as the group may have added many records behind it. With
            // children A and B, A gets B's number and B gets 0, which ends the reader's loop.
            Patch(m_out.data() + nChild, offsetof(ObjectData, YoungerID), pNext != nullptr ? NonZeroId(*pNext) : 0);
        }
    }

    // A number that says "another follows": every element on a page has one.
    static DWORD NonZeroId(const COlvoObject& e)
    {
        // A 0 would read as the end of a list while more records follow, and the reader would take
        // those for something else.
        const DWORD dwId = e.GetID();
        if (dwId == 0)
            AfxThrowArchiveException(CArchiveException::generic);
        return dwId;
    }

    std::vector<BYTE>& m_out;
    std::unordered_map<const COlvoObject*, std::vector<COlvoObject*>> m_owned;
};

// ---- reading

class CBlockReader
{
public:
    // Keeps references to the settings and the entry list and a bare pointer to the bytes, so all
    // three must outlive the reader.
    CBlockReader(const BYTE* p, size_t n, const ElementBlockSettings& settings, CElementBlock& out)
        : m_p(p), m_n(n), m_settings(settings), m_out(out)
    {
    }

    void Read()
    {
        DWORD nCount = 0;
        Get(&nCount, sizeof nCount);
        // Every group is at least one record.
        if (nCount > Remaining() / sizeof(ObjectData))
            Damaged();
        for (DWORD i = 0; i < nCount; ++i)
            Group(0, true, true, false, -1, -1);
    }

private:
    [[noreturn]] static void Damaged() { AfxThrowArchiveException(CArchiveException::generic); }
    size_t Remaining() const { return m_n - m_nPos; }
    void Get(void* p, size_t n)
    {
        // Compares with what remains instead of adding to the position, so a large n cannot wrap
        // round. The position thus stays at or below the size, which Remaining relies on.
        if (n > Remaining())
            Damaged();
        std::memcpy(p, m_p + m_nPos, n);
        m_nPos += n;
    }

    int Record()
    {
        auto pElement = std::make_unique<COlvoObject>(0, m_settings.pStyleTable, m_settings.nCardChars,
                                                      m_settings.nCardLines, COlvoObject::DefaultHandleSize);
        // The element reports how many bytes it used, and the next record or flag is expected
        // right after them.
        m_nPos += pElement->LoadFromMemory(m_p + m_nPos, Remaining(), m_settings.pView);
        // A kind no element has (an island is a card that heads one) is not ours.
        const LONG nKind = pElement->m_ObjectData.Type;
        if (nKind < ElementKind::First || nKind > ElementKind::Last || nKind == ElementKind::Island)
            Damaged();
        CElementBlock::Entry entry;
        entry.dwOldId = pElement->m_ObjectData.ID;
        entry.pElement = std::move(pElement);
        m_out.entries.push_back(std::move(entry));
        // The index is the entry's lasting name: later records can move the entries, so a
        // reference to one must not be kept across another call of Record.
        return static_cast<int>(m_out.entries.size() - 1);
    }

    const ObjectData& Data(int i) const { return m_out.entries[static_cast<size_t>(i)].pElement->m_ObjectData; }

    // Mirrors the writer's Group step by step and answers the head's index, which the caller needs
    // as the elder of the next sibling. Parents and elders therefore always have lower indexes
    // than the entries that name them.
    int Group(int nDepth, bool bWithChildren, bool bTop, bool bOwned, int nParent, int nElder)
    {
        if (nDepth > kMaxElementBlockDepth)
            Damaged();
        const int nHead = Record();
        {
            CElementBlock::Entry& head = m_out.entries[static_cast<size_t>(nHead)];
            head.bTop = bTop;
            head.bOwned = bOwned;
            head.nParent = nParent;
            head.nElder = nElder;
        }
        // Each member notes the one before it: a head at 0 with two members gives entry 1 the
        // previous 0 and entry 2 the previous 1.
        for (int nPrev = nHead; Data(nPrev).CombineNextID != 0;)
        {
            const int nMember = Record();
            m_out.entries[static_cast<size_t>(nMember)].nCombinePrev = nPrev;
            nPrev = nMember;
        }
        if (IsFactorLineKind(*m_out.entries[static_cast<size_t>(nHead)].pElement))
        {
            for (;;)
            {
                BYTE flag = 0;
                Get(&flag, 1);
                if (flag == 0)
                    break;
                // Any other value means the reading is out of step with the records, so nothing
                // after it could be trusted.
                if (flag != 1)
                    Damaged();
                // Owned groups get no parent or elder from the structure; theirs are found by
                // number in ResolveElementBlock.
                Group(nDepth + 1, false, false, true, -1, -1);
            }
        }
        if (bWithChildren && Data(nHead).ChildID != 0)
        {
            // If head 0 has a first child at 1, which has its own child at 2, the second child
            // lands at 3 and gets elder 1, not 2, because Group answers the head of the sibling's
            // group.
            int nChildElder = -1;
            do
                nChildElder = Group(nDepth + 1, true, false, false, nHead, nChildElder);
            while (Data(nChildElder).YoungerID != 0);
        }
        return nHead;
    }

    const BYTE* m_p;
    size_t m_n;
    size_t m_nPos = 0;
    const ElementBlockSettings& m_settings;
    CElementBlock& m_out;
};

// ---- links

// Whether following next from any node ever comes back to a node of its own
// walk (each node has at most one next).
bool HasChainCycle(const std::vector<int>& next)
{
    // 0 not seen, 1 on the walk being made, 2 known to end.
    std::vector<char> state(next.size(), 0);
    // Each node is walked once, as a walk stops at nodes known to end. With next {1, 2, 1} the
    // walk 0, 1, 2 returns to 1, still marked 1, so there is a cycle. With {1, -1, 1} the walk
    // from 2 meets 1 marked 2, which is only a join.
    std::vector<int> walk;
    for (size_t start = 0; start < next.size(); ++start)
    {
        walk.clear();
        int i = static_cast<int>(start);
        while (i >= 0 && state[static_cast<size_t>(i)] == 0)
        {
            state[static_cast<size_t>(i)] = 1;
            walk.push_back(i);
            i = next[static_cast<size_t>(i)];
        }
        if (i >= 0 && state[static_cast<size_t>(i)] == 1)
            return true;
        for (int j : walk)
            state[static_cast<size_t>(j)] = 2;
    }
    return false;
}

// Whether going down by first child and across by younger sibling can come
// back to an element already on the way.
bool HasDescentCycle(const std::vector<int>& child, const std::vector<int>& younger)
{
    // Needed besides the single-chain checks, since two harmless chains can form a loop together:
    // with child {1, -1} and younger {-1, 0}, 0 goes down to 1 and 1 goes across to 0. Reaching a
    // finished node (2) by a second way is no cycle.
    std::vector<char> state(child.size(), 0);
    for (size_t start = 0; start < child.size(); ++start)
    {
        if (state[start] != 0)
            continue;
        // Depth-first with an explicit stack: (node, next edge to try).
        std::vector<std::pair<int, int>> stack{{static_cast<int>(start), 0}};
        state[start] = 1;
        while (!stack.empty())
        {
            auto& [node, edge] = stack.back();
            if (edge == 2)
            {
                state[static_cast<size_t>(node)] = 2;
                stack.pop_back();
                continue;
            }
            const int to = edge == 0 ? child[static_cast<size_t>(node)] : younger[static_cast<size_t>(node)];
            // Must come before the emplace_back below, which may move the stack and leave node and
            // edge dangling.
            ++edge;
            if (to < 0)
                continue;
            if (state[static_cast<size_t>(to)] == 1)
                return true;
            if (state[static_cast<size_t>(to)] == 0)
            {
                state[static_cast<size_t>(to)] = 1;
                stack.emplace_back(to, 0);
            }
        }
    }
    return false;
}

// ---- text

void AppendLine(CString& text, const CString& line, int nTabs, bool& bWritten)
{
    if (line.IsEmpty())
        return;
    // The break goes before every line but the first, so the text has no trailing break, and empty
    // elements leave no blank lines.
    if (bWritten)
        text += "\r\n";
    for (int i = 0; i < nTabs; ++i)
        text += '\t';
    text += line;
    bWritten = true;
}

CString TrimmedText(COlvoObject& e)
{
    // Trimmed so that an element holding just white space counts as empty in AppendLine.
    CString text = e.IsTable(true) ? CString(e.GetTableText()) : CString(e.GetText(false));
    text.Trim();
    return text;
}

class CTextWriter
{
public:
    explicit CTextWriter(const std::vector<COlvoObject*>& chain) : m_owned(OwnedLists(chain)) {}

    // Writes the element without a tab, then grid cells at one tab, what a factor line owns at
    // none, and children from one tab on, one more for each level.
    void Element(COlvoObject& e)
    {
        AppendLine(m_text, TrimmedText(e), 0, m_bWritten);
        if (e.IsGrid(true))
        {
            // The outer cells clockwise from the top-left.
            static const int kOrder[] = {0, 1, 2, 5, 8, 7, 6, 3};
            for (int i : kOrder)
            {
                if (COlvoObject* pCell = e.GetGridCell(i))
                    AppendLine(m_text, TrimmedText(*pCell), 1, m_bWritten);
            }
        }
        if (IsFactorLineKind(e))
            Owned(e, 0, 0);
        Children(e, 1, 0);
    }

    const CString& Text() const { return m_text; }

private:
    void Children(COlvoObject& e, int nTabs, int nDepth)
    {
        if (nDepth > kMaxElementBlockDepth)
            return;
        std::unordered_set<const COlvoObject*> seen;
        // The set ends a sibling list that loops; here the text is simply cut off, where the block
        // writer throws.
        for (COlvoObject* c = e.GetChild(); c != nullptr && seen.insert(c).second; c = c->GetYounger())
        {
            if (!c->IsVisible())
                continue;
            AppendLine(m_text, TrimmedText(*c), nTabs, m_bWritten);
            Children(*c, nTabs + 1, nDepth + 1);
        }
    }

    // What a factor line owns, its own elements at nTabs, what an owned
    // factor line owns one tab further.
    void Owned(COlvoObject& line, int nTabs, int nDepth)
    {
        if (nDepth > kMaxElementBlockDepth)
            return;
        const auto it = m_owned.find(&line);
        if (it == m_owned.end())
            return;
        for (COlvoObject* p : it->second)
        {
            if (!p->IsVisible() || p == &line)
                continue;
            AppendLine(m_text, TrimmedText(*p), nTabs, m_bWritten);
            if (IsFactorLineKind(*p))
                Owned(*p, nTabs + 1, nDepth + 1);
        }
    }

    std::unordered_map<const COlvoObject*, std::vector<COlvoObject*>> m_owned;
    CString m_text;
    bool m_bWritten = false;
};

} // namespace

// Gives the heads of the groups to write. Later members of a combination already taken are passed
// over, because the writer puts them behind the element they follow; the set also ends a looping
// combination.
std::vector<COlvoObject*> GetCopiedElements(COlvoPage& page)
{
    std::vector<COlvoObject*> copied;
    std::unordered_set<const COlvoObject*> taken;
    for (COlvoObject* p : PageChain(page))
    {
        if (!p->IsSelected() || p->IsInSelectedContainer() || p->GetType() == ElementKind::ManHours ||
            taken.count(p) != 0)
            continue;
        copied.push_back(p);
        // The later members go with it.
        for (COlvoObject* m = p; m != nullptr && taken.insert(m).second; m = m->m_pCombineNext)
        {
        }
    }
    return copied;
}

std::vector<BYTE> WriteElementBlock(COlvoPage& page, const std::vector<COlvoObject*>& copied)
{
    // The block starts with the count of top groups. With nothing copied it is just four zero
    // bytes, while an empty vector means that an element could not be written.
    std::vector<BYTE> out(sizeof(DWORD), 0);
    const DWORD nCount = static_cast<DWORD>(copied.size());
    std::memcpy(out.data(), &nCount, sizeof nCount);
    CBlockWriter writer(page, out);
    try
    {
        for (COlvoObject* p : copied)
            writer.TopGroup(*p);
    }
    catch (CArchiveException* e)
    {
        e->Delete();
        return {};
    }
    return out;
}

// Walks the selection itself and not the result of GetCopiedElements, so ManHours elements and
// each selected member of a combination are asked for their text too.
CString MakeSelectionText(COlvoPage& page)
{
    const std::vector<COlvoObject*> chain = PageChain(page);
    CTextWriter writer(chain);
    for (COlvoObject* p : chain)
    {
        if (p->IsSelected() && !p->IsInSelectedContainer())
            writer.Element(*p);
    }
    return writer.Text();
}

// Answers false for a null pointer or a broken block and then leaves no entries, so a half-read
// block is not seen by the caller. Bytes after the last group are not looked at.
bool ReadElementBlock(const BYTE* pData, size_t nSize, const ElementBlockSettings& settings, CElementBlock& out)
{
    out.entries.clear();
    if (pData == nullptr)
        return false;
    try
    {
        CBlockReader(pData, nSize, settings, out).Read();
        return true;
    }
    catch (CException* e)
    {
        e->Delete();
    }
    out.entries.clear();
    return false;
}

// Works on indexes only and sets no pointers, so a refused block has linked nothing yet. Entries
// to leave out must be marked bDropped before the call.
bool ResolveElementBlock(CElementBlock& block)
{
    auto& entries = block.entries;
    const size_t n = entries.size();
    // A dropped element takes its descendants with it (parents come first).
    for (auto& e : entries)
    {
        if (e.nParent >= 0 && entries[static_cast<size_t>(e.nParent)].bDropped)
            e.bDropped = true;
    }
    // The first entry with each number, as a walk of the page would find.
    std::unordered_map<DWORD, int> byId;
    for (size_t i = 0; i < n; ++i)
    {
        // emplace keeps the first of equal numbers: with 7, 9, 7 the number 7 means entry 0.
        if (!entries[i].bDropped && entries[i].dwOldId != 0)
            byId.emplace(entries[i].dwOldId, static_cast<int>(i));
    }
    // A number that is 0, dropped or not in the block gives -1, so a tie to an element that was
    // not copied is cut.
    auto find = [&](DWORD dwId) {
        const auto it = byId.find(dwId);
        return dwId != 0 && it != byId.end() ? it->second : -1;
    };

    std::vector<int> owner(n, -1), parent(n, -1), child(n, -1), elder(n, -1), younger(n, -1), borrowed(n, -1);
    for (size_t i = 0; i < n; ++i)
    {
        auto& e = entries[i];
        e.nOwner = e.nLinkFrom = e.nLinkTo = e.nBorrowed = -1;
        // Resetting inside this loop is fine because parents and elders come first: an entry's
        // child and younger are filled in by later entries, after its own reset.
        e.nTreeParent = e.nTreeChild = e.nTreeElder = e.nTreeYounger = -1;
        if (e.bDropped)
            continue;
        const ObjectData& d = e.pElement->m_ObjectData;
        if (e.pElement->IsLinkableLine(true))
        {
            const int nFrom = find(d.Property.Figure.LinkFromID);
            const int nTo = find(d.Property.Figure.LinkToID);
            // A line linked to itself just loses the link. An element that owns or borrows itself
            // is not spared this way and fails the cycle checks below.
            e.nLinkFrom = nFrom != static_cast<int>(i) ? nFrom : -1;
            e.nLinkTo = nTo != static_cast<int>(i) ? nTo : -1;
        }
        e.nOwner = find(d.OwnerID);
        e.nBorrowed = find(d.BorrowedObjectID);
        // The tree by the block's structure; a dropped elder is skipped.
        if (e.nParent >= 0)
        {
            e.nTreeParent = e.nParent;
            // With children 1, 2 and 3 of which 2 is dropped, 3 steps back to 1 and the two become
            // neighbours. If 1 is dropped as well, 3 becomes the parent's first child.
            int nElder = e.nElder;
            while (nElder >= 0 && entries[static_cast<size_t>(nElder)].bDropped)
                nElder = entries[static_cast<size_t>(nElder)].nElder;
            e.nTreeElder = nElder;
            if (nElder >= 0)
                entries[static_cast<size_t>(nElder)].nTreeYounger = static_cast<int>(i);
            else
                entries[static_cast<size_t>(e.nParent)].nTreeChild = static_cast<int>(i);
        }
    }
    // The tree of the elements a factor line owns, by number.
    for (size_t i = 0; i < n; ++i)
    {
        auto& e = entries[i];
        if (e.bDropped || e.nOwner < 0 || !IsFactorLineKind(*entries[static_cast<size_t>(e.nOwner)].pElement))
            continue;
        // Must run after the loop above, whose result it replaces: owned groups were written
        // without their children, so only the saved numbers know their tree.
        const ObjectData& d = e.pElement->m_ObjectData;
        e.nTreeParent = find(d.ParentID);
        e.nTreeChild = find(d.ChildID);
        e.nTreeElder = find(d.ElderID);
        e.nTreeYounger = find(d.YoungerID);
    }
    for (size_t i = 0; i < n; ++i)
    {
        const auto& e = entries[i];
        owner[i] = e.nOwner;
        parent[i] = e.nTreeParent;
        child[i] = e.nTreeChild;
        elder[i] = e.nTreeElder;
        younger[i] = e.nTreeYounger;
        borrowed[i] = e.nBorrowed;
    }
    // Owner, parent, elder, younger and borrowed each lead to at most one entry, so a chain check
    // is enough; child and younger branch and need the descent check. Any loop refuses the block,
    // as later walks along these links might not end.
    return !HasChainCycle(owner) && !HasChainCycle(parent) && !HasChainCycle(elder) && !HasChainCycle(younger) &&
           !HasChainCycle(borrowed) && !HasDescentCycle(child, younger);
}

// Needs the indexes ResolveElementBlock has set and its answer true. Pointers and saved numbers
// are set together so that they agree; the numbers are read from the linked elements at this
// moment, so an element renumbered afterwards would leave them stale.
void AttachElementBlock(CElementBlock& block)
{
    auto& entries = block.entries;
    auto at = [&](int i) -> COlvoObject* {
        return i >= 0 && !entries[static_cast<size_t>(i)].bDropped ? entries[static_cast<size_t>(i)].pElement.get()
                                                                   : nullptr;
    };
    for (auto& entry : entries)
    {
        if (entry.bDropped)
            continue;
        COlvoObject& e = *entry.pElement;
        ObjectData& d = e.m_ObjectData;
        e.m_pParent = at(entry.nTreeParent);
        e.m_pChild = at(entry.nTreeChild);
        e.m_pElder = at(entry.nTreeElder);
        e.m_pYounger = at(entry.nTreeYounger);
        d.ParentID = COlvoObject::GetIDOf(e.m_pParent);
        d.ChildID = COlvoObject::GetIDOf(e.m_pChild);
        d.ElderID = COlvoObject::GetIDOf(e.m_pElder);
        d.YoungerID = COlvoObject::GetIDOf(e.m_pYounger);
        e.m_pOwner = at(entry.nOwner);
        d.OwnerID = COlvoObject::GetIDOf(e.m_pOwner);
        e.m_pBorrowed = at(entry.nBorrowed);
        d.BorrowedObjectID = COlvoObject::GetIDOf(e.m_pBorrowed);
        // Clears what the record brought along, so that the last loop builds the combinations from
        // nothing.
        e.m_pCombineHead = e.m_pCombineNext = e.m_pCombinePrev = nullptr;
        d.CombineNextID = 0;
        if (e.IsLinkableLine(true))
        {
            e.SetLinkFromObject(at(entry.nLinkFrom));
            e.SetLinkToObject(at(entry.nLinkTo));
        }
    }
    // A nine-cell frame goes into its owner's cell.
    for (auto& entry : entries)
    {
        COlvoObject* pOwner = at(entry.nOwner);
        if (entry.bDropped || pOwner == nullptr || !entry.pElement->IsGrid(true) || !pOwner->IsGrid(true))
            continue;
        // Level comes from the block's bytes and so is checked before it serves as a cell index.
        // Cell 4, the centre, takes no frame.
        const int nCell = entry.pElement->m_ObjectData.Level;
        if (nCell >= 0 && nCell < COlvoObject::GridCellCount && nCell != 4)
            pOwner->PutObjectInGridCell(nCell, entry.pElement.get());
    }
    // Combinations last: a combined element links nothing.
    for (size_t i = 0; i < entries.size(); ++i)
    {
        // Steps back over dropped members: with 0, 1, 2 combined and 1 dropped, 2 joins 0. If the
        // head 0 is dropped instead, 1 finds no predecessor and heads what is left.
        int nPrev = entries[i].nCombinePrev;
        while (nPrev >= 0 && entries[static_cast<size_t>(nPrev)].bDropped)
            nPrev = entries[static_cast<size_t>(nPrev)].nCombinePrev;
        if (COlvoObject* pPrev = at(nPrev); pPrev != nullptr && !entries[i].bDropped)
            pPrev->SetCombineNext(entries[i].pElement.get());
    }
}
