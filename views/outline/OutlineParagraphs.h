// The outline of a page: which elements are its paragraphs, the order of the
// top-level ones (the page's document order, kept in step with its
// elements), the order of a paragraph's children and the heading numbers.
// The view's painting, the page count of printing and both writers walk the
// outline through these, so they always agree.
#pragma once

#include "framework/core/String.h"
#include "framework/core/Types.h"

#include <vector>

class COlvoObject;
class COlvoPage;
struct HeadingFormat;

namespace Outline
{
// Bounds against damaged documents: the deepest nesting walked and the most
// siblings looked at in one group.
constexpr int kMaxDepth = 256;
constexpr int kMaxSiblings = 65536;
// Levels that have a heading format; deeper headings have no number.
constexpr int kHeadingLevels = 10;

// Shown in the outline: visible, not hidden in the document, and a card, a
// factor line or an element owned by a factor line.
bool IsParagraph(const COlvoObject& element);
// Shown in the outline at all (the writers' rule for children).
bool IsShownInOutline(const COlvoObject& element);
// A paragraph without a parent that is neither the theme frame nor the note.
bool IsTopLevelParagraph(const COlvoObject& element);

// Brings the page's document order in step with its elements: hidden,
// invisible and child elements leave it, top-level paragraphs not yet
// listed join at the end, and numbers without an element are dropped.
void ReconcileDocumentOrder(COlvoPage& page);
// The top-level paragraphs in the document order (reconciled first).
std::vector<COlvoObject*> TopLevelParagraphs(COlvoPage& page);

// Who takes part in a sibling group.
enum class ChildKind
{
    Paragraph, // the view and printing: paragraph kinds
    Shown      // the writers: any shown element
};

// The children of an expanded paragraph in the order they are shown:
// first the numbered part (DocumentSeqNo 1, 2, ... as the numbered scan
// visits them), then the numbered children the scan passed over (a number
// repeated among siblings) in sibling order, then the unnumbered ones in
// sibling order. A collapsed paragraph has none.
struct ChildOrder
{
    std::vector<COlvoObject*> children;
    // How many of the children the numbered scan visited, and how many it
    // passed over (they follow the visited ones).
    size_t nVisited = 0;
    size_t nPassedOver = 0;
    // The highest number the numbered scan visited, 0 when none.
    LONG nHighestNumber = 0;
};
ChildOrder GetChildOrder(const COlvoObject& parent, ChildKind kind = ChildKind::Paragraph);
// Each child's DocumentSeqNo becomes its place in the list, from 1.
void Renumber(const std::vector<COlvoObject*>& children);

// The heading depth: 0 for a top-level paragraph, one more at each step
// down into an island.
int HeadingDepth(const COlvoPage& page, const COlvoObject& element);
// The heading number text of a paragraph at a depth with its counter: the
// level's format with its first "#" replaced by the counter in the level's
// numbering style and one blank appended; empty at depth 10 or more (and
// below 0, which only a damaged level gives) or for an empty format.
CString HeadingNumber(const HeadingFormat* pFormats, int nDepth, int nCounter);
// The same for an element of the page, with its heading formats.
CString HeadingNumber(const COlvoPage& page, const COlvoObject& element, int nCounter, int* pDepth = nullptr);

// The whole outline in the order it is shown, each paragraph with its
// depth and its counter (its place in its sibling group, from 1).
// Collapsed paragraphs' children are left out.
struct Entry
{
    COlvoObject* pElement = nullptr;
    int nDepth = 0;
    int nCounter = 0;
};
std::vector<Entry> WalkOutline(COlvoPage& page, ChildKind kind = ChildKind::Paragraph);
// A note item's value split at "\n"; a value without one is one line.
std::vector<CString> SplitLines(const CString& strValue);

} // namespace Outline
