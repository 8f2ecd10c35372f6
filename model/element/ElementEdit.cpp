// In-place editing, the element's side: which editor opens over which
// element, where and how it grows, what closing takes back into the element,
// and Tab between the fields of tables, grids and combinations. The editor
// windows themselves are the views' (ElementServices.h).
#include "foundation/draw/ToolGeometry.h"
#include "foundation/image/BitmapDC.h"
#include "foundation/text/Numbering.h"
#include "foundation/textlayout/FontContext.h"
#include "foundation/textlayout/TextMeasure.h"
#include "framework/gdi/Dc.h"
#include "framework/win/SystemMetrics.h"
#include "framework/win/WinDefs.h"
#include "framework/win/Wnd.h"
#include "model/element/ElementInternal.h"
#include "model/element/ElementServices.h"
#include "model/element/OlvoObject.h"

#include <algorithm>
#include <cstring>

using namespace ElementKind;

namespace
{

// One state for the whole program: CreateInPlaceEditor overwrites it on each opening, and closing,
// redrawing and hit testing read it later. They therefore work on the view and zoom of the latest
// opening.
COlvoObject::EditState g_editState;

constexpr UINT EditorControlId = 0x8000;
// Sent as the length limit of text entries, except for a text box that is not a cell, which sends
// 0 instead.
constexpr int TextLimit = 255;
// The full-width character whose box sizes cards and empty entries.
constexpr char FullWidthSample[] = "\xFB\xFC";
constexpr COLORREF White = RGB(255, 255, 255);
constexpr DWORD TextBackgroundEffects = 0x08 | 0x10 | 0x20 | 0x40;
constexpr DWORD EditingDrawFlag = 0x40;

// Input types of a table cell (its AutoExpand word).
constexpr DWORD InputPlain = 0;
constexpr DWORD InputListEditable = 1;
constexpr DWORD InputList = 2;
constexpr DWORD InputNumber = 3;
constexpr DWORD InputDate = 4;
// Types 7 and 8 open the ordinary text entry rather than a typed editor; both switch the IME off,
// and 8 also restricts the entry to numbers.
constexpr DWORD InputNoIme = 7;
constexpr DWORD InputDigits = 8;

// Both conditions are needed. With bMagnify set, a view at 50 is edited at 100, but a view at 150
// keeps 150 and is not magnified.
bool IsMagnified()
{
    return g_editState.bMagnify && g_editState.nZoom < 100;
}

// Where the top-left corner at 100 lands at the editing zoom, less where
// it is at 100: what moves a rectangle laid out at 100 over the element.
CPoint Displacement(COlvoObject& e)
{
    // For a left edge of 200 at zoom 50 the result is 200 * 50 / 100 - 200 = -100, so a box laid
    // out at 200 moves to 100, where the view shows the element.
    const CRect rc = e.ToPageRect(e.m_ObjectData.Rect);
    return CPoint(rc.left * g_editState.nZoom / 100 - rc.left, rc.top * g_editState.nZoom / 100 - rc.top);
}

// A cell moves with its table and a combined element with the first of its combination. Parts of
// one whole thus share one displacement and keep their distances at full size.
COlvoObject& DisplacedOne(COlvoObject& e)
{
    if (e.IsTableCell() && e.GetParent())
        return *e.GetParent();
    if (e.IsCombined() && e.GetCombineFirst())
        return *e.GetCombineFirst();
    return e;
}

// Without services the scroll bar positions stand in, and a null view counts as unscrolled.
CPoint ScrollOf(CWnd* pView)
{
    IElementServices* pServices = GetElementServices();
    if (!pView)
        return CPoint(0, 0);
    return pServices ? pServices->GetViewScroll(pView)
                     : CPoint(pView->GetScrollPos(SB_HORZ), pView->GetScrollPos(SB_VERT));
}

bool IsTypedCell(const COlvoObject& e)
{
    if (!e.IsTableCell())
        return false;
    // Anything but 0, 7 and 8 counts as typed. A value that OpenTypedCell has no branch for gets
    // no editor at all; it does not fall back to the text entry.
    const DWORD t = e.GetAutoExpandRaw();
    return t != InputPlain && t != InputNoIme && t != InputDigits;
}

// The half width of one outline: 2 for the heavy line, at least 1.
int HalfLineWidth(const StyleData& style)
{
    // Only the low word holds the width. A width of 5 gives 2, and a width of 1 would halve to 0
    // and is raised to 1.
    const int w = static_cast<int>(style.Width & 0xFFFF);
    if (w == 0x8000)
        return 2;
    return std::max(1, w / 2);
}

CSize FullWidthCharSize(CFontContext* pFont)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    return MeasureText(&dc, pFont, FullWidthSample, false);
}

// Picks the colour behind the entry in a fixed order: the text's own back colour when one of the
// background effects is on, then for an island the nearest ancestor with a background, and for
// other elements their own background. White is the last resort.
COLORREF EntryBackground(COlvoObject& e)
{
    const StyleData& style = *e.GetStyle();
    if (style.Effect & TextBackgroundEffects)
        return style.BackColor;
    if (e.IsIsland())
    {
        int n = 0;
        // The count limits the climb, so a parent chain that loops still ends and yields white.
        for (COlvoObject* p = e.GetParent(); p && n < 4096; p = p->GetParent(), ++n)
            if (p->GetStyle()->Background != CLR_NONE)
                return p->GetStyle()->Background;
        return White;
    }
    return style.Background == CLR_NONE ? White : style.Background;
}

int RoundUpToLines(int nHeight, int nLine)
{
    // A height of 50 with lines of 16 becomes (50 + 15) / 16 * 16 = 64. A line height of zero or
    // less leaves the height as it is and avoids a division by zero.
    return nLine > 0 ? (nHeight + nLine - 1) / nLine * nLine : nHeight;
}

// The island heading's entry: the title across the island, widened by half
// the outline on both sides.
CRect IslandEntryRect(COlvoObject& e, int nZoom)
{
    CRect rc = e.GetIslandTitleRect(nZoom, true);
    const CRect island = e.GetIslandRect(nZoom, true, true);
    if (e.GetText(false)[0] == '\0')
        rc.bottom += 1;
    rc.left = island.left - 1;
    // The left edge has already moved out by one, so the extra 1 brings the right edge back onto
    // the island's. An island from 10 to 110 gives 9 to 110, and with a half outline of 1 the
    // entry ends up from 8 to 111.
    rc.right = rc.left + island.Width() + 1;
    const int h = HalfLineWidth(*e.GetStyle());
    rc.InflateRect(h, 0);
    return rc;
}

// Alignment 0 gives 14, 2 gives 13 and 1 gives 15. OpenTextEntry has already reduced its alignment
// to these three.
int GrowModeByAlignment(int nAlign)
{
    return nAlign == 0 ? 14 : nAlign == 2 ? 13 : 15;
}

// Takes the view from g_editState, so the state must be stored before a request is built.
// Rectangle, font and colour are left to the caller.
IElementServices::EditorRequest BaseRequest(IElementServices::EditorKind kind, int nZoom)
{
    IElementServices::EditorRequest r;
    r.kind = kind;
    r.pView = g_editState.pView;
    r.nZoom = nZoom;
    r.nID = EditorControlId;
    return r;
}

// A cell's column in its Gantt chart, or -1.
int GanttColumnOf(COlvoObject& cell, int* pRow = nullptr)
{
    // The row is written only on success, so callers preset it. A cell outside a Gantt chart ends
    // up with -1, which lets callers use this as their test for a chart cell too.
    COlvoObject* pChart = cell.GetParent();
    IElementServices* pServices = GetElementServices();
    int c = -1;
    int r = -1;
    if (!pChart || !pServices || !pChart->IsGanttChart() || !pServices->FindCell(*pChart, cell, c, r))
        return -1;
    if (pRow)
        *pRow = r;
    return c;
}

// Chooses the limits of the number box from the cell's column. Outside a Gantt chart, or in a
// column without a special role, they stay at 1 to 999. A role column of 0 in the sheet means the
// chart has no such column.
void SpinRange(COlvoObject& cell, int& nMin, int& nMax, bool& bAttain)
{
    nMin = 1;
    nMax = 999;
    bAttain = false;
    int r = -1;
    const int c = GanttColumnOf(cell, &r);
    if (c < 0)
        return;
    COlvoObject& chart = *cell.GetParent();
    const TableSheetProperty& sheet = chart.m_ObjectData.Property.TableSheet;
    if (sheet.AttainCol != 0 && c == COlvoObject::GanttRoleColumn(sheet.AttainCol))
    {
        // Reported back because this column's box is opened without room for a scroll bar, and
        // closing it then has no neighbour to repaint.
        bAttain = true;
        nMin = 0;
        nMax = 100;
        return;
    }
    if (sheet.TermCol != 0 && c == COlvoObject::GanttRoleColumn(sheet.TermCol))
    {
        const int nCols = sheet.ColCount;
        // Cells are numbered row by row, so with 6 columns the cell in row 3, column 2 is 3 * 6 +
        // 2 = 20. A bar of type 1 in the same row lowers the minimum of the term to 0.
        const COlvoObject* pBar =
            sheet.BarCol != 0 ? chart.GetTableCell(r * nCols + COlvoObject::GanttRoleColumn(sheet.BarCol)) : nullptr;
        if (pBar && pBar->m_ObjectData.Property.TermBarProp.Type == 1)
            nMin = 0;
    }
}

// Widens the cell's rectangle to suit the control and asks the views for the window. The caller
// supplies dx and dy; no displacement for magnified editing is added here.
CWnd* OpenTypedCell(COlvoObject& e, IElementServices& services, int dx, int dy)
{
    const int nZoom = COlvoObject::GetEffectiveEditZoom();
    CRect rc = e.GetRect(nZoom, true, false, false, true);
    rc.OffsetRect(CPoint(dx, dy) - ScrollOf(g_editState.pView));
    const COLORREF bg = e.GetStyle()->Background == CLR_NONE ? White : e.GetStyle()->Background;
    CFontContext* pFont = e.GetScreenFontContext(nZoom);
    const DWORD type = e.GetAutoExpandRaw();
    const int nScroll = GetSystemMetrics(SM_CXVSCROLL);
    IElementServices::EditorRequest r = BaseRequest(IElementServices::EditorKind::Text, nZoom);
    r.crBack = bg;
    r.pFont = pFont;
    if (type == InputListEditable || type == InputList)
    {
        r.kind = IElementServices::EditorKind::Mark;
        // Room for the drop-down button, taken from the system's scroll bar width. The box
        // therefore reaches over the next column, which CloseTypedCell repaints.
        rc.right += nScroll + 1;
        rc.bottom += 1;
        r.nComboStyle = type == InputListEditable ? 2 : 3;
    }
    else if (type == InputNumber)
    {
        r.kind = IElementServices::EditorKind::Spin;
        bool bAttain = false;
        SpinRange(e, r.nMin, r.nMax, bAttain);
        // With a scroll bar width of 17 the box grows by 18, but by only 1 in the 0 to 100 column.
        rc.right += 1 + (bAttain ? 0 : nScroll);
        rc.bottom += 1;
    }
    else if (type == InputDate)
    {
        r.kind = IElementServices::EditorKind::Date;
        rc.right += nScroll;
        rc.left += 1;
        rc.top += 1;
    }
    else
    {
        // No window will take the font over on this path, so it is given back here.
        COlvoObject::ReleaseFontContext(pFont);
        return nullptr;
    }
    r.rect = rc;
    CWnd* pWnd = services.CreateEditorWindow(e, r);
    // A Mark editor does not keep the font and a failed creation cannot, so it is released at
    // once. For Spin and Date it stays held while the window is open, and CloseTypedCell releases
    // what the closing returns.
    if (!pWnd || r.kind == IElementServices::EditorKind::Mark)
        COlvoObject::ReleaseFontContext(pFont);
    return pWnd;
}

// The entry over any element that is edited as plain text.
CWnd* OpenTextEntry(COlvoObject& e, IElementServices& services, int dx, int dy, bool bInvalidate)
{
    const int nDirection = e.GetTextDirection();
    const DWORD dwEditMode = e.GetEditMode();
    // Direction and edit mode are 0 while the font is fetched, the box laid out and the window
    // created. The Restore object puts both back on each way out, including the returns without a
    // font or a window.
    e.SetTextDirection(0);
    e.SetEditMode(0);
    struct Restore
    {
        COlvoObject& e;
        int nDirection;
        DWORD dwEditMode;
        ~Restore()
        {
            e.SetTextDirection(nDirection);
            e.SetEditMode(dwEditMode);
        }
    } restore{e, nDirection, dwEditMode};

    const int nZoom = COlvoObject::GetEffectiveEditZoom();
    CFontContext* pFont = e.GetScreenFontContext(nZoom);
    if (!pFont)
        return nullptr;
    const StyleData& style = *e.GetStyle();
    IElementServices::EditorRequest r = BaseRequest(IElementServices::EditorKind::Text, nZoom);
    r.pFont = pFont;
    // Read by value: the style record is packed.
    const int nAlignHorz = style.AlignHorz;
    // An element with a text direction is always entered with alignment 0; this uses the saved
    // value, since the element's own is 0 by now.
    r.nAlign = nDirection != 0 ? 0 : std::clamp(nAlignHorz, 0, 2);
    // The clamp alone would turn an alignment of 3 into 2; this makes it 0. Values 0 to 2 pass
    // unchanged.
    if (nAlignHorz > 2)
        r.nAlign = 0;
    r.crBack = EntryBackground(e);
    const bool bEmpty = e.GetText(false)[0] == '\0';
    const bool bMagnify = IsMagnified();
    const bool bCell = e.IsTableCell() || e.IsGridCell();
    // Only such a frame has margins, an unlimited text and a grow mode of its own. Its AutoExpand
    // word is that grow mode, while in a table cell the same word is the input type.
    const bool bTextFrame = e.GetType() == TextBox && !bCell;
    CRect margins;
    if (bTextFrame)
        margins = e.GetTextMargin();

    CRect rc;
    // Each branch lays its box out at 100 when magnified and at the view's zoom otherwise. The
    // common steps after the chain then add displacement and scrolling, so a new branch must not
    // apply them itself.
    if (e.GetKind() == Island)
    {
        r.nGrowMode = 4;
        rc = IslandEntryRect(e, bMagnify ? 100 : g_editState.nZoom);
    }
    else if (e.GetType() == Card && !e.IsCombined())
    {
        r.nGrowMode = 0;
        const CSize ch = FullWidthCharSize(pFont);
        rc = ScaleRect(e.GetCardRect(true), bMagnify ? 100 : g_editState.nZoom);
        // Magnified, the card keeps its own rectangle and only the height is rounded up to whole
        // lines.
        if (bMagnify)
            rc.bottom = rc.top + RoundUpToLines(rc.Height(), ch.cy);
        else
        {
            const CardProperty& card = e.m_ObjectData.Property.Card;
            // CharCount counts half-width characters, hence the division: 20 characters with a
            // full-width box of 16 give 160. Three lines of 16 give a height of 48.
            rc.right = rc.left + card.CharCount * ch.cx / 2;
            rc.bottom = rc.top + card.LineCount * ch.cy;
        }
    }
    else if (e.IsThemeCardOrNote(true) && e.IsCombined())
    {
        r.nGrowMode = 0;
        rc = e.GetRect(bMagnify ? 100 : g_editState.nZoom, true, false, false, true);
    }
    else if (bTextFrame)
    {
        // Passed on unchanged, without the mapping from the alignment that cells and figures use.
        r.nGrowMode = static_cast<int>(e.GetAutoExpandRaw());
        rc = e.GetBodyRect(bMagnify ? 100 : g_editState.nZoom, true);
        if (style.Shape != 0)
            rc.OffsetRect(1, 1);
    }
    else if (bCell)
    {
        r.nGrowMode = GrowModeByAlignment(r.nAlign);
        rc = e.GetBodyRect(bMagnify ? 100 : g_editState.nZoom, true);
        if (e.IsTableCell())
            rc.OffsetRect(1, 1);
    }
    else
    {
        r.nGrowMode = GrowModeByAlignment(r.nAlign);
        rc = bMagnify ? e.GetRect(100, true, false, false, true) : e.GetTextRect(g_editState.nZoom);
        if (bEmpty && !bMagnify)
        {
            // An empty text starts as a small box in the middle, not the
            // whole figure.
            const int h = pFont->m_nLineHeight;
            // With a line height of 24 the width is 16. Around a centre of (100, 50) the box runs
            // from 92 to 108 across and from 37 to 63 down, one pixel beyond the line at top and
            // bottom.
            const int w = h * 2 / 3;
            const CPoint c = rc.CenterPoint();
            rc = CRect(c.x - w / 2, c.y - h / 2 - 1, c.x - w / 2 + w, c.y - h / 2 + h + 1);
        }
    }
    if (bMagnify)
    {
        // Cells are left out because their shift arrives in dx and dy, as OpenGrid passes it;
        // adding it here would move them twice.
        if (!bCell)
            rc.OffsetRect(Displacement(DisplacedOne(e)));
        // An empty element narrower than one full-width character gets a box of exactly one, so
        // there is room to start typing. Grow mode 0 keeps the size it was given.
        if (bEmpty && r.nGrowMode != 0)
        {
            const CSize ch = FullWidthCharSize(pFont);
            if (rc.Width() < ch.cx)
            {
                // The new box is centred across the old one but keeps its top. A box from 100 to
                // 110 with a character 16 wide becomes 97 to 113, before the margins are added.
                const CPoint c = rc.CenterPoint();
                rc = CRect(c.x - ch.cx / 2, rc.top, c.x - ch.cx / 2 + ch.cx, rc.top + ch.cy);
                rc.InflateRect(margins.left, margins.top, margins.right, margins.bottom);
            }
        }
    }
    else if (!margins.IsRectNull())
        margins = ScaleRect(margins, g_editState.nZoom);
    // Up to here the box is in page coordinates. Taking off the scroll position turns it into the
    // view's client coordinates, so this has to come after the layout.
    rc.OffsetRect(CPoint(dx, dy) - ScrollOf(g_editState.pView));
    r.rect = rc;
    r.margins = margins;
    r.nTextLimit = bTextFrame ? 0 : TextLimit;
    const DWORD type = e.IsTableCell() ? e.GetAutoExpandRaw() : InputPlain;
    r.bImeAllowed = type != InputNoIme && type != InputDigits;
    r.bNumbersOnly = type == InputDigits;

    // Once the window exists the font belongs to the editing and is released in CloseTextEntry.
    // Only a failed creation gives it back here.
    CWnd* pWnd = services.CreateEditorWindow(e, r);
    if (!pWnd)
    {
        COlvoObject::ReleaseFontContext(pFont);
        return nullptr;
    }
    if (bInvalidate && g_editState.pView)
    {
        // Uses the view's zoom even when the entry is magnified, because that is where the element
        // was last painted.
        CRect shown = e.GetRect(g_editState.nZoom, true, false, false, true);
        shown.OffsetRect(-ScrollOf(g_editState.pView));
        g_editState.pView->InvalidateRect(&shown, FALSE);
    }
    pWnd->ShowWindow(SW_SHOW);
    return pWnd;
}

// The first cell a table's editing starts in: a selected editable one, else
// the first one that may be edited.
int FirstEditableCell(COlvoObject& table)
{
    // Selected cells are asked by IsTextEditable, while the second pass goes by MayEditCell and
    // the protected-cells setting. With no candidate the result is -1 and OpenTable opens nothing.
    const int n = ElementInternal::CellCountOf(table);
    for (int i = 0; i < n; ++i)
        if (COlvoObject* p = table.GetTableCell(i); p && p->IsSelected() && p->IsTextEditable())
            return i;
    for (int i = 0; i < n; ++i)
        if (ElementInternal::MayEditCell(table, i, g_editState.bProtectedCells))
            return i;
    return -1;
}

// The table drawn once into a picture that cells are repainted into while
// they are edited, shown in the view at once. Opening the editing takes the
// view's pending paint with it; a later refresh leaves that alone.
void MakeTableSnapshot(COlvoObject& table, IElementServices& services, bool bValidate = true)
{
    CWnd* pView = g_editState.pView;
    CDC* pViewDC = table.GetEditDC();
    if (!pViewDC)
        return;
    if (bValidate)
        pView->ValidateRect(nullptr);
    const bool bMagnify = IsMagnified();
    CRect rc = table.GetUpdateRect(bMagnify ? 100 : g_editState.nZoom);
    CPoint at = rc.TopLeft();
    if (bMagnify)
    {
        rc.right += 1;
        rc.bottom += 1;
        at += Displacement(table);
    }
    auto* pSnapshot = new CBitmapDC(pViewDC, rc, White);
    const int nRate = table.GetTransparentRate();
    // The table's transparency is switched off for the picture and restored straight afterwards,
    // so the element itself keeps its setting.
    table.SetTransparentRate(0);
    services.DrawCombined(table, pSnapshot, COlvoObject::GetEffectiveEditZoom(), EditingDrawFlag, true);
    table.SetTransparentRate(nRate);
    pSnapshot->DrawAt(pViewDC, at.x, at.y, SRCCOPY);
    COlvoObject::ReleaseEditDC(pViewDC);
    // The table owns its snapshot. The previous one is deleted before the pointer is replaced,
    // otherwise each refresh would leak a picture.
    delete static_cast<CDC*>(table.m_pDrawCache);
    table.m_pDrawCache = pSnapshot;
}

CWnd* OpenTable(COlvoObject& table, IElementServices& services)
{
    const int i = FirstEditableCell(table);
    COlvoObject* pCell = i >= 0 ? table.GetTableCell(i) : nullptr;
    // A cell that already has an editor is reused instead of being opened a second time.
    CWnd* pWnd = pCell ? (pCell->m_pEditWnd ? pCell->m_pEditWnd : pCell->FocusCellEditor()) : nullptr;
    // The table's pointer repeats the window of the cell being edited. FocusCellEditorAt compares
    // cells with it to find the one to close.
    table.m_pEditWnd = pWnd;
    // A table inside a combination is edited without a snapshot, so code that paints into
    // m_pDrawCache must accept null.
    if (!pWnd || table.IsCombined())
        return pWnd;
    MakeTableSnapshot(table, services);
    return pWnd;
}

CWnd* OpenRichText(COlvoObject& frame, IElementServices& services)
{
    // The window comes from the services instead of being created here, so opening only fits it to
    // the editing zoom and starts it, and closing has to undo that fit.
    CWnd* pBox = services.GetRichTextWindow(frame);
    if (!pBox)
        return nullptr;
    if (IsMagnified())
    {
        CRect shown = frame.GetRect(g_editState.nZoom, true, false, false, true);
        shown.OffsetRect(-ScrollOf(g_editState.pView));
        // The frame's area in the view is repainted at once, before the box changes its zoom and
        // position.
        g_editState.pView->InvalidateRect(&shown, TRUE);
        g_editState.pView->UpdateWindow();
        // The former zoom is kept on the frame. A value other than 0 is what tells CloseRichText
        // to restore zoom and size.
        frame.m_nSavedRichTextZoom = services.SetRichTextZoom(frame, 100);
        CRect rc = frame.GetBodyRect(100, true);
        const RECT m = frame.GetTextMargin();
        rc.DeflateRect(m.left, m.top, m.right, m.bottom);
        rc.OffsetRect(Displacement(DisplacedOne(frame)) - ScrollOf(g_editState.pView));
        pBox->MoveWindow(&rc);
    }
    services.OpenRichTextEditing(frame);
    frame.m_pEditWnd = pBox;
    return pBox;
}

CWnd* OpenGrid(COlvoObject& grid)
{
    // Opening a grid creates an editor for cell 0 alone; the others are reached with Tab.
    COlvoObject* pCell = grid.GetGridCell(0);
    if (!pCell)
        return nullptr;
    int dx = 0;
    int dy = 0;
    if (IsMagnified())
    {
        const CPoint d = Displacement(grid);
        dx = d.x;
        dy = d.y;
    }
    // The nested opening stores these same four values again, so IsMagnified gives the same answer
    // after it as before.
    const COlvoObject::EditState s = g_editState;
    CWnd* pWnd = pCell->CreateInPlaceEditor(s.pView, s.nZoom, s.bMagnify, s.bProtectedCells, dx, dy, false);
    grid.m_pEditWnd = pWnd;
    if (IsMagnified())
        if (CDC* pDC = grid.GetEditDC())
        {
            // The grid at full size under its editors, where it is shown.
            const CPoint d = Displacement(grid);
            const CPoint o = pDC->GetWindowOrg();
            pDC->SetWindowOrg(o.x - d.x, o.y - d.y);
            if (IElementServices* pServices = GetElementServices())
                pServices->DrawCombined(grid, pDC, 100, EditingDrawFlag, true);
            COlvoObject::ReleaseEditDC(pDC);
        }
    if (pWnd)
    {
        pWnd->InvalidateRect(nullptr, TRUE);
        pWnd->UpdateWindow();
    }
    return pWnd;
}

// Decimal places a cell's text asks of its table: the characters after its
// last ".", at most 3.
int DecimalPlaces(const COlvoObject& cell)
{
    CString text = ToHalfWidthNumber(const_cast<COlvoObject&>(cell).GetText(false));
    text.Trim();
    const int nDot = text.ReverseFind('.');
    // "12.3456" has 4 characters after the dot and is cut to 3; "5." gives 0, as does a text
    // without a dot. The characters are counted, not checked for being digits.
    return nDot < 0 ? 0 : std::min(3, text.GetLength() - nDot - 1);
}

// Closes the cells, derives the number of decimal places from their texts and recalculates the
// table. The result also covers cells that were closed earlier while the editing moved about,
// because those set m_bEditModified.
bool CloseTable(COlvoObject& table, IElementServices* pServices)
{
    table.m_pEditWnd = nullptr;
    // Dropped before the cells are closed: each closing redraws its cell, and RedrawWhileEditing
    // would otherwise paint into a picture about to be thrown away.
    if (table.m_bDisposeCache)
    {
        delete static_cast<CDC*>(table.m_pDrawCache);
        table.m_pDrawCache = nullptr;
    }
    const int n = ElementInternal::CellCountOf(table);
    int nPlaces = 0;
    for (int i = 0; i < n; ++i)
    {
        COlvoObject* pCell = table.GetTableCell(i);
        if (!pCell)
            continue;
        if (pCell->CloseInPlaceEditor())
            table.m_bEditModified = 1;
        // Sum cells are left out, so the places come only from the other cells and not from an
        // earlier result.
        if (!pCell->IsHorzSum() && !pCell->IsVertSum())
            nPlaces = std::max(nPlaces, DecimalPlaces(*pCell));
    }
    // Stored before the recalculation below, and the schedule is recalculated before the sums.
    table.m_ObjectData.Property.TableSheet.FloatPoint = nPlaces;
    if (pServices)
    {
        if (table.IsGanttChart())
            pServices->RecalcGanttSchedule(table);
        pServices->RecalcTableSums(table);
    }
    if (table.m_bDisposeCache)
        table.ClearDrawCache();
    const bool bModified = table.m_bEditModified != 0;
    table.m_bEditModified = 0;
    return bModified;
}

bool CloseRichText(COlvoObject& frame, IElementServices* pServices)
{
    if (!pServices)
        return false;
    CWnd* pBox = pServices->GetRichTextWindow(frame);
    const bool bModified = pServices->CloseRichTextEditing(frame);
    if (frame.m_nSavedRichTextZoom != 0 && pBox)
    {
        // Undoes the magnified opening: the box gets its old zoom, and its size is the body less
        // margins at 100, scaled. An inner area of 400 by 200 at zoom 50 becomes 200 by 100.
        const int nZoom = frame.m_nSavedRichTextZoom;
        pServices->SetRichTextZoom(frame, nZoom);
        CRect rc = frame.GetBodyRect(100, true);
        const RECT m = frame.GetTextMargin();
        rc.DeflateRect(m.left, m.top, m.right, m.bottom);
        rc = ScaleRect(rc, nZoom);
        CRect now;
        // The window's rectangle comes in screen coordinates while MoveWindow wants the parent's,
        // hence the conversion. The position is kept and only the size changes.
        pBox->GetWindowRect(&now);
        if (CWnd* pParent = pBox->GetParent())
            pParent->ScreenToClient(&now);
        pBox->MoveWindow(now.left, now.top, rc.Width(), rc.Height(), TRUE);
    }
    frame.m_nSavedRichTextZoom = 0;
    frame.m_pEditWnd = nullptr;
    return bModified;
}

bool CloseGrid(COlvoObject& grid)
{
    grid.m_pEditWnd = nullptr;
    // Goes through the whole grid and not just the remembered window, since Tab may have left the
    // editing in another cell.
    for (int k = 0; k < COlvoObject::GridCellCount; ++k)
        if (COlvoObject* pCell = grid.GetGridCell(k); pCell && pCell->CloseInPlaceEditor())
            grid.m_bEditModified = 1;
    const bool bModified = grid.m_bEditModified != 0;
    grid.m_bEditModified = 0;
    return bModified;
}

// The entry's face becomes the style's main face when the user chose another.
void AdoptFace(COlvoObject& e, const LOGFONT& face)
{
    FontRecord& japan = e.GetStyle()->Japan;
    // With the same face name nothing is copied, not even the character set or quality.
    if (std::strncmp(face.lfFaceName, japan.Name, sizeof(japan.Name)) == 0)
        return;
    std::memset(japan.Name, 0, sizeof(japan.Name));
    // The name was zeroed first and at most its size less one is copied, so it always ends in a
    // zero and a longer face name is cut.
    std::memcpy(japan.Name, face.lfFaceName, strnlen(face.lfFaceName, sizeof(japan.Name) - 1));
    japan.CharSet = face.lfCharSet;
    japan.OutPrecision = face.lfOutPrecision;
    japan.ClipPrecision = face.lfClipPrecision;
    japan.Quality = face.lfQuality;
    japan.PitchAndFamily = face.lfPitchAndFamily;
}

bool CloseTypedCell(COlvoObject& cell, IElementServices& services)
{
    const IElementServices::EditorClosing closing = services.CloseEditorWindow(cell, cell.m_pEditWnd);
    COlvoObject::ReleaseFontContext(closing.pFont);
    cell.m_pEditWnd = nullptr;
    // Cancels the view's pending paint; the cell is then drawn directly by the call below, so the
    // order of the two matters.
    if (g_editState.pView)
        g_editState.pView->ValidateRect(nullptr);
    cell.RedrawWhileEditing();
    bool bAttain = false;
    int nMin = 0;
    int nMax = 0;
    if (cell.GetAutoExpandRaw() == InputNumber)
        SpinRange(cell, nMin, nMax, bAttain);
    COlvoObject* pTable = cell.GetParent();
    int c = -1;
    int r = -1;
    if (!bAttain && pTable && services.FindCell(*pTable, cell, c, r))
    {
        // The box was wider than its cell and lay over the next one.
        const int nCols = pTable->m_ObjectData.Property.TableSheet.ColCount;
        // Only the first ordinary column to the right is repainted, and columns that are not
        // ordinary are passed over to reach it. The 0 to 100 box has no scroll bar width added and
        // needs none of this.
        for (int k = c + 1; k < nCols; ++k)
            if (pTable->IsOrdinaryColumn(k))
            {
                if (COlvoObject* pNext = pTable->GetTableCell(r * nCols + k))
                    pNext->RedrawWhileEditing();
                break;
            }
    }
    return closing.bModified;
}

bool CloseTextEntry(COlvoObject& e, IElementServices& services)
{
    const IElementServices::EditorClosing closing = services.CloseEditorWindow(e, e.m_pEditWnd);
    if (closing.bHasFace)
        AdoptFace(e, closing.face);
    COlvoObject::ReleaseFontContext(closing.pFont);
    e.m_pEditWnd = nullptr;
    if (e.IsTableCell())
        e.RedrawWhileEditing();
    // The text is handed on to the grid only after a change, and only once the window is closed.
    if (closing.bModified && e.IsGridCell() && e.GetParent())
        e.GetParent()->PropagateGridCellText(&e, e.GetText(false));
    int r = -1;
    // Leaving the second column of a task row numbers the task. It depends on the first cell still
    // having the ID -1, not on a change of text, so an existing number is never replaced.
    if (GanttColumnOf(e, &r) == 1 && r >= COlvoObject::GanttFirstTaskRow)
    {
        COlvoObject& chart = *e.GetParent();
        const int nCols = chart.m_ObjectData.Property.TableSheet.ColCount;
        if (COlvoObject* pFirst = chart.GetTableCell(r * nCols); pFirst && pFirst->GetID() == static_cast<DWORD>(-1))
            pFirst->SetID(static_cast<DWORD>(services.GetNextGanttTaskNumber(chart)));
    }
    return closing.bModified;
}

// A combination edited member by member, or only through its last one.
bool EditsEveryMember(COlvoObject& e)
{
    COlvoObject* pHead = e.GetCombineFirst();
    // The flag counts only on the head of the combination, so any member can be asked.
    return pHead && pHead->TestStatusBits(ObjectData::StatusCombineEdit);
}

// Tab (bNext) or Shift+Tab: the element, or the first ancestor that has
// fields, moves the editing; false when none takes the key.
bool MoveEditField(COlvoObject& start, CWnd* pWnd, bool bNext)
{
    COlvoObject* e = &start;
    for (int n = 0; e && n < ElementInternal::MaxTreeWalk; e = e->GetParent(), ++n)
    {
        if (e->IsTable(true))
            return bNext ? e->FocusNextCell(pWnd) : e->FocusPreviousCell(pWnd);
        if (e->IsGrid(true))
        {
            if (bNext)
                e->FocusNextGridCell(pWnd);
            else
                e->FocusPreviousGridCell(pWnd);
            // A grid takes the key whatever its move did, whereas a table's own answer is returned
            // and may be false.
            return true;
        }
        if (e->IsCombined() && !e->IsSingleSelect())
        {
            // A combination edited through its last member takes the key
            // and keeps the editing.
            if (EditsEveryMember(*e))
            {
                if (bNext)
                    e->FocusNextCombined();
                else
                    e->FocusPreviousCombined();
            }
            return true;
        }
    }
    return false;
}

} // namespace

COlvoObject::EditState COlvoObject::GetEditState()
{
    return g_editState;
}

void COlvoObject::ResetEditState()
{
    g_editState = EditState{};
}

int COlvoObject::GetEffectiveEditZoom()
{
    return IsMagnified() ? 100 : g_editState.nZoom;
}

// Opens the editors first and sets the focus once at the end. A combination opens either its
// unprotected members or only its last one; a single-selected member is treated as if it stood
// alone.
CWnd* COlvoObject::BeginInPlaceEdit(CWnd* pView, int nZoom, bool bMagnify, bool bProtectedCells)
{
    IElementServices* pServices = GetElementServices();
    CWnd* pFocus = nullptr;
    if (!IsCombined() || m_bSingleSelect)
        pFocus = CreateInPlaceEditor(pView, nZoom, bMagnify, bProtectedCells, 0, 0, true);
    else
    {
        const std::vector<COlvoObject*> members = ElementInternal::CombinationMembers(*this);
        if (EditsEveryMember(*this))
        {
            // A member that opens nothing leaves pFocus alone, so the focus goes to the last one
            // that did open a window.
            for (COlvoObject* p : members)
                if (!p->IsContentProtected(true))
                    if (CWnd* pWnd = p->CreateInPlaceEditor(pView, nZoom, bMagnify, bProtectedCells, 0, 0, true))
                        pFocus = pWnd;
        }
        else if (!members.empty())
            pFocus = members.back()->CreateInPlaceEditor(pView, nZoom, bMagnify, bProtectedCells, 0, 0, true);
        // The first member remembers the active window for the whole combination; EndInPlaceEdit
        // clears it again.
        if (!members.empty())
            members.front()->m_pActiveEditWnd = pFocus;
    }
    if (pFocus && pServices)
        pServices->SetEditorFocus(pFocus);
    return pFocus;
}

CWnd* COlvoObject::CreateInPlaceEditor(CWnd* pView, int nZoom, bool bMagnify, bool bProtectedCells, int dx, int dy,
                                       bool bInvalidate)
{
    // Stored before the checks and before the opening functions, which read it. A call that then
    // fails has still replaced the previous state.
    g_editState = EditState{pView, nZoom, bMagnify, bProtectedCells};
    IElementServices* pServices = GetElementServices();
    if (!pServices || !pView)
        return nullptr;
    CWnd* pWnd = nullptr;
    if (IsTypedCell(*this))
        pWnd = OpenTypedCell(*this, *pServices, dx, dy);
    else
        switch (GetType())
        {
        case Theme:
        case Note:
            return nullptr;
        case Table:
            // Tables, rich text and grids set m_pEditWnd themselves and return directly. Only
            // typed cells and text entries go on to the assignment at the end.
            return OpenTable(*this, *pServices);
        case RichTextBox:
            return OpenRichText(*this, *pServices);
        case Grid:
            return OpenGrid(*this);
        default:
            pWnd = OpenTextEntry(*this, *pServices, dx, dy, bInvalidate);
            break;
        }
    if (pWnd)
        m_pEditWnd = pWnd;
    return pWnd;
}

// Must choose members in the same way as BeginInPlaceEdit, or an editor opened there would stay
// open.
bool COlvoObject::EndInPlaceEdit()
{
    if (!IsCombined() || m_bSingleSelect)
        return CloseInPlaceEditor();
    const std::vector<COlvoObject*> members = ElementInternal::CombinationMembers(*this);
    if (members.empty())
        return CloseInPlaceEditor();
    members.front()->m_pActiveEditWnd = nullptr;
    if (!EditsEveryMember(*this))
        return members.back()->CloseInPlaceEditor();
    bool bModified = false;
    // The closing stands before the || on purpose: the other way round, the first modified member
    // would keep the remaining ones from being closed.
    for (COlvoObject* p : members)
        bModified = p->CloseInPlaceEditor() || bModified;
    return bModified;
}

bool COlvoObject::CloseInPlaceEditor()
{
    IElementServices* pServices = GetElementServices();
    // Tables and grids are handled before the test of m_pEditWnd because their cells can hold
    // editors of their own.
    switch (GetType())
    {
    case Theme:
    case Note:
        return false;
    case Table:
        return CloseTable(*this, pServices);
    case RichTextBox:
        return CloseRichText(*this, pServices);
    case Grid:
        return CloseGrid(*this);
    default:
        break;
    }
    // The closing functions clear m_pEditWnd, so closing an entry a second time does nothing and
    // reports no change.
    if (!m_pEditWnd || !pServices)
        return false;
    return IsTypedCell(*this) ? CloseTypedCell(*this, *pServices) : CloseTextEntry(*this, *pServices);
}

// Brings typed text into the elements without ending the editing as a whole. Cells of tables and
// grids are really closed, and their changes are kept in m_bEditModified for the later closing to
// report; other elements keep their window and only have its text stored.
void COlvoObject::FlushEdit()
{
    IElementServices* pServices = GetElementServices();
    if (IsTable(true))
    {
        const int n = ElementInternal::CellCountOf(*this);
        for (int i = 0; i < n; ++i)
            if (COlvoObject* p = GetTableCell(i); p && p->CloseInPlaceEditor())
                m_bEditModified = 1;
    }
    else if (IsGrid(true))
    {
        for (int k = 0; k < GridCellCount; ++k)
            if (COlvoObject* p = GetGridCell(k); p && p->CloseInPlaceEditor())
                m_bEditModified = 1;
    }
    else if (m_pEditWnd && pServices && GetType() != RichTextBox && GetType() != Theme && GetType() != Note)
        pServices->StoreEditorText(*this, m_pEditWnd);
}

bool COlvoObject::IsEditModified()
{
    IElementServices* pServices = GetElementServices();
    if (!pServices)
        return false;
    if (IsTable(true) || IsGrid(true))
    {
        // A table's flag remembers changes from cells closed already; the loop then asks the cells
        // still open and stops at the first change found.
        bool bAny = IsTable(true) && m_bEditModified;
        const int n = IsTable(true) ? ElementInternal::CellCountOf(*this) : GridCellCount;
        for (int i = 0; i < n && !bAny; ++i)
            if (COlvoObject* p = IsTable(true) ? GetTableCell(i) : GetGridCell(i))
                bAny = p->IsEditModified();
        return bAny;
    }
    if (IsRichTextBox(true))
        return pServices->IsRichTextModified(*this);
    return m_pEditWnd && pServices->IsEditorModified(m_pEditWnd);
}

bool COlvoObject::IsEditing()
{
    if (IsCombined() && !m_bSingleSelect)
    {
        const std::vector<COlvoObject*> members = ElementInternal::CombinationMembers(*this);
        // The last member answers for the combination. The comparison with this stops the last
        // member from asking itself without end.
        if (!members.empty() && members.back() != this)
            return members.back()->IsEditing();
    }
    if (IsRichTextBox(true))
    {
        IElementServices* pServices = GetElementServices();
        CWnd* pBox = pServices ? pServices->GetRichTextWindow(*this) : nullptr;
        // A rich text window can exist without being edited, so its visibility decides here, not
        // m_pEditWnd.
        return pBox && pBox->IsWindowVisible();
    }
    return m_pEditWnd != nullptr;
}

bool COlvoObject::IsComposing()
{
    IElementServices* pServices = GetElementServices();
    return pServices && m_pEditWnd && IsEditing() && pServices->IsEditorComposing(m_pEditWnd);
}

CWnd* COlvoObject::GetEditWindow()
{
    if (GetType() == Theme || GetType() == Note)
        return nullptr;
    if (IsRichTextBox(true))
    {
        IElementServices* pServices = GetElementServices();
        return pServices ? pServices->GetRichTextWindow(*this) : nullptr;
    }
    return m_pEditWnd;
}

void COlvoObject::SetEditWindow(CWnd* pWnd)
{
    m_pEditWnd = pWnd;
    // Keeps the head's active window in step, as BeginInPlaceEdit does when it opens a
    // combination.
    if (IsCombined())
        if (COlvoObject* pHead = GetCombineFirst())
            pHead->m_pActiveEditWnd = pWnd;
}

bool COlvoObject::EditNextField(CWnd* pWnd)
{
    return MoveEditField(*this, pWnd, true);
}

bool COlvoObject::EditPreviousField(CWnd* pWnd)
{
    return MoveEditField(*this, pWnd, false);
}

// Shifts the origin so that callers can draw in page coordinates at the editing zoom. With a
// scroll of 50 and a displacement of -100 the origin is 150, and a left edge of 200 lands at 50.
// The caller must hand the DC back through ReleaseEditDC.
CDC* COlvoObject::GetEditDC()
{
    CWnd* pView = g_editState.pView;
    if (!pView)
        return nullptr;
    CDC* pDC = pView->GetDC();
    if (!pDC)
        return nullptr;
    CPoint origin = ScrollOf(pView);
    if (IsMagnified())
        origin -= Displacement(DisplacedOne(*this));
    pDC->SetWindowOrg(origin);
    return pDC;
}

void COlvoObject::ReleaseEditDC(CDC* pDC)
{
    // Released to the view in g_editState, so the state must not change between getting the DC and
    // releasing it.
    if (pDC && g_editState.pView)
        g_editState.pView->ReleaseDC(pDC);
}

void COlvoObject::RedrawWhileEditing()
{
    IElementServices* pServices = GetElementServices();
    CDC* pDC = pServices ? GetEditDC() : nullptr;
    if (!pDC)
        return;
    const int nZoom = GetEffectiveEditZoom();
    pServices->DrawCombined(*this, pDC, nZoom, EditingDrawFlag, true);
    // The snapshot is updated along with the view, but only when its recorded zoom equals the
    // editing zoom.
    if (COlvoObject* pTable = IsTableCell() ? m_pParent : nullptr;
        pTable && pTable->m_pDrawCache && pTable->m_nDrawCacheZoom == nZoom)
        pServices->DrawCombined(*this, static_cast<CDC*>(pTable->m_pDrawCache), nZoom, EditingDrawFlag, true);
    ReleaseEditDC(pDC);
}

CWnd* COlvoObject::FocusCellEditorAtPoint(int x, int y)
{
    if (!IsTable(true))
        return nullptr;
    CPoint pt(x, y);
    if (!IsCombined())
    {
        const CRect rc = GetRect(g_editState.nZoom, true, false, false, true);
        pt -= rc.TopLeft();
    }
    else if (IsMagnified())
        pt -= Displacement(*GetCombineFirst());
    // At zoom 50 a point 30 right and 10 below the table's corner becomes (60, 20). The lower
    // bound of 1 keeps a zoom of 0 from dividing by zero.
    if (IsMagnified() && !IsCombined())
    {
        // Cells are laid out at 100 over where the table is shown.
        pt.x = pt.x * 100 / std::max(1, g_editState.nZoom);
        pt.y = pt.y * 100 / std::max(1, g_editState.nZoom);
    }
    return FocusCellEditorAt(pt.x, pt.y, GetEffectiveEditZoom());
}

// Expects the point relative to the table's corner at nZoom. A point on a cell that may not be
// edited, or outside the cells, gives null and leaves the current editor open.
CWnd* COlvoObject::FocusCellEditorAt(int x, int y, int nZoom)
{
    IElementServices* pServices = GetElementServices();
    if (!pServices || !IsTable(true))
        return nullptr;
    const int n = ElementInternal::CellCountOf(*this);
    const CRect table = GetRect(nZoom, true, false, false, true);
    for (int i = 0; i < n; ++i)
    {
        if (!ElementInternal::MayEditCell(*this, i, g_editState.bProtectedCells))
            continue;
        COlvoObject* pCell = GetTableCell(i);
        CRect rc = pCell->GetRect(nZoom, true, false, false, true);
        rc.OffsetRect(-table.TopLeft());
        if (!rc.PtInRect(CPoint(x, y)))
            continue;
        if (pCell->m_pEditWnd && pCell->m_pEditWnd == m_pEditWnd)
            return m_pEditWnd;
        // The new editor is opened before the old one is closed, so if it cannot be opened the
        // editing stays where it was.
        CWnd* pNew = pCell->m_pEditWnd ? pCell->m_pEditWnd : pCell->FocusCellEditor();
        if (!pNew)
            return nullptr;
        // Finds the previous cell by its window, which must happen before m_pEditWnd is replaced
        // below. A change there is noted on the table and reported when the table closes.
        for (int k = 0; k < n; ++k)
            if (COlvoObject* pOld = GetTableCell(k); pOld && pOld != pCell && pOld->m_pEditWnd == m_pEditWnd &&
                                                     m_pEditWnd && pServices->EndInPlaceEdit(*pOld))
                m_bEditModified = 1;
        if (g_editState.pView)
            g_editState.pView->ValidateRect(nullptr);
        m_pEditWnd = pNew;
        pServices->SetEditorFocus(pNew);
        return pNew;
    }
    return nullptr;
}

void COlvoObject::RefreshEditSnapshot()
{
    IElementServices* pServices = GetElementServices();
    // Renews an existing snapshot only; it never starts one for a table that is not being edited
    // or is part of a combination.
    if (!pServices || !IsTable() || IsCombined() || !m_pEditWnd || !m_pDrawCache || !g_editState.pView)
        return;
    MakeTableSnapshot(*this, *pServices, false);
}

// Paints the cell into its table's snapshot alone. Unlike RedrawWhileEditing it leaves the view
// untouched.
void COlvoObject::PaintIntoEditSnapshot()
{
    IElementServices* pServices = GetElementServices();
    COlvoObject* pTable = IsTableCell() ? m_pParent : nullptr;
    if (!pServices || !pTable || !pTable->m_pEditWnd || !pTable->m_pDrawCache)
        return;
    pServices->DrawCombined(*this, static_cast<CDC*>(pTable->m_pDrawCache), GetEffectiveEditZoom(), EditingDrawFlag,
                            true);
}
