// What the element asks of its neighbours: the rendering layer lays out inner
// parts, sizes tables, paints and composes a note's columns; the rich-text
// layer makes a frame's box; the table and Gantt code find cells and judge
// links. They live above the element (or have not been written yet), so the
// element reaches them through this interface, which the program installs at
// start-up. With none installed those steps are left undone: the record holds
// what the element itself sets and nothing more.
#pragma once

#include "framework/core/Color.h"
#include "framework/core/Geometry.h"
#include "framework/core/Types.h"
#include "framework/gdi/GdiDefs.h"

#include <vector>

class CArchive;
class CFontContext;
class CDC;
class COlvoObject;
class CString;
class CWnd;

class IElementServices
{
public:
    virtual ~IElementServices() = default;

    // Re-lays out the element's inner parts (table cells, edit window).
    virtual void UpdateLayout(COlvoObject& element, int nFlag) = 0;
    // Sets a table's column and row counts, growing or shrinking its cells.
    virtual void SetTableSize(COlvoObject& table, int nCols, int nRows, int nFlag) = 0;
    // Makes the rich-text box and its window under pParent for a new frame.
    virtual void CreateRichTextBox(COlvoObject& element, CWnd* pParent) = 0;

    // Paints the element and every member combined after it into the DC at
    // the zoom (the drawing layer's entry).
    virtual void DrawCombined(COlvoObject& element, CDC* pDC, int nZoom, DWORD dwDrawFlags, bool bOutline) = 0;
    // A note's heading column and value column, composed from its items.
    virtual void BuildDataInfoText(COlvoObject& note, CString& heading, CString& values) = 0;

    // Gantt chart and table lookups.
    // True when cell is a cell of table, with its column and row.
    virtual bool FindCell(COlvoObject& table, const COlvoObject& cell, int& nCol, int& nRow) = 0;
    // The cell of column nCol in the row of the task with that identifier.
    virtual COlvoObject* GetGanttTaskCell(COlvoObject& chart, DWORD dwTaskID, int nCol) = 0;
    // True when task nTaskNumber exists and may precede the task of the
    // predecessor cell without making a cycle.
    virtual bool IsValidGanttPredecessor(COlvoObject& cell, int nTaskNumber) = 0;
    // After a predecessor cell changed the chart's links: recomputes the
    // chart's total term and link lists and repaints what editing shows.
    virtual void GanttLinksChanged(COlvoObject& chart, COlvoObject& cell) = 0;

    // Steps of reading an element (ElementStream.cpp).
    // Drops a read table's rows whose cells all have height share 0 and
    // columns whose cells all have width share 0.
    virtual void RemoveEmptyRowsAndColumns(COlvoObject& table) = 0;
    // Recomputes a table's sum cells.
    virtual void RecalcTableSums(COlvoObject& table) = 0;
    // Writes or reads a rich-text frame's box in its archived form (RTF
    // chunks), making the box first when reading. False when it cannot: the
    // stream then cannot go on, since the RTF's end is found only by parsing.
    virtual bool SerializeRichText(COlvoObject& frame, CArchive& ar) = 0;

    // --- Gantt engine steps the table operations call ---
    // After rows of a chart came or went: numbers the task rows again.
    virtual void RenumberGanttTasks(COlvoObject& chart) = 0;
    // The critical-path schedule: the project length and every bar's slack,
    // earliest start, delay and horizon.
    virtual void UpdateGanttTotal(COlvoObject& chart) = 0;
    // Pushes earliest starts forward along the links.
    virtual void UpdateGanttLinks(COlvoObject& chart) = 0;
    // Writes the dates, editability and task styles into the cells.
    virtual void RecalcGanttSchedule(COlvoObject& chart) = 0;
    // The chart's date format for its cells' dates (the entry DateType of
    // the list for the chart's unit); false when it has none.
    virtual bool GetGanttDateFormat(COlvoObject& chart, CString& strFormat) = 0;

    // --- in-place editing the focus moves and the 3x3 grid call ---
    // What the last opened editor recorded: the view, its zoom and the
    // magnify and protected-cells flags. A null view: nothing is edited.
    struct InPlaceEditState
    {
        CWnd* pView = nullptr;
        int nZoom = 100;
        bool bMagnify = false;
        bool bProtectedCells = false;
    };
    virtual InPlaceEditState GetInPlaceEditState() = 0;
    // Opens the element's own editor over the view, moved by (dx, dy); the
    // editor window or null.
    virtual CWnd* CreateInPlaceEditor(COlvoObject& element, CWnd* pView, int nZoom, bool bMagnify, bool bProtectedCells,
                                      int dx, int dy, bool bInvalidate) = 0;
    // Closes the element's editors; true when a text changed.
    virtual bool EndInPlaceEdit(COlvoObject& element) = 0;
    virtual void SetEditorFocus(CWnd* pEditor) = 0;
    // Where the editing view is scrolled to: the page pixel at its client
    // origin. A view that centres a small page scrolls to negative places
    // its scroll bars cannot hold, so the view is asked.
    virtual CPoint GetViewScroll(CWnd* pView);
    // WM_NOTIFY to the editing view: code 7 a cell got the editing, 8 it
    // loses it (the cell index as wParam and id, the editor as sender).
    virtual void NotifyEditView(int nCode, int nCellIndex, CWnd* pEditor) = 0;
    // The editing view's redrawing off, or on again (which repaints it).
    virtual void SetEditViewRedraw(bool bOn) = 0;
    // Invalidates the element's rectangle at the editing zoom, less the
    // view's scroll position; with bUpdate the view repaints at once.
    virtual void InvalidateInEditView(COlvoObject& element, bool bUpdate) = 0;

    // The outline a relation symbol (cause and effect, opposition, mutual
    // relation, correlation) becomes as a polygon: the drawing layer's arrow
    // outline at 100 % in the element's own frame. False when it has none.
    virtual bool GetRelationSymbolOutline(COlvoObject& element, std::vector<POINT>& outline) = 0;

    // --- rich-text box ---
    // The frame's box took the focus: in-place editing now edits through it.
    virtual void SetEditWindow(COlvoObject& frame, CWnd* pEditWnd) = 0;
    // Tab (Shift+Tab) in the box: moves editing to the next (previous)
    // field; false when the owner keeps the editing and the key.
    virtual bool EditNextField(COlvoObject& frame) = 0;
    virtual bool EditPreviousField(COlvoObject& frame) = 0;
    // Gives copy a duplicate of source's box (its window, when it has one,
    // under the same parent), owned by copy.
    virtual void DuplicateRichTextBox(COlvoObject& copy, const COlvoObject& source) = 0;

    // --- memory image (clipboard copies) ---
    // A rich-text frame's box as its memory image (its zoom, then its RTF
    // in chunks); false when it cannot be had.
    virtual bool SaveRichTextToMemory(COlvoObject& frame, std::vector<BYTE>& image) = 0;
    // Makes the frame's box under pView and reads the image into it (also
    // the older form, plain RTF at 100 %); false when the image is damaged
    // (the box keeps what was read).
    virtual bool LoadRichTextFromMemory(COlvoObject& frame, const BYTE* pImage, size_t nSize, CWnd* pView) = 0;
    // Stores a file icon's embedded object into the file at strPath
    // (created or replaced), or loads it from there and attaches it; false
    // on failure.
    virtual bool StoreOleItemFile(COlvoObject& icon, const CString& strPath) = 0;
    virtual bool LoadOleItemFile(COlvoObject& icon, const CString& strPath, CWnd* pView) = 0;

    // --- the editor windows in-place editing places over the view ---
    // The element decides which editor, where and how; the views make it.
    // Without them no editor opens.
    enum class EditorKind
    {
        Text, // the in-place text entry
        Mark, // a list cell's combo box
        Spin, // a number cell's spin box
        Date, // a date cell's date box
    };
    struct EditorRequest
    {
        EditorKind kind = EditorKind::Text;
        CWnd* pView = nullptr;
        int nZoom = 100;
        // In the view's client coordinates.
        CRect rect;
        // Text entries: how the entry grows as text is typed, the alignment
        // (0 left, 1 centre, 2 right), the byte limit (0 none), the margins
        // inside the client area and the input rules of the cell.
        int nGrowMode = 0;
        int nAlign = 0;
        int nTextLimit = 0;
        CRect margins;
        bool bImeAllowed = true;
        bool bNumbersOnly = false;
        UINT nID = 0x8000;
        // CLR_NONE: no background of its own.
        COLORREF crBack = CLR_NONE;
        // Held by the editor until it closes (mark entries give it back at
        // once); the caller's reference passes to it.
        CFontContext* pFont = nullptr;
        // Mark entries: 2 drop-down, 3 drop-down list. Spin boxes: range.
        int nComboStyle = 2;
        int nMin = 0;
        int nMax = 0;
    };
    virtual CWnd* CreateEditorWindow(COlvoObject&, const EditorRequest&) { return nullptr; }
    // Closing: the editor commits a pending composition, stores its text
    // into the element when it changed and is destroyed. It hands back the
    // font context it held and the face it ended with.
    struct EditorClosing
    {
        bool bModified = false;
        CFontContext* pFont = nullptr;
        bool bHasFace = false;
        LOGFONT face{};
    };
    virtual EditorClosing CloseEditorWindow(COlvoObject&, CWnd*) { return {}; }
    // Stores the editor's text into the element without closing it.
    virtual void StoreEditorText(COlvoObject&, CWnd*) {}
    virtual bool IsEditorModified(CWnd*) { return false; }
    // True while the editor holds an input-method composition.
    virtual bool IsEditorComposing(CWnd*) { return false; }

    // --- a rich-text frame's box as the editor of in-place editing ---
    virtual CWnd* GetRichTextWindow(COlvoObject&) { return nullptr; }
    // The box's zoom; 0 without a box.
    virtual int GetRichTextZoom(COlvoObject&) { return 0; }
    // Switches the box to nZoom; its zoom before (0 without a box).
    virtual int SetRichTextZoom(COlvoObject&, int) { return 0; }
    // Clears the modified flag, puts the caret at the start, shows and
    // focuses the box.
    virtual void OpenRichTextEditing(COlvoObject&) {}
    // Hides the box; true when its text changed while open.
    virtual bool CloseRichTextEditing(COlvoObject&) { return false; }
    virtual bool IsRichTextModified(COlvoObject&) { return false; }

    // A chart's next free task number.
    virtual int GetNextGanttTaskNumber(COlvoObject&) { return 1; }
};

// The installed services, or null. The caller keeps the object alive.
IElementServices* GetElementServices();
void SetElementServices(IElementServices* pServices);
