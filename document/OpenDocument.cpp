/*
 * Turns a user's path into document content in fixed steps: a shortcut gives way to its target,
 * the target must exist, and the kind of file then picks the reader. The program's own files go
 * straight to the document's loader, while older files are imported into a page of a new document
 * that is first stripped of its backgrounds. The read-only or copy mode is applied last, so it
 * touches only a document that did open.
 */
#include "document/OpenDocument.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"

#include "foundation/files/FileTypes.h"
#include "foundation/files/Paths.h"
#include "foundation/files/ResString.h"
#include "foundation/files/Shortcut.h"
#include "framework/core/Exceptions.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/win/WinApp.h"
#include "model/settings/SettingsProfile.h"

#include <cstring>
#include <new>

namespace
{

void ShowPathMessage(UINT nID, const char* pszPath, UINT nType)
{
    CString strMessage;
    strMessage.Format(LoadProgramString(nID), pszPath);
    AfxMessageBox(strMessage, nType);
}

// A file of the older products brings no background of its own; the
// program's default one would lie behind its cards.
void DropBackgrounds(COlvoDoc& doc)
{
    for (int i = 0; i < doc.GetPageCount(); ++i)
    {
        COlvoPage* pPage = doc.GetPage(i);
        FormData& form = pPage->GetRecord().ModeA.Form;
        form.Background = PageBackgroundNone;
        std::memset(&form.BackgroundProperty, 0, sizeof form.BackgroundProperty);
        form.BackgroundSize = 0;
        form.BackgroundData = 0;
        pPage->SetBackgroundImage(0, {});
    }
}

// The first page without elements from the current one on, or a new page
// at the end.
int FindEmptyPage(COlvoDoc& doc)
{
    // Pages before the current one are not looked at, even when empty. The test for i >= 0 covers
    // a document that has no current page.
    for (int i = doc.GetCurrentPageIndex(); i >= 0 && i < doc.GetPageCount(); ++i)
        if (doc.GetPage(i)->GetFirstObject() == nullptr)
            return i;
    const int nIndex = doc.GetPageCount();
    CString strName;
    // Names count from one: with three pages the new one gets index 3 and the number 4 in its
    // name.
    strName.Format(LoadProgramString(40060), nIndex + 1);
    doc.InsertPage(nIndex, strName);
    return nIndex;
}

// The characters are dropped, not replaced by a space, so "A\r\nB" becomes "AB".
CString WithoutBreaks(const char* pszText)
{
    CString strOut;
    for (const char* p = pszText; *p != '\0'; ++p)
        if (*p != '\t' && *p != '\r' && *p != '\n')
            strOut += *p;
    return strOut;
}

// An older product's file read into a new document. FALSE when the import
// failed, after its message.
BOOL ImportIntoNewDocument(COlvoDoc& doc, const char* pszPath)
{
    try
    {
        // Throwing here sends a failed new document through the handler below, which shows the
        // message.
        if (!doc.OnNewDocument())
            AfxThrowUserException();
        DropBackgrounds(doc);
        const int nPage = FindEmptyPage(doc);
        // The page's name is kept over the import and put back afterwards.
        const CString strName = doc.GetPageName(nPage);
        // The import shows its own message when it answers FALSE.
        if (!doc.ImportPageFile(nPage, pszPath))
            return FALSE;
        doc.SetPageName(nPage, strName);
        // Must come before SetViewMode, which changes the current page only.
        doc.SelectPage(nPage);
        if (IsDvpFile(pszPath))
            doc.SetViewMode(0);
    }
    catch (CException* e)
    {
        e->Delete();
        AfxMessageBox(LoadProgramString(40369), MB_OK | MB_ICONWARNING);
        return FALSE;
    }
    catch (const std::bad_alloc&)
    {
        AfxMessageBox(LoadProgramString(40369), MB_OK | MB_ICONWARNING);
        return FALSE;
    }
    doc.SetModifiedFlag(FALSE);
    doc.SetTitle(WithoutBreaks(doc.GetPageTheme()));
    return TRUE;
}

} // namespace

BOOL OpenDocumentEx(COlvoDoc& doc, const char* pszPath, int nMode)
{
    CString strPath = pszPath != nullptr ? pszPath : "";
    if (IsShortcutFile(strPath))
    {
        ShortcutInfo info;
        // When the shortcut can't be read, strPath stays the shortcut's own path and goes through
        // the checks below.
        if (ReadShortcut(strPath, info))
            strPath = info.m_strTargetPath;
    }
    // Tested after the shortcut step, so the message names the missing target and not the
    // shortcut.
    if (!FileExists(strPath))
    {
        ShowPathMessage(40408, strPath, MB_OK | MB_ICONERROR);
        return FALSE;
    }

    if (IsDocumentOrBackupFile(strPath))
    {
        if (!doc.OnOpenDocument(strPath))
            return FALSE;
    }
    else if (IsDvpFile(strPath) || IsDvtFile(strPath))
    {
        if (!ImportIntoNewDocument(doc, strPath))
            return FALSE;
    }
    else
    {
        ShowPathMessage(40365, strPath, MB_OK | MB_ICONWARNING);
        return FALSE;
    }

    if (nMode == OpenDocumentCopy)
    {
        doc.SetReadOnly(false);
        doc.ResetStorage();
    }
    else if (nMode == OpenDocumentReadOnly)
        doc.SetReadOnly(true);
    return TRUE;
}
