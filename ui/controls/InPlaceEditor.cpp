#include "ui/controls/InPlaceEditor.h"

#include "framework/win/InputMethod.h"
#include "framework/win/Wnd.h"

namespace
{

int g_nImeUsers = 0;
bool g_bImeWasOpen = false;

} // namespace

void AddInPlaceImeUser(CWnd* pEditor)
{
    if (g_nImeUsers++ > 0)
        return;
    HIMC hIMC = ImmGetContext(pEditor);
    g_bImeWasOpen = hIMC != nullptr && ImmGetOpenStatus(hIMC);
    if (hIMC != nullptr)
        ImmReleaseContext(pEditor, hIMC);
}

void RemoveInPlaceImeUser(CWnd* pEditor)
{
    if (g_nImeUsers <= 0 || --g_nImeUsers > 0 || g_bImeWasOpen)
        return;
    // The editor may be going already; the context is the program's one.
    HIMC hIMC = ImmGetContext(pEditor);
    if (hIMC != nullptr)
    {
        ImmSetOpenStatus(hIMC, FALSE);
        ImmReleaseContext(pEditor, hIMC);
    }
}

void SetInPlaceImeOpen(CWnd* pEditor, bool bOpen)
{
    HIMC hIMC = ImmGetContext(pEditor);
    if (hIMC == nullptr)
        return;
    if ((ImmGetOpenStatus(hIMC) != FALSE) != bOpen)
        ImmSetOpenStatus(hIMC, bOpen ? TRUE : FALSE);
    ImmReleaseContext(pEditor, hIMC);
}

void NotifyEditorEscape(CWnd* pEditor)
{
    CWnd* pParent = pEditor->GetParent();
    if (pParent == nullptr)
        return;
    NMHDR hdr{pEditor->m_hWnd, static_cast<UINT_PTR>(pEditor->GetDlgCtrlID()), NM_EDITOR_ESCAPE};
    pParent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(pEditor->GetDlgCtrlID()), reinterpret_cast<LPARAM>(&hdr));
}
