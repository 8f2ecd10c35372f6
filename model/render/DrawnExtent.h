// Where a page member's picture can reach: the rectangle, in page pixels at
// the zoom, outside which drawing the element as a member of its page
// (COlvoObject::DrawAsPageMember) leaves every pixel as it was. It takes in
// what the painters draw past the element's rectangles: shadows and card
// piles, pens, line ends, text effects and glyph overhangs, memo marks, the
// members of a combination and the children a filled island draws.
//
// A pass over a page skips the elements whose extent misses the device's
// clip box: their setup costs more than the device's clipping saves.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/core/Types.h"

class CDC;
class COlvoObject;

// The element's drawn extent at nZoom; an element being typed into reaches
// anywhere (its picture follows its entry window).
CRect GetDrawnExtent(COlvoObject& element, int nZoom);

// What drawing the element as a page member records besides its pixels,
// done without drawing: the window origin of the context (where a rich-text
// frame's entry window goes). For a pass that skips the element.
void NoteSkippedPageMember(COlvoObject& element, CDC* pDC, DWORD dwFlags);
