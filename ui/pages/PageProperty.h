// CPageProperty: the page setup sheet "ページ設定" the views open. It holds
// the paper page, the header and footer page and, as they come, in the
// diagram view mode, the background and partition pages. In the diagram
// view mode it adds the scope choice (all pages, this page and the
// following ones, this page only) with a note, and a template button that
// the active page answers with its template menu. No Apply button.
#pragma once

#include "framework/win/Button.h"
#include "framework/win/Static.h"
#include "ui/pages/PageSetup.h"
#include "ui/properties/OlvoPropertySheet.h"

class CBackground;
class CDivideLinePage;
class CHeaderFooter;

class CPageProperty : public COlvoPropertySheet
{
    DECLARE_DYNAMIC(CPageProperty)
public:
    CPageProperty(COlvoDoc* pDoc, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CPageProperty() override;

    CPageSetup* GetPaperPage() const { return m_pPaperPage; }
    CHeaderFooter* GetHeaderFooterPage() const { return m_pHeaderFooterPage; }
    // Null outside the diagram mode.
    CDivideLinePage* GetPartitionPage() const { return m_pPartitionPage; }
    CBackground* GetBackgroundPage() const { return m_pBackgroundPage; }
    // IDC_SCOPE_ALL, IDC_SCOPE_FOLLOWING, IDC_SCOPE_THIS, or 0 without the choice.
    int GetScope() const { return m_nScope; }
    // Asked before the button exists (a page shows before the sheet made
    // it), the sheet tries once more 10 ms later.
    void ShowTemplateButton(BOOL bShow);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR nIDEvent) override;

private:
    void CreateScopeControls();

    COlvoDoc* m_pDoc = nullptr;
    CPageSetup* m_pPaperPage = nullptr;
    CHeaderFooter* m_pHeaderFooterPage = nullptr;
    CDivideLinePage* m_pPartitionPage = nullptr;
    CBackground* m_pBackgroundPage = nullptr;
    CButton m_templateButton;
    CStatic m_note;
    CButton m_scopeGroup;
    CButton m_scopeButtons[3];
    int m_nScope = 0;
    bool m_bShowPending = false;
};
