/*
 * Keeps the buttons of a toolbar window and does its layout, painting, mouse tracking and
 * tooltips. CToolBarControlState::Handle is the way in for messages and says whether one is
 * finished or still needs default handling; CToolBarCtrl wraps it in methods that send the window
 * those same messages. Changes that can move buttons mark the rectangles and the tooltip's tools
 * stale, and both are worked out when next asked for. A press is remembered on button down and
 * becomes a click on button up, which changes check states before the notify window gets
 * WM_COMMAND.
 */
#include "framework/win/ToolBarCtrl.h"

#include "framework/gdi/Dc.h"
#include "framework/gdi/GdiObject.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/ImageList.h"
#include "framework/win/PaintDc.h"
#include "framework/win/ToolBarCtrlPrivate.h"
#include "framework/win/ToolTipCtrl.h"
#include "framework/win/WndPrivate.h"

#include <QImage>

#include <algorithm>
#include <climits>
#include <cstring>
#include <type_traits>

IMPLEMENT_DYNAMIC(CToolBarCtrl, CWnd)

namespace
{

// More buttons than this is a runaway caller.
constexpr int kMaxButtons = 4096;
// The arrow glyph is a triangle this wide (and half as high, rounded up).
constexpr int kArrowGlyph = 5;

bool IsSeparator(const TBBUTTON& b)
{
    return (b.fsStyle & BTNS_SEP) != 0;
}

// For a glyph of 5 the three rows are 5, 3 and 1 pixels wide, as half goes 2, 1, 0.
void DrawArrowGlyph(CDC* pDC, int cx, int cy, COLORREF cr)
{
    // A downward triangle whose top row is centred on cx, cy.
    for (int row = 0; row < (kArrowGlyph + 1) / 2; ++row)
    {
        const int half = kArrowGlyph / 2 - row;
        pDC->FillSolidRect(cx - half, cy + row, 2 * half + 1, 1, cr);
    }
}

} // namespace

// Comes to 12 pixels. ItemWidth adds this much and IsArrowPart tests for the same strip, so both
// have to use this function.
int AfxToolBarDropDownWidth()
{
    // The glyph with three pixels of room on each side and the part's edge.
    return kArrowGlyph + 2 * 3 + 1;
}

CToolBarControlState::~CToolBarControlState() = default;

// Finds the first button with the id, so the second button of a shared command is out of reach for
// messages that name a command. An id of 0 finds the first plain separator.
int CToolBarControlState::Find(int nID) const
{
    for (size_t i = 0; i < m_buttons.size(); ++i)
    {
        if (m_buttons[i].idCommand == nID)
            return static_cast<int>(i);
    }
    return -1;
}

int CToolBarControlState::TextWidth(int nIndex) const
{
    const TBBUTTON& b = m_buttons[static_cast<size_t>(nIndex)];
    // An index of -1, or one past the table, means no text and takes no room.
    if (b.iString < 0 || b.iString >= static_cast<INT_PTR>(m_strings.size()))
        return 0;
    const CString& str = m_strings[static_cast<size_t>(b.iString)];
    if (str.IsEmpty())
        return 0;
    CDC dc;
    // Measured on a display context, so the width can be asked for outside painting. The font is
    // chosen as in PaintButton, or the text would not fit the room laid out for it.
    dc.CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    CFont* pFont = m_pWnd->GetFont();
    CGdiObject* pOld = pFont != nullptr ? static_cast<CGdiObject*>(dc.SelectObject(pFont))
                                        : dc.SelectObject(CGdiObject::FromHandle(GetStockObject(DEFAULT_GUI_FONT)));
    const int cx = dc.GetTextExtent(str).cx;
    // The old font goes back in before the context is destroyed.
    if (pOld != nullptr)
        dc.SelectObject(pOld);
    return cx;
}

// The width decides the layout, and PaintButton divides the button by the same sums. A button size
// of 23 with an arrow part and 30 pixels of text gives 23 + 12 + 30 = 65.
int CToolBarControlState::ItemWidth(int nIndex) const
{
    const TBBUTTON& b = m_buttons[static_cast<size_t>(nIndex)];
    if (IsSeparator(b))
        return AfxToolBarSeparatorWidth(b);
    int cx = m_sizeButton.cx;
    if ((b.fsStyle & BTNS_DROPDOWN) && DrawsArrows())
        cx += AfxToolBarDropDownWidth();
    return cx + TextWidth(nIndex);
}

void CToolBarControlState::Invalidate()
{
    // Laid out when next asked: a bar built or updated button by button is
    // laid out once, not once per button.
    m_bLayoutValid = false;
    // The tools carry the button rectangles, so they go stale together with the layout.
    m_bToolsValid = false;
    if (AfxIsLiveWindow(m_pWnd))
        m_pWnd->Invalidate(TRUE);
}

void CToolBarControlState::InvalidateItem(int nIndex)
{
    // Takes -1 quietly, which SetHot passes when no button is or was hot.
    if (nIndex < 0 || nIndex >= static_cast<int>(m_buttons.size()) || !AfxIsLiveWindow(m_pWnd))
        return;
    CRect rc = ItemRect(nIndex);
    // No erasing is needed, as PaintButton fills its rectangle with the face colour first.
    m_pWnd->InvalidateRect(&rc, FALSE);
}

// Places the buttons from left to right in rows of equal height. A row ends at a wrap bit or, with
// TBSTYLE_WRAPABLE, at the edge of the client area. m_rects stays parallel to m_buttons, so hidden
// buttons get an entry as well.
void CToolBarControlState::Layout()
{
    const int n = static_cast<int>(m_buttons.size());
    m_rects.assign(static_cast<size_t>(n), CRect());
    // Without TBSTYLE_WRAPABLE no width ends a row; wrap bits still do.
    int right = INT_MAX;
    if (m_pWnd->GetStyle() & TBSTYLE_WRAPABLE)
    {
        CRect rc;
        m_pWnd->GetClientRect(&rc);
        right = rc.Width();
    }
    const int h = m_sizeButton.cy;
    const int x0 = m_ptOrigin.x + m_nIndent;
    int x = x0, y = m_ptOrigin.y;
    for (int i = 0; i < n; ++i)
    {
        const TBBUTTON& b = m_buttons[static_cast<size_t>(i)];
        if (b.fsState & TBSTATE_HIDDEN)
        {
            // Empty, so no point hits it, and x does not advance.
            m_rects[static_cast<size_t>(i)] = CRect(x, y, x, y);
            continue;
        }
        const int w = ItemWidth(i);
        // The first button of a row stays even when it is too wide, which would otherwise leave an
        // empty row. A separator may stick out instead of opening a new row. In a client 60 wide,
        // buttons of 23 start at 0 and 23; the third would end at 69 and goes to the next row.
        if (x + w > right && x > x0 && !IsSeparator(b))
        {
            x = x0;
            y += h;
        }
        if ((b.fsState & TBSTATE_WRAP) && IsSeparator(b) && b.idCommand == 0)
        {
            // A wrapped separator is the space between its row and the next.
            m_rects[static_cast<size_t>(i)] = CRect(x0, y + h, std::max(x, x0 + w), y + h + w);
            x = x0;
            y += h + w;
            continue;
        }
        m_rects[static_cast<size_t>(i)] = CRect(x, y, x + w, y + h);
        x += w;
        // The wrap bit sits on the last button of a row, so the break comes after it has been
        // placed.
        if (b.fsState & TBSTATE_WRAP)
        {
            x = x0;
            y += h;
        }
    }
    m_bLayoutValid = true;
    // The rectangles may have moved, so the tooltip has to be told again.
    m_bToolsValid = false;
}

// The reference points into m_rects and holds until the next Layout, so a caller that changes
// buttons meanwhile needs a copy.
const CRect& CToolBarControlState::ItemRect(int nIndex)
{
    if (!m_bLayoutValid)
        Layout();
    return m_rects[static_cast<size_t>(nIndex)];
}

// Measures from the client's corner, not from the first button, so the origin and the indent are
// part of the size.
CSize CToolBarControlState::Extent()
{
    if (!m_bLayoutValid)
        Layout();
    CSize size(0, 0);
    for (size_t i = 0; i < m_buttons.size(); ++i)
    {
        if (m_buttons[i].fsState & TBSTATE_HIDDEN)
            continue;
        size.cx = std::max(size.cx, m_rects[i].right);
        size.cy = std::max(size.cy, m_rects[i].bottom);
    }
    return size;
}

// Brings the tooltip's tools in line with the buttons by comparing the wanted list with m_tools,
// the list it was last given. It reads m_rects directly, so the layout has to be valid; SyncTools
// sees to that.
void CToolBarControlState::UpdateTools()
{
    // Set before the early returns, so a bar without a tooltip of its own does not come back here
    // on each mouse message.
    m_bToolsValid = true;
    // Tools are registered in the tooltip the control made itself; one set by TB_SETTOOLTIPS is
    // left as it came.
    if (m_pTip == nullptr || m_pTip != m_pOwnTip.get() || !AfxIsLiveWindow(m_pTip))
        return;
    std::vector<std::pair<UINT_PTR, CRect>> wanted;
    for (size_t i = 0; i < m_buttons.size(); ++i)
    {
        const TBBUTTON& b = m_buttons[i];
        if (IsSeparator(b) || (b.fsState & TBSTATE_HIDDEN) || b.idCommand == 0)
            continue;
        // The command id serves as the tool's id, which is why buttons with id 0 are passed over.
        wanted.emplace_back(static_cast<UINT_PTR>(b.idCommand), m_rects[i]);
    }
    if (wanted == m_tools)
        return;
    // Takes the ids by value, as it sorts them.
    auto hasDuplicates = [](std::vector<UINT_PTR> ids) {
        std::sort(ids.begin(), ids.end());
        return std::adjacent_find(ids.begin(), ids.end()) != ids.end();
    };
    auto idsOf = [](const std::vector<std::pair<UINT_PTR, CRect>>& tools) {
        std::vector<UINT_PTR> ids;
        for (const auto& tool : tools)
            ids.push_back(tool.first);
        return ids;
    };
    auto find = [](const std::vector<std::pair<UINT_PTR, CRect>>& tools, UINT_PTR id) {
        return std::find_if(tools.begin(), tools.end(), [id](const auto& tool) { return tool.first == id; });
    };
    std::vector<std::pair<UINT_PTR, CRect>> made;
    // The comparison below finds a tool by its id and would match both buttons to the first entry.
    // With m_tools emptied, the wanted tools are simply added.
    if (hasDuplicates(idsOf(wanted)) || hasDuplicates(idsOf(m_tools)))
    {
        // One command on two buttons: the tools are made again from scratch.
        for (const auto& tool : m_tools)
            m_pTip->DelTool(m_pWnd, tool.first);
        m_tools.clear();
    }
    // Only what changed is told to the tooltip.
    for (const auto& tool : m_tools)
    {
        if (find(wanted, tool.first) == wanted.end())
            m_pTip->DelTool(m_pWnd, tool.first);
    }
    for (const auto& tool : wanted)
    {
        const auto old = find(m_tools, tool.first);
        if (old == m_tools.end())
        {
            // The text is left as a callback, so the tooltip asks for it when it is about to show.
            // A tool that is refused stays out of the list and is tried again at a later update.
            if (m_pTip->AddTool(m_pWnd, LPSTR_TEXTCALLBACK, &tool.second, tool.first))
                made.push_back(tool);
            continue;
        }
        if (old->second != tool.second)
            m_pTip->SetToolRect(m_pWnd, tool.first, &tool.second);
        made.push_back(tool);
    }
    m_tools = std::move(made);
}

void CToolBarControlState::SyncTools()
{
    // The layout goes first, since it marks the tools stale when it runs.
    if (!m_bLayoutValid)
        Layout();
    if (!m_bToolsValid)
        UpdateTools();
}

CWnd* CToolBarControlState::NotifyWindow() const
{
    // The window set by TB_SETPARENT may have been destroyed since, so it is checked at each use;
    // the parent takes its place.
    if (AfxIsLiveWindow(m_pNotify))
        return m_pNotify;
    return m_pWnd->GetParent();
}

// An image index outside the list draws nothing, so a button may have text alone. For the disabled
// look the image is drawn on white in memory, and its dark pixels are collected and set one by
// one.
void CToolBarControlState::DrawImage(CDC* pDC, const TBBUTTON& button, int x, int y, bool bDisabled)
{
    if (m_pImages == nullptr || button.iBitmap < 0 || button.iBitmap >= m_pImages->GetImageCount())
        return;
    if (!bDisabled)
    {
        m_pImages->Draw(pDC, button.iBitmap, CPoint(x, y), ILD_TRANSPARENT);
        return;
    }
    // Embossed: the dark pixels of the image in the highlight colour one
    // pixel down and right, then in the shadow colour in their place.
    const int cx = m_sizeImage.cx, cy = m_sizeImage.cy;
    CDC mem;
    mem.CreateCompatibleDC(pDC);
    QImage white(cx, cy, QImage::Format_RGB32);
    white.fill(Qt::white);
    CBitmap bmImage, bmMask;
    bmImage.CreateFromImage(white);
    bmMask.CreateFromImage(white);
    CBitmap* pOld = mem.SelectObject(&bmImage);
    m_pImages->Draw(&mem, button.iBitmap, CPoint(0, 0), ILD_TRANSPARENT);
    // The copy is taken before another bitmap is selected, so it keeps the image's pixels.
    const QImage image = mem.GetPixels()->copy();
    mem.SelectObject(&bmMask);
    m_pImages->Draw(&mem, button.iBitmap, CPoint(0, 0), ILD_MASK);
    const QImage mask = mem.GetPixels()->copy();
    // The bitmaps are declared after the memory context and so are destroyed before it; they must
    // not be selected in it at that moment.
    mem.SelectObject(pOld);
    std::vector<POINT> dark;
    for (int py = 0; py < std::min(cy, image.height()); ++py)
    {
        for (int px = 0; px < std::min(cx, image.width()); ++px)
        {
            // A light mask pixel lies outside the image.
            if (qGray(mask.pixel(px, py)) >= 128)
                continue;
            const QRgb c = image.pixel(px, py);
            // Dark means an average below 192: mid grey sums to 384 and counts, light grey of 192
            // sums to exactly 576 and does not.
            if (qRed(c) + qGreen(c) + qBlue(c) < 3 * 192)
                dark.push_back(POINT{px, py});
        }
    }
    const COLORREF crHilite = GetSysColor(COLOR_BTNHIGHLIGHT), crShadow = GetSysColor(COLOR_BTNSHADOW);
    for (const POINT& p : dark)
        pDC->SetPixel(x + p.x + 1, y + p.y + 1, crHilite);
    // Drawn after the highlight, so the shadow wins where the two meet and the shape stays whole.
    for (const POINT& p : dark)
        pDC->SetPixel(x + p.x, y + p.y, crShadow);
}

void CToolBarControlState::PaintButton(CDC* pDC, int nIndex)
{
    const TBBUTTON& b = m_buttons[static_cast<size_t>(nIndex)];
    // A copy, since ItemRect returns a reference into the layout.
    const CRect rc = ItemRect(nIndex);
    const COLORREF crFace = GetSysColor(COLOR_BTNFACE), crHilite = GetSysColor(COLOR_BTNHIGHLIGHT),
                   crShadow = GetSysColor(COLOR_BTNSHADOW), crText = GetSysColor(COLOR_BTNTEXT);
    if (IsSeparator(b))
    {
        if (b.idCommand != 0)
            return; // a control's place: the control shows itself
        if ((b.fsState & TBSTATE_WRAP) && rc.Height() > 2)
        {
            // In a gap from 22 to 30 the shadow line is at 25 and the highlight at 26.
            const int ym = rc.top + rc.Height() / 2 - 1;
            pDC->FillSolidRect(rc.left, ym, rc.Width(), 1, crShadow);
            pDC->FillSolidRect(rc.left, ym + 1, rc.Width(), 1, crHilite);
        }
        else if (!(b.fsState & TBSTATE_WRAP))
        {
            // For a separator 8 wide at 0 the lines are at 3 and 4, and they stop 2 pixels short
            // at the top and bottom.
            const int xm = rc.left + rc.Width() / 2 - 1;
            pDC->FillSolidRect(xm, rc.top + 2, 1, rc.Height() - 4, crShadow);
            pDC->FillSolidRect(xm + 1, rc.top + 2, 1, rc.Height() - 4, crHilite);
        }
        return;
    }
    const bool bFlat = (m_pWnd->GetStyle() & TBSTYLE_FLAT) != 0;
    const bool bEnabled = (b.fsState & TBSTATE_ENABLED) != 0;
    const bool bIndeterminate = (b.fsState & TBSTATE_INDETERMINATE) != 0;
    const bool bChecked = (b.fsState & TBSTATE_CHECKED) != 0;
    // A held button is drawn down just while the pointer is over it, so the user sees that letting
    // go elsewhere will not click.
    const bool bHeld = m_nPressed == nIndex && m_bPressedInside;
    // The button can also be down by its state bit, which TB_PRESSBUTTON sets with no mouse
    // involved.
    const bool bBodyDown = (b.fsState & TBSTATE_PRESSED) || (bHeld && !m_bArrowPressed);
    const bool bArrowDown = bHeld && m_bArrowPressed;
    const bool bHot = bEnabled && m_nHot == nIndex;
    const bool bSplit = (b.fsStyle & BTNS_DROPDOWN) && DrawsArrows();
    CRect body = rc, arrow = rc;
    if (bSplit)
    {
        // What is left on the right is the arrow part, 12 pixels wide, as ItemWidth added it.
        body.right = rc.left + m_sizeButton.cx + TextWidth(nIndex);
        arrow.left = body.right;
    }
    pDC->FillSolidRect(&rc, crFace);
    if (bChecked && !bBodyDown && !bHot && bEnabled)
    {
        // The checked look: the face dithered with the highlight.
        for (int y = rc.top + 1; y < rc.bottom - 1; ++y)
        {
            // The start moves by one from row to row, which makes a checkerboard: with the body at
            // 0, row 1 starts at x 1 and row 2 at x 2.
            for (int x = body.left + 1 + ((y + body.left + 1) & 1); x < body.right - 1; x += 2)
                pDC->SetPixel(x, y, crHilite);
        }
    }
    // A checked button gets one sunken edge round body and arrow together, so the arrow's own edge
    // is left out below. The other states edge the body alone. A flat button at rest has no edge.
    if (bChecked)
        pDC->Draw3dRect(&rc, crShadow, crHilite);
    else if (bBodyDown)
        pDC->Draw3dRect(&body, crShadow, crHilite);
    else if (bHot || !bFlat)
        pDC->Draw3dRect(&body, crHilite, crShadow);
    if (bSplit && !bChecked)
    {
        if (bArrowDown)
            pDC->Draw3dRect(&arrow, crShadow, crHilite);
        else if (bHot || bBodyDown || !bFlat)
            pDC->Draw3dRect(&arrow, crHilite, crShadow);
    }
    // Sunken contents move one pixel right and down. An image 16 wide in a button of 23 stands 3
    // pixels in, and 4 when down.
    const int nShift = (bChecked || bBodyDown) ? 1 : 0;
    const int x = body.left + (m_sizeButton.cx - m_sizeImage.cx) / 2 + nShift;
    const int y = body.top + (m_sizeButton.cy - m_sizeImage.cy) / 2 + nShift;
    // An indeterminate button borrows the disabled image but keeps the text colour of an enabled
    // one.
    DrawImage(pDC, b, x, y, !bEnabled || bIndeterminate);
    if (b.iString >= 0 && b.iString < static_cast<INT_PTR>(m_strings.size()))
    {
        const CString& str = m_strings[static_cast<size_t>(b.iString)];
        CFont* pFont = m_pWnd->GetFont();
        CGdiObject* pOld = pFont != nullptr
                               ? static_cast<CGdiObject*>(pDC->SelectObject(pFont))
                               : pDC->SelectObject(CGdiObject::FromHandle(GetStockObject(DEFAULT_GUI_FONT)));
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(bEnabled ? crText : crShadow);
        // The text starts after the full button size, so the image stays centred in its own part
        // and the text fills the room TextWidth measured.
        CRect rcText(body.left + m_sizeButton.cx + nShift, body.top + nShift, body.right, body.bottom);
        pDC->DrawText(str, &rcText, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
        if (pOld != nullptr)
            pDC->SelectObject(pOld);
    }
    if (bSplit)
    {
        const int nArrowShift = (bArrowDown || bChecked) ? 1 : 0;
        DrawArrowGlyph(pDC, arrow.left + arrow.Width() / 2 + nArrowShift,
                       arrow.top + arrow.Height() / 2 - 1 + nArrowShift, bEnabled ? crText : crShadow);
    }
}

void CToolBarControlState::Paint(CDC* pDC)
{
    CRect rc;
    m_pWnd->GetClientRect(&rc);
    pDC->FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
    if (!m_bLayoutValid)
        Layout();
    for (int i = 0; i < static_cast<int>(m_buttons.size()); ++i)
    {
        if (!(m_buttons[static_cast<size_t>(i)].fsState & TBSTATE_HIDDEN))
            PaintButton(pDC, i);
    }
}

// Packs three answers into one number. A button gives its index, a separator at i gives -(i + 1),
// and empty ground gives a value below those. With five buttons, the separator at 2 answers -3 and
// a miss answers -6.
int CToolBarControlState::HitTest(POINT pt)
{
    if (!m_bLayoutValid)
        Layout();
    for (int i = 0; i < static_cast<int>(m_buttons.size()); ++i)
    {
        const TBBUTTON& b = m_buttons[static_cast<size_t>(i)];
        if ((b.fsState & TBSTATE_HIDDEN) || !m_rects[static_cast<size_t>(i)].PtInRect(pt))
            continue;
        return IsSeparator(b) ? -(i + 1) : i;
    }
    return -1 - static_cast<int>(m_buttons.size());
}

bool CToolBarControlState::IsArrowPart(int nIndex, POINT pt)
{
    const TBBUTTON& b = m_buttons[static_cast<size_t>(nIndex)];
    if (!(b.fsStyle & BTNS_DROPDOWN))
        return false;
    // With no arrow drawn, or with BTNS_WHOLEDROPDOWN, the entire button drops down. Otherwise it
    // is the last 12 pixels: on a button from 0 to 35, from x 23 on.
    if (!DrawsArrows() || (b.fsStyle & BTNS_WHOLEDROPDOWN))
        return true;
    const CRect& rc = ItemRect(nIndex);
    return pt.x >= rc.right - AfxToolBarDropDownWidth();
}

void CToolBarControlState::SetHot(int nHot)
{
    if (nHot == m_nHot)
        return;
    // Both the button that loses the highlight and the one that gains it have to be repainted.
    InvalidateItem(m_nHot);
    m_nHot = nHot;
    InvalidateItem(m_nHot);
}

void CToolBarControlState::Relay(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pTip == nullptr || !AfxIsLiveWindow(m_pTip))
        return;
    // The tooltip compares the pointer with the tool rectangles, so they have to be current before
    // it sees the event.
    SyncTools();
    MSG msg{};
    msg.hwnd = m_pWnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    m_pTip->RelayEvent(&msg);
}

LRESULT CToolBarControlState::DropDown(int nIndex)
{
    CWnd* pTarget = NotifyWindow();
    if (pTarget == nullptr)
        return TBDDRET_DEFAULT;
    NMTOOLBAR nm{};
    nm.hdr = NMHDR{m_pWnd, static_cast<UINT_PTR>(m_pWnd->GetDlgCtrlID()), TBN_DROPDOWN};
    nm.iItem = m_buttons[static_cast<size_t>(nIndex)].idCommand;
    // The notification carries copies of the record and the rectangle, so the target may change
    // the bar while it handles it.
    nm.tbButton = m_buttons[static_cast<size_t>(nIndex)];
    nm.rcButton = ItemRect(nIndex);
    return pTarget->SendMessage(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

// Changes the check state first and then sends WM_COMMAND, so the handler already reads the new
// state.
void CToolBarControlState::Click(int nIndex)
{
    TBBUTTON& b = m_buttons[static_cast<size_t>(nIndex)];
    // Compared with the whole value, because testing for any bit of it would also take a plain
    // check button for a group member.
    if ((b.fsStyle & BTNS_CHECKGROUP) == BTNS_CHECKGROUP)
    {
        // The group: the run of check-group buttons round this one.
        int first = nIndex, last = nIndex;
        auto inGroup = [this](int i) {
            return i >= 0 && i < static_cast<int>(m_buttons.size()) &&
                   (m_buttons[static_cast<size_t>(i)].fsStyle & BTNS_CHECKGROUP) == BTNS_CHECKGROUP;
        };
        // Another kind of button ends the group: in group, group, separator, group, a click on the
        // first clears the first two and leaves the last alone.
        while (inGroup(first - 1))
            --first;
        while (inGroup(last + 1))
            ++last;
        for (int i = first; i <= last; ++i)
            m_buttons[static_cast<size_t>(i)].fsState &= static_cast<BYTE>(~TBSTATE_CHECKED);
        // Set after the clearing, so a click on the checked member leaves it checked and the group
        // keeps one.
        b.fsState |= TBSTATE_CHECKED;
        m_pWnd->Invalidate(FALSE);
    }
    else if (b.fsStyle & BTNS_CHECK)
    {
        b.fsState ^= TBSTATE_CHECKED;
    }
    InvalidateItem(nIndex);
    // Taken out before the message goes, and nothing is touched after it: the handler may change
    // the buttons or destroy the bar.
    const int nID = b.idCommand;
    if (CWnd* pTarget = NotifyWindow())
        pTarget->SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), reinterpret_cast<LPARAM>(m_pWnd));
}

void CToolBarControlState::OnButtonDown(POINT pt)
{
    const int i = HitTest(pt);
    // Separators and empty ground are negative here, and disabled buttons do not react.
    if (i < 0 || !(m_buttons[static_cast<size_t>(i)].fsState & TBSTATE_ENABLED))
        return;
    if (IsArrowPart(i, pt))
    {
        m_nPressed = i;
        m_bArrowPressed = true;
        // The arrow is shown down for as long as the target handles the notification, for instance
        // while it has a menu open. No capture is taken, as this press ends here and not on button
        // up.
        m_bPressedInside = true;
        InvalidateItem(i);
        // Kept in a local because the target may destroy the window, and this object with it;
        // after that not even m_pWnd may be read.
        CWnd* pWnd = m_pWnd;
        DropDown(i);
        if (!AfxIsLiveWindow(pWnd))
            return;
        m_nPressed = -1;
        m_bArrowPressed = false;
        InvalidateItem(i);
        return;
    }
    m_nPressed = i;
    m_bArrowPressed = false;
    m_bPressedInside = true;
    // With the capture the release reaches the bar even when it happens outside the window.
    m_pWnd->SetCapture();
    InvalidateItem(i);
}

void CToolBarControlState::OnButtonUp(POINT pt)
{
    // An arrow press is finished in OnButtonDown and makes no click.
    if (m_nPressed < 0 || m_bArrowPressed)
        return;
    const int i = m_nPressed;
    const bool bInside = i < static_cast<int>(m_buttons.size()) && ItemRect(i).PtInRect(pt);
    // Cleared before the capture is released, because WM_CAPTURECHANGED takes a press that is
    // still recorded for a lost one.
    m_nPressed = -1;
    if (CWnd::GetCapture() == m_pWnd)
        ::ReleaseCapture();
    InvalidateItem(i);
    // Looked at again, since the button may have been disabled while it was held.
    if (bInside && (m_buttons[static_cast<size_t>(i)].fsState & TBSTATE_ENABLED))
        Click(i);
}

void CToolBarControlState::OnMouseMove(UINT, POINT pt)
{
    // While a button is held the others do not light up; the pointer moving on and off the held
    // one redraws it.
    if (m_nPressed >= 0 && !m_bArrowPressed)
    {
        const bool bInside = ItemRect(m_nPressed).PtInRect(pt);
        if (bInside != m_bPressedInside)
        {
            m_bPressedInside = bInside;
            InvalidateItem(m_nPressed);
        }
        return;
    }
    if (!(m_pWnd->GetStyle() & TBSTYLE_FLAT))
        return;
    const int i = HitTest(pt);
    SetHot(i >= 0 && (m_buttons[static_cast<size_t>(i)].fsState & TBSTATE_ENABLED) ? i : -1);
    // Asks for WM_MOUSELEAVE, which clears the hot button when the pointer goes straight out of
    // the window.
    m_pWnd->TrackMouseLeave();
}

// Writes wrap bits that give the asked number of rows, after clearing the old ones. It tries
// widths upward from 1 and stops at the first that fits. Three buttons of 23 in two rows need 46:
// below that each button has a row to itself, and at 46 the third one wraps.
void CToolBarControlState::SetRows(int nRows, bool bLarger, LPRECT lpRect)
{
    for (TBBUTTON& b : m_buttons)
        b.fsState &= static_cast<BYTE>(~TBSTATE_WRAP);
    const int n = static_cast<int>(m_buttons.size());
    // Greedy rows at a width; the narrowest width that gives the rows asked
    // for (or fewer; more only with bLarger when fewer cannot be had).
    auto wrapAt = [this, n](int width, bool bApply) {
        int rows = 1, x = 0, last = -1;
        for (int i = 0; i < n; ++i)
        {
            TBBUTTON& b = m_buttons[static_cast<size_t>(i)];
            if (b.fsState & TBSTATE_HIDDEN)
                continue;
            const int w = ItemWidth(i);
            if (x + w > width && x > 0 && last >= 0)
            {
                // The bit goes on the last visible button of the full row, since Layout breaks
                // after the button that has it.
                if (bApply)
                    m_buttons[static_cast<size_t>(last)].fsState |= TBSTATE_WRAP;
                ++rows;
                x = 0;
            }
            x += w;
            last = i;
        }
        return rows;
    };
    int total = 0;
    for (int i = 0; i < n; ++i)
        total += (m_buttons[static_cast<size_t>(i)].fsState & TBSTATE_HIDDEN) ? 0 : ItemWidth(i);
    int chosen = total;
    for (int width = 1; width <= total; ++width)
    {
        const int rows = wrapAt(width, false);
        if (rows <= std::max(1, nRows) || (bLarger && rows <= nRows + 1 && width == total))
        {
            chosen = width;
            break;
        }
    }
    wrapAt(chosen, true);
    Invalidate();
    if (lpRect != nullptr)
    {
        // Measured after Invalidate, so Extent lays the buttons out with the new wrap bits.
        const CSize size = Extent();
        *lpRect = CRect(0, 0, size.cx, size.cy);
    }
}

bool CToolBarControlState::InsertButton(int nIndex, const TBBUTTON& button)
{
    if (static_cast<int>(m_buttons.size()) >= kMaxButtons)
        return false;
    // An index out of range appends, which TB_ADDBUTTONS makes use of by passing -1.
    nIndex = (nIndex < 0 || nIndex > static_cast<int>(m_buttons.size())) ? static_cast<int>(m_buttons.size()) : nIndex;
    // Buttons from this index on move up by one, so a hot index among them would name the wrong
    // button.
    if (m_nHot >= nIndex)
        m_nHot = -1;
    m_nPressed = -1;
    m_buttons.insert(m_buttons.begin() + nIndex, button);
    Invalidate();
    return true;
}

bool CToolBarControlState::DeleteButton(int nIndex)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_buttons.size()))
        return false;
    if (m_nHot >= nIndex)
        m_nHot = -1;
    if (m_nPressed >= 0)
    {
        // Cleared before the release, for the same reason as in OnButtonUp.
        m_nPressed = -1;
        if (CWnd::GetCapture() == m_pWnd)
            ::ReleaseCapture();
    }
    m_buttons.erase(m_buttons.begin() + nIndex);
    Invalidate();
    return true;
}

bool CToolBarControlState::SetState(int nID, BYTE fsState)
{
    const int i = Find(nID);
    if (i < 0)
        return false;
    TBBUTTON& b = m_buttons[static_cast<size_t>(i)];
    const BYTE changed = b.fsState ^ fsState;
    b.fsState = fsState;
    // Hiding or wrapping moves other buttons, so the whole bar is laid out again; another change
    // is seen on this button alone.
    if (changed & (TBSTATE_HIDDEN | TBSTATE_WRAP))
        Invalidate();
    else
        InvalidateItem(i);
    if ((changed & TBSTATE_ENABLED) && !(fsState & TBSTATE_ENABLED) && m_nHot == i)
        m_nHot = -1;
    return true;
}

// Returns TRUE when the message is finished, with the answer in lResult, and FALSE when the caller
// has to go on to default handling. Several cases do their work and still return FALSE for that
// reason. A message that names a missing button is finished too, with FALSE or -1 as its answer.
BOOL CToolBarControlState::Handle(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& lResult)
{
    lResult = 0;
    // A command id just for the messages that name a button by command; others read wParam afresh
    // as an index or a count.
    const int nID = static_cast<int>(wParam);
    // Sets or clears one bit and goes through SetState, so the repaint or new layout follows from
    // what changed.
    auto stateBit = [&](BYTE bit, bool bOn) {
        const int i = Find(nID);
        if (i < 0)
            return FALSE;
        BYTE s = m_buttons[static_cast<size_t>(i)].fsState;
        s = bOn ? static_cast<BYTE>(s | bit) : static_cast<BYTE>(s & ~bit);
        return static_cast<BOOL>(SetState(nID, s));
    };
    // Answers -1 for an unknown command, apart from 0 for a bit that is off.
    auto isBit = [&](BYTE bit) -> LRESULT {
        const int i = Find(nID);
        return i < 0 ? -1 : ((m_buttons[static_cast<size_t>(i)].fsState & bit) ? TRUE : FALSE);
    };
    switch (message)
    {
    case TB_ENABLEBUTTON:
        lResult = stateBit(TBSTATE_ENABLED, LOWORD(lParam) != 0);
        return TRUE;
    case TB_CHECKBUTTON:
        lResult = stateBit(TBSTATE_CHECKED, LOWORD(lParam) != 0);
        return TRUE;
    case TB_PRESSBUTTON:
        lResult = stateBit(TBSTATE_PRESSED, LOWORD(lParam) != 0);
        return TRUE;
    case TB_HIDEBUTTON:
        lResult = stateBit(TBSTATE_HIDDEN, LOWORD(lParam) != 0);
        return TRUE;
    case TB_INDETERMINATE:
        lResult = stateBit(TBSTATE_INDETERMINATE, LOWORD(lParam) != 0);
        return TRUE;
    case TB_ISBUTTONENABLED:
        lResult = isBit(TBSTATE_ENABLED);
        return TRUE;
    case TB_ISBUTTONCHECKED:
        lResult = isBit(TBSTATE_CHECKED);
        return TRUE;
    case TB_ISBUTTONPRESSED:
        lResult = isBit(TBSTATE_PRESSED);
        return TRUE;
    case TB_ISBUTTONHIDDEN:
        lResult = isBit(TBSTATE_HIDDEN);
        return TRUE;
    case TB_ISBUTTONINDETERMINATE:
        lResult = isBit(TBSTATE_INDETERMINATE);
        return TRUE;
    case TB_SETSTATE:
        lResult = SetState(nID, static_cast<BYTE>(LOWORD(lParam)));
        return TRUE;
    case TB_GETSTATE: {
        const int i = Find(nID);
        lResult = i < 0 ? -1 : m_buttons[static_cast<size_t>(i)].fsState;
        return TRUE;
    }
    case TB_ADDBUTTONS: {
        const auto* p = reinterpret_cast<const TBBUTTON*>(lParam);
        const int n = static_cast<int>(wParam);
        // Checked for the whole batch, so either all the buttons go in or none. With 4090 buttons
        // in the bar, 6 more fit and 7 are refused.
        if (p == nullptr || n < 0 || n > kMaxButtons - static_cast<int>(m_buttons.size()))
            return TRUE;
        for (int i = 0; i < n; ++i)
            InsertButton(-1, p[i]);
        lResult = TRUE;
        return TRUE;
    }
    case TB_INSERTBUTTON: {
        const auto* p = reinterpret_cast<const TBBUTTON*>(lParam);
        lResult = p != nullptr && InsertButton(static_cast<int>(wParam), *p);
        return TRUE;
    }
    case TB_DELETEBUTTON:
        lResult = DeleteButton(static_cast<int>(wParam));
        return TRUE;
    case TB_GETBUTTON: {
        auto* p = reinterpret_cast<TBBUTTON*>(lParam);
        const int i = static_cast<int>(wParam);
        // The caller's record stays as it was on failure, so callers clear it beforehand.
        if (p == nullptr || i < 0 || i >= static_cast<int>(m_buttons.size()))
            return TRUE;
        *p = m_buttons[static_cast<size_t>(i)];
        lResult = TRUE;
        return TRUE;
    }
    case TB_BUTTONCOUNT:
        lResult = static_cast<LRESULT>(m_buttons.size());
        return TRUE;
    case TB_COMMANDTOINDEX:
        lResult = Find(nID);
        return TRUE;
    case TB_ADDSTRING: {
        const auto* p = reinterpret_cast<const char*>(lParam);
        // The index of the first new string. With two strings in the table, "Cut" and "Copy"
        // become 2 and 3 and the answer is 2.
        lResult = static_cast<LRESULT>(m_strings.size());
        if (p == nullptr)
            return TRUE;
        // Pieces end at nul, the list at an empty piece; a bounded count
        // keeps a missing terminator from running on.
        for (int n = 0; *p != '\0' && n < kMaxButtons; ++n)
        {
            const size_t len = strnlen(p, 1024);
            m_strings.emplace_back(p, static_cast<int>(len));
            p += len + 1;
        }
        // A button may already point at an index that has just been filled, which changes its
        // width.
        Invalidate();
        return TRUE;
    }
    case TB_GETITEMRECT: {
        auto* p = reinterpret_cast<RECT*>(lParam);
        const int i = static_cast<int>(wParam);
        // A hidden button has no place, so the message fails and leaves the rectangle alone.
        if (p == nullptr || i < 0 || i >= static_cast<int>(m_buttons.size()) ||
            (m_buttons[static_cast<size_t>(i)].fsState & TBSTATE_HIDDEN))
            return TRUE;
        *p = ItemRect(i);
        lResult = TRUE;
        return TRUE;
    }
    case TB_GETRECT: {
        auto* p = reinterpret_cast<RECT*>(lParam);
        const int i = Find(nID);
        if (p == nullptr || i < 0 || (m_buttons[static_cast<size_t>(i)].fsState & TBSTATE_HIDDEN))
            return TRUE;
        *p = ItemRect(i);
        lResult = TRUE;
        return TRUE;
    }
    case TB_BUTTONSTRUCTSIZE:
        return TRUE;
    case TB_SETBUTTONSIZE:
        m_sizeButton =
            CSize(std::max(0, static_cast<int>(LOWORD(lParam))), std::max(0, static_cast<int>(HIWORD(lParam))));
        Invalidate();
        lResult = TRUE;
        return TRUE;
    case TB_GETBUTTONSIZE:
        lResult = MAKELONG(m_sizeButton.cx, m_sizeButton.cy);
        return TRUE;
    case TB_SETBITMAPSIZE:
        // The new image size may enlarge the button but does not shrink it, so a caller that wants
        // a smaller button sends TB_SETBUTTONSIZE afterwards.
        m_sizeImage = CSize(LOWORD(lParam), HIWORD(lParam));
        // The button keeps room for the image and its edges.
        m_sizeButton.cx = std::max(m_sizeButton.cx, m_sizeImage.cx + 7);
        m_sizeButton.cy = std::max(m_sizeButton.cy, m_sizeImage.cy + 7);
        Invalidate();
        lResult = TRUE;
        return TRUE;
    case TB_AUTOSIZE:
        // Fits the window to its buttons and leaves its position; CCS_NORESIZE leaves the size to
        // the parent.
        if (!(m_pWnd->GetStyle() & CCS_NORESIZE))
        {
            const CSize size = Extent();
            m_pWnd->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return TRUE;
    case TB_GETTOOLTIPS:
        // The caller may use the tooltip directly, so its tools are brought up to date first.
        SyncTools();
        lResult = reinterpret_cast<LRESULT>(m_pTip);
        return TRUE;
    case TB_SETTOOLTIPS:
        // The control does not own this tooltip; its own one, if it made one, stays in m_pOwnTip.
        m_pTip = reinterpret_cast<CToolTipCtrl*>(wParam);
        return TRUE;
    case TB_SETPARENT:
        // Read before the change, as the answer is the window that was notified until now.
        lResult = reinterpret_cast<LRESULT>(NotifyWindow());
        m_pNotify = reinterpret_cast<CWnd*>(wParam);
        return TRUE;
    case TB_SETROWS:
        SetRows(static_cast<short>(LOWORD(wParam)), HIWORD(wParam) != 0, reinterpret_cast<LPRECT>(lParam));
        return TRUE;
    case TB_GETROWS: {
        // Counted from the wrap bits: two of them make three rows.
        int rows = 1;
        for (const TBBUTTON& b : m_buttons)
            rows += (b.fsState & TBSTATE_WRAP) ? 1 : 0;
        lResult = rows;
        return TRUE;
    }
    case TB_SETCMDID: {
        const int i = static_cast<int>(wParam);
        if (i < 0 || i >= static_cast<int>(m_buttons.size()))
            return TRUE;
        m_buttons[static_cast<size_t>(i)].idCommand = static_cast<int>(lParam);
        // The command matters to the layout as well: a wrapped separator with command 0 becomes a
        // gap between rows, while one with an id keeps the place of a control.
        m_bLayoutValid = false;
        m_bToolsValid = false;
        lResult = TRUE;
        return TRUE;
    }
    case TB_GETBUTTONTEXT: {
        const int i = Find(nID);
        lResult = -1;
        if (i < 0)
            return TRUE;
        const INT_PTR s = m_buttons[static_cast<size_t>(i)].iString;
        const CString str =
            (s >= 0 && s < static_cast<INT_PTR>(m_strings.size())) ? m_strings[static_cast<size_t>(s)] : CString();
        // Without a buffer the caller just learns the length. The buffer needs one byte more than
        // that for the terminator.
        if (auto* p = reinterpret_cast<char*>(lParam))
            std::memcpy(p, str.GetString(), static_cast<size_t>(str.GetLength()) + 1);
        lResult = str.GetLength();
        return TRUE;
    }
    case TB_SETINDENT:
        m_nIndent = std::max(0, static_cast<int>(wParam));
        Invalidate();
        lResult = TRUE;
        return TRUE;
    case TB_SETIMAGELIST:
        lResult = reinterpret_cast<LRESULT>(m_pImages != nullptr ? m_pImages->GetSafeHandle() : nullptr);
        // The control draws from the list without owning it, so the caller keeps it alive until
        // another is set.
        m_pImages = CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(lParam));
        if (m_pImages != nullptr && m_pImages->GetImageCount() >= 0)
        {
            IMAGEINFO info{};
            // The size of the first image is taken over, since centring and the disabled look go
            // by m_sizeImage.
            if (m_pImages->GetImageInfo(0, &info))
                m_sizeImage = CRect(info.rcImage).Size();
        }
        Invalidate();
        return TRUE;
    case TB_GETIMAGELIST:
        lResult = reinterpret_cast<LRESULT>(m_pImages != nullptr ? m_pImages->GetSafeHandle() : nullptr);
        return TRUE;
    case TB_SETSTYLE:
        // The low word holds the control's styles; the window's own, such as WS_VISIBLE, are in
        // the high word and stay.
        m_pWnd->ModifyStyle(0xFFFF, static_cast<DWORD>(lParam) & 0xFFFF);
        Invalidate();
        return TRUE;
    case TB_GETSTYLE:
        lResult = static_cast<LRESULT>(m_pWnd->GetStyle() & 0xFFFF);
        return TRUE;
    case TB_HITTEST: {
        const auto* p = reinterpret_cast<const POINT*>(lParam);
        lResult = p != nullptr ? HitTest(*p) : -1;
        return TRUE;
    }
    case TB_GETHOTITEM:
        lResult = m_nHot;
        return TRUE;
    case TB_SETHOTITEM: {
        // Read first, as the answer is the button that was hot before. An index out of range
        // clears the highlight.
        lResult = m_nHot;
        const int i = static_cast<int>(wParam);
        SetHot(i >= 0 && i < static_cast<int>(m_buttons.size()) ? i : -1);
        return TRUE;
    }
    case TB_GETMAXSIZE: {
        if (auto* p = reinterpret_cast<SIZE*>(lParam))
            *p = Extent();
        lResult = TRUE;
        return TRUE;
    }
    case TB_SETEXTENDEDSTYLE:
        lResult = static_cast<LRESULT>(m_dwExStyle);
        m_dwExStyle = static_cast<DWORD>(lParam);
        Invalidate();
        return TRUE;
    case TB_GETEXTENDEDSTYLE:
        lResult = static_cast<LRESULT>(m_dwExStyle);
        return TRUE;
    case WM_CREATE:
        if (m_pWnd->GetStyle() & TBSTYLE_TOOLTIPS)
        {
            m_pOwnTip = std::make_unique<CToolTipCtrl>();
            // Emptied because the new tooltip knows no tools yet; a list from an earlier window
            // would keep them from being added.
            m_tools.clear();
            m_bToolsValid = false;
            if (m_pOwnTip->Create(m_pWnd, TTS_ALWAYSTIP))
                m_pTip = m_pOwnTip.get();
            else
                m_pOwnTip.reset();
        }
        return FALSE;
    case WM_DESTROY:
        if (m_pOwnTip != nullptr && AfxIsLiveWindow(m_pOwnTip.get()))
            m_pOwnTip->DestroyWindow();
        // Relay and SyncTools may still be called while the window goes down, and a null pointer
        // stops them.
        m_pTip = nullptr;
        m_tools.clear();
        return FALSE;
    case WM_PAINT: {
        CPaintDC dc(m_pWnd);
        Paint(&dc);
        return TRUE;
    }
    case WM_ERASEBKGND:
        // Claims the background as done, since Paint fills the whole client area itself. Erasing
        // as well would make the bar flicker.
        lResult = 1;
        return TRUE;
    case WM_SIZE:
    case WM_SETFONT:
        // The client width decides where rows wrap and the font how wide texts are. Default
        // handling goes on after this.
        m_bLayoutValid = false;
        m_bToolsValid = false;
        return FALSE;
    case WM_NOTIFY: {
        // The tooltip asks the toolbar; the toolbar asks its notify window.
        const auto* pHdr = reinterpret_cast<const NMHDR*>(lParam);
        // Notifications from other windows go on to default handling.
        if (pHdr == nullptr || pHdr->hwndFrom != m_pTip)
            return FALSE;
        if (CWnd* pTarget = NotifyWindow())
            lResult = pTarget->SendMessage(WM_NOTIFY, wParam, lParam);
        return TRUE;
    }
    case WM_LBUTTONDOWN:
    // The second press of a quick pair arrives as a double click and is handled like the first, so
    // fast clicking loses no click.
    case WM_LBUTTONDBLCLK: {
        Relay(message, wParam, lParam);
        OnButtonDown(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return TRUE;
    }
    case WM_LBUTTONUP:
        Relay(message, wParam, lParam);
        OnButtonUp(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return TRUE;
    case WM_MOUSEMOVE:
        Relay(message, wParam, lParam);
        OnMouseMove(static_cast<UINT>(wParam), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return TRUE;
    case WM_MOUSELEAVE:
        SetHot(-1);
        return TRUE;
    case WM_CAPTURECHANGED:
        // Another window took the capture, so the press is dropped without a click. The control's
        // own release has cleared m_nPressed before it gets here.
        if (m_nPressed >= 0 && !m_bArrowPressed && reinterpret_cast<CWnd*>(lParam) != m_pWnd)
        {
            const int i = m_nPressed;
            m_nPressed = -1;
            InvalidateItem(i);
        }
        return FALSE;
    default:
        return FALSE;
    }
}

// ---------------------------------------------------------------- CToolBarCtrl

CToolBarCtrl::CToolBarCtrl() : m_pState(std::make_unique<CToolBarControlState>(this)) {}

CToolBarCtrl::~CToolBarCtrl() = default;

// Sets the class name whichever way the window is created.
BOOL CToolBarCtrl::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.lpszClass = "ToolbarWindow32";
    return CWnd::PreCreateWindow(cs);
}

BOOL CToolBarCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("ToolbarWindow32", nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

LRESULT CToolBarCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    // Reached when no message handler of a derived class has taken the message, so such handlers
    // can step in before the control does.
    if (m_pState->Handle(message, wParam, lParam, lResult))
        return lResult;
    return CWnd::DefWindowProc(message, wParam, lParam);
}

namespace
{
// Lets const methods use SendMessage, which is not const. The choice is made at compile time
// because a number needs static_cast and a pointer reinterpret_cast, and neither cast compiles for
// the other kind.
template <class T> T Ask(const CToolBarCtrl* p, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    const LRESULT r = const_cast<CToolBarCtrl*>(p)->SendMessage(message, wParam, lParam);
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<T>(r);
    else
        return static_cast<T>(r);
}
} // namespace

BOOL CToolBarCtrl::EnableButton(int nID, BOOL bEnable)
{
    // Just the low word is looked at, and the answer is FALSE when no button has the command.
    return static_cast<BOOL>(SendMessage(TB_ENABLEBUTTON, static_cast<WPARAM>(nID), MAKELONG(bEnable, 0)));
}
BOOL CToolBarCtrl::CheckButton(int nID, BOOL bCheck)
{
    return static_cast<BOOL>(SendMessage(TB_CHECKBUTTON, static_cast<WPARAM>(nID), MAKELONG(bCheck, 0)));
}
BOOL CToolBarCtrl::PressButton(int nID, BOOL bPress)
{
    return static_cast<BOOL>(SendMessage(TB_PRESSBUTTON, static_cast<WPARAM>(nID), MAKELONG(bPress, 0)));
}
BOOL CToolBarCtrl::HideButton(int nID, BOOL bHide)
{
    return static_cast<BOOL>(SendMessage(TB_HIDEBUTTON, static_cast<WPARAM>(nID), MAKELONG(bHide, 0)));
}
BOOL CToolBarCtrl::Indeterminate(int nID, BOOL bIndeterminate)
{
    return static_cast<BOOL>(SendMessage(TB_INDETERMINATE, static_cast<WPARAM>(nID), MAKELONG(bIndeterminate, 0)));
}
BOOL CToolBarCtrl::IsButtonEnabled(int nID) const
{
    // Greater than 0, because an unknown command answers -1, which would otherwise count as true.
    // The three questions below do the same.
    return Ask<LRESULT>(this, TB_ISBUTTONENABLED, static_cast<WPARAM>(nID)) > 0;
}
BOOL CToolBarCtrl::IsButtonChecked(int nID) const
{
    return Ask<LRESULT>(this, TB_ISBUTTONCHECKED, static_cast<WPARAM>(nID)) > 0;
}
BOOL CToolBarCtrl::IsButtonPressed(int nID) const
{
    return Ask<LRESULT>(this, TB_ISBUTTONPRESSED, static_cast<WPARAM>(nID)) > 0;
}
BOOL CToolBarCtrl::IsButtonHidden(int nID) const
{
    return Ask<LRESULT>(this, TB_ISBUTTONHIDDEN, static_cast<WPARAM>(nID)) > 0;
}
BOOL CToolBarCtrl::SetState(int nID, UINT nState)
{
    // Replaces the whole state byte, so a caller that wants to keep other bits starts from
    // GetState.
    return static_cast<BOOL>(SendMessage(TB_SETSTATE, static_cast<WPARAM>(nID), MAKELONG(nState, 0)));
}
int CToolBarCtrl::GetState(int nID) const
{
    // -1 for an unknown command, which no state byte can equal.
    return Ask<int>(this, TB_GETSTATE, static_cast<WPARAM>(nID));
}
BOOL CToolBarCtrl::AddButtons(int nNumButtons, LPTBBUTTON lpButtons)
{
    return static_cast<BOOL>(
        SendMessage(TB_ADDBUTTONS, static_cast<WPARAM>(nNumButtons), reinterpret_cast<LPARAM>(lpButtons)));
}
BOOL CToolBarCtrl::InsertButton(int nIndex, LPTBBUTTON lpButton)
{
    return static_cast<BOOL>(
        SendMessage(TB_INSERTBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpButton)));
}
BOOL CToolBarCtrl::DeleteButton(int nIndex)
{
    return static_cast<BOOL>(SendMessage(TB_DELETEBUTTON, static_cast<WPARAM>(nIndex)));
}
BOOL CToolBarCtrl::GetButton(int nIndex, LPTBBUTTON lpButton) const
{
    return Ask<BOOL>(this, TB_GETBUTTON, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpButton));
}
int CToolBarCtrl::GetButtonCount() const
{
    return Ask<int>(this, TB_BUTTONCOUNT);
}
UINT CToolBarCtrl::CommandToIndex(UINT nID) const
{
    // An unknown command's -1 comes back as the largest UINT, so callers compare with that or cast
    // to int.
    return Ask<UINT>(this, TB_COMMANDTOINDEX, nID);
}
int CToolBarCtrl::AddStrings(LPCSTR lpszStrings)
{
    // The strings follow one another, each with its terminator, and one more terminator ends the
    // list.
    return static_cast<int>(SendMessage(TB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszStrings)));
}
BOOL CToolBarCtrl::GetItemRect(int nIndex, LPRECT lpRect) const
{
    // By position, where GetRect below goes by command.
    return Ask<BOOL>(this, TB_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpRect));
}
BOOL CToolBarCtrl::GetRect(int nID, LPRECT lpRect) const
{
    return Ask<BOOL>(this, TB_GETRECT, static_cast<WPARAM>(nID), reinterpret_cast<LPARAM>(lpRect));
}
void CToolBarCtrl::SetButtonStructSize(int nSize)
{
    SendMessage(TB_BUTTONSTRUCTSIZE, static_cast<WPARAM>(nSize));
}
BOOL CToolBarCtrl::SetButtonSize(CSize size)
{
    // Both sides travel as 16-bit halves of one value, here and for the bitmap size.
    return static_cast<BOOL>(SendMessage(TB_SETBUTTONSIZE, 0, MAKELONG(size.cx, size.cy)));
}
CSize CToolBarCtrl::GetButtonSize() const
{
    const DWORD dw = Ask<DWORD>(this, TB_GETBUTTONSIZE);
    return CSize(LOWORD(dw), HIWORD(dw));
}
BOOL CToolBarCtrl::SetBitmapSize(CSize size)
{
    return static_cast<BOOL>(SendMessage(TB_SETBITMAPSIZE, 0, MAKELONG(size.cx, size.cy)));
}
void CToolBarCtrl::AutoSize()
{
    SendMessage(TB_AUTOSIZE);
}
CToolTipCtrl* CToolBarCtrl::GetToolTips() const
{
    return Ask<CToolTipCtrl*>(this, TB_GETTOOLTIPS);
}
void CToolBarCtrl::SetToolTips(CToolTipCtrl* pTip)
{
    SendMessage(TB_SETTOOLTIPS, reinterpret_cast<WPARAM>(pTip));
}
void CToolBarCtrl::SetOwner(CWnd* pWnd)
{
    SendMessage(TB_SETPARENT, reinterpret_cast<WPARAM>(pWnd));
}
void CToolBarCtrl::SetRows(int nRows, BOOL bLarger, LPRECT lpRect)
{
    // The row count travels in the low word and bLarger in the high one.
    SendMessage(TB_SETROWS, MAKEWPARAM(nRows, bLarger), reinterpret_cast<LPARAM>(lpRect));
}
int CToolBarCtrl::GetRows() const
{
    return Ask<int>(this, TB_GETROWS);
}
BOOL CToolBarCtrl::SetCmdID(int nIndex, UINT nID)
{
    return static_cast<BOOL>(SendMessage(TB_SETCMDID, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(nID)));
}
BOOL CToolBarCtrl::SetIndent(int iIndent)
{
    return static_cast<BOOL>(SendMessage(TB_SETINDENT, static_cast<WPARAM>(iIndent)));
}
CImageList* CToolBarCtrl::SetImageList(CImageList* pImageList)
{
    auto h = reinterpret_cast<HIMAGELIST>(SendMessage(
        TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(pImageList != nullptr ? pImageList->GetSafeHandle() : nullptr)));
    // The message deals in handles, so the previous list's handle is turned back into an object
    // here.
    return CImageList::FromHandle(h);
}
CImageList* CToolBarCtrl::GetImageList() const
{
    return CImageList::FromHandle(Ask<HIMAGELIST>(this, TB_GETIMAGELIST));
}
DWORD CToolBarCtrl::GetButtonStyle() const
{
    // The style of the control as a whole, from the low word of the window style, not that of one
    // button.
    return Ask<DWORD>(this, TB_GETSTYLE);
}
void CToolBarCtrl::SetButtonStyle(DWORD dwStyle)
{
    SendMessage(TB_SETSTYLE, 0, static_cast<LPARAM>(dwStyle));
}
int CToolBarCtrl::HitTest(LPPOINT ppt) const
{
    // Negative for a separator or a miss, as CToolBarControlState::HitTest codes them.
    return Ask<int>(this, TB_HITTEST, 0, reinterpret_cast<LPARAM>(ppt));
}
int CToolBarCtrl::GetHotItem() const
{
    return Ask<int>(this, TB_GETHOTITEM);
}
int CToolBarCtrl::SetHotItem(int nHot)
{
    return static_cast<int>(SendMessage(TB_SETHOTITEM, static_cast<WPARAM>(nHot)));
}
void CToolBarCtrl::GetMaxSize(LPSIZE pSize) const
{
    Ask<LRESULT>(this, TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(pSize));
}
DWORD CToolBarCtrl::SetExtendedStyle(DWORD dwExStyle)
{
    return static_cast<DWORD>(SendMessage(TB_SETEXTENDEDSTYLE, 0, static_cast<LPARAM>(dwExStyle)));
}
DWORD CToolBarCtrl::GetExtendedStyle() const
{
    return Ask<DWORD>(this, TB_GETEXTENDEDSTYLE);
}
