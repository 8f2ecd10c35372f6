/*
 * Closes and opens islands, shows them down to a level, places an outline by itself again, and
 * spreads the closed-island value over a page. Closing and opening first gather the affected
 * elements and then change them, so the test that picks an element sees the state from before the
 * command. The undo step is opened ahead of the first change and confirmed with Keep only when
 * there is something to undo. Where a limited area is repainted, it covers the whole island tree
 * as it stood before and after the change.
 */
#include "views/editing/IslandDisplayCommands.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "model/element/ObjectData.h"
#include "model/element/OlvoObject.h"
#include "views/editing/EditCommand.h"
#include "views/editing/EditContext.h"
#include "views/editing/EditFeedback.h"
#include "views/editing/ShapeEditSupport.h"

#include <vector>

using namespace ShapeEditSupport;

namespace
{

constexpr UINT kCmdLevelFirst = 33259;
constexpr UINT kCmdLevelAll = 33267;

bool IsClosedBitSet(const COlvoObject& e)
{
    return (e.m_ObjectData.Status & ObjectData::StatusIslandClosed) != 0;
}

// The area of the whole island tree the element stands in.
CRect TreeArea(COlvoObject& e)
{
    // Measured from the top ancestor, because a change deep in the tree can resize the frames
    // above it. The bounds are invalidated first so that the rectangle is worked out from the
    // present state.
    COlvoObject* pTop = TopAncestor(&e);
    pTop->InvalidateBounds();
    return pTop->IsIsland() ? pTop->GetIslandRect(100, true, false) : pTop->GetRect(100, true, true, true, false);
}

// Closes or opens the selected islands the rule names.
bool SetSelectedOpen(CEditContext& c, CEditFeedback& f, bool bOpen)
{
    std::vector<COlvoObject*> islands;
    ForEachPageElement(c.pPage, [&](COlvoObject* p) {
        if (IsCountedSelected(c, *p) && (bOpen ? p->IsIslandCard() && !p->IsIslandExpanded() : p->IsIsland()))
            islands.push_back(p);
    });
    if (islands.empty())
        return false;
    // Opened only after the list is known not to be empty, so a call without a match leaves no
    // undo step.
    CUndoStep undo(c, bOpen ? kIslandUndoOpen : kIslandUndoClose);
    const int nZoom = c.nZoom > 0 ? c.nZoom : 100;
    // 16 screen pixels in page units, rounded up: 16 at zoom 100, 32 at zoom 50, 11 at zoom 150.
    const int nWiden = (16 * 100 + nZoom - 1) / nZoom;
    for (COlvoObject* p : islands)
    {
        // Must be taken before SetOpen, as the old outline cannot be measured afterwards.
        CRect rc = TreeArea(*p);
        p->SetOpen(bOpen, false);
        if (p->GetParent() != nullptr)
            p->GetParent()->FitIslandFrame(true);
        const CRect now = TreeArea(*p);
        rc.UnionRect(&rc, &now);
        rc.InflateRect(nWiden, nWiden);
        f.Repaint(rc);
    }
    undo.Keep();
    f.Changed();
    return true;
}

} // namespace

int IslandLevelOfCommand(UINT nID)
{
    if (nID < kCmdLevelFirst || nID > kCmdLevelAll)
        return -1;
    // The last command is tested first, since the subtraction would turn it into level 9.
    return nID == kCmdLevelAll ? 0 : static_cast<int>(nID - kCmdLevelFirst) + 1;
}

bool CanCloseIslands(const CEditContext& c)
{
    bool bAny = false;
    ForEachPageElement(c.pPage, [&](COlvoObject* p) { bAny = bAny || (IsCountedSelected(c, *p) && p->IsIsland()); });
    return bAny;
}

bool CloseIslands(CEditContext& c, CEditFeedback& f)
{
    return CanCloseIslands(c) && SetSelectedOpen(c, f, false);
}

// Also true when the selected islands are all open already; OpenIslands then finds nothing to do
// and returns false.
bool CanOpenIslands(const CEditContext& c)
{
    bool bAny = false;
    ForEachPageElement(c.pPage,
                       [&](COlvoObject* p) { bAny = bAny || (IsCountedSelected(c, *p) && p->IsIslandCard()); });
    return bAny;
}

bool OpenIslands(CEditContext& c, CEditFeedback& f)
{
    // An island that is open already stays as it is.
    return CanOpenIslands(c) && SetSelectedOpen(c, f, true);
}

bool ShowIslandLevel(CEditContext& c, CEditFeedback& f, int nLevel)
{
    if (c.pPage == nullptr || c.pDoc == nullptr || nLevel < 0 || nLevel > 8)
        return false;
    if (c.pDoc->DeselectAll())
    {
        f.SelectionChanged();
        f.CurrentChanged(nullptr);
        c.Refresh();
    }
    CUndoStep undo(c, kIslandUndoLevels);
    std::vector<COlvoObject*> tops;
    std::vector<bool> closedBefore;
    ForEachPageElement(c.pPage, [&](COlvoObject* p) {
        // One entry for each element in page order; the walk after the change compares by
        // position, so nothing in between may reorder the page.
        closedBefore.push_back(IsClosedBitSet(*p));
        if (p->IsCard() && p->GetParent() == nullptr && p->IsVisible())
            tops.push_back(p);
    });
    for (COlvoObject* p : tops)
    {
        if (nLevel == 0)
            p->SetOpen(true, true);
        else
        {
            // Everything is closed first, so islands opened deeper than wanted do not stay open.
            // Level 1 stops here; level 3 goes on with OpenToLevel(2, 0).
            p->SetOpen(false, true);
            if (nLevel > 1)
                p->OpenToLevel(nLevel - 1, 0);
        }
        p->FitIslandFrame(true);
    }
    size_t i = 0;
    bool bChanged = false;
    ForEachPageElement(c.pPage, [&](COlvoObject* p) {
        bChanged = bChanged || i >= closedBefore.size() || closedBefore[i] != IsClosedBitSet(*p);
        ++i;
    });
    // Only the net result counts: an island closed and opened again above is no change. The
    // cleared selection remains cleared even then.
    if (!bChanged)
        return false;
    undo.Keep();
    f.RepaintAll();
    f.Changed();
    return true;
}

bool ResetIslandOutline(CEditContext& c, CEditFeedback& f)
{
    COlvoObject* p = c.sel.pCurrent;
    if (c.pPage == nullptr || p == nullptr || p->IsAutoPlaced())
        return false;
    CUndoStep undo(c, kIslandUndoOutline);
    const int nZoom = c.nZoom > 0 ? c.nZoom : 100;
    const int nWiden = (16 * 100 + nZoom - 1) / nZoom;
    CRect rc = TreeArea(*p);
    p->SetAutoPlaced(true);
    const CRect now = TreeArea(*p);
    rc.UnionRect(&rc, &now);
    rc.InflateRect(nWiden, nWiden);
    f.Repaint(rc);
    f.Repaint(p);
    undo.Keep();
    f.Changed();
    return true;
}

bool ApplyClosedIslandValue(COlvoPage& page, int nValue)
{
    if (nValue < 0 || nValue > kMaxClosedIslandValue)
        return false;
    // An element whose own value differs counts as a change too, even when the page already holds
    // nValue.
    bool bChanged = page.GetPageKind() != nValue;
    page.SetPageKind(nValue);
    std::vector<COlvoObject*> heads;
    ForEachPageElement(&page, [&](COlvoObject* p) {
        bChanged = bChanged || p->m_nThicknessCount != nValue;
        p->m_nThicknessCount = nValue;
        if (p->IsCard() && p->GetChild() != nullptr)
            heads.push_back(p);
    });
    if (!bChanged)
        return false;
    // Fitted in a second pass, once every element carries the new value.
    for (COlvoObject* p : heads)
    {
        p->InvalidateBounds();
        p->FitToContent();
        if (p->GetParent() != nullptr)
            p->GetParent()->FitIslandFrame(true);
    }
    return true;
}
