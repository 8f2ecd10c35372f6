/*
 * Lets the user enter the content of a QR code and previews it while typing. Data runs from the
 * controls through Gather into the public members, then through MakeQrCodeText into the encoder,
 * whose result the preview draws. Free text renews the preview after a pause, the other controls
 * at once. m_bOpen holds all of this back until OnInitDialog has given every control its value.
 * OnOK gathers once more and closes only if the content is empty or can be encoded.
 */
#include "ui/dialogs/QrCodeDialog.h"

#include "foundation/image/BitmapDC.h"
#include "foundation/text/QrCodeText.h"
#include "foundation/window/MessageHelpers.h"
#include "framework/core/CodePage.h"
#include "framework/core/Color.h"
#include "framework/win/PaintDc.h"
#include "model/qr/QREncoder.h"
#include "resources/Program/ValueDialogs.h"

#include <algorithm>
#include <vector>

namespace
{

constexpr UINT kPreviewTimer = 1;
constexpr UINT kPreviewDelayMs = 1000;
constexpr UINT kAutomatic = 40491;
constexpr UINT kDoesNotFit = 40641;
constexpr int kMaxVersion = 40;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// The position in the list is the stored m_nCarrier value, so entries must not be reordered. The
// same holds for kLevels and m_nLevel. Both are UTF-8 here and converted to code page 932 when
// added.
constexpr const char* kCarriers[] = {"テキスト", "DoCoMo", "SoftBank", "au", "混合"};
constexpr const char* kLevels[] = {"低(7%)", "中(15%)", "高(25%)", "最(30%)"};

// One edit control of a page and the limit handed to its LimitText.
struct Field
{
    UINT nID;
    int nLimit;
};

// Each page's fields in the order they make up the field string.
const std::vector<Field>& FieldsOf(int nType)
{
    // The outer index is the entry type. Order matters beyond the string: CreatePages takes
    // entries 0 and 1 of the first page as name and kana, and FillFields puts surplus lines into
    // the last entry of the first two pages.
    static const std::vector<Field> fields[3] = {
        {{IDC_QR_NAME, 30},
         {IDC_QR_KANA, 30},
         {IDC_QR_PHONE1, 20},
         {IDC_QR_PHONE2, 20},
         {IDC_QR_MAIL1, 40},
         {IDC_QR_MAIL2, 40},
         {IDC_QR_MEMO, 60}},
        {{IDC_QR_TO, 60}, {IDC_QR_SUBJECT, 60}, {IDC_QR_BODY, 128}},
        {{IDC_QR_BOOKMARK_NAME, 128}, {IDC_QR_URL, 256}},
    };
    // An entry type out of range falls to the nearest page, so 7 gives the bookmark's fields.
    return fields[std::clamp(nType, 0, 2)];
}

// Indexed by entry type, in step with FieldsOf and m_pages.
constexpr UINT kPageTemplates[3] = {IDD_QR_ADDRESS, IDD_QR_MAIL, IDD_QR_BOOKMARK};

// A page inside the tab control; the dialog hears of its fields' changes.
class CQrFieldPage : public CDialog
{
public:
    // The parent is the dialog, not the tab control, because CreatePages passes the dialog to
    // Create. Its command map can therefore list the pages' edits as if they were its own.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (CWnd* pOwner = GetParent())
            return static_cast<BOOL>(pOwner->SendMessage(WM_COMMAND, wParam, lParam));
        return FALSE;
    }
};

CString LoadText(UINT nID)
{
    CString text;
    text.LoadString(nID);
    return text;
}

} // namespace

// ---- the preview

CQrCodePreview::CQrCodePreview() = default;
CQrCodePreview::~CQrCodePreview() = default;

QWidget* CQrCodePreview::CreateWidget(QWidget* pParentWidget)
{
    // Painted here, not by the static's own widget.
    return CWnd::CreateWidget(pParentWidget);
}

void CQrCodePreview::Reset()
{
    CRect rc;
    GetClientRect(&rc);
    m_pPicture = std::make_unique<CBitmapDC>();
    // At least one pixel each way, so that an empty client area still gives a bitmap that can be
    // made.
    m_pPicture->CreateFilled(nullptr, std::max<int>(1, rc.Width()), std::max<int>(1, rc.Height()), kWhite);
    m_nModule = 0;
}

// Redraws the picture from scratch; a null code leaves it white, which is how RenewPreview shows
// that nothing could be encoded.
void CQrCodePreview::Show(const CQREncoder* pCode)
{
    if (!m_pPicture)
        Reset();
    const CSize size = m_pPicture->GetSize();
    m_pPicture->FillSolidRect(0, 0, size.cx, size.cy, kWhite);
    m_nModule = 0;
    const int nSide = std::min<int>(size.cx, size.cy);
    // A size above zero keeps the division below valid, and a side of at least that many pixels
    // makes each module one pixel or more.
    if (pCode != nullptr && pCode->GetSize() > 0 && nSide >= pCode->GetSize())
    {
        const int n = pCode->GetSize();
        // Whole pixels keep the modules equal, and the rest becomes margin. For a 200 by 180
        // picture and 25 modules: 180 / 25 = 7 pixels, x0 = (200 - 175) / 2 = 12, y0 = (180 - 175)
        // / 2 = 2.
        m_nModule = nSide / n;
        const int x0 = (size.cx - n * m_nModule) / 2;
        const int y0 = (size.cy - n * m_nModule) / 2;
        for (int y = 0; y < n; ++y)
        {
            for (int x = 0; x < n; ++x)
            {
                if (pCode->IsDark(x, y))
                    m_pPicture->FillSolidRect(x0 + x * m_nModule, y0 + y * m_nModule, m_nModule, m_nModule, kBlack);
            }
        }
    }
    // No erasing is asked for, since OnPaint copies the picture over the area it was made for.
    if (GetSafeHwnd() != nullptr)
        Invalidate(FALSE);
}

void CQrCodePreview::OnPaint()
{
    CPaintDC dc(this);
    if (!m_pPicture)
        return;
    const CSize size = m_pPicture->GetSize();
    dc.BitBlt(0, 0, size.cx, size.cy, m_pPicture.get(), 0, 0, SRCCOPY);
}

// ---- the dialog

CQrCodeDialog::CQrCodeDialog(CWnd* pParent) : CDialog(IDD_QR_CODE, pParent) {}

CQrCodeDialog::~CQrCodeDialog() = default;

BEGIN_COMMAND_MAP(CQrCodeDialog, CDialog)
ON_CBN_SELCHANGE(IDC_QR_CARRIER, &CQrCodeDialog::OnCarrierChanged),
    ON_CBN_SELCHANGE(IDC_QR_LEVEL, &CQrCodeDialog::OnLevelChanged),
    ON_EN_CHANGE(IDC_QR_VERSION, &CQrCodeDialog::OnVersionChanged),
    ON_EN_CHANGE(IDC_QR_TEXT, &CQrCodeDialog::OnTextChanged),
    ON_CONTROL(EN_UPDATE, IDC_QR_NAME, &CQrCodeDialog::OnFieldChanged),
    ON_CONTROL(EN_UPDATE, IDC_QR_KANA, &CQrCodeDialog::OnFieldChanged),
    ON_CONTROL(EN_UPDATE, IDC_QR_PHONE1, &CQrCodeDialog::OnFieldChanged),
    ON_CONTROL(EN_UPDATE, IDC_QR_PHONE2, &CQrCodeDialog::OnFieldChanged),
    ON_CONTROL(EN_UPDATE, IDC_QR_MAIL1, &CQrCodeDialog::OnFieldChanged),
    ON_CONTROL(EN_UPDATE, IDC_QR_MAIL2, &CQrCodeDialog::OnFieldChanged),
    ON_CONTROL(EN_UPDATE, IDC_QR_MEMO, &CQrCodeDialog::OnFieldChanged),
    ON_CONTROL(EN_UPDATE, IDC_QR_TO, &CQrCodeDialog::OnFieldChanged),
    ON_CONTROL(EN_UPDATE, IDC_QR_SUBJECT, &CQrCodeDialog::OnFieldChanged),
    ON_CONTROL(EN_UPDATE, IDC_QR_BODY, &CQrCodeDialog::OnFieldChanged),
    ON_CONTROL(EN_UPDATE, IDC_QR_BOOKMARK_NAME, &CQrCodeDialog::OnFieldChanged),
    ON_CONTROL(EN_UPDATE, IDC_QR_URL, &CQrCodeDialog::OnFieldChanged),
    ON_NOTIFY(TCN_SELCHANGE, IDC_QR_TABS, &CQrCodeDialog::OnTabChanged),
    END_COMMAND_MAP()

        BOOL CQrCodeDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    AfxSubclassDlgItem(&m_carrier, IDC_QR_CARRIER, this);
    AfxSubclassDlgItem(&m_level, IDC_QR_LEVEL, this);
    AfxSubclassDlgItem(&m_version, IDC_QR_VERSION, this);
    AfxSubclassDlgItem(&m_tabs, IDC_QR_TABS, this);
    AfxSubclassDlgItem(&m_preview, IDC_QR_PREVIEW, this);
    for (const char* text : kCarriers)
        m_carrier.AddString(Utf8ToCp932(text));
    for (const char* text : kLevels)
        m_level.AddString(Utf8ToCp932(text));
    // Both values index arrays or choose a page later, so they are brought into range before
    // anything uses them.
    m_nCarrier = std::clamp(m_nCarrier, 0, 4);
    m_nEntryType = std::clamp(m_nEntryType, 0, 2);
    m_carrier.SetCurSel(m_nCarrier);

    CreatePages();
    // A limit of 0 asks an edit control for the largest length it allows.
    static_cast<CEdit*>(GetDlgItem(IDC_QR_TEXT))->LimitText(0);
    m_preview.Reset();
    // Setting the texts sends change notifications, which are ignored while m_bOpen is false. A
    // Gather at this point would read the level list, which has no selection yet, and replace the
    // caller's level by 0.
    FillFields();

    m_tabs.SetCurSel(m_nEntryType);
    // Every control holds its value before the first preview gathers them.
    m_version.SetRange(0, kMaxVersion);
    m_level.SetCurSel(std::clamp(m_nLevel, 0, 3));
    m_version.SetValue(std::clamp(m_nVersion, 0, kMaxVersion));
    // From here on changes count. ApplyCarrier shows the controls that fit the carrier, and
    // OnVersionChanged then turns a version of 0 into the word for automatic.
    m_bOpen = true;
    ApplyCarrier();
    OnVersionChanged();
    return TRUE;
}

void CQrCodeDialog::CreatePages()
{
    CRect rcTabs;
    m_tabs.GetWindowRect(&rcTabs);
    ScreenToClient(&rcTabs);
    for (int n = 0; n < 3; ++n)
    {
        auto pPage = std::make_unique<CQrFieldPage>();
        pPage->Create(kPageTemplates[n], this);
        CString strCaption;
        // The caption in each page's template serves as the label of its tab.
        pPage->GetWindowText(strCaption);
        m_tabs.InsertItem(n, strCaption);
        for (const Field& field : FieldsOf(n))
        {
            if (auto* pEdit = static_cast<CEdit*>(pPage->GetDlgItem(static_cast<int>(field.nID))))
                pEdit->LimitText(field.nLimit);
        }
        m_pages[static_cast<size_t>(n)] = std::move(pPage);
    }
    // The name and kana edits are attached to members with input-method handling of their own;
    // this needs the first page's window to exist.
    AfxSubclassDlgItem(&m_name, IDC_QR_NAME, m_pages[0].get());
    AfxSubclassDlgItem(&m_kana, IDC_QR_KANA, m_pages[0].get());
    m_name.LimitText(FieldsOf(0)[0].nLimit);
    m_kana.LimitText(FieldsOf(0)[1].nLimit);

    // The display area: inset on both sides by the first tab's left offset,
    // below the row of tabs.
    CRect rcFirst;
    m_tabs.GetItemRect(0, &rcFirst);
    // With the tab control at (10,100)-(410,300) and a first tab whose left is 2 and bottom 22,
    // the pages get (12,124)-(408,298).
    const CRect rcArea(rcTabs.left + rcFirst.left, rcTabs.top + rcFirst.bottom + rcFirst.left,
                       rcTabs.right - rcFirst.left, rcTabs.bottom - rcFirst.left);
    for (auto& pPage : m_pages)
        pPage->MoveWindow(rcArea);
}

// Splits m_strText back into the fields that Gather joined; for plain text the whole string goes
// into the one box.
void CQrCodeDialog::FillFields()
{
    if (m_nCarrier == 0)
    {
        SetDlgItemText(IDC_QR_TEXT, m_strText);
        return;
    }
    std::vector<CString> lines;
    int nStart = 0;
    // Empty lines are kept, as position decides the field: "a\n\nb" gives "a", "" and "b". An
    // empty string still gives one empty line, so the list is never empty.
    while (true)
    {
        const int nBreak = m_strText.Find('\n', nStart);
        if (nBreak < 0)
        {
            lines.push_back(m_strText.Mid(nStart));
            break;
        }
        lines.push_back(m_strText.Mid(nStart, nBreak - nStart));
        nStart = nBreak + 1;
    }
    const std::vector<Field>& fields = FieldsOf(m_nEntryType);
    // Lines past the fields belong to the last, multi-line one (the memo,
    // the mail body); a bookmark has none such.
    if (m_nEntryType != 2 && lines.size() > fields.size())
    {
        CString& last = lines[fields.size() - 1];
        for (size_t i = fields.size(); i < lines.size(); ++i)
            last += "\n" + lines[i];
        lines.resize(fields.size());
    }
    CDialog* pPage = m_pages[static_cast<size_t>(m_nEntryType)].get();
    // Stops at the shorter of the two lists: fields without a line stay as they are, and a
    // bookmark's lines past the second are not shown.
    for (size_t i = 0; i < fields.size() && i < lines.size(); ++i)
        pPage->SetDlgItemText(static_cast<int>(fields[i].nID), lines[i]);
    SetDlgItemText(IDC_QR_TEXT, "");
}

void CQrCodeDialog::ShowPage(int nType, bool bShow)
{
    if (CDialog* pPage = m_pages[static_cast<size_t>(std::clamp(nType, 0, 2))].get())
        pPage->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

void CQrCodeDialog::ApplyCarrier()
{
    const bool bText = m_nCarrier == 0;
    GetDlgItem(IDC_QR_TEXT)->ShowWindow(bText ? SW_SHOW : SW_HIDE);
    GetDlgItem(IDC_QR_TEXT_LABEL)->ShowWindow(bText ? SW_SHOW : SW_HIDE);
    m_tabs.ShowWindow(bText ? SW_HIDE : SW_SHOW);
    ShowPage(m_nEntryType, !bText);
    RenewPreview();
}

// A list without a selection reports -1, which becomes 0. The entry type is not read here:
// OnTabChanged keeps it up to date.
void CQrCodeDialog::Gather()
{
    m_nCarrier = std::max(0, m_carrier.GetCurSel());
    m_nLevel = std::max(0, m_level.GetCurSel());
    m_nVersion = std::clamp(m_version.GetValue(), 0, kMaxVersion);
    if (m_nCarrier == 0)
    {
        GetDlgItemText(IDC_QR_TEXT, m_strText);
        return;
    }
    CString strFields;
    const CDialog* pPage = m_pages[static_cast<size_t>(m_nEntryType)].get();
    for (const Field& field : FieldsOf(m_nEntryType))
    {
        CString strValue;
        pPage->GetDlgItemText(static_cast<int>(field.nID), strValue);
        // Each value brings a leading "\n", and Mid(1) drops the first. "A", "" and "C" become
        // "\nA\n\nC" and then "A\n\nC", so an empty field still holds its place.
        strFields += "\n" + strValue;
    }
    m_strText = strFields.Mid(1);
}

CString CQrCodeDialog::GetPayload()
{
    Gather();
    return MakeQrCodeText(m_strText, m_nCarrier, m_nEntryType);
}

// Works on the members, not the controls, so Gather must have run first.
bool CQrCodeDialog::Encode(CQREncoder& encoder)
{
    const CString strPayload = MakeQrCodeText(m_strText, m_nCarrier, m_nEntryType);
    // The stored mask is one higher than the encoder's: 0 becomes -1, which leaves the choice to
    // the encoder, and 1 becomes mask 0.
    return encoder.Encode(m_nLevel, m_nVersion, FALSE, m_nMask - 1, strPayload.GetString(), strPayload.GetLength()) !=
           FALSE;
}

void CQrCodeDialog::RenewPreview()
{
    if (!m_bOpen)
        return;
    Gather();
    // Too large for the stack of a dialog handler.
    auto pEncoder = std::make_unique<CQREncoder>();
    m_preview.Show(Encode(*pEncoder) ? pEncoder.get() : nullptr);
}

void CQrCodeDialog::OnCarrierChanged()
{
    // Set before ApplyCarrier, which decides from this member what to show.
    m_nCarrier = std::max(0, m_carrier.GetCurSel());
    ApplyCarrier();
}

void CQrCodeDialog::OnLevelChanged()
{
    RenewPreview();
}

void CQrCodeDialog::OnVersionChanged()
{
    if (m_version.GetSafeHwnd() == nullptr || !m_bOpen)
        return;
    const CString strAutomatic = LoadText(kAutomatic);
    CString strText;
    m_version.GetWindowText(strText);
    if (m_version.GetValue() == 0 && strText != strAutomatic)
    {
        // Changing the text brings this handler up again through EN_CHANGE. The text then equals
        // the word, so the second pass goes on to RenewPreview and the loop ends.
        m_version.SetWindowText(strAutomatic);
        // The next digit typed replaces the word.
        m_version.SetSel(0, -1);
        return; // the change of the text renews the preview
    }
    RenewPreview();
}

// Setting a timer with the same number restarts it, so the preview comes one second after the last
// change rather than at each keystroke.
void CQrCodeDialog::OnTextChanged()
{
    if (m_bOpen)
        SetTimer(kPreviewTimer, kPreviewDelayMs);
}

void CQrCodeDialog::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kPreviewTimer)
    {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    // A window timer repeats until killed; one run per pause is enough.
    KillTimer(kPreviewTimer);
    RenewPreview();
}

void CQrCodeDialog::OnFieldChanged()
{
    RenewPreview();
}

void CQrCodeDialog::OnTabChanged(NMHDR* /*pNMHDR*/, LRESULT* pResult)
{
    // The old page must be hidden before m_nEntryType changes, since that member is what names it.
    ShowPage(m_nEntryType, false);
    m_nEntryType = std::clamp(m_tabs.GetCurSel(), 0, 2);
    ShowPage(m_nEntryType, true);
    RenewPreview();
    if (pResult != nullptr)
        *pResult = 0;
}

void CQrCodeDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // Read afresh, because text typed within the last second may still be waiting for the timer.
    Gather();
    auto pEncoder = std::make_unique<CQREncoder>();
    // An empty content is the element's own business: it shows its default.
    if (!MakeQrCodeText(m_strText, m_nCarrier, m_nEntryType).IsEmpty() && !Encode(*pEncoder))
    {
        // Stored as it is, the element would draw no code at all.
        ShowMessage(LoadText(kDoesNotFit), MB_ICONEXCLAMATION, 0);
        // Puts the focus where the user can act: on the text box for plain text, else on the level
        // list.
        GotoDlgCtrl(m_nCarrier == 0 ? GetDlgItem(IDC_QR_TEXT) : static_cast<CWnd*>(&m_level));
        return;
    }
    // A pending preview must not fire once the dialog is closing.
    KillTimer(kPreviewTimer);
    EndDialog(IDOK);
}
