// The shared data behind object handles. A handle stays valid while anything
// holds a reference: its wrapper (until DeleteObject), every device context
// it is selected into (or saved in by SaveDC), and temporary wrappers. So an
// object deleted while selected lives on until it is deselected, where the
// platform refuses the deletion; either way nothing dangles.
// Reference counts are atomic; object contents never change after creation
// except bitmap pixels, region shapes (SetRectRgn, CombineRgn, OffsetRgn) and
// palette entries, which belong to whoever draws with them.
#pragma once

#include "framework/gdi/GdiDefs.h"
#include "framework/gdi/RegionData.h"

#include <QImage>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class CGdiObject;

struct GdiObjectData
{
    explicit GdiObjectData(int type) : m_type(type) {}
    virtual ~GdiObjectData() = default;
    GdiObjectData(const GdiObjectData&) = delete;
    GdiObjectData& operator=(const GdiObjectData&) = delete;

    void AddRef() { m_refs.fetch_add(1, std::memory_order_relaxed); }
    void Release()
    {
        if (m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    int RefCount() const { return m_refs.load(std::memory_order_acquire); }

    const int m_type; // OBJ_PEN, OBJ_EXTPEN, OBJ_BRUSH, ...
    bool m_bStock = false;
    std::atomic<CGdiObject*> m_pWrapper{nullptr}; // the permanent wrapper, if any

private:
    std::atomic<int> m_refs{1};
};

struct BrushData : GdiObjectData
{
    BrushData() : GdiObjectData(OBJ_BRUSH) {}
    UINT m_style = BS_SOLID;
    COLORREF m_color = 0;
    int m_hatch = 0;
    QImage m_pattern;            // Format_RGB32 tile for the pattern styles
    bool m_bMonoPattern = false; // tile from a monochrome bitmap: 0 bits take the text colour, 1 bits the background
};

struct PenData : GdiObjectData
{
    explicit PenData(bool bExt) : GdiObjectData(bExt ? OBJ_EXTPEN : OBJ_PEN) {}
    UINT m_style = PS_SOLID; // the whole style word, type, caps and joins included
    int m_width = 0;         // logical units; 0 is one pixel
    COLORREF m_color = 0;
    LOGBRUSH m_brush{BS_SOLID, 0, 0};
    BrushData* m_pBrushPattern = nullptr; // pattern brushes of geometric pens (owned reference)
    std::vector<DWORD> m_userStyle;

    ~PenData() override
    {
        if (m_pBrushPattern != nullptr)
            m_pBrushPattern->Release();
    }
    UINT Kind() const { return m_style & PS_STYLE_MASK; }
    bool IsGeometric() const { return m_type == OBJ_EXTPEN && (m_style & PS_TYPE_MASK) == PS_GEOMETRIC; }
};

struct BitmapData : GdiObjectData
{
    BitmapData() : GdiObjectData(OBJ_BITMAP) {}
    QImage m_image;       // Format_RGB32; a monochrome bitmap holds only black and white
    bool m_bMono = false; // one bit per pixel
    SIZE m_dimension{0, 0};
};

struct RegionObjectData : GdiObjectData
{
    RegionObjectData() : GdiObjectData(OBJ_REGION) {}
    CRegionData m_rgn;
};

struct PaletteData : GdiObjectData
{
    PaletteData() : GdiObjectData(OBJ_PAL) {}
    std::vector<PALETTEENTRY> m_entries;
};

class CRealFont;

struct FontData : GdiObjectData
{
    FontData() : GdiObjectData(OBJ_FONT) {}
    LOGFONT m_lf{};
    // The realisation, made on first use (the description never changes).
    // A mutex rather than a once flag: ending a once flag wakes waiters by
    // a system call, each time a font is first used.
    mutable std::mutex m_realiseLock;
    mutable std::shared_ptr<const CRealFont> m_pReal;
};

// A counted reference to object data, as device contexts hold their selection.
class CGdiRef
{
public:
    CGdiRef() = default;
    explicit CGdiRef(GdiObjectData* p) : m_p(p)
    {
        if (m_p != nullptr)
            m_p->AddRef();
    }
    CGdiRef(const CGdiRef& o) : CGdiRef(o.m_p) {}
    CGdiRef(CGdiRef&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    CGdiRef& operator=(CGdiRef o) noexcept
    {
        std::swap(m_p, o.m_p);
        return *this;
    }
    ~CGdiRef()
    {
        if (m_p != nullptr)
            m_p->Release();
    }
    GdiObjectData* Get() const { return m_p; }
    template <class T> T* As() const { return static_cast<T*>(m_p); }
    explicit operator bool() const { return m_p != nullptr; }

private:
    GdiObjectData* m_p = nullptr;
};

// Data of a handle of the given kind, or null when the handle is of another kind.
BrushData* BrushOf(HGDIOBJ h);
PenData* PenOf(HGDIOBJ h);
BitmapData* BitmapOf(HGDIOBJ h);
RegionObjectData* RegionOf(HGDIOBJ h);
PaletteData* PaletteOf(HGDIOBJ h);
FontData* FontOf(HGDIOBJ h);

// Freshly made data (one reference, owned by the caller), every pixel the
// given one (black unless given).
BitmapData* NewBitmapData(int width, int height, bool bMono, std::uint32_t fill = 0xFF000000u);
