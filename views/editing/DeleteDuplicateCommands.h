// Delete, duplicate and the right-drag drop commands of the diagram, without
// a window: each has an update rule over the context and an action that
// records its undo step, changes the elements and reports to the feedback.
// An action tests its rule again and leaves no undo step when it does
// nothing.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/core/Types.h"

#include <map>
#include <vector>

class COlvoDoc;
class COlvoObject;
class COlvoPage;
class CEditFeedback;
struct CEditContext;

// Undo step names of these commands.
constexpr UINT kUndoNameMove = 40241;
constexpr UINT kUndoNameCopy = 40242;
constexpr UINT kUndoNameTransform = 40243;
constexpr UINT kUndoNameDelete = 40244;
constexpr UINT kUndoNameDuplicate = 40086;

// How far a duplicate on the page lands from its source, whatever the grid.
constexpr int kDuplicateOffset = 16;

// ---- delete (32899)

// Some selected element may go: one that is not a text frame owned by a
// factor line, with no table cells selected.
bool CanDeleteSelection(const CEditContext& c);
// The selected top elements (and the frames attached to a deleted nine-cell
// frame's outer cells) marked deleted; an island left without cards turns
// back into a card placed on its former heading.
bool DeleteSelection(CEditContext& c, CEditFeedback& f);
// Marks one element deleted with its children and, for a factor line, what
// it owns; lines attached to it lose that end. Deleted elements stay in the
// page's list for undo.
void DeleteObject(COlvoPage* pPage, COlvoObject* pElement, CEditFeedback& f);

// ---- duplicate (32924, 33367, 33365)

bool CanDuplicateOnPage(const CEditContext& c);
bool CanDuplicateToNextPage(const CEditContext& c);
bool CanDuplicateToFollowingPages(const CEditContext& c);
// A copy of the selection 16, 16 right and down, selected in its place.
bool DuplicateOnPage(CEditContext& c, CEditFeedback& f);
bool DuplicateToNextPage(CEditContext& c, CEditFeedback& f);
bool DuplicateToFollowingPages(CEditContext& c, CEditFeedback& f);

// Copies of the source page's selected top elements, with their combination
// members, what they own and a card's descendants, appended to the target
// page. Lines, owners, combinations and the tree are relinked among the
// copies; links to elements that were not copied become empty. Man-hours
// labels are left out, and theme frames when the target holds one. With
// bSelect the sources are deselected and the copies stay selected. Answers
// the copies by the number of their source.
std::map<DWORD, COlvoObject*> CopyElementsToPage(COlvoPage* pSource, COlvoPage* pTarget, bool bSelect);

// Takes the source page's selected top elements, each with its children,
// combination members and owned elements, off the source page and appends
// them to the target page (new numbers). Each element goes once, from a
// list made before anything moves. Lines between a moved and a staying
// element lose that end. Answers the moved elements in their new order.
std::vector<COlvoObject*> MoveElementsToPage(COlvoPage* pSource, COlvoPage* pTarget);

// ---- the right-drag drop menu (32921, 32922, 32935, 32936)

// A finished drag: the page it started on, its offset in page units (snapped
// by the view) and the island or card it was dropped on (null: none).
struct CDropInfo
{
    int nSourcePage = -1;
    CSize offset;
    COlvoObject* pTarget = nullptr;
};

// The selection's top elements moved by the offset, with what moving factor
// lines and frames own; lines held by linked ends follow. Elements held in
// place by their own linked ends stay.
void OffsetSelection(COlvoPage* pPage, CSize offset, CEditFeedback& f);
// Move here: into the target island or card, across pages, or by the offset.
bool MoveHere(CEditContext& c, CEditFeedback& f, const CDropInfo& drop);
// Copy here: copies of the source page's selection on the current page,
// moved by the offset or put into the target; one undo step named nName.
bool CopyHere(CEditContext& c, CEditFeedback& f, const CDropInfo& drop, UINT nName = kUndoNameCopy);

// ---- relating a line dragged with the right button (32939-32948)

// The attachment position of a relate command, -1 for another command.
int RelatePositionOf(UINT nCommand);
