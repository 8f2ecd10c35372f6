/*
 * Turns the drawing calls of a device context into enhanced metafile records and hands them to the
 * writer m_w. A primitive first calls Sync, which compares the context's state with the recorder's
 * copy of what was last written and records only the differences; then it emits its own record and
 * widens the writer's bounds. Records go through Emit, which first writes any run of single
 * characters still held in m_text, so the file keeps the order of the calls. Finish writes the
 * last held run, works out the frame and has the writer assemble the bytes. The free functions at
 * the end convert text and advances between code page 932 and UTF-16.
 */
#include "framework/gdi/EmfRecorder.h"

#include "framework/core/CodePage.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/Dib.h"
#include "framework/gdi/RasterOps.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{

// The recording surface has no edges of its own.
constexpr int kSurface = 1 << 20;

// One coordinate outside -32768..32767 is enough to send the whole list to the 32-bit form of a
// record, since a record holds points of one size.
bool Fits16(const std::vector<POINT>& pts)
{
    return std::all_of(pts.begin(), pts.end(), [](const POINT& p) {
        return p.x >= std::numeric_limits<SHORT>::min() && p.x <= std::numeric_limits<SHORT>::max() &&
               p.y >= std::numeric_limits<SHORT>::min() && p.y <= std::numeric_limits<SHORT>::max();
    });
}

// The list must not be empty, as the first point seeds the box. Right and bottom lie one past the
// greatest point: (2,3) and (5,3) with grow 1 give {1, 2, 7, 5}.
RECT PointsBox(const std::vector<POINT>& pts, int grow)
{
    RECT r{pts[0].x, pts[0].y, pts[0].x + 1, pts[0].y + 1};
    for (const POINT& p : pts)
    {
        r.left = std::min(r.left, p.x);
        r.top = std::min(r.top, p.y);
        r.right = std::max(r.right, p.x + 1);
        r.bottom = std::max(r.bottom, p.y + 1);
    }
    return RECT{r.left - grow, r.top - grow, r.right + grow, r.bottom + grow};
}

// b16 must come from Fits16 over the same points and must match the record type chosen by the
// caller; otherwise the casts would cut coordinates off.
void PutPoints(CEmfRecord& r, const std::vector<POINT>& pts, bool b16)
{
    for (const POINT& p : pts)
        if (b16)
            r.Put(POINTS16{static_cast<SHORT>(p.x), static_cast<SHORT>(p.y)});
        else
            r.Put(p);
}

// A 32-bit top-down DIB of an image: header, then rows.
void PutDib(CEmfRecord& r, const QImage& src, size_t fixedSize, size_t offBmiAt)
{
    // Format_RGB32 keeps each pixel as blue, green, red and an unused byte in memory, which is the
    // layout of a 32-bit DIB, so rows can be copied unchanged.
    QImage img = src.convertToFormat(QImage::Format_RGB32);
    BITMAPINFOHEADER h{};
    h.biSize = sizeof(h);
    h.biWidth = img.width();
    // A negative height marks the rows as running from the top down, the order in which they are
    // written below.
    h.biHeight = -img.height();
    h.biPlanes = 1;
    h.biBitCount = 32;
    h.biCompression = BI_RGB;
    // Four bytes a pixel already end on a DWORD boundary, so the rows need no padding.
    size_t row = static_cast<size_t>(img.width()) * 4;
    h.biSizeImage = static_cast<DWORD>(row * static_cast<size_t>(img.height()));
    // The four DWORDs from offBmiAt on are the header's offset and size, then the pixels' offset
    // and size. Offsets count from the start of the record, so the caller must have put exactly
    // fixedSize bytes before this call.
    r.Patch(offBmiAt, static_cast<DWORD>(fixedSize));
    r.Patch(offBmiAt + 4, sizeof(h));
    r.Patch(offBmiAt + 8, static_cast<DWORD>(fixedSize + sizeof(h)));
    r.Patch(offBmiAt + 12, h.biSizeImage);
    r.Put(h);
    for (int y = 0; y < img.height(); ++y)
        r.PutBytes(img.constScanLine(y), row);
}

// A brush's tile as common readers take it: a bottom-up DIB of 1 bit with
// its two colours in the palette when it has no more, else of 24 bits.
void PutPatternDib(CEmfRecord& r, const QImage& src, size_t fixedSize, size_t offBmiAt)
{
    const QImage img = src.convertToFormat(QImage::Format_RGB32);
    const int w = img.width(), h = img.height();
    std::vector<QRgb> colours;
    // Both loops stop at the third colour found: by then 1 bit is ruled out and the exact number
    // no longer matters.
    for (int y = 0; y < h && colours.size() <= 2; ++y)
        for (int x = 0; x < w && colours.size() <= 2; ++x)
        {
            // The top byte is masked off so that it cannot make two equal colours look different.
            const QRgb c = img.pixel(x, y) & 0xFFFFFF;
            if (std::find(colours.begin(), colours.end(), c) == colours.end())
                colours.push_back(c);
        }
    const int bits = colours.size() <= 2 ? 1 : 24;
    BITMAPINFOHEADER head;
    Dib::FillHeader(head, w, h, bits);
    std::vector<RGBQUAD> table;
    if (bits == 1)
    {
        // A tile of one colour gets it twice, since a 1-bit palette has two entries.
        colours.resize(2, colours.empty() ? 0 : colours[0]);
        for (QRgb c : colours)
            table.push_back(
                RGBQUAD{static_cast<BYTE>(qBlue(c)), static_cast<BYTE>(qGreen(c)), static_cast<BYTE>(qRed(c)), 0});
        head.biClrUsed = 2;
    }
    const size_t stride = static_cast<size_t>(Dib::Stride(w, bits));
    // The buffer starts as zeros, so padding bytes are zero and a bit left unset below means
    // palette entry 0.
    std::vector<BYTE> rows(stride * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
    {
        // Rows are stored bottom-up: in a tile 8 pixels high, image row 0 goes to stored row 7.
        BYTE* row = rows.data() + stride * static_cast<size_t>(h - 1 - y);
        for (int x = 0; x < w; ++x)
        {
            // In the 1-bit form the leftmost pixel is the top bit of its byte: x = 10 sets 0x80 >>
            // 2 = 0x20 in byte 1. Where both palette entries are equal no bit is set.
            const QRgb c = img.pixel(x, y);
            if (bits == 24)
            {
                row[3 * x] = static_cast<BYTE>(qBlue(c));
                row[3 * x + 1] = static_cast<BYTE>(qGreen(c));
                row[3 * x + 2] = static_cast<BYTE>(qRed(c));
            }
            else if ((c & 0xFFFFFF) == colours[1] && colours[1] != colours[0])
                row[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
        }
    }
    // The palette follows the header directly and counts as part of it, so the pixels begin after
    // both; with 24 bits the table is empty.
    const size_t bmiSize = sizeof(head) + table.size() * sizeof(RGBQUAD);
    r.Patch(offBmiAt, static_cast<DWORD>(fixedSize));
    r.Patch(offBmiAt + 4, static_cast<DWORD>(bmiSize));
    r.Patch(offBmiAt + 8, static_cast<DWORD>(fixedSize + bmiSize));
    r.Patch(offBmiAt + 12, static_cast<DWORD>(rows.size()));
    r.Put(head);
    for (const RGBQUAD& q : table)
        r.Put(q);
    r.PutBytes(rows.data(), rows.size());
}

} // namespace

// A context on the display serves as the reference device: it answers capability queries and
// supplies the sizes from which Finish works out the frame.
CEmfRecorder::CEmfRecorder() : m_ref(std::make_unique<CDC>())
{
    m_ref->CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    // At least 1, because Finish divides by it.
    m_dpi = std::max(1, m_ref->GetDeviceCaps(LOGPIXELSX));
    m_res = SIZE{m_ref->GetDeviceCaps(HORZRES), m_ref->GetDeviceCaps(VERTRES)};
    m_mm = SIZE{m_ref->GetDeviceCaps(HORZSIZE), m_ref->GetDeviceCaps(VERTSIZE)};
}

// CDC is a complete type here, which the unique_ptr needs to destroy it.
CEmfRecorder::~CEmfRecorder() = default;

int CEmfRecorder::GetDeviceCaps(int nIndex, const CDCState&) const
{
    return m_ref->GetDeviceCaps(nIndex);
}

// Reaches 1048576 units to each side of the origin, negative coordinates included, so drawing is
// not limited to the size of the reference display.
CRect CEmfRecorder::SurfaceRect(const CDCState&) const
{
    return CRect(-kSurface, -kSurface, kSurface, kSurface);
}

// last is the recorder's copy of the value most recently written for this record type. It changes
// only together with a record, so each type must keep to its own variable.
void CEmfRecorder::SyncDword(DWORD type, DWORD value, DWORD& last)
{
    if (value == last)
        return;
    CEmfRecord r(type);
    r.Put(value);
    Emit(r);
    last = value;
}

void CEmfRecorder::Select(DWORD ih)
{
    CEmfRecord r(Emr::SELECTOBJECT);
    r.Put(ih);
    Emit(r);
}

// Selects the stock null pen but leaves m_hPen alone: the created pen stays in the handle table,
// and Sync can select it again without a new record to create it.
void CEmfRecorder::PutPenAside()
{
    if (m_penAside)
        return;
    Select(ENHMETA_STOCK_OBJECT | NULL_PEN);
    m_penAside = true;
}

// The object must no longer be selected, so callers select its replacement first. Index 0 (nothing
// created yet) and stock objects are passed over, which lets callers hand in whatever handle they
// held before.
void CEmfRecorder::Delete(DWORD ih)
{
    if (ih == 0 || (ih & ENHMETA_STOCK_OBJECT) != 0)
        return;
    CEmfRecord r(Emr::DELETEOBJECT);
    r.Put(ih);
    Emit(r);
    m_w.FreeHandle(ih);
}

void CEmfRecorder::SyncClip(const CDCState& st)
{
    // The regions are compared only when the context has a clip; two states without one are equal
    // whatever region is left in them.
    if (st.hasClip == m_hasClip && (!st.hasClip || st.clip == m_clip))
        return;
    CEmfRecord r(Emr::EXTSELECTCLIPRGN);
    // A copy operation with no region data puts the clip back to the default, which is how the
    // loss of a clip is recorded.
    if (!st.hasClip)
        r.Put(DWORD{0}).Put(DWORD{RGN_COPY});
    else
    {
        std::vector<BYTE> data = CEmfWriter::RegionData(st.clip.Rects());
        r.Put(static_cast<DWORD>(data.size())).Put(DWORD{RGN_COPY});
        r.PutBytes(data.data(), data.size());
    }
    Emit(r);
    m_hasClip = st.hasClip;
    m_clip = st.clip;
}

namespace
{

// Accepts null. A pattern brush whose image is missing does not count, so BrushRecord writes it as
// a solid colour instead of an empty tile.
bool IsPatternBrush(const BrushData* b)
{
    return b != nullptr && (b->m_style == BS_PATTERN || b->m_style == BS_DIBPATTERN || b->m_style == BS_DIBPATTERNPT) &&
           !b->m_pattern.isNull();
}

// A pattern brush's tile in the colours it takes in the context: a tile from
// a monochrome bitmap takes the text and background colours.
QImage PatternTile(const BrushData& b, const CDCState& st)
{
    QImage tile = b.m_pattern.convertToFormat(QImage::Format_RGB32);
    if (b.m_bMonoPattern)
        for (int y = 0; y < tile.height(); ++y)
            for (int x = 0; x < tile.width(); ++x)
            {
                // Brightness is read from the brush's own image: from 128 up the pixel takes the
                // background colour, below that the text colour, so white becomes bkColor and
                // black textColor.
                COLORREF c = qGray(b.m_pattern.pixel(x, y)) >= 128 ? st.bkColor : st.textColor;
                tile.setPixel(x, y, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
            }
    return tile;
}

// Larger pattern fills go without their picture, which would swell the file.
constexpr long long kMaxPatternPicture = 512 * 512;

} // namespace

// Paints the rectangle with the repeated tile as an ordinary bitmap record, which lies beneath the
// pattern fill the caller records next. Does nothing for other brushes, for empty rectangles and
// above 262144 pixels. The extents are taken in 64 bits, so far-apart edges cannot overflow.
void CEmfRecorder::PutPatternPicture(const RECT& rc, const CDCState& st)
{
    const BrushData* b = BrushOf(st.brush.Get());
    const long long w = static_cast<long long>(rc.right) - rc.left, h = static_cast<long long>(rc.bottom) - rc.top;
    if (!IsPatternBrush(b) || w <= 0 || h <= 0 || w * h > kMaxPatternPicture)
        return;
    const QImage tile = PatternTile(*b, st);
    QImage picture(static_cast<int>(w), static_cast<int>(h), QImage::Format_RGB32);
    // A remainder that stays in 0..n-1 for negative values too: v = -3 with n = 8 gives -3, then
    // 5. Plain % would index in front of the tile.
    auto mod = [](long long v, int n) { return static_cast<int>(((v % n) + n) % n); };
    for (int y = 0; y < picture.height(); ++y)
    {
        // Subtracting the brush origin puts the tile's pixel (0,0) at that origin, and the tile
        // repeats from there in both directions.
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        const QRgb* from = reinterpret_cast<const QRgb*>(
            tile.constScanLine(mod(static_cast<long long>(rc.top) + y - st.brushOrg.y, tile.height())));
        for (int x = 0; x < picture.width(); ++x)
            row[x] = from[mod(static_cast<long long>(rc.left) + x - st.brushOrg.x, tile.width())];
    }
    // The extents are equal on both sides, so nothing is scaled. SRCCOPY reads its source, so
    // StretchBlt does not turn to PatBlt, which itself calls this method.
    CBltSource src;
    src.image = &picture;
    StretchBlt(rc.left, rc.top, picture.width(), picture.height(), src, 0, 0, picture.width(), picture.height(),
               SRCCOPY, st);
}

// Records the creation of a brush and returns its index; selecting and later deleting it is left
// to the caller.
DWORD CEmfRecorder::BrushRecord(HBRUSH hBrush, const CDCState& st)
{
    BrushData* b = BrushOf(hBrush);
    DWORD ih = m_w.NewHandle();
    if (IsPatternBrush(b))
    {
        CEmfRecord r(Emr::CREATEDIBPATTERNBRUSHPT);
        // The four zeros hold the place of the bitmap's offsets and sizes. They begin at byte 16,
        // after type, size, index and colour usage at four bytes each, and PutPatternDib fills
        // them in.
        r.Put(ih).Put(DWORD{DIB_RGB_COLORS}).Put(DWORD{0}).Put(DWORD{0}).Put(DWORD{0}).Put(DWORD{0});
        PutPatternDib(r, PatternTile(*b, st), sizeof(EMRCREATEDIBPATTERNBRUSHPT), 16);
        Emit(r);
        return ih;
    }
    // Null and hatched brushes keep their style, any other style becomes solid in the brush's
    // colour, and a missing brush becomes a hollow one.
    LOGBRUSH32 lb{BS_SOLID, 0, 0};
    if (b != nullptr)
        lb = LOGBRUSH32{b->m_style == BS_NULL || b->m_style == BS_HATCHED ? b->m_style : BS_SOLID, b->m_color,
                        static_cast<DWORD>(b->m_hatch)};
    else
        lb.lbStyle = BS_NULL;
    CEmfRecord r(Emr::CREATEBRUSHINDIRECT);
    r.Put(ih).Put(lb);
    Emit(r);
    return ih;
}

// Brings the recorded state level with st before a primitive. Pen and brush are written only when
// the caller says it draws with them, so unused objects do not reach the file. The width belongs
// to the pen's identity: the same pen at another penWidth gets a new record.
void CEmfRecorder::Sync(const CDCState& st, bool bPen, bool bBrush, int penWidth)
{
    SyncClip(st);
    SyncDword(Emr::SETROP2, static_cast<DWORD>(st.rop2), m_rop2);
    SyncDword(Emr::SETBKMODE, static_cast<DWORD>(st.bkMode), m_bkMode);
    SyncDword(Emr::SETBKCOLOR, st.bkColor, m_bkColor);
    SyncDword(Emr::SETTEXTCOLOR, st.textColor, m_textColor);
    SyncDword(Emr::SETPOLYFILLMODE, static_cast<DWORD>(st.polyFillMode), m_polyFill);
    SyncDword(Emr::SETSTRETCHBLTMODE, static_cast<DWORD>(st.stretchMode), m_stretch);
    if (st.brushOrg.x != m_brushOrg.x || st.brushOrg.y != m_brushOrg.y)
    {
        CEmfRecord r(Emr::SETBRUSHORGEX);
        r.Put(st.brushOrg);
        Emit(r);
        m_brushOrg = st.brushOrg;
    }
    // The pen put aside is still the right one, so selecting the existing object is enough. If pen
    // or width has changed, the next block replaces it instead.
    if (bPen && m_penAside && st.pen.Get() == m_pen.Get() && penWidth == m_penWidth)
    {
        Select(m_hPen);
        m_penAside = false;
    }
    if (bPen && (st.pen.Get() != m_pen.Get() || penWidth != m_penWidth))
    {
        PenData* p = PenOf(st.pen.Get());
        DWORD ih = m_w.NewHandle();
        if (p != nullptr && p->m_type == OBJ_EXTPEN)
        {
            CEmfRecord r(Emr::EXTCREATEPEN);
            // Both offsets point just past the fixed part and both sizes are zero: the pen carries
            // no bitmap.
            r.Put(ih)
                .Put(DWORD{sizeof(EMREXTCREATEPEN)})
                .Put(DWORD{0})
                .Put(DWORD{sizeof(EMREXTCREATEPEN)})
                .Put(DWORD{0});
            // A geometric pen takes the width passed in, any other extended pen is written with
            // width 1.
            r.Put(static_cast<DWORD>(p->m_style)).Put(static_cast<DWORD>(p->IsGeometric() ? penWidth : 1));
            UINT style =
                p->m_brush.lbStyle == BS_NULL || p->m_brush.lbStyle == BS_HATCHED ? p->m_brush.lbStyle : BS_SOLID;
            r.Put(style).Put(p->m_color).Put(static_cast<DWORD>(p->m_brush.lbHatch));
            // The count of dash lengths comes first, also when it is 0, and the lengths follow it.
            r.Put(static_cast<DWORD>(p->m_userStyle.size()));
            for (DWORD e : p->m_userStyle)
                r.Put(e);
            Emit(r);
        }
        else
        {
            // A missing pen is written as a solid one of width 0 and colour 0. Otherwise widths up
            // to 1 stay as they are and greater ones take penWidth: a pen of 5 with penWidth 10 is
            // written as 10, a pen of 0 stays 0.
            LOGPEN lp{PS_SOLID, POINT{0, 0}, 0};
            if (p != nullptr)
                lp = LOGPEN{p->m_style, POINT{p->m_width <= 1 ? p->m_width : penWidth, 0}, p->m_color};
            CEmfRecord r(Emr::CREATEPEN);
            r.Put(ih).Put(lp);
            Emit(r);
        }
        // The new pen is selected before the old one is deleted, so the metafile does not delete
        // an object that is still in use.
        Select(ih);
        Delete(m_hPen);
        m_hPen = ih;
        m_pen = st.pen;
        m_penWidth = penWidth;
        m_penAside = false;
    }
    if (bBrush && st.brush.Get() != m_brush.Get())
    {
        // A hollow brush as the stock one: some readers take a created
        // hollow brush for the brush before it and fill with that.
        const BrushData* b = BrushOf(st.brush.Get());
        DWORD ih = b == nullptr || b->m_style == BS_NULL ? (ENHMETA_STOCK_OBJECT | NULL_BRUSH)
                                                         : BrushRecord(st.brush.Get(), st);
        // Same order as for the pen. If the brush before was the stock one, Delete writes nothing.
        Select(ih);
        Delete(m_hBrush);
        m_hBrush = ih;
        m_brush = st.brush;
    }
}

void CEmfRecorder::DrawShape(const CDeviceShape& s, const CDCState& st)
{
    // Under a rectangle filled with a pattern, the pattern as a picture.
    const PenData* pen = PenOf(st.pen.Get());
    // The picture is plainly copied, so it is used only where the fill is copied as well and the
    // outline is thin. It stops short of the last column and row: a box from 0 to 10 gets a
    // picture over pixels 0 to 8, and the outline falls on 9.
    if (s.kind == CDeviceShape::Rectangle && s.penWidth <= 1 && st.rop2 == R2_COPYPEN &&
        (pen == nullptr || pen->m_type != OBJ_EXTPEN))
        PutPatternPicture(RECT{s.box.left, s.box.top, s.box.right - 1, s.box.bottom - 1}, st);
    // Lines, curves and arcs enclose nothing to fill, so a change of brush is not recorded for
    // them.
    bool filled = s.kind != CDeviceShape::Polyline && s.kind != CDeviceShape::PolyBezier && s.kind != CDeviceShape::Arc;
    Sync(st, true, filled, s.penWidth);
    // Half the pen's width, rounded up, is how far the stroke may reach outside the geometry:
    // width 3 gives 2.
    int grow = (s.penWidth + 1) / 2;
    switch (s.kind)
    {
    case CDeviceShape::Polyline:
    case CDeviceShape::PolyBezier:
    case CDeviceShape::Polygon: {
        if (s.points.empty())
            return;
        bool b16 = Fits16(s.points);
        RECT box = PointsBox(s.points, grow);
        // Several outlines go into one record so that they are filled together under the fill
        // mode; as separate polygons, holes would be painted over.
        if (s.kind == CDeviceShape::Polygon && s.counts.size() > 1)
        {
            CEmfRecord r(b16 ? Emr::POLYPOLYGON16 : Emr::POLYPOLYGON);
            r.Put(box).Put(static_cast<DWORD>(s.counts.size())).Put(static_cast<DWORD>(s.points.size()));
            for (int c : s.counts)
                r.Put(static_cast<DWORD>(c));
            PutPoints(r, s.points, b16);
            Emit(r);
        }
        else
        {
            DWORD type = s.kind == CDeviceShape::Polygon      ? (b16 ? Emr::POLYGON16 : Emr::POLYGON)
                         : s.kind == CDeviceShape::PolyBezier ? (b16 ? Emr::POLYBEZIER16 : Emr::POLYBEZIER)
                                                              : (b16 ? Emr::POLYLINE16 : Emr::POLYLINE);
            CEmfRecord r(type);
            r.Put(box).Put(static_cast<DWORD>(s.points.size()));
            PutPoints(r, s.points, b16);
            Emit(r);
        }
        // Shapes made of points take their bounds from the points and return here; the shapes
        // below share the bounds taken from s.box at the end.
        m_w.AddBounds(box);
        return;
    }
    case CDeviceShape::Rectangle:
    case CDeviceShape::Ellipse: {
        CEmfRecord r(s.kind == CDeviceShape::Rectangle ? Emr::RECTANGLE : Emr::ELLIPSE);
        r.Put(s.box);
        Emit(r);
        break;
    }
    case CDeviceShape::RoundRect: {
        CEmfRecord r(Emr::ROUNDRECT);
        r.Put(s.box).Put(s.corner);
        Emit(r);
        break;
    }
    case CDeviceShape::Arc:
    case CDeviceShape::Pie:
    case CDeviceShape::Chord: {
        // The direction must stand in the file before the arc that depends on it. It is compared
        // only here, as no other shape uses it.
        SyncDword(Emr::SETARCDIRECTION, s.clockwise ? AD_CLOCKWISE : AD_COUNTERCLOCKWISE, m_arcDir);
        CEmfRecord r(s.kind == CDeviceShape::Arc ? Emr::ARC : s.kind == CDeviceShape::Pie ? Emr::PIE : Emr::CHORD);
        r.Put(s.box).Put(s.start).Put(s.end);
        Emit(r);
        break;
    }
    }
    m_w.AddBounds(RECT{s.box.left - grow, s.box.top - grow, s.box.right + grow, s.box.bottom + grow});
}

void CEmfRecorder::FillRegion(const CRegionData& rgn, HBRUSH hBrush, int rop2, const CDCState& st)
{
    // An empty region would give a polygon record without points.
    if (rgn.IsEmpty())
        return;
    // Written as outline-less polygons, one per rectangle of the region:
    // common readers skip region records or fill them elsewhere. Painting
    // takes the context's mix, filling always copies.
    CDCState s = st;
    // Works on a copy of the state with the given brush in place. Sync notes that brush as the
    // recorded one, so the next primitive filling with the context's own brush finds a difference
    // and writes it back.
    s.brush = CGdiRef(hBrush);
    s.rop2 = rop2 != 0 ? rop2 : R2_COPYPEN;
    // The pattern's picture replaces what lies below it, so it suits only a copying mix.
    if (s.rop2 == R2_COPYPEN)
        for (const RECT& rc : rgn.Rects())
            PutPatternPicture(rc, s);
    Sync(s, false, true, 1);
    PutPenAside();
    std::vector<POINT> pts;
    std::vector<int> counts;
    for (const RECT& rc : rgn.Rects())
    {
        // Four corners in order around the rectangle, hence a count of 4 each. Right and bottom
        // are the exclusive edges, which a fill without outline does not paint.
        pts.insert(pts.end(), {POINT{rc.left, rc.top}, POINT{rc.right, rc.top}, POINT{rc.right, rc.bottom},
                               POINT{rc.left, rc.bottom}});
        counts.push_back(4);
    }
    PutPolygons(pts, counts, rgn.Bounds());
}

// Inverting needs neither pen nor brush, so only the clip and the drawing modes are synced.
void CEmfRecorder::InvertRegion(const CRegionData& rgn, const CDCState& st)
{
    if (rgn.IsEmpty())
        return;
    Sync(st, false, false, 1);
    std::vector<BYTE> data = CEmfWriter::RegionData(rgn.Rects());
    RECT bounds = rgn.Bounds();
    CEmfRecord r(Emr::INVERTRGN);
    // The byte count of the region data stands in front of the data itself.
    r.Put(bounds).Put(static_cast<DWORD>(data.size())).PutBytes(data.data(), data.size());
    Emit(r);
    m_w.AddBounds(bounds);
}

void CEmfRecorder::PatBlt(const RECT& rc, DWORD rop, const CDCState& st)
{
    // Other operations mix with the destination, and a copied picture underneath would change
    // their result.
    if (rop == PATCOPY)
        PutPatternPicture(rc, st);
    Sync(st, false, true, 1);
    // A blit record without a source: everything not set below stays zero, including the offsets
    // and sizes of the bitmap.
    EMRBITBLT b{};
    b.rclBounds = rc;
    b.xDest = rc.left;
    b.yDest = rc.top;
    b.cxDest = rc.right - rc.left;
    b.cyDest = rc.bottom - rc.top;
    b.dwRop = rop;
    b.xformSrc = XFORM{1, 0, 0, 1, 0, 0};
    CEmfRecord r(Emr::BITBLT);
    // The record object already holds type and size, so the structure is copied from just after
    // its EMR part.
    r.PutBytes(reinterpret_cast<const BYTE*>(&b) + sizeof(EMR), sizeof(b) - sizeof(EMR));
    Emit(r);
    m_w.AddBounds(rc);
}

namespace
{

// One axis of a blit whose source may reach past the source bitmap. Direct
// drawing leaves the destination alone where the source is missing, so only
// the part inside the bitmap is kept, mirrored already when the source
// extent is negative (the record's own source extents are positive).
struct BltAxis
{
    long long dst, dstExt;   // destination as called (a negative extent covers dst + ext + 1 .. dst)
    long long lo, hi;        // the kept source pixels
    long long srcAt, srcExt; // the source rectangle within the kept pixels
    // Cuts the source run (at, ext) to a bitmap of the given size and works out the matching
    // destination run from d and dExt. Returns false when no source pixel is inside. Each axis is
    // cut by itself.
    bool Cut(long long at, long long ext, long long size, long long d, long long dExt)
    {
        // A negative extent runs backwards and includes its start: at 9 with ext -4 covers pixels
        // 6 to 9, so from is 6 and to is 10.
        long long from = ext < 0 ? at + ext + 1 : at, to = from + std::abs(ext);
        lo = std::max<long long>(from, 0);
        hi = std::min(to, size);
        // An extent of 0 also ends here, so srcExt cannot be 0 in the divisions below.
        if (lo >= hi)
            return false;
        srcExt = std::abs(ext);
        // Negative when the source began before the kept pixels. For a mirrored source it is
        // measured from the other end, because the kept pixels are stored mirrored.
        srcAt = ext < 0 ? hi - to : from - lo;
        dst = d;
        dstExt = dExt;
        // The kept part's share of the destination, when it ends on whole
        // pixels (always so unscaled): then the record is an ordinary blit
        // of just that part. Otherwise the source rectangle keeps its size
        // and reaches past the kept pixels, which players cut alike.
        long long a = -srcAt * dExt, b = (hi - lo - srcAt) * dExt;
        // Example: source -2 with extent 10, bitmap size 5, destination 100 with extent 20. Pixels
        // 0..4 are kept, srcAt is -2, a is 40 and b is 140. Both divide by 10, so the destination
        // becomes 104 with extent 10 and the source 0 with extent 5.
        if (a % srcExt == 0 && b % srcExt == 0)
        {
            // Works with edges, not pixels: a destination of 9 with extent -10 covers 0..9, so its
            // starting edge is 10. The 1 is taken off again when dst is set.
            long long origin = d + (dExt < 0 ? 1 : 0);
            dstExt = (b - a) / srcExt;
            dst = origin + a / srcExt - (dExt < 0 ? 1 : 0);
            srcAt = 0;
            srcExt = hi - lo;
        }
        return true;
    }
};

} // namespace

// Records a blit with its source pixels embedded. The source is cut to the bitmap, copied,
// coloured if monochrome, mirrored where its extents are negative, and then written after the
// fixed part of the record.
void CEmfRecorder::StretchBlt(int x, int y, int w, int h, const CBltSource& src, int sx, int sy, int sw, int sh,
                              DWORD rop, const CDCState& st)
{
    // Gives the covered range with an exclusive end, under the same rule for negative extents: 9
    // with -10 becomes 0 to 10.
    auto area = [](long long at, long long ext, long long& from, long long& to) {
        from = ext < 0 ? at + ext + 1 : at;
        to = from + std::abs(ext);
    };
    auto clamp = [](long long v) { return static_cast<LONG>(std::clamp<long long>(v, INT32_MIN, INT32_MAX)); };
    long long l, r, t, b;
    area(x, w, l, r);
    area(y, h, t, b);
    RECT dest{clamp(l), clamp(t), clamp(r), clamp(b)};
    // Without a bitmap, or an operation that does not read it, the whole
    // destination is painted as direct drawing does.
    if (src.image == nullptr || !RasterOps::Rop3UsesSource(rop))
    {
        PatBlt(dest, rop, st);
        return;
    }
    BltAxis ax{}, ay{};
    if (w == 0 || h == 0 || src.image->isNull() || !ax.Cut(sx, sw, src.image->width(), x, w) ||
        !ay.Cut(sy, sh, src.image->height(), y, h))
        return; // nothing of the source is there: direct drawing changes nothing
    // The brush is synced as well, since a ternary operation may read the pattern together with
    // the source.
    Sync(st, false, true, 1);
    // The source part, as the platform records it: its own pixels, with a
    // monochrome source already in the colours it takes here.
    QRect part(static_cast<int>(ax.lo), static_cast<int>(ay.lo), static_cast<int>(ax.hi - ax.lo),
               static_cast<int>(ay.hi - ay.lo));
    QImage img = src.image->copy(part).convertToFormat(QImage::Format_RGB32);
    if (src.mono)
        for (int yy = 0; yy < img.height(); ++yy)
            for (int xx = 0; xx < img.width(); ++xx)
            {
                COLORREF c = qGray(img.pixel(xx, yy)) >= 128 ? st.bkColor : st.textColor;
                img.setPixel(xx, yy, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
            }
    // The extents written to the record are positive, so a reversed source has to be reversed in
    // the pixels themselves.
    if (sw < 0 || sh < 0)
        img = img.mirrored(sw < 0, sh < 0);
    // The bounds are taken again from the cut axes, as the destination may have shrunk to the kept
    // part's share.
    area(ax.dst, ax.dstExt, l, r);
    area(ay.dst, ay.dstExt, t, b);
    dest = RECT{clamp(l), clamp(t), clamp(r), clamp(b)};
    EMRSTRETCHBLT rec{};
    rec.blt.rclBounds = dest;
    rec.blt.xDest = clamp(ax.dst);
    rec.blt.yDest = clamp(ay.dst);
    rec.blt.cxDest = clamp(ax.dstExt);
    rec.blt.cyDest = clamp(ay.dstExt);
    // Stays negative when Cut could not split the destination on whole pixels; the source
    // rectangle then reaches past the embedded pixels.
    rec.blt.xSrc = clamp(ax.srcAt);
    rec.blt.ySrc = clamp(ay.srcAt);
    rec.blt.dwRop = rop;
    rec.blt.xformSrc = XFORM{1, 0, 0, 1, 0, 0};
    rec.blt.crBkColorSrc = src.bkColor;
    rec.blt.iUsageSrc = DIB_RGB_COLORS;
    rec.cxSrc = clamp(ax.srcExt);
    rec.cySrc = clamp(ay.srcExt);
    CEmfRecord record(Emr::STRETCHBLT);
    record.PutBytes(reinterpret_cast<const BYTE*>(&rec) + sizeof(EMR), sizeof(rec) - sizeof(EMR));
    // PutDib must follow the fixed part at once, since the offsets it fills in assume the bitmap
    // starts at sizeof(rec).
    PutDib(record, img, sizeof(rec), offsetof(EMRBITBLT, offBmiSrc));
    Emit(record);
    m_w.AddBounds(dest);
}

// Returns the colour asked for; there is no surface to read the resulting one from.
COLORREF CEmfRecorder::SetPixel(int x, int y, COLORREF c, const CDCState& st)
{
    Sync(st, false, false, 1);
    CEmfRecord r(Emr::SETPIXELV);
    r.Put(POINT{x, y}).Put(c);
    Emit(r);
    m_w.AddBounds(RECT{x, y, x + 1, y + 1});
    return c;
}

// Records text as filled outlines, not characters. The outlines are gathered into one record, so
// the inner contours of letters are filled together with the outer ones.
void CEmfRecorder::DrawText(const CDeviceText& text, const CDCState& st)
{
    QList<QPolygonF> polys = text.path.toFillPolygons();
    std::vector<POINT> pts;
    std::vector<int> counts;
    for (const QPolygonF& poly : polys)
    {
        // Fewer than three points enclose no area.
        if (poly.size() < 3)
            continue;
        for (const QPointF& p : poly)
            pts.push_back(POINT{static_cast<LONG>(std::lround(p.x())), static_cast<LONG>(std::lround(p.y()))});
        counts.push_back(static_cast<int>(poly.size()));
    }
    // PointsBox reads the first point, so text without outlines, such as blanks, must stop here.
    if (!pts.empty())
        FillPolygons(pts, counts, PointsBox(pts, 0), text.color, st);
}

// An empty or reversed rectangle records nothing.
void CEmfRecorder::FillRect(const RECT& rc, COLORREF color, const CDCState& st)
{
    if (rc.left >= rc.right || rc.top >= rc.bottom)
        return;
    FillPolygons(
        {POINT{rc.left, rc.top}, POINT{rc.right, rc.top}, POINT{rc.right, rc.bottom}, POINT{rc.left, rc.bottom}}, {4},
        rc, color, st);
}

void CEmfRecorder::FillPolygons(const std::vector<POINT>& pts, const std::vector<int>& counts, const RECT& box,
                                COLORREF color, const CDCState& st)
{
    // Drawn with no outline and a brush of the colour, in the winding fill
    // mode; the context's brush comes back afterwards, its pen when a
    // primitive next draws with it.
    CDCState s = st;
    s.polyFillMode = WINDING;
    s.rop2 = R2_COPYPEN;
    // Called without the brush, so m_brush and m_hBrush still describe the context's brush. The
    // changed fill mode and mix are noted as recorded, and the next Sync with the context's own
    // values writes them back where they differ.
    Sync(s, false, false, 1);
    PutPenAside();
    CBrush brush(color);
    DWORD ih = BrushRecord(brush.m_hObject, s);
    Select(ih);
    PutPolygons(pts, counts, box);
    // The temporary brush is unknown to Sync, so the recorded one must be selected again here,
    // before the deletion. If none has been recorded yet, the white stock brush, a new context's
    // default, takes its place.
    Select(m_hBrush != 0 ? m_hBrush : (ENHMETA_STOCK_OBJECT | WHITE_BRUSH));
    Delete(ih);
}

// The counts must add up to the number of points. State, pen and brush must be in place already. A
// single outline uses the plain polygon form, which stores only the number of points.
void CEmfRecorder::PutPolygons(const std::vector<POINT>& pts, const std::vector<int>& counts, const RECT& box)
{
    bool b16 = Fits16(pts);
    CEmfRecord r(counts.size() > 1 ? (b16 ? Emr::POLYPOLYGON16 : Emr::POLYPOLYGON)
                                   : (b16 ? Emr::POLYGON16 : Emr::POLYGON));
    r.Put(box);
    if (counts.size() > 1)
    {
        r.Put(static_cast<DWORD>(counts.size())).Put(static_cast<DWORD>(pts.size()));
        for (int c : counts)
            r.Put(static_cast<DWORD>(c));
    }
    else
        r.Put(static_cast<DWORD>(pts.size()));
    PutPoints(r, pts, b16);
    Emit(r);
    m_w.AddBounds(box);
}

// Records a string, or holds a single character back so that later ones can join it. The run in
// m_text ends as soon as another record is emitted, so the Sync calls at the top also close it
// whenever state changes, before the new state is written.
void CEmfRecorder::Text(const CDCState& st, POINT ref, UINT options, const RECT* pRect, const char* s, int n,
                        const int* dx, LONG fontHeight, const RECT& bounds)
{
    Sync(st, false, false, 1);
    // The update flag is dropped because each record carries its own reference point; with the
    // flag set, a player would start at its current position instead.
    SyncDword(Emr::SETTEXTALIGN, st.textAlign & ~TA_UPDATECP, m_textAlign);
    // The height passed in is part of the font's identity, so the same font at another height gets
    // a new record.
    if (st.font.Get() != m_font.Get() || fontHeight != m_fontHeight)
    {
        FontData* f = FontOf(st.font.Get());
        LOGFONT lf = f != nullptr ? f->m_lf : LOGFONT{};
        LOGFONTW w = WideLogFont(lf);
        w.lfHeight = fontHeight;
        DWORD ih = m_w.NewHandle();
        CEmfRecord r(Emr::EXTCREATEFONTINDIRECTW);
        r.Put(ih).Put(w);
        Emit(r);
        Select(ih);
        Delete(m_hFont);
        m_hFont = ih;
        m_font = st.font;
        m_fontHeight = fontHeight;
    }
    std::vector<int> wideDx;
    const std::u16string w = WideText(s, n, dx, dx != nullptr ? &wideDx : nullptr);
    // Characters placed one by one along a line (letter-spaced text) join
    // the text before them as one record with an advance each, so that
    // readers take them for one word. Only where nothing else of the
    // drawing depends on the advances: left-aligned, upright, transparent,
    // undecorated text without a rectangle.
    const FontData* font = FontOf(st.font.Get());
    const bool bJoins = w.size() == 1 && options == 0 && st.bkMode == TRANSPARENT &&
                        (st.textAlign & (TA_CENTER | TA_RIGHT)) == 0 && font != nullptr &&
                        font->m_lf.lfEscapement == 0 && font->m_lf.lfUnderline == 0 && font->m_lf.lfStrikeOut == 0;
    // Without given advances the width of the bounds stands in as the character's advance.
    const LONG nAdvance = dx != nullptr ? wideDx[0] : bounds.right - bounds.left;
    m_w.AddBounds(bounds);
    // A character joins when it follows the one before it closer than half
    // the font's height: further on, the line holds another word.
    const long long nGap = m_text.active ? static_cast<long long>(ref.x) - m_text.lastX - m_text.dx.back() : 0;
    // The gap runs from where the last character's advance ends to the new reference point: last
    // at 100 with advance 12, new at 115, gap 3. The height's sign is dropped because font heights
    // may be negative.
    const long long nHeight = std::abs(static_cast<long long>(fontHeight));
    // The new character must stand on the same line and to the right of the last. With a height of
    // 20, gaps from -5 to 10 join: up to a quarter of the height as overlap, up to half as space.
    if (bJoins && m_text.active && ref.y == m_text.t.ptlReference.y && ref.x > m_text.lastX && 2 * nGap <= nHeight &&
        4 * nGap >= -nHeight)
    {
        // The last character's advance becomes the true distance to this one, so the joined record
        // puts both where they were drawn: 15 in place of 12 in the case above.
        m_text.dx.back() = ref.x - m_text.lastX;
        m_text.chars += w;
        m_text.dx.push_back(nAdvance);
        m_text.lastX = ref.x;
        // The record is packed: its rectangle is read and written whole.
        const RECT b = m_text.t.rclBounds;
        m_text.t.rclBounds = RECT{std::min(b.left, bounds.left), std::min(b.top, bounds.top),
                                  std::max(b.right, bounds.right), std::max(b.bottom, bounds.bottom)};
        return;
    }
    // The older run must be written before this text, and m_text must be free for a new one.
    FlushText();
    EMREXTTEXTOUT t{};
    t.rclBounds = bounds;
    t.iGraphicsMode = GM_COMPATIBLE;
    t.ptlReference = ref;
    // The string follows the fixed part directly; where the advances start depends on its length
    // and is set in PutText.
    t.offString = sizeof(t);
    t.fOptions = options;
    if (pRect != nullptr)
        t.rcl = *pRect;
    if (bJoins)
    {
        m_text.active = true;
        m_text.t = t;
        m_text.chars = w;
        m_text.dx = {nAdvance};
        // Tells FlushText whether the first advance came from the caller or was taken from the
        // bounds.
        m_text.bGivenDx = dx != nullptr;
        m_text.lastX = ref.x;
        return;
    }
    PutText(t, w, wideDx);
}

void CEmfRecorder::PutText(EMREXTTEXTOUT t, const std::u16string& w, const std::vector<int>& wideDx)
{
    t.nChars = static_cast<DWORD>(w.size());
    // The string is padded to a multiple of 4 bytes before the advances: 3 characters take 6
    // bytes, rounded up to 8. Without advances the offset is 0.
    t.offDx = !wideDx.empty() ? static_cast<DWORD>(sizeof(t) + (w.size() * 2 + 3) / 4 * 4) : 0;
    CEmfRecord r(Emr::EXTTEXTOUTW);
    r.PutBytes(reinterpret_cast<const BYTE*>(&t) + sizeof(EMR), sizeof(t) - sizeof(EMR));
    r.PutBytes(w.data(), w.size() * 2).Pad();
    for (int v : wideDx)
        r.Put(static_cast<LONG>(v));
    // Goes straight to the writer, not through Emit: Text has flushed the held run before calling,
    // and FlushText has already marked it as closed.
    m_w.Add(r);
}

// Writes the held run, if there is one, as a single text record; calling it again does nothing.
void CEmfRecorder::FlushText()
{
    if (!m_text.active)
        return;
    m_text.active = false;
    // A character alone is written as it was given.
    if (m_text.chars.size() == 1 && !m_text.bGivenDx)
        m_text.dx.clear();
    PutText(m_text.t, m_text.chars, m_text.dx);
}

// The held text was drawn before this record, so it must be in the file before it too.
void CEmfRecorder::Emit(CEmfRecord& r)
{
    FlushText();
    m_w.Add(r);
}

// Call once drawing is done. Without a given frame the bounds of what was recorded are used, and
// with neither the frame stays empty.
std::vector<BYTE> CEmfRecorder::Finish(const RECT* pFrame, const std::u16string& description)
{
    FlushText();
    RECT frame{0, 0, 0, 0};
    if (pFrame != nullptr)
        frame = *pFrame;
    else if (m_w.HasBounds())
    {
        RECT b = m_w.Bounds();
        // An inch is 2540 hundredths of a millimetre, so at 96 dots per inch 96 pixels become
        // 2540.
        auto hmm = [this](LONG px) { return static_cast<LONG>(std::lround(px * 2540.0 / m_dpi)); };
        frame = RECT{hmm(b.left), hmm(b.top), hmm(b.right), hmm(b.bottom)};
    }
    // The device's size in micrometres comes from the same resolution as the frame, not from m_mm:
    // 1920 pixels at 96 dots per inch give 508000.
    SIZE um{static_cast<LONG>(std::lround(m_res.cx * 25400.0 / m_dpi)),
            static_cast<LONG>(std::lround(m_res.cy * 25400.0 / m_dpi))};
    return m_w.Finish(frame, m_res, m_mm, um, description);
}

LOGFONTW WideLogFont(const LOGFONT& lf)
{
    LOGFONTW w{};
    w.lfHeight = lf.lfHeight;
    w.lfWidth = lf.lfWidth;
    w.lfEscapement = lf.lfEscapement;
    w.lfOrientation = lf.lfOrientation;
    w.lfWeight = lf.lfWeight;
    w.lfItalic = lf.lfItalic;
    w.lfUnderline = lf.lfUnderline;
    w.lfStrikeOut = lf.lfStrikeOut;
    w.lfCharSet = lf.lfCharSet;
    w.lfOutPrecision = lf.lfOutPrecision;
    w.lfClipPrecision = lf.lfClipPrecision;
    w.lfQuality = lf.lfQuality;
    w.lfPitchAndFamily = lf.lfPitchAndFamily;
    // strnlen stops at the end of the array, as a face name may fill it without a terminator.
    const QString face = Cp932ToQString(lf.lfFaceName, static_cast<int>(strnlen(lf.lfFaceName, LF_FACESIZE)));
    // At most LF_FACESIZE - 1 units are copied into the zeroed structure, so the name stays
    // terminated.
    std::memcpy(w.lfFaceName, face.utf16(), static_cast<size_t>(std::min<qsizetype>(face.size(), LF_FACESIZE - 1)) * 2);
    return w;
}

// Turns n bytes into one UTF-16 unit per character. When advances are asked for and given, the
// result has one per unit, so both lists keep the same length.
std::u16string WideText(const char* s, int n, const int* dx, std::vector<int>* pWideDx)
{
    std::u16string w;
    if (pWideDx != nullptr)
        pWideDx->clear();
    const auto* b = reinterpret_cast<const unsigned char*>(s);
    for (int i = 0; i < n;)
    {
        // A lead byte makes a pair only with a second byte that lies inside the text and is not
        // zero; otherwise it is converted alone.
        const int bytes = IsDBCSLeadByte(b[i]) && i + 1 < n && b[i + 1] != 0 ? 2 : 1;
        // Code page 932 keeps ASCII as it is. Of a pair that iconv reads as
        // two (a lead byte with a byte that cannot follow it) the context
        // draws the first.
        char16_t c = b[i];
        if (b[i] >= 0x80 || bytes == 2)
        {
            const QString u = Cp932ToQString(s + i, bytes);
            // A conversion that gives nothing, or half of a surrogate pair, becomes U+FFFD, which
            // keeps the rule of one unit per character.
            c = u.isEmpty() || u[0].isSurrogate() ? char16_t{0xFFFD} : u[0].unicode();
        }
        w.push_back(c);
        if (pWideDx != nullptr && dx != nullptr)
        {
            // A pair's two advances are added in 64 bits and then clamped: a single byte and a
            // pair with advances 6, 7, 7 give 6, 14.
            const long long adv = static_cast<long long>(dx[i]) + (bytes == 2 ? dx[i + 1] : 0);
            pWideDx->push_back(static_cast<int>(std::clamp<long long>(adv, INT_MIN, INT_MAX)));
        }
        i += bytes;
    }
    return w;
}

// The way back from WideText: UTF-16 to code page 932, with one advance per byte if asked for.
std::string NarrowText(const char16_t* w, size_t n, const int* dx, std::vector<int>* pByteDx)
{
    std::string bytes;
    if (pByteDx != nullptr)
        pByteDx->clear();
    for (size_t i = 0; i < n;)
    {
        // A complete surrogate pair is converted as one character and its two advances are added;
        // half a pair is taken as a single unit.
        const size_t units = QChar::isHighSurrogate(w[i]) && i + 1 < n && QChar::isLowSurrogate(w[i + 1]) ? 2 : 1;
        const size_t at = bytes.size();
        if (w[i] < 0x80) // code page 932 keeps ASCII as it is
            bytes.push_back(static_cast<char>(w[i]));
        else if (w[i] == 0xFFFD)
            bytes.push_back('\xFF'); // no character in code page 932: drawn as U+FFFD
        else
        {
            const CString c = FromQString(QString::fromUtf16(w + i, static_cast<qsizetype>(units)));
            bytes.append(c.GetString(), static_cast<size_t>(c.GetLength()));
        }
        if (pByteDx != nullptr && dx != nullptr)
        {
            const long long adv = static_cast<long long>(dx[i]) + (units == 2 ? dx[i + 1] : 0);
            // The first byte carries the whole advance and any further byte gets 0: advances 6, 14
            // for a one-byte and a two-byte character become 6, 14, 0. A character converted to no
            // bytes adds no entry, so the list stays as long as the text.
            for (size_t k = at; k < bytes.size(); ++k)
                pByteDx->push_back(k == at ? static_cast<int>(std::clamp<long long>(adv, INT_MIN, INT_MAX)) : 0);
        }
        i += units;
    }
    return bytes;
}
