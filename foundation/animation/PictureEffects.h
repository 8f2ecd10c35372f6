// The element picture effects of a presentation: a timed blend from one
// picture to another, a reveal in blocks of random order and an alternation
// of two pictures over a rectangle. Each draws with the DC's current window
// origin, blocks the caller until done, pumps no messages and adapts its
// number of frames to the machine.
#pragma once

#include "foundation/image/PackedDib.h"
#include "framework/core/Geometry.h"

class CBitmap;
class CDC;

// Blends from pStart (a packed 24-bit DIB of the rectangle) to pEnd inside
// rc in about nDuration ms; the last frame is pEnd itself.
void PlayFadeEffect(CDC* pDC, int nDuration, const CRect& rc, const CPackedDib& start, CBitmap* pEnd);
// Copies rc from pPictureDC to pDC block by block in random order.
void PlayMosaicEffect(CDC* pDC, int nDuration, CDC* pPictureDC, const CRect& rc);
// Shows the two pictures alternately in rc, starting and ending with
// pFinalDC's; nVariant (0-5) sets the period and stretches the duration.
void PlayFlashEffect(CDC* pDC, int nDuration, int nVariant, CDC* pOtherDC, CDC* pFinalDC, const CRect& rc);
