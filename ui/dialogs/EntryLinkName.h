// CEntryLinkName (564): the create-shortcut wizard's page for the
// shortcut's name, proposed from the target's file name. The wizard's
// fields come in through IShortcutWizard, which the wizard sheet provides.
#pragma once

#include "framework/core/String.h"
#include "framework/win/PropertyPage.h"

// What the create-shortcut wizard's pages read and write.
struct ShortcutWizardFields
{
    CString strTarget;
    CString strName;
    // Empty, with index 0, for the standard icon of the target.
    CString strIconFile;
    int nIconIndex = 0;
};

class IShortcutWizard
{
public:
    virtual ShortcutWizardFields& GetShortcutFields() = 0;

protected:
    ~IShortcutWizard() = default;
};

// The title a path proposes: its file name without the last extension;
// empty when the file name has no extension (a dot in a folder's name never
// counts).
CString ShortcutTitleOf(const CString& strPath);

class CEntryLinkName : public CPropertyPage
{
    DECLARE_DYNAMIC(CEntryLinkName)
public:
    explicit CEntryLinkName(IShortcutWizard& wizard);
    ~CEntryLinkName() override;

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;

    DECLARE_COMMAND_MAP()

protected:
    void OnChangeName();

private:
    void UpdateButtons();

    IShortcutWizard& m_wizard;
};
