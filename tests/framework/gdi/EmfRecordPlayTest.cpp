// A page drawn into the metafile context and played back must give the
// pixels of drawing it directly; the metafile's header and handles must
// hold up on their own.
#include "tests/support/GdiTestSupport.h"
#include "tests/support/Japanese.h"
#include "tests/support/Metafiles.h"

#include "framework/core/MulDiv.h"
#include "framework/gdi/EmfPlayer.h"
#include "framework/gdi/EmfRecords.h"
#include "framework/gdi/MetaFileDC.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace emf_record_play_test
{

namespace
{

constexpr int W = 160;
constexpr int H = 120;

// Every non-text primitive of the drawing layer, with pens, brushes, modes,
// mapping and clipping changing on the way.
void DrawPage(CDC& dc)
{
    CBrush bg(RGB(250, 250, 240));
    RECT all{0, 0, W, H};
    dc.FillRect(&all, &bg);

    CPen red(PS_SOLID, 1, RGB(200, 0, 0));
    CPen thick(PS_SOLID, 5, RGB(0, 0, 160));
    CPen dash(PS_DASH, 1, RGB(0, 120, 0));
    CBrush yellow(RGB(240, 220, 0));
    CBrush hatch(HS_DIAGCROSS, RGB(0, 0, 0));
    CPen* oldPen = dc.SelectObject(&red);
    CBrush* oldBrush = dc.SelectObject(&yellow);

    dc.MoveTo(2, 2);
    dc.LineTo(60, 30);
    POINT line[] = {{5, 40}, {25, 35}, {45, 50}, {70, 38}};
    dc.Polyline(line, 4);
    dc.Rectangle(70, 5, 100, 25);
    dc.SelectObject(&thick);
    dc.Ellipse(105, 5, 150, 35);
    dc.SelectObject(&dash);
    dc.SetBkColor(RGB(200, 200, 255));
    dc.RoundRect(10, 55, 60, 85, 12, 10);
    dc.SelectObject(&hatch);
    dc.SetBkMode(TRANSPARENT);
    POINT tri[] = {{70, 60}, {110, 50}, {95, 90}};
    dc.Polygon(tri, 3);
    dc.SelectObject(&yellow);
    dc.SetBkMode(OPAQUE);
    dc.SetPolyFillMode(WINDING);
    POINT two[] = {{115, 45}, {155, 45}, {155, 75}, {115, 75}, {125, 50}, {145, 50}, {145, 70}};
    INT counts[] = {4, 3};
    dc.PolyPolygon(two, counts, 2);
    dc.SelectObject(&red);
    dc.Arc(5, 90, 45, 118, 45, 100, 5, 100);
    dc.SetArcDirection(AD_CLOCKWISE);
    dc.Pie(50, 90, 80, 118, 80, 104, 65, 90);
    dc.SetArcDirection(AD_COUNTERCLOCKWISE);
    dc.Chord(85, 90, 115, 118, 115, 104, 85, 104);
    POINT bez[] = {{120, 80}, {130, 118}, {150, 80}, {158, 118}};
    dc.PolyBezier(bez, 4);
    dc.SetPixel(3, 60, RGB(255, 0, 255));
    dc.SetPixel(4, 61, RGB(0, 255, 255));

    // Raster operations, regions and a clip.
    dc.SetROP2(R2_NOT);
    dc.MoveTo(0, 88);
    dc.LineTo(W, 88);
    dc.SetROP2(R2_COPYPEN);
    CRgn rgn;
    rgn.CreateEllipticRgn(20, 20, 50, 45);
    CBrush blue(RGB(0, 0, 255));
    dc.FillRgn(&rgn, &blue);
    RECT inv{30, 60, 40, 70};
    dc.InvertRect(&inv);
    dc.PatBlt(140, 100, 15, 15, PATINVERT);

    dc.SaveDC();
    dc.IntersectClipRect(60, 0, 90, 60);
    dc.SetViewportOrg(3, 2);
    dc.Rectangle(50, 30, 100, 45);
    dc.RestoreDC(-1);

    // A DIB stretched and blitted.
    BYTE bits[4 * 4 * 4];
    for (int i = 0; i < 16; ++i)
    {
        bits[i * 4 + 0] = static_cast<BYTE>(i * 16);
        bits[i * 4 + 1] = static_cast<BYTE>(255 - i * 16);
        bits[i * 4 + 2] = static_cast<BYTE>((i % 3) * 100);
        bits[i * 4 + 3] = 0;
    }
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = 4;
    bmi.bmiHeader.biHeight = 4;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    dc.StretchDIBits(120, 30, 12, 8, 0, 0, 4, 4, bits, &bmi, DIB_RGB_COLORS, SRCCOPY);
    dc.StretchDIBits(100, 100, 4, 4, 0, 0, 4, 4, bits, &bmi, DIB_RGB_COLORS, SRCINVERT);

    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}

// Recorded with the frame of a W x H pixel page at the screen's resolution,
// or with none.
HENHMETAFILE Record(const std::function<void(CDC&)>& draw, bool bPageFrame = false)
{
    const RECT frame = ScreenPageFrame(W, H);
    return RecordMetafile(draw, bPageFrame ? &frame : nullptr);
}

} // namespace

TEST(EmfRecordPlay, PlaybackEqualsDirectDrawing)
{
    RasterFixture direct(W, H);
    DrawPage(direct.dc);

    HENHMETAFILE h = Record(DrawPage, true);
    ASSERT_NE(h, nullptr);
    ENHMETAHEADER hdr{};
    ASSERT_EQ(GetEnhMetaFileHeader(h, sizeof(hdr), &hdr), sizeof(hdr));
    // Bounds hold everything drawn (pens reach past the page).
    EXPECT_LE(hdr.rclBounds.left, 0);
    EXPECT_LE(hdr.rclBounds.top, 0);
    EXPECT_GE(hdr.rclBounds.right, W - 1);
    EXPECT_GE(hdr.rclBounds.bottom, H - 1);
    EXPECT_EQ(EnhMetaFileFrameInPixels(hdr), CRect(0, 0, W, H));
    EXPECT_EQ(hdr.nBytes, GetEnhMetaFileBits(h, 0, nullptr));
    EXPECT_GT(hdr.nHandles, 1);

    RasterFixture played(W, H, RGB(0, 0, 0));
    RECT rc{0, 0, W, H};
    ASSERT_TRUE(PlayEnhMetaFile(&played.dc, h, &rc));
    EXPECT_EQ(DifferingPixels(direct, played), 0);
    DeleteEnhMetaFile(h);
}

TEST(EmfRecordPlay, PlaybackLeavesTheContextAsItWas)
{
    HENHMETAFILE h = Record(DrawPage);
    ASSERT_NE(h, nullptr);
    RasterFixture played(W, H);
    CPen pen(PS_SOLID, 1, RGB(1, 2, 3));
    CPen* old = played.dc.SelectObject(&pen);
    played.dc.SetTextColor(RGB(9, 9, 9));
    played.dc.SetROP2(R2_XORPEN);
    RECT rc{0, 0, W, H};
    PlayEnhMetaFile(&played.dc, h, &rc);
    EXPECT_EQ(played.dc.GetCurrentPen(), &pen);
    EXPECT_EQ(played.dc.GetTextColor(), RGB(9, 9, 9));
    EXPECT_EQ(played.dc.GetROP2(), R2_XORPEN);
    played.dc.SelectObject(old);
    DeleteEnhMetaFile(h);
}

TEST(EmfRecordPlay, ScaledPlaybackFillsTheRectangle)
{
    HENHMETAFILE h = Record([](CDC& dc) {
        CBrush b(RGB(0, 0, 0));
        RECT r{0, 0, 20, 10};
        dc.FillRect(&r, &b);
    });
    ASSERT_NE(h, nullptr);
    RasterFixture played(60, 40);
    RECT rc{10, 5, 50, 25}; // twice the size
    PlayEnhMetaFile(&played.dc, h, &rc);
    EXPECT_EQ(played.Count(RGB(0, 0, 0), 60, 40), 40 * 20);
    EXPECT_EQ(played.At(10, 5), RGB(0, 0, 0));
    EXPECT_EQ(played.At(49, 24), RGB(0, 0, 0));
    EXPECT_EQ(played.At(50, 24), RGB(255, 255, 255));
    DeleteEnhMetaFile(h);
}

TEST(EmfRecordPlay, PlaybackKeepsInsideTheCallersClip)
{
    HENHMETAFILE h = Record([](CDC& dc) {
        CRgn r;
        r.CreateRectRgn(0, 0, 30, 30);
        dc.SelectClipRgn(&r); // the metafile's own clip must not widen the caller's
        CBrush b(RGB(0, 0, 0));
        RECT all{0, 0, 30, 30};
        dc.FillRect(&all, &b);
    });
    ASSERT_NE(h, nullptr);
    RasterFixture played(30, 30);
    played.dc.IntersectClipRect(0, 0, 10, 30);
    RECT rc{0, 0, 30, 30};
    PlayEnhMetaFile(&played.dc, h, &rc);
    EXPECT_EQ(played.Count(RGB(0, 0, 0), 30, 30), 10 * 30);
    DeleteEnhMetaFile(h);
}

TEST(EmfRecordPlay, FileIsWrittenAndReadBack)
{
    QTemporaryDir dir;
    QByteArray path = (dir.path() + "/page.emf").toLocal8Bit();
    CMetaFileDC mf;
    ASSERT_TRUE(mf.CreateEnhanced(nullptr, path.constData(), nullptr, "Tivane\0page\0\0"));
    mf.Rectangle(0, 0, 10, 10);
    HENHMETAFILE h = mf.CloseEnhanced();
    ASSERT_NE(h, nullptr);
    HENHMETAFILE back = GetEnhMetaFile(path.constData());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(GetEnhMetaFileBits(back, 0, nullptr), GetEnhMetaFileBits(h, 0, nullptr));
    ENHMETAHEADER hdr{};
    GetEnhMetaFileHeader(back, sizeof(hdr), &hdr);
    EXPECT_EQ(hdr.nDescription, 13u); // "Tivane", "page" and the zeros
    DeleteEnhMetaFile(back);
    DeleteEnhMetaFile(h);
}

TEST(EmfRecordPlay, MetafileContextIsKnownByItsClass)
{
    CMetaFileDC mf;
    EXPECT_TRUE(mf.IsKindOf(RUNTIME_CLASS(CMetaFileDC)));
    EXPECT_EQ(mf.CloseEnhanced(), nullptr); // never created
}

namespace
{
void DrawTextPage(CDC& dc)
{
    dc.FillSolidRect(0, 0, W, H, RGB(255, 255, 255));
    LOGFONT lf{};
    lf.lfHeight = -14;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    std::strcpy(lf.lfFaceName, "Arial");
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* old = dc.SelectObject(&font);
    dc.SetTextColor(RGB(0, 0, 128));
    dc.TextOut(5, 5, CString("Tivane"));
    RECT rc{5, 40, 150, 100};
    dc.DrawText(CString("one two three four five six seven"), &rc, DT_WORDBREAK);
    dc.SelectObject(old);
}

int CountTextRecords(HDC, HANDLETABLE*, const ENHMETARECORD* rec, int, LPARAM data)
{
    auto* counts = reinterpret_cast<int*>(data);
    counts[0] += rec->iType == Emr::EXTTEXTOUTW ? 1 : 0;
    counts[2] += rec->iType == Emr::EXTTEXTOUTA ? 1 : 0;
    counts[1] += rec->iType == Emr::POLYPOLYGON16 || rec->iType == Emr::POLYPOLYGON ? 1 : 0;
    return 1;
}
} // namespace

TEST(EmfRecordPlay, TextIsRecordedAsTextAndPlaysTheSame)
{
    RasterFixture direct(W, H);
    DrawTextPage(direct.dc);
    HENHMETAFILE h = Record(DrawTextPage, true);
    ASSERT_NE(h, nullptr);
    int counts[3] = {0, 0, 0};
    RasterFixture scratch(W, H);
    RECT rc{0, 0, W, H};
    EnumEnhMetaFile(&scratch.dc, h, CountTextRecords, reinterpret_cast<LPARAM>(counts), &rc);
    EXPECT_GE(counts[0], 3); // TextOut and the DrawText lines
    EXPECT_EQ(counts[1], 0); // no outlines
    EXPECT_EQ(counts[2], 0); // UTF-16 only
    RasterFixture played(W, H);
    PlayEnhMetaFile(&played.dc, h, &rc);
    EXPECT_EQ(DifferingPixels(direct, played), 0);
    DeleteEnhMetaFile(h);
}

namespace
{
// The string and advances of a metafile's text records of one type.
struct TextRecord
{
    std::u16string text;
    std::vector<int> dx;
};

std::vector<TextRecord> TextRecordsOf(HENHMETAFILE h, DWORD type)
{
    std::vector<TextRecord> out;
    const std::vector<BYTE> bits = EmfBits(h);
    ENHMETAHEADER hdr{};
    std::memcpy(&hdr, bits.data(), sizeof(hdr));
    for (size_t at = hdr.nSize; at + sizeof(EMR) <= bits.size();)
    {
        EMR e;
        std::memcpy(&e, bits.data() + at, sizeof(e));
        if (e.nSize < sizeof(EMR) || at + e.nSize > bits.size())
            break;
        if (e.iType == type && e.nSize >= sizeof(EMREXTTEXTOUT))
        {
            EMREXTTEXTOUT t;
            std::memcpy(&t, bits.data() + at, sizeof(t));
            TextRecord r;
            r.text.resize(t.nChars);
            std::memcpy(r.text.data(), bits.data() + at + t.offString, t.nChars * 2);
            if (t.offDx != 0)
            {
                r.dx.resize(t.nChars);
                std::memcpy(r.dx.data(), bits.data() + at + t.offDx, t.nChars * 4);
            }
            out.push_back(r);
        }
        at += e.nSize;
    }
    return out;
}
} // namespace

// Code page 932 bytes with the advances a caller gives (a double-byte
// character's advance is the sum of its two bytes' entries): the record
// holds the line in UTF-16 with one advance a character, and plays back as
// the bytes draw directly, byte strings that are no characters included.
TEST(EmfRecordPlay, JapaneseTextIsRecordedInUtf16AndPlaysTheSame)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        std::vector<int> dx; // one a byte; empty for none
        std::u16string text;
        std::vector<int> wideDx;
    };
    const std::string kanji = J("日本語 ｶﾅ abc").Str();
    const std::string broken("A\x81\x20"
                             "B\xFF\x85\x40"
                             "C\x82\0"
                             "D\x82",
                             12);
    const Case cases[] = {
        {"kanji, half-width kana and ASCII with advances",
         kanji,
         {9, 7, 10, 6, 8, 8, 5, 8, 8, 5, 9, 9, 9},
         u"日本語 ｶﾅ abc",
         {16, 16, 16, 5, 8, 8, 5, 9, 9, 9}},
        {"kana and kanji without advances", J("図形とテキスト").Str(), {}, u"図形とテキスト", {}},
        {"bytes that are no characters",
         broken,
         std::vector<int>(12, 10),
         u"A\uFFFDB\uFFFD\uFFFDC\uFFFD" + std::u16string(1, u'\0') + u"D\uFFFD",
         {10, 20, 10, 10, 20, 10, 10, 10, 10, 10}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.dx.empty() || c.dx.size() == c.bytes.size());
        auto draw = [&c](CDC& dc) {
            dc.FillSolidRect(0, 0, W, H, RGB(255, 255, 255));
            LOGFONT lf{};
            lf.lfHeight = -16;
            lf.lfCharSet = SHIFTJIS_CHARSET;
            std::strcpy(lf.lfFaceName, J("ＭＳ ゴシック").GetString());
            CFont font;
            font.CreateFontIndirect(&lf);
            CFont* old = dc.SelectObject(&font);
            std::vector<int> dx = c.dx;
            dc.ExtTextOut(4, 30, 0, nullptr, c.bytes.data(), static_cast<UINT>(c.bytes.size()),
                          dx.empty() ? nullptr : dx.data());
            dc.SelectObject(old);
        };
        RasterFixture direct(W, H);
        draw(direct.dc);
        HENHMETAFILE h = Record(draw, true);
        ASSERT_NE(h, nullptr);
        EXPECT_TRUE(TextRecordsOf(h, Emr::EXTTEXTOUTA).empty());
        const std::vector<TextRecord> texts = TextRecordsOf(h, Emr::EXTTEXTOUTW);
        ASSERT_EQ(texts.size(), 1u); // the line; the fill is no text
        EXPECT_TRUE(texts[0].text == c.text) << texts[0].text.size() << " units";
        EXPECT_EQ(texts[0].dx, c.wideDx);
        RasterFixture played(W, H);
        const RECT rc{0, 0, W, H};
        ASSERT_TRUE(PlayEnhMetaFile(&played.dc, h, &rc));
        EXPECT_GT(DifferingPixels(played.Pixels(), RasterFixture(W, H).Pixels()), 20) << "nothing drawn";
        EXPECT_EQ(DifferingPixels(direct, played), 0);
        DeleteEnhMetaFile(h);
    }
}

namespace
{
// Fills of a solid colour as a page draws them: the paper (an opaque text
// rectangle without characters), the bands of a gradient (brushes never
// selected into the context) and an edge; with bUnscaled also a region and
// a rectangle (a region and a pen's width are device pixels, which a
// mapping does not scale as playback does).
void DrawFills(CDC& dc, bool bUnscaled)
{
    dc.FillSolidRect(0, 0, W, H, RGB(255, 236, 190));
    CBrush yellow(RGB(240, 220, 0));
    CBrush* old = dc.SelectObject(&yellow);
    for (int i = 0; i < 16; ++i)
    {
        CBrush band(RGB(0, 15 * i, 200));
        const RECT r{10 + 5 * i, 10, 15 + 5 * i, 60};
        dc.FillRect(&r, &band);
    }
    CBrush red(RGB(200, 0, 0));
    const RECT edge{5, 70, 150, 110};
    dc.FrameRect(&edge, &red);
    if (bUnscaled)
    {
        CRgn rgn;
        rgn.CreateEllipticRgn(100, 10, 150, 60);
        CBrush blue(RGB(0, 0, 255));
        dc.FillRgn(&rgn, &blue);
        dc.Rectangle(20, 80, 60, 100); // with the context's own brush again
    }
    dc.FillSolidRect(70, 80, 20, 20, RGB(0, 0, 0));
    dc.SelectObject(old);
}

// What a reader that keeps to the selected objects sees of the fills:
// region records, which common readers skip or fill with whatever brush is
// selected, and polygons filled with the selected brush and no outline.
struct FillRecords
{
    std::set<DWORD> brushes, pens; // handles made as such
    DWORD selectedPen = ENHMETA_STOCK_OBJECT | BLACK_PEN;
    int regionRecords = 0;
    int outlinelessPolygons = 0;
    int emptyTexts = 0; // text records without characters
};

int ReadFillRecords(HDC, HANDLETABLE*, const ENHMETARECORD* rec, int, LPARAM data)
{
    auto* r = reinterpret_cast<FillRecords*>(data);
    auto dword = [&](size_t i) { return rec->dParm[i]; };
    switch (rec->iType)
    {
    case Emr::CREATEBRUSHINDIRECT:
    case Emr::CREATEDIBPATTERNBRUSHPT:
        r->brushes.insert(dword(0));
        break;
    case Emr::CREATEPEN:
    case Emr::EXTCREATEPEN:
        r->pens.insert(dword(0));
        break;
    case Emr::SELECTOBJECT: {
        const DWORD ih = dword(0), stock = ih & ~ENHMETA_STOCK_OBJECT;
        const bool bStock = (ih & ENHMETA_STOCK_OBJECT) != 0;
        if (r->pens.count(ih) != 0 || (bStock && stock >= WHITE_PEN && stock <= NULL_PEN))
            r->selectedPen = ih;
        break;
    }
    case Emr::DELETEOBJECT:
        r->brushes.erase(dword(0));
        r->pens.erase(dword(0));
        break;
    case Emr::FILLRGN:
    case Emr::PAINTRGN:
        ++r->regionRecords;
        break;
    case Emr::POLYGON16:
    case Emr::POLYPOLYGON16:
    case Emr::POLYGON:
    case Emr::POLYPOLYGON:
        r->outlinelessPolygons += r->selectedPen == (ENHMETA_STOCK_OBJECT | NULL_PEN) ? 1 : 0;
        break;
    case Emr::EXTTEXTOUTW: {
        EMREXTTEXTOUT t;
        std::memcpy(&t, rec, sizeof(t));
        r->emptyTexts += t.nChars == 0 ? 1 : 0;
        break;
    }
    default:
        break;
    }
    return 1;
}
} // namespace

// Other readers skip region records or fill them with the selected brush
// whatever the record names, and skip text records without characters:
// regions are written as polygons without an outline, and play here as they
// draw directly.
TEST(EmfRecordPlay, FillsAreWrittenAsEveryReaderDrawsThem)
{
    struct Case
    {
        const char* name;
        int nScale;
    };
    for (const Case& c : {Case{"as recorded", 1}, Case{"three times the size", 3}})
    {
        SCOPED_TRACE(c.name);
        const bool bUnscaled = c.nScale == 1;
        HENHMETAFILE h = Record([&](CDC& dc) { DrawFills(dc, bUnscaled); }, true);
        ASSERT_NE(h, nullptr);
        FillRecords records;
        RasterFixture scratch(W, H);
        const RECT rc{0, 0, W, H};
        EnumEnhMetaFile(&scratch.dc, h, ReadFillRecords, reinterpret_cast<LPARAM>(&records), &rc);
        EXPECT_EQ(records.regionRecords, 0);
        EXPECT_GE(records.outlinelessPolygons, 17); // the bands and the edge
        EXPECT_EQ(records.emptyTexts, 0);

        RasterFixture direct(W * c.nScale, H * c.nScale);
        direct.dc.SetMapMode(MM_ANISOTROPIC);
        direct.dc.SetWindowExt(1, 1);
        direct.dc.SetViewportExt(c.nScale, c.nScale);
        DrawFills(direct.dc, bUnscaled);
        direct.dc.SetMapMode(MM_TEXT);
        RasterFixture played(W * c.nScale, H * c.nScale, RGB(0, 0, 0));
        const RECT all{0, 0, W * c.nScale, H * c.nScale};
        ASSERT_TRUE(PlayEnhMetaFile(&played.dc, h, &all));
        EXPECT_EQ(DifferingPixels(direct, played), 0);
        DeleteEnhMetaFile(h);
    }
}

namespace
{
struct RawRecord
{
    DWORD type;
    std::vector<BYTE> bytes;
};

std::vector<RawRecord> RecordsOf(HENHMETAFILE h)
{
    std::vector<RawRecord> out;
    const std::vector<BYTE> bits = EmfBits(h);
    for (size_t at = 0; at + sizeof(EMR) <= bits.size();)
    {
        EMR e;
        std::memcpy(&e, bits.data() + at, sizeof(e));
        if (e.nSize < sizeof(EMR) || at + e.nSize > bits.size())
            break;
        out.push_back({e.iType, std::vector<BYTE>(bits.begin() + static_cast<std::ptrdiff_t>(at),
                                                  bits.begin() + static_cast<std::ptrdiff_t>(at + e.nSize))});
        at += e.nSize;
    }
    return out;
}

// A packed DIB of 8 x 8 pixels, 24 bits, bottom-up, of a tile whose pixel
// (x, y) is colours[(x + y) % n].
std::vector<BYTE> PackedTile(const std::vector<COLORREF>& colours)
{
    BITMAPINFOHEADER h{};
    h.biSize = sizeof(h);
    h.biWidth = 8;
    h.biHeight = 8;
    h.biPlanes = 1;
    h.biBitCount = 24;
    std::vector<BYTE> packed(sizeof(h));
    std::memcpy(packed.data(), &h, sizeof(h));
    for (int y = 7; y >= 0; --y)
        for (int x = 0; x < 8; ++x)
        {
            const COLORREF c = colours[static_cast<size_t>(x + y) % colours.size()];
            packed.insert(packed.end(), {GetBValue(c), GetGValue(c), GetRValue(c)});
        }
    return packed;
}
} // namespace

// A fill with a pattern brush goes as common readers take it: the brush as
// a bottom-up DIB of 1 bit with its two colours in the palette, or of 24
// bits; under each fill of a rectangle, a region or a pattern blit, the
// pattern as a picture for readers that fill nothing with a pattern brush;
// no region records. Played here the page is as drawn directly, and at any
// size the pictures lie wholly under the fills.
TEST(EmfRecordPlay, PatternFillsAreWrittenAsCommonReadersTakeThem)
{
    const std::vector<BYTE> twoColours = PackedTile({RGB(255, 0, 0), RGB(255, 255, 255)});
    const std::vector<BYTE> threeColours = PackedTile({RGB(0, 0, 255), RGB(255, 255, 255), RGB(0, 160, 0)});
    const BYTE monoBits[] = {0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};
    struct Case
    {
        const char* name;
        WORD nBits;
        std::vector<COLORREF> palette;
        std::function<bool(CBrush&, CBitmap&)> make;
    };
    const Case cases[] = {
        {"monochrome bitmap, in the context's colours",
         1,
         {RGB(0, 0, 128), RGB(255, 255, 0)},
         [&](CBrush& b, CBitmap& bm) { return bm.CreateBitmap(8, 8, 1, 1, monoBits) && b.CreatePatternBrush(&bm); }},
        {"DIB of two colours",
         1,
         {RGB(255, 0, 0), RGB(255, 255, 255)},
         [&](CBrush& b, CBitmap&) { return b.CreateDIBPatternBrush(twoColours.data(), DIB_RGB_COLORS) != FALSE; }},
        {"DIB of three colours",
         24,
         {},
         [&](CBrush& b, CBitmap&) { return b.CreateDIBPatternBrush(threeColours.data(), DIB_RGB_COLORS) != FALSE; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto draw = [&](CDC& dc) {
            CBitmap bitmap;
            CBrush brush;
            ASSERT_TRUE(c.make(brush, bitmap));
            dc.SetTextColor(RGB(0, 0, 128));
            dc.SetBkColor(RGB(255, 255, 0));
            dc.SetBrushOrg(3, 1);
            CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
            CPen* oldPen = dc.SelectObject(&pen);
            CBrush* oldBrush = dc.SelectObject(&brush);
            dc.Rectangle(10, 10, 60, 30);
            dc.SelectStockObject(NULL_PEN);
            dc.Rectangle(70, 10, 110, 30);
            CRgn rgn;
            rgn.CreateEllipticRgn(10, 40, 70, 90);
            dc.FillRgn(&rgn, &brush);
            dc.PatBlt(80, 40, 50, 30, PATCOPY);
            dc.SelectObject(oldPen);
            dc.SelectObject(oldBrush);
        };
        HENHMETAFILE h = Record(draw, true);
        ASSERT_NE(h, nullptr);
        int nBrushes = 0, nPictures = 0, nRegions = 0;
        for (const RawRecord& r : RecordsOf(h))
        {
            nRegions += r.type == Emr::FILLRGN || r.type == Emr::PAINTRGN ? 1 : 0;
            nPictures += r.type == Emr::STRETCHBLT ? 1 : 0;
            if (r.type != Emr::CREATEDIBPATTERNBRUSHPT)
                continue;
            ++nBrushes;
            EMRCREATEDIBPATTERNBRUSHPT b;
            ASSERT_GE(r.bytes.size(), sizeof(b));
            std::memcpy(&b, r.bytes.data(), sizeof(b));
            BITMAPINFOHEADER head;
            ASSERT_GE(r.bytes.size(), b.offBmi + sizeof(head));
            std::memcpy(&head, r.bytes.data() + b.offBmi, sizeof(head));
            EXPECT_GT(head.biHeight, 0); // bottom-up
            EXPECT_EQ(head.biBitCount, c.nBits);
            EXPECT_EQ(b.cbBmi, sizeof(head) + c.palette.size() * sizeof(RGBQUAD));
            std::set<COLORREF> palette;
            for (size_t i = 0; i < c.palette.size(); ++i)
            {
                RGBQUAD q;
                std::memcpy(&q, r.bytes.data() + b.offBmi + sizeof(head) + i * sizeof(q), sizeof(q));
                palette.insert(RGB(q.rgbRed, q.rgbGreen, q.rgbBlue));
            }
            EXPECT_EQ(palette, std::set<COLORREF>(c.palette.begin(), c.palette.end()));
        }
        EXPECT_GE(nBrushes, 1);
        EXPECT_EQ(nRegions, 0);
        // Both rectangles, the region's rows and the blit.
        EXPECT_GE(nPictures, 4);
        RasterFixture direct(W, H);
        draw(direct.dc);
        RasterFixture played(W, H);
        const RECT all{0, 0, W, H};
        ASSERT_TRUE(PlayEnhMetaFile(&played.dc, h, &all));
        EXPECT_EQ(DifferingPixels(direct, played), 0);
        // The same file without its pictures, three times the size.
        std::vector<BYTE> bits = EmfBits(h);
        std::vector<BYTE> without;
        for (const RawRecord& r : RecordsOf(h))
            if (r.type != Emr::STRETCHBLT)
                without.insert(without.end(), r.bytes.begin(), r.bytes.end());
        ENHMETAHEADER head;
        std::memcpy(&head, without.data(), sizeof(head));
        head.nBytes = static_cast<DWORD>(without.size());
        head.nRecords -= static_cast<DWORD>(nPictures);
        std::memcpy(without.data(), &head, sizeof(head));
        HENHMETAFILE hWithout = SetEnhMetaFileBits(static_cast<UINT>(without.size()), without.data());
        ASSERT_NE(hWithout, nullptr);
        const RECT large{0, 0, 3 * W, 3 * H};
        RasterFixture withPictures(3 * W, 3 * H), withoutPictures(3 * W, 3 * H);
        ASSERT_TRUE(PlayEnhMetaFile(&withPictures.dc, h, &large));
        ASSERT_TRUE(PlayEnhMetaFile(&withoutPictures.dc, hWithout, &large));
        EXPECT_EQ(DifferingPixels(withPictures, withoutPictures), 0);
        DeleteEnhMetaFile(hWithout);
        DeleteEnhMetaFile(h);
    }
}

// A hollow brush goes as the stock one: some readers take a hollow brush
// made in the file for the brush selected before it.
TEST(EmfRecordPlay, HollowBrushIsTheStockOne)
{
    HENHMETAFILE h = Record([](CDC& dc) {
        CBrush red(RGB(255, 0, 0));
        LOGBRUSH lb{BS_NULL, 0, 0};
        CBrush hollow;
        ASSERT_TRUE(hollow.CreateBrushIndirect(&lb));
        CBrush* old = dc.SelectObject(&red);
        dc.Rectangle(10, 10, 50, 50);
        dc.SelectObject(&hollow);
        dc.Rectangle(20, 20, 60, 60);
        dc.SelectObject(old);
    });
    ASSERT_NE(h, nullptr);
    int nHollowMade = 0, nStockHollow = 0;
    for (const RawRecord& r : RecordsOf(h))
    {
        if (r.type == Emr::CREATEBRUSHINDIRECT)
        {
            EMRCREATEBRUSHINDIRECT b;
            std::memcpy(&b, r.bytes.data(), sizeof(b));
            nHollowMade += b.lb.lbStyle == BS_NULL ? 1 : 0;
        }
        if (r.type == Emr::SELECTOBJECT)
        {
            DWORD ih;
            std::memcpy(&ih, r.bytes.data() + sizeof(EMR), sizeof(ih));
            nStockHollow += ih == (ENHMETA_STOCK_OBJECT | NULL_BRUSH) ? 1 : 0;
        }
    }
    EXPECT_EQ(nHollowMade, 0);
    EXPECT_GE(nStockHollow, 1);
    DeleteEnhMetaFile(h);
}

// Characters placed one by one along a line (letter-spaced text, as cells
// draw it) join into one text record with an advance each, so that readers
// take them for one word; text apart, or whose drawing depends on its
// advances (opaque, centred, underlined), stays as it was given. Played
// here the page is as drawn directly.
TEST(EmfRecordPlay, LetterSpacedCharactersJoinIntoOneText)
{
    LOGFONT lf{};
    lf.lfHeight = -14;
    std::strcpy(lf.lfFaceName, "Arial");
    auto draw = [&lf](CDC& dc) {
        CFont font;
        font.CreateFontIndirect(&lf);
        LOGFONT lined = lf;
        lined.lfUnderline = TRUE;
        CFont underlined;
        underlined.CreateFontIndirect(&lined);
        CFont* old = dc.SelectObject(&font);
        dc.SetBkMode(TRANSPARENT);
        int x = 10;
        for (const char* ch : {"W", "o", "r", "d"})
        {
            dc.TextOut(x, 10, ch, 1);
            x += dc.GetTextExtent(ch, 1).cx + 2; // letter spacing
        }
        dc.TextOut(x + 40, 10, "A", 1); // another word on the line
        dc.SetBkMode(OPAQUE);
        dc.TextOut(10, 40, "B", 1);
        dc.TextOut(20, 40, "C", 1);
        dc.SetBkMode(TRANSPARENT);
        dc.SelectObject(&underlined);
        dc.TextOut(10, 70, "D", 1);
        dc.TextOut(20, 70, "E", 1);
        dc.SelectObject(old);
    };
    HENHMETAFILE h = Record(draw, true);
    ASSERT_NE(h, nullptr);
    const std::vector<TextRecord> texts = TextRecordsOf(h, Emr::EXTTEXTOUTW);
    std::vector<std::u16string> strings;
    for (const TextRecord& t : texts)
        strings.push_back(t.text);
    EXPECT_EQ(strings, (std::vector<std::u16string>{u"Word", u"A", u"B", u"C", u"D", u"E"}));
    ASSERT_FALSE(texts.empty());
    ASSERT_EQ(texts[0].dx.size(), 4u);
    RasterFixture measure(W, H);
    CFont font;
    font.CreateFontIndirect(&lf);
    measure.dc.SelectObject(&font);
    EXPECT_EQ(texts[0].dx[0], measure.dc.GetTextExtent("W", 1).cx + 2);
    EXPECT_EQ(texts[0].dx[1], measure.dc.GetTextExtent("o", 1).cx + 2);
    EXPECT_TRUE(texts[1].dx.empty());
    RasterFixture direct(W, H);
    draw(direct.dc);
    RasterFixture played(W, H);
    const RECT all{0, 0, W, H};
    ASSERT_TRUE(PlayEnhMetaFile(&played.dc, h, &all));
    EXPECT_EQ(DifferingPixels(direct, played), 0);
    DeleteEnhMetaFile(h);
}

} // namespace emf_record_play_test
