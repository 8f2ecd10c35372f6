/*
 * Runs the main frame's commands: it rewrites and routes command messages, answers tool bar
 * notifications, opens the bars' drop-downs, adjusts menus just before they show, and handles the
 * bar context menu, the presentation, the wizards and view mode switches. A button click or menu
 * choice reaches OnCommand, which turns a tool group button into its current tool and sends it on
 * to the view or the base frame. A drop-down arrow reaches OnNotify, which picks a menu or list
 * for the button. Menus pass through PrepareMenu as a whole, then OnInitMenuPopup for a popup.
 * Static flags record an open step list, a tracked drop-down or the context menu, so these
 * handlers do not undo one another's work.
 */
#include "shell/frame/MainFrame.h"

#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/window/MenuResource.h"
#include "foundation/window/RuntimeMenus.h"
#include "framework/gdi/Dc.h"
#include "framework/gdi/SysColor.h"
#include "framework/os/DesktopOpen.h"
#include "framework/win/Clipboard.h"
#include "framework/win/CmdUI.h"
#include "framework/win/DockBar.h"
#include "framework/win/Messages.h"
#include "framework/win/MiniDockFrameWnd.h"
#include "framework/win/OwnerDraw.h"
#include "framework/win/SystemMetrics.h"
#include "framework/win/ToolBarCtrl.h"
#include "model/element/OlvoObject.h"
#include "model/settings/ProgramSettings.h"
#include "model/settings/StyleSettings.h"
#include "resources/Program/CommandIds.h"
#include "resources/ProgramStrings/ProgramStrings.h"
#include "shell/app/OlvoApp.h"
#include "shell/app/WizardHost.h"
#include "shell/frame/MainFrameToolBarHost.h"
#include "ui/bars/ToolBarCustomizeDialogs.h"
#include "ui/controls/UndoTextList.h"
#include "ui/dialogs/OnePointDialog.h"
#include "ui/dialogs/WindowListDialog.h"
#include "ui/pages/PageTemplateDialog.h"
#include "ui/parts/PartsPalette.h"
#include "ui/parts/PartsPaletteSettingDialog.h"
#include "ui/properties/PatternDropList.h"
#include "ui/properties/TextStyleDialog.h"
#include "views/base/OlvoView.h"
#include "views/diagram/DiagramView.h"
#include "views/presentation/SlideShowWnd.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <map>

namespace
{

// Menu resource numbers, loaded afresh whenever a drop-down opens or a placeholder is filled, so
// edits to a loaded copy do not reach the next one.
constexpr UINT kMenuToolGroups = 197;
constexpr UINT kMenuToolList = 201;
constexpr UINT kMenuToolKinds = 202;
constexpr UINT kMenuPageList = 364;
constexpr UINT kMenuColors = 479;
constexpr UINT kMenuPaper = 415;

constexpr UINT kCmdFontColor = 32990;
constexpr UINT kCmdFillColor = 33055;
constexpr UINT kCmdLineColor = 33295;
constexpr UINT kCmdPaper = 33048;
constexpr UINT kCmdPattern = 33056;
constexpr UINT kCmdNoColor = 33297;
// Both ends are included: 33135 to 33150 makes sixteen colour commands, and CreateMenuImages makes
// a swatch for each of them.
constexpr UINT kCmdFirstColor = 33135;
constexpr UINT kCmdLastColor = 33150;
constexpr UINT kCmdTheme = 32778;
constexpr UINT kCmdSealFrame = 32802;
constexpr UINT kCmdMacroButton = 32803;
constexpr UINT kCmdToolPlaceholder = 32876;
constexpr UINT kCmdPagePlaceholder = 32972;
constexpr UINT kCmdOutline = 32973;
constexpr UINT kCmdPageList = 32970;
constexpr UINT kCmdCalculate = 33152;
constexpr UINT kCmdTemplate = 33400;
constexpr UINT kCmdPasteAsCard = 33349;
constexpr UINT kCmdSendTo = 65535;
constexpr UINT kCmdTheory = 33596;
constexpr UINT kCmdWebSite = 32933;
constexpr UINT kCmdContact = 33597;
constexpr UINT kCmdRecoveryFiles = 33525;
constexpr UINT kCmdRecentAnchor = 33594;
// Both ends are included, ten commands in all. The range is handed to SetMenuRadioBitmaps, and
// OnCommand also treats everything from the first one upward as a window switch.
constexpr UINT kCmdFirstWindow = 65280;
constexpr UINT kCmdLastWindow = 65289;
constexpr UINT kCmdChildPlaceholder = 32890;
constexpr UINT kCmdToolBarSettings = 33004;
constexpr UINT kCmdPresentation = 33058;
// Posted by a show that has ended: it is destroyed from the main window.
constexpr UINT kCmdEndPresentation = 33059;
constexpr UINT kPreviewClose = 0xE300;
constexpr UINT kPreviewPrint = 58116;
// In this range the ids at an even distance from the first are the page's own bars: 788, 790 and
// so on up to 802. OnContextMenu tests for that when it records a bar on the page.
constexpr UINT kFirstPageToolBar = 788;
constexpr UINT kLastPageToolBar = 802;
// What a tool box sends when the user closes it.
constexpr UINT kToolBoxClosedCode = 16;
constexpr int kTableKind = 27;

constexpr UINT kStrUndoSteps = 40246;
constexpr UINT kStrRedoSteps = 40247;
constexpr UINT kStrSumTable = 40204;
constexpr UINT kStrArrowCalc = 40203;
constexpr UINT kStrSwitchPage = 40063;
constexpr UINT kStrToolBarSettings = 40343;

// The bar context menu's commands.
constexpr UINT kBarMenuClicked = 9000;
// User bars count up from here by their index, while system bars are numbered from 1. The two
// ranges must stay apart from each other and from 9000 and 9999, since OnContextMenu decodes the
// choice from the number alone.
constexpr UINT kBarMenuUser = 1001;
constexpr UINT kBarMenuSettings = 9999;

// The drawing tools, posted to the view that chooses them.
bool IsToolCommand(UINT nID)
{
    // Tools that lie outside the ranges tested below; a new tool needs an entry here or a place in
    // a range, otherwise OnCommand sends it down the ordinary command path.
    static const UINT kSingles[] = {32776, 32804, 32805, 33074, 33160, 33401, 33431,
                                    33442, 33470, 33471, 33480, 33512, 33513, 33564};
    // The ranges include both ends. 32802 is therefore a tool, while 32803 falls between the range
    // and the single 32804 and is not.
    return (nID >= 32771 && nID <= 32774) || (nID >= 32778 && nID <= 32802) || (nID >= 32955 && nID <= 32958) ||
           std::find(std::begin(kSingles), std::end(kSingles), nID) != std::end(kSingles);
}

// The wizard commands with their module's index and file (-1 and none: no
// module of ours carries it). The first seven share a submenu.
struct WizardCommand
{
    // The menu command that starts the wizard, and the key FindWizard searches by.
    UINT nID;
    // The index COlvoApp::IsWizardPresent is asked about; a negative value means the wizard is
    // never present.
    int nModule;
    // The name handed to RunWizardDll; OnWizard does nothing when it is null.
    const char* pszFile;
};
// The order matters: PrepareMenu walks the first kMenuWizards entries as the contents of one
// submenu, so an entry that stands elsewhere in the menus belongs after them, as 33483 does.
const WizardCommand kWizards[] = {
    {32998, 0, "Grouvel.dll"}, {33005, -1, nullptr}, {33001, -1, nullptr}, {33002, -1, nullptr},
    {32999, -1, nullptr},      {33003, -1, nullptr}, {33275, -1, nullptr}, {33483, 1, "Harvel.dll"},
};
constexpr int kMenuWizards = 7; // the first seven: their submenu goes with them

// The index is tested before the application is asked, so -1 is not passed on. With no application
// object every wizard counts as absent.
bool IsWizardPresent(const WizardCommand& w)
{
    COlvoApp* pApp = GetOlvoApp();
    return pApp != nullptr && w.nModule >= 0 && pApp->IsWizardPresent(w.nModule);
}

// Gives a pointer into the static table, which callers must not free, or null for a command that
// is no wizard.
const WizardCommand* FindWizard(UINT nID)
{
    for (const WizardCommand& w : kWizards)
    {
        if (w.nID == nID)
            return &w;
    }
    return nullptr;
}

// Group button → current tool, from menu 197: each popup is a group, its
// first item the button, at first the popup's second item the tool.
struct ToolGroups
{
    // Keyed by group button. It is filled with each group's first tool and then changed by
    // SetGroupButtonTool, so it holds the last tool chosen for the run of the program.
    std::map<UINT, UINT> current;
    // The button itself is not a key here, so GetToolGroup answers 0 for it.
    std::map<UINT, UINT> groupOf; // tool → group button
    std::vector<UINT> order;      // the group buttons in menu order
};

// Returns the one shared table, built on first use. An empty order list is the sign that it is not
// built yet, so a failed menu load is simply tried again at the next call.
ToolGroups& Groups()
{
    static ToolGroups groups;
    // Built once the menu resources are there; until then asked again.
    if (!groups.order.empty())
        return groups;
    CMenu menu;
    if (!menu.LoadMenu(kMenuToolGroups))
        return groups;
    for (int i = 0; i < menu.GetMenuItemCount(); ++i)
    {
        CMenu* pPopup = menu.GetSubMenu(i);
        // A popup needs the button and at least one tool. Plain items and shorter popups are
        // passed over and form no group.
        if (pPopup == nullptr || pPopup->GetMenuItemCount() < 2)
            continue;
        const UINT nButton = pPopup->GetMenuItemID(0);
        groups.order.push_back(nButton);
        groups.current[nButton] = pPopup->GetMenuItemID(1);
        // Starts at 1 because item 0 is the button. emplace keeps the first entry, so a tool
        // listed in two popups belongs to the earlier group.
        for (int j = 1; j < pPopup->GetMenuItemCount(); ++j)
            groups.groupOf.emplace(pPopup->GetMenuItemID(j), nButton);
    }
    return groups;
}

// The current colours are the settings' values the colour buttons show.
COLORREF CurrentColorOf(UINT nCommand)
{
    const SystemInformationSettings& info = GetProgramSettings().SystemInformation;
    switch (nCommand)
    {
    case kCmdFontColor:
        return static_cast<COLORREF>(info.FontColor);
    case kCmdFillColor:
        return static_cast<COLORREF>(info.ObjectColor);
    // The line colour button comes here, as does any other command, so callers should pass one of
    // the three colour buttons.
    default:
        return static_cast<COLORREF>(info.FrameColor);
    }
}

// The text of a menu item without its "..." (before the tab, if any).
CString WithEllipsis(CString text, bool bWanted)
{
    // The label ends at the tab, and the shortcut after it is put back unchanged: "New\tCtrl+N"
    // becomes "New...\tCtrl+N" when dots are wanted. A text that is already right comes back
    // equal, which is how PrepareMenu sees that nothing needs changing.
    const int nTab = text.Find('\t');
    CString label = nTab >= 0 ? text.Left(nTab) : text;
    const CString tail = nTab >= 0 ? text.Mid(nTab) : CString();
    const bool bHas = label.Find("...") >= 0;
    if (bWanted && !bHas)
        label += "...";
    else if (!bWanted && bHas)
        label.Replace("...", "");
    return label + tail;
}

// The popup (of the menu or its submenus, depth first) holding the command
// as one of its own items.
CMenu* FindPopupHolding(CMenu* pMenu, UINT nID)
{
    // FindMenuItem gives a menu and a position. A negative position means that the item stands
    // directly in that menu; otherwise the position is that of the submenu holding it, and the
    // submenu is the answer.
    int nPos = -1;
    CMenu* pParent = FindMenuItem(pMenu, nID, &nPos);
    if (pParent == nullptr)
        return nullptr;
    return nPos < 0 ? pParent : pParent->GetSubMenu(nPos);
}

// The position of the command's item in the popup, the item count when the
// popup does not hold it.
int ItemPosition(CMenu* pPopup, UINT nID)
{
    // Looks at the popup's own items, not into submenus. A result equal to the item count is still
    // a valid place to insert at, namely the end.
    int nAt = 0;
    while (nAt < pPopup->GetMenuItemCount() && pPopup->GetMenuItemID(nAt) != nID)
        ++nAt;
    return nAt;
}

// Removes every item of the command, wherever it stands.
void RemoveEverywhere(CMenu* pMenu, UINT nID)
{
    // Deleting by command takes away one item at a time, so the search repeats until the state
    // query answers 0xFFFFFFFF for "not found". The limit of 64 rounds ends the loop even if a
    // deletion should fail.
    for (int nGuard = 0; nGuard < 64 && pMenu->GetMenuState(nID, MF_BYCOMMAND) != 0xFFFFFFFF; ++nGuard)
        pMenu->DeleteMenu(nID, MF_BYCOMMAND);
}

// 1 checked, 2 checked with the indeterminate mark, 0 neither.
void SetButtonCheck(COlvoToolBar* pBar, UINT nCommand, int nCheck)
{
    // Rewrites just the two mark bits and keeps the button's other style bits. Both are cleared
    // first, so going from 2 to 1 drops the indeterminate mark. A bar without the button is left
    // alone.
    const int nIndex = pBar->CommandToIndex(nCommand);
    if (nIndex < 0)
        return;
    UINT nStyle = pBar->GetButtonStyle(nIndex) & ~(TBBS_CHECKED | kIndeterminateMark);
    if (nCheck == 1)
        nStyle |= TBBS_CHECKED;
    else if (nCheck == 2)
        nStyle |= TBBS_CHECKED | kIndeterminateMark;
    pBar->SetButtonStyle(nIndex, nStyle);
}

bool IsBrowserAvailable()
{
    return IsDesktopOpenerAvailable();
}

// The button's rectangle on the screen.
CRect ButtonScreenRect(COlvoToolBar* pBar, UINT nCommand)
{
    // The item rectangle comes in the bar's client coordinates and is moved to the screen. The bar
    // is expected to hold the button, since the index is not checked here.
    CRect rcButton;
    pBar->GetItemRect(pBar->CommandToIndex(nCommand), &rcButton);
    pBar->ClientToScreen(&rcButton);
    return rcButton;
}

// Where a button's drop-down opens (screen): right of the button on a bar
// docked on the left or right, below it otherwise.
CPoint DropDownAnchor(COlvoToolBar* pBar, UINT nCommand)
{
    const CRect rcButton = ButtonScreenRect(pBar, nCommand);
    // A floating bar counts as horizontal whatever its style, and so does one with both
    // orientation bits. For a button from (0,100) to (24,124) the menu opens at (24,100) on a
    // vertical bar and at (0,124) on any other.
    const bool bVert = !pBar->IsFloating() && (pBar->GetBarStyle() & CBRS_ORIENT_VERT) != 0 &&
                       (pBar->GetBarStyle() & CBRS_ORIENT_HORZ) == 0;
    return bVert ? CPoint(rcButton.right, rcButton.top) : CPoint(rcButton.left, rcButton.bottom);
}

} // namespace

// ---- tool groups

UINT CMainFrame::GetGroupTool(UINT nGroupButton)
{
    // An id that is no group button comes back unchanged, which lets OnCommand pass every command
    // through here without asking first.
    const auto it = Groups().current.find(nGroupButton);
    return it != Groups().current.end() ? it->second : nGroupButton;
}

UINT CMainFrame::GetToolGroup(UINT nTool)
{
    // 0 stands for "in no group"; SetGroupButtonTool relies on it to ignore tools that have no
    // button to update.
    const auto it = Groups().groupOf.find(nTool);
    return it != Groups().groupOf.end() ? it->second : 0;
}

void CMainFrame::SetGroupButtonTool(UINT nTool, int nCheck)
{
    // Makes the tool its group's current one, so the next press of the button runs it, and puts
    // the tool's image on the button in every live bar that has it.
    const UINT nGroup = GetToolGroup(nTool);
    if (nGroup == 0)
        return;
    Groups().current[nGroup] = nTool;
    // Owned here until the method returns. When the tool has no bitmap the button keeps its
    // present face, although the current tool has changed.
    std::unique_ptr<CBitmap> pImage(m_menuPainter.GetCommandBitmap(nTool, FALSE));
    auto apply = [&](std::vector<CToolBarEntry>& list) {
        for (CToolBarEntry& e : list)
        {
            if (e.pBar == nullptr || e.pBar->GetSafeHwnd() == nullptr || e.pBar->CommandToIndex(nGroup) < 0)
                continue;
            if (pImage != nullptr)
                e.pBar->SetButtonBitmap(nGroup, pImage.get());
            // Here 0 means "leave the mark as it is", unlike in SetToolButtonCheck, where 0 clears
            // it. RefreshToolGroupButtons depends on this to renew the images without losing a
            // checked state.
            if (nCheck != 0)
                SetButtonCheck(e.pBar, nGroup, nCheck);
        }
    };
    apply(GetSystemToolBars());
    if (std::vector<CToolBarEntry>* pUser = GetUserToolBars())
        apply(*pUser);
}

void CMainFrame::OnUpdateToolGroup(CCmdUI* pCmdUI)
{
    // Pressing the button runs its group's current tool: it is usable where
    // that tool is, and greyed where no view takes the tool.
    const UINT nGroup = pCmdUI->m_nID;
    // For a command outside the groups the tool equals the id. The view is then not asked and the
    // item ends up greyed.
    const UINT nTool = GetGroupTool(nGroup);
    COlvoView* pView = GetActiveOlvoView();
    BOOL bHandled = FALSE;
    if (pView != nullptr && nTool != nGroup)
    {
        // The view decides by the id inside the update object, so the tool's id is lent to it for
        // the call. The button's own id must be put back afterwards, because the object still
        // stands for the button.
        pCmdUI->m_nID = nTool;
        bHandled = pView->OnCmdMsg(nTool, CN_UPDATE_COMMAND_UI, pCmdUI, nullptr);
        pCmdUI->m_nID = nGroup;
    }
    if (!bHandled)
        pCmdUI->Enable(FALSE);
}

void CMainFrame::RefreshToolGroupButtons()
{
    // Sets the current tools once more as they already are, so that bars which were made or
    // rebuilt since get the right images. Marks stay untouched because the check value is 0.
    for (UINT nGroup : Groups().order)
        SetGroupButtonTool(GetGroupTool(nGroup), 0);
}

void CMainFrame::UncheckGroupButtons()
{
    for (UINT nGroup : Groups().order)
        SetToolButtonCheck(nGroup, 0);
}

void CMainFrame::SetToolButtonCheck(UINT nCommand, int nCheck)
{
    // Sets the mark in system and user bars alike and releases the button, since TB_PRESSBUTTON
    // with 0 lifts it. Bars without a window or without the button are skipped.
    auto apply = [&](std::vector<CToolBarEntry>& list) {
        for (CToolBarEntry& e : list)
        {
            if (e.pBar == nullptr || e.pBar->GetSafeHwnd() == nullptr || e.pBar->CommandToIndex(nCommand) < 0)
                continue;
            SetButtonCheck(e.pBar, nCommand, nCheck);
            e.pBar->SendMessage(TB_PRESSBUTTON, nCommand, 0);
        }
    };
    apply(GetSystemToolBars());
    if (std::vector<CToolBarEntry>* pUser = GetUserToolBars())
        apply(*pUser);
}

void CMainFrame::SetToolButtonState(UINT nID, bool bPressed)
{
    SetToolButtonCheck(nID, bPressed ? 1 : 0);
}

// ---- menu images

void CMainFrame::CreateMenuImages()
{
    const COLORREF clrFace = ::GetSysColor(COLOR_BTNFACE);
    // The radio dot: a black ellipse on the button face, 4 by 5 pixels.
    {
        // Releases the dot from an earlier call, so the images can be made again, for instance
        // when the button face colour has changed.
        m_bmpRadioDot.DeleteObject();
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        m_bmpRadioDot.CreateCompatibleBitmap(nullptr, 4, 5, clrFace);
        CBitmap* pOld = dc.SelectObject(&m_bmpRadioDot);
        CBrush black(RGB(0, 0, 0));
        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
        CBrush* pOldBrush = dc.SelectObject(&black);
        CPen* pOldPen = dc.SelectObject(&pen);
        dc.Ellipse(0, 0, 4, 5);
        // The old objects go back in before the brush, pen and device context end, since GDI
        // objects should not be destroyed while selected, and the dot must be free of this context
        // before others draw with it.
        dc.SelectObject(pOldPen);
        dc.SelectObject(pOldBrush);
        dc.SelectObject(pOld);
        SetRadioDotBitmap(&m_bmpRadioDot);
    }
    // The colour swatches: the colour (the face for "none") in a 3-D frame.
    // The mask colour is one no swatch holds, so no swatch goes see-through.
    constexpr COLORREF kMask = RGB(61, 7, 203);
    const CSize size = m_menuPainter.GetImageSize();
    // The frame takes one pixel on each side, so a swatch needs at least 3 by 3 pixels. At 16 by
    // 16 the colour fills 14 by 14.
    if (size.cx <= 2 || size.cy <= 2)
        return;
    // This list owns the swatch bitmaps and keeps them alive after the method returns; clearing it
    // frees the set from an earlier call.
    m_colorSwatches.clear();
    auto make = [&](UINT nID, COLORREF color) {
        auto pBitmap = std::make_unique<CBitmap>();
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        pBitmap->CreateCompatibleBitmap(nullptr, size.cx, size.cy, kMask);
        CBitmap* pOld = dc.SelectObject(pBitmap.get());
        // Fill and frame together cover the whole bitmap, so none of the mask colour it was
        // created with remains visible.
        dc.FillSolidRect(1, 1, size.cx - 2, size.cy - 2, color);
        dc.Draw3dRect(0, 0, size.cx, size.cy, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
        dc.SelectObject(pOld);
        m_menuPainter.AddCommandBitmap(nID, pBitmap.get(), kMask);
        m_colorSwatches.push_back(std::move(pBitmap));
    };
    make(kCmdNoColor, clrFace);
    for (UINT nID = kCmdFirstColor; nID <= kCmdLastColor; ++nID)
        make(nID, ColorForCommand(nID));
}

// ---- command routing

BOOL CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The steps below run in a fixed order: close the step list, let control notifications pass,
    // replace a group button by its tool, post tools to the view, deal with an open preview, then
    // the special file commands, and last the base frame. A step that returns early keeps the
    // command from all later ones.
    UINT nID = LOWORD(wParam);
    const WORD wCode = HIWORD(wParam);
    // Any command closes an open undo or redo list first, so the list is not left showing steps
    // that the command has made out of date.
    if (s_bStepListOpen)
    {
        CloseStepList();
        if (m_pStepList != nullptr && m_pStepList->GetSafeHwnd() != nullptr && m_pStepList->IsWindowVisible())
            m_pStepList->ShowWindow(SW_HIDE);
        s_bStepListOpen = false;
    }
    // Takes the focus back from the menu strip, so the command does not run with the strip still
    // holding it.
    if (m_pMenuStrip != nullptr && CWnd::GetFocus() == m_pMenuStrip)
        SetActiveWindow();
    // A control's notification (the combo boxes of the bars) is no command
    // to rewrite; a button's click (code 0) is.
    if (lParam != 0 && wCode != 0)
        return CMDIFrameWnd::OnCommand(wParam, lParam);
    // No embedded item is ever active in place here: nothing goes to one.
    nID = GetGroupTool(nID);
    // Rebuilt because the calls below pass wParam on; with the old value they would carry the
    // group button and not its tool.
    wParam = MAKEWPARAM(nID, wCode);
    COlvoView* pView = GetActiveOlvoView();
    if (IsToolCommand(nID))
    {
        // Posted, so the view starts the tool after this handler has returned. Without a view the
        // tool command is dropped but still counts as handled.
        if (pView != nullptr)
            pView->PostMessage(WM_COMMAND, wParam, 0);
        return TRUE;
    }
    const bool bRecent =
        nID == ID_FILE_NEW || nID == ID_FILE_OPEN || (nID >= ID_FILE_MRU_FIRST && nID <= ID_FILE_MRU_LAST);
    bool bLayoutAfter = false;
    if (m_pPreviewView != nullptr)
    {
        // Opening, creating or closing a document ends the preview first. Closing stops there, so
        // the command closes the preview and leaves the document open, while the others go on to
        // the steps below.
        if (bRecent || nID == ID_FILE_CLOSE)
        {
            // The preview closes as its own close command closes it; the
            // frame leaves the preview's state even if the view did not.
            m_pPreviewView->SendMessage(WM_COMMAND, kPreviewClose, 0);
            if (m_pPreviewView != nullptr)
                EndPrintPreview();
            if (nID == ID_FILE_CLOSE)
                return TRUE;
        }
        else if (nID == ID_VIEW_TOOLBAR)
        {
            // During a preview the tool bar command shows or hides the preview's own bar and does
            // not reach OnViewToolBar.
            if (CControlBar* pBar = GetControlBar(kPreviewBarID))
                ShowControlBar(pBar, !pBar->IsVisible(), FALSE);
            RecalcLayout();
            return TRUE;
        }
    }
    else if (bRecent)
        bLayoutAfter = true;
    if (nID == ID_FILE_SAVE || nID == ID_FILE_SAVE_AS)
    {
        // Text still being typed is ended with true before the save, so that the edit is finished
        // by the time the document is written.
        if (pView != nullptr)
            pView->EndInPlaceEdit(true);
        CMDIFrameWnd::OnCommand(wParam, lParam);
        COlvoApp* pApp = GetOlvoApp();
        // The active document is looked up after the save, and its recovery entry is registered
        // again. This happens whatever the base call returned.
        if (COlvoDoc* pDoc = GetActiveOlvoDoc(); pApp != nullptr && pDoc != nullptr)
            pApp->RegisterRecoveryEntry(pDoc);
        return TRUE;
    }
    // Replaced before the CanExecute test, so the view is asked about ordinary printing, and the
    // base frame gets the same command.
    if (nID == kPreviewPrint)
    {
        nID = ID_FILE_PRINT;
        wParam = MAKEWPARAM(nID, wCode);
    }
    // The view may refuse a command. A refused one is reported as handled, which keeps the base
    // frame from running it all the same.
    if (pView != nullptr && !pView->CanExecute(static_cast<int>(nID)))
        return TRUE;
    // Closing goes through the child's system close, the same path as its close box.
    if (nID == ID_FILE_CLOSE)
    {
        if (CMDIChildWnd* pChild = MDIGetActive())
            pChild->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
        return TRUE;
    }
    // Window switches need children that can be activated, so all of them are enabled first. The
    // last test has no upper limit and takes in ids beyond the window list too.
    if (nID == ID_WINDOW_NEXT || nID == ID_WINDOW_PREV || nID >= kCmdFirstWindow)
    {
        for (CMDIChildWnd* pChild : MDIGetChildren())
            pChild->EnableWindow(TRUE);
    }
    const BOOL bDone = CMDIFrameWnd::OnCommand(wParam, lParam);
    // Set when new, open or a recent file was chosen with no preview open: the next idle pass is
    // then asked to lay out the frame and notify.
    if (bLayoutAfter)
        m_nIdleFlags |= idleLayout | idleNotify;
    return bDone;
}

// ---- toolbar notifications

COlvoToolBar* CMainFrame::FindDropDownBar(const NMHDR* pHeader)
{
    // Matches by the sending window or by the control id, since either can identify the bar.
    // System bars are searched before user bars, so they win when an id is shared.
    auto find = [pHeader](std::vector<CToolBarEntry>& list) -> COlvoToolBar* {
        for (CToolBarEntry& e : list)
        {
            if (e.pBar != nullptr && e.pBar->GetSafeHwnd() != nullptr &&
                (e.pBar == pHeader->hwndFrom ||
                 static_cast<UINT_PTR>(e.pBar->GetDlgCtrlID()) == static_cast<UINT_PTR>(pHeader->idFrom)))
                return e.pBar;
        }
        return nullptr;
    };
    if (COlvoToolBar* pBar = find(GetSystemToolBars()))
        return pBar;
    if (std::vector<CToolBarEntry>* pUser = GetUserToolBars())
        return find(*pUser);
    return nullptr;
}

BOOL CMainFrame::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* pHeader = reinterpret_cast<NMHDR*>(lParam);
    if (pHeader == nullptr)
        return FALSE;
    // Any notification is used as an occasion to restore the start bar's button size if it no
    // longer matches the stored one. A stored width of 0 means no size is known, and nothing is
    // done.
    if (m_pStartToolBar != nullptr && m_pStartToolBar->GetSafeHwnd() != nullptr && m_sizeStartButtons.cx > 0 &&
        m_pStartToolBar->GetButtonSize() != m_sizeStartButtons)
    {
        m_pStartToolBar->SendMessage(TB_SETBUTTONSIZE, 0, MAKELONG(m_sizeStartButtons.cx, m_sizeStartButtons.cy));
        m_pStartToolBar->SendMessage(TB_AUTOSIZE, 0, 0);
    }
    // The closing of the parts or overview box is answered here with 1 and goes no further.
    if (pHeader->code == kToolBoxClosedCode &&
        (pHeader->hwndFrom == &m_wndPartsBox || pHeader->hwndFrom == &m_wndOverviewBox))
    {
        if (pResult != nullptr)
            *pResult = 1;
        return TRUE;
    }
    if (m_pStepList != nullptr && pHeader->hwndFrom == m_pStepList.get())
    {
        // The list sends its choice in the header itself: idFrom is the undo or redo command that
        // DropStepList gave it, and code is the number of steps. Choosing the third line, sent as
        // 3, runs the command three times.
        s_bStepListOpen = false;
        const UINT nCommand = static_cast<UINT>(pHeader->idFrom);
        // Caps the count at 1000. A value too large for an int turns negative and runs no step at
        // all.
        const int nSteps = std::min(static_cast<int>(pHeader->code), 1000);
        for (int i = 0; i < nSteps; ++i)
        {
            // Fetched again at each step, so the loop stops if a step leaves no active view.
            COlvoView* pView = GetActiveOlvoView();
            if (pView == nullptr)
                break;
            pView->SendMessage(WM_COMMAND, MAKEWPARAM(nCommand, 0), 0);
        }
        return TRUE;
    }
    if (pHeader->code != TBN_DROPDOWN)
        return CMDIFrameWnd::OnNotify(wParam, lParam, pResult);
    // Set before the bar is looked up, so even a drop-down from an unknown bar is answered as
    // handled.
    if (pResult != nullptr)
        *pResult = TBDDRET_DEFAULT;
    COlvoToolBar* pBar = FindDropDownBar(pHeader);
    if (pBar == nullptr)
        return TRUE;
    const UINT nCommand = static_cast<UINT>(reinterpret_cast<NMTOOLBAR*>(pHeader)->iItem);
    switch (nCommand)
    {
    case kCmdFontColor:
    case kCmdFillColor:
    case kCmdLineColor:
        // The three colour buttons share one menu, so the target must be noted before the menu
        // opens: the colour command chosen from it does not say which button it came from.
        s_nColorTarget = nCommand;
        TrackToolBarMenu(pBar, nCommand, kMenuColors, CommandForColor(CurrentColorOf(nCommand)));
        break;
    case kCmdPaper: {
        // Stays 0 when there is no document, page or form, and TrackToolBarMenu then checks no
        // item.
        UINT nChecked = 0;
        if (COlvoDoc* pDoc = GetActiveOlvoDoc())
        {
            if (COlvoPage* pPage = pDoc->GetCurrentPage())
            {
                if (const PageModeData* pForm = pPage->GetForm())
                    nChecked = PaperCommandForForm(pForm->Form);
            }
        }
        TrackToolBarMenu(pBar, nCommand, kMenuPaper, nChecked);
        break;
    }
    case kCmdPattern:
        DropPatternList(pBar, nCommand);
        break;
    case ID_EDIT_UNDO:
    case ID_EDIT_REDO:
        DropStepList(pBar, nCommand);
        break;
    // Any other arrow is taken for a tool group; TrackToolBarMenu finds the popup by the button's
    // command.
    default:
        TrackToolBarMenu(pBar, nCommand, kMenuToolGroups, 0);
        break;
    }
    return TRUE;
}

void CMainFrame::DropPatternList(COlvoToolBar* pBar, UINT nCommand)
{
    if (m_pPatternList == nullptr || m_pPatternList->GetSafeHwnd() == nullptr)
        return;
    // The anchor is a screen point, while a child window is placed in its parent's client
    // coordinates. Without a parent the screen point is used as it is.
    CPoint at = DropDownAnchor(pBar, nCommand);
    CWnd* pParent = m_pPatternList->GetParent();
    if (pParent != nullptr)
        pParent->ScreenToClient(&at);
    m_pPatternList->SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The list opens as a click on its face would open it.
    m_pPatternList->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    // The release completes the click. Both messages carry the point (2,2), just inside the list's
    // corner.
    m_pPatternList->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
}

void CMainFrame::DropStepList(COlvoToolBar* pBar, UINT nCommand)
{
    // A second press on the same button closes the list. The list's control id tells which button
    // opened it, so pressing redo while the undo list shows goes on below to refill and move it.
    if (s_bStepListOpen && m_pStepList != nullptr && m_pStepList->GetSafeHwnd() != nullptr &&
        m_pStepList->IsWindowVisible() && static_cast<UINT>(m_pStepList->GetDlgCtrlID()) == nCommand)
    {
        m_pStepList->ShowWindow(SW_HIDE);
        UpdateWindow();
        s_bStepListOpen = false;
        return;
    }
    // The frame made the list, in the font it keeps, with its bars.
    if (m_pStepList == nullptr || m_pStepList->GetSafeHwnd() == nullptr)
        return;
    s_bStepListOpen = true;
    // Without an active view the list opens empty.
    std::vector<CString> names;
    if (COlvoView* pView = GetActiveOlvoView())
        names = nCommand == ID_EDIT_UNDO ? pView->GetUndoNames() : pView->GetRedoNames();
    m_pStepList->FillList(&names);
    m_pStepList->UpdateCaption(nCommand == ID_EDIT_UNDO ? kStrUndoSteps : kStrRedoSteps);
    // The list opens below the button even on a vertical bar, unlike the menus placed by
    // DropDownAnchor.
    const CRect rcButton = ButtonScreenRect(pBar, nCommand);
    CPoint at(rcButton.left, rcButton.bottom);
    ScreenToClient(&at);
    // Must hold the command before the user can choose: OnNotify reads it back as idFrom, and the
    // toggle test above compares it.
    m_pStepList->SetDlgCtrlID(static_cast<int>(nCommand));
    m_pStepList->SetWindowPos(nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_pStepList->BringWindowToTop();
    m_pStepList->ShowWindow(SW_SHOW);
}

void CMainFrame::TrackToolBarMenu(COlvoToolBar* pBar, UINT nCommand, UINT nMenuID, UINT nChecked)
{
    // Loads the menu, picks one popup, adapts it and tracks it at the button. All changes are made
    // to this loaded copy, which is destroyed at the end. An nChecked of 0 means no item is to be
    // checked.
    if (pBar == nullptr || pBar->GetSafeHwnd() == nullptr)
        return;
    const CPoint anchor = DropDownAnchor(pBar, nCommand);

    CMenu menu;
    if (!menu.LoadMenu(nMenuID))
        return;
    CMenu* pPopup = nullptr;
    if (nMenuID == kMenuToolGroups)
    {
        const int nCount = menu.GetMenuItemCount();
        // Chooses the popup whose first item is the button pressed. If none matches, the last
        // popup in the resource serves.
        for (int i = 0; i < nCount && pPopup == nullptr; ++i)
        {
            CMenu* pSub = menu.GetSubMenu(i);
            if (pSub != nullptr && pSub->GetMenuItemCount() > 0 && pSub->GetMenuItemID(0) == nCommand)
                pPopup = pSub;
        }
        if (pPopup == nullptr && nCount > 0)
            pPopup = menu.GetSubMenu(nCount - 1);
        if (pPopup == nullptr)
            return;
        const UINT nGroup = pPopup->GetMenuItemID(0);
        // The button's own item is a key and no choice, so it goes. Positions count from the first
        // tool after this, which is why the id is read before the removal.
        pPopup->RemoveMenu(0, MF_BYPOSITION);
        const UINT nTool = GetGroupTool(nGroup);
        for (int i = 0; i < pPopup->GetMenuItemCount(); ++i)
        {
            if (pPopup->GetMenuItemID(i) == nTool)
                pPopup->CheckMenuItem(static_cast<UINT>(i), MF_BYPOSITION | MF_CHECKED);
        }
        COlvoDoc* pDoc = GetActiveOlvoDoc();
        COlvoPage* pPage = pDoc != nullptr ? pDoc->GetCurrentPage() : nullptr;
        // The theme tool is greyed while the current page already has a theme frame.
        if (pPage != nullptr && pPage->HasThemeFrame())
            pPopup->EnableMenuItem(kCmdTheme, MF_BYCOMMAND | MF_GRAYED);
    }
    else
        pPopup = menu.GetSubMenu(0);
    if (pPopup == nullptr)
        return;
    pPopup->DeleteMenu(kCmdMacroButton, MF_BYCOMMAND);
    pPopup->DeleteMenu(kCmdSealFrame, MF_BYCOMMAND);
    if (nMenuID == kMenuColors)
    {
        // Text has no "no colour" choice, so that item is dropped for the font colour button.
        if (nCommand == kCmdFontColor)
            pPopup->DeleteMenu(kCmdNoColor, MF_BYCOMMAND);
        for (int i = 0; i < pPopup->GetMenuItemCount(); ++i)
        {
            CString text;
            pPopup->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
            // Rewrites each item with its own id and text but with room for check bitmaps.
            // Modifying an item also resets its state, so this must come before the check mark is
            // set below.
            pPopup->ModifyMenu(static_cast<UINT>(i), MF_BYPOSITION | MF_STRING | MF_USECHECKBITMAPS,
                               pPopup->GetMenuItemID(i), text);
        }
    }
    if (nChecked != 0)
        pPopup->CheckMenuItem(nChecked, MF_BYCOMMAND | MF_CHECKED);
    // Tells OnInitMenuPopup to leave this popup alone; the framework's update there could replace
    // the checks and greying set above. It is cleared once the menu has closed.
    s_hTrackedMenu = pPopup->m_hMenu;
    const BOOL bSpacious = m_menuPainter.SetSpacious(TRUE);
    pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, anchor.x, anchor.y, this);
    // Puts back the former spacing, so other menus keep the one they had.
    m_menuPainter.SetSpacious(bSpacious);
    menu.DestroyMenu();
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    s_hTrackedMenu = nullptr;
}

// ---- menus

CMenu* CMainFrame::GetCurrentMenu()
{
    // Null covers three cases: no menu bar, a bar without a menu, and a menu without a handle.
    // UpdateZoomMenu then falls back to the frame's own menu.
    if (m_pCurrentMenuBar == nullptr)
        return nullptr;
    CMenu* pMenu = m_pCurrentMenuBar->GetMenu();
    return pMenu != nullptr && pMenu->m_hMenu != nullptr ? pMenu : nullptr;
}

void CMainFrame::RepaintMenuBar()
{
    // UpdateWindow paints at once and does not wait for the next paint message.
    if (m_pCurrentMenuBar != nullptr && m_pCurrentMenuBar->GetSafeHwnd() != nullptr)
    {
        m_pCurrentMenuBar->Invalidate();
        m_pCurrentMenuBar->UpdateWindow();
    }
}

void CMainFrame::RepaintToolBars()
{
    auto repaint = [](std::vector<CToolBarEntry>& list) {
        for (CToolBarEntry& entry : list)
        {
            if (entry.pBar != nullptr && entry.pBar->GetSafeHwnd() != nullptr)
            {
                entry.pBar->Invalidate();
                entry.pBar->UpdateWindow();
            }
        }
    };
    // Goes through both user lists directly, not just the one GetUserToolBars gives at the moment.
    repaint(m_allToolBars);
    repaint(m_diagramUserToolBars);
    repaint(m_documentUserToolBars);
}

void CMainFrame::UpdateZoomMenu(int nBasis, int nZoom, UINT nCaptionID)
{
    CMenu* pMenu = GetCurrentMenu();
    if (pMenu == nullptr)
        pMenu = GetMenu();
    if (pMenu != nullptr)
        UpdateZoomMenuItems(pMenu, nBasis, nZoom, nCaptionID);
}

LRESULT CMainFrame::OnInitMenu(WPARAM wParam, LPARAM)
{
    // While the show is the active window its menu is its own affair, so the message goes to it
    // and PrepareMenu does not touch that menu.
    if (m_pPresentationWnd != nullptr && CWnd::GetActiveWindow() == m_pPresentationWnd)
        return m_pPresentationWnd->SendMessage(WM_INITMENU, wParam, 0);
    CMenu* pMenu = CMenu::FromHandle(reinterpret_cast<HMENU>(wParam));
    if (pMenu != nullptr && pMenu->m_hMenu != nullptr)
        PrepareMenu(pMenu);
    return 0;
}

void CMainFrame::PrepareMenu(CMenu* pMenu)
{
    // Runs each time a menu is about to be used, so the same menu can come back already changed.
    // The steps allow for this: deleting a missing item does nothing, placeholders are looked up
    // before they are filled, and the page list is refilled where it stands.
    COlvoApp* pApp = GetOlvoApp();
    // File, New says "..." when it opens the new-document wizard.
    if (pMenu->GetMenuState(ID_FILE_NEW, MF_BYCOMMAND) != 0xFFFFFFFF)
    {
        // The dots need both the setting and a data file for the wizard; with either missing the
        // item is shown without them.
        const bool bWizard =
            GetProgramSettings().SystemConfig.NewWizard && pApp != nullptr && !pApp->GetNewWizardDataFile().IsEmpty();
        CString text;
        pMenu->GetMenuString(ID_FILE_NEW, text, MF_BYCOMMAND);
        const CString changed = WithEllipsis(text, bWizard);
        if (changed != text)
        {
            // Modifying an item sets its state anew, so greyed and checked are read first and
            // passed along.
            const UINT nState = pMenu->GetMenuState(ID_FILE_NEW, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
            pMenu->ModifyMenu(ID_FILE_NEW, MF_BYCOMMAND | MF_STRING | nState, ID_FILE_NEW, changed);
        }
    }
    if (pApp == nullptr || pApp->GetTemplateDataFile().IsEmpty())
        pMenu->DeleteMenu(kCmdTemplate, MF_BYCOMMAND);
    {
        // A position of 0 or more is that of the submenu holding the command, so the whole submenu
        // is greyed when the clipboard has no text, not the single item.
        int nPos = -1;
        CMenu* pParent = FindMenuItem(pMenu, kCmdPasteAsCard, &nPos);
        if (pParent != nullptr && nPos >= 0)
            pParent->EnableMenuItem(static_cast<UINT>(nPos),
                                    MF_BYPOSITION | (::IsClipboardFormatAvailable(CF_TEXT) ? MF_ENABLED : MF_GRAYED));
    }
    // The creation tools take the placeholder's place: the whole list in two
    // columns, then the tools by kind.
    {
        if (CMenu* pIn = FindPopupHolding(pMenu, kCmdToolPlaceholder))
        {
            // With the placeholder at position 4 the full list goes in at 4 and the kinds at 5,
            // and the placeholder moves down. It is therefore deleted by command at the end, as
            // its position is no longer nAt.
            int nAt = ItemPosition(pIn, kCmdToolPlaceholder);
            for (UINT nSource : {kMenuToolList, kMenuToolKinds})
            {
                CMenu source;
                if (!source.LoadMenu(nSource))
                    continue;
                if (CMenu* pTools = source.GetSubMenu(0))
                {
                    // Cleaned out before the popup is handed over, while it can still be searched
                    // by itself.
                    RemoveEverywhere(pTools, kCmdMacroButton);
                    RemoveEverywhere(pTools, kCmdSealFrame);
                }
                InsertSubMenuItems(pIn, static_cast<UINT>(nAt), &source, nSource == kMenuToolList);
                // The popup belongs to the menu now.
                source.RemoveMenu(0, MF_BYPOSITION);
                ++nAt;
            }
            pIn->DeleteMenu(kCmdToolPlaceholder, MF_BYCOMMAND);
        }
    }
    pMenu->DeleteMenu(kCmdOutline, MF_BYCOMMAND);
    if (COlvoDoc* pDoc = GetActiveOlvoDoc())
    {
        CStringArray names;
        // Capped at the same number that OnMenuSelect uses to recognise the page commands.
        const int nPages = std::min(pDoc->GetPageCount(), kPageMenuMaxPages);
        for (int i = 0; i < nPages; ++i)
            names.Add(pDoc->GetPageName(i));
        if (CMenu* pIn = FindPopupHolding(pMenu, kCmdPagePlaceholder))
        {
            const int nAt = ItemPosition(pIn, kCmdPagePlaceholder);
            CMenu source;
            if (source.LoadMenu(kMenuPageList))
            {
                FillPageMenu(source.GetSubMenu(0), names, pDoc->GetCurrentPageIndex());
                InsertSubMenuItems(pIn, static_cast<UINT>(nAt), &source, FALSE);
                // Taking the popup out without destroying it keeps it alive in its new menu when
                // source ends; DeleteMenu would destroy it here.
                source.RemoveMenu(0, MF_BYPOSITION);
            }
            pIn->DeleteMenu(kCmdPagePlaceholder, MF_BYCOMMAND);
        }
        else if (CMenu* pPages = FindPopupHolding(pMenu, kCmdPageList))
        {
            // Each menu bar keeps its own page menu: the one in this menu is
            // refilled, whichever was made last.
            FillPageMenu(pPages, names, pDoc->GetCurrentPageIndex());
        }
        COlvoView* pView = GetActiveOlvoView();
        COlvoPage* pPage = pDoc->GetCurrentPage();
        // The caption changes with the selection: with exactly one object selected and that object
        // a table it names the table sum, otherwise the arrow calculation. This is done in view
        // mode 0 alone, and the item's greyed state is kept.
        if (pPage != nullptr && pPage->GetViewMode() == 0 &&
            pMenu->GetMenuState(kCmdCalculate, MF_BYCOMMAND) != 0xFFFFFFFF)
        {
            const bool bTable = pView != nullptr && pView->GetSelectedCount() == 1 &&
                                pView->GetCurrentObject() != nullptr &&
                                pView->GetCurrentObject()->GetKind() == kTableKind;
            const UINT nState = pMenu->GetMenuState(kCmdCalculate, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED);
            pMenu->ModifyMenu(kCmdCalculate, MF_BYCOMMAND | MF_STRING | nState, kCmdCalculate,
                              LoadProgramString(bTable ? kStrSumTable : kStrArrowCalc));
        }
    }
    // No OLE server of clip art, word art or charts is registered here.
    for (UINT nID : {33381u, 33382u, 33383u})
        pMenu->DeleteMenu(nID, MF_BYCOMMAND);
    // Wizards of absent modules go; their submenu goes when all seven do.
    {
        bool bAny = false;
        CMenu* pWizardParent = nullptr;
        int nWizardPos = -1;
        for (int i = 0; i < kMenuWizards; ++i)
        {
            // Of these seven entries just the first has a module index, so the submenu stays only
            // if that module is present.
            const WizardCommand& w = kWizards[i];
            if (IsWizardPresent(w))
            {
                bAny = true;
                continue;
            }
            int nPos = -1;
            CMenu* pParent = FindMenuItem(pMenu, w.nID, &nPos);
            // The submenu's place must be noted before the deletion, because once its last wizard
            // is gone no command is left to find it by. Deleting inside the submenu does not move
            // it in its parent, so the position remains good.
            if (pParent != nullptr && nPos >= 0)
            {
                pWizardParent = pParent;
                nWizardPos = nPos;
            }
            pMenu->DeleteMenu(w.nID, MF_BYCOMMAND);
        }
        // If no wizard item was found, as on a second pass through the same menu, the parent is
        // null and nothing is removed.
        if (!bAny && pWizardParent != nullptr)
            pWizardParent->DeleteMenu(static_cast<UINT>(nWizardPos), MF_BYPOSITION);
    }
    // The folder window's "送る(&S)" item becomes the send-to submenu.
    if (m_pFolderFrame != nullptr && MDIGetActive() == m_pFolderFrame)
    {
        CMenu* pParent = FindPopupHolding(pMenu, kCmdSendTo);
        int nPos = -1;
        for (int i = 0; pParent != nullptr && i < pParent->GetMenuItemCount() && nPos < 0; ++i)
        {
            if (pParent->GetMenuItemID(i) == kCmdSendTo)
                nPos = i;
        }
        if (pParent != nullptr && nPos >= 0)
        {
            CString text;
            pParent->GetMenuString(static_cast<UINT>(nPos), text, MF_BYPOSITION);
            CMenu sendTo;
            sendTo.CreatePopupMenu();
            BuildSendToMenu(&sendTo, FALSE);
            // Detach gives the handle to the parent menu, which destroys it from now on; without
            // it the local object would destroy the submenu on leaving this block.
            pParent->ModifyMenu(static_cast<UINT>(nPos), MF_BYPOSITION | MF_POPUP,
                                reinterpret_cast<UINT_PTR>(sendTo.Detach()), text);
        }
    }
    SetMenuRadioBitmaps(pMenu, kCmdFirstWindow, kCmdLastWindow);
    if (pApp == nullptr || !pApp->IsTheoryPdfPresent())
        pMenu->DeleteMenu(kCmdTheory, MF_BYCOMMAND);
    if (!IsBrowserAvailable())
    {
        pMenu->DeleteMenu(kCmdWebSite, MF_BYCOMMAND);
        pMenu->DeleteMenu(kCmdContact, MF_BYCOMMAND);
    }
}

void CMainFrame::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu)
{
    // A guide installed or removed while the program runs shows from here on.
    COlvoApp::ForgetHelpFile();
    // System menus get the framework's standard treatment and none of the changes below.
    if (bSysMenu || pPopupMenu == nullptr)
    {
        CMDIFrameWnd::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
        return;
    }
    // As in OnInitMenu, a popup opened while the show is active is passed on to the show.
    if (m_pPresentationWnd != nullptr && CWnd::GetActiveWindow() == m_pPresentationWnd)
    {
        m_pPresentationWnd->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(pPopupMenu->m_hMenu),
                                        MAKELPARAM(nIndex, bSysMenu));
        return;
    }
    const int nCount = pPopupMenu->GetMenuItemCount();
    // Two popups are left as they were built: the bar context menu, whose numbers are private to
    // BuildBarMenu, and the page list, known by its last item, which PrepareMenu has filled
    // already.
    if (s_bShellMenu || (nCount > 0 && pPopupMenu->GetMenuItemID(nCount - 1) == kCmdPageList))
        return;
    if (pPopupMenu->m_hMenu != s_hTrackedMenu)
    {
        CMDIFrameWnd::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
        // Page commands at the head of the popup are enabled after the framework's update has had
        // its say. The run ends at the first lower id, such as the 0 of a separator, or at a
        // submenu, which reports 0xFFFFFFFF.
        for (int i = 0; i < pPopupMenu->GetMenuItemCount(); ++i)
        {
            const UINT nID = pPopupMenu->GetMenuItemID(i);
            if (nID < kPageMenuFirstCommand || nID == 0xFFFFFFFF)
                break;
            pPopupMenu->EnableMenuItem(static_cast<UINT>(i), MF_BYPOSITION | MF_ENABLED);
        }
        // Comes after the framework's update, which could otherwise enable these commands again
        // during full screen.
        if (IsFullScreen())
        {
            for (UINT nID : {33283u, 32918u, 59393u, kCmdPresentation})
                pPopupMenu->EnableMenuItem(nID, MF_BYCOMMAND | MF_GRAYED);
        }
        UpdatePopupMenuItems(pPopupMenu);
    }
    // The folder window's File menu: its send-to submenu follows the window.
    // (No folder window exists here yet, so nothing is done for one.)
    if (GetCurrentMenuBar() == nullptr && MDIGetActive() != nullptr &&
        pPopupMenu->GetMenuState(kCmdFirstWindow, MF_BYCOMMAND) != 0xFFFFFFFF)
    {
        // The framework's window menu: the children listed anew.
        int nLastSeparator = -1;
        for (int i = 0; i < pPopupMenu->GetMenuItemCount(); ++i)
        {
            if (IsMenuSeparatorState(pPopupMenu->GetMenuState(static_cast<UINT>(i), MF_BYPOSITION)))
                nLastSeparator = i;
        }
        // Everything after the last separator is the old child list. With that separator at
        // position 3 the list starts at 4, or at 6 if the placeholder command is present, as two
        // more items are then kept. Without any separator the whole popup is rebuilt.
        int nFrom = nLastSeparator + 1;
        if (pPopupMenu->GetMenuState(kCmdChildPlaceholder, MF_BYCOMMAND) != 0xFFFFFFFF)
            nFrom += 2;
        // Deletes at one fixed position, since the items behind it move up each time.
        while (pPopupMenu->GetMenuItemCount() > nFrom)
            pPopupMenu->DeleteMenu(static_cast<UINT>(nFrom), MF_BYPOSITION);
        std::vector<CMDIChildWnd*> children;
        for (CMDIChildWnd* pChild : MDIGetChildren())
        {
            if (pChild->IsWindowVisible())
                children.push_back(pChild);
        }
        std::sort(children.begin(), children.end(), [](CMDIChildWnd* a, CMDIChildWnd* b) {
            CString sa, sb;
            // Fixed width hexadecimal makes text order equal to number order: 65280 gives
            // "0000FF00". The numbers in the menu thus follow the control ids and not the changing
            // Z order.
            sa.Format("%08X", static_cast<UINT>(a->GetDlgCtrlID()));
            sb.Format("%08X", static_cast<UINT>(b->GetDlgCtrlID()));
            return sa < sb;
        });
        CMDIChildWnd* pActive = MDIGetActive();
        int nNumber = 1;
        for (CMDIChildWnd* pChild : children)
        {
            CString title, text;
            pChild->GetWindowText(title);
            text.Format("&%d %s", nNumber++, title.GetString());
            // The child's control id serves as the menu command, which is how the framework finds
            // the window to activate.
            const UINT nID = static_cast<UINT>(pChild->GetDlgCtrlID());
            pPopupMenu->AppendMenu(MF_STRING | (pChild == pActive ? MF_CHECKED : 0), nID, text);
        }
        // The items are new, so the radio bitmaps PrepareMenu gave the old ones must be set again.
        SetMenuRadioBitmaps(pPopupMenu, kCmdFirstWindow, kCmdLastWindow);
    }
    if (pPopupMenu->GetMenuState(kCmdRecoveryFiles, MF_BYCOMMAND) != 0xFFFFFFFF)
    {
        COlvoApp* pApp = GetOlvoApp();
        // With no recovery copies the command is taken out of the popup instead of being greyed.
        if (pApp != nullptr && pApp->HasRecoveryCopies())
            pPopupMenu->EnableMenuItem(kCmdRecoveryFiles, MF_BYCOMMAND | MF_ENABLED);
        else
            pPopupMenu->DeleteMenu(kCmdRecoveryFiles, MF_BYCOMMAND);
    }
    for (int i = 0; i < pPopupMenu->GetMenuItemCount(); ++i)
    {
        // The anchor item has to stay in the menu but not be seen. Owner drawing makes the system
        // ask for its size, OnMeasureItem answers 0 by 0, and the disabled state keeps it from
        // being chosen.
        if (pPopupMenu->GetMenuItemID(i) != kCmdRecentAnchor)
            continue;
        MENUITEMINFO info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_STATE;
        pPopupMenu->GetMenuItemInfo(static_cast<UINT>(i), &info, TRUE);
        info.fType |= MFT_OWNERDRAW;
        info.fState |= MFS_DISABLED;
        pPopupMenu->SetMenuItemInfo(static_cast<UINT>(i), &info, TRUE);
    }
}

LRESULT CMainFrame::OnMeasureItem(WPARAM, LPARAM lParam)
{
    auto* pMeasure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    // Claims just the hidden anchor item; for everything else 0 reports the message as not
    // handled.
    if (pMeasure != nullptr && pMeasure->CtlType == ODT_MENU && pMeasure->itemID == kCmdRecentAnchor)
    {
        pMeasure->itemWidth = 0;
        pMeasure->itemHeight = 0;
        return TRUE;
    }
    return 0;
}

void CMainFrame::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu)
{
    // Page commands share one status text. The flags test leaves out submenus and the 0xFFFF that
    // reports a closed menu.
    if (nItemID >= kPageMenuFirstCommand && nItemID < kPageMenuFirstCommand + kPageMenuMaxPages &&
        (nFlags & MF_POPUP) == 0 && nFlags != 0xFFFF)
    {
        SetStatusText(LoadProgramString(kStrSwitchPage));
        return;
    }
    // This pair of values means the menu has closed, so the frame's regular message returns to the
    // status bar.
    if (nFlags == 0xFFFF && hSysMenu == nullptr)
    {
        const CString text = m_strMessageText;
        SetStatusText(text);
        return;
    }
    CMDIFrameWnd::OnMenuSelect(nItemID, nFlags, hSysMenu);
}

// ---- the bar context menu

COlvoToolBar* CMainFrame::BuildBarMenu(CMenu* pMenu, CPoint pos)
{
    // Fills the menu with system bars as index plus 1, user bars from 1001, the clicked bar as
    // 9000 and the settings as 9999. OnContextMenu decodes these against the same lists, so the
    // lists must not change while the menu is open. The result is the clicked bar or null.
    std::vector<CToolBarEntry>& bars = GetSystemToolBars();
    std::vector<CToolBarEntry>* pUser = GetUserToolBars();
    COlvoToolBar* pClicked = nullptr;
    // Without a document the folder window's bar or, with no child at all, the start bar is the
    // sole choice. In other cases the menu stays empty, and the caller then shows nothing.
    if (GetActiveOlvoDoc() == nullptr)
    {
        COlvoToolBar* pBar = m_pFolderFrame != nullptr && MDIGetActive() == m_pFolderFrame ? m_pFolderToolBar
                             : MDIGetActive() == nullptr                                   ? m_pStartToolBar
                                                                                           : nullptr;
        for (size_t i = 0; pBar != nullptr && i < bars.size(); ++i)
        {
            if (bars[i].pBar != pBar)
                continue;
            CString title;
            pBar->GetWindowText(title);
            // One is added so that 0 remains free: TrackPopupMenu returns 0 when nothing is
            // chosen.
            pMenu->AppendMenu(MF_STRING | (pBar->IsVisible() ? MF_CHECKED : 0), i + 1, title);
        }
        return nullptr;
    }
    int nClicked = -1;
    for (size_t i = 0; i < bars.size(); ++i)
    {
        COlvoToolBar* pBar = bars[i].pBar;
        if (pBar == nullptr || !pBar->IsVisible() || pBar->GetSafeHwnd() == nullptr)
            continue;
        CRect rc;
        // A floating bar is hit anywhere in its frame, caption and border included, and not just
        // on its buttons.
        CWnd* pOuter = pBar->IsFloating() ? static_cast<CWnd*>(pBar->GetParentFrame()) : pBar;
        (pOuter != nullptr ? pOuter : pBar)->GetWindowRect(&rc);
        if (rc.PtInRect(pos))
        {
            nClicked = static_cast<int>(i);
            CString title;
            pBar->GetWindowText(title);
            // The bar under the pointer heads the menu. It is checked without asking, because
            // hidden bars were skipped above.
            pMenu->AppendMenu(MF_STRING | MF_CHECKED, kBarMenuClicked, title);
            pMenu->AppendMenu(MF_SEPARATOR);
            pClicked = pBar;
            break;
        }
    }
    for (size_t i = 0; i < bars.size(); ++i)
    {
        COlvoToolBar* pBar = bars[i].pBar;
        // The clicked bar is already at the top and is not listed twice.
        if (pBar == nullptr || static_cast<int>(i) == nClicked)
            continue;
        if (bars[i].nID == kFirstPageToolBar)
            pMenu->AppendMenu(MF_SEPARATOR);
        CString title;
        pBar->GetWindowText(title);
        pMenu->AppendMenu(MF_STRING | (pBar->IsVisible() ? MF_CHECKED : 0), i + 1, title);
    }
    pMenu->AppendMenu(MF_SEPARATOR);
    if (pUser != nullptr && !pUser->empty())
    {
        for (size_t i = 0; i < pUser->size(); ++i)
        {
            COlvoToolBar* pBar = (*pUser)[i].pBar;
            if (pBar == nullptr)
                continue;
            CString title;
            pBar->GetWindowText(title);
            pMenu->AppendMenu(MF_STRING | (pBar->IsVisible() ? MF_CHECKED : 0), kBarMenuUser + i, title);
        }
        pMenu->AppendMenu(MF_SEPARATOR);
    }
    pMenu->AppendMenu(MF_STRING, kBarMenuSettings, LoadProgramString(kStrToolBarSettings));
    return pClicked;
}

void CMainFrame::OnContextMenu(CWnd* pWnd, CPoint pos)
{
    // No menu for the frame itself, and none during a preview.
    if (pWnd == this || m_pPreviewView != nullptr)
        return;
    // Only the bar area offers the menu: a bar, a dock bar, a floating
    // bar's frame, or no window at all.
    if (pWnd != nullptr && dynamic_cast<CControlBar*>(pWnd) == nullptr &&
        dynamic_cast<CMiniDockFrameWnd*>(pWnd) == nullptr)
        return;
    std::vector<CToolBarEntry>& bars = GetSystemToolBars();
    std::vector<CToolBarEntry>* pUser = GetUserToolBars();
    CMenu menu;
    menu.CreatePopupMenu();
    COlvoToolBar* pClicked = BuildBarMenu(&menu, pos);
    if (menu.GetMenuItemCount() == 0)
        return;
    // Must be set during the tracking: OnInitMenuPopup would otherwise run the framework's command
    // update on numbers that are not commands. With TPM_RETURNCMD the choice comes back as the
    // result and is not sent as a command.
    s_bShellMenu = true;
    const UINT nCmd = static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, pos.x, pos.y, this));
    s_bShellMenu = false;
    if (nCmd == 0)
        return;
    // An edit in progress is ended before bars appear or vanish, and also before the settings
    // open.
    if (COlvoView* pView = GetActiveOlvoView())
        pView->EndInPlaceEdit(true);
    if (nCmd == kBarMenuSettings)
    {
        SendMessage(WM_COMMAND, kCmdToolBarSettings, 0);
        return;
    }
    CToolBarEntry* pEntry = nullptr;
    if (nCmd == kBarMenuClicked)
    {
        // The number 9000 holds no index, so the entry is found by the pointer that BuildBarMenu
        // returned.
        for (CToolBarEntry& e : bars)
        {
            if (e.pBar == pClicked)
                pEntry = &e;
        }
    }
    else if (nCmd >= 1 && nCmd <= bars.size())
        pEntry = &bars[nCmd - 1];
    else if (pUser != nullptr && nCmd >= kBarMenuUser && nCmd - kBarMenuUser < pUser->size())
        pEntry = &(*pUser)[nCmd - kBarMenuUser];
    if (pEntry == nullptr || pEntry->pBar == nullptr)
        return;
    // The choice reverses the bar's present state.
    const bool bShow = !pEntry->pBar->IsVisible();
    pEntry->pBar->ShowBar(bShow);
    COlvoDoc* pDoc = GetActiveOlvoDoc();
    // The even distance test picks the page's own bars: 790 gives 2 and passes, 789 gives 1 and
    // does not. Such a bar is recorded on the current page, so the change also marks the document
    // as modified.
    if (pDoc != nullptr && pEntry->nID >= kFirstPageToolBar && pEntry->nID <= kLastPageToolBar &&
        (pEntry->nID - kFirstPageToolBar) % 2 == 0)
    {
        if (COlvoPage* pPage = pDoc->GetCurrentPage())
        {
            // The page knows its bars by the control ids it shows them by.
            const auto dwBar = static_cast<DWORD>(pEntry->pBar->GetDlgCtrlID());
            if (bShow)
                pPage->AddBarId(dwBar);
            else
                pPage->RemoveBarId(dwBar);
            pDoc->SetModifiedFlag();
        }
    }
    RecalcLayout();
}

// ---- wizards and the presentation

// ---- wizard modules: the host command
COlvoView* CMainFrame::RunWizardDll(LPCSTR lpszFileName)
{
    COlvoView* pView = RunWizardModule(lpszFileName, MDIGetActive());
    // A finished wizard changed the document: its recovery copy is made now.
    if (pView != nullptr)
        MinuteTick();
    return pView;
}
// ---- end of wizard modules

void CMainFrame::TogglePresentation(CWnd* pDisable)
{
    // One method both ends and starts the show; a pointer that is set means it is running. In
    // ending, the show is hidden and the frame repainted before the window is destroyed, and the
    // pointer is cleared before the other window gets enabled and focused.
    if (m_pPresentationWnd != nullptr)
    {
        m_pPresentationWnd->ShowWindow(SW_HIDE);
        RedrawWindow();
        m_pPresentationWnd->DestroyWindow();
        delete m_pPresentationWnd;
        m_pPresentationWnd = nullptr;
        if (m_pPresentationDisabled != nullptr)
        {
            m_pPresentationDisabled->EnableWindow(TRUE);
            m_pPresentationDisabled->SetFocus();
        }
        m_pPresentationDisabled = nullptr;
        return;
    }
    COlvoDoc* pDoc = GetActiveOlvoDoc();
    // A show needs at least one page.
    if (pDoc == nullptr || pDoc->GetPageCount() <= 0)
        return;
    // The show covers the screen the main window stands on.
    CRect rcScreen(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    if (QWidget* pWidget = GetWidget(); pWidget != nullptr && pWidget->screen() != nullptr)
    {
        const QRect geometry = pWidget->screen()->geometry();
        // Just the screen's size is taken here, with the origin at 0; the system metrics above
        // serve when no screen is known.
        rcScreen = CRect(0, 0, geometry.width(), geometry.height());
    }
    auto* pShow = new CSlideShowWnd(pDoc);
    m_pPresentationWnd = pShow;
    if (!pShow->Create(0, rcScreen))
        return;
    // Ended from the show: the main window takes the top again, and the
    // show goes once its own message has returned.
    pShow->SetEndHandler([this] { PostMessage(WM_COMMAND, kCmdEndPresentation); });
    pShow->SetCommandImageSource([this](UINT nID) { return GetCommandBitmap(nID); });
    if (pDisable != nullptr)
    {
        // Remembered so that the ending branch can enable this window again and give it the focus.
        pDisable->EnableWindow(FALSE);
        m_pPresentationDisabled = pDisable;
        // The window given waits modally; a disabled modal window still
        // holds every other window's input here, so the show stands above
        // it as the newest modal one until it ends.
        if (QWidget* pWidget = pShow->GetWidget())
            pWidget->setWindowModality(Qt::ApplicationModal);
    }
    pShow->ShowFullScreenOn(this);
}

void CMainFrame::OnEndPresentation()
{
    // The command is posted, so the show may have ended by the time it arrives. Without this test
    // the toggle would then start a new show.
    if (m_pPresentationWnd != nullptr)
        TogglePresentation(nullptr);
}

CWnd* CMainFrame::GetPresentationWnd()
{
    return m_pPresentationWnd;
}

// ---- the frame's commands

void CMainFrame::OnWindowNext()
{
    MDINext();
}

void CMainFrame::OnWindowPrev()
{
    std::vector<CMDIChildWnd*> children = MDIGetChildren();
    if (children.empty())
        return;
    CMDIChildWnd* pActive = MDIGetActive();
    const auto it = std::find(children.begin(), children.end(), pActive);
    // The one above the active child in Z order; the active child is
    // usually on top, and then it is the bottom one.
    CMDIChildWnd* pNext = it != children.end() && it != children.begin() ? *(it - 1) : children.back();
    MDIActivate(pNext);
}

void CMainFrame::OnWindowList()
{
    CWindowListDialog dlg(this, this);
    dlg.DoModal();
}

void CMainFrame::OnViewToolBar()
{
    // The command depends on what is active: the folder window toggles its bar, a document view
    // opens the bar settings, and otherwise the start bar is toggled.
    COlvoToolBar* pBar = nullptr;
    if (m_pFolderFrame != nullptr && MDIGetActive() == m_pFolderFrame)
        pBar = m_pFolderToolBar;
    else if (GetActiveOlvoView() != nullptr)
    {
        CToolBarSettingsDialog dlg(GetSystemToolBars(), this);
        dlg.DoModal();
        RecalcLayout();
        return;
    }
    else
        pBar = m_pStartToolBar;
    if (pBar != nullptr)
        pBar->ShowBar(!pBar->IsVisible());
    RecalcLayout();
}

void CMainFrame::OnUpdateViewToolBar(CCmdUI* pCmdUI)
{
    // The cases are tested in order: full screen greys the command, a preview shows the state of
    // its own bar, and the folder and start cases match those in OnViewToolBar. With a view the
    // command opens a dialog, so no check is set.
    if (IsFullScreen())
    {
        pCmdUI->Enable(FALSE);
        return;
    }
    if (m_pPreviewView != nullptr)
    {
        CControlBar* pBar = GetControlBar(kPreviewBarID);
        pCmdUI->SetCheck(pBar != nullptr && pBar->IsVisible());
        return;
    }
    if (m_pFolderFrame != nullptr && MDIGetActive() == m_pFolderFrame)
    {
        pCmdUI->SetCheck(m_pFolderToolBar != nullptr && m_pFolderToolBar->IsVisible());
        return;
    }
    if (GetActiveOlvoView() == nullptr)
    {
        pCmdUI->SetCheck(m_pStartToolBar != nullptr && m_pStartToolBar->IsVisible());
        return;
    }
    pCmdUI->Enable(TRUE);
}

void CMainFrame::OnToolBarConfig()
{
    CMainFrameToolBarHost host(this);
    CToolBarConfigDialog dlg(&host, this);
    dlg.DoModal();
    // Done however the dialog was closed: the style combo boxes are filled again, and a diagram
    // view then brings its format bar up to date.
    FillStyleCombos(GetAppStyleTable());
    if (auto* pView = dynamic_cast<CDiagramView*>(GetActiveOlvoView()))
        pView->RefreshFormatToolBar();
}

void CMainFrame::OnNothing() {}

void CMainFrame::OnUpdateAlwaysEnabled(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
}

void CMainFrame::OnUpdateLater(CCmdUI* pCmdUI)
{
    // Its dialog or window comes with later work.
    pCmdUI->Enable(FALSE);
}

void CMainFrame::OnOnePoint()
{
    // Gives the application one idle pass before the modal dialog takes over.
    if (CWinApp* pApp = AfxGetApp())
        pApp->OnIdle(0);
    COnePointDialog dlg(this);
    dlg.DoModal();
}

void CMainFrame::OnWizard(UINT nID)
{
    const WizardCommand* pWizard = FindWizard(nID);
    COlvoView* pView = GetActiveOlvoView();
    // Repeats the tests of OnUpdateWizard, because a command can arrive without its button having
    // been enabled, and also requires a file to run.
    if (pWizard == nullptr || pWizard->pszFile == nullptr || pView == nullptr || !IsWizardPresent(*pWizard))
        return;
    COlvoView* pResult = RunWizardDll(pWizard->pszFile);
    // When this one wizard returns no view, the view that was active before it ran is redrawn.
    if (nID == 32998 && pResult == nullptr)
        pView->RedrawAll();
}

void CMainFrame::OnUpdateWizard(CCmdUI* pCmdUI)
{
    // A wizard builds into the active view: without one it has nowhere to go.
    const WizardCommand* pWizard = FindWizard(pCmdUI->m_nID);
    pCmdUI->Enable(pWizard != nullptr && GetActiveOlvoView() != nullptr && IsWizardPresent(*pWizard));
}

void CMainFrame::OnUpdateViewFolder(CCmdUI* pCmdUI)
{
    // The folder window comes with the folder manager's frame.
    pCmdUI->Enable(FALSE);
}

void CMainFrame::OnUpdatePaper(CCmdUI* pCmdUI)
{
    CMDIChildWnd* pChild = MDIGetActive();
    // Any document child will do; the folder window has no paper to set.
    pCmdUI->Enable(pChild != nullptr && pChild != m_pFolderFrame);
}

void CMainFrame::OnPresentation()
{
    TogglePresentation(nullptr);
}

void CMainFrame::OnUpdatePresentation(CCmdUI* pCmdUI)
{
    // Stays enabled while a show runs, since the same command ends it.
    pCmdUI->Enable(m_pPresentationWnd != nullptr ||
                   (GetActiveOlvoDoc() != nullptr && GetActiveOlvoDoc()->GetPageCount() > 0));
    pCmdUI->SetCheck(m_pPresentationWnd != nullptr);
}

void CMainFrame::OnViewMode(UINT nID)
{
    COlvoView* pView = GetActiveOlvoView();
    if (pView == nullptr)
        return;
    // 33073 selects mode 2, 33548 selects mode 3, and any other id the normal mode 0.
    const int nMode = nID == 33073 ? 2 : nID == 33548 ? 3 : 0;
    BeginWaitCursor();
    // Painting is held back so the half changed layout is not seen. The matching call with TRUE
    // must follow, or the frame would stay frozen; what was missed is then repainted in full
    // below.
    CWnd::SetRedraw(FALSE);
    pView->ChangeViewMode(nMode);
    CWnd::SetRedraw(TRUE);
    RecalcLayout();
    RecalcLayout();
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    if (CMDIChildWnd* pChild = MDIGetActive())
        pChild->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    auto invalidate = [](std::vector<CToolBarEntry>& list) {
        for (CToolBarEntry& e : list)
        {
            // The bars are merely marked for painting here, whereas the frame and the child above
            // are painted at once.
            if (e.pBar != nullptr && e.pBar->GetSafeHwnd() != nullptr)
                e.pBar->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
        }
    };
    invalidate(GetSystemToolBars());
    if (std::vector<CToolBarEntry>* pUser = GetUserToolBars())
        invalidate(*pUser);
    if (m_wndPartsBox.GetSafeHwnd() != nullptr)
        m_wndPartsBox.Invalidate();
    if (m_pCurrentMenuBar != nullptr && m_pCurrentMenuBar->GetSafeHwnd() != nullptr)
        m_pCurrentMenuBar->Invalidate();
    EndWaitCursor();
}

void CMainFrame::OnUpdateViewMode(CCmdUI* pCmdUI)
{
    COlvoDoc* pDoc = GetActiveOlvoDoc();
    COlvoPage* pPage = pDoc != nullptr ? pDoc->GetCurrentPage() : nullptr;
    pCmdUI->Enable(pDoc != nullptr);
    // Without a page the mode is -1, which matches none of the cases, so no item gets the radio
    // mark.
    const int nMode = pPage != nullptr ? pPage->GetViewMode() : -1;
    switch (pCmdUI->m_nID)
    {
    case 33073:
        // Marked for every mode but 0. In mode 3 this item and 33548 are therefore both marked, in
        // mode 2 this one alone.
        pCmdUI->SetRadio(pPage != nullptr && nMode != 0);
        break;
    case 33548:
        pCmdUI->SetRadio(nMode == 3);
        break;
    default:
        pCmdUI->SetRadio(nMode == 0);
        break;
    }
}

void CMainFrame::OnPageTemplate()
{
    CPageTemplateDialog dlg;
    dlg.DoModal();
}

// Without a diagram view the application's table is the one edited: the
// one the wizards and new documents take, kept in the profile.
void CMainFrame::OnStyleTable()
{
    CTextStyleDialog dlg(&GetAppStyleTable(), nullptr, this);
    dlg.DoModal();
}

void CMainFrame::OnPartsPaletteSettings()
{
    CPartsPaletteSettingDialog dlg(this);
    // The categories are loaded again only after OK, and only if the palette exists as a window.
    if (dlg.DoModal() != IDOK || m_pPartsPalette == nullptr || m_pPartsPalette->GetSafeHwnd() == nullptr)
        return;
    BeginWaitCursor();
    m_pPartsPalette->LoadCategories();
    EndWaitCursor();
}
