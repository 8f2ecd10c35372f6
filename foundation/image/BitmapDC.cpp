/*
 * A memory device context that carries its own bitmap, for drawing off screen and copying the
 * result elsewhere. The constructors that make a bitmap hand over to the matching Create method,
 * and those all go through Make, which releases earlier contents, creates the bitmap and selects
 * it. Many then move the window origin, so that callers can draw in the coordinates of the page
 * area the bitmap stands for. Filling, copying and drawing read that origin back to find the
 * bitmap's top left corner.
 */
#include "foundation/image/BitmapDC.h"

#include "foundation/device/DeviceKind.h"

IMPLEMENT_DYNAMIC(CBitmapDC, CDC)

bool IsMetafileRefDC(CDC* pDC)
{
    // Null gives false here, so callers that need a usable reference test for null separately.
    return pDC != nullptr && (IsMetaFileDCObject(pDC) || pDC->GetDeviceCaps(TECHNOLOGY) == DT_METAFILE);
}

CBitmapDC::CBitmapDC() = default;

CBitmapDC::CBitmapDC(CDC* pRefDC, CBitmap* pBitmap)
{
    CDC screen;
    if (pRefDC == nullptr || IsMetafileRefDC(pRefDC))
        screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    CreateCompatibleDC(pRefDC != nullptr ? pRefDC : &screen);
    if (pBitmap != nullptr && pBitmap->m_hObject != nullptr)
    {
        // The bitmap is borrowed: m_bOwnsBitmap is not raised, so Release deselects it without
        // deleting it. The caller must keep it alive until then.
        m_pBitmap = pBitmap;
        m_pOldBitmap = SelectObject(pBitmap);
        BITMAP bm{};
        pBitmap->GetBitmap(&bm);
        m_nWidth = bm.bmWidth;
        m_nHeight = bm.bmHeight;
    }
}

CBitmapDC::CBitmapDC(CDC* pRefDC, CRect rect, COLORREF color)
{
    CreateForRect(pRefDC, rect, color);
}
CBitmapDC::CBitmapDC(CDC* pRefDC, int cx, int cy, COLORREF color)
{
    CreateFilled(pRefDC, cx, cy, color);
}
CBitmapDC::CBitmapDC(CDC* pRefDC, int x, int y, int cx, int cy, COLORREF color)
{
    CreateAt(pRefDC, x, y, cx, cy, color);
}
CBitmapDC::CBitmapDC(CDC* pRefDC, CRect rect, CDC* pSrcDC, int x, int y, int cx, int cy)
{
    CreateFromDCRect(pRefDC, rect, pSrcDC, x, y, cx, cy);
}
CBitmapDC::CBitmapDC(CDC* pRefDC, int cx, int cy, CDC* pSrcDC, int x, int y, int w, int h)
{
    CreateFromDC(pRefDC, cx, cy, pSrcDC, x, y, w, h);
}
CBitmapDC::CBitmapDC(CDC* pRefDC, int x, int y, int cx, int cy, CDC* pSrcDC, int sx, int sy, int sw, int sh)
{
    CreateFromDCAt(pRefDC, x, y, cx, cy, pSrcDC, sx, sy, sw, sh);
}
CBitmapDC::CBitmapDC(CDC* pRefDC, CRect rect, CBitmap* pBitmap)
{
    CreateFromBitmap(pRefDC, rect, pBitmap);
}

CBitmapDC::~CBitmapDC()
{
    Release();
}

void CBitmapDC::Release()
{
    // The old bitmap goes back first, because GDI does not delete a bitmap that is still selected.
    // The fields are then reset, which makes a repeated call harmless.
    if (m_pOldBitmap != nullptr)
        SelectObject(static_cast<CBitmap*>(m_pOldBitmap));
    m_pOldBitmap = nullptr;
    if (m_bOwnsBitmap)
        delete m_pBitmap;
    m_pBitmap = nullptr;
    m_bOwnsBitmap = FALSE;
    m_nWidth = m_nHeight = 0;
}

BOOL CBitmapDC::Create(CDC* pRefDC, int cx, int cy)
{
    // White is the ground for the copying variants too, so whatever their copy does not cover
    // stays white.
    return Make(pRefDC, cx, cy, RGB(255, 255, 255));
}

BOOL CBitmapDC::Make(CDC* pRefDC, int cx, int cy, COLORREF color)
{
    // A second initialisation lets the first bitmap go as the destructor would.
    Release();
    // A metafile has no pixel format of its own to match, so the screen's is used for it as for a
    // null reference.
    bool screenFormat = pRefDC == nullptr || IsMetafileRefDC(pRefDC);
    CDC screen;
    if (screenFormat)
        screen.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    CDC* pFormat = screenFormat ? &screen : pRefDC;
    CreateCompatibleDC(pFormat);
    // A plain colour is the bitmap's only fill (a large page's bitmap is
    // touched once); a palette colour goes over white through the brush.
    const bool bPlain = (color & 0xFF000000u) == 0;
    auto* pBitmap = new CBitmap;
    pBitmap->CreateCompatibleBitmap(pFormat, cx, cy, bPlain ? color : RGB(255, 255, 255));
    m_pBitmap = pBitmap;
    m_bOwnsBitmap = TRUE;
    m_pOldBitmap = SelectObject(pBitmap);
    m_nWidth = cx;
    m_nHeight = cy;
    // Only colours with a nonzero top byte come here: PALETTERGB(255, 0, 0) is 0x020000FF, while
    // RGB(255, 0, 0) is 0x000000FF and was filled at creation.
    if (!bPlain)
        Fill(color);
    // The bitmap's handle alone decides success. After a failure the CBitmap object is still
    // owned, and Release frees it.
    return pBitmap->m_hObject != nullptr;
}

void CBitmapDC::Fill(COLORREF color)
{
    CBrush brush(color);
    CPoint org = GetWindowOrg();
    // The rectangle is in logical coordinates: with the origin at (100, 50), a 20 by 10 bitmap is
    // filled from (100, 50) to (120, 60).
    RECT rc{org.x, org.y, org.x + m_nWidth, org.y + m_nHeight};
    FillRect(&rc, &brush);
}

BOOL CBitmapDC::CreateForRect(CDC* pRefDC, CRect rect, COLORREF color)
{
    BOOL ok = Make(pRefDC, rect.Width(), rect.Height(), color);
    // The rectangle's corner becomes pixel (0, 0): for (100, 50)-(300, 150) the bitmap is 200 by
    // 100, and drawing at (100, 50) reaches its first pixel.
    SetWindowOrg(rect.left, rect.top);
    return ok;
}

BOOL CBitmapDC::CreateFilled(CDC* pRefDC, int cx, int cy, COLORREF color)
{
    return Make(pRefDC, cx, cy, color);
}

BOOL CBitmapDC::CreateAt(CDC* pRefDC, int x, int y, int cx, int cy, COLORREF color)
{
    BOOL ok = Make(pRefDC, cx, cy, color);
    SetWindowOrg(x, y);
    return ok;
}

BOOL CBitmapDC::CreateFromDCRect(CDC* pRefDC, CRect rect, CDC* pSrcDC, int x, int y, int cx, int cy)
{
    BOOL ok = Create(pRefDC, rect.Width(), rect.Height());
    CopyFrom(pSrcDC, x, y, cx, cy);
    // Moving the origin after the copy changes only how later coordinates map; the pixels already
    // copied stay in place.
    SetWindowOrg(rect.left, rect.top);
    return ok;
}

BOOL CBitmapDC::CreateFromDC(CDC* pRefDC, int cx, int cy, CDC* pSrcDC, int x, int y, int w, int h)
{
    BOOL ok = Create(pRefDC, cx, cy);
    CopyFrom(pSrcDC, x, y, w, h);
    return ok;
}

BOOL CBitmapDC::CreateFromDCAt(CDC* pRefDC, int x, int y, int cx, int cy, CDC* pSrcDC, int sx, int sy, int sw, int sh)
{
    BOOL ok = Create(pRefDC, cx, cy);
    CopyFrom(pSrcDC, sx, sy, sw, sh);
    SetWindowOrg(x, y);
    return ok;
}

BOOL CBitmapDC::CreateFromBitmap(CDC* pRefDC, CRect rect, CBitmap* pBitmap)
{
    BOOL ok = Create(pRefDC, rect.Width(), rect.Height());
    StretchBitmap(pBitmap);
    SetWindowOrg(rect.left, rect.top);
    return ok;
}

CBitmap* CBitmapDC::DetachBitmap()
{
    // Deselecting lets the caller select the bitmap into another device context. A bitmap created
    // by Make is the caller's to delete from here on; a second call returns null.
    if (m_pOldBitmap != nullptr)
        SelectObject(static_cast<CBitmap*>(m_pOldBitmap));
    m_pOldBitmap = nullptr;
    CBitmap* pBitmap = m_pBitmap;
    m_pBitmap = nullptr;
    m_bOwnsBitmap = FALSE;
    return pBitmap;
}

void CBitmapDC::CopyFrom(CDC* pSrcDC, int x, int y, int cx, int cy)
{
    if (pSrcDC == nullptr)
        return;
    // Zero means this bitmap's extent, not the source's: on a 200 by 100 bitmap, cx 0 and cy 40
    // copy 200 by 40.
    if (cx == 0)
        cx = m_nWidth;
    if (cy == 0)
        cy = m_nHeight;
    CPoint org = GetWindowOrg();
    BitBlt(org.x, org.y, cx, cy, pSrcDC, x, y, SRCCOPY);
}

void CBitmapDC::StretchBitmap(CBitmap* pBitmap)
{
    if (pBitmap == nullptr || pBitmap->m_hObject == nullptr)
        return;
    BITMAP bm{};
    pBitmap->GetBitmap(&bm);
    CDC mem;
    mem.CreateCompatibleDC(this);
    // A bitmap can be a blit source only while selected into a device context, and into one at a
    // time, so the caller must not have it selected elsewhere.
    CBitmap* pOld = mem.SelectObject(pBitmap);
    CPoint org = GetWindowOrg();
    StretchBlt(org.x, org.y, m_nWidth, m_nHeight, &mem, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    // The caller's bitmap is deselected before the temporary context goes, leaving it free for
    // further use.
    mem.SelectObject(pOld);
}

BOOL CBitmapDC::Draw(CDC* pDC, DWORD dwRop)
{
    CPoint org = GetWindowOrg();
    // The origin doubles as the destination, so a bitmap made for a page rectangle lands back on
    // that rectangle.
    return DrawAt(pDC, org.x, org.y, dwRop);
}

BOOL CBitmapDC::DrawAt(CDC* pDC, int x, int y, DWORD dwRop)
{
    if (pDC == nullptr)
        return FALSE;
    CPoint org = GetWindowOrg();
    return pDC->BitBlt(x, y, m_nWidth, m_nHeight, this, org.x, org.y, dwRop);
}

BOOL CBitmapDC::PtVisible(int x, int y) const
{
    // From here to Escape the calls pass straight to CDC; only TabbedTextOut reshapes its result.
    return CDC::PtVisible(x, y);
}
BOOL CBitmapDC::RectVisible(LPCRECT lpRect) const
{
    return CDC::RectVisible(lpRect);
}
BOOL CBitmapDC::TextOut(int x, int y, LPCSTR lpszString, int nCount)
{
    return CDC::TextOut(x, y, lpszString, nCount);
}
BOOL CBitmapDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCSTR lpszString, UINT nCount,
                           LPINT lpDxWidths)
{
    return CDC::ExtTextOut(x, y, nOptions, lpRect, lpszString, nCount, lpDxWidths);
}

CSize CBitmapDC::TabbedTextOut(int x, int y, LPCSTR lpszString, int nCount, int nTabPositions,
                               LPINT lpnTabStopPositions, int nTabOrigin)
{
    // The platform's 32-bit result: width in the low word, height in the high word, both signed.
    CSize s = CDC::TabbedTextOut(x, y, lpszString, nCount, nTabPositions, lpnTabStopPositions, nTabOrigin);
    // Packing into words limits each extent to 16 bits: a width of 40000 comes back as -25536.
    return CSize(static_cast<DWORD>(MAKELONG(static_cast<WORD>(s.cx), static_cast<WORD>(s.cy))));
}

int CBitmapDC::DrawText(LPCSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat)
{
    return CDC::DrawText(lpszString, nCount, lpRect, nFormat);
}
BOOL CBitmapDC::GrayString(CBrush* pBrush, BOOL (*lpfnOutput)(HDC, LPARAM, int), LPARAM lpData, int nCount, int x,
                           int y, int nWidth, int nHeight)
{
    return CDC::GrayString(pBrush, lpfnOutput, lpData, nCount, x, y, nWidth, nHeight);
}
int CBitmapDC::Escape(int nEscape, int nCount, LPCSTR lpszInData, LPVOID lpOutData)
{
    return CDC::Escape(nEscape, nCount, lpszInData, lpOutData);
}

CPackedDib CBitmapDC::GetDIB(int bitCount, bool bTopDown) const
{
    // Without a bitmap, as after DetachBitmap, the result is an empty CPackedDib.
    return m_pBitmap != nullptr ? BitmapToDIB(m_pBitmap, bitCount, bTopDown) : CPackedDib();
}
