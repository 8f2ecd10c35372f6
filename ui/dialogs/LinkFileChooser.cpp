/*
 * Wraps an open dialog that tests the chosen path when the user confirms it and stays open until a
 * document passes or the user cancels. The wrapper owns the dialog together with the title the
 * dialog refers to, so the title has to outlive it.
 */
#include "ui/dialogs/LinkFileChooser.h"

#include "foundation/files/FileTypes.h"
#include "framework/win/FileDialog.h"
#include "resources/ProgramStrings/ProgramStrings.h"

namespace
{

constexpr UINT kTitle = 40284;
constexpr UINT kOlderFilter = 40285;
constexpr UINT kDocumentFilter = 40055;

} // namespace

class CLinkFileChooser::CChooserDialog : public CFileDialog
{
public:
    CChooserDialog(LPCSTR lpszFileName, LPCSTR lpszFilter, CWnd* pParent, const CString& strTitle)
        : CFileDialog(TRUE, nullptr, lpszFileName, OFN_HIDEREADONLY, lpszFilter, pParent), m_strTitle(strTitle)
    {
    }

protected:
    BOOL OnFileNameOK() override
    {
        const CString strPath = GetPathName();
        // Returning FALSE lets the dialog close. The first test is silent, so that the beep comes
        // before the message shown by the second call.
        if (CanOpenDocumentFile(strPath))
            return FALSE;
        MessageBeep(MB_ICONWARNING);
        CanOpenDocumentFile(strPath, m_strTitle, m_strTitle);
        return TRUE;
    }

private:
    // Refers to the chooser's m_strTitle, which is declared before m_pDialog and is therefore made
    // earlier and destroyed later.
    const CString& m_strTitle;
};

CString CLinkFileChooser::MakeFilter()
{
    // The older products' filter alone hides the program's own documents,
    // which the chooser accepts all the same.
    return LoadProgramString(kDocumentFilter) + LoadProgramString(kOlderFilter);
}

CLinkFileChooser::CLinkFileChooser(LPCSTR lpszFileName, CWnd* pParent)
    : m_strTitle(LoadProgramString(kTitle)), m_strFilter(MakeFilter()),
      m_pDialog(std::make_unique<CChooserDialog>(lpszFileName, m_strFilter, pParent, m_strTitle))
{
    m_pDialog->m_ofn.lpstrTitle = m_strTitle;
}

CLinkFileChooser::~CLinkFileChooser() = default;

CFileDialog& CLinkFileChooser::GetDialog() const
{
    return *m_pDialog;
}

INT_PTR CLinkFileChooser::DoModal()
{
    return m_pDialog->DoModal();
}

CString CLinkFileChooser::GetPathName() const
{
    return m_pDialog->GetPathName();
}
