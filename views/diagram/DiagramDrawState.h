// The drawing state every diagram view shares: the background buffer (the
// desk, page background and grid of the active view's visible area), the
// composition buffer (that plus the paper overlay and the elements, as last
// composed, blitted to the window), the work buffer drag frames are composed
// in, and the flag that asks the next paint to compose again.
//
// The buffers' device origin is the drawing area's top-left corner; they
// are kept at least as large as the active view's drawing area.
#pragma once

#include "framework/core/Color.h"
#include "framework/core/Geometry.h"
#include "framework/core/Types.h"

#include <memory>
#include <vector>

class CBitmapDC;
class CDC;

struct CDiagramDrawState
{
    std::unique_ptr<CBitmapDC> pBackground;
    std::unique_ptr<CBitmapDC> pComposition;
    std::unique_ptr<CBitmapDC> pWork;
    bool bRecompose = true;
    COLORREF crPageBackground = RGB(255, 255, 255);
    bool bWheelScrollH = false;
    bool bWheelScrollV = false;
    int nHandleSize = 8;

    // What the background buffer was rendered for; a paint renders it again
    // when any of it changed.
    struct BackgroundKey
    {
        const void* pView = nullptr;
        const void* pPage = nullptr;
        int nZoom = 0;
        CPoint scroll;
        CSize size;
        DWORD dwFlags = 0;
        bool operator==(const BackgroundKey&) const = default;
    };
    BackgroundKey background;
    // The view whose picture the composition buffer holds.
    const void* pComposedFor = nullptr;
    // The view whose drag frame the work buffer holds: the composition
    // (as it was at that scroll position) with the frame drawn over
    // rcWorkFrame (client pixels) and nothing else changed. Null when
    // unknown: the next frame starts from a whole copy.
    const void* pWorkFrameFor = nullptr;
    CRect rcWorkFrame;
    CPoint workFrameScroll;
    // With the recompose flag down, the parts of that view's page (page
    // pixels) the composition no longer shows as they are: the next paint
    // composes them again and keeps the rest.
    std::vector<CRect> damage;
    // Off, every change composes the whole visible area again and the
    // selection is drawn whole over every paint (the older way, which the
    // benchmarks measure beside it).
    bool bRecomposeDamageOnly = true;
    // Diagram views alive; the last one to go frees the buffers.
    int nViews = 0;
    // A window larger than this on a side is not buffered beyond it.
    static constexpr int kMaxBufferSide = 16384;

    static CDiagramDrawState& Get();
    // Grows the three buffers to at least the size (never shrinks them);
    // new pixels are white and the recompose flag is raised.
    void EnsureBuffers(CDC* pRefDC, CSize size);
    // Frees the buffers (the last diagram view is gone).
    void Release();
};
