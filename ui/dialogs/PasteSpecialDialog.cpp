/*
 * Builds its dialog template in code, lists the offered formats that the clipboard holds, and
 * keeps the one picked. The caller adds its offers before DoModal; OnInitDialog narrows them down
 * to m_listed, and ShowResult and OnOK look the selected row up there.
 */
#include "ui/dialogs/PasteSpecialDialog.h"

#include "framework/win/Button.h"
#include "framework/win/Clipboard.h"
#include "framework/win/ListBox.h"
#include "resources/Program/ProgramDialogItems.h"
#include "resources/ProgramStrings/ProgramStrings.h"

namespace
{

CDialogTemplate PasteSpecialTemplate()
{
    using namespace ProgramDialogStyles;
    const auto item = ProgramDialogItem;
    using D = COlePasteSpecialDialog;
    return ProgramDialogTemplate(
        "形式を選択して貼り付け", kDialogStyle, 320, 150,
        {
            item("Static", kStatic, "ソース:", kLabel, 7, 9, 40, 10),
            item("Static", D::IDC_PS_SOURCE, "クリップボード", SS_LEFT | SS_NOPREFIX, 50, 9, 180, 10),
            item("Button", D::IDC_PS_PASTE, "貼り付け(&P)", kFirstRadio, 7, 36, 80, 10),
            item("Button", D::IDC_PS_LINK, "リンク貼り付け(&L)", kRadio, 7, 52, 80, 10),
            item("Static", kStatic, "貼り付ける形式(&A):", kLabel, 90, 24, 140, 10),
            item("ListBox", D::IDC_PS_FORMATS, "", LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 90, 35, 140, 58),
            item("Button", D::IDC_PS_AS_ICON, "アイコンで表示(&D)", kCheck, 236, 36, 80, 10),
            item("Button", kStatic, "結果", kGroup, 7, 98, 306, 30),
            item("Static", D::IDC_PS_RESULT, "", SS_LEFT | SS_NOPREFIX, 14, 108, 292, 18),
            item("Button", IDOK, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 206, 132, 50, 14),
            item("Button", IDCANCEL, "キャンセル", kButton, 262, 132, 50, 14),
        });
}

} // namespace

// Template number 0, because no resource is used; DoModal supplies the template just before the
// dialog runs.
COlePasteSpecialDialog::COlePasteSpecialDialog(CWnd* pParent) : CDialog(0u, pParent) {}

// Ignores a format already offered, so the first name given for it stays and no format is listed
// twice.
void COlePasteSpecialDialog::AddFormat(UINT cfFormat, const CString& strName)
{
    for (const Offer& offer : m_offers)
    {
        if (offer.cf == cfFormat)
            return;
    }
    m_offers.push_back({cfFormat, strName});
}

void COlePasteSpecialDialog::AddStandardFormats()
{
    AddFormat(CF_DIB, Utf8ToCp932("デバイスに依存しないビットマップ"));
    AddFormat(CF_BITMAP, Utf8ToCp932("ビットマップ"));
    AddFormat(CF_METAFILEPICT, Utf8ToCp932("図 (メタファイル)"));
    AddFormat(CF_ENHMETAFILE, Utf8ToCp932("図 (拡張メタファイル)"));
}

bool COlePasteSpecialDialog::HasOfferedFormat() const
{
    for (const Offer& offer : m_offers)
    {
        if (IsClipboardFormatAvailable(offer.cf))
            return true;
    }
    return false;
}

INT_PTR COlePasteSpecialDialog::DoModal()
{
    if (!InitModalIndirect(PasteSpecialTemplate(), m_pParentWnd))
        return -1;
    return CDialog::DoModal();
}

BOOL COlePasteSpecialDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    auto* pList = static_cast<CListBox*>(GetDlgItem(IDC_PS_FORMATS));
    m_listed.clear();
    for (const Offer& offer : m_offers)
    {
        if (pList == nullptr || !IsClipboardFormatAvailable(offer.cf))
            continue;
        pList->AddString(offer.name);
        // m_listed runs parallel to the list box rows, which holds because the box is made without
        // LBS_SORT and so appends. If only the first and third offers are available, they become
        // rows 0 and 1 and m_listed[0] and m_listed[1].
        m_listed.push_back(offer.cf);
    }
    if (pList != nullptr && pList->GetCount() > 0)
        pList->SetCurSel(0);
    CheckRadioButton(IDC_PS_PASTE, IDC_PS_LINK, IDC_PS_PASTE);
    if (CWnd* pLink = GetDlgItem(IDC_PS_LINK))
        pLink->EnableWindow(FALSE);
    if (CWnd* pIcon = GetDlgItem(IDC_PS_AS_ICON))
        pIcon->EnableWindow(FALSE);
    // With no format to paste, OK is disabled and Cancel remains.
    if (CWnd* pOk = GetDlgItem(IDOK))
        pOk->EnableWindow(!m_listed.empty());
    // SetCurSel sends no LBN_SELCHANGE, so the text for the first row has to be written here.
    ShowResult();
    return TRUE;
}

void COlePasteSpecialDialog::ShowResult()
{
    auto* pList = static_cast<CListBox*>(GetDlgItem(IDC_PS_FORMATS));
    const int nSel = pList != nullptr ? pList->GetCurSel() : -1;
    CString text;
    if (nSel >= 0 && nSel < static_cast<int>(m_listed.size()))
    {
        CString name;
        pList->GetText(nSel, name);
        // The sentence is converted to code page 932 to match the names, which are already in it.
        text.Format(Utf8ToCp932("クリップボードの内容を %s として文書に挿入します。"), name.GetString());
    }
    // Without a valid row the text is empty, which clears any earlier sentence.
    SetDlgItemText(IDC_PS_RESULT, text);
}

BOOL COlePasteSpecialDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_PS_FORMATS)
    {
        if (HIWORD(wParam) == LBN_SELCHANGE)
            ShowResult();
        else if (HIWORD(wParam) == LBN_DBLCLK)
        {
            // The first click of a double click has already selected the row, so it can count as
            // OK; TRUE reports the command as handled and skips the base class.
            OnOK();
            return TRUE;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

void COlePasteSpecialDialog::OnOK()
{
    auto* pList = static_cast<CListBox*>(GetDlgItem(IDC_PS_FORMATS));
    const int nSel = pList != nullptr ? pList->GetCurSel() : -1;
    // Without a valid row the dialog stays open and m_nSelected is left alone. The test is needed
    // here because OnCommand also calls this directly, past the state of the OK button.
    if (nSel < 0 || nSel >= static_cast<int>(m_listed.size()))
        return;
    m_nSelected = m_listed[static_cast<size_t>(nSel)];
    CDialog::OnOK();
}
