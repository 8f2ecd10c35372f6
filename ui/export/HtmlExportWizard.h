// CExportHTML: the six-page wizard whose answers the HTML presentation
// export writes by (folder, pages, image format and size, background, link
// kind, link items). The pages edit the sheet's settings in place; the last
// page's Finish shows the confirmation dialog (577), whose OK finishes.
#pragma once

#include "framework/win/PropertySheet.h"
#include "ui/controls/ColorButton.h"
#include "ui/controls/NumericEdit.h"
#include "ui/export/HtmlExportSettings.h"
#include "ui/export/HtmlPresentationConfirmDialog.h"

#include <memory>

class COlvoDoc;
// Declared ahead because the pages refer to the sheet and the sheet, further down, owns the pages.
class CExportHTML;

// The pages share the sheet and a guard against their own control updates.
class CHtmlExportPage : public CPropertyPage
{
    DECLARE_DYNAMIC(CHtmlExportPage)
public:
    CHtmlExportPage(UINT nIDTemplate, CExportHTML& sheet);
    ~CHtmlExportPage() override;

protected:
    // Takes PSWIZB_ flags. Pages call it at activation, and again when an edit that decides about
    // Next or Finish changes.
    void SetButtons(DWORD dwFlags);
    // The wizard's caption, which is this page's title while it is active.
    CString PageTitle() const;

    // Not owned. The sheet owns the pages and so outlives this reference; writes through it change
    // the wizard's answers at once.
    CExportHTML& m_sheet;
};

// Step one. Leaving it can replace the answers of all later steps with those saved in the chosen
// folder.
class CSelectHTMLFolder : public CHtmlExportPage
{
    DECLARE_DYNAMIC(CSelectHTMLFolder)
public:
    explicit CSelectHTMLFolder(CExportHTML& sheet);
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    DECLARE_COMMAND_MAP()

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnChangeFolder();
    void OnBrowse();
};

// Step two. The numbers live in the sheet, and the "all" or "some" choice is derived from them at
// each activation.
class CSelectExportPage : public CHtmlExportPage
{
    DECLARE_DYNAMIC(CSelectExportPage)
public:
    explicit CSelectExportPage(CExportHTML& sheet);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    DECLARE_COMMAND_MAP()

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnChangePage();

private:
    CNumericEdit m_first;
    CNumericEdit m_last;
    // True while the page itself fills its edits, so that OnChangePage ignores the notifications.
    // It must be set around every UpdateData(FALSE) and cleared afterwards, or typing would no
    // longer select "some pages".
    bool m_bLoading = false;
};

// Step three. It has no OnWizardNext of its own: the size limits are enforced in the data
// exchange.
class CSelectImageType : public CHtmlExportPage
{
    DECLARE_DYNAMIC(CSelectImageType)
public:
    explicit CSelectImageType(CExportHTML& sheet);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    DECLARE_COMMAND_MAP()

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnImageType();

private:
    CNumericEdit m_width;
    CNumericEdit m_height;
};

// Step four. Colour and picture are independent; either, both or neither may be set.
class CSetupBackground : public CHtmlExportPage
{
    DECLARE_DYNAMIC(CSetupBackground)
public:
    explicit CSetupBackground(CExportHTML& sheet);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;
    CColorButton& GetColorButton() { return m_color; }
    DECLARE_COMMAND_MAP()

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnColor();
    void OnUseColor();
    void OnBrowse();

private:
    // Holds the colour and whether it counts; hidden stands for "no background colour" in the
    // settings.
    CColorButton m_color;
};

// Step five. Its choice decides how the next step reads the two link items, so unsuitable ones are
// cleared on the way there.
class CSetupActionType : public CHtmlExportPage
{
    DECLARE_DYNAMIC(CSetupActionType)
public:
    explicit CSetupActionType(CExportHTML& sheet);
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    LRESULT OnWizardNext() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    // Indexed by m_ActionType, one live sample for each kind.
    CHtmlSampleFrame m_samples[3];
};

// Last step. The same two edits hold texts or picture paths, depending on the kind chosen before.
class CSetupActionItem : public CHtmlExportPage
{
    DECLARE_DYNAMIC(CSetupActionItem)
public:
    explicit CSetupActionItem(CExportHTML& sheet);
    BOOL OnSetActive() override;
    BOOL OnWizardFinish() override;
    DECLARE_COMMAND_MAP()

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnChangeItem();
    void OnBrowseNext();
    void OnBrowseBack();

private:
    void UpdateButtons();
    // Shared by both browse buttons; nIDEdit is the edit that supplies the current path and
    // receives the chosen one.
    void Browse(UINT nIDEdit);
};

// Deriving from the settings lets the sheet be handed directly to ReadHtmlConfig and to the
// confirmation dialog, so no answers have to be copied back.
class CExportHTML : public CPropertySheet, public CHtmlExportSettings
{
    DECLARE_DYNAMIC(CExportHTML)
public:
    CExportHTML(COlvoDoc* pDoc, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CExportHTML() override;

    CSelectHTMLFolder& GetFolderPage() { return *m_pFolder; }
    CSelectExportPage& GetRangePage() { return *m_pRange; }
    CSelectImageType& GetImagePage() { return *m_pImage; }
    CSetupBackground& GetBackgroundPage() { return *m_pBackground; }
    CSetupActionType& GetActionTypePage() { return *m_pActionType; }
    CSetupActionItem& GetActionItemPage() { return *m_pActionItem; }

    // The pages up to the last one with elements, at least 1.
    static int CountUsedPages(const COlvoDoc* pDoc);

private:
    // Created in the constructor and never replaced, so the accessors can return references
    // without a check.
    std::unique_ptr<CSelectHTMLFolder> m_pFolder;
    std::unique_ptr<CSelectExportPage> m_pRange;
    std::unique_ptr<CSelectImageType> m_pImage;
    std::unique_ptr<CSetupBackground> m_pBackground;
    std::unique_ptr<CSetupActionType> m_pActionType;
    std::unique_ptr<CSetupActionItem> m_pActionItem;
};
