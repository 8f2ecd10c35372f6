/*
 * Draws a pair of arrow buttons and steps a number up or down, usually showing it as text in a
 * neighbouring window, the buddy. Mouse presses reach Press from the Qt widget, arrow keys from a
 * procedure put in front of the buddy's own. Press takes the buddy's text as the current position,
 * works out the next one, asks the parent with UDN_DELTAPOS, then stores, writes back and sends a
 * scroll message; Release ends the run. The public calls that set or query state are wrappers that
 * send UDM_ messages, so DefWindowProc holds the behaviour for both routes. The buddy hooks live
 * in one map shared by the controls.
 */
#include "framework/win/SpinButton.h"

#include "framework/core/CodePage.h"
#include "framework/win/ControlPrivate.h"
#include "framework/win/Keys.h"
#include "framework/win/WndPrivate.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>

IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)

namespace
{

// More accelerators than this is a runaway caller.
constexpr int kMaxAccel = 64;
// The platform's repeat: a pause after the press, then steady steps.
constexpr int kFirstRepeatMs = 400;
constexpr int kRepeatMs = 80;

// The two arrows; which half was pressed decides the direction.
class CSpinWidget : public QWidget
{
public:
    // The orientation is fixed here for the widget's whole life; drawing and hit testing both
    // depend on it.
    CSpinWidget(CSpinButtonCtrl* pSpin, bool bHorz, QWidget* pParent) : QWidget(pParent), m_pSpin(pSpin), m_bHorz(bHorz)
    {
        // Single shot, so each tick has to arm the next one; a tick that finds the button up or
        // the control gone simply lets the chain end.
        m_repeat.setSingleShot(true);
        QObject::connect(&m_repeat, &QTimer::timeout, this, [this]() {
            if (!AfxIsLiveWindow(m_pSpin) || m_nPressed == 0)
                return;
            // Armed before Press, because the parent's handlers run inside Press and may destroy
            // this widget; nothing here touches a member afterwards.
            m_repeat.start(kRepeatMs);
            // Whole seconds held, to match the units of UDACCEL::nSec: 1900 ms counts as 1.
            m_pSpin->Press(m_nPressed > 0, static_cast<UINT>(m_held.elapsed() / 1000));
        });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect r = rect();
        // Index 0 is the down half and index 1 the up half in both orientations; the loop below
        // relies on that.
        QRect halves[2];
        if (m_bHorz)
        {
            halves[0] = QRect(r.left(), r.top(), r.width() / 2, r.height()); // left: down
            // The second half takes the odd pixel: a width of 17 gives 8 and 9. QRect::right() is
            // the last column inside the rectangle, hence the + 1.
            halves[1] = QRect(halves[0].right() + 1, r.top(), r.width() - r.width() / 2, r.height());
        }
        else
        {
            halves[1] = QRect(r.left(), r.top(), r.width(), r.height() / 2); // top: up
            halves[0] = QRect(r.left(), halves[1].bottom() + 1, r.width(), r.height() - r.height() / 2);
        }
        for (int i = 0; i < 2; ++i)
        {
            QStyleOptionButton button;
            button.initFrom(this);
            button.rect = halves[i];
            const bool bDown = (i == 1 && m_nPressed > 0) || (i == 0 && m_nPressed < 0);
            button.state |= bDown ? QStyle::State_Sunken : QStyle::State_Raised;
            style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &button, &painter, this);
            QStyleOption arrow;
            arrow.initFrom(this);
            arrow.rect = halves[i].adjusted(2, 2, -2, -2);
            const QStyle::PrimitiveElement pe =
                m_bHorz ? (i == 1 ? QStyle::PE_IndicatorArrowRight : QStyle::PE_IndicatorArrowLeft)
                        : (i == 1 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown);
            style()->drawPrimitive(pe, &arrow, &painter, this);
        }
    }

    void mousePressEvent(QMouseEvent* pEvent) override
    {
        if (pEvent->button() != Qt::LeftButton || !AfxIsLiveWindow(m_pSpin))
            return;
        const QPoint p = pEvent->position().toPoint();
        // The same split as in paintEvent, so a click acts on the arrow drawn under it: with a
        // width of 17, x = 7 is down and x = 8 is up.
        const bool bUp = m_bHorz ? p.x() >= width() / 2 : p.y() < height() / 2;
        m_nPressed = bUp ? 1 : -1;
        m_held.start();
        // The timer and the pressed state are set before Press, so that nothing is left to do on
        // the widget if a handler destroys it.
        m_repeat.start(kFirstRepeatMs);
        update();
        m_pSpin->Press(bUp, 0);
    }

    void mouseReleaseEvent(QMouseEvent* pEvent) override
    {
        // A release without a press that was accepted here is dropped, so Release is not called
        // for it.
        if (pEvent->button() != Qt::LeftButton || m_nPressed == 0)
            return;
        m_nPressed = 0;
        // Without this the pending tick would stay armed until it next fired.
        m_repeat.stop();
        update();
        if (AfxIsLiveWindow(m_pSpin))
            m_pSpin->Release();
    }

private:
    CSpinButtonCtrl* m_pSpin;
    bool m_bHorz;
    int m_nPressed = 0; // 1 up, -1 down
    QTimer m_repeat;
    QElapsedTimer m_held;
};

// The buddies whose arrow keys a spin takes (UDS_ARROWKEYS), as the platform
// does by putting its procedure in front of the buddy's. An entry stays when
// its spin goes while another procedure stands in front of this one, so
// that the chain still reaches the buddy's own procedure.
struct BuddyHook
{
    // The spin that gets the keys; null once it has detached but the entry must stay for the
    // chain.
    CSpinButtonCtrl* pSpin;
    // The procedure that was in front when the hook went in; messages not consumed here are passed
    // on to it.
    WNDPROC pfnPrev;
};

// Keyed by buddy, so a buddy has one hook at most, and a later spin on the same buddy takes the
// entry over. There is no lock: use it from the GUI thread only.
std::map<CWnd*, BuddyHook>& BuddyHooks()
{
    static std::map<CWnd*, BuddyHook> s_hooks;
    return s_hooks;
}

bool IsArrowKey(WPARAM wParam, DWORD dwStyle)
{
    const int vk = static_cast<int>(wParam);
    return (dwStyle & UDS_HORZ) ? vk == VK_LEFT || vk == VK_RIGHT : vk == VK_UP || vk == VK_DOWN;
}

// Stands in front of the buddy's procedure. It takes the arrow keys along the spin's axis and
// passes the rest down the chain.
LRESULT BuddyProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto& hooks = BuddyHooks();
    auto it = hooks.find(hWnd);
    if (it == hooks.end())
        return AfxWndProc(hWnd, message, wParam, lParam);
    // A copy, not a reference: the entry is erased under WM_NCDESTROY below, and pfnPrev is still
    // needed for the final call.
    const BuddyHook hook = it->second;
    CSpinButtonCtrl* pSpin = AfxIsLiveWindow(hook.pSpin) ? hook.pSpin : nullptr;
    switch (message)
    {
    case WM_GETDLGCODE:
        // Asks for the arrow keys on top of what the buddy wants itself; otherwise a dialog would
        // use them to move the focus.
        if (pSpin != nullptr)
            return CallWindowProc(hook.pfnPrev, hWnd, message, wParam, lParam) | DLGC_WANTARROWS;
        break;
    case WM_KEYDOWN:
        if (pSpin != nullptr && IsArrowKey(wParam, pSpin->GetStyle()))
        {
            const int vk = static_cast<int>(wParam);
            // Held time is passed as 0, so auto-repeated keys do not climb the acceleration table.
            // The key is consumed even if Press refuses because the spin is disabled.
            pSpin->Press(vk == VK_UP || vk == VK_RIGHT, 0);
            return 0;
        }
        break;
    case WM_KEYUP:
        if (pSpin != nullptr && IsArrowKey(wParam, pSpin->GetStyle()))
        {
            pSpin->Release();
            return 0;
        }
        break;
    case WM_NCDESTROY:
        // The entry must go with the window, or a later window at the same address would inherit
        // it.
        hooks.erase(hWnd);
        // Only put the old procedure back if this one is still in front; otherwise that would cut
        // out whoever hooked in later.
        if (hWnd->GetWindowLongPtr(GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&BuddyProc))
            hWnd->SetWindowLongPtr(GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hook.pfnPrev));
        break;
    default:
        break;
    }
    return CallWindowProc(hook.pfnPrev, hWnd, message, wParam, lParam);
}

// A position as the buddy shows it.
CString FormatPos(int nPos, int nBase, bool bThousands)
{
    CString s;
    if (nBase == 16)
    {
        s.Format("0x%04X", static_cast<unsigned>(nPos));
        return s;
    }
    const long long v = nPos;
    // Negated in 64 bits, because -INT_MIN does not fit an int.
    const unsigned long long mag = v < 0 ? static_cast<unsigned long long>(-v) : static_cast<unsigned long long>(v);
    std::string digits = std::to_string(mag);
    if (bThousands)
    {
        // Works from the right so earlier insertions do not shift later ones: 1234567 gets commas
        // at 4 and then 1, giving 1,234,567. Stopping at 0 keeps 123 from becoming ,123.
        for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
            digits.insert(static_cast<size_t>(i), 1, ',');
    }
    if (v < 0)
        digits.insert(0, 1, '-');
    return CString(digits.c_str());
}

// A buddy's text as a number: blanks around it, a sign and separators
// between digits; false for anything else (a double-byte character too).
bool ParsePos(const CString& strText, int nBase, long long& value)
{
    CString s = strText;
    s.Trim();
    const char* p = s.GetString();
    bool bNegative = false;
    if (nBase == 16)
    {
        // The prefix is optional and hexadecimal takes no sign. A bare "0x" fails later for want
        // of digits.
        if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
            p += 2;
    }
    else if (*p == '-' || *p == '+')
    {
        bNegative = *p == '-';
        ++p;
    }
    long long v = 0;
    int nDigits = 0;
    for (; *p != '\0'; ++p)
    {
        // A comma must stand between two digits, but groups are not counted, so "1,2" reads as 12.
        const char c = *p;
        int d = -1;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (nBase == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (nBase == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else if (c == ',' && nBase == 10 && nDigits > 0 && p[1] >= '0' && p[1] <= '9')
            continue;
        if (d < 0)
            return false;
        v = v * nBase + d;
        // Checked at each digit, so v never grows far enough for the next multiplication to
        // overflow 64 bits, however long the text is.
        if (v > static_cast<long long>(UINT_MAX))
            return false;
        ++nDigits;
    }
    if (nDigits == 0)
        return false;
    // Undoes what FormatPos does to negatives: 0xFFFFFFFF comes back as -1.
    if (nBase == 16)
        v = static_cast<int>(static_cast<unsigned>(v));
    value = bNegative ? -v : v;
    return true;
}

} // namespace

CSpinButtonCtrl::CSpinButtonCtrl() = default;

CSpinButtonCtrl::~CSpinButtonCtrl()
{
    // Done here rather than left to the base destructor, since by then the overrides of this
    // class, DefWindowProc with its DetachBuddy among them, are no longer reached.
    DestroyWindow();
}

BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("msctls_updown32", nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

BOOL CSpinButtonCtrl::PreCreateWindow(CREATESTRUCT& cs)
{
    // Kept for CreateWidget, which takes the orientation from it.
    m_dwCreateStyle = static_cast<DWORD>(cs.style);
    return CWnd::PreCreateWindow(cs);
}

QWidget* CSpinButtonCtrl::CreateWidget(QWidget* pParentWidget)
{
    return new CSpinWidget(this, (m_dwCreateStyle & UDS_HORZ) != 0, pParentWidget);
}

int CSpinButtonCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The buddy is the window just before this one in the sibling order, so it has to be created
    // first.
    if (GetStyle() & UDS_AUTOBUDDY)
        SetBuddy(GetWindow(GW_HWNDPREV));
    return 0;
}

// The bounds may be given either way round: lower 100 with upper 0 is a valid range whose numbers
// fall as it goes up.
int CSpinButtonCtrl::Clamp(int nPos) const
{
    return std::clamp(nPos, std::min(m_nLower, m_nUpper), std::max(m_nLower, m_nUpper));
}

// Fails, leaving nPos untouched, when there is no live buddy, the style is off, or the text is no
// number within the range.
bool CSpinButtonCtrl::ReadBuddy(int& nPos) const
{
    if (!(GetStyle() & UDS_SETBUDDYINT) || !AfxIsLiveWindow(m_pBuddy))
        return false;
    CString strText;
    m_pBuddy->GetWindowText(strText);
    long long v = 0;
    // Compared as long long before the cast: ParsePos accepts values up to UINT_MAX, which an int
    // cannot hold.
    if (!ParsePos(strText, m_nBase, v) || v < std::min(m_nLower, m_nUpper) || v > std::max(m_nLower, m_nUpper))
        return false;
    nPos = static_cast<int>(v);
    return true;
}

void CSpinButtonCtrl::WriteBuddy()
{
    if (!(GetStyle() & UDS_SETBUDDYINT) || !AfxIsLiveWindow(m_pBuddy))
        return;
    m_pBuddy->SetWindowText(FormatPos(m_nPos, m_nBase, !(GetStyle() & UDS_NOTHOUSANDS)));
}

void CSpinButtonCtrl::Notify(UINT code)
{
    CWnd* pParent = GetParent();
    if (pParent == nullptr)
        return;
    const UINT message = (GetStyle() & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
    // Only 16 bits fit in the message: position 70000 arrives as 4464. A parent with a wider range
    // should ask with GetPos32.
    const WORD pos = code == SB_THUMBPOSITION ? static_cast<WORD>(m_nPos) : 0;
    ::SendMessage(pParent, message, MAKEWPARAM(static_cast<WORD>(code), pos), reinterpret_cast<LPARAM>(this));
}

// One step, from the mouse, a repeat tick or a buddy's key. The parent is told even if the
// position is already at the end and does not change.
void CSpinButtonCtrl::Press(bool bUp, UINT nHeldSec)
{
    if (!AfxIsLiveWindow(this) || !IsWindowEnabled())
        return;
    m_bPressed = true;
    int nRead = 0;
    // What the user typed counts as the starting point; unreadable or out-of-range text leaves the
    // last known position in use.
    if (ReadBuddy(nRead))
        m_nPos = nRead;
    UINT nInc = 1;
    // The last entry already reached wins, which needs the table in time order. With steps 1 at 0
    // s and 5 at 2 s, a hold of 3 s moves by 5.
    for (const UDACCEL& a : m_accel)
    {
        if (a.nSec <= nHeldSec)
            nInc = a.nInc;
    }
    const int nLow = std::min(m_nLower, m_nUpper);
    const int nHigh = std::max(m_nLower, m_nUpper);
    // "Up" runs towards the upper end, wherever that lies.
    long long delta = static_cast<long long>(nInc) * (bUp ? 1 : -1);
    // With lower 100 and upper 0, up has to subtract.
    if (m_nUpper < m_nLower)
        delta = -delta;
    // In 64 bits, so a step near INT_MAX cannot overflow before the range check.
    long long target = static_cast<long long>(m_nPos) + delta;
    if (target < nLow || target > nHigh)
    {
        // Wrapping lands on the opposite end and drops the excess: in 0 to 100, 98 plus 5 gives 0,
        // not 2.
        if (GetStyle() & UDS_WRAP)
            target = target < nLow ? nHigh : nLow;
        else
            target = std::clamp<long long>(target, nLow, nHigh);
    }
    NMUPDOWN nm{};
    nm.hdr.hwndFrom = this;
    nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    nm.hdr.code = UDN_DELTAPOS;
    nm.iPos = m_nPos;
    nm.iDelta = static_cast<int>(delta);
    CWnd* pParent = GetParent();
    // A nonzero answer refuses the step: the position and the buddy's text stay, though m_bPressed
    // remains set, so the release is still reported.
    if (pParent != nullptr &&
        ::SendMessage(pParent, WM_NOTIFY, static_cast<WPARAM>(nm.hdr.idFrom), reinterpret_cast<LPARAM>(&nm)) != 0)
        return;
    // The parent's handler may have destroyed this control.
    if (!AfxIsLiveWindow(this))
        return;
    m_nPos = static_cast<int>(target);
    WriteBuddy();
    // Checked again, as changing the buddy's text can run handlers too.
    if (AfxIsLiveWindow(this))
        Notify(SB_THUMBPOSITION);
}

void CSpinButtonCtrl::Release()
{
    // One SB_ENDSCROLL for each run of presses; a key-up or button-up without an accepted Press
    // sends nothing.
    if (!m_bPressed || !AfxIsLiveWindow(this))
        return;
    m_bPressed = false;
    Notify(SB_ENDSCROLL);
}

// Expects null or a live window, and the previous buddy already detached; UDM_SETBUDDY sees to
// both.
void CSpinButtonCtrl::AttachBuddy(CWnd* pBuddy)
{
    m_pBuddy = pBuddy;
    if (pBuddy == nullptr)
        return;
    const DWORD style = GetStyle();
    if (style & UDS_ARROWKEYS)
    {
        auto& hooks = BuddyHooks();
        auto it = hooks.find(pBuddy);
        // The entry means BuddyProc is already in this buddy's chain. Hooking again could make it
        // its own predecessor and recurse without end, so only the spin changes.
        if (it != hooks.end())
            it->second.pSpin = this;
        else
        {
            const auto pfnPrev = reinterpret_cast<WNDPROC>(pBuddy->GetWindowLongPtr(GWLP_WNDPROC));
            hooks[pBuddy] = BuddyHook{this, pfnPrev};
            pBuddy->SetWindowLongPtr(GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BuddyProc));
        }
    }
    if ((style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) && GetParent() != nullptr)
    {
        CRect rcBuddy;
        CRect rcSpin;
        pBuddy->GetWindowRect(&rcBuddy);
        GetWindowRect(&rcSpin);
        // MoveWindow takes coordinates of the parent's client area, GetWindowRect gives screen
        // ones.
        GetParent()->ScreenToClient(&rcBuddy);
        // The spin is carved out of the buddy and never wider than it. A buddy from 10 to 110 with
        // a spin of 16 and UDS_ALIGNRIGHT leaves the buddy 10 to 94 and the spin 94 to 110.
        // DetachBuddy does not give the width back.
        const int cx = std::min(rcSpin.Width(), std::max(0, rcBuddy.Width()));
        if (style & UDS_ALIGNRIGHT)
        {
            MoveWindow(rcBuddy.right - cx, rcBuddy.top, cx, rcBuddy.Height());
            pBuddy->MoveWindow(rcBuddy.left, rcBuddy.top, rcBuddy.Width() - cx, rcBuddy.Height());
        }
        else
        {
            MoveWindow(rcBuddy.left, rcBuddy.top, cx, rcBuddy.Height());
            pBuddy->MoveWindow(rcBuddy.left + cx, rcBuddy.top, rcBuddy.Width() - cx, rcBuddy.Height());
        }
    }
    WriteBuddy();
}

void CSpinButtonCtrl::DetachBuddy()
{
    auto& hooks = BuddyHooks();
    auto it = m_pBuddy != nullptr ? hooks.find(m_pBuddy) : hooks.end();
    // Another spin may have taken the entry over since; then it is not ours to remove.
    if (it != hooks.end() && it->second.pSpin == this)
    {
        if (AfxIsLiveWindow(m_pBuddy) &&
            m_pBuddy->GetWindowLongPtr(GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&BuddyProc))
        {
            // Restored before the erase, which invalidates the iterator holding pfnPrev.
            m_pBuddy->SetWindowLongPtr(GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(it->second.pfnPrev));
            hooks.erase(it);
        }
        else
            it->second.pSpin = nullptr;
    }
    m_pBuddy = nullptr;
}

LRESULT CSpinButtonCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_GETDLGCODE:
        return 0;
    case WM_DESTROY:
        // Before the base handling, while the buddy can still be unhooked, so that its keys stop
        // coming here.
        DetachBuddy();
        return CWnd::DefWindowProc(message, wParam, lParam);
    case UDM_SETRANGE:
        // The upper end travels in the low word and the lower in the high word, both signed 16
        // bits: 0xFFFB reads as -5. The position is not moved with the range; a later Press or
        // UDM_SETPOS brings it inside.
        m_nLower = static_cast<SHORT>(HIWORD(static_cast<DWORD>(lParam)));
        m_nUpper = static_cast<SHORT>(LOWORD(static_cast<DWORD>(lParam)));
        return 0;
    case UDM_GETRANGE:
        return static_cast<LRESULT>(
            static_cast<DWORD>(MAKELONG(static_cast<WORD>(m_nUpper), static_cast<WORD>(m_nLower))));
    case UDM_SETRANGE32:
        m_nLower = static_cast<int>(static_cast<INT_PTR>(wParam));
        m_nUpper = static_cast<int>(lParam);
        return 0;
    case UDM_GETRANGE32:
        if (wParam != 0)
            *reinterpret_cast<LPINT>(wParam) = m_nLower;
        if (lParam != 0)
            *reinterpret_cast<LPINT>(lParam) = m_nUpper;
        return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
        // The previous position is the answer. The parent gets no scroll message for a position
        // set this way.
        const int nOld = m_nPos;
        const int nNew =
            message == UDM_SETPOS ? static_cast<SHORT>(LOWORD(static_cast<DWORD>(lParam))) : static_cast<int>(lParam);
        m_nPos = Clamp(nNew);
        WriteBuddy();
        return message == UDM_SETPOS ? static_cast<LRESULT>(static_cast<WORD>(nOld)) : nOld;
    }
    case UDM_GETPOS:
    case UDM_GETPOS32: {
        bool bError = false;
        // The buddy's text is read afresh and adopted, so asking for the position can change
        // m_nPos. If it cannot be read, the last position is returned with the error flag set.
        if ((GetStyle() & UDS_SETBUDDYINT) && AfxIsLiveWindow(m_pBuddy))
        {
            int nRead = 0;
            if (ReadBuddy(nRead))
                m_nPos = nRead;
            else
                bError = true;
        }
        if (message == UDM_GETPOS32)
        {
            if (lParam != 0)
                *reinterpret_cast<BOOL*>(lParam) = bError ? TRUE : FALSE;
            return m_nPos;
        }
        // The error goes in the high word: position 5 with unreadable text gives 0x00010005.
        return static_cast<LRESULT>(static_cast<DWORD>(MAKELONG(static_cast<WORD>(m_nPos), bError ? 1 : 0)));
    }
    case UDM_SETBUDDY: {
        // Saved first, because DetachBuddy clears m_pBuddy.
        CWnd* pOld = m_pBuddy;
        auto* pNew = reinterpret_cast<CWnd*>(wParam);
        DetachBuddy();
        AttachBuddy(AfxIsLiveWindow(pNew) ? pNew : nullptr);
        return reinterpret_cast<LRESULT>(pOld);
    }
    case UDM_GETBUDDY:
        return reinterpret_cast<LRESULT>(AfxIsLiveWindow(m_pBuddy) ? m_pBuddy : nullptr);
    case UDM_SETACCEL: {
        const auto n = static_cast<int>(static_cast<INT_PTR>(wParam));
        const auto* p = reinterpret_cast<const UDACCEL*>(lParam);
        // A refused table leaves the current one in force.
        if (n <= 0 || n > kMaxAccel || p == nullptr)
            return FALSE;
        // The sort is stable, so of two entries with the same nSec the one given later is used.
        m_accel.assign(p, p + n);
        // The repeat looks for the last step reached, so keep them in time order.
        std::stable_sort(m_accel.begin(), m_accel.end(),
                         [](const UDACCEL& a, const UDACCEL& b) { return a.nSec < b.nSec; });
        return TRUE;
    }
    case UDM_GETACCEL: {
        const auto n = static_cast<size_t>(std::max<INT_PTR>(0, static_cast<INT_PTR>(wParam)));
        auto* p = reinterpret_cast<UDACCEL*>(lParam);
        if (p != nullptr)
            std::copy_n(m_accel.begin(), std::min(n, m_accel.size()), p);
        // The full count, however many were copied, so a call with a null pointer asks for the
        // size needed.
        return static_cast<LRESULT>(m_accel.size());
    }
    case UDM_SETBASE: {
        const auto nBase = static_cast<int>(static_cast<INT_PTR>(wParam));
        // 0 means refused; success returns the previous base.
        if (nBase != 10 && nBase != 16)
            return 0;
        const int nOld = m_nBase;
        m_nBase = nBase;
        // The text must follow the base, or ReadBuddy would misread it: a decimal "10" left
        // standing would be taken as 16.
        if (nOld != nBase)
            WriteBuddy();
        return nOld;
    }
    case UDM_GETBASE:
        return m_nBase;
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

BOOL CSpinButtonCtrl::SetAccel(int nAccel, UDACCEL* pAccel)
{
    return static_cast<BOOL>(SendMessage(UDM_SETACCEL, static_cast<WPARAM>(nAccel), reinterpret_cast<LPARAM>(pAccel)));
}

UINT CSpinButtonCtrl::GetAccel(int nAccel, UDACCEL* pAccel) const
{
    return static_cast<UINT>(const_cast<CSpinButtonCtrl*>(this)->SendMessage(UDM_GETACCEL, static_cast<WPARAM>(nAccel),
                                                                             reinterpret_cast<LPARAM>(pAccel)));
}

int CSpinButtonCtrl::SetBase(int nBase)
{
    return static_cast<int>(SendMessage(UDM_SETBASE, static_cast<WPARAM>(nBase), 0));
}

UINT CSpinButtonCtrl::GetBase() const
{
    return static_cast<UINT>(const_cast<CSpinButtonCtrl*>(this)->SendMessage(UDM_GETBASE, 0, 0));
}

CWnd* CSpinButtonCtrl::SetBuddy(CWnd* pWndBuddy)
{
    return reinterpret_cast<CWnd*>(SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(pWndBuddy), 0));
}

CWnd* CSpinButtonCtrl::GetBuddy() const
{
    return reinterpret_cast<CWnd*>(const_cast<CSpinButtonCtrl*>(this)->SendMessage(UDM_GETBUDDY, 0, 0));
}

int CSpinButtonCtrl::SetPos(int nPos)
{
    // The answer carries the old position in 16 bits; the cast to SHORT brings its sign back.
    // Values beyond 16 bits need SetPos32.
    return static_cast<SHORT>(SendMessage(UDM_SETPOS, 0, static_cast<LPARAM>(MAKELONG(static_cast<WORD>(nPos), 0))));
}

int CSpinButtonCtrl::GetPos() const
{
    // Returns the packed answer as it is, error flag included, so callers take the low word for
    // the position.
    return static_cast<int>(const_cast<CSpinButtonCtrl*>(this)->SendMessage(UDM_GETPOS, 0, 0));
}

int CSpinButtonCtrl::SetPos32(int nPos)
{
    return static_cast<int>(SendMessage(UDM_SETPOS32, 0, nPos));
}

int CSpinButtonCtrl::GetPos32(BOOL* lpbError) const
{
    return static_cast<int>(
        const_cast<CSpinButtonCtrl*>(this)->SendMessage(UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(lpbError)));
}

void CSpinButtonCtrl::SetRange(short nLower, short nUpper)
{
    SendMessage(UDM_SETRANGE, 0, static_cast<LPARAM>(MAKELONG(static_cast<WORD>(nUpper), static_cast<WORD>(nLower))));
}

void CSpinButtonCtrl::SetRange32(int nLower, int nUpper)
{
    // A negative lower bound is sign-extended into WPARAM, and the handler's casts turn it back
    // into the same int.
    SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(nLower), nUpper);
}

DWORD CSpinButtonCtrl::GetRange() const
{
    // Upper in the low word, lower in the high word; a range set with SetRange32 is cut to 16 bits
    // at each end.
    return static_cast<DWORD>(const_cast<CSpinButtonCtrl*>(this)->SendMessage(UDM_GETRANGE, 0, 0));
}

void CSpinButtonCtrl::GetRange(int& lower, int& upper) const
{
    const DWORD r = GetRange();
    // Through SHORT, so negative bounds keep their sign.
    lower = static_cast<SHORT>(HIWORD(r));
    upper = static_cast<SHORT>(LOWORD(r));
}

void CSpinButtonCtrl::GetRange32(int& lower, int& upper) const
{
    const_cast<CSpinButtonCtrl*>(this)->SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower),
                                                    reinterpret_cast<LPARAM>(&upper));
}
