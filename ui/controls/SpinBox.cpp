/*
 * Edits a number cell in place, with typed text and spin clicks meeting in one path. Both change
 * the window text, which raises EN_CHANGE and so OnChange; that sets the spin, stores a valid text
 * in the cell and starts a timer. The timer, a loss of focus or Tab then calls ApplyEditedCell,
 * and m_bPending records that this call is still owed. A keyboard hook for the thread, shared by
 * all boxes, catches Escape and Delete for the box created last.
 */
#include "ui/controls/SpinBox.h"

#include "foundation/textlayout/FontContext.h"
#include "framework/gdi/Dc.h"
#include "framework/win/Hooks.h"
#include "framework/win/Keys.h"
#include "framework/win/SystemMetrics.h"
#include "model/element/ElementServices.h"
#include "model/element/OlvoObject.h"
#include "ui/controls/InPlaceEditor.h"

#include <QLineEdit>
#include <QPalette>

#include <climits>
#include <utility>

IMPLEMENT_DYNCREATE(CSpinBox, CEdit)

namespace
{

constexpr UINT_PTR kApplyTimer = 0;
constexpr UINT kApplyDelay = 500;
constexpr UINT_PTR kMarginTimer = 1;
constexpr UINT kMarginDelay = 100;

// One spin box edits at a time; the hook serves it.
CSpinBox* g_pTarget = nullptr;
HHOOK g_hSpinBoxHook = nullptr;

// Takes Escape and Delete, on press and release alike, before they reach the message loop;
// returning 1 swallows the key. A press is acted on, a release is only swallowed.
LRESULT SpinBoxKeyboardHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    // The hook protocol requires a negative code to be passed on unprocessed.
    if (nCode < 0)
        return CallNextHookEx(g_hSpinBoxHook, nCode, wParam, lParam);
    // Bit 31 of lParam is set when the key is being released.
    const bool bUp = (static_cast<DWORD>(lParam) & 0x80000000u) != 0;
    CSpinBox* pBox = g_pTarget != nullptr && ::IsWindow(g_pTarget) ? g_pTarget : nullptr;
    if (wParam == VK_ESCAPE)
    {
        if (!bUp && pBox != nullptr)
            pBox->EscapePressed();
        return 1;
    }
    if (wParam == VK_DELETE)
    {
        if (!bUp && pBox != nullptr)
            pBox->SendMessage(WM_KEYDOWN, VK_DELETE, 0);
        return 1;
    }
    return CallNextHookEx(g_hSpinBoxHook, nCode, wParam, lParam);
}

} // namespace

CSpinBox::CSpinBox() = default;

CSpinBox::~CSpinBox()
{
    if (g_pTarget == this)
        g_pTarget = nullptr;
    // The hook stays while another box is the target, since all boxes share it.
    if (g_pTarget == nullptr && g_hSpinBoxHook != nullptr)
    {
        UnhookWindowsHookEx(g_hSpinBoxHook);
        g_hSpinBoxHook = nullptr;
    }
    m_spin.DestroyWindow();
    DestroyWindow();
}

int CSpinBox::ValueOfText(const char* pszText)
{
    long long value = 0;
    for (const char* p = pszText != nullptr ? pszText : ""; *p >= '0' && *p <= '9'; ++p)
    {
        // The sum is wider than int and checked after each digit, so it cannot overflow before the
        // cap applies. "12ab" gives 12, while "" and "-5" give 0.
        value = value * 10 + (*p - '0');
        if (value > INT_MAX)
            return INT_MAX;
    }
    return static_cast<int>(value);
}

// May be called before the window exists: the values are kept, and Create calls this again to
// apply them. The font context is held by pointer, so it must outlive its use here.
void CSpinBox::SetFontAndColor(CFontContext* pFontContext, COLORREF crBack)
{
    m_pFontContext = pFontContext;
    m_crBack = crBack;
    m_brBack.DeleteObject();
    if (crBack != CLR_NONE)
        m_brBack.CreateSolidBrush(crBack);
    if (GetSafeHwnd() == nullptr)
        return;
    ApplyColors();
    if (pFontContext != nullptr && pFontContext->m_pMainFont != nullptr)
        SetFont(pFontContext->m_pMainFont, TRUE);
}

BOOL CSpinBox::Create(COlvoObject* pObject, CWnd* pParent, DWORD dwStyle, const RECT& rect)
{
    m_pObject = pObject;
    if (!CEdit::Create(dwStyle | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, rect, pParent, ControlID))
        return FALSE;
    SetFontAndColor(m_pFontContext, m_crBack);
    CRect rc;
    GetClientRect(&rc);
    const int cx = GetSystemMetrics(SM_CXVSCROLL);
    // The spin button fills the right end of the edit: with a client width of 80 and a scroll bar
    // of 16 it spans 64 to 80.
    CRect rcSpin(rc.right - cx, rc.top, rc.right, rc.bottom);
    if (dwStyle & WS_BORDER)
        rcSpin.DeflateRect(0, 1);
    if (!m_spin.Create(WS_CHILD | WS_VISIBLE, rcSpin, this, 0))
        return FALSE;
    SetValueText(pObject != nullptr ? pObject->GetText() : "");
    // The text keeps clear of the spin button from the start.
    SetMargins(LOWORD(GetMargins()), static_cast<UINT>(cx));
    g_pTarget = this;
    if (g_hSpinBoxHook == nullptr)
        g_hSpinBoxHook = SetWindowsHookEx(WH_KEYBOARD, SpinBoxKeyboardHook, nullptr, GetCurrentThreadId());
    return TRUE;
}

int CSpinBox::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CEdit::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_imeUser.Join(this, false);
    return 0;
}

void CSpinBox::OnDestroy()
{
    m_imeUser.Leave(this);
    if (g_pTarget == this)
        g_pTarget = nullptr;
    CEdit::OnDestroy();
}

void CSpinBox::ApplyColors()
{
    ApplyInPlaceEditorColors(this, m_pFontContext, m_crBack, m_brBack);
}

HBRUSH CSpinBox::CtlColor(CDC* pDC, UINT)
{
    return InPlaceEditorCtlColor(pDC, m_pFontContext, m_crBack, m_brBack);
}

void CSpinBox::SetRange(int nLower, int nUpper)
{
    m_spin.SetRange32(nLower, nUpper);
}

void CSpinBox::SetValueText(const char* pszText)
{
    const char* psz = pszText != nullptr ? pszText : "";
    m_spin.SetPos32(ValueOfText(psz));
    SetWindowText(psz);
    // Stopped last, because setting the text can run OnChange, which may start the timer.
    KillTimer(kApplyTimer);
}

// Writes the cell's text without the range check or the recalculation that a typed change leads
// to.
void CSpinBox::StoreText()
{
    if (m_pObject == nullptr || GetSafeHwnd() == nullptr)
        return;
    CString text;
    GetWindowText(text);
    m_pObject->SetText(text.GetString());
}

void CSpinBox::EscapePressed()
{
    NotifyEditorEscape(this);
}

void CSpinBox::ApplyEditedCell()
{
    // Cleared before the call, so a loss of focus during it does not apply the edit a second time.
    m_bPending = false;
    if (m_pObject != nullptr)
        m_pObject->OnGanttCellEdited();
}

void CSpinBox::OnChange()
{
    // Each change restarts the wait, so a run of quick keystrokes leads to one recalculation.
    KillTimer(kApplyTimer);
    CString text;
    GetWindowText(text);
    const int value = ValueOfText(text.GetString());
    m_spin.SetPos32(value);
    int lower = 0;
    int upper = 0;
    m_spin.GetRange32(lower, upper);
    // A spin control accepts an upper limit below the lower one, which reverses its direction; the
    // test below needs them in order.
    if (lower > upper)
        std::swap(lower, upper);
    // With a range of 0 to 100, typing 1, 5, 0 stores "1" and then "15"; 150 is refused and the
    // cell keeps "15". The timer is stopped by then, but the edit is still pending and is applied
    // on leaving.
    if (value < lower || value > upper || m_pObject == nullptr)
        return;
    const char* pszCell = m_pObject->GetText();
    // Setting the box to the cell's own text must not count as an edit. While one is pending the
    // timer still has to restart: going from 150 back to 15 matches the cell, yet the
    // recalculation is outstanding.
    if (text == CString(pszCell != nullptr ? pszCell : "") && !m_bPending)
        return;
    m_bPending = true;
    m_pObject->SetText(text.GetString());
    SetTimer(kApplyTimer, kApplyDelay, nullptr);
}

BOOL CSpinBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_COMMAND)
    {
        if (HIWORD(wParam) == EN_CHANGE)
        {
            OnChange();
            return TRUE;
        }
        if (HIWORD(wParam) == EN_KILLFOCUS)
        {
            if (m_bPending)
            {
                KillTimer(kApplyTimer);
                ApplyEditedCell();
            }
            return TRUE;
        }
    }
    return CEdit::OnChildNotify(message, wParam, lParam, pResult);
}

void CSpinBox::OnTimer(UINT_PTR nIDEvent)
{
    // Timers repeat until killed, so this makes both of them fire once per start.
    KillTimer(nIDEvent);
    if (nIDEvent == kApplyTimer)
        ApplyEditedCell();
    else if (nIDEvent == kMarginTimer)
        SetMargins(LOWORD(GetMargins()), static_cast<UINT>(GetSystemMetrics(SM_CXVSCROLL)));
}

void CSpinBox::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CEdit::OnShowWindow(bShow, nStatus);
    SetTimer(kMarginTimer, kMarginDelay, nullptr);
}

void CSpinBox::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar == VK_TAB)
    {
        // Applied before moving on, while the box and its object are sure to exist.
        if (m_bPending)
        {
            KillTimer(kApplyTimer);
            ApplyEditedCell();
        }
        IElementServices* pServices = GetElementServices();
        const bool bShift = GetKeyState(VK_SHIFT) < 0;
        // Moving may end this edit and delete the box.
        if (m_pObject != nullptr && pServices != nullptr &&
            (bShift ? pServices->EditPreviousField(*m_pObject) : pServices->EditNextField(*m_pObject)))
            return;
    }
    CEdit::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CSpinBox::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Digits and backspace pass; other characters, control characters included, get a beep.
    if (nChar == '\b' || (nChar >= '0' && nChar <= '9'))
    {
        CEdit::OnChar(nChar, nRepCnt, nFlags);
        return;
    }
    MessageBeep(0);
}

void CSpinBox::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (nSBCode != SB_THUMBPOSITION)
    {
        CEdit::OnVScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    CString text;
    // An empty box starts at the range's lower end instead of at the spin's position.
    if (GetWindowTextLength() == 0)
    {
        int lower = 0;
        int upper = 0;
        m_spin.GetRange32(lower, upper);
        text.Format("%d", lower);
    }
    else
        text.Format("%d", m_spin.GetPos32());
    SetWindowText(text);
    // Setting the text clears the edit's modified flag, so it is set again to mark a user's
    // change.
    SetModify(TRUE);
}
