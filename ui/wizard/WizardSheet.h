// CWizardSheet: the program's resizable wizard, a property sheet in wizard
// mode that can be sized and maximised, with a toolbar along its top and a
// status bar along its bottom (both optional, standing in a dialog frame),
// the toolbar's tool tips, a size grip, a least size taken from its Cancel
// button, and idle processing while it runs. The wizard modules derive
// their sheets from it; toolbar commands go to the active page.
//
// Where this differs: the window manager draws the frame, so the sheet is
// not grown by 4 pixels on each side; the least size is held by the window
// itself (there is no WM_GETMINMAXINFO here); the sheet's own grip is a
// small window of its own over the corner, since the sheet is painted by the
// toolkit; the bars answer the idle update message rather than the initial
// update message, so both are sent, and each idle round updates the frame's
// bars as the platform's idle work updates every frame.
#pragma once

#include "framework/gdi/GdiObject.h"
#include "framework/win/PropertySheet.h"

#include <memory>

class CDialogFrame;
class CDialogToolBar;
class CStatusBar;

class CSizeGripWnd;
class TIVANE_MODULE_API CWizardSheet : public CPropertySheet
{
    DECLARE_DYNAMIC(CWizardSheet)
public:
    // Option flags.
    static constexpr int kShowBack = 1;
    static constexpr int kShowNext = 2;
    static constexpr int kMoveButtons = 4;

    static constexpr UINT_PTR kIdleTimer = 1;
    static constexpr UINT_PTR kLayoutTimer = 2;
    // Height kept free for the status bar, and its own height.
    static constexpr int kStatusReserve = 16;
    static constexpr int kStatusHeight = 20;
    // Room left of the grip at the status bar's right end.
    static constexpr int kGripRoom = 15;

    CWizardSheet();
    // A wizard sheet with the caption string and parent; nToolBarId 0 has no toolbar.
    CWizardSheet(UINT nIDCaption, CWnd* pParentWnd, int nFlags, UINT iSelectPage, UINT nToolBarId, BOOL bLargeButtons,
                 BOOL bStatusBar);
    ~CWizardSheet() override;

    // The constructor's tail, for a sheet made by the default constructor.
    void SetWizardOptions(int nFlags, UINT nToolBarId, BOOL bLargeButtons, BOOL bStatusBar);

    CDialogFrame* GetDialogFrame() const { return m_pDialogFrame.get(); }
    CDialogToolBar* GetToolBar() const { return m_pToolBar.get(); }
    CStatusBar* GetStatusBar() const { return m_pStatusBar.get(); }
    // Where the page stands after the last layout (empty before one).
    const CRect& GetPaneRect() const { return m_rcPane; }
    // The counter of the idle processing.
    LONG GetIdleCount() const { return m_lIdleCount; }
    BOOL IsInitialized() const { return m_bInitialized; }
    // The least window size: (2 × Cancel's width + its height) × 2 wide,
    // Cancel's width × 7 / 2 high; (0, 0) without a Cancel button.
    CSize GetMinTrackSize() const;

    // Lays the bars, the page, the buttons and the statics out for the
    // client area's size.
    virtual void RecalcLayout();

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    BOOL OnInitDialog() override;
    void OnSize(UINT nType, int cx, int cy) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnDestroy() override;
    LRESULT OnNcHitTest(CPoint point) override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    // The tool tip's text; false leaves the notification unhandled.
    bool OnNeedToolTipText(NMHDR* pNMHDR);
    void PlaceGrip();
    void SetToolBarIndent(int nIndent);
    void ApplyMinTrackSize();

    BOOL m_bInitialized = FALSE;
    int m_nFlags = 0;
    WORD m_nToolBarId = 0;
    BOOL m_bLargeButtons = FALSE;
    std::unique_ptr<CDialogFrame> m_pDialogFrame;
    std::unique_ptr<CDialogToolBar> m_pToolBar;
    std::unique_ptr<CStatusBar> m_pStatusBar;
    std::unique_ptr<CFont> m_pStatusFont;
    std::unique_ptr<CSizeGripWnd> m_pGrip;
    int m_nPageLeft = 0;
    int m_nPageTop = 0;
    int m_nRightMargin = 0;
    int m_nBottomMargin = 0;
    int m_cxClient = 0;
    int m_cyClient = 0;
    CRect m_rcPane;
    LONG m_lIdleCount = 0;
};
