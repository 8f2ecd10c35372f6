// CFolderPropertySheet: the properties of files and folders of the folder
// manager, run modally by the caller. Its general page (CFolderProperty)
// writes the attributes on OK; a shortcut's sheet has the shortcut's page
// (CShortcutProperty) too.
#pragma once

#include "framework/core/Array.h"
#include "framework/gdi/Icon.h"
#include "framework/win/PropertySheet.h"
#include "manager/properties/FolderProperty.h"
#include "manager/properties/ShortcutPageData.h"
#include "manager/properties/ShortcutProperty.h"

#include <memory>

class CFolderPropertySheet : public CPropertySheet
{
    DECLARE_DYNAMIC(CFolderPropertySheet)
public:
    // One item or several, with the program's icon for one or for several.
    explicit CFolderPropertySheet(const CStringArray& paths, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    // One item under a name of the caller's (a special folder's, say), with
    // its icon (not owned; null: the program's icon for one item).
    CFolderPropertySheet(LPCSTR lpszName, LPCSTR lpszPath, HICON hIcon, CWnd* pParentWnd = nullptr,
                         UINT iSelectPage = 0);
    // A shortcut's target under the shortcut's name, with the shortcut's own
    // icon, else the default icon (not owned); then the shortcut's page,
    // which edits the record (the caller saves it after OK).
    CFolderPropertySheet(ShortcutPageData& data, HICON hDefaultIcon, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CFolderPropertySheet() override;

    CFolderProperty& GetGeneralPage() { return *m_pGeneralPage; }
    // Null but for a shortcut.
    CShortcutProperty* GetShortcutPage() { return m_pShortcutPage.get(); }

private:
    std::unique_ptr<CFolderProperty> m_pGeneralPage;
    std::unique_ptr<CShortcutProperty> m_pShortcutPage;
    // The shortcut's icon, made from its icon file.
    HICON m_hOwnIcon = nullptr;
};
