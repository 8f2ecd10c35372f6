#include "views/diagram/ViewOverlay.h"

#include "framework/gdi/Dc.h"

void CViewOverlay::Set(OverlayItem item, const CRect& rcPage, Painter painter)
{
    Entry& e = m_items[static_cast<size_t>(item)];
    e.bSet = true;
    // A line's bounds may be flat, and pens reach the last pixel.
    e.rc = rcPage;
    e.rc.NormalizeRect();
    e.rc.InflateRect(1, 1);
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

CRect CViewOverlay::GetAllBounds() const
{
    CRect all;
    for (const Entry& e : m_items)
    {
        if (e.bSet)
            all.UnionRect(&all, &e.rc);
    }
    return all;
}

void CViewOverlay::Paint(CDC* pDC, const CRect& rcPage) const
{
    if (pDC == nullptr)
        return;
    for (const Entry& e : m_items)
    {
        CRect meet;
        if (!e.bSet || !e.painter || !meet.IntersectRect(&e.rc, &rcPage))
            continue;
        // Outside rcPage the window still shows the item from before:
        // painting it there again would invert it back.
        const int nSaved = pDC->SaveDC();
        pDC->IntersectClipRect(&rcPage);
        e.painter(pDC);
        pDC->RestoreDC(nSaved);
    }
}
