/*
 * Edits a note's data items in a set of dialogs and holds the line count rules they share with the
 * preferences page. CDataInfoDialog reads the note into m_items, shows a label and a box for each
 * shown item, and writes m_items back only on OK. CDataInfoCustomizeDialog works through pointers
 * into that same m_items, after which LayoutItems arranges the rows anew. CDataInfoItemDialog
 * edits one item in its own members, which the caller sets before DoModal and reads after it. A
 * note's line count is one lower than the number the customize dialog displays.
 */
#include "ui/properties/DataInfoDialog.h"

#include "foundation/window/MessageHelpers.h"
#include "framework/win/ComboBox.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/InputMethod.h"
#include "framework/win/PaintDc.h"
#include "framework/win/SpinButton.h"
#include "framework/win/SystemMetrics.h"
#include "model/element/OlvoObject.h"
#include "model/settings/SettingsProfile.h"
#include "resources/Program/NoteDialogs.h"

#include <algorithm>
#include <cstdlib>

namespace
{

constexpr UINT IDS_DATA_INFO_LABELS = 40001;
constexpr UINT IDS_DATA_INFO_KINDS = 40003;
constexpr UINT IDS_DATA_INFO_LINES_RANGE = 40599;

// Taken off the template's style as a whole and added as a whole for a box of several lines, so
// both sorts of box come from one base style.
constexpr DWORD kMultiLine = ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL | WS_HSCROLL;

// GetWindowRect answers in screen coordinates, while moving or creating a child needs those of its
// parent.
CRect ChildRect(CWnd* pParent, CWnd* pChild)
{
    CRect rc;
    pChild->GetWindowRect(&rc);
    pParent->ScreenToClient(&rc);
    return rc;
}

void LinesRangeMessage()
{
    ShowMessageId(IDS_DATA_INFO_LINES_RANGE, MB_OK | MB_ICONEXCLAMATION, 0);
}

// Gives the arrows the same limits ParseDataInfoLines checks in typed text.
void SetSpinRange(CWnd* pDlg, UINT nSpinID)
{
    if (auto* pSpin = static_cast<CSpinButtonCtrl*>(pDlg->GetDlgItem(static_cast<int>(nSpinID))))
        pSpin->SendMessage(UDM_SETRANGE32, kDataInfoMinLines, kDataInfoMaxLines);
}

} // namespace

// ---------------------------------------------------------------------------

void DataInfoItems::Read(COlvoObject& note)
{
    note.GetDataInfoItems(shown, names, texts, lines);
}

void DataInfoItems::Write(COlvoObject& note) const
{
    note.SetDataInfoItems(shown, names, texts, lines);
}

// Notes in m_bOpened only a switch made here. An input method the user had open already is
// therefore left open by Restore.
void CInputMethodOpener::Open(CWnd* pWnd)
{
    HIMC hIMC = ImmGetContext(pWnd);
    if (hIMC == nullptr)
        return;
    if (!ImmGetOpenStatus(hIMC))
    {
        ImmSetOpenStatus(hIMC, TRUE);
        m_bOpened = true;
    }
    ImmReleaseContext(pWnd, hIMC);
}

void CInputMethodOpener::Restore(CWnd* pWnd)
{
    if (!m_bOpened)
        return;
    // Cleared before the context is fetched, so a second call does nothing even if the first one
    // got no context.
    m_bOpened = false;
    HIMC hIMC = ImmGetContext(pWnd);
    if (hIMC == nullptr)
        return;
    ImmSetOpenStatus(hIMC, FALSE);
    ImmReleaseContext(pWnd, hIMC);
}

// Handles the spin control's notice of a coming change and returns true only when it has replaced
// the step. Steps of 1, -1 and 0 are left to the control. A step of 5 from position 3 is cut to 4,
// within the line limits; the position and the buddy's text are set here, and the result 1 stops
// the control from applying its own step.
bool StepSpinByOne(CWnd* pDlg, LPARAM lParam, LRESULT* pResult)
{
    auto* pHeader = reinterpret_cast<NMHDR*>(lParam);
    if (pHeader == nullptr || pHeader->code != UDN_DELTAPOS)
        return false;
    auto* pUpDown = reinterpret_cast<NMUPDOWN*>(lParam);
    if (pUpDown->iDelta == 1 || pUpDown->iDelta == -1 || pUpDown->iDelta == 0)
        return false;
    // A larger step is refused and made one.
    const int nPos = std::clamp(pUpDown->iPos + (pUpDown->iDelta > 0 ? 1 : -1), kDataInfoMinLines, kDataInfoMaxLines);
    if (auto* pSpin = dynamic_cast<CSpinButtonCtrl*>(pDlg->GetDlgItem(static_cast<int>(pHeader->idFrom))))
    {
        pSpin->SetPos32(nPos);
        if (CWnd* pBuddy = pSpin->GetBuddy())
        {
            CString text;
            text.Format("%d", nPos);
            pBuddy->SetWindowText(text);
        }
    }
    *pResult = 1;
    return true;
}

// Accepts decimal digits with blanks around them, within kDataInfoMinLines to kDataInfoMaxLines.
// Signs, other characters and empty text fail, and nLines is then left untouched, so callers can
// preset a fallback.
bool ParseDataInfoLines(const CString& strText, int& nLines)
{
    CString text = strText;
    text.Trim();
    // Nine digits reach 999999999 at most, which fits an int, so atoi cannot overflow.
    if (text.IsEmpty() || text.GetLength() > 9)
        return false;
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    const int n = std::atoi(text);
    if (n < kDataInfoMinLines || n > kDataInfoMaxLines)
        return false;
    nLines = n;
    return true;
}

// ---------------------------------------------------------------------------
// CDataInfoDialog

BEGIN_COMMAND_MAP(CDataInfoDialog, CDialog)
ON_BN_CLICKED(IDC_DATA_INFO_BUTTON, &CDataInfoDialog::OnCustomize),
    END_COMMAND_MAP()

        CDataInfoDialog::CDataInfoDialog(COlvoObject& note, CWnd* pParent)
    : CDialog(IDD_DATA_INFO, pParent), m_note(note)
{
}

CDataInfoDialog::~CDataInfoDialog()
{
    DestroyWindow();
}

BOOL CDataInfoDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Only the first two rows exist in the template; they are attached to objects here, and their
    // places and styles serve as the pattern for the rest.
    const UINT templateIds[2][2] = {{IDC_DATA_INFO_LABEL1, IDC_DATA_INFO_EDIT1},
                                    {IDC_DATA_INFO_LABEL2, IDC_DATA_INFO_EDIT2}};
    for (int i = 0; i < 2; ++i)
    {
        m_rows[i].pLabel = std::make_unique<CStatic>();
        m_rows[i].pEdit = std::make_unique<CEdit>();
        AfxSubclassDlgItem(m_rows[i].pLabel.get(), templateIds[i][0], this);
        AfxSubclassDlgItem(m_rows[i].pEdit.get(), templateIds[i][1], this);
    }

    // The template's measures.
    m_rcLabel = ChildRect(this, m_rows[0].pLabel.get());
    m_rcEdit = ChildRect(this, m_rows[0].pEdit.get());
    const CRect rcEdit2 = ChildRect(this, m_rows[1].pEdit.get());
    m_nFirstTop = m_rcEdit.top;
    // The space between the first two boxes becomes the spacing of the whole column.
    m_nGap = std::max(0, static_cast<int>(rcEdit2.top - m_rcEdit.bottom));
    m_nLabelHeight = m_rcLabel.Height();
    CRect rcClient;
    m_rows[0].pEdit->GetClientRect(&rcClient);
    m_nEditClientHeight = rcClient.Height();
    // What the window height has beyond the client area; LayoutItems adds it back when it works
    // out a box height from text lines.
    m_nEditBorder = std::max(0, static_cast<int>(m_rcEdit.Height() - m_nEditClientHeight));
    {
        CClientDC dc(this);
        CFont* pOld = GetFont() != nullptr ? dc.SelectObject(GetFont()) : nullptr;
        m_nLineHeight = dc.GetTextExtent(" ", 1).cy + 1;
        if (pOld != nullptr)
            dc.SelectObject(pOld);
    }
    m_dwLabelStyle = m_rows[0].pLabel->GetStyle();
    m_dwLabelExStyle = m_rows[0].pLabel->GetExStyle();
    // The several-line flags are removed so that ShapeEdit can add them per row.
    m_dwEditStyle = m_rows[0].pEdit->GetStyle() & ~kMultiLine;
    m_dwEditExStyle = m_rows[0].pEdit->GetExStyle();

    // Six more rows, after the template's in the tab order.
    CWnd* pAfter = m_rows[1].pEdit.get();
    for (int i = 2; i < kDataInfoItemCount; ++i)
    {
        Row& row = m_rows[i];
        row.pLabel = std::make_unique<CStatic>();
        row.pLabel->CreateEx(m_dwLabelExStyle, "Static", "", m_dwLabelStyle, m_rcLabel, this,
                             IDC_DATA_INFO_LABEL1 + 2 * static_cast<UINT>(i));
        row.pLabel->SetFont(GetFont());
        // Each label is placed directly before its box in the window order. The digit after & in
        // the label moves the focus to the next control that takes it, so this order makes the key
        // reach the right box.
        row.pLabel->SetWindowPos(pAfter, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        row.pEdit = std::make_unique<CEdit>();
        row.pEdit->CreateEx(m_dwEditExStyle, "Edit", "", m_dwEditStyle, m_rcEdit, this,
                            IDC_DATA_INFO_EDIT1 + 2 * static_cast<UINT>(i));
        row.pEdit->SetFont(GetFont());
        row.pEdit->SetWindowPos(row.pLabel.get(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        pAfter = row.pEdit.get();
    }

    // The rows must all exist before LayoutItems runs, since it goes through the whole array,
    // hidden items included.
    m_items.Read(m_note);
    LayoutItems();
    m_ime.Open(this);
    return TRUE;
}

void CDataInfoDialog::OnDestroy()
{
    // The context is fetched through the dialog's window, so this comes before the base class
    // handles the destruction.
    m_ime.Restore(this);
    CDialog::OnDestroy();
}

// Makes the row's box fit for one line (nLines 0) or several. A box of the right sort is kept and
// only resized by the caller; otherwise it is replaced by a new one with the same id, place and
// focus. The text is not carried over: LayoutItems sets it from m_items afterwards.
void CDataInfoDialog::ShapeEdit(int i, int nLines)
{
    Row& row = m_rows[i];
    const bool bMulti = nLines > 0;
    const bool bWasMulti = (row.pEdit->GetStyle() & ES_MULTILINE) != 0;
    row.nLines = nLines;
    if (bMulti == bWasMulti)
        return;
    // A box takes or drops its several lines only when it is made.
    const UINT nID = static_cast<UINT>(row.pEdit->GetDlgCtrlID());
    // Focus and place have to be read while the old window still exists.
    const bool bFocused = GetFocus() == row.pEdit.get();
    CRect rc = ChildRect(this, row.pEdit.get());
    row.pEdit->DestroyWindow();
    row.pEdit = std::make_unique<CEdit>();
    const DWORD dwStyle = bMulti ? (m_dwEditStyle & ~ES_AUTOHSCROLL) | kMultiLine : m_dwEditStyle;
    row.pEdit->CreateEx(m_dwEditExStyle, "Edit", "", dwStyle, rc, this, nID);
    row.pEdit->SetFont(GetFont());
    // A new child does not take its predecessor's place in the window order, so it is put behind
    // its label again.
    row.pEdit->SetWindowPos(row.pLabel.get(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (bFocused)
        row.pEdit->SetFocus();
}

// Stacks the shown rows from the top without gaps for hidden ones, then fits the window height. It
// overwrites the boxes with m_items.texts, so typed text must have been saved by TakeTexts before.
void CDataInfoDialog::LayoutItems()
{
    int nTop = m_nFirstTop;
    int nSum = 0;
    int nShown = 0;
    for (int i = 0; i < kDataInfoItemCount; ++i)
    {
        Row& row = m_rows[i];
        if (!m_items.shown[i])
        {
            row.pLabel->ShowWindow(SW_HIDE);
            row.pEdit->ShowWindow(SW_HIDE);
            continue;
        }
        // Counts shown rows only: if just items 0 and 3 show, their labels get the keys 1 and 2.
        ++nShown;
        CString strLabel;
        strLabel.Format("%s(&%d):", m_items.names[i].GetString(), nShown);
        row.pLabel->SetWindowText(strLabel);
        row.pLabel->MoveWindow(m_rcLabel.left, nTop + 2, m_rcLabel.Width(), m_nLabelHeight);

        const int nLines = std::clamp(m_items.lines[i], 0, kDataInfoMaxLines - 1);
        ShapeEdit(i, nLines);
        // A stored count of 2 means three text lines: with a scroll bar of 17, lines of 14 and a
        // border of 4 the box is 17 + 3 * 14 + 4 = 63 high. A count of 0 keeps the template's
        // height.
        const int nHeight = nLines == 0 ? m_rcEdit.Height()
                                        : GetSystemMetrics(SM_CYHSCROLL) + (nLines + 1) * m_nLineHeight + m_nEditBorder;
        row.pEdit->MoveWindow(m_rcEdit.left, nTop, m_rcEdit.Width(), nHeight);
        row.pEdit->SetWindowText(m_items.texts[i]);
        row.pLabel->ShowWindow(SW_SHOW);
        row.pEdit->ShowWindow(SW_SHOW);
        nTop += nHeight + m_nGap;
        nSum += nHeight + m_nGap;
    }

    // The buttons stay inside however few rows show.
    int nButtonsBottom = 0;
    for (int nID : {IDOK, IDCANCEL, static_cast<int>(IDC_DATA_INFO_BUTTON)})
        if (CWnd* pButton = GetDlgItem(nID))
            nButtonsBottom = std::max(nButtonsBottom, static_cast<int>(ChildRect(this, pButton).bottom));
    const int nFrame = GetSystemMetrics(SM_CYDLGFRAME);
    const int nCaption = GetSystemMetrics(SM_CYCAPTION);
    // The larger need wins, rows or buttons. With a caption of 20, frame 3, first top 10, rows
    // summing to 60 and buttons ending at 90, the rows ask for 20 + 26 + 60 = 106 and the buttons
    // for 20 + 6 + 90 + 10 = 126, so the height is 126.
    const int nHeight =
        std::max(nCaption + 2 * (nFrame + m_nFirstTop) + nSum, nCaption + 2 * nFrame + nButtonsBottom + m_nFirstTop);
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    SetWindowPos(nullptr, 0, 0, rcWindow.Width(), nHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Hidden items are passed over and keep the text they had, so it is there again when they are
// shown later.
void CDataInfoDialog::TakeTexts()
{
    for (int i = 0; i < kDataInfoItemCount; ++i)
        if (m_items.shown[i])
            m_rows[i].pEdit->GetWindowText(m_items.texts[i]);
}

void CDataInfoDialog::OnCustomize()
{
    // Saves the typing first, because LayoutItems fills the boxes from m_items and may replace
    // them. On Cancel the boxes are left alone.
    TakeTexts();
    CDataInfoCustomizeDialog dlg(m_items.shown, m_items.names, m_items.lines, this);
    if (dlg.DoModal() == IDOK)
        LayoutItems();
}

void CDataInfoDialog::OnOK()
{
    TakeTexts();
    m_items.Write(m_note);
    // A note that belongs to a larger structure changes its extent too, so the bounds are
    // invalidated from the root; without a root the note itself is enough. This comes before
    // FitToContent.
    if (COlvoObject* pRoot = m_note.GetRoot())
        pRoot->InvalidateBounds();
    else
        m_note.InvalidateBounds();
    m_note.FitToContent();
    CDialog::OnOK();
}

// ---------------------------------------------------------------------------
// CDataInfoCustomizeDialog

BEGIN_COMMAND_MAP(CDataInfoCustomizeDialog, CDialog)
ON_BN_CLICKED(IDC_DATA_INFO_BUTTON, &CDataInfoCustomizeDialog::OnStandard),
    END_COMMAND_MAP()

        CDataInfoCustomizeDialog::CDataInfoCustomizeDialog(char* pShown, CString* pNames, int* pLines, CWnd* pParent)
    : CDialog(IDD_DATA_INFO_CUSTOMIZE, pParent), m_pShown(pShown), m_pNames(pNames), m_pLines(pLines)
{
}

BOOL CDataInfoCustomizeDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (int i = 0; i < kDataInfoItemCount; ++i)
    {
        const auto u = static_cast<UINT>(i);
        SetDlgItemText(static_cast<int>(IDC_DATA_INFO_NAME1 + 2 * u), m_pNames[i]);
        CheckDlgButton(static_cast<int>(IDC_DATA_INFO_SHOWN1 + 2 * u), m_pShown[i] ? BST_CHECKED : BST_UNCHECKED);
        SetSpinRange(this, IDC_DATA_INFO_SPIN1 + u);
        // Displays the stored count plus one: 0 appears as 1, a single line. Clamping first keeps
        // the displayed number from 1 to kDataInfoMaxLines.
        SetDlgItemInt(static_cast<int>(IDC_DATA_INFO_LINES1 + u),
                      static_cast<UINT>(std::clamp(m_pLines[i], 0, kDataInfoMaxLines - 1) + 1));
    }
    m_ime.Open(this);
    return TRUE;
}

void CDataInfoCustomizeDialog::OnDestroy()
{
    m_ime.Restore(this);
    CDialog::OnDestroy();
}

BOOL CDataInfoCustomizeDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (StepSpinByOne(this, lParam, pResult))
        return TRUE;
    return CDialog::OnNotify(wParam, lParam, pResult);
}

// Changes the controls only, so Cancel still discards it. Items beyond the standard names are
// emptied and unchecked; the line counts stay as entered.
void CDataInfoCustomizeDialog::OnStandard()
{
    const std::vector<CString> names = LoadStringList(IDS_DATA_INFO_LABELS);
    for (int i = 0; i < kDataInfoItemCount; ++i)
    {
        const auto u = static_cast<UINT>(i);
        const bool bStandard = static_cast<size_t>(i) < names.size();
        SetDlgItemText(static_cast<int>(IDC_DATA_INFO_NAME1 + 2 * u), bStandard ? names[static_cast<size_t>(i)] : "");
        CheckDlgButton(static_cast<int>(IDC_DATA_INFO_SHOWN1 + 2 * u), bStandard ? BST_CHECKED : BST_UNCHECKED);
    }
}

void CDataInfoCustomizeDialog::OnOK()
{
    // All counts are checked into a local array before anything is stored. If the third one is
    // wrong, the caller's arrays are still unchanged, the dialog stays open and the focus goes to
    // that box.
    int lines[kDataInfoItemCount] = {};
    for (int i = 0; i < kDataInfoItemCount; ++i)
    {
        const int nID = static_cast<int>(IDC_DATA_INFO_LINES1) + i;
        CString text;
        GetDlgItemText(nID, text);
        if (!ParseDataInfoLines(text, lines[i]))
        {
            LinesRangeMessage();
            if (CWnd* pBox = GetDlgItem(nID))
                pBox->SetFocus();
            return;
        }
    }
    for (int i = 0; i < kDataInfoItemCount; ++i)
    {
        const auto u = static_cast<UINT>(i);
        GetDlgItemText(static_cast<int>(IDC_DATA_INFO_NAME1 + 2 * u), m_pNames[i]);
        m_pShown[i] = IsDlgButtonChecked(static_cast<int>(IDC_DATA_INFO_SHOWN1 + 2 * u)) == BST_CHECKED ? 1 : 0;
        // Back to the stored form, the reverse of OnInitDialog: a displayed 3 is kept as 2.
        m_pLines[i] = lines[i] - 1;
    }
    CDialog::OnOK();
}

// ---------------------------------------------------------------------------
// CDataInfoItemDialog

CDataInfoItemDialog::CDataInfoItemDialog(CWnd* pParent) : CDialog(IDD_DATA_INFO_ITEM, pParent) {}

BOOL CDataInfoItemDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetSpinRange(this, IDC_DATA_ITEM_SPIN);
    SetDlgItemText(IDC_DATA_ITEM_NAME, m_strName);
    if (auto* pKinds = static_cast<CComboBox*>(GetDlgItem(IDC_DATA_ITEM_KIND)))
    {
        for (const CString& kind : LoadStringList(IDS_DATA_INFO_KINDS))
            pKinds->AddString(kind);
        pKinds->SetCurSel(m_nKind);
    }
    SetDlgItemText(IDC_DATA_ITEM_LINES, m_strLines);
    return TRUE;
}

BOOL CDataInfoItemDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (StepSpinByOne(this, lParam, pResult))
        return TRUE;
    return CDialog::OnNotify(wParam, lParam, pResult);
}

// The members change only after the line count has passed, so a refused OK leaves them as the
// caller set them.
void CDataInfoItemDialog::OnOK()
{
    CString strLines;
    GetDlgItemText(IDC_DATA_ITEM_LINES, strLines);
    int nLines = 0;
    if (!ParseDataInfoLines(strLines, nLines))
    {
        LinesRangeMessage();
        if (CWnd* pBox = GetDlgItem(IDC_DATA_ITEM_LINES))
            pBox->SetFocus();
        return;
    }
    GetDlgItemText(IDC_DATA_ITEM_NAME, m_strName);
    // GetCurSel gives -1 when nothing is selected, which becomes kind 0.
    if (auto* pKinds = static_cast<CComboBox*>(GetDlgItem(IDC_DATA_ITEM_KIND)))
        m_nKind = std::max(0, pKinds->GetCurSel());
    // Keeps the entered text without its outer blanks, not the parsed number; the preferences page
    // parses it again when it stores the row.
    m_strLines = strLines;
    m_strLines.Trim();
    CDialog::OnOK();
}
