/*
 * Computes with rectangles held as four edges: free functions test, move, resize and combine them,
 * and the CRect, CSize and CPoint members build on those or adjust the edges themselves. The
 * combining functions rely on IsRectEmpty, so an inverted rectangle counts as having no area, and
 * given non-null arguments they zero the destination whenever they return FALSE. The arithmetic
 * operators change a copy and return it, leaving their operands as they were.
 */
#include "framework/core/Geometry.h"

#include <algorithm>
#include <utility>

BOOL SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom)
{
    if (lprc == nullptr)
        return FALSE;
    *lprc = RECT{xLeft, yTop, xRight, yBottom};
    return TRUE;
}

BOOL SetRectEmpty(LPRECT lprc)
{
    return SetRect(lprc, 0, 0, 0, 0);
}

BOOL CopyRect(LPRECT lprcDst, const RECT* lprcSrc)
{
    if (lprcDst == nullptr || lprcSrc == nullptr)
        return FALSE;
    *lprcDst = *lprcSrc;
    return TRUE;
}

// Moves both opposite edges, so the width grows by twice dx: {10, 10, 20, 20} with 2 and 3 becomes
// {8, 7, 22, 23}. Negative values shrink, and nothing stops the edges from crossing into an empty
// rectangle.
BOOL InflateRect(LPRECT lprc, int dx, int dy)
{
    if (lprc == nullptr)
        return FALSE;
    lprc->left -= dx;
    lprc->top -= dy;
    lprc->right += dx;
    lprc->bottom += dy;
    return TRUE;
}

BOOL OffsetRect(LPRECT lprc, int dx, int dy)
{
    if (lprc == nullptr)
        return FALSE;
    lprc->left += dx;
    lprc->top += dy;
    lprc->right += dx;
    lprc->bottom += dy;
    return TRUE;
}

BOOL IsRectEmpty(const RECT* lprc)
{
    return lprc == nullptr || lprc->left >= lprc->right || lprc->top >= lprc->bottom;
}

// Compares coordinates, not areas: two empty rectangles at different places are unequal.
BOOL EqualRect(const RECT* lprc1, const RECT* lprc2)
{
    if (lprc1 == nullptr || lprc2 == nullptr)
        return FALSE;
    return lprc1->left == lprc2->left && lprc1->top == lprc2->top && lprc1->right == lprc2->right &&
           lprc1->bottom == lprc2->bottom;
}

BOOL PtInRect(const RECT* lprc, POINT pt)
{
    if (lprc == nullptr)
        return FALSE;
    return pt.x >= lprc->left && pt.x < lprc->right && pt.y >= lprc->top && pt.y < lprc->bottom;
}

BOOL IntersectRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2)
{
    if (lprcDst == nullptr || lprcSrc1 == nullptr || lprcSrc2 == nullptr)
        return FALSE;
    // Computed into a local first: the destination may be one of the sources.
    RECT r{std::max(lprcSrc1->left, lprcSrc2->left), std::max(lprcSrc1->top, lprcSrc2->top),
           std::min(lprcSrc1->right, lprcSrc2->right), std::min(lprcSrc1->bottom, lprcSrc2->bottom)};
    // Rectangles that merely touch share no pixel: {0, 0, 10, 10} and {10, 0, 20, 10} give left
    // and right both 10, which is empty.
    if (IsRectEmpty(lprcSrc1) || IsRectEmpty(lprcSrc2) || IsRectEmpty(&r))
    {
        SetRectEmpty(lprcDst);
        return FALSE;
    }
    *lprcDst = r;
    return TRUE;
}

BOOL UnionRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2)
{
    if (lprcDst == nullptr || lprcSrc1 == nullptr || lprcSrc2 == nullptr)
        return FALSE;
    // Emptiness is settled before the minimum and maximum are taken, since an empty {0, 0, 0, 0}
    // would otherwise stretch the union to the origin.
    const bool empty1 = IsRectEmpty(lprcSrc1);
    const bool empty2 = IsRectEmpty(lprcSrc2);
    if (empty1 && empty2)
    {
        SetRectEmpty(lprcDst);
        return FALSE;
    }
    if (empty1)
    {
        *lprcDst = *lprcSrc2;
        return TRUE;
    }
    if (empty2)
    {
        *lprcDst = *lprcSrc1;
        return TRUE;
    }
    *lprcDst = RECT{std::min(lprcSrc1->left, lprcSrc2->left), std::min(lprcSrc1->top, lprcSrc2->top),
                    std::max(lprcSrc1->right, lprcSrc2->right), std::max(lprcSrc1->bottom, lprcSrc2->bottom)};
    return TRUE;
}

BOOL SubtractRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2)
{
    if (lprcDst == nullptr || lprcSrc1 == nullptr || lprcSrc2 == nullptr)
        return FALSE;
    if (IsRectEmpty(lprcSrc1))
    {
        SetRectEmpty(lprcDst);
        return FALSE;
    }
    // Worked on as a local, so the destination may be either source.
    RECT result = *lprcSrc1;
    RECT cut;
    if (IntersectRect(&cut, lprcSrc1, lprcSrc2))
    {
        if (EqualRect(&cut, lprcSrc1))
        {
            SetRectEmpty(lprcDst);
            return FALSE;
        }
        // The cut spans the full width, so a strip can come off the top or bottom: {0, 0, 10, 10}
        // less {0, 0, 10, 4} leaves {0, 4, 10, 10}. A band from 3 to 6 touches neither edge and
        // changes nothing, as the rest would be two pieces.
        if (cut.left == result.left && cut.right == result.right)
        {
            if (cut.top == result.top)
                result.top = cut.bottom;
            else if (cut.bottom == result.bottom)
                result.bottom = cut.top;
        }
        else if (cut.top == result.top && cut.bottom == result.bottom)
        {
            if (cut.left == result.left)
                result.left = cut.right;
            else if (cut.right == result.right)
                result.right = cut.left;
        }
    }
    *lprcDst = result;
    return TRUE;
}

// Moves a copy of the rectangle by this size. The pointer must not be null, because the CRect
// constructor dereferences it.
CRect CSize::operator+(const RECT* lpRect) const
{
    return CRect(lpRect) + *this;
}
CRect CSize::operator-(const RECT* lpRect) const
{
    return CRect(lpRect) - *this;
}
CRect CPoint::operator+(const RECT* lpRect) const
{
    return CRect(lpRect) + *this;
}
CRect CPoint::operator-(const RECT* lpRect) const
{
    return CRect(lpRect) - *this;
}

void CRect::InflateRect(const RECT* lpRect)
{
    InflateRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

void CRect::InflateRect(int l, int t, int r, int b)
{
    left -= l;
    top -= t;
    right += r;
    bottom += b;
}

void CRect::DeflateRect(const RECT* lpRect)
{
    DeflateRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

void CRect::DeflateRect(int l, int t, int r, int b)
{
    left += l;
    top += t;
    right -= r;
    bottom -= b;
}

// Swaps crossed edges, so {10, 5, 2, 8} becomes {2, 5, 10, 8}; until then such a rectangle counts
// as empty and contains no point.
void CRect::NormalizeRect()
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
}

CRect CRect::operator+(POINT point) const
{
    CRect rect(*this);
    rect.OffsetRect(point);
    return rect;
}

CRect CRect::operator-(POINT point) const
{
    CRect rect(*this);
    rect.OffsetRect(-point.x, -point.y);
    return rect;
}

CRect CRect::operator+(SIZE size) const
{
    CRect rect(*this);
    rect.OffsetRect(size);
    return rect;
}

CRect CRect::operator-(SIZE size) const
{
    CRect rect(*this);
    rect.OffsetRect(-size.cx, -size.cy);
    return rect;
}

// Unlike adding a point or size, this grows each side by its own amount: {10, 10, 20, 20} plus {1,
// 2, 3, 4} gives {9, 8, 23, 24}.
CRect CRect::operator+(const RECT* lpRect) const
{
    CRect rect(*this);
    rect.InflateRect(lpRect);
    return rect;
}

CRect CRect::operator-(const RECT* lpRect) const
{
    CRect rect(*this);
    rect.DeflateRect(lpRect);
    return rect;
}

CRect CRect::operator&(const RECT& rect2) const
{
    // The BOOL result can be dropped: without an overlap the rectangle comes back as zeros.
    CRect rect;
    ::IntersectRect(&rect, this, &rect2);
    return rect;
}

CRect CRect::operator|(const RECT& rect2) const
{
    CRect rect;
    ::UnionRect(&rect, this, &rect2);
    return rect;
}
