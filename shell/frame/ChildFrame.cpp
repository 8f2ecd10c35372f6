/*
 * Keeps a document's child frame in step with the main frame around it. OnMDIActivate puts the
 * start layout back when no frame takes over, then has this frame's view show or hide its
 * controls. GetChildView finds the window that sizing, hit testing and activation work on.
 * OnDestroy ends a running show of the same document before the base class takes the views down.
 */
#include "shell/frame/ChildFrame.h"

#include "document/OlvoDoc.h"
#include "framework/gdi/Icon.h"
#include "framework/win/Document.h"
#include "framework/win/View.h"
#include "framework/win/WinApp.h"
#include "resources/Program/ProgramResources.h"
#include "shell/frame/MainFrame.h"
#include "views/base/OlvoView.h"
#include "views/presentation/SlideShowWnd.h"

#include <QIcon>
#include <QPixmap>
#include <QWidget>

IMPLEMENT_DYNCREATE(CChildFrame, CBaseFrame)

CChildFrame::CChildFrame() = default;

CChildFrame::~CChildFrame() = default;

CWnd* CChildFrame::GetChildView()
{
    if (CView* pView = GetActiveView())
        return pView;
    for (CWnd* pChild = GetWindow(GW_CHILD); pChild != nullptr; pChild = pChild->GetWindow(GW_HWNDNEXT))
    {
        if (pChild->GetDlgCtrlID() >= 0)
            return pChild;
    }
    return nullptr;
}

namespace
{

CView* ActiveViewOf(CWnd* pWnd)
{
    // The class is tested before the static_cast. A null, dead or non-frame window gives null,
    // which OnMDIActivate counts as a change of view kind.
    if (pWnd == nullptr || !::IsWindow(pWnd) || !pWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
        return nullptr;
    return static_cast<CFrameWnd*>(pWnd)->GetActiveView();
}

} // namespace

void CChildFrame::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd)
{
    CBaseFrame::OnMDIActivate(bActivate, pActivateWnd, pDeactivateWnd);
    auto* pMain = dynamic_cast<CMainFrame*>(GetMDIFrame());
    if (pMain == nullptr || !::IsWindow(pMain) || !pMain->IsRedrawOn() || !::IsWindow(this))
        return;
    if (pActivateWnd == nullptr)
    {
        // The last document frame goes.
        pMain->SwitchBarLayout(CMainFrame::kLayoutStart);
        // The box is a member of the main frame, so the pointer is not null. The handle test
        // covers a start without bars, where the box was never created.
        if (CToolBox* pBox = pMain->GetOverviewBar(); pBox->GetSafeHwnd() != nullptr)
            pBox->ShowBar(FALSE);
        if (CToolBox* pBox = pMain->GetPartsToolBox(); pBox->GetSafeHwnd() != nullptr)
            pBox->ShowBar(FALSE);
    }
    // Switching the bars sends window messages, so the state tested above is tested again before
    // the view is touched.
    if (!pMain->IsRedrawOn() || !::IsWindow(this))
        return;
    auto* pView = dynamic_cast<COlvoView*>(GetChildView());
    if (pView == nullptr)
        return;
    const CView* pActivated = ActiveViewOf(pActivateWnd);
    const CView* pDeactivated = ActiveViewOf(pDeactivateWnd);
    // A missing view on either side counts as a change. Two views of the same class do not.
    const bool bKindChanged =
        pActivated == nullptr || pDeactivated == nullptr || !pActivated->IsKindOf(pDeactivated->GetRuntimeClass());
    pView->ShowViewControls(bActivate != FALSE, bKindChanged);
}

int CChildFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CBaseFrame::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The template's resource number (LoadFrame keeps it as the help id).
    if (HICON hIcon = ProgramResources().LoadIcon(MAKEINTRESOURCE(m_nIDHelp)); hIcon != nullptr)
    {
        const QImage image = GetIconImage(hIcon);
        // An icon that gives no image leaves the toolkit's window icon, and the frame is still
        // created.
        if (QWidget* pWidget = GetWidget(); pWidget != nullptr && !image.isNull())
            pWidget->setWindowIcon(QIcon(QPixmap::fromImage(image)));
    }
    return 0;
}

void CChildFrame::OnSize(UINT nType, int cx, int cy)
{
    CBaseFrame::OnSize(nType, cx, cy);
    if (!::IsWindow(this))
        return;
    // The view takes the whole client: here the part of the toolkit's
    // window inside the frame it draws.
    QWidget* pWidget = GetWidget();
    CWnd* pView = GetChildView();
    if (pView == nullptr || pWidget == nullptr || nType == SIZE_MINIMIZED)
        return;
    // With margins of 4 pixels, a widget of 200 by 100 puts the view at (4, 4) with a size of 192
    // by 92.
    const QRect rc = pWidget->contentsRect();
    pView->MoveWindow(rc.left(), rc.top(), rc.width(), rc.height());
}

LRESULT CChildFrame::OnNcHitTest(CPoint point)
{
    const LRESULT hit = CBaseFrame::OnNcHitTest(point);
    if (hit != HTCLIENT)
        return hit;
    CWnd* pView = GetChildView();
    if (pView == nullptr)
        return hit;
    // The view decides for points in the client area. Each coordinate goes through SHORT, so -5 is
    // packed as 0xFFFB and reads as -5 again on a screen left of the main one.
    return pView->SendMessage(
        WM_NCHITTEST, 0,
        MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(point.x)), static_cast<WORD>(static_cast<SHORT>(point.y))));
}

void CChildFrame::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CBaseFrame::OnShowWindow(bShow, nStatus);
    if (auto* pMain = dynamic_cast<CMainFrame*>(GetMDIFrame()); pMain != nullptr && ::IsWindow(pMain))
        pMain->DelayRecalcLayout(TRUE);
}

void CChildFrame::OnDestroy()
{
    // A show reads its document's pages, on its workers too: it ends before
    // the document's last window goes, and the document with it.
    auto* pMain = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    auto* pShow = pMain != nullptr ? dynamic_cast<CSlideShowWnd*>(pMain->GetPresentationWnd()) : nullptr;
    CDocument* pDoc = GetActiveDocument();
    if (pShow != nullptr && pDoc != nullptr && static_cast<CDocument*>(pShow->GetDocument()) == pDoc)
    {
        bool bLast = true;
        POSITION pos = pDoc->GetFirstViewPosition();
        // The loop stops at the first view that sits in another frame: the document then lives on,
        // and so does its show.
        while (pos != nullptr && bLast)
        {
            CView* pView = pDoc->GetNextView(pos);
            bLast = pView == nullptr || pView->GetParentFrame() == this;
        }
        if (bLast)
            pMain->TogglePresentation(nullptr);
    }
    CBaseFrame::OnDestroy();
}
