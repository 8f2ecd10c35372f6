#include "foundation/animation/AnimationEffect.h"
#include "model/element/OlvoObject.h"

// Placeholder bodies until the effects land.
void COlvoObject::PlaySlide(CDC*, int, const AnimationGeometry&, CBitmap*, CBitmap*) {}
void COlvoObject::PlayCurtain(CDC*, int, const AnimationGeometry&, CBitmap*, CBitmap*) {}
void COlvoObject::PlayBox(CDC*, int, const AnimationGeometry&, CBitmap*, CBitmap*) {}
void COlvoObject::PlayWipe(CDC*, int, const AnimationGeometry&, CBitmap*, CBitmap*) {}
void COlvoObject::PlayFadeIn(CDC*, int, const AnimationGeometry&, CBitmap*, CBitmap*) {}
void COlvoObject::PlayChecker(CDC*, int, const AnimationGeometry&, CBitmap*, CBitmap*) {}
void COlvoObject::PlayFlash(CDC*, int, const AnimationGeometry&, CBitmap*, CBitmap*) {}
void COlvoObject::PlaySpiral(CDC*, int, const AnimationGeometry&, CBitmap*, CBitmap*) {}
void COlvoObject::PlayRotate(CDC*, int, const AnimationGeometry&, CBitmap*, CBitmap*) {}
void COlvoObject::PlayZoom(CDC*, int, const AnimationGeometry&, CBitmap*, CBitmap*) {}
void COlvoObject::PlayLeafFall(CDC*, int, const AnimationGeometry&, CBitmap*, CBitmap*) {}

#include "model/render/AppearanceEffects.h"

CRect GetVisibleArea(const AnimationGeometry& g)
{
    return CRect(-g.nLeftMargin, -g.nTopMargin, g.nPaperWidth - g.nLeftMargin, g.nPaperHeight - g.nTopMargin);
}
void GetSlidePath(const COlvoObject&, const AnimationGeometry&, const CRect& rc, CPoint* pStart, CPoint* pEnd)
{
    *pStart = *pEnd = rc.TopLeft();
}
CPoint GetZoomOffset(const AnimationGeometry&, const CRect&)
{
    return CPoint(0, 0);
}
void DrawZoomFrame(ZoomRun&, int, int) {}
void PlayZoomSteps(CDC*, CDC*, CBitmapDC*, CBitmapDC*, const CRect&, int, CPoint) {}
void AnimateLeafFall(COlvoObject&, CDC*, const AnimationGeometry&, CDC*, CBitmapDC*, CBitmapDC*, const CRect&) {}
void SetAppearanceFrameObserver(std::function<void()>) {}
