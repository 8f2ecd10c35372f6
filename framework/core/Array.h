// The framework's growable arrays: CArray and the typed arrays built on it.
//
// Kept: the data pointer, size, allocated size and grow-by count; the growth
// rule (the first allocation is exact; after that, when no grow-by count is
// set, an array grows by its size / 8 clamped to 4..1024 elements beyond the
// allocated size, or straight to the requested size when that is larger);
// new elements are zero-filled and then default-constructed; RemoveAll frees
// the memory, shrinking with SetSize keeps it until FreeExtra.
// Serialize writes the framework's count and then the elements: plain
// elements as their raw little-endian bytes, others through the archive's
// operators.
// Differs: a bad index or count (negative, or past the end where the
// framework only asserts) throws std::out_of_range instead of touching memory
// outside the array; an element passed by reference from the array itself
// stays valid while the array grows; elements that are not plain are moved
// rather than copied bytewise when the storage moves.
#pragma once

#include "framework/core/Archive.h"
#include "framework/core/ModuleApi.h"
#include "framework/core/Object.h"
#include "framework/core/String.h"
#include "framework/core/Types.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

// Plain records go as their bytes, which are the stored little-endian layout
// on this host; object pointers as archived objects; other types through the
// archive's operators.
template <class TYPE> void SerializeElements(CArchive& ar, TYPE* pElements, int nCount)
{
    if constexpr (std::is_pointer_v<TYPE>)
    {
        using Pointee = std::remove_cv_t<std::remove_pointer_t<TYPE>>;
        if constexpr (std::is_base_of_v<CObject, Pointee>)
        {
            for (int i = 0; i < nCount; ++i)
            {
                if (ar.IsStoring())
                {
                    ar.WriteObject(pElements[i]);
                    continue;
                }
                CObject* pOb = ar.ReadObject(nullptr);
                pElements[i] = dynamic_cast<TYPE>(pOb);
                // Not deleted: the archive may hand it out again as a back reference.
                if (pOb != nullptr && pElements[i] == nullptr)
                    AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
            }
        }
        else if (nCount > 0)
        {
            // A bare address means nothing in a file.
            AfxThrowNotSupportedException();
        }
    }
    else if constexpr (std::is_trivially_copyable_v<TYPE>)
    {
        static_assert(std::endian::native == std::endian::little);
        BYTE* p = reinterpret_cast<BYTE*>(pElements);
        size_t nBytes = static_cast<size_t>(nCount) * sizeof(TYPE);
        while (nBytes > 0)
        {
            const UINT nPart = static_cast<UINT>(std::min<size_t>(nBytes, 1u << 30));
            if (ar.IsStoring())
                ar.Write(p, nPart);
            else if (ar.Read(p, nPart) != nPart)
                AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
            p += nPart;
            nBytes -= nPart;
        }
    }
    else
    {
        for (int i = 0; i < nCount; ++i)
        {
            if (ar.IsStoring())
                ar << pElements[i];
            else
                ar >> pElements[i];
        }
    }
}

// A count read from an archive; one too large for an array throws badIndex.
TIVANE_MODULE_API int ReadArrayCount(CArchive& ar);

template <class TYPE, class ARG_TYPE = const TYPE&> class CArray : public CObject
{
public:
    CArray() = default;
    CArray(const CArray&) = delete;
    CArray& operator=(const CArray&) = delete;
    ~CArray() override { Free(); }

    int GetSize() const { return m_nSize; }
    int GetCount() const { return m_nSize; }
    bool IsEmpty() const { return m_nSize == 0; }
    int GetUpperBound() const { return m_nSize - 1; }
    // Elements allocated, used or not.
    int GetAllocSize() const { return m_nMaxSize; }

    // nGrowBy -1 keeps the current grow-by count; 0 means the automatic rule.
    void SetSize(int nNewSize, int nGrowBy = -1);
    void FreeExtra();
    void RemoveAll() { SetSize(0); }

    const TYPE& GetAt(int nIndex) const { return m_pData[Checked(nIndex)]; }
    TYPE& GetAt(int nIndex) { return m_pData[Checked(nIndex)]; }
    void SetAt(int nIndex, ARG_TYPE newElement) { m_pData[Checked(nIndex)] = newElement; }
    TYPE& ElementAt(int nIndex) { return m_pData[Checked(nIndex)]; }
    const TYPE& ElementAt(int nIndex) const { return m_pData[Checked(nIndex)]; }
    const TYPE& operator[](int nIndex) const { return GetAt(nIndex); }
    TYPE& operator[](int nIndex) { return ElementAt(nIndex); }
    const TYPE* GetData() const { return m_pData; }
    TYPE* GetData() { return m_pData; }

    void SetAtGrow(int nIndex, ARG_TYPE newElement);
    int Add(ARG_TYPE newElement);
    // Returns the index of the first appended element.
    int Append(const CArray& src);
    void Copy(const CArray& src);

    // Inserting at or past the end grows the array to hold the new elements.
    void InsertAt(int nIndex, ARG_TYPE newElement, int nCount = 1);
    void InsertAt(int nStartIndex, const CArray* pNewArray);
    void RemoveAt(int nIndex, int nCount = 1);

    void Serialize(CArchive& ar) override;

protected:
    // Reads a count and then the elements. The array grows as elements
    // arrive, so a hostile count fails at the end of the data instead of
    // allocating memory first.
    void LoadElements(CArchive& ar);

    TYPE* m_pData = nullptr;
    int m_nSize = 0;
    int m_nMaxSize = 0;
    int m_nGrowBy = 0;

private:
    int Checked(int nIndex) const
    {
        if (nIndex < 0 || nIndex >= m_nSize)
            throw std::out_of_range("CArray index out of range");
        return nIndex;
    }
    static void ConstructElements(TYPE* p, int nCount);
    static void DestructElements(TYPE* p, int nCount) { std::destroy_n(p, nCount); }
    void Reallocate(int nNewMax);
    void Free();
};

template <class TYPE, class ARG_TYPE> void CArray<TYPE, ARG_TYPE>::ConstructElements(TYPE* p, int nCount)
{
    std::memset(static_cast<void*>(p), 0, static_cast<size_t>(nCount) * sizeof(TYPE));
    for (int i = 0; i < nCount; ++i)
        ::new (static_cast<void*>(p + i)) TYPE();
}

template <class TYPE, class ARG_TYPE> void CArray<TYPE, ARG_TYPE>::Free()
{
    if (m_pData != nullptr)
    {
        DestructElements(m_pData, m_nSize);
        std::allocator<TYPE>().deallocate(m_pData, static_cast<size_t>(m_nMaxSize));
    }
    m_pData = nullptr;
    m_nSize = m_nMaxSize = 0;
}

// Moves the live elements to storage of nNewMax elements (>= m_nSize).
template <class TYPE, class ARG_TYPE> void CArray<TYPE, ARG_TYPE>::Reallocate(int nNewMax)
{
    TYPE* pNewData = nNewMax > 0 ? std::allocator<TYPE>().allocate(static_cast<size_t>(nNewMax)) : nullptr;
    if (m_pData != nullptr)
    {
        if constexpr (std::is_trivially_copyable_v<TYPE>)
        {
            if (m_nSize > 0)
                std::memcpy(static_cast<void*>(pNewData), m_pData, static_cast<size_t>(m_nSize) * sizeof(TYPE));
        }
        else
        {
            std::uninitialized_move_n(m_pData, m_nSize, pNewData);
            DestructElements(m_pData, m_nSize);
        }
        std::allocator<TYPE>().deallocate(m_pData, static_cast<size_t>(m_nMaxSize));
    }
    m_pData = pNewData;
    m_nMaxSize = nNewMax;
}

template <class TYPE, class ARG_TYPE> void CArray<TYPE, ARG_TYPE>::SetSize(int nNewSize, int nGrowBy)
{
    if (nNewSize < 0)
        throw std::out_of_range("CArray size out of range");
    if (nGrowBy >= 0)
        m_nGrowBy = nGrowBy;

    if (nNewSize == 0)
    {
        Free();
    }
    else if (m_pData == nullptr)
    {
        Reallocate(nNewSize);
        ConstructElements(m_pData, nNewSize);
        m_nSize = nNewSize;
    }
    else if (nNewSize <= m_nMaxSize)
    {
        if (nNewSize > m_nSize)
            ConstructElements(m_pData + m_nSize, nNewSize - m_nSize);
        else if (nNewSize < m_nSize)
            DestructElements(m_pData + nNewSize, m_nSize - nNewSize);
        m_nSize = nNewSize;
    }
    else
    {
        int nGrow = m_nGrowBy;
        if (nGrow == 0)
            nGrow = std::clamp(m_nSize / 8, 4, 1024);
        const long long nSlack = static_cast<long long>(m_nMaxSize) + nGrow;
        const int nNewMax =
            nSlack > nNewSize && nSlack <= std::numeric_limits<int>::max() ? static_cast<int>(nSlack) : nNewSize;
        Reallocate(nNewMax);
        ConstructElements(m_pData + m_nSize, nNewSize - m_nSize);
        m_nSize = nNewSize;
    }
}

template <class TYPE, class ARG_TYPE> void CArray<TYPE, ARG_TYPE>::FreeExtra()
{
    if (m_nSize != m_nMaxSize)
        Reallocate(m_nSize);
}

template <class TYPE, class ARG_TYPE> void CArray<TYPE, ARG_TYPE>::SetAtGrow(int nIndex, ARG_TYPE newElement)
{
    if (nIndex < 0)
        throw std::out_of_range("CArray index out of range");
    if (nIndex >= m_nSize)
    {
        // The argument may refer into this array, whose storage may move.
        TYPE element(newElement);
        SetSize(nIndex + 1);
        m_pData[nIndex] = std::move(element);
        return;
    }
    m_pData[nIndex] = newElement;
}

template <class TYPE, class ARG_TYPE> int CArray<TYPE, ARG_TYPE>::Add(ARG_TYPE newElement)
{
    const int nIndex = m_nSize;
    SetAtGrow(nIndex, newElement);
    return nIndex;
}

template <class TYPE, class ARG_TYPE> int CArray<TYPE, ARG_TYPE>::Append(const CArray& src)
{
    const int nOldSize = m_nSize;
    const int nSrcSize = src.m_nSize;
    SetSize(nOldSize + nSrcSize);
    // Read through src after growing: when src is this array its data moved.
    for (int i = 0; i < nSrcSize; ++i)
        m_pData[nOldSize + i] = src.m_pData[i];
    return nOldSize;
}

template <class TYPE, class ARG_TYPE> void CArray<TYPE, ARG_TYPE>::Copy(const CArray& src)
{
    if (this == &src)
        return;
    SetSize(src.m_nSize);
    for (int i = 0; i < m_nSize; ++i)
        m_pData[i] = src.m_pData[i];
}

template <class TYPE, class ARG_TYPE> void CArray<TYPE, ARG_TYPE>::InsertAt(int nIndex, ARG_TYPE newElement, int nCount)
{
    if (nIndex < 0 || nCount < 0)
        throw std::out_of_range("CArray index out of range");
    if (nCount == 0)
        return;
    TYPE element(newElement);
    if (nIndex >= m_nSize)
    {
        SetSize(nIndex + nCount);
    }
    else
    {
        const int nOldSize = m_nSize;
        SetSize(m_nSize + nCount);
        std::move_backward(m_pData + nIndex, m_pData + nOldSize, m_pData + nOldSize + nCount);
    }
    for (int i = 0; i < nCount; ++i)
        m_pData[nIndex + i] = element;
}

template <class TYPE, class ARG_TYPE> void CArray<TYPE, ARG_TYPE>::InsertAt(int nStartIndex, const CArray* pNewArray)
{
    if (pNewArray == nullptr || nStartIndex < 0)
        throw std::out_of_range("CArray index out of range");
    if (pNewArray == this)
    {
        CArray copy;
        copy.Copy(*this);
        InsertAt(nStartIndex, &copy);
        return;
    }
    const int nCount = pNewArray->GetSize();
    if (nCount == 0)
        return;
    InsertAt(nStartIndex, pNewArray->GetAt(0), nCount);
    for (int i = 1; i < nCount; ++i)
        m_pData[nStartIndex + i] = pNewArray->m_pData[i];
}

template <class TYPE, class ARG_TYPE> void CArray<TYPE, ARG_TYPE>::RemoveAt(int nIndex, int nCount)
{
    if (nIndex < 0 || nCount < 0 || nCount > m_nSize - nIndex)
        throw std::out_of_range("CArray index out of range");
    std::move(m_pData + nIndex + nCount, m_pData + m_nSize, m_pData + nIndex);
    DestructElements(m_pData + m_nSize - nCount, nCount);
    m_nSize -= nCount;
}

template <class TYPE, class ARG_TYPE> void CArray<TYPE, ARG_TYPE>::Serialize(CArchive& ar)
{
    CObject::Serialize(ar);
    if (ar.IsStoring())
    {
        ar.WriteCount(static_cast<DWORD_PTR>(m_nSize));
        SerializeElements<TYPE>(ar, m_pData, m_nSize);
    }
    else
    {
        LoadElements(ar);
    }
}

template <class TYPE, class ARG_TYPE> void CArray<TYPE, ARG_TYPE>::LoadElements(CArchive& ar)
{
    constexpr int kStep = 0x10000;
    const int nCount = ReadArrayCount(ar);
    if (nCount <= kStep)
    {
        SetSize(nCount);
        SerializeElements<TYPE>(ar, m_pData, nCount);
        return;
    }
    RemoveAll();
    for (int nDone = 0; nDone < nCount;)
    {
        const int nPart = std::min(kStep, nCount - nDone);
        SetSize(nDone + nPart);
        SerializeElements<TYPE>(ar, m_pData + nDone, nPart);
        nDone += nPart;
    }
}

// Pointers to anything; not serialisable.
class CPtrArray : public CArray<void*, void*>
{
    DECLARE_DYNAMIC(CPtrArray)
public:
    void Serialize(CArchive& ar) override { CObject::Serialize(ar); }
};

// Object pointers, not owned. Serialize stores each object through the
// archive (class, schema and contents, or a reference to one already stored).
class TIVANE_MODULE_API CObArray : public CArray<CObject*, CObject*>
{
    DECLARE_SERIAL(CObArray)
};

// Serialize stores the count and then each string in the archive's form.
class CStringArray : public CArray<CString, const CString&>
{
    DECLARE_SERIAL(CStringArray)
};

// The next three store the count and then the values as little-endian words.
class CByteArray : public CArray<BYTE, BYTE>
{
    DECLARE_SERIAL(CByteArray)
};

class CWordArray : public CArray<WORD, WORD>
{
    DECLARE_SERIAL(CWordArray)
};

class CDWordArray : public CArray<DWORD, DWORD>
{
    DECLARE_SERIAL(CDWordArray)
};

// Not serialisable, as in the framework.
class CUIntArray : public CArray<UINT, UINT>
{
    DECLARE_DYNAMIC(CUIntArray)
public:
    void Serialize(CArchive& ar) override { CObject::Serialize(ar); }
};
