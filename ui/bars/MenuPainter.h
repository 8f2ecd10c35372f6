// CMenuPainter: draws the popup menus of a frame window itself. Hooked on
// the frame, it turns each popup's items into owner-drawn items just before
// the popup opens (remembering their text and type), measures and draws
// them with the command images of the program's toolbars, answers mnemonic
// keys, and turns the items back when the menu closes. The painters of the
// process share one command-image table, filled from the program's toolbar
// resources and from every toolbar loaded.
#pragma once

#include "foundation/window/SubclassWnd.h"
#include "framework/gdi/GdiObject.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/ImageList.h"
#include "framework/win/Menu.h"
#include "framework/win/OwnerDraw.h"

#include <map>
#include <memory>
#include <span>
#include <vector>

class CDC;
struct CToolBarResource;

// One button of a toolbar as the painter reads it: its command and its
// style word (low word the button style, high word the state with the
// enabled bit inverted; 0 is an enabled plain button).
struct CToolBarButtonImage
{
    UINT nID;
    UINT nStyle;
};

class CMenuPainter : public CSubclassWnd
{
    DECLARE_DYNAMIC(CMenuPainter)
public:
    CMenuPainter();
    ~CMenuPainter() override;

    // Hooks the frame; the first painter creates the shared table.
    BOOL Install(CWnd* pFrame);
    static CMenuPainter* GetMenuPainter();

    // A toolbar resource of the program and its image strip of the same
    // number; FALSE when either is missing or the image size differs.
    BOOL AddToolBarResource(UINT nID);
    // Stops at the first failure.
    BOOL AddToolBarResources(const UINT* pIDs, int nCount);
    // The same from a resource and a strip given.
    BOOL AddToolBarResource(const CToolBarResource& resource, CBitmap* pStrip);
    // A toolbar's images: its image strip (image i at x = i x the image
    // width) and its buttons in order; pBar is recorded once.
    BOOL AddToolBarImages(const void* pBar, CSize sizeImage, CBitmap* pStrip,
                          std::span<const CToolBarButtonImage> buttons);
    // Maps the command to the bitmap masked by every pixel within 16 of
    // the mask colour (replacing an earlier image); the image's index.
    int AddCommandBitmap(UINT nID, CBitmap* pBitmap, COLORREF clrMask = GetSysColor(COLOR_BTNFACE));
    int AddImage(CBitmap* pBitmap);
    BOOL SetSpacious(BOOL bSpacious);
    // The command's image on the button face (colours mapped to the
    // system's unless bKeepColours); the caller deletes it. Null when the
    // command has none.
    CBitmap* GetCommandBitmap(UINT nID, BOOL bKeepColours);
    int GetCommandImage(UINT nID) const;
    CSize GetImageSize() const;
    void Clear();

    // The largest accelerator width of the menu's items.
    int ConvertMenu(HMENU hMenu, BOOL bToOwnerDraw);
    // True for item data that is one of the painter's records.
    static bool IsPainterItem(ULONG_PTR dwItemData);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The six messages the in-place frame relays, registered by name.
    static UINT InitPopupMessage();

    // One converted item (the painter's own table knows them all).
    struct ItemRecord;

private:
    struct Shared;

    void ReadSystemSettings();
    void OnInitPopup(HMENU hMenu, BOOL bSysMenu);
    void MeasureItem(MEASUREITEMSTRUCT* pMeasure);
    void DrawItem(const DRAWITEMSTRUCT* pDraw);
    void DrawImage(CDC* pDC, const CRect& rcColumn, const ItemRecord& record, UINT nState, bool bRadio);
    void DrawMark(CDC* pDC, const CRect& rcColumn, HBITMAP hBitmap, bool bDisabled);
    void OnMenuClosed();
    LRESULT OnMenuChar(UINT nChar, HMENU hMenu);
    int ImageIndexOf(UINT nID) const;
    int AddMasked(CBitmap* pBitmap, COLORREF clrMask);
    BOOL AddStrip(CSize sizeImage, CBitmap* pStrip, std::span<const CToolBarButtonImage> buttons);

    Shared* m_pShared = nullptr;
    std::unique_ptr<Shared> m_pOwnShared; // the first painter's
    BOOL m_bSpacious = FALSE;
    std::vector<UINT> m_arrResourceNames;
    std::vector<const void*> m_arrToolBars;
    int m_cxColumn = 0;
    int m_cxCheck = 0;
    std::unique_ptr<CFont> m_pMenuFont;
    CBitmap m_bmpScratch;
    CBitmap m_bmpCheck; // our own check mark, black on white
    COLORREF m_clrWhite = 0, m_clrLightGray = 0, m_clrGray = 0, m_clrBlack = 0;
    COLORREF m_clrBtnFace = 0, m_clrBtnHighlight = 0, m_clrBtnShadow = 0, m_clrMenu = 0, m_clrBtnText = 0;
    UINT m_nMsg[6] = {};
};
