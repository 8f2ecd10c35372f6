#include "foundation/draw/BitmapBrush.h"

#include "resources/Tamble/Tamble.h"

CBitmapBrush::CBitmapBrush(UINT nBitmapID)
{
    // The brush keeps its own copy of the tile, so the bitmap goes at once.
    CBitmap bitmap;
    if (bitmap.Attach(OlvoLoadBitmap(nBitmapID)))
        CreatePatternBrush(&bitmap);
}
