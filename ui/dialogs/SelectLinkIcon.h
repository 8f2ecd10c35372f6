// CSelectLinkIcon (565): the create-shortcut wizard's page for the
// shortcut's icon: the standard icon of the target's type, or one chosen in
// the icon dialog.
#pragma once

#include "ui/dialogs/EntryLinkName.h"

#include "framework/gdi/Icon.h"

// The program's icon id for the target's type: its own and the earlier
// product's documents 129, the other product family's the installed
// edition's, any other file 398.
UINT StandardLinkIconId(const CString& strTarget);

// The full path of an icon file named bare, looked for in the program's
// icon folder only; the name unchanged when it holds a folder, empty when it
// is no plain name or nothing of that name is there.
CString FindLinkIconFile(const CString& strIconFile);

class CSelectLinkIcon : public CPropertyPage
{
    DECLARE_DYNAMIC(CSelectLinkIcon)
public:
    explicit CSelectLinkIcon(IShortcutWizard& wizard);
    ~CSelectLinkIcon() override;

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnWizardFinish() override;

    // The icon shown, the page's own.
    HICON GetShownIcon() const { return m_hIcon; }

    DECLARE_COMMAND_MAP()

protected:
    void OnDefaultIcon();
    void OnChangeIcon();

private:
    // Shows a copy of hIcon.
    void ShowIcon(HICON hIcon);
    void ShowStandardIcon();

    IShortcutWizard& m_wizard;
    HICON m_hIcon = nullptr;
};
