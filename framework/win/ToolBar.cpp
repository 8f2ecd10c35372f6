/*
 * Runs a dockable bar whose window is itself a toolbar control: the bar sends itself TB_ messages,
 * and its DefWindowProc hands them to the CToolBarControlState it owns, which keeps the buttons.
 * Records pass through AfxGetToolBarButton and AfxSetToolBarButton, which flip the enabled bit
 * between the control's form and the style word. Loading sets the sizes first, then cuts the
 * images at that size, then puts in the buttons. A layout wraps and measures a copy of the buttons
 * and writes it back with LM_COMMIT. At idle, command handlers change the same records through
 * CToolCmdUI.
 */
#include "framework/win/ToolBar.h"

#include "framework/gdi/GdiObject.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/PaintDc.h"
#include "framework/win/ToolBarCtrlPrivate.h"
#include "framework/win/ToolTipCtrl.h"
#include "framework/win/WndPrivate.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

namespace
{

// More buttons than this in a resource or a call is a runaway caller.
constexpr int kMaxToolBarButtons = 4096;
// Image strips are drawn on light grey, which shows as the button face.
constexpr COLORREF kStripFace = RGB(192, 192, 192);

// Built on the first call, so a loader set while another file's static objects are being
// constructed already finds it.
AfxToolBarResourceLoader& Loader()
{
    static AfxToolBarResourceLoader s_loader;
    return s_loader;
}

// Leaves out bReserved, so stray bytes there do not count as a change.
bool SameButton(const TBBUTTON& a, const TBBUTTON& b)
{
    return a.iBitmap == b.iBitmap && a.idCommand == b.idCommand && a.fsState == b.fsState && a.fsStyle == b.fsStyle &&
           a.dwData == b.dwData && a.iString == b.iString;
}

} // namespace

AfxToolBarResourceLoader AfxSetToolBarResourceLoader(AfxToolBarResourceLoader loader)
{
    AfxToolBarResourceLoader old = std::move(Loader());
    Loader() = std::move(loader);
    return old;
}

// The result is reset before anything else, so a failed load leaves no items or bitmap of an
// earlier one in it. With no loader set the answer is false; calling an empty std::function would
// throw.
bool AfxLoadToolBarResource(UINT nIDResource, CToolBarTemplate& result)
{
    result = CToolBarTemplate();
    return Loader() && Loader()(nIDResource, result);
}

void AfxGetToolBarButton(CWnd* pBar, int nIndex, TBBUTTON* pButton)
{
    *pButton = TBBUTTON{};
    pBar->SendMessage(TB_GETBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(pButton));
    // The flip also runs when the index is out of range: the message then leaves the zeroed record
    // alone, and the caller gets a button that reads as disabled, with command 0.
    pButton->fsState ^= TBSTATE_ENABLED;
}

void AfxSetToolBarButton(CWnd* pBar, int nIndex, const TBBUTTON* pButton)
{
    TBBUTTON old{};
    pBar->SendMessage(TB_GETBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&old));
    TBBUTTON button = *pButton;
    old.bReserved[0] = old.bReserved[1] = 0;
    button.bReserved[0] = button.bReserved[1] = 0;
    // From here both records are in the control's own form, so they can be compared and the new
    // one inserted as it is.
    button.fsState ^= TBSTATE_ENABLED;
    // Layout commits and idle updates write back buttons that are mostly unchanged. Stopping here
    // spares them a repaint, and also keeps a button the user is holding down: inserting or
    // deleting a record drops the press.
    if (SameButton(old, button))
        return;
    // Not drawn while the button is out of the bar.
    const bool bVisible = (pBar->GetStyle() & WS_VISIBLE) != 0;
    if (bVisible)
        pBar->ModifyStyle(WS_VISIBLE, 0);
    // Deleting first keeps the index right. For the last of five buttons, index 4, four remain
    // after the delete and the insert at 4 puts the new record at the end again.
    pBar->SendMessage(TB_DELETEBUTTON, static_cast<WPARAM>(nIndex));
    pBar->SendMessage(TB_INSERTBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&button));
    if (bVisible)
        pBar->ModifyStyle(0, WS_VISIBLE);
    // A separator carries its width in iBitmap, so a new width, or a change between separator and
    // button, shifts what follows it and the whole bar is repainted. Other changes repaint the
    // button's own rectangle.
    const bool bSepChanged = ((old.fsStyle ^ button.fsStyle) & TBSTYLE_SEP) != 0;
    const bool bSepWidth = (button.fsStyle & TBSTYLE_SEP) && old.iBitmap != button.iBitmap;
    if (bSepChanged || bSepWidth)
    {
        pBar->Invalidate(TRUE);
        return;
    }
    CRect rc;
    // The message fails for a hidden button, which has nothing on the screen to repaint.
    if (pBar->SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&rc)))
        pBar->InvalidateRect(&rc, TRUE);
}

// ---------------------------------------------------------------- CToolBar

CToolBar::CToolBar() : m_pControl(std::make_unique<CToolBarControlState>(this)) {}

// Defined here, where CToolBarControlState is a complete type, as the deleter of m_pControl needs.
CToolBar::~CToolBar() = default;

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    // CreateEx sets the borders again, so the present ones are passed back in to keep them. The
    // zero control style gives raised buttons, not flat ones.
    return CreateEx(pParentWnd, 0, dwStyle, CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder),
                    nID);
}

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders, UINT nID)
{
    SetBorders(rcBorders);
    m_dwStyle = dwStyle & CBRS_ALL;
    // Has to happen before the window exists: the control looks at TBSTYLE_TOOLTIPS while it
    // handles WM_CREATE and makes its tooltip there.
    if (m_dwStyle & CBRS_TOOLTIPS)
        dwCtrlStyle |= TBSTYLE_TOOLTIPS;
    // The style is split three ways: the CBRS_ bits stay in m_dwStyle, the remaining bits go to
    // the window, and the control's own styles fill in the low word.
    const DWORD dwWindowStyle = (dwStyle & ~CBRS_ALL) | (dwCtrlStyle & 0xFFFF) | WS_CHILD;
    if (!CWnd::CreateEx(0, "ToolbarWindow32", nullptr, dwWindowStyle, CRect(0, 0, 0, 0), pParentWnd, nID))
        return FALSE;
    // Sizes set before the window existed were just stored; now they reach the control.
    SetSizes(m_sizeButton, m_sizeImage);
    return TRUE;
}

void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage)
{
    m_sizeButton = sizeButton;
    m_sizeImage = sizeImage;
    if (m_hWnd == nullptr)
        return;
    // The image size goes first because the control then widens its button to the image plus 7.
    // For a 16 pixel image and a button of 20 it goes to at least 23, and the second message
    // brings it back to 20; in the other order it would stay at 23.
    SendMessage(TB_SETBITMAPSIZE, 0, MAKELONG(sizeImage.cx, sizeImage.cy));
    SendMessage(TB_SETBUTTONSIZE, 0, MAKELONG(sizeButton.cx, sizeButton.cy));
    Invalidate();
}

BOOL CToolBar::LoadToolBar(UINT nIDResource)
{
    CToolBarTemplate tpl;
    // The template's strip belongs to the toolbar even when the template is refused, so it is
    // deleted on this path. Past this point SetBitmap takes it over.
    if (!AfxLoadToolBarResource(nIDResource, tpl) || tpl.items.size() > static_cast<size_t>(kMaxToolBarButtons) ||
        tpl.cxImage <= 0 || tpl.cyImage <= 0)
    {
        if (tpl.hBitmap != nullptr)
            ::DeleteObject(tpl.hBitmap);
        return FALSE;
    }
    // Has to come before SetBitmap, which cuts the strip at m_sizeImage.cx. An image of 16 by 15
    // gives a button of 23 by 22.
    SetSizes(CSize(tpl.cxImage + 7, tpl.cyImage + 7), CSize(tpl.cxImage, tpl.cyImage));
    if (!SetBitmap(tpl.hBitmap))
        return FALSE;
    return SetButtons(tpl.items.data(), static_cast<int>(tpl.items.size()));
}

BOOL CToolBar::SetBitmap(HBITMAP hbmImageWell)
{
    if (hbmImageWell == nullptr)
        return FALSE;
    CBitmap strip;
    strip.Attach(hbmImageWell);
    auto pList = std::make_unique<CImageList>();
    if (!pList->Create(&strip, m_sizeImage.cx, 4, kStripFace))
        return FALSE;
    // The control gets the new list before the assignment below frees the old one, so it does not
    // point to a freed list in between. m_pImageWell has to live as long as the control draws from
    // it.
    SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(pList->GetSafeHandle()));
    m_pImageWell = std::move(pList);
    return TRUE;
}

BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount)
{
    // Checked before the old buttons go, so a bad count leaves the bar as it was.
    if (nIDCount < 0 || nIDCount > kMaxToolBarButtons)
        return FALSE;
    while (SendMessage(TB_BUTTONCOUNT) > 0)
        SendMessage(TB_DELETEBUTTON, 0);
    int iImage = 0;
    for (int i = 0; i < nIDCount; ++i)
    {
        TBBUTTON b{};
        b.fsState = TBSTATE_ENABLED;
        // -1 means no text; 0 would show the first string of the control's table.
        b.iString = -1;
        // Without an array the bar gets nIDCount separators, which SetButtonInfo can turn into
        // buttons afterwards.
        const UINT nID = lpIDArray != nullptr ? lpIDArray[i] : 0;
        b.idCommand = static_cast<int>(nID);
        if (nID == 0)
        {
            b.fsStyle = TBSTYLE_SEP;
            b.iBitmap = kToolBarDefaultSeparator;
        }
        else
        {
            b.fsStyle = TBSTYLE_BUTTON;
            // Separators use up no image: the commands 101, 0, 102 get image 0, a gap, and image
            // 1.
            b.iBitmap = iImage++;
        }
        if (!SendMessage(TB_INSERTBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&b)))
            return FALSE;
    }
    return TRUE;
}

int CToolBar::GetCount() const
{
    return static_cast<int>(m_pControl->m_buttons.size());
}

int CToolBar::CommandToIndex(UINT nIDFind) const
{
    // A command on two buttons gives the first of them, and an unknown one gives -1.
    return m_pControl->Find(static_cast<int>(nIDFind));
}

UINT CToolBar::GetItemID(int nIndex) const
{
    TBBUTTON b{};
    AfxGetToolBarButton(const_cast<CToolBar*>(this), nIndex, &b);
    // A separator with a command id keeps the place of a control, and that id is returned. An
    // index out of range gives 0, as a plain separator does.
    return (b.fsStyle & TBSTYLE_SEP) && b.idCommand == 0 ? 0 : static_cast<UINT>(b.idCommand);
}

// Emptied first because the message leaves the rectangle alone for a bad index or a hidden button;
// the caller then gets an empty one.
void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    *lpRect = CRect();
    const_cast<CToolBar*>(this)->SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(nIndex),
                                             reinterpret_cast<LPARAM>(lpRect));
}

UINT CToolBar::GetButtonStyle(int nIndex) const
{
    TBBUTTON b{};
    AfxGetToolBarButton(const_cast<CToolBar*>(this), nIndex, &b);
    // An enabled, checked button has just the checked bit in the high word, as the enabled bit is
    // already inverted here.
    return MAKELONG(b.fsStyle, b.fsState);
}

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle)
{
    TBBUTTON b{};
    AfxGetToolBarButton(this, nIndex, &b);
    if (MAKELONG(b.fsStyle, b.fsState) == nStyle)
        return;
    b.fsStyle = static_cast<BYTE>(LOWORD(nStyle));
    b.fsState = static_cast<BYTE>(HIWORD(nStyle));
    AfxSetToolBarButton(this, nIndex, &b);
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const
{
    TBBUTTON b{};
    AfxGetToolBarButton(const_cast<CToolBar*>(this), nIndex, &b);
    nID = static_cast<UINT>(b.idCommand);
    nStyle = MAKELONG(b.fsStyle, b.fsState);
    iImage = b.iBitmap;
}

void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage)
{
    TBBUTTON b{};
    // Read first so that the fields not passed in, the text index and dwData, survive the rewrite.
    AfxGetToolBarButton(this, nIndex, &b);
    b.idCommand = static_cast<int>(nID);
    b.iBitmap = iImage;
    b.fsStyle = static_cast<BYTE>(LOWORD(nStyle));
    b.fsState = static_cast<BYTE>(HIWORD(nStyle));
    AfxSetToolBarButton(this, nIndex, &b);
}

BOOL CToolBar::SetButtonText(int nIndex, LPCSTR lpszText)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return FALSE;
    const CString str(lpszText != nullptr ? lpszText : "");
    // TB_ADDSTRING takes a list of pieces that ends with an empty one, so "Save" is sent with two
    // terminators after it.
    std::string list(str.GetString(), static_cast<size_t>(str.GetLength()));
    list.append(2, '\0');
    TBBUTTON b{};
    AfxGetToolBarButton(this, nIndex, &b);
    // The answer is the index of the new entry: with three strings in the table it is 3. Old
    // entries stay, as other buttons may point to them.
    b.iString = str.IsEmpty() ? -1 : SendMessage(TB_ADDSTRING, 0, reinterpret_cast<LPARAM>(list.data()));
    AfxSetToolBarButton(this, nIndex, &b);
    return TRUE;
}

void CToolBar::GetButtonText(int nIndex, CString& rString) const
{
    rString.Empty();
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    // Read straight from the state because TB_GETBUTTONTEXT finds its button by command, which
    // would be the wrong one when a command stands on two buttons.
    const INT_PTR s = m_pControl->m_buttons[static_cast<size_t>(nIndex)].iString;
    if (s >= 0 && s < static_cast<INT_PTR>(m_pControl->m_strings.size()))
        rString = m_pControl->m_strings[static_cast<size_t>(s)];
}

CString CToolBar::GetButtonText(int nIndex) const
{
    CString str;
    GetButtonText(nIndex, str);
    return str;
}

int CToolBar::GetButtonTextWidth(int nIndex) const
{
    // The range is checked here because TextWidth indexes the list without a check.
    return nIndex >= 0 && nIndex < GetCount() ? m_pControl->TextWidth(nIndex) : 0;
}

CSize CToolBar::GetButtonSize() const
{
    return m_pControl->m_sizeButton;
}

CImageList* CToolBar::GetImageList() const
{
    return m_pControl->m_pImages;
}

std::vector<TBBUTTON> CToolBar::ReadButtons() const
{
    std::vector<TBBUTTON> buttons(static_cast<size_t>(GetCount()));
    for (int i = 0; i < GetCount(); ++i)
        AfxGetToolBarButton(const_cast<CToolBar*>(this), i, &buttons[static_cast<size_t>(i)]);
    return buttons;
}

CToolBarMetrics CToolBar::GetWrapMetrics() const
{
    CToolBarMetrics metrics;
    metrics.sizeButton = m_pControl->m_sizeButton;
    return metrics;
}

void CToolBar::WrapForLength(std::vector<TBBUTTON>& buttons, int nLength, BOOL bVert)
{
    SizeToolBar(buttons.data(), static_cast<int>(buttons.size()), nLength, bVert, GetWrapMetrics());
}

CSize CToolBar::CalcLayoutFor(DWORD dwMode, int nLength)
{
    std::vector<TBBUTTON> buttons = ReadButtons();
    const int nCount = static_cast<int>(buttons.size());
    // A very large length keeps a horizontal bar in one row; length 0 asks for rows as narrow as
    // they can be.
    const int nHorzLength = (dwMode & LM_HORZ) ? 32767 : 0;
    // A bar of fixed size keeps the wrap bits its buttons already have. For the others the order
    // of the tests decides: a request for the remembered width goes before docking, docking before
    // a given length, and the floating state is looked at last.
    if (!(m_dwStyle & CBRS_SIZE_FIXED))
    {
        if (!(m_dwStyle & CBRS_SIZE_DYNAMIC))
            WrapForLength(buttons, nHorzLength, FALSE);
        else if (dwMode & LM_MRUWIDTH)
            WrapForLength(buttons, static_cast<int>(m_nMRUWidth), FALSE);
        else if (dwMode & LM_HORZDOCK)
            WrapForLength(buttons, 32767, FALSE);
        else if (dwMode & LM_VERTDOCK)
            WrapForLength(buttons, 0, FALSE);
        else if (nLength != -1)
        {
            // The empty rectangle comes back with negative sides, as large as the borders. With 4
            // pixels of borders across, a length of 200 becomes 196 for the buttons.
            CRect rc(0, 0, 0, 0);
            CalcInsideRect(rc, (dwMode & LM_HORZ) != 0);
            const BOOL bVert = (dwMode & LM_LENGTHY) != 0;
            WrapForLength(buttons, nLength + (bVert ? rc.Height() : rc.Width()), bVert);
        }
        else if (m_dwStyle & CBRS_FLOATING)
            WrapForLength(buttons, static_cast<int>(m_nMRUWidth), FALSE);
        else
            WrapForLength(buttons, nHorzLength, FALSE);
    }
    CSize size = CalcToolBarSize(buttons.data(), nCount, GetWrapMetrics());
    if (dwMode & LM_COMMIT)
    {
        // Remembered before the borders are added, which is the form WrapForLength takes when this
        // width is asked for again.
        if ((m_dwStyle & CBRS_FLOATING) && (m_dwStyle & CBRS_SIZE_DYNAMIC))
            m_nMRUWidth = static_cast<UINT>(std::max(0, size.cx));
        for (int i = 0; i < nCount; ++i)
            AfxSetToolBarButton(this, i, &buttons[static_cast<size_t>(i)]);
        // Read after the buttons are written back, since one changed wrap bit moves the items
        // behind it.
        const int cyButton = HIWORD(static_cast<DWORD>(SendMessage(TB_GETBUTTONSIZE)));
        for (int i = 0; i < nCount; ++i)
        {
            const TBBUTTON& b = buttons[static_cast<size_t>(i)];
            if (!IsControlPlaceholder(b))
                continue;
            CWnd* pControl = GetDlgItem(b.idCommand);
            CRect rcItem;
            if (pControl == nullptr ||
                !SendMessage(TB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&rcItem)))
                continue;
            CRect rcControl;
            pControl->GetWindowRect(&rcControl);
            // Centred in the button height: an 18 pixel control in a row of 22 stands 2 pixels
            // down.
            pControl->SetWindowPos(nullptr, rcItem.left, rcItem.top + (cyButton - rcControl.Height()) / 2, 0, 0,
                                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    CRect rc(0, 0, 0, 0);
    CalcInsideRect(rc, (dwMode & LM_HORZ) != 0);
    // Subtracting the negative sides adds the borders, the reverse of what was done to the length
    // above.
    size.cy -= rc.Height();
    size.cx -= rc.Width();
    const CSize sizeBase = CControlBar::CalcFixedLayout((dwMode & LM_STRETCH) != 0, (dwMode & LM_HORZ) != 0);
    size.cx = std::max(size.cx, sizeBase.cx);
    size.cy = std::max(size.cy, sizeBase.cy);
    return size;
}

CSize CToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    return CalcLayoutFor((bStretch ? LM_STRETCH : 0) | (bHorz ? LM_HORZ : 0), -1);
}

CSize CToolBar::CalcDynamicLayout(int nLength, DWORD dwMode)
{
    // A plain docking question goes through the virtual CalcFixedLayout, so a derived bar that
    // overrides it is asked here as well.
    if (nLength == -1 && !(dwMode & (LM_MRUWIDTH | LM_COMMIT)) && (dwMode & (LM_HORZDOCK | LM_VERTDOCK)))
        return CalcFixedLayout((dwMode & LM_STRETCH) != 0, (dwMode & LM_HORZDOCK) != 0);
    return CalcLayoutFor(dwMode, nLength);
}

void CToolBar::UpdateButtons(CCmdUI& state, CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    state.m_pOther = nullptr;
    state.m_nIndexMax = static_cast<UINT>(GetCount());
    for (int i = 0; i < GetCount(); ++i)
    {
        const TBBUTTON& b = m_pControl->m_buttons[static_cast<size_t>(i)];
        if (b.fsStyle & TBSTYLE_SEP)
            continue;
        state.m_nIndex = static_cast<UINT>(i);
        // Copied out before the handlers run: Enable and SetCheck delete and reinsert the record
        // that b refers to.
        state.m_nID = static_cast<UINT>(b.idCommand);
        state.m_bEnableChanged = FALSE;
        state.m_bContinueRouting = FALSE;
        // Reflected to the bar first, then the bar's own handlers, then the target.
        if (CWnd::OnCmdMsg(state.m_nID, MAKELONG(static_cast<WORD>(CN_UPDATE_COMMAND_UI), WM_COMMAND + WM_REFLECT_BASE),
                           &state, nullptr))
            continue;
        if (CWnd::OnCmdMsg(state.m_nID, CN_UPDATE_COMMAND_UI, &state, nullptr))
            continue;
        state.DoUpdate(pTarget, bDisableIfNoHndler);
        // A handler may have destroyed the bar, after which no member may be touched.
        if (!AfxIsLiveWindow(this))
            return;
    }
    // The controls standing in the bar.
    for (CWnd* pChild = GetWindow(GW_CHILD); pChild != nullptr; pChild = pChild->GetWindow(GW_HWNDNEXT))
    {
        const UINT nID = static_cast<UINT>(pChild->GetDlgCtrlID());
        if (nID == 0)
            continue;
        CCmdUI control;
        control.m_nID = nID;
        control.m_pOther = pChild;
        // FALSE leaves a control enabled when nobody handles its command, unlike the buttons,
        // which follow the caller's flag.
        control.DoUpdate(pTarget, FALSE);
    }
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    CToolCmdUI state(this);
    UpdateButtons(state, pTarget, bDisableIfNoHndler);
}

CPoint CToolBar::GetButtonOrigin() const
{
    CRect rc(0, 0, 0, 0);
    // An empty rectangle at 0,0 shrunk by the borders has its corner where the inside starts: if
    // they take 2 on the left and 3 on top, the result is 2,3.
    CalcInsideRect(rc, IsHorz());
    return rc.TopLeft();
}

void CToolBar::PaintBarFrame(CDC* pDC)
{
    CRect rc;
    GetWindowRect(&rc);
    rc.OffsetRect(-rc.left, -rc.top);
    // The borders get a copy, so the gripper is still placed by the whole window rectangle.
    CRect inside = rc;
    DrawBorders(pDC, inside);
    DrawGripper(pDC, rc);
}

void CToolBar::CalcClientRect(CRect& rect) const
{
    // The buttons start at the client's corner.
    const CPoint corner = rect.TopLeft() + GetButtonOrigin();
    // The corner was worked out from rect before this call changes it. The right and bottom edges
    // come from here, the left and top from GetButtonOrigin, which a derived bar may override.
    CalcInsideRect(rect, IsHorz());
    rect.left = corner.x;
    rect.top = corner.y;
}

void CToolBar::OnNcPaint()
{
    CWindowDC dc(this);
    FillNonClient(&dc);
    PaintBarFrame(&dc);
}

void CToolBar::OnPaint()
{
    // Sends the paint message on to DefWindowProc, where the control state draws the buttons.
    Default();
}

void CToolBar::OnLButtonDown(UINT nFlags, CPoint point)
{
    POINT pt = point;
    // The hit test is negative on separators and empty ground, so a press there falls through to
    // the bar and can drag it.
    if (SendMessage(TB_HITTEST, 0, reinterpret_cast<LPARAM>(&pt)) >= 0)
    {
        Default();
        return;
    }
    CControlBar::OnLButtonDown(nFlags, point);
}

LRESULT CToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto* pHdr = message == WM_NOTIFY ? reinterpret_cast<const NMHDR*>(lParam) : nullptr;
    if (pHdr != nullptr && pHdr->code == TTN_NEEDTEXT && pHdr->hwndFrom == m_pControl->m_pTip)
    {
        // Passed on to the owner as the bar's controls' notifications are,
        // it would never reach the fallback on the command's string.
        LRESULT lResult = 0;
        // The bar's own message handlers are tried first; after them DefWindowProc asks the owner
        // and then falls back on the command's string.
        if (OnWndMsg(message, wParam, lParam, &lResult))
            return lResult;
        return DefWindowProc(message, wParam, lParam);
    }
    return CControlBar::WindowProc(message, wParam, lParam);
}

LRESULT CToolBar::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY)
    {
        auto* pInfo = reinterpret_cast<NMTTDISPINFO*>(lParam);
        // Caught before Handle, whose WM_NOTIFY case would pass the request to the notify window
        // and leave it at that.
        if (pInfo != nullptr && pInfo->hdr.code == TTN_NEEDTEXT && pInfo->hdr.hwndFrom == m_pControl->m_pTip)
        {
            // The owner may answer; otherwise the command's tip.
            if (CWnd* pOwner = GetOwner())
                pOwner->SendMessage(WM_NOTIFY, wParam, lParam);
            // Still unanswered: a window that answers either fills szText or points lpszText at a
            // string of its own.
            if (pInfo->lpszText == pInfo->szText && pInfo->szText[0] == '\0')
            {
                CString str;
                if (str.LoadString(static_cast<UINT>(pInfo->hdr.idFrom)))
                {
                    const int nl = str.Find('\n');
                    // "Open a file\nOpen" has its line feed at 11 and gives "Open". A string
                    // without one is shown whole, cut to fit szText.
                    const CString tip = nl >= 0 ? str.Mid(nl + 1) : str;
                    const int n = std::min(tip.GetLength(), static_cast<int>(sizeof(pInfo->szText)) - 1);
                    std::memcpy(pInfo->szText, tip.GetString(), static_cast<size_t>(n));
                    pInfo->szText[n] = '\0';
                }
            }
            return 0;
        }
    }
    LRESULT lResult = 0;
    if (m_pControl->Handle(message, wParam, lParam, lResult))
        return lResult;
    return CControlBar::DefWindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------- CToolCmdUI

void CToolCmdUI::Enable(BOOL bOn)
{
    m_bEnabled = bOn;
    // Tells the update that a handler has decided, so the button is not disabled for want of one.
    m_bEnableChanged = TRUE;
    UINT nStyle = m_pBar->GetButtonStyle(static_cast<int>(m_nIndex)) & ~TBBS_DISABLED;
    // The pressed bit goes too, or a button disabled while down would stay drawn that way.
    if (!bOn)
        nStyle = (nStyle | TBBS_DISABLED) & ~TBBS_PRESSED;
    m_pBar->SetButtonStyle(static_cast<int>(m_nIndex), nStyle);
}

UINT CToolCmdUI::CheckBits(int nCheck) const
{
    return nCheck == 1 ? TBBS_CHECKED : nCheck == 2 ? TBBS_INDETERMINATE : 0;
}

void CToolCmdUI::SetCheck(int nCheck)
{
    m_nCheck = nCheck;
    // The old check bits are cleared first, so going from 2 to 1 does not leave the button both
    // indeterminate and checked.
    const UINT nStyle = (m_pBar->GetButtonStyle(static_cast<int>(m_nIndex)) & ~AllCheckBits()) | CheckBits(nCheck);
    m_pBar->SetButtonStyle(static_cast<int>(m_nIndex), nStyle | TBBS_CHECKBOX);
}

void CToolCmdUI::SetText(LPCSTR lpszText)
{
    // The text is just recorded in the object; the button keeps the text it has.
    m_strText = lpszText;
    m_bTextChanged = TRUE;
}
