/*
 * Keeps decoded pictures for drawing again and counts their bytes against a budget. Get looks the
 * key up under the mutex, reserves room for the largest form the sampling can give, decodes with
 * the mutex released, then locks again to swap the reservation for the real size. The map finds an
 * entry, and the list orders the same keys by use, so the two must change together. MakeRoom,
 * DropOldest and Insert take no lock themselves: their caller holds the mutex.
 */
#include "foundation/image/PictureCache.h"

#include <string_view>

namespace
{

// Forms that did not decode take no pixels; the list of them still ends.
constexpr size_t kMaxEntries = 4096;

// The most a sampling's form can take: 24 bits a pixel, or a full table.
size_t FormBytes(const DibSampling& s)
{
    return PackedDibBytes(s.outW, s.outH, 24, 0) + 256 * sizeof(RGBQUAD);
}

std::uint64_t HashBytes(const void* data, size_t size)
{
    return std::hash<std::string_view>()(std::string_view(static_cast<const char*>(data), size));
}

} // namespace

CPictureCache::CPictureCache(size_t budget) : m_budget(budget) {}

CPictureCache& CPictureCache::Instance()
{
    static CPictureCache cache;
    return cache;
}

CPictureCache::Key CPictureCache::MakeKey(std::uint64_t hash, size_t size, const DibSampling& s)
{
    return Key(hash, size, s.srcX, s.srcY, s.srcW, s.srcH, s.outW, s.outH);
}

void CPictureCache::DropOldest()
{
    // Needs a non-empty list. A drawer still holding the form keeps it alive through its
    // shared_ptr, though its bytes stop counting here.
    auto it = m_entries.find(m_uses.back());
    m_held -= it->second.bytes;
    m_entries.erase(it);
    m_uses.pop_back();
}

void CPictureCache::MakeRoom(size_t need)
{
    // The first test keeps the unsigned subtraction from wrapping. With budget 100, held 70 and
    // need 40, entries go until held is 60 or less. Reservations have no entry, so the loop can
    // end with them still counted.
    while (!m_uses.empty() && (m_held > m_budget || need > m_budget - m_held))
        DropOldest();
}

void CPictureCache::Insert(const Key& key, std::shared_ptr<const CPackedDib> dib, size_t bytes)
{
    if (m_entries.count(key) != 0)
        return; // another thread was first
    while (m_entries.size() >= kMaxEntries)
        DropOldest();
    // The key goes in first because the entry stores the iterator to it.
    m_uses.push_front(key);
    m_entries.emplace(key, Entry{std::move(dib), bytes, m_uses.begin()});
    m_held += bytes;
}

std::shared_ptr<const CPackedDib> CPictureCache::Get(const void* data, size_t size, const DibSampling& sampling,
                                                     PictureDecoder decode, PictureFetch* pResult)
{
    PictureFetch ignored;
    PictureFetch& result = pResult != nullptr ? *pResult : ignored;
    result = PictureFetch::Undecodable;
    if (data == nullptr || size == 0 || decode == nullptr || sampling.outW <= 0 || sampling.outH <= 0)
        return nullptr;
    const Key key = MakeKey(HashBytes(data, size), size, sampling);
    const size_t need = FormBytes(sampling);
    size_t work = 0, budget = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_entries.find(key);
        if (it != m_entries.end())
        {
            // Splicing moves the node without invalidating the iterator stored in the entry.
            m_uses.splice(m_uses.begin(), m_uses, it->second.use);
            result = it->second.dib ? PictureFetch::Decoded : PictureFetch::Undecodable;
            return it->second.dib;
        }
        budget = m_budget;
        if (need > budget)
        {
            result = PictureFetch::OverBudget;
            return nullptr;
        }
        // Reserved before the mutex is released, so that other threads count this decoding too.
        MakeRoom(need);
        m_held += need;
        work = m_held < budget ? budget - m_held : 0;
    }
    bool workShort = false;
    CPackedDib dib = decode(data, size, sampling, work, &workShort);
    // A second try pays only if dropping forms can give the decoder more than it had.
    if (dib.empty() && workShort && work < budget - need)
    {
        // The other forms held back the buffers it needed.
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            MakeRoom(m_budget);
            work = m_held < m_budget ? m_budget - m_held : 0;
        }
        workShort = false;
        dib = decode(data, size, sampling, work, &workShort);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_held -= need;
    if (dib.empty())
    {
        Insert(key, nullptr, 0);
        return nullptr;
    }
    const size_t bytes = dib.size();
    auto form = std::make_shared<const CPackedDib>(std::move(dib));
    MakeRoom(bytes);
    Insert(key, form, bytes);
    result = PictureFetch::Decoded;
    return form;
}

bool CPictureCache::FirstRefusal(const void* data, size_t size)
{
    const auto id = std::make_pair(HashBytes(data, size), size);
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_refused.insert(id).second;
}

size_t CPictureCache::GetBudget() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_budget;
}

void CPictureCache::SetBudget(size_t budget)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_budget = budget;
    MakeRoom(0);
}

size_t CPictureCache::GetHeldBytes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_held;
}

void CPictureCache::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Reservations stay counted, because the decodings under way subtract them later; zeroing the
    // sum would make it wrap.
    m_held -= [this] {
        size_t kept = 0;
        for (const auto& e : m_entries)
            kept += e.second.bytes;
        return kept;
    }();
    m_entries.clear();
    m_uses.clear();
    m_refused.clear();
}
