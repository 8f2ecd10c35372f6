#include "foundation/animation/AnimationEffect.h"

// Placeholder bodies until the engine lands.
CAnimationEffect::CAnimationEffect(CDC*, CDC*, CBitmapDC*, CBitmapDC*, const CRect&, CRgn*) {}
CAnimationEffect::~CAnimationEffect() = default;
void CAnimationEffect::DrawAt(int, int) {}
void CAnimationEffect::Slide(int, int, int, int, int, bool, CPoint) {}
void CAnimationEffect::Rotate(int, int, bool) {}
void CAnimationEffect::Spiral(int, int, const AnimationGeometry&, bool) {}
void CAnimationEffect::Finish(int, int, bool) {}
int CAnimationEffect::GetMachineType()
{
    return 0;
}
void CAnimationEffect::SetMachineType(int) {}
void CAnimationEffect::MeasureMachineSpeed() {}
