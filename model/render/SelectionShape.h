// The selection shape of an element: the band drawn round it when it is
// selected and its numbered hot quadrilaterals (resize handles 0 to 7
// clockwise from the top-left corner, then point handles). The selection
// marks draw exactly this shape and the handle hit test tests exactly it,
// so what the user sees as a handle is what the pointer grabs.
//
// Built empty by the caller and filled by COlvoObject::GetSelectionShape;
// all coordinates are zoomed page pixels.
#pragma once

#include "foundation/records/PointArray.h"

struct SelectionShape
{
    SelectionShape() = default;
    ~SelectionShape();
    SelectionShape(const SelectionShape&) = delete;
    SelectionShape& operator=(const SelectionShape&) = delete;

    // Closed polygon of the band (filled with the winding rule).
    CPointArray Outline;
    // Entry i of each array is one corner of hot quadrilateral i, in drawing
    // order; the four arrays always have the same length.
    CPointArray Corner0;
    CPointArray Corner1;
    CPointArray Corner2;
    CPointArray Corner3;
    // Half size of the squares AddHandleSquare adds; for turned squares the
    // two components of the side vector.
    int HalfWidth = 0;
    int HalfHeight = 0;

    int GetHandleCount() const { return static_cast<int>(Corner0.GetSize()); }
    // The four corners of quadrilateral i.
    void GetHandle(int i, POINT pts[4]) const;
    void AddQuad(POINT a, POINT b, POINT c, POINT d);
    void Clear();
};
