/*
 * Builds the snapshot of page and selection that the update rules read. One walk over the page
 * gathers counts and flags, and ForPage and Refresh both go through it. The summary does not
 * follow later changes, so Refresh must be called after the selection changes.
 */
#include "views/editing/EditContext.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "model/element/OlvoObject.h"

#include "views/editing/EditCommand.h"

CSelectionSummary CSelectionSummary::Of(COlvoPage* pPage, bool bIgnoreProtection, COlvoObject* pCurrent)
{
    CSelectionSummary s;
    if (pPage == nullptr)
        return s;
    // These start true and each counted element can only clear them.
    bool bAllIslands = true;
    bool bAllText = true;
    bool bSameAnimation = true;
    bool bPlain = true;
    COlvoObject* pLast = nullptr;
    COlvoObject* pOnly = nullptr;
    bool bCurrentOnPage = false;
    ForEachPageElement(pPage, [&](COlvoObject* p) {
        // Noted before the filter, so a current element that is on the page but not selected is
        // still accepted.
        bCurrentOnPage = bCurrentOnPage || p == pCurrent;
        if (!p->IsSelected() || p->IsDeleted() || (!bIgnoreProtection && p->IsProtected()))
            return;
        // The first counted element sets the animation effect that the later ones are compared
        // with.
        if (s.nSelectCount == 0)
        {
            s.nCommonAnimation = p->GetAnimationEffect();
            pOnly = p;
        }
        else if (p->GetAnimationEffect() != s.nCommonAnimation)
            bSameAnimation = false;
        ++s.nSelectCount;
        pLast = p;
        if (!p->IsInSelectedContainer())
            ++s.nTopSelectCount;
        // File icons show no live item here, so they keep their size.
        if (p->IsResizable() && !p->IsFileIcon())
            ++s.nResizableSelectCount;
        bAllIslands = bAllIslands && p->IsIslandCard();
        bAllText = bAllText && p->IsTextBox() && !p->IsRichTextBox();
        s.bThemeSelected = s.bThemeSelected || p->IsTheme();
        s.bLineSelected = s.bLineSelected || p->IsLineShape();
        s.bFrameSelected = s.bFrameSelected || p->IsFrameKind();
        s.bBracketSelected = s.bBracketSelected || p->IsBracket();
        if (p->IsPlainCard() || p->IsIsland() || p->IsNote() || p->IsRichTextBox() ||
            (p->IsTable() && p->GetSelectedCellCount() == 0))
            bPlain = false;
    });
    // Returning here keeps the "all" flags at false; the locals would still be true for an empty
    // selection.
    if (s.nSelectCount == 0)
    {
        s.pCurrent = nullptr;
        return s;
    }
    s.bSingleCard = s.nSelectCount == 1 && pOnly->IsCard();
    s.bAllIslandHeads = bAllIslands;
    s.bAllTextFrames = bAllText;
    s.bAllPlainFigures = bPlain;
    if (!bSameAnimation)
        s.nCommonAnimation = -1;
    // An element the caller still names after it left the page is not used.
    s.pCurrent = bCurrentOnPage ? pCurrent : pLast;
    return s;
}

CEditContext CEditContext::ForPage(COlvoDoc* pDoc, bool bIgnoreProtection)
{
    CEditContext c;
    c.pDoc = pDoc;
    c.bIgnoreProtection = bIgnoreProtection;
    if (pDoc != nullptr)
    {
        c.nPage = pDoc->GetCurrentPageIndex();
        c.pPage = pDoc->GetCurrentPage();
    }
    c.Refresh();
    return c;
}

void CEditContext::Refresh()
{
    // Reads the old current element, so it must still exist when this runs. If it is no longer
    // selected, null is passed and the last selected element becomes current.
    COlvoObject* pKeep = sel.pCurrent != nullptr && sel.pCurrent->IsSelected() ? sel.pCurrent : nullptr;
    sel = CSelectionSummary::Of(pPage, bIgnoreProtection, pKeep);
}
