// The card arrangements of an island: the cards under one heading laid out
// in one of 33 fixed row patterns for islands of 2 to 10 cards. Columns are
// as wide as the widest card, each row as tall as its own tallest card, and
// cards stand 6 units apart both ways; the island keeps its top-left corner.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/core/Types.h"

#include <cstddef>
#include <vector>

class CEditFeedback;
class COlvoObject;
struct CEditContext;

// Undo name of every arrangement: "移動".
constexpr UINT kUndoArrangeCards = 40241;
// Room between cards and between rows.
constexpr int kCardArrangeGap = 6;

// One row block of an arrangement: its left edge lies nHalfCells half cells
// (of W + 6 each) right of the island's left edge, halves rounding toward
// zero; then nColumns x nRows cards.
struct CCardArrangementStep
{
    int nHalfCells = 0;
    int nColumns = 0;
    int nRows = 0;
};

struct CCardArrangement
{
    UINT nCommand = 0;
    int nCards = 0;
    int nSteps = 0;
    CCardArrangementStep steps[3];
};

// The 33 arrangements in menu order.
const std::vector<CCardArrangement>& GetCardArrangements();
// The arrangement of a command; null for any other number.
const CCardArrangement* FindCardArrangement(UINT nCommand);
// The x offset of a step from the island's left edge for cells W wide.
int ArrangementOffset(const CCardArrangementStep& step, int W);

// The visible members of an island in sibling order, each once.
std::vector<COlvoObject*> VisibleIslandMembers(const COlvoObject& island);
// The number of cards an arrangement lays out for the island: its visible
// members, 0 when one of them is an open island itself.
int CountArrangeableCards(const COlvoObject& island);
// The widest width at zoom 100 over the cards.
int GetMaxCardSize(const std::vector<COlvoObject*>& cards);
// Places nColumns x nRows cards from cards[nFirst] on in rows from pos,
// cells W wide; pos.y ends below the last row. Stops at the end of the
// list; answers the index of the card after the last one placed.
size_t LayoutCards(const std::vector<COlvoObject*>& cards, size_t nFirst, int W, CPoint& pos, int nColumns, int nRows);

// The one selected element heads an open island whose arrangeable cards
// number what the command's arrangement takes.
bool CanArrangeCards(const CEditContext& c, UINT nCommand);
// 33075-33125: lays the island's cards out by the command's arrangement,
// one undo step "移動".
bool ArrangeCards(CEditContext& c, CEditFeedback& f, UINT nCommand);
