/*
 * Rebuilds the tail of a Window menu from a snapshot of the MDI child windows.
 * CollectWindowListEntries takes the snapshot and FillWindowList turns it into items, so the
 * filling works on plain entries and needs no frame.
 */
#include "ui/bars/MenuBarWindowList.h"

#include "framework/win/MDIFrameWnd.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <vector>

void FillWindowList(HMENU hWindowMenu, std::span<const CWindowListEntry> children)
{
    const int nCount = ::GetMenuItemCount(hWindowMenu);
    if (nCount < 0)
        return;
    int nLastSeparator = -1;
    for (int i = 0; i < nCount; ++i)
    {
        if (IsMenuSeparatorState(::GetMenuState(hWindowMenu, static_cast<UINT>(i), MF_BYPOSITION)))
            nLastSeparator = i;
    }
    // Deleting backwards keeps the positions still to be visited valid. Without a separator
    // nLastSeparator stays -1 and the whole menu is emptied.
    for (int i = nCount - 1; i > nLastSeparator; --i)
        ::DeleteMenu(hWindowMenu, static_cast<UINT>(i), MF_BYPOSITION);

    std::vector<const CWindowListEntry*> shown;
    for (const CWindowListEntry& child : children)
    {
        if (child.bVisible)
            shown.push_back(&child);
    }
    // Ordered by the ids' eight-digit hexadecimal texts.
    const auto key = [](const CWindowListEntry* p) {
        CString text;
        text.Format("%08X", p->nID);
        return text;
    };
    // Eight fixed digits make text order agree with numeric order, 0000000A before 00000010; equal
    // ids keep the order they came in.
    std::stable_sort(shown.begin(), shown.end(),
                     [&key](const CWindowListEntry* a, const CWindowListEntry* b) { return key(a) < key(b); });
    int nNumber = 1;
    for (const CWindowListEntry* p : shown)
    {
        CString text;
        text.Format("&%d %s", nNumber++, p->strTitle.GetString());
        ::AppendMenu(hWindowMenu, MF_STRING | (p->bActive ? MF_CHECKED : MF_UNCHECKED), p->nID, text);
    }
}

std::vector<CWindowListEntry> CollectWindowListEntries(CMDIFrameWnd* pFrame)
{
    std::vector<CWindowListEntry> entries;
    QMdiArea* pArea = pFrame != nullptr ? pFrame->GetMdiArea() : nullptr;
    // An empty result is usable: FillWindowList then only removes the old items.
    if (pArea == nullptr)
        return entries;
    CMDIChildWnd* pActive = pFrame->MDIGetActive();
    for (QMdiSubWindow* pSub : pArea->subWindowList(QMdiArea::CreationOrder))
    {
        CWnd* pWnd = CWnd::FromWidget(pSub);
        if (pWnd == nullptr)
            continue;
        CString title;
        pWnd->GetWindowText(title);
        entries.push_back(
            {static_cast<UINT>(pWnd->GetDlgCtrlID()), title, pWnd->IsWindowVisible() != FALSE, pWnd == pActive});
    }
    return entries;
}
