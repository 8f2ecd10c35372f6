// Single flags of the record used all over the program: open and collapsed
// islands, protection, the wizard markers, the hyperlink and placement.
#include "model/element/OlvoObject.h"

#include "foundation/draw/StyleData.h"

namespace
{

// No real island nests this deep; a damaged file could loop. Recursion
// stays well inside the stack and visits at most MaxVisits elements.
constexpr int MaxDepth = 1000;
constexpr int MaxVisits = 0x10000;

// Opening or closing changes the island's outline and so every frame above
// it. The frames refit from the leaves up; only the topmost call refits the
// islands above it, since each inner one is refitted by its parent after.
// A card just closed is no island, so its refit would stop there: the
// islands above are refitted from its parent then.
void RefitFrom(COlvoObject& e, bool bTop)
{
    if (bTop && !e.IsIsland(false) && e.m_pParent)
        e.m_pParent->FitIslandFrame(true);
    else
        e.FitIslandFrame(bTop);
}

void SetOpenAt(COlvoObject& e, bool bOpen, bool bSubtree, int nDepth, int& nBudget)
{
    e.SetStatusBits(ObjectData::StatusIslandClosed, !bOpen);
    e.InvalidateBounds();
    if (bSubtree && nDepth < MaxDepth && --nBudget >= 0)
    {
        int n = 0;
        for (COlvoObject* c = e.m_pChild; c && n < MaxVisits; c = c->m_pYounger, ++n)
            SetOpenAt(*c, bOpen, true, nDepth + 1, nBudget);
    }
    RefitFrom(e, nDepth == 0);
}

void OpenToLevelAt(COlvoObject& e, int nLevel, int nDepth, int nFirstDepth, int& nBudget)
{
    e.SetStatusBits(ObjectData::StatusIslandClosed, false);
    e.InvalidateBounds();
    if (nLevel != nDepth + 1 && nDepth - nFirstDepth < MaxDepth && --nBudget >= 0)
    {
        int n = 0;
        for (COlvoObject* c = e.m_pChild; c && n < MaxVisits; c = c->m_pYounger, ++n)
            OpenToLevelAt(*c, nLevel, nDepth + 1, nFirstDepth, nBudget);
    }
    RefitFrom(e, nDepth == nFirstDepth);
}

void SetExpandedAt(COlvoObject& e, bool bExpand, bool bSubtree, int nDepth, int& nBudget)
{
    e.SetStatusBits(ObjectData::StatusCollapsed, !bExpand);
    if (bSubtree && nDepth < MaxDepth && --nBudget >= 0)
    {
        int n = 0;
        for (COlvoObject* c = e.m_pChild; c && n < MaxVisits; c = c->m_pYounger, ++n)
            SetExpandedAt(*c, bExpand, true, nDepth + 1, nBudget);
    }
}

template <typename Apply> void ToLevel(COlvoObject& e, int nLevel, int nDepth, int& nBudget, Apply apply)
{
    apply(e);
    if (nLevel == nDepth + 1 || nDepth >= MaxDepth || --nBudget < 0)
        return;
    int n = 0;
    for (COlvoObject* c = e.m_pChild; c && n < MaxVisits; c = c->m_pYounger, ++n)
        ToLevel(*c, nLevel, nDepth + 1, nBudget, apply);
}

} // namespace

void COlvoObject::SetOpen(bool bOpen, bool bSubtree)
{
    int nBudget = MaxVisits;
    SetOpenAt(*this, bOpen, bSubtree, 0, nBudget);
}

void COlvoObject::SetExpanded(bool bExpand, bool bSubtree)
{
    int nBudget = MaxVisits;
    SetExpandedAt(*this, bExpand, bSubtree, 0, nBudget);
}

void COlvoObject::OpenToLevel(int nLevel, int nDepth)
{
    int nBudget = MaxVisits;
    OpenToLevelAt(*this, nLevel, nDepth, nDepth, nBudget);
}

void COlvoObject::ExpandToLevel(int nLevel, int nDepth)
{
    int nBudget = MaxVisits;
    ToLevel(*this, nLevel, nDepth, nBudget, [](COlvoObject& e) { e.SetExpanded(true, false); });
}

bool COlvoObject::IsExpanded(bool bWholePath) const
{
    if (!bWholePath)
        return !TestStatusBits(ObjectData::StatusCollapsed);
    int n = 0;
    for (const COlvoObject* p = m_pParent; p; p = p->m_pParent)
        if (++n > MaxVisits || p->TestStatusBits(ObjectData::StatusCollapsed))
            return false;
    return true;
}

void COlvoObject::SetProtected(bool bOn)
{
    if (bOn)
        m_ObjectData.Protect |= ObjectData::ProtectSelect;
    else
        m_ObjectData.Protect &= ~static_cast<DWORD>(ObjectData::ProtectSelect);
}

void COlvoObject::SetContentProtected(bool bOn)
{
    if (bOn)
        m_ObjectData.Protect |= ObjectData::ProtectContent;
    else
        m_ObjectData.Protect &= ~static_cast<DWORD>(ObjectData::ProtectContent);
}

bool COlvoObject::IsContentProtected(bool bThisOnly) const
{
    const COlvoObject* pHead = m_pCombineHead ? m_pCombineHead : (m_pCombineNext ? this : nullptr);
    if (bThisOnly || !pHead || !pHead->TestStatusBits(ObjectData::StatusCombineEdit))
        return (m_ObjectData.Protect & ObjectData::ProtectContent) != 0;
    // While the combination is edited member by member, the rest of the
    // chain from here on must be locked too.
    int n = 0;
    for (const COlvoObject* p = this; p; p = p->m_pCombineNext)
        if (++n > MaxVisits || !(p->m_ObjectData.Protect & ObjectData::ProtectContent))
            return false;
    return true;
}

bool COlvoObject::IsActiveHyperLink() const
{
    return HasHyperLink() && IsProtected() && IsContentProtected(false);
}

void COlvoObject::SetHyperLink(const char* pszLink)
{
    CopyFixedString(m_ObjectData.HyperLink, ObjectData::HyperLinkSize, pszLink);
}

int COlvoObject::IsCurveLine() const
{
    const int nType = GetType();
    if (nType == ElementKind::Polygon || nType == ElementKind::Polyline)
        return GetStyle()->Shape;
    return m_ObjectData.Property.Figure.LinkType == FigureProperty::LinkTypeSmooth ? 1 : 0;
}

bool COlvoObject::IsLinkType3() const
{
    return IsLine(true) && m_ObjectData.InherentDataSize != 0 && m_ObjectData.Property.Figure.LinkType == 3;
}
