/*
 * Turns 16-bit metafile records into an enhanced metafile, and keeps, hands out and frees plain
 * metafiles held in memory. The entry points at the end check the header, choose a window (logical
 * units) and a frame (hundredths of a millimetre), and pass both to a CWmfConverter. Its Convert
 * walks the records in order and Record hands each to the handler of its group, which appends
 * enhanced records to one shared writer. Later records depend on earlier ones through the object
 * table, whose positions are the object numbers, and through the tracked context state with its
 * stack of saves. A failed object creation must therefore still fill its slot, or later numbers
 * would name the wrong objects.
 */
#include "framework/gdi/WmfPlayer.h"

#include "framework/core/CodePage.h"
#include "framework/core/Color.h"
#include "framework/gdi/Dib.h"
#include "framework/gdi/EmfWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace
{

// Device pixels of the converted metafile are hundredths of a millimetre,
// so the frame needs no rounding.
constexpr LONG kDevice = 100000;
// With kDevice this makes 100000 pixels over 1000 millimetres, 100 to the millimetre, so a frame
// of 2540 by 2540 is one inch square.
constexpr LONG kMillimeters = 1000;

// Function numbers, stored in the word after a record's size. META_EOF ends the walks in Convert
// and FindWindow, so Record does not see it.
constexpr WORD META_EOF = 0x0000;
constexpr WORD META_SAVEDC = 0x001E;
constexpr WORD META_REALIZEPALETTE = 0x0035;
constexpr WORD META_SETPALENTRIES = 0x0037;
constexpr WORD META_SETBKMODE = 0x0102;
constexpr WORD META_SETMAPMODE = 0x0103;
constexpr WORD META_SETROP2 = 0x0104;
constexpr WORD META_SETPOLYFILLMODE = 0x0106;
constexpr WORD META_SETSTRETCHBLTMODE = 0x0107;
constexpr WORD META_SETTEXTCHAREXTRA = 0x0108;
constexpr WORD META_RESTOREDC = 0x0127;
constexpr WORD META_INVERTREGION = 0x012A;
constexpr WORD META_PAINTREGION = 0x012B;
constexpr WORD META_SELECTCLIPREGION = 0x012C;
constexpr WORD META_SELECTOBJECT = 0x012D;
constexpr WORD META_SETTEXTALIGN = 0x012E;
constexpr WORD META_RESIZEPALETTE = 0x0139;
constexpr WORD META_DIBCREATEPATTERNBRUSH = 0x0142;
constexpr WORD META_DELETEOBJECT = 0x01F0;
constexpr WORD META_CREATEPATTERNBRUSH = 0x01F9;
constexpr WORD META_SETBKCOLOR = 0x0201;
constexpr WORD META_SETTEXTCOLOR = 0x0209;
constexpr WORD META_SETWINDOWORG = 0x020B;
constexpr WORD META_SETWINDOWEXT = 0x020C;
constexpr WORD META_SETVIEWPORTORG = 0x020D;
constexpr WORD META_SETVIEWPORTEXT = 0x020E;
constexpr WORD META_OFFSETWINDOWORG = 0x020F;
constexpr WORD META_OFFSETVIEWPORTORG = 0x0211;
constexpr WORD META_LINETO = 0x0213;
constexpr WORD META_MOVETO = 0x0214;
constexpr WORD META_OFFSETCLIPRGN = 0x0220;
constexpr WORD META_FILLREGION = 0x0228;
constexpr WORD META_SELECTPALETTE = 0x0234;
constexpr WORD META_CREATEPENINDIRECT = 0x02FA;
constexpr WORD META_CREATEFONTINDIRECT = 0x02FB;
constexpr WORD META_CREATEBRUSHINDIRECT = 0x02FC;
constexpr WORD META_CREATEPALETTE = 0x00F7;
constexpr WORD META_POLYGON = 0x0324;
constexpr WORD META_POLYLINE = 0x0325;
constexpr WORD META_SCALEWINDOWEXT = 0x0410;
constexpr WORD META_SCALEVIEWPORTEXT = 0x0412;
constexpr WORD META_EXCLUDECLIPRECT = 0x0415;
constexpr WORD META_INTERSECTCLIPRECT = 0x0416;
constexpr WORD META_ELLIPSE = 0x0418;
constexpr WORD META_RECTANGLE = 0x041B;
constexpr WORD META_SETPIXEL = 0x041F;
constexpr WORD META_FRAMEREGION = 0x0429;
constexpr WORD META_ANIMATEPALETTE = 0x0436;
constexpr WORD META_TEXTOUT = 0x0521;
constexpr WORD META_POLYPOLYGON = 0x0538;
constexpr WORD META_ROUNDRECT = 0x061C;
constexpr WORD META_PATBLT = 0x061D;
constexpr WORD META_CREATEREGION = 0x06FF;
constexpr WORD META_ARC = 0x0817;
constexpr WORD META_PIE = 0x081A;
constexpr WORD META_CHORD = 0x0830;
constexpr WORD META_BITBLT = 0x0922;
constexpr WORD META_DIBBITBLT = 0x0940;
constexpr WORD META_EXTTEXTOUT = 0x0A32;
constexpr WORD META_STRETCHBLT = 0x0B23;
constexpr WORD META_DIBSTRETCHBLT = 0x0B41;
constexpr WORD META_SETDIBTODEV = 0x0D33;
constexpr WORD META_STRETCHDIB = 0x0F43;

// The saves a context keeps, as the player allows.
constexpr size_t kMaxSaves = 4096;
// Fonts smaller than this are measured enlarged, so that their advances
// keep their fractions.
constexpr LONG kMeasureHeight = 256;

// Copies the header out rather than casting, since p need not be aligned. The header size is
// counted in words: 9 words are the 18 bytes of METAHEADER, which is why the record walks may
// start at sizeof(METAHEADER). The records themselves are not looked at here.
bool ReadMetaHeader(const BYTE* p, size_t n, METAHEADER& h)
{
    if (p == nullptr || n < sizeof(METAHEADER))
        return false;
    std::memcpy(&h, p, sizeof(h));
    return (h.mtType == 1 || h.mtType == 2) && h.mtHeaderSize == 9;
}

// One record's parameters, read with bounds checks (0 past the end).
struct Params
{
    // Borrowed from the metafile's bytes, just past the record's size and function number, so word
    // 0 is the first parameter.
    const BYTE* p;
    size_t n; // bytes
    // The i-th word, signed, so that coordinates widen to LONG with their sign. Parameters are
    // mostly stored in the reverse of the call's order, so the last argument is word 0.
    SHORT S(size_t i) const
    {
        if (2 * i + 2 > n)
            return 0;
        SHORT v;
        std::memcpy(&v, p + 2 * i, 2);
        return v;
    }
    WORD W(size_t i) const { return static_cast<WORD>(S(i)); }
    // Low word first: the words 0x0020 and 0x00CC give 0x00CC0020, which is SRCCOPY.
    DWORD D(size_t i) const { return static_cast<DWORD>(W(i)) | (static_cast<DWORD>(W(i + 1)) << 16); }
    // For records of variable length, where a 0 read past the end would pass for data.
    bool Has(size_t words) const { return 2 * words <= n; }
};

// A region's stored form: a header, then scans of equal height, each its
// top and bottom and pairs of x (right and bottom exclusive), the count of
// x written before and after them. False when any count leaves the record.
// The rectangles are kept as stored: whoever draws them joins them.
bool ReadRegion(const Params& a, std::vector<RECT>& out)
{
    // In bytes, 11 words; word 5 holds the number of scans.
    constexpr size_t kHead = 22;
    if (a.n < kHead)
        return false;
    size_t scans = a.W(5);
    // A scan without any x still takes four words (count, top, bottom, count), 8 bytes, so more
    // scans than this cannot fit.
    if (scans > (a.n - kHead) / 8)
        return false;
    out.clear();
    size_t at = kHead / 2; // in words
    for (size_t s = 0; s < scans; ++s)
    {
        if (!a.Has(at + 3))
            return false;
        size_t count = a.W(at);
        // The x come in pairs, and the count must be repeated after them. With a count of 2 the
        // scan is 2, top, bottom, left, right, 2: six words, the 4 + count that `at` moves on by.
        if (count % 2 != 0 || !a.Has(at + 4 + count) || a.W(at + 3 + count) != count)
            return false;
        LONG top = a.S(at + 1), bottom = a.S(at + 2);
        // A scan or a pair that encloses nothing is passed over without failing the region.
        for (size_t i = 0; i < count && top < bottom; i += 2)
        {
            LONG left = a.S(at + 3 + i), right = a.S(at + 4 + i);
            if (left < right)
                out.push_back(RECT{left, top, right, bottom});
        }
        at += 4 + count;
    }
    return true;
}

// A device-dependent bitmap (BITMAP16: type, width, height, bytes per row,
// planes, bits per pixel) at `at`, its rows top first at the end of the
// record, as a packed bottom-up DIB. Only monochrome bitmaps carry colours
// that do not depend on the device they were made on: their 0 bits take
// `zero` and their 1 bits `one`.
bool Bitmap16ToDib(const Params& a, size_t at, COLORREF zero, COLORREF one, std::vector<BYTE>& dib)
{
    // Four words (type, width, height, bytes per row), then one byte each for planes and bits per
    // pixel.
    constexpr size_t kHead = 10;
    if (at > a.n || a.n - at < kHead)
        return false;
    Params b{a.p + at, a.n - at};
    LONG width = b.S(1), height = b.S(2), widthBytes = b.S(3);
    BYTE planes = b.p[8], bitsPixel = b.p[9];
    // The row must hold its pixels: the copy below takes (width + 7) / 8 bytes from each row and
    // relies on this to stay inside it.
    if (width <= 0 || height <= 0 || planes != 1 || bitsPixel != 1 || widthBytes < (width + 7) / 8)
        return false;
    size_t rowBytes = static_cast<size_t>(widthBytes), bytes = rowBytes * static_cast<size_t>(height);
    if (bytes > b.n - kHead)
        return false;
    // Counted back from the end of the record, so anything between the header and the rows does
    // not matter.
    const BYTE* rows = b.p + b.n - bytes;
    BITMAPINFOHEADER h;
    Dib::FillHeader(h, width, height, 1);
    h.biClrUsed = 2;
    // RGBQUAD stores blue first, COLORREF red first.
    auto quad = [](COLORREF c) { return RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0}; };
    RGBQUAD table[2] = {quad(zero), quad(one)};
    // The two row sizes differ: 10 pixels use 2 bytes, but a DIB row is padded to 4. The bytes in
    // between stay 0 from the assign.
    size_t stride = static_cast<size_t>(Dib::Stride(width, 1)), used = static_cast<size_t>(width + 7) / 8;
    dib.assign(sizeof(h) + sizeof(table) + stride * static_cast<size_t>(height), 0);
    std::memcpy(dib.data(), &h, sizeof(h));
    std::memcpy(dib.data() + sizeof(h), table, sizeof(table));
    BYTE* bits = dib.data() + sizeof(h) + sizeof(table);
    // The rows are turned over: with a height of 3, stored row 0 goes to DIB row 2, the top line
    // of a bottom-up bitmap.
    for (size_t y = 0; y < static_cast<size_t>(height); ++y)
        std::memcpy(bits + (static_cast<size_t>(height) - 1 - y) * stride, rows + y * rowBytes, used);
    return true;
}

// What a slot of the metafile's object table holds.
enum class Obj : BYTE
{
    // TakeSlot may hand this slot out again.
    Free,
    Pen,
    Brush,
    Font,
    Region,
    Other, // made but not drawn here (palettes), or not made (broken regions, bitmaps that cannot be read)
};

// One entry of the object table. Which members mean anything depends on kind; deleting an object
// puts the whole slot back to these defaults.
struct Slot
{
    Obj kind = Obj::Free;
    DWORD ih = 0;                                 // the handle of pens, brushes and fonts
    std::shared_ptr<const std::vector<RECT>> rgn; // a region's rectangles, logical units
    std::shared_ptr<const LOGFONT> font;          // a font's description, for measuring text
};

// What the conversion follows of the context, saved and restored with it.
struct ConvState
{
    // The window is followed because SelectClip must map regions itself. The extent must not
    // become 0 on either axis, as SelectClip divides by it; Convert and MappingRecord keep it so.
    POINT windowOrg{0, 0};
    SIZE windowExt{1, 1};
    // Text and background colour, needed when a monochrome bitmap is drawn: Bitmap16ToDib writes
    // them into its colour table.
    COLORREF text = RGB(0, 0, 0);
    COLORREF bk = RGB(255, 255, 255);
    // Has no enhanced record here; Text turns it into advances.
    LONG charExtra = 0;
    // Shared with the slot, so that text can still be measured after the font's slot has been
    // deleted. Null until a font is selected.
    std::shared_ptr<const LOGFONT> font;
};

// Does one conversion: the writer, the object table and the state are filled as Convert runs and
// are not reset. The source bytes are borrowed and must outlive the object.
class CWmfConverter
{
public:
    CWmfConverter(const BYTE* p, size_t n, const METAHEADER& h)
        : m_p(p), m_n(n), m_maxSlots(std::min<size_t>(h.mtNoObjects, 0xFFFF))
    {
    }
    std::vector<BYTE> Convert(const RECT& window, SIZE frame);

private:
    void Record(WORD fn, const Params& a);
    // The lowest free slot takes the new object; null when the table is full.
    Slot* TakeSlot(Obj kind);
    // Null for a number past the slots made so far. The pointer must not be kept across TakeSlot,
    // which may move the table when it grows.
    const Slot* SlotAt(size_t i) const { return i < m_slots.size() ? &m_slots[i] : nullptr; }
    // 0 when the slot is missing or holds another kind, which PaintRegion reads as not found.
    DWORD HandleOf(size_t i, Obj kind) const
    {
        const Slot* s = SlotAt(i);
        return s != nullptr && s->kind == kind ? s->ih : 0;
    }
    // Null unless the slot holds a region; an empty region gives a pointer to an empty list, which
    // is a different answer.
    const std::vector<RECT>* RegionOf(size_t i) const
    {
        const Slot* s = SlotAt(i);
        return s != nullptr && s->kind == Obj::Region ? s->rgn.get() : nullptr;
    }
    void Add(CEmfRecord& r) { m_w.Add(r); }
    void AddDword(DWORD type, DWORD v)
    {
        CEmfRecord r(type);
        r.Put(v);
        Add(r);
    }
    // Serves for extents too, since a SIZE is stored as two LONGs just as a POINT is.
    void AddPoint(DWORD type, LONG x, LONG y)
    {
        CEmfRecord r(type);
        r.Put(POINT{x, y});
        Add(r);
    }
    // The four words are stored as bottom, right, top, left, so a rectangle 10, 20, 110, 70
    // arrives as 70, 110, 20, 10.
    void AddRect(DWORD type, const Params& a)
    {
        CEmfRecord r(type);
        r.Put(RECT{a.S(3), a.S(2), a.S(1), a.S(0)});
        Add(r);
    }
    void AddPatBlt(LONG x, LONG y, LONG cx, LONG cy, DWORD rop);
    // A blit of bits: the header and colour table, then the bits.
    void AddBits(const BYTE* bmi, size_t cbBmi, const BYTE* bits, size_t cbBits, LONG xDst, LONG yDst, LONG cxDst,
                 LONG cyDst, LONG xSrc, LONG ySrc, LONG cxSrc, LONG cySrc, DWORD rop, DWORD usage, bool bDibCoords);
    // The same of a packed DIB at `at` of the record.
    void AddBits(const Params& a, size_t at, LONG xDst, LONG yDst, LONG cxDst, LONG cyDst, LONG xSrc, LONG ySrc,
                 LONG cxSrc, LONG cySrc, DWORD rop, DWORD usage, bool bDibCoords);
    // Records by group, as Record hands them on (fn is one of the group's).
    void SaveRestore(WORD fn, const Params& a);
    void StateRecord(WORD fn, const Params& a);
    void MappingRecord(WORD fn, const Params& a);
    void ShapeRecord(WORD fn, const Params& a);
    void PolyRecord(WORD fn, const Params& a);
    void ObjectRecord(WORD fn, const Params& a);
    void ClipRecord(WORD fn, const Params& a);
    void BltRecord(WORD fn, const Params& a);
    void SetDIBitsToDevice(const Params& a);
    void CreateDibPatternBrush(const Params& a);
    void CreateFontIndirect(const Params& a);
    void CreateRegion(const Params& a);
    void CreatePatternBrush(const Params& a);
    void SelectClip(const std::vector<RECT>* rgn);
    void PaintRegion(WORD fn, const Params& a);
    void Text(WORD fn, const Params& a);
    // Advances of code page 932 text in the selected font, with the
    // character extra, in logical units: one per byte, a double-byte
    // character's on its first byte.
    std::vector<LONG> Advances(const BYTE* s, size_t count);

    const BYTE* m_p;
    size_t m_n;
    CEmfWriter m_w;
    // The object count from the header; an object made when the table is this long gets no slot.
    size_t m_maxSlots;
    // Indexed by object number. It only grows: deleting marks a slot Free, so that the other
    // objects keep their numbers.
    std::vector<Slot> m_slots;
    size_t m_firstFree = 0; // no free slot below this one
    // The picture's size in device pixels, and so the viewport extent that SelectClip scales to.
    SIZE m_frame{1, 1};
    ConvState m_st;
    // Oldest save first; its size is the depth that SaveRestore counts levels against.
    std::vector<ConvState> m_saved;
    // Made by the first call of Advances, so files without character extra need no device context.
    std::unique_ptr<CDC> m_measure;
};

// With objects 0, 1 and 2 made and 1 deleted, the next object takes 1 and the one after it 3. This
// must match the numbering the recording program saw, as later records name objects by it. The
// pointer holds until the next call.
Slot* CWmfConverter::TakeSlot(Obj kind)
{
    while (m_firstFree < m_slots.size() && m_slots[m_firstFree].kind != Obj::Free)
        ++m_firstFree;
    // No gap is left, so the table grows by one slot if the header's count allows it.
    if (m_firstFree == m_slots.size())
    {
        if (m_slots.size() >= m_maxSlots)
            return nullptr;
        m_slots.emplace_back();
    }
    Slot& s = m_slots[m_firstFree];
    s.kind = kind;
    // Only pens, brushes and fonts become objects of the enhanced metafile; regions and the rest
    // live in the table alone and keep handle 0.
    s.ih = kind == Obj::Pen || kind == Obj::Brush || kind == Obj::Font ? m_w.NewHandle() : 0;
    return &s;
}

// Writes the opening mapping, converts the records up to the end record or the first malformed
// one, and returns the finished bytes. An empty result means the window or the frame had no area.
std::vector<BYTE> CWmfConverter::Convert(const RECT& window, SIZE frame)
{
    LONG ww = window.right - window.left, wh = window.bottom - window.top;
    // Negative window extents are allowed, since they mirror the picture; only 0 would leave
    // nothing to scale by.
    if (ww == 0 || wh == 0 || frame.cx <= 0 || frame.cy <= 0)
        return {};
    // The mapping comes before any record so that the whole picture is scaled from window to
    // frame: a window 1000 wide on a frame of 2540 makes each unit 2.54 pixels.
    AddDword(Emr::SETMAPMODE, MM_ANISOTROPIC);
    AddPoint(Emr::SETWINDOWORGEX, window.left, window.top);
    AddPoint(Emr::SETWINDOWEXTEX, ww, wh);
    AddPoint(Emr::SETVIEWPORTORGEX, 0, 0);
    AddPoint(Emr::SETVIEWPORTEXTEX, frame.cx, frame.cy);
    // The tracked state starts out equal to the mapping just written.
    m_st.windowOrg = POINT{window.left, window.top};
    m_st.windowExt = SIZE{ww, wh};
    m_frame = frame;
    m_w.AddBounds(RECT{0, 0, frame.cx, frame.cy});

    size_t at = sizeof(METAHEADER);
    // Six bytes are the smallest record, a DWORD size and a WORD function. The subtraction cannot
    // wrap: the header check gives at <= m_n at the start, and the size check below keeps it so.
    while (m_n - at >= 6)
    {
        DWORD words;
        WORD fn;
        std::memcpy(&words, m_p + at, 4);
        std::memcpy(&fn, m_p + at + 4, 2);
        // Sizes are in words and include the size and function. Below 3 the parameter length would
        // wrap and the walk might not advance; a size beyond the data ends the walk, keeping what
        // was converted so far.
        if (words < 3 || words > (m_n - at) / 2)
            break;
        if (fn == META_EOF)
            break;
        // A record of 5 words has 5 * 2 - 6 = 4 bytes of parameters, that is two words.
        Record(fn, Params{m_p + at + 6, static_cast<size_t>(words) * 2 - 6});
        at += static_cast<size_t>(words) * 2;
    }
    // The device is given as 1000 millimetres a side, and once more as the same length in
    // thousandths of a millimetre.
    return m_w.Finish(RECT{0, 0, frame.cx, frame.cy}, SIZE{kDevice, kDevice}, SIZE{kMillimeters, kMillimeters},
                      SIZE{kMillimeters * 1000, kMillimeters * 1000}, u"");
}

// Writes a blit with its source offsets and sizes left at 0, so that only the brush and the
// destination take part.
void CWmfConverter::AddPatBlt(LONG x, LONG y, LONG cx, LONG cy, DWORD rop)
{
    EMRBITBLT b{};
    b.xDest = x;
    b.yDest = y;
    b.cxDest = cx;
    b.cyDest = cy;
    b.dwRop = rop;
    b.xformSrc = XFORM{1, 0, 0, 1, 0, 0};
    CEmfRecord r(Emr::BITBLT);
    // The struct's EMR part is skipped because CEmfRecord was given the type itself; the other
    // records built from structs do the same.
    r.PutBytes(reinterpret_cast<const BYTE*>(&b) + sizeof(EMR), sizeof(b) - sizeof(EMR));
    Add(r);
}

// Splits a packed DIB where its colour table ends and passes both parts on. A bitmap that cannot
// be read writes no record.
void CWmfConverter::AddBits(const Params& a, size_t at, LONG xDst, LONG yDst, LONG cxDst, LONG cyDst, LONG xSrc,
                            LONG ySrc, LONG cxSrc, LONG cySrc, DWORD rop, DWORD usage, bool bDibCoords)
{
    if (at > a.n)
        return;
    const BYTE* dib = a.p + at;
    size_t avail = a.n - at;
    Dib::Info info;
    if (!Dib::ReadInfo(dib, avail, info))
        return;
    size_t bmi = static_cast<size_t>(info.headerSize + info.tableBytes);
    // Keeps avail - bmi from wrapping.
    if (bmi > avail)
        return;
    AddBits(dib, bmi, dib + bmi, avail - bmi, xDst, yDst, cxDst, cyDst, xSrc, ySrc, cxSrc, cySrc, rop, usage,
            bDibCoords);
}

void CWmfConverter::AddBits(const BYTE* bmi, size_t cbBmi, const BYTE* bits, size_t cbBits, LONG xDst, LONG yDst,
                            LONG cxDst, LONG cyDst, LONG xSrc, LONG ySrc, LONG cxSrc, LONG cySrc, DWORD rop,
                            DWORD usage, bool bDibCoords)
{
    // Where the bits start once the header and table are padded to four bytes: a 12-byte header
    // with two 3-byte colours is 18 bytes, so the bits begin at 20. It must agree with the Pad()
    // after the header is written.
    const DWORD offBits = static_cast<DWORD>((cbBmi + 3) / 4 * 4);
    // Chooses how the source rectangle is read: STRETCHDIBITS takes it in the DIB's own
    // coordinates, from the lower left of a bottom-up bitmap, STRETCHBLT from the top left as in a
    // device context.
    if (bDibCoords)
    {
        EMRSTRETCHDIBITS s{};
        s.xDest = xDst;
        s.yDest = yDst;
        s.cxDest = cxDst;
        s.cyDest = cyDst;
        s.xSrc = xSrc;
        s.ySrc = ySrc;
        s.cxSrc = cxSrc;
        s.cySrc = cySrc;
        // Offsets in a record count from its start, EMR part included, hence sizeof(s) although
        // that part is not copied below.
        s.offBmiSrc = sizeof(s);
        s.cbBmiSrc = static_cast<DWORD>(cbBmi);
        s.offBitsSrc = sizeof(s) + offBits;
        s.cbBitsSrc = static_cast<DWORD>(cbBits);
        s.iUsageSrc = usage;
        s.dwRop = rop;
        CEmfRecord r(Emr::STRETCHDIBITS);
        r.PutBytes(reinterpret_cast<const BYTE*>(&s) + sizeof(EMR), sizeof(s) - sizeof(EMR));
        r.PutBytes(bmi, cbBmi).Pad();
        r.PutBytes(bits, cbBits);
        Add(r);
        return;
    }
    // The same data as a blit between contexts. Its source extents follow the nested EMRBITBLT,
    // and sizeof(s) covers them too.
    EMRSTRETCHBLT s{};
    s.blt.xDest = xDst;
    s.blt.yDest = yDst;
    s.blt.cxDest = cxDst;
    s.blt.cyDest = cyDst;
    s.blt.dwRop = rop;
    s.blt.xSrc = xSrc;
    s.blt.ySrc = ySrc;
    // The identity: the source coordinates are already pixels of the bitmap.
    s.blt.xformSrc = XFORM{1, 0, 0, 1, 0, 0};
    s.blt.iUsageSrc = usage;
    s.blt.offBmiSrc = sizeof(s);
    s.blt.cbBmiSrc = static_cast<DWORD>(cbBmi);
    s.blt.offBitsSrc = sizeof(s) + offBits;
    s.blt.cbBitsSrc = static_cast<DWORD>(cbBits);
    s.cxSrc = cxSrc;
    s.cySrc = cySrc;
    CEmfRecord r(Emr::STRETCHBLT);
    r.PutBytes(reinterpret_cast<const BYTE*>(&s) + sizeof(EMR), sizeof(s) - sizeof(EMR));
    r.PutBytes(bmi, cbBmi).Pad();
    r.PutBytes(bits, cbBits);
    Add(r);
}

// One source pixel becomes one logical unit, so that the bits scale with
// the rest of the picture. Uncompressed bits hold only the band of scan
// lines from the start scan (counted from the DIB's first stored row);
// compressed ones hold the whole bitmap.
void CWmfConverter::SetDIBitsToDevice(const Params& a)
{
    // Nine words precede the DIB: usage, scan count, start scan, then source y and x, height and
    // width, and destination y and x.
    constexpr size_t kAt = 18;
    if (a.n < kAt)
        return;
    const BYTE* dib = a.p + kAt;
    size_t avail = a.n - kAt;
    Dib::Info info;
    if (!Dib::ReadInfo(dib, avail, info))
        return;
    size_t bmi = static_cast<size_t>(info.headerSize + info.tableBytes);
    LONG width = a.S(6), height = a.S(5), xSrc = a.S(4), ySrc = a.S(3);
    long long start = a.W(2), scans = a.W(1);
    if (bmi > avail || width <= 0 || height <= 0 || scans == 0)
        return;
    bool band = info.compression == BI_RGB || info.compression == BI_BITFIELDS;
    // For a band, the rows the record can hold: no more than the bitmap's height, whatever the
    // scan count says.
    long long count = band ? std::min<long long>(scans, info.height) : info.height;
    // The number, within the whole bitmap, of the first row that is stored.
    long long base = band ? start : 0;
    // lo and hi bound the rows that are stored, named by the call and inside the source rectangle.
    // For a bottom-up DIB with source y 0, height 100, start scan 20 and 10 scans, they are 20 and
    // 30.
    long long lo = std::max({base, start, static_cast<long long>(ySrc)});
    long long hi = std::min({base + count, start + scans, static_cast<long long>(ySrc) + height});
    long long left = std::max<long long>(0, xSrc);
    long long right = std::min<long long>(info.width, static_cast<long long>(xSrc) + width);
    if (lo >= hi || left >= right)
        return;
    // A copy, because the height in it must be changed to the rows really stored; the record's own
    // bytes are const.
    std::vector<BYTE> head(dib, dib + bmi);
    // The 12-byte header keeps its height as a WORD at byte 6, the longer ones as a LONG at byte
    // 8.
    if (band && info.headerSize == 12)
    {
        WORD h = static_cast<WORD>(count);
        std::memcpy(head.data() + 6, &h, 2);
    }
    else if (band)
    {
        // The sign is kept, since a negative height marks rows stored top first.
        LONG h = static_cast<LONG>(info.topDown ? -count : count);
        std::memcpy(head.data() + 8, &h, 4);
    }
    // Lines below the source rectangle's top edge, which goes to yDest.
    long long dy = info.topDown ? lo - ySrc : static_cast<long long>(ySrc) + height - hi;
    // In the example above dy is 0 + 100 - 30 = 70, so the band of 10 lines lands 70 units below
    // the destination's top; its source y is lo - base = 0, the first row of the shortened bitmap.
    auto cx = static_cast<LONG>(right - left), cy = static_cast<LONG>(hi - lo);
    AddBits(head.data(), bmi, dib + bmi, avail - bmi, a.S(8) + static_cast<LONG>(left - xSrc),
            a.S(7) + static_cast<LONG>(dy), cx, cy, static_cast<LONG>(left), static_cast<LONG>(lo - base), cx, cy,
            SRCCOPY, a.W(0), true);
}

// Writes no enhanced record: the rectangles wait in the slot and are written into each record that
// uses the region. They stay in logical units, because the window may change before then.
void CWmfConverter::CreateRegion(const Params& a)
{
    std::vector<RECT> rects;
    bool ok = ReadRegion(a, rects);
    // A broken region still takes its slot, as the platform's failed
    // object does: selecting it changes nothing.
    Slot* s = TakeSlot(ok ? Obj::Region : Obj::Other);
    if (s != nullptr && ok)
        s->rgn = std::make_shared<const std::vector<RECT>>(std::move(rects));
}

void CWmfConverter::CreatePatternBrush(const Params& a)
{
    // A monochrome pattern draws its 0 bits in the text colour and its 1
    // bits in the background colour of where it is used: a black and white
    // tile, which the player colours.
    std::vector<BYTE> dib;
    // A pattern that cannot be read still takes its slot, of a kind that selecting ignores.
    if (!Bitmap16ToDib(a, 0, RGB(0, 0, 0), RGB(255, 255, 255), dib))
    {
        TakeSlot(Obj::Other);
        return;
    }
    Slot* s = TakeSlot(Obj::Brush);
    if (s == nullptr)
        return;
    // 40 + 8 = 48 bytes, already a multiple of four, so the bits follow directly and the DIB is
    // written in one piece. An 8 by 8 tile adds 8 rows of 4 bytes.
    constexpr size_t kBmi = sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD);
    EMRCREATEDIBPATTERNBRUSHPT c{};
    c.ihBrush = s->ih;
    c.iUsage = DIB_RGB_COLORS;
    c.offBmi = sizeof(c);
    c.cbBmi = kBmi;
    c.offBits = static_cast<DWORD>(sizeof(c) + kBmi);
    c.cbBits = static_cast<DWORD>(dib.size() - kBmi);
    CEmfRecord r(Emr::CREATEMONOBRUSH);
    r.PutBytes(reinterpret_cast<const BYTE*>(&c) + sizeof(EMR), sizeof(c) - sizeof(EMR));
    r.PutBytes(dib.data(), dib.size());
    Add(r);
}

// Replaces the clip with the region, or removes it when rgn is null.
void CWmfConverter::SelectClip(const std::vector<RECT>* rgn)
{
    CEmfRecord r(Emr::EXTSELECTCLIPRGN);
    if (rgn == nullptr)
    {
        // No region data together with RGN_COPY stands for no clip at all.
        r.Put(DWORD{0}).Put(DWORD{RGN_COPY});
        Add(r);
        return;
    }
    // A clip region is stored in device units, here those of the frame:
    // the region's logical units go through the window as it is now.
    double sx = static_cast<double>(m_frame.cx) / m_st.windowExt.cx;
    double sy = static_cast<double>(m_frame.cy) / m_st.windowExt.cy;
    // Limits the value before rounding, since a small extent can push it past what a LONG holds.
    auto dev = [](double v) {
        constexpr double kLimit = 1 << 30;
        return static_cast<LONG>(std::lround(std::clamp(v, -kLimit, kLimit)));
    };
    std::vector<RECT> rects;
    for (const RECT& rc : *rgn)
    {
        LONG x0 = dev((rc.left - m_st.windowOrg.x) * sx), x1 = dev((rc.right - m_st.windowOrg.x) * sx);
        LONG y0 = dev((rc.top - m_st.windowOrg.y) * sy), y1 = dev((rc.bottom - m_st.windowOrg.y) * sy);
        // A mirrored axis swaps the two edges, so they are put back in order.
        RECT d{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
        // A rectangle thinner than half a pixel may round to nothing and is left out.
        if (d.left < d.right && d.top < d.bottom)
            rects.push_back(d);
    }
    std::vector<BYTE> data = CEmfWriter::RegionData(rects);
    r.Put(static_cast<DWORD>(data.size())).Put(DWORD{RGN_COPY}).PutBytes(data.data(), data.size());
    Add(r);
}

// Handles the four records that draw a region. Here the rectangles go out in logical units, unlike
// the clip in SelectClip, which is in device units.
void CWmfConverter::PaintRegion(WORD fn, const Params& a)
{
    const std::vector<RECT>* rgn = nullptr;
    DWORD brush = 0;
    SIZE stroke{1, 1};
    if (fn == META_FILLREGION || fn == META_FRAMEREGION)
    {
        // The call's arguments are stored reversed (brush before region),
        // but some writers store them in call order: the objects' kinds
        // tell which.
        size_t last = fn == META_FILLREGION ? 1 : 3;
        if (!a.Has(last + 1))
            return;
        // The reversed order is tried first, and both kinds must fit before it is accepted. For a
        // fill the stroke words are really object numbers, which does no harm as a stroke is
        // written for FRAMERGN only.
        if ((rgn = RegionOf(a.W(last))) != nullptr && (brush = HandleOf(a.W(last - 1), Obj::Brush)) != 0)
            stroke = SIZE{a.S(1), a.S(0)};
        else if ((rgn = RegionOf(a.W(0))) != nullptr && (brush = HandleOf(a.W(1), Obj::Brush)) != 0)
            stroke = SIZE{a.S(3), a.S(2)};
        else
            return;
    }
    else if (!a.Has(1) || (rgn = RegionOf(a.W(0))) == nullptr)
        return;
    if (rgn->empty())
        return;
    std::vector<BYTE> data = CEmfWriter::RegionData(*rgn);
    DWORD type = fn == META_FILLREGION    ? Emr::FILLRGN
                 : fn == META_FRAMEREGION ? Emr::FRAMERGN
                 : fn == META_PAINTREGION ? Emr::PAINTRGN
                                          : Emr::INVERTRGN;
    CEmfRecord r(type);
    // The bounds are left at 0; the size of the region data comes before the brush and the stroke,
    // as the enhanced record lays them out.
    r.Put(RECT{0, 0, 0, 0}).Put(static_cast<DWORD>(data.size()));
    // Nonzero just for fills and frames, the two records that carry a brush.
    if (brush != 0)
        r.Put(brush);
    if (type == Emr::FRAMERGN)
        r.Put(stroke);
    r.PutBytes(data.data(), data.size());
    Add(r);
}

// Measures character by character and returns whole-unit advances whose sum stays within rounding
// of the true width.
std::vector<LONG> CWmfConverter::Advances(const BYTE* s, size_t count)
{
    if (!m_measure)
    {
        m_measure = std::make_unique<CDC>();
        m_measure->CreateCompatibleDC(nullptr);
    }
    CFont font;
    LONG scale = 1;
    if (m_st.font)
    {
        LOGFONT lf = *m_st.font;
        LONG h = std::abs(lf.lfHeight);
        // A whole factor that brings the height to about 256: a height of -12 gives (256 + 11) /
        // 12 = 22, so widths are measured at 264 and divided by 22. A height of 0 asks for the
        // default and is left alone.
        if (h != 0 && h < kMeasureHeight)
            scale = (kMeasureHeight + h - 1) / h;
        lf.lfHeight *= scale;
        lf.lfWidth *= scale;
        // Text is measured lying flat, whatever its angle when drawn, as the advances run along
        // its baseline.
        lf.lfEscapement = lf.lfOrientation = 0;
        font.CreateFontIndirect(&lf);
    }
    HGDIOBJ old = m_measure->SelectObject(font.m_hObject != nullptr ? font.m_hObject : GetStockObject(SYSTEM_FONT));
    std::vector<LONG> dx(count, 0);
    double sum = 0;
    LONG prev = 0;
    for (size_t i = 0; i < count;)
    {
        // A lead byte that ends the string has no partner and is measured alone.
        size_t bytes = IsDBCSLeadByte(s[i]) && i + 1 < count ? 2 : 1;
        CSize ext = m_measure->GetTextExtent(reinterpret_cast<const char*>(s + i), static_cast<int>(bytes));
        // From the running sum, so that rounding does not drift.
        sum += static_cast<double>(ext.cx) / scale + m_st.charExtra;
        // For three characters of 5.4 the sums round to 5, 11 and 16, giving advances 5, 6 and 5.
        // Rounding each by itself would give 15 in all.
        LONG at = static_cast<LONG>(std::lround(sum));
        dx[i] = at - prev;
        prev = at;
        i += bytes;
    }
    // The font is local to this call, so it must be out of the context before it goes.
    m_measure->SelectObject(old);
    return dx;
}

// Reads either text record into one form, then writes the string's bytes unchanged as EXTTEXTOUTA
// with one advance per byte, or none.
void CWmfConverter::Text(WORD fn, const Params& a)
{
    LONG x, y;
    size_t count, at;
    UINT options = 0;
    RECT rc{0, 0, 0, 0};
    if (fn == META_TEXTOUT)
    {
        // This record is count, string, y, x, so the position can be found only once the string's
        // padded length is known.
        count = static_cast<size_t>(std::max<SHORT>(0, a.S(0)));
        at = 2;
        // The string fills whole words: 5 characters take 6 bytes, which puts y in word 4 and x in
        // word 5.
        size_t padded = (count + 1) / 2 * 2;
        if (!a.Has(1 + padded / 2 + 2))
            return;
        y = a.S(1 + padded / 2);
        x = a.S(2 + padded / 2);
    }
    else
    {
        y = a.S(0);
        x = a.S(1);
        count = static_cast<size_t>(std::max<SHORT>(0, a.S(2)));
        // Only these two flags are carried over.
        options = a.W(3) & (ETO_OPAQUE | ETO_CLIPPED);
        at = 8;
        // The rectangle is in the record only when one of the flags asks for it; otherwise the
        // string starts right after the options, at byte 8.
        if (a.W(3) & (ETO_OPAQUE | ETO_CLIPPED))
        {
            rc = RECT{a.S(4), a.S(5), a.S(6), a.S(7)};
            at = 16;
        }
    }
    if (count == 0 || at + count > a.n)
        return;
    size_t dxAt = at + (count + 1) / 2 * 2;
    std::vector<LONG> dx;
    // Advances are optional, and present when the record is long enough for one word per byte of
    // text. They take precedence over the character extra. dxAt is even, so halving it gives a
    // word index.
    if (fn == META_EXTTEXTOUT && dxAt + 2 * count <= a.n)
        for (size_t i = 0; i < count; ++i)
            dx.push_back(a.S(dxAt / 2 + i));
    else if (m_st.charExtra != 0)
        // The player knows no character extra: it becomes advances.
        dx = Advances(a.p + at, count);
    EMREXTTEXTOUT t{};
    t.iGraphicsMode = GM_COMPATIBLE;
    t.ptlReference = POINT{x, y};
    t.nChars = static_cast<DWORD>(count);
    t.offString = sizeof(t);
    t.fOptions = options;
    t.rcl = rc;
    // 0 means the record holds no advances. Otherwise they follow the string padded to four bytes:
    // 5 characters take 8, in step with the Pad() below.
    t.offDx = dx.empty() ? 0 : static_cast<DWORD>(sizeof(t) + (count + 3) / 4 * 4);
    CEmfRecord r(Emr::EXTTEXTOUTA);
    r.PutBytes(reinterpret_cast<const BYTE*>(&t) + sizeof(EMR), sizeof(t) - sizeof(EMR));
    r.PutBytes(a.p + at, count).Pad();
    for (LONG v : dx)
        r.Put(v);
    Add(r);
}

// Sorts records by function number. The group handlers switch on the number again, so a record
// added to one of those groups needs a case in both places.
void CWmfConverter::Record(WORD fn, const Params& a)
{
    switch (fn)
    {
    case META_SAVEDC:
    case META_RESTOREDC:
        SaveRestore(fn, a);
        break;
    case META_SETBKMODE:
    case META_SETROP2:
    case META_SETPOLYFILLMODE:
    case META_SETSTRETCHBLTMODE:
    case META_SETTEXTALIGN:
    case META_SETTEXTCHAREXTRA:
    case META_SETBKCOLOR:
    case META_SETTEXTCOLOR:
        StateRecord(fn, a);
        break;
    case META_SETMAPMODE:
    case META_SETVIEWPORTORG:
    case META_SETVIEWPORTEXT:
    case META_OFFSETVIEWPORTORG:
    case META_SCALEVIEWPORTEXT:
    case META_SETWINDOWORG:
    case META_OFFSETWINDOWORG:
    case META_SETWINDOWEXT:
    case META_SCALEWINDOWEXT:
        MappingRecord(fn, a);
        break;
    case META_LINETO:
    case META_MOVETO:
    case META_ELLIPSE:
    case META_RECTANGLE:
    case META_ROUNDRECT:
    case META_ARC:
    case META_PIE:
    case META_CHORD:
    case META_SETPIXEL:
        ShapeRecord(fn, a);
        break;
    case META_POLYGON:
    case META_POLYLINE:
    case META_POLYPOLYGON:
        PolyRecord(fn, a);
        break;
    case META_CREATEPENINDIRECT:
    case META_CREATEBRUSHINDIRECT:
    case META_CREATEPALETTE:
    case META_SELECTPALETTE:
    case META_REALIZEPALETTE:
    case META_SETPALENTRIES:
    case META_ANIMATEPALETTE:
    case META_RESIZEPALETTE:
    case META_SELECTOBJECT:
    case META_DELETEOBJECT:
        ObjectRecord(fn, a);
        break;
    case META_DIBCREATEPATTERNBRUSH:
        CreateDibPatternBrush(a);
        break;
    case META_CREATEPATTERNBRUSH:
        CreatePatternBrush(a);
        break;
    case META_CREATEFONTINDIRECT:
        CreateFontIndirect(a);
        break;
    case META_CREATEREGION:
        CreateRegion(a);
        break;
    case META_EXCLUDECLIPRECT:
    case META_INTERSECTCLIPRECT:
    case META_OFFSETCLIPRGN:
    case META_SELECTCLIPREGION:
        ClipRecord(fn, a);
        break;
    case META_FILLREGION:
    case META_FRAMEREGION:
    case META_INVERTREGION:
    case META_PAINTREGION:
        PaintRegion(fn, a);
        break;
    case META_TEXTOUT:
    case META_EXTTEXTOUT:
        Text(fn, a);
        break;
    case META_PATBLT:
    case META_BITBLT:
    case META_DIBBITBLT:
    case META_STRETCHBLT:
    case META_DIBSTRETCHBLT:
    case META_STRETCHDIB:
        BltRecord(fn, a);
        break;
    case META_SETDIBTODEV:
        SetDIBitsToDevice(a);
        break;
    default:
        // Escapes and the rest: not drawn here.
        break;
    }
}

// Keeps the tracked state in step with the saves and restores written to the enhanced metafile.
void CWmfConverter::SaveRestore(WORD fn, const Params& a)
{
    if (fn == META_SAVEDC)
    {
        if (m_saved.size() < kMaxSaves)
            m_saved.push_back(m_st);
        CEmfRecord r(Emr::SAVEDC);
        Add(r);
        return;
    }
    // A positive level counts from the first save; the player takes
    // levels relative to the last.
    LONG n = a.S(0), depth = static_cast<LONG>(m_saved.size());
    // With three saves, level 1 becomes 1 - 3 - 1 = -3 and level 3 becomes -1, the latest save.
    LONG rel = n < 0 ? n : n - depth - 1;
    // Drops a restore to a level that was not saved, so the index below stays inside m_saved.
    if (n == 0 || rel >= 0 || -rel > depth)
        return;
    // With depth 3 and rel -1 this is entry 2. That save and the later ones are then discarded, as
    // a restore uses them up.
    m_st = m_saved[static_cast<size_t>(depth + rel)];
    m_saved.resize(static_cast<size_t>(depth + rel));
    AddDword(Emr::RESTOREDC, static_cast<DWORD>(rel));
}

// Passes drawing state on, and keeps what later records need for bitmaps and text.
void CWmfConverter::StateRecord(WORD fn, const Params& a)
{
    switch (fn)
    {
    case META_SETBKMODE:
        AddDword(Emr::SETBKMODE, a.W(0));
        break;
    case META_SETROP2:
        AddDword(Emr::SETROP2, a.W(0));
        break;
    case META_SETPOLYFILLMODE:
        AddDword(Emr::SETPOLYFILLMODE, a.W(0));
        break;
    case META_SETSTRETCHBLTMODE:
        AddDword(Emr::SETSTRETCHBLTMODE, a.W(0));
        break;
    case META_SETTEXTALIGN:
        AddDword(Emr::SETTEXTALIGN, a.W(0));
        break;
    case META_SETTEXTCHAREXTRA:
        // Only remembered; Text applies it when the string comes.
        m_st.charExtra = a.S(0);
        break;
    case META_SETBKCOLOR:
        // Leaves plain red, green and blue: the top byte of a COLORREF can mark a palette
        // reference, and palettes are not followed here.
        m_st.bk = a.D(0) & 0xFFFFFF;
        AddDword(Emr::SETBKCOLOR, m_st.bk);
        break;
    case META_SETTEXTCOLOR:
        m_st.text = a.D(0) & 0xFFFFFF;
        AddDword(Emr::SETTEXTCOLOR, m_st.text);
        break;
    default:
        break;
    }
}

// Window records are passed on and mirrored in m_st; y is stored before x.
void CWmfConverter::MappingRecord(WORD fn, const Params& a)
{
    switch (fn)
    {
    case META_SETWINDOWORG:
        m_st.windowOrg = POINT{a.S(1), a.S(0)};
        AddPoint(Emr::SETWINDOWORGEX, a.S(1), a.S(0));
        break;
    case META_OFFSETWINDOWORG:
        m_st.windowOrg.x += a.S(1);
        m_st.windowOrg.y += a.S(0);
        // Written as an absolute origin, worked out from the tracked one.
        AddPoint(Emr::SETWINDOWORGEX, m_st.windowOrg.x, m_st.windowOrg.y);
        break;
    case META_SETWINDOWEXT:
        // An extent of 0 is ignored, which keeps the divisor in SelectClip valid.
        if (a.S(0) != 0 && a.S(1) != 0)
        {
            m_st.windowExt = SIZE{a.S(1), a.S(0)};
            AddPoint(Emr::SETWINDOWEXTEX, a.S(1), a.S(0));
        }
        break;
    case META_SCALEWINDOWEXT: {
        LONG xNum = a.S(3), xDenom = a.S(2), yNum = a.S(1), yDenom = a.S(0);
        if (xDenom != 0 && yDenom != 0)
        {
            // Integer arithmetic, so the result is cut off: 1000 scaled by 1/3 is 333. An extent
            // that would come out as 0 is not taken over.
            SIZE e{m_st.windowExt.cx * xNum / xDenom, m_st.windowExt.cy * yNum / yDenom};
            if (e.cx != 0 && e.cy != 0)
                m_st.windowExt = e;
        }
        CEmfRecord r(Emr::SCALEWINDOWEXTEX);
        r.Put(xNum).Put(xDenom).Put(yNum).Put(yDenom);
        Add(r);
        break;
    }
    case META_SETMAPMODE:
    case META_SETVIEWPORTORG:
    case META_SETVIEWPORTEXT:
    case META_OFFSETVIEWPORTORG:
    case META_SCALEVIEWPORTEXT:
        // The picture keeps the anisotropic mapping of its window onto its
        // frame: the viewport is the player's.
        break;
    default:
        break;
    }
}

// The shapes map one to one onto enhanced records; the work lies in turning the reversed words
// back into rectangles and points.
void CWmfConverter::ShapeRecord(WORD fn, const Params& a)
{
    switch (fn)
    {
    case META_LINETO:
        AddPoint(Emr::LINETO, a.S(1), a.S(0));
        break;
    case META_MOVETO:
        AddPoint(Emr::MOVETOEX, a.S(1), a.S(0));
        break;
    case META_ELLIPSE:
        AddRect(Emr::ELLIPSE, a);
        break;
    case META_RECTANGLE:
        AddRect(Emr::RECTANGLE, a);
        break;
    case META_ROUNDRECT: {
        CEmfRecord r(Emr::ROUNDRECT);
        // The words are corner height and width, then bottom, right, top and left.
        r.Put(RECT{a.S(5), a.S(4), a.S(3), a.S(2)}).Put(SIZE{a.S(1), a.S(0)});
        Add(r);
        break;
    }
    case META_ARC:
    case META_PIE:
    case META_CHORD: {
        CEmfRecord r(fn == META_ARC ? Emr::ARC : fn == META_PIE ? Emr::PIE : Emr::CHORD);
        // The end point is stored first, then the start point, then the box, each with y before x.
        r.Put(RECT{a.S(7), a.S(6), a.S(5), a.S(4)}).Put(POINT{a.S(3), a.S(2)}).Put(POINT{a.S(1), a.S(0)});
        Add(r);
        break;
    }
    case META_SETPIXEL: {
        CEmfRecord r(Emr::SETPIXELV);
        // The colour comes first, as two words, then y and x.
        r.Put(POINT{a.S(3), a.S(2)}).Put(a.D(0) & 0xFFFFFF);
        Add(r);
        break;
    }
    default:
        break;
    }
}

// A record whose counts do not fit its length draws nothing.
void CWmfConverter::PolyRecord(WORD fn, const Params& a)
{
    if (fn == META_POLYGON || fn == META_POLYLINE)
    {
        int n = a.S(0);
        if (n < 1 || !a.Has(1 + 2 * static_cast<size_t>(n)))
            return;
        CEmfRecord r(fn == META_POLYGON ? Emr::POLYGON16 : Emr::POLYLINE16);
        r.Put(RECT{0, 0, 0, 0}).Put(static_cast<DWORD>(n));
        // Points are not reversed: they are x, y pairs of 16 bits, four bytes each, just as the
        // 16-bit enhanced records store them, so they are copied as they are.
        r.PutBytes(a.p + 2, static_cast<size_t>(n) * 4);
        Add(r);
        return;
    }
    int polys = a.S(0);
    if (polys < 1 || !a.Has(1 + static_cast<size_t>(polys)))
        return;
    // Cannot overflow: at most 32767 polygons of at most 65535 points stay below 2 to the 32.
    DWORD total = 0;
    std::vector<DWORD> counts;
    for (int i = 0; i < polys; ++i)
    {
        counts.push_back(a.W(1 + static_cast<size_t>(i)));
        total += counts.back();
    }
    // The points start after the counts. Two polygons of 3 and 4 points start at word 3 and need 3
    // + 2 * 7 = 17 words.
    size_t at = 1 + static_cast<size_t>(polys);
    if (!a.Has(at + 2 * static_cast<size_t>(total)))
        return;
    CEmfRecord r(Emr::POLYPOLYGON16);
    r.Put(RECT{0, 0, 0, 0}).Put(static_cast<DWORD>(polys)).Put(total);
    for (DWORD c : counts)
        r.Put(c);
    r.PutBytes(a.p + 2 * at, static_cast<size_t>(total) * 4);
    Add(r);
}

// Makes, selects and deletes the objects of the table, apart from those with a handler of their
// own.
void CWmfConverter::ObjectRecord(WORD fn, const Params& a)
{
    switch (fn)
    {
    case META_CREATEPENINDIRECT: {
        Slot* s = TakeSlot(Obj::Pen);
        if (s == nullptr)
            break;
        CEmfRecord r(Emr::CREATEPEN);
        // Word 2, the unused y of the pen's width, is skipped; the colour is in words 3 and 4.
        r.Put(s->ih).Put(LOGPEN{a.W(0), POINT{a.S(1), 0}, a.D(3) & 0xFFFFFF});
        Add(r);
        break;
    }
    case META_CREATEBRUSHINDIRECT: {
        Slot* s = TakeSlot(Obj::Brush);
        if (s == nullptr)
            break;
        // Styles other than null and hatched need data this record does not carry, so they are
        // drawn solid in the record's colour.
        UINT style = a.W(0);
        if (style != BS_NULL && style != BS_HATCHED)
            style = BS_SOLID;
        CEmfRecord r(Emr::CREATEBRUSHINDIRECT);
        r.Put(s->ih).Put(LOGBRUSH32{style, a.D(1) & 0xFFFFFF, a.W(3)});
        Add(r);
        break;
    }
    case META_CREATEPALETTE:
        // Every device here shows true colour; the palette keeps its slot.
        TakeSlot(Obj::Other);
        break;
    case META_SELECTOBJECT: {
        const Slot* s = SlotAt(a.W(0));
        if (s == nullptr)
            break;
        if (s->kind == Obj::Region)
            SelectClip(s->rgn.get()); // selecting a region selects a copy of it as the clip
        else if (s->kind == Obj::Pen || s->kind == Obj::Brush || s->kind == Obj::Font)
        {
            AddDword(Emr::SELECTOBJECT, s->ih);
            // Advances needs the description of the font in use, not only its handle.
            if (s->kind == Obj::Font)
                m_st.font = s->font;
        }
        break;
    }
    case META_DELETEOBJECT: {
        size_t i = a.W(0);
        if (i >= m_slots.size() || m_slots[i].kind == Obj::Free)
            break;
        Slot& s = m_slots[i];
        // Regions and Other slots have no enhanced object, so there is nothing to delete in the
        // output.
        if (s.ih != 0)
        {
            AddDword(Emr::DELETEOBJECT, s.ih);
            // Given back only after the delete record is written, so that a new object with the
            // same handle comes later in the file.
            m_w.FreeHandle(s.ih);
        }
        s = Slot{};
        // Lowers the start of TakeSlot's search, so that this slot is found again if it is now the
        // lowest free one.
        m_firstFree = std::min(m_firstFree, i);
        break;
    }
    case META_SELECTPALETTE:
    case META_REALIZEPALETTE:
    case META_SETPALENTRIES:
    case META_ANIMATEPALETTE:
    case META_RESIZEPALETTE:
        break;
    default:
        break;
    }
}

// Words 0 and 1 are the style and the colour usage, and the packed DIB starts at byte 4. The slot
// is taken before the bitmap is read, so a bad one does not shift later numbers.
void CWmfConverter::CreateDibPatternBrush(const Params& a)
{
    Slot* s = TakeSlot(Obj::Brush);
    if (s == nullptr)
        return;
    Dib::Info info;
    if (a.n < 4 || !Dib::ReadInfo(a.p + 4, a.n - 4, info) ||
        static_cast<size_t>(info.headerSize + info.tableBytes) > a.n - 4)
    {
        // Keep the slot usable: a plain black brush stands in.
        CEmfRecord r(Emr::CREATEBRUSHINDIRECT);
        r.Put(s->ih).Put(LOGBRUSH32{BS_SOLID, 0, 0});
        Add(r);
        return;
    }
    size_t bmi = static_cast<size_t>(info.headerSize + info.tableBytes);
    size_t bits = a.n - 4 - bmi;
    EMRCREATEDIBPATTERNBRUSHPT c{};
    c.ihBrush = s->ih;
    c.iUsage = a.W(1);
    c.offBmi = sizeof(c);
    c.cbBmi = static_cast<DWORD>(bmi);
    // Rounded up to match the Pad() after the header and colour table.
    c.offBits = static_cast<DWORD>(sizeof(c) + (bmi + 3) / 4 * 4);
    c.cbBits = static_cast<DWORD>(bits);
    CEmfRecord r(Emr::CREATEDIBPATTERNBRUSHPT);
    r.PutBytes(reinterpret_cast<const BYTE*>(&c) + sizeof(EMR), sizeof(c) - sizeof(EMR));
    r.PutBytes(a.p + 4, bmi).Pad();
    r.PutBytes(a.p + 4 + bmi, bits);
    Add(r);
}

// Fills two descriptions side by side: the wide one goes into the record, the byte one stays in
// the slot for Advances.
void CWmfConverter::CreateFontIndirect(const Params& a)
{
    Slot* s = TakeSlot(Obj::Font);
    if (s == nullptr)
        return;
    auto font = std::make_shared<LOGFONT>();
    LOGFONTW lf{};
    lf.lfHeight = font->lfHeight = a.S(0);
    lf.lfWidth = font->lfWidth = a.S(1);
    lf.lfEscapement = font->lfEscapement = a.S(2);
    lf.lfOrientation = font->lfOrientation = a.S(3);
    lf.lfWeight = font->lfWeight = a.S(4);
    BYTE b[8] = {};
    // Eight single bytes follow the five words. In a record too short for them they stay 0, the
    // default values.
    if (a.n >= 18)
        std::memcpy(b, a.p + 10, 8);
    lf.lfItalic = font->lfItalic = b[0];
    lf.lfUnderline = font->lfUnderline = b[1];
    lf.lfStrikeOut = font->lfStrikeOut = b[2];
    lf.lfCharSet = font->lfCharSet = b[3];
    lf.lfOutPrecision = font->lfOutPrecision = b[4];
    lf.lfClipPrecision = font->lfClipPrecision = b[5];
    lf.lfQuality = font->lfQuality = b[6];
    lf.lfPitchAndFamily = font->lfPitchAndFamily = b[7];
    if (a.n > 18)
    {
        // The name ends at a zero byte, at the record's end or at LF_FACESIZE - 1 bytes, whichever
        // comes first; the last place keeps its zero as terminator.
        size_t len = 0, room = std::min<size_t>(a.n - 18, LF_FACESIZE - 1);
        while (len < room && a.p[18 + len] != 0)
            ++len;
        std::memcpy(font->lfFaceName, a.p + 18, len);
        QString face = Cp932ToQString(reinterpret_cast<const char*>(a.p + 18), static_cast<int>(len));
        // Counted in UTF-16 units, which are fewer than the bytes for double-byte names, and again
        // leaving room for the terminator.
        int n = std::min<int>(static_cast<int>(face.size()), LF_FACESIZE - 1);
        std::memcpy(lf.lfFaceName, face.utf16(), static_cast<size_t>(n) * 2);
    }
    s->font = font;
    CEmfRecord r(Emr::EXTCREATEFONTINDIRECTW);
    r.Put(s->ih).Put(lf);
    Add(r);
}

// Rectangles and offsets are passed on in logical units; only a selected region is mapped here, by
// SelectClip.
void CWmfConverter::ClipRecord(WORD fn, const Params& a)
{
    switch (fn)
    {
    case META_EXCLUDECLIPRECT:
        AddRect(Emr::EXCLUDECLIPRECT, a);
        break;
    case META_INTERSECTCLIPRECT:
        AddRect(Emr::INTERSECTCLIPRECT, a);
        break;
    case META_OFFSETCLIPRGN:
        AddPoint(Emr::OFFSETCLIPRGN, a.S(1), a.S(0));
        break;
    case META_SELECTCLIPREGION: {
        // A slot that holds no region (the writer's 0 for none among them)
        // takes the clip away; a region that could not be made changes
        // nothing.
        if (!a.Has(1))
            break;
        const Slot* s = SlotAt(a.W(0));
        if (s != nullptr && s->kind == Obj::Region)
            SelectClip(s->rgn.get());
        else if (s == nullptr || s->kind != Obj::Other)
            SelectClip(nullptr);
        break;
    }
    default:
        break;
    }
}

// Tells pattern operations from blits with a bitmap by the record's length, then hands the bitmap
// on in the form AddBits takes.
void CWmfConverter::BltRecord(WORD fn, const Params& a)
{
    switch (fn)
    {
    case META_PATBLT:
        AddPatBlt(a.S(5), a.S(4), a.S(3), a.S(2), a.D(0));
        break;
    case META_BITBLT:
    case META_DIBBITBLT: {
        DWORD rop = a.D(0);
        // Nine words exactly: without a bitmap an extra word stands before the destination, so
        // height, width, y and x are words 5 to 8 instead of 4 to 7.
        if (a.n == 2 * 9) // no bitmap: a pattern operation
        {
            AddPatBlt(a.S(8), a.S(7), a.S(6), a.S(5), rop);
            break;
        }
        if (fn == META_DIBBITBLT)
        {
            // The bitmap starts at byte 16, after eight words. The source size is the destination
            // size, as this blit does not stretch.
            AddBits(a, 16, a.S(7), a.S(6), a.S(5), a.S(4), a.S(3), a.S(2), a.S(5), a.S(4), rop, DIB_RGB_COLORS, false);
            break;
        }
        // A monochrome source turns into the text and background colours.
        std::vector<BYTE> dib;
        // The colours are those in force at this record, so the same bitmap can come out
        // differently later in the file.
        if (Bitmap16ToDib(a, 16, m_st.text, m_st.bk, dib))
            AddBits(Params{dib.data(), dib.size()}, 0, a.S(7), a.S(6), a.S(5), a.S(4), a.S(3), a.S(2), a.S(5), a.S(4),
                    rop, DIB_RGB_COLORS, false);
        break;
    }
    case META_STRETCHBLT:
    case META_DIBSTRETCHBLT: {
        DWORD rop = a.D(0);
        // As above, one word longer than the ten that precede a bitmap, with the destination moved
        // up by one.
        if (a.n == 2 * 11)
        {
            AddPatBlt(a.S(10), a.S(9), a.S(8), a.S(7), rop);
            break;
        }
        if (fn == META_DIBSTRETCHBLT)
        {
            AddBits(a, 20, a.S(9), a.S(8), a.S(7), a.S(6), a.S(5), a.S(4), a.S(3), a.S(2), rop, DIB_RGB_COLORS, false);
            break;
        }
        std::vector<BYTE> dib;
        if (Bitmap16ToDib(a, 20, m_st.text, m_st.bk, dib))
            AddBits(Params{dib.data(), dib.size()}, 0, a.S(9), a.S(8), a.S(7), a.S(6), a.S(5), a.S(4), a.S(3), a.S(2),
                    rop, DIB_RGB_COLORS, false);
        break;
    }
    case META_STRETCHDIB:
        // The bitmap starts at byte 22, after the raster operation, the colour usage and eight
        // coordinates. The source is in DIB coordinates here, hence the true at the end.
        AddBits(a, 22, a.S(10), a.S(9), a.S(8), a.S(7), a.S(6), a.S(5), a.S(4), a.S(3), a.D(0), a.W(2), true);
        break;
    default:
        break;
    }
}

// The window a plain metafile sets first (origin and extent).
RECT FindWindow(const BYTE* p, size_t n)
{
    RECT rc{0, 0, 0, 0};
    bool org = false, ext = false;
    size_t at = sizeof(METAHEADER);
    // Walks the records with the same checks as CWmfConverter::Convert, and stops early once both
    // parts are known.
    while (n - at >= 6 && !(org && ext))
    {
        DWORD words;
        WORD fn;
        std::memcpy(&words, p + at, 4);
        std::memcpy(&fn, p + at + 4, 2);
        if (words < 3 || words > (n - at) / 2 || fn == META_EOF)
            break;
        Params a{p + at + 6, static_cast<size_t>(words) * 2 - 6};
        // Only the first origin and the first extent count; later ones belong to the drawing.
        if (fn == META_SETWINDOWORG && !org)
        {
            rc.left = a.S(1);
            rc.top = a.S(0);
            org = true;
        }
        else if (fn == META_SETWINDOWEXT && !ext)
        {
            rc.right = a.S(1);
            rc.bottom = a.S(0);
            ext = true;
        }
        at += static_cast<size_t>(words) * 2;
    }
    // Turns the extent into the far corner: origin 100 and extent 1000 give 1100. Without an
    // extent record the rectangle stays empty, and Convert refuses it.
    rc.right += rc.left;
    rc.bottom += rc.top;
    return rc;
}

// Checks the header, runs one converter and makes a handle of its bytes, which the caller then
// owns. Null when the header is bad or the window or frame is empty.
HENHMETAFILE Convert(const BYTE* p, size_t n, const RECT& window, SIZE frame)
{
    METAHEADER h;
    if (!ReadMetaHeader(p, n, h))
        return nullptr;
    CWmfConverter conv(p, n, h);
    std::vector<BYTE> emf = conv.Convert(window, frame);
    if (emf.empty())
        return nullptr;
    return SetEnhMetaFileBits(static_cast<UINT>(emf.size()), emf.data());
}

} // namespace

// Keeps a copy, so the caller's buffer may go. Only the header is checked; damaged records show up
// at conversion. The handle is freed by DeleteMetaFile.
HMETAFILE SetMetaFileBitsEx(UINT nSize, const BYTE* lpData)
{
    METAHEADER h;
    if (!ReadMetaHeader(lpData, nSize, h))
        return nullptr;
    auto* m = new MetaFileData;
    m->bytes.assign(lpData, lpData + nSize);
    return m;
}

// Returns the full size even when the buffer is smaller and gets only the first nSize bytes; a
// null buffer asks for the size alone.
UINT GetMetaFileBitsEx(HMETAFILE hmf, UINT nSize, LPVOID lpData)
{
    if (hmf == nullptr)
        return 0;
    UINT n = static_cast<UINT>(hmf->bytes.size());
    if (lpData != nullptr)
        std::memcpy(lpData, hmf->bytes.data(), std::min(n, nSize));
    return n;
}

BOOL DeleteMetaFile(HMETAFILE hmf)
{
    if (hmf == nullptr)
        return FALSE;
    delete hmf;
    return TRUE;
}

// Takes the frame from the picture description when it gives one, else works it out from the
// window the records set.
HENHMETAFILE SetWinMetaFileBits(UINT nSize, const BYTE* lpMeta16Data, HDC hdcRef, const METAFILEPICT* lpMFP)
{
    METAHEADER h;
    if (!ReadMetaHeader(lpMeta16Data, nSize, h))
        return nullptr;
    RECT window = FindWindow(lpMeta16Data, nSize);
    SIZE frame{0, 0};
    // In these two modes the extents are hundredths of a millimetre, the frame's own unit. Extents
    // of 0 or less give no size and fall through to the guess below.
    if (lpMFP != nullptr && (lpMFP->mm == MM_ANISOTROPIC || lpMFP->mm == MM_ISOTROPIC) && lpMFP->xExt > 0 &&
        lpMFP->yExt > 0)
        frame = SIZE{lpMFP->xExt, lpMFP->yExt};
    else
    {
        // Without a size one logical unit counts as one pixel of the reference device: 960 units
        // at 96 to the inch are 960 * 2540 / 96 = 25400, or 254 millimetres.
        int dpi = hdcRef != nullptr ? hdcRef->GetDeviceCaps(LOGPIXELSX) : 0;
        if (dpi <= 0)
            dpi = 96;
        frame =
            SIZE{std::abs(window.right - window.left) * 2540 / dpi, std::abs(window.bottom - window.top) * 2540 / dpi};
    }
    return Convert(lpMeta16Data, nSize, window, frame);
}

// Only the length and the key decide the answer; the other fields are left to the caller.
bool ReadPlaceableHeader(const BYTE* data, size_t size, PLACEABLEMETAHEADER& header)
{
    if (data == nullptr || size < sizeof(PLACEABLEMETAHEADER))
        return false;
    std::memcpy(&header, data, sizeof(header));
    return header.key == PLACEABLE_WMF_KEY;
}

HENHMETAFILE PlaceableWmfToEnhMetaFile(const BYTE* data, size_t size)
{
    PLACEABLEMETAHEADER ph;
    // inch is the number of logical units to the inch and is divided by below.
    if (!ReadPlaceableHeader(data, size, ph) || ph.inch == 0)
        return nullptr;
    RECT window{ph.left, ph.top, ph.right, ph.bottom};
    // The sides may be given in reverse. The frame needs plain lengths, while the window keeps its
    // signs and so mirrors the picture. With 1440 units to the inch, 720 units become 1270.
    LONG w = std::abs(window.right - window.left), h = std::abs(window.bottom - window.top);
    SIZE frame{static_cast<LONG>(std::lround(w * 2540.0 / ph.inch)),
               static_cast<LONG>(std::lround(h * 2540.0 / ph.inch))};
    return Convert(data + sizeof(ph), size - sizeof(ph), window, frame);
}

// Lays out the 32-bit header followed directly by the metafile bits, with 0 in place of the
// handle. Without a metafile the block is the header alone, which ReadMetafilePictBlock does not
// accept.
std::vector<BYTE> MakeMetafilePictBlock(const METAFILEPICT& mfp)
{
    METAFILEPICT32 h{mfp.mm, mfp.xExt, mfp.yExt, 0};
    const size_t bits = mfp.hMF != nullptr ? mfp.hMF->bytes.size() : 0;
    std::vector<BYTE> out(sizeof(h) + bits);
    std::memcpy(out.data(), &h, sizeof(h));
    if (bits != 0)
        std::memcpy(out.data() + sizeof(h), mfp.hMF->bytes.data(), bits);
    return out;
}

// The reverse of MakeMetafilePictBlock. Both results are set only after the checks pass, so on
// failure they are left as they were.
bool ReadMetafilePictBlock(const BYTE* data, size_t size, METAFILEPICT32& header, std::vector<BYTE>& bits)
{
    METAHEADER mh;
    if (data == nullptr || size < sizeof(METAFILEPICT32) ||
        !ReadMetaHeader(data + sizeof(METAFILEPICT32), size - sizeof(METAFILEPICT32), mh))
        return false;
    std::memcpy(&header, data, sizeof(header));
    bits.assign(data + sizeof(header), data + size);
    return true;
}

HENHMETAFILE MetafilePictBlockToEnhMetaFile(const BYTE* data, size_t size)
{
    METAFILEPICT32 h;
    std::vector<BYTE> bits;
    if (!ReadMetafilePictBlock(data, size, h, bits))
        return nullptr;
    // The handle stays null because the bits are passed separately; SetWinMetaFileBits reads only
    // the mode and the extents from this.
    METAFILEPICT mfp{h.mm, h.xExt, h.yExt, nullptr};
    return SetWinMetaFileBits(static_cast<UINT>(bits.size()), bits.data(), nullptr, &mfp);
}
