/*
 * Turns card records into elements and ties the elements together by ID. The functions share one
 * array, in which the card elements stand from nFirst on, behind those already there.
 * ConvertDorvCards has to run first: BuildDorvOutline walks the same records again and pairs them
 * with the elements by position, and ResolveDorvLinks needs the first card's final ID.
 * RebuildDorvCombinations reads a group value from CombineNextID and puts an element ID in its
 * place, so it must see each element once only, before anything else takes that field for an ID.
 */
#include "loader/wendro/DorvCardConversion.h"

#include "foundation/text/JapaneseText.h"
#include "loader/wendro/DorvDocumentConversion.h"
#include "loader/wendro/DorvHeap.h"
#include "loader/wendro/WendroStringTable.h"
#include "model/element/ObjectData.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <numeric>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{

// The theme element's ID, the flag bit that marks group members and also one form of link ID, and
// the link value that stands for the first card element.
constexpr DWORD kThemeId = 0x4000;
constexpr DWORD kGroupMember = 0x8000;
constexpr DWORD kFirstCardLink = 0x7FFF;
constexpr int kLabelCount = 4;
// Each label has a 32-byte slot in the element's Text: at most 31 bytes of text and the
// terminator.
constexpr int kLabelStride = 32;
constexpr int kLabelLimit = 31;
// The label record's texts at 0, 12, 24 and 36 of its block.
constexpr size_t kLabelOffsets[kLabelCount] = {0, 12, 24, 36};
constexpr size_t kNoteShownOffset = 92;                  // the note's shown-items mask in Property
constexpr char kNoteName[] = "\x92\x8D\x8B\x4C";         // 注記
constexpr char kCardName[] = "\x83\x4A\x81\x5B\x83\x68"; // カード

std::string CardFieldText(const char* p, size_t nWidth)
{
    // A field filled to its full width has no terminator, so the length is bounded by the width.
    return std::string(p, strnlen(p, nWidth));
}

template <size_t N> void CopyCardText(char (&target)[N], const std::string& text, int nLimit = static_cast<int>(N) - 1)
{
    // nLimit can only lower the limit; a value above N - 1 is cut back so that the terminator
    // still fits.
    CopyStringTruncated(target, text.c_str(), std::min(nLimit, static_cast<int>(N) - 1));
}

void TakeCardFont(const DorvFontRecord& font, FontRecord& target)
{
    CopyCardText(target.Name, CardFieldText(font.FaceName, sizeof font.FaceName));
    target.CharSet = font.CharSet;
    target.OutPrecision = font.OutPrecision;
    target.ClipPrecision = font.ClipPrecision;
    target.Quality = font.Quality;
    target.PitchAndFamily = font.PitchAndFamily;
}

// Fills a style block from the document style of that name; an unknown name,
// or the first style's own, gives the first style under the name "カード".
void FillStyle(StyleData& style, const std::string& name, const DorvDocumentBlock& document)
{
    int nFound = -1;
    for (int i = 0; i < DorvDocumentBlock::StyleCount; ++i)
    {
        if (CardFieldText(document.Styles[i].Name, sizeof document.Styles[i].Name) == name)
        {
            nFound = i;
            break;
        }
    }
    // Catches both "not found" (-1) and the first style (0). A match further on leaves style.Name
    // as it is, so the caller must have set the name beforehand.
    if (nFound <= 0)
    {
        CopyCardText(style.Name, kCardName);
        nFound = 0;
    }
    const DorvStyleEntry& entry = document.Styles[nFound];
    TakeCardFont(entry.Japan, style.Japan);
    TakeCardFont(entry.AlNum, style.AlNum);
    // Ten times the record's size: 12 becomes 120.
    style.FontSize = static_cast<SHORT>(entry.FontSize * 10);
    // Bit 0 is bold, from weight 700 up, and bit 1 italic, so weight 700 with italic gives 3.
    style.Effect = (entry.Weight >= 700 ? 0x1u : 0u) | (entry.Italic != 0 ? 0x2u : 0u);
    style.Underline = entry.Underline;
    style.StrikeOut = entry.StrikeOut;
    style.TextColor = entry.TextColor;
    style.BackColor = static_cast<COLORREF>(-1);
    style.AlignHorz = 0;
    style.AlignVert = 0;
}

LONG ClampedSum(LONG a, LONG b)
{
    // Position and size come from the file and may add up past a LONG, so the sum is taken in 64
    // bits and held at the limits: 2147483000 + 1000 gives 2147483647.
    const long long v = static_cast<long long>(a) + b;
    return static_cast<LONG>(
        std::clamp<long long>(v, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
}

// The note's four item labels: the label record's, else the library's own.
void SetNoteLabels(ObjectData& element, const char* pLabelBlock)
{
    std::string labels[kLabelCount];
    if (pLabelBlock != nullptr)
    {
        // The width handed over runs to the end of the block, not to the next offset, so a label
        // ends at its terminator and may be longer than the 12 bytes between offsets; the copy
        // below cuts it to 31.
        for (int i = 0; i < kLabelCount; ++i)
            labels[i] =
                CardFieldText(pLabelBlock + kLabelOffsets[i], DorvLabelRecord::LabelBlockSize - kLabelOffsets[i]);
    }
    else
    {
        CString text;
        WendroStringTable().Lookup(IDS_WENDRO_NOTE_LABELS, text);
        const std::string all(text.GetString());
        size_t start = 0;
        for (int i = 0; i < kLabelCount && start <= all.size(); ++i)
        {
            // Without another newline the end is the text's length, and start then passes it and
            // ends the loop. "A\nB" gives "A" from 0 to 1 and "B" from 2 to 3; start becomes 4 and
            // the other labels stay empty.
            const size_t end = std::min(all.find('\n', start), all.size());
            labels[i] = all.substr(start, end - start);
            start = end + 1;
        }
    }
    for (int i = 0; i < kLabelCount; ++i)
        CopyStringTruncated(element.Text + i * kLabelStride, labels[i].c_str(), kLabelLimit);
}

// The note's four item values end to end, each with its terminator.
void SetNoteValues(ObjectData& element, const DorvCardRecord& card, void*& pBlock)
{
    std::string values[DorvCardRecord::ItemCount];
    size_t nTotal = 0;
    for (int i = 0; i < DorvCardRecord::ItemCount; ++i)
    {
        values[i] = CardFieldText(card.Items[i], DorvCardRecord::ItemSize);
        nTotal += values[i].size();
    }
    // Four terminators and five spare zero bytes. Lengths 3, 0, 2 and 1 give 6 + 9 = 15 bytes with
    // the values at 0, 4, 5 and 8. The block starts zeroed, so the terminators need no writing.
    const size_t nSize = nTotal + 9;
    char* p = static_cast<char*>(DorvAllocZeroed(nSize, 1));
    size_t at = 0;
    for (const std::string& value : values)
    {
        std::memcpy(p + at, value.data(), value.size());
        at += value.size() + 1;
    }
    pBlock = p;
    element.InherentDataSize = static_cast<DWORD>(nSize);
    // The file marks the items switched on; the note shows the items whose
    // bits are set.
    DWORD shown = 0;
    // Item i sets bit i: items 0 and 2 switched on give a mask of 5.
    for (int i = 0; i < DorvCardRecord::ItemCount; ++i)
    {
        if (card.ItemOn[i] != 0)
            shown |= 1u << i;
    }
    std::memcpy(element.Property.Bytes + kNoteShownOffset, &shown, sizeof shown);
}

// Fills one element from its record. Status is only ORed into and many fields are not touched at
// all, so the element must come in zeroed. pBlock is set for a note only; for the other types it
// keeps the caller's value.
void ConvertCard(const DorvCardRecord& card, const DorvDocumentBlock& document, const char* pLabelBlock,
                 ObjectData& element, void*& pBlock)
{
    const SHORT nType = card.Type;
    // Widened through LONG exactly as the child IDs are in BuildDorvOutline, so that both give the
    // same key for the same stored ID.
    element.ID = static_cast<DWORD>(static_cast<LONG>(card.Id));
    element.Type = nType;
    element.Protect = (card.NoSelect != 0 ? DWORD{ObjectData::ProtectSelect} : 0u) |
                      (card.Protected != 0 ? DWORD{ObjectData::ProtectContent} : 0u);
    element.Level = static_cast<SHORT>(card.Level);
    element.GroupingLevel = static_cast<SHORT>(card.GroupLevel);

    const std::string styleName = CardFieldText(card.StyleName, sizeof card.StyleName);
    // The name goes in before FillStyle, which replaces it only when it falls back to the first
    // style.
    if (nType == DorvCardRecord::TypeDocumentInfo)
        CopyCardText(element.DiagramStyle.Name, kNoteName);
    else
        CopyCardText(element.DiagramStyle.Name, HalfWidthDigits(styleName, false));
    StyleData& title = element.Property.Card.TitleStyle;
    const std::string firstStyle = CardFieldText(document.Styles[0].Name, sizeof document.Styles[0].Name);
    if (nType == DorvCardRecord::TypeCard)
    {
        // A card's own style belongs to its title, while its body takes the document's first
        // style. The name is copied across before the body's name is overwritten.
        std::memcpy(title.Name, element.DiagramStyle.Name, sizeof title.Name);
        FillStyle(title, styleName, document);
        CopyCardText(element.DiagramStyle.Name, firstStyle);
    }
    // For a card this looks up the first style's own name, finds index 0 and so names the body
    // style "カード".
    FillStyle(element.DiagramStyle, nType == DorvCardRecord::TypeCard ? firstStyle : styleName, document);

    StyleData& style = element.DiagramStyle;
    // Two values share a byte: 0x23 is shape 3 with shadow 2. In the line byte the upper half
    // counts from zero, so 0x21 is line style 1 with width 3.
    style.Shape = card.FrameShadow & 0x0F;
    style.Shadow = card.FrameShadow >> 4;
    style.Depth = 4;
    style.Style = card.LineStyleWidth & 0x0F;
    style.Width = static_cast<SHORT>((card.LineStyleWidth >> 4) + 1);
    style.Foreground = 0;
    style.Background = 0xFFFFFF;
    const bool bOwnStyle = nType == DorvCardRecord::TypeTheme || nType == DorvCardRecord::TypeDocumentInfo;
    // Copied before the title's frame, colors and alignment are set further down, so a card's
    // DocumentStyle has the title's font but none of those settings.
    element.DocumentStyle = bOwnStyle ? element.DiagramStyle : title;

    if (nType == DorvCardRecord::TypeTheme)
    {
        // Replaces the record's own ID. A link stored as 0x8000 arrives here too, because
        // ResolveDorvLinks turns it into 0x4000.
        element.ID = kThemeId;
        CopyCardText(element.Text, CardFieldText(document.Caption, sizeof document.Caption));
        CopyCardText(element.Property.TextBox.ListFormat,
                     CardFieldText(document.ListFormat, sizeof document.ListFormat));
    }
    else if (nType == DorvCardRecord::TypeDocumentInfo)
    {
        SetNoteLabels(element, pLabelBlock);
        SetNoteValues(element, card, pBlock);
    }
    else
    {
        CopyCardText(element.Text, CardFieldText(card.Text, sizeof card.Text));
        if (card.Closed != 0)
            element.Status |= ObjectData::StatusIslandClosed;
        // The two bits go together; MoveStatusBits later hands both to the parent.
        if (card.Collapsed != 0)
            element.Status |= 0x20 | ObjectData::StatusCollapsed;
        title.Shape = card.TitleFrameShape;
        // Stored width 1 becomes 2, 2 becomes -1 and everything else 0.
        title.Width = static_cast<SHORT>(card.TitleLineWidth == 1 ? 2 : (card.TitleLineWidth == 2 ? -1 : 0));
        title.Foreground = card.TitleLineColor;
        title.Background = static_cast<COLORREF>(-1);
        title.Shadow = card.TitleShadow;
        title.Depth = 4;
        title.Modified = 1;
        if (card.TitleAlign != 0)
            title.AlignHorz = 1;
    }

    const LONG left = card.Left;
    const LONG top = card.Top;
    element.Rect = RECT{left, top, ClampedSum(left, card.Width), ClampedSum(top, card.Height)};
    // The record counts pages from 0 and the element from 1, which leaves 0 free for "no page":
    // index 0 becomes 1.
    element.SaucerPageNo = card.RefersToPage != 0 ? card.PageIndex + 1 : 0;
    element.Documented = card.InOutline;
    element.DocumentSeqNo = card.OutlineSequence;
    element.DocumentLine = card.OutlineLine;
    element.DocumentDispPos.top = card.OutlineTop;
    CopyCardText(element.Creater, CardFieldText(card.Creator, sizeof card.Creator));
    CardProperty& property = element.Property.Card;
    property.CharCount = property.MinimumCharCount = card.CardWidth;
    property.LineCount = property.MinimumLineCount = card.CardHeight;
    CopyCardText(element.HyperLink, CardFieldText(card.Hyperlink, sizeof card.Hyperlink), 255);
}

// Every type but 0 (an empty record) becomes an element of that kind.
bool IsConverted(const DorvCardRecord& card)
{
    return card.Type != 0 && card.Skip == 0 && card.Skip2 == 0 && card.TakenByObject == 0;
}

bool IsLinkedCardKind(LONG nKind)
{
    // The range test rests on the order of the ElementKind values; a kind inserted between these
    // two would count as a line with links.
    return (nKind >= ElementKind::CauseEffect && nKind <= ElementKind::MutualRelation) || nKind == ElementKind::Line ||
           nKind == ElementKind::ConnectLine || nKind == ElementKind::FactorLine;
}

// A forest kept as it grows, so that a link that would close a cycle is seen
// at once.
class CParentForest
{
public:
    explicit CParentForest(int nCount) : m_root(static_cast<size_t>(nCount))
    {
        // At the start each index is its own root, a tree of one.
        std::iota(m_root.begin(), m_root.end(), 0);
    }

    int Root(int i)
    {
        while (m_root[i] != i)
        {
            // Points i at its grandparent on the way up, which shortens the path for later calls.
            // With 3 -> 2 -> 1 -> 0, Root(3) leaves 3 pointing at 1 and returns 0.
            m_root[i] = m_root[m_root[i]];
            i = m_root[i];
        }
        return i;
    }
    // c is a root (unclaimed); it joins the tree of p.
    void Attach(int c, int p) { m_root[c] = Root(p); }

private:
    std::vector<int> m_root;
};

void MoveStatusBits(ObjectData& child, ObjectData& parent)
{
    // The records keep these states on the child, the elements on its parent. One child with a bit
    // set is enough to set it there, and the child loses it.
    for (DWORD bit : {DWORD{ObjectData::StatusIslandClosed}, DWORD{ObjectData::StatusCollapsed}, DWORD{0x20}})
    {
        if ((child.Status & bit) != 0)
        {
            parent.Status |= bit;
            child.Status &= ~bit;
        }
    }
}

} // namespace

void RebuildDorvCombinations(ObjectData** ppObjects, int nCount)
{
    std::vector<DWORD> groups(static_cast<size_t>(nCount));
    std::unordered_map<DWORD, std::vector<int>> members;
    std::unordered_map<DWORD, int> lastHead;
    for (int i = 0; i < nCount; ++i)
    {
        // Up to here the field holds a group value, not an ID. It is cleared at once, so a head
        // without members, or members without a head, end up in no chain.
        const DWORD g = ppObjects[i]->CombineNextID;
        ppObjects[i]->CombineNextID = 0;
        groups[i] = g;
        if (g == 0)
            continue;
        if ((g & kGroupMember) != 0)
            members[g].push_back(i);
        else
            lastHead[g] = i; // every head writes the same chain; the last one's ID closes it
    }
    for (const auto& [g, head] : lastHead)
    {
        // Head and members differ only in the flag bit. With head ID 10 in group 3 and members 11
        // and 12 in 0x8003, 11 points to 12, 12 to 10, and the head keeps 0.
        const auto it = members.find(g | kGroupMember);
        if (it == members.end())
            continue;
        const std::vector<int>& list = it->second;
        for (size_t k = 0; k + 1 < list.size(); ++k)
            ppObjects[list[k]]->CombineNextID = ppObjects[list[k + 1]]->ID;
        ppObjects[list.back()]->CombineNextID = ppObjects[head]->ID;
    }
}

// Both arrays need room for nFirst plus the records that pass IsConverted, and the block slots
// should be null beforehand, since only notes write theirs. Records left out leave no gap in the
// array.
int ConvertDorvCards(const DorvCardRecord* pCards, LONG nCardCount, const DorvDocumentBlock& document,
                     const char* pLabelBlock, ObjectData** ppObjects, void** ppBlocks, int nFirst)
{
    int nBuilt = 0;
    for (LONG i = 0; i < nCardCount; ++i)
    {
        if (!IsConverted(pCards[i]))
            continue;
        ObjectData* pElement = DorvAllocArray<ObjectData>(1);
        ppObjects[nFirst + nBuilt] = pElement;
        ConvertCard(pCards[i], document, pLabelBlock, *pElement, ppBlocks[nFirst + nBuilt]);
        ++nBuilt;
    }
    return nBuilt;
}

void BuildDorvOutline(const DorvCardRecord* pCards, LONG nCardCount, ObjectData** ppObjects, int nFirst, int nCount)
{
    std::unordered_map<DWORD, int> byId;
    for (int i = nCount - 1; i >= 0; --i)
        byId[ppObjects[i]->ID] = i; // the first element of an ID wins
    std::vector<bool> claimed(static_cast<size_t>(nCount), false);
    CParentForest forest(nCount);
    // A child is taken once, and never by its own descendant.
    auto take = [&](DWORD id, int nParent) -> int {
        const auto it = byId.find(id);
        if (it == byId.end())
            return -1;
        const int c = it->second;
        // An unclaimed element is the root of its tree, so it is an ancestor of nParent, or
        // nParent itself, exactly when it is that tree's root. If A has taken B and B then lists
        // A, Root(B) is A and A is refused.
        if (claimed[c] || forest.Root(nParent) == c)
            return -1;
        claimed[c] = true;
        forest.Attach(c, nParent);
        return c;
    };

    // The card elements in the order of their records.
    int k = nFirst;
    for (LONG i = 0; i < nCardCount && k < nCount; ++i)
    {
        // Must be the same test as in ConvertDorvCards: k moves on only for records that became
        // elements, and any difference would give children to the wrong card.
        if (!IsConverted(pCards[i]))
            continue;
        const int nParent = k++;
        const DorvCardRecord& card = pCards[i];
        if (card.Children[0] == 0)
            continue;
        ObjectData& parent = *ppObjects[nParent];
        int nPrevious = take(static_cast<DWORD>(static_cast<LONG>(card.Children[0])), nParent);
        if (nPrevious < 0)
            continue;
        ppObjects[nPrevious]->ParentID = parent.ID;
        parent.ChildID = ppObjects[nPrevious]->ID;
        MoveStatusBits(*ppObjects[nPrevious], parent);
        // Children 5, 6 and 7 become ChildID 5 and the sibling chain 5, 6, 7 through YoungerID and
        // ElderID. nPrevious moves only when a child is taken, so if 6 is refused, 5 and 7 are
        // joined directly. A 0 ends the list.
        for (int n = 1; n < DorvCardRecord::ChildCount && card.Children[n] != 0; ++n)
        {
            const int g = take(static_cast<DWORD>(static_cast<LONG>(card.Children[n])), nParent);
            if (g < 0)
                continue;
            ppObjects[g]->ParentID = parent.ID;
            ppObjects[g]->ElderID = ppObjects[nPrevious]->ID;
            ppObjects[nPrevious]->YoungerID = ppObjects[g]->ID;
            MoveStatusBits(*ppObjects[g], parent);
            nPrevious = g;
        }
    }
}

void ResolveDorvLinks(ObjectData** ppObjects, int nFirst, int nCount)
{
    const DWORD firstCard = nFirst < nCount ? ppObjects[nFirst]->ID : 0;
    auto resolve = [&](DWORD id) {
        // 0x8005 becomes 0x4005. 0x7FFF lacks the flag bit, so it falls to the second test and
        // becomes the first card's ID; other IDs stay unchanged.
        if ((id & kGroupMember) != 0)
            return (id & ~kGroupMember) | kThemeId;
        return id == kFirstCardLink ? firstCard : id;
    };
    for (int i = 0; i < nCount; ++i)
    {
        FigureProperty& figure = ppObjects[i]->Property.Figure;
        // The figure's link fields are read as IDs and rewritten only for kinds that carry links;
        // other elements keep their property data untouched.
        if (!IsLinkedCardKind(ppObjects[i]->Type))
            continue;
        figure.LinkFromID = resolve(figure.LinkFromID);
        figure.LinkToID = resolve(figure.LinkToID);
    }
}
