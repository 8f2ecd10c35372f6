/*
 * Narrows a context's clip region and limits region building to the visible box.
 */
#include "foundation/draw/ClipToRegion.h"

#include "framework/gdi/Dc.h"

#include <algorithm>
#include <climits>

bool ClipToRegion(CDC* pDC, CRgn* pRgn)
{
    return pDC != nullptr && pDC->SelectClipRgn(pRgn, RGN_AND) != ERROR;
}

CVisibleRegionLimit::CVisibleRegionLimit(CDC* pDC)
{
    CRect box;
    // With no context or no clip box the limit stays unset.
    if (pDC == nullptr || pDC->GetClipBox(&box) == ERROR)
        return;
    // Outlines of a region cut here stay outside what shows.
    constexpr int kMargin = 16;
    const auto grow = [](int v, int d) {
        // The 64-bit sum keeps a box edge near INT_MIN or INT_MAX from overflowing.
        return static_cast<int>(std::clamp<long long>(static_cast<long long>(v) + d, INT_MIN, INT_MAX));
    };
    m_limit.emplace(
        RECT{grow(box.left, -kMargin), grow(box.top, -kMargin), grow(box.right, kMargin), grow(box.bottom, kMargin)});
}
