/*
 * Passes each selection on to the device context and notes what it replaced, so that Restore can
 * undo it. Pens, brushes, fonts and bitmaps go through Keep, which files the replaced object by
 * its type; the clip region has its own path, since it is read as a copy beforehand. Both end in
 * Mark, whose order list Restore empties from the back.
 */
#include "framework/gdi/DcSelection.h"

#include <utility>

CPen* CDCSelection::Select(CPen* pPen)
{
    return Remembered(m_pDC->SelectObject(pPen));
}

CBrush* CDCSelection::Select(CBrush* pBrush)
{
    return Remembered(m_pDC->SelectObject(pBrush));
}

CFont* CDCSelection::Select(CFont* pFont)
{
    return Remembered(m_pDC->SelectObject(pFont));
}

CBitmap* CDCSelection::Select(CBitmap* pBitmap)
{
    return Remembered(m_pDC->SelectObject(pBitmap));
}

CGdiObject* CDCSelection::SelectStock(int nIndex)
{
    return Remembered(m_pDC->SelectStockObject(nIndex));
}

int CDCSelection::Select(CRgn* pRgn)
{
    return pRgn != nullptr ? SelectClipRgn(pRgn, RGN_COPY) : ERROR;
}

int CDCSelection::SelectClipRgn(CRgn* pRgn, int nMode)
{
    const bool bFirst = !Kept(kClip);
    if (bFirst)
    {
        // Saved before the change; a context that cannot give its clip
        // region (no device) cannot take one either.
        if (m_clip.m_hObject == nullptr && !m_clip.CreateRectRgn(0, 0, 0, 0))
            return ERROR;
        const int had = m_pDC->GetClipRgn(&m_clip);
        if (had < 0)
            return ERROR;
        m_bHadClip = had == 1;
    }
    const int result = m_pDC->SelectClipRgn(pRgn, nMode);
    // Marked only on success: after a failure the next call reads the clip region afresh.
    if (result != ERROR && bFirst)
        Mark(kClip);
    return result;
}

void CDCSelection::Restore()
{
    while (m_count > 0)
    {
        // Forgotten before it is put back, so that nothing is restored twice.
        const int slot = m_order[--m_count];
        m_kept &= ~(1u << slot);
        if (slot == kClip)
            m_pDC->SelectClipRgn(m_bHadClip ? &m_clip : nullptr, RGN_COPY);
        else
        {
            // The local reference holds the object until the context has taken it back.
            const CGdiRef previous = std::move(m_previous[slot]);
            m_pDC->SelectObject(previous.Get());
        }
    }
}

int CDCSelection::SlotOf(HGDIOBJ h)
{
    switch (::GetObjectType(h))
    {
    case OBJ_PEN:
    case OBJ_EXTPEN:
        return kPen;
    case OBJ_BRUSH:
        return kBrush;
    case OBJ_FONT:
        return kFont;
    case OBJ_BITMAP:
        return kBitmap;
    case OBJ_PAL:
        return kPalette;
    default:
        return -1;
    }
}

void CDCSelection::Keep(const CGdiObject* pPrevious)
{
    // Null: the selection failed and changed nothing.
    if (pPrevious == nullptr || pPrevious->m_hObject == nullptr)
        return;
    const int slot = SlotOf(pPrevious->m_hObject);
    // Only the first object counts: with pen A replaced by B, then B by C, the slot keeps A.
    if (slot < 0 || Kept(slot))
        return;
    m_previous[slot] = CGdiRef(pPrevious->m_hObject);
    Mark(slot);
}

// Callers check Kept first, so a slot is listed once and m_order cannot overflow. Pen, then clip,
// gives m_kept 1 + 32 = 33 and order 0, 5.
void CDCSelection::Mark(int slot)
{
    m_kept |= 1u << slot;
    m_order[m_count++] = slot;
}
