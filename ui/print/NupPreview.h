// The sample of an n-up sheet: its cells with numbered pages, memo rules and
// separators, on a sheet of the paper's proportions with a shadow.
#pragma once

#include "framework/core/Geometry.h"

class CDC;

// The cells of the sample (columns × rows); with a memo, odd columns are
// memo cells, and the landscape one-page layout has its memo below.
CSize NupPreviewGrid(int nLayout, bool bMemo, bool bPortrait);

// Draws into area. paperWidth and paperHeight give the sheet's shape (either
// order: the portrait flag turns it).
void DrawNupPreview(CDC* pDC, const CRect& area, int paperWidth, int paperHeight, bool bPortrait, int nLayout,
                    bool bMemo, int nSeparator);
