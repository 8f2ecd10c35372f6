// CProgramElementServices: what the program answers when an element asks its
// neighbours. Layout, tables, Gantt schedules, painting, notes, relation
// symbols and rich-text boxes go to the model's own code. In-place editing
// is the element's own; the editor windows it opens belong to the views, and
// the diagram view's subclass makes them (here none opens). Embedded objects cannot yet be written
// to or read from a file outside the document, so those requests fail.
#pragma once

#include "model/element/ElementServices.h"

class CProgramElementServices : public IElementServices
{
public:
    void UpdateLayout(COlvoObject& element, int nFlag) override;
    void SetTableSize(COlvoObject& table, int nCols, int nRows, int nFlag) override;
    void CreateRichTextBox(COlvoObject& element, CWnd* pParent) override;

    void DrawCombined(COlvoObject& element, CDC* pDC, int nZoom, DWORD dwDrawFlags, bool bOutline) override;
    void BuildDataInfoText(COlvoObject& note, CString& heading, CString& values) override;

    bool FindCell(COlvoObject& table, const COlvoObject& cell, int& nCol, int& nRow) override;
    COlvoObject* GetGanttTaskCell(COlvoObject& chart, DWORD dwTaskID, int nCol) override;
    bool IsValidGanttPredecessor(COlvoObject& cell, int nTaskNumber) override;
    void GanttLinksChanged(COlvoObject& chart, COlvoObject& cell) override;

    void RemoveEmptyRowsAndColumns(COlvoObject& table) override;
    void RecalcTableSums(COlvoObject& table) override;
    bool SerializeRichText(COlvoObject& frame, CArchive& ar) override;

    void RenumberGanttTasks(COlvoObject& chart) override;
    void UpdateGanttTotal(COlvoObject& chart) override;
    void UpdateGanttLinks(COlvoObject& chart) override;
    void RecalcGanttSchedule(COlvoObject& chart) override;
    bool GetGanttDateFormat(COlvoObject& chart, CString& strFormat) override;

    InPlaceEditState GetInPlaceEditState() override;
    CWnd* CreateInPlaceEditor(COlvoObject& element, CWnd* pView, int nZoom, bool bMagnify, bool bProtectedCells, int dx,
                              int dy, bool bInvalidate) override;
    bool EndInPlaceEdit(COlvoObject& element) override;
    void SetEditorFocus(CWnd* pEditor) override;
    void NotifyEditView(int nCode, int nCellIndex, CWnd* pEditor) override;
    void SetEditViewRedraw(bool bOn) override;
    void InvalidateInEditView(COlvoObject& element, bool bUpdate) override;

    bool GetRelationSymbolOutline(COlvoObject& element, std::vector<POINT>& outline) override;

    void SetEditWindow(COlvoObject& frame, CWnd* pEditWnd) override;
    bool EditNextField(COlvoObject& frame) override;
    bool EditPreviousField(COlvoObject& frame) override;
    void DuplicateRichTextBox(COlvoObject& copy, const COlvoObject& source) override;

    bool SaveRichTextToMemory(COlvoObject& frame, std::vector<BYTE>& image) override;
    bool LoadRichTextFromMemory(COlvoObject& frame, const BYTE* pImage, size_t nSize, CWnd* pView) override;
    bool StoreOleItemFile(COlvoObject& icon, const CString& strPath) override;
    bool LoadOleItemFile(COlvoObject& icon, const CString& strPath, CWnd* pView) override;

    CWnd* GetRichTextWindow(COlvoObject& frame) override;
    int GetRichTextZoom(COlvoObject& frame) override;
    int SetRichTextZoom(COlvoObject& frame, int nZoom) override;
    void OpenRichTextEditing(COlvoObject& frame) override;
    bool CloseRichTextEditing(COlvoObject& frame) override;
    bool IsRichTextModified(COlvoObject& frame) override;
    int GetNextGanttTaskNumber(COlvoObject& chart) override;
};
