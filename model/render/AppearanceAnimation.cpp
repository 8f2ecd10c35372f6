#include "foundation/animation/AnimationEffect.h"
#include "foundation/image/BitmapDC.h"
#include "model/element/OlvoObject.h"

// Placeholder bodies until the element side lands.
bool COlvoObject::PlayAppearanceStep(CDC*, int, const AnimationGeometry&, CBitmap*, CBitmap*, CDC*)
{
    return true;
}
bool COlvoObject::StepAppearanceBack(CDC*, int, const AnimationGeometry&, CBitmap*)
{
    return false;
}
bool COlvoObject::PrepareStepBack()
{
    return false;
}
bool COlvoObject::HasPendingAnimation() const
{
    return false;
}
bool COlvoObject::IsAnimationAtEnd()
{
    return false;
}
void COlvoObject::ResetAnimation()
{
    m_nAnimStep[0] = m_nAnimStep[1] = 0;
}
bool COlvoObject::IsHiddenUntilAnimated() const
{
    return false;
}
bool COlvoObject::IsAnimationFinished() const
{
    return m_nAnimStep[0] == 2;
}
void COlvoObject::RecalcTextLines(int) {}
int COlvoObject::GetTextLineExtent(int, int)
{
    return 0;
}
std::unique_ptr<CBitmapDC> COlvoObject::MakeTextStepImage(CDC*, int, int, int, CRect*)
{
    return nullptr;
}
std::unique_ptr<CBitmapDC> COlvoObject::MakeTextStepMask(CDC*, int, int, int, CRect*)
{
    return nullptr;
}
std::unique_ptr<CBitmapDC> COlvoObject::MakeAppearanceImage(CDC*, int, CBitmap*)
{
    return nullptr;
}
std::unique_ptr<CBitmapDC> COlvoObject::MakeAppearanceMask(CDC*, int, CBitmap*)
{
    return nullptr;
}
void COlvoObject::DrawForAnimation(CDC*, int, DWORD, bool) {}
