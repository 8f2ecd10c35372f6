// CPageTemplateDialog: the page template editor (dialog 887). One tab per
// template file (paper, header and footer, background); the list shows the
// selected file's templates in file order. Adding, editing and deleting go
// straight to the file; the list then shows what the file holds, so a name
// the file already has (in any ASCII case) is listed once, and a template
// the file refused (a name with "]", a failed write) is told and not listed.
#pragma once

#include "document/PageTemplates.h"
#include "framework/gdi/GdiObject.h"
#include "framework/win/Dialog.h"

class CPageTemplateDialog : public CDialog
{
public:
    CPageTemplateDialog();
    ~CPageTemplateDialog() override;

    BOOL OnInitDialog() override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;

    // The file of the selected tab.
    PageTemplateFile GetSelectedFile() const;

protected:
    void OnTabChanged(NMHDR* pNotify, LRESULT* pResult);
    void OnListChanged();
    void OnAdd();
    void OnEdit();
    void OnDelete();

    DECLARE_COMMAND_MAP()

private:
    // Fills the list from the file and selects the name (compared as the
    // file compares names) when given; the buttons follow the selection.
    void FillList(const char* pszSelect = nullptr);
    void EnableItemButtons(bool bEnable);
    // Runs the edit dialog of the selected kind on the template (empty for a
    // new one) and writes what it gives back.
    void EditTemplate(const CString& strOld);
    // The selected template's name; false when none is selected.
    bool GetSelectedName(CString& strName) const;

    CBrush m_white;
};
