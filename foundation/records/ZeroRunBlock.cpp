#include "foundation/records/ZeroRunBlock.h"

#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace
{

// Coded bytes pass through a buffer of this size on the stack, so a block
// costs no allocation whatever its length.
constexpr size_t kChunk = 4096;

// The first byte at or after p that is not zero, or end. Records are mostly
// zeros, so whole words are skipped first.
const BYTE* SkipZeros(const BYTE* p, const BYTE* end)
{
    while (end - p >= 8)
    {
        std::uint64_t w;
        std::memcpy(&w, p, sizeof w);
        if (w != 0)
            break;
        p += 8;
    }
    while (p < end && *p == 0)
        ++p;
    return p;
}

const BYTE* SkipNonZeros(const BYTE* p, const BYTE* end)
{
    const void* z = std::memchr(p, 0, static_cast<size_t>(end - p));
    return z != nullptr ? static_cast<const BYTE*>(z) : end;
}

// Calls put(bytes, n) with the coding of [p, end) piece by piece, or with
// null to count only.
template <class Emit> void Code(const BYTE* p, const BYTE* end, Emit put)
{
    while (p < end)
    {
        const BYTE* q = SkipNonZeros(p, end);
        if (q != p)
            put(p, static_cast<size_t>(q - p));
        p = q;
        if (p == end)
            break;
        q = SkipZeros(p, end);
        for (size_t zeros = static_cast<size_t>(q - p); zeros != 0;)
        {
            const size_t run = std::min<size_t>(zeros, 256);
            const BYTE pair[2] = {0, static_cast<BYTE>(run - 1)};
            put(pair, 2);
            zeros -= run;
        }
        p = q;
    }
}

// Archive writes gathered into whole chunks.
class CChunkWriter
{
public:
    explicit CChunkWriter(CArchive& ar) : m_ar(ar) {}
    void Put(const BYTE* p, size_t n)
    {
        while (n != 0)
        {
            if (m_nUsed == kChunk)
                Flush();
            const size_t k = std::min(n, kChunk - m_nUsed);
            std::memcpy(m_buffer + m_nUsed, p, k);
            m_nUsed += k;
            p += k;
            n -= k;
        }
    }
    void Flush()
    {
        if (m_nUsed != 0)
            m_ar.Write(m_buffer, static_cast<UINT>(m_nUsed));
        m_nUsed = 0;
    }

private:
    CArchive& m_ar;
    BYTE m_buffer[kChunk];
    size_t m_nUsed = 0;
};

// The coded bytes of one block, pulled from the archive a chunk at a time.
// All of them must be there: a short block is the coding's own error.
class CChunkReader
{
public:
    CChunkReader(CArchive& ar, size_t nCoded) : m_ar(ar), m_nLeft(nCoded) {}
    // At least one more byte in the buffer; false when the block is spent.
    bool Fill()
    {
        if (m_nAt < m_nHave)
            return true;
        if (m_nLeft == 0)
            return false;
        const size_t n = std::min(m_nLeft, kChunk);
        if (m_ar.Read(m_buffer, static_cast<UINT>(n)) != n)
            AfxThrowFileException(CFileException::generic, -1);
        m_nLeft -= n;
        m_nHave = n;
        m_nAt = 0;
        return true;
    }
    const BYTE* Next() const { return m_buffer + m_nAt; }
    size_t Held() const { return m_nHave - m_nAt; }
    void Take(size_t n) { m_nAt += n; }
    // The rest of the block unread, so that a failure happens where it
    // would have with the whole block read first.
    void Drain()
    {
        m_nAt = m_nHave;
        while (Fill())
            m_nAt = m_nHave;
    }

private:
    CArchive& m_ar;
    size_t m_nLeft;
    BYTE m_buffer[kChunk];
    size_t m_nHave = 0;
    size_t m_nAt = 0;
};

} // namespace

void WriteZeroRunBlock(CArchive& ar, const void* pData, int nLength)
{
    if (nLength <= 0 || pData == nullptr)
    {
        ar << static_cast<DWORD>(0);
        return;
    }
    const BYTE* src = static_cast<const BYTE*>(pData);
    const BYTE* end = src + nLength;
    // The length leads, so the block is coded twice: counted, then written.
    size_t nCoded = 0;
    Code(src, end, [&](const BYTE*, size_t n) { nCoded += n; });
    ar << static_cast<DWORD>(nCoded);
    CChunkWriter out(ar);
    Code(src, end, [&](const BYTE* p, size_t n) { out.Put(p, n); });
    out.Flush();
}

void ReadZeroRunBlock(CArchive& ar, void* pData, int nLength)
{
    LONG nCoded = 0;
    ar >> nCoded;
    ReadZeroRunCoded(ar, nCoded, pData, nLength);
}

void ReadZeroRunCoded(CArchive& ar, long long nCoded, void* pData, int nLength)
{
    const long long maxCoded = nLength > 0 ? 2LL * nLength : 0;
    if (nCoded < 0 || nCoded > maxCoded)
        AfxThrowFileException(CFileException::generic, -1);

    CChunkReader in(ar, static_cast<size_t>(nCoded));
    BYTE* out = static_cast<BYTE*>(pData);
    BYTE* const outEnd = out + std::max(nLength, 0);
    // Zeroed once whole, so a run only moves on: a fill per run of a
    // record's many short runs costs more than the record.
    std::memset(out, 0, static_cast<size_t>(outEnd - out));
    bool bOver = false;
    while (!bOver && in.Fill())
    {
        // Whole pairs and literals within the buffer, a byte at a time:
        // records hold short runs, which calls per run would only slow.
        const BYTE* p = in.Next();
        const BYTE* const pEnd = p + in.Held();
        while (p != pEnd)
        {
            if (*p != 0)
            {
                if (out == outEnd)
                {
                    bOver = true;
                    break;
                }
                *out++ = *p++;
                continue;
            }
            if (pEnd - p < 2)
                break;
            const size_t run = static_cast<size_t>(p[1]) + 1;
            if (run > static_cast<size_t>(outEnd - out))
            {
                bOver = true;
                p += 2;
                break;
            }
            out += run;
            p += 2;
        }
        in.Take(static_cast<size_t>(p - in.Next()));
        if (bOver || in.Held() == 0)
            continue;
        // A marker ends the buffer: its length byte comes with the next.
        in.Take(1);
        if (!in.Fill())
            break; // marker without its length byte
        const size_t run = static_cast<size_t>(*in.Next()) + 1;
        in.Take(1);
        if (run > static_cast<size_t>(outEnd - out))
        {
            bOver = true;
            continue;
        }
        out += run;
    }
    const long long count = out - static_cast<BYTE*>(pData);
    const long long nWant = nLength;
    if (bOver || count != nWant)
    {
        in.Drain();
        AfxThrowFileException(CFileException::generic, -1);
    }
}
