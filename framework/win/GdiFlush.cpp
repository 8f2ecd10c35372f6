#include "framework/win/GdiFlush.h"

#include "framework/win/WndPrivate.h"

#include <QWidget>

#include <algorithm>
#include <vector>

namespace
{
struct OpenDC
{
    CDC* pDC;
    CWnd* pWnd;
    bool bWindow;
};

// Contexts belong to the thread that made them.
thread_local std::vector<OpenDC> t_open;
} // namespace

void AfxNoteWindowDCOpened(CDC* pDC, CWnd* pWnd, bool bWindow)
{
    t_open.push_back(OpenDC{pDC, pWnd, bWindow});
}

void AfxNoteWindowDCClosed(CDC* pDC)
{
    std::erase_if(t_open, [pDC](const OpenDC& o) { return o.pDC == pDC; });
}

BOOL GdiFlush()
{
    std::vector<CWnd*> done;
    // Copied: a repaint may open and close contexts.
    const std::vector<OpenDC> open = t_open;
    for (const OpenDC& o : open)
    {
        if (!AfxIsLiveWindow(o.pWnd) || std::find(done.begin(), done.end(), o.pWnd) != done.end())
            continue;
        done.push_back(o.pWnd);
        CWndPrivate* p = AfxGetWndPrivate(o.pWnd);
        QWidget* pWidget = p->widget.data();
        // Inside WM_PAINT the window's image is shown when painting ends.
        if (pWidget == nullptr || p->bInPaint || !pWidget->isVisible())
            continue;
        const QRegion area =
            o.bWindow ? QRegion(pWidget->rect()) : QRegion(p->ClientQRect()).translated(p->ClientOrigin());
        p->requested += area.translated(-p->ClientOrigin());
        // Only the image is shown: what waits for WM_PAINT stays due.
        const bool bRedraw = p->bRedraw;
        p->bRedraw = false;
        pWidget->repaint(area);
        if (!AfxIsLiveWindow(o.pWnd))
            continue;
        p->bRedraw = bRedraw;
        if (!p->invalid.isEmpty())
            pWidget->update(p->invalid.translated(p->ClientOrigin()));
    }
    return TRUE;
}
