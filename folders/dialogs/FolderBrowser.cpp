/*
 * Shows the system folder browser and remembers the folder picked. Browse passes this object as
 * lParam; the callback gets it back as lpData once the window is ready, and preselects what
 * StartFolder finds. m_strFolder is both the starting point and the result, and changes only when
 * a real path comes back.
 */
#include "folders/dialogs/FolderBrowser.h"

#include "foundation/files/Paths.h"
#include "framework/win/FolderDialog.h"
#include "framework/win/Wnd.h"
#include "resources/ProgramStrings/ProgramStrings.h"

namespace
{

constexpr UINT IDS_BROWSE_PROMPT = 40288;
constexpr UINT IDS_BROWSE_TITLE = 40076;
// A path holds fewer folders than this; a longer walk up is not followed.
constexpr int kMaxDepth = 256;

} // namespace

CFolderBrowser::CFolderBrowser(CWnd* pOwner) : m_pOwner(pOwner) {}

CFolderBrowser::~CFolderBrowser() = default;

// Cuts one component at a time: if only /a exists, /a/b/c becomes /a/b and then /a. The root is
// returned without a check, and a name with no separator that is no directory gives an empty
// string.
CString CFolderBrowser::StartFolder() const
{
    CString strFolder = m_strFolder;
    for (int i = 0; i < kMaxDepth && !strFolder.IsEmpty(); ++i)
    {
        if (IsDirectoryPath(strFolder))
            return strFolder;
        const char* pszLast = FindLastSeparator(strFolder);
        if (pszLast == nullptr)
            break;
        const int nAt = static_cast<int>(pszLast - strFolder.GetString());
        strFolder = nAt == 0 ? CString("/") : strFolder.Left(nAt);
        if (strFolder == "/")
            return strFolder;
    }
    return CString();
}

int CFolderBrowser::BrowseCallback(CWnd* hwnd, UINT uMsg, LPARAM, LPARAM lpData)
{
    if (uMsg != BFFM_INITIALIZED || hwnd == nullptr)
        return 0;
    const auto* pThis = reinterpret_cast<const CFolderBrowser*>(lpData);
    hwnd->SetWindowText(LoadProgramString(IDS_BROWSE_TITLE));
    const CString strStart = pThis->StartFolder();
    // TRUE says that lParam is a path string and not an item list.
    if (!strStart.IsEmpty())
        hwnd->SendMessage(BFFM_SETSELECTION, TRUE, reinterpret_cast<LPARAM>(strStart.GetString()));
    return 0;
}

BOOL CFolderBrowser::Browse(LPCSTR lpszPrompt)
{
    const CString strPrompt = lpszPrompt != nullptr ? CString(lpszPrompt) : LoadProgramString(IDS_BROWSE_PROMPT);
    BROWSEINFO bi{};
    bi.hwndOwner = m_pOwner;
    bi.lpszTitle = strPrompt;
    bi.ulFlags = BIF_RETURNONLYFSDIRS;
    bi.lpfn = &CFolderBrowser::BrowseCallback;
    bi.lParam = reinterpret_cast<LPARAM>(this);
    LPITEMIDLIST pidl = SHBrowseForFolder(&bi);
    if (pidl == nullptr)
        return FALSE;
    char szPath[MAX_PATH] = {};
    const BOOL bPath = SHGetPathFromIDList(pidl, szPath);
    // Freed before the result is tested, so both outcomes release it.
    ILFree(pidl);
    if (!bPath)
        return FALSE;
    m_strFolder = szPath;
    return TRUE;
}
