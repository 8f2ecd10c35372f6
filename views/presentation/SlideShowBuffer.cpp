#include "views/presentation/SlideShowBuffer.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/DcSelection.h"
#include "framework/os/Thread.h"
#include "framework/win/Wnd.h"
#include "model/element/OlvoObject.h"
#include "model/render/AppearanceAnimation.h"
#include "model/render/DrawFlags.h"
#include "model/render/DrawnExtent.h"
#include "model/settings/PresentationData.h"
#include "views/PageDrawing.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>

namespace
{

constexpr COLORREF kBufferBlack = RGB(0, 0, 0);
constexpr COLORREF kBufferWhite = RGB(255, 255, 255);
// The fit leaves this much black on each side.
constexpr int kFitMargin = 16;
// Pictures larger than this are not made: no screen shows them, and a damaged
// zoom must not allocate without bound.
constexpr int kMaxImageSide = 0x8000;

// The show's pages are drawn in the presentation mode: anti-aliased text,
// children waiting for their animation left out.
constexpr DWORD kShowFlags = DrawFlag::Presentation;

int Scale(int v, int nZoom)
{
    return static_cast<int>(static_cast<long long>(v) * nZoom / 100);
}

CSize ClientSize(CWnd* pWnd)
{
    if (pWnd == nullptr || pWnd->GetSafeHwnd() == nullptr)
        return CSize(0, 0);
    CRect rc;
    pWnd->GetClientRect(&rc);
    return CSize(std::clamp<int>(rc.Width(), 0, kMaxImageSide), std::clamp<int>(rc.Height(), 0, kMaxImageSide));
}

// The element drawn alone at the zoom into an image of the rectangle's size
// (page coordinates) over the colour.
QImage DrawAlone(COlvoObject& element, const CRect& rect, int nZoom, COLORREF back)
{
    CBitmap bitmap;
    if (!bitmap.CreateBitmap(rect.Width(), rect.Height(), 1, 32, nullptr))
        return {};
    CDC dc;
    if (!dc.CreateCompatibleDC(nullptr))
        return {};
    CBitmap* pOld = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, rect.Width(), rect.Height(), back);
    dc.SetWindowOrg(rect.left, rect.top);
    element.DrawCombined(&dc, nZoom, kShowFlags, true, nullptr, nullptr, true);
    dc.SelectObject(pOld);
    return bitmap.ToImage();
}

} // namespace

// ---- step states

CStepState::CStepState(bool bAnimations, const std::vector<WORD>* pSteps, int nStep, bool bCurrentShown)
    : m_bAnimations(bAnimations), m_nStep(pSteps != nullptr ? nStep : -1), m_bCurrentShown(bCurrentShown)
{
    if (pSteps == nullptr)
        return;
    for (size_t i = 0; i < pSteps->size(); ++i)
        m_index.emplace((*pSteps)[i], static_cast<int>(i));
}

bool CStepState::HasShowAnimation(const COlvoObject& element)
{
    return GetPlayedEffect(element) != 0;
}

bool CStepState::Hides(const COlvoObject& element)
{
    return HasShowAnimation(element) && element.IsAnimationHiding();
}

bool CStepState::IsTextMode(const COlvoObject& element)
{
    return HasShowAnimation(element) && element.HasAnimationProperty();
}

int CStepState::Motion(const COlvoObject& element)
{
    return GetPlayedMotion(element);
}

int CStepState::Interval(const COlvoObject& element)
{
    // Stored as a signed 16-bit count of seconds.
    return std::clamp<int>(static_cast<SHORT>(element.GetAnimationInterval()), 0, 999);
}

int CStepState::IndexOf(const COlvoObject& element) const
{
    const auto it = m_index.find(static_cast<WORD>(element.GetID()));
    return it != m_index.end() ? it->second : -1;
}

StepShow CStepState::AsStarting(const COlvoObject& element) const
{
    if (element.IsHiddenUntilAnimated())
        return StepShow::Hidden;
    // A text frame that shows its lines one step at a time starts without
    // them.
    if (element.IsTextBox(true) && HasShowAnimation(element) && !Hides(element))
        return StepShow::FrameOnly;
    return StepShow::Normal;
}

StepShow CStepState::Of(const COlvoObject& element) const
{
    if (!m_bAnimations)
        return StepShow::Normal;
    const int i = m_nStep < 0 ? -1 : IndexOf(element);
    if (i < 0)
    {
        if (m_nStep < 0 || !element.IsHiddenUntilAnimated())
            return AsStarting(element);
        // It waits for an island above it: shown once that island has been.
        int n = 0;
        for (const COlvoObject* p = element.GetParent(); p != nullptr && n < 4096; p = p->GetParent(), ++n)
        {
            const int j = IndexOf(*p);
            if (j >= 0)
                return j < m_nStep && !Hides(*p) ? StepShow::Normal : StepShow::Hidden;
        }
        return StepShow::Hidden;
    }
    if (i == m_nStep)
    {
        if (m_bCurrentShown)
            return AsStarting(element);
        // Its painter puts in what it keeps of it (a text frame's frame and
        // lines).
        return StepShow::Hidden;
    }
    if (i > m_nStep)
        return AsStarting(element);
    // A done step, as its animation and Motion left it.
    if (element.GetAnimationEffect() == 8)
        return StepShow::Normal;
    if (Hides(element))
        // A text frame whose lines went keeps its frame unless told to go.
        return IsTextMode(element) && Motion(element) == 0 ? StepShow::FrameOnly : StepShow::Hidden;
    if (IsTextMode(element))
        return StepShow::Normal;
    switch (Motion(element))
    {
    case 1:
    case 2:
        return StepShow::Dimmed;
    case 3:
    case 4:
        return StepShow::Hidden;
    default:
        return StepShow::Normal;
    }
}

namespace
{

// The page walk with the show's rules: what waits for its animation is left
// out, dimmed and frame-only elements are drawn here (those the walk does
// not hand over alone come after it, on top).
class CShowHooks : public CPageDrawingHooks
{
public:
    CShowHooks(const CStepState& state, const CElementImageMap* pImages, DWORD dwDimFlags)
        : m_state(state), m_pImages(pImages), m_dwDimFlags(dwDimFlags)
    {
    }
    bool IsCancelled() override { return false; }
    bool LeaveOut(COlvoObject& element) override
    {
        const StepShow show = m_state.Of(element);
        if (show == StepShow::Hidden)
        {
            OnHidden(element);
            return true;
        }
        if (show == StepShow::Normal || IsAlone(element))
            return false;
        // A member of a filled island comes with its island.
        COlvoObject* pIsland = element.FindFilledIsland(nullptr);
        if (pIsland != nullptr && pIsland != &element)
            return false;
        if (element.GetCombineHead(true) == nullptr)
            m_deferred.push_back(&element);
        return true;
    }
    bool DrawInstead(CDC* pDC, COlvoObject& element, int nZoom) override
    {
        if (m_pImages != nullptr && m_pImages->IsLivePicture(static_cast<WORD>(element.GetID())))
        {
            OnLivePicture();
            return true;
        }
        switch (m_state.Of(element))
        {
        case StepShow::Dimmed:
            element.DrawCombined(pDC, nZoom, m_dwDimFlags, true, nullptr, nullptr, false);
            return true;
        case StepShow::FrameOnly:
            element.DrawCombined(pDC, nZoom, kShowFlags, false, nullptr, nullptr, false);
            return true;
        default:
            break;
        }
        return m_pImages != nullptr && m_pImages->Draw(pDC, element, nZoom);
    }
    void DrawDeferred(CDC* pDC, int nZoom)
    {
        for (COlvoObject* p : m_deferred)
        {
            const bool bDim = m_state.Of(*p) == StepShow::Dimmed;
            const DWORD dwFlags = bDim ? m_dwDimFlags : kShowFlags;
            if (p->FindFilledIsland(nullptr) == p)
                p->DrawWithChildren(pDC, nZoom, dwFlags, bDim, nullptr, nullptr);
            else
                p->DrawCombined(pDC, nZoom, dwFlags, bDim, nullptr, nullptr, false);
        }
        m_deferred.clear();
    }

protected:
    virtual void OnHidden(COlvoObject&) {}
    virtual void OnLivePicture() {}

private:
    static bool IsAlone(COlvoObject& element)
    {
        return !element.IsCombined() && element.FindFilledIsland(nullptr) == nullptr;
    }

    const CStepState& m_state;
    const CElementImageMap* m_pImages;
    DWORD m_dwDimFlags;
    std::vector<COlvoObject*> m_deferred;
};

} // namespace

void DrawShowElements(CDC* pDC, COlvoDoc* pDoc, COlvoPage& page, int nZoom, const CStepState& state,
                      const CElementImageMap* pImages, DWORD dwDimFlags)
{
    if (pDC == nullptr)
        return;
    CShowHooks hooks(state, pImages, dwDimFlags);
    CPageDrawing drawing(pDoc);
    drawing.SetHooks(&hooks);
    drawing.DrawPageElements(pDC, page, nullptr, nZoom, kShowFlags, true, nullptr);
    hooks.DrawDeferred(pDC, nZoom);
}

// ---- geometry

SlideGeometry SlideGeometry::Fit(const COlvoPage* pPage, CSize window)
{
    SlideGeometry g;
    if (pPage == nullptr)
    {
        g.bBlank = true;
        return g;
    }
    const PagePixels px = CPageDrawing::MeasurePage(*pPage, 100);
    if (px.nPaperWidth <= 0 || px.nPaperHeight <= 0)
    {
        g.bBlank = true;
        return g;
    }
    // Truncating: a rounded zoom can take the paper into the margin.
    const long long nZoom = std::min((window.cx - 2LL * kFitMargin) * 100 / px.nPaperWidth,
                                     (window.cy - 2LL * kFitMargin) * 100 / px.nPaperHeight);
    g.nZoom = static_cast<int>(std::clamp<long long>(nZoom, 1, 0x7FFFFFFF));
    g.nPaperWidth = px.nPaperWidth;
    g.nPaperHeight = px.nPaperHeight;
    g.nLeft = px.nLeft;
    g.nTop = px.nTop;
    g.nRight = px.nRight;
    g.nBottom = px.nBottom;
    g.nHeader = px.nHeader;
    g.nFooter = px.nFooter;
    if (g.nZoom != 100)
        for (int* p :
             {&g.nPaperWidth, &g.nPaperHeight, &g.nLeft, &g.nTop, &g.nRight, &g.nBottom, &g.nHeader, &g.nFooter})
            *p = Scale(*p, g.nZoom);
    g.x0 = (window.cx - g.nPaperWidth) / 2;
    g.y0 = (window.cy - g.nPaperHeight) / 2;
    return g;
}

// ---- element pictures

void CElementImageMap::Clear()
{
    m_images.clear();
    m_live.clear();
}

void CElementImageMap::Build(COlvoDoc& doc, CSize window)
{
    Clear();
    int nFirst = 0, nCount = 0;
    doc.GetPresentationData().GetRange(doc.GetPageCount(), nFirst, nCount);
    for (int i = 0; i < nCount; ++i)
    {
        COlvoPage* pPage = doc.GetPage(nFirst + i);
        const SlideGeometry g = SlideGeometry::Fit(pPage, window);
        if (g.bBlank)
            continue;
        int n = 0;
        for (COlvoObject* p = pPage->GetFirstObject(); p != nullptr && n < CPageDrawing::MaxElementWalk;
             p = p->GetNext(), ++n)
        {
            if (!p->IsVisible())
                continue;
            // Pictures decode on their first drawing; done here, a render
            // only reads them.
            p->EnsurePictureKindData();
            if (p->IsAnimatedGif())
                m_live.insert(static_cast<WORD>(p->GetID()));
            // Combined members and members of a filled island come with
            // their head; the render puts in only what stands alone.
            else if ((p->IsRichTextBox() || p->IsFileIcon()) && !p->IsCombined() &&
                     p->FindFilledIsland(nullptr) == nullptr)
                Add(*p, g);
        }
    }
}

void CElementImageMap::Add(COlvoObject& element, const SlideGeometry& g)
{
    const int nZoom = g.nZoom;
    CRect rect = GetDrawnExtent(element, nZoom);
    rect.right += 1;
    rect.bottom += 1;
    // Only the paper is shown: a picture never needs to be larger, however
    // large a stored element says it is.
    const CRect paper(-g.nLeft, -g.nTop, g.nPaperWidth - g.nLeft, g.nPaperHeight - g.nTop);
    if (!rect.IntersectRect(rect, paper) || rect.Width() > kMaxImageSide || rect.Height() > kMaxImageSide)
        return;
    Image image;
    image.rect = rect;
    image.nZoom = nZoom;
    image.onBlack = DrawAlone(element, rect, nZoom, kBufferBlack);
    image.onWhite = DrawAlone(element, rect, nZoom, kBufferWhite);
    if (image.onBlack.isNull() || image.onWhite.isNull())
        return;
    m_images[static_cast<WORD>(element.GetID())] = std::move(image);
}

CSize CElementImageMap::GetImageSize(WORD nID) const
{
    const auto it = m_images.find(nID);
    return it != m_images.end() ? it->second.rect.Size() : CSize(0, 0);
}

bool CElementImageMap::Draw(CDC* pDC, const COlvoObject& element, int nZoom) const
{
    const auto it = m_images.find(static_cast<WORD>(element.GetID()));
    if (pDC == nullptr || it == m_images.end() || it->second.nZoom != nZoom)
        return false;
    const Image& image = it->second;
    QImage* pTarget = pDC->GetPixels();
    if (pTarget == nullptr || pTarget->format() != QImage::Format_RGB32)
        return false;
    CRect clip;
    if (pDC->GetClipBox(&clip) == ERROR)
        return true;
    CRect part;
    if (!part.IntersectRect(image.rect, clip))
        return true;
    CRect device = part;
    pDC->LPtoDP(&device);
    device.NormalizeRect();
    const CRect bounds(0, 0, pTarget->width(), pTarget->height());
    CRect meet;
    if (!meet.IntersectRect(device, bounds))
        return true;
    // Over black the picture is what it adds; over white, what it adds plus
    // what it lets through of white: the difference is how much of the page
    // beneath shows through.
    const int dx = part.left - image.rect.left - device.left, dy = part.top - image.rect.top - device.top;
    for (int y = meet.top; y < meet.bottom; ++y)
    {
        auto* pRow = reinterpret_cast<QRgb*>(pTarget->scanLine(y));
        const auto* pBlack = reinterpret_cast<const QRgb*>(image.onBlack.constScanLine(y + dy));
        const auto* pWhite = reinterpret_cast<const QRgb*>(image.onWhite.constScanLine(y + dy));
        for (int x = meet.left; x < meet.right; ++x)
        {
            const QRgb b = pBlack[x + dx], w = pWhite[x + dx], d = pRow[x];
            auto mix = [](int nb, int nw, int nd) {
                const int through = std::clamp(nw - nb, 0, 255);
                return std::min(255, nb + (nd * through + 127) / 255);
            };
            pRow[x] = qRgb(mix(qRed(b), qRed(w), qRed(d)), mix(qGreen(b), qGreen(w), qGreen(d)),
                           mix(qBlue(b), qBlue(w), qBlue(d)));
        }
    }
    return true;
}

// ---- the buffer

// The walk's questions, answered from the buffer: the cancel flag, counted
// per element, the pictures made beforehand and the elements that wait for
// their animation.
class CSlideShowBuffer::CHooks : public CShowHooks
{
public:
    CHooks(CSlideShowBuffer& buffer, const CStepState& state, int nZoom)
        : CShowHooks(state, buffer.m_pImages, kShowFlags), m_buffer(buffer), m_nZoom(nZoom)
    {
    }
    bool IsCancelled() override
    {
        if (m_buffer.m_bCancel.load())
            return true;
        m_buffer.m_nStarted.fetch_add(1, std::memory_order_acq_rel);
        return false;
    }

protected:
    void OnHidden(COlvoObject& element) override
    {
        // Its lines are revealed at the fit zoom when its turn comes.
        if (element.IsTextBox(true))
            element.RecalcTextLines(m_nZoom);
    }
    void OnLivePicture() override { m_buffer.m_bPictureAnimations.store(true, std::memory_order_release); }

private:
    CSlideShowBuffer& m_buffer;
    int m_nZoom;
};

CSlideShowBuffer::CSlideShowBuffer(CWnd* pOwner, COlvoDoc* pDoc) : m_pOwner(pOwner), m_pDoc(pDoc)
{
    if (m_pDoc != nullptr)
    {
        int nCount = 0;
        m_pDoc->GetPresentationData().GetRange(m_pDoc->GetPageCount(), m_nRangeStart, nCount);
    }
    m_size = ClientSize(m_pOwner);
}

CSlideShowBuffer::~CSlideShowBuffer()
{
    Cancel();
    WaitForRender();
}

void CSlideShowBuffer::SetPage(int nPage, const CElementImageMap* pImages)
{
    WaitForRender();
    m_nPage = nPage;
    m_pImages = pImages;
    m_bRendered = false;
    // Read here, on the window thread: a drawing thread never asks the window.
    m_size = ClientSize(m_pOwner);
}

void CSlideShowBuffer::BeginRender()
{
    m_bCancel.store(false);
    m_bPictureAnimations.store(false, std::memory_order_relaxed);
    m_nStarted.store(0, std::memory_order_relaxed);
    m_bRendered = false;
    m_bBusy.store(true, std::memory_order_release);
}

bool CSlideShowBuffer::EndRender()
{
    const bool bRendered = !m_bCancel.load();
    m_bRendered = bRendered;
    m_bCancel.store(false);
    m_bBusy.store(false, std::memory_order_release);
    return bRendered;
}

void CSlideShowBuffer::Render()
{
    WaitForRender();
    BeginRender();
    RenderPage();
    EndRender();
}

void CSlideShowBuffer::StartRenderThread()
{
    WaitForRender();
    BeginRender();
    // Normal priority: a higher one needs rights a user does not have, and
    // would take time from the window's frames.
    m_pThread.reset(AfxBeginThread(&RenderBufferThread, this, THREAD_PRIORITY_NORMAL, FALSE));
    if (m_pThread == nullptr)
    {
        // No thread to be had: the page is rendered here instead.
        RenderPage();
        EndRender();
    }
}

void CSlideShowBuffer::RenderNext(int nPage, const CElementImageMap* pImages, int nShownPage, bool bHere)
{
    Cancel();
    SetPage(nPage, pImages);
    if (bHere || nPage == nShownPage)
        Render();
    else
        StartRenderThread();
}

void CSlideShowBuffer::WaitForRender()
{
    if (m_pThread != nullptr)
        m_pThread->Join();
    m_pThread.reset();
}

void CSlideShowBuffer::RenderPage()
{
    const CSize size = m_size;
    if (size.cx <= 0 || size.cy <= 0)
        return;
    if (m_image.GetSafeHandle() != nullptr)
    {
        BITMAP bm{};
        m_image.GetBitmap(&bm);
        if (bm.bmWidth != size.cx || bm.bmHeight != size.cy)
            m_image.DeleteObject();
    }
    if (m_image.GetSafeHandle() == nullptr && !m_image.CreateBitmap(size.cx, size.cy, 1, 32, nullptr))
        return;
    CDC dc;
    if (!dc.CreateCompatibleDC(nullptr))
        return;
    CBitmap* pOld = dc.SelectObject(&m_image);
    dc.FillSolidRect(0, 0, size.cx, size.cy, kBufferBlack);

    COlvoPage* pPage = m_pDoc != nullptr ? m_pDoc->GetPage(m_nRangeStart + m_nPage) : nullptr;
    m_geometry = SlideGeometry::Fit(pPage, size);
    const bool bAnimations =
        m_pDoc != nullptr && !m_pDoc->GetPresentationData().Has(PresentationData::OptionNoAnimation);
    if (pPage != nullptr && !m_geometry.bBlank)
    {
        const SlideGeometry& g = m_geometry;
        const CRect paper = g.PaperRect();
        dc.FillSolidRect(&paper, kBufferWhite);
        // The background picture drawn whole, as for a bitmap that leaves
        // the program.
        DrawPageBackground(&dc, paper, CPageDrawing::BackgroundOf(*pPage), g.nZoom, DrawFlag::ClipboardBitmap);
        CSavedDC saved(&dc);
        dc.IntersectClipRect(&paper);
        dc.SetWindowOrg(-(g.nLeft + g.x0), -(g.nTop + g.y0));
        const CStepState state(bAnimations);
        CHooks hooks(*this, state, g.nZoom);
        CPageDrawing drawing(m_pDoc);
        drawing.SetHooks(&hooks);
        drawing.DrawPageElements(&dc, *pPage, nullptr, g.nZoom, kShowFlags, true, nullptr);
        if (!m_bCancel.load())
            hooks.DrawDeferred(&dc, g.nZoom);
    }
    dc.SelectObject(pOld);
    if (!bAnimations || pPage == nullptr || m_geometry.bBlank)
        m_steps.clear();
    else if (!m_bCancel.load())
        RebuildSteps(*pPage);
}

void CSlideShowBuffer::RebuildSteps(COlvoPage& page)
{
    // The page's presentation order first, then what it leaves out in page
    // order; every element starts its animation anew.
    m_steps.clear();
    std::unordered_set<WORD> listed;
    auto add = [&](COlvoObject* p) {
        if (p == nullptr || !p->IsVisible() || !CStepState::HasShowAnimation(*p))
            return;
        const WORD nID = static_cast<WORD>(p->GetID());
        if (!listed.insert(nID).second)
            return;
        p->ResetAnimation();
        m_steps.push_back(nID);
    };
    for (WORD nID : page.GetPresentationOrder())
        add(page.FindObjectById(nID));
    int n = 0;
    for (COlvoObject* p = page.GetFirstObject(); p != nullptr && n < CPageDrawing::MaxElementWalk;
         p = p->GetNext(), ++n)
        add(p);
}

void CSlideShowBuffer::CopyTo(CDC* pDC, const RECT& rect)
{
    if (pDC == nullptr || m_image.GetSafeHandle() == nullptr)
        return;
    CDC mem;
    if (!mem.CreateCompatibleDC(pDC))
        return;
    CBitmap* pOld = mem.SelectObject(&m_image);
    pDC->BitBlt(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, &mem, rect.left, rect.top,
                SRCCOPY);
    mem.SelectObject(pOld);
}

void CSlideShowBuffer::TakeSnapshot(CBitmap* pBitmap)
{
    if (pBitmap == nullptr || pBitmap->GetSafeHandle() == nullptr || m_image.GetSafeHandle() == nullptr)
        return;
    BITMAP bm{};
    pBitmap->GetBitmap(&bm);
    CDC target, source;
    if (!target.CreateCompatibleDC(nullptr) || !source.CreateCompatibleDC(nullptr))
        return;
    CBitmap* pOldTarget = target.SelectObject(&m_image);
    CBitmap* pOldSource = source.SelectObject(pBitmap);
    target.BitBlt(m_geometry.x0, m_geometry.y0, bm.bmWidth, bm.bmHeight, &source, 0, 0, SRCCOPY);
    source.SelectObject(pOldSource);
    target.SelectObject(pOldTarget);
}

UINT RenderBufferThread(LPVOID pParam)
{
    auto* pBuffer = static_cast<CSlideShowBuffer*>(pParam);
    if (pBuffer == nullptr)
        return 0;
    // The thread that started it has marked the buffer busy already.
    pBuffer->RenderPage();
    const bool bRendered = pBuffer->EndRender();
    const UINT nMessage = pBuffer->m_nNotifyMessage;
    CWnd* pOwner = pBuffer->m_pOwner;
    if (nMessage != 0 && pOwner != nullptr && QCoreApplication::instance() != nullptr)
    {
        // Posted from the window thread: the window's queue is that thread's.
        // A window gone meanwhile drops the message.
        const HWND hWnd = pOwner->GetSafeHwnd();
        const WPARAM wParam = bRendered ? 0 : 1;
        const LPARAM lParam = reinterpret_cast<LPARAM>(pBuffer);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [=] { ::PostMessage(hWnd, nMessage, wParam, lParam); }, Qt::QueuedConnection);
    }
    return 0;
}
