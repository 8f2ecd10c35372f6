// CHeaderFooter: the "ヘッダとフッタ" page of the page settings sheet. It edits
// the header and footer of a page form, the page-number format and, with a
// document, the document's first page number. With a document, OK stores
// into every page's diagram form in the diagram mode and into the edited
// form otherwise; without one (the default form) only into the edited form.
// The sheet's template button offers the header and footer templates,
// shown while the pointer rests on them.
#pragma once

#include "framework/win/PropertyPage.h"
#include "model/settings/PageForm.h"
#include "ui/pages/HeaderFooterControls.h"
#include "ui/pages/TemplateMenu.h"

#include <vector>

class COlvoDoc;

class CHeaderFooter : public CPropertyPage
{
    DECLARE_DYNCREATE(CHeaderFooter)
public:
    explicit CHeaderFooter(COlvoDoc* pDoc = nullptr);
    ~CHeaderFooter() override;

    // The form to edit; null takes the current page's form.
    FormData* m_pForm = nullptr;

    // Without a document: the first page number (less one) to show and
    // store, as the default of new diagrams.
    void SetFirstPageNumber(LONG* pFirstPageNo) { m_pFirstPageNo = pFirstPageNo; }

    // The start pages without a document.
    static constexpr int kMaxPageWithoutDocument = 4;

    // Refuses (with a message) start and end pages outside their edits'
    // ranges, an end page before its start, and a first page number below 1.
    BOOL CheckPages();
    // Stores the shown header, footer and format into the form.
    void StoreTo(FormData& form) const;
    // Shows the n-th (1-based) header and footer template.
    void ApplyTemplate(UINT n);

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    void OnOK() override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    void OnHeaderFont();
    void OnFooterFont();
    void OnHeaderKeyword();
    void OnFooterKeyword();
    void OnHeaderEndPageTyped();
    void OnFooterEndPageTyped();
    void OnTemplateButton();

    DECLARE_COMMAND_MAP()

private:
    // Every control's value while the template menu is open.
    struct SavedControl
    {
        int nID;
        CString strText;
        int nSel;
        UINT nCheck;
    };
    std::vector<SavedControl> SaveControls() const;
    void RestoreControls(const std::vector<SavedControl>& saved);
    void RestoreValues(const std::vector<SavedControl>& saved);
    void ShowTemplate(UINT n);

    COlvoDoc* m_pDoc;
    LONG* m_pFirstPageNo = nullptr;
    CHeaderFooterControls m_controls;
    CTemplateMenu m_templateMenu;
};
