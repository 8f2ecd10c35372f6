// The layout commands of the diagram: alignment against the reference
// element, even spacing and packing, centring on the paper's printable area,
// same size, and the stacking order of the page's elements. Each has an
// update rule and an action; an action tests its rule again and changes
// nothing, leaving no undo step, when the rule fails or nothing would move.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/core/Types.h"

#include <vector>

class CEditFeedback;
class COlvoObject;
class COlvoPage;
struct CEditContext;

namespace LayoutCommand
{
constexpr UINT AlignLeft = 32821;
constexpr UINT AlignRight = 32822;
constexpr UINT AlignTop = 32823;
constexpr UINT AlignBottom = 32824;
constexpr UINT AlignCentresHorz = 33285;
constexpr UINT AlignCentresVert = 33286;
constexpr UINT SpaceAcross = 32827;
constexpr UINT SpaceDown = 32828;
constexpr UINT PackAcross = 33405;
constexpr UINT PackDown = 33406;
constexpr UINT CentreHorz = 33360;
constexpr UINT CentreVert = 33361;
constexpr UINT CentreBoth = 33362;
constexpr UINT SameWidth = 32829;
constexpr UINT SameHeight = 32830;
constexpr UINT SameSize = 32831;
constexpr UINT BringToFront = 32833;
constexpr UINT SendToBack = 32835;
constexpr UINT BringForward = 33095;
constexpr UINT SendBackward = 33096;
} // namespace LayoutCommand

// Whether the number names one of the twenty layout commands.
bool IsLayoutCommand(UINT nCommand);
// The undo step's name (a string id of the program) of a layout command.
UINT GetLayoutUndoName(UINT nCommand);
// The update rule of a layout command.
bool CanRunLayoutCommand(const CEditContext& context, UINT nCommand);
// Runs a layout command; true when it changed the page.
bool RunLayoutCommand(CEditContext& context, CEditFeedback& feedback, UINT nCommand);

// The rectangle (page units) of the current element raised to its topmost
// ancestor while that is selected; empty without a current element.
CRect GetAlignReference(const CEditContext& context);
// The selected elements the layout commands move, in page order: selected,
// not inside a selected container, not deleted, and no member of a
// combination whose head is among them.
std::vector<COlvoObject*> GetLayoutSelection(const CEditContext& context);
// An element's rectangle at zoom 100 with its combination, as the commands
// measure and move it.
CRect LayoutRect(COlvoObject* pElement);
// Moves the visible elements a factor line owns, and theirs in turn through
// owned factor lines, by the offset; each is repainted before and after.
void MoveOwnedElements(COlvoPage* pPage, COlvoObject* pOwner, int dx, int dy, CEditFeedback& feedback);
// What moves when the element is centred: the element itself, or for a 3x3
// frame the nine elements its cells hold (the frame in the centre, the
// frames around it).
std::vector<COlvoObject*> GetHeldElements(COlvoObject* pElement);
// The printable area's size (page units) the centring commands centre in:
// the top-left section when the page repeats its content in partitions.
CSize GetCentringArea(const COlvoPage& page);

bool AlignCommand(CEditContext& context, CEditFeedback& feedback, UINT nCommand);
bool SpaceEvenlyCommand(CEditContext& context, CEditFeedback& feedback, bool bVertical);
bool PackCommand(CEditContext& context, CEditFeedback& feedback, bool bVertical);
bool CentreOnPaperCommand(CEditContext& context, CEditFeedback& feedback, UINT nCommand);
// nMode: 0 width, 1 height, 2 both.
bool SameSizeCommand(CEditContext& context, CEditFeedback& feedback, int nMode);
bool StackingOrderCommand(CEditContext& context, CEditFeedback& feedback, UINT nCommand);
