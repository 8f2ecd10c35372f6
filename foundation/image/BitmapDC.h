// CBitmapDC: the off-screen drawing surface, a memory device context that
// holds a bitmap it usually made itself, with constructors that make and
// fill (or copy into) the bitmap in one step and copy operations back to
// other device contexts. The rectangle and position forms set the window
// origin to the area the bitmap stands for, so callers draw in that area's
// coordinates and Draw puts the bitmap back there.
#pragma once

#include "foundation/image/PackedDib.h"
#include "framework/gdi/Dc.h"

class CBitmapDC : public CDC
{
    DECLARE_DYNAMIC(CBitmapDC)
public:
    CBitmapDC();
    // The given bitmap (not owned) in a context compatible with pRefDC (the
    // screen when null).
    CBitmapDC(CDC* pRefDC, CBitmap* pBitmap);
    CBitmapDC(CDC* pRefDC, CRect rect, COLORREF color);
    CBitmapDC(CDC* pRefDC, int cx, int cy, COLORREF color);
    CBitmapDC(CDC* pRefDC, int x, int y, int cx, int cy, COLORREF color);
    CBitmapDC(CDC* pRefDC, CRect rect, CDC* pSrcDC, int x, int y, int cx, int cy);
    CBitmapDC(CDC* pRefDC, int cx, int cy, CDC* pSrcDC, int x, int y, int w, int h);
    CBitmapDC(CDC* pRefDC, int x, int y, int cx, int cy, CDC* pSrcDC, int sx, int sy, int sw, int sh);
    CBitmapDC(CDC* pRefDC, CRect rect, CBitmap* pBitmap);
    ~CBitmapDC() override;

    // The memory context and an owned cx x cy bitmap filled white.
    BOOL Create(CDC* pRefDC, int cx, int cy);
    BOOL CreateForRect(CDC* pRefDC, CRect rect, COLORREF color);
    BOOL CreateFilled(CDC* pRefDC, int cx, int cy, COLORREF color);
    BOOL CreateAt(CDC* pRefDC, int x, int y, int cx, int cy, COLORREF color);
    BOOL CreateFromDCRect(CDC* pRefDC, CRect rect, CDC* pSrcDC, int x, int y, int cx, int cy);
    BOOL CreateFromDC(CDC* pRefDC, int cx, int cy, CDC* pSrcDC, int x, int y, int w, int h);
    BOOL CreateFromDCAt(CDC* pRefDC, int x, int y, int cx, int cy, CDC* pSrcDC, int sx, int sy, int sw, int sh);
    BOOL CreateFromBitmap(CDC* pRefDC, CRect rect, CBitmap* pBitmap);

    CBitmap* GetBitmap() const { return m_pBitmap; }
    // Selects the previous bitmap back and hands the bitmap to the caller,
    // who owns it from then on.
    CBitmap* DetachBitmap();
    CPoint GetOrigin() const { return GetWindowOrg(); }
    CSize GetSize() const { return CSize(m_nWidth, m_nHeight); }

    // Copies from (x, y) of the source to the bitmap's first pixel; cx or cy
    // of 0 means the bitmap's width or height. A null source does nothing.
    void CopyFrom(CDC* pSrcDC, int x, int y, int cx, int cy);
    // Stretches the whole given bitmap over the whole bitmap.
    void StretchBitmap(CBitmap* pBitmap);
    BOOL Draw(CDC* pDC, DWORD dwRop);
    // The bitmap as a new packed DIB of bitCount bits; with bTopDown its rows
    // are stored top row first (the header keeps a positive height).
    CPackedDib GetDIB(int bitCount = 24, bool bTopDown = false) const;
    BOOL DrawAt(CDC* pDC, int x, int y, DWORD dwRop);

    BOOL PtVisible(int x, int y) const override;
    BOOL RectVisible(LPCRECT lpRect) const override;
    BOOL TextOut(int x, int y, LPCSTR lpszString, int nCount) override;
    BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCSTR lpszString, UINT nCount,
                    LPINT lpDxWidths) override;
    CSize TabbedTextOut(int x, int y, LPCSTR lpszString, int nCount, int nTabPositions, LPINT lpnTabStopPositions,
                        int nTabOrigin) override;
    int DrawText(LPCSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat) override;
    BOOL GrayString(CBrush* pBrush, BOOL (*lpfnOutput)(HDC, LPARAM, int), LPARAM lpData, int nCount, int x, int y,
                    int nWidth, int nHeight) override;
    int Escape(int nEscape, int nCount, LPCSTR lpszInData, LPVOID lpOutData) override;

private:
    void Release();
    // The memory context and an owned cx x cy bitmap filled with the colour.
    BOOL Make(CDC* pRefDC, int cx, int cy, COLORREF color);
    void Fill(COLORREF color);

    CBitmap* m_pBitmap = nullptr;
    CGdiObject* m_pOldBitmap = nullptr;
    int m_nWidth = 0;
    int m_nHeight = 0;
    BYTE m_bOwnsBitmap = FALSE;
};

// True for a metafile device context object or a context whose technology is
// a metafile.
bool IsMetafileRefDC(CDC* pDC);
