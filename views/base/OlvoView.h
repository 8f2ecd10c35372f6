// COlvoView: the common base of a document's two views, the diagram view and
// the document view. Around the drawing area it keeps its own scroll bars,
// the page tabs in the bottom row, a splitter between the tabs and the
// horizontal bar and a corner button for the overview window. Through the
// virtual operations below the main frame, the toolbars, the document and
// the dialogs act on the active view without knowing which view it is. The
// view holds no page data: zoom, paper and scroll position live in the
// current page and are read and written through the document.
//
// Distances are pixels of an 86-pixels-per-inch page at 100 %.
#pragma once

#include "document/DocumentViewSwitch.h"
#include "framework/core/Geometry.h"
#include "framework/core/String.h"
#include "framework/win/Button.h"
#include "framework/win/ScrollBar.h"
#include "framework/win/View.h"
#include "ui/pages/PageTabControl.h"

#include <functional>
#include <vector>

class CCmdUI;
struct CFontFaceEntry;
class COlvoCntrItem;
class COlvoDoc;
struct HeaderFooterData;
class COlvoObject;
class COlvoPage;
class IMainFrameServices;
struct FormData;

// The view's child windows.
constexpr UINT IDW_VIEW_HSCROLL = 59904;
constexpr UINT IDW_VIEW_VSCROLL = 59920;
constexpr UINT IDW_VIEW_CORNER = 59936;
constexpr UINT IDW_VIEW_PAGETABS = 59937;
constexpr UINT IDW_VIEW_SPLITTER = 59938;
// The page tabs' scroll buttons (toolbar resource) and the splitter's cursor.
constexpr UINT IDR_PAGETAB_BUTTONS = 358;
constexpr UINT IDC_VIEW_SPLIT = 357;
// The main frame's pane the print preview draws in.
constexpr UINT IDW_PREVIEW_PANE = 59648;

// The bar between the page tabs and the horizontal scroll bar: dragging it
// shares the bottom row out anew.
class COlvoViewSplitter : public CButton
{
public:
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnPaint() override;
};

class COlvoView : public CView, public IDocumentViewSwitch, public IDocumentPrintView
{
    DECLARE_DYNCREATE(COlvoView)
    DECLARE_COMMAND_MAP()
public:
    // The split ratio's bounds, in thousandths of the bottom row.
    static constexpr int kMinSplitRatio = 50;
    static constexpr int kMaxSplitRatio = 1000;
    static constexpr int kSplitterWidth = 5;
    // Zoom limits: the smallest zoom with a line step, and the largest one
    // a page keeps.
    static constexpr int kMinZoom = 7;
    static constexpr int kMaxZoom = 1000;
    // The largest paper side, tenths of a millimetre (the page setup's).
    static constexpr int kMaxPaperSide = 45000;

    COlvoView();
    ~COlvoView() override;

    COlvoDoc* GetDocument() const;
    // The window's font beside the font command of the view interface.
    using CWnd::SetFont;
    // The main frame's services, or null when the main window has none.
    IMainFrameServices* GetFrameServices() const;

    // ---- the view interface, in this order
    virtual bool CanExecute(int nCode);                            // 1
    virtual bool IsIdle();                                         // 2
    virtual void SetFontSize(int nSize);                           // 3
    virtual void SetFont(const CFontFaceEntry& font);              // 4
    virtual void ApplyStyle(const char* pszName);                  // 5
    virtual void ZoomTo(int nPercent);                             // 6
    virtual void DrawPage(CDC* pDC, int nZoom, int nFlags);        // 7
    virtual bool DeselectAll(bool bRedraw, bool bEndEdit);         // 8
    virtual bool ExportCurrentPage(const char* pszPath);           // 9
    virtual bool ExportPage(int nPage, const char* pszPath);       // 10
    virtual void RedrawAll();                                      // 11
    virtual void ShowViewControls(bool bShow, bool bRefreshFrame); // 12
    virtual void ForgetSelection();                                // 13
    virtual bool EndInPlaceEdit(bool bApply);                      // 14
    virtual void FlushEdit();                                      // 15
    virtual void ApplyPageForm();                                  // 16
    virtual void CalcPageNumbers(int nPage, bool bPreview);        // 17
    virtual void DrawHeaderFooter(CDC* pDC, int nWidth, int nHeight, int nPage, int nZoom, bool bRotated,
                                  int nFormPage);                                          // 18
    virtual void RefreshPrintPreview();                                                    // 19
    virtual void UpdateDisplayMode();                                                      // 20
    virtual int GetScrollLineStep(int nZoom, bool bExact);                                 // 21
    virtual int GetCurrentScrollLineStep();                                                // 22
    virtual bool UpdateScrollBars(bool bRedraw, const POINT* pAnchor, CScrollBar* pWhich); // 23
    virtual void InsertPage(int nIndex, CString strName);                                  // 24
    virtual bool DeletePage(int nIndex);                                                   // 25
    virtual void ApplyZoomMode();                                                          // 26
    virtual void SetZoom(int nBasis, int nPercent, const POINT* pAnchor);                  // 27
    virtual void SetPaperName(CString strName, bool bPortrait);                            // 28
    virtual void OnZoomChanged(int nZoom);                                                 // 29
    virtual std::vector<CString> GetUndoNames();                                           // 30
    virtual std::vector<CString> GetRedoNames();                                           // 31
    virtual void RecalcLayout();                                                           // 32
    virtual void ResetDrawCaches();                                                        // 33
    virtual void UpdateActiveItemRect();                                                   // 34
    virtual void OnPageTabSelect(NMHDR* pNMHDR, LRESULT* pResult);                         // 35
    // Opens the print preview at the sheet (from 1) as this view's mode
    // asks; false when it could not be opened.
    virtual bool ShowPrintPreview(UINT nSheet);

    // ---- IDocumentViewSwitch and IDocumentPrintView
    void EndInPlaceEdit() override { EndInPlaceEdit(true); }
    void DeselectAll() override { DeselectAll(false, true); }
    void ShowViewControls(bool bShow) override { ShowViewControls(bShow, false); }
    bool IsViewVisible() const override;
    void TakePlaceOf(IDocumentViewSwitch& other) override;
    void RebuildPageTabs() override;
    void SelectPageTab(int nIndex) override;
    CView* CreateDocumentView() override { return nullptr; }
    std::map<DWORD, COlvoObject*> CopySelectionToPage(int, int) override { return {}; }
    void LayoutCurrentPage() override {}
    int GetSheetCount() override { return 1; }
    void PreparePrintSheet(CDC* pDC, CPrintInfo* pInfo) override;
    void PrintSheet(CDC* pDC, CPrintInfo* pInfo) override;
    BOOL NextDevicePage(CDC* pDC) override;

    // ---- framework
    // The state word as a document keeps it.
    void Serialize(CArchive& ar) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    CScrollBar* GetScrollBarCtrl(int nBar) const override;
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    void OnInitialUpdate() override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnDraw(CDC* pDC) override;
    BOOL IsSelected(const CObject* pDocItem) const;

    // ---- the state word kept in the document: split ratio in bits 0-15,
    // display mode in 16-19, preview display mode in 20-23.
    DWORD GetStateWord() const;
    // Values from outside are brought within their ranges.
    void SetStateWord(DWORD dwState);
    int GetSplitRatio() const { return m_nSplitRatio; }
    void SetSplitRatio(int nRatio);
    int GetDisplayMode() const { return m_nDisplayMode; }
    int GetPreviewDisplayMode() const;
    bool IsPreview() const { return m_bPreview; }
    bool IsInitialized() const { return m_bInitialized; }
    int GetSelectedCount() const { return m_nSelected; }
    COlvoObject* GetCurrentObject() const { return m_pCurrent; }
    COlvoCntrItem* GetActiveItem() const { return m_pActiveItem; }
    int GetLastZoom() const { return m_nLastZoom; }
    CPageTabControl& GetPageTabs() { return m_wndPageTabs; }
    CScrollBar& GetHorzScrollBar() { return m_wndHorzScroll; }
    CScrollBar& GetVertScrollBar() { return m_wndVertScroll; }
    COlvoViewSplitter& GetSplitter() { return m_wndSplitter; }
    CButton& GetCornerButton() { return m_wndCornerButton; }

    // ---- operations other parts call
    void GetDrawingRect(RECT* pRect) const;
    CDC* GetClippedDC();
    void InvalidateDrawingRect(const RECT* pRect, bool bErase);
    CPoint GetScrollPosition() const;
    void SetScrollPosition(bool bVertical, int nPos, bool bRedraw);
    void GetScrollBarInfo(bool bVertical, SCROLLINFO* pInfo) const;
    void EnableScrollBars(bool bVertical, UINT nArrows);
    bool HasScrollRange(bool bVertical) const;
    bool UpdateScrollBarsEx(bool bRedraw, CScrollBar* pWhich) { return UpdateScrollBars(bRedraw, nullptr, pWhich); }
    void SyncSelection();
    // The program's document information items handed to the current
    // page's first visible note.
    void ApplyDataInfoToNote();
    bool HasOpenItem() const;
    void FreezeFrameForThumbTrack(CScrollBar* pBar, int nCode);
    void RefreshOverview();
    void RedrawOverview();
    void ChangeViewMode(int nMode);
    // A drag of the splitter to the point (view client coordinates).
    void TrackSplitter(CPoint point);
    // The selection's frame at the zoom (each element's topmost ancestor
    // with bRoot). One or no selected element: the current element's
    // rectangle with its handles (empty without one), answering -1.
    // Several: the union of their rectangles, each widened by 8 (4 for a
    // Bezier curve and a connecting line of link type 3), answering 1 when
    // every one is resizable and none is a relation symbol, else 0.
    int GetSelectionBounds(CRect& rc, int nZoom, bool bRoot);
    // The same at the current page's zoom.
    int GetSelectionFrameRect(CRect& rc);
    // Whether an element's size may be dragged: file icons show no live
    // item here, so they keep theirs.
    static bool IsResizableElement(const COlvoObject& element);

    // ---- zoom and paper
    // Fit width and fit height for the drawing rectangle.
    CSize GetFitZooms();
    CSize CalcFitZooms(const CRect& rect, bool bSnap);
    int ZoomForBasis(int nBasis, int nPercent);
    int GetCurrentZoom();
    // The desk beside and above the paper at 100 %, as the navigator shows it.
    CSize GetDeskSpace() const { return CSize(m_nDeskSpaceX, m_nDeskSpaceY); }

    // ======== page commands, undo, printing ========
    // Declared here for both views; defined with the page dialogs
    // (OlvoViewPages.cpp) and the printing hooks (OlvoViewPrint.cpp).
    void SelectPage(int nIndex);
    void RenamePage(int nIndex, CString strName);
    void SwapPages(int a, int b);
    void DuplicatePage(int nFrom, int nTo, bool bSelect);
    CString GetNewPageName();
    bool IsPageNameUnique(const char* pszName, int nExcept);
    int UpdateFormatToolBar(COlvoObject* pFirst, COlvoObject* pChain);
    bool PrintAbortProc(CDC* pDC, int nCode);
    bool WritePageOutline(int nPage, const char* pszPath);
    BOOL OnPreparePrinting(CPrintInfo* pInfo);
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
    int GetFirstPageNumber() const { return m_nFirstPageNumber; }
    // Draws one header or footer line as printed: its keywords expanded
    // with the page number and total, in its font, place and separator,
    // at (x, y) with the alignment the caller set. Printing installs it;
    // until then headers and footers draw nothing.
    using PrintHeaderPainter =
        std::function<void(CDC* pDC, COlvoDoc* pDoc, const HeaderFooterData& item, int nPageType, int nPage, int nTotal,
                           int nWidth, int nHeight, int x, int y, int nZoom, bool bVertical)>;
    static void SetPrintHeaderPainter(PrintHeaderPainter painter);
    static const PrintHeaderPainter& GetPrintHeaderPainter();
    int GetPageTotal() const { return m_nPageTotal; }
    // ======== end of page commands, undo, printing ========

    // ---- window messages
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    LRESULT OnNcHitTest(CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    void OnTimer(UINT_PTR nIDEvent) override;

protected:
    // ---- commands
    void OnCornerButton();
    void OnCancelEditCntr();
    void OnDisplayMode(UINT nID);
    void OnUpdateDisplayMode(CCmdUI* pCmdUI);
    void OnZoomCommand(UINT nID);
    void OnZoomOther();
    void OnPaperCommand(UINT nID);
    void OnPaperShrink();
    void OnPaperEnlarge();
    void OnUpdatePaperShrink(CCmdUI* pCmdUI);
    void OnUpdatePaperEnlarge(CCmdUI* pCmdUI);
    void OnPageSetup();
    // After the page settings sheet's OK: redraw, modified, zoom and the
    // preview; no undo step.
    virtual void ApplyPageSettingsChange();
    // Shrinks or enlarges the paper by nDelta percent of its unscaled size.
    void ScalePaper(int nDelta);
    // What follows every paper change.
    void PaperChanged();
    bool CanScalePaper(int nDelta);

    // page commands, undo, printing: their handlers
    void OnPageAdd();
    void OnPageInsert();
    void OnPageDelete();
    void OnPageRename();
    void OnPageList();
    void OnNextPage();
    void OnPrevPage();
    void OnPageTabMove(NMHDR* pNMHDR, LRESULT* pResult);
    void OnPageTabCopy(NMHDR* pNMHDR, LRESULT* pResult);
    void OnPageTabDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    void OnPageTabMenu(NMHDR* pNMHDR, LRESULT* pResult);
    void OnPageListMenu(NMHDR* pNMHDR, LRESULT* pResult);
    void OnEditUndo();
    void OnEditRedo();
    void OnUpdateEditUndo(CCmdUI* pCmdUI);
    void OnUpdateEditRedo(CCmdUI* pCmdUI);
    void OnFilePrintPreview();
    void OnUpdateFilePrintPreview(CCmdUI* pCmdUI);
    // Close (58112) of the preview this view shows.
    void OnPreviewClose();
    void OnFileInformation();
    void OnUpdateFormatButton(CCmdUI* pCmdUI);
    // The page name dialog for a new page, the position preset; then the
    // insert with its undo step.
    void InsertPageWithDialog(int nPosition);
    void OnUpdatePageDelete(CCmdUI* pCmdUI);
    // Undo or redo, the tabs rebuilt from the document; a failure shows its
    // cause and leaves the document as it was.
    void RestoreStep(bool bUndo);

    // The current page, its form (null without either).
    COlvoPage* GetCurrentPage() const;
    FormData* GetCurrentForm() const;
    void InvalidateOverview(bool bRender);
    // The state word back into the document, so that a save keeps it.
    void StoreStateWord();
    // The bar's new range, page and position.
    void ComputeScrollBar(CScrollBar& bar, bool bRedraw, const POINT* pAnchor, int nDesk, int nClient, int nPaperEnd,
                          int nPaperStart, int nAnchor, int nStep, int nZoom, int nStored);

    COlvoCntrItem* m_pActiveItem = nullptr;
    CWnd* m_pMainFrame = nullptr;
    bool m_bInitialized = false;
    int m_nDeskSpaceX = 0;
    int m_nDeskSpaceY = 0;
    COlvoObject* m_pCurrent = nullptr;
    int m_nSelected = 0;
    int m_nDisplayMode = 0;
    // -1 until first asked: the printer's colour is looked up then, not
    // while the window opens (a document's stored state sets it first).
    mutable int m_nPreviewDisplayMode = -1;
    int m_nLastZoom = 0;
    bool m_bPreview = false;
    int m_nFirstPageNumber = 1;
    int m_nPageTotal = 0;
    CScrollBar m_wndHorzScroll;
    CScrollBar m_wndVertScroll;
    int m_nSplitRatio = 500;
    bool m_bBarFrozen = false;
    int m_bBarFloating = 0;
    CPageTabControl m_wndPageTabs;
    COlvoViewSplitter m_wndSplitter;
    CButton m_wndCornerButton;
    CRect m_rcRedrawClip;
    bool m_bPrinting = false;

private:
    // The corner's bitmap, made from the main frame's image of the overview
    // command.
    HBITMAP m_hCornerBitmap = nullptr;
};

// The timer that re-lays the controls once the view is shown.
constexpr UINT_PTR kViewLayoutTimer = 1;
