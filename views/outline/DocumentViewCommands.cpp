// The document view towards the user: cursors, clicks, in-place typing,
// moving, opening and closing paragraphs, levels, marks, character
// formatting, undo, the context menu, scrolling and the sheet buttons.
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/textlayout/FontContext.h"
#include "foundation/textlayout/TextDraw.h"
#include "foundation/textlayout/TextMeasure.h"
#include "framework/core/Exceptions.h"
#include "framework/win/CmdUI.h"
#include "framework/win/CommandIds.h"
#include "framework/win/Cursor.h"
#include "framework/win/Keys.h"
#include "framework/win/Menu.h"
#include "framework/win/PaintDc.h"
#include "framework/win/WinApp.h"
#include "model/element/OlvoObject.h"
#include "model/settings/ProgramSettings.h"
#include "resources/Program/CommandIds.h"
#include "resources/Program/ProgramResources.h"
#include "resources/Program/ShellDialogs.h"
#include "ui/controls/FontComboBoxes.h"
#include "ui/controls/InPlaceEditor.h"
#include "ui/controls/TextEntry.h"
#include "views/base/FrameServices.h"
#include "views/outline/DocumentView.h"
#include "views/outline/OutlineDialogs.h"
#include "views/outline/OutlineParagraphs.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>
#include <cstring>

// Turns user input on the outline into changes of paragraphs and their styles. Clicks and cursor
// moves are tested against the rectangles and objects the last paint left in parallel arrays, and
// they set the hover members that selection, editing and the menu start from. Most handlers act on
// m_pCurrent: they end the open entry where one could be in the way, record an undo step, change
// the element, mark the document modified and refresh. That order matters, because an undo step
// has to be recorded before the change it takes back. Typing lives in one child entry, m_pEntry,
// whose text reaches the element for good when the edit ends.
BEGIN_COMMAND_MAP(CDocumentView, COlvoView)
ON_COMMAND(IDC_SHEET_PREV, &CDocumentView::OnPrevSheet), ON_COMMAND(IDC_SHEET_GOTO, &CDocumentView::OnGotoSheet),
    ON_COMMAND(IDC_SHEET_NEXT, &CDocumentView::OnNextSheet), ON_COMMAND(ID_OUTLINE_END_EDIT, &CDocumentView::OnEndEdit),
    ON_COMMAND(ID_PARAGRAPH_UP, &CDocumentView::OnMoveUp), ON_COMMAND(ID_PARAGRAPH_DOWN, &CDocumentView::OnMoveDown),
    ON_COMMAND(ID_PARAGRAPH_OPEN, &CDocumentView::OnOpenParagraph),
    ON_COMMAND(ID_PARAGRAPH_CLOSE, &CDocumentView::OnCloseParagraph),
    ON_UPDATE_COMMAND_UI_RANGE(ID_PARAGRAPH_UP, ID_PARAGRAPH_CLOSE, &CDocumentView::OnUpdateMoveCommand),
    ON_COMMAND_RANGE(ID_LEVEL_1, ID_LEVEL_1 + 7, &CDocumentView::OnShowLevels),
    ON_COMMAND(ID_LEVEL_ALL, &CDocumentView::OnShowAllLevels),
    ON_COMMAND(ID_VIEW_OPEN_CLOSE_MARKS, &CDocumentView::OnToggleMarks),
    ON_UPDATE_COMMAND_UI(ID_VIEW_OPEN_CLOSE_MARKS, &CDocumentView::OnUpdateToggleMarks),
    ON_COMMAND(ID_FORMAT_BOLD, &CDocumentView::OnBold), ON_COMMAND(ID_FORMAT_ITALIC, &CDocumentView::OnItalic),
    ON_COMMAND(ID_FORMAT_UNDERLINE, &CDocumentView::OnUnderline),
    ON_COMMAND(ID_FORMAT_FONT_COLOR, &CDocumentView::OnFontColor),
    ON_COMMAND(ID_OBJECT_PROPERTIES, &CDocumentView::OnProperties),
    ON_UPDATE_COMMAND_UI(ID_OBJECT_PROPERTIES, &CDocumentView::OnUpdateProperties),
    ON_COMMAND(ID_HEADING_FORMAT, &CDocumentView::OnHeadingFormats),
    ON_COMMAND(ID_EDIT_COPY, &CDocumentView::OnEditCopy),
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, &CDocumentView::OnUpdateEditCopy),
    ON_COMMAND(ID_EDIT_CUT, &CDocumentView::OnEditCut),
    ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, &CDocumentView::OnUpdateEditCutClear),
    ON_COMMAND(ID_EDIT_CLEAR, &CDocumentView::OnEditClear),
    ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR, &CDocumentView::OnUpdateEditCutClear),
    ON_COMMAND(ID_EDIT_PASTE, &CDocumentView::OnEditPaste),
    ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, &CDocumentView::OnUpdateEditPaste),
    ON_COMMAND(ID_EDIT_UNDO, &CDocumentView::OnUndo), ON_COMMAND(ID_EDIT_REDO, &CDocumentView::OnRedo),
    ON_COMMAND(ID_COPY_TO_WORD, &CDocumentView::OnCopyToWordProcessor),
    ON_UPDATE_COMMAND_UI(ID_COPY_TO_WORD, &CDocumentView::OnUpdateCopyToWordProcessor),
    ON_COMMAND(ID_FILE_EXPORT, &CDocumentView::OnExport),
    END_COMMAND_MAP()

        namespace
{
    // Undo step names.
    constexpr UINT IDS_UNDO_MOVE_PARAGRAPH = 40087;
    // Shared by typing in place and by the theme and note dialogs, so these changes undo under one
    // name.
    constexpr UINT IDS_UNDO_EDIT = 40240;
    // Covers the character formats, an applied style and the property sheet alike.
    constexpr UINT IDS_UNDO_ATTRIBUTES = 40245;
    // Names the step that OnShowLevels records.
    constexpr UINT IDS_UNDO_OPEN_ISLAND = 40371;

    // The style block's effect bits, as stored in documents and read by the
    // painters, the format toolbar and the font page.
    constexpr DWORD kEffectBold = 0x1;
    constexpr DWORD kEffectItalic = 0x2;

    HCURSOR ProgramCursor(UINT nID)
    {
        return ProgramResources().LoadCursor(MAKEINTRESOURCE(nID));
    }

    // A null pointer counts as not shown, so callers may pass a link they have not tested.
    // MoveParagraph uses this to avoid trading places with a sibling the user cannot see.
    bool IsShown(const COlvoObject* p)
    {
        return p != nullptr && p->IsVisible() && !p->IsHiddenOnDoc();
    }
} // namespace

// ---- cursor and clicks

BOOL CDocumentView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // The message brings no position, so the pointer is read in screen coordinates and brought
    // down to the client area, which the drawing rectangle is measured in.
    CPoint pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    CRect rcDraw;
    GetDrawingRect(&rcDraw);
    if (rcDraw.PtInRect(pt))
    {
        const CPoint p = ToSheet(pt);
        // Both are cleared before the search, so a pointer over a mark, between two paragraphs or
        // right of a text leaves no paragraph hovered.
        m_pTextHover = nullptr;
        m_pMarginHover = nullptr;
        // Left of the paper no mark is looked for.
        if (p.x >= GetSheetRect(GetZoom()).left)
        {
            for (const CRect& rc : m_aMarkRects)
            {
                if (rc.PtInRect(p))
                {
                    ::SetCursor(ProgramCursor(IDC_OUTLINE_MARK));
                    // TRUE tells Windows the cursor is set; passing the message on to the base
                    // class could replace it.
                    return TRUE;
                }
            }
        }
        for (size_t i = 0; i < m_aParaRects.size(); ++i)
        {
            const CRect& rc = m_aParaRects[i];
            // Paragraphs are found by height first and by side second: left of the rectangle is
            // the margin, inside it is the text. Top and bottom both count as inside, so where two
            // rectangles touch, the earlier one in the list wins.
            if (rc.top > p.y || p.y > rc.bottom)
                continue;
            if (p.x < rc.left)
            {
                ::SetCursor(ProgramCursor(IDC_OUTLINE_MARGIN));
                m_pMarginHover = m_aParaObjects[i];
            }
            else if (p.x <= rc.right)
            {
                ::SetCursor(AfxGetApp() != nullptr ? AfxGetApp()->LoadStandardCursor(IDC_IBEAM)
                                                   : ::LoadCursor(nullptr, IDC_IBEAM));
                m_pTextHover = m_aParaObjects[i];
            }
            else
                break;
            // Kept beyond the hover itself: OnContextMenu places a menu opened from the keyboard
            // under this rectangle.
            m_rcHover = rc;
            return TRUE;
        }
    }
    return COlvoView::OnSetCursor(pWnd, nHitTest, message);
}

void CDocumentView::OnLButtonDown(UINT nFlags, CPoint point)
{
    HandleButtonDown(nFlags, point);
}

void CDocumentView::OnRButtonDown(UINT nFlags, CPoint point)
{
    // The flag is added here because HandleButtonDown tells the buttons apart by nFlags alone.
    HandleButtonDown(nFlags | MK_RBUTTON, point);
}

void CDocumentView::HandleButtonDown(UINT nFlags, CPoint point)
{
    // A press counts as a right click only while the left button is up. With both held, nFlags
    // carries both bits and the press is handled as a left click.
    const bool bRight = (nFlags & MK_RBUTTON) != 0 && (nFlags & MK_LBUTTON) == 0;
    // The open entry is committed before anything is hit, so its text is stored and its undo step
    // recorded before the click can select, close or edit another paragraph.
    EndInPlaceEdit(true);
    // The hover members follow the pointer; a click without a move first
    // (as tests and touch screens give) finds them here.
    const CPoint p = ToSheet(point);
    m_pTextHover = nullptr;
    m_pMarginHover = nullptr;
    for (size_t i = 0; i < m_aParaRects.size(); ++i)
    {
        const CRect& rc = m_aParaRects[i];
        if (rc.top > p.y || p.y > rc.bottom)
            continue;
        if (p.x < rc.left)
            m_pMarginHover = m_aParaObjects[i];
        else if (p.x <= rc.right)
            m_pTextHover = m_aParaObjects[i];
        else
            break;
        m_rcHover = rc;
        break;
    }
    // Marks are tested before selection and editing, and a hit ends the click here with either
    // button. A left click toggles the paragraph by its collapsed bit, a right click on a mark
    // does nothing.
    for (size_t i = 0; i < m_aMarkRects.size(); ++i)
    {
        if (!m_aMarkRects[i].PtInRect(p))
            continue;
        if (!bRight)
        {
            COlvoObject* pElement = m_aMarkObjects[i];
            if (!pElement->TestStatusBits(ObjectData::StatusCollapsed))
            {
                SlideClose(pElement);
                // Closing can take the current paragraph out of sight with its parent. The
                // selection is then dropped, so that later commands do not act on a paragraph the
                // user no longer sees.
                if (m_pCurrent != nullptr && !m_pCurrent->IsExpanded(true))
                    SelectParagraph(nullptr);
            }
            else
                SlideOpen(pElement);
        }
        return;
    }
    // A right click on a text selects its paragraph; the entry then opens
    // its own menu rather than placing the caret at the click.
    if (bRight && m_pTextHover != nullptr)
        m_pMarginHover = m_pTextHover;
    // The margin selects; a click on a text edits it.
    if (m_pCurrent != m_pMarginHover)
        SelectParagraph(m_pMarginHover);
    if (m_pTextHover == nullptr)
        return;
    COlvoObject* pElement = m_pTextHover;
    COlvoDoc* pDoc = GetDocument();
    IOutlineDialogs& dialogs = GetOutlineDialogs();
    if (pElement->IsTheme())
    {
        // Recorded before the dialog runs, because the dialog is handed the element itself and may
        // change it. Any result other than OK or the two page renames discards the step again, so
        // a cancelled dialog leaves nothing to undo.
        pDoc->RecordUndo(IDS_UNDO_EDIT);
        const int nResult = dialogs.RunThemeDialog(*this, *pElement);
        if (nResult == IDOK)
            Refresh();
        else if (nResult == IDC_THEME_STEP_TO_PAGE)
            RenamePage(pDoc->GetCurrentPageIndex(), pElement->GetStepName());
        else if (nResult == IDC_THEME_TEXT_TO_PAGE)
            RenamePage(pDoc->GetCurrentPageIndex(), pElement->GetText(false));
        else
            pDoc->DiscardLastUndo();
        return;
    }
    if (pElement->IsNote())
    {
        // The same pattern as for the theme: record first, let the dialog work on the element, and
        // discard the step when it is cancelled.
        pDoc->RecordUndo(IDS_UNDO_EDIT);
        if (dialogs.RunNoteDialog(*this, *pElement))
            Refresh();
        else
            pDoc->DiscardLastUndo();
        return;
    }
    StartInPlaceEdit(pElement, nFlags, point, bRight);
}

// Changes the selection by painting the two paragraphs concerned straight to the window instead of
// invalidating the view. Null clears the selection. The format toolbar follows in either case.
void CDocumentView::SelectParagraph(COlvoObject* pElement)
{
    CClientDC dc(this);
    const CPoint scroll = GetScrollPosition();
    // With the origin at the scroll position the paragraph rectangles can be used as stored. The
    // clip rectangle comes in client coordinates and is therefore shifted by the same amount: with
    // a scroll of 120, client row 0 becomes row 120.
    dc.SetWindowOrg(scroll);
    CRect rcDraw;
    GetDrawingRect(&rcDraw);
    rcDraw.OffsetRect(scroll);
    dc.IntersectClipRect(&rcDraw);
    dc.SetBkMode(TRANSPARENT);
    COlvoObject* pOld = m_pCurrent;
    m_pCurrent = pElement;
    m_nSelected = pElement != nullptr ? 1 : 0;
    // The old paragraph is looked up by address only and repainted just when the last paint still
    // lists it; one that has since been hidden or replaced is left alone.
    if (pOld != nullptr && std::find(m_aParaObjects.begin(), m_aParaObjects.end(), pOld) != m_aParaObjects.end())
        RepaintParagraph(&dc, pOld, false);
    if (pElement != nullptr)
        RepaintParagraph(&dc, pElement, true);
    UpdateFormatToolBar(pElement, nullptr);
}

// Draws one paragraph in place, over a background that shows whether it is selected. An element
// the last paint did not list has no rectangle and is skipped.
void CDocumentView::RepaintParagraph(CDC* pDC, COlvoObject* pElement, bool bSelected)
{
    const auto it = std::find(m_aParaObjects.begin(), m_aParaObjects.end(), pElement);
    if (it == m_aParaObjects.end())
        return;
    // The two arrays are filled in step, so the index of the object is also the index of its
    // rectangle. Whoever adds to or clears one must do the same with the other.
    const CRect rc = m_aParaRects[static_cast<size_t>(it - m_aParaObjects.begin())];
    const int nZoom = GetZoom();
    const DWORD dwFlags = static_cast<DWORD>(GetDisplayMode());
    pDC->FillSolidRect(&rc, bSelected ? kOutlineSelectColor : RGB(255, 255, 255));
    if (pElement->IsNote())
    {
        pElement->DrawDataInfo(pDC, rc, nZoom, dwFlags);
        return;
    }
    CFontContext* pContext = nullptr;
    try
    {
        pContext = pElement->GetFontContext(pDC, nZoom, dwFlags, false);
    }
    catch (CException* e)
    {
        e->Delete();
        return;
    }
    const char* pszText = pElement->IsTheme() ? pElement->GetStepNameAndText(true) : pElement->GetText(false);
    const CString text = WrapTextToWidth(pDC, pContext, pszText, rc.Width(), 10);
    CSize size;
    DrawTextInRect(&size, pDC, pContext, rc, text, 0, 0, true);
    // The font context belongs to this method once GetFontContext has returned it, so it is
    // released after the drawing.
    COlvoObject::ReleaseFontContext(pContext);
}

// ---- in-place editing

void CDocumentView::StartInPlaceEdit(COlvoObject* pElement, UINT nFlags, CPoint point, bool bRight)
{
    const CPoint scroll = GetScrollPosition();
    CRect rc(pElement->m_ObjectData.DocumentDispPos);
    // The stored position is in sheet coordinates and the child window needs client ones. A top of
    // 300 with a scroll of 120 gives 300 - 120 + 1 = 181.
    rc.OffsetRect(-scroll.x, -scroll.y + 1);
    m_rcEntry = rc;
    auto pEntry = std::make_unique<CTextEntry>();
    CFontContext* pContext = nullptr;
    {
        CClientDC dc(this);
        try
        {
            pContext = pElement->GetFontContext(&dc, GetZoom(), static_cast<DWORD>(GetDisplayMode()), false);
        }
        catch (CException* e)
        {
            e->Delete();
            return;
        }
    }
    pEntry->SetFontAndColor(pContext, RGB(255, 255, 255));
    // When the window cannot be created, the font context is released here, since EndInPlaceEdit,
    // which otherwise does it, will not run for this entry. The entry object goes with its
    // unique_ptr.
    if (!pEntry->Create(pElement, this, GetZoom(), 8, WS_CHILD | WS_VISIBLE, rc, IDC_OUTLINE_ENTRY))
    {
        COlvoObject::ReleaseFontContext(pContext);
        return;
    }
    // Paragraphs that are not text boxes take at most 255 characters while typing.
    if (!pElement->IsTextBox())
        pEntry->LimitText(255);
    // The element gets a plain pointer while m_pEntry keeps the ownership. EndInPlaceEdit must
    // therefore reset it to null before the window goes.
    pElement->SetEditWindow(pEntry.get());
    m_pEntry = std::move(pEntry);
    m_pEntry->SetFocus();
    CPoint pt = point;
    ClientToScreen(&pt);
    m_pEntry->ScreenToClient(&pt);
    const LPARAM lParam = MAKELPARAM(pt.x, pt.y);
    // The click that opened the entry is sent on to it in its own coordinates, so the caret lands
    // where the user pointed. For a right click a left press and release place the caret first,
    // and the right press and release that follow open the menu there.
    m_pEntry->SendMessage(WM_LBUTTONDOWN, bRight ? MK_LBUTTON : nFlags, lParam);
    if (bRight)
    {
        m_pEntry->SendMessage(WM_LBUTTONUP, 0, lParam);
        m_pEntry->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, lParam);
        m_pEntry->SendMessage(WM_RBUTTONUP, 0, lParam);
    }
}

// Runs on each update notice from the entry and shows the outline as it would look with the text
// typed so far. The text is put into the element for measuring and painting only, and is taken out
// again at the end.
void CDocumentView::OnEntryUpdate()
{
    if (!m_pEntry || m_pEntry->GetSafeHwnd() == nullptr)
        return;
    COlvoObject* pElement = m_pEntry->GetObject();
    if (pElement == nullptr)
        return;
    CRect rcWindow;
    m_pEntry->GetWindowRect(&rcWindow);
    ScreenToClient(&rcWindow);
    if (rcWindow != m_rcEntry)
        m_rcEntry = rcWindow;
    // Paired with RestoreBackup on the last line. Between the two the element holds unfinished
    // text, so a return added in between would leave it there and the undo step recorded in
    // EndInPlaceEdit would start from the new text.
    pElement->SaveBackup(false);
    CString text;
    m_pEntry->GetWindowText(text);
    pElement->SetText(text);
    {
        CClientDC dc(this);
        MeasureParagraph(&dc, pElement, 0, GetTextArea(GetZoom()).cx, false);
    }
    CRect rcDraw;
    GetDrawingRect(&rcDraw);
    // Repainting starts at the entry's top, or at the top of the drawing area when the entry
    // begins above it. What stands higher does not move when the text grows or shrinks.
    CRect rcArea(rcDraw.left, std::max(rcDraw.top, static_cast<LONG>(m_rcEntry.top)), rcDraw.right, rcDraw.bottom);
    Refresh(&rcArea, true);
    const int nSheet = pElement->m_ObjectData.DocumetPageNo;
    // Typing can push the paragraph over a sheet boundary. The view then follows it to the new
    // sheet, and the entry is moved to the paragraph's new position.
    if (nSheet > 0 && nSheet != m_nCurrentSheet)
    {
        const bool bForward = nSheet > m_nCurrentSheet;
        m_nCurrentSheet = nSheet;
        int nPos = 0;
        if (!bForward)
        {
            // Going back a sheet shows its lower end, where the paragraph now stands. A text area
            // 1000 high in a window of 600 gives 400, which is then held within the scroll bar's
            // range. Going forward starts at 0.
            nPos = GetTextArea(GetZoom()).cy - rcDraw.Height();
            SCROLLINFO si{};
            GetScrollBarInfo(true, &si);
            nPos = std::clamp(nPos, si.nMin, std::max(si.nMin, si.nMax - static_cast<int>(si.nPage)));
        }
        SetScrollPosition(true, nPos, true);
        if (COlvoDoc* pDoc = GetDocument())
            pDoc->SetScrollPos(GetScrollPosition());
        Refresh(nullptr, true);
        const CPoint scroll = GetScrollPosition();
        CRect rc(pElement->m_ObjectData.DocumentDispPos);
        rc.OffsetRect(-scroll.x, -scroll.y + 1);
        m_pEntry->MoveWindow(&rc);
        m_rcEntry = rc;
    }
    pElement->RestoreBackup();
}

// Commits the open entry, if there is one, and returns whether there was. The flag is not used:
// there is no way to end an edit without storing its text.
bool CDocumentView::EndInPlaceEdit(bool)
{
    if (!m_pEntry)
        return false;
    // Ownership is taken out of m_pEntry at the start. Messages sent while the window is being
    // destroyed then find no entry, so OnEntryUpdate and a nested call of this method return at
    // once.
    CTextEntry* pEntry = m_pEntry.release();
    COlvoObject* pElement = pEntry->GetObject();
    if (pEntry->GetSafeHwnd() != nullptr)
    {
        // Text still being composed in an input method is completed first; otherwise the modify
        // flag and the window text read below would miss it.
        pEntry->CommitComposition();
        if (pEntry->GetModify())
        {
            if (COlvoDoc* pDoc = GetDocument())
            {
                // The element still has its old text here, because OnEntryUpdate puts it back
                // after each preview. The step therefore has to be recorded before SetText.
                pDoc->RecordUndo(IDS_UNDO_EDIT);
                pDoc->SetModifiedFlag(TRUE);
            }
        }
        // What was typed goes into the element whether or not it changed.
        if (pElement != nullptr)
        {
            CString text;
            pEntry->GetWindowText(text);
            pElement->SetText(text);
        }
    }
    if (pElement != nullptr)
        pElement->SetEditWindow(nullptr);
    // Fetched while the entry still exists, as the release has to wait until the entry has been
    // deleted.
    CFontContext* pContext = pEntry->GetTextFont();
    pEntry->DestroyWindow();
    // Escape ends the edit from inside the entry's own key handling: the
    // object goes once that has returned.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [pEntry, pContext] {
            delete pEntry;
            if (pContext != nullptr)
                COlvoObject::ReleaseFontContext(pContext);
        },
        Qt::QueuedConnection);
    if (pElement != nullptr && GetSafeHwnd() != nullptr)
    {
        CClientDC dc(this);
        // The final text may need another height than the old one, so the paragraph is measured
        // anew before the refresh. The test for a window covers an edit that ends after the view's
        // own window is gone.
        MeasureParagraph(&dc, pElement, 0, GetTextArea(GetZoom()).cx, false);
    }
    Refresh();
    return true;
}

void CDocumentView::FlushEdit()
{
    if (!m_pEntry)
        return;
    // Stores the typed text but leaves the entry open, unlike EndInPlaceEdit.
    m_pEntry->StoreText();
    Refresh();
}

void CDocumentView::OnEndEdit()
{
    EndInPlaceEdit(true);
}

BOOL CDocumentView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* pHdr = reinterpret_cast<const NMHDR*>(lParam);
    // Escape commits the text like any other end of the edit; it does not throw the typing away.
    if (pHdr != nullptr && pHdr->code == NM_EDITOR_ESCAPE && m_pEntry)
    {
        EndInPlaceEdit(true);
        if (pResult != nullptr)
            *pResult = 0;
        return TRUE;
    }
    return COlvoView::OnNotify(wParam, lParam, pResult);
}

BOOL CDocumentView::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The control's notification code arrives in the high word of wParam. The message still goes
    // on to the base class below, which dispatches the command map.
    if (LOWORD(wParam) == IDC_OUTLINE_ENTRY && HIWORD(wParam) == EN_UPDATE)
        OnEntryUpdate();
    // The sheet buttons first take the focus.
    const UINT nID = LOWORD(wParam);
    // lParam holds a window handle when a control sent the command and is 0 for a menu or an
    // accelerator, so the focus moves only for a real button press.
    if ((nID == IDC_SHEET_PREV || nID == IDC_SHEET_GOTO || nID == IDC_SHEET_NEXT) && lParam != 0)
        SetFocus();
    return COlvoView::OnCommand(wParam, lParam);
}

// ---- sheets

void CDocumentView::GoToSheet(int nSheet)
{
    EndInPlaceEdit(true);
    m_nCurrentSheet = nSheet;
    SetScrollPosition(true, 0, true);
    if (COlvoDoc* pDoc = GetDocument())
        pDoc->SetScrollPos(GetScrollPosition());
    InvalidateDrawingRect(nullptr, false);
    RefreshOverview();
}

void CDocumentView::OnPrevSheet()
{
    if (m_nCurrentSheet != 1)
        GoToSheet(m_nCurrentSheet - 1);
}

void CDocumentView::OnNextSheet()
{
    // A total of 0 means that the sheets have not been counted yet, so the count is made when it
    // is first needed.
    if (m_nSheetTotal == 0)
        m_nSheetTotal = CountSheets();
    if (m_nCurrentSheet < m_nSheetTotal)
        GoToSheet(m_nCurrentSheet + 1);
}

void CDocumentView::OnGotoSheet()
{
    if (m_nSheetTotal == 0)
        m_nSheetTotal = CountSheets();
    int nSheet = m_nCurrentSheet;
    if (GetOutlineDialogs().RunPageSelectDialog(*this, m_nSheetTotal, nSheet) && nSheet >= 1 && nSheet <= m_nSheetTotal)
        GoToSheet(nSheet);
}

// ---- moving

void CDocumentView::MoveParagraph(bool bUp)
{
    COlvoDoc* pDoc = GetDocument();
    COlvoPage* pPage = GetCurrentPage();
    COlvoObject* p = m_pCurrent;
    if (pDoc == nullptr || pPage == nullptr || p == nullptr || p->IsTheme() || p->IsNote())
        return;
    EndInPlaceEdit(true);
    // The step is only kept when something moves: an empty step would undo
    // nothing.
    pDoc->RecordUndo(IDS_UNDO_MOVE_PARAGRAPH);
    bool bMoved = false;
    if (COlvoObject* pParent = p->GetParent())
    {
        const LONG a = p->m_ObjectData.DocumentSeqNo;
        // Moving up from number 3 looks for the shown sibling with number 2 and swaps the two
        // numbers. When no shown sibling has the wanted number, nothing moves.
        const LONG want = bUp ? a - 1 : a + 1;
        if (!(bUp && a == 1))
        {
            int n = 0;
            // The bound on n ends the walk even if the sibling links should run in a circle.
            for (COlvoObject* c = pParent->GetChild(); c != nullptr && n < Outline::kMaxSiblings;
                 c = c->GetYounger(), ++n)
            {
                if (c != p && IsShown(c) && c->m_ObjectData.DocumentSeqNo == want)
                {
                    std::swap(c->m_ObjectData.DocumentSeqNo, p->m_ObjectData.DocumentSeqNo);
                    bMoved = true;
                    break;
                }
            }
        }
    }
    else
    {
        // The list is brought in line with the page before the paragraph is looked up in it. With
        // the order 7, 4, 9, moving 4 up gives 4, 7, 9; the first cannot go up and the last cannot
        // go down.
        Outline::ReconcileDocumentOrder(*pPage);
        std::vector<WORD>& order = pPage->GetDocumentOrder();
        const auto it = std::find(order.begin(), order.end(), static_cast<WORD>(p->GetID()));
        if (it != order.end())
        {
            if (bUp && it != order.begin())
            {
                std::iter_swap(it, it - 1);
                bMoved = true;
            }
            else if (!bUp && it + 1 != order.end())
            {
                std::iter_swap(it, it + 1);
                bMoved = true;
            }
        }
    }
    if (!bMoved)
    {
        pDoc->DiscardLastUndo();
        return;
    }
    pDoc->SetModifiedFlag(TRUE);
    Refresh();
}

void CDocumentView::OnMoveUp()
{
    MoveParagraph(true);
}

void CDocumentView::OnMoveDown()
{
    MoveParagraph(false);
}

// Serves the whole command range from moving up to closing, so open and close are greyed by the
// same test as the moves: the theme and the notes take none of them.
void CDocumentView::OnUpdateMoveCommand(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pCurrent != nullptr && !m_pCurrent->IsTheme() && !m_pCurrent->IsNote());
}

// ---- open, close, levels, marks

void CDocumentView::OnOpenParagraph()
{
    // Acts only on a collapsed card, so that a repeated command does not slide open what is open
    // already.
    if (m_pCurrent != nullptr && m_pCurrent->IsCard() && m_pCurrent->TestStatusBits(ObjectData::StatusCollapsed))
        SlideOpen(m_pCurrent);
}

void CDocumentView::OnCloseParagraph()
{
    if (m_pCurrent != nullptr && m_pCurrent->IsCard() && !m_pCurrent->TestStatusBits(ObjectData::StatusCollapsed))
        SlideClose(m_pCurrent);
}

void CDocumentView::OnShowLevels(UINT nID)
{
    // The commands of the range have consecutive IDs: ID_LEVEL_1 gives 1 and ID_LEVEL_1 + 7 gives
    // 8.
    const int n = static_cast<int>(nID - ID_LEVEL_1) + 1;
    COlvoDoc* pDoc = GetDocument();
    COlvoPage* pPage = GetCurrentPage();
    if (pDoc == nullptr || pPage == nullptr)
        return;
    EndInPlaceEdit(true);
    pDoc->RecordUndo(IDS_UNDO_OPEN_ISLAND);
    for (COlvoObject* p : Outline::TopLevelParagraphs(*pPage))
    {
        // Each paragraph is closed before it is opened to the wanted depth, so levels left open
        // deeper than that do not stay open. Level 1 stops at the closing; level 3 calls
        // ExpandToLevel with 2.
        p->SetExpanded(false, true);
        if (n > 1)
            p->ExpandToLevel(n - 1, 0);
    }
    Refresh();
}

void CDocumentView::OnShowAllLevels()
{
    COlvoPage* pPage = GetCurrentPage();
    if (pPage == nullptr)
        return;
    EndInPlaceEdit(true);
    for (COlvoObject* p : Outline::TopLevelParagraphs(*pPage))
        p->SetExpanded(true, true);
    Refresh();
}

void CDocumentView::OnToggleMarks()
{
    m_bShowMarks = !m_bShowMarks;
    Invalidate(FALSE);
}

void CDocumentView::OnUpdateToggleMarks(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_bShowMarks ? 1 : 0);
}

// ---- character formatting

void CDocumentView::ApplyCharacterFormat(const std::function<void(StyleData&)>& change, bool bToolbar)
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr || m_pCurrent == nullptr)
        return;
    pDoc->RecordUndo(IDS_UNDO_ATTRIBUTES);
    StyleData& style = m_pCurrent->m_ObjectData.DocumentStyle;
    change(style);
    style.Modified |= StyleData::ModifiedFont;
    pDoc->SetModifiedFlag(TRUE);
    Refresh();
    if (bToolbar)
        UpdateFormatToolBar(m_pCurrent, nullptr);
}

void CDocumentView::OnBold()
{
    // The exclusive or flips this one bit and leaves the other effects as they are, so the same
    // command switches bold on and off.
    ApplyCharacterFormat([](StyleData& s) { s.Effect ^= kEffectBold; }, true);
}

void CDocumentView::OnItalic()
{
    ApplyCharacterFormat([](StyleData& s) { s.Effect ^= kEffectItalic; }, true);
}

void CDocumentView::OnUnderline()
{
    ApplyCharacterFormat([](StyleData& s) { s.Underline = s.Underline == 0 ? 1 : 0; }, true);
}

void CDocumentView::OnFontColor()
{
    // The colour is read once, before the change, and copied into the function that applies it.
    const auto color = static_cast<COLORREF>(GetProgramSettings().SystemInformation.FontColor);
    ApplyCharacterFormat([color](StyleData& s) { s.TextColor = color; }, false);
}

void CDocumentView::SetFont(const CFontFaceEntry& font)
{
    // The face list gives the face and its character set; the other bytes
    // of the record keep their values.
    ApplyCharacterFormat(
        [&font](StyleData& s) {
            FontRecord& japan = s.Japan;
            // The field is cleared first and at most its size less one is copied, so the name ends
            // with a zero byte and no rest of a longer old name remains. A name that does not fit
            // is cut off.
            std::memset(japan.Name, 0, sizeof(japan.Name));
            const size_t n = std::min(sizeof(japan.Name) - 1, static_cast<size_t>(font.strFace.GetLength()));
            std::memcpy(japan.Name, font.strFace.GetString(), n);
            japan.CharSet = font.nCharSet;
        },
        false);
}

void CDocumentView::SetFontSize(int nSize)
{
    // ApplyCharacterFormat has this test too, but its return would not keep the Layout below from
    // running.
    if (m_pCurrent == nullptr)
        return;
    ApplyCharacterFormat([nSize](StyleData& s) { s.FontSize = nSize; }, false);
    Layout();
}

void CDocumentView::ApplyStyle(const char* pszName)
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr || m_pCurrent == nullptr || pszName == nullptr)
        return;
    // The style is looked up before the undo step is recorded, so an unknown name changes nothing
    // and leaves no empty step.
    StyleEntry* pEntry = pDoc->GetStyleTable().Find(pszName);
    if (pEntry == nullptr)
        return;
    pDoc->RecordUndo(IDS_UNDO_ATTRIBUTES);
    m_pCurrent->SetDocumentStyle(pEntry, FALSE);
    pDoc->SetModifiedFlag(TRUE);
    Refresh();
    UpdateFormatToolBar(m_pCurrent, nullptr);
}

void CDocumentView::OnProperties()
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr || m_pCurrent == nullptr)
        return;
    // An open entry would keep the old font over the paragraph.
    EndInPlaceEdit(true);
    COlvoObject* p = m_pCurrent;
    StyleEntry entry;
    entry.SetStyle(p->m_ObjectData.DocumentStyle);
    // The paragraph is shown as selected while the sheet is open. The sheet works on a copy of the
    // style, so cancelling needs nothing put back.
    p->SetSelect(true);
    const bool bOK = GetOutlineDialogs().RunPropertySheet(*this, entry);
    p->SetSelect(false);
    // The dialog runs its own message loop, in which the view can close or the selection can
    // change. The result is applied only if the window still exists and the same paragraph is
    // still current.
    if (!bOK || GetSafeHwnd() == nullptr || m_pCurrent != p)
        return;
    pDoc->RecordUndo(IDS_UNDO_ATTRIBUTES);
    // The copy began as the paragraph's block, so taking it whole keeps
    // every group the sheet left alone; what it changed counts as changed by
    // hand, like the format buttons' changes, so that a style applied later
    // does not take it back (a merge into a block already marked so would
    // drop the sheet's changes instead).
    StyleData& style = p->m_ObjectData.DocumentStyle;
    const StyleData& edited = entry;
    // Comparing the whole block finds a change in any group. An unchanged block is not marked as
    // changed by hand, so a style applied later can still set its font.
    if (std::memcmp(&style, &edited, sizeof(StyleData)) != 0)
    {
        style = edited;
        style.Modified |= StyleData::ModifiedFont;
    }
    pDoc->SetModifiedFlag(TRUE);
    Layout();
    Refresh();
    UpdateFormatToolBar(p, nullptr);
}

void CDocumentView::OnUpdateProperties(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pCurrent != nullptr);
}

void CDocumentView::OnHeadingFormats()
{
    COlvoDoc* pDoc = GetDocument();
    COlvoPage* pPage = GetCurrentPage();
    if (pDoc == nullptr || pPage == nullptr)
        return;
    EndInPlaceEdit(true);
    // As after the property sheet, the window is tested because it may have gone while the dialog
    // was open.
    if (!GetOutlineDialogs().RunHeadingFormatDialog(*this, pPage->GetRecord().Headings) || GetSafeHwnd() == nullptr)
        return;
    // The levels are the page's, saved with the document: a change left
    // unmarked would be lost at closing without a question.
    pDoc->SetModifiedFlag(TRUE);
    Layout();
    Refresh();
}

// ---- undo and redo

// Undo and redo replace the page's elements: nothing of the last paint may
// be reached until the next.
void CDocumentView::ForgetPaintedElements()
{
    m_aMarkRects.clear();
    m_aMarkObjects.clear();
    m_aParaRects.clear();
    m_aParaObjects.clear();
    m_pTextHover = nullptr;
    m_pMarginHover = nullptr;
    m_numberRects.clear();
}

void CDocumentView::OnUndo()
{
    // Ending the edit comes first: typed text then gets its own undo step, which OnEditUndo finds
    // on top, and the entry lets go of its element before undo replaces it.
    EndInPlaceEdit(true);
    ForgetPaintedElements();
    OnEditUndo();
    Layout(nullptr, true);
    Refresh();
    UpdateFormatToolBar(m_pCurrent, nullptr);
}

void CDocumentView::OnRedo()
{
    // The entry holds a pointer to its element, so it has to close before redo replaces the
    // elements.
    EndInPlaceEdit(true);
    ForgetPaintedElements();
    OnEditRedo();
    Layout(nullptr, true);
    Refresh();
    UpdateFormatToolBar(m_pCurrent, nullptr);
}

// ---- context menu

void CDocumentView::OnRButtonUp(UINT, CPoint point)
{
    // The release of a right click that opened the entry belongs to the
    // entry, which has shown its own menu.
    if (m_pCurrent == nullptr || m_pEntry)
        return;
    CPoint pt = point;
    // OnContextMenu expects screen coordinates, as the Windows message of that name delivers them.
    ClientToScreen(&pt);
    OnContextMenu(this, pt);
}

void CDocumentView::OnContextMenu(CWnd*, CPoint pos)
{
    if (m_pCurrent == nullptr)
        return;
    // Windows sends -1, -1 when the menu is asked for from the keyboard. It then opens at the
    // lower left corner of the paragraph last hovered or clicked, brought from sheet to client to
    // screen coordinates.
    if (pos.x == -1 && pos.y == -1)
    {
        const CPoint scroll = GetScrollPosition();
        pos = CPoint(m_rcHover.left - scroll.x, m_rcHover.bottom - scroll.y);
        ClientToScreen(&pos);
    }
    CMenu menu;
    if (!menu.LoadMenu(IDR_OUTLINE_MENU))
        return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (pPopup == nullptr)
        return;
    CWnd* pOwner = AfxGetMainWnd() != nullptr ? AfxGetMainWnd() : this;
    // The handle is kept aside because the menu runs its own message loop, and the view may be
    // gone when it returns.
    const HWND hView = GetSafeHwnd();
    // TPM_RETURNCMD makes the call return the chosen command instead of sending it, and 0 when the
    // menu is dismissed. The command is then sent to this view with lParam 0, as a menu would send
    // it.
    const UINT nCmd = static_cast<UINT>(pPopup->TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, pos.x, pos.y, pOwner));
    if (nCmd != 0 && ::IsWindow(hView))
        SendMessage(WM_COMMAND, nCmd, 0);
}

// ---- scrolling

void CDocumentView::ScrollBy(bool bVertical, int nCode, int nTrack)
{
    SCROLLINFO si{};
    GetScrollBarInfo(bVertical, &si);
    // At least 1, since the step is a divisor below.
    const int step = std::max(GetScrollLineStep(GetZoom(), false), 1);
    const int page = static_cast<int>(si.nPage);
    const int pos = si.nPos;
    int n = pos;
    switch (nCode)
    {
    case SB_LINEUP:
        n = pos - step;
        break;
    case SB_LINEDOWN:
        n = pos + step;
        break;
    case SB_PAGEUP:
        // A page command moves by about half the visible page and lands on a whole step: from 100
        // with a page of 60 and a step of 16, (100 - 30) / 16 is 4, so the new position is 64.
        n = step * ((pos - page / 2) / step);
        break;
    case SB_PAGEDOWN:
        n = step * ((pos + page / 2) / step);
        break;
    case SB_TOP:
        n = si.nMin;
        break;
    case SB_BOTTOM:
        n = si.nMax;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // Dragging snaps to whole steps too: with a step of 16, a track position of 100 becomes
        // 96.
        n = step * (nTrack / step);
        break;
    default:
        return;
    }
    // The last position leaves a full page in view: a maximum of 999 with a page of 200 gives 799.
    // The inner maximum keeps the upper bound from falling below the lower one when everything
    // fits.
    n = std::clamp(n, si.nMin, std::max(si.nMin, si.nMax - page));
    if (n == pos)
        return;
    SetScrollPosition(bVertical, n, true);
    // Contents move against the scroll position: going from 100 to 116 gives -16, which shifts the
    // picture up.
    const int d = pos - n;
    CRect rcDraw;
    GetDrawingRect(&rcDraw);
    if (bVertical)
        ScrollWindow(0, d, &rcDraw, &rcDraw);
    else
        ScrollWindow(d, 0, &rcDraw, &rcDraw);
    if (m_pEntry && m_pEntry->GetSafeHwnd() != nullptr)
    {
        CRect rc;
        m_pEntry->GetWindowRect(&rc);
        ScreenToClient(&rc);
        rc.OffsetRect(bVertical ? 0 : d, bVertical ? d : 0);
        // ScrollWindow does not move child windows when it is given a rectangle, so the entry is
        // shifted by hand to stay over its paragraph.
        m_pEntry->MoveWindow(&rc);
    }
    if (COlvoDoc* pDoc = GetDocument())
        pDoc->SetScrollPos(GetScrollPosition());
    RedrawOverview();
}

void CDocumentView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    FreezeFrameForThumbTrack(pScrollBar, static_cast<int>(nSBCode));
    ScrollBy(true, static_cast<int>(nSBCode), static_cast<int>(nPos));
}

void CDocumentView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    FreezeFrameForThumbTrack(pScrollBar, static_cast<int>(nSBCode));
    ScrollBy(false, static_cast<int>(nSBCode), static_cast<int>(nPos));
}

BOOL CDocumentView::OnMouseWheel(UINT nFlags, short zDelta, CPoint)
{
    SCROLLINFO h{};
    SCROLLINFO v{};
    GetScrollBarInfo(false, &h);
    GetScrollBarInfo(true, &v);
    const bool bHorz = h.nMin != 0 && h.nMax != 0;
    const bool bVert = v.nMin != 0 && v.nMax != 0;
    // Each wheel message counts as one line step, whatever the size of zDelta. The codes serve
    // both directions, as Windows gives line up and line left the same value, and likewise line
    // down and line right.
    const int nCode = zDelta < 0 ? SB_LINEDOWN : SB_LINEUP;
    if ((bHorz && !bVert) || (nFlags & 0x18) != 0)
        ScrollBy(false, nCode, 0);
    else if (bVert)
        ScrollBy(true, nCode, 0);
    else
        return FALSE;
    return TRUE;
}
