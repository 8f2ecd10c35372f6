// CChangeIconDialog: dialog 597 "アイコンの変更", which chooses the icon and
// the caption an object shown as an icon is drawn with: the current icon,
// the default icon of its type, or any icon of an icon file. The caller sets
// the current icon, the icon file, the icon index and the caption before
// DoModal and takes them back after IDOK.
//
// Where this differs: there is no class registry, so the default icon is
// the one the caller gives (SetDefaultIcon: the icon of the object's file
// type and the file that holds it, if any); without one picture 124 stays
// empty. The icon list is filled only from a file that holds icons, so a
// file without any, typed or chosen, never empties it.
#pragma once

#include "folders/dialogs/IconFileComboBox.h"

#include "framework/core/String.h"
#include "framework/gdi/Icon.h"
#include "framework/win/Dialog.h"

class CListBox;

class CChangeIconDialog : public CDialog
{
    DECLARE_DYNAMIC(CChangeIconDialog)
public:
    explicit CChangeIconDialog(CWnd* pParent = nullptr);
    ~CChangeIconDialog() override;

    // The default icon (the dialog keeps a copy) and the file holding it.
    void SetDefaultIcon(HICON hIcon, const CString& strFile);
    // The icon shown now (the dialog keeps a copy); after IDOK the chosen
    // one, the dialog's own, valid until it goes.
    void SetIcon(HICON hIcon);
    HICON GetIcon() const { return m_hIcon; }

    CString m_strIconFile;
    int m_nIconIndex = 0;
    CString m_strCaption;

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    DECLARE_COMMAND_MAP()

protected:
    void OnCurrent();
    void OnDefault();
    void OnFromFile();
    void OnFileSelChange();
    void OnFileKillFocus();
    void OnBrowse();
    void OnListSelChange();
    void OnListDoubleClick();
    void OnCaptionKillFocus();

private:
    // Fills the list from the file, selecting nIndex; false (the list left
    // as it was) when the file holds no icons.
    bool FillList(const CString& strFile, int nIndex);
    // The current icon becomes a copy of hIcon, shown in the preview.
    void TakeIcon(HICON hIcon);
    void ShowPreview();
    void ShowCaption();
    CString FileText() const;
    CListBox* IconList() const;

    CIconFileComboBox m_fileBox;
    HICON m_hDefaultIcon = nullptr;
    CString m_strDefaultFile;
    // The icon the caller gave, shown in picture 122.
    HICON m_hGivenIcon = nullptr;
    HICON m_hIcon = nullptr;
    int m_cxIcon = 32;
    int m_cyIcon = 32;
};
