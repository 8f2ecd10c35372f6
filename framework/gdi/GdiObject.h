// The framework's drawing objects: CGdiObject and its pens, brushes, fonts,
// bitmaps, regions and palettes, each a wrapper of an object handle.
//
// Kept from the platform: objects are immutable once made (bitmap pixels,
// region shapes and palette entries excepted); a wrapper deletes its object
// when destroyed; FromHandle gives the permanent wrapper of a handle or a
// temporary one, so `CPen* pOld = dc.SelectObject(&pen); ... SelectObject(pOld)`
// works; stock objects are never deleted.
// Where this differs: an object deleted while selected stays alive (unseen)
// until the device context lets it go instead of the deletion failing; a
// bitmap may be selected into several memory device contexts at once; bitmaps
// are either monochrome (one bit per pixel) or 32-bit colour, the screen's
// format here.
// Temporary wrappers are per thread and live until
// AfxDeleteTempGdiObjects() or until their object is otherwise unused.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/core/Object.h"
#include "framework/gdi/GdiDefs.h"

#include <QImage>

class CDC;
class CRegionData;

class CGdiObject : public CObject
{
    DECLARE_DYNCREATE(CGdiObject)
public:
    CGdiObject() = default;
    ~CGdiObject() override;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    HGDIOBJ m_hObject = nullptr;

    operator HGDIOBJ() const { return m_hObject; }
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    static CGdiObject* FromHandle(HGDIOBJ hObject);
    bool Attach(HGDIOBJ hObject);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    int GetObject(int nCount, LPVOID lpObject) const;
    UINT GetObjectType() const;
    BOOL CreateStockObject(int nIndex);
    BOOL UnrealizeObject() { return m_hObject != nullptr; }
    bool operator==(const CGdiObject& o) const { return m_hObject == o.m_hObject; }

protected:
    bool m_bTemporary = false; // a temporary wrapper holds a reference, not ownership
    friend CGdiObject* MakeTemporaryWrapper(HGDIOBJ h);
};

class CPen : public CGdiObject
{
    DECLARE_DYNAMIC(CPen)
public:
    CPen() = default;
    CPen(int nPenStyle, int nWidth, COLORREF crColor);
    CPen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount = 0, const DWORD* lpStyle = nullptr);
    static CPen* FromHandle(HPEN hPen) { return static_cast<CPen*>(CGdiObject::FromHandle(hPen)); }
    operator HPEN() const { return m_hObject; }

    BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
    // ExtCreatePen: cosmetic (width 1, solid colour) or geometric (any width,
    // caps, joins, solid, hatched or pattern brush, user dash lengths).
    BOOL CreatePen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount = 0,
                   const DWORD* lpStyle = nullptr);
    BOOL CreatePenIndirect(const LOGPEN* lpLogPen);
    int GetLogPen(LOGPEN* pLogPen) const;
    int GetExtLogPen(EXTLOGPEN* pLogPen) const;
};

class CBrush : public CGdiObject
{
    DECLARE_DYNAMIC(CBrush)
public:
    CBrush() = default;
    explicit CBrush(COLORREF crColor);
    CBrush(int nIndex, COLORREF crColor);
    explicit CBrush(class CBitmap* pBitmap);
    static CBrush* FromHandle(HBRUSH hBrush) { return static_cast<CBrush*>(CGdiObject::FromHandle(hBrush)); }
    operator HBRUSH() const { return m_hObject; }

    BOOL CreateSolidBrush(COLORREF crColor);
    BOOL CreateHatchBrush(int nIndex, COLORREF crColor);
    BOOL CreateBrushIndirect(const LOGBRUSH* lpLogBrush);
    // An 8 x 8 (or larger) tile; a monochrome bitmap draws its 0 bits in the
    // text colour and its 1 bits in the background colour.
    BOOL CreatePatternBrush(class CBitmap* pBitmap);
    // A packed DIB (header, colour table, bits).
    BOOL CreateDIBPatternBrush(const void* lpPackedDIB, UINT nUsage);
    BOOL CreateSysColorBrush(int nIndex);
    int GetLogBrush(LOGBRUSH* pLogBrush) const;
};

// Fonts are described here and realised by the text layer.
class CFont : public CGdiObject
{
    DECLARE_DYNAMIC(CFont)
public:
    CFont() = default;
    static CFont* FromHandle(HFONT hFont) { return static_cast<CFont*>(CGdiObject::FromHandle(hFont)); }
    operator HFONT() const { return m_hObject; }

    BOOL CreateFontIndirect(const LOGFONT* lpLogFont);
    BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                    BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                    BYTE nQuality, BYTE nPitchAndFamily, LPCSTR lpszFacename);
    int GetLogFont(LOGFONT* pLogFont) const;
};

class CBitmap : public CGdiObject
{
    DECLARE_DYNAMIC(CBitmap)
public:
    CBitmap() = default;
    static CBitmap* FromHandle(HBITMAP hBitmap) { return static_cast<CBitmap*>(CGdiObject::FromHandle(hBitmap)); }
    operator HBITMAP() const { return m_hObject; }

    // nBitcount 1 makes a monochrome bitmap, anything else a colour one.
    // lpBits are rows padded to 16 bits, top row first (platform bitmap bits).
    BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits);
    BOOL CreateBitmapIndirect(const BITMAP* lpBitmap);
    // The format of the bitmap selected into a memory device context, else
    // the device's (colour).
    BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);
    // The same, every pixel as a solid brush of the colour (plain RGB, no
    // palette index) fills it.
    BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight, COLORREF crFill);
    BOOL CreateDiscardableBitmap(CDC* pDC, int nWidth, int nHeight)
    {
        return CreateCompatibleBitmap(pDC, nWidth, nHeight);
    }
    // A colour bitmap holding a copy of the image.
    BOOL CreateFromImage(const QImage& image);

    int GetBitmap(BITMAP* pBitMap) const;
    DWORD GetBitmapBits(DWORD dwCount, LPVOID lpBits) const;
    DWORD SetBitmapBits(DWORD dwCount, const void* lpBits);
    CSize SetBitmapDimension(int nWidth, int nHeight);
    CSize GetBitmapDimension() const;

    // The pixels as an image (Format_RGB32); empty without a bitmap.
    QImage ToImage() const;
};

class CRgn : public CGdiObject
{
    DECLARE_DYNAMIC(CRgn)
public:
    CRgn() = default;
    static CRgn* FromHandle(HRGN hRgn) { return static_cast<CRgn*>(CGdiObject::FromHandle(hRgn)); }
    operator HRGN() const { return m_hObject; }

    BOOL CreateRectRgn(int x1, int y1, int x2, int y2);
    BOOL CreateRectRgnIndirect(LPCRECT lpRect);
    BOOL CreateEllipticRgn(int x1, int y1, int x2, int y2);
    BOOL CreateEllipticRgnIndirect(LPCRECT lpRect);
    BOOL CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3);
    BOOL CreatePolygonRgn(const POINT* lpPoints, int nCount, int nMode);
    BOOL CreatePolyPolygonRgn(const POINT* lpPoints, const INT* lpPolyCounts, int nCount, int nPolyFillMode);
    BOOL CreateFromData(const CRegionData& data);
    void SetRectRgn(int x1, int y1, int x2, int y2);
    void SetRectRgn(LPCRECT lpRect) { SetRectRgn(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }

    // The result type (NULLREGION, SIMPLEREGION, COMPLEXREGION) or ERROR.
    int CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode);
    int CopyRgn(const CRgn* pRgnSrc);
    BOOL EqualRgn(const CRgn* pRgn) const;
    int OffsetRgn(int x, int y);
    int OffsetRgn(POINT point) { return OffsetRgn(point.x, point.y); }
    int GetRgnBox(LPRECT lpRect) const;
    BOOL PtInRegion(int x, int y) const;
    BOOL PtInRegion(POINT point) const { return PtInRegion(point.x, point.y); }
    BOOL RectInRegion(LPCRECT lpRect) const;

    // The pixel set (empty without a region).
    const CRegionData& Data() const;
};

class CPalette : public CGdiObject
{
    DECLARE_DYNAMIC(CPalette)
public:
    CPalette() = default;
    static CPalette* FromHandle(HPALETTE hPalette) { return static_cast<CPalette*>(CGdiObject::FromHandle(hPalette)); }
    operator HPALETTE() const { return m_hObject; }

    BOOL CreatePalette(const LOGPALETTE* lpLogPalette);
    BOOL CreateHalftonePalette(CDC* pDC);
    int GetEntryCount() const;
    UINT GetPaletteEntries(UINT nStartIndex, UINT nNumEntries, PALETTEENTRY* lpPaletteColors) const;
    UINT SetPaletteEntries(UINT nStartIndex, UINT nNumEntries, const PALETTEENTRY* lpPaletteColors);
    UINT GetNearestPaletteIndex(COLORREF crColor) const;
    BOOL ResizePalette(UINT nNumEntries);
};

// Handle functions of the platform.
HGDIOBJ GetStockObject(int nIndex);
BOOL DeleteObject(HGDIOBJ hObject);
int GetObject(HGDIOBJ hObject, int nCount, LPVOID lpObject);
DWORD GetObjectType(HGDIOBJ hObject);
// Frees this thread's temporary wrappers (the framework does this when idle).
void AfxDeleteTempGdiObjects();

// The stock default palette: the platform's 20 static colours.
const PALETTEENTRY* DefaultPaletteEntries(int* pCount);
// The 256-colour cube (3 bits red, 3 green, 2 blue, each level spread over
// 0-255) used for halftone palettes and for 8-bit DIBs made from colour
// bitmaps: entry i is red (i & 7) * 255 / 7, green ((i >> 3) & 7) * 255 / 7,
// blue (i >> 6) * 255 / 3.
const PALETTEENTRY* ColorCubeEntries();
