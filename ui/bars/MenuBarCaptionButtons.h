// The caption buttons a menu bar shows for a maximised document window:
// minimise, restore and close, each as a raised (normal) and a sunken
// (pressed) bitmap of one size, drawn in the system's button colours. The
// close pair starts as the restore pair with its inside cleared to the
// button face and a black 10 x 10 cross set at (2, 2), or (3, 3) pressed.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/gdi/GdiObject.h"

struct CCaptionButtonBitmaps
{
    enum
    {
        Minimize,
        Restore,
        Close
    };
    CBitmap normal[3];
    CBitmap pressed[3];
    CSize size{16, 14};
};

// Makes (or makes again, after a change of the system colours) the six bitmaps.
void CreateCaptionButtonBitmaps(CCaptionButtonBitmaps& bitmaps);
