// CTreeListCtrl: a tree whose items carry further columns under a header.
// The control is a container that covers itself, on first use, with a
// header (id 1) and an inner tree, CTreeListInner (id 2). The tree shows
// the first column (abbreviated to the header's first column); the inner
// tree paints the further column texts, the grid, and edits one cell in
// place when the outer style has TVS_EDITLABELS.
//
// The owner (the control's parent) hears of a cell edit through WM_NOTIFY
// with the outer control's window and id: TLN_BEGINCELLEDIT before the edit
// shows (a non-zero answer refuses it), TLN_CELLTEXTCHANGED after every
// change of the edited text (the item's column text already holds it), and
// TLN_ENDCELLEDIT when the edit goes, after the column text was set back to
// the text the edit started with: item.pszText is the new text when the
// user changed it, null otherwise, and the owner sets the final value with
// SetColumnText.
#pragma once

#include "framework/win/HeaderCtrl.h"
#include "framework/win/TreeCtrl.h"
#include "framework/win/Wnd.h"

#include <QPointer>

#include <memory>
#include <unordered_map>
#include <vector>

class CEdit;

constexpr UINT TLN_BEGINCELLEDIT = TVN_BEGINLABELEDIT; // -410
constexpr UINT TLN_ENDCELLEDIT = TVN_ENDLABELEDIT;     // -411
constexpr UINT TLN_CELLTEXTCHANGED = 0U - 12U;

// What the cell-edit notifications carry: the item (state, and the kind in
// lParam), the header column being edited (1 on) and, in pszText, the cell
// text (the new text or null at the end).
struct NMTREELISTCELL
{
    NMHDR hdr;
    TVITEM item;
    int iColumn;
};

class CTreeListInner : public CTreeCtrl
{
    DECLARE_DYNAMIC(CTreeListInner)
public:
    CTreeListInner(CWnd* pOuter, CHeaderCtrl* pHeader);
    ~CTreeListInner() override;

    struct Record
    {
        CString strFullText;
        DWORD_PTR nKind = 0;
        std::vector<CString> columns; // header columns 1, 2, ...
        std::vector<CRect> cells;     // the text rectangle of each as last painted
    };

    HTREEITEM InsertRecordItem(LPCSTR lpszText, HTREEITEM hParent, HTREEITEM hInsertAfter);
    Record* RecordOf(HTREEITEM hItem) const;
    void Forget(HTREEITEM hItem);
    void ForgetAll();
    void RepaintRow(HTREEITEM hItem);
    void RepaintAll();
    // The displayed texts again from the full texts, for column 0's width.
    void Abbreviate();
    // Starts editing a header column's cell (1 on) of the item.
    BOOL EditCell(HTREEITEM hItem, int nColumn);
    void EndCellEdit();
    CEdit* GetCellEdit() const { return m_pEdit.get(); }
    BOOL IsEditable() const { return m_bEditable; }

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The inner tree's painting of the further columns, after the tree's own.
    void PaintColumns(QObject* pViewport);

private:
    int FirstColumnRight() const;
    bool ColumnRect(int nColumn, CRect& rect) const;
    CString AbbreviateFor(const CString& strText, int nWidth) const;
    void FillItem(TVITEM& tvi, HTREEITEM hItem, LPSTR pszText, int cchText) const;
    LRESULT NotifyOwner(UINT nCode, HTREEITEM hItem, int nColumn, LPSTR pszText);
    void EditTextChanged();

    CWnd* m_pOuter;
    CHeaderCtrl* m_pHeader; // not owned
    bool m_bEditable = false;
    std::unordered_map<HTREEITEM, std::unique_ptr<Record>> m_records;
    std::unique_ptr<CEdit> m_pEdit;
    std::vector<std::unique_ptr<CEdit>> m_retired; // deleted at the posted command 3
    HTREEITEM m_hEditItem = nullptr;
    int m_nEditColumn = 0;
    CString m_strEditStart;
    CRect m_rcEditCell;
    bool m_bSettingUpEdit = false;
    QPointer<QObject> m_pPainter; // paints the further columns; goes with the view
};

class CTreeListCtrl : public CWnd
{
    DECLARE_DYNAMIC(CTreeListCtrl)
public:
    CTreeListCtrl();
    ~CTreeListCtrl() override;

    using CWnd::Create;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int InsertColumn(int nIndex, HDITEM* pItem);
    HTREEITEM InsertItem(LPCSTR lpszText, HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
    BOOL AddColumnText(HTREEITEM hItem, LPCSTR lpszText);
    // nColumn counts from 0 for the header's column 1.
    BOOL SetColumnText(HTREEITEM hItem, int nColumn, LPCSTR lpszText);
    CString GetColumnText(HTREEITEM hItem, int nColumn);
    DWORD_PTR GetItemKind(HTREEITEM hItem);
    BOOL SetItemKind(HTREEITEM hItem, DWORD_PTR nKind);
    BOOL GetCellRect(HTREEITEM hItem, int nColumn, LPRECT lpRect);
    CEdit* GetEditWindow();

    CHeaderCtrl* GetHeader();
    CTreeListInner* GetTree();

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnDestroy() override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // Makes the header and the inner tree when they are not there yet.
    bool EnsureChildren();
    void Layout();

    std::unique_ptr<CHeaderCtrl> m_pHeader;
    std::unique_ptr<CTreeListInner> m_pTree;
};
