// CView's print protocol: preparing a job with the print dialog, the job's
// page loop on the printer's device context, and the print preview.
#include "framework/core/CodePage.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/PrintJob.h"
#include "framework/win/AppPrinter.h"
#include "framework/win/CommandIds.h"
#include "framework/win/Document.h"
#include "framework/win/FileDialog.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/PrintDialog.h"
#include "framework/win/PrintInfo.h"
#include "framework/win/PrintPreview.h"
#include "framework/win/PrintStatus.h"
#include "framework/win/PrinterCaps.h"
#include "framework/win/View.h"
#include "framework/win/WinApp.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include <algorithm>
#include <cstring>

namespace
{

// Gives the caller a block of its own to free, or null when the source is null or empty. GHND
// zeroes the memory, so a block whose source could not be locked comes back filled with zeros.
HGLOBAL CopyBlock(HGLOBAL hSource)
{
    const SIZE_T size = hSource != nullptr ? GlobalSize(hSource) : 0;
    if (size == 0)
        return nullptr;
    HGLOBAL h = GlobalAlloc(GHND, size);
    void* pTo = GlobalLock(h);
    const void* pFrom = GlobalLock(hSource);
    if (pTo != nullptr && pFrom != nullptr)
        std::memcpy(pTo, pFrom, size);
    GlobalUnlock(hSource);
    GlobalUnlock(h);
    return h;
}

// How many times each page prints and in which order.
struct CopyPlan
{
    // Copies DoPrintJob's own loop makes; stays 1 whenever bPrinterCopies is true.
    int nCopies = 1;
    bool bCollate = false;
    bool bPrinterCopies = true; // the printer's setting makes the copies
};

// Decides whether the printer or DoPrintJob's page loop repeats the pages. The plan's defaults
// mean the printer does it, so the early returns hand them back as they are.
CopyPlan PlanCopies(CPrintDialog& dlg, BOOL bLoopCopies, const CString& strOutputFile)
{
    CopyPlan plan;
    if (!bLoopCopies)
        return plan;
    bool bDevModeCollate = false;
    if (const DEVMODE* pdm = dlg.GetDevMode())
    {
        bDevModeCollate = (pdm->dmFields & DM_COLLATE) && pdm->dmCollate == DMCOLLATE_TRUE;
        // Pairs with the lock GetDevMode took on the block, so pdm must not be used below this
        // line.
        GlobalUnlock(dlg.m_pd.hDevMode);
    }
    const CString device = dlg.GetDeviceName();
    // Qt's PDF output of a real printer's print-to-file makes one copy.
    const bool bToPdf = !strOutputFile.IsEmpty() && AfxFindTestPrinter(device) == nullptr;
    // The printer makes the copies only if the dialog's flag allows it, the output is no PDF and
    // the driver reports more than one copy. A failed query returns -1 and so counts as no.
    const bool bPrinterCopies = (dlg.m_pd.Flags & PD_USEDEVMODECOPIESANDCOLLATE) != 0 && !bToPdf &&
                                DeviceCapabilities(device, dlg.GetPortName(), DC_COPIES, nullptr, nullptr) > 1;
    if (bPrinterCopies)
        return plan;
    plan.bPrinterCopies = false;
    // A count of 0 or less still prints once.
    plan.nCopies = std::clamp(dlg.GetCopies(), 1, 9999);
    plan.bCollate = dlg.PrintCollate() || bDevModeCollate;
    return plan;
}

// The running job's context and printer, for ResetDC.
CDC* g_pJobDC = nullptr;
QPrinter* g_pJobPrinter = nullptr;

} // namespace

// Changes orientation and paper of the running job, and only through that job's own context:
// outside DoPrintJob both globals are null and the answer is FALSE. Fields not flagged in dmFields
// leave the printer as it is, and the result is still TRUE.
BOOL AfxResetPrinterDC(CDC* pDC, const DEVMODE* pDevMode)
{
    if (pDC == nullptr || pDC != g_pJobDC || g_pJobPrinter == nullptr || pDevMode == nullptr)
        return FALSE;
    if (pDevMode->dmFields & DM_ORIENTATION)
        g_pJobPrinter->setPageOrientation(pDevMode->dmOrientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                                        : QPageLayout::Portrait);
    CSize paper;
    // An explicit width and length win over a paper code, which is looked up only when one of them
    // is missing.
    if ((pDevMode->dmFields & DM_PAPERWIDTH) && (pDevMode->dmFields & DM_PAPERLENGTH))
        paper = CSize(pDevMode->dmPaperWidth, pDevMode->dmPaperLength);
    else if (const CPaperKind* pKind =
                 (pDevMode->dmFields & DM_PAPERSIZE) ? AfxFindPaper(pDevMode->dmPaperSize) : nullptr)
        paper = CSize(pKind->width, pKind->length);
    // DEVMODE counts in tenths of a millimetre: 2100 by 2970 becomes 210 by 297 mm.
    if (paper.cx > 0 && paper.cy > 0)
        g_pJobPrinter->setPageSize(QPageSize(QSizeF(paper.cx / 10.0, paper.cy / 10.0), QPageSize::Millimeter));
    return TRUE;
}

CPrintInfo::CPrintInfo()
    : m_pPD(std::make_unique<CPrintDialog>(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION))
{
    SetMinPage(1);
    // 0xFFFF stands for a page count nobody has set; CView::OnPrepareDC tests for exactly this
    // value.
    SetMaxPage(0xFFFF);
    m_pPD->m_pd.nFromPage = 1;
    m_pPD->m_pd.nToPage = 0xFFFF;
}

CPrintInfo::~CPrintInfo() = default;

void CPrintInfo::SetMinPage(UINT nMinPage)
{
    // The dialog's field is a WORD, so a larger number is capped instead of wrapping: 70000
    // becomes 65535, not 4464.
    m_pPD->m_pd.nMinPage = static_cast<WORD>(std::min<UINT>(nMinPage, 0xFFFF));
}

void CPrintInfo::SetMaxPage(UINT nMaxPage)
{
    m_pPD->m_pd.nMaxPage = static_cast<WORD>(std::min<UINT>(nMaxPage, 0xFFFF));
}

UINT CPrintInfo::GetMinPage() const
{
    return m_pPD->m_pd.nMinPage;
}

UINT CPrintInfo::GetMaxPage() const
{
    return m_pPD->m_pd.nMaxPage;
}

UINT CPrintInfo::GetFromPage() const
{
    // The dialog's from and to pages count only when the user chose a page range; otherwise the
    // document's own limits apply.
    return m_pPD->PrintRange() ? m_pPD->m_pd.nFromPage : GetMinPage();
}

UINT CPrintInfo::GetToPage() const
{
    return m_pPD->PrintRange() ? m_pPD->m_pd.nToPage : GetMaxPage();
}

// ---------------------------------------------------------------------------

BOOL CView::OnPreparePrinting(CPrintInfo* pInfo)
{
    return DoPreparePrinting(pInfo);
}

void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}

void CView::OnPrint(CDC* pDC, CPrintInfo*)
{
    OnDraw(pDC);
}

void CView::OnEndPrinting(CDC*, CPrintInfo*) {}

void CView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT, CPrintPreview*)
{
    // Closes what DoPrintPreview opened with OnBeginPrinting, so an override should still see to
    // it that OnEndPrinting runs.
    OnEndPrinting(pDC, pInfo);
}

// Fills the dialog's DEVNAMES and DEVMODE handles, which DoPrintJob and DoPrintPreview read later,
// so it must succeed before either goes on. TRUE requires a DEVMODE.
BOOL CView::DoPreparePrinting(CPrintInfo* pInfo)
{
    if (pInfo == nullptr)
        return FALSE;
    CPrintDialog& dlg = *pInfo->m_pPD;
    // The range starts as the whole document: the dialog shows it in its
    // page boxes, and a job without a dialog prints it.
    dlg.m_pd.nFromPage = static_cast<WORD>(pInfo->GetMinPage());
    dlg.m_pd.nToPage = static_cast<WORD>(pInfo->GetMaxPage());
    if (pInfo->m_bPreview || pInfo->m_bDirect)
    {
        // The application's printer as it is; the setting stays the
        // application's.
        if (!AfxGetPrinterDeviceDefaults())
            return FALSE;
        // These handles are the application's own, lent without a copy, so nothing that uses this
        // CPrintInfo may free them.
        dlg.m_pd.hDevNames = AfxGetAppDevNames();
        dlg.m_pd.hDevMode = AfxGetAppDevMode();
        return dlg.m_pd.hDevMode != nullptr;
    }
    // The result is not tested: without a default printer CopyBlock passes on null and the dialog
    // still opens.
    AfxGetPrinterDeviceDefaults();
    // The dialog works on copies, so a Cancel can free them and leave the application's setting as
    // it was.
    dlg.m_pd.hDevNames = CopyBlock(AfxGetAppDevNames());
    dlg.m_pd.hDevMode = CopyBlock(AfxGetAppDevMode());
    dlg.m_pd.hwndOwner = GetSafeHwnd();
    if (dlg.DoModal() != IDOK)
    {
        if (dlg.m_pd.hDevNames != nullptr)
            GlobalFree(dlg.m_pd.hDevNames);
        if (dlg.m_pd.hDevMode != nullptr)
            GlobalFree(dlg.m_pd.hDevMode);
        // The CPrintDialog lives on inside pInfo, so the freed handles must not stay in it.
        dlg.m_pd.hDevNames = dlg.m_pd.hDevMode = nullptr;
        return FALSE;
    }
    // The choice becomes the application's printer.
    AfxSetAppPrinterSetting(dlg.m_pd.hDevNames, dlg.m_pd.hDevMode);
    return dlg.m_pd.hDevMode != nullptr;
}

void CView::OnFilePrint()
{
    CPrintInfo printInfo;
    // The command id is read from the message being handled: the direct command skips the print
    // dialog, as it does when ProcessShellCommand sends it.
    const MSG* pMsg = GetCurrentMessage();
    if (pMsg != nullptr && pMsg->message == WM_COMMAND && LOWORD(pMsg->wParam) == ID_FILE_PRINT_DIRECT)
        printInfo.m_bDirect = TRUE;
    if (!OnPreparePrinting(&printInfo))
        return;
    CString strTitle = m_pDocument != nullptr ? m_pDocument->GetPrintTitle() : CString();
    if (strTitle.IsEmpty())
        if (CWnd* pFrame = GetParentFrame())
            pFrame->GetWindowText(strTitle);
    DoPrintJob(printInfo, strTitle, FALSE);
}

// Expects info to have passed OnPreparePrinting. Cancelling the file dialog returns before
// OnBeginPrinting; both later returns call OnEndPrinting first, so a view can pair its resources
// across the two.
BOOL CView::DoPrintJob(CPrintInfo& info, const CString& strDocName, BOOL bLoopCopies)
{
    CPrintDialog& dlg = *info.m_pPD;
    if (dlg.PrintToFile() && info.m_strOutputFile.IsEmpty())
    {
        CFileDialog fileDlg(FALSE, "pdf", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST,
                            "PDF (*.pdf)|*.pdf||", this);
        if (fileDlg.DoModal() != IDOK)
            return FALSE;
        info.m_strOutputFile = fileDlg.GetPathName();
    }

    const CopyPlan plan = PlanCopies(dlg, bLoopCopies, info.m_strOutputFile);
    QPrinter printer(QPrinter::HighResolution);
    AfxSetUpPrinter(printer, dlg.m_pd.hDevNames, dlg.m_pd.hDevMode, info.m_strOutputFile);
    printer.setDocName(Cp932ToQString(strDocName));
    // The loop below repeats the pages, so a count left on the printer would multiply with it: 3
    // and 3 would give 9.
    if (!plan.bPrinterCopies)
        printer.setCopyCount(1);
    const CString strOutput = info.m_strOutputFile;
    auto removePartial = [&] {
        if (!strOutput.IsEmpty())
            QFile::remove(ToQString(strOutput));
    };

    CDC dc;
    dc.CreateForPrinter(&printer);
    dc.m_bPrinting = true;
    struct JobScope
    {
        JobScope(CDC* pDC, QPrinter* pPrinter)
        {
            g_pJobDC = pDC;
            g_pJobPrinter = pPrinter;
        }
        // jobScope is declared after dc and printer and so destroyed before them; the globals are
        // cleared while both objects still exist.
        ~JobScope() { g_pJobDC = nullptr, g_pJobPrinter = nullptr; }
    } jobScope(&dc, &printer);
    OnBeginPrinting(&dc, &info);

    CPrintStatus status(this, strDocName, dlg.GetDeviceName(), strOutput.IsEmpty() ? dlg.GetPortName() : strOutput);
    if (::StartDoc(&dc, strDocName) == SP_ERROR)
    {
        OnEndPrinting(&dc, &info);
        dc.DeleteDC();
        removePartial();
        AfxMessageBox(AFX_IDP_FAILED_TO_START_PRINT);
        return FALSE;
    }

    // Clips the chosen range to the document: 3 to 65535 with a maximum of 5 prints pages 3 to 5.
    // A range that ends up empty prints no page, yet the document is still started and ended.
    const UINT nFrom = std::max(info.GetFromPage(), info.GetMinPage());
    const UINT nTo = std::min(info.GetToPage(), info.GetMaxPage());
    bool bError = false;
    auto printOne = [&](UINT nPage) {
        info.m_nCurPage = nPage;
        // OnPrepareDC runs twice a page. This first call can end the job through
        // m_bContinuePrinting before StartPage begins a page that would stay blank; the second
        // sets up the context for drawing.
        OnPrepareDC(&dc, &info);
        if (!info.m_bContinuePrinting)
            return false;
        status.SetPage(nPage);
        if (::StartPage(&dc) == SP_ERROR)
        {
            bError = true;
            return false;
        }
        OnPrepareDC(&dc, &info);
        info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
        // Turns the page's pixels into the view's logical units, so it needs the mapping the
        // second OnPrepareDC call has just set.
        dc.DPtoLP(&info.m_rectDraw);
        OnPrint(&dc, &info);
        // Cancel is looked at after each page and counts as an error, so the job is aborted and
        // its output file removed.
        if (::EndPage(&dc) == SP_ERROR || !AfxPrintAbortProc())
        {
            bError = true;
            return false;
        }
        return true;
    };
    // Three copies of pages 1 and 2: collated makes three rounds of one each, 1 2 1 2 1 2;
    // otherwise one round of three each, 1 1 1 2 2 2.
    const int nRounds = plan.bCollate ? plan.nCopies : 1;
    const int nEach = plan.bCollate ? 1 : plan.nCopies;
    bool bGoOn = true;
    for (int nRound = 0; nRound < nRounds && bGoOn; ++nRound)
        for (UINT nPage = nFrom; nPage <= nTo && bGoOn; ++nPage)
            for (int nCopy = 0; nCopy < nEach && bGoOn; ++nCopy)
            {
                // printOne stores nPage in m_nCurPage. If the view raises it from 2 to 4 while
                // printing, the loop goes on with page 5; a lower value is ignored.
                bGoOn = printOne(nPage);
                // A view may move the page on itself.
                nPage = std::max(nPage, info.m_nCurPage);
            }

    // A loop stopped by m_bContinuePrinting leaves bError false, so that job is completed
    // normally.
    bool bDone = !bError && !AfxGetUserAbort();
    if (bDone)
        bDone = ::EndDoc(&dc) != SP_ERROR;
    else
    {
        printer.abort();
        ::AbortDoc(&dc);
    }
    OnEndPrinting(&dc, &info);
    dc.DeleteDC();
    // The file is removed or looked for only once the context is deleted. A job that reported
    // success but left no file counts as failed.
    if (!bDone)
        removePartial();
    else if (!strOutput.IsEmpty() && !QFile::exists(ToQString(strOutput)))
        bDone = false;
    return bDone ? TRUE : FALSE;
}

BOOL CView::DoPrintPreview(UINT nCurrentPage)
{
    // A view has one preview at a time; a second call only turns its page.
    if (m_pPreview)
    {
        m_pPreview->SetCurrentPage(nCurrentPage);
        return TRUE;
    }
    auto pInfo = std::make_unique<CPrintInfo>();
    pInfo->m_bPreview = TRUE;
    if (!OnPreparePrinting(pInfo.get()))
        return FALSE;
    CPrinterPageInfo page;
    if (!AfxGetPrinterPageInfo(pInfo->m_pPD->m_pd.hDevNames, pInfo->m_pPD->m_pd.hDevMode, page))
        return FALSE;
    // The preview takes over pInfo here, so the page measurements had to be read from it before.
    m_pPreview = std::make_unique<CPrintPreview>(this, std::move(pInfo), page);
    // The frame looks for the preview's bar as the printing begins.
    m_pPreview->CreatePreviewWindow();
    // The view's set-up for the job has to be done before Open goes to the first page.
    OnBeginPrinting(m_pPreview->GetDC(), m_pPreview->GetPrintInfo());
    m_pPreview->Open(nCurrentPage);
    return TRUE;
}

void CView::ClosePrintPreview()
{
    m_pPreview.reset();
}
