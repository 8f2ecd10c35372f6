// Drawing any stored picture into a rectangle: metafiles (enhanced, or
// placeable Windows metafiles converted first) with cropping, quarter
// turns, tiling and the grey display modes; DIBs, GIF frames with their
// transparency, JPEG and PNG pictures through DrawDIB. JPEG and PNG pictures
// are decoded at most at the size they are drawn and kept for the next
// drawing (PictureCache.h); one past the budget of decoded pictures is left
// out with the memory message, shown once.
//
// The device context has no world transform here, so a quarter turn is
// handed to the metafile player, which turns the recorded coordinates (and
// the pixels of the metafile's bitmaps). In the grey modes a bitmap record
// is played as a grey copy of itself instead of being drawn from the
// record's coordinates by hand: the player maps them, the context cannot.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/EmfPlayer.h"

#include <cstddef>

constexpr DWORD DrawPictureTile = 0x1000;
constexpr DWORD DrawMetafileTurnMask = 0x30000;
constexpr DWORD DrawMetafileQuarterTurn = 0x10000;
constexpr DWORD DrawMetafileHalfTurn = 0x20000;
constexpr DWORD DrawMetafileThreeQuarterTurn = 0x30000;

// The first drawer that recognises the bytes draws them: metafile, DIB,
// GIF (frame gifFrame; its delay goes to *pGifDelay), JPEG, PNG. The size
// it reports, else (0, 0).
CSize DrawImageData(CDC* pDC, const RECT& rcDest, const RECT* pCrop, const void* data, size_t size, DWORD flags,
                    int zoom, int gifFrame, int* pGifDelay);
// The metafile's natural size: for a placeable metafile its extent x 86 /
// (4 x units per inch), for an enhanced one its bounds' extent.
CSize DrawMetafileImage(CDC* pDC, const RECT& rcDest, const RECT* pCrop, const void* data, size_t size, DWORD flags,
                        int zoom);
CSize DrawGifImage(CDC* pDC, const RECT& rcDest, const RECT* pCrop, const void* data, size_t size, DWORD flags,
                   int zoom, int gifFrame, int* pGifDelay);
CSize DrawJpegImage(CDC* pDC, const RECT& rcDest, const RECT* pCrop, const void* data, size_t size, DWORD flags,
                    int zoom);
CSize DrawPngImage(CDC* pDC, const RECT& rcDest, const RECT* pCrop, const void* data, size_t size, DWORD flags,
                   int zoom);

// The transform of a turn (flags & 0x30000) of the rectangle l, t, r, b as
// it is before the turn.
XFORM MetafileTurnTransform(DWORD flags, const RECT& rc);

// PlayMetafileInRect with the context in the anisotropic mapping meanwhile.
BOOL PlayMetafileAnisotropic(CDC* pDC, HENHMETAFILE hemf, const RECT& rc, int tileWidth, int tileHeight, DWORD flags,
                             const XFORM* pTurn = nullptr);
// Plays once into the rectangle, or with the tile flag tile by tile from
// its top-left corner; the grey modes (1, 2, 9) rewrite colours on the way.
BOOL PlayMetafileInRect(CDC* pDC, HENHMETAFILE hemf, const RECT& rc, int tileWidth, int tileHeight, DWORD flags,
                        const XFORM* pTurn = nullptr);
// Enumeration callback of the grey modes; data is non-zero for lightening.
int GreyRecordProc(HDC hdc, HANDLETABLE* lpht, const ENHMETARECORD* lpmr, int nHandles, LPARAM data);
