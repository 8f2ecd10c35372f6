// CSourceCardPane: the left pane of the affinity page. It shows the cards of
// the selected category in a grid of card-sized cells: while the page
// collects cards every cell is an edit the user types a card into (the grid
// always offers blank cards and grows by a row past its end); later the
// cards are drawn, selected by clicks and dragged onto other categories'
// tabs. Its category tabs are labelled with the name and the number of
// cards still to be placed.
#pragma once

#include "framework/core/String.h"
#include "framework/win/Edit.h"
#include "framework/win/ScrollBar.h"

#include <memory>
#include <vector>

class CAffinityPage;
class CCreate;
class COlvoTabCtrl;
class CSourceCardPane;

// One cell of the collecting grid. Tab moves to the neighbouring cell; a
// composition still open when Tab is pressed is committed into the cell
// first, so no typed text is lost.
class CCardCellEdit : public CEdit
{
public:
    explicit CCardCellEdit(CSourceCardPane* pPane) : m_pPane(pPane) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Replaces the selection with the open composition, if any; true when
    // there was one.
    bool CommitComposition();

private:
    CSourceCardPane* m_pPane;
};

class CSourceCardPane : public CWnd
{
public:
    static constexpr UINT kCellIdBase = 0x4000;
    static constexpr int kCellTextLimit = 256;
    static constexpr UINT kLabelString = 32965;

    explicit CSourceCardPane(CCreate* pPage);
    ~CSourceCardPane() override;

    using CWnd::Create;
    BOOL Create(const RECT& rect, CWnd* pParent, UINT nID);
    void BindTabControl(COlvoTabCtrl* pTabs) { m_pTabs = pTabs; }

    // ---- categories and their tabs
    void AddCategory(const char* pszName);
    void InsertCategoryTab(const char* pszName, long nCount);
    void ReloadCategoryTabs();
    void UpdateCategoryTab(int nCategory);
    void UpdateAllCategoryTabs();
    void RenameCategory(int nCategory, const char* pszName);
    void RemoveCategory(int nCategory);
    void DeleteCurrentCategory();
    int GetCategoryCount() const;
    CString GetCategoryName(int nCategory) const;
    // Cards of the category not yet placed: in an island, or blank while
    // collecting, they are not counted.
    long OpenCount(int nCategory) const;
    // "%s(%ld)"
    static CString TabLabel(const char* pszName, long nCount);

    // ---- the grid
    void Layout();
    void Refill();
    void FillCollecting();
    void UpdateScrollRange();
    void ShowCellEdits(BOOL bTextEditMode);
    void CommitCellEdits();
    void EditCard(int nCard);
    void ScrollToCard(int nCard);
    // Writes a text into the first blank card from nStart on (collecting) or
    // a new card; the card's index.
    int InsertCardText(int nCategory, const char* pszText, int nStart);
    // One row up (negative) or down, as the scroll bar's arrows do.
    void ScrollLines(int nLines);
    // The focus to the next or previous cell, scrolling at the grid's ends.
    void MoveCellFocus(CCardCellEdit* pFrom, bool bBackwards);
    // Edits of the cells typed into while collecting.
    void OnCellChanged(CCardCellEdit* pEdit);

    int GetColumns() const { return m_nColumns; }
    int GetRows() const { return m_nRows; }
    int GetCells() const { return m_nColumns * m_nRows; }
    CCardCellEdit* GetCellEdit(int i) const;
    CScrollBar& GetScrollBar() { return m_scrollBar; }
    int GetHitCard() const { return m_nHitCard; }
    // The card under a client point among the drawn cards, or -1.
    int CardAt(CPoint point) const;

    // The label's tint over a window colour.
    static COLORREF LabelTint(COLORREF crWindow);

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CAffinityPage* Page() const;
    bool IsCollecting() const;
    // Cell (c, r)'s top left corner in the model's 100 % units.
    CPoint CellOrigin(int nCell) const;
    CSize CardSize100() const;
    int Gap() const;
    void WriteCellText(CCardCellEdit& edit, int nEntry);
    // The tab under a client point of the pane, or -1.
    int CategoryTabAt(CPoint ptPane) const;
    void DropOnCategory(int nTarget);

    CCreate* m_pPage;
    COlvoTabCtrl* m_pTabs = nullptr;
    CScrollBar m_scrollBar;
    std::vector<std::unique_ptr<CCardCellEdit>> m_cells;
    int m_nColumns = 0;
    int m_nRows = 0;
    int m_nHitCard = -1;
    int m_nContextCard = -1;
    int m_nEditedCard = -1;
    CPoint m_ptDragStart;
    bool m_bDragging = false;
    bool m_bCaptured = false;
    // Writing texts into the cells is no typing.
    bool m_bFilling = false;
};
