// CFolderLinkProperty (569): the page of a folder link's property sheet:
// the name, the folder shown, the tab's colour and its icon. The icon
// controls can be hidden, for the tabs of data-folder files, which have no
// icon.
#pragma once

#include "framework/core/String.h"
#include "framework/gdi/Icon.h"
#include "framework/win/PropertyPage.h"
#include "ui/controls/ColorButton.h"

class CFolderLinkPropertySheet;

// The icon a new link is offered, until another is chosen.
constexpr const char* kDefaultFolderLinkIconFile = "Shell32.dll";
constexpr int kDefaultFolderLinkIconIndex = 3;
// The colour buttons' colour while a link has none.
constexpr COLORREF kFolderLinkButtonGrey = 0xC0C0C0;

// A new large icon of the file and index (a bare file name is looked for
// in the program's icon folder only); null when there is none.
HICON LoadFolderLinkIcon(const CString& strIconFile, int nIconIndex);

class CFolderLinkProperty : public CPropertyPage
{
    DECLARE_DYNAMIC(CFolderLinkProperty)
public:
    explicit CFolderLinkProperty(CFolderLinkPropertySheet& sheet);
    ~CFolderLinkProperty() override;

    void HideIconControls() { m_bHideIcons = true; }
    // The icon shown, the page's own; null for an empty picture.
    HICON GetShownIcon() const { return m_hIcon; }
    CColorButton& GetColorButton() { return m_color; }

    BOOL OnInitDialog() override;
    void OnOK() override;

    DECLARE_COMMAND_MAP()

protected:
    void OnChangeText();
    void OnBrowse();
    void OnColorCheck();
    void OnColor();
    void OnNoIcon();
    void OnSetIcon();
    void OnChangeIcon();

private:
    void ShowIcon(HICON hIcon);

    CFolderLinkPropertySheet& m_sheet;
    CColorButton m_color;
    HICON m_hIcon = nullptr;
    // Whether the link had a folder when the page opened.
    bool m_bHadTarget = false;
    bool m_bHideIcons = false;
};
