// The record's flag words, ID and animation block.
#include "model/element/ElementServices.h"
#include "model/element/OlvoObject.h"

// Keeps an element's status flags, the grid fields of its drawing style and its animation bytes.
// Whether it counts as deleted or visible is worked out on each call from those flags and from the
// combine-head and parent links. Whether an animation hides depends on effect and config together,
// since each effect has its own test of config.
bool IsHidingAnimation(int nEffect, int nConfig)
{
    switch (nEffect)
    {
    case 1:
    case 6:
    case 7:
        return nConfig == 1;
    case 2:
        return nConfig > 7;
    case 3:
    case 5:
    case 9:
        return nConfig > 3;
    case 4:
    case 10:
    case 11:
        return nConfig > 1;
    case 8:
        return nConfig > 2;
    case 12:
        return nConfig > 0;
    default:
        return false;
    }
}

void COlvoObject::SetStatusBits(DWORD dwBits, bool bSet)
{
    if (bSet)
        m_ObjectData.Status |= dwBits;
    else
        m_ObjectData.Status &= ~dwBits;
}

void COlvoObject::SetDeleted(bool bDeleted)
{
    if (bDeleted)
    {
        // Runs only on deletion; passing false clears the flag and does nothing here to restore
        // links.
        DetachLinksTo();
    }
    SetStatusBits(ObjectData::StatusRemoved, bDeleted);
}

bool COlvoObject::IsDeleted() const
{
    const COlvoObject* p = this;
    // A combined member answers with its head's flag, so its own goes unread unless
    // m_bSingleSelect is set.
    if (m_pCombineHead && !m_bSingleSelect)
        p = m_pCombineHead;
    return p->TestStatusBits(ObjectData::StatusRemoved);
}

bool COlvoObject::IsVisible() const
{
    if (IsDeleted() || IsHidden())
        return false;
    // A damaged tree could loop; no real diagram nests this deep.
    int nDepth = 0;
    // The walk starts at the parent, so a closed island does not hide itself.
    for (const COlvoObject* p = m_pParent; p; p = p->m_pParent)
    {
        if (++nDepth > 0x10000)
            return false;
        // Only a closed island hides what it heads: cards under an
        // imported outline's theme frame stay shown.
        if (p->IsCard(true) && p->TestStatusBits(ObjectData::StatusIslandClosed))
            return false;
    }
    return true;
}

void COlvoObject::SetHideOnDoc(BYTE bHide)
{
    m_ObjectData.DiagramStyle.HideOnDoc = bHide;
    // SetGridMode raises the same bit, so Modified alone cannot tell the two changes apart.
    m_ObjectData.DiagramStyle.Modified |= StyleData::ModifiedGrid;
}

void COlvoObject::SetGridMode(int nMode)
{
    m_ObjectData.DiagramStyle.GridMode = nMode;
    m_ObjectData.DiagramStyle.Modified |= StyleData::ModifiedGrid;
}

bool COlvoObject::IsCombineTail() const
{
    return m_pCombineHead && !m_pCombineNext && !m_bSingleSelect;
}

DWORD COlvoObject::GetIDOf(const COlvoObject* pObject)
{
    return pObject ? pObject->m_ObjectData.ID : 0;
}

void COlvoObject::SetAnimationEffect(int nEffect)
{
    m_ObjectData.Animation.Effect = static_cast<BYTE>(nEffect);
    // Config 2 hides under effect 4 but not 3; 0 hides under none.
    m_ObjectData.Animation.Config = 0;
}

bool COlvoObject::HasAnimationProperty() const
{
    return IsTextBox(true) && m_ObjectData.Animation.Property != 0;
}

bool COlvoObject::IsAnimationHiding() const
{
    return IsHidingAnimation(m_ObjectData.Animation.Effect, m_ObjectData.Animation.Config);
}
