/*
 * Implements reference-counted drawing objects (pens, brushes, fonts, bitmaps, regions and
 * palettes) and the CGdiObject wrappers that own them. A typical Create method checks its
 * arguments, fills a data object and hands it to Attach, which stores it in the wrapper and
 * records the wrapper in the object. FromHandle goes the other way, from a handle to the recorded
 * wrapper or to a temporary one kept per thread. Readers cast m_hObject to its data type through a
 * tag check, so a wrong or missing object gives a failure result. Stock objects are shared by the
 * whole process, and the delete functions leave them alive.
 */
#include "framework/gdi/GdiObject.h"

#include "framework/gdi/Dc.h"
#include "framework/gdi/Dib.h"
#include "framework/gdi/GdiObjectData.h"
#include "framework/gdi/RasterOps.h"
#include "framework/gdi/Rasterizer.h"
#include "framework/gdi/SysColor.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

IMPLEMENT_DYNCREATE(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)

// ---- object data ---------------------------------------------------------

namespace
{

// The type tag is compared before the cast, because static_cast itself checks nothing. Null and a
// mismatched type both give null, so callers need only one test. The default of -1 means that no
// second type is accepted.
template <class T> T* DataAs(HGDIOBJ h, int type1, int type2 = -1)
{
    if (h == nullptr || (h->m_type != type1 && h->m_type != type2))
        return nullptr;
    return static_cast<T*>(h);
}

// An entry's position is its palette index, so the order matters. DEFAULT_PALETTE copies this
// table and DefaultPaletteEntries exposes it with a separate literal count of 20, which must
// change along with the array size.
const PALETTEENTRY kStaticColors[20] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
    {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
    {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},
    {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
};

// Stock objects are made once per process and never freed.
struct StockObjects
{
    // Indexed directly by the stock constants. A slot that the constructor does not fill stays
    // null, and GetStockObject passes that null on. The size must match the range check there.
    GdiObjectData* objects[20] = {};

    StockObjects()
    {
        auto brush = [](COLORREF c, UINT style = BS_SOLID) {
            auto* b = new BrushData;
            b->m_style = style;
            b->m_color = c;
            // This flag makes both delete functions skip the release, stops Attach from recording
            // a wrapper, and blocks edits to the default palette.
            b->m_bStock = true;
            return b;
        };
        auto pen = [](COLORREF c, UINT style = PS_SOLID) {
            auto* p = new PenData(false);
            p->m_style = style;
            p->m_color = c;
            // The brush copy repeats the colour so that code reading m_brush and code reading
            // m_color see the same pen.
            p->m_brush = LOGBRUSH{BS_SOLID, c, 0};
            p->m_bStock = true;
            return p;
        };
        objects[WHITE_BRUSH] = brush(0xFFFFFF);
        objects[LTGRAY_BRUSH] = brush(0xC0C0C0);
        objects[GRAY_BRUSH] = brush(0x808080);
        objects[DKGRAY_BRUSH] = brush(0x404040);
        objects[BLACK_BRUSH] = brush(0x000000);
        objects[NULL_BRUSH] = brush(0, BS_NULL);
        objects[WHITE_PEN] = pen(0xFFFFFF);
        objects[BLACK_PEN] = pen(0x000000);
        objects[NULL_PEN] = pen(0, PS_NULL);
        objects[DC_BRUSH] = brush(0xFFFFFF);
        objects[DC_PEN] = pen(0x000000);
        auto* pal = new PaletteData;
        pal->m_entries.assign(std::begin(kStaticColors), std::end(kStaticColors));
        pal->m_bStock = true;
        objects[DEFAULT_PALETTE] = pal;
        // The fonts are descriptions only until the text layer realises them.
        const struct
        {
            int index;
            LONG height;
            BYTE pitch;
            const char* face;
        } fonts[] = {{OEM_FIXED_FONT, 12, 0x31, "Terminal"},       {ANSI_FIXED_FONT, 12, 0x31, "Courier"},
                     {ANSI_VAR_FONT, 12, 0x22, "MS Sans Serif"},   {SYSTEM_FONT, 16, 0x22, "System"},
                     {DEVICE_DEFAULT_FONT, 16, 0x22, "System"},    {SYSTEM_FIXED_FONT, 16, 0x31, "Fixedsys"},
                     {DEFAULT_GUI_FONT, -12, 0x22, "MS Shell Dlg"}};
        for (const auto& f : fonts)
        {
            auto* fd = new FontData;
            fd->m_lf.lfHeight = f.height;
            fd->m_lf.lfWeight = 400;
            fd->m_lf.lfCharSet = 128; // SHIFTJIS_CHARSET
            fd->m_lf.lfPitchAndFamily = f.pitch;
            std::strncpy(fd->m_lf.lfFaceName, f.face, LF_FACESIZE - 1);
            fd->m_bStock = true;
            objects[f.index] = fd;
        }
    }
};

StockObjects& Stock()
{
    // A function-local static is built on the first call, and C++ guarantees that threads racing
    // for that call build it just once. The struct holds raw pointers, so its destruction at exit
    // frees none of the objects.
    static StockObjects s;
    return s;
}

} // namespace

BrushData* BrushOf(HGDIOBJ h)
{
    return DataAs<BrushData>(h, OBJ_BRUSH);
}
PenData* PenOf(HGDIOBJ h)
{
    // Both kinds of pen share PenData, so either tag is accepted here. Code that needs one
    // particular kind has to look at m_type, as GetLogPen and GetExtLogPen do.
    return DataAs<PenData>(h, OBJ_PEN, OBJ_EXTPEN);
}
BitmapData* BitmapOf(HGDIOBJ h)
{
    return DataAs<BitmapData>(h, OBJ_BITMAP);
}
RegionObjectData* RegionOf(HGDIOBJ h)
{
    return DataAs<RegionObjectData>(h, OBJ_REGION);
}
PaletteData* PaletteOf(HGDIOBJ h)
{
    return DataAs<PaletteData>(h, OBJ_PAL);
}
FontData* FontOf(HGDIOBJ h)
{
    return DataAs<FontData>(h, OBJ_FONT);
}

// Returns a new object whose reference belongs to the caller, who normally passes it to Attach.
// Monochrome bitmaps also use 32-bit pixels; only m_bMono tells them apart, so code that reads or
// writes packed bits has to test that flag. Zero or negative sizes are raised to 1.
BitmapData* NewBitmapData(int width, int height, bool bMono, std::uint32_t fill)
{
    auto* b = new BitmapData;
    b->m_bMono = bMono;
    b->m_image = QImage(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    // New bitmaps are black, as the platform's monochrome default; colour
    // contents are undefined there.
    b->m_image.fill(fill);
    // QImage reports a failed allocation by being null instead of throwing, so this is where
    // running out of memory is noticed. The object has no wrapper yet and must be released by
    // hand.
    if (b->m_image.isNull())
    {
        b->Release();
        return nullptr;
    }
    return b;
}

const PALETTEENTRY* DefaultPaletteEntries(int* pCount)
{
    if (pCount != nullptr)
        *pCount = 20;
    return kStaticColors;
}

// Builds 256 colours from the bits of the index: three for red, three for green, two for blue,
// each scaled to 0..255. Index 74 is 01 001 010 in binary, so red is 2 * 255 / 7 = 72, green 1 *
// 255 / 7 = 36 and blue 1 * 255 / 3 = 85. The table is built once and the pointer stays valid for
// the rest of the run.
const PALETTEENTRY* ColorCubeEntries()
{
    static const auto table = [] {
        std::array<PALETTEENTRY, 256> t{};
        for (int i = 0; i < 256; ++i)
            t[i] = PALETTEENTRY{static_cast<BYTE>((i & 7) * 255 / 7), static_cast<BYTE>(((i >> 3) & 7) * 255 / 7),
                                static_cast<BYTE>((i >> 6) * 255 / 3), 0};
        return t;
    }();
    return table.data();
}

HGDIOBJ GetStockObject(int nIndex)
{
    if (nIndex < 0 || nIndex >= 20)
        return nullptr;
    return Stock().objects[nIndex];
}

// Deletes through the recorded wrapper if there is one, so that the wrapper's m_hObject is cleared
// and cannot point at a freed object. Without a wrapper the reference is dropped directly; the
// object then lives on while a temporary wrapper or another holder still has a reference. Stock
// objects report success and stay as they are.
BOOL DeleteObject(HGDIOBJ hObject)
{
    if (hObject == nullptr)
        return FALSE;
    if (hObject->m_bStock)
        return TRUE;
    CGdiObject* w = hObject->m_pWrapper.load();
    if (w != nullptr)
        return w->DeleteObject();
    hObject->Release();
    return TRUE;
}

DWORD GetObjectType(HGDIOBJ hObject)
{
    return hObject != nullptr ? static_cast<DWORD>(hObject->m_type) : 0;
}

// Copies a description of the object into the caller's buffer and returns its size in bytes. A
// null buffer asks for the size needed, and a buffer that is too small gets nothing and returns 0.
// Regions have no case here and return 0.
int GetObject(HGDIOBJ h, int nCount, LPVOID lpObject)
{
    if (h == nullptr)
        return 0;
    // The null test comes before the size test, so a size query works with any nCount, including
    // 0.
    auto give = [&](const void* src, int size) {
        if (lpObject == nullptr)
            return size;
        if (nCount < size)
            return 0;
        std::memcpy(lpObject, src, static_cast<size_t>(size));
        return size;
    };
    switch (h->m_type)
    {
    case OBJ_PEN: {
        auto* p = static_cast<PenData*>(h);
        LOGPEN lp{p->m_style, POINT{p->m_width, 0}, p->m_color};
        return give(&lp, sizeof(lp));
    }
    case OBJ_EXTPEN: {
        auto* p = static_cast<PenData*>(h);
        int entries = static_cast<int>(p->m_userStyle.size());
        // The structure ends in a variable array, so the size is the offset of that array plus 4
        // bytes per entry, with room for at least one. Three entries take 12 bytes after the
        // offset, while none still take 4.
        int size = static_cast<int>(offsetof(EXTLOGPEN, elpStyleEntry)) + std::max(1, entries) * 4;
        if (lpObject == nullptr)
            return size;
        if (nCount < size)
            return 0;
        // The vector starts zeroed, so a pen without user dashes hands out 0 in its one style slot
        // and not stray memory.
        std::vector<BYTE> buf(static_cast<size_t>(size));
        auto* e = reinterpret_cast<EXTLOGPEN*>(buf.data());
        e->elpPenStyle = p->m_style;
        e->elpWidth = static_cast<DWORD>(p->m_width);
        e->elpBrushStyle = p->m_brush.lbStyle;
        e->elpColor = p->m_brush.lbColor;
        e->elpHatch = p->m_brush.lbHatch;
        e->elpNumEntries = static_cast<DWORD>(entries);
        for (int i = 0; i < entries; ++i)
            std::memcpy(reinterpret_cast<BYTE*>(e->elpStyleEntry) + 4 * i, &p->m_userStyle[static_cast<size_t>(i)], 4);
        std::memcpy(lpObject, buf.data(), buf.size());
        return size;
    }
    case OBJ_BRUSH: {
        auto* b = static_cast<BrushData*>(h);
        LOGBRUSH lb{b->m_style, b->m_color, static_cast<std::uintptr_t>(b->m_hatch)};
        return give(&lb, sizeof(lb));
    }
    case OBJ_BITMAP: {
        auto* b = static_cast<BitmapData*>(h);
        BITMAP bm{};
        bm.bmWidth = b->m_image.width();
        bm.bmHeight = b->m_image.height();
        bm.bmPlanes = 1;
        bm.bmBitsPixel = b->m_bMono ? 1 : 32;
        // Rows are reported as padded to 16 bits, which is also the layout that GetBitmapBits
        // writes. A monochrome width of 17 gives (17 + 15) / 16 * 2 = 4 bytes, and a 32-bit width
        // of 3 gives (96 + 15) / 16 * 2 = 12.
        bm.bmWidthBytes = ((bm.bmWidth * bm.bmBitsPixel + 15) / 16) * 2;
        return give(&bm, sizeof(bm));
    }
    case OBJ_PAL: {
        // A palette describes itself by its entry count alone; the colours are read with
        // GetPaletteEntries.
        WORD n = static_cast<WORD>(static_cast<PaletteData*>(h)->m_entries.size());
        return give(&n, sizeof(n));
    }
    case OBJ_FONT:
        return give(&static_cast<FontData*>(h)->m_lf, sizeof(LOGFONT));
    default:
        return 0;
    }
}

// ---- wrappers -------------------------------------------------------------

namespace
{

struct TempMap
{
    // Each wrapper in the map holds one reference to its key, so a handle cannot be freed and its
    // address reused while the entry exists.
    std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject>> map;
    ~TempMap() { map.clear(); }
};

TempMap& Temps()
{
    // With one map per thread no lock is needed, but the same handle can have a different
    // temporary wrapper in each thread.
    thread_local TempMap t;
    return t;
}

} // namespace

// Picks the wrapper class from the type tag, so the result can be cast to CPen, CBrush and so on.
// The handle must not be null, and FromHandle checks for an existing wrapper first; calling this
// directly for a handle already in the map would destroy the earlier wrapper.
CGdiObject* MakeTemporaryWrapper(HGDIOBJ h)
{
    std::unique_ptr<CGdiObject> w;
    switch (h->m_type)
    {
    case OBJ_PEN:
    case OBJ_EXTPEN:
        w = std::make_unique<CPen>();
        break;
    case OBJ_BRUSH:
        w = std::make_unique<CBrush>();
        break;
    case OBJ_FONT:
        w = std::make_unique<CFont>();
        break;
    case OBJ_BITMAP:
        w = std::make_unique<CBitmap>();
        break;
    case OBJ_REGION:
        w = std::make_unique<CRgn>();
        break;
    case OBJ_PAL:
        w = std::make_unique<CPalette>();
        break;
    default:
        w = std::make_unique<CGdiObject>();
        break;
    }
    // This reference belongs to the wrapper and is released in its destructor. The handle is
    // stored directly and not through Attach, which would record this short-lived wrapper as the
    // object's permanent one.
    h->AddRef();
    w->m_hObject = h;
    w->m_bTemporary = true;
    CGdiObject* result = w.get();
    // The sweep runs once the map holds more than 256 entries. A count of 1 means that the map's
    // own wrapper has the last reference, so erasing the entry also frees the object. The new
    // wrapper is added after the sweep and cannot be caught by it. A pointer to a temporary
    // wrapper should therefore not be kept across later FromHandle calls.
    auto& map = Temps().map;
    // Drop temporaries that nobody else references any more.
    if (map.size() > 256)
        for (auto it = map.begin(); it != map.end();)
            it = it->first->RefCount() == 1 ? map.erase(it) : std::next(it);
    map[h] = std::move(w);
    return result;
}

// Destroys the calling thread's temporary wrappers and drops their references. Pointers that
// FromHandle took from this map are invalid afterwards; permanent wrappers and other threads' maps
// are not touched.
void AfxDeleteTempGdiObjects()
{
    Temps().map.clear();
}

// Looks for the permanent wrapper first, then for this thread's temporary one, and creates a
// temporary one only if both are missing. Repeated calls thus return the same pointer while that
// wrapper lives. The caller does not own the result and must not delete it.
CGdiObject* CGdiObject::FromHandle(HGDIOBJ hObject)
{
    if (hObject == nullptr)
        return nullptr;
    if (CGdiObject* w = hObject->m_pWrapper.load())
        return w;
    auto& map = Temps().map;
    auto it = map.find(hObject);
    if (it != map.end())
        return it->second.get();
    return MakeTemporaryWrapper(hObject);
}

// A temporary wrapper only gives back the reference taken in MakeTemporaryWrapper. It cannot rely
// on DeleteObject for that, because DeleteObject refuses temporaries.
CGdiObject::~CGdiObject()
{
    if (m_bTemporary)
    {
        if (m_hObject != nullptr)
            m_hObject->Release();
        m_hObject = nullptr;
        return;
    }
    DeleteObject();
}

// Takes over the caller's reference without adding one; DeleteObject or the destructor releases it
// later. A wrapper that already holds an object is refused, so the old object has to be deleted or
// detached first.
bool CGdiObject::Attach(HGDIOBJ hObject)
{
    if (hObject == nullptr || m_hObject != nullptr)
        return false;
    m_hObject = hObject;
    // Stock objects are shared by all threads: they only get temporary wrappers.
    if (!hObject->m_bStock)
    {
        CGdiObject* expected = nullptr;
        // The exchange succeeds only while no wrapper is recorded, so an earlier entry is kept and
        // two threads cannot both set it.
        hObject->m_pWrapper.compare_exchange_strong(expected, this);
    }
    return true;
}

// Hands the object and its reference to the caller, who must then delete it or attach it
// elsewhere. The link back is cleared only if it names this wrapper, so another wrapper's record
// survives.
HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    if (h != nullptr)
    {
        CGdiObject* self = this;
        h->m_pWrapper.compare_exchange_strong(self, nullptr);
    }
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject()
{
    if (m_hObject == nullptr || m_bTemporary)
        return FALSE;
    // Detaching comes first so that the object no longer points at this wrapper when the reference
    // is dropped. If others hold references, the object outlives the call without a stale link.
    HGDIOBJ h = Detach();
    if (!h->m_bStock)
        h->Release();
    return TRUE;
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const
{
    return ::GetObject(m_hObject, nCount, lpObject);
}

UINT CGdiObject::GetObjectType() const
{
    return ::GetObjectType(m_hObject);
}

BOOL CGdiObject::CreateStockObject(int nIndex)
{
    HGDIOBJ h = ::GetStockObject(nIndex);
    return h != nullptr && Attach(h);
}

// ---- pens -----------------------------------------------------------------

CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor)
{
    // The result is dropped, so a rejected style leaves an empty wrapper. Callers who pass
    // unchecked values can tell only by testing m_hObject.
    CreatePen(nPenStyle, nWidth, crColor);
}

CPen::CPen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount, const DWORD* lpStyle)
{
    CreatePen(nPenStyle, nWidth, pLogBrush, nStyleCount, lpStyle);
}

// Makes a simple pen. A negative width is taken as its absolute value, and the top byte of the
// colour is cleared. A dashed pen of width 3 is stored as PS_SOLID, and GetLogPen then reports
// that style and not the one asked for.
BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor)
{
    UINT kind = static_cast<UINT>(nPenStyle) & PS_STYLE_MASK;
    if (kind > PS_INSIDEFRAME || m_hObject != nullptr)
        return FALSE;
    auto* p = new PenData(false);
    p->m_style = static_cast<UINT>(nPenStyle);
    p->m_width = std::abs(nWidth);
    p->m_color = crColor & 0x00FFFFFF;
    p->m_brush = LOGBRUSH{BS_SOLID, p->m_color, 0};
    // Dashes exist for one-pixel pens only; wider ones draw solid.
    if (p->m_width > 1 && kind >= PS_DASH && kind <= PS_DASHDOTDOT)
        p->m_style = (p->m_style & ~PS_STYLE_MASK) | PS_SOLID;
    return Attach(p);
}

// Makes an extended pen, geometric or cosmetic, with its colour source given by a LOGBRUSH. All
// checks on style, dash list and width come before the allocation, so those early returns have
// nothing to free.
BOOL CPen::CreatePen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount, const DWORD* lpStyle)
{
    if (pLogBrush == nullptr || m_hObject != nullptr)
        return FALSE;
    UINT style = static_cast<UINT>(nPenStyle);
    UINT kind = style & PS_STYLE_MASK;
    bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
    if (kind > PS_ALTERNATE)
        return FALSE;
    if (kind == PS_USERSTYLE)
    {
        // A user-defined dash list needs 1 to 16 entries and a pointer to them. Every other style
        // must come with a count of 0.
        if (nStyleCount <= 0 || nStyleCount > 16 || lpStyle == nullptr)
            return FALSE;
    }
    else if (nStyleCount != 0)
        return FALSE;
    if (geometric)
    {
        if (kind == PS_ALTERNATE || nWidth < 0)
            return FALSE;
    }
    else
    {
        // Cosmetic pens are one pixel wide and solid-coloured.
        if (nWidth != 1 || pLogBrush->lbStyle != BS_SOLID || kind == PS_INSIDEFRAME)
            return FALSE;
    }
    auto* p = new PenData(true);
    p->m_style = style;
    p->m_width = geometric ? nWidth : 1;
    p->m_brush = *pLogBrush;
    p->m_color = pLogBrush->lbColor & 0x00FFFFFF;
    if (kind == PS_USERSTYLE)
        p->m_userStyle.assign(lpStyle, lpStyle + nStyleCount);
    // Hatched and patterned pens need real brush data. A temporary CBrush builds it, so the same
    // checks apply as for ordinary brushes. Solid and null brushes are fully described by m_brush
    // and skip this.
    if (pLogBrush->lbStyle != BS_SOLID && pLogBrush->lbStyle != BS_NULL)
    {
        CBrush b;
        if (!b.CreateBrushIndirect(pLogBrush))
        {
            // The pen has not been attached yet, so no wrapper would free it on this path.
            p->Release();
            return FALSE;
        }
        p->m_pBrushPattern = BrushOf(b.m_hObject);
        // The local brush drops its reference when it goes out of scope. Without this extra one
        // the pen would be left pointing at freed data.
        p->m_pBrushPattern->AddRef();
    }
    return Attach(p);
}

BOOL CPen::CreatePenIndirect(const LOGPEN* lpLogPen)
{
    if (lpLogPen == nullptr)
        return FALSE;
    return CreatePen(static_cast<int>(lpLogPen->lopnStyle), lpLogPen->lopnWidth.x, lpLogPen->lopnColor);
}

int CPen::GetLogPen(LOGPEN* pLogPen) const
{
    // Extended pens are turned away because GetObject would fill in an EXTLOGPEN for them, which
    // does not match the caller's LOGPEN.
    if (m_hObject == nullptr || m_hObject->m_type != OBJ_PEN)
        return 0;
    return ::GetObject(m_hObject, sizeof(LOGPEN), pLogPen);
}

int CPen::GetExtLogPen(EXTLOGPEN* pLogPen) const
{
    if (m_hObject == nullptr || m_hObject->m_type != OBJ_EXTPEN)
        return 0;
    return ::GetObject(m_hObject, sizeof(EXTLOGPEN), pLogPen);
}

// ---- brushes --------------------------------------------------------------

CBrush::CBrush(COLORREF crColor)
{
    CreateSolidBrush(crColor);
}
CBrush::CBrush(int nIndex, COLORREF crColor)
{
    CreateHatchBrush(nIndex, crColor);
}
CBrush::CBrush(CBitmap* pBitmap)
{
    CreatePatternBrush(pBitmap);
}

BOOL CBrush::CreateSolidBrush(COLORREF crColor)
{
    LOGBRUSH lb{BS_SOLID, crColor, 0};
    return CreateBrushIndirect(&lb);
}

BOOL CBrush::CreateHatchBrush(int nIndex, COLORREF crColor)
{
    LOGBRUSH lb{BS_HATCHED, crColor, static_cast<std::uintptr_t>(nIndex)};
    return CreateBrushIndirect(&lb);
}

// Central entry for brush creation; solid, hatched and system colour brushes all come through
// here. The meaning of lbHatch depends on the style: a hatch index, a bitmap handle or a pointer
// to a packed DIB. For DIB styles lbColor carries the usage value and not a colour.
BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lpLogBrush)
{
    if (lpLogBrush == nullptr || m_hObject != nullptr)
        return FALSE;
    switch (lpLogBrush->lbStyle)
    {
    case BS_SOLID:
    case BS_NULL: {
        auto* b = new BrushData;
        b->m_style = lpLogBrush->lbStyle;
        b->m_color = lpLogBrush->lbStyle == BS_SOLID ? (lpLogBrush->lbColor & 0x00FFFFFF) : 0;
        return Attach(b);
    }
    case BS_HATCHED: {
        // lbHatch is unsigned, so a negative index given to CreateHatchBrush arrives as a very
        // large number and this one comparison rejects it too.
        if (lpLogBrush->lbHatch > HS_DIAGCROSS)
            return FALSE;
        auto* b = new BrushData;
        b->m_style = BS_HATCHED;
        b->m_color = lpLogBrush->lbColor & 0x00FFFFFF;
        b->m_hatch = static_cast<int>(lpLogBrush->lbHatch);
        return Attach(b);
    }
    case BS_PATTERN: {
        CBitmap* bmp = CBitmap::FromHandle(reinterpret_cast<HBITMAP>(lpLogBrush->lbHatch));
        return CreatePatternBrush(bmp);
    }
    case BS_DIBPATTERN:
    case BS_DIBPATTERNPT:
        return CreateDIBPatternBrush(reinterpret_cast<const void*>(lpLogBrush->lbHatch), lpLogBrush->lbColor);
    default:
        return FALSE;
    }
}

BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap)
{
    BitmapData* bd = pBitmap != nullptr ? BitmapOf(pBitmap->m_hObject) : nullptr;
    if (bd == nullptr || m_hObject != nullptr)
        return FALSE;
    auto* b = new BrushData;
    b->m_style = BS_PATTERN;
    // A deep copy gives the brush its own pixels, so the bitmap can be redrawn or deleted
    // afterwards without changing the brush.
    b->m_pattern = bd->m_image.copy();
    b->m_bMonoPattern = bd->m_bMono;
    b->m_hatch = 0;
    return Attach(b);
}

// Makes a brush from a packed DIB: header, colour table and pixels in one block. The block comes
// without a length, so the caller must supply all of it. The decoded image is stored, and the
// block is not referenced by the brush data afterwards.
BOOL CBrush::CreateDIBPatternBrush(const void* lpPackedDIB, UINT nUsage)
{
    if (lpPackedDIB == nullptr || m_hObject != nullptr)
        return FALSE;
    Dib::Info info;
    if (!Dib::ReadInfo(lpPackedDIB, SIZE_MAX, info))
        return FALSE;
    QImage img;
    // The pixels start right after the header and table. A 40-byte header with 64 bytes of table
    // puts them at offset 104.
    const BYTE* bits = static_cast<const BYTE*>(lpPackedDIB) + info.headerSize + info.tableBytes;
    if (!Dib::ToImage(lpPackedDIB, bits, SIZE_MAX, img, nUsage))
        return FALSE;
    auto* b = new BrushData;
    b->m_style = BS_DIBPATTERN;
    // For this style m_color holds the usage value, and GetLogBrush returns it in lbColor.
    b->m_color = nUsage;
    b->m_pattern = img;
    return Attach(b);
}

BOOL CBrush::CreateSysColorBrush(int nIndex)
{
    return CreateSolidBrush(GetSysColor(nIndex));
}

int CBrush::GetLogBrush(LOGBRUSH* pLogBrush) const
{
    return ::GetObject(m_hObject, sizeof(LOGBRUSH), pLogBrush);
}

// ---- fonts ----------------------------------------------------------------

BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont)
{
    if (lpLogFont == nullptr || m_hObject != nullptr)
        return FALSE;
    auto* f = new FontData;
    f->m_lf = *lpLogFont;
    // The caller's structure may fill the whole face name array, so the last byte is forced to
    // zero to keep it a valid string.
    f->m_lf.lfFaceName[LF_FACESIZE - 1] = 0;
    return Attach(f);
}

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                       BYTE nQuality, BYTE nPitchAndFamily, LPCSTR lpszFacename)
{
    // Zeroing matters for the name below: strncpy adds no terminator when the source fills the
    // limit, and the untouched last byte then ends the string. A null name leaves the face empty.
    LOGFONT lf{};
    lf.lfHeight = nHeight;
    lf.lfWidth = nWidth;
    lf.lfEscapement = nEscapement;
    lf.lfOrientation = nOrientation;
    lf.lfWeight = nWeight;
    lf.lfItalic = bItalic;
    lf.lfUnderline = bUnderline;
    lf.lfStrikeOut = cStrikeOut;
    lf.lfCharSet = nCharSet;
    lf.lfOutPrecision = nOutPrecision;
    lf.lfClipPrecision = nClipPrecision;
    lf.lfQuality = nQuality;
    lf.lfPitchAndFamily = nPitchAndFamily;
    if (lpszFacename != nullptr)
        std::strncpy(lf.lfFaceName, lpszFacename, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONT* pLogFont) const
{
    return ::GetObject(m_hObject, sizeof(LOGFONT), pLogFont);
}

// ---- bitmaps --------------------------------------------------------------

BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits)
{
    if (m_hObject != nullptr || nWidth < 0 || nHeight < 0 || nWidth > 0x8000 || nHeight > 0x8000)
        return FALSE;
    // Exactly one bit per pixel in total makes a monochrome bitmap. One plane of 24 bits, for
    // example, gives a colour bitmap stored as 32-bit pixels.
    bool mono = nPlanes * nBitcount == 1;
    BitmapData* b = NewBitmapData(nWidth, nHeight, mono);
    if (b == nullptr)
        return FALSE;
    // Attaching has to come before the bits are copied, because SetBitmapBits finds its target
    // through m_hObject. It cannot fail here, as the wrapper was found empty and b is not null.
    Attach(b);
    if (lpBits != nullptr)
    {
        BITMAP bm;
        GetBitmap(&bm);
        // The caller's bits use its own bit count.
        int stride = ((nWidth * static_cast<int>(nPlanes * nBitcount) + 15) / 16) * 2;
        if (mono || nPlanes * nBitcount == 32)
            SetBitmapBits(static_cast<DWORD>(stride * nHeight), lpBits);
        else
        {
            // Other depths: decode through a DIB header of the same depth (rows top first).
            BITMAPINFO bmi{};
            Dib::FillHeader(bmi.bmiHeader, nWidth, -nHeight, static_cast<int>(nPlanes * nBitcount));
            // The caller's rows are padded to 16 bits, while the decoder steps by the DIB row
            // length. The bits can be read as a DIB only where the two lengths agree.
            if (Dib::Stride(nWidth, static_cast<int>(nPlanes * nBitcount)) == stride)
            {
                QImage img;
                if (Dib::ToImage(&bmi, lpBits, SIZE_MAX, img))
                    b->m_image = img;
            }
        }
    }
    return TRUE;
}

BOOL CBitmap::CreateBitmapIndirect(const BITMAP* lpBitmap)
{
    if (lpBitmap == nullptr)
        return FALSE;
    return CreateBitmap(lpBitmap->bmWidth, lpBitmap->bmHeight, lpBitmap->bmPlanes, lpBitmap->bmBitsPixel,
                        lpBitmap->bmBits);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
    return CreateCompatibleBitmap(pDC, nWidth, nHeight, RGB(0, 0, 0));
}

// Takes only its colour format from pDC; a null pDC gives a colour bitmap. A fill with anything in
// its top byte is refused, which rules out palette-relative colours.
BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight, COLORREF crFill)
{
    if (m_hObject != nullptr || nWidth < 0 || nHeight < 0 || nWidth > 0x8000 || nHeight > 0x8000 ||
        (crFill & 0xFF000000u) != 0)
        return FALSE;
    bool mono = pDC != nullptr && pDC->IsMonochromeSurface();
    if (nWidth == 0 || nHeight == 0)
    {
        // The platform answers an empty request with a 1 x 1 monochrome bitmap.
        mono = true;
        nWidth = nHeight = 1;
    }
    const std::uint32_t fill = RasterOps::ToPixel(crFill);
    // The fill is converted to a pixel first and then reduced by MonoOf, so a monochrome bitmap
    // starts with a value suited to its format.
    BitmapData* b = NewBitmapData(nWidth, nHeight, mono, mono ? RasterOps::MonoOf(fill) : fill);
    return b != nullptr && Attach(b);
}

BOOL CBitmap::CreateFromImage(const QImage& image)
{
    if (m_hObject != nullptr || image.isNull())
        return FALSE;
    auto* b = new BitmapData;
    // The pixel loops in GetBitmapBits and SetBitmapBits read each row as 32-bit values, so images
    // of other formats must be converted before they are stored.
    b->m_image = image.convertToFormat(QImage::Format_RGB32);
    return Attach(b);
}

int CBitmap::GetBitmap(BITMAP* pBitMap) const
{
    return ::GetObject(m_hObject, sizeof(BITMAP), pBitMap);
}

// Copies whole rows from the top and returns the number of bytes written. For a 10-pixel-wide
// colour bitmap a row takes 40 bytes, so a buffer of 100 receives two rows and the result is 80.
DWORD CBitmap::GetBitmapBits(DWORD dwCount, LPVOID lpBits) const
{
    BitmapData* b = BitmapOf(m_hObject);
    if (b == nullptr || lpBits == nullptr)
        return 0;
    const QImage& img = b->m_image;
    int w = img.width(), h = img.height();
    int stride = b->m_bMono ? ((w + 15) / 16) * 2 : w * 4;
    auto* out = static_cast<BYTE*>(lpBits);
    DWORD done = 0;
    for (int y = 0; y < h && done + static_cast<DWORD>(stride) <= dwCount; ++y)
    {
        auto* row = reinterpret_cast<const std::uint32_t*>(img.constScanLine(y));
        BYTE* o = out + done;
        if (b->m_bMono)
        {
            // The row is cleared first because the loop only sets bits. Any pixel that is not pure
            // black becomes 1, with the leftmost pixel in the highest bit of each byte.
            std::memset(o, 0, static_cast<size_t>(stride));
            for (int x = 0; x < w; ++x)
                if ((row[x] & 0xFFFFFF) != 0)
                    o[x >> 3] |= static_cast<BYTE>(0x80 >> (x & 7));
        }
        else
            for (int x = 0; x < w; ++x)
            {
                std::uint32_t p = row[x];
                o[4 * x] = static_cast<BYTE>(p);
                o[4 * x + 1] = static_cast<BYTE>(p >> 8);
                o[4 * x + 2] = static_cast<BYTE>(p >> 16);
                o[4 * x + 3] = 0;
            }
        done += static_cast<DWORD>(stride);
    }
    return done;
}

// Mirrors GetBitmapBits: same row layout, whole rows only, and the return value counts the bytes
// used. Rows beyond dwCount keep their old pixels.
DWORD CBitmap::SetBitmapBits(DWORD dwCount, const void* lpBits)
{
    BitmapData* b = BitmapOf(m_hObject);
    if (b == nullptr || lpBits == nullptr)
        return 0;
    QImage& img = b->m_image;
    int w = img.width(), h = img.height();
    int stride = b->m_bMono ? ((w + 15) / 16) * 2 : w * 4;
    auto* in = static_cast<const BYTE*>(lpBits);
    DWORD done = 0;
    for (int y = 0; y < h && done + static_cast<DWORD>(stride) <= dwCount; ++y)
    {
        auto* row = reinterpret_cast<std::uint32_t*>(img.scanLine(y));
        const BYTE* s = in + done;
        if (b->m_bMono)
            for (int x = 0; x < w; ++x)
                row[x] = (s[x >> 3] & (0x80 >> (x & 7))) ? 0xFFFFFFFFu : RasterOps::kOpaque;
        else
            for (int x = 0; x < w; ++x)
                row[x] = RasterOps::kOpaque | (static_cast<std::uint32_t>(s[4 * x + 2]) << 16) |
                         (static_cast<std::uint32_t>(s[4 * x + 1]) << 8) | s[4 * x];
        done += static_cast<DWORD>(stride);
    }
    return done;
}

// Stores a size that travels with the bitmap and returns the previous one. The pixel dimensions do
// not change.
CSize CBitmap::SetBitmapDimension(int nWidth, int nHeight)
{
    BitmapData* b = BitmapOf(m_hObject);
    if (b == nullptr)
        return CSize();
    CSize old(b->m_dimension);
    b->m_dimension = SIZE{nWidth, nHeight};
    return old;
}

CSize CBitmap::GetBitmapDimension() const
{
    BitmapData* b = BitmapOf(m_hObject);
    return b != nullptr ? CSize(b->m_dimension) : CSize();
}

QImage CBitmap::ToImage() const
{
    BitmapData* b = BitmapOf(m_hObject);
    // The copy is independent of the bitmap, so the caller may alter it or keep it after the
    // bitmap is gone.
    return b != nullptr ? b->m_image.copy() : QImage();
}

// ---- regions --------------------------------------------------------------

namespace
{
// Shared last step of the region creators. The data arrives already computed; if the wrapper is in
// use it is discarded and the existing region stays unchanged.
BOOL AttachRegion(CRgn& r, CRegionData&& data)
{
    if (r.m_hObject != nullptr)
        return FALSE;
    auto* d = new RegionObjectData;
    d->m_rgn = std::move(data);
    return r.Attach(d);
}

const CRegionData& EmptyRegion()
{
    static const CRegionData e;
    return e;
}
} // namespace

BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2)
{
    CRect rc(x1, y1, x2, y2);
    // Corners may come in any order: (10, 10, 0, 0) becomes (0, 0, 10, 10).
    rc.NormalizeRect();
    return AttachRegion(*this, CRegionData(rc));
}

BOOL CRgn::CreateRectRgnIndirect(LPCRECT lpRect)
{
    return lpRect != nullptr && CreateRectRgn(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

BOOL CRgn::CreateEllipticRgn(int x1, int y1, int x2, int y2)
{
    return AttachRegion(*this, Rasterizer::FillEllipse(RECT{x1, y1, x2, y2}));
}

BOOL CRgn::CreateEllipticRgnIndirect(LPCRECT lpRect)
{
    return lpRect != nullptr && CreateEllipticRgn(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

BOOL CRgn::CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3)
{
    return AttachRegion(*this, Rasterizer::FillRoundRect(RECT{x1, y1, x2, y2}, x3, y3));
}

BOOL CRgn::CreatePolygonRgn(const POINT* lpPoints, int nCount, int nMode)
{
    if (lpPoints == nullptr || nCount < 0)
        return FALSE;
    return AttachRegion(*this, Rasterizer::FillPolygon(lpPoints, nCount, nMode));
}

// Builds one region from several polygons whose points lie one after another in lpPoints. With
// counts 3 and 4, the first polygon takes points 0 to 2 and the second points 3 to 6. A negative
// count fails before anything is attached.
BOOL CRgn::CreatePolyPolygonRgn(const POINT* lpPoints, const INT* lpPolyCounts, int nCount, int nPolyFillMode)
{
    if (lpPoints == nullptr || lpPolyCounts == nullptr || nCount < 0)
        return FALSE;
    std::vector<Rasterizer::Polyline> polys;
    const POINT* p = lpPoints;
    for (int i = 0; i < nCount; ++i)
    {
        if (lpPolyCounts[i] < 0)
            return FALSE;
        Rasterizer::Polyline poly;
        for (int k = 0; k < lpPolyCounts[i]; ++k, ++p)
            poly.emplace_back(p->x, p->y);
        polys.push_back(std::move(poly));
    }
    // All outlines go into a single fill, so the fill mode applies to them together and not to
    // each polygon by itself.
    return AttachRegion(*this, Rasterizer::FillPolygons(polys, nPolyFillMode));
}

BOOL CRgn::CreateFromData(const CRegionData& data)
{
    return AttachRegion(*this, CRegionData(data));
}

// Replaces the shape inside the existing object, so the handle stays the same and everyone who
// holds it sees the new rectangle. Without a region nothing happens.
void CRgn::SetRectRgn(int x1, int y1, int x2, int y2)
{
    if (RegionObjectData* d = RegionOf(m_hObject))
    {
        CRect rc(x1, y1, x2, y2);
        rc.NormalizeRect();
        d->m_rgn = CRegionData(rc);
    }
}

// Writes the result into this wrapper's region, which must already exist, and returns the type of
// the result or ERROR. This region may also be one of the sources, since the result is complete
// before it is assigned. The second source is ignored for RGN_COPY, which is why CopyRgn can pass
// null.
int CRgn::CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode)
{
    RegionObjectData* d = RegionOf(m_hObject);
    RegionObjectData* a = pRgn1 != nullptr ? RegionOf(pRgn1->m_hObject) : nullptr;
    if (d == nullptr || a == nullptr)
        return ERROR;
    if (nCombineMode == RGN_COPY)
    {
        CRegionData copy = a->m_rgn;
        d->m_rgn = std::move(copy);
        return d->m_rgn.Type();
    }
    RegionObjectData* b = pRgn2 != nullptr ? RegionOf(pRgn2->m_hObject) : nullptr;
    if (b == nullptr || nCombineMode < RGN_AND || nCombineMode > RGN_DIFF)
        return ERROR;
    d->m_rgn = CRegionData::Combine(a->m_rgn, b->m_rgn, nCombineMode);
    return d->m_rgn.Type();
}

int CRgn::CopyRgn(const CRgn* pRgnSrc)
{
    return CombineRgn(pRgnSrc, nullptr, RGN_COPY);
}

BOOL CRgn::EqualRgn(const CRgn* pRgn) const
{
    RegionObjectData* a = RegionOf(m_hObject);
    RegionObjectData* b = pRgn != nullptr ? RegionOf(pRgn->m_hObject) : nullptr;
    // A missing region equals nothing, not even another missing one.
    return a != nullptr && b != nullptr && a->m_rgn == b->m_rgn;
}

int CRgn::OffsetRgn(int x, int y)
{
    RegionObjectData* d = RegionOf(m_hObject);
    if (d == nullptr)
        return ERROR;
    d->m_rgn.Offset(x, y);
    return d->m_rgn.Type();
}

int CRgn::GetRgnBox(LPRECT lpRect) const
{
    RegionObjectData* d = RegionOf(m_hObject);
    if (d == nullptr || lpRect == nullptr)
        return ERROR;
    *lpRect = d->m_rgn.Bounds();
    return d->m_rgn.Type();
}

BOOL CRgn::PtInRegion(int x, int y) const
{
    RegionObjectData* d = RegionOf(m_hObject);
    return d != nullptr && d->m_rgn.Contains(x, y);
}

BOOL CRgn::RectInRegion(LPCRECT lpRect) const
{
    RegionObjectData* d = RegionOf(m_hObject);
    if (d == nullptr || lpRect == nullptr)
        return FALSE;
    CRect rc(lpRect);
    rc.NormalizeRect();
    return d->m_rgn.Intersects(rc);
}

// The reference points into the region object, so it is good only while that object lives, and
// later edits show through it. A wrapper without a region gives an empty one.
const CRegionData& CRgn::Data() const
{
    RegionObjectData* d = RegionOf(m_hObject);
    return d != nullptr ? d->m_rgn : EmptyRegion();
}

// ---- palettes -------------------------------------------------------------

BOOL CPalette::CreatePalette(const LOGPALETTE* lpLogPalette)
{
    // Empty palettes are refused here and in ResizePalette.
    if (lpLogPalette == nullptr || m_hObject != nullptr || lpLogPalette->palNumEntries == 0)
        return FALSE;
    auto* p = new PaletteData;
    p->m_entries.assign(lpLogPalette->palPalEntry, lpLogPalette->palPalEntry + lpLogPalette->palNumEntries);
    return Attach(p);
}

BOOL CPalette::CreateHalftonePalette(CDC*)
{
    if (m_hObject != nullptr)
        return FALSE;
    auto* p = new PaletteData;
    const PALETTEENTRY* cube = ColorCubeEntries();
    p->m_entries.assign(cube, cube + 256);
    return Attach(p);
}

int CPalette::GetEntryCount() const
{
    PaletteData* p = PaletteOf(m_hObject);
    return p != nullptr ? static_cast<int>(p->m_entries.size()) : 0;
}

// Copies entries up to the end of the palette and returns how many were copied. With 20 entries,
// asking for 5 from index 18 gives 2. A null buffer returns the total count, whatever the range.
UINT CPalette::GetPaletteEntries(UINT nStartIndex, UINT nNumEntries, PALETTEENTRY* lpPaletteColors) const
{
    PaletteData* p = PaletteOf(m_hObject);
    if (p == nullptr)
        return 0;
    if (lpPaletteColors == nullptr)
        return static_cast<UINT>(p->m_entries.size());
    UINT n = 0;
    for (; n < nNumEntries && nStartIndex + n < p->m_entries.size(); ++n)
        lpPaletteColors[n] = p->m_entries[nStartIndex + n];
    return n;
}

UINT CPalette::SetPaletteEntries(UINT nStartIndex, UINT nNumEntries, const PALETTEENTRY* lpPaletteColors)
{
    PaletteData* p = PaletteOf(m_hObject);
    // The stock palette is shared by all threads, so changing it would alter it for every user.
    if (p == nullptr || lpPaletteColors == nullptr || p->m_bStock)
        return 0;
    UINT n = 0;
    for (; n < nNumEntries && nStartIndex + n < p->m_entries.size(); ++n)
        p->m_entries[nStartIndex + n] = lpPaletteColors[n];
    return n;
}

// Finds the entry with the smallest squared distance in red, green and blue. In the default
// palette RGB(130, 0, 0) is 4 away from index 1 and 16900 from index 0, so the answer is 1.
// Missing or empty palettes give CLR_INVALID.
UINT CPalette::GetNearestPaletteIndex(COLORREF crColor) const
{
    PaletteData* p = PaletteOf(m_hObject);
    if (p == nullptr || p->m_entries.empty())
        return CLR_INVALID;
    int r = crColor & 0xFF, g = (crColor >> 8) & 0xFF, b = (crColor >> 16) & 0xFF;
    UINT best = 0;
    long bestD = -1;
    for (UINT i = 0; i < p->m_entries.size(); ++i)
    {
        const PALETTEENTRY& e = p->m_entries[i];
        long d = (e.peRed - r) * (e.peRed - r) + (e.peGreen - g) * (e.peGreen - g) + (e.peBlue - b) * (e.peBlue - b);
        // A negative bestD means that nothing has been compared yet. The strict comparison keeps
        // the lowest index when two entries are equally close.
        if (bestD < 0 || d < bestD)
        {
            bestD = d;
            best = i;
        }
    }
    return best;
}

BOOL CPalette::ResizePalette(UINT nNumEntries)
{
    PaletteData* p = PaletteOf(m_hObject);
    if (p == nullptr || p->m_bStock || nNumEntries == 0)
        return FALSE;
    // Growing keeps the existing entries and adds black ones; shrinking drops entries from the
    // end.
    p->m_entries.resize(nNumEntries, PALETTEENTRY{0, 0, 0, 0});
    return TRUE;
}
