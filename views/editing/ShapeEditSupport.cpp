#include "views/editing/ShapeEditSupport.h"

#include "document/OlvoPage.h"
#include "model/element/OlvoObject.h"
#include "views/editing/EditCommand.h"
#include "views/editing/EditContext.h"
#include "views/editing/EditFeedback.h"

#include <cstring>
#include <unordered_set>

namespace ShapeEditSupport
{

bool IsSelectedHere(const CEditContext& c, const COlvoObject& e)
{
    return e.IsSelected() && !e.IsDeleted() && (c.bIgnoreProtection || !e.IsProtected());
}

COlvoObject* OnlySelected(const CEditContext& c)
{
    if (c.pPage == nullptr || c.sel.nSelectCount != 1)
        return nullptr;
    if (c.sel.pCurrent != nullptr && IsSelectedHere(c, *c.sel.pCurrent))
        return c.sel.pCurrent;
    COlvoObject* pOnly = nullptr;
    ForEachPageElement(c.pPage, [&](COlvoObject* p) {
        if (pOnly == nullptr && IsSelectedHere(c, *p))
            pOnly = p;
    });
    return pOnly;
}

CElementState::CElementState(const COlvoObject& e) : m_data(e.m_ObjectData)
{
    if (e.m_pInherentData != nullptr)
        m_points.assign(e.m_pInherentData, e.m_pInherentData + e.m_ObjectData.InherentDataSize);
}

bool CElementState::operator==(const CElementState& other) const
{
    return std::memcmp(&m_data, &other.m_data, sizeof(ObjectData)) == 0 && m_points == other.m_points;
}

COlvoObject* TopAncestor(COlvoObject* p)
{
    std::unordered_set<const COlvoObject*> seen;
    while (p->GetParent() != nullptr && seen.insert(p).second)
        p = p->GetParent();
    return p;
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
    const int nWiden = (24 * 100 + nZoom - 1) / nZoom;
    rc.InflateRect(nWiden, nWiden);
    f.Repaint(rc);
}

} // namespace ShapeEditSupport
