/*
 * Wraps a change to a single element: ChangeElement opens the undo step, takes a snapshot,
 * repaints the old area, runs the callback and compares. The snapshot covers the record and the
 * point bytes, so a callback that alters something else counts as no change.
 */
#include "views/editing/ShapeEditSupport.h"

#include "document/OlvoPage.h"
#include "model/element/OlvoObject.h"
#include "views/editing/EditCommand.h"
#include "views/editing/EditContext.h"
#include "views/editing/EditFeedback.h"

#include <cstring>

namespace ShapeEditSupport
{

CElementState::CElementState(const COlvoObject& e) : m_data(e.m_ObjectData)
{
    if (e.m_pInherentData != nullptr)
        m_points.assign(e.m_pInherentData, e.m_pInherentData + e.m_ObjectData.InherentDataSize);
}

bool CElementState::operator==(const CElementState& other) const
{
    return std::memcmp(&m_data, &other.m_data, sizeof(ObjectData)) == 0 && m_points == other.m_points;
}

void RepaintArea(const CEditContext& c, CEditFeedback& f, COlvoObject& e)
{
    CRect rc = e.GetUpdateRect(100);
    COlvoObject* pTop = TopAncestor(&e);
    if (pTop != &e && pTop->IsCard())
    {
        const CRect r = pTop->GetRect(100, true, true, true, true);
        rc.UnionRect(&rc, &r);
    }
    // The widest handles and line ends, 24 pixels at the zoom.
    const int nZoom = c.nZoom > 0 ? c.nZoom : 100;
    // Rounded up so that the margin does not fall short: 24 at zoom 100, and 35 at zoom 70, where
    // 2400 / 70 is 34.3.
    const int nWiden = (24 * 100 + nZoom - 1) / nZoom;
    rc.InflateRect(nWiden, nWiden);
    f.Repaint(rc);
}

bool ChangeElement(CEditContext& c, CEditFeedback& f, COlvoObject& e, UINT nUndoName,
                   const std::function<void(COlvoObject&)>& change)
{
    CUndoStep undo(c, nUndoName);
    const CElementState before(e);
    // Has to come before the change, after which the old area can no longer be asked for.
    RepaintArea(c, f, e);
    change(e);
    if (before == CElementState(e))
        return false;
    f.Repaint(&e);
    undo.Keep();
    f.Changed();
    return true;
}

} // namespace ShapeEditSupport
