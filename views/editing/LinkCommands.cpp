/*
 * Places a new element beside the single selected one and joins the two with a connecting line. A
 * command number is first turned into a direction, the direction and both sizes give a corner, and
 * the creation routine then appends, moves, links and selects. LinkSource is the shared gate: the
 * update rule and the command both go through it, so they accept the same selections.
 */
#include "views/editing/LinkCommands.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "model/element/OlvoObject.h"
#include "views/editing/EditCommand.h"
#include "views/editing/EditContext.h"
#include "views/editing/EditFeedback.h"

#include <algorithm>
#include <climits>
#include <memory>

namespace
{

// The palette's buttons by direction.
constexpr UINT kDirectionCommands[8] = {33101, 33102, 33103, 33104, 33106, 33110, 33108, 33109};

CRect RectAt100(COlvoObject& e)
{
    return e.GetRect(100, true, false, true, false);
}

// A coordinate a damaged file's rectangles could carry past an int.
int Coord(long long v)
{
    // Half the int range leaves headroom, so adding an ordinary width or height to the result does
    // not overflow.
    return static_cast<int>(std::clamp<long long>(v, INT_MIN / 2, INT_MAX / 2));
}

COlvoObject* LinkSource(const CEditContext& c)
{
    COlvoObject* p = c.sel.pCurrent;
    if (c.pDoc == nullptr || c.pPage == nullptr || c.sel.nSelectCount != 1 || p == nullptr || p->IsDeleted())
        return nullptr;
    return p;
}

// Frees an element that was made but not yet handed to the page, for instance when its partner
// could not be made.
struct ElementDeleter
{
    void operator()(COlvoObject* p) const { delete p; }
};
using OwnedElement = std::unique_ptr<COlvoObject, ElementDeleter>;

} // namespace

int LinkDirectionOfCommand(UINT nCommand)
{
    // The position in the table is the direction. The numbers are not consecutive, so a
    // subtraction would not do: 33106 gives 4, 33110 gives 5.
    const auto* it = std::find(std::begin(kDirectionCommands), std::end(kDirectionCommands), nCommand);
    return it != std::end(kDirectionCommands) ? static_cast<int>(it - std::begin(kDirectionCommands)) : -1;
}

// Works in 64 bits until Coord narrows the result. From (100,100)-(200,150) with a new size of
// 60x40, direction 4 gives x = 200 + 32 = 232 and y = 100 + (50 - 40) / 2 = 105; direction 0 gives
// (8, 28).
CPoint LinkedElementCorner(const CRect& rcFrom, CSize szNew, int nDirection)
{
    const long long wP = rcFrom.Width();
    const long long hP = rcFrom.Height();
    const long long wN = szNew.cx;
    const long long hN = szNew.cy;
    const long long left = rcFrom.left - wN - kLinkGap;
    const long long centreX = rcFrom.left + (wP - wN) / 2;
    const long long right = static_cast<long long>(rcFrom.right) + kLinkGap;
    const long long above = rcFrom.top - hN - kLinkGap;
    const long long centreY = rcFrom.top + (hP - hN) / 2;
    const long long below = static_cast<long long>(rcFrom.bottom) + kLinkGap;
    long long x = centreX;
    long long y = centreY;
    switch (nDirection)
    {
    case 0:
        x = left;
        y = above;
        break;
    case 1:
        y = above;
        break;
    case 2:
        x = right;
        y = above;
        break;
    case 3:
        x = left;
        break;
    case 4:
        x = right;
        break;
    case 5:
        x = left;
        y = below;
        break;
    case 6:
        y = below;
        break;
    case 7:
        x = right;
        y = below;
        break;
    default:
        break;
    }
    return CPoint(Coord(x), Coord(y));
}

bool CanCreateLinkedElement(const CEditContext& c)
{
    return LinkSource(c) != nullptr;
}

CLinkedElement CreateLinkedElement(CEditContext& c, CEditFeedback& f, int nDirection, UINT nTool, int nArrowMode,
                                   const CToolElementMaker& make)
{
    if (!CanCreateLinkedElement(c) || nDirection < 0 || nDirection > 7 || !make)
        return {};
    COlvoObject& from = *LinkSource(c);
    // Opened before the page is touched; the return below happens before Keep.
    CUndoStep undo(c, kUndoLinkedElement);
    OwnedElement pNew(make(nTool));
    OwnedElement pLine(make(kLinkLineTool));
    if (pNew == nullptr || pLine == nullptr)
        return {};
    // The plain pointers are taken first, because release() empties the owners.
    CLinkedElement made{pNew.get(), pLine.get()};
    c.pPage->AppendObject(pNew.release());
    const CRect rcFrom = RectAt100(from);
    const CRect rcNew = RectAt100(*made.pElement);
    const CPoint corner = LinkedElementCorner(rcFrom, rcNew.Size(), nDirection);
    made.pElement->MoveTo(corner.x, corner.y);
    made.pElement->InvalidateBounds();

    c.pPage->AppendObject(pLine.release());
    made.pLine->SetLinkFrom(&from, 0);
    made.pLine->SetLinkTo(made.pElement, 0);
    made.pLine->SetFigureWidth(nArrowMode);
    // Comes after both ends are set and the new element has been moved, so the line is worked out
    // from final positions.
    made.pLine->RecalcLinkLine();

    f.Repaint(&from);
    c.pPage->DeselectAll();
    made.pElement->SetSelect(true);
    undo.Keep();
    f.Repaint(made.pElement);
    f.Repaint(made.pLine);
    f.SelectionChanged();
    f.CurrentChanged(made.pElement);
    f.Changed();
    c.Refresh();
    return made;
}
