/*
 * Sets up a three-page wizard whose pages work on the shared m_fields, which WriteShortcut
 * afterwards turns into a .lnk file under a free name.
 */
#include "manager/properties/CreateShortcut.h"

#include "foundation/files/Paths.h"
#include "foundation/files/Shortcut.h"

#include <cerrno>

namespace
{

constexpr UINT IDS_CREATE_SHORTCUT = 40287;
constexpr int kMaxNumber = 9999;

} // namespace

IMPLEMENT_DYNAMIC(CCreateShortcut, CPropertySheet)

CCreateShortcut::CCreateShortcut(CWnd* pParentWnd)
    : CPropertySheet(IDS_CREATE_SHORTCUT, pParentWnd), m_pageSelectFile(*this), m_pageEntryName(*this),
      m_pageSelectIcon(*this)
{
    AddPage(&m_pageSelectFile);
    AddPage(&m_pageEntryName);
    AddPage(&m_pageSelectIcon);
    SetWizardMode();
}

CCreateShortcut::~CCreateShortcut()
{
    // The pages go before the sheet that holds them.
    if (GetSafeHwnd() != nullptr)
        DestroyWindow();
}

CString CCreateShortcut::WriteShortcut(const char* pszFolder) const
{
    const CString& strName = m_fields.strName;
    // The name is joined to the folder below, so separators and the dot names are refused before
    // any path is built.
    if (strName.IsEmpty() || strName == "." || strName == ".." || FindLastSeparator(strName) != nullptr ||
        !IsValidFileName(strName))
    {
        errno = EINVAL;
        return CString();
    }
    CString strPath = JoinPath(pszFolder, strName + ".lnk");
    // If Report.lnk exists, n = 2 gives Report(2).lnk, which is tested next, and so on. Should
    // Report(9999).lnk be taken too, n is 10000 and the search ends with EEXIST.
    for (int n = 2; FileExists(strPath); ++n)
    {
        if (n > kMaxNumber)
        {
            errno = EEXIST;
            return CString();
        }
        CString strNumbered;
        strNumbered.Format("%s(%d).lnk", strName.GetString(), n);
        strPath = JoinPath(pszFolder, strNumbered);
    }
    ShortcutInfo info;
    info.m_strTargetPath = m_fields.strTarget;
    info.m_strIconFile = m_fields.strIconFile;
    info.m_nIconIndex = m_fields.nIconIndex;
    // On failure errno is left as CreateShortcut set it.
    return CreateShortcut(strPath, info) ? strPath : CString();
}
