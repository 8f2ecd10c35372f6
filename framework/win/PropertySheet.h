// CPropertySheet: property pages (PropertyPage.h) under tabs with OK,
// Cancel and Apply, or in wizard mode one page at a time with Back, Next or
// Finish, and Cancel. Modal with DoModal (IDOK, IDCANCEL, or ID_WIZFINISH
// for a wizard that finishes; -1 when it cannot be made) or modeless with
// Create (OK and Cancel then hide it; the program destroys it).
//
// Kept from the platform: the sheet is a dialog ("#32770") whose children
// are the pages (each a "#32770" child, made when first shown, sized to the
// largest page, before the buttons in window order), then the buttons in
// the platform's order with the platform's ids: OK, Cancel, Apply
// (ID_APPLY_NOW, disabled until a page is marked modified, hidden with
// PSH_NOAPPLYNOW) and Help (hidden); a wizard has Back, Next, Finish (in
// Next's place, shown by PSWIZB_FINISH, PSWIZB_DISABLEDFINISH or
// SetFinishText), Cancel, Help (hidden) and an etched line. Button clicks
// pass the sheet's command table first, so a derived sheet can take them
// over. The pages are told of every step with PSN_xxx notifications; the
// sheet answers PSM_xxx messages, which may be posted (PSM_SETWIZBUTTONS
// with the flags in lParam). A wizard's caption is the active page's title.
// The keyboard: Tab runs through the active page's controls and the
// buttons, Enter presses the default button (Next, or Finish when shown)
// unless a push button has the focus, Escape is Cancel, mnemonics reach the
// page and the buttons, Ctrl+Tab and Ctrl+Page Up / Down change tabs.
// OK and Apply ask the active page first (PSN_KILLACTIVE), then apply:
// Apply only the pages marked modified, OK every page that was made.
// Finish also asks the active page first, so its data is not lost.
//
// GetTabControl gives the tabs as a tab control (id AFX_IDC_TAB_CONTROL)
// whose messages read and change the tabs: the count, the selection (which,
// as on the platform, TCM_SETCURSEL moves without changing the page; code
// changes the page with SetActivePage), texts, item data, rectangles and
// hit tests.
//
// Where this differs: the tabs are Qt's and take no keyboard focus; the tab
// control window is a see-through window over Qt's tab row, so it neither
// paints nor takes the mouse, its tabs come and go with the pages only
// (TCM_INSERTITEM and TCM_DELETEITEM are refused), it has no images and
// tells nobody of tab changes (TCN_SELCHANGE); a wizard has none.
#pragma once

#include "framework/win/PropertyPage.h"

#include <QPointer>

#include <memory>
#include <vector>

class QTabWidget;
class CTabCtrl;

// The id of a sheet's tab control.
constexpr UINT AFX_IDC_TAB_CONTROL = 0x3020;

// Sheet flags (m_psh.dwFlags)
constexpr DWORD PSH_WIZARD = 0x00000020;
constexpr DWORD PSH_NOAPPLYNOW = 0x00000080;

// The part of the platform's sheet header that code sets before the sheet opens.
struct PROPSHEETHEADER
{
    DWORD dwFlags = 0;
    UINT nStartPage = 0;
};

class TIVANE_MODULE_API CPropertySheet : public CDialog
{
    DECLARE_DYNAMIC(CPropertySheet)
public:
    CPropertySheet();
    // The caption from the string table.
    explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    explicit CPropertySheet(LPCSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    ~CPropertySheet() override;
    // Null until the sheet's window is made, and for a wizard.
    CTabCtrl* GetTabControl() const;
    void Construct(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    void Construct(LPCSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);

    INT_PTR DoModal() override;
    // dwStyle (DWORD)-1: a visible popup with caption and system menu.
    BOOL Create(CWnd* pParentWnd = nullptr, DWORD dwStyle = static_cast<DWORD>(-1), DWORD dwExStyle = 0);

    // ---- pages (the program owns them; they outlive the sheet's window)
    void AddPage(CPropertyPage* pPage);
    void RemovePage(CPropertyPage* pPage);
    void RemovePage(int nPage);
    int GetPageCount() const;
    CPropertyPage* GetPage(int nPage) const;
    int GetPageIndex(const CPropertyPage* pPage) const;
    // Before the sheet opens and after it closed: the page it opens on;
    // -1 while it is open without pages.
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const;
    BOOL SetActivePage(int nPage);
    BOOL SetActivePage(CPropertyPage* pPage);

    // ---- wizard mode
    void SetWizardMode();
    BOOL IsWizard() const { return (m_psh.dwFlags & PSH_WIZARD) != 0; }
    void SetWizardButtons(DWORD dwFlags);
    // Shows Finish with this text in place of Back and Next.
    void SetFinishText(LPCSTR lpszText);
    // PSBTN_xxx, as if the user clicked it.
    BOOL PressButton(int nButton);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnNcDestroy() override;

    PROPSHEETHEADER m_psh;

private:
    // A template's Create makes no sense for a sheet.
    using CDialog::Create;

    CDialogTemplate SheetTemplate(DWORD dwStyle, DWORD dwExStyle) const;
    bool CanOpen() const;
    LRESULT Notify(CPropertyPage* pPage, UINT nCode, LPARAM lParam = 0);
    bool CreatePage(CPropertyPage* pPage);
    // The page at nNew becomes active once its PSN_SETACTIVE agrees; nDir
    // (+1, -1) is where a wizard goes on past a page that declines, 0 none.
    bool Activate(int nNew, int nDir);
    void ShowActive(int nNew);
    // Asks the active page to go (PSN_KILLACTIVE); true when it agrees.
    bool KillActive();
    int IndexOfTemplate(UINT nIDTemplate) const;
    // The size of the largest page, in pixels.
    CSize PageSize() const;
    void Layout();
    void SyncTabs();
    void UpdateApply();
    void UpdateWizardButtons();
    void OnButton(UINT nID);
    bool Apply(bool bOK);
    void WizardStep(int nDir);
    void Finish();
    void Cancel();
    bool HandleSheetKey(MSG* pMsg);

    std::vector<CPropertyPage*> m_pages;
    CString m_strCaption;
    int m_nActive = -1;
    DWORD m_dwWizButtons = PSWIZB_BACK | PSWIZB_NEXT;
    bool m_bFinishText = false;
    CString m_strFinishText;
    bool m_bCancelToClose = false;
    bool m_bSyncingTabs = false;
    CRect m_rcPage;
    QPointer<QTabWidget> m_pTabs;
    std::unique_ptr<CTabCtrl> m_pTabCtrl;
    friend class CSheetTabCtrl;
};
