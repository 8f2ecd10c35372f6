// What every editing command of the view shares: its frame of steps, the
// repainting of changed elements, the selection frame's erasing and the
// drawing tools' update rule.
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "framework/gdi/Dc.h"
#include "framework/win/CmdUI.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/WinApp.h"
#include "model/element/OlvoObject.h"
#include "views/PageDrawing.h"
#include "views/diagram/DiagramView.h"

#include <unordered_set>

namespace
{

// How far the handles and marks of an element reach past its rectangle.
int HandleReach(COlvoObject& element, int nZoom)
{
    // The tests run from the most specific reach to the general one and the first match wins: a
    // rotated polygon in point editing gets 18, not 13. For a line the size of its end at this
    // zoom is added to the plain reach of 10; the other reaches are fixed pixel counts that do not
    // grow with the zoom.
    if (element.IsLineShape())
        return element.GetLineEndSize(nZoom) + 10;
    if ((element.IsPolygonOrPolyline() || element.IsBezierCurve()) && element.IsPointEditMode())
        return 18;
    if (element.IsRotated())
        return 13;
    return 10;
}

// An element's area at the zoom (page pixels): with the rectangles of what
// it is drawn inside when bAncestors, with its handles when bHandles.
CRect ElementArea(COlvoObject& element, int nZoom, bool bAncestors, bool bHandles)
{
    // The result stays in page pixels with the scroll position still in it; InvalidateObjects
    // takes the scroll off just before it invalidates.
    CRect rc = element.GetUpdateRect(nZoom);
    if (bAncestors)
    {
        // A null pointer is skipped here, so the call for the outermost card below needs no check
        // of its own when the element lies in no card.
        auto add = [&rc, nZoom](COlvoObject* p) {
            if (p == nullptr)
                return;
            const CRect r = p->GetRect(nZoom, true, true, true, true);
            rc.UnionRect(&rc, &r);
        };
        if (element.IsGrid())
        {
            for (int i = 0; i < COlvoObject::GridCellCount; ++i)
            {
                COlvoObject* pCell = element.GetGridCell(i);
                if (pCell != nullptr && pCell->GetAttachedGrid() != nullptr)
                    add(pCell->GetAttachedGrid());
            }
            int n = 0;
            // The count bounds the climb, so a parent chain that runs in a circle still ends. The
            // other element walks of the view use the same limit.
            for (COlvoObject* p = element.GetParent(); p != nullptr && n < CPageDrawing::MaxElementWalk;
                 p = p->GetParent(), ++n)
                add(p);
        }
        COlvoObject* pTopCard = nullptr;
        int n = 0;
        // The climb stops at the first parent that is not a card and keeps the last card met. That
        // outermost card's rectangle alone is united; the cards between are not added by
        // themselves.
        for (COlvoObject* p = element.GetParent(); p != nullptr && p->IsCard() && n < CPageDrawing::MaxElementWalk;
             p = p->GetParent(), ++n)
            pTopCard = p;
        add(pTopCard);
    }
    if (bHandles)
    {
        const int nReach = HandleReach(element, nZoom);
        rc.InflateRect(nReach, nReach);
    }
    return rc;
}

} // namespace

// ---- the frame of an editing command

CDiagramView::CEditingCommand::CEditingCommand(CDiagramView& view, UINT nUndoName) : m_view(view)
{
    // In-place editing ends before the count and the undo step are taken, so whatever ending it
    // does to the elements is not mistaken for the command's own work.
    m_view.EndInPlaceEdit(true);
    m_view.EraseSelectionFrame();
    // The destructor compares this count with a new one to notice top elements that were added or
    // removed.
    m_nTopCount = m_view.CountTopElements();
    COlvoDoc* pDoc = m_view.GetDocument();
    // A name of 0 means that the command takes no step here, as OnEditPaste does. The result is
    // kept because the destructor may discard the last step only if this object recorded it.
    if (nUndoName != 0 && pDoc != nullptr)
        m_bRecorded = pDoc->RecordUndo(nUndoName) != FALSE;
}

// Leaving the scope completes the command. Without a reported change the undo step is taken back
// and the selection frame erased by the constructor is drawn again; otherwise the view repaints,
// the document becomes modified and the selection data is refreshed. Commands must therefore
// report changes through Repaint or RepaintAll, or their undo step is lost.
CDiagramView::CEditingCommand::~CEditingCommand()
{
    COlvoDoc* pDoc = m_view.GetDocument();
    if (pDoc == nullptr)
        return;
    if (!m_bChanged)
    {
        if (m_bRecorded)
            pDoc->DiscardLastUndo();
        m_view.DrawSelectionFrame();
        return;
    }
    // A different count means that top elements came or went, and their areas may not have been
    // reported one by one. Replacing one top element by another leaves the count equal, so such a
    // command has to report the change itself.
    if (m_bRepaintAll || m_view.CountTopElements() != m_nTopCount)
        m_view.InvalidateDrawingRect(nullptr, false);
    // UpdateWindow paints before it returns, so the request to compose the picture anew has to be
    // set first.
    CDiagramDrawState::Get().bRecompose = true;
    m_view.UpdateWindow();
    pDoc->SetModified(TRUE);
    if (m_bSelectionChanged)
    {
        m_view.CountSelection();
        m_view.UpdateSelectionInfo();
    }
    if (m_bCurrentChanged)
        m_view.UpdateActiveItemRect();
}

// Null is ignored and does not count as a change. Painting is left to the destructor, so several
// changed elements appear together.
void CDiagramView::CEditingCommand::Repaint(COlvoObject* pElement)
{
    if (pElement == nullptr)
        return;
    m_bChanged = true;
    m_view.InvalidateObject(pElement, true, true, false);
}

void CDiagramView::CEditingCommand::RepaintAll()
{
    m_bChanged = m_bRepaintAll = true;
}

// Elements inside a parent and those marked deleted are left out; without a current page the count
// is 0.
int CDiagramView::CountTopElements()
{
    COlvoPage* pPage = GetCurrentPage();
    int nTop = 0;
    int n = 0;
    for (COlvoObject* p = pPage != nullptr ? pPage->GetFirstObject() : nullptr;
         p != nullptr && n < CPageDrawing::MaxElementWalk; p = p->GetNext(), ++n)
    {
        if (p->GetParent() == nullptr && !p->IsDeleted())
            ++nTop;
    }
    return nTop;
}

// ---- repainting

void CDiagramView::InvalidateObject(COlvoObject* pElement, bool bAncestors, bool bHandles, bool bUpdateNow)
{
    if (pElement != nullptr)
        InvalidateObjects({pElement}, bAncestors, bHandles, bUpdateNow);
}

void CDiagramView::InvalidateObjects(const std::vector<COlvoObject*>& elements, bool bAncestors, bool bHandles,
                                     bool bUpdateNow)
{
    COlvoDoc* pDoc = GetDocument();
    COlvoPage* pPage = GetCurrentPage();
    if (pDoc == nullptr || pPage == nullptr || GetSafeHwnd() == nullptr)
        return;
    CDiagramDrawState::Get().bRecompose = true;
    if (pDoc->IsPartitioned())
    {
        // What the element shows is repeated in every section.
        int n = 0;
        for (COlvoObject* p = pPage->GetFirstObject(); p != nullptr && n < CPageDrawing::MaxElementWalk;
             p = p->GetNext(), ++n)
        {
            if (p->IsSelected())
                p->ClearDrawCache();
        }
        InvalidateDrawingRect(nullptr, false);
    }
    else
    {
        const int nZoom = GetZoom();
        const CPoint scroll = GetScrollPosition();
        std::vector<CRect> areas;
        std::unordered_set<const COlvoObject*> changed;
        // The union of the areas serves as a quick first test; while it is empty the walk over the
        // page's elements does not start.
        CRect rcAll(0, 0, 0, 0);
        for (COlvoObject* p : elements)
        {
            // insert reports false for an element already seen, so a duplicate in the list is
            // measured once.
            if (p == nullptr || !changed.insert(p).second)
                continue;
            areas.push_back(ElementArea(*p, nZoom, bAncestors, bHandles));
            rcAll.UnionRect(&rcAll, &areas.back());
        }
        // Elements the areas meet draw again from scratch.
        int n = 0;
        for (COlvoObject* p = pPage->GetFirstObject();
             p != nullptr && !rcAll.IsRectEmpty() && n < CPageDrawing::MaxElementWalk; p = p->GetNext(), ++n)
        {
            if (changed.count(p) != 0 || !p->IsVisible())
                continue;
            CRect rc = p->GetRect(nZoom, true, true, false, true);
            CRect meet;
            if (!meet.IntersectRect(&rc, &rcAll))
                continue;
            // The union also covers the gaps between the areas: areas at 0 to 10 and 90 to 100
            // unite to 0 to 100, and an element at 40 to 50 passes the first test but meets
            // neither. It keeps its cache. The break stops at the first area met, since one redraw
            // is enough.
            for (const CRect& area : areas)
            {
                if (meet.IntersectRect(&rc, &area))
                {
                    p->ClearDrawCache();
                    rc = p->GetUpdateRect(nZoom);
                    rc.OffsetRect(-scroll);
                    InvalidateDrawingRect(&rc, false);
                    break;
                }
            }
        }
        for (CRect rc : areas)
        {
            rc.OffsetRect(-scroll);
            InvalidateDrawingRect(&rc, false);
        }
    }
    if (bUpdateNow)
        UpdateWindow();
}

void CDiagramView::InvalidateSelection(bool bUpdateNow)
{
    CRect rc;
    GetSelectionBounds(rc, GetZoom(), false);
    if (rc.IsRectEmpty())
        return;
    rc.InflateRect(16, 16);
    rc.OffsetRect(-GetScrollPosition());
    CDiagramDrawState::Get().bRecompose = true;
    InvalidateDrawingRect(&rc, true);
    if (bUpdateNow)
        UpdateWindow();
}

// The page image goes back over four strips along the frame's edges, wide
// enough for the frame's line and its handles outside it.
void CDiagramView::EraseSelectionFrame()
{
    // A negative result means that there is no frame to erase.
    CRect rc;
    if (GetSafeHwnd() == nullptr || COlvoView::GetSelectionFrameRect(rc) < 0 || rc.IsRectEmpty())
        return;
    rc.OffsetRect(-GetScrollPosition());
    CRect outer = rc;
    outer.InflateRect(9, 9);
    CRect inner = rc;
    inner.DeflateRect(1, 1);
    // With a frame from 100 to 200 the outer edge runs from 91 to 209 and the inner from 101 to
    // 199. The top strip covers 91 to 101 and the bottom one 199 to 209 over the full width; the
    // side strips fill the height between them, so no pixel is repaired twice and the inside is
    // left alone.
    RepairFromBackBuffer(CRect(outer.left, outer.top, outer.right, inner.top));
    RepairFromBackBuffer(CRect(outer.left, inner.bottom, outer.right, outer.bottom));
    RepairFromBackBuffer(CRect(outer.left, inner.top, inner.left, inner.bottom));
    RepairFromBackBuffer(CRect(inner.right, inner.top, outer.right, inner.bottom));
}

void CDiagramView::DrawZoomedLine(CDC* pDC, CPoint ptFrom, CPoint ptTo)
{
    if (pDC == nullptr)
        return;
    const int nZoom = GetZoom();
    pDC->MoveTo(ptFrom.x * nZoom / 100, ptFrom.y * nZoom / 100);
    pDC->LineTo(ptTo.x * nZoom / 100, ptTo.y * nZoom / 100);
}

// The reverse of the scaling in DrawZoomedLine: at a zoom of 200 a visible corner at page pixel
// 300 is 150 in document units. Integer division drops the fraction.
CPoint CDiagramView::GetVisibleOrigin()
{
    const int nZoom = GetZoom();
    const CPoint pt = GetVisiblePageRect().TopLeft();
    return CPoint(pt.x * 100 / nZoom, pt.y * 100 / nZoom);
}

// ---- the drawing tools

void CDiagramView::OnUpdateDrawingTool(CCmdUI* pCmdUI)
{
    // The theme tool alone can be disabled, once the page has its theme frame; without a page it
    // stays enabled like the others.
    const COlvoPage* pPage = GetCurrentPage();
    pCmdUI->Enable(pCmdUI->m_nID != ID_TOOL_THEME || pPage == nullptr || !pPage->HasThemeFrame());
}

void CDiagramView::RouteCommand(UINT nID)
{
    // As a menu command goes: the view and its document, then the frames
    // and the application.
    if (OnCmdMsg(nID, CN_COMMAND, nullptr, nullptr))
        return;
    // The view's own main frame comes first, then the application's main window and last the
    // top-level frame, so a view without a stored frame still finds a receiver.
    CWnd* pFrame = m_pMainFrame;
    if (pFrame == nullptr)
        pFrame = AfxGetMainWnd();
    if (pFrame == nullptr)
        pFrame = GetTopLevelFrame();
    if (pFrame != nullptr)
        pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(nID, 0), 0);
}
