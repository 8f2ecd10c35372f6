// CStatusBar: a frame's status bar over a QStatusBar. Its panes are given by
// indicator ids: pane 0 (ID_SEPARATOR) shows messages and command prompts,
// the others show their id's string while their update handler enables them
// (Caps Lock, Num Lock, ... are updated by the frame) and nothing otherwise.
#pragma once

#include "framework/core/ModuleApi.h"
#include "framework/win/CmdUI.h"
#include "framework/win/Wnd.h"

#include <vector>

class QLabel;
class QStatusBar;

constexpr UINT SBPS_NORMAL = 0x0000;
constexpr UINT SBPS_NOBORDERS = 0x0100;
constexpr UINT SBPS_POPOUT = 0x0200;
constexpr UINT SBPS_DISABLED = 0x04000000;
constexpr UINT SBPS_STRETCH = 0x08000000;

class TIVANE_MODULE_API CStatusBar : public CWnd
{
    DECLARE_DYNAMIC(CStatusBar)
public:
    CStatusBar();
    ~CStatusBar() override;

    // The window's own Create stays callable beside this one.
    using CWnd::Create;
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE, UINT nID = 0xE801);
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);
    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    int GetCount() const { return static_cast<int>(m_panes.size()); }
    BOOL SetPaneText(int nIndex, LPCSTR lpszNewText, BOOL bUpdate = TRUE);
    CString GetPaneText(int nIndex) const;
    void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
    void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
    // The pane's rectangle in the bar's client coordinates; empty for no pane.
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    // Runs the panes' update handlers (pane 0 is left alone).
    void OnUpdateCmdUI(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

protected:
    QWidget* CreateWidget(QWidget* pParentWidget) override;
    // The widget a pane stands on; null for no pane.
    QWidget* GetPaneWidget(int nIndex) const;

private:
    struct Pane
    {
        UINT nID = 0;
        UINT nStyle = 0;
        int cxWidth = 0;
        CString strText;
        QLabel* pLabel = nullptr;
    };
    std::vector<Pane> m_panes;
    QStatusBar* m_pBar = nullptr;
    friend class CStatusCmdUI;
};

class CStatusCmdUI : public CCmdUI
{
public:
    explicit CStatusCmdUI(CStatusBar* pBar) : m_pBar(pBar) {}
    void Enable(BOOL bOn = TRUE) override;
    void SetCheck(int nCheck = 1) override;
    void SetRadio(BOOL bOn = TRUE) override { SetCheck(bOn ? 1 : 0); }
    void SetText(LPCSTR lpszText) override;

private:
    CStatusBar* m_pBar;
};
