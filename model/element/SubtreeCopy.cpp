/*
 * Copies an element with everything below it, sets a category text and deletes a chain of
 * elements. CloneSubtree walks the sources with an explicit stack, clones each one and cuts the
 * copy's links, then joins the copies through SetChild and SetYounger into a tree of their own.
 * Copies below the top go to the caller's list or, without one, are chained behind the top through
 * SetNext.
 */
#include "foundation/text/JapaneseText.h"
#include "model/element/ElementInternal.h"
#include "model/element/OlvoObject.h"

COlvoObject* COlvoObject::CloneSubtree(bool bWithOle, bool bBorrow, std::vector<COlvoObject*>* pList)
{
    std::vector<COlvoObject*> below;
    std::vector<COlvoObject*>& list = pList != nullptr ? *pList : below;
    // Depth first without recursion: a damaged file's tree may be deep, and
    // the walk stops at an element met twice.
    struct Frame
    {
        COlvoObject* pSource;
        COlvoObject* pCopy;
        COlvoObject* pLastChildCopy;
        COlvoObject* pNextChild;
    };
    ElementInternal::CTreeWalk walk;
    walk.Enter(*this);
    auto copyOf = [&](COlvoObject& source) {
        COlvoObject* pCopy = source.Clone(bWithOle, bBorrow);
        // The setters below reach the element they are given and its old
        // neighbours: the copy must lead to none of the sources first.
        pCopy->m_pPrev = pCopy->m_pNext = nullptr;
        pCopy->m_pParent = pCopy->m_pChild = pCopy->m_pElder = pCopy->m_pYounger = nullptr;
        pCopy->m_pCombineHead = pCopy->m_pCombineNext = pCopy->m_pCombinePrev = nullptr;
        pCopy->m_ObjectData.ParentID = pCopy->m_ObjectData.ChildID = 0;
        pCopy->m_ObjectData.ElderID = pCopy->m_ObjectData.YoungerID = 0;
        pCopy->SetSelect(false);
        return pCopy;
    };
    COlvoObject* pTop = copyOf(*this);
    std::vector<Frame> stack{{this, pTop, nullptr, m_pChild}};
    while (!stack.empty())
    {
        Frame& f = stack.back();
        COlvoObject* pChild = f.pNextChild;
        // A repeated child ends its row instead of being skipped, as following its younger link
        // could go round for ever.
        if (pChild == nullptr || !walk.Enter(*pChild))
        {
            stack.pop_back();
            continue;
        }
        // Saved before the push below, which may move the stack's storage and leave f dangling.
        f.pNextChild = pChild->m_pYounger;
        COlvoObject* pCopy = copyOf(*pChild);
        if (f.pLastChildCopy == nullptr)
            f.pCopy->SetChild(pCopy);
        else
            f.pLastChildCopy->SetYounger(pCopy);
        f.pLastChildCopy = pCopy;
        // Parents come before their children: a top with A (child A1) and B lists A, A1, B.
        list.push_back(pCopy);
        stack.push_back({pChild, pCopy, nullptr, pChild->m_pChild});
    }
    if (pList == nullptr)
    {
        COlvoObject* pLast = pTop;
        for (COlvoObject* pCopy : below)
        {
            pLast->SetNext(pCopy);
            pLast = pCopy;
        }
    }
    return pTop;
}

void COlvoObject::SetCategory(const char* pszCategory)
{
    CopyStringTruncated(m_ObjectData.Category, pszCategory != nullptr ? pszCategory : "", ObjectData::CategorySize - 1);
}

void FreeElementList(COlvoObject* pFirst)
{
    while (pFirst != nullptr)
    {
        // Read first, since the delete takes the link with it.
        COlvoObject* pNext = pFirst->GetNext();
        delete pFirst;
        pFirst = pNext;
    }
}
