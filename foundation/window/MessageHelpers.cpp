/*
 * Shows message boxes whose text and caption may come from the string table. The calls end in one
 * helper that makes the active window the owner, or shows the box without an owner when there is
 * none. The name check uses the same path to tell the user why a name is refused.
 */
#include "foundation/window/MessageHelpers.h"

#include "framework/core/CodePage.h"
#include "framework/core/String.h"
#include "framework/win/MessageBox.h"
#include "framework/win/WinApp.h"
#include "framework/win/Wnd.h"

namespace
{

int ShowOverActiveWindow(LPCSTR lpszText, LPCSTR lpszCaption, UINT nType)
{
    CWnd* pActive = CWnd::GetActiveWindow();
    if (pActive != nullptr)
        return pActive->MessageBox(lpszText, lpszCaption, nType);
    return ::MessageBox(nullptr, lpszText, lpszCaption, nType);
}

} // namespace

int ShowMessage(LPCSTR lpszText, UINT nType, UINT nCaptionID)
{
    CString caption;
    // An id of 0 skips the load and takes the application's name; another id that fails to load
    // leaves the caption empty.
    if (nCaptionID == 0 || !caption.LoadString(nCaptionID))
        caption = nCaptionID == 0 ? CString(AfxGetAppName()) : CString();
    return ShowOverActiveWindow(lpszText, caption, nType);
}

int ShowMessageId(UINT nTextID, UINT nType, UINT nCaptionID)
{
    CString text;
    text.LoadString(nTextID);
    return ShowMessage(text, nType, nCaptionID);
}

int ShowMessageIdCaption(UINT nTextID, UINT nType, LPCSTR lpszCaption)
{
    CString text;
    text.LoadString(nTextID);
    return ShowOverActiveWindow(text, lpszCaption != nullptr ? lpszCaption : "", nType);
}

bool RefuseUnstorableName(LPCSTR lpszName)
{
    const CString name = lpszName != nullptr ? lpszName : "";
    if (!HasMappedNameCode(name))
        return false;
    CString format;
    format.LoadString(40760);
    // The loaded string is itself the format, and the name is its single argument.
    CString text;
    text.Format(format.GetString(), name.GetString());
    ShowMessage(text, MB_OK | MB_ICONEXCLAMATION, 0);
    return true;
}
