/*
 * Moves values between a dialog's controls and the program's variables, in the direction
 * m_bSaveAndValidate gives: true reads the controls, false fills them. The DDX functions look up
 * their control through PrepareCtrl or PrepareEditCtrl, which record it as the last one. The DDV
 * checks work with that record, so a check has to come right after the exchange of the same
 * control. Text that does not parse or a value out of range shows a prompt and ends in Fail, which
 * returns the focus to the recorded control and throws, so the exchanges after it do not run.
 * Variables exchanged before that keep their new values.
 */
#include "framework/win/DataExchange.h"

#include "framework/core/DateTime.h"
#include "framework/core/Exceptions.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/win/ComboBox.h"
#include "framework/win/CommandIds.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/ControlPrivate.h"
#include "framework/win/DateTimeCtrl.h"
#include "framework/win/Dialog.h"
#include "framework/win/ListBox.h"
#include "framework/win/ListControlPrivate.h"
#include "framework/win/ScrollBar.h"
#include "framework/win/WinApp.h"
#include "framework/win/WndPrivate.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

void ShowPrompt(UINT nIDPrompt, const char* lpsz1 = nullptr, const char* lpsz2 = nullptr)
{
    CString text;
    AfxFormatString2(text, nIDPrompt, lpsz1, lpsz2);
    // The prompt's string id doubles as its help id.
    AfxMessageBox(text, MB_ICONEXCLAMATION, nIDPrompt);
}

CString TextOf(CWnd* pCtl)
{
    CString text;
    pCtl->GetWindowText(text);
    return text;
}

// Lets "12 " pass as a number while "12a" is refused; at the end of the text it is true at once.
bool OnlySpacesFrom(const char* p)
{
    while (*p == ' ' || *p == '\t')
        ++p;
    return *p == '\0';
}

// Reads a whole number the way the C library's scanf does, refusing text
// after it and values the type cannot hold.
bool ParseSigned(const CString& text, long long minVal, long long maxVal, long long& out)
{
    const char* p = text.GetString();
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p == '\0')
        return false;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise refuse a good number.
    errno = 0;
    const long long v = std::strtoll(p, &end, 10);
    // end == p means no digits were read, and ERANGE means the number does not fit 64 bits. The
    // bounds then apply the narrower type: "3000000000" parses, but is above INT_MAX (2147483647)
    // and is refused. out is written only on success.
    if (end == p || errno == ERANGE || !OnlySpacesFrom(end) || v < minVal || v > maxVal)
        return false;
    out = v;
    return true;
}

// strtoull accepts a minus sign and wraps the result, so "-18446744073709551615" would come back
// as 1 and pass the range check. That is why the sign is refused before parsing.
bool ParseUnsigned(const CString& text, unsigned long long maxVal, unsigned long long& out)
{
    const char* p = text.GetString();
    while (*p == ' ' || *p == '\t')
        ++p;
    // A minus sign is not a number of these types.
    if (*p == '\0' || *p == '-')
        return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(p, &end, 10);
    if (end == p || errno == ERANGE || !OnlySpacesFrom(end) || v > maxVal)
        return false;
    out = v;
    return true;
}

// One body for the signed types: the value is widened to long long for parsing and formatting, and
// the caller's bounds make the cast back to T lossless.
template <class T> void TextSigned(CDataExchange* pDX, int nIDC, T& value, long long minVal, long long maxVal)
{
    CWnd* pCtl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
    {
        long long v = 0;
        if (!ParseSigned(TextOf(pCtl), minVal, maxVal, v))
        {
            ShowPrompt(AFX_IDP_PARSE_INT);
            pDX->Fail();
        }
        // Fail throws, so only a parsed number gets here; refused text leaves the variable as it
        // was.
        value = static_cast<T>(v);
    }
    else
    {
        CString text;
        text.Format("%lld", static_cast<long long>(value));
        pCtl->SetWindowText(text);
    }
}

template <class T> void TextUnsigned(CDataExchange* pDX, int nIDC, T& value, unsigned long long maxVal)
{
    CWnd* pCtl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
    {
        unsigned long long v = 0;
        if (!ParseUnsigned(TextOf(pCtl), maxVal, v))
        {
            ShowPrompt(AFX_IDP_PARSE_UINT);
            pDX->Fail();
        }
        value = static_cast<T>(v);
    }
    else
    {
        CString text;
        text.Format("%llu", static_cast<unsigned long long>(value));
        pCtl->SetWindowText(text);
    }
}

// Saving reads the selected item of a drop-down list, or the text of a combo box that has an edit
// field. Loading searches the list, by whole text or by prefix, and falls back to the edit field
// if there is one.
void ComboString(CDataExchange* pDX, int nIDC, CString& value, bool bExact)
{
    CWnd* pCtl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
    {
        // The low two bits hold the combo type as a number (1 simple, 2 drop-down, 3 drop-down
        // list), so it must be compared whole: testing single bits would mix 3 up with 1 and 2.
        if ((pCtl->GetStyle() & 0x3) == CBS_DROPDOWNLIST)
        {
            const auto sel = static_cast<int>(::SendMessage(pCtl, CB_GETCURSEL, 0, 0));
            // No selection is -1 and gives an empty string.
            value = sel >= 0 ? AfxGetListItemText(pCtl, CB_GETLBTEXTLEN, CB_GETLBTEXT, sel) : CString();
        }
        else
            pCtl->GetWindowText(value);
        return;
    }
    int found = CB_ERR;
    // The exact search only finds, so the selection is a second message; CB_SELECTSTRING does
    // both, matching by prefix, so "Re" selects "Red". A start index of -1 searches from the top.
    if (bExact)
    {
        found = static_cast<int>(::SendMessage(pCtl, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                               reinterpret_cast<LPARAM>(value.GetString())));
        if (found != CB_ERR)
            ::SendMessage(pCtl, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
    }
    else
        found = static_cast<int>(
            ::SendMessage(pCtl, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(value.GetString())));
    if (found == CB_ERR)
    {
        // A drop-down list shows no text of its own; nothing is selected.
        ::SendMessage(pCtl, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        if ((pCtl->GetStyle() & 0x3) != CBS_DROPDOWNLIST)
            pCtl->SetWindowText(value);
    }
}

void ListString(CDataExchange* pDX, int nIDC, CString& value, bool bExact)
{
    CWnd* pCtl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
    {
        const auto sel = static_cast<int>(::SendMessage(pCtl, LB_GETCURSEL, 0, 0));
        value = sel >= 0 ? AfxGetListItemText(pCtl, LB_GETTEXTLEN, LB_GETTEXT, sel) : CString();
        return;
    }
    // A failed search gives LB_ERR, which is -1, and LB_SETCURSEL takes -1 as "select nothing", so
    // both outcomes go through the same call below.
    const auto found =
        static_cast<int>(::SendMessage(pCtl, bExact ? LB_FINDSTRINGEXACT : LB_FINDSTRING, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(value.GetString())));
    // A value the list does not hold leaves nothing selected rather than an old choice.
    ::SendMessage(pCtl, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
}

} // namespace

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd)
{
}

CWnd* CDataExchange::PrepareCtrl(int nIDC)
{
    CWnd* pCtl = m_pDlgWnd != nullptr ? m_pDlgWnd->GetDlgItem(nIDC) : nullptr;
    // A control the dialog does not have is the program's mistake; the
    // exchange fails rather than going on with half the values.
    if (pCtl == nullptr)
        AfxThrowUserException();
    // Recorded before any value moves, so that Fail and DDV_MaxChars know which control is meant.
    m_pLastCtrl = pCtl;
    m_bEditLastControl = false;
    return pCtl;
}

CWnd* CDataExchange::PrepareEditCtrl(int nIDC)
{
    CWnd* pCtl = PrepareCtrl(nIDC);
    // Has to come after PrepareCtrl, which clears the flag.
    m_bEditLastControl = true;
    return pCtl;
}

// Never returns: both directions end in the exception, and callers rely on this by using their
// parsed value without a further check.
void CDataExchange::Fail()
{
    if (!m_bSaveAndValidate)
    {
        // Loading a value the control refuses is the program's mistake; the
        // exchange ends all the same.
        AfxThrowUserException();
    }
    // The prompt shown before this lets messages run, so the control may be gone by now.
    if (m_pLastCtrl != nullptr && AfxIsLiveWindow(m_pLastCtrl))
    {
        if (auto* pDialog = dynamic_cast<CDialog*>(m_pDlgWnd))
            pDialog->GotoDlgCtrl(m_pLastCtrl);
        else
        {
            // Outside a CDialog the focus is set directly, and an edit gets all its text selected
            // (0 to -1) so that typing replaces the refused entry.
            m_pLastCtrl->SetFocus();
            if (m_bEditLastControl)
                ::SendMessage(m_pLastCtrl, EM_SETSEL, 0, static_cast<LPARAM>(-1));
        }
    }
    AfxThrowUserException();
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    // Text has nothing to parse, so this never fails on the content; a length limit is left to
    // DDV_MaxChars.
    CWnd* pCtl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        pCtl->GetWindowText(value);
    else
        pCtl->SetWindowText(value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    TextSigned(pDX, nIDC, value, INT_MIN, INT_MAX);
}

void DDX_Text(CDataExchange* pDX, int nIDC, long& value)
{
    // The platform's long is 32 bits; so is what the program stores.
    TextSigned(pDX, nIDC, value, INT_MIN, INT_MAX);
}

void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value)
{
    TextUnsigned(pDX, nIDC, value, UINT_MAX);
}

void DDX_Text(CDataExchange* pDX, int nIDC, double& value)
{
    CWnd* pCtl = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
    {
        const CString text = TextOf(pCtl);
        const char* p = text.GetString();
        while (*p == ' ' || *p == '\t')
            ++p;
        char* end = nullptr;
        errno = 0;
        const double v = std::strtod(p, &end);
        // v != v is true only for NaN, which strtod accepts when the text says "nan". ERANGE turns
        // away numbers too large for a double, such as "1e999".
        if (*p == '\0' || end == p || errno == ERANGE || !OnlySpacesFrom(end) || v != v)
        {
            ShowPrompt(AFX_IDP_PARSE_REAL);
            pDX->Fail();
        }
        value = v;
    }
    else
    {
        // Fifteen significant digits, as the platform writes a double.
        CString text;
        // At fifteen digits 0.1 is shown as "0.1"; seventeen would show 0.10000000000000001.
        text.Format("%.*g", DBL_DIG, value);
        pCtl->SetWindowText(text);
    }
}

// value is a reference, so loading an impossible state corrects the program's variable as well: 5
// becomes 0 there and in the box.
void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    CWnd* pCtl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessage(pCtl, BM_GETCHECK, 0, 0));
    else
    {
        // Only 0, 1 and 2 are states of a check box.
        if (value < 0 || value > 2)
            value = 0;
        ::SendMessage(pCtl, BM_SETCHECK, static_cast<WPARAM>(value), 0);
    }
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // The exchange runs many times over a dialog's life, in both directions; only the first run
    // attaches the object, and later ones find its handle set and leave.
    if (rControl.GetSafeHwnd() != nullptr)
        return;
    // Called for its check and its record; a missing control throws here.
    pDX->PrepareCtrl(nIDC);
    if (!AfxSubclassDlgItem(&rControl, static_cast<UINT>(nIDC), pDX->m_pDlgWnd))
        AfxThrowUserException();
    // rControl stands for the control from here on, so the record moves to it from the object that
    // PrepareCtrl found.
    pDX->m_pLastCtrl = &rControl;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    // The same attachment as DDX_Control uses, but failure is returned to the caller instead of
    // thrown.
    return AfxSubclassDlgItem(this, nID, pParent);
}

// nIDC names the first button of a group, and value is the position among the group's radio
// buttons, with -1 for none. For radio A, a label, radio B and a checked radio C, the label is not
// counted and C gives 2. Loading -1 clears them all.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    CWnd* pFirst = pDX->PrepareCtrl(nIDC);
    CWnd* pParent = pFirst->GetParent();
    if (pParent == nullptr)
        return;
    const std::vector<CWnd*> siblings = AfxChildWindows(pParent->GetWidget());
    // The walk depends on the order of the siblings. If the first button is not among them, the
    // loop does not run and saving leaves -1.
    auto it = std::find(siblings.begin(), siblings.end(), pFirst);
    if (pDX->m_bSaveAndValidate)
        value = -1;
    int index = 0;
    for (auto i = it; i != siblings.end(); ++i)
    {
        // The first button normally carries WS_GROUP itself, so it is exempt; the next window with
        // that style begins another group.
        if (i != it && ((*i)->GetStyle() & WS_GROUP))
            break;
        if (!(AfxGetDlgCode(*i) & DLGC_RADIOBUTTON))
            continue;
        if (pDX->m_bSaveAndValidate)
        {
            // If several buttons are checked, the first one counts.
            if (::SendMessage(*i, BM_GETCHECK, 0, 0) == BST_CHECKED && value == -1)
                value = index;
        }
        else
            ::SendMessage(*i, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        ++index;
    }
}

// Both bounds are allowed values, and loading is not checked. The exchange before it has already
// stored the value, so the variable holds the refused number when Fail throws.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal))
        return;
    CString lo, hi;
    lo.Format("%d", minVal);
    hi.Format("%d", maxVal);
    ShowPrompt(AFX_IDP_PARSE_INT_RANGE, lo, hi);
    pDX->Fail();
}

void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal)
{
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal))
        return;
    CString lo, hi;
    lo.Format("%u", minVal);
    hi.Format("%u", maxVal);
    ShowPrompt(AFX_IDP_PARSE_INT_RANGE, lo, hi);
    pDX->Fail();
}

void DDV_MinMaxDouble(CDataExchange* pDX, double const& value, double minVal, double maxVal)
{
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal))
        return;
    CString lo, hi;
    // The limits are written with the same fifteen digits as DDX_Text uses, so the prompt matches
    // what the edit shows.
    lo.Format("%.*g", DBL_DIG, minVal);
    hi.Format("%.*g", DBL_DIG, maxVal);
    ShowPrompt(AFX_IDP_PARSE_REAL_RANGE, lo, hi);
    pDX->Fail();
}

// The length is counted in bytes, so a limit of 10 holds ten single-byte characters or five
// double-byte ones.
void DDV_MaxChars(CDataExchange* pDX, CString const& value, int nChars)
{
    if (!pDX->m_bSaveAndValidate)
    {
        // Loading limits the edit, so the user cannot type past it.
        if (pDX->m_pLastCtrl != nullptr)
            ::SendMessage(pDX->m_pLastCtrl, EM_LIMITTEXT, static_cast<WPARAM>(std::max(0, nChars)), 0);
        return;
    }
    if (value.GetLength() <= nChars)
        return;
    CString count;
    count.Format("%d", nChars);
    ShowPrompt(AFX_IDP_PARSE_STRING_SIZE, count);
    pDX->Fail();
}

// -1 stands for no selection both ways: saving stores it when nothing is chosen, and loading it
// clears the choice.
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    CWnd* pCtl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessage(pCtl, CB_GETCURSEL, 0, 0));
    else
        ::SendMessage(pCtl, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    CWnd* pCtl = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessage(pCtl, LB_GETCURSEL, 0, 0));
    else
        ::SendMessage(pCtl, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value)
{
    ComboString(pDX, nIDC, value, false);
}

void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value)
{
    ComboString(pDX, nIDC, value, true);
}

void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value)
{
    ListString(pDX, nIDC, value, false);
}

void DDX_LBStringExact(CDataExchange* pDX, int nIDC, CString& value)
{
    ListString(pDX, nIDC, value, true);
}

void DDX_Scroll(CDataExchange* pDX, int nIDC, int& value)
{
    // The position is reached through CScrollBar's own methods, so a control whose window object
    // is of another class throws, as a missing one does.
    auto* pBar = dynamic_cast<CScrollBar*>(pDX->PrepareCtrl(nIDC));
    if (pBar == nullptr)
        AfxThrowUserException();
    if (pDX->m_bSaveAndValidate)
        value = pBar->GetScrollPos();
    else
        pBar->SetScrollPos(value);
}

void DDX_DateTimeCtrl(CDataExchange* pDX, int nIDC, COleDateTime& value)
{
    CWnd* pCtl = pDX->PrepareCtrl(nIDC);
    SYSTEMTIME st{};
    if (pDX->m_bSaveAndValidate)
    {
        const LRESULT r = ::SendMessage(pCtl, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st));
        // A control without a date, a failed message and a date that does not convert all end the
        // same way: the variable becomes a null date.
        if (r != static_cast<LRESULT>(GDT_VALID) || !AfxOleDateFromSystemTime(st, value))
        {
            value = COleDateTime();
            value.SetStatus(COleDateTime::null);
        }
        return;
    }
    // A value that cannot be converted is sent as GDT_NONE, so a null date empties the control and
    // makes the round trip.
    const bool bSet = AfxSystemTimeFromOleDate(value, st);
    ::SendMessage(pCtl, DTM_SETSYSTEMTIME, bSet ? GDT_VALID : GDT_NONE, bSet ? reinterpret_cast<LPARAM>(&st) : 0);
}

// CTime has no null status, so a missing date is saved as a default CTime. On loading, a time that
// does not convert sends nothing and the control keeps the date it had, unlike the COleDateTime
// version.
void DDX_DateTimeCtrl(CDataExchange* pDX, int nIDC, CTime& value)
{
    CWnd* pCtl = pDX->PrepareCtrl(nIDC);
    SYSTEMTIME st{};
    if (pDX->m_bSaveAndValidate)
    {
        const LRESULT r = ::SendMessage(pCtl, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st));
        if (r != static_cast<LRESULT>(GDT_VALID) || !AfxTimeFromSystemTime(st, value))
            value = CTime();
        return;
    }
    if (AfxSystemTimeFromTime(value, st))
        ::SendMessage(pCtl, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
}
