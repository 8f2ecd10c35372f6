// Helpers of the appearance animation that the effect painters and the
// slide show share with the element's own steps (AppearanceAnimation.cpp).
#pragma once

#include "foundation/image/BitmapDC.h"
#include "framework/core/Types.h"

class CBitmap;
class CDC;
class COlvoObject;
struct AnimationGeometry;

// The page bitmap addressed in element coordinates: the paper's left-top
// lies at its first pixel, the margin corner at element (0, 0).
class CAnimationPageDC : public CBitmapDC
{
public:
    CAnimationPageDC(CDC* pRefDC, CBitmap* pPage, const AnimationGeometry& geometry);
};

// Copies r from pFrom to the same place of pTo; nothing when either is
// missing or r is empty.
void CopyArea(CDC* pTo, CDC* pFrom, const CRect& r);

// The end of a text in a line range: every line from the first on.
constexpr int AnimationEndLine = 0x7FFF;

// Lines end at CR, LF or CR LF. The index of the line reached after
// skipping nLines lines and then every empty line that follows them (an
// empty last line too), so that no step shows only blank lines; nLines
// itself when the text ends within the lines skipped.
int SkipTextLines(const char* pszText, int nLines);

// Copies the whole bitmap to (x, y) of the DC.
void DrawBitmapAt(CDC* pDC, int x, int y, CBitmap* pBitmap);

// The record as the players take it. Stored records come from files: an
// effect code beyond the table is none (0), and a Motion beyond the list
// that the element's kind, Property and effect offer acts as 0.
int GetPlayedEffect(const COlvoObject& e);
int GetPlayedMotion(const COlvoObject& e);

// The lines of the element's text as the steps count them, at least 1.
int CountAnimationLines(COlvoObject& e);
