/*
 * Keeps paths and kinds in two parallel arrays beside the list control, joined to its items
 * through the item data.
 */
#include "ui/parts/PartsList.h"

IMPLEMENT_DYNAMIC(CPartsList, CListCtrl)

namespace
{

int CompareEqual(LPARAM, LPARAM, LPARAM)
{
    return 0;
}

} // namespace

int CPartsList::AddEntry(LPCSTR lpszPath, int nKind)
{
    // Entries are appended and not removed, so an index stays valid when items are inserted, moved
    // or deleted.
    m_paths.emplace_back(lpszPath);
    m_kinds.push_back(static_cast<short>(nKind));
    return static_cast<int>(m_paths.size()) - 1;
}

int CPartsList::FindEntryItem(int nEntry) const
{
    LVFINDINFO find{};
    find.flags = LVFI_PARAM;
    find.lParam = nEntry;
    return FindItem(&find);
}

int CPartsList::FindPathItem(LPCSTR lpszPath) const
{
    const int nCount = GetItemCount();
    for (int i = 0; i < nCount; ++i)
        if (GetItemPath(i) == lpszPath)
            return i;
    return -1;
}

void CPartsList::Rearrange()
{
    SortItems(CompareEqual, 0);
    Arrange(LVA_DEFAULT);
}
