// CFolderLinkPropertySheet: the property sheet of a folder link, with its
// one page CFolderLinkProperty. The caller fills the fields, runs it
// modally and on IDOK reads them back and rewrites the link.
#pragma once

#include "framework/win/PropertySheet.h"
#include "manager/properties/FolderLinkProperty.h"
#include "manager/properties/FolderLinkRoot.h"

class CFolderLinkPropertySheet : public CPropertySheet
{
    DECLARE_DYNAMIC(CFolderLinkPropertySheet)
public:
    explicit CFolderLinkPropertySheet(CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CFolderLinkPropertySheet() override;

    // Before the sheet opens: for the tabs of data-folder files.
    void HideIconControls() { m_page.HideIconControls(); }
    CFolderLinkProperty& GetLinkPage() { return m_page; }

    // The colour as its text, empty for none; no icon as an empty icon file.
    FolderLinkFields m_link;

private:
    CFolderLinkProperty m_page;
};
