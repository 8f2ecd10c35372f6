/*
 * Copies author and place from the program settings on construction, exchanges them with the two
 * edits, and writes them back only on OK.
 */
#include "ui/dialogs/UserInfoDialog.h"

#include "framework/win/DataExchange.h"
#include "model/settings/ProgramSettings.h"
#include "resources/Program/ProgramDialogs.h"

CUserInfoDialog::CUserInfoDialog(CWnd* pParent) : CDialog(IDD_USER_INFO, pParent)
{
    const ProgramSettings& settings = GetProgramSettings();
    m_strAuthor = settings.Author;
    m_strPlace = settings.Place;
}

void CUserInfoDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_USER_INFO_AUTHOR, m_strAuthor);
    DDX_Text(pDX, IDC_USER_INFO_PLACE, m_strPlace);
}

void CUserInfoDialog::OnOK()
{
    // Fills the members through DoDataExchange; on failure the dialog stays open and the settings
    // are unchanged.
    if (!UpdateData(TRUE))
        return;
    ProgramSettings& settings = GetProgramSettings();
    settings.Author = m_strAuthor;
    settings.Place = m_strPlace;
    EndDialog(IDOK);
}
