/*
 * Edits one work card in a modal dialog and turns the typed man-hours into an integer count of
 * tenths. OnInitDialog copies the public members into the controls, and OnOK copies them back, but
 * only after ParseWorkCardVolume accepts the volume text. A refused number keeps the dialog open
 * with the text selected for retyping.
 */
#include "ui/gantt/WorkCardDialog.h"

#include "framework/win/CommandIds.h"
#include "framework/win/WinApp.h"
#include "resources/Program/GanttDialogs.h"

#include <climits>

namespace
{

constexpr int kTenths = 10;

} // namespace

bool ParseWorkCardVolume(const char* pszText, int& nTenths)
{
    // ParseScaledNumber saturates, so the whole part is measured here first.
    const char* p = pszText != nullptr ? pszText : "";
    while (*p == ' ' || *p == '\t')
        ++p;
    const bool bNegative = *p == '-';
    if (*p == '+' || *p == '-')
        ++p;
    long long whole = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        // The check after each digit keeps whole at or below INT_MAX before the next
        // multiplication, so the 64-bit value cannot overflow however many digits are typed.
        whole = whole * 10 + (*p - '0');
        if (whole > static_cast<long long>(INT_MAX))
            return false;
    }
    // One decimal digit counts and later ones are dropped: "2.75" gives whole 2, fraction 7 and
    // value 27.
    const long long fraction = *p == '.' && p[1] >= '0' && p[1] <= '9' ? p[1] - '0' : 0;
    const long long value = (whole * kTenths + fraction) * (bNegative ? -1 : 1);
    // The limits apply after scaling: "214748364.7" becomes 2147483647 and passes, "214748364.8"
    // is refused.
    if (value > INT_MAX || value < INT_MIN)
        return false;
    nTenths = ParseScaledNumber(pszText, kTenths);
    return true;
}

CWorkCardDialog::CWorkCardDialog(CWnd* pParentWnd) : CDialog(IDD_WORK_CARD, pParentWnd) {}

BOOL CWorkCardDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    AfxSubclassDlgItem(&m_nameEdit, IDC_WORK_CARD_NAME, this);
    AfxSubclassDlgItem(&m_volumeEdit, IDC_WORK_CARD_VOLUME, this);
    AfxSubclassDlgItem(&m_personEdit, IDC_WORK_CARD_PERSON, this);
    m_nameEdit.SetWindowText(m_strName);
    m_nameEdit.LimitText(kNameLimit);
    m_volumeEdit.SetDivisor(kTenths);
    m_volumeEdit.AllowSign(true);
    m_volumeEdit.SetRange(INT_MIN / kTenths, INT_MAX / kTenths);
    // Room for every digit of a 32-bit value, so that too many digits reach
    // OK's message instead of being cut silently.
    m_volumeEdit.LimitText(14);
    m_volumeEdit.SetValue(m_nVolume);
    m_personEdit.SetWindowText(m_strPerson);
    m_personEdit.LimitText(kPersonLimit);
    return TRUE;
}

void CWorkCardDialog::OnOK()
{
    CString volume;
    m_volumeEdit.GetWindowText(volume);
    int nVolume = 0;
    // Parsing comes before any member is written, so a refusal leaves all three as the caller set
    // them.
    if (!ParseWorkCardVolume(volume, nVolume))
    {
        AfxMessageBox(AFX_IDP_PARSE_REAL, MB_OK | MB_ICONEXCLAMATION);
        GotoDlgCtrl(&m_volumeEdit);
        m_volumeEdit.SetSel(0, -1);
        return;
    }
    m_nameEdit.GetWindowText(m_strName);
    m_nVolume = nVolume;
    m_personEdit.GetWindowText(m_strPerson);
    EndDialog(IDOK);
}
