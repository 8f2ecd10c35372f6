// An island linked by hand, without a page: the cards become the children
// of the heading in order, and are set free again before they are deleted
// one by one.
#pragma once

#include "model/element/OlvoObject.h"

#include <vector>

inline void LinkChildren(COlvoObject* pHead, const std::vector<COlvoObject*>& cards)
{
    COlvoObject* pElder = nullptr;
    for (COlvoObject* c : cards)
    {
        c->m_pParent = pHead;
        if (pElder == nullptr)
            pHead->m_pChild = c;
        else
        {
            pElder->m_pYounger = c;
            c->m_pElder = pElder;
        }
        pElder = c;
    }
}

inline void UnlinkChildren(COlvoObject* pHead)
{
    for (COlvoObject* c = pHead->m_pChild; c != nullptr;)
    {
        COlvoObject* pNext = c->m_pYounger;
        c->m_pParent = c->m_pElder = c->m_pYounger = nullptr;
        c = pNext;
    }
    pHead->m_pChild = nullptr;
}
