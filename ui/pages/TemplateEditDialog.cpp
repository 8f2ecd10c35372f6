/*
 * Wraps the controls of a dialog template in a larger window at run time: what the template made
 * is pushed down by one row, a label and an edit fill the gap, and OK and Cancel go to the right
 * of the old client area. OnInitDialog does all of this, and FillList needs the window it sets up.
 * The name goes from m_strName into the edit at the start and back in OnOK, while OnNameChanged
 * keeps OK in step with the edit.
 */
#include "ui/pages/TemplateEditDialog.h"

#include "framework/core/CodePage.h"
#include "framework/win/ComboBox.h"
#include "framework/win/PaintDc.h"
#include "resources/Program/ProgramDialogs.h"

#include <cstdlib>

namespace
{

constexpr int kGap = 8;
constexpr int kClientEdge = 2;
constexpr UINT kNameLabel = 40498;
constexpr UINT kCancelText = 40248;

} // namespace

CTemplateEditDialog::CTemplateEditDialog(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {}

CTemplateEditDialog::~CTemplateEditDialog() = default;

BEGIN_COMMAND_MAP(CTemplateEditDialog, CDialog)
ON_EN_CHANGE(IDC_TEMPLATE_NAME, &CTemplateEditDialog::OnNameChanged), END_COMMAND_MAP()

                                                                          BOOL CTemplateEditDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    CString strLabel;
    strLabel.LoadString(kNameLabel);
    CSize label, letter;
    {
        // A fresh DC holds the system font, so the dialog's font is selected before measuring;
        // otherwise the row and buttons would not fit the text they show.
        CClientDC dc(this);
        CFont* pOld = GetFont() != nullptr ? dc.SelectObject(GetFont()) : nullptr;
        label = dc.GetTextExtent(strLabel);
        letter = dc.GetTextExtent("H", 1);
        if (pOld != nullptr)
            dc.SelectObject(pOld);
    }
    // An edit with a client edge is its text plus the 2-pixel edge and a
    // pixel of room on each side.
    const int nRow = label.cy + 2 * (kClientEdge + 1);
    CRect rcClient;
    GetClientRect(&rcClient);
    // The loop runs before the name row and buttons are created, so it moves the template's
    // controls alone.
    for (CWnd* pChild = GetWindow(GW_CHILD); pChild != nullptr; pChild = pChild->GetWindow(GW_HWNDNEXT))
    {
        CRect rc;
        pChild->GetWindowRect(&rc);
        ScreenToClient(&rc);
        rc.OffsetRect(0, nRow + kGap);
        pChild->MoveWindow(&rc);
    }
    const int yRow = kGap / 2;
    m_label.Create(strLabel, WS_CHILD | WS_VISIBLE | SS_LEFT,
                   CRect(kGap, yRow + (nRow - label.cy) / 2, kGap + label.cx, yRow + (nRow + label.cy) / 2), this);
    m_name.CreateEx(WS_EX_CLIENTEDGE, "Edit", "", WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | ES_AUTOHSCROLL,
                    CRect(kGap * 2 + label.cx, yRow, rcClient.right - kGap, yRow + nRow), this, IDC_TEMPLATE_NAME);

    // This is 50 by 14 dialog units, a unit being a quarter of a character's width and an eighth
    // of its height. An H of 8 by 16 pixels gives 100 by 28.
    m_buttonSize = CSize(std::abs(letter.cx) * 50 / 4, std::abs(letter.cy) * 14 / 8);
    // The buttons start at the old right edge, outside the client area until MoveWindow widens it
    // below.
    const int x = rcClient.right;
    const int y = nRow + kGap + kGap;
    m_ok.Create("OK", WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP | WS_DISABLED | BS_DEFPUSHBUTTON,
                CRect(CPoint(x, y), m_buttonSize), this, IDOK);
    CString strCancel;
    strCancel.LoadString(kCancelText);
    m_cancel.Create(strCancel, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                    CRect(CPoint(x, y + m_buttonSize.cy + kGap), m_buttonSize), this, IDCANCEL);
    for (CWnd* pMade : {static_cast<CWnd*>(&m_label), static_cast<CWnd*>(&m_name), static_cast<CWnd*>(&m_ok),
                        static_cast<CWnd*>(&m_cancel)})
    {
        if (GetFont() != nullptr)
            pMade->SetFont(GetFont(), FALSE);
    }
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    MoveWindow(rcWindow.left, rcWindow.top, rcWindow.Width() + m_buttonSize.cx + kGap, rcWindow.Height() + nRow + kGap);
    m_name.SetWindowText(m_strName);
    GotoDlgCtrl(&m_name);
    // FALSE keeps the focus just given to the name; TRUE would let the dialog manager choose the
    // control.
    return FALSE;
}

void CTemplateEditDialog::FillList(int nID, std::span<const char* const> texts)
{
    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(nID));
    pCombo->ResetContent();
    for (const char* pszText : texts)
        pCombo->AddString(Utf8ToCp932(pszText));
}

void CTemplateEditDialog::OnNameChanged()
{
    // The edit is created before OK, so a change can be told while the button has no window yet.
    if (m_ok.GetSafeHwnd() != nullptr)
        m_ok.EnableWindow(m_name.GetWindowTextLength() > 0);
}

void CTemplateEditDialog::OnOK()
{
    m_name.GetWindowText(m_strName);
    CDialog::OnOK();
}
