/*
 * Turns glyph outlines into pixels that can be drawn again without rasterising. For coverage,
 * Place maps an outline to fixed point and Mask takes that result; WholeGlyph needs no Place and
 * works from the transform itself. Both kinds share one list, one hash map and one byte budget
 * behind a single mutex. A request looks up under the lock, renders with the lock released, then
 * hands the result to Keep, which evicts from the cold end. A hash only finds a candidate; the
 * full key is compared before anything is reused.
 */
#include "framework/gdi/GlyphCache.h"

#include "framework/gdi/FontFace.h"
#include "framework/gdi/WholePixelGlyph.h"

#include <array>
#include <cmath>
#include <cstring>
#include <list>
#include <mutex>
#include <unordered_map>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Last: the points come out as the toolkit computes them.
#include "framework/gdi/ToolkitArithmetic.h"

namespace
{

// Relative points fit 16 bits: a kept glyph spans at most kMaxSide + 1 cells.
struct CPackedPoint
{
    std::int16_t x, y;
};
// With kMaxSide at 160 this is 161 * 64 = 10304. Raising the side far enough to break the bound
// would make the casts in Mask wrap and let different points compare equal.
static_assert(static_cast<long>(CGlyphCache::kMaxSide + 1) * 64 < 32767);

// A coverage mask, kept by its placed points, or whole pixels (type >= 0),
// kept by what of the transform the toolkit's mapping takes.
struct CEntry
{
    const CFontFace* face;
    unsigned index;
    int embolden;
    // Kept so that Drop can find the map key from the list entry alone.
    std::uint64_t hash;
    std::vector<CPackedPoint> points;
    std::shared_ptr<const CGlyphMask> mask;
    // The amount charged to the budget. Drop subtracts this same figure, so it must not change
    // once the entry is kept.
    size_t bytes;
    int type = -1;
    // In the order m11, m12, m21, m22, then the translation: the split offset for a shared entry,
    // the full one for an absolute entry.
    std::array<double, 6> affine{};
    std::shared_ptr<const CWholeGlyph> whole;
};

// The result depends on the order of the values fed in, so lookups and insertions must mix them in
// the same sequence.
std::uint64_t Mix(std::uint64_t h, std::uint64_t v)
{
    h ^= v * 0x9E3779B97F4A7C15ull;
    h = (h << 27 | h >> 37) * 0xC2B2AE3D27D4EB4Full;
    return h;
}

std::uint64_t HashOf(const CFontFace* face, unsigned index, int embolden, std::uint64_t pointsHash)
{
    std::uint64_t h = Mix(pointsHash, reinterpret_cast<std::uintptr_t>(face));
    // The index fills the high 32 bits and embolden the low ones. Embolden goes through a 32-bit
    // unsigned type first, else a negative value would sign-extend over the index.
    h = Mix(h, static_cast<std::uint64_t>(index) << 32 | static_cast<std::uint32_t>(embolden));
    return h ^ (h >> 31);
}

// Exact comparison, done after widening the kept 16-bit values, so an incoming point too large for
// 16 bits never matches a truncated one.
bool SamePoints(const std::vector<CPackedPoint>& kept, const std::vector<CFixedPoint>& points)
{
    if (kept.size() != points.size())
        return false;
    for (size_t i = 0; i < kept.size(); ++i)
        if (kept[i].x != points[i].x || kept[i].y != points[i].y)
            return false;
    return true;
}

struct MaskWriter
{
    CGlyphMask* mask;
    int stride; // the mask with a one-cell border
    std::vector<unsigned char>* bordered;
    int sx, sy; // from the outline's cells to the mask's
};

// Receives spans in the outline's cells and shifts them into the bordered buffer. With sx = 2,
// cell -2 lands in column 1, the mask's first, and cell -3 in column 0, the border. There is no
// bounds check here: the clip rectangle given to the rasteriser has to match the buffer.
void WriteRow(int y, const CCoverageSpan* spans, int count, void* user)
{
    auto* w = static_cast<MaskWriter*>(user);
    unsigned char* row = w->bordered->data() + static_cast<size_t>(y + w->sy + 1) * static_cast<size_t>(w->stride);
    for (int i = 0; i < count; ++i)
        std::memset(row + spans[i].x + w->sx + 1, spans[i].coverage, static_cast<size_t>(spans[i].len));
}

} // namespace

struct CGlyphCache::Impl
{
    size_t budget;
    // Guards the list, the map and the byte count, which change together; the budget is set once
    // at construction.
    mutable std::mutex lock;
    std::list<CEntry> lru; // most recently used first
    // Holds one iterator for each list entry. List iterators survive splicing and insertion
    // elsewhere, so only Drop and Clear have to touch the map for entries that go.
    std::unordered_map<std::uint64_t, std::list<CEntry>::iterator> byHash;
    size_t bytes = 0;

    // The caller holds the lock. The list erase comes last because it destroys the entry whose
    // size and hash are read before it.
    void Drop(std::list<CEntry>::iterator it)
    {
        bytes -= it->bytes;
        byHash.erase(it->hash);
        lru.erase(it);
    }

    std::shared_ptr<const CWholeGlyph> Whole(const CFontFace* face, unsigned index, int embolden, int type,
                                             const std::array<double, 6>& affine, const QTransform& toDevice,
                                             bool bAbsolute)
    {
        // Keeps absolute entries apart from shared ones: a scale, type 2, is stored as 18 when
        // absolute.
        const int kind = bAbsolute ? type + 16 : type;
        std::uint64_t h = 0x5EED;
        for (double v : affine)
        {
            std::uint64_t bits;
            // Hashes the bit pattern, in agreement with the memcmp below. 0.0 and -0.0 therefore
            // count as different keys, which costs at most a second entry.
            std::memcpy(&bits, &v, sizeof bits);
            h = Mix(h, bits);
        }
        std::uint64_t hash = HashOf(face, index, embolden, Mix(h, static_cast<std::uint64_t>(kind)));
        {
            std::lock_guard<std::mutex> guard(lock);
            auto it = byHash.find(hash);
            if (it != byHash.end())
            {
                const CEntry& e = *it->second;
                // The kind test also rejects masks, whose type is -1.
                if (e.type == kind && e.face == face && e.index == index && e.embolden == embolden &&
                    std::memcmp(e.affine.data(), affine.data(), sizeof affine) == 0)
                {
                    // Moves the node to the front without invalidating the iterator held in the
                    // map.
                    lru.splice(lru.begin(), lru, it->second);
                    return e.whole;
                }
            }
        }
        // The lock is released by now, so two threads may scan the same glyph at once; Keep
        // settles which copy stays, and each caller still gets a valid one.
        auto whole = std::make_shared<CWholeGlyph>();
        ScanWholeGlyph(face->OutlineElements(index, embolden), toDevice, affine[4], affine[5], bAbsolute, *whole);
        CEntry entry{face, index, embolden, hash, {}, nullptr, 0, kind, affine, whole};
        entry.bytes = sizeof(CEntry) + whole->Bytes() + 64;
        Keep(std::move(entry));
        return whole;
    }

    void Keep(CEntry&& entry)
    {
        std::lock_guard<std::mutex> guard(lock);
        // Checked before anything is evicted, so an oversized glyph does not empty the cache. The
        // caller keeps its own pointer and the glyph is simply rendered again next time.
        if (entry.bytes > budget)
            return;
        // Another thread may have kept the same glyph meanwhile, or a
        // different one under the same hash: the newer stays.
        if (auto it = byHash.find(entry.hash); it != byHash.end())
            Drop(it->second);
        // With a budget of 100, 90 held and 30 arriving, entries leave the back until at most 70
        // remain. The loop ends because the entry alone fits the budget.
        while (!lru.empty() && bytes + entry.bytes > budget)
            Drop(std::prev(lru.end()));
        bytes += entry.bytes;
        lru.push_front(std::move(entry));
        // The hash is read from the list because the entry has been moved from. The emplace cannot
        // meet an existing key: the duplicate was dropped above.
        byHash.emplace(lru.front().hash, lru.begin());
    }
};

CGlyphCache::CGlyphCache(size_t budget) : m_p(std::make_unique<Impl>())
{
    m_p->budget = budget;
}

CGlyphCache::~CGlyphCache() = default;

CGlyphCache& CGlyphCache::Instance()
{
    // Some thousands of glyphs at the sizes of the screen.
    static CGlyphCache cache(16u << 20);
    return cache;
}

bool CGlyphCache::Place(const QPainterPath& outline, const QTransform& toDevice, double maxCoord, CPlacedGlyph& out)
{
    // One per thread, so concurrent calls do not overwrite each other's outline.
    thread_local COutlineElements elements;
    elements.Assign(outline);
    return Place(elements, toDevice, maxCoord, out);
}

// Resets the result first, so an empty outline succeeds with right below left, which Mask answers
// with null. After a false return the result may be half filled and must not be used.
bool CGlyphCache::Place(const COutlineElements& outline, const QTransform& toDevice, double maxCoord, CPlacedGlyph& out)
{
    CFixedOutline& o = out.outline;
    o.Clear();
    out.originX = out.originY = out.left = out.top = 0;
    out.right = out.bottom = -1;
    out.hash = 0;
    size_t count = outline.elements.size();
    if (count == 0)
        return true;
    bool projective = toDevice.m13() != 0 || toDevice.m23() != 0 || toDevice.m33() != 1;
    // The range test is written as a negated conjunction so that a NaN limit is refused too. The
    // upper bound also keeps coordinates times 64 within 64,000,000, which fits the 32-bit
    // conversion below.
    if (count > CFixedOutline::kMaxPoints || !outline.fillable || projective ||
        !(maxCoord >= 0 && maxCoord <= kMaxPlaceCoord))
        return false;
    const QPainterPath::Element* elements = outline.elements.data();
    o.tags = outline.tags;
    o.contourEnds = outline.contourEnds;
    // The toolkit maps by the transform's kind, which it tells with a
    // tolerance: a scale within a hair of one, a shear or a translation
    // within a hair of none, is not applied.
    const QTransform::TransformationType type = toDevice.type();
    // Starts as the identity. The toolkit's kinds are ordered, so each test adds what that kind
    // reads on top of the simpler ones.
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
    if (type >= QTransform::TxTranslate)
    {
        dx = toDevice.dx();
        dy = toDevice.dy();
    }
    if (type >= QTransform::TxScale)
    {
        m11 = toDevice.m11();
        m22 = toDevice.m22();
    }
    if (type >= QTransform::TxRotate)
    {
        m12 = toDevice.m12();
        m21 = toDevice.m21();
    }
    o.points.resize(count);
    CFixedPoint* points = o.points.data();
    long ox = 0, oy = 0;                         // the first point's cell, times 64
    long minX = 0, minY = 0, maxX = 0, maxY = 0; // 0 lies in the first point's cell, as do its extremes' floors
    // Two running sums (order matters to the second) make a cheap hash; the
    // points themselves decide a match.
    std::uint64_t sum = 0, sumOfSums = 0;
#if defined(__SSE2__)
    // x and y side by side, each lane with the scalar code's operations in
    // its order; rounding without branches.
    const __m128d mx = _mm_set_pd(m12, m11), my = _mm_set_pd(m22, m21), mt = _mm_set_pd(dy, dx);
    const __m128d limit = _mm_set1_pd(maxCoord), sign = _mm_set1_pd(-0.0), scale = _mm_set1_pd(64.0);
    const __m128d half = _mm_set1_pd(0.5), minusHalf = _mm_set1_pd(-0.5);
    // Starts with all bits set and loses a lane for good once one point fails.
    __m128d inRange = _mm_castsi128_pd(_mm_set1_epi32(-1));
#endif
    for (size_t i = 0; i < count; ++i)
    {
        const QPainterPath::Element& e = elements[i];
#if defined(__SSE2__)
        // The additions keep the scalar order, since regrouping floating-point sums could alter
        // the last bit and tip a rounding.
        __m128d v = _mm_add_pd(_mm_add_pd(_mm_mul_pd(mx, _mm_set1_pd(e.x)), _mm_mul_pd(my, _mm_set1_pd(e.y))), mt);
        // Clearing the sign bit gives the absolute value; a NaN compares false and so fails as
        // well. The loop runs on, and the verdict is read after it.
        inRange = _mm_and_pd(inRange, _mm_cmple_pd(_mm_andnot_pd(sign, v), limit));
        __m128d f = _mm_mul_pd(v, scale);
        __m128i whole = _mm_cvttpd_epi32(f); // towards zero, as a cast
        __m128d frac = _mm_sub_pd(f, _mm_cvtepi32_pd(whole));
        // Comparison masks are 64 bits wide; the shuffle gathers one 32-bit half of each into the
        // two low integer lanes.
        __m128i up = _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmpge_pd(frac, half)), _MM_SHUFFLE(3, 3, 2, 0));
        __m128i down = _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmple_pd(frac, minusHalf)), _MM_SHUFFLE(3, 3, 2, 0));
        // A true mask is -1, so subtracting it adds one and adding it takes one away. 2.5 becomes
        // 3 and -2.5 becomes -3, halves going away from zero as in RoundToFixed.
        whole = _mm_add_epi32(_mm_sub_epi32(whole, up), down);
        long fx = _mm_cvtsi128_si32(whole), fy = _mm_cvtsi128_si32(_mm_shuffle_epi32(whole, 1));
#else
        double x = m11 * e.x + m21 * e.y + dx;
        double y = m12 * e.x + m22 * e.y + dy;
        if (!(std::abs(x) <= maxCoord) || !(std::abs(y) <= maxCoord))
            return false;
        long fx = RoundToFixed(x * 64), fy = RoundToFixed(y * 64);
#endif
        if (i == 0)
        {
            // Rounds down to a multiple of 64, for negatives too: fx = -10 gives ox = -64, so the
            // point sits at 54 within cell -1.
            ox = fx & ~63L;
            oy = fy & ~63L;
        }
        CFixedPoint p{fx - ox, fy - oy};
        points[i] = p;
        // The 32-bit casts stop a negative y from spilling into the half that holds x.
        sum += static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.x)) << 32 | static_cast<std::uint32_t>(p.y);
        sumOfSums += sum;
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
#if defined(__SSE2__)
    if (_mm_movemask_pd(inRange) != 3)
        return false;
#endif
    out.originX = static_cast<int>(ox >> 6);
    out.originY = static_cast<int>(oy >> 6);
    // The cells the rasteriser can touch: floors of the extreme points.
    out.left = out.originX + static_cast<int>(minX >> 6);
    out.top = out.originY + static_cast<int>(minY >> 6);
    // Inclusive, so an extreme lying exactly on a cell edge counts the next cell: maxX = 128 gives
    // 2.
    out.right = out.originX + static_cast<int>(maxX >> 6);
    out.bottom = out.originY + static_cast<int>(maxY >> 6);
    out.hash = Mix(Mix(count, sum), sumOfSums);
    return true;
}

// Expects the result of a successful Place. It tries the cache, then renders into a bordered
// buffer, checks the border, and copies the inside out.
std::shared_ptr<const CGlyphMask> CGlyphCache::Mask(const CFontFace* face, unsigned index, int embolden,
                                                    const CPlacedGlyph& placed)
{
    int w = placed.right - placed.left + 1, h = placed.bottom - placed.top + 1;
    // Besides refusing empty and large glyphs, this is what guarantees that the points fit 16 bits
    // when they are packed below.
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide)
        return nullptr;
    const std::vector<CFixedPoint>& points = placed.outline.points;
    std::uint64_t hash = HashOf(face, index, embolden, placed.hash);
    {
        std::lock_guard<std::mutex> guard(m_p->lock);
        auto it = m_p->byHash.find(hash);
        if (it != m_p->byHash.end())
        {
            const CEntry& e = *it->second;
            if (e.type < 0 && e.face == face && e.index == index && e.embolden == embolden &&
                SamePoints(e.points, points))
            {
                m_p->lru.splice(m_p->lru.begin(), m_p->lru, it->second);
                return e.mask;
            }
        }
    }

    // Rendered outside the lock, with a border that must stay empty.
    auto mask = std::make_shared<CGlyphMask>();
    mask->width = w;
    mask->height = h;
    thread_local std::vector<unsigned char> bordered;
    // The buffer is reused between calls, so it must be zeroed in full; leftover coverage would
    // show up in the mask or trip the border check.
    bordered.assign(static_cast<size_t>(w + 2) * static_cast<size_t>(h + 2), 0);
    // The outline's origin cell lies (sx, sy) cells from the mask's.
    int sx = placed.originX - placed.left, sy = placed.originY - placed.top;
    MaskWriter writer{mask.get(), w + 2, &bordered, sx, sy};
    // The clip starts one cell outside the mask on each side. With sx = 2 and w = 10 it covers
    // cells -3 to 8, which WriteRow puts in columns 0 to 11.
    if (!RenderFixedOutline(placed.outline, QRect(-1 - sx, -1 - sy, w + 2, h + 2), WriteRow, &writer))
        return nullptr;
    mask->coverage.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    // Runs one row beyond the mask at both ends to inspect the border rows, which are never
    // copied.
    for (int y = -1; y <= h; ++y)
    {
        const unsigned char* row = bordered.data() + static_cast<size_t>(y + 1) * static_cast<size_t>(w + 2);
        if (y < 0 || y == h)
        {
            for (int x = 0; x < w + 2; ++x)
                if (row[x] != 0)
                    return nullptr;
            continue;
        }
        if (row[0] != 0 || row[w + 1] != 0)
            return nullptr;
        std::memcpy(mask->coverage.data() + static_cast<size_t>(y) * static_cast<size_t>(w), row + 1,
                    static_cast<size_t>(w));
    }

    CEntry entry{face, index, embolden, hash, {}, mask, 0, -1, {}, nullptr};
    entry.points.reserve(points.size());
    for (const CFixedPoint& p : points)
        entry.points.push_back(CPackedPoint{static_cast<std::int16_t>(p.x), static_cast<std::int16_t>(p.y)});
    entry.bytes = sizeof(CEntry) + entry.points.size() * sizeof(CPackedPoint) + mask->Bytes() + 64;
    // The mask is returned whether or not the cache accepts the entry.
    m_p->Keep(std::move(entry));
    return mask;
}

// Tries the entry shared by all whole-pixel shifts first, and falls back to one tied to the full
// translation when the scan did not mark the shared one as kept. Null means the transform could
// not be split.
std::shared_ptr<const CWholeGlyph> CGlyphCache::WholeGlyph(const CFontFace* face, unsigned index, int embolden,
                                                           const QTransform& toDevice)
{
    CWholeOffset off;
    if (!SplitWholeOffset(toDevice, off))
        return nullptr;
    // Only what the toolkit's mapping reads of the transform decides the
    // pixels: a translation does not read the linear part, a scale not the
    // shear.
    const int type = static_cast<int>(toDevice.type());
    // Parts the kind does not read stay at identity values, so transforms that differ only there
    // produce the same key.
    std::array<double, 6> affine{1, 0, 0, 1, off.tx, off.ty};
    if (type >= QTransform::TxScale)
    {
        affine[0] = toDevice.m11();
        affine[3] = toDevice.m22();
    }
    if (type >= QTransform::TxRotate)
    {
        affine[1] = toDevice.m12();
        affine[2] = toDevice.m21();
    }
    std::shared_ptr<const CWholeGlyph> shared = m_p->Whole(face, index, embolden, type, affine, toDevice, false);
    // The unusable shared entry still goes through the cache, so while it stays there later calls
    // skip the first scan and go on to the absolute lookup.
    if (shared->kept)
        return shared;
    // Kept at this place alone.
    affine[4] = toDevice.dx();
    affine[5] = toDevice.dy();
    return m_p->Whole(face, index, embolden, type, affine, toDevice, true);
}

size_t CGlyphCache::Bytes() const
{
    std::lock_guard<std::mutex> guard(m_p->lock);
    return m_p->bytes;
}

// Counts whole-pixel glyphs as well as masks.
size_t CGlyphCache::Count() const
{
    std::lock_guard<std::mutex> guard(m_p->lock);
    return m_p->lru.size();
}

// All three are reset under one lock, since the map would otherwise hold iterators to destroyed
// entries. Glyphs that callers still hold live on through their shared pointers.
void CGlyphCache::Clear()
{
    std::lock_guard<std::mutex> guard(m_p->lock);
    m_p->lru.clear();
    m_p->byHash.clear();
    m_p->bytes = 0;
}
