// The zoom of the current page and its paper: the fit zooms for the window,
// the zoom commands and dialog, the fixed papers and the 10 % paper steps.
#include "views/base/OlvoView.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/text/JapaneseText.h"
#include "framework/core/MulDiv.h"
#include "framework/win/CmdUI.h"
#include "resources/Program/CommandIds.h"
#include "ui/dialogs/ZoomDialog.h"
#include "ui/pages/PageProperty.h"
#include "views/PageDrawing.h"
#include "views/base/FrameServices.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace
{

// Fit zooms are not lowered below this while they are snapped.
constexpr int kLowestFit = 10;
// The caption ids of the fit-the-narrower-side item.
constexpr UINT IDS_FIT_PAGE_WIDTH = 40032;
constexpr UINT IDS_FIT_PAGE_HEIGHT = 40033;

// The papers A0, A1, A2, A3, A4, B3, B4, B5: the command of each in a row of
// eight, and its text in the string table.
constexpr UINT kPaperStrings[] = {40210, 40209, 40208, 40158, 40156, 40211, 40157, 40207};
constexpr UINT kDoublePaperStrings[] = {40568, 40569, 40570, 40571, 40572, 40573, 40574, 40575};

// One row of the command table: the command id, then the basis and percentage that OnZoomCommand
// hands to SetZoom.
struct ZoomCommand
{
    UINT nID;
    int nBasis;
    int nPercent;
};

// Basis 0 rows carry a percentage of their own. The two fit rows carry 0, which ZoomForBasis
// ignores and which makes SetZoom drop the old scroll position.
constexpr ZoomCommand kZoomCommands[] = {
    {ID_ZOOM_25, 0, 25},   {ID_ZOOM_50, 0, 50},        {ID_ZOOM_75, 0, 75},        {ID_ZOOM_100, 0, 100},
    {ID_ZOOM_150, 0, 150}, {ID_ZOOM_200, 0, 200},      {ID_ZOOM_400, 0, 400},      {ID_ZOOM_600, 0, 600},
    {ID_ZOOM_800, 0, 800}, {ID_ZOOM_FIT_NARROW, 1, 0}, {ID_ZOOM_WHOLE_PAGE, 2, 0},
};

// A form never scaled has its unscaled size set from its current one.
void InitUnscaledForm(FormData& form)
{
    // A zero in any one of the three fields counts as never scaled, so a half-filled form is set
    // up again as a whole.
    if (form.OriginalWidth != 0 && form.OriginalHeight != 0 && form.Percentage != 0)
        return;
    form.OriginalWidth = form.Width;
    form.OriginalHeight = form.Height;
    form.OriginalMargin = form.Margin;
    form.Percentage = 100;
}

// The second and fourth space-separated fields of a paper text, in tenths
// of a millimetre.
CSize PaperSides(const char* pszName)
{
    // Each field is read with strtol, so one that does not start with a number counts as 0 but
    // still takes its place. A text such as "A4 210 x 297" gives 0, 210, 0, 297 and so 2100 by
    // 2970.
    long values[4] = {};
    int nField = 0;
    const char* p = pszName;
    while (*p != '\0' && nField < 4)
    {
        while (*p == ' ')
            ++p;
        if (*p == '\0')
            break;
        values[nField++] = std::strtol(p, nullptr, 10);
        while (*p != '\0' && *p != ' ')
            ++p;
    }
    // A text with fewer than four fields gives a size of 0 by 0.
    return nField >= 4 ? CSize(static_cast<int>(values[1] * 10), static_cast<int>(values[3] * 10)) : CSize(0, 0);
}

} // namespace

CSize COlvoView::GetFitZooms()
{
    CRect rc;
    GetDrawingRect(&rc);
    return CalcFitZooms(rc, true);
}

// Returns the zoom that fits the width in cx and the one that fits the height in cy, or 100 for
// both without a document or page. The first estimate sets each side of the rectangle against the
// paper plus desk space on both sides; with bSnap it is then lowered one percent at a time.
CSize COlvoView::CalcFitZooms(const CRect& rect, bool bSnap)
{
    const COlvoDoc* pDoc = GetDocument();
    const COlvoPage* pPage = GetCurrentPage();
    if (pDoc == nullptr || pPage == nullptr)
        return CSize(100, 100);
    const CSize paper = pDoc->GetPaperSizePixels(FALSE);
    CSize fit(MulDiv(rect.Width(), 100, paper.cx + 2 * m_nDeskSpaceX),
              MulDiv(rect.Height(), 100, paper.cy + 2 * m_nDeskSpaceY));
    if (!bSnap)
        return fit;
    // Lowered until the page with its desk space fits in whole line steps,
    // measured as the scroll bars measure it.
    auto fits = [this, pPage](int z, int nClient, int nDesk, bool bVertical) {
        // Both parts are rounded to line steps of s, and the sum must fall below 0, so a page that
        // exactly fills the window does not count as fitting. With s 10, margin 50, desk 20 and a
        // client of 800, a side of 760 gives -6 + 7 = 1 and fails, while 740 gives -8 + 7 = -1 and
        // fits.
        const int s = GetScrollLineStep(z, false);
        const PagePixels px = CPageDrawing::MeasurePage(*pPage, z);
        const int nSide = bVertical ? px.nPaperHeight : px.nPaperWidth;
        const int nMargin = bVertical ? px.nTop : px.nLeft;
        const int D = MulDiv(nDesk, z, 100);
        return (nSide - nMargin - nClient + D + s - 1) / s + (nMargin + D + s - 1) / s < 0;
    };
    // The two directions are lowered independently. An estimate already at kLowestFit or below is
    // returned as it is.
    while (fit.cx > kLowestFit && !fits(fit.cx, rect.Width(), m_nDeskSpaceX, false))
        --fit.cx;
    while (fit.cy > kLowestFit && !fits(fit.cy, rect.Height(), m_nDeskSpaceY, true))
        --fit.cy;
    return fit;
}

// Turns a basis into a zoom: 1 takes the larger fit, 2 the smaller, anything else nPercent itself.
// Fits of 80 and 120 give 120 for basis 1 and 80 for basis 2. The zoom menu is updated on the way,
// so even a plain query through GetCurrentZoom refreshes it.
int COlvoView::ZoomForBasis(int nBasis, int nPercent)
{
    const CSize fit = GetFitZooms();
    const int nZoom = nBasis == 1 ? std::max(fit.cx, fit.cy) : nBasis == 2 ? std::min(fit.cx, fit.cy) : nPercent;
    // The caption names the side that basis 1 fits, which is the one with the larger fit zoom.
    if (IMainFrameServices* pFrame = GetFrameServices())
        pFrame->UpdateZoomMenu(nBasis, nZoom, fit.cx <= fit.cy ? IDS_FIT_PAGE_HEIGHT : IDS_FIT_PAGE_WIDTH);
    return nZoom;
}

// A fit basis is worked out afresh from the present window, so the result can differ from the
// stored percentage after a resize.
int COlvoView::GetCurrentZoom()
{
    const COlvoDoc* pDoc = GetDocument();
    return pDoc != nullptr ? ZoomForBasis(pDoc->GetDisplayBasis(), pDoc->GetPercentage()) : 100;
}

// The zoom commands, the dialog and ApplyZoomMode all end here. ApplyZoomMode passes the stored
// percentage, so reapplying a fit normally leaves the scroll restore flag alone.
void COlvoView::SetZoom(int nBasis, int nPercent, const POINT* pAnchor)
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return;
    // A fit zoom never goes back to an old scroll position.
    if (nPercent == 0)
        pDoc->SetRestoreScrollPos(false);
    int nZoom = ZoomForBasis(nBasis, nPercent);
    // The smallest zoom whose line step is not 0.
    while (nZoom < kMinZoom || GetScrollLineStep(nZoom, true) == 0)
        ++nZoom;
    if (IMainFrameServices* pFrame = GetFrameServices())
        pFrame->ShowZoomPercentage(nZoom);
    // For a fit basis the resolved zoom is stored, not the 0 passed in. Both values go in before
    // the scroll bars and the redraw, because GetCurrentZoom reads them back from the document.
    pDoc->SetDisplayBasis(nBasis);
    pDoc->SetPercentage(nZoom);
    UpdateScrollBars(true, pAnchor, nullptr);
    OnZoomChanged(nZoom);
    RedrawAll();
}

// Applies the zoom stored in the document again, which a change of paper needs because the fit
// zooms depend on the paper size.
void COlvoView::ApplyZoomMode()
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr || pDoc->GetPageForm() == nullptr)
        return;
    // The percentage is tested only for basis 0, since the fit bases do not use it. A stored basis
    // of 0 with 0 percent therefore becomes basis 2.
    int nBasis = pDoc->GetDisplayBasis();
    const int nPercent = pDoc->GetPercentage();
    // A page never zoomed, or one whose stored zoom no window could show,
    // is shown whole.
    if ((nBasis == 0 && (nPercent < kMinZoom || nPercent > kMaxZoom)) || nBasis < 0 || nBasis > 2)
    {
        nBasis = 2;
        pDoc->SetDisplayBasis(nBasis);
    }
    if (IMainFrameServices* pFrame = GetFrameServices())
    {
        const CSize fit = GetFitZooms();
        pFrame->UpdateZoomFitItems(fit.cx, fit.cy);
    }
    SetZoom(nBasis, nPercent, nullptr);
}

// Takes two special values besides a percentage: 0 fits the narrower side (basis 1) and -1 shows
// the whole page (basis 2).
void COlvoView::ZoomTo(int nPercent)
{
    // An open in-place edit is closed before the zoom under it changes.
    EndInPlaceEdit(true);
    if (nPercent != 0 && nPercent != -1)
    {
        SetZoom(0, nPercent, nullptr);
        return;
    }
    SetZoom(nPercent == 0 ? 1 : 2, 0, nullptr);
    IMainFrameServices* pFrame = GetFrameServices();
    // SetZoom has stored the zoom it settled on, so this shows the real percentage and not the 0
    // it was given.
    if (COlvoDoc* pDoc = GetDocument(); pDoc != nullptr && pFrame != nullptr)
        pFrame->ShowZoomPercentage(pDoc->GetPercentage());
}

void COlvoView::OnZoomCommand(UINT nID)
{
    for (const ZoomCommand& zoom : kZoomCommands)
    {
        if (zoom.nID == nID)
        {
            SetZoom(zoom.nBasis, zoom.nPercent, nullptr);
            return;
        }
    }
}

void COlvoView::OnZoomOther()
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return;
    CZoomDialog dlg(this);
    // The dialog gets both fit zooms next to the current basis and percentage. Cancelling leaves
    // the zoom as it was.
    const CSize fit = GetFitZooms();
    dlg.m_nBasis = pDoc->GetDisplayBasis();
    dlg.m_nZoom = pDoc->GetPercentage();
    dlg.m_nFitWidthZoom = fit.cx;
    dlg.m_nFitHeightZoom = fit.cy;
    if (dlg.DoModal() == IDOK)
        SetZoom(dlg.m_nBasis, dlg.m_nZoom, nullptr);
}

// ---- paper

void COlvoView::SetPaperName(CString strName, bool bPortrait)
{
    FormData* pForm = GetCurrentForm();
    if (pForm == nullptr)
        return;
    // One byte of the field is kept back for the terminating zero.
    CopyStringTruncated(pForm->Name, strName, static_cast<int>(sizeof pForm->Name) - 1);
    const CSize sides = PaperSides(strName);
    // The first number of the text is the portrait width; landscape swaps the two sides.
    pForm->Width = bPortrait ? sides.cx : sides.cy;
    pForm->Height = bPortrait ? sides.cy : sides.cx;
    pForm->Portrait = bPortrait ? TRUE : FALSE;
    // The new paper becomes the unscaled size at 100 %, so later scaling steps start from it and
    // not from the paper before. The margin in force is taken over as the unscaled one.
    pForm->OriginalWidth = pForm->Width;
    pForm->OriginalHeight = pForm->Height;
    pForm->Percentage = 100;
    pForm->OriginalMargin = pForm->Margin;
    PaperChanged();
}

// Everything that follows a new paper size, shared by SetPaperName and ScalePaper. The form must
// already hold its final values, since the zoom and the tool button image are taken from it.
void COlvoView::PaperChanged()
{
    ApplyZoomMode();
    if (m_bPreview)
        RefreshPrintPreview();
    COlvoDoc* pDoc = GetDocument();
    if (pDoc != nullptr)
        pDoc->SetModified();
    IMainFrameServices* pFrame = GetFrameServices();
    if (const FormData* pForm = GetCurrentForm(); pForm != nullptr && pFrame != nullptr)
        pFrame->UpdateToolButtonImage(*pForm);
    RefreshOverview();
}

void COlvoView::OnPaperCommand(UINT nID)
{
    CString strName;
    bool bPortrait = false;
    // The ids must be consecutive, because the distance from the first one is the index into the
    // table. Double papers leave bPortrait false and so get their sides swapped.
    if (nID >= ID_PAPER_A0_DOUBLE && nID <= ID_PAPER_B5_DOUBLE)
        strName.LoadString(kDoublePaperStrings[nID - ID_PAPER_A0_DOUBLE]);
    else if (nID >= ID_PAPER_A0_LANDSCAPE && nID <= ID_PAPER_B5_PORTRAIT)
    {
        bPortrait = nID >= ID_PAPER_A0_PORTRAIT;
        // The remainder folds the landscape and portrait rows onto the same eight texts: offsets 4
        // and 12 both give entry 4, A4.
        strName.LoadString(kPaperStrings[(nID - ID_PAPER_A0_LANDSCAPE) % 8]);
    }
    else
        return;
    SetPaperName(strName, bPortrait);
}

// Tells whether a step of nDelta percent is possible. It works on a copy of the form, so the
// update handlers can ask at any time without changing the page.
bool COlvoView::CanScalePaper(int nDelta)
{
    const FormData* pCurrent = GetCurrentForm();
    if (pCurrent == nullptr)
        return false;
    FormData form = *pCurrent;
    InitUnscaledForm(form);
    const int nPercent = form.Percentage + nDelta;
    // The scale is a 16-bit field.
    if ((nDelta < 0 && form.Percentage <= 10) || nPercent > SHRT_MAX)
        return false;
    // The products are formed in 64 bits, as a long side times a large percentage can exceed an
    // int. A side of 2100 at 90 % gives 1890.
    const long long cx = static_cast<long long>(form.OriginalWidth) * nPercent / 100;
    const long long cy = static_cast<long long>(form.OriginalHeight) * nPercent / 100;
    // Shrinking is checked only against the lower bound of 10 and enlarging only against
    // kMaxPaperSide, so a paper beyond one bound can still be brought back.
    if (nDelta < 0)
        return cx >= 10 && cy >= 10;
    return cx <= kMaxPaperSide && cy <= kMaxPaperSide;
}

void COlvoView::ScalePaper(int nDelta)
{
    EndInPlaceEdit(true);
    FormData* pForm = GetCurrentForm();
    if (pForm == nullptr)
        return;
    // The unscaled size has to be there before the scaling below, which reads it from the page's
    // own form; CanScalePaper fills in only its copy.
    InitUnscaledForm(*pForm);
    if ((nDelta < 0 && pForm->Percentage <= 10) || !CanScalePaper(nDelta))
        return;
    const int nPercent = pForm->Percentage + nDelta;
    // CanScalePaper has turned down anything above SHRT_MAX, so the cast keeps the value.
    pForm->Percentage = static_cast<SHORT>(nPercent);
    // Sides and margins are worked out from the unscaled values, not from the current ones, so
    // rounding does not build up over repeated steps. A height of 2970 becomes 2673 at 90 % and
    // exactly 2970 again at 100 %.
    pForm->Width = MulDiv(pForm->OriginalWidth, nPercent, 100);
    pForm->Height = MulDiv(pForm->OriginalHeight, nPercent, 100);
    const RECT& m = pForm->OriginalMargin;
    pForm->Margin =
        RECT{m.left * nPercent / 100, m.top * nPercent / 100, m.right * nPercent / 100, m.bottom * nPercent / 100};
    PaperChanged();
}

void COlvoView::OnPaperShrink()
{
    ScalePaper(-10);
}

void COlvoView::OnPaperEnlarge()
{
    ScalePaper(10);
}

void COlvoView::OnUpdatePaperShrink(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanScalePaper(-10));
}

void COlvoView::OnUpdatePaperEnlarge(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanScalePaper(10));
}

void COlvoView::OnPageSetup()
{
    EndInPlaceEdit(true);
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return;
    CPageProperty sheet(pDoc, this);
    // Leaving the sheet other than by OK skips the zoom, the preview and the modified mark.
    if (sheet.DoModal() != IDOK)
        return;
    ApplyPageSettingsChange();
}

void COlvoView::ApplyPageSettingsChange()
{
    // Paints any pending area at once, ahead of the work on the zoom and the preview.
    UpdateWindow();
    if (COlvoDoc* pDoc = GetDocument())
        pDoc->SetModified();
    ApplyZoomMode();
    if (m_bPreview)
        RefreshPrintPreview();
}
