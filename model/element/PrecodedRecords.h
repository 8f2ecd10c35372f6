// CPrecodedRecords: the records of a run of elements zero-run coded ahead, on
// several threads, for the stores of exactly those elements that follow, in
// that order. An undo snapshot stores every element of a document while the
// user waits, and coding the large, mostly empty records is most of that.
//
// Code prepares each record as a store does, then codes them; while a
// CUse is alive on a thread, a packed store of the next element of the run
// writes its record from the coding (the same bytes). Nothing may change the
// elements between the two. Main thread only, one run at a time; the
// buffers are kept for the next run, so their memory is warm.
#pragma once

#include "framework/core/Types.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CArchive;
class COlvoObject;

class CPrecodedRecords
{
public:
    // Below this many elements threads cost more than they save.
    static constexpr size_t MinElements = 1024;

    // Runs shorter than nMinElements are coded as they are stored.
    explicit CPrecodedRecords(size_t nMinElements = MinElements);
    ~CPrecodedRecords();
    CPrecodedRecords(const CPrecodedRecords&) = delete;
    CPrecodedRecords& operator=(const CPrecodedRecords&) = delete;

    // False, nothing coded ahead, when the run is too short to be worth
    // threads or memory or a thread ran short.
    bool Code(const std::vector<COlvoObject*>& elements);

    // The run's stores on this thread take the codings while alive.
    class CUse
    {
    public:
        explicit CUse(CPrecodedRecords& records);
        ~CUse();
        CUse(const CUse&) = delete;
        CUse& operator=(const CUse&) = delete;

    private:
        CPrecodedRecords* m_pPrevious;
    };

    // Writes the record of e when e is the next element of the run in use on
    // this thread; false otherwise (the caller codes it).
    static bool WriteNext(const COlvoObject& e, CArchive& ar);

    // A thread's coding space, which any thread may make ahead: fresh
    // memory costs the thread that first writes it a fault per page.
    struct Buffer
    {
        std::unique_ptr<BYTE[]> pData;
        size_t nCapacity = 0;
        size_t nUsed = 0;
    };
    // Buffers for a run of about nElements, every page written.
    static std::vector<Buffer> MakeBuffers(size_t nElements);
    // Takes those of the buffers larger than its own.
    void AdoptBuffers(std::vector<Buffer>& buffers);

private:
    struct Span
    {
        std::uint32_t nBuffer;
        std::uint32_t nLength;
        size_t nOffset;
    };

    static bool CodeRange(const std::vector<COlvoObject*>& elements, size_t nBegin, size_t nEnd, Buffer& buffer,
                          std::uint32_t nBuffer, std::vector<Span>& spans);

    size_t m_nMinElements;
    std::vector<COlvoObject*> m_elements;
    std::vector<Span> m_spans;
    std::vector<Buffer> m_buffers;
    size_t m_nNext = 0;
};
