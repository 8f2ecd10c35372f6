// CPartsList: one category of the parts palette, an icon-view list whose
// items carry as their data an index into the list's paths and kinds.
#pragma once

#include "framework/core/String.h"
#include "framework/win/ListCtrl.h"

#include <vector>

class CPartsList : public CListCtrl
{
    DECLARE_DYNAMIC(CPartsList)
public:
    // Kinds of an item: a user-defined part, a system-defined one.
    static constexpr int kUserPart = 0;
    static constexpr int kSystemPart = 1;
    // The category number of Other.
    static constexpr long kOtherNumber = -1;

    CPartsList(LPCSTR lpszName, long nNumber) : m_strName(lpszName), m_nNumber(nNumber) {}

    const CString& GetName() const { return m_strName; }
    long GetNumber() const { return m_nNumber; }

    // Appends a path and its kind to the arrays; answers their index.
    int AddEntry(LPCSTR lpszPath, int nKind);
    int GetEntryCount() const { return static_cast<int>(m_paths.size()); }
    const CString& GetEntryPath(int nEntry) const { return m_paths[static_cast<size_t>(nEntry)]; }
    int GetEntryKind(int nEntry) const { return m_kinds[static_cast<size_t>(nEntry)]; }
    void SetEntryKind(int nEntry, int nKind) { m_kinds[static_cast<size_t>(nEntry)] = static_cast<short>(nKind); }

    // The path and kind of list item nItem.
    const CString& GetItemPath(int nItem) const { return GetEntryPath(static_cast<int>(GetItemData(nItem))); }
    int GetItemKind(int nItem) const { return GetEntryKind(static_cast<int>(GetItemData(nItem))); }
    // The item whose entry is nEntry, -1 when none shows it.
    int FindEntryItem(int nEntry) const;
    // The first item whose path equals the path exactly, -1 when none.
    int FindPathItem(LPCSTR lpszPath) const;
    // Re-arranges the icons without changing their order.
    void Rearrange();

private:
    CString m_strName;
    long m_nNumber;
    std::vector<CString> m_paths;
    std::vector<short> m_kinds;
};
