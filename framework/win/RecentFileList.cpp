#include "framework/win/RecentFileList.h"

#include "framework/core/CodePage.h"
#include "framework/os/Profile.h"
#include "framework/win/CmdUI.h"
#include "framework/win/Menu.h"

#include <algorithm>

CRecentFileList::CRecentFileList(UINT nStart, LPCSTR lpszSection, LPCSTR lpszEntryFormat, int nSize,
                                 int nMaxDisplayLength)
    : m_nStart(nStart), m_nMaxDisplayLength(nMaxDisplayLength), m_strSectionName(lpszSection),
      m_strEntryFormat(lpszEntryFormat), m_arrNames(static_cast<size_t>(std::clamp(nSize, 1, 16)))
{
}

CString CRecentFileList::GetAt(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetSize())
        return CString();
    return m_arrNames[static_cast<size_t>(nIndex)];
}

void CRecentFileList::Add(LPCSTR lpszPathName)
{
    if (lpszPathName == nullptr || *lpszPathName == '\0')
        return;
    const CString strPath(lpszPathName);
    // Paths name files with their letter case here, so only the same text
    // is the same file.
    int nFound = GetSize() - 1;
    for (int i = 0; i < GetSize(); ++i)
    {
        if (m_arrNames[static_cast<size_t>(i)] == strPath)
        {
            nFound = i;
            break;
        }
    }
    for (int i = nFound; i > 0; --i)
        m_arrNames[static_cast<size_t>(i)] = m_arrNames[static_cast<size_t>(i - 1)];
    m_arrNames[0] = strPath;
}

void CRecentFileList::Remove(int nIndex)
{
    if (nIndex < 0 || nIndex >= GetSize())
        return;
    m_arrNames.erase(m_arrNames.begin() + nIndex);
    m_arrNames.emplace_back();
}

void CRecentFileList::ReadList()
{
    int nPlace = 0;
    for (int i = 0; i < GetSize(); ++i)
    {
        CString strEntry;
        strEntry.Format(m_strEntryFormat, i + 1);
        const CString strName = GetProfileString(m_strSectionName, strEntry, "");
        if (strName.IsEmpty() || strName.GetLength() >= MAX_PATH)
            continue;
        m_arrNames[static_cast<size_t>(nPlace++)] = strName;
    }
    for (int i = nPlace; i < GetSize(); ++i)
        m_arrNames[static_cast<size_t>(i)].Empty();
}

void CRecentFileList::WriteList()
{
    CProfileWriteBatch batch;
    for (int i = 0; i < GetSize(); ++i)
    {
        CString strEntry;
        strEntry.Format(m_strEntryFormat, i + 1);
        const CString& strName = m_arrNames[static_cast<size_t>(i)];
        WriteProfileString(m_strSectionName, strEntry, strName.IsEmpty() ? nullptr : strName.GetString());
    }
}

namespace
{

// The path as the menu shows it: cut at the front to the length, keeping
// double-byte characters whole, with "..." in front of what was cut.
CString DisplayName(const CString& strPath, int nMaxLength)
{
    if (nMaxLength <= 0 || strPath.GetLength() <= nMaxLength)
        return strPath;
    const char* psz = strPath.GetString();
    const int nLength = strPath.GetLength();
    int i = 0;
    while (i < nLength && nLength - i + 3 > nMaxLength)
        i += IsLeadByte932(static_cast<BYTE>(psz[i])) && i + 1 < nLength ? 2 : 1;
    return CString("...") + (psz + i);
}

// "&" in a file name would mark a mnemonic: doubled.
CString EscapeAmpersands(const CString& strText)
{
    CString strOut;
    for (int i = 0; i < strText.GetLength(); ++i)
    {
        strOut += strText[i];
        if (strText[i] == '&')
            strOut += '&';
    }
    return strOut;
}

} // namespace

void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI)
{
    if (pCmdUI == nullptr)
        return;
    CMenu* pMenu = pCmdUI->m_pMenu;
    if (m_strOriginal.IsEmpty() && pMenu != nullptr)
        pMenu->GetMenuString(pCmdUI->m_nID, m_strOriginal, MF_BYCOMMAND);
    if (GetAt(0).IsEmpty())
    {
        // Items of entries removed since the last update go.
        if (pMenu != nullptr)
        {
            for (int i = 1; i < GetSize(); ++i)
                pMenu->DeleteMenu(pCmdUI->m_nID + static_cast<UINT>(i), MF_BYCOMMAND);
        }
        if (!m_strOriginal.IsEmpty())
            pCmdUI->SetText(m_strOriginal);
        pCmdUI->Enable(FALSE);
        return;
    }
    if (pMenu == nullptr)
        return;
    // The entries' items go; the first place keeps its position.
    for (int i = 0; i < GetSize(); ++i)
        pMenu->DeleteMenu(pCmdUI->m_nID + static_cast<UINT>(i), MF_BYCOMMAND);
    for (int i = 0; i < GetSize(); ++i)
    {
        const CString& strName = m_arrNames[static_cast<size_t>(i)];
        if (strName.IsEmpty())
            break;
        CString strText;
        // Places 1 to 9 get their digit as the mnemonic; 10 gets "1&0".
        if (i < 9)
            strText.Format("&%d ", i + 1);
        else
            strText.Format("%d&%d ", (i + 1) / 10, (i + 1) % 10);
        strText += EscapeAmpersands(DisplayName(strName, m_nMaxDisplayLength));
        pMenu->InsertMenu(pCmdUI->m_nIndex++, MF_STRING | MF_BYPOSITION, pCmdUI->m_nID++, strText);
    }
    // The update continues after the items just made.
    pCmdUI->m_nIndex--;
    pCmdUI->m_nIndexMax = static_cast<UINT>(pMenu->GetMenuItemCount());
    pCmdUI->m_bEnableChanged = TRUE;
}
