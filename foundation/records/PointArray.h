// Growable, serialisable arrays of points and rectangles used by elements and
// views. Stored form: the framework's count, then the elements as
// little-endian signed 32-bit words (x, y or left, top, right, bottom).
#pragma once

#include "framework/core/Array.h"
#include "framework/core/Geometry.h"
#include "framework/core/Object.h"

class CPointArray : public CArray<CPoint, CPoint>
{
    DECLARE_SERIAL(CPointArray)
public:
    CPointArray() = default;
    INT_PTR AddByRef(const CPoint& point) { return Add(point); }
    void Serialize(CArchive& ar) override;
};

class CRectArray : public CArray<CRect, CRect>
{
    DECLARE_SERIAL(CRectArray)
public:
    CRectArray() = default;
    void Serialize(CArchive& ar) override;
};
