// The moving parts of the appearance effects that the whole-element painters
// and the text steps share: the slide's path, the zoom's frames and the
// falling leaf. All draw on the presentation's screen DC, whose window
// origin is the margin corner, over a page DC in the same coordinates.
#pragma once

#include "framework/core/Geometry.h"

#include <functional>

class CBitmapDC;
class CDC;
class COlvoObject;
struct AnimationGeometry;

// The part of the page the presentation shows, in element coordinates: the
// paper's edges.
CRect GetVisibleArea(const AnimationGeometry& geometry);

// Where the slide of rc starts and ends for the element's variant: the end
// is rc's left-top, the start lies outside the visible area on the side the
// variant names (rc's left-top for a variant beyond the list); a hiding
// variant runs the other way.
void GetSlidePath(const COlvoObject& element, const AnimationGeometry& geometry, const CRect& rc, CPoint* pStart,
                  CPoint* pEnd);

// The zoom's offset from rc to the middle of the visible area.
CPoint GetZoomOffset(const AnimationGeometry& geometry, const CRect& rc);

// One run of the zoom: what every frame draws from, and the rectangle of
// the frame last shown (empty before the first and after the last).
struct ZoomRun
{
    CDC* pDC = nullptr;          // the screen
    CDC* pPageDC = nullptr;      // the picture under the element, page coordinates
    CBitmapDC* pImage = nullptr; // aligned with rc
    CBitmapDC* pMask = nullptr;  // aligned with rc
    CRect rc;                    // the element's (or the band's) rectangle
    int nConfig = 0;             // 0, 1 grow; 2, 3 shrink; odd ones also move
    CPoint ptOffset;             // from rc to the middle of the visible area
    CBitmapDC* pWork = nullptr;  // rc's size, frames are put together here
    CRect rcLast;
};

// Frame k of n of the zoom: put together in the work picture, shown on the
// screen, and the part of the previous frame it leaves restored.
void DrawZoomFrame(ZoomRun& run, int k, int n);

// The whole zoom of rc. With variant 3 the element first leaves its place;
// a variant beyond 3 draws nothing (the element shows at once).
void PlayZoomSteps(CDC* pDC, CDC* pPageDC, CBitmapDC* pImage, CBitmapDC* pMask, const CRect& rc, int nConfig,
                   CPoint ptOffset);

// The falling leaf: image and mask (aligned with the element's update
// rectangle) fall swinging into rcBand (variant 0) or out of it to the
// bottom of the visible area (other variants). When the element does not
// hide, the image is merged into the page DC at its place at the end.
void AnimateLeafFall(COlvoObject& element, CDC* pDC, const AnimationGeometry& geometry, CDC* pPageDC, CBitmapDC* pImage,
                     CBitmapDC* pMask, const CRect& rcBand);

// Tests: called after each frame the box, wipe, zoom and leaf show.
void SetAppearanceFrameObserver(std::function<void()> observer);
