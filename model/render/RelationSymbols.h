// What the relation symbols' painters offer besides painting.
#pragma once

#include "framework/core/Geometry.h"

#include <vector>

class COlvoObject;
class CShapePainter;

// The outline of a relation symbol (cause and effect 7 points, opposition 14,
// mutual relation 10, correlation 15) at 100 % in the element's own frame,
// as the symbol becomes a polygon. False, and no points, for other kinds.
bool GetRelationSymbolOutline(COlvoObject& element, std::vector<POINT>& outline);

// The band's outline of a relation symbol of that kind as the painter lays
// it (the correlation symbol's two halves one after the other, the turned
// one first); empty for other kinds.
void RelationOutline(CShapePainter& sp, int nKind, std::vector<POINT>& pts);
