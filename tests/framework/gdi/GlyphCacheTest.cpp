// Kept glyph masks, antialiased and in whole pixels, against filling the
// outlines of the whole caption: the same pixels for every face, size, turn,
// sub-pixel position and clip; the blend arithmetic; the byte budget; two
// threads drawing text at once.
#include "framework/gdi/GlyphCache.h"

#include "framework/core/CodePage.h"
#include "framework/gdi/CoverageRaster.h"
#include "framework/gdi/FontFace.h"
#include "framework/gdi/RasterDevice.h"
#include "framework/gdi/RealFont.h"
#include "framework/gdi/WholePixelGlyph.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <string>
#include <thread>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace glyph_cache_test
{

namespace
{

const char kGothic[] = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";    // ＭＳ ゴシック
const char kPMincho[] = "\x82\x6c\x82\x72 \x82\x6f\x96\xbe\x92\xa9";           // ＭＳ Ｐ明朝
const char kVertical[] = "@\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e"; // @ＭＳ ゴシック

LOGFONT Font(const char* face, int height, int weight = FW_NORMAL, bool italic = false, bool bars = false)
{
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfItalic = italic ? 1 : 0;
    lf.lfUnderline = bars ? 1 : 0;
    lf.lfStrikeOut = bars ? 1 : 0;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return lf;
}

// One caption laid out along a line: character codes and pen positions.
struct Line
{
    std::vector<std::pair<UINT, double>> chars;
    double width = 0;
};

Line Layout(const CRealFont& font, const CString& s)
{
    Line line;
    auto* p = reinterpret_cast<const unsigned char*>(static_cast<LPCSTR>(s));
    int n = s.GetLength();
    for (int i = 0; i < n;)
    {
        UINT code = p[i];
        int bytes = 1;
        if (IsDBCSLeadByte(p[i]) && i + 1 < n)
        {
            code = code << 8 | p[i + 1];
            bytes = 2;
        }
        line.chars.emplace_back(code, line.width);
        line.width += font.CharWidth(code);
        i += bytes;
    }
    return line;
}

// The caption as the device took it before glyphs were kept: every outline
// in the path.
CDeviceText AsOutlines(const CRealFont& font, const Line& line, const QTransform& t, bool antialias)
{
    CDeviceText text;
    text.color = RGB(20, 40, 160);
    text.antialias = antialias;
    text.path.setFillRule(Qt::WindingFill);
    for (const auto& [code, at] : line.chars)
        font.AddCharOutline(code, at, t, text.path);
    font.AddDecorations(0, line.width, 1.0, t, text.path);
    return text;
}

// The caption as glyphs, with the bars in the path.
CDeviceText AsGlyphs(const CRealFont& font, const Line& line, const QTransform& t, bool antialias)
{
    CDeviceText text;
    text.color = RGB(20, 40, 160);
    text.antialias = antialias;
    text.path.setFillRule(Qt::WindingFill);
    for (const auto& [code, at] : line.chars)
        if (CDeviceGlyph g; font.CharGlyph(code, at, t, g))
            text.glyphs.push_back(g);
    font.AddDecorations(0, line.width, 1.0, t, text.path);
    return text;
}

QImage Canvas()
{
    QImage img(220, 160, QImage::Format_RGB32);
    // A background of many colours, so that every blend shows.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb((x * 7) & 0xFF, (y * 5) & 0xFF, (x * y) & 0xFF));
    return img;
}

QImage Draw(const CDeviceText& text, const CDCState& st)
{
    QImage img = Canvas();
    CRasterDevice device(&img);
    device.DrawText(text, st);
    return img;
}

int Differing(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

struct Clip
{
    const char* name;
    bool has;
    CRegionData region;
};

std::vector<Clip> Clips()
{
    CRegionData frame =
        CRegionData::Combine(CRegionData::FromRect(10, 10, 200, 150), CRegionData::FromRect(60, 40, 130, 90), RGN_DIFF);
    std::vector<CRegionData::Span> stairs;
    for (int y = 0; y < 160; ++y)
        stairs.push_back(CRegionData::Span{y, y / 2, y / 2 + 37 + (y % 7)});
    return {{"none", false, {}},
            {"rectangle", true, CRegionData::FromRect(33, 21, 171, 97)},
            {"frame with a hole", true, frame},
            {"staircase", true, CRegionData::FromSpans(stairs)}};
}

} // namespace

TEST(GlyphCache, BlendEqualsTheDivisionForEveryInput)
{
    for (std::uint32_t a = 0; a < 256; ++a)
        for (std::uint32_t s = 0; s < 256; ++s)
            for (std::uint32_t d = 0; d < 256; ++d)
            {
                std::uint32_t want = (s * a + d * (255 - a) + 127) / 255;
                std::uint32_t ink = s << 16 | (255 - s) << 8 | s, dst = d << 16 | d << 8 | (255 - d);
                std::uint32_t got = BlendCoverage(ink, dst, a);
                std::uint32_t wantG = ((255 - s) * a + d * (255 - a) + 127) / 255;
                std::uint32_t wantB = (s * a + (255 - d) * (255 - a) + 127) / 255;
                if (got != (0xFF000000u | want << 16 | wantG << 8 | wantB))
                    FAIL() << "a " << a << " ink " << s << " under " << d;
            }
}

TEST(GlyphCache, RoundingMatchesTheLibrary)
{
    const double edges[] = {0.0,
                            0.5,
                            -0.5,
                            1.5,
                            -1.5,
                            2.5,
                            -2.5,
                            0.49999999999999994,
                            -0.49999999999999994,
                            std::nextafter(0.5, 1.0),
                            std::nextafter(-0.5, -1.0),
                            1919.5 * 64,
                            -1919.5 * 64,
                            29000.0 * 64,
                            -29000.0 * 64,
                            12345.499999,
                            -12345.500001};
    for (double v : edges)
        EXPECT_EQ(CGlyphCache::RoundToFixed(v), std::lround(v)) << v;
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> any(-2e6, 2e6);
    std::uniform_int_distribution<int> half(-4000000, 4000000);
    for (int i = 0; i < 200000; ++i)
    {
        double v = i % 2 ? any(rng) : half(rng) / 2.0;
        ASSERT_EQ(CGlyphCache::RoundToFixed(v), std::lround(v)) << v;
    }
}

// The points of a placed glyph are those the whole caption's fill takes from
// the mapped path: the toolkit's mapping, then rounding to 26.6.
TEST(GlyphCache, PlacedPointsAreThoseOfTheMappedPath)
{
    auto font = CRealFont::Get(Font(kGothic, -16));
    CDeviceGlyph g;
    ASSERT_TRUE(font->CharGlyph(0x8AC7, 0, QTransform(), g)); // 管
    QPainterPath outline = g.face->Outline(g.index, 0);
    ASSERT_GT(outline.elementCount(), 10);
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> unit(-1, 1), pos(-500, 2500);
    std::vector<QTransform> transforms;
    for (int i = 0; i < 400; ++i)
    {
        double s = 0.004 + std::abs(unit(rng)) * 0.05, a = unit(rng) * 3.2;
        switch (i % 4)
        {
        case 0:
            transforms.emplace_back(s, 0, 0, s, pos(rng), pos(rng));
            break;
        case 1:
            transforms.emplace_back(s * std::cos(a), -s * std::sin(a), s * std::sin(a), s * std::cos(a), pos(rng),
                                    pos(rng));
            break;
        case 2:
            transforms.emplace_back(0, -s, s, 0, std::round(pos(rng)), std::round(pos(rng)));
            break;
        default:
            transforms.push_back(QTransform(s, 0, -0.2 * s, s, pos(rng), pos(rng)) *
                                 QTransform(1.3, 0, 0, 0.7, 0.5, 0.25));
            break;
        }
    }
    // Kinds the toolkit tells with a tolerance, and maps without the parts it
    // takes for none: a scale a hair from one, shears a hair from zero, a
    // translation a hair from none. Offsets of half a 64th put points on
    // the rounding's ties, where a hair decides.
    transforms.emplace_back(1 - 1e-13, 0, 0, 1 - 1e-13, 10 + 0.5 / 64, 20 + 0.5 / 64);
    transforms.emplace_back(0.01, 1e-14, -1e-14, 0.01, 10 + 0.5 / 64, 20 + 0.5 / 64);
    transforms.emplace_back(1 - 1e-13, 0, 0, 1 + 1e-13, 1e-13, 0);
    for (size_t i = 0; i < transforms.size(); ++i)
    {
        SCOPED_TRACE(i);
        const QTransform& t = transforms[i];
        CPlacedGlyph placed;
        ASSERT_TRUE(CGlyphCache::Place(outline, t, 29000, placed));
        QPainterPath mapped = t.map(outline);
        ASSERT_EQ(static_cast<size_t>(mapped.elementCount()), placed.outline.points.size());
        for (int k = 0; k < mapped.elementCount(); ++k)
        {
            const CFixedPoint& p = placed.outline.points[static_cast<size_t>(k)];
            ASSERT_EQ(p.x + placed.originX * 64L, std::lround(mapped.elementAt(k).x * 64)) << k;
            ASSERT_EQ(p.y + placed.originY * 64L, std::lround(mapped.elementAt(k).y * 64)) << k;
        }
    }
    CPlacedGlyph placed;
    EXPECT_FALSE(CGlyphCache::Place(outline, QTransform(1, 0, 0, 1, 40000, 0), 29000, placed));
    EXPECT_FALSE(CGlyphCache::Place(outline, QTransform(1, 0, 0, 1, qQNaN(), 0), 29000, placed));
}

namespace
{

struct Face
{
    const char* name;
    const char* face;
    int weight;
    bool italic;
    bool bars;
};

// What the randomised comparisons go through: faces, captions, sizes, turns.
const Face kFaces[] = {
    {"gothic", kGothic, FW_NORMAL, false, false},
    {"proportional mincho", kPMincho, FW_NORMAL, false, false},
    {"vertical gothic", kVertical, FW_NORMAL, false, false},
    {"latin sans", "Arial", FW_NORMAL, false, false},
    {"latin serif, bold italic", "Times New Roman", FW_BOLD, true, false},
    {"gothic, bold, underlined and struck out", kGothic, FW_BOLD, false, true},
    {"latin, underlined and struck out", "Arial", FW_NORMAL, false, true},
};
const char* const kTexts[] = {"工程管理表の作成、確認。「承認」", "AVAWAY fij Te, rt. Wy", "ｱｲｳ 123 ー〜（縦）…",
                              "日本語 mixed テキスト gqpy"};
const int kHeights[] = {-7, -12, -16, -21, 30, -48, -190};
const double kAngles[] = {0, 90, 270, 180, 30, -12.5};

// A turn by so many degrees, exact at quarter turns as the device makes it.
QTransform Turn(double angle)
{
    double r = angle * std::numbers::pi / 180;
    double c = std::cos(r), s = std::sin(r);
    if (std::fmod(angle, 90) == 0)
    {
        c = std::round(c);
        s = std::round(s);
    }
    return QTransform(c, -s, s, c, 0, 0);
}

} // namespace

TEST(GlyphCache, KeptGlyphsDrawWhatTheWholeFillDraws)
{
    std::vector<Clip> clips = Clips();
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> frac(0, 1);
    int cases = 0, compared = 0;
    for (const Face& f : kFaces)
        for (int height : kHeights)
        {
            auto font = CRealFont::Get(Font(f.face, height, f.weight, f.italic, f.bars));
            for (double angle : kAngles)
                for (size_t ti = 0; ti < std::size(kTexts); ++ti)
                {
                    const Clip& clip = clips[(ti + static_cast<size_t>(cases)) % clips.size()];
                    SCOPED_TRACE(std::string(f.name) + ", height " + std::to_string(height) + ", angle " +
                                 std::to_string(angle) + ", text " + std::to_string(ti) + ", clip " + clip.name);
                    ++cases;
                    Line line = Layout(*font, Utf8ToCp932(kTexts[ti]));
                    double scale = 0.6 + frac(rng);
                    // Sub-pixel origins and scales, as mapped modes give.
                    QTransform t = QTransform::fromTranslate(0, font->Metrics().tmAscent) * Turn(angle) *
                                   QTransform(scale, 0, 0, scale, 20 + 150 * frac(rng), 15 + 120 * frac(rng));
                    CDCState st;
                    st.hasClip = clip.has;
                    st.clip = clip.region;
                    QImage whole = Draw(AsOutlines(*font, line, t, true), st);
                    CDeviceText glyphs = AsGlyphs(*font, line, t, true);
                    QImage first = Draw(glyphs, st);
                    QImage again = Draw(glyphs, st); // from the kept masks
                    ASSERT_EQ(Differing(whole, first), 0);
                    ASSERT_EQ(Differing(whole, again), 0);
                    ++compared;
                    if (cases % 5 == 0)
                    {
                        // Whole pixels go through the whole fill as before.
                        ASSERT_EQ(Differing(Draw(AsOutlines(*font, line, t, false), st),
                                            Draw(AsGlyphs(*font, line, t, false), st)),
                                  0);
                    }
                }
        }
    EXPECT_GT(compared, 1000);
    EXPECT_GT(CGlyphCache::Instance().Count(), 100u);
}

// Whole pixels turn on exact ties (a point on a pixel centre) at whole and
// simple origins and scales, and on rounding at any other: origins of every
// kind, each caption also drawn again whole pixels away, where its glyphs
// come from the masks kept for the first place.
TEST(GlyphCache, KeptWholePixelsDrawWhatTheWholeFillDraws)
{
    std::vector<Clip> clips = Clips();
    std::mt19937_64 rng(17);
    std::uniform_real_distribution<double> frac(0, 1);
    std::uniform_int_distribution<int> step(-9, 9);
    int cases = 0, served = 0;
    for (const Face& f : kFaces)
        for (int height : kHeights)
        {
            auto font = CRealFont::Get(Font(f.face, height, f.weight, f.italic, f.bars));
            for (double angle : kAngles)
                for (size_t ti = 0; ti < std::size(kTexts); ++ti)
                {
                    const Clip& clip = clips[(ti + static_cast<size_t>(cases)) % clips.size()];
                    const int kind = cases % 3;
                    SCOPED_TRACE(std::string(f.name) + ", height " + std::to_string(height) + ", angle " +
                                 std::to_string(angle) + ", text " + std::to_string(ti) + ", clip " + clip.name +
                                 ", origin kind " + std::to_string(kind));
                    ++cases;
                    Line line = Layout(*font, Utf8ToCp932(kTexts[ti]));
                    // Whole pixels at the font's own scale, 64ths, or anything.
                    double ox = 20 + std::floor(150 * frac(rng)), oy = 15 + std::floor(120 * frac(rng));
                    double scale = 1;
                    if (kind == 1)
                    {
                        ox += std::floor(64 * frac(rng)) / 64;
                        oy += std::floor(64 * frac(rng)) / 64;
                        scale = 0.5 + std::floor(32 * frac(rng)) / 32;
                    }
                    else if (kind == 2)
                    {
                        ox += frac(rng);
                        oy += frac(rng);
                        scale = 0.6 + frac(rng);
                    }
                    auto place = [&](double x, double y) {
                        return QTransform::fromTranslate(0, font->Metrics().tmAscent) * Turn(angle) *
                               QTransform(scale, 0, 0, scale, x, y);
                    };
                    CDCState st;
                    st.hasClip = clip.has;
                    st.clip = clip.region;
                    const QTransform t = place(ox, oy);
                    CDeviceText glyphs = AsGlyphs(*font, line, t, false);
                    ASSERT_EQ(Differing(Draw(AsOutlines(*font, line, t, false), st), Draw(glyphs, st)), 0);
                    ASSERT_EQ(Differing(Draw(AsOutlines(*font, line, t, false), st), Draw(glyphs, st)), 0);
                    CWholeCaption caption;
                    served += PlaceWholeCaption(glyphs, CRect(0, 0, 220, 160), caption);
                    const QTransform moved = place(ox + step(rng), oy + step(rng));
                    ASSERT_EQ(Differing(Draw(AsOutlines(*font, line, moved, false), st),
                                        Draw(AsGlyphs(*font, line, moved, false), st)),
                              0);
                }
        }
    // Most captions come from the cache; the rest fill their outlines.
    EXPECT_GT(served, cases / 2);
    EXPECT_LT(served, cases);
}

// Glyphs whose outlines meet on a scan line fill together as the caption
// does; apart, they come from the cache.
TEST(GlyphCache, WholePixelGlyphsThatMeetFillTheCaption)
{
    struct Case
    {
        const char* name;
        double second; // where the second glyph starts, in pixels
        double rise;
        bool served;
    };
    const Case cases[] = {
        {"apart", 20, 0, true},
        {"overlapping", 5, 0, false},
        {"on top of each other", 0, 0, false},
        {"side by side, rows apart", 5, 30, true},
    };
    auto font = CRealFont::Get(Font(kGothic, -16));
    CDCState st;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CDeviceText glyphs, outlines;
        glyphs.antialias = outlines.antialias = false;
        outlines.path.setFillRule(Qt::WindingFill);
        for (const auto& [at, rise] : {std::pair{0.0, 0.0}, std::pair{c.second, c.rise}})
        {
            QTransform t = QTransform::fromTranslate(30, 40 + rise);
            CDeviceGlyph g;
            ASSERT_TRUE(font->CharGlyph(0x8AC7, at, t, g)); // 管
            glyphs.glyphs.push_back(g);
            font->AddCharOutline(0x8AC7, at, t, outlines.path);
        }
        CWholeCaption caption;
        EXPECT_EQ(PlaceWholeCaption(glyphs, CRect(0, 0, 220, 160), caption), c.served);
        EXPECT_EQ(Differing(Draw(outlines, st), Draw(glyphs, st)), 0);
    }
}

// A glyph moved by whole pixels keeps its pixels; moved by less, it is
// scanned anew.
TEST(GlyphCache, WholePixelsAreSharedByWholePixelMoves)
{
    auto font = CRealFont::Get(Font(kGothic, -16));
    CDeviceGlyph g;
    ASSERT_TRUE(font->CharGlyph(0x8AC7, 0, QTransform(), g));
    const double em = 16.0 / g.face->UnitsPerEm();
    CGlyphCache cache(1 << 20);
    auto at = [&](double x, double y) { return cache.WholeGlyph(g.face, g.index, 0, QTransform(em, 0, 0, em, x, y)); };
    auto first = at(10.25, 20);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->kept);
    EXPECT_EQ(at(57.25, 91), first);
    EXPECT_EQ(at(-3.25 + 0.5, 7), first);
    EXPECT_NE(at(10.5, 20), first);
    EXPECT_NE(cache.WholeGlyph(g.face, g.index, 1, QTransform(em, 0, 0, em, 10.25, 20)), first); // bolder
    EXPECT_EQ(cache.Count(), 3u);
}

// Smoothed captions drawn again whole pixels away (a page scrolled or
// composed anew) take what was kept of their glyphs at the first place;
// each place draws what the whole fill draws there, on both sides of 0.
TEST(GlyphCache, SmoothedGlyphsMovedByWholePixelsDrawAsTheWholeFill)
{
    for (int height : {-13, -16, -21})
    {
        auto font = CRealFont::Get(Font(kPMincho, height));
        Line line = Layout(*font, Utf8ToCp932("永遠の設計、Wave 永遠"));
        for (double fx : {0.0, 0.25, 0.7})
            for (int k = 0; k < 12; ++k)
            {
                SCOPED_TRACE(testing::Message() << "height " << height << ", fraction " << fx << ", move " << k);
                const double x = fx + (k % 2 == 0 ? 3 * k : -2 * k), y = 20 + 5 * k;
                QTransform t = QTransform::fromTranslate(0, font->Metrics().tmAscent) *
                               QTransform::fromTranslate(x, y - font->Metrics().tmAscent);
                CDCState st;
                ASSERT_EQ(
                    Differing(Draw(AsOutlines(*font, line, t, true), st), Draw(AsGlyphs(*font, line, t, true), st)), 0);
            }
    }
}

// Many placements of one caption at every 64th of a pixel in x and y.
TEST(GlyphCache, EverySubPixelPositionDrawsAsTheWholeFill)
{
    auto font = CRealFont::Get(Font(kPMincho, -13));
    Line line = Layout(*font, Utf8ToCp932("永遠の設計、Wave"));
    for (int k = 0; k < 64; ++k)
    {
        SCOPED_TRACE(k);
        QTransform t = QTransform::fromTranslate(10 + k / 64.0, 30 + ((k * 37) % 64) / 64.0);
        CDCState st;
        ASSERT_EQ(Differing(Draw(AsOutlines(*font, line, t, true), st), Draw(AsGlyphs(*font, line, t, true), st)), 0);
    }
}

TEST(GlyphCache, StaysWithinItsBudget)
{
    auto font = CRealFont::Get(Font(kGothic, -24));
    CDeviceGlyph g;
    ASSERT_TRUE(font->CharGlyph(0x8AC7, 0, QTransform(), g));
    const COutlineElements& outline = g.face->OutlineElements(g.index, 0);
    const double em = 24.0 / g.face->UnitsPerEm();
    constexpr size_t kBudget = 64 * 1024;
    CGlyphCache cache(kBudget);
    auto placed = [&](int k) {
        CPlacedGlyph p;
        EXPECT_TRUE(
            CGlyphCache::Place(outline, QTransform(em, 0, 0, em, 5 + (k % 64) / 64.0, 5 + k / 64 / 64.0), 29000, p));
        return p;
    };
    CPlacedGlyph p0 = placed(0);
    auto first = cache.Mask(g.face, g.index, 0, p0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache.Mask(g.face, g.index, 0, placed(0)), first); // kept
    EXPECT_NE(cache.Mask(g.face, g.index + 1, 0, p0), first);    // another glyph, same points
    size_t most = 0;
    for (int k = 1; k < 400; ++k)
    {
        ASSERT_NE(cache.Mask(g.face, g.index, 0, placed(k)), nullptr);
        ASSERT_LE(cache.Bytes(), kBudget);
        most = std::max(most, cache.Count());
    }
    EXPECT_LT(cache.Count(), 400u);
    EXPECT_GT(most, 10u);
    // A mask given out stays whole after the cache let it go.
    EXPECT_EQ(first->coverage.size(), static_cast<size_t>(first->width * first->height));
    EXPECT_NE(cache.Mask(g.face, g.index, 0, placed(0)), first); // rendered anew, same pixels
    EXPECT_EQ(cache.Mask(g.face, g.index, 0, placed(0))->coverage, first->coverage);
    cache.Clear();
    EXPECT_EQ(cache.Bytes(), 0u);

    CPlacedGlyph huge;
    ASSERT_TRUE(CGlyphCache::Place(outline, QTransform(em * 10, 0, 0, em * 10, 0, 0), 29000, huge));
    EXPECT_EQ(cache.Mask(g.face, g.index, 0, huge), nullptr); // drawn from its outline each time
}

// The UI thread and a drawing thread paint captions at once, antialiased
// and in whole pixels (the cache is shared); each gets what it gets alone.
// Run under ThreadSanitizer too.
TEST(GlyphCache, TwoThreadsDrawTextAtOnce)
{
    const CString text = Utf8ToCp932("工程管理表の作成 Draft 12");
    auto paint = [&](int seed) {
        QImage img = Canvas();
        CRasterDevice device(&img);
        CDCState st;
        for (int round = 0; round < 30; ++round)
        {
            auto font = CRealFont::Get(Font(round % 2 ? kGothic : "Arial", -10 - (round + seed) % 9));
            Line line = Layout(*font, text);
            QTransform t = QTransform::fromTranslate(3 + ((round * 13 + seed) % 64) / 64.0, 12 + (round * 5) % 130);
            device.DrawText(AsGlyphs(*font, line, t, round % 3 != 0), st);
        }
        return img;
    };
    QImage alone0 = paint(0), alone1 = paint(1);
    CGlyphCache::Instance().Clear();
    QImage shared0, shared1;
    std::thread drawing([&] { shared1 = paint(1); });
    shared0 = paint(0);
    drawing.join();
    EXPECT_EQ(Differing(alone0, shared0), 0);
    EXPECT_EQ(Differing(alone1, shared1), 0);

    // A small cache that both threads keep filling past its budget, so that
    // masks go while the other thread holds them.
    auto font = CRealFont::Get(Font(kGothic, -20));
    CDeviceGlyph g;
    ASSERT_TRUE(font->CharGlyph(0x8AC7, 0, QTransform(), g));
    const COutlineElements& outline = g.face->OutlineElements(g.index, 0);
    const double em = 20.0 / g.face->UnitsPerEm();
    CGlyphCache small(16 * 1024);
    auto fill = [&](int seed, std::vector<std::vector<unsigned char>>& out) {
        for (int k = 0; k < 300; ++k)
        {
            CPlacedGlyph p;
            CGlyphCache::Place(outline, QTransform(em, 0, 0, em, 4 + ((k * 7 + seed) % 64) / 64.0, 4 + (k % 5) / 64.0),
                               29000, p);
            auto mask = small.Mask(g.face, g.index, 0, p);
            out.push_back(mask != nullptr ? mask->coverage : std::vector<unsigned char>());
        }
    };
    std::vector<std::vector<unsigned char>> ref0, ref1, got0, got1;
    fill(0, ref0);
    fill(1, ref1);
    small.Clear();
    std::thread other([&] { fill(1, got1); });
    fill(0, got0);
    other.join();
    EXPECT_EQ(got0, ref0);
    EXPECT_EQ(got1, ref1);
    EXPECT_LE(small.Bytes(), 16u * 1024);
}

namespace
{

// The caption as text shown on the screen takes it.
CDeviceText AsShown(const CRealFont& font, const Line& line, const QTransform& t, bool antialias)
{
    CDeviceText text = AsGlyphs(font, line, t, antialias);
    text.shown = true;
    return text;
}

// Pen positions brought closer, so that neighbouring glyphs overlap.
Line Squeezed(Line line, double factor)
{
    for (auto& c : line.chars)
        c.second *= factor;
    return line;
}

// How many of the caption's glyphs and bars reach each pixel of the canvas
// with their cells.
std::vector<int> CellsReached(const CDeviceText& text, const QSize& size)
{
    std::vector<int> reach(static_cast<size_t>(size.width() * size.height()), 0);
    auto add = [&](const CPlacedGlyph& p) {
        for (int y = std::max(p.top, 0); y <= std::min(p.bottom, size.height() - 1); ++y)
            for (int x = std::max(p.left, 0); x <= std::min(p.right, size.width() - 1); ++x)
                ++reach[static_cast<size_t>(y * size.width() + x)];
    };
    CPlacedGlyph p;
    for (const CDeviceGlyph& g : text.glyphs)
    {
        EXPECT_TRUE(CGlyphCache::Place(g.face->OutlineElements(g.index, g.embolden), g.toDevice, 29000, p));
        add(p);
    }
    if (!text.path.isEmpty())
    {
        EXPECT_TRUE(CGlyphCache::Place(text.path, QTransform(), 29000, p));
        add(p);
    }
    return reach;
}

QImage DrawOnWhite(const CDeviceText& text)
{
    QImage img(220, 160, QImage::Format_RGB32);
    img.fill(Qt::white);
    CRasterDevice device(&img);
    device.DrawText(text, CDCState());
    return img;
}

} // namespace

// On the screen each glyph blends its own coverage over what lies below:
// where one glyph alone reaches, the pixels are those of the exact fill;
// nothing is drawn beyond the glyphs' cells; where glyphs overlap, each
// still shows its ink. Whole pixels take their own path as elsewhere.
TEST(GlyphCache, ShownTextBlendsEachGlyphOnItsOwn)
{
    const std::vector<Clip> clips = Clips();
    const QImage canvas = Canvas();
    std::mt19937_64 rng(29);
    std::uniform_real_distribution<double> frac(0, 1);
    const int heights[] = {-12, -21, -48, -190};
    const double angles[] = {0, 90, 30};
    int cases = 0;
    long overlapped = 0;
    for (const Face& f : kFaces)
        for (int height : heights)
        {
            auto font = CRealFont::Get(Font(f.face, height, f.weight, f.italic, f.bars));
            for (double angle : angles)
                for (double squeeze : {1.0, 0.45})
                {
                    const Clip& clip = clips[static_cast<size_t>(cases) % clips.size()];
                    const char* caption = kTexts[static_cast<size_t>(cases) % std::size(kTexts)];
                    ++cases;
                    SCOPED_TRACE(std::string(f.name) + ", height " + std::to_string(height) + ", angle " +
                                 std::to_string(angle) + ", squeezed " + std::to_string(squeeze) + ", clip " +
                                 clip.name);
                    const Line line = Squeezed(Layout(*font, Utf8ToCp932(caption)), squeeze);
                    // Sub-pixel origins of their own: no glyph comes from a
                    // mask kept for another place.
                    const QTransform t = QTransform::fromTranslate(0, font->Metrics().tmAscent) * Turn(angle) *
                                         QTransform::fromTranslate(15 + 140 * frac(rng), 15 + 110 * frac(rng));
                    CDCState st;
                    st.hasClip = clip.has;
                    st.clip = clip.region;
                    const QImage exact = Draw(AsGlyphs(*font, line, t, true), st);
                    const CDeviceText text = AsShown(*font, line, t, true);
                    const QImage shown = Draw(text, st);
                    const std::vector<int> reach = CellsReached(text, shown.size());
                    for (int y = 0; y < shown.height(); ++y)
                        for (int x = 0; x < shown.width(); ++x)
                        {
                            const int n = reach[static_cast<size_t>(y * shown.width() + x)];
                            overlapped += n > 1 ? 1 : 0;
                            if (n == 0)
                            {
                                ASSERT_EQ(shown.pixel(x, y), canvas.pixel(x, y)) << x << ", " << y;
                            }
                            else if (n == 1)
                            {
                                ASSERT_EQ(shown.pixel(x, y), exact.pixel(x, y)) << x << ", " << y;
                            }
                        }
                    if (squeeze != 1.0 && height > -100)
                    {
                        // Every glyph's solid ink is there, whatever lies over it.
                        const QRgb ink = qRgb(20, 40, 160);
                        for (const CDeviceGlyph& g : text.glyphs)
                        {
                            CDeviceText alone = text;
                            alone.glyphs.assign(1, g);
                            alone.path = QPainterPath();
                            const QImage one = Draw(alone, st);
                            for (int y = 0; y < one.height(); ++y)
                                for (int x = 0; x < one.width(); ++x)
                                    if ((one.pixel(x, y) & 0xFFFFFFu) == (ink & 0xFFFFFFu))
                                    {
                                        ASSERT_EQ(shown.pixel(x, y) & 0xFFFFFFu, ink & 0xFFFFFFu) << x << ", " << y;
                                    }
                        }
                    }
                    if (cases % 3 == 0)
                    {
                        // Whole pixels draw as they do off the screen.
                        ASSERT_EQ(Differing(Draw(AsGlyphs(*font, line, t, false), st),
                                            Draw(AsShown(*font, line, t, false), st)),
                                  0);
                    }
                }
        }
    EXPECT_GT(overlapped, 10000) << "the squeezed captions overlap";
}

// A caption shown again whole pixels away (a page scrolled, composed anew)
// draws the same pixels there, partly off the surface on either side.
TEST(GlyphCache, ShownTextMovedByWholePixelsDrawsAlike)
{
    auto font = CRealFont::Get(Font(kPMincho, -16));
    const Line line = Layout(*font, Utf8ToCp932("永遠の設計、Wave 永遠"));
    const struct
    {
        double x, y; // where first drawn
        int dx, dy;  // the move
    } moves[] = {{-17.3, -5.6, 40, 30}, {40.3, 30.4, -57, -35}, {3.7, 60.1, 11, -70}, {0.5, 0.25, 0, 100}};
    for (const auto& m : moves)
    {
        SCOPED_TRACE(testing::Message() << m.x << ", " << m.y << " moved by " << m.dx << ", " << m.dy);
        const QTransform t = QTransform::fromTranslate(m.x, m.y + font->Metrics().tmAscent);
        const QImage first = DrawOnWhite(AsShown(*font, line, t, true));
        const QImage moved = DrawOnWhite(AsShown(*font, line, t * QTransform::fromTranslate(m.dx, m.dy), true));
        int inked = 0;
        for (int y = 0; y < first.height(); ++y)
            for (int x = 0; x < first.width(); ++x)
            {
                if (!moved.rect().contains(x + m.dx, y + m.dy))
                    continue;
                ASSERT_EQ(first.pixel(x, y), moved.pixel(x + m.dx, y + m.dy)) << x << ", " << y;
                inked += first.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
            }
        EXPECT_GT(inked, 20);
    }
}

} // namespace glyph_cache_test
