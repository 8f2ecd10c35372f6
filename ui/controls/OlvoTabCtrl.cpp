/*
 * Breaks tabs into rows, paints them, and turns mouse, keyboard and scroll bar input into a new
 * selection, scroll position or height of the row area. Adding, removing or editing tabs, or
 * changing the font or size, leads to Relayout, which measures the tabs, fills m_rows, shows or
 * hides the scroll bar and puts the selected tab's row at index 0. The layout settles horizontal
 * positions; with several rows, the vertical ones are stored by OnPaint. GetItemRect and HitTest
 * therefore read what the last paint left, and estimate a band for tabs not painted since the
 * layout.
 */
#include "ui/controls/OlvoTabCtrl.h"

#include "foundation/device/ColorUtil.h"
#include "foundation/text/ToolText.h"
#include "framework/core/MulDiv.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/Cursor.h"
#include "framework/win/DragOutline.h"
#include "framework/win/ImageList.h"
#include "framework/win/Keys.h"
#include "framework/win/PaintDc.h"
#include "framework/win/SystemMetrics.h"
#include "resources/Tamble/Tamble.h"

#include <algorithm>
#include <initializer_list>

IMPLEMENT_DYNCREATE(COlvoTabCtrl, CWnd)

namespace
{

// The system colour of the application workspace, the strip's background.
constexpr int kTabStripBackgroundColor = 12;
// The rows never shrink below this under the splitter, in row heights.
constexpr int kSplitterMinRows = 3;
// Rows of the splitter zone under the visible rows.
constexpr int kSplitterZoneHeight = 4;

// Draws one open polyline through the points. LineTo leaves out its end pixel, so the last point
// itself is not painted.
void DrawTabLine(CDC& dc, COLORREF cr, std::initializer_list<CPoint> points)
{
    CPen pen(PS_SOLID, 1, cr);
    CPen* pOld = dc.SelectObject(&pen);
    bool bFirst = true;
    for (const CPoint& pt : points)
    {
        if (bFirst)
            dc.MoveTo(pt);
        else
            dc.LineTo(pt);
        bFirst = false;
    }
    // The old pen has to be back in the DC before pen is destroyed, because GDI does not delete an
    // object that is still selected.
    dc.SelectObject(pOld);
}

} // namespace

COlvoTabCtrl::COlvoTabCtrl()
{
    LoadSysColors();
}

// Defined here, where CDragOutline is a complete type; the header only forward-declares it, and
// the unique_ptr needs the full type to delete it.
COlvoTabCtrl::~COlvoTabCtrl() = default;

BOOL COlvoTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, CCreateContext*)
{
    // WS_CLIPCHILDREN keeps the strip's own painting from running over the scroll bar, which is a
    // child window.
    return CWnd::CreateEx(0, "OlvoTabCtrl", nullptr, dwStyle | WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rect,
                          pParentWnd, nID);
}

int COlvoTabCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Created without WS_VISIBLE and with an empty rectangle; Relayout places and shows it when
    // the rows need it. Returning -1 makes the creation of the whole window fail.
    if (!m_scrollBar.Create(SBS_VERT | WS_CHILD, CRect(0, 0, 0, 0), this, kScrollBarId))
        return -1;
    return 0;
}

void COlvoTabCtrl::LoadSysColors()
{
    m_crBackground = GetSysColor(kTabStripBackgroundColor);
    m_crFace = GetSysColor(COLOR_BTNFACE);
    m_crHighlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    m_crLight = GetSysColor(COLOR_3DLIGHT);
    m_crShadow = GetSysColor(COLOR_BTNSHADOW);
    m_crDarkShadow = GetSysColor(COLOR_3DDKSHADOW);
    m_crText = GetSysColor(COLOR_BTNTEXT);
}

LRESULT COlvoTabCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SYSCOLORCHANGE)
    {
        // The colours are cached in members, so they must be read again before the repaint.
        LoadSysColors();
        Invalidate();
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

CImageList* COlvoTabCtrl::SetImageList(CImageList* pImageList)
{
    CImageList* pOld = m_pImageList;
    m_pImageList = pImageList;
    return pOld;
}

void COlvoTabCtrl::SetBkColor(COLORREF cr)
{
    m_crBackground = cr;
}

// Tab widths and the row height include the margins but are computed in LayoutRows, so they follow
// only at the next Relayout.
void COlvoTabCtrl::SetMargins(int cx, int cy)
{
    m_cxMargin = cx;
    m_cyMargin = cy;
}

BOOL COlvoTabCtrl::GetItemRect(int nItem, LPRECT lpRect) const
{
    if (!IsValidItem(nItem) || lpRect == nullptr)
        return FALSE;
    CRect rect = m_tabs[static_cast<size_t>(nItem)]->rect;
    // A layout of several rows leaves top and bottom both 0 until OnPaint sets them, so equal
    // values mark a tab without a painted position.
    if (rect.top == rect.bottom)
    {
        // A tab of a row not painted: the band its row would take.
        if (nItem == m_nCurSel)
            rect.top = (m_nVisibleRows - 1) * m_nRowHeight;
        else
            rect.top = std::max(RowOfItem(nItem), 0) * m_nRowHeight;
        rect.bottom = rect.top + m_nRowHeight;
    }
    *lpRect = rect;
    return TRUE;
}

int COlvoTabCtrl::SetCurSel(int nItem)
{
    if (!IsValidItem(nItem))
        return -1;
    const int nOld = m_nCurSel;
    // The row now in front may be about to move behind, where the scroll bar takes part of the
    // width, so it is fitted to the narrower width first. BringSelectedRowToFront then stretches
    // whichever row ends up in front to the full width.
    if (IsScrollBarShown() && !m_rows.empty())
    {
        CRect client;
        GetClientRect(&client);
        JustifyRow(m_rows.front(), client.Width() - GetSystemMetrics(SM_CXVSCROLL));
    }
    m_nCurSel = nItem;
    BringSelectedRowToFront();
    Invalidate();
    return nOld;
}

int COlvoTabCtrl::InsertItem(int nItem, const TCITEM* pItem)
{
    if (nItem < 0 || pItem == nullptr)
        return -1;
    auto pTab = std::make_unique<TabEntry>();
    pTab->item = *pItem;
    // Without TCIF_IMAGE the caller's iImage means nothing; -1 makes TabImageWidth report no
    // image.
    if (!(pItem->mask & TCIF_IMAGE))
        pTab->item.iImage = -1;
    if ((pItem->mask & TCIF_TEXT) && pItem->pszText != nullptr)
        pTab->strText = pItem->pszText;
    // An index past the end appends: 9 with four tabs becomes 4, and 4 is what the caller gets
    // back.
    nItem = std::min(nItem, GetItemCount());
    m_tabs.insert(m_tabs.begin() + nItem, std::move(pTab));
    Relayout();
    return nItem;
}

BOOL COlvoTabCtrl::SetItem(int nItem, const TCITEM* pItem)
{
    if (!IsValidItem(nItem) || pItem == nullptr)
        return FALSE;
    TabEntry& tab = *m_tabs[static_cast<size_t>(nItem)];
    if (pItem->mask & TCIF_TEXT)
        tab.strText = pItem->pszText;
    if (pItem->mask & TCIF_IMAGE)
        tab.item.iImage = pItem->iImage;
    // Only the bits in dwStateMask change. With old state 0101, mask 0011 and new state 0010
    // (binary), 0100 is kept and 0010 added, giving 0110.
    if (pItem->mask & TCIF_STATE)
        tab.item.dwState = (tab.item.dwState & ~pItem->dwStateMask) | (pItem->dwState & pItem->dwStateMask);
    if (pItem->mask & TCIF_PARAM)
        tab.item.lParam = pItem->lParam;
    Relayout();
    Invalidate();
    return TRUE;
}

BOOL COlvoTabCtrl::GetItem(int nItem, TCITEM* pItem) const
{
    if (!IsValidItem(nItem) || pItem == nullptr)
        return FALSE;
    // The record as inserted, except that the inserter's text pointer is
    // never handed out: the text goes into the caller's buffer, if any.
    LPSTR pszBuffer = pItem->pszText;
    // The buffer, its size and the request for text are saved first, because the assignment below
    // overwrites the caller's whole structure, mask included.
    const int cchBuffer = pItem->cchTextMax;
    const bool bWantsText = (pItem->mask & TCIF_TEXT) != 0;
    const TabEntry& tab = *m_tabs[static_cast<size_t>(nItem)];
    *pItem = tab.item;
    pItem->pszText = nullptr;
    pItem->cchTextMax = 0;
    if (bWantsText && pszBuffer != nullptr && cchBuffer > 0)
    {
        CopyStringTruncated(pszBuffer, tab.strText, cchBuffer - 1);
        pItem->pszText = pszBuffer;
        pItem->cchTextMax = cchBuffer;
    }
    return TRUE;
}

CString COlvoTabCtrl::GetItemText(int nItem) const
{
    return IsValidItem(nItem) ? m_tabs[static_cast<size_t>(nItem)]->strText : CString();
}

CString COlvoTabCtrl::GetDisplayText(int nItem) const
{
    return IsValidItem(nItem) ? m_tabs[static_cast<size_t>(nItem)]->strDisplay : CString();
}

BOOL COlvoTabCtrl::SetItemText(int nItem, LPCSTR lpszText)
{
    if (!IsValidItem(nItem))
        return FALSE;
    m_tabs[static_cast<size_t>(nItem)]->strText = lpszText;
    Relayout();
    return TRUE;
}

BOOL COlvoTabCtrl::SetItemImage(int nItem, int nImage)
{
    if (!IsValidItem(nItem))
        return FALSE;
    m_tabs[static_cast<size_t>(nItem)]->item.iImage = nImage;
    Relayout();
    return TRUE;
}

BOOL COlvoTabCtrl::SetItemColor(int nItem, COLORREF cr)
{
    if (!IsValidItem(nItem))
        return FALSE;
    m_tabs[static_cast<size_t>(nItem)]->color = cr;
    return TRUE;
}

COLORREF COlvoTabCtrl::GetItemColor(int nItem) const
{
    return IsValidItem(nItem) ? m_tabs[static_cast<size_t>(nItem)]->color : kDefaultColor;
}

LPARAM COlvoTabCtrl::GetItemData(int nItem) const
{
    return IsValidItem(nItem) ? m_tabs[static_cast<size_t>(nItem)]->item.lParam : 0;
}

BOOL COlvoTabCtrl::DeleteItem(int nItem)
{
    if (!IsValidItem(nItem))
        return FALSE;
    m_tabs.erase(m_tabs.begin() + nItem);
    // Deleting the selected tab selects the one before it, or the new first tab if it was the
    // first; with no tabs left the index is -1.
    if (nItem == m_nCurSel)
    {
        m_nCurSel = nItem - 1;
        if (m_nCurSel < 0 && !m_tabs.empty())
            m_nCurSel = 0;
    }
    else if (nItem < m_nCurSel)
        --m_nCurSel; // the same tab stays selected, and the index in range
    Relayout();
    return TRUE;
}

BOOL COlvoTabCtrl::DeleteAllItems()
{
    m_tabs.clear();
    // Relayout returns early without a window or without width, so the rows are emptied here;
    // otherwise they would keep indices of tabs that are gone.
    m_rows.clear();
    m_nCurSel = 0;
    Relayout();
    Invalidate();
    return TRUE;
}

void COlvoTabCtrl::ScrollToRow(int nPos)
{
    // Relayout puts the scroll position back to 0 when it shows the bar and also when it hides it,
    // so the wanted position has to be set after it.
    Relayout();
    m_scrollBar.SetScrollPos(nPos);
    Invalidate();
}

void COlvoTabCtrl::ScrollToTop()
{
    ScrollToRow(0);
}

void COlvoTabCtrl::ScrollToBottom()
{
    Relayout();
    int nMin = 0;
    int nMax = 0;
    m_scrollBar.GetScrollRange(&nMin, &nMax);
    m_scrollBar.SetScrollPos(nMax);
    Invalidate();
}

void COlvoTabCtrl::SetFont(CFont* pFont)
{
    CWnd::SetFont(pFont, TRUE);
    // The tabs are measured in the font.
    Relayout();
}

// LayoutRows measures and OnPaint draws with this same font, which keeps the computed widths true
// for the painted text.
CFont* COlvoTabCtrl::GetFont() const
{
    if (CFont* pFont = CWnd::GetFont())
        return pFont;
    return static_cast<CFont*>(CGdiObject::FromHandle(GetStockObject(DEFAULT_GUI_FONT)));
}

int COlvoTabCtrl::HitTest(CPoint point) const
{
    for (int i = 0; i < GetItemCount(); ++i)
    {
        CRect rect;
        GetItemRect(i, &rect);
        if (rect.PtInRect(point))
            return i;
    }
    return -1;
}

// m_bRowArea mirrors the style bit for the layout. With the bit in both masks the row area ends up
// on, as dwAdd is looked at last. Nothing is laid out here; the next Relayout reads the flag.
BOOL COlvoTabCtrl::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    if (dwRemove & kRowAreaStyle)
        m_bRowArea = FALSE;
    if (dwAdd & kRowAreaStyle)
        m_bRowArea = TRUE;
    return CWnd::ModifyStyleEx(dwRemove, dwAdd, nFlags);
}

// Gives 0 for a missing list, an index out of range or a failed query. PaintTab draws an image
// only for a width above 0, so it relies on these checks before using m_pImageList.
int COlvoTabCtrl::TabImageWidth(const TabEntry& tab) const
{
    IMAGEINFO info{};
    if (m_pImageList == nullptr || tab.item.iImage < 0 || tab.item.iImage >= m_pImageList->GetImageCount() ||
        !m_pImageList->GetImageInfo(tab.item.iImage, &info))
        return 0;
    return info.rcImage.right - info.rcImage.left;
}

// Searched each time because BringSelectedRowToFront reorders the rows, so a row number is good
// only until the next reordering. -1 means the tab is in no row, as before the first layout.
int COlvoTabCtrl::RowOfItem(int nItem) const
{
    for (size_t r = 0; r < m_rows.size(); ++r)
        if (std::find(m_rows[r].begin(), m_rows[r].end(), nItem) != m_rows[r].end())
            return static_cast<int>(r);
    return -1;
}

bool COlvoTabCtrl::IsScrollBarShown() const
{
    return m_scrollBar.GetSafeHwnd() != nullptr && m_scrollBar.IsWindowVisible();
}

// Stretches or shrinks the tabs of a row in proportion so that together they fill cx exactly.
// Widths 50, 70 and 80 at cx 301 become 75, 105 and 121: the last tab takes whatever rounding
// leaves over, so no gap stays at the right. Top and bottom return to 0, which marks the tabs as
// not painted.
void COlvoTabCtrl::JustifyRow(std::vector<int>& row, int cx)
{
    int total = 0;
    for (int i : row)
        total += m_tabs[static_cast<size_t>(i)]->rect.Width();
    // Also keeps total from being a zero divisor below.
    if (row.empty() || total <= 0)
        return;
    int left = 0;
    for (size_t k = 0; k < row.size(); ++k)
    {
        CRect& rect = m_tabs[static_cast<size_t>(row[k])]->rect;
        const int width = k + 1 == row.size() ? cx - left : MulDiv(rect.Width(), cx, total);
        rect = CRect(left, 0, left + width, 0);
        left += width;
    }
}

// Fills rows from left to right, in tab order, starting a new row when a tab no longer fits. With
// cx 200 and widths 80, 70 and 90, the first two take 0 to 80 and 80 to 150; 50 pixels remain, so
// the third opens the next row at 0. This rebuilds m_rows in tab order, so the selected row must
// be brought to the front again afterwards.
void COlvoTabCtrl::LayoutRows(int cx)
{
    m_rows.clear();
    CClientDC dc(this);
    CFont* pOldFont = dc.SelectObject(GetFont());
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    // A font height of 13 with the default margin of 3 gives 13 + 6 + 2 = 21.
    m_nRowHeight = tm.tmHeight + 2 * m_cyMargin + 2;
    std::vector<int> row;
    int rest = cx;
    for (int i = 0; i < GetItemCount(); ++i)
    {
        TabEntry& tab = *m_tabs[static_cast<size_t>(i)];
        const int extra = TabImageWidth(tab) + 2 * m_cxMargin + 6;
        const int width = dc.GetTextExtent(tab.strText).cx + extra;
        // An earlier, narrower layout may have shortened the text, so each layout starts again
        // from the full one.
        tab.strDisplay = tab.strText;
        if (width <= rest)
        {
            tab.rect = CRect(cx - rest, 0, cx - rest + width, 0);
            row.push_back(i);
            rest -= width;
            continue;
        }
        tab.rect = CRect(0, 0, width, 0);
        if (!row.empty())
        {
            m_rows.push_back(std::move(row));
            // A moved-from vector has no guaranteed content; clear makes it empty for certain
            // before it is filled again.
            row.clear();
            rest = cx;
        }
        if (width <= cx)
        {
            row.push_back(i);
            rest = cx - width;
            continue;
        }
        // Alone wider than the window: the longest leading part that fits
        // with "...", or nothing when not one character does.
        CString shortened(AbbreviateText(&dc, tab.strText, cx, extra));
        if (dc.GetTextExtent(shortened).cx + extra > cx)
            shortened.Empty();
        tab.strDisplay = shortened;
        m_rows.push_back({i});
        rest = cx;
    }
    if (!row.empty())
        m_rows.push_back(std::move(row));
    // A single row keeps its natural widths and gets its vertical position at once. Several rows
    // are stretched to a common width, and OnPaint places them.
    if (m_rows.size() == 1)
    {
        for (int i : m_rows.front())
        {
            m_tabs[static_cast<size_t>(i)]->rect.top = 0;
            m_tabs[static_cast<size_t>(i)]->rect.bottom = m_nRowHeight;
        }
    }
    else
    {
        for (std::vector<int>& r : m_rows)
            JustifyRow(r, cx);
    }
    dc.SelectObject(pOldFont);
}

// Must run after anything that changes the size or number of tabs. Without a window or width it
// does nothing, so tabs inserted before creation are laid out by a later call, such as the one
// from OnSize.
void COlvoTabCtrl::Relayout()
{
    if (GetSafeHwnd() == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    const int cx = client.Width();
    if (cx <= 0)
        return;
    LayoutRows(cx);
    // The share is a percentage of the client height. At height 400 and share 25 the rows may take
    // 100 pixels; five rows of 21 need 105, so the bar appears and 100 / 21 = 4 rows stay visible.
    const int nAreaHeight = client.Height() * m_nRowAreaShare / 100;
    if (m_bRowArea && m_nRowHeight > 0 && GetRowCount() * m_nRowHeight > nAreaHeight)
    {
        m_nVisibleRows = std::max(1, nAreaHeight / m_nRowHeight);
        const int cxScroll = GetSystemMetrics(SM_CXVSCROLL);
        // Laid out a second time to leave room for the bar. The narrower width can produce more
        // rows, so the scroll range below has to use the new count.
        LayoutRows(cx - cxScroll);
        SCROLLINFO si{};
        si.cbSize = sizeof si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        si.nMin = 0;
        si.nMax = GetRowCount() - 1;
        si.nPage = static_cast<UINT>(m_nVisibleRows);
        si.nPos = 0;
        m_scrollBar.SetScrollInfo(&si);
        // The bar stands beside the back rows only. With four visible rows of 21 it starts at 3
        // and is 60 high, ending at 63, where the front row begins.
        m_scrollBar.MoveWindow(cx - cxScroll, 3, cxScroll, std::max(0, (m_nVisibleRows - 1) * m_nRowHeight - 3));
        m_scrollBar.ShowWindow(SW_SHOW);
        const CRect strip(0, 0, cx, PageTop());
        InvalidateRect(&strip);
    }
    else
    {
        m_scrollBar.ShowWindow(SW_HIDE);
        m_scrollBar.SetScrollPos(0);
        m_nVisibleRows = GetRowCount();
    }
    // Comes after the bar is shown or hidden, because it asks IsScrollBarShown whether the front
    // row needs stretching.
    BringSelectedRowToFront();
}

void COlvoTabCtrl::BringSelectedRowToFront()
{
    const int r = RowOfItem(m_nCurSel);
    if (r > 0)
        std::rotate(m_rows.begin(), m_rows.begin() + r, m_rows.begin() + r + 1);
    if (r >= 0 && IsScrollBarShown())
    {
        // The scroll bar does not reach down to the front row.
        CRect client;
        GetClientRect(&client);
        JustifyRow(m_rows.front(), client.Width());
    }
    Invalidate();
    UpdateWindow();
}

COlvoTabCtrl::ColorSet COlvoTabCtrl::ColorsOf(const TabEntry& tab) const
{
    // kDefaultColor has all bits set, which no RGB value has, so it cannot clash with a real
    // colour. The values in both returns follow the field order of ColorSet.
    if (tab.color == kDefaultColor)
        return {m_crFace, m_crLight, m_crHighlight, m_crShadow, m_crDarkShadow, m_crText};
    const COLORREF c = tab.color;
    return {c, c, GetPaleColor(c), GetDarkEdgeColor(c), GetDarkerEdgeColor(c), GetContrastColor(c)};
}

// Expects the tab font to be selected in dc already, since it takes the text height from there.
// The face is filled before the edges because the fill reaches under the inner right edge line.
// The edges leave the bottom open, so a tab can run into what lies below it.
void COlvoTabCtrl::PaintTab(CDC& dc, const TabEntry& tab, const CRect& r) const
{
    const ColorSet cs = ColorsOf(tab);
    const CRect face(r.left + 2, r.top + 2, r.right - 1, r.bottom - 1);
    if (face.left < face.right && face.top < face.bottom)
        dc.FillSolidRect(&face, cs.face);
    DrawTabLine(dc, cs.light, {{r.left, r.bottom}, {r.left, r.top + 3}, {r.left + 3, r.top}, {r.right - 1, r.top}});
    DrawTabLine(dc, cs.darkShadow, {{r.right - 1, r.top + 2}, {r.right - 1, r.bottom}});
    DrawTabLine(dc, cs.highlight,
                {{r.left + 1, r.bottom}, {r.left + 1, r.top + 3}, {r.left + 3, r.top + 1}, {r.right - 2, r.top + 1}});
    DrawTabLine(dc, cs.shadow, {{r.right - 2, r.top + 2}, {r.right - 2, r.bottom}});

    const int y = r.top + 2;
    // With an image the text area begins at the image's right edge: for a tab at 0, margin 3 and a
    // 16 pixel image, the image is at 5 and the text area starts at 21, or 24 when left-aligned.
    // Without an image, left-aligned text starts at 5.
    int xText = r.left;
    const int cxImage = TabImageWidth(tab);
    if (cxImage > 0)
    {
        const int xImage = r.left + 2 + m_cxMargin;
        m_pImageList->Draw(&dc, tab.item.iImage, CPoint(xImage, y + m_cyMargin / 2), ILD_TRANSPARENT);
        xText = xImage + cxImage;
    }
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    CRect text(xText, y + m_cyMargin, r.right, y + m_cyMargin + tm.tmHeight);
    // DT_NOPREFIX shows an ampersand in a tab's text as it is instead of underlining the next
    // character.
    UINT nFormat = DT_SINGLELINE | DT_NOPREFIX;
    if (GetStyle() & kLeftAlignStyle)
        text.left = cxImage > 0 ? xText + 3 : r.left + 5;
    else
        nFormat |= DT_CENTER;
    dc.SetTextColor(cs.text);
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(tab.strDisplay, &text, nFormat);
}

CRect COlvoTabCtrl::SelectedTabRect() const
{
    CRect rect;
    // With no tab selected the rectangle is empty, and invalidating it repaints nothing.
    if (!GetItemRect(m_nCurSel, &rect))
        rect.SetRectEmpty();
    return rect;
}

BOOL COlvoTabCtrl::OnEraseBkgnd(CDC*)
{
    return TRUE; // OnPaint covers every pixel
}

void COlvoTabCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CFont* pOldFont = dc.SelectObject(GetFont());
    const TabEntry* pSel = IsValidItem(m_nCurSel) ? m_tabs[static_cast<size_t>(m_nCurSel)].get() : nullptr;
    const ColorSet sel = pSel != nullptr ? ColorsOf(*pSel) : ColorSet{m_crFace,   m_crLight,      m_crHighlight,
                                                                      m_crShadow, m_crDarkShadow, m_crText};
    const int cy = m_nRowHeight;
    const int nPageTop = PageTop();

    // A single row is not stretched, so the background may show to the right of its tabs.
    if (m_nVisibleRows == 1)
        dc.FillSolidRect(0, 0, client.Width(), cy, m_crBackground);
    const bool bScroll = IsScrollBarShown();
    if (bScroll)
    {
        CRect bar;
        m_scrollBar.GetWindowRect(&bar);
        ScreenToClient(&bar);
        dc.FillSolidRect(bar.left, 0, bar.Width(), 3, m_crBackground);
        dc.FillSolidRect(bar.left, nPageTop - 6, bar.Width(), 6, sel.face);
    }
    CRect page(0, nPageTop, client.right, client.bottom);
    dc.FillSolidRect(&page, sel.face);
    dc.Draw3dRect(&page, sel.light, sel.darkShadow);
    page.DeflateRect(1, 1);
    dc.Draw3dRect(&page, sel.highlight, sel.shadow);

    // Back to front: the back rows from the top, each tab reaching down to
    // the page area so the rows in front paint over it.
    const int nRows = GetRowCount();
    const int nPos = bScroll ? m_scrollBar.GetScrollPos() : 0;
    for (int k = 0; k < m_nVisibleRows - 1; ++k)
    {
        // Turns band k, counted from the top, into a row index. With seven rows, four visible,
        // position 0 shows rows 6, 5 and 4, and position 3 shows rows 3, 2 and 1. Row 0 is left
        // out here because it is painted last, whatever the scroll position.
        const int r = nRows - 1 - nPos - k;
        if (r < 1 || r >= nRows)
            continue;
        for (int i : m_rows[static_cast<size_t>(r)])
        {
            TabEntry& tab = *m_tabs[static_cast<size_t>(i)];
            tab.rect.top = k * cy;
            tab.rect.bottom = nPageTop;
            PaintTab(dc, tab, tab.rect);
            // The tab was painted down to the page, but only its own band is stored, so a click on
            // the rows in front does not hit it. With height 21 and four visible rows, band 1 is
            // painted from 21 to 84 and stored as 21 to 42.
            tab.rect.bottom = tab.rect.top + cy;
        }
    }
    if (nRows > 0 && m_nVisibleRows > 0)
    {
        const std::vector<int>& front = m_rows.front();
        for (int i : front)
        {
            TabEntry& tab = *m_tabs[static_cast<size_t>(i)];
            // A lone visible row starts 2 pixels lower, which leaves room for the selected tab to
            // grow upwards.
            tab.rect.top = (m_nVisibleRows - 1) * cy + (m_nVisibleRows == 1 ? 2 : 0);
            tab.rect.bottom = nPageTop;
            PaintTab(dc, tab, tab.rect);
        }
        if (pSel != nullptr && RowOfItem(m_nCurSel) == 0)
        {
            // Larger, over its neighbours and the page area's edge.
            CRect rect = pSel->rect;
            // Works on a copy, so the stored rectangle keeps its normal size. The 3 pixels at the
            // bottom let the face cover both frame lines of the page, joining tab and page. The
            // last tab of the row does not grow to the right.
            rect.top -= 2;
            rect.bottom += 3;
            if (front.back() != m_nCurSel)
                rect.right += 2;
            PaintTab(dc, *pSel, rect);
        }
    }
    if (m_nVisibleRows > 1)
    {
        DrawTabLine(dc, sel.highlight, {{1, 3}, {1, nPageTop}});
        DrawTabLine(dc, sel.darkShadow, {{client.right - 1, 3}, {client.right - 1, nPageTop}});
    }
    if (pSel != nullptr && CWnd::GetFocus() == this)
    {
        CRect focus = pSel->rect;
        focus.DeflateRect(4, 2);
        dc.DrawFocusRect(&focus);
    }
    dc.SelectObject(pOldFont);
}

void COlvoTabCtrl::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    Relayout();
}

bool COlvoTabCtrl::InSplitterZone(CPoint point) const
{
    return m_bRowArea && point.y >= PageTop() && point.y < PageTop() + kSplitterZoneHeight;
}

// The lower limit is applied last and wins in a window too small for both. With row height 21 and
// client height 400, y stays between 67 and 379.
int COlvoTabCtrl::ClampSplitterY(int y) const
{
    CRect client;
    GetClientRect(&client);
    const int nLow = kSplitterMinRows * m_nRowHeight + kSplitterZoneHeight;
    return std::max(nLow, std::min(y, static_cast<int>(client.bottom) - m_nRowHeight));
}

void COlvoTabCtrl::ShowSplitterLine(int y)
{
    // OnLButtonUp computes the new share from this value, not from the point where the button was
    // released.
    m_nDragY = y;
    if (!m_pSplitterLine)
        m_pSplitterLine = std::make_unique<CDragOutline>("OlvoTabSplitterLine");
    CRect line;
    GetClientRect(&line);
    line.top = y;
    line.bottom = y + 2;
    ClientToScreen(&line);
    m_pSplitterLine->Show(line, 0);
}

void COlvoTabCtrl::OnLButtonDown(UINT, CPoint point)
{
    // The splitter is tested before the tabs. The capture keeps mouse moves coming when the
    // pointer leaves the window during the drag.
    m_bHover = InSplitterZone(point);
    if (m_bHover)
    {
        SetCapture();
        m_bDragging = TRUE;
        ShowSplitterLine(std::max(static_cast<int>(point.y), kSplitterMinRows * m_nRowHeight + kSplitterZoneHeight));
        return;
    }
    const int nHit = HitTest(point);
    if (nHit >= 0 && nHit != m_nCurSel)
    {
        SetCurSel(nHit);
        // The strip is brought up to date before the parent is told, as its handler may take a
        // while.
        UpdateWindow();
        Notify(TCN_SELCHANGE);
    }
}

void COlvoTabCtrl::OnMouseMove(UINT, CPoint point)
{
    if (m_bDragging)
        ShowSplitterLine(ClampSplitterY(point.y));
    else
    {
        const BOOL bWasHover = m_bHover;
        m_bHover = InSplitterZone(point);
        HCURSOR hSplitter = m_bHover ? OlvoLoadCursor(kSplitterCursor) : nullptr;
        // The arrow is set only on the move that leaves the zone, or when the splitter cursor
        // could not be loaded there; OnSetCursor keeps the cursor from being reset in between.
        if (hSplitter != nullptr)
            SetCursor(hSplitter);
        else if (bWasHover)
            SetCursor(LoadCursor(nullptr, IDC_ARROW));
    }
}

void COlvoTabCtrl::OnLButtonUp(UINT, CPoint)
{
    if (!m_bDragging)
        return;
    // Cleared before ReleaseCapture, which triggers OnCaptureChanged; with the flag still set,
    // that handler would treat the drag as cancelled.
    m_bDragging = FALSE;
    m_pSplitterLine.reset();
    ReleaseCapture();
    CRect client;
    GetClientRect(&client);
    if (client.Height() > 0)
        m_nRowAreaShare = m_nDragY * 100 / client.Height();
    const int nOldVisible = m_nVisibleRows;
    Relayout();
    if (m_nVisibleRows != nOldVisible)
    {
        Notify(kRowAreaChangedNotify);
        Invalidate();
    }
}

void COlvoTabCtrl::OnCaptureChanged(CWnd* pWnd)
{
    // A drag whose capture was taken away ends without a change.
    if (m_bDragging && pWnd != this)
    {
        m_bDragging = FALSE;
        m_pSplitterLine.reset();
    }
    CWnd::OnCaptureChanged(pWnd);
}

void COlvoTabCtrl::OnRButtonUp(UINT nFlags, CPoint point)
{
    Notify(NM_RCLICK);
    CWnd::OnRButtonUp(nFlags, point);
}

// The arrows stop at the first and last tab without wrapping round, and are not passed on even
// when nothing changes.
void COlvoTabCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    switch (nChar)
    {
    case VK_LEFT:
    case VK_UP:
        if (m_nCurSel > 0)
            SetCurSel(m_nCurSel - 1);
        return;
    case VK_RIGHT:
    case VK_DOWN:
        if (m_nCurSel + 1 < GetItemCount())
            SetCurSel(m_nCurSel + 1);
        return;
    default:
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
    }
}

BOOL COlvoTabCtrl::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // Over the splitter the mouse moves keep its cursor.
    if (pWnd == this && nHitTest == HTCLIENT && (m_bHover || m_bDragging))
        return TRUE;
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void COlvoTabCtrl::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (pScrollBar != &m_scrollBar)
    {
        CWnd::OnVScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    int nMin = 0;
    int nMax = 0;
    m_scrollBar.GetScrollRange(&nMin, &nMax);
    // The last position puts row 1 directly behind the front row: seven rows with four visible
    // give 6 - 4 + 1 = 3. The max keeps the limits in order, which std::clamp requires.
    const int nLast = std::max(nMin, nMax - m_nVisibleRows + 1);
    const int nOld = m_scrollBar.GetScrollPos();
    int nNew = nOld;
    switch (nSBCode)
    {
    case SB_LINEUP:
        nNew = nOld - 1;
        break;
    case SB_LINEDOWN:
        nNew = nOld + 1;
        break;
    case SB_PAGEUP:
        // A page is the number of visible back rows, because the front row does not scroll; it is
        // at least 1 so the position can still move.
        nNew = nOld - std::max(1, m_nVisibleRows - 1);
        break;
    case SB_PAGEDOWN:
        nNew = nOld + std::max(1, m_nVisibleRows - 1);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        nNew = static_cast<int>(nPos);
        break;
    case SB_TOP:
        nNew = nMin;
        break;
    case SB_BOTTOM:
        nNew = nLast;
        break;
    default:
        return;
    }
    nNew = std::clamp(nNew, nMin, nLast);
    if (nNew == nOld)
        return;
    m_scrollBar.SetScrollPos(nNew);
    CRect band;
    GetClientRect(&band);
    CRect bar;
    m_scrollBar.GetWindowRect(&bar);
    ScreenToClient(&bar);
    // Only the part left of the bar is repainted, and no layout is needed: OnPaint picks the rows
    // from the new scroll position.
    band.right = bar.left;
    band.bottom = PageTop();
    InvalidateRect(&band);
}

void COlvoTabCtrl::OnSetFocus(CWnd* pOldWnd)
{
    CWnd::OnSetFocus(pOldWnd);
    const CRect rect = SelectedTabRect();
    InvalidateRect(&rect);
}

void COlvoTabCtrl::OnKillFocus(CWnd* pNewWnd)
{
    CWnd::OnKillFocus(pNewWnd);
    const CRect rect = SelectedTabRect();
    InvalidateRect(&rect);
}

void COlvoTabCtrl::Notify(UINT nCode)
{
    CWnd* pParent = GetParent();
    if (pParent == nullptr)
        return;
    // The header lives on the stack. SendMessage returns only after the parent has handled it, so
    // the pointer is good for that call alone.
    NMHDR hdr{this, static_cast<UINT_PTR>(GetDlgCtrlID()), nCode};
    pParent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&hdr));
}
