/*
 * Runs dockable tool panels that share a dock bar's row or column, draw their own caption strip
 * and can float in a frame. The boxes register in one global list, from which a layout pass
 * gathers the row, turns per-box weights (parts of 1000) into lengths and stores the sizes that
 * the docking framework then asks for. Mouse input goes through a hit test that sets border flags;
 * the press, move and release handlers act on them and end by changing weights or thickness and
 * relaying out the frame. A hook on the window holding the box handles the title, closing and
 * border sizing while it floats. The row cached by the last layout is also read by painting, hit
 * testing, splitting and maximising, so those reflect that layout.
 */
#include "ui/bars/ToolBox.h"

#include "framework/core/MulDiv.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/Cursor.h"
#include "framework/win/DockBar.h"
#include "framework/win/DragOutline.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/MDIFrameWnd.h"
#include "framework/win/SystemMetrics.h"
#include "resources/Program/ProgramResources.h"
#include "resources/Tamble/Tamble.h"
#include "ui/bars/BarCore.h"

#include <QPainter>

#include <algorithm>

IMPLEMENT_DYNCREATE(CToolBox, CControlBar)

std::vector<CToolBox*> g_toolBoxes;

namespace
{

// Set while a finished sizer drag is laid out: the boxes keep their sizes.
bool g_bFinishedResize = false;

constexpr UINT kCloseIcon = 2002;
// The picture for a maximised box is taken from the next id, 2008 here and 2004 for the other
// direction, so the two icons of a pair must stay adjacent.
constexpr UINT kMaximizeIconAcross = 2007; // on a top or bottom row
constexpr UINT kMaximizeIconAlong = 2003;  // on a left or right row
constexpr UINT kCursorAcrossRow = 475;     // a border that moves up and down
constexpr UINT kCursorAlongRow = 357;      // a border that moves left and right
constexpr UINT kDragBarPattern = 487;
constexpr int kDragBarThickness = 5;
// A floating frame's client area is its dock bar, which adds 2 pixels round
// the bar it holds.
constexpr int kFloatDockBarRim = 2;

// The result is in screen coordinates; callers that need client coordinates convert it themselves.
CRect WindowRectOf(const CWnd* pWnd)
{
    CRect rect;
    pWnd->GetWindowRect(&rect);
    return rect;
}

// Shares of a length in proportion to weights that sum to 1000: each but
// the last its part, the last the rest.
std::vector<int> Shares(int nLength, const std::vector<int>& weights)
{
    std::vector<int> shares(weights.size(), 0);
    int nGiven = 0;
    // Stops before the last entry, which takes what is left, so rounding cannot make the shares
    // miss the length. 600 with weights 250, 250 and 500 gives 150, 150 and 300.
    for (size_t i = 0; i + 1 < weights.size(); ++i)
    {
        shares[i] = MulDiv(nLength, weights[i], 1000);
        nGiven += shares[i];
    }
    if (!weights.empty())
        shares.back() = nLength - nGiven;
    return shares;
}

// Weights brought to a sum of 1000, in proportion; a sum of 0 or less
// shares equally.
void NormalizeWeights(std::vector<int>& weights)
{
    if (weights.empty())
        return;
    long long nSum = 0;
    for (int& w : weights)
    {
        // A negative weight counts as nothing, so it cannot pull the sum down or give a box a
        // negative length.
        w = std::max(0, w);
        nSum += w;
    }
    const int n = static_cast<int>(weights.size());
    int nGiven = 0;
    for (int i = 0; i + 1 < n; ++i)
    {
        // The product is taken in 64 bits so large weights don't overflow, and the division rounds
        // down. 300, 300, 300 becomes 333, 333 and, with the rest going to the last, 334; three
        // zeros end the same way through 1000 / n.
        weights[i] = nSum > 0 ? static_cast<int>(weights[i] * 1000LL / nSum) : 1000 / n;
        nGiven += weights[i];
    }
    weights.back() = 1000 - nGiven;
}

} // namespace

// The small caption height is read once and used as the thickness of the caption strip and the
// side of its square buttons.
CToolBox::CToolBox() : m_cyCaption(GetSystemMetrics(SM_CYSMCAPTION))
{
    m_cxLeftBorder = m_cxRightBorder = m_cyTopBorder = m_cyBottomBorder = 0;
    m_hostHook.m_pBox = this;
    // The list holds plain pointers and doesn't own the boxes; the destructor takes this one out
    // again.
    g_toolBoxes.push_back(this);
}

CToolBox::~CToolBox()
{
    // The box leaves the global list first and then the cached rows of the boxes that remain,
    // since a later paint or split there would otherwise follow a dangling pointer.
    g_toolBoxes.erase(std::remove(g_toolBoxes.begin(), g_toolBoxes.end(), this), g_toolBoxes.end());
    for (CToolBox* pBox : g_toolBoxes)
        pBox->m_arrRow.erase(std::remove(pBox->m_arrRow.begin(), pBox->m_arrRow.end(), this), pBox->m_arrRow.end());
    m_hostHook.HookWindow(nullptr);
    // Destroying the window here, while the object is still a CToolBox, lets this class's own
    // OnDestroy run.
    if (m_hWnd != nullptr)
        DestroyWindow();
}

BOOL CToolBox::Create(LPCSTR lpszTitle, DWORD dwStyle, const RECT& rcFloat, const int sizes[4], CWnd* pFrame)
{
    m_nID = GetNextBarId();
    m_pParentFrame = pFrame;
    m_strTitle = lpszTitle != nullptr ? lpszTitle : "";
    m_rcFloat = rcFloat;
    m_sizeFloat = m_rcFloat.Size();
    // The first pair is the size in a top or bottom row, the second the size in a left or right
    // column. GetSaveSizes writes the same order.
    m_sizeHorz = CSize(sizes[0], sizes[1]);
    m_sizeVert = CSize(sizes[2], sizes[3]);
    // Sized by its rows, hidden while editing in place, docked at first.
    m_dwStyle = (dwStyle & 0x40FFF3) | CBRS_HIDE_INPLACE | CBRS_SIZE_DYNAMIC;
    m_bVisible = (dwStyle & WS_VISIBLE) != 0;
    // The bar style bits are kept in m_dwStyle and stripped from the window style, where the same
    // bit values would mean something else.
    const DWORD dwWndStyle = (dwStyle & ~CBRS_ALL & ~CBRS_GRIPPER) | WS_CHILD;
    return CWnd::CreateEx(0, "OlvoToolBox", nullptr, dwWndStyle, rcFloat, pFrame, m_nID);
}

void CToolBox::Float()
{
    // Needs a frame window as parent; with any other parent, or none, the call does nothing.
    if (m_pParentFrame != nullptr && m_pParentFrame->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
        static_cast<CFrameWnd*>(m_pParentFrame)->FloatControlBar(this, m_rcFloat.TopLeft(), CBRS_ALIGN_TOP);
}

void CToolBox::ShowBar(BOOL bShow)
{
    // Recorded even before there is a window, because IsVisible answers from this flag until then.
    m_bVisible = bShow;
    if (m_hWnd == nullptr)
        return;
    // Brings the host up to date first, so the hook and title are on the right window before it is
    // shown or hidden.
    OnUpdateCmdUI(nullptr, FALSE);
    if (IsFloating() && m_pDockBar != nullptr)
    {
        // A floating box sits in a frame of its own, which has to be shown or hidden with it or an
        // empty frame would stay on screen. SW_SHOWNA leaves the activation where it is.
        if (CWnd* pFrame = m_pDockBar->GetParent())
            pFrame->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
    }
    // Drops a show or hide that is still pending, which could otherwise undo this one later.
    m_nStateFlags &= ~(delayHide | delayShow);
    ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
    RelayoutDockingFrame();
}

BOOL CToolBox::IsVisible() const
{
    if (m_hWnd == nullptr)
        return m_bVisible;
    return CControlBar::IsVisible();
}

void CToolBox::GetSaveSizes(int sizes[4]) const
{
    sizes[0] = m_sizeHorz.cx;
    sizes[1] = m_sizeHorz.cy;
    sizes[2] = m_sizeVert.cx;
    sizes[3] = m_sizeVert.cy;
    // Docked in a row, the width is given as a percentage of the row: boxes 300 and 100 wide give
    // 75 and 25. Otherwise sizes[0] stays in pixels.
    if (IsDockedHorz())
    {
        int nSum = 0;
        for (const CToolBox* pBox : m_arrRow)
            nSum += pBox->m_sizeHorz.cx;
        sizes[0] = MulDiv(m_sizeHorz.cx, 100, nSum);
    }
    else if (IsDockedVert())
    {
        int nSum = 0;
        for (const CToolBox* pBox : m_arrRow)
            nSum += pBox->m_sizeVert.cy;
        // The height comes from the weight, not from the current size, so a maximised or squeezed
        // box still reports its normal part: 400 pixels in the column and a weight of 250 give
        // 100.
        sizes[3] = MulDiv(nSum, m_nWeight, 1000);
    }
}

bool CToolBox::IsDockedHorz() const
{
    // The orientation bits alone are not enough, as they say nothing about whether the box is on a
    // dock bar or floating.
    return m_pDockBar != nullptr && !IsFloating() && (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
}

bool CToolBox::IsDockedVert() const
{
    return m_pDockBar != nullptr && !IsFloating() && (m_dwStyle & CBRS_ORIENT_VERT) != 0;
}

// ---- layout

CSize CToolBox::CalcFixedLayout(BOOL, BOOL bHorz)
{
    const CSize size = bHorz ? m_sizeHorz : m_sizeVert;
    // A stored size counts as set when either side is nonzero; only 0 by 0 falls through to a full
    // layout.
    if (size.cx != 0 || size.cy != 0)
        return size;
    return CalcDynamicLayout(0, bHorz ? LM_HORZDOCK : LM_VERTDOCK);
}

CSize CToolBox::CalcDynamicLayout(int nLength, DWORD dwMode)
{
    const bool bDockMode = (dwMode & (LM_HORZDOCK | LM_VERTDOCK)) != 0;
    // FinishSizing has just written the new thickness into the boxes, so the stored sizes are
    // returned as they are and no row is measured again.
    if (g_bFinishedResize)
        return (dwMode & LM_VERTDOCK) ? m_sizeVert : ((dwMode & LM_HORZDOCK) ? m_sizeHorz : m_sizeFloat);
    UpdateHost();
    // The floating size is measured again when a length is asked for outside the dock modes, or
    // when the box was created without a floating rectangle.
    if ((nLength != 0 && !bDockMode) || m_rcFloat.IsRectEmpty())
    {
        CRect rect(0, 0, 0, 0);
        if (m_pHost != nullptr)
            m_pHost->GetClientRect(&rect);
        // A host smaller than 22 by 9 is not taken as a measurement. A client area of 202 by 152
        // gives a box of 200 by 150 once the dock bar's rim is taken off.
        if (rect.Width() >= 22 && rect.Height() >= 9)
            m_sizeFloat = CSize(rect.Width() - kFloatDockBarRim, rect.Height() - kFloatDockBarRim);
        else if (m_rcFloat.IsRectEmpty())
            m_sizeFloat = CSize(324, 324);
    }
    if (!bDockMode)
        return m_sizeFloat;
    if (dwMode & LM_HORZDOCK)
    {
        // LayoutRow runs only once the box really is docked this way; while a docking position is
        // merely being tried out, the stored size answers.
        if (IsDockedHorz())
            LayoutRow(true);
        return m_sizeHorz;
    }
    if (IsDockedVert())
        LayoutRow(false);
    return m_sizeVert;
}

std::vector<CToolBox*> CToolBox::CollectRow(bool bHorz) const
{
    std::vector<CToolBox*> row;
    for (CToolBox* pBox : g_toolBoxes)
    {
        // Whatever visible boxes stand on the same dock bar form one row; a hidden or floating box
        // takes no share. The caller must be docked, since the sort below uses m_pDockBar.
        if (pBox->m_hWnd != nullptr && pBox->m_pDockBar == m_pDockBar && !pBox->IsFloating() && pBox->IsVisible())
            row.push_back(pBox);
    }
    // In position order; boxes at one place in their dock bar's order.
    std::stable_sort(row.begin(), row.end(), [this, bHorz](CToolBox* a, CToolBox* b) {
        const CRect ra = WindowRectOf(a);
        const CRect rb = WindowRectOf(b);
        const int pa = bHorz ? ra.left : ra.top;
        const int pb = bHorz ? rb.left : rb.top;
        if (pa != pb)
            return pa < pb;
        // Windows that start at the same place, such as boxes just docked, would otherwise have no
        // defined order between them.
        return m_pDockBar->FindBar(a) < m_pDockBar->FindBar(b);
    });
    return row;
}

CWnd* CToolBox::CentreWindow() const
{
    // The search goes from the MDI client to the first pane to the frame itself, so the result is
    // null only without a parent frame.
    if (m_pParentFrame == nullptr)
        return nullptr;
    if (m_pParentFrame->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)))
    {
        CWnd* pClient = static_cast<CMDIFrameWnd*>(m_pParentFrame)->GetMDIClient();
        if (pClient != nullptr && pClient->GetSafeHwnd() != nullptr)
            return pClient;
    }
    // A frame without an MDI client has its view in the same place.
    if (CWnd* pView = m_pParentFrame->GetDlgItem(AFX_IDW_PANE_FIRST))
        return pView;
    return m_pParentFrame;
}

void CToolBox::LayoutRow(bool bHorz)
{
    // Each box gathers and keeps its own copy of the row when its own size is asked for. The copy
    // may hold pointers to boxes that are destroyed later, which is why the destructor clears them
    // out.
    m_arrRow = CollectRow(bHorz);
    const int n = static_cast<int>(m_arrRow.size());
    if (n == 0 || m_pParentFrame == nullptr)
        return;
    // A row spans the frame's client width, but a column has only the height of the centre window,
    // as bars above and below take the rest.
    CRect rectMain;
    if (bHorz)
        m_pParentFrame->GetClientRect(&rectMain);
    else
        CentreWindow()->GetClientRect(&rectMain);
    const int nTotal = bHorz ? rectMain.Width() : rectMain.Height();
    // Caption strips and borders come off before sharing: 800 pixels with two boxes and a caption
    // of 16 leave 800 - 2 * 20 = 760.
    const int nAvailable = std::max(0, nTotal - n * (m_cyCaption + 4));

    int nHeightSum = 0;
    for (CToolBox* pBox : m_arrRow)
        nHeightSum += pBox->m_sizeVert.cy;
    // A box new to the row takes the part of it that it measures; the boxes
    // there before share the rest as they shared the whole.
    std::vector<int> weights;
    std::vector<bool> known;
    int nNewSum = 0;
    long long nKnownSum = 0;
    for (CToolBox* pBox : m_arrRow)
    {
        // A negative weight marks a box that has not yet had a share; 0 is a real weight, left by
        // dragging a splitter to its end.
        int w = pBox->m_nWeight;
        known.push_back(w >= 0);
        if (w < 0)
        {
            const int nOwn = bHorz ? pBox->m_sizeHorz.cx : pBox->m_sizeVert.cy;
            const int nOf = bHorz ? nTotal : nHeightSum;
            // A new box 200 wide in a row of 800 asks for 250. In a column its height is measured
            // against the sum of the boxes' heights instead, and the clamp keeps one box from
            // asking for more than the whole.
            w = std::clamp(nOf > 0 ? MulDiv(nOwn, 1000, nOf) : 0, 0, 1000);
            nNewSum += w;
        }
        else
        {
            nKnownSum += w;
        }
        weights.push_back(w);
    }
    const int nKnown = static_cast<int>(std::count(known.begin(), known.end(), true));
    // Needed only for a mix of old and new boxes. If they are all new, or all known because a box
    // has left, NormalizeWeights does the scaling alone.
    if (nKnown > 0 && nKnown < n)
    {
        const int nRoom = std::max(0, 1000 - nNewSum);
        for (int i = 0; i < n; ++i)
        {
            // With a newcomer at 250, two boxes at 500 each get 500 * 750 / 1000 = 375. Old
            // weights that sum to 0 split the room equally.
            if (known[i])
                weights[i] = nKnownSum > 0 ? static_cast<int>(weights[i] * nRoom / nKnownSum) : nRoom / nKnown;
        }
    }
    // Makes up for rounding and for newcomers that together ask for more than 1000. The result is
    // stored on the whole row, so the next box to lay out finds known weights and arrives at the
    // same shares.
    NormalizeWeights(weights);
    for (int i = 0; i < n; ++i)
        m_arrRow[i]->m_nWeight = weights[i];

    // The row is as thick as its thickest box.
    int nThick = 0;
    // Only this box's thickness is changed; the others come to the same maximum when their own
    // layout runs.
    for (CToolBox* pBox : m_arrRow)
        nThick = std::max(nThick, static_cast<int>(bHorz ? pBox->m_sizeHorz.cy : pBox->m_sizeVert.cx));
    (bHorz ? m_sizeHorz.cy : m_sizeVert.cx) = nThick;

    std::vector<int> shares;
    // The first maximised box gets the whole available length and the others get 0, which leaves
    // them their strip. The weights are untouched, so restoring brings the old division back.
    const auto itMax = std::find_if(m_arrRow.begin(), m_arrRow.end(), [](CToolBox* p) { return p->m_bMaximized; });
    if (itMax != m_arrRow.end())
    {
        shares.assign(n, 0);
        shares[itMax - m_arrRow.begin()] = nAvailable;
    }
    else
    {
        shares = Shares(nAvailable, weights);
    }
    for (int i = 0; i < n; ++i)
    {
        CToolBox* pBox = m_arrRow[i];
        // The strip and borders are added back to the share. With two boxes, a caption of 16 and a
        // share of 380, a box in a row becomes 380 + 2 + 16 + 6 = 404 wide, and one in a column
        // 380 + 7 + 16 = 403 high.
        if (bHorz)
            pBox->m_sizeHorz.cx = shares[i] + n + m_cyCaption + 6;
        else
            pBox->m_sizeVert.cy = shares[i] + (9 - n) + m_cyCaption;
        // A splitter belongs to the box before it, so the last box in the row has none.
        pBox->m_bHasSplitter = i + 1 < n;
    }
}

void CToolBox::OnUpdateCmdUI(CFrameWnd*, BOOL)
{
    // This regular update notices that the box has moved between a dock bar and a floating frame.
    // The parameters are unused, which lets ShowBar pass null.
    UpdateHost();
}

void CToolBox::UpdateHost()
{
    if (m_hWnd == nullptr)
        return;
    // Floating, the host is the frame round the dock bar; docked, it is the direct parent.
    CWnd* pHost = IsFloating() ? m_pDockBar->GetParent() : GetParent();
    // The hook is compared as well as the pointer, so a hook that has come off its window is put
    // back.
    if (pHost == m_pHost && m_hostHook.GetHwnd() == pHost)
        return;
    m_hostHook.HookWindow(nullptr);
    // A border drag begun on the old host must not carry on with the new one.
    m_hostHook.m_nSizeHit = 0;
    m_pHost = pHost;
    if (pHost == nullptr)
        return;
    m_hostHook.HookWindow(pHost);
    pHost->Invalidate();
    pHost->SetWindowText(m_strTitle);
}

void CToolBox::RelayoutDockingFrame()
{
    // A box without a docking frame has nothing to lay out again.
    if (CFrameWnd* pFrame = GetDockingFrame())
        pFrame->RecalcLayout();
}

// ---- moves and sizes

void CToolBox::OnWindowPosChanged(WINDOWPOS* lpwndpos)
{
    CControlBar::OnWindowPosChanged(lpwndpos);
    if (m_hWnd == nullptr)
        return;
    // The position is corrected before the child is placed.
    if (IsFloating())
        KeepBelowTopPanel();
    PlaceHostedWindow();
    Invalidate(FALSE);
    // Not while the box is on its way into a dock bar: the rows would be
    // laid out without it.
    if (m_pDockBar == nullptr || GetParent() != m_pDockBar || m_pDockBar->FindBar(this) < 0)
        return;
    // This box's move can change the room left for the others, so the frames of the other docked,
    // visible boxes are laid out again.
    for (CToolBox* pBox : g_toolBoxes)
    {
        if (pBox != this && pBox->m_hWnd != nullptr && pBox->m_pDockBar != nullptr && !pBox->IsFloating() &&
            pBox->IsVisible())
        {
            if (CFrameWnd* pFrame = pBox->GetDockingFrame())
                pFrame->RecalcLayout();
        }
    }
}

void CToolBox::KeepBelowTopPanel()
{
    if (!IsFloating() || m_pDockBar == nullptr)
        return;
    CWnd* pFrame = m_pDockBar->GetParent();
    if (pFrame == nullptr)
        return;
    // With a work area starting at 28, a frame at top 10 is moved to 28 and keeps its left edge
    // and size. The WM_MOVE this causes calls in here again and stops, because the top is no
    // longer above the work area.
    RECT work{};
    if (!SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0))
        return;
    // Only a panel along the top edge pushes the frame down.
    if (work.top <= 0)
        return;
    const CRect rect = WindowRectOf(pFrame);
    if (rect.top < work.top)
        pFrame->SetWindowPos(nullptr, rect.left, work.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CToolBox::PlaceHostedWindow()
{
    // Only the first child window is fitted to the box.
    CWnd* pChild = GetWindow(GW_CHILD);
    if (pChild == nullptr)
        return;
    CRect rc;
    GetClientRect(&rc);
    const int w = rc.Width();
    const int h = rc.Height();
    const int b = 2 * m_cxBorder;
    // Floating, the child gets the client area less 2 pixels on each side. Docked, it also leaves
    // room for the caption strip, the sizer on the side facing the centre and the splitter.
    CRect inner(2, 2, w - 2, h - 2);
    if (IsDockedHorz())
    {
        const bool bTop = (m_dwStyle & CBRS_ALIGN_TOP) != 0;
        // The strip stands at the left of a box in a row. A top box 300 by 100 with a caption of
        // 16, b = 4 and a splitter gives its child (18, 2) to (294, 94).
        inner = CRect(m_cyCaption + 2, bTop ? 2 : b + 2, w - 2 - (m_bHasSplitter ? 4 : 0), bTop ? h - b - 2 : h - 2);
    }
    else if (IsDockedVert())
    {
        const bool bLeft = (m_dwStyle & CBRS_ALIGN_LEFT) != 0;
        inner = CRect(bLeft ? 2 : b + 2, m_cyCaption + 2, bLeft ? w - b - 2 : w - 2, h - (m_bHasSplitter ? 10 : 8));
    }
    // A box squeezed down to its strip would give a negative size; the child then becomes empty
    // instead.
    inner.right = std::max(inner.right, inner.left);
    inner.bottom = std::max(inner.bottom, inner.top);
    const CRect now = [pChild, this] {
        CRect r = WindowRectOf(pChild);
        ScreenToClient(&r);
        return r;
    }();
    // A child already in place is left alone, which saves a needless move and repaint.
    if (now != inner)
        pChild->SetWindowPos(nullptr, inner.left, inner.top, inner.Width(), inner.Height(),
                             SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- parts, painting and hit testing

CToolBox::Parts CToolBox::CalcParts() const
{
    Parts parts;
    // A floating box or one without a window gets empty rectangles, which no point can hit.
    if (m_hWnd == nullptr || !(IsDockedHorz() || IsDockedVert()))
        return parts;
    CRect rc;
    GetClientRect(&rc);
    const int w = rc.Width();
    const int h = rc.Height();
    const int b = 2 * m_cxBorder;
    const int cy = m_cyCaption;
    // The sizing border lies along the dock bar's inner edge.
    CRect rcDock = WindowRectOf(m_pDockBar);
    ScreenToClient(&rcDock);
    if (IsDockedHorz())
    {
        const bool bTop = (m_dwStyle & CBRS_ALIGN_TOP) != 0;
        parts.rcSizer =
            bTop ? CRect(0, rcDock.bottom - 6, w, rcDock.bottom - 2) : CRect(0, rcDock.top + 2, w, rcDock.top + 6);
        const int top = bTop ? 2 : b + 2;
        const int bottom = bTop ? h - b - 2 : h - 2;
        // In a row the buttons stack downwards: with a caption of 16 and top 2, close covers 2 to
        // 18, maximise 18 to 34, and the grip starts at 36.
        parts.rcClose = CRect(1, top, 1 + cy, top + cy);
        parts.rcMaximize = CRect(1, top + cy, 1 + cy, top + 2 * cy);
        parts.rcGrip = CRect(1, top + 2 * cy + 2, 1 + cy, bottom);
        if (m_bHasSplitter)
            parts.rcSplitter = CRect(w - 6, 0, w, h);
    }
    else
    {
        const bool bLeft = (m_dwStyle & CBRS_ALIGN_LEFT) != 0;
        parts.rcSizer =
            bLeft ? CRect(rcDock.right - 6, 0, rcDock.right - 2, h) : CRect(rcDock.left + 2, 0, rcDock.left + 6, h);
        const int left = bLeft ? 2 : b + 2;
        const int right = bLeft ? w - b - 2 : w - 2;
        // In a column the strip lies across the top, so the buttons are counted from its right end
        // and the grip takes the space to their left.
        parts.rcClose = CRect(right - cy, 1, right, 1 + cy);
        parts.rcMaximize = CRect(right - 2 * cy, 1, right - cy, 1 + cy);
        parts.rcGrip = CRect(left, 1, right - 2 * cy - 2, 1 + cy);
        if (m_bHasSplitter)
            parts.rcSplitter = CRect(0, h - 8, w, h);
    }
    return parts;
}

CRect CToolBox::GetCloseRect() const
{
    return CalcParts().rcClose;
}

CRect CToolBox::GetMaximizeRect() const
{
    return CalcParts().rcMaximize;
}

CRect CToolBox::GetSizerRect() const
{
    return CalcParts().rcSizer;
}

CRect CToolBox::GetSplitterRect() const
{
    return CalcParts().rcSplitter;
}

BOOL CToolBox::OnEraseBkgnd(CDC*)
{
    // DoPaint fills the whole client area itself, so erasing first would just add flicker.
    return TRUE;
}

void CToolBox::DrawButton(CDC* pDC, const CRect& rect, UINT nIcon, bool bPushed, bool bDisabled) const
{
    CRect frame(rect);
    frame.DeflateRect(2, 2);
    if (bPushed)
        pDC->DrawEdge(&frame, EDGE_SUNKEN, BF_RECT);
    else
        pDC->DrawEdge(&frame, EDGE_RAISED, BF_RECT);
    // A pressed button shifts its picture by one pixel. The side leaves 3 pixels all round, so a
    // 16 pixel button has a 10 pixel picture.
    const int off = bPushed ? 4 : 3;
    const int side = std::min(rect.Width(), rect.Height()) - 6;
    if (side <= 0)
        return;
    // The icon on the face colour, so a disabled one embosses its ink only.
    QImage picture(side, side, QImage::Format_RGB32);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    picture.fill(qRgb(GetRValue(face), GetGValue(face), GetBValue(face)));
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, 0, side, side), GetIconImage(OlvoLoadIcon(nIcon)));
    }
    CBitmap bitmap;
    bitmap.CreateFromImage(picture);
    pDC->DrawState(CPoint(rect.left + off, rect.top + off), CSize(side, side), &bitmap,
                   bDisabled ? DSS_DISABLED : DSS_NORMAL);
}

void CToolBox::DoPaint(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
    // A floating box shows just the background, as its frame supplies the caption and borders.
    if (!(IsDockedHorz() || IsDockedVert()))
        return;
    const Parts parts = CalcParts();
    const bool bHorz = IsDockedHorz();
    const COLORREF hilite = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    CRect sizer(parts.rcSizer);
    pDC->DrawEdge(&sizer, BDR_SUNKENOUTER, BF_RECT);
    // The etched line between the box and its sizer.
    const bool bNear = (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_LEFT)) != 0;
    if (bHorz)
    {
        // The two lines go on the box's side of the sizer: for a sizer from 94 to 98 in a top row
        // at 92 and 93, for one from 2 to 6 in a bottom row at 6 and 7.
        const int y = bNear ? parts.rcSizer.top - 2 : parts.rcSizer.bottom;
        pDC->FillSolidRect(0, y, rc.Width(), 1, shadow);
        pDC->FillSolidRect(0, y + 1, rc.Width(), 1, hilite);
    }
    else
    {
        const int x = bNear ? parts.rcSizer.left - 2 : parts.rcSizer.right;
        pDC->FillSolidRect(x, 0, 1, rc.Height(), shadow);
        pDC->FillSolidRect(x + 1, 0, 1, rc.Height(), hilite);
    }
    if (m_bHasSplitter)
    {
        if (bHorz)
        {
            pDC->FillSolidRect(parts.rcSplitter.left + 2, parts.rcSplitter.top, 1, parts.rcSplitter.Height(), shadow);
            pDC->FillSolidRect(parts.rcSplitter.left + 3, parts.rcSplitter.top, 1, parts.rcSplitter.Height(), hilite);
        }
        else
        {
            pDC->FillSolidRect(parts.rcSplitter.left, parts.rcSplitter.top + 2, parts.rcSplitter.Width(), 1, shadow);
            pDC->FillSolidRect(parts.rcSplitter.left, parts.rcSplitter.top + 3, parts.rcSplitter.Width(), 1, hilite);
        }
    }
    // The double grip line down (or along) the rest of the caption strip.
    const CRect& grip = parts.rcGrip;
    // A box too small for its buttons leaves a grip with no or negative length, which is not
    // drawn.
    if (grip.Width() > 0 && grip.Height() > 0)
    {
        if (bHorz)
        {
            const int x = grip.left + grip.Width() / 2 - 3;
            pDC->Draw3dRect(x, grip.top, 3, grip.Height(), hilite, shadow);
            pDC->Draw3dRect(x + 3, grip.top, 3, grip.Height(), hilite, shadow);
        }
        else
        {
            const int y = grip.top + grip.Height() / 2 - 3;
            pDC->Draw3dRect(grip.left, y, grip.Width(), 3, hilite, shadow);
            pDC->Draw3dRect(grip.left, y + 3, grip.Width(), 3, hilite, shadow);
        }
    }
    // A box alone in its row already has the whole length, so its maximise button is drawn
    // disabled; HitTest answers HTERROR for it by the same test.
    const bool bAlone = m_arrRow.size() <= 1;
    const UINT nMaxIcon = (bHorz ? kMaximizeIconAcross : kMaximizeIconAlong) + (m_bMaximized ? 1 : 0);
    DrawButton(pDC, parts.rcClose, kCloseIcon, m_bClosePressed && m_bButtonDown, false);
    DrawButton(pDC, parts.rcMaximize, nMaxIcon, m_bMaxPressed && m_bButtonDown, bAlone);
}

int CToolBox::HitTest(CPoint point)
{
    // Besides returning a code, this sets the two border flags that the cursor and mouse handlers
    // read, so they describe the last point tested. Borders themselves return HTCLIENT.
    m_bOnSizer = FALSE;
    m_bOnSplitter = FALSE;
    if (!(IsDockedHorz() || IsDockedVert()))
        return HTCLIENT;
    const Parts parts = CalcParts();
    if (parts.rcClose.PtInRect(point))
        return HTCLOSE;
    if (parts.rcMaximize.PtInRect(point))
        return m_arrRow.size() <= 1 ? HTERROR : HTMAXBUTTON;
    CRect sizer(parts.rcSizer);
    // One extra pixel on each side makes the thin sizer easier to hit. It is tested before the
    // splitter and wins where the two cross.
    sizer.InflateRect(1, 1);
    if (sizer.PtInRect(point))
        m_bOnSizer = TRUE;
    else if (m_bHasSplitter && parts.rcSplitter.PtInRect(point))
        m_bOnSplitter = TRUE;
    return HTCLIENT;
}

// With no non-client area the client rectangle is the whole window, which the part positions rely
// on; OnNcPaint therefore has nothing to draw.
void CToolBox::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) {}

void CToolBox::OnNcPaint() {}

LRESULT CToolBox::OnNcHitTest(CPoint point)
{
    // During a drag the point is not tested, so the border flags keep the values they had at the
    // press.
    if (GetCapture() == this)
        return HTCLIENT;
    ScreenToClient(&point);
    return HitTest(point);
}

BOOL CToolBox::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // OnMouseMove has set the sizing cursor; returning TRUE keeps the default handling from
    // replacing it.
    if (pWnd == this && nHitTest == HTCLIENT && (m_bOnSizer || m_bOnSplitter || m_bSizing || m_bSplitting))
        return TRUE;
    return CControlBar::OnSetCursor(pWnd, nHitTest, message);
}

// ---- the mouse

void CToolBox::OnLButtonDown(UINT nFlags, CPoint point)
{
    // A press during a running drag must not start a second one.
    if (GetCapture() == this)
        return;
    const int nHit = HitTest(point);
    switch (nHit)
    {
    case HTCLOSE:
    case HTMAXBUTTON:
        (nHit == HTCLOSE ? m_bClosePressed : m_bMaxPressed) = TRUE;
        m_bButtonDown = TRUE;
        SetCapture();
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        return;
    case HTERROR:
        // The maximise button of a box alone in its row does nothing.
        MessageBeep(0);
        return;
    default:
        break;
    }
    if (m_bOnSizer)
    {
        StartSizing();
        return;
    }
    if (m_bOnSplitter)
    {
        m_bSplitting = TRUE;
        SetCapture();
        return;
    }
    // A press elsewhere, such as on the grip, is left to the base class, which handles dragging
    // the bar.
    CControlBar::OnLButtonDown(nFlags, point);
}

void CToolBox::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // A double click on the buttons or borders is two clicks, not a float.
    const int nHit = HitTest(point);
    if (nHit != HTCLIENT || m_bOnSizer || m_bOnSplitter)
    {
        OnLButtonDown(nFlags, point);
        return;
    }
    CControlBar::OnLButtonDblClk(nFlags, point);
}

void CToolBox::OnMouseMove(UINT nFlags, CPoint point)
{
    CPoint ptScreen(point);
    // Sizing and splitting work in screen coordinates, because the box may move under the pointer
    // while the row is laid out.
    ClientToScreen(&ptScreen);
    if (m_bClosePressed || m_bMaxPressed)
    {
        const Parts parts = CalcParts();
        const BOOL bOn = (m_bClosePressed ? parts.rcClose : parts.rcMaximize).PtInRect(point);
        // Repaints only when the pointer crosses the button's edge, not on every move over it.
        if (bOn != m_bButtonDown)
        {
            m_bButtonDown = bOn;
            RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        }
        return;
    }
    if (m_bSizing)
    {
        ShowSizingBar(ptScreen);
        return;
    }
    if (m_bSplitting)
    {
        Split(ptScreen);
        return;
    }
    // The border flags are refreshed only while no window has the capture.
    if (GetCapture() == nullptr)
    {
        HitTest(point);
        // A border across the row moves up and down, one along it left and right.
        const bool bMovesVertically = (m_bOnSizer && IsDockedHorz()) || (m_bOnSplitter && IsDockedVert());
        if (m_bOnSizer || m_bOnSplitter)
        {
            ::SetCursor(
                ProgramResources().LoadCursor(MAKEINTRESOURCE(bMovesVertically ? kCursorAcrossRow : kCursorAlongRow)));
            return;
        }
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    }
    CControlBar::OnMouseMove(nFlags, point);
}

void CToolBox::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_bClosePressed || m_bMaxPressed)
    {
        const bool bClose = m_bClosePressed != FALSE;
        const Parts parts = CalcParts();
        const bool bOn = (bClose ? parts.rcClose : parts.rcMaximize).PtInRect(point) != FALSE;
        // The flags are cleared before the capture is released, as the release calls
        // OnCaptureChanged, which would otherwise treat it as an interrupted press. The action
        // comes last, when the button state is settled.
        m_bClosePressed = m_bMaxPressed = m_bButtonDown = FALSE;
        ::ReleaseCapture();
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        if (bOn && bClose)
            Close();
        else if (bOn)
            ToggleMaximize();
        return;
    }
    if (m_bSizing || m_bSplitting)
    {
        CPoint ptScreen(point);
        ClientToScreen(&ptScreen);
        // The last position is taken here, but m_bSizing stays set: releasing the capture runs
        // OnCaptureChanged, which ends the drag and applies the size.
        if (m_bSizing)
            ShowSizingBar(ptScreen);
        else
            Split(ptScreen);
        ::ReleaseCapture();
        return;
    }
    CControlBar::OnLButtonUp(nFlags, point);
}

void CToolBox::OnCaptureChanged(CWnd* pWnd)
{
    // Any loss of capture ends sizing here, whether by release or because another window took it.
    // The flag goes first, so the layout that follows no longer counts as part of the drag.
    if (m_bSizing)
    {
        // The drag ends where the pointer last was.
        m_bSizing = FALSE;
        m_pDragBar.reset();
        FinishSizing(m_ptDrag);
    }
    // A split has been applied with every move, so nothing is left to do but stop.
    m_bSplitting = FALSE;
    if (m_bClosePressed || m_bMaxPressed)
    {
        m_bClosePressed = m_bMaxPressed = m_bButtonDown = FALSE;
        Invalidate(FALSE);
    }
    CControlBar::OnCaptureChanged(pWnd);
}

void CToolBox::StartSizing()
{
    m_bSizing = TRUE;
    m_pDragBar = std::make_unique<CDragOutline>("ToolBoxSizingBar");
    CBitmap pattern;
    // Without the bitmap the outline simply goes without a pattern.
    if (pattern.Attach(OlvoLoadBitmap(kDragBarPattern)))
        m_pDragBar->SetPattern(pattern.ToImage());
    SetCapture();
    CPoint pt;
    const CRect rect = WindowRectOf(this);
    // The drag starts on the sizer's middle line, wherever the press fell in it.
    CRect sizer = CalcParts().rcSizer;
    ClientToScreen(&sizer);
    if (IsDockedHorz())
        pt = CPoint(rect.CenterPoint().x, sizer.CenterPoint().y);
    else
        pt = CPoint(sizer.CenterPoint().x, rect.CenterPoint().y);
    // Shows the outline at once and gives m_ptDrag a valid value, in case the capture is lost
    // before the first move.
    ShowSizingBar(pt);
}

CPoint CToolBox::ClampSizingPoint(CPoint pt) const
{
    const CRect box = WindowRectOf(this);
    CRect centre = WindowRectOf(CentreWindow());
    // When the frame itself stands in as the centre, its client area is used, so its caption and
    // borders don't count as room.
    if (CentreWindow() == m_pParentFrame)
    {
        m_pParentFrame->GetClientRect(&centre);
        m_pParentFrame->ClientToScreen(&centre);
    }
    CRect frame;
    m_pParentFrame->GetClientRect(&frame);
    m_pParentFrame->ClientToScreen(&frame);
    int lo = 0;
    int hi = 0;
    // The box may range from its own outer edge, thickness near zero, to the far side of the
    // centre window. For a top box that is from box.top to centre.bottom.
    if (m_dwStyle & CBRS_ALIGN_TOP)
        lo = box.top, hi = centre.bottom;
    else if (m_dwStyle & CBRS_ALIGN_BOTTOM)
        lo = centre.top, hi = box.bottom;
    else if (m_dwStyle & CBRS_ALIGN_LEFT)
        lo = box.left, hi = centre.right;
    else
        lo = centre.left, hi = box.right;
    const bool bHorz = IsDockedHorz();
    lo = std::max(lo, static_cast<int>(bHorz ? frame.top : frame.left));
    hi = std::min(hi, static_cast<int>(bHorz ? frame.bottom : frame.right));
    int& v = bHorz ? pt.y : pt.x;
    // Only the coordinate across the row is limited. The inner max is there because std::clamp
    // needs its lower bound not to exceed the upper one, which a tiny frame could cause.
    v = std::clamp(v, lo, std::max(lo, hi));
    return pt;
}

void CToolBox::ShowSizingBar(CPoint ptScreen)
{
    // Stored before the early return, as FinishSizing needs the point even if no outline can be
    // drawn.
    m_ptDrag = ClampSizingPoint(ptScreen);
    if (m_pDragBar == nullptr || m_pHost == nullptr)
        return;
    const CRect host = WindowRectOf(m_pHost);
    const int half = kDragBarThickness / 2;
    // The outline runs the full length of the host, since the whole row changes thickness. At y =
    // 100 it covers 98 up to 103.
    const CRect bar = IsDockedHorz()
                          ? CRect(host.left, m_ptDrag.y - half, host.right, m_ptDrag.y - half + kDragBarThickness)
                          : CRect(m_ptDrag.x - half, host.top, m_ptDrag.x - half + kDragBarThickness, host.bottom);
    m_pDragBar->Show(bar, 0);
}

void CToolBox::FinishSizing(CPoint pt)
{
    if (!(IsDockedHorz() || IsDockedVert()))
        return;
    const CRect box = WindowRectOf(this);
    int nThick = 0;
    // Turns the line's position into a thickness measured from the outer edge: a top box at 50
    // with a border of 2 and the line at 149 gives 149 + 2 - 50 + 1 = 102.
    if (m_dwStyle & CBRS_ALIGN_TOP)
        nThick = pt.y + m_cxBorder - box.top + 1;
    else if (m_dwStyle & CBRS_ALIGN_BOTTOM)
        nThick = m_cxBorder + box.bottom - pt.y;
    else if (m_dwStyle & CBRS_ALIGN_LEFT)
        nThick = pt.x + m_cxBorder - box.left;
    else
        nThick = m_cxBorder + box.right - pt.x;
    const bool bHorz = IsDockedHorz();
    // The thickness goes to hidden boxes on this dock bar too, so one shown later doesn't bring
    // back the old size.
    for (CToolBox* pBox : g_toolBoxes)
    {
        if (pBox->m_pDockBar == m_pDockBar && !pBox->IsFloating())
            (bHorz ? pBox->m_sizeHorz.cy : pBox->m_sizeVert.cx) = nThick;
    }
    // Must surround the layout exactly: left set, it would stop later layouts from sharing out the
    // row.
    g_bFinishedResize = true;
    RelayoutDockingFrame();
    g_bFinishedResize = false;
    if (m_pHost != nullptr)
        m_pHost->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void CToolBox::Split(CPoint pt)
{
    const auto it = std::find(m_arrRow.begin(), m_arrRow.end(), this);
    // The last box has no neighbour to trade with, and a box missing from its cached row has no
    // known neighbour.
    if (it == m_arrRow.end() || it + 1 == m_arrRow.end())
        return;
    CToolBox* pNext = *(it + 1);
    const CRect a = WindowRectOf(this);
    const CRect b = WindowRectOf(pNext);
    const bool bHorz = IsDockedHorz();
    const int nNear = bHorz ? a.left : a.top;
    const int nFar = bHorz ? a.right : a.bottom;
    const int nNextNear = bHorz ? b.left : b.top;
    const int nNextFar = bHorz ? b.right : b.bottom;
    // The length the two boxes can divide, without their strips and borders. Boxes from 0 to 200
    // and 200 to 400 with a caption of 16 give 400 - 32 - 16 = 352.
    const int T = nNextFar + nFar - 2 * m_cyCaption - nNear - nNextNear - 16;
    // Without room between the two boxes the shares stay as they are.
    if (T <= 0)
        return;
    // The pointer's place in that length, held within it. With the same boxes a pointer at 196
    // gives 196 - 16 - 4 = 176, half of 352.
    const int p = std::clamp((bHorz ? pt.x : pt.y) - nNear - m_cyCaption - 4, 0, T);
    // The two boxes share what they had between them (1000 for a row of two).
    const int nPair = std::max(0, m_nWeight) + std::max(0, pNext->m_nWeight);
    m_nWeight = MulDiv(p, nPair, T);
    // Taking the remainder keeps the pair's sum, so the other boxes of the row keep their shares.
    // Half of a pair holding 600 gives 300 and 300.
    pNext->m_nWeight = nPair - m_nWeight;
    RelayoutDockingFrame();
    if (m_pHost != nullptr)
        m_pHost->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void CToolBox::ToggleMaximize()
{
    // Read before the loop, which clears this box's flag along with the others; at most one box in
    // a row ends up maximised.
    const BOOL bWas = m_bMaximized;
    for (CToolBox* pBox : m_arrRow)
        pBox->m_bMaximized = FALSE;
    m_bMaximized = !bWas;
    RelayoutDockingFrame();
    for (CToolBox* pBox : m_arrRow)
        pBox->Invalidate(FALSE);
}

// ---- closing

void CToolBox::Close()
{
    // Closing hides the box and keeps its window, so it can be shown again. The frame is told
    // afterwards and finds the box already hidden.
    ShowBar(FALSE);
    if (m_pParentFrame == nullptr || !::IsWindow(m_pParentFrame))
        return;
    NMHDR nm{this, m_nID, kToolBoxClosed};
    m_pParentFrame->SendMessage(WM_NOTIFY, m_nID, reinterpret_cast<LPARAM>(&nm));
}

void CToolBox::OnClose()
{
    // The base class is not called, as the default answer to WM_CLOSE destroys the window.
    Close();
}

void CToolBox::OnSysCommand(UINT nID, LPARAM lParam)
{
    // Windows uses the low four bits of the command itself, so they are masked off before
    // comparing.
    if ((nID & 0xFFF0) == SC_CLOSE)
    {
        Close();
        return;
    }
    CControlBar::OnSysCommand(nID, lParam);
}

void CToolBox::OnDestroy()
{
    m_pDragBar.reset();
    // The hook comes off before the base class handles the destruction, and the cleared pointer
    // keeps later code from repainting through the old host.
    m_hostHook.HookWindow(nullptr);
    m_pHost = nullptr;
    CControlBar::OnDestroy();
}

// ---- the hook on the host

LRESULT CToolBoxHostHook::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    CToolBox* pBox = m_pBox;
    // While the box is docked the host is its dock bar, whose messages pass through unchanged.
    if (pBox == nullptr || m_hWnd == nullptr || !pBox->IsFloating())
        return CSubclassWnd::WindowProc(message, wParam, lParam);
    CWnd* pFrame = m_hWnd;
    switch (message)
    {
    case WM_SETTEXT: {
        const auto* psz = reinterpret_cast<LPCSTR>(lParam);
        // An empty title is reported as set but dropped, so the one UpdateHost gave the frame
        // stays.
        if (psz == nullptr || *psz == '\0')
            return 1;
        break;
    }
    case WM_CLOSE:
        // Goes through the box's OnSysCommand to Close, so the frame is hidden with the box
        // instead of being destroyed.
        pBox->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_NCHITTEST: {
        // Plain borders: all eight size the frame; the frame's close box stays.
        const LRESULT hit = ::DefWindowProc(pFrame, message, wParam, lParam);
        if (hit == HTCAPTION && CSubclassWnd::WindowProc(message, wParam, lParam) == HTCLOSE)
            return HTCLOSE;
        return hit;
    }
    case WM_NCLBUTTONDOWN:
        // HTLEFT to HTBOTTOMRIGHT are eight consecutive codes for the edges and corners. Returning
        // 0 keeps the system's own sizing loop from starting; the drag runs through the capture
        // below.
        if (static_cast<int>(wParam) >= HTLEFT && static_cast<int>(wParam) <= HTBOTTOMRIGHT)
        {
            m_nSizeHit = static_cast<int>(wParam);
            m_ptLast = CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            pFrame->SetCapture();
            return 0;
        }
        break;
    case WM_MOUSEMOVE:
        if (m_nSizeHit != 0)
        {
            CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            // A mouse move comes in client coordinates while the press came in screen coordinates.
            // Converting before the frame moves keeps the difference true even when its origin
            // shifts.
            pFrame->ClientToScreen(&pt);
            const int dx = pt.x - m_ptLast.x;
            const int dy = pt.y - m_ptLast.y;
            m_ptLast = pt;
            CRect rect = WindowRectOf(pFrame);
            const int hit = m_nSizeHit;
            // A corner matches two of these four tests and so moves both its edges: with HTTOPLEFT
            // a move of (5, -3) shifts the left edge by 5 and the top by -3.
            if (hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT)
                rect.left += dx;
            if (hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT)
                rect.right += dx;
            if (hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT)
                rect.top += dy;
            if (hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT)
                rect.bottom += dy;
            // An edge dragged past the opposite one would give a negative size, so the size stops
            // at 0.
            pFrame->SetWindowPos(nullptr, rect.left, rect.top, std::max(0, static_cast<int>(rect.Width())),
                                 std::max(0, static_cast<int>(rect.Height())), SWP_NOZORDER | SWP_NOACTIVATE);
            // Fits the dock bar and the box in it to the new size during the drag, not just at its
            // end.
            if (pFrame->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
                static_cast<CFrameWnd*>(pFrame)->RecalcLayout();
            return 0;
        }
        break;
    case WM_LBUTTONUP:
        if (m_nSizeHit != 0)
        {
            // Cleared before the release, which sends WM_CAPTURECHANGED to this same hook.
            m_nSizeHit = 0;
            ::ReleaseCapture();
            return 0;
        }
        break;
    case WM_CAPTURECHANGED:
        // Also ends the drag when another window takes the capture, so later moves don't go on
        // sizing the frame.
        m_nSizeHit = 0;
        break;
    case WM_MOVE: {
        // The frame handles its move first; the correction may move it again and so re-enter this
        // case.
        const LRESULT lResult = CSubclassWnd::WindowProc(message, wParam, lParam);
        pBox->KeepBelowTopPanel();
        return lResult;
    }
    default:
        break;
    }
    return CSubclassWnd::WindowProc(message, wParam, lParam);
}
