/*
 * Runs a trackbar on top of a QSlider, with the control's own members, not the widget, holding the
 * position, range, steps, ticks and selection. The public methods send TBM_ messages,
 * DefWindowProc changes the members, and Show copies those the widget displays into it. Input goes
 * the other way: mouse actions arrive as Qt signals and keys through DefWindowProc and Act, and
 * both update the position before Notify tells the parent with a scroll message. A finished action
 * ends with TB_ENDTRACK. A parent's handler may destroy the control, so code that goes on after
 * Notify first checks that the window is alive.
 */
#include "framework/win/Slider.h"

#include "framework/win/ControlPrivate.h"
#include "framework/win/Keys.h"
#include "framework/win/WndPrivate.h"

#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>

IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)

namespace
{

// More ticks than this is a runaway caller.
constexpr size_t kMaxTics = 0xFFFF;

} // namespace

CSliderCtrl::CSliderCtrl() = default;

CSliderCtrl::~CSliderCtrl()
{
    // Done here, while this class's members and overrides still exist; in the base destructor
    // virtual calls would no longer reach them.
    DestroyWindow();
}

BOOL CSliderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("msctls_trackbar32", nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

BOOL CSliderCtrl::PreCreateWindow(CREATESTRUCT& cs)
{
    // CreateWidget takes the orientation from this copy, so this has to run before the widget is
    // made.
    m_dwCreateStyle = static_cast<DWORD>(cs.style);
    return CWnd::PreCreateWindow(cs);
}

QWidget* CSliderCtrl::CreateWidget(QWidget* pParentWidget)
{
    const DWORD style = m_dwCreateStyle;
    auto* pSlider = new QSlider((style & TBS_VERT) ? Qt::Vertical : Qt::Horizontal, pParentWidget);
    // The platform's vertical bar has its minimum at the top.
    pSlider->setInvertedAppearance((style & TBS_VERT) != 0);
    pSlider->setTracking(true);
    // A click in the channel and a drag of the thumb: Qt has moved the thumb
    // when it reports the action; the value follows it.
    QObject::connect(pSlider, &QAbstractSlider::actionTriggered, pSlider, [this, pSlider](int action) {
        // Changes made by Show are not user actions and must not be reported to the parent.
        if (!AfxIsLiveWindow(this) || m_bQuiet)
            return;
        const int nNew = std::clamp(pSlider->sliderPosition(), m_nMin, std::max(m_nMin, m_nMax));
        UINT code = 0;
        switch (action)
        {
        case QAbstractSlider::SliderPageStepAdd:
        case QAbstractSlider::SliderPageStepSub:
            // The direction is told from the positions, not from Qt's add or subtract: from 40 to
            // 50 is TB_PAGEDOWN.
            code = nNew < m_nPos ? TB_PAGEUP : TB_PAGEDOWN;
            // Remembered so that WM_LBUTTONUP can send the closing TB_ENDTRACK.
            m_bPaging = true;
            break;
        case QAbstractSlider::SliderMove:
            code = TB_THUMBTRACK;
            break;
        // Other actions, such as single steps, are not reported from here; the keys have their own
        // path through Act.
        default:
            return;
        }
        // Stored before the parent is told, so a GetPos in its handler returns the new position.
        m_nPos = nNew;
        Notify(code);
    });
    // Letting go of the thumb sends two messages, the final position and then the end of the
    // action. The parent may destroy the control on the first, hence the second check.
    QObject::connect(pSlider, &QAbstractSlider::sliderReleased, pSlider, [this, pSlider]() {
        if (!AfxIsLiveWindow(this))
            return;
        m_nPos = std::clamp(pSlider->sliderPosition(), m_nMin, std::max(m_nMin, m_nMax));
        Notify(TB_THUMBPOSITION);
        if (AfxIsLiveWindow(this))
            Notify(TB_ENDTRACK);
    });
    return pSlider;
}

QSlider* CSliderCtrl::Slider() const
{
    // Null while there is no widget, so callers have to test it.
    return qobject_cast<QSlider*>(GetWidget());
}

// Pushes the members into the widget without causing notifications. With no widget it does
// nothing, and the members keep their values.
void CSliderCtrl::Show()
{
    QSlider* pSlider = Slider();
    if (pSlider == nullptr)
        return;
    const DWORD style = GetStyle();
    m_bQuiet = true;
    {
        const QSignalBlocker block(pSlider);
        // The range goes first, because Qt limits a position to the range in force when it is set.
        pSlider->setRange(m_nMin, m_nMax);
        // Only the widget's steps are raised to 1; the members keep what the caller set, and the
        // size messages return that.
        pSlider->setSingleStep(std::max(1, m_nLine));
        pSlider->setPageStep(std::max(1, m_nPage));
        pSlider->setSliderPosition(m_nPos);
        pSlider->setValue(m_nPos);
        // The tests are in order of precedence: TBS_NOTICKS beats TBS_BOTH, which beats TBS_TOP;
        // with none of them the ticks lie below.
        if (style & TBS_NOTICKS)
            pSlider->setTickPosition(QSlider::NoTicks);
        else if (style & TBS_BOTH)
            pSlider->setTickPosition(QSlider::TicksBothSides);
        else if (style & TBS_TOP)
            pSlider->setTickPosition(QSlider::TicksAbove);
        else
            pSlider->setTickPosition(QSlider::TicksBelow);
        // Without TBS_AUTOTICKS the interval is the whole range, which leaves ticks at the two
        // ends only: 0 and 100 for a range of 0 to 100.
        pSlider->setTickInterval((style & TBS_AUTOTICKS) ? std::max(1, m_nFreq) : std::max(1, m_nMax - m_nMin));
    }
    m_bQuiet = false;
    pSlider->update();
}

void CSliderCtrl::Notify(UINT code)
{
    CWnd* pParent = GetParent();
    if (pParent == nullptr)
        return;
    const UINT message = (GetStyle() & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
    // Only the two thumb codes carry a position, and only its low 16 bits: 70000 would arrive as
    // 4464. For the full value, or after another code, a parent asks the control, which lParam
    // points to.
    const WORD pos = code == TB_THUMBTRACK || code == TB_THUMBPOSITION ? static_cast<WORD>(m_nPos) : 0;
    ::SendMessage(pParent, message, MAKEWPARAM(static_cast<WORD>(code), pos), reinterpret_cast<LPARAM>(this));
}

// Carries out one keyboard step: moves the position, shows it, then tells the parent, even if the
// position was at its limit and did not change.
void CSliderCtrl::Act(UINT code)
{
    // The wider type keeps a step near the end of the int range from overflowing before the clamp.
    // With a range of 0 to 100, a page down of 20 from 95 makes 115 and is cut to 100.
    long long pos = m_nPos;
    switch (code)
    {
    case TB_LINEUP:
        pos -= m_nLine;
        break;
    case TB_LINEDOWN:
        pos += m_nLine;
        break;
    case TB_PAGEUP:
        pos -= m_nPage;
        break;
    case TB_PAGEDOWN:
        pos += m_nPage;
        break;
    case TB_TOP:
        pos = m_nMin;
        break;
    case TB_BOTTOM:
        pos = m_nMax;
        break;
    default:
        return;
    }
    m_nPos = static_cast<int>(std::clamp<long long>(pos, m_nMin, std::max(m_nMin, m_nMax)));
    Show();
    Notify(code);
}

LRESULT CSliderCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_GETDLGCODE:
        // Asks a dialog to leave the arrow keys to this control instead of moving the focus with
        // them.
        return DLGC_WANTARROWS;
    case WM_LBUTTONUP: {
        // Paging by a click ends when the mouse is let go.
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        if (m_bPaging && AfxIsLiveWindow(this))
        {
            // Cleared before the message goes out, so one click gives one TB_ENDTRACK, and no
            // member is touched after the parent's handler has run.
            m_bPaging = false;
            Notify(TB_ENDTRACK);
        }
        return r;
    }
    case WM_KEYDOWN: {
        const int vk = static_cast<int>(wParam);
        UINT code = 0xFFFF;
        const bool bVert = (GetStyle() & TBS_VERT) != 0;
        // The style matters only for a horizontal bar, where it swaps Up and Down: with a line of
        // 1, Down then goes from 5 to 4.
        const bool bDownIsLeft = (GetStyle() & TBS_DOWNISLEFT) != 0 && !bVert;
        switch (vk)
        {
        case VK_LEFT:
            code = TB_LINEUP;
            break;
        case VK_UP:
            code = bDownIsLeft ? TB_LINEDOWN : TB_LINEUP;
            break;
        case VK_RIGHT:
            code = TB_LINEDOWN;
            break;
        case VK_DOWN:
            code = bDownIsLeft ? TB_LINEUP : TB_LINEDOWN;
            break;
        case VK_PRIOR:
            code = TB_PAGEUP;
            break;
        case VK_NEXT:
            code = TB_PAGEDOWN;
            break;
        case VK_HOME:
            code = TB_TOP;
            break;
        case VK_END:
            code = TB_BOTTOM;
            break;
        default:
            return CWnd::DefWindowProc(message, wParam, lParam);
        }
        // Set before Act, whose message may destroy the control. A held key repeats Act, but its
        // release sends a single TB_ENDTRACK.
        m_bKeyDown = true;
        Act(code);
        return 0;
    }
    case WM_KEYUP: {
        const int vk = static_cast<int>(wParam);
        if (vk == VK_LEFT || vk == VK_UP || vk == VK_RIGHT || vk == VK_DOWN || vk == VK_PRIOR || vk == VK_NEXT ||
            vk == VK_HOME || vk == VK_END)
        {
            // A key pressed while another window had the focus may be released here; no action was
            // begun, so none is ended.
            if (m_bKeyDown)
            {
                m_bKeyDown = false;
                Notify(TB_ENDTRACK);
            }
            return 0;
        }
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
    case TBM_GETPOS:
        return m_nPos;
    case TBM_GETRANGEMIN:
        return m_nMin;
    case TBM_GETRANGEMAX:
        return m_nMax;
    case TBM_SETPOS:
        // The upper limit is raised to at least the minimum, since std::clamp requires its bounds
        // in order and the range can be reversed for a moment while its ends are set one by one.
        // The parent is not told of a position set by code.
        m_nPos = std::clamp(static_cast<int>(lParam), m_nMin, std::max(m_nMin, m_nMax));
        Show();
        return 0;
    case TBM_SETRANGE:
    case TBM_SETRANGEMIN:
    case TBM_SETRANGEMAX: {
        if (message == TBM_SETRANGE)
        {
            // TBM_SETRANGE packs both ends into one lParam as signed 16-bit values, so 0xFFF6 is
            // read as -10. The two single messages take a full int.
            m_nMin = static_cast<SHORT>(LOWORD(static_cast<DWORD>(lParam)));
            m_nMax = static_cast<SHORT>(HIWORD(static_cast<DWORD>(lParam)));
        }
        else if (message == TBM_SETRANGEMIN)
            m_nMin = static_cast<int>(lParam);
        else
            m_nMax = static_cast<int>(lParam);
        // Until a page size is set explicitly it follows the range as a fifth of it, at least 1: 0
        // to 100 gives 20, 0 to 3 gives 1.
        if (!m_bPageSet)
            m_nPage = std::max(1, static_cast<int>((static_cast<long long>(m_nMax) - m_nMin) / 5));
        m_nPos = std::clamp(m_nPos, m_nMin, std::max(m_nMin, m_nMax));
        // Ticks are stored as DWORD, so they are turned back into int to compare properly with a
        // negative minimum.
        std::erase_if(m_tics, [this](DWORD t) { return static_cast<int>(t) < m_nMin || static_cast<int>(t) > m_nMax; });
        Show();
        return 0;
    }
    case TBM_SETTIC: {
        const auto tic = static_cast<int>(lParam);
        // Refused outside the range, with TBS_NOTICKS, or once the list is full.
        if (tic < m_nMin || tic > m_nMax || (GetStyle() & TBS_NOTICKS) || m_tics.size() >= kMaxTics)
            return FALSE;
        const auto value = static_cast<DWORD>(tic);
        auto it = std::lower_bound(m_tics.begin(), m_tics.end(), value);
        // The list stays sorted and free of duplicates; setting a tick that is already there still
        // returns TRUE.
        if (it == m_tics.end() || *it != value)
            m_tics.insert(it, value);
        Show();
        return TRUE;
    }
    case TBM_GETTIC: {
        const auto i = static_cast<INT_PTR>(wParam);
        // The index counts only the ticks set by TBM_SETTIC, not the two at the ends; outside the
        // list the answer is -1.
        return i >= 0 && static_cast<size_t>(i) < m_tics.size() ? static_cast<LRESULT>(m_tics[static_cast<size_t>(i)])
                                                                : -1;
    }
    case TBM_GETNUMTICS: {
        if (GetStyle() & TBS_NOTICKS)
            return 0;
        if (GetStyle() & TBS_AUTOTICKS)
        {
            // The ends and one tick every m_nFreq positions between them.
            const long long span = static_cast<long long>(m_nMax) - m_nMin;
            // For 0 to 100 with a frequency of 10 this is 99 / 10 = 9 ticks between the ends, 11
            // in all. The 1 taken off keeps the tick at the maximum from being counted twice; an
            // empty span counts as a single tick.
            const long long between = span > 0 ? (span - 1) / std::max(1, m_nFreq) : 0;
            return static_cast<LRESULT>(between + (span > 0 ? 2 : 1));
        }
        return static_cast<LRESULT>(m_tics.size() + 2);
    }
    case TBM_GETPTICS:
        // Points into the control's own list: the caller must not free it, and setting or clearing
        // ticks or changing the range can make it invalid.
        return m_tics.empty() ? 0 : reinterpret_cast<LRESULT>(m_tics.data());
    case TBM_CLEARTICS:
        m_tics.clear();
        Show();
        return 0;
    case TBM_SETTICFREQ:
        m_nFreq = std::max(1, static_cast<int>(static_cast<INT_PTR>(wParam)));
        Show();
        return 0;
    case TBM_SETPAGESIZE: {
        const int nOld = m_nPage;
        m_nPage = static_cast<int>(lParam);
        // From now on a change of range leaves the page size alone.
        m_bPageSet = true;
        Show();
        return nOld;
    }
    case TBM_GETPAGESIZE:
        return m_nPage;
    case TBM_SETLINESIZE: {
        const int nOld = m_nLine;
        m_nLine = static_cast<int>(lParam);
        Show();
        return nOld;
    }
    case TBM_GETLINESIZE:
        return m_nLine;
    case TBM_SETSEL:
        // The selection is only stored and read back; it does not affect the position or what Show
        // passes to the widget.
        m_nSelStart = static_cast<SHORT>(LOWORD(static_cast<DWORD>(lParam)));
        m_nSelEnd = static_cast<SHORT>(HIWORD(static_cast<DWORD>(lParam)));
        return 0;
    case TBM_SETSELSTART:
        m_nSelStart = static_cast<int>(lParam);
        return 0;
    case TBM_SETSELEND:
        m_nSelEnd = static_cast<int>(lParam);
        return 0;
    case TBM_GETSELSTART:
        return m_nSelStart;
    case TBM_GETSELEND:
        return m_nSelEnd;
    case TBM_CLEARSEL:
        // -1 at both ends stands for no selection.
        m_nSelStart = m_nSelEnd = -1;
        return 0;
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

int CSliderCtrl::GetPos() const
{
    // The const_cast is there because the getters also go through SendMessage; the messages they
    // send change no member in DefWindowProc.
    return static_cast<int>(const_cast<CSliderCtrl*>(this)->SendMessage(TBM_GETPOS, 0, 0));
}

void CSliderCtrl::SetPos(int nPos)
{
    SendMessage(TBM_SETPOS, TRUE, nPos);
}

int CSliderCtrl::GetRangeMin() const
{
    return static_cast<int>(const_cast<CSliderCtrl*>(this)->SendMessage(TBM_GETRANGEMIN, 0, 0));
}

int CSliderCtrl::GetRangeMax() const
{
    return static_cast<int>(const_cast<CSliderCtrl*>(this)->SendMessage(TBM_GETRANGEMAX, 0, 0));
}

void CSliderCtrl::GetRange(int& nMin, int& nMax) const
{
    nMin = GetRangeMin();
    nMax = GetRangeMax();
}

void CSliderCtrl::SetRangeMin(int nMin, BOOL bRedraw)
{
    SendMessage(TBM_SETRANGEMIN, static_cast<WPARAM>(bRedraw), nMin);
}

void CSliderCtrl::SetRangeMax(int nMax, BOOL bRedraw)
{
    SendMessage(TBM_SETRANGEMAX, static_cast<WPARAM>(bRedraw), nMax);
}

void CSliderCtrl::SetRange(int nMin, int nMax, BOOL bRedraw)
{
    // Two messages instead of TBM_SETRANGE, whose ends have only 16 bits. The position is clamped
    // after each: moving 0 to 100 at 50 to 200 to 300 first gives a minimum of 200 above the old
    // maximum, which puts the position at 200, and the new maximum leaves it there.
    SendMessage(TBM_SETRANGEMIN, FALSE, nMin);
    SendMessage(TBM_SETRANGEMAX, static_cast<WPARAM>(bRedraw), nMax);
}

int CSliderCtrl::GetLineSize() const
{
    return static_cast<int>(const_cast<CSliderCtrl*>(this)->SendMessage(TBM_GETLINESIZE, 0, 0));
}

int CSliderCtrl::SetLineSize(int nSize)
{
    return static_cast<int>(SendMessage(TBM_SETLINESIZE, 0, nSize));
}

int CSliderCtrl::GetPageSize() const
{
    return static_cast<int>(const_cast<CSliderCtrl*>(this)->SendMessage(TBM_GETPAGESIZE, 0, 0));
}

int CSliderCtrl::SetPageSize(int nSize)
{
    // Returns the page size before the call, which may be the one derived from the range.
    return static_cast<int>(SendMessage(TBM_SETPAGESIZE, 0, nSize));
}

BOOL CSliderCtrl::SetTic(int nTic)
{
    return static_cast<BOOL>(SendMessage(TBM_SETTIC, 0, nTic));
}

int CSliderCtrl::GetTic(int nTic) const
{
    return static_cast<int>(const_cast<CSliderCtrl*>(this)->SendMessage(TBM_GETTIC, static_cast<WPARAM>(nTic), 0));
}

UINT CSliderCtrl::GetNumTics() const
{
    return static_cast<UINT>(const_cast<CSliderCtrl*>(this)->SendMessage(TBM_GETNUMTICS, 0, 0));
}

DWORD* CSliderCtrl::GetTicArray() const
{
    return reinterpret_cast<DWORD*>(const_cast<CSliderCtrl*>(this)->SendMessage(TBM_GETPTICS, 0, 0));
}

void CSliderCtrl::ClearTics(BOOL bRedraw)
{
    SendMessage(TBM_CLEARTICS, static_cast<WPARAM>(bRedraw), 0);
}

void CSliderCtrl::SetTicFreq(int nFreq)
{
    // A frequency below 1 is raised to 1 by the handler, so it can be used as a divisor when ticks
    // are counted.
    SendMessage(TBM_SETTICFREQ, static_cast<WPARAM>(nFreq), 0);
}

void CSliderCtrl::GetSelection(int& nMin, int& nMax) const
{
    nMin = static_cast<int>(const_cast<CSliderCtrl*>(this)->SendMessage(TBM_GETSELSTART, 0, 0));
    nMax = static_cast<int>(const_cast<CSliderCtrl*>(this)->SendMessage(TBM_GETSELEND, 0, 0));
}

void CSliderCtrl::SetSelection(int nMin, int nMax)
{
    // Sent as two messages so that each end keeps its full int value, which TBM_SETSEL would cut
    // to 16 bits.
    SendMessage(TBM_SETSELSTART, FALSE, nMin);
    SendMessage(TBM_SETSELEND, TRUE, nMax);
}

void CSliderCtrl::ClearSel(BOOL bRedraw)
{
    SendMessage(TBM_CLEARSEL, static_cast<WPARAM>(bRedraw), 0);
}
