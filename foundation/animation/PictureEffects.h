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

// Blends from start (a packed 24-bit DIB of the rectangle, bottom-up as
// CBitmapDC::GetDIB(24) makes it, or top-down with a negative height) to
// pEnd (a bitmap of the rectangle's size) inside rc in about nDuration ms;
// the last frame is pEnd itself. A start picture of another size or depth
// shows pEnd at once.
void PlayFadeEffect(CDC* pDC, int nDuration, const CRect& rc, const CPackedDib& start, CBitmap* pEnd);
// Copies rc from pPictureDC to pDC block by block in random order. The
// first call of the process runs once unseen to time itself.
void PlayMosaicEffect(CDC* pDC, int nDuration, CDC* pPictureDC, const CRect& rc);
// Forgets the timing, so that the next block reveal times itself again as the
// first of a process does (tests, which must know which run is the unseen one).
void ResetMosaicTiming();
// The side of the blocks for a width x height rectangle: at most 1024
// blocks, as small as that allows, not below 2 pixels.
int GetMosaicBlockSize(int nWidth, int nHeight);
// Shows the two pictures alternately in rc, starting and ending with
// pFinalDC's; nVariant (0-5) sets the period and stretches the duration.
void PlayFlashEffect(CDC* pDC, int nDuration, int nVariant, CDC* pOtherDC, CDC* pFinalDC, const CRect& rc);
