// CBitmapBrush: a pattern brush of a bitmap of the resource library, for
// hatched backgrounds (the views, the page tabs, the bars, elements).
#pragma once

#include "framework/gdi/GdiObject.h"

class CBitmapBrush : public CBrush
{
public:
    // Without a handle when the library has no such bitmap.
    explicit CBitmapBrush(UINT nBitmapID);
};
