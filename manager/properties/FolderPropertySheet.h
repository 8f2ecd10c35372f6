// CFolderPropertySheet: the properties of files and folders of the folder
// manager, run modally by the caller. Its general page (CFolderProperty)
// writes the attributes on OK.
#pragma once

#include "framework/core/Array.h"
#include "framework/gdi/Icon.h"
#include "framework/win/PropertySheet.h"
#include "manager/properties/FolderProperty.h"
#include "manager/properties/ShortcutPageData.h"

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
    // icon, else the default icon (not owned).
    CFolderPropertySheet(const ShortcutPageData& data, HICON hDefaultIcon, CWnd* pParentWnd = nullptr,
                         UINT iSelectPage = 0);
    ~CFolderPropertySheet() override;

    CFolderProperty& GetGeneralPage() { return *m_pGeneralPage; }

private:
    std::unique_ptr<CFolderProperty> m_pGeneralPage;
    // The shortcut's icon, made from its icon file.
    HICON m_hOwnIcon = nullptr;
};
