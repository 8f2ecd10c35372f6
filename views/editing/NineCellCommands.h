// The commands on nine-cell association frames that need no window: which
// of them a selection allows, lower frames opened, made and closed, cells
// deleted and moved along the ring of outer cells, the frame a lower-level
// page starts with, and the ring layout that redraws a frame as ellipses.
// Page switching, page names and dialogs are the view's.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/core/String.h"
#include "framework/core/Types.h"

#include <functional>
#include <vector>

class CEditFeedback;
class COlvoDoc;
class COlvoObject;
class COlvoPage;
struct CEditContext;

constexpr UINT kNineCellUndoMove = 40241;
constexpr UINT kNineCellUndoDelete = 40244;
constexpr UINT kNineCellUndoProperties = 40245;

constexpr int kFrameCentreCell = 4;
constexpr int kFrameRingLength = 8;
// The outer cells clockwise from the top left.
constexpr int kFrameRingCells[kFrameRingLength] = {0, 1, 2, 5, 8, 7, 6, 3};

// A cell's place on the ring (0-7); -1 for the centre or no cell.
int FrameRingPosition(int nCell);
// The number a cell shows in page names: 1-8 along the ring, 0 the centre.
int FrameCellDisplayNumber(int nCell);
// The destination cell of a cell-move command (33584-33591); -1 otherwise.
int FrameCellOfMoveCommand(UINT nID);

// The one selected element when it is a nine-cell frame, else null.
COlvoObject* SingleSelectedFrame(const CEditContext& c);
// The frame an outer cell holds, null for none (or the centre).
COlvoObject* LowerFrameOf(const COlvoObject& frame, int nCell);
// Open while its Moved field is 0.
bool IsFrameOpen(const COlvoObject& frame);

// The update rules of the frame commands.
bool CanShowLowerFrame(const CEditContext& c);      // 33443
bool CanCloseLowerFrame(const CEditContext& c);     // 33444
bool CanShowAllLowerFrames(const CEditContext& c);  // 33445
bool CanCloseAllLowerFrames(const CEditContext& c); // 33446
bool CanCloseThisFrame(const CEditContext& c);      // 33448
bool CanEditFrameCell(const CEditContext& c);       // 33449

// The frame and every lower frame below it closed (bOpen false) or opened;
// each frame is visited once, whatever loops a damaged file holds.
void SetFrameTreeOpen(COlvoObject& frame, bool bOpen, CEditFeedback& f);
// Every lower frame below the frame (not the frame), each once.
std::vector<COlvoObject*> LowerFramesBelow(COlvoObject& frame);
// A new nine-cell frame appended to the page and put into the outer cell.
COlvoObject* CreateLowerFrame(COlvoDoc& doc, COlvoPage& page, COlvoObject& frame, int nCell);
// Every outer cell given a lower frame where it has none, and all eight
// opened; the number made.
int ShowAllLowerFrames(COlvoDoc& doc, COlvoPage& page, COlvoObject& frame, CEditFeedback& f);
// Every lower frame of the eight cells closed with those below it; false
// when there was none open.
bool CloseAllLowerFrames(COlvoObject& frame, CEditFeedback& f);

// An exchange of two cells (cell numbers) already made on the frame; the
// view follows it with the lower-level pages.
using FrameCellSwapHook = std::function<void(COlvoObject& frame, int nCellA, int nCellB)>;

// 33460: the first selected outer cell's contents go to the end of the
// ring, every later cell moving one place back; that last cell is then
// emptied and loses its lower frame. Nothing for the centre or no cell.
bool DeleteFrameCell(CEditContext& c, CEditFeedback& f);
// 33584-33591: the first selected cell moved to cell nDest along the ring
// (see the exchanges in the source); the hook follows every exchange.
bool MoveFrameCellAlongRing(CEditContext& c, CEditFeedback& f, int nDest, const FrameCellSwapHook& hook);

// The page (index) that holds an element with the number; -1 for none.
int FindPageHolding(const COlvoDoc& doc, DWORD dwId);
// The frame a lower frame's lower-level page starts with: on page nPage,
// owned by the lower frame and attached to it, of its size, centred on the
// printable area, with copies of its nine cells.
COlvoObject* BuildAttachedFrame(COlvoDoc& doc, int nPage, COlvoObject& lower);

// The frame redrawn on the page as a theme frame, a large ellipse and the
// eight outer cells as small ellipses around it, clockwise from straight
// above; answers the elements made.
std::vector<COlvoObject*> LayoutFrameAsRing(COlvoDoc& doc, COlvoPage& page, COlvoObject& frame);
// Whether any cell of the frame has text.
bool FrameHasText(COlvoObject& frame);

// "4.1: text": for each owner up the chain that has an attached frame, the
// display number of its cell and a dot (outermost first), then the frame's
// own cell's display number and its text. Lower-level pages bear it.
CString FrameLabel(COlvoObject& frame);
