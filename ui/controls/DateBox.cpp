/*
 * Shows a date in a static child beside a spin button, where a spin position means a number of
 * steps from m_first under m_rule. A spin step changes m_date and the text at once. Without an
 * element the parent then gets EN_CHANGE; with one, letting the spin go starts a timer, and the
 * date is written into the element when it fires. Each box also puts a key filter on the
 * application, but only the box created last acts on Escape and Tab.
 */
#include "ui/controls/DateBox.h"

#include "foundation/calendar/EraDate.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/SysColor.h"
#include "framework/win/ControlPrivate.h"
#include "framework/win/Cursor.h"
#include "model/element/ElementServices.h"
#include "model/element/OlvoObject.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>

#include <algorithm>

IMPLEMENT_DYNAMIC(CDateBox, CWnd)

namespace
{

constexpr int kSpinWidth = 16;
constexpr UINT kStaticId = 0xFFFF;
constexpr UINT kSpinId = 0;
constexpr UINT_PTR kCommitTimer = 0;
constexpr UINT kCommitDelay = 500;

// The one date box that Escape is reported to while it lives, through a
// filter over the whole application's keys.
CDateBox* s_pEscapeTarget = nullptr;

// Holds its owner as a plain pointer, so the box must take the filter out before it goes.
class CEscapeHook : public QObject
{
public:
    explicit CEscapeHook(CDateBox* pOwner) : m_pOwner(pOwner) {}

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        if (pEvent->type() != QEvent::KeyPress && pEvent->type() != QEvent::KeyRelease)
            return false;
        auto* pKey = static_cast<QKeyEvent*>(pEvent);
        // Every box installs a hook; the target's own answers for them all.
        if (s_pEscapeTarget == nullptr || s_pEscapeTarget != m_pOwner)
            return false;
        // A key left unhandled travels on to the parents: Tab is looked at
        // once, where it was typed.
        if (pEvent->type() == QEvent::KeyPress && (pKey->key() == Qt::Key_Tab || pKey->key() == Qt::Key_Backtab) &&
            pObject == QApplication::focusWidget())
        {
            const bool bShift = pKey->key() == Qt::Key_Backtab || (pKey->modifiers() & Qt::ShiftModifier) != 0;
            return s_pEscapeTarget->TabPressed(bShift);
        }
        if (pKey->key() != Qt::Key_Escape)
            return false;
        // Holding Escape down reports a single press; the repeats and the release are swallowed
        // without a call. The call may end the box, so no member is used after it.
        if (pEvent->type() == QEvent::KeyPress && !pKey->isAutoRepeat())
            s_pEscapeTarget->EscapePressed();
        return true;
    }

private:
    CDateBox* m_pOwner;
};

} // namespace

CDateBox::CDateBox()
{
    m_date = COleDateTime::GetCurrentTime();
    m_first = m_date;
    m_last = m_date;
}

CDateBox::~CDateBox()
{
    if (s_pEscapeTarget == this)
        s_pEscapeTarget = nullptr;
    if (m_pHook && QCoreApplication::instance() != nullptr)
    {
        // The parent may end the box from within the hook's Escape.
        QCoreApplication::instance()->removeEventFilter(m_pHook.get());
        // The filter's own eventFilter may still be running, so the object is freed later from the
        // event loop and not here.
        m_pHook.release()->deleteLater();
    }
}

// The dates are set before the window exists; OnCreate then carries them to the spin and the text.
BOOL CDateBox::Create(const RECT& rect, CWnd* pParent, COlvoObject* pElement)
{
    m_pElement = pElement;
    if (pElement != nullptr)
    {
        COlvoObject* pParentElement = pElement->GetParent();
        if (pParentElement != nullptr && pParentElement->IsGanttChart())
            m_rule.pChart = pParentElement;
        // An element without a valid date leaves the current time from the constructor in place.
        if (pElement->m_dtValue.GetStatus() == COleDateTime::valid)
            m_date = m_first = m_last = pElement->m_dtValue;
    }
    return CreateEx(0, "DateBox", "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rect, pParent, static_cast<UINT>(-1));
}

BOOL CDateBox::CreateAsEdit(const RECT& rect, CWnd* pParent, UINT nID)
{
    return CreateEx(WS_EX_CLIENTEDGE, "Edit", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPCHILDREN, rect, pParent,
                    nID);
}

int CDateBox::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    CRect rc;
    GetClientRect(&rc);
    CRect rcText = rc;
    // A client area 100 wide gives the text 0 to 84 and the spin 84 to 100. In one narrower than
    // the spin the text gets no width and the spin takes it all.
    rcText.right = std::max(rc.left, rc.right - kSpinWidth);
    if (!m_static.Create("", WS_CHILD | WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE | SS_NOPREFIX, rcText, this, kStaticId))
        return -1;
    AfxInstallControlFilter(&m_static, CTLCOLOR_STATIC);
    m_static.SetFont(m_pFont != nullptr ? m_pFont : (GetParent() != nullptr ? GetParent()->GetFont() : nullptr), FALSE);
    CRect rcSpin = rc;
    rcSpin.left = rcText.right;
    if (!m_spin.Create(WS_CHILD | WS_VISIBLE, rcSpin, this, kSpinId))
        return -1;
    m_spin.SetRange32(0, 0);
    m_spin.SetPos32(0);
    if (!m_pHook)
        m_pHook = std::make_unique<CEscapeHook>(this);
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->installEventFilter(m_pHook.get());
    s_pEscapeTarget = this;
    // Goes through SetDate to place the spin as well, so both children have to exist by now.
    SetRange(m_first, m_last);
    ShowDate();
    return 0;
}

void CDateBox::OnDestroy()
{
    // An edit that ends before the timer fires keeps the date it reached.
    if (m_bCommitPending)
    {
        KillTimer(kCommitTimer);
        m_bCommitPending = false;
        CommitToElement();
    }
    if (s_pEscapeTarget == this)
        s_pEscapeTarget = nullptr;
    // The filter is taken out but kept, so that OnCreate can install it again if the same object
    // gets a new window.
    if (m_pHook && QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeEventFilter(m_pHook.get());
    CWnd::OnDestroy();
}

bool CDateBox::TabPressed(bool bShift)
{
    // Only a box editing an element in place, and only while it has the focus.
    QWidget* pWidget = GetWidget();
    QWidget* pFocus = QApplication::focusWidget();
    IElementServices* pServices = GetElementServices();
    // The focus may also lie on a child widget inside the box.
    if (m_pElement == nullptr || pServices == nullptr || pWidget == nullptr || pFocus == nullptr ||
        (pFocus != pWidget && !pWidget->isAncestorOf(pFocus)))
        return false;
    return bShift ? pServices->EditPreviousField(*m_pElement) : pServices->EditNextField(*m_pElement);
}

void CDateBox::EscapePressed()
{
    NotifyEditorEscape(this);
}

void CDateBox::SetCalendar(const COlvoObject* pChart)
{
    m_rule.pChart = pChart;
    if (GetSafeHwnd() != nullptr)
        ShowDate();
}

void CDateBox::SetHourUnit(int nValue)
{
    m_rule.bHours = nValue == 1;
    if (GetSafeHwnd() != nullptr)
        ShowDate();
}

// The date is stored and shown as given, even outside the range. A date not after m_first puts the
// spin at 0.
void CDateBox::SetDate(const COleDateTime& date)
{
    m_date = date;
    if (GetSafeHwnd() == nullptr)
        return;
    m_spin.SetPos32(CountDateSteps(m_rule, m_first, date));
    ShowDate();
}

void CDateBox::SetRange(const COleDateTime& first, const COleDateTime& last)
{
    m_first = first;
    m_last = last;
    if (GetSafeHwnd() == nullptr)
        return;
    // In plain days, a range from 1 May to 11 May makes the spin run from 0 to 10, and a date of 4
    // May then places it at 3.
    m_spin.SetRange32(0, CountRangeSteps(m_rule, first, last));
    SetDate(m_date);
}

// The font decides whose colours are used: with a null font the system colours apply, and the text
// colour and background passed along have no effect on the drawing.
void CDateBox::SetColors(CFont* pFont, COLORREF clrText, int nBackground)
{
    m_pFont = pFont;
    m_clrText = clrText;
    m_bOwnColors = pFont != nullptr;
    m_nBackground = nBackground;
    m_brush.DeleteObject();
    if (nBackground != -1)
        m_brush.CreateSolidBrush(static_cast<COLORREF>(nBackground));
    if (m_static.GetSafeHwnd() != nullptr)
    {
        if (pFont != nullptr)
            m_static.SetFont(pFont);
        Invalidate();
        m_static.Invalidate();
    }
}

CString CDateBox::GetShownText() const
{
    CString text;
    if (m_static.GetSafeHwnd() != nullptr)
        m_static.GetWindowText(text);
    return text;
}

void CDateBox::ShowDate()
{
    if (m_static.GetSafeHwnd() == nullptr)
        return;
    CString text = FormatDate(m_date, m_pszFormat, m_nFormatOption);
    if (!m_rule.bHours)
    {
        // Days: the time part goes.
        const int blank = text.Find(' ');
        // A text such as "2024/5/1 13:00" is cut to "2024/5/1"; one without a space stays whole.
        if (blank >= 0)
            text = text.Left(blank);
    }
    m_static.SetWindowText(text);
    m_static.Invalidate();
}

COLORREF CDateBox::BackColor() const
{
    if (m_bOwnColors)
        return m_nBackground != -1 ? static_cast<COLORREF>(m_nBackground) : GetSysColor(COLOR_WINDOW);
    // The colours depend on the focus here, which is why both focus handlers redraw the box and
    // its static child.
    return GetFocus() == this ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_WINDOW);
}

COLORREF CDateBox::TextColor() const
{
    if (m_bOwnColors)
        return m_clrText;
    return GetFocus() == this ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetSysColor(COLOR_WINDOWTEXT);
}

BOOL CDateBox::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, BackColor());
    return TRUE;
}

LRESULT CDateBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // In this message wParam and lParam carry pointers to the CDC and CWnd objects, not Windows
    // handles.
    if (message == WM_CTLCOLORSTATIC && reinterpret_cast<CWnd*>(lParam) == &m_static)
    {
        auto* pDC = reinterpret_cast<CDC*>(wParam);
        pDC->SetTextColor(TextColor());
        pDC->SetBkColor(BackColor());
        pDC->SetBkMode(TRANSPARENT);
        // A brush of the colour asked for now (focus changes it).
        m_ctlBrush.DeleteObject();
        m_ctlBrush.CreateSolidBrush(BackColor());
        // The brush is a member because its handle is still used after this function has returned.
        return reinterpret_cast<LRESULT>(static_cast<HBRUSH>(m_ctlBrush));
    }
    if (message == WM_SETCURSOR && LOWORD(lParam) == HTCLIENT)
    {
        ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
        return TRUE;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CDateBox::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (reinterpret_cast<CWnd*>(pScrollBar) != &m_spin)
    {
        CWnd::OnVScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    // A further step puts off a waiting commit. m_bCommitPending stays set, so OnDestroy still
    // writes the date if the box ends before the spin is let go again.
    KillTimer(kCommitTimer);
    // CreateAsEdit gives the box WS_TABSTOP and Create does not, so a box made by Create does not
    // take the focus here.
    if (GetStyle() & WS_TABSTOP)
        SetFocus();
    if (nSBCode == SB_ENDSCROLL && m_pElement != nullptr)
    {
        // Rapid steps write the element once, after the spin is let go.
        SetTimer(kCommitTimer, kCommitDelay);
        m_bCommitPending = true;
        return;
    }
    if (nSBCode != SB_THUMBPOSITION)
        return;
    m_bChanged = true;
    // Counted from m_first and not from the date shown, so stepping up and down passes through the
    // same dates. With m_first on 1 May and plain days, position 3 is 4 May at the time of day of
    // m_first.
    m_date = AdvanceDateSteps(m_rule, m_first, m_spin.GetPos32());
    ShowDate();
    UpdateWindow();
    // With an element the parent is not told; the change goes out through the delayed commit
    // instead.
    if (m_pElement != nullptr)
        return;
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), EN_CHANGE), reinterpret_cast<LPARAM>(this));
}

void CDateBox::OnSetFocus(CWnd* pOldWnd)
{
    CWnd::OnSetFocus(pOldWnd);
    RedrawWindow();
    m_static.RedrawWindow();
}

void CDateBox::OnKillFocus(CWnd* pNewWnd)
{
    CWnd::OnKillFocus(pNewWnd);
    RedrawWindow();
    m_static.RedrawWindow();
}

void CDateBox::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (GetStyle() & WS_TABSTOP)
        SetFocus();
    CWnd::OnLButtonDown(nFlags, point);
}

void CDateBox::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kCommitTimer)
    {
        CWnd::OnTimer(nIDEvent);
        return;
    }
    // A timer repeats until it is killed, and one commit is wanted for each release of the spin.
    KillTimer(kCommitTimer);
    m_bCommitPending = false;
    CommitToElement();
}

void CDateBox::CommitToElement()
{
    // Stepping away and back to the stored date counts as no edit, so the chart is not told of
    // one.
    if (m_pElement == nullptr || m_pElement->m_dtValue == m_date)
        return;
    m_pElement->m_dtValue = m_date;
    COlvoObject* pParentElement = m_pElement->GetParent();
    if (pParentElement != nullptr && pParentElement->IsGanttChart())
        m_pElement->OnGanttCellEdited();
}
