#include "framework/gdi/Dc.h"

#include "framework/gdi/Dib.h"
#include "framework/gdi/PainterDevice.h"
#include "framework/gdi/PrintJob.h"
#include "framework/gdi/RasterDevice.h"
#include "framework/gdi/RasterOps.h"
#include "framework/gdi/Rasterizer.h"
#include "framework/gdi/SysColor.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

IMPLEMENT_DYNCREATE(CDC, CObject)

namespace
{

// A device of the screen that has no pixels of its own.
class CScreenDevice : public CRasterDevice
{
public:
    CRect SurfaceRect(const CDCState&) const override { return CRect(0, 0, kScreenWidth, kScreenHeight); }
    QImage* Pixels(const CDCState&) override { return nullptr; }
};

void AdoptNew(CGdiRef& ref, GdiObjectData* fresh)
{
    ref = CGdiRef(fresh);
    if (fresh != nullptr)
        fresh->Release(); // the ref now holds the only reference
}

} // namespace

CDC::CDC() = default;

CDC::~CDC()
{
    DeleteDC();
}

void CDC::Reset(std::unique_ptr<CDrawDevice> device, bool bMemory)
{
    DeleteDC();
    m_device = std::move(device);
    m_bMemory = bMemory;
    m_st = CDCState();
    m_st.pen = CGdiRef(::GetStockObject(BLACK_PEN));
    m_st.brush = CGdiRef(::GetStockObject(WHITE_BRUSH));
    m_st.font = CGdiRef(::GetStockObject(SYSTEM_FONT));
    m_st.palette = CGdiRef(::GetStockObject(DEFAULT_PALETTE));
    if (bMemory)
    {
        AdoptNew(m_defaultBitmap, NewBitmapData(1, 1, true));
        m_st.bitmap = m_defaultBitmap;
    }
    m_hDC = m_hAttribDC = this;
}

BOOL CDC::CreateCompatibleDC(CDC* pDC)
{
    const bool bShown = pDC != nullptr && pDC->m_bShownOnScreen;
    Reset(std::make_unique<CRasterDevice>(), true);
    m_bShownOnScreen = bShown;
    return TRUE;
}

BOOL CDC::CreateDC(LPCSTR lpszDriverName, LPCSTR, LPCSTR, const void*)
{
    if (lpszDriverName == nullptr || strcasecmp(lpszDriverName, "DISPLAY") != 0)
        return FALSE;
    Reset(std::make_unique<CScreenDevice>(), false);
    return TRUE;
}

BOOL CDC::CreateForImage(QImage* pImage)
{
    if (pImage == nullptr || pImage->isNull())
        return FALSE;
    if (pImage->format() != QImage::Format_RGB32 && pImage->format() != QImage::Format_ARGB32)
        *pImage = pImage->convertToFormat(QImage::Format_RGB32);
    Reset(std::make_unique<CRasterDevice>(pImage), false);
    return TRUE;
}

BOOL CDC::CreateForPdf(QPdfWriter* pWriter)
{
    if (pWriter == nullptr)
        return FALSE;
    Reset(CPainterDevice::ForPdf(pWriter), false);
    return TRUE;
}

BOOL CDC::CreateForPrinter(QPagedPaintDevice* pPrinter)
{
    if (pPrinter == nullptr)
        return FALSE;
    Reset(CPainterDevice::ForPrinter(pPrinter), false);
    return TRUE;
}

BOOL CDC::AttachDevice(std::unique_ptr<CDrawDevice> device, bool bMemory)
{
    if (!device)
        return FALSE;
    Reset(std::move(device), bMemory);
    return TRUE;
}

BOOL CDC::DeleteDC()
{
    if (m_device)
        m_device->Flush();
    bool had = m_hDC != nullptr;
    m_saved.clear();
    m_st = CDCState();
    m_device.reset();
    m_defaultBitmap = CGdiRef();
    m_hDC = m_hAttribDC = nullptr;
    m_bMemory = false;
    m_bShownOnScreen = false;
    m_bounds.SetRectEmpty();
    m_bBounds = false;
    return had ? TRUE : FALSE;
}

QImage* CDC::GetPixels()
{
    if (!m_device)
        return nullptr;
    // What the caller does with the pixels is not known: anything visible.
    if (m_bBounds)
        AddBounds(m_device->SurfaceRect(m_st));
    return m_device->Pixels(m_st);
}

bool CDC::IsMonochromeSurface() const
{
    return m_device && m_device->IsMonochrome(m_st);
}

// ---- state ----------------------------------------------------------------

int CDC::SaveDC()
{
    if (!m_device)
        return 0;
    m_saved.push_back(m_st);
    return static_cast<int>(m_saved.size());
}

BOOL CDC::RestoreDC(int nSavedDC)
{
    int n = static_cast<int>(m_saved.size());
    int level = nSavedDC < 0 ? n + nSavedDC + 1 : nSavedDC;
    if (level < 1 || level > n)
        return FALSE;
    m_st = m_saved[static_cast<size_t>(level - 1)];
    m_saved.resize(static_cast<size_t>(level - 1));
    return TRUE;
}

HGDIOBJ CDC::Select(HGDIOBJ h)
{
    if (h == nullptr || !m_device)
        return nullptr;
    CGdiRef* slot = nullptr;
    switch (h->m_type)
    {
    case OBJ_PEN:
    case OBJ_EXTPEN:
        slot = &m_st.pen;
        break;
    case OBJ_BRUSH:
        slot = &m_st.brush;
        break;
    case OBJ_FONT:
        slot = &m_st.font;
        break;
    case OBJ_BITMAP:
        if (!m_bMemory)
            return nullptr;
        slot = &m_st.bitmap;
        break;
    case OBJ_PAL:
        slot = &m_st.palette;
        break;
    default:
        return nullptr;
    }
    HGDIOBJ old = slot->Get();
    // The previous object stays alive through its wrapper or the temporary map.
    CGdiObject::FromHandle(old);
    *slot = CGdiRef(h);
    return old;
}

CPen* CDC::SelectObject(CPen* pPen)
{
    return pPen != nullptr ? static_cast<CPen*>(CGdiObject::FromHandle(Select(pPen->m_hObject))) : nullptr;
}

CBrush* CDC::SelectObject(CBrush* pBrush)
{
    return pBrush != nullptr ? static_cast<CBrush*>(CGdiObject::FromHandle(Select(pBrush->m_hObject))) : nullptr;
}

CFont* CDC::SelectObject(CFont* pFont)
{
    return pFont != nullptr ? static_cast<CFont*>(CGdiObject::FromHandle(Select(pFont->m_hObject))) : nullptr;
}

CBitmap* CDC::SelectObject(CBitmap* pBitmap)
{
    return pBitmap != nullptr ? static_cast<CBitmap*>(CGdiObject::FromHandle(Select(pBitmap->m_hObject))) : nullptr;
}

int CDC::SelectObject(CRgn* pRgn)
{
    return pRgn != nullptr ? SelectClipRgn(pRgn) : ERROR;
}

CGdiObject* CDC::SelectObject(CGdiObject* pObject)
{
    if (pObject == nullptr)
        return nullptr;
    if (pObject->m_hObject != nullptr && pObject->m_hObject->m_type == OBJ_REGION)
    {
        SelectClipRgn(static_cast<CRgn*>(pObject));
        return nullptr;
    }
    return CGdiObject::FromHandle(Select(pObject->m_hObject));
}

HGDIOBJ CDC::SelectObject(HGDIOBJ hObject)
{
    if (hObject != nullptr && hObject->m_type == OBJ_REGION)
    {
        CRgn tmp;
        tmp.m_hObject = hObject;
        int r = SelectClipRgn(&tmp);
        tmp.m_hObject = nullptr;
        return reinterpret_cast<HGDIOBJ>(static_cast<std::intptr_t>(r));
    }
    return Select(hObject);
}

CGdiObject* CDC::SelectStockObject(int nIndex)
{
    return CGdiObject::FromHandle(Select(::GetStockObject(nIndex)));
}

CPalette* CDC::SelectPalette(CPalette* pPalette, BOOL)
{
    return pPalette != nullptr ? static_cast<CPalette*>(CGdiObject::FromHandle(Select(pPalette->m_hObject))) : nullptr;
}

// Every device here shows true colour: realising maps nothing.
UINT CDC::RealizePalette()
{
    return 0;
}

CPen* CDC::GetCurrentPen() const
{
    return static_cast<CPen*>(CGdiObject::FromHandle(m_st.pen.Get()));
}
CBrush* CDC::GetCurrentBrush() const
{
    return static_cast<CBrush*>(CGdiObject::FromHandle(m_st.brush.Get()));
}
CFont* CDC::GetCurrentFont() const
{
    return static_cast<CFont*>(CGdiObject::FromHandle(m_st.font.Get()));
}
CBitmap* CDC::GetCurrentBitmap() const
{
    return static_cast<CBitmap*>(CGdiObject::FromHandle(m_st.bitmap.Get()));
}
CPalette* CDC::GetCurrentPalette() const
{
    return static_cast<CPalette*>(CGdiObject::FromHandle(m_st.palette.Get()));
}

int CDC::SetROP2(int nDrawMode)
{
    if (nDrawMode < R2_BLACK || nDrawMode > R2_WHITE)
        return 0;
    return std::exchange(m_st.rop2, nDrawMode);
}

int CDC::SetBkMode(int nBkMode)
{
    if (nBkMode != TRANSPARENT && nBkMode != OPAQUE)
        return 0;
    return std::exchange(m_st.bkMode, nBkMode);
}

COLORREF CDC::SetBkColor(COLORREF crColor)
{
    return std::exchange(m_st.bkColor, crColor & 0x00FFFFFF);
}
COLORREF CDC::SetTextColor(COLORREF crColor)
{
    return std::exchange(m_st.textColor, crColor & 0x00FFFFFF);
}
UINT CDC::SetTextAlign(UINT nFlags)
{
    return std::exchange(m_st.textAlign, nFlags);
}
int CDC::SetTextCharacterExtra(int nCharExtra)
{
    return std::exchange(m_st.textCharacterExtra, nCharExtra);
}

int CDC::SetPolyFillMode(int nPolyFillMode)
{
    if (nPolyFillMode != ALTERNATE && nPolyFillMode != WINDING)
        return 0;
    return std::exchange(m_st.polyFillMode, nPolyFillMode);
}

int CDC::SetStretchBltMode(int nStretchMode)
{
    if (nStretchMode < BLACKONWHITE || nStretchMode > HALFTONE)
        return 0;
    return std::exchange(m_st.stretchMode, nStretchMode);
}

int CDC::SetArcDirection(int nArcDirection)
{
    if (nArcDirection != AD_COUNTERCLOCKWISE && nArcDirection != AD_CLOCKWISE)
        return 0;
    return std::exchange(m_st.arcDirection, nArcDirection);
}

CPoint CDC::SetBrushOrg(int x, int y)
{
    return CPoint(std::exchange(m_st.brushOrg, POINT{x, y}));
}

// ---- mapping --------------------------------------------------------------

int CDC::SetMapMode(int nMapMode)
{
    if (nMapMode < MM_TEXT || nMapMode > MM_ANISOTROPIC)
        return 0;
    int old = std::exchange(m_st.mapMode, nMapMode);
    int hs = GetDeviceCaps(HORZSIZE), vs = GetDeviceCaps(VERTSIZE);
    int hr = GetDeviceCaps(HORZRES), vr = GetDeviceCaps(VERTRES);
    auto metric = [&](double unitsPerMm) {
        m_st.windowExt =
            SIZE{static_cast<LONG>(std::lround(hs * unitsPerMm)), static_cast<LONG>(std::lround(vs * unitsPerMm))};
        m_st.viewportExt = SIZE{hr, -vr};
    };
    switch (nMapMode)
    {
    case MM_TEXT:
        m_st.windowExt = m_st.viewportExt = SIZE{1, 1};
        break;
    case MM_LOMETRIC:
        metric(10);
        break;
    case MM_HIMETRIC:
        metric(100);
        break;
    case MM_LOENGLISH:
        metric(100 / 25.4);
        break;
    case MM_HIENGLISH:
        metric(1000 / 25.4);
        break;
    case MM_TWIPS:
        metric(1440 / 25.4);
        break;
    default:
        break; // isotropic and anisotropic keep the extents they find
    }
    if (m_st.windowExt.cx == 0 || m_st.windowExt.cy == 0)
        m_st.windowExt = m_st.viewportExt = SIZE{1, 1};
    return old;
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    return CPoint(std::exchange(m_st.windowOrg, POINT{x, y}));
}
CPoint CDC::OffsetWindowOrg(int nWidth, int nHeight)
{
    return SetWindowOrg(m_st.windowOrg.x + nWidth, m_st.windowOrg.y + nHeight);
}
CPoint CDC::SetViewportOrg(int x, int y)
{
    return CPoint(std::exchange(m_st.viewportOrg, POINT{x, y}));
}
CPoint CDC::OffsetViewportOrg(int nWidth, int nHeight)
{
    return SetViewportOrg(m_st.viewportOrg.x + nWidth, m_st.viewportOrg.y + nHeight);
}

namespace
{
// Isotropic mapping keeps units equal on both axes by narrowing the viewport.
void Isotropic(CDCState& st)
{
    double sx = std::abs(static_cast<double>(st.viewportExt.cx) / st.windowExt.cx);
    double sy = std::abs(static_cast<double>(st.viewportExt.cy) / st.windowExt.cy);
    if (sx > sy)
        st.viewportExt.cx =
            static_cast<LONG>((st.viewportExt.cx < 0 ? -1 : 1) * std::lround(std::abs(st.windowExt.cx) * sy));
    else if (sy > sx)
        st.viewportExt.cy =
            static_cast<LONG>((st.viewportExt.cy < 0 ? -1 : 1) * std::lround(std::abs(st.windowExt.cy) * sx));
}
} // namespace

CSize CDC::SetWindowExt(int cx, int cy)
{
    CSize old(m_st.windowExt);
    if (m_st.mapMode != MM_ISOTROPIC && m_st.mapMode != MM_ANISOTROPIC)
        return old;
    if (cx == 0 || cy == 0)
        return CSize();
    m_st.windowExt = SIZE{cx, cy};
    if (m_st.mapMode == MM_ISOTROPIC)
        Isotropic(m_st);
    return old;
}

CSize CDC::SetViewportExt(int cx, int cy)
{
    CSize old(m_st.viewportExt);
    if (m_st.mapMode != MM_ISOTROPIC && m_st.mapMode != MM_ANISOTROPIC)
        return old;
    if (cx == 0 || cy == 0)
        return CSize();
    m_st.viewportExt = SIZE{cx, cy};
    if (m_st.mapMode == MM_ISOTROPIC)
        Isotropic(m_st);
    return old;
}

CSize CDC::ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom)
{
    if (xDenom == 0 || yDenom == 0)
        return CSize();
    return SetWindowExt(m_st.windowExt.cx * xNum / xDenom, m_st.windowExt.cy * yNum / yDenom);
}

CSize CDC::ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom)
{
    if (xDenom == 0 || yDenom == 0)
        return CSize();
    return SetViewportExt(m_st.viewportExt.cx * xNum / xDenom, m_st.viewportExt.cy * yNum / yDenom);
}

void CDC::LPtoDP(LPPOINT lpPoints, int nCount) const
{
    for (int i = 0; i < nCount; ++i)
        lpPoints[i] = m_st.Map(lpPoints[i]);
}

void CDC::LPtoDP(LPRECT lpRect) const
{
    *lpRect =
        RECT{m_st.MapX(lpRect->left), m_st.MapY(lpRect->top), m_st.MapX(lpRect->right), m_st.MapY(lpRect->bottom)};
}

void CDC::LPtoDP(LPSIZE lpSize) const
{
    lpSize->cx = static_cast<LONG>(std::lround(lpSize->cx * m_st.ScaleX()));
    lpSize->cy = static_cast<LONG>(std::lround(lpSize->cy * m_st.ScaleY()));
}

void CDC::DPtoLP(LPPOINT lpPoints, int nCount) const
{
    for (int i = 0; i < nCount; ++i)
        lpPoints[i] = POINT{m_st.UnmapX(lpPoints[i].x), m_st.UnmapY(lpPoints[i].y)};
}

void CDC::DPtoLP(LPRECT lpRect) const
{
    *lpRect = RECT{m_st.UnmapX(lpRect->left), m_st.UnmapY(lpRect->top), m_st.UnmapX(lpRect->right),
                   m_st.UnmapY(lpRect->bottom)};
}

void CDC::DPtoLP(LPSIZE lpSize) const
{
    lpSize->cx = static_cast<LONG>(std::lround(lpSize->cx / m_st.ScaleX()));
    lpSize->cy = static_cast<LONG>(std::lround(lpSize->cy / m_st.ScaleY()));
}

CRegionData CDC::MapRegion(const CRegionData& rgn) const
{
    if (!m_st.IsScaled())
    {
        CRegionData r = rgn;
        r.Offset(m_st.viewportOrg.x - m_st.windowOrg.x, m_st.viewportOrg.y - m_st.windowOrg.y);
        return r;
    }
    std::vector<RECT> rects = rgn.Rects();
    for (RECT& rc : rects)
        rc = m_st.MapRect(rc);
    return CRegionData::FromRects(rects);
}

// ---- clipping -------------------------------------------------------------

CRegionData CDC::VisibleDeviceRegion() const
{
    if (!m_device)
        return CRegionData();
    CRect surf = m_device->SurfaceRect(m_st);
    return m_st.hasClip ? m_st.clip.Intersect(surf) : CRegionData(surf);
}

int CDC::SelectClipRgn(CRgn* pRgn)
{
    return SelectClipRgn(pRgn, RGN_COPY);
}

int CDC::SelectClipRgn(CRgn* pRgn, int nMode)
{
    if (!m_device)
        return ERROR;
    RegionObjectData* r = pRgn != nullptr ? RegionOf(pRgn->m_hObject) : nullptr;
    if (nMode == RGN_COPY)
    {
        if (r == nullptr)
        {
            m_st.hasClip = false;
            m_st.clip = CRegionData();
            return SIMPLEREGION;
        }
        m_st.clip = r->m_rgn;
        m_st.hasClip = true;
        return m_st.clip.Type();
    }
    if (r == nullptr || nMode < RGN_AND || nMode > RGN_DIFF)
        return ERROR;
    CRegionData base = m_st.hasClip ? m_st.clip : CRegionData(m_device->SurfaceRect(m_st));
    m_st.clip = CRegionData::Combine(base, r->m_rgn, nMode);
    m_st.hasClip = true;
    return m_st.clip.Type();
}

int CDC::IntersectClipRect(int x1, int y1, int x2, int y2)
{
    if (!m_device)
        return ERROR;
    RECT rc = m_st.MapRect(RECT{x1, y1, x2, y2});
    m_st.clip = m_st.hasClip ? m_st.clip.Intersect(rc) : CRegionData(rc);
    m_st.hasClip = true;
    return m_st.clip.Type();
}

int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2)
{
    if (!m_device)
        return ERROR;
    RECT rc = m_st.MapRect(RECT{x1, y1, x2, y2});
    CRegionData base = m_st.hasClip ? m_st.clip : CRegionData(m_device->SurfaceRect(m_st));
    m_st.clip = CRegionData::Combine(base, CRegionData(rc), RGN_DIFF);
    m_st.hasClip = true;
    return m_st.clip.Type();
}

int CDC::OffsetClipRgn(int x, int y)
{
    if (!m_device)
        return ERROR;
    if (!m_st.hasClip)
        return SIMPLEREGION;
    m_st.clip.Offset(static_cast<int>(std::lround(x * m_st.ScaleX())),
                     static_cast<int>(std::lround(y * m_st.ScaleY())));
    return m_st.clip.Type();
}

// ---- bounds ---------------------------------------------------------------

UINT CDC::SetBoundsRect(LPCRECT lpRectBounds, UINT flags)
{
    const UINT nOld = m_bBounds ? DCB_ENABLE : DCB_DISABLE;
    if (flags & DCB_RESET)
        m_bounds.SetRectEmpty();
    if ((flags & DCB_ACCUMULATE) && lpRectBounds != nullptr)
    {
        const RECT rc = m_st.MapRect(*lpRectBounds);
        m_bounds.UnionRect(&m_bounds, &rc);
    }
    if (flags & DCB_ENABLE)
        m_bBounds = true;
    else if (flags & DCB_DISABLE)
        m_bBounds = false;
    return nOld;
}

UINT CDC::GetBoundsRect(LPRECT lpRectBounds, UINT flags)
{
    const bool bEmpty = m_bounds.IsRectEmpty();
    if (lpRectBounds != nullptr)
    {
        CRect rc;
        if (!bEmpty)
        {
            rc = CRect(m_st.UnmapX(m_bounds.left), m_st.UnmapY(m_bounds.top), m_st.UnmapX(m_bounds.right),
                       m_st.UnmapY(m_bounds.bottom));
            rc.NormalizeRect();
        }
        *lpRectBounds = rc;
    }
    if (flags & DCB_RESET)
        m_bounds.SetRectEmpty();
    return bEmpty ? DCB_RESET : DCB_SET;
}

void CDC::AddVisibleBounds(const RECT& rcDevice, const CDCState& st)
{
    if (!m_device)
        return;
    CRect rc(rcDevice);
    rc.NormalizeRect();
    CRect visible = m_device->SurfaceRect(st);
    if (st.hasClip)
        visible.IntersectRect(&visible, &st.clip.Bounds());
    if (rc.IntersectRect(&rc, &visible))
        m_bounds.UnionRect(&m_bounds, &rc);
}

int CDC::GetClipBox(LPRECT lpRect) const
{
    if (!m_device || lpRect == nullptr)
        return ERROR;
    CRegionData vis = VisibleDeviceRegion();
    CRect b = vis.Bounds();
    RECT lr{m_st.UnmapX(b.left), m_st.UnmapY(b.top), m_st.UnmapX(b.right), m_st.UnmapY(b.bottom)};
    CRect n(lr);
    n.NormalizeRect();
    *lpRect = n;
    return vis.Type();
}

int CDC::GetClipRgn(CRgn* pRgn) const
{
    RegionObjectData* r = pRgn != nullptr ? RegionOf(pRgn->m_hObject) : nullptr;
    if (r == nullptr || !m_device)
        return -1;
    if (!m_st.hasClip)
        return 0;
    r->m_rgn = m_st.clip;
    return 1;
}

BOOL CDC::PtVisible(int x, int y) const
{
    POINT p = m_st.Map(POINT{x, y});
    return VisibleDeviceRegion().Contains(p.x, p.y);
}

BOOL CDC::RectVisible(LPCRECT lpRect) const
{
    if (lpRect == nullptr)
        return FALSE;
    return VisibleDeviceRegion().Intersects(m_st.MapRect(*lpRect));
}

// ---- device ---------------------------------------------------------------

int CDC::GetDeviceCaps(int nIndex) const
{
    return m_device ? m_device->GetDeviceCaps(nIndex, m_st) : 0;
}

COLORREF CDC::GetNearestColor(COLORREF crColor) const
{
    return m_device ? m_device->GetNearestColor(crColor, m_st) : CLR_INVALID;
}

// ---- shapes ---------------------------------------------------------------

int CDC::DevicePenWidth() const
{
    const PenData* p = PenOf(m_st.pen.Get());
    if (p == nullptr)
        return 1;
    if (!p->IsGeometric() && p->m_width <= 1)
        return 1;
    return std::max(1, m_st.MapWidth(p->m_width));
}

void CDC::DrawDeviceShape(CDeviceShape& shape)
{
    shape.penWidth = DevicePenWidth();
    if (m_bBounds)
    {
        CRect rc(shape.box);
        for (const POINT& p : shape.points)
        {
            const CRect dot(p.x, p.y, p.x + 1, p.y + 1);
            rc.UnionRect(&rc, &dot);
        }
        // Mitred joins of a wide pen reach five pen widths past a corner.
        const int nReach = 5 * shape.penWidth + 2;
        rc.InflateRect(nReach, nReach);
        AddBounds(rc);
    }
    m_device->DrawShape(shape, m_st);
}

CPoint CDC::MoveTo(int x, int y)
{
    return CPoint(std::exchange(m_st.curPos, POINT{x, y}));
}

BOOL CDC::LineTo(int x, int y)
{
    if (!m_device)
        return FALSE;
    CDeviceShape s;
    s.points = {m_st.Map(m_st.curPos), m_st.Map(POINT{x, y})};
    DrawDeviceShape(s);
    m_st.curPos = POINT{x, y};
    return TRUE;
}

BOOL CDC::Polyline(const POINT* lpPoints, int nCount)
{
    if (!m_device || lpPoints == nullptr || nCount < 2)
        return FALSE;
    CDeviceShape s;
    for (int i = 0; i < nCount; ++i)
        s.points.push_back(m_st.Map(lpPoints[i]));
    DrawDeviceShape(s);
    return TRUE;
}

BOOL CDC::PolylineTo(const POINT* lpPoints, int nCount)
{
    if (!m_device || lpPoints == nullptr || nCount < 1)
        return FALSE;
    CDeviceShape s;
    s.points.push_back(m_st.Map(m_st.curPos));
    for (int i = 0; i < nCount; ++i)
        s.points.push_back(m_st.Map(lpPoints[i]));
    DrawDeviceShape(s);
    m_st.curPos = lpPoints[nCount - 1];
    return TRUE;
}

BOOL CDC::PolyPolyline(const POINT* lpPoints, const DWORD* lpPolyPoints, int nCount)
{
    if (!m_device || lpPoints == nullptr || lpPolyPoints == nullptr || nCount < 1)
        return FALSE;
    for (int i = 0; i < nCount; ++i)
    {
        if (lpPolyPoints[i] >= 2)
            Polyline(lpPoints, static_cast<int>(lpPolyPoints[i]));
        lpPoints += lpPolyPoints[i];
    }
    return TRUE;
}

BOOL CDC::Polygon(const POINT* lpPoints, int nCount)
{
    if (!m_device || lpPoints == nullptr || nCount < 2)
        return FALSE;
    CDeviceShape s;
    s.kind = CDeviceShape::Polygon;
    for (int i = 0; i < nCount; ++i)
        s.points.push_back(m_st.Map(lpPoints[i]));
    s.counts = {nCount};
    DrawDeviceShape(s);
    return TRUE;
}

BOOL CDC::PolyPolygon(const POINT* lpPoints, const INT* lpPolyCounts, int nCount)
{
    if (!m_device || lpPoints == nullptr || lpPolyCounts == nullptr || nCount < 1)
        return FALSE;
    CDeviceShape s;
    s.kind = CDeviceShape::Polygon;
    int total = 0;
    for (int i = 0; i < nCount; ++i)
    {
        if (lpPolyCounts[i] < 2)
            return FALSE;
        total += lpPolyCounts[i];
        s.counts.push_back(lpPolyCounts[i]);
    }
    for (int i = 0; i < total; ++i)
        s.points.push_back(m_st.Map(lpPoints[i]));
    DrawDeviceShape(s);
    return TRUE;
}

BOOL CDC::PolyBezier(const POINT* lpPoints, int nCount)
{
    if (!m_device || lpPoints == nullptr || nCount < 4 || nCount % 3 != 1)
        return FALSE;
    CDeviceShape s;
    s.kind = CDeviceShape::PolyBezier;
    for (int i = 0; i < nCount; ++i)
        s.points.push_back(m_st.Map(lpPoints[i]));
    DrawDeviceShape(s);
    return TRUE;
}

BOOL CDC::PolyBezierTo(const POINT* lpPoints, int nCount)
{
    if (!m_device || lpPoints == nullptr || nCount < 3 || nCount % 3 != 0)
        return FALSE;
    std::vector<POINT> pts{m_st.curPos};
    pts.insert(pts.end(), lpPoints, lpPoints + nCount);
    BOOL r = PolyBezier(pts.data(), static_cast<int>(pts.size()));
    m_st.curPos = lpPoints[nCount - 1];
    return r;
}

BOOL CDC::Rectangle(int x1, int y1, int x2, int y2)
{
    if (!m_device)
        return FALSE;
    CDeviceShape s;
    s.kind = CDeviceShape::Rectangle;
    s.box = m_st.MapRect(RECT{x1, y1, x2, y2});
    if (s.box.right > s.box.left && s.box.bottom > s.box.top)
        DrawDeviceShape(s);
    return TRUE;
}

BOOL CDC::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3)
{
    if (!m_device)
        return FALSE;
    CDeviceShape s;
    s.kind = CDeviceShape::RoundRect;
    s.box = m_st.MapRect(RECT{x1, y1, x2, y2});
    s.corner = SIZE{m_st.MapWidth(x3), m_st.MapHeight(y3)};
    if (s.box.right > s.box.left && s.box.bottom > s.box.top)
        DrawDeviceShape(s);
    return TRUE;
}

BOOL CDC::Ellipse(int x1, int y1, int x2, int y2)
{
    if (!m_device)
        return FALSE;
    CDeviceShape s;
    s.kind = CDeviceShape::Ellipse;
    s.box = m_st.MapRect(RECT{x1, y1, x2, y2});
    if (s.box.right > s.box.left && s.box.bottom > s.box.top)
        DrawDeviceShape(s);
    return TRUE;
}

namespace
{
CDeviceShape ArcShape(const CDCState& st, CDeviceShape::Kind kind, int x1, int y1, int x2, int y2, int x3, int y3,
                      int x4, int y4)
{
    CDeviceShape s;
    s.kind = kind;
    s.box = st.MapRect(RECT{x1, y1, x2, y2});
    s.start = st.Map(POINT{x3, y3});
    s.end = st.Map(POINT{x4, y4});
    s.clockwise = (st.arcDirection == AD_CLOCKWISE) != st.Mirrors();
    return s;
}
} // namespace

BOOL CDC::DrawArcShape(int kind, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    if (!m_device)
        return FALSE;
    CDeviceShape s = ArcShape(m_st, static_cast<CDeviceShape::Kind>(kind), x1, y1, x2, y2, x3, y3, x4, y4);
    if (s.box.right > s.box.left && s.box.bottom > s.box.top)
        DrawDeviceShape(s);
    return TRUE;
}

BOOL CDC::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    return DrawArcShape(CDeviceShape::Arc, x1, y1, x2, y2, x3, y3, x4, y4);
}

BOOL CDC::Arc(LPCRECT r, POINT a, POINT b)
{
    return Arc(r->left, r->top, r->right, r->bottom, a.x, a.y, b.x, b.y);
}

BOOL CDC::ArcTo(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    if (!m_device)
        return FALSE;
    CDeviceShape s = ArcShape(m_st, CDeviceShape::Arc, x1, y1, x2, y2, x3, y3, x4, y4);
    QPointF a = Rasterizer::EllipsePointOnRadial(s.box, s.start);
    QPointF b = Rasterizer::EllipsePointOnRadial(s.box, s.end);
    POINT pa{static_cast<LONG>(std::floor(a.x())), static_cast<LONG>(std::floor(a.y()))};
    POINT pb{static_cast<LONG>(std::floor(b.x())), static_cast<LONG>(std::floor(b.y()))};
    CDeviceShape line;
    line.points = {m_st.Map(m_st.curPos), pa};
    DrawDeviceShape(line);
    if (s.box.right > s.box.left && s.box.bottom > s.box.top)
        DrawDeviceShape(s);
    m_st.curPos = POINT{m_st.UnmapX(pb.x), m_st.UnmapY(pb.y)};
    return TRUE;
}

BOOL CDC::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    return DrawArcShape(CDeviceShape::Pie, x1, y1, x2, y2, x3, y3, x4, y4);
}

BOOL CDC::Pie(LPCRECT r, POINT a, POINT b)
{
    return Pie(r->left, r->top, r->right, r->bottom, a.x, a.y, b.x, b.y);
}

BOOL CDC::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    return DrawArcShape(CDeviceShape::Chord, x1, y1, x2, y2, x3, y3, x4, y4);
}

BOOL CDC::Chord(LPCRECT r, POINT a, POINT b)
{
    return Chord(r->left, r->top, r->right, r->bottom, a.x, a.y, b.x, b.y);
}

// ---- areas ----------------------------------------------------------------

void CDC::FillDeviceRegion(const CRegionData& rgn, HBRUSH hBrush, int rop2)
{
    if (m_device && hBrush != nullptr)
    {
        AddBounds(rgn.Bounds());
        m_device->FillRegion(rgn, hBrush, rop2, m_st);
    }
}

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush)
{
    if (lpRect == nullptr || pBrush == nullptr)
        return;
    FillDeviceRegion(CRegionData(m_st.MapRect(*lpRect)), pBrush->m_hObject, 0);
}

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr)
{
    SetBkColor(clr);
    ExtTextOut(0, 0, ETO_OPAQUE, lpRect, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    RECT rc{x, y, x + cx, y + cy};
    FillSolidRect(&rc, clr);
}

void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush)
{
    if (lpRect == nullptr || pBrush == nullptr)
        return;
    CRect r(lpRect);
    r.NormalizeRect();
    CRegionData outer(m_st.MapRect(r));
    CRegionData inner(m_st.MapRect(RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}));
    FillDeviceRegion(CRegionData::Combine(outer, inner, RGN_DIFF), pBrush->m_hObject, 0);
}

void CDC::InvertRect(LPCRECT lpRect)
{
    if (lpRect != nullptr && m_device)
    {
        AddBounds(m_st.MapRect(*lpRect));
        m_device->InvertRegion(CRegionData(m_st.MapRect(*lpRect)), m_st);
    }
}

void CDC::DrawFocusRect(LPCRECT lpRect)
{
    if (lpRect == nullptr || !m_device)
        return;
    RECT b = m_st.MapRect(*lpRect);
    if (b.right <= b.left || b.bottom <= b.top)
        return;
    // Every other pixel of the frame, inverted: drawing it twice removes it.
    std::vector<CRegionData::Span> spans;
    auto dot = [&](int x, int y) {
        if (((x + y) & 1) == 0)
            spans.push_back(CRegionData::Span{y, x, x + 1});
    };
    for (int x = b.left; x < b.right; ++x)
    {
        dot(x, b.top);
        if (b.bottom - 1 > b.top)
            dot(x, b.bottom - 1);
    }
    for (int y = b.top + 1; y < b.bottom - 1; ++y)
    {
        dot(b.left, y);
        if (b.right - 1 > b.left)
            dot(b.right - 1, y);
    }
    AddBounds(b);
    m_device->InvertRegion(CRegionData::FromSpans(std::move(spans)), m_st);
}

void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    Draw3dRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, clrTopLeft,
               clrBottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
    FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
    FillSolidRect(x + cx - 1, y, 1, cy, clrBottomRight);
    FillSolidRect(x, y + cy - 1, cx, 1, clrBottomRight);
}

BOOL CDC::DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags)
{
    if (lpRect == nullptr || !m_device)
        return FALSE;
    CRect r(lpRect);
    auto ring = [&](COLORREF tl, COLORREF br) {
        if (r.IsRectEmpty())
            return;
        CBrush btl(tl), bbr(br);
        if (nFlags & BF_TOP)
        {
            RECT t{r.left, r.top, r.right - 1, r.top + 1};
            FillRect(&t, &btl);
        }
        if (nFlags & BF_LEFT)
        {
            RECT t{r.left, r.top, r.left + 1, r.bottom - 1};
            FillRect(&t, &btl);
        }
        if (nFlags & BF_BOTTOM)
        {
            RECT t{r.left, r.bottom - 1, r.right, r.bottom};
            FillRect(&t, &bbr);
        }
        if (nFlags & BF_RIGHT)
        {
            RECT t{r.right - 1, r.top, r.right, r.bottom};
            FillRect(&t, &bbr);
        }
        r.DeflateRect((nFlags & BF_LEFT) ? 1 : 0, (nFlags & BF_TOP) ? 1 : 0, (nFlags & BF_RIGHT) ? 1 : 0,
                      (nFlags & BF_BOTTOM) ? 1 : 0);
    };
    UINT outer = nEdge & BDR_OUTER, inner = nEdge & BDR_INNER;
    if (nFlags & BF_MONO)
    {
        if (outer)
            ring(GetSysColor(6), GetSysColor(6));
        if (inner)
            ring(GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOW));
    }
    else if (nFlags & BF_FLAT)
    {
        if (outer)
            ring(GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
        if (inner)
            ring(GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNFACE));
    }
    else
    {
        if (outer == BDR_RAISEDOUTER)
            ring(GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW));
        else if (outer == BDR_SUNKENOUTER)
            ring(GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        if (inner == BDR_RAISEDINNER)
            ring(GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
        else if (inner == BDR_SUNKENINNER)
            ring(GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
    }
    if ((nFlags & BF_MIDDLE) && !r.IsRectEmpty())
    {
        CBrush face(GetSysColor((nFlags & BF_MONO) ? COLOR_WINDOW : COLOR_BTNFACE));
        FillRect(&r, &face);
    }
    if (nFlags & BF_ADJUST)
        *lpRect = r;
    return TRUE;
}

BOOL CDC::FillRgn(CRgn* pRgn, CBrush* pBrush)
{
    if (pRgn == nullptr || pBrush == nullptr || RegionOf(pRgn->m_hObject) == nullptr || !m_device)
        return FALSE;
    FillDeviceRegion(MapRegion(pRgn->Data()), pBrush->m_hObject, 0);
    return TRUE;
}

BOOL CDC::FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight)
{
    if (pRgn == nullptr || pBrush == nullptr || RegionOf(pRgn->m_hObject) == nullptr || !m_device)
        return FALSE;
    CRegionData r = MapRegion(pRgn->Data());
    int w = std::max(1, m_st.MapWidth(nWidth)), h = std::max(1, m_st.MapHeight(nHeight));
    // Erode the region pixel by pixel; what the erosion takes away is the frame.
    CRegionData inner = r;
    for (int i = 0; i < w; ++i)
    {
        CRegionData a = inner, b = inner;
        a.Offset(1, 0);
        b.Offset(-1, 0);
        inner = inner.Intersect(a).Intersect(b);
    }
    for (int i = 0; i < h; ++i)
    {
        CRegionData a = inner, b = inner;
        a.Offset(0, 1);
        b.Offset(0, -1);
        inner = inner.Intersect(a).Intersect(b);
    }
    FillDeviceRegion(CRegionData::Combine(r, inner, RGN_DIFF), pBrush->m_hObject, 0);
    return TRUE;
}

BOOL CDC::InvertRgn(CRgn* pRgn)
{
    if (pRgn == nullptr || RegionOf(pRgn->m_hObject) == nullptr || !m_device)
        return FALSE;
    const CRegionData rgn = MapRegion(pRgn->Data());
    AddBounds(rgn.Bounds());
    m_device->InvertRegion(rgn, m_st);
    return TRUE;
}

BOOL CDC::PaintRgn(CRgn* pRgn)
{
    if (pRgn == nullptr || RegionOf(pRgn->m_hObject) == nullptr || !m_device)
        return FALSE;
    FillDeviceRegion(MapRegion(pRgn->Data()), m_st.brush.Get(), m_st.rop2);
    return TRUE;
}

// ---- pixels and blits -----------------------------------------------------

BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop)
{
    if (!m_device)
        return FALSE;
    const RECT rc = m_st.MapRect(RECT{x, y, x + nWidth, y + nHeight});
    AddBounds(rc);
    m_device->PatBlt(rc, dwRop, m_st);
    return TRUE;
}

CBltSource CDC::SourceOf(CDC* pSrcDC)
{
    CBltSource s;
    if (pSrcDC == nullptr)
        return s;
    // Read only: not added to the source's bounds.
    s.image = pSrcDC->m_device ? pSrcDC->m_device->Pixels(pSrcDC->m_st) : nullptr;
    s.mono = pSrcDC->IsMonochromeSurface();
    s.bkColor = pSrcDC->GetBkColor();
    return s;
}

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
{
    return StretchBlt(x, y, nWidth, nHeight, pSrcDC, xSrc, ySrc, nWidth, nHeight, dwRop);
}

BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                     int nSrcHeight, DWORD dwRop)
{
    if (!m_device)
        return FALSE;
    bool usesSource = RasterOps::Rop3UsesSource(dwRop);
    if (usesSource && (pSrcDC == nullptr || !pSrcDC->m_device))
        return FALSE;
    POINT d0 = m_st.Map(POINT{x, y}), d1 = m_st.Map(POINT{x + nWidth, y + nHeight});
    CBltSource src;
    POINT s0{0, 0}, s1{0, 0};
    if (usesSource)
    {
        src = SourceOf(pSrcDC);
        s0 = pSrcDC->m_st.Map(POINT{xSrc, ySrc});
        s1 = pSrcDC->m_st.Map(POINT{xSrc + nSrcWidth, ySrc + nSrcHeight});
        if (src.image == nullptr)
            return FALSE;
    }
    else
        s1 = POINT{1, 1};
    AddBounds(RECT{std::min(d0.x, d1.x), std::min(d0.y, d1.y), std::max(d0.x, d1.x) + 1, std::max(d0.y, d1.y) + 1});
    m_device->StretchBlt(d0.x, d0.y, d1.x - d0.x, d1.y - d0.y, src, s0.x, s0.y, s1.x - s0.x, s1.y - s0.y, dwRop, m_st);
    return TRUE;
}

namespace
{
bool DecodeDib(const CDCState& st, const void* bits, const BITMAPINFO* lpbmi, UINT usage, QImage& img)
{
    const PALETTEENTRY* pal = nullptr;
    int count = 0;
    if (PaletteData* p = PaletteOf(st.palette.Get()))
    {
        pal = p->m_entries.data();
        count = static_cast<int>(p->m_entries.size());
    }
    return Dib::ToImage(lpbmi, bits, SIZE_MAX, img, usage, pal, count);
}
} // namespace

namespace
{

// The pixel of each target pixel from..to of a stretch of src pixels (from
// srcAt) over the target's ext pixels from at (a negative ext mirrors), as
// the raster device takes them: each target pixel's centre.
std::vector<int> SourceIndices(int at, int ext, int from, int to, int srcAt, int src)
{
    const int n = std::abs(ext), start = ext < 0 ? at + ext + 1 : at;
    std::vector<int> out;
    out.reserve(static_cast<size_t>(to - from));
    for (int p = from; p < to; ++p)
    {
        const int k = ext < 0 ? n - 1 - (p - start) : p - start;
        out.push_back(srcAt + static_cast<int>((2LL * k + 1) * src / (2LL * n)));
    }
    return out;
}

// StretchDIBits onto pixels from the DIB's pixels that land there (d0, d1:
// the target's corners in device units, top: the first source row counted
// from the top); false when the copy is not one it makes (the caller copies
// from the whole picture then).
bool StretchDIBitsSampled(CDrawDevice& device, const CDCState& st, POINT d0, POINT d1, int xSrc, int top, int nSrcWidth,
                          int nSrcHeight, const void* lpBits, const BITMAPINFO* lpbmi, UINT iUsage, DWORD dwRop)
{
    const int w = d1.x - d0.x, h = d1.y - d0.y;
    if (device.Pixels(st) == nullptr || !RasterOps::Rop3UsesSource(dwRop) || w == 0 || h == 0 || nSrcWidth <= 0 ||
        nSrcHeight <= 0)
        return false;
    // Shrinking in these modes mixes source pixels rather than taking one.
    const bool shrinks = nSrcWidth > std::abs(w) || nSrcHeight > std::abs(h);
    if (shrinks && (st.stretchMode == BLACKONWHITE || st.stretchMode == WHITEONBLACK))
        return false;
    Dib::Info info;
    if (lpBits == nullptr || !Dib::ReadInfo(lpbmi, SIZE_MAX, info) || !Dib::RunLengthFits(info, SIZE_MAX) || xSrc < 0 ||
        top < 0 || nSrcWidth > info.width - xSrc || nSrcHeight > info.height - top)
        return false;
    CRect dst(w < 0 ? d0.x + w + 1 : d0.x, h < 0 ? d0.y + h + 1 : d0.y, w < 0 ? d0.x + 1 : d0.x + w,
              h < 0 ? d0.y + 1 : d0.y + h);
    CRect visible = device.SurfaceRect(st);
    if (st.hasClip)
        visible.IntersectRect(&visible, &st.clip.Bounds());
    if (!visible.IntersectRect(&visible, &dst))
        return true;
    const PALETTEENTRY* pal = nullptr;
    int count = 0;
    if (PaletteData* p = PaletteOf(st.palette.Get()))
    {
        pal = p->m_entries.data();
        count = static_cast<int>(p->m_entries.size());
    }
    QImage img;
    if (!Dib::ToImageSampled(
            lpbmi, lpBits, SIZE_MAX, SourceIndices(d0.x, w, visible.left, visible.right, xSrc, nSrcWidth),
            SourceIndices(d0.y, h, visible.top, visible.bottom, top, nSrcHeight), img, iUsage, pal, count))
        return false;
    CBltSource src;
    src.image = &img;
    device.StretchBlt(visible.left, visible.top, visible.Width(), visible.Height(), src, 0, 0, visible.Width(),
                      visible.Height(), dwRop, st);
    return true;
}

} // namespace

int CDC::StretchDIBits(int x, int y, int nWidth, int nHeight, int xSrc, int ySrc, int nSrcWidth, int nSrcHeight,
                       const void* lpBits, const BITMAPINFO* lpbmi, UINT iUsage, DWORD dwRop)
{
    if (!m_device || lpbmi == nullptr)
        return 0;
    Dib::Info info;
    if (!Dib::ReadInfo(lpbmi, SIZE_MAX, info))
        return 0;
    // Rows of a bottom-up DIB are counted from its bottom.
    int top = info.topDown ? ySrc : info.height - ySrc - nSrcHeight;
    POINT d0 = m_st.Map(POINT{x, y}), d1 = m_st.Map(POINT{x + nWidth, y + nHeight});
    AddBounds(RECT{std::min(d0.x, d1.x), std::min(d0.y, d1.y), std::max(d0.x, d1.x) + 1, std::max(d0.y, d1.y) + 1});
    // On pixels, only the picture's pixels that land are decoded: a large
    // picture drawn small, or mostly outside the clip, costs what it shows.
    if (StretchDIBitsSampled(*m_device, m_st, d0, d1, xSrc, top, nSrcWidth, nSrcHeight, lpBits, lpbmi, iUsage, dwRop))
        return info.height;
    QImage img;
    if (!DecodeDib(m_st, lpBits, lpbmi, iUsage, img))
        return 0;
    int sy = top, sh = nSrcHeight;
    if (nSrcHeight < 0)
    {
        sy = info.topDown ? ySrc : info.height - ySrc;
        sh = nSrcHeight;
    }
    CBltSource src;
    src.image = &img;
    m_device->StretchBlt(d0.x, d0.y, d1.x - d0.x, d1.y - d0.y, src, xSrc, sy, nSrcWidth, sh, dwRop, m_st);
    return info.height;
}

int CDC::SetDIBitsToDevice(int x, int y, DWORD dwWidth, DWORD dwHeight, int xSrc, int ySrc, UINT uStartScan,
                           UINT cScanLines, const void* lpBits, const BITMAPINFO* lpbmi, UINT fuColorUse)
{
    if (!m_device || lpbmi == nullptr || cScanLines == 0)
        return 0;
    Dib::Info info;
    if (!Dib::ReadInfo(lpbmi, SIZE_MAX, info) || info.headerSize == 12)
        return 0;
    // Decode just the scan lines given.
    int lines = static_cast<int>(std::min<UINT>(cScanLines, static_cast<UINT>(info.height)));
    std::vector<BYTE> hdr(static_cast<size_t>(info.headerSize + info.tableBytes));
    std::memcpy(hdr.data(), lpbmi, hdr.size());
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(hdr.data());
    h->biHeight = info.topDown ? -lines : lines;
    QImage img;
    if (!DecodeDib(m_st, lpBits, reinterpret_cast<const BITMAPINFO*>(hdr.data()), fuColorUse, img))
        return 0;
    int w = static_cast<int>(dwWidth), hgt = static_cast<int>(dwHeight);
    int sy = info.topDown ? ySrc - static_cast<int>(uStartScan) : lines - (ySrc + hgt - static_cast<int>(uStartScan));
    POINT d = m_st.Map(POINT{x, y});
    CBltSource src;
    src.image = &img;
    AddBounds(RECT{d.x, d.y, d.x + w, d.y + hgt});
    m_device->StretchBlt(d.x, d.y, w, hgt, src, xSrc, sy, w, hgt, SRCCOPY, m_st);
    return lines;
}

COLORREF CDC::GetPixel(int x, int y) const
{
    if (!m_device)
        return CLR_INVALID;
    POINT p = m_st.Map(POINT{x, y});
    return m_device->GetPixel(p.x, p.y, m_st);
}

COLORREF CDC::SetPixel(int x, int y, COLORREF crColor)
{
    if (!m_device)
        return CLR_INVALID;
    POINT p = m_st.Map(POINT{x, y});
    AddBounds(RECT{p.x, p.y, p.x + 1, p.y + 1});
    return m_device->SetPixel(p.x, p.y, crColor, m_st);
}

BOOL CDC::DrawState(CPoint pt, CSize size, CBitmap* pBitmap, UINT nFlags, CBrush* pBrush)
{
    BitmapData* b = pBitmap != nullptr ? BitmapOf(pBitmap->m_hObject) : nullptr;
    if (b == nullptr || !m_device)
        return FALSE;
    int w = size.cx > 0 ? size.cx : b->m_image.width(), h = size.cy > 0 ? size.cy : b->m_image.height();
    CDC mem;
    mem.CreateCompatibleDC(this);
    CBitmap* old = mem.SelectObject(pBitmap);
    if ((nFlags & (DSS_DISABLED | DSS_MONO)) == 0)
    {
        BitBlt(pt.x, pt.y, w, h, &mem, 0, 0, SRCCOPY);
        mem.SelectObject(old);
        return TRUE;
    }
    // The dark pixels of the picture as a mask, drawn in flat colours.
    CRegionData ink;
    {
        std::vector<CRegionData::Span> spans;
        for (int yy = 0; yy < std::min(h, b->m_image.height()); ++yy)
        {
            auto* row = reinterpret_cast<const std::uint32_t*>(b->m_image.constScanLine(yy));
            for (int xx = 0; xx < std::min(w, b->m_image.width()); ++xx)
            {
                std::uint32_t p = row[xx];
                if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 384)
                    spans.push_back(CRegionData::Span{yy, xx, xx + 1});
            }
        }
        ink = CRegionData::FromSpans(std::move(spans));
    }
    mem.SelectObject(old);
    auto paint = [&](int dx, int dy, HBRUSH hBrush) {
        CRegionData r = ink;
        r.Offset(pt.x + dx, pt.y + dy);
        FillDeviceRegion(MapRegion(r), hBrush, 0);
    };
    if (nFlags & DSS_DISABLED)
    {
        paint(1, 1, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
        paint(0, 0, GetSysColorBrush(COLOR_BTNSHADOW));
    }
    else
        paint(0, 0, pBrush != nullptr ? pBrush->m_hObject : m_st.brush.Get());
    return TRUE;
}

int CDC::Escape(int nEscape, int nCount, LPCSTR lpszInData, LPVOID lpOutData)
{
    const bool bPage = m_device && m_device->GetDeviceCaps(PHYSICALWIDTH, m_st) > 0;
    if (nEscape == QUERYESCSUPPORT)
    {
        int nAsked = 0;
        if (lpszInData == nullptr || nCount < static_cast<int>(sizeof nAsked))
            return 0;
        std::memcpy(&nAsked, lpszInData, sizeof nAsked);
        return nAsked == GETPRINTINGOFFSET && bPage ? 1 : 0;
    }
    if (nEscape == GETPRINTINGOFFSET && bPage && lpOutData != nullptr)
    {
        const POINT offset{m_device->GetDeviceCaps(PHYSICALOFFSETX, m_st),
                           m_device->GetDeviceCaps(PHYSICALOFFSETY, m_st)};
        std::memcpy(lpOutData, &offset, sizeof offset);
        return 1;
    }
    return 0;
}

int StartDoc(HDC hdc, LPCSTR)
{
    auto* pPage = hdc != nullptr ? dynamic_cast<CPainterDevice*>(hdc->GetDevice()) : nullptr;
    return pPage != nullptr && pPage->StartDoc() ? 1 : SP_ERROR;
}

int StartPage(HDC hdc)
{
    // The context keeps its state across sheets, as on the platform's
    // later systems.
    auto* pPage = hdc != nullptr ? dynamic_cast<CPainterDevice*>(hdc->GetDevice()) : nullptr;
    return pPage != nullptr && pPage->StartPage() ? 1 : SP_ERROR;
}

int EndPage(HDC hdc)
{
    auto* pPage = hdc != nullptr ? dynamic_cast<CPainterDevice*>(hdc->GetDevice()) : nullptr;
    return pPage != nullptr && pPage->EndPage() ? 1 : SP_ERROR;
}

int EndDoc(HDC hdc)
{
    auto* pPage = hdc != nullptr ? dynamic_cast<CPainterDevice*>(hdc->GetDevice()) : nullptr;
    if (pPage == nullptr)
        return SP_ERROR;
    pPage->Flush();
    return 1;
}

int AbortDoc(HDC hdc)
{
    return EndDoc(hdc);
}

// ---- handle functions -----------------------------------------------------

int GetDeviceCaps(HDC hdc, int nIndex)
{
    return hdc != nullptr ? hdc->GetDeviceCaps(nIndex) : 0;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ hObject)
{
    return hdc != nullptr ? hdc->SelectObject(hObject) : nullptr;
}

int StretchDIBits(HDC hdc, int x, int y, int nWidth, int nHeight, int xSrc, int ySrc, int nSrcWidth, int nSrcHeight,
                  const void* lpBits, const BITMAPINFO* lpbmi, UINT iUsage, DWORD dwRop)
{
    return hdc != nullptr ? hdc->StretchDIBits(x, y, nWidth, nHeight, xSrc, ySrc, nSrcWidth, nSrcHeight, lpBits, lpbmi,
                                               iUsage, dwRop)
                          : 0;
}

int SetDIBitsToDevice(HDC hdc, int x, int y, DWORD dwWidth, DWORD dwHeight, int xSrc, int ySrc, UINT uStartScan,
                      UINT cScanLines, const void* lpBits, const BITMAPINFO* lpbmi, UINT fuColorUse)
{
    return hdc != nullptr ? hdc->SetDIBitsToDevice(x, y, dwWidth, dwHeight, xSrc, ySrc, uStartScan, cScanLines, lpBits,
                                                   lpbmi, fuColorUse)
                          : 0;
}

int GetDIBits(HDC, HBITMAP hbm, UINT uStartScan, UINT cScanLines, LPVOID lpvBits, BITMAPINFO* lpbmi, UINT)
{
    BitmapData* b = BitmapOf(hbm);
    if (b == nullptr || lpbmi == nullptr)
        return 0;
    BITMAPINFOHEADER& h = lpbmi->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER))
        return 0;
    int width = b->m_image.width(), height = b->m_image.height();
    if (lpvBits == nullptr && h.biBitCount == 0)
    {
        Dib::FillHeader(h, width, height, b->m_bMono ? 1 : 32);
        return 1;
    }
    int bits = h.biBitCount;
    if (Dib::GetPaletteSize(bits) == 0 && bits != 16 && bits != 24 && bits != 32)
        return 0;
    bool topDown = h.biHeight < 0;
    h.biWidth = width;
    h.biHeight = topDown ? -height : height;
    h.biPlanes = 1;
    if (h.biCompression != BI_BITFIELDS)
        h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(Dib::Stride(width, bits) * height);
    if (lpvBits == nullptr)
    {
        // Only the header and colour table are asked for.
        std::vector<BYTE> row(static_cast<size_t>(Dib::Stride(width, bits)));
        Dib::FromImage(b->m_image, b->m_bMono, lpbmi, row.data(), 0, 1);
        return 1;
    }
    return Dib::FromImage(b->m_image, b->m_bMono, lpbmi, lpvBits, uStartScan, cScanLines);
}

int SetDIBits(HDC, HBITMAP hbm, UINT uStartScan, UINT cScanLines, const void* lpvBits, const BITMAPINFO* lpbmi,
              UINT fuColorUse)
{
    BitmapData* b = BitmapOf(hbm);
    Dib::Info info;
    if (b == nullptr || lpvBits == nullptr || !Dib::ReadInfo(lpbmi, SIZE_MAX, info) || info.headerSize == 12)
        return 0;
    int lines = static_cast<int>(std::min<UINT>(cScanLines, static_cast<UINT>(info.height)));
    if (lines <= 0)
        return 0;
    std::vector<BYTE> hdr(static_cast<size_t>(info.headerSize + info.tableBytes));
    std::memcpy(hdr.data(), lpbmi, hdr.size());
    reinterpret_cast<BITMAPINFOHEADER*>(hdr.data())->biHeight = info.topDown ? -lines : lines;
    QImage img;
    if (!Dib::ToImage(hdr.data(), lpvBits, SIZE_MAX, img, fuColorUse))
        return 0;
    QImage& dst = b->m_image;
    int done = 0;
    for (int i = 0; i < lines; ++i)
    {
        int scan = static_cast<int>(uStartScan) + i;
        int dy = info.topDown ? scan : info.height - 1 - scan;
        int sy = info.topDown ? i : lines - 1 - i;
        if (dy < 0 || dy >= dst.height())
            continue;
        auto* d = reinterpret_cast<std::uint32_t*>(dst.scanLine(dy));
        auto* s = reinterpret_cast<const std::uint32_t*>(img.constScanLine(sy));
        for (int x = 0; x < std::min(dst.width(), img.width()); ++x)
        {
            std::uint32_t p = s[x];
            if (b->m_bMono)
                p = ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) >= 384 ? 0xFFFFFFFFu : RasterOps::kOpaque;
            d[x] = p;
        }
        ++done;
    }
    return done;
}

HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* lpbmih, DWORD fdwInit, const void* lpbInit,
                       const BITMAPINFO* lpbmi, UINT fuUsage)
{
    if (lpbmih == nullptr)
        return nullptr;
    int w = lpbmih->biWidth, h = lpbmih->biHeight < 0 ? -lpbmih->biHeight : lpbmih->biHeight;
    if (lpbmih->biSize == sizeof(BITMAPCOREHEADER))
    {
        auto* core = reinterpret_cast<const BITMAPCOREHEADER*>(lpbmih);
        w = core->bcWidth;
        h = core->bcHeight;
    }
    if (w <= 0 || h <= 0 || w > 0x8000 || h > 0x8000)
        return nullptr;
    bool mono = hdc == nullptr || hdc->IsMonochromeSurface();
    BitmapData* b = NewBitmapData(w, h, mono);
    if (b == nullptr)
        return nullptr;
    if ((fdwInit & CBM_INIT) && lpbInit != nullptr && lpbmi != nullptr)
        SetDIBits(hdc, b, 0, static_cast<UINT>(h), lpbInit, lpbmi, fuUsage);
    return b;
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int nWidth, int nHeight)
{
    CBitmap bmp;
    if (!bmp.CreateCompatibleBitmap(hdc, nWidth, nHeight))
        return nullptr;
    return bmp.Detach();
}

LONG TabbedTextOut(HDC hdc, int x, int y, LPCSTR lpString, int nCount, int nTabPositions,
                   const INT* lpnTabStopPositions, int nTabOrigin)
{
    if (hdc == nullptr)
        return 0;
    CSize s =
        hdc->TabbedTextOut(x, y, lpString, nCount, nTabPositions, const_cast<INT*>(lpnTabStopPositions), nTabOrigin);
    return static_cast<LONG>(MAKELONG(static_cast<WORD>(s.cx), static_cast<WORD>(s.cy)));
}

int GetClipRgn(HDC hdc, HRGN hrgn)
{
    if (hdc == nullptr)
        return -1;
    CRgn tmp;
    tmp.m_hObject = hrgn;
    int r = hdc->GetClipRgn(&tmp);
    tmp.m_hObject = nullptr;
    return r;
}
