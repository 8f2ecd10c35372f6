/*
 * Stores and loads both array types through one template, which moves the elements as raw memory
 * and not one by one. The asserts below tie that memory layout to the stored form, so an element
 * type with another layout or with pointers must not go through it. Loading replaces what the
 * array held.
 */
#include "foundation/records/PointArray.h"

#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"

#include <algorithm>
#include <bit>

static_assert(std::endian::native == std::endian::little, "stored records are little-endian");
static_assert(sizeof(CPoint) == 8 && sizeof(CRect) == 16, "points and rectangles are stored as they lie in memory");

IMPLEMENT_SERIAL(CPointArray, CObject, 0)
IMPLEMENT_SERIAL(CRectArray, CObject, 0)

namespace
{
template <class TArray> void SerializeArray(TArray& array, CArchive& ar)
{
    using TElem = std::remove_reference_t<decltype(array[0])>;
    if (ar.IsStoring())
    {
        ar.WriteCount(static_cast<DWORD_PTR>(array.GetSize()));
        if (array.GetSize() > 0)
            ar.Write(array.GetData(), static_cast<UINT>(array.GetSize() * sizeof(TElem)));
        return;
    }
    const DWORD_PTR count = ar.ReadCount();
    array.RemoveAll();
    // A damaged count must not allocate gigabytes before the stream runs out:
    // grow in slices, each filled from the archive before the next.
    constexpr DWORD_PTR slice = 65536;
    for (DWORD_PTR done = 0; done < count;)
    {
        const DWORD_PTR n = std::min(slice, count - done);
        // The array grows before its slice is read: a count of 70000 gives sizes 65536 and 70000.
        // If a read fails, the array stays at the enlarged size.
        array.SetSize(static_cast<INT_PTR>(done + n));
        const UINT bytes = static_cast<UINT>(n * sizeof(TElem));
        if (ar.Read(array.GetData() + done, bytes) != bytes)
            AfxThrowArchiveException(CArchiveException::endOfFile);
        done += n;
    }
}
} // namespace

void CPointArray::Serialize(CArchive& ar)
{
    SerializeArray(*this, ar);
}

void CRectArray::Serialize(CArchive& ar)
{
    SerializeArray(*this, ar);
}
