/*
 * Checks the numbers that font selection reports for text layout: metrics, character widths, text
 * extents, the installed face chosen for a requested name, and the faces enumerated. Tests either
 * ask CRealFont::Get for a font directly or select a CFont into a device context and measure
 * through it. Expected values are exact pixel counts, so a change in rounding or face mapping
 * shows here before it shifts a layout. Strings are written in UTF-8 and converted to code page
 * 932, so lengths count bytes while widths count characters.
 */
#include "framework/gdi/RealFont.h"
#include "tests/support/Japanese.h"
#include "tests/support/TextTestSupport.h"

#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// This file's own names, apart from those of the files built with it.
namespace font_test
{

namespace
{

// A negative height asks for the em size and a positive one for the whole cell, so the default
// gives a 20 pixel em.
LOGFONT Named(const char* utf8Face, int height = -20, BYTE charSet = SHIFTJIS_CHARSET, BYTE pitch = 0)
{
    LOGFONT lf = TestLogFont(height, Utf8ToCp932(utf8Face).GetString());
    lf.lfCharSet = charSet;
    lf.lfPitchAndFamily = pitch;
    return lf;
}

} // namespace

TEST(FontTest, FixedMetricFaceGivesExactMetrics)
{
    // Inputs come first, then the results expected of them. Width 0 keeps the natural proportions;
    // 20 against a natural average of 10 doubles the advances but leaves the heights alone. In the
    // bold row the 24 pixel em gives advances of 12 and 24, each widened by 1, while the average
    // stays 12.
    struct Case
    {
        LONG height, width, weight;
        LONG tmHeight, ascent, descent, internal, ave, max, widthA, widthFull;
    } cases[] = {
        {-20, 0, 400, 20, 16, 4, 0, 10, 20, 10, 20},
        {25, 0, 400, 25, 20, 5, 0, 13, 25, 13, 25},   // cell height: here the em
        {-20, 20, 400, 20, 16, 4, 0, 20, 40, 20, 40}, // width twice the natural average
        {-24, 0, 700, 24, 19, 5, 0, 12, 25, 13, 25},  // synthetic bold widens every advance
    };
    for (const Case& c : cases)
    {
        LOGFONT lf = TestLogFont(c.height);
        lf.lfWidth = c.width;
        lf.lfWeight = c.weight;
        auto f = CRealFont::Get(lf);
        const TEXTMETRIC& tm = f->Metrics();
        SCOPED_TRACE(testing::Message() << "height " << c.height << " width " << c.width << " weight " << c.weight);
        EXPECT_EQ(f->FaceFamily(), "TivaneTest");
        EXPECT_EQ(tm.tmHeight, c.tmHeight);
        EXPECT_EQ(tm.tmAscent, c.ascent);
        EXPECT_EQ(tm.tmDescent, c.descent);
        EXPECT_EQ(tm.tmInternalLeading, c.internal);
        EXPECT_EQ(tm.tmExternalLeading, 0);
        EXPECT_EQ(tm.tmAveCharWidth, c.ave);
        EXPECT_EQ(tm.tmMaxCharWidth, c.max);
        EXPECT_EQ(tm.tmOverhang, 0);
        EXPECT_EQ(tm.tmWeight, c.weight);
        EXPECT_EQ(f->CharWidth('A'), c.widthA);
        EXPECT_EQ(f->CharWidth(0x82A0), c.widthFull); // hiragana a
    }
}

TEST(FontTest, FaceNamesMapToInstalledFaces)
{
    // The rows with an unknown or empty name show the fallback: the character set decides between
    // the Japanese and Latin faces, then pitch and family bits choose among them.
    struct Case
    {
        const char* face;
        BYTE charSet, pitch;
        const char* family;
    } cases[] = {
        {"ＭＳ ゴシック", SHIFTJIS_CHARSET, 0, "IPAGothic"},
        {"ＭＳ Ｐゴシック", SHIFTJIS_CHARSET, 0, "IPAPGothic"},
        {"ＭＳ 明朝", SHIFTJIS_CHARSET, 0, "IPAMincho"},
        {"ＭＳ Ｐ明朝", SHIFTJIS_CHARSET, 0, "IPAPMincho"},
        {"@ＭＳ 明朝", SHIFTJIS_CHARSET, 0, "IPAMincho"},
        {"Arial", ANSI_CHARSET, 0, "Liberation Sans"},
        {"Times New Roman", ANSI_CHARSET, 0, "Liberation Serif"},
        {"Courier New", ANSI_CHARSET, 0, "Liberation Mono"},
        {"No Such Face", SHIFTJIS_CHARSET, VARIABLE_PITCH | FF_ROMAN, "IPAPMincho"},
        {"No Such Face", SHIFTJIS_CHARSET, FIXED_PITCH | FF_MODERN, "IPAGothic"},
        {"No Such Face", ANSI_CHARSET, VARIABLE_PITCH | FF_ROMAN, "Liberation Serif"},
        {"", ANSI_CHARSET, FIXED_PITCH, "Liberation Mono"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.face << ", character set " << int(c.charSet) << ", pitch "
                                        << int(c.pitch));
        auto f = CRealFont::Get(Named(c.face, -20, c.charSet, c.pitch));
        EXPECT_EQ(f->FaceFamily(), c.family);
        // The @ prefix changes only the direction: the family is the one found for the name
        // without it.
        EXPECT_EQ(f->IsVertical(), c.face[0] == '@');
        EXPECT_EQ(f->Metrics().tmCharSet, c.charSet);
    }
    // Japanese metrics: IPA faces have 2048 units, ascent 1802, descent 401.
    const auto gothic = CRealFont::Get(Named("ＭＳ ゴシック"));
    const TEXTMETRIC& tm = gothic->Metrics();
    // At a 20 pixel em, 1802 * 20 / 2048 = 17.6 rounds to 18 and 401 * 20 / 2048 = 3.9 rounds to
    // 4. The cell is then 22 high, 2 more than the em, which is the internal leading.
    EXPECT_EQ(tm.tmAscent, 18);
    EXPECT_EQ(tm.tmDescent, 4);
    EXPECT_EQ(tm.tmInternalLeading, 2);
    EXPECT_EQ(tm.tmAveCharWidth, 10);
    EXPECT_EQ(tm.tmPitchAndFamily & TMPF_TRUETYPE, TMPF_TRUETYPE);
}

TEST(FontTest, LatinFacesTakeJapaneseFromTheStandIn)
{
    auto f = CRealFont::Get(Named("Arial", -20, ANSI_CHARSET));
    auto gothic = CRealFont::Get(Named("ＭＳ Ｐゴシック"));
    // Without this check the comparison below would also pass if both widths were 0.
    EXPECT_GT(f->CharWidth(0x82A0), 0);
    EXPECT_EQ(f->CharWidth(0x82A0), gothic->CharWidth(0x82A0));
    EXPECT_NE(f->CharWidth('i'), f->CharWidth('W')); // proportional Latin
}

TEST(FontTest, ExtentsCountCodePage932Characters)
{
    TextCanvas c(10, 10);
    CFont font;
    LOGFONT lf = TestLogFont(-20);
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    c.dc.SelectObject(&font);
    CString text = J("AB") + J("あ");
    // Two half-width letters and one full-width character: 10 + 10 + 20. An empty string still has
    // the height of the font.
    EXPECT_EQ(c.dc.GetTextExtent(text), CSize(40, 20));
    EXPECT_EQ(c.dc.GetTextExtent("", 0), CSize(0, 20));
    // A lead byte without its trail byte is one character.
    EXPECT_EQ(c.dc.GetTextExtent("A\x82", 2).cx, 20);
    // Character extra goes with every character, double-byte ones once.
    c.dc.SetTextCharacterExtra(3);
    // 40 plus 3 for each of three characters; counting the four bytes instead would give 52.
    EXPECT_EQ(c.dc.GetTextExtent(text).cx, 49);
    // The extra stays in the device context, so it must go back to 0 before the widths below.
    c.dc.SetTextCharacterExtra(0);
    SIZE sz{};
    EXPECT_TRUE(GetTextExtentPoint32(&c.dc, text.GetString(), text.GetLength(), &sz));
    EXPECT_EQ(sz.cx, 40);
    int widths[3] = {};
    EXPECT_TRUE(c.dc.GetCharWidth('A', 'C', widths));
    EXPECT_EQ(widths[2], 10);
    EXPECT_TRUE(c.dc.GetCharWidth(0x82A0, 0x82A0, widths));
    EXPECT_EQ(widths[0], 20);
    TEXTMETRIC tm{};
    EXPECT_TRUE(c.dc.GetTextMetrics(&tm));
    EXPECT_EQ(tm.tmHeight, 20);
    CString face;
    c.dc.GetTextFace(face);
    EXPECT_EQ(face, CString("TivaneTest"));
    // Tabs at every 8 average widths, or at given stops.
    EXPECT_EQ(c.dc.GetTabbedTextExtent("A\tB", 3, 0, nullptr).cx, 90);
    int stops[2] = {15, 50};
    // A ends at 10 and jumps to 15, B ends at 25 and jumps to 50, C ends at 60.
    EXPECT_EQ(c.dc.GetTabbedTextExtent("A\tB\tC", 5, 2, stops).cx, 60);
}

TEST(FontTest, RasterAndPdfDevicesMeasureAlike)
{
    // Declared before the writer so that it is destroyed after it, when the directory is removed.
    QTemporaryDir dir;
    QPdfWriter writer(dir.filePath("m.pdf"));
    writer.setResolution(600);
    CDC pdf;
    ASSERT_TRUE(pdf.CreateForPdf(&writer));
    TextCanvas raster(10, 10);
    const char* faces[] = {"ＭＳ ゴシック", "ＭＳ Ｐ明朝", "Arial", "@ＭＳ ゴシック", "Times New Roman"};
    CString text = J("Tivane 図表の「文字」テスト、ｶﾀｶﾅ 123");
    for (const char* face : faces)
        for (LONG height : {-13, -20, 31})
        {
            SCOPED_TRACE(std::string(face) + " " + std::to_string(height));
            LOGFONT lf = Named(face, height);
            lf.lfWeight = height == 31 ? FW_BOLD : FW_NORMAL;
            CFont f1, f2;
            f1.CreateFontIndirect(&lf);
            f2.CreateFontIndirect(&lf);
            CFont* o1 = raster.dc.SelectObject(&f1);
            CFont* o2 = pdf.SelectObject(&f2);
            // Zeroed because memcmp below compares every byte of the two structures.
            TEXTMETRIC t1{}, t2{};
            raster.dc.GetTextMetrics(&t1);
            pdf.GetTextMetrics(&t2);
            EXPECT_EQ(0, std::memcmp(&t1, &t2, sizeof(TEXTMETRIC)));
            EXPECT_EQ(raster.dc.GetTextExtent(text), pdf.GetTextExtent(text));
            // A mapping mode scales the drawing, not the logical measures.
            pdf.SetMapMode(MM_ANISOTROPIC);
            pdf.SetWindowExt(100, 100);
            pdf.SetViewportExt(625, 625);
            EXPECT_EQ(raster.dc.GetTextExtent(text), pdf.GetTextExtent(text));
            pdf.TextOut(10, 10, text);
            // The next round compares unscaled measures first, so the mapping mode is put back.
            // The old fonts are reselected before f1 and f2 are destroyed.
            pdf.SetMapMode(MM_TEXT);
            raster.dc.SelectObject(o1);
            pdf.SelectObject(o2);
        }
    // QPdfWriter completes its file only when painting ends, so the size is read after the device
    // context is gone.
    pdf.DeleteDC();
    QFile out(dir.filePath("m.pdf"));
    EXPECT_GT(out.size(), 1000);
}

TEST(FontTest, EnumeratesInstalledAndVerticalFaces)
{
    TextCanvas c(4, 4);
    struct Found
    {
        std::vector<std::string> faces;
        std::vector<DWORD> types;
        int stopAfter = 1000;
    };
    // Captures nothing, so it converts to the plain callback pointer; results travel through the
    // LPARAM. Returning 0 ends the enumeration: with stopAfter 2 the first call returns 1 and the
    // second 0.
    auto proc = [](const LOGFONT* lf, const TEXTMETRIC* tm, DWORD type, LPARAM lp) -> int {
        auto* f = reinterpret_cast<Found*>(lp);
        f->faces.push_back(U(CString(lf->lfFaceName)));
        f->types.push_back(type);
        EXPECT_GT(tm->tmHeight, 0);
        return static_cast<int>(f->faces.size()) < f->stopAfter ? 1 : 0;
    };
    // The zeroed face name is empty, which asks for every face of the character set.
    LOGFONT lf{};
    lf.lfCharSet = SHIFTJIS_CHARSET;
    Found all;
    EnumFontFamiliesEx(&c.dc, &lf, proc, reinterpret_cast<LPARAM>(&all), 0);
    auto has = [&](const char* f) { return std::find(all.faces.begin(), all.faces.end(), f) != all.faces.end(); };
    EXPECT_TRUE(has("ＭＳ ゴシック"));
    EXPECT_TRUE(has("@ＭＳ ゴシック"));
    EXPECT_TRUE(has("IPAGothic"));
    EXPECT_FALSE(has("Arial")); // a Latin face, not of this character set
    EXPECT_EQ(all.types[0], TRUETYPE_FONTTYPE);

    std::strcpy(lf.lfFaceName, Utf8ToCp932("@ＭＳ 明朝").GetString());
    Found one;
    EnumFontFamiliesEx(&c.dc, &lf, proc, reinterpret_cast<LPARAM>(&one), 0);
    // Must stop the test on failure, since faces[0] is read next.
    ASSERT_EQ(one.faces.size(), 1u);
    EXPECT_EQ(one.faces[0], "@ＭＳ 明朝");

    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfFaceName[0] = '\0';
    Found stopped;
    stopped.stopAfter = 2;
    // The enumeration returns the callback's last value, here the 0 that stopped it.
    EXPECT_EQ(EnumFontFamiliesEx(&c.dc, &lf, proc, reinterpret_cast<LPARAM>(&stopped), 0), 0);
    EXPECT_EQ(stopped.faces.size(), 2u);
}

} // namespace font_test
