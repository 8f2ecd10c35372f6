// CBitmapButton: an owner-drawn button that draws itself with up to four
// bitmaps: up, down (selected), focused and disabled.
//
// Kept from the platform: the button is always BS_OWNERDRAW and draws in
// DrawItem (the parent's WM_DRAWITEM passes it on); the down, focused and
// disabled bitmaps are optional and the up one stands in for a missing one
// (a disabled button without its bitmap shows the up one); AutoLoad takes
// over a dialog's button and loads the bitmaps named by its text with "U",
// "D", "F" and "X" added (the down one is required), then fits the button
// to them; SizeToContent makes the button the up bitmap's size.
// Where this differs: the layer has no resources of its own, so bitmaps are
// loaded by name through the loader the program sets with
// AfxSetBitmapResourceLoader (without one nothing loads).
#pragma once

#include "framework/gdi/GdiObject.h"
#include "framework/win/Button.h"

#include <functional>

// Gives a new bitmap for a resource name (a number made into a name, or a
// string), or null; the caller deletes it.
using AfxBitmapResourceLoader = std::function<HBITMAP(LPCSTR lpszName)>;
void AfxSetBitmapResourceLoader(AfxBitmapResourceLoader loader);

class CBitmapButton : public CButton
{
    DECLARE_DYNAMIC(CBitmapButton)
public:
    CBitmapButton();
    ~CBitmapButton() override;

    // FALSE when the up bitmap does not load.
    BOOL LoadBitmaps(LPCSTR lpszBitmapResource, LPCSTR lpszBitmapResourceSel = nullptr,
                     LPCSTR lpszBitmapResourceFocus = nullptr, LPCSTR lpszBitmapResourceDisabled = nullptr);
    BOOL LoadBitmaps(UINT nIDBitmapResource, UINT nIDBitmapResourceSel = 0, UINT nIDBitmapResourceFocus = 0,
                     UINT nIDBitmapResourceDisabled = 0);
    BOOL AutoLoad(UINT nID, CWnd* pParent);
    void SizeToContent();

    CBitmap m_bitmap;
    CBitmap m_bitmapSel;
    CBitmap m_bitmapFocus;
    CBitmap m_bitmapDisabled;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
};
