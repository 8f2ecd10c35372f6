/*
 * Keeps the list of page tabs, draws them as overlapping trapezoids and turns mouse actions into
 * selecting, scrolling, moving and copying. Rectangles are worked out on demand: m_bStale marks
 * them as out of date, and RecalcTabRects places them around m_nFirst, the leftmost shown tab.
 * While m_bChanged is set, scrolling to the selection waits until OnPaint has measured the strip.
 * A drag runs from OnLButtonDown through OnMouseMove to OnLButtonUp or OnCaptureChanged, with its
 * state in g_drag, which all strips share. Results go to the parent control through Notify.
 */
#include "ui/pages/PageTabStrip.h"

#include "framework/core/CodePage.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/Cursor.h"
#include "framework/win/Keys.h"
#include "framework/win/PaintDc.h"
#include "framework/win/SystemMetrics.h"
#include "resources/Tamble/Tamble.h"
#include "ui/pages/PageTabControl.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace
{

// Neighbouring tabs share these 8 pixels, the width of a slanted side. HitTest trims half of it
// from each side, so the two must change together.
constexpr int kOverlap = 8;
// Covers both slanted sides (16) and leaves 8 pixels free at each end of the text.
constexpr int kTextMargin = 32;

// One drag at a time, under the capture.
struct DragState
{
    // The strip that owns the press or drag, null when there is none; handlers compare it with
    // themselves before using the rest.
    CPageTabStrip* pStrip = nullptr;
    int nPressed = -1;
    CPoint ptPress;
    bool bDragging = false;
    // Insertion place: -1 for none, a tab's index for the place before it, the tab count for the
    // place after the last.
    int nDrop = -1;
    CWnd* pFocusBefore = nullptr;
    HCURSOR hCursor = nullptr;
};
DragState g_drag;

// The drop mark stands over the strip as a window of its own, filled with
// the hatch, so nothing is drawn inverted on the screen.
class CDropMark : public CWnd
{
public:
    void OnPaint() override
    {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        CBrush brush;
        HBITMAP hBitmap = TambleResources().LoadBitmap(MAKEINTRESOURCE(487));
        CBitmap bitmap;
        if (hBitmap != nullptr && bitmap.Attach(hBitmap) && brush.CreatePatternBrush(&bitmap))
            dc.FillRect(&rc, &brush);
        else
            dc.FillSolidRect(&rc, GetSysColor(COLOR_BTNSHADOW));
    }
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};

CSize TextExtent(CDC& dc, const CString& text)
{
    return dc.GetTextExtent(text);
}

} // namespace

CPageTabStrip::CPageTabStrip() = default;

CPageTabStrip::~CPageTabStrip()
{
    // The drag state outlives the strips and must not keep a pointer to a dead one.
    if (g_drag.pStrip == this)
        g_drag = DragState();
}

CString CPageTabStrip::GetTabText(int nTab) const
{
    return nTab >= 0 && nTab < GetTabCount() ? m_tabs[nTab].text : CString();
}

int CPageTabStrip::AddTab(LPCSTR lpszText)
{
    return AddTabColored(lpszText, GetSysColor(COLOR_BTNTEXT));
}

int CPageTabStrip::AddTabColored(LPCSTR lpszText, COLORREF colour)
{
    InsertTabColored(GetTabCount(), lpszText, colour);
    return GetTabCount() - 1;
}

void CPageTabStrip::InsertTab(int nTab, LPCSTR lpszText)
{
    InsertTabColored(nTab, lpszText, GetSysColor(COLOR_BTNTEXT));
}

void CPageTabStrip::InsertTabColored(int nTab, LPCSTR lpszText, COLORREF colour)
{
    // Positions out of range are pulled to the nearest end, not refused as in the setters.
    nTab = std::clamp(nTab, 0, GetTabCount());
    Tab tab;
    tab.text = lpszText != nullptr ? lpszText : "";
    tab.colour = colour;
    m_tabs.insert(m_tabs.begin() + nTab, std::move(tab));
    Changed();
}

void CPageTabStrip::SetTabText(int nTab, LPCSTR lpszText)
{
    if (nTab < 0 || nTab >= GetTabCount())
        return;
    m_tabs[nTab].text = lpszText != nullptr ? lpszText : "";
    Changed();
}

// Widths depend on the text alone, so a new colour needs no new layout; the caller must invalidate
// to show it.
void CPageTabStrip::SetTabColor(int nTab, COLORREF colour)
{
    if (nTab >= 0 && nTab < GetTabCount())
        m_tabs[nTab].colour = colour;
}

COLORREF CPageTabStrip::GetTabColor(int nTab) const
{
    return nTab >= 0 && nTab < GetTabCount() ? m_tabs[nTab].colour : 0;
}

void CPageTabStrip::SetTabData(int nTab, void* pData)
{
    if (nTab < 0 || nTab >= GetTabCount())
        return;
    m_tabs[nTab].pData = pData;
    Changed();
}

void* CPageTabStrip::GetTabData(int nTab) const
{
    return nTab >= 0 && nTab < GetTabCount() ? m_tabs[nTab].pData : nullptr;
}

void CPageTabStrip::DeleteTab(int nTab)
{
    if (nTab < 0 || nTab >= GetTabCount())
        return;
    m_tabs.erase(m_tabs.begin() + nTab);
    // With tab 3 selected, deleting tab 1 makes the selection 2, which is the same page. Deleting
    // the selected tab passes the selection to the one after it, or to the new last one. An empty
    // list leaves both indexes at 0.
    if (nTab < m_nCurrent)
        --m_nCurrent;
    const int nLast = std::max(GetTabCount() - 1, 0);
    m_nCurrent = std::min(m_nCurrent, nLast);
    m_nFirst = std::min(m_nFirst, nLast);
    Changed();
}

void CPageTabStrip::DeleteAllTabs()
{
    while (!m_tabs.empty())
        DeleteTab(0);
    m_nCurrent = m_nFirst = m_nLastShown = m_nLastFirst = 0;
    Changed();
}

void CPageTabStrip::SwapTabs(int nTab1, int nTab2)
{
    if (nTab1 < 0 || nTab2 < 0 || nTab1 >= GetTabCount() || nTab2 >= GetTabCount())
        return;
    std::swap(m_tabs[nTab1], m_tabs[nTab2]);
    if (m_nCurrent == nTab1)
        m_nCurrent = nTab2;
    else if (m_nCurrent == nTab2)
        m_nCurrent = nTab1;
    Changed();
}

// The place is a gap counted before the tab is taken out. Of five tabs, moving 1 to place 4 swaps
// 1 with 2 and 2 with 3 and ends at index 3; moving 3 to place 1 ends at 1. Place nFrom + 1 is the
// tab's own right side and leaves the order as it is. Swapping neighbours keeps the order of the
// rest.
void CPageTabStrip::MoveTab(int nFrom, int nPlace)
{
    if (nFrom == nPlace || nFrom < 0 || nFrom >= GetTabCount() || nPlace < 0 || nPlace > GetTabCount())
        return;
    const bool bCurrent = m_nCurrent == nFrom;
    int nAt = nFrom;
    if (nPlace < nFrom)
    {
        for (; nAt > nPlace; --nAt)
            SwapTabs(nAt, nAt - 1);
    }
    else
    {
        for (; nAt < nPlace - 1; ++nAt)
            SwapTabs(nAt, nAt + 1);
    }
    if (bCurrent)
        m_nCurrent = nAt;
    Changed();
}

void CPageTabStrip::CopyTab(int nFrom, int nTo)
{
    if (nFrom < 0 || nFrom >= GetTabCount())
        return;
    nTo = std::clamp(nTo, 0, GetTabCount());
    InsertTab(nTo, MakeUniqueTabText(m_tabs[nFrom].text));
    // The insertion leaves the selection index alone, so the copy is selected here.
    m_nCurrent = nTo;
}

CString CPageTabStrip::MakeUniqueTabText(LPCSTR lpszText) const
{
    const CString text = lpszText != nullptr ? lpszText : "";
    // A suffix is added even if the plain text is free: "Page" gives "Page(1)", or "Page(2)" once
    // that is taken. Each n makes a different name, so the search ends.
    for (int n = 1;; ++n)
    {
        char suffix[16];
        const int nSuffix = std::snprintf(suffix, sizeof suffix, "(%d)", n);
        // The copy must still fit a page name: the text gives way before
        // "(n)", a whole double-byte character at a time.
        int nKeep = 0;
        for (int i = 0; i < text.GetLength();)
        {
            const int nChar = IsDBCSLeadByte(static_cast<BYTE>(text[i])) && i + 1 < text.GetLength() ? 2 : 1;
            if (i + nChar + nSuffix > kMaxTabText)
                break;
            i += nChar;
            nKeep = i;
        }
        CString candidate = text.Left(nKeep);
        candidate += suffix;
        bool bTaken = false;
        for (const Tab& tab : m_tabs)
            bTaken = bTaken || tab.text == candidate;
        if (!bTaken)
            return candidate;
    }
}

void CPageTabStrip::SetCurSel(int nTab)
{
    m_nCurrent = nTab;
    // While a change is pending, m_nLastShown describes the old tabs, so only the selection is
    // stored; OnPaint calls again once it has measured.
    if (m_bChanged)
        return;
    // With tabs 2 to 5 shown, selecting 7 moves the first tab from 2 to 4. Repainting is left to
    // the caller.
    const int nOldFirst = m_nFirst;
    if (nTab < m_nFirst)
        m_nFirst = nTab;
    else if (nTab > m_nLastShown)
        m_nFirst += nTab - m_nLastShown;
    m_nFirst = std::max(0, std::min(m_nFirst, GetTabCount() - 1));
    if (m_nFirst != nOldFirst)
        m_bStale = TRUE;
}

CRect CPageTabStrip::GetTabRect(int nTab)
{
    if (m_bStale)
        RecalcTabRects();
    return nTab >= 0 && nTab < GetTabCount() ? m_tabs[nTab].rect : CRect();
}

int CPageTabStrip::HitTest(CPoint point)
{
    for (int i = std::max(m_nFirst, 0); i < GetTabCount(); ++i)
    {
        CRect rc = GetTabRect(i);
        // Trimming 4 pixels from each side splits the overlap down the middle. Tabs at 0 to 80 and
        // 72 to 152 get the zones 4 to 76 and 76 to 148, so x = 75 hits the first and 76 the
        // second.
        rc.DeflateRect(4, 0);
        if (rc.PtInRect(point))
            return i;
    }
    return -1;
}

// Puts m_nFirst at the left edge, later tabs to its right and earlier ones to its left. With
// widths of 80 and m_nFirst = 1, tab 1 gets 0 to 80, tab 2 gets 72 to 152 and tab 0 gets -72 to 8.
// Without a window nothing can be measured and m_bStale stays set.
void CPageTabStrip::RecalcTabRects()
{
    if (GetSafeHwnd() == nullptr)
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    rcClient.OffsetRect(0, -1);
    CClientDC dc(this);
    // OnPaint must use the same font, or the texts would not fit their tabs.
    CGdiObject* pOldFont = dc.SelectStockObject(DEFAULT_GUI_FONT);
    auto width = [&](int i) { return TextExtent(dc, m_tabs[i].text).cx + kTextMargin; };
    int x = rcClient.left;
    for (int i = std::max(m_nFirst, 0); i < GetTabCount(); ++i)
    {
        m_tabs[i].rect = CRect(x, rcClient.top, x + width(i), rcClient.bottom);
        x = m_tabs[i].rect.right - kOverlap;
    }
    x = rcClient.left;
    for (int i = std::min(m_nFirst, GetTabCount()) - 1; i >= 0; --i)
    {
        const int right = x + kOverlap;
        m_tabs[i].rect = CRect(right - width(i), rcClient.top, right, rcClient.bottom);
        x = m_tabs[i].rect.left;
    }
    dc.SelectObject(pOldFont);
    m_bStale = FALSE;
}

// Counts back from the last tab to find the first tab from which the end is in view. At width 200
// with five tabs of 80, each takes 72, leaving 128, 56 and then -16 at tab 2, so the answer is 3.
// The answer -1 means that the tabs all fit; ScrollToEnd reads it as 0.
int CPageTabStrip::CalcLastFirst(int nWidth)
{
    const int n = GetTabCount();
    if (n <= 1)
        return 0;
    for (int i = n - 1; i >= 0; --i)
    {
        nWidth -= GetTabRect(i).Width() - kOverlap;
        // A last tab wider than the window alone still leaves it first.
        if (nWidth <= 0)
            return std::min(i + 1, n - 1);
    }
    return -1;
}

void CPageTabStrip::ScrollToFirst()
{
    m_nFirst = 0;
    m_bStale = TRUE;
    // The scroll methods paint before they notify, because OnPaint sets m_nLastShown and the
    // control refreshes its buttons once the parent has answered.
    Invalidate(TRUE);
    UpdateWindow();
    Notify(PTN_SCROLLFIRST, -1, 0, 0, 0);
}

void CPageTabStrip::ScrollLeft()
{
    if (m_nFirst > 0)
    {
        --m_nFirst;
        m_bStale = TRUE;
    }
    Invalidate(TRUE);
    UpdateWindow();
    Notify(PTN_SCROLLLEFT, -1, 0, 0, 0);
}

void CPageTabStrip::ScrollRight()
{
    // The limit is the last tab, not m_nLastFirst, so scrolling can go on until a single tab is
    // left. At the limit the parent is still notified.
    if (m_nFirst < GetTabCount() - 1)
    {
        ++m_nFirst;
        m_bStale = TRUE;
    }
    Invalidate(TRUE);
    UpdateWindow();
    Notify(PTN_SCROLLRIGHT, -1, 0, 0, 0);
}

void CPageTabStrip::ScrollToEnd()
{
    m_nFirst = std::max(m_nLastFirst, 0);
    m_bStale = TRUE;
    Invalidate(TRUE);
    UpdateWindow();
    Notify(PTN_SCROLLEND, -1, 0, 0, 0);
}

LRESULT CPageTabStrip::Notify(UINT nCode, int nTab, int x, int y, int nPlace)
{
    auto* pControl = dynamic_cast<CPageTabControl*>(GetParent());
    return pControl != nullptr ? pControl->Notify(nCode, nTab, x, y, nPlace) : 0;
}

void CPageTabStrip::NotifyPoint(UINT nCode, CPoint point)
{
    // The hit test needs client coordinates, so it comes before the conversion in place.
    const int nTab = HitTest(point);
    ClientToScreen(&point);
    Notify(nCode, nTab, point.x, point.y, 0);
}

// ---- Painting -------------------------------------------------------------

BOOL CPageTabStrip::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
    return TRUE;
}

// Relies on the caller for the fill brush, font and background mode, and on up-to-date rectangles.
// The shape is wide at the top and narrow at the bottom, as if hanging from the page above.
void CPageTabStrip::DrawTab(CDC* pDC, int nTab, bool bSelected)
{
    const CRect rc = m_tabs[nTab].rect;
    const int bottom = rc.bottom - 1;
    const POINT points[4] = {
        {rc.left, rc.top}, {rc.right, rc.top}, {rc.right - kOverlap, bottom}, {rc.left + kOverlap, bottom}};
    // The polygon is filled without an outline; the sides and bottom are then drawn in two colours
    // and the top stays open.
    CGdiObject* pOldPen = pDC->SelectStockObject(NULL_PEN);
    pDC->Polygon(points, 4);
    pDC->SelectObject(pOldPen);
    CPen shadow(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    CPen highlight(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    CPen* pOld = pDC->SelectObject(&shadow);
    pDC->MoveTo(rc.right, rc.top);
    pDC->LineTo(rc.right - kOverlap, bottom);
    pDC->LineTo(rc.left + kOverlap, bottom);
    pDC->SelectObject(&highlight);
    pDC->MoveTo(rc.left + kOverlap, bottom);
    pDC->LineTo(rc.left, rc.top);
    pDC->SelectObject(pOld);

    CWnd* pControl = GetParent();
    COLORREF text = m_tabs[nTab].colour;
    if (pControl != nullptr && !pControl->IsWindowEnabled())
        text = GetSysColor(COLOR_BTNSHADOW);
    else if (bSelected)
        text = GetSysColor(COLOR_BTNTEXT);
    pDC->SetTextColor(text);
    CRect rcText = rc;
    rcText.OffsetRect(0, 2);
    const CString& str = m_tabs[nTab].text;
    pDC->DrawText(str.GetString(), str.GetLength(), &rcText, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (bSelected)
    {
        // A second pass one pixel to the right makes the text look bold without needing a wider
        // tab.
        rcText.OffsetRect(1, 0);
        pDC->DrawText(str.GetString(), str.GetLength(), &rcText, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
}

void CPageTabStrip::OnPaint()
{
    CPaintDC dc(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    const int n = GetTabCount();
    if (n == 0)
    {
        dc.FillSolidRect(rcClient.left, rcClient.top, rcClient.Width(), 1, shadow);
        return;
    }
    dc.IntersectClipRect(&rcClient);
    dc.SetBkMode(TRANSPARENT);
    CGdiObject* pOldFont = dc.SelectStockObject(DEFAULT_GUI_FONT);
    CGdiObject* pOldPen = dc.SelectStockObject(BLACK_PEN);
    CBrush faceBrush(face);
    CBrush* pOldBrush = dc.SelectObject(&faceBrush);
    RecalcTabRects();
    m_nFirst = std::clamp(m_nFirst, 0, n - 1);
    // Zero unless the clamp moved m_nFirst after the layout; shifting the origin keeps the first
    // tab at the left edge even then.
    const int origin = m_tabs[m_nFirst].rect.left;
    dc.SetWindowOrg(origin, 0);

    m_nLastShown = m_nFirst;
    for (int i = m_nFirst; i < n; ++i)
        if (m_tabs[i].rect.right - origin <= rcClient.right)
            m_nLastShown = i;

    // Going from right to left lets each tab cover the slant of its right neighbour. The start is
    // one past the last whole tab, which may show in part, and tabs before m_nFirst are included
    // because the nearest one reaches 8 pixels into view.
    for (int i = std::min(m_nLastShown + 1, n - 1); i >= 0; --i)
        if (i != m_nCurrent)
            DrawTab(&dc, i, false);
    // Drawn before the selected tab, which paints over its own stretch of the line and so opens to
    // the page above.
    dc.FillSolidRect(origin, 0, rcClient.Width(), 1, shadow);

    const bool bEnabled = GetParent() == nullptr || GetParent()->IsWindowEnabled();
    COLORREF selected = m_selectedColor == static_cast<COLORREF>(-1) ? GetSysColor(COLOR_WINDOW) : m_selectedColor;
    if (!bEnabled)
        selected = face;
    if (m_nCurrent >= 0 && m_nCurrent < n)
    {
        CBrush selectedBrush(selected);
        dc.SelectObject(&selectedBrush);
        DrawTab(&dc, m_nCurrent, true);
        // A brush must not be destroyed while selected, so this one is swapped out before its
        // scope ends.
        dc.SelectObject(&faceBrush);
    }

    if (m_nLastShown != n - 1)
    {
        // Covers the cut-off tab past the last whole one, then ends the strip with a ragged line:
        // rows 0 to 2 in the last column, rows 3 to 5 in the one before it, and so on.
        const int nNext = m_nLastShown + 1;
        const int left = m_tabs[m_nLastShown].rect.right + 1;
        dc.FillSolidRect(left, 1, origin + rcClient.right - left, rcClient.Height() - 1,
                         nNext == m_nCurrent ? selected : face);
        dc.SetWindowOrg(0, 0);
        for (int y = 0; y < rcClient.bottom; ++y)
            dc.SetPixel(rcClient.right - ((y / 3) % 2 == 0 ? 1 : 2), y, shadow);
    }
    dc.SetWindowOrg(0, 0);
    dc.SelectObject(pOldBrush);
    dc.SelectObject(pOldPen);
    dc.SelectObject(pOldFont);

    if (m_bChanged)
    {
        // Cleared first, or SetCurSel would return early. m_nLastShown is fresh now, so the
        // selection can be scrolled into view; if that moves m_nFirst, a second paint follows with
        // the flag already clear.
        m_bChanged = 0;
        m_nLastFirst = CalcLastFirst(rcClient.Width());
        const int nFirst = m_nFirst;
        SetCurSel(m_nCurrent);
        if (m_nFirst != nFirst)
            Invalidate(TRUE);
        UpdateControlButtons();
    }
}

void CPageTabStrip::UpdateControlButtons()
{
    if (auto* pControl = dynamic_cast<CPageTabControl*>(GetParent()))
        pControl->UpdateButtons();
}

void CPageTabStrip::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    m_bStale = TRUE;
    m_nLastFirst = CalcLastFirst(cx);
    UpdateControlButtons();
}

// ---- Mouse and keys ---------------------------------------------------------

bool CPageTabStrip::IsDragging()
{
    return g_drag.bDragging;
}

int CPageTabStrip::GetDropIndex()
{
    return g_drag.bDragging ? g_drag.nDrop : -1;
}

CWnd* CPageTabStrip::GetDropMark() const
{
    return m_pMark != nullptr && m_pMark->IsWindowVisible() ? m_pMark.get() : nullptr;
}

void CPageTabStrip::OnLButtonDown(UINT, CPoint point)
{
    const int nTab = HitTest(point);
    if (nTab < 0)
        return;
    g_drag = DragState();
    g_drag.pStrip = this;
    g_drag.nPressed = nTab;
    g_drag.ptPress = point;
    // Read before SetFocus takes the focus, which the strip needs to hear Ctrl during a drag.
    g_drag.pFocusBefore = GetFocus();
    SetCapture();
    SetFocus();
}

CRect CPageTabStrip::DropMarkRect(int nDrop)
{
    const int n = GetTabCount();
    if (nDrop < 0 || n == 0)
        return CRect();
    // The mark stands inside the overlap: a tab starting at 72 gives 75 to 78. If the last tab
    // ends at 152, the place after it gives 148 to 151. Place 0 stays at its tab's left edge.
    CRect rc = nDrop < n ? GetTabRect(nDrop) : GetTabRect(n - 1);
    const int x = nDrop < n ? rc.left : rc.right - 7;
    CRect mark(x, rc.top, x + 3, rc.bottom);
    if (nDrop != 0)
        mark.OffsetRect(3, 0);
    return mark;
}

void CPageTabStrip::ShowDropMark(int nDrop)
{
    if (m_pMark == nullptr)
    {
        m_pMark = std::make_unique<CDropMark>();
        if (!m_pMark->CreateEx(0, nullptr, nullptr, WS_CHILD, CRect(0, 0, 0, 0), this, 0))
        {
            m_pMark.reset();
            return;
        }
    }
    if (nDrop < 0)
    {
        m_pMark->ShowWindow(SW_HIDE);
        return;
    }
    const CRect rcMark = DropMarkRect(nDrop);
    m_pMark->MoveWindow(&rcMark);
    m_pMark->ShowWindow(SW_SHOWNA);
    m_pMark->Invalidate();
}

void CPageTabStrip::OnMouseMove(UINT nFlags, CPoint point)
{
    if (GetCapture() != this || g_drag.pStrip != this)
        return;
    if (!g_drag.bDragging)
    {
        if (!m_bDragEnabled)
            return;
        // Movement past the system threshold on either axis starts the drag; until then the press
        // can still become a click.
        if (std::abs(point.x - g_drag.ptPress.x) <= GetSystemMetrics(SM_CXDRAG) &&
            std::abs(point.y - g_drag.ptPress.y) <= GetSystemMetrics(SM_CYDRAG))
            return;
        if (g_drag.nPressed >= GetTabCount())
            return;
        m_tabs[g_drag.nPressed].colour = GetSysColor(COLOR_BTNSHADOW);
        Invalidate(FALSE);
        UpdateWindow();
        g_drag.bDragging = true;
        g_drag.nDrop = -1;
        if (m_hMove == nullptr)
        {
            m_hMove = TambleResources().LoadCursor(MAKEINTRESOURCE(486));
            m_hCopy = TambleResources().LoadCursor(MAKEINTRESOURCE(2001));
            m_hNoDrop = LoadCursor(nullptr, IDC_NO);
        }
    }
    int nDrop = HitTest(point);
    const int n = GetTabCount();
    if (nDrop < 0 && n > 0)
    {
        const CRect last = GetTabRect(n - 1);
        // HitTest stops 4 pixels short of the last tab's end, so with that end at 152 the pixels
        // 148 to 155 mean the place after the last tab.
        if (point.x >= last.right - 7 && point.x <= last.right + 3 && point.y >= last.top && point.y < last.bottom)
            nDrop = n;
    }
    // An unchanged place needs no new mark; pressing or releasing Ctrl without moving is left to
    // the key handlers.
    if (nDrop == g_drag.nDrop)
        return;
    g_drag.nDrop = nDrop;
    if (nDrop < 0)
        g_drag.hCursor = m_hNoDrop;
    else
        g_drag.hCursor = (nFlags & MK_CONTROL) != 0 ? m_hCopy : m_hMove;
    ::SetCursor(g_drag.hCursor);
    ShowDropMark(nDrop);
}

void CPageTabStrip::OnKeyDown(UINT nChar, UINT, UINT nFlags)
{
    // A held key repeats with the previous-state bit set.
    if (nChar != VK_CONTROL || !g_drag.bDragging || g_drag.pStrip != this || (nFlags & 0x4000) != 0)
        return;
    // The key changes just the cursor; OnLButtonUp reads Ctrl from its own flags to choose between
    // copy and move.
    if (g_drag.hCursor != m_hNoDrop)
        ::SetCursor(g_drag.hCursor = m_hCopy);
}

void CPageTabStrip::OnKeyUp(UINT nChar, UINT, UINT)
{
    if (nChar != VK_CONTROL || !g_drag.bDragging || g_drag.pStrip != this)
        return;
    if (g_drag.hCursor != m_hNoDrop)
        ::SetCursor(g_drag.hCursor = m_hMove);
}

void CPageTabStrip::EndDrag()
{
    // The shared state is emptied first, so messages caused by hiding the mark see no drag; the
    // copy tells which tab to recolour.
    const DragState drag = std::exchange(g_drag, DragState());
    if (drag.nPressed >= 0 && drag.nPressed < GetTabCount())
        m_tabs[drag.nPressed].colour = GetSysColor(COLOR_BTNTEXT);
    ShowDropMark(-1);
}

void CPageTabStrip::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (GetCapture() != this || g_drag.pStrip != this)
        return;
    const DragState drag = g_drag;
    // Releasing the capture would end the drag: the state is taken first.
    g_drag.pStrip = nullptr;
    ReleaseCapture();
    if (drag.pFocusBefore != nullptr && ::IsWindow(drag.pFocusBefore))
        drag.pFocusBefore->SetFocus();
    // Put back for EndDrag, which finds the dimmed tab through g_drag and then clears it.
    g_drag = drag;
    if (drag.bDragging)
    {
        EndDrag();
        // A drop on the pressed tab itself does nothing. Otherwise the strip changes its own list
        // first and then reports, with both numbers as they were before the change.
        if (drag.nDrop != -1 && drag.nDrop != drag.nPressed)
        {
            if ((nFlags & MK_CONTROL) != 0)
            {
                CopyTab(drag.nPressed, drag.nDrop);
                Notify(PTN_COPY, drag.nPressed, 0, 0, drag.nDrop);
            }
            else
            {
                MoveTab(drag.nPressed, drag.nDrop);
                Notify(PTN_MOVE, drag.nPressed, 0, 0, drag.nDrop);
            }
        }
        if (GetSafeHwnd() != nullptr)
        {
            Invalidate(TRUE);
            UpdateWindow();
        }
        return;
    }
    g_drag = DragState();
    const int nTab = HitTest(point);
    // A click must start and end on the same tab, and one on the selected tab is not reported.
    if (nTab != drag.nPressed || nTab == m_nCurrent)
        return;
    m_nCurrent = nTab;
    CRect rcClient;
    GetClientRect(&rcClient);
    for (int nFirst = -1; GetTabRect(nTab).left < rcClient.left && nFirst != m_nFirst;)
    {
        nFirst = m_nFirst;
        ScrollLeft();
    }
    // Scrolls until the tab is whole or the end is in view, notifying the parent at each step.
    // Remembering m_nFirst ends the loop if a step no longer moves it.
    for (int nFirst = -1; GetTabRect(nTab).right > rcClient.right && m_nFirst < m_nLastFirst && nFirst != m_nFirst;)
    {
        nFirst = m_nFirst;
        ScrollRight();
    }
    Invalidate(TRUE);
    UpdateWindow();
    Notify(PTN_CLICK, nTab, 0, 0, 0);
}

void CPageTabStrip::OnCaptureChanged(CWnd* pWnd)
{
    // The capture taken away mid-drag ends the drag without a drop.
    if (g_drag.pStrip == this && pWnd != this)
    {
        // Read before EndDrag clears it; a press without a drag has changed nothing on the screen.
        const bool bDragging = g_drag.bDragging;
        EndDrag();
        if (bDragging)
            Invalidate(TRUE);
    }
    CWnd::OnCaptureChanged(pWnd);
}

void CPageTabStrip::OnDestroy()
{
    if (g_drag.pStrip == this)
        g_drag = DragState();
    // The mark is a child of this window and goes before it; ShowDropMark makes a new one when
    // needed.
    if (m_pMark != nullptr && m_pMark->GetSafeHwnd() != nullptr)
        m_pMark->DestroyWindow();
    m_pMark.reset();
    CWnd::OnDestroy();
}

void CPageTabStrip::OnLButtonDblClk(UINT, CPoint point)
{
    // No capture is taken here, so OnLButtonUp ignores the release that follows.
    NotifyPoint(PTN_DBLCLK, point);
}

void CPageTabStrip::OnRButtonDown(UINT, CPoint point)
{
    // The selection stays as it is; the parent learns which tab lies under the pointer.
    NotifyPoint(PTN_RDOWN, point);
}

void CPageTabStrip::OnRButtonUp(UINT, CPoint point)
{
    NotifyPoint(PTN_RUP, point);
}

void CPageTabStrip::OnRButtonDblClk(UINT, CPoint point)
{
    NotifyPoint(PTN_RDBLCLK, point);
}
