// CFileDialog: the open and save dialogs over Qt's own (non-native) file
// dialog, with the platform's calling conventions: the filter text
// "description|pattern;pattern|...|", OPENFILENAME in m_ofn (title, flags,
// filter index, initial folder, the result buffer), the default extension,
// the read-only box, multiple selection returned as "folder\0name\0name\0\0"
// and walked with GetStartPosition / GetNextPathName, the overwrite and
// must-exist checks, and the hooks a subclass overrides (OnInitDialog,
// OnFileNameChange, OnFolderChange, OnTypeChange, OnFileNameOK).
//
// Kept from the platform: the filter list ends at the first empty piece,
// '|' inside a double-byte character does not split, patterns match without
// regard to case, "*.*" means every file; a typed name without an extension
// gets the current filter's extension (when it names one) or else the
// default extension, and in an open dialog a name that exists as typed is
// taken as it is; OK with a folder's name opens that folder; the process's
// current folder follows the chosen one unless OFN_NOCHANGEDIR; a result
// that does not fit the buffer fails with FNERR_BUFFERTOOSMALL.
//
// Where this differs: paths are native ("/" separated) code-page-932 texts,
// and a file whose name code page 932 cannot hold cannot be chosen (the name
// box refuses such characters, and OK on such a file beeps). The platform's
// place bar is the dialog's side bar of folders (SetPlaces); a subclass adds
// a window of its own beside the file list with AddPane (a place bar at the
// left, a preview at the right) and hears selection changes through
// OnFileNameChange. The detail list's columns are as wide as their texts,
// and OK on a typed folder closes the name box's completions with the text.
// Long-file-name and share-aware details, help buttons, custom templates and
// hook procedures of the platform are not built.
#pragma once

#include "framework/core/List.h"
#include "framework/win/CommonDialog.h"

#include <memory>
#include <vector>

class QFileDialog;
class QCheckBox;

struct OPENFILENAME
{
    DWORD lStructSize;
    HWND hwndOwner;
    LPCSTR lpstrFilter; // the filter text as given ("description|patterns|...|")
    DWORD nFilterIndex; // 1-based; the chosen filter after OK
    LPSTR lpstrFile;    // in: initial name; out: the result
    DWORD nMaxFile;
    LPSTR lpstrFileTitle; // out: the file name alone (optional)
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;    // of the name in lpstrFile
    WORD nFileExtension; // of the extension (after the dot); 0 when none
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
};
using LPOPENFILENAME = OPENFILENAME*;

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_SHOWHELP = 0x00000010;
constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
constexpr DWORD OFN_NOVALIDATE = 0x00000100;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_EXTENSIONDIFFERENT = 0x00000400;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;
constexpr DWORD OFN_EXPLORER = 0x00080000;
constexpr DWORD OFN_NODEREFERENCELINKS = 0x00100000;
constexpr DWORD OFN_ENABLESIZING = 0x00800000;
constexpr DWORD OFN_DONTADDTORECENT = 0x02000000;
constexpr DWORD OFN_FORCESHOWHIDDEN = 0x10000000;

// Control ids of the file dialog, for SetControlText / HideControl.
constexpr int chx1 = 1040; // the read-only box
constexpr int stc2 = 1089; // "ファイルの種類" label
constexpr int stc3 = 1090; // "ファイル名" label
constexpr int cmb1 = 1136; // the file-type list
constexpr int edt1 = 1152; // the file-name box

// One filter of a filter text: what the type list shows and the patterns.
struct CFileDialogFilter
{
    CString strDescription;
    std::vector<CString> patterns; // "*.tvx", "*.*", ... (blanks trimmed)
};

// Splits a filter text "description|pattern;pattern|...||" as the platform
// reads it: pieces end at '|' outside double-byte characters, the list ends
// at the first empty piece, a description without patterns is dropped, and
// at most 256 filters are kept.
std::vector<CFileDialogFilter> AfxParseFileFilter(LPCSTR lpszFilter);

// Where AddPane puts a window.
enum class CFileDialogPane
{
    Left,  // beside the file list, before it (a place bar)
    Right, // after the file list (a preview)
};

class CFileDialog : public CCommonDialog
{
    DECLARE_DYNAMIC(CFileDialog)
public:
    CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt = nullptr, LPCSTR lpszFileName = nullptr,
                DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR lpszFilter = nullptr,
                CWnd* pParentWnd = nullptr);
    ~CFileDialog() override;

    OPENFILENAME m_ofn;

    BOOL IsOpenDialog() const { return m_bOpenFileDialog; }
    const std::vector<CFileDialogFilter>& GetFilters() const { return m_filters; }

    // After OK (while the dialog runs: the file under the cursor or typed).
    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) != 0; }
    // Walks the chosen files (one or many).
    POSITION GetStartPosition() const;
    CString GetNextPathName(POSITION& pos) const;

    // ---- while the dialog runs
    // The folder shown.
    CString GetFolderPath() const;
    // Shows another folder.
    void SetFolder(LPCSTR lpszFolder);
    // The text of the read-only box (chx1), of OK / Cancel or of the labels.
    void SetControlText(int nID, LPCSTR lpszText);
    void HideControl(int nID);
    // Puts pWnd, a child window of this dialog, beside the file list; it
    // grows with the list's height. FALSE when the dialog is not running.
    BOOL AddPane(CWnd* pWnd, CFileDialogPane side);
    // The folders of the side bar (the platform's place bar); an empty list
    // hides it. Call before DoModal or in OnInitDialog.
    void SetPlaces(const std::vector<CString>& folders);

    // The Qt dialog while DoModal runs.
    QFileDialog* GetFileDialogWidget() const;

protected:
    // The selection or the typed name changed.
    virtual void OnFileNameChange();
    // Another folder is shown.
    virtual void OnFolderChange();
    // Another filter was chosen (m_ofn.nFilterIndex says which).
    virtual void OnTypeChange();
    // The names are about to be returned (GetPathName / GetNextPathName give
    // them); TRUE keeps the dialog open.
    virtual BOOL OnFileNameOK();
    // OK (IDOK) or Cancel (IDCANCEL) is about to end the dialog, however it
    // was asked for; TRUE keeps it open (the subclass ends it later).
    virtual BOOL OnEndCommand(UINT nID);

    QDialog* CreateQtDialog(QWidget* pParentWidget) override;
    BOOL OnDialogClosed(BOOL bAccepted) override;

private:
    class CQtFileDialog;
    friend class CQtFileDialog;

    // What OK means for the names the dialog holds: FALSE keeps it open.
    bool ValidateAndStore();
    // The names for OK, each a full native path, default extension applied.
    std::vector<CString> ResolvedNames(const std::vector<CString>& chosen) const;
    // Writes the names into m_ofn.lpstrFile; FALSE when they do not fit.
    bool StoreResult(const std::vector<CString>& names);
    CString CurrentSelection() const;
    CString ExtensionForTyped() const;

    BOOL m_bOpenFileDialog;
    CString m_strFilter;
    CString m_strDefExt;
    CString m_strTitle;
    std::vector<CFileDialogFilter> m_filters;
    std::vector<CString> m_places;
    bool m_bPlacesSet = false;
    char m_szFileName[MAX_PATH] = {};
    char m_szFileTitle[MAX_PATH] = {};
    CString m_strResult; // the result as written (with its zero separators)
    bool m_bValidating = false;
    QCheckBox* m_pReadOnly = nullptr;
};

// The program's own file dialog, where a layer below it prompts for a file
// name: the factory the program installs (null: none) makes it, else a plain
// CFileDialog is made. Arguments as CFileDialog's constructor.
using FileDialogFactory = std::unique_ptr<CFileDialog> (*)(BOOL bOpenFileDialog, LPCSTR lpszDefExt, LPCSTR lpszFileName,
                                                           DWORD dwFlags, LPCSTR lpszFilter, CWnd* pParentWnd);
void AfxSetFileDialogFactory(FileDialogFactory pFactory);
std::unique_ptr<CFileDialog> AfxCreateFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt = nullptr,
                                                 LPCSTR lpszFileName = nullptr,
                                                 DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                                                 LPCSTR lpszFilter = nullptr, CWnd* pParentWnd = nullptr);
