// The framework's doubly linked lists with POSITION-based iteration: CList
// and the typed lists CPtrList, CObList and CStringList built on it.
// A POSITION is an opaque handle of one node; it stays valid until that node
// is removed. GetNext and GetPrev return the element at the position and move
// the position on (to null past either end).
// Differs: using an empty list's head or tail, or a null position, throws
// std::out_of_range where the framework only asserts. The lists do not
// serialise (nothing here stores them).
#pragma once

#include "framework/core/Object.h"
#include "framework/core/String.h"
#include "framework/core/Types.h"

#include <stdexcept>
#include <utility>

struct TivanePosition;
using POSITION = TivanePosition*;

template <class TYPE, class ARG_TYPE = const TYPE&> class CList : public CObject
{
public:
    CList() = default;
    CList(const CList&) = delete;
    CList& operator=(const CList&) = delete;
    ~CList() override { RemoveAll(); }

    int GetCount() const { return m_nCount; }
    int GetSize() const { return m_nCount; }
    bool IsEmpty() const { return m_nCount == 0; }

    TYPE& GetHead() { return Checked(m_pNodeHead)->data; }
    const TYPE& GetHead() const { return Checked(m_pNodeHead)->data; }
    TYPE& GetTail() { return Checked(m_pNodeTail)->data; }
    const TYPE& GetTail() const { return Checked(m_pNodeTail)->data; }

    TYPE RemoveHead()
    {
        Node* pNode = Checked(m_pNodeHead);
        TYPE value = std::move(pNode->data);
        Unlink(pNode);
        return value;
    }
    TYPE RemoveTail()
    {
        Node* pNode = Checked(m_pNodeTail);
        TYPE value = std::move(pNode->data);
        Unlink(pNode);
        return value;
    }

    POSITION AddHead(ARG_TYPE newElement) { return Link(new Node{newElement}, nullptr, m_pNodeHead); }
    POSITION AddTail(ARG_TYPE newElement) { return Link(new Node{newElement}, m_pNodeTail, nullptr); }
    // The elements of pNewList keep their order at the head or tail.
    void AddHead(const CList* pNewList)
    {
        if (pNewList == this)
            throw std::out_of_range("CList cannot add itself");
        for (POSITION pos = pNewList->GetTailPosition(); pos != nullptr;)
            AddHead(pNewList->GetPrev(pos));
    }
    void AddTail(const CList* pNewList)
    {
        if (pNewList == this)
            throw std::out_of_range("CList cannot add itself");
        for (POSITION pos = pNewList->GetHeadPosition(); pos != nullptr;)
            AddTail(pNewList->GetNext(pos));
    }

    void RemoveAll()
    {
        for (Node* pNode = m_pNodeHead; pNode != nullptr;)
        {
            Node* pNext = pNode->pNext;
            delete pNode;
            pNode = pNext;
        }
        m_pNodeHead = m_pNodeTail = nullptr;
        m_nCount = 0;
    }

    POSITION GetHeadPosition() const { return ToPosition(m_pNodeHead); }
    POSITION GetTailPosition() const { return ToPosition(m_pNodeTail); }

    TYPE& GetNext(POSITION& rPosition)
    {
        Node* pNode = FromPosition(rPosition);
        rPosition = ToPosition(pNode->pNext);
        return pNode->data;
    }
    const TYPE& GetNext(POSITION& rPosition) const
    {
        Node* pNode = FromPosition(rPosition);
        rPosition = ToPosition(pNode->pNext);
        return pNode->data;
    }
    TYPE& GetPrev(POSITION& rPosition)
    {
        Node* pNode = FromPosition(rPosition);
        rPosition = ToPosition(pNode->pPrev);
        return pNode->data;
    }
    const TYPE& GetPrev(POSITION& rPosition) const
    {
        Node* pNode = FromPosition(rPosition);
        rPosition = ToPosition(pNode->pPrev);
        return pNode->data;
    }

    TYPE& GetAt(POSITION position) { return FromPosition(position)->data; }
    const TYPE& GetAt(POSITION position) const { return FromPosition(position)->data; }
    void SetAt(POSITION pos, ARG_TYPE newElement) { FromPosition(pos)->data = newElement; }
    void RemoveAt(POSITION position) { Unlink(FromPosition(position)); }

    // A null position inserts at the head (before) or the tail (after).
    POSITION InsertBefore(POSITION position, ARG_TYPE newElement)
    {
        if (position == nullptr)
            return AddHead(newElement);
        Node* pOld = FromPosition(position);
        return Link(new Node{newElement}, pOld->pPrev, pOld);
    }
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement)
    {
        if (position == nullptr)
            return AddTail(newElement);
        Node* pOld = FromPosition(position);
        return Link(new Node{newElement}, pOld, pOld->pNext);
    }

    // Searches from the head, or from the node after startAfter.
    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const
    {
        Node* pNode = startAfter == nullptr ? m_pNodeHead : FromPosition(startAfter)->pNext;
        for (; pNode != nullptr; pNode = pNode->pNext)
        {
            if (pNode->data == searchValue)
                return ToPosition(pNode);
        }
        return nullptr;
    }
    // Null when nIndex is negative or past the end.
    POSITION FindIndex(int nIndex) const
    {
        if (nIndex < 0 || nIndex >= m_nCount)
            return nullptr;
        Node* pNode = m_pNodeHead;
        while (nIndex-- > 0)
            pNode = pNode->pNext;
        return ToPosition(pNode);
    }

private:
    struct Node
    {
        TYPE data;
        Node* pNext = nullptr;
        Node* pPrev = nullptr;
    };

    static POSITION ToPosition(Node* pNode) { return reinterpret_cast<POSITION>(pNode); }
    static Node* FromPosition(POSITION position)
    {
        if (position == nullptr)
            throw std::out_of_range("CList null position");
        return reinterpret_cast<Node*>(position);
    }
    static Node* Checked(Node* pNode)
    {
        if (pNode == nullptr)
            throw std::out_of_range("CList is empty");
        return pNode;
    }

    POSITION Link(Node* pNode, Node* pPrev, Node* pNext)
    {
        pNode->pPrev = pPrev;
        pNode->pNext = pNext;
        (pPrev != nullptr ? pPrev->pNext : m_pNodeHead) = pNode;
        (pNext != nullptr ? pNext->pPrev : m_pNodeTail) = pNode;
        ++m_nCount;
        return ToPosition(pNode);
    }
    void Unlink(Node* pNode)
    {
        (pNode->pPrev != nullptr ? pNode->pPrev->pNext : m_pNodeHead) = pNode->pNext;
        (pNode->pNext != nullptr ? pNode->pNext->pPrev : m_pNodeTail) = pNode->pPrev;
        delete pNode;
        --m_nCount;
    }

    Node* m_pNodeHead = nullptr;
    Node* m_pNodeTail = nullptr;
    int m_nCount = 0;
};

// Pointers to anything, not owned; Find compares addresses.
class CPtrList : public CList<void*, void*>
{
    DECLARE_DYNAMIC(CPtrList)
};

// Object pointers, not owned; Find compares addresses.
class CObList : public CList<CObject*, CObject*>
{
    DECLARE_DYNAMIC(CObList)
};

// Find compares the strings' bytes.
class CStringList : public CList<CString, const CString&>
{
    DECLARE_DYNAMIC(CStringList)
};
