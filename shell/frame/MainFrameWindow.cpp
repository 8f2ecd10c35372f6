#include "shell/frame/MainFrame.h"

#include "document/OlvoDoc.h"
#include "foundation/files/Paths.h"
#include "foundation/files/Version.h"
#include "framework/core/CodePage.h"
#include "framework/core/MessageBoxCore.h"
#include "framework/os/DesktopOpen.h"
#include "framework/os/MountWatch.h"
#include "framework/os/ProcessStart.h"
#include "framework/win/Button.h"
#include "framework/win/CmdUI.h"
#include "framework/win/Cursor.h"
#include "framework/win/PrintInfo.h"
#include "framework/win/PrintPreview.h"
#include "framework/win/SystemMetrics.h"
#include "framework/win/WinApp.h"
#include "model/element/OlvoObject.h"
#include "model/settings/ProgramSettings.h"
#include "resources/Program/CommandIds.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "shell/app/OlvoApp.h"
#include "shell/app/ShellUtil.h"
#include "ui/bars/StatusBarEx.h"
#include "ui/controls/UndoTextList.h"
#include "views/base/OlvoView.h"
#include "views/diagram/DiagramView.h"

#include <QApplication>
#include <QEvent>
#include <QNetworkInformation>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <unistd.h>

namespace
{

constexpr UINT_PTR kMinuteTimer = 1;
constexpr UINT kMinuteMilliseconds = 60000;
constexpr UINT ID_FILE_SAVE_CMD = 57603;
// The framework's dock bars: top, left, right, bottom.
constexpr UINT kDockBarFirst = 59419;
constexpr UINT kDockBarLast = 59422;
// The status bar's information pane (there are no visual styles to move it).
constexpr int kInfoPane = 1;
constexpr UINT kPreviewMenu = 392;

constexpr UINT IDS_BROWSER_FAILED = 40036;
constexpr UINT IDS_PRODUCT_ADDRESS = 40035;
constexpr UINT IDS_OWN_EXTENSION = 40057;
constexpr UINT IDS_OLD_EXTENSION = 40594;
constexpr UINT IDS_NO_PDF_VIEWER = 40560;
constexpr UINT IDS_NEWER_VERSION = 40600;
constexpr UINT IDS_NO_NEWER_VERSION = 40601;
constexpr UINT IDS_UPDATE_FAILED = 40602;
constexpr UINT IDS_CONTACT_ADDRESS = 40603;
constexpr UINT IDS_OFFLINE = 40610;

constexpr const char* kVersionPath = "/pelta/tivane/program/?m=v";
constexpr const char* kUpdaterName = "Download.bin";
constexpr const char* kTheoryName = "Theory.pdf";
// The input method's tool window that may take the foreground without
// ending a text edit.
constexpr const char* kImeToolTitleUtf8 = "Wnn98 入力ツール";

// Device-change events of the platform's WM_DEVICECHANGE.
constexpr UINT WM_DEVICECHANGE_MSG = 0x0219;
constexpr WPARAM DBT_DEVICEARRIVAL = 0x8000;
constexpr WPARAM DBT_DEVICEREMOVECOMPLETE = 0x8004;

std::function<bool()>& OnlineCheck()
{
    static std::function<bool()> check;
    return check;
}

// Whether the desktop knows of no network at all. A desktop that cannot
// tell counts as online: the fetch then finds out.
bool IsOnline()
{
    if (OnlineCheck())
        return OnlineCheck()();
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend())
        return true;
    const QNetworkInformation* pInfo = QNetworkInformation::instance();
    if (pInfo == nullptr || !pInfo->supports(QNetworkInformation::Feature::Reachability))
        return true;
    return pInfo->reachability() != QNetworkInformation::Reachability::Disconnected;
}

bool HasExtension(const CString& strPath, const CString& strExtension)
{
    const int nDot = strPath.ReverseFind('.');
    const int nSlash = strPath.ReverseFind('/');
    if (nDot < 0 || nDot < nSlash || strExtension.IsEmpty())
        return false;
    const CString strExt = strPath.Mid(nDot + 1);
    return strExt.CompareNoCase(strExtension) == 0;
}

// The frame as the place where files are dropped: a drag carrying files is
// taken as a copy, and the drop reaches the frame as WM_DROPFILES.
class CFrameDropTarget : public COleDropTarget
{
public:
    DROPEFFECT OnDragEnter(CWnd*, COleDataObject* pDataObject, DWORD, CPoint) override
    {
        return pDataObject->IsDataAvailable(CF_HDROP) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    }
    DROPEFFECT OnDragOver(CWnd*, COleDataObject* pDataObject, DWORD, CPoint) override
    {
        return pDataObject->IsDataAvailable(CF_HDROP) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    }
    BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT, CPoint) override
    {
        HGLOBAL hDrop = pDataObject->GetGlobalData(CF_HDROP);
        if (hDrop == nullptr)
            return FALSE;
        // The handler gives the block back (DragFinish).
        pWnd->SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(hDrop), 0);
        return TRUE;
    }
};

// Turns what the desktop tells the application (activation, fonts, colours,
// mounted volumes) into the frame's messages, as the platform would send
// them to a top-level window.
class CPlatformHooks : public QObject
{
public:
    explicit CPlatformHooks(CMainFrame* pFrame) : m_pFrame(pFrame)
    {
        if (auto* pApp = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        {
            m_bActive = pApp->applicationState() == Qt::ApplicationActive;
            connect(pApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
                const bool bActive = state == Qt::ApplicationActive;
                if (bActive == m_bActive)
                    return;
                m_bActive = bActive;
                m_pFrame->SendMessage(WM_ACTIVATEAPP, bActive ? TRUE : FALSE, 0);
            });
            pApp->installEventFilter(this);
        }
        m_mounts.Start([this] { m_pFrame->SendMessage(WM_DEVICECHANGE_MSG, DBT_DEVICEARRIVAL, 0); });
    }
    ~CPlatformHooks() override
    {
        if (QCoreApplication* pApp = QCoreApplication::instance())
            pApp->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        if (pWatched == QCoreApplication::instance())
        {
            switch (pEvent->type())
            {
            case QEvent::ApplicationFontChange:
                m_pFrame->SendMessage(WM_SETTINGCHANGE, 0, 0);
                break;
            case QEvent::ApplicationPaletteChange:
                m_pFrame->SendMessage(WM_SYSCOLORCHANGE, 0, 0);
                break;
            default:
                break;
            }
        }
        return false;
    }

private:
    CMainFrame* m_pFrame;
    bool m_bActive = false;
    CMountWatch m_mounts;
};

} // namespace

// ---- full screen

// Full screen is the window manager's: it puts the frame over every panel,
// so there is no task bar to hide and no sizing limit to lift
// (WM_GETMINMAXINFO has nothing to do here).
void CMainFrame::ToggleFullScreen()
{
    QWidget* pWidget = GetWidget();
    if (pWidget == nullptr)
        return;
    if (!m_bFullScreen)
    {
        m_bFullScreen = true;
        m_nWasMaximized = IsZoomed() ? 1 : 0;
        m_placement.length = sizeof m_placement;
        GetWindowPlacement(&m_placement);
        for (UINT nID = kDockBarFirst; nID <= kDockBarLast; ++nID)
            if (CControlBar* pBar = GetControlBar(nID))
                pBar->ShowWindow(SW_HIDE);
        pWidget->showFullScreen();
        if (m_pMenuStrip != nullptr && m_pMenuStrip->GetSafeHwnd() != nullptr)
            m_pMenuStrip->ShowWindow(SW_SHOWNA);
        if (m_wndFullScreenBar.GetSafeHwnd() != nullptr)
        {
            ShowControlBar(&m_wndFullScreenBar, TRUE, FALSE);
            KeepFullScreenBarOnScreen();
        }
    }
    else
    {
        m_bFullScreen = false;
        for (UINT nID = kDockBarFirst; nID <= kDockBarLast; ++nID)
            if (CControlBar* pBar = GetControlBar(nID))
                pBar->ShowWindow(SW_SHOWNA);
        // Maximised again when it was, its normal rectangle kept meanwhile;
        // else the rectangle it had before.
        if (m_nWasMaximized)
            ShowWindow(SW_SHOWMAXIMIZED);
        else
        {
            pWidget->showNormal();
            const CRect rc(m_placement.rcNormalPosition);
            if (!rc.IsRectEmpty())
                pWidget->setGeometry(rc.left, rc.top, rc.Width(), rc.Height());
        }
        if (m_pMenuStrip != nullptr && m_pMenuStrip->GetSafeHwnd() != nullptr)
            m_pMenuStrip->ShowWindow(SW_HIDE);
        if (m_wndFullScreenBar.GetSafeHwnd() != nullptr)
            ShowControlBar(&m_wndFullScreenBar, FALSE, FALSE);
    }
    RecalcLayout();
    if (GetActiveOlvoView() == nullptr)
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN);
}

// Its place is a fixed distance from the screen's corner: a button text
// wider than that distance would hang past the screen's edge.
void CMainFrame::KeepFullScreenBarOnScreen()
{
    CFrameWnd* pFloat = m_wndFullScreenBar.GetParentFrame();
    if (pFloat == nullptr || pFloat == this)
        return;
    CRect rc;
    pFloat->GetWindowRect(&rc);
    const int x = std::max(0, std::min<int>(rc.left, GetSystemMetrics(SM_CXSCREEN) - rc.Width()));
    const int y = std::max(0, std::min<int>(rc.top, GetSystemMetrics(SM_CYSCREEN) - rc.Height()));
    if (x != rc.left || y != rc.top)
        pFloat->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMainFrame::OnViewFullScreen()
{
    ToggleFullScreen();
}

void CMainFrame::OnUpdateViewFullScreen(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pMenuStrip != nullptr);
    pCmdUI->SetCheck(m_bFullScreen ? 1 : 0);
}

void CMainFrame::OnUpdateFullScreenEnd(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
}

// ---- print preview

void CMainFrame::BeginPrintPreview(COlvoView* pView)
{
    m_pPreviewView = pView;
    if (COlvoView* pActive = GetActiveOlvoView())
        pActive->EndInPlaceEdit(true);
    if (m_pCurrentMenuBar != nullptr && m_pCurrentMenuBar->GetSafeHwnd() != nullptr)
    {
        CMenu menu;
        if (menu.LoadMenu(kPreviewMenu))
        {
            m_hSavedMenu = m_pCurrentMenuBar->SetMenu(menu.Detach());
            m_pCurrentMenuBar->ShowFrameMenu(TRUE);
        }
    }
    if (CStatusBarEx* pStatus = GetStatusBar(); pStatus != nullptr && pStatus->GetSafeHwnd() != nullptr)
    {
        m_strSavedInfoText = pStatus->GetPaneText(kInfoPane);
        UINT nID = 0;
        UINT nStyle = 0;
        int cx = 0;
        pStatus->GetPaneInfo(1, nID, nStyle, cx);
        pStatus->SetPaneInfo(1, nID, SBPS_NOBORDERS | (nStyle & SBPS_STRETCH), cx);
        pStatus->SetPaneText(kInfoPane, "");
    }
    AddPreviewButtons();
}

void CMainFrame::AddPreviewButtons()
{
    CControlBar* pBar = GetControlBar(kPreviewBarID);
    CWnd* pPrint = pBar != nullptr ? pBar->GetDlgItem(kPreviewPrintID) : nullptr;
    if (pPrint == nullptr)
        return;
    CRect rcPrint;
    pPrint->GetWindowRect(&rcPrint);
    pBar->ScreenToClient(&rcPrint);
    // The controls after the print button in the tab order make room for
    // two buttons as wide as it, at its own spacing.
    std::vector<CWnd*> after;
    for (CWnd* pWnd = pPrint->GetWindow(GW_HWNDNEXT); pWnd != nullptr; pWnd = pWnd->GetWindow(GW_HWNDNEXT))
        after.push_back(pWnd);
    int nGap = 0;
    if (!after.empty())
    {
        CRect rcNext;
        after.front()->GetWindowRect(&rcNext);
        pBar->ScreenToClient(&rcNext);
        nGap = std::max(0, static_cast<int>(rcNext.left - rcPrint.right));
    }
    const int nStep = rcPrint.Width() + nGap;
    for (CWnd* pWnd : after)
    {
        CRect rc;
        pWnd->GetWindowRect(&rc);
        pBar->ScreenToClient(&rc);
        pWnd->SetWindowPos(nullptr, rc.left + 2 * nStep, rc.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    static constexpr struct
    {
        UINT nText;
        UINT nCommand;
    } kButtons[2] = {{40213, ID_FILE_PRINT_SETUP}, {40214, ID_FILE_PAGE_SETUP}};
    const CWnd* pInsertAfter = pPrint;
    for (size_t i = 0; i < 2; ++i)
    {
        auto pButton = std::make_unique<CButton>();
        CRect rc = rcPrint;
        rc.OffsetRect(nStep * static_cast<int>(i + 1), 0);
        if (!pButton->Create(LoadProgramString(kButtons[i].nText), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                             rc, pBar, kButtons[i].nCommand))
            break;
        pButton->SetFont(pBar->GetFont());
        pButton->SetWindowPos(pInsertAfter, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        pInsertAfter = pButton.get();
        m_pPreviewButtons[i] = std::move(pButton);
    }
}

void CMainFrame::EndPrintPreview()
{
    if (m_pPreviewView == nullptr)
        return;
    for (auto& pButton : m_pPreviewButtons)
    {
        if (pButton && pButton->GetSafeHwnd() != nullptr)
            pButton->DestroyWindow();
        pButton.reset();
    }
    m_pPreviewView = nullptr;
    if (m_pCurrentMenuBar != nullptr && m_pCurrentMenuBar->GetSafeHwnd() != nullptr && m_hSavedMenu != nullptr)
    {
        HMENU hPreview = m_pCurrentMenuBar->SetMenu(m_hSavedMenu);
        m_hSavedMenu = nullptr;
        if (hPreview != nullptr)
            ::DestroyMenu(hPreview);
        m_pCurrentMenuBar->ShowFrameMenu(FALSE);
        if (m_pCurrentMenuBar->IsFloating())
            if (CFrameWnd* pDockFrame = m_pCurrentMenuBar->GetParentFrame())
                pDockFrame->RecalcLayout();
    }
    if (CStatusBarEx* pStatus = GetStatusBar(); pStatus != nullptr && pStatus->GetSafeHwnd() != nullptr)
    {
        UINT nID = 0;
        UINT nStyle = 0;
        int cx = 0;
        pStatus->GetPaneInfo(1, nID, nStyle, cx);
        pStatus->SetPaneInfo(1, nID, SBPS_NORMAL | (nStyle & SBPS_STRETCH), cx);
        pStatus->SetPaneText(kInfoPane, m_strSavedInfoText);
    }
    m_strSavedInfoText.Empty();
}

void CMainFrame::ClosePrintPreview()
{
    COlvoView* pView = m_pPreviewView;
    if (pView == nullptr)
        return;
    // The preview's window closes as its own Close closes it, which ends
    // the view's printing and tells the frame; without a window the view's
    // end of printing alone leaves the preview.
    if (CPrintPreview* pPreview = pView->GetPrintPreview())
        pPreview->Close();
    else
    {
        CPrintInfo info;
        info.m_bPreview = TRUE;
        pView->OnEndPrinting(nullptr, &info);
    }
    // A view that did not tell the frame leaves it in the preview's state.
    if (m_pPreviewView == pView)
        EndPrintPreview();
}

void CMainFrame::CloseFrame()
{
    if (m_pPreviewView != nullptr)
    {
        CWnd::SetRedraw(FALSE);
        ClosePrintPreview();
        CWnd::SetRedraw(TRUE);
    }
    SendMessage(WM_CLOSE);
}

// ---- the minute tick

void CMainFrame::MinuteTick()
{
    COlvoDoc* pDoc = GetActiveOlvoDoc();
    if (pDoc == nullptr || !pDoc->IsModified())
        return;
    auto* pView = dynamic_cast<COlvoView*>(pDoc->GetActiveView());
    if (pView == nullptr)
    {
        POSITION pos = pDoc->GetFirstViewPosition();
        pView = pos != nullptr ? dynamic_cast<COlvoView*>(pDoc->GetNextView(pos)) : nullptr;
    }
    if (pView == nullptr)
        return;
    // An open composition would be cut into the saved text.
    if (pView->GetSelectedCount() == 1 && pView->GetCurrentObject() != nullptr &&
        pView->GetCurrentObject()->IsComposing())
        return;

    const CString strPath = pDoc->GetPathName();
    if (!strPath.IsEmpty() && (HasExtension(strPath, LoadProgramString(IDS_OWN_EXTENSION)) ||
                               HasExtension(strPath, LoadProgramString(IDS_OLD_EXTENSION))))
    {
        pDoc->SaveRecoveryCopy(pDoc->GetRecoveryPath().IsEmpty() ? nullptr : pDoc->GetRecoveryPath().GetString());
        const SystemConfigSettings& config = GetProgramSettings().SystemConfig;
        // A read-only document is never written back to its file.
        if (!config.AutoSave || pDoc->IsReadOnly())
            return;
        if (++m_nAutoSaveCount >= std::max(1, config.SaveInterval))
        {
            m_nAutoSaveCount = 0;
            pDoc->OnCmdMsg(ID_FILE_SAVE_CMD, CN_COMMAND, nullptr, nullptr);
        }
        return;
    }
    pDoc->MakeRecoveryCopy(nullptr);
}

void CMainFrame::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kMinuteTimer)
    {
        MinuteTick();
        return;
    }
    CMDIFrameWnd::OnTimer(nIDEvent);
}

void CMainFrame::StartWindowServices()
{
    SetTimer(kMinuteTimer, kMinuteMilliseconds);
    if (!m_pDropTarget)
    {
        m_pDropTarget = std::make_unique<CFrameDropTarget>();
        if (!m_pDropTarget->Register(this))
            m_pDropTarget.reset();
    }
    if (!m_pPlatformHooks)
        m_pPlatformHooks = std::make_unique<CPlatformHooks>(this);
}

// ---- activation and system commands

LRESULT CMainFrame::OnActivateApp(WPARAM wParam, LPARAM)
{
    Default();
    const bool bActive = wParam != 0;
    auto* pView = dynamic_cast<CDiagramView*>(GetActiveOlvoView());
    if (pView == nullptr)
        return 0;
    if (bActive)
    {
        pView->RedrawAll();
        return 0;
    }
    CWnd* pForeground = CWnd::GetForegroundWindow();
    CString strTitle;
    if (pForeground != nullptr)
    {
        pForeground->EnableWindow(TRUE);
        pForeground->SetFocus();
        pForeground->GetWindowText(strTitle);
    }
    if (strTitle == Utf8ToCp932(kImeToolTitleUtf8))
        return 0;
    pView->EndInPlaceEdit(true);
    pView->UpdateWindow();
    return 0;
}

void CMainFrame::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    if (nState != WA_ACTIVE)
        m_nIdleFlags |= idleLayout | idleNotify;
    if (nState == WA_INACTIVE)
        CloseStepList();
    else if (m_pPresentationWnd != nullptr)
        // Not here: the show may be inside one of its own handlers (its end
        // hands this window the top).
        PostMessage(WM_COMMAND, 33059);
    CMDIFrameWnd::OnActivate(nState, pWndOther, bMinimized);
}

void CMainFrame::OnSysCommand(UINT nID, LPARAM lParam)
{
    CloseStepList();
    if ((nID & 0xFFF0) == SC_CLOSE && m_pPreviewView != nullptr)
    {
        ClosePrintPreview();
        if (!IsIconic())
            return;
    }
    CMDIFrameWnd::OnSysCommand(nID, lParam);
}

int CMainFrame::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    if (m_pPresentationWnd != nullptr && CWnd::GetActiveWindow() == m_pPresentationWnd)
        return MA_NOACTIVATEANDEAT;
    if (message == WM_LBUTTONDOWN)
    {
        // A disabled bar hears nothing itself; it may still be moved or
        // sized through its frame, so it hears of the press as of one on
        // its border.
        POINT ptScreen{};
        ::GetCursorPos(&ptScreen);
        POINT ptClient = ptScreen;
        ScreenToClient(&ptClient);
        CWnd* pChild = ChildWindowFromPoint(ptClient);
        if (pChild != nullptr && pChild != this && !pChild->IsWindowEnabled())
        {
            const LPARAM lScreen = MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(ptScreen.x)),
                                              static_cast<WORD>(static_cast<SHORT>(ptScreen.y)));
            const LRESULT hit = pChild->SendMessage(WM_NCHITTEST, 0, lScreen);
            pChild->SendMessage(WM_NCLBUTTONDOWN, static_cast<WPARAM>(hit), lScreen);
        }
    }
    return CMDIFrameWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
}

BOOL CMainFrame::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (pWnd != nullptr && pWnd != this && pWnd->GetParent() == this && !pWnd->IsWindowEnabled())
    {
        POINT pt{};
        ::GetCursorPos(&pt);
        const auto hit = static_cast<int>(pWnd->SendMessage(
            WM_NCHITTEST, 0,
            MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(pt.x)), static_cast<WORD>(static_cast<SHORT>(pt.y)))));
        LPCSTR cursor = IDC_ARROW;
        switch (hit)
        {
        case HTLEFT:
        case HTRIGHT:
            cursor = IDC_SIZEWE;
            break;
        case HTTOP:
        case HTBOTTOM:
            cursor = IDC_SIZENS;
            break;
        case HTTOPLEFT:
        case HTBOTTOMRIGHT:
            cursor = IDC_SIZENWSE;
            break;
        case HTTOPRIGHT:
        case HTBOTTOMLEFT:
            cursor = IDC_SIZENESW;
            break;
        default:
            break;
        }
        ::SetCursor(::LoadCursor(nullptr, cursor));
        return TRUE;
    }
    return CMDIFrameWnd::OnSetCursor(pWnd, nHitTest, message);
}

// ---- moving and sizing

void CMainFrame::OnMove(int x, int y)
{
    CMDIFrameWnd::OnMove(x, y);
    if (!IsWindowVisible() || IsIconic())
        return;
    PlaceEasyConnectBar();
    if (!IsZoomed() && !m_bFullScreen)
        if (COlvoApp* pApp = GetOlvoApp(); pApp != nullptr && pApp->m_pMainWnd == this)
            pApp->RememberMainPlacement();
}

void CMainFrame::OnSize(UINT nType, int cx, int cy)
{
    // The window manager took the frame out of full screen.
    if (m_bFullScreen && nType == SIZE_RESTORED && GetWidget() != nullptr && !GetWidget()->isFullScreen())
        ToggleFullScreen();
    CMDIFrameWnd::OnSize(nType, cx, cy);
    PlaceEasyConnectBar();
    RecalcLayout();
    if (nType == SIZE_MINIMIZED)
        return;
    if (!m_bFullScreen)
        if (COlvoApp* pApp = GetOlvoApp(); pApp != nullptr && pApp->m_pMainWnd == this)
            pApp->RememberMainPlacement();
    if (COlvoView* pView = GetActiveOlvoView())
    {
        if (!m_bFullScreen && (nType == SIZE_RESTORED || nType == SIZE_MAXIMIZED))
            pView->RedrawAll();
        pView->SetFocus();
    }
}

// ---- the desktop's settings, colours and volumes

void CMainFrame::OnSettingChange(UINT uFlags, LPCSTR lpszSection)
{
    CMDIFrameWnd::OnSettingChange(uFlags, lpszSection);
    if (m_pStepList && m_pStepList->GetSafeHwnd() != nullptr)
        m_pStepList->FitToItems(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
    auto refresh = [](COlvoToolBar* pBar) {
        if (pBar != nullptr && pBar->GetSafeHwnd() != nullptr)
            pBar->UpdateControlFonts();
    };
    refresh(m_pStartToolBar);
    refresh(m_pFolderToolBar);
    for (auto* pList :
         {&m_allToolBars, &m_diagramToolBars, &m_documentToolBars, &m_diagramUserToolBars, &m_documentUserToolBars})
        for (const CToolBarEntry& entry : *pList)
            refresh(entry.pBar);
}

LRESULT CMainFrame::OnSysColorChange(WPARAM, LPARAM)
{
    Default();
    CreateMenuImages();
    return 0;
}

LRESULT CMainFrame::OnDeviceChange(WPARAM wParam, LPARAM)
{
    if (wParam == DBT_DEVICEARRIVAL || wParam == DBT_DEVICEREMOVECOMPLETE)
    {
        if (m_pFolderFrame != nullptr && m_pFolderFrame->GetSafeHwnd() != nullptr)
            m_pFolderFrame->SendMessage(WM_DEVICECHANGE_MSG, wParam, 0);
        else
            m_bDeviceChanged = true;
    }
    return TRUE;
}

bool CMainFrame::TakeDeviceChange()
{
    const bool bChanged = m_bDeviceChanged;
    m_bDeviceChanged = false;
    return bChanged;
}

// ---- dropped files

LRESULT CMainFrame::OnDropFiles(WPARAM wParam, LPARAM)
{
    auto hDrop = reinterpret_cast<HDROP>(wParam);
    if (hDrop == nullptr)
        return 0;
    SetActiveWindow();
    const UINT nFiles = ::DragQueryFile(hDrop, 0xFFFFFFFF, nullptr, 0);
    std::vector<CString> files;
    for (UINT i = 0; i < nFiles; ++i)
    {
        char szPath[MAX_PATH] = {};
        if (::DragQueryFile(hDrop, i, szPath, MAX_PATH) > 0)
            files.emplace_back(szPath);
    }
    ::DragFinish(hDrop);
    // Every way of opening a document goes through the application's one
    // open routine.
    if (CWinApp* pApp = AfxGetApp())
        for (const CString& strPath : files)
            pApp->OpenDocumentFile(strPath);
    return 0;
}

// ---- the help menu's online commands

// Without the desktop's opener the commands are not on the menu; a key
// that still reaches them does nothing.
void CMainFrame::OnHelpWebSite()
{
    if (FindProgramOnPath("xdg-open").empty())
        return;
    if (!OpenWithDesktop(LoadProgramString(IDS_PRODUCT_ADDRESS)))
        AfxMessageBox(LoadProgramString(IDS_BROWSER_FAILED), MB_OK | MB_ICONINFORMATION);
}

void CMainFrame::OnHelpContact()
{
    if (FindProgramOnPath("xdg-open").empty())
        return;
    CString strAddress;
    strAddress.Format(LoadProgramString(IDS_CONTACT_ADDRESS), GetOwnVersionText().GetString());
    if (!OpenWithDesktop(strAddress))
        AfxMessageBox(LoadProgramString(IDS_BROWSER_FAILED), MB_OK | MB_ICONINFORMATION);
}

void CMainFrame::OnPreviewMenuHelp(UINT nID)
{
    SendMessage(WM_COMMAND, nID == 32931 ? ID_HELP_INDEX : ID_HELP_FINDER);
}

void CMainFrame::OnUpdatePreviewMenuHelp(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(COlvoApp::HasHelpFile());
}

// The viewer is another program with windows of its own, which this one
// cannot look for; the desktop's viewer brings an open document forward
// itself. The opener alone would report success without a viewer and then
// try whatever program it finds.
void CMainFrame::OnHelpTheory()
{
    const CString strPath = GetProgramFolderFile(kTheoryName);
    if (strPath.IsEmpty() || access(Cp932ToUtf8(strPath.GetString()).c_str(), R_OK) != 0 ||
        !HasDesktopHandler("application/pdf") || !OpenWithDesktop(strPath))
        AfxMessageBox(LoadProgramString(IDS_NO_PDF_VIEWER), MB_OK | MB_ICONWARNING);
}

CString CMainFrame::GetOwnVersionText()
{
    CString strVersion = GetProgramVersionText(nullptr, true);
    strVersion.Replace(" - ", "-");
    return strVersion;
}

int CMainFrame::CompareVersionTexts(LPCSTR lpszA, LPCSTR lpszB)
{
    // One field: its number, or -1 for a field with no digits at its start;
    // a number too long to be a version is capped rather than wrapped.
    auto next = [](const char*& p, bool& bMore) -> long long {
        bMore = *p != '\0';
        if (!bMore)
            return 0;
        long long n = -1;
        if (std::isdigit(static_cast<unsigned char>(*p)))
        {
            n = 0;
            while (std::isdigit(static_cast<unsigned char>(*p)))
            {
                if (n < 1000000000LL)
                    n = n * 10 + (*p - '0');
                ++p;
            }
        }
        while (*p != '\0' && *p != '.' && *p != '-')
            ++p;
        if (*p != '\0')
            ++p;
        return n;
    };
    const char* a = lpszA != nullptr ? lpszA : "";
    const char* b = lpszB != nullptr ? lpszB : "";
    for (;;)
    {
        bool bMoreA = false;
        bool bMoreB = false;
        const long long na = next(a, bMoreA);
        const long long nb = next(b, bMoreB);
        if (!bMoreA && !bMoreB)
            return 0;
        if (na != nb)
            return na < nb ? -1 : 1;
    }
}

void CMainFrame::SetOnlineCheck(std::function<bool()> check)
{
    OnlineCheck() = std::move(check);
}

void CMainFrame::OnCheckVersion()
{
    if (!IsOnline())
    {
        AfxMessageBox(LoadProgramString(IDS_OFFLINE), MB_OK | MB_ICONWARNING);
        return;
    }
    // Only an answer over https, its certificate checked, can name a newer
    // program.
    const CString strHost = GetHttpGetHost();
    CString strAnswer;
    if (strHost.Left(8).CompareNoCase("https://") == 0)
        strAnswer = HttpGet(kVersionPath);
    strAnswer.Trim();
    const CString strOwn = GetOwnVersionText();
    if (strAnswer.IsEmpty() || strAnswer == "Error" || CompareVersionTexts(strAnswer, strOwn) <= 0)
    {
        AfxMessageBox(LoadProgramString(IDS_NO_NEWER_VERSION), MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (AfxMessageBox(LoadProgramString(IDS_NEWER_VERSION), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The updater is taken from the program's own folder, never looked up.
    const CString strUpdater = GetProgramFolderFile(kUpdaterName);
    const std::string updater = Cp932ToUtf8(strUpdater.GetString());
    CStartedProcess process;
    if (strUpdater.IsEmpty() || updater[0] != '/' || access(updater.c_str(), X_OK) != 0 || !process.Start(updater, {}))
    {
        AfxMessageBox(LoadProgramString(IDS_UPDATE_FAILED), MB_OK | MB_ICONWARNING);
        return;
    }
    process.Release();
    CloseFrame();
}

// ---- IMainFrameServices served here

void CMainFrame::EnterPreviewMode(COlvoView* pView)
{
    BeginPrintPreview(pView);
}

void CMainFrame::LeavePreviewMode()
{
    EndPrintPreview();
}
