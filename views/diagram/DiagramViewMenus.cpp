// The context menus of the diagram view: the page's menu over empty space,
// one menu per kind of selection, the drop menu after a right drag, and the
// keyboard's menu. Each menu is pruned for the selection before it shows; a
// chosen command goes to the owner (the main frame) as WM_COMMAND while the
// menu-open flag still tells commands where the menu opened.
#include "document/OlvoDoc.h"
#include "document/OlvoPage.h"
#include "foundation/window/RuntimeMenus.h"
#include "framework/gdi/Dc.h"
#include "framework/win/Clipboard.h"
#include "framework/win/CmdUI.h"
#include "framework/win/Menu.h"
#include "framework/win/PaintDc.h"
#include "framework/win/WinApp.h"
#include "model/element/OlvoObject.h"
#include "model/settings/ProgramSettings.h"
#include "resources/Program/ProgramMenus.h"
#include "views/diagram/DiagramView.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{

// Menu resources
constexpr UINT kMenuPage = 146;
constexpr UINT kMenuToolList = 201;
constexpr UINT kMenuToolKinds = 202;
constexpr UINT kMenuDrop = 293;
constexpr UINT kMenuOneElement = 137;
constexpr UINT kMenuCard = 294;
constexpr UINT kMenuSeveral = 295;
constexpr UINT kMenuPolygon = 406;
constexpr UINT kMenuPolylinePoint = 407;
constexpr UINT kMenuPolygonPoint = 408;
constexpr UINT kMenuPictureFrame = 409;
constexpr UINT kMenuSector = 411;
constexpr UINT kMenuHeadings = 469;
constexpr UINT kMenuTable = 474;
constexpr UINT kMenuNoText = 485;
constexpr UINT kMenuTableCell = 488;
constexpr UINT kMenuConnectLine = 498;
constexpr UINT kMenuShape = 501;
constexpr UINT kMenuBracket = 502;
constexpr UINT kMenuRelation = 521;
constexpr UINT kMenuTableCells = 580;
constexpr UINT kMenuPolyline = 825;
constexpr UINT kMenuBezierPoint = 826;
constexpr UINT kMenuPageView = 863;
constexpr UINT kMenuFrameCentre = 864;
constexpr UINT kMenuFrameOuter = 952;
// The card arrangements for 2 to 10 visible cards.
constexpr UINT kArrangementMenus[] = {449, 450, 451, 452, 453, 454, 466, 467, 468};

// Commands the menus are pruned by
constexpr UINT kCmdSealFrame = 32802;
constexpr UINT kCmdMacroButton = 32803;
constexpr UINT kCmdPasteAsCard = 33349;
constexpr UINT kCmdArrangeAuto = 32909;
constexpr UINT kCmdPartialCreate = 33347;
constexpr UINT kCmdPartialShow = 33348;
constexpr UINT kCmdHeadingAssistant = 33162;
constexpr UINT kCmdCloseIsland = 32895;
constexpr UINT kCmdOpenIsland = 32894;
constexpr UINT kCmdTakeOut = 32893;
constexpr UINT kCmdUngroup = 32934;
constexpr UINT kCmdAddCard = 32896;
constexpr UINT kCmdGroup = 32838;
constexpr UINT kCmdEditText = 32927;
constexpr UINT kCmdMemo = 33219;
constexpr UINT kCmdOleVerb = 57872;
constexpr UINT kCmdRotate = 33373;
constexpr UINT kCmdPointEdit = 33037;
constexpr UINT kCmdResetOutline = 33497;
constexpr UINT kCmdHyperlink = 33354;
constexpr UINT kCmdExchangeData = 33380;
constexpr UINT kCmdZoom25 = 32806;
constexpr UINT kCmdPageFirst = 33566;
constexpr UINT kCmdPageLast = 33581;
constexpr UINT kCmdJumpToPage = 33582;
// Zero-based place of the page list in the page view's menu. It has to follow the menu resource if
// items are added or moved there.
constexpr int kPageViewListPos = 8;
constexpr int kAlignPopupPos = 6;
// 33581 - 33566 + 1 = 16 commands, so pages with index 0 to 15 can be listed.
constexpr int kListedPages = static_cast<int>(kCmdPageLast - kCmdPageFirst + 1);
// The centre cell of a nine-cell frame.
constexpr int kMenuCentreCell = 4;
// The nine-cell frame's commands
constexpr UINT kCmdShowLower = 33443;
constexpr UINT kCmdCloseLower = 33444;
constexpr UINT kCmdShowAllLower = 33445;
constexpr UINT kCmdCloseAllLower = 33446;
constexpr UINT kCmdCloseFrame = 33448;
constexpr UINT kCmdDeleteCell = 33460;
constexpr UINT kCmdUpperPage = 33463;
constexpr UINT kCmdLowerPage = 33464;
constexpr UINT kCmdCreateLower = 33465;
// The move that names each cell's own place (-1: the centre has none).
constexpr int kCellMoves[9] = {33584, 33585, 33586, 33591, -1, 33587, 33590, 33589, 33588};
// Strings
constexpr UINT IDS_FIT_PAGE_WIDTH = 40032;
constexpr UINT IDS_FIT_PAGE_HEIGHT = 40033;
constexpr UINT IDS_OPEN_FILE_ICON = 40535;
// The height a separator counts when a centred menu is measured.
constexpr int kSeparatorHeight = 4;
// Bounds a walk along a page's chain or a menu tree, which a damaged file
// or a runaway loop could make endless.
constexpr int kMaxMenuChain = 1 << 22;
constexpr int kMaxRemovals = 64;
constexpr int kMaxMenuDepth = 8;
constexpr int kMaxIslandChildren = 4096;

// One flag for all diagram views, off until SetHeadingAssistantOffered turns it on.
bool g_bHeadingAssistant = false;

// Calls f for the objects of the current page in chain order, and does nothing without a document
// or page. The next object is read after f returns, so f must not remove the one it is given.
template <class F> void ForEachMenuElement(COlvoDoc* pDoc, F&& f)
{
    COlvoPage* pPage = pDoc != nullptr ? pDoc->GetCurrentPage() : nullptr;
    if (pPage == nullptr)
        return;
    int n = 0;
    for (COlvoObject* p = pPage->GetFirstObject(); p != nullptr && n < kMaxMenuChain; p = p->GetNext(), ++n)
        f(p);
}

// The selected objects in page order. The pointers still belong to the page.
std::vector<COlvoObject*> SelectedElements(COlvoDoc* pDoc)
{
    std::vector<COlvoObject*> selected;
    ForEachMenuElement(pDoc, [&](COlvoObject* p) {
        if (p->IsSelected())
            selected.push_back(p);
    });
    return selected;
}

// Every item of the command goes, in the popups too.
void RemoveCommand(CMenu* pMenu, UINT nID)
{
    // DeleteMenu takes out one match at a time and fails once none is left, which ends the loop;
    // the bound is there in case it keeps succeeding.
    for (int i = 0; i < kMaxRemovals && pMenu->DeleteMenu(nID, MF_BYCOMMAND); ++i)
    {
    }
}

bool HasCommand(CMenu* pMenu, UINT nID)
{
    // GetMenuState answers -1 for a command found neither in the menu nor in its popups.
    return pMenu->GetMenuState(nID, MF_BYCOMMAND) != static_cast<UINT>(-1);
}

// The popup that holds the command as its own item, however deep.
CMenu* MenuHolding(CMenu* pMenu, UINT nID)
{
    // Each round asks FindMenuItem again from one level further down. A negative position means
    // the found menu holds the command itself; otherwise the search goes on in the popup at that
    // position. Null if the command is missing or lies deeper than the bound.
    for (int nDepth = 0; pMenu != nullptr && nDepth < kMaxMenuDepth; ++nDepth)
    {
        int nPos = -1;
        CMenu* pFound = FindMenuItem(pMenu, nID, &nPos);
        if (pFound == nullptr)
            return nullptr;
        if (nPos < 0)
            return pFound;
        pMenu = pFound->GetSubMenu(nPos);
    }
    return nullptr;
}

// By the item's type: a popup's state holds its item count in the high
// byte, which the separator bit would read.
bool IsSeparator(CMenu* pMenu, int nPos)
{
    MENUITEMINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE | MIIM_SUBMENU;
    return pMenu->GetMenuItemInfo(static_cast<UINT>(nPos), &info, TRUE) && info.hSubMenu == nullptr &&
           (info.fType & MFT_SEPARATOR) != 0;
}

// What pruning leaves behind: empty popups, and separators at either end
// or next to each other, in every popup.
void TidySeparators(CMenu* pMenu, int nDepth)
{
    // Popups are tidied and empty ones removed first, because a vanished popup can leave two
    // separators next to each other for the second loop. Both loops run backwards, so a deletion
    // does not shift the items still to be visited.
    if (pMenu == nullptr || nDepth > kMaxMenuDepth)
        return;
    for (int i = pMenu->GetMenuItemCount() - 1; i >= 0; --i)
    {
        CMenu* pSub = pMenu->GetSubMenu(i);
        if (pSub == nullptr)
            continue;
        TidySeparators(pSub, nDepth + 1);
        if (pSub->GetMenuItemCount() == 0)
            pMenu->DeleteMenu(static_cast<UINT>(i), MF_BYPOSITION);
    }
    for (int i = pMenu->GetMenuItemCount() - 1; i >= 0; --i)
    {
        // The count is read anew each time, since a deletion can turn the item before into the
        // last one. Separator, A, separator, separator, B, separator becomes A, separator, B.
        const int n = pMenu->GetMenuItemCount();
        if (IsSeparator(pMenu, i) && (i == 0 || i == n - 1 || IsSeparator(pMenu, i - 1)))
            pMenu->DeleteMenu(static_cast<UINT>(i), MF_BYPOSITION);
    }
}

// Takes the first popup out of a loaded menu resource, with its title; the
// caller owns the popup. Null when the resource has none.
HMENU TakeFirstPopup(CMenu& resource, CString& strTitle)
{
    // The title is read while the item still exists. RemoveMenu, unlike DeleteMenu, detaches the
    // popup without destroying it, so the handle stays valid after the resource's own menu is
    // gone.
    CMenu* pPopup = resource.GetSubMenu(0);
    if (pPopup == nullptr)
        return nullptr;
    resource.GetMenuString(0, strTitle, MF_BYPOSITION);
    const HMENU hPopup = pPopup->m_hMenu;
    resource.RemoveMenu(0, MF_BYPOSITION);
    return hPopup;
}

// Registers the program's menus before loading. On false the callers show or insert nothing for
// that menu.
bool LoadContextMenu(CMenu& menu, UINT nID)
{
    RegisterProgramMenus();
    return menu.LoadMenu(nID) != FALSE;
}

void SetItemType(CMenu* pMenu, UINT nPos, UINT fType)
{
    // Reads the present type first, so the new flag is added to those the item already has. If the
    // item cannot be read it stays as it is.
    MENUITEMINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE;
    if (!pMenu->GetMenuItemInfo(nPos, &info, TRUE))
        return;
    info.fType |= fType;
    pMenu->SetMenuItemInfo(nPos, &info, TRUE);
}

// The visible cards under an island card; 0 when one of them is an open
// island itself.
int CountArrangeableChildren(const COlvoObject& island)
{
    int nCount = 0;
    int nSeen = 0;
    for (const COlvoObject* p = island.GetChild(); p != nullptr && nSeen < kMaxIslandChildren;
         p = p->GetYounger(), ++nSeen)
    {
        // Hidden cards are passed over before the island test, so a hidden island does not spoil
        // the count. Three visible cards and a hidden one give 3; an island among the visible ones
        // gives 0, and the caller then offers no arrangements.
        if (!p->IsVisible())
            continue;
        if (p->IsIsland())
            return 0;
        ++nCount;
    }
    return nCount;
}

} // namespace

// Takes effect from the next menu on, as the flag is read while a menu is pruned for island cards.
void CDiagramView::SetHeadingAssistantOffered(bool bOffered)
{
    g_bHeadingAssistant = bOffered;
}

// Replaces the automatic arrangement item by the popup from menu resource nMenuID, at the same
// place. If the item is not there or the resource gives no popup, it returns false with the menu
// unchanged.
bool CDiagramView::InsertArrangementMenu(CMenu* pMenu, UINT nMenuID)
{
    CMenu* pHolder = pMenu != nullptr ? MenuHolding(pMenu, kCmdArrangeAuto) : nullptr;
    if (pHolder == nullptr)
        return false;
    int nPos = -1;
    // MenuHolding tells which popup has the command but not where, so its place is looked up here.
    // A popup item has no command ID and cannot match.
    for (int i = 0; i < pHolder->GetMenuItemCount(); ++i)
    {
        if (pHolder->GetMenuItemID(i) == kCmdArrangeAuto)
        {
            nPos = i;
            break;
        }
    }
    if (nPos < 0)
        return false;
    CMenu arrangements;
    CString strTitle;
    if (!LoadContextMenu(arrangements, nMenuID))
        return false;
    const HMENU hPopup = TakeFirstPopup(arrangements, strTitle);
    if (hPopup == nullptr)
        return false;
    // The old item goes only now that its replacement is at hand. Once inserted, the popup belongs
    // to pHolder and is destroyed along with it.
    pHolder->DeleteMenu(static_cast<UINT>(nPos), MF_BYPOSITION);
    pHolder->InsertMenu(static_cast<UINT>(nPos), MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(hPopup),
                        strTitle);
    return true;
}

// ---- which menu

UINT CDiagramView::ChooseSelectionMenu()
{
    // The first match decides, so the order matters: island cards and a single card come before
    // the count of selected elements, and past that count check m_pCurrent is known to be set. The
    // answer is a menu resource for ShowObjectMenu.
    const PointerState& ps = Pointer();
    if (m_selInfo.bIslandCards)
        return ps.nHandle < 0 ? kMenuHeadings : kMenuBezierPoint;
    if (m_selInfo.bSingleCard)
        return kMenuCard;
    if (m_nSelected != 1 || m_pCurrent == nullptr)
        return kMenuSeveral;
    COlvoObject& e = *m_pCurrent;
    // A combined element that is not selected singly gets the general menu before its own kind is
    // looked at.
    if (e.IsCombined() && !e.IsSingleSelect())
        return kMenuOneElement;
    const int nKind = e.GetKind();
    if (nKind == ElementKind::Polygon || nKind == ElementKind::Polyline || nKind == ElementKind::Bezier)
    {
        // The menus for a single point need both point edit mode and a handle number above 7; with
        // handle 7 or lower the outline's own menu is used.
        if (ps.nHandle > 7 && e.IsPointEditMode())
            return nKind == ElementKind::Bezier     ? kMenuBezierPoint
                   : nKind == ElementKind::Polyline ? kMenuPolylinePoint
                                                    : kMenuPolygonPoint;
        return nKind == ElementKind::Polygon ? kMenuPolygon : kMenuPolyline;
    }
    if (nKind == ElementKind::Sector || nKind == ElementKind::Bow || nKind == ElementKind::Arc)
        return kMenuSector;
    if (nKind == ElementKind::PictureBox)
        return kMenuPictureFrame;
    if (nKind == ElementKind::Table)
    {
        // Tables have three menus: for no selected cell, for one and for several.
        const int nCells = e.GetSelectedCellCount();
        return nCells == 0 ? kMenuTable : nCells == 1 ? kMenuTableCell : kMenuTableCells;
    }
    // A grid without a selected cell is not caught here and goes on to the tests below.
    if (nKind == ElementKind::Grid && e.GetFirstSelectedGridCell() >= 0)
        return e.GetFirstSelectedGridCell() == kMenuCentreCell ? kMenuFrameCentre : kMenuFrameOuter;
    // A connecting line that is bent and was hit on a handle gets the point menu, any other its
    // own menu.
    if (nKind == ElementKind::ConnectLine)
        return e.IsBentLine() && ps.nHandle >= 0 ? kMenuBezierPoint : kMenuConnectLine;
    if (nKind == ElementKind::Bridge || nKind == ElementKind::Ellipse || nKind == ElementKind::Rectangle ||
        nKind == ElementKind::RoundRect)
        return kMenuShape;
    if (e.IsRelationSymbol())
        return kMenuRelation;
    if (e.IsBracket())
        return kMenuBracket;
    if (e.IsPageView())
        return kMenuPageView;
    // What no test above has claimed is divided by whether its text can be edited.
    return e.CanEditText() ? kMenuOneElement : kMenuNoText;
}

// The position is in view coordinates; TrackContextMenu turns it into screen coordinates.
void CDiagramView::ShowSelectionMenu(int x, int y)
{
    if (m_nSelected == 0)
        ShowBackgroundMenu(x, y);
    else
        ShowObjectMenu(ChooseSelectionMenu(), x, y, nullptr);
}

// Answers WM_CONTEXTMENU, whose position is in screen coordinates, and does nothing while the view
// is busy with another action.
void CDiagramView::OnContextMenu(CWnd*, CPoint pos)
{
    if (!IsIdle())
        return;
    if (m_pCurrent == nullptr || m_nSelected == 0)
    {
        // Without a selected element there is no place to go by, so both coordinates carry the
        // marker that makes TrackContextMenu centre the menu.
        ShowBackgroundMenu(kCentredMenu, kCentredMenu);
        return;
    }
    CPoint point = pos;
    ScreenToClient(&point);
    // The element's rectangle is brought into view coordinates to compare it with the point. A
    // menu called by the keyboard arrives at (-1,-1); like any point outside the element, it is
    // replaced by the element's centre.
    CRect rc = m_pCurrent->GetRect(GetZoom(), true, false, false, false);
    rc.OffsetRect(-GetScrollPosition());
    if (!rc.PtInRect(point))
        point = rc.CenterPoint();
    UINT nMenu = ChooseSelectionMenu();
    // For one element the choice is narrowed to three menus: the card's, the general one, or the
    // one without text. The menus for particular kinds are thus not used on this path; the result
    // of ChooseSelectionMenu stays when several are selected.
    if (m_nSelected == 1)
        nMenu = m_selInfo.bSingleCard ? kMenuCard : m_pCurrent->CanEditText() ? kMenuOneElement : kMenuNoText;
    ShowObjectMenu(nMenu, point.x, point.y, nullptr);
}

// ---- the menus

void CDiagramView::ShowBackgroundMenu(int x, int y)
{
    // Builds the menu of the empty page and appends the two tool menus as popups. A tool menu that
    // fails to load is left out, and the rest still shows.
    CMenu menu;
    if (!LoadContextMenu(menu, kMenuPage))
        return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (pPopup == nullptr)
        return;
    for (const UINT nTools : {kMenuToolList, kMenuToolKinds})
    {
        CMenu tools;
        CString strTitle;
        if (!LoadContextMenu(tools, nTools))
            continue;
        const HMENU hTools = TakeFirstPopup(tools, strTitle);
        if (hTools == nullptr)
            continue;
        CMenu* pTools = CMenu::FromHandle(hTools);
        // These two commands are dropped from the tool popups before they are attached.
        RemoveCommand(pTools, kCmdMacroButton);
        RemoveCommand(pTools, kCmdSealFrame);
        // Starts a second column halfway down the long tool list: 10 items break at index 5 into 5
        // and 5, 9 items into 5 and 4.
        if (nTools == kMenuToolList && pTools->GetMenuItemCount() > 1)
            SetItemType(pTools, static_cast<UINT>((pTools->GetMenuItemCount() + 1) / 2), MFT_MENUBARBREAK);
        // From here on the page menu owns the popup and destroys it with itself.
        pPopup->AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(hTools), strTitle);
    }
    // Pasting as an element needs text on the clipboard.
    if (!IsClipboardFormatAvailable(CF_TEXT))
    {
        int nPos = -1;
        CMenu* pHolder = FindMenuItem(pPopup, kCmdPasteAsCard, &nPos);
        if (pHolder != nullptr && nPos >= 0)
            pHolder->DeleteMenu(static_cast<UINT>(nPos), MF_BYPOSITION);
    }
    TrackContextMenu(pPopup, x, y, nullptr);
}

// Loads the menu, adapts the two menus that depend on the element's content, and leaves the
// general pruning to TrackContextMenu. A null pOwner sends the chosen command to the main window.
void CDiagramView::ShowObjectMenu(UINT nMenuID, int x, int y, CWnd* pOwner)
{
    CMenu menu;
    if (!LoadContextMenu(menu, nMenuID))
        return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (pPopup == nullptr)
        return;
    if (nMenuID == kMenuPageView)
        FillPageViewMenu(pPopup);
    else if (nMenuID == kMenuFrameOuter && m_pCurrent != nullptr)
    {
        // Drops the move that would put the cell where it already is: cell 0 loses command 33584.
        // The table's -1 for the centre is caught by the test for a positive number.
        const int nCell = m_pCurrent->GetFirstSelectedGridCell();
        if (nCell >= 0 && nCell < 9 && kCellMoves[nCell] > 0)
            RemoveCommand(pPopup, static_cast<UINT>(kCellMoves[nCell]));
    }
    TrackContextMenu(pPopup, x, y, pOwner);
}

// Fills the list of pages that a page view can show. With fewer than two pages, or without the
// list popup, that entry is greyed. Jumping to the page is the default item either way.
void CDiagramView::FillPageViewMenu(CMenu* pMenu)
{
    COlvoDoc* pDoc = GetDocument();
    if (pDoc == nullptr)
        return;
    CMenu* pPages = pMenu->GetSubMenu(kPageViewListPos);
    if (pDoc->GetPageCount() < 2 || pPages == nullptr)
    {
        pMenu->EnableMenuItem(kPageViewListPos, MF_BYPOSITION | MF_GRAYED);
        pMenu->SetDefaultItem(kCmdJumpToPage);
        return;
    }
    // Clears the page commands that the resource brings along, so that the list holds just the
    // document's pages.
    for (UINT nID = kCmdPageFirst; nID <= kCmdPageLast; ++nID)
        RemoveCommand(pPages, nID);
    // The commands serve the first pages only: later ones are not listed.
    const int nCurrent = pDoc->GetCurrentPageIndex();
    // A document of 20 pages lists at most its first 16.
    const int nLast = std::min(pDoc->GetPageCount(), kListedPages);
    int nNumber = 0;
    for (int i = 0; i < nLast; ++i)
    {
        const COlvoPage* pPage = pDoc->GetPage(i);
        // The current page and pages that contain a page view themselves are not offered.
        if (i == nCurrent || pPage == nullptr || pPage->HasPageView())
            continue;
        CString text;
        // The shown number counts the listed pages, while the command carries the page's index.
        // With four pages and page 1 current, page 0 is listed as 1 with command 33566 and page 2
        // as 2 with command 33568.
        text.Format("%s(&%d)", pDoc->GetPageName(i), ++nNumber);
        pPages->AppendMenu(MF_STRING, kCmdPageFirst + static_cast<UINT>(i), text);
    }
    if (nNumber == 0)
        pMenu->EnableMenuItem(kPageViewListPos, MF_BYPOSITION | MF_GRAYED);
    if (m_pCurrent != nullptr && m_pCurrent->IsPageView(true))
    {
        LONG nId = 0;
        // The element's property bytes begin with the ID of the page it shows. They are copied out
        // because a byte array need not be aligned for a LONG.
        std::memcpy(&nId, m_pCurrent->m_ObjectData.Property.Bytes, sizeof nId);
        const int nShown = pDoc->FindPageIndexById(nId);
        // The shown page may be gone, lie past the listed range or have been skipped above; the
        // radio mark is set just when its item exists.
        if (nShown >= 0 && nShown < kListedPages && HasCommand(pPages, kCmdPageFirst + static_cast<UINT>(nShown)))
            pPages->CheckMenuRadioItem(kCmdPageFirst, kCmdPageLast, kCmdPageFirst + static_cast<UINT>(nShown),
                                       MF_BYCOMMAND);
    }
    pMenu->SetDefaultItem(kCmdJumpToPage);
}

void CDiagramView::ShowDropMenu(int x, int y)
{
    const PointerState& ps = Pointer();
    CMenu menu;
    if (!LoadContextMenu(menu, kMenuDrop))
        return;
    // The resource holds three popups: 1 when the drag ended over a card target, 0 when no handle
    // was dragged, and 2 when a handle was. The card target takes precedence.
    const int nPopup = ps.pCardTarget != nullptr ? 1 : ps.nHandle < 0 ? 0 : 2;
    CMenu* pPopup = menu.GetSubMenu(nPopup);
    if (pPopup == nullptr)
        return;
    // Linking needs something to link to.
    if (nPopup == 2 && ps.pLinkTarget == nullptr)
        pPopup->DeleteMenu(1, MF_BYPOSITION);
    // Set after the deletion; the first item is the default in all three popups.
    pPopup->SetDefaultItem(0, TRUE);
    TrackContextMenu(pPopup, x, y, nullptr);
}

// ---- pruning and tracking

void CDiagramView::PruneForIslandCards(CMenu* pMenu)
{
    // An arrangement applies to one island, so with several selected the menu keeps its plain item
    // and both partial commands go.
    if (m_nSelected == 1 && m_pCurrent != nullptr)
    {
        const int nChildren = CountArrangeableChildren(*m_pCurrent);
        // The table starts at two cards: 3 visible cards read index 1, menu 450. Other counts,
        // including the 0 for an island inside the island, leave the plain item in place.
        if (nChildren >= 2 && nChildren <= 10)
            InsertArrangementMenu(pMenu, kArrangementMenus[nChildren - 2]);
        // One of the two always goes: an island that already has a part ID keeps "show", one
        // without keeps "create".
        RemoveCommand(pMenu, m_pCurrent->GetPartID() != 0 ? kCmdPartialCreate : kCmdPartialShow);
        pMenu->EnableMenuItem(kAlignPopupPos, MF_BYPOSITION | MF_GRAYED);
    }
    else
    {
        RemoveCommand(pMenu, kCmdPartialCreate);
        RemoveCommand(pMenu, kCmdPartialShow);
    }
    if (!g_bHeadingAssistant)
        RemoveCommand(pMenu, kCmdHeadingAssistant);
}

// Removes what the one selected element cannot do. The caller must have checked that m_pCurrent is
// set.
void CDiagramView::PruneForOneElement(CMenu* pMenu)
{
    COlvoObject& e = *m_pCurrent;
    if (e.GetParent() == nullptr)
        RemoveCommand(pMenu, kCmdTakeOut);
    if (!e.IsIsland())
    {
        RemoveCommand(pMenu, kCmdUngroup);
        RemoveCommand(pMenu, kCmdAddCard);
    }
    if (e.IsFileIcon())
    {
        RemoveCommand(pMenu, kCmdEditText);
        // The file icon's verb: its file opened with the desktop's handler.
        CString text;
        // The item keeps its command and gets a text of its own; if the string does not load, the
        // resource's text stays.
        if (text.LoadString(IDS_OPEN_FILE_ICON))
            pMenu->ModifyMenu(kCmdOleVerb, MF_BYCOMMAND | MF_STRING, kCmdOleVerb, text);
    }
    else
        RemoveCommand(pMenu, kCmdOleVerb);
    if (!e.CanRotate())
        RemoveCommand(pMenu, kCmdRotate);
    if (!e.HasEditablePoints())
    {
        RemoveCommand(pMenu, kCmdPointEdit);
        RemoveCommand(pMenu, kCmdResetOutline);
    }
    if (e.IsGrid())
        PruneFrameCellItems(pMenu, e);
}

void CDiagramView::PruneFrameCellItems(CMenu* pMenu, COlvoObject& frame)
{
    const auto remove = [pMenu](std::initializer_list<UINT> ids) {
        for (const UINT nID : ids)
            RemoveCommand(pMenu, nID);
    };
    // The lists below name what goes, so what they leave out is what the user gets. With no cell
    // or several cells selected, all commands named here for showing, closing and changing pages
    // go.
    const int nFocused = frame.GetFirstSelectedGridCell();
    if (frame.CountSelectedGridCells() != 1)
    {
        remove({kCmdCloseLower, kCmdShowLower, kCmdCloseFrame, kCmdUpperPage, kCmdCloseAllLower, kCmdShowAllLower});
        return;
    }
    if (nFocused == kMenuCentreCell)
    {
        // The centre cell keeps, with an owner and a parent, closing the frame and either the
        // lower page, if a grid is attached, or creating one. With an owner alone it keeps showing
        // all lower frames and the upper page, and without an owner showing and closing all lower
        // frames.
        remove({kCmdCloseLower, kCmdShowLower});
        if (frame.GetOwner() != nullptr)
        {
            if (frame.GetParent() != nullptr)
                remove({kCmdShowAllLower, kCmdUpperPage,
                        frame.GetAttachedGrid() != nullptr ? kCmdCreateLower : kCmdLowerPage, kCmdCloseAllLower,
                        kCmdDeleteCell});
            else
                remove({kCmdCloseFrame, kCmdLowerPage, kCmdCreateLower, kCmdCloseAllLower, kCmdDeleteCell});
        }
        else
            remove({kCmdCloseFrame, kCmdUpperPage, kCmdLowerPage, kCmdCreateLower, kCmdDeleteCell});
        return;
    }
    if (nFocused >= 0)
    {
        // An outer cell keeps deletion and one of show and close: close if its lower element
        // exists and is auto-placed, show otherwise, also when there is no lower element.
        const COlvoObject* pLower = frame.GetGridCellObject(nFocused);
        remove({pLower != nullptr && pLower->IsAutoPlaced() ? kCmdShowLower : kCmdCloseLower, kCmdShowAllLower,
                kCmdCloseAllLower, kCmdCloseFrame, kCmdCreateLower, kCmdLowerPage, kCmdUpperPage});
    }
}

void CDiagramView::MarkZoomItems(CMenu* pMenu)
{
    // Finds the zoom popup by one of its commands, so menus without zoom items pass through
    // unchanged.
    CMenu* pZoom = MenuHolding(pMenu, kCmdZoom25);
    COlvoDoc* pDoc = GetDocument();
    if (pZoom == nullptr || pDoc == nullptr)
        return;
    const CSize fit = GetFitZooms();
    // The fit item is named after the larger of the two fit zooms; when both are equal it is named
    // after the height.
    UpdateZoomMenuItems(pZoom, pDoc->GetDisplayBasis(), pDoc->GetPercentage(),
                        fit.cy >= fit.cx ? IDS_FIT_PAGE_HEIGHT : IDS_FIT_PAGE_WIDTH);
}

// Estimates the menu's size from its texts, as Windows has not laid it out yet, and returns the
// view point that centres it. With a drawing area of 800 by 600, a widest text of 200 and heights
// adding up to 184, the result is (300,200). It must run after pruning, so that removed items are
// not counted.
CPoint CDiagramView::CentredMenuPoint(CMenu* pMenu)
{
    CClientDC dc(this);
    int nWidest = 0;
    int nHeight = 0;
    for (int i = 0; i < pMenu->GetMenuItemCount(); ++i)
    {
        if (IsSeparator(pMenu, i))
        {
            nHeight += kSeparatorHeight;
            continue;
        }
        CString text;
        pMenu->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        CRect rc(0, 0, 0, 0);
        dc.DrawText(text, &rc, DT_CALCRECT | DT_SINGLELINE);
        nWidest = std::max(nWidest, rc.Width());
        nHeight += rc.Height();
    }
    CRect rcDraw;
    GetDrawingRect(&rcDraw);
    return CPoint((rcDraw.Width() - nWidest) / 2, (rcDraw.Height() - nHeight - 16) / 2);
}

// The common end of all menus here: it prunes for the selection, sets the default item, shows the
// menu and sends the chosen command. The caller keeps the menu, which is changed in place.
void CDiagramView::TrackContextMenu(CMenu* pMenu, int x, int y, CWnd* pOwner)
{
    if (pMenu == nullptr)
        return;
    COlvoDoc* pDoc = GetDocument();
    const std::vector<COlvoObject*> selected = SelectedElements(pDoc);

    // 1-3: what the selection cannot use goes.
    if (m_selInfo.bIslandCards)
        PruneForIslandCards(pMenu);
    else
    {
        // Without island cards the island's commands go, and so does the whole popup that begins
        // with the automatic arrangement. The loop stops after that deletion, since the positions
        // behind it have shifted.
        RemoveCommand(pMenu, kCmdCloseIsland);
        RemoveCommand(pMenu, kCmdOpenIsland);
        for (int i = 0; i < pMenu->GetMenuItemCount(); ++i)
        {
            CMenu* pSub = pMenu->GetSubMenu(i);
            if (pSub != nullptr && pSub->GetMenuItemCount() > 0 && pSub->GetMenuItemID(0) == kCmdArrangeAuto)
            {
                pMenu->DeleteMenu(static_cast<UINT>(i), MF_BYPOSITION);
                break;
            }
        }
    }
    if (m_nSelected == 1 && m_pCurrent != nullptr)
        PruneForOneElement(pMenu);
    else if (m_nSelected > 1)
    {
        RemoveCommand(pMenu, kCmdTakeOut);
        RemoveCommand(pMenu, kCmdAddCard);
        RemoveCommand(pMenu, kCmdUngroup);
    }
    // Grouping needs a selection that the document accepts as a single group.
    if (pDoc == nullptr || selected.empty() || !pDoc->IsSingleGroupSelected())
        RemoveCommand(pMenu, kCmdGroup);

    // 5: the hyperlink, and what a double click would do as the default.
    if (m_nSelected == 1 && m_pCurrent != nullptr)
    {
        const bool bLink = m_pCurrent->HasHyperLink();
        if (!bLink)
            RemoveCommand(pMenu, kCmdHyperlink);
        const SystemInformationSettings& info = GetProgramSettings().SystemInformation;
        UINT nDefault = 0;
        // A hyperlink comes first if the settings let it open; then the double click setting
        // decides, 0 for editing the text and 1 for the memo. Any other value gives no default.
        if (bLink && info.HyperLink)
            nDefault = kCmdHyperlink;
        else if (info.DblclkOperation == 0)
            nDefault = kCmdEditText;
        else if (info.DblclkOperation == 1)
            nDefault = kCmdMemo;
        // Pruning may have taken the command, as it does with text editing for a file icon; the
        // menu then stays without a default.
        if (nDefault != 0 && HasCommand(pMenu, nDefault))
            pMenu->SetDefaultItem(nDefault);
    }
    // 6: the zoom items follow the page.
    MarkZoomItems(pMenu);
    // 7: exchanging data takes two work cards.
    const bool bTwoWorkCards = selected.size() == 2 && selected[0]->IsWorkCard(true) && selected[1]->IsWorkCard(true);
    if (!bTwoWorkCards)
        RemoveCommand(pMenu, kCmdExchangeData);
    // Has to follow the last removal, as each one can leave an empty popup or a stray separator.
    // If nothing is left, no menu opens.
    TidySeparators(pMenu, 0);
    if (pMenu->GetMenuItemCount() == 0)
        return;

    // 4: the place.
    CPoint point(x, y);
    // Centred only now, when the remaining items are final.
    if (x == kCentredMenu && y == kCentredMenu)
        point = CentredMenuPoint(pMenu);
    PointerState& ps = Pointer();
    ps.bMenuOpen = true;
    ps.ptMenu = point;
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);

    // 8: tracked; the command reaches the owner while the flag still says
    // where the menu opened.
    CWnd* pTarget = pOwner != nullptr ? pOwner : AfxGetMainWnd();
    // The handle is kept in a local variable because the view object may no longer exist once the
    // command has run.
    const HWND hView = GetSafeHwnd();
    // TPM_RETURNCMD makes the call return the chosen command instead of posting it; 0 means that
    // none was chosen.
    const UINT nCmd =
        static_cast<UINT>(pMenu->TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, ptScreen.x, ptScreen.y, pTarget));
    // SendMessage returns after the command has been handled. A posted message would arrive when
    // bMenuOpen is already cleared, and the handler could no longer tell where the menu was.
    if (nCmd != 0 && pTarget != nullptr)
        pTarget->SendMessage(WM_COMMAND, nCmd, 0);
    ps.bMenuOpen = false;
    // The command may have closed the view.
    if (::IsWindow(hView) && m_nCurrentTool != ID_TOOL_SELECT)
        DeselectAll(true, true);
}

// ---- the file icon's verb

void CDiagramView::OnOpenFileIcon()
{
    // Uses the same condition as the enabling in OnUpdateOpenFileIcon, so change both together.
    if (m_nSelected == 1 && m_pCurrent != nullptr && m_pCurrent->IsFileIcon(true))
        OpenEmbeddedFile(*m_pCurrent);
}

void CDiagramView::OnUpdateOpenFileIcon(CCmdUI* pCmdUI)
{
    // In a menu a file icon names its verb; the framework names the item
    // for any other selection.
    CString text;
    // The text is set for menu items only, not for a toolbar button with the same command, and
    // only if the string could be loaded.
    if (pCmdUI->m_pMenu != nullptr && m_nSelected == 1 && m_pCurrent != nullptr && m_pCurrent->IsFileIcon() &&
        text.LoadString(IDS_OPEN_FILE_ICON))
        pCmdUI->SetText(text);
    pCmdUI->Enable(m_nSelected == 1 && m_pCurrent != nullptr && m_pCurrent->IsFileIcon(true));
}
