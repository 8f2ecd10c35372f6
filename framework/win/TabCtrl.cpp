/*
 * A tab control that keeps its own tabs and draws them in a single row. The public methods are
 * thin wrappers that send TCM_ messages to the window; DefWindowProc answers them from the tab
 * list, the selected index, the image list and the font. Layout works out the tab rectangles
 * afresh whenever painting, hit testing or a rectangle query needs them, so no cached positions
 * can go stale. Clicks and arrow keys pass through SelectByUser, which asks and tells the parent,
 * while SetCurSel changes the selection silently.
 */
#include "framework/win/TabCtrl.h"

#include "framework/core/CodePage.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/ControlPrivate.h"
#include "framework/win/ImageList.h"
#include "framework/win/Keys.h"
#include "framework/win/PaintDc.h"
#include "framework/win/WndPrivate.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)

namespace
{

// More tabs than this is a runaway caller.
constexpr size_t kMaxTabs = 0x7FFF;
// The platform's tab padding and the room above the row for the selected
// tab, which is drawn larger.
constexpr int kPadX = 6;
// Added above and below the text or image, so it counts twice in the row height.
constexpr int kPadY = 3;
// The selected tab is drawn 2 pixels larger at the top and sides. This gap and kFirstLeft give it
// that room, so a selected first tab starts exactly at 0, 0.
constexpr int kRowTop = 2;
constexpr int kFirstLeft = 2;
// Frame and margin between the window edge and the display area.
constexpr int kInset = 4;

} // namespace

CTabCtrl::CTabCtrl() = default;

CTabCtrl::~CTabCtrl()
{
    // Must run in this destructor, while the overrides and the tab list still exist.
    DestroyWindow();
}

BOOL CTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("SysTabControl32", nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

CImageList* CTabCtrl::GetImageList() const
{
    // SendMessage is not const, hence the cast, here and in the other getters; the queries they
    // send leave the control's state as it is.
    return CImageList::FromHandle(
        reinterpret_cast<HIMAGELIST>(const_cast<CTabCtrl*>(this)->SendMessage(TCM_GETIMAGELIST)));
}

// Gives back the previous list. Null takes the images away, and the tabs then shrink to their
// text.
CImageList* CTabCtrl::SetImageList(CImageList* pImageList)
{
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(
        TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(pImageList != nullptr ? pImageList->m_hImageList : nullptr))));
}

int CTabCtrl::GetItemCount() const
{
    return static_cast<int>(const_cast<CTabCtrl*>(this)->SendMessage(TCM_GETITEMCOUNT));
}

BOOL CTabCtrl::GetItem(int nItem, TCITEM* pTabCtrlItem) const
{
    return static_cast<BOOL>(const_cast<CTabCtrl*>(this)->SendMessage(TCM_GETITEM, static_cast<WPARAM>(nItem),
                                                                      reinterpret_cast<LPARAM>(pTabCtrlItem)));
}

BOOL CTabCtrl::SetItem(int nItem, TCITEM* pTabCtrlItem)
{
    return static_cast<BOOL>(
        SendMessage(TCM_SETITEM, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(pTabCtrlItem)));
}

LONG CTabCtrl::InsertItem(int nItem, TCITEM* pTabCtrlItem)
{
    return static_cast<LONG>(
        SendMessage(TCM_INSERTITEM, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(pTabCtrlItem)));
}

LONG CTabCtrl::InsertItem(int nItem, LPCSTR lpszItem)
{
    TCITEM item{};
    item.mask = TCIF_TEXT;
    // TCITEM has one text pointer for reading and writing, so const has to be cast away. Inserting
    // only reads through it and copies the text.
    item.pszText = const_cast<LPSTR>(lpszItem);
    return InsertItem(nItem, &item);
}

LONG CTabCtrl::InsertItem(int nItem, LPCSTR lpszItem, int nImage)
{
    TCITEM item{};
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = const_cast<LPSTR>(lpszItem);
    item.iImage = nImage;
    return InsertItem(nItem, &item);
}

BOOL CTabCtrl::DeleteItem(int nItem)
{
    return static_cast<BOOL>(SendMessage(TCM_DELETEITEM, static_cast<WPARAM>(nItem)));
}

BOOL CTabCtrl::DeleteAllItems()
{
    return static_cast<BOOL>(SendMessage(TCM_DELETEALLITEMS));
}

BOOL CTabCtrl::GetItemRect(int nItem, LPRECT lpRect) const
{
    return static_cast<BOOL>(const_cast<CTabCtrl*>(this)->SendMessage(TCM_GETITEMRECT, static_cast<WPARAM>(nItem),
                                                                      reinterpret_cast<LPARAM>(lpRect)));
}

int CTabCtrl::GetCurSel() const
{
    return static_cast<int>(const_cast<CTabCtrl*>(this)->SendMessage(TCM_GETCURSEL));
}

int CTabCtrl::SetCurSel(int nItem)
{
    return static_cast<int>(SendMessage(TCM_SETCURSEL, static_cast<WPARAM>(nItem)));
}

// With bLarger FALSE a window rectangle becomes the display area inside it; with TRUE a display
// area grows to the window that would hold it.
void CTabCtrl::AdjustRect(BOOL bLarger, LPRECT lpRect)
{
    SendMessage(TCM_ADJUSTRECT, static_cast<WPARAM>(bLarger), reinterpret_cast<LPARAM>(lpRect));
}

int CTabCtrl::HitTest(TCHITTESTINFO* pHitTestInfo) const
{
    return static_cast<int>(
        const_cast<CTabCtrl*>(this)->SendMessage(TCM_HITTEST, 0, reinterpret_cast<LPARAM>(pHitTestInfo)));
}

int CTabCtrl::GetRowCount() const
{
    return static_cast<int>(const_cast<CTabCtrl*>(this)->SendMessage(TCM_GETROWCOUNT));
}

// Gives one rectangle per tab, in tab order, which callers rely on when they index both lists
// alike. With text 12 high and no images the row is 12 + 2 * 3 = 18 high. A first text 30 wide
// makes its tab 30 + 2 * 6 = 42 wide, so it gets {2, 2, 44, 20} and the next tab starts at 44.
void CTabCtrl::Layout(std::vector<RECT>& rects, int& nRowHeight) const
{
    // A memory DC is enough for measuring, so this also works outside painting. Its font choice
    // must match the one in Paint, or the labels would not fit their tabs.
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont* pFont = m_hFont != nullptr ? CFont::FromHandle(m_hFont) : nullptr;
    if (pFont != nullptr && pFont->GetSafeHandle() != nullptr)
        dc.SelectObject(pFont);
    else
        dc.SelectStockObject(DEFAULT_GUI_FONT);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    IMAGEINFO info{};
    CImageList* pImages = CImageList::FromHandle(m_hImages);
    // The first image stands for the size of them all, as an image list holds images of one size.
    // An empty list has no image 0 and counts as having no images.
    const bool bImages = pImages != nullptr && pImages->GetImageInfo(0, &info);
    const int cxImage = bImages ? info.rcImage.right - info.rcImage.left : 0;
    const int cyImage = bImages ? info.rcImage.bottom - info.rcImage.top : 0;
    nRowHeight = std::max<int>(tm.tmHeight, cyImage) + 2 * kPadY;
    rects.clear();
    int x = kFirstLeft;
    for (const Tab& tab : m_tabs)
    {
        int w = 2 * kPadX + dc.GetTextExtent(tab.strText).cx;
        // A 16 pixel image adds 16 + 6 = 22 to the width. Paint moves the label by the same
        // amount, so the two must change together.
        if (bImages && tab.nImage >= 0)
            w += cxImage + kPadX;
        rects.push_back(RECT{x, kRowTop, x + w, kRowTop + nRowHeight});
        x += w;
    }
}

// Without a parent the answer is 0, which SelectByUser takes as consent. The header lives on the
// stack, so the receiver may use it only during the call.
LRESULT CTabCtrl::Notify(UINT nCode)
{
    CWnd* pParent = GetParent();
    if (pParent == nullptr)
        return 0;
    NMHDR hdr{this, static_cast<UINT_PTR>(GetDlgCtrlID()), nCode};
    return ::SendMessage(pParent, WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&hdr));
}

// Asks the parent first, then selects, then tells it. Choosing the tab that is already selected
// sends nothing.
void CTabCtrl::SelectByUser(int nItem)
{
    if (nItem < 0 || nItem >= static_cast<int>(m_tabs.size()) || nItem == m_nCurSel)
        return;
    // A nonzero answer to TCN_SELCHANGING refuses the change. The handler may also have destroyed
    // this window, so that is tested before any member is read again.
    if (Notify(TCN_SELCHANGING) != 0 || !AfxIsLiveWindow(this))
        return;
    // The handler may have deleted tabs, so the index is checked a second time.
    if (nItem >= static_cast<int>(m_tabs.size()))
        return;
    m_nCurSel = nItem;
    Invalidate();
    // Sent last: a handler that calls GetCurSel finds the new tab, and nothing here touches the
    // object afterwards, should the handler destroy it.
    Notify(TCN_SELCHANGE);
}

void CTabCtrl::Paint()
{
    CPaintDC dc(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    std::vector<RECT> rects;
    int nRowHeight = 0;
    // The same layout serves hit testing, so a click lands on the tab that is seen there.
    Layout(rects, nRowHeight);
    // The whole client area is filled because WM_ERASEBKGND draws nothing.
    dc.FillSolidRect(&rcClient, GetSysColor(COLOR_BTNFACE));

    // The frame round the display area, open under the selected tab.
    CRect frame(rcClient.left, kRowTop + nRowHeight, rcClient.right, rcClient.bottom);
    dc.DrawEdge(&frame, EDGE_RAISED, BF_RECT);

    CFont* pFont = m_hFont != nullptr ? CFont::FromHandle(m_hFont) : nullptr;
    CFont* pOldFont = pFont != nullptr && pFont->GetSafeHandle() != nullptr
                          ? dc.SelectObject(pFont)
                          : static_cast<CFont*>(dc.SelectStockObject(DEFAULT_GUI_FONT));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(IsWindowEnabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    CImageList* pImages = CImageList::FromHandle(m_hImages);
    IMAGEINFO info{};
    const bool bImages = pImages != nullptr && pImages->GetImageInfo(0, &info);
    CPen penLight(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    CPen penShadow(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    CPen penDark(PS_SOLID, 1, GetSysColor(COLOR_3DDKSHADOW));
    // The pens above are destroyed before dc is, so the old pen must be remembered and selected
    // back before they go.
    CPen* pOldPen = dc.GetCurrentPen();

    // The selected tab last, so it lies over its neighbours.
    std::vector<int> order;
    // With tabs 0 to 3 and tab 1 selected the order is 0, 2, 3, 1. With no selection it is plain
    // index order.
    for (int i = 0; i < static_cast<int>(rects.size()); ++i)
        if (i != m_nCurSel)
            order.push_back(i);
    if (m_nCurSel >= 0 && m_nCurSel < static_cast<int>(rects.size()))
        order.push_back(m_nCurSel);
    for (int i : order)
    {
        CRect r(rects[static_cast<size_t>(i)]);
        const bool bSelected = i == m_nCurSel;
        if (bSelected)
        {
            // {2, 2, 44, 20} grows to {0, 0, 46, 21}. The frame starts at row 20, so the extra row
            // at the bottom lets the fill wipe out the frame's first line under this tab and join
            // it to the display area.
            r.InflateRect(2, 2, 2, 1);
            dc.FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
        }
        dc.SelectObject(&penLight);
        // LineTo leaves out its end point, so each line stops just where the next one begins. The
        // 2 pixel steps cut the upper corners.
        dc.MoveTo(r.left, r.bottom - 1);
        dc.LineTo(r.left, r.top + 2);
        dc.LineTo(r.left + 2, r.top);
        dc.LineTo(r.right - 2, r.top);
        dc.SelectObject(&penDark);
        dc.MoveTo(r.right - 1, r.top + 2);
        dc.LineTo(r.right - 1, r.bottom);
        dc.SelectObject(&penShadow);
        dc.MoveTo(r.right - 2, r.top + 1);
        dc.LineTo(r.right - 2, r.bottom);

        const Tab& tab = m_tabs[static_cast<size_t>(i)];
        // Starts from the layout's rectangle, not the enlarged one, so a label does not move
        // sideways when its tab is selected; it only rises by a pixel.
        CRect label(rects[static_cast<size_t>(i)]);
        label.DeflateRect(kPadX, kPadY);
        if (bSelected)
            label.OffsetRect(0, -1);
        if (bImages && tab.nImage >= 0)
        {
            const int cyImage = info.rcImage.bottom - info.rcImage.top;
            // Centres the image in the row: a label 20 high with a 16 high image puts it 2 pixels
            // down.
            pImages->Draw(&dc, tab.nImage, POINT{label.left, label.top + (label.Height() - cyImage) / 2},
                          ILD_TRANSPARENT);
            label.left += info.rcImage.right - info.rcImage.left + kPadX;
        }
        // DT_NOPREFIX shows an ampersand as it is, which agrees with the width Layout measured for
        // it.
        dc.DrawText(tab.strText, &label, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
        if (bSelected && CWnd::GetFocus() == this)
        {
            CRect focus(rects[static_cast<size_t>(i)]);
            focus.DeflateRect(3, 3, 3, 2);
            dc.DrawFocusRect(&focus);
        }
    }
    dc.SelectObject(pOldPen);
    dc.SelectObject(pOldFont);
}

LRESULT CTabCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Taken once on entry, so it is the count before the message changes the list.
    const int count = static_cast<int>(m_tabs.size());
    switch (message)
    {
    case TCM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(m_hImages);
    case TCM_SETIMAGELIST: {
        // Only the handle is swapped; the old list is not destroyed but returned to the sender.
        CImageListData* old = m_hImages;
        m_hImages = reinterpret_cast<HIMAGELIST>(lParam);
        Invalidate();
        return reinterpret_cast<LRESULT>(old);
    }
    case TCM_GETITEMCOUNT:
        return count;
    case TCM_GETROWCOUNT:
        return 1;
    case TCM_GETCURSEL:
        return m_nCurSel;
    case TCM_SETCURSEL: {
        const int nItem = static_cast<int>(wParam);
        // A bad index returns -1 and keeps the selection. A good one also returns -1 if no tab was
        // selected before.
        if (nItem < 0 || nItem >= count)
            return -1;
        const int old = m_nCurSel;
        m_nCurSel = nItem;
        Invalidate();
        return old;
    }
    case TCM_INSERTITEM: {
        auto* pItem = reinterpret_cast<const TCITEM*>(lParam);
        const int nItem = static_cast<int>(wParam);
        if (pItem == nullptr || nItem < 0 || m_tabs.size() >= kMaxTabs)
            return -1;
        // An index past the end appends: 10 with 3 tabs inserts at 3, and 3 is what the sender
        // gets back.
        const int at = std::min(nItem, count);
        Tab tab;
        // Fields missing from the mask are not read, since the sender may have left them unset;
        // the tab keeps its defaults for them.
        if ((pItem->mask & TCIF_TEXT) && pItem->pszText != nullptr)
            tab.strText = pItem->pszText;
        if (pItem->mask & TCIF_IMAGE)
            tab.nImage = pItem->iImage;
        if (pItem->mask & TCIF_PARAM)
            tab.lParam = pItem->lParam;
        if (pItem->mask & TCIF_STATE)
            tab.dwState = pItem->dwState & pItem->dwStateMask;
        m_tabs.insert(m_tabs.begin() + at, std::move(tab));
        // The very first tab becomes the selected one. Otherwise the selection follows its tab:
        // with tab 1 selected, inserting at 0 moves it to 2, and inserting at 2 leaves it at 1.
        // The parent is not told either way.
        if (m_nCurSel < 0 && m_tabs.size() == 1)
            m_nCurSel = 0;
        else if (m_nCurSel >= at)
            ++m_nCurSel;
        Invalidate();
        return at;
    }
    case TCM_SETITEM:
    case TCM_GETITEM: {
        auto* pItem = reinterpret_cast<TCITEM*>(lParam);
        const int nItem = static_cast<int>(wParam);
        if (pItem == nullptr || nItem < 0 || nItem >= count)
            return FALSE;
        Tab& tab = m_tabs[static_cast<size_t>(nItem)];
        if (message == TCM_GETITEM)
        {
            // The text goes into the sender's own buffer, so pszText and cchTextMax must be set
            // before the call.
            if (pItem->mask & TCIF_TEXT)
                AfxCopyTextTruncated(tab.strText, pItem->pszText, pItem->cchTextMax);
            if (pItem->mask & TCIF_IMAGE)
                pItem->iImage = tab.nImage;
            if (pItem->mask & TCIF_PARAM)
                pItem->lParam = tab.lParam;
            // Reports only the state bits the sender asked for in dwStateMask.
            if (pItem->mask & TCIF_STATE)
                pItem->dwState = tab.dwState & pItem->dwStateMask;
            return TRUE;
        }
        if (pItem->mask & TCIF_TEXT)
            tab.strText = pItem->pszText != nullptr ? CString(pItem->pszText) : CString();
        if (pItem->mask & TCIF_IMAGE)
            tab.nImage = pItem->iImage;
        if (pItem->mask & TCIF_PARAM)
            tab.lParam = pItem->lParam;
        // Bits outside the mask survive: state 5 with mask 1 and new value 0 becomes 4.
        if (pItem->mask & TCIF_STATE)
            tab.dwState = (tab.dwState & ~pItem->dwStateMask) | (pItem->dwState & pItem->dwStateMask);
        Invalidate();
        return TRUE;
    }
    case TCM_DELETEITEM: {
        const int nItem = static_cast<int>(wParam);
        if (nItem < 0 || nItem >= count)
            return FALSE;
        m_tabs.erase(m_tabs.begin() + nItem);
        // Deleting the selected tab leaves none selected; no neighbour takes over. Deleting an
        // earlier one shifts the index, so with tab 3 selected, deleting tab 1 gives 2.
        if (m_nCurSel == nItem)
            m_nCurSel = -1;
        else if (m_nCurSel > nItem)
            --m_nCurSel;
        Invalidate();
        return TRUE;
    }
    case TCM_DELETEALLITEMS:
        m_tabs.clear();
        m_nCurSel = -1;
        Invalidate();
        return TRUE;
    case TCM_GETITEMRECT: {
        auto* pRect = reinterpret_cast<RECT*>(lParam);
        const int nItem = static_cast<int>(wParam);
        if (pRect == nullptr || nItem < 0 || nItem >= count)
            return FALSE;
        std::vector<RECT> rects;
        int nRowHeight = 0;
        // This is the tab's plain rectangle, without the enlargement it gets in Paint while
        // selected.
        Layout(rects, nRowHeight);
        *pRect = rects[static_cast<size_t>(nItem)];
        return TRUE;
    }
    case TCM_HITTEST: {
        auto* pInfo = reinterpret_cast<TCHITTESTINFO*>(lParam);
        if (pInfo == nullptr)
            return -1;
        std::vector<RECT> rects;
        int nRowHeight = 0;
        Layout(rects, nRowHeight);
        pInfo->flags = TCHT_NOWHERE;
        // PtInRect leaves out the right and bottom edges and the tabs adjoin, so a point on a
        // border belongs to one tab: with the first tab ending at 44, x = 44 hits the second.
        for (int i = 0; i < count; ++i)
        {
            if (CRect(rects[static_cast<size_t>(i)]).PtInRect(pInfo->pt))
            {
                pInfo->flags = TCHT_ONITEM;
                return i;
            }
        }
        return -1;
    }
    case TCM_ADJUSTRECT: {
        auto* pRect = reinterpret_cast<RECT*>(lParam);
        if (pRect == nullptr)
            return 0;
        std::vector<RECT> rects;
        int nRowHeight = 0;
        Layout(rects, nRowHeight);
        // The tabs take up room at the top only: 2 + 18 + 4 = 24 for a row 18 high. Shrinking {0,
        // 0, 200, 100} gives {4, 24, 196, 96}, and the larger direction turns that back into the
        // first rectangle.
        const int top = kRowTop + nRowHeight + kInset;
        const int sign = wParam != 0 ? -1 : 1;
        pRect->left += sign * kInset;
        pRect->right -= sign * kInset;
        pRect->top += sign * top;
        pRect->bottom -= sign * kInset;
        return 0;
    }
    case WM_PAINT:
        Paint();
        return 0;
    case WM_ERASEBKGND:
        // Claims the background as erased, which avoids flicker, since Paint fills it anyway.
        return TRUE;
    case WM_SETFONT:
        // Only the handle is kept, so the font must outlive its use here. Layout reads it on its
        // next call, so the tab sizes follow without further work.
        m_hFont = reinterpret_cast<HFONT>(wParam);
        if (lParam != 0)
            Invalidate();
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(m_hFont);
    case WM_LBUTTONDOWN: {
        TCHITTESTINFO hit{{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, 0};
        const int nItem = HitTest(&hit);
        if (nItem < 0)
            return 0;
        if ((GetStyle() & TCS_FOCUSONBUTTONDOWN) && !(GetStyle() & TCS_FOCUSNEVER))
            SetFocus();
        // Taking the focus runs other windows' handlers, and one of them may have destroyed this
        // control.
        if (AfxIsLiveWindow(this))
            SelectByUser(nItem);
        return 0;
    }
    case WM_KEYDOWN:
        // The arrows stop at the first and last tab and do not wrap. With nothing selected the
        // index is -1, so Right picks tab 0 and Left does nothing.
        if (wParam == VK_LEFT && m_nCurSel > 0)
            SelectByUser(m_nCurSel - 1);
        else if (wParam == VK_RIGHT && m_nCurSel + 1 < count)
            SelectByUser(m_nCurSel + 1);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // The focus rectangle is drawn by Paint, so gaining or losing the focus needs a repaint.
        Invalidate();
        return CWnd::DefWindowProc(message, wParam, lParam);
    case WM_GETDLGCODE:
        // Without this a dialog would use the arrow keys to move between its controls, and they
        // would not reach WM_KEYDOWN here.
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
