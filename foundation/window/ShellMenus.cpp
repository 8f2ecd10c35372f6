/*
 * Runs a file's context menu and carries out the drop of files on a folder. A drop is first
 * reduced to the documents the program accepts; these are then copied or moved one by one, with a
 * question for each name already taken, or given shortcut files under free names. The menu hands
 * its choice back instead of sending it, and the choice becomes either a properties request over
 * the session bus or a WM_COMMAND. Both functions that look into a drop block also free it, so the
 * block is gone once they have read it.
 */
#include "foundation/window/ShellMenus.h"

#include "foundation/files/FileTypes.h"
#include "foundation/files/Paths.h"
#include "foundation/files/Shortcut.h"
#include "foundation/window/RuntimeMenus.h"
#include "framework/core/CodePage.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/os/FileCopy.h"
#include "framework/win/Clipboard.h"
#include "framework/win/Menu.h"
#include "framework/win/Messages.h"
#include "framework/win/WinApp.h"
#include "framework/win/Wnd.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QUrl>

#include <filesystem>
#include <system_error>
#include <vector>

namespace
{

constexpr UINT kOpenCommand = 33027;
constexpr UINT IDS_LINK_TO = 40071;   // "%sへのショートカット.LNK"
constexpr UINT IDS_LINK_N_TO = 40072; // "%sへのショートカット(%d).LNK"
// A bound on the search for a free link name.
constexpr int kMaxLinkNumber = 9999;
// How long the file manager may take to answer.
constexpr int kPropertiesTimeout = 5000;

// Set only while ShowFileContextMenu waits in TrackPopupMenu, so that handlers called from the
// menu's own message loop can ask for it.
bool g_bFileContextMenuOpen = false;

// The dropped files the program handles, in the drop's order. A name that
// does not fit the platform's buffer is skipped: cut, it names another file.
std::vector<CString> AcceptedFiles(HDROP hDrop)
{
    std::vector<CString> files;
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT nCount = DragQueryFile(hDrop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < nCount; ++i)
    {
        // Without a buffer the call returns the length without the closing zero, so the longest
        // name let through has MAX_PATH - 1 bytes.
        if (DragQueryFile(hDrop, i, nullptr, 0) >= static_cast<UINT>(MAX_PATH))
            continue;
        char szFile[MAX_PATH] = {};
        DragQueryFile(hDrop, i, szFile, MAX_PATH);
        if (IsDirectoryPath(szFile))
            continue;
        if (IsImportableFile(szFile) || IsShortcutToDocument(szFile))
            files.emplace_back(szFile);
    }
    return files;
}

// Compares the folders themselves and not their spelling, so a path through a symbolic link still
// matches. A bare file name counts as lying in the current folder. An error, such as a folder that
// does not exist, gives false instead of an exception.
bool IsInFolder(const CString& strFile, const char* pszFolder)
{
    std::error_code ec;
    const std::filesystem::path file(Cp932ToUtf8(strFile.GetString()));
    return std::filesystem::equivalent(file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path(),
                                       std::filesystem::path(Cp932ToUtf8(pszFolder)), ec) &&
           !ec;
}

// The answer for one name already taken: Skip goes on with the next file, Cancel ends the whole
// transfer.
enum class Conflict
{
    Replace,
    Skip,
    Cancel
};

Conflict AskReplace(const CString& strName)
{
    CString text;
    // "%s は既にあります。\n置き換えますか?"
    text.Format("%s \x82\xcd\x8a\xf9\x82\xc9\x82\xa0\x82\xe8\x82\xdc\x82\xb7\x81\x42\n\x92\x75\x82\xab\x8a\xb7\x82\xa6"
                "\x82\xdc\x82\xb7\x82\xa9?",
                strName.GetString());
    switch (AfxMessageBox(text, MB_YESNOCANCEL | MB_ICONQUESTION))
    {
    case IDYES:
        return Conflict::Replace;
    case IDNO:
        return Conflict::Skip;
    // Any answer but Yes and No stops the transfer, so that nothing is overwritten without a clear
    // Yes.
    default:
        return Conflict::Cancel;
    }
}

// Stops at the first failure or Cancel and does not undo what was done: with three files and
// Cancel at the third, two may be in place and the answer is still FALSE. It is FALSE too when
// every file was skipped or already lay in the folder.
BOOL CopyOrMove(const std::vector<CString>& files, LPCSTR pszDestFolder, bool bMove)
{
    bool bDone = false;
    for (const CString& strFile : files)
    {
        // The platform would make a copy under another name; a drop on the
        // file's own folder is more likely a slip of the hand.
        if (IsInFolder(strFile, pszDestFolder))
            continue;
        const CString strName = ExtractFileName(strFile);
        const CString strTarget = JoinPath(pszDestFolder, strName);
        if (FileExists(strTarget))
        {
            const Conflict answer = AskReplace(strName);
            if (answer == Conflict::Cancel)
                return FALSE;
            if (answer == Conflict::Skip)
                continue;
        }
        // The last argument lets CopyFile overwrite; a target that was found above has been agreed
        // to by now.
        const BOOL bOk = bMove ? MoveFileReplacing(strFile, strTarget) : CopyFile(strFile, strTarget, FALSE);
        if (!bOk)
            return FALSE;
        bDone = true;
    }
    return bDone ? TRUE : FALSE;
}

// Tries the plain name, then numbers from 2 up to kMaxLinkNumber: when the plain name and number 2
// are taken, the result carries number 3. The path is empty when a string cannot be loaded or
// every number is taken.
CString FreeLinkPath(LPCSTR pszDestFolder, const CString& strName)
{
    CString strFirst;
    CString strNumbered;
    if (!strFirst.LoadString(IDS_LINK_TO) || !strNumbered.LoadString(IDS_LINK_N_TO))
        return CString();
    CString strLink;
    strLink.Format(strFirst, strName.GetString());
    CString strPath = JoinPath(pszDestFolder, strLink);
    for (int n = 2; FileExists(strPath); ++n)
    {
        if (n > kMaxLinkNumber)
            return CString();
        strLink.Format(strNumbered, strName.GetString(), n);
        strPath = JoinPath(pszDestFolder, strLink);
    }
    return strPath;
}

} // namespace

BOOL ShowSpecialFolderProperties(CWnd*, int)
{
    return FALSE;
}

BOOL ShowFileProperties(CWnd*, LPCSTR pszPath)
{
    if (pszPath == nullptr || *pszPath == '\0')
        return FALSE;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return FALSE;
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                                       "org.freedesktop.FileManager1", "ShowItemProperties");
    // The method takes a list of file URIs and a startup ID. The path becomes one percent-encoded
    // URI; the ID stays empty.
    call << QStringList{QUrl::fromLocalFile(Cp932ToQString(pszPath)).toString(QUrl::FullyEncoded)} << QString();
    // Waits up to 5000 milliseconds. BlockWithGui keeps the program's events running meanwhile, so
    // its windows repaint and other handlers may run before this returns.
    const QDBusMessage reply = bus.call(call, QDBus::BlockWithGui, kPropertiesTimeout);
    return reply.type() == QDBusMessage::ReplyMessage ? TRUE : FALSE;
}

bool IsFileContextMenuOpen()
{
    return g_bFileContextMenuOpen;
}

BOOL ShowFileContextMenu(CWnd* pWnd, LPCSTR pszPath, int x, int y, UINT nIDMenu, CWnd* pTarget)
{
    CMenu menu;
    if (!menu.LoadMenu(nIDMenu))
        return FALSE;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (pPopup == nullptr)
        return FALSE;
    const int nItems = pPopup->GetMenuItemCount();
    // The properties command is known only by its place, so the menu resource must keep it last. A
    // separator there gives 0 and a submenu gives -1; the test after the menu closes rules out
    // both.
    const UINT nPropertiesID = nItems > 0 ? pPopup->GetMenuItemID(nItems - 1) : 0;
    MakeMenuItemDefault(pPopup, kOpenCommand, FALSE);
    for (int i = 0; i < nItems; ++i)
    {
        if (CMenu* pSub = pPopup->GetSubMenu(i))
        {
            BuildSendToMenu(pSub, FALSE);
            break;
        }
    }

    g_bFileContextMenuOpen = true;
    // TPM_RETURNCMD makes the call return the chosen command, or 0 when the menu is dismissed, so
    // the code below decides who gets it.
    const UINT nChoice = static_cast<UINT>(pPopup->TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, x, y, pWnd));
    g_bFileContextMenuOpen = false;
    if (nChoice == 0)
        return FALSE;
    if (nChoice == nPropertiesID && nPropertiesID != 0 && nPropertiesID != static_cast<UINT>(-1))
        return ShowFileProperties(pWnd, pszPath);
    CWnd* pDest = pTarget != nullptr ? pTarget : pWnd;
    if (pDest != nullptr && ::IsWindow(pDest->GetSafeHwnd()))
        pDest->SendMessage(WM_COMMAND, nChoice, 0);
    return FALSE;
}

BOOL TransferDroppedFiles(CWnd*, HDROP hDrop, LPCSTR pszDestFolder, int nOperation, CStringArray* pList,
                          CString* pLinkSource)
{
    if (hDrop == nullptr)
        return FALSE;
    // The names are taken out before DragFinish frees the block; nothing after it may use hDrop.
    std::vector<CString> files = AcceptedFiles(hDrop);
    DragFinish(hDrop);
    if (files.empty() || pszDestFolder == nullptr || !IsDirectoryPath(pszDestFolder))
        return FALSE;

    if (nOperation != kDropLink)
    {
        if (pList != nullptr)
        {
            // Filled before the first copy, so the list also names files that are then skipped or
            // not reached.
            pList->RemoveAll();
            for (const CString& strFile : files)
                pList->Add(strFile);
        }
        return CopyOrMove(files, pszDestFolder, nOperation == kDropMove);
    }

    if (pLinkSource != nullptr)
        pLinkSource->Empty();
    std::vector<CString> links;
    // A file that gets no free name or no shortcut is passed over and the others still get theirs.
    for (const CString& strFile : files)
    {
        const CString strLink = FreeLinkPath(pszDestFolder, ExtractFileName(strFile));
        if (strLink.IsEmpty())
            continue;
        ShortcutInfo info;
        info.m_strTargetPath = strFile;
        if (!CreateShortcut(strLink, info))
            continue;
        links.push_back(strLink);
        // Overwritten at each success: after several links it holds the last file linked.
        if (pLinkSource != nullptr)
            *pLinkSource = strFile;
    }
    if (links.empty())
        return FALSE;
    if (pList != nullptr)
    {
        pList->RemoveAll();
        for (const CString& strLink : links)
            pList->Add(strLink);
    }
    return TRUE;
}

BOOL CanAcceptDroppedFiles(COleDataObject* pDataObject)
{
    if (pDataObject == nullptr || !pDataObject->IsDataAvailable(CF_HDROP))
        return FALSE;
    const HDROP hDrop = pDataObject->GetGlobalData(CF_HDROP);
    if (hDrop == nullptr)
        return FALSE;
    const UINT nCount = DragQueryFile(hDrop, 0xFFFFFFFF, nullptr, 0);
    bool bAll = nCount > 0;
    // Makes the same tests as AcceptedFiles, and the two must stay in step, but here one
    // unsuitable file refuses the whole drop. The length is tested before the name is fetched, and
    // the name is fetched before it is judged. An empty list is refused.
    for (UINT i = 0; bAll && i < nCount; ++i)
    {
        char szFile[MAX_PATH] = {};
        bAll = DragQueryFile(hDrop, i, nullptr, 0) < static_cast<UINT>(MAX_PATH) &&
               DragQueryFile(hDrop, i, szFile, MAX_PATH) > 0 && !IsDirectoryPath(szFile) &&
               (IsImportableFile(szFile) || IsShortcutToDocument(szFile));
    }
    DragFinish(hDrop);
    return bAll ? TRUE : FALSE;
}
