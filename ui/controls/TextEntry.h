// CTextEntry: the multi-line edit in which an element's text is typed on the
// page. It lies over the element at the view's zoom in the element's font
// and colours, grows with its text by its grow flags, keeps its own list of
// typing steps, moves between the fields of tables, grids and combinations
// on Tab, reports Escape to its parent (WM_NOTIFY, NM_EDITOR_ESCAPE) and
// hands its text back to the element when it is deleted.
//
// Creation order: construct; set m_bImeOpen / m_bNumbersOnly; SetFontAndColor;
// Create; LimitText(255) for elements other than text boxes; SetMargins; show
// and focus.
//
// Where this differs: the input language comes from the input method's
// locale; a composed result goes in once, as Qt commits it, converted whole
// to code page 932 (characters it cannot hold are dropped with a beep, and
// the limit cuts at a whole character); a character typed right after a
// composition is never dropped or replaced.
#pragma once

#include "framework/core/Array.h"
#include "framework/core/String.h"
#include "framework/gdi/GdiObject.h"
#include "framework/win/Edit.h"

#include <memory>
#include <vector>

class CFontContext;
class COlvoObject;

// The key code a focused entry gets for Ctrl+Tab.
constexpr UINT VK_ENTRY_CTRLTAB = 3;

class CTextEntry : public CEdit
{
    DECLARE_DYNCREATE(CTextEntry)
public:
    CTextEntry();
    ~CTextEntry() override;

    // Grow flags (m_nGrowFlags).
    static constexpr unsigned GrowLeft = 1;
    static constexpr unsigned GrowRight = 2;
    static constexpr unsigned GrowUp = 4;
    static constexpr unsigned GrowDown = 8;

    void SetFontAndColor(CFontContext* pFontContext, COLORREF crBack);
    using CEdit::Create;
    BOOL Create(COlvoObject* pObject, CWnd* pParent, int nZoom, unsigned nGrowFlags, DWORD dwStyle, const RECT& rect,
                UINT nID);
    // The text rectangle in client coordinates; the rest are margins.
    void SetMargins(const RECT& rcText);
    // The element side's name for SetMargins.
    void SetFormattingRect(const RECT& rcText) { SetMargins(rcText); }
    CFontContext* GetTextFont() const { return m_pFontContext; }
    COlvoObject* GetObject() const { return m_pObject; }

    void StoreText();
    void Paste();
    bool CanUndo() const;
    bool CanRedo() const;
    bool Undo();
    bool Redo();
    CStringArray& GetUndoList();
    CStringArray& GetRedoList();
    // Types a pending composition; true when something went in.
    bool CommitComposition();
    // True while the input method composes in this entry.
    bool IsComposing() const;
    void FitToText();
    void SetFormatRect(const RECT& rc);
    void ApplyGanttTaskName();

    COlvoObject* m_pObject = nullptr;
    int m_nZoom = 100;
    unsigned m_nGrowFlags = 0;
    CFontContext* m_pFontContext = nullptr;
    CFont* m_pLanguageFont = nullptr;
    int m_nCharSet = 1;
    int m_nCodePage = 932;
    DWORD m_dwEditStyle = 0;
    COLORREF m_crBack = CLR_NONE;
    CBrush m_brBack;
    CString m_strOriginal;
    CString m_strText;
    DWORD m_dwSel = 0;
    CStringArray m_aUndoText;
    CStringArray m_aUndoName;
    CStringArray m_aNameList;
    std::vector<DWORD> m_aUndoSel;
    int m_nUndoPos = 0;
    bool m_bSettingText = false;
    std::unique_ptr<CString> m_pRedoText;
    DWORD m_dwRedoSel = 0;
    CRect m_rcMargin{0, 0, 0, 0};
    bool m_bImeOpen = true;
    bool m_bNumbersOnly = false;

    // The entry with the focus, and the one that had it last.
    static CTextEntry* GetFocusedEntry();
    static CTextEntry* GetLastFocusedEntry();

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnContextMenu(CWnd* pWnd, CPoint pos) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The colours the entry paints with: text, background (CLR_NONE: none).
    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);

protected:
    void PaintOver(CDC* pDC) override;

private:
    void OnUpdate();
    void OnChange();
    void ApplyColors();
    void SetTextSilently(const CString& text);
    // Swallowed Tab: the element is a cell or a combination member.
    bool SwallowsTab() const;
    bool MoveField(bool bPrevious);
    // The numbering prefix of paragraph k, or empty without a list format.
    CString BuildPrefix(const CString& strFormat, int nType, int k) const;
    void StartComposition();
    CFont* TextFont() const;

    bool m_bCreated = false;
    bool m_bSkipTrail = false;
    bool m_bImeUser = false;
};
