/*
 * Drives a set of paper controls inside a host dialog and converts between what they show and a
 * FormData. Attach must run first, since the other operations reach the controls through the host
 * it stores. Choosing a kind writes its size into the edits, while typing a size switches the kind
 * to the last entry; a flag set around the controls' own writes keeps these two from triggering
 * each other. Lengths are held in tenths of a millimetre, but the limits are constants in whole
 * millimetres.
 */
#include "ui/pages/PaperControls.h"

#include "foundation/text/JapaneseText.h"
#include "framework/core/CodePage.h"
#include "framework/win/Button.h"
#include "framework/win/ComboBox.h"
#include "framework/win/Dialog.h"
#include "framework/win/Static.h"
#include "framework/win/WinApp.h"
#include "resources/Program/ProgramDialogs.h"
#include "resources/Tamble/Tamble.h"

#include <cstring>
#include <utility>

namespace
{

// These texts are parsed as well as shown: name, width, "x" and length, parted by single-byte
// blanks, so a name must not contain such a blank. Order matters too: "Ｌ判" stands before "Ｌ判パノラマ",
// so that a search by prefix finds the shorter name first. The last entry must stay the one
// without a size.
constexpr const char* kPaperKinds[kPaperKindCount] = {
    "A0 840 x 1188 mm",          "A1 594 x 840 mm",         "A2 420 x 594 mm",     "A3 297 x 420 mm",
    "A4 210 x 297 mm",           "A5 148 x 210 mm",         "A6 105 x 148 mm",     "B3 364 x 514 mm",
    "B4 257 x 364 mm",           "B5 182 x 257 mm",         "Letter 216 x 279 mm", "Legal 216 x 356 mm",
    "はがき 100 x 148 mm",       "往復はがき 200 x 148 mm", "Ｌ判 89 x 127 mm",    "Ｌ判パノラマ 89 x 152 mm",
    "フォトカード 102 x 152 mm", "２Ｌ判 177 x 178 mm",     "ユーザ定義",
};

// The edits in the order of Values::lengths.
enum
{
    // Width and Length must stay first, because Attach gives the paper range to indices up to
    // Length and the margin range to the rest.
    Width,
    Length,
    Left,
    Top,
    Right,
    Bottom,
    Header,
    Footer
};
constexpr UINT kEditIds[] = {IDC_PAPER_WIDTH,  IDC_PAPER_LENGTH,  IDC_MARGIN_LEFT, IDC_MARGIN_TOP,
                             IDC_MARGIN_RIGHT, IDC_MARGIN_BOTTOM, IDC_HEADER_POS,  IDC_FOOTER_POS};

constexpr int kMinPaper = 10, kMaxPaper = 4500, kMaxMargin = 255;
constexpr UINT kPortraitIcon = 186, kLandscapeIcon = 187;

CComboBox* KindList(CDialog* pHost)
{
    return static_cast<CComboBox*>(pHost->GetDlgItem(IDC_PAPER_KIND));
}

} // namespace

const char* PaperKindText(int n)
{
    return n >= 0 && n < kPaperKindCount ? kPaperKinds[n] : "";
}

void PaperKindSize(const char* pszText, LONG& nWidth, LONG& nLength)
{
    nWidth = nLength = 0;
    // Words are separated by single-byte blanks; the kinds' names may be
    // double-byte, whose trail bytes are never blanks.
    const char* p = pszText;
    LONG* targets[] = {nullptr, &nWidth, nullptr, &nLength};
    // For "A4 210 x 297 mm" words 0 and 2 are skipped, word 1 gives 2100 and word 3 gives 2970. A
    // text of one word, like the last kind, ends the loop early and leaves both at 0.
    for (int nWord = 0; *p != '\0' && nWord < 4; ++nWord)
    {
        while (*p == ' ')
            ++p;
        const char* start = p;
        while (*p != '\0' && *p != ' ')
            ++p;
        if (targets[nWord] != nullptr)
            *targets[nWord] = ParseScaledNumber(std::string(start, p).c_str(), 10);
    }
}

void CPaperControls::Attach(CDialog* pHost)
{
    m_pHost = pHost;
    for (size_t i = 0; i < m_edits.size(); ++i)
    {
        AfxSubclassDlgItem(&m_edits[i], kEditIds[i], pHost);
        m_edits[i].SetDivisor(10);
        if (i <= Length)
            m_edits[i].SetRange(kMinPaper, kMaxPaper);
        else
            m_edits[i].SetRange(0, kMaxMargin);
    }
    // The list must keep the table's order, since the last kind is selected elsewhere by its
    // index.
    CComboBox* pKinds = KindList(pHost);
    pKinds->ResetContent();
    for (const char* pszKind : kPaperKinds)
        pKinds->AddString(Utf8ToCp932(pszKind));
}

// Compares just the name's own bytes, so "A4" matches "A4 210 x 297 mm". The name must be in code
// page 932 like the list texts. An empty name would match the first entry, so it skips the search
// and gets the last kind.
void CPaperControls::SelectKind(const char* pszName)
{
    const size_t nLength = std::strlen(pszName);
    int nFound = kPaperKindCount - 1;
    CComboBox* pKinds = KindList(m_pHost);
    for (int i = 0; nLength > 0 && i < pKinds->GetCount(); ++i)
    {
        CString text;
        pKinds->GetLBText(i, text);
        if (std::strncmp(text.GetString(), pszName, nLength) == 0)
        {
            nFound = i;
            break;
        }
    }
    pKinds->SetCurSel(nFound);
}

void CPaperControls::SetValue(int n, int nValue)
{
    // Changing an edit sends EN_CHANGE at once, which the host passes to OnSizeTyped while the
    // flag is still set. Putting back the earlier value instead of false keeps an enclosing marked
    // section marked.
    const bool bWas = std::exchange(m_bProgrammatic, true);
    Edit(n).SetValue(nValue);
    m_bProgrammatic = bWas;
}

void CPaperControls::ShowSize(LONG nWidth, LONG nLength)
{
    SetValue(Width, nWidth);
    SetValue(Length, nLength);
}

void CPaperControls::ShowOrientation(bool bPortrait)
{
    // OnOrientation compares against this value. Width and length are not exchanged here, so a
    // form's stored size can be shown as it is.
    m_bPortrait = bPortrait;
    m_pHost->CheckRadioButton(IDC_PAPER_PORTRAIT, IDC_PAPER_LANDSCAPE,
                              bPortrait ? IDC_PAPER_PORTRAIT : IDC_PAPER_LANDSCAPE);
    if (auto* pPicture = static_cast<CStatic*>(m_pHost->GetDlgItem(IDC_PAPER_PICTURE)))
        pPicture->SetIcon(OlvoLoadIcon(bPortrait ? kPortraitIcon : kLandscapeIcon));
}

void CPaperControls::ShowForm(const FormData& form)
{
    // The name may fill its field without a terminator; the extra byte supplies one.
    char name[sizeof form.Name + 1] = {};
    std::memcpy(name, form.Name, sizeof form.Name);
    SelectKind(name);
    ShowSize(form.Width, form.Height);
    ShowOrientation(form.Portrait != FALSE);
    SetValue(Left, form.Margin.left);
    SetValue(Top, form.Margin.top);
    SetValue(Right, form.Margin.right);
    SetValue(Bottom, form.Margin.bottom);
    SetValue(Header, form.HedaerPos);
    SetValue(Footer, form.FooterPos);
}

void CPaperControls::OnKindChanged()
{
    CComboBox* pKinds = KindList(m_pHost);
    const int nSel = pKinds->GetCurSel();
    if (nSel < 0)
        return;
    CString text;
    pKinds->GetLBText(nSel, text);
    LONG nWidth = 0, nLength = 0;
    PaperKindSize(text.GetString(), nWidth, nLength);
    // The table's sizes apply to portrait, so A4 in landscape is shown as 2970 by 2100. A kind
    // without a size leaves the edits as they are.
    if (m_pHost->IsDlgButtonChecked(IDC_PAPER_LANDSCAPE) == BST_CHECKED)
        std::swap(nWidth, nLength);
    if (nWidth != 0 && nLength != 0)
        ShowSize(nWidth, nLength);
}

void CPaperControls::OnSizeTyped()
{
    // Without a host, before Attach, there is no list to change.
    if (!m_bProgrammatic && m_pHost != nullptr)
        KindList(m_pHost)->SetCurSel(kPaperKindCount - 1);
}

bool CPaperControls::OnOrientation(bool bPortrait, bool bRotateMargins)
{
    // A click on the orientation already shown must do nothing, or the sides would be exchanged
    // back.
    if (bPortrait == m_bPortrait)
        return false;
    ShowOrientation(bPortrait);
    // The texts are exchanged rather than the values, so an entry still being typed moves over as
    // it stands. The flag keeps the chosen kind, as turning the sheet does not change it.
    CString width, length;
    Edit(Width).GetWindowText(width);
    Edit(Length).GetWindowText(length);
    const bool bWas = std::exchange(m_bProgrammatic, true);
    Edit(Width).SetWindowText(length);
    Edit(Length).SetWindowText(width);
    if (bRotateMargins)
    {
        for (auto [a, b] : {std::pair{Left, Top}, std::pair{Right, Bottom}})
        {
            CString first, second;
            Edit(a).GetWindowText(first);
            Edit(b).GetWindowText(second);
            Edit(a).SetWindowText(second);
            Edit(b).SetWindowText(first);
        }
    }
    m_bProgrammatic = bWas;
    return true;
}

bool CPaperControls::Validate()
{
    const int nWidth = Edit(Width).GetValue(), nLength = Edit(Length).GetValue();
    // GetValue answers in tenths, so the limits become 100 and 45000.
    const int nLower = kMinPaper * 10, nUpper = kMaxPaper * 10;
    CString message;
    if (nWidth < nLower || nWidth > nUpper || nLength < nLower || nLength > nUpper)
    {
        CString format;
        format.LoadString(40012);
        message.Format(format.GetString(), kMinPaper, kMaxPaper);
    }
    else if (Edit(Left).GetValue() + Edit(Right).GetValue() >= nWidth ||
             Edit(Top).GetValue() + Edit(Bottom).GetValue() >= nLength)
        message.LoadString(40013);
    // The margins are compared only when the size is in range. A sum equal to the side fails too,
    // as it leaves no room: 1000 + 1100 on a width of 2100 is refused.
    if (message.IsEmpty())
        return true;
    AfxMessageBox(message, MB_ICONINFORMATION);
    return false;
}

void CPaperControls::StoreTo(FormData& form) const
{
    CComboBox* pKinds = KindList(m_pHost);
    CString text;
    const int nSel = pKinds->GetCurSel();
    if (nSel >= 0)
        pKinds->GetLBText(nSel, text);
    // "A4 210 x 297 mm" is stored as "A4", which SelectKind later finds again as a prefix.
    const int nBlank = text.Find(' ');
    if (nBlank >= 0)
        text = text.Left(nBlank);
    // Clearing the whole field leaves no remains of a longer earlier name, and the limit of one
    // byte less keeps room for the terminator.
    std::memset(form.Name, 0, sizeof form.Name);
    CopyStringTruncated(form.Name, text.GetString(), static_cast<int>(sizeof form.Name) - 1);
    form.Width = Edit(Width).GetValue();
    form.Height = Edit(Length).GetValue();
    form.Portrait = m_pHost->IsDlgButtonChecked(IDC_PAPER_PORTRAIT) == BST_CHECKED ? TRUE : FALSE;
    form.Margin = {Edit(Left).GetValue(), Edit(Top).GetValue(), Edit(Right).GetValue(), Edit(Bottom).GetValue()};
    form.HedaerPos = static_cast<SHORT>(Edit(Header).GetValue());
    form.FooterPos = static_cast<SHORT>(Edit(Footer).GetValue());
}

CPaperControls::Values CPaperControls::Save() const
{
    Values values;
    values.nKind = KindList(m_pHost)->GetCurSel();
    values.bPortrait = m_bPortrait;
    for (size_t i = 0; i < m_edits.size(); ++i)
        values.lengths[i] = m_edits[i].GetValue();
    return values;
}

void CPaperControls::Restore(const Values& values)
{
    // The kind can go first because the writes below are marked and do not reset it.
    // ShowOrientation is used rather than OnOrientation, which would exchange the sides.
    KindList(m_pHost)->SetCurSel(values.nKind);
    ShowOrientation(values.bPortrait);
    for (size_t i = 0; i < m_edits.size(); ++i)
        SetValue(static_cast<int>(i), values.lengths[i]);
}
