/*
 * Lists folders through a helper process and hands the result out record by record. FindFile turns
 * the pattern into a full path and has the shared client fill m_records; FindNextFile then walks
 * that list with m_nIndex, so it must follow a successful FindFile. Close gives the list's memory
 * back to the client and resets the walk. CHelperFolderFinder wraps this loop and passes each
 * entry except the dot folders to a callback.
 */
#include "foundation/files/FileFindEx.h"

#include "foundation/files/Paths.h"
#include "framework/core/CodePage.h"
#include "framework/core/LastError.h"
#include "framework/os/RummoExchange.h"
#include "framework/os/SpecialFolders.h"

#include <cstring>

namespace
{

// The helper lies beside the running program, and is started by that
// absolute path only.
CRummoClient& Client()
{
    static const bool s_bSet = [] {
        const std::string strProgram = Cp932ToUtf8(GetExecutablePath().GetString());
        const size_t nSlash = strProgram.rfind('/');
        // The slash is kept in the cut, so a program at /opt/app/main gives /opt/app/Rummo.
        if (nSlash != std::string::npos)
            CRummoClient::Instance().SetHelperProgram(strProgram.substr(0, nSlash + 1) + "Rummo");
        return true;
    }();
    (void)s_bSet;
    return CRummoClient::Instance();
}

} // namespace

CFileFindEx::~CFileFindEx()
{
    Close();
}

void CFileFindEx::Close()
{
    // A large list's memory serves the next listing of the process.
    if (m_records.capacity() > 0)
        Client().KeepSpareRecords(std::move(m_records));
    // A moved-from vector may still hold elements, so it is emptied explicitly before the finder
    // is used again.
    m_records.clear();
    m_nIndex = 0;
    CFileFind::Close();
}

BOOL CFileFindEx::FindFile(const char* pszName, DWORD)
{
    Close();
    if (pszName != nullptr && std::strlen(pszName) >= static_cast<size_t>(MAX_PATH))
    {
        SetLastError(ERROR_BAD_ARGUMENTS);
        return FALSE;
    }
    const CString strPattern = pszName != nullptr ? CString(pszName) : CString("*.*");
    bool bOk = false;
    const CString strRoot = RootOfPattern(strPattern, &bOk);
    if (!bOk)
    {
        SetLastError(ERROR_INVALID_NAME);
        return FALSE;
    }
    // The helper has a current folder of its own: it is sent the full path.
    const char* pSep = FindLastSeparator(strPattern);
    const char* pszMask = pSep != nullptr ? pSep + 1 : strPattern.GetString();
    if (!Client().Request(strRoot + "/" + pszMask, m_records))
    {
        // Close may itself change the last error, so the request's error is saved and put back for
        // the caller.
        const DWORD dwError = GetLastError();
        Close();
        SetLastError(dwError);
        return FALSE;
    }
    m_strRoot = strRoot;
    // The record count doubles as the mark of an open listing: FindNextFile takes 0 as nothing to
    // read.
    m_hContext = static_cast<std::intptr_t>(m_records.size());
    return TRUE;
}

// FALSE comes together with the last record, not after it: three records give TRUE, TRUE, FALSE,
// each with valid data. Only a fourth call fails with ERROR_NO_MORE_FILES.
BOOL CFileFindEx::FindNextFile()
{
    if (m_hContext == 0 || m_nIndex >= m_records.size())
    {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    if (!m_pFoundInfo)
        m_pFoundInfo = std::make_unique<WIN32_FIND_DATAA>();
    *m_pFoundInfo = m_records[m_nIndex++];
    m_bGotLast = m_nIndex == m_records.size();
    return m_bGotLast ? FALSE : TRUE;
}

BOOL CFileFindEx::OpenHelper()
{
    return Client().Open();
}

void CFileFindEx::CloseHelper()
{
    Client().Close();
}

bool CHelperFolderFinder::FindFiles(const char* pszFolder, const char* pszPattern,
                                    const std::function<void(const FoundFile&)>& onFound)
{
    if (pszFolder == nullptr || pszFolder[0] == '\0' || pszPattern == nullptr)
        return false;
    CFileFindEx finder;
    // A folder without a match counts as a successful listing with no callbacks; other errors
    // return false.
    if (!finder.FindFile(JoinPath(pszFolder, pszPattern)))
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    BOOL bMore = TRUE;
    while (bMore)
    {
        // The record is handled even when this returns FALSE, since that is the last one; testing
        // first would lose it.
        bMore = finder.FindNextFile();
        if (finder.IsDots())
            continue;
        FoundFile found;
        found.m_strName = finder.GetFileName();
        found.m_bDirectory = finder.IsDirectory() != FALSE;
        found.m_nSize = found.m_bDirectory ? 0 : finder.GetLength();
        onFound(found);
    }
    return true;
}
