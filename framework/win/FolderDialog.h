// Folder browsing: CFolderDialog, a folder chooser over Qt's own
// (non-native) file dialog showing folders only, and SHBrowseForFolder, the
// platform's call with its BROWSEINFO, over the same dialog. The dialog is
// titled "フォルダの参照" unless told otherwise and shows the prompt above
// the folders; it starts at the folder given (BFFM_SETSELECTION from the
// callback's BFFM_INITIALIZED, as programs do there) and returns the chosen
// folder as a code-page-932 native path.
//
// Where this differs: the platform returns an item list that
// SHGetPathFromIDList turns into a path; here the list holds the path
// itself (free it with ILFree). Only folders of the file
// system can be chosen, so BIF_RETURNONLYFSDIRS always holds; a folder whose
// name code page 932 cannot hold cannot be chosen (OK beeps). The tree
// view of the platform is Qt's folder list.
#pragma once

#include "framework/win/CommonDialog.h"

class QFileDialog;

class CFolderDialog : public CCommonDialog
{
    DECLARE_DYNAMIC(CFolderDialog)
public:
    explicit CFolderDialog(LPCSTR lpszPrompt = nullptr, LPCSTR lpszStartFolder = nullptr, CWnd* pParentWnd = nullptr);

    // The window title (default "フォルダの参照") and the prompt.
    CString m_strTitle;
    CString m_strPrompt;

    // The chosen folder after OK; before, the one to start at.
    CString GetFolderPath() const { return m_strFolder; }
    void SetFolderPath(LPCSTR lpszFolder) { m_strFolder = lpszFolder; }

    // While the dialog runs: shows a folder; enables or disables OK.
    void SetSelection(LPCSTR lpszFolder);
    void EnableOK(BOOL bEnable);
    QFileDialog* GetFileDialogWidget() const;

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    QDialog* CreateQtDialog(QWidget* pParentWidget) override;

private:
    class CQtFolderDialog;
    friend class CQtFolderDialog;
    bool Accept();

    CString m_strFolder;
};

// ---- the platform's call

struct ITEMIDLIST; // here: a path (see above)
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;
using BFFCALLBACK = int (*)(HWND hwnd, UINT uMsg, LPARAM lParam, LPARAM lpData);

struct BROWSEINFO
{
    HWND hwndOwner;
    LPCITEMIDLIST pidlRoot; // not used: the whole file system
    LPSTR pszDisplayName;   // out: the folder's name (MAX_PATH bytes), optional
    LPCSTR lpszTitle;       // the prompt
    UINT ulFlags;
    BFFCALLBACK lpfn;
    LPARAM lParam;
    int iImage;
};
using LPBROWSEINFO = BROWSEINFO*;

constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;
constexpr UINT BIF_DONTGOBELOWDOMAIN = 0x0002;
constexpr UINT BIF_STATUSTEXT = 0x0004;
constexpr UINT BIF_EDITBOX = 0x0010;
constexpr UINT BIF_NEWDIALOGSTYLE = 0x0040;

// Callback messages, and messages the callback sends the dialog.
constexpr UINT BFFM_INITIALIZED = 1;
constexpr UINT BFFM_SELCHANGED = 2;
constexpr UINT BFFM_ENABLEOK = 0x0400 + 101;
constexpr UINT BFFM_SETSELECTION = 0x0400 + 102; // wParam TRUE: lParam is a path

// Shows the folder browser; the chosen folder's item list, or null when
// cancelled.
LPITEMIDLIST SHBrowseForFolder(LPBROWSEINFO lpbi);
// The path of an item list (at most MAX_PATH bytes with the zero).
BOOL SHGetPathFromIDList(LPCITEMIDLIST pidl, LPSTR pszPath);
void ILFree(LPITEMIDLIST pidl);
