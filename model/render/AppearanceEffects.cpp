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
