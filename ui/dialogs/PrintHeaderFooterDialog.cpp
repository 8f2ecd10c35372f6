/*
 * Edits the header and footer fields of a page-settings record that the caller owns. OnInitDialog
 * adds the buttons, ties the shared controls to this window, shows the record in them and blanks
 * the page-range boxes. The font and keyword handlers pass straight on to those controls. This
 * code writes the record only in OnOK, which collects the controls into a copy and carries over
 * the edited fields.
 */
#include "ui/dialogs/PrintHeaderFooterDialog.h"

#include "framework/win/Edit.h"
#include "resources/Program/ProgramDialogs.h"

#include <cstring>

namespace
{

constexpr UINT kCancelText = 40248;

// The page-range controls of the template that this dialog leaves alone.
constexpr UINT kPageRangeEdits[] = {IDC_HEADER_START_PAGE, IDC_HEADER_END_PAGE, IDC_FOOTER_START_PAGE,
                                    IDC_FOOTER_END_PAGE, IDC_FIRST_PAGE_NUMBER};
constexpr UINT kPageRangeChecks[] = {IDC_HEADER_HAS_END_PAGE, IDC_FOOTER_HAS_END_PAGE};

// The fields of one item that the dialog edits; the pages and their flag stay.
void CopyEdited(HeaderFooterData& to, const HeaderFooterData& from)
{
    // Text and FaceName are copied as whole arrays, so sizeof must keep seeing an array here; with
    // a pointer member it would copy only a pointer's worth of bytes.
    std::memcpy(to.Text, from.Text, sizeof to.Text);
    to.Position = from.Position;
    // Separator is a word of flags and only the line bit is edited: the mask clears that bit in
    // the target, then the source's bit is put in, and the other bits stay.
    to.Separator = static_cast<WORD>((to.Separator & ~HeaderFooterData::SeparatorLine) |
                                     (from.Separator & HeaderFooterData::SeparatorLine));
    std::memcpy(to.FaceName, from.FaceName, sizeof to.FaceName);
    to.Size = from.Size;
    to.Bold = from.Bold;
    to.Italic = from.Italic;
}

} // namespace

// The pointer is kept, not the record's content: it must not be null and must outlive the dialog,
// as OnInitDialog and OnOK both dereference it.
CPrintHeaderFooterDialog::CPrintHeaderFooterDialog(PageInfoData* pRecord, CWnd* pParent)
    : CDialog(IDD_HEADER_FOOTER, pParent), m_pRecord(pRecord)
{
}

CPrintHeaderFooterDialog::~CPrintHeaderFooterDialog() = default;

BEGIN_COMMAND_MAP(CPrintHeaderFooterDialog, CDialog)
ON_BN_CLICKED(IDC_HEADER_FONT, &CPrintHeaderFooterDialog::OnHeaderFont),
    ON_BN_CLICKED(IDC_FOOTER_FONT, &CPrintHeaderFooterDialog::OnFooterFont),
    ON_BN_CLICKED(IDC_HEADER_KEYWORD, &CPrintHeaderFooterDialog::OnHeaderKeyword),
    ON_BN_CLICKED(IDC_FOOTER_KEYWORD, &CPrintHeaderFooterDialog::OnFooterKeyword),
    END_COMMAND_MAP()

        BOOL CPrintHeaderFooterDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    MakeButtons();
    m_controls.Attach(this);
    m_controls.Show(*m_pRecord);
    // Shown values in the page-range boxes would suggest that they count.
    m_controls.Fill([&] {
        for (UINT nID : kPageRangeEdits)
            SetDlgItemText(static_cast<int>(nID), "");
        for (UINT nID : kPageRangeChecks)
            CheckDlgButton(static_cast<int>(nID), BST_UNCHECKED);
    });
    return TRUE;
}

// Places the buttons from the old right client edge on, where they are clipped at first, then
// widens the window to uncover them.
void CPrintHeaderFooterDialog::MakeButtons()
{
    CRect rcClient;
    GetClientRect(&rcClient);
    const int xOld = rcClient.right;
    CWnd* pOwner = m_pParentWnd;
    CWnd* pOwnerOk = pOwner != nullptr ? pOwner->GetDlgItem(IDOK) : nullptr;
    CWnd* pOwnerCancel = pOwner != nullptr ? pOwner->GetDlgItem(IDCANCEL) : nullptr;
    struct Made
    {
        CButton& button;
        UINT nID;
        CWnd* pFrom;
    };
    Made made[] = {{m_ok, IDOK, pOwnerOk}, {m_cancel, IDCANCEL, pOwnerCancel}};
    CSize okSize;
    // Both owner buttons are needed; with just one of them the standard pair is made instead.
    if (pOwnerOk != nullptr && pOwnerCancel != nullptr)
    {
        for (Made& m : made)
        {
            CRect rc;
            m.pFrom->GetWindowRect(&rc);
            // In the owner's client coordinates the button keeps its height on the page; only x is
            // moved. With the owner's button at 300 to 375 and xOld 280, the shift is -20 and the
            // copy spans 280 to 355.
            pOwner->ScreenToClient(&rc);
            rc.OffsetRect(xOld - rc.left, 0);
            CString strText;
            m.pFrom->GetWindowText(strText);
            // The owner's default button state is its own.
            const DWORD dwStyle = (m.pFrom->GetStyle() & ~WS_DISABLED) | WS_CHILD | WS_VISIBLE;
            m.button.Create(strText, dwStyle, rc, this, m.nID);
            m.button.SetFont(m.pFrom->GetFont() != nullptr ? m.pFrom->GetFont() : GetFont(), FALSE);
        }
        CRect rcOk;
        pOwnerOk->GetWindowRect(&rcOk);
        okSize = rcOk.Size();
    }
    else
    {
        // The standard pair of a dialog: 50 by 14 units, 7 units from the top.
        CRect rcOk(0, 7, 50, 21), rcCancel(0, 25, 50, 39);
        // Turns dialog units into pixels for this dialog's font, so it must come before the pixel
        // shift to xOld.
        MapDialogRect(&rcOk);
        MapDialogRect(&rcCancel);
        rcOk.OffsetRect(xOld - rcOk.left, 0);
        rcCancel.OffsetRect(xOld - rcCancel.left, 0);
        CString strCancel;
        strCancel.LoadString(kCancelText);
        m_ok.Create("OK", WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | BS_DEFPUSHBUTTON, rcOk, this, IDOK);
        m_cancel.Create(strCancel, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, rcCancel, this, IDCANCEL);
        m_ok.SetFont(GetFont(), FALSE);
        m_cancel.SetFont(GetFont(), FALSE);
        okSize = rcOk.Size();
    }
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    // The extra width is one button plus half a button's height as right margin: a 75 by 23 button
    // adds 75 + 11 = 86 pixels.
    MoveWindow(rcWindow.left, rcWindow.top, rcWindow.Width() + okSize.cx + okSize.cy / 2, rcWindow.Height());
}

// Index 0 means the header's controls and 1 the footer's, here and in the three handlers below.
void CPrintHeaderFooterDialog::OnHeaderFont()
{
    m_controls.RunFont(0);
}

void CPrintHeaderFooterDialog::OnFooterFont()
{
    m_controls.RunFont(1);
}

void CPrintHeaderFooterDialog::OnHeaderKeyword()
{
    m_controls.RunKeywordMenu(0);
}

void CPrintHeaderFooterDialog::OnFooterKeyword()
{
    m_controls.RunKeywordMenu(1);
}

void CPrintHeaderFooterDialog::OnOK()
{
    // The controls are stored into a copy because the page-range boxes were blanked on opening;
    // storing straight into the record could lose the caller's page settings.
    PageInfoData shown = *m_pRecord;
    m_controls.Store(shown);
    CopyEdited(m_pRecord->Header, shown.Header);
    CopyEdited(m_pRecord->Footer, shown.Footer);
    m_pRecord->PageType = shown.PageType;
    m_pRecord->FixedPos = shown.FixedPos;
    CDialog::OnOK();
}
