// CDC: the framework's device context. It keeps the platform's state model
// (selected pen, brush, font, bitmap and palette; ROP2; background mode and
// colour; text colour and alignment; poly-fill and stretch modes; brush
// origin; current position; window and viewport origins and extents with the
// map modes; the clip region in device units; SaveDC/RestoreDC) and maps
// logical to device coordinates, integer throughout. Drawing goes to a
// device (DrawDevice.h): a raster image, where every primitive follows the
// platform's pixel rules and raster operations combine bits; a PDF or printer
// page through QPainter, where raster operations other than plain copies
// degrade (see PainterDevice.h); or a metafile recorder.
//
// Knowing differences: a device context belongs to one thread at a time
// (the platform's rule too); text is laid out in logical units so that it
// measures the same on every device (RealFont.h), and the ROP2 does not mix
// it, as on the platform; FillSolidRect leaves the background colour set to
// its colour, as the framework's version does.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/core/Object.h"
#include "framework/core/String.h"
#include "framework/gdi/DcState.h"
#include "framework/gdi/DrawDevice.h"
#include "framework/gdi/GdiObject.h"

#include <memory>
#include <vector>

class QImage;
class QPdfWriter;
class QPagedPaintDevice;

class TIVANE_MODULE_API CDC : public CObject
{
    DECLARE_DYNCREATE(CDC)
public:
    CDC();
    ~CDC() override;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // The output and attribute handles: this object while it has a device.
    HDC m_hDC = nullptr;
    HDC m_hAttribDC = nullptr;
    bool m_bPrinting = false;

    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    static CDC* FromHandle(HDC hDC) { return hDC; }
    bool IsPrinting() const { return m_bPrinting; }

    // ---- creation
    // A memory device context holding a 1 x 1 monochrome bitmap until one is
    // selected. The reference is not needed: every raster device here has
    // the screen's format.
    BOOL CreateCompatibleDC(CDC* pDC);
    // "DISPLAY" (any case) gives a context of the screen: it answers the
    // screen's capabilities and converts bitmaps; it has no pixels to draw on.
    BOOL CreateDC(LPCSTR lpszDriverName, LPCSTR lpszDeviceName, LPCSTR lpszOutput, const void* lpInitData);
    // Draws into an image the caller keeps (a window's backing image).
    BOOL CreateForImage(QImage* pImage);
    // The current page of a PDF writer or printer; resolution and page size
    // come from it. The device paints while the context lives (or until
    // DeleteDC) and ends the page then.
    BOOL CreateForPdf(QPdfWriter* pWriter);
    BOOL CreateForPrinter(QPagedPaintDevice* pPrinter);
    // Any device (the metafile recorder).
    BOOL AttachDevice(std::unique_ptr<CDrawDevice> device, bool bMemory = false);
    BOOL DeleteDC();
    CDrawDevice* GetDevice() const { return m_device.get(); }
    // The pixels of a raster device (the selected bitmap of a memory context).
    QImage* GetPixels();
    // True for a memory context holding a monochrome bitmap.
    bool IsMonochromeSurface() const;
    // What is drawn here reaches the screen (a window's context, a buffer
    // copied to one): text then follows the desktop's smoothing as its
    // font's quality allows (CRealFont::IsAntialiasedOnScreen). Memory
    // contexts made compatible with such a context are shown too; pictures
    // made for files and printers are not, so they do not depend on the
    // desktop they were made on.
    void SetShownOnScreen(bool bShown) { m_bShownOnScreen = bShown; }
    bool IsShownOnScreen() const { return m_bShownOnScreen; }

    // ---- state
    int SaveDC();
    BOOL RestoreDC(int nSavedDC);
    const CDCState& State() const { return m_st; }

    CPen* SelectObject(CPen* pPen);
    CBrush* SelectObject(CBrush* pBrush);
    CFont* SelectObject(CFont* pFont);
    CBitmap* SelectObject(CBitmap* pBitmap);
    // A region becomes the clip region (a copy); the result is its type.
    int SelectObject(CRgn* pRgn);
    CGdiObject* SelectObject(CGdiObject* pObject);
    CGdiObject* SelectStockObject(int nIndex);
    HGDIOBJ SelectObject(HGDIOBJ hObject);
    CPalette* SelectPalette(CPalette* pPalette, BOOL bForceBackground);
    UINT RealizePalette();
    CPen* GetCurrentPen() const;
    CBrush* GetCurrentBrush() const;
    CFont* GetCurrentFont() const;
    CBitmap* GetCurrentBitmap() const;
    CPalette* GetCurrentPalette() const;

    int SetROP2(int nDrawMode);
    int GetROP2() const { return m_st.rop2; }
    int SetBkMode(int nBkMode);
    int GetBkMode() const { return m_st.bkMode; }
    COLORREF SetBkColor(COLORREF crColor);
    COLORREF GetBkColor() const { return m_st.bkColor; }
    COLORREF SetTextColor(COLORREF crColor);
    COLORREF GetTextColor() const { return m_st.textColor; }
    UINT SetTextAlign(UINT nFlags);
    UINT GetTextAlign() const { return m_st.textAlign; }
    int SetTextCharacterExtra(int nCharExtra);
    int GetTextCharacterExtra() const { return m_st.textCharacterExtra; }
    int SetPolyFillMode(int nPolyFillMode);
    int GetPolyFillMode() const { return m_st.polyFillMode; }
    int SetStretchBltMode(int nStretchMode);
    int GetStretchBltMode() const { return m_st.stretchMode; }
    int SetArcDirection(int nArcDirection);
    int GetArcDirection() const { return m_st.arcDirection; }
    CPoint SetBrushOrg(int x, int y);
    CPoint SetBrushOrg(POINT point) { return SetBrushOrg(point.x, point.y); }
    CPoint GetBrushOrg() const { return CPoint(m_st.brushOrg); }

    // ---- mapping
    int SetMapMode(int nMapMode);
    int GetMapMode() const { return m_st.mapMode; }
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT point) { return SetWindowOrg(point.x, point.y); }
    CPoint OffsetWindowOrg(int nWidth, int nHeight);
    CPoint GetWindowOrg() const { return CPoint(m_st.windowOrg); }
    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT point) { return SetViewportOrg(point.x, point.y); }
    CPoint OffsetViewportOrg(int nWidth, int nHeight);
    CPoint GetViewportOrg() const { return CPoint(m_st.viewportOrg); }
    CSize SetWindowExt(int cx, int cy);
    CSize SetWindowExt(SIZE size) { return SetWindowExt(size.cx, size.cy); }
    CSize GetWindowExt() const { return CSize(m_st.windowExt); }
    CSize SetViewportExt(int cx, int cy);
    CSize SetViewportExt(SIZE size) { return SetViewportExt(size.cx, size.cy); }
    CSize GetViewportExt() const { return CSize(m_st.viewportExt); }
    CSize ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom);
    CSize ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom);
    void LPtoDP(LPPOINT lpPoints, int nCount = 1) const;
    void LPtoDP(LPRECT lpRect) const;
    void LPtoDP(LPSIZE lpSize) const;
    void DPtoLP(LPPOINT lpPoints, int nCount = 1) const;
    void DPtoLP(LPRECT lpRect) const;
    void DPtoLP(LPSIZE lpSize) const;

    // ---- clipping (regions in device units, rectangles in logical units)
    int SelectClipRgn(CRgn* pRgn);
    int SelectClipRgn(CRgn* pRgn, int nMode);
    int ExtSelectClipRgn(CRgn* pRgn, int nMode) { return SelectClipRgn(pRgn, nMode); }
    int IntersectClipRect(int x1, int y1, int x2, int y2);
    int IntersectClipRect(LPCRECT lpRect)
    {
        return IntersectClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
    }
    int ExcludeClipRect(int x1, int y1, int x2, int y2);
    int ExcludeClipRect(LPCRECT lpRect)
    {
        return ExcludeClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
    }
    int OffsetClipRgn(int x, int y);
    int GetClipBox(LPRECT lpRect) const;
    // Copies the clip region (device units) into an existing region: 1 when
    // there is one, 0 when none is set, -1 on error.
    int GetClipRgn(CRgn* pRgn) const;
    virtual BOOL PtVisible(int x, int y) const;
    BOOL PtVisible(POINT point) const { return PtVisible(point.x, point.y); }
    virtual BOOL RectVisible(LPCRECT lpRect) const;

    // ---- device
    int GetDeviceCaps(int nIndex) const;
    COLORREF GetNearestColor(COLORREF crColor) const;

    // ---- lines and shapes (logical units)
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT point) { return LineTo(point.x, point.y); }
    CPoint GetCurrentPosition() const { return CPoint(m_st.curPos); }
    BOOL Polyline(const POINT* lpPoints, int nCount);
    BOOL PolylineTo(const POINT* lpPoints, int nCount);
    BOOL PolyPolyline(const POINT* lpPoints, const DWORD* lpPolyPoints, int nCount);
    BOOL Polygon(const POINT* lpPoints, int nCount);
    BOOL PolyPolygon(const POINT* lpPoints, const INT* lpPolyCounts, int nCount);
    BOOL PolyBezier(const POINT* lpPoints, int nCount);
    BOOL PolyBezierTo(const POINT* lpPoints, int nCount);
    BOOL Rectangle(int x1, int y1, int x2, int y2);
    BOOL Rectangle(LPCRECT lpRect) { return Rectangle(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
    BOOL RoundRect(int x1, int y1, int x2, int y2, int x3, int y3);
    BOOL RoundRect(LPCRECT lpRect, POINT point)
    {
        return RoundRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom, point.x, point.y);
    }
    BOOL Ellipse(int x1, int y1, int x2, int y2);
    BOOL Ellipse(LPCRECT lpRect) { return Ellipse(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom); }
    BOOL Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    BOOL Arc(LPCRECT lpRect, POINT ptStart, POINT ptEnd);
    BOOL ArcTo(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    BOOL Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    BOOL Pie(LPCRECT lpRect, POINT ptStart, POINT ptEnd);
    BOOL Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    BOOL Chord(LPCRECT lpRect, POINT ptStart, POINT ptEnd);

    // ---- areas
    void FillRect(LPCRECT lpRect, CBrush* pBrush);
    void FillSolidRect(LPCRECT lpRect, COLORREF clr);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);
    void FrameRect(LPCRECT lpRect, CBrush* pBrush);
    void InvertRect(LPCRECT lpRect);
    void DrawFocusRect(LPCRECT lpRect);
    void Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight);
    BOOL DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags);
    BOOL FillRgn(CRgn* pRgn, CBrush* pBrush);
    BOOL FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight);
    BOOL InvertRgn(CRgn* pRgn);
    BOOL PaintRgn(CRgn* pRgn);

    // ---- pixels and blits
    BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop);
    BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop);
    BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                    int nSrcHeight, DWORD dwRop);
    // A DIB (header with colour table, then bits) onto the device. The source
    // rectangle counts rows from the bottom for bottom-up DIBs, as the
    // platform does. Returns the number of scan lines, 0 on failure.
    int StretchDIBits(int x, int y, int nWidth, int nHeight, int xSrc, int ySrc, int nSrcWidth, int nSrcHeight,
                      const void* lpBits, const BITMAPINFO* lpbmi, UINT iUsage, DWORD dwRop);
    int SetDIBitsToDevice(int x, int y, DWORD dwWidth, DWORD dwHeight, int xSrc, int ySrc, UINT uStartScan,
                          UINT cScanLines, const void* lpBits, const BITMAPINFO* lpbmi, UINT fuColorUse);
    COLORREF GetPixel(int x, int y) const;
    COLORREF GetPixel(POINT point) const { return GetPixel(point.x, point.y); }
    COLORREF SetPixel(int x, int y, COLORREF crColor);
    COLORREF SetPixel(POINT point, COLORREF crColor) { return SetPixel(point.x, point.y, crColor); }
    BOOL SetPixelV(int x, int y, COLORREF crColor) { return SetPixel(x, y, crColor) != CLR_INVALID; }
    // Bitmap form only: normal, or disabled (embossed in highlight and shadow).
    BOOL DrawState(CPoint pt, CSize size, CBitmap* pBitmap, UINT nFlags, CBrush* pBrush = nullptr);

    // ---- text (code page 932 bytes; see RealFont.h for how fonts are realised)
    // Text is laid out in logical units with whole-unit character widths, so
    // it measures the same on every device; the ROP2 does not apply to text.
    BOOL GetTextMetrics(LPTEXTMETRIC lpMetrics) const;
    // The face name of the selected font; with a buffer, copies at most
    // nCount - 1 bytes and returns the bytes copied, else the length + 1.
    int GetTextFace(int nCount, LPSTR lpszFacename) const;
    int GetTextFace(CString& rString) const;
    // Width (with the character extra of each character) and height of a line.
    CSize GetTextExtent(LPCSTR lpszString, int nCount) const;
    CSize GetTextExtent(const CString& str) const { return GetTextExtent(str.GetString(), str.GetLength()); }
    CSize GetOutputTextExtent(LPCSTR lpszString, int nCount) const { return GetTextExtent(lpszString, nCount); }
    CSize GetOutputTextExtent(const CString& str) const { return GetTextExtent(str); }
    CSize GetTabbedTextExtent(LPCSTR lpszString, int nCount, int nTabPositions, LPINT lpnTabStopPositions) const;
    // Widths of the single-byte codes nFirstChar..nLastChar, or of
    // double-byte codes (lead byte high) when the range lies above 0xFF.
    BOOL GetCharWidth(UINT nFirstChar, UINT nLastChar, LPINT lpBuffer) const;

    virtual BOOL TextOut(int x, int y, LPCSTR lpszString, int nCount);
    BOOL TextOut(int x, int y, const CString& str) { return TextOut(x, y, str.GetString(), str.GetLength()); }
    // ETO_OPAQUE fills the rectangle with the background colour, ETO_CLIPPED
    // clips to it; lpDxWidths holds one advance per byte (a double-byte
    // character moves by the sum of its two).
    virtual BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCSTR lpszString, UINT nCount,
                            LPINT lpDxWidths);
    // Tab stops: none given, every 8 average character widths; one, every
    // that many units; more, at those positions from nTabOrigin (a tab past
    // the last one moves by one average character width).
    virtual CSize TabbedTextOut(int x, int y, LPCSTR lpszString, int nCount, int nTabPositions,
                                LPINT lpnTabStopPositions, int nTabOrigin);
    // DT_SINGLELINE, DT_WORDBREAK (at spaces and beside double-byte
    // characters; a longer word runs on and is clipped), alignments, DT_EXPANDTABS
    // and DT_TABSTOP, DT_NOCLIP, DT_CALCRECT, DT_NOPREFIX ("&x" underlines x,
    // "&&" is "&"), DT_END_ELLIPSIS, DT_EXTERNALLEADING. Returns the text's
    // height, or its bottom below the rectangle's top with DT_VCENTER or DT_BOTTOM.
    virtual int DrawText(LPCSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat);
    int DrawText(const CString& str, LPRECT lpRect, UINT nFormat)
    {
        return DrawText(str.GetString(), str.GetLength(), lpRect, nFormat);
    }
    // Without an output function the data is the text (nCount 0: up to its
    // zero); the text is drawn in the brush's colour, or the grey-text
    // colour, at (x, y). An output function draws with the text colour set
    // so and the viewport moved to (x, y).
    virtual BOOL GrayString(CBrush* pBrush, BOOL (*lpfnOutput)(HDC, LPARAM, int), LPARAM lpData, int nCount, int x,
                            int y, int nWidth, int nHeight);
    virtual int Escape(int nEscape, int nCount, LPCSTR lpszInData, LPVOID lpOutData);

    // Device-unit region of a logical region (mapped rectangle by rectangle).
    CRegionData MapRegion(const CRegionData& rgn) const;

    // ---- bounds
    // While on (DCB_ENABLE), the device pixels each drawing call may change
    // within the clip are added up (a window then shows only what was drawn
    // on it): blits and fills by their rectangles, shapes by their box or
    // points widened by the pen, text by its line box widened by a
    // character, and a caller given the pixels (GetPixels) by the clip box.
    // DCB_RESET empties the rectangle, DCB_ACCUMULATE adds lpRectBounds
    // (logical units); returns the state before, DCB_ENABLE or DCB_DISABLE.
    UINT SetBoundsRect(LPCRECT lpRectBounds, UINT flags);
    // The rectangle added up, in logical units (DCB_RESET empties it after);
    // DCB_SET when it holds pixels, else DCB_RESET.
    UINT GetBoundsRect(LPRECT lpRectBounds, UINT flags);
    // The same in device units.
    const CRect& GetDeviceBounds() const { return m_bounds; }

protected:
    // Draws (or with bDraw false only measures) one line at the reference
    // point; returns the advance along the line.
    virtual int OutputText(int x, int y, UINT nOptions, LPCRECT lpRect, LPCSTR lpszString, int nCount, const int* lpDx,
                           bool bDraw);
    CSize TabbedText(int x, int y, LPCSTR lpszString, int nCount, int nTabPositions, const int* lpnTabStopPositions,
                     int nTabOrigin, bool bDraw);
    void Reset(std::unique_ptr<CDrawDevice> device, bool bMemory);
    void DrawDeviceShape(CDeviceShape& shape);
    // Arc, Pie and Chord: the shape of the ellipse in the box between the radials.
    BOOL DrawArcShape(int kind, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    void FillDeviceRegion(const CRegionData& rgn, HBRUSH hBrush, int rop2);
    CBltSource SourceOf(CDC* pSrcDC);
    HGDIOBJ Select(HGDIOBJ hObject);
    int DevicePenWidth() const;
    // The clip region the device context would draw through (surface
    // included), in device units.
    CRegionData VisibleDeviceRegion() const;
    // Adds device pixels (within the clip of st) to the bounds when they
    // are being added up.
    void AddBounds(const RECT& rcDevice, const CDCState& st)
    {
        if (m_bBounds)
            AddVisibleBounds(rcDevice, st);
    }
    void AddBounds(const RECT& rcDevice) { AddBounds(rcDevice, m_st); }
    void AddVisibleBounds(const RECT& rcDevice, const CDCState& st);

    CDCState m_st;
    std::vector<CDCState> m_saved;
    std::unique_ptr<CDrawDevice> m_device;
    CGdiRef m_defaultBitmap; // a memory context's own 1 x 1 bitmap
    bool m_bMemory = false;
    bool m_bShownOnScreen = false;
    CRect m_bounds; // device units
    bool m_bBounds = false;
};

// The platform's functions over device context handles, for code written
// against them.
int GetDeviceCaps(HDC hdc, int nIndex);
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ hObject);
int StretchDIBits(HDC hdc, int x, int y, int nWidth, int nHeight, int xSrc, int ySrc, int nSrcWidth, int nSrcHeight,
                  const void* lpBits, const BITMAPINFO* lpbmi, UINT iUsage, DWORD dwRop);
int SetDIBitsToDevice(HDC hdc, int x, int y, DWORD dwWidth, DWORD dwHeight, int xSrc, int ySrc, UINT uStartScan,
                      UINT cScanLines, const void* lpBits, const BITMAPINFO* lpbmi, UINT fuColorUse);
// Reads rows of a bitmap as a DIB of the header's bit count. With lpvBits
// null and biBitCount 0 the header is filled with the bitmap's own format.
int GetDIBits(HDC hdc, HBITMAP hbm, UINT uStartScan, UINT cScanLines, LPVOID lpvBits, BITMAPINFO* lpbmi, UINT uUsage);
TIVANE_MODULE_API int SetDIBits(HDC hdc, HBITMAP hbm, UINT uStartScan, UINT cScanLines, const void* lpvBits,
                                const BITMAPINFO* lpbmi, UINT fuColorUse);
// A bitmap of the header's size in the context's format (monochrome without
// a context, as the platform makes it), initialised from the bits with CBM_INIT.
HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* lpbmih, DWORD fdwInit, const void* lpbInit,
                       const BITMAPINFO* lpbmi, UINT fuUsage);
TIVANE_MODULE_API HBITMAP CreateCompatibleBitmap(HDC hdc, int nWidth, int nHeight);
LONG TabbedTextOut(HDC hdc, int x, int y, LPCSTR lpString, int nCount, int nTabPositions,
                   const INT* lpnTabStopPositions, int nTabOrigin);
int GetClipRgn(HDC hdc, HRGN hrgn);
BOOL TextOut(HDC hdc, int x, int y, LPCSTR lpString, int nCount);
BOOL ExtTextOut(HDC hdc, int x, int y, UINT nOptions, const RECT* lpRect, LPCSTR lpString, UINT nCount,
                const INT* lpDx);
int DrawText(HDC hdc, LPCSTR lpString, int nCount, LPRECT lpRect, UINT nFormat);
BOOL GetTextExtentPoint32(HDC hdc, LPCSTR lpString, int nCount, LPSIZE lpSize);
BOOL GetTextMetrics(HDC hdc, LPTEXTMETRIC lptm);
int GetTextFace(HDC hdc, int nCount, LPSTR lpFaceName);
// Calls the function once per installed face (and each "@" face) whose
// character set matches lpLogfont's (DEFAULT_CHARSET: any) and whose name
// matches its face name (empty: any), with an ENUMLOGFONTEX and a
// NEWTEXTMETRICEX; stops when it returns 0 and returns its last result.
int EnumFontFamiliesEx(HDC hdc, LPLOGFONT lpLogfont, FONTENUMPROC lpProc, LPARAM lParam, DWORD dwFlags);
// A font file for this process only; returns the number of faces added.
int AddFontResourceEx(LPCSTR lpszFilename, DWORD fl, void* pdv);
constexpr DWORD FR_PRIVATE = 0x10;
