// A document style table holding one style per default-style name, each
// marked by its own font size, and neighbours that record what construction
// asked of them.
#pragma once

#include "model/element/ElementServices.h"
#include "model/element/OlvoObject.h"
#include "model/style/StyleTable.h"
#include "resources/Tamble/Tamble.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

inline constexpr UINT kStyleIds[] = {40009, 40010, 40011, 40090, 40108, 40109,
                                     40112, 40113, 40139, 40158, 40159, 40330};

// The font size that marks the style of string id.
inline SHORT MarkOf(UINT id)
{
    return static_cast<SHORT>(id - 40000);
}

inline void FillStyleTable(CStyleTable& table)
{
    table.SetCount(0);
    // A first entry no kind asks for: an absent name falls back to it.
    table.AddStyle(FALSE, "first", "", "", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, FALSE);
    for (UINT id : kStyleIds)
        table.AddStyle(FALSE, OlvoLoadString(id), "", "", MarkOf(id), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                       FALSE);
}

class RecordingServices : public IElementServices
{
public:
    void UpdateLayout(COlvoObject& e, int nFlag) override { calls.push_back(Tag("UpdateLayout", e, nFlag)); }
    void SetTableSize(COlvoObject& e, int nCols, int nRows, int) override
    {
        // What the table code does for a table without cells yet.
        e.m_ObjectData.Property.TableSheet.ColCount = nCols;
        e.m_ObjectData.Property.TableSheet.RowCount = nRows;
        calls.push_back(Tag("SetTableSize", e, nCols * 100 + nRows));
    }
    void CreateRichTextBox(COlvoObject& e, CWnd*) override { calls.push_back(Tag("CreateRichTextBox", e, 0)); }
    // Tests that need painting, notes or Gantt lookups set these.
    std::function<void(COlvoObject&, CDC*, int, DWORD, bool)> drawCombined;
    std::function<void(COlvoObject&, CString&, CString&)> buildDataInfoText;
    std::function<bool(COlvoObject&, const COlvoObject&, int&, int&)> findCell;
    std::function<COlvoObject*(COlvoObject&, DWORD, int)> getGanttTaskCell;
    std::function<bool(COlvoObject&, int)> isValidGanttPredecessor;
    void DrawCombined(COlvoObject& e, CDC* pDC, int nZoom, DWORD dwFlags, bool bOutline) override
    {
        calls.push_back(Tag("DrawCombined", e, nZoom));
        if (drawCombined)
            drawCombined(e, pDC, nZoom, dwFlags, bOutline);
    }
    void BuildDataInfoText(COlvoObject& e, CString& heading, CString& values) override
    {
        calls.push_back(Tag("BuildDataInfoText", e, 0));
        if (buildDataInfoText)
            buildDataInfoText(e, heading, values);
    }
    bool FindCell(COlvoObject& table, const COlvoObject& cell, int& nCol, int& nRow) override
    {
        return findCell && findCell(table, cell, nCol, nRow);
    }
    COlvoObject* GetGanttTaskCell(COlvoObject& chart, DWORD dwTaskID, int nCol) override
    {
        return getGanttTaskCell ? getGanttTaskCell(chart, dwTaskID, nCol) : nullptr;
    }
    bool IsValidGanttPredecessor(COlvoObject& cell, int nTaskNumber) override
    {
        return isValidGanttPredecessor && isValidGanttPredecessor(cell, nTaskNumber);
    }
    void GanttLinksChanged(COlvoObject& chart, COlvoObject& cell) override
    {
        calls.push_back(Tag("GanttLinksChanged", chart, cell.GetType()));
    }
    void RemoveEmptyRowsAndColumns(COlvoObject& table) override
    {
        calls.push_back(Tag("RemoveEmptyRowsAndColumns", table, 0));
    }
    void RecalcTableSums(COlvoObject& table) override { calls.push_back(Tag("RecalcTableSums", table, 0)); }
    void RenumberGanttTasks(COlvoObject& chart) override { calls.push_back(Tag("RenumberGanttTasks", chart, 0)); }
    void UpdateGanttTotal(COlvoObject& chart) override { calls.push_back(Tag("UpdateGanttTotal", chart, 0)); }
    void UpdateGanttLinks(COlvoObject& chart) override { calls.push_back(Tag("UpdateGanttLinks", chart, 0)); }
    void RecalcGanttSchedule(COlvoObject& chart) override { calls.push_back(Tag("RecalcGanttSchedule", chart, 0)); }
    // Date tests set this; without it a chart has no date-format list.
    std::function<bool(COlvoObject&, CString&)> ganttDateFormat;
    bool GetGanttDateFormat(COlvoObject& chart, CString& strFormat) override
    {
        calls.push_back(Tag("GetGanttDateFormat", chart, 0));
        return ganttDateFormat && ganttDateFormat(chart, strFormat);
    }
    // Stream tests that carry rich-text frames set this; without it the
    // rich text cannot be stored or read.
    std::function<bool(COlvoObject&, CArchive&)> serializeRichText;
    bool SerializeRichText(COlvoObject& frame, CArchive& ar) override
    {
        return serializeRichText && serializeRichText(frame, ar);
    }

    // Conversion tests set this; without it a relation symbol has no outline.
    std::function<bool(COlvoObject&, std::vector<POINT>&)> relationSymbolOutline;
    bool GetRelationSymbolOutline(COlvoObject& e, std::vector<POINT>& outline) override
    {
        return relationSymbolOutline && relationSymbolOutline(e, outline);
    }

    // Rich-text boxes: focus and Tab are recorded; tests set whether a
    // field move is taken.
    bool acceptFieldMove = false;
    void SetEditWindow(COlvoObject& e, CWnd*) override { calls.push_back(Tag("SetEditWindow", e, 0)); }
    bool EditNextField(COlvoObject& e) override
    {
        calls.push_back(Tag("EditNextField", e, 0));
        return acceptFieldMove;
    }
    bool EditPreviousField(COlvoObject& e) override
    {
        calls.push_back(Tag("EditPreviousField", e, 0));
        return acceptFieldMove;
    }

    // In-place editing: editors are fake windows handed out in order
    // (never dereferenced); tests set the state, the elements that cannot
    // have an editor and what closing reports.
    InPlaceEditState editState{reinterpret_cast<CWnd*>(&fakeWindows[0]), 100, false, false};
    std::function<bool(COlvoObject&)> canOpenEditor;
    std::function<bool(COlvoObject&)> endInPlaceEdit;
    alignas(16) unsigned char fakeWindows[256] = {};
    int nextEditor = 1;
    std::vector<CWnd*> focused;
    InPlaceEditState GetInPlaceEditState() override { return editState; }
    CWnd* CreateInPlaceEditor(COlvoObject& e, CWnd*, int nZoom, bool, bool, int dx, int dy, bool) override
    {
        calls.push_back(Tag("CreateInPlaceEditor", e, nZoom) + "@" + std::to_string(dx) + "," + std::to_string(dy));
        if ((canOpenEditor && !canOpenEditor(e)) || nextEditor >= 256)
            return nullptr;
        return reinterpret_cast<CWnd*>(&fakeWindows[nextEditor++]);
    }
    bool EndInPlaceEdit(COlvoObject& e) override
    {
        calls.push_back(Tag("EndInPlaceEdit", e, 0));
        e.m_pEditWnd = nullptr;
        return endInPlaceEdit && endInPlaceEdit(e);
    }
    void SetEditorFocus(CWnd* pEditor) override { focused.push_back(pEditor); }
    void NotifyEditView(int nCode, int nCellIndex, CWnd*) override
    {
        calls.push_back("NotifyEditView(" + std::to_string(nCode) + "," + std::to_string(nCellIndex) + ")");
    }
    void SetEditViewRedraw(bool bOn) override { calls.push_back(bOn ? "RedrawOn" : "RedrawOff"); }
    void InvalidateInEditView(COlvoObject& e, bool bUpdate) override
    {
        calls.push_back(Tag("InvalidateInEditView", e, bUpdate ? 1 : 0));
    }
    // Copy tests set this; without it a copy gets no box.
    std::function<void(COlvoObject&, const COlvoObject&)> duplicateRichTextBox;
    void DuplicateRichTextBox(COlvoObject& copy, const COlvoObject& source) override
    {
        calls.push_back(Tag("DuplicateRichTextBox", source, 0));
        if (duplicateRichTextBox)
            duplicateRichTextBox(copy, source);
    }
    // Memory-image tests set these; without them rich text and embedded
    // objects cannot travel.
    std::function<bool(COlvoObject&, std::vector<BYTE>&)> saveRichTextToMemory;
    std::function<bool(COlvoObject&, const BYTE*, size_t, CWnd*)> loadRichTextFromMemory;
    std::function<bool(COlvoObject&, const CString&)> storeOleItemFile;
    std::function<bool(COlvoObject&, const CString&, CWnd*)> loadOleItemFile;
    bool SaveRichTextToMemory(COlvoObject& frame, std::vector<BYTE>& rtf) override
    {
        return saveRichTextToMemory && saveRichTextToMemory(frame, rtf);
    }
    bool LoadRichTextFromMemory(COlvoObject& frame, const BYTE* p, size_t n, CWnd* pView) override
    {
        return loadRichTextFromMemory && loadRichTextFromMemory(frame, p, n, pView);
    }
    bool StoreOleItemFile(COlvoObject& icon, const CString& strPath) override
    {
        return storeOleItemFile && storeOleItemFile(icon, strPath);
    }
    bool LoadOleItemFile(COlvoObject& icon, const CString& strPath, CWnd* pView) override
    {
        return loadOleItemFile && loadOleItemFile(icon, strPath, pView);
    }
    // The editor window number n handed out (1 is the first).
    CWnd* Editor(int n) { return reinterpret_cast<CWnd*>(&fakeWindows[n]); }

    static std::string Tag(const char* name, const COlvoObject& e, int n)
    {
        return std::string(name) + "(" + std::to_string(e.GetType()) + "," + std::to_string(n) + ")";
    }

    std::vector<std::string> calls;
};

class ElementTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FillStyleTable(styles);
        SetElementServices(&services);
    }
    void TearDown() override { SetElementServices(nullptr); }

    CStyleTable styles;
    RecordingServices services;
};

// Joins a and b into a combination headed by a.
inline void Combine(COlvoObject& a, COlvoObject& b)
{
    a.m_pCombineNext = &b;
    b.m_pCombinePrev = &a;
    b.m_pCombineHead = &a;
}

// Replaces the element's point list (lines, polygons, island outlines).
inline void SetPoints(COlvoObject& e, std::initializer_list<POINT> pts)
{
    delete[] e.m_pInherentData;
    e.m_ObjectData.InherentDataSize = static_cast<DWORD>(pts.size() * sizeof(POINT));
    e.m_pInherentData = new BYTE[e.m_ObjectData.InherentDataSize];
    std::memcpy(e.m_pInherentData, pts.begin(), e.m_ObjectData.InherentDataSize);
}

// A rectangle as "(l,t)-(r,b)", so a failure shows all four sides.
inline std::string Str(const RECT& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

#define EXPECT_RECT(actual, l, t, r, b) EXPECT_EQ(Str(actual), Str(CRect(l, t, r, b)))

// A field of the packed record as a value: the test macros take references,
// and a reference to a field at an odd offset is not allowed.
template <class T> T Copy(T value)
{
    return value;
}
