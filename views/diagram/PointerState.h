// PointerState: what a press on a diagram view started and where it stands.
// One structure serves every diagram view of the process: only the view
// holding the mouse capture acts on moves and releases, so one press is
// under way at a time.
//
// Client pixels are the view's; page pixels are client pixels plus the
// scroll position; document units are page pixels * 100 / zoom.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/core/Types.h"

#include <climits>

class COlvoObject;

struct PointerState
{
    // A point that is not set (previous and current point of point input).
    static constexpr int kNone = INT_MIN;

    bool bLeftPressed = false; // a left press of this view awaits its release
    bool bPanning = false;
    CPoint ptPanScroll;        // scroll position when panning started
    bool bRubberBand = false;  // a band is shown (selection or zoom tools)
    CRect rcBand;              // the band, client pixels
    bool bDragStarted = false; // moved beyond the drag distance since the press
    bool bDragHasMovable = false;
    bool bCardDropAllowed = false;
    bool bPaletteDropAllowed = false;
    bool bAutoScrolled = false;
    bool bCellRangeStarted = false;
    CPoint ptAnchor;        // see the unit notes of the fields
    CPoint ptScrollAtPress; // scroll position at the press
    CPoint ptPrev{kNone, kNone};
    CPoint ptCurrent{kNone, kNone};
    int nHandle = -1; // 0-7 box handles clockwise from top-left, above 7 points
    COlvoObject* pPlaced = nullptr;
    COlvoObject* pNew = nullptr;    // owned here until added to the page
    COlvoObject* pEdited = nullptr; // edited in place
    bool bEditUndo = false;         // its edit recorded an undo step
    // A lone card whose edit opened as a drawing tool made it, while that
    // edit lasts: the undo steps once it was added (0 when its step could
    // not be recorded) and whether the document was modified before.
    COlvoObject* pFreshCard = nullptr;
    int nFreshCardSteps = 0;
    bool bModifiedBeforeFreshCard = false;
    COlvoObject* pLinkTarget = nullptr;
    int nLinkPos = -1;
    COlvoObject* pCardTarget = nullptr;
    int nDragPage = -1;
    CRect rcSelBounds;   // at 100 %
    CRect rcOwnedBounds; // at 100 %, with what the selection owns
    int nBorderCol = -1;
    int nBorderRow = -1;
    int nHoveredFrameCell = -1;
    int nHoveredTab = -1;
    COlvoObject* pHyperlink = nullptr; // whose tip is prepared
    bool bMenuOpen = false;
    CPoint ptMenu; // client pixels
    bool bToolPicking = false;
    CPoint ptLastDrop; // offset of the last finished drag, client pixels
    UINT nLastDropKeys = 0;
    // The tool to return to once point input ends: 0 none, 1 the text tool,
    // any other value the selection tool.
    int nPendingToolReturn = 0;
    // A key's release the pointer handling took for itself is not acted on.
    bool bSuppressKeyUp = false;
    // Cleared by timer 3.
    bool bPending = false;
};
