// The diagram view's side of the editing command layer: the context a
// command runs over, made from this view, and the command's feedback turned
// into repaints, beeps, messages and the selection's bookkeeping.
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "framework/win/Cursor.h"
#include "framework/win/WinApp.h"
#include "framework/win/Wnd.h"
#include "model/element/OlvoObject.h"
#include "views/diagram/DiagramView.h"
#include "views/editing/EditCommand.h"

// Gathers a snapshot for one command: it is not updated afterwards, so a new one is needed once
// the selection, zoom or scroll position changes. Without a document the page index is -1.
CEditContext CDiagramView::MakeEditContext()
{
    CEditContext c;
    c.pDoc = GetDocument();
    c.pPage = GetCurrentPage();
    c.nPage = c.pDoc != nullptr ? c.pDoc->GetCurrentPageIndex() : -1;
    c.bIgnoreProtection = m_bIgnoreProtect;
    c.sel = CSelectionSummary::Of(c.pPage, m_bIgnoreProtect, m_pCurrent);
    c.nZoom = GetZoom();
    c.ptScroll = GetScrollPosition();
    // The visible area and the pointer need a window; without one both keep the context's initial
    // values.
    if (GetSafeHwnd() != nullptr)
    {
        const CRect rc = GetVisiblePageRect();
        // Pixels become document units by dividing out the zoom percentage: at zoom 200, pixel 300
        // is unit 150.
        c.rcVisible =
            CRect(rc.left * 100 / c.nZoom, rc.top * 100 / c.nZoom, rc.right * 100 / c.nZoom, rc.bottom * 100 / c.nZoom);
        POINT pt = {0, 0};
        if (::GetCursorPos(&pt))
        {
            ScreenToClient(&pt);
            // The scroll offset is in pixels, so it is added before scaling: client x 100 with
            // scroll 300 at zoom 200 gives 400 * 100 / 200 = 200.
            c.ptLastPointer = CPoint((pt.x + c.ptScroll.x) * 100 / c.nZoom, (pt.y + c.ptScroll.y) * 100 / c.nZoom);
        }
    }
    if (c.pDoc != nullptr)
    {
        int nUnit = 0;
        c.bSnap = c.pDoc->GetGrid(&nUnit, nullptr, nullptr, nullptr) != 0;
        c.nGridUnit = nUnit;
        c.nSnapStep = GetSnapStep(false);
    }
    return c;
}

// The order matters: repaints come first, then the selection, then the modified mark, and only
// then beeps, messages and text editing. Each step goes through the command when there is one and
// changes were made, otherwise straight to the view.
void CDiagramView::ApplyFeedback(const CEditFeedback& feedback, CEditingCommand* pFrame)
{
    COlvoDoc* pDoc = GetDocument();
    // The frame marks the document modified as it ends: only a command that
    // changed the document goes through it.
    CEditingCommand* pCommand = feedback.HasChanged() ? pFrame : nullptr;
    for (COlvoObject* p : feedback.GetRepaintedElements())
    {
        if (pCommand != nullptr)
            pCommand->Repaint(p);
        else
            InvalidateObject(p, true, true, false);
    }
    if (!feedback.GetRepaintedRects().empty() && GetSafeHwnd() != nullptr)
    {
        const int nZoom = GetZoom();
        const CPoint scroll = GetScrollPosition();
        for (CRect rc : feedback.GetRepaintedRects())
        {
            // The reverse of MakeEditContext: scaling first, then the scroll offset. Unit 150 at
            // zoom 200 is pixel 300, and with scroll 100 it is drawn at 200.
            rc = CRect(rc.left * nZoom / 100, rc.top * nZoom / 100, rc.right * nZoom / 100, rc.bottom * nZoom / 100);
            rc.OffsetRect(-scroll);
            InvalidateDrawingRect(&rc, false);
        }
        CDiagramDrawState::Get().bRecompose = true;
    }
    if (feedback.IsRepaintAll())
    {
        if (pCommand != nullptr)
            pCommand->RepaintAll();
        else
        {
            CDiagramDrawState::Get().bRecompose = true;
            InvalidateDrawingRect(nullptr, false);
        }
    }
    if (feedback.HasSelectionChanged() || feedback.HasCurrentChanged())
    {
        // The view's count and current element follow the page.
        m_nSelected = 0;
        COlvoObject* pLast = nullptr;
        bool bCurrentSelected = false;
        ForEachPageElement(GetCurrentPage(), [&](COlvoObject* p) {
            if (!p->IsSelected())
                return;
            ++m_nSelected;
            pLast = p;
            bCurrentSelected = bCurrentSelected || p == m_pCurrent;
        });
        // A current element named by the command is taken as it is, even null. Otherwise the old
        // one stays while it is still selected; failing that, the last selected element in page
        // order takes over, or null if none is.
        if (feedback.HasCurrentChanged())
            m_pCurrent = feedback.GetCurrent();
        else if (!bCurrentSelected)
            m_pCurrent = pLast;
        if (pCommand != nullptr)
        {
            pCommand->SelectionChanged();
            if (feedback.HasCurrentChanged())
                pCommand->CurrentChanged();
        }
        else
        {
            CountSelection();
            UpdateSelectionInfo();
            if (feedback.HasCurrentChanged())
                UpdateActiveItemRect();
        }
    }
    if (feedback.HasChanged())
    {
        if (pCommand != nullptr)
            pCommand->Changed();
        else if (pDoc != nullptr)
        {
            CDiagramDrawState::Get().bRecompose = true;
            UpdateWindow();
            pDoc->SetModified(TRUE);
        }
    }
    // The view is consistent by now, which the message boxes need: the window can be painted while
    // one is open.
    for (int i = 0; i < feedback.GetBeepCount(); ++i)
        MessageBeep(MB_OK);
    for (const CEditFeedback::MessageEntry& m : feedback.GetMessages())
        AfxMessageBox(m.nStringId, m.nType);
    // Editing begins last, so that no message box takes the focus away from the new editor.
    if (feedback.GetHeadingToEdit() != nullptr)
        BeginTextEdit(feedback.GetHeadingToEdit());
}
