/*
 * Ties stored attachment positions to buttons and texts through one table, and runs the popup in
 * which the user picks one. Create makes the window hidden; Show sets the checks from m_nChecked
 * and drops the popup under its box. A click goes through OnCommand to Choose, which records the
 * button in m_nChecked, closes the popup and posts the page a message. Esc and a press outside go
 * straight to Close, so m_nChecked stays as it was and the page hears of no choice.
 */
#include "ui/properties/LinkPositionPicker.h"

#include "framework/win/Button.h"
#include "framework/win/ControlDefs.h"
#include "resources/Program/LinkDialogs.h"
#include "ui/controls/PopupComboBox.h"

#include <QWidget>

IMPLEMENT_DYNAMIC(CLinkPositionPicker, CDialog)

namespace
{

struct Position
{
    int nValue;
    int nButton;
    UINT nText;
};

// Values run from 0 to 10 and then jump to 15, so a value is no index and lookups scan the table.
// Position 7 gives IDC_LINK_POS_TOP_LEFT and text 40045; 11 to 14 have no row and give -1.
constexpr Position kPositions[] = {
    {0, IDC_LINK_POS_AUTO, 40038},      {1, IDC_LINK_POS_AUTO_VERT, 40039},     {2, IDC_LINK_POS_AUTO_HORZ, 40040},
    {3, IDC_LINK_POS_TOP, 40041},       {4, IDC_LINK_POS_BOTTOM, 40042},        {5, IDC_LINK_POS_LEFT, 40043},
    {6, IDC_LINK_POS_RIGHT, 40044},     {7, IDC_LINK_POS_TOP_LEFT, 40045},      {8, IDC_LINK_POS_BOTTOM_LEFT, 40046},
    {9, IDC_LINK_POS_TOP_RIGHT, 40047}, {10, IDC_LINK_POS_BOTTOM_RIGHT, 40048}, {15, IDC_LINK_POS_CENTRE, 40315},
};

const Position* FindButton(int nButton)
{
    for (const Position& p : kPositions)
        if (p.nButton == nButton)
            return &p;
    return nullptr;
}

} // namespace

CLinkPositionPicker::CLinkPositionPicker() : m_nChecked(IDC_LINK_POS_AUTO) {}

CLinkPositionPicker::~CLinkPositionPicker()
{
    if (m_hWnd != nullptr)
        DestroyWindow();
}

int CLinkPositionPicker::ButtonOfPosition(int nPosition)
{
    for (const Position& p : kPositions)
        if (p.nValue == nPosition)
            return p.nButton;
    return -1;
}

int CLinkPositionPicker::PositionOfButton(int nButton)
{
    const Position* p = FindButton(nButton);
    return p != nullptr ? p->nValue : -1;
}

UINT CLinkPositionPicker::TextOfButton(int nButton)
{
    const Position* p = FindButton(nButton);
    return p != nullptr ? p->nText : 0;
}

BOOL CLinkPositionPicker::Create(CWnd* pPage, CPopupComboBox* pBox)
{
    m_pPage = pPage;
    m_pBox = pBox;
    if (!CDialog::Create(IDD_LINK_POSITION, pPage))
        return FALSE;
    ShowWindow(SW_HIDE);
    // A popup takes the mouse and the keys while it is open and closes on
    // a press outside, which it swallows.
    QWidget* pWidget = GetWidget();
    // Changing the window flags leaves a Qt widget hidden, so the popup first appears through
    // Show.
    pWidget->setWindowFlags(Qt::Popup);
    pWidget->setAttribute(Qt::WA_NoMouseReplay);
    return TRUE;
}

bool CLinkPositionPicker::IsShown() const
{
    return m_hWnd != nullptr && IsWindowVisible();
}

void CLinkPositionPicker::Show(int nCmdShow)
{
    if (m_hWnd == nullptr)
        return;
    if (nCmdShow == SW_HIDE)
    {
        ShowWindow(SW_HIDE);
        return;
    }
    // Set anew at each opening, so a changed m_nChecked shows; with -1 no button is checked.
    for (const Position& p : kPositions)
        if (auto* pButton = static_cast<CButton*>(GetDlgItem(p.nButton)))
            pButton->SetCheck(p.nButton == m_nChecked ? BST_CHECKED : BST_UNCHECKED);
    ShowWindow(nCmdShow);
    // Placed once shown: showing a popup can move it.
    if (m_pBox != nullptr)
    {
        CRect rcBox;
        m_pBox->GetWindowRect(&rcBox);
        SetWindowPos(nullptr, rcBox.left, rcBox.bottom, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // With -1 the focus goes to the automatic button, so the keys have a target though nothing is
    // checked.
    if (CWnd* pButton = GetDlgItem(m_nChecked >= 0 ? m_nChecked : static_cast<int>(IDC_LINK_POS_AUTO)))
        pButton->SetFocus();
}

void CLinkPositionPicker::Close()
{
    Show(SW_HIDE);
    // The press ends the box's dropped state; a box that lost it already
    // (its focus went to the popup) would drop again.
    if (m_pBox != nullptr && m_pBox->IsDropped())
        m_pBox->PostMessage(WM_LBUTTONDOWN, 0, 0);
}

void CLinkPositionPicker::Choose(int nButton)
{
    m_nChecked = nButton;
    for (const Position& p : kPositions)
        if (auto* pButton = static_cast<CButton*>(GetDlgItem(p.nButton)))
            pButton->SetCheck(p.nButton == nButton ? BST_CHECKED : BST_UNCHECKED);
    Close();
    // Posted after Close, so the popup is hidden and m_nChecked is set before the page handles the
    // choice. A press that Close posts to the box is queued ahead of it.
    if (m_pPage != nullptr && m_pBox != nullptr)
        m_pPage->PostMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(m_pBox->GetDlgCtrlID()), 1),
                             reinterpret_cast<LPARAM>(m_pBox));
}

BOOL CLinkPositionPicker::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int nID = LOWORD(wParam);
    // A table button's click is used up even while the popup is hidden, but only a shown popup
    // takes it as a choice.
    if (HIWORD(wParam) == BN_CLICKED && FindButton(nID) != nullptr)
    {
        if (IsShown())
            Choose(nID);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CLinkPositionPicker::OnLButtonDown(UINT nFlags, CPoint point)
{
    CRect rc;
    GetClientRect(&rc);
    if (IsShown() && !rc.PtInRect(point))
    {
        Close();
        return;
    }
    CDialog::OnLButtonDown(nFlags, point);
}

void CLinkPositionPicker::OnOK()
{
    // Enter chooses nothing.
}

void CLinkPositionPicker::OnCancel()
{
    Close();
}
