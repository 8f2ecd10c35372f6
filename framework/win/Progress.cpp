/*
 * Keeps a progress control's range, position, step and colours and shows them through a
 * QProgressBar. The public methods only pack their arguments into PBM_ messages, so a direct call
 * and a sent message take the same path through DefWindowProc. There the fields are changed, a new
 * position or range is brought into bounds by Clamp, and Show copies the result to the bar. The
 * fields hold the true state; the bar is only its picture.
 */
#include "framework/win/Progress.h"

#include "framework/win/ControlPrivate.h"
#include "framework/win/WndPrivate.h"

#include <QPalette>
#include <QProgressBar>

#include <algorithm>

IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)

CProgressCtrl::CProgressCtrl() = default;

// Destroyed here rather than left to the base class, as virtual calls made meanwhile still reach
// this class's overrides.
CProgressCtrl::~CProgressCtrl()
{
    DestroyWindow();
}

BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create("msctls_progress32", nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

BOOL CProgressCtrl::PreCreateWindow(CREATESTRUCT& cs)
{
    // CreateWidget is given only the parent, so the style is kept here for its choice of
    // orientation; this has to run first.
    m_dwCreateStyle = static_cast<DWORD>(cs.style);
    return CWnd::PreCreateWindow(cs);
}

QWidget* CProgressCtrl::CreateWidget(QWidget* pParentWidget)
{
    auto* pBar = new QProgressBar(pParentWidget);
    pBar->setTextVisible(false);
    pBar->setOrientation((m_dwCreateStyle & PBS_VERTICAL) ? Qt::Vertical : Qt::Horizontal);
    pBar->setFocusPolicy(Qt::NoFocus);
    return pBar;
}

QProgressBar* CProgressCtrl::Bar() const
{
    return qobject_cast<QProgressBar*>(GetWidget());
}

// Takes a long long so that a sum beyond int's range is cut to a limit instead of overflowing.
// With an upper limit below the lower one, std::max keeps the bounds valid for std::clamp and the
// result is the lower limit.
int CProgressCtrl::Clamp(long long nPos) const
{
    return static_cast<int>(std::clamp<long long>(nPos, m_nLower, std::max(m_nLower, m_nUpper)));
}

void CProgressCtrl::Show()
{
    QProgressBar* pBar = Bar();
    if (pBar == nullptr)
        return;
    // A range of one value shows an empty bar, not Qt's busy one.
    const int nHigh = std::max(m_nLower + 1, m_nUpper);
    // A range of 5 to 5 is shown as 5 to 6 with the value 5, hence empty. The fields themselves
    // keep the range as it was set.
    pBar->setRange(m_nLower, nHigh);
    pBar->setValue(std::clamp(m_nPos, m_nLower, nHigh));
    QPalette palette = pBar->palette();
    // The default palette supplies the colours for CLR_DEFAULT, so setting that value takes back
    // an earlier colour.
    const QPalette base = QPalette();
    auto colour = [](COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); };
    palette.setColor(QPalette::Highlight, m_clrBar == CLR_DEFAULT ? base.color(QPalette::Highlight) : colour(m_clrBar));
    palette.setColor(QPalette::Base, m_clrBk == CLR_DEFAULT ? base.color(QPalette::Base) : colour(m_clrBk));
    palette.setColor(QPalette::Window, m_clrBk == CLR_DEFAULT ? base.color(QPalette::Window) : colour(m_clrBk));
    if (palette != pBar->palette())
        pBar->setPalette(palette);
}

LRESULT CProgressCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_GETDLGCODE:
        return 0;
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
        // Both old limits are packed into 16 bits each, so the answer loses the upper bits of
        // limits set by PBM_SETRANGE32; PBM_GETRANGE gives them whole.
        const LRESULT old = static_cast<LRESULT>(
            static_cast<DWORD>(MAKELONG(static_cast<WORD>(m_nLower), static_cast<WORD>(m_nUpper))));
        if (message == PBM_SETRANGE)
        {
            // The casts to SHORT restore the sign, so a lower limit of -10 does not become 65526.
            m_nLower = static_cast<SHORT>(LOWORD(static_cast<DWORD>(lParam)));
            m_nUpper = static_cast<SHORT>(HIWORD(static_cast<DWORD>(lParam)));
        }
        else
        {
            m_nLower = static_cast<int>(static_cast<INT_PTR>(wParam));
            m_nUpper = static_cast<int>(lParam);
        }
        m_nPos = Clamp(m_nPos);
        Show();
        return old;
    }
    case PBM_GETRANGE: {
        if (lParam != 0)
        {
            auto* r = reinterpret_cast<PPBRANGE>(lParam);
            r->iLow = m_nLower;
            r->iHigh = m_nUpper;
        }
        // wParam chooses which limit is returned, whether or not lParam asks for both.
        return wParam != 0 ? m_nLower : m_nUpper;
    }
    case PBM_GETPOS:
        return m_nPos;
    case PBM_SETPOS:
    case PBM_DELTAPOS: {
        const int nOld = m_nPos;
        // Casting back to int restores a negative position or offset, which travels in the
        // unsigned wParam.
        const long long want = message == PBM_SETPOS
                                   ? static_cast<long long>(static_cast<int>(static_cast<INT_PTR>(wParam)))
                                   : static_cast<long long>(m_nPos) + static_cast<int>(static_cast<INT_PTR>(wParam));
        m_nPos = Clamp(want);
        Show();
        return nOld;
    }
    case PBM_SETSTEP: {
        const int nOld = m_nStep;
        m_nStep = static_cast<int>(static_cast<INT_PTR>(wParam));
        return nOld;
    }
    case PBM_STEPIT: {
        const int nOld = m_nPos;
        // With a range of 0 to 100 and a step of 10, position 95 leads to 105 and so to 5; with a
        // step of -10, position 5 leads to -5 and so to 95. Landing exactly on 100 stays there. An
        // empty or inverted range skips the wrapping, which also avoids a division by zero, and
        // Clamp settles the position.
        const long long span = static_cast<long long>(m_nUpper) - m_nLower;
        long long pos = static_cast<long long>(m_nPos) + m_nStep;
        // Past an end it starts over from the other, by what it ran past.
        if (span > 0 && pos > m_nUpper)
            pos = m_nLower + (pos - m_nUpper) % span;
        else if (span > 0 && pos < m_nLower)
            pos = m_nUpper - (m_nLower - pos) % span;
        m_nPos = Clamp(pos);
        Show();
        return nOld;
    }
    case PBM_SETBARCOLOR: {
        const COLORREF old = m_clrBar;
        m_clrBar = static_cast<COLORREF>(lParam);
        Show();
        return static_cast<LRESULT>(old);
    }
    case PBM_SETBKCOLOR: {
        const COLORREF old = m_clrBk;
        m_clrBk = static_cast<COLORREF>(lParam);
        Show();
        return static_cast<LRESULT>(old);
    }
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

void CProgressCtrl::SetRange(short nLower, short nUpper)
{
    // Each limit travels as 16 bits; SetRange32 carries the full int.
    SendMessage(PBM_SETRANGE, 0, static_cast<LPARAM>(MAKELONG(static_cast<WORD>(nLower), static_cast<WORD>(nUpper))));
}

void CProgressCtrl::SetRange32(int nLower, int nUpper)
{
    SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(nLower), nUpper);
}

void CProgressCtrl::GetRange(int& nLower, int& nUpper) const
{
    PBRANGE r{0, 0};
    // The cast is needed because SendMessage is not const; this query changes no field here.
    const_cast<CProgressCtrl*>(this)->SendMessage(PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&r));
    nLower = r.iLow;
    nUpper = r.iHigh;
}

int CProgressCtrl::GetPos() const
{
    return static_cast<int>(const_cast<CProgressCtrl*>(this)->SendMessage(PBM_GETPOS, 0, 0));
}

int CProgressCtrl::SetPos(int nPos)
{
    return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(nPos), 0));
}

int CProgressCtrl::OffsetPos(int nPos)
{
    return static_cast<int>(SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(nPos), 0));
}

int CProgressCtrl::SetStep(int nStep)
{
    return static_cast<int>(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(nStep), 0));
}

int CProgressCtrl::StepIt()
{
    return static_cast<int>(SendMessage(PBM_STEPIT, 0, 0));
}

COLORREF CProgressCtrl::SetBarColor(COLORREF clrBar)
{
    return static_cast<COLORREF>(SendMessage(PBM_SETBARCOLOR, 0, static_cast<LPARAM>(clrBar)));
}

COLORREF CProgressCtrl::SetBkColor(COLORREF clrNew)
{
    return static_cast<COLORREF>(SendMessage(PBM_SETBKCOLOR, 0, static_cast<LPARAM>(clrNew)));
}
