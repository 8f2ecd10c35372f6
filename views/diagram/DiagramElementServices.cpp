/*
 * Creates, reads and closes the child windows in which an element's text or value is edited in
 * place. CreateEditorWindow picks a maker by the requested kind, and each maker returns a finished
 * window or null. The later calls get only a CWnd pointer and find the editor's type again by
 * dynamic_cast, so a new kind of editor needs a branch in them as well as a maker.
 * CloseEditorWindow ends an editor's life: it gathers the results first, then destroys the window
 * and leaves the object to be deleted from the event loop.
 */
#include "views/diagram/DiagramElementServices.h"

#include "foundation/textlayout/FontContext.h"
#include "framework/core/DateTime.h"
#include "framework/gdi/GdiObject.h"
#include "framework/win/ComboBox.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/WinDefs.h"
#include "model/element/OlvoObject.h"
#include "ui/controls/DateBox.h"
#include "ui/controls/MarkEntry.h"
#include "ui/controls/SpinBox.h"
#include "ui/controls/TextEntry.h"
#include "views/base/OlvoView.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <memory>

namespace
{

// Grow flags of the entry from the growth mode the element hands over.
unsigned GrowFlagsOf(int nGrowMode)
{
    // The mask drops any other bit of the mode, so only the four directions reach the entry.
    return static_cast<unsigned>(nGrowMode) &
           (CTextEntry::GrowLeft | CTextEntry::GrowRight | CTextEntry::GrowUp | CTextEntry::GrowDown);
}

DWORD AlignStyleOf(int nAlign)
{
    // Any value other than 1 or 2 falls back to left alignment.
    return nAlign == 1 ? ES_CENTER : nAlign == 2 ? ES_RIGHT : ES_LEFT;
}

CWnd* MakeTextEntry(COlvoObject& element, const IElementServices::EditorRequest& r)
{
    // The unique_ptr deletes the entry if Create fails; release hands it to the caller, and
    // CloseEditorWindow later disposes of it.
    auto pEntry = std::make_unique<CTextEntry>();
    pEntry->m_bImeOpen = r.bImeAllowed;
    pEntry->m_bNumbersOnly = r.bNumbersOnly;
    pEntry->SetFontAndColor(r.pFont, r.crBack);
    if (!pEntry->Create(&element, r.pView, r.nZoom, GrowFlagsOf(r.nGrowMode), WS_CHILD | AlignStyleOf(r.nAlign), r.rect,
                        r.nID))
        return nullptr;
    if (r.nTextLimit > 0)
        pEntry->LimitText(r.nTextLimit);
    // The request gives margins as distances from the four edges, while SetMargins takes the
    // rectangle left inside them. In a client area of 100 by 40, margins of 5 on every side give
    // the rectangle from 5, 5 to 95, 35.
    if (!r.margins.IsRectNull())
    {
        CRect rc;
        pEntry->GetClientRect(&rc);
        rc.DeflateRect(r.margins.left, r.margins.top, r.margins.right, r.margins.bottom);
        pEntry->SetMargins(rc);
    }
    return pEntry.release();
}

CWnd* MakeMarkEntry(COlvoObject& cell, const IElementServices::EditorRequest& r)
{
    auto pMark = std::make_unique<CMarkEntry>();
    // Style 3 allows only a choice from the list; any other value also lets the user type.
    const DWORD dwStyle = r.nComboStyle == 3 ? CBS_DROPDOWNLIST : CBS_DROPDOWN;
    if (!pMark->Create(&cell, r.pView, dwStyle, r.rect))
        return nullptr;
    if (r.pFont && r.pFont->m_pMainFont)
        pMark->SetFont(r.pFont->m_pMainFont);
    return pMark.release();
}

CWnd* MakeSpinBox(COlvoObject& cell, const IElementServices::EditorRequest& r)
{
    auto pSpin = std::make_unique<CSpinBox>();
    pSpin->SetFontAndColor(r.pFont, r.crBack);
    if (!pSpin->Create(&cell, r.pView, WS_CHILD | WS_BORDER | ES_RIGHT, r.rect))
        return nullptr;
    pSpin->SetRange(r.nMin, r.nMax);
    pSpin->SetValueText(cell.GetText(false));
    return pSpin.release();
}

// A date cell of a chart offers the dates its row allows; the chart's
// second row, the chart's start date within a year (ten days for charts in
// hours).
void SetDateRange(CDateBox& box, COlvoObject& cell)
{
    COlvoObject* pChart = cell.GetParent();
    if (!pChart || !pChart->IsGanttChart())
        return;
    const TableSheetProperty& sheet = pChart->m_ObjectData.Property.TableSheet;
    const int nCols = sheet.ColCount;
    int nIndex = -1;
    // The cell's position in the chart's table is found by identity, and the search ends once
    // nIndex is set. A cell that is not in the table keeps -1 and gets no range.
    for (int i = 0; i < pChart->GetTableEntryCount() && nIndex < 0; ++i)
        if (pChart->GetTableCell(i) == &cell)
            nIndex = i;
    if (nIndex < 0 || nCols <= 0)
        return;
    // Cells are stored row by row and counted from zero: with 5 columns, entry 11 is row 2, column
    // 1.
    const int nRow = nIndex / nCols;
    const int nCol = nIndex % nCols;
    const bool bHours = sheet.TermUnit < 0;
    box.SetHourUnit(bHours ? 1 : 0);
    if (nRow == 2)
    {
        COleDateTime start;
        pChart->GetGanttStartDate(start);
        // A negative term unit marks a chart in hours, which gets ten days to either side of its
        // start instead of 365.
        const COleDateTimeSpan span = bHours ? COleDateTimeSpan(10, 0, 0, 0) : COleDateTimeSpan(365, 0, 0, 0);
        box.SetCalendar(nullptr);
        box.SetRange(start - span, start + span);
        return;
    }
    COleDateTime current;
    COleDateTime earliest;
    COleDateTime latest;
    // A start column of 0 means the chart has none, so no cell is then taken for a start date;
    // cells outside the start column are asked for an end date.
    const bool bStart = sheet.StartCol != 0 && nCol == COlvoObject::GanttRoleColumn(sheet.StartCol);
    if (bStart ? cell.GetTaskStartDate(current, earliest, latest) : cell.GetTaskEndDate(current, earliest, latest))
        box.SetRange(earliest, latest);
}

CWnd* MakeDateBox(COlvoObject& cell, const IElementServices::EditorRequest& r)
{
    auto pDate = std::make_unique<CDateBox>();
    const COLORREF text = r.pFont ? r.pFont->m_TextColor : 0;
    // The date box takes -1 for no background colour, so CLR_NONE is translated.
    pDate->SetColors(r.pFont ? r.pFont->m_pMainFont : nullptr, text,
                     r.crBack == CLR_NONE ? -1 : static_cast<int>(r.crBack));
    if (!pDate->Create(r.rect, r.pView, &cell))
        return nullptr;
    SetDateRange(*pDate, cell);
    pDate->SetDate(cell.m_dtValue);
    return pDate.release();
}

} // namespace

CWnd* CDiagramElementServices::CreateEditorWindow(COlvoObject& element, const EditorRequest& request)
{
    // The editor becomes a child of the view, so the view must already have a real window.
    if (!request.pView || !request.pView->GetSafeHwnd())
        return nullptr;
    switch (request.kind)
    {
    case EditorKind::Text:
        return MakeTextEntry(element, request);
    case EditorKind::Mark:
        return MakeMarkEntry(element, request);
    case EditorKind::Spin:
        return MakeSpinBox(element, request);
    case EditorKind::Date:
        return MakeDateBox(element, request);
    }
    return nullptr;
}

IElementServices::EditorClosing CDiagramElementServices::CloseEditorWindow(COlvoObject&, CWnd* pEditor)
{
    EditorClosing closing;
    if (!pEditor)
        return closing;
    if (auto* pEntry = dynamic_cast<CTextEntry*>(pEditor))
    {
        // Text still being composed in the input method is committed first; otherwise the modified
        // flag and the stored text would be read without it.
        pEntry->CommitComposition();
        closing.bModified = pEntry->GetModify() != FALSE;
        if (closing.bModified)
            pEntry->StoreText();
        // The font and its face are read while the entry still exists, because the caller gets
        // them after the window has been destroyed.
        closing.pFont = pEntry->GetTextFont();
        if (closing.pFont && closing.pFont->m_pMainFont)
            closing.bHasFace = closing.pFont->m_pMainFont->GetLogFont(&closing.face) != 0;
    }
    else if (auto* pSpin = dynamic_cast<CSpinBox*>(pEditor))
    {
        closing.bModified = pSpin->GetModify() != FALSE;
        closing.pFont = pSpin->GetTextFont();
    }
    else if (auto* pMark = dynamic_cast<CMarkEntry*>(pEditor))
        closing.bModified = pMark->IsChanged();
    else if (auto* pDate = dynamic_cast<CDateBox*>(pEditor))
        closing.bModified = pDate->IsChanged();
    // The window goes at once, the object only when the event loop runs the queued call. The
    // caller must not use the pointer after this returns.
    pEditor->DestroyWindow();
    // Tab in the editor closes it from inside its own key handling: the
    // object goes once that has returned.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [pEditor] { delete pEditor; }, Qt::QueuedConnection);
    return closing;
}

void CDiagramElementServices::StoreEditorText(COlvoObject&, CWnd* pEditor)
{
    if (auto* pEntry = dynamic_cast<CTextEntry*>(pEditor))
        pEntry->StoreText();
}

bool CDiagramElementServices::IsEditorModified(CWnd* pEditor)
{
    if (auto* pEdit = dynamic_cast<CEdit*>(pEditor))
        return pEdit->GetModify() != FALSE;
    if (auto* pMark = dynamic_cast<CMarkEntry*>(pEditor))
        return pMark->IsChanged();
    if (auto* pDate = dynamic_cast<CDateBox*>(pEditor))
        return pDate->IsChanged();
    return false;
}

bool CDiagramElementServices::IsEditorComposing(CWnd* pEditor)
{
    auto* pEntry = dynamic_cast<CTextEntry*>(pEditor);
    return pEntry && pEntry->IsComposing();
}

CPoint CDiagramElementServices::GetViewScroll(CWnd* pView)
{
    // Only a COlvoView can report its own scroll position; any other window gets the base class's
    // answer.
    if (const auto* pDiagram = dynamic_cast<const COlvoView*>(pView))
        return pDiagram->GetScrollPosition();
    return CProgramElementServices::GetViewScroll(pView);
}
