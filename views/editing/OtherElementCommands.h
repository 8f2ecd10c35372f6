// The element commands that need no window: selecting everything or
// everything of one kind, the animation effect of the selection, the data
// exchange of two work cards, what a hyperlink may open, the names of
// partial-diagram pages and the texts the heading assistant starts from.
#pragma once

#include "framework/core/String.h"
#include "framework/core/Types.h"

class CEditFeedback;
class COlvoDoc;
class COlvoObject;
class COlvoPage;
struct CEditContext;

constexpr UINT kOtherUndoProperties = 40245;
constexpr UINT kCmdAnimationEffectFirst = 33499;
constexpr UINT kCmdAnimationEffectLast = 33511;
constexpr UINT kPartialDiagramNameString = 40085;
constexpr UINT kPartialDiagramMissingString = 40084;

// 57642: every visible, selectable element of the page that is not a
// combination member (heads are) selected, the last in page order becoming
// current; the number selected.
int SelectAllElements(CEditContext& c, CEditFeedback& f);
// 33276: every visible element of the current element's kind (see
// COlvoObject::IsSameKind) that is no combination member selected; the
// number selected, 0 without a current element.
int SelectAllOfSameKind(CEditContext& c, CEditFeedback& f);

// 33499-33511: the effect (0-12) of every visible selected element, its
// variant reset, under one undo step; false with nothing selected.
bool SetSelectionAnimationEffect(CEditContext& c, CEditFeedback& f, int nEffect);

// 33380: exactly two elements are selected and both are work cards.
bool CanExchangeWorkCards(const CEditContext& c);
// The first two selected work cards exchange texts, durations and persons,
// which clears both cards' progress; one undo step.
bool ExchangeWorkCards(CEditContext& c, CEditFeedback& f);

// What following a hyperlink does.
enum class HyperlinkAction
{
    None,         // empty
    OpenDocument, // a document of the program's own, opened or activated
    OpenDesktop,  // handed to the desktop's opener
    Refused,      // a program, a desktop entry or a script: never run
};
// The action for a link and the target to open (a path made absolute
// against the document's folder, or the address as it is).
HyperlinkAction ClassifyHyperlink(const char* pszLink, const char* pszDocumentFolder, CString& strTarget);

// Place 0 of a partial diagram: "部分図解%d" with the counter, raised until
// no page bears the name; the counter ends one past the number used.
CString NextPartialDiagramName(const COlvoDoc& doc, int& nCounter);
// The page whose identifier the element records; -1 for none.
int FindPartialDiagramPage(const COlvoDoc& doc, const COlvoObject& element);
// Place 1: the first page from nFrom on without elements; -1 for none.
int FindUnusedPageFrom(const COlvoDoc& doc, int nFrom);

// The heading assistant's input: the printable texts of the island's
// children joined with CR LF.
CString IslandChildTexts(COlvoObject& head);
// The memo editor's element: the first selected cell of a selected table
// or nine-cell frame, else the current element.
COlvoObject* MemoTarget(const CEditContext& c);
