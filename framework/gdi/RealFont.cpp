/*
 * Turns LOGFONTs into shared font objects and answers widths, outlines and device glyphs for
 * character codes from them. Get finds or builds an object, and Realise picks its main and
 * fallback faces and fixes the scales that later calls read. A code then goes through ToUnicode
 * and Lookup to a face, glyph index and advance, which GlyphOf keeps, so measuring and drawing
 * agree on the glyph. Realised fonts, code conversions and the desktop smoothing state are shared
 * by the whole process, behind a mutex or atomics.
 */
#include "framework/gdi/RealFont.h"

#include "framework/gdi/DrawDevice.h"

#include "framework/core/CodePage.h"
#include "framework/gdi/FontFace.h"
#include "framework/gdi/FontMap.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

namespace
{

constexpr double kObliqueSlant = 0.2; // synthetic italic: about 11 degrees

// An empty path gives null, which Realise takes as its cue to fall back to another face.
std::shared_ptr<const CFontFace> OpenMatch(const std::string& family, bool bold, bool italic, bool japanese)
{
    CFaceMatch m = FindFaceFile(family, bold, italic, japanese);
    if (m.path.empty())
        return nullptr;
    return CFontFace::Open(m.path, m.index);
}

} // namespace

// A code above 0xFF holds the lead byte in its high half: 0x82A0 becomes the bytes 82 A0 and
// converts to U+3042. Codes that convert to nothing become U+FFFD.
char32_t CRealFont::ToUnicode(UINT code)
{
    // Conversions are looked up once per code and kept: measuring converts
    // every character it meets.
    static std::array<std::atomic<std::uint32_t>, 65536> cache{};
    code &= 0xFFFF;
    std::uint32_t v = cache[code].load(std::memory_order_relaxed);
    // Zero means not converted yet. The mask drops the flag in the top bit and keeps 21 bits,
    // enough for U+10FFFF.
    if (v != 0)
        return static_cast<char32_t>(v & 0x1FFFFF);
    char bytes[2];
    int n = 0;
    if (code > 0xFF)
        bytes[n++] = static_cast<char>(code >> 8);
    bytes[n++] = static_cast<char>(code & 0xFF);
    char32_t ch = 0xFFFD;
    if (code == 0)
        ch = 0;
    else
    {
        QString s = Cp932ToQString(bytes, n);
        if (!s.isEmpty())
            ch = s.toUcs4().value(0, 0xFFFD);
    }
    // The flag makes even code 0, whose character is 0, count as converted. Threads that race here
    // store the same value, so relaxed order is enough.
    cache[code].store(static_cast<std::uint32_t>(ch) | 0x80000000u, std::memory_order_relaxed);
    return ch;
}

namespace
{

// Fonts realised from their LOGFONTs while something holds them, and the
// ones realised last, which stay alive: drawing makes and drops a font per
// element, and realising one again costs far more than drawing with it.
struct RealisedFonts
{
    static constexpr size_t kKept = 64;
    std::mutex lock;
    // Weak, so that an entry does not keep its font alive; Get fills an expired entry again.
    std::map<std::string, std::weak_ptr<const CRealFont>> fonts;
    std::array<std::shared_ptr<const CRealFont>, kKept> kept;
    size_t nextKept = 0;
};

RealisedFonts& Realised()
{
    // Never destroyed: fonts may still be dropped while the program ends.
    static auto* realised = new RealisedFonts;
    return *realised;
}

} // namespace

std::shared_ptr<const CRealFont> CRealFont::Get(const LOGFONT& lf)
{
    RealisedFonts& r = Realised();
    LOGFONT key = lf;
    // The key is compared as raw bytes, so whatever follows the name's terminator is zeroed;
    // otherwise equal fonts could miss each other.
    key.lfFaceName[LF_FACESIZE - 1] = '\0';
    size_t used = strnlen(key.lfFaceName, LF_FACESIZE);
    std::memset(key.lfFaceName + used, 0, LF_FACESIZE - used);
    std::string k(reinterpret_cast<const char*>(&key), sizeof(LOGFONT));
    {
        std::lock_guard<std::mutex> guard(r.lock);
        auto it = r.fonts.find(k);
        if (it != r.fonts.end())
            if (auto f = it->second.lock())
                return f;
    }
    // Realised outside the lock, so that opening font files does not hold up other threads. Two
    // threads may build the same font; the later one finds the first in the slot and returns that
    // instead.
    std::shared_ptr<CRealFont> f(new CRealFont);
    f->Realise(key);
    std::lock_guard<std::mutex> guard(r.lock);
    auto& slot = r.fonts[k];
    if (auto other = slot.lock())
        return other;
    slot = f;
    // A ring: the 65th font realised replaces the first. Finding a font in the map does not renew
    // its place here.
    r.kept[r.nextKept] = f;
    r.nextKept = (r.nextKept + 1) % RealisedFonts::kKept;
    return f;
}

void CRealFont::ReleaseKept()
{
    RealisedFonts& r = Realised();
    // Declared before the guard's block, so the fonts are destroyed after the lock is released.
    std::array<std::shared_ptr<const CRealFont>, RealisedFonts::kKept> dropped;
    {
        std::lock_guard<std::mutex> guard(r.lock);
        dropped.swap(r.kept);
    }
}

void CRealFont::Realise(const LOGFONT& lf)
{
    m_lf = lf;
    m_bVertical = lf.lfFaceName[0] == '@';
    bool bold = lf.lfWeight >= 600;
    bool italic = lf.lfItalic != 0;
    CMappedFace mapped = MapFaceName(lf.lfFaceName, lf.lfCharSet, lf.lfPitchAndFamily);
    m_face = OpenMatch(mapped.family, bold, italic, mapped.japanese);
    m_japanese = OpenMatch(JapaneseFallbackFamily(lf.lfPitchAndFamily), bold, italic, true);
    m_latin = OpenMatch(LatinFallbackFamily(lf.lfPitchAndFamily), bold, italic, false);
    // Without the mapped face, Japanese text prefers the Japanese fallback and other text the
    // Latin one; the Japanese face is the last resort.
    if (m_face == nullptr)
        m_face = mapped.japanese && m_japanese != nullptr ? m_japanese : m_latin;
    if (m_face == nullptr)
        m_face = m_japanese;
    if (m_face == nullptr)
        return; // no font at all: every width is 0 and nothing draws

    const CFontFace& f = *m_face;
    int upem = f.UnitsPerEm();
    int cellUnits = f.WinAscent() + f.WinDescent();
    // A negative height is the em itself, a positive one the whole cell. With 2048 units per em
    // and a cell of 2560, a height of 20 gives an em of 16.
    if (lf.lfHeight < 0)
        m_em = -static_cast<double>(lf.lfHeight);
    else if (lf.lfHeight > 0)
        m_em = static_cast<double>(lf.lfHeight) * upem / cellUnits;
    else
        m_em = 12;
    m_scaleY = m_em / upem;
    // Bold is synthesised only when the chosen face is not bold itself, by 1/24 em in font units
    // (85 of 2048).
    m_embolden = bold && !f.IsBold() ? upem / 24 : 0;
    m_oblique = italic && !f.IsItalic();
    double natural = f.AvgCharWidth() * m_scaleY;
    // A width of 10 where the face averages 8 stretches glyphs by 1.25; the sign of lfWidth is
    // ignored.
    m_widthScale = lf.lfWidth != 0 && natural > 0 ? std::abs(static_cast<double>(lf.lfWidth)) / natural : 1.0;

    TEXTMETRIC& tm = m_tm;
    tm.tmAscent = std::lround(f.WinAscent() * m_scaleY);
    // The requested cell height is kept exact and the descent takes up the rounding: a height of
    // 21 split evenly gives 11 and 10, where rounding both would add up to 22.
    if (lf.lfHeight > 0)
    {
        tm.tmHeight = lf.lfHeight;
        tm.tmDescent = tm.tmHeight - tm.tmAscent;
    }
    else
    {
        tm.tmDescent = std::lround(f.WinDescent() * m_scaleY);
        tm.tmHeight = tm.tmAscent + tm.tmDescent;
    }
    tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - std::lround(m_em));
    tm.tmExternalLeading = std::lround(f.LineGap() * m_scaleY);
    tm.tmAveCharWidth = lf.lfWidth != 0 ? std::abs(lf.lfWidth) : std::lround(natural);
    tm.tmMaxCharWidth = std::lround((f.MaxAdvance() + m_embolden) * m_scaleY * m_widthScale);
    tm.tmWeight = lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight;
    tm.tmOverhang = 0;
    tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFC;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = italic ? 1 : 0;
    tm.tmUnderlined = lf.lfUnderline != 0 ? 1 : 0;
    tm.tmStruckOut = lf.lfStrikeOut != 0 ? 1 : 0;
    BYTE family = lf.lfPitchAndFamily & 0xF0;
    // TMPF_FIXED_PITCH is set for variable pitch fonts, the opposite of what its name says.
    tm.tmPitchAndFamily =
        static_cast<BYTE>(family | TMPF_VECTOR | TMPF_TRUETYPE | (f.IsFixedPitch() ? 0 : TMPF_FIXED_PITCH));
    tm.tmCharSet = lf.lfCharSet != DEFAULT_CHARSET ? lf.lfCharSet : (f.IsJapanese() ? SHIFTJIS_CHARSET : ANSI_CHARSET);
}

bool CRealFont::IsAntialiased() const
{
    BYTE q = m_lf.lfQuality;
    return q != DRAFT_QUALITY && q != PROOF_QUALITY && q != NONANTIALIASED_QUALITY;
}

namespace
{

// Bumped whenever the program starts or stops following the desktop, so
// that fonts ask it again; 0 while it does not.
std::atomic<std::uint32_t> g_desktopGeneration{0};
std::uint32_t g_lastGeneration = 0; // under the setter's lock

} // namespace

void CRealFont::FollowDesktopSmoothing(bool bFollow)
{
    static std::mutex lock;
    std::lock_guard<std::mutex> hold(lock);
    // Runs from 1 to 0x3FFFFFFF and back to 1: never 0, which means not following, and within the
    // 30 bits left above bit 34 in the smoothing key.
    g_lastGeneration = g_lastGeneration % 0x3FFFFFFFu + 1;
    g_desktopGeneration.store(bFollow ? g_lastGeneration : 0, std::memory_order_release);
}

// While the desktop is followed, draft and proof quality are also left to its answer, though
// IsAntialiased refuses them.
bool CRealFont::IsAntialiasedOnScreen(double pixelEm) const
{
    const BYTE q = m_lf.lfQuality;
    if (q == NONANTIALIASED_QUALITY)
        return false;
    if (q == ANTIALIASED_QUALITY || q == CLEARTYPE_QUALITY)
        return true;
    const std::uint32_t generation = g_desktopGeneration.load(std::memory_order_acquire);
    if (generation == 0)
        return IsAntialiased();
    // Eighths of a pixel, as the desktop's answers are kept.
    const double eighths = std::isfinite(pixelEm) ? std::clamp(pixelEm * 8, 0.0, 1e9) : 0.0;
    const auto size = static_cast<std::uint64_t>(std::lround(eighths));
    // One word holds generation, size, answer (bit 1) and a filled mark (bit 0), so a reader
    // cannot pair an answer with another size. Only the last size asked is kept. An em of 12.3
    // pixels becomes 98 eighths, and the desktop is asked about 12.25.
    const std::uint64_t key = static_cast<std::uint64_t>(generation) << 34 | size << 2 | 1u;
    const std::uint64_t kept = m_desktopSmoothing.load(std::memory_order_relaxed);
    if ((kept & ~std::uint64_t{2}) == key)
        return (kept & 2u) != 0;
    const bool smooth = DesktopAntialiasesFace(FaceFamily(), static_cast<double>(size) / 8);
    m_desktopSmoothing.store(key | (smooth ? 2u : 0u), std::memory_order_relaxed);
    return smooth;
}

const std::string& CRealFont::FaceFamily() const
{
    // Static because the function returns a reference, which must outlive the call.
    static const std::string none;
    return m_face != nullptr ? m_face->Family() : none;
}

CRealFont::Glyph CRealFont::Lookup(UINT code) const
{
    Glyph g;
    if (m_face == nullptr)
        return g;
    char32_t ch = ToUnicode(code);
    const CFontFace* order[3] = {m_face.get(), nullptr, nullptr};
    bool wide = ch >= 0x80;
    // After the main face, characters from 0x80 up try the Japanese fallback first, ASCII the
    // Latin one.
    order[1] = wide ? m_japanese.get() : m_latin.get();
    order[2] = wide ? m_latin.get() : m_japanese.get();
    for (const CFontFace* f : order)
        if (f != nullptr && (g.index = f->GlyphIndex(ch)) != 0)
        {
            g.face = f;
            break;
        }
    // No face has the character, so glyph 0 of the main face stands in and still has an advance.
    if (g.face == nullptr)
    {
        g.face = m_face.get();
        g.index = 0;
    }
    g.turn = m_bVertical && code > 0xFF;
    if (g.turn)
        g.index = g.face->VerticalGlyph(g.index);
    // Taken from the glyph's own face, since a fallback may have a different number of units per
    // em.
    int emb = m_embolden != 0 ? g.face->UnitsPerEm() / 24 : 0;
    double s = m_em / g.face->UnitsPerEm();
    g.advance = static_cast<int>(std::lround((g.face->Advance(g.index) + emb) * s * m_widthScale));
    return g;
}

const CRealFont::Glyph& CRealFont::GlyphOf(UINT code) const
{
    if (code < 256)
    {
        // The table is filled once and not changed afterwards, so single-byte codes are read
        // without the lock.
        std::call_once(m_singleOnce, [this] {
            for (UINT c = 0; c < 256; ++c)
                m_single[c] = Lookup(c);
        });
        return m_single[code];
    }
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_double.find(code);
    if (it == m_double.end())
        it = m_double.emplace(code, Lookup(code)).first;
    return it->second; // elements of an unordered_map stay where they are
}

int CRealFont::CharWidth(UINT code) const
{
    return GlyphOf(code).advance;
}

int CRealFont::EmboldenOf(const Glyph& g) const
{
    return m_embolden != 0 ? g.face->UnitsPerEm() / 24 : 0;
}

// Scales and slants first, then turns, then stretches and moves to the pen. With y growing
// downwards, the slant moves a point 10 above the baseline 2 to the right.
QTransform CRealFont::GlyphTransform(const Glyph& g, double penX) const
{
    double s = m_em / g.face->UnitsPerEm();
    // Font units to logical units, slanted for synthetic italic.
    QTransform m(s, 0, m_oblique ? -kObliqueSlant * s : 0, s, 0, 0);
    if (g.turn)
    {
        // A quarter turn to the left within the em box: the glyph's top
        // meets the pen position, its middle the middle of the em box.
        double a = m_face->EmAscent() * m_scaleY, e = m_em;
        double adv = (g.face->Advance(g.index) + EmboldenOf(g)) * s;
        // Maps (x, y) to (y + a, -x + adv/2 - a + e/2). The top, y = -a, lands on x = 0, and the
        // middle, x = adv/2, on e/2 - a, halfway down the em box.
        m *= QTransform(0, -1, 1, 0, a, adv / 2 - a + e / 2);
    }
    // Applied after the turn, so lfWidth stretches along the line of text for turned glyphs too,
    // and penX itself is not scaled.
    m *= QTransform(m_widthScale, 0, 0, 1, penX, 0);
    return m;
}

void CRealFont::AddCharOutline(UINT code, double penX, const QTransform& t, QPainterPath& path) const
{
    const Glyph& g = GlyphOf(code);
    if (g.face == nullptr)
        return;
    QPainterPath outline = g.face->Outline(g.index, EmboldenOf(g));
    if (outline.isEmpty())
        return;
    path.addPath((GlyphTransform(g, penX) * t).map(outline));
}

bool CRealFont::CharGlyph(UINT code, double penX, const QTransform& t, CDeviceGlyph& out) const
{
    const Glyph& g = GlyphOf(code);
    if (g.face == nullptr)
        return false;
    out.face = g.face;
    out.index = g.index;
    // For a turned glyph this becomes the index before vertical substitution, if the face has one,
    // while index stays the shape to draw.
    out.textIndex = g.index;
    if (g.turn)
        if (unsigned base = g.face->GlyphIndex(ToUnicode(code)); base != 0)
            out.textIndex = base;
    out.embolden = EmboldenOf(g);
    out.toDevice = GlyphTransform(g, penX) * t;
    return true;
}

// Bars are built in logical units and then mapped by t, so minThickness is a logical length as
// well. An empty or reversed span adds nothing.
void CRealFont::AddDecorations(double x0, double x1, double minThickness, const QTransform& t, QPainterPath& path) const
{
    if (m_face == nullptr || x1 <= x0)
        return;
    auto bar = [&](double top, double thick) {
        thick = std::max(thick, minThickness);
        QPainterPath p;
        p.addRect(QRectF(x0, top, x1 - x0, thick));
        path.addPath(t.map(p));
    };
    // Font positions grow upwards, hence the minus: -200 units at a scale of 0.01 put the bar's
    // top 2 below the baseline.
    if (m_lf.lfUnderline)
        bar(-m_face->UnderlinePosition() * m_scaleY, m_face->UnderlineThickness() * m_scaleY);
    if (m_lf.lfStrikeOut)
        bar(-m_face->StrikeoutPosition() * m_scaleY, m_face->StrikeoutSize() * m_scaleY);
}
