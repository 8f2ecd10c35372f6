/*
 * Gathers records in one byte buffer and wraps them into a complete metafile. Add pads a record,
 * stamps its size and counts it, while handle numbers and bounds are collected beside it. Finish
 * derives the header from this state without changing it, so more records may follow and Finish
 * may be called again.
 */
#include "framework/gdi/EmfWriter.h"

#include <algorithm>

void CEmfWriter::Add(CEmfRecord& rec)
{
    rec.Pad();
    // Offset 4 is nSize. Padding has to come first, or a 10-byte record would be stamped 10
    // instead of 12.
    rec.Patch(4, static_cast<DWORD>(rec.Size()));
    m_records.insert(m_records.end(), rec.Bytes().begin(), rec.Bytes().end());
    ++m_count;
}

DWORD CEmfWriter::NewHandle()
{
    // Freed numbers are reused: with 1, 2 and 3 taken and 2 freed, the next is 2. The table
    // doesn't shrink, so its size stays the peak that nHandles needs.
    for (size_t i = 1; i < m_used.size(); ++i)
        if (!m_used[i])
        {
            m_used[i] = true;
            return static_cast<DWORD>(i);
        }
    m_used.push_back(true);
    return static_cast<DWORD>(m_used.size() - 1);
}

void CEmfWriter::FreeHandle(DWORD ih)
{
    if (ih > 0 && ih < m_used.size())
        m_used[ih] = false;
}

void CEmfWriter::AddBounds(const RECT& rc)
{
    if (rc.right <= rc.left || rc.bottom <= rc.top)
        return;
    if (!m_hasBounds)
        m_bounds = rc;
    else
    {
        m_bounds.left = std::min(m_bounds.left, rc.left);
        m_bounds.top = std::min(m_bounds.top, rc.top);
        m_bounds.right = std::max(m_bounds.right, rc.right);
        m_bounds.bottom = std::max(m_bounds.bottom, rc.bottom);
    }
    m_hasBounds = true;
}

std::vector<BYTE> CEmfWriter::Finish(const RECT& frame, SIZE device, SIZE millimeters, SIZE micrometers,
                                     const std::u16string& description) const
{
    ENHMETAHEADER h{};
    h.iType = Emr::HEADER;
    h.dSignature = ENHMETA_SIGNATURE;
    h.nVersion = 0x10000;
    // Exclusive edges become inclusive: a right edge of 100 is stored as 99. With no bounds, -1
    // marks an empty box.
    if (m_hasBounds)
        h.rclBounds = RECT{m_bounds.left, m_bounds.top, m_bounds.right - 1, m_bounds.bottom - 1};
    else
        h.rclBounds = RECT{0, 0, -1, -1};
    h.rclFrame = frame;
    // Clamped, because a cast of 65536 would give 0.
    h.nHandles = static_cast<WORD>(std::min<size_t>(m_used.size(), 0xFFFF));
    h.szlDevice = device;
    h.szlMillimeters = millimeters;
    h.szlMicrometers = micrometers;
    std::vector<BYTE> out;
    size_t descBytes = description.empty() ? 0 : (description.size() + 1) * 2;
    // Four characters take 10 bytes with the terminator; 108 + 10 is rounded up to 120, and resize
    // leaves the gap zero.
    size_t headSize = (sizeof(h) + descBytes + 3) / 4 * 4;
    h.nSize = static_cast<DWORD>(headSize);
    if (descBytes != 0)
    {
        h.nDescription = static_cast<DWORD>(description.size() + 1);
        h.offDescription = sizeof(h);
    }
    EMREOF eof{{Emr::EOF_, sizeof(EMREOF)}, 0, sizeof(EMR) + 8, sizeof(EMREOF)};
    h.nRecords = m_count + 2;
    h.nBytes = static_cast<DWORD>(headSize + m_records.size() + sizeof(eof));
    out.resize(headSize);
    std::memcpy(out.data(), &h, sizeof(h));
    if (descBytes != 0)
        std::memcpy(out.data() + sizeof(h), description.c_str(), descBytes);
    out.insert(out.end(), m_records.begin(), m_records.end());
    const auto* e = reinterpret_cast<const BYTE*>(&eof);
    out.insert(out.end(), e, e + sizeof(eof));
    return out;
}

std::vector<BYTE> CEmfWriter::RegionData(const std::vector<RECT>& rects)
{
    RGNDATAHEADER h{};
    h.dwSize = sizeof(h);
    h.iType = RDH_RECTANGLES;
    h.nCount = static_cast<DWORD>(rects.size());
    h.nRgnSize = static_cast<DWORD>(rects.size() * sizeof(RECT));
    bool first = true;
    for (const RECT& r : rects)
    {
        // Merging into the zeroed box would wrongly pull the origin into the bounds.
        if (first)
            h.rcBound = r;
        else
        {
            h.rcBound.left = std::min(h.rcBound.left, r.left);
            h.rcBound.top = std::min(h.rcBound.top, r.top);
            h.rcBound.right = std::max(h.rcBound.right, r.right);
            h.rcBound.bottom = std::max(h.rcBound.bottom, r.bottom);
        }
        first = false;
    }
    std::vector<BYTE> out(sizeof(h) + rects.size() * sizeof(RECT));
    std::memcpy(out.data(), &h, sizeof(h));
    if (!rects.empty())
        std::memcpy(out.data() + sizeof(h), rects.data(), rects.size() * sizeof(RECT));
    return out;
}
