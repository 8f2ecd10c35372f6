// CDiagramView: the COlvoView that shows one page of a document as a
// diagram on its paper and edits it with the mouse. All diagram views share
// the off-screen buffers they paint through and one pointer state.
//
// The class is defined over several files, one concern each:
//   DiagramView.cpp           construction, message dispatch, timers
//   DiagramViewDraw.cpp       painting through the buffers, the overlay
//   DiagramViewPointer.cpp    presses and releases, panning, zoom tools
//   DiagramViewTools.cpp      cursors, tool buttons, snapping, selectability
//   DiagramViewDrag.cpp       moves with the capture held: bands, drags
//   DiagramViewDrop.cpp       what a drag leaves on the page
//   DiagramViewCreate.cpp     new elements from the drawing tools
//   DiagramViewLink.cpp       link targets of line ends, work cards
//   DiagramViewCursor.cpp     the cursor and hover feedback
//   DiagramViewOverrides.cpp  the view interface for the diagram
//   DiagramViewScroll.cpp     scrolling the buffers, snapping, drag images
//   DiagramViewExport.cpp     the export command
//   DiagramViewTextEdit.cpp   starting and ending in-place editing
//   DiagramViewSettings.cpp   properties, grid, divide lines, protection,
//                             print mode
//   DiagramViewCommands.cpp   what every editing command shares: its frame
//                             of steps, repainting, the tools' update rule
//   DiagramViewKeys.cpp       keys, the wheel and the timers ending them
//   DiagramViewLifecycle.cpp  first update, focus, double click, hyperlink
//                             clicks, Esc, inserted objects
//   DiagramViewMenus.cpp      context menus and the drop menu
//   DiagramViewEditing.cpp    the editing command layer's context and
//                             feedback
//   DiagramViewDelete.cpp     delete, duplicate, the drop menu, relating a
//                             dragged line, undo and redo, clearing the
//                             selection
//   DiagramViewLayout.cpp     alignment, spacing, centring, same size and
//                             stacking order
//   DiagramViewIslands.cpp    the island commands and the page layout
//   DiagramViewClipboard.cpp  copy, cut and paste
//   DiagramViewShape.cpp      connection methods, kind changes, writing
//                             direction, island display
//   DiagramViewFormat.cpp     composition, formatting, pictures, point
//                             editing
//   DiagramViewLinkCommands.cpp  links in eight directions, the link-object
//                             menu, card arrangements
//   DiagramViewTable.cpp      table operations
//   DiagramViewDropFiles.cpp  drops from outside: files, pictures, web
//                             pictures, links and text
#pragma once

#include "framework/core/Geometry.h"
#include "framework/core/String.h"
#include "framework/win/DragDrop.h"
#include "framework/win/Static.h"
#include "resources/Program/CommandIds.h"
#include "ui/print/PrintSettings.h"
#include "views/base/OlvoView.h"
#include "views/diagram/DiagramDialogs.h"
#include "views/diagram/DiagramDrawState.h"
#include "views/diagram/PointerState.h"
#include "views/diagram/ViewOverlay.h"
#include "views/editing/EditContext.h"
#include "views/editing/EditFeedback.h"

#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class CBitmap;
class CBitmapDC;
class CBrush;
class CDC;
class CEdit;
class CFindReplaceDialog;
class CMenu;
class COlvoObject;
class COlvoPage;
class IDiagramViewDialogs;
struct ConversionRequest;
struct CDropInfo;
struct PageBackgroundData;
struct BackdropContext;
struct CPrintInfo;
struct CHtmlExportSettings;

// The view's timers.
constexpr UINT_PTR kPointInputTimer = 2; // polygon input
constexpr UINT_PTR kPageTabHoverTimer = 4;
constexpr UINT_PTR kHyperlinkTipTimer = 5;

// The light-yellow information label: a static control that paints its
// background with its own brush.
class CInfoLabel : public CStatic
{
public:
    CInfoLabel();
    ~CInfoLabel() override;
    void SetBackground(COLORREF color);
    HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);

private:
    std::unique_ptr<CBrush> m_pBrush;
};

class CDiagramView : public COlvoView
{
    DECLARE_DYNCREATE(CDiagramView)
    DECLARE_COMMAND_MAP()
public:
    CDiagramView();
    ~CDiagramView() override;

    // The pointer state all diagram views share.
    static PointerState& Pointer();
    // The dialogs the pointer code opens (table, Gantt chart, page view,
    // inserted object); null: the tools that need them are disabled and a
    // table click makes a 2 x 2 table.
    static void SetDialogs(IDiagramViewDialogs* pDialogs);
    static IDiagramViewDialogs* GetDialogs();

    UINT GetCurrentTool() const { return m_nCurrentTool; }
    bool IgnoresProtection() const { return m_bIgnoreProtect; }
    void SetIgnoreProtection(bool bIgnore) { m_bIgnoreProtect = bIgnore; }
    int GetTopLevelCount() const { return m_nTopLevelSelected; }
    int GetResizableCount() const { return m_nResizableSelected; }
    // The current page's zoom, at least the smallest the view shows.
    int GetZoom();

    // ======== drawing (DiagramViewDraw.cpp) ========
    void OnDraw(CDC* pDC) override;
    void RenderPage(CDC* pDC, const RECT* pArea);
    void DrawPage(CDC* pDC, int nZoom, int nFlags) override;
    void DrawPageElements(CDC* pDC, COlvoPage& page, const RECT* pClip, int nZoom, DWORD dwFlags, bool bContents,
                          const PageBackgroundData* pBackground);
    void DrawElementPass(CDC* pDC, COlvoPage& page, const RECT* pClip, int nZoom, DWORD dwFlags, bool bContents,
                         const PageBackgroundData* pBackground);
    void DrawFormOverlay(CDC* pDC);
    void DrawSelection(CDC* pDC);
    void DrawSelectionMarks();
    void DrawAnimatedPictures(CDC* pDC, COlvoPage& page, int nZoom);
    void BlitBackBuffer(CDC* pDC);
    void BlitBackBufferRect(CDC* pDC, const RECT* pRect);
    void RestoreWindowFromBackBuffer();
    void CaptureWindowToBackBuffer();
    void CopyToBackBuffer(CDC* pDC, const RECT* pRect);
    void SaveUnderSelectionFrame();
    void RestoreUnderSelectionFrame();
    // Input methods' pads are not windows of ours here: none.
    CWnd* FindImePad() { return nullptr; }
    bool IsScrollingNow();
    // The drawing flags of the view: display mode, work-card number and
    // person marks.
    DWORD GetDrawFlags();
    // The composition buffer's picture of a client rectangle is put back on
    // the window, with the overlay over it.
    void RepairFromBackBuffer(const RECT& rcClient);
    // The work buffer's picture of the drawing area goes to the window, with
    // the overlay over it.
    void ShowWorkBuffer();
    // The same for the old and the new place of a drag frame only (client
    // pixels; the window shows the work buffer elsewhere already).
    void ShowWorkBufferRects(const CRect& rcOld, const CRect& rcNew);
    // Feedback painted over the window image after every blit; see
    // ViewOverlay.h. Painters draw in page pixels.
    CViewOverlay& Overlay() { return m_overlay; }
    void SetOverlay(OverlayItem item, const CRect& rcPage, CViewOverlay::Painter painter);
    void ClearOverlay(OverlayItem item);
    CInfoLabel& GetInfoLabel() { return m_wndInfoLabel; }
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnSize(UINT nType, int cx, int cy) override;
    // The info label's colour message is answered by the label itself.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // What a full composition of the visible area shows, selection and
    // overlay included, drawn from scratch into a DC whose device origin is
    // the drawing area's top-left; the shared buffers are left alone.
    void RenderFresh(CDC* pDC);
    // The element being edited in place in this view, or null.
    COlvoObject* GetEditedElement();
    // The buffer whose picture the window shows: the work buffer after
    // ShowWorkBuffer, else the composition buffer.
    bool IsWorkBufferShown() const { return m_bWorkBufferShown; }
    // The paint composes only the parts a change left stale.
    bool IsComposingDamage() const { return m_bComposingDamage; }
    // A change to the elements may leave the composition as it is but where
    // they are drawn: the composition shows this view's page as it stands,
    // and each of them draws alone, the same whatever lies around it.
    bool CanComposeDamageOf(const std::vector<COlvoObject*>& elements);
    // Where the elements are drawn now is composed again by the next paint.
    void AddDrawnDamage(const std::vector<COlvoObject*>& elements);
    // The next paint composes only the damage, unless an element there draws
    // from what lies around it or from a picture of its own; then it
    // composes everything.
    void KeepCompositionOutsideDamage();
    // Damage still waiting for a paint becomes a whole composition.
    void DropComposedDamage();
    // ======== end of drawing ========

    // ======== pointer (DiagramViewPointer.cpp) ========
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMButtonDown(UINT nFlags, CPoint point) override;
    void OnMButtonUp(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void BeginSelectOrDrag(int x, int y, bool bPanIfEmpty, bool bToggle);
    void EndSelectDrag(int x, int y, UINT nKeys, bool bRight);
    void PauseAnimations();
    int ResumeAnimations();
    void UpdateSelectionInfo();
    void CountSelection();
    int HitTestSelectionFrame(CPoint ptPage);
    // One pan step to the pointer (client pixels).
    void PanTo(CPoint point);
    // The selection summary of the last UpdateSelectionInfo.
    struct SelectionInfo
    {
        bool bSingleCard = false;
        bool bIslandCards = false;
        bool bTextBoxes = false;
        bool bTheme = false;
        bool bLine = false;
        bool bFrame = false;
        bool bBracket = false;
        bool bArrangeable = false;
        int nAnimation = -1;
    };
    const SelectionInfo& GetSelectionInfo() const { return m_selInfo; }
    // A move of a zoom tool with the capture held: past ten drag distances
    // the press becomes a zoom band.
    void ZoomBandMove(UINT nFlags, CPoint point);
    // The rubber band shown over the window (client pixels), and taken away.
    void ShowBand(const CRect& rcClient);
    void HideBand();
    // The bounding rectangle of several selected elements at the zoom (page
    // pixels); empty for none or one.
    using COlvoView::GetSelectionFrameRect;
    CRect GetSelectionFrameRect();
    // The handle (0-7) of a frame rectangle's eight 8-pixel squares outside
    // it that holds the point, -1 for none.
    static int HitTestFrameHandles(const CRect& rcFrame, CPoint pt);
    // The eight 8-pixel handles outside a selection frame, clockwise from
    // the top-left.
    static void FrameHandleRects(const CRect& rcFrame, CRect handles[8]);
    // Page pixels of a client point.
    CPoint ClientToPage(CPoint point) const;
    // ======== end of pointer ========

    // ======== cursors, tool buttons, snapping (DiagramViewTools.cpp) ========
    // System ids 32512-32651 are the toolkit's shapes; 265 the arrow.
    void SetViewCursor(int nCursor);
    int GetViewCursor() const { return m_nViewCursor; }
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void SetToolButtonState(UINT nCommand, bool bPressed);
    void SetGroupButtonTool(UINT nCommand);
    void UpdateToolImage(UINT nCommand);
    void RefreshToolGroupButtons();
    void RefreshFormatToolBar();
    int GetSnapStep(bool bInvert);
    static int GridTypeToStep(int nGrid);
    bool IsObjectSelectable(COlvoObject* pElement);
    bool AreSelectionSiblings();
    // A status hint (string id) kept until RestoreStatusText.
    void PushHint(UINT nID);
    void RestoreStatusText();
    static HCURSOR LoadViewCursor(int nCursor);
    // ======== end of cursors, tool buttons, snapping ========

    // ======== drags (DiagramViewDrag.cpp, DiagramViewDrop.cpp) ========
    // A move with the capture held and no panning.
    void CaptureMove(UINT nFlags, CPoint point);
    void EndRubberBand(UINT nFlags, CPoint point);
    // The release of a drag that started (EndSelectDrag step 4).
    void FinishSelectDrag(int x, int y, UINT nKeys, bool bRight);
    void FinishFrameCellDrag(int x, int y);
    void ConstrainHandleDrag(int& dx, int& dy, int& nStep, UINT nKeys);
    void GetOwnedBounds(CRect& rcBounds);
    void SwapSubFramePages(COlvoObject* pFrame, int nCellA, int nCellB);
    void PostMouseMoveAfterDelay(int nUnits);
    void OnPageTabHoverTimer();
    // Esc while the mouse is held.
    void OnEscapeKey();
    void OnRightDragCancel();
    void MoveDraggedObjects();
    // The source page's selection copied to the target page; see
    // CopyElementsToPage.
    std::map<DWORD, COlvoObject*> CopyObjectsToPage(int nSourcePage, int nTargetPage, bool bSelect);
    void MoveFrameCell(int nTargetCell);
    void DrawSelectionFrame();
    void DrawSelectionFrameIn(CDC* pDC);
    // Ends a move, resize, band or table-border drag with nothing changed
    // and the capture released.
    void CancelDrag();
    // The milliseconds the pending auto-scroll repeat waits; 0 for none.
    int GetScrollRepeatDelay() const { return m_nScrollRepeatDelay; }
    // ======== end of drags ========

    // ======== creation (DiagramViewCreate.cpp) ========
    COlvoObject* CreateObjectOfKind(int nKind, int x, int y, int nCols, int nRows, bool bCentred);
    void PlaceObjectRect(COlvoObject* pElement, int x, int y, int cx, int cy, int nGridUnit, int nStep, bool bCentred);
    COlvoObject* CreateObjectForTool(UINT nTool, int x, int y, int nCols, int nRows, bool bCentred);
    COlvoObject* CreateObjectForCurrentTool(int x, int y);
    COlvoObject* CreateObjectForToolAt(UINT nTool, int x, int y, bool bCentred);
    void TextToolPress(UINT nFlags, CPoint point);
    void DrawingToolPress(UINT nFlags, CPoint point);
    // Step 5 of a move with the capture held for a drawing tool.
    void CreationMove(UINT nFlags, CPoint point);
    void DrawingToolRelease(UINT nFlags, CPoint point);
    // Arc input between its clicks, without the capture.
    void ArcInputHover(UINT nFlags, CPoint point);
    void FinishPointInput();
    bool IsPointInputActive() const;
    void OnPointInputTimer();
    // Editing operations the pointer starts; in-place editing lands them.
    virtual bool BeginTextEdit(COlvoObject* pElement);
    virtual bool EditTextIfTextKind(COlvoObject* pElement);
    COlvoObject* CreateGanttChart(const CRect& rect, int nRows, int nOptions);
    // Columns and rows cut so that the table's cells fit the model's count.
    static void FitTableCellCount(int& nCols, int& nRows);
    // What the size label of a table being dragged out shows; null when
    // none is shown.
    COlvoObject* GetSizeLabel() const { return m_pSizeLabel.get(); }
    // The tools that need a dialog are enabled only while dialogs are
    // installed.
    void OnUpdateDialogTool(CCmdUI* pCmdUI);
    // ======== end of creation ========

    // ======== link targets (DiagramViewLink.cpp) ========
    void UpdateLinkTarget(CDC* pDC, int x, int y, bool bCentreMark);
    bool IsLinkTargetAt(COlvoObject* pElement, int nZoom, int x, int y);
    COlvoObject* FindInnermostLinkTarget(COlvoObject* pElement, int nZoom, int x, int y);
    void ConnectLineEnd(COlvoObject* pLine, int nPos);
    COlvoObject* AttachWorkCardToLine(COlvoObject* pLine);
    COlvoObject* AttachWorkCardToPolyline(COlvoObject* pLine, const POINT* pPoints, int nCount);
    static int LinkPositionInRect(const RECT& rc, int x, int y);
    static int LinkPositionInJunction(const RECT& rc, int x, int y);
    static bool IsNearTopEdge(const RECT& rc, int x, int y);
    static bool IsNearBottomEdge(const RECT& rc, int x, int y);
    static bool PtInTriangle(POINT a, POINT b, POINT c, int x, int y);
    static int LinkPositionCursor(int nPos);
    // The element at the other end of a line whose handle is grabbed.
    static COlvoObject* OtherEndElement(COlvoObject* pLine, int nHandle);
    // The highlight and centre mark of a link target, on pDC in page pixels.
    void DrawLinkFeedback(CDC* pDC, COlvoObject* pTarget, int nZoom, bool bCentreMark);
    // On the work buffer when that is pDC (a drag composes there), else as
    // the window's overlay; a null target only takes the old one away.
    void ShowLinkFeedback(CDC* pDC, COlvoObject* pTarget, bool bCentreMark);
    // The element with its handles is composed and painted again.
    void InvalidateLinkElement(COlvoObject* pElement);
    // ======== end of link targets ========

    // ======== cursor and hover (DiagramViewCursor.cpp) ========
    void HoverMove(UINT nFlags, CPoint point);
    void UpdateCursor(CPoint ptPage);
    void UpdateCursorAtPointer();
    void OnHyperlinkTipTimer();
    void HideHyperlinkTip();
    // The information label serves as the tip; null before it exists.
    CWnd* GetHyperlinkTip();
    // The axis cursor for a handle's own axis turned by a sector.
    static int AxisCursor(int nHandle, int nSector);
    // Whether the point (page pixels) lies on what an in-place edit shows.
    bool IsOverEditedElement(COlvoObject& edited, CPoint ptPage);
    // The element a press at the point would hit.
    COlvoObject* HitTestForHover(CPoint ptPage, bool bIncludeProtected);
    // With nothing else to tell: panning, a hyperlink, or the tool.
    void UpdateDefaultCursor(CPoint ptPage);
    // ======== end of cursor and hover ========

    // ======== view interface, scrolling (DiagramViewOverrides.cpp, DiagramViewScroll.cpp) ========
    using COlvoView::ShowViewControls;
    bool CanExecute(int nCode) override;
    bool IsIdle() override;
    void SetFontSize(int nSize) override;
    void SetFont(const CFontFaceEntry& font) override;
    void ApplyStyle(const char* pszName) override;
    void ShowViewControls(bool bShow, bool bRefreshFrame) override;
    void InsertPage(int nIndex, CString strName) override;
    bool DeletePage(int nIndex) override;
    void SetZoom(int nBasis, int nPercent, const POINT* pAnchor) override;
    void ResetDrawCaches() override;
    void OnPageTabSelect(NMHDR* pNMHDR, LRESULT* pResult) override;
    bool UpdateScrollBars(bool bRedraw, const POINT* pAnchor, CScrollBar* pWhich) override;
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
    void OnCaptureChanged(CWnd* pWnd) override;
    bool ApplyScrollCode(int nCode, int nThumb, CScrollBar* pBar);
    // Shifts the window and both buffers by the scroll difference and
    // renders or marks the strip that came into view.
    void ScrollBuffers(int dx, int dy);
    void ReleaseMouseCapture();
    CPoint SnapMovePoint(const CRect& rcBounds, int dx, int dy, int nGridUnit, int nStep);
    void BuildDragImage();
    void RenderDragPreview();
    bool IsTableCellSelection();
    void ToggleRichTextEffect(DWORD dwEffect);
    void SetRichTextAlignment(int nAlign);
    // What a scroll left to draw at its end, client pixels.
    const CRect& GetPendingStrip(bool bVertical) const { return bVertical ? m_rcPendingV : m_rcPendingH; }
    // The drag image, its mask and the page rectangle they stand for.
    CBitmapDC* GetDragImage() const { return m_pDragImage.get(); }
    CBitmapDC* GetDragMask() const { return m_pDragMask.get(); }
    const CRect& GetDragImageRect() const { return m_rcDragImage; }
    // ======== end of view interface, scrolling ========

    // ======== export (DiagramViewExport.cpp) ========
    // 32960: the export save dialog, then the current page to the file.
    void OnFileExport();
    // Page nPage in the format of the path's extension; a PDF holds the
    // pages the PDF export dialog gives. A failure is shown.
    bool ExportPage(int nPage, const char* pszPath) override;
    // The PDF's pages (1-based): all used pages, the current one or a range
    // chosen in the dialog, asked only when more than one page is used;
    // false when the dialog was cancelled.
    bool ChoosePdfPages(int nCurrentPage, int& nFrom, int& nTo);
    // The export dialog's filter: string 40235 with the presentation added.
    static CString GetExportFilter();
    // ======== end of export ========

    // ======== HTML presentation (DiagramViewHtml.cpp) ========
    // 33342: the wizard, then the presentation into its folder; index.html
    // is opened by the desktop's opener when the wizard asks for it.
    void ExportHtmlPresentation();
    // The index, page files and images the settings describe, and the
    // copies of their pictures. False with the reason when a file could not
    // be written.
    bool WriteHtmlPresentation(const CHtmlExportSettings& settings, CString* pstrError = nullptr);
    // What opens the index (the desktop's opener; tests put a recorder here).
    static void SetHtmlPresentationOpener(DesktopOpener opener);
    // ======== end of HTML presentation ========

    // ======== in-place editing (DiagramViewTextEdit.cpp) ========
    // Ends the edit of the element edited in place (or typed with the text
    // tool), closing an in-place item first when asked; whether one was open.
    using COlvoView::EndInPlaceEdit;
    bool EndInPlaceEdit(bool bCloseItem) override;
    // The editor's text into its element, the editor left open.
    void FlushEdit() override;
    // Starts editing the current element's text when its kind holds text
    // and its content may be changed.
    bool EditCurrentText();
    // Names the page a nine-cell frame (or a cell of one) stands for after
    // its label.
    void RenameFramePage(COlvoObject* pFrame);
    // "1.2: text": the cell numbers of the owners that have an attached
    // frame, then the frame's own cell number and its text.
    CString GetFrameLabel(COlvoObject* pFrame);
    // A cell's number by its place in its nine-cell frame: centre 0, then 1
    // to 8 clockwise from the top-left; 0 for an element in no frame.
    static int FrameCellNumber(const COlvoObject* pCell);
    // Opens files written out of file icons: the program's documents with
    // the application's open routine (installed by the shell; without it
    // they are not opened), others with the desktop's opener.
    static void SetDocumentOpener(DocumentOpener opener);
    static void SetDesktopOpener(DesktopOpener opener);
    // Writes a file icon's embedded file into the private temporary folder
    // under the last part of its text and opens it; the path written, empty
    // when nothing was written.
    CString OpenEmbeddedFile(COlvoObject& icon);
    // ---- embedded items: the open verb of an item the icon shows (a
    // package's file, a linked file); the path opened, empty with a message
    // when it cannot be opened here.
    CString OpenContainerItem(const COlvoCntrItem& item);
    // The file name a file icon's text gives its embedded file: the last
    // part of the text, empty when that cannot name a file of the folder.
    static CString EmbeddedFileName(const char* pszText);
    // An Esc notice of the in-place editor ends the edit.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // ======== end of in-place editing ========

    // The document view of this document, made hidden in this view's frame
    // (DiagramViewDocumentView.cpp).
    CView* CreateDocumentView() override;

    // ======== properties and view settings (DiagramViewSettings.cpp) ========
    static constexpr UINT kCmdEditText = 32927;
    // The print mode: fit the page to the printer's paper, else print at
    // real size over several sheets.
    bool IsFitToPaper() const { return m_bFitToPaper; }
    // The printer paper the print mode compares the page's with (the page's
    // units); printing sets it. Empty: none known.
    void SetPrinterPaperSize(CSize size) { m_szPrinterPaper = size; }
    CSize GetPrinterPaperSize() const { return m_szPrinterPaper; }
    void OnEditText();
    void OnUpdateEditText(CCmdUI* pCmdUI);
    void OnObjectProperties();
    void OnUpdateObjectProperties(CCmdUI* pCmdUI);
    void OnGridSettings();
    void OnUpdateGridSettings(CCmdUI* pCmdUI);
    void OnGridShow();
    void OnUpdateGridShow(CCmdUI* pCmdUI);
    void OnDividingLines();
    void OnUpdateDividingLines(CCmdUI* pCmdUI);
    void OnProtectionOff();
    void OnUpdateProtectionOff(CCmdUI* pCmdUI);
    void OnFitToPaper();
    void OnRealSizePrint();
    void OnUpdatePrintMode(CCmdUI* pCmdUI);
    // Sets the print mode and shows the preview in it (laid out again when
    // it is open).
    void ShowInPrintMode(bool bFit);
    // The element property sheet for the selection (or from the element
    // given); false when cancelled. Records its undo step and drops it on
    // Cancel.
    bool RunPropertySheet(COlvoObject* pOnly = nullptr);
    // ======== end of properties and view settings ========

    // ======== editing commands, selection rules (DiagramViewCommands.cpp) ========
    // The frame every editing command of the view runs in. The constructor
    // ends an open in-place edit, erases the multiple-selection frame and
    // records the undo step nUndoName (0: none). The command then changes
    // the elements and tells the frame what it changed: Repaint each element
    // before and after its change (or RepaintAll), SelectionChanged and
    // CurrentChanged. The destructor repaints (the whole drawing area when
    // the page's number of top elements changed), marks the document
    // modified and brings the selection summary and the active item's
    // rectangle up to date; when nothing was said to change it drops the
    // undo step again and puts the selection frame back.
    //
    //     CEditingCommand command(*this, 40245);
    //     command.Repaint(p); p->SetColor(c); command.Repaint(p);
    class CEditingCommand
    {
    public:
        CEditingCommand(CDiagramView& view, UINT nUndoName);
        ~CEditingCommand();
        CEditingCommand(const CEditingCommand&) = delete;
        CEditingCommand& operator=(const CEditingCommand&) = delete;
        void Repaint(COlvoObject* pElement);
        void RepaintAll();
        void SelectionChanged() { m_bSelectionChanged = m_bChanged = true; }
        void CurrentChanged() { m_bCurrentChanged = m_bChanged = true; }
        // A change that needs no repaint of its own still marks the document.
        void Changed() { m_bChanged = true; }
        bool HasChanged() const { return m_bChanged; }
        bool IsRecorded() const { return m_bRecorded; }

    private:
        CDiagramView& m_view;
        bool m_bRecorded = false;
        bool m_bChanged = false;
        bool m_bRepaintAll = false;
        bool m_bSelectionChanged = false;
        bool m_bCurrentChanged = false;
        int m_nTopCount = 0;
    };
    // Elements at the top of the current page's tree, deleted ones left out.
    int CountTopElements();
    // Repaints an element: its rectangle at the zoom, with its ancestors'
    // when asked, widened for its handles when asked; elements it meets
    // draw again. On a partitioned page the whole drawing area.
    void InvalidateObject(COlvoObject* pElement, bool bAncestors, bool bHandles, bool bUpdateNow);
    void InvalidateObjects(const std::vector<COlvoObject*>& elements, bool bAncestors, bool bHandles, bool bUpdateNow);
    // The selection's frame (or its one element) widened by 16.
    void InvalidateSelection(bool bUpdateNow);
    // The window gets the page image back along the four edges of the
    // multiple-selection frame.
    void EraseSelectionFrame();
    // A line between two page points at the current page's zoom.
    void DrawZoomedLine(CDC* pDC, CPoint ptFrom, CPoint ptTo);
    // The page position (document units) of the visible drawing area's
    // top-left corner.
    CPoint GetVisibleOrigin();
    // The drawing tools: every one enabled but the theme frame, which a page
    // holds once.
    void OnUpdateDrawingTool(CCmdUI* pCmdUI);
    // ======== end of editing commands, selection rules ========

    // ======== the editing command layer's adapter (DiagramViewEditing.cpp) ========
    // The context a window-free command runs over: this view's page, its
    // selection summary, zoom, scroll, visible area, pointer and grid.
    CEditContext MakeEditContext();
    // A command's feedback applied to the window: repaints, the selection
    // count and current element, the document marked, beeps, messages and
    // the heading to edit in place. A change goes through the command's
    // frame when one is given, which then repaints and marks the document
    // as it ends.
    void ApplyFeedback(const CEditFeedback& feedback, CEditingCommand* pCommand = nullptr);
    // ======== end of the editing command layer's adapter ========

    // ======== delete, duplicate, drop menu, undo (DiagramViewDelete.cpp) ========
    // 32899 (also the Delete key), and 57632 for the text edited in place.
    void OnEditDelete();
    void OnUpdateEditDelete(CCmdUI* pCmdUI);
    void OnEditClearText();
    void OnUpdateEditClearText(CCmdUI* pCmdUI);
    // 32924, 33367, 33365.
    void OnDuplicateOnPage();
    void OnDuplicateToNextPage();
    void OnDuplicateToFollowingPages();
    void OnUpdateDuplicate(CCmdUI* pCmdUI);
    // The drop menu: 32921 move here, 32922 copy here (also a drag's own
    // release), 32935 and 32936 the same beside the island or card the drop
    // landed on, 32937 transform, 32923 cancel.
    void OnRightDragMove();
    void OnRightDragCopy();
    void OnDropMoveBeside();
    void OnDropCopyBeside();
    void OnDropTransform();
    // 32939-32948: the dragged line's end related to the element under the
    // drop at the command's position; 32949 and 32950 stay disabled.
    void OnRelateDraggedLine(UINT nID);
    void OnUpdateRelateAxis(CCmdUI* pCmdUI);
    void RelateDraggedLine(COlvoObject* pTarget, int nPos);
    // 57643, 57644: the in-place editor's own, else the document's.
    void OnDiagramUndo();
    void OnDiagramRedo();
    void OnUpdateDiagramUndo(CCmdUI* pCmdUI);
    void OnUpdateDiagramRedo(CCmdUI* pCmdUI);
    std::vector<CString> GetUndoNames() override;
    std::vector<CString> GetRedoNames() override;
    // Ends an edit when asked, clears the page's selection and the view's
    // selection state; the marks are painted away.
    using COlvoView::DeselectAll;
    bool DeselectAll(bool bRedraw, bool bEndEdit) override;
    // The view forgets its selection; the elements keep theirs.
    void ForgetSelection() override;
    // The window of the in-place edit (or of the text tool's new element)
    // that the clipboard, delete and undo commands act on; null for none.
    CWnd* GetCommandEditor();
    // The drag that just ended as the drop commands take it.
    CDropInfo MakeDropInfo();
    void RefreshSelectionMarks(CRect rcMarks);
    // ======== end of delete, duplicate, drop menu, undo ========

    // ======== layout commands (DiagramViewLayout.cpp) ========
    // Alignment, spacing, packing, centring on the paper, same size and
    // stacking order, by command number.
    void OnLayoutCommand(UINT nID);
    void OnUpdateLayoutCommand(CCmdUI* pCmdUI);
    // ======== end of layout commands ========

    // ======== island commands (DiagramViewIslands.cpp) ========
    // 32838 group (its new heading then edited in place), 32934 ungroup,
    // 32893 take out of the island, 32896 add a card, 33126 make the card an
    // island's heading, 32909 rearrange.
    void OnIslandGroup();
    void OnUpdateIslandGroup(CCmdUI* pCmdUI);
    void OnIslandUngroup();
    void OnUpdateIslandUngroup(CCmdUI* pCmdUI);
    void OnIslandTakeOut();
    void OnUpdateIslandTakeOut(CCmdUI* pCmdUI);
    void OnIslandAddCard();
    void OnUpdateIslandAddCard(CCmdUI* pCmdUI);
    void OnCardToIsland();
    void OnIslandRearrange();
    void OnUpdateIslandRearrange(CCmdUI* pCmdUI);
    // Lays page nPage out (see the editing layer's RearrangeIslands) with
    // this view's grid and protection; a cycle in an arrow diagram is shown.
    // Answers the highest island level met.
    int RearrangeIslands(int nPage, bool bWizard, bool bCircle, bool bSelectedOnly);
    // The current page laid out under the wait cursor.
    int RearrangeIslandsWithWait(bool bSelectedOnly);
    // ======== end of island commands ========

    // ======== shape, connection and island display (DiagramViewShape.cpp) ========
    // 33180-33182, 33467 connection method; 33468 re-place; 33183-33194 a
    // line end's attachment; the kind changes; 33394 writing direction;
    // 33376-33379 the easy-connect arrow mode; 32895, 32894 close and open
    // islands; 33259-33267 levels; 33497 the island outline reset; 33494 the
    // closed-island display.
    void OnConnectionMethod(UINT nID);
    void OnUpdateConnectionMethod(CCmdUI* pCmdUI);
    void OnConnectionReplace();
    void OnUpdateConnectionReplace(CCmdUI* pCmdUI);
    void OnAttachLineEnd(UINT nID);
    void OnUpdateAttachLineEnd(CCmdUI* pCmdUI);
    void OnChangeShape(UINT nID);
    void OnUpdateChangeShape(CCmdUI* pCmdUI);
    void OnTextDirection();
    void OnUpdateTextDirection(CCmdUI* pCmdUI);
    void OnEasyConnectMode(UINT nID);
    void OnUpdateEasyConnectMode(CCmdUI* pCmdUI);
    void OnIslandClose();
    void OnUpdateIslandClose(CCmdUI* pCmdUI);
    void OnIslandOpen();
    void OnUpdateIslandOpen(CCmdUI* pCmdUI);
    void OnIslandLevel(UINT nID);
    void OnIslandResetOutline();
    void OnClosedIslandSettings();
    // The arrow heads of a line drawn by easy connection: 0 none, 1 at the
    // link-from end, 2 at the link-to end, 3 both. Not stored.
    int GetEasyConnectArrowMode() const { return m_nEasyConnectArrowMode; }
    void SetEasyConnectArrowMode(int nMode) { m_nEasyConnectArrowMode = nMode; }

    // ======== printing (DiagramViewPrint.cpp, DiagramViewPrintSheet.cpp) ========
    // The print protocol: setup, the page area, each sheet's DC and drawing.
    BOOL OnPreparePrinting(CPrintInfo* pInfo);
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
    // The document's preview and print of diagram pages come back here.
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    void PreparePrintSheet(CDC* pDC, CPrintInfo* pInfo) override;
    void PrintSheet(CDC* pDC, CPrintInfo* pInfo) override;
    void OnFilePrintPreviewDiagram();
    // The preview in the print mode; the preview's first sheet of the
    // current page.
    bool ShowPrintPreview(UINT nSheet) override;
    UINT CurrentPageSheet() const;
    // The window origin and orientation of a printer or preview DC.
    void PreparePrintDC(CDC* pDC, CPrintInfo* pInfo);
    // Composes the sheet of pInfo->m_nCurPage: one page fitted, n-up pages,
    // or one page split over sheets.
    void PrintPage(CDC* pDC, CPrintInfo* pInfo);
    // The header and footer area of a page, in printer pixels.
    CSize GetHeaderFooterArea(CDC* pDC, int nPage, bool bFit, bool bRotated, bool bMargins);
    void DrawPageHeaderFooter(CDC* pDC, int nPage, bool bFit, int nPercent, bool bRotated);
    bool IsFitToPaper(const CPrintInfo* pInfo) const;
    bool IsOnePagePerSheet(const CPrintInfo* pInfo) const;
    bool IsMonochromePrint() const { return (m_printSettings.flags & PRINT_MONOCHROME) != 0; }
    PrintSettings& GetPrintSettings() { return m_printSettings; }
    // The page area (or n-up cell) and the printable size, tenths of a
    // millimetre while printing.
    CSize GetPrintArea() const { return CSize(m_nAreaWidth, m_nAreaHeight); }
    CSize GetPrintableSize() const { return CSize(m_nPrintableWidth, m_nPrintableHeight); }
    int GetEffectivePercent() const { return m_nEffectivePercent; }
    // The slow-print caution's sum: translucent and shadowed elements'
    // area (tenths of a millimetre squared), divided by the n-up grid.
    long long SlowPrintArea() const;
    // The caution dialog's question; TRUE goes on. Tests answer it.
    using SlowPrintQuestion = std::function<BOOL(CWnd* pParent, BOOL* pbDontShowAgain)>;
    static void SetSlowPrintQuestion(SlowPrintQuestion question);
    // The print dialog's hook the setup installs (the print dialog
    // extension's); null leaves the plain dialog.
    using PrintHook = UINT_PTR (*)(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
    static void SetPrintDialogHook(PrintHook hook);
    // Draws the page background into the n-up cell; the backdrop is valid
    // until the next call.
    const BackdropContext* PrepareNupCell(CDC* pDC, const RECT& rcCell, int nPage, int dpiX, int dpiY, DWORD dwFlags);
    // The job's last page: its range's end within its pages.
    static int GetJobLastPage(const CPrintInfo* pInfo);
    // Ends the device page and starts the next; FALSE when either fails or
    // the user has aborted.
    BOOL NextDevicePage(CDC* pDC) override;
    // A zeroed record with the profile's n-up values, as a new view holds.
    static PrintSettings LoadedPrintSettings();

protected:
    // Turns the printer's paper for the next sheet; FALSE when the device
    // cannot (the sheet prints in the orientation it has).
    virtual BOOL ResetPrinterOrientation(CDC* pDC, short nOrientation);

private:
    void PrintFittedPage(CDC* pDC, CPrintInfo* pInfo, DWORD dwFlags);
    void PrintNupSheet(CDC* pDC, CPrintInfo* pInfo, DWORD dwFlags, int nLastPage);
    void PrintSplitPage(CDC* pDC, CPrintInfo* pInfo, DWORD dwFlags);
    // The page background over rc (device pixels at the current origin);
    // on printers through 1024-pixel tiles.
    void DrawPrintBackground(CDC* pDC, const RECT& rc, const PageBackgroundData& form, int nPercent, DWORD dwFlags);
    void DrawPrintElements(CDC* pDC, COlvoPage& page, int nPercent, DWORD dwFlags, const BackdropContext* pBackdrop);
    bool IsPrintCancelledNow(CDC* pDC) const;
    PrintSettings m_printSettings = LoadedPrintSettings();
    bool m_bPreviewRequested = false;
    int m_nEffectivePercent = 100;
    int m_nAreaWidth = 0;
    int m_nAreaHeight = 0;
    int m_nPrintableWidth = 0;
    int m_nPrintableHeight = 0;
    // ======== end of printing ========

private:
    int m_nEasyConnectArrowMode = 0;

public:
    // ======== end of shape, connection and island display ========

    // ======== links in eight directions, card arrangements (DiagramViewLinkCommands.cpp) ========
    // 33101-33110: a new element of the link-object command on that side of
    // the current element, joined to it by a connecting line.
    void OnCreateLinkedObject(UINT nID);
    // The palette's nine commands: exactly one element selected.
    void OnUpdateLinkCommand(CCmdUI* pCmdUI);
    // Direction 0-7 (see LinkDirectionOfCommand): the new element, selected
    // alone and, when AutoEntry names its kind, edited in place; null when
    // nothing was made.
    COlvoObject* CreateLinkedObject(int nDirection);
    // 33105: the link-object menu (464) under the palette's centre button;
    // a drawing tool chosen there becomes the link-object command.
    void OnLinkObjectMenu();
    // The drawing-tool command whose element the link commands create.
    UINT GetLinkObjectCommand() const { return m_nLastShapeTool; }
    // 33075-33125: the current island's cards in the command's arrangement.
    void OnArrangeCards(UINT nID);
    // The pick flag is cleared this many milliseconds after the link-object
    // menu closed.
    static constexpr UINT kLinkPickDelay = 100;
    // ======== end of links in eight directions, card arrangements ========

    // ======== composition, formatting, pictures, point editing (DiagramViewFormat.cpp) ========
    // 32837 compose, 32891 uncompose.
    void OnCompose();
    void OnUpdateCompose(CCmdUI* pCmdUI);
    void OnUncompose();
    void OnUpdateUncompose(CCmdUI* pCmdUI);
    // 32990 text colour, 32987-32989 bold, italic, underline, 32991-32994
    // horizontal alignment: the rich text edited in place, else the targets.
    void OnFontColor();
    void OnFontEffect(UINT nID);
    void OnTextAlign(UINT nID);
    // The targets' horizontal (vertical) alignment under one undo step,
    // then the format toolbar refreshed.
    void SetAlignHorzOfTargets(int nAlign);
    void SetAlignVertOfTargets(int nAlign);
    // 32996: the text style dialog.
    void OnStyleSettings();
    void OnUpdateStyleSettings(CCmdUI* pCmdUI);
    // 33055, 33295, 33056 with the current colours and pattern.
    void OnFillColor();
    void OnUpdateFillColor(CCmdUI* pCmdUI);
    void OnLineColor();
    void OnUpdateLineColor(CCmdUI* pCmdUI);
    void OnFillPattern();
    void OnUpdateFillPattern(CCmdUI* pCmdUI);
    // 33006 from a file, 33042 from the clipboard.
    void OnPictureFromFile();
    void OnPictureFromClipboard();
    void OnUpdatePictureFromClipboard(CCmdUI* pCmdUI);
    // 33037 point editing, 33373 rotation, 33421 polygon.
    void OnPointEdit();
    void OnUpdatePointEdit(CCmdUI* pCmdUI);
    void OnRotate();
    void OnUpdateRotate(CCmdUI* pCmdUI);
    void OnMakePolygon();
    void OnUpdateMakePolygon(CCmdUI* pCmdUI);
    // 33038-33041 at the handle the right click found.
    void OnInsertAnchor();
    void OnDeleteAnchor();
    void OnUpdateDeleteAnchor(CCmdUI* pCmdUI);
    void OnCutAtAnchor();
    void OnClosePolyline();
    // 33152's rule.
    void OnUpdateCalculate(CCmdUI* pCmdUI);
    // ======== end of composition, formatting, pictures, point editing ========

    // ======== table commands (DiagramViewTable.cpp) ========
    // 33134 split (dialog 477), 33133 merge, 33130 and 33128 insert a
    // column or a row (dialogs 613 and 612), 33131 and 33129 delete columns
    // or rows, 33156 and 33157 equal widths or heights, 33158 the formula
    // (dialog 489, offered without a rule), and 33472, 33477, 33474, 33478
    // move a row up or down, a column left or right.
    void OnTableSplitCells();
    void OnUpdateTableSplitCells(CCmdUI* pCmdUI);
    void OnTableMergeCells();
    void OnUpdateTableMergeCells(CCmdUI* pCmdUI);
    void OnTableInsertColumn();
    void OnUpdateTableInsertColumn(CCmdUI* pCmdUI);
    void OnTableInsertRow();
    void OnUpdateTableInsertRow(CCmdUI* pCmdUI);
    void OnTableDeleteColumns();
    void OnUpdateTableDeleteColumns(CCmdUI* pCmdUI);
    void OnTableDeleteRows();
    void OnUpdateTableDeleteRows(CCmdUI* pCmdUI);
    void OnTableEqualWidths();
    void OnUpdateTableEqualWidths(CCmdUI* pCmdUI);
    void OnTableEqualHeights();
    void OnUpdateTableEqualHeights(CCmdUI* pCmdUI);
    void OnTableFormula();
    void OnTableMove(UINT nID);
    void OnUpdateTableMove(CCmdUI* pCmdUI);
    // The selected cells of the one selected table, else 0.
    int GetTableSelectedCellCount();
    // The move commands' rules.
    bool CanMoveRowUp();
    bool CanMoveRowDown();
    bool CanMoveColumnLeft();
    bool CanMoveColumnRight();
    // A table command run in the editing frame: its action (which tests
    // its rule again) and the feedback applied.
    void RunTableCommand(const std::function<bool(CEditContext&, CEditFeedback&)>& action);
    // ======== end of table commands ========

    // ======== copy, cut and paste (DiagramViewClipboard.cpp) ========
    // 57634, 57635, 57637: a focused text entry or the in-place editor
    // first, else the selection through the editing layer.
    void OnEditCopy();
    void OnEditCut();
    void OnUpdateEditCopy(CCmdUI* pCmdUI);
    void OnEditPaste();
    void OnUpdateEditPaste(CCmdUI* pCmdUI);
    // The focused text entry, else the in-place editor when it is an edit
    // control; null for neither.
    CEdit* GetClipboardEditor();
    // A rich-text frame is edited in place: its box has no clipboard
    // commands of its own here, so the commands are off.
    bool IsEditingRichText();
    // ======== end of copy, cut and paste ========

    // ======== keyboard, wheel, timers (DiagramViewKeys.cpp) ========
    // The timers of the keyboard move, the wheel, the pointer's pending
    // state and the queued picture files.
    static constexpr UINT_PTR kPointerPendingTimer = 3;
    static constexpr UINT_PTR kKeyboardMoveTimer = 6;
    static constexpr UINT_PTR kWheelEndTimer = 7;
    static constexpr UINT_PTR kPictureQueueTimer = 8;
    static constexpr UINT kKeyboardMoveDelay = 300;
    static constexpr UINT kWheelEndDelay = 500;
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    // A mouse move at the pointer with the keys and buttons held now.
    void ResendMouseMove();
    // The area (page pixels) a keyboard move still has to repaint; empty
    // when no keyboard move is pending.
    const CRect& GetKeyboardMoveArea() const { return m_rcKeyboardMove; }
    // Picture files inserted at their drop points (document units) one
    // after the other by timer 8. A file is deleted after its insertion
    // only when the program wrote it into its own temporary folder.
    void QueuePictureFile(const CString& strPath, CPoint ptDrop);
    size_t GetQueuedPictureCount() const { return m_pictureQueue.size(); }
    // One tick of timer 8: every queued file inserted.
    void InsertQueuedPictures();
    // ======== end of keyboard, wheel, timers ========
    // ======== lifecycle, double click, Esc, inserted objects (DiagramViewLifecycle.cpp) ========
    // InsertOleObject's position when none is given: the drawing area's
    // centre.
    static constexpr int kNoPosition = INT_MIN;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void RedrawAll() override;
    void ApplyPageForm() override;
    void OnZoomChanged(int nZoom) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    // 32768, Esc: the first of presentation, point input, in-place item,
    // pending drop menu, rich-text edit, another tool.
    void OnCancelEditCntr();
    // Follows an element's hyperlink, only ever through the hyperlink
    // command (33354), which reads the element from GetHyperlinkTarget; null
    // follows the selected element's.
    void OpenHyperlink(COlvoObject* pElement);
    // The element OpenHyperlink is following now, null for the selection.
    COlvoObject* GetHyperlinkTarget() const { return m_pHyperlinkTarget; }
    // 57856: the insert-object sheet from the menu.
    void OnInsertObject();
    // The insert-object sheet, then the chosen file as a file icon centred
    // on the client point (kNoPosition for the drawing area's centre), the
    // only selection; null when cancelled or refused.
    COlvoObject* InsertOleObject(bool bFromTool, int x, int y);
    // ======== end of lifecycle, double click, Esc, inserted objects ========
    // ======== context menus (DiagramViewMenus.cpp) ========
    // The point that opens a menu centred in the drawing area.
    static constexpr int kCentredMenu = -2147483647 - 1;
    // The page's menu with the drawing tools at a client point.
    void ShowBackgroundMenu(int x, int y);
    // The first popup of a menu resource, adjusted for a page view or a
    // frame cell, at a client point; a null owner is the main frame.
    void ShowObjectMenu(UINT nMenuID, int x, int y, CWnd* pOwner);
    // Prunes the popup for the selection, tracks it and sends the chosen
    // command to the owner (the main frame when null).
    void TrackContextMenu(CMenu* pMenu, int x, int y, CWnd* pOwner);
    // The keyboard's menu (or a menu asked for by another window).
    void OnContextMenu(CWnd* pWnd, CPoint pos) override;
    // Puts the first popup of the menu resource in place of the first
    // 32909 item found depth first; false when there is none.
    static bool InsertArrangementMenu(CMenu* pMenu, UINT nMenuID);
    // The menu a right release without a drag opens for the selection.
    UINT ChooseSelectionMenu();
    // The menu after a right release: the page's over nothing selected,
    // else the selection's.
    void ShowSelectionMenu(int x, int y);
    // The drop menu after a right drag.
    void ShowDropMenu(int x, int y);
    // Whether the heading assistant is offered (Ctrl held at start-up).
    static void SetHeadingAssistantOffered(bool bOffered);
    // 57872 in the context menus: a file icon's file opened with its handler.
    void OnOpenFileIcon();
    void OnUpdateOpenFileIcon(CCmdUI* pCmdUI);
    // ======== end of context menus ========
    // ======== print, page setup and page commands (DiagramViewPrintCommands.cpp) ========
    // The print job's name for a title: longer than 31 bytes, its first 29
    // (28 where byte 29 ends a double-byte character) and "...".
    static CString MakePrintJobName(const CString& strTitle);
    // 57607: ends an in-place edit, prepares the job and prints it with the
    // dialog's copies and collation under the document's title.
    void OnFilePrintCopies();
    // The same on a job described already (tests fill its output file).
    BOOL PrintDiagram(CPrintInfo& info);
    // 57605, 33048 (the base view's sheet): OK also clears every element's
    // drawing cache.
    void ApplyPageSettingsChange() override;
    // 33566-33581: the page view selected alone shows that page.
    void OnPageViewShowPage(UINT nID);
    void OnUpdatePageViewShowPage(CCmdUI* pCmdUI);
    // 33582: the page the selected page view shows becomes current.
    void OnPageViewJump();
    // 57636: the find dialog (find only, downward), one per view.
    void OnEditFind();
    CFindReplaceDialog* GetFindDialog() const { return m_findDialog.p; }
    LRESULT OnFindReplace(WPARAM wParam, LPARAM lParam);
    // The registered find message's number, read by the command table.
    static const UINT s_nFindMessage;
    // 33600: the current page's picture as a one-sheet workbook in the
    // private temporary folder, opened with the desktop's spreadsheet
    // handler; the clipboard and the selection stay as they are. Enabled
    // while the query (the desktop's spreadsheet handler) answers true.
    static void SetSpreadsheetHandlerFound(bool bFound);
    static void SetSpreadsheetHandlerQuery(std::function<bool()> query);
    static void SetSpreadsheetOpener(DesktopOpener opener);
    void OnCopyToSpreadsheet();
    void OnUpdateCopyToSpreadsheet(CCmdUI* pCmdUI);
    // The workbook of the current page, without opening it; empty when it
    // could not be written.
    CString WritePageWorkbook();

private:
    // The find dialog goes with the view, telling it nothing then.
    struct FindDialogHolder
    {
        CFindReplaceDialog* p = nullptr;
        FindDialogHolder() = default;
        FindDialogHolder(const FindDialogHolder&) = delete;
        FindDialogHolder& operator=(const FindDialogHolder&) = delete;
        ~FindDialogHolder();
    } m_findDialog;

public:
    // ======== end of print, page setup and page commands ========

    // ======== nine-cell frames (DiagramViewNineCell.cpp) ========
    // The frame selected alone, or null.
    COlvoObject* GetCurrentFrame();
    // 33464 (and the first step of 33443, 33445): the current lower frame's
    // page shown, made first when it has none; its frame becomes the only
    // selection. False, nothing done, unless the frame is a lower frame.
    bool OpenLowerLevelPage();
    // The current frame redrawn as a ring on the current page.
    void LayoutFrameAsRing(COlvoObject* pFrame);
    void OnFrameShowLower();
    void OnFrameCloseLower();
    void OnFrameShowAllLower();
    void OnFrameCloseAllLower();
    void OnFrameClose();
    void OnFrameCellProperties();
    void OnFrameDeleteCell();
    void OnFrameUpperPage();
    void OnFrameLowerPage();
    void OnFrameCellMove(UINT nID);
    void OnFrameRingLayout();
    void OnAllFramesRingLayout();
    // Where the ring layouts go: the placement of dialog 853; false when
    // cancelled.
    bool AskRingPlacement(ConversionRequest& request);
    void OnUpdateFrameCommand(CCmdUI* pCmdUI);
    // ======== end of nine-cell frames ========

    // ======== other element commands (DiagramViewElementCommands.cpp) ========
    // A file opened by the application's open routine (bDocument) or the
    // desktop's opener; whether it was.
    static bool OpenWithOpener(const char* pszPath, bool bDocument);
    void OnHeadingAssistant();
    void OnUpdateHeadingAssistant(CCmdUI* pCmdUI);
    void OnEditMemo();
    void OnUpdateEditMemo(CCmdUI* pCmdUI);
    void OnFollowHyperlink();
    void OnUpdateFollowHyperlink(CCmdUI* pCmdUI);
    void OnMakePart();
    void OnUpdateMakePart(CCmdUI* pCmdUI);
    void OnPartialDiagramCreate();
    void OnUpdatePartialDiagramCreate(CCmdUI* pCmdUI);
    void OnPartialDiagramShow();
    void OnUpdatePartialDiagramShow(CCmdUI* pCmdUI);
    void OnInsertDate();
    void OnUpdateInsertDate(CCmdUI* pCmdUI);
    void OnExchangeWorkCards();
    void OnUpdateExchangeWorkCards(CCmdUI* pCmdUI);
    void OnInsertTemplate();
    void OnUpdateInsertTemplate(CCmdUI* pCmdUI);
    void OnAnimationSettings();
    void OnUpdateAnimationSettings(CCmdUI* pCmdUI);
    void OnAnimationEffect(UINT nID);
    void OnUpdateAnimationEffect(CCmdUI* pCmdUI);
    void OnSelectAll();
    void OnSelectSameKind();
    void OnUpdateSelectSameKind(CCmdUI* pCmdUI);
    void OnTextAlignVert(UINT nID);
    // The number the next partial-diagram page name tries.
    int GetPartialDiagramCounter() const { return m_nPartialCounter; }

private:
    void MakeOnlySelection(COlvoObject* pElement);
    void ShowPageHolding(int nPage);
    // An unused page (renamed) or a new last page named so, made current;
    // its index.
    int TakePageForFrame(const CString& strName);
    void SwapFrameCellPages(COlvoObject& frame, int nCellA, int nCellB);
    int m_nPartialCounter = 1;

public:
    // ======== end of other element commands ========

    // ======== drops from outside (DiagramViewDropFiles.cpp) ========
    // A drag offering files or text is taken as a copy inside the drawing
    // area; with Ctrl and Shift, files are taken as links.
    DWORD OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    DWORD OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    // Files, else a web picture, a picture, a link or text, as new elements
    // at the drop point under undo step 40297; FALSE when nothing was made
    // (the step is dropped then).
    BOOL OnDrop(COleDataObject* pDataObject, DWORD dropEffect, CPoint point) override;
    // The files at a document position, each next one 16 further right and
    // down, each selected; whether one was inserted. Pictures not readable
    // yet wait in the queue of timer 8.
    bool InsertDroppedFiles(const std::vector<CString>& files, int x, int y);
    // The file list on the clipboard inserted as dropped at ptAt (page
    // units), one paste step; false when nothing was made.
    bool PasteFileList(CPoint ptAt);
    // File icons linked to the files at a client point less 16 (the shell's
    // drop); a file that cannot be linked gives message 40199.
    bool InsertLinkedFiles(const std::vector<CString>& files, CPoint ptClient);
    // A file icon of the file (its bytes when embedded) centred on a document
    // point, not yet on the page; null when no picture could be made.
    COlvoObject* MakeFileIcon(const CString& strPath, const std::vector<BYTE>& bytes, bool bEmbed, CPoint ptCentre);
    static void CentreFileIcon(COlvoObject& element, CPoint ptCentre);
    // 33349-33351, 33461, 33462 (DiagramViewPasteAs.cpp): the clipboard's text as
    // cards, a text frame, a rich-text frame, work cards or a nine-cell
    // frame, under undo step
    // 40374; false (no step) without text.
    void OnPasteAs(UINT nID);
    void OnUpdatePasteAs(CCmdUI* pCmdUI);
    bool PasteTextAs(int nKind);
    // 33351 with "Rich Text Format" on the clipboard: a 128 x 128 rich-text
    // frame of it; false (nothing done) when there is none or it does not
    // read.
    bool PasteRichText();
    // A nine-cell frame of the centre text on the page, its cells from the
    // tab-indented lines from nNext on that lie nDepth tabs deep, deeper
    // lines as lower frames in the cell filled last; at depth 1 in the
    // middle of the printable area. nNext ends at the line that ends it.
    COlvoObject* BuildFrameFromText(const CString& strCentre, const std::vector<CString>& lines, size_t& nNext,
                                    int nDepth);
    // 57639: the paste-special dialog over the clipboard's formats; a
    // picture or text chosen becomes a frame in the middle of the visible
    // area (undo step 40374), the own form and rich text the plain paste.
    void OnEditPasteSpecial();
    void OnUpdateEditPasteSpecial(CCmdUI* pCmdUI);
    static bool CanPasteSpecial();
    bool PasteChosenFormat(UINT cfFormat);

private:
    COleDropTarget m_dropTarget;
    // A text frame of the text centred on a document point, on the page;
    // nWrapChars > 0 wraps it at that many characters.
    COlvoObject* AddTextFrameAt(const CString& strText, CPoint ptCentre, int nWrapChars);
    // A picture frame of the bytes (a picture file's, or a packed DIB)
    // centred on a document point, on the page; null when they do not read.
    COlvoObject* AddPictureFrameAt(const std::vector<BYTE>& bytes, CPoint ptCentre);
    // One file of a drop; false when it was skipped.
    bool InsertDroppedFile(const CString& strPath, CPoint ptAt);
    // The element becomes selected and current, one more in the count.
    void AddDroppedToSelection(COlvoObject* pElement);
    // Message 40199 with the file's name.
    static void ReportUnprocessableFile(const CString& strPath);

public:
    // ======== end of drops from outside ========

    void OnTimer(UINT_PTR nIDEvent) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;

protected:
    // ---- in-place editing
    // The opening of an element's in-place editor (the kinds typed on the
    // page); false when no editor could be opened.
    bool OpenInPlaceEditor(COlvoObject& element);
    bool EditThemeFrame(COlvoObject& theme);
    bool EditNote(COlvoObject& note);
    bool EditFileIcon(COlvoObject& icon);
    bool EditWorkCard(COlvoObject& card);
    // bRecorded turns false when the step was dropped for another.
    bool EditQrCode(COlvoObject& code, bool& bRecorded);
    // After a dialog changed an element: the old and new areas repainted
    // (widened by nWiden) and the document modified.
    void ElementChangedByDialog(COlvoObject& element, const CRect& rcOld, int nWiden);
    // The edited element's area, with its full-size area when it is edited
    // magnified, client pixels widened by 3.
    CRect EditedArea(COlvoObject& element);
    // The rich-text property dialog for the edited rich text.
    void RichTextProperties(class CRichTextBox& box);
    // The font combos from the rich text's selection.
    void RefreshRichTextCombos(class CRichTextBox& box);
    // After the grid or the sections changed: the page rendered again and
    // the view repainted.
    void PageSettingsChanged();
    bool m_bFitToPaper = true;
    CSize m_szPrinterPaper;

    // ---- drawing
    void DrawElementInPage(CDC* pDC, COlvoObject& element, int nZoom, DWORD dwFlags, bool bContents,
                           const PageBackgroundData* pBackground, CDC* pBackDC);
    void DrawEditOverlay(CDC* pDC, COlvoObject& element, int nZoom, DWORD dwFlags);
    CBitmap* m_pSaveUnder = nullptr;
    CRect m_rcSaveUnder;
    bool m_bBackBufferValid = false;
    CInfoLabel m_wndInfoLabel;
    CViewOverlay m_overlay;
    bool m_bWorkBufferShown = false;
    bool m_bComposingDamage = false;
    // The visible area in page pixels.
    CRect GetVisiblePageRect();
    bool IsActiveDiagramView();
    // The background buffer renders again when the view, page, zoom, scroll
    // position, size or display mode it was rendered for changed.
    void EnsureBackground();
    // Form overlay and elements on a DC whose origin is the scroll position.
    void ComposeElements(CDC* pDC, const RECT* pClip);
    // Puts the window's rectangle (client pixels) back from a buffer and
    // paints the overlay over it.
    void ShowBufferRect(CDC* pBuffer, const CRect& rcClient);
    // The composition buffer's picture of a rectangle of pDC (null: the
    // drawing area) without the overlay; answers it in page pixels.
    CRect BlitComposition(CDC* pDC, const RECT* pRect);

    // ---- pointer
    UINT m_nCurrentTool = ID_TOOL_SELECT;
    UINT m_nLastShapeTool = 32780;
    bool m_bIgnoreProtect = false;
    int m_nTopLevelSelected = 0;
    int m_nResizableSelected = 0;
    SelectionInfo m_selInfo;
    void SelectionToolPress(UINT nFlags, CPoint point);
    void ZoomToolRelease(UINT nFlags, CPoint point);
    void StartPanning(CPoint point);
    void EndPanning(CPoint point);
    // A press inside the element edited in place goes to its editor; true
    // when it was taken (or ignored).
    bool RoutePressToEditor(CPoint point);
    // The editor of the combination member whose outline holds the point
    // (page pixels; ptCorner is the edited element's shown corner); bHit
    // tells whether a member held it, with or without an editor.
    CWnd* FindCombinedMemberEditor(COlvoObject& edited, CPoint ptPage, CPoint ptCorner, bool bRealSize, bool& bHit);
    void OpenContextMenuAt(CPoint point);
    // The next zoom step above (or below) the zoom; the zoom itself when
    // there is none.
    static int NextZoomStep(int nZoom, bool bOut);

    // ---- cursors and hints
    int m_nViewCursor = 265;
    int m_nHintDepth = 0;

    // ---- drags: the page without the dragged elements, the drag image
    // and its mask, and where the image stands (page pixels).
    std::unique_ptr<CBitmapDC> m_pDragPreview;
    std::unique_ptr<CBitmapDC> m_pDragImage;
    std::unique_ptr<CBitmapDC> m_pDragMask;
    CRect m_rcDragImage;
    // The pending auto-scroll repeat (ms), the cell kept by a cell range
    // that began with one selected cell, and where a dragged table border
    // stands (document units in the table).
    int m_nScrollRepeatDelay = 0;
    int m_nRangeKeptCell = -1;
    CPoint m_ptBorderPos;
    // Not 7: that one ends the wheel's scrolling.
    static constexpr UINT_PTR kScrollRepeatTimer = 9;
    static void ScrollRepeatProc(HWND hWnd, UINT nMsg, UINT_PTR nID, DWORD dwTime);
    bool PastDragDistance(CPoint point) const;
    CPoint ClientToDocument(CPoint point);
    DWORD DragDrawFlags(int nMode);
    bool IsAnySelected(bool (COlvoObject::*pTest)(bool) const);
    void CellRangeMove(UINT nFlags, CPoint point);
    int AutoScrollMove(CPoint point);
    void BandMove(CPoint point);
    bool FrameCellMove(CPoint point);
    void StartDrag(UINT nFlags);
    void TableBorderMove(UINT nFlags, CPoint point);
    void PlaceMove(UINT nFlags, CPoint point);
    void PageTabMove(UINT nFlags, CPoint point);
    int PageTabAt(CPoint point);
    void EndDragFeedback();
    void StopScrollRepeat();
    void SetDragCursor(int nCursor);
    COlvoObject* FindCardTarget(CPoint ptPage, UINT nFlags);
    // The move a drag of the offset (client pixels) makes with the keys:
    // Shift keeps one axis, then the bounds snap; document units.
    CSize DropMoveOffset(CPoint ptOffset, UINT nKeys);
    // One handle drag of every selected element to the offset (client
    // pixels) with the keys; before the release each element is drawn into
    // the preview (when there is one) and put back.
    void ApplyHandleStep(CPoint ptOffset, UINT nKeys, bool bFinish, CDC* pPreviewDC);
    void RepaintDrawingArea();
    void InvalidateElement(COlvoObject* pElement);
    // The page the drag began on, the current one when that is gone.
    int DragPageIndex();
    // After a drop: the document modified, the page composed and painted
    // again.
    void PageChanged();

    // ---- creation: the label that shows a table's size while it is drawn
    struct SizeLabelDeleter
    {
        void operator()(COlvoObject* pLabel) const;
    };
    std::unique_ptr<COlvoObject, SizeLabelDeleter> m_pSizeLabel;
    // The blinking marker at the first point of polygon input.
    bool m_bInputMarkerShown = false;
    long long m_nInputMarkerTick = 0;
    CPoint ClientToDoc(CPoint ptClient);
    CPoint PageToDoc(CPoint ptPage);
    CPoint DocToClient(CPoint ptDoc);
    // A coordinate on the grid of the page's snapping step (1: unchanged).
    int SnapCoord(int v, int nStep);
    void ChooseTool(UINT nTool);
    // The tool "AutoReturn" switches to after a creation (0: none).
    static UINT AutoReturnTool();
    // The current tool's element at the press snapped to the grid (document
    // units in ptDoc); not yet on the page.
    COlvoObject* CreateAtSnappedPoint(CPoint ptClient, CPoint& ptDoc);
    void BeginPointInput(UINT nTool, CPoint ptClient);
    void ClosePolygon();
    void AddInputPoint();
    void TrackPointInput(UINT nFlags, CPoint ptClient);
    void TrackArcInput(UINT nFlags, CPoint ptClient);
    bool ArcInputRelease(UINT nFlags, CPoint ptClient);
    void StartBoxCreation(UINT nFlags);
    void TrackBoxCreation(UINT nFlags, CPoint ptClient);
    void PlaceBodyAt(COlvoObject* pElement, CPoint ptDoc);
    void ShowSizeLabel(COlvoObject* pTable, CPoint ptClient);
    void FinishCreation(UINT nFlags, CPoint ptClient);
    bool ClickCreation(UINT nTool, CPoint ptDoc);
    void AddFactorLineText(COlvoObject* pLine);
    void ShowCreationFeedback();
    void SetRubberOverlay();
    void RedrawAfterCreation();
    void DropNewElement();
    // Esc in a lone new card with nothing typed: the card goes again with
    // the step that added it, and the document's modified state is as it
    // was; false, and the card stays, when anything else happened since.
    bool TakeBackEmptyCard(COlvoObject& card, int nSteps, bool bWasModified);
    bool RunGanttChartDialog(const CRect& rect, int nRows);

    // ---- hover

    // ---- scrolling
    CRect m_rcPendingH;
    CRect m_rcPendingV;
    bool m_bFullRedraw = false;
    bool m_bReleasedCapture = false;
    bool m_bNoHorzRange = false;
    bool m_bNoVertRange = false;
    // Effects and alignments of the rich-text toolbar commands.
    static constexpr DWORD kRichTextBold = 1;
    static constexpr DWORD kRichTextItalic = 2;
    static constexpr DWORD kRichTextUnderline = 4;
    static constexpr int kRichTextAlignLeft = 1;
    static constexpr int kRichTextAlignRight = 2;
    static constexpr int kRichTextAlignCenter = 3;
    static constexpr UINT kCmdBold = 32987;
    static constexpr UINT kCmdItalic = 32988;
    static constexpr UINT kCmdUnderline = 32989;
    static constexpr UINT kCmdFontColor = 32990;
    static constexpr UINT kCmdAlignLeft = 32991;
    static constexpr UINT kCmdAlignCenter = 32992;
    static constexpr UINT kCmdAlignRight = 32993;
    static constexpr UINT kCmdAlignJustify = 32994;
    static constexpr UINT kCmdAlignTop = 33153;
    static constexpr UINT kCmdAlignBottom = 33155;
    static constexpr UINT kCmdAlignVertJustify = 33159;
    // The rich-text box of the element edited in place, when it is a
    // rich-text frame.
    class CRichTextBox* GetEditedRichText();
    // Renders the visible area (or the client rectangle) into the page
    // buffer and asks for the next paint to compose.
    void RenderPageBuffer(const RECT* pArea);
    void InvalidateElementExtent(COlvoObject& element);
    // Font changes of the selection: the selected cells of one table or
    // frame, else every selected element with its combination.
    void ChangeSelectionFont(bool bSizeOnly, int nSize, const std::function<void(struct StyleData&)>& change);
    bool ChangeSelectedCells(const std::function<void(struct StyleData&)>& change);
    void ChangeElementFont(COlvoObject& element, const std::function<void(struct StyleData&)>& change);
    // "%d/%d" in the status bar's information pane.
    void ShowPageNumberInfo(int nIndex);
    void OnUpdateRichTextFormat(CCmdUI* pCmdUI);
    void OnUpdateEditDisabledFormat(CCmdUI* pCmdUI);
    void ScrollBy(bool bVertical, int nCode, int nThumb, CScrollBar* pBar);
    void RepairUnderFloatingOverview();
    // The page shows nothing slow to draw: strips are rendered as they come.
    bool RendersStripsAtOnce();
    void MoveEditWindows(int dx, int dy);
    // The next paint composes the rectangle (client pixels) again.
    void ComposeAgainIn(const CRect& rc);
    std::vector<COlvoObject*> GetDragImageElements();
    CRect GetDragImageBounds(const std::vector<COlvoObject*>& elements);
    void DrawDragElement(CDC* pDC, COlvoObject& element, int nZoom, DWORD dwFlags, int nDepth);

    // ---- keyboard, wheel, timers
    // The keys the view acts on while no in-place edit is open; false
    // leaves the key to the default handling.
    bool HandleViewKey(UINT nChar, UINT nFlags);
    // A command as a menu sends it: the view's map and its document, else
    // the main frame.
    void RouteCommand(UINT nID);
    // A press of an arrow key moves the selection by the snap step in it.
    void NudgeSelection(UINT nChar, bool bRepeat);
    void OnKeyboardMoveTimer();
    void OnWheelEndTimer();
    bool ShiftKeyDown(bool bRepeat);
    bool ShiftKeyUp();
    CRect m_rcKeyboardMove;
    // The part of a wheel turn smaller than a notch, kept for the next.
    int m_nWheelRest = 0;
    struct QueuedPicture
    {
        CString strPath;
        CPoint ptDrop;
        // The tick count when it was queued: a file still not readable 10 s
        // later leaves the queue with a message.
        DWORD dwQueued = 0;
    };
    std::vector<QueuedPicture> m_pictureQueue;
    enum class PictureFileResult
    {
        Inserted,
        NotYetReadable,
        Refused
    };
    PictureFileResult InsertPictureFile(const QueuedPicture& entry);
    // ---- lifecycle, double click, Esc, inserted objects
    COlvoObject* m_pHyperlinkTarget = nullptr;
    // The element under a client point as a hyperlink click finds it.
    COlvoObject* HyperlinkElementAt(CPoint point);
    // ---- island commands: 32896 and 33126 differ by their undo name only.
    void AddCardToIsland(UINT nUndoName);
    // ---- context menus
    // The pruning steps of TrackContextMenu for the selection.
    void PruneForIslandCards(CMenu* pMenu);
    void PruneForOneElement(CMenu* pMenu);
    void PruneFrameCellItems(CMenu* pMenu, COlvoObject& frame);
    void MarkZoomItems(CMenu* pMenu);
    // Where a centred menu's top-left corner goes (client pixels).
    CPoint CentredMenuPoint(CMenu* pMenu);
    void FillPageViewMenu(CMenu* pMenu);

public:
    // ======== diagram conversions (DiagramViewConvert.cpp) ========
    // 33451-33456: islands, a tree diagram and a cause-and-effect diagram
    // redrawn as one another on the page the conversion dialog chooses.
    void OnConvertDiagram(UINT nID);
    void OnUpdateConvertDiagram(CCmdUI* pCmdUI);
    // Placement 2 (a new document): the new document's view, titled after
    // this document with the suffix string; null when none was made. Any
    // other placement: this view.
    CDiagramView* GetConversionTargetView(int nPlacement, UINT nSuffixId);
    // On the target view: 3 selects page nPage, 1 adds a page named
    // strName at the end, 0 and 2 take the first empty page (named
    // strName) or else add one at the end.
    void PrepareConversionPage(int nPlacement, int nPage, const CString& strName);
    // The first page from nFrom on that holds no element, made current
    // (renamed when a name is given); -1 when there is none.
    int UseEmptyPage(const char* pszName, int nFrom = 0);
    // ======== end of diagram conversions ========
    // ======== Gantt charts and the arrow diagram (DiagramViewGantt.cpp) ========
public:
    void OnConvertArrowToGantt();
    void OnUpdateConvertArrowToGantt(CCmdUI* pCmdUI);
    void OnCalculate();
    void OnShowWorkCardIds();
    void OnUpdateShowWorkCardIds(CCmdUI* pCmdUI);
    void OnShowWorkCardPersons();
    void OnUpdateShowWorkCardPersons(CCmdUI* pCmdUI);
    void OnGanttAutoUpdate();
    void OnUpdateGanttAutoUpdate(CCmdUI* pCmdUI);
    void OnGanttRefresh();
    // The chart settings sheet of the current chart; one undo step, none
    // when cancelled.
    void OnChartProperties();
    void OnUpdateChartProperties(CCmdUI* pCmdUI);
    // 33514: the Gantt chart wizard (with its place page unless the command
    // carried extra information), then its chart.
    void OnGanttChartWizard();
    // The chart the Gantt wizard asked for, placed as it chose; one undo
    // step. False when nothing was built.
    bool BuildGanttFromWizard(const struct GanttWizardResult& result);
    // The holiday calendar new charts copy: the application's, which the
    // shell gives; without one an empty calendar.
    static void SetHolidayCalendar(const class CHolidayCalendar* pCalendar);
    // The page a new chart goes to, made current, in the document answered:
    // placement 2 makes a new document, whose view ppTarget gets.
    COlvoDoc* PrepareGanttPage(int nPlacement, const CString& strPageName, CDiagramView** ppTarget = nullptr);

    // ======== file import (DiagramViewImport.cpp) ========
    void OnInsertFile();
    // Imports the file into the document as its extension says; false when
    // nothing was imported.
    bool ImportTextFile(const char* pszPath);

private:
    bool ImportPageFileHere(const char* pszPath);
    bool ImportOutlineIntoFrame(const char* pszPath, COlvoObject& frame);
};
