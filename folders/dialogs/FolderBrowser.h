// CFolderBrowser: picks a folder in the platform's folder browser
// (SHBrowseForFolder) with the program's prompt and title, opened at the
// folder it was given, or at the nearest folder above it that exists.
// Constructed on the caller's stack: set the folder, browse, read the
// chosen folder. Cancelling keeps the folder it was given.
//
// Where this differs: the browser is the framework's folder list, so the
// platform tree's double-click and drive-name matching are not needed.
#pragma once

#include "framework/core/String.h"

class CWnd;

class CFolderBrowser
{
public:
    explicit CFolderBrowser(CWnd* pOwner);
    ~CFolderBrowser();

    void SetFolder(LPCSTR lpszPath) { m_strFolder = lpszPath != nullptr ? lpszPath : ""; }
    CString GetFolder() const { return m_strFolder; }
    // The prompt above the folders; null: "フォルダを選択してください(&F):".
    BOOL Browse(LPCSTR lpszPrompt = nullptr);

private:
    static int BrowseCallback(CWnd* hwnd, UINT uMsg, LPARAM lParam, LPARAM lpData);
    // The folder, or the nearest one above it that exists (empty: none).
    CString StartFolder() const;

    CWnd* m_pOwner = nullptr;
    CString m_strFolder;
};
