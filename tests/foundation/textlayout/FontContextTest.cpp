/*
 * Builds CFontContext objects from styles on a small canvas and checks the fonts, metrics, colours
 * and effects they derive. Later tests put contexts into the shared table, where ShareFontContext
 * may answer with an equal context already held, so callers go on with the returned pointer and
 * give it back through ReleaseFontContext. The last tests compare contexts built from kept fonts
 * with ones built after CRealFont::ReleaseKept, on one thread and on several.
 */
#include "foundation/textlayout/FontContext.h"
#include "foundation/device/ColorUtil.h"
#include "foundation/draw/DrawingUtil.h"
#include "foundation/textlayout/TextDraw.h"
#include "foundation/textlayout/TextMeasure.h"
#include "framework/core/CodePage.h"
#include "framework/core/Exceptions.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/RealFont.h"
#include "tests/support/GuiApp.h"
#include "tests/support/TextFixture.h"

#include <QPrinter>
#include <atomic>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <thread>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace font_context_test
{

namespace
{

// Reads the description back from the font the context really built, so the tests see the result
// of scaling and face choice and not the style's wishes.
LOGFONT MainLogFont(const CFontContext& c)
{
    LOGFONT lf{};
    c.m_pMainFont->GetLogFont(&lf);
    return lf;
}

} // namespace

// A letter spacing read from a file may be any number: scaled by the zoom
// it is kept within what a line of text can add up without overflowing.
TEST(FontContextTest, StoredLetterSpacingScalesWithoutOverflow)
{
    TextCanvas canvas(10, 10);
    // Results are held within -32767 to 32767: 30000 at 150 % would be 45000 and becomes 32767.
    // Some of the stored values leave the int range once multiplied by the zoom, yet must end at
    // the limit of their own sign and not wrap round. Fractions are cut: 7 at 150 % is 10.5 and
    // gives 10.
    const struct
    {
        LONG stored;
        int zoom;
        int expected;
    } cases[] = {
        {-2130706688, 100, -32767}, {-2130706688, 150, -32767}, {2000000000, 200, 32767},
        {30000, 100, 30000},        {30000, 150, 32767},        {7, 150, 10},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored);
        StyleData s = TestStyle();
        s.FontSpace = c.stored;
        // After the style come the zoom in percent, anti-aliasing, the switch that leaves out the
        // Latin font, the escapement in tenths of a degree and the direction.
        CFontContext context(&canvas.dc, &s, c.zoom, true, false, 0, -1);
        EXPECT_EQ(context.m_nLetterSpacing, c.expected);
    }
}

TEST(FontContextTest, BuildsFontsAndMetricsFromTheStyle)
{
    TextCanvas canvas(10, 10);
    StyleData s = TestStyle();
    s.FontSpace = 3;
    s.Effect = 1 | 2; // bold, italic
    CFontContext c(&canvas.dc, &s, 150, true, false, 900, -1);
    LOGFONT lf = MainLogFont(c);
    EXPECT_EQ(lf.lfHeight, -30); // 20 at 100 %, 30 at 150 %
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfEscapement, 900);
    EXPECT_EQ(lf.lfQuality, ANTIALIASED_QUALITY);
    EXPECT_STREQ(lf.lfFaceName, "TivaneTest");
    EXPECT_EQ(c.m_nBaseHeight, 20);
    EXPECT_EQ(c.m_nLineHeight, 30);
    // The test face has an ascent of 16 at height 20, so 24 at height 30.
    EXPECT_EQ(c.m_nAscent, 24);
    EXPECT_EQ(c.m_nLetterSpacing, 4); // 3 x 150 / 100
    EXPECT_EQ(c.m_bBold, 1);
    EXPECT_EQ(c.m_bItalic, 1);
    EXPECT_EQ(c.m_nOverhang, 6);      // no overhang reported: a fifth of the height
    EXPECT_EQ(c.m_nTabWidth, 4 * 16); // 'h': (500 + 1000 / 24 for bold) x 0.03
    EXPECT_EQ(c.m_nEscapement, 900);
    EXPECT_EQ(c.m_nDirection, -1);
    // Equal face names: one font for both, deleted once.
    EXPECT_EQ(c.m_pLatinFont, c.m_pMainFont);
    // HasLatinFont tells whether there is a separate Latin font, not whether the pointer is set.
    // With equal faces the pointer is the main font, and code that deleted both would delete one
    // font twice.
    EXPECT_FALSE(c.HasLatinFont());
    // Without anti-aliasing the draft quality is asked for.
    CFontContext draft(&canvas.dc, &s, 100, false, true, 0, 1);
    EXPECT_EQ(MainLogFont(draft).lfQuality, DRAFT_QUALITY);
    // Here the pointer is null, because the fifth argument asked for no Latin font.
    EXPECT_EQ(draft.m_pLatinFont, nullptr);
}

// Main and Latin text share a line, so the line must have room for the taller of the two faces;
// taking the main font's metrics alone would cut the Latin letters.
TEST(FontContextTest, TheLargerFontSetsLineHeightAndAscent)
{
    TextCanvas canvas(10, 10);
    StyleData s = TestStyle(nullptr, "Arial");
    CFontContext c(&canvas.dc, &s, 100, false, false, 0, 1);
    ASSERT_TRUE(c.HasLatinFont());
    LOGFONT latin{};
    c.m_pLatinFont->GetLogFont(&latin);
    EXPECT_STREQ(latin.lfFaceName, "Arial");
    EXPECT_EQ(latin.lfHeight, -20);
    // Liberation Sans at 20: ascent 18, height 22; the test face: 16 and 20.
    EXPECT_EQ(c.m_nLineHeight, 22);
    EXPECT_EQ(c.m_nAscent, 18);
}

// A height of zero in a LOGFONT asks for a default size, so text scaled down to nothing would
// suddenly appear large. Both ways of building a context throw instead: a size of 10 is 1 unit at
// 100 % and half a unit at 50 %, which is cut to 0.
TEST(FontContextTest, ZeroHeightThrows)
{
    TextCanvas canvas(10, 10);
    StyleData s = TestStyle();
    s.FontSize = 10; // 1 unit high at 100 %
    CFontContext one(&canvas.dc, &s, 100, false, false, 0, 1);
    EXPECT_EQ(one.m_nBaseHeight, 1);
    EXPECT_EQ(MainLogFont(one).lfHeight, -1);
    auto e = CatchException<CUserException>([&] { CFontContext half(&canvas.dc, &s, 50, false, false, 0, 1); });
    EXPECT_NE(e, nullptr);
    CFontContext source(&canvas.dc, &s, 100, false, false, 0, 1);
    e = CatchException<CUserException>([&] { CFontContext scaled(&source, 50); });
    EXPECT_NE(e, nullptr);
}

// Without a ratio the height is negative, which in a LOGFONT means character height, and a width
// of 0 leaves the face its natural proportions. With a ratio the height is positive, meaning cell
// height, and the width is set outright: 40 x 150 / 100 = 60. For the vertical face marked by "@"
// the products are 138 and 16.68, which MulDiv rounds to 17.
TEST(FontContextTest, SetFontSizeFollowsTheWidthRatio)
{
    TextCanvas canvas(10, 10);
    struct Case
    {
        SHORT ratio;
        const char* face;
        LONG height, width;
    } cases[] = {
        {0, "TivaneTest", -40, 0},
        {150, "TivaneTest", 40, 60},
        {150, "@TivaneTest", MulDiv(40, 3450, 1000), MulDiv(40, 417, 1000)},
    };
    for (const Case& k : cases)
    {
        StyleData s = TestStyle();
        s.FontWidth = k.ratio;
        CFontContext c(&canvas.dc, &s, 100, false, true, 0, 1);
        LOGFONT lf{};
        // The face must be in place before the call: the last two rows differ in nothing else, so
        // SetFontSize picks its factors by this name and not by the style's face.
        std::strcpy(lf.lfFaceName, k.face);
        c.SetFontSize(40, lf);
        EXPECT_EQ(lf.lfHeight, k.height) << k.face << k.ratio;
        EXPECT_EQ(lf.lfWidth, k.width) << k.face << k.ratio;
    }
}

// The bits exclude one another in what they set: 0x08 fills the box and leaves both edges invalid,
// even together with 0x10. Bits 0x20 and 0x40 give the same two edge colours in opposite places,
// which turns the relief round. CLR_INVALID marks a part that is not drawn.
TEST(FontContextTest, EffectBitsChooseBoxEdgesAndShadow)
{
    TextCanvas canvas(10, 10);
    const COLORREF back = RGB(255, 128, 255);
    struct Case
    {
        DWORD effect;
        COLORREF box, edge1, edge2;
    } cases[] = {
        {0x00, CLR_INVALID, CLR_INVALID, CLR_INVALID},
        {0x08, back, CLR_INVALID, CLR_INVALID},
        {0x18, back, CLR_INVALID, CLR_INVALID}, // the box wins over the outline
        {0x10, CLR_INVALID, back, back},
        {0x20, CLR_INVALID, GetDarkEdgeColor(back), back},
        {0x40, CLR_INVALID, back, GetDarkEdgeColor(back)},
    };
    for (const Case& k : cases)
    {
        StyleData s = TestStyle();
        s.BackColor = back;
        s.Effect = k.effect;
        CFontContext c(&canvas.dc, &s, 100, false, true, 0, 1);
        EXPECT_EQ(c.m_BackColor, k.box) << k.effect;
        EXPECT_EQ(c.m_EdgeColor1, k.edge1) << k.effect;
        EXPECT_EQ(c.m_EdgeColor2, k.edge2) << k.effect;
    }
    // One style serves all the contexts that follow, and the constructor changes it: the depth of
    // 0 becomes 1 in the style itself, and the later contexts read that 1.
    StyleData s = TestStyle();
    s.Effect = 0x04;
    s.ShadowDepth = 0;
    s.ShadowColor = 1;
    s.EdgeWidth = 2;
    CFontContext c(&canvas.dc, &s, 200, false, true, 0, 1);
    EXPECT_EQ(c.m_nShadowDepth, 2);
    EXPECT_EQ(s.ShadowDepth, 1); // written back
    EXPECT_EQ(c.m_ShadowColor, GetGrayColor());
    EXPECT_EQ(c.m_nEdgeWidth, 6);
    // ShadowColor is a code and not a colour value: 1 chose grey above, 7 chooses dark grey.
    s.ShadowColor = 7;
    CFontContext dark(&canvas.dc, &s, 100, false, true, 0, 1);
    EXPECT_EQ(dark.m_ShadowColor, GetDarkGrayColor());
    EXPECT_EQ(dark.m_nShadowDepth, 2);
    s.Underline = 0x102;
    s.StrikeOut = 1;
    CFontContext decorated(&canvas.dc, &s, 100, false, true, 0, 1);
    // Fatal checks guard the pointers, since the next line reads through them. The decoration
    // carries the style's code whole, together with the text colour.
    ASSERT_NE(decorated.m_pUnderline, nullptr);
    EXPECT_EQ(*decorated.m_pUnderline, (TextDecoration{0x102, s.TextColor, 100}));
    ASSERT_NE(decorated.m_pStrikeOut, nullptr);
    EXPECT_EQ(decorated.m_pStrikeOut->Code, 1);
}

// The two styles are separate objects with equal contents, so equality has to come from values and
// not from addresses. Further down, each context differs from the first in one setting only; a
// failure then names the setting that the comparison misses.
TEST(FontContextTest, SameSettingsCompareEqual)
{
    TextCanvas canvas(10, 10);
    StyleData a = TestStyle(), b = TestStyle();
    CFontContext ca(&canvas.dc, &a, 100, false, false, 0, 1);
    CFontContext same(&canvas.dc, &b, 100, false, false, 0, 1);
    EXPECT_TRUE(ca.IsSameAs(&same));
    b.TextColor = RGB(1, 2, 3);
    CFontContext colour(&canvas.dc, &b, 100, false, false, 0, 1);
    EXPECT_FALSE(ca.IsSameAs(&colour));
    // Starts again from the plain style, or the text colour changed above would make the contexts
    // differ and hide a missing underline comparison.
    b = TestStyle();
    b.Underline = 1;
    CFontContext underlined(&canvas.dc, &b, 100, false, false, 0, 1);
    EXPECT_FALSE(ca.IsSameAs(&underlined));
    CFontContext noLatin(&canvas.dc, &a, 100, false, true, 0, 1);
    EXPECT_FALSE(ca.IsSameAs(&noLatin));
    CFontContext zoomed(&canvas.dc, &a, 120, false, false, 0, 1);
    EXPECT_FALSE(ca.IsSameAs(&zoomed));
}

TEST(FontContextTest, ContextsOfOtherSpacingOrMetricsAreNotShared)
{
    // Equal fonts and colours, but another letter spacing, line height,
    // ascent or base value: handing one out for the other would draw and
    // measure with the wrong spacing or lines.
    TextCanvas canvas(10, 10);
    StyleData s = TestStyle();
    // The base stays in the table until the end of the test, so a comparison that overlooks a
    // field would find it and hand it out.
    CFontContext* base = ShareFontContext(new CFontContext(&canvas.dc, &s, 100, false, false, 0, 1));
    // Builds a context equal to the base and then changes a single field directly, so nothing else
    // can account for the difference. The context passes to ShareFontContext; from there on only
    // the returned pointer is used and released, which leaves the table as it was for the next
    // field.
    auto differs = [&](const char* what, auto change) {
        SCOPED_TRACE(what);
        auto* other = new CFontContext(&canvas.dc, &s, 100, false, false, 0, 1);
        change(*other);
        EXPECT_FALSE(base->IsSameAs(other));
        CFontContext* shared = ShareFontContext(other);
        EXPECT_NE(shared, base);
        ReleaseFontContext(shared);
    };
    differs("letter spacing", [](CFontContext& c) { ++c.m_nLetterSpacing; });
    differs("line height", [](CFontContext& c) { ++c.m_nLineHeight; });
    differs("ascent", [](CFontContext& c) { ++c.m_nAscent; });
    differs("base height", [](CFontContext& c) { ++c.m_nBaseHeight; });
    differs("width ratio", [](CFontContext& c) { ++c.m_nWidthRatio; });
    differs("base spacing", [](CFontContext& c) { ++c.m_nBaseSpacing; });
    // From the style: a stored spacing is zoomed into the letter spacing.
    StyleData spaced = TestStyle();
    spaced.FontSpace = 5;
    CFontContext* wide = ShareFontContext(new CFontContext(&canvas.dc, &spaced, 100, false, false, 0, 1));
    EXPECT_NE(wide, base);
    EXPECT_EQ(wide->m_nLetterSpacing, 5);
    ReleaseFontContext(wide);
    ReleaseFontContext(base);
}

// The new zoom counts from the base size, not from the source's zoom: the source stands at 200 %,
// and the copy at 100 % has height 20 and letter spacing 4. Line height and ascent follow another
// rule than in a context built from a style: with the same faces at height 20 that one has 22 and
// 18, the copy 20 and 16.
TEST(FontContextTest, ScaledCopyMeasuresAtTheNewZoom)
{
    TextCanvas canvas(10, 10);
    StyleData s = TestStyle(nullptr, "Arial");
    s.FontSpace = 4;
    s.Effect = 0x04 | 0x10;
    s.ShadowDepth = 3;
    CFontContext c(&canvas.dc, &s, 200, false, false, 1800, 1);
    CFontContext copy(&c, 100);
    EXPECT_EQ(MainLogFont(copy).lfHeight, -20);
    EXPECT_EQ(MainLogFont(copy).lfEscapement, 1800);
    ASSERT_TRUE(copy.HasLatinFont());
    // Ascent of the main font plus the descent of the Latin font.
    EXPECT_EQ(copy.m_nLineHeight, 16 + 4);
    EXPECT_EQ(copy.m_nAscent, 16);
    EXPECT_EQ(copy.m_nLetterSpacing, 4);
    EXPECT_EQ(copy.m_nShadowDepth, c.m_nShadowDepth); // not rescaled
    // Effects are taken over unevenly: edges keep the width and colour of the source, while the
    // shadow colour below is reset to none although the source has the shadow bit set.
    EXPECT_EQ(copy.m_nEdgeWidth, c.m_nEdgeWidth);
    EXPECT_EQ(copy.m_EdgeColor1, c.m_EdgeColor1);
    EXPECT_EQ(copy.m_ShadowColor, CFontContext::CLR_NONE_TEXT);
    EXPECT_EQ(copy.m_nEscapement, 1800);
    // A context whose Latin font is its main font gets a Latin font of its own.
    StyleData one = TestStyle();
    CFontContext same(&canvas.dc, &one, 100, false, false, 0, 1);
    CFontContext sameCopy(&same, 100);
    EXPECT_NE(sameCopy.m_pLatinFont, nullptr);
    // The source uses one font for both roles, but the copy holds two separate objects.
    EXPECT_NE(sameCopy.m_pLatinFont, sameCopy.m_pMainFont);
}

// The function is a callback for font enumeration: a result of 0 ends the search, anything else
// goes on to the next font. A font is taken only when it is a device font, is not TrueType and has
// the wanted character set. The family must match as well, unless 0xFF is asked for; the pitch
// bits beside it are ignored, so FF_ROMAN | FIXED_PITCH still counts as FF_ROMAN.
TEST(FontContextTest, DeviceFontEnumerationTakesDeviceFontsOfTheSet)
{
    struct Case
    {
        const char* name;
        BYTE wantFamily, wantSet;
        DWORD type;
        BYTE set, pitch;
        int result;
    } cases[] = {
        {"device font of the family and set", FF_ROMAN, SHIFTJIS_CHARSET, DEVICE_FONTTYPE, SHIFTJIS_CHARSET,
         FF_ROMAN | FIXED_PITCH, 0},
        {"device TrueType font", FF_ROMAN, SHIFTJIS_CHARSET, DEVICE_FONTTYPE | TRUETYPE_FONTTYPE, SHIFTJIS_CHARSET,
         FF_ROMAN, -1},
        {"TrueType font", FF_ROMAN, SHIFTJIS_CHARSET, TRUETYPE_FONTTYPE, SHIFTJIS_CHARSET, FF_ROMAN, -1},
        {"another character set", FF_ROMAN, SHIFTJIS_CHARSET, DEVICE_FONTTYPE, ANSI_CHARSET, FF_ROMAN, -1},
        {"another family", FF_ROMAN, SHIFTJIS_CHARSET, DEVICE_FONTTYPE, SHIFTJIS_CHARSET, FF_MODERN, -1},
        {"second pass: any family", 0xFF, SHIFTJIS_CHARSET, DEVICE_FONTTYPE, SHIFTJIS_CHARSET, FF_MODERN, 0},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        // One buffer serves both ways: its first two bytes carry the wanted family and set in, and
        // a match overwrites them with the face name. It therefore needs the full size of a face
        // name.
        char key[LF_FACESIZE] = {static_cast<char>(k.wantFamily), static_cast<char>(k.wantSet)};
        LOGFONT lf{};
        lf.lfCharSet = k.set;
        lf.lfPitchAndFamily = k.pitch;
        std::strcpy(lf.lfFaceName, "Device Mincho");
        EXPECT_EQ(EnumDeviceFontProc(&lf, nullptr, k.type, reinterpret_cast<LPARAM>(key)), k.result);
        // Without a match the buffer holds no face name, so there is no text to compare.
        if (k.result == 0)
        {
            EXPECT_STREQ(key, "Device Mincho");
        }
    }
}

TEST(FontContextTest, PrintersWithoutDeviceFontsKeepTheScreenFace)
{
    EnsureGuiApp(); // printers and PDF writers need an application
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(testing::TempDir() + "fontcontext.pdf"));
    CDC dc;
    ASSERT_TRUE(dc.CreateForPrinter(&printer));
    StyleData s = TestStyle();
    s.Japan.CharSet = DEFAULT_CHARSET; // reported as another set: the fallback runs
    // Anti-aliasing is switched on below, which on a screen canvas gives ANTIALIASED_QUALITY; a
    // different value in the style shows which of the two a printer follows.
    s.Japan.Quality = PROOF_QUALITY;
    CFontContext c(&dc, &s, 100, true, false, 0, 1);
    LOGFONT lf = MainLogFont(c);
    EXPECT_STREQ(lf.lfFaceName, "TivaneTest");
    EXPECT_EQ(lf.lfQuality, PROOF_QUALITY); // printers take the style's quality
    dc.DeleteDC();
}

// Each ShareFontContext call counts as one holder, even when it answers with a context already
// there, so two calls need two releases. A different text colour is enough for an entry of its
// own.
TEST(FontContextTest, SharedTableCountsHolders)
{
    TextCanvas canvas(10, 10);
    StyleData s = TestStyle();
    CFontContext* a = ShareFontContext(new CFontContext(&canvas.dc, &s, 100, false, false, 0, 1));
    CFontContext* b = ShareFontContext(new CFontContext(&canvas.dc, &s, 100, false, false, 0, 1));
    EXPECT_EQ(a, b);
    EXPECT_EQ(GetFontContextRefCount(a), 2);
    StyleData other = TestStyle();
    other.TextColor = RGB(255, 0, 0);
    CFontContext* c = ShareFontContext(new CFontContext(&canvas.dc, &other, 100, false, false, 0, 1));
    EXPECT_NE(c, a);
    ReleaseFontContext(b);
    EXPECT_EQ(GetFontContextRefCount(a), 1);
    ReleaseFontContext(a);
    EXPECT_EQ(GetFontContextRefCount(a), 0);
    ReleaseFontContext(c);
    // A context that is not in the table is deleted at once.
    ReleaseFontContext(new CFontContext(&canvas.dc, &s, 100, false, false, 0, 1));
    ReleaseFontContext(nullptr);
}

TEST(FontContextTest, TwoThreadsShareAndMeasure)
{
    // The presentation's drawing thread and the user-interface thread take,
    // use and give back contexts of the same styles at once.
    std::atomic<int> mismatches{0};
    // Each thread draws on a canvas of its own, so only the table and the fonts behind it are
    // shared. Three colours and two anti-aliasing settings make six contexts; both threads run
    // through all six, one step apart in colour, and so keep meeting in the same entries.
    auto work = [&](int seed) {
        TextCanvas page(120, 40);
        for (int i = 0; i < 200; ++i)
        {
            StyleData s = TestStyle();
            s.TextColor = static_cast<COLORREF>((i + seed) % 3);
            s.Effect = 0x10; // outlined: several passes per text
            CFontContext* c = ShareFontContext(new CFontContext(&page.dc, &s, 100, i % 2 == 0, false, 0, 1));
            // The width is worked out from the test face at height 20: A and B take 10 each, the
            // tab leads on to the stop at 40 and the double-byte character adds 20, which makes
            // 60.
            if (MeasureText(&page.dc, c, "AB\t\x82\xa0", false).cx != 60)
                ++mismatches;
            CSize size;
            DrawTextEffects(&size, &page.dc, c, 0, 0, 120, 40, "AB\t\x82\xa0", 0, 0, false);
            ReleaseFontContext(c);
        }
    };
    std::thread t1(work, 0), t2(work, 1);
    t1.join();
    t2.join();
    EXPECT_EQ(mismatches.load(), 0);
}

// FindFont clears the whole structure and writes the name even when it finds nothing, so a caller
// must go by the result and not by the name. The character set is part of the search: an installed
// face that lacks it counts as not found.
TEST(FontContextTest, FindFontLooksUpInstalledFaces)
{
    TextCanvas canvas(10, 10);
    LOGFONT lf{};
    lf.lfHeight = 99;
    CString vertical = Utf8ToCp932("@ＭＳ 明朝");
    EXPECT_TRUE(FindFont(&canvas.dc, vertical.GetString(), &lf, SHIFTJIS_CHARSET));
    EXPECT_EQ(CString(lf.lfFaceName), vertical);
    EXPECT_EQ(lf.lfCharSet, SHIFTJIS_CHARSET);
    EXPECT_NE(lf.lfPitchAndFamily, 0);
    EXPECT_FALSE(FindFont(&canvas.dc, "@No Such Face", &lf, SHIFTJIS_CHARSET));
    EXPECT_STREQ(lf.lfFaceName, "@No Such Face");
    EXPECT_EQ(lf.lfHeight, 0);                                          // cleared
    EXPECT_FALSE(FindFont(&canvas.dc, "Arial", &lf, SHIFTJIS_CHARSET)); // not of that set
    // Long names are cut to 31 bytes without splitting a character.
    CString longName = Utf8ToCp932("あいうえおかきくけこさしすせそたちつてと");
    FindFont(&canvas.dc, longName.GetString(), &lf, SHIFTJIS_CHARSET);
    // Twenty characters of two bytes make 40, and 31 fit beside the terminator. Byte 31 would be
    // the first half of a character, so the cut falls at 30.
    EXPECT_EQ(CString(lf.lfFaceName), longName.Left(30));

    CFont font;
    LOGFONT test = TestLogFont(-20);
    font.CreateFontIndirect(&test);
    CFont* pOld = canvas.dc.SelectObject(&font);
    EXPECT_EQ(GetTextSize(&canvas.dc, CString("AB")), CSize(20, 20));
    // The old font goes back in before the local one is destroyed, since a font must not be
    // deleted while a device context has it selected.
    canvas.dc.SelectObject(pOld);
}

namespace
{

// Everything a context measures, both fonts included, and a sample text
// measured through it.
std::string DescribeContext(CDC* pDC, const CFontContext& c)
{
    // A single string lets two contexts be compared in one step and shows the differing value when
    // a test fails. The comma after a number keeps neighbours apart: 1 and 23 would otherwise read
    // like 12 and 3.
    std::string d;
    auto add = [&d](long long v) { d += std::to_string(v) + ","; };
    for (const CFont* f : {c.m_pMainFont, c.m_pLatinFont})
    {
        LOGFONT lf{};
        // A missing Latin font leaves zeros and an empty name, so its absence shows in the
        // description too.
        if (f != nullptr)
            f->GetLogFont(&lf);
        add(lf.lfHeight);
        add(lf.lfWidth);
        add(lf.lfEscapement);
        add(lf.lfWeight);
        add(lf.lfItalic);
        add(lf.lfQuality);
        d += lf.lfFaceName;
        d += ";";
    }
    for (long long v : {c.m_nLineHeight, c.m_nAscent, c.m_nLetterSpacing, int(c.m_bBold), int(c.m_bItalic),
                        c.m_nOverhang, c.m_nTabWidth, c.m_nBaseHeight, c.m_nEdgeWidth, c.m_nShadowDepth})
        add(v);
    // The sample mixes Latin letters, a tab, double-byte characters and a line break, so both
    // fonts and the tab width take part in the size.
    const CSize size = MeasureText(pDC, const_cast<CFontContext*>(&c), "Ag\t\x82\xa0\x88\xf6 W\nxy", true);
    add(size.cx);
    add(size.cy);
    return d;
}

struct RandomContext
{
    StyleData style;
    int zoom;
    bool antialias, noLatin;
    int escapement;
};

// A fixed seed gives the same list on each run, so a failing entry can be found again. Draws whose
// height would come out as zero are thrown away and drawn anew, since building a context from them
// would throw; the loop therefore counts the accepted ones.
std::vector<RandomContext> RandomContexts(unsigned seed, int count)
{
    static const char* const kFaces[] = {nullptr, "Arial", "\x82\x6c\x82\x72 \x96\xbe\x92\xa9",
                                         "@\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e", "Courier New"};
    std::mt19937 random(seed);
    auto pick = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    std::vector<RandomContext> out;
    while (static_cast<int>(out.size()) < count)
    {
        RandomContext r;
        r.style = TestStyle(kFaces[pick(0, 4)], kFaces[pick(0, 4)]);
        r.style.FontSize = static_cast<SHORT>(pick(7, 400));
        // About one style in three gets a width ratio; 0 leaves the others at their natural width
        // and takes the other branch of SetFontSize.
        r.style.FontWidth = static_cast<SHORT>(pick(0, 2) == 0 ? pick(50, 200) : 0);
        r.style.FontSpace = pick(-5, 5);
        r.style.Effect = static_cast<DWORD>(pick(0, 3)); // bold, italic
        r.style.Underline = pick(0, 1);
        r.zoom = pick(10, 400);
        r.antialias = pick(0, 1) != 0;
        r.noLatin = pick(0, 3) == 0;
        // Quarter turns: 0, 900, 1800 or 2700 tenths of a degree.
        r.escapement = pick(0, 3) * 900;
        if (CFontContext::HeightAt(r.style.FontSize, r.zoom) != 0)
            out.push_back(r);
    }
    return out;
}

// The settings come by value because the constructor may write into the style, as it does with the
// shadow depth; the caller's list stays unchanged. The context ends with the call, which leaves
// its fonts to be kept for the next one.
std::string Describe(CDC* pDC, RandomContext r)
{
    CFontContext c(pDC, &r.style, r.zoom, r.antialias, r.noLatin, r.escapement, 1);
    return DescribeContext(pDC, c);
}

} // namespace

// Fonts kept realised between contexts measure as fonts realised afresh,
// for faces, sizes, widths and styles drawn at random.
TEST(FontContextTest, KeptFontsMeasureAsFreshOnes)
{
    TextCanvas canvas(10, 10);
    for (const RandomContext& r : RandomContexts(45, 300))
    {
        // Without this the first description could already rest on fonts kept from an earlier
        // round, and the comparison would prove nothing.
        CRealFont::ReleaseKept();
        const std::string fresh = Describe(&canvas.dc, r);
        const std::string kept = Describe(&canvas.dc, r); // its fonts kept by the first
        ASSERT_EQ(kept, fresh) << r.style.Japan.Name << " " << r.style.FontSize << " " << r.zoom;
        // So does the copy at another zoom.
        RandomContext copy = r;
        CFontContext source(&canvas.dc, &copy.style, r.zoom, r.antialias, r.noLatin, r.escapement, 1);
        // At 50 % a size of 10 or a little less has no height left and the scaled copy would
        // throw, so such entries stop after the first comparison.
        if (CFontContext::HeightAt(r.style.FontSize, 50) == 0)
            continue;
        const std::string scaledFresh = DescribeContext(&canvas.dc, CFontContext(&source, 50));
        EXPECT_EQ(DescribeContext(&canvas.dc, CFontContext(&source, 50)), scaledFresh);
    }
}

// Threads building contexts of the same fonts at once, one of them letting
// the kept fonts go now and then, measure as one thread alone.
TEST(FontContextTest, KeptFontsServeSeveralThreads)
{
    const std::vector<RandomContext> contexts = RandomContexts(7, 60);
    std::vector<std::string> expected;
    {
        TextCanvas canvas(10, 10);
        for (const RandomContext& r : contexts)
        {
            // The expected texts come from a single thread with no kept fonts, before the other
            // threads start; afterwards they are only read.
            CRealFont::ReleaseKept();
            expected.push_back(Describe(&canvas.dc, r));
        }
    }
    std::atomic<int> mismatches{0};
    auto work = [&](int thread) {
        TextCanvas canvas(10, 10);
        for (int round = 0; round < 5; ++round)
            for (size_t i = 0; i < contexts.size(); ++i)
            {
                // Seven shares no factor with the 60 contexts, so a round visits each of them
                // once. The threads start 13 entries apart and meet the same contexts at different
                // moments.
                const size_t k = (i * 7 + static_cast<size_t>(thread) * 13) % contexts.size();
                // Only the first thread lets the kept fonts go, four times a round, while the
                // others may be measuring with them.
                if (thread == 0 && i % 17 == 0)
                    CRealFont::ReleaseKept();
                if (Describe(&canvas.dc, contexts[k]) != expected[k])
                    ++mismatches;
            }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(work, t);
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(mismatches.load(), 0);
}

} // namespace font_context_test
