// CExportFileDialog: the save dialog of the export commands. It lists the
// export file types and keeps the default extension in step with the type
// chosen, so a name typed without an extension gets the chosen type's.
//
// The extension of a type is its first pattern less "*.", up to the first
// ";" ("*.jpeg;*.jpg" gives "jpeg"). With an empty filter the default
// extension stays as it was.
#pragma once

#include "folders/dialogs/NewFileDialog.h"

class CExportFileDialog : public CNewFileDialog
{
    DECLARE_DYNAMIC(CExportFileDialog)
public:
    CExportFileDialog(LPCSTR lpszTitle, LPCSTR lpszFilter, CWnd* pParentWnd = nullptr);
    ~CExportFileDialog() override;

    const CString& GetDefaultExtension() const { return m_strDefExt; }
    // The extension of the type at 1-based index nType of a filter; empty
    // when there is no such type.
    static CString ExtensionOfType(const CString& strFilter, int nType);

protected:
    void OnTypeChange() override;

private:
    CString m_strFilter;
    CString m_strTitle;
    CString m_strDefExt;
};
