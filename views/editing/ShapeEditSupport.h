// What the shape and island display commands share: a record's state to
// tell whether a command changed anything, and the area an element was
// drawn in before it changes.
#pragma once

#include "model/element/ObjectData.h"

#include <functional>
#include <vector>

class CEditFeedback;
class COlvoObject;
struct CEditContext;

namespace ShapeEditSupport
{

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

// Changes one element under the named undo step, which stays only when the
// element's record or points changed; the areas before and after are
// repainted.
bool ChangeElement(CEditContext& c, CEditFeedback& f, COlvoObject& e, UINT nUndoName,
                   const std::function<void(COlvoObject&)>& change);

} // namespace ShapeEditSupport
