// The document view's printing: a sheet of the outline scaled so that the
// page's paper fits the printer's page, the sheet count the print dialog
// and the document's whole-document printing ask for, and the PDF export of
// every sheet.
#include "views/outline/DocumentView.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/files/TempFiles.h"
#include "foundation/image/PdfWriter.h"
#include "foundation/textlayout/FontContext.h"
#include "foundation/textlayout/TextDraw.h"
#include "foundation/textlayout/TextMeasure.h"
#include "framework/core/Exceptions.h"
#include "framework/core/FileBytes.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/MetaFileDC.h"
#include "framework/os/SafeSaveFile.h"
#include "framework/win/AppPrinter.h"
#include "framework/win/PrintDialog.h"
#include "framework/win/PrintInfo.h"
#include "framework/win/PrinterCaps.h"
#include "framework/win/WinApp.h"
#include "model/element/OlvoObject.h"
#include "model/settings/PageRecord.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "views/outline/OutlineParagraphs.h"

#include <algorithm>
#include <string>

namespace
{
// The paper limits the page setup allows (millimetres), for the message
// about a form outside them.
constexpr int kMinPaperMm = 10;
constexpr int kMaxPaperMm = 4500;
// A PDF larger than this is not ours.
constexpr ULONGLONG kMaxPdfBytes = 1ULL << 30;

// Form lengths (tenths of a millimetre) in pixels at 100 %.
int Pixels(LONG nTenthMm)
{
    // 254 tenths of a millimetre, one inch, become 86 pixels, and fractions are cut off: a width
    // of 2100 gives 711 and a height of 2970 gives 1005.
    return static_cast<int>(static_cast<long long>(nTenthMm) * 86 / 254);
}

int PixelsAt(LONG nTenthMm, int nZoom)
{
    // Rounded down twice, first to pixels at 100 % and then by the zoom: 2100 at 112 % is 711 *
    // 112 / 100 = 796.
    return static_cast<int>(static_cast<long long>(Pixels(nTenthMm)) * nZoom / 100);
}

const FormData* CurrentForm(COlvoDoc* pDoc)
{
    // Null at any stage gives null, so callers need a single test for a missing document, page or
    // form. The result points into the page's own data and must not outlive it.
    COlvoPage* pPage = pDoc != nullptr ? pDoc->GetCurrentPage() : nullptr;
    const PageModeData* pMode = pPage != nullptr ? pPage->GetForm() : nullptr;
    return pMode != nullptr ? &pMode->Form : nullptr;
}

// A form whose paper has no width or height cannot be scaled to anything.
bool IsDamagedForm(const FormData& form)
{
    // Tested in pixels rather than in the stored lengths, because a length of 1 or 2 already
    // rounds to 0 and PrintOutline divides by these values.
    return Pixels(form.Width) <= 0 || Pixels(form.Height) <= 0;
}

void ShowDamagedFormMessage()
{
    CString strFormat = LoadProgramString(40012);
    CString strText;
    strText.Format(strFormat.GetString(), kMinPaperMm, kMaxPaperMm);
    AfxMessageBox(strText, MB_ICONEXCLAMATION);
}

// The walk that prints one sheet: it measures every paragraph on the
// printer's context at the print zoom and draws those of sheet s.
struct PrintWalk
{
    CDC* pDC;
    COlvoPage& page;
    int nSheet;
    int nZoom;
    int nWidth;
    int nHeight;
    DWORD dwFlags;
    // The next free row on the sheet being filled. It starts at 1, as it does again after each
    // sheet break.
    int y = 1;
    // The sheet the walk has reached, which is compared with the wanted nSheet.
    int nCount = 1;

    // Takes the sizes that DrawTextInRect hands back; the walk itself goes by the measured sizes.
    CSize drawn = CSize(0, 0);

    // True when the outline goes on past this sheet (or a font failed).
    bool Paragraph(COlvoObject& element, int nCounter, int nNesting)
    {
        CFontContext* pContext = nullptr;
        try
        {
            pContext = element.GetFontContext(pDC, nZoom, dwFlags, false);
        }
        catch (CException* e)
        {
            e->Delete();
            pContext = nullptr;
        }
        if (pContext == nullptr)
            return true;
        int nDepth = 0;
        const CString strNumber = Outline::HeadingNumber(page, element, nCounter, &nDepth);
        const CSize number = MeasureText(pDC, pContext, strNumber, false);
        // The indent grows by 32 units a level and scales with the zoom: depth 2 at 100 % gives
        // 65. Indent and number are then taken off the width the text may wrap to.
        const int g = nZoom * (nDepth * 32 + 1) / 100;
        const CString strText = WrapTextToWidth(pDC, pContext, element.GetText(), nWidth - number.cx - g, 10);
        const CSize text = MeasureText(pDC, pContext, strText, true);
        // A paragraph is not split: if it does not fit it goes whole to the next sheet. With a
        // height of 1000, a row of 980 and a text 40 high, 1020 is too much and the text starts at
        // row 1 of the next sheet.
        if (y + text.cy > nHeight)
        {
            ++nCount;
            y = 1;
        }
        // Earlier sheets are walked and measured but not drawn. Each sheet's walk starts at the
        // beginning of the outline, as the breaks before it decide where it begins.
        if (nCount == nSheet)
        {
            const CRect rcNumber(g, y, g + number.cx, y + number.cy);
            DrawTextInRect(&drawn, pDC, pContext, rcNumber, strNumber, 0, 0, false);
            const CRect rcText(rcNumber.right, y, rcNumber.right + text.cx, y + text.cy);
            DrawTextInRect(&drawn, pDC, pContext, rcText, strText, 0, 0, true);
        }
        // Released before the children are visited, so the recursion does not hold one font
        // context for each level.
        COlvoObject::ReleaseFontContext(pContext);
        y += text.cy + nZoom / 50;
        // The first paragraph beyond the wanted sheet ends the walk. The true is passed up through
        // the recursion and tells PrintOutline that more sheets follow.
        if (nCount > nSheet)
            return true;
        if (nNesting >= Outline::kMaxDepth)
            return false;
        // Children are numbered from 1 under each parent, in the order the outline gives them.
        int nChild = 1;
        for (COlvoObject* pChild : Outline::GetChildOrder(element).children)
            if (Paragraph(*pChild, nChild++, nNesting + 1))
                return true;
        return false;
    }

    // Places the theme at the left and the note at the right margin above the paragraphs. They are
    // drawn on sheet 1 only, but their heights advance y in every walk; otherwise the breaks would
    // differ from one sheet to the next.
    void TitleAndNote()
    {
        if (COlvoObject* pTheme = page.FindFirstViewMapObject(true))
        {
            CFontContext* pContext = nullptr;
            try
            {
                pContext = pTheme->GetFontContext(pDC, nZoom, dwFlags, false);
            }
            catch (CException* e)
            {
                e->Delete();
            }
            if (pContext != nullptr)
            {
                const CString strText = WrapTextToWidth(pDC, pContext, pTheme->GetStepNameAndText(true), nWidth, 10);
                const CSize size = MeasureText(pDC, pContext, strText, true);
                if (nSheet == 1)
                    DrawTextInRect(&drawn, pDC, pContext, CRect(1, y, 1 + size.cx, y + size.cy), strText, 0, 0, true);
                COlvoObject::ReleaseFontContext(pContext);
                y += size.cy + nZoom / 25;
            }
        }
        if (COlvoObject* pNote = page.FindFirstOverviewObject(true))
        {
            const CSize size = pNote->MeasureDataInfo(pDC, nZoom);
            if (nSheet == 1)
                pNote->DrawDataInfo(pDC, CRect(nWidth - size.cx, y, nWidth, y + size.cy), nZoom, dwFlags);
            y += nZoom * 8 / 100 + size.cy;
        }
    }

    // True when the outline goes on past this sheet.
    bool Run()
    {
        TitleAndNote();
        int nCounter = 1;
        for (COlvoObject* p : Outline::TopLevelParagraphs(page))
            if (Paragraph(*p, nCounter++, 0))
                return true;
        return false;
    }
};

// Counting sheets from the heights the last measuring left.
struct CountWalk
{
    // Must be the zoom the stored rectangles were measured at, as their heights are compared with
    // a sheet height scaled by it.
    int nZoom;
    int nHeight;
    int y = 1;
    int nCount = 1;

    void Paragraph(COlvoObject& element, int nNesting)
    {
        const RECT& rc = element.m_ObjectData.DocumentDispPos;
        const int h = rc.bottom - rc.top;
        y += h;
        if (y > nHeight)
        {
            ++nCount;
            // The paragraph that did not fit opens the new sheet. This is the same break as in
            // PrintWalk: with a height of 1000, a row of 980 and a paragraph of 40, y becomes
            // 1020, the count rises and y restarts at 41.
            y = h + 1;
        }
        y += nZoom / 50;
        if (nNesting >= Outline::kMaxDepth)
            return;
        for (COlvoObject* pChild : Outline::GetChildOrder(element).children)
            Paragraph(*pChild, nNesting + 1);
    }
};

// The temporary metafiles of an export, deleted however it ends.
struct TempFileList
{
    CStringArray files;
    ~TempFileList()
    {
        for (INT_PTR i = 0; i < files.GetSize(); ++i)
            DeleteFile(files[i]);
    }
};
} // namespace

// Measures nothing itself but adds up the rectangles left in the elements, so a layout must have
// run at the present zoom. Without a page or a form the answer is 1.
int CDocumentView::CountSheets()
{
    COlvoDoc* pDoc = GetDocument();
    COlvoPage* pPage = pDoc != nullptr ? pDoc->GetCurrentPage() : nullptr;
    const FormData* pForm = CurrentForm(pDoc);
    if (pPage == nullptr || pForm == nullptr)
        return 1;
    CountWalk walk;
    walk.nZoom = GetZoom();
    // Only the height between the margins counts: 2970 less two margins of 254 leaves 2462, or 833
    // pixels at 100 %.
    walk.nHeight = PixelsAt(pForm->Height - pForm->Margin.top - pForm->Margin.bottom, walk.nZoom);
    if (COlvoObject* pTheme = pPage->FindFirstViewMapObject(true))
    {
        const RECT& rc = pTheme->m_ObjectData.DocumentDispPos;
        walk.y += rc.bottom - rc.top + walk.nZoom / 25;
    }
    if (COlvoObject* pNote = pPage->FindFirstOverviewObject(true))
    {
        const RECT& rc = pNote->m_ObjectData.DocumentDispPos;
        walk.y += rc.bottom - rc.top + walk.nZoom * 8 / 100;
    }
    for (COlvoObject* p : Outline::TopLevelParagraphs(*pPage))
        walk.Paragraph(*p, 0);
    return walk.nCount;
}

BOOL CDocumentView::OnPreparePrinting(CPrintInfo* pInfo)
{
    if (pInfo == nullptr)
        return FALSE;
    // The dialog's range is the sheets, counted now from the last
    // measuring: a paint's total may be older than the outline.
    const int nTotal = CountSheets();
    pInfo->SetMaxPage(static_cast<UINT>(std::max(nTotal, 1)));
    // Set before the base class prepares the print job, so the page's own orientation is in place
    // by then.
    if (const FormData* pForm = CurrentForm(GetDocument()))
        ::SetPrinterOrientation(pForm->Portrait ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE);
    return DoPreparePrinting(pInfo);
}

void CDocumentView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    COlvoView::OnBeginPrinting(pDC, pInfo);
    // A pending paint is carried out now, so that the sheets below are counted from an up-to-date
    // view. A preview goes without it.
    if (pInfo == nullptr || !pInfo->m_bPreview)
        UpdateWindow();
    m_nFirstPageNumber = 1;
    m_nPageTotal = CountSheets();
}

void CDocumentView::PreparePrintSheet(CDC* pDC, CPrintInfo* pInfo)
{
    COlvoView::PreparePrintSheet(pDC, pInfo);
}

void CDocumentView::PrintSheet(CDC* pDC, CPrintInfo* pInfo)
{
    // The path for printing the whole document, in which the header and footer may have to be
    // turned to match the first page.
    PrintOutline(pDC, pInfo, true);
}

void CDocumentView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    PrintOutline(pDC, pInfo, false);
}

void CDocumentView::OnEndPrinting(CDC* pDC, CPrintInfo* pInfo)
{
    COlvoView::OnEndPrinting(pDC, pInfo);
}

void CDocumentView::SetPrinterOrientation(CDC* pDC, CPrintInfo* pInfo)
{
    if (pDC == nullptr || !pDC->IsPrinting() || pInfo == nullptr || pInfo->m_bPreview)
        return;
    const FormData* pForm = CurrentForm(GetDocument());
    if (pForm == nullptr)
        return;
    const short nWanted = pForm->Portrait ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
    const bool bSheetPortrait = pDC->GetDeviceCaps(PHYSICALWIDTH) <= pDC->GetDeviceCaps(PHYSICALHEIGHT);
    DEVMODE dm{};
    // Both the paper the device reports and the stored printer setting must already match; if
    // either differs, the device context is reset. A square sheet counts as portrait.
    bool bSame = bSheetPortrait == (nWanted == DMORIENT_PORTRAIT);
    if (LPDEVMODE pdm = LockPrinterSettings())
    {
        bSame = bSame && pdm->dmOrientation == nWanted;
        pdm->dmOrientation = nWanted;
        // Copied so that the settings can be unlocked before the reset uses them.
        dm = *pdm;
        UnlockPrinterSettings();
    }
    if (bSame)
        return;
    // Only the orientation changes: the sheet keeps its paper.
    dm.dmFields = DM_ORIENTATION;
    dm.dmOrientation = nWanted;
    AfxResetPrinterDC(pDC, &dm);
}

void CDocumentView::PrintOutline(CDC* pDC, CPrintInfo* pInfo, bool bWholeDocument)
{
    COlvoDoc* pDoc = GetDocument();
    COlvoPage* pPage = pDoc != nullptr ? pDoc->GetCurrentPage() : nullptr;
    const FormData* pForm = CurrentForm(pDoc);
    if (pDC == nullptr || pInfo == nullptr || pPage == nullptr || pForm == nullptr)
        return;
    if (IsDamagedForm(*pForm))
    {
        ShowDamagedFormMessage();
        return;
    }
    const int W = Pixels(pForm->Width), H = Pixels(pForm->Height);
    const int L = Pixels(pForm->Margin.left), T = Pixels(pForm->Margin.top);
    const int R = Pixels(pForm->Margin.right), B = Pixels(pForm->Margin.bottom);
    const int nHeaderPos = Pixels(pForm->HedaerPos), nFooterPos = Pixels(pForm->FooterPos);
    const int nOffsetX = pDC->GetDeviceCaps(PHYSICALOFFSETX), nOffsetY = pDC->GetDeviceCaps(PHYSICALOFFSETY);
    const int nDeviceWidth = pInfo->m_rectDraw.Width() + nOffsetX;
    const int nDeviceHeight = pInfo->m_rectDraw.Height() + nOffsetY;
    // The smaller ratio is taken, so the paper fits in both directions. For a form of 711 by 1005
    // on a device of 4960 by 7016 the ratios are 697 and 698, and 697 is used as the print zoom.
    const int nScale = std::min(nDeviceWidth * 100 / W, nDeviceHeight * 100 / H);
    // A negative window origin moves the drawing right and down, past the margins. With a left
    // margin of 86 at 697 % and an offset of 100, the origin is 50 - 599 = -549, so text column 0
    // lands on device column 549.
    const CPoint origin(nOffsetX / 2 - L * nScale / 100, nOffsetY / 2 - T * nScale / 100);
    const int nTextWidth = nDeviceWidth - (L + R) * nScale / 100;
    const int nTextHeight = nDeviceHeight - (T + B) * nScale / 100;
    pDC->SetWindowOrg(origin);

    PrintWalk walk{pDC,        *pPage,      static_cast<int>(pInfo->m_nCurPage), nScale,
                   nTextWidth, nTextHeight, static_cast<DWORD>(GetDisplayMode())};
    const bool bGoesOn = walk.Run();

    CPoint header(origin.x, nOffsetY / 2 - nHeaderPos * nScale / 100);
    bool bRotated = false;
    if (bWholeDocument)
    {
        const PageModeData* pFirst = pDoc->GetPageFormAt(0);
        // Comparing which side is longer shows whether this page lies the other way round from the
        // document's first. If so, the header and footer are drawn turned, and the origin is moved
        // sideways by the footer distance instead of up by the header distance.
        if (pFirst != nullptr && (pFirst->Form.Width > pFirst->Form.Height) != (pForm->Width > pForm->Height))
        {
            header = CPoint(nOffsetX / 2 - nFooterPos * nScale / 100, origin.y);
            bRotated = true;
        }
    }
    pDC->SetWindowOrg(header);
    DrawHeaderFooter(pDC, nTextWidth, nTextHeight, pDoc->GetCurrentPageIndex(), nScale, bRotated, 0);
    ++m_nFirstPageNumber;
    pDC->SetWindowOrg(origin);

    // The sheet total was counted from the view's measuring, while the walk measures on the
    // printer, so the outline may end sooner. Moving the current page to the last one lets a loop
    // over the pages stop there.
    if (!bGoesOn)
        pInfo->m_nCurPage = pInfo->GetMaxPage();
}

bool CDocumentView::ExportPdf(const char* pszPath)
{
    COlvoDoc* pDoc = GetDocument();
    const FormData* pForm = CurrentForm(pDoc);
    if (pszPath == nullptr || pForm == nullptr)
        return false;
    if (IsDamagedForm(*pForm))
    {
        ShowDamagedFormMessage();
        return false;
    }
    BeginWaitCursor();
    // The zoom, the current sheet and the layout go back however the
    // export ends.
    struct Restore
    {
        CDocumentView& view;
        COlvoDoc& doc;
        int nZoom;
        int nSheet;
        ~Restore()
        {
            // The zoom goes back before Layout runs, as the layout has to be measured at the zoom
            // the user had.
            doc.SetPercentage(nZoom);
            view.m_nCurrentSheet = nSheet;
            view.Layout();
            view.EndWaitCursor();
        }
    } restore{*this, *pDoc, pDoc->GetPercentage(), m_nCurrentSheet};

    // A fixed zoom makes the sheet breaks independent of the zoom on the screen.
    constexpr int kZoom = 112;
    const int nPaperWidth = PixelsAt(pForm->Width, kZoom), nPaperHeight = PixelsAt(pForm->Height, kZoom);
    const int nLeft = PixelsAt(pForm->Margin.left, kZoom), nTop = PixelsAt(pForm->Margin.top, kZoom);
    const int nTextWidth = nPaperWidth - nLeft - PixelsAt(pForm->Margin.right, kZoom);
    const int nTextHeight = nPaperHeight - nTop - PixelsAt(pForm->Margin.bottom, kZoom);
    std::string description(LoadProgramString(128).GetString());
    // An enhanced metafile's description has to end with two zero bytes, which a plain string does
    // not bring.
    description.append(2, '\0');
    const RECT rcFrame = ScreenPixelFrame(nPaperWidth, nPaperHeight);

    CString strError;
    // Both lists are declared outside the try block, so the metafile context in the loop is gone
    // before its file is deleted, even after an exception.
    TempFileList temp;
    TempFileList pdfTemp;
    bool bOk = true;
    try
    {
        // The new zoom has to be followed by a layout before the count, since CountSheets reads
        // the heights that measuring leaves behind.
        pDoc->SetPercentage(kZoom);
        Layout();
        // The sheets are counted before any is drawn.
        const int nSheets = CountSheets();
        for (int i = 1; i <= nSheets && bOk; ++i)
        {
            const CString strFile = MakeTempFileName("tmp");
            if (strFile.IsEmpty())
            {
                bOk = false;
                break;
            }
            // Listed before the metafile is created, so a file left by a failed attempt is deleted
            // as well.
            temp.files.Add(strFile);
            CMetaFileDC dc;
            if (!dc.CreateEnhanced(nullptr, strFile, &rcFrame, description.c_str()))
            {
                bOk = false;
                break;
            }
            // The white paper is filled before the origin moves to the margins, so it covers the
            // whole sheet from its corner.
            dc.FillSolidRect(0, 0, nPaperWidth, nPaperHeight, RGB(255, 255, 255));
            dc.SetWindowOrg(-nLeft, -nTop);
            // DrawScaled is given no sheet number, so the sheet to draw is set in the view first;
            // Restore puts the user's sheet back.
            m_nCurrentSheet = i;
            DrawScaled(&dc, kZoom, nTextWidth, nTextHeight, 128, nullptr);
            HENHMETAFILE hemf = dc.CloseEnhanced();
            bOk = hemf != nullptr;
            // For a metafile kept on disk this frees only the handle. The file stays for SaveAsPdf
            // and is removed by the list.
            DeleteEnhMetaFile(hemf);
        }
        if (bOk)
        {
            // The PDF kit writes its own file; the result is saved as every
            // file is.
            const CString strPdf = MakeTempFileName("tmp");
            bOk = !strPdf.IsEmpty();
            if (bOk)
            {
                pdfTemp.files.Add(strPdf);
                std::vector<BYTE> bytes;
                // Each step runs only if the one before it succeeded, and an empty result counts
                // as a failure. The target path is not touched until the complete PDF has been
                // read back.
                bOk = SaveAsPdf(temp.files, strPdf) && ReadFileBytes(strPdf, bytes, kMaxPdfBytes) && !bytes.empty();
                if (bOk)
                {
                    CFileException fe;
                    bOk = SaveFileBytes(pszPath, bytes.data(), bytes.size(), &fe);
                    if (!bOk)
                        strError = fe.GetErrorMessage();
                }
            }
        }
    }
    catch (CException* e)
    {
        strError = e->GetErrorMessage();
        e->Delete();
        bOk = false;
    }
    // Only an exception or the final save gives a text of its own; other failures show the general
    // message.
    if (!bOk)
        AfxMessageBox(strError.IsEmpty() ? CString("The PDF file could not be written.") : strError,
                      MB_ICONEXCLAMATION);
    return bOk;
}
