/*
 * Decides where a toolbar's rows break and how large the bar then is. WrapToolBar fills rows up to
 * a given width and records each break as TBSTATE_WRAP in the button records; CalcToolBarSize
 * reads those bits back to measure the result. SizeToolBar alternates the two while it searches
 * for a width, so the bits of the last WrapToolBar call are the layout the caller gets.
 */
#include "framework/win/ToolBarLayout.h"

#include <algorithm>

namespace
{

// The sizes of a vertical fit need not shrink when a row has no wrap
// point, so the search is bounded.
constexpr int kMaxFitSteps = 64;

bool IsHidden(const TBBUTTON& button)
{
    return (button.fsState & TBSTATE_HIDDEN) != 0;
}

int ButtonWidth(const TBBUTTON* pData, int nIndex, const CToolBarMetrics& m)
{
    const TBBUTTON& b = pData[nIndex];
    if (IsPlainSeparator(b))
        return AfxToolBarSeparatorWidth(b);
    if (IsControlPlaceholder(b))
    {
        // Without a controlWidth callback, or when it answers -1, the place keeps the width in its
        // iBitmap, or the default separator width when that is 0.
        const int cx = m.controlWidth ? m.controlWidth(static_cast<UINT>(b.idCommand)) : -1;
        return cx >= 0 ? cx : AfxToolBarSeparatorWidth(b);
    }
    int cx = m.sizeButton.cx;
    if (b.fsStyle & TBSTYLE_DROPDOWN)
        cx += m.cxDropDown;
    if (m.textWidth)
        cx += std::max(0, m.textWidth(nIndex));
    return cx;
}

} // namespace

int WrapToolBar(TBBUTTON* pData, int nCount, int nWidth, const CToolBarMetrics& metrics)
{
    // Old breaks must go first: the backward searches below take a wrap bit as the end of the
    // previous row.
    for (int i = 0; i < nCount; ++i)
        pData[i].fsState &= static_cast<BYTE>(~TBSTATE_WRAP);
    int nWrapped = 0;
    int x = 0;
    for (int i = 0; i < nCount; ++i)
    {
        if (IsHidden(pData[i]))
            continue;
        const int dx = ButtonWidth(pData, i, metrics);
        if (x + dx <= nWidth)
        {
            x += dx;
            continue;
        }
        // The search starts at the overflowing item itself, so a separator that does not fit ends
        // its own row.
        int found = -1;
        for (int j = i; j >= 0 && !(pData[j].fsState & TBSTATE_WRAP); --j)
        {
            if (IsPlainSeparator(pData[j]) && !IsHidden(pData[j]))
            {
                found = j;
                break;
            }
        }
        if (found < 0)
        {
            for (int j = i - 1; j >= 0 && !(pData[j].fsState & TBSTATE_WRAP); --j)
            {
                if (!IsHidden(pData[j]) && !IsControlPlaceholder(pData[j]))
                {
                    found = j;
                    break;
                }
            }
        }
        if (found < 0)
        {
            x += dx; // no wrap point: the row runs over
            continue;
        }
        pData[found].fsState |= TBSTATE_WRAP;
        ++nWrapped;
        x = 0;
        // Resumes after the break, so items moved to the new row are measured again. With three
        // 24-wide buttons and a width of 50, the third would reach 72, so the second gets the bit
        // and the third starts row two.
        i = found;
    }
    return nWrapped + 1;
}

CSize CalcToolBarSize(TBBUTTON* pData, int nCount, const CToolBarMetrics& metrics)
{
    const int h = metrics.sizeButton.cy;
    CSize size(0, 0);
    int x = 0, y = 0;
    for (int i = 0; i < nCount; ++i)
    {
        TBBUTTON& b = pData[i];
        if (IsHidden(b))
            continue;
        const int w = ButtonWidth(pData, i, metrics);
        const bool bWrap = (b.fsState & TBSTATE_WRAP) != 0;
        if (IsPlainSeparator(b))
        {
            // A wrapped separator turns its width into height: with buttons 22 high and a width of
            // 8, the next row starts at y 30.
            if (bWrap)
                size.cy = std::max(size.cy, y + h + w);
            else
                size.cx = std::max(size.cx, x + w);
        }
        else
        {
            if (IsControlPlaceholder(b))
                b.iBitmap = w;
            size.cx = std::max(size.cx, x + w);
            size.cy = std::max(size.cy, y + h);
        }
        x += w;
        if (bWrap)
        {
            x = 0;
            y += h + (IsPlainSeparator(b) ? w : 0);
        }
    }
    return size;
}

void SizeToolBar(TBBUTTON* pData, int nCount, int nLength, BOOL bVert, const CToolBarMetrics& metrics)
{
    if (!bVert)
    {
        const int nTarget = WrapToolBar(pData, nCount, nLength, metrics);
        // The trial at width 0 breaks wherever it can and leaves its bits set; if it gives the
        // target row count, no search is needed.
        if (WrapToolBar(pData, nCount, 0, metrics) != nTarget && nLength > 0)
        {
            // lo gives another row count and hi gives the target, so the search ends with the two
            // one apart and hi applied.
            int lo = 0, hi = nLength;
            while (lo < hi)
            {
                const int mid = (lo + hi) / 2;
                if (WrapToolBar(pData, nCount, mid, metrics) == nTarget)
                {
                    hi = mid;
                }
                else if (lo == mid)
                {
                    WrapToolBar(pData, nCount, hi, metrics);
                    break;
                }
                else
                {
                    lo = mid;
                }
            }
        }
        const CSize size = CalcToolBarSize(pData, nCount, metrics);
        WrapToolBar(pData, nCount, size.cx, metrics);
        return;
    }
    WrapToolBar(pData, nCount, 0, metrics);
    CSize sizeMin = CalcToolBarSize(pData, nCount, metrics);
    WrapToolBar(pData, nCount, 32767, metrics);
    CSize sizeMax = CalcToolBarSize(pData, nCount, metrics);
    // Bisects between the narrowest and the widest layout. A pass that does not return leaves the
    // bits of sizeMax set, so running out of steps still leaves a whole layout.
    for (int step = 0; sizeMin.cx < sizeMax.cx && step < kMaxFitSteps; ++step)
    {
        WrapToolBar(pData, nCount, (sizeMin.cx + sizeMax.cx) / 2, metrics);
        CSize size = CalcToolBarSize(pData, nCount, metrics);
        if (nLength >= size.cy)
        {
            // As narrow as the same height allows.
            for (int k = 0; k < kMaxFitSteps && size.cx > 0; ++k)
            {
                WrapToolBar(pData, nCount, size.cx - 1, metrics);
                const CSize narrower = CalcToolBarSize(pData, nCount, metrics);
                if (narrower.cx == size.cx || narrower.cy != size.cy)
                    break;
                size = narrower;
            }
            WrapToolBar(pData, nCount, size.cx, metrics);
            size = CalcToolBarSize(pData, nCount, metrics);
            if (size.cy == nLength)
                return;
            if (size == sizeMax)
                return;
            sizeMax = size;
        }
        else
        {
            WrapToolBar(pData, nCount, sizeMax.cx, metrics);
            if (size == sizeMin)
                return;
            sizeMin = size;
        }
    }
}
