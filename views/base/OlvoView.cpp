/*
 * Gives a document view its surroundings: page tabs, splitter, scroll bars and corner button line
 * the window's edges, and what remains is the drawing area. RecalcLayout places these controls by
 * which of them are visible, so they are shown or hidden before it runs. Changes of size, form or
 * mode go through ApplyPageForm, which applies the zoom and then updates the paper button and the
 * overview. UpdateScrollBars turns the page's measure and the zoom into scroll ranges and hands
 * the resulting position to the document. The split ratio and the display modes travel between
 * view, document and archive as one packed word.
 */
#include "views/base/OlvoView.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/draw/DrawingUtil.h"
#include "framework/core/Archive.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/CmdUI.h"
#include "framework/win/Cursor.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/GripSizing.h"
#include "framework/win/Keys.h"
#include "framework/win/PaintDc.h"
#include "framework/win/SystemMetrics.h"
#include "framework/win/WinApp.h"
#include "model/element/OlvoObject.h"
#include "model/settings/ProgramSettings.h"
#include "resources/Program/CommandIds.h"
#include "resources/Program/ProgramResources.h"
#include "views/PageDrawing.h"
#include "views/base/FrameServices.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(COlvoView, CView)

namespace
{

// One scroll-bar update at a time in the whole program: a bar's own
// notification during an update must not start another.
bool g_bUpdatingScrollBars = false;

// q(n) of the scroll arithmetic: n in whole steps, rounded up for positive n.
int Steps(int n, int s)
{
    // s must be positive. With s = 16, n = 33 gives 48 / 16 = 3 and n = 32 gives 47 / 16 = 2. A
    // negative n is cut towards zero: -200 gives -185 / 16 = -11.
    return (n + s - 1) / s;
}

} // namespace

// clang-format off
BEGIN_COMMAND_MAP(COlvoView, CView)
    ON_COMMAND(IDW_VIEW_CORNER, &COlvoView::OnCornerButton),
    ON_COMMAND(ID_VIEW_CANCEL, &COlvoView::OnCancelEditCntr),
    ON_COMMAND_RANGE(ID_VIEW_MONOCHROME, ID_VIEW_GRAYSCALE, &COlvoView::OnDisplayMode),
    ON_COMMAND_RANGE(ID_VIEW_NORMAL, ID_VIEW_NORMAL, &COlvoView::OnDisplayMode),
    ON_UPDATE_COMMAND_UI_RANGE(ID_VIEW_MONOCHROME, ID_VIEW_GRAYSCALE, &COlvoView::OnUpdateDisplayMode),
    ON_UPDATE_COMMAND_UI(ID_VIEW_NORMAL, &COlvoView::OnUpdateDisplayMode),
    // zoom and paper
    ON_COMMAND_RANGE(ID_ZOOM_25, ID_ZOOM_WHOLE_PAGE, &COlvoView::OnZoomCommand),
    ON_COMMAND(ID_ZOOM_OTHER, &COlvoView::OnZoomOther),
    ON_COMMAND_RANGE(ID_PAPER_A0_LANDSCAPE, ID_PAPER_B5_PORTRAIT, &COlvoView::OnPaperCommand),
    ON_COMMAND_RANGE(ID_PAPER_A0_DOUBLE, ID_PAPER_B5_DOUBLE, &COlvoView::OnPaperCommand),
    ON_COMMAND(ID_PAPER_SHRINK, &COlvoView::OnPaperShrink),
    ON_COMMAND(ID_PAPER_ENLARGE, &COlvoView::OnPaperEnlarge),
    ON_UPDATE_COMMAND_UI(ID_PAPER_SHRINK, &COlvoView::OnUpdatePaperShrink),
    ON_UPDATE_COMMAND_UI(ID_PAPER_ENLARGE, &COlvoView::OnUpdatePaperEnlarge),
    ON_COMMAND(ID_FILE_PAGE_SETUP, &COlvoView::OnPageSetup),
    ON_COMMAND(ID_PAPER_CHANGE, &COlvoView::OnPageSetup),
    // page commands, undo, printing: their entries follow this line
    ON_COMMAND(ID_PAGE_ADD, &COlvoView::OnPageAdd),
    ON_COMMAND(ID_PAGE_INSERT, &COlvoView::OnPageInsert),
    ON_COMMAND(ID_PAGE_DELETE, &COlvoView::OnPageDelete),
    ON_UPDATE_COMMAND_UI(ID_PAGE_DELETE, &COlvoView::OnUpdatePageDelete),
    ON_COMMAND(ID_PAGE_RENAME, &COlvoView::OnPageRename),
    ON_COMMAND(ID_PAGE_LIST, &COlvoView::OnPageList),
    ON_COMMAND(ID_VIEW_NEXT_PAGE, &COlvoView::OnNextPage),
    ON_COMMAND(ID_VIEW_PREV_PAGE, &COlvoView::OnPrevPage),
    ON_NOTIFY(PTN_CLICK, IDW_VIEW_PAGETABS, &COlvoView::OnPageTabSelect),
    ON_NOTIFY(PTN_MOVE, IDW_VIEW_PAGETABS, &COlvoView::OnPageTabMove),
    ON_NOTIFY(PTN_COPY, IDW_VIEW_PAGETABS, &COlvoView::OnPageTabCopy),
    ON_NOTIFY(PTN_DBLCLK, IDW_VIEW_PAGETABS, &COlvoView::OnPageTabDblClk),
    ON_NOTIFY(PTN_RDOWN, IDW_VIEW_PAGETABS, &COlvoView::OnPageTabMenu),
    ON_NOTIFY(PTN_RUP, IDW_VIEW_PAGETABS, &COlvoView::OnPageListMenu),
    ON_COMMAND(ID_EDIT_UNDO, &COlvoView::OnEditUndo),
    ON_COMMAND(ID_EDIT_REDO, &COlvoView::OnEditRedo),
    ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, &COlvoView::OnUpdateEditUndo),
    ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, &COlvoView::OnUpdateEditRedo),
    // The framework's print commands; the diagram view prints with copies.
    ON_COMMAND(ID_FILE_PRINT, &COlvoView::OnFilePrint),
    ON_COMMAND(ID_FILE_PRINT_DIRECT, &COlvoView::OnFilePrint),
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, &COlvoView::OnFilePrintPreview),
    ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_PREVIEW, &COlvoView::OnUpdateFilePrintPreview),
    ON_COMMAND(AFX_ID_PREVIEW_CLOSE, &COlvoView::OnPreviewClose),
    ON_COMMAND(ID_FILE_INFORMATION, &COlvoView::OnFileInformation),
    ON_UPDATE_COMMAND_UI_RANGE(ID_FORMAT_BOLD, ID_TEXT_ALIGN_JUSTIFY, &COlvoView::OnUpdateFormatButton),
    ON_UPDATE_COMMAND_UI_RANGE(ID_TEXT_ALIGN_TOP, ID_TEXT_ALIGN_BOTTOM, &COlvoView::OnUpdateFormatButton),
    ON_UPDATE_COMMAND_UI(ID_TEXT_ALIGN_VERT_JUSTIFY, &COlvoView::OnUpdateFormatButton),
END_COMMAND_MAP()
    // clang-format on

    COlvoView::COlvoView()
    : m_pMainFrame(AfxGetMainWnd())
{
}

COlvoView::~COlvoView()
{
    // GetCommandBitmap left this bitmap to its caller, and the corner button does not delete it,
    // so the view does.
    if (m_hCornerBitmap != nullptr)
        ::DeleteObject(m_hCornerBitmap);
}

COlvoDoc* COlvoView::GetDocument() const
{
    return dynamic_cast<COlvoDoc*>(m_pDocument);
}

IMainFrameServices* COlvoView::GetFrameServices() const
{
    // A cast across to an interface the main window may lack; callers test for null and then go on
    // without the frame.
    return dynamic_cast<IMainFrameServices*>(m_pMainFrame);
}

COlvoPage* COlvoView::GetCurrentPage() const
{
    const COlvoDoc* pDoc = GetDocument();
    return pDoc != nullptr ? pDoc->GetCurrentPage() : nullptr;
}

// The result points into the current page's own data: it is not the caller's to delete and holds
// only as long as that page does. Null without a document, page or form.
FormData* COlvoView::GetCurrentForm() const
{
    COlvoPage* pPage = GetCurrentPage();
    PageModeData* pMode = pPage != nullptr ? pPage->GetForm() : nullptr;
    return pMode != nullptr ? &pMode->Form : nullptr;
}

// ---- the view interface: what the base does

bool COlvoView::CanExecute(int)
{
    return true;
}

bool COlvoView::IsIdle()
{
    return true;
}

void COlvoView::SetFontSize(int) {}
void COlvoView::SetFont(const CFontFaceEntry&) {}
void COlvoView::ApplyStyle(const char*) {}
void COlvoView::DrawPage(CDC*, int, int) {}
void COlvoView::ForgetSelection() {}

bool COlvoView::EndInPlaceEdit(bool)
{
    return false;
}

void COlvoView::FlushEdit() {}
void COlvoView::OnZoomChanged(int) {}
void COlvoView::ResetDrawCaches() {}

bool COlvoView::DeselectAll(bool bRedraw, bool bEndEdit)
{
    // The edit ends first, so it is over even when the call then answers false and leaves the
    // selection as it was.
    if (bEndEdit)
        EndInPlaceEdit(true);
    // While the view holds the mouse capture a drag may be using the selection, so nothing is
    // deselected.
    if (GetCapture() == this)
        return false;
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr || !pDoc->DeselectAll())
        return false;
    // The view's own count and pointers follow the document's selection, so they are cleared only
    // once the document has reported that it deselected something.
    m_nSelected = 0;
    m_pCurrent = nullptr;
    m_pActiveItem = nullptr;
    if (bRedraw)
    {
        Invalidate(FALSE);
        UpdateWindow();
    }
    return true;
}

void COlvoView::RedrawAll()
{
    Invalidate(FALSE);
    RefreshOverview();
}

// Hiding takes away the scroll bars, splitter and corner button but leaves the tabs, merely
// disabled; RecalcLayout then gives them the full width. The frame's format bars follow this view
// when it is shown and no view when it is hidden.
void COlvoView::ShowViewControls(bool bShow, bool)
{
    IMainFrameServices* pFrame = GetFrameServices();
    const int nShow = bShow ? SW_SHOW : SW_HIDE;
    if (m_wndPageTabs.GetSafeHwnd() != nullptr)
        m_wndPageTabs.EnableWindow(bShow);
    // Visibility is settled before the zoom and the layout below, because GetDrawingRect and
    // RecalcLayout both ask which bars are visible.
    for (CWnd* pWnd : {static_cast<CWnd*>(&m_wndSplitter), static_cast<CWnd*>(&m_wndCornerButton),
                       static_cast<CWnd*>(&m_wndHorzScroll), static_cast<CWnd*>(&m_wndVertScroll)})
    {
        if (pWnd->GetSafeHwnd() != nullptr)
            pWnd->ShowWindow(nShow);
    }
    if (bShow)
    {
        if (pFrame != nullptr)
        {
            pFrame->SetFormatBarView(this);
            if (COlvoDoc* pDoc = GetDocument())
                pFrame->FillStyleCombos(pDoc->GetStyleTable());
        }
        ApplyZoomMode();
    }
    else if (pFrame != nullptr)
        pFrame->SetFormatBarView(nullptr);
    RecalcLayout();
    if (m_wndPageTabs.GetSafeHwnd() != nullptr)
        m_wndPageTabs.Invalidate(TRUE);
    // Comes after RecalcLayout, which validates the whole client area and would cancel an earlier
    // request to repaint.
    Invalidate(TRUE);
}

void COlvoView::ApplyPageForm()
{
    ApplyZoomMode();
    if (IMainFrameServices* pFrame = GetFrameServices())
    {
        if (const FormData* pForm = GetCurrentForm())
            pFrame->UpdateToolButtonImage(*pForm);
    }
    RefreshOverview();
}

// Derives the preview's mode from the printer again: 2 (grayscale) for a monochrome one, else 0
// (normal). A mode chosen by hand for the preview is replaced.
void COlvoView::UpdateDisplayMode()
{
    IMainFrameServices* pFrame = GetFrameServices();
    m_nPreviewDisplayMode = pFrame != nullptr && pFrame->IsMonochromePrinter() ? 2 : 0;
    StoreStateWord();
    if (m_bPreview && m_pMainFrame != nullptr)
    {
        if (CWnd* pPane = m_pMainFrame->GetDlgItem(IDW_PREVIEW_PANE))
            pPane->Invalidate(FALSE);
    }
}

// Carries the view's current element to the page as its focus object, then looks up the document
// item belonging to it; without a current element the item is null.
void COlvoView::UpdateActiveItemRect()
{
    COlvoPage* pPage = GetCurrentPage();
    if (pPage != nullptr)
        pPage->SetFocusObject(m_pCurrent);
    // Items are never activated in place here, so the item has no
    // rectangle in the view to keep up to date.
    COlvoDoc* pDoc = GetDocument();
    m_pActiveItem = pDoc != nullptr && m_pCurrent != nullptr ? pDoc->FindItemOf(m_pCurrent) : nullptr;
}

// ---- children and layout

BOOL COlvoView::PreCreateWindow(CREATESTRUCT& cs)
{
    // Painting the view then leaves out the areas of its child windows, so the bars and tabs are
    // not drawn over.
    cs.style |= WS_CLIPCHILDREN;
    return CView::PreCreateWindow(cs);
}

int COlvoView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The children start with no size; RecalcLayout gives them their places later.
    const CRect rcEmpty(0, 0, 0, 0);
    m_wndHorzScroll.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, rcEmpty, this, IDW_VIEW_HSCROLL);
    m_wndVertScroll.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, rcEmpty, this, IDW_VIEW_VSCROLL);
    m_wndCornerButton.Create("", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | BS_BITMAP, rcEmpty, this, IDW_VIEW_CORNER);
    if (IMainFrameServices* pFrame = GetFrameServices())
    {
        // Kept in a member because the button shows the bitmap without owning it; the destructor
        // deletes it.
        m_hCornerBitmap = pFrame->GetCommandBitmap(ID_VIEW_OVERVIEW);
        if (m_hCornerBitmap != nullptr)
            m_wndCornerButton.SetBitmap(m_hCornerBitmap);
    }
    // Without tabs the view still works, with its scroll bars alone.
    if (!m_wndPageTabs.Create(WS_CHILD | WS_VISIBLE, rcEmpty, this, IDR_PAGETAB_BUTTONS, IDW_VIEW_PAGETABS))
        return 0;
    m_wndPageTabs.EnableTabDrag(TRUE);
    m_wndPageTabs.SetSelectedTabColor(RGB(255, 255, 255));
    RebuildPageTabs();
    // Created after the tabs, so a view whose tabs failed has no splitter either. That is one
    // reason the other methods test each child's handle before using it.
    m_wndSplitter.Create("", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, rcEmpty, this, IDW_VIEW_SPLITTER);
    return 0;
}

// Shares the bottom strip between tabs, splitter and horizontal bar by the split ratio in
// thousandths. With W = 1017, v = 17 and ratio 600 the bar and splitter together take 1000 * 600 /
// 1000 = 600 pixels, so t = 400: tabs run from 0 to 400, the splitter starts at 400, and the
// corner fills the last 17.
void COlvoView::RecalcLayout()
{
    if (GetSafeHwnd() == nullptr)
        return;
    CRect rc;
    GetClientRect(&rc);
    const int W = rc.Width();
    const int H = rc.Height();
    const int h = GetSystemMetrics(SM_CYHSCROLL);
    const int v = GetSystemMetrics(SM_CXVSCROLL);
    // Stays at the full width when the horizontal bar is hidden, and the tabs then fill the strip.
    int t = W;
    if (m_wndHorzScroll.GetSafeHwnd() != nullptr && m_wndHorzScroll.IsWindowVisible())
    {
        int e = (W - v) * m_nSplitRatio / 1000 - kSplitterWidth;
        // The bar keeps at least twice the width of a vertical bar. In a very narrow window this
        // can push t below zero, which is why the tabs' width is cut at 0 further down.
        e = std::max(e, 2 * v);
        t = W - e - v - kSplitterWidth;
        m_wndHorzScroll.MoveWindow(t + kSplitterWidth, H - h, e, h, FALSE);
        if (m_wndVertScroll.GetSafeHwnd() != nullptr)
            m_wndVertScroll.MoveWindow(W - v, 0, v, H - h, FALSE);
        if (m_wndSplitter.GetSafeHwnd() != nullptr)
        {
            m_wndSplitter.MoveWindow(t, H - h, kSplitterWidth, h, FALSE);
            m_wndSplitter.RedrawWindow();
        }
        if (m_wndCornerButton.GetSafeHwnd() != nullptr)
            m_wndCornerButton.MoveWindow(W - v, H - h, v, h, FALSE);
        m_wndHorzScroll.RedrawWindow();
    }
    if (m_wndPageTabs.GetSafeHwnd() != nullptr)
    {
        m_wndPageTabs.MoveWindow(0, H - h, std::max(t, 0), h, FALSE);
        m_wndPageTabs.RedrawWindow();
    }
    // Drops the view's pending repaint, since the children were redrawn one by one above. A caller
    // that wants the view painted has to invalidate after this call, not before.
    ValidateRect(nullptr);
}

void COlvoView::SetSplitRatio(int nRatio)
{
    nRatio = std::clamp(nRatio, kMinSplitRatio, kMaxSplitRatio);
    // An unchanged ratio stops here, so a drag held at a limit neither writes to the document nor
    // moves windows.
    if (nRatio == m_nSplitRatio)
        return;
    m_nSplitRatio = nRatio;
    StoreStateWord();
    RecalcLayout();
}

// Takes a point in view coordinates and makes the part right of it the scroll bar's share. With a
// drawing area 1000 wide, x = 400 gives 1000 - 400 = 600, and RecalcLayout puts the splitter back
// at 400.
void COlvoView::TrackSplitter(CPoint point)
{
    CRect rc;
    GetDrawingRect(&rc);
    // A drawing area without width would be a zero divisor below.
    if (rc.right <= 0)
        return;
    SetSplitRatio(1000 - MulDiv(point.x, 1000, rc.right));
}

void COlvoView::OnSize(UINT nType, int cx, int cy)
{
    EndInPlaceEdit(false);
    // With the left button down, as when the frame's border is dragged, controls that
    // ShowViewControls hid come back. They have to be visible before RecalcLayout, which skips the
    // scroll bars otherwise.
    if (::GetKeyState(VK_LBUTTON) < 0)
    {
        if (m_wndPageTabs.GetSafeHwnd() != nullptr)
            m_wndPageTabs.EnableWindow(TRUE);
        for (CWnd* pWnd : {static_cast<CWnd*>(&m_wndSplitter), static_cast<CWnd*>(&m_wndCornerButton),
                           static_cast<CWnd*>(&m_wndHorzScroll), static_cast<CWnd*>(&m_wndVertScroll)})
        {
            if (pWnd->GetSafeHwnd() != nullptr)
                pWnd->ShowWindow(SW_SHOW);
        }
    }
    RecalcLayout();
    CView::OnSize(nType, cx, cy);
    // Follows the layout, so the zoom is applied to the new drawing area. Sizes that arrive before
    // a document is attached stop at the layout.
    if (GetDocument() != nullptr)
        ApplyPageForm();
}

void COlvoView::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CView::OnShowWindow(bShow, nStatus);
    // The message comes before the window is actually visible, and the layout counts visible
    // controls only, so it is put off by a short timer.
    if (bShow)
        SetTimer(kViewLayoutTimer, 10);
}

void COlvoView::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kViewLayoutTimer)
    {
        CView::OnTimer(nIDEvent);
        return;
    }
    // Stopped at once, so each showing leads to one late layout and not to a repeating one.
    KillTimer(kViewLayoutTimer);
    RecalcLayout();
    if (m_wndVertScroll.GetSafeHwnd() != nullptr)
        m_wndVertScroll.Invalidate(TRUE);
    // The bars are invalidated after the layout, so they are repainted at their final places.
    if (m_wndPageTabs.GetSafeHwnd() != nullptr)
        m_wndPageTabs.Invalidate(TRUE);
}

BOOL COlvoView::OnEraseBkgnd(CDC*)
{
    // OnDraw paints every pixel of the drawing area.
    return FALSE;
}

namespace
{

// The corner cell shows the sizing grip unless the frame cannot be sized
// from there.
bool CornerSizesFrame(const COlvoView& view)
{
    const IMainFrameServices* pFrame = view.GetFrameServices();
    if (pFrame != nullptr && pFrame->IsEmbedding())
        return false;
    // A maximised frame has no size to drag, so its corner shows no grip.
    const CFrameWnd* pParent = view.GetParentFrame();
    return pParent == nullptr || !pParent->IsZoomed();
}

CRect CornerCell(const CWnd& wnd)
{
    CRect rc;
    wnd.GetClientRect(&rc);
    return CRect(rc.right - GetSystemMetrics(SM_CXVSCROLL), rc.bottom - GetSystemMetrics(SM_CYHSCROLL), rc.right,
                 rc.bottom);
}

} // namespace

// Adds the corner cell after the normal painting, and only when the corner button is not there to
// cover it. The client DC is not clipped to the update region, so the cell is drawn whole even if
// a small part of the view was invalid.
void COlvoView::OnPaint()
{
    CView::OnPaint();
    if (m_wndCornerButton.GetSafeHwnd() != nullptr && m_wndCornerButton.IsWindowVisible())
        return;
    CClientDC dc(this);
    CRect corner = CornerCell(*this);
    dc.FillSolidRect(&corner, ::GetSysColor(COLOR_BTNFACE));
    if (CornerSizesFrame(*this))
        DrawSizeGrip(&dc, corner, 3);
}

// Takes a screen point and tests from the inside out: drawing area, visible scroll bars, then the
// bottom strip left of the corner. The order matters, because what is left at the end is taken for
// the corner.
LRESULT COlvoView::OnNcHitTest(CPoint point)
{
    CPoint pt = point;
    ScreenToClient(&pt);
    CRect rc;
    GetDrawingRect(&rc);
    if (rc.PtInRect(pt))
        return HTCLIENT;
    auto over = [&pt, this](const CWnd& wnd) {
        if (wnd.GetSafeHwnd() == nullptr || !wnd.IsWindowVisible())
            return false;
        CRect r;
        wnd.GetWindowRect(&r);
        ScreenToClient(&r);
        return r.PtInRect(pt) != FALSE;
    };
    if (over(m_wndVertScroll))
        return HTVSCROLL;
    if (over(m_wndHorzScroll))
        return HTHSCROLL;
    CRect client;
    GetClientRect(&client);
    if (pt.y >= client.bottom - GetSystemMetrics(SM_CYHSCROLL) && pt.x < client.right - GetSystemMetrics(SM_CXVSCROLL))
        return HTNOWHERE;
    // HTBOTTOMRIGHT lets the corner size the frame; HTGROWBOX names the cell when the frame cannot
    // be sized from it.
    return CornerSizesFrame(*this) ? HTBOTTOMRIGHT : HTGROWBOX;
}

void COlvoView::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The corner is the grip of the frame the view sits in.
    if (!AfxSizeFrameFromGrip(this, point))
        CView::OnLButtonDown(nFlags, point);
}

BOOL COlvoView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // A cursor message passed up from a child names that child in pWnd, so the grip cursor is
    // tried only over the view's own surface.
    if (pWnd == this && AfxSetGripCursor(this))
        return TRUE;
    return CView::OnSetCursor(pWnd, nHitTest, message);
}

void COlvoView::OnDestroy()
{
    CView::OnDestroy();
}

void COlvoView::OnSetFocus(CWnd* pOldWnd)
{
    CView::OnSetFocus(pOldWnd);
}

void COlvoView::OnCornerButton()
{
    // The click gave the button the focus; it goes back to the view so that keys reach the drawing
    // again.
    SetFocus();
    if (m_pMainFrame != nullptr)
        m_pMainFrame->PostMessage(WM_COMMAND, ID_VIEW_OVERVIEW,
                                  reinterpret_cast<LPARAM>(m_wndCornerButton.GetSafeHwnd()));
}

void COlvoView::OnCancelEditCntr()
{
    // No item is ever open in place, so only the tool window goes.
    if (IMainFrameServices* pFrame = GetFrameServices())
        pFrame->HideToolWindow();
}

// ---- the splitter

BOOL COlvoViewSplitter::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(ProgramResources().LoadCursor(MAKEINTRESOURCE(IDC_VIEW_SPLIT)));
    // Ends the handling here, so no default cursor replaces the one just set.
    return TRUE;
}

void COlvoViewSplitter::OnLButtonDown(UINT, CPoint)
{
    // The strip is narrow and the pointer soon leaves it; the capture keeps the mouse messages
    // coming, and OnMouseMove takes it as the sign of a drag.
    SetCapture();
}

void COlvoViewSplitter::OnRButtonDown(UINT, CPoint)
{
    SetCapture();
}

void COlvoViewSplitter::OnLButtonUp(UINT, CPoint)
{
    if (GetCapture() == this)
        ReleaseCapture();
}

void COlvoViewSplitter::OnMouseMove(UINT, CPoint point)
{
    if (GetCapture() != this)
        return;
    auto* pView = dynamic_cast<COlvoView*>(GetParent());
    if (pView == nullptr)
        return;
    // The point is relative to the splitter, which itself moves during the drag, so it is
    // converted to the view's coordinates on every move.
    MapWindowPoints(pView, &point, 1);
    pView->TrackSplitter(point);
}

void COlvoViewSplitter::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
    dc.Draw3dRect(&rc, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
}

// ---- the state word

int COlvoView::GetPreviewDisplayMode() const
{
    // A negative value means not yet decided: the first question asks the frame about the printer
    // and keeps the answer. GetStateWord reads through this method, so the undecided value never
    // gets into the packed word.
    if (m_nPreviewDisplayMode < 0)
    {
        IMainFrameServices* pFrame = GetFrameServices();
        m_nPreviewDisplayMode = pFrame != nullptr && pFrame->IsMonochromePrinter() ? 2 : 0;
    }
    return m_nPreviewDisplayMode;
}

// Bits 0-15 hold the split ratio, 16-19 the display mode and 20-23 the preview's mode. Ratio 600
// (0x258) with modes 1 and 2 gives 0x00210258. SetStateWord unpacks the same layout, so the two
// change together.
DWORD COlvoView::GetStateWord() const
{
    return (static_cast<DWORD>(m_nSplitRatio) & 0xFFFF) | ((static_cast<DWORD>(m_nDisplayMode) & 0xF) << 16) |
           ((static_cast<DWORD>(GetPreviewDisplayMode()) & 0xF) << 20);
}

void COlvoView::SetStateWord(DWORD dwState)
{
    // The word comes from a file: each value is brought within its range.
    auto mode = [](DWORD dwBits) {
        const int n = static_cast<int>(dwBits & 0xF);
        // Modes run from 0 to 2; the values 3 to 15 that the four bits can also hold become 0, the
        // normal display.
        return n <= 2 ? n : 0;
    };
    // The low word is read as signed, so 0x8000 and above turn negative before the clamp. The
    // layout is redone at the end, but the document's copy of the word is not written here.
    m_nSplitRatio = std::clamp(static_cast<int>(static_cast<SHORT>(dwState & 0xFFFF)), kMinSplitRatio, kMaxSplitRatio);
    m_nDisplayMode = mode(dwState >> 16);
    m_nPreviewDisplayMode = mode(dwState >> 20);
    RecalcLayout();
}

void COlvoView::StoreStateWord()
{
    if (COlvoDoc* pDoc = GetDocument())
        pDoc->SetViewState(GetStateWord());
}

// The view adds exactly one DWORD to the archive. Reading and writing must keep that size, or
// whatever follows in the stream shifts.
void COlvoView::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << GetStateWord();
    else
    {
        DWORD dwState = 0;
        ar >> dwState;
        SetStateWord(dwState);
    }
}

// ---- display modes

void COlvoView::OnDisplayMode(UINT nID)
{
    // The mode numbers are 0 normal, 1 monochrome and 2 grayscale, the same ones the state word
    // and OnUpdateDisplayMode use.
    const int nMode = nID == ID_VIEW_GRAYSCALE ? 2 : nID == ID_VIEW_MONOCHROME ? 1 : 0;
    // The preview has a mode of its own: while it is open the command changes that one and
    // repaints the preview pane, leaving the view's mode and caches alone.
    if (m_bPreview)
    {
        m_nPreviewDisplayMode = nMode;
        StoreStateWord();
        if (m_pMainFrame != nullptr)
        {
            if (CWnd* pPane = m_pMainFrame->GetDlgItem(IDW_PREVIEW_PANE))
                pPane->Invalidate(FALSE);
        }
        return;
    }
    m_nDisplayMode = nMode;
    StoreStateWord();
    // Anything cached was drawn in the old mode, so it is dropped before the redraw is asked for.
    ResetDrawCaches();
    RedrawAll();
}

void COlvoView::OnUpdateDisplayMode(CCmdUI* pCmdUI)
{
    const int nMode = pCmdUI->m_nID == ID_VIEW_GRAYSCALE ? 2 : pCmdUI->m_nID == ID_VIEW_MONOCHROME ? 1 : 0;
    pCmdUI->SetRadio((m_bPreview ? GetPreviewDisplayMode() : m_nDisplayMode) == nMode);
}

// ---- scroll bars

CScrollBar* COlvoView::GetScrollBarCtrl(int nBar) const
{
    // Any value but SB_VERT answers the horizontal bar. The cast is needed because the method is
    // const while callers get a bar they can change.
    return const_cast<CScrollBar*>(nBar == SB_VERT ? &m_wndVertScroll : &m_wndHorzScroll);
}

// The client area less the bars that are visible at the moment. The result changes when controls
// are shown or hidden, so it is asked for anew each time and not kept.
void COlvoView::GetDrawingRect(RECT* pRect) const
{
    CRect rc;
    GetClientRect(&rc);
    if (m_wndVertScroll.GetSafeHwnd() != nullptr && m_wndVertScroll.IsWindowVisible())
        rc.right -= GetSystemMetrics(SM_CXVSCROLL);
    const bool bHorz = m_wndHorzScroll.GetSafeHwnd() != nullptr && m_wndHorzScroll.IsWindowVisible();
    const bool bTabs = m_wndPageTabs.GetSafeHwnd() != nullptr && m_wndPageTabs.IsWindowVisible();
    // Tabs and horizontal bar share one strip, so its height comes off once, whichever of them is
    // visible.
    if (bHorz || bTabs)
        rc.bottom -= GetSystemMetrics(SM_CYHSCROLL);
    // A window smaller than its bars would give a reversed rectangle; it becomes an empty one.
    rc.right = std::max(rc.right, rc.left);
    rc.bottom = std::max(rc.bottom, rc.top);
    *pRect = rc;
}

// A DC whose drawing cannot spill over the bars' strips. The caller releases it with ReleaseDC;
// null when the window gives none.
CDC* COlvoView::GetClippedDC()
{
    CDC* pDC = GetDC();
    if (pDC != nullptr)
    {
        CRect rc;
        GetDrawingRect(&rc);
        pDC->IntersectClipRect(&rc);
    }
    return pDC;
}

void COlvoView::InvalidateDrawingRect(const RECT* pRect, bool bErase)
{
    CRect rc;
    GetDrawingRect(&rc);
    // Null stands for the whole drawing area; otherwise only the part of the rectangle inside it
    // is invalidated, and nothing at all when they do not meet.
    if (pRect != nullptr)
        rc.IntersectRect(&rc, pRect);
    if (!rc.IsRectEmpty())
        InvalidateRect(&rc, bErase);
}

CPoint COlvoView::GetScrollPosition() const
{
    return CPoint(m_wndHorzScroll.GetSafeHwnd() != nullptr ? m_wndHorzScroll.GetScrollPos() : 0,
                  m_wndVertScroll.GetSafeHwnd() != nullptr ? m_wndVertScroll.GetScrollPos() : 0);
}

void COlvoView::SetScrollPosition(bool bVertical, int nPos, bool bRedraw)
{
    CScrollBar& bar = bVertical ? m_wndVertScroll : m_wndHorzScroll;
    if (bar.GetSafeHwnd() != nullptr)
        bar.SetScrollPos(nPos, bRedraw);
}

// Without a bar window the structure stays as the caller filled it, so it has to be initialised
// beforehand, as HasScrollRange does.
void COlvoView::GetScrollBarInfo(bool bVertical, SCROLLINFO* pInfo) const
{
    const CScrollBar& bar = bVertical ? m_wndVertScroll : m_wndHorzScroll;
    if (bar.GetSafeHwnd() != nullptr)
        bar.GetScrollInfo(pInfo, SIF_ALL);
}

void COlvoView::EnableScrollBars(bool bVertical, UINT nArrows)
{
    CScrollBar& bar = bVertical ? m_wndVertScroll : m_wndHorzScroll;
    // The bar is enabled or disabled as a whole: a request to disable a single arrow leaves it
    // enabled.
    if (bar.GetSafeHwnd() != nullptr)
        bar.EnableWindow(nArrows != ESB_DISABLE_BOTH);
}

bool COlvoView::HasScrollRange(bool bVertical) const
{
    SCROLLINFO si{};
    GetScrollBarInfo(bVertical, &si);
    // ComputeScrollBar makes the page as large as the whole range when everything fits, so
    // equality means nothing to scroll. A missing bar leaves zeros and also answers false.
    return si.nMax - si.nMin != static_cast<int>(si.nPage);
}

int COlvoView::GetScrollLineStep(int nZoom, bool bExact)
{
    // Sixteen pixels at 100 %: zoom 200 gives 32, zoom 50 gives 8, or 16 when not exact. The exact
    // step falls to 0 below 7 %, so ComputeScrollBar, which divides by the step, is given the
    // other form.
    const int s = nZoom * 16 / 100;
    return bExact ? s : std::max(s, 16);
}

int COlvoView::GetCurrentScrollLineStep()
{
    return GetScrollLineStep(GetCurrentZoom(), false);
}

// Works out one bar along its axis: c is the visible length, E the distance from the page origin
// to the paper's far edge, M the margin before the origin, a the anchor, s the line step and z the
// zoom. Positions are page coordinates, so the range starts below zero to take in the margin and
// the desk around the paper.
void COlvoView::ComputeScrollBar(CScrollBar& bar, bool bRedraw, const POINT* pAnchor, int nDesk, int c, int E, int M,
                                 int a, int s, int z, int nStored)
{
    SCROLLINFO old{};
    bar.GetScrollInfo(&old, SIF_ALL);
    const int D = MulDiv(nDesk, z, 100);
    // Both ends lie on whole steps. With D = 100, M = 50, E = 700, c = 500 and s = 16, nMin is -10
    // * 16 = -160 and nMax is 19 * 16 + 500 = 804, a range of 964 against a page of 500.
    int nMin = -Steps(D + M, s) * s;
    int nMax = Steps(D + E - c, s) * s + c;
    int nPage = c;
    const int range = nMax - nMin;
    int nPos = 0;
    if (range == c)
        nPos = 0;
    else if (range < c)
    {
        // Everything fits: the start moves back by whole steps to spread the spare room, and the
        // page becomes the full range. With c = 1000, s = 16, nMin = -160 and nMax = 824, k is (48
        // / 2) / 16 * 16 = 16, so the range is -176 to 1176 and the position -176.
        const int k = ((2 * s - range + c) / 2) / s * s;
        nMin -= k;
        nMax = c - nMin;
        nPage = nMax - nMin;
        nPos = nMin;
    }
    else if (old.nMin != 0 && old.nMin == nMin && pAnchor == nullptr)
        nPos = old.nPos;
    else
    {
        // Before the first update there is no old zoom to scale from: the
        // page is centred.
        int p = m_nLastZoom == 0 ? (nMin + nMax) / 2 : MulDiv(old.nPos + a, z, m_nLastZoom) - c / 2;
        // The page point under the anchor moves to the window's middle, then to a whole step.
        // Position 100, anchor 250, zoom 100 to 200 and c = 500 give 350 * 2 - 250 = 450, and with
        // s = 32 that becomes 448.
        p -= p % s;
        if (p <= nMin)
            p = nMin;
        else if (p >= nMax)
            p = nMax;
        nPos = p;
    }
    COlvoDoc* pDoc = GetDocument();
    // A position kept by the document wins over the computed one; UpdateScrollBars clears the
    // request afterwards, so it works for one update.
    if (pDoc != nullptr && pDoc->GetRestoreScrollPos())
        nPos = nStored;
    SCROLLINFO si{};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
    si.nMin = nMin;
    si.nMax = nMax;
    si.nPage = static_cast<UINT>(std::max(nPage, 0));
    si.nPos = nPos;
    bar.SetScrollInfo(&si, bRedraw);
    // Nothing to scroll: the bar shows no box.
    bar.EnableWindow(nMax - nMin > nPage);
}

bool COlvoView::UpdateScrollBars(bool bRedraw, const POINT* pAnchor, CScrollBar* pWhich)
{
    if (g_bUpdatingScrollBars)
        return false;
    COlvoDoc* pDoc = GetDocument();
    COlvoPage* pPage = GetCurrentPage();
    if (pDoc == nullptr || pPage == nullptr || pPage->GetForm() == nullptr ||
        m_wndHorzScroll.GetSafeHwnd() == nullptr || m_wndVertScroll.GetSafeHwnd() == nullptr)
        return false;
    g_bUpdatingScrollBars = true;
    // Raised to the least zoom, so a document without a usable percentage still gives a measure to
    // work with.
    const int z = std::max(pDoc->GetPercentage(), kMinZoom);
    const int s = GetScrollLineStep(z, false);
    const PagePixels px = CPageDrawing::MeasurePage(*pPage, z);
    CRect rc;
    GetDrawingRect(&rc);
    // Without an anchor the middle of the drawing area is used, so zooming keeps the centre of
    // what was visible. The null pointer is still passed on, because ComputeScrollBar keeps an
    // unchanged position only then.
    const CPoint a = pAnchor != nullptr ? CPoint(*pAnchor) : CPoint(rc.Width() / 2, rc.Height() / 2);
    const CPoint stored = pDoc->GetScrollPos();
    // pWhich limits the update to one bar; null updates both.
    if (pWhich != &m_wndVertScroll)
        ComputeScrollBar(m_wndHorzScroll, bRedraw, pAnchor, m_nDeskSpaceX, rc.Width(), px.nPaperWidth - px.nLeft,
                         px.nLeft, a.x, s, z, stored.x);
    if (pWhich != &m_wndHorzScroll)
        ComputeScrollBar(m_wndVertScroll, bRedraw, pAnchor, m_nDeskSpaceY, rc.Height(), px.nPaperHeight - px.nTop,
                         px.nTop, a.y, s, z, stored.y);
    // Read back from the bars, since a scroll bar may bring the position it is given within its
    // range.
    pDoc->SetScrollPos(GetScrollPosition());
    pDoc->SetRestoreScrollPos(false);
    // Stored after both bars are done, because both scale their old position from the previous
    // zoom.
    m_nLastZoom = z;
    g_bUpdatingScrollBars = false;
    return true;
}

// Brings up the overview for the length of a thumb drag. The first SB_THUMBTRACK shows it and sets
// m_bBarFrozen, later ones return at once, and SB_ENDSCROLL undoes it. An overview that was
// already visible is left alone at both ends.
void COlvoView::FreezeFrameForThumbTrack(CScrollBar* pBar, int nCode)
{
    IMainFrameServices* pFrame = GetFrameServices();
    if (pFrame == nullptr || pBar == nullptr)
        return;
    if (nCode == SB_THUMBTRACK)
    {
        const bool bBar = pBar == &m_wndVertScroll;
        if (!GetProgramSettings().SystemConfig.ViewMapWindow || m_bBarFrozen || pFrame->IsOverviewBarVisible() ||
            !HasScrollRange(bBar))
            return;
        m_bBarFrozen = true;
        // Remembered for the end of the drag, which has to reverse exactly the steps taken here
        // for a docked or a floating overview.
        m_bBarFloating = pFrame->IsOverviewBarFloating() ? 1 : 0;
        // The frame's updates are held while the overview comes up beside
        // it, so the drag shows no flicker of the frame's bars.
        if (!m_bBarFloating)
            pFrame->SetRedraw(false);
        pFrame->ShowOverviewBar(true);
        if (!m_bBarFloating)
        {
            pFrame->FloatOverviewBar(true);
            pFrame->SetRedraw(true);
        }
        return;
    }
    if (nCode != SB_ENDSCROLL || !m_bBarFrozen)
        return;
    // The steps run backwards: a docked overview goes back into its place before it is hidden,
    // with the frame's drawing held meanwhile.
    m_bBarFrozen = false;
    if (!m_bBarFloating)
    {
        pFrame->SetRedraw(false);
        pFrame->FloatOverviewBar(false);
    }
    pFrame->ShowOverviewBar(false);
    if (m_bBarFloating)
        Invalidate(TRUE);
    else
    {
        // Drawing was held during the change, so once it is let go the frame and the view are
        // repainted in full.
        pFrame->SetRedraw(true);
        if (m_pMainFrame != nullptr)
            m_pMainFrame->Invalidate(TRUE);
        Invalidate(TRUE);
        UpdateWindow();
    }
}

// For changes to the page itself; RedrawOverview is the cheaper call when just the visible area
// has moved.
void COlvoView::RefreshOverview()
{
    InvalidateOverview(true);
}

void COlvoView::RedrawOverview()
{
    InvalidateOverview(false);
}

void COlvoView::InvalidateOverview(bool bRender)
{
    IMainFrameServices* pFrame = GetFrameServices();
    if (pFrame == nullptr || !pFrame->IsOverviewBarVisible())
        return;
    // Erasing makes the overview render the page anew; without it only its
    // frame of the visible area is drawn again.
    if (CWnd* pOverview = pFrame->GetOverviewWnd())
        pOverview->Invalidate(bRender ? TRUE : FALSE);
}

// ---- the document and the frame

void COlvoView::RebuildPageTabs()
{
    COlvoDoc* pDoc = GetDocument();
    if (m_wndPageTabs.GetSafeHwnd() == nullptr || pDoc == nullptr)
        return;
    // The tabs are built anew in page order, so a tab's index is the page's index, as
    // SelectPageTab relies on.
    m_wndPageTabs.DeleteAllTabs();
    for (int i = 0; i < pDoc->GetPageCount(); ++i)
        m_wndPageTabs.AddTab(pDoc->GetPageName(i));
    m_wndPageTabs.SetCurSel(pDoc->GetCurrentPageIndex(), TRUE);
}

void COlvoView::SelectPageTab(int nIndex)
{
    if (m_wndPageTabs.GetSafeHwnd() != nullptr)
        m_wndPageTabs.SetCurSel(nIndex, TRUE);
}

bool COlvoView::IsViewVisible() const
{
    return GetSafeHwnd() != nullptr && IsWindowVisible();
}

void COlvoView::TakePlaceOf(IDocumentViewSwitch& other)
{
    auto* pOther = dynamic_cast<CView*>(&other);
    if (pOther != nullptr && pOther->GetSafeHwnd() != nullptr)
    {
        // The other view's place is read before it is hidden and converted from screen to parent
        // coordinates, which MoveWindow expects of a child.
        CRect rc;
        pOther->GetWindowRect(&rc);
        if (CWnd* pParent = GetParent())
            pParent->ScreenToClient(&rc);
        MoveWindow(&rc);
        pOther->ShowWindow(SW_HIDE);
    }
    ShowWindow(SW_SHOW);
    // Sized while hidden, the view laid its controls out without the scroll
    // bars (they count only when shown); its first paint must find them in
    // place, not wait for the layout timer of the show.
    RecalcLayout();
    if (CFrameWnd* pFrame = GetParentFrame())
        pFrame->SetActiveView(this);
}

void COlvoView::OnInitialUpdate()
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc != nullptr)
    {
        // A document that has a stored state sets up the view; one without gets the view's present
        // values, so that its word is filled from then on.
        if (pDoc->HasStoredViewState())
            SetStateWord(pDoc->GetViewState());
        else
            StoreStateWord();
        RebuildPageTabs();
        if (IMainFrameServices* pFrame = GetFrameServices())
        {
            if (COlvoPage* pPage = GetCurrentPage())
                pPage->ShowPageBars(pFrame->GetToolBarArray(), true);
        }
        pDoc->ShowViewForMode(pDoc->GetViewMode());
        SyncSelection();
    }
    CView::OnInitialUpdate();
    // Set last, once the state, tabs, mode and selection are in place and the base class has done
    // its part.
    m_bInitialized = true;
}

void COlvoView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    // When the view being activated is a child of this one, the frame is pointed to that child
    // without a further notification, which would come back here.
    if (pActivateView != nullptr && pActivateView != this && IsChild(pActivateView))
    {
        if (CFrameWnd* pFrame = GetParentFrame())
            pFrame->SetActiveView(pActivateView, FALSE);
    }
    IMainFrameServices* pFrame = GetFrameServices();
    if (bActivate && GetDocument() != nullptr)
    {
        GetCurrentZoom();
        if (pFrame != nullptr)
        {
            if (const FormData* pForm = GetCurrentForm())
                pFrame->UpdateToolButtonImage(*pForm);
        }
    }
    else if (!bActivate && pActivateView != nullptr && pActivateView != this && pFrame != nullptr)
        pFrame->OnViewDeactivated();
    CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

void COlvoView::OnUpdate(CView*, LPARAM, CObject*)
{
    if (GetDocument() == nullptr)
        return;
    GetCurrentZoom();
    ApplyPageForm();
}

void COlvoView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    CView::OnPrepareDC(pDC, pInfo);
}

void COlvoView::OnDraw(CDC*) {}

BOOL COlvoView::IsSelected(const CObject*) const
{
    // No item is ever active in place.
    return FALSE;
}

// Rebuilds the view's selection from the page: it counts the selected elements and takes the last
// one in the chain as current. The page's focus object, if there is one, overrides that, and
// UpdateActiveItemRect writes the outcome back to the page.
void COlvoView::SyncSelection()
{
    COlvoDoc* pDoc = GetDocument();
    COlvoPage* pPage = GetCurrentPage();
    if (pDoc == nullptr || pPage == nullptr)
        return;
    SelectPageTab(pDoc->GetCurrentPageIndex());
    m_nSelected = 0;
    m_pCurrent = nullptr;
    int nWalk = 0;
    for (COlvoObject* p = pPage->GetFirstObject(); p != nullptr && nWalk < CPageDrawing::MaxElementWalk;
         p = p->GetNext(), ++nWalk)
    {
        if (p->IsSelected())
        {
            ++m_nSelected;
            m_pCurrent = p;
        }
    }
    m_pActiveItem = nullptr;
    if (pPage->GetFocusObject() != nullptr)
        m_pCurrent = pPage->GetFocusObject();
    UpdateActiveItemRect();
}

bool COlvoView::HasOpenItem() const
{
    // Items never open in place here.
    return false;
}

void COlvoView::ChangeViewMode(int nMode)
{
    BeginWaitCursor();
    // The edit is ended while the old mode still holds; the form and zoom are applied once the
    // document is in the new one.
    EndInPlaceEdit(true);
    if (COlvoDoc* pDoc = GetDocument())
        pDoc->SetViewMode(nMode);
    ApplyPageForm();
    EndWaitCursor();
}

// ---- the selection's frame

bool COlvoView::IsResizableElement(const COlvoObject& element)
{
    return element.IsResizable() && !element.IsFileIcon();
}

// Answers -1 for at most one selected element, 1 when every visible selected element can be
// resized and none is a relation symbol, else 0. rc is in pixels at nZoom and stays empty when
// nothing counts. With bRoot each element's root gives the rectangle, while the resize test still
// looks at the element itself.
int COlvoView::GetSelectionBounds(CRect& rc, int nZoom, bool bRoot)
{
    rc.SetRectEmpty();
    if (nZoom <= 0)
        nZoom = 100;
    if (m_nSelected <= 1)
    {
        COlvoObject* pElement = m_pCurrent;
        if (pElement != nullptr && bRoot)
            pElement = pElement->GetRoot();
        if (pElement != nullptr)
        {
            rc = pElement->GetRect(nZoom, true, true, true, true);
            rc.InflateRect(COlvoObject::DefaultHandleSize, COlvoObject::DefaultHandleSize);
        }
        return -1;
    }
    COlvoPage* pPage = GetCurrentPage();
    bool bHandles = true;
    int n = 0;
    for (COlvoObject* p = pPage != nullptr ? pPage->GetFirstObject() : nullptr;
         p != nullptr && n < CPageDrawing::MaxElementWalk; p = p->GetNext(), ++n)
    {
        if (!p->IsSelected() || !p->IsVisible())
            continue;
        if (!IsResizableElement(*p) || p->IsRelationSymbol())
            bHandles = false;
        COlvoObject* pShown = bRoot ? p->GetRoot() : p;
        if (pShown == nullptr)
            continue;
        CRect r = pShown->GetRect(nZoom, true, true, true, true);
        const int nWiden =
            pShown->IsBezierCurve() || (pShown->GetType() == ElementKind::ConnectLine && pShown->GetLinkType() == 3)
                ? 4
                : 8;
        // Frames are widened before they are joined: 8 pixels around (100,100)-(200,150) and
        // (300,120)-(340,160) give (92,92)-(348,168). Bezier curves and connecting lines of link
        // type 3 get 4.
        r.InflateRect(nWiden, nWiden);
        if (rc.IsRectEmpty())
            rc = r;
        else
            rc.UnionRect(&rc, &r);
    }
    return bHandles ? 1 : 0;
}

// Measures the selected elements themselves, not their roots, at the document's zoom, or at 100 %
// without a document. The answer has the same meaning as that of GetSelectionBounds.
int COlvoView::GetSelectionFrameRect(CRect& rc)
{
    const COlvoDoc* pDoc = GetDocument();
    return GetSelectionBounds(rc, pDoc != nullptr ? pDoc->GetPercentage() : 100, false);
}
