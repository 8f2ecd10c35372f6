/*
 * Turns the bytes of an enhanced metafile into a 16-bit Windows metafile, and offers this as a
 * plain function and as GetWinMetaFileBits. One converter object walks the input record by record,
 * hands each to a handler for its type, and appends the replacement records to a growing buffer;
 * the file header goes in front at the end, once sizes and object counts are known. Along the way
 * it mirrors the state a reader of the output would have: selected objects, colours, modes, the
 * saved clip and the object table. Handlers depend on that mirror to undo temporary selections, so
 * records must be taken in file order.
 */
#include "framework/gdi/WmfConverter.h"

#include "framework/core/CodePage.h"
#include "framework/gdi/Dib.h"
#include "framework/gdi/EmfRecorder.h"
#include "framework/gdi/GdiObject.h"
#include "framework/gdi/GdiObjectData.h"
#include "framework/gdi/Rasterizer.h"
#include "framework/gdi/RegionData.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

namespace
{

// Function numbers are fixed by the 16-bit format; Emit writes them unchanged after the record's
// size.
constexpr WORD WMF_META_EOF = 0x0000;
constexpr WORD WMF_META_SAVEDC = 0x001E;
constexpr WORD WMF_META_SETBKMODE = 0x0102;
constexpr WORD WMF_META_SETMAPMODE = 0x0103;
constexpr WORD WMF_META_SETROP2 = 0x0104;
constexpr WORD WMF_META_SETPOLYFILLMODE = 0x0106;
constexpr WORD WMF_META_SETSTRETCHBLTMODE = 0x0107;
constexpr WORD WMF_META_RESTOREDC = 0x0127;
constexpr WORD WMF_META_SELECTOBJECT = 0x012D;
constexpr WORD WMF_META_SETTEXTALIGN = 0x012E;
constexpr WORD WMF_META_DIBCREATEPATTERNBRUSH = 0x0142;
constexpr WORD WMF_META_DELETEOBJECT = 0x01F0;
constexpr WORD WMF_META_SETBKCOLOR = 0x0201;
constexpr WORD WMF_META_SETTEXTCOLOR = 0x0209;
constexpr WORD WMF_META_SETWINDOWORG = 0x020B;
constexpr WORD WMF_META_SETWINDOWEXT = 0x020C;
constexpr WORD WMF_META_CREATEPENINDIRECT = 0x02FA;
constexpr WORD WMF_META_CREATEFONTINDIRECT = 0x02FB;
constexpr WORD WMF_META_CREATEBRUSHINDIRECT = 0x02FC;
constexpr WORD WMF_META_POLYGON = 0x0324;
constexpr WORD WMF_META_POLYLINE = 0x0325;
constexpr WORD WMF_META_EXCLUDECLIPRECT = 0x0415;
constexpr WORD WMF_META_INTERSECTCLIPRECT = 0x0416;
constexpr WORD WMF_META_ELLIPSE = 0x0418;
constexpr WORD WMF_META_RECTANGLE = 0x041B;
constexpr WORD WMF_META_SETPIXEL = 0x041F;
constexpr WORD WMF_META_POLYPOLYGON = 0x0538;
constexpr WORD WMF_META_ROUNDRECT = 0x061C;
constexpr WORD WMF_META_PATBLT = 0x061D;
constexpr WORD WMF_META_ARC = 0x0817;
constexpr WORD WMF_META_PIE = 0x081A;
constexpr WORD WMF_META_CHORD = 0x0830;
constexpr WORD WMF_META_EXTTEXTOUT = 0x0A32;
constexpr WORD WMF_META_STRETCHDIB = 0x0F43;

// Counts of points, polygons and characters are signed 16-bit words.
constexpr size_t kMaxCount = 0x7FFF;
// Select and delete records name a slot in one word, and the file header stores the slot count in
// a word too.
constexpr size_t kMaxSlots = 0xFFFF;

// Saturates instead of wrapping: 40000 becomes 32767, where a bare cast would give -25536 and
// throw the point to the other side of the picture. Negative values keep their two's complement
// bits, so -5 comes back as 0xFFFB.
WORD Clamp16(long long v)
{
    return static_cast<WORD>(static_cast<SHORT>(
        std::clamp<long long>(v, std::numeric_limits<SHORT>::min(), std::numeric_limits<SHORT>::max())));
}

// The pattern raster operation that does to the destination what a mix mode
// does: the mode's table of pen and destination, with the source ignored.
DWORD PatternRopOfMix(int rop2)
{
    static constexpr DWORD kRops[16] = {0x00000042, 0x000500A9, 0x000A0329, 0x000F0001, 0x00500325, 0x00550009,
                                        0x005A0049, 0x005F00E9, 0x00A000C9, 0x00A50065, 0x00AA0029, 0x00AF0229,
                                        0x00F00021, 0x00F50225, 0x00FA0089, 0x00FF0062};
    // Mix modes run from 1 to 16. Anything else is treated as the mode a fresh context has.
    if (rop2 < 1 || rop2 > 16)
        rop2 = R2_COPYPEN;
    // A mix mode less one is a four-bit truth table, bit p * 2 + d for pen p and destination d. A
    // raster operation has eight bits because it also has a source s, so each set bit is copied
    // for s = 0 and s = 1. R2_NOT is 6: table 5 has bits 0 and 2, which become bits 0, 2, 4 and 6,
    // index 0x55, and that is DSTINVERT.
    int table = rop2 - 1, index = 0;
    for (int p = 0; p < 2; ++p)
        for (int s = 0; s < 2; ++s)
            for (int d = 0; d < 2; ++d)
                if (table & (1 << (p * 2 + d)))
                    index |= 1 << (p * 4 + s * 2 + d);
    // The index sits in bits 16 to 23 of a raster operation; the low word cannot be computed from
    // it here, so the full value is looked up.
    for (DWORD rop : kRops)
        if (static_cast<int>((rop >> 16) & 0xFF) == index)
            return rop;
    return PATCOPY;
}

// The mix mode that does what a raster operation of pattern and
// destination alone does; 0 when the operation reads a source.
int MixOfPatternRop(DWORD rop)
{
    // Runs the expansion of PatternRopOfMix backwards. PATCOPY has index 0xF0: bits 4 to 7 are
    // set, giving table 12 and mode 13, R2_COPYPEN.
    const int index = static_cast<int>((rop >> 16) & 0xFF);
    int table = 0;
    for (int p = 0; p < 2; ++p)
        for (int d = 0; d < 2; ++d)
        {
            const bool withoutSource = (index >> (p * 4 + d)) & 1;
            const bool withSource = (index >> (p * 4 + 2 + d)) & 1;
            // The result must not change when only the source bit changes. SRCCOPY, index 0xCC,
            // fails at the first pair: bit 0 is clear and bit 2 is set.
            if (withoutSource != withSource)
                return 0;
            table |= withoutSource ? 1 << (p * 2 + d) : 0;
        }
    // Tables 0 to 15 give modes 1 to 16, so 0 stays free to mean that no mode fits.
    return table + 1;
}

// A record's bytes, every read checked against its size.
struct Rec
{
    // Borrowed from the caller's metafile; a Rec must not outlive that buffer.
    const BYTE* p;
    size_t n;
    template <class T> bool Read(size_t at, T& v) const
    {
        // The offset is compared first, so that n - at cannot wrap below zero. A failed read
        // leaves v as it was, which is why callers set their variables beforehand.
        if (at > n || n - at < sizeof(T))
            return false;
        // Copied rather than cast, since the record bytes need not be aligned for T.
        std::memcpy(&v, p + at, sizeof(T));
        return true;
    }
    // For blocks whose length comes from the record itself. The subtraction, used in place of at +
    // bytes, cannot overflow however large the length is.
    bool Has(size_t at, size_t bytes) const { return at <= n && n - at >= bytes; }
};

// A packed DIB as the 16-bit form's readers all take it: 24 bits a pixel,
// bottom-up rows.
std::vector<BYTE> PackedDib24(const QImage& src)
{
    QImage img = src.convertToFormat(QImage::Format_RGB32);
    BITMAPINFOHEADER h;
    Dib::FillHeader(h, img.width(), img.height(), 24);
    const size_t stride = static_cast<size_t>(Dib::Stride(img.width(), 24));
    // Zero-filled, so the padding at the end of each row needs no writing of its own.
    std::vector<BYTE> out(sizeof(h) + stride * static_cast<size_t>(img.height()), 0);
    std::memcpy(out.data(), &h, sizeof(h));
    for (int y = 0; y < img.height(); ++y)
    {
        const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        // Rows are turned over: in an image three rows high, row 0 lands in the last place, 2, and
        // row 2 in the first.
        BYTE* d = out.data() + sizeof(h) + static_cast<size_t>(img.height() - 1 - y) * stride;
        for (int x = 0; x < img.width(); ++x)
        {
            d[3 * x] = static_cast<BYTE>(qBlue(row[x]));
            d[3 * x + 1] = static_cast<BYTE>(qGreen(row[x]));
            d[3 * x + 2] = static_cast<BYTE>(qRed(row[x]));
        }
    }
    return out;
}

// The bitmap a record carries at its offsets, decoded; false when the
// offsets leave the record or the bitmap cannot be read.
bool RecordImage(const Rec& r, DWORD offBmi, DWORD cbBmi, DWORD offBits, DWORD cbBits, QImage& img)
{
    // Header and pixels are separate blocks with their own offsets, so both are checked against
    // the record before a pointer to either is formed.
    if (cbBmi == 0 || !r.Has(offBmi, cbBmi) || !r.Has(offBits, cbBits))
        return false;
    Dib::Info info;
    // The header is parsed and its run length checked against cbBits before the decoder is given
    // the pixels.
    if (!Dib::ReadInfo(r.p + offBmi, cbBmi, info) || !Dib::RunLengthFits(info, cbBits))
        return false;
    return Dib::ToImage(r.p + offBmi, r.p + offBits, cbBits, img);
}

// The face name in the font's character set: code page 932 for the
// Japanese and the default sets, else Latin-1 where it holds the name.
std::string FaceBytes(const WCHAR* face, BYTE charset)
{
    // The name fills the whole array when it has no terminating zero, so the scan stops at
    // LF_FACESIZE as well.
    size_t len = 0;
    while (len < LF_FACESIZE && face[len] != 0)
        ++len;
    QString name = QString::fromUtf16(reinterpret_cast<const char16_t*>(face), static_cast<qsizetype>(len));
    std::string bytes;
    if (charset != SHIFTJIS_CHARSET && charset != DEFAULT_CHARSET)
    {
        QByteArray latin = name.toLatin1();
        // toLatin1 loses characters it cannot hold, so converting back and comparing tells whether
        // the name survived. If it did not, bytes stays empty and the fallback below takes over.
        if (QString::fromLatin1(latin) == name)
            bytes.assign(latin.constData(), static_cast<size_t>(latin.size()));
    }
    if (bytes.empty())
        bytes = FromQString(name).GetString();
    // A double-byte character is never cut in half.
    size_t keep = 0;
    for (size_t i = 0; i < bytes.size();)
    {
        size_t step = IsDBCSLeadByte(static_cast<BYTE>(bytes[i])) && i + 1 < bytes.size() ? 2 : 1;
        // At most 31 of the 32 bytes are used, leaving room for the closing zero. With sixteen
        // double-byte characters the last would end at byte 32, so the name stops after 30 bytes.
        if (i + step > LF_FACESIZE - 1)
            break;
        i += step;
        keep = i;
    }
    bytes.resize(keep);
    return bytes;
}

// Starts at 1 because 0 marks a free slot in m_slots.
enum Kind
{
    kPen = 1,
    kBrush = 2,
    kFont = 3,
};

// The state a context carries through a save and a restore.
struct WmfState
{
    // The defaults must be those a reader's context starts with, since no record is written to
    // establish them.
    WORD bkMode = OPAQUE;
    COLORREF bkColor = RGB(255, 255, 255);
    COLORREF textColor = RGB(0, 0, 0);
    WORD rop2 = R2_COPYPEN;
    WORD polyFill = ALTERNATE;
    WORD stretch = BLACKONWHITE;
    WORD textAlign = 0;
    int pen = -1; // selected slots, -1 for the context's own
    int brush = -1;
    int font = -1;
};

// Holds the output and the mirrored state of one conversion. Nothing is reset between runs, so an
// object serves for a single call of Convert.
class CEmfToWmf
{
public:
    std::vector<BYTE> Convert(const BYTE* p, size_t n, const RECT* pWindow);

private:
    void Emit(WORD fn, const std::vector<WORD>& params, const BYTE* extra = nullptr, size_t extraBytes = 0);
    void Record(DWORD type, const Rec& r);
    void StateRecord(DWORD type, DWORD value);
    void SetState(WORD fn, WORD& field, WORD value);
    void SetColor(WORD fn, COLORREF& field, COLORREF value);
    // Object slots: the lowest free one, or -1 when the table is full.
    int TakeSlot(int kind);
    void FreeSlot(int slot);
    void Bind(DWORD ih, int slot);
    int SlotOf(DWORD ih) const;
    int StockSlot(DWORD index, int& kind);
    void Select(int slot, int kind);
    void CreatePen(const Rec& r, bool bExt);
    void CreateBrush(const Rec& r, bool bDib);
    int MakeSolidBrush(COLORREF c);
    int MakeBrush(UINT style, COLORREF color, WORD hatch);
    int MakePen(WORD style, LONG width, COLORREF color);
    int MakeFont(const LOGFONTW& lf);
    void CreateFont(const Rec& r);
    void Poly(DWORD type, const Rec& r);
    void Polygon(WORD fn, const std::vector<POINT>& pts);
    void PolyPolygon(const std::vector<POINT>& pts, const std::vector<size_t>& counts);
    void Box(WORD fn, const RECT& rc, const std::vector<WORD>& before);
    void Region(DWORD type, const Rec& r);
    bool ReadRegion(const Rec& r, size_t at, size_t bytes, std::vector<RECT>& rects) const;
    void PatBlt(const RECT& rc, DWORD rop);
    void Fill(const std::vector<RECT>& rects, DWORD rop);
    void Clip(const Rec& r);
    void Blt(DWORD type, const Rec& r);
    void Text(const Rec& r, bool bWide);
    void RestoreState();

    // Finished records without the file header, which Convert adds last.
    std::vector<BYTE> m_out;
    // Size in words of the largest record so far; the file header must state it.
    DWORD m_maxRecord = 0;
    // Grows but never shrinks, so its length is also the highest number of objects alive at once,
    // as the file header wants it.
    std::vector<int> m_slots;                     // the kind of object in each slot, 0 when free
    std::map<DWORD, int> m_handles;               // the enhanced metafile's handle -> slot
    // Slots in this map are not in m_handles, so a delete record in the input cannot free them.
    std::map<DWORD, std::pair<int, int>> m_stock; // stock index -> slot and kind
    WmfState m_st;
    // Copy of m_st from the moment the save record was written; valid only while m_clipSaved is
    // set.
    WmfState m_saved;
    bool m_clipSaved = false;
    // Kept outside WmfState because it is never written out: it only decides how later arcs are
    // emitted, and a restore in the output does not touch it.
    bool m_clockwise = false;
};

// Appends one record: its size in words as a DWORD, the function number, the parameters, then raw
// bytes. Parameters go out in the order given, and for most records that is the reverse of the
// drawing call's arguments, so each caller lists them last to first.
void CEmfToWmf::Emit(WORD fn, const std::vector<WORD>& params, const BYTE* extra, size_t extraBytes)
{
    // Six bytes of size and function come first, and an odd tail is rounded up because sizes count
    // words. A select record with one parameter takes 8 bytes, size 4; five extra bytes would
    // occupy six, the last of them zero.
    const size_t bytes = 6 + params.size() * 2 + (extraBytes + 1) / 2 * 2;
    const DWORD words = static_cast<DWORD>(bytes / 2);
    const size_t at = m_out.size();
    m_out.resize(at + bytes, 0);
    BYTE* d = m_out.data() + at;
    std::memcpy(d, &words, 4);
    std::memcpy(d + 4, &fn, 2);
    for (size_t i = 0; i < params.size(); ++i)
        std::memcpy(d + 6 + 2 * i, &params[i], 2);
    if (extraBytes != 0)
        std::memcpy(d + 6 + params.size() * 2, extra, extraBytes);
    m_maxRecord = std::max(m_maxRecord, words);
}

// A reader of the 16-bit form stores each new object in the lowest free place of its table, and no
// create record names its slot. This search must make the same choice, and each slot taken must be
// followed by exactly one create record before the next is taken, or all later select and delete
// records would name wrong objects.
int CEmfToWmf::TakeSlot(int kind)
{
    for (size_t i = 0; i < m_slots.size(); ++i)
        if (m_slots[i] == 0)
        {
            m_slots[i] = kind;
            return static_cast<int>(i);
        }
    if (m_slots.size() >= kMaxSlots)
        return -1;
    m_slots.push_back(kind);
    return static_cast<int>(m_slots.size() - 1);
}

// Writes the delete record and frees the slot together, so that the reader's table and m_slots
// stay in step. A slot that is out of range or already free is ignored, so no delete is written
// twice.
void CEmfToWmf::FreeSlot(int slot)
{
    if (slot < 0 || static_cast<size_t>(slot) >= m_slots.size() || m_slots[static_cast<size_t>(slot)] == 0)
        return;
    Emit(WMF_META_DELETEOBJECT, {static_cast<WORD>(slot)});
    m_slots[static_cast<size_t>(slot)] = 0;
    // The slot may soon hold another object, possibly of another kind, so the mirror must not go
    // on naming it as selected.
    for (int* sel : {&m_st.pen, &m_st.brush, &m_st.font})
        if (*sel == slot)
            *sel = -1;
}

// Callers create the new object while building the argument, so its create record precedes the
// delete of the old one. If handle 1 sits in slot 0 and is created again, the new object takes
// slot 1, and slot 0 is deleted afterwards.
void CEmfToWmf::Bind(DWORD ih, int slot)
{
    // A handle used again without a delete: its old object goes first.
    auto it = m_handles.find(ih);
    if (it != m_handles.end())
    {
        FreeSlot(it->second);
        m_handles.erase(it);
    }
    // When the table was full the handle stays unknown, and later selections of it do nothing.
    if (slot >= 0)
        m_handles[ih] = slot;
}

int CEmfToWmf::SlotOf(DWORD ih) const
{
    auto it = m_handles.find(ih);
    return it != m_handles.end() ? it->second : -1;
}

// The pen width is a point in this record, of which only x counts, hence the 0 after it. The
// colour is split into its low word, red and green, and a second word holding blue alone.
int CEmfToWmf::MakePen(WORD style, LONG width, COLORREF color)
{
    int slot = TakeSlot(kPen);
    if (slot >= 0)
        Emit(WMF_META_CREATEPENINDIRECT, {style, Clamp16(std::max<LONG>(0, width)), 0,
                                          static_cast<WORD>(color & 0xFFFF), static_cast<WORD>((color >> 16) & 0xFF)});
    return slot;
}

int CEmfToWmf::MakeBrush(UINT style, COLORREF color, WORD hatch)
{
    int slot = TakeSlot(kBrush);
    if (slot >= 0)
        Emit(WMF_META_CREATEBRUSHINDIRECT, {static_cast<WORD>(style), static_cast<WORD>(color & 0xFFFF),
                                            static_cast<WORD>((color >> 16) & 0xFF), hatch});
    return slot;
}

int CEmfToWmf::MakeSolidBrush(COLORREF c)
{
    return MakeBrush(BS_SOLID, c, 0);
}

int CEmfToWmf::MakeFont(const LOGFONTW& lf)
{
    // Taken before the name is converted, but nothing else can take a slot before the create
    // record below, so the order holds.
    int slot = TakeSlot(kFont);
    if (slot < 0)
        return slot;
    std::vector<WORD> w = {Clamp16(lf.lfHeight), Clamp16(lf.lfWidth), Clamp16(lf.lfEscapement),
                           Clamp16(lf.lfOrientation), Clamp16(lf.lfWeight)};
    // Eight one-byte fields, then the face name. The rest of the array is zero, and FaceBytes
    // returns at most 31 bytes, so the name always ends in a zero.
    BYTE tail[8 + LF_FACESIZE] = {lf.lfItalic,       lf.lfUnderline,     lf.lfStrikeOut, lf.lfCharSet,
                                  lf.lfOutPrecision, lf.lfClipPrecision, lf.lfQuality,   lf.lfPitchAndFamily};
    std::string face = FaceBytes(lf.lfFaceName, lf.lfCharSet);
    std::memcpy(tail + 8, face.data(), face.size());
    Emit(WMF_META_CREATEFONTINDIRECT, w, tail, sizeof(tail));
    return slot;
}

// Stock objects have no form of their own here: an equal object is made
// the first time one is selected and kept to the end.
int CEmfToWmf::StockSlot(DWORD index, int& kind)
{
    auto it = m_stock.find(index);
    if (it != m_stock.end())
    {
        kind = it->second.second;
        return it->second.first;
    }
    HGDIOBJ h = GetStockObject(static_cast<int>(index));
    int slot = -1;
    // Stays 0 for a stock object that is no pen, brush or font; the slot is then -1 and the caller
    // skips it.
    kind = 0;
    if (PenData* p = PenOf(h))
    {
        kind = kPen;
        slot = MakePen(static_cast<WORD>(p->m_style & PS_STYLE_MASK), p->m_width, p->m_color);
    }
    else if (BrushData* b = BrushOf(h))
    {
        kind = kBrush;
        slot = MakeBrush(b->m_style == BS_NULL ? BS_NULL : BS_SOLID, b->m_color, 0);
    }
    else if (FontData* f = FontOf(h))
    {
        kind = kFont;
        const LOGFONTW lf = WideLogFont(f->m_lf);
        slot = MakeFont(lf);
    }
    // Only successes are remembered. After a failure for want of a slot, the next request tries
    // again.
    if (slot >= 0)
        m_stock[index] = {slot, kind};
    return slot;
}

// The kind decides which selection the mirror updates. With slot -1 nothing is written and the
// earlier object stays selected, both in the output and here.
void CEmfToWmf::Select(int slot, int kind)
{
    if (slot < 0)
        return;
    Emit(WMF_META_SELECTOBJECT, {static_cast<WORD>(slot)});
    if (kind == kPen)
        m_st.pen = slot;
    else if (kind == kBrush)
        m_st.brush = slot;
    else if (kind == kFont)
        m_st.font = slot;
}

// Writes the record and updates the mirror in one step. The field is passed by reference so that
// RestoreState can use the same path.
void CEmfToWmf::SetState(WORD fn, WORD& field, WORD value)
{
    Emit(fn, {value});
    field = value;
}

void CEmfToWmf::SetColor(WORD fn, COLORREF& field, COLORREF value)
{
    // The top byte holds no colour; without the mask it would leak into the second word and make
    // equal colours compare as different in RestoreState.
    value &= 0xFFFFFF;
    Emit(fn, {static_cast<WORD>(value & 0xFFFF), static_cast<WORD>(value >> 16)});
    field = value;
}

void CEmfToWmf::StateRecord(DWORD type, DWORD v)
{
    switch (type)
    {
    case Emr::SETBKMODE:
        SetState(WMF_META_SETBKMODE, m_st.bkMode, static_cast<WORD>(v));
        break;
    case Emr::SETROP2:
        SetState(WMF_META_SETROP2, m_st.rop2, static_cast<WORD>(v));
        break;
    case Emr::SETPOLYFILLMODE:
        SetState(WMF_META_SETPOLYFILLMODE, m_st.polyFill, static_cast<WORD>(v));
        break;
    case Emr::SETSTRETCHBLTMODE:
        SetState(WMF_META_SETSTRETCHBLTMODE, m_st.stretch, static_cast<WORD>(v));
        break;
    case Emr::SETTEXTALIGN:
        SetState(WMF_META_SETTEXTALIGN, m_st.textAlign, static_cast<WORD>(v));
        break;
    case Emr::SETBKCOLOR:
        SetColor(WMF_META_SETBKCOLOR, m_st.bkColor, v);
        break;
    case Emr::SETTEXTCOLOR:
        SetColor(WMF_META_SETTEXTCOLOR, m_st.textColor, v);
        break;
    case Emr::SETARCDIRECTION:
        // Nothing is written here: the direction is remembered and applied when an arc, pie or
        // chord arrives.
        m_clockwise = v == AD_CLOCKWISE;
        break;
    default:
        break;
    }
}

void CEmfToWmf::CreatePen(const Rec& r, bool bExt)
{
    DWORD ih = 0;
    // Each record opens with 8 bytes of type and size, so the object handle is at 8 and a plain
    // pen's description at 12.
    if (!r.Read(8, ih))
        return;
    if (!bExt)
    {
        LOGPEN lp{};
        if (!r.Read(12, lp))
            return;
        Bind(ih, MakePen(static_cast<WORD>(lp.lopnStyle & 0xFFFF), lp.lopnWidth.x, lp.lopnColor));
        return;
    }
    EMREXTCREATEPEN e{};
    if (!r.Read(0, e))
        return;
    // The 16-bit pen keeps the kind, the end caps and the joins; a user
    // style becomes dashes, alternate pixels dots, a hatched or patterned
    // pen its colour.
    UINT kind = e.elpPenStyle & PS_STYLE_MASK;
    if (kind == PS_USERSTYLE)
        kind = PS_DASH;
    else if (kind == PS_ALTERNATE)
        kind = PS_DOT;
    // A pen with a null brush draws nothing, whatever its line style says.
    if (e.elpBrushStyle == BS_NULL)
        kind = PS_NULL;
    const bool geometric = (e.elpPenStyle & PS_TYPE_MASK) == PS_GEOMETRIC;
    WORD style = static_cast<WORD>(kind | (e.elpPenStyle & (PS_ENDCAP_MASK | PS_JOIN_MASK)));
    // A cosmetic pen goes out with width 0. The geometric width is unsigned and is capped before
    // the cast: 40000 becomes 32767, and a huge value cannot turn negative and end up as 0.
    Bind(ih, MakePen(style, geometric ? static_cast<LONG>(std::min<DWORD>(e.elpWidth, 0x7FFF)) : 0, e.elpColor));
}

void CEmfToWmf::CreateBrush(const Rec& r, bool bDib)
{
    DWORD ih = 0;
    if (!r.Read(8, ih))
        return;
    if (!bDib)
    {
        LOGBRUSH32 lb{};
        if (!r.Read(12, lb))
            return;
        // Null and hatched brushes keep their style; the others keep only their colour.
        UINT style = lb.lbStyle == BS_NULL || lb.lbStyle == BS_HATCHED ? lb.lbStyle : BS_SOLID;
        Bind(ih, MakeBrush(style, lb.lbColor, static_cast<WORD>(lb.lbHatch)));
        return;
    }
    EMRCREATEDIBPATTERNBRUSHPT c{};
    QImage img;
    if (!r.Read(0, c) || !RecordImage(r, c.offBmi, c.cbBmi, c.offBits, c.cbBits, img))
    {
        // The slot still answers the handle: a black brush stands in.
        Bind(ih, MakeSolidBrush(0));
        return;
    }
    int slot = TakeSlot(kBrush);
    if (slot >= 0)
    {
        std::vector<BYTE> dib = PackedDib24(img);
        // The bitmap follows the two parameter words as a packed DIB. The pixels are true colour,
        // so the colour usage is plain RGB whatever the source bitmap used.
        Emit(WMF_META_DIBCREATEPATTERNBRUSH, {static_cast<WORD>(BS_DIBPATTERN), static_cast<WORD>(DIB_RGB_COLORS)},
             dib.data(), dib.size());
    }
    Bind(ih, slot);
}

void CEmfToWmf::CreateFont(const Rec& r)
{
    DWORD ih = 0;
    LOGFONTW lf{};
    // Only the LOGFONTW at the start of the font description is needed; what follows it in the
    // record is not read.
    if (!r.Read(8, ih) || !r.Read(12, lf))
        return;
    Bind(ih, MakeFont(lf));
}

// Serves polylines too, with the function number as the choice. Unlike most parameters, points are
// written x before y, after their count.
void CEmfToWmf::Polygon(WORD fn, const std::vector<POINT>& pts)
{
    if (pts.empty())
        return;
    auto put = [this, fn](const POINT* p, size_t count) {
        std::vector<WORD> w{static_cast<WORD>(count)};
        w.reserve(1 + 2 * count);
        for (size_t i = 0; i < count; ++i)
        {
            w.push_back(Clamp16(p[i].x));
            w.push_back(Clamp16(p[i].y));
        }
        Emit(fn, w);
    };
    if (pts.size() <= kMaxCount)
    {
        put(pts.data(), pts.size());
        return;
    }
    if (fn == WMF_META_POLYLINE)
    {
        // Pieces that share their end points.
        for (size_t at = 0; at + 1 < pts.size(); at += kMaxCount - 1)
            put(pts.data() + at, std::min(kMaxCount, pts.size() - at));
        return;
    }
    // A polygon cannot be cut: every so many points are kept.
    std::vector<POINT> kept;
    // Rounded up so that the kept points fit one record: 40000 points give step 2 and 20000 kept.
    const size_t step = (pts.size() + kMaxCount - 1) / kMaxCount;
    for (size_t i = 0; i < pts.size(); i += step)
        kept.push_back(pts[i]);
    put(kept.data(), kept.size());
}

// Expects the counts to add up to no more than the number of points; Poly checks this before
// calling. A record holds the number of outlines, all their counts, then all their points, so
// counts and points are gathered apart and joined in flush.
void CEmfToWmf::PolyPolygon(const std::vector<POINT>& pts, const std::vector<size_t>& counts)
{
    std::vector<WORD> head, body;
    size_t at = 0;
    auto flush = [&]() {
        if (head.empty())
            return;
        std::vector<WORD> w{static_cast<WORD>(head.size())};
        w.insert(w.end(), head.begin(), head.end());
        w.insert(w.end(), body.begin(), body.end());
        Emit(WMF_META_POLYPOLYGON, w);
        head.clear();
        body.clear();
    };
    for (size_t c : counts)
    {
        // Over-long outlines keep every so many points; too many outlines
        // go on in a further record.
        const size_t step = (c + kMaxCount - 1) / kMaxCount;
        size_t kept = 0;
        if (head.size() == kMaxCount)
            flush();
        // For an outline without points the step comes out as 0; the loop then does not run and a
        // count of 0 is written.
        for (size_t i = 0; i < c; i += std::max<size_t>(1, step), ++kept)
        {
            body.push_back(Clamp16(pts[at + i].x));
            body.push_back(Clamp16(pts[at + i].y));
        }
        head.push_back(static_cast<WORD>(kept));
        at += c;
    }
    flush();
}

void CEmfToWmf::Poly(DWORD type, const Rec& r)
{
    // Holds only for the types Record sends here: among those, the forms with 16-bit points have
    // the higher numbers.
    const bool b16 = type >= Emr::POLYBEZIER16;
    const bool bPolyPoly = type == Emr::POLYPOLYGON || type == Emr::POLYPOLYGON16;
    const size_t pointBytes = b16 ? 4 : 8;
    size_t nPolys = 1, total = 0, at = 0;
    std::vector<size_t> counts;
    if (bPolyPoly)
    {
        DWORD polys = 0, cpt = 0;
        // The first 24 bytes are type, size and bounds. Reading at 28 has shown that the record
        // has at least 32 bytes, so n - 32 cannot wrap, and the limit on polys keeps a false count
        // from driving the loop past the record.
        if (!r.Read(24, polys) || !r.Read(28, cpt) || polys > (r.n - 32) / 4)
            return;
        nPolys = polys;
        total = cpt;
        // With two outlines the counts lie at 32 and 36 and the points start at 40.
        at = 32 + nPolys * 4;
        size_t sum = 0;
        for (size_t i = 0; i < nPolys; ++i)
        {
            DWORD c = 0;
            r.Read(32 + 4 * i, c);
            counts.push_back(c);
            sum += c;
        }
        // PolyPolygon steps through the points by these counts alone, so a mismatch would take it
        // past the end of the array.
        if (sum != total)
            return;
    }
    else
    {
        DWORD cpt = 0;
        if (!r.Read(24, cpt))
            return;
        total = cpt;
        at = 28;
        counts.push_back(total);
    }
    // Checked before the array is allocated, so a false count cannot ask for more points than the
    // record has bytes for. The reads below cannot fail after this.
    if (at > r.n || total > (r.n - at) / pointBytes)
        return;
    std::vector<POINT> pts(total);
    for (size_t i = 0; i < total; ++i)
    {
        if (b16)
        {
            POINTS16 s{};
            r.Read(at + 4 * i, s);
            pts[i] = POINT{s.x, s.y};
        }
        else
            r.Read(at + 8 * i, pts[i]);
    }
    if (bPolyPoly)
    {
        PolyPolygon(pts, counts);
        return;
    }
    if (type == Emr::POLYBEZIER || type == Emr::POLYBEZIER16)
    {
        // One curve needs a start, two control points and an end.
        if (pts.size() < 4)
            return;
        std::vector<POINT> flat;
        for (const QPointF& q : Rasterizer::FlattenBeziers(pts.data(), static_cast<int>(pts.size())))
        {
            // The clamp keeps the rounded value within a LONG; Clamp16 narrows it further when the
            // record is written.
            POINT v{static_cast<LONG>(std::lround(std::clamp(q.x(), -1e9, 1e9))),
                    static_cast<LONG>(std::lround(std::clamp(q.y(), -1e9, 1e9)))};
            // Flattening can put several points on one whole coordinate; repeats in a row add
            // nothing to the line and would use up the count.
            if (flat.empty() || flat.back().x != v.x || flat.back().y != v.y)
                flat.push_back(v);
        }
        Polygon(WMF_META_POLYLINE, flat);
        return;
    }
    Polygon(type == Emr::POLYGON || type == Emr::POLYGON16 ? WMF_META_POLYGON : WMF_META_POLYLINE, pts);
}

// Writes a rectangle bottom, right, top, left, as the shape and clip records want it. Parameters
// that are last in the drawing call, such as arc ends or corner sizes, come in through before.
void CEmfToWmf::Box(WORD fn, const RECT& rc, const std::vector<WORD>& before)
{
    std::vector<WORD> w = before;
    w.push_back(Clamp16(rc.bottom));
    w.push_back(Clamp16(rc.right));
    w.push_back(Clamp16(rc.top));
    w.push_back(Clamp16(rc.left));
    Emit(fn, w);
}

bool CEmfToWmf::ReadRegion(const Rec& r, size_t at, size_t bytes, std::vector<RECT>& rects) const
{
    RGNDATAHEADER h{};
    if (!r.Has(at, bytes) || bytes < sizeof(h) || !r.Read(at, h))
        return false;
    // The count is held against the bytes present: a block of 100 bytes with its 32-byte header
    // has room for four rectangles of 16. A count of 0 passes and gives an empty list, which is a
    // success.
    if (h.nCount > (bytes - sizeof(h)) / sizeof(RECT))
        return false;
    rects.resize(h.nCount);
    for (size_t i = 0; i < h.nCount; ++i)
        r.Read(at + sizeof(h) + i * sizeof(RECT), rects[i]);
    return true;
}

void CEmfToWmf::PatBlt(const RECT& rc, DWORD rop)
{
    Emit(WMF_META_PATBLT, {static_cast<WORD>(rop & 0xFFFF), static_cast<WORD>(rop >> 16), Clamp16(rc.bottom - rc.top),
                           Clamp16(rc.right - rc.left), Clamp16(rc.top), Clamp16(rc.left)});
}

// Pattern blits go out as rectangles without an outline in the mix mode
// that does the same (a rectangle drawn with the null pen leaves out its
// right and bottom edges, so it is made a unit larger): readers take those
// alike, while some draw a pattern blit in the style of whatever shape
// comes next, or not at all when none comes.
void CEmfToWmf::Fill(const std::vector<RECT>& rects, DWORD rop)
{
    const int mix = MixOfPatternRop(rop);
    int kind = kPen;
    // A raster operation that reads a source has no matching mix mode; for it, or when no slot is
    // left for the null pen, the pattern blits remain.
    const int nullPen = mix != 0 ? StockSlot(NULL_PEN, kind) : -1;
    if (nullPen < 0)
    {
        for (const RECT& rc : rects)
            PatBlt(rc, rop);
        return;
    }
    // The temporary selections below are written with Emit directly and leave m_st alone, so m_st
    // still tells what to put back.
    const WORD rop2 = m_st.rop2;
    const int pen = m_st.pen;
    Emit(WMF_META_SELECTOBJECT, {static_cast<WORD>(nullPen)});
    if (mix != rop2)
        Emit(WMF_META_SETROP2, {static_cast<WORD>(mix)});
    // The enlarged box for {0, 0, 10, 10} is {0, 0, 11, 11}. Rectangles without area are skipped
    // here.
    for (const RECT& rc : rects)
        if (rc.left < rc.right && rc.top < rc.bottom)
            Box(WMF_META_RECTANGLE, RECT{rc.left, rc.top, rc.right + 1, rc.bottom + 1}, {});
    if (mix != rop2)
        Emit(WMF_META_SETROP2, {rop2});
    // -1 means the context's own pen, which has no slot to select; a fresh context has the black
    // pen, so its equal is used. Without this step later shapes would lose their outlines.
    const int back = pen >= 0 ? pen : StockSlot(BLACK_PEN, kind);
    if (back >= 0)
        Emit(WMF_META_SELECTOBJECT, {static_cast<WORD>(back)});
}

// Regions are painted rectangle by rectangle with the brush; the region
// records need a region object that few readers draw.
void CEmfToWmf::Region(DWORD type, const Rec& r)
{
    DWORD cb = 0;
    if (!r.Read(24, cb))
        return;
    // A fill record has its brush handle at 28, before the region data; the other two have no
    // handle and the data starts there.
    const size_t at = type == Emr::FILLRGN ? 32 : 28;
    std::vector<RECT> rects;
    if (!ReadRegion(r, at, cb, rects))
        return;
    if (type == Emr::INVERTRGN)
    {
        Fill(rects, DSTINVERT);
        return;
    }
    if (type == Emr::PAINTRGN)
    {
        // Painting obeys the current mix mode, while filling further down always copies the brush.
        Fill(rects, PatternRopOfMix(m_st.rop2));
        return;
    }
    DWORD ih = 0;
    r.Read(28, ih);
    int slot = -1, kind = kBrush;
    if (ih & ENHMETA_STOCK_OBJECT)
        slot = StockSlot(ih & ~ENHMETA_STOCK_OBJECT, kind);
    else
        slot = SlotOf(ih);
    // A stock index can turn out to be a pen or a font, which cannot fill anything.
    if (slot < 0 || kind != kBrush)
        return;
    const int current = m_st.brush;
    if (slot != current)
        Emit(WMF_META_SELECTOBJECT, {static_cast<WORD>(slot)});
    // Fill changes only the pen and the mix mode, so the brush selected above stays in force.
    Fill(rects, PATCOPY);
    if (slot != current)
    {
        int back = current;
        // Stands for the context's own brush, which is white in a fresh context.
        if (back < 0)
            back = StockSlot(WHITE_BRUSH, kind);
        if (back >= 0)
            Emit(WMF_META_SELECTOBJECT, {static_cast<WORD>(back)});
    }
}

// After a restore the context has the state of its save: what changed
// since is set again, and the objects are selected again (those selected
// at the save may have been deleted since).
void CEmfToWmf::RestoreState()
{
    const WmfState now = m_st;
    // The mirror first goes back to what the reader has after its restore. Only then do the
    // comparisons show which settings were lost: if the background mode was opaque at the save and
    // transparent now, transparent is written again. The restore record must therefore be written
    // before this is called.
    m_st = m_saved;
    if (now.bkMode != m_st.bkMode)
        SetState(WMF_META_SETBKMODE, m_st.bkMode, now.bkMode);
    if (now.rop2 != m_st.rop2)
        SetState(WMF_META_SETROP2, m_st.rop2, now.rop2);
    if (now.polyFill != m_st.polyFill)
        SetState(WMF_META_SETPOLYFILLMODE, m_st.polyFill, now.polyFill);
    if (now.stretch != m_st.stretch)
        SetState(WMF_META_SETSTRETCHBLTMODE, m_st.stretch, now.stretch);
    if (now.textAlign != m_st.textAlign)
        SetState(WMF_META_SETTEXTALIGN, m_st.textAlign, now.textAlign);
    if (now.bkColor != m_st.bkColor)
        SetColor(WMF_META_SETBKCOLOR, m_st.bkColor, now.bkColor);
    if (now.textColor != m_st.textColor)
        SetColor(WMF_META_SETTEXTCOLOR, m_st.textColor, now.textColor);
    m_st.pen = now.pen;
    m_st.brush = now.brush;
    m_st.font = now.font;
    for (int slot : {now.pen, now.brush, now.font})
        if (slot >= 0)
            Emit(WMF_META_SELECTOBJECT, {static_cast<WORD>(slot)});
}

// The 16-bit form can only narrow a clip, so every clip is set inside a
// save, and the restore before the next one takes it away again.
void CEmfToWmf::Clip(const Rec& r)
{
    DWORD cb = 0, mode = 0;
    // Combining modes other than a plain replacement are passed over, and the clip in force stays.
    if (!r.Read(8, cb) || !r.Read(12, mode) || mode != RGN_COPY)
        return;
    std::vector<RECT> rects;
    const bool bRegion = cb != 0;
    // Read before the old clip is dropped, so a damaged record leaves the output as it was.
    if (bRegion && !ReadRegion(r, 16, cb, rects))
        return;
    if (m_clipSaved)
    {
        // A negative number counts saves backwards, so -1 means the latest. At most one save is
        // open at a time, because this block closes it before another is written.
        Emit(WMF_META_RESTOREDC, {static_cast<WORD>(-1)});
        m_clipSaved = false;
        RestoreState();
    }
    // A record without region data removes the clip, and the restore has done that already.
    if (!bRegion)
        return;
    Emit(WMF_META_SAVEDC, {});
    // Taken right at the save record, before anything can change the state.
    m_saved = m_st;
    m_clipSaved = true;
    CRegionData rgn = CRegionData::FromRects(rects);
    if (rgn.IsEmpty())
    {
        // An empty region must hide everything; an empty box does so, while writing no clip at all
        // would show everything.
        Box(WMF_META_INTERSECTCLIPRECT, RECT{0, 0, 0, 0}, {});
        return;
    }
    const RECT bounds = rgn.Bounds();
    // The region is cut out of its bounding box. For {0, 0, 10, 10} with {10, 0, 20, 5} the box is
    // {0, 0, 20, 10}, and one exclusion, {10, 5, 20, 10}, leaves the L shape.
    Box(WMF_META_INTERSECTCLIPRECT, bounds, {});
    CRegionData outside = CRegionData::Combine(CRegionData(bounds), rgn, RGN_DIFF);
    for (const RECT& rc : outside.Rects())
        Box(WMF_META_EXCLUDECLIPRECT, rc, {});
}

void CEmfToWmf::Blt(DWORD type, const Rec& r)
{
    EMRSTRETCHBLT s{};
    // The stretch record begins with the same fields as the plain one, so this part is read for
    // both and the source size is added after.
    if (!r.Read(0, s.blt))
        return;
    if (type == Emr::STRETCHBLT)
    {
        if (!r.Read(0, s))
            return;
    }
    else
    {
        // A plain blit does not scale: the source is as large as the destination.
        s.cxSrc = s.blt.cxDest;
        s.cySrc = s.blt.cyDest;
    }
    const EMRBITBLT& b = s.blt;
    const long long l = b.xDest, t = b.yDest;
    if (b.cbBmiSrc == 0)
    {
        // No source: a pattern blit of the destination as called.
        long long x0 = b.cxDest < 0 ? l + b.cxDest + 1 : l, y0 = b.cyDest < 0 ? t + b.cyDest + 1 : t;
        RECT rc{static_cast<LONG>(x0), static_cast<LONG>(y0), static_cast<LONG>(x0 + std::llabs(b.cxDest)),
                static_cast<LONG>(y0 + std::llabs(b.cyDest))};
        Fill({rc}, b.dwRop);
        return;
    }
    QImage img;
    if (!RecordImage(r, b.offBmiSrc, b.cbBmiSrc, b.offBitsSrc, b.cbBitsSrc, img))
        return;
    std::vector<BYTE> dib = PackedDib24(img);
    // Bottom-up rows count the source from the bottom.
    const long long ySrc = static_cast<long long>(img.height()) - b.ySrc - s.cySrc;
    Emit(WMF_META_STRETCHDIB,
         {static_cast<WORD>(b.dwRop & 0xFFFF), static_cast<WORD>(b.dwRop >> 16), static_cast<WORD>(DIB_RGB_COLORS),
          Clamp16(s.cySrc), Clamp16(s.cxSrc), Clamp16(ySrc), Clamp16(b.xSrc), Clamp16(b.cyDest), Clamp16(b.cxDest),
          Clamp16(b.yDest), Clamp16(b.xDest)},
         dib.data(), dib.size());
}

void CEmfToWmf::Text(const Rec& r, bool bWide)
{
    EMREXTTEXTOUT t{};
    if (!r.Read(0, t))
        return;
    // Only the two flags that give the rectangle a meaning are passed on.
    const UINT options = t.fOptions & (ETO_OPAQUE | ETO_CLIPPED);
    size_t count = t.nChars;
    if (!r.Has(t.offString, count * (bWide ? 2 : 1)))
        return;
    if (count == 0)
    {
        // A background rectangle alone: some readers skip text records
        // without characters, so it is painted with a brush of its colour.
        if (!(options & ETO_OPAQUE))
            return;
        int slot = MakeSolidBrush(m_st.bkColor);
        if (slot < 0)
            return;
        // The brush is only borrowed, so m_st.brush keeps the one to go back to.
        Emit(WMF_META_SELECTOBJECT, {static_cast<WORD>(slot)});
        RECT rc = t.rcl;
        if (rc.right < rc.left)
            std::swap(rc.left, rc.right);
        if (rc.bottom < rc.top)
            std::swap(rc.top, rc.bottom);
        Fill({rc}, PATCOPY);
        int kind = kBrush;
        int back = m_st.brush >= 0 ? m_st.brush : StockSlot(WHITE_BRUSH, kind);
        // The old brush is selected before the delete, since an object should not be deleted while
        // a context uses it.
        if (back >= 0)
            Emit(WMF_META_SELECTOBJECT, {static_cast<WORD>(back)});
        Emit(WMF_META_DELETEOBJECT, {static_cast<WORD>(slot)});
        // No handle or selection in the mirror refers to this slot, so marking it free is enough.
        m_slots[static_cast<size_t>(slot)] = 0;
        return;
    }
    // Every character gives at least one byte: one more than a word counts
    // shows whether the cut falls inside a double-byte character.
    count = std::min(count, kMaxCount + 1);
    std::vector<int> srcDx;
    // Checked with the shortened count, which is also the number of advances read. If they are
    // missing, the list stays empty and the text may go out without advances.
    if (t.offDx != 0 && r.Has(t.offDx, count * 4))
    {
        srcDx.resize(count);
        for (size_t i = 0; i < count; ++i)
            r.Read(t.offDx + 4 * i, srcDx[i]);
    }
    // The 16-bit form holds code page 932 bytes with an advance for each
    // byte: a double-byte character's on its first byte, 0 on its second.
    std::string bytes;
    std::vector<int> dx;
    if (bWide)
    {
        std::u16string units(count, u'\0');
        std::memcpy(units.data(), r.p + t.offString, count * 2);
        bytes = NarrowText(units.data(), count, srcDx.empty() ? nullptr : srcDx.data(), &dx);
    }
    else
    {
        bytes.assign(reinterpret_cast<const char*>(r.p + t.offString), count);
        dx = srcDx;
    }
    // Cut to the count a word holds, never inside a double-byte character.
    size_t n = 0;
    while (n < bytes.size())
    {
        const size_t step = IsDBCSLeadByte(static_cast<BYTE>(bytes[n])) && n + 1 < bytes.size() ? 2 : 1;
        // If a double-byte character starts at byte 32766, it would end at 32768, past the limit
        // of 32767, and the text stops at 32766.
        if (n + step > kMaxCount)
            break;
        n += step;
    }
    bytes.resize(n);
    // One advance belongs to each byte, so both lists are cut to the same length.
    if (!dx.empty())
        dx.resize(n);
    if (n == 0)
        return;
    std::vector<WORD> w{Clamp16(t.ptlReference.y), Clamp16(t.ptlReference.x), static_cast<WORD>(n),
                        static_cast<WORD>(options)};
    // A reader expects the rectangle only when one of the flags is set. It is written left to
    // right here, not reversed as in Box.
    if (options != 0)
        for (LONG v : {t.rcl.left, t.rcl.top, t.rcl.right, t.rcl.bottom})
            w.push_back(Clamp16(v));
    std::vector<BYTE> tail(bytes.begin(), bytes.end());
    // Advances must start on a whole word. Three bytes of text get one zero and are followed by
    // three advances, 10 bytes in all.
    if (tail.size() % 2 != 0)
        tail.push_back(0);
    for (int v : dx)
    {
        const WORD c = Clamp16(v);
        tail.push_back(static_cast<BYTE>(c & 0xFF));
        tail.push_back(static_cast<BYTE>(c >> 8));
    }
    Emit(WMF_META_EXTTEXTOUT, w, tail.data(), tail.size());
}

// Picks the handler for one record. Handlers read at offsets from the record's start, and one that
// finds its record too short returns without drawing.
void CEmfToWmf::Record(DWORD type, const Rec& r)
{
    switch (type)
    {
    case Emr::SETBKMODE:
    case Emr::SETROP2:
    case Emr::SETPOLYFILLMODE:
    case Emr::SETSTRETCHBLTMODE:
    case Emr::SETTEXTALIGN:
    case Emr::SETBKCOLOR:
    case Emr::SETTEXTCOLOR:
    case Emr::SETARCDIRECTION: {
        DWORD v = 0;
        if (r.Read(8, v))
            StateRecord(type, v);
        break;
    }
    case Emr::CREATEPEN:
    case Emr::EXTCREATEPEN:
        CreatePen(r, type == Emr::EXTCREATEPEN);
        break;
    case Emr::CREATEBRUSHINDIRECT:
    case Emr::CREATEDIBPATTERNBRUSHPT:
        CreateBrush(r, type == Emr::CREATEDIBPATTERNBRUSHPT);
        break;
    case Emr::EXTCREATEFONTINDIRECTW:
        CreateFont(r);
        break;
    case Emr::SELECTOBJECT: {
        DWORD ih = 0;
        if (!r.Read(8, ih))
            break;
        int kind = 0, slot = -1;
        // The top-bit flag in the handle tells stock objects from the file's own. For the latter
        // the kind comes from the slot table, so the mirror follows the object that is really
        // there.
        if (ih & ENHMETA_STOCK_OBJECT)
            slot = StockSlot(ih & ~ENHMETA_STOCK_OBJECT, kind);
        else if ((slot = SlotOf(ih)) >= 0)
            kind = m_slots[static_cast<size_t>(slot)];
        Select(slot, kind);
        break;
    }
    case Emr::DELETEOBJECT: {
        DWORD ih = 0;
        if (!r.Read(8, ih) || (ih & ENHMETA_STOCK_OBJECT))
            break;
        auto it = m_handles.find(ih);
        if (it != m_handles.end())
        {
            FreeSlot(it->second);
            m_handles.erase(it);
        }
        break;
    }
    case Emr::POLYBEZIER:
    case Emr::POLYGON:
    case Emr::POLYLINE:
    case Emr::POLYPOLYGON:
    case Emr::POLYBEZIER16:
    case Emr::POLYGON16:
    case Emr::POLYLINE16:
    case Emr::POLYPOLYGON16:
        Poly(type, r);
        break;
    case Emr::RECTANGLE:
    case Emr::ELLIPSE: {
        RECT rc{};
        if (r.Read(8, rc))
            Box(type == Emr::RECTANGLE ? WMF_META_RECTANGLE : WMF_META_ELLIPSE, rc, {});
        break;
    }
    case Emr::ROUNDRECT: {
        EMRROUNDRECT e{};
        if (r.Read(0, e))
            Box(WMF_META_ROUNDRECT, e.rclBox, {Clamp16(e.szlCorner.cy), Clamp16(e.szlCorner.cx)});
        break;
    }
    case Emr::ARC:
    case Emr::PIE:
    case Emr::CHORD: {
        EMRARC e{};
        if (!r.Read(0, e))
            break;
        // Arcs here always run counter-clockwise: a clockwise one is the
        // same curve from its end to its start.
        POINT a = e.ptlStart, b = e.ptlEnd;
        if (m_clockwise)
            std::swap(a, b);
        Box(type == Emr::ARC   ? WMF_META_ARC
            : type == Emr::PIE ? WMF_META_PIE
                               : WMF_META_CHORD,
            e.rclBox, {Clamp16(b.y), Clamp16(b.x), Clamp16(a.y), Clamp16(a.x)});
        break;
    }
    case Emr::SETPIXELV: {
        EMRSETPIXELV e{};
        if (r.Read(0, e))
            Emit(WMF_META_SETPIXEL, {static_cast<WORD>(e.crColor & 0xFFFF), static_cast<WORD>((e.crColor >> 16) & 0xFF),
                                     Clamp16(e.ptlPixel.y), Clamp16(e.ptlPixel.x)});
        break;
    }
    case Emr::FILLRGN:
    case Emr::PAINTRGN:
    case Emr::INVERTRGN:
        Region(type, r);
        break;
    case Emr::EXTSELECTCLIPRGN:
        Clip(r);
        break;
    case Emr::BITBLT:
    case Emr::STRETCHBLT:
        Blt(type, r);
        break;
    case Emr::EXTTEXTOUTA:
    case Emr::EXTTEXTOUTW:
        Text(r, type == Emr::EXTTEXTOUTW);
        break;
    default:
        // The brush origin and whatever the recorder does not write.
        break;
    }
}

// Returns an empty vector when the input is no enhanced metafile; a success has at least the file
// header and the end record, so emptiness is a clear sign of failure.
std::vector<BYTE> CEmfToWmf::Convert(const BYTE* p, size_t n, const RECT* pWindow)
{
    ENHMETAHEADER h{};
    if (p == nullptr || n < ENHMETAHEADER_MIN)
        return {};
    // Shorter headers are valid, so only the bytes present are copied and the rest of h stays
    // zero.
    std::memcpy(&h, p, std::min(n, sizeof(h)));
    if (h.iType != Emr::HEADER || h.dSignature != ENHMETA_SIGNATURE || h.nSize < ENHMETAHEADER_MIN || h.nSize > n)
        return {};
    if (pWindow != nullptr)
    {
        // The mapping mode comes first, because window extents have no effect in a context's
        // initial mode. Each pair is written y before x.
        Emit(WMF_META_SETMAPMODE, {static_cast<WORD>(MM_ANISOTROPIC)});
        Emit(WMF_META_SETWINDOWORG, {Clamp16(pWindow->top), Clamp16(pWindow->left)});
        Emit(WMF_META_SETWINDOWEXT, {Clamp16(static_cast<long long>(pWindow->bottom) - pWindow->top),
                                     Clamp16(static_cast<long long>(pWindow->right) - pWindow->left)});
    }
    size_t at = h.nSize;
    // The header size was checked against n, and each record against what is left, so n - at never
    // wraps.
    while (n - at >= sizeof(EMR))
    {
        EMR e;
        std::memcpy(&e, p + at, sizeof(e));
        // A size below the record head could loop forever or read too little. A bad record ends
        // the walk like the end record does, and what was converted so far is still returned.
        if (e.nSize < sizeof(EMR) || e.nSize % 4 != 0 || e.nSize > n - at || e.iType == Emr::EOF_)
            break;
        Record(e.iType, Rec{p + at, e.nSize});
        at += e.nSize;
    }
    // Closes the save left open by the last clip, so saves and restores balance.
    if (m_clipSaved)
        Emit(WMF_META_RESTOREDC, {static_cast<WORD>(-1)});
    Emit(WMF_META_EOF, {});

    METAHEADER mh{};
    mh.mtType = 1;
    mh.mtHeaderSize = sizeof(METAHEADER) / 2;
    mh.mtVersion = 0x0300;
    // Sizes in this header are in words, and the total includes the header itself. Emit rounds
    // each record to whole words, so the division is exact.
    mh.mtSize = static_cast<DWORD>((sizeof(METAHEADER) + m_out.size()) / 2);
    mh.mtNoObjects = static_cast<WORD>(m_slots.size());
    mh.mtMaxRecord = m_maxRecord;
    mh.mtNoParameters = 0;
    std::vector<BYTE> out(sizeof(mh) + m_out.size());
    std::memcpy(out.data(), &mh, sizeof(mh));
    std::memcpy(out.data() + sizeof(mh), m_out.data(), m_out.size());
    return out;
}

} // namespace

std::vector<BYTE> EnhMetaFileToWmfBits(const BYTE* pEmf, size_t nSize, const RECT* pWindow)
{
    CEmfToWmf conv;
    return conv.Convert(pEmf, nSize, pWindow);
}

// Gives the area in pixels that the converted picture should cover. The frame is preferred when it
// has any area.
RECT EnhMetaFileWindow(const ENHMETAHEADER& header)
{
    CRect frame = EnhMetaFileFrameInPixels(header);
    if (frame.right > frame.left && frame.bottom > frame.top)
        return frame;
    const RECT& b = header.rclBounds;
    // The bounds include their last pixel while a RECT does not: 0 to 99 becomes 0 to 100.
    return RECT{b.left, b.top, b.right + 1, b.bottom + 1};
}

// The last two arguments, mapping mode and device context, have no effect here. A call without a
// buffer returns the size needed and a second one fetches the bytes; the conversion runs anew each
// time.
UINT GetWinMetaFileBits(HENHMETAFILE hemf, UINT cbData16, LPBYTE pData16, INT, HDC)
{
    if (hemf == nullptr || hemf->bytes.size() < ENHMETAHEADER_MIN)
        return 0;
    ENHMETAHEADER h{};
    std::memcpy(&h, hemf->bytes.data(), std::min(hemf->bytes.size(), sizeof(h)));
    // With a short header the copy above has also picked up bytes of the records behind it. They
    // are cleared so that they are not taken for header fields.
    if (h.nSize < sizeof(h))
        std::memset(reinterpret_cast<BYTE*>(&h) + h.nSize, 0, sizeof(h) - h.nSize);
    const RECT window = EnhMetaFileWindow(h);
    std::vector<BYTE> bits = EnhMetaFileToWmfBits(hemf->bytes.data(), hemf->bytes.size(), &window);
    if (bits.empty() || bits.size() > std::numeric_limits<UINT>::max())
        return 0;
    const UINT size = static_cast<UINT>(bits.size());
    if (pData16 == nullptr)
        return size;
    // A buffer that is too small gets nothing rather than a cut-off metafile.
    if (cbData16 < size)
        return 0;
    std::memcpy(pData16, bits.data(), size);
    return size;
}
