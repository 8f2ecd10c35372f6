#include "document/ProgramElementServices.h"

#include "framework/core/String.h"
#include "model/element/OlvoObject.h"
#include "model/render/NoteText.h"
#include "model/render/RelationSymbols.h"
#include "model/richtext/RichTextBox.h"
#include "model/richtext/RichTextMemory.h"
#include "model/settings/ProgramSettings.h"

void CProgramElementServices::UpdateLayout(COlvoObject& element, int nFlag)
{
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

bool CProgramElementServices::GetGanttDateFormat(COlvoObject& chart, CString& strFormat)
{
    if (!chart.IsGanttChart())
        return false;
    // Charts counted in hours (negative units) show a date with its hour.
    const std::vector<CString>& list = GetProgramSettings().DateScaleFormats[chart.GetGanttTermUnit() < 0 ? 1 : 0];
    int nDateType = 0;
    int nWeekType = 0;
    chart.GetGanttDateTypes(nDateType, nWeekType);
    if (nDateType < 0 || static_cast<size_t>(nDateType) >= list.size())
        return false;
    strFormat = list[static_cast<size_t>(nDateType)];
    return true;
}

IElementServices::InPlaceEditState CProgramElementServices::GetInPlaceEditState()
{
    return InPlaceEditState{};
}

CWnd* CProgramElementServices::CreateInPlaceEditor(COlvoObject&, CWnd*, int, bool, bool, int, int, bool)
{
    return nullptr;
}

bool CProgramElementServices::EndInPlaceEdit(COlvoObject&)
{
    return false;
}

void CProgramElementServices::SetEditorFocus(CWnd*) {}

void CProgramElementServices::NotifyEditView(int, int, CWnd*) {}

void CProgramElementServices::SetEditViewRedraw(bool) {}

void CProgramElementServices::InvalidateInEditView(COlvoObject&, bool) {}

bool CProgramElementServices::GetRelationSymbolOutline(COlvoObject& element, std::vector<POINT>& outline)
{
    return ::GetRelationSymbolOutline(element, outline);
}

void CProgramElementServices::SetEditWindow(COlvoObject&, CWnd*) {}

bool CProgramElementServices::EditNextField(COlvoObject&)
{
    return false;
}

bool CProgramElementServices::EditPreviousField(COlvoObject&)
{
    return false;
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
