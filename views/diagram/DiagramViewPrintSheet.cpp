// The printed sheet of a diagram view: one page fitted to the paper (and
// every preview sheet of a diagram page), several pages on one sheet with
// their separators and memo rules, or one page split over several sheets.
#include "views/diagram/DiagramView.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/device/DeviceKind.h"
#include "foundation/image/BitmapDC.h"
#include "foundation/window/PrinterSettings.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/DcSelection.h"
#include "framework/win/AppPrinter.h"
#include "framework/win/PrintInfo.h"
#include "model/render/DrawFlags.h"
#include "model/render/ElementPaint.h"
#include "views/PageDrawing.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>

namespace
{

// Backgrounds reach printers through one tile of this size.
constexpr int kBandSize = 1024;
// Sheets of one split page at most: a damaged percentage cannot run away.
constexpr int kMaxSplitSheets = 10000;

// Returns null when there is no document or no form for the page, so callers test one pointer. The
// result points into the document's own data and is not to be freed.
const FormData* FormOf(COlvoDoc* pDoc, int nPage)
{
    const PageModeData* pMode = pDoc != nullptr ? pDoc->GetPageFormAt(nPage) : nullptr;
    return pMode != nullptr ? &pMode->Form : nullptr;
}

// A form length in tenths of a millimetre as printer pixels at a scale.
int ToPixels(LONG v, int dpi, int scale)
{
    // An inch is 254 tenths of a millimetre. The product is formed in 64 bits, and each division
    // drops its fraction: 2100 at 600 dpi and scale 50 gives 4960, then 2480.
    return static_cast<int>(static_cast<long long>(v) * dpi / 254 * scale / 100);
}

bool IsEpsonDevice()
{
    return IsEpsonPrinter(PrinterSetting{AfxGetAppDevMode(), AfxGetAppDevNames()});
}

} // namespace

bool CDiagramView::IsPrintCancelledNow(CDC* pDC) const
{
    // Drawing to anything but a printer, such as a preview on screen, never counts as cancelled.
    return pDC != nullptr && IsPrinterDC(pDC) && IsPrintJobAborted();
}

void CDiagramView::DrawPrintBackground(CDC* pDC, const RECT& rc, const PageBackgroundData& form, int nPercent,
                                       DWORD dwFlags)
{
    CRect area(rc);
    CRect clip;
    // A failed or empty clip box does not stop the drawing; the whole rectangle is then used.
    if (pDC->GetClipBox(&clip) != ERROR && !clip.IsRectEmpty())
        area.IntersectRect(area, clip);
    if (area.IsRectEmpty())
        return;
    if (!IsPrinterDC(pDC))
    {
        CSavedDC saved(pDC);
        pDC->IntersectClipRect(&area);
        // The full rectangle is passed, not the clipped area, so that the background is laid out
        // for the whole page and a partial repaint matches its surroundings.
        DrawPageBackground(pDC, rc, form, nPercent, dwFlags);
        return;
    }
    // A page-sized bitmap at printer resolution is never needed: the
    // background goes through one tile, row by row.
    CBitmapDC tile(pDC, kBandSize, kBandSize, RGB(255, 255, 255));
    // The last tile of a row or column is copied only in part: an area 2500 wide takes tiles at 0,
    // 1024 and 2048, the last one 452 wide.
    for (int y = area.top; y < area.bottom; y += kBandSize)
        for (int x = area.left; x < area.right; x += kBandSize)
        {
            const int w = std::min(kBandSize, static_cast<int>(area.right) - x);
            const int h = std::min(kBandSize, static_cast<int>(area.bottom) - y);
            tile.SetWindowOrg(0, 0);
            // The tile is reused, so what the step before left in it must be wiped, with the
            // origin at zero so that the fill covers all of it.
            tile.FillSolidRect(0, 0, kBandSize, kBandSize, RGB(255, 255, 255));
            // With this origin the page point (x, y) falls on the tile's first pixel. The same
            // page rectangle can then be drawn each time, and the tile catches just its own part.
            tile.SetWindowOrg(x, y);
            DrawPageBackground(&tile, rc, form, nPercent, dwFlags);
            // Back to zero, because BitBlt reads its source from (0, 0) in the tile's logical
            // coordinates.
            tile.SetWindowOrg(0, 0);
            pDC->BitBlt(x, y, w, h, &tile, 0, 0, SRCCOPY);
        }
}

void CDiagramView::DrawPrintElements(CDC* pDC, COlvoPage& page, int nPercent, DWORD dwFlags,
                                     const BackdropContext* pBackdrop)
{
    if (nPercent <= 0)
        return;
    CPageDrawing drawing(GetDocument());
    drawing.SetBackdrop(pBackdrop);
    drawing.DrawPageElements(pDC, page, nullptr, nPercent, dwFlags, true,
                             pBackdrop != nullptr ? pBackdrop->pForm : nullptr);
}

// Draws the sheet that starts at m_nCurPage, which counts from 1. One of three layouts does the
// work, and the fitted page is tested first, so it wins even when several pages per sheet are
// switched on.
void CDiagramView::PrintPage(CDC* pDC, CPrintInfo* pInfo)
{
    COlvoDoc* pDoc = GetDocument();
    if (pDC == nullptr || pInfo == nullptr || pDoc == nullptr)
        return;
    BeginWaitCursor();
    const bool bPreview = pInfo->m_bPreview != FALSE;
    // The preview takes over the view's own draw flags; on paper only the monochrome choice
    // counts.
    DWORD dwFlags = bPreview ? (GetDrawFlags() | DrawFlag::Presentation)
                             : static_cast<DWORD>(m_printSettings.flags & PRINT_MONOCHROME);
    const DWORD dwShow = pDoc->GetHeader().Reserved0;
    if ((dwShow & DocumentSettings::ShowCardNumber) != 0)
        dwFlags |= DrawFlag::WorkCardNumber;
    if ((dwShow & DocumentSettings::ShowCardOwner) != 0)
        dwFlags |= DrawFlag::WorkCardPerson;
    const bool bPrinter = IsPrinterDC(pDC);
    // A printer's DC gets its whole state back after the layout. Other DCs are not saved here, so
    // the layouts must put back the window origin themselves.
    const int nSaved = bPrinter ? pDC->SaveDC() : 0;
    if (IsOnePagePerSheet(pInfo))
        PrintFittedPage(pDC, pInfo, dwFlags);
    else if (m_printSettings.nupEnabled != 0)
        PrintNupSheet(pDC, pInfo, dwFlags, GetJobLastPage(pInfo));
    else
        PrintSplitPage(pDC, pInfo, dwFlags);
    if (bPrinter)
        pDC->RestoreDC(nSaved);
    EndWaitCursor();
}

void CDiagramView::PrintFittedPage(CDC* pDC, CPrintInfo* pInfo, DWORD dwFlags)
{
    COlvoDoc* pDoc = GetDocument();
    const int nPage = static_cast<int>(pInfo->m_nCurPage) - 1;
    COlvoPage* pPage = pDoc->GetPage(nPage);
    const FormData* pForm = FormOf(pDoc, nPage);
    // A form without a size has nothing to fit: its sheet stays blank.
    if (pPage == nullptr || pForm == nullptr || pForm->Width <= 0 || pForm->Height <= 0)
        return;
    const bool bPreview = pInfo->m_bPreview != FALSE;
    const bool bFit = IsFitToPaper(pInfo);
    int scale = 100;
    bool bRaise = false;
    if (bFit)
    {
        // Whole percentages, the smaller one winning so that both sides fit. An area of 2000 x
        // 2800 and a form of 2100 x 2970 give 95 and 94, so the scale is 94.
        const int sx = MulDiv(m_nAreaWidth, 100, pForm->Width), sy = MulDiv(m_nAreaHeight, 100, pForm->Height);
        scale = std::min(sx, sy);
        // Both sides must be within 5 tenths of a millimetre of the paper for this case.
        if (IsEpsonDevice() && std::abs(m_nAreaWidth - pForm->Width) <= 5 &&
            std::abs(m_nAreaHeight - pForm->Height) <= 5)
        {
            // The driver's paper is a little off the page's: fill it.
            scale = bPreview ? std::max(sx, sy) : std::min(sx, sy);
            bRaise = !bPreview;
        }
    }
    if (scale <= 0)
        return;
    const int dpiX = pDC->GetDeviceCaps(LOGPIXELSX), dpiY = pDC->GetDeviceCaps(LOGPIXELSY);
    const int pageW = ToPixels(pForm->Width, dpiX, scale), pageH = ToPixels(pForm->Height, dpiY, scale);
    const int mL = ToPixels(pForm->Margin.left, dpiX, scale), mT = ToPixels(pForm->Margin.top, dpiY, scale);
    const int hp = ToPixels(pForm->HedaerPos, dpiY, scale), fp = ToPixels(pForm->FooterPos, dpiY, scale);
    // The drawing percentage depends on resolution as well as scale: 600 dpi at scale 100 gives
    // 698. The smaller axis decides.
    int nPercent = std::min(MulDiv(dpiX, scale, 86), MulDiv(dpiY, scale, 86));
    if (bRaise)
        nPercent += nPercent / 200;

    const CPoint origin = pDC->GetWindowOrg();
    const PageBackgroundData bg = CPageDrawing::BackgroundOf(*pPage);
    const RECT rcPage{0, 0, pageW, pageH};
    // The background is drawn before the origin moves, as its rectangle starts at the page's
    // corner and not at the margin.
    if ((dwFlags & DrawFlag::ModeMask) != DrawModeMonochrome && bg.GetKind() != PageBackgroundNone)
        DrawPrintBackground(pDC, rcPage, bg, nPercent, dwFlags);
    // Lowering the window origin shifts output right and down, so an element at (0, 0) lands on
    // the margin corner. The backdrop carries the same margin offsets.
    pDC->SetWindowOrg(origin.x - mL, origin.y - mT);
    const BackdropContext backdrop{mL, mT, &bg, rcPage, nPercent};
    DrawPrintElements(pDC, *pPage, nPercent, dwFlags, &backdrop);
    if (!IsPrintCancelledNow(pDC))
    {
        CalcPageNumbers(nPage, bPreview);
        const FormData* pFirst = FormOf(pDoc, 0);
        const bool bFirstLandscape = pFirst != nullptr && pFirst->Width > pFirst->Height;
        // A page counts as rotated when its orientation differs from the first page's, for example
        // a landscape page in a document that starts in portrait. A square page counts as
        // portrait.
        const bool bRotated = bFirstLandscape != (pageW > pageH);
        if (bRotated)
            pDC->SetWindowOrg(origin.x - fp, origin.y - mT);
        else
            pDC->SetWindowOrg(origin.x - mL, origin.y - hp);
        DrawPageHeaderFooter(pDC, nPage, bFit, 100, bRotated);
    }
    // Needed for DCs that PrintPage does not save; otherwise the shift would carry over to the
    // next drawing.
    pDC->SetWindowOrg(origin);
}

// Paints a cell's background and describes it for the elements drawn later. The result points to
// static data that the next call overwrites, so the caller must copy both the context and the form
// behind it. Null means that the page is missing or has no size.
const BackdropContext* CDiagramView::PrepareNupCell(CDC* pDC, const RECT& rcCell, int nPage, int dpiX, int dpiY,
                                                    DWORD dwFlags)
{
    static PageBackgroundData s_form;
    static BackdropContext s_context;
    COlvoPage* pPage = GetDocument() != nullptr ? GetDocument()->GetPage(nPage) : nullptr;
    const FormData* pForm = FormOf(GetDocument(), nPage);
    if (pDC == nullptr || pPage == nullptr || pForm == nullptr || pForm->Width <= 0 || pForm->Height <= 0)
        return nullptr;
    s_form = CPageDrawing::BackgroundOf(*pPage);
    const int sx = MulDiv(m_nAreaWidth, 100, pForm->Width), sy = MulDiv(m_nAreaHeight, 100, pForm->Height);
    // The same formula as for the elements in PrintNupSheet; the two must stay alike, or
    // background and elements would differ in scale.
    const int nPercent = std::min(MulDiv(sx, dpiX, 86), MulDiv(sy, dpiY, 86));
    // Monochrome only skips the painting; the context is returned all the same.
    if ((dwFlags & DrawFlag::ModeMask) != DrawModeMonochrome && s_form.GetKind() != PageBackgroundNone)
        DrawPrintBackground(pDC, rcCell, s_form, nPercent, dwFlags);
    const CPoint org = pDC->GetWindowOrg();
    s_context = BackdropContext{org.x, org.y, &s_form, rcCell, nPercent};
    return &s_context;
}

// Fills one sheet in layers: the sheet's header and footer, then separators and cell backgrounds,
// then memo rules, and last the page elements. The backgrounds must be down before the elements,
// so what each page needs from them is kept in maps until its elements are drawn.
void CDiagramView::PrintNupSheet(CDC* pDC, CPrintInfo* pInfo, DWORD dwFlags, int nLastPage)
{
    COlvoDoc* pDoc = GetDocument();
    const PrintSettings& ps = m_printSettings;
    const bool bPreview = pInfo->m_bPreview != FALSE;
    const int dpiX = pDC->GetDeviceCaps(LOGPIXELSX), dpiY = pDC->GetDeviceCaps(LOGPIXELSY);
    const int sheetW = m_nPrintableWidth * dpiX / 254, sheetH = m_nPrintableHeight * dpiY / 254;
    const int cellW = m_nAreaWidth * dpiX / 254, cellH = m_nAreaHeight * dpiY / 254;
    const int columns = std::max(ps.columns, 1), rows = std::max(ps.rows, 1);
    const bool bMemo = ps.Memo != 0;
    const bool bOneCell = columns * rows == 1;

    // The line width grows with resolution, 7 pixels at 600 dpi, and never falls below one.
    CPen pen(PS_SOLID, std::max(MulDiv(std::min(dpiX, dpiY), 1, 86), 1), RGB(0, 0, 0));
    CPen* pOldPen = pDC->SelectObject(&pen);
    CBrush* pOldBrush = static_cast<CBrush*>(pDC->SelectStockObject(BLACK_BRUSH));

    const int hfZoom =
        m_nPrintableHeight > 0 && m_nPrintableWidth > 0
            ? std::min(MulDiv(m_nAreaWidth, 100, m_nPrintableHeight), MulDiv(m_nAreaHeight, 100, m_nPrintableWidth))
            : 100;

    // The sheet's own header and footer, numbered by sheets.
    int k = columns * rows;
    // With memo columns half the cells hold pages: 2 columns by 3 rows give 3 pages a sheet. A
    // single cell is not halved.
    if (bMemo && !bOneCell)
        k /= 2;
    k = std::max(k, 1);
    // Both divisions round up. With 3 pages a sheet, page 4 is on sheet (4 + 3 - 1) / 3 = 2, and 7
    // pages need 3 sheets. This must come before the page loop below, which advances m_nCurPage.
    const unsigned nSheet = (pInfo->m_nCurPage + static_cast<unsigned>(k) - 1) / static_cast<unsigned>(k);
    const unsigned nSheets =
        (static_cast<unsigned>(k) + static_cast<unsigned>(std::max(nLastPage, 0)) - 1) / static_cast<unsigned>(k);
    if (const PrintHeaderPainter& paint = GetPrintHeaderPainter())
    {
        UINT nOld = pDC->SetTextAlign(TA_BOTTOM);
        paint(pDC, pDoc, ps.sheetHeader, ps.sheetPageType, static_cast<int>(nSheet), static_cast<int>(nSheets), sheetW,
              sheetH, 0, 0, 100, false);
        pDC->SetTextAlign(TA_TOP);
        paint(pDC, pDoc, ps.sheetFooter, ps.sheetPageType, static_cast<int>(nSheet), static_cast<int>(nSheets), sheetW,
              sheetH, 0, sheetH, 100, false);
        pDC->SetTextAlign(nOld);
    }

    // The gap is 2 mm, or 47 pixels at 600 dpi. A shadow doubles it, since it reaches 2 mm beyond
    // its cell; a partition has none, so that neighbouring frames touch.
    int gapX = 20 * dpiX / 254, gapY = 20 * dpiY / 254;
    if (ps.Separator == NUP_SEPARATOR_SHADOW)
        gapX *= 2, gapY *= 2;
    else if (ps.Separator == NUP_SEPARATOR_PARTITION)
        gapX = gapY = 0;

    // The page cells in order: rows, left to right; memo columns between.
    std::vector<CPoint> cells;
    const int step = bMemo && !bOneCell ? 2 : 1;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; c += step)
            cells.emplace_back(c * (cellW + gapX), r * (cellH + gapY));
    // Taken once here, so that the page of a cell stays fixed while m_nCurPage moves on in the
    // page loop.
    const int nFirst = static_cast<int>(pInfo->m_nCurPage) - 1;
    auto pageOfCell = [&](size_t i) { return nFirst + static_cast<int>(i); };
    std::map<int, BackdropContext> backdrops;
    std::map<int, PageBackgroundData> forms;

    auto storeBackdrop = [&](const CRect& rc, int nPage) {
        if (const BackdropContext* p = PrepareNupCell(pDC, rc, nPage, dpiX, dpiY, dwFlags))
        {
            // Both structures are copied because PrepareNupCell reuses its static ones for the
            // next cell. The copy's form pointer still aims at the static one until the page loop
            // redirects it.
            forms[nPage] = *p->pForm;
            BackdropContext copy = *p;
            backdrops[nPage] = copy;
        }
    };
    const bool bMono = (dwFlags & DrawFlag::ModeMask) == DrawModeMonochrome;
    switch (ps.Separator)
    {
    case NUP_SEPARATOR_SHADOW: {
        const int s = std::max(20 * dpiX / 254, 1), t = std::max(20 * dpiY / 254, 1);
        pDC->SelectStockObject(NULL_PEN);
        for (size_t i = 0; i < cells.size(); ++i)
        {
            const CPoint at = cells[i];
            for (int j = 0; j < s; ++j)
            {
                // Each step draws a rectangle one pixel further in and a little darker. At 600 dpi
                // s is 47 and a step is 5, so the grey runs from 250 at the rim to 20.
                const int grey = std::max(255 - (j + 1) * (255 / s), 0);
                CBrush shade(RGB(grey, grey, grey));
                CBrush* pOld = pDC->SelectObject(&shade);
                pDC->RoundRect(at.x + s + j, at.y + t + j, at.x + s + cellW - j, at.y + t + cellH - j, s, t);
                // The shade must leave the DC before it is destroyed at the end of this pass.
                pDC->SelectObject(pOld);
            }
        }
        // The shadows were drawn without outlines. The pen returns for the memo rules, and the
        // fall-through lays the white framed cells over the shadows.
        pDC->SelectObject(&pen);
        [[fallthrough]];
    }
    case NUP_SEPARATOR_PARTITION:
    case NUP_SEPARATOR_FRAME:
        for (size_t i = 0; i < cells.size(); ++i)
        {
            const CRect rc(cells[i].x, cells[i].y, cells[i].x + cellW, cells[i].y + cellH);
            pDC->FillSolidRect(&rc, RGB(255, 255, 255));
            // Cells after the last page still get their white area and frame, but no background.
            if (pageOfCell(i) < nLastPage)
                storeBackdrop(rc, pageOfCell(i));
            CBrush black(RGB(0, 0, 0));
            pDC->FrameRect(&rc, &black);
        }
        break;
    case NUP_SEPARATOR_NONE:
    case NUP_SEPARATOR_BOUNDARY:
        // In monochrome no backdrop is stored for these separators, so the elements are later
        // drawn with a null one.
        if (!bMono)
            for (size_t i = 0; i < cells.size() && pageOfCell(i) < nLastPage; ++i)
                storeBackdrop(CRect(cells[i].x, cells[i].y, cells[i].x + cellW, cells[i].y + cellH), pageOfCell(i));
        if (ps.Separator == NUP_SEPARATOR_BOUNDARY)
        {
            // Here one page shares the sheet with one memo area, so a single line halves the
            // sheet: across it when the cell is wider than high, otherwise down it.
            if (bMemo && ps.Layout == NUP_LAYOUT_2)
            {
                if (cellH < cellW)
                {
                    pDC->MoveTo(0, sheetH / 2);
                    pDC->LineTo(sheetW, sheetH / 2);
                }
                else
                {
                    pDC->MoveTo(sheetW / 2, 0);
                    pDC->LineTo(sheetW / 2, sheetH);
                }
            }
            else
            {
                for (int c = 0; c + 1 < columns; ++c)
                {
                    // The line runs through the middle of the gap: with cells of 2000 and a gap of
                    // 47, at 2023 and then 4070.
                    const int x = cellW + gapX / 2 + c * (cellW + gapX);
                    pDC->MoveTo(x, 0);
                    pDC->LineTo(x, rows * (cellH + gapY) - gapY);
                }
                // With memo columns the row lines end in the gap after the first column, leaving
                // the memo area to its own rules.
                const int right = bMemo ? cellW + gapX / 2 : columns * (cellW + gapX) - gapX;
                for (int r = 0; r + 1 < rows; ++r)
                {
                    const int y = cellH + gapY / 2 + r * (cellH + gapY);
                    pDC->MoveTo(0, y);
                    pDC->LineTo(right, y);
                }
            }
        }
        break;
    default:
        break;
    }

    if (bMemo)
    {
        TEXTMETRIC tm{};
        pDC->GetTextMetrics(&tm);
        // The DC's default font measures as on the screen here; a
        // printer's own default font is that size on paper.
        const int spacing = std::max(2 * MulDiv(tm.tmHeight, dpiY, 96), 2);
        auto rule = [&](int left, int right, int top) {
            // Rules are laid from the cell's bottom upwards, and stop when half a spacing or less
            // is left. A cell 1000 high with spacing 200 gets five, the top one 200 below the
            // cell's top.
            for (int y = top + cellH, rest = cellH; rest > spacing / 2; y -= spacing, rest -= spacing)
            {
                pDC->MoveTo(left, y);
                pDC->LineTo(right, y);
            }
        };
        if (ps.Layout == NUP_LAYOUT_2)
        {
            // The memo area takes the other half of the sheet: below a wide cell, or to the right
            // of a tall one, with 2 mm between.
            if (cellH < cellW)
                rule(0, sheetW, cellH + 20 * dpiY / 254);
            else
                rule(sheetW / 2 + 20 * dpiX / 254, sheetW, 0);
        }
        else
        {
            // A partition leaves no gap, so the rules are moved in 2 mm to keep clear of the
            // frame.
            const int inset = gapX == 0 ? 20 * dpiX / 254 : 0;
            const int left = cellW + gapX + inset;
            // With three rows the rules run on to the sheet's edge; otherwise they end where the
            // second column ends.
            const int right = rows == 3 ? sheetW - inset : 2 * cellW + gapX;
            for (int r = 0; r < rows; ++r)
                rule(left, right, r * (cellH + gapY));
        }
    }

    const CPoint origin = pDC->GetWindowOrg();
    for (size_t i = 0; i < cells.size(); ++i)
    {
        const int nPage = pageOfCell(i);
        if (nPage >= nLastPage || IsPrintCancelledNow(pDC))
            break;
        // Counted before the size checks, so a page that cannot be drawn still uses up its cell
        // and is not tried again on the next sheet.
        ++pInfo->m_nCurPage;
        COlvoPage* pPage = pDoc->GetPage(nPage);
        const FormData* pForm = FormOf(pDoc, nPage);
        if (pPage == nullptr || pForm == nullptr || pForm->Width <= 0 || pForm->Height <= 0)
            continue;
        const int sx = MulDiv(m_nAreaWidth, 100, pForm->Width), sy = MulDiv(m_nAreaHeight, 100, pForm->Height);
        const int scale = std::min(sx, sy);
        if (scale <= 0)
            continue;
        const int pageW = ToPixels(pForm->Width, dpiX, scale), pageH = ToPixels(pForm->Height, dpiY, scale);
        const int mL = ToPixels(pForm->Margin.left, dpiX, scale), mT = ToPixels(pForm->Margin.top, dpiY, scale);
        // Centres the page in its cell and adds the margin: a page 1800 wide in a cell of 2000
        // starts 100 pixels in, and its elements mL further.
        const int x0 = cells[i].x + mL + (cellW - pageW) / 2, y0 = cells[i].y + mT + (cellH - pageH) / 2;
        const BackdropContext* pBackdrop = nullptr;
        auto it = backdrops.find(nPage);
        if (it != backdrops.end())
        {
            // The stored offset was the DC's origin when the background was painted; the elements
            // need the place of their own corner. The form pointer now aims at the kept copy.
            it->second.x = x0;
            it->second.y = y0;
            it->second.pForm = &forms[nPage];
            pBackdrop = &it->second;
        }
        // Saved for each cell, because clip regions only shrink when intersected: without the
        // restore the next cell would be clipped away.
        const int nSaved = pDC->SaveDC();
        pDC->SetWindowOrg(origin.x - x0, origin.y - y0);
        // The origin already lies at the margin corner, so the page's own edges are at -mL and
        // -mT.
        pDC->IntersectClipRect(-mL, -mT, pageW - mL, pageH - mT);
        const int nPercent = std::min(MulDiv(sx, dpiX, 86), MulDiv(sy, dpiY, 86));
        DrawPrintElements(pDC, *pPage, nPercent, dwFlags, pBackdrop);
        if (it != backdrops.end())
            backdrops.erase(it);
        if (ps.PrintHeaderFooter != 0)
        {
            CalcPageNumbers(nPage, bPreview);
            DrawPageHeaderFooter(pDC, nPage, true, hfZoom, false);
        }
        pDC->RestoreDC(nSaved);
    }
    // Leaves the number of the last page handled, for a print loop that adds one itself: four
    // pages from page 1 raise it to 5, and 4 remains.
    --pInfo->m_nCurPage;
    pDC->SetWindowOrg(origin);
    // The pen is local and must not be selected any more when it is destroyed.
    pDC->SelectObject(pOldPen);
    pDC->SelectObject(pOldBrush);
}

// Spreads one enlarged page over as many sheets as it needs, row by row. The whole page is drawn
// again for each sheet with a shifted origin, and the device shows the part that falls on it.
void CDiagramView::PrintSplitPage(CDC* pDC, CPrintInfo* pInfo, DWORD dwFlags)
{
    COlvoDoc* pDoc = GetDocument();
    const int nPage = static_cast<int>(pInfo->m_nCurPage) - 1;
    CalcPageNumbers(nPage, pInfo->m_bPreview != FALSE);
    COlvoPage* pPage = pDoc->GetPage(nPage);
    const FormData* pForm = FormOf(pDoc, nPage);
    if (pPage == nullptr || pForm == nullptr || pForm->Width <= 0 || pForm->Height <= 0)
        return;
    const int P = m_nEffectivePercent;
    const int dpiX = pDC->GetDeviceCaps(LOGPIXELSX), dpiY = pDC->GetDeviceCaps(LOGPIXELSY);
    const int pageW = ToPixels(pForm->Width, dpiX, P), pageH = ToPixels(pForm->Height, dpiY, P);
    const int mL = ToPixels(pForm->Margin.left, dpiX, P), mT = ToPixels(pForm->Margin.top, dpiY, P);
    const int mR = ToPixels(pForm->Margin.right, dpiX, P), mB = ToPixels(pForm->Margin.bottom, dpiY, P);
    const int hp = ToPixels(pForm->HedaerPos, dpiY, P);
    const int nSavedPercent = m_nEffectivePercent;
    // The area is measured at 100 percent and enlarged by P afterwards. The member is put back at
    // once, since it is shared view state and the measuring reads it.
    m_nEffectivePercent = 100;
    CSize extent = GetHeaderFooterArea(pDC, nPage, false, false, false);
    m_nEffectivePercent = nSavedPercent;
    extent.cx = extent.cx * P / 100;
    extent.cy = extent.cy * P / 100;
    const int nPercent = MulDiv(P, dpiX, 86);
    // Coordinates start at the margin corner, so the page's left and top margins lie at negative
    // positions.
    const RECT rcContent{-mL, -mT, pageW - mR, pageH - mB};
    // The sheet size is the step of both loops; at least 1 keeps them advancing if the device
    // reports zero.
    const int horz = std::max(pDC->GetDeviceCaps(HORZRES), 1), vert = std::max(pDC->GetDeviceCaps(VERTRES), 1);
    const PageBackgroundData bg = CPageDrawing::BackgroundOf(*pPage);
    const bool bBackground = (dwFlags & DrawFlag::ModeMask) != DrawModeMonochrome && bg.GetKind() != PageBackgroundNone;
    const BackdropContext backdrop{0, 0, &bg, rcContent, nPercent};
    const CPoint origin = pDC->GetWindowOrg();
    int nSheets = 0;
    for (int y = 0;; y += vert)
    {
        for (int x = 0;; x += horz)
        {
            pDC->SetWindowOrg(origin.x + x, origin.y + y);
            if (bBackground)
                DrawPrintBackground(pDC, rcContent, bg, nPercent, dwFlags);
            DrawPrintElements(pDC, *pPage, nPercent, dwFlags, &backdrop);
            // The sheets start at the page's margin corner: the header goes
            // its distance below that top, the footer above the enlarged
            // page's bottom, so that both print on the sheets that hold them.
            pDC->SetWindowOrg(origin.x + x, origin.y + y - hp);
            DrawPageHeaderFooter(pDC, nPage, false, P, false);
            // The origin is restored before the sheet ends, so both early returns below leave the
            // DC as it was found.
            pDC->SetWindowOrg(origin);
            // An overhang of up to 10 pixels opens no further sheet. With sheets 4800 wide, an
            // extent of 4810 fits on one, while 9000 takes two.
            if (++nSheets >= kMaxSplitSheets || x + horz + 10 >= extent.cx)
                break;
            if (!NextDevicePage(pDC))
                return;
        }
        if (nSheets >= kMaxSplitSheets || y + vert + 10 >= extent.cy)
            break;
        // Starts the first sheet of the next row. The device page is changed only between sheets,
        // so the caller opens the first and closes the last.
        if (!NextDevicePage(pDC))
            return;
    }
}
