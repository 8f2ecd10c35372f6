// CPageSetup: the paper page of the page setup sheet (dialog 182): paper
// kind, width and length, orientation, margins, header and footer positions
// of a page form. In the sheet it edits the current page's form and applies
// by the sheet's scope on OK; in the new-document wizard it edits the form
// the wizard gives and applies it on Next.
#pragma once

#include "framework/win/PropertyPage.h"
#include "framework/win/Static.h"
#include "model/settings/PageForm.h"
#include "ui/pages/PaperControls.h"
#include "ui/pages/TemplateMenu.h"

class COlvoDoc;

// The message the page posts to the wizard when it shows (2) and goes (3).
constexpr UINT WM_PAGESETUP_WIZARD = WM_USER + 112;

class CPageSetup : public CPropertyPage
{
    DECLARE_DYNAMIC(CPageSetup)
public:
    // The form to edit, or null for the current page's form of the document.
    explicit CPageSetup(FormData* pForm = nullptr);
    ~CPageSetup() override;

    COlvoDoc* m_pDoc = nullptr;
    FormData* m_pForm = nullptr;

    // Shows the paper template of that name (a zeroed form filled from it).
    void SelectForm(const char* pszTemplateName);
    // The n-th (1-based) name of the paper templates.
    void SelectTemplate(UINT n);
    // Stores the shown values; the paper scale goes back to 100 %.
    void ApplyTo(FormData& form) const;

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    void OnOK() override;
    LRESULT OnWizardNext() override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    void OnKindChanged();
    void OnSizeTyped();
    void OnPortrait();
    void OnLandscape();
    void OnTemplateButton();

    DECLARE_COMMAND_MAP()

private:
    bool IsWizardPage() const;
    void ShiftForWizard();
    // The partition page follows the paper when it turns.
    void TurnPartitions();

    CPaperControls m_paper;
    CTemplateMenu m_templateMenu;
    CStatic m_wizardFrame;
};
