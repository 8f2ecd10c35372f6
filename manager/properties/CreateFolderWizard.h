// CCreateFolderWizard: the folder-link wizard of the folder window's tabs:
// the link's name (566), the folder it shows (567), the tab's colour (570)
// and its icon (568). It ends with ID_WIZFINISH when finished; the caller
// then reads the fields, makes a folder that does not exist yet and writes
// the link.
#pragma once

#include "framework/core/String.h"
#include "framework/gdi/Icon.h"
#include "framework/win/PropertyPage.h"
#include "framework/win/PropertySheet.h"
#include "manager/properties/FolderLinkRoot.h"
#include "ui/controls/ColorButton.h"

class CCreateFolderWizard;

class CEntryFolderName : public CPropertyPage
{
    DECLARE_DYNAMIC(CEntryFolderName)
public:
    explicit CEntryFolderName(CCreateFolderWizard& wizard);
    ~CEntryFolderName() override;

    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;

    DECLARE_COMMAND_MAP()

protected:
    void OnChangeName();

private:
    void UpdateButtons();

    CCreateFolderWizard& m_wizard;
};

class CSetupFolderFolder : public CPropertyPage
{
    DECLARE_DYNAMIC(CSetupFolderFolder)
public:
    explicit CSetupFolderFolder(CCreateFolderWizard& wizard);
    ~CSetupFolderFolder() override;

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;

    DECLARE_COMMAND_MAP()

protected:
    void OnAutomatic();
    void OnManual();
    void OnChangeFolder();
    void OnBrowse();

private:
    // Back and Next with the automatic choice or a folder typed, else Back.
    void UpdateButtons(bool bAutomatic);
    // True when the typed folder may be the target; asks and warns as needed.
    bool CheckTypedFolder(const CString& strFolder);

    CCreateFolderWizard& m_wizard;
    // While code sets the edit, its change is not the user's.
    bool m_bSettingText = false;
};

class CSelectFolderColor : public CPropertyPage
{
    DECLARE_DYNAMIC(CSelectFolderColor)
public:
    explicit CSelectFolderColor(CCreateFolderWizard& wizard);
    ~CSelectFolderColor() override;

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;

    CColorButton& GetColorButton() { return m_color; }

    DECLARE_COMMAND_MAP()

protected:
    void OnNoColor();
    void OnSetColor();
    void OnColor();

private:
    CCreateFolderWizard& m_wizard;
    CColorButton m_color;
};

class CSetupFolderIcon : public CPropertyPage
{
    DECLARE_DYNAMIC(CSetupFolderIcon)
public:
    explicit CSetupFolderIcon(CCreateFolderWizard& wizard);
    ~CSetupFolderIcon() override;

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnWizardFinish() override;

    // The icon shown, the page's own; null for an empty picture.
    HICON GetShownIcon() const { return m_hIcon; }

    DECLARE_COMMAND_MAP()

protected:
    void OnNoIcon();
    void OnSetIcon();
    void OnSelectIcon();

private:
    void ShowIcon(HICON hIcon);

    CCreateFolderWizard& m_wizard;
    HICON m_hIcon = nullptr;
};

class CCreateFolderWizard : public CPropertySheet
{
    DECLARE_DYNAMIC(CCreateFolderWizard)
public:
    explicit CCreateFolderWizard(CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CCreateFolderWizard() override;

    // The fields as the link holds them: the colour as its text, empty for
    // none.
    FolderLinkFields GetLink() const;

    CString m_strName;
    // A folder that may not exist yet.
    CString m_strTarget;
    // kNoFolderLinkColor for none.
    COLORREF m_clrColor;
    // Empty, with index 0, for no icon.
    CString m_strIconFile;
    int m_nIconIndex;

    CEntryFolderName m_namePage;
    CSetupFolderFolder m_folderPage;
    CSelectFolderColor m_colorPage;
    CSetupFolderIcon m_iconPage;
};
