// CSelectLinkFile (563): the create-shortcut wizard's first page, where the
// user types or browses for the document the shortcut leads to. The page is
// left only for an existing document of the program's kinds, whose path,
// made absolute, becomes the wizard's target.
#pragma once

#include "framework/win/PropertyPage.h"
#include "ui/dialogs/EntryLinkName.h"

class CSelectLinkFile : public CPropertyPage
{
    DECLARE_DYNAMIC(CSelectLinkFile)
public:
    explicit CSelectLinkFile(IShortcutWizard& wizard);
    ~CSelectLinkFile() override;

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;

    DECLARE_COMMAND_MAP()

protected:
    void OnChangeFile();
    void OnBrowse();

private:
    void UpdateButtons();

    IShortcutWizard& m_wizard;
};
