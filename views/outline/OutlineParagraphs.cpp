/*
 * Works out which elements of a page make up its outline, in what order, and with which heading
 * numbers. The top-level order is the page's own list of ids, which TopLevelParagraphs brings up
 * to date in place before reading it; the order among children is derived from DocumentSeqNo on
 * each call. WalkOutline joins the two into a flat list with parents ahead of their children, and
 * HeadingNumber turns a depth and a counter into text. Walks along element links are bounded, so
 * links that form a circle still end.
 */
#include "views/outline/OutlineParagraphs.h"

#include "document/OlvoPage.h"
#include "foundation/text/Numbering.h"
#include "model/element/OlvoObject.h"
#include "model/settings/ProgramSettings.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_set>

namespace Outline
{
namespace
{
// Stops the walk over the page's objects after 4194304 steps if their links form a circle.
constexpr int kMaxChain = 1 << 22;

bool TakesPart(const COlvoObject& element, ChildKind kind)
{
    return kind == ChildKind::Paragraph ? IsParagraph(element) : IsShownInOutline(element);
}
} // namespace

bool IsShownInOutline(const COlvoObject& element)
{
    return element.IsVisible() && !element.IsHiddenOnDoc();
}

bool IsParagraph(const COlvoObject& element)
{
    if (!IsShownInOutline(element))
        return false;
    if (element.IsCard() || element.IsFactorLine())
        return true;
    // Any other kind of element counts only through its direct owner; an owner further up is not
    // looked at.
    const COlvoObject* pOwner = element.GetOwner();
    return pOwner != nullptr && pOwner->IsFactorLine();
}

bool IsTopLevelParagraph(const COlvoObject& element)
{
    return IsParagraph(element) && element.GetParent() == nullptr && !element.IsTheme() && !element.IsNote();
}

void ReconcileDocumentOrder(COlvoPage& page)
{
    // A reference, so the edits below change the page's stored order itself.
    std::vector<WORD>& order = page.GetDocumentOrder();
    int n = 0;
    for (COlvoObject* p = page.GetFirstObject(); p != nullptr && n < kMaxChain; p = p->GetNext(), ++n)
    {
        const WORD id = static_cast<WORD>(p->GetID());
        if (!p->IsVisible() || p->IsHiddenOnDoc() || p->GetParent() != nullptr)
            std::erase(order, id);
        else if (IsTopLevelParagraph(*p) && std::find(order.begin(), order.end(), id) == order.end())
            order.push_back(id);
    }
    std::erase_if(order, [&page](WORD id) { return page.FindObjectById(id) == nullptr; });
}

std::vector<COlvoObject*> TopLevelParagraphs(COlvoPage& page)
{
    ReconcileDocumentOrder(page);
    std::vector<COlvoObject*> out;
    std::unordered_set<const COlvoObject*> seen;
    for (WORD id : page.GetDocumentOrder())
    {
        COlvoObject* p = page.FindObjectById(id);
        // A damaged order may name an element twice; it is shown once.
        if (p != nullptr && seen.insert(p).second)
            out.push_back(p);
    }
    return out;
}

// The numbered scan stops at its first match only when a higher number stood before it. Siblings
// numbered 5, 2, 2 therefore give the first 2, then 5, and the second 2 is passed over and follows
// them; siblings numbered 2, 1, 2 give 1 and then both 2s, with nothing passed over.
ChildOrder GetChildOrder(const COlvoObject& parent, ChildKind kind)
{
    ChildOrder result;
    if (parent.TestStatusBits(ObjectData::StatusCollapsed))
        return result;
    std::vector<COlvoObject*> group;
    int n = 0;
    for (COlvoObject* c = parent.GetChild(); c != nullptr && n < kMaxSiblings; c = c->GetYounger(), ++n)
    {
        if (TakesPart(*c, kind))
            group.push_back(c);
    }
    std::vector<bool> visited(group.size(), false);
    // The numbered scan, for i = 1, 2, ...; numbers no child holds are
    // stepped over at once, so a huge stored number costs nothing.
    LONG i = 1;
    for (;;)
    {
        bool bLater = false;
        bool bFound = false;
        LONG nNextLater = std::numeric_limits<LONG>::max();
        for (size_t k = 0; k < group.size(); ++k)
        {
            const LONG seq = group[k]->m_ObjectData.DocumentSeqNo;
            if (seq > i)
            {
                bLater = true;
                // The break below can leave this minimum incomplete, but it is read only after a
                // round without a match, and such a round has gone through the whole group.
                nNextLater = std::min(nNextLater, seq);
            }
            else if (seq == i)
            {
                const bool bFirst = !bFound;
                bFound = true;
                visited[k] = true;
                result.children.push_back(group[k]);
                result.nHighestNumber = i;
                if (bFirst && bLater)
                    break;
            }
        }
        // The break needs bLater, so arriving here without it means the whole group was read and
        // no higher number is left.
        if (!bLater)
            break;
        if (bFound)
        {
            if (i == std::numeric_limits<LONG>::max())
                break;
            ++i;
        }
        else
            i = nNextLater;
    }
    result.nVisited = result.children.size();
    for (size_t k = 0; k < group.size(); ++k)
    {
        // Negative numbers end up here too, as the scan starts at 1.
        if (!visited[k] && group[k]->m_ObjectData.DocumentSeqNo != 0)
            result.children.push_back(group[k]);
    }
    result.nPassedOver = result.children.size() - result.nVisited;
    for (COlvoObject* c : group)
    {
        if (c->m_ObjectData.DocumentSeqNo == 0)
            result.children.push_back(c);
    }
    return result;
}

void Renumber(const std::vector<COlvoObject*>& children)
{
    // Counting starts at 1 because GetChildOrder takes 0 as having no place.
    LONG n = 0;
    for (COlvoObject* c : children)
        c->m_ObjectData.DocumentSeqNo = ++n;
}

int HeadingDepth(const COlvoPage&, const COlvoObject& element)
{
    // The steps up to the top-level paragraph: the model counts island
    // levels from the leaves up, so a difference of levels would give a
    // childless top-level card the depth of the page's deepest island.
    int nDepth = 0;
    for (const COlvoObject* p = element.GetParent(); p != nullptr && nDepth < (1 << 16); p = p->GetParent())
        ++nDepth;
    return nDepth;
}

CString HeadingNumber(const HeadingFormat* pFormats, int nDepth, int nCounter)
{
    if (pFormats == nullptr || nDepth < 0 || nDepth >= kHeadingLevels)
        return CString();
    const HeadingFormat& format = pFormats[nDepth];
    // A stored format need not end inside its field.
    const std::string text(format.Format, strnlen(format.Format, sizeof(format.Format)));
    CString result;
    const size_t at = text.find('#');
    if (at == std::string::npos)
        result = text.c_str();
    else
    {
        const CString number = FormatOrdinal(nCounter, format.Type);
        result.Format("%s%s%s", text.substr(0, at).c_str(), static_cast<const char*>(number),
                      text.substr(at + 1).c_str());
    }
    // An empty result gets no blank, so a heading without a number starts directly with its text.
    if (!result.IsEmpty())
        result += " ";
    return result;
}

CString HeadingNumber(const COlvoPage& page, const COlvoObject& element, int nCounter, int* pDepth)
{
    const int nDepth = HeadingDepth(page, element);
    // Set even when the depth has no format and the text comes back empty.
    if (pDepth != nullptr)
        *pDepth = nDepth;
    return HeadingNumber(page.GetRecord().Headings, nDepth, nCounter);
}

std::vector<Entry> WalkOutline(COlvoPage& page, ChildKind kind)
{
    std::vector<Entry> out;
    struct Walker
    {
        COlvoPage& page;
        ChildKind kind;
        std::vector<Entry>& out;
        void Visit(COlvoObject* p, int nCounter, int nNesting)
        {
            out.push_back({p, HeadingDepth(page, *p), nCounter});
            // The element at nesting 256 is still listed; only its children are left out.
            if (nNesting >= kMaxDepth)
                return;
            const ChildOrder order = GetChildOrder(*p, kind);
            int n = 0;
            for (COlvoObject* c : order.children)
                Visit(c, ++n, nNesting + 1);
        }
    } walker{page, kind, out};
    int n = 0;
    for (COlvoObject* p : TopLevelParagraphs(page))
        walker.Visit(p, ++n, 0);
    return out;
}
// The result has at least one line, which WriteRtfNoteItems relies on when it takes lines[0].
// "a\n\nb" gives three lines with an empty one in the middle, and a trailing "\n" adds an empty
// last line.
std::vector<CString> SplitLines(const CString& strValue)
{
    std::vector<CString> lines;
    int nStart = 0;
    for (;;)
    {
        const int nEnd = strValue.Find('\n', nStart);
        if (nEnd < 0)
        {
            lines.push_back(strValue.Mid(nStart));
            return lines;
        }
        lines.push_back(strValue.Mid(nStart, nEnd - nStart));
        nStart = nEnd + 1;
    }
}

} // namespace Outline
