// CMainFrame: the program's top-level MDI frame. It owns every bar of the
// application window (four menu bars, the system and user toolbars, the
// easy-connect palette, the full-screen bar, the status bar and two tool
// boxes), groups them into four bar layouts of which one is in the frame's
// docking at a time, routes commands, prepares menus, serves the views'
// status and format-bar requests (IMainFrameServices) and keeps the bar
// layout and the open documents in the profile between runs.
//
// The class is split over several files by concern:
//   MainFrame.cpp          creation, bar layouts, toolbars, closing, drive list
//   MainFrameCommands.cpp  command routing, menu preparation, drop-downs,
//                          tool groups, the bar context menu, frame commands
//   MainFrameStatus.cpp    status bar, toolbar combos and buttons, tool boxes
//   MainFrameWindow.cpp    full screen, activation, timers, drops, print
//                          preview, the help menu's online commands
//
// Nothing here embeds documents in other programs' windows: there is no
// in-place frame, so every accessor answers for this frame alone.
#pragma once

#include "framework/win/DockState.h"
#include "framework/win/DragDrop.h"
#include "framework/win/MDIFrameWnd.h"
#include "framework/win/StatusBar.h"
#include "manager/tree/DriveList.h"
#include "ui/bars/MenuPainter.h"
#include "ui/bars/OlvoMenuBar.h"
#include "ui/bars/OlvoToolBar.h"
#include "ui/bars/ToolBarCommandTable.h"
#include "ui/bars/ToolBarCustomizeHost.h"
#include "ui/bars/ToolBox.h"
#include "views/base/FrameServices.h"

#include "foundation/window/BaseFrame.h"
#include "foundation/window/SubclassWnd.h"
#include "framework/gdi/GdiObject.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include <QObject>

class CDockBar;
class COlvoDoc;
class CPageNavigator;
class CPartsPalette;
class CPatternDropList;
class CProgressCtrl;
class CStatusBarEx;
class CUndoTextList;
class QObject;
class QThread;

// A bar layout: its own four dock bars (top, left, right, bottom) and the
// docking state captured when it was last left.
struct CBarLayout
{
    const char* pszName = ""; // "Main", "Folder", "Diagram", "Document"
    std::array<CDockBar*, 4> dockBars{};
    std::unique_ptr<CDockState> pState;
};

// Hooked on the diagram layout's top dock bar: its layout message also goes
// to the main window, which closes the step list then.
class CDockBarLayoutHook : public CSubclassWnd
{
public:
    CWnd* m_pMainWnd = nullptr;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CMainFrame : public CMDIFrameWnd, public IMainFrameServices, public IBaseFrameHost
{
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    enum LayoutIndex
    {
        kLayoutStart,
        kLayoutFolder,
        kLayoutDiagram,
        kLayoutDocument,
        kLayoutCount
    };

    // ======== creation, layouts, toolbars, closing (MainFrame.cpp)
    // Buttons that carry a drop-down arrow on every toolbar.
    static constexpr const UINT (&kDropDownButtons)[13] = kToolBarDropDownCommands;
    // Posted by the drive-list worker when the list is complete.
    static constexpr UINT kDriveListReadyMessage = WM_APP + 0x120;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // The menu bars show the frame's menu; the frame keeps none of its own.
    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
    void RecalcLayout(BOOL bNotify = TRUE) override;
    virtual COlvoDoc* GetActiveOlvoDoc();

    CBarLayout* GetLayout(int nIndex) { return &m_layouts[static_cast<size_t>(nIndex)]; }
    CBarLayout* GetCurrentLayout() const { return m_pCurrentLayout; }
    void SwitchBarLayout(CBarLayout* pLayout);
    void SwitchBarLayout(int nIndex) { SwitchBarLayout(GetLayout(nIndex)); }
    // The layout the active window calls for: the diagram or the document
    // layout for a document's view by its page's mode, the start layout when
    // no document window is left; the folder window chooses its own.
    void SyncBarLayout();
    void OnIdleUpdateCmdUI() override;

    COlvoView* FindDocumentView(LPCSTR lpszPath);
    void CollectViews(std::vector<COlvoView*>& views);
    void SetActiveOlvoView(COlvoView* pView);

    // The system toolbars of the current situation (all, diagram, document).
    std::vector<CToolBarEntry>& GetSystemToolBars();
    // The user toolbars of the current situation; null without an active
    // document.
    std::vector<CToolBarEntry>* GetUserToolBars();
    std::vector<CToolBarEntry>& GetAllSystemToolBars() { return m_allToolBars; }
    std::vector<CToolBarEntry>& GetDiagramToolBars() { return m_diagramToolBars; }
    std::vector<CToolBarEntry>& GetDocumentToolBars() { return m_documentToolBars; }
    COlvoToolBar* ShowToolBarByTitle(LPCSTR lpszTitle);
    void ResetToolBar(int nIndex);
    COlvoToolBar* CreateUserToolBar(LPCSTR lpszTitle, BOOL bFloat);
    int GetNextUserToolBarNumber() const;
    void SetNextUserToolBarNumber(int n);
    int GetNextBarId() { return m_nNextBarId++; }
    // Inserts a separator, a combo box or a command button at the index; a
    // width of 0 takes the control's default.
    BOOL InsertToolBarItem(COlvoToolBar* pBar, int nIndex, UINT nCommand, int nWidth);
    // "title, 32995(128), 32978(128), 0, 57600"
    static CString FormatToolBarString(COlvoToolBar* pBar);
    // 0 stays (the default); 1 to 9 become 10, above 256 becomes 256.
    static int ClampToolBarItemWidth(int nWidth);
    // The profile's "ToolBarButtonCount" is this release's.
    static bool IsToolBarCountCurrent();
    // The user toolbars of the diagram and the document layouts.
    std::vector<CToolBarEntry>& GetDiagramUserToolBars() { return m_diagramUserToolBars; }
    std::vector<CToolBarEntry>& GetDocumentUserToolBars() { return m_documentUserToolBars; }
    // The profile name of a layout's docking state ("ToolBar\Main\").
    CString DockStateName(int nLayout) const;

    COlvoToolBar* GetEasyConnectBar();
    CToolBox* GetOverviewBar();
    CToolBox* GetPartsToolBox();
    COlvoToolBar* GetFullScreenBar() { return &m_wndFullScreenBar; }
    COlvoMenuBar* GetCurrentMenuBar() const { return m_pCurrentMenuBar; }
    COlvoMenuBar* GetMenuBar(int nLayout) { return &m_menuBars[static_cast<size_t>(nLayout)]; }
    CStatusBarEx* GetStatusBar() { return m_pStatusBar.get(); }
    CMenuPainter& GetMenuPainter() { return m_menuPainter; }
    bool IsPartsTabForDrop() const;
    bool IsPointInPartsPalette(int x, int y) const;

    // The folder window's tree reads these once the list is ready.
    bool IsDriveListReady() const { return m_driveList.IsReady(); }
    const std::vector<CDriveNode>& GetDriveList() const { return m_driveList.GetDrives(); }

    // ======== commands, menus, drop-downs, tool groups (MainFrameCommands.cpp)
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void TrackToolBarMenu(COlvoToolBar* pBar, UINT nCommand, UINT nMenuID, UINT nChecked);
    void UncheckGroupButtons();
    void SetToolButtonCheck(UINT nCommand, int nCheck);
    virtual CMenu* GetCurrentMenu();
    void RepaintMenuBar() override;
    // Repaints every toolbar of the frame at once (the document frames after
    // a maximise or restore).
    void RepaintToolBars() override;
    COlvoView* RunWizardDll(LPCSTR lpszFileName);
    void TogglePresentation(CWnd* pDisable) override;
    // The colour swatches of menu 479 and the radio dot of page and window
    // entries, for the menu painter; made at creation and again when the
    // system colours change.
    void CreateMenuImages();
    // The undo and redo step list shows this many steps at once.
    static constexpr int kStepListLines = 8;
    // The group button's current tool (the button itself for no group).
    static UINT GetGroupTool(UINT nGroupButton);
    // The group button whose popup of menu 197 lists the tool, 0 for none.
    static UINT GetToolGroup(UINT nTool);
    // The drop-downs' program-wide state, shared with the in-place frame
    // and the views: the colour button whose menu opened last (32990, 33055
    // or 33295), and whether the undo or redo step list is open.
    static inline UINT s_nColorTarget = 0;
    static inline bool s_bStepListOpen = false;
    // The popup a toolbar drop-down shows now, null otherwise; set while a
    // file's or the bar area's context menu is tracked: popups are left
    // as they are meanwhile.
    static inline HMENU s_hTrackedMenu = nullptr;
    static inline bool s_bShellMenu = false;

    // ======== status bar, combos, buttons, tool boxes (MainFrameStatus.cpp)
    // The colour menu's commands: the sixteen colours and "none".
    static constexpr UINT kFirstColorCommand = 33135;
    static constexpr UINT kLastColorCommand = 33150;
    static constexpr UINT kNoColorCommand = 33297;
    // The fill-pattern drop list.
    static constexpr UINT kPatternListID = 1091;
    // The paper command ("ユーザ定義") of a paper no entry of menu 415 names.
    static constexpr UINT kUserPaperCommand = 33179;
    void SetStatusText(LPCSTR lpszText); // the message pane, at most 256 bytes
    void ShowIdleStatus();
    void PushStatus(UINT nID);
    void PopStatus() { PushStatus(0); }
    void SetInfoText(LPCSTR lpszText);
    BOOL GetFontComboLogFont(LOGFONT& lf);
    int FindFontName(LPCSTR lpszFace);
    int GetFontNameSel();
    int SelectFontName(LPCSTR lpszFace);
    void SetFontNameSel(int nIndex);
    void SetFontNameText(LPCSTR lpszText);
    void SetFontSizeText(LPCSTR lpszText);
    void SetFontSizeSel(int nIndex);
    bool IsFontNameEnabled();
    void SelectStyleName(LPCSTR lpszName);
    void SetStyleSel(int nIndex);
    void ShowZoomPercent(int nPercent);
    void SetFontColor(COLORREF color);
    void SetFillColor(COLORREF color);
    void SetLineColor(COLORREF color);
    void SetFillPattern(int nPattern);
    void PlaceEasyConnectBar();
    // The first time the parts box shows floating, it is moved, when it
    // must, into the frame's area below and beside the docked bars.
    void KeepPartsBoxInFrame();
    int SelectPartsCategory(LPCSTR lpszName);
    void CloseStepList();
    // The paper command (menu 415) that names the form's paper; 33179 when
    // none does.
    static UINT PaperCommandForForm(const FormData& form);

    // ======== window behaviour and online commands (MainFrameWindow.cpp)
    // The framework's preview bar and its print button.
    static constexpr UINT kPreviewBarID = AFX_IDW_PREVIEW_BAR;
    static constexpr UINT kPreviewPrintID = 58116;
    void ToggleFullScreen();
    void KeepFullScreenBarOnScreen();
    bool IsFullScreen() const { return m_bFullScreen; }
    void BeginPrintPreview(COlvoView* pView);
    void EndPrintPreview();
    void CloseFrame();
    void MinuteTick();
    // The last creation step's work for this section: timer 1, the frame as
    // the target of dropped files, and the hooks that turn the desktop's
    // activation, font, colour and mount-table changes into the frame's
    // messages.
    void StartWindowServices();
    // Whether a volume came or went while no folder window was open; the
    // folder window reads and clears it when it is made.
    bool TakeDeviceChange();
    int GetAutoSaveCount() const { return m_nAutoSaveCount; }
    // The program's version as the version server writes it: "1.2.3-4".
    static CString GetOwnVersionText();
    // Compares two version texts field by field, fields split at "." and
    // "-" and read as numbers ("1.2.3-10" above "1.2.3-4"); a missing field
    // counts 0, a field that is no number is below every number. <0, 0, >0.
    static int CompareVersionTexts(LPCSTR lpszA, LPCSTR lpszB);
    // Replaces the question whether the computer is online (tests); an empty
    // function asks the desktop again.
    static void SetOnlineCheck(std::function<bool()> check);

    // ======== IMainFrameServices (each forwards to the section that owns it)
    bool IsEmbedding() const override;
    bool HasDefaultPrinter() const override;
    bool IsMonochromePrinter() const override;
    COlvoView* GetActiveOlvoView() const override;
    void SetFormatBarView(COlvoView* pView) override;
    void OnViewDeactivated() override;
    void EnableStyleCombo(bool bEnable) override;
    void EnableFontCombos(bool bEnable) override;
    void UpdateFontSizeCombo(const LOGFONT* pFont, LPCSTR lpszSize, bool bNonCard) override;
    int FindFontInCombos(LPCSTR lpszFace) const override;
    void SelectStyleInCombos(LPCSTR lpszStyle) override;
    void SetStyleComboSel(int nIndex) override;
    void FillStyleCombos(const CStyleTable& styles) override;
    void ShowZoomPercentage(int nPercent) override;
    void UpdateZoomFitItems(int nFitWidth, int nFitHeight) override;
    void UpdateZoomMenu(int nBasis, int nZoom, UINT nCaptionID) override;
    void UpdateToolButtonImage(const FormData& form) override;
    void PushStatusMessage(UINT nID) override;
    void PopStatusMessage() override;
    void SetMessageText(LPCSTR lpszText) override;
    void ShowIdleMessage() override;
    void SetStatusInfoText(LPCSTR lpszText) override;
    void EnterPreviewMode(COlvoView* pView) override;
    void LeavePreviewMode() override;
    HBITMAP GetCommandBitmap(UINT nID) override;
    std::vector<CControlBar*> GetToolBarArray() override;
    std::vector<CControlBar*> GetDiagramToolBarArray() override;
    void ShowDiagramToolBars(bool bShow) override;
    void SetGroupButtonTool(UINT nToolID, int nFlag) override;
    void HideToolWindow() override;
    void RecalcFrameLayout(bool bDelay) override;
    bool IsOverviewBarVisible() const override;
    bool IsOverviewBarFloating() const override;
    void ShowOverviewBar(bool bShow) override;
    void FloatOverviewBar(bool bOn) override;
    void SetRedraw(bool bRedraw) override;
    bool IsRedrawOn() const { return m_nRedraw != 0; }
    CWnd* GetOverviewWnd() override;
    bool IsPartsPaletteShown() const override;
    bool IsOverPartsPalette(POINT ptScreen) const override;
    CWnd* GetPartsPalette() override;
    CWnd* GetPresentationWnd() override;
    void SetToolButtonState(UINT nID, bool bPressed) override;
    void RefreshToolGroupButtons() override;
    void SetEasyConnectImage(HBITMAP hBitmap) override;
    // The new-document wizard's choice of toolbar and parts category.
    void ShowWizardChoice(LPCSTR lpszToolBar, LPCSTR lpszPartsCategory) override;

protected:
    // ======== MainFrame.cpp
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnClose() override;
    void OnDestroy() override;
    BOOL CreateSystemToolBar(UINT nID, std::vector<CToolBarEntry>* pList, BOOL bToolTips, BOOL bShow);
    BOOL LoadDefaultToolBar(COlvoToolBar* pBar, UINT nID);
    void LoadUserToolBars(LPCSTR lpszSection, std::vector<CToolBarEntry>& list, int& nNextNumber);
    void SaveToolBars();
    // Creation's bar steps, skipped for a start without bars.
    BOOL CreateBars(const CRect& rcParts, const CRect& rcOverview);
    // False only for an embedded or automated start (never here).
    bool HasBars() const;
    // The active document's page is a diagram (view mode 0), or none is active.
    bool IsDiagramSituation();
    COlvoToolBar* NewUserToolBar(LPCSTR lpszTitle);
    static int LayoutForView(COlvoView* pView);
    void ShowCurrentColors();
    LRESULT OnDriveListReady(WPARAM wParam, LPARAM lParam);
    void WriteEditingFiles();
    void WriteToolBoxSection(CToolBox& box, UINT nSectionID);
    void SaveDockStates();

    // ======== MainFrameCommands.cpp
    void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) override;
    void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu) override;
    void OnContextMenu(CWnd* pWnd, CPoint pos) override;
    // The bar area's context menu at the screen point; the bar clicked, if
    // any.
    COlvoToolBar* BuildBarMenu(CMenu* pMenu, CPoint pos);
    LRESULT OnInitMenu(WPARAM wParam, LPARAM lParam);
    LRESULT OnMeasureItem(WPARAM wParam, LPARAM lParam);
    void PrepareMenu(CMenu* pMenu);
    void DropStepList(COlvoToolBar* pBar, UINT nCommand);
    void DropPatternList(COlvoToolBar* pBar, UINT nCommand);
    COlvoToolBar* FindDropDownBar(const NMHDR* pHeader);
    void OnWindowNext();
    void OnWindowPrev();
    void OnWindowList();
    void OnViewToolBar();
    void OnToolBarConfig();
    void OnUpdateViewToolBar(CCmdUI* pCmdUI);
    void OnNothing();
    void OnUpdateAlwaysEnabled(CCmdUI* pCmdUI);
    void OnUpdateLater(CCmdUI* pCmdUI);
    void OnUpdateToolGroup(CCmdUI* pCmdUI);
    void OnOnePoint();
    void OnWizard(UINT nID);
    void OnUpdateWizard(CCmdUI* pCmdUI);
    void OnUpdateViewFolder(CCmdUI* pCmdUI);
    void OnUpdatePaper(CCmdUI* pCmdUI);
    void OnPresentation();
    void OnEndPresentation();
    void OnUpdatePresentation(CCmdUI* pCmdUI);
    void OnViewMode(UINT nID);
    void OnUpdateViewMode(CCmdUI* pCmdUI);
    void OnPageTemplate();
    void OnStyleTable();
    void OnPartsPaletteSettings();

    // ======== MainFrameStatus.cpp
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void LayoutStatusPanes();
    void OnStyleComboChange();
    void OnFontNameComboChange();
    void OnFontSizeComboChange();
    void OnZoomComboChange();
    void OnColorCommand(UINT nID);
    void OnPatternListChange();
    void OnEasyConnectBar();
    void OnUpdateEasyConnectBar(CCmdUI* pCmdUI);
    void OnPartsToolBox();
    void OnUpdatePartsToolBox(CCmdUI* pCmdUI);
    void OnOverviewBar();
    void OnUpdateOverviewBar(CCmdUI* pCmdUI);
    void OnViewStatusBar();
    void OnUpdateViewStatusBar(CCmdUI* pCmdUI);

    // ======== MainFrameWindow.cpp
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) override;
    int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnSysCommand(UINT nID, LPARAM lParam) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnMove(int x, int y) override;
    void OnSettingChange(UINT uFlags, LPCSTR lpszSection) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    LRESULT OnActivateApp(WPARAM wParam, LPARAM lParam);
    LRESULT OnSysColorChange(WPARAM wParam, LPARAM lParam);
    LRESULT OnDeviceChange(WPARAM wParam, LPARAM lParam);
    LRESULT OnDropFiles(WPARAM wParam, LPARAM lParam);
    void OnViewFullScreen();
    void OnUpdateViewFullScreen(CCmdUI* pCmdUI);
    void OnUpdateFullScreenEnd(CCmdUI* pCmdUI);
    void OnHelpWebSite();
    void OnHelpContact();
    void OnHelpTheory();
    void OnCheckVersion();
    // The print preview menu's help items, the help menu's own under other
    // numbers.
    void OnPreviewMenuHelp(UINT nID);
    void OnUpdatePreviewMenuHelp(CCmdUI* pCmdUI);
    // Ends the print preview of the remembered view, as its close button
    // would.
    void ClosePrintPreview();
    // The printer and page setup buttons beside the print button of the
    // framework's preview bar, when the preview shows one.
    void AddPreviewButtons();

    // ======== members (MainFrame.cpp owns their lifetime)
    CMenuPainter m_menuPainter;
    COlvoMenuBar* m_pCurrentMenuBar = nullptr;
    std::array<COlvoMenuBar, kLayoutCount> m_menuBars; // 128, 393, 129, 444
    COlvoToolBar* m_pStartToolBar = nullptr;           // 128
    COlvoToolBar* m_pFolderToolBar = nullptr;          // 394
    COlvoToolBar m_wndEasyConnectBar;                  // 462
    COlvoToolBar m_wndFullScreenBar;                   // 286
    std::unique_ptr<CStatusBarEx> m_pStatusBar;        // 59393
    std::unique_ptr<CProgressCtrl> m_pProgress;
    CString m_strMessageText;
    // The message-pane text kept by the last push.
    CString m_strPushedMessage;
    CSize m_sizeStartButtons;
    CWnd* m_pMenuStrip = nullptr;
    std::array<CBarLayout, kLayoutCount> m_layouts;
    CBarLayout* m_pCurrentLayout = nullptr;
    std::vector<CToolBarEntry> m_allToolBars;
    std::vector<CToolBarEntry> m_diagramToolBars;
    std::vector<CToolBarEntry> m_documentToolBars;
    std::vector<CToolBarEntry> m_diagramUserToolBars;
    std::vector<CToolBarEntry> m_documentUserToolBars;
    int m_nNextBarId = 0;
    int m_nNextDiagramUserNumber = 1;
    int m_nNextDocumentUserNumber = 1;
    std::unique_ptr<CPatternDropList> m_pPatternList; // 1091
    std::unique_ptr<CUndoTextList> m_pStepList;
    int m_nRedraw = 1;
    CWnd* m_pFolderFrame = nullptr;
    COlvoView* m_pPreviewView = nullptr;
    std::unique_ptr<CWnd> m_pPreviewButtons[2];
    HMENU m_hSavedMenu = nullptr;
    bool m_bFullScreen = false;
    int m_nWasMaximized = 0;
    WINDOWPLACEMENT m_placement{};
    CWnd* m_pPresentationWnd = nullptr;
    CWnd* m_pPresentationDisabled = nullptr;
    CToolBox m_wndPartsBox;
    bool m_bPartsBoxKept = false;
    bool m_bPartsBoxPending = false;
    std::unique_ptr<CPartsPalette> m_pPartsPalette;
    CToolBox m_wndOverviewBox;
    std::unique_ptr<CPageNavigator> m_pOverview;
    CDriveList m_driveList;

    // ---- creation, layouts, toolbars members
    bool m_bStoredBarsValid = false; // "ToolBarButtonCount" matched at creation
    bool m_bExitPostedInPreview = false;
    CFont m_statusFont;
    CDockBarLayoutHook m_dockBarHook;

    // ---- commands members
    CBitmap m_bmpRadioDot;
    CFont m_fontStepList;
    std::vector<std::unique_ptr<CBitmap>> m_colorSwatches;

    // ---- window behaviour members
    std::unique_ptr<COleDropTarget> m_pDropTarget;
    std::unique_ptr<QObject> m_pPlatformHooks;
    int m_nAutoSaveCount = 0;
    bool m_bDeviceChanged = false;
    CString m_strSavedInfoText;

    DECLARE_COMMAND_MAP()
};
