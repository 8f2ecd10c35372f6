// The clipboard readers of the paste commands, which open the clipboard around them:
// their results are new buffers the caller keeps (the size out of the
// platform's readers is the buffer's size), empty when the form is missing
// or its data is damaged.
#pragma once

#include "foundation/image/PackedDib.h"

#include <vector>

// CF_BITMAP as a packed DIB of 1, 4, 8 or 24 bits by the bitmap's depth;
// with bFileForm as a BMP file (the 14-byte file header first).
CPackedDib GetClipboardBitmapDIB(bool bFileForm);
// CF_DIB as a 24-bit packed DIB.
CPackedDib GetClipboardDIB();
// The bits of CF_ENHMETAFILE (made from CF_METAFILEPICT when only that is
// there): a buffer of the metafile's size, filled only with bCopy.
std::vector<BYTE> GetClipboardEMFBits(bool bCopy);
