// CSelectIconDialog: dialog 561 "アイコンの変更", which picks a file and an
// icon in it. The caller sets m_strFileName and m_nIconIndex before DoModal
// and reads them, and GetSelectedIcon, after IDOK. The file box's first two
// entries stand for the program's and the system-style icon libraries; a
// chosen entry comes back as its library's full path.
//
// A browsed file keeps its full path (not only its name, which would leave
// the file to be found in whatever the current folder is). The chosen icon
// is the dialog's own copy, valid until the dialog goes, since the list's
// icons go with the list.
#pragma once

#include "framework/core/String.h"
#include "framework/gdi/Icon.h"
#include "framework/win/Dialog.h"

class CComboBox;
class CListBox;

class CSelectIconDialog : public CDialog
{
    DECLARE_DYNAMIC(CSelectIconDialog)
public:
    explicit CSelectIconDialog(CWnd* pParent = nullptr);
    ~CSelectIconDialog() override;

    HICON GetSelectedIcon() const { return m_hIcon; }

    CString m_strFileName;
    int m_nIconIndex = -1;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    DECLARE_COMMAND_MAP()

protected:
    void OnFileEditChange();
    void OnFileSelChange();
    void OnBrowse();
    void OnIconDoubleClick();

private:
    CComboBox* FileBox() const;
    CListBox* IconList() const;
    void EnableOK(BOOL bEnable);

    int m_cxIcon = 32;
    int m_cyIcon = 32;
    HICON m_hIcon = nullptr;
};
