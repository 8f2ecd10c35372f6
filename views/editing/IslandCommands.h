// The island commands of the diagram: group the selection under a new
// heading card, dissolve an island, take elements out of their island, add a
// card to an island, and lay islands out, one island or a whole page. Each
// command has an update rule (CanXxx) and an action that re-tests it, records
// its undo step and reports what it changed; a command that finds nothing to
// do leaves no undo step.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/core/Types.h"

class CEditFeedback;
class COlvoObject;
class COlvoPage;
struct CEditContext;

// Undo names of the island commands.
constexpr UINT kUndoGroup = 40383;
constexpr UINT kUndoUngroup = 40384;
constexpr UINT kUndoRearrange = 40372;
constexpr UINT kUndoTakeOut = 40378;
constexpr UINT kUndoAddCard = 40239;
constexpr UINT kUndoCardToIsland = 40515;
// "There is a cycle in the arrow diagram."
constexpr UINT kMsgArrowCycle = 40194;

// 32838: the top-level selected elements share one parent and none is a
// theme frame or a note. The new heading is reported as the one to edit.
bool CanGroupIsland(const CEditContext& c);
bool GroupIsland(CEditContext& c, CEditFeedback& f);

// 32934: the one selected element heads an open island.
bool CanUngroupIsland(const CEditContext& c);
bool UngroupIsland(CEditContext& c, CEditFeedback& f);

// 32893: every selected element has a parent and none is pEdited, the
// element edited in place (null: none).
bool CanTakeOutOfIsland(const CEditContext& c, const COlvoObject* pEdited);
bool TakeOutOfIsland(CEditContext& c, CEditFeedback& f, const COlvoObject* pEdited);

// 32896 and 33126: the one selected element is a card whose island is open;
// a new card becomes its last child. Only the undo name differs.
bool CanAddIslandCard(const CEditContext& c);
bool AddIslandCard(CEditContext& c, CEditFeedback& f, UINT nUndoName = kUndoAddCard);

// How a page is laid out. The grid and the work-space margin come from the
// view and the settings; a wizard host fills them itself.
struct CIslandLayout
{
    // Only wizard-new elements take part, the theme frame and note stay.
    bool bWizard = false;
    // In wizard mode, when every element is wizard-new: a circle.
    bool bCircle = false;
    // Only selected elements take part; arrow diagrams are left alone.
    bool bSelectedOnly = false;
    // Protected elements take part too.
    bool bIgnoreProtection = false;
    // Where rows past the printable height start left of the page.
    int nHorzSpace = 8;
    // Islands snap to the grid when bSnap is set (unit and step as
    // SnapToGrid takes them).
    bool bSnap = false;
    int nGridUnit = 0;
    int nSnapStep = 1;

    // The view's grid and protection from the context, the margin from the
    // program settings.
    static CIslandLayout FromContext(const CEditContext& c);
};

// Lays the page out: theme frame and note at the top, islands in rows with
// the free ends of full rows reused, single cards from the bottom right,
// then the arrow diagrams. Answers the highest island level met (0 for a
// circle). A cycle in an arrow diagram is reported to pFeedback (may be
// null) with a beep and message 40194, and no junction moves.
int RearrangeIslands(COlvoPage& page, const CIslandLayout& layout, CEditFeedback* pFeedback);

// The island arranges its children and keeps its horizontal centre and top.
void ArrangeIsland(COlvoObject& island);

// Lays out the arrow diagram that starts at the junction point, at (x, y):
// each following junction 128 to the right, each further branch 96 lower,
// each work card between. False, nothing moved, when the arrows reachable
// from it form a cycle (reported as RearrangeIslands does).
bool LayoutArrowDiagram(COlvoPage& page, COlvoObject& junction, int x, int y, CEditFeedback* pFeedback);

// 32909: nothing selected, or the one selected element heads an open
// island. With a selection each selected island is arranged; without, the
// whole page.
bool CanRearrangeIslands(const CEditContext& c);
bool RearrangeIslandsCommand(CEditContext& c, CEditFeedback& f, const CIslandLayout& layout);

// The former heading card of an island that is no more, placed on the
// heading's rectangle T: centred on it, its bottom on T's bottom.
void PlaceOnFormerHeading(COlvoObject& card, const CRect& T);

// The page's printable size in page units: the form's paper less its
// margins, each converted on its own.
CSize PrintableSize(COlvoPage& page);
