// CDocumentView: the page read as a document, an outline of numbered
// headings laid out on sheets of the page's paper. The current page's cards
// are its paragraphs, their island children its sub-headings, the theme
// frame its title and the note its block of items. Painting writes back
// into every paragraph it passes the sheet it falls on, its rectangle and
// its children's places, so the layout is stored with the document and is
// always that of the last paint. The user moves between sheets with three
// buttons under the vertical scroll bar.
#pragma once

#include "framework/core/Geometry.h"
#include "framework/gdi/GdiObject.h"
#include "framework/win/Button.h"
#include "views/base/OlvoView.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CDC;
class CTextEntry;
struct StyleData;
class COlvoObject;
class COlvoPage;

// The view's child windows and commands of its own.
constexpr UINT IDW_DOCUMENT_VIEW = 59649;
constexpr UINT IDC_SHEET_PREV = 256;
constexpr UINT IDC_SHEET_GOTO = 257;
constexpr UINT IDC_SHEET_NEXT = 258;
constexpr UINT IDC_OUTLINE_ENTRY = 259;
// Ends in-place editing (an accelerator of the entry).
constexpr UINT ID_OUTLINE_END_EDIT = 32768;
// Icons of the sheet buttons (shared resources).
constexpr UINT IDI_SHEET_PREV = 526;
constexpr UINT IDI_SHEET_GOTO = 2009;
constexpr UINT IDI_SHEET_NEXT = 527;
// Cursors over a mark and over a paragraph's left margin.
constexpr UINT IDC_OUTLINE_MARK = 229;
constexpr UINT IDC_OUTLINE_MARGIN = 530;
// The context menu and the export filter.
constexpr UINT IDR_OUTLINE_MENU = 815;
constexpr UINT IDS_OUTLINE_EXPORT_FILTER = 40236;
// The light blue behind the selected paragraph.
constexpr COLORREF kOutlineSelectColor = RGB(192, 192, 255);

class CDocumentView : public COlvoView
{
    DECLARE_DYNCREATE(CDocumentView)
    DECLARE_COMMAND_MAP()
public:
    CDocumentView();
    ~CDocumentView() override;

    // ---- measuring and painting
    // Measures every paragraph at the document's zoom; with bNumbersOnly
    // only the heading numbers. Without a DC a client DC of the view.
    void Layout(CDC* pDC = nullptr, bool bNumbersOnly = false);
    // Paints the current sheet's paragraphs into any DC at any zoom (text
    // area nWidth x nHeight pixels, origin at the printable area's corner)
    // and answers the number of sheets. With a clip only the paragraphs
    // that meet it are drawn; the record fields are written for all.
    int DrawScaled(CDC* pDC, int nZoom, int nWidth, int nHeight, DWORD dwFlags, const RECT* pClip);
    // DrawScaled with the form's text area at the zoom, without a clip.
    int DrawPaper(CDC* pDC, int nZoom, DWORD dwFlags);
    // The printable area's outline, the margin lines, header and footer.
    void DrawPaperFrame(CDC* pDC);
    // Forgets the sheet total, invalidates (all with null) and refreshes
    // the frame bar; every command that changes the outline ends with it.
    void Refresh(const RECT* pRect = nullptr, bool bUpdateNow = false);
    // The base's scroll-bar update, then each bar whose range is all
    // visible disabled.
    bool UpdateScrollState(bool bRedraw, const POINT* pAnchor, CScrollBar* pWhich);

    // The paragraph's heading number rectangle (left at its indentation,
    // top at the paragraph's top once painted).
    CRect GetNumberRect(const COlvoObject* pElement) const;
    // The mark rectangle beside a paragraph whose number rectangle is rc.
    static CRect CalcMarkRect(const RECT& rcNumber, int nTop, int nZoom);
    // Draws a mark of side nSide at (x, y) with the selected pen and brush;
    // nState 0 square, 1 bar (expanded), 2 plus (collapsed).
    static void DrawMark(CDC* pDC, int x, int y, int nSide, int nState);

    int GetCurrentSheet() const { return m_nCurrentSheet; }
    // Clamped to 1 ... the total when known.
    void SetCurrentSheet(int nSheet);
    int GetSheetTotal() const { return m_nSheetTotal; }
    bool GetShowMarks() const { return m_bShowMarks; }
    COlvoObject* GetSelection() const { return m_pCurrent; }
    // Selects the paragraph (null: none) and repaints it.
    void SelectParagraph(COlvoObject* pElement);
    CTextEntry* GetEntry() const { return m_pEntry.get(); }
    // The paragraph and mark arrays of the last paint.
    const std::vector<CRect>& GetParagraphRects() const { return m_aParaRects; }
    const std::vector<COlvoObject*>& GetParagraphs() const { return m_aParaObjects; }
    const std::vector<CRect>& GetMarkRects() const { return m_aMarkRects; }
    const std::vector<COlvoObject*>& GetMarkObjects() const { return m_aMarkObjects; }
    CButton& GetSheetButton(int n) { return n == 0 ? m_btnPrev : n == 1 ? m_btnGoto : m_btnNext; }

    // ---- printing and export (DocumentViewPrint.cpp)
    int CountSheets();
    void SetPrinterOrientation(CDC* pDC, CPrintInfo* pInfo);
    void PrintOutline(CDC* pDC, CPrintInfo* pInfo, bool bWholeDocument);
    bool ExportPdf(const char* pszPath);
    // ---- the writers (OutlineRtf.cpp, OutlineHtml.cpp): into the file, or
    // with no path onto the clipboard the caller opened and emptied.
    bool WriteRtf(const char* pszPath);
    bool WriteHtml(const char* pszPath);

    // ---- the view interface
    void SetFontSize(int nSize) override;
    void SetFont(const CFontFaceEntry& font) override;
    void ApplyStyle(const char* pszName) override;
    void ZoomTo(int nPercent) override;
    void DrawPage(CDC* pDC, int nZoom, int nFlags) override;
    void ShowViewControls(bool bShow, bool bRefreshFrame) override;
    bool EndInPlaceEdit(bool bApply) override;
    void FlushEdit() override;
    void RecalcLayout() override;
    bool UpdateScrollBars(bool bRedraw, const POINT* pAnchor, CScrollBar* pWhich) override;
    using COlvoView::DeselectAll;
    using COlvoView::EndInPlaceEdit;
    using COlvoView::SetFont;
    using COlvoView::ShowViewControls;
    void LayoutCurrentPage() override { Layout(); }
    int GetSheetCount() override { return CountSheets(); }
    void PreparePrintSheet(CDC* pDC, CPrintInfo* pInfo) override;
    void PrintSheet(CDC* pDC, CPrintInfo* pInfo) override;

    // ---- framework
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    void OnDraw(CDC* pDC) override;
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // ---- window messages
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    void OnContextMenu(CWnd* pWnd, CPoint pos) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;

    // ---- commands (public for the tests' and the frame's routing)
    void OnPrevSheet();
    void OnGotoSheet();
    void OnNextSheet();
    void OnMoveUp();
    void OnMoveDown();
    void OnOpenParagraph();
    void OnCloseParagraph();
    void OnShowLevels(UINT nID);
    void OnShowAllLevels();
    void OnToggleMarks();
    void OnBold();
    void OnItalic();
    void OnUnderline();
    void OnFontColor();
    void OnProperties();
    void OnHeadingFormats();
    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();
    void OnEditClear();
    void OnUndo();
    void OnRedo();
    void OnCopyToWordProcessor();
    void OnExport();
    void OnEndEdit();

    // Opens or closes the paragraph with the sliding animation.
    void SlideOpen(COlvoObject* pElement);
    void SlideClose(COlvoObject* pElement);
    // The sliding's frame count at a measured speed (tests set it).
    static void SetSlideStepsForTesting(int nSteps) { s_nSlideStepsForTesting = nSteps; }

protected:
    void OnUpdateMoveCommand(CCmdUI* pCmdUI);
    void OnUpdateToggleMarks(CCmdUI* pCmdUI);
    void OnUpdateProperties(CCmdUI* pCmdUI);
    void OnUpdateEditCutClear(CCmdUI* pCmdUI);
    void OnUpdateEditCopy(CCmdUI* pCmdUI);
    void OnUpdateEditPaste(CCmdUI* pCmdUI);
    void OnUpdateCopyToWordProcessor(CCmdUI* pCmdUI);

private:
    struct PaintWalk;
    // One paragraph and its shown children; false when the walk ends.
    bool DrawParagraph(PaintWalk& walk, COlvoObject* pElement, int& nCounter, int nNesting);
    void MeasureParagraph(CDC* pDC, COlvoObject* pElement, int nCounter, int nTextWidth, bool bNumbersOnly);
    void MeasureTitleAndNote(CDC* pDC, int nTextWidth);
    // The sheet painted into a DC whose origin is the scroll position.
    void PaintSheet(CDC* pDC, const CRect& rcUpdate);
    // Text width and height of the form at the zoom.
    CSize GetTextArea(int nZoom) const;
    CRect GetSheetRect(int nZoom) const;
    int GetZoom() const;
    CPoint ToSheet(CPoint point) const;
    void HandleButtonDown(UINT nFlags, CPoint point);
    void StartInPlaceEdit(COlvoObject* pElement, UINT nFlags, CPoint point, bool bRight);
    void OnEntryUpdate();
    void RepaintParagraph(CDC* pDC, COlvoObject* pElement, bool bSelected);
    void MoveParagraph(bool bUp);
    void GoToSheet(int nSheet);
    void ShowSheetStatus();
    void ScrollBy(bool bVertical, int nCode, int nTrack);
    void ApplyCharacterFormat(const std::function<void(StyleData&)>& change, bool bToolbar);
    void Slide(COlvoObject* pElement, bool bOpen);
    void ForgetPaintedElements();

    // The sheet buttons' images, kept while the buttons live: a button
    // shows a bitmap it does not own.
    CBitmap m_buttonImages[3];
    CButton m_btnPrev;
    CButton m_btnGoto;
    CButton m_btnNext;
    int m_nSheetTotal = 0;
    int m_nCurrentSheet = 1;
    std::vector<CRect> m_aMarkRects;
    std::vector<COlvoObject*> m_aMarkObjects;
    CPen m_penMark;
    bool m_bShowMarks = true;
    std::vector<CRect> m_aParaRects;
    std::vector<COlvoObject*> m_aParaObjects;
    COlvoObject* m_pTextHover = nullptr;
    COlvoObject* m_pMarginHover = nullptr;
    CRect m_rcHover;
    std::unique_ptr<CTextEntry> m_pEntry;
    CRect m_rcEntry;
    // Kept beside the elements, not in their records.
    std::unordered_map<const COlvoObject*, CRect> m_numberRects;
    // Whether the desktop has a handler for RTF files: -1 not asked yet.
    int m_nRtfHandler = -1;
    static int s_nSlideStepsForTesting;
};
