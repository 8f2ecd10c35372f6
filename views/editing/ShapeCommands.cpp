/*
 * Changes the routing, end attachment, kind and writing direction of selected elements. Nothing is
 * kept here between calls except constant tables; the state lies in the elements and in the
 * selection held by CEditContext. Most command numbers are first translated to a method, position
 * or mode, which the caller passes on, while ChangeShape takes the number itself. Changes to a
 * single element run as a lambda handed to ChangeElement with an undo name; ToggleTextDirection
 * can touch many elements and handles its own CUndoStep. Line changes finish with RecalcLinkLine,
 * kind changes with InvalidateBounds.
 */
#include "views/editing/ShapeCommands.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "model/element/ObjectData.h"
#include "model/element/OlvoObject.h"
#include "views/editing/EditCommand.h"
#include "views/editing/EditContext.h"
#include "views/editing/EditFeedback.h"
#include "views/editing/ShapeEditSupport.h"

#include <cstring>
#include <unordered_set>
#include <vector>

using namespace ShapeEditSupport;

namespace
{

// Attachment positions by command, 33183 to 33194.
constexpr int kAttachPositions[] = {15, 0, 2, 1, 5, 6, 3, 4, 7, 8, 9, 10};

// Kinds whose line ends the attach commands move.
bool IsAttachableKind(const COlvoObject& e)
{
    // FindAttachedLine uses this list to tell the line or symbol from the element its end is
    // attached to. A kind missing here can never be the one whose end moves.
    switch (e.GetType())
    {
    case ElementKind::CauseEffect:
    case ElementKind::Opposition:
    case ElementKind::MutualRelation:
    case ElementKind::Correlation:
    case ElementKind::Ripple:
    case ElementKind::Line:
    case ElementKind::ConnectLine:
    case ElementKind::FactorLine:
        return true;
    default:
        return false;
    }
}

// The one selected line the connection commands act on.
COlvoObject* OnlyLine(const CEditContext& c)
{
    COlvoObject* p = OnlySelected(c);
    return p != nullptr && p->IsLine(false) && !p->IsCombined() ? p : nullptr;
}

// ---- kind families

enum class Family
{
    None,
    Figure,
    Bracket,
    Relation,
    Bezier,  // the command turns a Bezier curve into a polyline
    Polyline // the command turns a polyline into a Bezier curve
};

// One row of the command table: nKind is the kind the element receives, family is what it must be
// beforehand. The two differ for curves, where 33481 takes a Bezier and gives a polyline.
struct ShapeCommand
{
    UINT nID;
    int nKind;
    Family family;
};

constexpr ShapeCommand kShapeCommands[] = {
    {33206, ElementKind::Rectangle, Family::Figure},        {33207, ElementKind::RoundRect, Family::Figure},
    {33208, ElementKind::Ellipse, Family::Figure},          {33209, ElementKind::Bridge, Family::Figure},
    {33210, ElementKind::VertBrace, Family::Bracket},       {33211, ElementKind::VertSquareBracket, Family::Bracket},
    {33212, ElementKind::HorzBrace, Family::Bracket},       {33213, ElementKind::HorzSquareBracket, Family::Bracket},
    {33277, ElementKind::CauseEffect, Family::Relation},    {33278, ElementKind::Opposition, Family::Relation},
    {33279, ElementKind::MutualRelation, Family::Relation}, {33280, ElementKind::Correlation, Family::Relation},
    {33402, ElementKind::Ripple, Family::Relation},         {33481, ElementKind::Polyline, Family::Bezier},
    {33482, ElementKind::Bezier, Family::Polyline},
};

// Null for a number outside the table, which ShapeKindOfCommand turns into 0 and CanChangeShape
// into false.
const ShapeCommand* FindShapeCommand(UINT nID)
{
    for (const ShapeCommand& s : kShapeCommands)
    {
        if (s.nID == nID)
            return &s;
    }
    return nullptr;
}

bool IsOfFamily(const COlvoObject& e, Family family)
{
    switch (family)
    {
    case Family::Figure:
        return e.GetType() == ElementKind::Rectangle || e.GetType() == ElementKind::RoundRect ||
               e.GetType() == ElementKind::Ellipse || e.GetType() == ElementKind::Bridge;
    case Family::Bracket:
        // A range test, so it relies on the four bracket kinds being adjacent in ElementKind, with
        // VertBrace first and HorzSquareBracket last. A kind inserted between them would count as
        // a bracket.
        return e.GetType() >= ElementKind::VertBrace && e.GetType() <= ElementKind::HorzSquareBracket;
    case Family::Relation:
        return e.GetType() == ElementKind::CauseEffect || e.GetType() == ElementKind::Opposition ||
               e.GetType() == ElementKind::MutualRelation || e.GetType() == ElementKind::Correlation ||
               e.GetType() == ElementKind::Ripple;
    case Family::Bezier:
        return e.GetType() == ElementKind::Bezier;
    case Family::Polyline:
        return e.GetType() == ElementKind::Polyline;
    case Family::None:
        break;
    }
    return false;
}

bool IsVerticalBracketKind(int nKind)
{
    return nKind == ElementKind::VertBrace || nKind == ElementKind::VertSquareBracket;
}

// ---- writing direction

// One element turned to the other writing direction and fitted again.
void ToggleOne(COlvoObject& e)
{
    // A table cell clears its table's draw cache along with its own, so that neither keeps a
    // picture of the old direction.
    e.ClearDrawCache();
    if (e.IsTableCell() && e.GetParent() != nullptr)
        e.GetParent()->ClearDrawCache();
    // 1 is vertical writing; any other value becomes 1.
    const int nNew = e.GetTextDirection() == 1 ? 0 : 1;
    e.SetTextDirection(nNew);
    // Frame kinds change their horizontal alignment with the direction: 2 for vertical, 0 for
    // horizontal. Any other alignment they had is overwritten.
    if (e.IsFrameKind(true))
        e.SetAlignHorz(nNew == 1 ? 2 : 0);
    // Fitting comes last because it has to work with the new direction and alignment.
    e.FitToContent();
}

// The distinct cells of a table (a merged cell stands at several
// positions), the selected ones only when asked.
std::vector<COlvoObject*> TableCells(const COlvoObject& table, bool bSelectedOnly)
{
    std::vector<COlvoObject*> cells;
    std::unordered_set<const COlvoObject*> seen;
    const int n = table.GetTableEntryCount();
    for (int i = 0; i < n; ++i)
    {
        if (bSelectedOnly && !table.IsCellSelected(i))
            continue;
        COlvoObject* pCell = table.GetTableCell(i);
        // Each cell may appear only once: ToggleTextDirection turns every entry, so a merged cell
        // listed twice would end up in its old direction. With bSelectedOnly, one selected
        // position is enough to include a merged cell.
        if (pCell != nullptr && seen.insert(pCell).second)
            cells.push_back(pCell);
    }
    return cells;
}

// The counterpart of TableCells for the fixed number of grid positions, with the same guard
// against null and repeated cells.
std::vector<COlvoObject*> GridCells(const COlvoObject& grid, bool bSelectedOnly)
{
    std::vector<COlvoObject*> cells;
    std::unordered_set<const COlvoObject*> seen;
    for (int i = 0; i < COlvoObject::GridCellCount; ++i)
    {
        if (bSelectedOnly && !grid.IsGridCellSelected(i))
            continue;
        COlvoObject* pCell = grid.GetGridCell(i);
        if (pCell != nullptr && seen.insert(pCell).second)
            cells.push_back(pCell);
    }
    return cells;
}

// Accepts 0 to 10 and 15, the values in kAttachPositions. AttachLineEnd needs this because its
// position comes from the caller, who may pass the -1 of AttachPositionOfCommand.
bool IsAttachPosition(int nPos)
{
    for (int n : kAttachPositions)
    {
        if (n == nPos)
            return true;
    }
    return false;
}

} // namespace

// ---- connection method

int ConnectionMethodOfCommand(UINT nID)
{
    switch (nID)
    {
    case kCmdConnectShortest:
        return 0;
    case kCmdConnectSquare:
        return 1;
    case kCmdConnectRounded:
        return 2;
    case kCmdConnectBezier:
        return 3;
    default:
        return -1;
    }
}

bool CanSetConnectionMethod(const CEditContext& c)
{
    return OnlyLine(c) != nullptr;
}

// False for every method when no single uncombined line is selected, so no method is then checked.
bool IsConnectionMethodChecked(const CEditContext& c, int nMethod)
{
    const COlvoObject* p = OnlyLine(c);
    return p != nullptr && p->GetLinkType() == nMethod;
}

bool SetConnectionMethod(CEditContext& c, CEditFeedback& f, int nMethod)
{
    // The range test also stops the -1 that ConnectionMethodOfCommand gives for a foreign command.
    if (!CanSetConnectionMethod(c) || nMethod < 0 || nMethod > 3)
        return false;
    COlvoObject* pLine = OnlyLine(c);
    return ChangeElement(c, f, *pLine, kShapeUndoChange, [&](COlvoObject&) {
        // The method must be set before the line is recalculated, since the route depends on it.
        pLine->SetLinkType(nMethod, true);
        pLine->RecalcLinkLine();
    });
}

// ---- re-place

bool CanReplaceConnection(const CEditContext& c)
{
    const COlvoObject* p = OnlySelected(c);
    // Tests for linked ends rather than for a line as OnlyLine does, so the two connection
    // commands can be available for different elements.
    return p != nullptr && p->HasLinkedEnds(false) && p->GetLinkType() != 0;
}

bool ReplaceConnection(CEditContext& c, CEditFeedback& f)
{
    if (!CanReplaceConnection(c))
        return false;
    COlvoObject* pLine = OnlySelected(c);
    // Recorded and marked, so that the change is undone and saved like any
    // other.
    return ChangeElement(c, f, *pLine, kShapeUndoChange, [&](COlvoObject&) {
        // The flag is set first so that the recalculation already finds the line marked as
        // automatically placed.
        pLine->SetAutoPlaced(true);
        pLine->RecalcLinkLine();
    });
}

// ---- attachment of a line end

int AttachPositionOfCommand(UINT nID)
{
    if (nID < kCmdAttachFirst || nID > kCmdAttachLast)
        return -1;
    // The range test above keeps the index within the twelve entries: 33183 gives index 0 and
    // position 15, 33186 gives index 3 and position 1.
    return kAttachPositions[nID - kCmdAttachFirst];
}

// With two attachable elements selected, only the earlier in page order is examined. If the later
// one is attached to it but not the reverse, the result is null. bFromEnd has a meaning only when
// the result is not null.
COlvoObject* FindAttachedLine(const CEditContext& c, bool& bFromEnd)
{
    bFromEnd = false;
    if (c.pPage == nullptr || c.sel.nSelectCount != 2)
        return nullptr;
    COlvoObject* pFirst = nullptr;
    ForEachPageElement(c.pPage, [&](COlvoObject* p) {
        if (pFirst == nullptr && IsCountedSelected(c, *p) && IsAttachableKind(*p))
            pFirst = p;
    });
    // Only the first such element is looked at.
    if (pFirst == nullptr)
        return nullptr;
    const COlvoObject* pFrom = pFirst->GetLinkFromObject();
    const COlvoObject* pTo = pFirst->GetLinkToObject();
    // The link-from end is tested first, so a line with both ends at the same selected element has
    // its link-from end moved.
    if (pFrom != nullptr && IsCountedSelected(c, *pFrom))
    {
        bFromEnd = true;
        return pFirst;
    }
    return pTo != nullptr && IsCountedSelected(c, *pTo) ? pFirst : nullptr;
}

bool CanAttachLineEnd(const CEditContext& c)
{
    bool bFrom = false;
    return FindAttachedLine(c, bFrom) != nullptr;
}

bool IsAttachPositionChecked(const CEditContext& c, int nPos)
{
    bool bFrom = false;
    const COlvoObject* p = FindAttachedLine(c, bFrom);
    return p != nullptr && (bFrom ? p->GetLinkFromPos() : p->GetLinkToPos()) == nPos;
}

bool AttachLineEnd(CEditContext& c, CEditFeedback& f, int nPos)
{
    bool bFrom = false;
    COlvoObject* pLine = FindAttachedLine(c, bFrom);
    if (pLine == nullptr || !IsAttachPosition(nPos))
        return false;
    // The end keeps the object it is linked to and receives only a new position on it; the line is
    // then laid again to meet that position.
    return ChangeElement(c, f, *pLine, kShapeUndoChange, [&](COlvoObject&) {
        if (bFrom)
            pLine->SetLinkFrom(pLine->GetLinkFromObject(), nPos);
        else
            pLine->SetLinkTo(pLine->GetLinkToObject(), nPos);
        pLine->RecalcLinkLine();
    });
}

// ---- kind changes

int ShapeKindOfCommand(UINT nID)
{
    const ShapeCommand* s = FindShapeCommand(nID);
    return s != nullptr ? s->nKind : 0;
}

bool CanChangeShape(const CEditContext& c, UINT nID)
{
    const ShapeCommand* s = FindShapeCommand(nID);
    const COlvoObject* p = OnlySelected(c);
    return s != nullptr && p != nullptr && IsOfFamily(*p, s->family);
}

bool ChangeShape(CEditContext& c, CEditFeedback& f, UINT nID)
{
    if (!CanChangeShape(c, nID))
        return false;
    // Never null here, because CanChangeShape has just found the same row.
    const ShapeCommand& s = *FindShapeCommand(nID);
    COlvoObject* p = OnlySelected(c);
    return ChangeElement(c, f, *p, kShapeUndoChange, [&](COlvoObject&) {
        // This must run before SetKind, while GetType still gives the old orientation. The top
        // left corner stays fixed: a rectangle of 10, 20, 30, 120 (20 wide, 100 high) becomes 10,
        // 20, 110, 40 (100 wide, 20 high).
        if (s.family == Family::Bracket && IsVerticalBracketKind(p->GetType()) != IsVerticalBracketKind(s.nKind))
        {
            const RECT r = p->m_ObjectData.Rect;
            p->SetRect(RECT{r.left, r.top, r.left + (r.bottom - r.top), r.top + (r.right - r.left)});
        }
        p->SetKind(s.nKind);
        if (s.nKind == ElementKind::RoundRect)
            p->SetRoundCorner(0, 12, 12);
        // Ripple has a style of its own; the other four relation kinds share one.
        if (s.family == Family::Relation)
            p->SetStyleById(s.nKind == ElementKind::Ripple ? 40159 : 40158, FALSE);
        p->InvalidateBounds();
    });
}

// ---- writing direction

bool CanToggleTextDirection(const CEditContext& c, const COlvoObject* pEdited)
{
    // The selection's bAllPlainFigures flag decides for all elements at once, so this rule does
    // not walk the page.
    return pEdited == nullptr && c.pPage != nullptr && c.sel.nSelectCount > 0 && c.sel.bAllPlainFigures;
}

bool IsTextDirectionChecked(const CEditContext& c)
{
    const COlvoObject* p = OnlySelected(c);
    // Other kinds never show the check mark, even though ToggleTextDirection can turn them.
    return p != nullptr && (p->GetType() == ElementKind::Theme || p->GetType() == ElementKind::TextBox) &&
           p->GetTextDirection() == 1;
}

// Each element is turned from its own present direction, so a mixed selection is swapped and not
// made uniform.
bool ToggleTextDirection(CEditContext& c, CEditFeedback& f, const COlvoObject* pEdited)
{
    if (!CanToggleTextDirection(c, pEdited))
        return false;
    // What turns, and what is repainted for it.
    std::vector<COlvoObject*> turned;
    // For cells, the table or grid that holds them is repainted, so this list can be shorter than
    // the one of turned elements.
    std::vector<COlvoObject*> shown;
    COlvoObject* pOnly = OnlySelected(c);
    // Selected cells narrow the command to themselves only when their table is the sole selected
    // element. A table without selected cells goes to the last branch and turns as a whole.
    if (pOnly != nullptr && pOnly->IsTable() && pOnly->GetSelectedCellCount() > 0)
    {
        turned = TableCells(*pOnly, true);
        shown.push_back(pOnly);
    }
    else if (pOnly != nullptr && pOnly->IsTheme())
        turned = shown = {pOnly};
    else if (pOnly != nullptr && pOnly->IsGrid() && pOnly->CountSelectedGridCells() > 0)
    {
        turned = GridCells(*pOnly, true);
        shown.push_back(pOnly);
    }
    else
    {
        ForEachPageElement(c.pPage, [&](COlvoObject* p) {
            // Cards, islands, notes and rich text boxes are skipped one by one, whatever the flag
            // in CanToggleTextDirection said.
            if (!IsCountedSelected(c, *p) || p->IsCard() || p->IsIsland() || p->IsNote() || p->IsRichTextBox())
                return;
            std::vector<COlvoObject*> cells;
            if (p->IsTable())
                cells = TableCells(*p, false);
            else if (p->IsGrid())
                cells = GridCells(*p, false);
            else
                cells = {p};
            turned.insert(turned.end(), cells.begin(), cells.end());
            shown.push_back(p);
        });
    }
    // Returning before the undo step opens means that a selection yielding no elements to turn
    // records nothing.
    if (turned.empty())
        return false;
    CUndoStep undo(c, kShapeUndoAttributes);
    // The area is repainted before the change because fitting can alter an element's size; the
    // repaint after the loop covers the new bounds.
    for (COlvoObject* p : shown)
        RepaintArea(c, f, *p);
    for (COlvoObject* p : turned)
        ToggleOne(*p);
    for (COlvoObject* p : shown)
    {
        p->InvalidateBounds();
        f.Repaint(p);
    }
    undo.Keep();
    f.Changed();
    return true;
}

// ---- easy-connect arrow mode

int EasyConnectModeOfCommand(UINT nID)
{
    // The modes do not follow the order of the commands. 1 stands for the link-from end and 2 for
    // the link-to end, so 3, their sum, is both.
    switch (nID)
    {
    case 33376:
        return 0;
    case 33377:
        return 2;
    case 33378:
        return 1;
    case 33379:
        return 3;
    default:
        return -1;
    }
}

bool CanSetEasyConnectMode(const CEditContext& c)
{
    // Only the number of selected elements is tested, not their kind.
    return c.sel.nSelectCount == 1;
}
