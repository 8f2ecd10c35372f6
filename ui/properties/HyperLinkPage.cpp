/*
 * Edits one element's hyperlink through the page's edit control, which holds the pending link
 * until OnOK writes it to the element. Text gets there by typing, from the file dialog, or from a
 * clipboard check that OnWebPage starts and a timer repeats. That check compares the clipboard
 * with m_strLastCopied, so OnWebPage must record the present text before the first tick. Choosing
 * a file, OK and destruction end the watching through StopWatching.
 */
#include "ui/properties/HyperLinkPage.h"

#include "folders/dialogs/NewFileDialog.h"
#include "foundation/window/MessageHelpers.h"
#include "framework/os/DefaultBrowser.h"
#include "framework/os/DesktopOpen.h"
#include "framework/win/Clipboard.h"
#include "framework/win/ControlDefs.h"
#include "framework/win/Edit.h"
#include "framework/win/FileDialog.h"
#include "model/element/OlvoObject.h"
#include "resources/Program/LinkPageDialogs.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "ui/properties/FigurePageCommon.h"
#include "ui/properties/PropertyPageFactory.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CHyperLink, COlvoObjectPropertyPage)

namespace
{

COlvoObjectPropertyPage* MakeHyperLink(const PropertyPageArgs& args)
{
    return new CHyperLink(args.pList);
}

const PropertyPageRegistration s_hyperLinkRegistration(PropertyPageKind::HyperLink, &MakeHyperLink);

// A copied text longer than any address is not looked at.
constexpr size_t kMaxCopied = 4096;

} // namespace

CString CopiedClipboardText(HWND hOwner)
{
    CString text;
    // Opening fails while another window holds the clipboard; the caller then gets an empty text.
    if (!OpenClipboard(hOwner))
        return text;
    // The handle stays the clipboard's property, so the bytes are copied out before CloseClipboard
    // and the block is not freed here.
    if (HANDLE h = GetClipboardData(CF_TEXT))
    {
        if (const auto* p = static_cast<const char*>(GlobalLock(h)))
        {
            // The search for the zero stays inside the block and the cap: a text of 20 bytes gives
            // 20, one of 5000 bytes is taken as its first 4096.
            const size_t nSize = std::min(GlobalSize(h), kMaxCopied);
            const void* pEnd = std::memchr(p, 0, nSize);
            const size_t n = pEnd != nullptr ? static_cast<size_t>(static_cast<const char*>(pEnd) - p) : nSize;
            text = CString(p, static_cast<int>(n));
            GlobalUnlock(h);
        }
    }
    CloseClipboard();
    return text;
}

namespace
{

// The text cut to at most nBytes, at a whole character.
CString CutAtCharacter(const CString& text, int nBytes)
{
    int n = 0;
    while (n < text.GetLength())
    {
        // A lead byte standing last counts as one byte, so n cannot pass the end. With a limit of
        // 255, a two-byte character after 254 single ones would make 256, so the loop stops and
        // 254 bytes stay.
        const int nChar = IsLeadByte932(static_cast<BYTE>(text[n])) && n + 1 < text.GetLength() ? 2 : 1;
        if (n + nChar > nBytes)
            break;
        n += nChar;
    }
    return text.Left(n);
}

} // namespace

bool IsWebAddress(const CString& strText)
{
    CString text(strText);
    text.Trim();
    for (const char* scheme : {"http://", "https://", "ftp://"})
    {
        const int n = static_cast<int>(std::strlen(scheme));
        if (text.GetLength() > n && text.Left(n).CompareNoCase(scheme) == 0)
            return true;
    }
    return false;
}

CString CopiedAddressOf(const CString& strCopied)
{
    CString text(strCopied);
    text.Trim();
    if (text.IsEmpty() || text.FindOneOf("\r\n") >= 0 || text.Find("://") < 0)
        return CString();
    return text;
}

// Trimming comes before the cut, so blanks around the address do not use up its bytes.
CString LinkOfCopiedText(const CString& strCopied)
{
    return CutAtCharacter(CopiedAddressOf(strCopied), CHyperLink::kMaxLink);
}

BEGIN_COMMAND_MAP(CHyperLink, COlvoObjectPropertyPage)
ON_BN_CLICKED(IDC_HYPER_LINK_WEB, &CHyperLink::OnWebPage), ON_BN_CLICKED(IDC_HYPER_LINK_FILE, &CHyperLink::OnFile),
    END_COMMAND_MAP()

        CHyperLink::CHyperLink(COlvoObject* pList)
    : COlvoObjectPropertyPage(IDD_HYPER_LINK), m_pList(pList)
{
}

CHyperLink::~CHyperLink()
{
    // The timer is stopped while its window still exists; after DestroyWindow there is no handle
    // to stop it with.
    StopWatching();
    DestroyWindow();
}

BOOL CHyperLink::OnInitDialog()
{
    COlvoObjectPropertyPage::OnInitDialog();
    auto* pEdit = dynamic_cast<CEdit*>(GetDlgItem(IDC_HYPER_LINK_EDIT));
    // The limit binds what the user types. Text set by the program is not held by it, hence the
    // cuts in LinkOfCopiedText and OnFile.
    if (pEdit != nullptr)
        pEdit->LimitText(kMaxLink);
    const std::vector<COlvoObject*> selected = SelectedPageElements(m_pList, false);
    m_pFirst = selected.empty() ? nullptr : selected.front();
    if (m_pFirst != nullptr)
        SetDlgItemText(IDC_HYPER_LINK_EDIT, m_pFirst->GetHyperLink());
    // An empty selection comes here too. OnOK tests whether the edit is enabled, so with three
    // elements selected m_pFirst is set but its link stays untouched.
    if (selected.size() != 1)
    {
        // One link cannot stand for several elements'.
        SetDlgItemText(IDC_HYPER_LINK_EDIT, "");
        for (int nID : {IDC_HYPER_LINK_EDIT, IDC_HYPER_LINK_WEB, IDC_HYPER_LINK_FILE})
            if (CWnd* p = GetDlgItem(nID))
                p->EnableWindow(FALSE);
    }
    else if (!IsDesktopOpenerAvailable() && DefaultBrowserCommand().empty())
    {
        // With neither a desktop opener nor a default browser the button could start nothing;
        // typing and choosing a file still work.
        if (CWnd* p = GetDlgItem(IDC_HYPER_LINK_WEB))
            p->EnableWindow(FALSE);
    }
    return TRUE;
}

void CHyperLink::OnWebPage()
{
    CString strLink;
    GetDlgItemText(IDC_HYPER_LINK_EDIT, strLink);
    strLink.Trim();
    // Only a web address goes to the desktop's opener: a file named here
    // could be a program or launcher it would run.
    const bool bStarted =
        IsWebAddress(strLink) && IsDesktopOpenerAvailable() ? OpenWithDesktop(strLink) : StartDefaultBrowser();
    if (!bStarted)
        return;
    // A second click keeps the text last looked at, so an address copied since the last tick is
    // still noticed.
    if (!m_bWatching)
        m_strLastCopied = CopiedClipboardText(GetSafeHwnd());
    m_bWatching = true;
    SetTimer(kAddressTimer, kAddressPeriod);
}

void CHyperLink::OnTimer(UINT_PTR nIDEvent)
{
    // A timer message already waiting when the timer was stopped finds m_bWatching false and goes
    // to the base class instead of changing the link.
    if (nIDEvent == kAddressTimer && m_bWatching)
    {
        TakeCopiedAddress();
        return;
    }
    COlvoObjectPropertyPage::OnTimer(nIDEvent);
}

void CHyperLink::TakeCopiedAddress()
{
    const CString strCopied = CopiedClipboardText(GetSafeHwnd());
    if (strCopied == m_strLastCopied)
        return;
    // Remembered before the test for an address, so one copy is judged once. The user can then
    // edit the link without the next tick putting the same address back.
    m_strLastCopied = strCopied;
    const CString strAddress = LinkOfCopiedText(strCopied);
    if (strAddress.IsEmpty())
        return;
    CString strLink;
    GetDlgItemText(IDC_HYPER_LINK_EDIT, strLink);
    if (strLink != strAddress)
        SetDlgItemText(IDC_HYPER_LINK_EDIT, strAddress);
}

// Can be called repeatedly and without a window; the flag is cleared in either case.
void CHyperLink::StopWatching()
{
    if (m_bWatching && GetSafeHwnd() != nullptr)
        KillTimer(kAddressTimer);
    m_bWatching = false;
}

void CHyperLink::OnFile()
{
    CNewFileDialog dlg(TRUE, nullptr, nullptr, OFN_ENABLESIZING | OFN_HIDEREADONLY | OFN_NOCHANGEDIR,
                       LoadProgramString(40128), this);
    // The dialog structure takes a bare pointer to the title, so the string has to live until
    // DoModal returns.
    const CString strTitle = LoadProgramString(40129);
    dlg.m_ofn.lpstrTitle = strTitle;
    // A cancelled dialog or a refused name leaves both the link and the watching as they were.
    if (dlg.DoModal() != IDOK || RefuseUnstorableName(dlg.GetPathName()))
        return;
    // Otherwise an address copied later would replace the chosen file.
    StopWatching();
    SetDlgItemText(IDC_HYPER_LINK_EDIT, CutAtCharacter(dlg.GetPathName(), kMaxLink));
}

void CHyperLink::OnOK()
{
    StopWatching();
    CWnd* pEdit = GetDlgItem(IDC_HYPER_LINK_EDIT);
    if (m_pFirst != nullptr && pEdit != nullptr && pEdit->IsWindowEnabled())
    {
        CString strLink;
        pEdit->GetWindowText(strLink);
        // The rest of the sheet still applies; the element keeps its link.
        if (!RefuseUnstorableName(strLink))
            m_pFirst->SetHyperLink(CutAtCharacter(strLink, kMaxLink));
    }
    COlvoObjectPropertyPage::OnOK();
}
