/*
 * Turns the raw "\2OlePresNNN" streams of a storage into pictures the program can draw.
 * ReadPresentationCache picks the streams by name, sorts them by number and gives the bytes of
 * each to ReadPresentationStream, which walks them with a CReader. FindDrawablePresentation then
 * searches the finished list for an aspect. No state is kept between calls, and a stream that
 * fails to parse costs only its own picture.
 */
#include "document/PresentationCache.h"

#include "document/OlvoCntrItem.h"

#include "framework/gdi/WmfPlayer.h"

#include <algorithm>
#include <cstring>

namespace
{

constexpr UINT kMetafilePict = 3; // CF_METAFILEPICT
// A format named by text: no real name is longer.
constexpr DWORD kMaxFormatName = 256;
// A target device block: the platform's DVTARGETDEVICE with a DEVMODE is
// far smaller than this.
constexpr DWORD kMaxTargetDevice = 64U << 10;
// "\2OlePres000" to "\2OlePres999".
constexpr char kOlePresPrefix[] = "\002OlePres";
constexpr int kPrefixLength = sizeof(kOlePresPrefix) - 1;
constexpr size_t kMaxStreams = 1000;

// A cursor over bytes it does not own. m_pos never passes m_n, so m_n - m_pos cannot wrap, and a
// failed read leaves the position where it was.
class CReader
{
public:
    CReader(const BYTE* p, size_t n) : m_p(p), m_n(n) {}
    bool Dword(DWORD& d)
    {
        if (m_n - m_pos < 4)
            return false;
        // Built byte by byte, lowest first, so neither alignment nor the machine's byte order
        // matters: 03 00 00 00 gives 3.
        d = static_cast<DWORD>(m_p[m_pos]) | static_cast<DWORD>(m_p[m_pos + 1]) << 8 |
            static_cast<DWORD>(m_p[m_pos + 2]) << 16 | static_cast<DWORD>(m_p[m_pos + 3]) << 24;
        m_pos += 4;
        return true;
    }
    bool Skip(size_t n)
    {
        // Compared with what is left rather than as m_pos + n, which a huge n could overflow.
        if (m_n - m_pos < n)
            return false;
        m_pos += n;
        return true;
    }
    const BYTE* Here() const { return m_p + m_pos; }

private:
    const BYTE* m_p;
    size_t m_n;
    size_t m_pos = 0;
};

// The stream's number, or -1 when it is no presentation stream.
int PresentationNumber(const CString& name)
{
    // The prefix is 8 characters, so a name must have exactly 11; "\2OlePres012" gives 12. Letter
    // case is ignored.
    if (name.GetLength() != kPrefixLength + 3 || name.Left(kPrefixLength).CompareNoCase(kOlePresPrefix) != 0)
        return -1;
    int n = 0;
    for (int i = kPrefixLength; i < name.GetLength(); ++i)
    {
        const char c = name[i];
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

// Whether the bytes begin with a memory metafile's header whose size fits them.
bool HoldsMetafile(const std::vector<BYTE>& bits)
{
    if (bits.size() < sizeof(METAHEADER))
        return false;
    METAHEADER h{};
    std::memcpy(&h, bits.data(), sizeof(h));
    // The header counts in 16-bit words, hence the halving and doubling: an mtSize of 50 needs at
    // least 100 bytes. Widening before the doubling keeps a large mtSize from wrapping.
    return (h.mtType == 1 || h.mtType == 2) && h.mtHeaderSize == sizeof(METAHEADER) / 2 &&
           static_cast<ULONGLONG>(h.mtSize) * 2 <= bits.size() && h.mtSize >= h.mtHeaderSize;
}

} // namespace

bool ReadPresentationStream(const BYTE* pData, size_t nSize, CachedPresentation& out)
{
    if (pData == nullptr)
        return false;
    CReader r(pData, nSize);
    CachedPresentation p;
    DWORD dwMarker = 0;
    if (!r.Dword(dwMarker))
        return false;
    // Either of these two markers is followed by a numeric format. Zero means no format, and any
    // other value is the byte length of a name; both leave cfFormat at 0.
    if (dwMarker == 0xFFFFFFFF || dwMarker == 0xFFFFFFFE)
    {
        DWORD dwFormat = 0;
        if (!r.Dword(dwFormat))
            return false;
        p.cfFormat = dwFormat;
    }
    else if (dwMarker != 0)
    {
        // A format by its name: nothing this program draws.
        if (dwMarker > kMaxFormatName || !r.Skip(dwMarker))
            return false;
    }
    DWORD dwDevice = 0;
    // The length includes its own four bytes, so 4 means an empty block and anything smaller would
    // wrap the subtraction.
    if (!r.Dword(dwDevice) || dwDevice < 4 || dwDevice > kMaxTargetDevice || !r.Skip(dwDevice - 4))
        return false;
    DWORD dwAspect = 0, dwIndex = 0, dwAdvise = 0, dwReserved = 0, dwWidth = 0, dwHeight = 0, dwSize = 0;
    if (!r.Dword(dwAspect) || !r.Dword(dwIndex) || !r.Dword(dwAdvise) || !r.Dword(dwReserved) || !r.Dword(dwWidth) ||
        !r.Dword(dwHeight) || !r.Dword(dwSize))
        return false;
    if (dwSize > kMaxPresentationBytes)
        return false;
    // Taken before the skip moves the cursor, but read only after the skip has proved that dwSize
    // bytes are there.
    const BYTE* pBits = r.Here();
    if (!r.Skip(dwSize))
        return false;
    p.dwAspect = dwAspect;
    p.nWidth = static_cast<LONG>(dwWidth);
    p.nHeight = static_cast<LONG>(dwHeight);
    p.data.assign(pBits, pBits + dwSize);
    out = std::move(p);
    return true;
}

std::vector<CachedPresentation> ReadPresentationCache(const StoredStorage& storage)
{
    // Points into the storage's own entries, so sorting copies no stream bytes.
    std::vector<std::pair<int, const std::pair<const CString, std::vector<BYTE>>*>> streams;
    for (const auto& entry : storage.streams)
    {
        const int n = PresentationNumber(entry.first);
        if (n >= 0 && streams.size() < kMaxStreams)
            streams.emplace_back(n, &entry);
    }
    // Names that differ only in case can share a number; the stable sort keeps those in the
    // storage's order.
    std::stable_sort(streams.begin(), streams.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<CachedPresentation> cache;
    for (const auto& [n, pEntry] : streams)
    {
        CachedPresentation p;
        if (!ReadPresentationStream(pEntry->second.data(), pEntry->second.size(), p))
            continue;
        p.strStream = pEntry->first;
        cache.push_back(std::move(p));
    }
    return cache;
}

const CachedPresentation* FindDrawablePresentation(const std::vector<CachedPresentation>& cache, DWORD dwAspect)
{
    // The result points into the cache and is good only while that vector is unchanged. A stored
    // size above 0x7FFFFFFF has become negative by now and fails the tests for a positive size.
    for (const CachedPresentation& p : cache)
        if (p.dwAspect == dwAspect && p.cfFormat == kMetafilePict && p.nWidth > 0 && p.nHeight > 0 &&
            HoldsMetafile(p.data))
            return &p;
    return nullptr;
}
