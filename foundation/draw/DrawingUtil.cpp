/*
 * Draws edges, tiled backgrounds and header cells straight onto the caller's device context, and
 * measures text or looks up a font for it. DrawSizeGrip builds on DrawEdgeLine, and
 * DrawResourceBitmap loads a bitmap and hands it to DrawBitmapTiled. FindFont passes its result
 * through the CopyFirstFont callback, which writes into the caller's LOGFONT.
 */
#include "foundation/draw/DrawingUtil.h"

#include "foundation/text/JapaneseText.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/DcSelection.h"
#include "framework/gdi/SysColor.h"
#include "resources/Tamble/Tamble.h"

#include <cstring>

void DrawEdgeLine(CDC* pDC, int x1, int y1, int x2, int y2, bool bSunken)
{
    CPen highlight(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    CPen shadow(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    // Declared after both pens so that it is destroyed before them; GDI pens must not be deleted
    // while selected.
    CDCSelection sel(pDC, bSunken ? &shadow : &highlight);
    pDC->MoveTo(x1, y1);
    pDC->LineTo(x2, y2);
    sel.Select(bSunken ? &highlight : &shadow);
    if (x1 == x2)
    {
        pDC->MoveTo(x1 + 1, y1);
        pDC->LineTo(x2 + 1, y2);
    }
    else if (y1 == y2)
    {
        pDC->MoveTo(x1, y1 + 1);
        pDC->LineTo(x2, y2 + 1);
    }
    else
    {
        // A slope gets two more lines, the start shifted right and the end shifted down.
        pDC->MoveTo(x1 + 1, y1);
        pDC->LineTo(x2, y2 + 1);
        pDC->MoveTo(x1 + 2, y1);
        pDC->LineTo(x2, y2 + 2);
    }
}

void DrawSizeGrip(CDC* pDC, CRect& rect, int nCount)
{
    int right = rect.right, bottom = rect.bottom;
    for (int i = 0; i < nCount; ++i)
    {
        // Distances from the corner run 5, 9, 13 and so on.
        int d = 5 + 4 * i;
        DrawEdgeLine(pDC, right - d, bottom, right, bottom - d, false);
        rect.left = right - d;
        rect.top = bottom;
    }
}

void DrawResourceBitmap(CDC* pDC, const RECT& rect, UINT nID)
{
    DrawBitmapTiled(pDC, rect, OlvoLoadBitmap(nID));
}

void DrawBitmapTiled(CDC* pDC, const RECT& rect, HBITMAP hBitmap)
{
    CBitmap bitmap;
    if (!bitmap.Attach(hBitmap))
        return;
    CBrush brush;
    if (!brush.CreatePatternBrush(&bitmap))
        return;
    // The brush origin is in device units.
    POINT org{rect.left, rect.top};
    pDC->LPtoDP(&org);
    // The origin stays with the context, so the old one is put back after the fill.
    const CPoint oldOrg = pDC->SetBrushOrg(org);
    pDC->FillRect(&rect, &brush);
    pDC->SetBrushOrg(oldOrg);
}

int DrawHeaderCell(CDC* pDC, CRect& cell, const CString& text, int nItemWidth, int nWidth)
{
    int w = nWidth != 0 ? nWidth : nItemWidth;
    // With left 10 and w 50 the text spans 10 to 62, the line stands at 61 and the next cell
    // starts at 63.
    CRect rc(cell.left, cell.top + 1, cell.left + w + 2, cell.bottom);
    pDC->DrawText(text, text.GetLength(), &rc, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    pDC->MoveTo(cell.left + w + 1, cell.top);
    pDC->LineTo(cell.left + w + 1, cell.bottom);
    cell.left += w + 3;
    return w + 3;
}

CSize GetTextSize(CDC* pDC, const CString& text)
{
    CDC* pAttrib = pDC->m_hAttribDC != nullptr ? pDC->m_hAttribDC : pDC;
    return pAttrib->GetTextExtent(text);
}

namespace
{

int CopyFirstFont(const LOGFONT* lpelf, const TEXTMETRIC*, DWORD, LPARAM lParam)
{
    *reinterpret_cast<LOGFONT*>(lParam) = *lpelf;
    // Returning 0 ends the enumeration after the first font.
    return 0;
}

} // namespace

bool FindFont(CDC* pDC, const char* pszFaceName, LOGFONT* pLogFont, BYTE nCharSet)
{
    std::memset(pLogFont, 0, sizeof(LOGFONT));
    CopyStringTruncated(pLogFont->lfFaceName, pszFaceName, LF_FACESIZE - 1);
    pLogFont->lfCharSet = nCharSet;
    // The search key is a copy because the callback overwrites *pLogFont during the enumeration.
    LOGFONT key = *pLogFont;
    EnumFontFamiliesEx(pDC->GetSafeHdc(), &key, CopyFirstFont, reinterpret_cast<LPARAM>(pLogFont), 0);
    // The byte was cleared above, so a nonzero value came from the callback.
    return pLogFont->lfPitchAndFamily != 0;
}
