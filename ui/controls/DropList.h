// CDropList: a control that looks like a drop-down list box but drops a grid
// of cells. It keeps values, not texts: the owner draws the face and every
// cell (WM_DRAWITEM to the parent, ODT_COMBOBOX for the face, ODT_LISTBOX
// for a cell). Towards its parent it behaves like a drop-down list combo box
// and posts the same notifications (CBN_SELCHANGE, CBN_DBLCLK,
// CBN_SETFOCUS, CBN_KILLFOCUS, CBN_DROPDOWN, CBN_CLOSEUP).
//
// Items run down the columns. While the grid is open the control holds the
// mouse capture and a keyboard hook that turns Enter and Esc into commands
// to the focused window; every way of closing removes both.
#pragma once

#include "framework/win/OwnerDraw.h"
#include "framework/win/Wnd.h"

#include <vector>

class CDropList;

// The popup's cells: a list of values laid out as a fixed grid. The window
// layer's list box has no multi-column mode, so the grid is its own window
// with the list box's messages the control needs.
class CDropListCells : public CWnd
{
public:
    CDropListCells(CDropList* pOwner, int nColumns, int nRows);

    int GetCount() const { return static_cast<int>(m_items.size()); }
    int AddValue(ULONG_PTR nValue);
    ULONG_PTR GetItemData(int nIndex) const;
    int GetCurSel() const { return m_nCurSel; }
    int SetCurSel(int nIndex);
    // The first item after nStart whose data equals nValue, or -1.
    int FindValue(int nStart, ULONG_PTR nValue) const;
    // The cell at a point of this window, or -1 outside the used cells.
    int HitTest(CPoint point) const;
    CRect GetItemRect(int nIndex) const;
    CSize GetCellSize() const;

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnDestroy() override;

private:
    CRect Inside() const;
    void DrawCell(CDC* pDC, int nIndex, UINT nAction);

    CDropList* m_pOwner;
    int m_nColumns;
    int m_nRows;
    std::vector<ULONG_PTR> m_items;
    int m_nCurSel = -1;
};

class CDropListPopup : public CWnd
{
public:
    CDropListPopup(CDropList* pOwner, int nColumns, int nRows);
    ~CDropListPopup() override;

    BOOL CreatePopup(CSize size);
    CDropListCells& GetCells() { return m_cells; }
    // The cell at a point of the list, or -1.
    int HitTest(int x, int y) const { return m_cells.HitTest(CPoint(x, y)); }

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT nType, int cx, int cy) override;

private:
    CDropList* m_pOwner;
    int m_nColumns;
    int m_nRows;
    CDropListCells m_cells;
};

class CDropList : public CWnd
{
public:
    static constexpr int kDefaultWidth = 200;
    static constexpr int kDefaultHeight = 200;
    static constexpr int kDefaultColumns = 4;
    static constexpr int kDefaultRows = 6;

    CDropList();
    ~CDropList() override;

    using CWnd::Create;
    // A size or grid whose two values are both 0 keeps the default.
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, CSize popupSize = CSize(0, 0),
                CSize grid = CSize(0, 0));

    int AddString(ULONG_PTR nValue);
    ULONG_PTR GetItemData(int nIndex);
    int GetCurSel();
    int SetCurSel(int nIndex);
    int SelectString(int nStartAfter, ULONG_PTR nValue);
    int GetCount();

    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct);

    // The popup, made on first use.
    CDropListPopup* GetPopup();
    bool IsDropped() const;
    bool IsButtonPressed() const { return m_bPressed; }
    CRect GetButtonRect() const { return m_rcButton; }

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    LRESULT OnNcHitTest(CPoint point) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnDestroy() override;

private:
    friend class CDropListCells;

    void CreateList();
    void OpenList();
    void CloseList();
    void Notify(WORD nCode);
    void DrawFace(CDC* pDC, UINT nAction);
    void DrawButton(CDC* pDC);
    void SetPressed(bool bPressed);
    // The cell under a point of this window, or -1.
    int CellAt(CPoint point);
    void MoveSelection(int nIndex);

    CDropListPopup* m_pPopup = nullptr;
    CSize m_popupSize{kDefaultWidth, kDefaultHeight};
    int m_nColumns = kDefaultColumns;
    int m_nRows = kDefaultRows;
    CRect m_rcButton;
    bool m_bPressed = false;
    int m_nCurSel = -1;
};
