/*
 * Finds fonts through fontconfig and reads them through FreeType. FindFaceFile turns a family and
 * style into the path and index that CFontFace::Open takes; Open loads the metrics and vertical
 * substitutions at once, while the character map, advances and outlines wait until they are
 * needed. Faces, matches, smoothing answers and the family list are kept between calls. Library,
 * Config, KeptOutline and the cache accessors take no lock themselves and rely on the caller
 * holding EngineLock. That mutex isn't recursive, so code holding it must not call a function that
 * takes it.
 */
#include "framework/gdi/FontFace.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <strings.h>

namespace
{

// FreeType's library and faces, and fontconfig's configuration, are used
// from the user-interface thread and the presentation's drawing thread: one
// lock covers every call into them.
std::mutex& EngineLock()
{
    static std::mutex m;
    return m;
}

FT_Library Library()
{
    // Stays null when FreeType fails to start, which Load checks. The library is kept until the
    // process ends, since faces depend on it.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        FT_Init_FreeType(&l);
        return l;
    }();
    return lib;
}

FcConfig* Config()
{
    // The configuration is fetched once, so fonts added by AddFontFile land in the same one that
    // the searches use.
    static FcConfig* cfg = [] {
        FcInit();
        return FcConfigGetCurrent();
    }();
    return cfg;
}

// Font tables are big-endian: the bytes 01 2C give 300. Nothing is checked here; the caller must
// have made sure that the bytes exist.
unsigned U16(const unsigned char* p)
{
    return static_cast<unsigned>(p[0]) << 8 | p[1];
}
unsigned U32(const unsigned char* p)
{
    return U16(p) << 16 | U16(p + 2);
}

// Callbacks for FT_Outline_Decompose, with the builder passed as the user pointer. Font
// coordinates grow upwards and Qt's downwards, so each y is negated. Returning 0 lets the walk go
// on; another value would stop it.
struct PathBuilder
{
    QPainterPath path;
    static int Move(const FT_Vector* to, void* u)
    {
        auto* b = static_cast<PathBuilder*>(u);
        // FreeType doesn't report the end of a contour, so the next move closes the one before.
        // The last contour is closed by KeptOutline.
        b->path.closeSubpath();
        b->path.moveTo(to->x, -to->y);
        return 0;
    }
    static int Line(const FT_Vector* to, void* u)
    {
        static_cast<PathBuilder*>(u)->path.lineTo(to->x, -to->y);
        return 0;
    }
    static int Conic(const FT_Vector* c, const FT_Vector* to, void* u)
    {
        static_cast<PathBuilder*>(u)->path.quadTo(c->x, -c->y, to->x, -to->y);
        return 0;
    }
    static int Cubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* u)
    {
        static_cast<PathBuilder*>(u)->path.cubicTo(c1->x, -c1->y, c2->x, -c2->y, to->x, -to->y);
        return 0;
    }
};

// Wants both a hiragana and a katakana letter, あ and ア; a null set counts as not Japanese.
bool HasJapanese(FcCharSet* cs)
{
    return cs != nullptr && FcCharSetHasChar(cs, 0x3042) && FcCharSetHasChar(cs, 0x30A2);
}

} // namespace

CFontFace::~CFontFace()
{
    // Closing a face changes the library's own list of faces, so it needs the lock too. m_face is
    // null when Load failed.
    std::lock_guard<std::mutex> lock(EngineLock());
    if (m_face != nullptr)
        FT_Done_Face(static_cast<FT_Face>(m_face));
}

// Callers asking for the same path and index share one face, which the map keeps until the process
// ends. A failure is kept as null, so a bad file isn't tried again. facesLock is held during the
// load, so two threads can't load the same face twice; the order is facesLock first, then
// EngineLock.
std::shared_ptr<const CFontFace> CFontFace::Open(const std::string& path, int index)
{
    static std::map<std::pair<std::string, int>, std::shared_ptr<const CFontFace>> faces;
    static std::mutex facesLock;
    std::lock_guard<std::mutex> guard(facesLock);
    auto key = std::make_pair(path, index);
    auto it = faces.find(key);
    if (it != faces.end())
        return it->second;
    std::shared_ptr<CFontFace> f(new CFontFace);
    if (!f->Load(path, index))
        f.reset();
    faces[key] = f;
    return f;
}

// Fills the metrics in font units, starting from FreeType's general values and replacing them
// where the post and OS/2 tables offer better ones. The members are set only after the face has
// passed the checks, so a failed load leaves m_face null.
bool CFontFace::Load(const std::string& path, int index)
{
    std::lock_guard<std::mutex> lock(EngineLock());
    FT_Face face = nullptr;
    if (Library() == nullptr || FT_New_Face(Library(), path.c_str(), index, &face) != 0)
        return false;
    // Bitmap-only faces have no outlines and no design units to measure in.
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0)
    {
        FT_Done_Face(face);
        return false;
    }
    m_face = face;
    m_path = path;
    m_index = index;
    m_family = face->family_name != nullptr ? face->family_name : "";
    m_unitsPerEm = face->units_per_EM;
    m_bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    m_italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    m_fixedPitch = FT_IS_FIXED_WIDTH(face);
    // FreeType gives the descender as negative below the baseline; here it becomes a positive
    // depth, -120 turning into 120.
    int hheaAscent = face->ascender, hheaDescent = -face->descender, hheaHeight = face->height;
    m_winAscent = hheaAscent;
    m_winDescent = hheaDescent;
    m_avgCharWidth = m_unitsPerEm / 2;
    m_maxAdvance = face->max_advance_width;
    // The post table's underline position is the top of the bar (FreeType's
    // own value is its middle).
    m_underlinePos = face->underline_position;
    m_underlineThick = std::max<int>(1, face->underline_thickness);
    if (auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST)); post != nullptr)
    {
        m_underlinePos = post->underlinePosition;
        m_underlineThick = std::max<int>(1, post->underlineThickness);
    }
    // A fallback of three tenths of the em, 300 for an em of 1000, used unless OS/2 gives a
    // strikeout size.
    m_strikePos = m_unitsPerEm * 3 / 10;
    m_strikeSize = m_underlineThick;
    // FreeType sets version 0xFFFF when the font has no OS/2 table.
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        os2 != nullptr && os2->version != 0xFFFF)
    {
        // When both are zero the hhea values stay, or the cell would have no height.
        if (os2->usWinAscent + os2->usWinDescent > 0)
        {
            m_winAscent = os2->usWinAscent;
            m_winDescent = os2->usWinDescent;
        }
        if (os2->xAvgCharWidth > 0)
            m_avgCharWidth = os2->xAvgCharWidth;
        if (os2->yStrikeoutSize > 0)
        {
            m_strikePos = os2->yStrikeoutPosition;
            m_strikeSize = os2->yStrikeoutSize;
        }
        // Semi-bold and heavier count as bold even if the style flag is missing; a lighter weight
        // doesn't clear the flag.
        if (os2->usWeightClass >= 600)
            m_bold = true;
    }
    // Needs the final ascent and descent. A height of 1200 over 900 + 250 leaves 50; a height
    // smaller than the cell gives 0.
    m_lineGap = std::max(0, hheaHeight - (m_winAscent + m_winDescent));
    // The em box of ideographs: the hhea ascent when ascent and descent make
    // one em (as in Japanese faces), else 88 % of the em.
    m_emAscent = hheaAscent + hheaDescent == m_unitsPerEm ? hheaAscent : m_unitsPerEm * 88 / 100;

    m_japanese = FT_Get_Char_Index(face, 0x3042) != 0 && FT_Get_Char_Index(face, 0x30A2) != 0;
    // Must be set before the substitutions are read, because those pointing at glyphs beyond this
    // count are dropped.
    m_glyphCount = face->num_glyphs > 0 ? static_cast<unsigned>(face->num_glyphs) : 0;

    FT_ULong len = 0;
    // The first call, without a buffer, only asks for the length. A table that is missing or of 64
    // MiB and more is skipped, and the face loads without vertical forms.
    if (FT_Load_Sfnt_Table(face, TTAG_GSUB, 0, nullptr, &len) == 0 && len > 0 && len < (64u << 20))
    {
        std::vector<unsigned char> gsub(len);
        if (FT_Load_Sfnt_Table(face, TTAG_GSUB, 0, gsub.data(), &len) == 0)
            ReadVerticalSubstitutions(gsub.data(), gsub.size());
    }
    return true;
}

void CFontFace::LoadGlyphTables() const
{
    std::lock_guard<std::mutex> lock(EngineLock());
    // Looks again under the lock, since another thread may have filled the tables while this one
    // waited; the mutex already gives the ordering, so a relaxed load will do.
    if (m_glyphTablesRead.load(std::memory_order_relaxed))
        return;
    auto face = static_cast<FT_Face>(m_face);
    FT_UInt gi = 0;
    // FreeType ends the walk by setting the glyph index to 0.
    for (FT_ULong c = FT_Get_First_Char(face, &gi); gi != 0; c = FT_Get_Next_Char(face, c, &gi))
        m_cmap.emplace(static_cast<char32_t>(c), gi);
    // The zeros remain if FreeType can't give the advances. FT_LOAD_NO_SCALE makes them font
    // units, so no shift from fixed point is needed.
    m_advances.assign(m_glyphCount, 0);
    std::vector<FT_Fixed> adv(m_glyphCount);
    if (m_glyphCount > 0 && FT_Get_Advances(face, 0, m_glyphCount, FT_LOAD_NO_SCALE, adv.data()) == 0)
        for (size_t i = 0; i < adv.size(); ++i)
            m_advances[i] = static_cast<int>(adv[i]);
    // Set last and with release order, so that a thread seeing the flag through an acquire load
    // also sees the filled tables.
    m_glyphTablesRead.store(true, std::memory_order_release);
}

// The single substitutions of the 'vert' and 'vrt2' features, whatever the
// script; every offset is checked against the table's end.
void CFontFace::ReadVerticalSubstitutions(const unsigned char* p, size_t n)
{
    // Compares by subtraction because off + len could wrap around and pass.
    auto ok = [n](size_t off, size_t len) { return off <= n && len <= n - off; };
    if (!ok(0, 10))
        return;
    size_t featureList = U16(p + 6), lookupList = U16(p + 8);
    if (!ok(featureList, 2) || !ok(lookupList, 2))
        return;
    std::vector<unsigned> lookups;
    unsigned nFeatures = U16(p + featureList);
    for (unsigned i = 0; i < nFeatures; ++i)
    {
        // A feature record is 6 bytes: a 4-byte tag, then an offset counted from the start of the
        // feature list.
        size_t rec = featureList + 2 + i * 6;
        if (!ok(rec, 6))
            return;
        if (std::memcmp(p + rec, "vert", 4) != 0 && std::memcmp(p + rec, "vrt2", 4) != 0)
            continue;
        size_t feature = featureList + U16(p + rec + 4);
        if (!ok(feature, 4))
            continue;
        unsigned count = U16(p + feature + 2);
        for (unsigned k = 0; k < count && ok(feature + 4 + k * 2, 2); ++k)
            lookups.push_back(U16(p + feature + 4 + k * 2));
    }
    unsigned nLookups = U16(p + lookupList);
    // Lists the covered glyphs in coverage order, because format 2 substitutions are looked up by
    // position. The range 100 to 102 adds three glyphs, at positions 0, 1 and 2 if it comes first.
    auto coverage = [&](size_t cov, std::vector<unsigned>& glyphs) {
        if (!ok(cov, 4))
            return;
        unsigned format = U16(p + cov), count = U16(p + cov + 2);
        if (format == 1)
            for (unsigned k = 0; k < count && ok(cov + 4 + k * 2, 2); ++k)
                glyphs.push_back(U16(p + cov + 4 + k * 2));
        else if (format == 2)
            for (unsigned k = 0; k < count && ok(cov + 4 + k * 6, 6); ++k)
            {
                unsigned first = U16(p + cov + 4 + k * 6), last = U16(p + cov + 6 + k * 6);
                // The cap stops a damaged table with many overlapping ranges from growing the list
                // without end.
                for (unsigned g = first; g <= last && glyphs.size() < 65536; ++g)
                    glyphs.push_back(g);
            }
    };
    for (unsigned li : lookups)
    {
        if (li >= nLookups || !ok(lookupList + 2 + li * 2, 2))
            continue;
        size_t lookup = lookupList + U16(p + lookupList + 2 + li * 2);
        if (!ok(lookup, 6))
            continue;
        unsigned type = U16(p + lookup), nSub = U16(p + lookup + 4);
        for (unsigned s = 0; s < nSub && ok(lookup + 6 + s * 2, 2); ++s)
        {
            size_t sub = lookup + U16(p + lookup + 6 + s * 2);
            unsigned subType = type;
            if (type == 7) // extension: the real subtable lies further on
            {
                if (!ok(sub, 8))
                    continue;
                subType = U16(p + sub + 2);
                // This offset is 32 bits wide and counts from the extension subtable itself; the
                // new position is checked below before it is read.
                sub += U32(p + sub + 4);
            }
            if (subType != 1 || !ok(sub, 6))
                continue;
            unsigned format = U16(p + sub);
            std::vector<unsigned> glyphs;
            coverage(sub + U16(p + sub + 2), glyphs);
            for (size_t k = 0; k < glyphs.size(); ++k)
            {
                unsigned to;
                // Format 1 adds one delta modulo 65536, which allows negative steps: glyph 500
                // with 0xFFF6 gives 490.
                if (format == 1)
                    to = (glyphs[k] + U16(p + sub + 4)) & 0xFFFF;
                else if (format == 2 && k < U16(p + sub + 4) && ok(sub + 6 + k * 2, 2))
                    to = U16(p + sub + 6 + k * 2);
                else
                    continue;
                if (to < m_glyphCount)
                    m_vertical.emplace(glyphs[k], to);
            }
        }
    }
}

unsigned CFontFace::GlyphIndex(char32_t ch) const
{
    const auto& cmap = GlyphTables().m_cmap;
    auto it = cmap.find(ch);
    // Glyph 0 is the font's "missing" glyph, so 0 also tells the caller that the character isn't
    // there.
    return it != cmap.end() ? it->second : 0;
}

// Glyphs without a vertical form come back unchanged, so the result can be used without a test.
unsigned CFontFace::VerticalGlyph(unsigned glyph) const
{
    auto it = m_vertical.find(glyph);
    return it != m_vertical.end() ? it->second : glyph;
}

int CFontFace::Advance(unsigned glyph) const
{
    const auto& advances = GlyphTables().m_advances;
    return glyph < advances.size() ? advances[glyph] : 0;
}

// Builds an outline on first request and keeps it. The caller must hold EngineLock, since both the
// map and the face's single glyph slot are changed here.
const CFontFace::Kept& CFontFace::KeptOutline(unsigned glyph, int nEmbolden) const
{
    // The glyph takes the upper 32 bits and the emboldening the lower; the cast to unsigned keeps
    // a negative value from spilling into the glyph's half.
    unsigned long long key = static_cast<unsigned long long>(glyph) << 32 | static_cast<unsigned>(nEmbolden);
    auto it = m_outlines.find(key);
    if (it != m_outlines.end())
        return it->second;
    PathBuilder b;
    // Overlapping contours stay filled; the path's default odd-even rule would cut holes where
    // they cross.
    b.path.setFillRule(Qt::WindingFill);
    FT_Face face = static_cast<FT_Face>(m_face);
    // Coordinates stay in font units. If the glyph can't be loaded, an empty path is kept and
    // returned from then on.
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) == 0 &&
        face->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
    {
        FT_Outline* o = &face->glyph->outline;
        // Strokes grow by the full amount across but only half of it in height, both in font
        // units.
        if (nEmbolden > 0)
            FT_Outline_EmboldenXY(o, nEmbolden, nEmbolden / 2);
        FT_Outline_Funcs funcs{&PathBuilder::Move, &PathBuilder::Line, &PathBuilder::Conic, &PathBuilder::Cubic, 0, 0};
        FT_Outline_Decompose(o, &funcs, &b);
        b.path.closeSubpath();
    }
    Kept kept{b.path, {}};
    kept.elements.Assign(b.path);
    return m_outlines.emplace(key, std::move(kept)).first->second; // entries never move nor go
}

QPainterPath CFontFace::Outline(unsigned glyph, int nEmbolden) const
{
    std::lock_guard<std::mutex> lock(EngineLock());
    return KeptOutline(glyph, nEmbolden).path;
}

// The reference is used after the lock is released, so entries must not be erased while the face
// lives, and callers must not keep it longer than the face.
const COutlineElements& CFontFace::OutlineElements(unsigned glyph, int nEmbolden) const
{
    std::lock_guard<std::mutex> lock(EngineLock());
    return KeptOutline(glyph, nEmbolden).elements;
}

// Returns the raw table. A missing, empty, unreadable or over 64 MiB table gives an empty string
// alike.
std::string CFontFace::SfntTable(unsigned long tag) const
{
    std::lock_guard<std::mutex> lock(EngineLock());
    FT_Face face = static_cast<FT_Face>(m_face);
    FT_ULong len = 0;
    if (FT_Load_Sfnt_Table(face, tag, 0, nullptr, &len) != 0 || len == 0 || len > (64u << 20))
        return {};
    std::string bytes(len, '\0');
    if (FT_Load_Sfnt_Table(face, tag, 0, reinterpret_cast<FT_Byte*>(bytes.data()), &len) != 0)
        return {};
    return bytes;
}

// ---- fontconfig -------------------------------------------------------------

namespace
{

// Matches are kept: every font made asks for three faces, and fitting a
// font size to a box makes fonts by the dozen.
std::map<std::string, CFaceMatch>& MatchCache()
{
    static std::map<std::string, CFaceMatch> cache;
    return cache;
}

// The desktop's smoothing by family and size (eighths of a pixel).
std::map<std::pair<std::string, long>, bool>& SmoothingCache()
{
    static std::map<std::pair<std::string, long>, bool> cache;
    return cache;
}

// The installed families as last listed; empty until listed and after a
// font file is added.
std::optional<std::vector<CInstalledFamily>>& FamilyCache()
{
    static std::optional<std::vector<CInstalledFamily>> cache;
    return cache;
}

} // namespace

CFaceMatch FindFaceFile(const std::string& familyUtf8, bool bBold, bool bItalic, bool bJapanese)
{
    std::lock_guard<std::mutex> lock(EngineLock());
    // The suffix keeps the styles of a family apart: bold alone gives "|b--", Japanese alone
    // "|--j".
    std::string key = familyUtf8 + (bBold ? "|b" : "|-") + (bItalic ? "i" : "-") + (bJapanese ? "j" : "-");
    auto cached = MatchCache().find(key);
    if (cached != MatchCache().end())
        return cached->second;
    CFaceMatch m;
    FcConfig* cfg = Config();
    FcPattern* pat = FcPatternCreate();
    if (!familyUtf8.empty())
        FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyUtf8.c_str()));
    FcPatternAddInteger(pat, FC_WEIGHT, bBold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, bItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    if (bJapanese)
        FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    // The configuration's rules and then the defaults must be filled in before FcFontMatch, which
    // expects a completed pattern.
    FcConfigSubstitute(cfg, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res = FcResultNoMatch;
    FcPattern* found = FcFontMatch(cfg, pat, &res);
    if (found != nullptr)
    {
        FcChar8* file = nullptr;
        if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch)
            m.path = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(found, FC_INDEX, 0, &m.index);
        FcChar8* fam = nullptr;
        // A face may carry several family names, such as translated ones. The first is reported,
        // but a match with any of them, ignoring ASCII case, sets exact. Fontconfig returns the
        // nearest font even for an unknown family, so exact is what tells the two apart.
        for (int i = 0; FcPatternGetString(found, FC_FAMILY, i, &fam) == FcResultMatch; ++i)
        {
            if (i == 0)
                m.family = reinterpret_cast<const char*>(fam);
            if (strcasecmp(reinterpret_cast<const char*>(fam), familyUtf8.c_str()) == 0)
                m.exact = true;
        }
        int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(found, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(found, FC_SLANT, 0, &slant);
        // Describes the face found, which may differ from the style asked for.
        m.bold = weight >= FC_WEIGHT_DEMIBOLD;
        m.italic = slant != FC_SLANT_ROMAN;
        FcPatternDestroy(found);
    }
    FcPatternDestroy(pat);
    // Failed searches are kept too, with an empty path, until AddFontFile clears the cache.
    MatchCache()[key] = m;
    return m;
}

bool DesktopAntialiasesFace(const std::string& familyUtf8, double pixelSize)
{
    if (!std::isfinite(pixelSize) || pixelSize < 0)
        pixelSize = 0;
    // Eighths of a pixel: finer than any size rule of a configuration cares for.
    const long eighths = std::lround(std::min(pixelSize, 1e6) * 8);
    std::lock_guard<std::mutex> lock(EngineLock());
    std::map<std::pair<std::string, long>, bool>& cache = SmoothingCache();
    const auto key = std::make_pair(familyUtf8, eighths);
    if (auto kept = cache.find(key); kept != cache.end())
        return kept->second;
    FcConfig* cfg = Config();
    FcPattern* pat = FcPatternCreate();
    if (!familyUtf8.empty())
        FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyUtf8.c_str()));
    FcPatternAddDouble(pat, FC_PIXEL_SIZE, static_cast<double>(eighths) / 8);
    FcConfigSubstitute(cfg, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res = FcResultNoMatch;
    FcBool antialias = FcTrue;
    if (FcPattern* found = FcFontMatch(cfg, pat, &res))
    {
        // A font without the setting counts as smoothed.
        if (FcPatternGetBool(found, FC_ANTIALIAS, 0, &antialias) != FcResultMatch)
            antialias = FcTrue;
        FcPatternDestroy(found);
    }
    FcPatternDestroy(pat);
    // Zooming through every size of many faces must not grow it for ever.
    if (cache.size() >= 4096)
        cache.clear();
    cache.emplace(key, antialias != FcFalse);
    return antialias != FcFalse;
}

std::vector<CInstalledFamily> InstalledFamilies()
{
    std::lock_guard<std::mutex> lock(EngineLock());
    if (FamilyCache())
        return *FamilyCache();
    std::vector<CInstalledFamily> out;
    FcPattern* pat = FcPatternCreate();
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, FC_SPACING, FC_CHARSET, nullptr);
    FcFontSet* set = FcFontList(Config(), pat, os);
    // Merges the faces of a family into one entry, and the map leaves the result sorted by name.
    std::map<std::string, CInstalledFamily> byName;
    for (int i = 0; set != nullptr && i < set->nfont; ++i)
    {
        FcChar8* fam = nullptr;
        FcCharSet* cs = nullptr;
        int spacing = FC_PROPORTIONAL;
        FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &cs);
        FcPatternGetInteger(set->fonts[i], FC_SPACING, 0, &spacing);
        // A face with several family names is entered under each, so it can be found by whichever
        // name a document uses.
        for (int k = 0; FcPatternGetString(set->fonts[i], FC_FAMILY, k, &fam) == FcResultMatch; ++k)
        {
            std::string name = reinterpret_cast<const char*>(fam);
            CInstalledFamily& f = byName[name];
            f.family = name;
            // One face with kana is enough to mark the whole family.
            f.japanese = f.japanese || HasJapanese(cs);
            f.fixedPitch = spacing == FC_MONO || spacing == FC_DUAL;
            f.serif = name.find("Serif") != std::string::npos || name.find("Mincho") != std::string::npos ||
                      name.find("明朝") != std::string::npos;
        }
    }
    for (auto& [name, f] : byName)
        out.push_back(f);
    // The charset pointers and name strings belong to this set, so it is released only after the
    // names have been copied.
    if (set != nullptr)
        FcFontSetDestroy(set);
    FcObjectSetDestroy(os);
    FcPatternDestroy(pat);
    FamilyCache() = out;
    return out;
}

bool AddFontFile(const std::string& path)
{
    std::lock_guard<std::mutex> lock(EngineLock());
    // Cached answers may change once the new font is there. The lock covers both clearing and
    // adding, so no other thread can refill the caches from the old configuration in between.
    MatchCache().clear();
    FamilyCache().reset();
    SmoothingCache().clear();
    return FcConfigAppFontAddFile(Config(), reinterpret_cast<const FcChar8*>(path.c_str())) == FcTrue;
}
