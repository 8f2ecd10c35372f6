// Painting of the diagram view through the shared buffers: the background
// buffer holds desk, page background and grid; the composition buffer that
// plus the paper overlay and the elements. A plain repaint is one blit plus
// the selection; the overlay of transient feedback goes over every blit.
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/device/ColorUtil.h"
#include "foundation/device/DeviceKind.h"
#include "foundation/image/BitmapDC.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/DcSelection.h"
#include "framework/gdi/GdiObject.h"
#include "framework/gdi/RegionData.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/ControlPrivate.h"
#include "framework/win/Keys.h"
#include "framework/win/PaintDc.h"
#include "model/element/OlvoObject.h"
#include "model/render/DrawFlags.h"
#include "model/render/DrawnExtent.h"
#include "model/settings/ProgramSettings.h"
#include "views/PageDrawing.h"
#include "views/base/FrameServices.h"
#include "views/diagram/DiagramView.h"

#include <algorithm>

namespace
{

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kInfoLabelColor = RGB(255, 255, 192);
constexpr UINT IDS_DRAWING_SCREEN = 40585;
// Figure brush DrawEditOverlay sets, together with white, while it draws an edited element that
// has no fill colour.
constexpr int kSolidBrush = 1;

bool IsArrowKeyHeld()
{
    // The high bit of GetKeyState tells that a key is down as of the input messages this thread
    // has already taken from its queue, so the answer fits the message being handled rather than
    // the keyboard at this instant.
    for (int vk : {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN})
    {
        if ((GetKeyState(vk) & 0x8000) != 0)
            return true;
    }
    return false;
}

// What the view is doing that the walk over the elements leaves to it.
PassViewState GetPassState(CDiagramView& view)
{
    PassViewState pass;
    pass.bCapturing = view.GetSafeHwnd() != nullptr && CWnd::GetCapture() == &view;
    pass.bArrowKeys = IsArrowKeyHeld();
    pass.pEdited = view.GetEditedElement();
    pass.bCullByRegion = view.IsComposingDamage();
    return pass;
}

// The damaged parts (page pixels) as a region of the composition buffer,
// whose device origin is the client area's. Parts that cover most of their
// bounding box give the box: what it adds is composed again as it was, and
// a rectangle clips text and fills far more cheaply than a region.
bool MakeDamageRegion(CRgn& rgn, const std::vector<CRect>& damage, CPoint scroll, const CRect& rcDraw)
{
    std::vector<RECT> rects;
    rects.reserve(damage.size());
    for (CRect rc : damage)
    {
        // Damage is kept in page pixels and the buffer is addressed in client pixels, so the
        // scroll position comes off: a part at page x 500 with the view scrolled by 300 lands at
        // 200. The loop works on a copy, which leaves the shared damage list unchanged. Parts
        // scrolled out of the drawing rectangle are dropped here.
        rc.OffsetRect(-scroll);
        if (rc.IntersectRect(&rc, &rcDraw))
            rects.push_back(rc);
    }
    CRegionData region = CRegionData::FromRects(rects);
    // The xs of a band are left and right edges in pairs, hence the step of two. The height is
    // widened to long long before the multiplication, so large areas do not overflow an int.
    long long nArea = 0;
    for (const CRegionData::Band& band : region.Bands())
        for (size_t i = 0; i + 1 < band.xs.size(); i += 2)
            nArea += static_cast<long long>(band.bottom - band.top) * (band.xs[i + 1] - band.xs[i]);
    const CRect box = region.Bounds();
    // The box is taken from three quarters coverage on, in integers. Two 100 x 100 parts with a
    // gap of 20 cover 20000 of a 220 x 100 box: 80000 >= 66000, so the box is used. With a gap of
    // 100 the box is 30000 and 80000 < 90000, so the region stays.
    if (!box.IsRectEmpty() && 4 * nArea >= 3 * static_cast<long long>(box.Width()) * box.Height())
        region = CRegionData(box);
    return rgn.CreateFromData(region) != FALSE;
}

} // namespace

CInfoLabel::CInfoLabel() = default;
CInfoLabel::~CInfoLabel() = default;

void CInfoLabel::SetBackground(COLORREF color)
{
    // The new brush replaces the old one only after GDI has created it. If that fails, the label
    // keeps the colour it had.
    auto pBrush = std::make_unique<CBrush>();
    if (pBrush->CreateSolidBrush(color))
        m_pBrush = std::move(pBrush);
    if (GetSafeHwnd() != nullptr)
        Invalidate();
}

// Answers the colour request that WindowProc passes on for the label. The label keeps ownership of
// the brush it returns, which must stay alive while the control paints with it. Before
// SetBackground has made a brush the answer is null.
HBRUSH CInfoLabel::CtlColor(CDC* pDC, UINT)
{
    if (m_pBrush == nullptr)
        return nullptr;
    CRect rc;
    GetClientRect(&rc);
    pDC->FillRect(&rc, m_pBrush.get());
    // With an opaque background mode the text would be drawn on a box in the device context's own
    // background colour instead of on the fill above.
    pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(*m_pBrush);
}

CDiagramView::CDiagramView() = default;

CDiagramView::~CDiagramView()
{
    // The bitmap is a raw owning pointer, allocated and replaced in SaveUnderSelectionFrame.
    delete m_pSaveUnder;
}

// ---- the window paint

void CDiagramView::OnDraw(CDC* pDC)
{
    CDiagramDrawState& state = CDiagramDrawState::Get();
    COlvoPage* pPage = GetCurrentPage();
    if (pDC == nullptr || pPage == nullptr)
        return;
    // The deleted element is dropped before anything below reads the selection: GetEditedElement,
    // the selection drawing and the animation check at the end all depend on these two members.
    if (m_pCurrent != nullptr && m_pCurrent->IsDeleted())
    {
        m_pCurrent = nullptr;
        m_nSelected = 0;
    }
    PauseAnimations();
    const int nZoom = GetZoom();
    const bool bActive = IsActiveDiagramView();
    COlvoObject* pEdited = GetEditedElement();

    // The target stays the window itself when this view is not the active one or when there is no
    // composition buffer. Everything is then drawn directly and no shared buffer state is marked
    // as composed.
    CDC* pTarget = pDC;
    if (bActive)
    {
        // This must come before bRecompose is read below: a background whose key no longer fits is
        // rendered again, and RenderPage raises bRecompose so that the composition follows it.
        EnsureBackground();
        if (state.pComposition != nullptr)
            pTarget = state.pComposition.get();
    }
    const bool bBuffer = pTarget != pDC;
    // The buffers are shared by the diagram views, so the composition may hold the picture of
    // another one and then has to be made anew for this view.
    if (bBuffer && state.pComposedFor != this)
    {
        state.bRecompose = true;
        m_bBackBufferValid = false;
    }
    const bool bScrolling = IsScrollingNow();
    // A change that named the parts it left stale composes only those.
    const bool bDamageOnly = bBuffer && !state.bRecompose && !bScrolling && !state.damage.empty() &&
                             state.pComposedFor == this && m_rcRedrawClip.IsRectEmpty();
    // Damage not composed that way is left to a whole composition.
    if (!bDamageOnly && !state.damage.empty())
    {
        // Clearing the redraw clip makes the composition cover the whole view. Were the clip kept,
        // damage outside it would not be composed, and yet the damage list is emptied further
        // down.
        state.bRecompose = true;
        m_rcRedrawClip.SetRectEmpty();
    }
    bool bCompose = !bBuffer || state.bRecompose || bScrolling || bDamageOnly;
    // While scrolling, a composition that holds this view's picture is
    // composed again only where painted and where strips are still to come
    // (a paint beneath a scroll bar that moved composes nothing).
    CRect rcScrollClip;
    const bool bScrollOnly = bBuffer && bScrolling && !state.bRecompose && !bDamageOnly && state.pComposedFor == this &&
                             m_rcRedrawClip.IsRectEmpty();
    if (bScrollOnly)
    {
        pDC->GetClipBox(&rcScrollClip);
        // GetClipBox answers in logical units. Taking off the window origin gives client pixels,
        // the units of the drawing rectangle it is intersected with and of the pending strips
        // joined to it.
        rcScrollClip.OffsetRect(-pDC->GetWindowOrg());
        rcScrollClip.UnionRect(&rcScrollClip, &m_rcPendingV);
        rcScrollClip.UnionRect(&rcScrollClip, &m_rcPendingH);
        CRect rcDraw;
        GetDrawingRect(&rcDraw);
        // Nothing to paint and no strip to come inside the drawing rectangle: the composition is
        // still good and is just blitted.
        if (!rcScrollClip.IntersectRect(&rcScrollClip, &rcDraw))
            bCompose = false;
    }
    const CPoint scroll = GetScrollPosition();
    const CRect rcVisible = GetVisiblePageRect();
    CRect rcClip;
    const RECT* pClip = nullptr;
    if (!m_rcRedrawClip.IsRectEmpty() || (bScrollOnly && bCompose))
    {
        rcClip = bScrollOnly ? rcScrollClip : m_rcRedrawClip;
        rcClip.OffsetRect(scroll);
        CRect covered;
        covered.IntersectRect(&rcClip, &rcVisible);
        // A clip that covers all that is visible is no restriction. pClip then stays null, and the
        // pass counts as a whole composition, with its status text.
        if (covered != rcVisible)
            pClip = &rcClip;
    }
    IMainFrameServices* pFrame = GetFrameServices();
    // A hint a press pushed stays until its release.
    const bool bStatus = bCompose && pFrame != nullptr && m_nHintDepth == 0;
    // Only a whole composition says it draws: the text is taken back within
    // this paint, and for a strip or a change's damage it would only lay
    // the status bar out again at every step.
    if (bStatus && pClip == nullptr && !bDamageOnly)
    {
        CString text;
        text.LoadString(IDS_DRAWING_SCREEN);
        pFrame->SetMessageText(text);
    }
    const DWORD dwFlags = GetDrawFlags();
    if (bCompose)
    {
        // The composition's device context outlives this paint, so the origin and clip set here
        // have to be undone at the end of the block, or the next blit from it would start from a
        // shifted origin.
        CSavedDC saved(pTarget);
        pTarget->SetWindowOrg(scroll.x, scroll.y);
        if (bBuffer)
        {
            CRect rcDraw;
            GetDrawingRect(&rcDraw);
            CRgn damage;
            // If the region cannot be made, no clip is set: pClip is null whenever bDamageOnly
            // holds, because that requires an empty redraw clip and rules out bScrollOnly. The
            // whole view is then composed, which includes the damage.
            if (bDamageOnly && MakeDamageRegion(damage, state.damage, scroll, rcDraw))
            {
                // SelectClipRgn takes device units, which is why the region was built in client
                // pixels. IntersectClipRect in the other branch takes logical units, and with the
                // origin set above those are page pixels.
                pTarget->SelectClipRgn(&damage);
                m_bComposingDamage = true;
            }
            else if (pClip != nullptr)
                pTarget->IntersectClipRect(pClip);
            // The copy wipes the old elements within the clip before they are drawn again. Source
            // and target use different units: with a scroll of (300, 200) and a drawing rectangle
            // at (0, 0), the target is page point (300, 200), which the origin maps to (0, 0) of
            // the buffer, and the source is (0, 0), since RenderPage puts the background's origin
            // back.
            pTarget->BitBlt(rcVisible.left, rcVisible.top, rcVisible.Width(), rcVisible.Height(),
                            state.pBackground.get(), rcDraw.left, rcDraw.top, SRCCOPY);
            state.bRecompose = false;
            state.pComposedFor = this;
            m_bBackBufferValid = true;
        }
        else
        {
            // Without buffers the background is not copied but painted directly: white for all
            // that is visible, then the page background clipped to it.
            pTarget->FillSolidRect(&rcVisible, kWhite);
            CSavedDC clipped(pTarget);
            pTarget->IntersectClipRect(&rcVisible);
            DrawPageBackground(pTarget, CPageDrawing::MeasurePage(*pPage, nZoom).PaperRect(),
                               CPageDrawing::BackgroundOf(*pPage), nZoom, static_cast<DWORD>(GetDisplayMode()));
        }
        pTarget->SetBkColor(state.crPageBackground);
        ComposeElements(pTarget, pClip);
        m_bComposingDamage = false;
    }
    // By now a buffered paint has composed the damage, either part by part or within a whole
    // composition, so the list can go. A direct paint did not touch the composition and leaves the
    // list as it is.
    if (bBuffer)
        state.damage.clear();
    m_rcRedrawClip.SetRectEmpty();

    // The overlay goes over the selection, once.
    if (bBuffer)
        BlitComposition(pDC, nullptr);
    m_bWorkBufferShown = false;
    {
        CSavedDC saved(pDC);
        pDC->SetWindowOrg(scroll.x, scroll.y);
        if (m_nSelected > 0)
            DrawAnimatedPictures(pDC, *pPage, nZoom);
        if (pEdited != nullptr)
            DrawEditOverlay(pDC, *pEdited, nZoom, dwFlags);
        else
        {
            DrawSelection(pDC);
            if (GetCapture() != this && m_nSelected > 1 && !bScrolling && !IsArrowKeyHeld())
                DrawSelectionFrameIn(pDC);
        }
        m_overlay.Paint(pDC, rcVisible);
    }
    EnableWindow(TRUE);
    if (pEdited == nullptr && bActive && GetFocus() != this)
    {
        // Keys go to the view again once it painted, unless another window
        // of the frame's own works with them.
        const CWnd* pFocus = GetFocus();
        // The focus is taken only from a direct child of the main frame. A null focus, or one in a
        // deeper child or another window, is left alone.
        if (pFocus != nullptr && m_pMainFrame != nullptr && pFocus->GetParent() == m_pMainFrame)
            SetFocus();
    }
    // Animations paused at the start of the paint stay paused while anything is selected. Animated
    // pictures are then drawn by the paint itself.
    if (m_nSelected == 0)
        ResumeAnimations();
    if (bStatus)
        pFrame->ShowIdleMessage();
}

// ---- composing only what changed

namespace
{

// Its picture is made afresh at every drawing, from nothing but itself
// (pixels beneath it aside): no cached picture or table, which copy what
// the target held, no animation bound to the target.
bool DrawsAfresh(const COlvoObject& e)
{
    return e.m_pDrawCache == nullptr && !e.ContainsTable() && !e.IsAnimatedGif(true);
}

// Drawn afresh from its own rectangle alone: no members, combination,
// island or other page in it.
bool DrawsAlone(const COlvoObject& e)
{
    return DrawsAfresh(e) && e.GetParent() == nullptr && e.GetChild() == nullptr && !e.IsCombined() && !e.IsIsland() &&
           !e.IsPageView(true);
}

} // namespace

bool CDiagramView::CanComposeDamageOf(const std::vector<COlvoObject*>& elements)
{
    // The composition can be patched only if it holds this view's picture and nothing else is
    // changing it. A recomposition that is already pending must give false here, because
    // KeepCompositionOutsideDamage clears bRecompose and the older request would be lost with it.
    // An empty list passes the element check, a null element fails it.
    const CDiagramDrawState& state = CDiagramDrawState::Get();
    COlvoDoc* pDoc = GetDocument();
    if (!state.bRecomposeDamageOnly || state.bRecompose || state.pComposedFor != this || pDoc == nullptr ||
        pDoc->IsPartitioned() || GetSafeHwnd() == nullptr || !IsActiveDiagramView() || GetCapture() == this ||
        IsScrollingNow() || !m_rcRedrawClip.IsRectEmpty() || GetEditedElement() != nullptr)
        return false;
    return std::all_of(elements.begin(), elements.end(),
                       [](const COlvoObject* p) { return p != nullptr && DrawsAlone(*p); });
}

// Notes where the elements lie now, in page pixels at the current zoom. The rectangles are
// appended, so a call before a change and another after it leave both the old and the new place in
// the list. The elements must not be null, which CanComposeDamageOf has checked for its list.
void CDiagramView::AddDrawnDamage(const std::vector<COlvoObject*>& elements)
{
    std::vector<CRect>& damage = CDiagramDrawState::Get().damage;
    const int nZoom = GetZoom();
    for (COlvoObject* p : elements)
    {
        CRect rc = GetDrawnExtent(*p, nZoom);
        const CRect update = p->GetUpdateRect(nZoom);
        // The drawn extent and the update rectangle are joined, so that whichever reaches further
        // is composed again.
        rc.UnionRect(&rc, &update);
        if (!rc.IsRectEmpty())
            damage.push_back(rc);
    }
}

// Decides whether composing the damage alone gives the right picture. Visible elements that do not
// draw afresh, such as tables and cached pictures, must not reach into it. If none does,
// bRecompose is cleared and the next paint takes the damage path. Otherwise the damage is dropped
// and bRecompose keeps its value, so a request made by the change itself leads to a whole
// composition.
void CDiagramView::KeepCompositionOutsideDamage()
{
    CDiagramDrawState& state = CDiagramDrawState::Get();
    COlvoPage* pPage = GetCurrentPage();
    CRect rcAll(0, 0, 0, 0);
    // One box around all parts is tested instead of each part. Two parts far apart also count the
    // space between them, which can cause a whole composition that was not strictly needed but
    // never a wrong partial one.
    for (const CRect& rc : state.damage)
        rcAll.UnionRect(&rcAll, &rc);
    bool bAlone = pPage != nullptr;
    const int nZoom = GetZoom();
    int n = 0;
    for (COlvoObject* p = bAlone ? pPage->GetFirstObject() : nullptr;
         p != nullptr && bAlone && n < CPageDrawing::MaxElementWalk; p = p->GetNext(), ++n)
    {
        // A selected picture looks other while the arrow keys are held.
        if (!p->IsVisible() || (DrawsAfresh(*p) && !(p->IsSelected() && p->IsPictureBox())))
            continue;
        CRect meet;
        bAlone = !meet.IntersectRect(GetDrawnExtent(*p, nZoom), &rcAll);
    }
    if (bAlone)
        state.bRecompose = false;
    else
        state.damage.clear();
}

void CDiagramView::DropComposedDamage()
{
    CDiagramDrawState& state = CDiagramDrawState::Get();
    // Without listed damage the composition is left as it is. With damage, the partial repaint is
    // given up for a whole one, so the stale parts are still composed.
    if (state.damage.empty())
        return;
    state.damage.clear();
    state.bRecompose = true;
}

void CDiagramView::ComposeElements(CDC* pDC, const RECT* pClip)
{
    COlvoPage* pPage = GetCurrentPage();
    if (pPage == nullptr)
        return;
    // The setting decides whether the form overlay lies under the elements or over them. It is
    // drawn once either way.
    const bool bFormOnTop = GetProgramSettings().SystemConfig.OverlayFormFrame != FALSE;
    if (!bFormOnTop)
        DrawFormOverlay(pDC);
    DrawPageElements(pDC, *pPage, pClip, GetZoom(), GetDrawFlags(), true, nullptr);
    if (bFormOnTop)
        DrawFormOverlay(pDC);
}

void CDiagramView::RenderFresh(CDC* pDC)
{
    COlvoPage* pPage = GetCurrentPage();
    if (pDC == nullptr || pPage == nullptr)
        return;
    const int nZoom = GetZoom();
    const CPoint scroll = GetScrollPosition();
    const CRect rcVisible = GetVisiblePageRect();
    // Draws page, elements, selection and overlay in the same order as OnDraw, but directly into
    // the given context. The shared buffers and their flags are neither read as a source of pixels
    // nor marked as composed, and the saved state gives the caller the context back with its own
    // origin.
    CSavedDC saved(pDC);
    pDC->SetWindowOrg(scroll.x, scroll.y);
    const COLORREF color =
        CPageDrawing(GetDocument()).RenderPage(pDC, *pPage, rcVisible, nZoom, static_cast<DWORD>(GetDisplayMode()));
    pDC->SetBkColor(color);
    ComposeElements(pDC, nullptr);
    COlvoObject* pEdited = GetEditedElement();
    if (pEdited != nullptr)
        DrawEditOverlay(pDC, *pEdited, nZoom, GetDrawFlags());
    else
    {
        DrawSelection(pDC);
        if (GetCapture() != this && m_nSelected > 1 && !IsScrollingNow() && !IsArrowKeyHeld())
            DrawSelectionFrameIn(pDC);
    }
    m_overlay.Paint(pDC, rcVisible);
}

void CDiagramView::EnsureBackground()
{
    CDiagramDrawState& state = CDiagramDrawState::Get();
    CRect rcDraw;
    GetDrawingRect(&rcDraw);
    state.EnsureBuffers(nullptr, rcDraw.Size());
    if (state.pBackground == nullptr)
        return;
    // The key holds everything that makes a rendered background usable again: view, page, zoom,
    // scroll position, size and display mode. A difference in one of them renders it anew, so
    // scrolling and switching between views are both covered.
    CDiagramDrawState::BackgroundKey key{
        this, GetCurrentPage(), GetZoom(), GetScrollPosition(), rcDraw.Size(), static_cast<DWORD>(GetDisplayMode())};
    if (state.background != key)
        RenderPage(state.pBackground.get(), nullptr);
}

void CDiagramView::RenderPage(CDC* pDC, const RECT* pArea)
{
    CDiagramDrawState& state = CDiagramDrawState::Get();
    // The request is made before the early return, so even a call that renders nothing causes the
    // next paint to compose again.
    state.bRecompose = true;
    COlvoPage* pPage = GetCurrentPage();
    if (pDC == nullptr || pPage == nullptr)
        return;
    CRect rcDraw;
    GetDrawingRect(&rcDraw);
    // The area comes in client pixels, with null for the whole drawing rectangle, and is moved to
    // page pixels below.
    CRect area = pArea != nullptr ? CRect(*pArea) : rcDraw;
    const CPoint scroll = GetScrollPosition();
    area.OffsetRect(scroll);
    const bool bBackground = pDC == state.pBackground.get();
    CPoint old;
    // Only the background buffer gets its origin set here. Another context must arrive with its
    // origin already in page pixels.
    if (bBackground)
        old = pDC->SetWindowOrg(scroll.x, scroll.y);
    const int nZoom = GetZoom();
    state.crPageBackground =
        CPageDrawing(GetDocument()).RenderPage(pDC, *pPage, area, nZoom, static_cast<DWORD>(GetDisplayMode()));
    if (bBackground)
    {
        pDC->SetWindowOrg(old);
        // The key is renewed only when the whole rectangle was rendered. After a partial one the
        // rest of the buffer may still show an older state, and a new key would make
        // EnsureBackground accept it.
        if (pArea == nullptr)
            state.background = {this, pPage, nZoom, scroll, rcDraw.Size(), static_cast<DWORD>(GetDisplayMode())};
    }
}

void CDiagramView::DrawPage(CDC* pDC, int nZoom, int nFlags)
{
    COlvoPage* pPage = GetCurrentPage();
    if (pPage != nullptr)
        DrawPageElements(pDC, *pPage, nullptr, nZoom, static_cast<DWORD>(nFlags), true, nullptr);
}

// ---- the elements

void CDiagramView::DrawPageElements(CDC* pDC, COlvoPage& page, const RECT* pClip, int nZoom, DWORD dwFlags,
                                    bool bContents, const PageBackgroundData* pBackground)
{
    if (pDC == nullptr)
        return;
    // The pass state is gathered afresh for each call, as capture, arrow keys and the edited
    // element can change between two paints.
    CPageDrawing(GetDocument(), GetPassState(*this))
        .DrawPageElements(pDC, page, pClip, nZoom, dwFlags, bContents, pBackground);
}

void CDiagramView::DrawElementPass(CDC* pDC, COlvoPage& page, const RECT* pClip, int nZoom, DWORD dwFlags,
                                   bool bContents, const PageBackgroundData* pBackground)
{
    if (pDC == nullptr)
        return;
    CPageDrawing(GetDocument(), GetPassState(*this))
        .DrawElementPass(pDC, page, pClip, nZoom, dwFlags, bContents, pBackground);
}

void CDiagramView::DrawElementInPage(CDC* pDC, COlvoObject& element, int nZoom, DWORD dwFlags, bool bContents,
                                     const PageBackgroundData* pBackground, CDC* pBackDC)
{
    CPageDrawing(GetDocument()).DrawElementInPage(pDC, element, nZoom, dwFlags, bContents, pBackground, pBackDC);
}

void CDiagramView::DrawFormOverlay(CDC* pDC)
{
    COlvoPage* pPage = GetCurrentPage();
    COlvoDoc* pDoc = GetDocument();
    if (pDC == nullptr || pPage == nullptr || pDoc == nullptr)
        return;
    const int nZoom = GetZoom();
    CPageDrawing(pDoc).DrawFormOverlay(pDC, *pPage, nZoom);

    const PageModeData* pForm = pPage->GetForm();
    if (pForm == nullptr)
        return;
    const PagePixels px = CPageDrawing::MeasurePage(*pPage, nZoom);
    CSavedDC saved(pDC);
    pDC->SetTextColor(GetLightGrayColor());
    // Raising the origin moves the drawing up. With nTop 80 and nHeader 30 the header starts 50
    // pixels above the place it would have had at the top margin.
    pDC->OffsetWindowOrg(0, px.nTop - px.nHeader);
    const int nPage = pDoc->GetCurrentPageIndex();
    CalcPageNumbers(nPage, false);
    const COlvoPage* pFirst = pDoc->GetPage(0);
    // The header and footer are told whether this page is turned against the first one. A 2100 x
    // 2970 first page and a 2970 x 2100 page differ and give true. A first page without a form
    // counts as not landscape.
    const bool bFirstLandscape = pFirst != nullptr && pFirst->GetForm() != nullptr &&
                                 pFirst->GetForm()->Form.Width > pFirst->GetForm()->Form.Height;
    const bool bLandscape = pForm->Form.Width > pForm->Form.Height;
    DrawHeaderFooter(pDC, px.nPaperWidth - px.nRight - px.nLeft, px.nPaperHeight - px.nFooter - px.nHeader, nPage,
                     nZoom, bFirstLandscape != bLandscape, 0);
}

void CDiagramView::DrawSelection(CDC* pDC)
{
    COlvoPage* pPage = GetCurrentPage();
    if (pDC == nullptr || pPage == nullptr || m_pCurrent == nullptr || m_pCurrent->IsDeleted())
        return;
    const int nZoom = GetZoom();
    const COLORREF old = pDC->SetBkColor(CDiagramDrawState::Get().crPageBackground);
    // The display mode in the mode bits is replaced by the selection mode, while the other flags,
    // such as those for card number and owner, are kept.
    const DWORD dwFlags = DrawModeSelection | (GetDrawFlags() & ~DrawFlag::ModeMask);
    DrawAnimatedPictures(pDC, *pPage, nZoom);
    const int nHandle = CDiagramDrawState::Get().nHandleSize;
    const bool bSingle = m_nSelected == 1;
    // An element whose picture and marks cannot reach what the context
    // shows is left out; it only notes the origin, as drawing does.
    CRect rcBox;
    // Culling compares pixel rectangles, so it is limited to a display context in MM_TEXT.
    // GetClipBox stands last because it fills rcBox, which is read only when bCull is true.
    const bool bCull = CDiagramDrawState::Get().bRecomposeDamageOnly && IsDisplayDC(pDC) && !pDC->IsPrinting() &&
                       pDC->GetMapMode() == MM_TEXT && pDC->GetClipBox(&rcBox) != ERROR;
    const CDC* pAttrib = pDC->m_hAttribDC != nullptr ? pDC->m_hAttribDC : pDC;
    auto draw = [&](COlvoObject& element, bool bSecondary) {
        if (bCull)
        {
            CRect reach = GetDrawnExtent(element, nZoom);
            const CRect update = element.GetUpdateRect(nZoom);
            reach.UnionRect(&reach, &update);
            // The margin covers marks that stick out of the element. With a handle size of 6 it is
            // 2 * 6 + 24 = 36 pixels, and for a line whose end size is 10 it is 46.
            const int nMarks = 2 * nHandle + 24 + (element.IsLineShape() ? element.GetLineEndSize(nZoom) : 0);
            reach.InflateRect(nMarks, nMarks);
            CRect meet;
            // The cheap test against the bounding box comes first. RectVisible then also catches
            // elements that lie in the box but in a gap of the clip region.
            if (!meet.IntersectRect(&reach, &rcBox) || !pDC->RectVisible(&reach))
            {
                element.m_ptDrawOrigin = pAttrib->GetWindowOrg();
                return;
            }
        }
        element.DrawCombined(pDC, nZoom, dwFlags, true, nullptr, nullptr, false);
        element.DrawSelectionMarks(pDC, nZoom, nHandle, bSingle, bSecondary);
    };
    int n = 0;
    for (COlvoObject* p = pPage->GetFirstObject(); p != nullptr && n < CPageDrawing::MaxElementWalk;
         p = p->GetNext(), ++n)
    {
        if (p != m_pCurrent && p->IsSelected() && p->IsVisible())
            draw(*p, true);
    }
    // The current element is drawn last, so its picture and marks lie over those of the other
    // selected elements. The loop skips it to avoid drawing it twice.
    draw(*m_pCurrent, false);
    pDC->SetBkColor(old);
}

void CDiagramView::DrawSelectionMarks()
{
    if (m_pCurrent == nullptr || GetSafeHwnd() == nullptr)
        return;
    CDC* pDC = GetClippedDC();
    if (pDC == nullptr)
        return;
    // The drawing works in page pixels, so the window's context gets the scroll position as its
    // origin before DrawSelection is called.
    const CPoint scroll = GetScrollPosition();
    pDC->SetWindowOrg(scroll.x, scroll.y);
    DrawSelection(pDC);
    ReleaseDC(pDC);
}

void CDiagramView::DrawAnimatedPictures(CDC* pDC, COlvoPage& page, int nZoom)
{
    int n = 0;
    for (COlvoObject* p = page.GetFirstObject(); p != nullptr && n < CPageDrawing::MaxElementWalk;
         p = p->GetNext(), ++n)
    {
        // Selected animated pictures are left out here, since DrawSelection draws every visible
        // selected element itself.
        if (p->IsVisible() && !p->IsSelected() && p->IsAnimatedGif())
            p->Draw(pDC, nZoom, DrawModeSelection, true, nullptr, nullptr);
    }
}

COlvoObject* CDiagramView::GetEditedElement()
{
    // The edit state is shared by the views: an element being edited in another view does not
    // count as edited in this one. The current element is tried first, which usually spares the
    // walk over the page.
    if (COlvoObject::GetEditState().pView != this)
        return nullptr;
    if (m_pCurrent != nullptr && !m_pCurrent->IsDeleted() && m_pCurrent->IsEditing())
        return m_pCurrent;
    COlvoPage* pPage = GetCurrentPage();
    if (pPage == nullptr)
        return nullptr;
    int n = 0;
    for (COlvoObject* p = pPage->GetFirstObject(); p != nullptr && n < CPageDrawing::MaxElementWalk;
         p = p->GetNext(), ++n)
    {
        if (p->IsEditing())
            return p;
    }
    return nullptr;
}

void CDiagramView::DrawEditOverlay(CDC* pDC, COlvoObject& element, int nZoom, DWORD dwFlags)
{
    const COLORREF crFill = element.GetFillColor(0);
    const int nBrush = element.GetFigureBrush();
    const int nRate = element.GetTransparentRate();
    // The element itself is altered for the drawing: opaque, and white if it has no fill, so that
    // the composed picture beneath does not show through. The three values are put back at the
    // end, so no return may be added in between.
    element.SetTransparentRate(0);
    if (crFill == CLR_NONE)
    {
        element.SetFillColor(0, kWhite);
        element.SetFigureBrush(kSolidBrush);
    }
    const bool bPlainLine = element.IsLine() && !element.IsRippleSymbol();
    {
        CSavedDC saved(pDC);
        int nDrawZoom = nZoom;
        if (GetProgramSettings().SystemInformation.RealSizeEdit && nZoom < 100 && !bPlainLine)
        {
            // The element is edited at its real size, its top-left corner
            // where the zoomed element's lies.
            const CRect rc100 = element.GetRect(100, true, false, false, false);
            const CRect rcZoom = element.GetRect(nZoom, true, false, false, false);
            // At zoom 50 an element whose left edge is at 100 has it at 200 in real size. The
            // origin moves by 200 - 100 = 100, so drawing at 200 appears where the zoomed edge
            // was.
            pDC->OffsetWindowOrg(rc100.left - rcZoom.left, rc100.top - rcZoom.top);
            if (!(element.GetKind() == ElementKind::RichTextBox && element.GetEditWindow() != nullptr))
            {
                CRect rcWhite = rc100;
                rcWhite.InflateRect(1, 1);
                pDC->FillSolidRect(&rcWhite, kWhite);
            }
            nDrawZoom = 100;
        }
        if (element.IsIsland())
        {
            element.DrawWithChildren(pDC, nDrawZoom, dwFlags, true, nullptr, nullptr);
            CRect rcTitle = element.GetIslandTitleRect(nDrawZoom, false);
            rcTitle.InflateRect(1, 1);
            pDC->FillSolidRect(&rcTitle, kWhite);
        }
        else if (!bPlainLine)
        {
            const int nKind = element.GetKind();
            // Contents are drawn for tables and grids only. For other kinds the flag is false and
            // the element is drawn without them while it is edited.
            const bool bContents = nKind == ElementKind::Table || nKind == ElementKind::Grid;
            const bool bHead = element.IsCombined() && element.GetCombineHead(true) == nullptr;
            element.DrawCombined(pDC, nDrawZoom, dwFlags | DrawFlag::TextEditing, bContents, nullptr, nullptr, !bHead);
        }
    }
    element.SetFillColor(0, crFill);
    element.SetFigureBrush(nBrush);
    element.SetTransparentRate(nRate);
}

// ---- blits between the buffers and the window

CRect CDiagramView::GetVisiblePageRect()
{
    CRect rc;
    GetDrawingRect(&rc);
    rc.OffsetRect(GetScrollPosition());
    return rc;
}

void CDiagramView::BlitBackBuffer(CDC* pDC)
{
    BlitBackBufferRect(pDC, nullptr);
}

// Blits a rectangle given in the context's logical units, or the whole drawing rectangle for null.
// BlitComposition returns the same area in page pixels, which limits the overlay painting, and an
// empty rectangle if there was nothing to blit.
void CDiagramView::BlitBackBufferRect(CDC* pDC, const RECT* pRect)
{
    const CRect rcPage = BlitComposition(pDC, pRect);
    // Over the blitted rectangle the overlay is painted again.
    if (rcPage.IsRectEmpty() || m_overlay.IsEmpty())
        return;
    const CPoint scroll = GetScrollPosition();
    CSavedDC saved(pDC);
    pDC->SetWindowOrg(scroll.x, scroll.y);
    m_overlay.Paint(pDC, rcPage);
}

CRect CDiagramView::BlitComposition(CDC* pDC, const RECT* pRect)
{
    CDiagramDrawState& state = CDiagramDrawState::Get();
    if (pDC == nullptr || state.pComposition == nullptr)
        return CRect();
    // The context may have its origin at zero or at the scroll position, and both work. With a
    // scroll of 300, x 50 at origin 0 and x 350 at origin 300 both read the buffer at 50, and both
    // give page x 350 as the result.
    const CPoint org = pDC->GetWindowOrg();
    CRect rc;
    if (pRect != nullptr)
        rc = *pRect;
    else
    {
        GetDrawingRect(&rc);
        rc.OffsetRect(org);
    }
    pDC->BitBlt(rc.left, rc.top, rc.Width(), rc.Height(), state.pComposition.get(), rc.left - org.x, rc.top - org.y,
                SRCCOPY);
    // The window now shows the composition, so RepairFromBackBuffer has to take its pixels from
    // there and no longer from the work buffer.
    m_bWorkBufferShown = false;
    const CPoint scroll = GetScrollPosition();
    rc.OffsetRect(scroll.x - org.x, scroll.y - org.y);
    return rc;
}

void CDiagramView::RestoreWindowFromBackBuffer()
{
    if (GetSafeHwnd() == nullptr)
        return;
    CDC* pDC = GetClippedDC();
    if (pDC == nullptr)
        return;
    BlitBackBuffer(pDC);
    ReleaseDC(pDC);
}

void CDiagramView::ShowBufferRect(CDC* pBuffer, const CRect& rcClient)
{
    if (pBuffer == nullptr || GetSafeHwnd() == nullptr || rcClient.IsRectEmpty())
        return;
    CDC* pDC = GetClippedDC();
    if (pDC == nullptr)
        return;
    // The clip is set before the origin moves, while client pixels are still the context's units.
    // It keeps its place on the device afterwards and holds the selection and overlay within the
    // rectangle too.
    pDC->IntersectClipRect(&rcClient);
    pDC->BitBlt(rcClient.left, rcClient.top, rcClient.Width(), rcClient.Height(), pBuffer, rcClient.left, rcClient.top,
                SRCCOPY);
    const CPoint scroll = GetScrollPosition();
    pDC->SetWindowOrg(scroll.x, scroll.y);
    CRect rcPage = rcClient;
    rcPage.OffsetRect(scroll);
    // The composition holds no selection: it is drawn over it as a paint
    // draws it.
    if (!m_bWorkBufferShown)
    {
        COlvoObject* pEdited = GetEditedElement();
        if (pEdited != nullptr)
            DrawEditOverlay(pDC, *pEdited, GetZoom(), GetDrawFlags());
        else
            DrawSelection(pDC);
    }
    m_overlay.Paint(pDC, rcPage);
    ReleaseDC(pDC);
}

void CDiagramView::ShowWorkBufferRects(const CRect& rcOld, const CRect& rcNew)
{
    CDiagramDrawState& state = CDiagramDrawState::Get();
    if (state.pWork == nullptr)
        return;
    // The flag is set before anything is shown, because ShowBufferRect reads it and leaves out the
    // selection for the work buffer.
    m_bWorkBufferShown = true;
    CRect rcDraw;
    GetDrawingRect(&rcDraw);
    CRect rcMeet;
    // Rectangles that meet are shown in one blit of their union, so the shared part is painted
    // once. With one of them empty the union is just the other. Separate ones are shown one by
    // one: two 100 pixel squares 900 pixels apart would otherwise copy a strip 1100 wide.
    if (rcOld.IsRectEmpty() || rcNew.IsRectEmpty() || rcMeet.IntersectRect(&rcOld, &rcNew))
    {
        CRect rc;
        rc.UnionRect(&rcOld, &rcNew);
        rc.IntersectRect(&rc, &rcDraw);
        ShowBufferRect(state.pWork.get(), rc);
        return;
    }
    for (CRect rc : {rcOld, rcNew})
    {
        rc.IntersectRect(&rc, &rcDraw);
        ShowBufferRect(state.pWork.get(), rc);
    }
}

void CDiagramView::RepairFromBackBuffer(const RECT& rcClient)
{
    CDiagramDrawState& state = CDiagramDrawState::Get();
    CRect rc(rcClient);
    CRect rcDraw;
    GetDrawingRect(&rcDraw);
    rc.IntersectRect(&rc, &rcDraw);
    if (rc.IsRectEmpty())
        return;
    if (!m_bWorkBufferShown && (state.pComposedFor != this || state.bRecompose || !state.damage.empty()))
    {
        // The buffer does not hold this view's picture: a paint repairs it.
        InvalidateDrawingRect(&rc, false);
        return;
    }
    // The repair comes from the buffer the window is showing at the moment. Taking the composition
    // while the work buffer is on screen would leave a patch of a different picture.
    ShowBufferRect(m_bWorkBufferShown ? state.pWork.get() : state.pComposition.get(), rc);
}

void CDiagramView::ShowWorkBuffer()
{
    CDiagramDrawState& state = CDiagramDrawState::Get();
    if (state.pWork == nullptr)
        return;
    // Whoever shows the whole buffer drew on it as it liked.
    state.pWorkFrameFor = nullptr;
    m_bWorkBufferShown = true;
    CRect rc;
    GetDrawingRect(&rc);
    ShowBufferRect(state.pWork.get(), rc);
}

void CDiagramView::CopyToBackBuffer(CDC* pDC, const RECT* pRect)
{
    CDiagramDrawState& state = CDiagramDrawState::Get();
    SaveUnderSelectionFrame();
    if (pDC == nullptr || pRect == nullptr || state.pComposition == nullptr)
        return;
    const CPoint org = pDC->GetWindowOrg();
    const CRect rc(*pRect);
    // The context's origin is taken off, as the buffer is addressed in client pixels. The
    // composition then counts as this view's, but bRecompose is not cleared, so a pending
    // recomposition still happens at the next paint.
    state.pComposition->BitBlt(rc.left - org.x, rc.top - org.y, rc.Width(), rc.Height(), pDC, rc.left, rc.top, SRCCOPY);
    state.pComposedFor = this;
    m_bBackBufferValid = true;
}

void CDiagramView::CaptureWindowToBackBuffer()
{
    if (GetSafeHwnd() == nullptr)
        return;
    CDC* pDC = GetClippedDC();
    if (pDC == nullptr)
        return;
    CRect rc;
    GetDrawingRect(&rc);
    CopyToBackBuffer(pDC, &rc);
    ReleaseDC(pDC);
}

void CDiagramView::SaveUnderSelectionFrame()
{
    CRect rc = GetSelectionFrameRect();
    if (rc.IsRectEmpty() || GetSafeHwnd() == nullptr)
        return;
    // The frame's handles reach beyond its rectangle, so the saved area grows by two handle sizes
    // on each side: 12 pixels for a size of 6.
    const int nGrow = 2 * CDiagramDrawState::Get().nHandleSize;
    rc.InflateRect(nGrow, nGrow);
    CClientDC window(this);
    const CPoint scroll = GetScrollPosition();
    window.SetWindowOrg(scroll.x, scroll.y);
    // The bitmap is used again as long as the size stays the same, for example when the frame was
    // merely moved.
    if (m_pSaveUnder == nullptr || m_rcSaveUnder.Size() != rc.Size())
    {
        delete m_pSaveUnder;
        m_pSaveUnder = new CBitmap;
        // The bitmap is made for the window's context. One made for a fresh memory context would
        // be monochrome.
        if (!m_pSaveUnder->CreateCompatibleBitmap(&window, rc.Width(), rc.Height()))
        {
            delete m_pSaveUnder;
            m_pSaveUnder = nullptr;
            m_rcSaveUnder.SetRectEmpty();
            return;
        }
    }
    m_rcSaveUnder = rc;
    CDC mem;
    if (!mem.CreateCompatibleDC(&window))
        return;
    CBitmap* pOld = mem.SelectObject(m_pSaveUnder);
    mem.BitBlt(0, 0, rc.Width(), rc.Height(), &window, rc.left, rc.top, SRCCOPY);
    // The old bitmap goes back in before the memory context is destroyed, since a bitmap still
    // selected in one context cannot be selected in another, as RestoreUnderSelectionFrame needs
    // to do.
    mem.SelectObject(pOld);
}

void CDiagramView::RestoreUnderSelectionFrame()
{
    if (m_pSaveUnder == nullptr || m_rcSaveUnder.IsRectEmpty() || GetSafeHwnd() == nullptr)
        return;
    CDC* pDC = GetClippedDC();
    if (pDC == nullptr)
        return;
    // The saved rectangle is in page pixels, so with the current scroll position as origin it
    // lands on the same place of the page. The bitmap is kept and can be restored again.
    const CPoint scroll = GetScrollPosition();
    pDC->SetWindowOrg(scroll.x, scroll.y);
    CDC mem;
    if (mem.CreateCompatibleDC(pDC))
    {
        CBitmap* pOld = mem.SelectObject(m_pSaveUnder);
        pDC->BitBlt(m_rcSaveUnder.left, m_rcSaveUnder.top, m_rcSaveUnder.Width(), m_rcSaveUnder.Height(), &mem, 0, 0,
                    SRCCOPY);
        mem.SelectObject(pOld);
    }
    ReleaseDC(pDC);
}

bool CDiagramView::IsScrollingNow()
{
    const CDiagramDrawState& state = CDiagramDrawState::Get();
    // Scrolling means that a wheel scroll is flagged or that one of the view's own scroll bars
    // holds the mouse capture, as while its thumb is dragged.
    if (state.bWheelScrollH || state.bWheelScrollV)
        return true;
    const CWnd* pCapture = GetCapture();
    return pCapture != nullptr && (pCapture == &m_wndHorzScroll || pCapture == &m_wndVertScroll);
}

DWORD CDiagramView::GetDrawFlags()
{
    DWORD dwFlags = static_cast<DWORD>(GetDisplayMode());
    COlvoDoc* pDoc = GetDocument();
    if (pDoc != nullptr)
    {
        // The document's header word holds the show flags, and the two for card number and card
        // owner are translated into draw flags here.
        const DWORD dwShow = pDoc->GetHeader().Reserved0;
        if ((dwShow & DocumentSettings::ShowCardNumber) != 0)
            dwFlags |= DrawFlag::WorkCardNumber;
        if ((dwShow & DocumentSettings::ShowCardOwner) != 0)
            dwFlags |= DrawFlag::WorkCardPerson;
    }
    return dwFlags;
}

bool CDiagramView::IsActiveDiagramView()
{
    const IMainFrameServices* pFrame = GetFrameServices();
    // A view without frame services counts as active, and so it paints through the buffers.
    return pFrame == nullptr || pFrame->GetActiveOlvoView() == this;
}

// ---- the overlay

void CDiagramView::SetOverlay(OverlayItem item, const CRect& rcPage, CViewOverlay::Painter painter)
{
    // The old bounds must be read before Set replaces them, or the item would leave its former
    // picture on the window. An item that was not there adds an empty rectangle.
    CRect damage = m_overlay.Has(item) ? m_overlay.GetBounds(item) : CRect();
    m_overlay.Set(item, rcPage, std::move(painter));
    const CRect rcNew = m_overlay.GetBounds(item);
    damage.UnionRect(&damage, &rcNew);
    // One repair over the old and the new place paints every item there
    // once over a clean picture.
    damage.OffsetRect(-GetScrollPosition());
    RepairFromBackBuffer(damage);
}

void CDiagramView::ClearOverlay(OverlayItem item)
{
    if (!m_overlay.Has(item))
        return;
    CRect damage = m_overlay.GetBounds(item);
    // The item is removed before the repair, which paints the overlay again and would otherwise
    // draw it once more.
    m_overlay.Clear(item);
    damage.OffsetRect(-GetScrollPosition());
    RepairFromBackBuffer(damage);
}

// ---- the window

LRESULT CDiagramView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The casts rely on this message carrying a CDC pointer in wParam and a CWnd pointer in
    // lParam, so the label is recognised by its object's address.
    if (message == WM_CTLCOLORSTATIC && m_wndInfoLabel.GetSafeHwnd() != nullptr &&
        reinterpret_cast<CWnd*>(lParam) == &m_wndInfoLabel)
        return reinterpret_cast<LRESULT>(m_wndInfoLabel.CtlColor(reinterpret_cast<CDC*>(wParam), CTLCOLOR_STATIC));
    return COlvoView::WindowProc(message, wParam, lParam);
}

int CDiagramView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (COlvoView::OnCreate(lpCreateStruct) == -1)
        return -1;
    CDiagramDrawState& state = CDiagramDrawState::Get();
    // Counted only once the base class has created the window. OnDestroy takes it back, and the
    // shared buffers are released when the count falls to zero.
    ++state.nViews;
    // The label starts hidden and without size. If it cannot be created, the view works on without
    // it.
    if (m_wndInfoLabel.Create("", WS_CHILD | WS_BORDER | SS_CENTER | SS_CENTERIMAGE, CRect(0, 0, 0, 0), this))
    {
        m_wndInfoLabel.SetBackground(kInfoLabelColor);
        // Controls outside dialogs do not ask their parent for colours
        // unless told to.
        AfxInstallControlFilter(&m_wndInfoLabel, CTLCOLOR_STATIC);
        m_wndInfoLabel.SetFont(CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))), FALSE);
    }
    CRect rc;
    GetDrawingRect(&rc);
    state.EnsureBuffers(nullptr, rc.Size());
    m_dropTarget.Register(this);
    return 0;
}

void CDiagramView::OnDestroy()
{
    CDiagramDrawState& state = CDiagramDrawState::Get();
    // The shared state outlives this view, so its pointers to it are cleared. A later view created
    // at the same address would otherwise be taken for the owner of these pictures.
    if (state.pComposedFor == this)
        state.pComposedFor = nullptr;
    if (state.background.pView == this)
        state.background = CDiagramDrawState::BackgroundKey{};
    if (--state.nViews <= 0)
    {
        state.nViews = 0;
        state.Release();
    }
    m_pSizeLabel.reset();
    COlvoView::OnDestroy();
}

void CDiagramView::OnSize(UINT nType, int cx, int cy)
{
    COlvoView::OnSize(nType, cx, cy);
    // A hidden view (the frame still being laid out at start) passes
    // through several sizes; its first paint makes the buffers once.
    if (!IsWindowVisible())
        return;
    CRect rc;
    GetDrawingRect(&rc);
    CDiagramDrawState::Get().EnsureBuffers(nullptr, rc.Size());
}
