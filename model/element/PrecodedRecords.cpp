/*
 * Codes the records of a run of elements in parallel and later hands the coded bytes to the
 * archive one record at a time. Code gives each thread a contiguous range and a buffer of its own,
 * and m_spans notes where each record landed. CUse then publishes the object through a
 * thread-local pointer, and WriteNext steps through the spans with m_nNext. A filled m_elements
 * marks the coding as usable, so Code empties it first and fills it last.
 */
#include "model/element/PrecodedRecords.h"

#include "foundation/records/ZeroRunBlock.h"
#include "model/element/ElementInternal.h"
#include "model/element/OlvoObject.h"

#include <algorithm>
#include <limits>
#include <new>
#include <system_error>
#include <thread>

namespace
{

thread_local CPrecodedRecords* t_pActive = nullptr;

constexpr size_t kRecordSize = sizeof(ObjectData);
// Beyond a few threads the memory, not the cores, sets the pace.
constexpr size_t kMaxThreads = 4;
// A record codes to a few hundred bytes; the first buffer is sized for that.
constexpr size_t kTypicalCoded = 384;

size_t ThreadCount()
{
    return std::clamp<size_t>(std::thread::hardware_concurrency(), 1, kMaxThreads);
}

} // namespace

CPrecodedRecords::CPrecodedRecords(size_t nMinElements) : m_nMinElements(std::max<size_t>(nMinElements, 1)) {}
CPrecodedRecords::~CPrecodedRecords() = default;

std::vector<CPrecodedRecords::Buffer> CPrecodedRecords::MakeBuffers(size_t nElements)
{
    std::vector<Buffer> buffers;
    const size_t nThreads = ThreadCount();
    // For 10000 elements on 4 threads this is 2501 * 384 bytes plus two records, the room
    // CodeRange asks for before each record.
    const size_t nBytes = (nElements / nThreads + 1) * kTypicalCoded + 2 * kRecordSize;
    for (size_t t = 0; t < nThreads; ++t)
    {
        Buffer buffer;
        buffer.pData.reset(new (std::nothrow) BYTE[nBytes]);
        if (!buffer.pData)
            break;
        // Through volatile, so that no compiler drops the writes.
        volatile BYTE* pTouch = buffer.pData.get();
        for (size_t i = 0; i < nBytes; i += 4096)
            pTouch[i] = 0;
        buffer.nCapacity = nBytes;
        buffers.push_back(std::move(buffer));
    }
    return buffers;
}

void CPrecodedRecords::AdoptBuffers(std::vector<Buffer>& buffers)
{
    if (m_buffers.size() < buffers.size())
        m_buffers.resize(buffers.size());
    // Replacing a buffer frees bytes that the spans of an earlier coding point into, so adopt
    // before Code, not between Code and its stores.
    for (size_t t = 0; t < buffers.size(); ++t)
        if (buffers[t].nCapacity > m_buffers[t].nCapacity)
            m_buffers[t] = std::move(buffers[t]);
    buffers.clear();
}

bool CPrecodedRecords::CodeRange(const std::vector<COlvoObject*>& elements, size_t nBegin, size_t nEnd, Buffer& buffer,
                                 std::uint32_t nBuffer, std::vector<Span>& spans)
{
    buffer.nUsed = 0;
    for (size_t i = nBegin; i < nEnd; ++i)
    {
        // The coder is not told how much room is left, so the room is secured before each record.
        if (buffer.nCapacity - buffer.nUsed < 2 * kRecordSize)
        {
            // A buffer with no memory yet doubles to 0, so the other two terms decide its first
            // size.
            const size_t nWanted =
                std::max(buffer.nCapacity * 2, std::max((nEnd - i) * kTypicalCoded, buffer.nUsed + 2 * kRecordSize));
            std::unique_ptr<BYTE[]> pData(new (std::nothrow) BYTE[nWanted]);
            if (!pData)
                return false;
            if (buffer.nUsed != 0)
                std::copy_n(buffer.pData.get(), buffer.nUsed, pData.get());
            buffer.pData = std::move(pData);
            buffer.nCapacity = nWanted;
        }
        const size_t nCoded = CodeZeroRunBlock(&elements[i]->m_ObjectData, static_cast<int>(kRecordSize),
                                               buffer.pData.get() + buffer.nUsed);
        spans[i] = Span{nBuffer, static_cast<std::uint32_t>(nCoded), buffer.nUsed};
        buffer.nUsed += nCoded;
    }
    return true;
}

bool CPrecodedRecords::Code(const std::vector<COlvoObject*>& elements)
{
    m_elements.clear();
    m_nNext = 0;
    const size_t n = elements.size();
    if (n < m_nMinElements || n > std::numeric_limits<std::uint32_t>::max())
        return false;
    for (COlvoObject* p : elements)
        ElementInternal::PrepareRecordForStore(*p);

    const size_t nThreads = ThreadCount();
    try
    {
        // Sized before any thread starts: the workers hold references into both vectors, which a
        // later resize could break.
        if (m_buffers.size() < nThreads)
            m_buffers.resize(nThreads);
        m_spans.resize(n);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    // 1030 elements on 4 threads split at 0, 257, 515, 772 and 1030.
    auto begin = [&](size_t t) { return n * t / nThreads; };
    // Each range is coded by exactly one thread, the first by this one.
    std::vector<char> ok(nThreads, 0);
    std::vector<std::thread> workers;
    size_t nStarted = 1;
    try
    {
        workers.reserve(nThreads - 1);
        // nStarted moves on only after a thread has started, so after a failure it names the first
        // range left for this thread.
        for (; nStarted < nThreads; ++nStarted)
        {
            const size_t t = nStarted;
            workers.emplace_back([&, t] {
                ok[t] =
                    CodeRange(elements, begin(t), begin(t + 1), m_buffers[t], static_cast<std::uint32_t>(t), m_spans);
            });
        }
    }
    catch (const std::exception&)
    {
        // Fewer threads: the ranges left are coded here.
    }
    ok[0] = CodeRange(elements, begin(0), begin(1), m_buffers[0], 0, m_spans);
    for (size_t t = nStarted; t < nThreads; ++t)
        ok[t] = CodeRange(elements, begin(t), begin(t + 1), m_buffers[t], static_cast<std::uint32_t>(t), m_spans);
    // Joined before any return below, since the workers use locals of this call.
    for (std::thread& worker : workers)
        worker.join();
    if (std::find(ok.begin(), ok.end(), 0) != ok.end())
        return false;
    try
    {
        m_elements = elements;
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    return true;
}

CPrecodedRecords::CUse::CUse(CPrecodedRecords& records) : m_pPrevious(t_pActive)
{
    t_pActive = &records;
}

CPrecodedRecords::CUse::~CUse()
{
    // Restores the outer use, so nested uses must end in reverse order.
    t_pActive = m_pPrevious;
}

bool CPrecodedRecords::WriteNext(const COlvoObject& e, CArchive& ar)
{
    CPrecodedRecords* p = t_pActive;
    // A mismatch leaves the cursor in place, so the expected element can still match later.
    if (p == nullptr || p->m_nNext >= p->m_elements.size() || p->m_elements[p->m_nNext] != &e)
        return false;
    const Span& span = p->m_spans[p->m_nNext++];
    WriteCodedZeroRunBlock(ar, p->m_buffers[span.nBuffer].pData.get() + span.nOffset, span.nLength);
    return true;
}
