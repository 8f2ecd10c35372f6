// The five structures that join the elements of a page (drawing list, island
// tree, combination chain, owner, line ends), each held both as pointers and
// as IDs in the record, and the tree levels with the styles they select.
#include "model/element/ElementInternal.h"
#include "model/element/LevelStyles.h"
#include "model/element/OlvoObject.h"
#include "model/style/StyleTable.h"
#include "resources/Tamble/Tamble.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_set>
#include <vector>

using namespace ElementKind;

namespace
{

// No real diagram chains or nests this far; a damaged file could loop.
constexpr int MaxWalk = 0x10000;
// Recursion stays well inside the stack, and a walk of a damaged tree visits
// no more than MaxWalk elements in all.
constexpr int MaxNesting = 1000;

// These are resource string numbers. FindLevelStyle loads the first two as style names for levels
// at or below zero, and SetOwner applies the last two to factor lines by number.
enum : UINT
{
    StyleCardInIsland = 40011,
    StyleTopLevel = 40212,
    StyleBackbone = 40329,
    StyleSmallBone = 40330
};

// Colours of extrapolated levels, by level mod 4.
constexpr COLORREF LevelColours[4] = {0, 255, 255 * 65536, 128 * 256};

// Walks back to the head of the drawing list. If the links loop, it stops after MaxWalk steps and
// returns the element it stands on, so the result is never null.
COlvoObject* FirstOfList(COlvoObject* p)
{
    for (int n = 0; p->m_pPrev && n < MaxWalk; ++n)
        p = p->m_pPrev;
    return p;
}

using ElementInternal::CTreeWalk;

// Counts the generations below e: 0 for an element without children, otherwise one more than its
// deepest child. An element whose children are a leaf and an island holding one leaf gives 1 +
// max(0, 1) = 2. The guard runs from 0 to MaxNesting, so the result cannot exceed MaxNesting + 1.
int SubtreeDepth(const COlvoObject& e, int nGuard, CTreeWalk& walk)
{
    if (!e.m_pChild || nGuard > MaxNesting || !walk.Enter(e))
        return 0;
    int nDeepest = 0;
    int n = 0;
    for (const COlvoObject* c = e.m_pChild; c && n < MaxWalk && !walk.Spent(); c = c->m_pYounger, ++n)
    {
        const int d = SubtreeDepth(*c, nGuard + 1, walk);
        if (d > nDeepest)
            nDeepest = d;
    }
    return 1 + nDeepest;
}

// Numbered(d) answers the table's numbered style d, or null.
template <class Numbered>
const StyleData* FindLevelStyle(CStyleTable& table, int nLevel, bool bHasParent, StyleData& extrapolated,
                                bool& bExtrapolated, Numbered&& numbered)
{
    bExtrapolated = false;
    if (nLevel > 0)
    {
        if (const StyleEntry* p = numbered(nLevel))
            return p;
        // The highest numbered style below the level, never below level 1.
        for (int d = nLevel - 1; d >= 1; --d)
        {
            const StyleEntry* pBase = numbered(d);
            if (!pBase)
                continue;
            // The font size goes on in the step between the two styles found last. With numbered
            // styles 2 and 3 of sizes 12 and 14 and nothing above them, level 5 gets 14 + 2 * (5 -
            // 3) = 18 and the colour at index 5 % 4 = 1. If the style just below the base is
            // missing, or the base is level 1, the step is 0 and the size stays.
            const StyleEntry* pBelow = d > 1 ? numbered(d - 1) : nullptr;
            const int nSize = pBase->FontSize;
            const int nStep = pBelow ? nSize - pBelow->FontSize : 0;
            extrapolated = *pBase;
            extrapolated.FontSize = static_cast<SHORT>(nSize + nStep * (nLevel - d));
            extrapolated.TextColor = extrapolated.Foreground = LevelColours[nLevel % 4];
            // The flag goes with the style into DocumentStyle. There it makes SetOwnLevel keep
            // this font when a later pass selects a numbered style.
            extrapolated.Modified |= StyleData::ModifiedFont;
            bExtrapolated = true;
            return &extrapolated;
        }
    }
    else if (const StyleEntry* p = table.Find(OlvoLoadString(bHasParent ? StyleCardInIsland : StyleTopLevel)))
        return p;
    // Reached when a positive level has no numbered style at or below it, or when the named style
    // is not in the table. Callers test the result for null.
    return table.GetAt(0);
}

} // namespace

// The styles a level pass selects, each looked up once per pass (or once
// for all the passes a CShareLevelStyles covers): nothing changes the table
// while levels are set, and looking names up for every card was most of a
// load's level pass. Below a deep level every level above the numbered
// styles is made from the highest of them, so the numbered names are looked
// up once each too.
class CLevelStyles
{
public:
    // Answers from the cache where it can. The slot for level n is n + 1, because slots 0 and 1
    // hold the answers for levels at or below zero, without and with a parent. The returned
    // pointer belongs to the table, to this object or, past the cached range, to the caller's
    // extrapolated buffer.
    const StyleData* Level(CStyleTable& table, int nLevel, bool bHasParent, StyleData& extrapolated,
                           bool& bExtrapolated)
    {
        Use(table);
        auto numbered = [&](int d) { return Numbered(table, d); };
        // Levels at or below zero choose by the parent alone.
        const size_t nSlot = nLevel > 0 ? static_cast<size_t>(nLevel) + 1 : (bHasParent ? 1 : 0);
        // Past the cached range the style is made afresh in the caller's buffer, so the result
        // lives only as long as that buffer does.
        if (nSlot >= kSlots)
            return FindLevelStyle(table, nLevel, bHasParent, extrapolated, bExtrapolated, numbered);
        if (nSlot >= m_levels.size())
            m_levels.resize(nSlot + 1);
        // The reference is taken after the resize. It stays good during FindLevelStyle, which can
        // grow m_numbered through the callback but not m_levels.
        Answer& a = m_levels[nSlot];
        if (!a.bKnown)
        {
            StyleData made{};
            a.p = FindLevelStyle(table, nLevel, bHasParent, made, a.bExtrapolated, numbered);
            if (a.bExtrapolated)
            {
                // The made style is moved to the heap because made is a local variable, and
                // because m_levels may later grow and move its answers. The address in p outlives
                // both.
                a.pMade = std::make_unique<StyleData>(made);
                a.p = a.pMade.get();
            }
            a.bKnown = true;
        }
        bExtrapolated = a.bExtrapolated;
        return a.p;
    }
    // The table's default style, or its first entry when it names none. A null answer is
    // remembered too, so an empty result is not looked up again.
    const StyleData* Default(CStyleTable& table)
    {
        Use(table);
        if (!m_bDefaultKnown)
        {
            m_pDefault = table.FindDefault();
            if (!m_pDefault)
                m_pDefault = table.GetAt(0);
            m_bDefaultKnown = true;
        }
        return m_pDefault;
    }

private:
    // Levels are stored as 16-bit numbers; past that, no caching.
    static constexpr size_t kSlots = 0x8002;
    struct Answer
    {
        bool bKnown = false;
        bool bExtrapolated = false;
        const StyleData* p = nullptr;
        std::unique_ptr<StyleData> pMade;
    };
    // A null p with bKnown set means the table was asked and has no such style. The flag keeps
    // that apart from a number not yet asked for.
    struct NumberedAnswer
    {
        bool bKnown = false;
        const StyleEntry* p = nullptr;
    };
    // FindLevelStyle passes numbers from 1 upwards. A number past the cached range goes straight
    // to the table each time.
    const StyleEntry* Numbered(CStyleTable& table, int d)
    {
        const auto i = static_cast<size_t>(d);
        if (i >= kSlots)
            return table.FindNumbered(d);
        if (i >= m_numbered.size())
            m_numbered.resize(i + 1);
        NumberedAnswer& a = m_numbered[i];
        if (!a.bKnown)
        {
            a.p = table.FindNumbered(d);
            a.bKnown = true;
        }
        return a.p;
    }
    // Must run before any cached answer is read. Tables are told apart by address alone, so a
    // changed entry in the same table goes unnoticed while its answers are kept. m_pDefault needs
    // no clearing, as it is read only once m_bDefaultKnown is set again.
    void Use(const CStyleTable& table)
    {
        if (&table == m_pTable)
            return;
        m_levels.clear();
        m_numbered.clear();
        m_bDefaultKnown = false;
        m_pTable = &table;
    }

    const CStyleTable* m_pTable = nullptr;
    std::vector<Answer> m_levels;
    std::vector<NumberedAnswer> m_numbered;
    bool m_bDefaultKnown = false;
    const StyleData* m_pDefault = nullptr;
};

namespace
{

// Set while a CShareLevelStyles lives on this thread. When it is null, each level pass uses a
// cache of its own.
thread_local CLevelStyles* g_pSharedLevelStyles = nullptr;

// Takes everything from source, then puts back the groups that target had flagged as modified. The
// old state is copied first because the assignment overwrites it, flags included.
void MergeInto(StyleData& target, const StyleData& source)
{
    const StyleData saved = target;
    target = source;
    COlvoObject::MergeModifiedStyleGroups(target, saved);
}

// The element's own levels and the styles they select, not its children's.
void SetOwnLevel(COlvoObject& e, int nLevel, CLevelStyles& styles)
{
    // The two level numbers are set for every kind of element. Styles follow only for a card that
    // has a style table, and only if both the level style and the default style were found.
    ObjectData& data = e.m_ObjectData;
    data.Level = data.GroupingLevel = static_cast<SHORT>(nLevel);
    if (e.m_pStyleTable && e.IsCard(false))
    {
        CStyleTable& table = *e.m_pStyleTable;
        StyleData extrapolated{};
        bool bExtrapolated = false;
        const StyleData* pLevel = styles.Level(table, nLevel, e.m_pParent != nullptr, extrapolated, bExtrapolated);
        const StyleData* pDefault = styles.Default(table);
        if (pLevel && pDefault)
        {
            // Both styles are copied. The default is changed below for this one card, and the
            // cache and the table must keep their own values.
            const StyleData level = *pLevel;
            StyleData def = *pDefault;
            // A card inside an island that holds nothing itself. It keeps its TitleStyle, and its
            // outline is 1 wide whatever the level style says.
            const bool bIslandLeaf = e.m_pParent && !e.m_pChild;
            if (!bIslandLeaf)
                MergeInto(data.Property.Card.TitleStyle, level);
            // A default style without a shape takes its line style, colour and width from the
            // level. One with a shape keeps its own outline at every level.
            if (def.Shape == 0)
            {
                def.Style = level.Style;
                def.Foreground = level.Foreground;
                def.Width = bIslandLeaf ? 1 : level.Width;
            }
            MergeInto(data.DiagramStyle, def);
            // A modified font survives a numbered level, and only the style name is taken over. An
            // extrapolated level, or an unmodified font, replaces the whole document style.
            if (!bExtrapolated && (data.DocumentStyle.Modified & StyleData::ModifiedFont))
                std::memcpy(data.DocumentStyle.Name, level.Name, sizeof(level.Name));
            else
                data.DocumentStyle = level;
        }
    }
}

// Levels a subtree from the top down, one level less for each generation. Starting at 3, the
// island gets 3, its children 2 and their children 1. Elements nested deeper than MaxNesting are
// left as they were.
void SetLevelsAt(COlvoObject& e, int nLevel, int nGrouping, int nDepth, CTreeWalk& walk, CLevelStyles& styles)
{
    if (!walk.Enter(e))
        return;
    SetOwnLevel(e, nLevel, styles);
    if (nDepth < MaxNesting)
    {
        int n = 0;
        for (COlvoObject* c = e.m_pChild; c && n < MaxWalk && !walk.Spent(); c = c->m_pYounger, ++n)
            SetLevelsAt(*c, nLevel - 1, nGrouping, nDepth + 1, walk, styles);
    }
    // SetOwnLevel has just written the level into GroupingLevel as well. A card without children
    // groups nothing, so it goes back to 0.
    if (e.IsCard(false) && !e.m_pChild)
        e.m_ObjectData.GroupingLevel = 0;
}

// Changes only GroupingLevel, and only on cards that have children, counting down by one for each
// generation. Level and the styles stay as they are.
void SetGroupingLevelAt(COlvoObject& e, int nGrouping, int nDepth, CTreeWalk& walk)
{
    if (!e.IsCard(false) || !e.m_pChild || nDepth > MaxNesting || !walk.Enter(e))
        return;
    e.m_ObjectData.GroupingLevel = static_cast<SHORT>(nGrouping);
    int n = 0;
    for (COlvoObject* c = e.m_pChild; c && n < MaxWalk && !walk.Spent(); c = c->m_pYounger, ++n)
        SetGroupingLevelAt(*c, nGrouping - 1, nDepth + 1, walk);
}

using ElementInternal::CAssembly;

// An island's depth as GetMaxLevel counts it, kept for the assembly.
int AssembledDepth(CAssembly& a, const COlvoObject& e)
{
    // A childless element is answered at once and not stored, so the map holds islands only.
    if (!e.m_pChild)
        return 0;
    const auto it = a.depths.find(&e);
    if (it != a.depths.end())
        return it->second;
    CTreeWalk walk;
    const int d = SubtreeDepth(e, 0, walk);
    a.depths.emplace(&e, d);
    return d;
}

// The parent took the child: its subtree is levelled again, and the page's
// highest level follows its depth (as counted, at most MaxNesting + 1).
void NoteAppend(CAssembly& a, COlvoObject& parent, const COlvoObject& child)
{
    // The levels of the parent and of everything above it no longer match their records. The
    // child's own record stays, and LevelAssembledTop can use it to skip an island that already
    // stands at the right level.
    int n = 0;
    for (COlvoObject* p = &parent; p && n < MaxWalk; p = p->m_pParent, ++n)
        a.levelled.erase(p);
    a.tops.erase(const_cast<COlvoObject*>(&child));
    if (!parent.m_pParent)
        a.tops.insert(&parent);
    // Only these parents count in GetMaxLevel. If the parent stands inside another island, the
    // depths kept for the islands above it may be too small now, so all of them are dropped and
    // the highest level is marked unknown with -1.
    const bool bCounted =
        !parent.m_pParent && parent.IsCard(false) && !parent.TestStatusBits(ObjectData::StatusRemoved);
    if (a.nMaxLevel < 0 || !bCounted)
    {
        // Counted again by the next pass.
        a.nMaxLevel = -1;
        a.depths.clear();
        return;
    }
    // Counted from the children: the parent's own subtree is not walked again.
    int d = 0;
    // A known depth already covers the older children, so only the new child can raise it. A
    // parent of depth 1 that takes a child of depth 2 becomes max(1, 1 + 2) = 3.
    if (const auto it = a.depths.find(&parent); it != a.depths.end())
        d = it->second;
    else
    {
        n = 0;
        // The child is already linked at this point. It is passed over here and counted once
        // below, for both branches.
        for (const COlvoObject* c = parent.m_pChild; c && n < MaxWalk; c = c->m_pYounger, ++n)
            if (c != &child)
                d = std::max(d, 1 + std::min(AssembledDepth(a, *c), MaxNesting));
    }
    d = std::max(d, 1 + std::min(AssembledDepth(a, child), MaxNesting));
    a.depths[&parent] = d;
    // The child's former depth as a top-level island need not be taken out of the maximum, because
    // its parent is now at least as deep.
    a.nMaxLevel = std::max(a.nMaxLevel, d);
}

// A top-level element levelled from nLevel as a whole-page pass does it;
// what already stands at those levels is left as it is, since a pass over
// unchanged levels changes nothing.
void LevelAssembledTop(COlvoObject& x, int nLevel, CAssembly& a, CLevelStyles& styles)
{
    const auto it = a.levelled.find(&x);
    if (it != a.levelled.end() && it->second == nLevel)
        return;
    // A child island levelled from the level below, whole: only its parent
    // is new to it, which no level above zero looks at.
    auto kept = [&](const COlvoObject& c) {
        // With nLevel 3, a child island recorded at level 2 is kept. It must have children, since
        // SetOwnLevel styles a childless card differently once it has a parent.
        const auto k = a.levelled.find(&c);
        return c.m_pChild && nLevel > 1 && k != a.levelled.end() && k->second == nLevel - 1;
    };
    bool bAnyKept = false;
    int n = 0;
    for (const COlvoObject* c = x.m_pChild; c && n < MaxWalk && !bAnyKept; c = c->m_pYounger, ++n)
        bAnyKept = kept(*c);
    if (!bAnyKept)
    {
        // Nothing can be kept, so one walk levels the whole subtree and its frames are dropped
        // with it.
        CTreeWalk walk;
        SetLevelsAt(x, nLevel, nLevel, 0, walk, styles);
        ElementInternal::DropAssembledFrames(x, true);
    }
    else
    {
        // Only x itself is levelled here. It has at least one child, so the reset of GroupingLevel
        // that SetLevelsAt does for childless cards is not needed.
        SetOwnLevel(x, nLevel, styles);
        n = 0;
        for (COlvoObject* c = x.m_pChild; c && n < MaxWalk; c = c->m_pYounger, ++n)
        {
            if (kept(*c))
                continue;
            // Each child that is not kept gets a walk of its own. It starts at depth 1, so the
            // nesting limit counts from x as in a whole pass.
            CTreeWalk walk;
            SetLevelsAt(*c, nLevel - 1, nLevel, 1, walk, styles);
            ElementInternal::DropAssembledFrames(*c, true);
        }
        ElementInternal::DropAssembledFrames(x, false);
    }
    a.levelled[&x] = nLevel;
    // Its child islands now stand where a pass from the level below puts
    // them, should it take another parent's level later.
    n = 0;
    // Only direct children that are islands are recorded. Childless ones are styled by whether
    // they have a parent, so they cannot be skipped under another one.
    for (const COlvoObject* c = x.m_pChild; c && n < MaxWalk; c = c->m_pYounger, ++n)
        if (c->m_pChild)
            a.levelled[c] = nLevel - 1;
}

// The level of a pass, kept once for the elements alone at the top of the
// page, with what decides whether such an element may skip to the last.
void RecordAssembledPass(CAssembly& a, int nLevel, const CStyleTable* pTable, CLevelStyles& styles)
{
    if (!a.passes.empty() && a.passes.back() == nLevel)
        return;
    // The table of the first pass serves for all later ones. CatchUpAlone uses its shortcut only
    // for cards with this same table.
    if (a.passes.empty())
        a.pPassTable = pTable;
    bool bExtrapolated = false;
    bool bFontModified = false;
    bool bStyled = false;
    if (a.pPassTable)
    {
        CStyleTable& table = const_cast<CStyleTable&>(*a.pPassTable);
        StyleData extrapolated{};
        // Asked without a parent, because the elements these records serve stand alone at the top
        // of the page.
        const StyleData* pLevel = styles.Level(table, nLevel, false, extrapolated, bExtrapolated);
        bStyled = pLevel && styles.Default(table);
        bFontModified = pLevel && (pLevel->Modified & StyleData::ModifiedFont);
    }
    // The lists ending in Before are running counts with one entry more than passes, entry i
    // covering the passes before number i. If the second and third of three passes are
    // extrapolated, the counts rise 0, 0, 1, 2, and the difference of two entries tells how many
    // fell between them.
    a.passes.push_back(nLevel);
    a.extrapolatedBefore.push_back(a.extrapolatedBefore.back() + (bExtrapolated ? 1 : 0));
    a.fontModifiedBefore.push_back(a.fontModifiedBefore.back() + (bFontModified ? 1 : 0));
    a.unstyledBefore.push_back(a.unstyledBefore.back() + (bStyled ? 0 : 1));
}

// True when a pass merges the group of s that holds its shape from the pass
// before: a flagged frame group without a shape of its own takes the first
// shape a pass gives it.
bool KeepsEarlierShape(const StyleData& s)
{
    // MergeModifiedStyleGroups puts an outline back only when its shape is not 0. Such a style
    // therefore takes the shape of the first pass that has one and then holds on to it, so the
    // passes cannot be shortened to the last.
    return (s.Modified & StyleData::ModifiedFrame) && s.Shape == 0;
}

// Brings an element alone at the top of the page through the passes it was
// spared. Its styles after the passes are those of the last one alone
// unless a flagged frame takes an earlier pass's shape, or its font is kept
// by a pass in between (a modified font stays through a numbered level, not
// through an extrapolated one); then every pass is run, in order.
void CatchUpAlone(CAssembly& a, COlvoObject& e, CLevelStyles& styles)
{
    // An element with a parent or a child is levelled through the top-level islands instead. This
    // must therefore run before the element is linked to either.
    if (e.m_pParent || e.m_pChild)
        return;
    const auto it = a.applied.find(&e);
    const size_t nFrom = it == a.applied.end() ? 0 : it->second;
    const size_t nTo = a.passes.size();
    if (nFrom >= nTo)
        return;
    bool bLastOnly = true;
    if (e.m_pStyleTable && e.IsCard(false))
    {
        const ObjectData& d = e.m_ObjectData;
        const size_t nLast = nTo - 1;
        // Counts the spared passes without the last one, whose effect is looked at separately.
        auto count = [&](const std::vector<size_t>& before) { return before[nLast] - before[nFrom]; };
        const bool bLastExtrapolated = a.extrapolatedBefore[nTo] != a.extrapolatedBefore[nLast];
        const bool bKeptFont = (d.DocumentStyle.Modified & StyleData::ModifiedFont) != 0;
        // An extrapolated last pass replaces the font whatever came before. Otherwise a kept font
        // must not have met an extrapolated pass, and an unflagged one must not have picked up a
        // flagged font on the way.
        const bool bFontAsLast =
            bLastExtrapolated || (bKeptFont ? count(a.extrapolatedBefore) == 0 : count(a.fontModifiedBefore) == 0);
        // A pass without styles sets the levels alone.
        const size_t nUnstyled = a.unstyledBefore[nTo] - a.unstyledBefore[nFrom];
        // The shortcut needs the same table, and passes that either all had styles or all had
        // none. A mixture is run in full.
        bLastOnly = e.m_pStyleTable == a.pPassTable &&
                    (nUnstyled == nTo - nFrom || (nUnstyled == 0 && !KeepsEarlierShape(d.Property.Card.TitleStyle) &&
                                                  !KeepsEarlierShape(d.DiagramStyle) && bFontAsLast));
    }
    // With passes 2, 3 and 4 still owed, the loop runs pass 4 alone when the last decides
    // everything, else all three in order.
    for (size_t i = bLastOnly ? nTo - 1 : nFrom; i < nTo; ++i)
    {
        CTreeWalk walk;
        SetLevelsAt(e, a.passes[i], a.passes[i], 0, walk, styles);
    }
    a.applied[&e] = nTo;
}

void ReleaseEndOfBentLine(COlvoObject& e, const COlvoObject* pOld, const COlvoObject* pNew)
{
    // A released end makes the line's rectangle parent-relative again.
    if (pOld && !pNew && e.IsBentLine(true))
    {
        const CPoint off = e.GetOriginOffset();
        RECT& r = e.m_ObjectData.Rect;
        r.left += off.x;
        r.top += off.y;
        r.right += off.x;
        r.bottom += off.y;
    }
}

} // namespace

// While the element is selected as a single member it answers as if it had no combination. Passing
// bAlone as true reads the real link regardless.
COlvoObject* COlvoObject::GetCombineHead(bool bAlone) const
{
    return !bAlone && m_bSingleSelect ? nullptr : m_pCombineHead;
}

COlvoObject* COlvoObject::GetCombineNext(bool bAlone) const
{
    return !bAlone && m_bSingleSelect ? nullptr : m_pCombineNext;
}

COlvoObject* COlvoObject::GetCombineFirst()
{
    return m_pCombineHead ? m_pCombineHead : this;
}

// Follows the filtered links, so it stops at a member that is selected singly. That can be this
// element itself.
COlvoObject* COlvoObject::GetCombineLast()
{
    COlvoObject* p = this;
    for (int n = 0; p->GetCombineNext(false) && n < MaxWalk; ++n)
        p = p->GetCombineNext(false);
    return p;
}

// Reads the raw links, so single selection does not shorten the count. The element itself is not
// included.
int COlvoObject::GetCombinedCountAfter() const
{
    int nCount = 0;
    for (const COlvoObject* p = m_pCombineNext; p && nCount < MaxWalk; p = p->m_pCombineNext)
        ++nCount;
    return nCount;
}

// Goes to the head of the combination first and climbs from there, so all members of a combination
// share one root.
COlvoObject* COlvoObject::GetRoot()
{
    COlvoObject* p = m_pCombineHead ? m_pCombineHead : this;
    for (int n = 0; p->m_pParent && n < MaxWalk; ++n)
        p = p->m_pParent;
    return p;
}

// Looks at the parents of pOther only, so an element is not its own ancestor, and null gives
// false.
bool COlvoObject::IsAncestorOf(const COlvoObject* pOther) const
{
    if (!pOther)
        return false;
    int n = 0;
    for (const COlvoObject* p = pOther->m_pParent; p && n < MaxWalk; p = p->m_pParent, ++n)
        if (p == this)
            return true;
    return false;
}

bool COlvoObject::IsSameRoot(COlvoObject* pOther)
{
    return pOther && GetRoot() == pOther->GetRoot();
}

// Links both sides when pObject is given. A null, or a new neighbour, leaves the back pointer of
// the former neighbour as it is, so callers must relink that one themselves.
void COlvoObject::SetNext(COlvoObject* pObject)
{
    m_pNext = pObject;
    if (pObject)
        pObject->m_pPrev = this;
}

void COlvoObject::SetPrev(COlvoObject* pObject)
{
    m_pPrev = pObject;
    if (pObject)
        pObject->m_pNext = this;
}

// Sets the upward link alone, as pointer and as ID. The parent's child link and the sibling links
// are the business of SetChild, SetElder and SetYounger.
void COlvoObject::SetParent(COlvoObject* pObject)
{
    m_pParent = pObject;
    m_ObjectData.ParentID = GetIDOf(pObject);
}

void COlvoObject::SetChild(COlvoObject* pObject)
{
    if (!pObject)
    {
        if (m_pChild)
            m_pChild->SetParent(nullptr);
        m_pChild = nullptr;
        m_ObjectData.ChildID = 0;
        return;
    }
    // Only the first child is stored, and the others hang on it through m_pYounger. A former first
    // child is not relinked, which is why AppendChild comes here only when there is none.
    m_pChild = pObject;
    m_ObjectData.ChildID = pObject->GetID();
    pObject->SetParent(this);
}

void COlvoObject::SetElder(COlvoObject* pObject)
{
    if (!pObject)
    {
        if (m_pElder)
        {
            m_pElder->m_pYounger = nullptr;
            m_pElder->m_ObjectData.YoungerID = 0;
        }
        m_pElder = nullptr;
        m_ObjectData.ElderID = 0;
        return;
    }
    // Both neighbours are updated, pointers and IDs together, so that the record agrees with the
    // links in memory.
    m_pElder = pObject;
    m_ObjectData.ElderID = pObject->GetID();
    pObject->m_pYounger = this;
    pObject->m_ObjectData.YoungerID = GetID();
    pObject->SetParent(m_pParent);
}

void COlvoObject::SetYounger(COlvoObject* pObject)
{
    if (!pObject)
    {
        if (m_pYounger)
        {
            m_pYounger->m_pElder = nullptr;
            m_pYounger->m_ObjectData.ElderID = 0;
        }
        m_pYounger = nullptr;
        m_ObjectData.YoungerID = 0;
        return;
    }
    m_pYounger = pObject;
    m_ObjectData.YoungerID = pObject->GetID();
    pObject->m_pElder = this;
    pObject->m_ObjectData.ElderID = GetID();
    // The new sibling takes over this element's parent. This is how AppendChild gives a parent to
    // every child after the first.
    pObject->SetParent(m_pParent);
}

bool COlvoObject::RemoveChild(COlvoObject* pObject)
{
    if (!pObject || pObject->m_pParent != this)
        return false;
    // Measured while the child still hangs in the tree and set again after it is cut out, so that
    // it keeps its place on the page.
    const CRect rc = pObject->GetRect(100, true, false, true, true);
    COlvoObject* pElder = pObject->m_pElder;
    COlvoObject* pYounger = pObject->m_pYounger;
    // When the first child goes, the next younger one takes its place and loses its elder. If
    // there is none, GetIDOf supplies the ID for a null pointer and the parent is left without
    // children.
    if (m_pChild == pObject)
    {
        m_pChild = pYounger;
        m_ObjectData.ChildID = GetIDOf(pYounger);
        if (pYounger)
        {
            pYounger->m_pElder = nullptr;
            pYounger->m_ObjectData.ElderID = 0;
        }
    }
    else
    {
        if (pElder)
        {
            pElder->m_pYounger = pYounger;
            pElder->m_ObjectData.YoungerID = GetIDOf(pYounger);
        }
        if (pYounger)
        {
            pYounger->m_pElder = pElder;
            pYounger->m_ObjectData.ElderID = GetIDOf(pElder);
        }
    }
    pObject->m_pParent = pObject->m_pElder = pObject->m_pYounger = nullptr;
    pObject->m_ObjectData.ParentID = pObject->m_ObjectData.ElderID = pObject->m_ObjectData.YoungerID = 0;
    pObject->SetPosition(rc.left, rc.top);
    return true;
}

// The return value depends on the case: the head of the combination when a member is added, the
// member that was cut off, or null, when pObject is null.
COlvoObject* COlvoObject::SetCombineNext(COlvoObject* pObject)
{
    // A combined element links nothing. The ID fields are those of a line
    // only: on other kinds the same bytes hold other settings.
    auto unlink = [](COlvoObject& e) {
        e.m_pLinkFrom = e.m_pLinkTo = nullptr;
        if (e.IsLinkableLine(true))
            e.m_ObjectData.Property.Figure.LinkFromID = e.m_ObjectData.Property.Figure.LinkToID = 0;
    };
    unlink(*this);
    const bool bRectangle = GetType() == ElementKind::Rectangle;
    if (bRectangle)
        SetPointEditMode(false, true);
    if (pObject)
    {
        pObject->m_pCombinePrev = this;
        unlink(*pObject);
        m_ObjectData.CombineNextID = pObject->GetID();
        if (bRectangle)
            pObject->SetPointEditMode(false, true);
        // An element without a head is the head itself, so the new member points to the first of
        // the chain and not merely to the one before it.
        COlvoObject* pHead = m_pCombineHead ? m_pCombineHead : this;
        pObject->m_pCombineHead = pHead;
        m_pCombineNext = pObject;
        return pHead;
    }
    COlvoObject* pOld = m_pCombineNext;
    if (pOld)
        pOld->m_pCombinePrev = nullptr;
    m_pCombineNext = nullptr;
    m_ObjectData.CombineNextID = 0;
    return pOld;
}

void COlvoObject::SetOwner(COlvoObject* pObject)
{
    m_pOwner = pObject;
    m_ObjectData.OwnerID = GetIDOf(pObject);
    if (GetType() == FactorLine)
    {
        // A factor line that belongs to another element is a small bone, and one without an owner
        // is the backbone.
        const UINT nStyle = pObject ? StyleSmallBone : StyleBackbone;
        // Each style is saved before the new one is applied, and its modified groups are merged
        // back afterwards, so changes made by hand survive a change of owner.
        const StyleData savedDiagram = m_ObjectData.DiagramStyle;
        SetStyleById(nStyle, FALSE);
        MergeModifiedStyleGroups(m_ObjectData.DiagramStyle, savedDiagram);
        const StyleData savedDocument = m_ObjectData.DocumentStyle;
        SetDocumentStyleById(nStyle, FALSE);
        MergeModifiedStyleGroups(m_ObjectData.DocumentStyle, savedDocument);
    }
    else if (GetType() == Grid)
        m_ObjectData.GroupingLevel = pObject ? pObject->m_ObjectData.GroupingLevel : 0;
}

// Copies the groups flagged in saved over target and leaves the rest of target alone.
void COlvoObject::MergeModifiedStyleGroups(StyleData& target, const StyleData& saved)
{
    const DWORD dwModified = saved.Modified;
    if (dwModified & StyleData::ModifiedFrame)
    {
        // Without a shape of its own, saved lets target keep its whole outline. Background,
        // shadow, depth and transparency are still put back.
        if (saved.Shape != 0)
        {
            target.Shape = saved.Shape;
            target.Style = saved.Style;
            target.Width = saved.Width;
            target.Foreground = saved.Foreground;
        }
        target.Background = saved.Background;
        target.Shadow = saved.Shadow;
        target.Depth = saved.Depth;
        target.TransparentRate = saved.TransparentRate;
    }
    if (dwModified & StyleData::ModifiedFont)
        CopyFontGroup(saved, target);
    if (dwModified & StyleData::ModifiedAlign)
        CopyAlignGroup(saved, target);
    if (dwModified & StyleData::ModifiedGrid)
        CopyGridGroup(saved, target);
    // The flags are those of saved alone. A flag that target brought along from a style does not
    // count as a change to this element.
    target.Modified = dwModified;
}

void COlvoObject::SetLinkFromPos(int nPos)
{
    // Only a linkable line may be written here. Other kinds keep other settings in the same bytes,
    // and this would overwrite them.
    if (IsLinkableLine(true))
        m_ObjectData.Property.Figure.LinkFromPos = nPos;
}

void COlvoObject::SetLinkToPos(int nPos)
{
    if (IsLinkableLine(true))
        m_ObjectData.Property.Figure.LinkToPos = nPos;
}

void COlvoObject::SetLinkFromAuto(BOOL bAuto)
{
    if (IsLinkableLine(true))
        m_ObjectData.Property.Figure.LinkFromAuto = bAuto;
}

void COlvoObject::SetLinkToAuto(BOOL bAuto)
{
    if (IsLinkableLine(true))
        m_ObjectData.Property.Figure.LinkToAuto = bAuto;
}

void COlvoObject::SetLinkFromObject(COlvoObject* pObject)
{
    if (!IsLinkableLine(true))
        return;
    // Must come before the assignment, because it compares the old end with the new one.
    ReleaseEndOfBentLine(*this, m_pLinkFrom, pObject);
    m_pLinkFrom = pObject;
    m_ObjectData.Property.Figure.LinkFromID = GetIDOf(pObject);
}

void COlvoObject::SetLinkToObject(COlvoObject* pObject)
{
    if (!IsLinkableLine(true))
        return;
    ReleaseEndOfBentLine(*this, m_pLinkTo, pObject);
    m_pLinkTo = pObject;
    m_ObjectData.Property.Figure.LinkToID = GetIDOf(pObject);
}

void COlvoObject::SetLinkFrom(COlvoObject* pObject, int nPos)
{
    if (!IsLinkableLine(true))
        return;
    SetLinkFromObject(pObject);
    m_ObjectData.Property.Figure.LinkFromPos = nPos;
    // An automatic position goes with a straight line, so choosing it drops any bends through
    // SetLinkType.
    if (nPos == FigureProperty::LinkPosAuto)
        SetLinkType(0, false);
}

void COlvoObject::SetLinkTo(COlvoObject* pObject, int nPos)
{
    if (!IsLinkableLine(true))
        return;
    SetLinkToObject(pObject);
    m_ObjectData.Property.Figure.LinkToPos = nPos;
    if (nPos == FigureProperty::LinkPosAuto)
        SetLinkType(0, false);
}

void COlvoObject::SetLinkType(int nType, bool bResetAuto)
{
    if (!IsLinkableLine(true))
        return;
    FigureProperty& fig = m_ObjectData.Property.Figure;
    // A line that becomes bent needs fixed ends. With bResetAuto, an automatic position turns into
    // position 0, while a position that is already fixed stays.
    if (IsLine(false) && nType != 0)
    {
        if (bResetAuto)
        {
            if (fig.LinkFromPos == FigureProperty::LinkPosAuto)
                fig.LinkFromPos = 0;
            if (fig.LinkToPos == FigureProperty::LinkPosAuto)
                fig.LinkToPos = 0;
        }
        if (nType == 3)
            SetPenStyle(0);
    }
    else if (IsLine(false) && nType == 0 && fig.LinkType != 0 && m_ObjectData.InherentDataSize != 0)
    {
        // Straight again: the ends of the route span the line, the bend
        // points go.
        const int nPoints = m_pInherentData ? static_cast<int>(m_ObjectData.InherentDataSize / sizeof(POINT)) : 0;
        // The block holds the route as an array of POINT. 32 bytes are four points of 8 bytes, and
        // the last one starts at byte 24. A size without a block gives no points, so the rectangle
        // stays and only the size is cleared.
        if (nPoints > 0)
        {
            // The ends are copied out because the block is plain bytes. They must be read before
            // the block is deleted below. Route points are ten times finer than the rectangle, so
            // 1250 becomes 125.
            POINT first, last;
            std::memcpy(&first, m_pInherentData, sizeof(POINT));
            std::memcpy(&last, m_pInherentData + (nPoints - 1) * sizeof(POINT), sizeof(POINT));
            const CPoint off = GetOriginOffset();
            m_ObjectData.Rect =
                RECT{first.x / 10 - off.x, first.y / 10 - off.y, last.x / 10 - off.x, last.y / 10 - off.y};
        }
        delete[] m_pInherentData;
        m_pInherentData = nullptr;
        m_ObjectData.InherentDataSize = 0;
        m_ObjectData.Moved = 0;
    }
    fig.LinkType = nType;
}

// Searches the page's whole list from its head, since lines may stand before or after this
// element. With bOnlyUnselected, selected lines keep their ends.
void COlvoObject::DetachLinksTo(bool bOnlyUnselected)
{
    int n = 0;
    for (COlvoObject* p = FirstOfList(this); p && n < MaxWalk; p = p->m_pNext, ++n)
    {
        if (bOnlyUnselected && p->IsSelected())
            continue;
        if (p->m_pLinkFrom == this)
        {
            p->SetLinkFromObject(nullptr);
            p->SetLinkType(0, false);
        }
        // Tested separately from the other end, because both ends of a line may hang on the same
        // element.
        if (p->m_pLinkTo == this)
        {
            p->SetLinkToObject(nullptr);
            p->SetLinkType(0, false);
        }
    }
}

void COlvoObject::SetSelect(bool bOn)
{
    // Selecting affects this element alone, while deselecting also reaches the cells of a table or
    // grid, so that no cell stays selected inside an unselected container.
    m_ObjectData.Select = bOn ? 1 : 0;
    if (!bOn)
    {
        if (IsTable(true))
        {
            for (COlvoObject* pCell : m_tableCells)
                if (pCell)
                    pCell->SetSelect(false);
        }
        else if (IsGrid(true))
        {
            for (int i = 0; i < GridCellCount; ++i)
                if (COlvoObject* pCell = GetGridCell(i))
                    pCell->SetSelect(false);
        }
    }
    // Cleared in both cases. Whoever needs the flag after this call must save it first, as
    // DuplicateCombination does.
    m_bSingleSelect = 0;
}

// The element's own selection does not count. A grid always gives false.
bool COlvoObject::IsInSelectedContainer() const
{
    if (GetType() == Grid)
        return false;
    int n = 0;
    // Elements owned by a factor line are judged by the chain of owners alone, and their parents
    // are not looked at.
    if (m_pOwner && m_pOwner->GetType() == FactorLine)
    {
        for (const COlvoObject* p = m_pOwner; p && n < MaxWalk; p = p->m_pOwner, ++n)
            if (p->IsSelected())
                return true;
        return false;
    }
    for (const COlvoObject* p = m_pParent; p && n < MaxWalk; p = p->m_pParent, ++n)
        if (p->IsSelected())
            return true;
    return false;
}

// Counts from this element to the end of the list, so callers start at the head to cover the page.
// Without any island the result is 0.
int COlvoObject::GetMaxLevel() const
{
    int nMax = 0;
    int n = 0;
    for (const COlvoObject* p = this; p && n < MaxWalk; p = p->m_pNext, ++n)
    {
        // Only top-level cards with children matter. Removed ones are left out, so they do not
        // raise the level of the rest of the page.
        if (!p->IsCard(false) || p->TestStatusBits(ObjectData::StatusRemoved) || p->m_pParent || !p->m_pChild)
            continue;
        CTreeWalk walk;
        const int d = SubtreeDepth(*p, 0, walk);
        if (d > nMax)
            nMax = d;
    }
    return nMax;
}

// Levels the whole page from its deepest island. Outside an assembly every top-level element is
// levelled at once. During one, only the islands are, and lone elements are left to CatchUpAlone.
void COlvoObject::UpdateSiblingLevels()
{
    CLevelStyles local;
    CLevelStyles& styles = g_pSharedLevelStyles ? *g_pSharedLevelStyles : local;
    if (CAssembly* pAssembly = ElementInternal::ActiveAssembly())
    {
        CAssembly& a = *pAssembly;
        if (!a.pFirst)
            a.pFirst = FirstOfList(this);
        // The list is searched for islands once, and NoteAppend keeps the set current from then
        // on.
        if (!a.bTopsKnown)
        {
            int n = 0;
            for (COlvoObject* p = a.pFirst; p && n < MaxWalk; p = p->m_pNext, ++n)
                if (!p->m_pParent && p->m_pChild)
                    a.tops.insert(p);
            a.bTopsKnown = true;
        }
        // A negative value means unknown, as NoteAppend leaves it when it cannot work out the new
        // maximum cheaply.
        if (a.nMaxLevel < 0)
            a.nMaxLevel = a.pFirst->GetMaxLevel();
        // Lone elements are not touched now. The pass is written down so that they can be brought
        // through it later.
        RecordAssembledPass(a, a.nMaxLevel, m_pStyleTable, styles);
        for (COlvoObject* p : a.tops)
            LevelAssembledTop(*p, a.nMaxLevel, a, styles);
        return;
    }
    COlvoObject* pFirst = FirstOfList(this);
    const int nLevel = pFirst->GetMaxLevel();
    int n = 0;
    for (COlvoObject* p = pFirst; p && n < MaxWalk; p = p->m_pNext, ++n)
        if (!p->m_pParent)
        {
            CTreeWalk walk;
            SetLevelsAt(*p, nLevel, nLevel, 0, walk, styles);
        }
}

// Runs the passes still owed to elements that stayed alone to the end. If no pass was made, pFirst
// is null and there is nothing to do.
void ElementInternal::FinishAssembledLevels(CAssembly& a)
{
    CLevelStyles local;
    CLevelStyles& styles = g_pSharedLevelStyles ? *g_pSharedLevelStyles : local;
    int n = 0;
    for (COlvoObject* p = a.pFirst; p && n < MaxWalk; p = p->m_pNext, ++n)
        CatchUpAlone(a, *p, styles);
}

// Levels this subtree alone, without looking at the rest of the page.
void COlvoObject::SetLevels(int nLevel, int nGrouping)
{
    CTreeWalk walk;
    CLevelStyles local;
    SetLevelsAt(*this, nLevel, nGrouping, 0, walk, g_pSharedLevelStyles ? *g_pSharedLevelStyles : local);
}

// Starts with an empty cache and remembers the one in force, so these objects can be nested. They
// must be destroyed in the reverse order, on the same thread.
CShareLevelStyles::CShareLevelStyles() : m_pStyles(std::make_unique<CLevelStyles>()), m_pOuter(g_pSharedLevelStyles)
{
    g_pSharedLevelStyles = m_pStyles.get();
}

CShareLevelStyles::~CShareLevelStyles()
{
    // The pointer goes back to the outer cache before m_pStyles is destroyed, so it never points
    // to a freed one.
    g_pSharedLevelStyles = m_pOuter;
}

void COlvoObject::SetGroupingLevel(int nGrouping)
{
    CTreeWalk walk;
    SetGroupingLevelAt(*this, nGrouping, 0, walk);
}

// Copies this element, and the members after it unless it was selected singly, into arr from
// nIndex on. The result is the next free index, so calls can be chained.
int COlvoObject::DuplicateCombination(std::vector<COlvoObject*>& arr, int nIndex, bool bDeselectSource)
{
    auto store = [&](COlvoObject* pCopy) {
        // The array grows as needed, and slots that are skipped hold null.
        if (nIndex >= static_cast<int>(arr.size()))
            arr.resize(nIndex + 1, nullptr);
        arr[nIndex++] = pCopy;
    };
    // Deselecting clears the single-member flag; the copy still answers as
    // the member alone that was asked for.
    const BYTE bSingle = m_bSingleSelect;
    auto* pCopy = new COlvoObject(this);
    if (bDeselectSource)
        SetSelect(false);
    else
        pCopy->SetSelect(false);
    pCopy->m_bSingleSelect = bSingle;
    // A copy starts out linked like its source; moving it while it still
    // points into the source's combination would move the source's members.
    auto unlink = [](COlvoObject* p) { p->m_pCombineHead = p->m_pCombineNext = p->m_pCombinePrev = nullptr; };
    store(pCopy);
    if (bSingle || !IsCombined())
    {
        pCopy->m_ObjectData.CombineNextID = 0;
        unlink(pCopy);
        return nIndex;
    }
    // The copies follow the head in the order of the chain. They are not joined to one another
    // here.
    int n = 0;
    for (COlvoObject* p = m_pCombineNext; p && n < MaxWalk; p = p->m_pCombineNext, ++n)
    {
        // Taken from the source member, since the copy is moved to this place once its links are
        // cut.
        const CRect rc = p->GetRect(100, true, false, false, true);
        auto* pMember = new COlvoObject(p);
        unlink(pMember);
        pMember->MoveTo(rc.left, rc.top);
        store(pMember);
    }
    return nIndex;
}

// Searches the elements after this one first, then those before it going backwards, and returns
// the first visible match or null.
COlvoObject* COlvoObject::FindOwnedOfKind(int nKind) const
{
    auto matches = [&](const COlvoObject* p) { return p->m_pOwner == this && p->GetKind() == nKind && p->IsVisible(); };
    int n = 0;
    for (COlvoObject* p = m_pNext; p && n < MaxWalk; p = p->m_pNext, ++n)
        if (matches(p))
            return p;
    // The counter runs on from the first loop, hence the doubled limit for both directions
    // together.
    for (COlvoObject* p = m_pPrev; p && n < 2 * MaxWalk; p = p->m_pPrev, ++n)
        if (matches(p))
            return p;
    return nullptr;
}

// Answers for junction points only. Every other kind gives false, even without any line. Hidden
// lines do not count as incoming.
bool COlvoObject::HasNoIncomingLine() const
{
    if (GetType() != JunctionPoint)
        return false;
    auto incoming = [&](const COlvoObject* p) { return p->m_pLinkTo == this && p->IsLine(false) && p->IsVisible(); };
    int n = 0;
    for (const COlvoObject* p = m_pNext; p && n < MaxWalk; p = p->m_pNext, ++n)
        if (incoming(p))
            return false;
    for (const COlvoObject* p = m_pPrev; p && n < 2 * MaxWalk; p = p->m_pPrev, ++n)
        if (incoming(p))
            return false;
    return true;
}

// Finds the outermost island around pStart, or around this element when pStart is null, that has a
// background or a shadow.
COlvoObject* COlvoObject::FindFilledIsland(COlvoObject* pStart)
{
    if (!IsIsland(false) && !m_pParent)
        return nullptr;
    std::vector<COlvoObject*> chain;
    for (COlvoObject* p = pStart ? pStart : this; p && chain.size() < MaxWalk; p = p->m_pParent)
        chain.push_back(p);
    // The chain was gathered from the inside out and is read backwards. If a filled island holds
    // another filled one, the outer one is returned.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    {
        COlvoObject* p = *it;
        if (!p->IsIsland(false))
            continue;
        const StyleData& title = p->m_ObjectData.Property.Card.TitleStyle;
        if (title.Background != CLR_NONE || title.Shadow != 0)
            return p;
    }
    return nullptr;
}

void COlvoObject::AppendChild(COlvoObject* pObject, bool bCentre)
{
    if (!pObject || pObject == this)
        return;
    if (CAssembly* pAssembly = ElementInternal::ActiveAssembly())
    {
        CLevelStyles local;
        CLevelStyles& styles = g_pSharedLevelStyles ? *g_pSharedLevelStyles : local;
        // Both must be brought up to date before they are linked, because CatchUpAlone passes over
        // anything with a parent or child.
        CatchUpAlone(*pAssembly, *this, styles);
        CatchUpAlone(*pAssembly, *pObject, styles);
    }
    if (m_pChild)
    {
        // The frame as it was before the new child. With bCentre the child goes below it in the
        // middle: left 100, width 300 and a child 100 wide give 100 + (300 - 100) / 2 = 200.
        const CRect R = GetRect(100, false, false, true, true);
        COlvoObject* pLast = m_pChild;
        for (int n = 0; pLast->m_pYounger && n < MaxWalk; ++n)
            pLast = pLast->m_pYounger;
        pLast->SetYounger(pObject);
        if (CAssembly* pAssembly = ElementInternal::ActiveAssembly())
            NoteAppend(*pAssembly, *this, *pObject);
        // The island's cached frame no longer holds all its children.
        InvalidateBounds();
        if (bCentre)
        {
            const int w = pObject->GetRect(100, true, false, true, true).Width();
            pObject->MoveTo(R.left + (R.Width() - w) / 2, R.bottom);
        }
        // Unlike for a first child, neither the levels nor the island's frame are brought up to
        // date here. A caller adding several children can do that once at the end.
        return;
    }
    // Taken while this is still a plain card, as the place the new island is centred on below.
    const CRect R = GetRect(100, true, false, true, true);
    SetChild(pObject);
    if (CAssembly* pAssembly = ElementInternal::ActiveAssembly())
        NoteAppend(*pAssembly, *this, *pObject);
    InvalidateBounds();
    UpdateSiblingLevels();
    FitIslandFrame(false);
    // An island that was moved by hand keeps its place, so its new parent is not shifted back over
    // the old card.
    if (pObject->IsIsland(false) && pObject->m_ObjectData.Moved)
        return;
    // The card became an island: the island stands where the card stood,
    // centred on it.
    const CRect I = GetRect(100, true, false, true, true);
    // A card at 100 with width 80 that becomes an island 200 wide moves to 100 + (80 - 200) / 2 =
    // 40, while its top stays.
    MoveTo(R.left + (R.Width() - I.Width()) / 2, R.top);
}

bool COlvoObject::DetachFromParent()
{
    COlvoObject* pParent = m_pParent;
    if (!pParent)
        return false;
    // All three measurements depend on the element still being in its parent, so they are taken
    // before RemoveChild.
    const CRect r = GetRect(100, true, false, true, true);
    const CSize m = GetFrameMargin(100);
    const CRect P = pParent->GetRect(100, false, false, true, true);
    pParent->RemoveChild(this);
    // With children left, the island only closes up around them. Otherwise it is a plain card
    // again and is placed from the old frame and the size of the child that left.
    if (pParent->m_pChild)
        pParent->FitIslandFrame(false);
    else
    {
        pParent->InvalidateBounds();
        pParent->MoveTo(P.left + m.cx + 6, P.top + m.cy - r.Height() / 2 - 12);
    }
    // Comes after the parent has been refitted or moved, so the element ends where it stood
    // before.
    MoveTo(r.left, r.top);
    InvalidateBounds();
    return true;
}

int COlvoObject::DuplicateInto(std::vector<COlvoObject*>& arr, int nIndex, bool bDeselectSource)
{
    const int nFirst = nIndex;
    const int nNext = DuplicateCombination(arr, nIndex, bDeselectSource);
    // DuplicateCombination stores the copy of this element first, so it is at the index passed in,
    // and that slot exists even if arr was empty.
    COlvoObject* pCopy = arr[nFirst];
    // The copy stands alone at the top of the page. Pointers and IDs are cleared together, or the
    // record would still name the source's family.
    pCopy->m_pParent = pCopy->m_pElder = pCopy->m_pYounger = nullptr;
    pCopy->m_ObjectData.ParentID = pCopy->m_ObjectData.ElderID = pCopy->m_ObjectData.YoungerID = 0;
    if (pCopy->GetType() == Card)
    {
        // The bounds are dropped before the levels are set and the frame is fitted, so that the
        // fit does not use cached ones.
        pCopy->InvalidateSubtreeBounds();
        pCopy->UpdateSiblingLevels();
        pCopy->FitIslandFrame(false);
    }
    return nNext;
}
