/*
 * Implements a column header whose public calls are thin wrappers: each sends a message to the
 * window, and DefWindowProc answers it from m_items, kept in left-to-right order. An item stores
 * no position, so ItemRect sums the widths before it, and painting and hit testing both build on
 * that. A mouse press starts either a divider drag (m_nTrack) or a button press (m_nPressed);
 * moves update it, and release or lost capture ends it. The parent is notified synchronously and
 * may delete items or destroy the window in its handler, so indexes and the window are checked
 * again after such calls.
 */
#include "framework/win/HeaderCtrl.h"

#include "framework/core/CodePage.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/ControlPrivate.h"
#include "framework/win/ImageList.h"
#include "framework/win/PaintDc.h"
#include "framework/win/WndPrivate.h"

#include <QCursor>
#include <QWidget>

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)

namespace
{

// Inserting fails with -1 once this many items exist, which keeps every index well inside an int.
constexpr size_t kMaxHeaderItems = 0x7FFF;
// Widths beyond this are a runaway caller; they would overflow the layout.
constexpr int kMaxWidth = 0x7FFFFF;
// How near a divider the pointer grips it, on either side.
constexpr int kGrip = 4;
// Used twice: as the label's inset at the left and right of a column, and as the gap between an
// item's image and its text.
constexpr int kPad = 6;

} // namespace

CHeaderCtrl::CHeaderCtrl() = default;

CHeaderCtrl::~CHeaderCtrl()
{
    // Destroyed here rather than left to the base class, because messages sent during destruction
    // can still reach this class's DefWindowProc and m_items. In the base destructor, virtual
    // calls no longer arrive here.
    DestroyWindow();
}

BOOL CHeaderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("SysHeader32", nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

int CHeaderCtrl::GetItemCount() const
{
    // SendMessage is not const, hence the cast; the branch that answers this message only reads
    // m_items.
    return static_cast<int>(const_cast<CHeaderCtrl*>(this)->SendMessage(HDM_GETITEMCOUNT));
}

int CHeaderCtrl::InsertItem(int nPos, HDITEM* phdi)
{
    // The result is the index really used, which can be lower than nPos: with three items, asking
    // for position 10 appends and returns 3. A null item, a negative position or a full control
    // gives -1.
    return static_cast<int>(SendMessage(HDM_INSERTITEM, static_cast<WPARAM>(nPos), reinterpret_cast<LPARAM>(phdi)));
}

BOOL CHeaderCtrl::DeleteItem(int nPos)
{
    return static_cast<BOOL>(SendMessage(HDM_DELETEITEM, static_cast<WPARAM>(nPos)));
}

BOOL CHeaderCtrl::GetItem(int nPos, HDITEM* pHeaderItem) const
{
    // The caller fills in the mask first, since it selects which fields are written. For text it
    // must also supply the buffer in pszText and its size in cchTextMax.
    return static_cast<BOOL>(const_cast<CHeaderCtrl*>(this)->SendMessage(HDM_GETITEM, static_cast<WPARAM>(nPos),
                                                                         reinterpret_cast<LPARAM>(pHeaderItem)));
}

BOOL CHeaderCtrl::SetItem(int nPos, HDITEM* pHeaderItem)
{
    return static_cast<BOOL>(
        SendMessage(HDM_SETITEM, static_cast<WPARAM>(nPos), reinterpret_cast<LPARAM>(pHeaderItem)));
}

BOOL CHeaderCtrl::GetItemRect(int nIndex, LPRECT lpRect) const
{
    return static_cast<BOOL>(const_cast<CHeaderCtrl*>(this)->SendMessage(HDM_GETITEMRECT, static_cast<WPARAM>(nIndex),
                                                                         reinterpret_cast<LPARAM>(lpRect)));
}

int CHeaderCtrl::HitTest(HDHITTESTINFO* pHitTestInfo) const
{
    return static_cast<int>(
        const_cast<CHeaderCtrl*>(this)->SendMessage(HDM_HITTEST, 0, reinterpret_cast<LPARAM>(pHitTestInfo)));
}

CImageList* CHeaderCtrl::GetImageList() const
{
    return CImageList::FromHandle(
        reinterpret_cast<HIMAGELIST>(const_cast<CHeaderCtrl*>(this)->SendMessage(HDM_GETIMAGELIST)));
}

CImageList* CHeaderCtrl::SetImageList(CImageList* pImageList)
{
    // The control keeps the bare handle and does not own the list, so the list must outlive its
    // use here. The result is the CImageList that holds the previous handle, or null when there
    // was none.
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(
        HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(pImageList != nullptr ? pImageList->m_hImageList : nullptr))));
}

// Does no range check: nItem must be a valid index, which the callers ensure. With widths 50, 0
// and 30, item 2 spans 50 to 80 and item 1 is empty at 50. The right edge is exclusive.
RECT CHeaderCtrl::ItemRect(int nItem) const
{
    CRect rcClient;
    GetClientRect(&rcClient);
    int x = 0;
    for (int i = 0; i < nItem; ++i)
        x += m_items[static_cast<size_t>(i)].cxy;
    return RECT{x, 0, x + m_items[static_cast<size_t>(nItem)].cxy, rcClient.Height()};
}

int CHeaderCtrl::Hit(POINT pt, UINT& flags) const
{
    CRect rcClient;
    GetClientRect(&rcClient);
    flags = 0;
    if (pt.y < 0)
        flags |= HHT_ABOVE;
    if (pt.y >= rcClient.Height())
        flags |= HHT_BELOW;
    if (pt.x < 0)
        flags |= HHT_TOLEFT;
    if (pt.x >= rcClient.Width())
        flags |= HHT_TORIGHT;
    // Outside the client area the flags combine, so a point above and left of the control gives
    // HHT_ABOVE | HHT_TOLEFT. Such points arrive while the mouse is captured.
    if (flags != 0)
        return -1;
    // Dividers first: their grip reaches into the next column.
    const int count = static_cast<int>(m_items.size());
    for (int i = 0; i < count; ++i)
    {
        const RECT r = ItemRect(i);
        // Hidden columns are skipped, so with widths 100, 0 and 50 the points 96 to 103 grip item
        // 0. Where the grips of narrow columns overlap, the leftmost column wins because the loop
        // stops at the first match.
        if (m_items[static_cast<size_t>(i)].cxy > 0 && pt.x >= r.right - kGrip && pt.x < r.right + kGrip)
        {
            flags = HHT_ONDIVIDER;
            return i;
        }
    }
    for (int i = 0; i < count; ++i)
    {
        const RECT r = ItemRect(i);
        if (pt.x >= r.left && pt.x < r.right)
        {
            flags = HHT_ONHEADER;
            return i;
        }
    }
    // Reached for a point within the control but to the right of the last column.
    flags = HHT_NOWHERE;
    return -1;
}

LRESULT CHeaderCtrl::Notify(UINT nCode, int nItem, HDITEM* pItem)
{
    // Without a parent the answer is 0, which the callers read as consent, so an orphaned control
    // still accepts changes.
    CWnd* pParent = GetParent();
    if (pParent == nullptr)
        return 0;
    NMHEADER nm{};
    nm.hdr = NMHDR{this, static_cast<UINT_PTR>(GetDlgCtrlID()), nCode};
    nm.iItem = nItem;
    nm.iButton = 0;
    nm.pitem = pItem;
    return ::SendMessage(pParent, WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&nm));
}

BOOL CHeaderCtrl::Change(int nItem, const HDITEM& hdi)
{
    // The parent gets a copy, so a handler that edits the structure's fields does not alter what
    // is stored below. The window test comes before any use of m_items, as the handler may have
    // destroyed the control.
    HDITEM ask = hdi;
    if (Notify(HDN_ITEMCHANGING, nItem, &ask) != 0 || !AfxIsLiveWindow(this))
        return FALSE;
    // Checked after the question rather than before it, because the handler may have deleted
    // items.
    if (nItem < 0 || nItem >= static_cast<int>(m_items.size()))
        return FALSE;
    Item& item = m_items[static_cast<size_t>(nItem)];
    // Fields outside the mask keep their values. A width of -5 is stored as 0, and HDI_TEXT with a
    // null pointer empties the text.
    if (hdi.mask & HDI_WIDTH)
        item.cxy = std::clamp(hdi.cxy, 0, kMaxWidth);
    if (hdi.mask & HDI_TEXT)
        item.strText = hdi.pszText != nullptr ? CString(hdi.pszText) : CString();
    if (hdi.mask & HDI_FORMAT)
        item.fmt = hdi.fmt;
    if (hdi.mask & HDI_LPARAM)
        item.lParam = hdi.lParam;
    if (hdi.mask & HDI_IMAGE)
        item.iImage = hdi.iImage;
    Invalidate();
    HDITEM told = hdi;
    // No member is touched after this call, since its handler may destroy the window.
    Notify(HDN_ITEMCHANGED, nItem, &told);
    return TRUE;
}

void CHeaderCtrl::EndTrack(bool bApply)
{
    const int nItem = m_nTrack;
    if (nItem < 0)
        return;
    // Cleared before anything that can run other code, so a nested call returns at the test above
    // instead of ending the same drag twice. m_cxTrack stays as it was and is still needed below.
    m_nTrack = -1;
    if (::GetCapture() == this)
        ReleaseCapture();
    if (!AfxIsLiveWindow(this))
        return;
    Invalidate();
    if (!bApply)
        return;
    HDITEM hdi{};
    hdi.mask = HDI_WIDTH;
    hdi.cxy = m_cxTrack;
    Notify(HDN_ENDTRACK, nItem, &hdi);
    // Suppose a drag goes from 80 to 120. Without HDS_FULLDRAG the item still has 80 and is
    // changed here; with it the moves have already stored 120, so the parent is not asked about
    // the same width again.
    if (AfxIsLiveWindow(this) && nItem < static_cast<int>(m_items.size()) &&
        m_items[static_cast<size_t>(nItem)].cxy != m_cxTrack)
        Change(nItem, hdi);
}

void CHeaderCtrl::Paint()
{
    CPaintDC dc(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    dc.FillSolidRect(&rcClient, GetSysColor(COLOR_BTNFACE));
    CFont* pFont = m_hFont != nullptr ? CFont::FromHandle(m_hFont) : nullptr;
    // A null or dead font falls back to the stock one. Either way the previous font is kept, to be
    // selected back before the context goes.
    CFont* pOldFont = pFont != nullptr && pFont->GetSafeHandle() != nullptr
                          ? dc.SelectObject(pFont)
                          : static_cast<CFont*>(dc.SelectStockObject(DEFAULT_GUI_FONT));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(IsWindowEnabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    CImageList* pImages = CImageList::FromHandle(m_hImages);
    IMAGEINFO info{};
    // The size of image 0 serves for every item, as all images of a list are equally large. An
    // empty list fails this call, and then no item draws an image.
    const bool bImages = pImages != nullptr && pImages->GetImageInfo(0, &info);
    int right = 0;
    for (int i = 0; i < static_cast<int>(m_items.size()); ++i)
    {
        const Item& item = m_items[static_cast<size_t>(i)];
        CRect r(ItemRect(i));
        // Recorded before the zero-width test, so that after the loop it holds the end of the last
        // column even when that column is hidden.
        right = r.right;
        if (r.Width() <= 0)
            continue;
        const bool bPressed = i == m_nPressed && m_bPressedIn;
        CRect edge = r;
        if (bPressed)
        {
            CBrush shadow(GetSysColor(COLOR_BTNSHADOW));
            dc.FrameRect(&edge, &shadow);
        }
        else
            dc.DrawEdge(&edge, EDGE_RAISED, BF_RECT);
        CRect label = r;
        label.DeflateRect(kPad, 2);
        if (bPressed)
            label.OffsetRect(1, 1);
        if (bImages && (item.fmt & HDF_IMAGE) && item.iImage >= 0)
        {
            const int cyImage = info.rcImage.bottom - info.rcImage.top;
            // Centred vertically: a 16-pixel image in a label 20 pixels high starts 2 pixels down.
            // The text then begins kPad after the image.
            pImages->Draw(&dc, item.iImage, POINT{label.left, label.top + (label.Height() - cyImage) / 2},
                          ILD_TRANSPARENT);
            label.left += info.rcImage.right - info.rcImage.left + kPad;
        }
        UINT fmt = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
        switch (item.fmt & HDF_JUSTIFYMASK)
        {
        case HDF_RIGHT:
            fmt |= DT_RIGHT;
            break;
        case HDF_CENTER:
            fmt |= DT_CENTER;
            break;
        default:
            break;
        }
        if (label.Width() > 0)
            dc.DrawText(item.strText, &label, fmt);
    }
    // The space after the last column gets a raised edge of its own, so the header looks
    // continuous across the window.
    if (right < rcClient.right)
    {
        CRect rest(right, 0, rcClient.right, rcClient.bottom);
        dc.DrawEdge(&rest, EDGE_RAISED, BF_RECT);
    }
    // Without full dragging the divider's new place shows as a line.
    if (m_nTrack >= 0 && !(GetStyle() & HDS_FULLDRAG))
    {
        // The line is inverted over a freshly filled background and each move invalidates the
        // control, so no earlier line has to be inverted back.
        const int x = ItemRect(m_nTrack).left + m_cxTrack;
        dc.PatBlt(x - 1, 0, 2, rcClient.Height(), DSTINVERT);
    }
    dc.SelectObject(pOldFont);
}

LRESULT CHeaderCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Taken on entry, so it is out of date once a notification has run. Branches that notify the
    // parent read m_items.size() again.
    const int count = static_cast<int>(m_items.size());
    switch (message)
    {
    case HDM_GETITEMCOUNT:
        return count;
    case HDM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(m_hImages);
    case HDM_SETIMAGELIST: {
        CImageListData* old = m_hImages;
        m_hImages = reinterpret_cast<HIMAGELIST>(lParam);
        Invalidate();
        return reinterpret_cast<LRESULT>(old);
    }
    case HDM_INSERTITEM: {
        auto* pItem = reinterpret_cast<const HDITEM*>(lParam);
        const int nPos = static_cast<int>(wParam);
        if (pItem == nullptr || nPos < 0 || m_items.size() >= kMaxHeaderItems)
            return -1;
        Item item;
        if (pItem->mask & HDI_WIDTH)
            item.cxy = std::clamp(pItem->cxy, 0, kMaxWidth);
        if ((pItem->mask & HDI_TEXT) && pItem->pszText != nullptr)
            item.strText = pItem->pszText;
        if (pItem->mask & HDI_FORMAT)
            item.fmt = pItem->fmt;
        if (pItem->mask & HDI_LPARAM)
            item.lParam = pItem->lParam;
        if (pItem->mask & HDI_IMAGE)
            item.iImage = pItem->iImage;
        // A position past the end appends instead of failing.
        const int at = std::min(nPos, count);
        m_items.insert(m_items.begin() + at, std::move(item));
        Invalidate();
        return at;
    }
    case HDM_DELETEITEM: {
        const int nPos = static_cast<int>(wParam);
        if (nPos < 0 || nPos >= count)
            return FALSE;
        // The drag and the press are remembered by index, and erasing shifts the later items, so
        // both are dropped first. The drag ends without applying its width or sending
        // HDN_ENDTRACK.
        EndTrack(false);
        m_nPressed = -1;
        m_items.erase(m_items.begin() + nPos);
        Invalidate();
        return TRUE;
    }
    case HDM_GETITEM: {
        auto* pItem = reinterpret_cast<HDITEM*>(lParam);
        const int nPos = static_cast<int>(wParam);
        if (pItem == nullptr || nPos < 0 || nPos >= count)
            return FALSE;
        const Item& item = m_items[static_cast<size_t>(nPos)];
        if (pItem->mask & HDI_WIDTH)
            pItem->cxy = item.cxy;
        if (pItem->mask & HDI_TEXT)
            AfxCopyTextTruncated(item.strText, pItem->pszText, pItem->cchTextMax);
        if (pItem->mask & HDI_FORMAT)
            pItem->fmt = item.fmt;
        if (pItem->mask & HDI_LPARAM)
            pItem->lParam = item.lParam;
        if (pItem->mask & HDI_IMAGE)
            pItem->iImage = item.iImage;
        return TRUE;
    }
    case HDM_SETITEM: {
        auto* pItem = reinterpret_cast<const HDITEM*>(lParam);
        const int nPos = static_cast<int>(wParam);
        if (pItem == nullptr || nPos < 0 || nPos >= count)
            return FALSE;
        // FALSE here can also mean that the parent refused the change, not just a bad index.
        return Change(nPos, *pItem);
    }
    case HDM_GETITEMRECT: {
        auto* pRect = reinterpret_cast<RECT*>(lParam);
        const int nPos = static_cast<int>(wParam);
        if (pRect == nullptr || nPos < 0 || nPos >= count)
            return FALSE;
        *pRect = ItemRect(nPos);
        return TRUE;
    }
    case HDM_HITTEST: {
        auto* pInfo = reinterpret_cast<HDHITTESTINFO*>(lParam);
        if (pInfo == nullptr)
            return -1;
        pInfo->iItem = Hit(pInfo->pt, pInfo->flags);
        return pInfo->iItem;
    }
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
        // Claims the erase as done, because Paint fills the whole client area itself and a
        // separate erase would add flicker.
        return TRUE;
    case WM_SETFONT:
        m_hFont = reinterpret_cast<HFONT>(wParam);
        if (lParam != 0)
            Invalidate();
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(m_hFont);
    case WM_LBUTTONDOWN: {
        const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        UINT flags = 0;
        const int nItem = Hit(pt, flags);
        if (nItem < 0)
            return 0;
        if (flags & HHT_ONDIVIDER)
        {
            HDITEM hdi{};
            hdi.mask = HDI_WIDTH;
            hdi.cxy = m_items[static_cast<size_t>(nItem)].cxy;
            // A refusal leaves no drag state behind, as nothing is set until the parent has
            // agreed. The index is tested again because the handler may have removed items.
            if (Notify(HDN_BEGINTRACK, nItem, &hdi) != 0 || !AfxIsLiveWindow(this) ||
                nItem >= static_cast<int>(m_items.size()))
                return 0;
            m_nTrack = nItem;
            m_xTrackStart = pt.x;
            // The width is read again from the item, since the handler may have changed it.
            // Capture then keeps moves and the release coming when the pointer leaves the control.
            m_cxTrackStart = m_cxTrack = m_items[static_cast<size_t>(nItem)].cxy;
            SetCapture();
        }
        else if (GetStyle() & HDS_BUTTONS)
        {
            m_nPressed = nItem;
            m_bPressedIn = true;
            SetCapture();
            Invalidate();
        }
        return 0;
    }
    case WM_MOUSEMOVE: {
        const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (m_nTrack >= 0)
        {
            const int nItem = m_nTrack;
            // The width follows the distance from the press, not the pointer itself, so the
            // divider does not jump by the grip offset. Pressed at 82 on a column 80 wide and
            // moved to 112, it gives 80 + 112 - 82 = 110.
            const int cx = std::clamp(m_cxTrackStart + pt.x - m_xTrackStart, 0, kMaxWidth);
            HDITEM hdi{};
            hdi.mask = HDI_WIDTH;
            hdi.cxy = cx;
            if (Notify(HDN_TRACK, nItem, &hdi) != 0)
            {
                // m_cxTrack does not hold the refused width yet, so the drag ends with the last
                // width the parent accepted.
                EndTrack(true);
                return 0;
            }
            // The handler may have ended the drag, for instance by deleting an item, which sets
            // m_nTrack to -1. Passing this test also means nItem can still index m_items.
            if (!AfxIsLiveWindow(this) || m_nTrack != nItem)
                return 0;
            m_cxTrack = cx;
            if ((GetStyle() & HDS_FULLDRAG) && m_items[static_cast<size_t>(nItem)].cxy != cx)
                Change(nItem, hdi);
            Invalidate();
            return 0;
        }
        if (m_nPressed >= 0)
        {
            UINT flags = 0;
            // A divider's grip counts as outside, so sliding from the pressed item onto its edge
            // raises the button again. Sliding back presses it once more.
            const bool bIn = Hit(pt, flags) == m_nPressed && (flags & HHT_ONHEADER);
            if (bIn != m_bPressedIn)
            {
                m_bPressedIn = bIn;
                Invalidate();
            }
            return 0;
        }
        UINT flags = 0;
        Hit(pt, flags);
        if (QWidget* w = GetWidget())
        {
            if (flags & HHT_ONDIVIDER)
                w->setCursor(Qt::SplitHCursor);
            else
                w->unsetCursor();
        }
        return 0;
    }
    case WM_LBUTTONUP: {
        if (m_nTrack >= 0)
        {
            EndTrack(true);
            return 0;
        }
        if (m_nPressed >= 0)
        {
            // The state is copied and cleared before capture is released, because
            // WM_CAPTURECHANGED resets the same members and the click handler may alter the items.
            const int nItem = m_nPressed;
            const bool bIn = m_bPressedIn;
            m_nPressed = -1;
            m_bPressedIn = false;
            if (::GetCapture() == this)
                ReleaseCapture();
            Invalidate();
            if (bIn)
                Notify(HDN_ITEMCLICK, nItem, nullptr);
        }
        return 0;
    }
    case WM_LBUTTONDBLCLK: {
        const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        UINT flags = 0;
        const int nItem = Hit(pt, flags);
        if (nItem < 0)
            return 0;
        if (flags & HHT_ONDIVIDER)
            Notify(HDN_DIVIDERDBLCLICK, nItem, nullptr);
        else
            Notify(HDN_ITEMDBLCLICK, nItem, nullptr);
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Capture has gone elsewhere, so the drag or press is abandoned without a notification.
        // EndTrack and the button release do not depend on these members by then, having copied
        // what they need.
        if (reinterpret_cast<CWnd*>(lParam) != this)
        {
            m_nTrack = -1;
            m_nPressed = -1;
            m_bPressedIn = false;
            Invalidate();
        }
        return CWnd::DefWindowProc(message, wParam, lParam);
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
