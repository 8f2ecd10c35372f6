#include "framework/gdi/WmfPlayer.h"

#include "framework/core/CodePage.h"
#include "framework/gdi/Dib.h"
#include "framework/gdi/EmfWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

// Device pixels of the converted metafile are hundredths of a millimetre,
// so the frame needs no rounding.
constexpr LONG kDevice = 100000;
constexpr LONG kMillimeters = 1000;

constexpr WORD META_EOF = 0x0000;
constexpr WORD META_SAVEDC = 0x001E;
constexpr WORD META_SETBKMODE = 0x0102;
constexpr WORD META_SETMAPMODE = 0x0103;
constexpr WORD META_SETROP2 = 0x0104;
constexpr WORD META_SETPOLYFILLMODE = 0x0106;
constexpr WORD META_SETSTRETCHBLTMODE = 0x0107;
constexpr WORD META_RESTOREDC = 0x0127;
constexpr WORD META_SELECTOBJECT = 0x012D;
constexpr WORD META_SETTEXTALIGN = 0x012E;
constexpr WORD META_DIBCREATEPATTERNBRUSH = 0x0142;
constexpr WORD META_DELETEOBJECT = 0x01F0;
constexpr WORD META_CREATEPATTERNBRUSH = 0x01F9;
constexpr WORD META_SETBKCOLOR = 0x0201;
constexpr WORD META_SETTEXTCOLOR = 0x0209;
constexpr WORD META_SETWINDOWORG = 0x020B;
constexpr WORD META_SETWINDOWEXT = 0x020C;
constexpr WORD META_OFFSETWINDOWORG = 0x020F;
constexpr WORD META_LINETO = 0x0213;
constexpr WORD META_MOVETO = 0x0214;
constexpr WORD META_CREATEPENINDIRECT = 0x02FA;
constexpr WORD META_CREATEFONTINDIRECT = 0x02FB;
constexpr WORD META_CREATEBRUSHINDIRECT = 0x02FC;
constexpr WORD META_CREATEPALETTE = 0x00F7;
constexpr WORD META_POLYGON = 0x0324;
constexpr WORD META_POLYLINE = 0x0325;
constexpr WORD META_SCALEWINDOWEXT = 0x0410;
constexpr WORD META_EXCLUDECLIPRECT = 0x0415;
constexpr WORD META_INTERSECTCLIPRECT = 0x0416;
constexpr WORD META_ELLIPSE = 0x0418;
constexpr WORD META_RECTANGLE = 0x041B;
constexpr WORD META_SETPIXEL = 0x041F;
constexpr WORD META_TEXTOUT = 0x0521;
constexpr WORD META_POLYPOLYGON = 0x0538;
constexpr WORD META_ROUNDRECT = 0x061C;
constexpr WORD META_PATBLT = 0x061D;
constexpr WORD META_CREATEREGION = 0x06FF;
constexpr WORD META_ARC = 0x0817;
constexpr WORD META_PIE = 0x081A;
constexpr WORD META_CHORD = 0x0830;
constexpr WORD META_DIBBITBLT = 0x0940;
constexpr WORD META_EXTTEXTOUT = 0x0A32;
constexpr WORD META_DIBSTRETCHBLT = 0x0B41;
constexpr WORD META_STRETCHDIB = 0x0F43;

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
    const BYTE* p;
    size_t n; // bytes
    SHORT S(size_t i) const
    {
        if (2 * i + 2 > n)
            return 0;
        SHORT v;
        std::memcpy(&v, p + 2 * i, 2);
        return v;
    }
    WORD W(size_t i) const { return static_cast<WORD>(S(i)); }
    DWORD D(size_t i) const { return static_cast<DWORD>(W(i)) | (static_cast<DWORD>(W(i + 1)) << 16); }
    bool Has(size_t words) const { return 2 * words <= n; }
};

class CWmfConverter
{
public:
    CWmfConverter(const BYTE* p, size_t n, const METAHEADER& h) : m_p(p), m_n(n)
    {
        m_slots.assign(std::min<size_t>(h.mtNoObjects, 0xFFFF), kFree);
    }
    std::vector<BYTE> Convert(const RECT& window, SIZE frame);

private:
    static constexpr DWORD kFree = 0xFFFFFFFF;
    static constexpr DWORD kNoObject = 0; // a slot taken by an object not drawn here

    void Record(WORD fn, const Params& a);
    // The lowest free slot takes the new object (EMF handle, or kNoObject).
    DWORD TakeSlot(bool bDrawn);
    void Add(CEmfRecord& r) { m_w.Add(r); }
    void AddDword(DWORD type, DWORD v)
    {
        CEmfRecord r(type);
        r.Put(v);
        Add(r);
    }
    void AddPoint(DWORD type, LONG x, LONG y)
    {
        CEmfRecord r(type);
        r.Put(POINT{x, y});
        Add(r);
    }
    void AddRect(DWORD type, const Params& a)
    {
        CEmfRecord r(type);
        r.Put(RECT{a.S(3), a.S(2), a.S(1), a.S(0)});
        Add(r);
    }
    void AddBits(const Params& a, size_t at, LONG xDst, LONG yDst, LONG cxDst, LONG cyDst, LONG xSrc, LONG ySrc,
                 LONG cxSrc, LONG cySrc, DWORD rop, DWORD usage, bool bDibCoords);

    const BYTE* m_p;
    size_t m_n;
    CEmfWriter m_w;
    std::vector<DWORD> m_slots;
    POINT m_windowOrg{0, 0};
};

DWORD CWmfConverter::TakeSlot(bool bDrawn)
{
    for (DWORD& s : m_slots)
        if (s == kFree)
        {
            s = bDrawn ? m_w.NewHandle() : kNoObject;
            return s;
        }
    return kFree;
}

std::vector<BYTE> CWmfConverter::Convert(const RECT& window, SIZE frame)
{
    LONG ww = window.right - window.left, wh = window.bottom - window.top;
    if (ww == 0 || wh == 0 || frame.cx <= 0 || frame.cy <= 0)
        return {};
    AddDword(Emr::SETMAPMODE, MM_ANISOTROPIC);
    AddPoint(Emr::SETWINDOWORGEX, window.left, window.top);
    AddPoint(Emr::SETWINDOWEXTEX, ww, wh);
    AddPoint(Emr::SETVIEWPORTORGEX, 0, 0);
    AddPoint(Emr::SETVIEWPORTEXTEX, frame.cx, frame.cy);
    m_windowOrg = POINT{window.left, window.top};
    m_w.AddBounds(RECT{0, 0, frame.cx, frame.cy});

    size_t at = sizeof(METAHEADER);
    while (m_n - at >= 6)
    {
        DWORD words;
        WORD fn;
        std::memcpy(&words, m_p + at, 4);
        std::memcpy(&fn, m_p + at + 4, 2);
        if (words < 3 || words > (m_n - at) / 2)
            break;
        if (fn == META_EOF)
            break;
        Record(fn, Params{m_p + at + 6, static_cast<size_t>(words) * 2 - 6});
        at += static_cast<size_t>(words) * 2;
    }
    return m_w.Finish(RECT{0, 0, frame.cx, frame.cy}, SIZE{kDevice, kDevice}, SIZE{kMillimeters, kMillimeters},
                      SIZE{kMillimeters * 1000, kMillimeters * 1000}, u"");
}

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
    if (bmi > avail)
        return;
    size_t bits = avail - bmi;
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
        s.offBmiSrc = sizeof(s);
        s.cbBmiSrc = static_cast<DWORD>(bmi);
        s.offBitsSrc = static_cast<DWORD>(sizeof(s) + (bmi + 3) / 4 * 4);
        s.cbBitsSrc = static_cast<DWORD>(bits);
        s.iUsageSrc = usage;
        s.dwRop = rop;
        CEmfRecord r(Emr::STRETCHDIBITS);
        r.PutBytes(reinterpret_cast<const BYTE*>(&s) + sizeof(EMR), sizeof(s) - sizeof(EMR));
        r.PutBytes(dib, bmi).Pad();
        r.PutBytes(dib + bmi, bits);
        Add(r);
        return;
    }
    EMRSTRETCHBLT s{};
    s.blt.xDest = xDst;
    s.blt.yDest = yDst;
    s.blt.cxDest = cxDst;
    s.blt.cyDest = cyDst;
    s.blt.dwRop = rop;
    s.blt.xSrc = xSrc;
    s.blt.ySrc = ySrc;
    s.blt.xformSrc = XFORM{1, 0, 0, 1, 0, 0};
    s.blt.iUsageSrc = usage;
    s.blt.offBmiSrc = sizeof(s);
    s.blt.cbBmiSrc = static_cast<DWORD>(bmi);
    s.blt.offBitsSrc = static_cast<DWORD>(sizeof(s) + (bmi + 3) / 4 * 4);
    s.blt.cbBitsSrc = static_cast<DWORD>(bits);
    s.cxSrc = cxSrc;
    s.cySrc = cySrc;
    CEmfRecord r(Emr::STRETCHBLT);
    r.PutBytes(reinterpret_cast<const BYTE*>(&s) + sizeof(EMR), sizeof(s) - sizeof(EMR));
    r.PutBytes(dib, bmi).Pad();
    r.PutBytes(dib + bmi, bits);
    Add(r);
}

void CWmfConverter::Record(WORD fn, const Params& a)
{
    switch (fn)
    {
    case META_SAVEDC: {
        CEmfRecord r(Emr::SAVEDC);
        Add(r);
        break;
    }
    case META_RESTOREDC:
        AddDword(Emr::RESTOREDC, static_cast<DWORD>(static_cast<LONG>(a.S(0))));
        break;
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
    case META_SETBKCOLOR:
        AddDword(Emr::SETBKCOLOR, a.D(0) & 0xFFFFFF);
        break;
    case META_SETTEXTCOLOR:
        AddDword(Emr::SETTEXTCOLOR, a.D(0) & 0xFFFFFF);
        break;
    case META_SETMAPMODE:
        // The picture keeps the anisotropic mapping onto its frame.
        break;
    case META_SETWINDOWORG:
        m_windowOrg = POINT{a.S(1), a.S(0)};
        AddPoint(Emr::SETWINDOWORGEX, a.S(1), a.S(0));
        break;
    case META_OFFSETWINDOWORG:
        m_windowOrg.x += a.S(1);
        m_windowOrg.y += a.S(0);
        AddPoint(Emr::SETWINDOWORGEX, m_windowOrg.x, m_windowOrg.y);
        break;
    case META_SETWINDOWEXT:
        if (a.S(0) != 0 && a.S(1) != 0)
            AddPoint(Emr::SETWINDOWEXTEX, a.S(1), a.S(0));
        break;
    case META_SCALEWINDOWEXT: {
        CEmfRecord r(Emr::SCALEWINDOWEXTEX);
        r.Put(LONG{a.S(3)}).Put(LONG{a.S(2)}).Put(LONG{a.S(1)}).Put(LONG{a.S(0)});
        Add(r);
        break;
    }
    case META_LINETO:
        AddPoint(Emr::LINETO, a.S(1), a.S(0));
        break;
    case META_MOVETO:
        AddPoint(Emr::MOVETOEX, a.S(1), a.S(0));
        break;
    case META_EXCLUDECLIPRECT:
        AddRect(Emr::EXCLUDECLIPRECT, a);
        break;
    case META_INTERSECTCLIPRECT:
        AddRect(Emr::INTERSECTCLIPRECT, a);
        break;
    case META_ELLIPSE:
        AddRect(Emr::ELLIPSE, a);
        break;
    case META_RECTANGLE:
        AddRect(Emr::RECTANGLE, a);
        break;
    case META_ROUNDRECT: {
        CEmfRecord r(Emr::ROUNDRECT);
        r.Put(RECT{a.S(5), a.S(4), a.S(3), a.S(2)}).Put(SIZE{a.S(1), a.S(0)});
        Add(r);
        break;
    }
    case META_ARC:
    case META_PIE:
    case META_CHORD: {
        CEmfRecord r(fn == META_ARC ? Emr::ARC : fn == META_PIE ? Emr::PIE : Emr::CHORD);
        r.Put(RECT{a.S(7), a.S(6), a.S(5), a.S(4)}).Put(POINT{a.S(3), a.S(2)}).Put(POINT{a.S(1), a.S(0)});
        Add(r);
        break;
    }
    case META_SETPIXEL: {
        CEmfRecord r(Emr::SETPIXELV);
        r.Put(POINT{a.S(3), a.S(2)}).Put(a.D(0) & 0xFFFFFF);
        Add(r);
        break;
    }
    case META_POLYGON:
    case META_POLYLINE: {
        int n = a.S(0);
        if (n < 1 || !a.Has(1 + 2 * static_cast<size_t>(n)))
            break;
        CEmfRecord r(fn == META_POLYGON ? Emr::POLYGON16 : Emr::POLYLINE16);
        r.Put(RECT{0, 0, 0, 0}).Put(static_cast<DWORD>(n));
        r.PutBytes(a.p + 2, static_cast<size_t>(n) * 4);
        Add(r);
        break;
    }
    case META_POLYPOLYGON: {
        int polys = a.S(0);
        if (polys < 1 || !a.Has(1 + static_cast<size_t>(polys)))
            break;
        DWORD total = 0;
        std::vector<DWORD> counts;
        for (int i = 0; i < polys; ++i)
        {
            counts.push_back(a.W(1 + static_cast<size_t>(i)));
            total += counts.back();
        }
        size_t at = 1 + static_cast<size_t>(polys);
        if (!a.Has(at + 2 * static_cast<size_t>(total)))
            break;
        CEmfRecord r(Emr::POLYPOLYGON16);
        r.Put(RECT{0, 0, 0, 0}).Put(static_cast<DWORD>(polys)).Put(total);
        for (DWORD c : counts)
            r.Put(c);
        r.PutBytes(a.p + 2 * at, static_cast<size_t>(total) * 4);
        Add(r);
        break;
    }
    case META_CREATEPENINDIRECT: {
        DWORD ih = TakeSlot(true);
        if (ih == kFree)
            break;
        CEmfRecord r(Emr::CREATEPEN);
        r.Put(ih).Put(LOGPEN{a.W(0), POINT{a.S(1), 0}, a.D(3) & 0xFFFFFF});
        Add(r);
        break;
    }
    case META_CREATEBRUSHINDIRECT: {
        DWORD ih = TakeSlot(true);
        if (ih == kFree)
            break;
        UINT style = a.W(0);
        if (style != BS_NULL && style != BS_HATCHED)
            style = BS_SOLID;
        CEmfRecord r(Emr::CREATEBRUSHINDIRECT);
        r.Put(ih).Put(LOGBRUSH32{style, a.D(1) & 0xFFFFFF, a.W(3)});
        Add(r);
        break;
    }
    case META_DIBCREATEPATTERNBRUSH: {
        DWORD ih = TakeSlot(true);
        if (ih == kFree)
            break;
        Dib::Info info;
        if (a.n < 4 || !Dib::ReadInfo(a.p + 4, a.n - 4, info) ||
            static_cast<size_t>(info.headerSize + info.tableBytes) > a.n - 4)
        {
            // Keep the slot usable: a plain black brush stands in.
            CEmfRecord r(Emr::CREATEBRUSHINDIRECT);
            r.Put(ih).Put(LOGBRUSH32{BS_SOLID, 0, 0});
            Add(r);
            break;
        }
        size_t bmi = static_cast<size_t>(info.headerSize + info.tableBytes);
        size_t bits = a.n - 4 - bmi;
        EMRCREATEDIBPATTERNBRUSHPT c{};
        c.ihBrush = ih;
        c.iUsage = a.W(1);
        c.offBmi = sizeof(c);
        c.cbBmi = static_cast<DWORD>(bmi);
        c.offBits = static_cast<DWORD>(sizeof(c) + (bmi + 3) / 4 * 4);
        c.cbBits = static_cast<DWORD>(bits);
        CEmfRecord r(Emr::CREATEDIBPATTERNBRUSHPT);
        r.PutBytes(reinterpret_cast<const BYTE*>(&c) + sizeof(EMR), sizeof(c) - sizeof(EMR));
        r.PutBytes(a.p + 4, bmi).Pad();
        r.PutBytes(a.p + 4 + bmi, bits);
        Add(r);
        break;
    }
    case META_CREATEFONTINDIRECT: {
        DWORD ih = TakeSlot(true);
        if (ih == kFree)
            break;
        LOGFONTW lf{};
        lf.lfHeight = a.S(0);
        lf.lfWidth = a.S(1);
        lf.lfEscapement = a.S(2);
        lf.lfOrientation = a.S(3);
        lf.lfWeight = a.S(4);
        BYTE b[8] = {};
        if (a.n >= 18)
            std::memcpy(b, a.p + 10, 8);
        lf.lfItalic = b[0];
        lf.lfUnderline = b[1];
        lf.lfStrikeOut = b[2];
        lf.lfCharSet = b[3];
        lf.lfOutPrecision = b[4];
        lf.lfClipPrecision = b[5];
        lf.lfQuality = b[6];
        lf.lfPitchAndFamily = b[7];
        if (a.n > 18)
        {
            size_t len = 0, room = std::min<size_t>(a.n - 18, LF_FACESIZE);
            while (len < room && a.p[18 + len] != 0)
                ++len;
            QString face = Cp932ToQString(reinterpret_cast<const char*>(a.p + 18), static_cast<int>(len));
            int n = std::min<int>(static_cast<int>(face.size()), LF_FACESIZE - 1);
            std::memcpy(lf.lfFaceName, face.utf16(), static_cast<size_t>(n) * 2);
        }
        CEmfRecord r(Emr::EXTCREATEFONTINDIRECTW);
        r.Put(ih).Put(lf);
        Add(r);
        break;
    }
    case META_CREATEPALETTE:
    case META_CREATEREGION:
    case META_CREATEPATTERNBRUSH:
        TakeSlot(false);
        break;
    case META_SELECTOBJECT:
    case META_DELETEOBJECT: {
        WORD slot = a.W(0);
        if (slot >= m_slots.size() || m_slots[slot] == kFree)
            break;
        DWORD ih = m_slots[slot];
        if (fn == META_SELECTOBJECT)
        {
            if (ih != kNoObject)
                AddDword(Emr::SELECTOBJECT, ih);
            break;
        }
        if (ih != kNoObject)
        {
            AddDword(Emr::DELETEOBJECT, ih);
            m_w.FreeHandle(ih);
        }
        m_slots[slot] = kFree;
        break;
    }
    case META_TEXTOUT:
    case META_EXTTEXTOUT: {
        LONG x, y;
        size_t count, at;
        UINT options = 0;
        RECT rc{0, 0, 0, 0};
        if (fn == META_TEXTOUT)
        {
            count = static_cast<size_t>(std::max<SHORT>(0, a.S(0)));
            at = 2;
            size_t padded = (count + 1) / 2 * 2;
            if (!a.Has(1 + padded / 2 + 2))
                break;
            y = a.S(1 + padded / 2);
            x = a.S(2 + padded / 2);
        }
        else
        {
            y = a.S(0);
            x = a.S(1);
            count = static_cast<size_t>(std::max<SHORT>(0, a.S(2)));
            options = a.W(3) & (ETO_OPAQUE | ETO_CLIPPED);
            at = 8;
            if (a.W(3) & (ETO_OPAQUE | ETO_CLIPPED))
            {
                rc = RECT{a.S(4), a.S(5), a.S(6), a.S(7)};
                at = 16;
            }
        }
        if (count == 0 || at + count > a.n)
            break;
        size_t dxAt = at + (count + 1) / 2 * 2;
        bool hasDx = fn == META_EXTTEXTOUT && dxAt + 2 * count <= a.n;
        EMREXTTEXTOUT t{};
        t.iGraphicsMode = GM_COMPATIBLE;
        t.ptlReference = POINT{x, y};
        t.nChars = static_cast<DWORD>(count);
        t.offString = sizeof(t);
        t.fOptions = options;
        t.rcl = rc;
        t.offDx = hasDx ? static_cast<DWORD>(sizeof(t) + (count + 3) / 4 * 4) : 0;
        CEmfRecord r(Emr::EXTTEXTOUTA);
        r.PutBytes(reinterpret_cast<const BYTE*>(&t) + sizeof(EMR), sizeof(t) - sizeof(EMR));
        r.PutBytes(a.p + at, count).Pad();
        if (hasDx)
            for (size_t i = 0; i < count; ++i)
                r.Put(static_cast<LONG>(a.S(dxAt / 2 + i)));
        Add(r);
        break;
    }
    case META_PATBLT: {
        EMRBITBLT b{};
        b.xDest = a.S(5);
        b.yDest = a.S(4);
        b.cxDest = a.S(3);
        b.cyDest = a.S(2);
        b.dwRop = a.D(0);
        b.xformSrc = XFORM{1, 0, 0, 1, 0, 0};
        CEmfRecord r(Emr::BITBLT);
        r.PutBytes(reinterpret_cast<const BYTE*>(&b) + sizeof(EMR), sizeof(b) - sizeof(EMR));
        Add(r);
        break;
    }
    case META_DIBBITBLT: {
        DWORD rop = a.D(0);
        if (a.n == 2 * 9) // no bitmap: a pattern operation
        {
            EMRBITBLT b{};
            b.xDest = a.S(8);
            b.yDest = a.S(7);
            b.cxDest = a.S(6);
            b.cyDest = a.S(5);
            b.dwRop = rop;
            b.xformSrc = XFORM{1, 0, 0, 1, 0, 0};
            CEmfRecord r(Emr::BITBLT);
            r.PutBytes(reinterpret_cast<const BYTE*>(&b) + sizeof(EMR), sizeof(b) - sizeof(EMR));
            Add(r);
            break;
        }
        AddBits(a, 16, a.S(7), a.S(6), a.S(5), a.S(4), a.S(3), a.S(2), a.S(5), a.S(4), rop, DIB_RGB_COLORS, false);
        break;
    }
    case META_DIBSTRETCHBLT: {
        DWORD rop = a.D(0);
        if (a.n == 2 * 11)
        {
            EMRBITBLT b{};
            b.xDest = a.S(10);
            b.yDest = a.S(9);
            b.cxDest = a.S(8);
            b.cyDest = a.S(7);
            b.dwRop = rop;
            b.xformSrc = XFORM{1, 0, 0, 1, 0, 0};
            CEmfRecord r(Emr::BITBLT);
            r.PutBytes(reinterpret_cast<const BYTE*>(&b) + sizeof(EMR), sizeof(b) - sizeof(EMR));
            Add(r);
            break;
        }
        AddBits(a, 20, a.S(9), a.S(8), a.S(7), a.S(6), a.S(5), a.S(4), a.S(3), a.S(2), rop, DIB_RGB_COLORS, false);
        break;
    }
    case META_STRETCHDIB:
        AddBits(a, 22, a.S(10), a.S(9), a.S(8), a.S(7), a.S(6), a.S(5), a.S(4), a.S(3), a.D(0), a.W(2), true);
        break;
    default:
        // Regions, palettes, escapes and the rest: not drawn here.
        break;
    }
}

// The window a plain metafile sets first (origin and extent).
RECT FindWindow(const BYTE* p, size_t n)
{
    RECT rc{0, 0, 0, 0};
    bool org = false, ext = false;
    size_t at = sizeof(METAHEADER);
    while (n - at >= 6 && !(org && ext))
    {
        DWORD words;
        WORD fn;
        std::memcpy(&words, p + at, 4);
        std::memcpy(&fn, p + at + 4, 2);
        if (words < 3 || words > (n - at) / 2 || fn == META_EOF)
            break;
        Params a{p + at + 6, static_cast<size_t>(words) * 2 - 6};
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
    rc.right += rc.left;
    rc.bottom += rc.top;
    return rc;
}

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

HMETAFILE SetMetaFileBitsEx(UINT nSize, const BYTE* lpData)
{
    METAHEADER h;
    if (!ReadMetaHeader(lpData, nSize, h))
        return nullptr;
    auto* m = new MetaFileData;
    m->bytes.assign(lpData, lpData + nSize);
    return m;
}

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

HENHMETAFILE SetWinMetaFileBits(UINT nSize, const BYTE* lpMeta16Data, HDC hdcRef, const METAFILEPICT* lpMFP)
{
    METAHEADER h;
    if (!ReadMetaHeader(lpMeta16Data, nSize, h))
        return nullptr;
    RECT window = FindWindow(lpMeta16Data, nSize);
    SIZE frame{0, 0};
    if (lpMFP != nullptr && (lpMFP->mm == MM_ANISOTROPIC || lpMFP->mm == MM_ISOTROPIC) && lpMFP->xExt > 0 &&
        lpMFP->yExt > 0)
        frame = SIZE{lpMFP->xExt, lpMFP->yExt};
    else
    {
        int dpi = hdcRef != nullptr ? hdcRef->GetDeviceCaps(LOGPIXELSX) : 0;
        if (dpi <= 0)
            dpi = 96;
        frame =
            SIZE{std::abs(window.right - window.left) * 2540 / dpi, std::abs(window.bottom - window.top) * 2540 / dpi};
    }
    return Convert(lpMeta16Data, nSize, window, frame);
}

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
    if (!ReadPlaceableHeader(data, size, ph) || ph.inch == 0)
        return nullptr;
    RECT window{ph.left, ph.top, ph.right, ph.bottom};
    LONG w = std::abs(window.right - window.left), h = std::abs(window.bottom - window.top);
    SIZE frame{static_cast<LONG>(std::lround(w * 2540.0 / ph.inch)),
               static_cast<LONG>(std::lround(h * 2540.0 / ph.inch))};
    return Convert(data + sizeof(ph), size - sizeof(ph), window, frame);
}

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
    METAFILEPICT mfp{h.mm, h.xExt, h.yExt, nullptr};
    return SetWinMetaFileBits(static_cast<UINT>(bits.size()), bits.data(), nullptr, &mfp);
}
