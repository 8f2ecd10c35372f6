// CPartPropertyDialog (539): a part's name inside its file, with its size,
// version, kind and file name. OK writes the new name into the header; the
// rest of the file is kept. The file is replaced in one step, so a failure
// (told as a file error, the dialog staying open) leaves it as it was.
#pragma once

#include "framework/win/Dialog.h"

class CPartPropertyDialog : public CDialog
{
public:
    CPartPropertyDialog(const char* pszPath, bool bSystemDefined, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // After OK, the name written.
    CString m_strName;

private:
    CString m_strPath;
    bool m_bSystemDefined;
};
