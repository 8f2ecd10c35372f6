/*
 * Edits one StyleData block, m_pStyle, through a page of controls. Data runs two ways: the
 * handlers write a user's change into the block, mark it with Changed and redraw the sample, while
 * UpdateControls shows the block in the controls. m_bUpdating keeps the two apart, since filling a
 * control can send the same notifications as a user. SetEditedStyle belongs before the page opens,
 * because OnInitDialog reads the block. The size text is checked once more in DoDataExchange,
 * which can hold the user on the page.
 */
#include "ui/properties/FontPage.h"

#include "foundation/text/ToolText.h"
#include "framework/core/CodePage.h"
#include "framework/gdi/GdiObject.h"
#include "framework/win/Button.h"
#include "framework/win/CommandIds.h"
#include "framework/win/DataExchange.h"
#include "framework/win/ImageList.h"
#include "framework/win/WinApp.h"
#include "resources/Program/FontDialogs.h"
#include "resources/Program/ProgramResources.h"
#include "resources/Tamble/Tamble.h"
#include "ui/controls/ComboItemData.h"
#include "ui/properties/DocumentProperty.h"

#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(CFontPage, COlvoObjectPropertyPage)

namespace
{

// The outline view's sheet edits one element's document style with this page.
COlvoObjectPropertyPage* MakeDocumentFontPage(StyleData* pStyle)
{
    // The page edits pStyle in place, so the block must outlive the page.
    auto* pPage = new CFontPage(IDD_FONT_PAGE);
    pPage->SetEditedStyle(pStyle);
    return pPage;
}

// Registers the factory while static objects are initialised; the comma expression only gives the
// constant a value to hold.
const bool g_bDocumentFontPage = (RegisterDocumentFontPage(&MakeDocumentFontPage), true);

} // namespace

namespace
{

constexpr UINT IDB_FONT_TYPES = 383;
constexpr COLORREF kFontTypeMask = RGB(255, 255, 0);
constexpr UINT IDS_TRUETYPE_NOTE = 40015;
constexpr UINT IDS_DEVICE_NOTE = 40016;
constexpr UINT IDS_PLOTTER_NOTE = 40017;
constexpr UINT IDS_UNKNOWN_FACE_NOTE = 40019;
constexpr UINT IDS_UNDERLINE_NAMES = 40095;
constexpr BYTE kAnyCharSet = 1;
constexpr BYTE kVariablePitch = 1;
constexpr DWORD kBold = 1;
constexpr DWORD kItalic = 2;

// The text is also the value: UpdateControls and OnWidthChosen read it with atoi, so "66%" is 66
// and the first item, which has no leading digit, is 0. A new item must start with its number.
const char* const kWidthItems[] = {"標準", "200%", "150%", "100%", "90%", "80%", "70%",
                                   "66%",  "60%",  "50%",  "40%",  "33%", "30%"};

// The first size (item data, in points) at or above the whole number the
// text starts with, else the last item; -1 when it starts with no digit.
int FirstSizeAtOrAbove(const CComboBox& sizes, const CString& text)
{
    CString trimmed = text;
    trimmed.TrimLeft();
    const char* p = trimmed.GetString();
    if (*p < '0' || *p > '9')
        return -1;
    // Only the whole part counts: with items 10, 12 and 14, "11.5" reads as 11 and gives index 1,
    // and "99" gives the last, 2. The loop stops once the number passes kMaxFontSize, so a long
    // run of digits cannot overflow.
    long long whole = 0;
    for (; *p >= '0' && *p <= '9' && whole <= CFontPage::kMaxFontSize; ++p)
        whole = whole * 10 + (*p - '0');
    const int nCount = sizes.GetCount();
    for (int i = 0; i < nCount; ++i)
        if (static_cast<long long>(sizes.GetItemData(i)) >= whole)
            return i;
    // An empty list gives -1 as well, which the caller treats like text without a number.
    return nCount - 1;
}

CString TextOf(const CWnd& wnd)
{
    CString text;
    wnd.GetWindowText(text);
    return text;
}

// Returns a reference into the block, so writing through it edits the style directly.
FontRecord& RecordOf(StyleData& style, bool bLatin)
{
    return bLatin ? style.AlNum : style.Japan;
}

} // namespace

CFontPage::CFontPage(UINT nIDTemplate) : COlvoObjectPropertyPage(nIDTemplate), m_effects(this)
{
    // m_pStyle points at a block from the start, and SetEditedStyle falls back to the same entry
    // on null, so the handlers use it without a test.
    m_pStyle = &m_entry;
}

CFontPage::~CFontPage() = default;

BEGIN_COMMAND_MAP(CFontPage, COlvoObjectPropertyPage)
ON_CBN_SELCHANGE(IDC_FONT_JAPAN, &CFontPage::OnJapanChosen),
    ON_CBN_EDITCHANGE(IDC_FONT_JAPAN, &CFontPage::OnJapanTyped),
    ON_CBN_SELCHANGE(IDC_FONT_ALNUM, &CFontPage::OnAlNumChosen),
    ON_CBN_EDITCHANGE(IDC_FONT_ALNUM, &CFontPage::OnAlNumTyped),
    ON_CBN_SELCHANGE(IDC_FONT_SIZE, &CFontPage::OnSizeChosen),
    ON_CBN_EDITCHANGE(IDC_FONT_SIZE, &CFontPage::OnSizeTyped),
    ON_CBN_SELCHANGE(IDC_FONT_WIDTH, &CFontPage::OnWidthChosen), ON_BN_CLICKED(IDC_FONT_BOLD, &CFontPage::OnBold),
    ON_BN_CLICKED(IDC_FONT_ITALIC, &CFontPage::OnItalic), ON_BN_CLICKED(IDC_FONT_COLOR, &CFontPage::OnColor),
    ON_CBN_SELCHANGE(IDC_FONT_UNDERLINE, &CFontPage::OnUnderline),
    ON_CBN_SELCHANGE(IDC_FONT_STRIKEOUT, &CFontPage::OnStrikeOut), ON_EN_CHANGE(IDC_FONT_SPACE, &CFontPage::OnSpace),
    ON_BN_CLICKED(IDC_FONT_EFFECTS, &CFontPage::OnSpecialEffects),
    END_COMMAND_MAP()

        void CFontPage::SetEditedStyle(StyleData* pStyle, bool bNoSpecialEffects)
{
    m_pStyle = pStyle != nullptr ? pStyle : &m_entry;
    m_bNoSpecialEffects = bNoSpecialEffects;
}

void CFontPage::SetMixedAllowed(bool bAllowed)
{
    // Takes effect at the next RefillSizes, which passes the flag on to the size list.
    m_bMixedAllowed = bAllowed;
}

// Writes *pTenths only when it returns Valid. "12" gives 120, ".5" gives 5 and "12." gives 120,
// while "." has no digit and "10pt" has text left over, so both are Invalid.
CFontPage::SizeText CFontPage::ReadSizeText(const CString& text, bool bAutomatic, int* pTenths)
{
    CString trimmed = text;
    trimmed.Trim();
    if (trimmed.IsEmpty())
        return SizeText::Empty;
    if (bAutomatic && trimmed == CFontSizeComboBox::AutoText())
    {
        *pTenths = 0;
        return SizeText::Valid;
    }
    const char* p = trimmed.GetString();
    long long whole = 0;
    int nDigits = 0;
    for (; *p >= '0' && *p <= '9'; ++p, ++nDigits)
    {
        whole = whole * 10 + (*p - '0');
        // Tested at each digit so that whole cannot overflow. The bound is loose here, as whole is
        // in points: 5000 passes and is refused below as 50000 tenths.
        if (whole > kMaxFontSize)
            return SizeText::Invalid;
    }
    int nTenth = 0;
    if (*p == '.')
    {
        ++p;
        // Finer digits are dropped, as the stored size holds tenths.
        for (int n = 0; *p >= '0' && *p <= '9'; ++p, ++n, ++nDigits)
            if (n == 0)
                nTenth = *p - '0';
    }
    if (*p != '\0' || nDigits == 0)
        return SizeText::Invalid;
    const long long tenths = whole * 10 + nTenth;
    // The exact limit, in tenths: "3276.7" gives 32767 and passes, "3276.8" gives 32768 and does
    // not.
    if (tenths > kMaxFontSize)
        return SizeText::Invalid;
    *pTenths = static_cast<int>(tenths);
    return SizeText::Valid;
}

BOOL CFontPage::OnInitDialog()
{
    COlvoObjectPropertyPage::OnInitDialog();
    BeginWaitCursor();
    // Filling the controls below can send change notifications; with the flag set the handlers
    // ignore them and the block keeps its values.
    m_bUpdating = true;
    AfxSubclassDlgItem(&m_japan, IDC_FONT_JAPAN, this);
    AfxSubclassDlgItem(&m_alnum, IDC_FONT_ALNUM, this);
    AfxSubclassDlgItem(&m_size, IDC_FONT_SIZE, this);
    AfxSubclassDlgItem(&m_color, IDC_FONT_COLOR, this);
    AfxSubclassDlgItem(&m_space, IDC_FONT_SPACE, this);
    AfxSubclassDlgItem(&m_underline, IDC_FONT_UNDERLINE, this);
    AfxSubclassDlgItem(&m_strikeOut, IDC_FONT_STRIKEOUT, this);
    AfxSubclassDlgItem(&m_sample, IDC_FONT_SAMPLE, this);

    CBitmap strip;
    if (strip.Attach(ProgramResources().LoadBitmap(MAKEINTRESOURCE(IDB_FONT_TYPES))))
    {
        m_pImages = new CImageList;
        // Without the images the pointer goes back to null and the boxes are filled all the same.
        if (!m_pImages->Create(&strip, 16, 0, kFontTypeMask))
        {
            delete m_pImages;
            m_pImages = nullptr;
        }
    }
    // The page owns the list both boxes show.
    m_japan.SetImageList(m_pImages, FALSE);
    m_alnum.SetImageList(m_pImages, FALSE);
    m_japan.Fill(TRUE, TRUE, TRUE, nullptr, nullptr);
    m_alnum.Fill(FALSE, TRUE, TRUE, nullptr, nullptr);

    if (m_underline.GetCount() == 0)
    {
        CString names;
        names.LoadString(IDS_UNDERLINE_NAMES);
        int start = 0;
        // Each name has to end with a newline: "a\nb\n" adds a and b, but "a\nb" adds only a, as
        // text after the last newline is not taken.
        for (int end = names.Find('\n'); end >= 0; start = end + 1, end = names.Find('\n', start))
            m_underline.AddString(names.Mid(start, end - start));
        m_underline.SetUpItems();
    }
    if (auto* pWidth = static_cast<CComboBox*>(GetDlgItem(IDC_FONT_WIDTH));
        pWidth != nullptr && pWidth->GetCount() == 0)
        for (const char* text : kWidthItems)
            pWidth->AddString(Utf8ToCp932(text));

    // Virtual, so a derived page can prepare the block and the mixed flags here, before the
    // spacing box and UpdateControls read them.
    LoadStartValues();
    if (CWnd* pEffects = GetDlgItem(IDC_FONT_EFFECTS); pEffects != nullptr && m_bNoSpecialEffects)
        pEffects->ShowWindow(SW_HIDE);
    // The page opens without the width controls; ShowWidthControls can bring them up in place of
    // the effects button.
    for (UINT nID : {IDC_FONT_WIDTH_LABEL, IDC_FONT_WIDTH})
        if (CWnd* p = GetDlgItem(nID))
            p->ShowWindow(SW_HIDE);
    // The range starts at -256, so the box has to accept a minus sign.
    m_space.AllowSign(true);
    m_space.SetRange(kMinSpace, kMaxSpace);
    m_space.SetValue(m_pStyle->FontSpace);
    m_bUpdating = false;
    UpdateControls();
    // Until this point DoDataExchange skips its size check, as the size box may not be attached or
    // filled yet.
    m_bInitialised = true;
    EndWaitCursor();
    return TRUE;
}

void CFontPage::LoadStartValues()
{
    m_effects.LoadFrom(*m_pStyle);
}

void CFontPage::OnDestroy()
{
    COlvoObjectPropertyPage::OnDestroy();
    // Both boxes let go of the image list before it is deleted, so neither is left with a
    // destroyed one.
    m_japan.SetImageList(nullptr, FALSE);
    m_alnum.SetImageList(nullptr, FALSE);
    delete m_pImages;
    m_pImages = nullptr;
}

// Shows either the width controls or the effects button, never both; a style without special
// effects keeps the button hidden in either case.
void CFontPage::ShowWidthControls(bool bWidth)
{
    for (UINT nID : {IDC_FONT_WIDTH_LABEL, IDC_FONT_WIDTH})
        if (CWnd* p = GetDlgItem(nID))
            p->ShowWindow(bWidth ? SW_SHOW : SW_HIDE);
    if (CWnd* p = GetDlgItem(IDC_FONT_EFFECTS))
        p->ShowWindow(!bWidth && !m_bNoSpecialEffects ? SW_SHOW : SW_HIDE);
}

// The automatic entry is looked for at index 0 only, so it has to be the first item of the list.
bool CFontPage::HasAutomaticEntry() const
{
    return m_size.GetSafeHwnd() != nullptr && m_size.GetCount() > 0 &&
           m_size.GetItemData(0) == CFontSizeComboBox::kAutoData;
}

CString CFontPage::GetSizeText() const
{
    CString text;
    if (m_size.GetSafeHwnd() != nullptr)
        m_size.GetWindowText(text);
    return text;
}

void CFontPage::ShowFace(CFontNameComboBox& combo, bool bLatin)
{
    LOGFONT lf{};
    m_pStyle->GetLogFont(lf, bLatin);
    if (combo.SelectFaceName(lf) < 0)
    {
        // Clearing the selection also clears the edit text, so the name is written afterwards. A
        // face that is not in the list still shows by name, and an empty name leaves the box
        // blank.
        combo.SetCurSel(-1);
        combo.SetWindowText(lf.lfFaceName);
    }
}

void CFontPage::UpdateControls()
{
    if (m_japan.GetSafeHwnd() == nullptr)
        return;
    // The old value is put back at the end instead of false, because RefillSizes and
    // SelectSizeText nest inside and must not lift the guard of their caller.
    const bool bWas = m_bUpdating;
    m_bUpdating = true;
    ShowFace(m_japan, false);
    ShowFace(m_alnum, true);
    if (const auto* pRecord = m_japan.GetRecord(m_japan.GetCurSel()))
        ShowFaceNote(pRecord->nFontType & kTrueTypeFontType ? IDS_TRUETYPE_NOTE
                     : pRecord->nFontType & kDeviceFontType ? IDS_DEVICE_NOTE
                                                            : IDS_PLOTTER_NOTE);
    else
        SetDlgItemText(IDC_FONT_NOTE, "");
    // The list is rebuilt for the current face before the block's size is selected in it. A size
    // of 0 shows as the automatic entry where there is one, and a negative size leaves the box
    // blank.
    RefillSizes();
    CString size;
    if (m_pStyle->FontSize == 0 && HasAutomaticEntry())
        size = CFontSizeComboBox::AutoText();
    else if (m_pStyle->FontSize >= 0)
        size = FormatTenths(m_pStyle->FontSize);
    SelectSizeText(size);

    if (auto* pWidth = static_cast<CComboBox*>(GetDlgItem(IDC_FONT_WIDTH)))
    {
        int nFound = -1;
        // A negative width skips the search, and a width without an item, such as 120, finds
        // nothing; both leave the list without a selection.
        for (int i = 0; m_pStyle->FontWidth >= 0 && i < pWidth->GetCount() && nFound < 0; ++i)
        {
            CString text;
            pWidth->GetLBText(i, text);
            if (std::atoi(text.GetString()) == m_pStyle->FontWidth)
                nFound = i;
        }
        pWidth->SetCurSel(nFound);
    }
    // A mixed box gets a third state, so the user can click back to leaving the elements as they
    // are; otherwise the box has only on and off.
    const auto showCheck = [&](UINT nID, DWORD dwBit, bool bMixed) {
        auto* pBox = static_cast<CButton*>(GetDlgItem(nID));
        if (pBox == nullptr)
            return;
        pBox->SetButtonStyle(bMixed ? BS_AUTO3STATE : BS_AUTOCHECKBOX, FALSE);
        pBox->SetCheck(bMixed ? BST_INDETERMINATE : (m_pStyle->Effect & dwBit) ? BST_CHECKED : BST_UNCHECKED);
    };
    showCheck(IDC_FONT_BOLD, kBold, m_bBoldMixed);
    showCheck(IDC_FONT_ITALIC, kItalic, m_bItalicMixed);
    m_color.SetColor(m_pStyle->TextColor);
    m_color.ShowColor(!m_bColorMixed);
    m_underline.SelectByStyle(static_cast<int>(m_pStyle->Underline));
    // A negative StrikeOut is passed as the item count, an index that no item has.
    m_strikeOut.SetSelection(m_pStyle->StrikeOut < 0 ? m_strikeOut.GetCount() : static_cast<int>(m_pStyle->StrikeOut));
    // Blank stands for mixed spacing, and OnSpace reads an emptied box the same way.
    if (m_bSpaceMixed)
        m_space.SetWindowText("");
    else
        m_space.SetValue(m_pStyle->FontSpace);
    m_bUpdating = bWas;
    UpdateSample();
}

void CFontPage::UpdateSample()
{
    if (m_sample.GetSafeHwnd() == nullptr)
        return;
    // The sample is given the style with both alignments at 1. The block's own alignments are put
    // back at once, so the preview leaves the edited style as it was.
    const LONG nHorz = m_pStyle->AlignHorz;
    const LONG nVert = m_pStyle->AlignVert;
    m_pStyle->AlignHorz = 1;
    m_pStyle->AlignVert = 1;
    m_sample.SetStyle(*m_pStyle);
    m_pStyle->AlignHorz = nHorz;
    m_pStyle->AlignVert = nVert;
}

void CFontPage::Changed()
{
    if (!m_bUpdating)
        m_bChanged = true;
}

void CFontPage::ShowFaceNote(UINT nID)
{
    CString text;
    text.LoadString(nID);
    SetDlgItemText(IDC_FONT_NOTE, text);
}

void CFontPage::RefillSizes()
{
    // The list of sizes follows the face in the Japan record, so a change to the AlNum face needs
    // no refill. Without a face name FillSizes gets null.
    LOGFONT lf{};
    m_pStyle->GetLogFont(lf, false);
    // Read before the list is rebuilt and selected again afterwards, so a change of face keeps the
    // size the user sees.
    const CString text = GetSizeText();
    const bool bWas = m_bUpdating;
    m_bUpdating = true;
    m_size.FillSizes(lf.lfFaceName[0] != '\0' ? &lf : nullptr, m_bMixedAllowed ? TRUE : FALSE, nullptr);
    SelectSizeText(text);
    m_bUpdating = bWas;
}

void CFontPage::SelectSizeText(const CString& text)
{
    const bool bWas = m_bUpdating;
    m_bUpdating = true;
    // A text that matches no item is kept as typed text. It is set after SetCurSel(-1), which
    // empties the edit field.
    const int n = text.IsEmpty() ? -1 : m_size.FindStringExact(-1, text);
    m_size.SetCurSel(n);
    if (n < 0)
        m_size.SetWindowText(text);
    m_bUpdating = bWas;
}

void CFontPage::TakeChosenFace(bool bJapan)
{
    CFontNameComboBox& combo = bJapan ? m_japan : m_alnum;
    FontRecord& record = RecordOf(*m_pStyle, !bJapan);
    record.CharSet = kAnyCharSet;
    const int n = combo.GetCurSel();
    LOGFONT lf{};
    if (n >= 0 && combo.GetSelectedLogFont(n, &lf))
    {
        m_pStyle->SetLogFont(lf, !bJapan);
        if (bJapan)
        {
            const auto* pRecord = combo.GetRecord(n);
            // A face without a record is described as TrueType.
            const int nType = pRecord != nullptr ? pRecord->nFontType : kTrueTypeFontType;
            ShowFaceNote(nType & kTrueTypeFontType ? IDS_TRUETYPE_NOTE
                         : nType & kDeviceFontType ? IDS_DEVICE_NOTE
                                                   : IDS_PLOTTER_NOTE);
            RefillSizes();
        }
    }
    else
    {
        // Reached with an emptied box, or when the item gives no LOGFONT. Zeroing the record
        // leaves an empty name, which stands for an unset face.
        std::memset(&record, 0, sizeof record);
        if (bJapan)
        {
            SetDlgItemText(IDC_FONT_NOTE, "");
            RefillSizes();
        }
    }
    (bJapan ? m_bJapanChosen : m_bAlNumChosen) = true;
    Changed();
    UpdateSample();
}

void CFontPage::TakeTypedFace(bool bJapan)
{
    CFontNameComboBox& combo = bJapan ? m_japan : m_alnum;
    FontRecord& record = RecordOf(*m_pStyle, !bJapan);
    CString text;
    combo.GetWindowText(text);
    record.CharSet = kAnyCharSet;
    // The record holds 31 bytes; a double-byte character is never cut.
    CopyFixedString(record.Name, sizeof record.Name, text.GetString());
    const int n = text.IsEmpty() ? -1 : combo.FindString(-1, text);
    LOGFONT lf{};
    if (n >= 0 && combo.GetSelectedLogFont(n, &lf))
    {
        m_pStyle->SetLogFont(lf, !bJapan);
        if (bJapan)
            ShowFaceNote(IDS_TRUETYPE_NOTE);
    }
    else
    {
        // The typed name stays in the record, while the precision and quality values of the
        // previous face are dropped.
        record.OutPrecision = record.ClipPrecision = record.Quality = 0;
        record.PitchAndFamily = kVariablePitch;
        if (bJapan)
            ShowFaceNote(IDS_UNKNOWN_FACE_NOTE);
    }
    if (bJapan)
        RefillSizes();
    (bJapan ? m_bJapanChosen : m_bAlNumChosen) = true;
    Changed();
    UpdateSample();
}

void CFontPage::FaceChosen(bool bJapan)
{
    if (m_bUpdating)
        return;
    const CFontNameComboBox& combo = bJapan ? m_japan : m_alnum;
    // A typed face confirmed with Enter arrives as a choice without a
    // selection: it is the typed face, not an emptied one.
    if (combo.GetCurSel() < 0 && !TextOf(combo).IsEmpty())
        TakeTypedFace(bJapan);
    else
        TakeChosenFace(bJapan);
}

void CFontPage::FaceTyped(bool bJapan)
{
    if (!m_bUpdating)
        TakeTypedFace(bJapan);
}

void CFontPage::OnJapanChosen()
{
    FaceChosen(true);
}

void CFontPage::OnJapanTyped()
{
    FaceTyped(true);
}

void CFontPage::OnAlNumChosen()
{
    FaceChosen(false);
}

void CFontPage::OnAlNumTyped()
{
    FaceTyped(false);
}

void CFontPage::OnSizeChosen()
{
    if (m_bUpdating)
        return;
    const int n = m_size.GetCurSel();
    // The item data is in points and the block holds tenths: 12 is stored as 120. With no item
    // selected the text itself is read, and one that gives no size changes nothing.
    if (n >= 0)
        m_pStyle->FontSize = static_cast<SHORT>(static_cast<int>(m_size.GetItemData(n)) * 10);
    else
    {
        int nTenths = 0;
        if (ReadSizeText(GetSizeText(), HasAutomaticEntry(), &nTenths) != SizeText::Valid)
            return;
        m_pStyle->FontSize = static_cast<SHORT>(nTenths);
    }
    m_bSizeTouched = true;
    Changed();
    UpdateSample();
}

void CFontPage::OnSizeTyped()
{
    if (m_bUpdating)
        return;
    const CString text = GetSizeText();
    // Marked before the text is read, so an unfinished entry counts as a change too. The block
    // keeps its last readable size until the text is valid again.
    m_bSizeTouched = true;
    Changed();
    if (const int nTop = FirstSizeAtOrAbove(m_size, text); nTop >= 0)
        m_size.SetTopIndex(nTop);
    int nTenths = 0;
    if (ReadSizeText(text, HasAutomaticEntry(), &nTenths) != SizeText::Valid)
        return;
    m_pStyle->FontSize = static_cast<SHORT>(nTenths);
    // An exact item becomes the choice; the caret stays where it was.
    if (const int n = m_size.FindStringExact(-1, text); n >= 0 && n != m_size.GetCurSel())
    {
        // Selecting an item rewrites the edit text and moves the caret, which would disturb the
        // next keystroke, so the edit selection is saved and restored around it.
        const DWORD sel = m_size.GetEditSel();
        m_bUpdating = true;
        m_size.SetCurSel(n);
        m_size.SetEditSel(LOWORD(sel), HIWORD(sel));
        m_bUpdating = false;
    }
    UpdateSample();
}

void CFontPage::OnWidthChosen()
{
    auto* pWidth = static_cast<CComboBox*>(GetDlgItem(IDC_FONT_WIDTH));
    if (m_bUpdating || pWidth == nullptr || pWidth->GetCurSel() < 0)
        return;
    CString text;
    pWidth->GetLBText(pWidth->GetCurSel(), text);
    m_pStyle->FontWidth = static_cast<SHORT>(std::atoi(text.GetString()));
    Changed();
    UpdateSample();
}

void CFontPage::SetEffectBit(DWORD dwBit, UINT nID, bool& bMixed)
{
    auto* pBox = static_cast<CButton*>(GetDlgItem(nID));
    if (m_bUpdating || pBox == nullptr)
        return;
    const int nCheck = pBox->GetCheck();
    // The third state leaves the bit alone and only marks the value as mixed. Otherwise just dwBit
    // changes: with bold set, Effect 1 becomes 3 when italic is checked and 2 when bold is then
    // cleared.
    if (nCheck != BST_INDETERMINATE)
    {
        if (nCheck == BST_CHECKED)
            m_pStyle->Effect |= dwBit;
        else
            m_pStyle->Effect &= ~dwBit;
    }
    bMixed = nCheck == BST_INDETERMINATE;
    Changed();
    UpdateSample();
}

void CFontPage::OnBold()
{
    SetEffectBit(kBold, IDC_FONT_BOLD, m_bBoldMixed);
}

void CFontPage::OnItalic()
{
    SetEffectBit(kItalic, IDC_FONT_ITALIC, m_bItalicMixed);
}

void CFontPage::OnColor()
{
    if (m_bUpdating)
        return;
    m_pStyle->TextColor = m_color.GetColor();
    // A colour picked here is one definite value, so the selection no longer counts as mixed.
    m_bColorMixed = false;
    Changed();
    UpdateSample();
}

void CFontPage::OnUnderline()
{
    if (m_bUpdating)
        return;
    // Underline stores the chosen item's data, whereas StrikeOut stores the item's index, so the
    // order of the strike-out items is part of the stored value.
    m_pStyle->Underline = static_cast<LONG>(GetComboSelectedData(m_underline));
    Changed();
    UpdateSample();
}

void CFontPage::OnStrikeOut()
{
    if (m_bUpdating)
        return;
    m_pStyle->StrikeOut = m_strikeOut.GetCurSel();
    Changed();
    UpdateSample();
}

void CFontPage::OnSpace()
{
    // The edit control can send a change before m_space is attached to it, hence the test of the
    // handle.
    if (m_bUpdating || m_space.GetSafeHwnd() == nullptr)
        return;
    m_bSpaceMixed = m_space.GetWindowTextLength() == 0;
    if (!m_bSpaceMixed)
        m_pStyle->FontSpace = m_space.GetValue();
    Changed();
    UpdateSample();
}

void CFontPage::OnSpecialEffects()
{
    // Cancelling leaves the block and m_bEffectsTouched as they were.
    if (m_effects.DoModal() != IDOK)
        return;
    m_effects.StoreInto(*m_pStyle);
    m_bEffectsTouched = true;
    Changed();
    UpdateSample();
}

void CFontPage::ResetToStyle(StyleEntry* pEntry)
{
    if (pEntry != nullptr)
    {
        // Copied field by field: FontWidth and the alignments are not among the fields, so they
        // keep their values through a reset.
        m_pStyle->Japan = pEntry->Japan;
        m_pStyle->AlNum = pEntry->AlNum;
        m_pStyle->FontSize = pEntry->FontSize;
        m_pStyle->FontSpace = pEntry->FontSpace;
        m_pStyle->Underline = pEntry->Underline;
        m_pStyle->StrikeOut = pEntry->StrikeOut;
        m_pStyle->TextColor = pEntry->TextColor;
        m_pStyle->BackColor = pEntry->BackColor;
        m_pStyle->Effect = pEntry->Effect;
        m_pStyle->ShadowColor = pEntry->ShadowColor;
        m_pStyle->ShadowDepth = pEntry->ShadowDepth;
        m_pStyle->EdgeWidth = pEntry->EdgeWidth;
    }
    else
    {
        const CString face = GetDefaultNormalFont();
        CopyFixedString(m_pStyle->Japan.Name, sizeof m_pStyle->Japan.Name, face.GetString());
        CopyFixedString(m_pStyle->AlNum.Name, sizeof m_pStyle->AlNum.Name, face.GetString());
        // In tenths of a point, so 8 points.
        m_pStyle->FontSize = 80;
        m_pStyle->FontSpace = 0;
        m_pStyle->TextColor = RGB(0, 0, 0);
        m_pStyle->BackColor = RGB(255, 255, 255);
        m_pStyle->Effect = 0;
        m_pStyle->ShadowColor = 0;
        m_pStyle->ShadowDepth = 0;
        m_pStyle->EdgeWidth = 0;
    }
    // Every value of the font group now stands as shown.
    m_bJapanChosen = m_bAlNumChosen = m_bSizeTouched = m_bEffectsTouched = true;
    m_bBoldMixed = m_bItalicMixed = m_bColorMixed = m_bSpaceMixed = false;
    // The effects dialog holds its own values, so it is reloaded; otherwise its next OK would
    // write the old effects back.
    m_effects.LoadFrom(*m_pStyle);
    m_bResetNamed = pEntry != nullptr;
    // A reset to a named style is not a change in itself, while a reset to the defaults is. An
    // edit made afterwards sets m_bChanged and leaves m_bResetNamed, so the two flags together
    // tell a plain style from an altered one.
    m_bChanged = pEntry == nullptr;
    UpdateControls();
}

void CFontPage::DoDataExchange(CDataExchange* pDX)
{
    COlvoObjectPropertyPage::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate || !m_bInitialised)
        return;
    int nTenths = 0;
    // An empty size passes, since it stands for an unset one. The number read here is not used, as
    // the handlers have already stored it.
    if (ReadSizeText(GetSizeText(), HasAutomaticEntry(), &nTenths) != SizeText::Invalid)
        return;
    // Names the size box as the control at fault, so that Fail can return the focus to it.
    pDX->PrepareCtrl(IDC_FONT_SIZE);
    CString text;
    // The upper limit repeats kMaxFontSize in points, 32767 / 10, so the two have to change
    // together.
    AfxFormatString2(text, AFX_IDP_PARSE_REAL_RANGE, "0", "3276.7");
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    pDX->Fail();
}
