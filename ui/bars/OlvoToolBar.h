// COlvoToolBar: the toolbar of the whole program (the main frame's system
// and user toolbars, the full-screen bar, dialog and wizard toolbars). Over
// the framework's toolbar it wraps counting drop-down arrows, button texts
// and the combo boxes that stand in the bar; draws a double gripper; paints
// over what the control draws poorly (a checked drop-down button's arrow
// part, the arrow of a disabled drop-down button, the indeterminate mark);
// doubles every image in large mode; replaces single images; restyles its
// tooltip; and keeps hooks that carry a floating bar's frame messages to
// the main window.
//
// The style bit 0x40 of a button's fsStyle marks the indeterminate state:
// black image pixels are thinned on a checkerboard to the shadow colour.
#pragma once

#include "foundation/window/SubclassWnd.h"
#include "framework/win/ComboBox.h"
#include "ui/bars/BarCore.h"
#include "ui/bars/ToolTipStyle.h"

#include <memory>
#include <vector>

class QThread;
class COlvoToolBar;

// The program's mark for the indeterminate state of a button.
constexpr BYTE kIndeterminateMark = 0x40;

// Every toolbar created through CreateEx that still exists, in creation order.
extern std::vector<COlvoToolBar*> g_toolBars;
// The hover state of the checked drop-down button under the mouse: -1 none,
// 0 its body, 1 its arrow part; one value for all toolbars.
extern int g_nDropArrowState;

// The hook on a toolbar's parent frame: system setting changes and moves
// of the frame let the toolbar follow its docking frame.
class CToolBarFrameHook : public CSubclassWnd
{
public:
    COlvoToolBar* m_pToolBar = nullptr;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class COlvoToolBar : public CBarCore
{
    DECLARE_DYNAMIC(COlvoToolBar)
public:
    COlvoToolBar();
    ~COlvoToolBar() override;

    BOOL CreateEx(CWnd* pParentWnd, DWORD dwStyle, DWORD dwCtrlStyle);
    BOOL LoadToolBar(UINT nIDResource);
    virtual void ShowBar(BOOL bShow);
    BOOL IsVisible() const override;

    TIVANE_MODULE_API int InsertSeparator(int nIndex);
    int InsertButton(int nIndex, UINT nID, CBitmap* pBitmap);
    TIVANE_MODULE_API CComboBox* AddComboBox(int nIndex, UINT nID, int cx, int cy, DWORD dwStyle);
    // Places the box at the index; the bar owns it from then on, and a box
    // that cannot be placed is deleted.
    BOOL InsertComboBox(int nIndex, UINT nID, std::unique_ptr<CComboBox> pCombo, int cx, int cy, DWORD dwStyle);
    void DeleteButton(int nIndex);
    void SetDropDownButton(UINT nID);
    void SetDropDownButtons(const UINT* pIDs, int nCount);
    BOOL IsDropDownButton(int nIndex) const;
    void SetButtonBitmap(UINT nID, CBitmap* pBitmap);
    // A new bitmap the caller deletes; null when no button has the command.
    CBitmap* GetButtonBitmap(UINT nID);
    // A new bitmap the caller deletes; null without images.
    CBitmap* GetImageStrip();
    CSize GetImageSize() const { return CSize(m_cxImage, m_cyImage); }
    void SetLargeButtons(BOOL bLarge);
    BOOL IsLargeButtons() const { return m_bLargeButtons; }
    void UpdateControlFonts();
    static COlvoToolBar* FindToolBarAt(POINT ptScreen);

    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    CSize CalcDynamicLayout(int nLength, DWORD dwMode) override;
    virtual CSize CalcLayout(DWORD dwMode, int nLength = -1);
    virtual void SizeToolBar(TBBUTTON* pData, int nCount, int nLength, BOOL bVert = FALSE);

    // Moves the floating hook to the frame the bar now stands in.
    void FollowDockingFrame();
    CWnd* GetParentFrameWnd() const { return m_pParentFrame; }
    HWND GetFloatHookWindow() const { return m_hookFloat.GetHwnd(); }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnDestroy() override;

protected:
    CToolBarMetrics GetWrapMetrics() const override;
    CPoint GetButtonOrigin() const override;
    void PaintBarFrame(CDC* pDC) override;
    void WrapForLength(std::vector<TBBUTTON>& buttons, int nLength, BOOL bVert) override;

private:
    friend class COlvoToolCmdUI;
    void PaintOver();
    // The gripper's extra room, measured once per direction.
    void MeasureGripperExtra() const;
    CRect ArrowPart(const CRect& rcItem) const;
    // A combo box of the bar by its id (null for other windows).
    CComboBox* FindCombo(UINT nID) const;
    void ResizeCombo(CComboBox* pCombo, bool bLarge);
    void SetControlFont(CWnd* pControl, int nNum, int nDen);
    void Forget();

    QThread* m_pOwnerThread = nullptr;
    CWnd* m_pParentFrame = nullptr;
    mutable int m_cxGripperExtra = -1;
    mutable int m_cyGripperExtra = -1;
    int m_cxButtonBody = 0;
    CImageList m_imageList;
    int m_cxImage = 0;
    int m_cyImage = 0;
    std::unique_ptr<CBitmap> m_pArrowCache;
    std::unique_ptr<CBitmap> m_pDisabledArrow;
    CSize m_sizeDisabledArrow{0, 0};
    BOOL m_bLargeButtons = FALSE;
    std::unique_ptr<CImageList> m_pNormalImages;
    std::unique_ptr<CImageList> m_pLargeImages;
    CSize m_sizeNormalButton{0, 0}; // the button size before large mode
    BOOL m_bVisible = FALSE;
    CToolBarFrameHook m_hookFrame;
    CBarWindowHook m_hookFloat;
    std::vector<std::unique_ptr<CComboBox>> m_combos;
    std::vector<std::unique_ptr<CFont>> m_fonts; // fonts given to the bar, its combos and its tooltip
};

// The bar's command update: Enable(FALSE) also releases the button;
// SetCheck(2) shows the button checked with the indeterminate mark.
class COlvoToolCmdUI : public CToolCmdUI
{
public:
    explicit COlvoToolCmdUI(COlvoToolBar* pBar) : CToolCmdUI(pBar) {}

protected:
    UINT CheckBits(int nCheck) const override;
    UINT AllCheckBits() const override { return TBBS_CHECKED | kIndeterminateMark; }
};
