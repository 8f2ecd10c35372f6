// CCreateShortcut: the wizard that makes a new document shortcut: the
// target (CSelectLinkFile), the name (CEntryLinkName) and the icon
// (CSelectLinkIcon). Run modally; after ID_WIZFINISH the caller takes the
// fields, or has WriteShortcut write the file.
#pragma once

#include "framework/win/PropertySheet.h"
#include "manager/properties/SelectLinkFile.h"
#include "ui/dialogs/EntryLinkName.h"
#include "ui/dialogs/SelectLinkIcon.h"

class CCreateShortcut : public CPropertySheet, public IShortcutWizard
{
    DECLARE_DYNAMIC(CCreateShortcut)
public:
    explicit CCreateShortcut(CWnd* pParentWnd = nullptr);
    ~CCreateShortcut() override;

    ShortcutWizardFields& GetShortcutFields() override { return m_fields; }
    const CString& GetTargetPath() const { return m_fields.strTarget; }
    const CString& GetName() const { return m_fields.strName; }
    const CString& GetIconFile() const { return m_fields.strIconFile; }
    int GetIconIndex() const { return m_fields.nIconIndex; }

    // Writes the shortcut into the folder as the name with ".lnk", or, while
    // that is taken, "%s(%d).lnk" with 2, 3, ... The path written; empty, with
    // errno set, when the name is no plain file name (it would lead into
    // another folder), no number up to 9999 is free or the file could not be
    // saved.
    CString WriteShortcut(const char* pszFolder) const;

    CSelectLinkFile m_pageSelectFile;
    CEntryLinkName m_pageEntryName;
    CSelectLinkIcon m_pageSelectIcon;

private:
    ShortcutWizardFields m_fields;
};
