// CUndoTextList: the popup that drops from the undo and redo buttons. It
// lists the recorded steps, numbered, and the user sweeps out how many to
// take back (or do again) at once with the mouse or the arrow keys; the
// caption below says how many. On release or Enter the popup hides and
// tells its owner with WM_NOTIFY whose code is the number of steps.
#pragma once

#include "framework/gdi/GdiObject.h"
#include "framework/win/ListBox.h"
#include "framework/win/Static.h"
#include "framework/win/Wnd.h"

#include <vector>

// The list: owner-drawn in lines of the popup's line height, and see-through
// to the mouse inside its client area, so the popup sweeps over it; its
// scroll bar keeps working as a scroll bar.
class CUndoTextListBox : public CListBox
{
    DECLARE_DYNAMIC(CUndoTextListBox)
public:
    void SetLineHeight(int nHeight) { m_nLineHeight = nHeight; }
    void SetDrawFont(CFont* pFont) { m_pFont = pFont; }
    // The area the lines are shown in, in the list's client coordinates.
    CRect GetLinesRect() const;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    QWidget* CreateWidget(QWidget* pParentWidget) override;

private:
    int m_nLineHeight = 0;
    CFont* m_pFont = nullptr;
};

class CUndoTextList : public CWnd
{
    DECLARE_DYNAMIC(CUndoTextList)
public:
    static constexpr UINT kListId = 1;
    static constexpr UINT kCaptionId = 0xFFFF;
    static constexpr UINT_PTR kSweepTimer = 1;
    static constexpr UINT kSweepMilliseconds = 200;

    CUndoTextList();
    ~CUndoTextList() override;

    // Made hidden and empty, as a child of pParentWnd.
    using CWnd::Create;
    BOOL Create(LPCSTR lpszCaption, CWnd* pParentWnd, UINT nID, int nLines);
    // Takes the font's character height as the line height and sizes the
    // popup for it; the width stays.
    void FitToItems(CFont* pFont);
    // One line "n: name" per name; the number of lines (0 without a list).
    int FillList(const std::vector<CString>* pNames);
    // Shows the caption text, clears the selection and sizes the popup to
    // the caption formatted for 999 steps.
    void UpdateCaption(UINT nFormatId);

    int GetSelection() const { return m_nSel; }
    int GetLineHeight() const { return m_nLineHeight; }
    CUndoTextListBox& GetListBox() { return m_list; }
    CStatic& GetCaption() { return m_caption; }

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnPaint() override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;

private:
    // Sizes the window for a list and caption this wide, and lays out both.
    void Layout(int nInnerWidth);
    // The selection and top line for the pointer at a point of the popup.
    void Track(CPoint point);
    // Selects lines 0..nSel, shows nTop first and says how many.
    void Select(int nSel, int nTop);
    // Hides, and tells the owner when a line is selected.
    void Confirm();
    CFont* ListFont();

    CString m_strCaption;
    int m_nLines = 0;
    UINT m_nFormatId = 0;
    int m_nLineHeight = 0;
    int m_nSel = -1;
    bool m_bSweeping = false;
    CPoint m_ptLast;
    CFont* m_pFont = nullptr;
    CUndoTextListBox m_list;
    CStatic m_caption;
};
