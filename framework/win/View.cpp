/*
 * Ties a window to its document and frame: creation adds the view to the document named in the
 * creation context, destruction removes it, and the frame's active view is set on a click and
 * cleared in OnDestroy. An update only invalidates the window; the paint that follows calls
 * OnPrepareDC and then OnDraw. Commands the view leaves unhandled go on to the document.
 */
#include "framework/win/View.h"

#include "framework/win/Document.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/PaintDc.h"
#include "framework/win/PrintInfo.h"
#include "framework/win/PrintPreview.h"
#include "framework/win/WndPrivate.h"

IMPLEMENT_DYNAMIC(CView, CWnd)

CView::CView() = default;

CView::~CView()
{
    // The preview holds a pointer to this view, so it goes first, while the view is still whole.
    m_pPreview.reset();
    if (m_pDocument != nullptr)
        m_pDocument->RemoveView(this);
}

BOOL CView::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                   UINT nID, CCreateContext* pContext)
{
    m_pCreateContext = pContext;
    const BOOL bResult =
        CWnd::CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
    return bResult;
}

int CView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The cast is unchecked: whoever creates a view must pass a CCreateContext or null. Without a
    // document the view stays unattached.
    auto* pContext = static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams);
    if (pContext != nullptr && pContext->m_pCurrentDoc != nullptr)
        pContext->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy()
{
    CFrameWnd* pFrame = GetParentFrame();
    // PostNcDestroy deletes the view, so the frame must drop its pointer before that.
    if (pFrame != nullptr && pFrame->GetActiveView() == this)
        pFrame->SetActiveView(nullptr, FALSE);
    CWnd::OnDestroy();
}

void CView::PostNcDestroy()
{
    // Views live on the heap and go with their window.
    delete this;
}

void CView::OnPaint()
{
    CPaintDC dc(this);
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

// While the maximum page is still 0xFFFF, page 1 continues and page 2 ends DoPrintJob's loop. With
// a maximum of 3 the answer is TRUE for each page, and the loop's own range ends the job.
void CView::OnPrepareDC(CDC*, CPrintInfo* pInfo)
{
    // A document that did not say how many pages it has prints one.
    if (pInfo != nullptr)
        pInfo->m_bContinuePrinting = pInfo->GetMaxPage() != 0xFFFF || pInfo->m_nCurPage == 1;
}

void CView::OnInitialUpdate()
{
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView* pSender, LPARAM, CObject*)
{
    // The sender is taken to show its own change already. A null sender, as from OnInitialUpdate,
    // repaints every view it reaches.
    if (pSender != this)
        Invalidate(TRUE);
}

void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView*)
{
    if (bActivate && pActivateView == this)
        SetFocus();
}

void CView::OnActivateFrame(UINT, CFrameWnd*) {}

DWORD CView::OnDragEnter(COleDataObject*, DWORD, CPoint)
{
    return 0;
}

DWORD CView::OnDragOver(COleDataObject*, DWORD, CPoint)
{
    return 0;
}

void CView::OnDragLeave() {}

BOOL CView::OnDrop(COleDataObject*, DWORD, CPoint)
{
    return FALSE;
}

DWORD CView::OnDropEx(COleDataObject*, DWORD, DWORD, CPoint)
{
    return static_cast<DWORD>(-1);
}

int CView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    const int nResult = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    // The live check follows the base call because a view destroyed during it must not be touched
    // again.
    if (nResult == MA_NOACTIVATE || nResult == MA_NOACTIVATEANDEAT || !AfxIsLiveWindow(this))
        return nResult;
    // A click makes this the active view of its frame.
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame != nullptr)
    {
        if (pFrame->IsKindOf(RUNTIME_CLASS(CFrameWnd)) && pFrame->GetParentFrame() != nullptr)
        {
            // An MDI child: make the child active in its main frame.
            CWnd* pTop = pFrame->GetParentFrame();
            if (pTop->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
                pFrame->ActivateFrame();
        }
        if (AfxIsLiveWindow(pFrame))
            pFrame->SetActiveView(this);
    }
    return nResult;
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocument != nullptr && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

LRESULT CView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITIALUPDATE)
    {
        OnInitialUpdate();
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
