// The keyboard, the mouse wheel and the timers that end what they began:
// arrow keys move the selection in one undo step per burst of presses,
// modifier keys change the cursor, the wheel scrolls a line per notch, and
// dropped picture files are inserted one after the other.
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/files/TempFiles.h"
#include "framework/core/FileBytes.h"
#include "framework/os/FileAttributes.h"
#include "framework/os/InstanceFolder.h"
#include "framework/os/TickCount.h"
#include "framework/win/Cursor.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/Keys.h"
#include "framework/win/WinApp.h"
#include "model/element/OlvoObject.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "ui/filedialogs/ImportImageDialog.h"
#include "views/PageDrawing.h"
#include "views/diagram/DiagramView.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_set>

namespace
{

constexpr UINT kUndoMove = 40241;
constexpr UINT kFileUnreadable = 40365;
constexpr UINT kFileUnprocessable = 40199;
constexpr UINT kKeyRepeat = 0x4000; // the key was down before this press
// Windows reports one full notch of the wheel as 120.
constexpr int kWheelNotch = 120;
constexpr int kCursorZoomIn = 209;
constexpr int kCursorZoomOut = 210;
constexpr int kCursorAdd = 236;
constexpr int kCursorArrow = 265;
constexpr int kCursorPan = 585;
// A queue longer than this is cut: each entry is a file to read whole.
constexpr size_t kMaxQueuedPictures = 1024;
constexpr UINT kPictureQueueInterval = 100;
// How long a queued picture may stay unreadable.
constexpr DWORD kPictureQueueWait = 10000;

bool IsKeyDown(int vk)
{
    // The high bit says the key is down; the low bit holds the toggle state and is masked out.
    return (GetKeyState(vk) & 0x8000) != 0;
}

bool IsArrowKey(UINT nChar)
{
    return nChar == VK_LEFT || nChar == VK_UP || nChar == VK_RIGHT || nChar == VK_DOWN;
}

// Whether the program wrote the file into its own temporary folder: only
// such a file is ours to delete once inserted.
bool IsOwnTemporaryFile(const CString& strPath)
{
    const CString folder = GetTempFolder();
    if (folder.IsEmpty() || CInstanceFolder::FileNameInInstanceFolder(strPath).IsEmpty())
        return false;
    // Either kind of slash may separate the folder, so the later of the two counts.
    const int nSlash = std::max(strPath.ReverseFind('/'), strPath.ReverseFind('\\'));
    // The folder is compared as exact text with its closing slash, so a file in a subfolder does
    // not count.
    return nSlash >= 0 && strPath.Left(nSlash + 1) == folder;
}

} // namespace

// ---- keys

void CDiagramView::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    PointerState& ps = Pointer();
    if (ps.bSuppressKeyUp)
        return;
    // With an element in pEdited or pNew the key belongs to the base class, and the cursor and
    // move handling below stays out of it.
    if (ps.pEdited != nullptr || ps.pNew != nullptr)
    {
        COlvoView::OnKeyUp(nChar, nRepCnt, nFlags);
        return;
    }
    const bool bCapture = GetCapture() == this;
    switch (nChar)
    {
    case VK_SHIFT:
        if (ShiftKeyUp())
            return;
        break;
    case VK_CONTROL:
        // While the view holds the capture, the mouse move is sent again so that its handler sees
        // the changed keys though the mouse stands still.
        if (bCapture)
        {
            ResendMouseMove();
            return;
        }
        UpdateCursorAtPointer();
        break;
    case VK_MENU:
        if (bCapture)
        {
            ResendMouseMove();
            return;
        }
        break;
    case VK_SPACE:
        if (!bCapture)
            UpdateCursorAtPointer();
        break;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        // A release restarts the delay, so a run of quick presses ends in one repaint by
        // OnKeyboardMoveTimer.
        KillTimer(kKeyboardMoveTimer);
        // The area is repainted once the presses stop, with the frame and
        // handles the held keys left out.
        COlvoDoc* pDoc = GetDocument();
        const int nZoom = GetZoom();
        CRect rc = pDoc != nullptr ? pDoc->GetSelectionExtent(FALSE) : CRect(0, 0, 0, 0);
        // Scaled by the zoom in percent, to match the bounds asked for below at the same zoom: at
        // 150 an edge at 200 becomes 300.
        rc = CRect(rc.left * nZoom / 100, rc.top * nZoom / 100, rc.right * nZoom / 100, rc.bottom * nZoom / 100);
        CRect rcBounds;
        GetSelectionBounds(rcBounds, nZoom, false);
        if (rc.IsRectEmpty())
            rc = rcBounds;
        else if (!rcBounds.IsRectEmpty())
            rc.UnionRect(&rc, &rcBounds);
        // An empty rectangle stays empty: inflating it would give it an area, and NudgeSelection
        // tests for emptiness.
        if (!rc.IsRectEmpty())
            rc.InflateRect(16, 16);
        // While this is not empty, NudgeSelection counts further presses to the undo step already
        // recorded.
        m_rcKeyboardMove = rc;
        SetTimer(kKeyboardMoveTimer, kKeyboardMoveDelay, nullptr);
        break;
    }
    default:
        break;
    }
    COlvoView::OnKeyUp(nChar, nRepCnt, nFlags);
}

// Answers whether the key is used up here. Shift swaps the cursors of the two zoom tools and gives
// the select tool the add cursor; ShiftKeyUp puts them back.
bool CDiagramView::ShiftKeyDown(bool bRepeat)
{
    if (GetCapture() == this)
    {
        if (!bRepeat)
            ResendMouseMove();
        return true;
    }
    const bool bPressed = Pointer().bLeftPressed;
    switch (m_nCurrentTool)
    {
    case ID_TOOL_ZOOM_IN:
        // A mouse press under way keeps the cursor it began with, and a repeat has nothing new to
        // show.
        if (bPressed || bRepeat)
            return false;
        SetViewCursor(kCursorZoomOut);
        return true;
    case ID_TOOL_ZOOM_OUT:
        if (bPressed || bRepeat)
            return false;
        SetViewCursor(kCursorZoomIn);
        return true;
    case ID_TOOL_SELECT:
        SetViewCursor(kCursorAdd);
        // Erased at the first press only, not at the repeats of a held key; ShiftKeyUp draws the
        // frame again.
        if (!bRepeat)
            EraseSelectionFrame();
        return true;
    default:
        return false;
    }
}

bool CDiagramView::ShiftKeyUp()
{
    if (GetCapture() == this)
    {
        ResendMouseMove();
        return true;
    }
    const bool bPressed = Pointer().bLeftPressed;
    switch (m_nCurrentTool)
    {
    case ID_TOOL_ZOOM_IN:
        if (bPressed)
            return false;
        SetViewCursor(kCursorZoomIn);
        return true;
    case ID_TOOL_ZOOM_OUT:
        if (bPressed)
            return false;
        SetViewCursor(kCursorZoomOut);
        return true;
    case ID_TOOL_SELECT:
        SetViewCursor(kCursorArrow);
        RefreshFormatToolBar();
        DrawSelectionFrame();
        return true;
    default:
        return false;
    }
}

// True means the key is used up here, false leaves it to the caller. Space answers false even
// after it has set the cursor, so the key is still passed on.
bool CDiagramView::HandleViewKey(UINT nChar, UINT nFlags)
{
    const bool bRepeat = (nFlags & kKeyRepeat) != 0;
    const bool bCapture = GetCapture() == this;
    switch (nChar)
    {
    case VK_SHIFT:
        return ShiftKeyDown(bRepeat);
    case VK_CONTROL:
        if (!bCapture)
            return false;
        if (!bRepeat)
            ResendMouseMove();
        return true;
    case VK_MENU:
        // Alt alone comes as a plain key here.
        if (!bCapture)
            return false;
        if (!bRepeat)
            ResendMouseMove();
        return true;
    case VK_SPACE:
        if (!bRepeat && !bCapture)
            SetViewCursor(kCursorPan);
        return false;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        NudgeSelection(nChar, bRepeat);
        return true;
    case VK_DELETE:
        RouteCommand(ID_OBJECT_DELETE);
        return true;
    case VK_SCROLL:
        if (!bRepeat)
            UpdateCursorAtPointer();
        return true;
    default:
        return false;
    }
}

void CDiagramView::OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Alt arrives as a system key. While the view holds the capture it is kept from the base
    // class, and a repeat sends no further mouse move.
    if (nChar == VK_MENU && GetCapture() == this)
    {
        if ((nFlags & kKeyRepeat) == 0)
            ResendMouseMove();
        return;
    }
    COlvoView::OnSysKeyDown(nChar, nRepCnt, nFlags);
}

void CDiagramView::OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Kept from the default handling, which takes a released Alt as the way into the menu bar and
    // would break into the drag.
    if (nChar == VK_MENU && GetCapture() == this)
    {
        ResendMouseMove();
        return;
    }
    COlvoView::OnSysKeyUp(nChar, nRepCnt, nFlags);
}

// A command of the view's own map runs here; any other goes through the
// main frame's routing.
void CDiagramView::NudgeSelection(UINT nChar, bool bRepeat)
{
    COlvoDoc* pDoc = GetDocument();
    COlvoPage* pPage = GetCurrentPage();
    if (pDoc == nullptr || pPage == nullptr || m_nSelected == 0 || !IsArrowKey(nChar))
        return;
    // Both keys multiply the step: from a snap step of 5, Ctrl makes 20, Shift 50, and the two
    // together 200.
    int nStep = GetSnapStep(false);
    if (IsKeyDown(VK_CONTROL))
        nStep *= 4;
    if (IsKeyDown(VK_SHIFT))
        nStep *= 10;
    const int dx = nChar == VK_LEFT ? -nStep : nChar == VK_RIGHT ? nStep : 0;
    const int dy = nChar == VK_UP ? -nStep : nChar == VK_DOWN ? nStep : 0;

    // Presses until timer 6 repaints belong to one undo step.
    bool bRecordedNow = false;
    // The rectangle is filled when an arrow key is released and emptied by the timer. A repeat, or
    // a press that comes before the timer has run, therefore records nothing and joins the earlier
    // step.
    if (!bRepeat && m_rcKeyboardMove.IsRectEmpty())
    {
        KillTimer(kKeyboardMoveTimer);
        // Recorded before anything moves, since the undo step must hold the old positions. The
        // flag remembers whether this very press made the record.
        bRecordedNow = pDoc->RecordUndo(kUndoMove) != FALSE;
        EraseSelectionFrame();
    }
    std::vector<COlvoObject*> moved;
    std::unordered_set<const COlvoObject*> movedSet;
    std::vector<COlvoObject*> chain;
    int n = 0;
    // The count bounds the walk, so it ends even if the chain of objects should run in a circle.
    for (COlvoObject* p = pPage->GetFirstObject(); p != nullptr && n < CPageDrawing::MaxElementWalk;
         p = p->GetNext(), ++n)
    {
        chain.push_back(p);
        // An element inside a selected container is not moved on its own account.
        if (p->IsSelected() && IsObjectSelectable(p) && !p->IsInSelectedContainer())
        {
            moved.push_back(p);
            movedSet.insert(p);
        }
    }
    if (moved.empty())
    {
        // Nothing will move, so the record just made would be an undo step without effect. A
        // record of an earlier press is left alone.
        if (bRecordedNow)
            pDoc->DiscardLastUndo();
        return;
    }
    // Lines that end on a moved element take their new route and are
    // repainted with it.
    auto follows = [&movedSet](COlvoObject* pLinked) {
        // The root is looked up as well, so a line that ends on a part of a moved element also
        // follows it.
        return pLinked != nullptr && (movedSet.count(pLinked) != 0 || movedSet.count(pLinked->GetRoot()) != 0);
    };
    std::vector<COlvoObject*> lines;
    for (COlvoObject* p : chain)
    {
        // A line that is itself among the moved elements is left out here, as it is offset with
        // them.
        if (movedSet.count(p) == 0 && p->HasLinkedEnds() &&
            (follows(p->GetLinkFromObject()) || follows(p->GetLinkToObject())))
            lines.push_back(p);
    }
    std::vector<COlvoObject*> repainted = moved;
    repainted.insert(repainted.end(), lines.begin(), lines.end());
    // Only where they were and are is composed again, when nothing else
    // changes with them.
    const bool bDamageOnly = CanComposeDamageOf(repainted);
    // Invalidated here at the old place and once more after the move at the new one; with one of
    // the two missing, part of the window would keep a stale picture.
    InvalidateObjects(repainted, false, true, false);
    if (bDamageOnly)
        AddDrawnDamage(repainted);
    for (COlvoObject* p : moved)
    {
        p->OffsetBy(dx, dy);
        p->m_ObjectData.Moved = 1;
    }
    // Routed only after all elements have moved, because both ends of a line may lie on moved
    // elements.
    for (COlvoObject* p : lines)
        p->RecalcLinkLine();
    InvalidateObjects(repainted, false, true, false);
    if (bDamageOnly)
    {
        // The damage now covers the old and the new places, and only then may the rest of the
        // composition be kept.
        AddDrawnDamage(repainted);
        KeepCompositionOutsideDamage();
    }
    pDoc->SetModified(TRUE);
    // Paints at once instead of waiting for the message queue to run empty, so the elements keep
    // up with a held key.
    UpdateWindow();
    // A window that did not paint leaves the whole composition to its paint.
    if (bDamageOnly)
        DropComposedDamage();
}

void CDiagramView::OnKeyboardMoveTimer()
{
    // A window timer goes on firing until it is killed; stopped here, it runs once per burst.
    KillTimer(kKeyboardMoveTimer);
    CRect rc = m_rcKeyboardMove;
    // Emptying the rectangle ends the burst: the next fresh press records an undo step of its own.
    m_rcKeyboardMove.SetRectEmpty();
    CDiagramDrawState::Get().bRecompose = true;
    if (rc.IsRectEmpty())
        return;
    // The scroll position is read now and not at the key's release, so scrolling in between does
    // not shift the repainted area.
    rc.OffsetRect(-GetScrollPosition());
    InvalidateDrawingRect(&rc, false);
    UpdateWindow();
}

// Makes up a mouse move from the pointer's present place and the present state of buttons and
// keys. It is posted, not sent, so it is handled after the current message.
void CDiagramView::ResendMouseMove()
{
    if (GetSafeHwnd() == nullptr)
        return;
    UINT nKeys = 0;
    if (IsKeyDown(VK_LBUTTON))
        nKeys |= MK_LBUTTON;
    if (IsKeyDown(VK_RBUTTON))
        nKeys |= MK_RBUTTON;
    if (IsKeyDown(VK_SHIFT))
        nKeys |= MK_SHIFT;
    if (IsKeyDown(VK_CONTROL))
        nKeys |= MK_CONTROL;
    if (IsKeyDown(VK_MBUTTON))
        nKeys |= MK_MBUTTON;
    CPoint pt;
    ::GetCursorPos(&pt);
    ScreenToClient(&pt);
    // The casts keep the low 16 bits of a coordinate, negative ones included: -5 is packed as
    // 0xFFFB, and a handler that reads it as a signed short gets -5 back.
    PostMessage(WM_MOUSEMOVE, nKeys,
                MAKELPARAM(static_cast<WORD>(static_cast<short>(pt.x)), static_cast<WORD>(static_cast<short>(pt.y))));
}

// ---- the wheel

BOOL CDiagramView::OnMouseWheel(UINT nFlags, short zDelta, CPoint)
{
    // FALSE reports the turn as not handled, here during a mouse capture and below when there is
    // nothing to scroll.
    if (GetCapture() != nullptr)
        return FALSE;
    const bool bHorz = HasScrollRange(false);
    const bool bVert = HasScrollRange(true);
    if (!bHorz && !bVert)
        return FALSE;
    KillTimer(kWheelEndTimer);
    // Fine wheels and touchpads send parts of a notch: they add up, and a
    // turn the other way starts again.
    if ((m_nWheelRest < 0 && zDelta > 0) || (m_nWheelRest > 0 && zDelta < 0))
        m_nWheelRest = 0;
    m_nWheelRest += zDelta;
    // Whole notches become lines and the remainder waits: a first delta of 80 gives no line, a
    // second makes 160, which gives one line and leaves 40. The division rounds toward zero, so
    // -160 likewise gives -1 and leaves -40.
    const int nLines = m_nWheelRest / kWheelNotch;
    m_nWheelRest -= nLines * kWheelNotch;
    // Ctrl or a held middle button turns the scroll sideways, provided there is a horizontal
    // range.
    const bool bSideways = bHorz && (nFlags & (MK_CONTROL | MK_MBUTTON)) != 0;
    CDiagramDrawState& state = CDiagramDrawState::Get();
    if (nLines != 0)
    {
        // A positive delta is a turn away from the user and scrolls up.
        const int nCode = nLines < 0 ? SB_LINEDOWN : SB_LINEUP;
        for (int i = 0; i < std::abs(nLines); ++i)
        {
            if (bSideways)
                ScrollBy(false, nCode, 0, &GetHorzScrollBar());
            else
                ScrollBy(true, nCode, 0, &GetVertScrollBar());
        }
        (bSideways ? state.bWheelScrollH : state.bWheelScrollV) = true;
        // The page has moved under a pointer that stands still, so the move handler must look
        // again at what lies below it.
        ResendMouseMove();
    }
    // Restarted even by a turn too small for a line, so the end of scrolling is reported once,
    // after the wheel has come to rest.
    SetTimer(kWheelEndTimer, kWheelEndDelay, nullptr);
    return TRUE;
}

void CDiagramView::OnWheelEndTimer()
{
    KillTimer(kWheelEndTimer);
    CDiagramDrawState& state = CDiagramDrawState::Get();
    // Each direction that was scrolled since the last rest gets its own end message; a burst may
    // have used both.
    if (state.bWheelScrollH)
    {
        state.bWheelScrollH = false;
        ScrollBy(false, SB_ENDSCROLL, 0, &GetHorzScrollBar());
    }
    if (state.bWheelScrollV)
    {
        state.bWheelScrollV = false;
        ScrollBy(true, SB_ENDSCROLL, 0, &GetVertScrollBar());
    }
}

// ---- picture files inserted one after the other

void CDiagramView::QueuePictureFile(const CString& strPath, CPoint ptDrop)
{
    if (m_pictureQueue.size() >= kMaxQueuedPictures)
        return;
    // The tick is kept with the entry, and a retry pushes the same entry back, so the waiting time
    // counts from the drop and not from the last try.
    m_pictureQueue.push_back({strPath, ptDrop, GetTickCount()});
    if (GetSafeHwnd() != nullptr)
        SetTimer(kPictureQueueTimer, kPictureQueueInterval, nullptr);
}

void CDiagramView::InsertQueuedPictures()
{
    std::vector<QueuedPicture> queue;
    // The queue is emptied into a local one first. Inserting may show a message box, whose message
    // loop lets timers and drops in, and these could change the member while it is being walked.
    queue.swap(m_pictureQueue);
    bool bInserted = false;
    std::vector<CString> given;
    for (const QueuedPicture& entry : queue)
    {
        switch (InsertPictureFile(entry))
        {
        case PictureFileResult::Inserted:
            bInserted = true;
            break;
        // The unsigned difference stays right even when the tick count wraps round to 0 between
        // the two readings.
        case PictureFileResult::NotYetReadable:
            // Still being written, perhaps: tried again on the next tick,
            // for a while.
            if (GetTickCount() - entry.dwQueued < kPictureQueueWait)
                m_pictureQueue.push_back(entry);
            else
                given.push_back(entry.strPath);
            break;
        case PictureFileResult::Refused:
            break;
        }
    }
    // Entries to be retried keep the timer running; without any, it would fire for nothing.
    if (m_pictureQueue.empty() && GetSafeHwnd() != nullptr)
        KillTimer(kPictureQueueTimer);
    // Shown after the queue and timer are settled, since a message box lets other messages run.
    for (const CString& strPath : given)
    {
        CString text;
        text.Format(LoadProgramString(kFileUnprocessable), static_cast<const char*>(strPath));
        AfxMessageBox(text, MB_ICONWARNING);
    }
    if (!bInserted)
        return;
    // Done once for the whole batch; InsertPictureFile has only raised the count and set the
    // current element.
    CountSelection();
    UpdateSelectionInfo();
    UpdateActiveItemRect();
    if (COlvoDoc* pDoc = GetDocument())
        pDoc->SetModified(TRUE);
    UpdateWindow();
}

CDiagramView::PictureFileResult CDiagramView::InsertPictureFile(const QueuedPicture& entry)
{
    COlvoDoc* pDoc = GetDocument();
    ULONGLONG nLength = 0;
    if (pDoc == nullptr)
        return PictureFileResult::Refused;
    // A file of length 0 is taken as one not filled yet, so it is tried again instead of refused.
    if (!RegularFileLength(entry.strPath, nLength) || nLength == 0)
        return PictureFileResult::NotYetReadable;
    // Checked before reading, so a file that is too large is not loaded. The read below has the
    // same limit, as the file may have grown since.
    if (nLength > CImportImageDialog::kMaxPictureBytes)
    {
        CString text;
        text.Format(LoadProgramString(kFileUnreadable), static_cast<const char*>(entry.strPath));
        AfxMessageBox(text, MB_ICONWARNING);
        return PictureFileResult::Refused;
    }
    std::vector<BYTE> bytes;
    if (!ReadFileBytes(entry.strPath, bytes, CImportImageDialog::kMaxPictureBytes) || bytes.empty())
        return PictureFileResult::NotYetReadable;
    // Made without a size at the drop point, because the natural size is known only once the
    // picture data is set.
    COlvoObject* pFrame = CreateObjectOfKind(ElementKind::PictureBox, entry.ptDrop.x, entry.ptDrop.y, 0, 0, true);
    if (pFrame == nullptr)
        return PictureFileResult::Refused;
    pFrame->SetPictureData(bytes.data(), static_cast<DWORD>(bytes.size()), true);
    const CSize natural = pFrame->GetPictureSize();
    if (natural.cx <= 0 || natural.cy <= 0)
    {
        // Bytes no decoder takes: nothing to show.
        delete pFrame;
        CString text;
        text.Format(LoadProgramString(kFileUnprocessable), static_cast<const char*>(entry.strPath));
        AfxMessageBox(text, MB_ICONWARNING);
        return PictureFileResult::Refused;
    }
    // Centred on the drop point: a picture of 300 by 200 dropped at 500, 400 gets its corner at
    // 350, 300.
    const CPoint corner(entry.ptDrop.x - natural.cx / 2, entry.ptDrop.y - natural.cy / 2);
    pFrame->SetRect(CRect(corner, natural));
    pDoc->AddObject(pFrame);
    pFrame->SetSelect(true);
    ++m_nSelected;
    m_pCurrent = pFrame;
    InvalidateObject(pFrame, false, true, false);
    // Deleted last, after the picture has gone into the document; on the earlier returns the file
    // stays, which a later try depends on.
    if (IsOwnTemporaryFile(entry.strPath))
        ::DeleteFile(entry.strPath);
    return PictureFileResult::Inserted;
}
