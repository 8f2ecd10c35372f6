/*
 * Wraps window messages and queries for check boxes, list columns, window positions, window
 * classes and toggle keys in functions that share no state.
 */
#include "foundation/window/WindowUtil.h"

#include "foundation/text/StringTokenizer.h"
#include "framework/win/Keys.h"

#include <cstdlib>

void SetButtonCheck(CWnd* pButton, int nState)
{
    if (pButton == nullptr || pButton->m_hWnd == nullptr)
        return;
    // The style is not set back, so the box keeps three states after later calls.
    if (nState == BST_INDETERMINATE)
        pButton->SendMessage(BM_SETSTYLE, BS_AUTO3STATE, TRUE);
    pButton->SendMessage(BM_SETCHECK, static_cast<WPARAM>(nState), 0);
}

void SetListColumnsFromString(CWnd* pListView, UINT nStringID)
{
    if (pListView == nullptr || pListView->m_hWnd == nullptr)
        return;
    // Deleting column 0 moves the others down; the loop ends when the message fails because no
    // column is left.
    while (pListView->SendMessage(LVM_DELETECOLUMN, 0, 0))
    {
    }
    CStringTokenizer tokens(nStringID, "\n");
    // Pairs of title and width; a lone title at the end has no column.
    const int nColumns = tokens.GetCount() / 2;
    // "Name\n120\nSize\n-60" has four tokens and gives two columns: Name, 120 wide and
    // left-aligned, and Size, 60 wide and right-aligned.
    for (int i = 0; i < nColumns; ++i)
    {
        CString title = tokens.GetAt(2 * i);
        const int width = std::atoi(tokens.GetAt(2 * i + 1));
        LVCOLUMN column{};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        column.fmt = LVCFMT_LEFT;
        column.cx = width < 0 ? -width : width;
        column.pszText = title.GetBuffer();
        column.iSubItem = i;
        pListView->SendMessage(LVM_INSERTCOLUMN, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
        title.ReleaseBuffer();
        if (width < 0)
        {
            // The mask names the format alone, so title and width stay as inserted.
            LVCOLUMN format{};
            format.mask = LVCF_FMT;
            format.fmt = LVCFMT_RIGHT;
            pListView->SendMessage(LVM_SETCOLUMN, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&format));
        }
    }
}

void GetWindowRectInParent(CWnd* pWnd, LPRECT lpRect)
{
    if (pWnd == nullptr || lpRect == nullptr)
        return;
    pWnd->GetWindowRect(lpRect);
    // A window without a parent keeps its screen coordinates.
    if (CWnd* pParent = pWnd->GetParent())
        pParent->ScreenToClient(lpRect);
}

namespace
{

bool ClassNameIs(HWND hWnd, const char* pszName)
{
    if (hWnd == nullptr || !::IsWindow(hWnd))
        return false;
    char name[64] = {};
    ::GetClassName(hWnd, name, sizeof(name));
    return CString(name).CompareNoCase(pszName) == 0;
}

} // namespace

BOOL IsEditControl(HWND hWnd)
{
    return ClassNameIs(hWnd, "Edit");
}

BOOL IsDialogWindow(HWND hWnd)
{
    // The class name the system gives its dialog boxes.
    return ClassNameIs(hWnd, "#32770");
}

BOOL IsKeyToggled(int nVirtKey)
{
    // The low bit is the toggle state, as of Caps Lock; the high bit would tell whether the key is
    // down.
    return (GetKeyState(nVirtKey) & 1) != 0;
}
