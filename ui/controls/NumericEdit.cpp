/*
 * An edit with a spin at its right end that accepts only digits and, where allowed, a sign and one
 * decimal point. Typed bytes and composed text both come in as WM_CHAR and pass through
 * OnCharByte, which turns full-width characters into plain ones, and then OnSingleChar. Text and
 * spin follow each other: a new text moves the spin, a spin step writes the text, and s_bSpinText
 * keeps the second from setting off the first. With a divisor the value counts fractions of a
 * displayed unit, whereas range and spin count whole displayed units.
 */
#include "ui/controls/NumericEdit.h"

#include "framework/core/CodePage.h"
#include "framework/win/ControlPrivate.h"
#include "framework/win/Keys.h"

#include <QEvent>
#include <QInputMethodEvent>
#include <QObject>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

namespace
{

// Raised just before the spin writes its position into an edit, so that the
// change notification this causes is not taken for the user's edit.
bool s_bSpinText = false;

constexpr int kSpinWidth = 16;
constexpr UINT kSpinId = 1;

// These bytes open a two-byte character, as in Shift-JIS; 160 to 223 stand alone.
bool IsLeadByte(BYTE ch)
{
    return (ch >= 128 && ch <= 159) || ch >= 224;
}

// The minus sign counts too: -100 gives 4.
int DecimalLength(int n)
{
    char buf[16];
    return std::snprintf(buf, sizeof(buf), "%d", n);
}

// The composed text reaches the edit as characters, as the platform's input
// method delivers its result to a window that is not Unicode.
class CImeCharFilter : public QObject
{
public:
    explicit CImeCharFilter(CNumericEdit* pEdit) : m_pEdit(pEdit) {}

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override
    {
        if (pEvent->type() != QEvent::InputMethod)
            return false;
        auto* pIme = static_cast<QInputMethodEvent*>(pEvent);
        if (pIme->commitString().isEmpty())
            return false;
        // The composition in progress still reaches the widget, only without the committed text,
        // which would otherwise be inserted unchecked. Calling event directly goes past the event
        // filters, so this one is not entered again.
        QInputMethodEvent stripped(pIme->preeditString(), pIme->attributes());
        static_cast<QObject*>(pObject)->event(&stripped);
        bool bLossless = true;
        const CString bytes = FromQString(pIme->commitString(), &bLossless);
        // If even one character has no equivalent in the code page, the whole text is refused.
        if (!bLossless)
            MessageBeep(0);
        else
            m_pEdit->TypeComposed(bytes);
        return true;
    }

private:
    CNumericEdit* m_pEdit;
};

} // namespace

// Reads a decimal text as a count of 1/nDivisor steps. "-1.57" with divisor 10 gives whole 1 and
// fraction 5, so -15; the 7 is finer than a step and is dropped. Reading stops at the first
// character that does not fit, and a text without digits gives 0.
int ParseScaledNumber(const char* pszText, int nDivisor)
{
    if (pszText == nullptr)
        return 0;
    const char* p = pszText;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool bNegative = false;
    if (*p == '+' || *p == '-')
        bNegative = *p++ == '-';
    long long whole = 0;
    // Capping after each digit keeps a long row of digits from overflowing; the later product with
    // an int divisor then also fits into long long.
    for (; *p >= '0' && *p <= '9'; ++p)
        whole = std::min<long long>(whole * 10 + (*p - '0'), INT_MAX);
    long long fraction = 0;
    if (*p == '.')
    {
        // Each digit is worth a tenth of the one before; digits finer than
        // one step of the divisor count nothing.
        long long place = std::max(nDivisor, 1);
        for (++p; *p >= '0' && *p <= '9'; ++p)
        {
            place /= 10;
            if (place == 0)
                break;
            fraction += (*p - '0') * place;
        }
    }
    long long value = whole * std::max(nDivisor, 1) + fraction;
    if (bNegative)
        value = -value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

CNumericEdit::CNumericEdit() = default;

CNumericEdit::~CNumericEdit()
{
    // The filter is a member and is destroyed after this body, so it is taken off the widget
    // first.
    if (m_pImeFilter && GetWidget() != nullptr)
        GetWidget()->removeEventFilter(m_pImeFilter.get());
}

BOOL CNumericEdit::PreCreateWindow(CREATESTRUCT& cs)
{
    // Keeps the edit from painting over the spin, which is its child window.
    cs.style |= WS_CLIPCHILDREN;
    return CEdit::PreCreateWindow(cs);
}

int CNumericEdit::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CEdit::OnCreate(lpCreateStruct) == -1)
        return -1;
    CRect rc;
    GetClientRect(&rc);
    rc.left = std::max(rc.left, rc.right - kSpinWidth);
    if (!m_spin.Create(WS_CHILD | WS_VISIBLE, rc, this, kSpinId))
        return -1;
    // A range set before the window existed was only stored; here it reaches the spin.
    m_spin.SetRange32(m_nLower, m_nUpper);
    m_pImeFilter = std::make_unique<CImeCharFilter>(this);
    if (GetWidget() != nullptr)
        GetWidget()->installEventFilter(m_pImeFilter.get());
    return 0;
}

// Reads the whole displayed units for the spin: "12.7" gives 12 and an empty text 0.
int CNumericEdit::ReadInteger(const CString& text)
{
    const char* p = text.GetString();
    while (*p == ' ' || *p == '\t')
        ++p;
    bool bNegative = false;
    if (*p == '+' || *p == '-')
        bNegative = *p++ == '-';
    long long n = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        n = std::min<long long>(n * 10 + (*p - '0'), INT_MAX);
    return static_cast<int>(bNegative ? -n : n);
}

// Leaves room for the longest text the settings allow. Range 0 to 100 with sign and divisor 10
// gives 3 + 1 + 2 = 6, enough for "-100.5": the divisor's digit count covers the point and the
// decimals.
void CNumericEdit::UpdateTextLimit()
{
    int n = std::max(DecimalLength(m_nLower), DecimalLength(m_nUpper));
    if (m_bSign)
        ++n;
    if (m_nDivisor != 1)
        n += DecimalLength(m_nDivisor);
    if (GetSafeHwnd() != nullptr)
        LimitText(n);
}

void CNumericEdit::SetRange(int nLower, int nUpper)
{
    m_nLower = nLower;
    m_nUpper = nUpper;
    if (GetSafeHwnd() == nullptr)
        return;
    m_spin.SetRange32(nLower, nUpper);
    CString text;
    GetWindowText(text);
    // The bounds may come in either order, but clamp needs the lower one first. Only the spin is
    // moved into the range here; the text is not rewritten.
    const int lo = std::min(nLower, nUpper), hi = std::max(nLower, nUpper);
    m_spin.SetPos32(std::clamp(ReadInteger(text), lo, hi));
    UpdateTextLimit();
}

void CNumericEdit::GetRange(int& nLower, int& nUpper) const
{
    nLower = m_nLower;
    nUpper = m_nUpper;
}

DWORD CNumericEdit::GetPackedRange() const
{
    // The upper bound is in the low word and the lower one in the high word. Each is cut to 16
    // bits, so 70000 would come out as 4464.
    return MAKELONG(static_cast<WORD>(m_nUpper), static_cast<WORD>(m_nLower));
}

void CNumericEdit::SetValue(int nValue)
{
    char buf[32];
    if (m_nDivisor == 1 || nValue % m_nDivisor == 0)
        std::snprintf(buf, sizeof(buf), "%d", m_nDivisor == 1 ? nValue : nValue / m_nDivisor);
    else
    {
        // The fraction is written without its sign so that -15 shows -1.5.
        const int whole = nValue / m_nDivisor;
        const int part = std::abs(nValue % m_nDivisor);
        // With divisor 10, -5 has the whole part 0, which prints no sign, so the minus is added by
        // hand: "-0.5".
        std::snprintf(buf, sizeof(buf), "%s%d.%d", nValue < 0 && whole == 0 ? "-" : "", whole, part);
    }
    SetWindowText(buf);
}

int CNumericEdit::GetValue() const
{
    CString text;
    GetWindowText(text);
    return ParseScaledNumber(text, m_nDivisor);
}

bool CNumericEdit::IsValueInRange() const
{
    // The range counts displayed units, the value steps of the divisor.
    const long long v = GetValue();
    // Widened before multiplying so that large bounds cannot overflow. The upper limit takes in
    // the last unit's fractions: range 0 to 10 with divisor 10 accepts 0 to 109, that is up to
    // "10.9".
    const long long lo = static_cast<long long>(std::min(m_nLower, m_nUpper)) * m_nDivisor;
    const long long hi =
        static_cast<long long>(std::max(m_nLower, m_nUpper)) * m_nDivisor + (m_nDivisor > 1 ? m_nDivisor - 1 : 0);
    return v >= lo && v <= hi;
}

void CNumericEdit::SetDivisor(int nDivisor)
{
    // At least 1, because SetValue divides by it.
    m_nDivisor = std::max(nDivisor, 1);
    m_bPoint = m_nDivisor != 1;
    UpdateTextLimit();
}

void CNumericEdit::AllowSign(bool bAllow)
{
    m_bSign = bAllow;
    UpdateTextLimit();
}

void CNumericEdit::TypeComposed(const CString& strBytes)
{
    // The window is checked before each byte because handling the one before may have destroyed
    // it. The BYTE cast stops bytes from 128 up being sign-extended.
    for (int i = 0; i < strBytes.GetLength() && GetSafeHwnd() != nullptr; ++i)
        SendMessage(WM_CHAR, static_cast<BYTE>(strBytes[i]), 1);
}

LRESULT CNumericEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_CHAR:
        OnCharByte(static_cast<BYTE>(wParam));
        // The base edit gets only control characters such as Backspace. Printable ones have been
        // inserted or refused by now, and passing them on would enter them twice.
        if (wParam < 32 && m_nLead == 0)
            return CEdit::WindowProc(message, wParam, lParam);
        return 0;
    case WM_SETTEXT:
        if (!s_bSpinText)
        {
            // The base class runs first, so the spin is set from the new text.
            const LRESULT r = CEdit::WindowProc(message, wParam, lParam);
            SyncSpinFromText();
            return r;
        }
        break;
    default:
        break;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}

void CNumericEdit::OnCharByte(BYTE ch)
{
    if (m_nLead != 0)
    {
        const BYTE lead = m_nLead;
        // Cleared before the converted character is sent, since that message comes back into this
        // function and would be taken for another second byte.
        m_nLead = 0;
        char converted = 0;
        // The full-width digits are consecutive: 0x82 0x52 is 0x52 - 0x4F = 3, so '3'.
        if (lead == 0x82 && ch >= 0x4F && ch <= 0x58)
            converted = static_cast<char>('0' + (ch - 0x4F));
        else if (lead == 0x81 && ch == 0x44)
            converted = '.';
        else if (lead == 0x81 && ch == 0x7B)
            converted = '+';
        else if (lead == 0x81 && ch == 0x7C)
            converted = '-';
        if (converted == 0)
            MessageBeep(0);
        else
            SendMessage(WM_CHAR, static_cast<BYTE>(converted), 1);
        return;
    }
    if (IsLeadByte(ch))
    {
        m_nLead = ch;
        return;
    }
    OnSingleChar(ch);
}

void CNumericEdit::OnSingleChar(BYTE ch)
{
    if (ch < 32)
        return; // the edit's own handling (Backspace, Ctrl+C, ...)
    if (ch >= '0' && ch <= '9')
    {
        InsertChar(static_cast<char>(ch));
        return;
    }
    CString text;
    GetWindowText(text);
    int nStart = 0, nEnd = 0;
    GetSel(nStart, nEnd);
    if (ch == '+' || ch == '-')
    {
        if (m_bSign)
        {
            CString rest = text.Left(nStart) + text.Mid(nEnd);
            // A sign fits only at the very front. In "12" with the caret at 0, '-' gives "-12"; in
            // "-12" with the old sign selected, '+' gives "+12"; with the caret further in, it
            // beeps.
            if (rest.IsEmpty() || (nStart == 0 && rest[0] >= '0' && rest[0] <= '9'))
            {
                CString signed_;
                signed_.Format("%c%s", ch, rest.GetString());
                SetWindowText(signed_);
                SetSel(1, 1);
                return;
            }
        }
        MessageBeep(0);
        return;
    }
    if (ch == '.' && m_bPoint && text.Find('.') < 0)
    {
        InsertChar('.');
        return;
    }
    MessageBeep(0);
}

// The edit takes the character as if typed: into the selection, within the
// limit.
void CNumericEdit::InsertChar(char ch)
{
    int nStart = 0, nEnd = 0;
    GetSel(nStart, nEnd);
    // Compares the length after the replacement. At a limit of 3, "123" with one character
    // selected stays at 3 and passes; with nothing selected it would be 4, and the parent is told
    // instead.
    if (GetWindowTextLength() - (nEnd - nStart) + 1 > static_cast<int>(GetLimitText()))
    {
        AfxNotifyParent(this, EN_MAXTEXT);
        return;
    }
    const char text[2] = {ch, '\0'};
    ReplaceSel(text, TRUE);
}

void CNumericEdit::SyncSpinFromText()
{
    // Text can arrive before OnCreate has made the spin.
    if (m_spin.GetSafeHwnd() == nullptr)
        return;
    CString text;
    GetWindowText(text);
    text.TrimRight();
    m_spin.SetPos32(ReadInteger(text));
}

BOOL CNumericEdit::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE)
    {
        if (s_bSpinText)
        {
            // This change came from the spin, so it is swallowed here; OnVScroll posts the parent
            // a notification of its own.
            s_bSpinText = false;
            return TRUE;
        }
        // While the left mouse button is down the spin keeps its own position.
        if (!(GetKeyState(VK_LBUTTON) & 0x8000))
            SyncSpinFromText();
        return FALSE;
    }
    return CEdit::OnChildNotify(message, wParam, lParam, pResult);
}

void CNumericEdit::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (nSBCode != SB_THUMBPOSITION || reinterpret_cast<CWnd*>(pScrollBar) != &m_spin)
    {
        CEdit::OnVScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    CString text;
    GetWindowText(text);
    // An empty field starts at the lower bound, wherever the spin stands.
    const int n = text.IsEmpty() ? m_nLower : m_spin.GetPos32();
    char buf[16];
    std::snprintf(buf, sizeof(buf), "%d", n);
    s_bSpinText = true;
    SetWindowText(buf);
    // A text equal to the one before changes nothing and is not notified.
    s_bSpinText = false;
    // Setting the text clears the modified flag, so it is raised only afterwards.
    SetModify(TRUE);
    SetSel(0, -1);
    // Posted, not sent, so the parent reacts after this scroll message is finished, with text and
    // selection already in place.
    if (CWnd* pParent = GetParent())
        pParent->PostMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), EN_CHANGE), reinterpret_cast<LPARAM>(this));
}

// Left empty so that no context menu opens.
void CNumericEdit::OnContextMenu(CWnd*, CPoint) {}
