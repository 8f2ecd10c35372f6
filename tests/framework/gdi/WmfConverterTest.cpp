// Windows metafiles made from recordings: played back through the
// Windows-metafile player they must give the pixels the enhanced metafile
// gives, within what the 16-bit form cannot say; the records must keep to
// the form (16-bit coordinates, the object table's lowest-free-slot rule,
// balanced saves) and hostile enhanced-metafile bytes must not be read past.
#include "tests/support/GdiTestSupport.h"
#include "tests/support/Japanese.h"
#include "tests/support/Metafiles.h"

#include "framework/gdi/EmfPlayer.h"
#include "framework/gdi/EmfRecorder.h"
#include "framework/gdi/EmfRecords.h"
#include "framework/gdi/MetaFileDC.h"
#include "framework/gdi/WmfConverter.h"
#include "framework/gdi/WmfPlayer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

// This file's own names, apart from those of the files built with it.
namespace wmf_converter_test
{

namespace
{

// The recording frame, the converter's window and the playback surface share this one size, so a
// drawing unit stays a pixel and pictures can be compared without scaling. Drawings use
// coordinates that fit the page.
constexpr int W = 160;
constexpr int H = 120;

// Values of the function word at byte 4 of a record, by which the tests pick out the records they
// look at.
constexpr WORD kSaveDC = 0x001E;
constexpr WORD kRestoreDC = 0x0127;
constexpr WORD kSelectObject = 0x012D;
constexpr WORD kDeleteObject = 0x01F0;
constexpr WORD kSetWindowOrg = 0x020B;
constexpr WORD kSetWindowExt = 0x020C;
constexpr WORD kCreatePen = 0x02FA;
constexpr WORD kCreateFont = 0x02FB;
constexpr WORD kCreateBrush = 0x02FC;
constexpr WORD kDibPatternBrush = 0x0142;
constexpr WORD kPolyline = 0x0325;
constexpr WORD kIntersectClipRect = 0x0416;
constexpr WORD kExcludeClipRect = 0x0415;
constexpr WORD kRectangle = 0x041B;
constexpr WORD kPolygon = 0x0324;
constexpr WORD kPatBlt = 0x061D;
constexpr WORD kSetRop2 = 0x0104;
constexpr WORD kArc = 0x0817;
constexpr WORD kExtTextOut = 0x0A32;
constexpr WORD kStretchDib = 0x0F43;

// One record with its six leading bytes, the size and the function word, taken off. Coordinates of
// most calls are stored last argument first: for a rectangle S(0) is the bottom and S(3) the left.
struct WmfRecord
{
    WORD fn;
    std::vector<BYTE> params;
    // Reads parameter word i through memcpy, since the bytes need not be aligned for a SHORT. A
    // word that is not wholly inside the parameters reads as 0, so a check that expects 0 cannot
    // tell a missing word from a zero one.
    SHORT S(size_t i) const
    {
        SHORT v = 0;
        if (2 * i + 2 <= params.size())
            std::memcpy(&v, params.data() + 2 * i, 2);
        return v;
    }
};

// The records of metafile bits, end record included; an unsound record
// size fails the test.
std::vector<WmfRecord> Records(const std::vector<BYTE>& bits)
{
    std::vector<WmfRecord> out;
    // The checks here are EXPECT ones because an ASSERT returns without a value and so cannot
    // stand in a function that returns one. Bits shorter than the header skip the loop and fail
    // the final check as well.
    EXPECT_GE(bits.size(), sizeof(METAHEADER));
    size_t at = sizeof(METAHEADER);
    while (at + 6 <= bits.size())
    {
        DWORD words;
        WORD fn;
        std::memcpy(&words, bits.data() + at, 4);
        std::memcpy(&fn, bits.data() + at + 4, 2);
        // The expectations report the fault and the test after them leaves the loop. Both are
        // needed: a size of 0 words would never move on, and one of 1 or 2 would end the
        // parameters before they begin.
        EXPECT_GE(words, 3u);
        EXPECT_LE(at + words * 2, bits.size());
        if (words < 3 || at + words * 2 > bits.size())
            break;
        out.push_back(WmfRecord{fn, std::vector<BYTE>(bits.begin() + static_cast<std::ptrdiff_t>(at + 6),
                                                      bits.begin() + static_cast<std::ptrdiff_t>(at + words * 2))});
        at += words * 2;
        // Function 0 ends the metafile. Stopping here rather than at the last byte lets the check
        // below notice anything that follows the end record.
        if (fn == 0)
            break;
    }
    EXPECT_EQ(at, bits.size()) << "bytes after the end record";
    return out;
}

// Copies no more than the bits hold; whatever a short input does not cover stays zero, and the
// callers' comparisons then fail.
METAHEADER HeaderOf(const std::vector<BYTE>& bits)
{
    METAHEADER h{};
    std::memcpy(&h, bits.data(), std::min(bits.size(), sizeof(h)));
    return h;
}

// A placeable file of metafile bits whose window is the W x H page, at the
// screen's resolution, so that it plays at the recording's size.
std::vector<BYTE> Placeable(const std::vector<BYTE>& bits, int w, int h)
{
    // Giving the screen's own resolution as the units per inch makes one metafile unit one screen
    // pixel.
    CDC screen;
    screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    const WORD inch = static_cast<WORD>(screen.GetDeviceCaps(LOGPIXELSX));
    // The header's words in file order: two for the key, the handle, the left, top, right and
    // bottom of the bounds, the units per inch and two reserved words. The checksum follows as the
    // eleventh word, which makes 22 bytes.
    const WORD words[10] = {0xCDD7, 0x9AC6, 0, 0, 0, static_cast<WORD>(w), static_cast<WORD>(h), inch, 0, 0};
    std::vector<BYTE> out;
    // The checksum is the exclusive or of the ten words before it. It is gathered while each word
    // is written low byte first, so 0x00A0 goes out as A0 00.
    WORD sum = 0;
    for (WORD v : words)
    {
        sum ^= v;
        out.push_back(static_cast<BYTE>(v));
        out.push_back(static_cast<BYTE>(v >> 8));
    }
    out.push_back(static_cast<BYTE>(sum));
    out.push_back(static_cast<BYTE>(sum >> 8));
    out.insert(out.end(), bits.begin(), bits.end());
    return out;
}

// The W x H page drawn by draw, as the enhanced metafile plays it and as
// the Windows metafile made from it plays.
struct Played
{
    QImage emf;
    QImage wmf;
    // The converter's own output without the placeable header, so that HeaderOf and Records find
    // the METAHEADER at its start.
    std::vector<BYTE> bits;
};

// Records draw once and plays the recording directly for emf. The same bytes are then converted,
// wrapped by Placeable, turned back into an enhanced metafile and played for wmf, so a difference
// may come from the converter or from the Windows-metafile player. If recording fails, both images
// stay null.
Played PlayBoth(const std::function<void(CDC&)>& draw)
{
    Played out;
    const RECT frame = ScreenPageFrame(W, H);
    HENHMETAFILE h = RecordMetafile(draw, &frame);
    EXPECT_NE(h, nullptr);
    if (h == nullptr)
        return out;
    const RECT rc{0, 0, W, H};
    RasterFixture e(W, H);
    EXPECT_TRUE(PlayEnhMetaFile(&e.dc, h, &rc));
    out.emf = e.Pixels();

    const RECT window{0, 0, W, H};
    // The bytes are copied out of the handle first; the conversion works on that copy and the
    // handle can be deleted straight after.
    const std::vector<BYTE> emf = EmfBits(h);
    out.bits = EnhMetaFileToWmfBits(emf.data(), emf.size(), &window);
    DeleteEnhMetaFile(h);
    const std::vector<BYTE> file = Placeable(out.bits, W, H);
    HENHMETAFILE back = PlaceableWmfToEnhMetaFile(file.data(), file.size());
    EXPECT_NE(back, nullptr);
    RasterFixture p(W, H);
    // When the bits cannot be read back, wmf becomes the untouched page instead of a null image,
    // so later comparisons still have two pictures of the same size.
    if (back != nullptr)
    {
        EXPECT_TRUE(PlayEnhMetaFile(&p.dc, back, &rc));
        DeleteEnhMetaFile(back);
    }
    out.wmf = p.Pixels();
    return out;
}

// Pixels of one picture whose colour the other has nowhere within a pixel
// of them, both ways: what a one-pixel shift of an edge does not explain.
int FarPixels(const QImage& a, const QImage& b)
{
    // Pictures of different sizes count as wholly different. Two null images have the same size
    // and give 0, so a caller must check for a null image itself.
    if (a.size() != b.size())
        return a.width() * a.height();
    // Looks for exactly the colour of (x, y) in the 3 x 3 pixels around the same place in the
    // other picture; valid() leaves out neighbours beyond its border.
    auto near = [](const QImage& from, const QImage& to, int x, int y) {
        const QRgb c = from.pixel(x, y);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (to.valid(x + dx, y + dy) && to.pixel(x + dx, y + dy) == c)
                    return true;
        return false;
    };
    int far = 0;
    // Both directions are needed. If a red edge on white moves one pixel, each picture still has
    // red and white close by and nothing is counted. If a thin red line is lost, the white that
    // replaced it has a match near by but the red has none, and its pixels are counted.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && (!near(a, b, x, y) || !near(b, a, x, y)))
                ++far;
    return far;
}

// A 4 x 4 bottom-up 32-bit DIB of distinct colours.
std::vector<BYTE> SmallDib()
{
    // The 64 bytes are 4 x 4 pixels of 4 bytes. At 32 bits a pixel there is no colour table and no
    // row padding, so the pixels begin right after the header, where the callers look for them.
    std::vector<BYTE> dib(sizeof(BITMAPINFOHEADER) + 64);
    BITMAPINFOHEADER h{};
    h.biSize = sizeof(h);
    h.biWidth = 4;
    h.biHeight = 4;
    h.biPlanes = 1;
    h.biBitCount = 32;
    std::memcpy(dib.data(), &h, sizeof(h));
    // Blue alone differs for each i, running from 0 to 240 in steps of 16. Pixel 5, for example,
    // is blue 80, green 175, red 200. With a positive height the first pixel is the bottom left
    // one, so a flipped or shifted copy looks different.
    for (int i = 0; i < 16; ++i)
    {
        BYTE* p = dib.data() + sizeof(h) + 4 * i;
        p[0] = static_cast<BYTE>(i * 16);
        p[1] = static_cast<BYTE>(255 - i * 16);
        p[2] = static_cast<BYTE>((i % 3) * 100);
    }
    return dib;
}

// The pens and brushes are locals, so the former ones are selected back before the function ends
// and destroys them. New shapes must go before those last two selects.
void DrawShapes(CDC& dc)
{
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
    // In the opaque background mode this colour fills the gaps of the dashed outline. The hatched
    // triangle further down is drawn in transparent mode, so both ways of treating gaps appear in
    // one picture.
    dc.SetBkColor(RGB(200, 200, 255));
    dc.RoundRect(10, 55, 60, 85, 12, 10);
    dc.SelectObject(&hatch);
    dc.SetBkMode(TRANSPARENT);
    POINT tri[] = {{70, 60}, {110, 50}, {95, 90}};
    dc.Polygon(tri, 3);
    dc.SelectObject(&yellow);
    dc.SetBkMode(OPAQUE);
    dc.SetPolyFillMode(WINDING);
    // One array holds both figures, split by the counts into 4 and 3 points. The triangle lies
    // inside the rectangle and runs the same way round, so winding mode fills it; under the
    // alternate mode it would be a hole, and a lost fill mode would show.
    POINT two[] = {{115, 45}, {155, 45}, {155, 75}, {115, 75}, {125, 50}, {145, 50}, {145, 70}};
    INT counts[] = {4, 3};
    dc.PolyPolygon(two, counts, 2);
    dc.SelectObject(&red);
    dc.Arc(5, 90, 45, 118, 45, 100, 5, 100);
    // Clockwise from the right of the box to its top is three quarters of the pie;
    // counter-clockwise it would be one quarter. A direction lost on the way therefore changes the
    // picture plainly.
    dc.SetArcDirection(AD_CLOCKWISE);
    dc.Pie(50, 90, 80, 118, 80, 104, 65, 90);
    dc.SetArcDirection(AD_COUNTERCLOCKWISE);
    dc.Chord(85, 90, 115, 118, 115, 104, 85, 104);
    dc.SetPixel(3, 60, RGB(255, 0, 255));
    dc.SelectObject(oldPen);
    dc.SelectObject(oldBrush);
}

// A single curve segment. Its flattened points are rounded to whole units, so the caller compares
// it with FarPixels alone and not pixel for pixel.
void DrawBezier(CDC& dc)
{
    POINT bez[] = {{20, 100}, {40, 10}, {120, 10}, {140, 100}};
    dc.PolyBezier(bez, 4);
}

void DrawRasterOps(CDC& dc)
{
    // The page is filled with a colour that is neither black nor white so that mixing leaves a
    // trace: inverted, (120, 160, 200) becomes (135, 95, 55).
    CBrush grey(RGB(120, 160, 200));
    RECT all{0, 0, W, H};
    dc.FillRect(&all, &grey);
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
    CBrush green(RGB(0, 200, 0));
    CBrush* old = dc.SelectObject(&green);
    // The exclusive or of green (0, 200, 0) with the page's (120, 160, 200) gives (120, 104, 200),
    // so a region painted in the wrong mix mode comes out in another colour. The mode is set back
    // afterwards to keep it from later drawing.
    dc.SetROP2(R2_XORPEN);
    CRgn box;
    box.CreateRectRgn(60, 20, 120, 60);
    dc.PaintRgn(&box);
    dc.SetROP2(R2_COPYPEN);
    dc.SelectObject(old);
}

void DrawClips(CDC& dc)
{
    CBrush black(RGB(0, 0, 0));
    CBrush red(RGB(220, 0, 0));
    RECT all{0, 0, W, H};
    // One rectangle, then an ellipse (many rectangles), then a hole, then
    // none: each clip replaces the one before.
    dc.SaveDC();
    dc.IntersectClipRect(10, 10, 50, 40);
    dc.FillRect(&all, &black);
    CRgn ellipse;
    ellipse.CreateEllipticRgn(60, 10, 150, 70);
    dc.SelectClipRgn(&ellipse);
    // The text colour changes while a clip is in force. Since a clip is taken away by a restore,
    // state set in between like this has to be written again afterwards.
    dc.SetTextColor(RGB(0, 0, 200));
    dc.FillRect(&all, &red);
    dc.SelectClipRgn(nullptr);
    dc.ExcludeClipRect(20, 80, 60, 100);
    CPen pen(PS_SOLID, 3, RGB(0, 150, 0));
    CPen* old = dc.SelectObject(&pen);
    dc.Rectangle(5, 75, 100, 115);
    // Undoes the clip and also the green pen and text colour chosen since the save. The line at
    // the bottom is therefore drawn with the earlier pen across the whole width, and selecting old
    // again afterwards changes nothing.
    dc.RestoreDC(-1);
    dc.MoveTo(0, 119);
    dc.LineTo(W, 119);
    dc.SelectObject(old);
}

void DrawBitmaps(CDC& dc)
{
    std::vector<BYTE> dib = SmallDib();
    const auto* bmi = reinterpret_cast<const BITMAPINFO*>(dib.data());
    const BYTE* bits = dib.data() + sizeof(BITMAPINFOHEADER);
    // The four copies differ in one respect each: enlarged 12 by 8 times, at its own size, the
    // inner 2 x 2 pixels only, and combined with the page by SRCINVERT.
    dc.StretchDIBits(10, 10, 48, 32, 0, 0, 4, 4, bits, bmi, DIB_RGB_COLORS, SRCCOPY);
    dc.StretchDIBits(70, 10, 4, 4, 0, 0, 4, 4, bits, bmi, DIB_RGB_COLORS, SRCCOPY);
    dc.StretchDIBits(80, 10, 8, 8, 1, 1, 2, 2, bits, bmi, DIB_RGB_COLORS, SRCCOPY);
    dc.StretchDIBits(100, 10, 16, 16, 0, 0, 4, 4, bits, bmi, DIB_RGB_COLORS, SRCINVERT);
    CBrush pattern;
    // The brush takes the packed DIB, header and pixels together, while StretchDIBits gets the two
    // by separate pointers. The blit below repeats the 4 x 4 tile 16 times across and 10 times
    // down.
    pattern.CreateDIBPatternBrush(dib.data(), DIB_RGB_COLORS);
    CBrush* old = dc.SelectObject(&pattern);
    dc.PatBlt(0, 60, 64, 40, PATCOPY);
    dc.SelectObject(old);
}

// Draws three strings, of 9, 17 and 3 characters, which TextKeepsItsAdvancesAndRectangle
// recognises by their lengths. A changed or added string has to be matched there.
void DrawTexts(CDC& dc)
{
    LOGFONT lf{};
    lf.lfHeight = -16;
    lf.lfCharSet = SHIFTJIS_CHARSET;
    std::strcpy(lf.lfFaceName, "Arial");
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* old = dc.SelectObject(&font);
    dc.SetTextColor(RGB(0, 0, 128));
    dc.TextOut(5, 5, CString("Tivane 42"));
    dc.SetBkColor(RGB(255, 255, 0));
    RECT rc{5, 40, 120, 64};
    dc.ExtTextOut(8, 44, ETO_OPAQUE | ETO_CLIPPED, &rc, "clipped text here", 17, nullptr);
    RECT bg{5, 80, 60, 100};
    // With no characters the call just fills the rectangle with the background colour. It must not
    // become a text record, which is why three text records are expected from four calls.
    dc.ExtTextOut(0, 0, ETO_OPAQUE, &bg, "", 0, nullptr);
    int dx[] = {12, 12, 12};
    dc.ExtTextOut(80, 80, 0, nullptr, "abc", 3, dx);
    dc.SelectObject(old);
}

void DrawExtPens(CDC& dc)
{
    LOGBRUSH lb{BS_SOLID, RGB(120, 0, 120), 0};
    CPen round(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND, 9, &lb);
    // The former pen comes from this first select. The second select returns the round pen, which
    // is a local and must not be the one left in the context.
    CPen* old = dc.SelectObject(&round);
    dc.MoveTo(20, 20);
    dc.LineTo(140, 20);
    CPen flat(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER, 6, &lb);
    dc.SelectObject(&flat);
    POINT zig[] = {{20, 100}, {60, 50}, {100, 100}, {140, 50}};
    dc.Polyline(zig, 4);
    dc.SelectObject(old);
}

// The same metafile with each UTF-16 text record written as a code page
// 932 one, as older recordings hold them: a character's advance on its
// first byte.
std::vector<BYTE> WithAnsiText(const std::vector<BYTE>& emf)
{
    // Walks the records by their sizes, copies the others byte for byte and rebuilds the text
    // ones. Counts and offsets are taken as they stand, so the input must be a sound recording
    // straight from the recorder.
    ENHMETAHEADER hdr{};
    std::memcpy(&hdr, emf.data(), sizeof(hdr));
    std::vector<BYTE> out(emf.begin(), emf.begin() + hdr.nSize);
    for (size_t at = hdr.nSize; at + sizeof(EMR) <= emf.size();)
    {
        EMR e;
        std::memcpy(&e, emf.data() + at, sizeof(e));
        EXPECT_GE(e.nSize, sizeof(EMR));
        if (e.nSize < sizeof(EMR))
            break;
        if (e.iType != Emr::EXTTEXTOUTW)
        {
            out.insert(out.end(), emf.begin() + static_cast<std::ptrdiff_t>(at),
                       emf.begin() + static_cast<std::ptrdiff_t>(at + e.nSize));
            at += e.nSize;
            continue;
        }
        EMREXTTEXTOUT t;
        std::memcpy(&t, emf.data() + at, sizeof(t));
        std::u16string w(t.nChars, u'\0');
        std::memcpy(w.data(), emf.data() + at + t.offString, t.nChars * 2);
        // An advances offset of 0 means the record has none, and the rebuilt record then gets none
        // either.
        std::vector<int> dx(t.offDx != 0 ? t.nChars : 0);
        if (!dx.empty())
            std::memcpy(dx.data(), emf.data() + at + t.offDx, dx.size() * 4);
        std::vector<int> byteDx;
        // Text offsets count from the start of the record. NarrowText returns the code page 932
        // bytes and, when there are advances, one for each byte, so the new count is in bytes and
        // not in characters.
        const std::string bytes = NarrowText(w.data(), w.size(), dx.empty() ? nullptr : dx.data(), &byteDx);
        t.emr.iType = Emr::EXTTEXTOUTA;
        t.nChars = static_cast<DWORD>(bytes.size());
        // The advances follow the string padded to four bytes: for 13 bytes they start 16 after
        // the fixed part. The padding added to r below must agree with this. The string offset is
        // kept, which relies on the recorder putting the string right after the fixed part.
        t.offDx = dx.empty() ? 0 : static_cast<DWORD>(sizeof(t) + (bytes.size() + 3) / 4 * 4);
        std::vector<BYTE> r(sizeof(t));
        r.insert(r.end(), bytes.begin(), bytes.end());
        r.resize((r.size() + 3) / 4 * 4, 0);
        for (int v : byteDx)
            r.insert(r.end(), reinterpret_cast<const BYTE*>(&v), reinterpret_cast<const BYTE*>(&v) + 4);
        // The size is known only once the string and advances are in place, so the fixed part is
        // copied last, over the zero bytes kept for it at the front of r.
        t.emr.nSize = static_cast<DWORD>(r.size());
        std::memcpy(r.data(), &t, sizeof(t));
        out.insert(out.end(), r.begin(), r.end());
        at += e.nSize;
    }
    // Rebuilt records have other lengths, so the total size in the header is set anew. The number
    // of records stays right because each one is replaced by exactly one.
    const auto bytes = static_cast<DWORD>(out.size());
    std::memcpy(out.data() + offsetof(ENHMETAHEADER, nBytes), &bytes, 4);
    return out;
}

} // namespace

// Every kind of record the recorder writes, played both ways: the same
// pixels, except where the 16-bit form cannot say the same thing: a curve
// flattened to whole units may move an edge by a pixel (no pixel far from
// its match), a pen's end caps are not kept by our player.
TEST(WmfConverter, PlaybackMatchesTheEnhancedMetafile)
{
    // With exact set, no pixel may differ at all. Otherwise far is the largest number of pixels
    // that may lack a match within one pixel.
    struct Case
    {
        const char* name;
        void (*draw)(CDC&);
        bool exact;
        int far;
    };
    const Case cases[] = {
        {"shapes, pens, brushes, arcs", DrawShapes, true, 0},
        {"bezier flattened", DrawBezier, false, 0},
        {"mix modes, regions, pattern blits", DrawRasterOps, true, 0},
        {"clip: rectangle, region, hole, reset", DrawClips, true, 0},
        {"bitmaps and a pattern brush", DrawBitmaps, true, 0},
        {"text, opaque and clipped, advances", DrawTexts, true, 0},
        {"extended pens: caps and joins", DrawExtPens, false, 80},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Played p = PlayBoth(c.draw);
        ASSERT_FALSE(p.emf.isNull());
        // Something was drawn at all.
        RasterFixture blank(W, H);
        // Two blank pages would agree perfectly, so the recording's own picture must first differ
        // from an empty one.
        EXPECT_GT(DifferingPixels(p.emf, blank.Pixels()), 20);
        if (c.exact)
        {
            EXPECT_EQ(DifferingPixels(p.emf, p.wmf), 0);
        }
        EXPECT_LE(FarPixels(p.emf, p.wmf), c.far);
    }
}

TEST(WmfConverter, HeaderCountsWordsObjectsAndTheLargestRecord)
{
    Played p = PlayBoth(DrawShapes);
    const METAHEADER h = HeaderOf(p.bits);
    EXPECT_EQ(h.mtType, 1);
    EXPECT_EQ(h.mtHeaderSize, 9);
    EXPECT_EQ(h.mtVersion, 0x0300);
    // The header counts 16-bit words, hence the doubling to compare with bytes.
    EXPECT_EQ(h.mtSize * 2u, p.bits.size());
    std::vector<WmfRecord> recs = Records(p.bits);
    ASSERT_FALSE(recs.empty());
    EXPECT_EQ(recs.back().fn, 0);
    DWORD largest = 0;
    // A record's size in words is three for its size and function plus its parameters: a rectangle
    // with four coordinates is 7. The end record takes part with 3.
    for (const WmfRecord& r : recs)
        largest = std::max<DWORD>(largest, static_cast<DWORD>(3 + r.params.size() / 2));
    EXPECT_EQ(h.mtMaxRecord, largest);
    // The window opens the metafile.
    ASSERT_GE(recs.size(), 3u);
    EXPECT_EQ(recs[1].fn, kSetWindowOrg);
    EXPECT_EQ(recs[2].fn, kSetWindowExt);
    // Height comes before width, as the arguments are stored in reverse.
    EXPECT_EQ(recs[2].S(0), H);
    EXPECT_EQ(recs[2].S(1), W);
}

// The object table as a player keeps it: each new object in the lowest
// free slot, selects and deletes only of live slots, and a table no larger
// than the header says.
TEST(WmfConverter, ObjectTableReusesTheLowestFreeSlot)
{
    // Each of the 40 rounds makes a pen and a brush in new colours and destroys them, which gives
    // at least 80 created objects. They fit a table of six only if slots are freed and used again.
    Played p = PlayBoth([](CDC& dc) {
        for (int i = 0; i < 40; ++i)
        {
            CPen pen(PS_SOLID, 1 + i % 3, RGB(i * 6, 0, 0));
            CBrush brush(RGB(0, i * 6, 0));
            CPen* op = dc.SelectObject(&pen);
            CBrush* ob = dc.SelectObject(&brush);
            dc.Rectangle(i * 3, 10, i * 3 + 20, 40);
            dc.SelectObject(op);
            dc.SelectObject(ob);
        }
        CRgn r;
        r.CreateEllipticRgn(0, 50, 60, 110);
        CBrush fill(RGB(9, 9, 9));
        dc.FillRgn(&r, &fill);
    });
    const METAHEADER h = HeaderOf(p.bits);
    // Stands in for a player's table. With slots 0 and 1 live a new object takes 2; if 0 is
    // deleted first, it takes 0. The vector never shrinks, so its final size is the most slots
    // ever needed, which the header must state.
    std::vector<bool> live;
    int created = 0;
    for (const WmfRecord& r : Records(p.bits))
    {
        // Another kind of creating record would have to be added here, and in the test of fills
        // below, or the slots counted here would drift from those in the records.
        if (r.fn == kCreatePen || r.fn == kCreateBrush || r.fn == kCreateFont || r.fn == kDibPatternBrush)
        {
            size_t slot = 0;
            while (slot < live.size() && live[slot])
                ++slot;
            if (slot == live.size())
                live.push_back(true);
            live[slot] = true;
            ++created;
        }
        else if (r.fn == kSelectObject)
        {
            // A negative slot turns into a huge number in the cast and fails here, before it can
            // be used as an index.
            ASSERT_LT(static_cast<size_t>(r.S(0)), live.size());
            EXPECT_TRUE(live[static_cast<size_t>(r.S(0))]) << "selects a deleted object";
        }
        else if (r.fn == kDeleteObject)
        {
            ASSERT_LT(static_cast<size_t>(r.S(0)), live.size());
            EXPECT_TRUE(live[static_cast<size_t>(r.S(0))]) << "deletes a free slot";
            live[static_cast<size_t>(r.S(0))] = false;
        }
    }
    EXPECT_GE(created, 80);
    EXPECT_EQ(h.mtNoObjects, live.size());
    EXPECT_LE(h.mtNoObjects, 6);
    EXPECT_LE(DifferingPixels(p.emf, p.wmf), 0);
}

// Fills, inverts and background rectangles are written as shapes drawn with
// a null pen in the matching mix mode, which readers draw on their own,
// rather than as pattern blits: rectangles, and the polygon the enhanced
// metafile holds a solid background as.
TEST(WmfConverter, FillsAreRectanglesWithoutAnOutline)
{
    Played p = PlayBoth([](CDC& dc) {
        CBrush b(RGB(10, 20, 30));
        RECT r{5, 5, 40, 30};
        dc.FillRect(&r, &b);
        dc.InvertRect(&r);
        dc.FillSolidRect(50, 5, 20, 20, RGB(200, 0, 0));
        dc.PatBlt(80, 5, 20, 20, PATINVERT);
    });
    // Follows the table as above and also remembers which slots hold pens. The entry is erased
    // when a slot is used again, since a brush may move into a slot that held a pen.
    std::map<int, SHORT> penStyles; // slot -> style of the pen made there
    std::vector<bool> live;
    // The mix mode starts at R2_COPYPEN, a context's default, so the first fill needs no record to
    // set it. The pen starts at -1, which matches no slot, so a shape drawn before a pen is
    // selected fails.
    int pen = -1, shapes = 0, rop2 = R2_COPYPEN;
    std::vector<int> mixes;
    for (const WmfRecord& r : Records(p.bits))
    {
        if (r.fn == kCreatePen || r.fn == kCreateBrush || r.fn == kCreateFont || r.fn == kDibPatternBrush)
        {
            size_t slot = 0;
            while (slot < live.size() && live[slot])
                ++slot;
            if (slot == live.size())
                live.push_back(true);
            live[slot] = true;
            penStyles.erase(static_cast<int>(slot));
            if (r.fn == kCreatePen)
                penStyles[static_cast<int>(slot)] = r.S(0);
        }
        if (r.fn == kDeleteObject && static_cast<size_t>(r.S(0)) < live.size())
            live[static_cast<size_t>(r.S(0))] = false;
        if (r.fn == kSelectObject && penStyles.count(r.S(0)) != 0)
            pen = r.S(0);
        if (r.fn == kSetRop2)
            rop2 = r.S(0);
        EXPECT_NE(r.fn, kPatBlt);
        if (r.fn == kRectangle || r.fn == kPolygon)
        {
            ++shapes;
            // Checked before the lookup below, because operator[] would add a missing slot with
            // style 0 and hide the absence of a pen.
            ASSERT_EQ(penStyles.count(pen), 1u);
            EXPECT_EQ(penStyles[pen], PS_NULL);
            mixes.push_back(rop2);
        }
    }
    EXPECT_EQ(shapes, 4);
    // In drawing order: the plain fill, the inversion as R2_NOT, the solid fill back in copy mode,
    // and PATINVERT as R2_XORPEN. The third entry also shows that the mode is set back after the
    // inversion.
    EXPECT_EQ(mixes, (std::vector<int>{R2_COPYPEN, R2_NOT, R2_COPYPEN, R2_XORPEN}));
    EXPECT_EQ(DifferingPixels(p.emf, p.wmf), 0);
}

TEST(WmfConverter, CoordinatesAreClampedTo16Bits)
{
    // Records through CMetaFileDC directly and fetches the bits in two calls, the first with a
    // null buffer to learn the size. The coordinates lie beyond a 16-bit word in both directions,
    // save for a top of 10 that must come through unchanged.
    const std::vector<BYTE> bits = [] {
        CMetaFileDC mf;
        EXPECT_TRUE(mf.Create());
        mf.Rectangle(-50000, 10, 40000, 70000);
        POINT line[] = {{0, 0}, {100000, -100000}};
        mf.Polyline(line, 2);
        HMETAFILE hmf = mf.Close();
        std::vector<BYTE> out(GetMetaFileBitsEx(hmf, 0, nullptr));
        GetMetaFileBitsEx(hmf, static_cast<UINT>(out.size()), out.data());
        DeleteMetaFile(hmf);
        return out;
    }();
    // Checks inside a loop over records pass silently when no such record exists; these flags make
    // that a failure.
    bool sawRect = false, sawLine = false;
    for (const WmfRecord& r : Records(bits))
    {
        if (r.fn == kRectangle)
        {
            sawRect = true;
            EXPECT_EQ(r.S(0), 32767); // bottom
            EXPECT_EQ(r.S(1), 32767); // right
            EXPECT_EQ(r.S(2), 10);    // top
            EXPECT_EQ(r.S(3), -32768);
        }
        if (r.fn == kPolyline)
        {
            sawLine = true;
            // Points, unlike the arguments of a rectangle, are stored x before y after the count.
            // S(3) and S(4) are therefore the second point, (100000, -100000) held to (32767,
            // -32768).
            ASSERT_EQ(r.S(0), 2);
            EXPECT_EQ(r.S(3), 32767);
            EXPECT_EQ(r.S(4), -32768);
        }
        // The window of what was drawn is clamped as well.
        if (r.fn == kSetWindowOrg)
        {
            // The origin is stored y first, so this is its x, from the rectangle's left of -50000.
            EXPECT_EQ(r.S(1), -32768);
        }
    }
    EXPECT_TRUE(sawRect);
    EXPECT_TRUE(sawLine);
}

// A clip is set inside a save and taken away by its restore; the objects
// and state in force are set again after each restore. Several rectangles
// become their bounding box less the rectangles outside them.
TEST(WmfConverter, ClipsAreSavedRestoredAndRebuilt)
{
    Played p = PlayBoth(DrawClips);
    int depth = 0, intersects = 0, excludes = 0, maxDepth = 0;
    bool selectAfterRestore = false;
    WORD previous = 0;
    for (const WmfRecord& r : Records(p.bits))
    {
        // Depth goes up with each save and down with each restore. It must never go below 0, must
        // end at 0 and may reach 1 but not 2: one clip is restored before the next is saved.
        if (r.fn == kSaveDC)
            maxDepth = std::max(maxDepth, ++depth);
        if (r.fn == kRestoreDC)
        {
            EXPECT_EQ(r.S(0), -1);
            --depth;
            EXPECT_GE(depth, 0);
        }
        // Compares with the record directly before, so a select counts only when it follows a
        // restore at once.
        if (previous == kRestoreDC && r.fn == kSelectObject)
            selectAfterRestore = true;
        intersects += r.fn == kIntersectClipRect ? 1 : 0;
        excludes += r.fn == kExcludeClipRect ? 1 : 0;
        previous = r.fn;
    }
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(maxDepth, 1);
    EXPECT_GE(intersects, 3);
    EXPECT_GE(excludes, 4); // the ellipse's corners and the hole
    EXPECT_TRUE(selectAfterRestore);
}

TEST(WmfConverter, BitmapsAndArcsKeepTheirGeometry)
{
    Played p = PlayBoth([](CDC& dc) {
        std::vector<BYTE> dib = SmallDib();
        dc.StretchDIBits(80, 10, 8, 8, 1, 1, 2, 2, dib.data() + sizeof(BITMAPINFOHEADER),
                         reinterpret_cast<const BITMAPINFO*>(dib.data()), DIB_RGB_COLORS, SRCCOPY);
        dc.SetArcDirection(AD_CLOCKWISE);
        dc.Arc(10, 10, 50, 50, 50, 30, 30, 10);
    });
    bool sawDib = false, sawArc = false;
    for (const WmfRecord& r : Records(p.bits))
    {
        if (r.fn == kStretchDib)
        {
            sawDib = true;
            // Eleven words, 22 bytes, come before the DIB: two for the raster operation, one for
            // the colour usage, four for the source and four for the target. As they run
            // backwards, the target's width is word 8 and its x word 10.
            BITMAPINFOHEADER bh{};
            ASSERT_GE(r.params.size(), 22 + sizeof(bh));
            std::memcpy(&bh, r.params.data() + 22, sizeof(bh));
            // A bottom-up 24-bit DIB, which every reader takes.
            EXPECT_EQ(bh.biBitCount, 24);
            EXPECT_GT(bh.biHeight, 0);
            EXPECT_EQ(r.S(10), 80); // x
            EXPECT_EQ(r.S(8), 8);   // width
        }
        // The first four words are the end point and then the start point, each y before x. Start
        // is thus (30, 10) and end (50, 30), the two points of the call exchanged, because the
        // record has no direction of its own.
        if (r.fn == kArc)
        {
            sawArc = true;
            // Clockwise from (50, 30) to (30, 10) is counter-clockwise back.
            EXPECT_EQ(r.S(3), 30);
            EXPECT_EQ(r.S(2), 10);
            EXPECT_EQ(r.S(1), 50);
            EXPECT_EQ(r.S(0), 30);
        }
    }
    EXPECT_TRUE(sawDib);
    EXPECT_TRUE(sawArc);
    EXPECT_EQ(DifferingPixels(p.emf, p.wmf), 0);
}

TEST(WmfConverter, FontFaceIsWrittenInTheFontsCharacterSet)
{
    struct Case
    {
        const char* name;
        BYTE charset;
        // The bytes go into the LOGFONT as they are and must come out of the record as they are,
        // double-byte characters included.
        std::string face; // code page 932
    };
    const Case cases[] = {
        {"Japanese face", SHIFTJIS_CHARSET, std::string(J("ＭＳ ゴシック").GetString())},
        {"Latin face", ANSI_CHARSET, "Arial"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Played p = PlayBoth([&c](CDC& dc) {
            LOGFONT lf{};
            lf.lfHeight = -20;
            lf.lfWeight = FW_BOLD;
            lf.lfCharSet = c.charset;
            std::strcpy(lf.lfFaceName, c.face.c_str());
            CFont font;
            font.CreateFontIndirect(&lf);
            CFont* old = dc.SelectObject(&font);
            dc.TextOut(2, 2, CString("A"));
            dc.SelectObject(old);
        });
        bool saw = false;
        for (const WmfRecord& r : Records(p.bits))
            if (r.fn == kCreateFont)
            {
                saw = true;
                // The parameters are 18 bytes of fixed fields and 32 of face name. The weight is
                // word 4, the character set byte 13, and the name is read from byte 18 up to its
                // terminating zero.
                ASSERT_EQ(r.params.size(), 50u);
                EXPECT_EQ(r.S(0), -20);
                EXPECT_EQ(r.S(4), FW_BOLD);
                EXPECT_EQ(r.params[13], c.charset);
                EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.params.data() + 18)), c.face);
            }
        EXPECT_TRUE(saw);
        EXPECT_EQ(DifferingPixels(p.emf, p.wmf), 0);
    }
}

TEST(WmfConverter, TextKeepsItsAdvancesAndRectangle)
{
    Played p = PlayBoth(DrawTexts);
    int texts = 0;
    for (const WmfRecord& r : Records(p.bits))
        if (r.fn == kExtTextOut)
        {
            ++texts;
            const WORD count = static_cast<WORD>(r.S(2));
            const bool withRect = (r.S(3) & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
            // The string follows four words, or eight when either flag brings a rectangle, and is
            // padded to an even length. For "abc" without a rectangle that is 8 + 4 = 12, and
            // three advances bring the parameters to 18 bytes.
            const size_t dxAt = (withRect ? 16 : 8) + (count + 1u) / 2 * 2;
            if (count == 3)
            {
                ASSERT_EQ(r.params.size(), dxAt + 6);
                SHORT dx;
                std::memcpy(&dx, r.params.data() + dxAt, 2);
                EXPECT_EQ(dx, 12);
            }
            if (count == 17)
            {
                EXPECT_TRUE(withRect);
                // The rectangle is stored left, top, right, bottom, not reversed, so S(4) is its
                // left and S(7) its bottom.
                EXPECT_EQ(r.S(4), 5);
                EXPECT_EQ(r.S(7), 64);
            }
            EXPECT_GT(count, 0) << "a record without characters is not drawn by every reader";
        }
    EXPECT_EQ(texts, 3);
}

// The recording's UTF-16 text goes back to the code page 932 bytes the
// 16-bit form holds, a double-byte character's advance on its first byte;
// it plays the same pixels, and a recording holding the same text as code
// page 932 records converts to the same bytes.
TEST(WmfConverter, WideTextBecomesCodePage932Bytes)
{
    const CString line = J("日本語 ｶﾅ abc");
    // One advance for each byte of the line: three double-byte characters take six, the spaces,
    // half-width kana and letters one each, 13 in all.
    const int dx[] = {9, 7, 10, 6, 8, 8, 5, 8, 8, 5, 9, 9, 9};
    ASSERT_EQ(line.GetLength(), 13);
    auto draw = [&](CDC& dc) {
        LOGFONT lf{};
        lf.lfHeight = -16;
        lf.lfCharSet = SHIFTJIS_CHARSET;
        std::strcpy(lf.lfFaceName, J("ＭＳ ゴシック").GetString());
        CFont font;
        font.CreateFontIndirect(&lf);
        CFont* old = dc.SelectObject(&font);
        dc.TextOut(4, 4, J("図形とテキスト"));
        std::vector<int> advances(std::begin(dx), std::end(dx));
        dc.ExtTextOut(4, 40, 0, nullptr, line.GetString(), 13, advances.data());
        dc.SelectObject(old);
    };
    Played p = PlayBoth(draw);
    std::vector<WmfRecord> texts;
    for (const WmfRecord& r : Records(p.bits))
        if (r.fn == kExtTextOut)
            texts.push_back(r);
    ASSERT_EQ(texts.size(), 2u);
    const std::string plain = J("図形とテキスト").Str();
    ASSERT_EQ(static_cast<size_t>(texts[0].S(2)), plain.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(texts[0].params.data() + 8), plain.size()), plain);
    EXPECT_EQ(texts[0].params.size(), 8 + plain.size()) << "no advances were given";
    ASSERT_EQ(texts[1].S(2), 13);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(texts[1].params.data() + 8), 13), line.Str());
    // The two advances given for a double-byte character are added on its first byte: 9 + 7, 10 +
    // 6 and 8 + 8 each make 16, followed by 0. Single-byte characters keep theirs.
    const std::vector<SHORT> expected = {16, 0, 16, 0, 16, 0, 5, 8, 8, 5, 9, 9, 9};
    std::vector<SHORT> advances;
    // The advances start after 8 bytes of fixed words and the 13 characters padded to 14, at byte
    // 22, which is word 11.
    for (size_t i = 0; i < 13; ++i)
        advances.push_back(texts[1].S((8 + 14) / 2 + i));
    EXPECT_EQ(advances, expected);
    EXPECT_EQ(DifferingPixels(p.emf, p.wmf), 0);

    // Runs the same drawing again to get at the enhanced bytes, which PlayBoth does not hand out.
    // The frame and window must be those PlayBoth uses, or the comparison with p.bits at the end
    // could not hold.
    const RECT frame = ScreenPageFrame(W, H);
    HENHMETAFILE h = RecordMetafile(draw, &frame);
    ASSERT_NE(h, nullptr);
    const std::vector<BYTE> wide = EmfBits(h);
    DeleteEnhMetaFile(h);
    const std::vector<BYTE> ansi = WithAnsiText(wide);
    // Makes sure that text records really were rewritten; otherwise the comparison below would
    // convert the same input twice.
    ASSERT_NE(ansi, wide);
    const RECT window{0, 0, W, H};
    EXPECT_EQ(EnhMetaFileToWmfBits(ansi.data(), ansi.size(), &window), p.bits);
}

// A line longer than a word can count is cut between two characters.
TEST(WmfConverter, LongTextIsCutBetweenCharacters)
{
    CString line;
    // 20000 double-byte characters are 40000 bytes, more than the 32767 a signed word can hold.
    for (int i = 0; i < 20000; ++i)
        line += J("字");
    auto draw = [&](CDC& dc) { dc.TextOut(0, 0, line); };
    const RECT frame = ScreenPageFrame(W, H);
    HENHMETAFILE h = RecordMetafile(draw, &frame);
    ASSERT_NE(h, nullptr);
    const std::vector<BYTE> emf = EmfBits(h);
    DeleteEnhMetaFile(h);
    const std::vector<BYTE> ansi = WithAnsiText(emf);
    const RECT window{0, 0, W, H};
    const std::pair<const char*, const std::vector<BYTE>*> cases[] = {{"UTF-16 record", &emf},
                                                                      {"code page 932 record", &ansi}};
    for (const auto& [name, bits] : cases)
    {
        SCOPED_TRACE(name);
        std::vector<WmfRecord> texts;
        for (const WmfRecord& r : Records(EnhMetaFileToWmfBits(bits->data(), bits->size(), &window)))
            if (r.fn == kExtTextOut)
                texts.push_back(r);
        // The text is cut off and not continued in a second record. 32767 bytes would end in the
        // middle of a character, so 0x7FFE, or 32766, is kept: 16383 whole characters.
        ASSERT_EQ(texts.size(), 1u);
        ASSERT_EQ(texts[0].S(2), 0x7FFE);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(texts[0].params.data() + 8), 0x7FFE),
                  line.Str().substr(0, 0x7FFE));
    }
}

TEST(WmfConverter, CloseMakesAPlainMetafileAndItsFile)
{
    QTemporaryDir dir;
    const QByteArray path = (dir.path() + "/plain.wmf").toLocal8Bit();
    CMetaFileDC mf;
    EXPECT_EQ(mf.Close(), nullptr); // never created
    ASSERT_TRUE(mf.Create(path.constData()));
    // Asking for the wrong kind of result gives null and leaves the recording open, so the drawing
    // and the Close below still work.
    EXPECT_EQ(mf.CloseEnhanced(), nullptr); // not an enhanced recording
    CBrush b(RGB(0, 0, 0));
    RECT r{10, 20, 30, 50};
    mf.FillRect(&r, &b);
    HMETAFILE hmf = mf.Close();
    ASSERT_NE(hmf, nullptr);
    const UINT size = GetMetaFileBitsEx(hmf, 0, nullptr);
    std::vector<BYTE> bits(size);
    ASSERT_EQ(GetMetaFileBitsEx(hmf, size, bits.data()), size);
    std::ifstream in(path.constData(), std::ios::binary);
    // The extra parentheses round the first argument keep the line from being read as the
    // declaration of a function.
    const std::vector<BYTE> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file holds the same bytes as the handle, with no placeable header in front.
    EXPECT_EQ(file, bits);
    DeleteMetaFile(hmf);

    // Its window is what was drawn: played alone it fills the picture.
    HENHMETAFILE h = SetWinMetaFileBits(size, bits.data(), nullptr, nullptr);
    ASSERT_NE(h, nullptr);
    RasterFixture played(40, 60);
    const RECT rc{0, 0, 40, 60};
    ASSERT_TRUE(PlayEnhMetaFile(&played.dc, h, &rc));
    // The 20 x 30 rectangle is the whole window, so stretching it to 40 x 60 must blacken each of
    // the 2400 pixels. A window with a margin would leave some white.
    EXPECT_EQ(played.Count(RGB(0, 0, 0), 40, 60), 40 * 60);
    DeleteEnhMetaFile(h);
}

TEST(WmfConverter, GetWinMetaFileBitsAnswersTheSizeFirst)
{
    const RECT frame = ScreenPageFrame(W, H);
    HENHMETAFILE h = RecordMetafile(DrawShapes, &frame);
    ASSERT_NE(h, nullptr);
    const UINT size = GetWinMetaFileBits(h, 0, nullptr, MM_ANISOTROPIC, nullptr);
    ASSERT_GT(size, sizeof(METAHEADER));
    // A buffer one byte too small must give 0 and not a partial copy, while one of the exact size
    // gives the size back.
    std::vector<BYTE> small(size - 1), bits(size);
    EXPECT_EQ(GetWinMetaFileBits(h, size - 1, small.data(), MM_ANISOTROPIC, nullptr), 0u);
    EXPECT_EQ(GetWinMetaFileBits(h, size, bits.data(), MM_ANISOTROPIC, nullptr), size);
    // The window is the frame in the recording's pixels.
    std::vector<WmfRecord> recs = Records(bits);
    ASSERT_GE(recs.size(), 3u);
    EXPECT_EQ(recs[2].fn, kSetWindowExt);
    EXPECT_EQ(recs[2].S(1), W);
    EXPECT_EQ(recs[2].S(0), H);
    EXPECT_EQ(GetWinMetaFileBits(nullptr, 0, nullptr, MM_ANISOTROPIC, nullptr), 0u);
    DeleteEnhMetaFile(h);
}

// Counts and offsets inside the records are not trusted: a record that
// claims more than it holds is skipped, and bytes that are no enhanced
// metafile give nothing.
TEST(WmfConverter, HostileRecordsAreNotReadPastTheirEnd)
{
    const RECT frame = ScreenPageFrame(W, H);
    // Text and clips together supply the font, text and region records that the cases below look
    // for.
    HENHMETAFILE h = RecordMetafile(
        [](CDC& dc) {
            DrawTexts(dc);
            DrawClips(dc);
        },
        &frame);
    ASSERT_NE(h, nullptr);
    const std::vector<BYTE> good = EmfBits(h);
    DeleteEnhMetaFile(h);
    // The recorder writes UTF-16 text, so the cases for code page 932 records need this rewritten
    // copy to have something to spoil.
    const std::vector<BYTE> ansi = WithAnsiText(good);

    struct Case
    {
        const char* name;
        DWORD type;
        size_t offset; // of the DWORD spoiled
        DWORD value;
    };
    // Some values are chosen to wrap in 32 bits: 0x80000000 characters of two bytes, or 0x10000000
    // rectangles of 16 bytes, both come to 0. Offset 4 is the record's own size; 16 is too small
    // for a font, though the walk still goes on from there. The region data starts at 16 and its
    // count 8 further on.
    const Case cases[] = {
        {"text count", Emr::EXTTEXTOUTA, offsetof(EMREXTTEXTOUT, nChars), 0x7FFFFFFF},
        {"text string offset", Emr::EXTTEXTOUTA, offsetof(EMREXTTEXTOUT, offString), 0xFFFFFFF0},
        {"text advances offset", Emr::EXTTEXTOUTA, offsetof(EMREXTTEXTOUT, offDx), 0xFFFFFFFF},
        {"wide text count", Emr::EXTTEXTOUTW, offsetof(EMREXTTEXTOUT, nChars), 0x7FFFFFFF},
        {"wide text count whose bytes wrap 32 bits", Emr::EXTTEXTOUTW, offsetof(EMREXTTEXTOUT, nChars), 0x80000000},
        {"wide text string offset", Emr::EXTTEXTOUTW, offsetof(EMREXTTEXTOUT, offString), 0xFFFFFFF0},
        {"wide text advances offset", Emr::EXTTEXTOUTW, offsetof(EMREXTTEXTOUT, offDx), 0xFFFFFFFF},
        {"font record cut", Emr::EXTCREATEFONTINDIRECTW, 4, 16},
        {"clip rectangle count", Emr::EXTSELECTCLIPRGN, 16 + 8, 0x10000000},
        {"clip data size", Emr::EXTSELECTCLIPRGN, 8, 0xFFFFFFF0},
    };
    const RECT window{0, 0, W, H};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> bad = c.type == Emr::EXTTEXTOUTA ? ansi : good;
        bool spoiled = false;
        ENHMETAHEADER eh{};
        std::memcpy(&eh, bad.data(), sizeof(eh));
        for (size_t at = eh.nSize; at + 8 <= bad.size();)
        {
            EMR e;
            std::memcpy(&e, bad.data() + at, 8);
            // Spoils the first record of the type that is long enough to hold the field; shorter
            // ones are passed over, so the write stays inside the record.
            if (e.iType == c.type && c.offset + 4 <= e.nSize)
            {
                std::memcpy(bad.data() + at + c.offset, &c.value, 4);
                spoiled = true;
                break;
            }
            at += e.nSize;
        }
        // Without a matching record the input would still be sound and the case would prove
        // nothing.
        ASSERT_TRUE(spoiled);
        const std::vector<BYTE> bits = EnhMetaFileToWmfBits(bad.data(), bad.size(), &window);
        // One spoiled record must not cost the whole conversion: there is still output, and
        // Records checks that its sizes add up to a proper end record.
        ASSERT_FALSE(bits.empty());
        Records(bits);
    }
    // Forty bytes of a good recording end inside its header, so there is nothing to convert and
    // the result is empty rather than a metafile without records.
    EXPECT_TRUE(EnhMetaFileToWmfBits(good.data(), 40, &window).empty());
    const char junk[] = "not a metafile at all, not one bit of it, no, none at all, nothing here at all";
    EXPECT_TRUE(EnhMetaFileToWmfBits(reinterpret_cast<const BYTE*>(junk), sizeof(junk), &window).empty());
    EXPECT_TRUE(EnhMetaFileToWmfBits(nullptr, 0, nullptr).empty());
}

} // namespace wmf_converter_test
