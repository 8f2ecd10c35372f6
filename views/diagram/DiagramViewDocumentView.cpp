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
    pView->ShowWindow(SW_HIDE);
    pView->OnInitialUpdate();
    return pView;
}
