// CShortcutProperty: the page of a document shortcut in the file and folder
// property sheet. It shows the shortcut's name, type and location, and edits
// its target and icon in the record the caller filled (not owned): the icon
// buttons change the record at once, the target edit on OK.
#pragma once

#include "framework/gdi/Icon.h"
#include "framework/win/PropertyPage.h"
#include "manager/properties/ShortcutPageData.h"

class CShortcutProperty : public CPropertyPage
{
    DECLARE_DYNCREATE(CShortcutProperty)
public:
    CShortcutProperty();
    // The default icon is the caller's (not owned).
    CShortcutProperty(ShortcutPageData& data, HICON hDefaultIcon);
    ~CShortcutProperty() override;

    // Before the page is shown, for a page made by class.
    void SetData(ShortcutPageData& data, HICON hDefaultIcon);

    // The icon the picture shows, the page's own or the default one.
    HICON GetShownIcon() const { return m_hShownIcon; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    DECLARE_COMMAND_MAP()

protected:
    void OnFindTarget();
    void OnChangeIcon();
    void OnDefaultIcon();

private:
    // Shows the icon, taking it over when bOwn; null leaves the picture empty.
    void ShowIcon(HICON hIcon, bool bOwn);

    ShortcutPageData* m_pData = nullptr;
    HICON m_hDefaultIcon = nullptr;
    HICON m_hShownIcon = nullptr;
    HICON m_hOwnIcon = nullptr;
};
