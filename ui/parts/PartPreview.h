// A part drawn small: its elements scaled to fit an area (the smaller of the
// two fits, less one percent) and centred in it, as the palette's thumbnails
// and the category dialog's preview show parts.
#pragma once

#include "framework/core/Types.h"

class CDC;
class CFileException;
class CPartsChain;
struct PartsFileHeader;

// The zoom at which a part of the header's size fits cx by cy; 0 when the
// header's size is not positive.
int GetPartPreviewZoom(const PartsFileHeader& header, int cx, int cy);

// Fills (0, 0, cx, cy) of the DC with the colour and draws the chain's
// elements in it at that zoom with the drawing flags. Nothing but the fill
// for an empty chain or a size that is not positive.
void DrawPartPreview(CDC* pDC, int cx, int cy, const PartsFileHeader& header, const CPartsChain& chain, DWORD dwFlags,
                     COLORREF crBack);

// Tells a failed file operation of the parts code the way the framework
// tells file errors.
void ReportPartsFileError(const CFileException& error);
