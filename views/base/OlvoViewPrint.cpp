// Undo and redo, printing and the print preview, page numbers, headers and
// footers, file information, the format buttons and the outline text of a
// page.
#include "views/base/OlvoView.h"

#include "foundation/window/PrinterSettings.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/draw/StyleData.h"
#include "foundation/files/FileTypes.h"
#include "foundation/text/JapaneseText.h"
#include "foundation/text/ToolText.h"
#include "framework/gdi/Dc.h"
#include "framework/win/CmdUI.h"
#include "framework/win/ControlBar.h"
#include "framework/win/PrintInfo.h"
#include "framework/win/PrintPreview.h"
#include "framework/win/ToolBarCtrl.h"
#include "framework/win/WinApp.h"
#include "framework/win/Wnd.h"
#include "model/element/OlvoObject.h"
#include "model/render/ElementPaint.h"
#include "model/settings/PageForm.h"
#include "resources/Program/CommandIds.h"
#include "resources/Tamble/Tamble.h"
#include "ui/dialogs/FileInfoDialog.h"
#include "views/PageDrawing.h"
#include "views/base/FrameServices.h"
#include "views/base/PageOutline.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{

// A header or footer text numbers its pages when it holds "&p".
bool HasPageCode(const char* pszText)
{
    // The length is bounded by the size of the field, so a text that fills it without a closing
    // zero is not read past its end.
    return HeaderHasPageCode(CString(pszText, static_cast<int>(strnlen(pszText, sizeof(HeaderFooterData::Text)))));
}

// UpdateFormatToolBar tests kinds as a range from this value to kNoteKind, so the values 1 to 4
// must stay together.
constexpr int kPrintThemeKind = 1;
constexpr int kCardKind = 2;
constexpr int kNoteKind = 4;
constexpr int kRichTextKind = 30;
// Bits of a style's Effect.
constexpr DWORD kEffectBold = 0x1;
constexpr DWORD kEffectItalic = 0x2;

// The text format the format bar shows for a selection: a value that
// differs between the elements is undetermined.
struct TextFormat
{
    TextFormat() = default;
    // The style name is read within the size of its array, so it may lack a closing zero.
    explicit TextFormat(const StyleData& style)
        : strName(CString(style.Name, static_cast<int>(strnlen(style.Name, sizeof style.Name)))),
          strFace(CString(style.Japan.Name, style.Japan.GetNameLength())), nCharSet(style.Japan.CharSet),
          nSize(style.FontSize), bBold((style.Effect & kEffectBold) != 0), bItalic((style.Effect & kEffectItalic) != 0),
          bUnderline(style.Underline != 0), nHorz(style.AlignHorz), nVert(style.AlignVert)
    {
    }
    // Empty strings, character set 255, and -1 for size and alignment stand for undetermined. The
    // three effects have no such state and become false.
    void MakeUndetermined()
    {
        strName.Empty();
        strFace.Empty();
        nCharSet = 255;
        nSize = -1;
        bBold = bItalic = bUnderline = false;
        nHorz = nVert = -1;
    }
    // Undetermined values stick. Sizes 105 and 120 merge to -1, and a following 105 differs from
    // -1, so the result stays -1. The order of the elements therefore does not matter for size and
    // alignment.
    void Merge(const TextFormat& other)
    {
        if (strName != other.strName)
            strName.Empty();
        // Face and character set count as one value: the same face with another character set is
        // undetermined too.
        if (strFace != other.strFace || nCharSet != other.nCharSet)
        {
            strFace.Empty();
            nCharSet = 255;
        }
        if (nSize != other.nSize)
            nSize = -1;
        // An effect shows as set only when every merged element has it.
        bBold = bBold && other.bBold;
        bItalic = bItalic && other.bItalic;
        bUnderline = bUnderline && other.bUnderline;
        if (nHorz != other.nHorz)
            nHorz = -1;
        if (nVert != other.nVert)
            nVert = -1;
    }

    CString strName;
    CString strFace;
    int nCharSet = 0;
    // 0 shows as an empty size box, and a negative value means the sizes differ.
    int nSize = 0;
    bool bBold = false;
    bool bItalic = false;
    bool bUnderline = false;
    // 0 is left, 1 centre, 2 right, 3 justified, and -1 undetermined.
    int nHorz = 0;
    // 0 is top, 1 middle, 2 bottom, 3 justified, and -1 undetermined.
    int nVert = 0;
};

} // namespace

bool COlvoView::ExportCurrentPage(const char* pszPath)
{
    const COlvoDoc* pDoc = GetDocument();
    return pDoc != nullptr && ExportPage(pDoc->GetCurrentPageIndex(), pszPath);
}

bool COlvoView::ExportPage(int nPage, const char* pszPath)
{
    // Only the dvt extension is accepted, and nothing is written for another one.
    if (pszPath == nullptr || !HasFileExtension(pszPath, "dvt"))
        return false;
    WritePageOutline(nPage, pszPath);
    return true;
}

bool COlvoView::WritePageOutline(int nPage, const char* pszPath)
{
    COlvoDoc* pDoc = GetDocument();
    // The leading :: is needed: without it the name would find this member, not the free function.
    return pDoc != nullptr && ::WritePageOutline(*pDoc, nPage, pszPath);
}

// Sets m_nFirstPageNumber for page nPage and m_nPageTotal, which DrawHeaderFooter hands to the
// painter. Run it before drawing, or the lines show the numbers of an earlier call.
void COlvoView::CalcPageNumbers(int nPage, bool)
{
    COlvoDoc* pDoc = GetDocument();
    const PageModeData* pForm = pDoc != nullptr ? pDoc->GetPageFormAt(0) : nullptr;
    if (pForm == nullptr)
        return;
    m_nFirstPageNumber = pDoc->GetHeader().Reserved1 + 1;
    // Headers and footers apply to every page, so the first page's form
    // holds them.
    const HeaderFooterData& header = pForm->Form.PageInfo.Header;
    const HeaderFooterData& footer = pForm->Form.PageInfo.Footer;
    const bool bHeader = HasPageCode(header.Text);
    const bool bFooter = HasPageCode(footer.Text);
    const int nPages = pDoc->GetPageCount();
    // The header's start page counts when its text holds the page code; otherwise the footer's
    // does.
    const int s = bHeader ? header.StartPage : footer.StartPage;
    // Pages print on differing numbers of sheets, so sheets are added up. With Reserved1 at 0,
    // start page 1 and sheet counts 2, 1, 3, page 2 begins at 1 + 1 = 2.
    for (int i = s; i < nPage && i < nPages; ++i)
        m_nFirstPageNumber += pDoc->GetPrintSheetCount(i);
    // The last page is an index of a page that carries the line: the count
    // runs up to and including it.
    int e = nPages;
    if (bHeader && (header.Separator & HeaderFooterData::HasEndPage) != 0)
        e = header.EndPage + 1;
    else if (bFooter && (footer.Separator & HeaderFooterData::HasEndPage) != 0)
        e = footer.EndPage + 1;
    // Pages from the last used page's limit onwards are not counted, but the limit is never below
    // 1.
    e = std::min(e, std::max(pDoc->GetLastUsedPage(), 1));
    m_nPageTotal = 0;
    // With start page 1, e at 3 and the sheet counts 2, 1, 3, the total is 1 + 3 = 4.
    for (int i = s; i < e; ++i)
        m_nPageTotal += pDoc->GetPrintSheetCount(i);
}

namespace
{
COlvoView::PrintHeaderPainter& HeaderPainter()
{
    // Created at first use and shared by all views, so setting the painter changes it for each of
    // them.
    static COlvoView::PrintHeaderPainter painter;
    return painter;
}

bool CarriesPage(const HeaderFooterData& item, int nPage)
{
    // Both ends are included: from 1 to 3 covers pages 1, 2 and 3. EndPage means nothing unless
    // its flag is set.
    return nPage >= item.StartPage && ((item.Separator & HeaderFooterData::HasEndPage) == 0 || nPage <= item.EndPage);
}
} // namespace

void COlvoView::SetPrintHeaderPainter(PrintHeaderPainter painter)
{
    // An empty painter switches the lines off, since DrawHeaderFooter returns when there is none.
    HeaderPainter() = std::move(painter);
}

const COlvoView::PrintHeaderPainter& COlvoView::GetPrintHeaderPainter()
{
    return HeaderPainter();
}

// nFormPage chooses the page form, while nPage is tested against the start and end pages of the
// two lines.
void COlvoView::DrawHeaderFooter(CDC* pDC, int nWidth, int nHeight, int nPage, int nZoom, bool bRotated, int nFormPage)
{
    COlvoDoc* pDoc = GetDocument();
    const PageModeData* pForm = pDoc != nullptr ? pDoc->GetPageFormAt(nFormPage) : nullptr;
    const PrintHeaderPainter& paint = HeaderPainter();
    if (pDC == nullptr || pForm == nullptr || !paint)
        return;
    const PageInfoData& info = pForm->Form.PageInfo;
    // A fixed position keeps the lines upright on a turned sheet.
    if (info.FixedPos != 0)
        bRotated = false;
    if (CarriesPage(info.Header, nPage))
    {
        // Bottom alignment makes text stand above its reference point, and the footer uses top
        // alignment to hang below its own. The old setting is put back after each, so later
        // drawing is not shifted.
        const UINT nOld = pDC->SetTextAlign(TA_BOTTOM);
        paint(pDC, pDoc, info.Header, info.PageType, m_nFirstPageNumber, m_nPageTotal, nWidth, nHeight, 0, 0, nZoom,
              bRotated);
        pDC->SetTextAlign(nOld);
    }
    if (CarriesPage(info.Footer, nPage))
    {
        const UINT nOld = pDC->SetTextAlign(TA_TOP);
        paint(pDC, pDoc, info.Footer, info.PageType, m_nFirstPageNumber, m_nPageTotal, nWidth, nHeight, 0, nHeight,
              nZoom, bRotated);
        pDC->SetTextAlign(nOld);
    }
}
// The preview lays its sheets out when it opens: it opens again at the
// sheet it showed.
void COlvoView::RefreshPrintPreview()
{
    CPrintPreview* pPreview = GetPrintPreview();
    if (pPreview == nullptr)
        return;
    // Read before Close, because the preview must not be used after that.
    const UINT nSheet = pPreview->GetCurrentPage();
    pPreview->Close();
    ShowPrintPreview(nSheet);
}

bool COlvoView::ShowPrintPreview(UINT nSheet)
{
    return DoPrintPreview(nSheet) != FALSE;
}

std::vector<CString> COlvoView::GetUndoNames()
{
    const COlvoDoc* pDoc = GetDocument();
    return pDoc != nullptr ? pDoc->GetUndoNames() : std::vector<CString>();
}

std::vector<CString> COlvoView::GetRedoNames()
{
    const COlvoDoc* pDoc = GetDocument();
    return pDoc != nullptr ? pDoc->GetRedoNames() : std::vector<CString>();
}

// Starts from the style of pFirst and merges in each selected, visible element along pChain. The
// result sets the combos and then the buttons of the tool bars. Returns the number of bars, or 0
// without a frame.
int COlvoView::UpdateFormatToolBar(COlvoObject* pFirst, COlvoObject* pChain)
{
    IMainFrameServices* pFrame = GetFrameServices();
    const COlvoDoc* pDoc = GetDocument();
    const bool bDocumentStyle = pDoc != nullptr && pDoc->GetViewMode() != 0;
    // One choice of style for all elements, so the values merged below come from the same source.
    auto styleOf = [bDocumentStyle](COlvoObject* p) -> const StyleData* {
        return bDocumentStyle ? p->GetDocumentStyle() : p->GetStyle();
    };
    TextFormat format;
    bool bStyleCombo = false;
    bool bNonCard = false;
    if (pFirst != nullptr)
    {
        format = TextFormat(*styleOf(pFirst));
        bStyleCombo = !pFirst->IsThemeCardOrNote();
        int nWalk = 0;
        // The step limit ends the loop even if the links never reach null.
        for (COlvoObject* p = pChain; p != nullptr && nWalk < CPageDrawing::MaxElementWalk; p = p->GetNext(), ++nWalk)
        {
            if (!p->IsSelected() || !p->IsVisible())
                continue;
            const int nKind = p->GetKind();
            if (nKind == kRichTextKind)
            {
                // A rich-text frame's text has no one style.
                format.MakeUndetermined();
                // Clearing pFirst also disables the font combos and leaves the format buttons
                // unchecked further down.
                pFirst = nullptr;
                break;
            }
            // Kinds outside 1 to 4 set the flag that is passed on with the font size.
            if (nKind < kPrintThemeKind || nKind > kNoteKind)
                bNonCard = true;
            // A single card among the selected elements is enough to disable the style combo.
            if (nKind == kCardKind)
                bStyleCombo = false;
            format.Merge(TextFormat(*styleOf(p)));
        }
    }
    if (pFrame == nullptr)
        return 0;
    pFrame->EnableStyleCombo(bStyleCombo);
    if (!format.strName.IsEmpty())
        pFrame->SelectStyleInCombos(format.strName);
    else
        pFrame->SetStyleComboSel(-1);
    // A table is treated as a rich-text frame is: no font combos and no checked buttons.
    if (pFirst != nullptr && pFirst->IsTable())
        pFirst = nullptr;

    LOGFONT lf{};
    // One place less than the field holds is left for the closing zero.
    CopyStringTruncated(lf.lfFaceName, format.strFace, LF_FACESIZE - 1);
    lf.lfCharSet = static_cast<BYTE>(format.nCharSet);
    lf.lfWeight = format.bBold ? FW_BOLD : FW_NORMAL;
    // An undetermined face, or one the combos do not list, is passed on as no font at all.
    const bool bKnownFont = !format.strFace.IsEmpty() && pFrame->FindFontInCombos(format.strFace) >= 0;
    // Three cases: 0 gives an empty text, a negative size gives null for undetermined, and any
    // other goes through FormatTenths.
    const char* pszSize = format.nSize == 0 ? "" : format.nSize < 0 ? nullptr : FormatTenths(format.nSize);
    pFrame->UpdateFontSizeCombo(bKnownFont ? &lf : nullptr, pszSize, bNonCard);
    pFrame->EnableFontCombos(pFirst != nullptr);

    const std::vector<CControlBar*> bars = pFrame->GetToolBarArray();
    const bool bShown = pFirst != nullptr && m_nSelected > 0;
    for (CControlBar* pBar : bars)
    {
        if (pBar == nullptr || pBar->GetSafeHwnd() == nullptr)
            continue;
        // Each command goes to every bar; a bar that lacks the button ignores the message.
        auto check = [pBar](UINT nID, bool bCheck) {
            pBar->SendMessage(TB_CHECKBUTTON, nID, MAKELPARAM(bCheck ? TRUE : FALSE, 0));
        };
        // All alignment buttons are released first, because only the matching ones are pressed
        // below and the former ones would otherwise stay down.
        for (UINT nID : {ID_TEXT_ALIGN_LEFT, ID_TEXT_ALIGN_CENTER, ID_TEXT_ALIGN_RIGHT, ID_TEXT_ALIGN_JUSTIFY,
                         ID_TEXT_ALIGN_TOP, ID_TEXT_ALIGN_MIDDLE, ID_TEXT_ALIGN_BOTTOM, ID_TEXT_ALIGN_VERT_JUSTIFY})
            check(nID, false);
        check(ID_FORMAT_BOLD, bShown && format.bBold);
        check(ID_FORMAT_ITALIC, bShown && format.bItalic);
        check(ID_FORMAT_UNDERLINE, bShown && format.bUnderline);
        if (!bShown)
            continue;
        if (format.nHorz >= 0)
        {
            static constexpr UINT horz[] = {ID_TEXT_ALIGN_CENTER, ID_TEXT_ALIGN_RIGHT, ID_TEXT_ALIGN_JUSTIFY};
            // Values 1 to 3 index the array from 0, so 2 picks horz[1], the right button. 0 and
            // values above 3 fall back to left.
            check(format.nHorz >= 1 && format.nHorz <= 3 ? horz[format.nHorz - 1] : ID_TEXT_ALIGN_LEFT, true);
        }
        if (format.nVert >= 0)
        {
            static constexpr UINT vert[] = {ID_TEXT_ALIGN_MIDDLE, ID_TEXT_ALIGN_BOTTOM, ID_TEXT_ALIGN_VERT_JUSTIFY};
            check(format.nVert >= 1 && format.nVert <= 3 ? vert[format.nVert - 1] : ID_TEXT_ALIGN_TOP, true);
        }
    }
    return static_cast<int>(bars.size());
}

// Handles waiting messages while a job prints, so that the program can react to a cancel. False
// stops the job.
bool COlvoView::PrintAbortProc(CDC*, int)
{
    while (!IsPrintJobAborted())
    {
        AfxPumpPlatformEvents();
        MSG msg{};
        // An empty queue is the normal way out; the abort flag is read again because a message
        // just handled may have set it.
        if (!::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            return !IsPrintJobAborted();
        if (msg.message == WM_QUIT)
            return false;
        AfxPumpOneMessage(msg);
    }
    return false;
}

BOOL COlvoView::OnPreparePrinting(CPrintInfo*)
{
    return TRUE;
}

// m_bPrinting is set for paper and preview alike, m_bPreview for the preview only. OnEndPrinting
// takes both back.
void COlvoView::OnBeginPrinting(CDC*, CPrintInfo* pInfo)
{
    m_bPrinting = true;
    if (pInfo != nullptr && pInfo->m_bPreview)
    {
        m_bPreview = true;
        if (IMainFrameServices* pFrame = GetFrameServices())
            pFrame->EnterPreviewMode(this);
    }
}

void COlvoView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    // The document does the drawing; the view only passes the call on.
    if (COlvoDoc* pDoc = GetDocument())
        pDoc->PrintPages(pDC, pInfo);
}

void COlvoView::OnEndPrinting(CDC*, CPrintInfo* pInfo)
{
    if (pInfo != nullptr && pInfo->m_bPreview)
    {
        m_bPreview = false;
        if (IMainFrameServices* pFrame = GetFrameServices())
            pFrame->LeavePreviewMode();
    }
    m_bPrinting = false;
}

void COlvoView::PreparePrintSheet(CDC* pDC, CPrintInfo* pInfo)
{
    OnPrepareDC(pDC, pInfo);
}

void COlvoView::PrintSheet(CDC*, CPrintInfo*) {}

BOOL COlvoView::NextDevicePage(CDC*)
{
    return FALSE;
}

// ---- undo and redo

void COlvoView::RestoreStep(bool bUndo)
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return;
    if (bUndo)
        BeginWaitCursor();
    // An open edit belongs to an element that the restore may replace, so it is closed first.
    EndInPlaceEdit(true);
    // A restore replaces the elements and updates every view of the
    // document before it returns: none may reach the old ones then.
    struct HeldSelection
    {
        COlvoView* pView;
        COlvoObject* pCurrent;
        int nSelected;
    };
    std::vector<HeldSelection> held;
    for (POSITION pos = pDoc->GetFirstViewPosition(); pos != nullptr;)
    {
        // Views of another class are passed over; they hold none of these fields.
        if (auto* pView = dynamic_cast<COlvoView*>(pDoc->GetNextView(pos)))
        {
            // Saved for each view, since a restore that does nothing must give every one its
            // selection back.
            held.push_back({pView, pView->m_pCurrent, pView->m_nSelected});
            pView->m_pCurrent = nullptr;
            pView->m_nSelected = 0;
        }
    }
    // 0 means the elements were replaced, 2 that the restore failed; any other value changes
    // nothing beyond giving the selections back.
    const int nResult = bUndo ? pDoc->Undo() : pDoc->Redo();
    if (nResult != 0)
    {
        // Nothing was replaced: the views keep what they had.
        for (const HeldSelection& h : held)
        {
            h.pView->m_pCurrent = h.pCurrent;
            h.pView->m_nSelected = h.nSelected;
        }
    }
    if (nResult == 2)
    {
        // The document is as it was; the history that failed goes.
        if (const UINT nMessage = pDoc->GetUndoFailureMessage(); nMessage != 0)
            ErrMsgBox(nMessage, MB_OK);
        pDoc->ClearUndo();
    }
    else if (nResult == 0)
    {
        // The elements were replaced: a paint while the tabs are rebuilt
        // must not reach the old ones.
        m_pCurrent = nullptr;
        m_nSelected = 0;
        // A restored step may have other pages than before, so the tabs are built anew before the
        // form and the selection are brought in line.
        RebuildPageTabs();
        m_wndPageTabs.Invalidate(TRUE);
        m_wndPageTabs.UpdateWindow();
        // Redo brings back a page form as undo does.
        ApplyPageForm();
        SyncSelection();
        RedrawAll();
    }
    // Pairs with the call at the top, which is made for undo only.
    if (bUndo)
        EndWaitCursor();
}

void COlvoView::OnEditUndo()
{
    RestoreStep(true);
}

void COlvoView::OnEditRedo()
{
    RestoreStep(false);
}

void COlvoView::OnUpdateEditUndo(CCmdUI* pCmdUI)
{
    const COlvoDoc* pDoc = GetDocument();
    pCmdUI->Enable(pDoc != nullptr && pDoc->CanUndo());
}

void COlvoView::OnUpdateEditRedo(CCmdUI* pCmdUI)
{
    const COlvoDoc* pDoc = GetDocument();
    pCmdUI->Enable(pDoc != nullptr && pDoc->CanRedo());
}

// A second time the command closes the preview, through the frame as its
// Close does.
void COlvoView::OnFilePrintPreview()
{
    if (!m_bPreview)
    {
        ShowPrintPreview(1);
        return;
    }
    CWnd* pFrame = AfxGetMainWnd();
    // SendMessage returns after the command is handled, so the test below already sees whether the
    // preview has closed.
    if (pFrame != nullptr && pFrame != this)
        pFrame->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE, 0);
    // A frame that did not route it to this view leaves it here.
    if (GetPrintPreview() != nullptr)
        OnPreviewClose();
}

void COlvoView::OnUpdateFilePrintPreview(CCmdUI* pCmdUI)
{
    // Offered where a default printer was there when the program started.
    const IMainFrameServices* pFrame = GetFrameServices();
    // Without a frame to ask, a printer is assumed.
    const bool bPrinter = pFrame == nullptr || pFrame->HasDefaultPrinter();
    // Stays enabled during a preview, as the same command closes it.
    pCmdUI->Enable(m_bPreview || (GetDocument() != nullptr && bPrinter));
    pCmdUI->SetCheck(m_bPreview ? 1 : 0);
}

void COlvoView::OnPreviewClose()
{
    if (CPrintPreview* pPreview = GetPrintPreview())
        pPreview->Close();
}

void COlvoView::OnFileInformation()
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return;
    // The dialog edits a copy, so Cancel leaves the document as it was.
    DocumentFileInfo info = pDoc->GetDocumentInfo();
    // The title shown is the page theme; it is written back as the theme after OK.
    info.m_strTitle = pDoc->GetPageTheme();
    CFileInfoDialog dlg(&info, pDoc->GetFileVersion() != 0, this);
    if (dlg.DoModal() != IDOK)
        return;
    pDoc->GetDocumentInfo() = info;
    pDoc->SetPageTheme(info.m_strTitle);
    // Version 0 stands for no compression. Switching it on raises only a 0 to 1, so a file that
    // already has version 3 keeps it.
    if (!dlg.m_bCompress)
        pDoc->SetFileVersion(0);
    else if (pDoc->GetFileVersion() == 0)
        pDoc->SetFileVersion(1);
    pDoc->SetModified();
}

void COlvoView::OnUpdateFormatButton(CCmdUI* pCmdUI)
{
    // The same count that UpdateFormatToolBar uses to decide whether any button is shown checked.
    pCmdUI->Enable(m_nSelected > 0);
}
