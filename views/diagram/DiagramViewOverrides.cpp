// The view interface answered for the diagram.
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/image/BitmapDC.h"
#include "foundation/text/JapaneseText.h"
#include "framework/core/CodePage.h"
#include "framework/win/CmdUI.h"
#include "model/element/OlvoObject.h"
#include "model/richtext/RichTextBox.h"
#include "resources/Program/DrawingToolTable.h"
#include "ui/controls/FontComboBoxes.h"
#include "ui/pages/PageTabControl.h"
#include "views/PageDrawing.h"
#include "views/base/FrameServices.h"
#include "views/diagram/DiagramView.h"

#include <cstdio>
#include <cstring>

namespace
{

// The font changes and ApplyStyle both record their undo step under this number.
constexpr UINT kUndoAttributes = 40245;
constexpr UINT kGridShowCommand = 32832;

// Kinds a size of 0 (fit to the box) leaves as they are.
bool KeepsSizeZero(const COlvoObject& element)
{
    // SetFont applies the same test in reverse: a selected element that fails it sets the flag
    // handed to the size combo.
    return element.IsThemeCardOrNote(true) || element.IsIsland(true);
}

// The size as the size combo shows it: whole points, or one decimal.
CString FormatPointSize(int nTenths)
{
    CString text;
    // Tenths of a point go in: 120 gives "12", 105 gives "10.5". The value must not be negative,
    // or the remainder would carry a minus sign behind the point.
    if (nTenths % 10 == 0)
        text.Format("%d", nTenths / 10);
    else
        text.Format("%d.%d", nTenths / 10, nTenths % 10);
    return text;
}

} // namespace

// Code 0x8000 passes even while the view holds the mouse; any other code has to wait until IsIdle
// is true.
bool CDiagramView::CanExecute(int nCode)
{
    return nCode == 0x8000 || IsIdle();
}

// The view is busy exactly while it holds the mouse capture. A capture held by another window
// still counts as idle.
bool CDiagramView::IsIdle()
{
    return GetCapture() != this;
}

// Null means either that nothing is being edited or that the edited element is no rich-text box.
// SetFont and SetFontSize then turn to the selected elements instead.
CRichTextBox* CDiagramView::GetEditedRichText()
{
    COlvoObject* pEdited = GetEditedElement();
    return pEdited != nullptr && pEdited->IsRichTextBox(true) ? GetRichTextBox(*pEdited) : nullptr;
}

void CDiagramView::RenderPageBuffer(const RECT* pArea)
{
    CDiagramDrawState& state = CDiagramDrawState::Get();
    // Without a background buffer nothing is drawn, but the recompose flag below is still set.
    if (state.pBackground != nullptr)
        RenderPage(state.pBackground.get(), pArea);
    state.bRecompose = true;
}

// Callers that change an element's size call this before and after the change, so that both the
// old and the new extent are repainted.
void CDiagramView::InvalidateElementExtent(COlvoObject& element)
{
    const int nZoom = GetZoom();
    CRect rc = element.GetRect(nZoom, true, true, true, false);
    // The selection marks stand outside the element.
    const int nHandle = CDiagramDrawState::Get().nHandleSize;
    rc.InflateRect(nHandle, nHandle);
    // The rectangle is in document pixels at the current zoom until the scroll position is taken
    // off. With marks of 4 and a vertical scroll of 100, an element from 150 to 200 invalidates 46
    // to 104.
    rc.OffsetRect(-GetScrollPosition());
    CDiagramDrawState::Get().bRecompose = true;
    InvalidateDrawingRect(&rc, false);
}

// Applies the change to the element and to each one chained to it through GetCombineNext, so a
// combined group takes the font as a whole even if one member was passed in.
void CDiagramView::ChangeElementFont(COlvoObject& element, const std::function<void(StyleData&)>& change)
{
    for (COlvoObject* p = &element; p != nullptr; p = p->GetCombineNext(true))
    {
        // This has to run before the style changes, while GetRect still gives the old extent.
        InvalidateElementExtent(*p);
        p->ClearDrawCache();
        // A table cell has its table as parent, and the table's own draw cache would otherwise
        // still hold the cell in the old font.
        if (COlvoObject* pParent = p->GetParent(); pParent != nullptr && pParent->IsTable(true))
            pParent->ClearDrawCache();
        StyleData& style = *p->GetStyle();
        change(style);
        // The flag is added to those already set, so other marks on the style survive.
        style.Modified |= StyleData::ModifiedFont;
        p->InvalidateBounds();
        p->FitToContent();
        // After FitToContent the element may have grown, and the first invalidation does not cover
        // the new part.
        InvalidateElementExtent(*p);
    }
}

// False means there is no cell selection and nothing was touched, so the caller goes on to whole
// elements. True ends the job: the cells are done and the document is marked. The undo step must
// already have been recorded by the caller.
bool CDiagramView::ChangeSelectedCells(const std::function<void(StyleData&)>& change)
{
    if (m_nSelected != 1 || m_pCurrent == nullptr)
        return false;
    COlvoObject& owner = *m_pCurrent;
    std::vector<COlvoObject*> cells;
    // A table is asked for its selected cells first, then a grid. Selected entries that have no
    // cell object are passed over, and the result is still true.
    if (owner.IsTable(true) && owner.GetSelectedCellCount() > 0)
    {
        for (int i = 0; i < owner.GetTableEntryCount(); ++i)
        {
            if (owner.IsCellSelected(i) && owner.GetCellAt(i) != nullptr)
                cells.push_back(owner.GetCellAt(i));
        }
    }
    else if (owner.IsGrid(true) && owner.CountSelectedGridCells() > 0)
    {
        for (int i = 0; i < COlvoObject::GridCellCount; ++i)
        {
            if (owner.IsGridCellSelected(i) && owner.GetGridCell(i) != nullptr)
                cells.push_back(owner.GetGridCell(i));
        }
    }
    else
        return false;
    for (COlvoObject* pCell : cells)
    {
        pCell->ClearDrawCache();
        StyleData& style = *pCell->GetStyle();
        change(style);
        style.Modified |= StyleData::ModifiedFont;
        pCell->InvalidateBounds();
    }
    // The owner's cache and bounds are renewed once, after the last cell. Unlike
    // ChangeElementFont, this path does not refit the cells to their content.
    owner.ClearDrawCache();
    owner.InvalidateBounds();
    InvalidateElementExtent(owner);
    // A change to cells alone is a change of the document as any other.
    if (COlvoDoc* pDoc = GetDocument())
        pDoc->SetModified();
    return true;
}

// nSize is read only together with bSizeOnly, to treat size 0 apart. The value itself reaches the
// styles through the change function.
void CDiagramView::ChangeSelectionFont(bool bSizeOnly, int nSize, const std::function<void(StyleData&)>& change)
{
    COlvoDoc* pDoc = GetDocument();
    COlvoPage* pPage = GetCurrentPage();
    if (pDoc == nullptr || pPage == nullptr)
        return;
    // Recorded before the first style is touched, and one step serves both the cell route and the
    // element route.
    pDoc->RecordUndo(kUndoAttributes);
    if (ChangeSelectedCells(change))
        return;
    int nWalk = 0;
    // The walk has an upper limit, so a list that runs in a circle still comes to an end.
    for (COlvoObject* p = pPage->GetFirstObject(); p != nullptr && nWalk < CPageDrawing::MaxElementWalk;
         p = p->GetNext(), ++nWalk)
    {
        if (!p->IsSelected())
            continue;
        if (p->IsGrid(true))
        {
            // For a selected grid the font goes to its cells, not to the style of the grid itself,
            // whose cache is then cleared so that it is drawn anew.
            for (int i = 0; i < COlvoObject::GridCellCount; ++i)
            {
                if (COlvoObject* pCell = p->GetGridCell(i))
                    ChangeElementFont(*pCell, change);
            }
            p->ClearDrawCache();
            InvalidateElementExtent(*p);
            continue;
        }
        if (bSizeOnly && nSize == 0 && KeepsSizeZero(*p))
            continue;
        // Size 0 fits the text to the box, so the box must stop following its text before the new
        // size is applied.
        if (bSizeOnly && nSize == 0 && p->IsTextBox(true))
            p->SetAutoExpand(0);
        ChangeElementFont(*p, change);
    }
    pDoc->SetModified();
}

// The size is in tenths of a point. For 105 the rich-text box gets 10.5 points, while an element's
// style stores 105 unchanged.
void CDiagramView::SetFontSize(int nSize)
{
    if (CRichTextBox* pBox = GetEditedRichText())
    {
        QTextCharFormat format;
        format.setFontPointSize(nSize / 10.0);
        pBox->SetSelectionFormat(format);
        // While rich text is edited, the change stays within the selection of the box. The
        // selected elements and the undo step of ChangeSelectionFont are not involved.
        return;
    }
    ChangeSelectionFont(true, nSize, [nSize](StyleData& style) { style.FontSize = static_cast<SHORT>(nSize); });
}

void CDiagramView::SetFont(const CFontFaceEntry& font)
{
    if (CRichTextBox* pBox = GetEditedRichText())
    {
        QTextCharFormat format;
        format.setFontFamilies({ToQString(font.strFace)});
        pBox->SetSelectionFormat(format);
        return;
    }
    LOGFONT lf{};
    // A face name too long for the array is cut to fit and still ends with a null.
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", static_cast<const char*>(font.strFace));
    lf.lfCharSet = font.nCharSet;
    const bool bFarEast = IsFarEastFont(&lf);
    // The function holds lf by reference. That works because ChangeSelectionFont runs it before it
    // returns and does not keep it.
    ChangeSelectionFont(false, 0, [&lf, bFarEast](StyleData& style) {
        style.SetLogFont(lf, true);
        // The font is set a second time, with false, just for a Far East font. With any other
        // font, what the style holds under false stays as it was.
        if (bFarEast)
            style.SetLogFont(lf, false);
    });
    IMainFrameServices* pFrame = GetFrameServices();
    COlvoPage* pPage = GetCurrentPage();
    if (pFrame == nullptr || pPage == nullptr || m_pCurrent == nullptr)
        return;
    // True as soon as one selected element does not keep size 0. A selection made up of theme
    // cards, notes and islands leaves it false.
    bool bNonCard = false;
    for (COlvoObject* p = pPage->GetFirstObject(); p != nullptr; p = p->GetNext())
    {
        if (p->IsSelected() && !KeepsSizeZero(*p))
            bNonCard = true;
    }
    // The combo is filled from the current element's style after the change, not from the font
    // that was asked for.
    LOGFONT current{};
    m_pCurrent->GetStyle()->GetLogFont(current, true);
    pFrame->UpdateFontSizeCombo(&current, FormatPointSize(m_pCurrent->GetStyle()->FontSize), bNonCard);
}

// Gives the named style to each selected element and to the elements combined with it. A missing
// name, document, page or current element ends it before anything is recorded.
void CDiagramView::ApplyStyle(const char* pszName)
{
    COlvoDoc* pDoc = GetDocument();
    COlvoPage* pPage = GetCurrentPage();
    if (m_pCurrent == nullptr || pDoc == nullptr || pPage == nullptr || pszName == nullptr)
        return;
    // A name the table lacks changes nothing, so it records no step.
    StyleEntry* pStyle = pDoc->GetStyleTable().Find(pszName);
    if (pStyle == nullptr)
        return;
    // The step comes before the table entry itself is altered as well as before any element takes
    // the style.
    pDoc->RecordUndo(kUndoAttributes);
    // The entry is handed to the elements below, so its marks of individual changes are cleared
    // first.
    pStyle->Modified = 0;
    int nWalk = 0;
    for (COlvoObject* p = pPage->GetFirstObject(); p != nullptr && nWalk < CPageDrawing::MaxElementWalk;
         p = p->GetNext(), ++nWalk)
    {
        if (!p->IsSelected())
            continue;
        for (COlvoObject* q = p; q != nullptr; q = q->GetCombineNext(true))
        {
            // As in ChangeElementFont, the extent is invalidated on both sides of the change,
            // because a new style can alter the size.
            InvalidateElementExtent(*q);
            q->ClearDrawCache();
            q->SetStyle(pStyle, TRUE);
            q->InvalidateBounds();
            q->FitToContent();
            InvalidateElementExtent(*q);
        }
    }
    // Paints the invalidated areas at once, before the toolbar is brought up to date.
    UpdateWindow();
    RefreshFormatToolBar();
    pDoc->SetModified();
}

// The base class acts first. Hiding then ends whatever is in progress in the view and returns
// early, while showing rebuilds the state of the toolbars and the page buffer.
void CDiagramView::ShowViewControls(bool bShow, bool bRefreshFrame)
{
    COlvoView::ShowViewControls(bShow, bRefreshFrame);
    IMainFrameServices* pFrame = GetFrameServices();
    COlvoDoc* pDoc = GetDocument();
    // The base has the frame take the diagram layout; of the per-page bars
    // only the page's own show (below).
    if (bShow && bRefreshFrame && pFrame != nullptr)
        ShowPageNumberInfo(pDoc != nullptr ? pDoc->GetCurrentPageIndex() : 0);
    if (pFrame != nullptr && pDoc != nullptr && pDoc->GetPageCount() > 0)
    {
        if (COlvoPage* pPage = GetCurrentPage())
            pPage->ShowPageBars(pFrame->GetDiagramToolBarArray(), bShow);
    }
    if (!bShow)
    {
        EndInPlaceEdit(true);
        PauseAnimations();
        // Another window may hold the capture, so it is released only if it belongs to this view.
        if (GetCapture() == this)
            ReleaseMouseCapture();
        return;
    }
    // All tool buttons are released first, then the current tool's button is pressed below, so
    // none is left down from before. Table entries with command 0 have no button to set.
    for (int i = 0; i < GetToolTableSize(); ++i)
    {
        if (const int nCommand = GetToolCommandAt(i); nCommand != 0)
            SetToolButtonState(static_cast<UINT>(nCommand), false);
    }
    RefreshToolGroupButtons();
    SetToolButtonState(m_nCurrentTool, true);
    SetGroupButtonTool(m_nCurrentTool);
    SetToolButtonState(kGridShowCommand, pDoc != nullptr && pDoc->IsGridShown());
    UpdateToolImage(m_nCurrentTool);
    RenderPageBuffer(nullptr);
    RefreshFormatToolBar();
    // Animations start again only when nothing is selected.
    if (m_nSelected == 0)
        ResumeAnimations();
}

void CDiagramView::ShowPageNumberInfo(int nIndex)
{
    IMainFrameServices* pFrame = GetFrameServices();
    COlvoDoc* pDoc = GetDocument();
    if (pFrame == nullptr || pDoc == nullptr)
        return;
    CString text;
    // The index counts from 0 and the text from 1: index 2 of 5 pages shows as "3/5".
    text.Format("%d/%d", nIndex + 1, pDoc->GetPageCount());
    pFrame->SetStatusInfoText(text);
}

void CDiagramView::InsertPage(int nIndex, CString strName)
{
    COlvoView::InsertPage(nIndex, strName);
    UpdateSelectionInfo();
}

bool CDiagramView::DeletePage(int nIndex)
{
    COlvoDoc* pDoc = GetDocument();
    // The range check guards this walk alone; the base class receives the index in any case.
    if (pDoc != nullptr && nIndex >= 0 && nIndex < pDoc->GetPageCount())
    {
        // A frame that goes with its page must leave no cell pointing at it.
        int nWalk = 0;
        for (COlvoObject* p = pDoc->GetFirstObjectOf(nIndex); p != nullptr && nWalk < CPageDrawing::MaxElementWalk;
             p = p->GetNext(), ++nWalk)
        {
            COlvoObject* pOwner = p->GetOwner();
            if (!p->IsGrid(true) || pOwner == nullptr)
                continue;
            // The owner is cleared only if it still points at this grid, so a different grid
            // attached to it is left alone. All this must happen before the base call, while the
            // page's elements still exist.
            if (pOwner->GetAttachedGrid() == p)
                pOwner->SetAttachedGrid(nullptr);
            p->SetAttachedGrid(nullptr);
        }
    }
    return COlvoView::DeletePage(nIndex);
}

void CDiagramView::SetZoom(int nBasis, int nPercent, const POINT* pAnchor)
{
    BeginWaitCursor();
    COlvoView::SetZoom(nBasis, nPercent, pAnchor);
    EndWaitCursor();
    // The buffer holds the page as drawn at the old zoom, so it is rendered again once the base
    // class has set the new one.
    RenderPageBuffer(nullptr);
}

void CDiagramView::ResetDrawCaches()
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return;
    // Every page is covered, not just the current one, and the walk limit counts afresh for each
    // page.
    for (int i = 0; i < pDoc->GetPageCount(); ++i)
    {
        int nWalk = 0;
        for (COlvoObject* p = pDoc->GetFirstObjectOf(i); p != nullptr && nWalk < CPageDrawing::MaxElementWalk;
             p = p->GetNext(), ++nWalk)
            p->ClearDrawCache();
    }
    RenderPageBuffer(nullptr);
}

void CDiagramView::OnPageTabSelect(NMHDR* pNMHDR, LRESULT* pResult)
{
    const auto* pTab = reinterpret_cast<const NMPAGETAB*>(pNMHDR);
    COlvoDoc* pDoc = GetDocument();
    *pResult = 0;
    // Choosing the page already shown changes nothing and keeps the selection.
    if (pDoc == nullptr || pTab == nullptr || pTab->nTab == pDoc->GetCurrentPageIndex())
        return;
    // Animations and selection belong to the page being left, so they are ended before the base
    // class switches. The page number comes from the tab, since the document's current index is
    // still the old one.
    PauseAnimations();
    DeselectAll(false, true);
    ShowPageNumberInfo(pTab->nTab);
    COlvoView::OnPageTabSelect(pNMHDR, pResult);
}

// Selected cells of a grid do not count here, although ChangeSelectedCells accepts them too.
bool CDiagramView::IsTableCellSelection()
{
    return m_nSelected == 1 && m_pCurrent != nullptr && m_pCurrent->IsTable(true) &&
           m_pCurrent->GetSelectedCellCount() > 0;
}

// ---- the format toolbar while a rich-text frame is edited

void CDiagramView::ToggleRichTextEffect(DWORD dwEffect)
{
    CRichTextBox* pBox = GetEditedRichText();
    if (pBox == nullptr)
        return;
    // The box reports the format of its selection as uniform.
    const QTextCharFormat current = pBox->GetSelectionFormat();
    // The format starts empty and receives just the effects named in dwEffect. The bits are tested
    // one by one, so several can be toggled in one call.
    QTextCharFormat format;
    // Any weight above normal counts as bold, so semi-bold text turns normal at the first toggle,
    // not bold.
    if (dwEffect & kRichTextBold)
        format.setFontWeight(current.fontWeight() > QFont::Normal ? QFont::Normal : QFont::Bold);
    if (dwEffect & kRichTextItalic)
        format.setFontItalic(!current.fontItalic());
    if (dwEffect & kRichTextUnderline)
        format.setFontUnderline(!current.fontUnderline());
    pBox->SetSelectionFormat(format);
}

void CDiagramView::SetRichTextAlignment(int nAlign)
{
    CRichTextBox* pBox = GetEditedRichText();
    if (pBox == nullptr)
        return;
    // Starting from the present paragraph format carries its other settings along. An alignment
    // value that is neither centre nor right becomes left.
    QTextBlockFormat format = pBox->GetParagraphFormat();
    format.setAlignment(nAlign == kRichTextAlignCenter  ? Qt::AlignHCenter
                        : nAlign == kRichTextAlignRight ? Qt::AlignRight
                                                        : Qt::AlignLeft);
    pBox->SetParagraphFormat(format);
}

// There are three cases: with nothing edited the usual button rule applies, with another kind of
// element edited the button is disabled, and with rich text edited it shows the state of the
// selection.
void CDiagramView::OnUpdateRichTextFormat(CCmdUI* pCmdUI)
{
    if (GetEditedElement() == nullptr)
    {
        OnUpdateFormatButton(pCmdUI);
        return;
    }
    CRichTextBox* pBox = GetEditedRichText();
    pCmdUI->Enable(pBox != nullptr);
    if (pBox == nullptr)
        return;
    const QTextCharFormat chars = pBox->GetSelectionFormat();
    // The mask drops the vertical bits, leaving the horizontal alignment to be tested.
    const Qt::Alignment align = pBox->GetParagraphFormat().alignment() & Qt::AlignHorizontal_Mask;
    switch (pCmdUI->m_nID)
    {
    case kCmdBold:
        pCmdUI->SetCheck(chars.fontWeight() > QFont::Normal ? 1 : 0);
        break;
    case kCmdItalic:
        pCmdUI->SetCheck(chars.fontItalic() ? 1 : 0);
        break;
    case kCmdUnderline:
        pCmdUI->SetCheck(chars.fontUnderline() ? 1 : 0);
        break;
    case kCmdAlignLeft:
        // Left is whatever is neither centred nor right, so justified text and a format with no
        // alignment set also check this button.
        pCmdUI->SetCheck((align & (Qt::AlignHCenter | Qt::AlignRight)) == 0 ? 1 : 0);
        break;
    case kCmdAlignCenter:
        pCmdUI->SetCheck((align & Qt::AlignHCenter) != 0 ? 1 : 0);
        break;
    case kCmdAlignRight:
        pCmdUI->SetCheck((align & Qt::AlignRight) != 0 ? 1 : 0);
        break;
    default:
        break;
    }
}

void CDiagramView::OnUpdateEditDisabledFormat(CCmdUI* pCmdUI)
{
    // Any edit in place disables these buttons, rich text included.
    if (GetEditedElement() != nullptr)
        pCmdUI->Enable(FALSE);
    else
        OnUpdateFormatButton(pCmdUI);
}
