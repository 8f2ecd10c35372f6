#include "document/OlvoDoc.h"
#include "framework/win/FrameWnd.h"
#include "views/diagram/DiagramView.h"
#include "views/outline/DocumentView.h"

CView* CDiagramView::CreateDocumentView()
{
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame == nullptr)
        return nullptr;
    CCreateContext context;
    context.m_pCurrentDoc = GetDocument();
    context.m_pNewViewClass = RUNTIME_CLASS(CDocumentView);
    auto* pView = dynamic_cast<CDocumentView*>(pFrame->CreateView(&context, IDW_DOCUMENT_VIEW));
    if (pView == nullptr)
        return nullptr;
    // Not the base's initial update: that shows the page's view mode, which
    // is what asked for this view.
    pView->ShowWindow(SW_HIDE);
    return pView;
}
