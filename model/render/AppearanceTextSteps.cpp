#include "foundation/animation/AnimationEffect.h"
#include "model/element/OlvoObject.h"

// Placeholder body until the text steps land.
void COlvoObject::PlayTextStep(int, CDC*, int, const AnimationGeometry&, CBitmap*, bool) {}
