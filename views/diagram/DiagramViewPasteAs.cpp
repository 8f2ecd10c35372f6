// Paste special (57639) and paste as (33349-33351, 33461, 33462): the clipboard's text as cards and islands
// from its tab-indented lines, as one text or rich-text frame, or as a row
// of work cards per line, or as a nine-cell frame with lower frames.
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/window/ClipboardReaders.h"
#include "framework/core/CodePage.h"
#include "framework/win/Clipboard.h"
#include "framework/win/CmdUI.h"
#include "model/element/OlvoObject.h"
#include "model/richtext/RichTextBox.h"
#include "model/settings/PageRecord.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "ui/dialogs/PasteSpecialDialog.h"
#include "views/diagram/DiagramView.h"
#include "views/editing/ClipboardCommands.h"
#include "views/editing/NineCellCommands.h"

#include <algorithm>

namespace
{

// PasteTextAs, PasteChosenFormat and PasteRichText all record their undo step under this number.
constexpr UINT kUndoPaste = 40374;
// Work cards keep this much apart.
constexpr int kWorkCardGap = 8;
// A pasted text is read no further than this.
constexpr SIZE_T kMaxPastedText = 16 * 1024 * 1024;
// Lines after this many are dropped without notice.
constexpr size_t kMaxPastedLines = 10000;
// Lower frames go no deeper than this; deeper lines are left out.
constexpr int kMaxFrameDepth = 16;

// Returns at least one line, even for an empty text, and PasteTextAs relies on that when it takes
// the first one. The text "a\r\nb\n" gives "a", "b" and an empty last line, because the loop also
// runs once with nStart at the end.
std::vector<CString> LinesOf(const CString& text)
{
    std::vector<CString> lines;
    int nStart = 0;
    while (nStart <= text.GetLength() && lines.size() < kMaxPastedLines)
    {
        int nEnd = text.Find('\n', nStart);
        if (nEnd < 0)
            nEnd = text.GetLength();
        CString line = text.Mid(nStart, nEnd - nStart);
        // Removes every carriage return in the line, not just the one before the line feed.
        line.Remove('\r');
        lines.push_back(line);
        nStart = nEnd + 1;
    }
    return lines;
}

} // namespace

void CDiagramView::OnPasteAs(UINT nID)
{
    const int nKind = nID == ID_PASTE_AS_CARDS             ? ElementKind::Card
                      : nID == ID_PASTE_AS_TEXT_FRAME      ? ElementKind::TextBox
                      : nID == ID_PASTE_AS_RICH_TEXT       ? ElementKind::RichTextBox
                      : nID == ID_PASTE_AS_WORK_CARDS      ? ElementKind::WorkCard
                      : nID == ID_PASTE_AS_NINE_CELL_FRAME ? ElementKind::Grid
                                                           : -1;
    // A command that is not in the list gives -1 and is ignored.
    if (nKind >= 0)
        PasteTextAs(nKind);
}

void CDiagramView::OnUpdatePasteAs(CCmdUI* pCmdUI)
{
    // Plain text decides for all the paste-as commands, also for the rich-text one. Windows offers
    // CF_TEXT as well when the clipboard holds Unicode text.
    pCmdUI->Enable(IsClipboardFormatAvailable(CF_TEXT));
}

// Reads the text first and closes the clipboard, then builds the elements for the kind asked for.
// False means that nothing was pasted and no undo step remains, though the old selection may
// already be gone.
bool CDiagramView::PasteTextAs(int nKind)
{
    COlvoDoc* pDoc = GetDocument();
    COlvoPage* pPage = pDoc != nullptr ? pDoc->GetCurrentPage() : nullptr;
    if (pPage == nullptr)
        return false;
    // This comes before the clipboard is opened here, because PasteRichText opens and closes it
    // itself. If it fails, the plain text is put into a rich-text frame further down.
    if (nKind == ElementKind::RichTextBox && PasteRichText())
        return true;
    if (!::OpenClipboard(this))
        return false;
    BeginWaitCursor();
    DeselectAll(false, true);
    pDoc->RecordUndo(kUndoPaste);
    CString strText;
    HANDLE hText = GetClipboardData(CF_TEXT);
    if (hText != nullptr)
    {
        // The memory block can be larger than the text. Reading stops at the first null or at the
        // end of the block, so a missing terminator does no harm, and the cap keeps the length
        // within an int.
        const SIZE_T nSize = std::min(GlobalSize(hText), kMaxPastedText);
        if (const auto* p = static_cast<const char*>(GlobalLock(hText)))
        {
            strText = CString(p, static_cast<int>(std::find(p, p + nSize, '\0') - p));
            GlobalUnlock(hText);
        }
    }
    // Closed before the elements are built, so other programs need not wait for that.
    CloseClipboard();
    if (strText.IsEmpty())
    {
        // Nothing to paste: no step is left behind.
        pDoc->DiscardLastUndo();
        EndWaitCursor();
        return false;
    }

    const PointerState& ps = Pointer();
    CRect rcDraw;
    GetDrawingRect(&rcDraw);
    // The middle of the visible drawing area in document coordinates, where a text or rich-text
    // frame goes.
    const CPoint ptVisible = ClientToDoc(CPoint(rcDraw.Width() / 2, rcDraw.Height() / 2));
    m_nSelected = 0;
    m_pCurrent = nullptr;
    if (nKind == ElementKind::Card)
    {
        // Empty lines are taken out before the tree is built. A line holding just tabs is not
        // empty and stays.
        std::vector<CString> lines = LinesOf(strText);
        lines.erase(std::remove_if(lines.begin(), lines.end(), [](const CString& s) { return s.IsEmpty(); }),
                    lines.end());
        std::vector<COlvoObject*> created;
        pDoc->BuildTextTree(pPage, lines, 0, 0, nullptr, &created);
        for (COlvoObject* p : created)
            p->SetSelect(true);
        // All the new elements end up selected, with the first as the current one.
        m_nSelected = static_cast<int>(created.size());
        m_pCurrent = created.empty() ? nullptr : created.front();
        pPage->UpdateOverviewFlags(false);
        // A single new element goes with its top left corner to where the menu was opened: menu at
        // (300, 200) and corner at (10, 20) give a shift of (290, 180). Otherwise the page's
        // islands are arranged anew.
        if (ps.bMenuOpen && created.size() == 1)
        {
            const CPoint ptMenu = ClientToDoc(ps.ptMenu);
            const CRect rc = created.front()->GetRect(100, true, false, true, false);
            created.front()->OffsetBy(ptMenu.x - rc.left, ptMenu.y - rc.top);
        }
        else
            RearrangeIslands(pDoc->GetCurrentPageIndex(), false, false, false);
    }
    else if (nKind == ElementKind::Grid)
    {
        const std::vector<CString> lines = LinesOf(strText);
        CString strCentre = lines.front();
        strCentre.Trim();
        size_t nNext = 1;
        BuildFrameFromText(strCentre, lines, nNext, 1);
    }
    else if (nKind == ElementKind::WorkCard)
    {
        const PageModeData* pForm = pDoc->GetPageForm();
        // For a width of 2100 with margins of 200 on both sides this gives 1700 * 86 / 254 = 575,
        // rounded down. Without a page form it is 0, which puts each card on a row of its own.
        const int nPrintable =
            pForm != nullptr ? (pForm->Form.Width - pForm->Form.Margin.left - pForm->Form.Margin.right) * 86 / 254 : 0;
        int nSum = 0;
        int nTop = 0;
        for (CString line : LinesOf(strText))
        {
            line.Trim();
            if (line.IsEmpty())
                continue;
            COlvoObject* pCard = CreateObjectOfKind(ElementKind::WorkCard, nSum, nTop, 0, 0, false);
            // Cards already added stay if a further one cannot be made.
            if (pCard == nullptr)
                break;
            pCard->SetText(line);
            const CRect rc = pCard->GetRect(100, true, false, true, false);
            // The rectangle is measured after the text is set, since the text can change the
            // card's size. The shift then puts its corner exactly at the running position.
            pCard->OffsetBy(nSum - rc.left, nTop - rc.top);
            pDoc->AddObject(pCard);
            nSum += rc.Width() + kWorkCardGap;
            // The test comes after the card is placed, so the card that crosses the width still
            // stands in this row. With 575 and cards 100 wide, the left edges are 0, 108, 216,
            // 324, 432 and 540; the sum is then 648 and a new row begins.
            if (nSum > nPrintable)
            {
                // The next row's distance follows from the height of the last card in this one.
                nTop += rc.Height() + kWorkCardGap;
                nSum = 0;
            }
        }
    }
    else
    {
        COlvoObject* pFrame = nullptr;
        if (nKind == ElementKind::TextBox)
            pFrame = AddTextFrameAt(strText, ptVisible, 0);
        else if ((pFrame = CreateObjectOfKind(ElementKind::RichTextBox, ptVisible.x, ptVisible.y, 0, 0, true)))
        {
            if (auto* pBox = static_cast<CRichTextBox*>(pFrame->m_pRichTextBox))
            {
                QString text = ToQString(strText);
                text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
                pBox->GetDocument().setPlainText(text);
            }
            // A square of 128 by 128 around the visible middle.
            pFrame->SetRect(CRect(ptVisible.x - 64, ptVisible.y - 64, ptVisible.x + 64, ptVisible.y + 64));
            pDoc->AddObject(pFrame);
        }
        if (pFrame != nullptr)
        {
            pFrame->SetSelect(true);
            m_pCurrent = pFrame;
            m_nSelected = 1;
        }
    }
    // Here the middle of the frame goes to the menu point, not its corner. Cards are left out
    // because their branch has already placed them.
    if (ps.bMenuOpen && m_nSelected == 1 && m_pCurrent != nullptr && nKind != ElementKind::Card)
    {
        const CPoint ptMenu = ClientToDoc(ps.ptMenu);
        const CPoint centre = m_pCurrent->GetRect(100, true, false, true, false).CenterPoint();
        m_pCurrent->OffsetBy(ptMenu.x - centre.x, ptMenu.y - centre.y);
    }
    UpdateSelectionInfo();
    pDoc->SetModified();
    RedrawAll();
    EndWaitCursor();
    return true;
}

// Builds one frame from the lines indented by nDepth tabs and calls itself for deeper ones. nNext
// is shared by all levels and moves past the lines used. For "A", "\tB", "\t\tC", "\tD", B fills
// the first ring cell, a lower frame with centre B takes C, and at D the lower frame ends, so D
// fills the second ring cell of the outer frame.
COlvoObject* CDiagramView::BuildFrameFromText(const CString& strCentre, const std::vector<CString>& lines,
                                              size_t& nNext, int nDepth)
{
    COlvoDoc* pDoc = GetDocument();
    COlvoObject* pFrame = pDoc != nullptr ? CreateObjectOfKind(ElementKind::Grid, 0, 0, 0, 0, false) : nullptr;
    if (pFrame == nullptr)
        return nullptr;
    pDoc->AddObject(pFrame);
    pFrame->SetText(strCentre);
    if (COlvoObject* pCentre = pFrame->GetGridCell(kFrameCentreCell))
        pCentre->SetText(strCentre);
    // Just the outermost frame is centred in the printable area; a lower one gets its place from
    // the cell it is put into.
    if (nDepth == 1)
    {
        if (const PageModeData* pForm = pDoc->GetPageForm())
        {
            const FormData& form = pForm->Form;
            const int cx = (form.Width - form.Margin.left - form.Margin.right) * 86 / 254;
            const int cy = (form.Height - form.Margin.top - form.Margin.bottom) * 86 / 254;
            const CRect rc = pFrame->GetRect(100, true, false, true, false);
            // With cx 575, a frame 300 wide and its left edge at 10, the shift is 137 - 10 = 127,
            // which leaves the edge at 137.
            pFrame->OffsetBy((cx - rc.Width()) / 2 - rc.left, (cy - rc.Height()) / 2 - rc.top);
        }
    }
    int nRing = 0;
    int nLastCell = -1;
    CString strLastText;
    while (nNext < lines.size())
    {
        const CString& line = lines[nNext];
        // A line must be longer than its tabs, which also keeps the index nDepth below within the
        // line. An empty line or one with just the tabs of this level therefore ends the frame.
        if (line.GetLength() <= nDepth)
            break;
        bool bIndented = true;
        for (int i = 0; i < nDepth; ++i)
            bIndented = bIndented && line[i] == '\t';
        if (!bIndented)
            break;
        if (line[nDepth] == '\t')
        {
            // A deeper line opens a lower frame in the cell filled last; one
            // with no cell before it, or past the deepest level, is left out.
            if (nLastCell < 0 || nDepth >= kMaxFrameDepth || LowerFrameOf(*pFrame, nLastCell) != nullptr)
            {
                ++nNext;
                continue;
            }
            COlvoObject* pLower = BuildFrameFromText(strLastText, lines, nNext, nDepth + 1);
            if (pLower != nullptr)
            {
                pFrame->PutObjectInGridCell(nLastCell, pLower);
                pLower->SetAutoPlaced(true);
            }
            continue;
        }
        // Counted before the check below, so that surplus lines are also used up and the loop
        // moves on.
        ++nNext;
        // Eight cells are all a frame has: further cell lines are left out.
        if (nRing >= kFrameRingLength)
            continue;
        CString strText = line;
        strText.Trim();
        nLastCell = kFrameRingCells[nRing++];
        // Kept because a deeper line that follows repeats this text in the centre of its lower
        // frame.
        strLastText = strText;
        if (COlvoObject* pCell = pFrame->GetGridCell(nLastCell))
            pCell->SetText(strText);
    }
    return pFrame;
}

// ---- paste special

bool CDiagramView::CanPasteSpecial()
{
    if (CountClipboardFormats() == 0)
        return false;
    static const char* const kNamed[] = {"Rich Text Format", "Embed Source", "Embedded Object", "FileName",
                                         "FileNameW"};
    for (const char* pszName : kNamed)
    {
        // Registering a name that is already known returns the same number, so asking again on
        // each update adds nothing new.
        if (IsClipboardFormatAvailable(RegisterClipboardFormat(pszName)))
            return true;
    }
    for (UINT cf : {CF_TEXT, GetElementClipboardFormat(), CF_METAFILEPICT, CF_DIB, CF_BITMAP})
    {
        if (IsClipboardFormatAvailable(cf))
            return true;
    }
    return false;
}

void CDiagramView::OnUpdateEditPasteSpecial(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanPasteSpecial());
}

void CDiagramView::OnEditPasteSpecial()
{
    COlePasteSpecialDialog dlg(this);
    dlg.AddFormat(GetElementClipboardFormat(), LoadProgramString(IDS_ELEMENT_CLIPBOARD_FORMAT));
    dlg.AddFormat(RegisterClipboardFormat("Rich Text Format"),
                  LoadProgramString(COlePasteSpecialDialog::IDS_RTF_FORMAT));
    dlg.AddFormat(CF_TEXT, LoadProgramString(COlePasteSpecialDialog::IDS_TEXT_FORMAT));
    dlg.AddStandardFormats();
    // A dialog closed with OK but with no format chosen is treated like a cancel.
    if (dlg.DoModal() != IDOK || dlg.GetSelectedFormat() == 0)
        return;
    PasteChosenFormat(dlg.GetSelectedFormat());
}

// Pictures and plain text are handled here; any other format goes to the ordinary paste. In that
// case the result is true whether or not the paste brought anything in.
bool CDiagramView::PasteChosenFormat(UINT cfFormat)
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return false;
    const bool bPicture =
        cfFormat == CF_BITMAP || cfFormat == CF_DIB || cfFormat == CF_METAFILEPICT || cfFormat == CF_ENHMETAFILE;
    // This branch leaves before the clipboard is opened here, so OnEditPaste finds it free to
    // open.
    if (!bPicture && cfFormat != CF_TEXT)
    {
        // The program's own form and rich text: the plain paste.
        OnEditPaste();
        return true;
    }
    if (!::OpenClipboard(this))
        return false;
    BeginWaitCursor();
    CDiagramDrawState::Get().bRecompose = true;
    std::vector<BYTE> bytes;
    CString strText;
    if (cfFormat == CF_BITMAP || cfFormat == CF_DIB)
    {
        bytes = GetClipboardBitmapDIB(false);
        // The bitmap itself is tried first, and the clipboard's DIB serves when that yields no
        // bytes.
        if (bytes.empty())
            bytes = GetClipboardDIB();
    }
    else if (bPicture)
        bytes = GetClipboardEMFBits(true);
    else if (HANDLE hText = GetClipboardData(CF_TEXT))
    {
        const SIZE_T nSize = std::min(GlobalSize(hText), kMaxPastedText);
        if (const auto* p = static_cast<const char*>(GlobalLock(hText)))
        {
            strText = CString(p, static_cast<int>(std::find(p, p + nSize, '\0') - p));
            GlobalUnlock(hText);
        }
    }
    CloseClipboard();
    CRect rcDraw;
    GetDrawingRect(&rcDraw);
    const CPoint ptVisible = ClientToDoc(CPoint(rcDraw.Width() / 2, rcDraw.Height() / 2));
    // Each paste is one step that undo takes back.
    pDoc->RecordUndo(kUndoPaste);
    DeselectAll(false, true);
    // Stays null when the text is empty, which leads to the discard below.
    COlvoObject* pNew = nullptr;
    if (bPicture)
        pNew = AddPictureFrameAt(bytes, ptVisible);
    else if (!strText.IsEmpty())
    {
        pNew = AddTextFrameAt(strText, ptVisible, 0);
        const PointerState& ps = Pointer();
        // Text goes with its top left corner to the menu point. A picture stays at the visible
        // middle even if the menu was used.
        if (pNew != nullptr && ps.bMenuOpen)
        {
            const CPoint ptMenu = ClientToDoc(ps.ptMenu);
            const CRect rc = pNew->GetRect(100, true, false, true, false);
            pNew->OffsetBy(ptMenu.x - rc.left, ptMenu.y - rc.top);
        }
    }
    EndWaitCursor();
    if (pNew == nullptr)
    {
        // The step was recorded before it was known whether a frame would result, so it is taken
        // back when none did.
        pDoc->DiscardLastUndo();
        return false;
    }
    pNew->SetSelect(true);
    m_pCurrent = pNew;
    m_nSelected = 1;
    UpdateSelectionInfo();
    UpdateActiveItemRect();
    pDoc->SetModified();
    RedrawAll();
    return true;
}

// False sends PasteTextAs on to plain text, so each failing path leaves the clipboard closed, the
// selection untouched and no undo step recorded.
bool CDiagramView::PasteRichText()
{
    COlvoDoc* pDoc = GetDocument();
    const UINT cfRtf = RegisterClipboardFormat("Rich Text Format");
    // Opening comes last in the condition, so none of the other tests can fail with the clipboard
    // left open.
    if (pDoc == nullptr || !IsClipboardFormatAvailable(cfRtf) || !::OpenClipboard(this))
        return false;
    std::vector<BYTE> rtf;
    if (HANDLE h = GetClipboardData(cfRtf))
    {
        const SIZE_T nSize = std::min<SIZE_T>(GlobalSize(h), static_cast<SIZE_T>(CRichTextBox::MaxRtfBytes));
        if (const auto* p = static_cast<const BYTE*>(GlobalLock(h)))
        {
            // Rich text ends at the first zero byte; anything behind it in the block is not passed
            // on.
            rtf.assign(p, std::find(p, p + nSize, 0));
            GlobalUnlock(h);
        }
    }
    CloseClipboard();
    if (rtf.empty())
        return false;
    CRect rcDraw;
    GetDrawingRect(&rcDraw);
    const CPoint pt = ClientToDoc(CPoint(rcDraw.Width() / 2, rcDraw.Height() / 2));
    COlvoObject* pFrame = CreateObjectOfKind(ElementKind::RichTextBox, pt.x, pt.y, 0, 0, true);
    auto* pBox = pFrame != nullptr ? static_cast<CRichTextBox*>(pFrame->m_pRichTextBox) : nullptr;
    // Rich text that does not read is pasted as the plain text instead.
    if (pBox == nullptr || !pBox->LoadFromMemoryImage(rtf.data(), rtf.size()))
    {
        // The frame has not been added to the document yet, so it has to be deleted here. Deleting
        // null is allowed when no frame was made.
        delete pFrame;
        return false;
    }
    DeselectAll(false, true);
    // From here on the text has been read successfully, so the step needs no discard as it does in
    // PasteChosenFormat.
    pDoc->RecordUndo(kUndoPaste);
    pFrame->SetRect(CRect(pt.x - 64, pt.y - 64, pt.x + 64, pt.y + 64));
    pDoc->AddObject(pFrame);
    pFrame->SetSelect(true);
    m_pCurrent = pFrame;
    m_nSelected = 1;
    UpdateSelectionInfo();
    pDoc->SetModified();
    RedrawAll();
    return true;
}
