// Figure texts: inside the text rectangle of a rectangle or ellipse and along
// the axis of a line or relation symbol, as golden images in ASCII and in
// Japanese; the spanning alignments, the text between line ends, the kinds
// and flags that leave the text out, and the clipped second pass.
#include "tests/model/render/GoldenImages.h"
#include "tests/model/render/RenderTestSupport.h"
#include "tests/support/Japanese.h"
#include "tests/support/Metafiles.h"
#include "tests/support/TextFixture.h"

#include "foundation/draw/ToolGeometry.h"
#include "foundation/textlayout/FontContext.h"
#include "foundation/textlayout/TextDraw.h"
#include "framework/gdi/GdiObject.h"

#include <cstring>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace figure_text_test
{

using namespace ElementKind;

namespace
{

constexpr COLORREF kInk = RGB(0, 0, 128);
constexpr COLORREF kFill = RGB(255, 230, 150);
constexpr COLORREF kText = RGB(200, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// The element's drawing style set in the bundled fixed-metric face
// (FontSize 134: 20 pixels high at 100 %, single-byte letters 10 wide,
// double-byte ones 20), with the text and its colour.
void SetFigureText(COlvoObject& e, const char* pszText, COLORREF color = kText, int alignHorz = 1, int alignVert = 1)
{
    const StyleData face = TestStyle();
    StyleData& s = e.m_ObjectData.DiagramStyle;
    s.Japan = face.Japan;
    s.AlNum = face.AlNum;
    s.FontSize = face.FontSize;
    s.TextColor = color;
    s.BackColor = CLR_NONE;
    s.AlignHorz = alignHorz;
    s.AlignVert = alignVert;
    e.SetText(pszText);
}

// A figure over rc whose text box (at 100 %) is w x h about its centre.
std::unique_ptr<COlvoObject> MakeTextFigure(int nKind, RECT rc, const char* pszText, int w, int h)
{
    auto e = MakeFigure(nKind, rc, kInk, kFill, 2);
    e->m_ObjectData.Property.Figure.TextWidth = w;
    e->m_ObjectData.Property.Figure.TextHeight = h;
    SetFigureText(*e, pszText);
    return e;
}

// A line (or relation symbol) from a to b whose text runs along it.
std::unique_ptr<COlvoObject> MakeAxisText(int nKind, POINT a, POINT b, const char* pszText, int ends = 3)
{
    auto e = MakeFigure(nKind, RECT{a.x, a.y, b.x, b.y}, kInk, nKind == Line ? CLR_NONE : kFill, 2);
    FigureProperty& f = e->m_ObjectData.Property.Figure;
    if (nKind == Line)
    {
        f.Brush = 1; // arrowheads
        f.Width = ends;
    }
    else
        f.Width = 300; // band thickness in tenths
    f.EditMode = 1;
    SetFigureText(*e, pszText);
    return e;
}

const CString kJapanese = J("日本語テキスト");

class FigureText : public ::testing::Test
{
protected:
    FigureText()
    {
        RegisterKindPainters();
        RegisterFigureText();
    }
    StandInPainters m_clear; // empties the table afterwards
};

TEST_F(FigureText, GoldenImages)
{
    const SIZE page{200, 140};
    const char* jp = kJapanese;
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<COlvoObject>()> make;
    } cases[] = {
        {"rectangle-ascii",
         [] {
             return MakeTextFigure(Rectangle, RECT{20, 30, 180, 110}, "Figure text", 140, 60);
         }},
        {"rectangle-japanese",
         [&] {
             return MakeTextFigure(Rectangle, RECT{20, 30, 180, 110}, jp, 140, 60);
         }},
        {"rectangle-two-lines",
         [] {
             return MakeTextFigure(Rectangle, RECT{20, 30, 180, 110}, "Two\r\nlines", 140, 60);
         }},
        {"ellipse-ascii",
         [] {
             return MakeTextFigure(Ellipse, RECT{20, 20, 180, 120}, "Ellipse", 120, 40);
         }},
        {"ellipse-japanese",
         [&] {
             return MakeTextFigure(Ellipse, RECT{20, 20, 180, 120}, jp, 140, 40);
         }},
        {"line-horizontal",
         [] {
             return MakeAxisText(Line, POINT{20, 70}, POINT{180, 70}, "Along");
         }},
        {"line-slanted",
         [&] {
             return MakeAxisText(Line, POINT{20, 120}, POINT{180, 20}, jp);
         }},
        {"line-vertical",
         [] {
             return MakeAxisText(Line, POINT{100, 10}, POINT{100, 130}, "Down");
         }},
        {"relation-horizontal",
         [&] {
             return MakeAxisText(CauseEffect, POINT{20, 70}, POINT{180, 70}, J("縦横文書").GetString());
         }},
        {"relation-slanted",
         [] {
             return MakeAxisText(CauseEffect, POINT{30, 110}, POINT{170, 30}, "Cause");
         }},
        {"relation-vertical",
         [] {
             return MakeAxisText(Opposition, POINT{100, 10}, POINT{100, 130}, "Both");
         }},
    };
    for (const Case& c : cases)
        ExpectGoldenShape("figure-text", c.name, page, c.make);
}

// The text belongs to the contents: without them, and for an empty text,
// the shape alone is drawn.
TEST_F(FigureText, OnlyWithContentsAndAText)
{
    const RECT box{10, 10, 110, 60};
    auto shapeOnly = [&](bool bContents, const char* pszText) {
        auto e = MakeTextFigure(Rectangle, box, pszText, 80, 30);
        RasterFixture fx(120, 70);
        e->Draw(&fx.dc, 100, DrawModeColor, bContents, nullptr, nullptr);
        return fx.Count(kText, 120, 70);
    };
    EXPECT_GT(shapeOnly(true, "Text"), 0);
    EXPECT_EQ(shapeOnly(false, "Text"), 0);
    EXPECT_EQ(shapeOnly(true, ""), 0);
}

// Inside the figure the text is laid into the text rectangle; the spanning
// alignment 3 takes the figure's whole height (less 1 at the top and 2 at
// the bottom) or width (from 2 past its left).
TEST_F(FigureText, SpanningAlignmentsTakeTheFiguresExtent)
{
    struct Case
    {
        const char* name;
        int alignHorz, alignVert;
    } cases[] = {{"centred", 1, 1}, {"whole-height", 1, 3}, {"whole-width", 3, 0}, {"both", 3, 3}};
    const RECT box{20, 10, 180, 110};
    for (int zoom : {50, 100, 200})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(zoom));
            auto e = MakeTextFigure(Rectangle, box, "AB CD\r\nEF", 60, 30);
            SetFigureText(*e, "AB CD\r\nEF", kText, c.alignHorz, c.alignVert);
            const int w = 200 * zoom / 100, h = 120 * zoom / 100;
            RasterFixture drawn(w, h);
            e->DrawTextInFigure(&drawn.dc, zoom, DrawModeColor);

            CRect expected = e->GetTextRect(zoom);
            const CRect whole = ScaleRect(box, zoom);
            if (c.alignVert == 3)
            {
                expected.top = whole.top + 1;
                expected.bottom = whole.bottom - 2;
            }
            if (c.alignHorz == 3)
            {
                expected.left = whole.left + 2;
                expected.right = whole.right;
            }
            RasterFixture reference(w, h);
            CFontContext* pContext = e->GetFontContext(&reference.dc, zoom, DrawModeColor);
            ASSERT_NE(pContext, nullptr);
            reference.dc.SetBkMode(TRANSPARENT);
            CSize size;
            DrawTextInRect(&size, &reference.dc, pContext, expected, "AB CD\r\nEF", c.alignHorz, c.alignVert, true);
            COlvoObject::ReleaseFontContext(pContext);
            EXPECT_GT(drawn.Count(kText, w, h), 0);
            EXPECT_EQ(DifferingPixels(drawn, reference), 0);
        }
}

// The leftmost and rightmost text pixel columns.
std::pair<int, int> InkColumns(const RasterFixture& fx, COLORREF ink)
{
    int left = fx.w, right = -1;
    for (int y = 0; y < fx.h; ++y)
        for (int x = 0; x < fx.w; ++x)
            if (fx.At(x, y) == ink)
            {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return {left, right};
}

// An arrow line's text is centred between its arrowheads: each end with a
// line end moves the axis by the line-end size (11 for a 1-pixel line).
TEST_F(FigureText, AxisTextSitsBetweenTheLineEnds)
{
    const int size = 11;
    struct Case
    {
        const char* name;
        int ends;
        int shift2; // twice the centre's shift
    } cases[] = {{"no ends", 0, 0}, {"start", 1, size}, {"end", 2, -size}, {"both", 3, 0}};
    auto centre2 = [](int ends, int zoom) {
        auto e = MakeAxisText(Line, POINT{20, 40}, POINT{220, 40}, "MID", ends);
        e->m_ObjectData.DiagramStyle.Width = 1;
        e->m_ObjectData.DiagramStyle.Foreground = CLR_NONE; // the text alone
        RasterFixture fx(240 * zoom / 100, 80 * zoom / 100);
        e->Draw(&fx.dc, zoom, DrawModeColor, true, nullptr, nullptr);
        const auto [l, r] = InkColumns(fx, kText);
        EXPECT_LE(l, r);
        return l + r;
    };
    for (int zoom : {100, 200})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(zoom));
            EXPECT_NEAR(centre2(c.ends, zoom) - centre2(0, zoom), c.shift2 * zoom / 100, 2);
        }
}

// File icons and macro buttons leave their text out under their flags; no
// other kind does.
TEST_F(FigureText, FlagsLeaveOutTheTextOfTheirKindOnly)
{
    struct Case
    {
        const char* name;
        int kind;
        DWORD flags;
        bool drawn;
    } cases[] = {
        {"file icon", FileIcon, DrawFlag::NoFileIconText, false},
        {"file icon, other flag", FileIcon, DrawFlag::NoMacroButtonText, true},
        {"macro button", MacroButton, DrawFlag::NoMacroButtonText, false},
        {"macro button, other flag", MacroButton, DrawFlag::NoFileIconText, true},
        {"rectangle", Rectangle, DrawFlag::NoFileIconText | DrawFlag::NoMacroButtonText, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto e = MakeTextFigure(c.kind, RECT{10, 10, 150, 70}, "Label", 100, 30);
        RasterFixture fx(160, 80);
        e->DrawFigureText(&fx.dc, 100, c.flags);
        EXPECT_EQ(fx.Count(kText, 160, 80) > 0, c.drawn);
    }
}

// A macro button's text stays 3 pixels inside its rectangle: spread over
// the whole width (from 2 past the left edge) it would reach the frame.
TEST_F(FigureText, MacroButtonTextIsClippedInsideItsFrame)
{
    auto e = MakeTextFigure(MacroButton, RECT{20, 20, 60, 50}, "MACRO", 0, 0);
    SetFigureText(*e, "MACRO", kText, 3, 1);
    RasterFixture fx(120, 80);
    e->DrawFigureText(&fx.dc, 100, DrawModeColor);
    const auto [l, r] = InkColumns(fx, kText);
    ASSERT_LE(l, r);
    EXPECT_GE(l, 23);
    EXPECT_EQ(r, 56);
    // The clip is given back.
    CRect clip;
    fx.dc.GetClipBox(&clip);
    EXPECT_EQ(clip, CRect(0, 0, 120, 80));

    // Another kind spread the same way reaches further.
    auto box = MakeTextFigure(Rectangle, RECT{20, 20, 60, 50}, "MACRO", 0, 0);
    SetFigureText(*box, "MACRO", kText, 3, 1);
    RasterFixture open(120, 80);
    box->DrawFigureText(&open.dc, 100, DrawModeColor);
    EXPECT_GT(InkColumns(open, kText).second, 56);
}

// The types of the records of an enhanced metafile, in order.
std::vector<DWORD> RecordTypes(HENHMETAFILE h)
{
    const std::vector<BYTE> bits = EmfBits(h);
    std::vector<DWORD> types;
    for (size_t at = 0; at + 8 <= bits.size();)
    {
        DWORD type, size;
        std::memcpy(&type, &bits[at], 4);
        std::memcpy(&size, &bits[at + 4], 4);
        if (size < 8)
            break;
        types.push_back(type);
        at += size;
    }
    return types;
}

// A text without colour (only its edge shows) is drawn a second time
// clipped to the figure's outline when flag 0x10 asks for it; a coloured
// text, or one without the flag, is drawn once.
TEST_F(FigureText, ColourlessTextIsDrawnAgainInsideTheOutline)
{
    constexpr DWORD kTextRecord = 84; // ExtTextOutW
    constexpr DWORD kClipRecord = 75; // ExtSelectClipRgn
    struct Case
    {
        const char* name;
        COLORREF color;
        DWORD flags;
        int passes;
    } cases[] = {
        {"no colour, flag", CLR_NONE, DrawFlag::ClippedFigureText, 2},
        {"no colour, no flag", CLR_NONE, 0, 1},
        {"colour, flag", RGB(0, 0, 0), DrawFlag::ClippedFigureText, 1},
        {"grey mode maps none to none", CLR_NONE, DrawFlag::ClippedFigureText | DrawModeGray, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto e = MakeTextFigure(Ellipse, RECT{20, 20, 100, 60}, "Outlined text", 200, 30);
        e->m_ObjectData.DiagramStyle.TextColor = c.color;
        e->m_ObjectData.DiagramStyle.Effect = 0x10; // edged in BackColor
        e->m_ObjectData.DiagramStyle.BackColor = RGB(0, 0, 255);
        HENHMETAFILE h = RecordMetafile([&](CDC& dc) {
            dc.SetWindowOrg(10, 5);
            e->DrawFigureText(&dc, 100, c.flags);
        });
        ASSERT_NE(h, nullptr);
        const std::vector<DWORD> types = RecordTypes(h);
        DeleteEnhMetaFile(h);
        const auto texts = std::count(types.begin(), types.end(), kTextRecord);
        const auto clip = std::find(types.begin(), types.end(), kClipRecord);
        if (c.passes == 1)
        {
            EXPECT_GT(texts, 0);
            EXPECT_EQ(clip, types.end());
            continue;
        }
        ASSERT_NE(clip, types.end());
        const auto before = std::count(types.begin(), clip, kTextRecord);
        EXPECT_GT(before, 0);
        EXPECT_EQ(texts, 2 * before);
    }
}

// The second pass draws only inside the outline, placed through the
// window origin, and the target's clip is given back: with the target
// clipped to nothing the first pass leaves no trace and only the second
// shows.
TEST_F(FigureText, SecondPassStaysInsideTheOutline)
{
    constexpr COLORREF kEdge = RGB(0, 0, 255);
    auto e = MakeTextFigure(Ellipse, RECT{40, 30, 120, 70}, "Outlined text", 200, 30);
    e->m_ObjectData.DiagramStyle.TextColor = CLR_NONE;
    e->m_ObjectData.DiagramStyle.Effect = 0x10;
    e->m_ObjectData.DiagramStyle.BackColor = kEdge;
    std::unique_ptr<CRgn> outline(e->CreateOutlineRegion(100, 0, false));
    ASSERT_NE(outline, nullptr);

    RasterFixture fx(200, 100);
    fx.dc.SetWindowOrg(20, 10);
    CRgn nothing;
    nothing.CreateRectRgn(0, 0, 0, 0);
    fx.dc.SelectClipRgn(&nothing);
    e->DrawFigureText(&fx.dc, 100, DrawFlag::ClippedFigureText);

    int inside = 0;
    for (int y = 0; y < fx.h; ++y)
        for (int x = 0; x < fx.w; ++x)
            if (fx.At(x, y) == kEdge)
            {
                ++inside;
                EXPECT_TRUE(outline->PtInRegion(x + 20, y + 10)) << x << ", " << y;
            }
    EXPECT_GT(inside, 0);
    CRect clip;
    EXPECT_EQ(fx.dc.GetClipBox(&clip), NULLREGION);
    EXPECT_EQ(fx.dc.GetWindowOrg(), CPoint(20, 10));

    // Unclipped, the edge of the text wider than the ellipse runs outside it.
    RasterFixture open(200, 100);
    open.dc.SetWindowOrg(20, 10);
    e->DrawFigureText(&open.dc, 100, DrawFlag::ClippedFigureText);
    int outside = 0;
    for (int y = 0; y < open.h; ++y)
        for (int x = 0; x < open.w; ++x)
            if (open.At(x, y) == kEdge && !outline->PtInRegion(x + 20, y + 10))
                ++outside;
    EXPECT_GT(outside, 0);
}

} // namespace

} // namespace figure_text_test
