// The properties command, the text-edit command and the commands that change
// how the page is shown or printed: grid, divide lines, protection off and
// the print mode.
#include "views/diagram/DiagramView.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "framework/core/CodePage.h"
#include "framework/memoedit/RichTextProperty.h"
#include "framework/win/CmdUI.h"
#include "model/element/OlvoObject.h"
#include "model/richtext/RichTextBox.h"
#include "model/settings/PageForm.h"
#include "ui/properties/FigureProperty.h"
#include "ui/properties/GridDialog.h"
#include "views/PageDrawing.h"
#include "views/base/FrameServices.h"
#include "views/diagram/DiagramDialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace
{

// Handed to RecordUndo by both the property sheet and the rich text dialog.
constexpr UINT kUndoAttributes = 40245;
// The menu texts for the two states of m_bIgnoreProtect, loaded in OnUpdateProtectionOff.
constexpr UINT kProtectionOnText = 40403;
constexpr UINT kProtectionOffText = 40404;
// Papers this close in both directions (tenths of a millimetre) are one.
constexpr int kPaperTolerance = 12;
// Widens the rectangle repainted after the property sheet on all four sides.
constexpr int kPropertyMargin = 16;

// Only the properties the dialog changed, so a selection of mixed formats
// keeps what the user left alone.
template <class Format> Format ChangedProperties(const Format& before, const Format& after)
{
    Format changed;
    const QMap<int, QVariant> props = after.properties();
    for (auto it = props.cbegin(); it != props.cend(); ++it)
    {
        // With bold before and bold plus italic after, bold is equal and skipped, and italic alone
        // is passed on.
        if (!before.hasProperty(it.key()) || before.property(it.key()) != it.value())
            changed.setProperty(it.key(), it.value());
    }
    return changed;
}

// A snapshot of the grid, taken before and after a command to tell whether the document changed.
// The defaulted comparison covers all five values.
struct GridState
{
    int nOn = 0, nUnit = 0, nType = 0, nStep = 0;
    COLORREF color = 0;
    bool operator==(const GridState&) const = default;
};

GridState GridOf(const COlvoDoc& doc)
{
    GridState g;
    g.nOn = doc.GetGrid(&g.nUnit, &g.nType, &g.nStep, &g.color);
    return g;
}

} // namespace

// ---- the text-edit command

void CDiagramView::OnEditText()
{
    if (m_nSelected != 1 || m_pCurrent == nullptr)
        return;
    if (m_pCurrent->IsGrid(true))
    {
        BeginTextEdit(m_pCurrent);
        return;
    }
    EditCurrentText();
}

void CDiagramView::OnUpdateEditText(CCmdUI* pCmdUI)
{
    // Content protection blocks editing unless m_bIgnoreProtect, switched by OnProtectionOff, is
    // set.
    bool bEnable = m_nSelected == 1 && m_pCurrent != nullptr && (m_bIgnoreProtect || !m_pCurrent->IsContentProtected());
    if (bEnable && IsTableCellSelection())
    {
        bEnable = false;
        const int nCells = m_pCurrent->GetTableEntryCount();
        // For cells the table's own answer is not enough: the loop stops at the first selected
        // cell whose text can be edited, and without one the command stays disabled.
        for (int i = 0; i < nCells && !bEnable; ++i)
        {
            const COlvoObject* pCell = m_pCurrent->GetTableCell(i);
            bEnable = pCell != nullptr && pCell->IsSelected() && pCell->IsTextEditable();
        }
    }
    pCmdUI->Enable(bEnable);
}

// ---- properties

void CDiagramView::OnUpdateObjectProperties(CCmdUI* pCmdUI)
{
    const bool bRichText = GetEditedRichText() != nullptr;
    // Mirrors OnObjectProperties: an edited rich text is enough by itself, while an element needs
    // to be current with no other edit running.
    pCmdUI->Enable(m_pCurrent != nullptr ? GetEditedElement() == nullptr || bRichText : bRichText);
}

void CDiagramView::OnObjectProperties()
{
    // The text being edited takes precedence over the element that holds it.
    if (CRichTextBox* pBox = GetEditedRichText())
    {
        RichTextProperties(*pBox);
        return;
    }
    // A file icon has no item of its own to show properties of: Shift
    // makes no difference.
    if (m_pCurrent != nullptr && GetEditedElement() == nullptr)
        RunPropertySheet();
}

// Returns true after OK and false on cancel or without a page. With pOnly null the sheet works on
// the present selection, which may be table cells.
bool CDiagramView::RunPropertySheet(COlvoObject* pOnly)
{
    COlvoDoc* pDoc = GetDocument();
    COlvoPage* pPage = GetCurrentPage();
    if (pDoc == nullptr || pPage == nullptr)
        return false;
    // An element the sheet is asked for is selected while the sheet is open.
    const bool bSelectForNow = pOnly != nullptr && !pOnly->IsSelected();
    // The flag is set directly on the element, so each way out below has to clear it again.
    if (bSelectForNow)
        pOnly->m_ObjectData.Select = 1;
    const int nZoom = GetZoom();
    const bool bCells = pOnly == nullptr && IsTableCellSelection();
    COlvoObject* pTable = bCells ? m_pCurrent : nullptr;
    COlvoObject* pStart = pPage->GetFirstObject();
    CRect rcOld;
    if (bCells)
    {
        int nCol = -1, nRow = -1;
        pTable->GetFirstSelectedCell(nCol, nRow);
        // The sheet starts at the first selected cell; if none is found it keeps the page's first
        // element.
        if (COlvoObject* pCell = pTable->GetCell(nCol, nRow))
            pStart = pCell;
        const PointerState& ps = Pointer();
        if (ps.bMenuOpen)
        {
            // From the context menu: the cells when the one under the menu
            // is selected, else the page's elements.
            const CPoint ptDoc = ClientToDocument(ps.ptMenu);
            const int nHit = pTable->HitTestCell(ptDoc.x, ptDoc.y);
            const COlvoObject* pHit = nHit >= 0 ? pTable->GetTableCell(nHit) : nullptr;
            pStart = pHit != nullptr && pHit->IsSelected() && pTable->GetTableCell(0) != nullptr
                         ? pTable->GetTableCell(0)
                         : pPage->GetFirstObject();
        }
        // Measured before the sheet opens, because an element that shrinks or moves leaves its old
        // picture behind, and that area must be repainted too.
        rcOld = pTable->GetUpdateRect(nZoom);
    }
    else
    {
        int n = 0;
        for (COlvoObject* p = pPage->GetFirstObject(); p != nullptr && n < CPageDrawing::MaxElementWalk;
             p = p->GetNext(), ++n)
        {
            if (!p->IsSelected())
                continue;
            const CRect rc = p->GetUpdateRect(nZoom);
            rcOld.UnionRect(&rcOld, &rc);
        }
    }

    // Recorded before the sheet opens, so that undo returns to the state before the edit.
    const bool bRecorded = pDoc->RecordUndo(kUndoAttributes) != FALSE;
    CFigureProperty sheet(pStart, &pDoc->GetStyleTable(), this);
    const bool bOK = sheet.DoModal() == IDOK;
    CDiagramDrawState& state = CDiagramDrawState::Get();
    if (!bOK)
    {
        // Discards the step if one was recorded; otherwise an earlier step of the user would be
        // lost.
        if (bRecorded)
            pDoc->DiscardLastUndo();
        if (bSelectForNow)
            pOnly->m_ObjectData.Select = 0;
        CRect rc = rcOld;
        rc.InflateRect(kPropertyMargin, kPropertyMargin);
        // From document to client coordinates: a top edge at 500 with the page scrolled by 300 is
        // at 200 in the window.
        rc.OffsetRect(-GetScrollPosition());
        InvalidateDrawingRect(&rc, false);
        return false;
    }
    if (bCells)
        pTable->ClearDrawCache();
    // A partitioned page is repainted whole instead of by the bounds of the changed elements.
    if (pDoc->IsPartitioned())
        InvalidateDrawingRect(nullptr, false);
    else
    {
        // Starts from the old area and adds the new one of each selected element, so both the
        // place left and the place taken are repainted.
        CRect rcAll = rcOld;
        int n = 0;
        for (COlvoObject* p = pPage->GetFirstObject(); p != nullptr && n < CPageDrawing::MaxElementWalk;
             p = p->GetNext(), ++n)
        {
            if (!p->IsSelected())
                continue;
            if (p->IsGanttChart())
                p->ClearDrawCache();
            // The layout is updated before the rectangle is read, so that the new size counts.
            p->UpdateLayout(false);
            const CRect rc = p->GetUpdateRect(nZoom);
            rcAll.UnionRect(&rcAll, &rc);
        }
        rcAll.InflateRect(kPropertyMargin, kPropertyMargin);
        rcAll.OffsetRect(-GetScrollPosition());
        InvalidateDrawingRect(&rcAll, false);
    }
    // Cleared after the walk above, which finds the element by its selection.
    if (bSelectForNow)
        pOnly->m_ObjectData.Select = 0;
    // Set before UpdateWindow, which paints at once and would otherwise show the old composition.
    state.bRecompose = true;
    UpdateWindow();
    RefreshFormatToolBar();
    pDoc->SetModified();
    return true;
}

void CDiagramView::RichTextProperties(CRichTextBox& box)
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return;
    const QTextCharFormat charsBefore = box.GetSelectionFormat();
    const QTextBlockFormat paraBefore = box.GetParagraphFormat();
    // The dialog works on copies, so the originals remain for comparison and a cancel leaves the
    // box as it was.
    QTextCharFormat chars = charsBefore;
    QTextBlockFormat para = paraBefore;
    if (RichTextProperty(&chars, &para, -1, this, 0) == 0)
        return;
    // Comes before the box is changed, and after the cancel test so that a cancelled dialog leaves
    // no undo step.
    pDoc->RecordUndo(kUndoAttributes);
    const QTextCharFormat changed = ChangedProperties(charsBefore, chars);
    if (!changed.properties().isEmpty())
        box.SetSelectionFormat(changed);
    // Unlike the characters, the paragraph format is set as a whole when it differs.
    if (para != paraBefore)
        box.SetParagraphFormat(para);
    pDoc->SetModified();
    RefreshRichTextCombos(box);
}

void CDiagramView::RefreshRichTextCombos(CRichTextBox& box)
{
    IMainFrameServices* pFrame = GetFrameServices();
    if (pFrame == nullptr)
        return;
    const QTextCharFormat chars = box.GetSelectionFormat();
    const QStringList families = chars.fontFamilies().toStringList();
    const CString face = families.isEmpty() ? CString() : FromQString(families.front());
    LOGFONT lf{};
    // A name too long for the field is cut, and snprintf still ends it with a zero.
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face.GetString());
    // The combo is told of two weights, so whatever is heavier than normal counts as bold.
    lf.lfWeight = chars.fontWeight() > QFont::Normal ? FW_BOLD : FW_NORMAL;
    CString size;
    // The text stays empty when the format has no point size. %g drops needless zeros: 12 gives
    // "12" and 10.5 gives "10.5".
    if (chars.fontPointSize() > 0)
        size.Format("%g", chars.fontPointSize());
    // Without a font family a null pointer is passed instead of a LOGFONT with an empty name.
    pFrame->UpdateFontSizeCombo(face.IsEmpty() ? nullptr : &lf, size, true);
}

// ---- grid and divide lines

void CDiagramView::PageSettingsChanged()
{
    // The page is rendered first and the composition marked as due, so that the paint forced by
    // UpdateWindow already works with the new settings.
    RenderPageBuffer(nullptr);
    CDiagramDrawState::Get().bRecompose = true;
    InvalidateDrawingRect(nullptr, false);
    UpdateWindow();
    RefreshOverview();
}

void CDiagramView::OnGridSettings()
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr || pDoc->GetCurrentPage() == nullptr)
        return;
    const GridState before = GridOf(*pDoc);
    CGridDialog dlg(pDoc, this);
    if (dlg.DoModal() != IDOK)
        return;
    // A grid is saved with its page: a change is one to keep.
    if (!(GridOf(*pDoc) == before))
        pDoc->SetModified();
    // Runs after OK even if the grid is the same; just the modified mark depends on the
    // comparison.
    PageSettingsChanged();
    // The toolbar button is set from the document, since the dialog may have switched the grid on
    // or off.
    if (IMainFrameServices* pFrame = GetFrameServices())
        pFrame->SetToolButtonState(ID_GRID_SHOW, pDoc->IsGridShown());
}

void CDiagramView::OnUpdateGridSettings(CCmdUI* pCmdUI)
{
    const COlvoDoc* pDoc = GetDocument();
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(pDoc != nullptr && pDoc->IsGridShown() ? 1 : 0);
}

void CDiagramView::OnGridShow()
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr || pDoc->GetCurrentPage() == nullptr)
        return;
    const GridState before = GridOf(*pDoc);
    // Compared afterwards instead of assumed, so a switch that leaves the grid as it was does not
    // mark the document.
    pDoc->ShowGrid(!pDoc->IsGridShown());
    if (!(GridOf(*pDoc) == before))
        pDoc->SetModified();
    PageSettingsChanged();
    if (IMainFrameServices* pFrame = GetFrameServices())
        pFrame->SetToolButtonState(ID_GRID_SHOW, pDoc->IsGridShown());
}

void CDiagramView::OnUpdateGridShow(CCmdUI* pCmdUI)
{
    const COlvoDoc* pDoc = GetDocument();
    pCmdUI->SetCheck(pDoc != nullptr && pDoc->IsGridShown() ? 1 : 0);
}

void CDiagramView::OnDividingLines()
{
    COlvoDoc* pDoc = GetDocument();
    IDiagramViewDialogs* pDialogs = GetDialogs();
    if (pDoc == nullptr || pDoc->GetCurrentPage() == nullptr || pDialogs == nullptr ||
        !pDialogs->HasDialog(DiagramDialog::DivideLine))
        return;
    DivideLineSettings settings;
    // The document counts dividing lines and the dialog counts sections: 2 lines make 3 sections,
    // and 3 - 1 stores 2 lines again.
    settings.nHorzSections = pDoc->GetHorzPartition() + 1;
    settings.nVertSections = pDoc->GetVertPartition() + 1;
    settings.nHorzWidth = pDoc->GetHorzPartitionWidth();
    settings.nVertWidth = pDoc->GetVertPartitionWidth();
    settings.bRepeat = pDoc->IsPartitioned();
    const DivideLineSettings before = settings;
    if (!pDialogs->RunDivideLineDialog(*this, settings))
        return;
    // At least one section keeps the number of lines from going below zero. The limits come before
    // the comparison, so 0 entered where 1 stood is no change.
    settings.nHorzSections = std::max(settings.nHorzSections, 1);
    settings.nVertSections = std::max(settings.nVertSections, 1);
    settings.nHorzWidth = std::max(settings.nHorzWidth, 0);
    settings.nVertWidth = std::max(settings.nVertWidth, 0);
    pDoc->SetHorzPartition(settings.nHorzSections - 1, settings.nHorzWidth);
    pDoc->SetVertPartition(settings.nVertSections - 1, settings.nVertWidth);
    pDoc->SetPartitioned(settings.bRepeat);
    // The sections are saved with the page: a change is one to keep.
    if (settings.nHorzSections != before.nHorzSections || settings.nVertSections != before.nVertSections ||
        settings.nHorzWidth != before.nHorzWidth || settings.nVertWidth != before.nVertWidth ||
        settings.bRepeat != before.bRepeat)
        pDoc->SetModified();
    PageSettingsChanged();
}

void CDiagramView::OnUpdateDividingLines(CCmdUI* pCmdUI)
{
    const IDiagramViewDialogs* pDialogs = GetDialogs();
    pCmdUI->Enable(pDialogs != nullptr && pDialogs->HasDialog(DiagramDialog::DivideLine));
}

// ---- protection and print mode

void CDiagramView::OnProtectionOff()
{
    // A switch of this view; the document is neither changed nor marked as modified.
    m_bIgnoreProtect = !m_bIgnoreProtect;
}

void CDiagramView::OnUpdateProtectionOff(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(m_bIgnoreProtect ? 1 : 0);
    CString text;
    // The wording follows the state, so it is loaded anew on each update.
    text.LoadString(m_bIgnoreProtect ? kProtectionOnText : kProtectionOffText);
    pCmdUI->SetText(text);
}

void CDiagramView::OnFitToPaper()
{
    ShowInPrintMode(true);
}

void CDiagramView::OnRealSizePrint()
{
    ShowInPrintMode(false);
}

void CDiagramView::ShowInPrintMode(bool bFit)
{
    // Stored before the preview is refreshed or opened; OnUpdatePrintMode takes the check marks
    // from it.
    m_bFitToPaper = bFit;
    if (IsPreview())
        RefreshPrintPreview();
    else
        ShowPrintPreview(CurrentPageSheet());
}

void CDiagramView::OnUpdatePrintMode(CCmdUI* pCmdUI)
{
    // Serves both print modes. Without a form the papers count as different and the commands stay
    // enabled.
    const FormData* pForm = GetCurrentForm();
    // A width of 2100 against 2112 is within the tolerance, 2113 is not; both directions must
    // match.
    const bool bSamePaper = pForm != nullptr && std::abs(pForm->Width - m_szPrinterPaper.cx) <= kPaperTolerance &&
                            std::abs(pForm->Height - m_szPrinterPaper.cy) <= kPaperTolerance;
    // On the same paper the two modes are not offered, and neither shows a check mark.
    pCmdUI->Enable(!bSamePaper);
    // The two commands show opposite states of one flag, so with differing papers exactly one is
    // checked.
    const bool bChecked = pCmdUI->m_nID == ID_PREVIEW_FORCE_PRINT ? m_bFitToPaper : !m_bFitToPaper;
    pCmdUI->SetCheck(!bSamePaper && bChecked ? 1 : 0);
}
