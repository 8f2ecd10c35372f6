// What the shape and island display commands share: the one selected
// element, a record's state to tell whether a command changed anything, and
// the area an element was drawn in before it changes.
#pragma once

#include "model/element/ObjectData.h"

#include <vector>

class CEditFeedback;
class COlvoObject;
struct CEditContext;

namespace ShapeEditSupport
{

// Selected, not removed, and selectable as the context counts it.
bool IsSelectedHere(const CEditContext& c, const COlvoObject& e);

// The one selected element, as the selection summary counts them; null
// unless exactly one is selected. The view's current element may lag.
COlvoObject* OnlySelected(const CEditContext& c);

// The element's record and point list as they stand.
class CElementState
{
public:
    explicit CElementState(const COlvoObject& e);
    bool operator==(const CElementState& other) const;

private:
    ObjectData m_data;
    std::vector<BYTE> m_points;
};

// The element's area now, with the card it is drawn inside and room for its
// handles, repainted: the area it leaves when it changes.
void RepaintArea(const CEditContext& c, CEditFeedback& f, COlvoObject& e);

// The topmost ancestor; a parent chain that loops ends.
COlvoObject* TopAncestor(COlvoObject* p);

} // namespace ShapeEditSupport
