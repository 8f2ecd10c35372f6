// Printing of the diagram view: the setup of a job, the page area, the
// printer DC's origin and orientation, and the headers and footers of the
// pages. The sheets themselves are composed in DiagramViewPrintSheet.cpp.
#include "views/diagram/DiagramView.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/window/PrinterSettings.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/DcSelection.h"
#include "framework/gdi/PrintJob.h"
#include "framework/win/AppPrinter.h"
#include "framework/win/CmdUI.h"
#include "framework/win/PrintDialog.h"
#include "framework/win/PrintInfo.h"
#include "framework/win/PrinterCaps.h"
#include "model/element/OlvoObject.h"
#include "model/settings/ProgramSettings.h"
#include "ui/print/PrintCaution.h"
#include "ui/print/PrintDialogHook.h"
#include "ui/print/PrintPrinter.h"
#include "views/PageDrawing.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace
{

// Sets up print and preview jobs of the diagram view and gives the printer DC its origin,
// orientation and page area. OnPreparePrinting runs the dialog and settles the printer, range and
// copies, then OnBeginPrinting measures the paper and works out the space for one page. In a real
// job OnPrepareDC then leads to PreparePrintDC and OnPrint to PrintPage; previews go through the
// base class and the document. m_printSettings carries the choices between these steps, and the
// area members hold the page space in tenths of a millimetre. The slow-print question and the
// dialog hook are function statics, shared by all views.
CDiagramView::SlowPrintQuestion& SlowQuestion()
{
    static CDiagramView::SlowPrintQuestion question;
    return question;
}

CDiagramView::PrintHook& DialogHook()
{
    static CDiagramView::PrintHook hook = nullptr;
    return hook;
}

// Past this, printing translucent and shadowed elements takes long enough
// to ask first (area in tenths of a millimetre squared times dots per inch).
constexpr long long kSlowPrintLimit = 72000000;

const FormData* PrintFormOf(COlvoDoc* pDoc, int nPage)
{
    // nPage counts from zero, while CPrintInfo and the dialog's range count from one, so callers
    // subtract one from those. The form stays part of the document's page data and must not be
    // freed.
    const PageModeData* pMode = pDoc != nullptr ? pDoc->GetPageFormAt(nPage) : nullptr;
    return pMode != nullptr ? &pMode->Form : nullptr;
}

// Where the printable area starts on the sheet, in device pixels.
CPoint PrintingOffset(CDC* pDC)
{
    POINT pt{0, 0};
    // Escape returns zero when the driver does not support the call and a negative value on an
    // error. Both count as no offset.
    if (pDC->Escape(GETPRINTINGOFFSET, 0, nullptr, &pt) <= 0)
        pt = POINT{0, 0};
    return CPoint(pt);
}

bool IsEpsonPrintDevice()
{
    return IsEpsonPrinter(PrinterSetting{AfxGetAppDevMode(), AfxGetAppDevNames()});
}

// A header or footer line as printed: its codes expanded with the
// document's texts.
void PaintHeaderItem(CDC* pDC, COlvoDoc* pDoc, const HeaderFooterData& data, int nPageType, int nPage, int nTotal,
                     int nWidth, int nHeight, int x, int y, int nZoom, bool bVertical)
{
    PrintHeaderTexts texts;
    if (pDoc != nullptr)
    {
        for (int i = 0; i < pDoc->GetPageCount(); ++i)
        {
            const COlvoPage* pPage = pDoc->GetPage(i);
            // A missing page still adds an empty name, so that the position in the list stays
            // equal to the page's index.
            texts.PageNames.push_back(pPage != nullptr ? CString(pPage->GetName()) : CString());
        }
        texts.FullPath = pDoc->GetPathName();
        texts.CurrentPageTheme = pDoc->GetPageTheme();
        texts.Title = pDoc->GetTitle();
    }
    PrintHeaderItem item;
    // The text is a fixed array that may be filled to its last byte without a terminator, so the
    // length is bounded by the array.
    item.Text = CString(data.Text, static_cast<int>(strnlen(data.Text, sizeof data.Text)));
    item.Position = data.Position;
    item.Separator = (data.Separator & HeaderFooterData::SeparatorLine) != 0;
    item.FaceName = CString(data.FaceName, static_cast<int>(strnlen(data.FaceName, sizeof data.FaceName)));
    item.Size = data.Size;
    item.Bold = data.Bold != FALSE;
    item.Italic = data.Italic != FALSE;
    DrawPrintHeader(pDC, texts, item, nPageType, nPage, nTotal, nWidth, nHeight, x, y, nZoom, bVertical);
}

// The sheet of the DC in tenths of a millimetre, as it lies; the
// application printer's paper when the DC does not know its own.
CSize SheetOfDC(CDC* pDC)
{
    const int dpiX = pDC->GetDeviceCaps(LOGPIXELSX), dpiY = pDC->GetDeviceCaps(LOGPIXELSY);
    const int w = pDC->GetDeviceCaps(PHYSICALWIDTH), h = pDC->GetDeviceCaps(PHYSICALHEIGHT);
    // For example, 4961 by 7016 pixels at 600 dots per inch give 2100 by 2970, an A4 sheet
    // standing upright.
    if (dpiX > 0 && dpiY > 0 && w > 0 && h > 0)
        return CSize(MulDiv(w, 254, dpiX), MulDiv(h, 254, dpiY));
    CSize paper;
    if (LPDEVMODE pdm = LockPrinterSettings())
    {
        paper = PrintPaperSize(*pdm);
        UnlockPrinterSettings();
    }
    return paper;
}

} // namespace

PrintSettings CDiagramView::LoadedPrintSettings()
{
    PrintSettings settings;
    ClearPrintSettings(settings);
    return settings;
}

void CDiagramView::SetSlowPrintQuestion(SlowPrintQuestion question)
{
    // Applies to every diagram view from now on. While the question is empty, OnPreparePrinting
    // falls back to ConfirmSlowPrint.
    SlowQuestion() = std::move(question);
}

void CDiagramView::SetPrintDialogHook(PrintHook hook)
{
    DialogHook() = hook;
}

int CDiagramView::GetJobLastPage(const CPrintInfo* pInfo)
{
    if (pInfo == nullptr || !pInfo->m_pPD)
        return 1;
    const PRINTDLG& pd = pInfo->m_pPD->m_pd;
    // Keeps the last page within the job's range: with pages 1 to 5, a requested 9 becomes 5 and a
    // requested 0 becomes 1.
    return std::min(std::max<int>(pd.nToPage, pd.nMinPage), static_cast<int>(pd.nMaxPage));
}

bool CDiagramView::IsFitToPaper(const CPrintInfo* pInfo) const
{
    // The preview shows the print mode of 33045 and 33046.
    if (pInfo != nullptr && pInfo->m_bPreview)
        return m_bFitToPaper;
    return (m_printSettings.flags & PRINT_FIT) != 0;
}

bool CDiagramView::IsOnePagePerSheet(const CPrintInfo* pInfo) const
{
    if (pInfo != nullptr && pInfo->m_bPreview)
        return true;
    // Several pages on a sheet rule this out even though OnBeginPrinting sets PRINT_FIT for them.
    return IsFitToPaper(pInfo) && m_printSettings.nupEnabled == 0;
}

long long CDiagramView::SlowPrintArea() const
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return 0;
    // Sixty-four bits: a few large translucent elements at printer
    // resolution pass the range of an int.
    long long sum = 0;
    for (int i = 0; i < pDoc->GetPageCount(); ++i)
    {
        COlvoPage* pPage = pDoc->GetPage(i);
        int nWalk = 0;
        for (COlvoObject* p = pPage != nullptr ? pPage->GetFirstObject() : nullptr;
             p != nullptr && nWalk < CPageDrawing::MaxElementWalk; p = p->GetNext(), ++nWalk)
        {
            // Only visible elements with transparency or a shadow count towards the slow part of
            // the job.
            if (!p->IsVisible() || !(p->HasTransparency(true) || p->HasShadow(true)))
                continue;
            const CRect rc = p->GetRect(100, false, false, false, false);
            const long long w = std::max<LONG>(rc.Width(), 0), h = std::max<LONG>(rc.Height(), 0);
            // The factor 254 / 86 turns pixels at 100 percent into tenths of a millimetre: an
            // element of 860 by 430 becomes 2540 by 1270 and adds 3225800. At 600 dots per inch
            // that alone is far beyond kSlowPrintLimit.
            sum += (w * 254 / 86) * (h * 254 / 86);
        }
    }
    if (m_printSettings.nupEnabled != 0)
    {
        // Pages sharing a sheet are printed smaller: two columns and two rows quarter the area,
        // and memo space halves it again.
        sum /= std::max(1, m_printSettings.columns * m_printSettings.rows);
        if (m_printSettings.Memo != 0)
            sum /= 2;
    }
    return sum;
}

BOOL CDiagramView::OnPreparePrinting(CPrintInfo* pInfo)
{
    COlvoDoc* pDoc = GetDocument();
    if (pInfo == nullptr || pDoc == nullptr)
        return FALSE;
    BeginWaitCursor();
    // The destructor takes the wait cursor away on each of the returns below.
    struct WaitEnd
    {
        CDiagramView* pView;
        ~WaitEnd() { pView->EndWaitCursor(); }
    } waitEnd{this};

    const int nUsed = std::max(pDoc->GetLastUsedPage(), 1);
    int nCount = nUsed;
    if (pInfo->m_bPreview)
    {
        // A preview counts sheets, a print job counts pages: three pages needing 1, 3 and 2 sheets
        // give 6 for the preview and 3 for the job.
        nCount = 0;
        for (int i = 0; i < nUsed; ++i)
            nCount += pDoc->GetPrintSheetCount(i);
        nCount = std::max(nCount, 1);
    }
    PRINTDLG& pd = pInfo->m_pPD->m_pd;
    pInfo->SetMaxPage(static_cast<UINT>(nCount));
    pd.Flags |= PD_ENABLEPRINTHOOK;
    pd.Flags &= ~PD_USEDEVMODECOPIESANDCOLLATE;
    // The selection radio stands for the current page.
    if (nCount != 1)
        pd.Flags &= ~PD_NOSELECTION;
    pd.lpfnPrintHook = DialogHook() != nullptr ? DialogHook() : &PrintDialogHook;
    // The dialog hands this pointer to the hook, which can then write the user's choices straight
    // into the view's settings. They must therefore stay in place while the dialog is open.
    pd.lCustData = reinterpret_cast<LPARAM>(&m_printSettings);
    pd.nCopies = 1;

    PrintSettings& ps = m_printSettings;
    ps.document = pDoc;
    const FormData* pCurrentForm = PrintFormOf(pDoc, pDoc->GetCurrentPageIndex());
    ps.pageForm = pCurrentForm;
    // The flags are rebuilt for each job. Fitting to the paper is carried over only from a
    // requested preview that shows it.
    ps.flags = (GetDisplayMode() == 1 ? PRINT_MONOCHROME : 0) | (m_bPreviewRequested && m_bFitToPaper ? PRINT_FIT : 0);
    ps.copies = 1;
    ps.printPercent = 100;
    ps.rotated = 0;
    // Must be cleared before the dialog opens. Afterwards it is the only thing that tells an OK in
    // the hook from a cancelled dialog, as DoPreparePrinting returns FALSE for both.
    ps.accepted = 0;

    const FormData* pFirst = PrintFormOf(pDoc, 0);
    if (pFirst != nullptr)
        SetPrinterOrientation(pFirst->Portrait ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE);

    if (!DoPreparePrinting(pInfo))
    {
        // The handle is taken over here and has to be freed on both paths, whether cancelled or
        // accepted.
        HGLOBAL hDevMode = TakePrintDialogDevMode();
        if (ps.accepted == 0)
        {
            if (hDevMode != nullptr)
                GlobalFree(hDevMode);
            return FALSE;
        }
        // The hook's OK closed the dialog: its choices become the job's,
        // prepared again without a dialog.
        if (ps.printerIndex >= 0)
            ApplyPrinterSettingSilently(ps.printerIndex);
        if (hDevMode != nullptr)
        {
            const auto* pFrom = static_cast<const DEVMODE*>(GlobalLock(hDevMode));
            if (LPDEVMODE pTo = LockPrinterSettings())
            {
                // A block too small to hold a DEVMODE is not read, and the printer's settings then
                // stay as they are.
                if (pFrom != nullptr && GlobalSize(hDevMode) >= sizeof(DEVMODE))
                    *pTo = *pFrom;
                UnlockPrinterSettings();
            }
            GlobalUnlock(hDevMode);
            GlobalFree(hDevMode);
        }
        SetPrinterPaper(static_cast<short>(ps.paperSize), static_cast<short>(ps.paperSource),
                        static_cast<short>(ps.paperOrientation));
        // The dialog fields are 16 bits wide. Without the limit 70000 would wrap round to 4464;
        // with it, it becomes 65535.
        auto page = [](int n) { return static_cast<WORD>(std::clamp(n, 0, 0xFFFF)); };
        pd.Flags |= static_cast<DWORD>(ps.rangeFlags);
        // Minimum and maximum are put in order, so a range entered as 7 to 3 still gives 3 and 7.
        pd.nMinPage = page(std::min(ps.fromPage, ps.toPage));
        pd.nMaxPage = page(std::max(ps.fromPage, ps.toPage));
        pd.nFromPage = page(ps.fromPage);
        pd.nToPage = page(ps.toPage);
        pd.nCopies = page(ps.copies);
        if (LPDEVMODE pdm = LockPrinterSettings())
        {
            // Copies must be made in one place only. If the driver cannot make them, or they are
            // to be collated, it prints each sheet once and the count stays in pd.nCopies.
            // Otherwise the driver gets the count and the flag says so.
            if ((pdm->dmFields & DM_COPIES) == 0 || (ps.rangeFlags & PRINT_RANGE_COLLATE) != 0)
                pdm->dmCopies = 1;
            else
            {
                pdm->dmCopies = static_cast<short>(std::clamp<int>(pd.nCopies, 1, SHRT_MAX));
                pd.Flags |= PD_USEDEVMODECOPIESANDCOLLATE;
            }
            // A job of one page can have its orientation fixed before it starts. In longer jobs
            // PreparePrintDC turns the DC whenever a page differs from the sheet.
            if (IsOnePagePerSheet(pInfo) && ps.fromPage == ps.toPage)
                if (const FormData* pOnly = PrintFormOf(pDoc, ps.fromPage - 1))
                    pdm->dmOrientation = pOnly->Portrait ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
            UnlockPrinterSettings();
        }
        const BOOL bDirect = pInfo->m_bDirect;
        // A direct job is prepared without showing the dialog, which the user has already
        // answered. The old value is put back before the result is looked at, so a failure does
        // not leave the flag changed.
        pInfo->m_bDirect = TRUE;
        const BOOL bPrepared = DoPreparePrinting(pInfo);
        pInfo->m_bDirect = bDirect;
        if (!bPrepared)
            return FALSE;
        WritePackedPrint(ps);
    }

    ProgramSettings& program = GetProgramSettings();
    if (program.PrintWarring != 0)
    {
        // Stays zero when the settings cannot be locked, and the product below is then zero, so no
        // question is asked.
        long long nResolution = 0;
        if (LPDEVMODE pdm = LockPrinterSettings())
        {
            nResolution = pdm->dmYResolution;
            UnlockPrinterSettings();
        }
        if (SlowPrintArea() * nResolution > kSlowPrintLimit)
        {
            BOOL bDontShow = FALSE;
            const BOOL bGoOn = SlowQuestion() ? SlowQuestion()(this, &bDontShow) : ConfirmSlowPrint(this, &bDontShow);
            // Stored before the answer is looked at, so ticking the box counts even if the user
            // then calls the job off.
            if (bDontShow)
                program.PrintWarring = 0;
            if (!bGoOn)
                return FALSE;
        }
    }
    return TRUE;
}

void CDiagramView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    COlvoView::OnBeginPrinting(pDC, pInfo);
    // A painter that is already set is kept.
    if (!GetPrintHeaderPainter())
        SetPrintHeaderPainter(&PaintHeaderItem);
    if (pDC == nullptr || pInfo == nullptr)
        return;
    COlvoDoc* pDoc = GetDocument();
    const int dpiX = std::max(pDC->GetDeviceCaps(LOGPIXELSX), 1), dpiY = std::max(pDC->GetDeviceCaps(LOGPIXELSY), 1);
    if (pInfo->m_bPreview)
    {
        m_nPrintableWidth = pDC->GetDeviceCaps(HORZSIZE);
        m_nPrintableHeight = pDC->GetDeviceCaps(VERTSIZE);
        m_nAreaWidth = MulDiv(pDC->GetDeviceCaps(PHYSICALWIDTH), 254, dpiX);
        m_nAreaHeight = MulDiv(pDC->GetDeviceCaps(PHYSICALHEIGHT), 254, dpiY);
        // The preview opens at the current page's first sheet.
        int nSheet = 1;
        if (pDoc != nullptr)
            for (int i = 0; i < pDoc->GetCurrentPageIndex(); ++i)
                nSheet += pDoc->GetPrintSheetCount(i);
        pInfo->m_nCurPage = static_cast<UINT>(nSheet);
        m_nEffectivePercent = 100;
        // The paper the print modes compare the page's with.
        m_szPrinterPaper = CSize(m_nAreaWidth, m_nAreaHeight);
        return;
    }
    UpdateWindow();
    const CSize sheet = SheetOfDC(pDC);
    m_nAreaWidth = m_nPrintableWidth = sheet.cx;
    m_nAreaHeight = m_nPrintableHeight = sheet.cy;
    m_nEffectivePercent = m_printSettings.printPercent > 0 ? m_printSettings.printPercent : 100;
    const PrintSettings& ps = m_printSettings;
    if (ps.nupEnabled == 0)
        return;
    // The margins are in millimetres and the sheet in tenths: a width of 2100 with 10 left and 10
    // right leaves 1900.
    int w = sheet.cx - 10 * (ps.MarginLeft + ps.MarginRight);
    int h = sheet.cy - 10 * (ps.MarginTop + ps.MarginBottom);
    // The printable size is kept before memo space and gaps are taken off. From here on w and h
    // shrink to what the pages themselves get.
    m_nPrintableWidth = w;
    m_nPrintableHeight = h;
    // Pages sharing a sheet have to be scaled into their cells, so from here on IsFitToPaper
    // answers true for this job.
    m_printSettings.flags |= PRINT_FIT;
    if (ps.Memo != 0 && ps.Layout == NUP_LAYOUT_2)
    {
        // Memo space takes half of the longer side.
        if (w > h)
            w /= 2;
        else
            h /= 2;
    }
    const int columns = std::max(ps.columns, 1), rows = std::max(ps.rows, 1);
    switch (ps.Separator)
    {
    case NUP_SEPARATOR_NONE:
    case NUP_SEPARATOR_BOUNDARY:
    case NUP_SEPARATOR_FRAME:
        // Takes 2 millimetres off for each gap between neighbours. With a width of 1900 and two
        // columns, 1880 remain and a page gets 940. The shadow style takes 50 instead, which
        // leaves 925.
        w -= 20 * (columns - 1);
        h -= 20 * (rows - 1);
        break;
    case NUP_SEPARATOR_SHADOW:
        w -= 40 * columns - 30;
        h -= 40 * rows - 30;
        break;
    default:
        break;
    }
    if (rows != 3)
    {
        m_nAreaWidth = w / columns;
        m_nAreaHeight = h / rows;
        return;
    }
    // With three rows a page gets a third of the width and of the height, whatever the number of
    // columns. A width of 1900 and a height of 2700 give 633 by 900. Rotated, the height becomes
    // 633 and the width 900 * 900 / 633, which is 1280, so the proportions are kept.
    const int H = h * 1000;
    const int w3 = H != 0 ? MulDiv(w, H / 3, H) : 0;
    const int h3 = H != 0 ? MulDiv(h, H / 3, H) : 0;
    if (ps.rotated != 0)
    {
        m_nAreaWidth = w3 != 0 ? MulDiv(h3, h3, w3) : 0;
        m_nAreaHeight = w3;
    }
    else
    {
        m_nAreaWidth = w3;
        m_nAreaHeight = h3;
    }
}

void CDiagramView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    if (pInfo != nullptr && !pInfo->m_bPreview)
    {
        // A real job sets its own origin and leaves the base class out.
        PreparePrintDC(pDC, pInfo);
        return;
    }
    COlvoView::OnPrepareDC(pDC, pInfo);
    // A preview sheet is prepared by the view of its page's mode, diagram
    // pages back here.
    if (pInfo != nullptr && GetDocument() != nullptr)
        GetDocument()->PreparePrintPage(pDC, pInfo);
}

void CDiagramView::PreparePrintSheet(CDC* pDC, CPrintInfo* pInfo)
{
    PreparePrintDC(pDC, pInfo);
}

void CDiagramView::PrintSheet(CDC* pDC, CPrintInfo* pInfo)
{
    PrintPage(pDC, pInfo);
}

void CDiagramView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    if (pInfo != nullptr && pInfo->m_bPreview)
        COlvoView::OnPrint(pDC, pInfo);
    else
        PrintPage(pDC, pInfo);
}

void CDiagramView::OnEndPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    if (pDC != nullptr && pInfo != nullptr && !pInfo->m_bPreview && IsPreview())
    {
        // Printed from the preview: the preview's page area again.
        const int dpiX = std::max(pDC->GetDeviceCaps(LOGPIXELSX), 1);
        const int dpiY = std::max(pDC->GetDeviceCaps(LOGPIXELSY), 1);
        m_nPrintableWidth = pDC->GetDeviceCaps(HORZSIZE);
        m_nPrintableHeight = pDC->GetDeviceCaps(VERTSIZE);
        m_nAreaWidth = MulDiv(pDC->GetDeviceCaps(PHYSICALWIDTH), 254, dpiX);
        m_nAreaHeight = MulDiv(pDC->GetDeviceCaps(PHYSICALHEIGHT), 254, dpiY);
        m_nEffectivePercent = 100;
    }
    // Only the end of the preview itself withdraws the request. A job printed from within the
    // preview leaves it standing.
    if (pInfo != nullptr && pInfo->m_bPreview)
        m_bPreviewRequested = false;
    COlvoView::OnEndPrinting(pDC, pInfo);
}

UINT CDiagramView::CurrentPageSheet() const
{
    UINT nSheet = 1;
    // Adds up the sheets of the pages before the current one: with 1, 3 and 2 sheets and the third
    // page current, the result is 5.
    if (COlvoDoc* pDoc = GetDocument())
        for (int i = 0; i < pDoc->GetCurrentPageIndex(); ++i)
            nSheet += static_cast<UINT>(pDoc->GetPrintSheetCount(i));
    return nSheet;
}

bool CDiagramView::ShowPrintPreview(UINT nSheet)
{
    // Set before the preview starts, because OnPreparePrinting reads it to choose the fit flag. A
    // failed start takes it back, and a successful one leaves it to OnEndPrinting.
    m_bPreviewRequested = true;
    if (DoPrintPreview(nSheet))
        return true;
    m_bPreviewRequested = false;
    return false;
}

void CDiagramView::OnFilePrintPreviewDiagram()
{
    // A second time the command closes the preview.
    if (IsPreview())
    {
        OnFilePrintPreview();
        return;
    }
    m_bFitToPaper = true;
    // The preview opens at the current page's first sheet.
    ShowPrintPreview(CurrentPageSheet());
}

BOOL CDiagramView::ResetPrinterOrientation(CDC* pDC, short nOrientation)
{
    LPDEVMODE pdm = LockPrinterSettings();
    DEVMODE dm{};
    if (pdm != nullptr)
    {
        // A copy is changed, so the application's own printer settings keep their orientation.
        dm = *pdm;
        UnlockPrinterSettings();
    }
    // Only the orientation is marked: the sheet keeps its paper.
    dm.dmFields = DM_ORIENTATION;
    dm.dmOrientation = nOrientation;
    return AfxResetPrinterDC(pDC, &dm);
}

BOOL CDiagramView::NextDevicePage(CDC* pDC)
{
    // Ends the current device page and opens the next one within the same job. The abort check
    // sits between the two, so a cancelled job does not open another page. On FALSE the caller has
    // to stop drawing.
    if (pDC == nullptr || ::EndPage(pDC) == SP_ERROR)
        return FALSE;
    if (!PrintAbortProc(pDC, 0))
        return FALSE;
    return ::StartPage(pDC) != SP_ERROR ? TRUE : FALSE;
}

void CDiagramView::PreparePrintDC(CDC* pDC, CPrintInfo* pInfo)
{
    if (pDC == nullptr || pInfo == nullptr)
        return;
    CPoint origin = PrintingOffset(pDC);
    // These fixed corrections apply only when the driver reports no horizontal offset, and the
    // last one is left out for previews.
    if (IsEpsonPrintDevice() && origin.x == 0)
    {
        if (origin.y != 0)
            origin = CPoint(-6, origin.y - 6);
        else if (!pInfo->m_bPreview)
            origin = CPoint(6, -71);
    }
    if (IsOnePagePerSheet(pInfo))
    {
        const FormData* pForm = PrintFormOf(GetDocument(), static_cast<int>(pInfo->m_nCurPage) - 1);
        const bool bSheetPortrait = pDC->GetDeviceCaps(PHYSICALWIDTH) <= pDC->GetDeviceCaps(PHYSICALHEIGHT);
        // A page without a form counts as matching, so the sheet is not turned for it.
        const bool bDiffers = pForm != nullptr && (pForm->Portrait != FALSE) != bSheetPortrait;
        if (bDiffers)
        {
            ResetPrinterOrientation(pDC, pForm->Portrait ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE);
            // The unprintable border changes when the sheet is turned, so the offset read earlier
            // no longer holds. The area is measured again below for the same reason.
            origin = PrintingOffset(pDC);
        }
        else if (!pInfo->m_bPreview)
        {
            // The sheet already lies the right way, so the area measured earlier still holds and
            // only the origin is set.
            pDC->SetWindowOrg(origin);
            return;
        }
        const CSize sheet = SheetOfDC(pDC);
        m_nAreaWidth = sheet.cx;
        m_nAreaHeight = sheet.cy;
    }
    else
    {
        // Moving the window origin back shifts the drawing inwards by the margin: 10 millimetres
        // at 600 dots per inch are 236 pixels.
        origin.x -= m_printSettings.MarginLeft * 10 * pDC->GetDeviceCaps(LOGPIXELSX) / 254;
        origin.y -= m_printSettings.MarginTop * 10 * pDC->GetDeviceCaps(LOGPIXELSY) / 254;
    }
    // With the offset as window origin, coordinates count from the edge of the paper: at an offset
    // of 118, logical 118 falls on the first printable pixel.
    pDC->SetWindowOrg(origin);
}

CSize CDiagramView::GetHeaderFooterArea(CDC* pDC, int nPage, bool bFit, bool bRotated, bool bMargins)
{
    const FormData* pForm = PrintFormOf(GetDocument(), nPage);
    if (pDC == nullptr || pForm == nullptr || pForm->Width <= 0 || pForm->Height <= 0)
        return CSize(0, 0);
    int scale = 100;
    // The smaller ratio lets the whole page fit: a form of 2100 by 2970 on an area of 1050 by 2000
    // gives 50 and 67, so 50 is used.
    if (bFit)
        scale = std::min(MulDiv(m_nAreaWidth, 100, pForm->Width), MulDiv(m_nAreaHeight, 100, pForm->Height));
    const int dpiX = pDC->GetDeviceCaps(LOGPIXELSX), dpiY = pDC->GetDeviceCaps(LOGPIXELSY);
    auto px = [scale](LONG v, int dpi) {
        // Multiplied in 64 bits and cut to whole pixels before scaling: 2100 at 600 dots per inch
        // gives 4960, and 2480 at 50 percent.
        return static_cast<int>(static_cast<long long>(v) * dpi / 254) * scale / 100;
    };
    const int W = px(pForm->Width, dpiX), L = px(pForm->Height, dpiY);
    if (!bMargins)
    {
        const CPoint offset = PrintingOffset(pDC);
        // The offset is taken off twice, which treats the unprintable border as equally wide on
        // the opposite side.
        return CSize(W - 2 * offset.x, L - 2 * offset.y);
    }
    const int mL = px(pForm->Margin.left, dpiX), mR = px(pForm->Margin.right, dpiX);
    const int mB = px(pForm->Margin.bottom, dpiY);
    const int hp = px(pForm->HedaerPos, dpiY), fp = px(pForm->FooterPos, dpiY);
    // Rotated, the header and footer distances come off the width, and the bottom and right
    // margins off the height.
    CSize area = bRotated ? CSize(W - fp - hp, L - mB - mR) : CSize(W - mL - mR, L - fp - hp);
    // The print percentage counts only for pages that are not fitted, because a fitted page
    // already has its scale from the area.
    if (!bFit)
    {
        area.cx = area.cx * m_nEffectivePercent / 100;
        area.cy = area.cy * m_nEffectivePercent / 100;
    }
    return area;
}

void CDiagramView::DrawPageHeaderFooter(CDC* pDC, int nPage, bool bFit, int nPercent, bool bRotated)
{
    // The area always leaves out the margins here. nPercent has no part in it and is only passed
    // on to the drawing.
    const CSize area = GetHeaderFooterArea(pDC, nPage, bFit, bRotated, true);
    DrawHeaderFooter(pDC, area.cx, area.cy, nPage, nPercent, bRotated, 0);
}
