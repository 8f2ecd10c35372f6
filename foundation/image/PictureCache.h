// The decoded forms of the JPEG and PNG pictures being drawn. A picture is
// decoded once for the part and size it is drawn at (never larger than its
// own pixels) and drawn from that form until it is drawn otherwise; forms are
// found by the picture's bytes, so changed bytes are a new picture.
//
// All forms held at once, with the buffers a decoder needs while it works,
// stay within one budget: the least recently drawn forms are let go to make
// room, and a picture whose form alone would pass the budget is refused.
// The program shows the documents of one process, so the budget of one
// document is that of the process. Shared by the drawing threads.
#pragma once

#include "foundation/image/PackedDib.h"
#include "foundation/image/SampledDib.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <tuple>

// 256 MiB: a picture drawn over a whole A3 page at 600 dots an inch takes
// 200 MB in 24 bits. A picture of the most pixels a bitmap may have
// (Dib::kMaxPixels, 384 MiB in 24 bits) drawn at its own size passes it.
constexpr size_t kDecodedPictureBudget = size_t(256) << 20;

// Decodes the bytes at the sampling, with at most maxWorkBytes of buffers
// beside the result; empty when they do not decode, with *pWorkShort set
// when the buffers were what they lacked.
using PictureDecoder = CPackedDib (*)(const void* data, size_t size, const DibSampling& sampling, size_t maxWorkBytes,
                                      bool* pWorkShort);

enum class PictureFetch
{
    Decoded,
    Undecodable,
    OverBudget,
};

class CPictureCache
{
public:
    explicit CPictureCache(size_t budget = kDecodedPictureBudget);
    CPictureCache(const CPictureCache&) = delete;
    CPictureCache& operator=(const CPictureCache&) = delete;

    // The process's cache, which every picture drawer uses.
    static CPictureCache& Instance();

    // The picture's form for the sampling, from the cache or decoded now;
    // null (with the reason in *pResult) when the bytes do not decode or the
    // form would pass the budget. Bytes that did not decode are not tried
    // again at the same sampling.
    std::shared_ptr<const CPackedDib> Get(const void* data, size_t size, const DibSampling& sampling,
                                          PictureDecoder decode, PictureFetch* pResult);
    // True the first time the bytes are refused for the budget, so that the
    // user is told once and not at every drawing.
    bool FirstRefusal(const void* data, size_t size);

    size_t GetBudget() const;
    // Forms beyond a smaller budget are let go at once.
    void SetBudget(size_t budget);
    size_t GetHeldBytes() const;
    // Lets every form go and forgets the refusals.
    void Clear();

private:
    using Key = std::tuple<std::uint64_t, size_t, int, int, int, int, int, int>;
    struct Entry
    {
        std::shared_ptr<const CPackedDib> dib; // null: did not decode
        size_t bytes = 0;
        std::list<Key>::iterator use;
    };
    static Key MakeKey(std::uint64_t hash, size_t size, const DibSampling& s);
    // Lets the least recently drawn forms go until need more bytes fit.
    void MakeRoom(size_t need);
    void DropOldest();
    void Insert(const Key& key, std::shared_ptr<const CPackedDib> dib, size_t bytes);

    mutable std::mutex m_mutex;
    size_t m_budget;
    size_t m_held = 0; // forms kept and decodings under way
    std::map<Key, Entry> m_entries;
    std::list<Key> m_uses; // most recent first
    std::set<std::pair<std::uint64_t, size_t>> m_refused;
};
