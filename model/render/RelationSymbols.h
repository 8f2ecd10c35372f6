// What the relation symbols' painters offer besides painting.
#pragma once

#include "framework/core/Geometry.h"

#include <vector>

class COlvoObject;

// The outline of a relation symbol (cause and effect 7 points, opposition 14,
// mutual relation 10, correlation 15) at 100 % in the element's own frame,
// as the symbol becomes a polygon. False, and no points, for other kinds.
bool GetRelationSymbolOutline(COlvoObject& element, std::vector<POINT>& outline);
