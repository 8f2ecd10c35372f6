// The link commands: a new element on one of eight sides of the current
// element, 32 units away, joined to it by a connecting line whose arrow
// heads follow the easy-connect arrow mode. The view makes the elements
// (each drawing-tool command's creation defaults are its own); the command
// places, links and selects them as one undo step.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/core/Types.h"

#include <functional>

class CEditFeedback;
class COlvoObject;
struct CEditContext;

// Undo name of a link command: "追加".
constexpr UINT kUndoLinkedElement = 40239;
// Distance between the current element and the new one.
constexpr int kLinkGap = 32;
// The drawing tool of the joining line and of the default new element.
constexpr UINT kLinkLineTool = 32791;
constexpr UINT kDefaultLinkObjectTool = 32780;

// Directions 0-7: upper left, above, upper right, left, right, lower left,
// below, lower right; -1 for a command that is none of the eight.
int LinkDirectionOfCommand(UINT nCommand);
// The top-left corner of a new element of the size placed in the direction
// of the rectangle (zoom 100); halves round toward zero.
CPoint LinkedElementCorner(const CRect& rcFrom, CSize szNew, int nDirection);

// The nine commands of the easy-connect palette: exactly one element is
// selected.
bool CanCreateLinkedElement(const CEditContext& c);

// Makes the element of a drawing-tool command with that command's creation
// defaults, not yet on a page; null when it cannot.
using CToolElementMaker = std::function<COlvoObject*(UINT nTool)>;

struct CLinkedElement
{
    COlvoObject* pElement = nullptr;
    COlvoObject* pLine = nullptr;
};

// The element of nTool made and placed in the direction of the current
// element, a connecting line from the current element (link position 0) to
// it (link position 0) with the arrow mode (0 none, 1 start, 2 end, 3 both)
// as its Figure Width; the new element is then the only one selected and
// the current one. Both null when the rule fails or nothing could be made:
// no undo step is left then.
CLinkedElement CreateLinkedElement(CEditContext& c, CEditFeedback& f, int nDirection, UINT nTool, int nArrowMode,
                                   const CToolElementMaker& make);
