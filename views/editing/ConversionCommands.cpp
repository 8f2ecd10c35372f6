/*
 * Turns an island, a tree of connected frames or a cause-and-effect diagram into one of the other
 * two forms. The source page's links, owners and labels are read once into maps, the structure
 * under the chosen element is copied into a flat list of nodes, and one of three builders then
 * makes new elements through the conversion target. The source is read to the end before the first
 * element is made, so what the builders add is not walked again. Nodes refer to each other by
 * index, and the builders rely on the depth-first order in which parents come before their
 * children.
 */
#include "views/editing/ConversionCommands.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/textlayout/FontContext.h"
#include "foundation/textlayout/TextMeasure.h"
#include "framework/core/MulDiv.h"
#include "model/element/IslandFits.h"
#include "model/element/LevelStyles.h"
#include "model/element/ObjectData.h"
#include "model/element/OlvoObject.h"
#include "resources/Program/CommandIds.h"
#include "views/editing/EditCommand.h"
#include "views/editing/EditContext.h"
#include "views/editing/IslandCommands.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace
{

using ElementList = std::vector<COlvoObject*>;
using ConvertedElementSet = std::unordered_set<const COlvoObject*>;

// Auto-expand mode of a text frame that fits its text.
constexpr DWORD kExpandFitText = 10;
// Attachment positions of a tree's connecting lines.
constexpr int kAttachRight = 6;
constexpr int kAttachLeft = 5;
// Gaps of a tree: between columns and between siblings.
constexpr int kColumnGap = 16;
constexpr int kRowGap = 4;
// Lines a wrapped node text may have.
constexpr int kWrapLineLimit = 0x7FFF;

// Callers measure right after setting text or expansion, so the bounds are invalidated first and
// the rectangle reflects those settings.
CRect RectAt100(COlvoObject& e)
{
    e.InvalidateBounds();
    return e.GetRect(100, true, false, true, false);
}

// The page's relations, read in one pass: the visible elements with linked
// ends by their link-from end, the visible factor lines by their owner, and
// each element's label (the visible text frame it owns, the first after it
// in page order, else the nearest before it), all in page order.
class CPageRelations
{
public:
    // The maps are a snapshot: elements linked, hidden or added after construction are not seen.
    // Label frames are only collected in this pass, because a frame can come before its owner,
    // whose position is then still unknown.
    explicit CPageRelations(COlvoPage& page)
    {
        // Holds hidden elements too, so positions count the whole page and a visible label of a
        // hidden owner is still placed.
        std::unordered_map<const COlvoObject*, int> order;
        std::vector<std::pair<COlvoObject*, int>> frames;
        int i = 0;
        ForEachPageElement(&page, [&](COlvoObject* p) {
            order.emplace(p, i);
            if (p->IsVisible())
            {
                if (p->GetLinkFromObject() != nullptr && p->HasLinkedEnds(false))
                    m_lines[p->GetLinkFromObject()].push_back(p);
                if (p->GetOwner() != nullptr && p->GetType() == ElementKind::FactorLine)
                    m_bones[p->GetOwner()].push_back(p);
                if (p->GetOwner() != nullptr && p->GetType() == ElementKind::TextBox)
                    frames.emplace_back(p, i);
            }
            ++i;
        });
        for (const auto& [pFrame, nAt] : frames)
        {
            // A frame whose owner is not on this page has no position to compare with and labels
            // nothing.
            auto it = order.find(pFrame->GetOwner());
            if (it == order.end())
                continue;
            const int nOwner = it->second;
            auto found = m_labels.find(pFrame->GetOwner());
            if (found == m_labels.end())
            {
                m_labels.emplace(pFrame->GetOwner(), std::make_pair(pFrame, nAt));
                continue;
            }
            auto& [pBest, nBest] = found->second;
            // The first after the owner wins; before it, the nearest.
            const bool bAfter = nAt > nOwner;
            const bool bBestAfter = nBest > nOwner;
            // With the owner at 5 and its frames at 2, 4, 7 and 9, frame 2 is taken first, 4
            // replaces it as nearer, 7 replaces 4 because it comes after the owner, and 9 loses to
            // 7.
            if ((bAfter && (!bBestAfter || nAt < nBest)) || (!bAfter && !bBestAfter && nAt > nBest))
            {
                pBest = pFrame;
                nBest = nAt;
            }
        }
    }

    // The visible elements with linked ends that start at the element.
    const ElementList& LinesFrom(const COlvoObject* p) const { return Find(m_lines, p); }
    // The link-to ends of those lines that have one.
    ElementList TreeChildren(const COlvoObject* p) const
    {
        // Two lines leading to the same element give it twice here; ReadSourceTree drops the
        // repeat and IsConvertibleSource refuses it.
        ElementList kids;
        for (COlvoObject* pLine : LinesFrom(p))
            if (pLine->GetLinkToObject() != nullptr)
                kids.push_back(pLine->GetLinkToObject());
        return kids;
    }
    // The visible factor lines the element owns.
    const ElementList& Bones(const COlvoObject* p) const { return Find(m_bones, p); }
    // Null when the element owns no visible text frame.
    COlvoObject* Label(const COlvoObject* p) const
    {
        auto it = m_labels.find(p);
        return it != m_labels.end() ? it->second.first : nullptr;
    }

private:
    using Map = std::unordered_map<const COlvoObject*, ElementList>;
    static const ElementList& Find(const Map& map, const COlvoObject* p)
    {
        // The lists are returned by reference, so an element without an entry needs an empty list
        // that outlives the call.
        static const ElementList empty;
        auto it = map.find(p);
        return it != map.end() ? it->second : empty;
    }
    Map m_lines;
    Map m_bones;
    std::unordered_map<const COlvoObject*, std::pair<COlvoObject*, int>> m_labels;
};

// A card's children in sibling order; only the visible ones when asked. A
// sibling chain that loops back ends there and sets bLooped.
ElementList CardChildren(COlvoObject& card, bool bVisibleOnly, bool& bLooped)
{
    ElementList kids;
    ConvertedElementSet seen;
    for (COlvoObject* p = card.GetChild(); p != nullptr; p = p->GetYounger())
    {
        // A chain that returns to a card already met would never reach null, so the walk stops at
        // the first repeat and keeps the children found until then.
        if (!seen.insert(p).second)
        {
            bLooped = true;
            break;
        }
        if (!bVisibleOnly || p->IsVisible())
            kids.push_back(p);
    }
    return kids;
}

// The top-level open islands of the page, in page order.
ElementList TopIslands(COlvoPage& page)
{
    ElementList heads;
    ForEachPageElement(&page, [&](COlvoObject* p) {
        if (p->IsVisible() && p->GetParent() == nullptr && p->GetKind() == ElementKind::Island)
            heads.push_back(p);
    });
    return heads;
}

// The top-level cards of the page, open, closed or loose, in page order.
ElementList TopCards(COlvoPage& page)
{
    ElementList cards;
    ForEachPageElement(&page, [&](COlvoObject* p) {
        if (p->IsVisible() && p->GetParent() == nullptr && p->GetType() == ElementKind::Card)
            cards.push_back(p);
    });
    return cards;
}

COlvoObject* FirstVisibleTheme(COlvoPage& page)
{
    // The page walk runs on to its end; the null test is what keeps the first theme from being
    // replaced by a later one.
    COlvoObject* pTheme = nullptr;
    ForEachPageElement(&page, [&](COlvoObject* p) {
        if (pTheme == nullptr && p->IsVisible() && p->GetType() == ElementKind::Theme)
            pTheme = p;
    });
    return pTheme;
}

CString TextOf(COlvoObject& e)
{
    return CString(e.GetText(true));
}

// How the structure of a source is walked: an element's children.
class CSourceWalk
{
public:
    // Reads the page's relations at once, so a walk has to be made after the last change to the
    // source page that it should see.
    CSourceWalk(COlvoPage& page, DiagramConversion conv) : m_page(page), m_rel(page), m_conv(conv) {}

    const CPageRelations& Relations() const { return m_rel; }

    // A sibling chain met so far looped.
    bool HasLooped() const { return m_bLooped; }

    // The children of the root in the conversion's source structure.
    ElementList RootChildren(COlvoObject& root)
    {
        switch (SourceMethod(m_conv))
        {
        case DiagramMethod::Islands:
            // A theme has no cards of its own here: the page's top-level ones stand in for its
            // children, only the open islands for a tree and all cards for a cause-and-effect
            // diagram.
            if (root.GetType() == ElementKind::Theme)
                return ResultMethod(m_conv) == DiagramMethod::Tree ? TopIslands(m_page) : TopCards(m_page);
            return Children(root);
        case DiagramMethod::Tree:
            // The main causes keep lines without an end (they count).
            if (ResultMethod(m_conv) == DiagramMethod::CauseEffect)
            {
                // This list can hold nulls, unlike what Children returns, so callers test the
                // entries for null.
                ElementList ends;
                for (COlvoObject* pLine : m_rel.LinesFrom(&root))
                    ends.push_back(pLine->GetLinkToObject());
                return ends;
            }
            return m_rel.TreeChildren(&root);
        case DiagramMethod::CauseEffect:
            return m_rel.Bones(&root);
        }
        return {};
    }
    // Any other element's children.
    ElementList Children(COlvoObject& node)
    {
        switch (SourceMethod(m_conv))
        {
        case DiagramMethod::Islands:
            // A tree shows what is shown; bones take every child.
            return CardChildren(node, ResultMethod(m_conv) == DiagramMethod::Tree, m_bLooped);
        case DiagramMethod::Tree:
            return m_rel.TreeChildren(&node);
        case DiagramMethod::CauseEffect:
            return m_rel.Bones(&node);
        }
        return {};
    }

private:
    COlvoPage& m_page;
    CPageRelations m_rel;
    DiagramConversion m_conv;
    // Once set it is not cleared, so one looped chain marks the whole walk.
    bool m_bLooped = false;
};

// ---- islands, a tree or bones from any source: one node per element

struct CNode
{
    COlvoObject* pSource = nullptr; // null: a line without an end
    CString strText;
    // Indexes into the node list, not pointers, because the list moves in memory while it grows.
    std::vector<size_t> kids;
    int nDepth = 0;
    COlvoObject* pMade = nullptr;
    // At first the height of the node's own frame; BuildTree then replaces it with the height of
    // the subtree for nodes that have children.
    int nHeight = 0;
    int x = 0;
    int y = 0;
};

// The text a node of the source shows.
CString NodeTextOf(const CPageRelations& rel, COlvoObject* pSource, DiagramConversion conv, int nWrap)
{
    if (pSource == nullptr)
        return CString();
    // A bone carries no text itself, its label does; a bone without a label still becomes a node,
    // with empty text.
    if (SourceMethod(conv) == DiagramMethod::CauseEffect)
    {
        COlvoObject* pLabel = rel.Label(pSource);
        return pLabel != nullptr ? ConversionNodeText(*pLabel, nWrap) : CString();
    }
    return ConversionNodeText(*pSource, nWrap);
}

// The source structure as nodes in depth-first order (parents before their
// children, siblings in order), each element taken once.
std::vector<CNode> ReadSourceTree(CSourceWalk& walk, COlvoObject& root, const CString& strRootText,
                                  DiagramConversion conv, int nWrap, std::vector<size_t>& preorder)
{
    // Nodes are stored as they are found, which is not the visiting order. For a root A with
    // children B and C, and D under B, the list is A, B, C, D while preorder is 0, 1, 3, 2. Loops
    // over parents and children therefore go through preorder and not the list.
    std::vector<CNode> nodes;
    ConvertedElementSet seen;
    seen.insert(&root);
    nodes.push_back(CNode{&root, strRootText, {}, 0});
    std::vector<size_t> stack{0};
    while (!stack.empty())
    {
        const size_t i = stack.back();
        stack.pop_back();
        preorder.push_back(i);
        // Copied out because the push_back below can move the nodes; a reference to nodes[i] held
        // across the loop would dangle.
        COlvoObject* pSource = nodes[i].pSource;
        if (pSource == nullptr)
            continue;
        const ElementList kids = i == 0 ? walk.RootChildren(*pSource) : walk.Children(*pSource);
        std::vector<size_t> made;
        for (COlvoObject* pKid : kids)
        {
            // An element is marked when its parent lists it, so one reachable from two parents
            // stays with the one expanded first. Nulls skip the test, so several lines without an
            // end become a node each.
            if (pKid != nullptr && !seen.insert(pKid).second)
                continue;
            CNode node;
            node.pSource = pKid;
            node.strText = NodeTextOf(walk.Relations(), pKid, conv, nWrap);
            node.nDepth = nodes[i].nDepth + 1;
            nodes.push_back(std::move(node));
            made.push_back(nodes.size() - 1);
        }
        nodes[i].kids = made;
        // Pushed last to first, so that the first child is popped next and siblings keep their
        // order.
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            stack.push_back(*it);
    }
    return nodes;
}

// The text the result's root shows.
CString RootText(COlvoDoc& doc, COlvoPage& page, const CPageRelations& rel, COlvoObject& source, DiagramConversion conv,
                 int nWrap)
{
    // For a cause-and-effect source the choice falls from the line's own label to the first
    // visible theme and then to the document title, in the same order as ConversionSourceText.
    if (SourceMethod(conv) != DiagramMethod::CauseEffect)
        return ConversionNodeText(source, nWrap);
    if (COlvoObject* pLabel = rel.Label(&source))
        return ConversionNodeText(*pLabel, nWrap);
    if (COlvoObject* pTheme = FirstVisibleTheme(page))
        return ConversionNodeText(*pTheme, nWrap);
    // The title, measured in a text frame's font.
    COlvoObject frame(ElementKind::TextBox, &doc.GetStyleTable());
    // The frame is a local that joins no page; it only lends its font to the wrapping.
    frame.SetText(doc.GetTitleText());
    return ConversionNodeText(frame, nWrap);
}

// ---- the tree

int LowestBottom(COlvoPage& page)
{
    // Starting from 0 makes the result 0 for an empty page and for one whose visible elements all
    // end above 0.
    int nBottom = 0;
    ForEachPageElement(&page, [&](COlvoObject* p) {
        if (p->IsVisible())
            nBottom = std::max(nBottom, static_cast<int>(p->GetRect(100, true, false, true, false).bottom));
    });
    return nBottom;
}

// Works in passes that depend on each other: make and measure the frames, add up subtree heights
// from the leaves, place children from the root outwards, shift everything below the old content,
// and at last draw the lines between the final positions.
void BuildTree(std::vector<CNode>& nodes, const std::vector<size_t>& preorder, const CConversionSettings& settings,
               CConversionTarget& target)
{
    // Taken before the first frame is made, or the new frames would count as content to stay clear
    // of. A lowest bottom of 300 puts the tree at 316, an empty page at 0.
    int nTop = LowestBottom(target.Page());
    if (nTop != 0)
        nTop += kColumnGap;

    std::vector<int> widths;
    std::vector<COlvoObject*> lines;
    std::vector<size_t> parentOf(nodes.size(), 0);
    for (size_t i : preorder)
        for (size_t k : nodes[i].kids)
            parentOf[k] = i;
    for (size_t i : preorder)
    {
        CNode& node = nodes[i];
        COlvoObject* pFrame = target.Create(ElementKind::TextBox);
        pFrame->SetSelect(true);
        pFrame->SetAutoExpand(kExpandFitText);
        pFrame->SetText(node.strText);
        node.pMade = pFrame;
        const CRect rc = RectAt100(*pFrame);
        if (static_cast<size_t>(node.nDepth) >= widths.size())
            widths.resize(node.nDepth + 1, 0);
        // One width per depth, that of its widest frame, so that all nodes of a level share a left
        // edge.
        widths[node.nDepth] = std::max(widths[node.nDepth], static_cast<int>(rc.Width()));
        node.nHeight = rc.Height();
        if (i == 0)
            continue;
        // The parent's frame exists by now because preorder puts it first. The root was passed
        // over above, as no line leads to it.
        COlvoObject* pLine = target.Create(ElementKind::ConnectLine);
        pLine->SetSelect(true);
        pLine->SetLinkType(1, true);
        pLine->SetLinkFrom(nodes[parentOf[i]].pMade, kAttachRight);
        pLine->SetLinkTo(pFrame, kAttachLeft);
        lines.push_back(pLine);
    }
    target.SetCurrent(nodes[0].pMade);

    // Subtree heights, children before their parents.
    for (auto it = preorder.rbegin(); it != preorder.rend(); ++it)
    {
        // Reverse preorder has the children's heights final before the parent adds them. Children
        // of 20, 30 and 20 sum to 82 with a gap after each, and taking off the last gap leaves 78.
        // A leaf keeps its frame's height.
        CNode& node = nodes[*it];
        if (node.kids.empty())
            continue;
        long long nSum = 0;
        for (size_t k : node.kids)
            nSum += nodes[k].nHeight + kRowGap;
        // The sum is kept in 64 bits and capped before the cast, so that a very large tree cannot
        // overflow it.
        node.nHeight = static_cast<int>(std::clamp<long long>(nSum - kRowGap, 0, 0x3FFFFFFF));
    }
    // Each child's column right of its parent's level, its frame centred on
    // its subtree.
    for (size_t i : preorder)
    {
        CNode& node = nodes[i];
        // With a root column 100 wide and a second one 80 wide, the children stand at 116 and the
        // grandchildren at 212.
        const int x = node.x + widths[node.nDepth] + kColumnGap;
        int y = node.y;
        for (size_t k : node.kids)
        {
            CNode& kid = nodes[k];
            kid.x = x;
            // This is the top of the kid's subtree, not of its frame: its own children are stacked
            // from here when its turn comes.
            kid.y = y;
            const int nFrame = RectAt100(*kid.pMade).Height();
            // A frame 20 high in a subtree 78 high that starts at y 0 gets its top at 29.
            const int e = y + (kid.nHeight - nFrame) / 2;
            if (settings.bUniform)
            {
                // Fitting to the text is turned off before the rectangle is set, since the frame
                // now has to keep the column's width instead of its text's. The root is not among
                // the kids, so it keeps its fitted size.
                kid.pMade->SetAutoExpand(0);
                kid.pMade->SetRect(CRect(x, e, x + widths[kid.nDepth], e + nFrame));
            }
            else
                kid.pMade->MoveTo(x, e);
            y += kid.nHeight + kRowGap;
        }
    }
    // The root is nobody's kid, so the loop above has not placed it.
    COlvoObject* pRoot = nodes[0].pMade;
    pRoot->MoveTo(0, (nodes[0].nHeight - RectAt100(*pRoot).Height()) / 2);

    for (const CNode& node : nodes)
        node.pMade->OffsetBy(0, nTop);
    // Must follow the shift: the frames have moved since the lines were linked.
    for (COlvoObject* pLine : lines)
        pLine->RecalcLinkLine();
}

// ---- the cause-and-effect diagram

void SetFactorLineEnds(COlvoObject& line, int x1, int y1, int x2, int y2)
{
    // The ends are passed as given, start first, and x2 may be smaller than x1, as for the spine.
    // AddSubBoneTree takes signed differences of the two ends, so their order matters.
    line.SetBounds(x1, y1, x2, y2);
    line.InvalidateBounds();
}

COlvoObject* CreateFactorLine(CConversionTarget& target, UINT nStyle)
{
    COlvoObject* pLine = target.Create(ElementKind::FactorLine);
    pLine->SetStyleById(nStyle, TRUE);
    // An arrow head at the start, in the factor line's form.
    pLine->SetFigureWidth(1);
    pLine->SetFigureBrush(2);
    return pLine;
}

// One bone per child of each node, depth first: a bone, then its own
// bones, then the next.
void AddSubBoneTree(CConversionTarget& target, const std::vector<CNode>& nodes, size_t nFirst, COlvoObject* pFirstBone,
                    int nFirstLength)
{
    // One entry per bone on the path being drawn, with j as its next child. Keeping the path in a
    // vector lets deep trees grow without deep recursion.
    struct Frame
    {
        COlvoObject* pBone;
        size_t nNode;
        int nLength;
        size_t j;
    };
    std::vector<Frame> stack{{pFirstBone, nFirst, nFirstLength, 0}};
    while (!stack.empty())
    {
        Frame& f = stack.back();
        const std::vector<size_t>& kids = nodes[f.nNode].kids;
        if (f.j >= kids.size())
        {
            stack.pop_back();
            continue;
        }
        const int j = static_cast<int>(f.j++);
        const size_t nKid = kids[j];
        const RECT rc = f.pBone->m_ObjectData.Rect;
        const int dx = rc.right - rc.left;
        const int dy = rc.bottom - rc.top;
        // One more than the number of children, so the bones divide their parent into equal parts,
        // none sits on an end, and the divisor is at least 2.
        const int k = static_cast<int>(kids.size()) + 1;
        // Siblings alternate sides. Added to 0 it picks a slanting bone on a level parent, added
        // to 2 a level bone on a slanting one, so the two kinds take turns from depth to depth.
        const int nDown = (j & 1) != 0 ? 1 : 0;
        COlvoObject* pBone = nullptr;
        int s = 0;
        if (dy == 0)
        {
            // A level bone from x 100 to 400 with two children gives k 3 and s 100, so they start
            // at 200 and 300. The step s also becomes the length handed to the new bone's own
            // children.
            s = dx / k;
            pBone = AddFactorBone(target, f.pBone, nodes[nKid].strText, rc.left + s * (j + 1), rc.top, f.nLength, nDown,
                                  false);
        }
        else
        {
            s = dy / k;
            // Moves x in proportion to y so the point stays on the slanting parent. For a bone
            // from (500, 300) to (440, 450) with two children, s is 50 and xStep -20, giving (480,
            // 350) and (460, 400).
            const int xStep = MulDiv(dx, s, dy);
            pBone = AddFactorBone(target, f.pBone, nodes[nKid].strText, rc.left + xStep * (j + 1), rc.top + s * (j + 1),
                                  f.nLength, nDown + 2, false);
        }
        // f is not used past this point: the push may move it.
        stack.push_back({pBone, nKid, s, 0});
    }
}

void BuildCauseEffect(COlvoObject& source, std::vector<CNode>& nodes, CConversionTarget& target)
{
    const CSize printable = PrintableSize(target.Page());
    const int W = printable.cx;
    const int H = printable.cy;

    COlvoObject* pTheme = target.Create(ElementKind::Theme);
    pTheme->SetStyleById(kStyleTheme, TRUE);
    pTheme->SetTextDirection(1);
    // The theme takes the source's text unwrapped; the wrapped text in nodes[0] is not used for
    // this result.
    pTheme->SetText(CString(source.GetText(true)));
    const CRect rcTheme = RectAt100(*pTheme);
    // The theme's right edge meets that of the printable area, and its left edge X is where the
    // spine starts, so the theme has to be measured before the spine is drawn.
    const int X = W - rcTheme.Width();
    pTheme->MoveTo(X, H / 2 - rcTheme.Height() / 2);

    COlvoObject* pSpine = CreateFactorLine(target, kStyleSpine);
    SetFactorLineEnds(*pSpine, X, H / 2, 0, H / 2);

    const std::vector<size_t>& causes = nodes[0].kids;
    const int n = static_cast<int>(causes.size());
    // With X 900 and two causes the step is 300 and the bones meet the spine at 600 and 300.
    // Without causes the divisor is 1 and just the theme and the spine are made.
    const int s = X / (n + 1);
    for (int i = 0; i < n; ++i)
    {
        const CNode& cause = nodes[causes[i]];
        // A line without an end draws nothing but has used up its place and its side: if the
        // second of three causes is one, the first and third bones both get direction 0.
        if (cause.pSource == nullptr)
            continue;
        COlvoObject* pBone =
            AddFactorBone(target, pSpine, cause.strText, X - s * (i + 1), H / 2, H, (i & 1) != 0 ? 1 : 0, true);
        AddSubBoneTree(target, nodes, causes[i], pBone, s);
    }
}

// ---- islands

// Half the elements one walk of an island enters.
constexpr size_t kMaxAssembledCards = 0x8000;
// Appends clear the frames below an island to this depth only, and an
// assembly keeps them all where they are: deeper, the two would differ.
constexpr int kMaxAssembledDepth = 1000;

// All cards are made first, then joined from the leaves up, and the finished island is arranged
// once. Unlike the tree, the result is left unselected and with no current element.
void BuildIslands(std::vector<CNode>& nodes, const std::vector<size_t>& preorder, CConversionTarget& target)
{
    COlvoPage& page = target.Page();
    page.DeselectAll();
    COlvoObject* pRoot = target.Create(ElementKind::Card);
    pRoot->SetText(nodes[0].strText);
    pRoot->SetSelect(true);
    nodes[0].pMade = pRoot;
    target.SetCurrent(pRoot);
    for (size_t i : preorder)
    {
        for (size_t k : nodes[i].kids)
        {
            COlvoObject* pCard = target.Create(ElementKind::Card);
            pCard->SetText(nodes[k].strText);
            nodes[k].pMade = pCard;
        }
    }
    // Each card takes its children once their own islands are complete;
    // the arrangement below fits every frame once. Each first child sets
    // the levels of the whole page; the styles of the levels are looked up
    // once for all of them. The cards stand at the top of the page while
    // they take their children, so each append costs what it changes; a
    // tree larger or deeper than the walks of an island cover is appended
    // as any.
    {
        // These guards last for this block alone and end in reverse order. The level update and
        // the arrangement below have to stay outside it, after the deferral has ended.
        CDeferIslandFits defer;
        CShareLevelStyles styles;
        // Optional so that the assembly can be started on a condition and still last until the end
        // of the block.
        std::optional<CAssembleIslands> assemble;
        // The list holds at least the root, so there is a deepest node to dereference.
        const auto deepest = std::max_element(nodes.begin(), nodes.end(),
                                              [](const CNode& a, const CNode& b) { return a.nDepth < b.nDepth; });
        if (nodes.size() <= kMaxAssembledCards && deepest->nDepth < kMaxAssembledDepth)
            assemble.emplace();
        // Parents go backwards so that a card is complete before it is appended itself; the kids
        // of one parent go forwards to keep their sibling order.
        for (auto it = preorder.rbegin(); it != preorder.rend(); ++it)
            for (size_t k : nodes[*it].kids)
                nodes[*it].pMade->AppendChild(nodes[k].pMade, true);
    }
    pRoot->InvalidateBounds();
    pRoot->UpdateSiblingLevels();
    ArrangeIsland(*pRoot);
    // Comes after the arrangement, so that the finished island as a whole starts at the page's
    // origin.
    pRoot->MoveTo(0, 0);
    pRoot->InvalidateBounds();
    page.DeselectAll();
    target.SetCurrent(nullptr);
}

} // namespace

// When the command is not a conversion, conv is left as it was, so callers must look at the result
// first.
bool ConversionOfCommand(UINT nID, DiagramConversion& conv)
{
    switch (nID)
    {
    case ID_CONVERT_ISLAND_TO_TREE:
        conv = DiagramConversion::IslandToTree;
        return true;
    case ID_CONVERT_ISLAND_TO_FISHBONE:
        conv = DiagramConversion::IslandToCauseEffect;
        return true;
    case ID_CONVERT_TREE_TO_ISLAND:
        conv = DiagramConversion::TreeToIslands;
        return true;
    case ID_CONVERT_TREE_TO_FISHBONE:
        conv = DiagramConversion::TreeToCauseEffect;
        return true;
    case ID_CONVERT_FISHBONE_TO_ISLAND:
        conv = DiagramConversion::CauseEffectToIslands;
        return true;
    case ID_CONVERT_FISHBONE_TO_TREE:
        conv = DiagramConversion::CauseEffectToTree;
        return true;
    default:
        return false;
    }
}

// Together with ResultMethod this splits a conversion into where it starts and where it ends:
// IslandToTree gives Islands here and Tree there. The two differ for all six conversions, and the
// rest of the code branches on them rather than on the conversion.
DiagramMethod SourceMethod(DiagramConversion conv)
{
    switch (conv)
    {
    case DiagramConversion::IslandToTree:
    case DiagramConversion::IslandToCauseEffect:
        return DiagramMethod::Islands;
    case DiagramConversion::TreeToIslands:
    case DiagramConversion::TreeToCauseEffect:
        return DiagramMethod::Tree;
    case DiagramConversion::CauseEffectToIslands:
    case DiagramConversion::CauseEffectToTree:
        break;
    }
    return DiagramMethod::CauseEffect;
}

DiagramMethod ResultMethod(DiagramConversion conv)
{
    switch (conv)
    {
    case DiagramConversion::IslandToTree:
    case DiagramConversion::CauseEffectToTree:
        return DiagramMethod::Tree;
    case DiagramConversion::IslandToCauseEffect:
    case DiagramConversion::TreeToCauseEffect:
        return DiagramMethod::CauseEffect;
    case DiagramConversion::TreeToIslands:
    case DiagramConversion::CauseEffectToIslands:
        break;
    }
    return DiagramMethod::Islands;
}

// Depends on the result alone, so both conversions into islands share one dialog.
UINT ConversionDialog(DiagramConversion conv)
{
    switch (ResultMethod(conv))
    {
    case DiagramMethod::Tree:
        return kDialogConvertTree;
    case DiagramMethod::CauseEffect:
        return kDialogConvertWrap;
    case DiagramMethod::Islands:
        break;
    }
    return kDialogConvertPlain;
}

UINT ConversionSuffix(DiagramConversion conv)
{
    switch (ResultMethod(conv))
    {
    case DiagramMethod::Tree:
        return kSuffixTree;
    case DiagramMethod::CauseEffect:
        return kSuffixCauseEffect;
    case DiagramMethod::Islands:
        break;
    }
    return kSuffixIslands;
}

// A test of the selected element that does not walk the structure below it; loops and shared
// elements are found by IsConvertibleSource.
bool CanConvertDiagram(const CEditContext& c, DiagramConversion conv)
{
    COlvoObject* p = OnlySelected(c);
    if (p == nullptr || c.pPage == nullptr)
        return false;
    switch (SourceMethod(conv))
    {
    case DiagramMethod::Islands:
        return p->GetKind() == ElementKind::Island || p->GetKind() == ElementKind::Theme;
    case DiagramMethod::Tree: {
        if (p->GetType() == ElementKind::JunctionPoint)
            return false;
        bool bStarts = false;
        ForEachPageElement(c.pPage, [&](COlvoObject* e) {
            // The same condition that puts a line into CPageRelations, asked here for one element
            // without building the maps. A line without an end is enough.
            bStarts = bStarts || (e->GetLinkFromObject() == p && e->IsVisible() && e->HasLinkedEnds(false));
        });
        return bStarts;
    }
    case DiagramMethod::CauseEffect:
        return p->GetType() == ElementKind::FactorLine;
    }
    return false;
}

// True when no element can be reached twice. If A leads to B and C and both lead to D, the second
// arrival at D refuses the source, where ReadSourceTree would quietly keep D under one of them. A
// source without children passes.
bool IsConvertibleSource(COlvoPage& page, COlvoObject& source, DiagramConversion conv)
{
    CSourceWalk walk(page, conv);
    ConvertedElementSet reached{&source};
    ElementList stack;
    for (COlvoObject* p : walk.RootChildren(source))
        if (p != nullptr)
            stack.push_back(p);
    while (!stack.empty() && !walk.HasLooped())
    {
        COlvoObject* p = stack.back();
        stack.pop_back();
        if (!reached.insert(p).second)
            return false;
        // No null test is needed here: only the root's list can hold lines without an end.
        for (COlvoObject* pKid : walk.Children(*p))
            stack.push_back(pKid);
    }
    return !walk.HasLooped();
}

CConversionTarget::CConversionTarget(COlvoDoc& doc, Factory factory) : m_doc(doc), m_factory(std::move(factory)) {}

COlvoPage& CConversionTarget::Page()
{
    // Asked of the document at each call, so the result follows its current page, and there has to
    // be one.
    return *m_doc.GetCurrentPage();
}

COlvoObject* CConversionTarget::Create(int nKind)
{
    // Without a factory the element is made directly with the document's style table. Either way
    // it joins the document before the caller sets its text or position, and m_created keeps the
    // order of creation.
    COlvoObject* p = m_factory ? m_factory(nKind) : new COlvoObject(nKind, &m_doc.GetStyleTable());
    m_doc.AddObject(p);
    m_created.push_back(p);
    return p;
}

// Picks its text as RootText does, but returns it neither wrapped nor trimmed.
CString ConversionSourceText(COlvoDoc& doc, COlvoPage& page, COlvoObject& source, DiagramConversion conv)
{
    if (SourceMethod(conv) != DiagramMethod::CauseEffect)
        return TextOf(source);
    const CPageRelations rel(page);
    if (COlvoObject* pLabel = rel.Label(&source))
        return TextOf(*pLabel);
    if (COlvoObject* pTheme = FirstVisibleTheme(page))
        return TextOf(*pTheme);
    return doc.GetTitleText();
}

CString ConversionNodeText(COlvoObject& element, int nWrap)
{
    CString strText(element.GetText(true));
    if (nWrap > 0)
    {
        // The width in columns is measured with the element's own font at 100 percent. When no
        // font context is to be had the text stays unwrapped; one that was obtained is released
        // again.
        if (CFontContext* pContext = element.GetScreenFontContext(100))
        {
            strText = WrapTextByColumns(strText, nWrap, kWrapLineLimit, pContext->m_pMainFont, 0, false);
            COlvoObject::ReleaseFontContext(pContext);
        }
    }
    // Applies to wrapped and unwrapped text alike, so trailing blanks and line ends do not enlarge
    // a fitted frame.
    strText.TrimRight();
    return strText;
}

void BuildConversion(COlvoDoc& sourceDoc, COlvoPage& sourcePage, COlvoObject& source, DiagramConversion conv,
                     const CConversionSettings& settings, CConversionTarget& target)
{
    // Reading everything before building keeps the walk apart from the new elements even if the
    // target page is the source page.
    CSourceWalk walk(sourcePage, conv);
    const CString strRoot = RootText(sourceDoc, sourcePage, walk.Relations(), source, conv, settings.nWrap);
    std::vector<size_t> preorder;
    std::vector<CNode> nodes = ReadSourceTree(walk, source, strRoot, conv, settings.nWrap, preorder);
    switch (ResultMethod(conv))
    {
    case DiagramMethod::Tree:
        BuildTree(nodes, preorder, settings, target);
        break;
    case DiagramMethod::CauseEffect:
        BuildCauseEffect(source, nodes, target);
        break;
    case DiagramMethod::Islands:
        BuildIslands(nodes, preorder, target);
        break;
    }
}

// Directions 0 and 1 slant the bone 22.5 degrees off the vertical, to either side of the parent; 2
// and 3 run level, to the right and to the left for a positive length. The line is returned, not
// its label, so that further bones can be hung on it.
COlvoObject* AddFactorBone(CConversionTarget& target, COlvoObject* pParent, const CString& strText, int x, int y,
                           int nLength, int nDirection, bool bMain)
{
    COlvoObject* pLine = CreateFactorLine(target, kStyleBone);
    // These two owner links are what CPageRelations reads back: the line is found as a bone of its
    // parent and the frame as the label of the line.
    pLine->SetOwner(pParent);

    COlvoObject* pLabel = target.Create(ElementKind::TextBox);
    pLabel->SetOwner(pLine);
    pLabel->SetStyleById(bMain ? kStyleMainLabel : kStyleSubLabel, TRUE);
    // Starts from an empty rectangle so that the fitted size comes from the text; the label has to
    // be measured before the line, whose end depends on its height.
    pLabel->SetRect(CRect(0, 0, 0, 0));
    pLabel->SetAutoExpand(kExpandFitText);
    int nHorz = 0;
    int nVert = 0;
    pLabel->GetAlignment(nHorz, nVert);
    // Changes the horizontal alignment and hands back the vertical one the style gave.
    pLabel->SetAlignment(0, nVert);
    pLabel->SetText(strText);
    const CRect rcLabel = RectAt100(*pLabel);
    const int lw = rcLabel.Width();
    const int lh = rcLabel.Height();
    const int half = nLength / 2;

    switch (nDirection)
    {
    case 2:
        SetFactorLineEnds(*pLine, x, y, x + half, y);
        pLabel->MoveTo(x + half, y - lh / 2);
        break;
    case 3:
        SetFactorLineEnds(*pLine, x, y, x - half, y);
        pLabel->MoveTo(x - half - lw, y - lh / 2);
        break;
    default: {
        // The bone and its label together reach half the length. At (600, 300) with length 400 and
        // a label 20 high, f is 180; direction 0 puts the label from 100 to 120 and ends the line
        // at 120, direction 1 ends the line at 480 with the label down to 500.
        const int f = half - lh;
        int g = 0;
        int yEnd = 0;
        if (nDirection == 1)
        {
            g = y + f;
            yEnd = g;
        }
        else
        {
            g = y - half;
            yEnd = g + lh;
        }
        // The tangent of 22.5 degrees is about 0.414, so an f of 180 moves the end 74 to the left,
        // from 600 to 526, for both directions.
        const int xEnd = x - static_cast<int>(std::tan(std::numbers::pi / 8) * f);
        SetFactorLineEnds(*pLine, x, y, xEnd, yEnd);
        pLabel->MoveTo(xEnd - lw / 2, g);
        break;
    }
    }
    return pLine;
}
