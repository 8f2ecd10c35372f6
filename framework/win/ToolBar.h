// CToolBar: the framework's dockable toolbar, a control bar whose window is
// a toolbar control (the TB_ messages of ToolBarCtrl.h work on it). Buttons
// come from a toolbar resource (LoadToolBar: the command list and an image
// strip through the loader the program sets) or from SetButtons with a
// bitmap of its own; the bar lays its buttons out in rows as the frame asks
// (CalcFixedLayout, CalcDynamicLayout) and updates them at idle through its
// CCmdUI (enable, check, indeterminate).
//
// Kept from the platform: a button's style word is fsStyle in the low word
// and fsState in the high word with the enabled bit inverted (a disabled
// bit); a separator's image index is its width; clicks send WM_COMMAND to
// the bar's notify window; with CBRS_TOOLTIPS the buttons show the part of
// the command's string after the line feed when no window answers
// TTN_NEEDTEXT; image strips are mapped with light grey as the button face.
// Where this differs: the resource and its bitmap come through
// AfxSetToolBarResourceLoader, not from a module's resources.
#pragma once

#include "framework/win/CmdUI.h"
#include "framework/win/CommandIds.h"
#include "framework/win/ControlBar.h"
#include "framework/win/ImageList.h"
#include "framework/win/ToolBarCtrl.h"
#include "framework/win/ToolBarLayout.h"

#include <functional>
#include <memory>
#include <vector>

class CFrameWnd;

// The style word of a button (GetButtonStyle, SetButtonInfo).
constexpr UINT TBBS_BUTTON = TBSTYLE_BUTTON;
constexpr UINT TBBS_SEPARATOR = TBSTYLE_SEP;
constexpr UINT TBBS_CHECKBOX = TBSTYLE_CHECK;
constexpr UINT TBBS_GROUP = TBSTYLE_GROUP;
constexpr UINT TBBS_CHECKGROUP = TBSTYLE_CHECKGROUP;
constexpr UINT TBBS_DROPDOWN = TBSTYLE_DROPDOWN;
constexpr UINT TBBS_CHECKED = static_cast<UINT>(TBSTATE_CHECKED) << 16;
constexpr UINT TBBS_PRESSED = static_cast<UINT>(TBSTATE_PRESSED) << 16;
constexpr UINT TBBS_DISABLED = static_cast<UINT>(TBSTATE_ENABLED) << 16;
constexpr UINT TBBS_HIDDEN = static_cast<UINT>(TBSTATE_HIDDEN) << 16;
constexpr UINT TBBS_INDETERMINATE = static_cast<UINT>(TBSTATE_INDETERMINATE) << 16;
constexpr UINT TBBS_WRAPPED = static_cast<UINT>(TBSTATE_WRAP) << 16;

// A toolbar resource: its image size, its commands (ID_SEPARATOR, 0, for a
// separator) and its image strip, which the toolbar takes over.
struct CToolBarTemplate
{
    int cxImage = 16;
    int cyImage = 15;
    std::vector<UINT> items;
    HBITMAP hBitmap = nullptr;
};
// Fills the template for a resource id; false when there is none.
using AfxToolBarResourceLoader = std::function<bool(UINT nIDResource, CToolBarTemplate& result)>;
// Returns the loader it replaces (which a new one may fall back on).
TIVANE_MODULE_API AfxToolBarResourceLoader AfxSetToolBarResourceLoader(AfxToolBarResourceLoader loader);
bool AfxLoadToolBarResource(UINT nIDResource, CToolBarTemplate& result);

// One button record of any toolbar control window, with TBSTATE_ENABLED
// inverted (a disabled bit) as the style words have it. Writing puts the
// button back only when it changed, with the bar not drawn meanwhile, and
// invalidates what changed.
void AfxGetToolBarButton(CWnd* pBar, int nIndex, TBBUTTON* pButton);
void AfxSetToolBarButton(CWnd* pBar, int nIndex, const TBBUTTON* pButton);

class CToolBar : public CControlBar
{
    DECLARE_DYNAMIC(CToolBar)
public:
    CToolBar();
    ~CToolBar() override;

    using CWnd::Create;
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = AFX_IDW_TOOLBAR);
    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                  DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect rcBorders = CRect(0, 0, 0, 0),
                  UINT nID = AFX_IDW_TOOLBAR);

    void SetSizes(SIZE sizeButton, SIZE sizeImage);
    BOOL LoadToolBar(UINT nIDResource);
    // Takes over the strip; its images are cut at the current image width.
    BOOL SetBitmap(HBITMAP hbmImageWell);
    BOOL SetButtons(const UINT* lpIDArray, int nIDCount);

    TIVANE_MODULE_API int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    virtual void GetItemRect(int nIndex, LPRECT lpRect) const;
    int GetCount() const;
    UINT GetButtonStyle(int nIndex) const;
    void SetButtonStyle(int nIndex, UINT nStyle);
    void GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const;
    TIVANE_MODULE_API void SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage);
    BOOL SetButtonText(int nIndex, LPCSTR lpszText);
    CString GetButtonText(int nIndex) const;
    void GetButtonText(int nIndex, CString& rString) const;
    CSize GetButtonSize() const;
    CImageList* GetImageList() const;

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    CSize CalcDynamicLayout(int nLength, DWORD dwMode) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The tooltip's request for text stays with the bar when no handler of
    // its own takes it, so the command's tip is found.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The control paints the buttons in the client area; the bar's borders
    // and gripper round them are its non-client area.
    void OnPaint() override;
    void OnNcPaint() override;
    // A press on a button is the control's; elsewhere it drags the bar.
    void OnLButtonDown(UINT nFlags, CPoint point) override;

    CSize m_sizeButton{23, 22};
    CSize m_sizeImage{16, 15};

protected:
    // What a button is wide when rows are wrapped: the button size only,
    // as the platform's toolbar counts it.
    virtual CToolBarMetrics GetWrapMetrics() const;
    // Wraps the buttons for the length, as SizeToolBar of ToolBarLayout.h.
    virtual void WrapForLength(std::vector<TBBUTTON>& buttons, int nLength, BOOL bVert);
    // The layout of the framework: wraps for the mode and length, and with
    // LM_COMMIT writes the buttons back and moves the controls that stand
    // in the bar to their places.
    CSize CalcLayoutFor(DWORD dwMode, int nLength);
    // The update loop over the buttons with a command-UI object of the
    // bar's kind, then the controls on the bar.
    void UpdateButtons(CCmdUI& state, CFrameWnd* pTarget, BOOL bDisableIfNoHndler);
    std::vector<TBBUTTON> ReadButtons() const;
    // Where the buttons start within the window: inside the borders and the
    // gripper, which is where the client area starts.
    virtual CPoint GetButtonOrigin() const;
    // Draws the borders and the gripper round the buttons, on the window's
    // context (window coordinates).
    virtual void PaintBarFrame(CDC* pDC);
    void CalcClientRect(CRect& rect) const override;
    // The width of a button's text in the bar's font, 0 without one.
    int GetButtonTextWidth(int nIndex) const;

    std::unique_ptr<CToolBarControlState> m_pControl;
    std::unique_ptr<CImageList> m_pImageWell;
};

// The framework's toolbar update: Enable clears the pressed bit of a
// disabled button; SetCheck(1) checks, SetCheck(2) shows it indeterminate,
// and both make the button a check box.
class CToolCmdUI : public CCmdUI
{
public:
    explicit CToolCmdUI(CToolBar* pBar) : m_pBar(pBar) {}
    void Enable(BOOL bOn = TRUE) override;
    void SetCheck(int nCheck = 1) override;
    void SetRadio(BOOL bOn = TRUE) override { SetCheck(bOn ? 1 : 0); }
    void SetText(LPCSTR lpszText) override;

protected:
    // The state bits a check value sets, and all the bits it may have set.
    virtual UINT CheckBits(int nCheck) const;
    virtual UINT AllCheckBits() const { return TBBS_CHECKED | TBBS_INDETERMINATE; }

    CToolBar* m_pBar;
};
