// CPropertyPage: one page of a property sheet or wizard (PropertySheet.h),
// a dialog made from its template as a child of the sheet when it is first
// shown. The sheet talks to it as the platform does, with WM_NOTIFY PSN_xxx
// notifications (hwndFrom the sheet), which the page turns into its
// virtual functions:
// - OnSetActive before it shows; the base loads the controls again
//   (UpdateData(FALSE)) on every activation but the first, which
//   OnInitDialog has done. FALSE keeps the page from showing (a wizard
//   passes over it);
// - OnKillActive before it goes and before OK, Apply and Finish; the base
//   takes the data out (UpdateData(TRUE)) and FALSE keeps the page;
// - OnApply on Apply for a page marked modified (SetModified) and on OK; the
//   base calls OnOK. On OK a page that is not marked modified gets OnOK
//   only. FALSE keeps the sheet open;
// - OnQueryCancel before Cancel (FALSE keeps the sheet open), then OnReset,
//   whose base calls OnCancel, on every page that was made;
// - OnWizardBack / OnWizardNext: 0 moves one page, -1 stays, a template id
//   moves to the page made from it; OnWizardFinish: FALSE keeps the wizard.
// The page asks the sheet with PSM_xxx messages (SetModified, CancelToClose,
// QuerySiblings).
// Where this differs: on OK a page that is not marked modified hears OnOK,
// not OnApply.
#pragma once

#include "framework/win/Dialog.h"

// ---- the sheet's messages
constexpr UINT PSM_SETCURSEL = WM_USER + 101;
constexpr UINT PSM_CHANGED = WM_USER + 104;
constexpr UINT PSM_CANCELTOCLOSE = WM_USER + 107;
constexpr UINT PSM_QUERYSIBLINGS = WM_USER + 108;
constexpr UINT PSM_UNCHANGED = WM_USER + 109;
// lParam: the PSWIZB_xxx flags (pages often post it, with wParam 0).
constexpr UINT PSM_SETWIZBUTTONS = WM_USER + 112;
constexpr UINT PSM_PRESSBUTTON = WM_USER + 113;
constexpr UINT PSM_SETFINISHTEXT = WM_USER + 115;
constexpr UINT PSM_GETCURRENTPAGEHWND = WM_USER + 118;

// ---- the notifications a page receives (NMHDR::code)
constexpr UINT PSN_FIRST = 0U - 200U;
constexpr UINT PSN_SETACTIVE = PSN_FIRST - 0;
constexpr UINT PSN_KILLACTIVE = PSN_FIRST - 1;
constexpr UINT PSN_APPLY = PSN_FIRST - 2;
constexpr UINT PSN_RESET = PSN_FIRST - 3;
constexpr UINT PSN_WIZBACK = PSN_FIRST - 6;
constexpr UINT PSN_WIZNEXT = PSN_FIRST - 7;
constexpr UINT PSN_WIZFINISH = PSN_FIRST - 8;
constexpr UINT PSN_QUERYCANCEL = PSN_FIRST - 9;
constexpr LRESULT PSNRET_NOERROR = 0;
constexpr LRESULT PSNRET_INVALID = 1;
constexpr LRESULT PSNRET_INVALID_NOCHANGEPAGE = 2;

// What a PSN_xxx notification carries; for PSN_APPLY lParam is TRUE on OK.
struct PSHNOTIFY
{
    NMHDR hdr;
    LPARAM lParam;
};

// ---- wizard buttons
constexpr DWORD PSWIZB_BACK = 0x00000001;
constexpr DWORD PSWIZB_NEXT = 0x00000002;
constexpr DWORD PSWIZB_FINISH = 0x00000004;
constexpr DWORD PSWIZB_DISABLEDFINISH = 0x00000008;

// PressButton's buttons
constexpr int PSBTN_BACK = 0;
constexpr int PSBTN_NEXT = 1;
constexpr int PSBTN_FINISH = 2;
constexpr int PSBTN_OK = 3;
constexpr int PSBTN_APPLYNOW = 4;
constexpr int PSBTN_CANCEL = 5;
constexpr int PSBTN_HELP = 6;

// The sheet's button ids (OK and Cancel are IDOK and IDCANCEL); a wizard
// that finishes ends DoModal with ID_WIZFINISH.
constexpr UINT IDHELP = 9;
constexpr UINT ID_APPLY_NOW = 0x3021;
constexpr UINT ID_WIZBACK = 0x3023;
constexpr UINT ID_WIZNEXT = 0x3024;
constexpr UINT ID_WIZFINISH = 0x3025;

class CPropertySheet;

class TIVANE_MODULE_API CPropertyPage : public CDialog
{
    DECLARE_DYNAMIC(CPropertyPage)
public:
    // A page made later with Construct (pages the program makes by class).
    CPropertyPage();
    // nIDCaption: a string for the tab title; 0 takes the template's caption.
    explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
    ~CPropertyPage() override;
    void Construct(UINT nIDTemplate, UINT nIDCaption = 0);

    // Marks the page changed (enabling the sheet's Apply) or unchanged.
    void SetModified(BOOL bChanged = TRUE);
    // What is done cannot be undone any more: OK reads "閉じる", Cancel is disabled.
    void CancelToClose();
    // Sends PSM_QUERYSIBLINGS to every page the sheet has made; the first
    // non-zero answer.
    LRESULT QuerySiblings(WPARAM wParam, LPARAM lParam);

    virtual BOOL OnSetActive();
    virtual BOOL OnKillActive();
    virtual BOOL OnApply();
    virtual void OnReset();
    void OnOK() override;
    void OnCancel() override;
    virtual BOOL OnQueryCancel();
    virtual LRESULT OnWizardBack();
    virtual LRESULT OnWizardNext();
    virtual BOOL OnWizardFinish();

    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // Keys go to the sheet, whose keyboard covers the page's controls too.
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnNcDestroy() override;

protected:
    // The tab title (and a wizard's caption) when not the template's caption.
    CString m_strCaption;

private:
    friend class CPropertySheet;
    CPropertySheet* Sheet() const;
    // The tab title: the caption string, else the template's caption.
    CString Title() const;

    bool m_bFirstSetActive = true;
    // Kept by the sheet (PSM_CHANGED / PSM_UNCHANGED).
    bool m_bModified = false;
};
