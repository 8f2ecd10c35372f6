// CDialog: a dialog made from a template (DialogTemplate.h), modal with
// DoModal or modeless with Create. Creation follows the platform: the
// dialog window, then one child control per template item in template order
// (which is also the tab and z order), then WM_INITDIALOG (OnInitDialog,
// whose base runs UpdateData(FALSE)); when OnInitDialog returns TRUE the
// focus goes to the first tab stop.
//
// Keys pass through PreTranslateMessage into IsDialogMessage, the
// platform's dialog keyboard: Tab and Shift+Tab move between WS_TABSTOP
// controls (into a radio group at its checked button), the arrows move
// within a WS_GROUP group (and check an auto radio button), Enter presses
// the focused push button or else the default button (DM_GETDEFID: the
// template's BS_DEFPUSHBUTTON, else IDOK), Escape sends IDCANCEL, and a
// mnemonic ("&x": Alt+x, or x alone when the focused control takes no
// characters) presses a button or focuses the control after a static or
// group box. Controls that want keys say so through WM_GETDLGCODE.
// Controls tell the dialog of events with WM_COMMAND notifications routed
// through OnCommand and the command table (ON_BN_CLICKED, ON_EN_CHANGE,
// ...); IDOK and IDCANCEL end in OnOK and OnCancel. Before a control or the
// dialog paints, WM_CTLCOLORxxx asks OnCtlColor for its text colour and
// background brush. The template's font is made when the dialog is and
// given to the dialog and each control with WM_SETFONT before
// WM_INITDIALOG, so GetFont answers it; the dialog keeps it.
//
// Where this differs: a modal dialog runs a nested Qt event loop with the
// dialog application-modal, instead of disabling its owner; the dialog's
// item functions (SetDlgItemText, CheckRadioButton, ...) are members here
// and free functions over the window, not members of every window.
#pragma once

#include "framework/win/ControlDefs.h"
#include "framework/win/DialogTemplate.h"
#include "framework/win/Wnd.h"

#include <memory>
#include <optional>
#include <vector>

class CDataExchange;
class QEventLoop;

class TIVANE_MODULE_API CDialog : public CWnd
{
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // ---- modal
    virtual INT_PTR DoModal();
    // Makes the dialog from a template of its own (a copy is kept).
    BOOL InitModalIndirect(const CDialogTemplate& dialogTemplate, CWnd* pParentWnd = nullptr);
    // Ends a modal dialog with the result DoModal returns; hides a modeless one.
    void EndDialog(int nResult);

    // ---- modeless
    using CWnd::Create;
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    BOOL CreateIndirect(const CDialogTemplate& dialogTemplate, CWnd* pParentWnd = nullptr);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    // Moves data between the controls and the members (DataExchange.h);
    // FALSE when a value was refused (the user has been told).
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    virtual void DoDataExchange(CDataExchange* pDX);
    // The colours of a control (or, for CTLCOLOR_DLG, of the dialog): set
    // the text colour on pDC and return a brush for the background, or null
    // for the default.
    virtual HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

    // ---- items
    void SetDlgItemText(int nID, LPCSTR lpszString);
    int GetDlgItemText(int nID, LPSTR lpStr, int nMaxCount) const;
    int GetDlgItemText(int nID, CString& rString) const;
    void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE);
    UINT GetDlgItemInt(int nID, BOOL* lpTrans = nullptr, BOOL bSigned = TRUE) const;
    void CheckDlgButton(int nIDButton, UINT nCheck);
    UINT IsDlgButtonChecked(int nIDButton) const;
    void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
    int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) const;
    LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    // ---- keyboard
    CWnd* GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;
    CWnd* GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;
    void NextDlgCtrl();
    void PrevDlgCtrl();
    void GotoDlgCtrl(CWnd* pWndCtrl);
    DWORD GetDefID() const;
    void SetDefID(UINT nID);
    BOOL IsDialogMessage(LPMSG lpMsg);

    // Dialog units of this dialog's font to pixels.
    void MapDialogRect(LPRECT lpRect) const;
    const CDialogBaseUnits& GetBaseUnits() const { return m_units; }
    BOOL IsModal() const { return m_bModal; }

    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnClose() override;
    void OnNcDestroy() override;

protected:
    QWidget* CreateWidget(QWidget* pParentWidget) override;

    UINT m_nIDTemplate = 0;
    CWnd* m_pParentWnd = nullptr;

    DECLARE_COMMAND_MAP()

private:
    const CDialogTemplate* FindTemplate() const;
    BOOL CreateFromTemplate(const CDialogTemplate& dialogTemplate, CWnd* pParentWnd, bool bModal);
    // The child of the dialog that holds pWnd (pWnd itself for a control).
    CWnd* ControlOf(CWnd* pWnd) const;
    std::vector<CWnd*> Controls() const;
    CWnd* CheckedRadioOfGroup(CWnd* pCtl) const;
    // The window with the dialog's focus.
    CWnd* Focused() const;
    // The control with WS_GROUP that begins pCtl's group.
    CWnd* GroupStartOf(CWnd* pCtl) const;
    bool HandleMnemonic(BYTE ch, CWnd* pFrom);
    void PressButton(int nID);

    std::optional<CDialogTemplate> m_indirect;
    const CDialogTemplate* m_pCreating = nullptr;
    CDialogBaseUnits m_units;
    UINT m_nDefID = IDOK;
    int m_nModalResult = -1;
    bool m_bModal = false;
    bool m_bEnded = false;
    QEventLoop* m_pLoop = nullptr;
    std::vector<std::unique_ptr<CWnd>> m_controls;
    // The template's font, which the dialog and its controls get with WM_SETFONT.
    std::unique_ptr<CFont> m_pDialogFont;

    friend BOOL AfxSubclassDlgItem(CWnd* pControl, UINT nID, CWnd* pParent);
};

// Puts pControl, a window object of the program's own class (a subclass of
// the control's class, as a rule), in the place of the parent's control
// nID: pControl's window is made with the control's class, text, styles
// and rectangle, takes its place in the tab and z order, its check state,
// limit and focus, and the template's control goes. FALSE when the parent
// has no such control or pControl has a window already. This is what the
// platform's subclassing of a dialog item comes to here, where a window
// and its object are one.
TIVANE_MODULE_API BOOL AfxSubclassDlgItem(CWnd* pControl, UINT nID, CWnd* pParent);

// Places a modeless progress window in the middle of the screen and shows
// it painted at once, since the work it stands for holds the thread.
TIVANE_MODULE_API void AfxShowCenteredOnScreen(CWnd& wnd);

// The item functions over a window handle.
void SetDlgItemText(HWND hDlg, int nID, LPCSTR lpszString);
UINT GetDlgItemText(HWND hDlg, int nID, LPSTR lpString, int nMaxCount);
BOOL CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck);
UINT IsDlgButtonChecked(HWND hDlg, int nIDButton);
BOOL EndDialog(HWND hDlg, INT_PTR nResult);
