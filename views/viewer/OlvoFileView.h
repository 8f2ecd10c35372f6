// COlvoFileView: the read-only preview of the open dialog and the folder
// window. It shows a folder's summary (its path and how many documents of
// each kind it holds), a file's information, or one page of a viewer
// document fitted or zoomed on its paper, with a corner that turns the
// pages. It takes no drops and prints nothing.
#pragma once

#include "foundation/files/DocumentInfo.h"
#include "framework/gdi/GdiObject.h"
#include "framework/win/DragDrop.h"
#include "framework/win/ScrollView.h"

#include <vector>

class COlvoPageList;
struct CPrintInfo;
struct FolderContentCounts;

// The zoom commands of the viewer's menu.
constexpr UINT ID_VIEWER_ZOOM_OUT = 32772;
constexpr UINT ID_VIEWER_ZOOM_IN = 32773;
constexpr UINT ID_VIEWER_ZOOM_FIT = 32783;
constexpr UINT ID_VIEWER_ZOOM_100 = 32784;
constexpr UINT ID_VIEWER_ZOOM_75 = 32785;
constexpr UINT ID_VIEWER_ZOOM_50 = 32786;
constexpr UINT ID_VIEWER_ZOOM_25 = 32787;

// The page-turning corners of the resource library: a single page, the
// first, a middle and the last page.
constexpr UINT IDB_PAGE_CORNER_SINGLE = 102;
constexpr UINT IDB_PAGE_CORNER_FIRST = 103;
constexpr UINT IDB_PAGE_CORNER_MIDDLE = 104;
constexpr UINT IDB_PAGE_CORNER_LAST = 105;

class COlvoFileView : public CScrollView
{
    DECLARE_DYNCREATE(COlvoFileView)
    DECLARE_COMMAND_MAP()
public:
    // The program-wide zoom steps.
    static constexpr short kZoomSteps[] = {25, 50, 75, 100};
    static constexpr int kMinFitZoom = 5;

    COlvoFileView();
    ~COlvoFileView() override;

    // Back to the state after construction, detached from its document.
    void ResetView();

    // A folder path selects the summary; the counts are of tvx, olv, dvp
    // and dvt files.
    void SetFolder(const char* pszPath, const FolderContentCounts& counts);
    const CString& GetFolderPath() const { return m_strFolder; }
    // A record with a path selects the file information.
    void SetDocumentInfo(const DocumentFileInfo& info);
    DocumentFileInfo& GetDocumentInfo() { return m_info; }
    // A page list shown in place of the document's (null: the document's).
    void SetPageList(COlvoPageList* pList) { m_pPageList = pList; }
    int GetPageIndex() const { return m_nPage; }
    // The colour round the paper and behind the information.
    void SetBackgroundColor(COLORREF cr) { m_crBackground = cr; }
    COLORREF GetBackgroundColor() const { return m_crBackground; }
    void SetPageIndex(int nPage) { m_nPage = nPage; }

    int GetZoom() const { return m_nZoom; }
    int GetFitZoom() const { return m_nFitZoom; }
    const std::vector<short>& GetZoomList() const { return m_zoomList; }
    // The corner bitmap shown last, and where, in client coordinates (0 and
    // an empty rectangle when none was drawn).
    UINT GetCornerBitmap() const { return m_nCorner; }
    CRect GetCornerRect() const { return m_rcCorner; }

    // The lines the folder path is drawn in at the width, measured in the
    // context's font: each but the last ends with the separator it was
    // broken after.
    static std::vector<CString> BreakFolderPath(CDC* pDC, const char* pszPath, int nWidth);
    // A file time as the information shows it: date, morning or afternoon,
    // twelve-hour time.
    static CString FormatInfoTime(const CTime& time);

    void OnDraw(CDC* pDC) override;
    void OnInitialUpdate() override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;

    DWORD OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    DWORD OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    BOOL OnDrop(COleDataObject* pDataObject, DWORD dropEffect, CPoint point) override;

    // The printer's context decides: one that cannot take bitmaps is
    // refused with a message. The view prints nothing itself.
    using CView::OnPreparePrinting;
    BOOL OnPreparePrinting(CPrintInfo* pInfo, CDC* pPrinterDC);
    void OnPrint(CDC* pDC, CPrintInfo* pInfo);

protected:
    void OnZoomIn();
    void OnZoomOut();
    void OnZoomFit();
    void OnZoom100();
    void OnZoom75();
    void OnZoom50();
    void OnZoom25();
    void OnUpdateZoomFit(CCmdUI* pCmdUI);
    void OnUpdateZoom100(CCmdUI* pCmdUI);
    void OnUpdateZoom75(CCmdUI* pCmdUI);
    void OnUpdateZoom50(CCmdUI* pCmdUI);
    void OnUpdateZoom25(CCmdUI* pCmdUI);

private:
    void SetZoom(int nZoom);
    void DrawFolderSummary(CDC* pDC, const CRect& client);
    void DrawFileInformation(CDC* pDC);
    // False when there is no page to draw.
    bool DrawPage(CDC* pDC, const CRect& client);
    void DrawNothingToShow(CDC* pDC, const CRect& client);
    void RebuildZoomList();
    void TurnPage(int nStep);

    CString m_strFolder;
    LONG m_counts[4] = {};
    COLORREF m_crBackground;
    COlvoPageList* m_pPageList = nullptr;
    DocumentFileInfo m_info;
    int m_nPage = 0;
    int m_nFitZoom = 0;
    int m_nZoom = 0;
    std::vector<short> m_zoomList;
    CRgn m_rgnNext;
    CRgn m_rgnPrev;
    UINT m_nCorner = 0;
    CRect m_rcCorner;
    COleDropTarget m_dropTarget;
};
