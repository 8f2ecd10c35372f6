/*
 * Draws a push button from up to four bitmaps: normal, selected, focused and disabled. LoadBitmaps
 * fills them through a process-wide loader, which must be set beforehand or every load fails, and
 * DrawItem picks one by the item's state. A button is either created as a window of its own, which
 * PreCreateWindow makes owner-drawn, or attached by AutoLoad to a dialog control whose caption
 * names the bitmaps.
 */
#include "framework/win/BitmapButton.h"

#include "framework/gdi/Dc.h"
#include "framework/win/Dialog.h"

#include <mutex>
#include <utility>

IMPLEMENT_DYNAMIC(CBitmapButton, CButton)

namespace
{

std::mutex g_mutex;
AfxBitmapResourceLoader g_loader;

// Loads into rBitmap (emptied first); false when the name is null or does not load.
bool Load(CBitmap& rBitmap, LPCSTR lpszName)
{
    rBitmap.DeleteObject();
    if (lpszName == nullptr)
        return false;
    AfxBitmapResourceLoader loader;
    {
        const std::lock_guard<std::mutex> lock(g_mutex);
        // Copied so that the loader runs without the mutex and may itself call
        // AfxSetBitmapResourceLoader.
        loader = g_loader;
    }
    HBITMAP hBitmap = loader ? loader(lpszName) : nullptr;
    return hBitmap != nullptr && rBitmap.Attach(hBitmap);
}

LPCSTR NameOf(UINT nID)
{
    // Id 0 stands for no bitmap. Other ids travel as integers inside the pointer, so the loader
    // must tell them from real strings before reading any characters.
    return nID != 0 ? MAKEINTRESOURCE(nID) : nullptr;
}

} // namespace

void AfxSetBitmapResourceLoader(AfxBitmapResourceLoader loader)
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    g_loader = std::move(loader);
}

CBitmapButton::CBitmapButton() = default;

CBitmapButton::~CBitmapButton()
{
    // Done here, while the bitmaps and this class's overrides still exist for messages sent during
    // destruction.
    DestroyWindow();
}

BOOL CBitmapButton::PreCreateWindow(CREATESTRUCT& cs)
{
    // The type is one value within BS_TYPEMASK, not separate flags, so the old one is cleared
    // before BS_OWNERDRAW goes in; other style bits are kept.
    cs.style = (cs.style & ~static_cast<LONG>(BS_TYPEMASK)) | static_cast<LONG>(BS_OWNERDRAW);
    return CButton::PreCreateWindow(cs);
}

BOOL CBitmapButton::LoadBitmaps(LPCSTR lpszBitmapResource, LPCSTR lpszBitmapResourceSel, LPCSTR lpszBitmapResourceFocus,
                                LPCSTR lpszBitmapResourceDisabled)
{
    // Only the normal bitmap decides the result; the other three are optional here, and a failed
    // load leaves its bitmap empty.
    const bool bUp = Load(m_bitmap, lpszBitmapResource);
    Load(m_bitmapSel, lpszBitmapResourceSel);
    Load(m_bitmapFocus, lpszBitmapResourceFocus);
    Load(m_bitmapDisabled, lpszBitmapResourceDisabled);
    return bUp ? TRUE : FALSE;
}

BOOL CBitmapButton::LoadBitmaps(UINT nIDBitmapResource, UINT nIDBitmapResourceSel, UINT nIDBitmapResourceFocus,
                                UINT nIDBitmapResourceDisabled)
{
    return LoadBitmaps(NameOf(nIDBitmapResource), NameOf(nIDBitmapResourceSel), NameOf(nIDBitmapResourceFocus),
                       NameOf(nIDBitmapResourceDisabled));
}

BOOL CBitmapButton::AutoLoad(UINT nID, CWnd* pParent)
{
    if (pParent == nullptr || !AfxSubclassDlgItem(this, nID, pParent))
        return FALSE;
    CString name;
    GetWindowText(name);
    // Bounded: a resource name is short.
    name = name.Left(240);
    // A caption "OK" asks for "OKU", "OKD", "OKF" and "OKX". The first two are required, the
    // others may be missing. On failure the control stays subclassed.
    if (!LoadBitmaps(name + "U", name + "D", name + "F", name + "X") || m_bitmapSel.GetSafeHandle() == nullptr)
        return FALSE;
    SizeToContent();
    return TRUE;
}

void CBitmapButton::SizeToContent()
{
    BITMAP bm{};
    if (m_bitmap.GetSafeHandle() == nullptr || m_bitmap.GetBitmap(&bm) == 0)
        return;
    SetWindowPos(nullptr, 0, 0, bm.bmWidth, bm.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CBitmapButton::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    if (lpDIS == nullptr || lpDIS->hDC == nullptr)
        return;
    CBitmap* pBitmap = &m_bitmap;
    const UINT state = lpDIS->itemState;
    // Selected goes before focused, and focused before disabled. A state without its bitmap falls
    // through to the next: a pressed button with focus but no selected bitmap shows the focus one,
    // and failing all, the normal one.
    if ((state & ODS_SELECTED) && m_bitmapSel.GetSafeHandle() != nullptr)
        pBitmap = &m_bitmapSel;
    else if ((state & ODS_FOCUS) && m_bitmapFocus.GetSafeHandle() != nullptr)
        pBitmap = &m_bitmapFocus;
    else if ((state & ODS_DISABLED) && m_bitmapDisabled.GetSafeHandle() != nullptr)
        pBitmap = &m_bitmapDisabled;
    if (pBitmap->GetSafeHandle() == nullptr)
        return;
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    CDC memDC;
    if (!memDC.CreateCompatibleDC(pDC))
        return;
    CBitmap* pOld = memDC.SelectObject(pBitmap);
    const CRect rc(lpDIS->rcItem);
    // Copies without scaling, from the bitmap's top left corner, which is why AutoLoad sizes the
    // window to the bitmap.
    pDC->BitBlt(rc.left, rc.top, rc.Width(), rc.Height(), &memDC, 0, 0, SRCCOPY);
    // The bitmap must leave the memory DC before that is destroyed, because one still selected
    // into a DC cannot be deleted or selected elsewhere.
    memDC.SelectObject(pOld);
}
