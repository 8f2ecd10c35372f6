#include "ui/controls/DateComboBox.h"

#include "foundation/calendar/EraDate.h"
#include "foundation/text/JapaneseText.h"

namespace
{

// Raised while the combo box writes a date it picked, so that the change
// notification that reports the pick is not read back as typed text.
bool s_bComboText = false;

constexpr UINT kCalendarId = 1;

COleDateTime Midnight(const COleDateTime& date)
{
    COleDateTime day;
    day.SetDate(date.GetYear(), date.GetMonth(), date.GetDay());
    return day;
}

} // namespace

CDateComboBox::CDateComboBox()
{
    m_date = COleDateTime::GetCurrentTime();
}

CDateComboBox::~CDateComboBox() = default;

BOOL CDateComboBox::PreCreateWindow(CREATESTRUCT& cs)
{
    // An edit part to type into; the list part is the calendar.
    if ((cs.style & 0x3) == CBS_SIMPLE)
        cs.style = (cs.style & ~0x3u) | CBS_DROPDOWN;
    return CComboBox::PreCreateWindow(cs);
}

int CDateComboBox::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CComboBox::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!m_popup.Create(this, kCalendarId))
        return -1;
    return 0;
}

void CDateComboBox::OnDestroy()
{
    m_popup.Hide();
    if (m_popup.GetSafeHwnd() != nullptr)
        m_popup.DestroyWindow();
    CComboBox::OnDestroy();
}

void CDateComboBox::SetDate(const COleDateTime& date)
{
    CString text;
    if (!m_strFormat.IsEmpty())
        text = FormatDate(date, m_strFormat, m_nFormatOption);
    else if (m_bWithoutYear)
        text.Format("%d/%d", date.GetMonth(), date.GetDay());
    else
        text.Format("%d/%d/%d", date.GetYear(), date.GetMonth(), date.GetDay());
    // The flag covers this text only: a text set by the program is not
    // the user's typing, and the user's next edit must still be read.
    const bool bSaved = s_bComboText;
    s_bComboText = true;
    if (GetSafeHwnd() != nullptr)
        SetWindowText(text);
    s_bComboText = bSaved;
    m_date = date;
}

void CDateComboBox::ParseTyped()
{
    CString text;
    GetWindowText(text);
    text.Trim();
    int slashes = 0;
    for (int i = 0; i < text.GetLength(); ++i)
        slashes += text[i] == '/' ? 1 : 0;
    if (slashes <= 1)
    {
        CString withYear;
        withYear.Format("%d/%s", COleDateTime::GetCurrentTime().GetYear(), text.GetString());
        text = withYear;
    }
    if (!ParseDateText(text, m_date))
        m_date = COleDateTime::GetCurrentTime();
}

BOOL CDateComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_COMMAND && HIWORD(wParam) == CBN_EDITCHANGE)
    {
        if (s_bComboText)
            s_bComboText = false;
        else
            ParseTyped();
        return FALSE;
    }
    return CComboBox::OnChildNotify(message, wParam, lParam, pResult);
}

void CDateComboBox::OnLButtonDown(UINT, CPoint)
{
    m_popup.DropFrom(m_date);
}

BOOL CDateComboBox::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    COleDateTime picked;
    bool bPicked = false;
    if (!m_popup.TakePick(lParam, picked, bPicked))
        return CComboBox::OnNotify(wParam, lParam, pResult);
    if (bPicked)
    {
        SetDate(Midnight(picked));
        // Consumed by the notification below, which reports the pick.
        s_bComboText = true;
        if (CWnd* pParent = GetParent())
            pParent->PostMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CBN_EDITCHANGE),
                                 reinterpret_cast<LPARAM>(this));
    }
    if (pResult != nullptr)
        *pResult = 0;
    return TRUE;
}
