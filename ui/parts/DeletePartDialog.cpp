/*
 * Asks what to do with a part, naming it in the text and offering two radio buttons, and leaves
 * the answer in m_nChoice after IDOK. The icon made in OnInitDialog belongs to the dialog until
 * its destructor.
 */
#include "ui/parts/DeletePartDialog.h"

#include "framework/win/Static.h"
#include "resources/Program/PartsDialogs.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>

CDeletePartDialog::CDeletePartDialog(const char* pszPartName, CWnd* pParent)
    : CDialog(IDD_DELETE_PART, pParent), m_strPartName(pszPartName)
{
}

CDeletePartDialog::~CDeletePartDialog()
{
    if (m_hIcon != nullptr)
        DestroyIcon(m_hIcon);
}

BOOL CDeletePartDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The system's question icon, as the desktop's style draws it.
    m_hIcon = CreateIconFromImage(
        QApplication::style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32).toImage());
    static_cast<CStatic*>(GetDlgItem(IDC_PARTS_ICON))->SetIcon(m_hIcon);
    CString strFormat;
    // The control's own text from the template serves as the format, so it has to hold a
    // placeholder that takes a string.
    GetDlgItemText(IDC_PARTS_NAME, strFormat);
    CString text;
    text.Format(strFormat, m_strPartName.GetString());
    SetDlgItemText(IDC_PARTS_NAME, text);
    // Removing from the palette is the preset. The radio ids must run without a gap, as the call
    // clears the whole range.
    CheckRadioButton(IDC_PARTS_REMOVE_FROM_PALETTE, IDC_PARTS_DELETE_FILE, IDC_PARTS_REMOVE_FROM_PALETTE);
    return TRUE;
}

void CDeletePartDialog::OnOK()
{
    m_nChoice = GetCheckedRadioButton(IDC_PARTS_REMOVE_FROM_PALETTE, IDC_PARTS_DELETE_FILE) == IDC_PARTS_DELETE_FILE
                    ? DeleteFile
                    : RemoveFromPalette;
    CDialog::OnOK();
}
