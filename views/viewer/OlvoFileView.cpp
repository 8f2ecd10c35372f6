/*
 * Paints the preview and answers its mouse and zoom commands. Each paint takes the first thing
 * that is set: a folder path, then a file's information, then a page, with a short message when
 * there is no page to draw. A zoom of 0 means not fitted yet, and the next paint of a page works
 * out the fitting zoom and rebuilds the zoom steps. That paint also leaves the corner's triangles
 * behind as regions, against which a later button press is tested to turn the page.
 */
#include "views/viewer/OlvoFileView.h"

#include "document/OlvoPage.h"
#include "document/OlvoPageList.h"
#include "document/ViewerDoc.h"
#include "foundation/files/FolderContents.h"
#include "foundation/files/Paths.h"
#include "foundation/text/Numbering.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/DcSelection.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/CmdUI.h"
#include "framework/win/MessageBox.h"
#include "framework/win/PrintInfo.h"
#include "model/element/OlvoObject.h"
#include "resources/Tamble/Tamble.h"
#include "views/PageDrawing.h"

#include <algorithm>
#include <climits>
#include <cstring>

IMPLEMENT_DYNCREATE(COlvoFileView, CScrollView)

namespace
{

constexpr int kApplicationWorkspace = 12; // system colour index
constexpr UINT IDS_FOLDER_LABELS = 40151; // .. 40154
constexpr UINT IDS_NO_PREVIEW = 40218;
constexpr UINT IDS_DATE_FORMAT = 40213;
constexpr UINT IDS_MORNING = 40214;
constexpr UINT IDS_AFTERNOON = 40215;
constexpr UINT IDS_TIME_FORMAT = 40216;
constexpr UINT IDS_DATE_TIME = 40217;
constexpr DWORD kViewerDrawFlags = 15;

CFont* DefaultGuiFont()
{
    return static_cast<CFont*>(CGdiObject::FromHandle(GetStockObject(DEFAULT_GUI_FONT)));
}

// The default GUI font over a transparent background; answers the line
// height.
int SelectTextFont(CDC* pDC, TEXTMETRIC* pMetrics)
{
    pDC->SelectObject(DefaultGuiFont());
    pDC->SetBkMode(TRANSPARENT);
    pDC->GetTextMetrics(pMetrics);
    return pMetrics->tmHeight;
}

int TextWidth(CDC* pDC, const CString& s)
{
    return pDC->GetTextExtent(s).cx;
}

// The triangle of three corners as a region.
void SetTriangle(CRgn& rgn, POINT a, POINT b, POINT c)
{
    const POINT pts[3] = {a, b, c};
    rgn.CreatePolygonRgn(pts, 3, ALTERNATE);
}

} // namespace

COlvoFileView::COlvoFileView() : m_crBackground(GetSysColor(kApplicationWorkspace))
{
    SetScrollSizes(MM_TEXT, CSize(0, 0));
}

COlvoFileView::~COlvoFileView() = default;

// The page list is let go but not deleted, since the view does not own it. The zoom of 0 has the
// next page fitted afresh; the background colour stays as it was set.
void COlvoFileView::ResetView()
{
    m_strFolder.Empty();
    std::fill(std::begin(m_counts), std::end(m_counts), 0);
    m_pPageList = nullptr;
    m_info = DocumentFileInfo();
    m_nPage = 0;
    m_nFitZoom = 0;
    m_nZoom = 0;
    m_zoomList.clear();
    m_rgnNext.DeleteObject();
    m_rgnPrev.DeleteObject();
    m_nCorner = 0;
    m_rcCorner.SetRectEmpty();
    SetScrollSizes(MM_TEXT, CSize(0, 0));
    if (auto* pDoc = dynamic_cast<CViewerDoc*>(m_pDocument))
        pDoc->DetachView(this);
    else if (m_pDocument != nullptr)
        m_pDocument->RemoveView(this);
}

// The counts must keep the order of the label strings from IDS_FOLDER_LABELS on, because
// DrawFolderSummary pairs them by index. A null path becomes an empty one, which switches the
// summary off.
void COlvoFileView::SetFolder(const char* pszPath, const FolderContentCounts& counts)
{
    m_strFolder = pszPath != nullptr ? pszPath : "";
    m_counts[0] = counts.m_nTvxFiles;
    m_counts[1] = counts.m_nOlvFiles;
    m_counts[2] = counts.m_nDvpFiles;
    m_counts[3] = counts.m_nDvtFiles;
}

void COlvoFileView::SetDocumentInfo(const DocumentFileInfo& info)
{
    m_info = info;
}

int COlvoFileView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CScrollView::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The base call comes first because the target is registered for a window that has to exist.
    // The handlers below then refuse what is dragged over it.
    m_dropTarget.Register(this);
    return 0;
}

void COlvoFileView::OnInitialUpdate()
{
    CScrollView::OnInitialUpdate();
    SetScrollSizes(MM_TEXT, CSize(100, 100));
}

DWORD COlvoFileView::OnDragEnter(COleDataObject*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}

DWORD COlvoFileView::OnDragOver(COleDataObject*, DWORD, CPoint)
{
    return DROPEFFECT_NONE;
}

BOOL COlvoFileView::OnDrop(COleDataObject*, DWORD, CPoint)
{
    return FALSE;
}

BOOL COlvoFileView::OnPreparePrinting(CPrintInfo*, CDC* pPrinterDC)
{
    if (pPrinterDC == nullptr)
        return FALSE;
    if (pPrinterDC->GetDeviceCaps(RASTERCAPS) == 0)
    {
        MessageBox("Sorry, this printer does not support bitmaps.", "OlvoFileViewer", MB_OK);
        return FALSE;
    }
    return TRUE;
}

void COlvoFileView::OnPrint(CDC*, CPrintInfo*) {}

// ---- zoom

void COlvoFileView::SetZoom(int nZoom)
{
    // Neither the fitting zoom nor the step list changes here. A 0, which OnZoomFit passes before
    // a page was fitted, makes the next paint work the fit out.
    m_nZoom = nZoom;
    InvalidateRect(nullptr, TRUE);
}

void COlvoFileView::OnZoomIn()
{
    // The list ascends, so the first larger entry is the next step: in 25, 50, 60, 75, 100 a zoom
    // of 60 goes to 75. At the top, or while the list is empty, nothing happens.
    for (short z : m_zoomList)
        if (z > m_nZoom)
        {
            SetZoom(z);
            return;
        }
}

void COlvoFileView::OnZoomOut()
{
    for (auto it = m_zoomList.rbegin(); it != m_zoomList.rend(); ++it)
        if (*it < m_nZoom)
        {
            SetZoom(*it);
            return;
        }
}

void COlvoFileView::OnZoomFit()
{
    SetZoom(m_nFitZoom);
}
void COlvoFileView::OnZoom100()
{
    SetZoom(100);
}
void COlvoFileView::OnZoom75()
{
    SetZoom(75);
}
void COlvoFileView::OnZoom50()
{
    SetZoom(50);
}
void COlvoFileView::OnZoom25()
{
    SetZoom(25);
}
void COlvoFileView::OnUpdateZoomFit(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_nZoom == m_nFitZoom);
}
void COlvoFileView::OnUpdateZoom100(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_nZoom == 100);
}
void COlvoFileView::OnUpdateZoom75(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_nZoom == 75);
}
void COlvoFileView::OnUpdateZoom50(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_nZoom == 50);
}
void COlvoFileView::OnUpdateZoom25(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_nZoom == 25);
}

void COlvoFileView::RebuildZoomList()
{
    m_zoomList.clear();
    bool bFitPlaced = false;
    for (short z : kZoomSteps)
    {
        // The fit goes in before the first larger step to keep the list ascending: 60 gives 25,
        // 50, 60, 75, 100. A fit of 75 stands twice, which stepping passes over since it compares
        // strictly. A fit of 100 or more is not entered; from 120, zooming out leads to 100.
        if (!bFitPlaced && z > m_nFitZoom)
        {
            m_zoomList.push_back(static_cast<short>(m_nFitZoom));
            bFitPlaced = true;
        }
        m_zoomList.push_back(z);
    }
}

// ---- mouse

void COlvoFileView::TurnPage(int nStep)
{
    // A fitted page is followed by one fitted to its own paper, so the zoom is cleared for the
    // next paint; a zoom other than the fit is kept. The index is not checked here: the corner
    // regions exist only where there is a neighbouring page.
    if (m_nZoom == m_nFitZoom)
        m_nZoom = 0;
    m_nPage += nStep;
    InvalidateRect(nullptr, TRUE);
}

void COlvoFileView::OnLButtonDown(UINT, CPoint point)
{
    SetCapture();
    // The regions are in client pixels, so the point is compared as it comes, whatever the scroll
    // position. One without a handle was not made by the last paint.
    if (m_rgnNext.GetSafeHandle() != nullptr && m_rgnNext.PtInRegion(point))
        TurnPage(1);
    else if (m_rgnPrev.GetSafeHandle() != nullptr && m_rgnPrev.PtInRegion(point))
        TurnPage(-1);
}

void COlvoFileView::OnLButtonUp(UINT, CPoint)
{
    ReleaseCapture();
}

void COlvoFileView::OnRButtonUp(UINT, CPoint)
{
    ReleaseCapture();
}

void COlvoFileView::OnSize(UINT nType, int cx, int cy)
{
    // The next paint fits a fitted page to the new size. A chosen zoom stays, and so does a fit at
    // the floor of 5. DrawPage can cause this call itself, when its scroll sizes bring bars or
    // take them away.
    if (m_nZoom > kMinFitZoom && m_nZoom == m_nFitZoom)
        m_nZoom = 0;
    CScrollView::OnSize(nType, cx, cy);
}

// ---- painting

void COlvoFileView::OnDraw(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    {
        // The client rectangle starts at 0,0 but a scrolled context has its origin moved, so the
        // origin is set back for the fill and then restored. Otherwise a scrolled view would be
        // filled in the wrong place.
        const CPoint org = pDC->SetViewportOrg(0, 0);
        pDC->FillSolidRect(&client, m_crBackground);
        pDC->SetViewportOrg(org);
    }
    // A corner of an earlier paint turns no pages.
    m_rgnNext.DeleteObject();
    m_rgnPrev.DeleteObject();
    m_nCorner = 0;
    m_rcCorner.SetRectEmpty();

    if (!m_strFolder.IsEmpty())
    {
        DrawFolderSummary(pDC, client);
        return;
    }
    if (m_info.m_strPath.GetLength() > 0)
    {
        DrawFileInformation(pDC);
        return;
    }
    // True also for a page whose paper has no size: the background then stays bare, without the
    // message.
    if (DrawPage(pDC, client))
        return;
    DrawNothingToShow(pDC, client);
}

std::vector<CString> COlvoFileView::BreakFolderPath(CDC* pDC, const char* pszPath, int nWidth)
{
    std::vector<CString> lines;
    CString rest = pszPath != nullptr ? pszPath : "";
    while (!rest.IsEmpty())
    {
        CString line = rest;
        int nCut = -1; // where the line was broken: the separator's offset
        while (TextWidth(pDC, line) > nWidth)
        {
            const char* pSep = FindLastSeparator(line);
            // A separator at the very start leaves nothing before it: the
            // root of an absolute path stays on the line it begins.
            if (pSep == nullptr || pSep == line.GetString())
                break;
            nCut = static_cast<int>(pSep - line.GetString());
            line = line.Left(nCut);
        }
        if (nCut < 0)
        {
            lines.push_back(rest);
            break;
        }
        lines.push_back(rest.Left(nCut + 1));
        rest = rest.Mid(nCut + 1);
    }
    return lines;
}

void COlvoFileView::DrawFolderSummary(CDC* pDC, const CRect& client)
{
    CSavedDC saved(pDC);
    TEXTMETRIC tm{};
    const int h = SelectTextFont(pDC, &tm);

    const int nUsable = client.Width() - 16;
    // Centred as a block of seven lines, whatever number the path really takes. A line height of
    // 13 in a client 200 high starts it at 54; a low client starts it at 0, not above the edge.
    int y = std::max(0, (client.Height() - 7 * h) / 2);
    for (const CString& line : BreakFolderPath(pDC, m_strFolder, nUsable))
    {
        pDC->TextOut(8, y, line);
        pDC->TextOut(9, y, line);
        y += h;
    }
    y += h;

    CString labels[4];
    int w = 0;
    for (int i = 0; i < 4; ++i)
    {
        labels[i] = OlvoLoadString(IDS_FOLDER_LABELS + static_cast<UINT>(i));
        w = std::max(w, TextWidth(pDC, labels[i]));
    }
    const int xRight = w + 8 * tm.tmAveCharWidth + 16;
    for (int i = 0; i < 4; ++i, y += h)
    {
        pDC->TextOut(16, y, labels[i]);
        CString count;
        count.Format("%d", static_cast<int>(m_counts[i]));
        pDC->TextOut(xRight - TextWidth(pDC, count), y, count);
    }
}

CString COlvoFileView::FormatInfoTime(const CTime& time)
{
    const CString date = time.Format(OlvoLoadString(IDS_DATE_FORMAT));
    const CString half = OlvoLoadString(time.GetHour() < 12 ? IDS_MORNING : IDS_AFTERNOON);
    const CString clock = time.Format(OlvoLoadString(IDS_TIME_FORMAT));
    CString s;
    // The combining string must take three strings in this order: date, half of the day, clock
    // time.
    s.Format(OlvoLoadString(IDS_DATE_TIME).GetString(), date.GetString(), half.GetString(), clock.GetString());
    return s;
}

void COlvoFileView::DrawFileInformation(CDC* pDC)
{
    CSavedDC saved(pDC);
    TEXTMETRIC tm{};
    const int h = SelectTextFont(pDC, &tm);

    static constexpr UINT kLabels[] = {40001, 40002, 40003, 40004, 40007, 40008, 40016, 40017};
    // A size past what the size text takes shows as the largest it can.
    const auto size = static_cast<DWORD>(std::min<ULONGLONG>(m_info.m_status.m_size, 0xFFFFFFFFu));
    // The values run parallel to kLabels, so an entry is added to both at the same place. The size
    // was limited before its cast because a DWORD wraps: exactly 4 GiB would become 0.
    const CString values[] = {m_info.m_strTitle,
                              m_info.m_strAuthor,
                              FormatInfoTime(m_info.m_status.m_ctime),
                              FormatInfoTime(m_info.m_status.m_mtime),
                              m_info.m_strCategory,
                              m_info.m_strKeywords,
                              m_info.m_strComments,
                              FormatFileSize(size, false)};
    CString labels[std::size(kLabels)];
    int c = 0;
    for (size_t i = 0; i < std::size(kLabels); ++i)
    {
        labels[i] = OlvoLoadString(kLabels[i]);
        c = std::max(c, TextWidth(pDC, labels[i]));
    }
    c += 4;
    int y = 2;
    for (size_t i = 0; i < std::size(kLabels); ++i, y += h)
    {
        pDC->TextOut(2, y, labels[i]);
        pDC->TextOut(2 + c, y, values[i]);
    }
}

bool COlvoFileView::DrawPage(CDC* pDC, const CRect& client)
{
    auto* pDoc = dynamic_cast<CViewerDoc*>(m_pDocument);
    COlvoPageList* pList = m_pPageList;
    // While a load runs its thread owns the document's pages.
    if (pList == nullptr && pDoc != nullptr && !pDoc->IsLoading())
        pList = &pDoc->GetPageList();
    if (pList == nullptr || m_nPage < 0 || m_nPage >= pList->GetCount())
        return false;
    COlvoPage* pPage = pList->GetPage(m_nPage);
    if (pPage == nullptr)
        return false;

    const PagePixels at100 = CPageDrawing::MeasurePage(*pPage, 100);
    if (at100.nPaperWidth <= 0 || at100.nPaperHeight <= 0)
        return true;

    if (m_nZoom == 0)
    {
        CRect inner = client;
        inner.DeflateRect(16, 16);
        // The smaller ratio lets the whole paper fit inside margins of 16 pixels. A client of 632
        // by 432 leaves 600 by 400; paper of 800 by 1000 gives 75 and 40, so the fit is 40. The
        // floor of 5 also catches a client smaller than its margins, whose inner size is negative.
        m_nFitZoom = std::max(kMinFitZoom, std::min(MulDiv(inner.Width(), 100, at100.nPaperWidth),
                                                    MulDiv(inner.Height(), 100, at100.nPaperHeight)));
        m_nZoom = m_nFitZoom;
        RebuildZoomList();
    }
    // Held in a local because SetScrollSizes below can lead to OnSize, which may clear m_nZoom in
    // the middle of this paint.
    const int z = m_nZoom;
    const auto scale = [z](int n) { return static_cast<int>(static_cast<long long>(n) * z / 100); };
    const int W = scale(at100.nPaperWidth), H = scale(at100.nPaperHeight);
    const int ml = scale(at100.nLeft), mt = scale(at100.nTop);

    // Along one axis: a paper shorter than the client is centred in it,
    // a longer one scrolls with 16 pixels round it.
    const auto place = [](int nPaper, int nClientEnd, int nClientLength, int* pOffset, LONG* pScroll) {
        // Paper of 320 in a client of 632 starts at 156 and scrolls over the client's own length,
        // so it needs no bar. Paper of 1000 in a client of 432 starts at 16 and scrolls over 1032.
        const bool bFits = nPaper < nClientEnd;
        *pOffset = bFits ? (nClientEnd - nPaper) / 2 : 16;
        *pScroll = bFits ? nClientLength : nPaper + 32;
    };
    int x0 = 0, y0 = 0;
    CSize scroll;
    place(W, client.right, client.Width(), &x0, &scroll.cx);
    place(H, client.bottom, client.Height(), &y0, &scroll.cy);
    SetScrollSizes(MM_TEXT, scroll);
    // Bars that came or went resized the client (the view heard WM_SIZE):
    // paint again at the new size.
    CRect after;
    GetClientRect(&after);
    if (after.Size() != client.Size())
        InvalidateRect(nullptr, TRUE);
    // The scroll sizes may have moved the view: the context follows.
    pDC->SetViewportOrg(-GetDeviceScrollPosition());

    // The logical origin moves to the corner inside the margins, so the paper itself begins at
    // -ml, -mt. With x0 at 156 and ml at 20 the window origin is -176, which puts the paper's left
    // edge of -20 back on 156.
    x0 += ml;
    y0 += mt;
    CSavedDC saved(pDC);
    pDC->SetWindowOrg(-x0, -y0);
    const CRect paper(-ml, -mt, W - ml, H - mt);
    pDC->Rectangle(&paper);
    pDC->IntersectClipRect(&paper);

    CPageDrawing drawing(nullptr);
    int n = 0;
    for (COlvoObject* p = pPage->GetFirstObject(); p != nullptr && n < CPageDrawing::MaxElementWalk;
         p = p->GetNext(), ++n)
    {
        if (p->IsVisible())
            drawing.DrawElementInPage(pDC, *p, z, kViewerDrawFlags, true, nullptr, nullptr);
    }

    auto* pFileDoc = dynamic_cast<COlvoFileDoc*>(pDoc);
    // A QMRL file gets no corner, and with it no region that turns pages.
    if (pFileDoc == nullptr || !pFileDoc->IsQmrlFile())
    {
        const int nCount = pList->GetCount();
        // Of three pages, index 0 gets the first corner, 1 the middle and 2 the last. The single
        // page is tested before the index, or it would pass as a first page and offer a next one.
        UINT nCorner = IDB_PAGE_CORNER_MIDDLE;
        if (nCount == 1)
            nCorner = IDB_PAGE_CORNER_SINGLE;
        else if (m_nPage == 0)
            nCorner = IDB_PAGE_CORNER_FIRST;
        else if (nCount == 2 || m_nPage == nCount - 1)
            nCorner = IDB_PAGE_CORNER_LAST;
        CBitmap bitmap;
        if (bitmap.Attach(OlvoLoadBitmap(nCorner)))
        {
            BITMAP bm{};
            bitmap.GetBitmap(&bm);
            const CPoint at(paper.right - 1 - bm.bmWidth, paper.top + 1);
            pDC->DrawState(at, CSize(bm.bmWidth, bm.bmHeight), &bitmap, DST_BITMAP | DSS_NORMAL);
            POINT tl = at;
            // Mouse points come in client pixels, so the corner is converted while this window
            // origin still holds. Its width and height need no conversion, as MM_TEXT maps one
            // unit to one pixel.
            pDC->LPtoDP(&tl, 1);
            const int x = tl.x, y = tl.y, w = bm.bmWidth, h = bm.bmHeight;
            // The diagonal from top left to bottom right parts the corner: below it is the next
            // page, above it the previous one. In a corner of 20 by 20, the point 5,15 turns
            // forward and 15,5 back.
            if (nCorner == IDB_PAGE_CORNER_FIRST || nCorner == IDB_PAGE_CORNER_MIDDLE)
                SetTriangle(m_rgnNext, {x, y}, {x, y + h}, {x + w, y + h});
            if (nCorner == IDB_PAGE_CORNER_MIDDLE || nCorner == IDB_PAGE_CORNER_LAST)
                SetTriangle(m_rgnPrev, {x, y}, {x + w, y}, {x + w, y + h});
            m_nCorner = nCorner;
            m_rcCorner.SetRect(x, y, x + w, y + h);
        }
    }
    return true;
}

void COlvoFileView::DrawNothingToShow(CDC* pDC, const CRect& client)
{
    auto* pDoc = dynamic_cast<CViewerDoc*>(m_pDocument);
    if (pDoc == nullptr || pDoc->IsLoading())
        return;
    CSavedDC saved(pDC);
    pDC->SetViewportOrg(0, 0);
    pDC->SelectObject(DefaultGuiFont());
    pDC->SetBkMode(TRANSPARENT);
    const CString text = OlvoLoadString(IDS_NO_PREVIEW);
    CRect rc(0, 0, client.Width() - 16, 0);
    pDC->DrawText(text, text.GetLength(), &rc, DT_WORDBREAK | DT_CENTER | DT_CALCRECT);
    // DT_CALCRECT finds the height but can change the width too, so the measured width is put back
    // to centre the text in it. A client of 300 gives a rectangle of 284, moved in by 8.
    rc.right = client.Width() - 16;
    rc.OffsetRect((client.Width() - rc.Width()) / 2, (client.Height() - rc.Height()) / 2);
    pDC->DrawText(text, text.GetLength(), &rc, DT_WORDBREAK | DT_CENTER);
}

BEGIN_COMMAND_MAP(COlvoFileView, CScrollView)
ON_COMMAND(ID_VIEWER_ZOOM_IN, &COlvoFileView::OnZoomIn), ON_COMMAND(ID_VIEWER_ZOOM_OUT, &COlvoFileView::OnZoomOut),
    ON_COMMAND(ID_VIEWER_ZOOM_FIT, &COlvoFileView::OnZoomFit),
    ON_COMMAND(ID_VIEWER_ZOOM_100, &COlvoFileView::OnZoom100), ON_COMMAND(ID_VIEWER_ZOOM_75, &COlvoFileView::OnZoom75),
    ON_COMMAND(ID_VIEWER_ZOOM_50, &COlvoFileView::OnZoom50), ON_COMMAND(ID_VIEWER_ZOOM_25, &COlvoFileView::OnZoom25),
    ON_UPDATE_COMMAND_UI(ID_VIEWER_ZOOM_FIT, &COlvoFileView::OnUpdateZoomFit),
    ON_UPDATE_COMMAND_UI(ID_VIEWER_ZOOM_100, &COlvoFileView::OnUpdateZoom100),
    ON_UPDATE_COMMAND_UI(ID_VIEWER_ZOOM_75, &COlvoFileView::OnUpdateZoom75),
    ON_UPDATE_COMMAND_UI(ID_VIEWER_ZOOM_50, &COlvoFileView::OnUpdateZoom50),
    ON_UPDATE_COMMAND_UI(ID_VIEWER_ZOOM_25, &COlvoFileView::OnUpdateZoom25), END_COMMAND_MAP()
