#include "foundation/records/ZeroRunBlock.h"

#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

namespace
{

// Coded bytes pass through a buffer of this size on the stack, so a block
// costs no allocation whatever its length.
constexpr size_t kChunk = 4096;

static_assert(std::endian::native == std::endian::little, "the word scans take the lowest byte first");

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighs = 0x8080808080808080ull;

std::uint64_t LoadWord(const BYTE* p)
{
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// The first byte at or after p that is not zero, or end. Records are mostly
// zeros, so whole words are skipped first.
const BYTE* SkipZeros(const BYTE* p, const BYTE* end)
{
    while (end - p >= 8)
    {
        const std::uint64_t w = LoadWord(p);
        if (w != 0)
            return p + (std::countr_zero(w) >> 3);
        p += 8;
    }
    while (p < end && *p == 0)
        ++p;
    return p;
}

// The first zero byte at or after p, or end. A record's literal runs are
// short, so a word test beats a library search per run.
const BYTE* SkipNonZeros(const BYTE* p, const BYTE* end)
{
    while (end - p >= 8)
    {
        const std::uint64_t w = LoadWord(p);
        // Exact for the lowest zero byte; only bytes above it can be flagged
        // wrongly.
        const std::uint64_t zero = (w - kOnes) & ~w & kHighs;
        if (zero != 0)
            return p + (std::countr_zero(zero) >> 3);
        p += 8;
    }
    while (p < end && *p != 0)
        ++p;
    return p;
}

// Calls put(bytes, n) with the coding of [p, end) piece by piece.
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

// Blocks up to this length are coded once into a buffer of twice their
// length; longer ones are coded twice, counted then streamed, so that no
// block needs a buffer of its own size.
constexpr size_t kCodeOnceLength = 64 * 1024;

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
    if (static_cast<size_t>(nLength) <= kCodeOnceLength)
    {
        // Never more than two bytes for one.
        thread_local std::unique_ptr<BYTE[]> coded(new BYTE[2 * kCodeOnceLength]);
        WriteCodedZeroRunBlock(ar, coded.get(), CodeZeroRunBlock(pData, nLength, coded.get()));
        return;
    }
    // The length leads, so the block is coded twice: counted, then written.
    size_t nCoded = 0;
    Code(src, end, [&](const BYTE*, size_t n) { nCoded += n; });
    ar << static_cast<DWORD>(nCoded);
    CChunkWriter out(ar);
    Code(src, end, [&](const BYTE* p, size_t n) { out.Put(p, n); });
    out.Flush();
}

size_t CodeZeroRunBlock(const void* pData, int nLength, BYTE* pOut)
{
    if (nLength <= 0 || pData == nullptr)
        return 0;
    const BYTE* src = static_cast<const BYTE*>(pData);
    BYTE* out = pOut;
    Code(src, src + nLength, [&](const BYTE* p, size_t n) {
        std::memcpy(out, p, n);
        out += n;
    });
    return static_cast<size_t>(out - pOut);
}

void WriteCodedZeroRunBlock(CArchive& ar, const BYTE* pCoded, size_t nCoded)
{
    ar << static_cast<DWORD>(nCoded);
    if (nCoded != 0)
        ar.Write(pCoded, static_cast<UINT>(nCoded));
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
