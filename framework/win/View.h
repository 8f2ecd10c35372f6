// CView: a window that shows a document. It paints through OnDraw (with
// OnPrepareDC first), hears of document changes through OnUpdate, is set up
// once through OnInitialUpdate, becomes the frame's active view when clicked
// or activated, and routes commands to its document after its own table.
#pragma once

#include "framework/win/Wnd.h"

#include <memory>

class CDocument;
class COleDataObject;
// The print-job description OnPrepareDC receives while printing or
// previewing; views see null on screen.
struct CPrintInfo;
class CPrintPreview;

class CView : public CWnd
{
    DECLARE_DYNAMIC(CView)
public:
    CView();
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }

    virtual void OnDraw(CDC* pDC) = 0;
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);
    virtual void OnInitialUpdate();
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
    virtual void OnActivateFrame(UINT nState, CFrameWnd* pFrameWnd);

    // What a view hears from the drop target it registered (COleDropTarget
    // passes its calls on to its view). Effects are DROPEFFECT values; the
    // defaults accept nothing, and OnDropEx's -1 leaves the drop to OnDrop.
    virtual DWORD OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual DWORD OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual void OnDragLeave();
    virtual BOOL OnDrop(COleDataObject* pDataObject, DWORD dropEffect, CPoint point);
    virtual DWORD OnDropEx(COleDataObject* pDataObject, DWORD dropDefault, DWORD dropList, CPoint point);

    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, CCreateContext* pContext = nullptr) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnPaint() override;
    int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) override;
    void PostNcDestroy() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // ---- printing and print preview
    // The print protocol: OnPreparePrinting sets the page range and calls
    // DoPreparePrinting (the print dialog, or the application's printer
    // without it for a preview or a direct print); OnBeginPrinting and
    // OnEndPrinting frame the job; OnPrepareDC and OnPrint run for every
    // page (OnPrint draws with OnDraw unless overridden).
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
    // The preview is closing (its Close button).
    virtual void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, CPrintPreview* pPreview);
    BOOL DoPreparePrinting(CPrintInfo* pInfo);
    // The framework's standard print command (57607/57608): prepare, then
    // the job as DoPrintJob runs it under the document's title.
    void OnFilePrint();
    // Runs a prepared job: StartDoc, the pages of the range, EndDoc (or
    // AbortDoc after a failure or the user's Cancel), with the status
    // window over the main window. With bLoopCopies the loop prints the
    // dialog's copies itself (collated or page by page) unless the printer
    // copies. A job that does not complete leaves no output file. FALSE
    // when the job did not complete.
    BOOL DoPrintJob(CPrintInfo& info, const CString& strDocName, BOOL bLoopCopies);
    // Opens the print preview at the given page (the current one).
    BOOL DoPrintPreview(UINT nCurrentPage = 1);
    CPrintPreview* GetPrintPreview() const { return m_pPreview.get(); }
    void ClosePrintPreview();
    // ---- end of printing and print preview

protected:
    friend class CDocument;
    std::unique_ptr<CPrintPreview> m_pPreview;
    CDocument* m_pDocument = nullptr;
    CCreateContext* m_pCreateContext = nullptr;
};
