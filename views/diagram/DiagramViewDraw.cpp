// Painting of the diagram view through the shared buffers.
#include "foundation/image/BitmapDC.h"
#include "framework/gdi/GdiObject.h"
#include "views/diagram/DiagramView.h"

CInfoLabel::CInfoLabel() = default;
CInfoLabel::~CInfoLabel() = default;
void CInfoLabel::SetBackground(COLORREF) {}
HBRUSH CInfoLabel::CtlColor(CDC*, UINT)
{
    return nullptr;
}

CDiagramView::CDiagramView() = default;
CDiagramView::~CDiagramView() = default;

CDiagramDrawState& CDiagramDrawState::Get()
{
    static CDiagramDrawState state;
    return state;
}
void CDiagramDrawState::EnsureBuffers(CDC*, CSize) {}
void CDiagramDrawState::Release() {}

void CViewOverlay::Set(OverlayItem item, const CRect& rcPage, Painter painter)
{
    Entry& e = m_items[static_cast<size_t>(item)];
    e.bSet = true;
    e.rc = rcPage;
    e.painter = std::move(painter);
}
void CViewOverlay::Clear(OverlayItem item)
{
    m_items[static_cast<size_t>(item)] = Entry{};
}
void CViewOverlay::ClearAll()
{
    m_items = {};
}
bool CViewOverlay::Has(OverlayItem item) const
{
    return m_items[static_cast<size_t>(item)].bSet;
}
CRect CViewOverlay::GetBounds(OverlayItem item) const
{
    return m_items[static_cast<size_t>(item)].rc;
}
bool CViewOverlay::IsEmpty() const
{
    for (const Entry& e : m_items)
    {
        if (e.bSet)
            return false;
    }
    return true;
}
void CViewOverlay::Paint(CDC*, const CRect&) const {}

void CDiagramView::OnDraw(CDC*) {}
void CDiagramView::RenderPage(CDC*, const RECT*) {}
void CDiagramView::DrawPage(CDC*, int, int) {}
void CDiagramView::DrawPageElements(CDC*, COlvoPage&, const RECT*, int, DWORD, bool, const PageBackgroundData*) {}
void CDiagramView::DrawElementPass(CDC*, COlvoPage&, const RECT*, int, DWORD, bool, const PageBackgroundData*) {}
void CDiagramView::DrawFormOverlay(CDC*) {}
void CDiagramView::DrawSelection(CDC*) {}
void CDiagramView::DrawSelectionMarks() {}
void CDiagramView::DrawAnimatedPictures(CDC*, COlvoPage&, int) {}
void CDiagramView::BlitBackBuffer(CDC*) {}
void CDiagramView::BlitBackBufferRect(CDC*, const RECT*) {}
void CDiagramView::RestoreWindowFromBackBuffer() {}
void CDiagramView::CaptureWindowToBackBuffer() {}
void CDiagramView::CopyToBackBuffer(CDC*, const RECT*) {}
void CDiagramView::SaveUnderSelectionFrame() {}
void CDiagramView::RestoreUnderSelectionFrame() {}
bool CDiagramView::IsScrollingNow()
{
    return false;
}
DWORD CDiagramView::GetDrawFlags()
{
    return static_cast<DWORD>(GetDisplayMode());
}
void CDiagramView::RepairFromBackBuffer(const RECT&) {}
void CDiagramView::ShowWorkBuffer() {}
void CDiagramView::SetOverlay(OverlayItem item, const CRect& rcPage, CViewOverlay::Painter painter)
{
    m_overlay.Set(item, rcPage, std::move(painter));
}
void CDiagramView::ClearOverlay(OverlayItem item)
{
    m_overlay.Clear(item);
}
int CDiagramView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    return COlvoView::OnCreate(lpCreateStruct);
}
void CDiagramView::OnDestroy()
{
    COlvoView::OnDestroy();
}
void CDiagramView::OnSize(UINT nType, int cx, int cy)
{
    COlvoView::OnSize(nType, cx, cy);
}
void CDiagramView::DrawElementInPage(CDC*, COlvoObject&, int, DWORD, bool, const PageBackgroundData*, CDC*) {}
void CDiagramView::DrawEditOverlay(CDC*, COlvoObject&, int, DWORD) {}
