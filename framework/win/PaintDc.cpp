/*
 * Ties drawing on a window to the image stored for it in CWndPrivate: a context attaches to that
 * image, and the widget shows the result later through Flush or update. A paint context takes over
 * the pending invalid region and resets it, while a client context gathers the bounds of what it
 * draws and hands them to Flush when released. A window that is not live, or has no widget, leaves
 * the context unattached.
 */
#include "framework/win/PaintDc.h"

#include "framework/gdi/GdiObject.h"
#include "framework/gdi/RegionData.h"
#include "framework/win/GdiFlush.h"
#include "framework/win/WndPrivate.h"

IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CClientDC)

namespace
{

// Goes by width and height because QRect::right() is the last pixel inside, while RECT's right is
// one past it: a QRect at 10,20 sized 30 by 40 gives 10,20,40,60.
RECT ToRect(const QRect& r)
{
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void ClipTo(CDC* pDC, const QRegion& region)
{
    std::vector<RECT> rects;
    for (const QRect& r : region)
        rects.push_back(ToRect(r));
    CRgn clip;
    clip.CreateFromData(CRegionData::FromRects(rects));
    pDC->SelectClipRgn(&clip);
}

} // namespace

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd != nullptr ? pWnd->m_hWnd : nullptr)
{
    if (!AfxIsLiveWindow(m_hWnd) || m_hWnd->GetWidget() == nullptr)
        return;
    CWndPrivate* p = AfxGetWndPrivate(m_hWnd);
    QImage& image = p->Backing();
    CreateForImage(&image);
    SetShownOnScreen(true);
    QRegion region = p->bInPaint ? p->paintRegion : p->invalid;
    region &= p->ClientQRect();
    ClipTo(this, region);
    m_ps.hdc = this;
    m_ps.rcPaint = region.isEmpty() ? RECT{0, 0, 0, 0} : ToRect(region.boundingRect());
    const bool bErase = p->bErase;
    // The pending state is cleared before WM_ERASEBKGND is sent, so what the erase handler
    // invalidates stays for a later paint.
    p->invalid = QRegion();
    p->bErase = false;
    if (bErase)
        m_ps.fErase = ::SendMessage(m_hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(static_cast<CDC*>(this)), 0) == 0;
    // Painted outside a paint event: show it when Qt paints next.
    if (!p->bInPaint)
        p->Flush(region);
}

CPaintDC::~CPaintDC()
{
    DeleteDC();
}

CClientDC::CClientDC(CWnd* pWnd) : CClientDC(pWnd, false) {}

CClientDC::CClientDC(CWnd* pWnd, bool bWindow) : m_hWnd(pWnd != nullptr ? pWnd->m_hWnd : nullptr), m_bWindow(bWindow)
{
    if (!AfxIsLiveWindow(m_hWnd) || m_hWnd->GetWidget() == nullptr)
        return;
    CWndPrivate* p = AfxGetWndPrivate(m_hWnd);
    AfxNoteWindowDCOpened(this, m_hWnd, m_bWindow);
    if (m_bWindow)
    {
        CreateForImage(&p->WindowBacking());
        SetShownOnScreen(true);
        return;
    }
    QImage& image = p->Backing();
    CreateForImage(&image);
    SetShownOnScreen(true);
    ClipTo(this, QRegion(p->ClientQRect()));
    // Only what is drawn is shown at the release: a frame drawn over part
    // of the window leaves the rest of it, and the children over it, alone.
    SetBoundsRect(nullptr, DCB_RESET | DCB_ENABLE);
}

CClientDC::~CClientDC()
{
    AfxNoteWindowDCClosed(this);
    // The bounds must be read while the context still exists. The window may have gone during its
    // life, hence the second live check.
    const CRect drawn = GetDeviceBounds();
    DeleteDC();
    if (!AfxIsLiveWindow(m_hWnd))
        return;
    CWndPrivate* p = AfxGetWndPrivate(m_hWnd);
    if (p->bInPaint)
        return;
    if (m_bWindow && p->widget)
    {
        // The client part shows what was drawn, without a WM_PAINT.
        p->requested += QRegion(p->ClientQRect());
        p->widget->update();
        return;
    }
    if (!drawn.IsRectEmpty())
        p->Flush(QRegion(p->ClientQRect()).intersected(QRect(drawn.left, drawn.top, drawn.Width(), drawn.Height())));
}

HWND WindowFromDC(CDC* pDC)
{
    if (pDC == nullptr)
        return nullptr;
    // CWindowDC derives from CClientDC, so this test covers it too.
    if (pDC->IsKindOf(RUNTIME_CLASS(CClientDC)))
        return static_cast<CClientDC*>(pDC)->m_hWnd;
    if (pDC->IsKindOf(RUNTIME_CLASS(CPaintDC)))
        return static_cast<CPaintDC*>(pDC)->m_hWnd;
    return nullptr;
}
