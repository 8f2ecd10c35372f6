// How islands are shown: closing and opening the selected islands, showing
// the page's islands down to a level, putting an island's outline back where
// it is placed by itself, and the page's closed-island thickness. Each
// command has an update rule (CanXxx) and an action that re-tests it; a
// command that changes nothing leaves no undo step.
#pragma once

#include "framework/core/Types.h"

class CEditFeedback;
class COlvoPage;
struct CEditContext;

constexpr UINT kIslandUndoClose = 40370;
constexpr UINT kIslandUndoOpen = 40371;
constexpr UINT kIslandUndoLevels = 40358;
constexpr UINT kIslandUndoOutline = 40386;

// The level a command shows (33259-33266: 1-8, 33267: 0 for all); -1 for
// any other command.
int IslandLevelOfCommand(UINT nID);

// 32895: a selected element heads an open island.
bool CanCloseIslands(const CEditContext& c);
// Every selected open island closed (not the islands inside it).
bool CloseIslands(CEditContext& c, CEditFeedback& f);

// 32894: a selected card heads an island, open or closed.
bool CanOpenIslands(const CEditContext& c);
// Every selected closed island opened (not the islands inside it).
bool OpenIslands(CEditContext& c, CEditFeedback& f);

// 33259-33267: the selection cleared, then every visible top-level card of
// the page closed with all below it and opened down to nLevel - 1 (1-8);
// 0 opens everything. The caller ends the edit first.
bool ShowIslandLevel(CEditContext& c, CEditFeedback& f, int nLevel);

// 33497: the current element placed by itself again; false without one or
// when it already is.
bool ResetIslandOutline(CEditContext& c, CEditFeedback& f);

// 33494 after the dialog's OK: the page's child cards per thickness step
// (0 off, at most kMaxClosedIslandValue) copied into every element, every
// card with children fitted again with the islands above it. False when
// nothing changed.
constexpr int kMaxClosedIslandValue = 9999;
bool ApplyClosedIslandValue(COlvoPage& page, int nValue);
