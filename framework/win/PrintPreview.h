// The print preview: the view's pages drawn as the printer would print
// them, on a device context with the printer's metrics (resolution,
// printable area, sheet and offset) that draws into an image, shown scaled
// to the window over the view. Its bar is the main frame's control bar
// 59394 with Print (58116, which prints through the view's 57607), Next
// page, Prev page and Close (58112) at fixed places; Close ends the preview
// through the view's OnEndPrintPreview.
//
// Where this differs: the sheet is drawn at the printer's resolution up to
// a bound (its longer side at most kMaxPreviewSide pixels; the reported
// resolution drops with it), so a preview of a large sheet stays small.
#pragma once

#include "framework/core/Types.h"
#include "framework/win/PrinterCaps.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class CDC;
class CView;
class CWnd;
struct CPrintInfo;

class CPrintPreview
{
public:
    static constexpr int kMaxPreviewSide = 2400;

    CPrintPreview(CView* pView, std::unique_ptr<CPrintInfo> pInfo, const CPrinterPageInfo& page);
    ~CPrintPreview();
    CPrintPreview(const CPrintPreview&) = delete;
    CPrintPreview& operator=(const CPrintPreview&) = delete;

    // The preview's device context (between OnBeginPrinting and the end).
    CDC* GetDC() const { return m_pDC.get(); }
    CPrintInfo* GetPrintInfo() const { return m_pInfo.get(); }
    // Makes the window and its bar, hidden, so that the frame finds the bar
    // while the view begins printing.
    void CreatePreviewWindow();
    // Shows the window over the view at that page.
    void Open(UINT nPage);
    UINT GetCurrentPage() const { return m_nPage; }
    void SetCurrentPage(UINT nPage);
    // Draws the current page again (after the pages changed).
    void Refresh();
    // The sheet as last drawn: white paper with the page in its printable
    // area, at the preview's resolution.
    const QImage& GetSheet() const { return m_sheet; }
    int GetDpi() const { return m_nDpi; }
    QWidget* GetWidget() const { return m_pWidget; }
    // Close (58112): ends the preview; the view forgets this object.
    void Close();

private:
    class CPreviewWidget;
    class CPreviewBar;
    friend class CPreviewWidget;
    friend class CPreviewBar;
    void Render();
    void UpdateBar();
    void OnCommand(UINT nID);

    CView* m_pView;
    std::unique_ptr<CPrintInfo> m_pInfo;
    std::unique_ptr<CDC> m_pDC;
    QImage m_printable;
    QImage m_sheet;
    CPrinterPageInfo m_page; // at the preview's resolution
    int m_nDpi = 0;
    UINT m_nPage = 1;
    QPointer<QWidget> m_pWidget; // its parent may delete it first
    std::unique_ptr<CPreviewBar> m_pBar;
    std::vector<std::unique_ptr<CWnd>> m_controls; // the bar's own
    CWnd* m_pPageLabel = nullptr;
};
