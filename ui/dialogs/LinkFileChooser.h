// CLinkFileChooser: the open dialog that picks a document to link to. A
// name is accepted only when the file exists and is one of the program's
// documents (tvx, olv, dvp or dvt); any other name beeps, shows the refusal
// with the path and keeps the dialog open. The filter lists the program's
// own documents first, then the older products' entries.
#pragma once

#include "framework/core/String.h"
#include "framework/core/Types.h"

#include <memory>

class CFileDialog;
class CWnd;

class CLinkFileChooser
{
public:
    CLinkFileChooser(LPCSTR lpszFileName = nullptr, CWnd* pParent = nullptr);
    ~CLinkFileChooser();

    INT_PTR DoModal();
    CString GetPathName() const;
    const CString& GetTitle() const { return m_strTitle; }
    // The open dialog the chooser owns.
    CFileDialog& GetDialog() const;

    // The filter text the dialog is made with.
    static CString MakeFilter();

private:
    class CChooserDialog;

    CString m_strTitle;
    CString m_strFilter;
    std::unique_ptr<CChooserDialog> m_pDialog;
};
