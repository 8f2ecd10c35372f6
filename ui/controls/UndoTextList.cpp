/*
 * Runs a popup in which the user selects an unbroken run of lines from the top and confirms its
 * length. Mouse messages over the lines are passed from the list to the popup, where Track turns a
 * point into a last selected line and a top line, and Select applies both and rewrites the
 * caption. The arrow keys go to Select directly, and both button release and Enter end in Confirm.
 * FitToItems has to come before UpdateCaption, whose layout uses the measured line height, and
 * UpdateCaption stores the format that Select loads.
 */
#include "ui/controls/UndoTextList.h"

#include "foundation/records/SmallUtil.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/DcSelection.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/Keys.h"
#include "framework/win/PaintDc.h"
#include "framework/win/SystemMetrics.h"

#include <QAbstractScrollArea>

#include <algorithm>

IMPLEMENT_DYNAMIC(CUndoTextListBox, CListBox)
IMPLEMENT_DYNAMIC(CUndoTextList, CWnd)

namespace
{

int Edge()
{
    return GetSystemMetrics(SM_CXEDGE);
}

int DialogFrame()
{
    return GetSystemMetrics(SM_CXDLGFRAME);
}

bool IsMouseMessage(UINT message)
{
    return message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN || message == WM_LBUTTONUP ||
           message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDOWN || message == WM_RBUTTONUP;
}

} // namespace

// ---- the list

QWidget* CUndoTextListBox::CreateWidget(QWidget* pParentWidget)
{
    QWidget* pWidget = CListBox::CreateWidget(pParentWidget);
    // The lines pass the mouse to the list, which hands it to the popup.
    if (auto* pArea = qobject_cast<QAbstractScrollArea*>(pWidget))
        pArea->viewport()->setAttribute(Qt::WA_TransparentForMouseEvents);
    return pWidget;
}

CRect CUndoTextListBox::GetLinesRect() const
{
    auto* pArea = qobject_cast<QAbstractScrollArea*>(GetWidget());
    if (pArea == nullptr)
        return CRect(0, 0, 0, 0);
    const QRect r = pArea->viewport()->geometry();
    // QRect::right() and bottom() name the last pixel inside, while CRect excludes its right and
    // bottom edges, hence the added 1.
    return CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
}

LRESULT CUndoTextListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* pParent = GetParent();
    if (IsMouseMessage(message) && pParent != nullptr)
    {
        // The point arrives in list coordinates and goes through screen coordinates into the
        // popup's, as the popup's handlers expect. Points outside the lines, such as on the scroll
        // bar, stay with the list box.
        CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        if (GetLinesRect().PtInRect(pt))
        {
            ClientToScreen(&pt);
            pParent->ScreenToClient(&pt);
            return pParent->SendMessage(message, wParam, MAKELPARAM(pt.x, pt.y));
        }
    }
    return CListBox::WindowProc(message, wParam, lParam);
}

void CUndoTextListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    // Before FitToItems has measured a font the height is 0, and the default item height stands.
    if (m_nLineHeight > 0)
        lpMeasureItemStruct->itemHeight = static_cast<UINT>(m_nLineHeight);
}

void CUndoTextListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    const int nItem = static_cast<int>(lpDrawItemStruct->itemID);
    if (pDC == nullptr || lpDrawItemStruct->itemAction == ODA_FOCUS)
        return;
    const CRect rc(lpDrawItemStruct->rcItem);
    const bool bSelected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    pDC->FillSolidRect(&rc, GetSysColor(bSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    if (nItem < 0 || nItem >= GetCount())
        return;
    CSavedDC saved(pDC);
    if (m_pFont != nullptr)
        pDC->SelectObject(m_pFont);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(GetSysColor(bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    CString text;
    GetText(nItem, text);
    CRect rcText = rc;
    rcText.left += 2;
    pDC->DrawText(text, text.GetLength(), &rcText, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

// ---- the popup

CUndoTextList::CUndoTextList() = default;

// The window is destroyed here because m_list and m_caption, its children, are destroyed only
// after this body ends.
CUndoTextList::~CUndoTextList()
{
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

BOOL CUndoTextList::Create(LPCSTR lpszCaption, CWnd* pParentWnd, UINT nID, int nLines)
{
    m_strCaption = lpszCaption != nullptr ? lpszCaption : "";
    m_nLines = std::max(1, nLines);
    // The dialog frame is drawn by the popup itself; the window layer has
    // no frame styles of its own to ask for.
    return CreateEx(0, nullptr, nullptr, WS_CHILD, CRect(0, 0, 0, 0), pParentWnd, nID);
}

int CUndoTextList::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    const CRect none(0, 0, 0, 0);
    // LBS_MULTIPLESEL lets Select mark several lines together, and LBS_NOINTEGRALHEIGHT keeps the
    // list at the exact height Layout gives it.
    if (!m_list.Create(WS_VISIBLE | WS_VSCROLL | LBS_MULTIPLESEL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS |
                           LBS_NOINTEGRALHEIGHT,
                       none, this, kListId))
        return -1;
    if (!m_caption.Create(m_strCaption, WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE, none, this, kCaptionId))
        return -1;
    return 0;
}

CFont* CUndoTextList::ListFont()
{
    if (m_pFont != nullptr)
        return m_pFont;
    return static_cast<CFont*>(CGdiObject::FromHandle(GetStockObject(DEFAULT_GUI_FONT)));
}

void CUndoTextList::FitToItems(CFont* pFont)
{
    // Only the pointer is kept, so the font must outlive its use by the popup and the list.
    m_pFont = pFont;
    m_list.SetFont(pFont);
    m_caption.SetFont(pFont);
    m_list.SetDrawFont(pFont);
    CClientDC dc(this);
    CSavedDC saved(&dc);
    dc.SelectObject(ListFont());
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    // At least 1, since Track divides by the line height.
    m_nLineHeight = std::max(1, static_cast<int>(tm.tmHeight));
    m_list.SetLineHeight(m_nLineHeight);
    m_list.SetItemHeight(0, static_cast<UINT>(m_nLineHeight));
    CRect rc;
    GetClientRect(&rc);
    // This undoes the sum in Layout so that the outer width is unchanged: with a frame of 3 and an
    // edge of 2, a client width of 110 gives 100 inside, and Layout adds the 10 back.
    Layout(std::max(0, rc.Width() - 2 * DialogFrame() - 2 * Edge()));
}

int CUndoTextList::FillList(const std::vector<CString>* pNames)
{
    m_list.ResetContent();
    if (pNames == nullptr)
        return 0;
    int n = 0;
    for (const CString& name : *pNames)
    {
        CString line;
        line.Format("%d: %s", ++n, name.GetString());
        m_list.AddString(line);
    }
    return n;
}

void CUndoTextList::UpdateCaption(UINT nFormatId)
{
    m_caption.SetWindowText(m_strCaption);
    m_nSel = -1;
    m_list.SelItemRange(FALSE, 0, std::max(0, m_list.GetCount() - 1));
    m_nFormatId = nFormatId;
    CString format;
    format.LoadString(nFormatId);
    CClientDC dc(this);
    CSavedDC saved(&dc);
    dc.SelectObject(ListFont());
    // Sizing for 999 leaves room for three-digit counts, so the popup need not change width while
    // the user sweeps.
    Layout(dc.GetTextExtent(FormatInt(999, format)).cx);
}

void CUndoTextList::Layout(int nInnerWidth)
{
    const int e = Edge(), f = DialogFrame();
    // With 5 lines of 16 pixels, an edge of 2 and a frame of 3, the list takes 84, the caption 22
    // and the whole popup 112.
    const int nListHeight = m_nLines * m_nLineHeight + 2 * e;
    const int nCaptionHeight = m_nLineHeight + 2 * e + 2;
    const int nChildWidth = nInnerWidth + 2 * e;
    CRect rc;
    GetWindowRect(&rc);
    if (CWnd* pParent = GetParent())
        pParent->ScreenToClient(&rc);
    SetWindowPos(nullptr, rc.left, rc.top, nChildWidth + 2 * f, nListHeight + nCaptionHeight + 2 * f,
                 SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    // The children's edges are drawn round them by the popup.
    m_list.MoveWindow(f + e, f + e, nInnerWidth, nListHeight - 2 * e);
    m_caption.MoveWindow(f + e, f + nListHeight + e, nInnerWidth, nCaptionHeight - 2 * e);
    Invalidate();
}

void CUndoTextList::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
    dc.DrawEdge(&rc, EDGE_RAISED, BF_RECT);
    CRect list, caption;
    m_list.GetWindowRect(&list);
    ScreenToClient(&list);
    m_caption.GetWindowRect(&caption);
    ScreenToClient(&caption);
    const int e = Edge();
    // Layout left one edge width free around each child; growing the rectangles by it puts the
    // sunken borders in that gap.
    list.InflateRect(e, e);
    caption.InflateRect(e, e);
    dc.DrawEdge(&list, EDGE_SUNKEN, BF_RECT);
    dc.DrawEdge(&caption, EDGE_SUNKEN, BF_RECT);
}

void CUndoTextList::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CWnd::OnShowWindow(bShow, nStatus);
    // Without the focus the arrow keys and Enter would not reach OnKeyDown.
    if (bShow)
        SetFocus();
}

void CUndoTextList::OnLButtonDown(UINT, CPoint point)
{
    CRect list;
    m_list.GetWindowRect(&list);
    ScreenToClient(&list);
    // A press outside the list with nothing selected closes the popup without telling the owner.
    if (!list.PtInRect(point) && m_nSel < 0)
    {
        ShowWindow(SW_HIDE);
        return;
    }
    // Capture keeps the moves coming when the pointer leaves the popup. The timer repeats Track
    // for a pointer at rest, so the list goes on scrolling while it is held above or below the
    // lines.
    SetCapture();
    m_bSweeping = true;
    SetTimer(kSweepTimer, kSweepMilliseconds);
    Track(point);
}

void CUndoTextList::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_bSweeping && (nFlags & MK_LBUTTON) != 0)
        Track(point);
}

void CUndoTextList::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kSweepTimer && m_bSweeping)
        Track(m_ptLast);
}

void CUndoTextList::OnLButtonUp(UINT, CPoint)
{
    if (!m_bSweeping)
        return;
    m_bSweeping = false;
    // Timer and capture are given up before Confirm, whose SendMessage runs the owner's handler
    // before returning.
    KillTimer(kSweepTimer);
    ReleaseCapture();
    Confirm();
}

void CUndoTextList::Track(CPoint point)
{
    m_ptLast = point;
    CPoint pt = point;
    ClientToScreen(&pt);
    m_list.ScreenToClient(&pt);
    const CRect lines = m_list.GetLinesRect();
    const int nCount = m_list.GetCount();
    int nTop = m_list.GetTopIndex();
    int nSel;
    // Moving off sideways clears the selection, so releasing there cancels.
    if (pt.x < lines.left || pt.x >= lines.right)
        nSel = -1;
    else if (pt.y < lines.top)
    {
        nSel = nTop - 1;
        nTop = std::max(0, nTop - 1);
    }
    else if (pt.y < lines.bottom)
        nSel = nTop + (pt.y - lines.top) / std::max(1, m_nLineHeight);
    else
    {
        nSel = nTop + m_nLines;
        nTop = std::max(0, std::min(nTop + 1, nCount - m_nLines));
    }
    // An empty list ends up at -1 here.
    nSel = std::min(nSel, nCount - 1);
    // Repeated timer ticks and small moves within a line change nothing and skip the reselection
    // of every line.
    if (nSel != m_nSel || nTop != m_list.GetTopIndex())
        Select(nSel, nTop);
}

void CUndoTextList::Select(int nSel, int nTop)
{
    m_nSel = std::max(-1, nSel);
    const int nCount = m_list.GetCount();
    // Every line is set, not just the new one, so shrinking the run also deselects the lines below
    // it.
    for (int i = 0; i < nCount; ++i)
        m_list.SetSel(i, i <= m_nSel);
    if (nCount > 0)
        m_list.SetTopIndex(std::clamp(nTop, 0, nCount - 1));
    if (m_nSel < 0)
        m_caption.SetWindowText(m_strCaption);
    else
    {
        CString format;
        format.LoadString(m_nFormatId);
        m_caption.SetWindowText(FormatInt(m_nSel + 1, format));
    }
}

void CUndoTextList::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    const int nCount = m_list.GetCount();
    int nTop = m_list.GetTopIndex();
    switch (nChar)
    {
    case VK_RETURN:
        // Enter during a sweep ends it first; the later button release then finds m_bSweeping
        // false and does not confirm a second time.
        if (m_bSweeping)
        {
            m_bSweeping = false;
            KillTimer(kSweepTimer);
            ReleaseCapture();
        }
        Confirm();
        return;
    case VK_UP:
        if (m_nSel < 0)
            return;
        if (m_nSel - 1 < nTop && m_nSel - 1 >= 0)
            nTop = m_nSel - 1;
        Select(m_nSel - 1, nTop);
        return;
    case VK_DOWN: {
        const int nSel = std::min(m_nSel + 1, nCount - 1);
        if (nSel >= nTop + m_nLines)
            nTop = nSel - m_nLines + 1;
        Select(nSel, nTop);
        return;
    }
    default:
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
    }
}

void CUndoTextList::Confirm()
{
    ShowWindow(SW_HIDE);
    if (m_nSel < 0)
        return;
    CWnd* pOwner = GetOwner();
    if (pOwner == nullptr)
        pOwner = GetParent();
    if (pOwner == nullptr)
        return;
    NMHDR hdr{this, static_cast<UINT_PTR>(GetDlgCtrlID()), static_cast<UINT>(m_nSel + 1)};
    pOwner->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&hdr));
}
