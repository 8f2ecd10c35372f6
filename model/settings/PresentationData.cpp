/*
 * Bounds the stored slide-show numbers: the page range and interval are clamped, an unknown effect
 * becomes 0.
 */
#include "model/settings/PresentationData.h"

#include <algorithm>

void PresentationData::GetRange(int nPages, int& nFirst, int& nCount) const
{
    nFirst = 0;
    nCount = std::max(nPages, 0);
    if (!Has(OptionRange) || nPages <= 0)
        return;
    nFirst = std::clamp<LONG>(FirstPage, 0, nPages - 1);
    // With nFirst as the lower bound at least one page remains: FirstPage 5 and LastPage 2 of 10
    // pages give page 5 alone.
    const int nLast = std::clamp<LONG>(LastPage, nFirst, nPages - 1);
    nCount = nLast - nFirst + 1;
}

int PresentationData::GetTransitionEffect() const
{
    return TransitionEffect >= 0 && TransitionEffect <= MaxEffect ? static_cast<int>(TransitionEffect) : 0;
}

int PresentationData::GetPageInterval() const
{
    return static_cast<int>(std::clamp<LONG>(PageInterval, 0, MaxPageInterval));
}
