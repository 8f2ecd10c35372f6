// CPlaceBar: the four shortcuts at the left of the program's file dialogs,
// "最近使ったファイル" (a folder of links to recently used documents), "マイ
// ドキュメント" (the XDG documents folder), "マイ コンピュータ" (the root)
// and "マイ ネットワーク" (the network mounts). A place is a cell a quarter
// of the bar high, its icon over its label; the chosen place is drawn sunken,
// the one under the pointer raised. A click that ends on the cell it began
// on shows that place's folder in the dialog.
//
// Where this differs: the icons are our own artwork, and the labels are the
// text after their first blank ("コンピュータ"), as newer systems show them.
// The root and the network mounts are folders here, so every place is shown
// by changing the dialog's folder; a place whose folder does not exist (no
// network mounts) changes nothing.
#pragma once

#include "framework/core/String.h"
#include "framework/win/ImageList.h"
#include "framework/win/Wnd.h"

#include <functional>

class CPlaceBar : public CWnd
{
    DECLARE_DYNAMIC(CPlaceBar)
public:
    static constexpr int kPlaceCount = 4;

    struct PlaceEntry
    {
        int nIcon = -1;  // in the bar's image list
        UINT nLabel = 0; // Tamble string
        CString strPath; // empty: the place has no folder of its own
    };

    CPlaceBar();
    ~CPlaceBar() override;

    // Registers the window class "PlaceBar" and makes the bar a visible
    // child with a client edge.
    using CWnd::Create;
    BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID);
    // Selects the first place whose folder is the path (letter case
    // ignored), or none; repaints only when the selection changes.
    virtual void SelectPlaceByPath(LPCSTR lpszPath);

    // Called with a place's folder when a click chooses it.
    void SetPlaceHandler(std::function<void(const CString&)> fn) { m_onPlace = std::move(fn); }

    const PlaceEntry& GetPlace(int nIndex) const { return m_places[nIndex]; }
    // The label as shown: the Tamble text after its first blank.
    CString GetPlaceLabel(int nIndex) const;
    // The folder a click on the place shows (the root and the network
    // mounts for the two places without a folder value).
    CString GetPlaceFolder(int nIndex) const;
    int GetSelectedPlace() const { return m_nSelected; }
    int GetHotPlace() const { return m_nHot; }
    // The cell of a place, client coordinates.
    CRect GetPlaceRect(int nIndex) const;
    // The place under a client point, -1 for none.
    int PlaceFromPoint(CPoint point) const;

    // The folder of links to recently used documents (made when missing)
    // and the folder of network mounts (empty when there is none).
    static CString GetRecentFolder();
    static CString GetNetworkFolder();
    // Puts a link to the document into the recent folder.
    static bool AddRecentDocument(LPCSTR lpszPath);

protected:
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    LRESULT OnNcHitTest(CPoint point) override;

private:
    void DrawPlace(CDC* pDC, int nIndex, bool bSunken);
    // The hot, pressed and chosen places are drawn by the paint.
    void RedrawPlaces();
    void ChoosePlace(int nIndex);

    PlaceEntry m_places[kPlaceCount];
    CImageList m_images;
    int m_nSelected = -1;
    int m_nHot = -1;
    int m_nPressed = -1;
    std::function<void(const CString&)> m_onPlace;
};
