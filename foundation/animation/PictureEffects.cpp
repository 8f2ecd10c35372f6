#include "foundation/animation/PictureEffects.h"

// Placeholder bodies until the effects land.
void PlayFadeEffect(CDC*, int, const CRect&, const CPackedDib&, CBitmap*) {}
void PlayMosaicEffect(CDC*, int, CDC*, const CRect&) {}
void PlayFlashEffect(CDC*, int, int, CDC*, CDC*, const CRect&) {}
