#include "views/presentation/PageTransition.h"

#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "framework/os/Profile.h"
#include "framework/win/PaintDc.h"
#include "framework/win/Wnd.h"

#include <atomic>
#include <vector>

namespace
{
// Below 0 until read.
std::atomic<int> g_nMachineType{-2};
} // namespace

CPageTransition::CPageTransition(CWnd* pWnd) : m_pWnd(pWnd)
{
    if (pWnd != nullptr && pWnd->GetSafeHwnd() != nullptr)
        pWnd->GetClientRect(&m_rcClient);
}

void CPageTransition::Play(const CRect& /*rcPaper*/, CBitmap* pNewBitmap, int /*nEffect*/, BOOL /*bForward*/)
{
    if (m_pWnd == nullptr || pNewBitmap == nullptr || m_rcClient.IsRectEmpty())
        return;
    CClientDC dc(m_pWnd);
    CDC memDC;
    memDC.CreateCompatibleDC(&dc);
    CBitmap* pOld = memDC.SelectObject(pNewBitmap);
    BITMAP bm{};
    pNewBitmap->GetObject(sizeof(bm), &bm);
    dc.StretchBlt(0, 0, m_rcClient.Width(), m_rcClient.Height(), &memDC, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    memDC.SelectObject(pOld);
}

int CPageTransition::GetMachineType()
{
    int nType = g_nMachineType.load();
    if (nType == -2)
    {
        nType = static_cast<int>(GetProfileInt("Presentation", "MachineType", -1));
        g_nMachineType.store(nType);
    }
    return nType == 1 ? 1 : 0;
}

void CPageTransition::SetMachineType(int nType)
{
    g_nMachineType.store(nType);
}

void CPageTransition::Blit(CDC* pDestDC, int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc) const
{
    if (pDestDC == nullptr || pSrcDC == nullptr || nWidth <= 0 || nHeight <= 0)
        return;
    if (GetMachineType() == 0)
    {
        pDestDC->BitBlt(x, y, nWidth, nHeight, pSrcDC, xSrc, ySrc, SRCCOPY);
        return;
    }
    CDC memDC;
    CBitmap bitmap;
    if (!memDC.CreateCompatibleDC(pDestDC) || !bitmap.CreateCompatibleBitmap(pDestDC, nWidth, nHeight))
    {
        pDestDC->BitBlt(x, y, nWidth, nHeight, pSrcDC, xSrc, ySrc, SRCCOPY);
        return;
    }
    CBitmap* pOld = memDC.SelectObject(&bitmap);
    memDC.BitBlt(0, 0, nWidth, nHeight, pSrcDC, xSrc, ySrc, SRCCOPY);
    memDC.SelectObject(pOld);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = nWidth;
    info.bmiHeader.biHeight = nHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = static_cast<WORD>(std::max(pDestDC->GetDeviceCaps(BITSPIXEL), 24) == 24 ? 24 : 32);
    info.bmiHeader.biCompression = BI_RGB;
    const size_t nStride = ((static_cast<size_t>(nWidth) * info.bmiHeader.biBitCount + 31) / 32) * 4;
    std::vector<BYTE> bits(nStride * static_cast<size_t>(nHeight));
    if (GetDIBits(pDestDC->GetSafeHdc(), static_cast<HBITMAP>(bitmap.GetSafeHandle()), 0, static_cast<UINT>(nHeight),
                  bits.data(), &info, DIB_RGB_COLORS) == 0)
    {
        pDestDC->BitBlt(x, y, nWidth, nHeight, pSrcDC, xSrc, ySrc, SRCCOPY);
        return;
    }
    pDestDC->StretchDIBits(x, y, nWidth, nHeight, 0, 0, nWidth, nHeight, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY);
}
