#include "loader/wendro/DorvRunCoding.h"

#include "framework/core/Archive.h"
#include "framework/core/Exceptions.h"
#include "framework/core/File.h"

#include <algorithm>
#include <cstring>

namespace
{

// Walks nEncoded bytes of the archive, handing literal stretches and runs to
// the sink. The bytes are taken in chunks through the archive's buffer.
template <class Sink> void DecodeRuns(CArchive& ar, LONG nEncoded, size_t nRunBias, Sink& sink)
{
    enum
    {
        None,
        ZeroRun,
        OneRun
    } pending = None;
    BYTE chunk[4096];
    ULONGLONG nLeft = nEncoded > 0 ? static_cast<ULONGLONG>(nEncoded) : 0;
    while (nLeft > 0)
    {
        const UINT nWant = static_cast<UINT>(std::min<ULONGLONG>(nLeft, sizeof chunk));
        // What a short read did give is decoded before the end of file is
        // reported, so a cut embedded file keeps the bytes before the cut.
        const UINT nGot = ar.Read(chunk, nWant);
        nLeft = nGot == nWant ? nLeft - nWant : 0;
        UINT i = 0;
        while (i < nGot)
        {
            if (pending != None)
            {
                sink.Run(pending == ZeroRun ? 0x00 : 0xFF, chunk[i] + nRunBias);
                pending = None;
                ++i;
                continue;
            }
            UINT j = i;
            while (j < nGot && chunk[j] != 0x00 && chunk[j] != 0xFF)
                ++j;
            if (j > i)
                sink.Bytes(chunk + i, j - i);
            if (j < nGot)
            {
                pending = chunk[j] == 0x00 ? ZeroRun : OneRun;
                ++j;
            }
            i = j;
        }
        if (nGot != nWant)
            AfxThrowArchiveException(CArchiveException::endOfFile);
    }
    // A trailing marker has no count and writes nothing.
}

class CBlockSink
{
public:
    CBlockSink(std::vector<BYTE>& rOut, const DorvBlockLimit& limit) : m_rOut(rOut), m_limit(limit)
    {
        m_nLimit = limit.nFixedLimit;
        if (limit.nRecordSize != 0)
            m_nLimit = std::min<size_t>(m_nLimit, kCountEnd);
    }

    // A stretch may cross the record count, which raises the limit: the
    // rest of it is taken against the new one.
    void Bytes(const BYTE* p, size_t n)
    {
        while (n > 0)
        {
            const size_t nTake = std::min(n, Room());
            if (nTake == 0)
                return;
            m_rOut.insert(m_rOut.end(), p, p + nTake);
            p += nTake;
            n -= nTake;
            Settle();
        }
    }

    void Run(BYTE value, size_t n)
    {
        while (n > 0)
        {
            const size_t nTake = std::min(n, Room());
            if (nTake == 0)
                return;
            m_rOut.insert(m_rOut.end(), nTake, value);
            n -= nTake;
            Settle();
        }
    }

private:
    static constexpr size_t kCountEnd = 6; // the record count is bytes 4-5

    size_t Room() const { return m_nLimit > m_rOut.size() ? m_nLimit - m_rOut.size() : 0; }

    // Once the count is in, the block may hold no more than its records.
    void Settle()
    {
        if (m_bCounted || m_limit.nRecordSize == 0 || m_rOut.size() < kCountEnd)
            return;
        m_bCounted = true;
        SHORT nCount = 0;
        std::memcpy(&nCount, m_rOut.data() + 4, sizeof nCount);
        m_nLimit = nCount > 0 ? m_limit.nRecordsOffset + static_cast<size_t>(nCount) * m_limit.nRecordSize : kCountEnd;
        m_rOut.reserve(m_nLimit);
    }

    std::vector<BYTE>& m_rOut;
    const DorvBlockLimit& m_limit;
    size_t m_nLimit;
    bool m_bCounted = false;
};

class CFileSink
{
public:
    CFileSink(CFile& file, ULONGLONG nMax) : m_file(file), m_nMax(nMax) {}
    ~CFileSink() = default;

    void Bytes(const BYTE* p, size_t n)
    {
        while (n > 0)
        {
            const size_t nTake = Room(n);
            std::memcpy(m_buffer + m_nBuffered, p, nTake);
            Advance(nTake);
            p += nTake;
            n -= nTake;
        }
    }

    void Run(BYTE value, size_t n)
    {
        while (n > 0)
        {
            const size_t nTake = Room(n);
            std::memset(m_buffer + m_nBuffered, value, nTake);
            Advance(nTake);
            n -= nTake;
        }
    }

    void Flush()
    {
        if (m_nBuffered > 0)
            m_file.Write(m_buffer, static_cast<UINT>(m_nBuffered));
        m_nBuffered = 0;
    }

    ULONGLONG GetWritten() const { return m_nWritten; }

private:
    // How much of n bytes may be buffered now; the file never grows past
    // its cap, so what is flushed after a failure stays within it.
    size_t Room(size_t n) const
    {
        if (m_nWritten >= m_nMax)
            AfxThrowFileException(CFileException::diskFull);
        return static_cast<size_t>(std::min<ULONGLONG>({n, sizeof m_buffer - m_nBuffered, m_nMax - m_nWritten}));
    }

    void Advance(size_t n)
    {
        m_nBuffered += n;
        m_nWritten += n;
        if (m_nBuffered == sizeof m_buffer)
            Flush();
    }

    CFile& m_file;
    ULONGLONG m_nMax;
    ULONGLONG m_nWritten = 0;
    size_t m_nBuffered = 0;
    BYTE m_buffer[8192];
};

} // namespace

size_t DecodeDorvBlock(CArchive& ar, LONG nEncoded, const DorvBlockLimit& limit, std::vector<BYTE>& rOut)
{
    rOut.clear();
    CBlockSink sink(rOut, limit);
    DecodeRuns(ar, nEncoded, 1, sink);
    return rOut.size();
}

ULONGLONG DecodeDorvEmbeddedFile(CArchive& ar, LONG nEncoded, CFile& file, ULONGLONG nMaxBytes)
{
    CFileSink sink(file, nMaxBytes);
    try
    {
        DecodeRuns(ar, nEncoded, 0, sink);
    }
    catch (CException*)
    {
        // The bytes decoded before the failure are written out all the same.
        try
        {
            sink.Flush();
        }
        catch (CException* e)
        {
            e->Delete();
        }
        throw;
    }
    sink.Flush();
    return sink.GetWritten();
}
