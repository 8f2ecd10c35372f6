/*
 * Carries out the formatting commands on the current selection: text attributes, alignment, named
 * styles, colours and patterns, and joining elements into combinations. A command first works out
 * its targets, widening the selection to cells and combination members, and gives up before
 * opening an undo step if there are none. ChangeTargets and ChangeColours then run a small change
 * function over the targets between the shared steps: clear drawing caches, repaint, keep the undo
 * step, report the change. Combinations are chains of next links, and WithCombination,
 * ComposeCommand and DissolveFrom must agree on how those links and the single-select mark are
 * read.
 */
#include "views/editing/FormatCommands.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/draw/StyleData.h"
#include "framework/core/Color.h"
#include "framework/core/MessageBoxCore.h"
#include "model/element/ObjectData.h"
#include "model/element/OlvoObject.h"
#include "model/style/StyleTable.h"
#include "views/editing/EditCommand.h"
#include "views/editing/EditContext.h"
#include "views/editing/EditFeedback.h"

#include <unordered_set>

using namespace FormatCommand;

namespace
{

// A combination read from a damaged file could loop.
constexpr int kMaxChain = 1 << 16;

// The selected cells of a table or nine-cell frame, in order.
std::vector<COlvoObject*> SelectedCells(COlvoObject& owner)
{
    // Entries without a cell are left out, so a position in the result is not a cell index. An
    // element that is neither table nor nine-cell frame gives an empty list.
    std::vector<COlvoObject*> cells;
    if (owner.IsTable(true))
    {
        for (int i = 0; i < owner.GetTableEntryCount(); ++i)
        {
            if (owner.IsCellSelected(i) && owner.GetCellAt(i) != nullptr)
                cells.push_back(owner.GetCellAt(i));
        }
    }
    else if (owner.IsGrid(true))
    {
        for (int i = 0; i < COlvoObject::GridCellCount; ++i)
        {
            if (owner.IsGridCellSelected(i) && owner.GetGridCell(i) != nullptr)
                cells.push_back(owner.GetGridCell(i));
        }
    }
    return cells;
}

// Same order and same gaps as SelectedCells, whatever is selected.
std::vector<COlvoObject*> AllCells(COlvoObject& owner)
{
    std::vector<COlvoObject*> cells;
    if (owner.IsTable(true))
    {
        for (int i = 0; i < owner.GetTableEntryCount(); ++i)
        {
            if (owner.GetCellAt(i) != nullptr)
                cells.push_back(owner.GetCellAt(i));
        }
    }
    else if (owner.IsGrid(true))
    {
        for (int i = 0; i < COlvoObject::GridCellCount; ++i)
        {
            if (owner.GetGridCell(i) != nullptr)
                cells.push_back(owner.GetGridCell(i));
        }
    }
    return cells;
}

// Callers use this to choose between the marked cells and the whole element, so it must be asked
// before SelectedCells, whose empty result would otherwise mean no targets at all.
bool HasCellSelection(COlvoObject& e)
{
    return (e.IsTable(true) && e.GetSelectedCellCount() > 0) || (e.IsGrid(true) && e.CountSelectedGridCells() > 0);
}

// Appends each element once.
class CTargetList
{
public:
    void Add(COlvoObject* p)
    {
        if (p != nullptr && m_seen.insert(p).second)
            m_list.push_back(p);
    }
    // Two selected members of one combination would bring in the same later members twice; Add
    // filters them, which matters for toggles, where a second pass would undo the first.
    void AddWithCombination(COlvoObject* p)
    {
        for (COlvoObject* q : WithCombination(p))
            Add(q);
    }
    std::vector<COlvoObject*>& List() { return m_list; }

private:
    // The vector keeps the order in which elements came in; the set serves only the test for
    // duplicates.
    std::vector<COlvoObject*> m_list;
    std::unordered_set<COlvoObject*> m_seen;
};

// The table a cell belongs to, whose drawing cache shows the cell too.
void ClearCaches(COlvoObject& e)
{
    e.ClearDrawCache();
    if (COlvoObject* pParent = e.GetParent(); pParent != nullptr && pParent->IsTable(true))
        pParent->ClearDrawCache();
}

// The element that stands on the page for a target: a cell's owner.
COlvoObject* PaintedFor(COlvoObject* p, const CFormatTargets& t)
{
    return t.pCellOwner != nullptr ? t.pCellOwner : p;
}

// Runs change over every target under one undo step; false, without a
// step, when there is none.
template <class F> bool ChangeTargets(CEditContext& c, CEditFeedback& f, F&& change)
{
    // The change function gets the element and a flag saying whether it is a selected cell of the
    // owner. It must not open its own undo step or report changes, as both happen here once for
    // the whole run.
    if (c.pDoc == nullptr || c.pPage == nullptr)
        return false;
    CFormatTargets t = GetFormatTargets(c);
    if (t.elements.empty())
        return false;
    CUndoStep undo(c, UndoAttributes);
    if (t.pCellOwner != nullptr)
        t.pCellOwner->ClearDrawCache();
    for (COlvoObject* p : t.elements)
    {
        // Repainted before and after the change, because the change may resize the element and
        // both the old and the new area have to be redrawn.
        f.Repaint(PaintedFor(p, t));
        ClearCaches(*p);
        change(*p, t.pCellOwner != nullptr);
        f.Repaint(PaintedFor(p, t));
    }
    if (t.pCellOwner != nullptr)
    {
        // Cleared again after the run: the owner's picture contains its cells, and its bounds may
        // follow from theirs.
        t.pCellOwner->ClearDrawCache();
        t.pCellOwner->InvalidateBounds();
    }
    undo.Keep();
    f.Changed();
    return true;
}

// Cuts the element out of its combination together with every later
// member; each of them stands alone and selected afterwards. The members
// before it keep their chain.
void DissolveFrom(COlvoObject* pFirst, CEditFeedback& f)
{
    // The previous member's link is cut only if it really leads here, so a chain that passes this
    // element by stays whole.
    if (COlvoObject* pPrev = pFirst->GetCombinePrev(); pPrev != nullptr && pPrev->GetCombineNext(true) == pFirst)
        pPrev->SetCombineNext(nullptr);
    COlvoObject* p = pFirst;
    for (int n = 0; p != nullptr && n < kMaxChain; ++n)
    {
        // The successor is read before the link is cut; the other way round the walk would end at
        // the first element. From C in the chain A, B, C, D, the links A to B stay while C and D
        // come out alone and selected.
        COlvoObject* pNext = p->GetCombineNext(true);
        if (pNext != nullptr)
            p->SetCombineNext(nullptr);
        p->SetCombineHead(nullptr);
        p->SetSingleSelect(0);
        p->SetSelect(true);
        f.Repaint(p);
        p = pNext;
    }
}

// Islands and the frames of text.
bool HasFrameShape(const COlvoObject& e)
{
    const int nType = e.GetType();
    return e.IsIsland(true) || nType == ElementKind::TextBox || nType == ElementKind::WorkCard ||
           nType == ElementKind::ManHours || nType == ElementKind::RichTextBox;
}

// Whether the record's property block is a figure's: a card keeps its
// title style in the same bytes, a frame and a cell their own settings.
bool HasFigureBlock(const COlvoObject& e)
{
    return !e.IsCard(true) && !e.IsFrameKind(true) && !e.IsTableCell() && !e.IsGridCell();
}

// What the colour commands reach from one selected element: a table's or
// nine-cell frame's selected cells, else all of them, else the element.
void AddColourTargets(COlvoObject* p, CTargetList& list)
{
    if (p->IsTable(true) || p->IsGrid(true))
    {
        // Here a table without marked cells gives all its cells, whereas GetFormatTargets keeps
        // such a table as one target. Marked cells count for each selected table or frame, even
        // when several are selected.
        std::vector<COlvoObject*> cells = HasCellSelection(*p) ? SelectedCells(*p) : AllCells(*p);
        p->ClearDrawCache();
        for (COlvoObject* pCell : cells)
            list.AddWithCombination(pCell);
        return;
    }
    list.AddWithCombination(p);
}

// The owner drawn for a cell: its table or nine-cell frame.
COlvoObject* OwnerOnPage(COlvoObject* p)
{
    if (p->IsTableCell() && p->GetParent() != nullptr)
        return p->GetParent();
    if (p->IsGridCell())
        return p->GetParent();
    return p;
}

// Like ChangeTargets, but for colours: the change function sets the values, and the frame's
// modified flag is set here for it. With bSkipStrokes, selected line shapes are left out, and if
// nothing else is selected there is no undo step.
template <class F> bool ChangeColours(CEditContext& c, CEditFeedback& f, bool bSkipStrokes, F&& change)
{
    if (c.pDoc == nullptr || c.pPage == nullptr)
        return false;
    CTargetList list;
    for (COlvoObject* p : GetSelectedElements(c))
    {
        if (bSkipStrokes && p->IsLineShape())
            continue;
        AddColourTargets(p, list);
    }
    if (list.List().empty())
        return false;
    CUndoStep undo(c, UndoAttributes);
    for (COlvoObject* p : list.List())
    {
        ClearCaches(*p);
        change(*p);
        p->GetStyle()->Modified |= StyleData::ModifiedFrame;
        f.Repaint(OwnerOnPage(p));
    }
    undo.Keep();
    f.Changed();
    return true;
}

} // namespace

bool BelongsToCombination(const COlvoObject& element)
{
    // A member picked on its own has a non-zero single-select mark and is treated as standing
    // alone, although its links still exist.
    return element.IsCombined() && element.IsSingleSelect() == 0;
}

// Lists the element and the members after it, not those before it, so the whole combination comes
// out only from its head. Null gives an empty list, and a member picked on its own gives just
// itself. A chain that loops stops at the first element seen twice.
std::vector<COlvoObject*> WithCombination(COlvoObject* pElement)
{
    std::vector<COlvoObject*> chain;
    if (pElement == nullptr)
        return chain;
    chain.push_back(pElement);
    if (pElement->IsSingleSelect() != 0)
        return chain;
    std::unordered_set<COlvoObject*> seen{pElement};
    for (COlvoObject* p = pElement->GetCombineNext(true); p != nullptr && seen.insert(p).second;
         p = p->GetCombineNext(true))
        chain.push_back(p);
    return chain;
}

// Marked cells win only if their owner is the sole selected element. The order of the result is
// the order in which the change is applied.
CFormatTargets GetFormatTargets(const CEditContext& c)
{
    CFormatTargets t;
    if (COlvoObject* pOnly = OnlySelected(c); pOnly != nullptr && HasCellSelection(*pOnly))
    {
        t.elements = SelectedCells(*pOnly);
        // The owner is set in this branch alone. It tells ChangeTargets to repaint the table or
        // frame instead of the cell and to refresh the owner's bounds at the end.
        t.pCellOwner = pOnly;
        return t;
    }
    CTargetList list;
    for (COlvoObject* p : GetSelectedElements(c))
    {
        // A nine-cell frame stands for its cells; the frame itself does not become a target.
        if (p->IsGrid(true))
        {
            for (COlvoObject* pCell : AllCells(*p))
                list.AddWithCombination(pCell);
            continue;
        }
        list.AddWithCombination(p);
    }
    t.elements = std::move(list.List());
    return t;
}

// ---- composition

namespace
{

// Siblings as a multiple selection must be to be composed: elements of one
// parent, each of which can change size, none a relation symbol.
bool AreSelectionSiblings(const CEditContext& c)
{
    if (c.sel.nSelectCount == 1)
        return true;
    // With no current element, or one directly on the page, the parent is null, and then each
    // selected element must have no parent either.
    const COlvoObject* pParent = c.sel.pCurrent != nullptr ? c.sel.pCurrent->GetParent() : nullptr;
    for (COlvoObject* p : GetSelectedElements(c))
    {
        if (!p->IsResizable() || p->IsRelationSymbol(false) || p->GetParent() != pParent)
            return false;
    }
    return true;
}

} // namespace

// The command calls this again before it starts, so a menu state that has gone stale does no harm.
bool CanCompose(const CEditContext& c)
{
    if (c.pPage == nullptr || c.sel.nSelectCount < 2 || !AreSelectionSiblings(c))
        return false;
    for (COlvoObject* p : GetSelectedElements(c))
    {
        if (p->IsGrid(true) || p->HasLinkedEnds(true))
            return false;
    }
    return true;
}

bool ComposeCommand(CEditContext& c, CEditFeedback& f)
{
    if (!CanCompose(c))
        return false;
    CUndoStep undo(c, UndoCompose);
    bool bTouched = false;
    for (COlvoObject* p : GetSelectedElements(c))
    {
        if (p->HasLinkedEnds(true))
        {
            f.Repaint(p);
            p->SetSelect(false);
            bTouched = true;
            continue;
        }
        // Combinations in the selection are opened first, so the new chain is built from single
        // elements and no member keeps a link into its old chain.
        if (BelongsToCombination(*p))
        {
            DissolveFrom(p, f);
            bTouched = true;
        }
    }
    // Asked for again because DissolveFrom selects what it sets free. Composing the pair A, B with
    // C therefore gives three members, not two.
    std::vector<COlvoObject*> members = GetSelectedElements(c);
    if (members.size() < 2)
    {
        // What was already taken apart stays undoable.
        if (!bTouched)
            return false;
        undo.Keep();
        f.SelectionChanged();
        f.Changed();
        c.Refresh();
        return true;
    }
    // Taken before parents and links change, and in the order of members, so that index i below
    // means the same element in both lists.
    std::vector<CRect> before;
    for (COlvoObject* p : members)
        before.push_back(p->GetRect(100, true, false, false, false));
    // The first in selection order becomes the head. It keeps its parent and its selection; the
    // others give up both and are reached through the chain.
    COlvoObject* pHead = members.front();
    pHead->SetRotateMode(false, true);
    COlvoObject* pTail = pHead;
    for (size_t i = 1; i < members.size(); ++i)
    {
        COlvoObject* p = members[i];
        if (COlvoObject* pParent = p->GetParent())
        {
            f.Repaint(pParent);
            pParent->RemoveChild(p);
            // A parent left without children has nothing to be fitted around.
            if (pParent->GetChild() != nullptr)
                pParent->FitIslandFrame(true);
        }
        p->SetSelect(false);
        p->SetRotateMode(false, true);
        // A mark left over from picking the member alone would make BelongsToCombination and
        // WithCombination treat it as a separate element.
        p->SetSingleSelect(0);
        pTail->SetCombineNext(p);
        pTail = p;
    }
    // A member measures from its head's frame: each stays where it stood.
    for (size_t i = 1; i < members.size(); ++i)
    {
        COlvoObject* p = members[i];
        // The cached bounds date from before the joining and must go before measuring. A member
        // that stood at left 120 and now measures 150 is moved by -30. This runs after the whole
        // chain is linked, since the measure depends on the head.
        p->InvalidateBounds();
        const CRect now = p->GetRect(100, true, false, false, false);
        if (now.TopLeft() != before[i].TopLeft())
            p->OffsetSelf(before[i].left - now.left, before[i].top - now.top);
    }
    pHead->InvalidateBounds();
    f.Repaint(pHead);
    undo.Keep();
    f.SelectionChanged();
    f.CurrentChanged(pHead);
    f.Changed();
    c.Refresh();
    return true;
}

// A member picked on its own does not qualify, because BelongsToCombination refuses it.
bool CanUncompose(const CEditContext& c)
{
    const COlvoObject* p = OnlySelected(c);
    return p != nullptr && BelongsToCombination(*p);
}

bool UncomposeCommand(CEditContext& c, CEditFeedback& f)
{
    if (!CanUncompose(c))
        return false;
    COlvoObject* pCurrent = OnlySelected(c);
    // Head, parent and chain are all read before DissolveFrom clears the links they are found by.
    COlvoObject* pHead = pCurrent->GetCombineFirst();
    COlvoObject* pParent = pHead->GetParent();
    CUndoStep undo(c, UndoUncompose);
    f.Repaint(pCurrent);
    std::vector<COlvoObject*> chain = WithCombination(pCurrent);
    DissolveFrom(pCurrent, f);
    for (COlvoObject* p : chain)
    {
        // ComposeCommand took the members out of their parent, so they go back to the head's
        // parent here. The head never left it, and a member that has a parent is not moved.
        if (p != pHead && pParent != nullptr && p->GetParent() == nullptr)
            pParent->AppendChild(p, false);
    }
    undo.Keep();
    f.SelectionChanged();
    f.Changed();
    c.Refresh();
    return true;
}

// ---- text attributes

bool SetTextColorCommand(CEditContext& c, CEditFeedback& f, COLORREF color)
{
    return ChangeTargets(c, f, [color](COlvoObject& e, bool) {
        StyleData& style = *e.GetStyle();
        style.TextColor = color;
        style.Modified |= StyleData::ModifiedFont;
    });
}

bool ToggleFontEffectCommand(CEditContext& c, CEditFeedback& f, UINT nCommand)
{
    // Zero stands for underline, which has a field of its own; 1 and 2 are bits within Effect.
    DWORD dwFlag = 0;
    if (nCommand == Bold)
        dwFlag = 1;
    else if (nCommand == Italic)
        dwFlag = 2;
    else if (nCommand != Underline)
        return false;
    return ChangeTargets(c, f, [dwFlag](COlvoObject& e, bool bCell) {
        StyleData& style = *e.GetStyle();
        if (dwFlag == 0)
            style.Underline = style.Underline != 0 ? 0 : 1;
        else
            style.Effect ^= dwFlag;
        style.Modified |= StyleData::ModifiedFont;
        // An underline leaves the text's size alone; bold and italic can change it, so the bounds
        // are measured anew.
        if (dwFlag == 0)
            return;
        e.InvalidateBounds();
        // A cell takes its place from its table's layout.
        if (!bCell)
            e.FitToContent();
    });
}

// A command that is no horizontal alignment gives -1. SetAlignHorzOfTargets stores its value as
// given, so the caller has to turn -1 away first.
int HorzAlignOf(UINT nCommand)
{
    switch (nCommand)
    {
    case AlignLeft:
        return 0;
    case AlignCenter:
        return 1;
    case AlignRight:
        return 2;
    case AlignJustify:
        return 3;
    default:
        return -1;
    }
}

bool SetAlignHorzOfTargets(CEditContext& c, CEditFeedback& f, int nAlign)
{
    return ChangeTargets(c, f, [nAlign](COlvoObject& e, bool) { e.GetStyle()->AlignHorz = nAlign; });
}

bool SetAlignVertOfTargets(CEditContext& c, CEditFeedback& f, int nAlign)
{
    return ChangeTargets(c, f, [nAlign](COlvoObject& e, bool) { e.GetStyle()->AlignVert = nAlign; });
}

// ---- styles

CString GetCommonStyleName(const CEditContext& c)
{
    // An empty result has three causes: nothing is selected, the names differ, or the common name
    // is itself empty.
    CString strName;
    bool bFirst = true;
    for (COlvoObject* p : GetSelectedElements(c))
    {
        const char* pszName = p->GetStyleName();
        const CString strThis = pszName != nullptr ? CString(pszName) : CString();
        // The flag is needed because an empty strName can be a real first answer. Going by
        // emptiness instead, an unnamed element followed by one named "X" would give "X".
        if (bFirst)
            strName = strThis;
        else if (strThis != strName)
            return CString();
        bFirst = false;
    }
    return strName;
}

bool ApplyStyleDialogResult(CEditContext& c, CEditFeedback& f, int nResult, const char* pszName)
{
    if (c.pDoc == nullptr || c.pPage == nullptr || (nResult != IDOK && nResult != StyleApply))
        return false;
    // Stays null for IDOK, and then every element on the page just has its named styles applied
    // again. With StyleApply the selected elements take the chosen style and the others are
    // re-applied.
    const StyleEntry* pStyle = nullptr;
    if (nResult == StyleApply)
    {
        pStyle = pszName != nullptr ? c.pDoc->GetStyleTable().Find(pszName) : nullptr;
        // A name the table lacks has nothing to give.
        if (pStyle == nullptr)
            return false;
    }
    CUndoStep undo(c, UndoAttributes);
    // The element takes the style's name with its groups, so that a later
    // re-application keeps what it was given.
    auto give = [pStyle](StyleData& block) {
        CopyStyleGroups(*pStyle, block);
        block.SetName(pStyle->Name);
    };
    ForEachPageElement(c.pPage, [&](COlvoObject* p) {
        p->ClearDrawCache();
        if (pStyle != nullptr && IsCountedSelected(c, *p))
        {
            // Both style blocks are written so that the element looks the same whichever of them
            // is in use. The cells of a nine-cell frame have blocks of their own and are served
            // separately.
            give(*p->GetDiagramStyle());
            give(*p->GetDocumentStyle());
            if (p->IsGrid(true))
            {
                for (COlvoObject* pCell : AllCells(*p))
                {
                    pCell->ClearDrawCache();
                    give(*pCell->GetDiagramStyle());
                    give(*pCell->GetDocumentStyle());
                }
            }
        }
        else
            p->ReapplyNamedStyles();
        p->InvalidateBounds();
    });
    // A second walk, because an island is fitted around other elements. Fitting during the first
    // would measure some of them before their style had changed.
    ForEachPageElement(c.pPage, [](COlvoObject* p) {
        if (p->IsIsland(true))
            p->FitIslandFrame(true);
    });
    undo.Keep();
    f.RepaintAll();
    f.Changed();
    return true;
}

// ---- colours and pattern

bool CanSetFillColor(const CEditContext& c, bool bEditing)
{
    return c.sel.nSelectCount > 0 && !c.sel.bLineSelected && !c.sel.bBracketSelected && !bEditing;
}

bool SetFillColorCommand(CEditContext& c, CEditFeedback& f, COLORREF color, bool bEditing)
{
    if (!CanSetFillColor(c, bEditing))
        return false;
    // True leaves line shapes out of the selected elements, as they have no area to fill.
    return ChangeColours(c, f, true, [color](COlvoObject& e) { e.SetStyleBackground(color); });
}

// Wider than the fill test: lines and brackets are allowed, since they do have a line colour.
bool CanSetLineColor(const CEditContext& c, bool bEditing)
{
    return c.sel.nSelectCount > 0 && !bEditing;
}

bool SetLineColorCommand(CEditContext& c, CEditFeedback& f, COLORREF color, bool bEditing)
{
    if (!CanSetLineColor(c, bEditing))
        return false;
    return ChangeColours(c, f, false, [color](COlvoObject& e) {
        StyleData& style = *e.GetStyle();
        if (HasFrameShape(e))
        {
            // For these elements the colour also switches the frame. CLR_NONE removes it and
            // leaves the old Foreground in place; a real colour brings back a rectangle, even
            // where there was no frame.
            if (color == CLR_NONE)
                style.Shape = StyleData::ShapeNone;
            else
            {
                style.Shape = StyleData::ShapeRectangle;
                style.Foreground = color;
            }
            return;
        }
        style.Foreground = color;
        // A pattern's lines take the line colour unless a gradation uses it.
        if (HasFigureBlock(e) && !e.HasSubColors())
            e.SetFillColor(1, color);
    });
}

bool CanSetFillPattern(const CEditContext& c, bool bEditing)
{
    // Stricter than the fill colour test, as a selected frame rules the pattern out too.
    return c.sel.nSelectCount > 0 && !c.sel.bLineSelected && !c.sel.bBracketSelected && !c.sel.bFrameSelected &&
           !bEditing;
}

bool SetFillPatternCommand(CEditContext& c, CEditFeedback& f, int nPattern, bool bEditing)
{
    if (!CanSetFillPattern(c, bEditing) || c.pDoc == nullptr)
        return false;
    CTargetList list;
    for (COlvoObject* p : GetSelectedElements(c))
    {
        for (COlvoObject* q : WithCombination(p))
        {
            // Tested for each member, not just the selected element, because a combination can mix
            // figures with cards or lines. Writing a pattern into a card would overwrite its title
            // style.
            if (!q->IsLineShape(true) && HasFigureBlock(*q))
                list.Add(q);
        }
    }
    if (list.List().empty())
        return false;
    CUndoStep undo(c, UndoAttributes);
    for (COlvoObject* p : list.List())
    {
        p->ClearDrawCache();
        StyleData& style = *p->GetStyle();
        style.Modified |= StyleData::ModifiedFrame;
        p->SetFigureBrush(nPattern);
        // A pattern other than 1 needs a ground to be drawn on, so an element without a background
        // colour gets white. An existing background is kept.
        if (nPattern != 1 && style.Background == CLR_NONE)
            p->SetStyleBackground(RGB(255, 255, 255));
        f.Repaint(p);
    }
    undo.Keep();
    f.Changed();
    return true;
}

bool CanCalculate(const CEditContext& c)
{
    // The check concerns a single selection alone: that one element must be a table with at least
    // one marked cell. With none or several selected the answer is true.
    if (c.sel.nSelectCount != 1)
        return true;
    const COlvoObject* p = c.sel.pCurrent;
    return p != nullptr && p->IsTable(true) && p->GetSelectedCellCount() > 0;
}
