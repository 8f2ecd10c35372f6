// CDCSelection: selections into a device context that last as long as a
// scope. When the guard ends (also when an exception passes) or Restore is
// called, each slot it selected into (pen, brush, font, bitmap, palette)
// gets back the object it held before the guard's first selection there,
// and the clip region the region it had before the guard's first change of
// it: a region is copied when selected, so what comes back is the earlier
// clip region, or none. Restoring goes in the reverse order of those first
// selections and happens once; a selection that failed leaves nothing to
// restore.
//
//     CPen pen(PS_SOLID, 1, color);
//     CDCSelection sel(pDC, &pen);
//     sel.SelectStock(NULL_BRUSH);
//     pDC->Rectangle(&rc); // pen and brush go back when sel ends
//
// Objects selected through the guard must outlive it: declare them before
// it. Selections made straight on the context while the guard lives are
// undone with its own in the slots it touched, so a run of font changes
// needs one guard.
#pragma once

#include "framework/gdi/Dc.h"

class CDCSelection
{
public:
    explicit CDCSelection(CDC* pDC) : m_pDC(pDC) {}
    // Selects the objects in turn, as Select does.
    template <class First, class... Rest> CDCSelection(CDC* pDC, First* pFirst, Rest*... pRest) : CDCSelection(pDC)
    {
        Select(pFirst);
        (Select(pRest), ...);
    }
    ~CDCSelection() { Restore(); }
    CDCSelection(const CDCSelection&) = delete;
    CDCSelection& operator=(const CDCSelection&) = delete;

    // As CDC::SelectObject: the previous object, null when nothing was selected.
    CPen* Select(CPen* pPen);
    CBrush* Select(CBrush* pBrush);
    CFont* Select(CFont* pFont);
    CBitmap* Select(CBitmap* pBitmap);
    CGdiObject* SelectStock(int nIndex);
    // As CDC::SelectObject(CRgn*): a copy of the region becomes the clip
    // region; the region type, ERROR for no region.
    int Select(CRgn* pRgn);
    // As CDC::SelectClipRgn: RGN_COPY (a null region removes the clip) or a
    // combination with the current clip region.
    int SelectClipRgn(CRgn* pRgn, int nMode = RGN_COPY);

    // Restores now; the guard may select again afterwards.
    void Restore();

private:
    enum Slot
    {
        kPen,
        kBrush,
        kFont,
        kBitmap,
        kPalette,
        kClip,
        kSlots
    };

    static int SlotOf(HGDIOBJ h);
    void Keep(const CGdiObject* pPrevious);
    // Keeps what a selection replaced and hands it back.
    template <class T> T* Remembered(T* pPrevious)
    {
        Keep(pPrevious);
        return pPrevious;
    }
    bool Kept(int slot) const { return (m_kept & (1u << slot)) != 0; }
    void Mark(int slot);

    CDC* m_pDC;
    CGdiRef m_previous[kClip]; // by slot; a reference keeps the object alive
    CRgn m_clip;               // the previous clip region, device units
    bool m_bHadClip = false;
    unsigned m_kept = 0;   // slots with something to restore
    int m_order[kSlots]{}; // those slots in the order of their first selection
    int m_count = 0;
};

// CSavedDC: the whole state of a device context (SaveDC) for as long as a
// scope; restored when it ends, also when an exception passes.
class CSavedDC
{
public:
    explicit CSavedDC(CDC* pDC) : m_pDC(pDC), m_nSaved(pDC->SaveDC()) {}
    ~CSavedDC()
    {
        if (m_nSaved != 0)
            m_pDC->RestoreDC(m_nSaved);
    }
    CSavedDC(const CSavedDC&) = delete;
    CSavedDC& operator=(const CSavedDC&) = delete;

private:
    CDC* m_pDC;
    int m_nSaved;
};
