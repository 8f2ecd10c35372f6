// COlvoMenuBar: a frame's menu as a dockable bar whose buttons are the
// menu's titles. The frame keeps no menu of its own while the bar is
// active; the bar opens each title's popup under it, answers the keys a
// window menu answers (through thread hooks and CMenuBarKeys), follows the
// pointer across the titles while a popup is open, chooses an item from a
// press on a title dragged into its popup, and for an MDI frame shows the
// maximised child's icon (its system menu) and caption buttons and keeps
// the Window menu's list of children. Commands go to the frame.
//
// Titles are the toolbar control's buttons with ids 1, 2, ... (the text
// without its '&' in the control, the measured size in dwData); after them
// a control placeholder reserves the caption buttons' room while a child is
// maximised. The bar paints the titles itself.
#pragma once

#include "foundation/window/SubclassWnd.h"
#include "framework/win/Menu.h"
#include "ui/bars/BarCore.h"
#include "ui/bars/MenuBarCaptionButtons.h"
#include "ui/bars/MenuBarKeys.h"

#include <memory>
#include <vector>

class CMDIChildWnd;
class CMDIFrameWnd;
class COlvoMenuBar;
class QThread;

// Every menu bar alive, in creation order.
extern std::vector<COlvoMenuBar*> g_menuBars;

// The bar's hooks on its frame, the frame's MDI client and its floating frame.
class CMenuBarHook : public CSubclassWnd
{
public:
    enum Kind
    {
        Frame,
        MdiClient,
        Float
    };
    CMenuBarHook(COlvoMenuBar* pBar, Kind kind) : m_pBar(pBar), m_kind(kind) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    COlvoMenuBar* m_pBar;
    Kind m_kind;
};

class COlvoMenuBar : public CBarCore, private CMenuBarKeys::Bar
{
    DECLARE_DYNAMIC(COlvoMenuBar)
public:
    COlvoMenuBar();
    ~COlvoMenuBar() override;

    BOOL CreateBar(CWnd* pFrame, DWORD dwStyle);
    BOOL CreateEx(CMDIFrameWnd* pFrame, DWORD dwStyle);
    // The previous menu (the caller's now), or null. Null shows the menu
    // the frame had.
    HMENU SetMenu(HMENU hMenu);
    using CBarCore::SetMenu;
    BOOL LoadMenu(HMENU hMenu);
    BOOL LoadMenu(UINT nIDResource);
    CMenu* GetMenu() const;
    void AttachFrame(CWnd* pWnd);
    void ShowFrameMenu(BOOL bFrameMenu);
    virtual void ShowBar(BOOL bShow);
    BOOL IsVisible() const override;
    void EnableBar(BOOL bEnable);
    virtual void SetMovable(BOOL bMovable);
    static COlvoMenuBar* GetActiveMenuBar();

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    CSize CalcDynamicLayout(int nLength, DWORD dwMode) override;
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
    virtual CSize CalcLayout(DWORD dwMode, int nLength = -1);

    // The hooked frame moved, a setting changed, or the bar moved: the
    // floating hook and the child's icon follow.
    void FollowDockingFrame();
    BOOL IsChildMaximized();
    void SetChildIcon(BOOL bShow);

    int GetTitleCount() const { return m_nTitles; }
    // The highlighted title (-1 none; the title count for the child's system menu).
    int GetHotTitle() const { return m_keys.Hot(); }
    int GetOpenTitle() const { return m_nOpen; }
    BOOL IsMenuMode() const { return m_keys.InMenuMode(); }
    CWnd* GetCommandWindow() const { return m_hWndFrame; }
    // Where a caption button stands (0 minimise, 1 restore, 2 close);
    // empty unless a child is maximised.
    CRect GetCaptionButtonRect(int nButton) const;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnWindowPosChanged(WINDOWPOS* lpwndpos) override;
    void OnDestroy() override;

protected:
    CToolBarMetrics GetWrapMetrics() const override;
    CPoint GetButtonOrigin() const override;
    void PaintBarFrame(CDC* pDC) override;

private:
    friend class CMenuBarHook;
    friend LRESULT MenuBarKeyboardHook(int, WPARAM, LPARAM);
    friend LRESULT MenuBarMouseHook(int, WPARAM, LPARAM);

    // CMenuBarKeys::Bar
    int TitleCount() const override { return m_nTitles; }
    bool ChildMaximized() const override;
    int TitleMnemonic(int nTitle) const override;
    bool HasCapture() const override;
    bool OtherHasCapture() const override;
    void TakeCapture() override;
    bool FocusInBarsWindow() const override;
    bool CtrlHeld() const override;
    bool PopupVisible() const override;
    bool SendKeyToPopup(UINT vk) override;
    void SetHot(int nOld, int nNew) override;
    void EnterMenuLoop() override;
    void OpenPopup(int nTitle, bool bByKey) override;
    void CancelPopup() override;
    void EndMenuMode() override;
    void Beep() override;

    void InstallHooks();
    void RemoveHooks();
    void OnMenuClosed();
    void NotifyMenuSelect(UINT nItem, UINT nFlags, HMENU hMenu);
    void Relayout();
    void RecalcFrameLayout();
    // Keeps a floating bar's frame within the screen's available area less 8.
    void KeepFloatingFrameOnScreen();
    // A docked bar beside others on its row takes a row of its own.
    bool TakeRowOfItsOwn();
    // The title under a client point: its index, the title count for the
    // child's icon, -1 elsewhere.
    int TitleAt(CPoint point) const;
    CRect TitleRect(int nTitle) const;
    int CaptionButtonAt(CPoint point) const;
    CMDIChildWnd* ActiveChild() const;
    HMENU PopupOf(int nTitle) const;
    void PaintTitles(CDC* pDC);
    void PaintChildIconAndButtons(CDC* pDC);
    bool FrameShowsMenu() const;

    CMenuBarKeys m_keys;
    QThread* m_pOwnerThread = nullptr;
    bool m_bMovable = true;
    bool m_bMdiFrame = false;
    bool m_bChildButtons = false;
    CWnd* m_hWndFrame = nullptr; // receives commands and menu messages
    CWnd* m_pFrame = nullptr;    // the frame the bar was made in
    CMenuBarHook m_hookFrame{this, CMenuBarHook::Frame};
    CMenuBarHook m_hookMdiClient{this, CMenuBarHook::MdiClient};
    CMenuBarHook m_hookFloat{this, CMenuBarHook::Float};
    HMENU m_hMenuOriginal = nullptr;
    HMENU m_hShownMenu = nullptr;
    HMENU m_hOwnMenu = nullptr;    // a menu given to LoadMenu, the bar's to destroy
    std::vector<CString> m_titles; // with their '&'
    int m_nTitles = 0;
    int m_cxChildIcon = 0;
    int m_cxSingleRow = 0;
    int m_cyTitle = 0;
    mutable int m_cxGripperExtra = -1;
    int m_nOpen = -1;
    HMENU m_hPopupMenu = nullptr;
    HMENU m_hTracking = nullptr; // the popup whose loop runs
    bool m_bMovingOthers = false;
    bool m_bTrackRan = false; // the tracked popup was shown
    int m_nTrackFailures = 0;
    CCaptionButtonBitmaps m_captionButtons;
    int m_nCaptionPressed = -1;
    int m_nCaptionShown = -1;
    bool m_bVisible = false;
    bool m_bFrameMenu = false;
    std::unique_ptr<CFont> m_pMenuFont;
};
