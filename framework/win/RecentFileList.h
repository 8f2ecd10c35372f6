// CRecentFileList: the recently used files of the File menu, newest first,
// kept in the profile as "<section>/<entry format>" with 1, 2, ... The menu
// shows them in place of the item whose id is the list's first command,
// "&1 <path>" and so on; with none, that item stays as it was, grayed.
#pragma once

#include "framework/core/String.h"
#include "framework/core/Types.h"

#include <vector>

class CCmdUI;

class CRecentFileList
{
public:
    // nStart: the command of the first entry (the others follow);
    // nMaxDisplayLength 0 shows full paths.
    CRecentFileList(UINT nStart, LPCSTR lpszSection, LPCSTR lpszEntryFormat, int nSize, int nMaxDisplayLength = 0);
    virtual ~CRecentFileList() = default;

    int GetSize() const { return static_cast<int>(m_arrNames.size()); }
    // Entry n ("" for an unused place or an index outside the list).
    CString GetAt(int nIndex) const;
    CString operator[](int nIndex) const { return GetAt(nIndex); }

    // Puts the path first; the same path further down moves up, and the
    // oldest falls off a full list.
    virtual void Add(LPCSTR lpszPathName);
    virtual void Remove(int nIndex);
    // From the profile: names longer than a path may be, and empty ones,
    // are left out.
    virtual void ReadList();
    // Writes every place; an unused one deletes its key.
    virtual void WriteList();
    // Fills the menu of the update's first-entry item.
    virtual void UpdateMenu(CCmdUI* pCmdUI);

    UINT m_nStart;
    int m_nMaxDisplayLength;
    CString m_strSectionName;
    CString m_strEntryFormat;
    CString m_strOriginal; // the first item's text before the list replaced it

protected:
    std::vector<CString> m_arrNames;
};
