// Building enhanced-metafile bytes: records appended one by one, object
// handle numbers handed out lowest first, the bounds gathered, and the
// header and end-of-file record put around them at the end. The recorder
// and the Windows-metafile converter write through it.
#pragma once

#include "framework/gdi/EmfRecords.h"

#include <cstring>
#include <string>
#include <vector>

// One record under construction: fixed part first, then any data; the size
// is filled in and padded to 4 bytes when it is added.
class CEmfRecord
{
public:
    explicit CEmfRecord(DWORD type)
    {
        EMR e{type, 0};
        Put(e);
    }
    template <class T> CEmfRecord& Put(const T& v) { return PutBytes(&v, sizeof(T)); }
    CEmfRecord& PutBytes(const void* p, size_t n)
    {
        // resize + memcpy rather than a range insert, which GCC 12 misreads
        // as an overflow when inlined.
        const size_t at = m_bytes.size();
        m_bytes.resize(at + n);
        if (n != 0)
            std::memcpy(m_bytes.data() + at, p, n);
        return *this;
    }
    void Pad()
    {
        while (m_bytes.size() % 4 != 0)
            m_bytes.push_back(0);
    }
    size_t Size() const { return m_bytes.size(); }
    // Overwrites a DWORD written earlier (offsets known only later).
    void Patch(size_t at, DWORD v) { std::memcpy(m_bytes.data() + at, &v, 4); }
    const std::vector<BYTE>& Bytes() const { return m_bytes; }

private:
    std::vector<BYTE> m_bytes;
};

class CEmfWriter
{
public:
    void Add(CEmfRecord& rec);
    // A handle number for a new object (1 and up) and its release.
    DWORD NewHandle();
    void FreeHandle(DWORD ih);
    // Device pixels touched by a record (right and bottom exclusive).
    void AddBounds(const RECT& rc);
    bool HasBounds() const { return m_hasBounds; }
    RECT Bounds() const { return m_bounds; } // exclusive

    // The finished metafile: header (bounds inclusive, the frame in
    // hundredths of a millimetre), the records, end of file.
    std::vector<BYTE> Finish(const RECT& frame, SIZE device, SIZE millimeters, SIZE micrometers,
                             const std::u16string& description) const;

    // A region as RGNDATA (header and rectangles).
    static std::vector<BYTE> RegionData(const std::vector<RECT>& rects);

private:
    std::vector<BYTE> m_records;
    DWORD m_count = 0;
    std::vector<bool> m_used{true}; // handle 0 is the metafile's own
    RECT m_bounds{0, 0, 0, 0};
    bool m_hasBounds = false;
};
