/*
 * Answers elements' requests by passing them to the element's own methods or to the model's free
 * functions; the class adds no data of its own. The view notifications and repaints find their
 * window through the edit state that COlvoObject keeps for all elements, and do nothing when that
 * view has no window. The rich-text calls look up the frame's box afresh each time. Opening and
 * closing rich-text editing work as a pair through the modified flag of the box's document.
 */
#include "document/ProgramElementServices.h"

#include "framework/core/String.h"
#include "framework/win/Messages.h"
#include "framework/win/WinDefs.h"
#include "framework/win/Wnd.h"
#include "model/element/OlvoObject.h"
#include "model/render/NoteText.h"
#include "model/render/RelationSymbols.h"
#include "model/richtext/RichTextBox.h"
#include "model/richtext/RichTextMemory.h"
#include "model/settings/ProgramSettings.h"

void CProgramElementServices::UpdateLayout(COlvoObject& element, int nFlag)
{
    // The interface passes an int; any nonzero value, negative ones too, counts as true.
    element.UpdateLayout(nFlag != 0);
}

void CProgramElementServices::SetTableSize(COlvoObject& table, int nCols, int nRows, int nFlag)
{
    table.SetTableSize(nCols, nRows, nFlag != 0);
}

void CProgramElementServices::CreateRichTextBox(COlvoObject& element, CWnd* pParent)
{
    CreateRichTextBoxFor(element, pParent);
}

void CProgramElementServices::DrawCombined(COlvoObject& element, CDC* pDC, int nZoom, DWORD dwDrawFlags, bool bOutline)
{
    // The element's outline flag is the painters' contents flag; no page
    // background lies under a measuring or tracing draw.
    element.DrawCombined(pDC, nZoom, dwDrawFlags, bOutline, nullptr, nullptr, false);
}

// The element fills three parallel arrays, one slot per note item, and the free function of the
// same name joins them into the two texts. The leading :: on that call is essential: without it
// the name would resolve to this member.
void CProgramElementServices::BuildDataInfoText(COlvoObject& note, CString& heading, CString& values)
{
    char shown[NoteItemCount] = {};
    CString names[NoteItemCount];
    CString texts[NoteItemCount];
    note.GetDataInfoItems(shown, names, texts, nullptr);
    ::BuildDataInfoText(shown, names, texts, heading, values);
}

bool CProgramElementServices::FindCell(COlvoObject& table, const COlvoObject& cell, int& nCol, int& nRow)
{
    return table.FindCell(cell, nCol, nRow);
}

COlvoObject* CProgramElementServices::GetGanttTaskCell(COlvoObject& chart, DWORD dwTaskID, int nCol)
{
    return chart.GetGanttTaskCell(dwTaskID, nCol);
}

bool CProgramElementServices::IsValidGanttPredecessor(COlvoObject& cell, int nTaskNumber)
{
    return cell.IsValidGanttPredecessor(nTaskNumber);
}

// The changed cell is not used: a change to one link refreshes the total and the links of the
// whole chart.
void CProgramElementServices::GanttLinksChanged(COlvoObject& chart, COlvoObject&)
{
    // Repainting what the editing shows is the view's part.
    chart.UpdateGanttTotal();
    chart.UpdateGanttLinks();
}

void CProgramElementServices::RemoveEmptyRowsAndColumns(COlvoObject& table)
{
    table.RemoveEmptyRowsAndColumns();
}

void CProgramElementServices::RecalcTableSums(COlvoObject& table)
{
    table.RecalcTableSums();
}

bool CProgramElementServices::SerializeRichText(COlvoObject& frame, CArchive& ar)
{
    return SerializeRichTextBox(frame, ar);
}

void CProgramElementServices::RenumberGanttTasks(COlvoObject& chart)
{
    // The callers that change the schedule ask for it themselves.
    chart.RenumberGanttTasks(false);
}

void CProgramElementServices::UpdateGanttTotal(COlvoObject& chart)
{
    chart.UpdateGanttTotal();
}

void CProgramElementServices::UpdateGanttLinks(COlvoObject& chart)
{
    chart.UpdateGanttLinks();
}

void CProgramElementServices::RecalcGanttSchedule(COlvoObject& chart)
{
    chart.RecalcGanttSchedule();
}

// Picks the format in two steps: the sign of the term unit chooses the list, then the chart's date
// type indexes it. A unit of -1 uses list 1, while 0 or 1 uses list 0. On false, strFormat is left
// as the caller had it.
bool CProgramElementServices::GetGanttDateFormat(COlvoObject& chart, CString& strFormat)
{
    if (!chart.IsGanttChart())
        return false;
    // Charts counted in hours (negative units) show a date with its hour.
    const std::vector<CString>& list = GetProgramSettings().DateScaleFormats[chart.GetGanttTermUnit() < 0 ? 1 : 0];
    int nDateType = 0;
    int nWeekType = 0;
    // Both types come from one call; only the date type matters here.
    chart.GetGanttDateTypes(nDateType, nWeekType);
    // With a list of five formats, types 0 to 4 pass, while -1 and 5 return false.
    if (nDateType < 0 || static_cast<size_t>(nDateType) >= list.size())
        return false;
    strFormat = list[static_cast<size_t>(nDateType)];
    return true;
}

IElementServices::InPlaceEditState CProgramElementServices::GetInPlaceEditState()
{
    const COlvoObject::EditState s = COlvoObject::GetEditState();
    // Filled by position, so these values must stay in the order in which InPlaceEditState
    // declares its members.
    return InPlaceEditState{s.pView, s.nZoom, s.bMagnify, s.bProtectedCells};
}

CWnd* CProgramElementServices::CreateInPlaceEditor(COlvoObject& element, CWnd* pView, int nZoom, bool bMagnify,
                                                   bool bProtectedCells, int dx, int dy, bool bInvalidate)
{
    return element.CreateInPlaceEditor(pView, nZoom, bMagnify, bProtectedCells, dx, dy, bInvalidate);
}

bool CProgramElementServices::EndInPlaceEdit(COlvoObject& element)
{
    return element.EndInPlaceEdit();
}

void CProgramElementServices::SetEditorFocus(CWnd* pEditor)
{
    // An editor object can outlive its window, so the handle is tested as well as the pointer.
    if (pEditor && pEditor->GetSafeHwnd())
        pEditor->SetFocus();
}

void CProgramElementServices::NotifyEditView(int nCode, int nCellIndex, CWnd* pEditor)
{
    CWnd* pView = COlvoObject::GetEditState().pView;
    if (!pView || !pView->GetSafeHwnd())
        return;
    // The header lives on the stack, which works because SendMessage returns only after the view
    // has handled it; a posted message would carry a dangling pointer. The cell index travels
    // twice, as idFrom and as WPARAM, and a missing editor gives a null hwndFrom.
    NMHDR nm{pEditor ? pEditor->GetSafeHwnd() : nullptr, static_cast<UINT_PTR>(nCellIndex), static_cast<UINT>(nCode)};
    pView->SendMessage(WM_NOTIFY, static_cast<WPARAM>(nCellIndex), reinterpret_cast<LPARAM>(&nm));
}

// Calls come in pairs: after false the view stays frozen until a call with true.
void CProgramElementServices::SetEditViewRedraw(bool bOn)
{
    CWnd* pView = COlvoObject::GetEditState().pView;
    if (!pView || !pView->GetSafeHwnd())
        return;
    pView->SetRedraw(bOn ? TRUE : FALSE);
    if (bOn)
    {
        // Whatever changed while redraw was off was not painted, so the whole view is marked and
        // then painted at once.
        pView->InvalidateRect(nullptr, TRUE);
        pView->UpdateWindow();
    }
}

// Marks the element's area in the view being edited, at that view's zoom. Without bUpdate the
// painting waits for the next paint message.
void CProgramElementServices::InvalidateInEditView(COlvoObject& element, bool bUpdate)
{
    const COlvoObject::EditState s = COlvoObject::GetEditState();
    if (!s.pView || !s.pView->GetSafeHwnd())
        return;
    CRect rc = element.GetRect(s.nZoom, true, false, true, true);
    // Moves the rectangle from document to window coordinates: a left edge of 500 with the view
    // scrolled by 120 lands at 380.
    rc.OffsetRect(-s.pView->GetScrollPos(SB_HORZ), -s.pView->GetScrollPos(SB_VERT));
    s.pView->InvalidateRect(&rc, TRUE);
    if (bUpdate)
        s.pView->UpdateWindow();
}

bool CProgramElementServices::GetRelationSymbolOutline(COlvoObject& element, std::vector<POINT>& outline)
{
    return ::GetRelationSymbolOutline(element, outline);
}

void CProgramElementServices::SetEditWindow(COlvoObject& frame, CWnd* pEditWnd)
{
    frame.SetEditWindow(pEditWnd);
}

bool CProgramElementServices::EditNextField(COlvoObject& element)
{
    // The field to move on from is found through the edit window the element itself holds, so
    // SetEditWindow affects where this goes.
    return element.EditNextField(element.GetEditWindow());
}

bool CProgramElementServices::EditPreviousField(COlvoObject& element)
{
    return element.EditPreviousField(element.GetEditWindow());
}

void CProgramElementServices::DuplicateRichTextBox(COlvoObject& copy, const COlvoObject& source)
{
    ::DuplicateRichTextBox(copy, source);
}

bool CProgramElementServices::SaveRichTextToMemory(COlvoObject& frame, std::vector<BYTE>& image)
{
    return ::SaveRichTextToMemory(frame, image);
}

bool CProgramElementServices::LoadRichTextFromMemory(COlvoObject& frame, const BYTE* pImage, size_t nSize, CWnd* pView)
{
    return ::LoadRichTextFromMemory(frame, pImage, nSize, pView);
}

bool CProgramElementServices::StoreOleItemFile(COlvoObject&, const CString&)
{
    return false;
}

bool CProgramElementServices::LoadOleItemFile(COlvoObject&, const CString&, CWnd*)
{
    return false;
}

CWnd* CProgramElementServices::GetRichTextWindow(COlvoObject& frame)
{
    CRichTextBox* pBox = GetRichTextBox(frame);
    // A box whose window does not exist is reported as null, although the zoom functions below
    // still work on it.
    return pBox && pBox->GetSafeHwnd() ? pBox : nullptr;
}

int CProgramElementServices::GetRichTextZoom(COlvoObject& frame)
{
    const CRichTextBox* pBox = GetRichTextBox(frame);
    return pBox ? pBox->GetZoom() : 0;
}

// Returns the zoom that was in force before, so a caller can put it back: going from 100 to 150
// returns 100. Zero means the frame has no box and nothing was set.
int CProgramElementServices::SetRichTextZoom(COlvoObject& frame, int nZoom)
{
    CRichTextBox* pBox = GetRichTextBox(frame);
    if (!pBox)
        return 0;
    const int nOld = pBox->GetZoom();
    pBox->SetZoom(nZoom);
    return nOld;
}

void CProgramElementServices::OpenRichTextEditing(COlvoObject& frame)
{
    CRichTextBox* pBox = GetRichTextBox(frame);
    if (!pBox || !pBox->GetSafeHwnd())
        return;
    // Cleared at the start so that CloseRichTextEditing reports only changes made since this
    // opening.
    pBox->GetDocument().setModified(false);
    pBox->SetSel(0, 0);
    pBox->ShowWindow(SW_SHOW);
    pBox->SetFocus();
}

// Hides the box and tells whether its text changed. The box and its text stay, and the flag is not
// cleared here, so IsRichTextModified still gives the same answer afterwards.
bool CProgramElementServices::CloseRichTextEditing(COlvoObject& frame)
{
    CRichTextBox* pBox = GetRichTextBox(frame);
    if (!pBox)
        return false;
    // Only the hiding needs a window; the modified flag belongs to the document and is read either
    // way.
    if (pBox->GetSafeHwnd())
        pBox->ShowWindow(SW_HIDE);
    return pBox->GetDocument().isModified();
}

bool CProgramElementServices::IsRichTextModified(COlvoObject& frame)
{
    CRichTextBox* pBox = GetRichTextBox(frame);
    // A frame without a box counts as unmodified.
    return pBox && pBox->GetDocument().isModified();
}

int CProgramElementServices::GetNextGanttTaskNumber(COlvoObject& chart)
{
    return chart.GetNextGanttTaskNumber();
}
